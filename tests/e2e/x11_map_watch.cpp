// Watches a bare X server (no window manager) for the windows a program maps, for the
// start-up run: prints "MAP <ms> <name>" for every top-level window mapped and
// "PAINTED <ms> <name>" once the pixel at the centre of a mapped window named
// <painted-name> differs from the server's black; <ms> counts from the watcher's start
// on the wall clock's milliseconds (CLOCK_REALTIME), so that the caller can subtract
// the time it started the program. Ends after <seconds>.
// Usage: x11_map_watch <painted-name> <seconds>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string NameOf(Display* d, Window w) {
    char* name = nullptr;
    std::string text;
    if (XFetchName(d, w, &name) && name)
        text = name;
    if (name)
        XFree(name);
    return text;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: x11_map_watch <painted-name> <seconds>\n");
        return 2;
    }
    const std::string paintedName = argv[1];
    const long long until = NowMs() + std::atoll(argv[2]) * 1000;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    std::printf("READY %lld\n", NowMs());
    std::fflush(stdout);
    Window watched = 0;
    bool painted = false;
    while (NowMs() < until) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != MapNotify)
                continue;
            const std::string name = NameOf(d, e.xmap.window);
            std::printf("MAP %lld %s\n", NowMs(), name.c_str());
            std::fflush(stdout);
            if (!watched && name.rfind(paintedName, 0) == 0)
                watched = e.xmap.window;
        }
        if (watched && !painted) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, watched, &a) && a.map_state == IsViewable) {
                XImage* image = XGetImage(d, watched, a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
                if (image) {
                    const unsigned long pixel = XGetPixel(image, 0, 0);
                    XDestroyImage(image);
                    if (pixel != 0) {
                        painted = true;
                        std::printf("PAINTED %lld %s\n", NowMs(), NameOf(d, watched).c_str());
                        std::fflush(stdout);
                    }
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    XCloseDisplay(d);
    return 0;
}
