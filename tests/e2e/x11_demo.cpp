// A small program of the platform for the end-to-end run on a real X server: a frame
// with a menu, and a dialog with an edit box and an OK button. It tells on standard
// output what a person did, so the script driving it can check:
//   READY, EDIT_AT x y, BUTTON_AT x y   where to aim (screen coordinates)
//   RESULT: text       OK was clicked; the text is also put on the clipboard
//   PASTED: text       Ctrl+V in the edit box brought the clipboard's text in
//   SIZE: w h          the frame's client area got WM_SIZE
//   PAINTED: w h       the frame repainted at that client size
//   TRAY_ADDED: yes|no whether the tray icon could be shown
//   TRAY: message      the tray icon was clicked (WM_LBUTTONUP...)
#include <shellapi.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/display/display_start.h"

namespace {

constexpr UINT kExitCommand = 100;
constexpr UINT kTrayMessage = WM_APP + 1;
constexpr UINT kTrayId = 7;
constexpr int kEditId = 1;
constexpr int kButtonId = 2;
constexpr WORD kClicked = 0;  // the notification code a button sends with WM_COMMAND

HWND g_frame = nullptr;
HWND g_edit = nullptr;
std::string g_editText;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void CopyToClipboard(HWND owner, const std::string& text) {
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
    GlobalUnlock(data);
    if (!OpenClipboard(owner)) {
        GlobalFree(data);
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, data);
    CloseClipboard();
}

std::string ClipboardText(HWND owner) {
    std::string text;
    if (!OpenClipboard(owner))
        return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void PaintText(HWND hwnd, const std::string& text, bool sunken) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(hdc, &r, GetSysColorBrush(sunken ? COLOR_WINDOW : COLOR_3DFACE));
    DrawEdge(hdc, &r, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    SetBkMode(hdc, TRANSPARENT);
    TextOutA(hdc, 6, 4, text.c_str(), static_cast<int>(text.size()));
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_CHAR:
        if (wParam == 0x16) {  // Ctrl+V
            std::string pasted = ClipboardText(hwnd);
            g_editText += pasted;
            Say("PASTED: " + pasted);
        } else if (wParam == '\b') {
            if (!g_editText.empty())
                g_editText.pop_back();
        } else if (wParam >= 0x20 && wParam < 0x80) {
            g_editText.push_back(static_cast<char>(wParam));
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT: PaintText(hwnd, g_editText, true); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONUP:
        SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(kButtonId, kClicked), reinterpret_cast<LPARAM>(hwnd));
        return 0;
    case WM_PAINT: PaintText(hwnd, "OK", false); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && LOWORD(wParam) == kButtonId) {
        CopyToClipboard(hwnd, g_editText);
        Say("RESULT: " + g_editText);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char* MouseMessageName(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    default: return "other";
    }
}

// A plain red square, so the icon is easy to see in the screenshot.
HICON MakeTrayIcon() {
    constexpr int kSize = 16;
    BYTE mask[kSize * 2] = {};
    DWORD colour[kSize * kSize];
    for (DWORD& c : colour)
        c = 0xFFCC2020;
    return CreateIcon(nullptr, kSize, kSize, 1, 32, mask, reinterpret_cast<const BYTE*>(colour));
}

void AddTrayIcon(HWND hwnd) {
    NOTIFYICONDATA data{};
    data.cbSize = kNotifyIconDataSize;
    data.hWnd = hwnd;
    data.uID = kTrayId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = MakeTrayIcon();
    corvale::shell::CopyTrayTip(data.szTip, "Demo");
    Say(std::string("TRAY_ADDED: ") + (Shell_NotifyIcon(NIM_ADD, &data) ? "yes" : "no"));
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        Say("SIZE: " + std::to_string(LOWORD(lParam)) + " " + std::to_string(HIWORD(lParam)));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(hdc, &r, GetSysColorBrush(COLOR_APPWORKSPACE));
        EndPaint(hwnd, &ps);
        Say("PAINTED: " + std::to_string(r.right) + " " + std::to_string(r.bottom));
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kExitCommand)
            DestroyWindow(hwnd);
        return 0;
    case kTrayMessage:
        if (wParam == kTrayId)
            Say(std::string("TRAY: ") + MouseMessageName(static_cast<UINT>(lParam)));
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void Register(const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    RegisterClassA(&wc);
}

void TellCentre(const char* label, HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    Say(std::string(label) + " " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2));
}

}  // namespace

int main() {
    const auto* driver = corvale::display::StartDisplay();
    Say(std::string("DISPLAY: ") + driver->name);
    Register("DemoFrame", FrameProc);
    Register("DemoDialog", DialogProc);
    Register("DemoEdit", EditProc);
    Register("DemoButton", ButtonProc);

    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kExitCommand, "E&xit");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    g_frame = CreateWindowExA(0, "DemoFrame", "Demo Frame", WS_OVERLAPPEDWINDOW, 40, 40, 640, 480, nullptr, bar,
                              nullptr, nullptr);
    ShowWindow(g_frame, SW_SHOW);
    UpdateWindow(g_frame);

    HWND dialog = CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, "DemoDialog", "Demo Dialog",
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, 720, 120, 340, 150, g_frame, nullptr, nullptr,
                                  nullptr);
    g_edit = CreateWindowExA(0, "DemoEdit", "", WS_CHILD | WS_VISIBLE, 12, 12, 306, 26, dialog,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), nullptr, nullptr);
    HWND button = CreateWindowExA(0, "DemoButton", "OK", WS_CHILD | WS_VISIBLE, 12, 60, 100, 30, dialog,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtonId)), nullptr, nullptr);
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    SetFocus(g_edit);
    AddTrayIcon(g_frame);
    TellCentre("EDIT_AT", g_edit);
    TellCentre("BUTTON_AT", button);
    Say("READY");

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
