// The customize dialog over a frame with two cool toolbars: its shortcut bar lists the
// toolbars page and the cool controls page. The driver switches pages from the bar,
// takes the toolbars' grippers away, presses OK and starts the program again: the
// toolbars and the page show the choice kept in the profile.
#include <memory>
#include <string>

#include "afxext.h"
#include "afxole.h"
#include "commctrl.h"
#include "tests/e2e/toolkit_demo/customize_scene.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/bars/cool_toolbar.h"
#include "toolkit/customize/cool_controls_page.h"
#include "toolkit/customize/customize_manager.h"
#include "toolkit/customize/toolbars_page.h"
#include "toolkit/views/shb_list_ctrl.h"

namespace corvale::demo {
namespace {

constexpr UINT kStandardBarResource = 45630;
constexpr UINT kEditBarResource = 45631;
constexpr UINT kEditBarId = AFX_IDW_TOOLBAR + 7;
constexpr const char* kToolbarsProfile = "CustomizeToolbars";
constexpr const char* kCoolControlsProfile = "CustomizeCoolControls";

struct CustomizeScene;

// Keeps the places the driver needs in the marks: the dialog, the bar's items by title,
// the page shown, the gripper box and the first toolbar.
class CMarkKeeper : public CSceneMarkKeeperOf<CustomizeScene> {
public:
    using CSceneMarkKeeperOf::CSceneMarkKeeperOf;

private:
    void MarkPlaces() override;

};

struct CustomizeScene {
    COXCoolToolBar standardBar;
    COXCoolToolBar editBar;
    COXCustomizeToolbarsPage toolbarsPage;
    COXCustomizeCoolControlsPage coolControlsPage;
    COXCustomizeManager manager;
    std::unique_ptr<CMarkKeeper> keeper;
};

void CMarkKeeper::MarkPlaces() {
    const CRect rectNone(0, 0, 0, 0);
    COXCustomizeManager& manager = m_scene.manager;
    CRect rect;
    if (::IsWindow(m_scene.standardBar.GetSafeHwnd())) {
        m_scene.standardBar.GetWindowRect(&rect);
        m_marks.Mark("toolbar", InFrame(rect));
        if (m_scene.standardBar.GetToolBarCtrl().GetItemRect(0, &rect)) {
            m_scene.standardBar.ClientToScreen(&rect);
            m_marks.Mark("toolbar.button", InFrame(rect));
        }
    }
    if (!::IsWindow(manager.GetSafeHwnd())) {
        for (const char* name : {"manager", "ok", "item.Toolbars", "item.Cool controls", "page.Toolbars",
                                 "page.Cool controls", "gripper"})
            m_marks.Mark(name, rectNone);
        return;
    }
    manager.GetWindowRect(&rect);
    m_marks.Mark("manager", InFrame(rect));
    manager.GetDlgItem(IDOK)->GetWindowRect(&rect);
    m_marks.Mark("ok", InFrame(rect));
    MarkShortcutBarItems(m_marks, m_demoFrame, manager);
    COXCustomizePage* pActive = manager.GetActivePage();
    for (COXCustomizePage* pPage : {static_cast<COXCustomizePage*>(&m_scene.toolbarsPage),
                                    static_cast<COXCustomizePage*>(&m_scene.coolControlsPage)}) {
        CRect rectPage = rectNone;
        if (pPage == pActive && ::IsWindow(pPage->GetSafeHwnd())) {
            pPage->GetWindowRect(&rectPage);
            rectPage = InFrame(rectPage);
        }
        m_marks.Mark("page." + std::string(pPage->GetTitle().GetString()), rectPage);
    }
    CWnd* pGripper = ::IsWindow(m_scene.toolbarsPage.GetSafeHwnd()) && pActive == &m_scene.toolbarsPage
                         ? m_scene.toolbarsPage.GetDlgItem(IDC_OX_CHECK_SHOWGRIPPER)
                         : nullptr;
    if (pGripper != nullptr) {
        pGripper->GetWindowRect(&rect);
        m_marks.Mark("gripper", InFrame(rect));
    } else {
        m_marks.Mark("gripper", rectNone);
    }
}

SceneRegistration registration("customize_manager", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    PrepareCustomizeScene();
    auto scene = std::make_shared<CustomizeScene>();
    frame.EnableDocking(CBRS_ALIGN_ANY);
    if (!CreateDockedCoolBar(frame, scene->standardBar, AFX_IDW_TOOLBAR, kStandardBarResource, "Standard") ||
        !CreateDockedCoolBar(frame, scene->editBar, kEditBarId, kEditBarResource, "Edit"))
        return scene;
    frame.RecalcLayout();

    // As a program does at its start: each page takes the user's stored choices.
    scene->toolbarsPage.LoadFromProfile(TRUE, TRUE, TRUE, 0, kToolbarsProfile);
    scene->coolControlsPage.InitializeCoolControls(TRUE, kCoolControlsProfile);
    scene->manager.AddPage(&scene->toolbarsPage, 1);
    scene->manager.AddPage(&scene->coolControlsPage, 2);
    if (!scene->manager.Create(&frame))
        return scene;
    scene->manager.SetWindowPos(nullptr, 200, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    scene->keeper = std::make_unique<CMarkKeeper>(marks, frame, *scene);
    scene->keeper->Start();
    return scene;
});

}  // namespace
}  // namespace corvale::demo
