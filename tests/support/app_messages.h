// The program's own loop, as the running program has it: every message passes the
// application's pre-translation (the windows' keys, accelerators, dialog keys) before
// it is dispatched.
#pragma once

#include "afxwin.h"
#include "platform/user/input_injection.h"

namespace corvale::test {

// Delivers what is queued until the queue is empty (or WM_QUIT comes).
inline void DeliverAppMessages() {
    MSG msg;
    for (int i = 0; i < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (msg.message == WM_QUIT)
            break;
        if (!AfxGetApp()->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}

// A key pressed where the keyboard is, and delivered.
inline void PressAppKey(BYTE key, unsigned modifiers = corvale::user::kNoModifier) {
    corvale::user::PressKey(key, modifiers);
    DeliverAppMessages();
}

}  // namespace corvale::test
