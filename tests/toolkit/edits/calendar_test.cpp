/*
 * Tests a date entry control that pairs an edit field (m_edit) with a drop-down popup (m_popup).
 * The popup shows a six-week grid of 42 day cells, a title button, and today and none buttons with
 * ids 100 to 102. Each calendar is created as child 9 of a Probe window, which records the
 * notification codes that child 9 sends. A press on the calendar opens the popup inside
 * WM_LBUTTONDOWN, and SendMessage does not return until the popup ends. So each test queues its
 * popup action with m_probe.Post before the SendMessage, and reads what that action captured only
 * after the SendMessage returns.
 */
#include "toolkit/edits/calendar.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "tests/toolkit/edits/entry_test_support.h"
#include "tests/toolkit/edits/popup_probe.h"

namespace {

using namespace entry_testing;

// The picker tests' probe, also noting the commands the calendar (id 9) sends.
class Probe : public popup_testing::PopupProbe {
public:
    // Notification codes in the order they arrive, duplicates kept. Tests clear it right before
    // the step they watch.
    std::vector<UINT> m_commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // LOWORD of wParam is the sender's control id and HIWORD is its notification code, so only
        // the calendar's notifications are noted.
        if (message == WM_COMMAND && LOWORD(wParam) == 9)
            m_commands.push_back(HIWORD(wParam));
        // Every message still reaches the base probe, so Post and the rest of its behaviour keep
        // working.
        return PopupProbe::WindowProc(message, wParam, lParam);
    }
};

class CalendarTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        // The probe is a visible top-level popup at (100, 300), 300 by 120. It parents every
        // calendar made by Make, so it must exist before any test body runs.
        ASSERT_TRUE(m_probe.CreateEx(0, AfxRegisterWndClass(0), "Form", WS_POPUP | WS_VISIBLE, 100, 300, 300, 120,
                                     nullptr, nullptr));
    }
    void TearDown() override {
        // A test may already have destroyed these windows, and m_other is created by one test
        // only, so each is destroyed only if it still exists.
        if (::IsWindow(m_probe.m_hWnd))
            m_probe.DestroyWindow();
        if (::IsWindow(m_other.m_hWnd))
            m_other.DestroyWindow();
        EntryTest::TearDown();
    }
    // An ASSERT here returns from Make, not from the test. The id 9 matches the filter in
    // Probe::WindowProc, so the calendar's notifications are recorded.
    void Make(COXCalendar& calendar, CRect rect = CRect(10, 10, 200, 34)) {
        ASSERT_TRUE(calendar.Create(WS_CHILD | WS_VISIBLE, rect, &m_probe, 9));
    }
    static CString EditText(COXCalendar& calendar) { return TextOf(calendar.m_edit); }

    Probe m_probe;
    CWnd m_other;
};

TEST_F(CalendarTest, GridShowsSixWeeksFromTheFirstDayOfTheWeek) {
    COXCalendar calendar;
    Make(calendar);
    ASSERT_TRUE(calendar.SetFirstDayOfWeek(1));  // Monday
    EXPECT_EQ(1, calendar.GetFirstDayOfWeek());
    // June 2026 begins on a Monday: its first row is May's last seven days.
    EXPECT_EQ(COleDateTime(2026, 5, 25, 0, 0, 0), calendar.m_popup.FirstShownDay(COleDateTime(2026, 6, 14, 0, 0, 0)));
    // 1 December 2026 is a Tuesday, so with Monday first the row starts on 30 November, one day
    // back.
    EXPECT_EQ(COleDateTime(2026, 11, 30, 0, 0, 0), calendar.m_popup.FirstShownDay(COleDateTime(2026, 12, 7, 0, 0, 0)));
    // The initials follow the grid's column order, starting from the first day of the week.
    EXPECT_EQ(CString("MTWTFSS"), calendar.m_popup.WeekdayInitials());
    ASSERT_TRUE(calendar.SetFirstDayOfWeek(0));  // Sunday
    EXPECT_EQ(0, calendar.GetFirstDayOfWeek());
    EXPECT_EQ(CString("SMTWTFS"), calendar.m_popup.WeekdayInitials());
    // Days run from 0 to 6, so 7 is refused and the earlier Sunday setting stays.
    EXPECT_FALSE(calendar.SetFirstDayOfWeek(7));
    EXPECT_EQ(0, calendar.GetFirstDayOfWeek());
}

// A parent with the font a dialog gives its controls.
class FontParent : public CWnd {
public:
    CFont m_font;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_GETFONT)
            return reinterpret_cast<LRESULT>(m_font.GetSafeHandle());
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(CalendarTest, TheMonthGridTakesTheFontTheCalendarTookFromItsParent) {
    FontParent parent;
    // CreatePointFont takes tenths of a point, so 80 is an 8-point font.
    ASSERT_TRUE(parent.m_font.CreatePointFont(80, "MS Sans Serif"));
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Form", WS_POPUP | WS_VISIBLE, 100, 300, 300, 120, nullptr,
                                nullptr));
    {
        COXCalendar calendar;
        // The calendar lives in the inner block, so it is destroyed before its parent window.
        ASSERT_TRUE(calendar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &parent, 9));
        LOGFONT lfParent{}, lfGrid{};
        parent.m_font.GetLogFont(&lfParent);
        // The popup's buttons carry the popup's font, as its grid does.
        CWnd* pToday = calendar.m_popup.GetDlgItem(100);
        ASSERT_NE(nullptr, pToday);
        CFont* pGridFont = pToday->GetFont();
        // GetFont is null when the window was never given a font, and it then draws in the system
        // font.
        ASSERT_NE(nullptr, pGridFont) << "the popup has no font of its own: the grid would be in the system font";
        pGridFont->GetLogFont(&lfGrid);
        EXPECT_STREQ(lfParent.lfFaceName, lfGrid.lfFaceName);
        EXPECT_EQ(lfParent.lfHeight, lfGrid.lfHeight);
        EXPECT_EQ(lfParent.lfWeight, lfGrid.lfWeight);
    }
    parent.DestroyWindow();
}

// The dropped popup holds all it draws in the font it draws with: the title button, the
// grid and the today and none buttons lie inside its client area, each button tall enough
// for its caption inside its edges and margin, small font or large.
TEST_F(CalendarTest, TheDroppedPopupHoldsItsTitleGridAndButtonsInItsFont) {
    // A small and a large font, so the layout must scale with the font instead of fitting one
    // size.
    for (int points : {80, 140}) {
        FontParent parent;
        ASSERT_TRUE(parent.m_font.CreatePointFont(points, "MS Sans Serif"));
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Form", WS_POPUP | WS_VISIBLE, 100, 300, 300, 120,
                                    nullptr, nullptr));
        {
            COXCalendar calendar;
            ASSERT_TRUE(calendar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &parent, 9));
            // A fixed month keeps the grid's layout the same on every run.
            ASSERT_TRUE(calendar.SetDate(COleDateTime(2026, 12, 7, 0, 0, 0)));
            COXCalendarPopup& popup = calendar.m_popup;
            CRect client, window;
            std::vector<std::pair<CRect, int>> buttons;  // where each is, and its caption's height
            m_probe.Post([&] {
                popup.GetClientRect(&client);
                popup.GetWindowRect(&window);
                for (int id : {100, 101, 102}) {
                    CWnd* button = popup.GetDlgItem(id);
                    CRect r;
                    // The window rectangle is converted into popup client coordinates so it can be
                    // compared with the client rectangle.
                    button->GetWindowRect(&r);
                    popup.ScreenToClient(&r);
                    CClientDC dc(button);
                    // The caption is measured in the button's own font, the one it draws with.
                    CFont* old = dc.SelectObject(button->GetFont());
                    buttons.emplace_back(r, dc.GetTextExtent(_T("Today")).cy);
                    dc.SelectObject(old);
                }
                // Posting this ends the popup, which lets the SendMessage below return with the
                // measurements taken.
                popup.PostMessage(WM_OX_CALENDAR_END, 0);
            });
            // Client point (5, 5) lies inside the calendar's 190 by 24 rectangle.
            calendar.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
            // If the posted action never ran while the popup was up, the vector is empty and the
            // checks below are skipped.
            ASSERT_EQ(3u, buttons.size()) << points;
            // The names follow the ids measured above: 100 is today, 101 is none and 102 is the
            // title.
            const char* names[] = {"today", "none", "title"};
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                const CRect& r = buttons[i].first;
                EXPECT_TRUE(r.left >= client.left && r.top >= client.top && r.right <= client.right &&
                            r.bottom <= client.bottom)
                    << points << " points: the " << names[i] << " button " << r.bottom << " below a client area of "
                    << client.Height();
                // The button needs two edges above and two below. For example, a 13-pixel caption
                // with 2-pixel edges needs at least 21 pixels.
                EXPECT_GE(r.Height(), buttons[i].second + 4 * ::GetSystemMetrics(SM_CYEDGE))
                    << points << " points: the " << names[i] << " button cuts its caption";
            }
            // Cell 41 is the last of the 6 by 7 cells, so the grid's bottom row must end above the
            // today button.
            EXPECT_LE(popup.CellRect(41).bottom, buttons[0].first.top) << points << ": the grid above the buttons";
            EXPECT_GT(popup.CellRect(0).top, buttons[2].first.bottom) << points << ": the grid below the title";
        }
        parent.DestroyWindow();
    }
}

TEST_F(CalendarTest, DatesParseAfterADayNameAndStayInRange) {
    COXCalendar calendar;
    Make(calendar);
    // The day name before the date is skipped when parsing, and the zero-padded "07" parses too.
    calendar.m_edit.SetWindowText(_T("Mon 12/07/2026"));
    EXPECT_EQ(COleDateTime(2026, 12, 7, 0, 0, 0), calendar.GetDate());
    ASSERT_TRUE(calendar.SetDate(COleDateTime(2027, 3, 1, 0, 0, 0)));
    // The shown text has no leading zeros but still parses back to the same date.
    EXPECT_EQ(CString("Mon 3/1/2027"), EditText(calendar));
    EXPECT_EQ(COleDateTime(2027, 3, 1, 0, 0, 0), calendar.GetDate()) << "the shown text reads back";

    // A COleDateTime built from 30 February has an invalid status, so SetDate and SetRange can
    // both reject it.
    COleDateTime bad(2026, 2, 30, 0, 0, 0);
    EXPECT_FALSE(calendar.SetRange(bad, COleDateTime(2027, 1, 1, 0, 0, 0)));
    // A minimum later than the maximum is refused.
    EXPECT_FALSE(calendar.SetRange(COleDateTime(2027, 1, 1, 0, 0, 0), COleDateTime(2026, 1, 1, 0, 0, 0)));
    ASSERT_TRUE(calendar.SetRange(COleDateTime(2026, 1, 1, 0, 0, 0), COleDateTime(2026, 12, 31, 0, 0, 0)));
    EXPECT_FALSE(calendar.SetDate(COleDateTime(2027, 3, 2, 0, 0, 0))) << "after the maximum";
    EXPECT_FALSE(calendar.SetDate(bad));
}

TEST_F(CalendarTest, UnparseableTextBecomesNoDateWhenTheFocusLeaves) {
    COXCalendar calendar;
    Make(calendar);
    CEdit other;
    // A second child, id 10, gives the focus somewhere to go.
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 100, 70), &m_probe, 10));
    ASSERT_TRUE(calendar.SetDate(COleDateTime(2026, 12, 7, 0, 0, 0)));
    calendar.SetFocus();
    calendar.m_edit.SetWindowText(_T("soon"));
    // Only the notifications caused by the focus leaving are checked.
    m_probe.m_commands.clear();
    other.SetFocus();
    // The focus change and the calendar's reaction to it arrive as messages, so the queue is run
    // before checking.
    Pump();
    EXPECT_EQ(CString("None"), EditText(calendar));
    EXPECT_EQ(COleDateTime::null, calendar.GetDate().GetStatus());
    // Replacing the text with "None" is reported as a change under the calendar's own id 9.
    EXPECT_NE(m_probe.m_commands.end(),
              std::find(m_probe.m_commands.begin(), m_probe.m_commands.end(), static_cast<UINT>(EN_CHANGE)));
    EXPECT_NE(m_probe.m_commands.end(),
              std::find(m_probe.m_commands.begin(), m_probe.m_commands.end(), static_cast<UINT>(EN_KILLFOCUS)));
}

TEST_F(CalendarTest, APopupThatWouldPassTheScreenBottomOpensAbove) {
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // The probe's bottom edge now sits at the screen's bottom. The calendar at client y 10 to 34
    // leaves only 26 pixels below it for the popup.
    m_probe.MoveWindow(100, screenHeight - 60, 300, 60);
    COXCalendar calendar;
    Make(calendar);
    CRect popup, owner;
    calendar.GetWindowRect(&owner);
    m_probe.Post([&] {
        calendar.m_popup.GetWindowRect(&popup);
        calendar.m_popup.PostMessage(WM_OX_CALENDAR_END, 0);
    });
    calendar.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    // Opening upward puts the popup's bottom edge on the calendar's top edge.
    EXPECT_EQ(owner.top, popup.bottom);
    EXPECT_EQ(owner.right, popup.right) << "right-aligned with the calendar";
    // Once it has ended, the popup is hidden and not destroyed, so m_popup can still be queried.
    EXPECT_FALSE(calendar.m_popup.IsWindowVisible());
}

TEST_F(CalendarTest, TheNoneButtonNullsTheDate) {
    COXCalendar calendar;
    Make(calendar);
    ASSERT_TRUE(calendar.SetDate(COleDateTime(2026, 12, 7, 0, 0, 0)));
    m_probe.Post([&] { corvale::user::ClickWindow(calendar.m_popup.m_btnNone.m_hWnd); });
    calendar.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(CString("None"), EditText(calendar));
    EXPECT_EQ(COleDateTime::null, calendar.GetDate().GetStatus());
}

TEST_F(CalendarTest, AClickOnADayPicksIt) {
    COXCalendar calendar;
    Make(calendar);
    // The cell index depends on the first day of the week. With Sunday first, cell 0 would be 29
    // November and cell 10 would be 9 December.
    ASSERT_TRUE(calendar.SetFirstDayOfWeek(1));
    ASSERT_TRUE(calendar.SetDate(COleDateTime(2026, 12, 7, 0, 0, 0)));
    // Cell 10: the first cell is 30 November, so the eleventh is 10 December.
    m_probe.Post([&] { corvale::user::ClickAt(calendar.m_popup.m_hWnd, calendar.m_popup.CellRect(10).CenterPoint()); });
    calendar.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(COleDateTime(2026, 12, 10, 0, 0, 0), calendar.GetDate());
}

TEST_F(CalendarTest, EveryWayOutOfThePopupButAPickLeavesTheDate) {
    // act runs while the popup is up. quit says whether a WM_QUIT must be left in the queue
    // afterwards.
    struct Case {
        const char* name;
        std::function<void(COXCalendarPopup&)> act;
        bool quit;
    } cases[] = {
        {"escape", [](COXCalendarPopup&) { corvale::user::InjectKey(VK_ESCAPE, true); }, false},
        {"click outside", [](COXCalendarPopup&) { corvale::user::InjectMouseButton(WM_LBUTTONDOWN, POINT{5, 5}); },
         false},
        {"cancel mode", [](COXCalendarPopup& popup) { popup.PostMessage(WM_CANCELMODE); }, false},
        {"capture lost", [](COXCalendarPopup&) { ::ReleaseCapture(); }, false},
        {"activation lost", [this](COXCalendarPopup&) { m_other.SetActiveWindow(); }, false},
        {"quit", [](COXCalendarPopup&) { ::PostQuitMessage(3); }, true},
    };
    // A second top-level window gives the "activation lost" case somewhere to move activation.
    ASSERT_TRUE(m_other.CreateEx(0, AfxRegisterWndClass(0), "Other", WS_POPUP | WS_VISIBLE, 500, 300, 100, 100,
                                 nullptr, nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Injected keys and buttons from an earlier case must not carry into the next one.
        corvale::user::ResetInputState();
        // The probe must be active so that activating m_other really takes activation away.
        m_probe.SetActiveWindow();
        COXCalendar calendar;
        Make(calendar);
        ASSERT_TRUE(calendar.SetDate(COleDateTime(2026, 12, 7, 0, 0, 0)));
        const CString before = EditText(calendar);
        m_probe.Post([&] { c.act(calendar.m_popup); });
        COleDateTime date(2026, 12, 7, 0, 0, 0);
        CRect owner;
        calendar.GetWindowRect(&owner);
        // Pick is called directly with the date passed in. FALSE means no day was picked.
        EXPECT_FALSE(calendar.m_popup.Pick(&date, nullptr, nullptr, owner));
        EXPECT_EQ(COleDateTime(2026, 12, 7, 0, 0, 0), date);
        EXPECT_EQ(before, EditText(calendar));
        // However the popup ends, it must not keep the mouse capture.
        EXPECT_NE(calendar.m_popup.m_hWnd, ::GetCapture());
        MSG msg{};
        // PM_REMOVE takes the WM_QUIT out, so it cannot stop a later Pump. Finding it shows that
        // Pick posted the quit again instead of swallowing it.
        const bool quitQueued = ::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
        EXPECT_EQ(c.quit, quitQueued) << "a quit request is passed on";
        if (quitQueued) {
            // The exit code given to PostQuitMessage survives the repost.
            EXPECT_EQ(3u, msg.wParam);
        }
        calendar.DestroyWindow();
        // The destroy messages are handled before the next case builds a new calendar.
        Pump();
    }
}

}  // namespace
