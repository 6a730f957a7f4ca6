// The menu records behind HMENU, for the menu loop and the menu bar (internal).
#pragma once

#include <string>
#include <vector>

#include "platform/user/menu_types.h"

namespace corvale::user {

struct MenuItemRecord {
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    HMENU submenu = nullptr;
    std::string text;
    HBITMAP checkedBitmap = nullptr;
    HBITMAP uncheckedBitmap = nullptr;
    HBITMAP itemBitmap = nullptr;
    ULONG_PTR data = 0;
    // Filled by the menu loop when it lays the menu out (window coordinates of the
    // menu window or of the menu bar's window).
    RECT rect{};
};

struct MenuRecord {
    std::vector<MenuItemRecord> items;
    bool popup = false;
    DWORD helpId = 0;
    HWND barOwner = nullptr;  // the window whose bar this is
};

// Null for an invalid handle. The record lives until DestroyMenu.
MenuRecord* MenuFromHandle(HMENU menu);
// Position of the item with the command (searching submenus, like MF_BYCOMMAND);
// `owner` receives the menu that holds it.
int FindItemByCommand(HMENU menu, UINT command, HMENU* owner);
// The position of the item's mnemonic letter (after "&"), upper-cased; 0 when none.
char MnemonicOf(const std::string& text);

// The window's system menu with Restore, Move, Size, Minimize and Maximize greyed or
// enabled after the window's state (normal, minimised, maximised) and its styles
// (sizing border, minimise and maximise boxes), as it is before it shows.
HMENU PrepareSystemMenu(HWND hwnd);
// Whether the prepared system menu has the command's item, and enabled: the caption
// asks only for what the menu offers.
bool SystemMenuOffers(HWND hwnd, UINT command);

}  // namespace corvale::user
