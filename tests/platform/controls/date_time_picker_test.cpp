/*
 * Tests the date-time picker: FormatDateTime's field codes, setting and reading a time with
 * validation, editing fields by arrow keys, and the drop-down calendar. The drop-down fixture
 * creates a picker set to 12 December 2026, 09:30, then pumps and clears the notices, so each test
 * starts with the picker closed and an empty record. Tests drive the picker with injected clicks
 * and keys followed by Pump. They then compare PickerCodes (the picker's notices without focus
 * ones) and read back the date and the calendar through MonthCal, which is null while the picker
 * is closed.
 */
#include "platform/controls/date_time_picker.h"

#include "platform/controls/month_calendar.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class DateTimePickerTest : public ControlTest {
protected:
    // Date leaves wDayOfWeek and wMilliseconds at zero; a test that needs a weekday sets it or
    // reads the one the picker works out.
    static SYSTEMTIME Date(WORD y, WORD m, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0) {
        SYSTEMTIME t{};
        t.wYear = y;
        t.wMonth = m;
        t.wDay = d;
        t.wHour = h;
        t.wMinute = mi;
        t.wSecond = s;
        return t;
    }
};

TEST_F(DateTimePickerTest, FormatsTheFieldsOfTheProgramsFormat) {
    SYSTEMTIME t = Date(2026, 12, 12, 9, 5, 7);
    // 12 December 2026 is a Saturday, which dddd has to print.
    t.wDayOfWeek = 6;
    EXPECT_EQ(FormatDateTime("dddd : dd - MMMM - yyyy  ---  (HH : mm : ss)", t),
              "Saturday : 12 - December - 2026  ---  (09 : 05 : 07)");
    // h drops the leading zero of 9, tt gives AM for an hour below 12, and yy keeps the last two
    // digits.
    EXPECT_EQ(FormatDateTime("M/d/yy h:mm tt", t), "12/12/26 9:05 AM");
    EXPECT_EQ(FormatDateTime("'Day' d", t), "Day 12");
}

TEST_F(DateTimePickerTest, SetAndGetTimeAndRefuseNonsense) {
    HWND picker = Create(DATETIMEPICK_CLASS, "", 0, RECT{10, 10, 310, 34}, 1300);
    // 2024 is a leap year, so 29 February is accepted, and that day is a Thursday (wDayOfWeek 4).
    SYSTEMTIME t = Date(2024, 2, 29, 23, 59, 0);
    EXPECT_TRUE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t)));
    SYSTEMTIME got{};
    EXPECT_EQ(SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)), GDT_VALID);
    EXPECT_EQ(got.wDay, 29);
    EXPECT_EQ(got.wDayOfWeek, 4) << "the day of the week is worked out";
    // 2023 is not a leap year, so the set must fail.
    SYSTEMTIME bad = Date(2023, 2, 29);
    EXPECT_FALSE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_FALSE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0)) << "only with DTS_SHOWNONE";
}

TEST_F(DateTimePickerTest, ArrowKeysChangeTheFocusedField) {
    HWND picker = Create(DATETIMEPICK_CLASS, "", 0, RECT{10, 10, 310, 34}, 1300);
    // Trace: focus starts on the day, 31. Up wraps it to 1 within January, Right moves to the
    // month, and Up turns January into February, giving "01 February 2026".
    SendMessageA(picker, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("dd MMMM yyyy"));
    SYSTEMTIME t = Date(2026, 1, 31);
    SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
    SetFocus(picker);
    user::PressKey(VK_UP);
    user::PressKey(VK_RIGHT);
    user::PressKey(VK_UP);
    Pump();
    SYSTEMTIME got{};
    SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.wDay, 1) << "the day wraps within its month";
    EXPECT_EQ(got.wMonth, 2);
    // back() looks only at the last notice, which must be the change.
    EXPECT_EQ(CodesFrom(1300).back(), static_cast<UINT>(DTN_DATETIMECHANGE));
    EXPECT_EQ(Text(picker), "01 February 2026");
}

class DateTimePickerDropDownTest : public DateTimePickerTest {
protected:
    static constexpr int kPickerId = 1310;
    // A point near the right end of the 300-by-24 picker, where the drop button is clicked.
    static constexpr POINT kDropButton{290, 12};

    void SetUp() override {
        DateTimePickerTest::SetUp();
        m_picker = Create(DATETIMEPICK_CLASS, "", 0, RECT{10, 10, 310, 34}, kPickerId);
        SYSTEMTIME t = Date(2026, 12, 12, 9, 30, 0);
        SendMessageA(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
        Pump();
        // The notices from creating and setting the picker are dropped, so tests see only their
        // own.
        s_notices.clear();
    }

    // The picker's own notifications, without the focus ones.
    std::vector<UINT> PickerCodes() const {
        std::vector<UINT> codes;
        for (UINT code : CodesFrom(kPickerId))
            if (code != NM_SETFOCUS && code != NM_KILLFOCUS)
                codes.push_back(code);
        return codes;
    }

    HWND MonthCal() const { return reinterpret_cast<HWND>(SendMessageA(m_picker, DTM_GETMONTHCAL, 0, 0)); }

    SYSTEMTIME PickerTime() const {
        SYSTEMTIME got{};
        SendMessageA(m_picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got));
        return got;
    }

    // Where the calendar shows a part or a date, found as a person looks for it.
    static POINT FindInCalendar(HWND cal, UINT part, WORD day = 0) {
        RECT client{};
        GetClientRect(cal, &client);
        for (int y = 0; y < client.bottom; y += 2)
            for (int x = 0; x < client.right; x += 2) {
                MCHITTESTINFO info{};
                info.cbSize = kMcHitTestInfoSize;
                info.pt = POINT{x, y};
                SendMessageA(cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
                if (info.uHit == part && (day == 0 || info.st.wDay == day))
                    return POINT{x + 1, y + 1};
            }
        ADD_FAILURE() << "the calendar shows no part 0x" << std::hex << part;
        return POINT{-1, -1};
    }

    HWND m_picker = nullptr;
};

TEST_F(DateTimePickerDropDownTest, TheButtonDropsACalendarBelowAndAPickClosesIt) {
    EXPECT_EQ(MonthCal(), nullptr) << "no calendar while closed";
    user::ClickAt(m_picker, kDropButton);
    Pump();
    EXPECT_EQ(PickerCodes(), std::vector<UINT>{DTN_DROPDOWN});
    HWND cal = MonthCal();
    ASSERT_NE(cal, nullptr);
    EXPECT_TRUE(IsWindowVisible(cal));
    RECT pickerRect{};
    RECT calRect{};
    GetWindowRect(m_picker, &pickerRect);
    GetWindowRect(cal, &calRect);
    EXPECT_GE(calRect.top, pickerRect.bottom) << "it drops below the picker";
    EXPECT_LE(calRect.left - pickerRect.left, 2);
    SYSTEMTIME shown{};
    ASSERT_TRUE(SendMessageA(cal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&shown)));
    EXPECT_EQ(shown.wDay, 12) << "the calendar starts on the picker's date";

    // Picking the 24th keeps the picker's 09:30, and 24 December 2026 is a Thursday, hence
    // wDayOfWeek 4.
    user::ClickAt(cal, FindInCalendar(cal, MCHT_CALENDARDATE, 24));
    Pump();
    EXPECT_EQ(PickerCodes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}));
    SYSTEMTIME got = PickerTime();
    EXPECT_EQ(got.wDay, 24);
    EXPECT_EQ(got.wHour, 9) << "the time of day stays";
    EXPECT_EQ(got.wMinute, 30);
    EXPECT_EQ(got.wDayOfWeek, 4);
    EXPECT_FALSE(IsWindowVisible(cal));
    EXPECT_EQ(MonthCal(), nullptr);
    EXPECT_EQ(GetFocus(), m_picker) << "the focus comes back to the picker";
}

TEST_F(DateTimePickerDropDownTest, EscapeAndClicksElsewhereCloseWithoutChange) {
    user::ClickAt(m_picker, kDropButton);
    Pump();
    user::PressKey(VK_ESCAPE);
    Pump();
    EXPECT_EQ(PickerCodes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));

    s_notices.clear();
    user::ClickAt(m_picker, kDropButton);
    Pump();
    // (400, 300) on the parent lies well outside both the picker and its calendar.
    user::ClickAt(m_parent, POINT{400, 300});
    Pump();
    EXPECT_EQ(PickerCodes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
    EXPECT_EQ(PickerTime().wDay, 12);
    EXPECT_EQ(PickerTime().wMonth, 12);
}

TEST_F(DateTimePickerDropDownTest, KeysDropMoveAndPick) {
    SetFocus(m_picker);
    Pump();
    // Trace: Alt+Down opens on 12 December, Right moves to the 13th, Page Down moves a month to 13
    // January 2027, and Enter picks it.
    user::PressKey(VK_DOWN, user::kAlt);
    Pump();
    ASSERT_NE(MonthCal(), nullptr) << "Alt+Down drops the calendar";
    user::PressKey(VK_RIGHT);
    user::PressKey(VK_NEXT);
    Pump();
    EXPECT_EQ(PickerTime().wDay, 12) << "moving in the calendar is no pick yet";
    user::PressKey(VK_RETURN);
    Pump();
    SYSTEMTIME got = PickerTime();
    EXPECT_EQ(got.wYear, 2027);
    EXPECT_EQ(got.wMonth, 1);
    EXPECT_EQ(got.wDay, 13);
    EXPECT_EQ(PickerCodes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}));

    s_notices.clear();
    // F4 toggles the calendar; closing it on the unchanged day sends DTN_CLOSEUP without
    // DTN_DATETIMECHANGE.
    user::PressKey(VK_F4);
    Pump();
    EXPECT_NE(MonthCal(), nullptr) << "F4 drops it too";
    user::PressKey(VK_F4);
    Pump();
    EXPECT_EQ(MonthCal(), nullptr);
    EXPECT_EQ(PickerCodes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP})) << "the same day is no change";
}

TEST_F(DateTimePickerDropDownTest, ScrollingTheCalendarKeepsItOpen) {
    user::ClickAt(m_picker, kDropButton);
    Pump();
    HWND cal = MonthCal();
    ASSERT_NE(cal, nullptr);
    // The next-month button moves the view to January 2027, so the 2 clicked below is 2 January
    // 2027.
    user::ClickAt(cal, FindInCalendar(cal, MCHT_TITLEBTNNEXT));
    Pump();
    EXPECT_EQ(MonthCal(), cal) << "still down after scrolling";
    EXPECT_EQ(GetCapture(), m_picker) << "a click outside must still reach the picker";
    user::ClickAt(cal, FindInCalendar(cal, MCHT_CALENDARDATE, 2));
    Pump();
    SYSTEMTIME got = PickerTime();
    EXPECT_EQ(got.wYear, 2027);
    EXPECT_EQ(got.wMonth, 1);
    EXPECT_EQ(got.wDay, 2);
}

TEST_F(DateTimePickerDropDownTest, CalendarColoursAndFontGoThroughThePicker) {
    // DTM_SETMCCOLOR returns the previous colour, and by default the title background is the
    // active caption colour. Colour and font set before the drop-down must reach the calendar once
    // it is created.
    COLORREF old = static_cast<COLORREF>(SendMessageA(m_picker, DTM_GETMCCOLOR, MCSC_TITLEBK, 0));
    EXPECT_EQ(old, GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(m_picker, DTM_SETMCCOLOR, MCSC_TITLEBK, RGB(0, 100, 0))), old);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(m_picker, DTM_GETMCCOLOR, MCSC_TITLEBK, 0)), RGB(0, 100, 0));
    HFONT font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    SendMessageA(m_picker, DTM_SETMCFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(m_picker, DTM_GETMCFONT, 0, 0)), font);
    user::ClickAt(m_picker, kDropButton);
    Pump();
    HWND cal = MonthCal();
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(cal, MCM_GETCOLOR, MCSC_TITLEBK, 0)), RGB(0, 100, 0));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(cal, WM_GETFONT, 0, 0)), font);
}

TEST_F(DateTimePickerDropDownTest, AnUpDownPickerHasNoCalendar) {
    HWND spin = Create(DATETIMEPICK_CLASS, "", DTS_UPDOWN, RECT{10, 50, 310, 74}, 1311);
    // Neither the click nor F4 may create a calendar for a DTS_UPDOWN picker.
    user::ClickAt(spin, kDropButton);
    user::PressKey(VK_F4);
    Pump();
    EXPECT_EQ(SendMessageA(spin, DTM_GETMONTHCAL, 0, 0), 0);
    // Only this picker's notices are compared; on failure Describe prints the whole record.
    EXPECT_TRUE(CodesFrom(1311) == std::vector<UINT>{NM_SETFOCUS}) << Describe(s_notices);
}

}  // namespace
}  // namespace corvale::controls::testing
