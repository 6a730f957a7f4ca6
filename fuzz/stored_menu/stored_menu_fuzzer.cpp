// A stored menu comes from the profile, which the user or another program may have
// damaged: the reader must refuse a damaged one whole, and what it accepts must go into a
// menu.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/bars/menu_bar.h"

namespace {

void Insert(const std::vector<COXStoredMenuItem>& items, HMENU hMenu) {
    for (const COXStoredMenuItem& item : items) {
        if (item.bPopup) {
            HMENU hPopup = ::CreatePopupMenu();
            Insert(item.children, hPopup);
            ::AppendMenu(hMenu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(hPopup), item.strText);
        } else {
            ::AppendMenu(hMenu, static_cast<UINT>(item.nType) & MF_SEPARATOR, static_cast<UINT>(item.nID),
                         item.strText);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<COXStoredMenuItem> items;
    if (!ReadStoredMenu(data, static_cast<UINT>(size), items))
        return 0;
    HMENU hMenu = ::CreateMenu();
    Insert(items, hMenu);
    ::DestroyMenu(hMenu);
    return 0;
}
