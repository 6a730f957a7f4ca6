/*
 * Runs the trackbar control: a TrackbarState attached to each window holds the range, position,
 * marks, selection, buddies and the state of a drag or held click. Geometry is never stored;
 * Measure rebuilds it from the client rectangle and style each time it is needed, and PixelOf and
 * PositionAt convert between positions and pixels along the channel. Keys and clicks on the
 * channel go through MoveBy, which clamps the position and reports a scroll code to the parent as
 * WM_HSCROLL or WM_VSCROLL. A click on the thumb starts a drag instead, reported as TB_THUMBTRACK
 * while moving and TB_THUMBPOSITION plus TB_ENDTRACK on release. Automatic marks are counted
 * rather than stored, and TickAt finds the n-th mark by binary search.
 */
#include "platform/controls/trackbar.h"

#include <algorithm>
#include <vector>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/unicode_format.h"
#include "platform/user/input.h"

namespace corvale::controls {

namespace {

// The one timer id this control uses; WM_TIMER ignores any other id, and StopPaging kills this
// one.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;  // a held click pages again after this...
constexpr UINT kRepeatMs = 100;       // ...and then at this pace

constexpr int kThumbBreadth = 11;       // the thumb's size along the channel
constexpr int kDefaultThumbLength = 20;  // across the channel, when the window has room
constexpr int kMinThumbLength = 8;
constexpr int kEdge = 2;                 // room for the focus rectangle
constexpr int kTickGap = 2;              // between the thumb and its tick marks
constexpr int kTickLength = 3;
// 5 pixels across, reserved on each side that carries marks.
constexpr int kTickZone = kTickGap + kTickLength;
// 11 / 2 + 3 = 8: a thumb centred on the first pixel spans pixels 3 to 13, so it stays 3 pixels
// inside the client edge.
constexpr int kChannelInset = kThumbBreadth / 2 + 3;  // the thumb stays inside the window
constexpr int kChannelThickness = 4;
constexpr int kSelectionChannelThickness = 8;  // wide enough to show the selected range
constexpr int kDefaultPageDivisor = 5;

// Attached when the window is created and detached at WM_NCDESTROY. Each path that sets pos passes
// it through Clamp or PositionAt, so it stays between minPos and max(minPos, maxPos).
struct TrackbarState {
    int minPos = 0;
    int maxPos = 100;
    int pos = 0;
    int lineSize = 1;
    int pageSize = 20;
    bool pageSizeSet = false;  // until the owner sets it, a page is a fifth of the range
    // Stored as given by TBM_SETTICFREQ; zero or a negative value yields no automatic marks.
    int ticFrequency = 1;
    // With TBS_AUTOTICKS a mark every ticFrequency between the ends; these are counted, not
    // stored, so that a wide range costs nothing.
    bool autoTicks = false;
    std::vector<int> tics;  // the marks set one by one, sorted
    int selStart = 0;
    int selEnd = 0;
    int fixedThumbLength = kDefaultThumbLength;
    HWND buddies[2] = {nullptr, nullptr};  // [0] right or below, [1] left or above
    HWND toolTips = nullptr;
    // dragging and pagingCode are the two kinds of held click; pagingCode is -1 when no paging is
    // under way, else TB_PAGEUP or TB_PAGEDOWN.
    bool dragging = false;
    // Keeps the thumb from jumping under the pointer: a press 3 pixels past the centre gives 3,
    // and a later pointer at 50 then puts the centre at 47.
    int dragOffset = 0;   // from the pointer to the thumb's centre, along the channel
    int pagingTowards = 0;  // the point a held click pages towards, along the channel
    int pagingCode = -1;
};

bool IsVertical(HWND hwnd) { return (StyleOf(hwnd) & TBS_VERT) != 0; }

// Distances along and across the channel, whatever the orientation.
int Along(HWND hwnd, POINT p) { return IsVertical(hwnd) ? p.y : p.x; }

// Along maps to x for a horizontal bar and to y for a vertical one, so the layout code is written
// once for both.
RECT FromAxes(bool vertical, int along0, int across0, int along1, int across1) {
    return vertical ? RECT{across0, along0, across1, along1} : RECT{along0, across0, along1, across1};
}

POINT PointFromAxes(bool vertical, int along, int across) {
    return vertical ? POINT{across, along} : POINT{along, across};
}

// Rebuilt by Measure on every use, so size and style changes take effect at the next paint or hit
// test.
struct Geometry {
    bool vertical = false;
    int channelStart = 0;  // along
    int channelEnd = 0;
    int channelAcross0 = 0;
    int channelAcross1 = 0;
    int thumbAcross0 = 0;
    int thumbLength = 0;
    bool ticksBefore = false;
    bool ticksAfter = false;
};

// The pixel count from the first to the last pixel a position can map to; channelEnd is exclusive.
// Kept at least 1 because PositionAt divides by it.
int TrackLength(const Geometry& g) { return std::max(1, g.channelEnd - g.channelStart - 1); }

// Example: a horizontal 100 by 30 client with default style has marks after only; room is 30 - 4 -
// 5 = 21, clamped to 20; thumbAcross0 is 2, the centre 12, the channel 10 to 14 across and 8 to 92
// along.
Geometry Measure(HWND hwnd, const TrackbarState* s) {
    DWORD style = StyleOf(hwnd);
    RECT client = ClientRectOf(hwnd);
    Geometry g;
    g.vertical = (style & TBS_VERT) != 0;
    int along = g.vertical ? client.bottom : client.right;
    int across = g.vertical ? client.right : client.bottom;
    bool ticks = !(style & TBS_NOTICKS);
    g.ticksBefore = ticks && (style & (TBS_BOTH | TBS_TOP));
    g.ticksAfter = ticks && ((style & TBS_BOTH) || !(style & TBS_TOP));
    if (style & TBS_FIXEDLENGTH) {
        g.thumbLength = s->fixedThumbLength;
    } else {
        int room = across - 2 * kEdge - (g.ticksBefore ? kTickZone : 0) - (g.ticksAfter ? kTickZone : 0);
        g.thumbLength = std::clamp(room, kMinThumbLength, kDefaultThumbLength);
    }
    g.thumbAcross0 = kEdge + (g.ticksBefore ? kTickZone : 0);
    int thickness = (style & TBS_ENABLESELRANGE) ? kSelectionChannelThickness : kChannelThickness;
    int centre = g.thumbAcross0 + g.thumbLength / 2;
    g.channelAcross0 = centre - thickness / 2;
    g.channelAcross1 = g.channelAcross0 + thickness;
    g.channelStart = kChannelInset;
    // A window narrower than twice the inset still gets a channel one pixel long.
    g.channelEnd = std::max(g.channelStart + 1, along - kChannelInset);
    return g;
}

// The pixel along the channel where a position sits.
int PixelOf(const Geometry& g, const TrackbarState* s, int position) {
    // The span is taken in 64 bits so max - min cannot overflow an int. Rounds to nearest: range 0
    // to 100 on a track length of 83 puts 50 at 8 + (4150 + 50) / 100 = 50.
    long long span = static_cast<long long>(s->maxPos) - s->minPos;
    if (span <= 0)
        return g.channelStart;
    long long offset = static_cast<long long>(std::clamp(position, s->minPos, s->maxPos)) - s->minPos;
    return g.channelStart + static_cast<int>((offset * TrackLength(g) + span / 2) / span);
}

// The inverse of PixelOf: the pixel is first clamped onto the track, so the result always lies
// within the range. With range 0 to 100 and track length 83, pixel 8 gives 0 and pixel 91 gives
// (8300 + 41) / 83 = 100.
int PositionAt(const Geometry& g, const TrackbarState* s, int pixel) {
    long long span = static_cast<long long>(s->maxPos) - s->minPos;
    if (span <= 0)
        return s->minPos;
    long long offset = std::clamp(pixel - g.channelStart, 0, TrackLength(g));
    int length = TrackLength(g);
    return s->minPos + static_cast<int>((offset * span + length / 2) / length);
}

// kThumbBreadth pixels centred on the position's pixel: from pixel - 5, 11 wide.
RECT ThumbRect(const Geometry& g, const TrackbarState* s) {
    int start = PixelOf(g, s, s->pos) - kThumbBreadth / 2;
    return FromAxes(g.vertical, start, g.thumbAcross0, start + kThumbBreadth, g.thumbAcross0 + g.thumbLength);
}

RECT ChannelRect(const Geometry& g) {
    return FromAxes(g.vertical, g.channelStart, g.channelAcross0, g.channelEnd, g.channelAcross1);
}

// The upper bound is raised to minPos when the range is inverted, because std::clamp needs its low
// bound not above its high one; such a range clamps everything to minPos.
int Clamp(const TrackbarState* s, long long position) {
    return static_cast<int>(std::clamp<long long>(position, s->minPos, std::max(s->minPos, s->maxPos)));
}

// With TBS_AUTOTICKS, marks set one by one are dropped and counted marks switched on; without the
// style nothing changes. Runs on every range or frequency change.
void RebuildAutoTicks(HWND hwnd, TrackbarState* s) {
    if (!(StyleOf(hwnd) & TBS_AUTOTICKS))
        return;
    s->tics.clear();
    s->autoTicks = true;
}

// Automatic marks sit at min + k * frequency for k = 1, 2, ... short of the maximum.
long long AutoTickCount(const TrackbarState* s) {
    // Example: range 0 to 100 with frequency 10 gives 99 / 10 = 9 marks, at 10 through 90; the
    // ends are never counted here.
    long long span = static_cast<long long>(s->maxPos) - s->minPos;
    if (!s->autoTicks || s->ticFrequency <= 0 || span <= 1)
        return 0;
    return (span - 1) / s->ticFrequency;
}

long long AutoTickAt(const TrackbarState* s, long long k) { return s->minPos + k * s->ticFrequency; }

// How many marks, automatic and set, lie at or before `position`.
long long TicksUpTo(const TrackbarState* s, long long position) {
    // Automatic marks at or before the position: for 35 with frequency 10 from 0 this is 3 (10,
    // 20, 30), capped by the total.
    long long automatic = 0;
    if (position > s->minPos && s->ticFrequency > 0)
        automatic = std::min(AutoTickCount(s), (position - s->minPos) / s->ticFrequency);
    // upper_bound relies on tics being sorted and counts a set mark equal to the position.
    long long set = std::upper_bound(s->tics.begin(), s->tics.end(), position) - s->tics.begin();
    return automatic + set;
}

long long TickCount(const TrackbarState* s) { return AutoTickCount(s) + static_cast<long long>(s->tics.size()); }

// The index-th mark in order, or -1.
LRESULT TickAt(const TrackbarState* s, WPARAM index) {
    // The index excludes the two end marks that TBM_GETNUMTICS adds.
    if (index >= static_cast<unsigned long long>(TickCount(s)))
        return -1;
    long long low = s->minPos;
    long long high = s->maxPos;
    // Finds the smallest position at which index + 1 marks have been reached, which is where the
    // index-th mark sits; with marks at 10 to 90, index 2 gives 30. Steps grow with the log of the
    // range, not with the mark count.
    while (low < high) {
        long long middle = low + (high - low) / 2;
        if (TicksUpTo(s, middle) >= static_cast<long long>(index) + 1)
            high = middle;
        else
            low = middle + 1;
    }
    return static_cast<LRESULT>(low);
}

void RangeChanged(HWND hwnd, TrackbarState* s, bool redraw) {
    s->pos = Clamp(s, s->pos);
    // The default page is a fifth of the span, at least 1: 0 to 100 gives 20, 0 to 3 gives 1. Once
    // the owner sets a page size it is kept.
    if (!s->pageSizeSet)
        s->pageSize = static_cast<int>(
            std::max(1LL, (static_cast<long long>(s->maxPos) - s->minPos) / kDefaultPageDivisor));
    RebuildAutoTicks(hwnd, s);
    if (redraw)
        InvalidateRect(hwnd, nullptr, TRUE);
}

void Report(HWND hwnd, WORD code, int position = 0) {
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    // Only these two codes carry the position, cut to its low 16 bits; lParam is the trackbar so
    // the parent can tell which control scrolled.
    bool carriesPosition = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
    SendMessageA(parent, IsVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(code, carriesPosition ? static_cast<WORD>(position) : 0), reinterpret_cast<LPARAM>(hwnd));
}

// Moves the thumb as a key or a click asks and tells the parent.
void MoveBy(HWND hwnd, TrackbarState* s, WORD code) {
    // Worked in 64 bits so pos plus a page cannot overflow before Clamp. Codes not listed leave
    // the position as it is.
    long long next = s->pos;
    switch (code) {
    case TB_LINEUP: next -= s->lineSize; break;
    case TB_LINEDOWN: next += s->lineSize; break;
    case TB_PAGEUP: next -= s->pageSize; break;
    case TB_PAGEDOWN: next += s->pageSize; break;
    case TB_TOP: next = s->minPos; break;
    case TB_BOTTOM: next = s->maxPos; break;
    default: break;
    }
    int clamped = Clamp(s, next);
    // Repaint and the accessibility event only on a real change, but the parent hears the code
    // even when the thumb is already at an end.
    if (clamped != s->pos) {
        s->pos = clamped;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyClientEvent(hwnd, EVENT_OBJECT_VALUECHANGE);
    }
    Report(hwnd, code);
}

int KeyRequest(WPARAM vk) {
    // Left and up both move towards the minimum. -1 lets WM_KEYDOWN and WM_KEYUP pass over other
    // keys.
    switch (vk) {
    case VK_LEFT:
    case VK_UP: return TB_LINEUP;
    case VK_RIGHT:
    case VK_DOWN: return TB_LINEDOWN;
    case VK_PRIOR: return TB_PAGEUP;
    case VK_NEXT: return TB_PAGEDOWN;
    case VK_HOME: return TB_TOP;
    case VK_END: return TB_BOTTOM;
    default: return -1;
    }
}

// A held click pages until the thumb has reached the point that was clicked.
bool ThumbShortOfTarget(const Geometry& g, const TrackbarState* s) {
    // Paging stops once the target falls within the thumb's breadth or the range end is reached:
    // centre 50 and a target of 54 while paging down gives 54 > 55, false.
    int centre = PixelOf(g, s, s->pos);
    if (s->pagingCode == TB_PAGEUP)
        return s->pos > s->minPos && s->pagingTowards < centre - kThumbBreadth / 2;
    return s->pos < s->maxPos && s->pagingTowards > centre + kThumbBreadth / 2;
}

// Places a buddy window against the trackbar's start (left/top) or end (right/bottom),
// centred across.
void PlaceBuddy(HWND hwnd, HWND buddy, bool atStart) {
    // Window rectangles are in screen coordinates; the result is turned into the parent's client
    // coordinates, which SetWindowPos takes for a child. The buddy keeps its size and is placed
    // only when set.
    HWND parent = GetParent(hwnd);
    if (!buddy || !parent)
        return;
    RECT own{};
    RECT other{};
    GetWindowRect(hwnd, &own);
    GetWindowRect(buddy, &other);
    int width = other.right - other.left;
    int height = other.bottom - other.top;
    POINT at{};
    if (IsVertical(hwnd)) {
        at.x = own.left + ((own.right - own.left) - width) / 2;
        at.y = atStart ? own.top - height : own.bottom;
    } else {
        at.x = atStart ? own.left - width : own.right;
        at.y = own.top + ((own.bottom - own.top) - height) / 2;
    }
    ScreenToClient(parent, &at);
    SetWindowPos(buddy, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The pixels along the channel that carry a mark; automatic marks closer than a pixel
// apart fill every pixel between the first and the last.
std::vector<int> TickPixels(const Geometry& g, const TrackbarState* s) {
    // The first and last positions are always marked; a pixel listed twice is just drawn twice.
    std::vector<int> pixels{PixelOf(g, s, s->minPos), PixelOf(g, s, s->maxPos)};
    for (int tic : s->tics)
        pixels.push_back(PixelOf(g, s, tic));
    long long count = AutoTickCount(s);
    if (count == 0)
        return pixels;
    int first = PixelOf(g, s, static_cast<int>(AutoTickAt(s, 1)));
    int last = PixelOf(g, s, static_cast<int>(AutoTickAt(s, count)));
    // More marks than pixels between the first and last: range 0 to 10000 with frequency 1 on an
    // 83-pixel track gives 9999 marks, so one solid run is drawn and the cost follows the width,
    // not the range.
    if (count > last - first) {
        for (int pixel = first; pixel <= last; ++pixel)
            pixels.push_back(pixel);
    } else {
        for (long long k = 1; k <= count; ++k)
            pixels.push_back(PixelOf(g, s, static_cast<int>(AutoTickAt(s, k))));
    }
    return pixels;
}

void PaintTicks(HDC dc, const Geometry& g, const TrackbarState* s) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    int thumbEnd = g.thumbAcross0 + g.thumbLength;
    for (int along : TickPixels(g, s)) {
        // Each mark is kTickLength long, starting kTickGap away from the thumb's edge on each side
        // that carries marks.
        auto line = [&](int from, int to) {
            POINT a = PointFromAxes(g.vertical, along, from);
            POINT b = PointFromAxes(g.vertical, along, to);
            MoveToEx(dc, a.x, a.y, nullptr);
            LineTo(dc, b.x, b.y);
        };
        if (g.ticksAfter)
            line(thumbEnd + kTickGap, thumbEnd + kTickZone);
        if (g.ticksBefore)
            line(g.thumbAcross0 - kTickGap, g.thumbAcross0 - kTickZone);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void PaintChannel(HWND hwnd, HDC dc, const Geometry& g, const TrackbarState* s) {
    // The sunken border is always drawn; the selection fill needs TBS_ENABLESELRANGE. An empty or
    // inverted selection leaves just the highlight background.
    RECT channel = ChannelRect(g);
    RECT inside = look::SunkenBorder(dc, channel);
    if (!(StyleOf(hwnd) & TBS_ENABLESELRANGE))
        return;
    look::FillSysColor(dc, inside, COLOR_BTNHIGHLIGHT);
    int from = PixelOf(g, s, s->selStart);
    int to = PixelOf(g, s, s->selEnd);
    if (s->selEnd <= s->selStart || to <= from)
        return;
    // The selection spans its pixels along the channel and the channel's inside across it.
    RECT selected = g.vertical ? RECT{inside.left, from, inside.right, to} : RECT{from, inside.top, to, inside.bottom};
    look::FillSysColor(dc, selected, COLOR_HIGHLIGHT);
}

// Draws a polyline with a pen made for the call and deleted after; the list needs at least one
// point.
void Line(HDC dc, COLORREF color, std::initializer_list<POINT> points) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    const POINT* p = points.begin();
    MoveToEx(dc, p->x, p->y, nullptr);
    for (++p; p != points.end(); ++p)
        LineTo(dc, p->x, p->y);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// The thumb: a raised block with TBS_BOTH, else a block with a point towards the ticks.
void PaintThumb(HWND hwnd, HDC dc, const Geometry& g, const TrackbarState* s) {
    RECT r = ThumbRect(g, s);
    DWORD style = StyleOf(hwnd);
    if (style & TBS_BOTH) {
        look::FillSysColor(dc, r, COLOR_BTNFACE);
        look::RaisedBorder(dc, r);
        return;
    }
    // The same span ThumbRect uses, with the inclusive last pixel a1; the point is half the
    // breadth, 5 pixels deep.
    int a0 = PixelOf(g, s, s->pos) - kThumbBreadth / 2;
    int a1 = a0 + kThumbBreadth - 1;
    int middle = a0 + kThumbBreadth / 2;
    int c0 = g.thumbAcross0;
    int c1 = g.thumbAcross0 + g.thumbLength - 1;
    int point = kThumbBreadth / 2;
    auto at = [&](int along, int across) { return PointFromAxes(g.vertical, along, across); };
    COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    std::vector<POINT> outline;
    bool pointsBefore = (style & TBS_TOP) != 0;
    if (pointsBefore)
        outline = {at(a0, c1), at(a0, c0 + point), at(middle, c0), at(a1, c0 + point), at(a1, c1)};
    else
        outline = {at(a0, c0), at(a1, c0), at(a1, c1 - point), at(middle, c1), at(a0, c1 - point)};
    // The polygon is filled with no pen, then edges are drawn over it: light on the sides facing
    // up or left, dark on the others.
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, outline.data(), static_cast<int>(outline.size()));
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    const std::vector<POINT>& o = outline;
    if (pointsBefore) {
        Line(dc, light, {o[0], o[1], o[2]});
        Line(dc, dark, {o[2], o[3], o[4], o[0]});
    } else {
        Line(dc, light, {o[4], o[0], o[1]});
        Line(dc, light, {o[4], o[3]});
        Line(dc, dark, {o[1], o[2], o[3]});
    }
}

void Paint(HWND hwnd, TrackbarState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    // WM_CTLCOLORSTATIC lets the parent supply the background brush; without one the button face
    // is used. The focus frame comes last so it stays on top.
    HBRUSH background = ControlColors(hwnd, WM_CTLCOLORSTATIC, dc);
    FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));
    Geometry g = Measure(hwnd, s);
    PaintChannel(hwnd, dc, g, s);
    if (g.ticksBefore || g.ticksAfter)
        PaintTicks(dc, g, s);
    if (!(StyleOf(hwnd) & TBS_NOTHUMB))
        PaintThumb(hwnd, dc, g, s);
    if (GetFocus() == hwnd)
        look::FocusFrame(dc, client);
}

void StopPaging(HWND hwnd, TrackbarState* s) {
    KillTimer(hwnd, kRepeatTimer);
    s->pagingCode = -1;
}

// Focus and capture come first so the later moves and the release arrive here even off the window.
// A double click is handled as a press.
LRESULT ButtonDown(HWND hwnd, TrackbarState* s, POINT p) {
    SetFocus(hwnd);
    Geometry g = Measure(hwnd, s);
    RECT thumb = ThumbRect(g, s);
    SetCapture(hwnd);
    if (!(StyleOf(hwnd) & TBS_NOTHUMB) && PtInRect(&thumb, p)) {
        s->dragging = true;
        s->dragOffset = Along(hwnd, p) - PixelOf(g, s, s->pos);
        return 0;
    }
    s->pagingTowards = Along(hwnd, p);
    // The direction depends on which side of the thumb's centre the press fell; the first page
    // happens at once, repeats after 400 ms.
    s->pagingCode = s->pagingTowards < PixelOf(g, s, s->pos) ? TB_PAGEUP : TB_PAGEDOWN;
    MoveBy(hwnd, s, static_cast<WORD>(s->pagingCode));
    SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
    return 0;
}

LRESULT ButtonUp(HWND hwnd, TrackbarState* s) {
    // Without capture, for example after WM_CAPTURECHANGED, there is no click to finish.
    if (GetCapture() != hwnd)
        return 0;
    // Read before the reset: ReleaseCapture also raises WM_CAPTURECHANGED, which clears dragging
    // too. TB_THUMBPOSITION follows only a drag; TB_ENDTRACK follows both.
    bool dragged = s->dragging;
    s->dragging = false;
    StopPaging(hwnd, s);
    ReleaseCapture();
    if (dragged)
        Report(hwnd, TB_THUMBPOSITION, s->pos);
    Report(hwnd, TB_ENDTRACK);
    return 0;
}

LRESULT PagingTimer(HWND hwnd, TrackbarState* s) {
    if (GetCapture() != hwnd || s->pagingCode < 0) {
        StopPaging(hwnd, s);
        return 0;
    }
    // The cursor is read on each tick, so moving the held pointer moves the target. The timer is
    // re-armed at 100 ms even after the thumb arrives, so paging resumes if the pointer moves past
    // it.
    POINT p = user::CursorPosition();
    ScreenToClient(hwnd, &p);
    s->pagingTowards = Along(hwnd, p);
    if (ThumbShortOfTarget(Measure(hwnd, s), s))
        MoveBy(hwnd, s, static_cast<WORD>(s->pagingCode));
    SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
    return 0;
}

LRESULT Drag(HWND hwnd, TrackbarState* s, POINT p) {
    if (!s->dragging || GetCapture() != hwnd)
        return 0;
    // The pointer minus dragOffset is where the centre should go; PositionAt snaps it to a
    // position inside the range.
    int position = PositionAt(Measure(hwnd, s), s, Along(hwnd, p) - s->dragOffset);
    if (position != s->pos) {
        s->pos = position;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifyClientEvent(hwnd, EVENT_OBJECT_VALUECHANGE);
        Report(hwnd, TB_THUMBTRACK, position);
    }
    return 0;
}

LRESULT SetBuddy(HWND hwnd, TrackbarState* s, bool atStart, HWND buddy) {
    // A nonzero wParam selects the start (left or top) buddy in slot 1. Returns the previous
    // buddy; a null buddy just empties the slot.
    HWND& slot = s->buddies[atStart ? 1 : 0];
    HWND previous = slot;
    slot = buddy;
    PlaceBuddy(hwnd, buddy, atStart);
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT SetTic(TrackbarState* s, int position) {
    // Marks outside the range are refused with FALSE. Insertion keeps tics sorted for TicksUpTo,
    // and a repeated position is stored again.
    if (position < s->minPos || position > s->maxPos)
        return FALSE;
    s->tics.insert(std::upper_bound(s->tics.begin(), s->tics.end(), position), position);
    return TRUE;
}

}  // namespace

LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TrackbarState* s = AttachedState<TrackbarState>(hwnd, msg);
    // Without attached state the message goes to DefWindowProcA unchanged.
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: RangeChanged(hwnd, s, false); return 0;
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<TrackbarState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Paint fills the whole client itself, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    // Dialog navigation then leaves the arrow keys to the trackbar.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return ButtonDown(hwnd, s, PointFromLParam(lParam));
    case WM_MOUSEMOVE: return Drag(hwnd, s, PointFromLParam(lParam));
    case WM_LBUTTONUP: return ButtonUp(hwnd, s);
    case WM_TIMER: return wParam == kRepeatTimer ? PagingTimer(hwnd, s) : 0;
    // Losing capture to another window ends paging and a drag without any report to the parent.
    case WM_CAPTURECHANGED:
        StopPaging(hwnd, s);
        s->dragging = false;
        return 0;
    case WM_KEYDOWN: {
        int code = KeyRequest(wParam);
        if (code >= 0)
            MoveBy(hwnd, s, static_cast<WORD>(code));
        return 0;
    }
    case WM_KEYUP:
        // Letting go of a key that moved the thumb ends the move.
        if (KeyRequest(wParam) >= 0)
            Report(hwnd, TB_ENDTRACK);
        return 0;
    case TBM_GETPOS: return s->pos;
    // The parent gets no scroll message here; wParam only asks for a repaint.
    case TBM_SETPOS: {
        int previous = s->pos;
        s->pos = Clamp(s, static_cast<int>(lParam));
        if (wParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        if (s->pos != previous)
            NotifyClientEvent(hwnd, EVENT_OBJECT_VALUECHANGE);
        return 0;
    }
    case TBM_GETRANGEMIN: return s->minPos;
    case TBM_GETRANGEMAX: return s->maxPos;
    case TBM_SETRANGE:
        // Both ends come as signed 16-bit halves; wider ranges go through SETRANGEMIN/MAX.
        s->minPos = static_cast<short>(LOWORD(lParam));
        s->maxPos = static_cast<short>(HIWORD(lParam));
        RangeChanged(hwnd, s, wParam != 0);
        return 0;
    case TBM_SETRANGEMIN:
        s->minPos = static_cast<int>(lParam);
        RangeChanged(hwnd, s, wParam != 0);
        return 0;
    case TBM_SETRANGEMAX:
        s->maxPos = static_cast<int>(lParam);
        RangeChanged(hwnd, s, wParam != 0);
        return 0;
    case TBM_GETTIC: return TickAt(s, wParam);
    case TBM_SETTIC: {
        LRESULT placed = SetTic(s, static_cast<int>(lParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return placed;
    }
    case TBM_GETNUMTICS:
        // +2 for the first and last marks that are always drawn.
        return (StyleOf(hwnd) & TBS_NOTICKS) ? 0 : static_cast<LRESULT>(TickCount(s)) + 2;
    // Automatic marks stay off until a range or frequency change turns them on again under
    // TBS_AUTOTICKS.
    case TBM_CLEARTICS:
        s->tics.clear();
        s->autoTicks = false;
        if (wParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TBM_SETTICFREQ:
        s->ticFrequency = static_cast<int>(wParam);
        RebuildAutoTicks(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    // Like TBM_SETRANGE, signed 16-bit halves. The selection is not clamped to the range; PixelOf
    // clamps it when drawn.
    case TBM_SETSEL:
        s->selStart = static_cast<short>(LOWORD(lParam));
        s->selEnd = static_cast<short>(HIWORD(lParam));
        if (wParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TBM_SETSELSTART:
    case TBM_SETSELEND:
        (msg == TBM_SETSELSTART ? s->selStart : s->selEnd) = static_cast<int>(lParam);
        if (wParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TBM_GETSELSTART: return s->selStart;
    case TBM_GETSELEND: return s->selEnd;
    case TBM_CLEARSEL:
        s->selStart = s->selEnd = 0;
        if (wParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    // Returns the previous size; from now on range changes no longer recompute it.
    case TBM_SETPAGESIZE: {
        int previous = s->pageSize;
        s->pageSize = static_cast<int>(lParam);
        s->pageSizeSet = true;
        return previous;
    }
    case TBM_GETPAGESIZE: return s->pageSize;
    case TBM_SETLINESIZE: {
        int previous = s->lineSize;
        s->lineSize = static_cast<int>(lParam);
        return previous;
    }
    case TBM_GETLINESIZE: return s->lineSize;
    case TBM_GETTHUMBRECT:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = ThumbRect(Measure(hwnd, s), s);
        return 0;
    case TBM_GETCHANNELRECT:
        // Always in the horizontal form: a vertical trackbar's rectangle comes with x and
        // y exchanged, which is what callers that draw over the channel expect.
        if (lParam) {
            Geometry g = Measure(hwnd, s);
            *reinterpret_cast<RECT*>(lParam) = FromAxes(false, g.channelStart, g.channelAcross0, g.channelEnd,
                                                         g.channelAcross1);
        }
        return 0;
    case TBM_SETTHUMBLENGTH:
        // Ignored without TBS_FIXEDLENGTH; the length is at least 1.
        if (StyleOf(hwnd) & TBS_FIXEDLENGTH) {
            s->fixedThumbLength = std::max(1, static_cast<int>(wParam));
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    // The measured length, so without TBS_FIXEDLENGTH it follows the window's size.
    case TBM_GETTHUMBLENGTH: return Measure(hwnd, s).thumbLength;
    // The tooltip handle is only stored and handed back.
    case TBM_SETTOOLTIPS: s->toolTips = reinterpret_cast<HWND>(wParam); return 0;
    case TBM_GETTOOLTIPS: return reinterpret_cast<LRESULT>(s->toolTips);
    case TBM_SETBUDDY: return SetBuddy(hwnd, s, wParam != 0, reinterpret_cast<HWND>(lParam));
    case TBM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddies[wParam ? 1 : 0]);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterTrackbarClass() {
    // CS_DBLCLKS makes double clicks arrive as WM_LBUTTONDBLCLK, handled as presses; the redraw
    // styles repaint on resize because the layout depends on the size.
    RegisterControlClass(TRACKBAR_CLASS, TrackbarProc, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
}

}  // namespace corvale::controls
