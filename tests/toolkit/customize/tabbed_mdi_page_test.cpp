/*
 * Checks the tabbed-MDI customize page in a hosted MDI program. Loading the profile section
 * attaches the tab strip or skips it, and the page's option tree and offset field mirror the
 * strip. Apply, OK and Cancel decide what reaches the strip and the stored profile. Each test
 * loads first and then calls OpenManager, which is when the page's controls exist. Restart reloads
 * the host, so a second LoadFromProfile shows what was saved.
 */
#include "toolkit/customize/tabbed_mdi_page.h"

#include <gtest/gtest.h>

#include "tests/toolkit/customize/customize_host.h"

namespace {

using namespace customize_test;

constexpr const char* kSection = "TabbedMDI";
// Keeps the low twelve bits of a style word. TabStyle and the saved style are compared through
// this mask, so bits outside it never affect the checks.
constexpr DWORD kPageBits = 0x0FFF;

class TabbedMDIPageTest : public CustomizePageTest<COXCustomizeTabbedMDIPage> {
protected:
    COXTabWorkspace* Tabs() { return m_page->GetTabClientWnd()->GetTabCtrl(); }
    // Null while the tabs are detached, as the switch-off test expects after Apply.
    HWND TabsWindow() { return Tabs()->GetSafeHwnd(); }
    DWORD TabStyle() { return static_cast<DWORD>(::GetWindowLong(TabsWindow(), GWL_STYLE)) & kPageBits; }
    COXOptionTreeCtrl* Tree() { return PageControl<COXOptionTreeCtrl>(IDC_OX_TREE_TABBEDMDI_OPTIONS); }
    // Two documents from different templates give the strip two tabs to count before and after a
    // rebuild.
    void OpenDocuments() {
        m_host.OpenDocument(m_host.SiteTemplate());
        m_host.OpenDocument(m_host.ListTemplate());
    }
};

TEST_F(TabbedMDIPageTest, AnSdiProgramGetsNoTabs) {
    // A CFrameWnd frees itself when its window is destroyed, so the DestroyWindow call at the end
    // also releases this object.
    CFrameWnd* pSdi = new CFrameWnd;
    ASSERT_TRUE(pSdi->Create(nullptr, "Single", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    CWnd* pMain = m_host.App()->m_pMainWnd;
    // Swapping the main window for a frame that is not MDI makes the page find no MDI client. The
    // old pointer is put back afterwards so the rest of the test run sees its own frame.
    m_host.App()->m_pMainWnd = pSdi;
    EXPECT_FALSE(m_page->LoadFromProfile(TCS_HOTTRACK, 1, kSection, TRUE));
    EXPECT_FALSE(m_page->GetTabClientWnd()->IsAttached());
    EXPECT_EQ(CString(), m_page->GetProfileName());

    OpenManager();
    EXPECT_FALSE(m_page->ApplyChanges());
    EXPECT_FALSE(m_page->GetTabClientWnd()->IsAttached());
    // The manager is released before the main window pointer is restored and the SDI frame is
    // destroyed.
    m_manager.reset();
    m_host.App()->m_pMainWnd = pMain;
    pSdi->DestroyWindow();
}

TEST_F(TabbedMDIPageTest, TheSetUpAttachesTabsAndTheStoredStateWins) {
    // The stored values differ from the load defaults (hot-track style, offset 1), so each check
    // shows that the profile wins.
    CustomizeHost::PrepareProfile({{kSection, "IsAttached", 1},
                                   {kSection, "Offset", 5},
                                   {kSection, "Style", static_cast<int>(TCS_BUTTONS | TCS_MULTILINE | TCS_BOTTOM)}});
    OpenDocuments();
    // The first two arguments are the style and offset used when the profile holds none. Later
    // tests read them back as TCS_HOTTRACK and 1 when nothing was stored.
    ASSERT_TRUE(m_page->LoadFromProfile(TCS_HOTTRACK, 1, kSection, TRUE));
    ASSERT_TRUE(m_page->GetTabClientWnd()->IsAttached());
    EXPECT_EQ(static_cast<DWORD>(TCS_BUTTONS | TCS_MULTILINE | TCS_BOTTOM), TabStyle());
    EXPECT_EQ(5, Tabs()->GetOffset());

    OpenManager();
    COXOptionTreeCtrl* pTree = Tree();
    ASSERT_NE(nullptr, pTree);
    // Bottom comes from TCS_BOTTOM, buttons from TCS_BUTTONS and multiple lines from
    // TCS_MULTILINE. Hot-track is off because the stored style lacks TCS_HOTTRACK.
    EXPECT_EQ(OXTABMDI_POSITION_BOTTOM, pTree->GetCheckedRadioButton(OXTABMDI_POSITION_LEFT, OXTABMDI_POSITION_BOTTOM));
    EXPECT_EQ(OXTABMDI_APPEARANCE_BUTTONS,
              pTree->GetCheckedRadioButton(OXTABMDI_APPEARANCE_TABS, OXTABMDI_APPEARANCE_FLATBUTTONS));
    EXPECT_EQ(1, pTree->GetCheck(OXTABMDI_LINES_MULTIPLE));
    EXPECT_EQ(0, pTree->GetCheck(OXTABMDI_OPTION_HOTTRACK));
    EXPECT_EQ(1, pTree->GetCheck(OXTABMDI_OPTION_FILLLINES)) << "no ragged lines";
    EXPECT_EQ(BST_CHECKED, m_page->IsDlgButtonChecked(IDC_OX_CHECK_SUPPORT_TABBEDMDI));
    CString sOffset;
    m_page->GetDlgItemText(IDC_OX_EDIT_TABBEDMDI_OFFSET, sOffset);
    EXPECT_EQ(CString("5"), sOffset);
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_TREE_TABBEDMDI_OPTIONS));
}

TEST_F(TabbedMDIPageTest, ApplyRebuildsTheTabsOnlyWhenSomethingChanged) {
    OpenDocuments();
    ASSERT_TRUE(m_page->LoadFromProfile(TCS_HOTTRACK, 1, kSection, TRUE));
    OpenManager();
    // The handle identifies the strip window, so an unchanged handle after two applies shows
    // nothing was recreated.
    const HWND hTabs = TabsWindow();
    ASSERT_NE(nullptr, hTabs);
    EXPECT_EQ(2, Tabs()->GetTabCount());
    ASSERT_TRUE(m_page->ApplyChanges());
    ASSERT_TRUE(m_page->ApplyChanges());
    EXPECT_EQ(hTabs, TabsWindow()) << "unchanged settings keep the tabs";

    ASSERT_TRUE(Tree()->SetCheck(OXTABMDI_POSITION_BOTTOM, 1));
    ASSERT_TRUE(Tree()->SetCheck(OXTABMDI_APPEARANCE_FLATBUTTONS, 1));
    SetPageText(IDC_OX_EDIT_TABBEDMDI_OFFSET, "7");
    ClickManager(IDC_OX_BUTTON_APPLY);
    ASSERT_TRUE(m_page->GetTabClientWnd()->IsAttached());
    // The default TCS_HOTTRACK is kept, TCS_BOTTOM comes from the position, and the flat-buttons
    // appearance adds both TCS_BUTTONS and TCS_FLATBUTTONS.
    EXPECT_EQ(static_cast<DWORD>(TCS_HOTTRACK | TCS_BOTTOM | TCS_BUTTONS | TCS_FLATBUTTONS), TabStyle());
    EXPECT_EQ(7, Tabs()->GetOffset());
    // Pending messages are pumped, the test clock moves by 600, and a second pump lets deferred
    // work finish before the tabs are counted.
    corvale::user::PumpPending();
    corvale::clock::Advance(600);
    corvale::user::PumpPending();
    EXPECT_EQ(2, Tabs()->GetTabCount()) << "the rebuilt tabs list the open documents";
}

TEST_F(TabbedMDIPageTest, UncheckingTheSwitchRemovesTheTabsAndDisablesTheOptions) {
    ASSERT_TRUE(m_page->LoadFromProfile(TCS_HOTTRACK, 1, kSection, TRUE));
    OpenManager();
    SetPageCheck(IDC_OX_CHECK_SUPPORT_TABBEDMDI, FALSE);
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_TREE_TABBEDMDI_OPTIONS));
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_EDIT_TABBEDMDI_OFFSET));
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_SPIN_TABBEDMDI_OFFSET));
    // Control states follow the check box at once, but the strip changes only on Apply.
    EXPECT_TRUE(m_page->GetTabClientWnd()->IsAttached()) << "nothing happens before Apply";

    ClickManager(IDC_OX_BUTTON_APPLY);
    EXPECT_FALSE(m_page->GetTabClientWnd()->IsAttached());
    EXPECT_EQ(nullptr, TabsWindow());

    SetPageCheck(IDC_OX_CHECK_SUPPORT_TABBEDMDI, TRUE);
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_TREE_TABBEDMDI_OPTIONS));
    ClickManager(IDC_OX_BUTTON_APPLY);
    EXPECT_TRUE(m_page->GetTabClientWnd()->IsAttached());
    EXPECT_NE(nullptr, TabsWindow());
}

TEST_F(TabbedMDIPageTest, AnOffsetAbove1000IsRefused) {
    ASSERT_TRUE(m_page->LoadFromProfile(TCS_HOTTRACK, 1, kSection, TRUE));
    OpenManager();
    const HWND hTabs = TabsWindow();
    // 1001 is one past the maximum that the message box names, and 1000 is then accepted.
    SetPageText(IDC_OX_EDIT_TABBEDMDI_OFFSET, "1001");
    // The queued OK answers the range message box, so the refused OK does not block the test.
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    ClickManager(IDOK);
    EXPECT_TRUE(IsManagerOpen()) << "OK is refused while the offset is out of range";
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_NE(std::string::npos, corvale::user::ModalRecords().back().text.find("1000"));
    EXPECT_EQ(hTabs, TabsWindow());
    // The strip keeps the offset it was loaded with.
    EXPECT_EQ(1, Tabs()->GetOffset());
    EXPECT_FALSE(CustomizeHost::HasProfileValue(kSection, "Offset"));

    SetPageText(IDC_OX_EDIT_TABBEDMDI_OFFSET, "1000");
    ClickManager(IDOK);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_EQ(1000, Tabs()->GetOffset());
}

TEST_F(TabbedMDIPageTest, OkKeepsTheChoiceForTheNextStartAndCancelLeavesTheTabs) {
    ASSERT_TRUE(m_page->LoadFromProfile(TCS_HOTTRACK, 1, kSection, TRUE));
    OpenManager();
    ASSERT_TRUE(Tree()->SetCheck(OXTABMDI_POSITION_LEFT, 1));
    // Cancel throws away the checked position: the style stays at the default and no Style value
    // is written.
    ClickManager(IDCANCEL);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_EQ(static_cast<DWORD>(TCS_HOTTRACK), TabStyle()) << "Cancel applies nothing";
    EXPECT_FALSE(CustomizeHost::HasProfileValue(kSection, "Style"));

    OpenManager();
    ASSERT_TRUE(Tree()->SetCheck(OXTABMDI_POSITION_LEFT, 1));
    ASSERT_TRUE(Tree()->SetCheck(OXTABMDI_OPTION_HOTTRACK, 0));
    ClickManager(IDOK);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_EQ(1, CustomizeHost::ProfileInt(kSection, "IsAttached"));
    const DWORD dwSaved = static_cast<DWORD>(CustomizeHost::ProfileInt(kSection, "Style"));
    // The strip's style as it reads back: a strip down the side is multi-line too.
    EXPECT_EQ(static_cast<DWORD>(TCS_VERTICAL | TCS_MULTILINE), dwSaved & kPageBits);

    // Restart reloads with the same defaults, so what comes back must come from the saved profile.
    Restart();
    ASSERT_TRUE(m_page->LoadFromProfile(TCS_HOTTRACK, 1, kSection, TRUE));
    EXPECT_EQ(static_cast<DWORD>(TCS_VERTICAL | TCS_MULTILINE), TabStyle());
    OpenManager();
    EXPECT_EQ(OXTABMDI_POSITION_LEFT, Tree()->GetCheckedRadioButton(OXTABMDI_POSITION_LEFT, OXTABMDI_POSITION_BOTTOM));
    EXPECT_EQ(0, Tree()->GetCheck(OXTABMDI_OPTION_HOTTRACK));

    // Tabs switched off stay off at the next start, whatever the program's default.
    SetPageCheck(IDC_OX_CHECK_SUPPORT_TABBEDMDI, FALSE);
    ClickManager(IDOK);
    Restart();
    // The default asks for tabs, but the saved IsAttached value overrides it.
    ASSERT_TRUE(m_page->LoadFromProfile(TCS_HOTTRACK, 1, kSection, TRUE));
    EXPECT_FALSE(m_page->GetTabClientWnd()->IsAttached());
}

}  // namespace
