// Appearance: how a program lets its user change one toolbar button's look. The button
// appearance dialog stands over the frame with the program's small images to choose
// from, the button's text and its style; above it, a picture field keeps the pictures
// chosen before and browses for a new one in the file dialog with a preview pane.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/program_paths.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/customize/bmp_file_picker_combo.h"
#include "toolkit/customize/button_appearance_dialog.h"

namespace corvale::demo {
namespace {

constexpr UINT kPictureId = 101, kPictureLabelId = 102;
// The picker's filter, from the toolkit's strings.
constexpr UINT kPictureFilterId = 46010;
constexpr UINT kOkIcon = 44000, kCancelIcon = 44001;

// A folder of pictures to browse, made fresh at every start.
std::string MakePictureFolder() {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "appearance-pictures";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const char* name : {"harbour.bmp", "sunrise.bmp", "meadow.png"}) {
        if (FILE* f = std::fopen((folder + "/" + name).c_str(), "wb")) {
            std::fputs("BM", f);
            std::fclose(f);
        }
    }
    return folder;
}

class CAppearanceScene {
public:
    CAppearanceScene() { m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 8, 0); }

    void Build(CFrameWnd& frame, SceneMarks& marks) {
        ::InitCommonControls();
        CRect client;
        frame.GetClientRect(&client);
        CreateFormPanel(m_panel, frame);
        CFont* pFont = DialogFont();
        m_pictureLabel.Create("&Picture:", WS_CHILD | WS_VISIBLE, CRect(20, 24, 80, 40), &m_panel, kPictureLabelId);
        m_pictureLabel.SetFont(pFont);
        m_picture.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                         CRect(80, 20, 420, 180), &m_panel, kPictureId);
        m_picture.SetFont(pFont);
        const std::string folder = MakePictureFolder();
        m_picture.AddNewItem((folder + "/harbour.bmp").c_str());
        m_picture.SetWindowText((folder + "/harbour.bmp").c_str());

        for (UINT nIcon : {kOkIcon, kCancelIcon})
            m_images.Add(::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIcon)));
        for (LPCTSTR lpszIcon : {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING, IDI_ERROR, IDI_QUESTION})
            m_images.Add(::LoadIcon(nullptr, lpszIcon));
        m_dialog.SetImageList(&m_images);
        m_dialog.m_sText = "Open site";
        m_dialog.m_nTextMode = 1;
        m_dialog.m_nImageIndex = 2;
        m_dialog.m_bFixedCustomType = FALSE;
        m_dialog.m_arrCustomTypeNames.Add(CString("Edit box"));
        m_dialog.m_arrCustomTypeNames.Add(CString("Combo box"));
        m_dialog.Create(COXButtonAppearanceDlg::IDD, &frame);
        CPoint place(client.left + 20, client.top + 70);
        frame.ClientToScreen(&place);
        m_dialog.SetWindowPos(nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_dialog.ShowWindow(SW_SHOWNA);

        marks.Mark("picture", m_picture);
        CMFCToolBar& bar = *m_picture.GetToolbar();
        CRect browse;
        bar.GetItemRect(bar.CommandToIndex(IDC_HISTORY_BROWSE), &browse);
        bar.MapWindowPoints(&frame, &browse);
        marks.Mark("browse", browse);
        marks.Mark("dialog", m_dialog);
        marks.Mark("images", m_dialog.m_listImages);
        marks.Mark("text", *m_dialog.GetDlgItem(IDC_OX_EDIT_TEXT));
        marks.Mark("imageonly", *m_dialog.GetDlgItem(IDC_OX_RADIO_IMAGE_ONLY));
        marks.Mark("width", *m_dialog.GetDlgItem(IDC_OX_EDIT_CUSTOM_WIDTH));
    }

private:
    CWnd m_panel;
    CStatic m_pictureLabel;
    COXBMPFilePickerCombo m_picture{kPictureFilterId};
    CImageList m_images;
    COXButtonAppearanceDlg m_dialog{nullptr};
};

SceneRegistration g_registration("appearance", BuildScene<CAppearanceScene>);

}  // namespace
}  // namespace corvale::demo
