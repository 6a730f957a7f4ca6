/*
 * Implements the default window procedure. DefWindowProcA looks up the window record, marks the
 * thread as inside the default procedure for the length of the call, and switches on the message.
 * Mouse presses on the frame are turned into WM_SYSCOMMAND codes, and OnSysCommand carries them
 * out. Moving, sizing and caption-button tracking each run a modal loop that holds the mouse
 * capture. System-menu and menu-bar requests go to handlers installed from outside through the
 * Set... functions. Several messages of child windows (cursor, context menu, wheel, help, mouse
 * activation) are offered to the parent first. A thread flag notes an Alt pressed alone between
 * the key messages.
 */
#include "platform/user/def_window_proc.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/user/cursor.h"
#include "platform/user/help.h"
#include "platform/user/keyboard.h"
#include "platform/user/hooks.h"
#include "platform/user/input.h"
#include "platform/user/menu_internal.h"
#include "platform/user/message_queue.h"
#include "platform/user/win_event.h"
#include "platform/user/nonclient.h"
#include "platform/user/paint.h"
#include "platform/user/scrollbar.h"
#include "platform/user/system_params.h"
#include "platform/user/window.h"
#include "platform/user/window_class_table.h"
#include "platform/user/window_dc.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_internal_ops.h"
#include "platform/user/window_pos.h"
#include "platform/user/window_tree_ops.h"

namespace corvale::user {

bool FocusActivationPending();
void PaintNonClient(Window* w, HRGN region);
HBRUSH BackgroundBrushOf(Window* w);
LRESULT EraseBackground(Window* w, HDC hdc);
LRESULT CtlColorDefault(UINT msg, HDC hdc);

namespace {

// Installed through the Set... functions below. Each call site here checks the system-menu,
// menu-bar key and menu-bar mouse handlers for null, so while one is missing its request is
// dropped. The painter is never called here; it is only handed out by CurrentMenuBarPainter.
SystemMenuHandler g_systemMenu = nullptr;
MenuBarKeyHandler g_menuBarKey = nullptr;
MenuBarPainter g_menuBarPainter = nullptr;
MenuBarMouseHandler g_menuBarMouse = nullptr;

// Whether Alt went down and no other key followed while it was held: only then does the
// release of Alt enter the menu bar. Alt+letter has already asked for its menu through
// WM_SYSCHAR, and Alt with another key is a shortcut, not a request for the menu. The
// thread's input keeps it as it takes keys (a key a control handles without this
// procedure counts as well); the messages seen here keep it for keys sent, not typed.
bool& AltPressedAlone() { return CurrentThread().altPressedAlone; }

// Keyboard steps of the move and size loop, in pixels.
constexpr int kKeyboardStep = 8;

// Marks the thread as running the default procedure for one DefWindowProcA call. It raises the
// depth and records the window, then restores both saved values on exit. Calls nested through
// SendMessageA therefore unwind to the outer values: the depth goes 0, 1, 2 and then back to 1 and
// 0.
struct DefProcScope {
    ThreadState& t;
    int savedDepth;
    HWND savedWindow;
    DefProcScope(ThreadState& state, HWND hwnd)
        : t(state), savedDepth(state.defWindowProcDepth), savedWindow(state.defWindowProcWindow) {
        ++t.defWindowProcDepth;
        t.defWindowProcWindow = hwnd;
    }
    ~DefProcScope() {
        t.defWindowProcDepth = savedDepth;
        t.defWindowProcWindow = savedWindow;
    }
};

// Sizing limits hold for top-level windows with a sizing frame or overlapped ones; a child
// of the desktop (a combo's dropped list) has none.
bool HasMinMax(const Window* w) {
    // A popup without WS_THICKFRAME gives false, so WM_WINDOWPOSCHANGING leaves its size alone. A
    // plain overlapped window without a thick frame still gives true.
    return IsTopLevel(w) && ((w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD)));
}

// Returns 0 for any hit code that is not a border. OnNcLButtonDown reads that 0 as "not a sizing
// edge", and MoveSizeLoop reads it as "edge not chosen yet".
UINT SizingEdge(LRESULT hit) {
    switch (hit) {
    case HTLEFT: return WMSZ_LEFT;
    case HTRIGHT: return WMSZ_RIGHT;
    case HTTOP: return WMSZ_TOP;
    case HTTOPLEFT: return WMSZ_TOPLEFT;
    case HTTOPRIGHT: return WMSZ_TOPRIGHT;
    case HTBOTTOM: return WMSZ_BOTTOM;
    case HTBOTTOMLEFT: return WMSZ_BOTTOMLEFT;
    case HTBOTTOMRIGHT: return WMSZ_BOTTOMRIGHT;
    default: return 0;
    }
}

// Moves or sizes `w` by the mouse (or the arrow keys) until the button is released,
// Enter or Escape is pressed, or the capture is taken away. A WM_QUIT ends the loop
// and is posted again for the loops outside.
void MoveSizeLoop(Window* w, UINT command, POINT start) {
    HWND hwnd = w->handle;
    // The command carries the edge in its low four bits and the action in the rest. For example,
    // SC_SIZE + WMSZ_BOTTOMRIGHT splits into SC_SIZE and WMSZ_BOTTOMRIGHT.
    UINT edge = command & 0x000F;
    bool moving = (command & 0xFFF0) == SC_MOVE;
    // A maximised window cannot be moved. It can be sized only when it has a thick frame and is
    // neither maximised nor minimised.
    if (moving && (w->style & WS_MAXIMIZE))
        return;
    if (!moving && (!(w->style & WS_THICKFRAME) || (w->style & (WS_MAXIMIZE | WS_MINIMIZE))))
        return;
    RECT original = w->rect;
    // The CBT hook sees the starting rectangle and can refuse the whole operation before any
    // message is sent.
    if (CallHooks(WH_CBT, HCBT_MOVESIZE, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&original), nullptr))
        return;
    SendToWindow(w, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(hwnd);
    POINT last = start;
    RECT current = original;
    bool cancelled = false;
    // Each step measures the pointer's offset from the previous point. A move shifts the whole
    // rectangle. A size shifts only the chosen edges, clamps the width and height to the tracking
    // limits, and keeps the edge that did not move fixed.
    auto apply = [&](POINT pt) {
        int dx = pt.x - last.x, dy = pt.y - last.y;
        RECT next = current;
        if (moving) {
            next = OffsetRectValue(next, dx, dy);
            SendToWindow(w, WM_MOVING, 0, reinterpret_cast<LPARAM>(&next));
        } else {
            if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
                next.left += dx;
            if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT)
                next.right += dx;
            if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
                next.top += dy;
            if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT)
                next.bottom += dy;
            MINMAXINFO info = QueryMinMaxInfo(w);
            int width = std::clamp<int>(next.right - next.left, info.ptMinTrackSize.x, info.ptMaxTrackSize.x);
            int height = std::clamp<int>(next.bottom - next.top, info.ptMinTrackSize.y, info.ptMaxTrackSize.y);
            // The side that moved is the one recomputed. For example, take left 100 and right 400
            // with a minimum width of 120, and drag the left edge by +250: left becomes 350 and
            // the width 50. The width is clamped to 120, so left becomes 400-120 = 280.
            if (next.left != current.left)
                next.left = next.right - width;
            else
                next.right = next.left + width;
            if (next.top != current.top)
                next.top = next.bottom - height;
            else
                next.bottom = next.top + height;
            // WM_MOVING and WM_SIZING let the window procedure change `next` in place before it is
            // applied.
            SendToWindow(w, WM_SIZING, edge, reinterpret_cast<LPARAM>(&next));
        }
        // The window procedure may have destroyed the window while handling WM_MOVING or
        // WM_SIZING. In that case nothing is applied, and the loop then exits on its IsWindow
        // check.
        last = pt;
        if (!IsWindow(hwnd))
            return;
        current = next;
        // Only the geometry changes: the z-order and activation are left alone.
        SetWindowPos(hwnd, nullptr, current.left, current.top, current.right - current.left,
                     current.bottom - current.top, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    MSG msg;
    for (;;) {
        // The loop ends when another window takes the capture, for example through WM_CANCELMODE,
        // or when this window is destroyed.
        if (GetCapture() != hwnd || !IsWindow(hwnd))
            break;
        // GetMessageA returns 0 for WM_QUIT. The quit code is posted again so that the loop
        // outside this one also stops.
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (CallMsgFilterA(&msg, MSGF_USER))
            continue;
        // Both client and non-client moves count, because the capture sends every pointer message
        // here wherever the pointer is.
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            apply(msg.pt);
        } else if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
            apply(msg.pt);
            break;
        } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            // Escape restores the original rectangle after the loop; Enter keeps the current one.
            if (msg.wParam == VK_ESCAPE) {
                cancelled = true;
                break;
            }
            if (msg.wParam == VK_RETURN)
                break;
            // A size started without an edge, from the keyboard or the menu, has edge 0. The first
            // arrow picks the edge and does not move it. Any other key leaves the edge at 0, so a
            // later arrow can still pick one.
            if (!moving && edge == 0) {
                // Sizing from the keyboard: the first arrow picks the edge to move.
                edge = msg.wParam == VK_LEFT ? WMSZ_LEFT : msg.wParam == VK_RIGHT ? WMSZ_RIGHT
                     : msg.wParam == VK_UP   ? WMSZ_TOP  : msg.wParam == VK_DOWN  ? WMSZ_BOTTOM : 0;
                continue;
            }
            // An arrow acts as a pointer move of kKeyboardStep pixels from the last point, so it
            // goes through the same clamping and messages. For example, VK_RIGHT with the right
            // edge chosen widens the window by 8.
            POINT p = last;
            if (msg.wParam == VK_LEFT)
                p.x -= kKeyboardStep;
            else if (msg.wParam == VK_RIGHT)
                p.x += kKeyboardStep;
            else if (msg.wParam == VK_UP)
                p.y -= kKeyboardStep;
            else if (msg.wParam == VK_DOWN)
                p.y += kKeyboardStep;
            else
                continue;
            apply(p);
        } else {
            // Other messages, painting among them, are processed normally while the loop runs.
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (!IsWindow(hwnd))
        return;
    if (cancelled)
        SetWindowPos(hwnd, nullptr, original.left, original.top, original.right - original.left,
                     original.bottom - original.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The record is looked up again because the window may have been destroyed meanwhile.
    // WM_EXITSIZEMOVE pairs with the WM_ENTERSIZEMOVE sent at the start.
    if (Window* again = FromHandle(hwnd))
        SendToWindow(again, WM_EXITSIZEMOVE, 0, 0);
}

// A caption button acts when the button is released over it, as a real button does.
bool TrackCaptionButton(Window* w, LRESULT hit) {
    // Each move or release repeats the hit test: the button is "inside" only while the pointer is
    // still over the same hit code. The result is true only for a release over the button. Escape,
    // a lost capture, a destroyed window or WM_QUIT (posted again) give false.
    HWND hwnd = w->handle;
    SetCapture(hwnd);
    bool inside = true;
    MSG msg;
    for (;;) {
        if (GetCapture() != hwnd)
            return false;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            Window* now = FromHandle(hwnd);
            if (!now)
                return false;
            inside = DefaultHitTest(now, msg.pt) == hit;
            if (msg.message == WM_LBUTTONUP)
                break;
        } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            inside = false;
            break;
        } else {
            DispatchMessageA(&msg);
        }
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    return inside;
}

// Where the window menu drops when asked for from the caption's icon or the keyboard:
// below the icon, wherever on the icon the click was.
POINT BelowSystemMenuIcon(HWND hwnd) {
    // The point is the left edge plus the frame width, and the top plus the frame height and
    // caption height. With a window at (100,50), frames of 4 and a caption of 18, it is (104,72).
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{r.left + GetSystemMetrics(SM_CXFRAME),
                 r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION)};
}

// The CBT hook can cancel any system command before it runs. The low four bits of wParam tell
// where the command came from, and lParam holds a screen point.
LRESULT OnSysCommand(Window* w, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = w->handle;
    if (CallHooks(WH_CBT, HCBT_SYSCOMMAND, wParam, lParam, nullptr))
        return 0;
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (wParam & 0xFFF0) {
    case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE:
    case SC_SIZE: {
        // A move or size from the keyboard or the menu has no edge bits or no point. It then
        // starts from the current cursor position instead of lParam.
        if (!(wParam & 0x000F) || lParam == 0)
            GetCursorPos(&pt);
        MoveSizeLoop(w, static_cast<UINT>(wParam), pt);
        break;
    }
    case SC_VSCROLL:
    case SC_HSCROLL:
        TrackWindowScrollBar(hwnd, (wParam & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ, pt);
        break;
    case SC_MOUSEMENU:
        // HTMENU in the low bits sends the point to the menu-bar handler. Any other source opens
        // the system menu below the icon, whatever the click point was.
        if ((wParam & 0x000F) == HTMENU) {
            if (g_menuBarMouse)
                g_menuBarMouse(hwnd, pt);
        } else if (g_systemMenu) {
            g_systemMenu(hwnd, BelowSystemMenuIcon(hwnd), false);
        }
        break;
    case SC_KEYMENU:
        // A space opens the system menu. Any other value goes to the menu-bar key handler: 0 from
        // F10 or a lone Alt, or the letter of an Alt+letter.
        if (lParam == ' ') {
            if (g_systemMenu)
                g_systemMenu(hwnd, BelowSystemMenuIcon(hwnd), true);
        } else if (g_menuBarKey) {
            g_menuBarKey(hwnd, static_cast<WPARAM>(lParam));
        }
        break;
    default: break;
    }
    return 0;
}

// Turns a press on each part of the frame into WM_SYSCOMMAND. The hit code is added to the
// command, so OnSysCommand can tell the press came from the mouse.
LRESULT OnNcLButtonDown(Window* w, WPARAM hit, LPARAM lParam) {
    HWND hwnd = w->handle;
    switch (hit) {
    case HTCAPTION: {
        // A press on the caption activates the top-level window first. Activation can destroy the
        // window, which is why IsWindow is checked before the move starts.
        Window* top = TopLevelOf(w);
        if (top && CurrentThread().active != top->handle)
            SetActiveWindow(top->handle);
        if (IsWindow(hwnd))
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
        break;
    }
    case HTVSCROLL:
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_VSCROLL + HTVSCROLL, lParam);
        break;
    case HTHSCROLL:
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_HSCROLL + HTHSCROLL, lParam);
        break;
    case HTMENU:
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTMENU, lParam);
        break;
    case HTSYSMENU:
        if (w->style & WS_SYSMENU)
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + HTSYSMENU, lParam);
        break;
    case HTMINBUTTON:
    case HTMAXBUTTON:
    case HTCLOSE:
    case HTHELP: {
        // A box the style leaves out is drawn disabled and does nothing.
        if ((hit == HTMINBUTTON && !(w->style & WS_MINIMIZEBOX)) || (hit == HTMAXBUTTON && !(w->style & WS_MAXIMIZEBOX)))
            break;
        // The command is sent only if the button is released over it and the window still exists.
        if (!TrackCaptionButton(w, static_cast<LRESULT>(hit)) || !IsWindow(hwnd))
            break;
        // The maximise box toggles: it restores a maximised window and maximises any other.
        WPARAM command = hit == HTCLOSE ? SC_CLOSE
                         : hit == HTMINBUTTON ? SC_MINIMIZE
                         : hit == HTHELP     ? SC_CONTEXTHELP
                                             : ((w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE);
        SendMessageA(hwnd, WM_SYSCOMMAND, command, lParam);
        break;
    }
    default:
        // A sizing border becomes SC_SIZE plus its WMSZ edge; for example, HTBOTTOMRIGHT gives
        // SC_SIZE + WMSZ_BOTTOMRIGHT. Any other hit code does nothing.
        if (UINT edge = SizingEdge(static_cast<LRESULT>(hit)))
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + edge, lParam);
        break;
    }
    return 0;
}

LPCSTR SizingCursorFor(LRESULT hit) {
    switch (hit) {
    case HTLEFT:
    case HTRIGHT: return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return IDC_ARROW;
    }
}

// TRUE means a cursor was set and the caller should stop. FALSE leaves the choice to someone else.
LRESULT OnSetCursor(Window* w, WPARAM wParam, LPARAM lParam) {
    // A parent may choose the cursor for its children.
    if ((w->style & WS_CHILD) && w->parent && w->parent != Desktop())
        if (SendMessageA(w->parent->handle, WM_SETCURSOR, wParam, lParam))
            return TRUE;
    // The hit code is read as a signed short so that negative codes such as HTERROR compare
    // correctly.
    auto hit = static_cast<SHORT>(LOWORD(lParam));
    if (hit == HTCLIENT) {
        // In the client area the class cursor is used. A class without one returns FALSE and
        // leaves the cursor unchanged.
        if (HCURSOR c = w->wndClass->info.hCursor) {
            SetCursor(c);
            return TRUE;
        }
        return FALSE;
    }
    if (hit == HTERROR)
        return FALSE;
    LRESULT code = hit;
    // A frame that cannot be sized, or a maximised window, is treated as a plain border, which
    // maps to the arrow. Any hit code that is not a sizing edge also gives the arrow.
    if (!(w->style & WS_THICKFRAME) || (w->style & WS_MAXIMIZE))
        code = HTBORDER;
    SetCursor(LoadCursorA(nullptr, SizingCursorFor(code)));
    return TRUE;
}

// Copies at most size-1 characters, always adds a terminator, and returns the count without it.
// For example, "Hello" with size 4 gives "Hel" and returns 3. A null buffer or a size of 0 copies
// nothing and returns 0.
int CopyText(const std::string& text, LPSTR buffer, WPARAM size) {
    if (!buffer || size == 0)
        return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// A window without a help context of its own answers with its parent's, and a
// top-level window with its owner's.
DWORD InheritedHelpContext(const Window* w) {
    // Walks from child to parent and from top-level window to owner. It stops at the desktop or at
    // null, and returns 0 when no window on the way has a context id.
    while (w && w != Desktop()) {
        if (w->helpContextId)
            return w->helpContextId;
        w = (w->style & WS_CHILD) ? w->parent : w->owner;
    }
    return 0;
}

// Only a child window reports a control id. The mouse position is the cursor's position when the
// help is sent.
void SendHelpForWindow(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return;
    HELPINFO info{};
    info.cbSize = kHelpInfoSize;
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = (w->style & WS_CHILD) ? GetDlgCtrlID(hwnd) : 0;
    info.hItemHandle = hwnd;
    info.dwContextId = InheritedHelpContext(w);
    GetCursorPos(&info.MousePos);
    SendMessageA(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace

// Passing null switches the feature off again, because each call site checks for null.
void SetSystemMenuHandler(SystemMenuHandler handler) { g_systemMenu = handler; }
void SetMenuBarKeyHandler(MenuBarKeyHandler handler) { g_menuBarKey = handler; }

void SetMenuBarHandlers(MenuBarPainter painter, MenuBarMouseHandler mouse) {
    g_menuBarPainter = painter;
    g_menuBarMouse = mouse;
}

// Both return whatever was installed last, or null if nothing was.
MenuBarPainter CurrentMenuBarPainter() { return g_menuBarPainter; }
MenuBarMouseHandler CurrentMenuBarMouseHandler() { return g_menuBarMouse; }

// The desktop window has no behaviour of its own: every message gets the default handling.
LRESULT CALLBACK DesktopWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace corvale::user

using namespace corvale::user;

// An unknown handle gets 0 for every message.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    DefProcScope scope(CurrentThread(), hwnd);
    switch (msg) {
    // The text is taken only from a real string pointer; a null name or a resource id leaves the
    // text empty. Returning TRUE lets the creation go on.
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            w->text = cs->lpszName;
        // Either standard bar gives the window scroll information for both, each with
        // the range 0..100 until it is set.
        if (w->style & (WS_HSCROLL | WS_VSCROLL)) {
            w->hscroll = ScrollBarState{0, 100, 0, 0, 0, false, (w->style & WS_HSCROLL) != 0, 0};
            w->vscroll = ScrollBarState{0, 100, 0, 0, 0, false, (w->style & WS_VSCROLL) != 0, 0};
        }
        return TRUE;
    }
    // When wParam is nonzero, lParam points to NCCALCSIZE_PARAMS and the proposed window rectangle
    // is rgrc[0]; otherwise it is a plain RECT. That rectangle is replaced in place by the client
    // rectangle.
    case WM_NCCALCSIZE: {
        if (!lParam)
            return 0;
        RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        *r = DefaultClientRect(w, *r);
        return 0;
    }
    case WM_NCHITTEST: return DefaultHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: PaintNonClient(w, reinterpret_cast<HRGN>(wParam)); return 0;
    // Returning TRUE lets the activation change go ahead. A minimised window skips redrawing its
    // frame.
    case WM_NCACTIVATE:
        // The caption shows the new state; nothing else changes here.
        w->activeCaption = wParam != FALSE;
        if (!(w->style & WS_MINIMIZE))
            InvalidateFrame(w);
        return TRUE;
    case WM_NCLBUTTONDOWN: return OnNcLButtonDown(w, wParam, lParam);
    case WM_NCLBUTTONDBLCLK: {
        // The caption asks for what the system menu offers, never for an item it greys
        // or lacks; a window without a system menu goes by its maximise box alone.
        WPARAM command = 0;
        if (wParam == HTCAPTION && IsTopLevel(w))
            command = (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE
                      : (w->style & WS_MAXIMIZEBOX)             ? SC_MAXIMIZE
                                                                : 0;
        else if (wParam == HTSYSMENU && (w->style & WS_SYSMENU))
            command = SC_CLOSE;
        // Take a maximised window with a system menu: a double click on its caption sends
        // SC_RESTORE only if the system menu offers restore.
        if (command && (!(w->style & WS_SYSMENU) || SystemMenuOffers(hwnd, static_cast<UINT>(command))))
            SendMessageA(hwnd, WM_SYSCOMMAND, command, lParam);
        return 0;
    }
    // The character is posted, not sent, so it reaches the window in queue order with the other
    // typed characters.
    case WM_IME_CHAR:
        // A character the input method composed arrives as a typed one.
        PostMessageA(hwnd, WM_CHAR, wParam, lParam);
        return 0;
    // The lParam of a non-client message is already in screen coordinates, so it is passed on
    // unchanged.
    case WM_NCRBUTTONUP:
        if (wParam == HTCAPTION || wParam == HTSYSMENU)
            SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
        return 0;
    case WM_RBUTTONUP: {
        // The lParam of a client message is in client coordinates. It is converted to screen
        // coordinates because WM_CONTEXTMENU carries a screen point.
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &pt);
        SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
        return 0;
    }
    case WM_CONTEXTMENU:
        // A child returns its parent's answer. A top-level window with a system menu opens that
        // menu only when the point lies on the caption or the icon.
        if ((w->style & WS_CHILD) && w->parent && w->parent != Desktop())
            return SendMessageA(w->parent->handle, WM_CONTEXTMENU, wParam, lParam);
        if (g_systemMenu && (w->style & WS_SYSMENU)) {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            LRESULT hit = DefaultHitTest(w, pt);
            if (hit == HTCAPTION || hit == HTSYSMENU)
                g_systemMenu(hwnd, pt, false);
        }
        return 0;
    case WM_MOUSEWHEEL:
    case WM_APPCOMMAND:
    case WM_HELP:
        // These messages go up to the parent. Once a top-level window is reached, the result is 0.
        if ((w->style & WS_CHILD) && w->parent && w->parent != Desktop())
            return SendMessageA(w->parent->handle, msg, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent && w->parent != Desktop()) {
            // A nonzero answer from the parent wins. Otherwise, including when the parent returns
            // 0, the window is activated.
            if (LRESULT answer = SendMessageA(w->parent->handle, WM_MOUSEACTIVATE, wParam, lParam))
                return answer;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: return OnSetCursor(w, wParam, lParam);
    case WM_ACTIVATE:
        // The low word is the activation state and the high word is nonzero when the window is
        // minimised. Focus is given only on activation of a window that is not minimised, and only
        // when no focus activation is pending.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && !FocusActivationPending())
            SetFocus(hwnd);
        return 0;
    case WM_SETTEXT:
        // A resource id where the text belongs is refused, never read as a pointer.
        if (lParam && IS_INTRESOURCE(lParam))
            return FALSE;
        // A null lParam clears the text.
        w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        // WS_CAPTION is two style bits. Both must be set for the window to have a caption to
        // redraw.
        if ((w->style & WS_CAPTION) == WS_CAPTION)
            InvalidateFrame(w);
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd, OBJID_WINDOW, CHILDID_SELF);
        return TRUE;
    case WM_GETTEXT: return CopyText(w->text, reinterpret_cast<LPSTR>(lParam), wParam);
    // The length does not include the terminator.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_ERASEBKGND: return EraseBackground(w, reinterpret_cast<HDC>(wParam));
    // Begin and end together validate the update region, so WM_PAINT does not keep arriving for a
    // window that draws nothing.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pos && !(pos->flags & SWP_NOSIZE) && HasMinMax(w) && !(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
            MINMAXINFO info = QueryMinMaxInfo(w);
            // The maximum is raised to at least the minimum so that the clamp always has a valid
            // range. For example, a minimum of 120 and a maximum of 100 force a width of 120.
            pos->cx = std::clamp<int>(pos->cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
            pos->cy = std::clamp<int>(pos->cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
        }
        return 0;
    }
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // Set for every WM_WINDOWPOSCHANGED, including one with a null lParam.
        w->sentSizeMove = true;
        if (!pos)
            return 0;
        if (!(pos->flags & SWP_NOCLIENTMOVE))
            SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
        // The record is looked up again because the WM_MOVE handler may have destroyed the window.
        if (!(pos->flags & SWP_NOCLIENTSIZE) && (w = FromHandle(hwnd))) {
            w->sizeMoveOnShow = false;  // told now, not again when first shown
            WPARAM type = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
            // A minimized window has no client area to tell of.
            SendMessageA(hwnd, WM_SIZE, type,
                         type == SIZE_MINIMIZED
                             ? 0
                             : MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
        }
        return 0;
    }
    case WM_SYSCOMMAND: return OnSysCommand(w, wParam, lParam);
    case WM_SHOWWINDOW:
        // When its owner is closing, a visible window hides and remembers why. When the owner
        // opens again, only the windows hidden this way come back.
        if (lParam == SW_PARENTCLOSING && !wParam && (w->style & WS_VISIBLE)) {
            w->hiddenWithOwner = true;
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (lParam == SW_PARENTOPENING && wParam && w->hiddenWithOwner) {
            w->hiddenWithOwner = false;
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                         SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_SYSKEYDOWN:
        // A repeated Alt keeps what the first press decided.
        if (wParam != VK_MENU)
            AltPressedAlone() = false;
        else if (!(HIWORD(lParam) & KF_REPEAT))
            AltPressedAlone() = true;
        // Alt+F4 posts SC_CLOSE to the top-level window, but only if that window has a system
        // menu.
        if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN)) {
            Window* top = TopLevelOf(w);
            if (top && (top->style & WS_SYSMENU))
                PostMessageA(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_KEYDOWN:
        // Any ordinary key cancels a pending lone Alt.
        AltPressedAlone() = false;
        // F1 asks for help on the window that has the keyboard; Ctrl+F1 and Alt+F1
        // belong to the application.
        if (wParam == VK_F1 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0)
            SendHelpForWindow(hwnd);
        return 0;
    case WM_SYSKEYUP:
    case WM_KEYUP: {
        // A lone Alt is recognised only at its WM_SYSKEYUP. F10 opens the menu bar on either kind
        // of key release.
        bool altAlone = wParam == VK_MENU && msg == WM_SYSKEYUP && AltPressedAlone();
        if (wParam == VK_MENU)
            AltPressedAlone() = false;
        if (wParam == VK_F10 || altAlone) {
            Window* top = TopLevelOf(w);
            if (top)
                SendMessageA(top->handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
        return 0;
    }
    case WM_SYSCHAR:
        // Alt+Space passes a space, which OnSysCommand turns into the system menu. Any other
        // Alt+character goes on as a menu-bar key.
        if (wParam == ' ' && (HIWORD(lParam) & KF_ALTDOWN)) {
            Window* top = TopLevelOf(w);
            if (top)
                SendMessageA(top->handle, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        } else if (HIWORD(lParam) & KF_ALTDOWN) {
            Window* top = TopLevelOf(w);
            if (top)
                SendMessageA(top->handle, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
        }
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return CtlColorDefault(msg, reinterpret_cast<HDC>(wParam));
    case WM_SETREDRAW:
        // Drawing off means the window counts as hidden to painting, without a hide.
        if (wParam)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~WS_VISIBLE;
        return 0;
    // Any wParam other than ICON_SMALL stands for the big icon. The previous handle is returned.
    case WM_SETICON: {
        HICON old = wParam == ICON_SMALL ? w->iconSmall : w->iconBig;
        (wParam == ICON_SMALL ? w->iconSmall : w->iconBig) = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_SMALL ? w->iconSmall : w->iconBig);
    // Releasing the capture also ends the loops above that hold it, because each one checks
    // GetCapture on every round.
    case WM_CANCELMODE:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_NOTIFYFORMAT: return 1;  // NFR_ANSI
    // A list asking which item a key names gets "do as you would" from a window that
    // does not answer.
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;
    case WM_PRINT: {
        // The window draws itself into a DC whose (0,0) is its top-left corner.
        HDC hdc = reinterpret_cast<HDC>(wParam);
        if ((lParam & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd))
            return 0;
        if (lParam & PRF_NONCLIENT)
            DrawNonClient(hdc, w);
        // The client area's offset inside the window. For example, a client at (104,72) in a
        // window at (100,50) moves the origin by (4,22) after the frame is drawn at (0,0).
        POINT client{w->client.left - w->rect.left, w->client.top - w->rect.top};
        POINT previous;
        OffsetViewportOrgEx(hdc, client.x, client.y, &previous);
        if (lParam & PRF_ERASEBKGND)
            SendMessageA(hwnd, WM_ERASEBKGND, wParam, 0);
        // IsWindow is checked because the erase handler may have destroyed the window.
        if ((lParam & PRF_CLIENT) && IsWindow(hwnd))
            SendMessageA(hwnd, WM_PRINTCLIENT, wParam, lParam);
        if ((lParam & PRF_CHILDREN) && (w = FromHandle(hwnd))) {
            // The handles are collected first, and each one is looked up again before use, because
            // printing a child may destroy windows. The children list is walked from its end to
            // its start, and hidden children are left out.
            std::vector<HWND> children;
            for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
                if ((*it)->style & WS_VISIBLE)
                    children.push_back((*it)->handle);
            for (HWND c : children) {
                Window* cw = FromHandle(c);
                if (!cw)
                    continue;
                POINT inner;
                // Each child's origin is its rectangle's corner added to the current origin.
                // Children are always asked for their frame, background and client, whatever flags
                // the caller gave.
                OffsetViewportOrgEx(hdc, cw->rect.left, cw->rect.top, &inner);
                SendMessageA(c, WM_PRINT, wParam, lParam | PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
                SetViewportOrgEx(hdc, inner.x, inner.y, nullptr);
            }
        }
        // The caller's DC origin is restored exactly as it was.
        SetViewportOrgEx(hdc, previous.x, previous.y, nullptr);
        return 0;
    }
    default: return 0;
    }
}
