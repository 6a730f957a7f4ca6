// The mouse-scrolling page: what it loads, which windows get scrolling, and what OK,
// Apply and Cancel do with the six stored values.
#include "toolkit/customize/wheel_scroll_page.h"

#include "customize_host.h"
#include "platform/user/dialog_template_builder.h"
#include "toolkit/customize/customize_manager.h"

using namespace customize_test;

namespace {

constexpr const char* kSection = "MouseScrollTest";

class WheelScrollPageTest : public CustomizeHostTest {
protected:
    // The host starts with a document open so an active view exists for the tests that need one.
    void SetUp() override {
        CustomizeHostTest::SetUp();
        ASSERT_TRUE(m_host.Start());
        m_host.OpenDocument(m_host.SiteTemplate());
        m_page = std::make_unique<COXCustomizeIntelliMousePage>();
    }
    void TearDown() override {
        // The manager is released before the page it was given in Open, and both go before the
        // host's own teardown.
        m_manager.reset();
        m_page.reset();
        CustomizeHostTest::TearDown();
    }
    // The profile is written before the program starts, as a user's earlier run left it.
    void StartWith(const std::vector<ProfileValue>& values) {
        // The host is stopped before the profile is written, then restarted with a document
        // reopened so a view exists again.
        m_host.Stop();
        CustomizeHost::PrepareProfile(values);
        ASSERT_TRUE(m_host.Start());
        m_host.OpenDocument(m_host.SiteTemplate());
    }
    // Builds the manager on the frame with only this page, activates it and pumps pending messages
    // so the page's controls are created and filled before a test reads them.
    void Open() {
        m_manager = std::make_unique<COXCustomizeManager>(m_host.Frame());
        ASSERT_TRUE(m_manager->AddPage(m_page.get(), 1));
        ASSERT_TRUE(m_manager->Create(m_host.Frame()));
        ASSERT_TRUE(m_manager->ActivatePage(m_page.get()));
        corvale::user::PumpPending();
    }
    void Command(UINT nID) {
        // This is a BN_CLICKED command with no control handle, followed by a pump so that work
        // posted by the handler finishes before the test checks.
        m_manager->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0);
        corvale::user::PumpPending();
    }
    void SetCheck(UINT nID, BOOL bCheck) { m_page->CheckDlgButton(static_cast<int>(nID), bCheck ? 1 : 0); }
    // Returns the active view of the active MDI child, or nullptr when no child is open.
    CView* View() {
        CMDIChildWnd* pChild = m_host.Frame()->MDIGetActive();
        return pChild != nullptr ? pChild->GetActiveView() : nullptr;
    }

    std::unique_ptr<COXCustomizeIntelliMousePage> m_page;
    std::unique_ptr<COXCustomizeManager> m_manager;
};

// None of these start events is among the nine the page accepts. Loading fails, no thread is
// hooked (thread ID 0) and no profile name is kept.
TEST_F(WheelScrollPageTest, AStartEventOutsideTheNineIsRefusedAndAttachesNothing) {
    for (UINT nMessage : {UINT{WM_MOUSEMOVE}, UINT{WM_KEYDOWN}, UINT{0}}) {
        EXPECT_FALSE(m_page->LoadFromProfile(TRUE, nMessage, 0, FALSE, kSection)) << nMessage;
        EXPECT_EQ(0u, m_page->GetOrganizer().GetThreadID()) << nMessage;
        EXPECT_TRUE(m_page->GetProfileName().IsEmpty());
    }
}

// Stored values override the arguments. Index 2 replaces WM_MBUTTONDOWN, and the organizer reports
// WM_RBUTTONDOWN. OnlyViews 0 replaces TRUE, and the stored Ctrl and Alt are ORed with the Shift
// argument.
TEST_F(WheelScrollPageTest, TheStoredValuesChooseTheEventAndKeys) {
    StartWith({{kSection, "StartEventIndex", 2},
               {kSection, "CtrlKeyPressed", 1},
               {kSection, "AltKeyPressed", 1},
               {kSection, "OnlyViews", 0}});
    ASSERT_TRUE(m_page->LoadFromProfile(TRUE, WM_MBUTTONDOWN, OX_KEY_SHIFT, TRUE, kSection));
    EXPECT_EQ(2, m_page->GetStartEventIndex());
    EXPECT_EQ(OX_KEY_CTRL | OX_KEY_SHIFT | OX_KEY_ALT, m_page->GetKeyState())
        << "Shift comes from the argument, the stored values add the others";
    EXPECT_FALSE(m_page->IsOnlyViews());
    // Every window qualifies: the frame takes scrolling for everything inside it.
    EXPECT_TRUE(m_page->GetOrganizer().IsAttached(m_host.Frame()));
    EXPECT_EQ(UINT{WM_RBUTTONDOWN}, m_page->GetOrganizer().GetStartEvent(m_host.Frame()));
    EXPECT_EQ(OX_KEY_CTRL | OX_KEY_SHIFT | OX_KEY_ALT, m_page->GetOrganizer().GetKeyState(m_host.Frame()));

    // A stored index outside the list keeps the argument's event.
    m_page.reset();
    StartWith({{kSection, "StartEventIndex", 9}});
    COXCustomizeIntelliMousePage other;
    // Index 9 is past the last of the nine rows (0 to 8), so the argument WM_LBUTTONDBLCLK stands
    // and gives index 6.
    ASSERT_TRUE(other.LoadFromProfile(TRUE, WM_LBUTTONDBLCLK, 0, FALSE, kSection));
    EXPECT_EQ(6, other.GetStartEventIndex());
}

TEST_F(WheelScrollPageTest, OnlyViewsScrollAViewButNotADialogsListBox) {
    ASSERT_TRUE(m_page->LoadFromProfile(TRUE, WM_MBUTTONDOWN, 0, TRUE, nullptr));
    ASSERT_NE(nullptr, View());
    EXPECT_TRUE(m_page->GetOrganizer().IsAttached(View()));

    // A dialog built in memory holds a list box with a vertical scroll bar, a window that could
    // scroll if it qualified.
    corvale::user::DialogTemplateBuilder builder("List", WS_POPUP | WS_CAPTION, 200, 100);
    builder.Add("ListBox", "", 1001, WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 5, 5, 150, 80);
    CDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(builder.Bytes().data(), m_host.Frame()));
    CListBox listBox;
    // Subclassing gives the list box an object of the class library. Pumping then lets the page's
    // hooks see it before the check.
    listBox.SubclassDlgItem(1001, &dialog);
    corvale::user::PumpPending();
    EXPECT_FALSE(m_page->GetOrganizer().IsAttached(&listBox));
    EXPECT_TRUE(m_page->IsQualifiedWindow(View()->m_hWnd));
    EXPECT_FALSE(m_page->IsQualifiedWindow(listBox.m_hWnd));
    // The list box object lives on the stack, so it lets go of its window before the dialog is
    // destroyed.
    listBox.UnsubclassWindow();
    dialog.DestroyWindow();
}

TEST_F(WheelScrollPageTest, TheDialogOffersTheNineEventsAndOkKeepsTheChoice) {
    ASSERT_TRUE(m_page->LoadFromProfile(TRUE, WM_MBUTTONDOWN, 0, FALSE, kSection));
    Open();
    // Each row has two columns: column 0 holds a description and column 1 the message name. Row 1
    // is selected because the argument was WM_MBUTTONDOWN.
    auto* pCombo = static_cast<COXMultiComboBox*>(m_page->GetDlgItem(IDC_OX_COMBO_START_EVENT));
    ASSERT_EQ(9, pCombo->GetCount());
    CString name;
    pCombo->GetLBText(8, 1, name);
    EXPECT_EQ(CString("WM_RBUTTONDBLCLK"), name);
    pCombo->GetLBText(1, 0, name);
    EXPECT_EQ(CString("Middle button pressed"), name);
    EXPECT_EQ(1, pCombo->GetCurSel());

    pCombo->SetCurSel(3);
    SetCheck(IDC_OX_CHECK_SHIFT, TRUE);
    SetCheck(IDC_OX_CHECK_ONLY_VIEWS, TRUE);
    // OK writes all six values. Row 3 leads to WM_LBUTTONUP on the view, which carries the
    // scrolling now that only views qualify.
    Command(IDOK);
    EXPECT_EQ(3, CustomizeHost::ProfileInt(kSection, "StartEventIndex"));
    EXPECT_EQ(1, CustomizeHost::ProfileInt(kSection, "ShiftKeyPressed"));
    EXPECT_EQ(0, CustomizeHost::ProfileInt(kSection, "CtrlKeyPressed"));
    EXPECT_EQ(0, CustomizeHost::ProfileInt(kSection, "AltKeyPressed"));
    EXPECT_EQ(1, CustomizeHost::ProfileInt(kSection, "OnlyViews"));
    EXPECT_EQ(1, CustomizeHost::ProfileInt(kSection, "SupportIntelliMouse"));
    EXPECT_EQ(UINT{WM_LBUTTONUP}, m_page->GetOrganizer().GetStartEvent(View()));
}

TEST_F(WheelScrollPageTest, UncheckingRemovesScrollingAndCancelBringsTheSavedChoiceBack) {
    StartWith({{kSection, "SupportIntelliMouse", 1}});
    ASSERT_TRUE(m_page->LoadFromProfile(TRUE, WM_MBUTTONDOWN, 0, FALSE, kSection));
    Open();
    ASSERT_TRUE(m_page->GetOrganizer().IsAttached(m_host.Frame()));
    // Apply with the box cleared detaches every window of the thread but writes nothing. Cancel
    // then restores the stored TRUE and attaches the frame again.
    SetCheck(IDC_OX_CHECK_SUPPORT_INTELLIMOUSE, FALSE);
    Command(IDC_OX_BUTTON_APPLY);
    EXPECT_EQ(0u, m_page->GetOrganizer().GetThreadID());
    EXPECT_FALSE(m_page->GetOrganizer().IsAttached(m_host.Frame())) << "Apply removed scrolling from the thread's windows";
    EXPECT_EQ(1, CustomizeHost::ProfileInt(kSection, "SupportIntelliMouse")) << "Apply keeps nothing";

    Command(IDCANCEL);
    EXPECT_TRUE(m_page->IsSupportingIntelliMouse()) << "the stored choice";
    EXPECT_TRUE(m_page->GetOrganizer().IsAttached(m_host.Frame()));
}

}  // namespace
