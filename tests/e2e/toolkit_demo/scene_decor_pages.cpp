// The customize dialog with the splash window, background and caption pages over the
// demo frame. The driver shows each page from the dialog's bar, picks a placement on the
// background page (its preview follows at once) and presses OK: the frame's toolbar area
// is painted as chosen.
#include <memory>
#include <string>

#include "afxole.h"
#include "commctrl.h"
#include "tests/e2e/toolkit_demo/customize_scene.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/bars/cool_toolbar.h"
#include "toolkit/customize/background_caption_pages.h"
#include "toolkit/customize/customize_manager.h"
#include "toolkit/customize/splash_page.h"
#include "toolkit/views/shb_list_ctrl.h"

namespace corvale::demo {
namespace {

constexpr UINT kStandardBarResource = 45630;
constexpr UINT kPicture = 44010;
// The background's picture: one without the splash picture's transparent magenta, which
// a background would show as it stands.
constexpr UINT kBackgroundPicture = 44011;
constexpr const char* kProfile = "DemoDecorPages";

struct DecorPagesScene;

// Keeps the dialog, its bar's items, the page shown, a placement radio, the preview, the
// caption page's font labels, the number fields beside up-downs and the toolbar in the marks.
class CDecorMarkKeeper : public CSceneMarkKeeperOf<DecorPagesScene> {
public:
    using CSceneMarkKeeperOf::CSceneMarkKeeperOf;

private:
    void MarkPlaces() override;

};

struct DecorPagesScene {
    COXCoolToolBar bar;
    COXCustomizeSplashWindowPage splashPage;
    COXCustomizeBackgroundPage backgroundPage;
    COXCustomizeCaptionPage captionPage;
    COXCustomizeManager manager;
    std::unique_ptr<CDecorMarkKeeper> keeper;
};

void CDecorMarkKeeper::MarkPlaces() {
    COXCustomizeManager& manager = m_scene.manager;
    const bool bOpen = ::IsWindow(manager.GetSafeHwnd()) != FALSE;
    Mark("toolbar", &m_scene.bar);
    Mark("manager", bOpen ? &manager : nullptr);
    COXCustomizePage* pActive = bOpen ? manager.GetActivePage() : nullptr;
    for (COXCustomizePage* pPage : {static_cast<COXCustomizePage*>(&m_scene.splashPage),
                                    static_cast<COXCustomizePage*>(&m_scene.backgroundPage),
                                    static_cast<COXCustomizePage*>(&m_scene.captionPage)})
        Mark("page." + std::string(pPage->GetTitle().GetString()), pPage == pActive ? pPage : nullptr);
    const bool bBackground = pActive == &m_scene.backgroundPage;
    Mark("stretch", bBackground ? m_scene.backgroundPage.GetDlgItem(IDC_OX_RADIO_PAINTTYPE_FIRST + 1) : nullptr);
    Mark("preview", bBackground ? &m_scene.backgroundPage.GetPreviewWnd() : nullptr);
    const bool bCaption = pActive == &m_scene.captionPage;
    Mark("caption.font", bCaption ? m_scene.captionPage.GetDlgItem(IDC_OX_STATIC_CAPTION_FONT) : nullptr);
    Mark("caption.smallfont", bCaption ? m_scene.captionPage.GetDlgItem(IDC_OX_STATIC_CAPTION_SMALLFONT) : nullptr);
    // The up-down buddies the templates give a border.
    Mark("caption.steps", bCaption ? m_scene.captionPage.GetDlgItem(IDC_OX_EDIT_CAPTION_STEPS) : nullptr);
    const bool bSplash = pActive == &m_scene.splashPage;
    Mark("splash.delay", bSplash ? m_scene.splashPage.GetDlgItem(IDC_OX_EDIT_SPLASH_DELAY) : nullptr);
    if (!bOpen)
        return;
    MarkShortcutBarItems(m_marks, m_demoFrame, manager);
}

SceneRegistration registration("decor_pages", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    PrepareCustomizeScene();
    auto scene = std::make_shared<DecorPagesScene>();
    frame.EnableDocking(CBRS_ALIGN_ANY);
    if (!scene->bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS, AFX_IDW_TOOLBAR) ||
        !scene->bar.LoadToolBar(kStandardBarResource))
        return scene;
    scene->bar.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&scene->bar);
    frame.RecalcLayout();

    // As a program does at its start; the splash window stays off so it does not cover
    // the dialog.
    scene->splashPage.LoadFromProfile(kPicture, FALSE, 2000, TRUE, CLR_DEFAULT, nullptr, 0, kProfile);
    scene->backgroundPage.InitializeBackground(TRUE, FALSE, kBackgroundPicture, Tile, RGB(40, 120, 60), kProfile);
    scene->captionPage.InitializeCaption(TRUE, kProfile, TRUE);
    scene->manager.AddPage(&scene->backgroundPage, 1);
    scene->manager.AddPage(&scene->captionPage, 2);
    scene->manager.AddPage(&scene->splashPage, 3);
    if (!scene->manager.Create(&frame))
        return scene;
    scene->manager.SetWindowPos(nullptr, 200, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    scene->keeper = std::make_unique<CDecorMarkKeeper>(marks, frame, *scene);
    scene->keeper->Start();
    return scene;
});

}  // namespace
}  // namespace corvale::demo
