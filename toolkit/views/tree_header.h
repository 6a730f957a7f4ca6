// The column header of the multi-column tree: a click on a title sorts the tree by that
// column (again to reverse), the sorted column shows a mark, a double click on a divider
// fits the column to its cells, and the item under the mouse is tracked while a visual
// style is active.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include "toolkit/decor/ux_theme.h"

class COXTreeHeader : public CHeaderCtrl {
    DECLARE_DYNAMIC(COXTreeHeader)
public:
    COXTreeHeader();
    ~COXTreeHeader() override;

    void SetSortColumn(int nCol, int nDirection);
    int GetSortColumn() const { return m_nSortCol; }
    int GetSortOrder() const { return m_nSortOrder; }
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    // How many headers keep the shared mouse hook alive; 0 means no hook is installed.
    static int GetHookUsers();
    static BOOL IsHookInstalled();

protected:
    void PreSubclassWindow() override;
    void DrawClassicItem(CDC* pDC, const CRect& rect, int nCol, const CString& text, UINT nAlign, BOOL bPressed);
    void AddHookUser();
    void ReleaseHookUser();
    static LRESULT CALLBACK MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    COXUxTheme m_theme;
    int m_nSortCol = -1;
    int m_nSortOrder = 0;
    BOOL m_bPressed = FALSE;
    BOOL m_bHooked = FALSE;
};
