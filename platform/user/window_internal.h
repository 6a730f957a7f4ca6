// The window system's own records: windows, classes and the per-thread state behind
// the queue. Only the window-system sources include this header.
#pragma once

#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/rect_list.h"
#include "platform/user/user_types.h"

namespace corvale::user {

struct WindowClass {
    ATOM atom = 0;
    std::string name;
    WNDCLASSEXA info{};  // lpszClassName and lpszMenuName point into this record's strings
    std::string menuName;
    bool menuNameIsId = false;
    bool system = false;
    std::vector<BYTE> extra;
    int windowCount = 0;
};

struct ScrollBarState {
    int minPos = 0;
    int maxPos = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool tracking = false;
    bool shown = false;
    UINT disabledArrows = 0;
};

// Raw input waiting to become messages: mouse events are routed, hit-tested and
// turned into client or non-client messages only when the thread retrieves them.
struct RawInput {
    // Keyboard: the keys as the device has them now; the thread's key state takes them
    // when it reaches this place in its input, and no message comes of it.
    enum Kind { Mouse, Key, Keyboard } kind = Mouse;
    UINT message = 0;  // WM_MOUSEMOVE, WM_LBUTTONDOWN... or WM_KEYDOWN / WM_KEYUP
    POINT pt{};        // screen point of a mouse event
    short wheelDelta = 0;
    BYTE vk = 0;
    UINT scan = 0;
    bool extended = false;
    char32_t packetChar = 0;  // the character carried by a VK_PACKET key
    DWORD time = 0;
    std::bitset<256> keysDown;     // Keyboard: the virtual keys held
    std::bitset<256> keysToggled;  // Keyboard: the lock keys that are on
};

// A message sent to a window of another thread: the receiving thread delivers it when
// it next looks at its queue, and the sender waits for the answer.
struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<struct ThreadQueue> senderQueue;
    // Work another process asked of this thread (no sender waits): run instead of a send.
    std::function<void()> task;
};

// The part of a thread's state that other threads may touch (PostMessage), guarded
// by its mutex.
struct ThreadQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<RawInput> input;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quitPosted = false;
    int quitCode = 0;
    DWORD threadId = 0;
    bool alive = true;
    // Counts wake-ups: a loop that found nothing waits until it changes, so a wake-up
    // between looking and waiting is never lost.
    std::uint64_t wakeSerial = 0;
};

struct TimerEntry {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    std::uint64_t due = 0;
    TIMERPROC proc = nullptr;
};

struct HookEntry {
    HHOOK handle = nullptr;
    int idHook = 0;
    HOOKPROC proc = nullptr;
    bool removed = false;
};

struct MouseTracking {
    HWND hwnd = nullptr;
    DWORD flags = 0;
    DWORD hoverTime = 0;
    std::uint64_t hoverStart = 0;
    POINT hoverAnchor{};
};

struct ClickRecord {
    UINT message = 0;
    HWND hwnd = nullptr;
    DWORD time = 0;
    POINT pt{};
    bool valid = false;
};

struct ThreadState {
    std::shared_ptr<ThreadQueue> queue;
    DWORD threadId = 0;
    std::vector<TimerEntry> timers;
    std::vector<std::shared_ptr<HookEntry>> hooks;
    MSG currentMessage{};
    DWORD messageTime = 0;
    POINT messagePos{};
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    BYTE keyState[256]{};
    // Alt went down and no other key since: its release enters menu mode. Kept where the
    // thread takes its keys, so a key a window handles itself counts as well.
    bool altPressedAlone = false;
    char32_t lastPacketChar = 0;
    bool synthesizeMouseMove = false;
    MouseTracking tracking;
    ClickRecord lastClick;
    int defWindowProcDepth = 0;
    HWND defWindowProcWindow = nullptr;
    int hookDepth = 0;
    const HookEntry* runningHook = nullptr;  // the innermost hook procedure being called
    int crossThreadDepth = 0;  // delivering a message another thread sent

    ThreadState() = default;
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;
    // A thread that ends answers 0 to whatever others still wait for.
    ~ThreadState();
};

ThreadState& CurrentThread();
DWORD CurrentThreadId();

struct Window {
    HWND handle = nullptr;
    WindowClass* wndClass = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    RECT rect{};    // window rectangle in the parent's client coordinates
    RECT client{};  // client rectangle in the same coordinates
    Window* parent = nullptr;  // the desktop for top-level windows
    Window* owner = nullptr;
    std::vector<Window*> children;  // topmost first
    WNDPROC proc = nullptr;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    std::vector<std::pair<std::string, HANDLE>> props;
    ThreadState* thread = nullptr;
    std::shared_ptr<ThreadQueue> queue;
    DWORD threadId = 0;
    HMENU menu = nullptr;  // the menu bar of a top-level window
    HFONT font = nullptr;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    DWORD helpContextId = 0;  // SetWindowContextHelpId

    bool createdNc = false;      // WM_NCCREATE answered
    bool destroying = false;     // DestroyWindow under way
    bool destroyed = false;      // WM_NCDESTROY sent; only the record stays until unlinked
    bool sentSizeMove = false;   // WM_WINDOWPOSCHANGED seen, so creation sends no WM_SIZE/WM_MOVE
    bool reparented = false;  // SetParent's positioning call reports a change
    bool sizeMoveOnShow = false;  // a top-level window hears WM_SIZE/WM_MOVE when first shown
    bool hiddenWithOwner = false;  // hidden because its owner was minimized

    RECT normalRect{};  // restored position (parent client coordinates)
    POINT minPosition{-1, -1};
    POINT maxPosition{-1, -1};
    bool restoreToMaximized = false;

    RectList update;  // in window coordinates (0,0 = the window's top-left corner)
    bool eraseNeeded = false;
    bool frameNeeded = false;
    RectList frameUpdate;  // the part of the non-client area to draw again (window coordinates)
    bool internalPaint = false;
    int paintDepth = 0;

    RectList shape;  // window region in window coordinates; empty with hasShape means nothing
    bool hasShape = false;
    HRGN shapeHandle = nullptr;
    BYTE alpha = 255;
    DWORD layeredFlags = 0;
    COLORREF colorKey = 0;

    ScrollBarState hscroll;
    ScrollBarState vscroll;

    // The pixels of a top-level window (its children draw into their part of it).
    corvale::gdi::SurfacePtr surface;
    bool activeCaption = false;  // the caption as WM_NCACTIVATE last set it
};

// Lookup and tree helpers.
Window* FromHandle(HWND hwnd);  // null for invalid or destroyed handles
Window* Desktop();
bool IsTopLevel(const Window* w);
Window* TopLevelOf(Window* w);
bool IsVisibleChain(const Window* w);  // the window and all its ancestors visible
POINT ClientOriginOnScreen(const Window* w);
RECT WindowRectOnScreen(const Window* w);
RECT ClientRectOnScreen(const Window* w);
std::vector<Window*> ThreadWindows(DWORD threadId);  // every live window of a thread
void SetInvalidHandleError();

// Message delivery: calls the window's procedure with hooks, the current-message
// record and the spy around it.
LRESULT SendToWindow(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DeliverMessage(Window* w, UINT msg, WPARAM wParam, LPARAM lParam, bool posted);

// Wakes a thread's message loop (a post, an input event, a clock move).
void WakeQueue(ThreadQueue& queue);

// Hooks.
LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam, bool* called);
bool HasHooks(int idHook);

// Geometry notifications from the tree.
void NoteGeometryChange(Window* w, const RECT& oldScreenRect);
void ForgetWindowInput(Window* w);
void ForgetWindowTimers(HWND hwnd);
void ForgetWindowClipboard(HWND hwnd);
void ForgetWindowCaret(HWND hwnd);

}  // namespace corvale::user
