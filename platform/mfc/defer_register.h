// Window classes the framework registers on demand. Programs ask for a group of classes
// before they make windows of them from templates.
#pragma once

#include "platform/core/wintypes.h"

// The groups of classes that can be asked for.
constexpr LONG AFX_WNDCOMMCTLS_REG = 0x00010;

// Registers the classes of the groups in fToRegister; TRUE when all of them are there.
// The framework's own classes are registered as they are first used, so only the
// common controls need the call.
BOOL AfxEndDeferRegisterClass(LONG fToRegister);

// What a common control's wrapper asks for before it makes its window, so that a program
// that never initialised the common controls still gets its control.
inline BOOL AfxDeferRegisterClass(LONG fToRegister) { return AfxEndDeferRegisterClass(fToRegister); }
