// Customize services: a sizeable panel whose controls the layout manager keeps in place
// (an image list box that grows with it, OK and Cancel on the right, a font picker
// button with its label along the bottom), and the splash window shown at start with the
// outline of its picture.
#include <memory>

#include "platform/mfc/font_dialog_window.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/customize/font_picker_button.h"
#include "toolkit/customize/image_list_box.h"
#include "toolkit/customize/layout_manager.h"
#include "toolkit/customize/splash_wnd.h"

namespace corvale::demo {
namespace {

constexpr UINT kIcons = 1001, kFontButton = 1003, kFontLabel = 1004;
constexpr UINT kSplashBitmap = 44010;
constexpr COLORREF kSplashKey = RGB(255, 0, 255);

// Marks the font dialog's face box while the dialog is the active window.
class CFontDialogMarkKeeper : public CSceneMarkKeeper {
public:
    using CSceneMarkKeeper::CSceneMarkKeeper;

private:
    void MarkPlaces() override {
        CWnd* pActive = CWnd::GetActiveWindow();
        const bool bDialog = pActive != nullptr && pActive != &m_demoFrame;
        Mark("fontdialog.face", bDialog ? pActive->GetDlgItem(mfc::kFontFaceCombo) : nullptr);
    }
};

class CCustomizeScene {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        m_panel.CreateEx(WS_EX_CLIENTEDGE, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                                                 ::GetSysColorBrush(COLOR_BTNFACE)),
                         "Layout", WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_CLIPCHILDREN,
                         CRect(20, 20, 440, 320), &frame, 100);
        CRect client;
        m_panel.GetClientRect(&client);
        const int cx = client.Width(), cy = client.Height();
        m_icons.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | LBS_NOTIFY, CRect(10, 10, cx - 100, cy - 50),
                       &m_panel, kIcons);
        m_icons.LoadIconsFromFile();
        m_ok.Create("OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, CRect(cx - 90, 10, cx - 10, 36), &m_panel, IDOK);
        m_cancel.Create("Cancel", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(cx - 90, 44, cx - 10, 70), &m_panel,
                        IDCANCEL);
        m_fontButton.Create("Font...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, cy - 38, 90, cy - 12),
                            &m_panel, kFontButton);
        // A plain static, as a dialog template would give it: the button's label takes it over.
        ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 100, cy - 38, cx - 200, 26,
                          m_panel.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kFontLabel)), nullptr, nullptr);
        m_fontButton.SetBuddy(kFontLabel);
        LOGFONT lf{};
        lf.lfHeight = -16;
        lf.lfWeight = FW_BOLD;
        lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
        m_fontButton.SetBuddyLogFont(&lf);
        m_fontButton.SetBuddyTextColor(RGB(0, 0, 160));

        m_layout.Attach(&m_panel);
        m_layout.SetConstraint(kIcons, LM_SIDE_LEFT | LM_SIDE_TOP, LM_TYPE_SAME, 10);
        m_layout.TieChild(kIcons, LM_SIDE_RIGHT | LM_SIDE_BOTTOM, LM_TYPE_SAME);
        m_layout.TieChild(IDOK, LM_SIDE_RIGHT, LM_TYPE_SAME);
        m_layout.TieChild(IDCANCEL, LM_SIDE_RIGHT, LM_TYPE_SAME);
        m_layout.TieChild(kFontButton, LM_SIDE_BOTTOM, LM_TYPE_SAME);
        m_layout.TieChild(kFontLabel, LM_SIDE_LEFT | LM_SIDE_RIGHT | LM_SIDE_BOTTOM, LM_TYPE_SAME);
        m_layout.SetMinMax(kIcons, CSize(120, 60));

        marks.Mark("panel", m_panel);
        marks.Mark("icons", m_icons);
        marks.Mark("ok", m_ok);
        marks.Mark("cancel", m_cancel);
        marks.Mark("font", m_fontButton);
        marks.Mark("fontlabel", *m_fontButton.GetBuddy());

        m_keeper = std::make_unique<CFontDialogMarkKeeper>(marks, frame);
        m_keeper->Start();

        if (m_splash.LoadBitmap(kSplashBitmap, kSplashKey) && m_splash.Show(COXSplashWnd::kUntilDismissed))
            marks.Mark("splash", m_splash);
    }

private:
    CWnd m_panel;
    COXImageListBox m_icons;
    CButton m_ok;
    CButton m_cancel;
    COXFontPickerButton m_fontButton;
    COXLayoutManager m_layout;
    COXSplashWnd m_splash;
    std::unique_ptr<CFontDialogMarkKeeper> m_keeper;
};

SceneRegistration g_registration("customize", BuildScene<CCustomizeScene>);

}  // namespace
}  // namespace corvale::demo
