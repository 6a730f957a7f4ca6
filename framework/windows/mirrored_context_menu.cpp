#include "framework/windows/mirrored_context_menu.h"

void MirrorButtonStates(CWnd* owner, CMenu* popup) {
    if (!owner || !popup)
        return;
    const int count = popup->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        const UINT id = popup->GetMenuItemID(i);
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        HWND control = ::GetDlgItem(owner->m_hWnd, static_cast<int>(id));
        if (!control)
            continue;
        popup->EnableMenuItem(id, MF_BYCOMMAND | (::IsWindowEnabled(control) ? MF_ENABLED : MF_GRAYED));
    }
}

void ShowMirroredContextMenu(CWnd* owner, UINT menuId, CPoint point) {
    if (menuId == kNoContextMenu || !owner || !::IsWindow(owner->m_hWnd))
        return;
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        MirrorButtonStates(owner, popup);
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, owner);
    }
    menu.DestroyMenu();
}
