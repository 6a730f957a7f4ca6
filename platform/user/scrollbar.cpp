/*
 * Keeps a window's standard horizontal and vertical scroll bars as ScrollBarState records inside
 * the Window and drives them from the mouse. SetScrollInfo stores range, page and position, clamps
 * the position and shows, hides or disables the bar through SetBarShown; the Get/Set Pos and Range
 * wrappers go through SetScrollInfo and GetScrollInfo, and SB_CTL requests go to the control as
 * SBM_ messages. TrackWindowScrollBar lays the bar out with GeometryOf, finds the pressed part
 * with PartAt and runs its own loop under mouse capture until release, reporting through
 * WM_HSCROLL or WM_VSCROLL. While the thumb is dragged it sets tracking and trackPos, which
 * GetScrollInfo returns for SIF_TRACKPOS.
 */
#include "platform/user/scrollbar.h"

#include <algorithm>

#include "platform/user/hooks.h"
#include "platform/user/input.h"
#include "platform/user/keyboard.h"
#include "platform/user/message_queue.h"
#include "platform/user/nonclient.h"
#include "platform/user/system_params.h"
#include "platform/user/window.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_internal_ops.h"
#include "platform/user/window_pos.h"

namespace corvale::user {
namespace {

// Returns nullptr for any bar other than SB_HORZ or SB_VERT, such as SB_CTL or SB_BOTH, and
// callers treat that as failure.
ScrollBarState* BarOf(Window* w, int bar) {
    if (bar == SB_HORZ)
        return &w->hscroll;
    if (bar == SB_VERT)
        return &w->vscroll;
    return nullptr;
}

DWORD StyleOf(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

// Highest position the thumb can reach, leaving room for a full page below it. Example: min 0, max
// 99, page 10 gives 99 - 9 = 90; page 0 or 1 gives 99; a page wider than the range still never
// goes below min.
int MaxPosition(const ScrollBarState& s) {
    return std::max(s.minPos, s.maxPos - std::max(static_cast<int>(s.page) - 1, 0));
}

// Whether the content overflows one page. With min 0 and max 99 the range is 100: page 10 needs
// the bar, page 100 does not, and page 0 always does. The range is computed in 64 bits because max
// - min + 1 can exceed int.
bool Needed(const ScrollBarState& s) {
    if (s.maxPos <= s.minPos)
        return false;
    long long range = static_cast<long long>(s.maxPos) - s.minPos + 1;
    return s.page == 0 || static_cast<long long>(s.page) < range;
}

// Changes the style bit and has the frame laid out again. When the style already matches, it
// returns early and SetWindowPos is not called.
void SetBarShown(Window* w, int bar, bool show) {
    DWORD style = StyleOf(bar);
    bool has = (w->style & style) != 0;
    if (has == show)
        return;
    if (show)
        w->style |= style;
    else
        w->style &= ~style;
    SetWindowPos(w->handle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// Layout of one bar in pixels along its length. arrow is the length of each arrow button, track is
// the space between the two arrows, and thumbStart and thumbSize place the thumb inside that
// track.
struct BarGeometry {
    RECT rect;  // window coordinates
    bool vertical;
    int arrow;
    int track;
    int thumbStart;  // from the start of the track
    int thumbSize;
};

BarGeometry GeometryOf(const Window* w, int bar) {
    NonClientLayout l = LayoutNonClient(w);
    BarGeometry g{};
    g.vertical = bar == SB_VERT;
    g.rect = g.vertical ? l.vscroll : l.hscroll;
    g.arrow = g.vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL);
    int length = g.vertical ? g.rect.bottom - g.rect.top : g.rect.right - g.rect.left;
    g.track = std::max(0, length - 2 * g.arrow);
    const ScrollBarState& s = g.vertical ? w->vscroll : w->hscroll;
    long long range = static_cast<long long>(s.maxPos) - s.minPos + 1;
    g.thumbSize = s.page && range > 0 ? std::max<int>(8, static_cast<int>(g.track * static_cast<long long>(s.page) / range))
                                      : g.arrow;
    // A track shorter than the 8-pixel minimum thumb gets a thumb cut down to the track.
    g.thumbSize = std::min(g.thumbSize, g.track);
    long long span = MaxPosition(s) - s.minPos;
    // When span is 0 there is nothing to scroll, so the thumb stays at the track start and no
    // division by zero occurs.
    g.thumbStart = span > 0 ? static_cast<int>((g.track - g.thumbSize) * (static_cast<long long>(s.pos) - s.minPos) / span) : 0;
    return g;
}

// Only a point before the bar's start gives None. Any point past the track counts as the last
// arrow, and the other axis is not checked.
Part PartAt(const BarGeometry& g, POINT windowPoint) {
    int along = g.vertical ? windowPoint.y - g.rect.top : windowPoint.x - g.rect.left;
    if (along < 0)
        return Part::None;
    if (along < g.arrow)
        return Part::LineUp;
    along -= g.arrow;
    if (along >= g.track)
        return Part::LineDown;
    if (along < g.thumbStart)
        return Part::PageUp;
    if (along < g.thumbStart + g.thumbSize)
        return Part::Thumb;
    return Part::PageDown;
}

WORD CodeOf(Part part) {
    switch (part) {
    case Part::LineUp: return SB_LINEUP;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    case Part::LineDown: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
    }
}

}  // namespace

// Arrow and page parts send one scroll message at the press and nothing more while the button is
// held. A thumb press sends SB_THUMBTRACK for each change of position and SB_THUMBPOSITION at
// release. Once a part is hit, the call ends with SB_ENDSCROLL if the window still exists.
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screenPoint) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return;
    UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    RECT screen = WindowRectOnScreen(w);
    BarGeometry g = GeometryOf(w, bar);
    POINT start{screenPoint.x - screen.left, screenPoint.y - screen.top};
    Part part = PartAt(g, start);
    if (part == Part::None)
        return;
    ScrollBarState* state = BarOf(w, bar);
    // Each drag position is computed from the press-time position plus the pointer's total travel,
    // so rounding does not build up over many moves.
    int startPos = state->pos;
    if (part != Part::Thumb)
        SendMessageA(hwnd, message, CodeOf(part), 0);
    else {
        state->tracking = true;
        state->trackPos = state->pos;
    }
    SetCapture(hwnd);
    MSG msg;
    for (;;) {
        if (GetCapture() != hwnd)
            break;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // GetMessageA has taken WM_QUIT off the queue. Posting it again lets the outer message
            // loop still see it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // When a hook returns nonzero for MSGF_SCROLLBAR, the message is neither tracked nor
        // dispatched.
        if (CallMsgFilterA(&msg, MSGF_SCROLLBAR))
            continue;
        if (msg.message == WM_MOUSEMOVE && part == Part::Thumb) {
            Window* now = FromHandle(hwnd);
            if (!now)
                break;
            int delta = g.vertical ? msg.pt.y - screenPoint.y : msg.pt.x - screenPoint.x;
            int room = g.track - g.thumbSize;
            long long span = MaxPosition(*state) - state->minPos;
            // Scales pointer travel from pixels of free track to positions. Example: with 152
            // pixels of room and a span of 90, moving 38 pixels from start 0 gives 38 * 90 / 152 =
            // 22.
            int pos = room > 0 ? startPos + static_cast<int>(delta * span / room) : startPos;
            pos = std::clamp(pos, state->minPos, MaxPosition(*state));
            if (pos != state->trackPos) {
                state->trackPos = pos;
                // Only the low 16 bits of pos fit in the message. A full 32-bit value is available
                // from GetScrollInfo through trackPos.
                SendMessageA(hwnd, message, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(pos)), 0);
            }
        } else if (msg.message == WM_LBUTTONUP) {
            break;
        } else if (msg.message != WM_MOUSEMOVE) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // The window may have been destroyed during the loop. In that case no closing messages are
    // sent.
    if (!IsWindow(hwnd))
        return;
    if (part == Part::Thumb) {
        SendMessageA(hwnd, message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(state->trackPos)), 0);
        // The SB_THUMBPOSITION handler may destroy the window, and state points into that window.
        if (IsWindow(hwnd))
            state->tracking = false;
    }
    if (IsWindow(hwnd))
        SendMessageA(hwnd, message, SB_ENDSCROLL, 0);
}

}  // namespace corvale::user

using namespace corvale::user;

// Accepts a SCROLLINFO at full size or one int shorter, the form without nTrackPos. Range, page
// and position are applied in that order, so the page is clamped to the new range and the position
// to both. Example: nMin 0, nMax 99, nPage 500 stores page 100. Returns the resulting position, or
// 0 for bad input.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    if (!info || (info->cbSize != kScrollInfoSize && info->cbSize != kScrollInfoSize - sizeof(int)))
        return 0;
    if (bar == SB_CTL)
        return static_cast<int>(SendMessageA(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    Window* w = FromHandle(hwnd);
    ScrollBarState* s = w ? BarOf(w, bar) : nullptr;
    if (!s)
        return 0;
    if (info->fMask & SIF_RANGE) {
        s->minPos = info->nMin;
        // A maximum below the minimum is raised to it: nMin 10 with nMax 5 stores 10..10.
        s->maxPos = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) {
        long long range = static_cast<long long>(s->maxPos) - s->minPos + 1;
        s->page = static_cast<UINT>(std::min<long long>(info->nPage, range));
    }
    if (info->fMask & SIF_POS)
        s->pos = info->nPos;
    // Runs even without SIF_POS, so a narrower range or a larger page pulls the old position back
    // into range.
    s->pos = std::clamp(s->pos, s->minPos, MaxPosition(*s));
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        bool needed = Needed(*s);
        if (info->fMask & SIF_DISABLENOSCROLL) {
            // With SIF_DISABLENOSCROLL, an unneeded bar stays visible with both arrows disabled
            // instead of being hidden.
            SetBarShown(w, bar, true);
            s->disabledArrows = needed ? 0 : ESB_DISABLE_BOTH;
        } else {
            SetBarShown(w, bar, needed);
        }
    }
    if (redraw && (w->style & StyleOf(bar)))
        InvalidateFrame(w);
    return s->pos;
}

// Fills only the members named in fMask. nTrackPos is written only for the full-size structure:
// during a thumb drag it holds the drag position, and otherwise it holds pos.
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (!info)
        return FALSE;
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    Window* w = FromHandle(hwnd);
    ScrollBarState* s = w ? BarOf(w, bar) : nullptr;
    if (!s)
        return FALSE;
    // A window that never had this standard bar has no scroll information to give.
    const ScrollBarState unused{};
    // A hidden bar that has been given values still answers.
    if (!(w->style & StyleOf(bar)) && s->minPos == unused.minPos && s->maxPos == unused.maxPos &&
        s->page == unused.page && s->pos == unused.pos)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s->minPos;
        info->nMax = s->maxPos;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = s->page;
    if (info->fMask & SIF_POS)
        info->nPos = s->pos;
    if ((info->fMask & SIF_TRACKPOS) && info->cbSize == kScrollInfoSize)
        info->nTrackPos = s->tracking ? s->trackPos : s->pos;
    // A call that asked for nothing got nothing.
    return (info->fMask & SIF_ALL) ? TRUE : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    int old = GetScrollPos(hwnd, bar);
    SCROLLINFO si{kScrollInfoSize, SIF_POS, 0, 0, 0, pos, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO si{kScrollInfoSize, SIF_POS, 0, 0, 0, 0, 0};
    // An unknown window, or a bar with no information, reads as 0.
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO si{kScrollInfoSize, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &si, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
    SCROLLINFO si{kScrollInfoSize, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &si))
        return FALSE;
    if (minPos)
        *minPos = si.nMin;
    if (maxPos)
        *maxPos = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    if (bar == SB_CTL)
        return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
    if (bar == SB_BOTH || bar == SB_HORZ)
        SetBarShown(w, SB_HORZ, show != FALSE);
    // The horizontal change goes through SetWindowPos. If the window no longer exists afterwards,
    // the vertical bar is left alone.
    if ((bar == SB_BOTH || bar == SB_VERT) && IsWindow(hwnd))
        SetBarShown(w, SB_VERT, show != FALSE);
    return TRUE;
}

// Repaints the frame only when some arrow flag changed. A bar value that is not SB_HORZ, SB_VERT,
// SB_BOTH or SB_CTL matches neither bar and returns FALSE.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
    if (bar == SB_CTL)
        return static_cast<BOOL>(SendMessageA(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    // The answer says whether any arrow changed: asking for the state a bar is in
    // already gives FALSE.
    bool changed = false;
    for (int b : {SB_HORZ, SB_VERT}) {
        if (bar != SB_BOTH && static_cast<int>(bar) != b)
            continue;
        ScrollBarState* s = BarOf(w, b);
        changed = changed || s->disabledArrows != arrows;
        s->disabledArrows = arrows;
    }
    if (!changed)
        return FALSE;
    InvalidateFrame(w);
    return TRUE;
}
