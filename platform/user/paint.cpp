#include "platform/user/paint.h"

#include "platform/core/clock.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/user/caret.h"
#include "platform/user/input.h"
#include "platform/user/queue_sources.h"
#include "platform/user/window.h"
#include "platform/user/window_dc.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_internal_ops.h"
#include "platform/user/window_pos.h"

namespace corvale::user {
namespace {

HWND g_lockedWindow = nullptr;

POINT ClientOffset(const Window* w) { return POINT{w->client.left - w->rect.left, w->client.top - w->rect.top}; }

RECT WholeWindow(const Window* w) { return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}; }

RECT ClientInWindow(const Window* w) {
    POINT o = ClientOffset(w);
    return RECT{o.x, o.y, o.x + (w->client.right - w->client.left), o.y + (w->client.bottom - w->client.top)};
}

bool NeedsPaint(const Window* w) {
    return (!w->update.Empty() || w->internalPaint || w->frameNeeded) && IsVisibleChain(w);
}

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
    RectList frame = w->frameUpdate;
    w->frameNeeded = false;
    w->frameUpdate.Clear();
    RectList whole(WholeWindow(w));
    whole.Subtract(ClientInWindow(w));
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
    } else if (flags & RDW_VALIDATE) {
        w->update.Subtract(region);
        if ((flags & RDW_NOERASE) || w->update.Empty())
            w->eraseNeeded = false;
        if ((flags & RDW_FRAME) && !(flags & RDW_NOFRAME)) {
            w->frameNeeded = false;
            w->frameUpdate.Clear();
        }
    }
    if (flags & RDW_INTERNALPAINT)
        w->internalPaint = true;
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
        sub.Offset(-(c->rect.left + offset.x), -(c->rect.top + offset.y));
        sub.Intersect(WholeWindow(c));
        if (sub.Empty())
            continue;
        // A child lies in its parent's client area: its frame is repainted with it.
        ApplyRedraw(c, sub, (flags & RDW_INVALIDATE) ? (flags | RDW_FRAME) : flags);
    }
}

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

void UpdateNow(HWND hwnd, UINT flags) {
    Window* w = FromHandle(hwnd);
    if (!w || !IsVisibleChain(w))
        return;
    if (NeedsPaint(w)) {
        // The frame and the background come first, then the paint itself.
        SendNcPaintAndErase(w);
        w = FromHandle(hwnd);
        if (w && (flags & RDW_UPDATENOW) && NeedsPaint(w))
            SendToWindow(w, WM_PAINT, 0, 0);
    }
    w = FromHandle(hwnd);
    if (!w || (flags & RDW_NOCHILDREN))
        return;
    std::vector<HWND> children;
    for (Window* c : w->children)
        children.push_back(c->handle);
    for (HWND c : children)
        UpdateNow(c, flags);
}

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
    RectList region(area ? *area : WholeWindow(w));
    ApplyRedraw(w, region, rdwFlags);
}

void InvalidateParentArea(Window* parent, const RECT& clientArea) {
    POINT o = ClientOffset(parent);
    RectList region(OffsetRectValue(clientArea, o.x, o.y));
    ApplyRedraw(parent, region, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool HasPendingPaint(const ThreadState& t) {
    return FindPaintTarget(Desktop(), t.threadId, MessageFilter{}) != nullptr;
}

bool TakePaintMessage(ThreadState& t, const MessageFilter& filter, MSG* out) {
    Window* w = FindPaintTarget(Desktop(), t.threadId, filter);
    if (!w)
        return false;
    *out = MSG{w->handle, WM_PAINT, 0, 0, static_cast<DWORD>(clock::NowMs()), CursorPosition()};
    return true;
}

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

void InvalidateFrame(Window* w) {
    if (!(w->style & WS_VISIBLE))
        return;
    RECT client = ClientInWindow(w);
    RECT whole = WholeWindow(w);
    RectList frame(whole);
    frame.Subtract(client);
    if (!frame.Empty()) {
        w->frameNeeded = true;
        w->frameUpdate.Add(frame);
    }
}

HWND LockedWindow() { return FromHandle(g_lockedWindow) ? g_lockedWindow : nullptr; }

}  // namespace corvale::user

using namespace corvale::user;

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    if (!hwnd) {
        std::vector<HWND> tops;
        for (Window* w : Desktop()->children)
            tops.push_back(w->handle);
        for (HWND h : tops)
            RedrawWindow(h, rect, region, flags | RDW_ALLCHILDREN);
        return TRUE;
    }
    Window* w = FromHandle(hwnd);
    if (!w) {
        SetInvalidHandleError();
        return FALSE;
    }
    RectList area;
    POINT o = ClientOffset(w);
    if (rect) {
        area.Add(OffsetRectValue(*rect, o.x, o.y));
    } else if (region) {
        for (const RECT& r : RegionRects(region))
            area.Add(OffsetRectValue(r, o.x, o.y));
    } else {
        area.Add((flags & RDW_FRAME) ? WholeWindow(w) : ClientInWindow(w));
    }
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT))
        ApplyRedraw(w, area, flags);
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateNow(hwnd, flags);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
    Window* w = FromHandle(hwnd);
    if (!w || !region)
        return ERROR;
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
    int type = ExtSelectClipRgn(hdc, made, RGN_DIFF);
    DeleteObject(made);
    return type;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd))
        return FALSE;
    return RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW);
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    if (erase && w->eraseNeeded)
        SendNcPaintAndErase(w);
    std::vector<RECT> rects = UpdateRectsOf(hwnd);
    RectList list;
    for (const RECT& r : rects)
        list.Add(r);
    if (rect)
        *rect = list.Bounds();
    return list.Empty() ? FALSE : TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    Window* w = FromHandle(hwnd);
    if (!w || !ps)
        return nullptr;
    RectList clientUpdate = w->update;
    clientUpdate.Intersect(ClientInWindow(w));
    POINT o = ClientOffset(w);
    clientUpdate.Offset(-o.x, -o.y);
    bool frame = w->frameNeeded;
    bool erase = w->eraseNeeded;
    w->update.Clear();
    w->internalPaint = false;
    w->eraseNeeded = false;
    HideCaret(hwnd);
    if (frame) {
        SendNcPaint(w);
        if (!(w = FromHandle(hwnd)))
            return nullptr;
    }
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
    ShowCaret(hwnd);
    return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    RECT area = scrollRect ? *scrollRect : client;
    if (clipRect)
        IntersectRects(&area, area, *clipRect);
    IntersectRects(&area, area, client);
    ScrollWindowPixels(w, area, dx, dy);
    // What was waiting to be painted moves with the pixels.
    POINT o = ClientOffset(w);
    RECT areaInWindow = OffsetRectValue(area, o.x, o.y);
    RectList moved = w->update;
    moved.Intersect(areaInWindow);
    w->update.Subtract(areaInWindow);
    moved.Offset(dx, dy);
    moved.Intersect(areaInWindow);
    w->update.Add(moved);
    RectList exposed(area);
    exposed.Subtract(OffsetRectValue(area, dx, dy));
    for (const RECT& r : exposed.Rects())
        InvalidateRect(hwnd, &r, TRUE);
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
    if (hwnd && LockedWindow() && LockedWindow() != hwnd)
        return FALSE;
    HWND previous = LockedWindow();
    g_lockedWindow = hwnd;
    if (!hwnd && previous)
        RedrawWindow(previous, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return TRUE;
}
