#include "toolkit/edits/drop_edit.h"

void AdjustPopupRect(RECT& rc, const RECT& rcAnchor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfo(::MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST), &info))
        return;
    const RECT& monitor = info.rcMonitor;
    const LONG width = rc.right - rc.left;
    const LONG height = rc.bottom - rc.top;
    if (rc.left + width > monitor.right)
        rc.left = monitor.right - width;
    if (rc.left < monitor.left)
        rc.left = monitor.left;
    rc.right = rc.left + width;
    if (rc.bottom > monitor.bottom) {
        rc.bottom = rcAnchor.top;
        rc.top = rc.bottom - height;
    }
}

IMPLEMENT_DYNCREATE(COXBrowseDirEdit, COXEdit)
IMPLEMENT_DYNCREATE(COXBrowseFileEdit, COXEdit)

namespace {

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
