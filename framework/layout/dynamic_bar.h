// A docking bar that hosts a resizable dialog: the dialog fills the bar's client area
// after every resize, and the bar cannot shrink below the dialog's design size plus its
// own borders. Commands reach the dialog first.
#pragma once

#include <afxwin.h>

#include "controls/chrome/sizing_control_bar.h"
#include "framework/layout/dynamic_dialog.h"

class cdxCDynamicBar : public CSizingControlBar {
    DECLARE_DYNAMIC(cdxCDynamicBar)
public:
    explicit cdxCDynamicBar(cdxCDynamicBarDlg* pDlg = nullptr) : m_pDlg(pDlg) {}
    BOOL Create(LPCTSTR title, CWnd* parent, CSize size, BOOL hasGripper, UINT id,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    cdxCDynamicBarDlg* GetDialog() const { return m_pDlg; }
    CRect GetBorders() const { return m_rectBorders; }

protected:
    bool HasDialog() const { return m_pDlg && m_pDlg->m_hWnd && ::IsWindow(m_pDlg->m_hWnd); }
    void UpdateMinSize();
    afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    DECLARE_MESSAGE_MAP()

    cdxCDynamicBarDlg* m_pDlg;
    // left, top, right, bottom widths of the bar's non-client area
    CRect m_rectBorders{0, 0, 0, 0};
};

// A bar that makes and owns a dialog of the given class.
template <class DialogClass>
class cdxCDynamicBarT : public cdxCDynamicBar {
public:
    cdxCDynamicBarT() : cdxCDynamicBar(&m_dialog) {}
    DialogClass m_dialog;
};
