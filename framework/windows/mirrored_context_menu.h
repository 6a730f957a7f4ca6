// The context menu of a form or dialog: a menu resource whose items carry the command
// ids of the window's own buttons, each item enabled or greyed like its button.
#pragma once

#include <afxwin.h>

// The "no context menu" value of a window's menu id.
constexpr UINT kNoContextMenu = static_cast<UINT>(-1);

// Shows the first popup of menu resource `menuId` at `point` (screen) for `owner`, with
// menu images `imageSize` pixels square; nothing when the id is kNoContextMenu or the
// menu cannot be loaded.
void ShowMirroredContextMenu(CWnd* owner, UINT menuId, CPoint point, int imageSize = 32);

// Enables or greys every item of `popup` whose id is a child control of `owner`, like
// that control; separators and other items stay as the resource has them.
void MirrorButtonStates(CWnd* owner, CMenu* popup);

// The menu handling the framework's forms and dialogs share: an owner-drawn popup is
// brought up to date before it opens, and its keyboard shortcuts are looked up by the
// owner-drawn menu (false: not an owner-drawn menu, the default handling answers).
void OnOwnerDrawnMenuPopup(CMenu* pPopupMenu, BOOL bSysMenu);
bool OwnerDrawnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu, LRESULT& result);
