// The picker popups' own message loops share how they end.
#pragma once

#include "afxwin.h"

// The next message of a picker's loop, or false when the pick must end as cancelled: on a
// loop error, on cancel mode, and on a quit request, which is posted again so that the
// program's own loop ends too.
inline bool GetPopupMessage(MSG& msg) {
    const BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    return got > 0 && msg.message != WM_CANCELMODE;
}

// Dispatches a message of a picker's loop; false when the picker's window was destroyed
// meanwhile. A picker's loop runs inside its owner's handler, and closing the owner from
// inside the loop (Alt+F4 on the frame) destroys the picker and may delete the objects
// the loop belongs to: the loop then ends at once without touching its object, and the
// handler that started it asks the same of its own window before it touches itself.
inline bool DispatchPopupMessage(const MSG& msg, HWND popup) {
    ::DispatchMessage(&msg);
    return ::IsWindow(popup) != FALSE;
}
