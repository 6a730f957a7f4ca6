// Tray icons docked in the desktop's system tray. Each icon is a small X window of ours
// that the tray embeds (XEmbed); its pixels are the icon's, and a click on it reaches
// the icon's window as the callback message. Without a tray nothing can show an icon,
// and adding one fails.
#include <X11/Xatom.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/display/x11_display.h"
#include "platform/display/x11_internal.h"
#include "platform/shell/tray.h"
#include "platform/user/system_params.h"

namespace corvale::display::x11 {
namespace {

// Icon side in pixels until the tray's ConfigureNotify gives the real size.
constexpr int kDefaultIconSize = 22;
// Sent as data.l[1] of the dock request in AskToDock.
constexpr long kRequestDock = 0;      // system-tray opcode
constexpr unsigned long kXEmbedVersion = 0;
// The XEmbed flag that asks the embedder to map the window.
constexpr unsigned long kXEmbedMapped = 1;

// An icon is identified by its (hwnd, id) pair; size is the side it is painted at, and
// lastLeftPress is the time of an unpaired left press, 0 when there is none.
struct DockedIcon {
    HWND hwnd = nullptr;
    UINT id = 0;
    HICON icon = nullptr;
    std::string tip;
    ::Window xwindow = 0;
    int size = kDefaultIconSize;
    Time lastLeftPress = 0;
};

std::vector<DockedIcon>& Icons() {
    static auto* icons = new std::vector<DockedIcon>;
    return *icons;
}

// Clicks found while reading events, delivered once the display's lock is let go.
std::vector<std::pair<DockedIcon, UINT>>& PendingClicks() {
    // The icons are stored as copies, so an icon deleted before delivery still delivers its click.
    static auto* clicks = new std::vector<std::pair<DockedIcon, UINT>>;
    return *clicks;
}

Atom TraySelection() {
    Connection& c = Conn();
    char name[64];
    // The tray selection is per screen and is interned on each call.
    std::snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", c.screen);
    return XInternAtom(c.display, name, False);
}

::Window TrayOwner() { return XGetSelectionOwner(Conn().display, TraySelection()); }

// Sends the tray's opcode message to the tray window: the time, the dock opcode and our window; it
// is flushed at once.
void AskToDock(const DockedIcon& icon, ::Window tray) {
    Connection& c = Conn();
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = tray;
    e.xclient.message_type = c.atoms.trayOpcode;
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = kRequestDock;
    e.xclient.data.l[2] = static_cast<long>(icon.xwindow);
    XSendEvent(c.display, tray, False, NoEventMask, &e);
    XFlush(c.display);
}

// The tip is stored as the icon window's UTF-8 _NET_WM_NAME.
void SetTip(const DockedIcon& icon) {
    Connection& c = Conn();
    XChangeProperty(c.display, icon.xwindow, c.atoms.netWmName, c.atoms.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.tip.data()), static_cast<int>(icon.tip.size()));
}

bool MakeIconWindow(DockedIcon& icon) {
    Connection& c = Conn();
    XSetWindowAttributes attributes{};
    // ParentRelative lets the tray's background show wherever the icon does not paint.
    attributes.background_pixmap = ParentRelative;
    // Exposure triggers repainting, button events become clicks, and StructureNotify brings the
    // size the tray gives.
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    icon.xwindow = XCreateWindow(c.display, c.root, 0, 0, kDefaultIconSize, kDefaultIconSize, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    if (!icon.xwindow)
        return false;
    // _XEMBED_INFO holds the version and the mapped flag, as two 32-bit values.
    unsigned long info[2] = {kXEmbedVersion, kXEmbedMapped};
    XChangeProperty(c.display, icon.xwindow, c.atoms.xembedInfo, c.atoms.xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(info), 2);
    SetTip(icon);
    return true;
}

// The icon's opaque pixels over the tray's own background.
void PaintIcon(const DockedIcon& icon) {
    Connection& c = Conn();
    Display* d = c.display;
    XClearWindow(d, icon.xwindow);
    if (!icon.icon)
        return;
    // The side is clamped to 1..64 before the pixels are fetched.
    int size = std::max(1, std::min(icon.size, 64));
    std::vector<unsigned long> pixels = IconPixels(icon.icon, size);
    if (pixels.size() < 2)
        return;
    GC gc = XCreateGC(d, icon.xwindow, 0, nullptr);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Pixels begin at index 2 and are ARGB, row by row.
            unsigned long argb = pixels[2 + static_cast<std::size_t>(y) * size + x];
            // Pixels with alpha below 0x80 are left as the cleared background, so a partly
            // transparent edge is either drawn opaque or not at all.
            if ((argb >> 24) < 0x80)
                continue;
            XColor colour{};
            // Each 8-bit channel is widened to 16 bits by multiplying by 257, so 0xFF gives 0xFFFF
            // and 0x80 gives 0x8080.
            colour.red = static_cast<unsigned short>(((argb >> 16) & 0xFF) * 257);
            colour.green = static_cast<unsigned short>(((argb >> 8) & 0xFF) * 257);
            colour.blue = static_cast<unsigned short>((argb & 0xFF) * 257);
            // XAllocColor fills colour.pixel with the nearest colour the colormap can give.
            XAllocColor(d, DefaultColormap(d, c.screen), &colour);
            XSetForeground(d, gc, colour.pixel);
            XDrawPoint(d, icon.xwindow, gc, x, y);
        }
    }
    XFreeGC(d, gc);
    XFlush(d);
}

std::vector<DockedIcon>::iterator Find(HWND hwnd, UINT id) {
    return std::find_if(Icons().begin(), Icons().end(), [&](const DockedIcon& i) { return i.hwnd == hwnd && i.id == id; });
}

DockedIcon* FindByXWindow(::Window xwindow) {
    for (DockedIcon& i : Icons())
        if (i.xwindow == xwindow)
            return &i;
    return nullptr;
}

// Buttons other than 1 to 3, such as the wheel's 4 and 5, give 0 and are dropped.
UINT ButtonMessage(unsigned int button, bool down) {
    switch (button) {
    case Button1: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Button2: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case Button3: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return 0;
    }
}

constexpr DWORD kAdd = 0;
constexpr DWORD kModify = 1;
constexpr DWORD kDelete = 2;

// Each call holds ConnectionLock while it runs TrayIcon, which also wakes the event loops.
class X11TrayService : public shell::TrayService {
public:
    bool Add(const shell::TrayIcon& icon) override {
        std::lock_guard lock(ConnectionLock());
        return TrayIcon(kAdd, icon.window, icon.id, icon.icon, icon.tip.c_str());
    }
    bool Modify(const shell::TrayIcon& icon) override {
        std::lock_guard lock(ConnectionLock());
        return TrayIcon(kModify, icon.window, icon.id, icon.icon, icon.tip.c_str());
    }
    bool Remove(const shell::TrayIcon& icon) override {
        std::lock_guard lock(ConnectionLock());
        return TrayIcon(kDelete, icon.window, icon.id, icon.icon, icon.tip.c_str());
    }
};

// Add fails on a duplicate (hwnd, id), with no tray owner, or when the window cannot be made; it
// is painted only once the tray maps it and an Expose arrives. Modify updates the tip and
// repaints, and Delete destroys the window.
bool ChangeTrayIcon(DWORD action, HWND hwnd, UINT id, HICON icon, const char* tip) {
    Display* d = Conn().display;
    auto it = Find(hwnd, id);
    switch (action) {
    case kAdd: {
        if (it != Icons().end())
            return false;
        ::Window tray = TrayOwner();
        if (tray == None)
            return false;
        DockedIcon docked{hwnd, id, icon, tip ? tip : "", 0, kDefaultIconSize, 0};
        if (!MakeIconWindow(docked))
            return false;
        Icons().push_back(docked);
        AskToDock(docked, tray);
        return true;
    }
    case kModify:
        if (it == Icons().end())
            return false;
        it->icon = icon;
        it->tip = tip ? tip : "";
        SetTip(*it);
        PaintIcon(*it);
        return true;
    case kDelete:
        if (it == Icons().end())
            return false;
        XDestroyWindow(d, it->xwindow);
        XFlush(d);
        Icons().erase(it);
        return true;
    default: return false;
    }
}

}  // namespace

// The result is what ChangeTrayIcon returned; the wake happens whether or not the change
// succeeded.
bool TrayIcon(DWORD action, HWND hwnd, UINT id, HICON icon, const char* tip) {
    const bool done = ChangeTrayIcon(action, hwnd, id, icon, tip);
    // Adding one asks who owns the tray, painting one asks for its colours.
    WakeLoopsForEventsTakenIn();
    return done;
}

// Returns true when the event concerns the tray or one of our icon windows and was handled here.
bool HandleTrayEvent(const XEvent& e) {
    Connection& c = Conn();
    // A tray that starts after our icons were added takes them then.
    if (e.type == ClientMessage && e.xclient.message_type == c.atoms.manager &&
        static_cast<Atom>(e.xclient.data.l[1]) == TraySelection()) {
        ::Window tray = static_cast<::Window>(e.xclient.data.l[2]);
        for (const DockedIcon& icon : Icons())
            AskToDock(icon, tray);
        return true;
    }
    DockedIcon* icon = nullptr;
    switch (e.type) {
    case Expose:
        // Only the last Expose of a series (count 0) repaints, so the icon is painted once per
        // series.
        if ((icon = FindByXWindow(e.xexpose.window)) && e.xexpose.count == 0)
            PaintIcon(*icon);
        return icon != nullptr;
    case ConfigureNotify:
        if ((icon = FindByXWindow(e.xconfigure.window)) && e.xconfigure.width != icon->size) {
            // size becomes the smaller side; a 24x22 window is painted at 22.
            icon->size = std::min(e.xconfigure.width, e.xconfigure.height);
            PaintIcon(*icon);
        }
        return icon != nullptr;
    case ButtonPress:
    case ButtonRelease: {
        if (!(icon = FindByXWindow(e.xbutton.window)))
            return false;
        bool down = e.type == ButtonPress;
        UINT message = ButtonMessage(e.xbutton.button, down);
        if (message == WM_LBUTTONDOWN) {
            // A second press soon after the first is a double click, as in a window.
            if (icon->lastLeftPress && e.xbutton.time - icon->lastLeftPress <= GetDoubleClickTime()) {
                message = WM_LBUTTONDBLCLK;
                icon->lastLeftPress = 0;
            } else {
                icon->lastLeftPress = e.xbutton.time;
            }
        }
        // Clicks are only queued here; DeliverTrayClicks sends them later.
        if (message)
            PendingClicks().push_back({*icon, message});
        return true;
    }
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify:
        // Map, unmap and reparent events on icon windows are consumed without any other effect.
        return FindByXWindow(e.xany.window) != nullptr;
    default: return false;
    }
}

void DeliverTrayClicks() {
    std::vector<std::pair<DockedIcon, UINT>> clicks;
    // The queue is swapped out first, so delivering a message can queue new clicks without
    // touching the vector being walked.
    clicks.swap(PendingClicks());
    for (const auto& [icon, message] : clicks)
        shell::DeliverTrayMouseMessage(icon.hwnd, icon.id, message);
}

}  // namespace corvale::display::x11

namespace corvale::display {

shell::TrayService* X11TrayService() {
    // A single instance serves every caller.
    static x11::X11TrayService service;
    return &service;
}

}  // namespace corvale::display
