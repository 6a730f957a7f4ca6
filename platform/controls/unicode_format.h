// CCM_SETUNICODEFORMAT and CCM_GETUNICODEFORMAT, which every common control answers: the
// control only remembers which character set its owner asked its notifications in.
#pragma once

#include "platform/controls/common_controls.h"
#include "platform/user/window_props.h"

namespace corvale::controls {

// The answer to either message: the format before a set, the current one for a get. A
// control starts in the format of the window system it was made through (ANSI here).
inline LRESULT UnicodeFormatMessage(HWND hwnd, UINT msg, WPARAM wParam) {
    static constexpr char kProperty[] = "CorvaleControlUnicodeFormat";
    LRESULT current = GetPropA(hwnd, kProperty) ? TRUE : FALSE;
    if (msg == CCM_SETUNICODEFORMAT) {
        if (wParam)
            SetPropA(hwnd, kProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(1)));
        else
            RemovePropA(hwnd, kProperty);
    }
    return current;
}

}  // namespace corvale::controls
