/*
 * Implements a month calendar window control that shows one to twelve months, a "Today:" line and
 * optional week numbers, and lets the user pick one date or a range. Dates are held as day counts
 * and months as a single month index, so moving between days or months is plain integer
 * arithmetic. MeasureNow sizes one month, and LayoutOf places the months; painting and hit testing
 * both use these, so a click lands on exactly what was drawn. Keys, mouse and MCM_ messages all
 * change the selection through Select and then tell the parent through NotifySelection, which
 * checks that the window still exists. RefreshDayStates asks the parent for bold days whenever the
 * span of months on screen changes.
 */
#include "platform/controls/month_calendar.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/date_time_picker.h"
#include "platform/controls/unicode_format.h"
#include "platform/core/locale_api.h"
#include "platform/core/time_api.h"

namespace corvale::controls {

namespace {

// Dates are whole days counted from 1970-01-01; months are counted as year * 12 + month - 1.
using Day = std::int64_t;

// kMinMonth is MonthOf(1601, 1), that is January 1601; kMaxMonth is MonthOf(9999, 12).
constexpr int kMinYear = 1601;
constexpr int kMaxYear = 9999;
constexpr int kMinMonth = kMinYear * 12;
constexpr int kMaxMonth = kMaxYear * 12 + 11;
// Six rows of seven cells (42 days) are always enough: a 31-day month that starts on the last
// column of a row still ends in the sixth row.
constexpr int kWeeks = 6;
constexpr int kDaysPerWeek = 7;
// LayoutOf keeps columns * rows at or below this.
constexpr int kMaxMonthsShown = 12;
constexpr int kDefaultMaxSelCount = 7;
// Bounds the color part indexes; MCM_SETCOLOR and MCM_GETCOLOR reject parts outside
// 0..kColorCount-1 before indexing colors and colorSet.
constexpr int kColorCount = 6;

constexpr int kMargin = 4;       // inside a month, around its grid
constexpr int kMonthGap = 8;     // between months side by side or stacked
constexpr int kCellPadding = 3;  // each side of a day number
constexpr int kTitleGap = 2;     // between the title band and the day names
constexpr int kTodayGap = 4;     // between the circle sample and the "Today:" text
const COLORREF kTodayCircle = RGB(255, 0, 0);
// Timer identifier checked in WM_TIMER; SetTimer with the same identifier replaces the pending
// one.
constexpr UINT_PTR kMidnightTimer = 1;  // redraws today's mark when the day turns

// Example: MonthOf(2024, 3) = 2024 * 12 + 2 = 24290; YearOfMonth(24290) = 2024 and
// MonthNumber(24290) = 3. All months in use are positive, so plain / and % split them correctly.
int MonthOf(int year, int month) { return year * 12 + month - 1; }
int YearOfMonth(int month) { return month / 12; }
int MonthNumber(int month) { return month % 12 + 1; }

Day DayOf(int year, int month, int day) { return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)); }
Day FirstDayOfMonth(int month) { return DayOf(YearOfMonth(month), MonthNumber(month), 1); }
int DaysIn(int month) { return static_cast<int>(DaysInMonth(YearOfMonth(month), static_cast<unsigned>(MonthNumber(month)))); }
// Example: for February 2024, the 1st plus 29 days minus one gives the day count of the 29th.
Day LastDayOfMonth(int month) { return FirstDayOfMonth(month) + DaysIn(month) - 1; }

// Splits a day count into year, month (1..12) and day of month, narrowing the helper's 64-bit year
// to int.
void Civil(Day day, int* year, int* month, int* dayOfMonth) {
    std::int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(day, &y, &m, &d);
    *year = static_cast<int>(y);
    *month = static_cast<int>(m);
    *dayOfMonth = static_cast<int>(d);
}

int MonthContaining(Day day) {
    int y = 0, m = 0, d = 0;
    Civil(day, &y, &m, &d);
    return MonthOf(y, m);
}

// 0 = Monday ... 6 = Sunday, the numbering of the locale's first day of the week.
int WeekdayFromMonday(Day day) { return static_cast<int>((WeekdayFromDays(day) + 6) % 7); }

// Checks only the date fields (year 1601..9999, a real month and day). The time fields and
// wDayOfWeek are ignored, so callers can pass any time of day.
bool ValidDate(const SYSTEMTIME& t) {
    return t.wYear >= kMinYear && t.wYear <= kMaxYear && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysInMonth(t.wYear, t.wMonth);
}

// Performs no validation; every caller that takes a SYSTEMTIME from outside checks ValidDate
// first.
Day DayFromSystemTime(const SYSTEMTIME& t) { return DayOf(t.wYear, t.wMonth, t.wDay); }

// The date of `day` with the time of day of `time`.
SYSTEMTIME SystemTimeOf(Day day, const SYSTEMTIME& time = SYSTEMTIME{}) {
    // Starts from `time`, so its hour-to-millisecond fields carry over; the default argument gives
    // all-zero times.
    SYSTEMTIME t = time;
    int y = 0, m = 0, d = 0;
    Civil(day, &y, &m, &d);
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    // Sunday-based like SYSTEMTIME, which is why WeekdayFromMonday adds 6 to the same value.
    t.wDayOfWeek = static_cast<WORD>(WeekdayFromDays(day));
    return t;
}

// The same day of another month, or that month's last day when it is shorter.
Day AddMonths(Day day, int months) {
    int y = 0, m = 0, d = 0;
    Civil(day, &y, &m, &d);
    // The target month is clamped to January 1601..December 9999, so a large offset stops at the
    // edge instead of leaving the supported years.
    int target = std::clamp(MonthOf(y, m) + months, kMinMonth, kMaxMonth);
    // Example: AddMonths(31 January 2024, 1) targets February 2024, which has 29 days; min(31, 29)
    // = 29 gives 29 February.
    return FirstDayOfMonth(target) + std::min(d, DaysIn(target)) - 1;
}

std::string LocaleText(LCTYPE type) {
    char buffer[128] = {};
    // When the call writes nothing, the zeroed buffer makes the result an empty string.
    GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof(buffer));
    return buffer;
}

int LocaleFirstDayOfWeek() {
    std::string value = LocaleText(LOCALE_IFIRSTDAYOFWEEK);
    // The locale value is a single digit with 0 = Monday; an empty or unexpected value falls back
    // to 6, Sunday in that count.
    int day = value.empty() ? 6 : value[0] - '0';
    return day >= 0 && day < kDaysPerWeek ? day : 6;
}

// The sizes of one month and the today line in the current font.
struct Metrics {
    // The widest of "00" and the seven short day names, plus kCellPadding on each side, so every
    // column fits both day numbers and names.
    int cellWidth = 0;
    int cellHeight = 0;
    int titleHeight = 0;
    int weekColumnWidth = 0;  // 0 without MCS_WEEKNUMBERS
    // Margins on both sides, the optional week column and seven cells.
    int monthWidth = 0;
    int monthHeight = 0;
    // dayNamesTop and gridTop are offsets from the top of a month, not window coordinates.
    int dayNamesTop = 0;
    int gridTop = 0;
    int todayHeight = 0;  // 0 with MCS_NOTODAY
    // Width of the whole "Today:" line including its circle sample and margins; 0 with
    // MCS_NOTODAY.
    int todayWidth = 0;
};

// What a measurement depends on.
struct MeasureKey {
    HFONT font = nullptr;
    DWORD style = 0;
    // The locale changes day and month names, and therefore text widths.
    LCID locale = 0;
    // The "Today:" text changes with the date, so its width is measured again when the day turns.
    Day today = 0;
    bool operator==(const MeasureKey&) const = default;
};

// Per-window state reached through State(hwnd); every handler and helper reads and updates it, and
// it is detached in WM_NCDESTROY.
struct CalendarState {
    HFONT font = nullptr;
    HFONT boldFont = nullptr;  // made from `font` for titles, the today line and bold days
    // A part uses colors[part] only when colorSet[part] is true; otherwise ColorOf falls back to a
    // system color.
    COLORREF colors[kColorCount] = {};
    bool colorSet[kColorCount] = {};
    int firstDayOfWeek = -1;  // -1: the locale's
    // With todaySet false, Today() reads the local clock on each call.
    bool todaySet = false;
    Day today = 0;
    // The inclusive selected days; every setter keeps selStart <= selEnd, and in single-select
    // mode they are equal.
    Day selStart = 0;
    Day selEnd = 0;
    Day anchor = 0;          // the fixed end of a range being extended
    SYSTEMTIME timeOfDay{};  // kept from MCM_SETCURSEL
    int maxSelCount = kDefaultMaxSelCount;
    // GDTR_MIN and GDTR_MAX say whether rangeMin and rangeMax apply; without the flag, the
    // matching field is not read.
    DWORD rangeFlags = 0;
    Day rangeMin = 0;
    Day rangeMax = 0;
    int firstMonth = 0;  // the first month shown whole
    int monthDelta = 0;  // 0: scroll by the months shown
    // Bold days, one entry per month from `dayStateFirstMonth` (the partly shown ones too).
    std::vector<MONTHDAYSTATE> dayStates;
    // -1 until RefreshDayStates first runs; BoldDay treats it as "no bold days".
    int dayStateFirstMonth = -1;
    bool tracking = false;  // the left button went down on a date
    bool focused = false;
    // The last measurement and what it depended on: hit tests come with every mouse move.
    mutable Metrics metrics;
    mutable MeasureKey measuredFor;
    mutable bool measured = false;
};

// Returns the state attached to this window by the shared control support.
CalendarState* State(HWND hwnd) { return StateOf<CalendarState>(hwnd); }
bool MultiSelect(HWND hwnd) { return (StyleOf(hwnd) & MCS_MULTISELECT) != 0; }

// Fallback colors for parts never set; the default branch covers the trailing-text part and any
// other index.
COLORREF DefaultColor(int part) {
    switch (part) {
    case MCSC_BACKGROUND: return GetSysColor(COLOR_WINDOW);
    case MCSC_TEXT: return GetSysColor(COLOR_WINDOWTEXT);
    case MCSC_TITLEBK: return GetSysColor(COLOR_ACTIVECAPTION);
    case MCSC_TITLETEXT: return GetSysColor(COLOR_CAPTIONTEXT);
    case MCSC_MONTHBK: return GetSysColor(COLOR_WINDOW);
    default: return GetSysColor(COLOR_GRAYTEXT);
    }
}

// `part` must be 0..kColorCount-1, which the message handlers check before calling.
COLORREF ColorOf(const CalendarState* s, int part) { return s->colorSet[part] ? s->colors[part] : DefaultColor(part); }

// A date set by MCM_SETTODAY overrides the clock until MCM_SETTODAY is sent with no date.
Day Today(const CalendarState* s) {
    if (s->todaySet)
        return s->today;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return DayFromSystemTime(now);
}

int FirstDayOfWeek(const CalendarState* s) { return s->firstDayOfWeek >= 0 ? s->firstDayOfWeek : LocaleFirstDayOfWeek(); }

// Always enforces 1601-01-01..9999-12-31, and the optional limits inclusively on top of that.
bool InRange(const CalendarState* s, Day day) {
    if (day < DayOf(kMinYear, 1, 1) || day > DayOf(kMaxYear, 12, 31))
        return false;
    if ((s->rangeFlags & GDTR_MIN) && day < s->rangeMin)
        return false;
    if ((s->rangeFlags & GDTR_MAX) && day > s->rangeMax)
        return false;
    return true;
}

// Applies only the optional limits, not the fixed year bounds.
Day ClampToRange(const CalendarState* s, Day day) {
    if ((s->rangeFlags & GDTR_MIN) && day < s->rangeMin)
        day = s->rangeMin;
    if ((s->rangeFlags & GDTR_MAX) && day > s->rangeMax)
        day = s->rangeMax;
    return day;
}

// Rebuilds the bold variant from the current font (or the default one) by copying its LOGFONT and
// raising the weight. The old handle is deleted first because the state owns it. If creation
// fails, boldFont is null and every user falls back to the normal font.
void MakeBoldFont(CalendarState* s) {
    if (s->boldFont)
        DeleteObject(s->boldFont);
    LOGFONTA lf{};
    GetObjectA(FontOrDefault(s->font), sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    s->boldFont = CreateFontIndirectA(&lf);
}

// ---- Geometry ----

std::string DayName(int weekdayFromMonday) {
    // LOCALE_SABBREVDAYNAME1 is Monday, which matches the Monday-based index used here.
    return LocaleText(static_cast<LCTYPE>(LOCALE_SABBREVDAYNAME1 + weekdayFromMonday));
}

// The month name, a space and the year; HitTestAt relies on this exact shape to split the title
// into month and year parts.
std::string TitleText(int month) {
    return LocaleText(static_cast<LCTYPE>(LOCALE_SMONTHNAME1 + MonthNumber(month) - 1)) + " " +
           std::to_string(YearOfMonth(month));
}

std::string MonthNameText(int month) {
    return LocaleText(static_cast<LCTYPE>(LOCALE_SMONTHNAME1 + MonthNumber(month) - 1));
}

std::string TodayText(const CalendarState* s) {
    return "Today: " + FormatDateTime(LocaleText(LOCALE_SSHORTDATE), SystemTimeOf(Today(s)));
}

int TextWidth(HDC dc, const std::string& text) { return TextSize(dc, text.c_str(), static_cast<int>(text.size())).cx; }

// Measures in a screen-compatible memory DC with the bold font when there is one, because titles,
// the today line and bold days use it. Example with tmHeight 16, "00" 14 px and a widest day name
// of 20 px: cellWidth 26, cellHeight 18, titleHeight 24, dayNamesTop 26, gridTop 46, monthHeight
// 46 + 6 * 18 + 4 = 158, and monthWidth 8 + 7 * 26 = 190 without week numbers.
Metrics MeasureNow(HWND hwnd, const CalendarState* s) {
    Metrics m;
    DWORD style = StyleOf(hwnd);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, s->boldFont ? s->boldFont : FontOrDefault(s->font));
    TEXTMETRICA tm{};
    GetTextMetrics(dc, &tm);
    int widest = TextWidth(dc, "00");
    for (int d = 0; d < kDaysPerWeek; ++d)
        widest = std::max(widest, TextWidth(dc, DayName(d)));
    m.cellWidth = widest + 2 * kCellPadding;
    m.cellHeight = tm.tmHeight + 2;
    m.titleHeight = tm.tmHeight + 8;
    // Week numbers have at most two digits, so "00" plus padding sizes their column.
    m.weekColumnWidth = (style & MCS_WEEKNUMBERS) ? TextWidth(dc, "00") + 2 * kCellPadding : 0;
    m.monthWidth = 2 * kMargin + m.weekColumnWidth + kDaysPerWeek * m.cellWidth;
    m.dayNamesTop = m.titleHeight + kTitleGap;
    m.gridTop = m.dayNamesTop + m.cellHeight + 2;  // a line under the day names
    m.monthHeight = m.gridTop + kWeeks * m.cellHeight + kMargin;
    if (!(style & MCS_NOTODAY)) {
        m.todayHeight = m.cellHeight + 4;
        // The circle sample takes one cell's width plus a gap, unless MCS_NOTODAYCIRCLE removes
        // it.
        int sample = (style & MCS_NOTODAYCIRCLE) ? 0 : m.cellWidth + kTodayGap;
        m.todayWidth = kMargin + sample + TextWidth(dc, TodayText(s)) + kMargin;
    }
    // The original font is selected back before the DC is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return m;
}

// Hit tests run on every mouse move, so the cached metrics are reused until the font, style,
// locale or today's date differs from what they were measured for. A copy is returned.
Metrics Measure(HWND hwnd, const CalendarState* s) {
    MeasureKey key{s->font, StyleOf(hwnd), GetUserDefaultLCID(), Today(s)};
    if (!s->measured || !(s->measuredFor == key)) {
        s->metrics = MeasureNow(hwnd, s);
        s->measuredFor = key;
        s->measured = true;
    }
    return s->metrics;
}

struct Layout {
    Metrics m;
    int columns = 1;
    int rows = 1;
    POINT origin{};  // top left of the first month
    RECT today{};    // the "Today:" line; empty with MCS_NOTODAY
    int count() const { return columns * rows; }
};

// Fits as many whole months into the client area as it can and centres the block, with the today
// line below it.
Layout LayoutOf(HWND hwnd, const CalendarState* s) {
    Layout l;
    l.m = Measure(hwnd, s);
    RECT client = ClientRectOf(hwnd);
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    // n months need n * monthWidth + (n - 1) * kMonthGap, so adding one gap to both sides of the
    // division counts them. Example: width 400 and monthWidth 190 give 408 / 198 = 2 columns.
    l.columns = std::clamp((width + kMonthGap) / (l.m.monthWidth + kMonthGap), 1, kMaxMonthsShown);
    // Rows are capped at kMaxMonthsShown / columns, so 5 columns allow at most 2 rows (10 months)
    // and the total never exceeds 12.
    l.rows = std::clamp((height - l.m.todayHeight + kMonthGap) / (l.m.monthHeight + kMonthGap), 1,
                        kMaxMonthsShown / l.columns);
    int usedWidth = l.columns * l.m.monthWidth + (l.columns - 1) * kMonthGap;
    int usedHeight = l.rows * l.m.monthHeight + (l.rows - 1) * kMonthGap + l.m.todayHeight;
    // When the client area is smaller than the block, the origin stays at 0 instead of going
    // negative, and the overflow is cut off at the right and bottom.
    l.origin = POINT{std::max(0, (width - usedWidth) / 2), std::max(0, (height - usedHeight) / 2)};
    if (l.m.todayHeight > 0) {
        // The today line sits under the last row, starts at the left edge of the block and is at
        // least one month wide.
        int top = l.origin.y + usedHeight - l.m.todayHeight;
        l.today = RECT{l.origin.x, top, l.origin.x + std::max(l.m.todayWidth, l.m.monthWidth), top + l.m.todayHeight};
    }
    return l;
}

// Months are placed row by row; index 0, at the top left, is firstMonth.
RECT MonthRect(const Layout& l, int index) {
    int column = index % l.columns;
    int row = index / l.columns;
    int left = l.origin.x + column * (l.m.monthWidth + kMonthGap);
    int top = l.origin.y + row * (l.m.monthHeight + kMonthGap);
    return RECT{left, top, left + l.m.monthWidth, top + l.m.monthHeight};
}

RECT TitleRect(const Layout& l, int index) {
    RECT r = MonthRect(l, index);
    r.bottom = r.top + l.m.titleHeight;
    return r;
}

// The scroll buttons sit at the outer ends of the first row of titles.
RECT PrevButtonRect(const Layout& l) {
    // The previous button is a square inset 2 px into the title of month 0.
    RECT t = TitleRect(l, 0);
    int size = l.m.titleHeight - 4;
    return RECT{t.left + 2, t.top + 2, t.left + 2 + size, t.top + 2 + size};
}

RECT NextButtonRect(const Layout& l) {
    // The next button uses the title of the last column in the first row, so it stays at the top
    // right when there are several rows.
    RECT t = TitleRect(l, l.columns - 1);
    int size = l.m.titleHeight - 4;
    return RECT{t.right - 2 - size, t.top + 2, t.right - 2, t.top + 2 + size};
}

// The day grid starts after the left margin and the week-number column.
int GridLeft(const Layout& l, int index) { return MonthRect(l, index).left + kMargin + l.m.weekColumnWidth; }
int GridTop(const Layout& l, int index) { return MonthRect(l, index).top + l.m.gridTop; }

// `cell` runs 0..41 row by row, with column cell % 7 and row cell / 7.
RECT CellRect(const Layout& l, int index, int cell) {
    int left = GridLeft(l, index) + (cell % kDaysPerWeek) * l.m.cellWidth;
    int top = GridTop(l, index) + (cell / kDaysPerWeek) * l.m.cellHeight;
    return RECT{left, top, left + l.m.cellWidth, top + l.m.cellHeight};
}

// The first date of a month's grid: the first day of the week on or before the 1st.
Day GridStart(const CalendarState* s, int month) {
    Day first = FirstDayOfMonth(month);
    // Example: the 1st is a Wednesday (2, Monday-based) and weeks start on Sunday (6): (2 - 6 + 7)
    // % 7 = 3, so the grid starts three days earlier, on a Sunday. When the 1st already falls on
    // the first day of the week, the offset is 0.
    return first - (WeekdayFromMonday(first) - FirstDayOfWeek(s) + kDaysPerWeek) % kDaysPerWeek;
}

int LastMonth(const CalendarState* s, const Layout& l) { return s->firstMonth + l.count() - 1; }

// The first and last dates on screen: the grey days of the neighbouring months included.
Day FirstShownDay(const CalendarState* s) { return GridStart(s, s->firstMonth); }
// The 42nd cell of the last month's grid, which includes its trailing grey days.
Day LastShownDay(const CalendarState* s, const Layout& l) {
    return GridStart(s, LastMonth(s, l)) + kWeeks * kDaysPerWeek - 1;
}

// Grey days before a month are drawn only in the first month, and those after it only in the last.
// Months in between leave those cells blank, so no date appears twice on screen.
bool ShownInMonth(const CalendarState* s, const Layout& l, int index, Day day) {
    int month = s->firstMonth + index;
    if (day < FirstDayOfMonth(month))
        return index == 0;
    if (day > LastDayOfMonth(month))
        return index == l.count() - 1;
    return true;
}

// ---- Week numbers ----

// Weeks that start on Monday are numbered as ISO 8601 does (week 1 holds the first
// Thursday); other weeks count from the one that holds January 1st.
int WeekNumber(const CalendarState* s, Day rowStart) {
    int first = FirstDayOfWeek(s);
    if (first == 0) {
        // ISO weeks belong to the year of their Thursday. Example: a row starting Monday 30
        // December 2024 has its Thursday on 2 January 2025, one day after 1 January, so (1 / 7) +
        // 1 = week 1.
        Day thursday = rowStart + 3;
        int y = 0, m = 0, d = 0;
        Civil(thursday, &y, &m, &d);
        return static_cast<int>((thursday - DayOf(y, 1, 1)) / kDaysPerWeek) + 1;
    }
    // The row takes the year of its last day, so a row running from December into January is week
    // 1 of the new year.
    Day last = rowStart + kDaysPerWeek - 1;
    int y = 0, m = 0, d = 0;
    Civil(last, &y, &m, &d);
    Day january1 = DayOf(y, 1, 1);
    // offset counts the days of January 1's week that fall before January 1. Example: weeks start
    // Sunday (6) and 1 January is a Wednesday (2): offset 3, so the row ending 4 January gives (3
    // + 3) / 7 + 1 = 1, and the row ending 11 January gives (10 + 3) / 7 + 1 = 2.
    int offset = (WeekdayFromMonday(january1) - first + kDaysPerWeek) % kDaysPerWeek;
    return static_cast<int>((last - january1 + offset) / kDaysPerWeek) + 1;
}

// ---- Hit testing ----

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A hit-test result. For date-like codes, hasDay tells whether `day` holds a day count; for
// MCHT_CALENDARDAY, `day` holds the column's weekday and hasDay stays false.
struct Hit {
    UINT code = MCHT_NOWHERE;
    Day day = 0;
    bool hasDay = false;
};

// Tests in order: outside the client area, the today line, then each month's title, day-name row,
// week column and grid. Points inside the client but on no part (gaps, margins, blank cells)
// report MCHT_CALENDARBK.
Hit HitTestAt(HWND hwnd, const CalendarState* s, POINT p) {
    Hit hit;
    Layout l = LayoutOf(hwnd, s);
    if (!Inside(ClientRectOf(hwnd), p))
        return hit;
    if (l.m.todayHeight > 0 && Inside(l.today, p)) {
        hit.code = MCHT_TODAYLINK;
        hit.day = Today(s);
        hit.hasDay = true;
        return hit;
    }
    hit.code = MCHT_CALENDARBK;
    for (int index = 0; index < l.count(); ++index) {
        RECT month = MonthRect(l, index);
        if (!Inside(month, p))
            continue;
        int shown = s->firstMonth + index;
        // Every part of a title reports the first day of its month.
        if (Inside(TitleRect(l, index), p)) {
            hit.day = FirstDayOfMonth(shown);
            hit.hasDay = true;
            if (index == 0 && Inside(PrevButtonRect(l), p)) {
                hit.code = MCHT_TITLEBTNPREV;
                return hit;
            }
            if (index == l.columns - 1 && Inside(NextButtonRect(l), p)) {
                hit.code = MCHT_TITLEBTNNEXT;
                return hit;
            }
            // The title is centred: month name, a space, the year.
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, s->boldFont ? s->boldFont : FontOrDefault(s->font));
            // The title's total width and the width of the name plus its space split the centred
            // text: the name part comes first and the year takes the rest. The same font as in
            // PaintMonth is used so the measured widths match the drawn ones.
            int total = TextWidth(dc, TitleText(shown));
            int nameWidth = TextWidth(dc, MonthNameText(shown) + " ");
            SelectObject(dc, old);
            DeleteDC(dc);
            RECT title = TitleRect(l, index);
            // The left edge where DT_CENTER places text of width `total` inside the title.
            int left = (title.left + title.right - total) / 2;
            if (p.x >= left && p.x < left + nameWidth)
                hit.code = MCHT_TITLEMONTH;
            else if (p.x >= left + nameWidth && p.x < left + total)
                hit.code = MCHT_TITLEYEAR;
            else
                hit.code = MCHT_TITLEBK;
            return hit;
        }
        int gridLeft = GridLeft(l, index);
        int gridRight = gridLeft + kDaysPerWeek * l.m.cellWidth;
        int top = month.top + l.m.dayNamesTop;
        // The row of day names, between the title and the grid.
        if (p.y >= top && p.y < top + l.m.cellHeight && p.x >= gridLeft && p.x < gridRight) {
            hit.code = MCHT_CALENDARDAY;
            // The column's day of the week (0 = Monday), as the date field would say it.
            hit.day = (p.x - gridLeft) / l.m.cellWidth;
            return hit;
        }
        int gridTop = GridTop(l, index);
        // Points in the month's margins above or below the grid stay MCHT_CALENDARBK.
        if (p.y < gridTop || p.y >= gridTop + kWeeks * l.m.cellHeight)
            return hit;
        int row = (p.y - gridTop) / l.m.cellHeight;
        Day rowStart = GridStart(s, shown) + row * kDaysPerWeek;
        // The week-number column is just left of the grid and reports the row's first day.
        if (l.m.weekColumnWidth > 0 && p.x >= gridLeft - l.m.weekColumnWidth && p.x < gridLeft) {
            hit.code = MCHT_CALENDARWEEKNUM;
            hit.day = rowStart;
            hit.hasDay = true;
            return hit;
        }
        if (p.x < gridLeft || p.x >= gridRight)
            return hit;
        Day day = rowStart + (p.x - gridLeft) / l.m.cellWidth;
        // Blank cells, whose dates are left to the first or last month, report MCHT_CALENDARBK.
        if (!ShownInMonth(s, l, index, day))
            return hit;
        hit.day = day;
        hit.hasDay = true;
        // Grey days of the neighbouring months get their own codes, which OnButtonUp uses to bring
        // the month into view.
        hit.code = day < FirstDayOfMonth(shown)   ? MCHT_CALENDARDATEPREV
                   : day > LastDayOfMonth(shown) ? MCHT_CALENDARDATENEXT
                                                 : MCHT_CALENDARDATE;
        return hit;
    }
    return hit;
}

// ---- Painting ----

void DrawCentred(HDC dc, const std::string& text, RECT r, COLORREF color) {
    // DrawTextA gets a copy of the rectangle, because `r` is taken by value.
    SetTextColor(dc, color);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// A one-pixel-high filled rectangle serves as the line.
void HorizontalLine(HDC dc, int left, int right, int y, COLORREF color) {
    look::FillSolid(dc, RECT{left, y, right, y + 1}, color);
}

// The null brush leaves the cell's fill and day number visible inside the circle. The pen is
// created and deleted on each call, after both old objects are selected back.
void TodayCircle(HDC dc, const RECT& r) {
    HPEN pen = CreatePen(PS_SOLID, 1, kTodayCircle);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

bool BoldDay(const CalendarState* s, Day day) {
    // dayStates[0] belongs to dayStateFirstMonth; days of months outside the fetched span are
    // never bold.
    int index = MonthContaining(day) - s->dayStateFirstMonth;
    if (s->dayStateFirstMonth < 0 || index < 0 || index >= static_cast<int>(s->dayStates.size()))
        return false;
    int y = 0, m = 0, d = 0;
    Civil(day, &y, &m, &d);
    // Bit d - 1 of the month's mask marks day d; for example, the 1st is bit 0.
    return (s->dayStates[static_cast<size_t>(index)] >> (d - 1)) & 1;
}

// Paints back to front: the month background, the title band and text, the scroll arrows, the day
// names and separator line, then week numbers and day cells, and the focus frame last.
void PaintMonth(HWND hwnd, const CalendarState* s, const Layout& l, int index, HDC dc) {
    const Metrics& m = l.m;
    int shown = s->firstMonth + index;
    RECT month = MonthRect(l, index);
    look::FillSolid(dc, month, ColorOf(s, MCSC_MONTHBK));
    RECT title = TitleRect(l, index);
    look::FillSolid(dc, title, ColorOf(s, MCSC_TITLEBK));
    HFONT normal = FontOrDefault(s->font);
    SelectObject(dc, s->boldFont ? s->boldFont : normal);
    DrawCentred(dc, TitleText(shown), title, ColorOf(s, MCSC_TITLETEXT));
    // The arrows are drawn greyed while the window is disabled.
    bool disabled = !IsWindowEnabled(hwnd);
    if (index == 0)
        look::ArrowButton(dc, PrevButtonRect(l), look::Arrow::Left, false, disabled);
    if (index == l.columns - 1)
        look::ArrowButton(dc, NextButtonRect(l), look::Arrow::Right, false, disabled);

    SelectObject(dc, normal);
    int gridLeft = GridLeft(l, index);
    int first = FirstDayOfWeek(s);
    COLORREF accent = ColorOf(s, MCSC_TITLEBK);
    for (int c = 0; c < kDaysPerWeek; ++c) {
        RECT r{gridLeft + c * m.cellWidth, month.top + m.dayNamesTop, gridLeft + (c + 1) * m.cellWidth,
               month.top + m.dayNamesTop + m.cellHeight};
        // Column c shows day (first + c) % 7; with Sunday first (6), column 0 is Sunday and column
        // 1 is Monday.
        DrawCentred(dc, DayName((first + c) % kDaysPerWeek), r, accent);
    }
    // Drawn 2 px above the grid, in the 2 px gap that MeasureNow leaves under the day names.
    HorizontalLine(dc, gridLeft, gridLeft + kDaysPerWeek * m.cellWidth, month.top + m.gridTop - 2,
                   ColorOf(s, MCSC_TEXT));

    Day start = GridStart(s, shown);
    Day today = Today(s);
    bool circle = !(StyleOf(hwnd) & MCS_NOTODAYCIRCLE);
    for (int row = 0; row < kWeeks; ++row) {
        if (m.weekColumnWidth > 0) {
            RECT r = CellRect(l, index, row * kDaysPerWeek);
            r.right = r.left;
            r.left -= m.weekColumnWidth;
            DrawCentred(dc, std::to_string(WeekNumber(s, start + row * kDaysPerWeek)), r, accent);
        }
        for (int c = 0; c < kDaysPerWeek; ++c) {
            int cell = row * kDaysPerWeek + c;
            Day day = start + cell;
            // Blank cells get nothing, not even the month background's number.
            if (!ShownInMonth(s, l, index, day))
                continue;
            RECT r = CellRect(l, index, cell);
            bool own = day >= FirstDayOfMonth(shown) && day <= LastDayOfMonth(shown);
            bool selected = day >= s->selStart && day <= s->selEnd;
            // Days of this month that lie inside the allowed range use the normal text color; grey
            // neighbour days and out-of-range days use the trailing-text color.
            COLORREF text = own && InRange(s, day) ? ColorOf(s, MCSC_TEXT) : ColorOf(s, MCSC_TRAILINGTEXT);
            // The selection fill comes before the circle and the number so both stay visible on
            // top of it.
            if (selected) {
                look::FillSolid(dc, r, ColorOf(s, MCSC_TITLEBK));
                text = ColorOf(s, MCSC_TITLETEXT);
            }
            if (circle && day == today)
                TodayCircle(dc, r);
            int y = 0, mo = 0, d = 0;
            Civil(day, &y, &mo, &d);
            // A bold day falls back to the normal font when no bold font could be created.
            SelectObject(dc, BoldDay(s, day) && s->boldFont ? s->boldFont : normal);
            DrawCentred(dc, std::to_string(d), r, text);
        }
    }
    SelectObject(dc, normal);
    // The focus frame marks the single selected day, and only in the month whose grid shows it;
    // the cell index is its offset from the grid start.
    if (s->focused && !MultiSelect(hwnd) && s->selStart >= start && s->selStart < start + kWeeks * kDaysPerWeek &&
        ShownInMonth(s, l, index, s->selStart)) {
        RECT r = CellRect(l, index, static_cast<int>(s->selStart - start));
        look::FocusFrame(dc, r);
    }
}

// Draws the optional circle sample, then the "Today:" text left-aligned in the bold font, inside
// the rectangle from LayoutOf.
void PaintToday(HWND hwnd, const CalendarState* s, const Layout& l, HDC dc) {
    if (l.m.todayHeight == 0)
        return;
    RECT line = l.today;
    int x = line.left + kMargin;
    if (!(StyleOf(hwnd) & MCS_NOTODAYCIRCLE)) {
        // The sample circle is one cell in size, 2 px below the top of the line, matching the
        // space counted in MeasureNow.
        TodayCircle(dc, RECT{x, line.top + 2, x + l.m.cellWidth, line.top + 2 + l.m.cellHeight});
        x += l.m.cellWidth + kTodayGap;
    }
    SelectObject(dc, s->boldFont ? s->boldFont : FontOrDefault(s->font));
    SetTextColor(dc, ColorOf(s, MCSC_TEXT));
    std::string text = TodayText(s);
    RECT r{x, line.top, line.right, line.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Fills the whole client area first, which covers the gaps between months; WM_ERASEBKGND is
// skipped, so this is the only erase. SaveDC and RestoreDC undo the fonts, colors and background
// mode that the month and today painters leave selected.
void Paint(HWND hwnd, const CalendarState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    look::FillSolid(dc, client, ColorOf(s, MCSC_BACKGROUND));
    Layout l = LayoutOf(hwnd, s);
    int savedState = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    for (int index = 0; index < l.count(); ++index)
        PaintMonth(hwnd, s, l, index, dc);
    PaintToday(hwnd, s, l, dc);
    RestoreDC(dc, savedState);
}

// ---- State changes ----

// Wakes the calendar just after the next local midnight, so that today's circle and
// the today line move on by themselves.
void ArmMidnightTimer(HWND hwnd) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    constexpr UINT kDayMs = 24u * 60 * 60 * 1000;
    // Example: at 23:59:59.500, sinceMidnight is 86,399,500 ms, so the timer fires after 500 ms.
    // The min keeps the delay at least 1 ms even for an unexpected time such as a leap second.
    UINT sinceMidnight = ((now.wHour * 60u + now.wMinute) * 60u + now.wSecond) * 1000u + now.wMilliseconds;
    SetTimer(hwnd, kMidnightTimer, kDayMs - std::min(sinceMidnight, kDayMs - 1), nullptr);
}

// Asks the parent for the bold days whenever the months on screen change.
void RefreshDayStates(HWND hwnd, CalendarState* s) {
    // The span includes the grey days of neighbouring months, so with one month shown and grey
    // days on both sides it covers three months.
    Layout l = LayoutOf(hwnd, s);
    int first = MonthContaining(FirstShownDay(s));
    int count = MonthContaining(LastShownDay(s, l)) - first + 1;
    // An unchanged span keeps the current states, including any set through MCM_SETDAYSTATE.
    if (first == s->dayStateFirstMonth && count == static_cast<int>(s->dayStates.size()))
        return;
    s->dayStateFirstMonth = first;
    // Old bold marks are cleared before the request, so a parent that answers nothing leaves no
    // stale bold days; without MCS_DAYSTATE the zeros stay.
    s->dayStates.assign(static_cast<size_t>(count), 0);
    if (!(StyleOf(hwnd) & MCS_DAYSTATE))
        return;
    NMDAYSTATE info{};
    info.stStart = SystemTimeOf(FirstDayOfMonth(first));
    info.cDayState = count;
    // The parent fills a separate buffer, so its answer only replaces dayStates after the checks
    // below.
    std::vector<MONTHDAYSTATE> answer(static_cast<size_t>(count), 0);
    info.prgDayState = answer.data();
    // The parent may destroy the window or send messages back during this call.
    NotifyParent(hwnd, &info.nmhdr, MCN_GETDAYSTATE);
    // The parent may have answered by MCM_SETDAYSTATE meanwhile; its buffer wins when filled.
    if (IsWindow(hwnd) && State(hwnd) == s && std::any_of(answer.begin(), answer.end(), [](DWORD d) { return d != 0; }))
        s->dayStates = answer;
}

// Clamps so that the last month shown is no later than December 9999. It returns early without
// refreshing day states when nothing moves; otherwise it repaints and then asks for the new span's
// bold days.
void ShowMonth(HWND hwnd, CalendarState* s, int firstMonth) {
    Layout l = LayoutOf(hwnd, s);
    firstMonth = std::clamp(firstMonth, kMinMonth, std::max(kMinMonth, kMaxMonth - l.count() + 1));
    if (firstMonth == s->firstMonth)
        return;
    s->firstMonth = firstMonth;
    InvalidateRect(hwnd, nullptr, TRUE);
    RefreshDayStates(hwnd, s);
}

// Scrolls as little as needed for the month of `day` to be shown whole.
void EnsureVisible(HWND hwnd, CalendarState* s, Day day) {
    Layout l = LayoutOf(hwnd, s);
    // Moves the block so the month is first when it lies before the view, or last when it lies
    // after it.
    int month = MonthContaining(day);
    if (month < s->firstMonth)
        ShowMonth(hwnd, s, month);
    else if (month > LastMonth(s, l))
        ShowMonth(hwnd, s, month - l.count() + 1);
}

// Tells the parent; false when the parent destroyed the calendar meanwhile, after which
// `s` is gone.
bool NotifySelection(HWND hwnd, CalendarState* s, UINT code) {
    NMSELCHANGE info{};
    // Both ends carry the time of day kept from MCM_SETCURSEL.
    info.stSelStart = SystemTimeOf(s->selStart, s->timeOfDay);
    info.stSelEnd = SystemTimeOf(s->selEnd, s->timeOfDay);
    NotifyParent(hwnd, &info.nmhdr, code);
    // Callers must not touch `s` after a false return.
    return IsWindow(hwnd) && State(hwnd) == s;
}

// Sets the selection to the days from `anchor` to `end` (either order), cut to the
// maximum count from the anchor's side. Returns whether anything changed.
bool Select(HWND hwnd, CalendarState* s, Day anchor, Day end) {
    // In single-select mode the anchor collapses onto the clicked or moved-to day.
    if (!MultiSelect(hwnd))
        anchor = end;
    int limit = MultiSelect(hwnd) ? s->maxSelCount : 1;
    // The free end is cut to `limit` days from the anchor. Example with limit 7: anchor 10 and end
    // 20 give end 16; anchor 10 and end 2 give end 4.
    if (end > anchor)
        end = std::min<Day>(end, anchor + limit - 1);
    else
        end = std::max<Day>(end, anchor - limit + 1);
    Day from = std::min(anchor, end);
    Day to = std::max(anchor, end);
    // The anchor is stored even when the days are unchanged, so a later Shift extension starts
    // from it.
    s->anchor = anchor;
    if (from == s->selStart && to == s->selEnd)
        return false;
    s->selStart = from;
    s->selEnd = to;
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// The end of the selection that moves with the keys and the mouse.
Day MovingEnd(const CalendarState* s) { return s->anchor == s->selStart ? s->selEnd : s->selStart; }

void Scroll(HWND hwnd, CalendarState* s, int direction) {
    Layout l = LayoutOf(hwnd, s);
    // A delta of 0 pages by the number of months shown.
    int delta = (s->monthDelta > 0 ? s->monthDelta : l.count()) * direction;
    int target = s->firstMonth + delta;
    // Never scroll to where nothing can be chosen.
    if (s->rangeFlags & GDTR_MIN)
        target = std::max(target, MonthContaining(s->rangeMin) - l.count() + 1);
    if (s->rangeFlags & GDTR_MAX)
        target = std::min(target, MonthContaining(s->rangeMax));
    int before = s->firstMonth;
    ShowMonth(hwnd, s, target);
    // The months actually moved after ShowMonth clamped the target; the selection shifts by this
    // amount, not by the request.
    int moved = s->firstMonth - before;
    if (moved == 0)
        return;
    // The selection goes along with the months, as far as the limits allow.
    Day start = ClampToRange(s, AddMonths(s->selStart, moved));
    Day end = ClampToRange(s, AddMonths(s->selEnd, moved));
    // Keeps the anchor on the same side of the range, so a Shift extension after scrolling still
    // pivots on it.
    bool anchorAtStart = s->anchor == s->selStart;
    if (Select(hwnd, s, anchorAtStart ? start : end, anchorAtStart ? end : start))
        NotifySelection(hwnd, s, MCN_SELCHANGE);
}

void OnKeyDown(HWND hwnd, CalendarState* s, WPARAM key) {
    // Keys move from the free end of the selection, which in single-select mode is the selected
    // day.
    Day from = MovingEnd(s);
    Day to = from;
    bool ctrl = KeyDown(VK_CONTROL);
    int y = 0, m = 0, d = 0;
    Civil(from, &y, &m, &d);
    switch (key) {
    case VK_LEFT: to = from - 1; break;
    case VK_RIGHT: to = from + 1; break;
    case VK_UP: to = from - kDaysPerWeek; break;
    case VK_DOWN: to = from + kDaysPerWeek; break;
    // Ctrl with Page Up or Page Down moves a year; AddMonths keeps the day or falls back to the
    // shorter month's last day.
    case VK_PRIOR: to = AddMonths(from, ctrl ? -12 : -1); break;
    case VK_NEXT: to = AddMonths(from, ctrl ? 12 : 1); break;
    // Home and End go to the first and last day of the moving end's month.
    case VK_HOME: to = FirstDayOfMonth(MonthOf(y, m)); break;
    case VK_END: to = LastDayOfMonth(MonthOf(y, m)); break;
    default: return;
    }
    // Keys that would leave the allowed range, or that land on the same day (such as Home on the
    // 1st), do nothing.
    if (to == from || !InRange(s, to))
        return;
    bool extend = MultiSelect(hwnd) && KeyDown(VK_SHIFT);
    bool changed = Select(hwnd, s, extend ? s->anchor : to, to);
    // The target's month is scrolled into view before the parent hears of the change, so the
    // parent sees the new view.
    EnsureVisible(hwnd, s, to);
    if (changed)
        NotifySelection(hwnd, s, MCN_SELCHANGE);
}

void OnButtonDown(HWND hwnd, CalendarState* s, POINT p) {
    Hit hit = HitTestAt(hwnd, s, p);
    if (hit.code == MCHT_NOWHERE)
        return;
    // Any hit inside the client area takes the focus, including the buttons and the today line.
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    switch (hit.code) {
    case MCHT_TITLEBTNPREV: Scroll(hwnd, s, -1); return;
    case MCHT_TITLEBTNNEXT: Scroll(hwnd, s, 1); return;
    case MCHT_TODAYLINK:
        if (!InRange(s, hit.day))
            return;
        EnsureVisible(hwnd, s, hit.day);
        // The today link selects today, sends MCN_SELCHANGE when that changed the selection, and
        // then MCN_SELECT; it stops if the first notification destroyed the window.
        if (Select(hwnd, s, hit.day, hit.day) && !NotifySelection(hwnd, s, MCN_SELCHANGE))
            return;
        NotifySelection(hwnd, s, MCN_SELECT);
        return;
    case MCHT_CALENDARDATE:
    case MCHT_CALENDARDATEPREV:
    case MCHT_CALENDARDATENEXT: {
        if (!InRange(s, hit.day))
            return;
        bool extend = MultiSelect(hwnd) && KeyDown(VK_SHIFT);
        bool changed = Select(hwnd, s, extend ? s->anchor : hit.day, hit.day);
        if (changed && !NotifySelection(hwnd, s, MCN_SELCHANGE))
            return;
        // Tracking starts even when the clicked day was already selected. Capture keeps mouse
        // moves and the button-up coming here, and OnButtonUp sends MCN_SELECT.
        s->tracking = true;
        SetCapture(hwnd);
        return;
    }
    default: return;
    }
}

void OnMouseMove(HWND hwnd, CalendarState* s, POINT p) {
    // Dragging only extends the range in multi-select mode.
    if (!s->tracking || !MultiSelect(hwnd))
        return;
    Hit hit = HitTestAt(hwnd, s, p);
    // Masking the next and previous bits also accepts the grey dates of neighbouring months;
    // day-name, week and title hits are ignored.
    if (!hit.hasDay || (hit.code & ~(MCHT_NEXT | MCHT_PREV)) != MCHT_CALENDARDATE || !InRange(s, hit.day))
        return;
    if (Select(hwnd, s, s->anchor, hit.day))
        NotifySelection(hwnd, s, MCN_SELCHANGE);
}

void OnButtonUp(HWND hwnd, CalendarState* s, POINT p) {
    if (!s->tracking)
        return;
    // Cleared first; ReleaseCapture causes WM_CAPTURECHANGED, which clears it too. If the capture
    // was lost earlier, tracking is already false and no MCN_SELECT is sent.
    s->tracking = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    Hit hit = HitTestAt(hwnd, s, p);
    // A date shown grey belongs to the neighbouring month: bring that month in.
    if (hit.hasDay && (hit.code == MCHT_CALENDARDATEPREV || hit.code == MCHT_CALENDARDATENEXT))
        EnsureVisible(hwnd, s, hit.day);
    NotifySelection(hwnd, s, MCN_SELECT);
}

// Fits the selection into the limits and the maximum count after either changed.
void KeepSelectionValid(HWND hwnd, CalendarState* s) {
    // Example: with maxSelCount 3 and a selection of days 5..10, end becomes 7. The anchor moves
    // to the start. Callers repaint afterwards.
    Day start = ClampToRange(s, s->selStart);
    Day end = ClampToRange(s, s->selEnd);
    if (MultiSelect(hwnd))
        end = std::min<Day>(end, start + s->maxSelCount - 1);
    else
        end = start;
    s->selStart = start;
    s->selEnd = end;
    s->anchor = start;
}

// Writes two SYSTEMTIMEs with zero times when the pointer is non-null; it returns TRUE either way.
LRESULT CopyRange(LPARAM lParam, Day first, Day last) {
    SYSTEMTIME* out = reinterpret_cast<SYSTEMTIME*>(lParam);
    if (out) {
        out[0] = SystemTimeOf(first);
        out[1] = SystemTimeOf(last);
    }
    return TRUE;
}

LRESULT OnCalendarMessage(HWND hwnd, CalendarState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case MCM_GETCURSEL: {
        SYSTEMTIME* out = reinterpret_cast<SYSTEMTIME*>(lParam);
        // Only single-select calendars answer; multi-select ones use MCM_GETSELRANGE.
        if (!out || MultiSelect(hwnd))
            return FALSE;
        *out = SystemTimeOf(s->selStart, s->timeOfDay);
        return TRUE;
    }
    case MCM_SETCURSEL: {
        const SYSTEMTIME* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (!in || MultiSelect(hwnd) || !ValidDate(*in) || !InRange(s, DayFromSystemTime(*in)))
            return FALSE;
        Day day = DayFromSystemTime(*in);
        // The whole SYSTEMTIME is kept so later notifications and MCM_GETCURSEL return the same
        // time of day.
        s->timeOfDay = *in;
        Select(hwnd, s, day, day);
        EnsureVisible(hwnd, s, day);
        // The explicit repaint covers the case where Select saw no change. No notification is sent
        // for a change made by message.
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case MCM_GETMAXSELCOUNT: return s->maxSelCount;
    case MCM_SETMAXSELCOUNT: {
        int count = static_cast<int>(wParam);
        // A count only applies to multi-select calendars and must be at least 1; the current
        // selection is shortened to fit it.
        if (!MultiSelect(hwnd) || count < 1)
            return FALSE;
        s->maxSelCount = count;
        KeepSelectionValid(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case MCM_GETSELRANGE:
        if (!lParam || !MultiSelect(hwnd))
            return FALSE;
        return CopyRange(lParam, s->selStart, s->selEnd);
    case MCM_SETSELRANGE: {
        const SYSTEMTIME* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
        if (!in || !MultiSelect(hwnd) || !ValidDate(in[0]) || !ValidDate(in[1]))
            return FALSE;
        // The two dates may come in either order. Example: 5 March and 1 March give 1..5 March,
        // five days, which is rejected when maxSelCount is 3.
        Day from = std::min(DayFromSystemTime(in[0]), DayFromSystemTime(in[1]));
        Day to = std::max(DayFromSystemTime(in[0]), DayFromSystemTime(in[1]));
        if (to - from + 1 > s->maxSelCount || !InRange(s, from) || !InRange(s, to))
            return FALSE;
        // The earlier date becomes the anchor, and that date's month is scrolled into view.
        Select(hwnd, s, from, to);
        EnsureVisible(hwnd, s, from);
        return TRUE;
    }
    case MCM_GETMONTHRANGE: {
        Layout l = LayoutOf(hwnd, s);
        // With GMR_DAYSTATE, the count includes the partly shown neighbour months; for example,
        // one month with grey days on both sides returns 3. Otherwise it returns the whole months
        // shown and their first and last days.
        if (wParam == GMR_DAYSTATE) {
            Day first = FirstShownDay(s);
            Day last = LastShownDay(s, l);
            CopyRange(lParam, first, last);
            return MonthContaining(last) - MonthContaining(first) + 1;
        }
        CopyRange(lParam, FirstDayOfMonth(s->firstMonth), LastDayOfMonth(LastMonth(s, l)));
        return l.count();
    }
    case MCM_SETDAYSTATE: {
        const MONTHDAYSTATE* states = reinterpret_cast<const MONTHDAYSTATE*>(lParam);
        // Refreshed first so dayStates has the current span's size; the caller's count must match
        // that size exactly.
        RefreshDayStates(hwnd, s);
        if (!states || static_cast<int>(wParam) != static_cast<int>(s->dayStates.size()))
            return FALSE;
        s->dayStates.assign(states, states + wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case MCM_GETMINREQRECT: {
        RECT* out = reinterpret_cast<RECT*>(lParam);
        if (!out)
            return FALSE;
        Metrics m = Measure(hwnd, s);
        *out = RECT{0, 0, std::max(m.monthWidth, m.todayWidth), m.monthHeight + m.todayHeight};
        return TRUE;
    }
    case MCM_SETCOLOR: {
        int part = static_cast<int>(wParam);
        if (part < 0 || part >= kColorCount)
            return static_cast<LRESULT>(static_cast<COLORREF>(-1));
        // The previous effective color is returned, which is the system default when the part was
        // never set.
        COLORREF old = ColorOf(s, part);
        s->colors[part] = static_cast<COLORREF>(lParam);
        s->colorSet[part] = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case MCM_GETCOLOR: {
        int part = static_cast<int>(wParam);
        if (part < 0 || part >= kColorCount)
            return static_cast<LRESULT>(static_cast<COLORREF>(-1));
        return static_cast<LRESULT>(ColorOf(s, part));
    }
    case MCM_SETTODAY: {
        const SYSTEMTIME* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // A null pointer goes back to the clock; an invalid date leaves everything unchanged. The
        // result is 0 in every case.
        if (in && !ValidDate(*in))
            return 0;
        s->todaySet = in != nullptr;
        if (in)
            s->today = DayFromSystemTime(*in);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case MCM_GETTODAY: {
        SYSTEMTIME* out = reinterpret_cast<SYSTEMTIME*>(lParam);
        if (!out)
            return FALSE;
        *out = SystemTimeOf(Today(s));
        return TRUE;
    }
    case MCM_HITTEST: {
        MCHITTESTINFO* info = reinterpret_cast<MCHITTESTINFO*>(lParam);
        // The structure must be at least as large as the fields this code fills.
        if (!info || info->cbSize < kMcHitTestInfoSize)
            return -1;
        Hit hit = HitTestAt(hwnd, s, info->pt);
        info->uHit = hit.code;
        if (hit.code == MCHT_CALENDARDAY) {
            info->st = SYSTEMTIME{};
            // Sunday-based, as SYSTEMTIME counts the days of the week.
            info->st.wDayOfWeek = static_cast<WORD>((FirstDayOfWeek(s) + hit.day + 1) % kDaysPerWeek);
        } else if (hit.hasDay) {
            info->st = SystemTimeOf(hit.day);
        }
        return static_cast<LRESULT>(hit.code);
    }
    case MCM_SETFIRSTDAYOFWEEK: {
        int day = static_cast<int>(lParam);
        int locale = LocaleFirstDayOfWeek();
        int old = FirstDayOfWeek(s);
        // The low word is the previous first day; the high word is nonzero when that differed from
        // the locale's.
        LRESULT result = MAKELONG(old, old != locale);
        // -1 goes back to the locale's day; other values outside 0..6 only return the current
        // setting.
        if (day < -1 || day >= kDaysPerWeek)
            return result;
        s->firstDayOfWeek = day;
        InvalidateRect(hwnd, nullptr, TRUE);
        // Changing the first day moves each grid's start, so the span of months on screen can
        // change.
        RefreshDayStates(hwnd, s);
        return result;
    }
    case MCM_GETFIRSTDAYOFWEEK: {
        int day = FirstDayOfWeek(s);
        return MAKELONG(day, day != LocaleFirstDayOfWeek());
    }
    case MCM_GETRANGE: {
        SYSTEMTIME* out = reinterpret_cast<SYSTEMTIME*>(lParam);
        if (out) {
            // A limit that is not set comes back as an all-zero SYSTEMTIME, and the returned flags
            // say which limits are set.
            out[0] = (s->rangeFlags & GDTR_MIN) ? SystemTimeOf(s->rangeMin) : SYSTEMTIME{};
            out[1] = (s->rangeFlags & GDTR_MAX) ? SystemTimeOf(s->rangeMax) : SYSTEMTIME{};
        }
        return s->rangeFlags;
    }
    case MCM_SETRANGE: {
        const SYSTEMTIME* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // Only the limit bits are kept. Flags of 0 remove both limits and do not read `in`.
        DWORD flags = static_cast<DWORD>(wParam) & (GDTR_MIN | GDTR_MAX);
        if (flags && !in)
            return FALSE;
        if (((flags & GDTR_MIN) && !ValidDate(in[0])) || ((flags & GDTR_MAX) && !ValidDate(in[1])))
            return FALSE;
        // When both limits are given, a minimum after the maximum is rejected.
        if (flags == (GDTR_MIN | GDTR_MAX) && DayFromSystemTime(in[0]) > DayFromSystemTime(in[1]))
            return FALSE;
        s->rangeFlags = flags;
        if (flags & GDTR_MIN)
            s->rangeMin = DayFromSystemTime(in[0]);
        if (flags & GDTR_MAX)
            s->rangeMax = DayFromSystemTime(in[1]);
        // The selection is pulled inside the new limits and its start month is brought into view.
        KeepSelectionValid(hwnd, s);
        EnsureVisible(hwnd, s, s->selStart);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case MCM_GETMONTHDELTA: return s->monthDelta > 0 ? s->monthDelta : LayoutOf(hwnd, s).count();
    case MCM_SETMONTHDELTA: {
        int old = s->monthDelta > 0 ? s->monthDelta : LayoutOf(hwnd, s).count();
        // A wParam that reads as a negative int is stored as 0, which pages by the months shown;
        // the previous effective delta is returned.
        s->monthDelta = std::max(0, static_cast<int>(wParam));
        return old;
    }
    case MCM_GETMAXTODAYWIDTH: return Measure(hwnd, s).todayWidth;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

// When no state comes back for the window, the message gets default processing.
LRESULT CALLBACK MonthCalendarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CalendarState* s = AttachedState<CalendarState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Every message from MCM_FIRST to MCM_GETMAXTODAYWIDTH goes to OnCalendarMessage, which passes
    // unknown ones to DefWindowProcA.
    if (msg >= MCM_FIRST && msg <= MCM_GETMAXTODAYWIDTH)
        return OnCalendarMessage(hwnd, s, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        // The bold font and firstMonth must exist before RefreshDayStates, because it measures and
        // lays out the months. The selection starts at today with the anchor on it.
        MakeBoldFont(s);
        Day today = Today(s);
        s->selStart = s->selEnd = s->anchor = today;
        s->firstMonth = MonthContaining(today);
        RefreshDayStates(hwnd, s);
        ArmMidnightTimer(hwnd);
        return 0;
    }
    case WM_TIMER:
        if (wParam != kMidnightTimer)
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        // Repainting moves the circle and the today line; Measure sees the new date in its key and
        // measures again. The timer is then re-armed for the next midnight.
        InvalidateRect(hwnd, nullptr, TRUE);
        ArmMidnightTimer(hwnd);
        return 0;
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY:
        // The bold font belongs to the state. After DetachState, the State(hwnd) == s checks that
        // follow parent notifications no longer match.
        if (s->boldFont)
            DeleteObject(s->boldFont);
        DetachState<CalendarState>(hwnd);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Arrow keys come here instead of moving dialog focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFONT:
        // The bold variant is rebuilt and the day states refreshed, because the new size can
        // change how many months fit; the low word of lParam asks for a redraw.
        s->font = reinterpret_cast<HFONT>(wParam);
        MakeBoldFont(s);
        RefreshDayStates(hwnd, s);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SIZE:
    // A new size or style can change the months shown and their layout.
    case WM_STYLECHANGED:
        RefreshDayStates(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    // Paint fills the whole background itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The focus frame depends on this flag, so the calendar repaints.
        s->focused = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN: OnButtonDown(hwnd, s, PointFromLParam(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(hwnd, s, PointFromLParam(lParam)); return 0;
    case WM_LBUTTONUP: OnButtonUp(hwnd, s, PointFromLParam(lParam)); return 0;
    // Losing capture ends a drag without sending MCN_SELECT.
    case WM_CAPTURECHANGED: s->tracking = false; return 0;
    case WM_KEYDOWN: OnKeyDown(hwnd, s, wParam); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Registers the window class with MonthCalendarProc as its procedure and an arrow cursor.
void RegisterMonthCalendarClass() { RegisterControlClass(MONTHCAL_CLASS, MonthCalendarProc, 0, nullptr, IDC_ARROW); }

}  // namespace corvale::controls
