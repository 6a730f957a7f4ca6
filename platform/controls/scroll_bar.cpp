/*
 * Implements the standalone scroll bar control and its size-box form. AttachedState supplies each
 * message with a ScrollState, which WM_NCDESTROY detaches. Measure turns that state and the client
 * size into arrow, track and thumb lengths; PartAt uses them for hit-testing and Paint for
 * drawing. A mouse press captures the pointer. Arrows and page areas report a request to the
 * parent at once and then repeat from a timer. Dragging the thumb moves trackPos and reports
 * SB_THUMBTRACK until release. The SBM_ messages go through SetInfo, which keeps pos within the
 * reachable range.
 */
#include "platform/controls/scroll_bar.h"

#include <algorithm>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"

namespace corvale::controls {

namespace {

// The thumb never gets shorter than this, unless the track itself is shorter.
constexpr int kMinThumb = 8;
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;  // held arrows and pages repeat after this...
constexpr UINT kRepeatMs = 100;       // ...and then at this pace

// pos is the committed position, and trackPos the one the thumb shows during a drag. dragOffset is
// the distance from the thumb's start to the point where it was grabbed. disabledArrows holds the
// ESB_ bits from SBM_ENABLE_ARROWS.
struct ScrollState {
    int minPos = 0;
    int maxPos = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT disabledArrows = 0;
    bool draggingThumb = false;
    int dragOffset = 0;
    int pressedPart = -1;  // the part held down: one of the Part values
};

// Listed in order along the bar, from its start to its end.
enum Part { kArrowBack, kPageBack, kThumb, kPageForward, kArrowForward, kNowhere };

bool IsVertical(HWND hwnd) { return (StyleOf(hwnd) & SBS_VERT) != 0; }
bool IsSizeBox(HWND hwnd) { return (StyleOf(hwnd) & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0; }

// The highest reachable position is maxPos - (page - 1), never below minPos. For a range of
// 0..100, a page of 10 gives 91 and a page of 0 gives 100.
int MaxPosition(const ScrollState* s) {
    return std::max(s->minPos, s->maxPos - std::max(static_cast<int>(s->page) - 1, 0));
}

struct Geometry {
    int length;  // along the bar
    int arrow;
    int thumbStart;  // from the start of the track
    int thumbSize;
    int track;
};

// Example for a vertical bar 16 wide and 200 tall, with range 0..100, page 10 and pos 45. The
// arrows are 16 each and the track 168. The thumb is 168*10/101 = 16. thumbStart is (168-16)*45/91
// = 75.
Geometry Measure(HWND hwnd, const ScrollState* s) {
    RECT client = ClientRectOf(hwnd);
    Geometry g{};
    g.length = IsVertical(hwnd) ? client.bottom : client.right;
    int thickness = IsVertical(hwnd) ? client.right : client.bottom;
    // An arrow is never longer than half the bar, so both arrows fit on a short bar.
    g.arrow = std::min(thickness, g.length / 2);
    g.track = std::max(0, g.length - 2 * g.arrow);
    // Computed in long long so that a range spanning most of int cannot overflow.
    long long range = static_cast<long long>(s->maxPos) - s->minPos + 1;
    g.thumbSize = s->page ? static_cast<int>(g.track * static_cast<long long>(s->page) / std::max(1LL, range))
                          : thickness;
    // Using min(kMinThumb, track) as the lower bound keeps it at or below the upper bound when the
    // track is under 8 pixels, as std::clamp requires.
    g.thumbSize = std::clamp(g.thumbSize, std::min(kMinThumb, g.track), g.track);
    long long span = MaxPosition(s) - s->minPos;
    int shown = s->draggingThumb ? s->trackPos : s->pos;
    g.thumbStart = span > 0 ? static_cast<int>((g.track - g.thumbSize) * (static_cast<long long>(shown) - s->minPos) / span)
                            : 0;
    return g;
}

// With the example geometry, y = 100 lies 84 into the track, past thumbStart 75 but before 91, so
// the result is kThumb.
Part PartAt(HWND hwnd, const ScrollState* s, POINT p) {
    Geometry g = Measure(hwnd, s);
    int at = IsVertical(hwnd) ? p.y : p.x;
    if (at < 0 || at >= g.length)
        return kNowhere;
    if (at < g.arrow)
        return kArrowBack;
    if (at >= g.length - g.arrow)
        return kArrowForward;
    int inTrack = at - g.arrow;
    if (inTrack < g.thumbStart)
        return kPageBack;
    if (inTrack < g.thumbStart + g.thumbSize)
        return kThumb;
    return kPageForward;
}

// Sends the request in the low word and the position in the high word, which keeps only its low 16
// bits. The bar's own handle goes in lParam. A bar with no parent reports nothing.
void Report(HWND hwnd, int request, int position = 0) {
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    SendMessageA(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(static_cast<WORD>(request), static_cast<WORD>(position)), reinterpret_cast<LPARAM>(hwnd));
}

// Returns -1 for the thumb and for nowhere. The callers shown report only arrow and page parts.
int RequestOf(Part part) {
    switch (part) {
    case kArrowBack: return SB_LINEUP;
    case kArrowForward: return SB_LINEDOWN;
    case kPageBack: return SB_PAGEUP;
    case kPageForward: return SB_PAGEDOWN;
    default: return -1;
    }
}

void Paint(HWND hwnd, ScrollState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    if (IsSizeBox(hwnd)) {
        look::FillSysColor(dc, client, COLOR_BTNFACE);
        if (StyleOf(hwnd) & (SBS_SIZEGRIP | SBS_SIZEBOXBOTTOMRIGHTALIGN | SBS_SIZEBOX))
            look::SizeGrip(dc, client);
        return;
    }
    Geometry g = Measure(hwnd, s);
    bool vertical = IsVertical(hwnd);
    // ESB_DISABLE_BOTH greys the whole bar, thumb included, just as a disabled window does.
    bool disabled = !IsWindowEnabled(hwnd) || s->disabledArrows == ESB_DISABLE_BOTH;
    auto span = [&](int from, int to) {
        return vertical ? RECT{0, from, client.right, to} : RECT{from, 0, to, client.bottom};
    };
    look::ArrowButton(dc, span(0, g.arrow), vertical ? look::Arrow::Up : look::Arrow::Left,
                      s->pressedPart == kArrowBack, disabled || (s->disabledArrows & ESB_DISABLE_UP));
    look::ArrowButton(dc, span(g.length - g.arrow, g.length), vertical ? look::Arrow::Down : look::Arrow::Right,
                      s->pressedPart == kArrowForward, disabled || (s->disabledArrows & ESB_DISABLE_DOWN));
    RECT track = span(g.arrow, g.length - g.arrow);
    HBRUSH background = ControlColors(hwnd, WM_CTLCOLORSCROLLBAR, dc);
    FillRect(dc, &track, background ? background : GetSysColorBrush(COLOR_SCROLLBAR));
    // The thumb is left out while the bar is disabled and when the range leaves it no room to
    // move.
    if (!disabled && MaxPosition(s) > s->minPos) {
        RECT thumb = span(g.arrow + g.thumbStart, g.arrow + g.thumbStart + g.thumbSize);
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

// Passes FALSE because Paint covers every pixel of the client area, so no erase is needed.
void Repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The order matters: range first, then page, capped to the new range size, then pos. pos is
// clamped even when only the range changed. For example, range 0..100 with nPage 500 gives a page
// of 101, so MaxPosition becomes 0 and pos is forced to 0.
int SetInfo(HWND hwnd, ScrollState* s, const SCROLLINFO* info, bool redraw) {
    if (info->fMask & SIF_RANGE) {
        s->minPos = info->nMin;
        s->maxPos = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE)
        s->page = static_cast<UINT>(std::min<long long>(info->nPage, static_cast<long long>(s->maxPos) - s->minPos + 1));
    if (info->fMask & SIF_POS)
        s->pos = info->nPos;
    s->pos = std::clamp(s->pos, s->minPos, MaxPosition(s));
    if (redraw)
        Repaint(hwnd);
    return s->pos;
}

}  // namespace

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ScrollState* s = AttachedState<ScrollState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCDESTROY: DetachState<ScrollState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
        // A size box aligned to its parent's corner takes the size of a scroll-bar square.
        const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if ((cs->style & SBS_SIZEBOX) && (cs->style & SBS_SIZEBOXBOTTOMRIGHTALIGN)) {
            int cx = GetSystemMetrics(SM_CXVSCROLL);
            int cy = GetSystemMetrics(SM_CYHSCROLL);
            // With both metrics at 17, a bar requested at (0,0) with size 300x200 ends up at
            // (283,183), 17 by 17.
            MoveWindow(hwnd, cs->x + cs->cx - cx, cs->y + cs->cy - cy, cx, cy, FALSE);
        }
        return 0;
    }
    // Returns 1 without erasing, because Paint fills the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    // DLGC_WANTARROWS keeps arrow keys from dialog navigation, so they reach WM_KEYDOWN here.
    case WM_GETDLGCODE: return IsSizeBox(hwnd) ? 0 : DLGC_WANTARROWS;
    case WM_ENABLE: Repaint(hwnd); return 0;
    case WM_SETCURSOR:
        if (IsSizeBox(hwnd)) {
            SetCursor(LoadCursorA(nullptr, IDC_SIZENWSE));
            return TRUE;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN: {
        if (IsSizeBox(hwnd)) {
            // Dragging the size box sizes the top-level window from its corner.
            HWND top = GetAncestor(hwnd, GA_ROOT);
            POINT p = PointFromLParam(lParam);
            ClientToScreen(hwnd, &p);
            // SC_SIZE combined with WMSZ_BOTTOMRIGHT starts a size loop from the bottom-right
            // corner. The point is given in screen coordinates.
            SendMessageA(top, WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, MAKELPARAM(p.x, p.y));
            return 0;
        }
        Part part = PartAt(hwnd, s, PointFromLParam(lParam));
        if (part == kNowhere)
            return 0;
        // Capture keeps WM_MOUSEMOVE and WM_LBUTTONUP arriving even after the pointer leaves the
        // bar.
        SetCapture(hwnd);
        s->pressedPart = part;
        if (part == kThumb) {
            Geometry g = Measure(hwnd, s);
            POINT p = PointFromLParam(lParam);
            s->draggingThumb = true;
            s->trackPos = s->pos;
            // With the example geometry, a grab at y = 100 on a thumb starting at 16 + 75 gives an
            // offset of 9.
            s->dragOffset = (IsVertical(hwnd) ? p.y : p.x) - (g.arrow + g.thumbStart);
        } else {
            Report(hwnd, RequestOf(part));
            SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
        }
        Repaint(hwnd);
        return 0;
    }
    case WM_TIMER: {
        if (wParam != kRepeatTimer)
            return 0;
        if (GetCapture() != hwnd || s->pressedPart < 0 || s->pressedPart == kThumb) {
            KillTimer(hwnd, kRepeatTimer);
            return 0;
        }
        // Repeats only while the pointer stays on the part that was pressed.
        POINT p = user::CursorPosition();
        ScreenToClient(hwnd, &p);
        if (PartAt(hwnd, s, p) == s->pressedPart)
            Report(hwnd, RequestOf(static_cast<Part>(s->pressedPart)));
        // Reusing the timer id replaces the period, so ticks after the first come every 100 ms.
        // The timer keeps running while the pointer is off the part, so repeats resume if it comes
        // back.
        SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!s->draggingThumb || GetCapture() != hwnd)
            return 0;
        Geometry g = Measure(hwnd, s);
        POINT p = PointFromLParam(lParam);
        int at = (IsVertical(hwnd) ? p.y : p.x) - g.arrow - s->dragOffset;
        // Using max(1, ...) avoids dividing by zero when the thumb fills the track.
        int room = std::max(1, g.track - g.thumbSize);
        long long span = MaxPosition(s) - s->minPos;
        // Continuing the example, y = 120 gives at = 95 and a position of 91*95/152 = 56. Only
        // trackPos changes; pos stays unchanged.
        int position = s->minPos + static_cast<int>(span * std::clamp(at, 0, room) / room);
        if (position != s->trackPos) {
            s->trackPos = position;
            Repaint(hwnd);
            Report(hwnd, SB_THUMBTRACK, position);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        KillTimer(hwnd, kRepeatTimer);
        if (GetCapture() == hwnd) {
            // The flag is saved before ReleaseCapture, because the WM_CAPTURECHANGED it causes
            // also clears draggingThumb.
            bool dragged = s->draggingThumb;
            s->draggingThumb = false;
            s->pressedPart = -1;
            ReleaseCapture();
            if (dragged)
                Report(hwnd, SB_THUMBPOSITION, s->trackPos);
            Report(hwnd, SB_ENDSCROLL);
            Repaint(hwnd);
        }
        return 0;
    // When another window takes the capture, the press is cancelled without reporting anything to
    // the parent.
    case WM_CAPTURECHANGED:
        KillTimer(hwnd, kRepeatTimer);
        s->draggingThumb = false;
        s->pressedPart = -1;
        return 0;
    case WM_KEYDOWN:
        // Keys only report requests and never move pos themselves. Each handled key is followed by
        // SB_ENDSCROLL.
        switch (wParam) {
        case VK_UP:
        case VK_LEFT: Report(hwnd, SB_LINEUP); break;
        case VK_DOWN:
        case VK_RIGHT: Report(hwnd, SB_LINEDOWN); break;
        case VK_PRIOR: Report(hwnd, SB_PAGEUP); break;
        case VK_NEXT: Report(hwnd, SB_PAGEDOWN); break;
        case VK_HOME: Report(hwnd, SB_TOP); break;
        case VK_END: Report(hwnd, SB_BOTTOM); break;
        default: return 0;
        }
        Report(hwnd, SB_ENDSCROLL);
        return 0;
    case SBM_SETPOS: {
        int previous = s->pos;
        SCROLLINFO info{kScrollInfoSize, SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0};
        SetInfo(hwnd, s, &info, lParam != 0);
        return previous;
    }
    case SBM_GETPOS: return s->pos;
    case SBM_SETRANGE:
    // Both return the previous position. Only SBM_SETRANGEREDRAW repaints, and pos may be clamped
    // into the new range.
    case SBM_SETRANGEREDRAW: {
        int previous = s->pos;
        SCROLLINFO info{kScrollInfoSize, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0};
        SetInfo(hwnd, s, &info, msg == SBM_SETRANGEREDRAW);
        return previous;
    }
    case SBM_GETRANGE:
        if (wParam)
            *reinterpret_cast<LPINT>(wParam) = s->minPos;
        if (lParam)
            *reinterpret_cast<LPINT>(lParam) = s->maxPos;
        return 0;
    case SBM_ENABLE_ARROWS:
        s->disabledArrows = static_cast<UINT>(wParam);
        Repaint(hwnd);
        return TRUE;
    case SBM_SETSCROLLINFO: return SetInfo(hwnd, s, reinterpret_cast<const SCROLLINFO*>(lParam), wParam != 0);
    case SBM_GETSCROLLINFO: {
        SCROLLINFO* info = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!info)
            return FALSE;
        if (info->fMask & SIF_RANGE) {
            info->nMin = s->minPos;
            info->nMax = s->maxPos;
        }
        if (info->fMask & SIF_PAGE)
            info->nPage = s->page;
        if (info->fMask & SIF_POS)
            info->nPos = s->pos;
        // During a drag the track position is trackPos; otherwise it equals pos.
        if (info->fMask & SIF_TRACKPOS)
            info->nTrackPos = s->draggingThumb ? s->trackPos : s->pos;
        return TRUE;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterScrollBarClass() {
    // CS_HREDRAW and CS_VREDRAW repaint the bar on any resize, because every part's size depends
    // on the client size.
    RegisterControlClass(WC_SCROLLBAR, ScrollBarProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
}

}  // namespace corvale::controls
