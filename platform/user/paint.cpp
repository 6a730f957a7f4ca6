/*
 * Keeps each window's pending paint state and turns it into WM_NCPAINT, WM_ERASEBKGND and
 * WM_PAINT. That state is a client update region and a frame update region, both in window
 * coordinates, plus flags for erase, frame and internal paint. RedrawWindow is the entry for every
 * invalidate and validate call: it turns client coordinates into window coordinates, ApplyRedraw
 * records the change and recurses into visible children, and UpdateNow sends the messages at once.
 * Otherwise the message loop takes WM_PAINT from TakePaintMessage, and BeginPaint draws the frame,
 * clears the state and erases. Any sent message may destroy the window, so the Window is looked up
 * again by handle after each send.
 */
#include "platform/user/paint.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/user/caret.h"
#include "platform/user/input.h"
#include "platform/user/queue_sources.h"
#include "platform/user/system_params.h"
#include "platform/user/window.h"
#include "platform/user/window_dc.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_internal_ops.h"
#include "platform/user/window_pos.h"

namespace corvale::user {
namespace {

// Set by LockWindowUpdate and read through LockedWindow, which returns null once that window is
// gone.
HWND g_lockedWindow = nullptr;

// The client area's position inside the window. A window at left 100 with its client at 104 gives
// x = 4.
POINT ClientOffset(const Window* w) { return POINT{w->client.left - w->rect.left, w->client.top - w->rect.top}; }

RECT WholeWindow(const Window* w) { return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}; }

RECT ClientInWindow(const Window* w) {
    POINT o = ClientOffset(w);
    return RECT{o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)};
}

bool NeedsPaint(const Window* w) {
    return (!w->update.Empty() || w->internalPaint || w->frameNeeded) && IsVisibleChain(w);
}

// Explicit flags override the default, and RDW_ALLCHILDREN wins when both flags are set. Without
// either, recursion happens only into a parent that does not clip its children.
bool RecursesIntoChildren(const Window* w, UINT flags) {
    if (flags & RDW_ALLCHILDREN)
        return true;
    if (flags & RDW_NOCHILDREN)
        return false;
    return !(w->style & WS_CLIPCHILDREN);
}

// WM_NCPAINT carries the part of the frame to draw, in screen coordinates, or 1 when
// the whole frame is to be drawn.
void SendNcPaint(Window* w) {
    // The state is copied and cleared before the send, so a frame invalidated by the WM_NCPAINT
    // handler stays pending for the next round.
    RectList frame = w->frameUpdate;
    w->frameNeeded = false;
    w->frameUpdate.Clear();
    RectList whole(WholeWindow(w));
    whole.Subtract(ClientInWindow(w));
    // If the pending frame update covers the whole frame, wParam is 1. Otherwise the pending part
    // goes as a region in screen coordinates, and that region is deleted right after the send.
    RectList missing = whole;
    missing.Subtract(frame);
    if (missing.Empty()) {
        SendToWindow(w, WM_NCPAINT, 1, 0);
        return;
    }
    RECT screen = WindowRectOnScreen(w);
    frame.Offset(screen.left, screen.top);
    HRGN region = MakeRegion(frame);
    SendToWindow(w, WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
    DeleteObject(region);
}

void ApplyRedraw(Window* w, RectList region, UINT flags) {
    // A hidden window records nothing, and neither do its children.
    if (!(w->style & WS_VISIBLE))
        return;
    region.Intersect(WholeWindow(w));
    RECT client = ClientInWindow(w);
    if (flags & RDW_INVALIDATE) {
        RectList add = region;
        if (flags & RDW_FRAME) {
            RectList frame = region;
            frame.Subtract(client);
            if (!frame.Empty()) {
                w->frameNeeded = true;
                w->frameUpdate.Add(frame);
            }
        }
        add.Intersect(client);
        if (!add.Empty()) {
            w->update.Add(add);
            if (flags & RDW_ERASE)
                w->eraseNeeded = true;
        } else if ((flags & RDW_ERASE) && w->frameNeeded) {
            w->eraseNeeded = w->eraseNeeded || !w->update.Empty();
        }
        // A child has nothing to paint where its parents do not show it.
        if (w->parent && w->parent != Desktop())
            CropUpdateToVisible(w);
    } else if (flags & RDW_VALIDATE) {
        w->update.Subtract(region);
        if ((flags & RDW_NOERASE) || w->update.Empty())
            w->eraseNeeded = false;
        // The frame is validated only when asked for with RDW_FRAME and not also refused with
        // RDW_NOFRAME.
        if ((flags & RDW_FRAME) && !(flags & RDW_NOFRAME)) {
            w->frameNeeded = false;
            w->frameUpdate.Clear();
        }
    }
    if (flags & RDW_INTERNALPAINT)
        w->internalPaint = true;
    // Checked after RDW_INTERNALPAINT, so passing both flags leaves internal paint cleared.
    if (flags & RDW_NOINTERNALPAINT)
        w->internalPaint = false;
    if (!RecursesIntoChildren(w, flags))
        return;
    region.Intersect(client);
    POINT offset = ClientOffset(w);
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE))
            continue;
        RectList sub = region;
        // A child's rect is offset from its parent's client area. With a client offset of (4,23)
        // and a child at (10,5), the parent-window point (20,30) becomes (6,2) in the child.
        sub.Offset(-(c->rect.left + offset.x), -(c->rect.top + offset.y));
        sub.Intersect(WholeWindow(c));
        if (sub.Empty())
            continue;
        // A child lies in its parent's client area: its frame is repainted with it.
        ApplyRedraw(c, sub, (flags & RDW_INVALIDATE) ? (flags | RDW_FRAME) : flags);
    }
}

// The frame is drawn before the background. The erase DC is clipped to the client update region,
// shifted into client coordinates.
void SendNcPaintAndErase(Window* w) {
    HWND hwnd = w->handle;
    if (w->frameNeeded) {
        SendNcPaint(w);
        if (!(w = FromHandle(hwnd)))
            return;
    }
    if (w->eraseNeeded) {
        w->eraseNeeded = false;
        RectList clientUpdate = w->update;
        clientUpdate.Intersect(ClientInWindow(w));
        POINT o = ClientOffset(w);
        clientUpdate.Offset(-o.x, -o.y);
        HDC hdc = AcquireWindowDC(w, false, &clientUpdate);
        if (!SendToWindow(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0))
            if (Window* again = FromHandle(hwnd))
                again->eraseNeeded = true;  // still to be erased by BeginPaint's caller
        ReleaseWindowDC(hdc);
    }
}

// RDW_ERASENOW draws the frame and the background at once; RDW_UPDATENOW sends
// WM_PAINT, whose BeginPaint draws them when nothing asked for them earlier.
void UpdateNow(HWND hwnd, UINT flags) {
    Window* w = FromHandle(hwnd);
    if (!w || !IsVisibleChain(w))
        return;
    if (NeedsPaint(w)) {
        // Updating at once as well, the frame waits for BeginPaint unless a background
        // is to be erased first.
        if ((flags & RDW_ERASENOW) && (!(flags & RDW_UPDATENOW) || w->eraseNeeded))
            SendNcPaintAndErase(w);
        w = FromHandle(hwnd);
        if (w && (flags & RDW_UPDATENOW) && NeedsPaint(w))
            SendToWindow(w, WM_PAINT, 0, 0);
    }
    w = FromHandle(hwnd);
    if (!w || !RecursesIntoChildren(w, flags))
        return;
    // Handles are collected first because painting a child may destroy or reorder its siblings.
    // Each handle is checked again inside the recursive call.
    std::vector<HWND> children;
    for (Window* c : w->children)
        children.push_back(c->handle);
    for (HWND c : children)
        UpdateNow(c, flags);
}

// A parent that does not clip its children would paint over a child that has already
// painted: once the child paints, that part of the parent's update region (and of each
// such ancestor's) is done. A parent that clips its children keeps its region: its own
// painting never reaches under them.
void ValidateUnderChild(Window* child) {
    RECT under = WindowRectOnScreen(child);
    // The walk stops at the first ancestor that clips its children, and that ancestor's own
    // ancestors keep their regions too. The child's whole window rect, including its frame, is
    // converted into each ancestor's window coordinates.
    for (Window* p = child->parent; p && p != Desktop() && !(p->style & WS_CLIPCHILDREN); p = p->parent) {
        RECT origin = WindowRectOnScreen(p);
        p->update.Subtract(OffsetRectValue(under, -origin.left, -origin.top));
        if (p->update.Empty())
            p->eraseNeeded = false;
    }
}

void CropToVisible(Window* w, const RECT& visibleOnScreen) {
    RECT screen = WindowRectOnScreen(w);
    RECT visible;
    if (!IntersectRects(&visible, screen, visibleOnScreen)) {
        w->update.Clear();
        w->eraseNeeded = false;
        w->frameUpdate.Clear();
        w->frameNeeded = false;
    } else {
        RECT inWindow = OffsetRectValue(visible, -screen.left, -screen.top);
        w->update.Intersect(inWindow);
        if (w->update.Empty())
            w->eraseNeeded = false;
        w->frameUpdate.Intersect(inWindow);
        if (w->frameUpdate.Empty())
            w->frameNeeded = false;
    }
    // Children see only the visible part of this window's client area. When none of it is visible
    // they receive an empty rectangle, which clears their pending paint all the way down.
    RECT clientVisible;
    if (!IntersectRects(&clientVisible, ClientRectOnScreen(w), visibleOnScreen))
        clientVisible = RECT{};
    for (Window* c : w->children)
        CropToVisible(c, clientVisible);
}

// A depth-first search with a parent before its children, in list order. A hidden window is not
// entered, but a visible window of another thread is, so its children can still be found. The
// desktop itself is never returned.
Window* FindPaintTarget(Window* w, DWORD threadId, const MessageFilter& filter) {
    if (w->threadId == threadId && w != Desktop() && NeedsPaint(w) && filter.MatchesWindow(w->handle))
        return w;
    if (!(w->style & WS_VISIBLE))
        return nullptr;
    for (Window* c : w->children)
        if (Window* found = FindPaintTarget(c, threadId, filter))
            return found;
    return nullptr;
}

}  // namespace

void InvalidateWindowArea(Window* w, const RECT* area, UINT rdwFlags) {
    // The area is in window coordinates. Null means the whole window, frame included.
    RectList region(area ? *area : WholeWindow(w));
    ApplyRedraw(w, region, rdwFlags);
}

void InvalidateParentArea(Window* parent, const RECT& clientArea) {
    POINT o = ClientOffset(parent);
    RectList region(OffsetRectValue(clientArea, o.x, o.y));
    // RDW_ALLCHILDREN invalidates the children under the area even when the parent clips them.
    ApplyRedraw(parent, region, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool HasPendingPaint(const ThreadState& t) {
    return FindPaintTarget(Desktop(), t.threadId, MessageFilter{}) != nullptr;
}

// No state is cleared here, so WM_PAINT keeps coming for the window until BeginPaint or a
// validation empties its pending paint.
bool TakePaintMessage(ThreadState& t, const MessageFilter& filter, MSG* out) {
    Window* w = FindPaintTarget(Desktop(), t.threadId, filter);
    if (!w)
        return false;
    *out = MSG{w->handle, WM_PAINT, 0, 0, static_cast<DWORD>(clock::NowMs()), CursorPosition()};
    return true;
}

// Only the client part of the update region is returned, in client coordinates, and the frame is
// left out.
std::vector<RECT> UpdateRectsOf(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return {};
    RectList r = w->update;
    r.Intersect(ClientInWindow(w));
    POINT o = ClientOffset(w);
    r.Offset(-o.x, -o.y);
    return r.Rects();
}

void CropUpdateToVisible(Window* w) {
    // Starts from the whole screen and narrows it by each ancestor's client rect up to the
    // desktop. The window's own rect is applied in CropToVisible.
    RECT visible{0, 0, ScreenWidth(), ScreenHeight()};
    for (Window* p = w->parent; p && p != Desktop(); p = p->parent)
        if (!IntersectRects(&visible, visible, ClientRectOnScreen(p)))
            visible = RECT{};
    CropToVisible(w, visible);
}

void InvalidateFrame(Window* w) {
    if (!(w->style & WS_VISIBLE))
        return;
    RECT client = ClientInWindow(w);
    RECT whole = WholeWindow(w);
    RectList frame(whole);
    frame.Subtract(client);
    // A window with no non-client area gets nothing marked.
    if (!frame.Empty()) {
        w->frameNeeded = true;
        w->frameUpdate.Add(frame);
    }
}

HWND LockedWindow() { return FromHandle(g_lockedWindow) ? g_lockedWindow : nullptr; }

}  // namespace corvale::user

using namespace corvale::user;

namespace {

// Swaps inverted sides: {10,20,0,5} becomes {0,5,10,20}.
RECT Normalized(const RECT& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// A null window is the desktop: its rectangle or region is in screen coordinates and
// every top-level window takes its part of it.
BOOL RedrawDesktop(const RECT* rect, HRGN region, UINT flags) {
    // The top-level windows are the desktop's children: only RDW_ALLCHILDREN reaches them.
    if (!(flags & RDW_ALLCHILDREN))
        return TRUE;
    std::vector<HWND> tops;
    for (Window* w : Desktop()->children)
        if (w->style & WS_VISIBLE)
            tops.push_back(w->handle);
    std::vector<RECT> screenArea;
    // A region, when given, is the area; the rectangle is then ignored.
    if (region)
        screenArea = RegionRects(region);
    else if (rect)
        screenArea.push_back(Normalized(*rect));
    // The screen area is shifted into each window's client coordinates, which RedrawWindow
    // expects. RDW_FRAME is added so that the part over each frame is redrawn as well.
    for (HWND h : tops) {
        Window* w = FromHandle(h);
        if (!w)
            continue;
        if (!rect && !region) {
            RedrawWindow(h, nullptr, nullptr, flags | RDW_FRAME);
            continue;
        }
        POINT origin = ClientOriginOnScreen(w);
        RectList part;
        for (const RECT& r : screenArea)
            part.Add(r);
        part.Offset(-origin.x, -origin.y);
        HRGN made = MakeRegion(part);
        RedrawWindow(h, nullptr, made, flags | RDW_FRAME);
        DeleteObject(made);
    }
    return TRUE;
}

}  // namespace

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    if (!hwnd)
        return RedrawDesktop(rect, region, flags);
    Window* w = FromHandle(hwnd);
    if (!w) {
        SetInvalidHandleError();
        return FALSE;
    }
    // The desktop window paints itself; the program's windows are not redrawn through it.
    if (w == Desktop())
        return TRUE;
    // Validating the whole window validates its frame too.
    if ((flags & RDW_VALIDATE) && !rect && !region)
        flags |= RDW_FRAME;
    // The caller's client coordinates are shifted into window coordinates. With a client offset of
    // (4,23), the rect {0,0,10,10} becomes {4,23,14,33}. Without any area given, RDW_FRAME picks
    // the whole window, and otherwise only the client area is used.
    RectList area;
    POINT o = ClientOffset(w);
    // A region, when given, is the area; the rectangle is then ignored.
    if (region) {
        for (const RECT& r : RegionRects(region))
            area.Add(OffsetRectValue(r, o.x, o.y));
    } else if (rect) {
        area.Add(OffsetRectValue(Normalized(*rect), o.x, o.y));
    } else {
        area.Add((flags & RDW_FRAME) ? WholeWindow(w) : ClientInWindow(w));
    }
    // State changes come before the immediate update, so a single call that both invalidates and
    // updates paints the new area.
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT))
        ApplyRedraw(w, area, flags);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateNow(hwnd, flags);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    // The whole screen is drawn again at once, frames and backgrounds included.
    if (!hwnd)
        return RedrawWindow(nullptr, rect, nullptr,
                            RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ERASENOW | RDW_ALLCHILDREN);
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    // RDW_NOCHILDREN leaves the children's pending paint untouched. A null rect also validates the
    // frame, because RedrawWindow adds RDW_FRAME in that case.
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    if (!hwnd)
        return RedrawWindow(nullptr, nullptr, region,
                            RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ERASENOW | RDW_ALLCHILDREN);
    RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
    return TRUE;  // always nonzero, even for a window that is gone
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
    Window* w = FromHandle(hwnd);
    if (!w || !region)
        return ERROR;
    // A frame that is due is drawn along with the erase. The copied region is in client
    // coordinates, and the function returns CombineRgn's region type.
    if (erase && w->eraseNeeded)
        SendNcPaintAndErase(w);
    RectList update;
    for (const RECT& r : UpdateRectsOf(hwnd))
        update.Add(r);
    HRGN made = MakeRegion(update);
    int type = CombineRgn(region, made, nullptr, RGN_COPY);
    DeleteObject(made);
    return type;
}

int ExcludeUpdateRgn(HDC hdc, HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w || !hdc)
        return ERROR;
    RectList update;
    for (const RECT& r : UpdateRectsOf(hwnd))
        update.Add(r);
    HRGN made = MakeRegion(update);
    // Removes the window's client update region from the DC's clip region and returns the
    // resulting type.
    int type = ExtSelectClipRgn(hdc, made, RGN_DIFF);
    DeleteObject(made);
    return type;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd))
        return FALSE;
    // RDW_ALLCHILDREN makes children paint too, even under a parent that clips them.
    return RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    // Asked to erase, the frame due is drawn (and so validated) along with the background.
    if (erase && (w->eraseNeeded || w->frameNeeded)) {
        SendNcPaintAndErase(w);
        if (!(w = FromHandle(hwnd)))
            return FALSE;
    }
    std::vector<RECT> rects = UpdateRectsOf(hwnd);
    RectList list;
    for (const RECT& r : rects)
        list.Add(r);
    if (rect)
        *rect = list.Bounds();
    // A frame still due is something to paint, though not in the client's update region.
    return list.Empty() && !w->frameNeeded ? FALSE : TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window* w = FromHandle(hwnd);
    if (!w || !ps)
        return nullptr;
    HideCaret(hwnd);
    // Inside WM_PAINT: the frame first, then the background, then the caller paints.
    if (w->frameNeeded) {
        SendNcPaint(w);
        if (!(w = FromHandle(hwnd)))
            return nullptr;
    }
    RectList clientUpdate = w->update;
    clientUpdate.Intersect(ClientInWindow(w));
    POINT o = ClientOffset(w);
    clientUpdate.Offset(-o.x, -o.y);
    // The erase flag is read before the state is cleared. Clearing comes before WM_ERASEBKGND is
    // sent, so anything invalidated during the erase stays pending.
    bool erase = w->eraseNeeded;
    w->update.Clear();
    w->internalPaint = false;
    w->eraseNeeded = false;
    ValidateUnderChild(w);
    *ps = PAINTSTRUCT{};
    ps->hdc = AcquireWindowDC(w, false, &clientUpdate);
    ps->rcPaint = clientUpdate.Bounds();
    ps->fErase = FALSE;
    if (erase)
        ps->fErase = SendToWindow(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) ? FALSE : TRUE;
    return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc)
        ReleaseWindowDC(ps->hdc);
    // Restores the caret hidden by BeginPaint, even when there was no DC to release.
    ShowCaret(hwnd);
    return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    // The area is in client coordinates, limited to the clip rect and to the client area.
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    RECT area = scrollRect ? *scrollRect : client;
    if (clipRect)
        IntersectRects(&area, area, *clipRect);
    IntersectRects(&area, area, client);
    ScrollWindowPixels(w, area, dx, dy);
    // What was waiting to be painted moves with the pixels.
    POINT o = ClientOffset(w);
    RECT areaInWindow = OffsetRectValue(area, o.x, o.y);
    // The pending update inside the area moves with the pixels and is cut back to the area.
    // Pending update outside the area stays where it was.
    RectList moved = w->update;
    moved.Intersect(areaInWindow);
    w->update.Subtract(areaInWindow);
    moved.Offset(dx, dy);
    moved.Intersect(areaInWindow);
    w->update.Add(moved);
    // With an area of {0,0,100,100} and dy 10, the shifted area is {0,10,100,110}, so the exposed
    // strip {0,0,100,10} is invalidated with erase.
    RectList exposed(area);
    exposed.Subtract(OffsetRectValue(area, dx, dy));
    for (const RECT& r : exposed.Rects())
        InvalidateRect(hwnd, &r, TRUE);
    // Children move only when the whole client area scrolls. Their handles are collected first
    // because SetWindowPos sends messages.
    if (!scrollRect) {
        std::vector<HWND> children;
        for (Window* c : w->children)
            children.push_back(c->handle);
        for (HWND c : children) {
            Window* cw = FromHandle(c);
            if (cw)
                SetWindowPos(c, nullptr, cw->rect.left + dx, cw->rect.top + dy, 0, 0,
                             SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd) {
    // Only one window is locked at a time. Locking the same window again succeeds, and a locked
    // window that no longer exists blocks nothing.
    if (hwnd && LockedWindow() && LockedWindow() != hwnd)
        return FALSE;
    HWND previous = LockedWindow();
    g_lockedWindow = hwnd;
    // Unlocking redraws the previously locked window entirely, including its frame and its
    // children.
    if (!hwnd && previous)
        RedrawWindow(previous, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return TRUE;
}
