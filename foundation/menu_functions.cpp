/*
 * Walks the top level of a menu and copies two things from the dialog control whose identifier
 * matches each item: the check state and the enabled state.
 */
#include "foundation/menu_functions.h"

#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/menu_types.h"
#include "platform/user/message_queue.h"
#include "platform/user/window.h"

#ifndef BM_GETCHECK
// These are the standard button message and state values, defined here only when the included
// headers lack them.
#define BM_GETCHECK 0x00F0
#endif
#ifndef BST_CHECKED
#define BST_CHECKED 0x0001
#endif

void SyncMenuWithDialog(HMENU menu, HWND dialog) {
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        const UINT id = GetMenuItemID(menu, position);
        // Submenus have no identifier of their own.
        if (id == static_cast<UINT>(-1))
            continue;
        const HWND control = GetDlgItem(dialog, static_cast<int>(id));
        if (!control)
            continue;
        // Only an exact BST_CHECKED counts as checked, so an indeterminate button, or a control
        // that answers 0, leaves the item unchecked.
        const bool checked = SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
        // The item is addressed by position, which matches the loop, rather than by identifier.
        CheckMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
        EnableMenuItem(menu, static_cast<UINT>(position),
                       MF_BYPOSITION | (IsWindowEnabled(control) ? MF_ENABLED : MF_GRAYED));
    }
}
