/*
 * Tests the workspace page, which chooses which parts of the layout and which other customize
 * pages have their state saved. A fixture can open the page beside the tabbed MDI page. Page
 * choices live in the profile as a key list such as "0_CustomizePageKey" naming page keys, each
 * page key holding 0 or 1. Next to them sit flags like IncludeBars. StoredWorkspace reads the
 * saved layout back so saving can be judged by what it kept. The tests move between Load, the
 * dialog's OK and Cancel, and a restart to show which choices survive.
 */
#include "toolkit/customize/workspace_page.h"

#include <gtest/gtest.h>

#include "tests/toolkit/customize/customize_host.h"
#include "toolkit/bars/size_dock_frames.h"
#include "toolkit/customize/tabbed_mdi_page.h"

namespace {

using namespace customize_test;

constexpr const char* kSection = "Workspace";
// This is the key GetPageKey gives the tabbed MDI page, as the second test checks. The profile
// uses it both as a value of 0_CustomizePageKey and as a key of its own.
constexpr const char* kTabbedKey = "Tabbed MDI~!@#$^Customize";

class WorkspacePageTest : public CustomizePageTest<COXCustomizeWorkspaceStatePage> {
protected:
    BOOL Load() { return m_page->LoadFromProfile(TRUE, TRUE, TRUE, TRUE, kSection); }
    // The dialog with this page and the tabbed MDI page, this page shown.
    void OpenWithTwoPages() {
        // This page is added first and the tabbed page second, so the tree has another page to
        // list. This page stays active so its controls can be read.
        m_manager = std::make_unique<COXCustomizeManager>(m_host.Frame());
        ASSERT_TRUE(m_manager->AddPage(m_page.get(), 1));
        ASSERT_TRUE(m_manager->AddPage(&m_tabbedPage, 2));
        ASSERT_TRUE(m_manager->Create(m_host.Frame()));
        ASSERT_TRUE(m_manager->ActivatePage(m_page.get()));
        corvale::user::PumpPending();
    }
    COXOptionTreeCtrl* Tree() { return PageControl<COXOptionTreeCtrl>(IDC_OX_TREE_WORKSPACE_PAGES); }
    // The box of the page with that title under the tree's group.
    HTREEITEM PageItem(const char* lpszTitle) {
        COXOptionTreeCtrl* pTree = Tree();
        // Walks only the direct children of the root, comparing the whole item text, and gives
        // nullptr when no child matches.
        for (HTREEITEM hItem = pTree->GetChildItem(pTree->GetRootItem()); hItem != nullptr;
             hItem = pTree->GetNextSiblingItem(hItem)) {
            if (pTree->GetItemText(hItem) == lpszTitle)
                return hItem;
        }
        return nullptr;
    }
    // What a stored layout holds, read without applying it.
    struct Stored {
        bool bFound;
        bool bBars;
        bool bDockState;
        bool bSplitters;
        bool bPlacement;
    };
    static Stored StoredWorkspace() {
        COXWorkspaceState state;
        const bool bFound = state.LoadFromRegistry(nullptr, nullptr, nullptr, HKEY_CURRENT_USER, FALSE) != FALSE;
        // Dock state counts only when it holds at least one bar, so an empty dock state reads as
        // no bars kept.
        return {bFound, state.m_bStoreBars != FALSE, state.m_pDockState != nullptr && state.m_pDockState->m_arrBarInfo.GetSize() > 0, state.m_bStoreSplitters != FALSE,
                state.m_bStorePlacement != FALSE};
    }

    // The tabbed page lives as long as the fixture, so its address can be given to the manager and
    // to IsSavingPage throughout a test.
    COXCustomizeTabbedMDIPage m_tabbedPage;
};

TEST_F(WorkspacePageTest, ThePageKeysLoadWhetherOrNotTheStoredWorkspaceLoads) {
    struct Case {
        const char* name;
        bool bDamagedWorkspace;
    };
    // Both a missing layout and a damaged one must still let the page keys load. Load returns TRUE
    // and the stored 0 holds.
    for (const Case& c : {Case{"first run, no layout stored", false}, Case{"a damaged layout", true}}) {
        SCOPED_TRACE(c.name);
        // The profile is cleared each round so the damaged layout of one case does not reach the
        // other.
        CustomizeHost::ClearProfile();
        CustomizeHost::PrepareProfile({{kSection, "0_CustomizePageKey", kTabbedKey}, {kSection, kTabbedKey, 0}});
        if (c.bDamagedWorkspace)
            CustomizeHost::PrepareProfile({{"WorkspaceState", "Main", "not a layout"}});
        Restart();
        ASSERT_TRUE(Load());
        EXPECT_FALSE(m_page->IsSavingPage(&m_tabbedPage)) << "the stored 0 holds";
        EXPECT_TRUE(m_page->IsSavingPage(m_page.get()));
        EXPECT_FALSE(m_page->IsSavingPage(nullptr));
    }
}

// Only another page's key is stored. The tabbed page, with no key of its own, saves its state.
TEST_F(WorkspacePageTest, APageWithoutAStoredKeySavesItsState) {
    CustomizeHost::PrepareProfile({{kSection, "0_CustomizePageKey", "Other~!@#$^Customize"}, {kSection, "Other~!@#$^Customize", 0}});
    Restart();
    ASSERT_TRUE(Load());
    EXPECT_TRUE(m_page->IsSavingPage(&m_tabbedPage));
    EXPECT_EQ(CString(kTabbedKey), COXCustomizeWorkspaceStatePage::GetPageKey(&m_tabbedPage));
}

TEST_F(WorkspacePageTest, SavingStoresWhatTheBoxesSayAndNeverTheBarsOfASizeDockFrame) {
    CustomizeHost::PrepareProfile({{kSection, "IncludeBars", 1}, {kSection, "IncludeSplitterPanes", 0}});
    Restart();
    // The FALSE argument is overridden by IncludeBars 1 from the profile, and IncludeSplitterPanes
    // 0 turns splitters off.
    ASSERT_TRUE(m_page->LoadFromProfile(TRUE, FALSE, TRUE, TRUE, kSection));
    ASSERT_TRUE(m_page->SaveWorkspaceState());
    Stored stored = StoredWorkspace();
    ASSERT_TRUE(stored.bFound);
    EXPECT_TRUE(stored.bBars) << "the profile's IncludeBars wins over the argument";
    EXPECT_TRUE(stored.bDockState);
    EXPECT_FALSE(stored.bSplitters);
    EXPECT_TRUE(stored.bPlacement);

    // This frame is made the main window for a moment so a second page saves with a size-dock
    // frame. The frame deletes itself when its window is destroyed, as MFC frames do.
    auto* pSizeDock = new COXMDIFrameWndSizeDock;
    ASSERT_TRUE(pSizeDock->Create(nullptr, "Size dock", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CWnd* pMain = m_host.App()->m_pMainWnd;
    m_host.App()->m_pMainWnd = pSizeDock;
    COXCustomizeWorkspaceStatePage sizeDockPage;
    ASSERT_TRUE(sizeDockPage.LoadFromProfile(TRUE, TRUE, TRUE, TRUE, kSection));
    ASSERT_TRUE(sizeDockPage.SaveWorkspaceState());
    // The original main window is restored before the frame is destroyed, so the application never
    // points at a destroyed window.
    m_host.App()->m_pMainWnd = pMain;
    pSizeDock->DestroyWindow();
    stored = StoredWorkspace();
    ASSERT_TRUE(stored.bFound);
    EXPECT_FALSE(stored.bBars) << "IncludeBars is 1, but the frame keeps its bars itself";
}

TEST_F(WorkspacePageTest, TheTreeShowsThePagesAndOkKeepsTheChoicesForTheNextStart) {
    ASSERT_TRUE(Load());
    OpenWithTwoPages();
    ASSERT_EQ(m_page.get(), m_manager->GetActivePage());
    EXPECT_TRUE(m_page->GetDlgItem(IDC_OX_CHECK_INCLUDE_CHILDFRAMES)->IsWindowVisible());
    EXPECT_EQ(BST_CHECKED, m_page->IsDlgButtonChecked(IDC_OX_CHECK_INCLUDE_BARS));
    COXOptionTreeCtrl* pTree = Tree();
    ASSERT_NE(nullptr, pTree);
    HTREEITEM hOwn = PageItem("Workspace");
    HTREEITEM hTabbed = PageItem("Tabbed MDI");
    ASSERT_NE(nullptr, hOwn);
    ASSERT_NE(nullptr, hTabbed);
    // Items are sorted by title, so "Tabbed MDI" comes before "Workspace".
    EXPECT_EQ(hTabbed, pTree->GetChildItem(pTree->GetRootItem())) << "sorted by title";
    EXPECT_EQ(1, pTree->GetLocked(hOwn)) << "the page's own box cannot be changed";
    EXPECT_EQ(0, pTree->GetLocked(hTabbed));
    const UINT uTabbed = pTree->GetIdFromItem(hTabbed);
    EXPECT_EQ(1, pTree->GetCheck(uTabbed));

    // Cancel drops the change.
    ASSERT_TRUE(pTree->SetCheck(uTabbed, 0));
    EXPECT_FALSE(m_page->IsSavingPage(&m_tabbedPage));
    ClickManager(IDCANCEL);
    EXPECT_TRUE(m_page->IsSavingPage(&m_tabbedPage));
    EXPECT_FALSE(CustomizeHost::HasProfileValue(kSection, kTabbedKey));

    OpenWithTwoPages();
    pTree = Tree();
    ASSERT_TRUE(pTree->SetCheck(pTree->GetIdFromItem(PageItem("Tabbed MDI")), 0));
    SetPageCheck(IDC_OX_CHECK_INCLUDE_BARS, FALSE);
    // OK writes the flags, the page key list and the tabbed page's 0.
    ClickManager(IDOK);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_EQ(0, CustomizeHost::ProfileInt(kSection, "IncludeBars"));
    EXPECT_EQ(1, CustomizeHost::ProfileInt(kSection, "IncludeMainWnd"));
    EXPECT_EQ(kTabbedKey, CustomizeHost::ProfileString(kSection, "0_CustomizePageKey"));
    EXPECT_EQ(0, CustomizeHost::ProfileInt(kSection, kTabbedKey));

    // After a restart, Load reads the stored 0 and the dialog's boxes show the stored choices.
    Restart();
    ASSERT_TRUE(Load());
    EXPECT_FALSE(m_page->IsSavingPage(&m_tabbedPage));
    OpenWithTwoPages();
    EXPECT_EQ(BST_UNCHECKED, m_page->IsDlgButtonChecked(IDC_OX_CHECK_INCLUDE_BARS));
    pTree = Tree();
    EXPECT_EQ(0, pTree->GetCheck(pTree->GetIdFromItem(PageItem("Tabbed MDI")))) << "the box shows the stored choice";
}

TEST_F(WorkspacePageTest, AnSdiProgramHidesTheDocumentWindowsBox) {
    // With an SDI frame as main window there are no document windows, so the child-frames box is
    // hidden while the bars box stays.
    auto* pSdi = new CFrameWnd;
    ASSERT_TRUE(pSdi->Create(nullptr, "Single", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CWnd* pMain = m_host.App()->m_pMainWnd;
    m_host.App()->m_pMainWnd = pSdi;
    ASSERT_TRUE(m_page->LoadFromProfile(TRUE, TRUE, FALSE, TRUE, kSection));
    OpenManager();
    EXPECT_FALSE(m_page->GetDlgItem(IDC_OX_CHECK_INCLUDE_CHILDFRAMES)->IsWindowVisible());
    EXPECT_TRUE(m_page->GetDlgItem(IDC_OX_CHECK_INCLUDE_BARS)->IsWindowVisible());
    // The dialog is released while the SDI frame is still main. The old main window comes back
    // before the frame is destroyed.
    m_manager.reset();
    m_host.App()->m_pMainWnd = pMain;
    pSdi->DestroyWindow();
}

}  // namespace
