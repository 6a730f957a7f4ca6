// The owner-draw messages a parent reflects back to its control go to the control's own
// DrawItem, MeasureItem, CompareItem and DeleteItem.
#pragma once

#include "afxwin.h"

// The control type a WM_CTLCOLOR handler is told when a combo box's list asks for its
// colours (WM_CTLCOLORLISTBOX's offset from WM_CTLCOLORMSGBOX).
constexpr UINT kCtlColorListBox = WM_CTLCOLORLISTBOX - WM_CTLCOLORMSGBOX;

// TRUE when the message was one of them (its answer in *pResult).
template <class Control>
BOOL DispatchOwnerDrawNotify(Control* pControl, UINT message, LPARAM lParam, LRESULT* pResult) {
    LRESULT result = TRUE;
    switch (message) {
    case WM_DRAWITEM: pControl->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: pControl->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM: result = pControl->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)); break;
    case WM_DELETEITEM: pControl->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
    default: return FALSE;
    }
    if (pResult != nullptr)
        *pResult = result;
    return TRUE;
}
