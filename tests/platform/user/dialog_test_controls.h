// Small stand-ins for the button, edit and static controls, registered as program
// classes for the dialog tests: they answer WM_GETDLGCODE and the button messages
// as the real controls do, and nothing more.
#pragma once

#include <string>

#include "platform/user/api.h"

namespace corvale::user::testing {

// The style is read again on every message, so a change made by BM_SETSTYLE takes effect on the
// next message. WM_GETDLGCODE maps the button type to the codes the dialog manager uses to find
// push buttons, default buttons and radio buttons; group boxes answer as static.
inline LRESULT CALLBACK FakeButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    UINT type = static_cast<UINT>(style) & BS_TYPEMASK;
    switch (msg) {
    case WM_GETDLGCODE:
        switch (type) {
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case BM_SETSTYLE:
        // Only the type bits are replaced, from wParam; all other style bits stay as they were.
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        return 0;
    // The check state lives in the "check" window property; a button that was never set reads 0,
    // unchecked.
    case BM_GETCHECK: return reinterpret_cast<LRESULT>(GetPropA(hwnd, "check"));
    case BM_SETCHECK:
        SetPropA(hwnd, "check", reinterpret_cast<HANDLE>(wParam));
        return 0;
    case BM_CLICK: {
        // Every auto radio button among the parent's children is cleared and this one checked, so
        // only one of them stays checked.
        if (type == BS_AUTORADIOBUTTON) {
            HWND parent = GetParent(hwnd);
            for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if ((static_cast<UINT>(GetWindowLongA(c, GWL_STYLE)) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessageA(c, BM_SETCHECK, c == hwnd ? BST_CHECKED : BST_UNCHECKED, 0);
        } else if (type == BS_AUTOCHECKBOX) {
            // An auto check box flips between checked and unchecked; BST_INDETERMINATE is never
            // set by a click.
            SendMessageA(hwnd, BM_SETCHECK, SendMessageA(hwnd, BM_GETCHECK, 0, 0) ? BST_UNCHECKED : BST_CHECKED, 0);
        }
        // The parent is notified only after the check state is updated, so a WM_COMMAND handler
        // already reads the new state.
        SendMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), BN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
        return 0;
    }
    // Breaks rather than returns, so DefWindowProcA still gets WM_NCDESTROY.
    case WM_NCDESTROY: RemovePropA(hwnd, "check"); break;
    default: break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline LRESULT CALLBACK FakeEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETDLGCODE) return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (msg == EM_SETSEL) {
        // EM_SETSEL only records that a selection was asked for; the range in wParam and lParam is
        // ignored.
        SetPropA(hwnd, "selected", reinterpret_cast<HANDLE>(1));
        return 0;
    }
    if (msg == WM_NCDESTROY) RemovePropA(hwnd, "selected");
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline LRESULT CALLBACK FakeStaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETDLGCODE) return DLGC_STATIC;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline void RegisterFakeControls() {
    struct Entry {
        const char* name;
        WNDPROC proc;
    } entries[] = {{"Button", FakeButtonProc}, {"Edit", FakeEditProc}, {"Static", FakeStaticProc}};
    for (const Entry& e : entries) {
        WNDCLASSA wc{};
        // Skips a class already registered with the same procedure, so each test can call this
        // again.
        if (GetClassInfoA(nullptr, e.name, &wc) && wc.lpfnWndProc == e.proc) continue;
        // GetClassInfoA may have filled wc, so it is cleared before the new class is described.
        wc = WNDCLASSA{};
        wc.lpfnWndProc = e.proc;
        wc.lpszClassName = e.name;
        RegisterClassA(&wc);
    }
}

// Runs a modeless dialog's share of the message loop.
inline void PumpDialog(HWND dialog) {
    MSG msg;
    // The guard stops after 10000 messages, so a window that keeps posting cannot hang the test.
    for (int guard = 0; guard < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        // Keys the dialog manager handles, such as Tab or Enter, are not translated or dispatched
        // a second time.
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

}  // namespace corvale::user::testing
