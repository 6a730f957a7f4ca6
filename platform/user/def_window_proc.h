// The default window procedure: what a window does with a message its own procedure
// passes on — the non-client area, activation, text, closing, sizing and moving.
#pragma once

#include "platform/user/user_types.h"

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
#define DefWindowProc DefWindowProcA

namespace corvale::user {

// The system menu belongs to the menu part of the window system; it installs this
// handler to open it at the point given (below the caption icon when asked for from the
// icon or by Alt+Space, at the mouse for a right click on the caption).
using SystemMenuHandler = void (*)(HWND hwnd, POINT screenPoint, bool fromKeyboard);
void SetSystemMenuHandler(SystemMenuHandler handler);

// The menu bar's keyboard entry (F10, a lone Alt, Alt+letter): installed by the menu part.
using MenuBarKeyHandler = void (*)(HWND hwnd, WPARAM key);
void SetMenuBarKeyHandler(MenuBarKeyHandler handler);

// The menu bar of a top-level window: the menu part draws it in the non-client area
// (`bar` in window coordinates of a DC whose (0,0) is the window's corner) and tracks
// it when the mouse presses on it. Without a painter the bar is an empty strip.
using MenuBarPainter = void (*)(HDC hdc, HWND hwnd, const RECT& bar);
using MenuBarMouseHandler = void (*)(HWND hwnd, POINT screenPoint);
void SetMenuBarHandlers(MenuBarPainter painter, MenuBarMouseHandler mouse);
MenuBarPainter CurrentMenuBarPainter();
MenuBarMouseHandler CurrentMenuBarMouseHandler();

}  // namespace corvale::user
