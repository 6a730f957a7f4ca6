// A top-level window moved to a chosen place and shown, on a real X server with a
// reparenting window manager: it tells on standard output every place the window system
// gives it, so the script driving it can check that the window never reports another
// place than the one it was put at while the window manager takes it in.
// Usage: x11_placement [pause in microseconds] [minimise]
// The pause comes between the window's mapping and the program's first look at the
// server's notices, as on a busy machine: the notice of the move, sent before the window
// manager took the window in, is then read while the manager is busy with its frame.
//   READY x y          the window is shown at x, y (screen coordinates)
//   PLACE x y          the window's rectangle moved to x, y
//   NOW x y            a key reached the window: where it is then
// With "minimise" the window is minimised right after it is shown, before the window
// manager can have taken it in (as a second copy of a program that starts minimised):
//   MINIMISED          the window system minimised it
//   RESTORED           the window system restored it (here it never should)
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/display/display_start.h"
#include "platform/user/queue_sources.h"

namespace {

constexpr int kLeft = 300;
constexpr int kTop = 200;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string PlaceOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return std::to_string(r.left) + " " + std::to_string(r.top);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!(pos->flags & SWP_NOMOVE))
            Say("PLACE " + PlaceOf(hwnd));
        break;
    }
    case WM_KEYDOWN: Say("NOW " + PlaceOf(hwnd)); return 0;
    case WM_SIZE: {
        static bool minimised = false;
        if (wParam == SIZE_MINIMIZED) {
            minimised = true;
            Say("MINIMISED");
        } else if (wParam == SIZE_RESTORED && minimised) {
            minimised = false;
            Say("RESTORED");
        }
        break;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    const long pause = argc > 1 ? std::atol(argv[1]) : 0;
    const bool minimise = argc > 2 && std::string(argv[2]) == "minimise";
    if (!corvale::display::StartDisplay())
        return 1;
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "PlacedFrame";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassA(&wc);
    // Made at the corner, then moved and shown, as a floating frame is.
    HWND frame = CreateWindowExA(0, "PlacedFrame", "Placed Frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    SetWindowPos(frame, nullptr, kLeft, kTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(frame, SW_SHOW);
    UpdateWindow(frame);
    // Mapped now, before any notice is read.
    corvale::user::PresentPendingDrawing();
    if (minimise) {
        ShowWindow(frame, SW_MINIMIZE);
        corvale::user::PresentPendingDrawing();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(pause));
    Say("READY " + std::to_string(kLeft) + " " + std::to_string(kTop));
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
