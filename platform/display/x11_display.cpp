#include "platform/display/x11_display.h"

#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/display/x11_internal.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"
#include "platform/user/compositor.h"
#include "platform/user/cursor.h"
#include "platform/user/dialog_types.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/paint.h"
#include "platform/user/window_class.h"
#include "platform/user/window_pos.h"
#include "platform/user/system_params.h"
#include "platform/user/window.h"
#include "platform/user/window_dc.h"
#include "platform/user/window_internal.h"

namespace corvale::display::x11 {
namespace {

// ---- waking the message loops -------------------------------------------------------
//
// The window system's message wait sleeps on its own queue, not on a file descriptor.
// A watcher thread polls the X connection and wakes every queue that owns an X window;
// the woken loop reads the events itself (Xlib is only ever called on that side). The
// watcher then waits until the events were read, so it never spins on a readable socket.

struct Waker {
    std::mutex mutex;
    std::condition_variable readDone;
    std::uint64_t readSerial = 0;
    std::vector<std::weak_ptr<user::ThreadQueue>> queues;
    std::thread thread;
};

Waker& TheWaker() {
    static auto* w = new Waker;
    return *w;
}

void WakeLoops() {
    std::vector<std::shared_ptr<user::ThreadQueue>> live;
    {
        std::lock_guard lock(TheWaker().mutex);
        for (auto& weak : TheWaker().queues)
            if (auto q = weak.lock())
                live.push_back(q);
    }
    for (auto& q : live)
        user::WakeQueue(*q);
}

void RememberQueueOfThisThread() {
    std::shared_ptr<user::ThreadQueue> q = user::CurrentThread().queue;
    if (!q)
        return;
    Waker& w = TheWaker();
    std::lock_guard lock(w.mutex);
    std::erase_if(w.queues, [](const auto& weak) { return weak.expired(); });
    for (auto& weak : w.queues)
        if (weak.lock() == q)
            return;
    w.queues.push_back(q);
}

void NoteEventsRead() {
    Waker& w = TheWaker();
    {
        std::lock_guard lock(w.mutex);
        ++w.readSerial;
    }
    w.readDone.notify_all();
}

// A loop that never comes back to read still gets a new wake-up now and then.
constexpr auto kRereadWait = std::chrono::milliseconds(200);

void WatchConnection(int fd) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int n = ::poll(&p, 1, -1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return;
        Waker& w = TheWaker();
        std::uint64_t seen;
        {
            std::lock_guard lock(w.mutex);
            seen = w.readSerial;
        }
        WakeLoops();
        std::unique_lock lock(w.mutex);
        w.readDone.wait_for(lock, kRereadWait, [&] { return w.readSerial != seen; });
    }
}

// ---- the connection -------------------------------------------------------------------

// Xlib is made safe for threads, and this lock keeps our records whole when a window of
// another thread is drawn. Events are read only by the thread that opened the display.
std::recursive_mutex g_lock;
std::thread::id g_displayThread;

Connection g_connection;

// A failed request (a requestor gone before its answer, shared memory the server
// cannot reach) is no reason to end the program, which is what Xlib does by default.
// The last error's code is kept for the requests whose failure we look at.
int g_lastErrorCode = Success;

int NoteXError(Display*, XErrorEvent* error) {
    g_lastErrorCode = error->error_code;
    return 0;
}

Atom Intern(const char* name) { return XInternAtom(g_connection.display, name, False); }

void InternAtoms() {
    Atoms& a = g_connection.atoms;
    a.wmProtocols = Intern("WM_PROTOCOLS");
    a.wmDeleteWindow = Intern("WM_DELETE_WINDOW");
    a.wmState = Intern("WM_STATE");
    a.netWmName = Intern("_NET_WM_NAME");
    a.utf8String = Intern("UTF8_STRING");
    a.netWmState = Intern("_NET_WM_STATE");
    a.netWmStateAbove = Intern("_NET_WM_STATE_ABOVE");
    a.netWmStateMaxVert = Intern("_NET_WM_STATE_MAXIMIZED_VERT");
    a.netWmStateMaxHorz = Intern("_NET_WM_STATE_MAXIMIZED_HORZ");
    a.netWmStateFullscreen = Intern("_NET_WM_STATE_FULLSCREEN");
    a.netWmStateHidden = Intern("_NET_WM_STATE_HIDDEN");
    a.netWmWindowType = Intern("_NET_WM_WINDOW_TYPE");
    a.netWmWindowTypeNormal = Intern("_NET_WM_WINDOW_TYPE_NORMAL");
    a.netWmWindowTypeDialog = Intern("_NET_WM_WINDOW_TYPE_DIALOG");
    a.netWmWindowTypeMenu = Intern("_NET_WM_WINDOW_TYPE_POPUP_MENU");
    a.netWmWindowTypeTooltip = Intern("_NET_WM_WINDOW_TYPE_TOOLTIP");
    a.netWmWindowTypeCombo = Intern("_NET_WM_WINDOW_TYPE_COMBO");
    a.netWmWindowTypeDnd = Intern("_NET_WM_WINDOW_TYPE_DND");
    a.netWmIcon = Intern("_NET_WM_ICON");
    a.netActiveWindow = Intern("_NET_ACTIVE_WINDOW");
    a.netWorkArea = Intern("_NET_WORKAREA");
    a.motifWmHints = Intern("_MOTIF_WM_HINTS");
    a.clipboard = Intern("CLIPBOARD");
    a.primary = XA_PRIMARY;
    a.targets = Intern("TARGETS");
    a.text = Intern("TEXT");
    a.string = XA_STRING;
    a.textPlain = Intern("text/plain;charset=utf-8");
    a.selectionProperty = Intern("CORVALE_SELECTION");
    a.incr = Intern("INCR");
    a.manager = Intern("MANAGER");
    a.xembed = Intern("_XEMBED");
    a.xembedInfo = Intern("_XEMBED_INFO");
    a.trayOpcode = Intern("_NET_SYSTEM_TRAY_OPCODE");
}

// Pixels go out in the surface's own layout (B, G, R, A in memory) when the visual is
// the usual 24-bit one; any other true-colour visual gets each pixel rebuilt.
bool SurfaceLayoutMatches(const XImage* image) {
    return image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
           image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
}

int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

unsigned long ScaleChannel(std::uint32_t value8, unsigned long mask) {
    int shift = ShiftOf(mask);
    unsigned long max = mask >> shift;
    return ((value8 * max + 127) / 255) << shift;
}

}  // namespace

// A request that waits for its reply reads whatever the server sent along with it:
// events that came after the reply wait in the client library's queues, where the
// watcher's poll of the socket never sees them and XQLength (Xlib's own queue only)
// does not count them. Asked without blocking, the library takes them into its queue,
// and the loops are woken to read them; else such an event (the release of a click,
// come in with the reply of a present) waits for the next event to come.
void WakeLoopsForEventsTakenIn() {
    if (XEventsQueued(g_connection.display, QueuedAfterReading) > 0)
        WakeLoops();
}

// ---- images -------------------------------------------------------------------------

void ReleaseImage(XWindowRecord& r) {
    if (!r.image)
        return;
    if (r.usesShm) {
        XShmDetach(g_connection.display, &r.shm);
        r.image->data = nullptr;  // the segment is not Xlib's to free
        XDestroyImage(r.image);
        shmdt(r.shm.shmaddr);
    } else {
        XDestroyImage(r.image);
    }
    r.image = nullptr;
    r.usesShm = false;
}

bool MakeShmImage(XWindowRecord& r, int width, int height) {
    Display* d = g_connection.display;
    r.image = XShmCreateImage(d, g_connection.visual, static_cast<unsigned>(g_connection.depth), ZPixmap, nullptr,
                              &r.shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!r.image)
        return false;
    r.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(r.image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (r.shm.shmid < 0) {
        XDestroyImage(r.image);
        r.image = nullptr;
        return false;
    }
    r.shm.shmaddr = r.image->data = static_cast<char*>(shmat(r.shm.shmid, nullptr, 0));
    r.shm.readOnly = False;
    g_lastErrorCode = Success;
    bool attached = r.shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(d, &r.shm);
    XSync(d, False);
    if (g_lastErrorCode != Success) {
        // The server cannot share our memory (another machine): plain images from now on.
        attached = false;
        g_connection.shmAvailable = false;
    }
    // Marked for removal now: the segment goes when both sides have detached.
    shmctl(r.shm.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (r.shm.shmaddr != reinterpret_cast<char*>(-1))
            shmdt(r.shm.shmaddr);
        r.image->data = nullptr;
        XDestroyImage(r.image);
        r.image = nullptr;
        return false;
    }
    r.usesShm = true;
    return true;
}

bool MakePlainImage(XWindowRecord& r, int width, int height) {
    Display* d = g_connection.display;
    r.image = XCreateImage(d, g_connection.visual, static_cast<unsigned>(g_connection.depth), ZPixmap, 0, nullptr,
                           static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!r.image)
        return false;
    r.image->data = static_cast<char*>(std::calloc(static_cast<size_t>(r.image->bytes_per_line), height));
    if (!r.image->data) {
        XDestroyImage(r.image);
        r.image = nullptr;
        return false;
    }
    return true;
}

bool EnsureImage(XWindowRecord& r, int width, int height) {
    if (r.image && r.image->width == width && r.image->height == height)
        return true;
    ReleaseImage(r);
    if (g_connection.shmAvailable && MakeShmImage(r, width, height))
        return true;
    return MakePlainImage(r, width, height);
}

void CopyPixels(const gdi::Surface& surface, XImage* image, const RECT& area) {
    bool direct = SurfaceLayoutMatches(image);
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* from = surface.Row(y) + area.left;
        char* to = image->data + static_cast<size_t>(y) * image->bytes_per_line;
        if (direct) {
            std::memcpy(to + static_cast<size_t>(area.left) * 4, from, static_cast<size_t>(area.right - area.left) * 4);
            continue;
        }
        for (int x = area.left; x < area.right; ++x) {
            std::uint32_t p = from[x - area.left];
            unsigned long pixel = ScaleChannel((p >> 16) & 0xFF, image->red_mask) |
                                  ScaleChannel((p >> 8) & 0xFF, image->green_mask) |
                                  ScaleChannel(p & 0xFF, image->blue_mask);
            XPutPixel(image, x, y, pixel);
        }
    }
}

// Sends `area` of the record's image to `target` (its window, or a pixmap).
void PutImage(XWindowRecord& r, Drawable target, const RECT& area) {
    Display* d = g_connection.display;
    GC gc = DefaultGC(d, g_connection.screen);
    unsigned width = static_cast<unsigned>(area.right - area.left);
    unsigned height = static_cast<unsigned>(area.bottom - area.top);
    if (r.usesShm)
        XShmPutImage(d, target, gc, r.image, area.left, area.top, area.left, area.top, width, height, False);
    else
        XPutImage(d, target, gc, r.image, area.left, area.top, area.left, area.top, width, height);
    // The shared image is written again by the next present: wait until the server has
    // read it.
    XSync(d, False);
    WakeLoopsForEventsTakenIn();
}

namespace {

// Windows' pixels go to the server through one shared block, a band of rows at a time,
// rather than through an image as large as each window: such an image is fresh memory,
// costly to touch the first time (at each window's first showing, on both sides of the
// connection), and held for the window's life, for pixels the surface holds anyway.
constexpr std::size_t kBandBytes = std::size_t{1} << 20;

struct Band {
    XShmSegmentInfo shm{};
    bool tried = false;
    bool attached = false;
};

Band& TheBand() {
    static Band band;
    return band;
}

// The shared block, attached on both sides the first time it is needed; false where
// the server cannot share memory with us.
bool AttachBand() {
    Band& band = TheBand();
    if (band.tried)
        return band.attached;
    band.tried = true;
    if (!g_connection.shmAvailable)
        return false;
    Display* d = g_connection.display;
    band.shm.shmid = shmget(IPC_PRIVATE, kBandBytes, IPC_CREAT | 0600);
    if (band.shm.shmid < 0)
        return false;
    band.shm.shmaddr = static_cast<char*>(shmat(band.shm.shmid, nullptr, 0));
    band.shm.readOnly = False;
    g_lastErrorCode = Success;
    bool attached = band.shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(d, &band.shm);
    XSync(d, False);
    if (g_lastErrorCode != Success)
        attached = false;
    // Marked for removal now: the segment goes when both sides have detached.
    shmctl(band.shm.shmid, IPC_RMID, nullptr);
    if (!attached && band.shm.shmaddr != reinterpret_cast<char*>(-1))
        shmdt(band.shm.shmaddr);
    band.attached = attached;
    return attached;
}

// Copies `area` of the surface into `image`, whose first pixel is the area's corner.
void CopyBand(const gdi::Surface& surface, XImage* image, const RECT& area) {
    const bool direct = SurfaceLayoutMatches(image);
    const int width = area.right - area.left;
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* from = surface.Row(y) + area.left;
        char* to = image->data + static_cast<std::size_t>(y - area.top) * image->bytes_per_line;
        if (direct) {
            std::memcpy(to, from, static_cast<std::size_t>(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = from[x];
            XPutPixel(image, x, y - area.top,
                      ScaleChannel((p >> 16) & 0xFF, image->red_mask) | ScaleChannel((p >> 8) & 0xFF, image->green_mask) |
                          ScaleChannel(p & 0xFF, image->blue_mask));
        }
    }
}

// Puts `area` of a window's surface on its X window through the shared block; false
// when the block cannot serve (no shared memory, or a row wider than the block).
bool PutThroughBand(XWindowRecord& r, const gdi::Surface& surface, const RECT& area) {
    const int width = area.right - area.left;
    if (!AttachBand() || static_cast<std::size_t>(width) * 4 > kBandBytes)
        return false;
    Display* d = g_connection.display;
    GC gc = DefaultGC(d, g_connection.screen);
    const int rowsPerBand = static_cast<int>(kBandBytes / (static_cast<std::size_t>(width) * 4));
    for (int top = area.top; top < area.bottom; top += rowsPerBand) {
        const int rows = std::min(rowsPerBand, area.bottom - top);
        XImage* image = XShmCreateImage(d, g_connection.visual, static_cast<unsigned>(g_connection.depth), ZPixmap,
                                        TheBand().shm.shmaddr, &TheBand().shm, static_cast<unsigned>(width),
                                        static_cast<unsigned>(rows));
        if (!image)
            return false;
        if (static_cast<std::size_t>(image->bytes_per_line) * rows > kBandBytes) {
            image->data = nullptr;
            XDestroyImage(image);
            return false;
        }
        CopyBand(surface, image, RECT{area.left, top, area.right, top + rows});
        XShmPutImage(d, r.xwindow, gc, image, 0, 0, area.left, top, static_cast<unsigned>(width),
                     static_cast<unsigned>(rows), False);
        image->data = nullptr;  // the block is not Xlib's to free
        XDestroyImage(image);
        // The block is written again by the next band: wait until the server has read it.
        XSync(d, False);
    }
    WakeLoopsForEventsTakenIn();
    return true;
}

// ---- window-manager hints -------------------------------------------------------------

bool WantsOverrideRedirect(HWND hwnd) {
    // Menus, tooltips, drop-down lists and other caption-less pop-ups of a window are
    // placed exactly where the window system puts them, without the window manager's
    // say. A caption-less window of its own (a splash, a full-screen main window) stays
    // managed, so that it gets the focus and full-screen state like any other.
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
    bool popup = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
    return popup && ((exStyle & WS_EX_TOOLWINDOW) || GetWindow(hwnd, GW_OWNER) != nullptr);
}

void SetTitle(XWindowRecord& r, HWND hwnd) {
    char buffer[1024];
    InternalGetWindowText(hwnd, buffer, sizeof buffer);
    if (r.title == buffer && r.mapped)
        return;
    r.title = buffer;
    Display* d = g_connection.display;
    XChangeProperty(d, r.xwindow, g_connection.atoms.netWmName, g_connection.atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(r.title.data()), static_cast<int>(r.title.size()));
    XStoreName(d, r.xwindow, r.title.c_str());
}

void SetSizeHints(const XWindowRecord& r, HWND hwnd) {
    XSizeHints hints{};
    hints.flags = PPosition | PSize | USPosition;
    hints.x = r.screenRect.left;
    hints.y = r.screenRect.top;
    hints.width = r.screenRect.right - r.screenRect.left;
    hints.height = r.screenRect.bottom - r.screenRect.top;
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    if (!(style & WS_THICKFRAME)) {
        // A fixed frame: the window manager may not stretch it.
        hints.flags |= PMinSize | PMaxSize;
        hints.min_width = hints.max_width = std::max(1, hints.width);
        hints.min_height = hints.max_height = std::max(1, hints.height);
    }
    XSetWMNormalHints(g_connection.display, r.xwindow, &hints);
}

void SetWindowType(const XWindowRecord& r, HWND hwnd) {
    const Atoms& a = g_connection.atoms;
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    Atom type = a.netWmWindowTypeNormal;
    if (r.overrideRedirect) {
        char className[64] = {};
        GetClassNameA(hwnd, className, sizeof className);
        if (std::strcmp(className, "tooltips_class32") == 0)
            type = a.netWmWindowTypeTooltip;
        else if (std::strcmp(className, "ComboLBox") == 0)
            type = a.netWmWindowTypeCombo;
        else
            type = a.netWmWindowTypeMenu;
    }
    else if (GetWindow(hwnd, GW_OWNER) || (style & DS_MODALFRAME))
        type = a.netWmWindowTypeDialog;
    XChangeProperty(g_connection.display, r.xwindow, a.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    if (HWND owner = GetWindow(hwnd, GW_OWNER)) {
        auto it = g_connection.windows.find(owner);
        if (it != g_connection.windows.end())
            XSetTransientForHint(g_connection.display, r.xwindow, it->second.xwindow);
    }
}

void SetNoDecorations(const XWindowRecord& r) {
    // The window system draws the caption and frame into the window's own pixels, so the
    // window manager is asked to add none of its own.
    struct {
        unsigned long flags, functions, decorations;
        long inputMode;
        unsigned long status;
    } hints{2, 0, 0, 0, 0};
    XChangeProperty(g_connection.display, r.xwindow, g_connection.atoms.motifWmHints,
                    g_connection.atoms.motifWmHints, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints), 5);
}

void SetIcon(XWindowRecord& r, HWND hwnd) {
    // Read from the window's record, not by WM_GETICON: this runs whenever input is read.
    user::Window* w = user::FromHandle(hwnd);
    HICON icon = w && w->iconBig ? w->iconBig : reinterpret_cast<HICON>(GetClassLongPtrA(hwnd, GCLP_HICON));
    if (icon == r.icon)
        return;
    r.icon = icon;
    if (!icon) {
        XDeleteProperty(g_connection.display, r.xwindow, g_connection.atoms.netWmIcon);
        return;
    }
    std::vector<unsigned long> pixels = IconPixels(icon, 32);
    if (!pixels.empty())
        XChangeProperty(g_connection.display, r.xwindow, g_connection.atoms.netWmIcon, XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(pixels.data()),
                        static_cast<int>(pixels.size()));
}

// The _NET_WM_STATE a style asks for.
std::vector<Atom> WantedStates(const XWindowRecord& r, DWORD style, DWORD exStyle) {
    const Atoms& a = g_connection.atoms;
    std::vector<Atom> states;
    if (exStyle & WS_EX_TOPMOST)
        states.push_back(a.netWmStateAbove);
    if (r.fullScreen) {
        states.push_back(a.netWmStateFullscreen);
    } else if (style & WS_MAXIMIZE) {
        states.push_back(a.netWmStateMaxVert);
        states.push_back(a.netWmStateMaxHorz);
    }
    return states;
}

void SendStateChange(const XWindowRecord& r, Atom state, bool on) {
    // Once mapped, the window manager changes the state on request (EWMH).
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = r.xwindow;
    e.xclient.message_type = g_connection.atoms.netWmState;
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;
    e.xclient.data.l[1] = static_cast<long>(state);
    e.xclient.data.l[3] = 1;
    XSendEvent(g_connection.display, g_connection.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

bool CoversScreen(const RECT& r) {
    return r.left <= 0 && r.top <= 0 && r.right >= user::ScreenWidth() && r.bottom >= user::ScreenHeight();
}

// Tells the window manager about maximised, minimised, always-on-top and full-screen
// windows, as the window system's styles say.
void SyncStates(XWindowRecord& r, HWND hwnd) {
    if (r.overrideRedirect)
        return;
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE));
    bool fullScreen = !(style & WS_CAPTION) && !(style & WS_MINIMIZE) && CoversScreen(r.screenRect);
    const DWORD watched = WS_MAXIMIZE | WS_MINIMIZE;
    if ((style & watched) == r.stateStyle && (exStyle & WS_EX_TOPMOST) == r.stateExStyle && fullScreen == r.fullScreen)
        return;
    std::vector<Atom> before = WantedStates(r, r.stateStyle, r.stateExStyle);
    bool wasMinimized = r.stateStyle & WS_MINIMIZE;
    r.stateStyle = style & watched;
    r.stateExStyle = exStyle & WS_EX_TOPMOST;
    r.fullScreen = fullScreen;
    std::vector<Atom> after = WantedStates(r, style, exStyle);
    Display* d = g_connection.display;
    if (!r.mapped) {
        XChangeProperty(d, r.xwindow, g_connection.atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(after.data()), static_cast<int>(after.size()));
    } else {
        for (Atom s : before)
            if (std::find(after.begin(), after.end(), s) == after.end())
                SendStateChange(r, s, false);
        for (Atom s : after)
            if (std::find(before.begin(), before.end(), s) == before.end())
                SendStateChange(r, s, true);
    }
    if ((style & WS_MINIMIZE) && !wasMinimized && r.mapped) {
        if (r.serverMapped)
            XIconifyWindow(d, r.xwindow, g_connection.screen);
        else
            r.iconifyWhenMapped = true;
    } else if (!(style & WS_MINIMIZE) && wasMinimized && r.mapped) {
        r.iconifyWhenMapped = false;
        XMapRaised(d, r.xwindow);
    }
}

// ---- cursors --------------------------------------------------------------------------

struct SystemCursorShape {
    LPCSTR systemCursor;
    unsigned int fontShape;
};

const SystemCursorShape kCursorShapes[] = {
    {IDC_IBEAM, XC_xterm},
    {IDC_WAIT, XC_watch},
    {IDC_CROSS, XC_crosshair},
    {IDC_UPARROW, XC_sb_up_arrow},
    {IDC_SIZE, XC_fleur},
    {IDC_SIZEALL, XC_fleur},
    {IDC_SIZENWSE, XC_bottom_right_corner},
    {IDC_SIZENESW, XC_bottom_left_corner},
    {IDC_SIZEWE, XC_sb_h_double_arrow},
    {IDC_SIZENS, XC_sb_v_double_arrow},
    {IDC_NO, XC_X_cursor},
    {IDC_HAND, XC_hand2},
    {IDC_APPSTARTING, XC_watch},
    {IDC_HELP, XC_question_arrow},
};

// The X cursor font's nearest shape; the arrow for the arrow and for cursors of the
// program's own drawing.
unsigned int FontCursorOf(UINT systemId) {
    for (const SystemCursorShape& c : kCursorShapes)
        if (static_cast<UINT>(reinterpret_cast<ULONG_PTR>(c.systemCursor)) == systemId)
            return c.fontShape;
    return XC_left_ptr;
}

Cursor XCursorOf(HCURSOR cursor) {
    static std::map<unsigned int, Cursor> made;
    unsigned int shape = FontCursorOf(user::SystemCursorId(cursor));
    auto it = made.find(shape);
    if (it != made.end())
        return it->second;
    Cursor c = XCreateFontCursor(g_connection.display, shape);
    made[shape] = c;
    return c;
}

// The cursor the window system shows goes on every window of ours; a hidden cursor
// (or none set) shows as the arrow.
void SyncCursor() {
    HCURSOR current = GetCursor();
    for (auto& [hwnd, r] : g_connection.windows) {
        if (r.cursor == current && r.mapped)
            continue;
        r.cursor = current;
        XDefineCursor(g_connection.display, r.xwindow, XCursorOf(current));
    }
}

// ---- the driver's entries ---------------------------------------------------------------

void CreateXWindow(HWND hwnd, const RECT& screenRect) {
    std::lock_guard lock(g_lock);
    RememberQueueOfThisThread();
    Display* d = g_connection.display;
    XWindowRecord r;
    r.screenRect = screenRect;
    r.overrideRedirect = WantsOverrideRedirect(hwnd);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = r.overrideRedirect ? True : False;
    attributes.background_pixmap = None;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask |
                            KeymapStateMask | StructureNotifyMask | PropertyChangeMask;
    int width = std::max<int>(1, screenRect.right - screenRect.left);
    int height = std::max<int>(1, screenRect.bottom - screenRect.top);
    r.xwindow = XCreateWindow(d, g_connection.root, screenRect.left, screenRect.top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), 0, g_connection.depth, InputOutput, g_connection.visual,
                              CWOverrideRedirect | CWBackPixmap | CWBitGravity | CWEventMask, &attributes);
    if (!r.overrideRedirect) {
        XSetWMProtocols(d, r.xwindow, &g_connection.atoms.wmDeleteWindow, 1);
        XWMHints wmHints{};
        wmHints.flags = InputHint | StateHint;
        wmHints.input = True;
        wmHints.initial_state = NormalState;
        XSetWMHints(d, r.xwindow, &wmHints);
        XClassHint classHint{const_cast<char*>("corvale"), const_cast<char*>("Corvale")};
        XSetClassHint(d, r.xwindow, &classHint);
        SetSizeHints(r, hwnd);
        SetNoDecorations(r);
        SetIcon(r, hwnd);
    }
    SetWindowType(r, hwnd);
    SetTitle(r, hwnd);
    SyncStates(r, hwnd);
    g_connection.windows[hwnd] = r;
    XFlush(d);
}

void DestroyXWindow(HWND hwnd) {
    std::lock_guard lock(g_lock);
    auto it = g_connection.windows.find(hwnd);
    if (it == g_connection.windows.end())
        return;
    ReleaseImage(it->second);
    XDestroyWindow(g_connection.display, it->second.xwindow);
    g_connection.windows.erase(it);
    // A later window may come to have the same handle.
    if (g_connection.askedForeground == hwnd)
        g_connection.askedForeground = nullptr;
    if (g_connection.awaitedForeground == hwnd)
        g_connection.awaitedForeground = nullptr;
    XFlush(g_connection.display);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void ApplyShape(XWindowRecord& r, HWND hwnd);

void MoveXWindow(HWND hwnd, const RECT& screenRect) {
    std::lock_guard lock(g_lock);
    auto it = g_connection.windows.find(hwnd);
    if (it == g_connection.windows.end())
        return;
    XWindowRecord& r = it->second;
    const bool moved = !SameRect(r.screenRect, screenRect);
    r.screenRect = screenRect;
    // A state the window manager keeps (maximised, full screen) changes before the new
    // place is asked for: a restored size asked for while the manager still holds the
    // window maximised is answered with the maximised size, and the manager restores to
    // its own idea of the normal place afterwards.
    SyncStates(r, hwnd);
    if (moved) {
        if (!r.overrideRedirect)
            SetSizeHints(r, hwnd);
        r.configureSerial = NextRequest(g_connection.display);
        XMoveResizeWindow(g_connection.display, r.xwindow, screenRect.left, screenRect.top,
                          static_cast<unsigned>(std::max<int>(1, screenRect.right - screenRect.left)),
                          static_cast<unsigned>(std::max<int>(1, screenRect.bottom - screenRect.top)));
    }
    if (r.mapped)
        ApplyShape(r, hwnd);
    XFlush(g_connection.display);
}

// Shown or hidden when the drawing is next handed over (PresentPending): a window shown
// and hidden again before the loop is idle never reaches the screen, and one shown
// reaches it with its first painting.
void ApplyShown(XWindowRecord& r, HWND hwnd);

void ShowXWindow(HWND hwnd, bool show) {
    std::lock_guard lock(g_lock);
    auto it = g_connection.windows.find(hwnd);
    if (it == g_connection.windows.end())
        return;
    it->second.shown = show;
    SyncStates(it->second, hwnd);
    // A window is mapped at the next hand-over, once it has drawn; one on the screen
    // that is hidden goes at once: what hides it (a frame being destroyed, then writing
    // its settings) may keep the loop busy for a while.
    if (!show && it->second.mapped)
        ApplyShown(it->second, hwnd);
}

// The window region (SetWindowRgn) becomes the X window's outline, so that the desktop
// shows through where the region leaves the window out.
void ApplyShape(XWindowRecord& r, HWND hwnd) {
    if (!g_connection.inputShapeAvailable)
        return;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const bool shaped = GetWindowRgn(hwnd, region) != 0;
    const std::vector<RECT> rects = shaped ? user::RegionRects(region) : std::vector<RECT>{};
    DeleteObject(region);
    const bool same = shaped == r.shaped && rects.size() == r.shape.size() &&
                      std::equal(rects.begin(), rects.end(), r.shape.begin(), SameRect);
    if (same)
        return;
    r.shaped = shaped;
    r.shape = rects;
    if (!shaped) {
        XShapeCombineMask(g_connection.display, r.xwindow, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    std::vector<XRectangle> list;
    for (const RECT& rect : rects)
        list.push_back(XRectangle{static_cast<short>(rect.left), static_cast<short>(rect.top),
                                  static_cast<unsigned short>(rect.right - rect.left),
                                  static_cast<unsigned short>(rect.bottom - rect.top)});
    XShapeCombineRectangles(g_connection.display, r.xwindow, ShapeBounding, 0, 0, list.data(),
                            static_cast<int>(list.size()), ShapeSet, Unsorted);
}

void ApplyShown(XWindowRecord& r, HWND hwnd) {
    const bool show = r.shown;
    if (show == r.mapped)
        return;
    Display* d = g_connection.display;
    if (show) {
        ApplyShape(r, hwnd);
        SetTitle(r, hwnd);
        if (!r.overrideRedirect) {
            // A window shown minimised starts as an icon of the window manager.
            XWMHints wmHints{};
            wmHints.flags = InputHint | StateHint;
            wmHints.input = True;
            wmHints.initial_state = (r.stateStyle & WS_MINIMIZE) ? IconicState : NormalState;
            XSetWMHints(d, r.xwindow, &wmHints);
        }
        XMapRaised(d, r.xwindow);
        r.mapped = true;
        r.serverMapped = false;
        KeepScreenDrawingOnTop();
    } else {
        // Withdrawn, so the window manager forgets it until it is shown again.
        if (r.overrideRedirect)
            XUnmapWindow(d, r.xwindow);
        else
            XWithdrawWindow(d, r.xwindow, g_connection.screen);
        r.mapped = false;
        r.serverMapped = false;
        r.iconifyWhenMapped = false;
    }
    XFlush(d);
}

// Drawing is handed to the server when the loop is idle, or at the latest this long
// after the first change held back, so that a busy loop still shows its progress. Each
// put waits for the server; one put a window per hand-over instead of one a released DC.
constexpr auto kLongestHoldBack = std::chrono::milliseconds(30);
std::optional<std::chrono::steady_clock::time_point> g_heldSince;

// The changed pixels of `area` wait for the next hand-over.
void Present(HWND hwnd, const RECT& area) {
    std::lock_guard lock(g_lock);
    auto it = g_connection.windows.find(hwnd);
    if (it == g_connection.windows.end() || area.left >= area.right || area.top >= area.bottom)
        return;
    RECT& pending = it->second.pending;
    if (pending.left >= pending.right || pending.top >= pending.bottom)
        pending = area;
    else
        pending = RECT{std::min(pending.left, area.left), std::min(pending.top, area.top),
                       std::max(pending.right, area.right), std::max(pending.bottom, area.bottom)};
    if (!g_heldSince)
        g_heldSince = std::chrono::steady_clock::now();
}

void PutPending(XWindowRecord& r, HWND hwnd) {
    const RECT area = r.pending;
    r.pending = RECT{};
    user::Window* w = user::FromHandle(hwnd);
    if (!r.mapped || !w || !w->surface)
        return;
    w->surface->MakePending();  // shown before it drew: its background goes out
    const gdi::Surface& surface = *w->surface;
    RECT clipped{std::max<LONG>(0, area.left), std::max<LONG>(0, area.top),
                 std::min<LONG>(surface.Width(), area.right), std::min<LONG>(surface.Height(), area.bottom)};
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom)
        return;
    if (PutThroughBand(r, surface, clipped))
        return;
    if (!EnsureImage(r, surface.Width(), surface.Height()))
        return;
    CopyPixels(surface, r.image, clipped);
    PutImage(r, r.xwindow, clipped);
}

// Windows shown or hidden since, then the pixels drawn since, go to the server.
void PresentPendingLocked() {
    g_heldSince.reset();
    for (auto& [hwnd, r] : g_connection.windows) {
        if (!user::FromHandle(hwnd))
            continue;
        ApplyShown(r, hwnd);
        if (r.pending.left < r.pending.right && r.pending.top < r.pending.bottom)
            PutPending(r, hwnd);
    }
    XFlush(g_connection.display);
}

void PresentPending() {
    if (std::this_thread::get_id() != g_displayThread)
        return;
    std::lock_guard lock(g_lock);
    PresentPendingLocked();
}

void PresentWhole(HWND hwnd) {
    if (user::Window* w = user::FromHandle(hwnd); w && w->surface) {
        w->surface->MakePending();
        Present(hwnd, RECT{0, 0, w->surface->Width(), w->surface->Height()});
    }
}

// Things the window system changes without telling a back end: titles, icons, styles
// and the cursor. They are looked at whenever input is read.
// The program brought one of its windows to the front: the window manager is asked to
// activate it (EWMH), and it is raised where no window manager runs.
void SyncForeground() {
    HWND foreground = GetForegroundWindow();
    if (foreground == g_connection.askedForeground)
        return;
    auto it = g_connection.windows.find(foreground);
    // A window is activated once the server has told of its mapping: before that the
    // window manager has not taken it in and ignores the request, and the keyboard stays
    // where it was. A minimised one is not asked for: the window manager would restore it
    // to activate it.
    if (it == g_connection.windows.end() || it->second.overrideRedirect || IsIconic(foreground))
        return;
    g_connection.awaitedForeground = foreground;
    if (!it->second.serverMapped)
        return;
    g_connection.askedForeground = foreground;
    // Already with the keyboard (the program went back to it before the manager moved
    // the keyboard away): no FocusIn will come.
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(g_connection.display, &focus, &revert);
    if (focus == it->second.xwindow)
        g_connection.awaitedForeground = nullptr;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = it->second.xwindow;
    e.xclient.message_type = g_connection.atoms.netActiveWindow;
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // from an application
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(g_connection.display, g_connection.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XRaiseWindow(g_connection.display, it->second.xwindow);
    // Always-on-top windows and pop-ups stay above it.
    for (auto& [hwnd, r] : g_connection.windows)
        if (r.mapped && hwnd != foreground &&
            (r.overrideRedirect || (static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)) & WS_EX_TOPMOST)))
            XRaiseWindow(g_connection.display, r.xwindow);
}

void SyncWindowState() {
    SyncForeground();
    for (auto& [hwnd, r] : g_connection.windows) {
        if (!user::FromHandle(hwnd))
            continue;
        SetTitle(r, hwnd);
        if (!r.overrideRedirect)
            SetIcon(r, hwnd);
        SyncStates(r, hwnd);
    }
    SyncCursor();
    KeepScreenDrawingOnTop();
}

void ReadWorkArea();

// The window manager or another program moved or resized one of our windows: the
// window system follows, which sends WM_SIZE and repaints.
void FollowConfigure(const XConfigureEvent& e) {
    if (e.window == g_connection.root) {
        if (e.width != user::ScreenWidth() || e.height != user::ScreenHeight()) {
            user::SetScreenSize(e.width, e.height);
            ReadWorkArea();
        }
        return;
    }
    HWND hwnd = HwndOfXWindow(e.window);
    if (!hwnd)
        return;
    XWindowRecord& r = g_connection.windows[hwnd];
    // A notice from before our own latest move is stale: following it would put the
    // window back where the window system just moved it from.
    if (e.send_event == False && e.serial < r.configureSerial)
        return;
    // A synthetic notice (the window manager's) and a real one while the window is still a
    // child of the root give the place on the screen as it was when the notice was sent.
    // Asking the server where the window is now would mix times: a notice sent before the
    // window manager took the window in, read after, would find its frame at the frame's
    // first place (the screen's corner) for a moment.
    int x = e.x;
    int y = e.y;
    if (e.send_event == False && r.reparented) {
        // Inside the frame a real notice gives the place in the frame. Unresized, the
        // window has not moved on the screen (a move alone comes as a synthetic notice);
        // resized, it may have moved with it, and only the server can say where it is.
        bool resized = e.width != r.screenRect.right - r.screenRect.left ||
                       e.height != r.screenRect.bottom - r.screenRect.top;
        x = r.screenRect.left;
        y = r.screenRect.top;
        ::Window child;
        if (resized)
            XTranslateCoordinates(g_connection.display, e.window, g_connection.root, 0, 0, &x, &y, &child);
    }
    RECT now{x, y, x + e.width, y + e.height};
    if (SameRect(now, r.screenRect))
        return;
    bool resized = (now.right - now.left) != (r.screenRect.right - r.screenRect.left) ||
                   (now.bottom - now.top) != (r.screenRect.bottom - r.screenRect.top);
    r.screenRect = now;
    RECT inParent = now;
    if (HWND parent = GetAncestor(hwnd, GA_PARENT); parent && parent != GetDesktopWindow())
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&inParent), 2);
    SetWindowPos(hwnd, nullptr, inParent.left, inParent.top, now.right - now.left, now.bottom - now.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (resized)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

bool IsIconicState(::Window xwindow) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    constexpr long kIconicState = 3;
    bool iconic = false;
    if (XGetWindowProperty(g_connection.display, xwindow, g_connection.atoms.wmState, 0, 2, False,
                           g_connection.atoms.wmState, &type, &format, &count, &remaining, &data) == Success &&
        data && format == 32 && count >= 1)
        iconic = reinterpret_cast<long*>(data)[0] == kIconicState;
    if (data)
        XFree(data);
    return iconic;
}

// The desktop's panels leave a work area (EWMH); maximised windows fill that.
void ReadWorkArea() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(g_connection.display, g_connection.root, g_connection.atoms.netWorkArea, 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success &&
        data && format == 32 && count >= 4) {
        const long* v = reinterpret_cast<const long*>(data);
        RECT area{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
                  static_cast<LONG>(v[1] + v[3])};
        if (area.right > area.left && area.bottom > area.top && !SameRect(area, user::WorkArea()))
            user::SetWorkArea(area);
    }
    if (data)
        XFree(data);
}

void HandleWindowEvent(const XEvent& e) {
    switch (e.type) {
    case PropertyNotify:
        if (e.xproperty.window == g_connection.root && e.xproperty.atom == g_connection.atoms.netWorkArea)
            ReadWorkArea();
        break;
    case Expose:
        if (HWND hwnd = HwndOfXWindow(e.xexpose.window))
            Present(hwnd, RECT{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                               e.xexpose.y + e.xexpose.height});
        break;
    case ConfigureNotify: FollowConfigure(e.xconfigure); break;
    case ReparentNotify:
        if (HWND hwnd = HwndOfXWindow(e.xreparent.window))
            g_connection.windows[hwnd].reparented = e.xreparent.parent != g_connection.root;
        break;
    case MapNotify:
        if (HWND hwnd = HwndOfXWindow(e.xmap.window)) {
            XWindowRecord& r = g_connection.windows[hwnd];
            r.mapped = true;
            r.serverMapped = true;
            if (r.iconifyWhenMapped) {
                // Minimised while the window manager was taking it in: the request it
                // ignored then is made now, and this mapping is no restore.
                r.iconifyWhenMapped = false;
                if (IsIconic(hwnd))
                    XIconifyWindow(g_connection.display, e.xmap.window, g_connection.screen);
            } else if (IsIconic(hwnd)) {
                // Brought back from the taskbar or the window manager's own control.
                PostMessageA(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
            }
            PresentWhole(hwnd);
        }
        break;
    case UnmapNotify:
        // The window manager minimised the window on the user's word: the window system
        // minimises it too, so the program hears of it.
        if (HWND hwnd = HwndOfXWindow(e.xunmap.window);
            hwnd && g_connection.windows[hwnd].mapped && IsIconicState(e.xunmap.window) && !IsIconic(hwnd))
            PostMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        break;
    case ClientMessage:
        if (e.xclient.message_type == g_connection.atoms.wmProtocols &&
            static_cast<Atom>(e.xclient.data.l[0]) == g_connection.atoms.wmDeleteWindow)
            if (HWND hwnd = HwndOfXWindow(e.xclient.window))
                PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    default: break;
    }
}

bool ReadEvents();

bool ReadInput() {
    if (std::this_thread::get_id() != g_displayThread)
        return false;
    {
        std::lock_guard lock(g_lock);
        if (g_heldSince && std::chrono::steady_clock::now() - *g_heldSince >= kLongestHoldBack)
            PresentPendingLocked();
    }
    bool any = ReadEvents();
    // Outside the lock: the tray's callback goes through the shell's own lock.
    DeliverTrayClicks();
    return any;
}

bool ReadEvents() {
    std::lock_guard lock(g_lock);
    Display* d = g_connection.display;
    SyncWindowState();
    bool any = false;
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (HandleSelectionEvent(e) || HandleTrayEvent(e))
            continue;
        if (TranslateInputEvent(e))
            any = true;
        else
            HandleWindowEvent(e);
    }
    // A window the program brought forward may have been mapped in what was just read:
    // the window manager is asked now, not when the next event happens to come (a
    // manager that declined to focus the window when it took it in sends none).
    SyncForeground();
    WakeLoopsForEventsTakenIn();
    XFlush(d);
    NoteEventsRead();
    return any;
}

void ClipboardChanged() {
    std::lock_guard lock(g_lock);
    OfferClipboard();  // asks who owns the clipboard now
    WakeLoopsForEventsTakenIn();
}

bool ExternalClipboardText(std::string* text) {
    std::lock_guard lock(g_lock);
    return ExternalText(text);
}

bool DockTrayIcon(DWORD action, HWND hwnd, UINT id, HICON icon, const char* tip) {
    std::lock_guard lock(g_lock);
    return TrayIcon(action, hwnd, id, icon, tip);
}

const user::DisplayDriver kX11 = {
    "x11", CreateXWindow, DestroyXWindow, MoveXWindow, ShowXWindow, Present, ReadInput, ClipboardChanged,
    ExternalClipboardText, DockTrayIcon, PresentScreenDrawing, PresentPending,
};

}  // namespace

Connection& Conn() { return g_connection; }

std::recursive_mutex& ConnectionLock() { return g_lock; }

HWND HwndOfXWindow(::Window xwindow) {
    for (const auto& [hwnd, r] : g_connection.windows)
        if (r.xwindow == xwindow)
            return hwnd;
    return nullptr;
}

std::vector<unsigned long> IconPixels(HICON icon, int size) {
    auto surface = std::make_shared<gdi::Surface>(size, size);
    HDC dc = gdi::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, size, size});
    if (!dc)
        return {};
    BOOL drawn = DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    gdi::ReleaseSurfaceDC(dc);
    if (!drawn)
        return {};
    std::vector<unsigned long> pixels{static_cast<unsigned long>(size), static_cast<unsigned long>(size)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels.push_back(surface->Pixel(x, y));
    return pixels;
}

}  // namespace corvale::display::x11

namespace corvale::display {

const user::DisplayDriver* OpenX11Display() {
    using namespace x11;
    Connection& c = Conn();
    if (c.display)
        return &kX11;
    XInitThreads();
    c.display = XOpenDisplay(nullptr);
    if (!c.display)
        return nullptr;
    g_displayThread = std::this_thread::get_id();
    XSetErrorHandler(NoteXError);
    c.screen = DefaultScreen(c.display);
    c.root = RootWindow(c.display, c.screen);
    c.visual = DefaultVisual(c.display, c.screen);
    c.depth = DefaultDepth(c.display, c.screen);
    c.shmAvailable = XShmQueryExtension(c.display) && std::getenv("CORVALE_X11_NO_SHM") == nullptr;
    int errorBase = 0;
    c.xfixesAvailable = XFixesQueryExtension(c.display, &c.xfixesEventBase, &errorBase);
    int shapeEventBase = 0, shapeMajor = 0, shapeMinor = 0;
    c.inputShapeAvailable = XShapeQueryExtension(c.display, &shapeEventBase, &errorBase) &&
                            XShapeQueryVersion(c.display, &shapeMajor, &shapeMinor) &&
                            (shapeMajor > 1 || (shapeMajor == 1 && shapeMinor >= 1));
    InternAtoms();
    user::SetScreenSize(DisplayWidth(c.display, c.screen), DisplayHeight(c.display, c.screen));
    StartSelections();
    // A system tray that starts later announces itself to the root window.
    XSelectInput(c.display, c.root, StructureNotifyMask | PropertyChangeMask);
    ReadWorkArea();
    XFlush(c.display);
    TheWaker().thread = std::thread(WatchConnection, ConnectionNumber(c.display));
    TheWaker().thread.detach();
    return &kX11;
}

}  // namespace corvale::display
