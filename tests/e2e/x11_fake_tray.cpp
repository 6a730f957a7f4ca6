// A stand-in for a desktop's system tray, for the end-to-end run: it owns the tray
// selection, embeds every icon window that asks to dock (side by side, 24 pixels
// apart, in a strip at the top right of the screen) and prints "DOCKED x y" with the
// screen centre of each docked icon.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace {

constexpr int kStripX = 1000;
constexpr int kIconSize = 22;
constexpr int kSpacing = 24;
constexpr long kRequestDock = 0;
constexpr long kEmbeddedNotify = 0;

}  // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    int screen = DefaultScreen(d);
    Window root = RootWindow(d, screen);
    Window strip = XCreateSimpleWindow(d, root, kStripX, 0, 240, kSpacing, 0, 0, 0x606060);
    XStoreName(d, strip, "Stand-in tray");
    XMapWindow(d, strip);
    char name[64];
    std::snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", screen);
    Atom selection = XInternAtom(d, name, False);
    Atom opcode = XInternAtom(d, "_NET_SYSTEM_TRAY_OPCODE", False);
    Atom manager = XInternAtom(d, "MANAGER", False);
    Atom xembed = XInternAtom(d, "_XEMBED", False);
    XSetSelectionOwner(d, selection, strip, CurrentTime);
    if (XGetSelectionOwner(d, selection) != strip) {
        std::fprintf(stderr, "the tray selection is taken\n");
        return 1;
    }
    XEvent announce{};
    announce.xclient.type = ClientMessage;
    announce.xclient.window = root;
    announce.xclient.message_type = manager;
    announce.xclient.format = 32;
    announce.xclient.data.l[0] = CurrentTime;
    announce.xclient.data.l[1] = static_cast<long>(selection);
    announce.xclient.data.l[2] = static_cast<long>(strip);
    XSendEvent(d, root, False, StructureNotifyMask, &announce);
    XSync(d, False);
    std::printf("TRAY READY\n");
    std::fflush(stdout);

    int docked = 0;
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type != ClientMessage || e.xclient.message_type != opcode || e.xclient.data.l[1] != kRequestDock)
            continue;
        Window icon = static_cast<Window>(e.xclient.data.l[2]);
        int x = 1 + docked * kSpacing;
        XReparentWindow(d, icon, strip, x, 1);
        XResizeWindow(d, icon, kIconSize, kIconSize);
        XMapWindow(d, icon);
        XEvent notify{};
        notify.xclient.type = ClientMessage;
        notify.xclient.window = icon;
        notify.xclient.message_type = xembed;
        notify.xclient.format = 32;
        notify.xclient.data.l[0] = CurrentTime;
        notify.xclient.data.l[1] = kEmbeddedNotify;
        notify.xclient.data.l[3] = static_cast<long>(strip);
        XSendEvent(d, icon, False, NoEventMask, &notify);
        XSync(d, False);
        ++docked;
        std::printf("DOCKED %d %d\n", kStripX + x + kIconSize / 2, 1 + kIconSize / 2);
        std::fflush(stdout);
    }
}
