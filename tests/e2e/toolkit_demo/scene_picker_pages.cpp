// The background and splash window pages of the customize dialog with their picture-file
// pickers, and the tray icon page whose file box has the same buttons. The driver turns on "A bitmap file", presses the picker's browse button, names
// a picture in the file dialog (its preview pane beside the list) and sees the page's
// preview take it; the splash page's picker does the same and its test button shows the
// picture; OK closes the dialog. Every start begins from an empty profile and empty
// histories.
#include <filesystem>
#include <memory>
#include <string>

#include "afxole.h"
#include "commctrl.h"
#include "tests/e2e/toolkit_demo/customize_scene.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/toolkit/customize/picture_file.h"
#include "toolkit/customize/background_caption_pages.h"
#include "toolkit/customize/customize_manager.h"
#include "toolkit/customize/splash_page.h"
#include "toolkit/customize/tray_icon_page.h"
#include "toolkit/views/shb_list_ctrl.h"

namespace corvale::demo {
namespace {

constexpr UINT kPicture = 44010;
// The background's picture: one without the splash picture's transparent magenta, which
// a background would show as it stands.
constexpr UINT kBackgroundPicture = 44011;
// The menu the tray icon shows: the customize host program's own.
constexpr UINT kTrayMenu = 45620;
constexpr const char* kProfile = "DemoPickerPages";
constexpr const char* kHistories[] = {"CustomizeBackgroundPainter_ImageFileName",
                                      "CustomizeSplashWindow_ImageFileName"};

// The folder of pictures the driver names in the file dialog, made fresh at every start;
// the program works in it, so the file dialog opens there.
void MakePictures() {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "picker-pages";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    customize_test::WriteBitmapFile(folder + "/sunset.bmp", 96, 64, RGB(230, 120, 30));
    customize_test::WriteBitmapFile(folder + "/lagoon.bmp", 96, 64, RGB(30, 110, 200));
    ::SetCurrentDirectory(folder.c_str());
}

// What an earlier run kept: the pages' section and the pickers' histories.
void ForgetEarlierRuns(CWinApp& app) {
    HKEY hApp = app.GetAppRegistryKey();
    if (hApp == nullptr)
        return;
    ::RegDeleteKeyA(hApp, kProfile);
    HKEY hHistory = nullptr;
    if (::RegOpenKeyExA(hApp, "HistoryCombo", 0, KEY_READ | KEY_WRITE, &hHistory) == ERROR_SUCCESS) {
        for (const char* lpszName : kHistories)
            ::RegDeleteValueA(hHistory, lpszName);
        ::RegCloseKey(hHistory);
    }
    ::RegCloseKey(hApp);
}

struct PickerPagesScene;

// Keeps the dialog, its bar's items, the page shown, its file radio, its picker with the
// picker's browse button, and the background page's preview in the marks.
class CPickerMarkKeeper : public CSceneMarkKeeperOf<PickerPagesScene> {
public:
    using CSceneMarkKeeperOf::CSceneMarkKeeperOf;

private:
    void MarkPicker(COXCustomizePage* pPage, UINT nPickerId, UINT nFileRadioId);
    void MarkPlaces() override;

};

struct PickerPagesScene {
    COXCustomizeTrayIconPage trayPage;
    COXCustomizeSplashWindowPage splashPage;
    COXCustomizeBackgroundPage backgroundPage;
    COXCustomizeManager manager;
    std::unique_ptr<CPickerMarkKeeper> keeper;
};

void CPickerMarkKeeper::MarkPicker(COXCustomizePage* pPage, UINT nPickerId, UINT nFileRadioId) {
    CWnd* pControl = pPage != nullptr ? pPage->GetDlgItem(static_cast<int>(nPickerId)) : nullptr;
    auto* pPicker = pControl != nullptr ? dynamic_cast<COXHistoryCombo*>(
                                              CWnd::FromHandlePermanent(pControl->GetSafeHwnd()))
                                        : nullptr;
    Mark("file", pPage != nullptr ? pPage->GetDlgItem(static_cast<int>(nFileRadioId)) : nullptr);
    Mark("picker", pPicker);
    CMFCToolBar* pBar = pPicker != nullptr ? pPicker->GetToolbar() : nullptr;
    Mark("picker.tools", pBar);
    CRect rectBrowse(0, 0, 0, 0);
    if (pBar != nullptr && ::IsWindow(pBar->GetSafeHwnd()) && pBar->IsWindowVisible()) {
        const int nIndex = pBar->CommandToIndex(IDC_HISTORY_BROWSE);
        if (nIndex >= 0) {
            pBar->GetItemRect(nIndex, &rectBrowse);
            pBar->MapWindowPoints(&m_demoFrame, &rectBrowse);
        }
    }
    m_marks.Mark("browse", rectBrowse);
}

void CPickerMarkKeeper::MarkPlaces() {
    COXCustomizeManager& manager = m_scene.manager;
    const bool bOpen = ::IsWindow(manager.GetSafeHwnd()) != FALSE;
    Mark("manager", bOpen ? &manager : nullptr);
    COXCustomizePage* pActive = bOpen ? manager.GetActivePage() : nullptr;
    for (COXCustomizePage* pPage : {static_cast<COXCustomizePage*>(&m_scene.backgroundPage),
                                    static_cast<COXCustomizePage*>(&m_scene.splashPage),
                                    static_cast<COXCustomizePage*>(&m_scene.trayPage)})
        Mark("page." + std::string(pPage->GetTitle().GetString()), pPage == pActive ? pPage : nullptr);
    if (pActive == &m_scene.backgroundPage)
        MarkPicker(pActive, IDC_OX_COMBO_BACKGROUND_IMAGEFILE, IDC_OX_RADIO_BACKGROUND_IMAGEFILE);
    else if (pActive == &m_scene.splashPage)
        MarkPicker(pActive, IDC_OX_COMBO_SPLASH_IMAGEFILE, IDC_OX_RADIO_SPLASH_IMAGEFILE);
    else if (pActive == &m_scene.trayPage)
        MarkPicker(pActive, IDC_OX_COMBO_TRAYICON_SOURCEFILE, IDC_OX_RADIO_TRAYICON_FROMFILE);
    else
        MarkPicker(nullptr, 0, 0);
    Mark("preview", pActive == &m_scene.backgroundPage ? &m_scene.backgroundPage.GetPreviewWnd() : nullptr);
    Mark("test", pActive == &m_scene.splashPage ? pActive->GetDlgItem(IDC_OX_BUTTON_SPLASH_TEST) : nullptr);
    if (!bOpen)
        return;
    MarkShortcutBarItems(m_marks, m_demoFrame, manager);
}

SceneRegistration registration("picker_pages", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    PrepareCustomizeScene();
    CWinApp* pApp = AfxGetApp();
    ForgetEarlierRuns(*pApp);
    MakePictures();
    auto scene = std::make_shared<PickerPagesScene>();

    // As a program does at its start; the splash window stays off so it does not cover
    // the dialog.
    scene->splashPage.LoadFromProfile(kPicture, FALSE, 2000, TRUE, CLR_NONE, nullptr, 0, kProfile);
    scene->backgroundPage.InitializeBackground(TRUE, FALSE, kBackgroundPicture, Tile, RGB(40, 120, 60), kProfile);
    scene->manager.AddPage(&scene->backgroundPage, 1);
    scene->manager.AddPage(&scene->splashPage, 2);
    scene->trayPage.LoadFromProfile(::LoadIcon(nullptr, IDI_APPLICATION), kTrayMenu, "Toolkit demo", FALSE, TRUE,
                                    "", kProfile);
    scene->manager.AddPage(&scene->trayPage, 3);
    if (!scene->manager.Create(&frame))
        return scene;
    scene->manager.SetWindowPos(nullptr, 200, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    scene->keeper = std::make_unique<CPickerMarkKeeper>(marks, frame, *scene);
    scene->keeper->Start();
    return scene;
});

}  // namespace
}  // namespace corvale::demo
