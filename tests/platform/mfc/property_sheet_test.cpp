// Property sheets of pages from in-memory templates, as Windows runs them: a tab per
// page above the page area; a page is made when first shown; the sheet talks to its
// pages only through WM_NOTIFY. Switching pages sends PSN_KILLACTIVE to the page being
// left (a non-zero answer keeps it), then makes the new page, sends it PSN_SETACTIVE
// and shows it before hiding the old one. OK and Apply leave the current page, then
// send PSN_APPLY to every made page; Cancel asks PSN_QUERYCANCEL, then PSN_RESET.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/message_spy.h"
#include "platform/user/test_answers.h"
#include "tests/platform/mfc/dialog_template_bytes.h"
#include "tests/platform/mfc/modal_owner.h"

namespace {

using corvale::mfc::testing::kFieldClass;
using corvale::mfc::testing::RegisterStandIns;
using corvale::mfc::testing::TemplateBytes;
using corvale::user::ExpectedMessage;
using corvale::user::kSpySent;

// The id of the one edit field in the page template, shared by all three pages and by
// DoDataExchange.
constexpr int kValueId = 1201;

// What every page saw, in order: "one WM_INITDIALOG", "two PSN_SETACTIVE", "one hide"...
std::vector<std::string>& Log() {
    // A single log for all the pages, kept in a function-local static; SetUp and Open clear it.
    static std::vector<std::string> log;
    return log;
}

// Codes this switch does not name are logged as "code N" with their number.
std::string CodeName(UINT code) {
    switch (code) {
    case PSN_SETACTIVE: return "PSN_SETACTIVE";
    case PSN_KILLACTIVE: return "PSN_KILLACTIVE";
    case PSN_APPLY: return "PSN_APPLY";
    case PSN_RESET: return "PSN_RESET";
    case PSN_QUERYCANCEL: return "PSN_QUERYCANCEL";
    case PSN_WIZNEXT: return "PSN_WIZNEXT";
    case PSN_WIZBACK: return "PSN_WIZBACK";
    case PSN_WIZFINISH: return "PSN_WIZFINISH";
    default: return "code " + std::to_string(static_cast<int>(code));
    }
}

// Logs what the page hears and can be told to refuse leaving, applying, cancelling or activation.
// Each refusal makes its handler return FALSE instead of calling the base.
class CLoggedPage : public CPropertyPage {
public:
    explicit CLoggedPage(const char* name) : m_name(name) {}
    int m_value = 1;
    bool m_refuseLeaving = false;
    bool m_refuseApply = false;
    bool m_refuseCancel = false;
    bool m_refuseActivation = false;
    // Validation accepts 1 to 5, so text such as "9" fails when the page is left, and a message
    // box is shown.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kValueId, m_value);
        DDV_MinMaxInt(pDX, m_value, 1, 5);
    }
    // Returning FALSE keeps the page, and the sheet answers TRUE to PSN_KILLACTIVE through
    // DWLP_MSGRESULT.
    BOOL OnKillActive() override { return m_refuseLeaving ? FALSE : CPropertyPage::OnKillActive(); }
    BOOL OnApply() override { return m_refuseApply ? FALSE : CPropertyPage::OnApply(); }
    BOOL OnQueryCancel() override { return m_refuseCancel ? FALSE : CPropertyPage::OnQueryCancel(); }
    // A page that refuses activation is skipped by the wizard.
    BOOL OnSetActive() override { return m_refuseActivation ? FALSE : CPropertyPage::OnSetActive(); }

protected:
    // Entries are logged before the base class handles the message, so each entry comes before
    // anything the base class does in response.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_INITDIALOG)
            Log().push_back(m_name + " WM_INITDIALOG");
        if (message == WM_SHOWWINDOW)
            Log().push_back(m_name + (wParam ? " show" : " hide"));
        if (message == WM_NOTIFY) {
            auto* notify = reinterpret_cast<PSHNOTIFY*>(lParam);
            std::string entry = m_name + " " + CodeName(notify->hdr.code);
            // lParam is logged for these two codes. OK logs PSN_APPLY 1 and Apply logs PSN_APPLY
            // 0; the close box logs PSN_RESET 1 and Cancel or Escape logs PSN_RESET 0.
            if (notify->hdr.code == PSN_APPLY || notify->hdr.code == PSN_RESET)
                entry += notify->lParam ? " 1" : " 0";
            Log().push_back(entry);
        }
        return CPropertyPage::WindowProc(message, wParam, lParam);
    }

private:
    std::string m_name;
};

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandIns();
        corvale::user::ResetAnswers();
        corvale::user::ResetInputState();
        Log().clear();
        // One edit field at (10,10), 40 by 12 units, with a tab stop so it can take the focus.
        m_page.Item(kFieldClass, "", kValueId, WS_TABSTOP | WS_BORDER, 10, 10, 40, 12);
        // All three pages share one template and are added in order, which makes them indexes 0, 1
        // and 2.
        for (CLoggedPage* page : {&m_one, &m_two, &m_three}) {
            page->SetTemplate(m_page.Data());
            m_sheet.AddPage(page);
        }
        // The second tab's text comes from the page's description, the others' from the template.
        m_two.m_psp.dwFlags |= PSP_USETITLE;
        m_two.m_psp.pszTitle = "Second";
    }
    void TearDown() override {
        // Only some tests create a modeless sheet. The pump afterwards clears messages posted
        // during destruction, so they do not reach the next test.
        if (m_sheet.m_hWnd)
            m_sheet.DestroyWindow();
        corvale::user::PumpPending();
        corvale::user::ResetAnswers();
        corvale::user::ResetInputState();
    }
    // The sheet open, with the log of its opening cleared.
    void Open() {
        // A failed Create returns only from Open; the calling test carries on.
        ASSERT_TRUE(m_sheet.Create());
        Log().clear();
    }
    // The application's loop: every message passes the windows' PreTranslateMessage.
    static void PumpAsTheApplication() {
        MSG msg;
        // At most 1000 messages, so a loop that keeps posting cannot hang the test; it stops as
        // soon as the queue is empty.
        for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            // WalkPreTranslateTree gives the sheet Ctrl+Tab, Ctrl+PageDown and Escape before the
            // focused edit field gets them; a message it handles is not dispatched.
            if (CWnd::WalkPreTranslateTree(nullptr, &msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    void ClickTab(int index) {
        CTabCtrl* tabs = m_sheet.GetTabControl();
        CRect item;
        ASSERT_TRUE(tabs->GetItemRect(index, &item));
        // A press and release at the item's centre, in the tab control's client coordinates, as a
        // mouse click would send them.
        tabs->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.CenterPoint().x, item.CenterPoint().y));
        tabs->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(item.CenterPoint().x, item.CenterPoint().y));
    }
    HWND CurrentPage() { return reinterpret_cast<HWND>(m_sheet.SendMessage(PSM_GETCURRENTPAGEHWND)); }
    // Apply is the sheet's own ID_APPLY_NOW button.
    bool ApplyEnabled() { return ::IsWindowEnabled(::GetDlgItem(m_sheet.m_hWnd, ID_APPLY_NOW)) != FALSE; }

    // WS_CHILD | DS_CONTROL lets each page sit inside the sheet as a child.
    TemplateBytes m_page{"Page", 1, WS_CHILD | DS_CONTROL};
    CLoggedPage m_one{"one"};
    CLoggedPage m_two{"two"};
    CLoggedPage m_three{"three"};
    // Declared after the pages, so the sheet is destroyed before them.
    CPropertySheet m_sheet{"Settings"};
};

using Entries = std::vector<std::string>;

TEST_F(PropertySheetTest, OneTabPerPageAboveThePageArea) {
    ASSERT_TRUE(m_sheet.Create());
    CTabCtrl* tabs = m_sheet.GetTabControl();
    ASSERT_NE(tabs, nullptr);
    // The tab control given by PSM_GETTABCONTROL must be the same window that GetTabControl
    // returns.
    EXPECT_EQ(reinterpret_cast<HWND>(m_sheet.SendMessage(PSM_GETTABCONTROL)), tabs->m_hWnd);
    EXPECT_EQ(tabs->GetDlgCtrlID(), AFX_IDC_TAB_CONTROL);
    ASSERT_EQ(tabs->GetItemCount(), 3);
    std::vector<std::string> captions;
    for (int i = 0; i < 3; ++i) {
        char text[64] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof(text);
        ASSERT_TRUE(tabs->GetItem(i, &item));
        captions.push_back(text);
    }
    // Tab two takes its text from pszTitle; the others take the template caption.
    EXPECT_EQ(captions, (Entries{"Page", "Second", "Page"}));
    EXPECT_EQ(tabs->GetCurSel(), 0);

    CRect strip, page, firstTab;
    tabs->GetWindowRect(&strip);
    m_one.GetWindowRect(&page);
    tabs->GetItemRect(0, &firstTab);
    // GetItemRect gives client coordinates, so they are turned into screen coordinates to compare
    // with the page's window rect.
    tabs->ClientToScreen(&firstTab);
    EXPECT_LE(firstTab.bottom, page.top) << "the tabs stand above the page";
    EXPECT_TRUE(strip.PtInRect(page.TopLeft()) && strip.PtInRect(CPoint(page.right - 1, page.bottom - 1)))
        << "the page lies inside the tab strip's frame";
    // 200 dialog units come out as 300 pixels, which is 1.5 pixels per horizontal unit.
    EXPECT_EQ(page.Width(), 300) << "the page keeps its template's size (200 units)";
}

TEST_F(PropertySheetTest, OpeningMakesAndActivatesOnlyTheStartPage) {
    ASSERT_TRUE(m_sheet.Create());
    // Created without Open, so the log still holds the opening; pages two and three hear nothing.
    EXPECT_EQ(Log(), (Entries{"one WM_INITDIALOG", "one PSN_SETACTIVE", "one show"}));
    EXPECT_EQ(m_two.m_hWnd, nullptr) << "a page is made when it is first shown";
    EXPECT_EQ(CurrentPage(), m_one.m_hWnd);
}

TEST_F(PropertySheetTest, ClickingATabLeavesTheOldPageThenMakesActivatesAndShowsTheNew) {
    Open();
    // Page two is not watched because it has no window until the tab is clicked.
    corvale::user::MessageSpy spy;
    spy.Watch(m_sheet.m_hWnd);
    spy.Watch(m_one.m_hWnd);
    ClickTab(1);
    EXPECT_EQ(Log(), (Entries{"one PSN_KILLACTIVE", "two WM_INITDIALOG", "two PSN_SETACTIVE", "two show", "one hide"}));
    EXPECT_EQ(m_sheet.GetTabControl()->GetCurSel(), 1);
    EXPECT_EQ(m_sheet.GetActiveIndex(), 1);
    EXPECT_EQ(CurrentPage(), m_two.m_hWnd);

    // The tab tells the sheet, the sheet tells the page; the old page hides last.
    std::vector<corvale::user::SpyMessage> seen;
    for (const auto& m : spy.Messages())
        if (m.message == WM_NOTIFY || m.message == WM_SHOWWINDOW)
            seen.push_back(m);
    const HWND sheet = m_sheet.m_hWnd;
    const HWND one = m_one.m_hWnd;
    std::vector<ExpectedMessage> expected = {
        {WM_NOTIFY, kSpySent, std::nullopt, std::nullopt, sheet},  // TCN_SELCHANGING
        {WM_NOTIFY, kSpySent, 0, std::nullopt, one},               // PSN_KILLACTIVE
        {WM_NOTIFY, kSpySent, std::nullopt, std::nullopt, sheet},  // TCN_SELCHANGE
        {WM_SHOWWINDOW, kSpySent, FALSE, std::nullopt, one},
    };
    // NM_CLICK from the button's release follows; only the change itself is stated.
    seen.resize(std::min(seen.size(), expected.size()));
    // CompareMessages returns an empty string when the messages match.
    EXPECT_EQ(corvale::user::CompareMessages(seen, expected), "");
}

TEST_F(PropertySheetTest, APageThatRefusesToBeLeftKeepsItsTab) {
    Open();
    m_one.m_refuseLeaving = true;
    ClickTab(1);
    EXPECT_EQ(Log(), (Entries{"one PSN_KILLACTIVE"}));
    EXPECT_EQ(::GetWindowLongPtr(m_one.m_hWnd, DWLP_MSGRESULT), TRUE) << "the answer goes through DWLP_MSGRESULT";
    EXPECT_EQ(m_sheet.GetTabControl()->GetCurSel(), 0);
    EXPECT_EQ(CurrentPage(), m_one.m_hWnd);
    // The refused switch never got as far as making page two.
    EXPECT_EQ(m_two.m_hWnd, nullptr);
}

TEST_F(PropertySheetTest, LeavingAPageWithABadValueKeepsItActive) {
    ASSERT_TRUE(m_sheet.Create());
    // "9" fails the 1 to 5 check, the queued IDOK dismisses the message box, and SetActivePage
    // returns FALSE.
    m_one.SetDlgItemText(kValueId, "9");
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    EXPECT_FALSE(m_sheet.SetActivePage(1));
    EXPECT_EQ(m_sheet.GetActiveIndex(), 0);
    m_one.SetDlgItemText(kValueId, "4");
    EXPECT_TRUE(m_sheet.SetActivePage(1));
    // The value is exchanged into m_value only when leaving succeeds.
    EXPECT_EQ(m_one.m_value, 4);
    EXPECT_TRUE(m_two.IsWindowVisible());
    EXPECT_FALSE(m_one.IsWindowVisible());
}

TEST_F(PropertySheetTest, SetCurSelMovesTheTabToo) {
    Open();
    // PSM_SETCURSEL takes the page index in wParam; the tab strip follows as well as the page.
    EXPECT_EQ(m_sheet.SendMessage(PSM_SETCURSEL, 2), TRUE);
    EXPECT_EQ(Log(), (Entries{"one PSN_KILLACTIVE", "three WM_INITDIALOG", "three PSN_SETACTIVE", "three show",
                              "one hide"}));
    EXPECT_EQ(m_sheet.GetTabControl()->GetCurSel(), 2);
    // There is no page 7 among three pages, so the call fails and page 2 stays active.
    EXPECT_EQ(m_sheet.SendMessage(PSM_SETCURSEL, 7), FALSE);
    EXPECT_EQ(m_sheet.GetActiveIndex(), 2);
}

struct KeyCase {
    const char* name;
    BYTE key;
    unsigned modifiers;
    int expectedPage;
};

class PropertySheetKeyTest : public PropertySheetTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PropertySheetKeyTest, ControlKeysMoveBetweenTabsAndWrap) {
    const KeyCase& c = GetParam();
    ASSERT_TRUE(m_sheet.Create());
    // The sheet is made active and the page's field is focused, then the pump settles the
    // activation so that only the key press is left to route.
    m_sheet.SetForegroundWindow();
    ::SetFocus(m_one.GetDlgItem(kValueId)->m_hWnd);
    PumpAsTheApplication();
    corvale::user::PressKey(c.key, c.modifiers);
    PumpAsTheApplication();
    EXPECT_EQ(m_sheet.GetActiveIndex(), c.expectedPage);
    EXPECT_EQ(m_sheet.GetTabControl()->GetCurSel(), c.expectedPage);
}

// From page 0: Ctrl+Tab and Ctrl+PageDown move to 1, the Shift and PageUp forms wrap back to the
// last page (2), and a plain Tab moves the focus within the page, not to another page.
INSTANTIATE_TEST_SUITE_P(
    Keys, PropertySheetKeyTest,
    ::testing::Values(KeyCase{"CtrlTab", VK_TAB, corvale::user::kCtrl, 1},
                      KeyCase{"CtrlShiftTabWraps", VK_TAB, corvale::user::kCtrl | corvale::user::kShift, 2},
                      KeyCase{"CtrlPageDown", VK_NEXT, corvale::user::kCtrl, 1},
                      KeyCase{"CtrlPageUpWraps", VK_PRIOR, corvale::user::kCtrl, 2},
                      KeyCase{"PlainTabStaysOnThePage", VK_TAB, corvale::user::kNoModifier, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PropertySheetTest, OkLeavesTheCurrentPageThenAppliesEveryMadePage) {
    // The queued Dialog answer ends DoModal's loop as if OK had been pressed.
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, {IDOK, ""});
    // Before Create this only picks the start page, so page one is never made and hears nothing.
    m_sheet.SetActivePage(1);  // before the sheet is made: the start page
    EXPECT_EQ(m_sheet.DoModal(), IDOK);
    // The shown page is destroyed visible in the hidden sheet: it hears that it is hidden.
    EXPECT_EQ(Log(), (Entries{"two WM_INITDIALOG", "two PSN_SETACTIVE", "two show", "two PSN_KILLACTIVE",
                              "two PSN_APPLY 1", "two hide"}))
        << "pages never shown hear nothing";
}

TEST_F(PropertySheetTest, ARefusedApplyKeepsTheSheetOpen) {
    Open();
    m_sheet.SetActivePage(1);
    m_two.m_refuseApply = true;
    Log().clear();
    // PressButton reports FALSE when a page refuses. Every made page still hears PSN_APPLY, page
    // one included, and then the page that was left is activated again.
    EXPECT_FALSE(m_sheet.PressButton(PSBTN_OK));
    EXPECT_TRUE(::IsWindow(m_sheet.m_hWnd));
    EXPECT_EQ(Log(), (Entries{"two PSN_KILLACTIVE", "one PSN_APPLY 1", "two PSN_APPLY 1", "two PSN_SETACTIVE"}))
        << "the page that was left is the current page again";
    // The value stored there is 0, from the last notification, not the refused apply.
    EXPECT_EQ(::GetWindowLongPtr(m_two.m_hWnd, DWLP_MSGRESULT), 0) << "the last answer, to PSN_SETACTIVE";
}

// Apply stays enabled while any page is marked modified; clearing one page's mark is not enough.
TEST_F(PropertySheetTest, ChangedPagesEnableApplyUntilApplied) {
    Open();
    EXPECT_FALSE(ApplyEnabled());
    m_one.SetModified(TRUE);
    EXPECT_TRUE(ApplyEnabled());
    m_sheet.SetActivePage(1);
    m_two.SetModified(TRUE);
    m_one.SetModified(FALSE);
    EXPECT_TRUE(ApplyEnabled()) << "the second page still has changes";
    m_two.SetModified(FALSE);
    EXPECT_FALSE(ApplyEnabled());

    m_two.SetModified(TRUE);
    Log().clear();
    ::SendMessage(m_sheet.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_APPLY_NOW, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(m_sheet.m_hWnd, ID_APPLY_NOW)));
    // From Apply, PSN_APPLY carries 0 because the sheet is not closing.
    EXPECT_EQ(Log(), (Entries{"two PSN_KILLACTIVE", "one PSN_APPLY 0", "two PSN_APPLY 0", "two PSN_SETACTIVE"}));
    EXPECT_FALSE(ApplyEnabled());
    EXPECT_TRUE(::IsWindow(m_sheet.m_hWnd)) << "Apply keeps the sheet open";
}

TEST_F(PropertySheetTest, CancelAsksTheCurrentPageThenResetsEveryMadePage) {
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, {IDCANCEL, ""});
    // The queued IDCANCEL cancels the modal sheet; the page is asked before it is reset.
    EXPECT_EQ(m_sheet.DoModal(), IDCANCEL);
    // The shown page is destroyed visible in the hidden sheet: it hears that it is hidden.
    EXPECT_EQ(Log(), (Entries{"one WM_INITDIALOG", "one PSN_SETACTIVE", "one show", "one PSN_QUERYCANCEL",
                              "one PSN_RESET 0", "one hide"}));

    Log().clear();
    m_one.m_refuseCancel = true;
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, {IDCANCEL, ""});
    // After the page refuses, DoModal returns -1 and PSN_RESET is never sent.
    EXPECT_EQ(m_sheet.DoModal(), -1) << "the page kept the sheet open";
    EXPECT_EQ(Log(), (Entries{"one WM_INITDIALOG", "one PSN_SETACTIVE", "one show", "one PSN_QUERYCANCEL",
                              "one hide"}));
}

TEST_F(PropertySheetTest, TheCloseBoxCancelsAndSaysSo) {
    Open();
    // The close box cancels like the Cancel button, but PSN_RESET carries 1, and the sheet is
    // destroyed.
    m_sheet.SendMessage(WM_CLOSE);
    EXPECT_EQ(Log(), (Entries{"one PSN_QUERYCANCEL", "one PSN_RESET 1"}));
    EXPECT_FALSE(::IsWindow(m_sheet.m_hWnd));
}

TEST_F(PropertySheetTest, CancelToCloseTurnsOkIntoCloseAndDisablesCancel) {
    Open();
    m_one.CancelToClose();
    char text[32] = {};
    ::GetDlgItemText(m_sheet.m_hWnd, IDOK, text, sizeof(text));
    EXPECT_STREQ(text, "Close");
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(m_sheet.m_hWnd, IDCANCEL)));
}

TEST_F(PropertySheetTest, EscapeOnAPagePressesTheSheetsCancel) {
    ASSERT_TRUE(m_sheet.Create());
    m_sheet.SetForegroundWindow();
    ::SetFocus(m_one.GetDlgItem(kValueId)->m_hWnd);
    PumpAsTheApplication();
    Log().clear();
    // Escape reaches the sheet through PreTranslateMessage and presses its Cancel, so PSN_RESET
    // carries 0.
    corvale::user::PressKey(VK_ESCAPE);
    PumpAsTheApplication();
    EXPECT_EQ(Log(), (Entries{"one PSN_QUERYCANCEL", "one PSN_RESET 0"}));
    EXPECT_FALSE(::IsWindow(m_sheet.m_hWnd));
}

// Run modally over an owner: Escape on a page cancels, and the owner, enabled again, is
// the active window once the sheet is gone.
// Activated, the sheet hands the keyboard to its page's first tab stop, as a dialog
// does; left and activated again, to the control that had it.
TEST_F(PropertySheetTest, TheKeyboardGoesToThePageAndBackToWhereItWas) {
    Open();
    m_sheet.SetForegroundWindow();
    const HWND field = m_one.GetDlgItem(kValueId)->m_hWnd;
    // Activation hands the focus to the page's first tab stop, the edit field.
    EXPECT_EQ(::GetFocus(), field);

    const HWND tabs = m_sheet.GetTabControl()->m_hWnd;
    ::SetFocus(tabs);
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "Other", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50),
                               nullptr, 0));
    other.SetForegroundWindow();
    // Confirms the sheet really lost activation before it is activated again.
    ASSERT_EQ(::GetActiveWindow(), other.m_hWnd);
    m_sheet.SetForegroundWindow();
    EXPECT_EQ(::GetFocus(), tabs);
    other.DestroyWindow();
}

TEST_F(PropertySheetTest, AModalSheetCancelledByEscapeGivesActivationBackToItsOwner) {
    corvale::mfc::testing::ModalOwner owner("Sheets");
    ASSERT_EQ(::GetActiveWindow(), owner.Window().m_hWnd);
    CPropertySheet sheet("Modal", &owner.Window());
    CLoggedPage page("modal");
    page.SetTemplate(m_page.Data());
    sheet.AddPage(&page);
    // Arranged before DoModal, because DoModal does not return until the sheet closes.
    ASSERT_TRUE(owner.PressEscapeInTheNextLoop());
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // The owner is disabled while the sheet runs and must be enabled again afterwards.
    EXPECT_TRUE(owner.Window().IsWindowEnabled());
    EXPECT_EQ(::GetActiveWindow(), owner.Window().m_hWnd);
}

TEST_F(PropertySheetTest, AWizardGoesOnPastAPageThatRefusesAndFinishesWithoutApplying) {
    // Wizard mode is set before Create, which hides the tabs.
    m_sheet.SetWizardMode();
    ASSERT_TRUE(m_sheet.Create());
    EXPECT_FALSE(m_sheet.GetTabControl()->IsWindowVisible()) << "a wizard shows no tabs";
    // Page two is made and asked to activate but refuses, so Next goes on to page three, and page
    // two is never shown.
    m_two.m_refuseActivation = true;
    Log().clear();
    EXPECT_TRUE(m_sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(Log(), (Entries{"one PSN_WIZNEXT", "one PSN_KILLACTIVE", "two WM_INITDIALOG", "two PSN_SETACTIVE",
                              "three WM_INITDIALOG", "three PSN_SETACTIVE", "three show", "one hide"}));
    EXPECT_EQ(m_sheet.GetActiveIndex(), 2);

    Log().clear();
    // Finish sends only PSN_WIZFINISH, with no PSN_APPLY to any page, and destroys the sheet.
    EXPECT_TRUE(m_sheet.PressButton(PSBTN_FINISH));
    EXPECT_EQ(Log(), (Entries{"three PSN_WIZFINISH"}));
    EXPECT_FALSE(::IsWindow(m_sheet.m_hWnd));
}

}  // namespace
