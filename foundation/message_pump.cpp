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

}  // namespace

int PumpMessages() {
    if (g_pumping)
        return 1;
    PumpGuard guard;
    while (PeekMessage(&g_pumpMessage, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!PeekMessage(&g_pumpMessage, nullptr, 0, 0, PM_REMOVE))
            break;
        if (g_pumpMessage.message == WM_QUIT) {
            PostQuitMessage(0);
            return 0;
        }
        TranslateMessage(&g_pumpMessage);
        DispatchMessage(&g_pumpMessage);
    }
    return 1;
}
