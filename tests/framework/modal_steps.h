// Driving a modal dialog from inside its loop (the class library tests' driver), with
// the helpers the framework's dialogs need besides: delivering queued input through
// the dialog manager, and a control's place in its dialog.
#pragma once

#include <afxwin.h>

#include "tests/platform/mfc/modal_driver.h"

namespace corvale::framework::testing {

using corvale::mfc::testing::ItemText;
using ModalSteps = corvale::mfc::testing::ModalDriver;

// Delivers what is queued, the dialog's keys through its dialog manager.
inline void PumpDialog(HWND dialog) {
    MSG msg;
    for (int i = 0; i < 5000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (dialog && ::IsWindow(dialog) && ::IsDialogMessage(dialog, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// A control's rectangle in its dialog's client coordinates.
inline CRect ItemRect(HWND dialog, int id) {
    CRect rect;
    ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace corvale::framework::testing
