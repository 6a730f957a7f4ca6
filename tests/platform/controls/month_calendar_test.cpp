/*
 * Tests a month-calendar control by sending it window messages, injecting clicks and keys, and
 * reading back its state, its notices to the parent and its painted pixels. The fixture fixes the
 * locale to US English and a virtual wall clock to noon on 12 December 2026. It also installs a
 * parent handler that records the last selection range and answers every day-state request with
 * one shared bold mask. Helpers locate any date on screen by hit-testing the whole client area,
 * and `PointOfDate`, the click tests and the pixel counts all build on that scan. Tests that
 * change the locale rely on `TearDown` to put the US profile back.
 */
#include "platform/controls/month_calendar.h"

#include <map>
#include <optional>

#include "platform/core/clock.h"
#include "platform/core/locale_api.h"
#include "platform/core/time_api.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// Control id given to every calendar `Calendar` creates; `CodesFrom(kId)` picks that control's
// notices out of `s_notices`.
constexpr int kId = 1400;
// A 250 by 220 client area; `StartsOnTodayFromTheClock` expects exactly one month to be visible at
// this size.
const RECT kOneMonth{10, 10, 260, 230};

// Only year, month and day are set; every other field, `wDayOfWeek` included, stays zero.
SYSTEMTIME Date(int y, int m, int d) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    return t;
}

// Ignores the day of week and the time fields, so a date the control filled in completely still
// compares equal to one built by `Date`.
bool SameDate(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

// No zero padding, so 5 December 2026 gives "2026-12-5". This exact text is the key of
// `Scan::dateBox`, so literal lookups such as "2026-12-16" must match it.
std::string Show(const SYSTEMTIME& t) {
    return std::to_string(t.wYear) + "-" + std::to_string(t.wMonth) + "-" + std::to_string(t.wDay);
}

LPARAM P(const void* pointer) { return reinterpret_cast<LPARAM>(pointer); }

// Each test starts from a freshly set locale and clock and a parent handler bound to this
// fixture's members, so state recorded by one test never reaches the next.
class MonthCalendarTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The US profile makes Sunday the first day of the week and gives English day names.
        // Several grid positions and `MCM_GETFIRSTDAYOFWEEK` results below depend on both.
        SetLocaleProfile(EnglishUnitedStatesProfile());
        // "Today" for every calendar is 12 December 2026, a Saturday, unless a test moves the
        // clock before creating its control.
        SetClockTo(2026, 12, 12);
        // `MCN_SELCHANGE` and `MCN_SELECT` both carry an `NMSELCHANGE`, so one branch records the
        // range for either notice. Every `MCN_GETDAYSTATE` request is stored and then answered
        // with `m_boldDays` for each month it asks about.
        s_handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
            if (msg != WM_NOTIFY)
                return false;
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == MCN_SELCHANGE || header->code == MCN_SELECT) {
                const NMSELCHANGE* change = reinterpret_cast<const NMSELCHANGE*>(lParam);
                m_lastStart = change->stSelStart;
                m_lastEnd = change->stSelEnd;
            }
            if (header->code == MCN_GETDAYSTATE) {
                // The header was read through a const pointer, but the parent has to write the
                // answer into `prgDayState`, so constness is cast away here.
                NMDAYSTATE* request = reinterpret_cast<NMDAYSTATE*>(const_cast<NMHDR*>(header));
                // A copy is kept so tests can check `cDayState` and `stStart` after the notice has
                // returned.
                m_dayStateRequests.push_back(*request);
                // `cDayState` entries are filled, one for each month the request covers; the same
                // mask goes into every entry.
                for (int i = 0; i < request->cDayState; ++i)
                    request->prgDayState[i] = m_boldDays;
            }
            return false;
        };
    }
    // `WeekNumbersAndFirstDayOfWeek` switches to the German profile, so the US profile is restored
    // before the base teardown runs.
    void TearDown() override {
        SetLocaleProfile(EnglishUnitedStatesProfile());
        ControlTest::TearDown();
    }

    // Turns local calendar parts into seconds and sets the virtual clock in microseconds. Setting
    // `tm_isdst` to -1 leaves the daylight-saving decision to the conversion. The noon default
    // lies far from midnight, so a one-hour shift cannot change the date.
    static void SetClockTo(int y, int m, int d, int hour = 12, int minute = 0) {
        std::tm parts{};
        parts.tm_year = y - 1900;
        parts.tm_mon = m - 1;
        parts.tm_mday = d;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_isdst = -1;
        clock::SetVirtualWallTimeUs(LocalPartsToSeconds(parts) * 1000000);
    }

    // Creates a child calendar with id `kId`; with the default rectangle it shows exactly one
    // month.
    HWND Calendar(DWORD style = 0, RECT r = kOneMonth) { return Create(MONTHCAL_CLASS, "", style, r, kId); }

    // `cbSize` is set to the full structure size. `HitTestNamesEveryPart` shows that a `cbSize` of
    // 16 is refused with -1. Callers read `uHit` and, for parts tied to a day, `st`.
    static MCHITTESTINFO HitAt(HWND cal, POINT p) {
        MCHITTESTINFO info{};
        info.cbSize = kMcHitTestInfoSize;
        info.pt = p;
        SendMessageA(cal, MCM_HITTEST, 0, P(&info));
        return info;
    }

    // Every cell of the control by what the hit test says lies there, scanned as a
    // person would look for it: the first point of each part, and the box of each date.
    struct Scan {
        // Keyed by hit code. Scanning runs row by row, and `emplace` keeps the first entry, so
        // each point is the top-most, then left-most, sample of that part.
        std::map<UINT, POINT> firstPoint;
        std::map<std::string, RECT> dateBox;  // the cells of the dates shown, grey ones too
    };
    // Samples every second pixel in both directions, so the boxes found are accurate only to that
    // 2-pixel step. A date found in two separate places would get one box spanning both; with one
    // month shown, each of the 42 dates appears once.
    static Scan ScanOf(HWND cal) {
        Scan scan;
        RECT client{};
        GetClientRect(cal, &client);
        // Every other pixel finds every part: none is narrower than a digit.
        for (int y = 0; y < client.bottom; y += 2) {
            for (int x = 0; x < client.right; x += 2) {
                MCHITTESTINFO info = HitAt(cal, POINT{x, y});
                // `emplace` ignores repeats, so a later sample never replaces the first point of a
                // code.
                scan.firstPoint.emplace(info.uHit, POINT{x, y});
                // `MCHT_CALENDARDATEPREV` and `MCHT_CALENDARDATENEXT` are `MCHT_CALENDARDATE` with
                // the `MCHT_PREV` or `MCHT_NEXT` bit added. Masking those bits off lets grey days
                // of neighbouring months into `dateBox` as well.
                if ((info.uHit & ~(MCHT_PREV | MCHT_NEXT)) != MCHT_CALENDARDATE)
                    continue;
                // The first sample of a date opens a 2 by 2 box at that point, and later samples
                // only push its right and bottom edges out. For example, samples from (40,60) to
                // (56,72) give {40, 60, 58, 74}.
                auto [it, added] = scan.dateBox.emplace(Show(info.st), RECT{x, y, x + 2, y + 2});
                if (!added) {
                    it->second.right = std::max<LONG>(it->second.right, x + 2);
                    it->second.bottom = std::max<LONG>(it->second.bottom, y + 2);
                }
            }
        }
        return scan;
    }

    // Integer division rounds toward zero, which here means the centre may sit up to half a pixel
    // left of or above the true midpoint.
    static POINT CentreOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    // Scans the control afresh on each call; the overload taking a `Scan` lets a test scan once
    // and look up many dates while the display stays the same.
    POINT PointOfDate(HWND cal, const SYSTEMTIME& date) { return PointOfDate(ScanOf(cal), date); }
    POINT PointOfDate(const Scan& scan, const SYSTEMTIME& date) {
        auto found = scan.dateBox.find(Show(date));
        // A missing date records a non-fatal failure, and the returned {-1, -1} lies outside the
        // client area, so a click there selects nothing.
        EXPECT_NE(found, scan.dateBox.end()) << Show(date) << " is not shown";
        return found == scan.dateBox.end() ? POINT{-1, -1} : CentreOf(found->second);
    }

    // Expects `MCM_GETCURSEL` to return nonzero and hands back whatever date it wrote.
    static SYSTEMTIME CurSel(HWND cal) {
        SYSTEMTIME t{};
        EXPECT_TRUE(SendMessageA(cal, MCM_GETCURSEL, 0, P(&t)));
        return t;
    }

    // `MCM_GETSELRANGE` writes the start in entry 0 and the end in entry 1.
    static std::pair<SYSTEMTIME, SYSTEMTIME> SelRange(HWND cal) {
        SYSTEMTIME range[2] = {};
        EXPECT_TRUE(SendMessageA(cal, MCM_GETSELRANGE, 0, P(range)));
        return {range[0], range[1]};
    }

    // The message's return value is the month count, stored through `count`. `GMR_VISIBLE` counts
    // only whole months shown. `GMR_DAYSTATE` also counts partly shown months: 3 for December
    // 2026, with a range from 29 November to 9 January.
    static std::pair<SYSTEMTIME, SYSTEMTIME> MonthRange(HWND cal, DWORD which, int* count) {
        SYSTEMTIME range[2] = {};
        *count = static_cast<int>(SendMessageA(cal, MCM_GETMONTHRANGE, which, P(range)));
        return {range[0], range[1]};
    }

    // `UpdateWindow` first makes pending painting finish before pixels are read. Only exact colour
    // matches count, over the half-open rectangle `r` in client coordinates.
    static int Pixels(HWND cal, const RECT& r, COLORREF color) {
        UpdateWindow(cal);
        HDC dc = GetDC(cal);
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                count += GetPixel(dc, x, y) == color;
        ReleaseDC(cal, dc);
        return count;
    }

    // Shift stays down for the whole click, so both button-down and button-up are seen with Shift
    // held.
    void ShiftClick(HWND cal, POINT p) {
        user::InjectKey(VK_SHIFT, true);
        user::ClickAt(cal, p);
        user::InjectKey(VK_SHIFT, false);
        Pump();
    }

    // The range from the latest `MCN_SELCHANGE` or `MCN_SELECT`, whichever came last.
    SYSTEMTIME m_lastStart{};
    SYSTEMTIME m_lastEnd{};
    // Every day-state request in arrival order, kept as copies.
    std::vector<NMDAYSTATE> m_dayStateRequests;
    // One bit per day of the month. `DayStateComesFromTheParentAndMakesDaysBold` sets bit 24 for
    // the 25th, so bit n-1 stands for day n.
    MONTHDAYSTATE m_boldDays = 0;
};

// A click on a day that was not selected sends `MCN_SELCHANGE` and then `MCN_SELECT`; clicking the
// day already selected sends only `MCN_SELECT`.
const std::vector<UINT> kClickOnNewDay = {MCN_SELCHANGE, MCN_SELECT};

TEST_F(MonthCalendarTest, StartsOnTodayFromTheClock) {
    HWND cal = Calendar();
    SYSTEMTIME today{};
    ASSERT_TRUE(SendMessageA(cal, MCM_GETTODAY, 0, P(&today)));
    EXPECT_TRUE(SameDate(today, Date(2026, 12, 12))) << Show(today);
    // `Date` leaves `wDayOfWeek` at zero, so a 6 here must come from the control itself.
    EXPECT_EQ(today.wDayOfWeek, 6) << "12 December 2026 is a Saturday";
    EXPECT_TRUE(SameDate(CurSel(cal), Date(2026, 12, 12))) << "the selection starts on today";
    int count = 0;
    auto [first, last] = MonthRange(cal, GMR_VISIBLE, &count);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(SameDate(first, Date(2026, 12, 1))) << Show(first);
    EXPECT_TRUE(SameDate(last, Date(2026, 12, 31))) << Show(last);
    EXPECT_TRUE(CodesFrom(kId).empty()) << "creating it tells the parent nothing without MCS_DAYSTATE";
}

// With a pointer, `MCM_SETTODAY` pins today so that moving the clock no longer changes it. A null
// lParam returns today to the clock. 29 February 2021 does not exist, since 2021 is not a leap
// year, so today stays on the clock date.
TEST_F(MonthCalendarTest, TodayFollowsTheClockUntilSetAndAgainWhenCleared) {
    HWND cal = Calendar();
    SYSTEMTIME fixed = Date(2020, 2, 29);
    SendMessageA(cal, MCM_SETTODAY, 0, P(&fixed));
    SetClockTo(2027, 1, 5);
    SYSTEMTIME today{};
    SendMessageA(cal, MCM_GETTODAY, 0, P(&today));
    EXPECT_TRUE(SameDate(today, fixed)) << Show(today);
    SendMessageA(cal, MCM_SETTODAY, 0, 0);
    SendMessageA(cal, MCM_GETTODAY, 0, P(&today));
    EXPECT_TRUE(SameDate(today, Date(2027, 1, 5))) << "back on the clock: " << Show(today);
    SYSTEMTIME impossible = Date(2021, 2, 29);
    SendMessageA(cal, MCM_SETTODAY, 0, P(&impossible));
    SendMessageA(cal, MCM_GETTODAY, 0, P(&today));
    EXPECT_TRUE(SameDate(today, Date(2027, 1, 5))) << "an impossible date is refused";
}

TEST_F(MonthCalendarTest, ClickingADaySelectsItAndTellsTheParentTwice) {
    HWND cal = Calendar();
    POINT christmasEve = PointOfDate(cal, Date(2026, 12, 24));
    user::ClickAt(cal, christmasEve);
    Pump();
    EXPECT_EQ(CodesFrom(kId), kClickOnNewDay) << Describe(s_notices);
    EXPECT_TRUE(SameDate(CurSel(cal), Date(2026, 12, 24)));
    EXPECT_TRUE(SameDate(m_lastStart, Date(2026, 12, 24))) << Show(m_lastStart);
    EXPECT_TRUE(SameDate(m_lastEnd, Date(2026, 12, 24)));

    s_notices.clear();
    user::ClickAt(cal, christmasEve);
    Pump();
    EXPECT_EQ(CodesFrom(kId), std::vector<UINT>{MCN_SELECT}) << "the same day again changes nothing";
    // The second click also has to move the focus to the calendar, which the first click left
    // unchecked.
    EXPECT_EQ(GetFocus(), cal) << "a click takes the focus";
}

TEST_F(MonthCalendarTest, ClickingAGreyDayOfTheNextMonthSelectsItAndBringsThatMonthIn) {
    // Starting from a one-month view of December, selecting a grey January day has to scroll
    // January into view.
    HWND cal = Calendar();
    // December 2026 ends on a Thursday: 1 and 2 January close its last week.
    user::ClickAt(cal, PointOfDate(cal, Date(2027, 1, 2)));
    Pump();
    EXPECT_EQ(CodesFrom(kId), kClickOnNewDay) << Describe(s_notices);
    EXPECT_TRUE(SameDate(CurSel(cal), Date(2027, 1, 2)));
    int count = 0;
    auto [first, last] = MonthRange(cal, GMR_VISIBLE, &count);
    EXPECT_TRUE(SameDate(first, Date(2027, 1, 1))) << Show(first);
}

TEST_F(MonthCalendarTest, KeysMoveTheSelection) {
    struct Case {
        SYSTEMTIME from;
        BYTE key;
        unsigned modifiers;
        SYSTEMTIME to;
    };
    // Right and Left move one day, even across a month (1 December goes to 30 November). Down and
    // Up move seven days (3 December goes to 26 November). PageDown and PageUp move a month, and
    // Ctrl with them a year, cutting the day to the new month's length (31 January 2027 becomes 28
    // February; 29 February 2024 becomes 28 February 2025). Home and End go to the first and last
    // day of the month.
    const Case cases[] = {
        {Date(2026, 12, 12), VK_RIGHT, user::kNoModifier, Date(2026, 12, 13)},
        {Date(2026, 12, 1), VK_LEFT, user::kNoModifier, Date(2026, 11, 30)},
        {Date(2026, 12, 12), VK_DOWN, user::kNoModifier, Date(2026, 12, 19)},
        {Date(2026, 12, 3), VK_UP, user::kNoModifier, Date(2026, 11, 26)},
        {Date(2027, 1, 31), VK_NEXT, user::kNoModifier, Date(2027, 2, 28)},
        {Date(2026, 3, 31), VK_PRIOR, user::kNoModifier, Date(2026, 2, 28)},
        {Date(2024, 2, 29), VK_NEXT, user::kCtrl, Date(2025, 2, 28)},
        {Date(2026, 12, 12), VK_PRIOR, user::kCtrl, Date(2025, 12, 12)},
        {Date(2026, 12, 12), VK_HOME, user::kNoModifier, Date(2026, 12, 1)},
        {Date(2026, 2, 12), VK_END, user::kNoModifier, Date(2026, 2, 28)},
    };
    HWND cal = Calendar();
    SetFocus(cal);
    for (const Case& c : cases) {
        // The starting date is set before `s_notices` is cleared, so only the key's own notices
        // are counted.
        ASSERT_TRUE(SendMessageA(cal, MCM_SETCURSEL, 0, P(&c.from)));
        s_notices.clear();
        user::PressKey(c.key, c.modifiers);
        Pump();
        SYSTEMTIME got = CurSel(cal);
        EXPECT_TRUE(SameDate(got, c.to)) << "key " << int(c.key) << " from " << Show(c.from) << " gave " << Show(got)
                                         << " instead of " << Show(c.to);
        EXPECT_EQ(CodesFrom(kId), std::vector<UINT>{MCN_SELCHANGE}) << "key " << int(c.key);
        int count = 0;
        auto [first, last] = MonthRange(cal, GMR_VISIBLE, &count);
        // Each move also has to scroll the calendar so the first visible month is the new day's
        // month.
        EXPECT_TRUE(SameDate(first, Date(c.to.wYear, c.to.wMonth, 1))) << "the new day's month is shown";
    }
}

// With both flags set, `MCM_GETRANGE` returns both flags. The limits are inclusive: the 21st is
// refused and the 20th is accepted.
TEST_F(MonthCalendarTest, RangeLimitsRefuseDatesOutside) {
    HWND cal = Calendar();
    SYSTEMTIME limits[2] = {Date(2026, 12, 5), Date(2026, 12, 20)};
    ASSERT_TRUE(SendMessageA(cal, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, P(limits)));
    SYSTEMTIME read[2] = {};
    EXPECT_EQ(SendMessageA(cal, MCM_GETRANGE, 0, P(read)), GDTR_MIN | GDTR_MAX);
    EXPECT_TRUE(SameDate(read[0], limits[0]) && SameDate(read[1], limits[1]));

    SYSTEMTIME outside = Date(2026, 12, 21);
    EXPECT_FALSE(SendMessageA(cal, MCM_SETCURSEL, 0, P(&outside)));
    SYSTEMTIME edge = Date(2026, 12, 20);
    ASSERT_TRUE(SendMessageA(cal, MCM_SETCURSEL, 0, P(&edge)));

    // Right, PageDown and a click on the 28th all aim past the 20 December maximum. So the
    // selection has to stay put and nothing is sent to the parent.
    SetFocus(cal);
    s_notices.clear();
    user::PressKey(VK_RIGHT);
    user::PressKey(VK_NEXT);
    user::ClickAt(cal, PointOfDate(cal, Date(2026, 12, 28)));
    Pump();
    EXPECT_TRUE(SameDate(CurSel(cal), edge)) << Show(CurSel(cal));
    EXPECT_TRUE(CodesFrom(kId).empty()) << "refused moves tell nothing: " << Describe(s_notices);

    SYSTEMTIME reversed[2] = {Date(2026, 12, 20), Date(2026, 12, 5)};
    // A minimum later than the maximum is refused as a whole.
    EXPECT_FALSE(SendMessageA(cal, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, P(reversed)));
    SYSTEMTIME narrower[2] = {Date(2026, 12, 1), Date(2026, 12, 10)};
    // With only `GDTR_MAX` set, `MCM_GETRANGE` later reports `GDTR_MAX` alone, so the earlier
    // minimum is cleared. The selection on the 20th is clamped to the new maximum, the 10th.
    ASSERT_TRUE(SendMessageA(cal, MCM_SETRANGE, GDTR_MAX, P(narrower)));
    EXPECT_TRUE(SameDate(CurSel(cal), Date(2026, 12, 10))) << "the selection is pulled inside the new limit";
    EXPECT_EQ(SendMessageA(cal, MCM_GETRANGE, 0, P(read)), GDTR_MAX);
}

TEST_F(MonthCalendarTest, ScrollButtonsStopAtTheLimits) {
    HWND cal = Calendar();
    SYSTEMTIME limits[2] = {Date(2026, 11, 15), Date(2027, 1, 15)};
    ASSERT_TRUE(SendMessageA(cal, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, P(limits)));
    Scan scan = ScanOf(cal);
    ASSERT_TRUE(scan.firstPoint.count(MCHT_TITLEBTNNEXT) && scan.firstPoint.count(MCHT_TITLEBTNPREV));
    // Three clicks are queued before a single `Pump`. With limits from 15 November to 15 January,
    // only the first click can move December to January. The selection moves by the same month and
    // keeps its day (12 December becomes 12 January), and the parent hears one `MCN_SELCHANGE` for
    // the whole burst.
    for (int i = 0; i < 3; ++i)
        user::ClickAt(cal, scan.firstPoint[MCHT_TITLEBTNNEXT]);
    Pump();
    int count = 0;
    auto [first, last] = MonthRange(cal, GMR_VISIBLE, &count);
    EXPECT_TRUE(SameDate(first, Date(2027, 1, 1))) << "no further than the last month: " << Show(first);
    EXPECT_TRUE(SameDate(CurSel(cal), Date(2027, 1, 12))) << "the selection went along: " << Show(CurSel(cal));
    EXPECT_EQ(CodesFrom(kId), std::vector<UINT>{MCN_SELCHANGE}) << Describe(s_notices);
}

TEST_F(MonthCalendarTest, MultiSelectTakesRangesUpToTheMaximum) {
    HWND cal = Calendar(MCS_MULTISELECT);
    SYSTEMTIME one = Date(2026, 12, 3);
    EXPECT_FALSE(SendMessageA(cal, MCM_SETCURSEL, 0, P(&one))) << "a range control has no single selection";
    // 7 is the control's default maximum; lowering it to 5 makes the 1–6 December range, six days
    // long, too long to set.
    EXPECT_EQ(SendMessageA(cal, MCM_GETMAXSELCOUNT, 0, 0), 7);
    ASSERT_TRUE(SendMessageA(cal, MCM_SETMAXSELCOUNT, 5, 0));
    SYSTEMTIME tooLong[2] = {Date(2026, 12, 1), Date(2026, 12, 6)};
    EXPECT_FALSE(SendMessageA(cal, MCM_SETSELRANGE, 0, P(tooLong)));
    SYSTEMTIME backwards[2] = {Date(2026, 12, 5), Date(2026, 12, 1)};
    // A start after the end is accepted, and the range is reported back in order as the 1st to the
    // 5th.
    ASSERT_TRUE(SendMessageA(cal, MCM_SETSELRANGE, 0, P(backwards)));
    auto [from, to] = SelRange(cal);
    EXPECT_TRUE(SameDate(from, Date(2026, 12, 1)) && SameDate(to, Date(2026, 12, 5))) << Show(from) << " " << Show(to);

    // December stays on screen throughout: one look finds every day.
    Scan december = ScanOf(cal);
    // A click on the 8th sets the anchor, and a Shift-click on the 10th extends to it.
    // Shift-clicking the 25th is cut to five days counted from the anchor, so 8 to 12 December.
    user::ClickAt(cal, PointOfDate(december, Date(2026, 12, 8)));
    ShiftClick(cal, PointOfDate(december, Date(2026, 12, 10)));
    std::tie(from, to) = SelRange(cal);
    EXPECT_TRUE(SameDate(from, Date(2026, 12, 8)) && SameDate(to, Date(2026, 12, 10))) << Show(from) << " " << Show(to);
    EXPECT_TRUE(SameDate(m_lastEnd, Date(2026, 12, 10)));

    ShiftClick(cal, PointOfDate(december, Date(2026, 12, 25)));
    std::tie(from, to) = SelRange(cal);
    EXPECT_TRUE(SameDate(from, Date(2026, 12, 8)) && SameDate(to, Date(2026, 12, 12)))
        << "cut to five days from the anchor: " << Show(from) << " " << Show(to);

    s_notices.clear();
    // Dragging from the 20th to the 17th leaves 17–20 selected. Only the first and last notices
    // are checked, so any number of `MCN_SELCHANGE` notices may come during the drag.
    user::DragFromTo(cal, PointOfDate(december, Date(2026, 12, 20)), PointOfDate(december, Date(2026, 12, 17)));
    Pump();
    std::tie(from, to) = SelRange(cal);
    EXPECT_TRUE(SameDate(from, Date(2026, 12, 17)) && SameDate(to, Date(2026, 12, 20))) << Show(from) << " " << Show(to);
    std::vector<UINT> codes = CodesFrom(kId);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), static_cast<UINT>(MCN_SELCHANGE));
    EXPECT_EQ(codes.back(), static_cast<UINT>(MCN_SELECT)) << Describe(s_notices);

    // The keys move the end that was dragged; Shift keeps the other end.
    SetFocus(cal);
    s_notices.clear();
    // The drag ended on the 17th, so Shift+Left moves that end to the 16th and gives 16–20, the
    // full five days. A second Shift+Left would make six days, so it changes nothing and adds no
    // notice.
    user::PressKey(VK_LEFT, user::kShift);
    Pump();
    std::tie(from, to) = SelRange(cal);
    EXPECT_TRUE(SameDate(from, Date(2026, 12, 16)) && SameDate(to, Date(2026, 12, 20))) << Show(from) << " " << Show(to);
    user::PressKey(VK_LEFT, user::kShift);
    Pump();
    std::tie(from, to) = SelRange(cal);
    EXPECT_TRUE(SameDate(from, Date(2026, 12, 16))) << "no sixth day: " << Show(from);
    EXPECT_EQ(CodesFrom(kId), std::vector<UINT>{MCN_SELCHANGE}) << "only the change that happened is told";
    // Right without Shift moves from the 16th, the moved end, to the 17th and collapses the range
    // onto that one day.
    user::PressKey(VK_RIGHT);
    Pump();
    std::tie(from, to) = SelRange(cal);
    EXPECT_TRUE(SameDate(from, Date(2026, 12, 17)) && SameDate(to, Date(2026, 12, 17)))
        << "without Shift the range closes on the moved day: " << Show(from) << " " << Show(to);

    // A new calendar without `MCS_MULTISELECT` refuses a maximum count.
    EXPECT_FALSE(SendMessageA(Calendar(), MCM_SETMAXSELCOUNT, 3, 0)) << "only a range control has a count";
}

TEST_F(MonthCalendarTest, HitTestNamesEveryPart) {
    HWND cal = Calendar();
    // One month at the default size is expected to show every listed part. That includes grey days
    // on both sides, because December 2026 needs six rows of seven days, from 29 November to 9
    // January.
    Scan scan = ScanOf(cal);
    for (UINT code : {MCHT_TITLEBK, MCHT_TITLEMONTH, MCHT_TITLEYEAR, MCHT_TITLEBTNPREV, MCHT_TITLEBTNNEXT,
                      MCHT_CALENDARDAY, MCHT_CALENDARDATE, MCHT_CALENDARDATEPREV, MCHT_CALENDARDATENEXT,
                      MCHT_TODAYLINK})
        EXPECT_TRUE(scan.firstPoint.count(code)) << "no point answers 0x" << std::hex << code;
    EXPECT_EQ(scan.firstPoint.count(MCHT_CALENDARWEEKNUM), 0u) << "no week numbers without the style";
    EXPECT_EQ(scan.dateBox.size(), 42u) << "six weeks of days, each once";

    // The title runs left to right: previous button, month name, year, next button; the today line
    // sits below the dates.
    EXPECT_LT(scan.firstPoint[MCHT_TITLEBTNPREV].x, scan.firstPoint[MCHT_TITLEMONTH].x);
    EXPECT_LT(scan.firstPoint[MCHT_TITLEMONTH].x, scan.firstPoint[MCHT_TITLEYEAR].x) << "\"December 2026\"";
    EXPECT_LT(scan.firstPoint[MCHT_TITLEYEAR].x, scan.firstPoint[MCHT_TITLEBTNNEXT].x);
    EXPECT_LT(scan.firstPoint[MCHT_CALENDARDATE].y, scan.firstPoint[MCHT_TODAYLINK].y);

    // Each `firstPoint` is the top-left-most sample of its part, so this is the first grey cell. 1
    // December 2026 is a Tuesday, so the Sunday-first grid starts on 29 November.
    MCHITTESTINFO prev = HitAt(cal, scan.firstPoint[MCHT_CALENDARDATEPREV]);
    EXPECT_EQ(prev.st.wMonth, 11) << "grey days before December are November's";
    EXPECT_EQ(prev.st.wDay, 29) << "the grid starts on the Sunday before the 1st";
    MCHITTESTINFO next = HitAt(cal, scan.firstPoint[MCHT_CALENDARDATENEXT]);
    EXPECT_EQ(next.st.wMonth, 1);
    // The top-left day-name cell answers with its day of week, and that day is Sunday under the US
    // profile.
    MCHITTESTINFO dayName = HitAt(cal, scan.firstPoint[MCHT_CALENDARDAY]);
    EXPECT_EQ(dayName.st.wDayOfWeek, 0) << "the first column is Sunday in the US";
    MCHITTESTINFO today = HitAt(cal, scan.firstPoint[MCHT_TODAYLINK]);
    EXPECT_TRUE(SameDate(today.st, Date(2026, 12, 12)));

    // Points left of the client area or below it answer `MCHT_NOWHERE`.
    EXPECT_EQ(HitAt(cal, POINT{-5, 10}).uHit, static_cast<UINT>(MCHT_NOWHERE));
    EXPECT_EQ(HitAt(cal, POINT{10, 500}).uHit, static_cast<UINT>(MCHT_NOWHERE));
    MCHITTESTINFO small{};
    small.cbSize = 16;
    EXPECT_EQ(SendMessageA(cal, MCM_HITTEST, 0, P(&small)), -1) << "a short structure is refused";
}

TEST_F(MonthCalendarTest, WeekNumbersAndFirstDayOfWeek) {
    // The window is wider than `kOneMonth` to make room for the week-number column.
    // `MCM_GETFIRSTDAYOFWEEK` returns the day in the low word, numbered from 0 for Monday to 6 for
    // Sunday. The high word is 1 only when that day differs from the locale's.
    HWND cal = Calendar(MCS_WEEKNUMBERS, RECT{10, 10, 300, 230});
    EXPECT_EQ(SendMessageA(cal, MCM_GETFIRSTDAYOFWEEK, 0, 0), MAKELONG(6, 0)) << "Sunday, from the locale";
    EXPECT_EQ(SendMessageA(cal, MCM_SETFIRSTDAYOFWEEK, 0, 0), MAKELONG(6, 0)) << "returns the old one";
    EXPECT_EQ(SendMessageA(cal, MCM_GETFIRSTDAYOFWEEK, 0, 0), MAKELONG(0, 1)) << "Monday, differing from the locale";
    Scan scan = ScanOf(cal);
    ASSERT_TRUE(scan.firstPoint.count(MCHT_CALENDARWEEKNUM));
    EXPECT_EQ(HitAt(cal, scan.firstPoint[MCHT_CALENDARDAY]).st.wDayOfWeek, 1) << "Monday first";
    MCHITTESTINFO week = HitAt(cal, scan.firstPoint[MCHT_CALENDARWEEKNUM]);
    // The top row of a Monday-first grid holds 1 December, so its week-number cell reports that
    // row's Monday, 30 November.
    EXPECT_TRUE(SameDate(week.st, Date(2026, 11, 30))) << "the row's first day: " << Show(week.st);

    SendMessageA(cal, MCM_SETFIRSTDAYOFWEEK, 0, -1);
    RECT english{};
    SendMessageA(cal, MCM_GETMINREQRECT, 0, P(&english));
    SetLocaleProfile(GermanProfile());
    EXPECT_EQ(SendMessageA(cal, MCM_GETFIRSTDAYOFWEEK, 0, 0), MAKELONG(0, 0)) << "back on the locale, now German";
    RECT german{};
    SendMessageA(cal, MCM_GETMINREQRECT, 0, P(&german));
    // The minimum width is measured from the current locale's day names, so changing the profile
    // changes it without any message.
    EXPECT_LT(german.right, english.right) << "\"Mo Di Mi\" take less room than \"Mon Tue Wed\"";
}

TEST_F(MonthCalendarTest, MinimumSizeIsOneMonthAndWiderWindowsShowMore) {
    HWND probe = Calendar();
    RECT one{};
    ASSERT_TRUE(SendMessageA(probe, MCM_GETMINREQRECT, 0, P(&one)));
    // The minimum rectangle starts at the origin, so its right and bottom are the width and
    // height.
    EXPECT_EQ(one.left, 0);
    EXPECT_EQ(one.top, 0);
    EXPECT_GT(one.right, 100);
    EXPECT_GT(one.bottom, 100);

    RECT noToday{};
    SendMessageA(Calendar(MCS_NOTODAY), MCM_GETMINREQRECT, 0, P(&noToday));
    EXPECT_LT(noToday.bottom, one.bottom) << "without the today line it is lower";
    RECT weeks{};
    SendMessageA(Calendar(MCS_WEEKNUMBERS), MCM_GETMINREQRECT, 0, P(&weeks));
    EXPECT_GT(weeks.right, one.right) << "week numbers take a column";

    // A negative height asks for a character height of 24 pixels, well above the default, so both
    // minimum dimensions grow.
    HFONT big = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
    SendMessageA(probe, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
    RECT bigger{};
    SendMessageA(probe, MCM_GETMINREQRECT, 0, P(&bigger));
    EXPECT_GT(bigger.right, one.right) << "measured in the current font";
    EXPECT_GT(bigger.bottom, one.bottom);
    // The window goes first so it no longer uses the font when the font is deleted.
    DestroyWindow(probe);
    DeleteObject(big);

    struct Case {
        int columns;
        int rows;
        int months;
    };
    // Each window is sized to exactly fit a grid of minimum months with 10 pixels between them.
    // For example, 3 columns by 2 rows gives 3×width+20 by 2×height+10, and the test expects 6
    // months. The default scroll step equals the number of months shown.
    for (Case c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{3, 2, 6}}) {
        int width = c.columns * one.right + (c.columns - 1) * 10;
        int height = c.rows * one.bottom + (c.rows - 1) * 10;
        HWND cal = Calendar(0, RECT{0, 0, width, height});
        int count = 0;
        MonthRange(cal, GMR_VISIBLE, &count);
        EXPECT_EQ(count, c.months) << c.columns << " x " << c.rows;
        EXPECT_EQ(SendMessageA(cal, MCM_GETMONTHDELTA, 0, 0), c.months) << "scrolls by the months shown";
        DestroyWindow(cal);
    }
}

TEST_F(MonthCalendarTest, MonthDeltaSetsHowFarTheButtonsScroll) {
    HWND cal = Calendar();
    // `MCM_SETMONTHDELTA` returns the previous step, 1 for a one-month view. After setting 3, one
    // click on the next button shows March 2027, and the selected day 12 moves with it.
    EXPECT_EQ(SendMessageA(cal, MCM_SETMONTHDELTA, 3, 0), 1);
    EXPECT_EQ(SendMessageA(cal, MCM_GETMONTHDELTA, 0, 0), 3);
    user::ClickAt(cal, ScanOf(cal).firstPoint[MCHT_TITLEBTNNEXT]);
    Pump();
    int count = 0;
    auto [first, last] = MonthRange(cal, GMR_VISIBLE, &count);
    EXPECT_TRUE(SameDate(first, Date(2027, 3, 1))) << Show(first);
    EXPECT_TRUE(SameDate(CurSel(cal), Date(2027, 3, 12))) << Show(CurSel(cal));
}

TEST_F(MonthCalendarTest, ClickingTheTodayLineSelectsToday) {
    HWND cal = Calendar();
    // The selection is first moved far from today, so the click on the today line is a real change
    // and both notices are expected.
    SYSTEMTIME elsewhere = Date(2025, 6, 1);
    SendMessageA(cal, MCM_SETCURSEL, 0, P(&elsewhere));
    Scan scan = ScanOf(cal);
    ASSERT_TRUE(scan.firstPoint.count(MCHT_TODAYLINK));
    user::ClickAt(cal, scan.firstPoint[MCHT_TODAYLINK]);
    Pump();
    EXPECT_TRUE(SameDate(CurSel(cal), Date(2026, 12, 12)));
    EXPECT_EQ(CodesFrom(kId), kClickOnNewDay) << Describe(s_notices);
    EXPECT_EQ(ScanOf(Calendar(MCS_NOTODAY)).firstPoint.count(MCHT_TODAYLINK), 0u);
}

TEST_F(MonthCalendarTest, TheSelectedDayIsFilledAndTodayIsCircled) {
    HWND cal = Calendar();
    SYSTEMTIME selected = Date(2026, 12, 16);
    SendMessageA(cal, MCM_SETCURSEL, 0, P(&selected));
    Scan scan = ScanOf(cal);
    // `operator[]` would insert an empty box for a date that was not shown. The keys used here are
    // in the December grid.
    RECT selectedBox = scan.dateBox["2026-12-16"];
    RECT todayBox = scan.dateBox["2026-12-12"];
    // By default the title-background colour is the active caption colour, and the selected day is
    // painted with it.
    COLORREF titleBk = static_cast<COLORREF>(SendMessageA(cal, MCM_GETCOLOR, MCSC_TITLEBK, 0));
    EXPECT_EQ(titleBk, GetSysColor(COLOR_ACTIVECAPTION));
    // A 2 by 2 area at the cell's top-left holds 4 pixels, so 4 means the whole corner is filled.
    // Today's corner stays unfilled, and the red circle appears only around today.
    EXPECT_EQ(Pixels(cal, RECT{selectedBox.left, selectedBox.top, selectedBox.left + 2, selectedBox.top + 2}, titleBk), 4)
        << "the selected day's corner";
    EXPECT_EQ(Pixels(cal, RECT{todayBox.left, todayBox.top, todayBox.left + 2, todayBox.top + 2}, titleBk), 0);
    EXPECT_GT(Pixels(cal, todayBox, RGB(255, 0, 0)), 10) << "today has its red circle";
    EXPECT_EQ(Pixels(cal, selectedBox, RGB(255, 0, 0)), 0);

    // `MCM_SETCOLOR` returns the old colour, and the next count, taken after `UpdateWindow`, must
    // find the new green in the selected corner.
    EXPECT_EQ(SendMessageA(cal, MCM_SETCOLOR, MCSC_TITLEBK, RGB(0, 128, 0)), static_cast<LRESULT>(titleBk));
    EXPECT_EQ(Pixels(cal, RECT{selectedBox.left, selectedBox.top, selectedBox.left + 2, selectedBox.top + 2},
                     RGB(0, 128, 0)),
              4);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(cal, MCM_GETCOLOR, 6, 0)), CLR_INVALID) << "no seventh colour";

    // This second calendar is 250 by 220, the same size as the rectangle checked, so with
    // `MCS_NOTODAYCIRCLE` no red may appear anywhere in its client area.
    HWND plain = Calendar(MCS_NOTODAYCIRCLE, RECT{300, 10, 550, 230});
    EXPECT_EQ(Pixels(plain, RECT{0, 0, 250, 220}, RGB(255, 0, 0)), 0) << "no circle anywhere";
}

TEST_F(MonthCalendarTest, DayStateComesFromTheParentAndMakesDaysBold) {
    // Bit 24 stands for the 25th, and the fixture handler hands this mask out for every month
    // requested.
    m_boldDays = 1u << 24;  // the 25th of every month
    HWND cal = Calendar(MCS_DAYSTATE);
    ASSERT_EQ(m_dayStateRequests.size(), 1u) << "asked once on creation";
    int count = 0;
    auto [first, last] = MonthRange(cal, GMR_DAYSTATE, &count);
    // The request counts each month with a day on screen: November's tail, December and January's
    // head. It starts on 1 November, while the day-state range starts at the first grid cell, 29
    // November.
    EXPECT_EQ(m_dayStateRequests[0].cDayState, count) << "one entry per month on screen, partly shown ones too";
    EXPECT_EQ(count, 3) << "November's tail, December, January's head";
    EXPECT_TRUE(SameDate(m_dayStateRequests[0].stStart, Date(2026, 11, 1)));
    EXPECT_TRUE(SameDate(first, Date(2026, 11, 29)));
    EXPECT_TRUE(SameDate(last, Date(2027, 1, 9)));

    Scan scan = ScanOf(cal);
    COLORREF text = static_cast<COLORREF>(SendMessageA(cal, MCM_GETCOLOR, MCSC_TEXT, 0));
    // The bold 25th is measured first; it is measured again after `MCM_SETDAYSTATE` clears every
    // mask.
    int boldInk = Pixels(cal, scan.dateBox["2026-12-25"], text);
    MONTHDAYSTATE none[3] = {};
    // Two masks for three months on screen are refused; three zero masks are accepted and make the
    // 25th plain again.
    EXPECT_FALSE(SendMessageA(cal, MCM_SETDAYSTATE, 2, P(none))) << "the count must match the months on screen";
    ASSERT_TRUE(SendMessageA(cal, MCM_SETDAYSTATE, 3, P(none)));
    int plainInk = Pixels(cal, scan.dateBox["2026-12-25"], text);
    EXPECT_GT(boldInk, plainInk) << "bold strokes ink more";

    // After one month of scrolling, the grid spans December to February, so the new request begins
    // on 1 December.
    user::ClickAt(cal, scan.firstPoint[MCHT_TITLEBTNNEXT]);
    Pump();
    ASSERT_EQ(m_dayStateRequests.size(), 2u) << "asked again after scrolling";
    EXPECT_TRUE(SameDate(m_dayStateRequests[1].stStart, Date(2026, 12, 1)));
}

TEST_F(MonthCalendarTest, PopupPicksADateAsTheCalendarEditUsesIt) {
    // A zero-size popup owned by the fixture's parent window, then sized to its minimum rectangle
    // and shown without taking activation.
    HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, MONTHCAL_CLASS, "", WS_POPUP | WS_BORDER, 0, 0, 0,
                                 0, m_parent, nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    RECT size{};
    ASSERT_TRUE(SendMessageA(popup, MCM_GETMINREQRECT, 0, P(&size)));
    SetWindowPos(popup, nullptr, 100, 100, size.right, size.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SYSTEMTIME start = Date(2026, 7, 4);
    // Setting July 2026 as the selection brings July on screen, so `PointOfDate` can find the
    // 21st.
    ASSERT_TRUE(SendMessageA(popup, MCM_SETCURSEL, 0, P(&start)));
    POINT p = PointOfDate(popup, Date(2026, 7, 21));
    user::ClickAt(popup, p);
    Pump();
    MCHITTESTINFO hit = HitAt(popup, p);
    EXPECT_EQ(hit.uHit, 0x20001u) << "a date, as the picking loop asks";
    EXPECT_TRUE(SameDate(CurSel(popup), Date(2026, 7, 21)));
    EXPECT_EQ(HitAt(popup, POINT{-20, -20}).uHit, 0u) << "outside: nowhere, which closes the popup";
    DestroyWindow(popup);
}

// Once the parent destroys the calendar while handling `MCN_SELCHANGE`, the window must be gone,
// and no window may still hold mouse capture after the click.
TEST_F(MonthCalendarTest, AParentThatDestroysTheCalendarOnAChangeIsSafe) {
    HWND cal = Calendar();
    POINT day = PointOfDate(cal, Date(2026, 12, 9));
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == MCN_SELCHANGE)
            DestroyWindow(reinterpret_cast<const NMHDR*>(lParam)->hwndFrom);
        return false;
    };
    user::ClickAt(cal, day);
    Pump();
    EXPECT_FALSE(IsWindow(cal));
    EXPECT_EQ(GetCapture(), nullptr) << "a destroyed calendar holds no capture";
}

TEST_F(MonthCalendarTest, TodaysCircleMovesOnAtMidnight) {
    // One minute before midnight, so today is still the 12th when the calendar is created and
    // first painted.
    SetClockTo(2026, 12, 12, 23, 59);
    HWND cal = Calendar();
    Scan scan = ScanOf(cal);
    const COLORREF red = RGB(255, 0, 0);
    EXPECT_GT(Pixels(cal, scan.dateBox["2026-12-12"], red), 10);
    // The test expects this advance to carry the clock past midnight into 13 December. The scan
    // taken earlier stays valid because December remains on screen.
    clock::Advance(2 * 60 * 1000);
    Pump();
    EXPECT_EQ(Pixels(cal, scan.dateBox["2026-12-12"], red), 0) << "yesterday loses its circle";
    EXPECT_GT(Pixels(cal, scan.dateBox["2026-12-13"], red), 10) << "the new day has it";
}

}  // namespace
}  // namespace corvale::controls::testing
