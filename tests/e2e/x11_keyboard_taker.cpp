// Another X client that takes the keyboard for a while, as a window manager does for its
// Alt+Tab: it grabs the keyboard, keeps it until the Alt key held when it took it has
// been released (the release comes here, not to the window that had the keyboard), and
// lets it go. It prints "GRABBED" once it has the keyboard and "UNGRABBED" once it has
// let it go.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

}  // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    Window root = DefaultRootWindow(d);
    // Another client may hold the keyboard for a moment (the window manager): try again.
    int result = GrabFrozen;
    for (int attempt = 0; attempt < 100; ++attempt) {
        result = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (result == GrabSuccess)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (result != GrabSuccess) {
        std::fprintf(stderr, "the keyboard could not be grabbed (%d)\n", result);
        return 1;
    }
    XSync(d, False);
    Say("GRABBED");
    const KeyCode alt = XKeysymToKeycode(d, XK_Alt_L);
    for (;;) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == KeyRelease && e.xkey.keycode == alt)
            break;
    }
    XUngrabKeyboard(d, CurrentTime);
    XSync(d, False);
    Say("UNGRABBED");
    XCloseDisplay(d);
    return 0;
}
