// Timers on the clock service. A due timer yields WM_TIMER only when no other message
// waits; a timer that fell due several times while the thread was busy fires once.
#pragma once

#include "platform/user/user_types.h"

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
