#include "platform/controls/date_time_picker.h"

#include "platform/controls/month_calendar.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class DateTimePickerTest : public ControlTest {
protected:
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
    t.wDayOfWeek = 6;
    EXPECT_EQ(FormatDateTime("dddd : dd - MMMM - yyyy  ---  (HH : mm : ss)", t),
              "Saturday : 12 - December - 2026  ---  (09 : 05 : 07)");
    EXPECT_EQ(FormatDateTime("M/d/yy h:mm tt", t), "12/12/26 9:05 AM");
    EXPECT_EQ(FormatDateTime("'Day' d", t), "Day 12");
}

TEST_F(DateTimePickerTest, SetAndGetTimeAndRefuseNonsense) {
    HWND picker = Create(DATETIMEPICK_CLASS, "", 0, RECT{10, 10, 310, 34}, 1300);
    SYSTEMTIME t = Date(2024, 2, 29, 23, 59, 0);
    EXPECT_TRUE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t)));
    SYSTEMTIME got{};
    EXPECT_EQ(SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)), GDT_VALID);
    EXPECT_EQ(got.wDay, 29);
    EXPECT_EQ(got.wDayOfWeek, 4) << "the day of the week is worked out";
    SYSTEMTIME bad = Date(2023, 2, 29);
    EXPECT_FALSE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_FALSE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0)) << "only with DTS_SHOWNONE";
}

TEST_F(DateTimePickerTest, ArrowKeysChangeTheFocusedField) {
    HWND picker = Create(DATETIMEPICK_CLASS, "", 0, RECT{10, 10, 310, 34}, 1300);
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
    EXPECT_EQ(CodesFrom(1300).back(), static_cast<UINT>(DTN_DATETIMECHANGE));
    EXPECT_EQ(Text(picker), "01 February 2026");
}

class DateTimePickerDropDownTest : public DateTimePickerTest {
protected:
    static constexpr int kPickerId = 1310;
    static constexpr POINT kDropButton{290, 12};

    void SetUp() override {
        DateTimePickerTest::SetUp();
        m_picker = Create(DATETIMEPICK_CLASS, "", 0, RECT{10, 10, 310, 34}, kPickerId);
        SYSTEMTIME t = Date(2026, 12, 12, 9, 30, 0);
        SendMessageA(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
        Pump();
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
    user::ClickAt(m_parent, POINT{400, 300});
    Pump();
    EXPECT_EQ(PickerCodes(), (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
    EXPECT_EQ(PickerTime().wDay, 12);
    EXPECT_EQ(PickerTime().wMonth, 12);
}

TEST_F(DateTimePickerDropDownTest, KeysDropMoveAndPick) {
    SetFocus(m_picker);
    Pump();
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
    user::ClickAt(spin, kDropButton);
    user::PressKey(VK_F4);
    Pump();
    EXPECT_EQ(SendMessageA(spin, DTM_GETMONTHCAL, 0, 0), 0);
    EXPECT_TRUE(CodesFrom(1311) == std::vector<UINT>{NM_SETFOCUS}) << Describe(s_notices);
}

struct RangeCase {
    const char* name;
    WPARAM flags;
    SYSTEMTIME limits[2];
    bool accepted;
    DWORD flagsAfter;  // what DTM_GETRANGE answers afterwards
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

SYSTEMTIME Day(WORD y, WORD m, WORD d, WORD h = 0, WORD mi = 0) {
    SYSTEMTIME t{};
    t.wYear = y;
    t.wMonth = m;
    t.wDay = d;
    t.wHour = h;
    t.wMinute = mi;
    return t;
}

constexpr DWORD kBoth = GDTR_MIN | GDTR_MAX;

// Each case runs on a picker that already holds the limits 2000-01-01 .. 2030-12-31.
const RangeCase kRangeCases[] = {
    {"BothLimits", kBoth, {Day(2020, 1, 1), Day(2020, 12, 31)}, true, kBoth},
    {"MinimumOnlyLiftsTheMaximum", GDTR_MIN, {Day(2020, 1, 1), Day(1, 99, 99)}, true, GDTR_MIN},
    {"MaximumOnlyLiftsTheMinimum", GDTR_MAX, {Day(1, 99, 99), Day(2020, 12, 31)}, true, GDTR_MAX},
    {"NoFlagsLiftBoth", 0, {Day(1, 99, 99), Day(1, 99, 99)}, true, 0},
    {"SameInstantBothEnds", kBoth, {Day(2020, 5, 5, 10), Day(2020, 5, 5, 10)}, true, kBoth},
    {"MinimumAfterMaximum", kBoth, {Day(2021, 1, 1), Day(2020, 12, 31)}, false, kBoth},
    {"LaterHourSameDay", kBoth, {Day(2020, 5, 5, 11), Day(2020, 5, 5, 10)}, false, kBoth},
    {"InvalidMinimum", kBoth, {Day(2021, 2, 29), Day(2022, 1, 1)}, false, kBoth},
    {"InvalidMaximum", GDTR_MAX, {Day(2020, 1, 1), Day(2020, 13, 1)}, false, kBoth},
};

class DateTimePickerRangeTest : public DateTimePickerTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(DateTimePickerRangeTest, SetRangeStoresTheNamedLimitsOrRefusesNonsense) {
    const RangeCase& c = GetParam();
    HWND picker = Create(DATETIMEPICK_CLASS, "", 0, RECT{10, 10, 310, 34}, 1320);
    SYSTEMTIME wide[2] = {Day(2000, 1, 1), Day(2030, 12, 31)};
    ASSERT_TRUE(SendMessageA(picker, DTM_SETRANGE, kBoth, reinterpret_cast<LPARAM>(wide)));
    SYSTEMTIME limits[2] = {c.limits[0], c.limits[1]};
    EXPECT_EQ(SendMessageA(picker, DTM_SETRANGE, c.flags, reinterpret_cast<LPARAM>(limits)) != 0, c.accepted);
    SYSTEMTIME got[2] = {Day(9, 9, 9), Day(9, 9, 9)};
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(picker, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(got))), c.flagsAfter);
    const SYSTEMTIME* expected = c.accepted ? c.limits : wide;
    for (int i = 0; i < 2; ++i) {
        bool held = (c.flagsAfter & (i == 0 ? GDTR_MIN : GDTR_MAX)) != 0;
        EXPECT_EQ(got[i].wYear, held ? expected[i].wYear : 0) << "limit " << i;
        EXPECT_EQ(got[i].wMonth, held ? expected[i].wMonth : 0) << "limit " << i;
        EXPECT_EQ(got[i].wDay, held ? expected[i].wDay : 0) << "limit " << i;
        EXPECT_EQ(got[i].wHour, held ? expected[i].wHour : 0) << "limit " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DateTimePickerRangeTest, ::testing::ValuesIn(kRangeCases),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

TEST_F(DateTimePickerTest, SetSystemTimeOutsideTheLimitsIsRefused) {
    HWND picker = Create(DATETIMEPICK_CLASS, "", 0, RECT{10, 10, 310, 34}, 1321);
    SYSTEMTIME start = Day(2020, 6, 15, 12);
    ASSERT_TRUE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start)));
    SYSTEMTIME limits[2] = {Day(2020, 1, 1, 8), Day(2020, 12, 31, 18)};
    ASSERT_TRUE(SendMessageA(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(limits)));
    struct {
        SYSTEMTIME time;
        bool accepted;
    } cases[] = {
        {Day(2019, 12, 31, 23), false}, {Day(2020, 1, 1, 7, 59), false}, {Day(2020, 1, 1, 8), true},
        {Day(2020, 12, 31, 18), true},  {Day(2020, 12, 31, 18, 1), false}, {Day(2021, 1, 1), false},
    };
    for (const auto& c : cases) {
        SYSTEMTIME before{};
        SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&before));
        SYSTEMTIME in = c.time;
        EXPECT_EQ(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&in)) != 0, c.accepted)
            << c.time.wYear << "-" << c.time.wMonth << "-" << c.time.wDay << " " << c.time.wHour << ":"
            << c.time.wMinute;
        SYSTEMTIME after{};
        SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&after));
        const SYSTEMTIME& want = c.accepted ? c.time : before;
        EXPECT_EQ(after.wYear, want.wYear);
        EXPECT_EQ(after.wDay, want.wDay);
        EXPECT_EQ(after.wMinute, want.wMinute);
    }
}

TEST_F(DateTimePickerTest, NewLimitsPullTheShownDateInsideWithoutANotice) {
    HWND picker = Create(DATETIMEPICK_CLASS, "", 0, RECT{10, 10, 310, 34}, 1322);
    SendMessageA(picker, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("yyyy-MM-dd HH:mm"));
    SYSTEMTIME start = Day(2026, 12, 12, 9, 30);
    SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
    SYSTEMTIME limits[2] = {Day(2020, 1, 1), Day(2026, 6, 30, 17)};
    ASSERT_TRUE(SendMessageA(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(limits)));
    EXPECT_EQ(Text(picker), "2026-06-30 17:00");
    SYSTEMTIME got{};
    SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.wDayOfWeek, 2) << "30 June 2026 is a Tuesday";
    limits[0] = Day(2027, 3, 1);
    ASSERT_TRUE(SendMessageA(picker, DTM_SETRANGE, GDTR_MIN, reinterpret_cast<LPARAM>(limits)));
    EXPECT_EQ(Text(picker), "2027-03-01 00:00");
    EXPECT_TRUE(CodesFrom(1322).empty()) << Describe(s_notices);
}

// An arrow key on a field of "dd MM yyyy" (field 0 day, 1 month, 2 year) of a picker
// limited to 2020-03-10 .. 2021-08-20.
struct StepCase {
    const char* name;
    SYSTEMTIME start;
    int field;
    BYTE key;
    SYSTEMTIME expected;
    bool notified;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

const StepCase kStepCases[] = {
    {"YearUpPastTheMaximumStopsThere", Day(2020, 10, 1), 2, VK_UP, Day(2021, 8, 20), true},
    {"YearDownPastTheMinimumStopsThere", Day(2021, 1, 5), 2, VK_DOWN, Day(2020, 3, 10), true},
    {"MonthDownPastTheMinimum", Day(2020, 3, 15), 1, VK_DOWN, Day(2020, 3, 10), true},
    {"MonthUpInside", Day(2020, 3, 15), 1, VK_UP, Day(2020, 4, 15), true},
    {"DayDownAtTheMinimumStaysThere", Day(2020, 3, 10), 0, VK_DOWN, Day(2020, 3, 10), false},
    {"DayUpAtTheMaximumStaysThere", Day(2021, 8, 20), 0, VK_UP, Day(2021, 8, 20), false},
    {"DayUpWrapsWithinTheMonth", Day(2020, 4, 30), 0, VK_UP, Day(2020, 4, 1), true},
    {"YearUpAtTheMaximumChangesNothing", Day(2021, 8, 20), 2, VK_UP, Day(2021, 8, 20), false},
};

class DateTimePickerStepTest : public DateTimePickerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(DateTimePickerStepTest, ArrowKeysKeepWithinTheLimits) {
    const StepCase& c = GetParam();
    HWND picker = Create(DATETIMEPICK_CLASS, "", 0, RECT{10, 10, 310, 34}, 1323);
    SendMessageA(picker, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("dd MM yyyy"));
    SYSTEMTIME limits[2] = {Day(2020, 3, 10), Day(2021, 8, 20)};
    ASSERT_TRUE(SendMessageA(picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(limits)));
    SYSTEMTIME start = c.start;
    ASSERT_TRUE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start)));
    SetFocus(picker);
    for (int i = 0; i < c.field; ++i)
        user::PressKey(VK_RIGHT);
    Pump();
    s_notices.clear();
    user::PressKey(c.key);
    Pump();
    SYSTEMTIME got{};
    SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.wYear, c.expected.wYear);
    EXPECT_EQ(got.wMonth, c.expected.wMonth);
    EXPECT_EQ(got.wDay, c.expected.wDay);
    std::vector<UINT> codes;
    for (UINT code : CodesFrom(1323))
        if (code == DTN_DATETIMECHANGE)
            codes.push_back(code);
    EXPECT_EQ(!codes.empty(), c.notified) << Describe(s_notices);
}

INSTANTIATE_TEST_SUITE_P(Cases, DateTimePickerStepTest, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST_F(DateTimePickerDropDownTest, TheCalendarGetsTheLimitsWhenItDrops) {
    SYSTEMTIME limits[2] = {Day(2026, 12, 3), Day(2026, 12, 20, 8)};
    ASSERT_TRUE(SendMessageA(m_picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(limits)));
    user::ClickAt(m_picker, kDropButton);
    Pump();
    HWND cal = MonthCal();
    ASSERT_NE(cal, nullptr);
    SYSTEMTIME got[2] = {};
    EXPECT_EQ(SendMessageA(cal, MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(got)), GDTR_MIN | GDTR_MAX);
    EXPECT_EQ(got[0].wDay, 3);
    EXPECT_EQ(got[1].wDay, 20);
    // The 20th at the picker's 9:30 would pass the maximum of 8:00 that day.
    user::ClickAt(cal, FindInCalendar(cal, MCHT_CALENDARDATE, 20));
    Pump();
    SYSTEMTIME picked = PickerTime();
    EXPECT_EQ(picked.wDay, 20);
    EXPECT_EQ(picked.wHour, 8);
    EXPECT_EQ(picked.wMinute, 0);

    limits[1] = Day(12000, 1, 1);
    ASSERT_TRUE(SendMessageA(m_picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(limits)));
    user::ClickAt(m_picker, kDropButton);
    Pump();
    ASSERT_NE(MonthCal(), nullptr);
    EXPECT_EQ(SendMessageA(MonthCal(), MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(got)), GDTR_MIN)
        << "a maximum past the calendar's years leaves it none, not the last one";
    user::PressKey(VK_ESCAPE);
    Pump();

    ASSERT_TRUE(SendMessageA(m_picker, DTM_SETRANGE, 0, 0)) << "lifting every limit";
    user::ClickAt(m_picker, kDropButton);
    Pump();
    ASSERT_NE(MonthCal(), nullptr);
    EXPECT_EQ(SendMessageA(MonthCal(), MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(got)), 0);
    user::PressKey(VK_ESCAPE);
    Pump();
}

}  // namespace
}  // namespace corvale::controls::testing
