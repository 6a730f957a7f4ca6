// What the common dialogs are built from: an in-memory dialog template, and the dialog
// procedure the pickers share.
#pragma once

#include <vector>

#include "platform/core/wintypes.h"
#include "platform/user/api.h"
#include "platform/user/dialog_template_builder.h"

namespace corvale::mfc {

// The template builder belongs to the dialog manager; the common dialogs use it here.
using user::DialogTemplateBuilder;

// The pickers' dialog procedure. The picker object comes as the initialisation
// parameter and stays with the dialog. A hook procedure the caller gave sees every
// message first (one it handles goes no further) and WM_INITDIALOG with the caller's
// record, after the picker has filled its controls. `Picker` gives Attach(HWND),
// Hook() (null without one), RecordParam() and Handle(msg, wParam, lParam).
template <class Picker>
INT_PTR CALLBACK PickerDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* picker = reinterpret_cast<Picker*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        picker->Attach(dialog);
        if (auto hook = picker->Hook())
            return static_cast<INT_PTR>(hook(dialog, msg, wParam, picker->RecordParam()));
        return TRUE;
    }
    auto* picker = reinterpret_cast<Picker*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (!picker)
        return FALSE;
    if (auto hook = picker->Hook(); hook && hook(dialog, msg, wParam, lParam))
        return TRUE;
    return picker->Handle(msg, wParam, lParam);
}

}  // namespace corvale::mfc
