/*
 * Registers the common control classes when their group is asked for; any other bits succeed
 * without work.
 */
#include "platform/mfc/defer_register.h"

#include "platform/controls/common_controls.h"

BOOL AfxEndDeferRegisterClass(LONG fToRegister) {
    if (fToRegister & AFX_WNDCOMMCTLS_REG) {
        INITCOMMONCONTROLSEX init{};
        init.dwSize = sizeof init;
        init.dwICC = ICC_WIN95_CLASSES;
        if (!::InitCommonControlsEx(&init))
            return FALSE;
    }
    return TRUE;
}
