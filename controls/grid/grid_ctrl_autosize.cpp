// Automatic sizing: a column to its widest cell, a row to its highest, everything at
// once, and stretching columns or rows to fill the client area.
#include "controls/grid/grid_ctrl.h"

BOOL CGridCtrl::AutoSizeColumn(int nCol, UINT nAutoSizeStyle, BOOL bResetScroll) {
    // A column of width 0 or less is hidden and is left as it is; FALSE also covers an index out
    // of range.
    if (nCol < 0 || nCol >= m_nCols || GetColumnWidth(nCol) <= 0)
        return FALSE;
    // A style of 0 means the grid's own auto-size style.
    if (nAutoSizeStyle == 0)
        nAutoSizeStyle = static_cast<UINT>(GetAutoSizeStyle());

    CDC* pDC = GetDC();
    if (!pDC)
        return FALSE;

    // GVS_HEADER starts at row 0 and GVS_DATA runs to the last row. For example, with 2 fixed rows
    // out of 10, header alone gives rows 0 to 1, data alone gives rows 2 to 9, and both give rows
    // 0 to 9.
    int nStartRow = (nAutoSizeStyle & GVS_HEADER) ? 0 : GetFixedRowCount();
    int nEndRow = (nAutoSizeStyle & GVS_DATA) ? GetRowCount() - 1 : GetFixedRowCount() - 1;

    // In virtual mode the owner is told which cells are about to be read, and the range of -1s
    // afterwards clears that hint.
    if (GetVirtualMode())
        SendCacheHintToParent(CCellRange(nStartRow, nCol, nEndRow, nCol));

    // The new width is the widest cell extent in the range, measured with the control's device
    // context, so it may be narrower than the old width.
    int width = 0;
    for (int nRow = nStartRow; nRow <= nEndRow; nRow++) {
        if (CGridCellBase* pCell = GetCell(nRow, nCol))
            width = std::max(width, static_cast<int>(pCell->GetCellExtent(pDC).cx));
    }

    if (GetVirtualMode())
        SendCacheHintToParent(CCellRange(-1, -1, -1, -1));

    // The width is written straight into the width array; ResetScrollBars then makes the scroll
    // ranges follow, unless the caller defers that.
    m_arColWidths.SetAt(nCol, width);
    ReleaseDC(pDC);
    // Callers that size many columns pass FALSE and reset the scroll bars once at the end, as
    // AutoSizeColumns does.
    if (bResetScroll)
        ResetScrollBars();
    return TRUE;
}

BOOL CGridCtrl::AutoSizeRow(int nRow, BOOL bResetScroll) {
    // Hidden rows and rows out of range are refused. Unlike AutoSizeColumn, every column is
    // measured, fixed ones included, and no style applies.
    if (nRow < 0 || nRow >= m_nRows || GetRowHeight(nRow) <= 0)
        return FALSE;
    CDC* pDC = GetDC();
    if (!pDC)
        return FALSE;

    if (GetVirtualMode())
        SendCacheHintToParent(CCellRange(nRow, 0, nRow, GetColumnCount() - 1));

    int height = 0;
    for (int nCol = 0; nCol < GetColumnCount(); nCol++) {
        if (CGridCellBase* pCell = GetCell(nRow, nCol))
            height = std::max(height, static_cast<int>(pCell->GetCellExtent(pDC).cy));
    }

    if (GetVirtualMode())
        SendCacheHintToParent(CCellRange(-1, -1, -1, -1));

    m_arRowHeights.SetAt(nRow, height);
    ReleaseDC(pDC);
    if (bResetScroll)
        ResetScrollBars();
    return TRUE;
}

void CGridCtrl::AutoSizeColumns(UINT nAutoSizeStyle) {
    // Hidden columns are skipped so they stay hidden, and the scroll bars are reset once after all
    // columns rather than once per column.
    for (int nCol = 0; nCol < GetColumnCount(); nCol++)
        if (GetColumnWidth(nCol) > 0)
            AutoSizeColumn(nCol, nAutoSizeStyle, FALSE);
    ResetScrollBars();
}

void CGridCtrl::AutoSizeRows() {
    // Hidden rows are skipped, and the scroll bars are reset once at the end.
    for (int nRow = 0; nRow < GetRowCount(); nRow++)
        if (GetRowHeight(nRow) > 0)
            AutoSizeRow(nRow, FALSE);
    ResetScrollBars();
}

void CGridCtrl::AutoSize(UINT nAutoSizeStyle) {
    CDC* pDC = GetDC();
    if (!pDC)
        return;
    if (nAutoSizeStyle == 0)
        nAutoSizeStyle = static_cast<UINT>(GetAutoSizeStyle());

    int nNumColumns = GetColumnCount();
    // The row range is the same as in AutoSizeColumn; every column is measured.
    int nStartRow = (nAutoSizeStyle & GVS_HEADER) ? 0 : GetFixedRowCount();
    int nEndRow = (nAutoSizeStyle & GVS_DATA) ? GetRowCount() - 1 : GetFixedRowCount() - 1;

    if (GetVirtualMode())
        SendCacheHintToParent(CCellRange(nStartRow, 0, nEndRow, nNumColumns - 1));

    // Rows in range start at height 1, not 0, so the hidden-row test below still lets them
    // through; they then grow to their tallest cell as the columns are walked.
    for (int nRow = nStartRow; nRow <= nEndRow; nRow++)
        if (GetRowHeight(nRow) > 0)
            m_arRowHeights.SetAt(nRow, 1);
    for (int nCol = 0; nCol < nNumColumns; nCol++) {
        if (GetColumnWidth(nCol) <= 0)
            continue;
        // Each visible column starts at 0 and grows to its widest cell, so one pass over the cells
        // sets both widths and heights.
        m_arColWidths.SetAt(nCol, 0);
        for (int nRow = nStartRow; nRow <= nEndRow; nRow++) {
            if (GetRowHeight(nRow) <= 0)
                continue;
            CGridCellBase* pCell = GetCell(nRow, nCol);
            if (!pCell)
                continue;
            CSize size = pCell->GetCellExtent(pDC);
            if (size.cx > GetColumnWidth(nCol))
                m_arColWidths.SetAt(nCol, size.cx);
            if (size.cy > GetRowHeight(nRow))
                m_arRowHeights.SetAt(nRow, size.cy);
        }
    }

    if (GetVirtualMode())
        SendCacheHintToParent(CCellRange(-1, -1, -1, -1));

    ReleaseDC(pDC);
    ResetScrollBars();
    Refresh();
}

namespace {

// Shares `gap` pixels out over the visible entries from `start` on: each gets gap / n,
// and the first gap mod n positions one more (or one less for a negative gap).
void SpreadGap(CGridSizes& sizes, int start, long long gap) {
    // Counts the visible entries from start to the end; entries of size 0 or less are hidden and
    // are neither counted nor changed.
    int count = sizes.GetCount();
    int visible = 0;
    for (int i = start; i < count; i++)
        if (sizes.GetAt(i) > 0)
            visible++;
    if (visible == 0)
        return;
    // Division truncates toward zero. A gap of 10 over 3 entries gives share 3 and remainder 1, so
    // +4, +3, +3; a gap of -10 gives share -3 and one extra -1, so the sizes change by exactly the
    // gap.
    int share = static_cast<int>(gap / visible);
    for (int i = start; i < count; i++)
        if (sizes.GetAt(i) > 0)
            sizes.SetAt(i, sizes.GetAt(i) + share);
    if (gap >= 1) {
        int remainder = static_cast<int>(gap % visible);
        for (int i = start; i < start + remainder && i < count; i++)
            if (sizes.GetAt(i) > 0)
                sizes.SetAt(i, sizes.GetAt(i) + 1);
    } else {
        int remainder = static_cast<int>((-gap) % visible);
        for (int i = start; i < start + remainder && i < count; i++)
            if (sizes.GetAt(i) > 0)
                sizes.SetAt(i, sizes.GetAt(i) - 1);
    }
}

} // namespace

void CGridCtrl::ExpandColumnsToFit(BOOL bExpandFixed) {
    // There must be something to stretch: any column with bExpandFixed, otherwise at least one
    // non-fixed column.
    if (bExpandFixed ? GetColumnCount() <= 0 : GetColumnCount() <= GetFixedColumnCount())
        return;
    // The horizontal scroll bar is hidden first so the client rectangle measured next includes the
    // space it took.
    if (IsVisibleHScroll())
        EnableScrollBars(SB_HORZ, FALSE);
    CRect rect;
    GetClientRect(rect);
    // The gap is client width minus total column width and may be negative, which shrinks the
    // columns. For example, a client width of 500 and a grid width of 470 with three stretchable
    // columns adds 10 to each.
    SpreadGap(m_arColWidths, bExpandFixed ? 0 : GetFixedColumnCount(), rect.Width() - GetVirtualWidth());
    Refresh();
    ResetScrollBars();
}

void CGridCtrl::ExpandRowsToFit(BOOL bExpandFixed) {
    // As for columns: the vertical scroll bar is hidden first, and the height gap is spread over
    // the rows from the first stretchable one.
    if (bExpandFixed ? GetRowCount() <= 0 : GetRowCount() <= GetFixedRowCount())
        return;
    if (IsVisibleVScroll())
        EnableScrollBars(SB_VERT, FALSE);
    CRect rect;
    GetClientRect(rect);
    SpreadGap(m_arRowHeights, bExpandFixed ? 0 : GetFixedRowCount(), rect.Height() - GetVirtualHeight());
    Refresh();
    ResetScrollBars();
}

void CGridCtrl::ExpandToFit(BOOL bExpandFixed) {
    // Columns are fitted again after the rows because fitting the rows may hide the vertical
    // scroll bar and so widen the client area.
    ExpandColumnsToFit(bExpandFixed);
    ExpandRowsToFit(bExpandFixed);
    ExpandColumnsToFit(bExpandFixed);
    Refresh();
}

void CGridCtrl::ExpandLastColumn() {
    int nLastColumn = GetColumnCount() - 1;
    // Trailing hidden columns are skipped so the widening goes to the last visible one.
    while (nLastColumn >= 0 && GetColumnWidth(nLastColumn) <= 0)
        nLastColumn--;
    // Nothing is done when no column is visible, or when only column 0 is.
    if (nLastColumn <= 0)
        return;
    CRect rect;
    GetClientRect(rect);
    long long nDifference = rect.Width() - GetVirtualWidth();
    // Only a positive gap is used, so the last column grows to fill the area but never shrinks.
    if (nDifference > 0) {
        m_arColWidths.SetAt(nLastColumn, GetColumnWidth(nLastColumn) + static_cast<int>(nDifference));
        Refresh();
    }
}

void CGridCtrl::FillClientArea() {
    // The client rectangle needs a live window.
    if (!::IsWindow(GetSafeHwnd()))
        return;
    CRect rect;
    GetClientRect(rect);
    // The grid gets one more column and row than fit whole at the default cell size, so cells
    // cover the area to its edge. For example, 500 pixels at a default width of 80 gives 7
    // columns; the expand calls then stretch or shrink them to an exact fit.
    SetColumnCount(rect.Width() / m_cellDefault.GetWidth() + 1);
    SetRowCount(rect.Height() / m_cellDefault.GetHeight() + 1);
    SetFixedRowCount(1);
    SetFixedColumnCount(1);
    ExpandColumnsToFit(TRUE);
    ExpandRowsToFit(TRUE);
    ExpandColumnsToFit(TRUE);
    if (m_bAllowDraw)
        Invalidate();
}
