// A small program of the platform for the end-to-end run on a real X server: a frame
// with a menu, and a dialog with an edit box and an OK button. It tells on standard
// output what a person did, so the script driving it can check:
//   READY, EDIT_AT x y, BUTTON_AT x y, COUNT_AT x y, MENU_AT x y
//                      where to aim (screen coordinates)
//   RESULT: text       OK was clicked; the text is also put on the clipboard
//   EDIT: text         the edit box's text changed (typing, or Ctrl+V pasting)
//   CLIPBOARD_BYTES: n the Count button measured the clipboard's text
//   WORKAREA: l t r b  the work area changed
//   ACTIVATEAPP: 0|1   the program lost or regained the foreground
//   SIZE: w h          the frame's client area got WM_SIZE
//   PAINTED: w h       the frame repainted at that client size
//   TRAY_ADDED: yes|no whether the tray icon could be shown
//   TRAY: message      the tray icon was clicked (WM_LBUTTONUP...)
//   OUTLINE_AT x y     where the Outline button is; a click on it draws an inverted
//                      outline on the screen through a screen DC, kept until the next
//                      click erases it and releases the DC
//   PROBE_AT name x y  places on that outline to look at: over the dialog, over the
//                      frame and over the bare desktop
//   OUTLINE_ON l t r b the outline is drawn (screen coordinates), then for each place
//   PROBE name x y hex the colour the outline gives it there
//   OUTLINE_OFF        the outline is erased and the screen DC released
//   DRAG_FROM x y w h  a place in the frame's client area: pressing the left button
//                      there drags a w x h outline centred on the mouse along with it
//                      (the frame has the capture), drawn on the screen as a dragged
//                      bar draws its own
//   DRAG_OUTLINE l t r b hex
//                      the outline moved there; hex is its colour halfway down its
//                      right side, two pixels in
//   DRAG_END x y       the button came up there; the outline is gone
//   DESTROYING         the frame is being destroyed; with CORVALE_DEMO_EXIT_GATE set,
//                      the program waits there until that file exists
#include <commctrl.h>
#include <shellapi.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/display/display_start.h"

// Text left on the clipboard at exit stays in global memory blocks whose table is torn
// down before the leak checker looks; they are the clipboard's, not lost.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:PutOnClipboard\nleak:SynthesizeText\nleak:CopyToClipboard\n";
}

namespace {

constexpr UINT kExitCommand = 100;
constexpr UINT kTrayMessage = WM_APP + 1;
constexpr UINT kTrayId = 7;
constexpr int kEditId = 1;
constexpr int kButtonId = 2;
constexpr int kCountId = 3;
constexpr int kOutlineId = 4;
constexpr int kOutlineThickness = 4;

HWND g_frame = nullptr;
HWND g_edit = nullptr;
HWND g_dialog = nullptr;
HWND g_okButton = nullptr;
HDC g_screenDc = nullptr;
RECT g_outline{};

struct Probe {
    const char* name;
    POINT at;
};
Probe g_probes[3];

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Waits, without reading messages, until the file CORVALE_DEMO_EXIT_GATE names exists
// (at most 20 s); returns at once when the variable is not set.
void WaitForExitGate() {
    const char* gate = std::getenv("CORVALE_DEMO_EXIT_GATE");
    if (!gate || !*gate)
        return;
    for (int i = 0; i < 2000 && !std::filesystem::exists(gate); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

std::string EditText() {
    char buffer[512];
    GetWindowTextA(g_edit, buffer, sizeof buffer);
    return buffer;
}

void InvertOutline() {
    HGDIOBJ old = SelectObject(g_screenDc, GetStockObject(WHITE_BRUSH));
    const RECT r = g_outline;
    const int t = kOutlineThickness;
    PatBlt(g_screenDc, r.left, r.top, r.right - r.left, t, PATINVERT);
    PatBlt(g_screenDc, r.left, r.bottom - t, r.right - r.left, t, PATINVERT);
    PatBlt(g_screenDc, r.left, r.top + t, t, r.bottom - r.top - 2 * t, PATINVERT);
    PatBlt(g_screenDc, r.right - t, r.top + t, t, r.bottom - r.top - 2 * t, PATINVERT);
    SelectObject(g_screenDc, old);
}

// As a dragged bar outlines where it would go: the outline's top side runs through the
// OK button's row, its left side over the frame and its right side over the bare desktop.
void PlanOutline() {
    RECT ok;
    GetWindowRect(g_okButton, &ok);
    int x = (ok.left + ok.right) / 2, y = (ok.top + ok.bottom) / 2;
    RECT& r = g_outline;
    r = RECT{x - 150, y - kOutlineThickness / 2, x + 380, y + 300};
    int middle = (r.top + r.bottom) / 2;
    // Between the OK and Count buttons: the dialog's own face.
    g_probes[0] = Probe{"dialog", POINT{ok.right + 6, y}};
    g_probes[1] = Probe{"frame", POINT{r.left + 1, middle}};
    g_probes[2] = Probe{"desktop", POINT{r.right - 2, middle}};
}

// The whole screen is locked and the outline drawn over every window through the
// desktop's DC; the next click erases it and gives the DC back.
void ToggleOutline() {
    HWND desktop = GetDesktopWindow();
    if (g_screenDc) {
        InvertOutline();
        ReleaseDC(desktop, g_screenDc);
        g_screenDc = nullptr;
        LockWindowUpdate(nullptr);
        Say("OUTLINE_OFF");
        return;
    }
    LockWindowUpdate(desktop);
    g_screenDc = GetDCEx(desktop, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (!g_screenDc) {
        LockWindowUpdate(nullptr);
        Say("OUTLINE_FAILED");
        return;
    }
    InvertOutline();
    const RECT& r = g_outline;
    Say("OUTLINE_ON " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
        std::to_string(r.bottom));
    for (const Probe& p : g_probes) {
        COLORREF c = GetPixel(g_screenDc, p.at.x, p.at.y);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
        Say(std::string("PROBE ") + p.name + " " + std::to_string(p.at.x) + " " + std::to_string(p.at.y) + " " + hex);
    }
}

// ---- the dragged outline -------------------------------------------------------------

constexpr int kDragWidth = 200;
constexpr int kDragHeight = 120;
bool g_dragging = false;

void DrawDragOutlineAt(POINT screenPoint) {
    g_outline = RECT{screenPoint.x - kDragWidth / 2, screenPoint.y - kDragHeight / 2, screenPoint.x + kDragWidth / 2,
                     screenPoint.y + kDragHeight / 2};
    InvertOutline();
    const RECT& r = g_outline;
    COLORREF c = GetPixel(g_screenDc, r.right - 2, (r.top + r.bottom) / 2);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    Say("DRAG_OUTLINE " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
        std::to_string(r.bottom) + " " + hex);
}

POINT ScreenPointOf(HWND hwnd, LPARAM lParam) {
    POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(hwnd, &p);
    return p;
}

void StartDrag(HWND frame, LPARAM lParam) {
    if (g_screenDc)
        return;  // the Outline button's outline is up
    HWND desktop = GetDesktopWindow();
    LockWindowUpdate(desktop);
    g_screenDc = GetDCEx(desktop, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (!g_screenDc) {
        LockWindowUpdate(nullptr);
        return;
    }
    SetCapture(frame);
    g_dragging = true;
    DrawDragOutlineAt(ScreenPointOf(frame, lParam));
}

void DragTo(HWND frame, LPARAM lParam) {
    if (!g_dragging)
        return;
    InvertOutline();
    DrawDragOutlineAt(ScreenPointOf(frame, lParam));
}

void EndDrag(HWND frame, LPARAM lParam) {
    if (!g_dragging)
        return;
    g_dragging = false;
    InvertOutline();
    ReleaseDC(GetDesktopWindow(), g_screenDc);
    g_screenDc = nullptr;
    LockWindowUpdate(nullptr);
    ReleaseCapture();
    POINT p = ScreenPointOf(frame, lParam);
    Say("DRAG_END " + std::to_string(p.x) + " " + std::to_string(p.y));
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) {
        std::string text = EditText();
        CopyToClipboard(hwnd, text);
        Say("RESULT: " + text);
        return 0;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == kCountId && HIWORD(wParam) == BN_CLICKED) {
        size_t bytes = 0;
        if (OpenClipboard(hwnd)) {
            if (HANDLE data = GetClipboardData(CF_TEXT)) {
                bytes = std::strlen(static_cast<const char*>(GlobalLock(data)));
                GlobalUnlock(data);
            }
            CloseClipboard();
        }
        Say("CLIPBOARD_BYTES: " + std::to_string(bytes));
        return 0;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == kOutlineId && HIWORD(wParam) == BN_CLICKED) {
        ToggleOutline();
        return 0;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_CHANGE) {
        Say("EDIT: " + EditText());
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
        if (LOWORD(wParam) == kExitCommand) {
            Say("MENU: Exit");
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_ACTIVATEAPP: Say(std::string("ACTIVATEAPP: ") + (wParam ? "1" : "0")); return 0;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETWORKAREA) {
            RECT area;
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
            Say("WORKAREA: " + std::to_string(area.left) + " " + std::to_string(area.top) + " " +
                std::to_string(area.right) + " " + std::to_string(area.bottom));
        }
        return 0;
    case kTrayMessage:
        if (wParam == kTrayId)
            Say(std::string("TRAY: ") + MouseMessageName(static_cast<UINT>(lParam)));
        return 0;
    case WM_CLOSE:
        // The dialog is closed first, as a program closes its dialogs before its frame.
        if (g_dialog)
            DestroyWindow(g_dialog);
        g_dialog = nullptr;
        DestroyWindow(hwnd);
        return 0;
    case WM_LBUTTONDOWN: StartDrag(hwnd, lParam); return 0;
    case WM_MOUSEMOVE: DragTo(hwnd, lParam); return 0;
    case WM_LBUTTONUP: EndDrag(hwnd, lParam); return 0;
    case WM_DESTROY:
        // As a program writing its settings while its window goes: the window is off the
        // screen by now. The test looks, then lets the program go on.
        Say("DESTROYING");
        WaitForExitGate();
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void Register(const char* name, WNDPROC proc, HICON icon = nullptr) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hIcon = icon;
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
    if (!driver)
        return 1;
    Say(std::string("DISPLAY: ") + driver->name);
    Register("DemoFrame", FrameProc, MakeTrayIcon());
    Register("DemoDialog", DialogProc);
    corvale::controls::RegisterStandardControls();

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
    g_edit = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 12,
                             12, 306, 24, dialog,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), nullptr, nullptr);
    HWND button = CreateWindowExA(0, "Button", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 12, 60,
                                  100, 30, dialog,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtonId)), nullptr, nullptr);
    HWND count = CreateWindowExA(0, "Button", "Count", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 124, 60, 100, 30, dialog,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kCountId)), nullptr, nullptr);
    HWND outline = CreateWindowExA(0, "Button", "Outline", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 236, 60, 90, 30,
                                   dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kOutlineId)), nullptr,
                                   nullptr);
    g_dialog = dialog;
    g_okButton = button;
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageA(g_edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(count, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(outline, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    SetFocus(g_edit);
    AddTrayIcon(g_frame);
    TellCentre("EDIT_AT", g_edit);
    TellCentre("BUTTON_AT", button);
    TellCentre("COUNT_AT", count);
    TellCentre("OUTLINE_AT", outline);
    PlanOutline();
    for (const Probe& p : g_probes)
        Say(std::string("PROBE_AT ") + p.name + " " + std::to_string(p.at.x) + " " + std::to_string(p.at.y));
    RECT fileItem;
    GetMenuItemRect(g_frame, bar, 0, &fileItem);
    POINT dragFrom{100, 200};
    ClientToScreen(g_frame, &dragFrom);
    Say("DRAG_FROM " + std::to_string(dragFrom.x) + " " + std::to_string(dragFrom.y) + " " +
        std::to_string(kDragWidth) + " " + std::to_string(kDragHeight));
    Say("MENU_AT " + std::to_string((fileItem.left + fileItem.right) / 2) + " " +
        std::to_string((fileItem.top + fileItem.bottom) / 2));
    Say("READY");

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
