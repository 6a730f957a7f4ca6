// A program's start on a real X server under a window manager: a splash is shown while
// the program is busy (it reads no notices), then the main window and, over it, a modal
// dialog that asks the user something; only then does the program read the server's
// notices, among them the window manager's focusing of the splash. The dialog must stay
// the active window with the keyboard: the splash's focusing is older than the dialog.
// Usage: x11_modal_start [pause in microseconds]
// The pause comes after the splash is shown, while the program is busy.
//   READY                the dialog is up and the program reads its notices
//   ACTIVE <caption>     a window became the active one
//   KEY <caption>        a key went to the keyboard focus, in the window of this caption
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/display/display_start.h"
#include "platform/user/queue_sources.h"

namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string CaptionOf(HWND hwnd) {
    char text[128] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

LRESULT CALLBACK TopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE)
        Say("ACTIVE " + CaptionOf(hwnd));
    if (msg == WM_DESTROY && !GetWindow(hwnd, GW_OWNER))
        PostQuitMessage(0);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The dialog's first tab stop; the splash and the main window take keys themselves.
LRESULT CALLBACK FieldProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN) {
        Say("KEY " + CaptionOf(GetAncestor(hwnd, GA_ROOT)));
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK KeyTakingTopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN) {
        Say("KEY " + CaptionOf(hwnd));
        return 0;
    }
    return TopProc(hwnd, msg, wParam, lParam);
}

HWND MakeTop(const char* caption, DWORD style, HWND owner, int left, int top, int width, int height) {
    return CreateWindowExA(0, owner ? "ModalStartTop" : "ModalStartKeyTop", caption, style, left, top, width, height,
                           owner, nullptr, nullptr, nullptr);
}

void Register(const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&wc);
}

}  // namespace

int main(int argc, char** argv) {
    const long pause = argc > 1 ? std::atol(argv[1]) : 0;
    if (!corvale::display::StartDisplay())
        return 1;
    Register("ModalStartTop", TopProc);
    Register("ModalStartKeyTop", KeyTakingTopProc);
    Register("ModalStartField", FieldProc);

    HWND splash = MakeTop("Start Splash", WS_POPUP | WS_CAPTION, nullptr, 400, 300, 300, 200);
    ShowWindow(splash, SW_SHOW);
    UpdateWindow(splash);
    corvale::user::PresentPendingDrawing();
    // Busy: the window manager takes the splash in and focuses it meanwhile.
    std::this_thread::sleep_for(std::chrono::microseconds(pause));

    HWND main = MakeTop("Start Main", WS_OVERLAPPEDWINDOW, nullptr, 100, 100, 800, 600);
    ShowWindow(main, SW_SHOW);
    UpdateWindow(main);
    HWND dialog = MakeTop("Start Question", WS_POPUP | WS_CAPTION | WS_SYSMENU, main, 300, 250, 360, 160);
    HWND field = CreateWindowExA(0, "ModalStartField", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 20, 20,
                                 200, 24, dialog, nullptr, nullptr, nullptr);
    EnableWindow(main, FALSE);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(field);
    Say("READY");
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
