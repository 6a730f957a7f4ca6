// A frame with a list that has the keyboard, on a real X server, for the key state a
// program keeps while another client has the keyboard. It tells on standard output:
//   READY                   the frame is shown, the list has the keyboard on its first item
//   KEY <message> <vk> <alt> a key message reached the list (WM_KEYDOWN or WM_SYSKEYDOWN,
//                           the virtual key, 1 when GetKeyState says Alt is down)
//   SELECTION <n>           the list's selected item changed to n
#include <commctrl.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/controls/common_controls.h"
#include "platform/display/display_start.h"

namespace {

constexpr int kListId = 100;
WNDPROC g_listProc = nullptr;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN)
        Say(std::string("KEY ") + (msg == WM_KEYDOWN ? "WM_KEYDOWN " : "WM_SYSKEYDOWN ") + std::to_string(wParam) +
            ((GetKeyState(VK_MENU) & 0x8000) ? " 1" : " 0"));
    return CallWindowProcA(g_listProc, hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wParam) == kListId && HIWORD(wParam) == LBN_SELCHANGE)
            Say("SELECTION " +
                std::to_string(SendMessageA(reinterpret_cast<HWND>(lParam), LB_GETCURSEL, 0, 0)));
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int main() {
    corvale::display::StartDisplay();
    corvale::controls::RegisterStandardControls();
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "KeyStateFrame";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&wc);
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 1, "E&xit");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    HWND frame = CreateWindowExA(0, "KeyStateFrame", "Key State Frame", WS_OVERLAPPEDWINDOW, 60, 60, 360, 300,
                                 nullptr, bar, nullptr, nullptr);
    HWND list = CreateWindowExA(WS_EX_CLIENTEDGE, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 10,
                                10, 320, 220, frame, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)),
                                nullptr, nullptr);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    for (int i = 0; i < 10; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("Item " + std::to_string(i)).c_str()));
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
    ShowWindow(frame, SW_SHOW);
    UpdateWindow(frame);
    SetFocus(list);
    Say("READY");
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
