// What the common dialogs are built from: an in-memory dialog template (the dialog and
// its items one after the other in the binary layout the dialog manager reads, so each
// is an ordinary dialog of real controls), and the dialog procedure the pickers share.
#pragma once

#include <vector>

#include "platform/core/wintypes.h"
#include "platform/user/api.h"

namespace corvale::mfc {

class DialogTemplateBuilder {
public:
    // `style` gets DS_SETFONT added: every common dialog uses the dialog font "MS Shell Dlg" 8.
    DialogTemplateBuilder(const char* caption, DWORD style, short cx, short cy);

    // One control; its class is named by text ("Button", "Edit", a private class...).
    // WS_CHILD is added; WS_VISIBLE only when the caller asks for it.
    void Add(const char* windowClass, const char* text, WORD id, DWORD style, short x, short y, short cx, short cy,
             DWORD exStyle = 0);

    // The finished template: valid until the next Add.
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    void Word(WORD value);
    void Dword(DWORD value);
    void Text(const char* utf8);

    std::vector<BYTE> m_bytes;
    std::size_t m_countOffset = 0;
    WORD m_count = 0;
};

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
