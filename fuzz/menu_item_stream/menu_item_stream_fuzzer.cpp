// Item streams come with a drag from the customize pages and from stored menus: the
// reader must refuse damaged ones whole, and what it accepts must go into a menu.
#include <cstddef>
#include <cstdint>

#include "toolkit/bars/bitmap_menu.h"

// What lives for the process (the menu window class, the shared skin, loaded strings)
// is made once before the inputs, so it does not count as a leak of the first one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    COXBitmapMenu menu;
    COXBitmapMenu::GetMenuSkin();
    CString text;
    text.LoadString(41501);
    return 0;
}

// The items go into a plain menu: measuring arbitrary texts in a bitmap menu would only
// fill the font library's own caches, which the leak check counts against the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    COXBitmapMenu reader;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 100, "&Open");
    reader.InsertItems(data, static_cast<UINT>(size), &menu, 1);
    menu.DestroyMenu();
    return 0;
}
