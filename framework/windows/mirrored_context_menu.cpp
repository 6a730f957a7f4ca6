/*
 * Shows a context menu whose item ids are the owner's child-control ids, greying each item whose
 * control is disabled, and passes owner-drawn menu events on to BCMenu. The chosen item reaches
 * the owner as a WM_COMMAND carrying that id, the same message a click on the button sends.
 */
#include "framework/windows/mirrored_context_menu.h"

#include "controls/chrome/bc_menu.h"

void MirrorButtonStates(CWnd* owner, CMenu* popup) {
    if (!owner || !popup)
        return;
    const int count = popup->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        const UINT id = popup->GetMenuItemID(i);
        // Separators give 0 here and submenus give -1, so neither is touched.
        if (id == 0 || id == static_cast<UINT>(-1))
            continue;
        HWND control = ::GetDlgItem(owner->m_hWnd, static_cast<int>(id));
        if (!control)
            continue;
        popup->EnableMenuItem(id, MF_BYCOMMAND | (::IsWindowEnabled(control) ? MF_ENABLED : MF_GRAYED));
    }
}

void ShowMirroredContextMenu(CWnd* owner, UINT menuId, CPoint point, int imageSize) {
    if (menuId == kNoContextMenu || !owner || !::IsWindow(owner->m_hWnd))
        return;
    // The menus draw their items themselves, with square images.
    BCMenu::SetImageSize(imageSize, imageSize);
    BCMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    if (CMenu* popup = menu.GetSubMenu(static_cast<int>(0))) {
        MirrorButtonStates(owner, popup);
        // Without TPM_RETURNCMD the chosen command is sent to the owner. The call returns only
        // once the menu has closed, after which the loaded menu is destroyed.
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, owner);
    }
    menu.DestroyMenu();
}

void OnOwnerDrawnMenuPopup(CMenu* pPopupMenu, BOOL bSysMenu) {
    if (!bSysMenu && pPopupMenu && BCMenu::IsRegisteredMenu(pPopupMenu))
        BCMenu::UpdateOwnerDrawItems(pPopupMenu);
}

bool OwnerDrawnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu, LRESULT& result) {
    if (!pMenu || !BCMenu::IsRegisteredMenu(pMenu))
        return false;
    result = BCMenu::HandleMenuChar(nChar, nFlags, pMenu);
    return true;
}
