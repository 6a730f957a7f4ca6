// CSplitterWnd: a window split into rows and columns of panes, each pane a view or other
// child window. The splitter draws the bars between the panes and the sunken border
// around each, lays the panes out from their ideal and minimum sizes, and lets the user
// drag a bar: the bar's shadow follows the mouse, the button going up sizes the panes,
// Esc puts everything back. A pane that would be smaller than its minimum is hidden.
//
// Panes have the ids AFX_IDW_PANE_FIRST + row * 16 + column. Splitters here are static:
// their rows and columns are fixed when they are created.
#pragma once

#include <vector>

#include "platform/mfc/wnd.h"

struct CCreateContext;
class CDC;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    // nRows and nCols from 1 to 16.
    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                              UINT nID = AFX_IDW_PANE_FIRST);
    // Makes the pane at (row, col) a new object of pViewClass; sizeInit gives the row's
    // and column's ideal sizes. Without a context the view joins the document of the
    // frame's active view.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    int GetRowCount() const { return static_cast<int>(m_rowInfo.size()); }
    int GetColumnCount() const { return static_cast<int>(m_colInfo.size()); }
    // The current size (as laid out last) and the minimum of a row or column.
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);

    CWnd* GetPane(int row, int col) const;
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
    int IdFromRowCol(int row, int col) const;
    // The pane holding the frame's active view or the focus; null for none.
    virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
    virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);

    virtual void RecalcLayout();

    // What OnDrawSplitter draws. With no DC it only invalidates the rectangle.
    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };
    virtual void OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect);
    // Inverts the bar's shadow while the user drags it.
    virtual void OnInvertTracker(const CRect& rect);

    // Hit codes of a client point: nothing, a horizontal bar (between rows), a vertical
    // bar (between columns), or where the two cross.
    enum HitTestValue {
        noHit = 0,
        hSplitterBar1 = 101,
        vSplitterBar1 = 201,
        splitterIntersection1 = 301,
    };
    int HitTest(CPoint pt) const;

    // Sizes of the decoration, in pixels.
    int m_cxSplitter, m_cySplitter;  // the bars between panes
    int m_cxBorder, m_cyBorder;      // the sunken edge around each pane

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

protected:
    struct CRowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = 0;  // 0: hidden
    };
    std::vector<CRowColInfo> m_rowInfo;
    std::vector<CRowColInfo> m_colInfo;

    // Where a row or column starts (its border's outer edge) and its bar, in client
    // coordinates, as the last layout placed them.
    int PaneStart(const std::vector<CRowColInfo>& info, int index, int border, int bar) const;
    static void LayoutRowCol(std::vector<CRowColInfo>& info, int total, int border, int bar);
    CRect BarRect(bool bBetweenColumns, int index) const;
    CRect PaneRect(int row, int col) const;

    // The drag of a bar: its own loop until the button goes up or Esc.
    void TrackBar(int nHit, CPoint point);
    virtual void TrackRowSize(int y, int row);
    virtual void TrackColumnSize(int x, int col);

    BOOL m_bTracking;

    DECLARE_MESSAGE_MAP()
};
