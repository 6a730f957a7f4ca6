/*
 * Holds the out-of-line parts of the drop edits: fitting a popup onto a monitor, the path setters
 * of the folder and file edits, the colour edit's display, and data exchange for the colour edit.
 */
#include "toolkit/edits/drop_edit.h"

void AdjustPopupRect(RECT& rc, const RECT& rcAnchor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfo(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &info))
        return;
    const RECT& monitor = info.rcMonitor;
    const LONG width = rc.right - rc.left;
    const LONG height = rc.bottom - rc.top;
    // Example: width 200, rc.left 1800 and monitor right 1920 give rc.left 1720. The left-edge
    // check comes second, so a popup wider than the monitor starts at its left edge.
    if (rc.left + width > monitor.right)
        rc.left = monitor.right - width;
    if (rc.left < monitor.left)
        rc.left = monitor.left;
    rc.right = rc.left + width;
    // A popup too low is flipped to end at the anchor's top, keeping its height. Its new top is
    // not checked against the monitor.
    if (rc.bottom > monitor.bottom) {
        rc.bottom = rcAnchor.top;
        rc.top = rc.bottom - height;
    }
}

IMPLEMENT_DYNCREATE(COXBrowseDirEdit, COXEdit)
IMPLEMENT_DYNCREATE(COXBrowseFileEdit, COXEdit)

namespace {

// The data is emptied before the path is entered, so no text is left over from before. The caret
// and scroll steps need a live window, because a path can be set before the control exists.
void SetInputPath(COXEdit& edit, LPCTSTR pszPath) {
    edit.EmptyData(TRUE);
    edit.SetInputData(pszPath, 0);
    if (::IsWindow(edit.m_hWnd)) {
        edit.SetCaretToNextInput(0);
        edit.SendMessage(EM_SCROLLCARET);
    }
}

}  // namespace

void COXBrowseDirEdit::SetPath(LPCTSTR pszPath) { SetInputPath(*this, pszPath); }

void COXBrowseFileEdit::SetPath(LPCTSTR pszPath) { SetInputPath(*this, pszPath); }

IMPLEMENT_DYNCREATE(COXBrowseColorEdit, COXEdit)

void COXBrowseColorEdit::ShowColor(COLORREF clr) {
    if (!::IsWindow(m_hWnd))
        return;
    if (m_bShowColor) {
        if (clr == OX_NO_COLOR) {
            SetBkColor(::GetSysColor(COLOR_WINDOW), TRUE);
            SetTextColor(::GetSysColor(COLOR_WINDOWTEXT), TRUE);
        } else {
            // A text colour far from the background in every channel.
            const auto distance = [](int a, int b) { return a > b ? a - b : b - a; };
            SetBkColor(clr, TRUE);
            SetTextColor(RGB(distance(0x40, GetRValue(clr)), distance(0x80, GetGValue(clr)),
                             distance(0xFF, GetBValue(clr))),
                         TRUE);
        }
    }
    // The name and value text is updated whether or not colouring is on.
    EmptyData(TRUE);
    SetInputData(GetColorText(clr), 0);
}

void DDX_BrowseColorEdit(CDataExchange* pDX, int nIDC, COLORREF& clr) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    // When the control was not subclassed as a COXBrowseColorEdit, no permanent object or a
    // different type yields null, and nothing is exchanged.
    auto* edit = dynamic_cast<COXBrowseColorEdit*>(CWnd::FromHandlePermanent(hWnd));
    if (!edit)
        return;
    if (pDX->m_bSaveAndValidate) {
        clr = edit->GetColor();
    } else {
        edit->SetColor(clr);
    }
}
