// Window messages and clipboard formats the program registers while it is being loaded,
// before start-up, so that every window of the process agrees on their numbers from the
// first message on.
#pragma once

#include "afxwin.h"

struct ProgramRegistrations {
    // The trace list's and the trace window's copies of the trace-change message.
    UINT traceListChange = 0;
    UINT traceWindowChange = 0;
    UINT setCaptionPainter = 0;
    UINT getCaptionPainter = 0;
    UINT dockMdiChild = 0;
    UINT popupBarOk = 0;
    UINT popupBarCancel = 0;
    UINT popupBarCustomButtonPicked = 0;
    UINT popupBarTearOff = 0;
    // Clipboard formats: a toolbar command button and a shortcut-bar child item.
    UINT toolbarButtonFormat = 0;
    UINT shortcutBarItemFormat = 0;
};

// The registrations, made once, in the order of the fields above.
const ProgramRegistrations& GetProgramRegistrations();
