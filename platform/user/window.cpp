/*
 * Owns every window record of the process. A global table maps handle values to Window records,
 * each window sits in its parent's children vector with the front as the top of the z-order, and
 * two root windows (the desktop and the message-only root) anchor the trees. CreateWindowExA
 * builds a record, runs CBT hooks and WM_NCCREATE/WM_CREATE, links the window and sends its size,
 * move and notices. DestroyWindow destroys owned windows first, then hides the window, then sends
 * WM_DESTROY top-down and WM_NCDESTROY bottom-up before FreeWindowRecord frees the memory. Any
 * sent message can destroy the window, so code looks the handle up again after each send.
 */
#include "platform/user/window.h"
#include "platform/user/win_event.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <shared_mutex>
#include <unordered_map>

#include "platform/core/process_api.h"
#include "platform/core/win_error.h"
#include "platform/user/clipboard.h"
#include "platform/user/foreign_windows.h"
#include "platform/user/system_params.h"
#include "platform/user/window_class_table.h"
#include "platform/user/window_dc.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_internal_ops.h"
#include "platform/user/window_pos.h"
#include "platform/user/window_tree_ops.h"

namespace corvale::user {
namespace {

// Handles are small even numbers that are never reused, so a stale handle can never
// name a newer window.
constexpr std::uint32_t kFirstWindowHandle = 0x00010010;
// The first window added gets 0x00010010 and the second gets 0x00010012.
constexpr std::uint32_t kHandleStep = 2;

// Lookups take the mutex shared, while adding and removing take it exclusive. The map holds raw
// pointers; FreeWindowRecord deletes a record only after erasing its entry.
struct WindowTable {
    std::shared_mutex mutex;
    std::unordered_map<std::uint32_t, Window*> windows;
    std::uint32_t next = kFirstWindowHandle;
};

WindowTable& Table() {
    // The table is never destroyed, so lookups made during static destruction still find it.
    static WindowTable* table = new WindowTable;  // lives as long as the process
    return *table;
}

// The handle is stored on the record under the same lock, so a lookup never finds the record
// without its handle.
HWND AddToTable(Window* w) {
    WindowTable& t = Table();
    std::unique_lock lock(t.mutex);
    std::uint32_t value = t.next;
    t.next += kHandleStep;
    t.windows[value] = w;
    w->handle = HandleFromIndex<HWND>(value);
    return w->handle;
}

void RemoveFromTable(Window* w) {
    WindowTable& t = Table();
    std::unique_lock lock(t.mutex);
    t.windows.erase(IndexFromHandle(w->handle));
}

// Root windows use the desktop class, count as one of its windows, and are marked as past
// WM_NCCREATE without any message being sent. They get no thread here, so ThreadWindows never
// lists them.
Window* MakeRoot(int width, int height) {
    auto* w = new Window;
    w->wndClass = EnsureDesktopClass();
    w->wndClass->windowCount++;
    w->proc = w->wndClass->info.lpfnWndProc;
    w->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_POPUP;
    w->rect = RECT{0, 0, width, height};
    w->client = w->rect;
    w->createdNc = true;
    AddToTable(w);
    return w;
}

// MessageRoot fills this slot on first use. Checks that must not create the message root read the
// slot directly, and it stays null until then.
Window*& MessageRootSlot() {
    static Window* root = nullptr;
    return root;
}

// CurrentThread creates each thread's state on demand, and the state is freed when the thread
// exits.
thread_local std::unique_ptr<ThreadState> t_state;

}  // namespace

// Asked on every message sent and every window text read: the core's id is kept per
// thread rather than asked of the kernel each time.
DWORD CurrentThreadId() { return ::GetCurrentThreadId(); }

// The first call on a thread creates its state and a queue tagged with its id. Windows made on the
// thread hold shared ownership of that queue through Window::queue.
ThreadState& CurrentThread() {
    if (!t_state) {
        t_state = std::make_unique<ThreadState>();
        t_state->queue = std::make_shared<ThreadQueue>();
        t_state->threadId = CurrentThreadId();
        t_state->queue->threadId = t_state->threadId;
    }
    return *t_state;
}

// A record with destroyed set stays in the table until FreeWindowRecord erases it. This lookup
// already treats it as gone, so once WM_NCDESTROY has been sent its handle no longer resolves.
Window* FromHandle(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    WindowTable& t = Table();
    std::shared_lock lock(t.mutex);
    auto it = t.windows.find(IndexFromHandle(hwnd));
    if (it == t.windows.end() || it->second->destroyed)
        return nullptr;
    return it->second;
}

// It returns the queue as a shared_ptr, so the caller can keep using it even if the window is
// freed afterwards.
std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd) {
    WindowTable& t = Table();
    std::shared_lock lock(t.mutex);
    auto it = t.windows.find(IndexFromHandle(hwnd));
    if (it == t.windows.end() || it->second->destroyed)
        return nullptr;
    return it->second->queue;
}

// The desktop is a function-local static made at screen size on the first call, so it is created
// once.
Window* Desktop() {
    static Window* desktop = MakeRoot(ScreenWidth(), ScreenHeight());
    return desktop;
}

// The zero-sized message-only root is created the first time it is needed, for example by
// CreateWindowExA with HWND_MESSAGE or by FindWindowExA over HWND_MESSAGE.
Window* MessageRoot() {
    Window*& root = MessageRootSlot();
    if (!root)
        root = MakeRoot(0, 0);
    return root;
}

// It compares with the slot rather than calling MessageRoot, so this check never creates the
// message root.
bool IsTopLevel(const Window* w) { return w->parent == Desktop() || w->parent == MessageRootSlot(); }

// It climbs parents until it reaches a top-level window or one without a parent; for a button
// inside a group box inside a dialog, it yields the dialog.
Window* TopLevelOf(Window* w) {
    while (w && w->parent && !IsTopLevel(w))
        w = w->parent;
    return w;
}

// It walks up to the desktop. A hidden window on the way, or reaching the message-only root, makes
// the chain invisible. A chain that ends at a null parent before the desktop counts as visible.
bool IsVisibleChain(const Window* w) {
    for (; w && w != Desktop(); w = w->parent) {
        if (!(w->style & WS_VISIBLE) || w == MessageRootSlot())
            return false;
    }
    return true;
}

// It sums each window's client offset within its parent, up through the root. A client at (5, 20)
// inside a window whose client is at (100, 150) on screen gives (105, 170).
POINT ClientOriginOnScreen(const Window* w) {
    POINT p{0, 0};
    for (; w; w = w->parent) {
        p.x += w->client.left;
        p.y += w->client.top;
    }
    return p;
}

// rect and client are kept in the parent's client coordinates, so both convert by the parent's
// screen origin. A parentless window's values are already screen coordinates.
RECT WindowRectOnScreen(const Window* w) {
    POINT origin = w->parent ? ClientOriginOnScreen(w->parent) : POINT{0, 0};
    return OffsetRectValue(w->rect, origin.x, origin.y);
}

RECT ClientRectOnScreen(const Window* w) {
    POINT origin = w->parent ? ClientOriginOnScreen(w->parent) : POINT{0, 0};
    return OffsetRectValue(w->client, origin.x, origin.y);
}

// It lists live windows of threadId that have a class and thread state. The list is sorted by
// handle value, so the result does not depend on the hash map's order.
std::vector<Window*> ThreadWindows(DWORD threadId) {
    std::vector<Window*> result;
    WindowTable& t = Table();
    std::shared_lock lock(t.mutex);
    for (auto& [value, w] : t.windows)
        if (!w->destroyed && w->threadId == threadId && w->wndClass && w->thread)
            result.push_back(w);
    std::sort(result.begin(), result.end(), [](Window* a, Window* b) { return a->handle < b->handle; });
    return result;
}

void SetInvalidHandleError() { SetLastError(ERROR_INVALID_WINDOW_HANDLE); }

// The child is first removed from this parent's list, so relinking never duplicates it.
// HWND_BOTTOM appends. HWND_TOP, the topmost markers and null insert at the front, except that a
// non-topmost top-level window skips past the topmost ones: with [T1 topmost, A], a new
// non-topmost B gives [T1, B, A]. An insertAfter that is not a sibling puts the child on top.
void LinkChild(Window* parent, Window* child, HWND insertAfter) {
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), child), list.end());
    child->parent = parent;
    if (insertAfter == HWND_BOTTOM) {
        list.push_back(child);
        return;
    }
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST || !insertAfter) {
        // Among top-level windows, non-topmost ones stay below every topmost one.
        auto pos = list.begin();
        if (IsTopLevel(child) && !(child->exStyle & WS_EX_TOPMOST))
            while (pos != list.end() && ((*pos)->exStyle & WS_EX_TOPMOST))
                ++pos;
        list.insert(pos, child);
        return;
    }
    Window* after = FromHandle(insertAfter);
    auto it = std::find(list.begin(), list.end(), after);
    if (it == list.end()) {
        list.insert(list.begin(), child);
        return;
    }
    list.insert(it + 1, child);
}

// It leaves child->parent set; callers either relink the window or free the record.
void UnlinkChild(Window* child) {
    if (!child->parent)
        return;
    auto& list = child->parent->children;
    list.erase(std::remove(list.begin(), list.end(), child), list.end());
}

namespace {

// At each step, wParam carries the event and the original window's id, and lParam carries its
// handle. The climb stops at the desktop, at a window without WS_CHILD, or when a parent is
// destroyed by its own handler.
void SendParentNotify(Window* w, UINT event) {
    // The notice climbs the chain of parents until a window that asked not to pass it.
    Window* child = w;
    while ((child->style & WS_CHILD) && !(child->exStyle & WS_EX_NOPARENTNOTIFY)) {
        Window* parent = child->parent;
        if (!parent || parent == Desktop())
            break;
        SendToWindow(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, static_cast<WORD>(w->id)),
                     reinterpret_cast<LPARAM>(w->handle));
        if (!FromHandle(parent->handle))
            break;
        child = parent;
    }
}

// This runs after WM_NCDESTROY. It clears the handle from timers, input, clipboard, caret and
// posted messages, detaches children and owned windows, and drops the class count. It erases the
// table entry before delete, so no lookup can return freed memory.
void FreeWindowRecord(Window* w) {
    ForgetWindowTimers(w->handle);
    ForgetWindowInput(w);
    ForgetWindowClipboard(w->handle);
    ForgetWindowCaret(w->handle);
    PurgePostedMessages(w);
    for (Window* child : w->children)
        child->parent = nullptr;
    UnlinkChild(w);
    // Owned windows lose their owner rather than pointing at freed memory.
    for (Window* other : ThreadWindows(w->threadId))
        if (other->owner == w)
            other->owner = nullptr;
    w->wndClass->windowCount--;
    DiscardPersistentDCs(w);
    ForgetTopLevelWindow(w);
    RemoveFromTable(w);
    ReleaseWindowResources(w);
    delete w;
}

// WM_DESTROY goes to the parent first, then to a snapshot of the children's handles. Each child is
// marked destroying first, so a DestroyWindow on it from a handler returns FALSE.
void SendDestroyMessages(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return;
    SendToWindow(w, WM_DESTROY, 0, 0);
    w = FromHandle(hwnd);
    if (!w)
        return;
    std::vector<HWND> children;
    for (Window* c : w->children)
        children.push_back(c->handle);
    for (HWND c : children) {
        if (Window* cw = FromHandle(c))
            cw->destroying = true;
        SendDestroyMessages(c);
    }
}

// Children are freed before their parent hears WM_NCDESTROY. destroyed is set only after that
// message, so its handler can still resolve its own handle.
void SendNcDestroyMessages(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return;
    std::vector<HWND> children;
    for (Window* c : w->children)
        children.push_back(c->handle);
    for (HWND c : children)
        SendNcDestroyMessages(c);
    w = FromHandle(hwnd);
    if (!w)
        return;
    SendToWindow(w, WM_NCDESTROY, 0, 0);
    w->destroyed = true;
    FreeWindowRecord(w);
}

// New overlapped windows cascade by caption plus frame height and wrap after 8. With a step of 26,
// the 9th window goes back to (0, 0) and the 10th goes to (26, 26).
POINT NextDefaultPosition() {
    static int cascade = 0;
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    POINT p{step * (cascade % 8), step * (cascade % 8)};
    ++cascade;
    return p;
}

}  // namespace

}  // namespace corvale::user

using namespace corvale::user;

// A child needs a live parent. A non-child window given a parent handle gets the desktop as its
// parent and that window's top-level ancestor as its owner.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentHandle, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    WindowClass* cls = FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    Window* parent = nullptr;
    Window* owner = nullptr;
    if (style & WS_CHILD) {
        parent = FromHandle(parentHandle);
        if (!parent) {
            // A child needs a parent; a handle that names no window is the other error.
            if (parentHandle)
                SetInvalidHandleError();
            else
                SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
    } else if (parentHandle == HWND_MESSAGE) {
        parent = MessageRoot();
    } else {
        parent = Desktop();
        if (parentHandle) {
            Window* given = FromHandle(parentHandle);
            if (!given) {
                SetInvalidHandleError();
                return nullptr;
            }
            // A pop-up created with a dialog's button as its parent is owned by the dialog.
            owner = TopLevelOf(given);
        }
    }

    ThreadState& thread = CurrentThread();
    auto* w = new Window;
    w->wndClass = cls;
    cls->windowCount++;
    w->exStyle = exStyle;
    // An overlapped window always has a caption and clips its siblings.
    if (!(style & (WS_CHILD | WS_POPUP)))
        style |= WS_CAPTION | WS_CLIPSIBLINGS;
    // When a style has both WS_CHILD and WS_POPUP, WS_CHILD wins.
    if (style & WS_CHILD)
        style &= ~WS_POPUP;
    // The equality test needs both bits of WS_CAPTION (border and dialog frame), not just one of
    // them.
    if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        w->exStyle |= WS_EX_WINDOWEDGE;
    // The visibility and the min/max state are taken at the end of creation.
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->proc = cls->info.lpfnWndProc;
    w->instance = instance;
    w->owner = owner;
    w->thread = &thread;
    w->threadId = thread.threadId;
    w->queue = thread.queue;
    // The extra bytes start zeroed and are sized by the class's cbWndExtra; the long-value calls
    // index into them.
    w->extra.assign(static_cast<size_t>(cls->info.cbWndExtra), 0);
    // The menu argument is a control id for a child and a menu handle otherwise; cs.hMenu passes
    // it on unchanged either way.
    if (style & WS_CHILD)
        w->id = reinterpret_cast<LONG_PTR>(menuOrId);
    else
        w->menu = menuOrId;

    // Default places and sizes are for overlapped windows only: a pop-up or child
    // window given CW_USEDEFAULT starts at (0, 0) with no size, as on Windows (a
    // tooltip is made so and sized when it shows).
    const bool overlapped = !(style & (WS_CHILD | WS_POPUP));
    if (overlapped && x == CW_USEDEFAULT) {
        POINT p = NextDefaultPosition();
        x = p.x;
        y = p.y;
    } else if (x == CW_USEDEFAULT) {
        x = y = 0;
    }
    if (width == CW_USEDEFAULT) {
        if (!overlapped) {
            width = height = 0;
        } else {
            // A 1024x768 screen gives a default size of 768x576. The height argument is ignored
            // whenever the width is CW_USEDEFAULT.
            width = ScreenWidth() * 3 / 4;
            height = ScreenHeight() * 3 / 4;
        }
    }
    // The handle exists before any hook or message, so they can use it, but the window is not yet
    // in its parent's children.
    HWND hwnd = AddToTable(w);
    // The window joins its parent's list of children once WM_NCCREATE has accepted it.
    w->parent = parent;

    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    // A message-only window reports a null parent in its CREATESTRUCT.
    cs.hwndParent = parentHandle == HWND_MESSAGE ? nullptr : parentHandle;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    CBT_CREATEWND cbt{&cs, HWND_TOP};
    // A nonzero return from a WH_CBT hook vetoes creation; the record is freed without any destroy
    // message.
    if (CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt), nullptr)) {
        w->destroyed = true;
        FreeWindowRecord(w);
        return nullptr;
    }

    // Only non-child windows that are overlapped or have a sizing frame are clamped to the track
    // sizes. The maximum is raised to the minimum when it is smaller, so clamp's bounds stay
    // ordered: min 112 and max 100 give 112.
    if (!(style & WS_CHILD) && ((style & WS_THICKFRAME) || !(style & WS_POPUP))) {
        MINMAXINFO info = QueryMinMaxInfo(w);
        cs.cx = std::clamp<int>(cs.cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
        cs.cy = std::clamp<int>(cs.cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
    }
    // A child's cx of -5, which is not clamped above, becomes 0, so right never lies left of left.
    cs.cx = std::max(cs.cx, 0);
    cs.cy = std::max(cs.cy, 0);
    w->rect = RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
    w->normalRect = w->rect;
    // client starts as the whole window; RecalcClientRect replaces it once the window is linked.
    w->client = w->rect;
    CreateWindowResources(w);

    // A zero from WM_NCCREATE refuses the window. It gets WM_NCDESTROY alone and is freed only if
    // that handler has not already destroyed it.
    if (!SendToWindow(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (FromHandle(hwnd)) {
            SendToWindow(w, WM_NCDESTROY, 0, 0);
            if (FromHandle(hwnd)) {
                w->destroyed = true;
                FreeWindowRecord(w);
            }
        }
        return nullptr;
    }
    if (!FromHandle(hwnd))
        return nullptr;
    w->createdNc = true;
    // A new child goes below its siblings, so that z-order (and with it a dialog's tab
    // order) follows creation order; a new top-level window goes on top.
    LinkChild(parent, w, (style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP);
    RecalcClientRect(w, nullptr);

    // A -1 from WM_CREATE goes through the full DestroyWindow path, so WM_DESTROY and WM_NCDESTROY
    // are both sent.
    if (SendToWindow(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!FromHandle(hwnd))
        return nullptr;
    // Overlapped windows and windows with a sizing frame hear their size and place when
    // first shown; children and fixed pop-ups at once, as does a window whose WM_CREATE
    // made it visible (it is never shown).
    bool hearsOnShow = IsTopLevel(w) && (!(style & WS_POPUP) || (style & WS_THICKFRAME));
    // An overlapped window that is still hidden defers WM_SIZE and WM_MOVE to its first show
    // through sizeMoveOnShow, while a button hears them now. Nothing is sent here if sentSizeMove
    // is already set.
    bool madeVisible = (w->style & WS_VISIBLE) != 0;
    if (hearsOnShow && !madeVisible) {
        w->sizeMoveOnShow = true;
    } else if (!w->sentSizeMove) {
        RECT client = w->client;
        // WM_MOVE carries the client area's top-left corner in the parent's client coordinates.
        SendToWindow(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
        if (FromHandle(hwnd))
            SendToWindow(w, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
    }
    if (!FromHandle(hwnd))
        return nullptr;
    // The min/max bits stripped at the start are restored here and applied before the WS_VISIBLE
    // show below.
    if (style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        w->style |= style & (WS_MAXIMIZE | WS_MINIMIZE);
        MinMaximizeAtCreation(w);
        if (!FromHandle(hwnd))
            return nullptr;
    }
    NotifyWinEvent(EVENT_OBJECT_CREATE, hwnd, OBJID_WINDOW, CHILDID_SELF);
    if (!FromHandle(hwnd))
        return nullptr;
    SendParentNotify(w, WM_CREATE);
    if (!FromHandle(hwnd))
        return nullptr;
    NoteTopLevelWindow(w);
    // The state was taken above: showing keeps it.
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    return FromHandle(hwnd) ? hwnd : nullptr;
}

// It refuses the roots, other programs' windows, other threads' windows, a window already being
// destroyed, and a veto from a WH_CBT hook. Then come the parent notice, owned windows, hiding,
// the accessibility event, input and clipboard release, and the two message passes.
BOOL DestroyWindow(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w || w == Desktop() || w == MessageRootSlot()) {
        // Another program's window is not this one's to destroy.
        SetUnusableWindowError(hwnd);
        return FALSE;
    }
    // Only the thread that made a window may destroy it.
    if (w->threadId != CurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (w->destroying)
        return FALSE;
    if (CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0, nullptr))
        return FALSE;
    // This is set before any message, so a re-entrant DestroyWindow from a handler returns FALSE
    // instead of running twice.
    w->destroying = true;
    SendParentNotify(w, WM_DESTROY);
    if (!FromHandle(hwnd))
        return TRUE;

    // Windows this one owns go first.
    // Destroying one owned window can take others with it, so each is looked up again
    // by its handle before it is touched.
    if (IsTopLevel(w)) {
        std::vector<HWND> handles;
        for (Window* other : ThreadWindows(w->threadId))
            handles.push_back(other->handle);
        for (HWND other : handles) {
            Window* owned = FromHandle(other);
            if (owned && owned->owner == w && !owned->destroying)
                DestroyWindow(other);
        }
    }
    // A window that a handler has already destroyed still counts as destroyed, so the call returns
    // TRUE.
    if (!FromHandle(hwnd))
        return TRUE;
    // A visible child is hidden as ShowWindow hides it, telling it first; a top-level
    // window is taken off the screen silently.
    if ((w->style & WS_VISIBLE) && !IsTopLevel(w))
        ShowWindow(hwnd, SW_HIDE);
    else if (w->style & WS_VISIBLE)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!FromHandle(hwnd))
        return TRUE;
    NotifyWinEvent(EVENT_OBJECT_DESTROY, hwnd, OBJID_WINDOW, CHILDID_SELF);
    if (!FromHandle(hwnd))
        return TRUE;
    LeaveInputState(w);
    ClipboardOwnerLeaving(hwnd);
    // WM_DESTROY reaches the whole tree before any WM_NCDESTROY, so WM_DESTROY handlers still find
    // their children alive.
    SendDestroyMessages(hwnd);
    SendNcDestroyMessages(hwnd);
    return TRUE;
}

// It is also TRUE for another program's window that the foreign window list knows.
BOOL IsWindow(HWND hwnd) { return FromHandle(hwnd) != nullptr || LookUpForeignWindow(hwnd) ? TRUE : FALSE; }

// Windows here are always reported as ANSI.
BOOL IsWindowUnicode(HWND) { return FALSE; }

// It is TRUE only through a chain of WS_CHILD links. An owned pop-up is not a child, and a window
// is not its own child.
BOOL IsChild(HWND parentHandle, HWND hwnd) {
    Window* parent = FromHandle(parentHandle);
    Window* w = FromHandle(hwnd);
    if (!parent || !w)
        return FALSE;
    for (Window* p = w; (p->style & WS_CHILD) && p->parent; p = p->parent)
        if (p->parent == parent)
            return TRUE;
    return FALSE;
}

// A child returns its parent, an owned pop-up returns its owner, and an overlapped window returns
// null even when it is owned.
HWND GetParent(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w) {
        SetInvalidHandleError();
        return nullptr;
    }
    if (w->style & WS_CHILD)
        return w->parent ? w->parent->handle : nullptr;
    if ((w->style & WS_POPUP) && w->owner)
        return w->owner->handle;
    return nullptr;
}

// A null new parent means the desktop. Moving a window under itself or one of its descendants is
// refused: making a dialog the child of its own button returns null.
HWND SetParent(HWND childHandle, HWND newParentHandle) {
    Window* w = FromHandle(childHandle);
    if (!w || w == Desktop())
        return nullptr;
    Window* newParent = newParentHandle ? FromHandle(newParentHandle) : Desktop();
    if (!newParent)
        return nullptr;
    for (Window* p = newParent; p; p = p->parent)
        if (p == w)
            return nullptr;  // a window cannot become its own descendant
    Window* oldParent = w->parent;
    HWND oldHandle = oldParent == Desktop() ? GetDesktopWindow() : oldParent->handle;
    bool visible = (w->style & WS_VISIBLE) != 0;
    RECT oldScreen = WindowRectOnScreen(w);
    // What the window covered in its old parent is painted again there.
    if (visible && oldParent != Desktop())
        InvalidateParentArea(oldParent, w->rect);
    UnlinkChild(w);
    LinkChild(newParent, w, HWND_TOP);
    OnParentChanged(w, oldParent);
    NoteTopLevelWindow(w);
    // The window keeps its coordinates, now in the new parent's client area: it moves
    // with the parent's origin and is drawn again there, without being hidden.
    if (visible) {
        InvalidateWindowArea(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        NoteGeometryChange(w, oldScreen);
    }
    w->reparented = true;
    // SetWindowPos puts the window on top of its new siblings at its kept position, without
    // changing its size.
    SetWindowPos(childHandle, HWND_TOP, w->rect.left, w->rect.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return oldHandle;
}

// GA_ROOT gives the top-level ancestor, and GA_ROOTOWNER follows owners from there; a button in a
// pop-up owned by a main window yields the main window.
HWND GetAncestor(HWND hwnd, UINT flags) {
    Window* w = FromHandle(hwnd);
    if (!w || w == Desktop())
        return nullptr;
    switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT: return TopLevelOf(w)->handle;
    case GA_ROOTOWNER: {
        Window* root = TopLevelOf(w);
        while (root->owner)
            root = root->owner;
        return root->handle;
    }
    default: return nullptr;
    }
}

// GW_ENABLEDPOPUP returns the first visible, enabled window this one owns, in handle order. The
// sibling relations read the parent's children vector, whose front is the top of the z-order.
HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = FromHandle(hwnd);
    if (!w) {
        // Of another program's window only the owner is known; it shows no children.
        std::optional<ForeignWindow> foreign = LookUpForeignWindow(hwnd);
        if (!foreign)
            SetInvalidHandleError();
        return foreign && relation == GW_OWNER ? foreign->owner : nullptr;
    }
    if (relation == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front()->handle;
    if (relation == GW_OWNER)
        return w->owner ? w->owner->handle : nullptr;
    if (relation == GW_ENABLEDPOPUP) {
        for (Window* other : ThreadWindows(w->threadId))
            if (other->owner == w && (other->style & WS_VISIBLE) && !(other->style & WS_DISABLED))
                return other->handle;
        return nullptr;
    }
    if (!w->parent)
        return nullptr;
    const auto& siblings = w->parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), w);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front()->handle;
    case GW_HWNDLAST: return siblings.back()->handle;
    case GW_HWNDNEXT: return (it + 1) != siblings.end() ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV: return it != siblings.begin() ? (*(it - 1))->handle : nullptr;
    default: return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    // A null handle means the desktop, so it returns this program's topmost top-level window.
    Window* w = hwnd ? FromHandle(hwnd) : Desktop();
    if (!w || w->children.empty())
        return nullptr;
    return w->children.front()->handle;
}

HWND GetDesktopWindow() { return Desktop()->handle; }

// Only the current thread's active window is considered: it is returned when hwnd owns it,
// otherwise hwnd itself is returned.
HWND GetLastActivePopup(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return nullptr;
    HWND active = CurrentThread().active;
    Window* a = FromHandle(active);
    if (a && a->owner == w)
        return active;
    return hwnd;
}

namespace {

// It is TRUE when size bytes starting at index lie within the extra bytes. With 8 extra bytes, a
// 4-byte access at index 4 fits and one at index 6 does not.
bool ExtraRange(const Window* w, int index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) + size <= w->extra.size();
}

// WM_STYLECHANGING may rewrite styleNew, and the rewritten value is the one stored. If the handler
// destroyed the window, nothing is stored.
void ChangeStyle(Window* w, int index, DWORD newValue) {
    STYLESTRUCT ss{index == GWL_STYLE ? w->style : w->exStyle, newValue};
    SendToWindow(w, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    if (!FromHandle(w->handle))
        return;
    if (index == GWL_STYLE)
        w->style = ss.styleNew;
    else
        w->exStyle = ss.styleNew;
    NoteTopLevelWindow(w);
    SendToWindow(w, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
}

}  // namespace

// Non-negative indexes read the extra bytes and negative ones name fields. An index out of range
// gives 0 without setting an error.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    Window* w = FromHandle(hwnd);
    if (!w) {
        // Another program's window tells its styles and owner; the rest is its own.
        std::optional<ForeignWindow> foreign = LookUpForeignWindow(hwnd);
        if (foreign && index == GWL_STYLE)
            return static_cast<LONG>(foreign->style);
        if (foreign && index == GWL_EXSTYLE)
            return static_cast<LONG>(foreign->exStyle);
        if (foreign && index == GWLP_HWNDPARENT)
            return reinterpret_cast<LONG_PTR>(foreign->owner);
        SetUnusableWindowError(hwnd);
        return 0;
    }
    if (index >= 0) {
        if (!ExtraRange(w, index, sizeof(LONG_PTR)))
            return 0;
        LONG_PTR value;
        std::memcpy(&value, w->extra.data() + index, sizeof(value));
        return value;
    }
    switch (index) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // A child reports its parent here and any other window reports its owner.
    case GWLP_HWNDPARENT:
        if (w->style & WS_CHILD)
            return reinterpret_cast<LONG_PTR>(w->parent ? w->parent->handle : nullptr);
        return reinterpret_cast<LONG_PTR>(w->owner ? w->owner->handle : nullptr);
    default: return 0;
    }
}

// The old value is read first, so the return is the value before the change, even for a style that
// WM_STYLECHANGING altered.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window* w = FromHandle(hwnd);
    if (!w) {
        SetUnusableWindowError(hwnd);
        return 0;
    }
    LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    if (index >= 0) {
        if (!ExtraRange(w, index, sizeof(LONG_PTR)))
            return 0;
        std::memcpy(w->extra.data() + index, &value, sizeof(value));
        return old;
    }
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: ChangeStyle(w, index, static_cast<DWORD>(value)); break;
    case GWLP_ID: w->id = value; break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    // For a non-child, the top-level ancestor of the given window is stored as owner. On a child
    // nothing changes, but the old parent is still returned.
    case GWLP_HWNDPARENT:
        if (!(w->style & WS_CHILD)) {
            Window* owner = FromHandle(reinterpret_cast<HWND>(value));
            w->owner = owner ? TopLevelOf(owner) : nullptr;
            NoteTopLevelWindow(w);
        }
        break;
    default: return 0;
    }
    return old;
}

// Extra bytes are read 4 at a time here, so index 4 on a window with 8 extra bytes is allowed.
LONG GetWindowLongA(HWND hwnd, int index) {
    if (index >= 0) {
        Window* w = FromHandle(hwnd);
        if (!w || !ExtraRange(w, index, sizeof(LONG)))
            return 0;
        LONG value;
        std::memcpy(&value, w->extra.data() + index, sizeof(value));
        return value;
    }
    // A procedure address does not fit 32 bits; callers use the pointer-sized call.
    if (index == GWL_WNDPROC || index == GWL_HINSTANCE || index == GWL_HWNDPARENT || index == GWL_USERDATA)
        return 0;
    return static_cast<LONG>(GetWindowLongPtrA(hwnd, index));
}

// Only the 4 bytes at index are written, so the neighbouring bytes of a wider value stay as they
// were.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    if (index >= 0) {
        Window* w = FromHandle(hwnd);
        if (!w || !ExtraRange(w, index, sizeof(LONG)))
            return 0;
        LONG old;
        std::memcpy(&old, w->extra.data() + index, sizeof(old));
        std::memcpy(w->extra.data() + index, &value, sizeof(value));
        return old;
    }
    if (index == GWL_WNDPROC || index == GWL_HINSTANCE || index == GWL_HWNDPARENT || index == GWL_USERDATA)
        return 0;
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, value));
}

// It reads through the pointer-sized call and keeps the low 16 bits.
WORD GetWindowWord(HWND hwnd, int index) { return static_cast<WORD>(GetWindowLongPtrA(hwnd, index)); }

// The buffer is cleared first, so a handler that writes nothing leaves an empty string. Another
// thread's window is read from its stored text without sending a message.
int GetWindowTextA(HWND hwnd, LPSTR buffer, int bufferSize) {
    Window* w = FromHandle(hwnd);
    if (!w || !buffer || bufferSize <= 0) {
        if (!w)
            SetInvalidHandleError();
        return 0;
    }
    buffer[0] = '\0';
    if (w->threadId != CurrentThreadId())
        return InternalGetWindowText(hwnd, buffer, bufferSize);
    return static_cast<int>(SendToWindow(w, WM_GETTEXT, static_cast<WPARAM>(bufferSize), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w) {
        SetInvalidHandleError();
        return 0;
    }
    // Another thread's window reports its stored text length without a message, matching
    // GetWindowTextA.
    if (w->threadId != CurrentThreadId())
        return static_cast<int>(w->text.size());
    return static_cast<int>(SendToWindow(w, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    Window* w = FromHandle(hwnd);
    if (!w) {
        SetInvalidHandleError();
        return FALSE;
    }
    return SendToWindow(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

// It copies at most bufferSize - 1 characters and always terminates. Ten characters into a 4-byte
// buffer give 3 characters and a return of 3.
int InternalGetWindowText(HWND hwnd, LPSTR buffer, int bufferSize) {
    Window* w = FromHandle(hwnd);
    if (!w || !buffer || bufferSize <= 0)
        return 0;
    size_t n = std::min(w->text.size(), static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

namespace {

// Only ASCII letters fold case; every other byte must match exactly.
bool SameText(const std::string& a, LPCSTR b) {
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// An integer-resource class must resolve to this window's own class, while a class name compares
// case-insensitively. A null className or windowName matches anything.
bool MatchesFind(Window* w, LPCSTR className, LPCSTR windowName) {
    if (className) {
        WindowClass* c = FindClass(className);
        if (IS_INTRESOURCE(className) ? (!c || c != w->wndClass) : !SameText(w->wndClass->name, className))
            return false;
    }
    return !windowName || SameText(w->text, windowName);
}

}  // namespace

// It searches direct children only, in z-order, starting after childAfter; a childAfter that is
// not among them gives null. It iterates a copy of the list.
HWND FindWindowExA(HWND parentHandle, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    Window* parent = parentHandle ? FromHandle(parentHandle) : Desktop();
    if (parentHandle == HWND_MESSAGE)
        parent = MessageRoot();
    if (!parent)
        return nullptr;
    std::vector<Window*> list = parent->children;
    auto it = list.begin();
    if (childAfter) {
        it = std::find_if(list.begin(), list.end(), [&](Window* c) { return c->handle == childAfter; });
        if (it == list.end())
            return nullptr;
        ++it;
    }
    for (; it != list.end(); ++it)
        if (MatchesFind(*it, className, windowName))
            return (*it)->handle;
    return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) { return FindWindowExA(nullptr, nullptr, className, windowName); }

// Handles are collected first, so the callback may create or destroy windows; windows destroyed
// meanwhile fail IsWindow and are skipped. A FALSE from the callback stops the walk and the call
// returns FALSE.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> handles;
    for (Window* w : Desktop()->children)
        handles.push_back(w->handle);
    // Other programs' windows on this desktop follow this program's own.
    for (HWND foreign : ForeignTopLevelWindows())
        handles.push_back(foreign);
    for (HWND h : handles)
        if (IsWindow(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

namespace {

// The walk is depth-first with each child before its descendants, so children A (holding A1) and B
// come out as A, A1, B.
bool EnumChildrenOf(Window* parent, WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> handles;
    for (Window* w : parent->children)
        handles.push_back(w->handle);
    for (HWND h : handles) {
        if (!IsWindow(h))
            continue;
        if (!proc(h, lParam))
            return false;
        if (Window* w = FromHandle(h))
            if (!EnumChildrenOf(w, proc, lParam))
                return false;
    }
    return true;
}

}  // namespace

BOOL EnumChildWindows(HWND parentHandle, WNDENUMPROC proc, LPARAM lParam) {
    Window* parent = parentHandle ? FromHandle(parentHandle) : Desktop();
    if (!parent)
        return FALSE;
    return EnumChildrenOf(parent, proc, lParam) ? TRUE : FALSE;
}

// Only this program's top-level windows are listed, in z-order.
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> handles;
    for (Window* w : Desktop()->children)
        if (w->threadId == threadId)
            handles.push_back(w->handle);
    for (HWND h : handles)
        if (IsWindow(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

// Only direct children are searched, and each stored id is truncated to int before the comparison.
HWND GetDlgItem(HWND dialog, int id) {
    Window* w = FromHandle(dialog);
    if (!w)
        return nullptr;
    for (Window* c : w->children)
        if (static_cast<int>(c->id) == id)
            return c->handle;
    return nullptr;
}

// A window without WS_CHILD has no control id and gives 0.
int GetDlgCtrlID(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w || !(w->style & WS_CHILD))
        return 0;
    return static_cast<int>(w->id);
}

// A local window reports this process's id, and a foreign one reports the ids recorded for it. An
// unknown handle returns 0 and leaves processId untouched.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    Window* w = FromHandle(hwnd);
    if (!w) {
        std::optional<ForeignWindow> foreign = LookUpForeignWindow(hwnd);
        if (!foreign)
            return 0;
        if (processId)
            *processId = foreign->processId;
        return foreign->threadId;
    }
    if (processId)
        *processId = static_cast<DWORD>(::getpid());
    return w->threadId;
}
