// The grid's geometry, painting and scrolling. Positions are client pixels; a scroll
// position is the pixel offset of the non-fixed area. Every question about where a row
// or column lies goes through the running sums of the sizes, so it costs the same at a
// hundred rows as at a hundred thousand.
#include "controls/grid/grid_ctrl.h"

#include "controls/grid/mem_dc.h"

namespace {

// A resize under way: ending an edit or registering the drop target may size again.
bool g_inOnSize = false;

constexpr int kWheelNotch = WHEEL_DELTA;
constexpr UINT kPageScrollLines = 0xFFFFFFFF; // the wheel scrolls pages, not lines

} // namespace

// ---------------------------------------------------------------- geometry

int CGridCtrl::GetFixedRowHeight() const {
    // Prefix(n) is the running sum of the first n heights, so this is the total height of all
    // fixed rows; GetFixedColumnWidth below does the same with the widths.
    return static_cast<int>(m_arRowHeights.Prefix(m_nFixedRows));
}

int CGridCtrl::GetFixedColumnWidth() const {
    return static_cast<int>(m_arColWidths.Prefix(m_nFixedCols));
}

// The answer is cached in m_idTopLeftCell. SetScrollPos32 and ResetScrollBars set its row to -1,
// which makes the cache invalid, so the next call recomputes it from the current scroll positions.
CCellID CGridCtrl::GetTopleftNonFixedCell(BOOL bForceRecalculation) {
    if (m_idTopLeftCell.IsValid() && !bForceRecalculation)
        return m_idTopLeftCell;

    // Before the window exists both scroll positions count as 0, which yields the first non-fixed
    // row and column.
    int nVertScroll = GetSafeHwnd() ? ::GetScrollPos(m_hWnd, SB_VERT) : 0;
    int nHorzScroll = GetSafeHwnd() ? ::GetScrollPos(m_hWnd, SB_HORZ) : 0;

    // The first column (row) that starts at or after the scroll position, not past the last.
    int col = m_nFixedCols;
    if (nHorzScroll > 0 && m_nCols > m_nFixedCols) {
        // The scroll position is measured from the end of the fixed columns, so the fixed width is
        // added first. Example: one fixed column 40 px wide and columns 50 px wide, scrolled by
        // 100: the target is 140, which is where column 3 starts.
        col = m_arColWidths.FirstReaching(m_arColWidths.Prefix(m_nFixedCols) + nHorzScroll);
        // The clamp keeps the result inside the non-fixed columns, even when the target lies past
        // the last column's start.
        col = std::clamp(col, m_nFixedCols, m_nCols - 1);
    }
    int row = m_nFixedRows;
    if (nVertScroll > 0 && m_nRows > m_nFixedRows) {
        row = m_arRowHeights.FirstReaching(m_arRowHeights.Prefix(m_nFixedRows) + nVertScroll);
        row = std::clamp(row, m_nFixedRows, m_nRows - 1);
    }
    m_idTopLeftCell = CCellID(row, col);
    return m_idTopLeftCell;
}

namespace {

// The last entry from `first` on that starts before `extent` pixels are used, and where
// it ends; the sizes' running sums find it without walking.
struct VisibleEnd {
    int last;
    long long end; // pixels from the first entry's start to the last one's end
};

// On an empty range (first at or past the count) this returns last = first - 1 with no pixels, so
// the caller's range has last < first.
VisibleEnd LastStartingWithin(const CGridSizes& sizes, int first, long long extent) {
    int count = sizes.GetCount();
    if (first >= count)
        return {first - 1, 0};
    long long base = sizes.Prefix(first);
    // FirstReaching gives the first entry at or past the extent's end; the one before it is the
    // last that starts inside. Example: rows 20 px high with Prefix(2) = 40, first = 2 and extent
    // 50: the target is 90, row 5 starts at 100, so last is 4.
    int last = sizes.FirstReaching(base + extent) - 1;
    last = std::clamp(last, first, count - 1);
    // In the example the rows end at Prefix(5) - 40 = 60 px, more than the 50 px available, so row
    // 4 is cut off at the bottom.
    return {last, sizes.Prefix(last + 1) - base};
}

} // namespace

// The rows and columns that start within the client area after the fixed strips. A cell cut off at
// the right or bottom edge still counts as visible.
CCellRange CGridCtrl::GetVisibleNonFixedCellRange(LPRECT pRect, BOOL bForceRecalculation) {
    CRect rect;
    GetClientRect(rect);
    CCellID idTopLeft = GetTopleftNonFixedCell(bForceRecalculation);

    int fixedHeight = GetFixedRowHeight();
    int fixedWidth = GetFixedColumnWidth();
    VisibleEnd rows = LastStartingWithin(m_arRowHeights, idTopLeft.row, rect.bottom - fixedHeight);
    VisibleEnd cols = LastStartingWithin(m_arColWidths, idTopLeft.col, rect.right - fixedWidth);

    if (pRect) {
        pRect->left = pRect->top = 0;
        // pRect gets the area the visible cells cover, starting at the client origin. It is capped
        // at the client edge, so a partly shown last column does not stretch it.
        pRect->right = static_cast<LONG>(std::min<long long>(rect.right, fixedWidth + cols.end));
        pRect->bottom = static_cast<LONG>(std::min<long long>(rect.bottom, fixedHeight + rows.end));
    }
    return CCellRange(idTopLeft.row, idTopLeft.col, rows.last, cols.last);
}

// Same as GetVisibleNonFixedCellRange, except that a last row or column which overflows the client
// edge is dropped. It is kept only when it is the sole one, so the range never becomes empty just
// because a single entry is too large.
CCellRange CGridCtrl::GetUnobstructedNonFixedCellRange(BOOL bForceRecalculation) {
    CRect rect;
    GetClientRect(rect);
    CCellID idTopLeft = GetTopleftNonFixedCell(bForceRecalculation);
    int fixedHeight = GetFixedRowHeight();
    int fixedWidth = GetFixedColumnWidth();
    VisibleEnd rows = LastStartingWithin(m_arRowHeights, idTopLeft.row, rect.bottom - fixedHeight);
    VisibleEnd cols = LastStartingWithin(m_arColWidths, idTopLeft.col, rect.right - fixedWidth);
    if (fixedHeight + rows.end > rect.bottom && rows.last > idTopLeft.row)
        rows.last--;
    if (fixedWidth + cols.end > rect.right && cols.last > idTopLeft.col)
        cols.last--;
    return CCellRange(idTopLeft.row, idTopLeft.col, rows.last, cols.last);
}

// Gives the client position of a cell's top-left corner. Fixed cells take their fixed position.
// Scrolled cells are placed by summing the sizes from the top-left cell up to them.
BOOL CGridCtrl::GetCellOrigin(int nRow, int nCol, LPPOINT p) {
    if (!IsValid(nRow, nCol))
        return FALSE;
    CCellID idTopLeft;
    // A cell that is fixed in both directions needs no scroll state, so the top-left cell is
    // fetched only when some part of the cell scrolls.
    if (nCol >= m_nFixedCols || nRow >= m_nFixedRows)
        idTopLeft = GetTopleftNonFixedCell();
    // A cell scrolled off above or to the left has no origin and returns FALSE. A cell below or
    // right of the view still gets an origin, which may lie past the client edge; IsCellVisible
    // tests for that.
    if ((nRow >= m_nFixedRows && nRow < idTopLeft.row) || (nCol >= m_nFixedCols && nCol < idTopLeft.col))
        return FALSE;

    p->x = nCol < m_nFixedCols
               ? ColumnLeft(nCol)
               : GetFixedColumnWidth() + static_cast<int>(m_arColWidths.Sum(idTopLeft.col, nCol));
    p->y = nRow < m_nFixedRows
               ? RowTop(nRow)
               : GetFixedRowHeight() + static_cast<int>(m_arRowHeights.Sum(idTopLeft.row, nRow));
    return TRUE;
}

BOOL CGridCtrl::GetCellRect(int nRow, int nCol, LPRECT pRect) {
    CPoint CellOrigin;
    if (!GetCellOrigin(nRow, nCol, &CellOrigin))
        return FALSE;
    pRect->left = CellOrigin.x;
    pRect->top = CellOrigin.y;
    // The right and bottom edges are inclusive: they are the cell's last pixel, one less than the
    // origin plus its size. RedrawCell's grid lines and InvalidateCellRect rely on this.
    pRect->right = CellOrigin.x + GetColumnWidth(nCol) - 1;
    pRect->bottom = CellOrigin.y + GetRowHeight(nRow) - 1;
    return TRUE;
}

BOOL CGridCtrl::GetTextRect(int nRow, int nCol, LPRECT pRect) {
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell || !GetCellRect(nRow, nCol, pRect))
        return FALSE;
    // The cell narrows the full cell rectangle to its text area in place.
    return pCell->GetTextRect(pRect);
}

BOOL CGridCtrl::GetCellRangeRect(const CCellRange& cellRange, LPRECT lpRect) {
    CPoint MinOrigin, MaxOrigin;
    // The range's rectangle runs from the origin of its min cell to the far edge of its max cell.
    // So both corners must have an origin, and a range whose top-left has scrolled out gives
    // FALSE.
    if (!GetCellOrigin(cellRange.GetMinRow(), cellRange.GetMinCol(), &MinOrigin))
        return FALSE;
    if (!GetCellOrigin(cellRange.GetMaxRow(), cellRange.GetMaxCol(), &MaxOrigin))
        return FALSE;
    lpRect->left = MinOrigin.x;
    lpRect->top = MinOrigin.y;
    lpRect->right = MaxOrigin.x + GetColumnWidth(cellRange.GetMaxCol()) - 1;
    lpRect->bottom = MaxOrigin.y + GetRowHeight(cellRange.GetMaxRow()) - 1;
    return TRUE;
}

BOOL CGridCtrl::IsCellVisible(int nRow, int nCol) {
    if (!::IsWindow(m_hWnd))
        return FALSE;
    CPoint origin;
    if (!GetCellOrigin(nRow, nCol, &origin))
        return FALSE;
    CRect rect;
    GetClientRect(rect);
    // Only the cell's origin is tested, so a cell that is partly shown counts as visible.
    return origin.x < rect.right && origin.y < rect.bottom;
}

// Turns a client point into a cell; -1 in a coordinate means no cell. If bAllowFixedCellCheck is
// FALSE, a point over a fixed strip also gives -1 in that coordinate.
CCellID CGridCtrl::GetCellFromPt(CPoint point, BOOL bAllowFixedCellCheck) {
    CCellID idTopLeft = GetTopleftNonFixedCell();
    CCellID cellID;
    if (!bAllowFixedCellCheck && !IsValid(idTopLeft))
        return cellID;

    int fixedColWidth = GetFixedColumnWidth();
    if (point.x < 0 || (!bAllowFixedCellCheck && point.x < fixedColWidth)) {
        cellID.col = -1;
    } else if (point.x < fixedColWidth) {
        // Inside the fixed strip the point maps straight onto the fixed columns, since they never
        // scroll.
        cellID.col = m_arColWidths.IndexAt(point.x);
    } else {
        // Past the fixed strip the point is moved into the scrolled content. Example: fixed width
        // 40, top-left column 3 with Prefix(3) = 140, and x = 65: the lookup is at 140 + 25 = 165.
        int col = m_arColWidths.IndexAt(m_arColWidths.Prefix(idTopLeft.col) + point.x - fixedColWidth);
        // A point to the right of the last column maps past the count, which is reported as -1.
        cellID.col = col >= m_nCols ? -1 : col;
    }

    int fixedRowHeight = GetFixedRowHeight();
    if (point.y < 0 || (!bAllowFixedCellCheck && point.y < fixedRowHeight)) {
        cellID.row = -1;
    } else if (point.y < fixedRowHeight) {
        cellID.row = m_arRowHeights.IndexAt(point.y);
    } else {
        int row = m_arRowHeights.IndexAt(m_arRowHeights.Prefix(idTopLeft.row) + point.y - fixedRowHeight);
        cellID.row = row >= m_nRows ? -1 : row;
    }
    return cellID;
}

BOOL CGridCtrl::InvalidateCellRect(int row, int col) {
    if (!::IsWindow(GetSafeHwnd()) || !m_bAllowDraw || !IsValid(row, col) || !IsCellVisible(row, col))
        return FALSE;
    CRect rect;
    if (!GetCellRect(row, col, rect))
        return FALSE;
    // GetCellRect's edges are inclusive, but InvalidateRect leaves out its right and bottom edges,
    // so one pixel is added back to repaint the grid line on the cell's last pixel.
    rect.right++;
    rect.bottom++;
    InvalidateRect(rect, TRUE);
    return TRUE;
}

BOOL CGridCtrl::InvalidateCellRect(const CCellRange& cellRange) {
    if (!::IsWindow(GetSafeHwnd()) || !m_bAllowDraw)
        return FALSE;
    // The range is first cut down to its visible part. An intersection that starts in a
    // scrolled-out area has no origin, and the call then returns FALSE.
    CCellRange visibleCellRange = GetVisibleNonFixedCellRange().Intersect(cellRange);
    CRect rect;
    if (!GetCellRangeRect(visibleCellRange, rect))
        return FALSE;
    rect.right++;
    rect.bottom++;
    InvalidateRect(rect, TRUE);
    return TRUE;
}

// Paints one cell at once rather than waiting for WM_PAINT. When pDC is null it borrows the
// window's DC. If no DC can be had, it falls back to invalidating the cell and reports success.
BOOL CGridCtrl::RedrawCell(int nRow, int nCol, CDC* pDC) {
    if (!m_bAllowDraw || !IsCellVisible(nRow, nCol))
        return FALSE;
    CRect rect;
    if (!GetCellRect(nRow, nCol, rect))
        return FALSE;

    BOOL bMustReleaseDC = FALSE;
    if (!pDC) {
        pDC = GetDC();
        if (pDC)
            bMustReleaseDC = TRUE;
    }
    if (!pDC) {
        InvalidateRect(rect, TRUE);
        return TRUE;
    }

    BOOL bResult = TRUE;
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (pCell) {
        // SetCoords is called before every Draw, both here and in DrawCellBlock, so the cell
        // object always has its current position when it draws.
        pCell->SetCoords(nRow, nCol);
        bResult = pCell->Draw(pDC, nRow, nCol, rect, TRUE);
        if (!IsCellFixed(nRow, nCol) && m_nGridLines != GVL_NONE) {
            CPen pen(PS_SOLID, 0, m_crGridLineColour);
            CPen* pOldPen = pDC->SelectObject(&pen);
            if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_HORZ) {
                pDC->MoveTo(rect.left, rect.bottom);
                // LineTo leaves out its end point, so the end is one pixel past the inclusive
                // edge. The bottom line then reaches the corner pixel shared with the right-hand
                // line.
                pDC->LineTo(rect.right + 1, rect.bottom);
            }
            if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_VERT) {
                pDC->MoveTo(rect.right, rect.top);
                pDC->LineTo(rect.right, rect.bottom + 1);
            }
            pDC->SelectObject(pOldPen);
        }
    }
    if (bMustReleaseDC)
        ReleaseDC(pDC);
    return bResult;
}

BOOL CGridCtrl::RedrawRow(int row) {
    BOOL bResult = TRUE;
    CDC* pDC = GetDC();
    for (int col = 0; col < GetColumnCount(); col++)
        bResult = RedrawCell(row, col, pDC) && bResult;
    if (pDC)
        ReleaseDC(pDC);
    return bResult;
}

BOOL CGridCtrl::RedrawColumn(int col) {
    BOOL bResult = TRUE;
    CDC* pDC = GetDC();
    for (int row = 0; row < GetRowCount(); row++)
        bResult = RedrawCell(row, col, pDC) && bResult;
    if (pDC)
        ReleaseDC(pDC);
    return bResult;
}

// ---------------------------------------------------------------- painting

void CGridCtrl::OnPaint() {
    CPaintDC dc(this);
    // With double buffering, OnDraw paints into a CMemDC built on the paint DC instead of straight
    // onto the window.
    if (m_bDoubleBuffer) {
        CMemDC MemDC(&dc);
        OnDraw(&MemDC);
    } else {
        OnDraw(&dc);
    }
}

// Returning nonzero tells Windows the background has been erased. OnDraw paints the background
// itself through EraseBkgnd, in the same pass as the cells.
BOOL CGridCtrl::OnEraseBkgnd(CDC* /*pDC*/) {
    return TRUE;
}

// Fills each background region that meets the clip box with its own brush: the fixed corner, the
// fixed column strip, the fixed row strip, the visible data area, and the grid background to the
// right of and below the cells.
void CGridCtrl::EraseBkgnd(CDC* pDC) {
    CRect VisRect, ClipRect, rect;
    CBrush FixedRowColBack(GetDefaultCell(TRUE, TRUE)->GetBackClr()),
        FixedRowBack(GetDefaultCell(TRUE, FALSE)->GetBackClr()),
        FixedColBack(GetDefaultCell(FALSE, TRUE)->GetBackClr()),
        TextBack(GetDefaultCell(FALSE, FALSE)->GetBackClr()), Back(GetGridBkColor());

    if (pDC->GetClipBox(ClipRect) == ERROR)
        return;
    // VisRect bounds the drawn cells. Every region past its right or bottom edge gets the plain
    // grid background.
    GetVisibleNonFixedCellRange(VisRect);

    int nFixedColumnWidth = GetFixedColumnWidth();
    int nFixedRowHeight = GetFixedRowHeight();

    if (ClipRect.left < nFixedColumnWidth && ClipRect.top < nFixedRowHeight)
        pDC->FillRect(CRect(ClipRect.left, ClipRect.top, nFixedColumnWidth, nFixedRowHeight),
                      &FixedRowColBack);
    if (ClipRect.left < nFixedColumnWidth && ClipRect.top < VisRect.bottom)
        pDC->FillRect(CRect(ClipRect.left, ClipRect.top, nFixedColumnWidth, VisRect.bottom), &FixedColBack);
    // The fixed-row fill starts one pixel to the left of the fixed width, so it also covers the
    // last pixel column of the corner.
    if (ClipRect.top < nFixedRowHeight && ClipRect.right > nFixedColumnWidth && ClipRect.left < VisRect.right)
        pDC->FillRect(CRect(nFixedColumnWidth - 1, ClipRect.top, VisRect.right, nFixedRowHeight),
                      &FixedRowBack);
    if (rect.IntersectRect(VisRect, ClipRect)) {
        // The data-area fill never reaches into the fixed strips, even when the clip box starts
        // inside them.
        CRect CellRect(std::max(nFixedColumnWidth, static_cast<int>(rect.left)),
                       std::max(nFixedRowHeight, static_cast<int>(rect.top)), rect.right, rect.bottom);
        pDC->FillRect(CellRect, &TextBack);
    }
    if (VisRect.right < ClipRect.right)
        pDC->FillRect(CRect(VisRect.right, ClipRect.top, ClipRect.right, ClipRect.bottom), &Back);
    if (VisRect.bottom < ClipRect.bottom && ClipRect.left < VisRect.right)
        pDC->FillRect(CRect(ClipRect.left, VisRect.bottom, VisRect.right, ClipRect.bottom), &Back);
}

// Draws the cells in rows nFirstRow..nLastRow and columns nFirstCol..nLastCol one after another,
// starting at origin. Rows or columns of size zero or less take no space. Rectangles use inclusive
// edges.
void CGridCtrl::DrawCellBlock(CDC* pDC, int nFirstRow, int nLastRow, int nFirstCol, int nLastCol,
                              CPoint origin, const CRect* pClip) {
    CRect rect;
    // Starting one pixel above the origin lets the first row's top, which is the previous bottom +
    // 1, land exactly on origin.y.
    rect.bottom = origin.y - 1;
    for (int row = nFirstRow; row <= nLastRow; row++) {
        if (GetRowHeight(row) <= 0)
            continue;
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        // Rows only move downward, so once one starts below the clip box none of the rest can be
        // in it and the loop stops. A row that ends above the clip box is skipped but still
        // advances the position.
        if (pClip && rect.top > pClip->bottom)
            break;
        if (pClip && rect.bottom < pClip->top)
            continue;
        rect.right = origin.x - 1;
        for (int col = nFirstCol; col <= nLastCol; col++) {
            if (GetColumnWidth(col) <= 0)
                continue;
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            if (pClip && rect.left > pClip->right)
                break;
            if (pClip && rect.right < pClip->left)
                continue;
            if (CGridCellBase* pCell = GetCell(row, col)) {
                pCell->SetCoords(row, col);
                pCell->Draw(pDC, row, col, rect, FALSE);
            }
        }
    }
}

// Paints in this order: background, then four cell blocks, then grid lines. The fixed strips are
// painted at fixed offsets, and the scrolled blocks start at the top-left non-fixed cell.
void CGridCtrl::OnDraw(CDC* pDC) {
    if (!m_bAllowDraw)
        return;
    CRect clipRect;
    if (pDC->GetClipBox(&clipRect) == ERROR)
        return;

    EraseBkgnd(pDC);

    int nFixedRowHeight = GetFixedRowHeight();
    int nFixedColWidth = GetFixedColumnWidth();
    CCellID idTopLeft = GetTopleftNonFixedCell();
    int minVisibleRow = idTopLeft.row, minVisibleCol = idTopLeft.col;
    CRect VisRect;
    CCellRange VisCellRange = GetVisibleNonFixedCellRange(VisRect);
    int maxVisibleRow = VisCellRange.GetMaxRow();
    int maxVisibleCol = VisCellRange.GetMaxCol();

    // In virtual mode the parent gets the visible range before any cell is drawn. After painting
    // it gets an all -1 range, which ends the hint.
    if (GetVirtualMode())
        SendCacheHintToParent(VisCellRange);

    // The corner without clip tests, then the fixed columns of the visible rows, the fixed
    // rows of the visible columns and the visible data cells.
    DrawCellBlock(pDC, 0, m_nFixedRows - 1, 0, m_nFixedCols - 1, CPoint(0, 0), nullptr);
    DrawCellBlock(pDC, minVisibleRow, maxVisibleRow, 0, m_nFixedCols - 1, CPoint(0, nFixedRowHeight),
                  &clipRect);
    DrawCellBlock(pDC, 0, m_nFixedRows - 1, minVisibleCol, maxVisibleCol, CPoint(nFixedColWidth, 0),
                  &clipRect);
    DrawCellBlock(pDC, minVisibleRow, maxVisibleRow, minVisibleCol, maxVisibleCol,
                  CPoint(nFixedColWidth, nFixedRowHeight), &clipRect);

    // Grid lines over the data area only.
    CPen pen(PS_SOLID, 0, m_crGridLineColour);
    CPen* pOldPen = pDC->SelectObject(&pen);
    if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_VERT) {
        int x = nFixedColWidth;
        for (int col = minVisibleCol; col <= maxVisibleCol; col++) {
            if (GetColumnWidth(col) <= 0)
                continue;
            x += GetColumnWidth(col);
            // Each line sits on the last pixel of its column (x - 1), the same pixel RedrawCell
            // uses for the cell's right edge. Lines run only from the fixed rows down to the
            // bottom of the visible cells.
            pDC->MoveTo(x - 1, nFixedRowHeight);
            pDC->LineTo(x - 1, VisRect.bottom);
        }
    }
    if (m_nGridLines == GVL_BOTH || m_nGridLines == GVL_HORZ) {
        int y = nFixedRowHeight;
        for (int row = minVisibleRow; row <= maxVisibleRow; row++) {
            if (GetRowHeight(row) <= 0)
                continue;
            y += GetRowHeight(row);
            pDC->MoveTo(nFixedColWidth, y - 1);
            pDC->LineTo(VisRect.right, y - 1);
        }
    }
    pDC->SelectObject(pOldPen);

    if (GetVirtualMode())
        SendCacheHintToParent(CCellRange(-1, -1, -1, -1));
}

void CGridCtrl::SetGridLines(int nWhichLines) {
    m_nGridLines = nWhichLines;
    // Refresh is called so the new line setting shows at once.
    Refresh();
}

void CGridCtrl::SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars) {
    // Invalidation happens only when drawing goes from off to on, so the whole client is repainted
    // once. The test runs before the assignment because it needs the old value.
    if (bAllowDraw && !m_bAllowDraw && ::IsWindow(GetSafeHwnd()))
        Invalidate();
    m_bAllowDraw = bAllowDraw;
    // Scroll bars can be reset even while drawing is off, but ResetScrollBars returns early then.
    // So resetting together with a disable does nothing beyond marking the top-left cell stale.
    if (bResetScrollBars)
        ResetScrollBars();
}

// ---------------------------------------------------------------- scrolling

int CGridCtrl::GetScrollPos32(int nBar, BOOL bGetTrackPos) {
    SCROLLINFO si{};
    si.cbSize = kScrollInfoSize;
    si.fMask = bGetTrackPos ? SIF_TRACKPOS : SIF_POS;
    if (!GetSafeHwnd() || !::GetScrollInfo(m_hWnd, nBar, &si))
        return 0;
    return bGetTrackPos ? si.nTrackPos : si.nPos;
}

BOOL CGridCtrl::SetScrollPos32(int nBar, int nPos, BOOL bRedraw) {
    // Any change in scroll position makes the cached top-left cell invalid.
    m_idTopLeftCell.row = -1;
    SCROLLINFO si{};
    si.cbSize = kScrollInfoSize;
    si.fMask = SIF_POS;
    si.nPos = nPos;
    // SetScrollInfo clamps the position to the current range and page. Callers such as ScrollBar
    // compare the position before and after to learn whether anything moved.
    return ::SetScrollInfo(m_hWnd, nBar, &si, bRedraw) != 0;
}

void CGridCtrl::EnableScrollBars(int nBar, BOOL bEnable) {
    if (bEnable) {
        // m_nBarState keeps the shown bars as GVL_HORZ and GVL_VERT bits.
        if (nBar == SB_HORZ || nBar == SB_BOTH)
            m_nBarState |= GVL_HORZ;
        if (nBar == SB_VERT || nBar == SB_BOTH)
            m_nBarState |= GVL_VERT;
    } else {
        if (nBar == SB_HORZ || nBar == SB_BOTH)
            m_nBarState &= ~GVL_HORZ;
        if (nBar == SB_VERT || nBar == SB_BOTH)
            m_nBarState &= ~GVL_VERT;
    }
    ::ShowScrollBar(m_hWnd, nBar, bEnable);
}

// Hides both bars, then shows each one only if the non-fixed content is larger than the space left
// for it. Each bar's range is set in content pixels.
void CGridCtrl::ResetScrollBars() {
    m_idTopLeftCell.row = -1;
    if (!m_bAllowDraw || !::IsWindow(GetSafeHwnd()))
        return;

    if (IsVisibleHScroll())
        EnableScrollBars(SB_HORZ, FALSE);
    if (IsVisibleVScroll())
        EnableScrollBars(SB_VERT, FALSE);

    CRect rect;
    GetClientRect(rect);
    if (rect.IsRectEmpty())
        return;
    int nFixedRowHeight = GetFixedRowHeight();
    int nFixedColWidth = GetFixedColumnWidth();
    rect.left += nFixedColWidth;
    rect.top += nFixedRowHeight;
    // If the fixed rows or columns fill the whole client, nothing can scroll and both bars stay
    // hidden. The two lines after this undo the shift used for the test.
    if (rect.left >= rect.right || rect.top >= rect.bottom) {
        EnableScrollBars(SB_BOTH, FALSE);
        return;
    }
    rect.left -= nFixedColWidth;
    rect.top -= nFixedRowHeight;

    // Every row counts with its own height, so the last one can always be reached.
    long long nVirtualHeight = GetVirtualHeight() - nFixedRowHeight;
    long long nVirtualWidth = GetVirtualWidth() - nFixedColWidth;

    // The two bars depend on each other. If the content is taller than the space below the fixed
    // rows, a vertical bar will take SM_CXVSCROLL of the width. The narrower width then decides
    // whether a horizontal bar takes SM_CYHSCROLL of the height.
    int visibleWidth =
        (rect.bottom - nFixedRowHeight < nVirtualHeight ? rect.right - ::GetSystemMetrics(SM_CXVSCROLL)
                                                        : static_cast<int>(rect.right)) -
        nFixedColWidth;
    int visibleHeight = (visibleWidth < nVirtualWidth ? rect.bottom - ::GetSystemMetrics(SM_CYHSCROLL)
                                                      : static_cast<int>(rect.bottom)) -
                        nFixedRowHeight;

    if (visibleHeight >= nVirtualHeight) {
        m_nVScrollMax = 0;
    } else {
        EnableScrollBars(SB_VERT, TRUE);
        // A range of 0..size-1 with the page set to the visible size lets the position reach size
        // - page. Example: 480 px of rows and 160 px visible give a maximum position of 479 - 160
        // + 1 = 320, which brings the last pixel row to the bottom edge.
        m_nVScrollMax = static_cast<int>(nVirtualHeight - 1);
    }
    if (visibleWidth >= nVirtualWidth) {
        m_nHScrollMax = 0;
    } else {
        EnableScrollBars(SB_HORZ, TRUE);
        m_nHScrollMax = static_cast<int>(nVirtualWidth - 1);
    }

    SCROLLINFO si{};
    si.cbSize = kScrollInfoSize;
    si.fMask = SIF_PAGE | SIF_RANGE;
    si.nPage = m_nHScrollMax > 0 ? static_cast<UINT>(visibleWidth) : 0;
    si.nMin = 0;
    si.nMax = m_nHScrollMax;
    ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);

    // Only the vertical bar has SIF_DISABLENOSCROLL. When it has no range it is shown disabled
    // instead of being removed.
    si.fMask |= SIF_DISABLENOSCROLL;
    si.nPage = m_nVScrollMax > 0 ? static_cast<UINT>(visibleHeight) : 0;
    si.nMax = m_nVScrollMax;
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
    // The top-left cell is marked stale again, because setting the range may have clamped the
    // scroll positions.
    m_idTopLeftCell.row = -1;
}

void CGridCtrl::OnVScroll(UINT nSBCode, UINT /*nPos*/, CScrollBar* /*pScrollBar*/) {
    ScrollBar(SB_VERT, nSBCode);
}

void CGridCtrl::OnHScroll(UINT nSBCode, UINT /*nPos*/, CScrollBar* /*pScrollBar*/) {
    ScrollBar(SB_HORZ, nSBCode);
}

// Both bars scroll alike: rows, their heights and the area below the fixed rows for the
// vertical bar; columns, their widths and the area right of the fixed columns for the
// horizontal one. Only a line down moves the pixels already drawn.
void CGridCtrl::ScrollBar(int nBar, UINT nSBCode) {
    // Any open edit is closed and the title tip hidden before the view moves.
    EndEditing();
    m_TitleTip.Hide();

    bool vertical = nBar == SB_VERT;
    const CGridSizes& sizes = vertical ? m_arRowHeights : m_arColWidths;
    int count = vertical ? m_nRows : m_nCols;
    int fixedCount = vertical ? m_nFixedRows : m_nFixedCols;
    int maximum = vertical ? m_nVScrollMax : m_nHScrollMax;
    // Outside the valid indices sizeOf gives -1.
    auto sizeOf = [&](int index) { return index >= 0 && index < count ? sizes.GetAt(index) : -1; };

    int scrollPos = GetScrollPos32(nBar);
    CCellID idTopLeft = GetTopleftNonFixedCell();
    int first = vertical ? idTopLeft.row : idTopLeft.col;
    CRect rect;
    GetClientRect(rect);
    CRect area = rect;
    if (vertical)
        area.top = GetFixedRowHeight();
    else
        area.left = GetFixedColumnWidth();
    int page = vertical ? area.Height() : area.Width();

    switch (nSBCode) {
    case SB_LINEDOWN:
        if (scrollPos < maximum) {
            // Zero-sized entries are passed over, so one line step moves by the first entry that
            // actually takes space.
            int nonZero = first;
            while (nonZero < count - 1 && sizeOf(nonZero) < 1)
                nonZero++;
            int step = sizeOf(nonZero);
            SetScrollPos32(nBar, scrollPos + step);
            // The position is read back because SetScrollInfo may have clamped it. If nothing
            // moved, nothing is scrolled or invalidated.
            if (GetScrollPos32(nBar) != scrollPos) {
                if (vertical) {
                    ScrollWindow(0, -step, area);
                    InvalidateRect(rect);
                } else {
                    InvalidateRect(area);
                }
            }
        }
        break;
    case SB_LINEUP:
        // No line up is taken at the first non-fixed entry. Otherwise the step is the size of the
        // nearest non-zero entry above or to the left, and the position never goes below 0.
        if (scrollPos > 0 && first > fixedCount) {
            int nonZero = first - 1;
            while (nonZero > fixedCount && sizeOf(nonZero) < 1)
                nonZero--;
            SetScrollPos32(nBar, std::max(0, scrollPos - sizeOf(nonZero)));
            InvalidateRect(area);
        }
        break;
    case SB_PAGEDOWN:
        if (scrollPos < maximum) {
            // A page is the client extent past the fixed strip, and the position is capped at the
            // range maximum.
            SetScrollPos32(nBar, std::min(maximum, scrollPos + page));
            InvalidateRect(area);
        }
        break;
    case SB_PAGEUP:
        if (scrollPos > 0) {
            SetScrollPos32(nBar, std::max(0, scrollPos - page));
            InvalidateRect(area);
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb's track position becomes the scroll position. The area is repainted only if
        // the top-left cell changed, so dragging within a single row or column does not repaint.
        SetScrollPos32(nBar, GetScrollPos32(nBar, TRUE));
        m_idTopLeftCell.row = -1;
        if (GetTopleftNonFixedCell() != idTopLeft)
            InvalidateRect(area);
        break;
    case SB_TOP:
        if (scrollPos > 0) {
            SetScrollPos32(nBar, 0);
            Invalidate();
        }
        break;
    case SB_BOTTOM:
        if (scrollPos < maximum) {
            SetScrollPos32(nBar, maximum);
            Invalidate();
        }
        break;
    default:
        break;
    }
}

BOOL CGridCtrl::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/) {
    // The value compared here is the system's "scroll a page per notch" setting. In that mode each
    // whole notch posts one page scroll.
    if (static_cast<UINT>(m_nRowsPerWheelNotch) == kPageScrollLines) {
        int nPagesScrolled = zDelta / kWheelNotch;
        for (int i = 0; i < std::abs(nPagesScrolled); i++)
            PostMessage(WM_VSCROLL, MAKEWPARAM(nPagesScrolled > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0), 0);
    } else {
        // A positive zDelta means the wheel turned away from the user, which scrolls up. Example:
        // 3 rows per notch and zDelta -240 give -240 * 3 / 120 = -6, which posts six SB_LINEDOWN
        // messages. Integer division drops part-notches; in page mode a delta of 60 scrolls
        // nothing.
        int nRowsScrolled = zDelta * m_nRowsPerWheelNotch / kWheelNotch;
        // Posted messages are handled later by OnVScroll, one line at a time.
        for (int i = 0; i < std::abs(nRowsScrolled); i++)
            PostMessage(WM_VSCROLL, MAKEWPARAM(nRowsScrolled > 0 ? SB_LINEUP : SB_LINEDOWN, 0), 0);
    }
    return TRUE;
}

void CGridCtrl::OnSize(UINT nType, int cx, int cy) {
    // g_inOnSize is shared by every grid in the process. A resize set off while one is in progress
    // is ignored, whichever grid it comes to.
    if (g_inOnSize || !::IsWindow(m_hWnd))
        return;
    g_inOnSize = true;
    m_DropTarget.Register(this);
    EndEditing();
    CWnd::OnSize(nType, cx, cy);
    ResetScrollBars();
    g_inOnSize = false;
}

void CGridCtrl::ScrollToTopLeft(int nTopRow, int nLeftCol) {
    // The scroll position is the sum of the sizes from the first non-fixed entry up to the target.
    // Example: one fixed row and rows 20 px high: row 5 gives Sum(1, 5) = 80.
    int vPos = static_cast<int>(m_arRowHeights.Sum(m_nFixedRows, nTopRow));
    int hPos = static_cast<int>(m_arColWidths.Sum(m_nFixedCols, nLeftCol));
    bool moved = false;
    if (vPos != GetScrollPos32(SB_VERT)) {
        SetScrollPos32(SB_VERT, vPos);
        moved = true;
    }
    if (hPos != GetScrollPos32(SB_HORZ)) {
        SetScrollPos32(SB_HORZ, hPos);
        moved = true;
    }
    // Invalidation happens only if a position changed, and the cached top-left cell is then
    // cleared.
    if (moved) {
        m_idTopLeftCell.row = -1;
        Invalidate();
    }
}

void CGridCtrl::EnsureVisible(int nRow, int nCol) {
    if (!m_bAllowDraw || !::IsWindow(m_hWnd))
        return;
    // The focused window is saved here so it can be given focus again after scrolling.
    CWnd* pFocusWnd = GetFocus();
    HWND hFocus = pFocusWnd ? pFocusWnd->GetSafeHwnd() : nullptr;

    // Where stepping line by line would leave the view, found at once: a target above
    // (left of) the view becomes the first row (column); one below (right of) it comes
    // into view at the bottom (right) edge, or at the top when it is higher than the view.
    CCellID idTopLeft = GetTopleftNonFixedCell();
    CRect rect;
    GetClientRect(rect);
    int newTop = idTopLeft.row;
    int newLeft = idTopLeft.col;

    if (nRow >= m_nFixedRows && nRow < m_nRows && IsValid(idTopLeft)) {
        if (nRow < idTopLeft.row) {
            newTop = nRow;
        } else {
            long long room = rect.bottom - GetFixedRowHeight();
            // Asks for the first row that starts at or after one view height above the target's
            // bottom. Example: rows 20 px high, one fixed row, client bottom 120, so room is 100.
            // For row 10: Prefix(11) = 220, 220 - 100 = 120, which is where row 6 starts, so rows
            // 6..10 fill the view.
            int top = m_arRowHeights.FirstReaching(m_arRowHeights.Prefix(nRow + 1) - room);
            // The clamp never scrolls back past the current top. A target taller than the view
            // becomes the top row.
            newTop = std::clamp(top, idTopLeft.row, nRow);
        }
    }
    if (nCol >= m_nFixedCols && nCol < m_nCols && IsValid(idTopLeft)) {
        if (nCol < idTopLeft.col) {
            newLeft = nCol;
        } else {
            long long room = rect.right - GetFixedColumnWidth();
            int left = m_arColWidths.FirstReaching(m_arColWidths.Prefix(nCol + 1) - room);
            newLeft = std::clamp(left, idTopLeft.col, nCol);
        }
    }
    if (newTop != idTopLeft.row || newLeft != idTopLeft.col)
        ScrollToTopLeft(newTop, newLeft);

    // Focus goes back to the saved window only if it still exists and lost focus while the view
    // moved.
    if (hFocus && ::IsWindow(hFocus) && ::GetFocus() != hFocus)
        ::SetFocus(hFocus);
}
