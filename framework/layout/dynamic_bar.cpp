/*
 * Runs the docking bar that hosts a resizable dialog. Create makes the bar and then the dialog
 * inside it; if the dialog cannot be made, the bar is destroyed. Non-client sizing measures the
 * bar's borders, and from them the minimum bar size is recomputed. Resizes, commands and
 * command-UI updates are passed on to the dialog, which gets commands first.
 */
#include "framework/layout/dynamic_bar.h"

IMPLEMENT_DYNAMIC(cdxCDynamicBar, CSizingControlBar)

BEGIN_MESSAGE_MAP(cdxCDynamicBar, CSizingControlBar)
    ON_WM_NCCALCSIZE()
    ON_WM_SIZE()
    ON_WM_SIZING()
END_MESSAGE_MAP()

BOOL cdxCDynamicBar::Create(LPCTSTR title, CWnd* parent, CSize size, BOOL hasGripper, UINT id, DWORD style) {
    // WS_CLIPCHILDREN keeps the bar's painting off the hosted dialog.
    if (!CSizingControlBar::Create(title, parent, size, hasGripper, id, style | WS_CLIPCHILDREN))
        return FALSE;
    // A bar without a dialog, or whose dialog fails to be created, is destroyed, so Create never
    // leaves an empty bar.
    if (!m_pDlg || !m_pDlg->CreateInBar(this)) {
        DestroyWindow();
        return FALSE;
    }
    UpdateMinSize();
    return TRUE;
}

void cdxCDynamicBar::UpdateMinSize() {
    if (!m_pDlg)
        return;
    const CSize minimum = m_pDlg->MinimumClientSize();
    // Example: a 200x150 minimum client with borders of 4 on each side gives a minSize of 208x158.
    minSize = CSize(minimum.cx + m_rectBorders.left + m_rectBorders.right,
                    minimum.cy + m_rectBorders.top + m_rectBorders.bottom);
}

void cdxCDynamicBar::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
    // Border widths are the difference between the window rectangle before and after the base
    // calculation. Example: left going from 0 to 4 and right from 200 to 196 gives 4 on each side.
    const CRect before(params->rgrc[0]);
    CSizingControlBar::OnNcCalcSize(calcValidRects, params);
    const CRect& after = params->rgrc[0];
    m_rectBorders = CRect(after.left - before.left, after.top - before.top, before.right - after.right,
                          before.bottom - after.bottom);
    UpdateMinSize();
}

void cdxCDynamicBar::OnSize(UINT nType, int cx, int cy) {
    CSizingControlBar::OnSize(nType, cx, cy);
    // The dialog is sized to the bar's whole client area, at the origin.
    if (nType != SIZE_MINIMIZED && m_hWnd && HasDialog())
        m_pDlg->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void cdxCDynamicBar::OnSizing(UINT fwSide, LPRECT pRect) {
    CSizingControlBar::OnSizing(fwSide, pRect);
    if (HasDialog())
        m_pDlg->DoOnSizing(fwSide, pRect);
}

BOOL cdxCDynamicBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (HasDialog() && m_pDlg->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CSizingControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL cdxCDynamicBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HasDialog() && m_pDlg->OnCommand(wParam, lParam))
        return TRUE;
    return CSizingControlBar::OnCommand(wParam, lParam);
}

void cdxCDynamicBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    CSizingControlBar::OnUpdateCmdUI(target, disableIfNoHandler);
    if (HasDialog())
        m_pDlg->OnUpdateCmdUI(target, disableIfNoHandler);
}
