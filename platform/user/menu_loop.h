// The menu tracking loop: the menu bar of a window and popup menus shown in windows
// of the class "#32768" (created through the class registry, so that a program may
// register its own class of that name), driven by the mouse and the keyboard, with
// the owner's notifications in the system's order.
//
// The contract of the loop, in the order of events:
//  - opening: WM_ENTERMENULOOP (TRUE only for TrackPopupMenu), WM_INITMENU (the bar, or
//    the tracked popup; the system menu is first prepared for the window's state), then for
//    each popup as it opens WM_INITMENUPOPUP and a WM_MEASUREITEM per owner-drawn
//    item; the popup window is shown and painted at once (WM_DRAWITEM per owner-drawn
//    item), and a popup opened by the keyboard selects its first item;
//  - every change of the selected item: WM_MENUSELECT with the item's command (its
//    position for a submenu) and flags, then the item repainted;
//  - keys: Up and Down move in the open popup, Right opens a submenu (or moves along
//    the bar), Left closes one (or moves along the bar), Enter opens or chooses, a
//    letter chooses by mnemonic (else WM_MENUCHAR decides), Escape closes one level
//    and from the last level ends the loop; VK_ESCAPE sent or posted to a popup window
//    closes that level;
//  - ending: each popup gets WM_UNINITMENUPOPUP as it closes (MF_SYSMENU in the high
//    word of lParam for the system menu), then WM_MENUSELECT with 0xFFFF and no menu,
//    WM_EXITMENULOOP (as WM_ENTERMENULOOP), and finally the chosen command is posted as
//    WM_COMMAND (WM_SYSCOMMAND from the system menu) unless TPM_RETURNCMD asked for it.
// TPM_NONOTIFY sends none of these. WM_ENTERIDLE (MSGF_MENU) goes to the owner each
// time the queue runs dry.
#pragma once

#include "platform/user/menu_types.h"

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
BOOL EndMenu();
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect);
int MenuItemFromPoint(HWND hwnd, HMENU menu, POINT screenPoint);

namespace corvale::user {

// Installs the menu bar's painter and its mouse and keyboard entries, and the system
// menu, in the default window procedure (done when a window gets a menu bar).
void InstallMenuLoop();

// Registers the system's popup menu window class "#32768"; it exists from the start,
// so a program can read its information before the first menu opens.
void EnsureMenuPopupClass();

// The menu this thread is tracking (the deepest open popup, or the bar), or null.
HMENU CurrentTrackedMenu();

}  // namespace corvale::user
