/*
 * A date and time picker control. Its format string is split into tokens, each either literal text
 * or a field of the SYSTEMTIME, and the same tokens drive painting, keyboard stepping and
 * WM_GETTEXT. The per-window PickerState holds the time, the optional range limits, the custom
 * format and the focused token index. A hidden popup holding a month calendar is made at creation.
 * DropDown shows it and takes the mouse capture, the picker relays clicks, moves and keys into it,
 * and CloseUp hides it and may take the calendar's day. Changes the user makes reach the parent as
 * DTN_DATETIMECHANGE.
 */
#include "platform/controls/date_time_picker.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/month_calendar.h"
#include "platform/controls/unicode_format.h"
#include "platform/core/time_api.h"

namespace corvale::controls {

namespace {

// Indexed by wDayOfWeek modulo 7, Sunday first, to match what DayOfWeek returns.
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
// Indexed by (wMonth + 11) % 12, so month 1 gives index 0, which is January.
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// None marks literal text; tokens with it are never focused or stepped.
enum class Field { Day, Month, Year, Hour, Minute, Second, AmPm, None };

struct Token {
    std::string text;  // the pattern ("dd") or literal text
    Field field = Field::None;
};

// Splits a format into tokens. Quoted text becomes one literal, and an unclosed quote takes the
// rest of the format. A run of one pattern letter becomes one field token, and any other character
// becomes a one-character literal. For example, "dd'/'MM" gives "dd" as Day, "/" as a literal and
// "MM" as Month. Both 'h' and 'H' map to Hour, and 't' maps to AmPm.
std::vector<Token> Tokens(const std::string& format) {
    std::vector<Token> tokens;
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        if (c == '\'') {
            size_t end = format.find('\'', i + 1);
            std::string literal = format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            tokens.push_back(Token{literal, Field::None});
            i = end == std::string::npos ? format.size() : end + 1;
            continue;
        }
        if (std::string("dMyhHmst").find(c) != std::string::npos) {
            size_t n = 1;
            while (i + n < format.size() && format[i + n] == c)
                ++n;
            Field field = c == 'd' ? Field::Day
                          : c == 'M' ? Field::Month
                          : c == 'y' ? Field::Year
                          : (c == 'h' || c == 'H') ? Field::Hour
                          : c == 'm' ? Field::Minute
                          : c == 's' ? Field::Second
                                     : Field::AmPm;
            tokens.push_back(Token{format.substr(i, n), field});
            i += n;
            continue;
        }
        tokens.push_back(Token{std::string(1, c), Field::None});
        ++i;
    }
    return tokens;
}

// Zero-pads to `digits`; a value with more digits is printed in full.
std::string Number(int value, int digits) {
    char text[16];
    std::snprintf(text, sizeof(text), "%0*d", digits, value);
    return text;
}

// The run length picks the form: four or more letters give a full name, three give a three-letter
// abbreviation, and fewer give a number padded to the run length (capped at two for time fields).
std::string Render(const Token& t, const SYSTEMTIME& time) {
    if (t.field == Field::None)
        return t.text;
    size_t n = t.text.size();
    switch (t.text[0]) {
    case 'd':
        if (n >= 4)
            return kDays[time.wDayOfWeek % 7];
        if (n == 3)
            return std::string(kDays[time.wDayOfWeek % 7]).substr(0, 3);
        return Number(time.wDay, static_cast<int>(n));
    case 'M':
        if (n >= 4)
            return kMonths[(time.wMonth + 11) % 12];
        if (n == 3)
            return std::string(kMonths[(time.wMonth + 11) % 12]).substr(0, 3);
        return Number(time.wMonth, static_cast<int>(n));
    case 'y':
        // "y" and "yy" give the year modulo 100; any longer run gives four digits.
        if (n <= 2)
            return Number(time.wYear % 100, static_cast<int>(n));
        return Number(time.wYear, 4);
    // This is the 12-hour clock: hour 0 shows 12 and hour 13 shows 1.
    case 'h': return Number(time.wHour % 12 == 0 ? 12 : time.wHour % 12, static_cast<int>(std::min<size_t>(n, 2)));
    case 'H': return Number(time.wHour, static_cast<int>(std::min<size_t>(n, 2)));
    case 'm': return Number(time.wMinute, static_cast<int>(std::min<size_t>(n, 2)));
    case 's': return Number(time.wSecond, static_cast<int>(std::min<size_t>(n, 2)));
    case 't': return n == 1 ? (time.wHour < 12 ? "A" : "P") : (time.wHour < 12 ? "AM" : "PM");
    default: return t.text;
    }
}

int DaysInMonth(int year, int month) {
    static const int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: a year divisible by 100 is a leap year only when it is also divisible by
    // 400.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDaysIn[(month + 11) % 12];
}

// Sakamoto's rule for the day of the week of a Gregorian date.
WORD DayOfWeek(int year, int month, int day) {
    static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3)
        year -= 1;
    return static_cast<WORD>((year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7);
}

// wDayOfWeek and wMilliseconds are not checked; the callers recompute the day of week themselves.
bool Valid(const SYSTEMTIME& t) {
    return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysInMonth(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60;
}

// Orders two times by date and time of day, to the second.
int Compare(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    // The arrays compare lexicographically, so the year decides first, then the month, and so on.
    // Milliseconds and the day of week are ignored.
    auto key = [](const SYSTEMTIME& t) {
        return std::array<int, 6>{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
    };
    auto ka = key(a);
    auto kb = key(b);
    return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

// Owned by the window through AttachedState and freed on WM_NCDESTROY.
struct PickerState {
    // Kept even while `none` is set, so painting and WM_GETTEXT still render it.
    SYSTEMTIME time{};
    bool none = false;
    // The limits set with DTM_SETRANGE; `rangeFlags` says which of them hold.
    DWORD rangeFlags = 0;
    SYSTEMTIME rangeMin{};
    SYSTEMTIME rangeMax{};
    std::string format;
    // An index into the tokens of the current format. It is -1 until focus or a key picks a field,
    // and it is reset whenever the format changes.
    int field = -1;  // index of the focused token
    HFONT font = nullptr;
    bool focused = false;
    // The drop-down: a bordered popup holding the month calendar, made with the picker
    // and shown while `dropped`.
    HWND dropDown = nullptr;
    HWND calendar = nullptr;
    bool dropped = false;
};

// Registered beside the picker class in RegisterDateTimePickerClass. The popup's state slot holds
// the picker's handle rather than a state pointer.
constexpr const char* kDropDownClass = "SysDateTimePickDropDown";

// The drop-down's frame passes the calendar's notifications on to its picker, whose
// handle it keeps in its state slot.
LRESULT CALLBACK DropDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Only notifications are relayed, so the calendar's MCN_SELECT reaches the picker's WM_NOTIFY
    // case.
    if (msg == WM_NOTIFY) {
        HWND picker = reinterpret_cast<HWND>(GetWindowLongPtrA(hwnd, kStateSlot));
        return picker ? SendMessageA(picker, WM_NOTIFY, wParam, lParam) : 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A limit counts only when its flag is set in rangeFlags, and the limits themselves are inside the
// range.
bool InRange(const PickerState* s, const SYSTEMTIME& t) {
    return !((s->rangeFlags & GDTR_MIN) && Compare(t, s->rangeMin) < 0) &&
           !((s->rangeFlags & GDTR_MAX) && Compare(t, s->rangeMax) > 0);
}

// The nearest time within the limits.
SYSTEMTIME Clamped(const PickerState* s, SYSTEMTIME t) {
    // The minimum is applied before the maximum. DTM_SETRANGE refuses a minimum above the maximum,
    // so the two never conflict.
    if ((s->rangeFlags & GDTR_MIN) && Compare(t, s->rangeMin) < 0)
        t = s->rangeMin;
    if ((s->rangeFlags & GDTR_MAX) && Compare(t, s->rangeMax) > 0)
        t = s->rangeMax;
    return t;
}

// DTS_TIMEFORMAT is tested with all its bits and wins over DTS_LONGDATEFORMAT; when neither is
// set, the short numeric date is used.
std::string DefaultFormat(HWND hwnd) {
    DWORD style = StyleOf(hwnd);
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
        return "h:mm:ss tt";
    if (style & DTS_LONGDATEFORMAT)
        return "dddd, MMMM dd, yyyy";
    return "M/d/yyyy";
}

// An empty custom format falls back to the style, so the default follows style changes.
std::string FormatOf(HWND hwnd, const PickerState* s) { return s->format.empty() ? DefaultFormat(hwnd) : s->format; }

void Changed(HWND hwnd, PickerState* s) {
    InvalidateRect(hwnd, nullptr, TRUE);
    NMDATETIMECHANGE info{};
    // GDT_NONE is sent when the picker shows no date; st carries the stored time either way.
    info.dwFlags = s->none ? GDT_NONE : GDT_VALID;
    info.st = s->time;
    NotifyParent(hwnd, &info.nmhdr, DTN_DATETIMECHANGE);
}

void Step(PickerState* s, Field field, int delta) {
    SYSTEMTIME& t = s->time;
    // Wraps into low..high in both directions. For example, a day stepped down from 1 in a 31-day
    // month gives 1 + ((0 - 1) % 31 + 31) % 31 = 31.
    auto wrap = [](int value, int low, int high) { return low + ((value - low) % (high - low + 1) + (high - low + 1)) % (high - low + 1); };
    switch (field) {
    case Field::Day: t.wDay = static_cast<WORD>(wrap(t.wDay + delta, 1, DaysInMonth(t.wYear, t.wMonth))); break;
    case Field::Month:
        t.wMonth = static_cast<WORD>(wrap(t.wMonth + delta, 1, 12));
        // Changing the month keeps the day within it: day 31 moved to a 30-day month becomes 30.
        t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysInMonth(t.wYear, t.wMonth)));
        break;
    case Field::Year:
        // The year does not wrap but stops at 1601 and 9999. A February 29 is pulled back to 28
        // when the new year is not a leap year.
        t.wYear = static_cast<WORD>(std::clamp(t.wYear + delta, 1601, 9999));
        t.wDay = static_cast<WORD>(std::min<int>(t.wDay, DaysInMonth(t.wYear, t.wMonth)));
        break;
    case Field::Hour: t.wHour = static_cast<WORD>(wrap(t.wHour + delta, 0, 23)); break;
    case Field::Minute: t.wMinute = static_cast<WORD>(wrap(t.wMinute + delta, 0, 59)); break;
    case Field::Second: t.wSecond = static_cast<WORD>(wrap(t.wSecond + delta, 0, 59)); break;
    // Either direction flips between morning and afternoon by 12 hours.
    case Field::AmPm: t.wHour = static_cast<WORD>((t.wHour + 12) % 24); break;
    case Field::None: break;
    }
    t.wDayOfWeek = DayOfWeek(t.wYear, t.wMonth, t.wDay);
}

// Looks for the nearest field token in `direction` from the current one, skipping literals and
// stopping at either end without wrapping. Going forward from -1, it finds the first field.
void MoveField(HWND hwnd, PickerState* s, int direction) {
    std::vector<Token> tokens = Tokens(FormatOf(hwnd, s));
    int n = static_cast<int>(tokens.size());
    for (int step = 1; step <= n; ++step) {
        int i = s->field + direction * step;
        if (i < 0 || i >= n)
            break;
        if (tokens[static_cast<size_t>(i)].field != Field::None) {
            s->field = i;
            InvalidateRect(hwnd, nullptr, TRUE);
            return;
        }
    }
}

void Paint(HWND hwnd, PickerState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    // The parent colours the background as it would an edit control.
    HBRUSH background = ControlColors(hwnd, WM_CTLCOLOREDIT, dc);
    FillRect(dc, &client, background);
    DcFont font(dc, s->font);
    int buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
    bool upDown = (StyleOf(hwnd) & DTS_UPDOWN) != 0;
    // The button strip is one scroll bar width wide at the right; DropButtonRect computes the same
    // rectangle for hit testing.
    RECT button{client.right - buttonWidth, client.top, client.right, client.bottom};
    if (upDown) {
        RECT upper = button;
        upper.bottom = (client.top + client.bottom) / 2;
        RECT lower = button;
        lower.top = upper.bottom;
        look::ArrowButton(dc, upper, look::Arrow::Up, false, !IsWindowEnabled(hwnd));
        look::ArrowButton(dc, lower, look::Arrow::Down, false, !IsWindowEnabled(hwnd));
    } else {
        look::ArrowButton(dc, button, look::Arrow::Down, false, !IsWindowEnabled(hwnd));
    }
    // Tokens are laid out left to right from two pixels in, each as wide as its rendered text, so
    // their positions follow the font and the current values.
    int x = client.left + 2;
    std::vector<Token> tokens = Tokens(FormatOf(hwnd, s));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < tokens.size(); ++i) {
        std::string text = Render(tokens[i], s->time);
        SIZE size = TextSize(dc, text.c_str(), static_cast<int>(text.size()));
        RECT r{x, client.top, x + size.cx, client.bottom};
        COLORREF old = GetTextColor(dc);
        // The focused field is highlighted only while the picker has focus. Other text turns grey
        // when the window is disabled or shows no date.
        if (s->focused && static_cast<int>(i) == s->field) {
            look::FillSysColor(dc, RECT{r.left, (client.bottom - size.cy) / 2, r.right, (client.bottom + size.cy) / 2},
                               COLOR_HIGHLIGHT);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else if (!IsWindowEnabled(hwnd) || s->none) {
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        }
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SetTextColor(dc, old);
        x += size.cx;
    }
    SetBkMode(dc, oldMode);
}

RECT DropButtonRect(HWND hwnd) {
    RECT client = ClientRectOf(hwnd);
    return RECT{client.right - GetSystemMetrics(SM_CXVSCROLL), client.top, client.right, client.bottom};
}

// With DTS_UPDOWN the right strip holds arrows, and there is no calendar to drop.
bool HasDropDown(HWND hwnd) { return !(StyleOf(hwnd) & DTS_UPDOWN); }

bool IsDropDownPart(const PickerState* s, HWND window) {
    return window && (window == s->calendar || window == s->dropDown);
}

// The popup is owned by the picker and created at zero size; DropDown sizes and places it each
// time. If the popup cannot be made, `calendar` stays null and DropDown never opens.
void MakeDropDown(HWND hwnd, PickerState* s) {
    s->dropDown = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kDropDownClass, "", WS_POPUP | WS_BORDER, 0, 0,
                                  0, 0, hwnd, nullptr, nullptr, nullptr);
    if (!s->dropDown)
        return;
    SetWindowLongPtrA(s->dropDown, kStateSlot, reinterpret_cast<LONG_PTR>(hwnd));
    s->calendar = CreateWindowExA(0, MONTHCAL_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, s->dropDown, nullptr,
                                  nullptr, nullptr);
}

// Closes the drop-down; with `accept` the calendar's day becomes the picker's date (the
// time of day stays).
void CloseUp(HWND hwnd, PickerState* s, bool accept) {
    // Order matters here: the popup is hidden and the capture released before the focus is
    // restored, and the calendar's day is read only after that.
    if (!s->dropped)
        return;
    s->dropped = false;
    // Hiding the drop-down moves the activation, and the focus with it when it was in
    // the calendar: the picker takes it back.
    bool hadFocus = GetFocus() == hwnd || IsDropDownPart(s, GetFocus());
    ShowWindow(s->dropDown, SW_HIDE);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (hadFocus && GetFocus() != hwnd)
        SetFocus(hwnd);
    SYSTEMTIME day{};
    // MCM_GETCURSEL is asked only when accepting; if the read fails, the time is left alone.
    if (accept && SendMessageA(s->calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&day))) {
        SYSTEMTIME chosen = s->time;
        chosen.wYear = day.wYear;
        chosen.wMonth = day.wMonth;
        chosen.wDay = day.wDay;
        // The calendar keeps to the limits by the day; the time of day may still pass one.
        chosen = Clamped(s, chosen);
        chosen.wDayOfWeek = DayOfWeek(chosen.wYear, chosen.wMonth, chosen.wDay);
        // A picker that showed no date always counts as changed, even if the stored time equals
        // the chosen one.
        bool changed = s->none || Compare(chosen, s->time) != 0;
        s->time = chosen;
        s->none = false;
        if (changed)
            Changed(hwnd, s);
    }
    // The repaint and DTN_CLOSEUP happen whether or not a day was taken.
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifySimple(hwnd, DTN_CLOSEUP);
}

// Does nothing when the drop-down is already down, when the calendar was never made, or in up-down
// style.
void DropDown(HWND hwnd, PickerState* s) {
    if (s->dropped || !s->calendar || !HasDropDown(hwnd))
        return;
    SYSTEMTIME limits[2] = {s->rangeMin, s->rangeMax};
    // A limit past the calendar's last year is no limit to it; the picker still holds it.
    if (!SendMessageA(s->calendar, MCM_SETRANGE, s->rangeFlags, reinterpret_cast<LPARAM>(limits)))
        SendMessageA(s->calendar, MCM_SETRANGE, s->rangeFlags & ~GDTR_MAX, reinterpret_cast<LPARAM>(limits));
    // A picker that shows no date opens on today, pulled into the limits.
    SYSTEMTIME day = s->time;
    if (s->none)
        GetLocalTime(&day);
    day = Clamped(s, day);
    SendMessageA(s->calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day));
    RECT size{};
    SendMessageA(s->calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&size));
    SetWindowPos(s->calendar, nullptr, 0, 0, size.right, size.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT frame = size;
    // Turns the calendar's client size into the popup's outer size, allowing for its border and
    // styles.
    AdjustWindowRectEx(&frame, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    RECT picker{};
    GetWindowRect(hwnd, &picker);
    int width = frame.right - frame.left;
    // The popup hangs below the picker with left edges aligned, or right edges aligned under
    // DTS_RIGHTALIGN.
    int left = (StyleOf(hwnd) & DTS_RIGHTALIGN) ? picker.right - width : picker.left;
    SetWindowPos(s->dropDown, HWND_TOPMOST, left, picker.bottom, width, frame.bottom - frame.top, SWP_NOACTIVATE);
    // Set before DTN_DROPDOWN so that DTM_GETMONTHCAL hands the parent the calendar during the
    // notification.
    s->dropped = true;
    // The parent may still change the calendar through DTM_GETMONTHCAL before it shows.
    NotifySimple(hwnd, DTN_DROPDOWN);
    // The parent's handler may have closed the drop-down or destroyed the picker; in that case
    // nothing is shown.
    if (!s->dropped || !IsWindow(hwnd))
        return;
    SetWindowPos(s->dropDown, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    // Clicks anywhere come here while it is down: inside the calendar they are passed on,
    // outside they close it.
    SetCapture(hwnd);
}

// A button press while the drop-down is open, at a point of the picker's client area.
void DroppedButtonDown(HWND hwnd, PickerState* s, UINT msg, WPARAM wParam, POINT p) {
    POINT screen = p;
    ClientToScreen(hwnd, &screen);
    RECT calendar{};
    GetWindowRect(s->calendar, &calendar);
    // Any other button, or a left press outside the calendar, cancels without taking a day.
    if (msg != WM_LBUTTONDOWN || !PtInRect(&calendar, screen)) {
        CloseUp(hwnd, s, false);
        return;
    }
    POINT inside = screen;
    ScreenToClient(s->calendar, &inside);
    SendMessageA(s->calendar, msg, wParam, MAKELPARAM(inside.x, inside.y));
    if (!s->dropped)
        return;  // the press picked a day (the today line does)
    // A calendar that took the capture itself is left alone until it lets go; otherwise the picker
    // takes the keys and the mouse back.
    if (GetCapture() != s->calendar) {
        // Scrolling, not picking: the picker keeps the keys and the mouse.
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        SetCapture(hwnd);
    }
}

}  // namespace

// Renders with the same tokens the picker paints, so WM_GETTEXT matches the screen.
std::string FormatDateTime(const std::string& format, const SYSTEMTIME& time) {
    std::string out;
    for (const Token& t : Tokens(format))
        out += Render(t, time);
    return out;
}

LRESULT CALLBACK DateTimePickerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    PickerState* s = AttachedState<PickerState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        // Starts at the local time with milliseconds dropped, so DTM_GETSYSTEMTIME returns whole
        // seconds.
        GetLocalTime(&s->time);
        s->time.wMilliseconds = 0;
        MakeDropDown(hwnd, s);
        return 0;
    case WM_DESTROY:
        // The popup is destroyed here while the picker still exists, and clearing the handles
        // keeps later messages from using them.
        if (s->dropDown)
            DestroyWindow(s->dropDown);
        s->dropDown = s->calendar = nullptr;
        s->dropped = false;
        return 0;
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<PickerState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    // While the drop-down is open all keys are wanted, so a dialog does not take Enter or Escape
    // away from the open calendar.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    // Paint fills the whole client area itself, so erasing is skipped.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The focus visiting the drop-down's calendar and coming back is no change to
        // the parent.
        bool withinDropDown = IsDropDownPart(s, reinterpret_cast<HWND>(wParam));
        // wParam is the window losing or gaining the focus. Only a loss to a window outside the
        // drop-down closes it.
        if (msg == WM_KILLFOCUS && s->dropped && !withinDropDown)
            CloseUp(hwnd, s, false);
        s->focused = msg == WM_SETFOCUS;
        // The first focus selects the first field of the format.
        if (s->focused && s->field < 0)
            MoveField(hwnd, s, 1);
        InvalidateRect(hwnd, nullptr, TRUE);
        if (!withinDropDown)
            NotifySimple(hwnd, s->focused ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // lParam is the window taking the capture. Losing the capture to anything but the picker
        // or its drop-down cancels the drop-down.
        if (s->dropped && reinterpret_cast<HWND>(lParam) != hwnd && !IsDropDownPart(s, reinterpret_cast<HWND>(lParam)))
            CloseUp(hwnd, s, false);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        // A quick second press counts as a press of its own.
        if (msg == WM_LBUTTONDBLCLK)
            msg = WM_LBUTTONDOWN;
        POINT p = PointFromLParam(lParam);
        if (s->dropped) {
            DroppedButtonDown(hwnd, s, msg, wParam, p);
            return 0;
        }
        if (msg != WM_LBUTTONDOWN)
            return 0;
        // A left press focuses the picker, and only a press on the button strip opens the
        // calendar.
        SetFocus(hwnd);
        RECT button = DropButtonRect(hwnd);
        if (HasDropDown(hwnd) && PtInRect(&button, p))
            DropDown(hwnd, s);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        // Moves and releases are relayed only while the picker holds the capture, mapped into the
        // calendar's client coordinates.
        if (s->dropped && GetCapture() == hwnd) {
            POINT inside = PointFromLParam(lParam);
            MapWindowPoints(hwnd, s->calendar, &inside, 1);
            SendMessageA(s->calendar, msg, wParam, MAKELPARAM(inside.x, inside.y));
        }
        return 0;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // A day picked in the calendar is accepted and closes the drop-down.
        if (s->dropped && header && header->hwndFrom == s->calendar && header->code == MCN_SELECT)
            CloseUp(hwnd, s, true);
        return 0;
    }
    case WM_SYSKEYDOWN:
        // Alt+Down and Alt+Up toggle the drop-down, accepting the day when it closes.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            if (s->dropped)
                CloseUp(hwnd, s, true);
            else
                DropDown(hwnd, s);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_KEYDOWN: {
        if (s->dropped) {
            // Escape cancels, Enter and F4 accept, and every other key drives the calendar.
            switch (wParam) {
            case VK_ESCAPE: CloseUp(hwnd, s, false); break;
            case VK_RETURN:
            case VK_F4: CloseUp(hwnd, s, true); break;
            default: SendMessageA(s->calendar, WM_KEYDOWN, wParam, lParam); break;
            }
            return 0;
        }
        if (wParam == VK_F4) {
            DropDown(hwnd, s);
            return 0;
        }
        std::vector<Token> tokens = Tokens(FormatOf(hwnd, s));
        // The index is checked against the current tokens, so a stale index reads as no field.
        Field field = s->field >= 0 && s->field < static_cast<int>(tokens.size())
                          ? tokens[static_cast<size_t>(s->field)].field
                          : Field::None;
        switch (wParam) {
        case VK_LEFT: MoveField(hwnd, s, -1); break;
        case VK_RIGHT: MoveField(hwnd, s, 1); break;
        case VK_UP:
        case VK_DOWN:
            if (field != Field::None) {
                // A step past a limit stops at the limit.
                SYSTEMTIME before = s->time;
                // Up adds one to the field and Down subtracts one, and the clamp after the step
                // keeps the time within the limits.
                Step(s, field, wParam == VK_UP ? 1 : -1);
                s->time = Clamped(s, s->time);
                s->time.wDayOfWeek = DayOfWeek(s->time.wYear, s->time.wMonth, s->time.wDay);
                // No notification is sent when the limits left the time as it was.
                if (Compare(before, s->time) != 0)
                    Changed(hwnd, s);
            }
            break;
        default: break;
        }
        return 0;
    }
    case DTM_GETSYSTEMTIME: {
        SYSTEMTIME* out = reinterpret_cast<SYSTEMTIME*>(lParam);
        // A null output is an error even when no date is shown.
        if (!out)
            return GDT_ERROR;
        if (s->none)
            return GDT_NONE;
        *out = s->time;
        return GDT_VALID;
    }
    case DTM_SETSYSTEMTIME: {
        if (wParam == GDT_NONE) {
            // Clearing the date is allowed only with DTS_SHOWNONE.
            if (!(StyleOf(hwnd) & DTS_SHOWNONE))
                return FALSE;
            s->none = true;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        const SYSTEMTIME* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // The time must be valid and inside the limits. It is stored with a recomputed day of
        // week, and no DTN_DATETIMECHANGE is sent.
        if (!in || !Valid(*in) || !InRange(s, *in))
            return FALSE;
        s->time = *in;
        s->time.wDayOfWeek = DayOfWeek(in->wYear, in->wMonth, in->wDay);
        s->none = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case DTM_SETFORMATA:
        // A null format restores the style's default. The field index is reset because token
        // positions change.
        s->format = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        s->field = -1;
        if (s->focused)
            MoveField(hwnd, s, 1);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case WM_GETTEXT: {
        std::string text = FormatDateTime(FormatOf(hwnd, s), s->time);
        LPSTR buffer = reinterpret_cast<LPSTR>(lParam);
        // wParam is the buffer size including the terminator: a 9-character text into 4 bytes
        // copies 3 characters and returns 3.
        if (!buffer || wParam == 0)
            return 0;
        size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
        text.copy(buffer, n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(FormatDateTime(FormatOf(hwnd, s), s->time).size());
    case DTM_GETRANGE: {
        if (SYSTEMTIME* out = reinterpret_cast<SYSTEMTIME*>(lParam)) {
            // A limit that does not hold comes back zeroed, and the return value says which limits
            // hold.
            out[0] = (s->rangeFlags & GDTR_MIN) ? s->rangeMin : SYSTEMTIME{};
            out[1] = (s->rangeFlags & GDTR_MAX) ? s->rangeMax : SYSTEMTIME{};
        }
        return s->rangeFlags;
    }
    case DTM_SETRANGE: {
        // The flags name the limits that hold from now on; a limit not named is lifted.
        DWORD flags = static_cast<DWORD>(wParam) & (GDTR_MIN | GDTR_MAX);
        const SYSTEMTIME* in = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // Bits other than GDTR_MIN and GDTR_MAX have been dropped, and flags of 0 lift both limits
        // and need no array.
        if (flags && !in)
            return FALSE;
        if (((flags & GDTR_MIN) && !Valid(in[0])) || ((flags & GDTR_MAX) && !Valid(in[1])))
            return FALSE;
        if (flags == (GDTR_MIN | GDTR_MAX) && Compare(in[0], in[1]) > 0)
            return FALSE;
        s->rangeFlags = flags;
        s->rangeMin = (flags & GDTR_MIN) ? in[0] : SYSTEMTIME{};
        s->rangeMax = (flags & GDTR_MAX) ? in[1] : SYSTEMTIME{};
        for (SYSTEMTIME* limit : {&s->rangeMin, &s->rangeMax}) {
            // A lifted limit has year 0 and is left zeroed.
            if (limit->wYear) {
                limit->wDayOfWeek = DayOfWeek(limit->wYear, limit->wMonth, limit->wDay);
                limit->wMilliseconds = 0;
            }
        }
        // The shown date never lies outside the limits.
        if (!s->none && !InRange(s, s->time)) {
            // The time is moved into the new limits without a DTN_DATETIMECHANGE.
            s->time = Clamped(s, s->time);
            s->time.wDayOfWeek = DayOfWeek(s->time.wYear, s->time.wMonth, s->time.wDay);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    // The calendar is handed out only while the drop-down is open.
    case DTM_GETMONTHCAL: return s->dropped ? reinterpret_cast<LRESULT>(s->calendar) : 0;
    case DTM_SETMCFONT:
        if (s->calendar)
            SendMessageA(s->calendar, WM_SETFONT, wParam, lParam);
        return 0;
    case DTM_GETMCFONT: return s->calendar ? SendMessageA(s->calendar, WM_GETFONT, 0, 0) : 0;
    case DTM_SETMCCOLOR:
        return s->calendar ? SendMessageA(s->calendar, MCM_SETCOLOR, wParam, lParam)
                           : static_cast<LRESULT>(CLR_INVALID);
    case DTM_GETMCCOLOR:
        return s->calendar ? SendMessageA(s->calendar, MCM_GETCOLOR, wParam, 0) : static_cast<LRESULT>(CLR_INVALID);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterDateTimePickerClass() {
    RegisterControlClass(DATETIMEPICK_CLASS, DateTimePickerProc, CS_DBLCLKS, nullptr, IDC_ARROW);
    RegisterControlClass(kDropDownClass, DropDownProc, 0, nullptr, IDC_ARROW);
    // The drop-down creates a month calendar, so that class must be registered too.
    RegisterMonthCalendarClass();
}

}  // namespace corvale::controls
