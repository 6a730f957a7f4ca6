// Item streams come with a drag from the customize pages and from stored menus: the
// reader must refuse damaged ones whole, and what it accepts must go into a menu.
#include <cstddef>
#include <cstdint>

#include "toolkit/bars/bitmap_menu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    COXBitmapMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 100, "&Open");
    menu.InsertItems(data, static_cast<UINT>(size), &menu, 1);
    return 0;
}
