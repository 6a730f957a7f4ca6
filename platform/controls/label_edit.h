// The in-place editor of an item's label (list views, tree views): an edit box whose
// parent is the view. Enter keeps the text, Escape drops it, and losing the focus keeps
// it; everything else is the edit box's own behaviour.
#pragma once

#include <string>

#include "platform/controls/control_support.h"
#include "platform/controls/edit.h"

namespace corvale::controls {

// Creates the editor over `at` in the view's font, answering through `proc` (the view's
// LabelEditMessage); `style` adds to a bordered, sideways-scrolling child.
inline HWND CreateLabelEditor(HWND view, int id, const std::string& text, DWORD style, RECT at, HFONT font,
                              WNDPROC proc) {
    HWND edit = CreateWindowExA(0, WC_EDIT, text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL | style, at.left,
                                at.top, at.right - at.left, at.bottom - at.top, view,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    return edit;
}

template <typename State>
LRESULT LabelEditMessage(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam,
                         void (*endEdit)(HWND view, State* state, bool cancel)) {
    HWND view = GetParent(edit);
    State* s = view ? StateOf<State>(view) : nullptr;
    if (s && msg == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS | EditProc(edit, msg, wParam, lParam);
    if (s && msg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        endEdit(view, s, wParam == VK_ESCAPE);
        return 0;
    }
    if (s && msg == WM_CHAR && (wParam == '\r' || wParam == 0x1B))
        return 0;
    if (s && msg == WM_KILLFOCUS && s->edit == edit) {
        LRESULT r = EditProc(edit, msg, wParam, lParam);
        endEdit(view, s, false);
        return r;
    }
    return EditProc(edit, msg, wParam, lParam);
}

}  // namespace corvale::controls
