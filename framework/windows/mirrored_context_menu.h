// The context menu of a form or dialog: a menu resource whose items carry the command
// ids of the window's own buttons, each item enabled or greyed like its button.
#pragma once

#include <afxwin.h>

// The "no context menu" value of a window's menu id.
constexpr UINT kNoContextMenu = static_cast<UINT>(-1);

// Shows the first popup of menu resource `menuId` at `point` (screen) for `owner`;
// nothing when the id is kNoContextMenu or the menu cannot be loaded.
void ShowMirroredContextMenu(CWnd* owner, UINT menuId, CPoint point);

// Enables or greys every item of `popup` whose id is a child control of `owner`, like
// that control; separators and other items stay as the resource has them.
void MirrorButtonStates(CWnd* owner, CMenu* popup);
