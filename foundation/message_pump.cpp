#include "foundation/message_pump.h"

namespace {

// The message record shared by every call, as the long operations expect.
MSG g_pumpMessage;
bool g_pumping = false;

class PumpGuard {
public:
    PumpGuard() { g_pumping = true; }
    ~PumpGuard() { g_pumping = false; }
};

// One message through the application's own pump, so that accelerators, dialog keys
// and the framework's pre-translation see it; without an application object, plainly.
BOOL PumpOne() {
    if (CWinThread* thread = AfxGetThread())
        return thread->PumpMessage();
    if (!PeekMessage(&g_pumpMessage, nullptr, 0, 0, PM_REMOVE))
        return TRUE;
    if (g_pumpMessage.message == WM_QUIT)
        return FALSE;
    TranslateMessage(&g_pumpMessage);
    DispatchMessage(&g_pumpMessage);
    return TRUE;
}

}  // namespace

int PumpMessages() {
    if (g_pumping)
        return 1;
    PumpGuard guard;
    while (PeekMessage(&g_pumpMessage, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!PumpOne()) {
            PostQuitMessage(0);
            return 0;
        }
    }
    return 1;
}
