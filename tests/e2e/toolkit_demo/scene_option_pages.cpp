// The customize dialog with the workspace, shortcut keys, tabbed MDI and mouse scrolling
// pages over a frame with a toolbar, the demo's main menu and an accelerator table. The
// driver shows each page from the dialog's bar, picks a command of the shortcut keys
// tree (the keys list shows its key) and switches mouse scrolling off with its box.
#include <memory>
#include <string>

#include "afxole.h"
#include "commctrl.h"
#include "tests/e2e/toolkit_demo/customize_scene.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/bars/cool_toolbar.h"
#include "toolkit/customize/customize_manager.h"
#include "toolkit/customize/shortkeys_page.h"
#include "toolkit/customize/tabbed_mdi_page.h"
#include "toolkit/customize/wheel_scroll_page.h"
#include "toolkit/customize/workspace_page.h"
#include "toolkit/views/shb_list_ctrl.h"

namespace corvale::demo {
namespace {

constexpr UINT kStandardBarResource = 45630;
constexpr const char* kProfile = "DemoOptionPages";

struct OptionPagesScene;

// Keeps the dialog, its bar's items, the page shown and the controls the driver looks at
// in the marks.
class COptionMarkKeeper : public CSceneMarkKeeperOf<OptionPagesScene> {
public:
    using CSceneMarkKeeperOf::CSceneMarkKeeperOf;

private:
    // The first item of a tree control, or nothing while the tree is empty or hidden.
    void MarkFirstTreeItem(const std::string& name, CWnd* pWnd);
    void MarkPlaces() override;

};

struct OptionPagesScene {
    COXCoolToolBar bar;
    COXCustomizeWorkspaceStatePage workspacePage;
    COXCustomizeShortkeysPage shortkeysPage;
    COXCustomizeTabbedMDIPage tabbedPage;
    COXCustomizeIntelliMousePage mousePage;
    COXCustomizeManager manager;
    std::unique_ptr<COptionMarkKeeper> keeper;
    HACCEL hAccel = nullptr;
    ~OptionPagesScene() {
        if (hAccel != nullptr)
            ::DestroyAcceleratorTable(hAccel);
    }
};

void COptionMarkKeeper::MarkFirstTreeItem(const std::string& name, CWnd* pWnd) {
    CRect rect(0, 0, 0, 0);
    auto* pTree = static_cast<CTreeCtrl*>(pWnd);
    HTREEITEM hItem = pTree != nullptr && ::IsWindow(pTree->GetSafeHwnd()) && pTree->IsWindowVisible()
                          ? pTree->GetRootItem()
                          : nullptr;
    if (hItem != nullptr && pTree->GetItemRect(hItem, &rect, TRUE)) {
        pTree->ClientToScreen(&rect);
        m_demoFrame.ScreenToClient(&rect);
    } else {
        rect.SetRectEmpty();
    }
    m_marks.Mark(name, rect);
}

void COptionMarkKeeper::MarkPlaces() {
    COXCustomizeManager& manager = m_scene.manager;
    const bool bOpen = ::IsWindow(manager.GetSafeHwnd()) != FALSE;
    Mark("manager", bOpen ? &manager : nullptr);
    COXCustomizePage* pActive = bOpen ? manager.GetActivePage() : nullptr;
    for (COXCustomizePage* pPage :
         {static_cast<COXCustomizePage*>(&m_scene.workspacePage), static_cast<COXCustomizePage*>(&m_scene.shortkeysPage),
          static_cast<COXCustomizePage*>(&m_scene.tabbedPage), static_cast<COXCustomizePage*>(&m_scene.mousePage)})
        Mark("page." + std::string(pPage->GetTitle().GetString()), pPage == pActive ? pPage : nullptr);

    const auto control = [pActive](COXCustomizePage& page, UINT nID) -> CWnd* {
        return pActive == &page ? page.GetDlgItem(static_cast<int>(nID)) : nullptr;
    };
    Mark("workspace.tree", control(m_scene.workspacePage, IDC_OX_TREE_WORKSPACE_PAGES));
    MarkFirstTreeItem("workspace.tree.first", control(m_scene.workspacePage, IDC_OX_TREE_WORKSPACE_PAGES));
    Mark("keys.tree", control(m_scene.shortkeysPage, IDC_OX_TREE_SHORTKEYS_COMMANDS));
    MarkFirstTreeItem("keys.tree.first", control(m_scene.shortkeysPage, IDC_OX_TREE_SHORTKEYS_COMMANDS));
    Mark("keys.list", control(m_scene.shortkeysPage, IDC_OX_LIST_SHORTKEYS));
    Mark("keys.tables", control(m_scene.shortkeysPage, IDC_OX_COMBO_SHORTKEYS_TABLES));
    Mark("tabbed.tree", control(m_scene.tabbedPage, IDC_OX_TREE_TABBEDMDI_OPTIONS));
    MarkFirstTreeItem("tabbed.tree.first", control(m_scene.tabbedPage, IDC_OX_TREE_TABBEDMDI_OPTIONS));
    Mark("tabbed.spin", control(m_scene.tabbedPage, IDC_OX_SPIN_TABBEDMDI_OFFSET));
    Mark("mouse.support", control(m_scene.mousePage, IDC_OX_CHECK_SUPPORT_INTELLIMOUSE));
    Mark("mouse.event", control(m_scene.mousePage, IDC_OX_COMBO_START_EVENT));

    // The command selected in the shortcut keys tree and the number of its keys.
    CWnd* pList = control(m_scene.shortkeysPage, IDC_OX_LIST_SHORTKEYS);
    const int nKeys = pList != nullptr ? static_cast<int>(pList->SendMessage(LB_GETCOUNT)) : 0;
    m_marks.Mark("keys.count", CRect(0, 0, nKeys, 0));
    if (!bOpen)
        return;
    MarkShortcutBarItems(m_marks, m_demoFrame, manager);
}

// The keys the demo's menu shows beside its commands.
HACCEL CreateDemoAccelerators() {
    ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, 'N', 57600}, {FVIRTKEY | FCONTROL, 'O', 57601}, {FVIRTKEY | FCONTROL, 'S', 57603},
        {FVIRTKEY | FCONTROL, 'X', 57635}, {FVIRTKEY | FCONTROL, 'C', 57634}, {FVIRTKEY | FCONTROL, 'V', 57637},
    };
    return ::CreateAcceleratorTable(keys, static_cast<int>(sizeof(keys) / sizeof(keys[0])));
}

SceneRegistration registration("option_pages", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    PrepareCustomizeScene();
    auto scene = std::make_shared<OptionPagesScene>();
    frame.EnableDocking(CBRS_ALIGN_ANY);
    if (!CreateDockedCoolBar(frame, scene->bar, AFX_IDW_TOOLBAR, kStandardBarResource, "Standard"))
        return scene;
    frame.RecalcLayout();
    if (frame.m_hAccelTable == nullptr) {
        scene->hAccel = CreateDemoAccelerators();
        frame.m_hAccelTable = scene->hAccel;
    }

    // As a program does at its start. The demo's frame is not an MDI frame, so the
    // tabbed MDI page shows its choices without tabs to attach.
    scene->workspacePage.LoadFromProfile(TRUE, TRUE, TRUE, TRUE, kProfile);
    scene->shortkeysPage.LoadFromProfile(&frame, kProfile);
    scene->tabbedPage.LoadFromProfile(TCS_HOTTRACK, 1, kProfile, FALSE);
    scene->mousePage.LoadFromProfile(TRUE, WM_MBUTTONDOWN, 0, FALSE, kProfile);
    scene->manager.AddPage(&scene->workspacePage, 1);
    scene->manager.AddPage(&scene->shortkeysPage, 2);
    scene->manager.AddPage(&scene->tabbedPage, 3);
    scene->manager.AddPage(&scene->mousePage, 4);
    if (!scene->manager.Create(&frame))
        return scene;
    scene->manager.SetWindowPos(nullptr, 160, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    scene->keeper = std::make_unique<COptionMarkKeeper>(marks, frame, *scene);
    scene->keeper->Start();
    return scene;
});

}  // namespace
}  // namespace corvale::demo
