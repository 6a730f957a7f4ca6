// What the docking scenes share: a sizeable pane holding an edit, and two panes sharing
// one row of a dock bar.
#pragma once

#include "afxext.h"
#include "toolkit/bars/size_control_bar.h"
#include "toolkit/bars/size_dock_bar.h"

namespace corvale::demo {

// A pane whose edit fills its client area.
class CEditPane : public COXSizeControlBar {
public:
    BOOL CreatePane(CFrameWnd* pFrame, LPCTSTR lpszName, UINT nID, CSize size, LPCTSTR lpszText) {
        if (!Create(pFrame, lpszName, nID, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(CPoint(0, 0), size)))
            return FALSE;
        const DWORD dwEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE;
        if (!m_edit.Create(dwEditStyle, CRect(0, 0, 10, 10), this, kEditId))
            return FALSE;
        m_edit.SetWindowText(lpszText);
        EnableDocking(CBRS_ALIGN_ANY);
        return TRUE;
    }
    void OnSizedOrDocked(int, int, BOOL, int) override {
        if (m_edit.m_hWnd == nullptr)
            return;
        CRect rect;
        GetClientRect(&rect);
        m_edit.MoveWindow(&rect);
    }

private:
    static constexpr UINT kEditId = 1;
    CEdit m_edit;
};

// The second pane, docked in the same bar, joins the row of the first; the row is shared
// evenly.
inline void ShareRow(COXSizeDockBar& dockBar, CControlBar& first, CControlBar& second) {
    dockBar.RemoveControlBar(&second);
    dockBar.m_arrBars.InsertAt(dockBar.FindBar(&first) + 1, &second);
    dockBar.EqualizeRow(dockBar.FindBar(&first));
}

}  // namespace corvale::demo
