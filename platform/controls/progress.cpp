#include "platform/controls/progress.h"

#include <algorithm>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/unicode_format.h"

namespace corvale::controls {

namespace {

constexpr int kInset = 2;     // border and gap around the bar
constexpr int kBlockGap = 2;  // between blocks

struct ProgressState {
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
    int state = PBST_NORMAL;
    COLORREF barColor = CLR_DEFAULT;
    COLORREF backColor = CLR_DEFAULT;
};

// How much of `length` pixels the position fills. An empty range fills nothing rather
// than dividing by zero.
constexpr COLORREF kErrorBar = RGB(0xC0, 0x00, 0x00);
constexpr COLORREF kPausedBar = RGB(0xC0, 0xC0, 0x00);

// An error or a pause shows in the bar's colour, over the one the program chose.
COLORREF BarColor(const ProgressState* s) {
    if (s->state == PBST_ERROR)
        return kErrorBar;
    if (s->state == PBST_PAUSED)
        return kPausedBar;
    return s->barColor == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : s->barColor;
}

int FilledLength(const ProgressState* s, int length) {
    long long span = static_cast<long long>(s->high) - s->low;
    if (span <= 0)
        return 0;
    return static_cast<int>(length * (static_cast<long long>(s->pos) - s->low) / span);
}

void Paint(HWND hwnd, ProgressState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    look::ThinSunkenBorder(dc, client);
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    if (s->backColor == CLR_DEFAULT)
        look::FillSysColor(dc, inner, COLOR_BTNFACE);
    else
        look::FillSolid(dc, inner, s->backColor);
    InflateRect(&inner, -(kInset - 1), -(kInset - 1));
    COLORREF bar = BarColor(s);
    bool vertical = (StyleOf(hwnd) & PBS_VERTICAL) != 0;
    int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
    int filled = FilledLength(s, length);
    if (StyleOf(hwnd) & PBS_SMOOTH) {
        RECT r = vertical ? RECT{inner.left, inner.bottom - filled, inner.right, inner.bottom}
                          : RECT{inner.left, inner.top, inner.left + filled, inner.bottom};
        look::FillSolid(dc, r, bar);
        return;
    }
    int thickness = vertical ? inner.right - inner.left : inner.bottom - inner.top;
    int block = std::max(1, thickness * 2 / 3);
    for (int at = 0; at < filled; at += block + kBlockGap) {
        int end = std::min(at + block, length);
        RECT r = vertical ? RECT{inner.left, inner.bottom - end, inner.right, inner.bottom - at}
                          : RECT{inner.left + at, inner.top, inner.left + end, inner.bottom};
        look::FillSolid(dc, r, bar);
    }
}

// A new position shows before the call returns, as a long task moves the bar without
// letting messages through. A bar that grows only paints over itself; one that shrinks
// has its background erased first.
void MoveTo(HWND hwnd, ProgressState* s, int pos) {
    if (pos == s->pos)
        return;
    bool shrinks = pos < s->pos;
    s->pos = pos;
    InvalidateRect(hwnd, nullptr, shrinks ? TRUE : FALSE);
    UpdateWindow(hwnd);
    NotifyClientEvent(hwnd, EVENT_OBJECT_VALUECHANGE);
}

int SetPosition(HWND hwnd, ProgressState* s, int pos) {
    int previous = s->pos;
    MoveTo(hwnd, s, std::clamp(pos, std::min(s->low, s->high), std::max(s->low, s->high)));
    return previous;
}

// One step on from the position as it stands: past the high end the bar comes round from
// the low end by the remainder, and below the low end round from the high end. The range
// is taken as given, so a reversed one (low above high) steps by its negative width with
// a truncating remainder.
int Stepped(const ProgressState* s) {
    long long low = s->low;
    long long high = s->high;
    long long next = static_cast<long long>(s->pos) + s->step;
    long long width = high - low;
    if (width == 0)
        return static_cast<int>(low);
    if (next > high)
        next = (next - low) % width + low;
    else if (next < low)
        next = (next - low) % width + high;
    return static_cast<int>(next);
}

LRESULT SetRange(HWND hwnd, ProgressState* s, int low, int high) {
    LRESULT previous = MAKELRESULT(static_cast<WORD>(s->low), static_cast<WORD>(s->high));
    s->low = low;
    s->high = high;
    s->pos = std::clamp(s->pos, std::min(low, high), std::max(low, high));
    InvalidateRect(hwnd, nullptr, FALSE);
    return previous;
}

}  // namespace

LRESULT CALLBACK ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ProgressState* s = AttachedState<ProgressState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<ProgressState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case PBM_SETRANGE: return SetRange(hwnd, s, LOWORD(lParam), HIWORD(lParam));
    case PBM_SETRANGE32: return SetRange(hwnd, s, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE: {
        if (PBRANGE* range = PointerArgument<PBRANGE>(lParam)) {
            range->iLow = s->low;
            range->iHigh = s->high;
        }
        return wParam ? s->low : s->high;
    }
    case PBM_SETPOS: return SetPosition(hwnd, s, static_cast<int>(wParam));
    case PBM_DELTAPOS: return SetPosition(hwnd, s, s->pos + static_cast<int>(wParam));
    case PBM_GETPOS: return s->pos;
    case PBM_SETSTEP: {
        int previous = s->step;
        s->step = static_cast<int>(wParam);
        return previous;
    }
    case PBM_GETSTEP: return s->step;
    case PBM_STEPIT: {
        int previous = s->pos;
        MoveTo(hwnd, s, Stepped(s));
        return previous;
    }
    case PBM_GETSTATE: return s->state;
    case PBM_SETSTATE: {
        int wanted = static_cast<int>(wParam);
        if (wanted != PBST_NORMAL && wanted != PBST_ERROR && wanted != PBST_PAUSED)
            return 0;
        int previous = s->state;
        s->state = wanted;
        // The bar's colour changes under the whole bar: its background is erased first,
        // and the new colour shows before the call returns, as a new position does.
        if (wanted != previous) {
            InvalidateRect(hwnd, nullptr, TRUE);
            UpdateWindow(hwnd);
        }
        return previous;
    }
    case PBM_SETBARCOLOR: {
        COLORREF previous = s->barColor;
        s->barColor = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return previous;
    }
    case PBM_GETBARCOLOR: return static_cast<LRESULT>(s->barColor);
    case PBM_GETBKCOLOR: return static_cast<LRESULT>(s->backColor);
    case PBM_SETBKCOLOR: {
        COLORREF previous = s->backColor;
        s->backColor = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return previous;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterProgressClass() { RegisterControlClass(PROGRESS_CLASS, ProgressProc, CS_HREDRAW | CS_VREDRAW); }

}  // namespace corvale::controls
