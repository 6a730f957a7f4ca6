#include "platform/user/window_pos.h"

#include <algorithm>
#include <vector>

#include "platform/user/foreign_windows.h"
#include "platform/user/hooks.h"
#include "platform/user/input_internal.h"
#include "platform/user/paint.h"
#include "platform/user/system_params.h"
#include "platform/user/win_event.h"
#include "platform/user/window.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_internal_ops.h"
#include "platform/user/window_tree_ops.h"

namespace corvale::user {
namespace {

// Where a minimized top-level window goes: off the screen, as when no shell arranges icons.
constexpr int kMinimizedPosition = -32000;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

RECT MaximizedRect(Window* w) {
    MINMAXINFO info = QueryMinMaxInfo(w);
    if (!IsTopLevel(w)) {
        // A maximized child fills its parent's client area, its frame just outside.
        RECT insets = NonClientInsets(w->style & ~(WS_VSCROLL | WS_HSCROLL), w->exStyle, false);
        return RECT{insets.left, insets.top, (w->parent->client.right - w->parent->client.left) + insets.right,
                    (w->parent->client.bottom - w->parent->client.top) + insets.bottom};
    }
    return RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                info.ptMaxPosition.y + info.ptMaxSize.y};
}

RECT MinimizedRect(Window* w) {
    if (IsTopLevel(w))
        return RECT{kMinimizedPosition, kMinimizedPosition,
                    kMinimizedPosition + GetSystemMetrics(SM_CXMINIMIZED),
                    kMinimizedPosition + GetSystemMetrics(SM_CYMINIMIZED)};
    // A minimized child lies at the bottom left of its parent's client area.
    RECT parentClient = w->parent->client;
    int h = Height(parentClient);
    return RECT{0, h - GetSystemMetrics(SM_CYMINIMIZED), GetSystemMetrics(SM_CXMINIMIZED), h};
}

MINMAXINFO QueryMinMaxInfo(Window* w) {
    RECT work = WorkArea();
    RECT insets = NonClientInsets(w->style, w->exStyle, false);
    int frameX = -insets.left;
    int frameY = (w->style & WS_THICKFRAME) ? GetSystemMetrics(SM_CYFRAME)
                                            : ((w->style & WS_DLGFRAME) ? GetSystemMetrics(SM_CYDLGFRAME) : 0);
    MINMAXINFO info{};
    info.ptReserved = POINT{w->rect.left, w->rect.top};
    // A maximized window's frame lies just outside the work area.
    info.ptMaxSize = POINT{Width(work) + 2 * frameX, Height(work) + 2 * frameY};
    info.ptMaxPosition = POINT{work.left - frameX, work.top - frameY};
    if (!(w->style & WS_CHILD) && !(w->style & (WS_CAPTION | WS_THICKFRAME)) ) {
        // A window without caption or frame covers the whole screen when maximized.
        info.ptMaxSize = POINT{ScreenWidth(), ScreenHeight()};
        info.ptMaxPosition = POINT{0, 0};
    }
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendToWindow(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

LRESULT RecalcClientRect(Window* w, WINDOWPOS* pos) {
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = w->rect;
    params.rgrc[1] = w->rect;
    params.rgrc[2] = w->client;
    params.lppos = pos;
    LRESULT answer = SendToWindow(w, WM_NCCALCSIZE, pos ? TRUE : FALSE, reinterpret_cast<LPARAM>(&params));
    if (!FromHandle(w->handle))
        return answer;
    RECT client = params.rgrc[0];
    // The client area never leaves the window or turns inside out.
    client.left = std::clamp(client.left, w->rect.left, w->rect.right);
    client.right = std::clamp(client.right, client.left, w->rect.right);
    client.top = std::clamp(client.top, w->rect.top, w->rect.bottom);
    client.bottom = std::clamp(client.bottom, client.top, w->rect.bottom);
    w->client = client;
    return answer;
}

void OnParentChanged(Window* w, Window* oldParent) {
    if (IsTopLevel(w))
        CreateWindowResources(w);
    else if (oldParent == Desktop())
        ReleaseWindowResources(w);  // a child draws into its new top-level window's surface
}

}  // namespace corvale::user

using namespace corvale::user;

namespace {

int SiblingIndex(const Window* w) {
    if (!w->parent)
        return -1;
    const auto& siblings = w->parent->children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), w) - siblings.begin());
}

// SetWindowPos, and ShowWindow's use of it: a window hidden by a caller of SetWindowPos
// is never the one to activate, while ShowWindow hands the activation on itself.
BOOL PositionWindow(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags, bool fromShowWindow) {
    Window* w = FromHandle(hwnd);
    if (!w && hwnd)
        return PositionForeignWindow(hwnd, insertAfter, x, y, cx, cy, flags);
    if (!w || w == Desktop()) {
        SetInvalidHandleError();
        return FALSE;
    }
    bool topLevel = IsTopLevel(w);
    bool visible = (w->style & WS_VISIBLE) != 0;
    if ((flags & SWP_HIDEWINDOW) && visible && !fromShowWindow)
        flags |= SWP_NOACTIVATE;
    // A child moved, sized or brought forward without SWP_NOACTIVATE hears
    // WM_CHILDACTIVATE; only top-level windows take the activation itself.
    bool childActivate = !topLevel && !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW));
    if (insertAfter == hwnd)
        flags |= SWP_NOZORDER;

    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    if (flags & SWP_NOMOVE) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = Width(w->rect);
        pos.cy = Height(w->rect);
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendToWindow(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (!FromHandle(hwnd))
            return FALSE;
    }
    flags = pos.flags;
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);
    // Showing a shown window or hiding a hidden one changes nothing; the window hears
    // the flags as they were asked for all the same.
    const bool showing = (flags & SWP_SHOWWINDOW) && !visible;
    const bool hiding = (flags & SWP_HIDEWINDOW) && visible && !showing;
    flags &= ~(SWP_SHOWWINDOW | SWP_HIDEWINDOW);
    flags |= (showing ? SWP_SHOWWINDOW : 0) | (hiding ? SWP_HIDEWINDOW : 0);
    if (!topLevel)
        flags |= SWP_NOACTIVATE;
    // Nothing of a hidden window, or of a window in a hidden parent, is on the screen to
    // draw again.
    if ((!visible && !showing) || (!topLevel && w->parent && !IsVisibleChain(w->parent))) {
        flags |= SWP_NOREDRAW;
        pos.flags |= SWP_NOREDRAW;
    }
    const int indexBefore = SiblingIndex(w);

    RECT oldRect = w->rect;
    RECT oldClient = w->client;
    RECT oldScreen = WindowRectOnScreen(w);
    RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    bool sized = Width(newRect) != Width(oldRect) || Height(newRect) != Height(oldRect);

    // The siblings above a child before it changes place: those it rises over leave
    // parts of it to paint again.
    std::vector<Window*> siblingsAbove;
    if (!(flags & SWP_NOZORDER) && w->parent && !topLevel) {
        auto& siblings = w->parent->children;
        siblingsAbove.assign(siblings.begin(), std::find(siblings.begin(), siblings.end(), w));
    }
    if (!(flags & SWP_NOZORDER) && w->parent) {
        HWND after = pos.hwndInsertAfter;
        if (topLevel && after == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        else if (topLevel && after == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
        else if (topLevel && after != HWND_TOP && after != HWND_BOTTOM) {
            // A window placed after a normal window leaves the topmost group.
            Window* a = FromHandle(after);
            if (a && !(a->exStyle & WS_EX_TOPMOST))
                w->exStyle &= ~WS_EX_TOPMOST;
        }
        LinkChild(w->parent, w, after);
        // Windows a top-level window owns stay above it.
        if (topLevel && !(flags & SWP_NOOWNERZORDER) && after != HWND_BOTTOM) {
            std::vector<Window*> owned;
            for (Window* other : w->parent->children)
                if (other->owner == w)
                    owned.push_back(other);
            for (auto it = owned.rbegin(); it != owned.rend(); ++it)
                LinkChild(w->parent, *it, HWND_TOP);
        }
    }

    w->rect = newRect;
    if (sized || (flags & SWP_FRAMECHANGED)) {
        RecalcClientRect(w, &pos);
        if (!FromHandle(hwnd))
            return FALSE;
    } else {
        // A plain move keeps the frame as it is: the client area moves with the window
        // without asking the window again.
        w->client = OffsetRectValue(oldClient, newRect.left - oldRect.left, newRect.top - oldRect.top);
    }
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)))
        w->normalRect = w->rect;
    if (Width(w->client) == Width(oldClient) && Height(w->client) == Height(oldClient))
        pos.flags |= SWP_NOCLIENTSIZE;
    if (w->client.left == oldClient.left && w->client.top == oldClient.top)
        pos.flags |= SWP_NOCLIENTMOVE;
    if (!moved)
        pos.flags |= SWP_NOMOVE;
    if (!sized)
        pos.flags |= SWP_NOSIZE;
    // A window given a new parent has changed place although its index may be the same.
    const bool restacked = SiblingIndex(w) != indexBefore || w->reparented;
    w->reparented = false;
    // A call that changed nothing ends with WM_WINDOWPOSCHANGING: a child still hears
    // that it was activated, but no WM_WINDOWPOSCHANGED follows.
    if (!moved && !sized && !restacked && !showing && !hiding && !(flags & SWP_FRAMECHANGED)) {
        if (topLevel && !(flags & SWP_NOACTIVATE) && visible && CurrentThread().active != hwnd)
            ActivateFromShow(w);
        if (childActivate && FromHandle(hwnd))
            SendToWindow(w, WM_CHILDACTIVATE, 0, 0);
        return TRUE;
    }

    if (flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;
    if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) {
        NotifyWinEvent((flags & SWP_SHOWWINDOW) ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, hwnd, OBJID_WINDOW,
                       CHILDID_SELF);
        if (!FromHandle(hwnd))
            return TRUE;
    }
    if (topLevel && (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_STATECHANGED)))
        NoteTopLevelWindow(w);
    if (topLevel && (moved || sized || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))))
        CreateWindowResources(w);

    // What needs painting again.
    bool geometry = moved || sized || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED));
    if (geometry && !(flags & SWP_NOREDRAW)) {
        // Children draw into their parent's surface: what they leave must be repainted.
        if (visible && w->parent != Desktop() && (moved || sized || (flags & SWP_HIDEWINDOW)))
            InvalidateParentArea(w->parent, oldRect);
        if (w->style & WS_VISIBLE) {
            UINT classStyle = w->wndClass->info.style;
            // CS_HREDRAW and CS_VREDRAW each ask for it when their own side of the client
            // area changed.
            bool redrawnByClass = ((classStyle & CS_HREDRAW) && Width(w->client) != Width(oldClient)) ||
                                  ((classStyle & CS_VREDRAW) && Height(w->client) != Height(oldClient));
            bool whole = moved || (flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOCOPYBITS)) ||
                         (sized && redrawnByClass);
            if (whole) {
                InvalidateWindowArea(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            } else if (sized) {
                // Only the client area the new size uncovered (the old contents stay where
                // they were), and the frame, which moved with it.
                RectList fresh(RECT{0, 0, Width(w->client), Height(w->client)});
                fresh.Subtract(RECT{0, 0, Width(oldClient), Height(oldClient)});
                fresh.Offset(w->client.left - w->rect.left, w->client.top - w->rect.top);  // window coordinates
                for (const RECT& r : fresh.Rects())
                    InvalidateWindowArea(w, &r, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
                InvalidateFrame(w);
            }
        }
        NoteGeometryChange(w, oldScreen);
    }
    if (moved || sized)
        CropUpdateToVisible(w);
    if (!siblingsAbove.empty() && (w->style & WS_VISIBLE) && !(flags & SWP_NOREDRAW)) {
        auto& siblings = w->parent->children;
        const auto self = std::find(siblings.begin(), siblings.end(), w);
        for (Window* sibling : siblingsAbove) {
            if (!(sibling->style & WS_VISIBLE) || std::find(siblings.begin(), self, sibling) != self)
                continue;
            RECT covered;
            if (!IntersectRects(&covered, sibling->rect, w->rect))
                continue;
            covered = OffsetRectValue(covered, -w->rect.left, -w->rect.top);
            InvalidateWindowArea(w, &covered, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        }
    }

    // A window that comes to the front is active.
    if (!(flags & SWP_HIDEWINDOW) && topLevel && !(flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE)) {
        ActivateFromShow(w);
        if (!FromHandle(hwnd))
            return TRUE;
    }
    // What the change uncovered has its frames and backgrounds drawn at once, children
    // included, before the window hears that it moved; only WM_PAINT waits for the loop.
    // Left for later, a parent's background would be erased over children that painted
    // in the meantime (a WM_SIZE handler that lays out and paints at once). A top-level
    // window that only moved takes its pixels along and has nothing to draw at once.
    bool onlyMovedTopLevel = topLevel && !sized && !(flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED));
    if (geometry && !onlyMovedTopLevel && !(flags & (SWP_NOREDRAW | SWP_DEFERERASE))) {
        bool leftParentArea = visible && w->parent != Desktop() && (moved || sized || (flags & SWP_HIDEWINDOW));
        // The window and the parent it left are drawn now; their other children draw
        // their own frames and backgrounds when they paint.
        if (leftParentArea) {
            RedrawWindow(w->parent->handle, nullptr, nullptr, RDW_ERASENOW | RDW_NOCHILDREN);
            if (!FromHandle(hwnd))
                return TRUE;
        }
        RedrawWindow(hwnd, nullptr, nullptr, RDW_ERASENOW | RDW_NOCHILDREN);
        if (!FromHandle(hwnd))
            return TRUE;
        w = FromHandle(hwnd);
    }
    if (childActivate) {
        SendToWindow(w, WM_CHILDACTIVATE, 0, 0);
        if (!(w = FromHandle(hwnd)))
            return TRUE;
    }
    pos.hwndInsertAfter = insertAfter;
    SendToWindow(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (!FromHandle(hwnd))
        return TRUE;
    // A hidden child gives the keyboard focus back to its parent; a hidden top-level
    // window stays the active one: only ShowWindow hands the activation on.
    if ((flags & SWP_HIDEWINDOW) && !topLevel)
        OnWindowHidden(w);
    // A window that never heard its size and place hears them when first shown, after
    // the position messages and not from its default procedure.
    if ((flags & SWP_SHOWWINDOW) && w->sizeMoveOnShow && (w = FromHandle(hwnd))) {
        w->sizeMoveOnShow = false;
        WPARAM type = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendToWindow(w, WM_SIZE, type,
                     type == SIZE_MINIMIZED ? 0 : MAKELPARAM(Width(w->client), Height(w->client)));
        if ((w = FromHandle(hwnd)))
            SendToWindow(w, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
    }
    return TRUE;
}

}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return PositionWindow(hwnd, insertAfter, x, y, cx, cy, flags, false);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {

// The min/max state a restoring command leads to: a window minimized from the maximized
// state goes back to it.
DWORD RestoredState(const Window* w) {
    return (w->style & WS_MINIMIZE) && w->restoreToMaximized ? WS_MAXIMIZE : 0;
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = FromHandle(hwnd);
    if (!w && hwnd)
        return ShowForeignWindow(hwnd, command);
    if (!w || w == Desktop()) {
        SetInvalidHandleError();
        return FALSE;
    }
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const bool child = (w->style & WS_CHILD) != 0;
    DWORD oldState = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
    DWORD newState = oldState;
    bool show = true;
    bool activate = true;
    // Whether the command asks for a min/max state: the CBT hook hears every such
    // command, even one for the state the window is already in.
    bool asksForState = false;
    switch (command) {
    case SW_HIDE: show = false; break;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
        activate = false;
        newState = WS_MINIMIZE;
        asksForState = true;
        break;
    case SW_SHOWMINIMIZED:
        newState = WS_MINIMIZE;
        asksForState = true;
        break;
    case SW_SHOWMAXIMIZED:
        newState = WS_MAXIMIZE;
        asksForState = true;
        break;
    case SW_SHOWNA: activate = false; break;
    case SW_SHOW: break;
    case SW_SHOWNOACTIVATE:
        // The most recent normal size and place, without activation.
        activate = false;
        newState = RestoredState(w);
        asksForState = oldState != 0;
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        newState = RestoredState(w);
        asksForState = oldState != 0;
        break;
    default: return FALSE;
    }
    // The hook is told the command as the caller gave it; a refusal keeps the state
    // (a hidden window is still shown).
    if (asksForState && CallHooks(WH_CBT, HCBT_MINMAX, reinterpret_cast<WPARAM>(hwnd), command, nullptr)) {
        if (!(w = FromHandle(hwnd)))
            return FALSE;
        newState = oldState;
    }
    const bool stateChanges = show && newState != oldState;
    // A window already as asked hears nothing more and keeps its place in the activation
    // order; SW_SHOWNA alone tells a shown window again that it is shown.
    if (!stateChanges && show == wasVisible && command != SW_SHOWNA)
        return wasVisible ? TRUE : FALSE;

    // WM_SHOWWINDOW tells of a change of visibility alone: a change of state is told by
    // the position messages.
    if (!stateChanges) {
        SendToWindow(w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!(w = FromHandle(hwnd)))
            return wasVisible;
        // A child whose parent is hidden is only marked shown or hidden: there is nothing
        // on the screen to change.
        if (child && !IsVisibleChain(w->parent)) {
            if (show)
                w->style |= WS_VISIBLE;
            else
                w->style &= ~WS_VISIBLE;
            if (show != wasVisible)
                NotifyWinEvent(show ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, hwnd, OBJID_WINDOW, CHILDID_SELF);
            return wasVisible ? TRUE : FALSE;
        }
    }

    UINT flags = SWP_NOSIZE | SWP_NOMOVE;
    RECT target = w->rect;
    if (stateChanges) {
        if (!oldState)
            w->normalRect = w->rect;
        // Whether restoring a minimized window makes it maximized again: so for a
        // maximized window and one minimized from that state.
        if (newState == WS_MAXIMIZE)
            w->restoreToMaximized = true;
        else if (newState == WS_MINIMIZE)
            w->restoreToMaximized = oldState == WS_MAXIMIZE;
        else
            w->restoreToMaximized = false;
        w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | newState;
        if (newState == WS_MAXIMIZE)
            target = MaximizedRect(w);
        else if (newState == WS_MINIMIZE)
            target = MinimizedRect(w);
        else
            target = w->normalRect;
        if (!(w = FromHandle(hwnd)))
            return wasVisible;
        if (newState == WS_MINIMIZE)
            w->minPosition = POINT{target.left, target.top};
        // The old pixels are of no use in the new state: the whole window paints again.
        // Minimizing and maximizing show the window whether or not it was shown; a
        // restore shows a hidden one.
        flags = SWP_FRAMECHANGED | SWP_STATECHANGED | (newState ? SWP_NOCOPYBITS | SWP_SHOWWINDOW : 0) |
                (wasVisible ? 0 : SWP_SHOWWINDOW);
    } else {
        flags |= show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
    }
    // Showing or hiding a child keeps its place among its siblings (and so the tab order
    // of a dialog); only top-level windows come forward when shown, and a child changing
    // state is activated unless the command says otherwise.
    if (child) {
        if (!stateChanges)
            flags |= SWP_NOACTIVATE | SWP_NOZORDER;
        else if (command == SW_SHOWMINNOACTIVE || command == SW_SHOWNOACTIVATE)
            flags |= SWP_NOACTIVATE;
    } else if (!activate) {
        flags |= SWP_NOACTIVATE | (show ? 0 : SWP_NOZORDER);
    }
    if (!show && !child && CurrentThread().active != hwnd)
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    // SW_SHOWNA of a shown window only tells it again: it keeps its place.
    if (!stateChanges && show == wasVisible)
        flags |= SWP_NOZORDER;
    bool wasActive = CurrentThread().active == hwnd;
    PositionWindow(hwnd, HWND_TOP, target.left, target.top, target.right - target.left, target.bottom - target.top,
                   flags, true);
    // Hiding the active window through ShowWindow hands the activation on.
    if (!show && wasVisible && wasActive && IsWindow(hwnd) && IsTopLevel(w))
        OnWindowHidden(w);
    if (IsWindow(hwnd) && IsTopLevel(w) && newState == WS_MINIMIZE && stateChanges) {
        // SW_SHOWMINIMIZED keeps the minimized window active; the other minimizing
        // commands hand the activation on.
        if (command == SW_SHOWMINIMIZED)
            ActivateTopLevel(w, false);
        else if (CurrentThread().active == hwnd)
            OnWindowHidden(w);
    }
    // Popups go away with their minimized owner and come back with it.
    if (IsWindow(hwnd) && IsTopLevel(w) && stateChanges) {
        if (newState == WS_MINIMIZE)
            ShowOwnedPopups(hwnd, FALSE);
        else if (oldState == WS_MINIMIZE)
            ShowOwnedPopups(hwnd, TRUE);
    }
    return wasVisible ? TRUE : FALSE;
}

namespace corvale::user {

void MinMaximizeAtCreation(Window* w) {
    DWORD state = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
    HWND hwnd = w->handle;
    int command = (state & WS_MINIMIZE) ? SW_MINIMIZE : SW_MAXIMIZE;
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    if (CallHooks(WH_CBT, HCBT_MINMAX, reinterpret_cast<WPARAM>(hwnd), command, nullptr) || !(w = FromHandle(hwnd)))
        return;
    w->normalRect = w->rect;
    w->style |= (command == SW_MINIMIZE) ? WS_MINIMIZE : WS_MAXIMIZE;
    w->restoreToMaximized = command == SW_MAXIMIZE;
    RECT target = command == SW_MINIMIZE ? MinimizedRect(w) : MaximizedRect(w);
    if (!(w = FromHandle(hwnd)))
        return;
    if (command == SW_MINIMIZE)
        w->minPosition = POINT{target.left, target.top};
    SetWindowPos(hwnd, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 SWP_NOACTIVATE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_STATECHANGED);
}

}  // namespace corvale::user

BOOL ShowOwnedPopups(HWND ownerHandle, BOOL show) {
    Window* owner = FromHandle(ownerHandle);
    if (!owner)
        return FALSE;
    std::vector<HWND> owned;
    for (Window* other : Desktop()->children)
        if (other->owner == owner && (other->style & WS_POPUP))
            owned.push_back(other->handle);
    for (HWND h : owned) {
        Window* o = FromHandle(h);
        if (!o)
            continue;
        // Each popup hides or shows itself in its default procedure.
        if (!show && (o->style & WS_VISIBLE))
            SendToWindow(o, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
        else if (show && o->hiddenWithOwner)
            SendToWindow(o, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
    }
    return TRUE;
}

BOOL ShowWindowAsync(HWND hwnd, int command) { return ShowWindow(hwnd, command); }

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {

// Another program's top-level window answers from the desktop's table.
bool WindowHasStyle(HWND hwnd, DWORD bit) {
    if (Window* w = FromHandle(hwnd))
        return (w->style & bit) != 0;
    std::optional<ForeignWindow> foreign = LookUpForeignWindow(hwnd);
    return foreign && (foreign->style & bit) != 0;
}

}  // namespace

BOOL IsWindowVisible(HWND hwnd) {
    if (Window* w = FromHandle(hwnd))
        return IsVisibleChain(w) ? TRUE : FALSE;
    return WindowHasStyle(hwnd, WS_VISIBLE) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) { return WindowHasStyle(hwnd, WS_MINIMIZE) ? TRUE : FALSE; }

BOOL IsZoomed(HWND hwnd) { return WindowHasStyle(hwnd, WS_MAXIMIZE) ? TRUE : FALSE; }

BOOL CloseWindow(HWND hwnd) { return ShowWindow(hwnd, SW_MINIMIZE), IsWindow(hwnd); }

BOOL OpenIcon(HWND hwnd) { return ShowWindow(hwnd, SW_RESTORE), IsWindow(hwnd); }

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = FromHandle(hwnd);
    if (!w || !rect) {
        SetInvalidHandleError();
        return FALSE;
    }
    *rect = WindowRectOnScreen(w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = FromHandle(hwnd);
    if (!w || !rect) {
        SetInvalidHandleError();
        return FALSE;
    }
    *rect = RECT{0, 0, Width(w->client), Height(w->client)};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    Window* w = FromHandle(hwnd);
    if (!w || !point)
        return FALSE;
    POINT origin = ClientOriginOnScreen(w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    Window* w = FromHandle(hwnd);
    if (!w || !point)
        return FALSE;
    POINT origin = ClientOriginOnScreen(w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from) {
        Window* w = FromHandle(from);
        if (!w)
            return 0;
        a = ClientOriginOnScreen(w);
    }
    if (to) {
        Window* w = FromHandle(to);
        if (!w)
            return 0;
        b = ClientOriginOnScreen(w);
    }
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

namespace corvale::user {

bool WindowContainsScreenPoint(const Window* w, POINT pt) {
    RECT r = WindowRectOnScreen(w);
    if (pt.x < r.left || pt.x >= r.right || pt.y < r.top || pt.y >= r.bottom)
        return false;
    if (w->hasShape)
        return w->shape.Contains(POINT{pt.x - r.left, pt.y - r.top});
    return true;
}

// The deepest visible window under a screen point, without asking any window: the
// structural part of hit testing.
Window* StructuralWindowFromPoint(POINT pt, bool skipDisabledChildren, const std::vector<Window*>* excluded) {
    auto isExcluded = [&](Window* w) {
        return excluded && std::find(excluded->begin(), excluded->end(), w) != excluded->end();
    };
    Window* found = nullptr;
    for (Window* w : Desktop()->children) {
        if ((w->style & WS_VISIBLE) && !isExcluded(w) && WindowContainsScreenPoint(w, pt)) {
            found = w;
            break;
        }
    }
    if (!found)
        return nullptr;
    for (;;) {
        if (found->style & WS_MINIMIZE)
            return found;
        RECT client = ClientRectOnScreen(found);
        if (pt.x < client.left || pt.x >= client.right || pt.y < client.top || pt.y >= client.bottom)
            return found;
        Window* next = nullptr;
        for (Window* c : found->children) {
            if (!(c->style & WS_VISIBLE) || !WindowContainsScreenPoint(c, pt))
                continue;
            if ((skipDisabledChildren && (c->style & WS_DISABLED)) || isExcluded(c))
                continue;
            next = c;
            break;
        }
        if (!next)
            return found;
        found = next;
    }
}

}  // namespace corvale::user

namespace corvale::user {

Window* HitWindowFromPoint(POINT point, LRESULT* hit) {
    // A window that answers HTTRANSPARENT lets the window beneath it have the point.
    std::vector<Window*> transparent;
    for (;;) {
        Window* w = StructuralWindowFromPoint(point, true, &transparent);
        if (!w)
            return nullptr;
        LRESULT code = HTCLIENT;
        if (w->threadId == CurrentThreadId()) {
            HWND h = w->handle;
            code = SendToWindow(w, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
            if (!(w = FromHandle(h)))
                return nullptr;
        }
        if (code != HTTRANSPARENT) {
            if (hit)
                *hit = code;
            return w;
        }
        transparent.push_back(w);
    }
}

}  // namespace corvale::user

HWND WindowFromPoint(POINT point) {
    Window* w = HitWindowFromPoint(point, nullptr);
    return w ? w->handle : nullptr;
}

HWND ChildWindowFromPointEx(HWND parentHandle, POINT point, UINT flags) {
    Window* parent = FromHandle(parentHandle);
    if (!parent)
        return nullptr;
    // `point` is in the parent's client coordinates.
    if (point.x < 0 || point.y < 0 || point.x >= Width(parent->client) || point.y >= Height(parent->client))
        return nullptr;
    for (Window* c : parent->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT))
            continue;
        const RECT& r = c->rect;
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
            return c->handle;
    }
    return parentHandle;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

HWND RealChildWindowFromPoint(HWND parent, POINT point) {
    return ChildWindowFromPointEx(parent, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
}

namespace {

struct DeferredPositions {
    std::vector<WINDOWPOS> entries;
};

std::vector<std::unique_ptr<DeferredPositions>>& DeferTable() {
    static thread_local std::vector<std::unique_ptr<DeferredPositions>> table;
    return table;
}

DeferredPositions* FromDefer(HDWP info) {
    auto index = IndexFromHandle(info);
    auto& table = DeferTable();
    if (index == 0 || index > table.size() || !table[index - 1])
        return nullptr;
    return table[index - 1].get();
}

}  // namespace

HDWP BeginDeferWindowPos(int count) {
    if (count < 0)
        return nullptr;
    auto& table = DeferTable();
    table.push_back(std::make_unique<DeferredPositions>());
    table.back()->entries.reserve(static_cast<size_t>(count));
    return HandleFromIndex<HDWP>(static_cast<std::uint32_t>(table.size()));
}

HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    DeferredPositions* d = FromDefer(info);
    if (!d || !IsWindow(hwnd))
        return nullptr;
    // A later entry for the same window replaces the earlier one.
    for (WINDOWPOS& e : d->entries)
        if (e.hwnd == hwnd) {
            e = WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags};
            return info;
        }
    d->entries.push_back(WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags});
    return info;
}

BOOL EndDeferWindowPos(HDWP info) {
    DeferredPositions* d = FromDefer(info);
    if (!d)
        return FALSE;
    std::vector<WINDOWPOS> entries = std::move(d->entries);
    auto& table = DeferTable();
    table[IndexFromHandle(info) - 1].reset();
    while (!table.empty() && !table.back())
        table.pop_back();
    BOOL ok = TRUE;
    for (const WINDOWPOS& e : entries)
        if (IsWindow(e.hwnd) && !SetWindowPos(e.hwnd, e.hwndInsertAfter, e.x, e.y, e.cx, e.cy, e.flags))
            ok = FALSE;
    return ok;
}

namespace {

bool UsesWorkspaceCoordinates(const Window* w) { return IsTopLevel(w) && !(w->exStyle & WS_EX_TOOLWINDOW); }

}  // namespace

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    Window* w = FromHandle(hwnd);
    if (!w || !placement)
        return FALSE;
    placement->length = kWindowPlacementSize;
    // Only a minimized window restores to anything but its normal rectangle.
    placement->flags = w->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    if (w->style & WS_MINIMIZE)
        placement->showCmd = SW_SHOWMINIMIZED;
    else if (w->style & WS_MAXIMIZE)
        placement->showCmd = SW_SHOWMAXIMIZED;
    else
        placement->showCmd = SW_SHOWNORMAL;
    placement->ptMinPosition = w->minPosition;
    placement->ptMaxPosition = w->maxPosition;
    RECT normal = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
    if (UsesWorkspaceCoordinates(w)) {
        RECT work = WorkArea();
        normal = OffsetRectValue(normal, -work.left, -work.top);
    }
    placement->rcNormalPosition = normal;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    Window* w = FromHandle(hwnd);
    if (!w || !placement)
        return FALSE;
    RECT normal = placement->rcNormalPosition;
    if (UsesWorkspaceCoordinates(w)) {
        RECT work = WorkArea();
        normal = OffsetRectValue(normal, work.left, work.top);
        // A placement saved on a larger screen must not bring the window back off
        // screen: it is shrunk to the work area and moved inside it.
        int width = std::min(Width(normal), Width(work));
        int height = std::min(Height(normal), Height(work));
        int left = std::clamp<int>(normal.left, work.left, work.right - width);
        int top = std::clamp<int>(normal.top, work.top, work.bottom - height);
        normal = RECT{left, top, left + width, top + height};
    }
    w->minPosition = placement->ptMinPosition;
    w->maxPosition = placement->ptMaxPosition;
    bool restoreToMaximized = (placement->flags & WPF_RESTORETOMAXIMIZED) != 0;
    if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        w->normalRect = normal;
    } else {
        SetWindowPos(hwnd, nullptr, normal.left, normal.top, Width(normal), Height(normal),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (!IsWindow(hwnd))
        return FALSE;
    // The show command is carried out as ShowWindow would: a hidden window is shown
    // unless the command is SW_HIDE.
    UINT command = placement->showCmd;
    if (command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE) {
        ShowWindow(hwnd, static_cast<int>(command));
        if (IsWindow(hwnd))
            w->restoreToMaximized = restoreToMaximized;  // what the restored window becomes
        return IsWindow(hwnd);
    }
    w->restoreToMaximized = restoreToMaximized;
    ShowWindow(hwnd, static_cast<int>(command));
    if (IsWindow(hwnd) && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE)) && (w->rect.left != normal.left || w->rect.top != normal.top ||
                                                                         Width(w->rect) != Width(normal) ||
                                                                         Height(w->rect) != Height(normal)))
        SetWindowPos(hwnd, nullptr, normal.left, normal.top, Width(normal), Height(normal), SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect)
        return FALSE;
    RECT insets = NonClientInsets(style, exStyle, menu != FALSE);
    rect->left += insets.left;
    rect->top += insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }
