/*
 * Checks the toolbars customize page. Loading reads the user's own toolbars from numbered profile
 * values and rebuilds them on the frame. The page's tree lists the menu bar and every toolbar. New
 * toolbars can be named, renamed and deleted, while built-in ones cannot. The look options reach
 * the bars at once, but only OK writes them to the profile. Helpers turn an ordinal into its value
 * names and read the stored list back. Restart plus Load shows what a later start rebuilds.
 */
#include "toolkit/customize/toolbars_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/customize/customize_host.h"
#include "toolkit/bars/menu_bar.h"

namespace {

using namespace customize_test;

constexpr const char* kSection = "Toolbars";

std::string IdValue(int nOrdinal) {
    // The value name comes from the page's own key for the ordinal with a suffix added, so the
    // test and the page agree on names.
    return std::string(COXCustomizeToolbarsPage::GetCustomToolbarKey(nOrdinal).GetString()) + "_ID";
}
std::string TitleValue(int nOrdinal) {
    return std::string(COXCustomizeToolbarsPage::GetCustomToolbarKey(nOrdinal).GetString()) + "_Title";
}

class ToolbarsPageTest : public CustomizePageTest<COXCustomizeToolbarsPage> {
protected:
    COXOptionTreeCtrl* Tree() { return PageControl<COXOptionTreeCtrl>(IDC_OX_TREE_TOOLBARS); }
    std::vector<std::string> TreeTexts() {
        std::vector<std::string> texts;
        for (HTREEITEM hItem = Tree()->GetRootItem(); hItem != nullptr; hItem = Tree()->GetNextSiblingItem(hItem))
            texts.emplace_back(Tree()->GetItemText(hItem).GetString());
        return texts;
    }
    // The stored list of the user's toolbars, as (id, title) pairs by ordinal, up to 5.
    static std::vector<std::pair<int, std::string>> StoredToolbars() {
        // Always five entries. A missing ID gives (-1, ""), and an ID without a title gives "?",
        // so a gap stays visible instead of shifting later entries.
        std::vector<std::pair<int, std::string>> stored;
        for (int n = 0; n < 5; ++n) {
            if (CustomizeHost::HasProfileValue(kSection, IdValue(n).c_str()))
                stored.emplace_back(CustomizeHost::ProfileInt(kSection, IdValue(n).c_str()),
                                    CustomizeHost::ProfileString(kSection, TitleValue(n).c_str(), "?"));
            else
                stored.emplace_back(-1, "");
        }
        return stored;
    }
    // After this plain load and OK, the profile holds CoolLook 1 and BorderSize 0, which shows the
    // defaults passed here.
    BOOL Load() { return m_page->LoadFromProfile(TRUE, TRUE, TRUE, 0, kSection); }
    void Select(UINT nID) {
        HTREEITEM hItem = Tree()->GetItemFromId(nID);
        ASSERT_NE(nullptr, hItem) << nID;
        Tree()->SelectItem(hItem);
        // Pumping lets the page react to the new selection, which is what enables or disables the
        // Delete and Rename buttons.
        corvale::user::PumpPending();
    }
    // Types a name into the tree's label editor and ends the edit with Enter.
    void Rename(const char* lpszName) {
        // Works only while a label edit is open, as after New Toolbar; otherwise hEdit is null and
        // the assertion stops the helper.
        const auto hEdit = reinterpret_cast<HWND>(Tree()->SendMessage(TVM_GETEDITCONTROL));
        ASSERT_NE(nullptr, hEdit);
        ::SetWindowText(hEdit, lpszName);
        // FALSE keeps the typed text, whereas TRUE would cancel the edit.
        Tree()->EndEditLabelNow(FALSE);
        corvale::user::PumpPending();
    }
    CString Title(CWnd* pWnd) {
        CString text;
        pWnd->GetWindowText(text);
        return text;
    }
};

TEST_F(ToolbarsPageTest, AGapInTheStoredListEndsItAndSavingWritesItDense) {
    // Ordinals 0 and 2 are stored with 1 missing, so loading must stop at the gap.
    CustomizeHost::PrepareProfile({{kSection, IdValue(0).c_str(), 0xE8F0},
                                   {kSection, TitleValue(0).c_str(), "Mine"},
                                   {kSection, IdValue(2).c_str(), 0xE8F2},
                                   {kSection, TitleValue(2).c_str(), "Lost"}});
    ASSERT_TRUE(Load());
    // The menu bar, the two toolbars and the stored one.
    ASSERT_EQ(4, m_page->GetToolbarCount());
    EXPECT_TRUE(m_page->GetToolbarInfo(3).bCustomMade);
    CControlBar* pMine = m_host.Frame()->GetControlBar(0xE8F0);
    ASSERT_NE(nullptr, pMine);
    EXPECT_EQ(CString("Mine"), Title(pMine));
    EXPECT_EQ(nullptr, m_host.Frame()->GetControlBar(0xE8F2)) << "ordinal 2 follows a gap";

    OpenManager();
    EXPECT_EQ((std::vector<std::string>{"Menu bar", "Standard", "Edit", "Mine"}), TreeTexts());
    // OK rewrites the list from the live toolbars, so only ordinal 0 is stored and ordinal 2's
    // values are gone.
    ClickManager(IDOK);
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{{0xE8F0, "Mine"}, {-1, ""}, {-1, ""}, {-1, ""}, {-1, ""}}),
              StoredToolbars());
    EXPECT_EQ(1, CustomizeHost::ProfileInt(kSection, "CoolLook"));
    EXPECT_EQ(0, CustomizeHost::ProfileInt(kSection, "BorderSize"));
}

TEST_F(ToolbarsPageTest, ANewToolbarIsNamedAndComesBackAtTheNextStart) {
    ASSERT_TRUE(Load());
    OpenManager();
    ClickPage(IDC_OX_BUTTON_NEW_TOOLBAR);
    ASSERT_EQ(4, m_page->GetToolbarCount());
    CToolBar* pNew = m_page->GetToolbarInfo(3).pToolbar;
    // The first new toolbar takes kFirstCustomToolbarId as its control id, and that id is 0xE8FF
    // in the profile after OK.
    EXPECT_EQ(static_cast<int>(COXCustomizeToolbarsPage::kFirstCustomToolbarId), pNew->GetDlgCtrlID());
    EXPECT_EQ(CString("Toolbar 1"), Title(pNew));
    EXPECT_TRUE(pNew->IsFloating());
    EXPECT_TRUE(pNew->IsWindowVisible());
    // The new toolbar is selected with its name being edited.
    EXPECT_EQ(Tree()->GetItemFromId(COXCustomizeToolbarsPage::kFirstCustomToolbarId), Tree()->GetSelectedItem());
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_BUTTON_DELETE_TOOLBAR));
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_BUTTON_RENAME_TOOLBAR));
    Rename("Favourites");
    EXPECT_EQ(CString("Favourites"), Title(pNew));
    // A floating toolbar sits in its own frame, and renaming updates that frame's caption too.
    EXPECT_EQ(CString("Favourites"), Title(pNew->GetParentFrame())) << "the floating frame's title follows";

    ClickManager(IDOK);
    EXPECT_EQ(0xE8FF, StoredToolbars()[0].first);
    EXPECT_EQ("Favourites", StoredToolbars()[0].second);

    Restart();
    ASSERT_TRUE(Load());
    // The stored ordinal 0 rebuilds the bar under the same id and title.
    CControlBar* pBack = m_host.Frame()->GetControlBar(0xE8FF);
    ASSERT_NE(nullptr, pBack);
    EXPECT_EQ(CString("Favourites"), Title(pBack));
}

TEST_F(ToolbarsPageTest, ABuiltInToolbarCanBeNeitherRenamedNorDeleted) {
    ASSERT_TRUE(Load());
    OpenManager();
    Select(kStandardBarId);
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_BUTTON_DELETE_TOOLBAR));
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_BUTTON_RENAME_TOOLBAR));
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_BUTTON_TOOLBAR_RESERVED1));
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_BUTTON_TOOLBAR_RESERVED2));
    // A null edit control means the tree refused to start a label edit on a built-in bar.
    EXPECT_EQ(nullptr, Tree()->EditLabel(Tree()->GetSelectedItem())) << "the label edit is refused";
    // Even a direct click on the disabled Delete button leaves the built-in bars in place.
    ClickPage(IDC_OX_BUTTON_DELETE_TOOLBAR);
    EXPECT_EQ(3, m_page->GetToolbarCount()) << "the menu bar and the two toolbars stay";
    EXPECT_TRUE(::IsWindow(m_host.StandardBar().GetSafeHwnd()));
    EXPECT_EQ(CString("Standard"), Title(&m_host.StandardBar()));

    // Unchecking a toolbar hides it at once.
    ASSERT_TRUE(Tree()->SetCheck(kEditBarId, 0));
    corvale::user::PumpPending();
    EXPECT_FALSE(m_host.EditBar().IsWindowVisible());
    ASSERT_TRUE(Tree()->SetCheck(kEditBarId, 1));
    corvale::user::PumpPending();
    EXPECT_TRUE(m_host.EditBar().IsWindowVisible());
}

TEST_F(ToolbarsPageTest, DeletingEveryOwnToolbarThenSavingRemovesTheStoredList) {
    CustomizeHost::PrepareProfile({{kSection, IdValue(0).c_str(), 0xE8F0},
                                   {kSection, TitleValue(0).c_str(), "One"},
                                   {kSection, IdValue(1).c_str(), 0xE8F1},
                                   {kSection, TitleValue(1).c_str(), "Two"}});
    ASSERT_TRUE(Load());
    OpenManager();
    // Each deletion removes the bar from the frame at once, not only at OK.
    for (UINT nID : {0xE8F0u, 0xE8F1u}) {
        Select(nID);
        ClickPage(IDC_OX_BUTTON_DELETE_TOOLBAR);
        EXPECT_EQ(nullptr, m_host.Frame()->GetControlBar(nID));
    }
    EXPECT_EQ((std::vector<std::string>{"Menu bar", "Standard", "Edit"}), TreeTexts());
    // A new toolbar takes a deleted one's object again.
    ClickPage(IDC_OX_BUTTON_NEW_TOOLBAR);
    // TRUE cancels the label edit, so the default name stays for the check.
    Tree()->EndEditLabelNow(TRUE);
    EXPECT_EQ(CString("Toolbar 2"), Title(m_page->GetToolbarInfo(3).pToolbar));
    Select(0xE8FF);
    ClickPage(IDC_OX_BUTTON_DELETE_TOOLBAR);
    ClickManager(IDOK);
    // With every own toolbar deleted, OK leaves no ID or Title value for any ordinal checked.
    for (int n = 0; n < 3; ++n) {
        EXPECT_FALSE(CustomizeHost::HasProfileValue(kSection, IdValue(n).c_str())) << n;
        EXPECT_FALSE(CustomizeHost::HasProfileValue(kSection, TitleValue(n).c_str())) << n;
    }
}

TEST_F(ToolbarsPageTest, TheLookAppliesAtOnceAndCancelWritesNothing) {
    ASSERT_TRUE(Load());
    EXPECT_TRUE(m_host.StandardBar().GetStyle() & TBSTYLE_FLAT);
    OpenManager();
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_CHECK_SHOWGRIPPER));
    SetPageCheck(IDC_OX_CHECK_COOLLOOK, FALSE);
    // Unchecking the cool look removes TBSTYLE_FLAT from both toolbars before any OK.
    EXPECT_FALSE(m_host.StandardBar().GetStyle() & TBSTYLE_FLAT);
    EXPECT_FALSE(m_host.EditBar().GetStyle() & TBSTYLE_FLAT);
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_CHECK_SHOWGRIPPER)) << "the gripper needs the cool look";
    SetPageCheck(IDC_OX_CHECK_SHOWTOOLTIPS, FALSE);
    EXPECT_FALSE(m_host.StandardBar().GetBarStyle() & CBRS_TOOLTIPS);
    SetPageText(IDC_OX_EDIT_BORDERSIZE, "6");
    // The typed border size becomes each toolbar's left border at once.
    EXPECT_EQ(6, m_host.EditBar().m_cxLeftBorder);

    ClickManager(IDCANCEL);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_FALSE(CustomizeHost::HasProfileValue(kSection, "CoolLook"));
    // Cancel writes no profile values, yet the live toolbars keep the look the page set.
    EXPECT_FALSE(m_host.StandardBar().GetStyle() & TBSTYLE_FLAT) << "the toolbars keep what the page showed";

    OpenManager();
    SetPageCheck(IDC_OX_CHECK_SHOWGRIPPER, FALSE);
    // The cool look is still unchecked because Cancel kept the toolbars' state and the page shows
    // it.
    EXPECT_EQ(0, m_page->IsDlgButtonChecked(IDC_OX_CHECK_COOLLOOK));
    ClickManager(IDOK);
    EXPECT_EQ(0, CustomizeHost::ProfileInt(kSection, "CoolLook"));
    EXPECT_EQ(0, CustomizeHost::ProfileInt(kSection, "ShowTooltips"));
    EXPECT_EQ(6, CustomizeHost::ProfileInt(kSection, "BorderSize"));

    Restart();
    ASSERT_TRUE(Load());
    EXPECT_FALSE(m_host.StandardBar().GetStyle() & TBSTYLE_FLAT);
    EXPECT_FALSE(m_host.StandardBar().GetBarStyle() & CBRS_TOOLTIPS);
    EXPECT_EQ(6, m_host.StandardBar().m_cxLeftBorder);
}

TEST_F(ToolbarsPageTest, AnOutOfRangeBorderSizeKeepsTheDialogOpen) {
    ASSERT_TRUE(Load());
    OpenManager();
    // Each look at the field tells the user the range.
    for (int i = 0; i < 8; ++i)
        corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    SetPageText(IDC_OX_EDIT_BORDERSIZE, "101");
    // The count after typing is the baseline, so a larger count later proves OK showed another
    // message.
    const std::size_t nShown = corvale::user::ModalRecords().size();
    EXPECT_GE(nShown, 1u) << "typing it is told at once";
    ClickManager(IDOK);
    // The refused OK keeps the manager open and writes no border size.
    EXPECT_GT(corvale::user::ModalRecords().size(), nShown);
    EXPECT_TRUE(IsManagerOpen());
    EXPECT_FALSE(CustomizeHost::HasProfileValue(kSection, "BorderSize"));
}

TEST(ToolbarsPageSkinTest, UnderTheXPSkinTheCoolLookIsNotTheUsersChoice) {
    // This test builds its own host and manager, so it starts OLE and clears the profile itself,
    // then undoes both.
    ASSERT_TRUE(AfxOleInit());
    CustomizeHost::ClearProfile();
    {
        CustomizeHost host;
        ASSERT_TRUE(host.Start(true));
        COXCustomizeToolbarsPage page;
        // Loaded with the cool look off, yet under this host start the check box must come up set
        // and disabled.
        ASSERT_TRUE(page.LoadFromProfile(FALSE, TRUE, TRUE, 0, kSection));
        COXCustomizeManager manager(host.Frame());
        manager.AddPage(&page, 1);
        ASSERT_TRUE(manager.Create(host.Frame()));
        EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(IDC_OX_CHECK_COOLLOOK));
        EXPECT_FALSE(page.GetDlgItem(IDC_OX_CHECK_COOLLOOK)->IsWindowEnabled());
        manager.DestroyWindow();
    }
    CustomizeHost::ClearProfile();
    OleUninitialize();
}

}  // namespace

// The frame's menu bar keeps its own look whatever the page sets.
TEST_F(ToolbarsPageTest, AMenuBarKeepsItsTipsBordersFlatStyleAndGripper) {
    COXMenuBar& menuBar = m_host.MenuBar();
    ASSERT_TRUE(::IsWindow(menuBar.m_hWnd));
    // The page walks the frame's list of bars, where the menu bar stands as any bar does.
    ASSERT_NE(nullptr, m_host.Frame()->m_listControlBars.Find(&menuBar));
    // The menu bar gets the flat style, tooltips, gripper and borders of 1, 2, 3 and 4 (left, top,
    // right, bottom), so every page option has something to change. Its masked values are recorded
    // after RecalcLayout.
    menuBar.ModifyStyle(0, TBSTYLE_FLAT);
    menuBar.SetBarStyle(menuBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_GRIPPER);
    menuBar.SetBorders(1, 2, 3, 4);
    m_host.Frame()->RecalcLayout();
    const DWORD dwStyle = menuBar.GetStyle() & TBSTYLE_FLAT;
    const DWORD dwBarStyle = menuBar.GetBarStyle() & (CBRS_TOOLTIPS | CBRS_GRIPPER);

    // The defaults differ from what is set below, so each page control really changes.
    ASSERT_TRUE(m_page->LoadFromProfile(FALSE, FALSE, FALSE, 6, kSection));
    OpenManager();
    SetPageCheck(IDC_OX_CHECK_COOLLOOK, TRUE);
    SetPageCheck(IDC_OX_CHECK_SHOWTOOLTIPS, FALSE);
    SetPageText(IDC_OX_EDIT_BORDERSIZE, "8");
    SetPageCheck(IDC_OX_CHECK_SHOWGRIPPER, FALSE);
    // The standard bar took the new border size, which shows the settings went out to the frame's
    // bars.
    EXPECT_EQ(8, m_host.StandardBar().m_cxLeftBorder) << "the page reached the other bars";
    EXPECT_EQ(dwStyle, menuBar.GetStyle() & TBSTYLE_FLAT);
    EXPECT_EQ(dwBarStyle, menuBar.GetBarStyle() & (CBRS_TOOLTIPS | CBRS_GRIPPER));
    EXPECT_EQ(1, menuBar.m_cxLeftBorder);
    EXPECT_EQ(2, menuBar.m_cyTopBorder);
    ClickManager(IDOK);
    // OK does not reapply the look to the menu bar either.
    EXPECT_EQ(1, menuBar.m_cxLeftBorder);
    EXPECT_EQ(dwBarStyle, menuBar.GetBarStyle() & (CBRS_TOOLTIPS | CBRS_GRIPPER));
}
