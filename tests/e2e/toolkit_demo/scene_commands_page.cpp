// The customize dialog on its commands page over a frame with two cool toolbars: the
// tree lists the program's commands with their pictures. The driver drags a command from
// the tree onto the end of a toolbar, which shows the new button at once, then selects
// the entry of a window the program places on toolbars, which the preview shows.
#include <memory>
#include <string>

#include "afxext.h"
#include "afxole.h"
#include "commctrl.h"
#include "platform/mfc/hides_base_create.h"
#include "tests/e2e/toolkit_demo/customize_scene.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/bars/cool_toolbar.h"
#include "toolkit/customize/commands_page.h"
#include "toolkit/customize/customize_manager.h"

namespace corvale::demo {
namespace {

constexpr UINT kCommandsStandardBar = 45630;
constexpr UINT kCommandsEditBar = 45631;
constexpr UINT kCommandsEditBarId = AFX_IDW_TOOLBAR + 7;
constexpr const char* kCommandsProfile = "CustomizeCommands";
// The program's own commands, shown under "Site" in the tree.
constexpr UINT kCheckLinks = 47010;
constexpr UINT kFindBroken = 47011;
constexpr UINT kPublish = 47012;
// A search box the program places on toolbars.
constexpr UINT kSearchBox = 47101;

// The search box as a window placed on toolbars: each copy goes with its window.
class CSearchBoxWindow : public CEdit, public COXCustomButtonWindow {
public:
    explicit CSearchBoxWindow(bool bCopy = false) : m_bCopy(bCopy) {}
    CWnd* GetWindow() override { return this; }
    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(int /*nCreateValue*/, COXCoolToolBar* pBar, DWORD dwStyle, DWORD /*dwExtra*/, LPCTSTR /*lpszClass*/,
                LPCTSTR lpszText) override {
        return CEdit::Create(dwStyle | WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 120, 20), pBar,
                             kSearchBox) &&
               (SetWindowText(lpszText != nullptr ? lpszText : ""), TRUE);
    }
    AFX_HIDES_BASE_CREATE_END
    COXCustomButtonWindow* CreateCopy(COXCoolToolBar* pBar) override {
        auto* pCopy = new CSearchBoxWindow(true);
        if (!pCopy->Create(0, pBar, 0, 0, nullptr, "Search the site")) {
            delete pCopy;
            return nullptr;
        }
        return pCopy;
    }
    void Destroy() override {
        if (m_hWnd != nullptr)
            DestroyWindow();
    }
    void SetCustomizeMode(BOOL /*bCustomize*/) override {}
    BOOL IsDestroyedWithButton() override { return TRUE; }
    void SaveType(CArchive& /*ar*/) override {}
    void LoadType(CArchive& /*ar*/) override {}

protected:
    void PostNcDestroy() override {
        if (m_bCopy)
            delete this;
    }

private:
    bool m_bCopy;
};

struct CommandsScene;

// Keeps the places the driver needs in the marks: the dialog, the tree entry to drag,
// the edit toolbar and its last button.
class CCommandsMarkKeeper : public CSceneMarkKeeperOf<CommandsScene> {
public:
    using CSceneMarkKeeperOf::CSceneMarkKeeperOf;

private:
    void MarkPlaces() override;

};

struct CommandsScene {
    COXCoolToolBar standardBar;
    COXCoolToolBar editBar;
    COXCustomizeCommandsPage commandsPage;
    COXCustomizeManager manager;
    std::unique_ptr<CCommandsMarkKeeper> keeper;
    // Last, so that its window goes before the bar holding it.
    CSearchBoxWindow searchBox;
};

void CCommandsMarkKeeper::MarkPlaces() {
    const CRect rectNone(0, 0, 0, 0);
    CRect rect;
    COXCoolToolBar& bar = m_scene.editBar;
    if (::IsWindow(bar.GetSafeHwnd())) {
        bar.GetWindowRect(&rect);
        m_marks.Mark("toolbar", InFrame(rect));
        const int nLast = bar.GetCount() - 1;
        if (nLast >= 0 && bar.GetToolBarCtrl().GetItemRect(nLast, &rect)) {
            bar.ClientToScreen(&rect);
            m_marks.Mark("toolbar.last", InFrame(rect));
        }
        m_marks.Mark("toolbar.count", CRect(0, 0, bar.GetCount(), 1));
    }
    COXCustomizeManager& manager = m_scene.manager;
    CWnd* pTreeWnd = ::IsWindow(m_scene.commandsPage.GetSafeHwnd())
                         ? m_scene.commandsPage.GetDlgItem(IDC_OX_TREE_COMMANDS)
                         : nullptr;
    if (!::IsWindow(manager.GetSafeHwnd()) || pTreeWnd == nullptr) {
        m_marks.Mark("manager", rectNone);
        m_marks.Mark("tree.item", rectNone);
        return;
    }
    manager.GetWindowRect(&rect);
    m_marks.Mark("manager", InFrame(rect));
    Mark("modify", m_scene.commandsPage.GetDlgItem(IDC_OX_BUTTON_MODIFY_SELECTION));
    Mark("tree", pTreeWnd);
    auto* pTree = static_cast<CTreeCtrl*>(pTreeWnd);
    CRect rectItem = rectNone;
    for (HTREEITEM hSite = pTree->GetRootItem(); hSite != nullptr; hSite = pTree->GetNextSiblingItem(hSite)) {
        if (pTree->GetItemText(hSite) != "Site")
            continue;
        for (HTREEITEM hItem = pTree->GetChildItem(hSite); hItem != nullptr; hItem = pTree->GetNextSiblingItem(hItem)) {
            if (pTree->GetItemText(hItem) == "Check links" && pTree->GetItemRect(hItem, &rectItem, TRUE)) {
                pTree->ClientToScreen(&rectItem);
                rectItem = InFrame(rectItem);
            }
        }
    }
    m_marks.Mark("tree.item", rectItem);
    CRect rectWindowItem = rectNone;
    for (HTREEITEM hHeading = pTree->GetRootItem(); hHeading != nullptr;
         hHeading = pTree->GetNextSiblingItem(hHeading)) {
        HTREEITEM hItem = pTree->GetChildItem(hHeading);
        if (pTree->GetItemData(hHeading) == static_cast<DWORD_PTR>(OXCMD_ENTRY_WINDOWS) && hItem != nullptr &&
            pTree->GetItemRect(hItem, &rectWindowItem, TRUE)) {
            pTree->ClientToScreen(&rectWindowItem);
            rectWindowItem = InFrame(rectWindowItem);
        }
    }
    m_marks.Mark("tree.window", rectWindowItem);
    CRect rectPreview = rectNone;
    if (HWND hPreview = m_scene.commandsPage.GetPreviewWindow(); ::IsWindowVisible(hPreview)) {
        ::GetWindowRect(hPreview, &rectPreview);
        rectPreview = InFrame(rectPreview);
    }
    m_marks.Mark("preview", rectPreview);
}

SceneRegistration registration("commands_page", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    PrepareCustomizeScene();
    auto scene = std::make_shared<CommandsScene>();
    frame.EnableDocking(CBRS_ALIGN_ANY);
    if (!CreateDockedCoolBar(frame, scene->standardBar, AFX_IDW_TOOLBAR, kCommandsStandardBar, "Standard") ||
        !CreateDockedCoolBar(frame, scene->editBar, kCommandsEditBarId, kCommandsEditBar, "Edit"))
        return scene;
    frame.RecalcLayout();

    // As a program does at its start: the page learns the commands and their pictures,
    // and the program adds commands of its own.
    scene->commandsPage.LoadFromProfile(kCommandsStandardBar, RGB(192, 192, 192), FALSE, FALSE, kCommandsProfile);
    scene->commandsPage.AddCustomCommand(kCheckLinks, "Site\tCheck links", 4, "Check links");
    scene->commandsPage.AddCustomCommand(kFindBroken, "Site\tFind broken pages", 5, "Find broken pages");
    scene->commandsPage.AddCustomCommand(kPublish, "Site\tPublish", 6, "Publish");
    // The search box exists, hidden, on the standard toolbar: the tree lists it.
    if (scene->searchBox.Create(0, &scene->standardBar, 0, 0, nullptr, "Search the site")) {
        OXCUSTOMBUTTONDESCRIPTOR descriptor;
        descriptor.m_pCBTemplate = &scene->searchBox;
        descriptor.m_nWidth = 140;
        descriptor.m_nHeight = 20;
        COXCoolToolBar::RegisterCustomButton(descriptor, kSearchBox);
    }
    scene->manager.AddPage(&scene->commandsPage, 1);
    if (!scene->manager.Create(&frame))
        return scene;
    scene->manager.SetWindowPos(nullptr, 200, 170, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (auto* pTree = static_cast<CTreeCtrl*>(scene->commandsPage.GetDlgItem(IDC_OX_TREE_COMMANDS))) {
        for (HTREEITEM hItem = pTree->GetRootItem(); hItem != nullptr; hItem = pTree->GetNextSiblingItem(hItem))
            if (pTree->GetItemText(hItem) == "Site" ||
                pTree->GetItemData(hItem) == static_cast<DWORD_PTR>(OXCMD_ENTRY_WINDOWS))
                pTree->Expand(hItem, TVE_EXPAND);
    }

    scene->keeper = std::make_unique<CCommandsMarkKeeper>(marks, frame, *scene);
    scene->keeper->Start();
    return scene;
});

}  // namespace
}  // namespace corvale::demo
