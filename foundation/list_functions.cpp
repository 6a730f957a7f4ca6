/*
 * Selects one list-view item by sending the control's messages directly: it focuses the control,
 * scrolls to the item, sets the item's state and moves the selection mark.
 */
#include "foundation/list_functions.h"

#include <algorithm>

void SelectListItem(int index, CListCtrl& list) {
    HWND hwnd = list.GetSafeHwnd();
    const int count = static_cast<int>(::SendMessage(hwnd, LVM_GETITEMCOUNT, 0, 0));
    if (count <= 0)
        return;
    // For example, index 10 in a list of 4 items becomes 3, and -2 becomes 0.
    index = std::clamp(index, 0, count - 1);
    ::SetFocus(hwnd);
    ::SendMessage(hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    LVITEMA item{};
    // A full mask sets every state bit, so any state other than selected and focused is cleared on
    // that item.
    item.stateMask = static_cast<UINT>(-1);
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessage(hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    ::SendMessage(hwnd, LVM_SETSELECTIONMARK, 0, index);
    ::SendMessage(hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
}
