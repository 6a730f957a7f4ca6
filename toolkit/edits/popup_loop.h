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
