// Keeps a menu in step with a dialog's controls.
#pragma once

#include "platform/core/wintypes.h"

// Each item whose identifier names a control of the dialog is checked when the control
// reports itself checked and greyed when the control is disabled.
void SyncMenuWithDialog(HMENU menu, HWND dialog);
