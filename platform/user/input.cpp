/*
 * Keeps input state and turns queued raw input into window messages. Process-wide GlobalInput
 * holds the cursor, clip, device key table and foreground window; each ThreadState holds key
 * state, focus, active window, capture, mouse tracking and last click. QueueRawInput queues mouse
 * input for the thread owning the window under the point and anything else for the caller;
 * TakeInputMessage reads that queue against a filter, builds the next message, and takes an
 * entry's key changes into the thread's key state only when it removes that entry.
 * ActivateTopLevel and ChangeFocus recheck handles after each message they send, as window
 * procedures can destroy windows or move the focus.
 */
#include "platform/user/input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/clock.h"
#include "platform/user/foreign_windows.h"
#include "platform/user/hooks.h"
#include "platform/user/input_injection.h"
#include "platform/user/input_internal.h"
#include "platform/user/message_queue.h"
#include "platform/user/win_event.h"
#include "platform/user/queue_sources.h"
#include "platform/user/system_params.h"
#include "platform/user/window.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_internal_ops.h"
#include "platform/user/window_pos.h"
#include "platform/user/window_tree_ops.h"

namespace corvale::user {

Window* StructuralWindowFromPoint(POINT pt, bool skipDisabledChildren, const std::vector<Window*>* excluded = nullptr);
Window* HitWindowFromPoint(POINT point, LRESULT* hit);

namespace {

// A key-state byte holds the down flag in its high bit and the toggle in its low bit, the layout
// GetKeyboardState copies out.
constexpr BYTE kKeyDown = 0x80;
constexpr BYTE kKeyToggled = 0x01;

// Shared by all threads of the process; per-thread key state, focus and capture live in
// ThreadState instead.
struct GlobalInput {
    // The cursor starts in the bottom-right corner, where a new window rarely lies, so
    // creating windows produces no mouse messages on its own.
    POINT cursor{kDefaultScreenWidth - 1, kDefaultScreenHeight - 1};
    // Device key table read by GetAsyncKeyState; it changes as input arrives, before any thread
    // takes that input from its queue.
    BYTE asyncKeys[256]{};
    bool clipped = false;
    // Used only while clipped is set; its right and bottom edges are exclusive.
    RECT clip{};
    // Can go stale; readers pass it through Valid before returning it.
    HWND foreground = nullptr;
};

GlobalInput& Global() {
    static GlobalInput g;
    return g;
}

bool Valid(HWND h) { return FromHandle(h) != nullptr; }

// Stores the new focus before sending anything, so the old window's WM_KILLFOCUS already sees it;
// after that message and after the focus event it checks t.focus again and stops if a handler
// moved the focus, so the later change wins. WM_SETFOCUS names the old window only if it still
// exists.
void ChangeFocus(ThreadState& t, HWND newFocus) {
    HWND old = t.focus;
    if (old == newFocus)
        return;
    t.focus = newFocus;
    if (Window* o = FromHandle(old))
        SendToWindow(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(newFocus), 0);
    if (t.focus != newFocus)
        return;  // the old window moved the focus elsewhere
    if (FromHandle(newFocus))
        NotifyWinEvent(EVENT_OBJECT_FOCUS, newFocus, OBJID_CLIENT, CHILDID_SELF);
    if (t.focus != newFocus)
        return;
    if (Window* n = FromHandle(newFocus))
        SendToWindow(n, WM_SETFOCUS, reinterpret_cast<WPARAM>(Valid(old) ? old : nullptr), 0);
}

// Walks the parent chain from h, counting root itself; a handle that no longer resolves gives
// false.
bool IsInSubtree(HWND h, const Window* root) {
    for (Window* w = FromHandle(h); w; w = w->parent)
        if (w == root)
            return true;
    return false;
}

// Prefers the owner when it is visible, enabled, not minimized and not being destroyed; otherwise
// the first top-level window of the same thread in the desktop's child order that is visible,
// enabled, not minimized and not a tool window. Null when none qualifies, which ActivateTopLevel
// treats as deactivation.
Window* NextWindowToActivate(Window* leaving) {
    if (Window* owner = leaving->owner)
        if ((owner->style & WS_VISIBLE) && !(owner->style & (WS_DISABLED | WS_MINIMIZE)) && !owner->destroying)
            return owner;
    for (Window* w : Desktop()->children) {
        if (w == leaving || w->destroying || w->threadId != leaving->threadId)
            continue;
        if ((w->style & WS_VISIBLE) && !(w->style & (WS_DISABLED | WS_MINIMIZE)) && !(w->exStyle & WS_EX_TOOLWINDOW))
            return w;
    }
    return nullptr;
}

// Set only while SetFocus activates the top-level window of the window it focuses;
// FocusActivationPending reports it to code reached during that activation.
thread_local bool t_activatingForFocus = false;

// The program as a whole became active or inactive: each of its top-level windows hears
// of it. lParam names the other side's thread: 0, as it is never a program of ours.
void AnnounceAppActivation(bool active, DWORD threadId) {
    // Handles are gathered first and each looked up again, because a WM_ACTIVATEAPP handler can
    // destroy windows and change the desktop's child list.
    std::vector<HWND> tops;
    for (Window* w : Desktop()->children)
        if (w->threadId == threadId && !w->destroyed)
            tops.push_back(w->handle);
    for (HWND h : tops)
        if (Window* w = FromHandle(h))
            SendToWindow(w, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

}  // namespace

POINT CursorPosition() { return Global().cursor; }

// Resets the global and current-thread input state but keeps the foreground window; the cursor
// goes to the bottom-right corner of the current screen size. Only this thread's pending raw input
// is cleared, under its queue mutex.
void ResetInputState() {
    GlobalInput& g = Global();
    HWND foreground = g.foreground;
    g = GlobalInput{};
    g.foreground = foreground;
    g.cursor = POINT{ScreenWidth() - 1, ScreenHeight() - 1};
    ThreadState& t = CurrentThread();
    std::memset(t.keyState, 0, sizeof t.keyState);
    t.altPressedAlone = false;
    t.capture = nullptr;
    t.tracking = MouseTracking{};
    t.lastClick = ClickRecord{};
    t.synthesizeMouseMove = false;
    std::lock_guard lock(t.queue->mutex);
    t.queue->input.clear();
}

// Clamps to the screen first and then into the clip, whose right and bottom edges are exclusive:
// with clip {10,10,20,20}, the point (50,5) ends at (19,10).
void SetCursorPositionRaw(POINT pt) {
    GlobalInput& g = Global();
    pt.x = std::clamp<LONG>(pt.x, 0, ScreenWidth() - 1);
    pt.y = std::clamp<LONG>(pt.y, 0, ScreenHeight() - 1);
    if (g.clipped) {
        pt.x = std::clamp<LONG>(pt.x, g.clip.left, g.clip.right - 1);
        pt.y = std::clamp<LONG>(pt.y, g.clip.top, g.clip.bottom - 1);
    }
    g.cursor = pt;
}

// The toggle flips only on an up-to-down change, never on repeats: from 0, a press gives 0x81, the
// release 0x01, the next press 0x80.
void SetAsyncKeyDown(BYTE vk, bool down) {
    BYTE& k = Global().asyncKeys[vk];
    if (down && !(k & kKeyDown))
        k ^= kKeyToggled;
    k = static_cast<BYTE>(down ? (k | kKeyDown) : (k & ~kKeyDown));
}

bool AsyncKeyDown(BYTE vk) { return (Global().asyncKeys[vk] & kKeyDown) != 0; }

namespace {

bool IsMouseButton(int vk) {
    return vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON || vk == VK_XBUTTON1 || vk == VK_XBUTTON2;
}

bool IsLockKey(int vk) { return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL; }

// The device's keys with the generic keys and their sides agreeing, as key events keep
// them: a generic key is down when either side is, and stands for the left one alone.
std::bitset<256> WithGenericKeys(std::bitset<256> down) {
    const BYTE pairs[][3] = {{VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
                             {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
                             {VK_MENU, VK_LMENU, VK_RMENU}};
    // A report with VK_RSHIFT alone also sets VK_SHIFT but leaves VK_LSHIFT clear; one with
    // VK_SHIFT alone also sets VK_LSHIFT.
    for (const auto& pair : pairs) {
        if (down[pair[0]] && !down[pair[1]] && !down[pair[2]])
            down.set(pair[1]);
        if (down[pair[1]] || down[pair[2]])
            down.set(pair[0]);
    }
    return down;
}

// A key state takes the device's keys; the mouse buttons are the mouse's to tell, and a
// key that is not a lock keeps its toggle.
void TakeDeviceKeys(BYTE* keys, const std::bitset<256>& down, const std::bitset<256>& toggled) {
    // Virtual key 0 is left as it was.
    for (int vk = 1; vk < 256; ++vk) {
        if (IsMouseButton(vk))
            continue;
        BYTE toggle = IsLockKey(vk) ? (toggled[vk] ? kKeyToggled : 0) : static_cast<BYTE>(keys[vk] & kKeyToggled);
        keys[vk] = static_cast<BYTE>((down[vk] ? kKeyDown : 0) | toggle);
    }
}

}  // namespace

// The device table changes at once, while the thread's key state waits until TakeInputMessage
// reaches this Keyboard entry behind the key entries queued before it.
void SetKeyboardFromDevice(const DeviceKeyboard& keyboard) {
    RawInput in;
    in.kind = RawInput::Keyboard;
    in.keysDown = WithGenericKeys(keyboard.down);
    in.keysToggled = keyboard.toggled;
    in.time = static_cast<DWORD>(clock::NowMs());
    TakeDeviceKeys(Global().asyncKeys, in.keysDown, in.keysToggled);
    QueueRawInput(in);
}

bool FocusActivationPending() { return t_activatingForFocus; }

// A non-zero WH_CBT answer vetoes activating a window. The old window hears WM_NCACTIVATE and
// WM_ACTIVATE with WA_INACTIVE, then the new one is recorded; the high word of WM_ACTIVATE's
// wParam is 1 for a minimized window.
void ActivateTopLevel(Window* w, bool byMouse) {
    ThreadState& t = CurrentThread();
    HWND oldActive = Valid(t.active) ? t.active : nullptr;
    HWND newActive = w ? w->handle : nullptr;
    if (oldActive == newActive)
        return;
    if (newActive) {
        CBTACTIVATESTRUCT cbt{byMouse ? TRUE : FALSE, oldActive};
        if (CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(newActive), reinterpret_cast<LPARAM>(&cbt), nullptr))
            return;
    }
    if (Window* o = FromHandle(oldActive)) {
        SendToWindow(o, WM_NCACTIVATE, FALSE, 0);
        if ((o = FromHandle(oldActive)))
            SendToWindow(o, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, (o->style & WS_MINIMIZE) ? 1 : 0),
                         reinterpret_cast<LPARAM>(newActive));
    }
    t.active = newActive;
    // Nothing is active now, by request or because a handler destroyed the new window: the
    // thread's windows hear WM_ACTIVATEAPP FALSE, the foreground clears, and the focus is dropped
    // if stale, inside the old active window, or when nothing was active before.
    if (!newActive || !FromHandle(newActive)) {
        t.active = nullptr;
        AnnounceAppActivation(false, t.threadId);
        Global().foreground = nullptr;
        if (t.focus && (!Valid(t.focus) || IsInSubtree(t.focus, FromHandle(oldActive)) || !oldActive))
            ChangeFocus(t, nullptr);
        return;
    }
    // The activated window comes to the top of its group.
    if (!w->parent->children.empty() && w->parent->children.front() != w) {
        auto& list = w->parent->children;
        // The window counts as on top when every sibling in front of it differs in WS_EX_TOPMOST:
        // with [T (topmost), w] it stays, with [A, w] both plain it is raised without activating
        // again.
        bool onTop = true;
        for (Window* above : list) {
            if (above == w)
                break;
            if ((above->exStyle & WS_EX_TOPMOST) == (w->exStyle & WS_EX_TOPMOST)) {
                onTop = false;
                break;
            }
        }
        if (!onTop)
            SetWindowPos(newActive, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The new window is looked up again after the raise and before each message that follows, in
    // case a handler destroyed it.
    if (!FromHandle(newActive))
        return;
    // WM_ACTIVATEAPP TRUE goes out only when the thread had no active window, not on a switch
    // between two of its own windows.
    if (!oldActive)
        AnnounceAppActivation(true, t.threadId);
    Global().foreground = newActive;
    if (!FromHandle(newActive))
        return;
    // WM_ACTIVATE then carries WA_CLICKACTIVE for mouse activation, else WA_ACTIVE, and its lParam
    // names the window that lost activation.
    SendToWindow(w, WM_NCACTIVATE, TRUE, 0);
    if (FromHandle(newActive))
        SendToWindow(w, WM_ACTIVATE, MAKEWPARAM(byMouse ? WA_CLICKACTIVE : WA_ACTIVE, (w->style & WS_MINIMIZE) ? 1 : 0),
                     reinterpret_cast<LPARAM>(oldActive));
}

// A shown window is activated unless it is disabled, minimized or marked WS_EX_NOACTIVATE.
void ActivateFromShow(Window* w) {
    if (w->style & (WS_DISABLED | WS_MINIMIZE))
        return;
    if (w->exStyle & WS_EX_NOACTIVATE)
        return;
    ActivateTopLevel(w, false);
}

// A hidden top-level window passes activation on when it was active or the recorded active window
// is gone, leaving the focus to ActivateTopLevel; a hidden child sends the focus held in its
// subtree to its parent.
void OnWindowHidden(Window* w) {
    ThreadState& t = CurrentThread();
    if (IsTopLevel(w)) {
        if (t.active == w->handle || (t.active && !Valid(t.active)))
            ActivateTopLevel(NextWindowToActivate(w), false);
        return;
    }
    if (t.focus && IsInSubtree(t.focus, w))
        SetFocus(w->parent ? w->parent->handle : nullptr);
}

// Capture is released first, then activation moves on, then focus held inside w is dropped
// directly for a top-level window or handed to the parent of a child through SetFocus, with its
// hooks and messages.
void LeaveInputState(Window* w) {
    ThreadState& t = CurrentThread();
    if (t.capture && IsInSubtree(t.capture, w))
        ReleaseCapture();
    if (IsTopLevel(w) && t.active == w->handle)
        ActivateTopLevel(NextWindowToActivate(w), false);
    if (t.focus && IsInSubtree(t.focus, w)) {
        if (IsTopLevel(w))
            ChangeFocus(t, nullptr);
        else
            SetFocus(w->parent ? w->parent->handle : nullptr);
    }
}

// Clears every reference to w in this thread's state and the foreground without sending any
// message, unlike LeaveInputState.
void ForgetWindowInput(Window* w) {
    ThreadState& t = CurrentThread();
    HWND h = w->handle;
    if (t.focus == h)
        t.focus = nullptr;
    if (t.active == h)
        t.active = nullptr;
    if (t.capture == h)
        t.capture = nullptr;
    if (t.tracking.hwnd == h)
        t.tracking = MouseTracking{};
    if (t.lastClick.hwnd == h)
        t.lastClick = ClickRecord{};
    if (Global().foreground == h)
        Global().foreground = nullptr;
}

// If the cursor lies in the old or new rectangle, a WM_MOUSEMOVE is made up at the next input
// read, so the window now under the still cursor hears of it.
void NoteGeometryChange(Window* w, const RECT& oldScreenRect) {
    POINT c = Global().cursor;
    RECT now = WindowRectOnScreen(w);
    auto inside = [&](const RECT& r) { return c.x >= r.left && c.x < r.right && c.y >= r.top && c.y < r.bottom; };
    if (inside(oldScreenRect) || inside(now))
        CurrentThread().synthesizeMouseMove = true;
    NoteScreenChanged(oldScreenRect);
    NoteScreenChanged(now);
}

// Mouse input goes to the queue of the thread owning the window under the point, disabled children
// skipped; anything else, including mouse input over no window with a queue, goes to the caller's
// queue.
void QueueRawInput(const RawInput& input) {
    std::shared_ptr<ThreadQueue> q;
    if (input.kind == RawInput::Mouse) {
        if (Window* w = StructuralWindowFromPoint(input.pt, true); w && w->queue)
            q = w->queue;
    }
    if (!q)
        q = CurrentThread().queue;
    {
        // A move to (10,10) then one to (12,10) leaves a single entry at (12,10); move, button
        // down, move leaves three.
        std::lock_guard lock(q->mutex);
        // Moves are merged: only where the mouse is now matters.
        if (input.kind == RawInput::Mouse && input.message == WM_MOUSEMOVE && !q->input.empty() &&
            q->input.back().kind == RawInput::Mouse && q->input.back().message == WM_MOUSEMOVE)
            q->input.back() = input;
        else
            q->input.push_back(input);
        // wakeSerial moves under the lock, and waiters are notified once it is released.
        ++q->wakeSerial;
    }
    q->wake.notify_all();
}

namespace {

// Built from the thread's key state, so it reflects input taken so far rather than the device; the
// X buttons are not reported.
WPARAM MouseKeyState(const ThreadState& t) {
    WPARAM state = 0;
    if (t.keyState[VK_LBUTTON] & kKeyDown)
        state |= MK_LBUTTON;
    if (t.keyState[VK_RBUTTON] & kKeyDown)
        state |= MK_RBUTTON;
    if (t.keyState[VK_MBUTTON] & kKeyDown)
        state |= MK_MBUTTON;
    if (t.keyState[VK_SHIFT] & kKeyDown)
        state |= MK_SHIFT;
    if (t.keyState[VK_CONTROL] & kKeyDown)
        state |= MK_CONTROL;
    return state;
}

BYTE ButtonKey(UINT msg) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return VK_MBUTTON;
    default: return 0;
    }
}

bool IsButtonDown(UINT msg) { return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN; }

struct RoutedMouse {
    Window* target = nullptr;
    LRESULT hit = HTNOWHERE;
    MSG msg{};
    bool discard = false;
};

// Capture wins over hit testing, and a wheel with no capture goes to the focus or else the active
// window. Input for no window, the desktop or another thread's window is discarded with no target;
// a disabled top-level window discards it but keeps the target. While a window has capture, hit
// stays HTCLIENT, so it always gets client messages.
RoutedMouse RouteMouse(ThreadState& t, const RawInput& in) {
    RoutedMouse r;
    Window* target = FromHandle(t.capture);
    LRESULT hit = HTCLIENT;
    if (in.message == WM_MOUSEWHEEL && !target) {
        // The wheel turns the window with the keyboard focus.
        target = FromHandle(t.focus);
        if (!target)
            target = FromHandle(t.active);
    }
    if (!target)
        target = HitWindowFromPoint(in.pt, &hit);
    if (!target || target == Desktop() || target->threadId != t.threadId) {
        r.discard = true;
        return r;
    }
    // A disabled window takes no input; the event is lost rather than passed below.
    if (TopLevelOf(target)->style & WS_DISABLED) {
        r.discard = true;
        r.target = target;
        return r;
    }
    r.target = target;
    r.hit = hit;
    UINT msg = in.message;
    if (msg == WM_MOUSEWHEEL) {
        r.msg = MSG{target->handle, WM_MOUSEWHEEL, MAKEWPARAM(MouseKeyState(t), static_cast<WORD>(in.wheelDelta)),
                    MAKELPARAM(in.pt.x, in.pt.y), in.time, in.pt};
        return r;
    }
    if (hit == HTCLIENT) {
        POINT origin = ClientOriginOnScreen(target);
        // The button's own change shows in the key state its message carries.
        WPARAM keys = MouseKeyState(t);
        WPARAM button = ButtonKey(msg) == VK_LBUTTON ? MK_LBUTTON : ButtonKey(msg) == VK_RBUTTON ? MK_RBUTTON
                        : ButtonKey(msg) == VK_MBUTTON ? MK_MBUTTON : 0;
        // The key state has not taken this button yet: for WM_LBUTTONUP with the left button still
        // recorded down, MK_LBUTTON is removed here.
        keys = IsButtonDown(msg) ? (keys | button) : (keys & ~button);
        r.msg = MSG{target->handle, msg, keys, MAKELPARAM(in.pt.x - origin.x, in.pt.y - origin.y), in.time,
                    in.pt};
    } else {
        // Client and non-client mouse messages share their order, so WM_LBUTTONDOWN (0x201)
        // becomes WM_NCLBUTTONDOWN (0xA1); wParam carries the hit code and lParam screen
        // coordinates.
        r.msg = MSG{target->handle, msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
                    MAKELPARAM(in.pt.x, in.pt.y), in.time, in.pt};
    }
    return r;
}

// A press doubles when it repeats the last press's button on the same window within the
// double-click time and within half the double-click rectangle each way: with SM_CXDOUBLECLK 4, x
// 100 then 102 qualifies, 103 does not. Client presses double only for CS_DBLCLKS classes.
void ApplyDoubleClick(ThreadState& t, RoutedMouse& r, const RawInput& in) {
    if (!IsButtonDown(in.message))
        return;
    ClickRecord& last = t.lastClick;
    bool allowed = r.hit != HTCLIENT || (r.target->wndClass->info.style & CS_DBLCLKS);
    int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    bool isDouble = last.valid && last.message == in.message && last.hwnd == r.target->handle &&
                    in.time - last.time <= GetDoubleClickTime() && std::abs(in.pt.x - last.pt.x) <= cx &&
                    std::abs(in.pt.y - last.pt.y) <= cy;
    if (isDouble && allowed) {
        // Down, up, double click, up: the double click replaces the second down.
        r.msg.message += 2;
        // Adding 2 turns a down into its double click, 0x201 into WM_LBUTTONDBLCLK 0x203; the
        // record clears so a third press starts over.
        last = ClickRecord{};
        return;
    }
    // A press that does not double, including one refused for its class, becomes the new record.
    last = ClickRecord{in.message, r.target->handle, in.time, in.pt, true};
}

// Same toggle rule as SetAsyncKeyDown. VK_RSHIFT down also presses VK_SHIFT; VK_SHIFT down also
// presses VK_LSHIFT.
void UpdateSyncKeys(ThreadState& t, BYTE vk, bool down) {
    auto set = [&](BYTE key) {
        BYTE& k = t.keyState[key];
        if (down && !(k & kKeyDown))
            k ^= kKeyToggled;
        k = static_cast<BYTE>(down ? (k | kKeyDown) : (k & ~kKeyDown));
    };
    set(vk);
    // The generic key and its side move together; a generic key stands for the left one.
    if (vk == VK_LSHIFT || vk == VK_RSHIFT)
        set(VK_SHIFT);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL)
        set(VK_CONTROL);
    if (vk == VK_LMENU || vk == VK_RMENU)
        set(VK_MENU);
    if (vk == VK_SHIFT)
        set(VK_LSHIFT);
    if (vk == VK_CONTROL)
        set(VK_LCONTROL);
    if (vk == VK_MENU)
        set(VK_LMENU);
}

bool IsAltKey(BYTE vk) { return vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU; }

// The thread takes a key from its input: its key state moves, and an Alt pressed on its
// own (not a repeat) waits for its release to enter menu mode unless another key goes
// down first, whichever window that key is for and whoever handles it.
void TakeKey(ThreadState& t, BYTE vk, bool down) {
    if (down && IsAltKey(vk)) {
        // A repeated Alt keeps the flag as it is, and releases never change it.
        if (!(t.keyState[vk] & kKeyDown))
            t.altPressedAlone = true;
    } else if (down) {
        t.altPressedAlone = false;
    }
    UpdateSyncKeys(t, vk, down);
}

// When leave was asked, the mouse leaving the tracked window or crossing between its client and
// non-client area against TME_NONCLIENT posts one leave message and ends the whole request, hover
// included. A hover timer restarts when the pointer strays more than half the double-click
// rectangle from its anchor.
void UpdateMouseTracking(ThreadState& t, const RoutedMouse& r) {
    MouseTracking& track = t.tracking;
    if (!track.hwnd)
        return;
    bool nonClient = (track.flags & TME_NONCLIENT) != 0;
    bool sameArea = r.target && r.target->handle == track.hwnd && ((r.hit == HTCLIENT) != nonClient);
    if ((track.flags & TME_LEAVE) && !sameArea) {
        HWND h = track.hwnd;
        track = MouseTracking{};
        PostMessageA(h, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        return;
    }
    if ((track.flags & TME_HOVER) && r.msg.message == (nonClient ? WM_NCMOUSEMOVE : WM_MOUSEMOVE)) {
        int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        if (std::abs(r.msg.pt.x - track.hoverAnchor.x) > cx || std::abs(r.msg.pt.y - track.hoverAnchor.y) > cy) {
            track.hoverAnchor = r.msg.pt;
            track.hoverStart = clock::NowMs();
        }
    }
}

// Parents hear of a button pressed on a child, with the point in their own client area.
void NotifyParentsOfClick(Window* target, UINT message, POINT screen) {
    // Walks up while each window is a child without WS_EX_NOPARENTNOTIFY and its parent is not the
    // desktop; the parent's handle is looked up again after each send in case it was destroyed.
    HWND h = target->handle;
    for (Window* child = FromHandle(h); child && (child->style & WS_CHILD) && !(child->exStyle & WS_EX_NOPARENTNOTIFY);) {
        Window* parent = child->parent;
        if (!parent || parent == Desktop())
            break;
        POINT origin = ClientOriginOnScreen(parent);
        HWND parentHandle = parent->handle;
        SendToWindow(parent, WM_PARENTNOTIFY, MAKEWPARAM(message, 0), MAKELPARAM(screen.x - origin.x, screen.y - origin.y));
        child = FromHandle(parentHandle);
    }
}

// Hover is due once the hover time has passed since the timer last restarted. Non-client hover
// carries a hit code from a WM_NCHITTEST sent now and screen coordinates; client hover carries key
// state and client coordinates. Peeking leaves the request to fire again; removing ends hover, and
// the whole request unless leave is still wanted.
bool TakeHover(ThreadState& t, const MessageFilter& filter, bool remove, MSG* out) {
    MouseTracking& track = t.tracking;
    if (!track.hwnd || !(track.flags & TME_HOVER))
        return false;
    std::uint64_t now = clock::NowMs();
    if (now - track.hoverStart < track.hoverTime)
        return false;
    Window* w = FromHandle(track.hwnd);
    if (!w)
        return false;
    bool nonClient = (track.flags & TME_NONCLIENT) != 0;
    UINT msg = nonClient ? WM_NCMOUSEHOVER : WM_MOUSEHOVER;
    if (!filter.MatchesNumber(msg) || !filter.MatchesWindow(track.hwnd))
        return false;
    POINT pt = Global().cursor;
    LPARAM lParam;
    WPARAM wParam;
    if (nonClient) {
        wParam = static_cast<WPARAM>(SendToWindow(w, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)));
        lParam = MAKELPARAM(pt.x, pt.y);
    } else {
        POINT origin = ClientOriginOnScreen(w);
        wParam = MouseKeyState(t);
        lParam = MAKELPARAM(pt.x - origin.x, pt.y - origin.y);
    }
    *out = MSG{track.hwnd, msg, wParam, lParam, static_cast<DWORD>(now), pt};
    if (remove)
        track.flags &= ~TME_HOVER;  // hover is reported once per request
    if (remove && !(track.flags & TME_LEAVE))
        track = MouseTracking{};
    return true;
}

// Keys go to the focus, or with no focus to the active window as system keys; a window of another
// thread gives nothing. Alt down and up, F10, and keys pressed with Alt but not Ctrl are system
// keys, so Ctrl+Alt+X gives WM_KEYDOWN.
bool KeyMessage(ThreadState& t, const RawInput& in, MSG* out, Window** target) {
    Window* w = FromHandle(t.focus);
    bool noFocus = !w;
    if (!w)
        w = FromHandle(t.active);
    if (!w || w->threadId != t.threadId)
        return false;
    *target = w;
    bool up = in.message == WM_KEYUP;
    bool alt = (t.keyState[VK_MENU] & kKeyDown) || in.vk == VK_MENU || in.vk == VK_LMENU || in.vk == VK_RMENU;
    if (in.vk == VK_MENU || in.vk == VK_LMENU || in.vk == VK_RMENU)
        alt = !up;
    bool ctrl = (t.keyState[VK_CONTROL] & kKeyDown) != 0;
    bool altKey = in.vk == VK_MENU || in.vk == VK_LMENU || in.vk == VK_RMENU;
    bool system = (alt && !ctrl) || in.vk == VK_F10 || noFocus || altKey;
    UINT msg = up ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
    bool wasDown = (t.keyState[in.vk] & kKeyDown) != 0;
    // lParam holds repeat count 1, the scan code in bits 16-23, extended bit 24, Alt 29, previous
    // down 30, release 31; a first press of scan 0x1E without Alt gives 0x001E0001.
    DWORD flags = 1u | ((in.scan & 0xFFu) << 16) | (in.extended ? (1u << 24) : 0u);
    if (alt)
        flags |= 1u << 29;
    if (up || wasDown)
        flags |= 1u << 30;
    if (up)
        flags |= 1u << 31;
    // Messages name the generic key; the side shows in the scan code and extended bit.
    BYTE reported = in.vk;
    if (reported == VK_LSHIFT || reported == VK_RSHIFT)
        reported = VK_SHIFT;
    else if (reported == VK_LCONTROL || reported == VK_RCONTROL)
        reported = VK_CONTROL;
    else if (reported == VK_LMENU || reported == VK_RMENU)
        reported = VK_MENU;
    *out = MSG{w->handle, msg, reported, static_cast<LPARAM>(static_cast<LONG>(flags)), in.time, Global().cursor};
    return true;
}

}  // namespace

// Takes a due hover first, then scans raw input from the front, with a made-up WM_MOUSEMOVE after
// the last entry when one is pending. Without remove it only peeks; entries the filter skips stay
// queued while later ones can be taken. Each removal is followed by --index so the same index is
// read again.
bool TakeInputMessage(ThreadState& t, const MessageFilter& filter, bool remove, MSG* out) {
    if (TakeHover(t, filter, remove, out))
        return true;
    bool keysBefore = false;  // a key left in the queue before this place
    for (size_t index = 0;; ++index) {
        RawInput in;
        bool synthesized = false;
        {
            // The lock is held only to read one entry; messages and hooks below run without it.
            std::lock_guard lock(t.queue->mutex);
            if (index < t.queue->input.size()) {
                in = t.queue->input[index];
            } else if (index == t.queue->input.size() && t.synthesizeMouseMove) {
                // Windows moved under a still cursor: the window now beneath it hears of it.
                in = RawInput{};
                in.message = WM_MOUSEMOVE;
                in.pt = Global().cursor;
                in.time = static_cast<DWORD>(clock::NowMs());
                synthesized = true;
            } else {
                return false;
            }
        }
        auto drop = [&] {
            if (synthesized) {
                t.synthesizeMouseMove = false;
                return;
            }
            std::lock_guard lock(t.queue->mutex);
            t.queue->input.erase(t.queue->input.begin() + static_cast<std::ptrdiff_t>(index));
        };
        if (in.kind == RawInput::Keyboard) {
            // The keys before it are still to be taken: the device's state waits for them.
            if (!remove || keysBefore)
                continue;
            TakeDeviceKeys(t.keyState, in.keysDown, in.keysToggled);
            // The Alt pressed before may have been released elsewhere.
            t.altPressedAlone = false;
            drop();
            --index;
            continue;
        }
        if (in.kind == RawInput::Key) {
            Window* target = nullptr;
            MSG msg;
            // With no window of this thread to receive it, a removed key still moves the key state
            // and disappears without a message.
            if (!KeyMessage(t, in, &msg, &target)) {
                if (remove) {
                    TakeKey(t, in.vk, in.message == WM_KEYDOWN);
                    drop();
                    --index;
                }
                continue;
            }
            // A key the filter skips stays queued and holds back later device snapshots.
            if (!filter.MatchesNumber(msg.message) || !filter.MatchesWindow(msg.hwnd)) {
                keysBefore = true;
                continue;
            }
            if (!remove) {
                *out = msg;
                return true;
            }
            // The key leaves the queue before the hook runs; a non-zero WH_KEYBOARD answer
            // swallows the message, yet the key state still moves.
            drop();
            --index;
            if (HasHooks(WH_KEYBOARD) &&
                CallHooks(WH_KEYBOARD, HC_ACTION, in.vk, msg.lParam, nullptr)) {
                TakeKey(t, in.vk, in.message == WM_KEYDOWN);
                continue;  // a keyboard hook swallowed the key
            }
            TakeKey(t, in.vk, in.message == WM_KEYDOWN);
            if (in.vk == VK_PACKET)
                t.lastPacketChar = in.packetChar;
            *out = msg;
            return true;
        }

        RoutedMouse r = RouteMouse(t, in);
        // Discarded mouse input still moves the button's key state when removed; tracking is
        // updated only when no window took it, so a pending leave gets posted.
        if (r.discard) {
            if (remove) {
                if (!r.target)
                    UpdateMouseTracking(t, r);
                if (BYTE key = ButtonKey(in.message))
                    UpdateSyncKeys(t, key, IsButtonDown(in.message));
                drop();
                --index;
            }
            continue;
        }
        // A peek returns the routed message before any double-click rewrite, activation or hook,
        // so a press peeked as a down can later be taken as a double click.
        if (!remove) {
            if (filter.MatchesNumber(r.msg.message) && filter.MatchesWindow(r.msg.hwnd)) {
                *out = r.msg;
                return true;
            }
            continue;
        }
        // The double click is applied before the filter check, so the filter sees the double-click
        // message number.
        ApplyDoubleClick(t, r, in);
        if (!filter.MatchesNumber(r.msg.message) || !filter.MatchesWindow(r.msg.hwnd))
            continue;
        drop();
        --index;
        HWND hwnd = r.target->handle;
        // A non-zero WH_MOUSE answer drops the message before the button's key state moves.
        if (HasHooks(WH_MOUSE)) {
            MOUSEHOOKSTRUCT mh{in.pt, hwnd, static_cast<UINT>(r.hit), 0};
            if (CallHooks(WH_MOUSE, HC_ACTION, r.msg.message, reinterpret_cast<LPARAM>(&mh), nullptr))
                continue;
        }
        if (BYTE key = ButtonKey(in.message))
            UpdateSyncKeys(t, key, IsButtonDown(in.message));
        bool eat = false;
        // Mouse activation is asked only for presses while nothing has capture.
        if (IsButtonDown(in.message) && !t.capture) {
            Window* top = TopLevelOf(r.target);
            // A child window is never the active window: a click on one asks even inside
            // the active window, so views can become the active view of their frame.
            if (top && (t.active != top->handle || r.target != top)) {
                LRESULT answer = SendToWindow(r.target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                                              MAKELPARAM(r.hit, in.message));
                // MA_ACTIVATE and MA_ACTIVATEANDEAT activate the top-level window if it still
                // exists and is not active yet; with an eating answer the parent notice,
                // WM_SETCURSOR and tracking still run before the message is dropped.
                if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && FromHandle(top->handle) &&
                    t.active != top->handle)
                    ActivateTopLevel(top, true);
                eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
            }
        }
        // Each send can destroy the target; the entry is already removed, so its message is then
        // lost.
        if (!FromHandle(hwnd))
            continue;
        if (IsButtonDown(in.message) && r.hit == HTCLIENT)
            NotifyParentsOfClick(r.target, r.msg.message, in.pt);
        if (!FromHandle(hwnd))
            continue;
        // Skipped while a window has capture and for the wheel; lParam packs the hit code and the
        // mouse message.
        if (!t.capture && in.message != WM_MOUSEWHEEL)
            SendToWindow(r.target, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(r.hit, in.message));
        if (!FromHandle(hwnd))
            continue;
        UpdateMouseTracking(t, r);
        if (eat)
            continue;
        *out = r.msg;
        return true;
    }
}

}  // namespace corvale::user

using namespace corvale::user;

// Only a window of this thread can take the focus; a non-zero WH_CBT answer leaves everything
// unchanged and returns null. Focusing inside an inactive top-level window activates it first, and
// null comes back if that destroys the window. The return is the previous focus, null when stale;
// refocusing the same window sends nothing.
HWND SetFocus(HWND hwnd) {
    ThreadState& t = CurrentThread();
    HWND old = Valid(t.focus) ? t.focus : nullptr;
    if (hwnd) {
        Window* w = FromHandle(hwnd);
        if (!w || w->threadId != t.threadId) {
            SetInvalidHandleError();
            return nullptr;
        }
        if (hwnd == old)
            return old;
        if (CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(old), nullptr))
            return nullptr;
        Window* top = TopLevelOf(w);
        if (top && t.active != top->handle) {
            t_activatingForFocus = true;
            ActivateTopLevel(top, false);
            t_activatingForFocus = false;
            if (!FromHandle(hwnd))
                return nullptr;
        }
    } else if (CallHooks(WH_CBT, HCBT_SETFOCUS, 0, reinterpret_cast<LPARAM>(old), nullptr)) {
        return nullptr;
    }
    ChangeFocus(t, hwnd);
    return old;
}

HWND GetFocus() {
    HWND f = CurrentThread().focus;
    return Valid(f) ? f : nullptr;
}

// A window of another thread gives null with no change; a top-level window or null goes to
// ActivateTopLevel, and the previous active window comes back.
HWND SetActiveWindow(HWND hwnd) {
    ThreadState& t = CurrentThread();
    HWND old = Valid(t.active) ? t.active : nullptr;
    Window* w = hwnd ? FromHandle(hwnd) : nullptr;
    if (hwnd && !w) {
        SetInvalidHandleError();
        return nullptr;
    }
    if (w && w->threadId != t.threadId)
        return nullptr;
    // Only a top-level window can be the active one: asked for a child, nothing changes
    // and the caller hears which window is active.
    if (w && !IsTopLevel(w))
        return old;
    ActivateTopLevel(w, false);
    return old;
}

HWND GetActiveWindow() {
    HWND a = CurrentThread().active;
    return Valid(a) ? a : nullptr;
}

// A handle that is not local is asked of its process. A local window's top-level window is
// activated only when it belongs to the calling thread; TRUE comes back either way.
BOOL SetForegroundWindow(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return ActivateForeignWindow(hwnd);
    if (w->threadId == CurrentThreadId())
        ActivateTopLevel(TopLevelOf(w), false);
    return TRUE;
}

HWND GetForegroundWindow() {
    HWND f = Global().foreground;
    return Valid(f) ? f : nullptr;
}

// Returns whether the window was disabled before. Enabling an enabled window sends nothing.
// Disabling always sends WM_CANCELMODE first and stops there if the window was already disabled or
// was destroyed by it; otherwise the style and shared table change, focus on the window itself and
// capture inside it go, and WM_ENABLE FALSE follows.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = FromHandle(hwnd);
    if (!w) {
        SetInvalidHandleError();
        return FALSE;
    }
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        NoteTopLevelWindow(w);
        SendToWindow(w, WM_ENABLE, TRUE, 0);
    } else if (!enable) {
        // Any mode the window is in ends, even when it was disabled already.
        SendToWindow(w, WM_CANCELMODE, 0, 0);
        if (!FromHandle(hwnd) || wasDisabled)
            return wasDisabled ? TRUE : FALSE;
        w->style |= WS_DISABLED;
        NoteTopLevelWindow(w);
        ThreadState& t = CurrentThread();
        // Only the window itself gives up the keyboard: a child that has it keeps it, so
        // that the owner of a modal dialog can note it when the dialog takes over.
        if (t.focus == hwnd)
            SetFocus(nullptr);
        if (t.capture && IsInSubtree(t.capture, w))
            ReleaseCapture();
        if (FromHandle(hwnd))
            SendToWindow(w, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

// A handle that is not local is answered from the shared table; a handle known to neither gives
// FALSE.
BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w) {
        std::optional<ForeignWindow> foreign = LookUpForeignWindow(hwnd);
        return foreign && !(foreign->style & WS_DISABLED) ? TRUE : FALSE;
    }
    return !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// A window of another thread or an unknown handle gives null and leaves capture alone. The old
// window hears WM_CAPTURECHANGED naming the new one after the change; capturing the same window
// again sends nothing.
HWND SetCapture(HWND hwnd) {
    ThreadState& t = CurrentThread();
    Window* w = FromHandle(hwnd);
    if (!w || w->threadId != t.threadId)
        return nullptr;
    HWND old = Valid(t.capture) ? t.capture : nullptr;
    t.capture = hwnd;
    if (old && old != hwnd)
        if (Window* o = FromHandle(old))
            SendToWindow(o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

// Always TRUE; no message is sent when the old handle no longer resolves to a window.
BOOL ReleaseCapture() {
    ThreadState& t = CurrentThread();
    HWND old = t.capture;
    t.capture = nullptr;
    if (Window* o = FromHandle(old))
        SendToWindow(o, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    HWND c = CurrentThread().capture;
    return Valid(c) ? c : nullptr;
}

// Down becomes a negative SHORT and the toggle its low bit: byte 0x81 gives 0xFF81, 0x01 gives 1.
// Keys outside 0 to 255 give 0.
SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    BYTE k = CurrentThread().keyState[virtualKey];
    return static_cast<SHORT>(((k & kKeyDown) ? 0xFF80 : 0) | (k & kKeyToggled));
}

// Only the down bit is reported, as 0x8000; the toggle is not.
SHORT GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    return static_cast<SHORT>((Global().asyncKeys[virtualKey] & kKeyDown) ? 0x8000 : 0);
}

BOOL GetKeyboardState(PBYTE keyState) {
    if (!keyState)
        return FALSE;
    std::memcpy(keyState, CurrentThread().keyState, 256);
    return TRUE;
}

// Replaces the thread's key state wholesale; the device table is unchanged.
BOOL SetKeyboardState(PBYTE keyState) {
    if (!keyState)
        return FALSE;
    std::memcpy(CurrentThread().keyState, keyState, 256);
    return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
    if (!point)
        return FALSE;
    *point = Global().cursor;
    return TRUE;
}

// The position is clamped to the screen and clip, and a move at the clamped point is queued so the
// window under it gets WM_MOUSEMOVE when its thread reads input.
BOOL SetCursorPos(int x, int y) {
    SetCursorPositionRaw(POINT{x, y});
    RawInput move;
    move.message = WM_MOUSEMOVE;
    move.pt = Global().cursor;
    move.time = static_cast<DWORD>(corvale::clock::NowMs());
    QueueRawInput(move);
    return TRUE;
}

// Null removes the clip. The rectangle is cut to the screen, and with no overlap it becomes 1 by 1
// at its own top-left. The cursor is moved inside at once, with no mouse move queued.
BOOL ClipCursor(const RECT* rect) {
    GlobalInput& g = Global();
    if (!rect) {
        g.clipped = false;
        return TRUE;
    }
    RECT screen{0, 0, ScreenWidth(), ScreenHeight()};
    RECT clip;
    if (!IntersectRects(&clip, *rect, screen))
        clip = RECT{rect->left, rect->top, rect->left + 1, rect->top + 1};
    g.clip = clip;
    g.clipped = true;
    SetCursorPositionRaw(g.cursor);
    return TRUE;
}

// Reports the whole screen when nothing is clipped.
BOOL GetClipCursor(LPRECT rect) {
    if (!rect)
        return FALSE;
    GlobalInput& g = Global();
    *rect = g.clipped ? g.clip : RECT{0, 0, ScreenWidth(), ScreenHeight()};
    return TRUE;
}

// cbSize must match. TME_QUERY copies the current request out, zeros when there is none;
// TME_CANCEL clears the named flags only for the tracked window and ends the request when none
// remain.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
    if (!track || track->cbSize != kTrackMouseEventSize)
        return FALSE;
    ThreadState& t = CurrentThread();
    if (track->dwFlags & TME_QUERY) {
        track->dwFlags = t.tracking.flags;
        track->hwndTrack = t.tracking.hwnd;
        track->dwHoverTime = t.tracking.hoverTime;
        return TRUE;
    }
    Window* w = FromHandle(track->hwndTrack);
    if (!w)
        return FALSE;
    if (track->dwFlags & TME_CANCEL) {
        if (t.tracking.hwnd == track->hwndTrack) {
            t.tracking.flags &= ~(track->dwFlags & (TME_HOVER | TME_LEAVE));
            if (!(t.tracking.flags & (TME_HOVER | TME_LEAVE)))
                t.tracking = MouseTracking{};
        }
        return TRUE;
    }
    POINT pt = Global().cursor;
    bool nonClient = (track->dwFlags & TME_NONCLIENT) != 0;
    // The cursor must be over w itself and in the area the request names; otherwise nothing is
    // recorded and a leave, if asked, is posted at once.
    Window* under = StructuralWindowFromPoint(pt, true);
    bool inClient = false;
    if (under == w) {
        RECT c = ClientRectOnScreen(w);
        inClient = pt.x >= c.left && pt.x < c.right && pt.y >= c.top && pt.y < c.bottom;
    }
    if (under != w || inClient == nonClient) {
        // The mouse is already elsewhere: the leave notice comes at once.
        if (track->dwFlags & TME_LEAVE)
            PostMessageA(track->hwndTrack, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    if (t.tracking.hwnd != track->hwndTrack)
        t.tracking = MouseTracking{};
    t.tracking.hwnd = track->hwndTrack;
    // For the same window, new hover and leave flags add to the old ones while TME_NONCLIENT comes
    // from the new request only; for another window the old request was dropped first.
    t.tracking.flags = (t.tracking.flags & (TME_HOVER | TME_LEAVE)) | (track->dwFlags & (TME_HOVER | TME_LEAVE | TME_NONCLIENT));
    if (track->dwFlags & TME_HOVER) {
        UINT hover = track->dwHoverTime;
        // HOVER_DEFAULT or 0 takes the system hover time; each hover request restarts the timer
        // and anchors it at the cursor.
        if (hover == HOVER_DEFAULT || hover == 0)
            SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &hover, 0);
        t.tracking.hoverTime = hover;
        t.tracking.hoverStart = corvale::clock::NowMs();
        t.tracking.hoverAnchor = pt;
    }
    return TRUE;
}

BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT track) { return TrackMouseEvent(track); }
