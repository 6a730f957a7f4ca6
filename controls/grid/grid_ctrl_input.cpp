// The grid under the keyboard and the mouse: the focus cell, the selection, list mode,
// navigation, clicks, drag-select with autoscroll, border dragging, header clicks, the
// start and end of in-place editing, and the notifications that tell the owner.
#include "controls/grid/grid_ctrl.h"
#include "controls/grid/grid_selection_steps.h"

#include <vector>

namespace {

bool IsShiftPressed() {
    return (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
}
bool IsCtrlPressed() {
    return (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

constexpr int kResizeLineWidth = 2;

bool IsInputMessage(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

} // namespace

// Input that reaches the grid during long work must not re-enter the selection code while it is
// still being built. Button releases are therefore queued whole and answered with 0, and every
// other key or mouse message is swallowed, as is the autoscroll tick. Non-input messages such as
// paint, and timers with other ids, still reach CWnd::WindowProc.
LRESULT CGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsInLongWork()) {
        // A button released meanwhile still ends its drag, once the selection is whole;
        // other input and the drag's scroll timer are dropped, as a disabled window's.
        if (message == WM_LBUTTONUP || message == WM_RBUTTONUP) {
            // The release is kept as a full MSG, with window handle and both parameters, because
            // the key flags in wParam and the pointer position in lParam are what the release
            // handlers read.
            MSG held{};
            held.hwnd = m_hWnd;
            held.message = message;
            held.wParam = wParam;
            held.lParam = lParam;
            m_HeldReleases.push_back(held);
            return 0;
        }
        // IsInputMessage also covers button releases, so the release test above must come first or
        // those would be dropped with the rest.
        if (IsInputMessage(message) || (message == WM_TIMER && wParam == GRID_AUTOSCROLL_TIMER))
            return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- notifications

LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, int nMessage) const {
    // Returns the owner's reply, or 0 when this window or the owner no longer exists. Callers
    // treat a negative reply to GVN_BEGINLABELEDIT or GVN_ENDLABELEDIT as a veto. The NM_GRIDVIEW
    // lives on this stack frame, so it is valid to the receiver only during the synchronous
    // SendMessage.
    if (!::IsWindow(m_hWnd))
        return 0;
    NM_GRIDVIEW nmgv{};
    nmgv.iRow = nRow;
    nmgv.iColumn = nCol;
    nmgv.hdr.hwndFrom = m_hWnd;
    // The control id goes both into the header and, below, as the WPARAM of WM_NOTIFY, so the
    // owner can route on either.
    nmgv.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nmgv.hdr.code = static_cast<UINT>(nMessage);
    // The notification goes to the owner window, not to the parent.
    CWnd* pOwner = GetOwner();
    if (pOwner && ::IsWindow(pOwner->m_hWnd))
        return pOwner->SendMessage(WM_NOTIFY, nmgv.hdr.idFrom, reinterpret_cast<LPARAM>(&nmgv));
    return 0;
}

// ---------------------------------------------------------------- focus and selection

CCellID CGridCtrl::SetFocusCell(CCellID cell) {
    // Returns the previous focus cell. The equality test runs before clamping, so a request such
    // as (0,3) with one fixed row still passes it and is then clamped to (1,3). A row or column of
    // -1 passes through unclamped and means no focus.
    if (cell == m_idCurrentCell)
        return m_idCurrentCell;

    CCellID idPrev = m_idCurrentCell;
    if (cell.row != -1 && cell.row < GetFixedRowCount())
        cell.row = GetFixedRowCount();
    if (cell.col != -1 && cell.col < GetFixedColumnCount())
        cell.col = GetFixedColumnCount();
    m_idCurrentCell = cell;

    // The old cell loses GVIS_FOCUSED before the new one gains it. When both are the same cell, it
    // therefore ends up focused.
    if (IsValid(idPrev)) {
        SetItemState(idPrev.row, idPrev.col, GetItemState(idPrev.row, idPrev.col) & ~GVIS_FOCUSED);
        InvalidateCellRect(idPrev);
    }
    if (IsValid(m_idCurrentCell)) {
        SetItemState(m_idCurrentCell.row, m_idCurrentCell.col,
                     GetItemState(m_idCurrentCell.row, m_idCurrentCell.col) | GVIS_FOCUSED);
        InvalidateCellRect(m_idCurrentCell);
    }
    return idPrev;
}

// In virtual mode there are no cell objects, so the selection map is the only record of selection.
// Otherwise the GVIS_SELECTED bit in the cell state decides. With selection disabled every cell
// reads as unselected.
BOOL CGridCtrl::IsCellSelected(int nRow, int nCol) const {
    if (!m_bEnableSelection)
        return FALSE;
    if (GetVirtualMode())
        return m_SelectedCellMap.Contains(CellKey(nRow, nCol));
    return (GetItemState(nRow, nCol) & GVIS_SELECTED) != 0;
}

// Keeps the selection map in step with the state word. The old selected flag is compared with the
// one in the new state, and the map key is added or removed only when they differ. In virtual mode
// only the map changes and FALSE is returned. Otherwise the whole state word is written to the
// cell, and TRUE is returned only when the cell exists. The map is updated even when it doesn't.
BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT state) {
    bool bSelected = GetVirtualMode() ? m_SelectedCellMap.Contains(CellKey(nRow, nCol))
                                      : (GetItemState(nRow, nCol) & GVIS_SELECTED) != 0;
    if (bSelected && !(state & GVIS_SELECTED)) {
        m_SelectedCellMap.RemoveKey(CellKey(nRow, nCol));
    } else if (!bSelected && (state & GVIS_SELECTED)) {
        CCellID cell(nRow, nCol);
        m_SelectedCellMap.SetAt(CellKey(nRow, nCol), cell);
    }
    if (GetVirtualMode())
        return FALSE;
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetState(state);
    return TRUE;
}

void CGridCtrl::SetModified(BOOL bModified, int nRow, int nCol) {
    // A change to the sort column's cell, or a grid-wide change with a negative column, drops the
    // sort column to -1.
    if (nCol < 0 || nCol == GetSortColumn())
        SetSortColumn(-1);
    // A per-cell call sets or clears GVIS_MODIFIED on that cell, and only setting it raises the
    // grid-wide flag. A call with a negative row or column sets the grid-wide flag to bModified
    // directly.
    if (nRow >= 0 && nCol >= 0) {
        if (bModified) {
            SetItemState(nRow, nCol, GetItemState(nRow, nCol) | GVIS_MODIFIED);
            m_bModified = TRUE;
        } else {
            SetItemState(nRow, nCol, GetItemState(nRow, nCol) & ~GVIS_MODIFIED);
        }
    } else {
        m_bModified = bModified;
    }
    // Whenever the grid-wide flag ends up FALSE, every cell loses its modified bit. This covers a
    // per-cell clear made while the flag was already FALSE, which also sweeps the whole grid, at a
    // cost of rows times columns.
    if (!m_bModified && !GetVirtualMode()) {
        for (int row = 0; row < GetRowCount(); row++)
            for (int col = 0; col < GetColumnCount(); col++)
                SetItemState(row, col, GetItemState(row, col) & ~GVIS_MODIFIED);
    }
}

// Returns the bounding box of the map, not the exact set. For example, cells (2,1) and (5,3) give
// the range (2,1)-(5,3), which includes unselected cells between them. The minimums start at the
// row and column counts and the maximums at -1, so the first cell sets all four. An empty map
// gives an all -1 range.
CCellRange CGridCtrl::GetSelectedCellRange() const {
    if (m_SelectedCellMap.IsEmpty())
        return CCellRange(-1, -1, -1, -1);
    CCellRange Selection(GetRowCount(), GetColumnCount(), -1, -1);
    for (POSITION pos = m_SelectedCellMap.GetStartPosition(); pos != nullptr;) {
        ULONGLONG key;
        CCellID cell;
        m_SelectedCellMap.GetNextAssoc(pos, key, cell);
        Selection.SetMinRow(std::min(Selection.GetMinRow(), cell.row));
        Selection.SetMinCol(std::min(Selection.GetMinCol(), cell.col));
        Selection.SetMaxRow(std::max(Selection.GetMaxRow(), cell.row));
        Selection.SetMaxCol(std::max(Selection.GetMaxCol(), cell.col));
    }
    return Selection;
}

// The Ctrl-click base set is emptied first so that no later SetSelectedRange adds its cells back.
// The -1 range then empties the selection, and the focus moves to no cell.
void CGridCtrl::ResetSelectedRange() {
    m_PrevSelectedCellMap.RemoveAll();
    SetSelectedRange(-1, -1, -1, -1, FALSE, TRUE);
    SetFocusCell(-1, -1);
}

void CGridCtrl::SetSelectedRange(const CCellRange& Range, BOOL bForceRepaint, BOOL bSelectCells) {
    SetSelectedRange(Range.GetMinRow(), Range.GetMinCol(), Range.GetMaxRow(), Range.GetMaxCol(),
                     bForceRepaint, bSelectCells);
}

// When bSelectCells is TRUE, the current selection is cleared, the Ctrl-click base set in
// m_PrevSelectedCellMap is reapplied, and the range is then added. When it is FALSE, only cells
// inside the range that are selected get deselected, and the rest of the selection stays; a
// Ctrl-click on a selected cell relies on this.
void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint,
                                 BOOL bSelectCells) {
    // A change asked for while a long one serves the window would pull the cells from
    // under it: it is ignored, as input is meanwhile.
    if (!m_bEnableSelection || IsInLongWork())
        return;

    // With bForceRepaint a DC is held and cells are drawn at once. Without it they are invalidated
    // and painted on the next WM_PAINT.
    CDC* pDC = (bForceRepaint && ::IsWindow(GetSafeHwnd())) ? GetDC() : nullptr;
    auto redraw = [&](int row, int col) {
        if (pDC)
            RedrawCell(row, col, pDC);
        else
            InvalidateCellRect(row, col);
    };

    // Only cells inside this visible non-fixed range are redrawn or invalidated. Cells outside it
    // change state without painting.
    CCellRange VisCellRange;
    auto findVisible = [&] {
        if (::IsWindow(GetSafeHwnd()))
            VisCellRange = GetVisibleNonFixedCellRange();
    };
    findVisible();
    // step() is called once for every cell visited in each loop below. When Step reports true, the
    // held DC is given back and the visible range is read again before any further cell is tested
    // against it.
    CGridSelectionSteps steps(*this);
    // Once the window has been served, cells are drawn through invalidation only.
    auto step = [&] {
        const auto releaseDC = [&] {
            if (pDC)
                ReleaseDC(pDC);
            pDC = nullptr;
        };
        if (steps.Step(releaseDC))
            findVisible();
    };

    // Fixed indexes clamp to the first non-fixed one, while negatives pass through and later mean
    // "no range". Example: with one fixed row and one fixed column, (0,0)-(4,2) becomes
    // (1,1)-(4,2).
    if (nMinRow >= 0 && nMinRow < GetFixedRowCount())
        nMinRow = GetFixedRowCount();
    if (nMaxRow >= 0 && nMaxRow < GetFixedRowCount())
        nMaxRow = GetFixedRowCount();
    if (nMinCol >= 0 && nMinCol < GetFixedColumnCount())
        nMinCol = GetFixedColumnCount();
    if (nMaxCol >= 0 && nMaxCol < GetFixedColumnCount())
        nMaxCol = GetFixedColumnCount();
    CCellRange newRange(nMinRow, nMinCol, nMaxRow, nMaxCol);

    if (bSelectCells) {
        // Every selected cell loses its mark and the map is emptied at once: taking the
        // entries out one by one cost a lookup each, seconds for half a million rows. The
        // cells in view are drawn afresh once the map no longer holds them.
        std::vector<CCellID> unselectedInView;
        // GetCount is read on every pass. Virtual mode skips the state write because there is no
        // cell object. Only cells in view that the new range will not cover are kept for
        // redrawing, so cells that stay selected are not painted twice.
        for (INT_PTR i = 0; i < m_SelectedCellMap.GetCount(); ++i) {
            const CCellID cell = m_SelectedCellMap.GetCellAt(i);
            step();
            if (!IsValid(cell))
                continue;
            if (CGridCellBase* pCell = GetVirtualMode() ? nullptr : GetCell(cell.row, cell.col))
                pCell->SetState(pCell->GetState() & ~GVIS_SELECTED);
            if (!newRange.InRange(cell) && VisCellRange.InRange(cell))
                unselectedInView.push_back(cell);
        }
        m_SelectedCellMap.RemoveAll();
        for (const CCellID& cell : unselectedInView)
            redraw(cell.row, cell.col);

        // In multi-selection mode a negative minimum row means "select nothing", and the function
        // ends with the selection empty and the base set left alone.
        if (!GetSingleRowSelection()) {
            if (nMinRow < 0) {
                // The DC is released here because this return skips the release at the end.
                if (pDC)
                    ReleaseDC(pDC);
                return;
            }
            // m_PrevSelectedCellMap holds the selection as it stood when a Ctrl-click began. Its
            // cells are selected again so that the new range adds to them instead of replacing
            // them. In single-row selection this is skipped, and only the new row remains.
            for (INT_PTR i = 0; i < m_PrevSelectedCellMap.GetCount(); ++i) {
                const CCellID cell = m_PrevSelectedCellMap.GetCellAt(i);
                step();
                if (!IsValid(cell))
                    continue;
                SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_SELECTED);
                if (VisCellRange.InRange(cell))
                    redraw(cell.row, cell.col);
            }
        }
    }

    // The range applies only when all four bounds are non-negative, inside the row and column
    // counts, and ordered. For example, (3,1)-(2,4) selects nothing and leaves only what was
    // restored above.
    if (nMinRow >= 0 && nMinCol >= 0 && nMaxRow >= 0 && nMaxCol >= 0 && nMaxRow < m_nRows &&
        nMaxCol < m_nCols && nMinRow <= nMaxRow && nMinCol <= nMaxCol) {
        // The reserve is the current count plus the range's area, computed in size_t so that a
        // large area does not overflow int. For example, rows 1..1000 by columns 1..5 reserve 5000
        // more slots.
        if (bSelectCells)
            m_SelectedCellMap.Reserve(static_cast<std::size_t>(m_SelectedCellMap.GetCount()) +
                                      static_cast<std::size_t>(nMaxRow - nMinRow + 1) *
                                          static_cast<std::size_t>(nMaxCol - nMinCol + 1));
        // The bounds are read again at every cell: rows the owner took meanwhile are not
        // selected.
        for (int row = nMinRow; row <= nMaxRow && row < m_nRows; row++)
            for (int col = nMinCol; col <= nMaxCol && col < m_nCols; col++) {
                step();
                // Cells already in the wanted state are skipped, so there is no redundant write or
                // redraw. SetItemState keeps the map in step for the rest.
                BOOL bCellSelected = IsCellSelected(row, col);
                if (bSelectCells == bCellSelected)
                    continue;
                UINT state = GetItemState(row, col);
                SetItemState(row, col, bSelectCells ? (state | GVIS_SELECTED) : (state & ~GVIS_SELECTED));
                if (VisCellRange.InRange(row, col))
                    redraw(row, col);
            }
    }
    if (pDC)
        ReleaseDC(pDC);
}

// Empties the selection without touching the focus cell or the Ctrl-click base set. In virtual
// mode only the map is cleared. The whole grid is then redrawn through Refresh. During long work
// it does nothing.
void CGridCtrl::ResetSelectionMap() {
    if (IsInLongWork())
        return;
    // The cells leave the selection in their states too, so that drawing, IsCellSelected
    // and Copy agree with the emptied map.
    if (!GetVirtualMode()) {
        CGridSelectionSteps steps(*this);
        for (INT_PTR i = 0; i < m_SelectedCellMap.GetCount(); ++i) {
            const CCellID cell = m_SelectedCellMap.GetCellAt(i);
            steps.Step();
            if (CGridCellBase* pCell = GetCell(cell.row, cell.col))
                pCell->SetState(pCell->GetState() & ~GVIS_SELECTED);
        }
    }
    m_SelectedCellMap.RemoveAll();
    Refresh();
}

// Every row from 1 upward, across every column from 0 (fixed columns included), goes into the map,
// and each stored cell gets its selected bit. The reserve covers the full row-by-column count,
// including row 0, which is not stored.
void CGridCtrl::SelectAllCells() {
    if (!m_bEnableSelection || IsInLongWork())
        return;
    m_SelectedCellMap.RemoveAll();
    m_SelectedCellMap.Reserve(static_cast<std::size_t>(GetRowCount()) * static_cast<std::size_t>(GetColumnCount()));
    CGridSelectionSteps steps(*this);
    for (int row = 1; row < GetRowCount(); row++)
        for (int col = 0; col < GetColumnCount(); col++) {
            steps.Step();
            CCellID cell(row, col);
            m_SelectedCellMap.SetAt(CellKey(row, col), cell);
            // Stored cells carry the selected bit too, so drawing and copying see it.
            if (CGridCellBase* pCell = GetVirtualMode() ? nullptr : GetCell(row, col))
                pCell->SetState(pCell->GetState() | GVIS_SELECTED);
        }
    Refresh();
}

// Selects whole columns from the first non-fixed row down to the last row. In single-column mode
// only the current column is selected. Otherwise the span runs from the anchor to the current
// column. For example, an anchor in column 2 and a current cell in column 5 select columns 2..5.
// Fixed or invalid cells are ignored.
void CGridCtrl::SelectColumns(CCellID currentCell, BOOL bForceRedraw, BOOL bSelectCells) {
    if (!m_bEnableSelection || currentCell.col < m_nFixedCols || !IsValid(currentCell))
        return;
    if (GetSingleColSelection())
        SetSelectedRange(GetFixedRowCount(), currentCell.col, GetRowCount() - 1, currentCell.col,
                         bForceRedraw, bSelectCells);
    else
        SetSelectedRange(GetFixedRowCount(), std::min(m_SelectionStartCell.col, currentCell.col),
                         GetRowCount() - 1, std::max(m_SelectionStartCell.col, currentCell.col), bForceRedraw,
                         bSelectCells);
}

// The row counterpart of SelectColumns, spanning the non-fixed columns. OnKeyDown calls it even
// outside list mode, so keyboard moves select whole rows.
void CGridCtrl::SelectRows(CCellID currentCell, BOOL bForceRedraw, BOOL bSelectCells) {
    if (!m_bEnableSelection || currentCell.row < m_nFixedRows || !IsValid(currentCell))
        return;
    if (GetSingleRowSelection())
        SetSelectedRange(currentCell.row, GetFixedColumnCount(), currentCell.row, GetColumnCount() - 1,
                         bForceRedraw, bSelectCells);
    else
        SetSelectedRange(std::min(m_SelectionStartCell.row, currentCell.row), GetFixedColumnCount(),
                         std::max(m_SelectionStartCell.row, currentCell.row), GetColumnCount() - 1,
                         bForceRedraw, bSelectCells);
}

// Selects the rectangle spanned by the anchor and the current cell, in either direction. For
// example, an anchor of (2,3) and a current cell of (5,1) give (2,1)-(5,3). Cells in fixed rows or
// columns are ignored.
void CGridCtrl::SelectCells(CCellID currentCell, BOOL bForceRedraw, BOOL bSelectCells) {
    if (!m_bEnableSelection)
        return;
    int row = currentCell.row;
    int col = currentCell.col;
    if (row < m_nFixedRows || col < m_nFixedCols || !IsValid(currentCell))
        return;
    SetSelectedRange(std::min(m_SelectionStartCell.row, row), std::min(m_SelectionStartCell.col, col),
                     std::max(m_SelectionStartCell.row, row), std::max(m_SelectionStartCell.col, col),
                     bForceRedraw, bSelectCells);
}

void CGridCtrl::OnSelecting(const CCellID& currentCell) {
    if (!m_bEnableSelection)
        return;
    // Only the four select modes act. Cell mode forces painting through a DC, while row and column
    // modes rely on invalidation. Resize, drag and idle modes do nothing here.
    switch (m_nMouseMode) {
    case MOUSE_SELECT_ALL:
        SelectAllCells();
        break;
    case MOUSE_SELECT_COL:
        SelectColumns(currentCell, FALSE);
        break;
    case MOUSE_SELECT_ROW:
        SelectRows(currentCell, FALSE);
        break;
    case MOUSE_SELECT_CELLS:
        SelectCells(currentCell, TRUE, TRUE);
        break;
    default:
        break;
    }
}

// The selection, focus and sort column are all reset before the switch, so no cell-shaped
// selection carries into row mode or back.
void CGridCtrl::SetListMode(BOOL bEnableListMode) {
    ResetSelectedRange();
    SetSortColumn(-1);
    m_bListMode = bEnableListMode;
    Refresh();
}

void CGridCtrl::OnEditSelectAll() {
    // SELCHANGING carries the last click-down cell and SELCHANGED carries the focus cell. Both are
    // sent even when selection is disabled.
    SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, GVN_SELCHANGING);
    if (m_bEnableSelection)
        SelectAllCells();
    SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, GVN_SELCHANGED);
}

void CGridCtrl::OnUpdateEditSelectAll(CCmdUI* pCmdUI) {
    // Drives the enabled state of the select-all command in menus and toolbars.
    pCmdUI->Enable(m_bEnableSelection);
}

// ---------------------------------------------------------------- editing

BOOL CGridCtrl::SetItemTextWithNotify(int nRow, int nCol, LPCTSTR str) {
    // Returns FALSE only when the grid is not editable, the cell is read-only, or the owner vetoes
    // GVN_BEGINLABELEDIT. A rejected change still returns TRUE, with the old text restored. Text
    // equal to the current text sends no end notification and leaves the modified flag untouched.
    if (!IsEditable() || (GetItemState(nRow, nCol) & GVIS_READONLY))
        return FALSE;
    if (SendMessageToParent(nRow, nCol, GVN_BEGINLABELEDIT) < 0)
        return FALSE;
    CString strCurrentText = GetItemText(nRow, nCol);
    if (strCurrentText != str) {
        // The new text is written before validation so that the validator and the owner's
        // GVN_ENDLABELEDIT handler both see it.
        SetItemText(nRow, nCol, str);
        if (ValidateEdit(nRow, nCol, str) && SendMessageToParent(nRow, nCol, GVN_ENDLABELEDIT) >= 0) {
            SetModified(TRUE, nRow, nCol);
            RedrawCell(nRow, nCol);
        } else {
            SetItemText(nRow, nCol, strCurrentText);
        }
    }
    return TRUE;
}

void CGridCtrl::ClearCells(CCellRange Selection) {
    // Bounds are inclusive. Rows of zero or negative height and columns of zero or negative width
    // are skipped, so hidden cells keep their text. Each cell goes through SetItemTextWithNotify
    // and receives its own notifications and veto.
    for (int row = Selection.GetMinRow(); row <= Selection.GetMaxRow(); row++) {
        if (GetRowHeight(row) <= 0)
            continue;
        for (int col = Selection.GetMinCol(); col <= Selection.GetMaxCol(); col++)
            if (GetColumnWidth(col) > 0)
                SetItemTextWithNotify(row, col, "");
    }
    if (m_bAllowDraw)
        Invalidate();
}

void CGridCtrl::CutSelectedText() {
    if (!IsEditable())
        return;
    // Every selected cell is copied out of the map before any is cleared, so the map is not walked
    // while the clears and the owner's notification handlers run. Hidden cells are cleared too,
    // unlike in ClearCells.
    std::vector<CCellID> cells;
    for (POSITION pos = m_SelectedCellMap.GetStartPosition(); pos != nullptr;) {
        ULONGLONG key;
        CCellID cell;
        m_SelectedCellMap.GetNextAssoc(pos, key, cell);
        cells.push_back(cell);
    }
    for (const CCellID& cell : cells)
        SetItemTextWithNotify(cell.row, cell.col, "");
}

void CGridCtrl::OnEditCell(int nRow, int nCol, CPoint point, UINT nChar) {
    // The title tip is hidden even when no edit follows. The cell is scrolled into view, and
    // editing is abandoned if it still isn't visible, has no rectangle, or the owner vetoes
    // GVN_BEGINLABELEDIT.
    m_TitleTip.Hide();
    if (!IsValid(nRow, nCol) || !IsEditable())
        return;
    if (GetItemState(nRow, nCol) & GVIS_READONLY)
        return;

    EnsureVisible(nRow, nCol);
    if (!IsCellVisible(nRow, nCol))
        return;
    CRect rect;
    if (!GetCellRect(nRow, nCol, rect))
        return;
    if (SendMessageToParent(nRow, nCol, GVN_BEGINLABELEDIT) < 0)
        return;
    // nChar is the key that started the edit. Callers pass VK_LBUTTON for mouse, F2 and
    // carried-over edits, and the typed character otherwise.
    if (CGridCellBase* pCell = GetCell(nRow, nCol))
        pCell->Edit(nRow, nCol, rect, point, IDC_INPLACE_CONTROL, nChar);
}

BOOL CGridCtrl::ValidateEdit(int nRow, int nCol, LPCTSTR str) {
    // A missing cell object accepts any text.
    CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? pCell->ValidateEdit(str) : TRUE;
}

void CGridCtrl::EndEditing() {
    // Only the focus cell's editor is ended.
    CCellID cell = GetFocusCell();
    if (!IsValid(cell))
        return;
    if (CGridCellBase* pCell = GetCell(cell.row, cell.col))
        pCell->EndEdit();
}

void CGridCtrl::OnEndInPlaceEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    // The in-place control reports the key that ended the edit in item.lParam.
    GV_DISPINFO* pgvDispInfo = reinterpret_cast<GV_DISPINFO*>(pNMHDR);
    GV_ITEM* pgvItem = &pgvDispInfo->item;
    // Nothing is stored once the grid window is gone, and pResult is then left as it was.
    if (!::IsWindow(GetSafeHwnd()))
        return;

    OnEndEditCell(pgvItem->row, pgvItem->col, pgvItem->strText);

    UINT nExitKey = static_cast<UINT>(pgvItem->lParam);
    // Tab and the range VK_PRIOR..VK_DOWN (page, Home, End and arrow keys) are replayed as a key
    // press, which moves the focus. Editing then starts again at the new cell, so typing flows
    // from cell to cell.
    if (nExitKey == VK_TAB || (nExitKey >= VK_PRIOR && nExitKey <= VK_DOWN)) {
        OnKeyDown(nExitKey, 0, 0);
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), VK_LBUTTON);
    }
    *pResult = 0;
}

void CGridCtrl::OnEndEditCell(int nRow, int nCol, CString str) {
    // The old text is saved first and restored when validation fails or the owner answers
    // GVN_ENDLABELEDIT with a negative value. In virtual mode the new text is not written here.
    // The cell's OnEndEdit runs last in either case.
    CString strCurrentText = GetItemText(nRow, nCol);
    if (!GetVirtualMode())
        SetItemText(nRow, nCol, str);

    if (ValidateEdit(nRow, nCol, str) && SendMessageToParent(nRow, nCol, GVN_ENDLABELEDIT) >= 0) {
        SetModified(TRUE, nRow, nCol);
        RedrawCell(nRow, nCol);
    } else {
        SetItemText(nRow, nCol, strCurrentText);
    }

    if (CGridCellBase* pCell = GetCell(nRow, nCol))
        pCell->OnEndEdit();
}

// ---------------------------------------------------------------- keyboard

UINT CGridCtrl::OnGetDlgCode() {
    // Asks the dialog manager to pass arrows and characters to the grid. Tab is claimed only when
    // tab handling is on and Ctrl is up, so Ctrl+Tab still moves focus within the dialog.
    UINT nCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (m_bHandleTabKey && !IsCtrlPressed())
        nCode |= DLGC_WANTTAB;
    return nCode;
}

void CGridCtrl::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    CWnd::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // A typed character starts editing the focus cell with that character, except when Ctrl is
    // held, a mouse mode is active, the key is Escape, or it is a Tab the grid handles. The base
    // OnChar runs in every case.
    RestForTheKeyboard();
    if (!IsCtrlPressed() && m_nMouseMode == MOUSE_NOTHING && nChar != VK_ESCAPE) {
        if (!(m_bHandleTabKey && nChar == VK_TAB))
            OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), nChar);
    }
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}

LRESULT CGridCtrl::OnImeChar(WPARAM wCharCode, LPARAM /*lParam*/) {
    // Composed IME characters follow the same rules as OnChar, except that Tab is not filtered
    // out. Returning 0 marks the message handled.
    if (!IsCtrlPressed() && m_nMouseMode == MOUSE_NOTHING && wCharCode != VK_ESCAPE)
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), static_cast<UINT>(wCharCode));
    return 0;
}

// The mode a grid starts in waits for a mouse press; until the mouse first moves over the
// grid (which puts it at rest) the keys would neither select nor start an edit. A key
// pressed without the left button down finds the grid at rest, as that move would.
void CGridCtrl::RestForTheKeyboard() {
    if (!m_bLMouseButtonDown && m_nMouseMode == MOUSE_SELECT_CELLS)
        m_nMouseMode = MOUSE_NOTHING;
}

void CGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    RestForTheKeyboard();
    // Without a valid focus cell every key goes straight to the base class.
    if (!IsValid(m_idCurrentCell)) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    CCellID next = m_idCurrentCell;
    BOOL bChangeLine = FALSE;
    BOOL bHorzScrollAction = FALSE;
    BOOL bVertScrollAction = FALSE;
    bool shift = IsShiftPressed();

    // Ctrl+A, X, C/Insert and V run their clipboard commands. These keys then still pass through
    // the switch below, where they reach the default case and the base class.
    if (IsCtrlPressed()) {
        switch (nChar) {
        case 'A':
            OnEditSelectAll();
            break;
        case 'X':
            OnEditCut();
            break;
        case VK_INSERT:
        case 'C':
            OnEditCopy();
            break;
        case 'V':
            OnEditPaste();
            break;
        default:
            break;
        }
    }
    // Shift+Insert pastes and stops there, without moving the focus.
    if (shift && !IsCtrlPressed() && nChar == VK_INSERT) {
        OnEditPaste();
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }

    // Walks from `from` in steps of `step` up to limitInclusive and returns the first index with a
    // positive size, or -1 if there is none. For example, with rows 4 and 5 hidden, Down from row
    // 3 lands on row 6. The upward and leftward limits are the first non-fixed index, so fixed
    // rows and columns are never entered.
    auto nextVisibleRow = [&](int from, int step, int limitInclusive) {
        for (int row = from; step > 0 ? row <= limitInclusive : row >= limitInclusive; row += step)
            if (GetRowHeight(row) > 0)
                return row;
        return -1;
    };
    auto nextVisibleCol = [&](int from, int step, int limitInclusive) {
        for (int col = from; step > 0 ? col <= limitInclusive : col >= limitInclusive; col += step)
            if (GetColumnWidth(col) > 0)
                return col;
        return -1;
    };

    switch (nChar) {
    // Delete leaves `next` unchanged, and unlike unknown keys it does not go to the base class.
    case VK_DELETE:
        break;
    case VK_DOWN: {
        int row = nextVisibleRow(next.row + 1, 1, GetRowCount() - 1);
        if (row >= 0)
            next.row = row;
        break;
    }
    case VK_UP: {
        int row = nextVisibleRow(next.row - 1, -1, GetFixedRowCount());
        if (row >= 0)
            next.row = row;
        break;
    }
    case VK_RIGHT:
    case VK_LEFT:
    // At the last visible column, Tab wraps to the first visible non-fixed column of the next
    // visible row, and Shift+Tab wraps to the last column of the previous row. For example, with
    // one fixed column and five columns, Tab from (3,4) goes to (4,1). With nothing to wrap to,
    // the key goes to the base class and the focus stays.
    case VK_TAB: {
        bool forward = nChar == VK_RIGHT || (nChar == VK_TAB && !shift);
        int col = forward ? nextVisibleCol(next.col + 1, 1, GetColumnCount() - 1)
                          : nextVisibleCol(next.col - 1, -1, GetFixedColumnCount());
        if (col >= 0) {
            next.col = col;
        } else if (nChar == VK_TAB) {
            int row = forward ? nextVisibleRow(next.row + 1, 1, GetRowCount() - 1)
                              : nextVisibleRow(next.row - 1, -1, GetFixedRowCount());
            int wrapCol = forward ? nextVisibleCol(GetFixedColumnCount(), 1, GetColumnCount() - 1)
                                  : nextVisibleCol(GetColumnCount() - 1, -1, GetFixedColumnCount());
            if (row < 0 || wrapCol < 0) {
                CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
                return;
            }
            next.row = row;
            next.col = wrapCol;
            bChangeLine = TRUE;
        }
        break;
    }
    case VK_NEXT:
    case VK_PRIOR: {
        // The view is paged first, and the focus then moves by as many rows as the top-left cell
        // moved, clamped to the non-fixed rows. For example, if the top row moves from 12 to 24,
        // the focus moves from 30 to 42. If the view did not move, the focus jumps to the last or
        // first non-fixed row.
        CCellID idOldTopLeft = GetTopleftNonFixedCell();
        SendMessage(WM_VSCROLL, nChar == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP, 0);
        bVertScrollAction = TRUE;
        CCellID idNewTopLeft = GetTopleftNonFixedCell();
        int increment = idNewTopLeft.row - idOldTopLeft.row;
        if (increment)
            next.row = std::clamp(next.row + increment, GetFixedRowCount(), GetRowCount() - 1);
        else
            next.row = nChar == VK_NEXT ? GetRowCount() - 1 : GetFixedRowCount();
        break;
    }
    case VK_HOME: {
        // Home scrolls fully left and picks the first visible non-fixed column. Without Ctrl the
        // row search starts at the current row, which is kept when it is visible. Ctrl also
        // scrolls to the top and picks the first visible non-fixed row.
        int searchFrom = next.row;
        if (IsCtrlPressed()) {
            SendMessage(WM_VSCROLL, SB_TOP, 0);
            bVertScrollAction = TRUE;
            searchFrom = GetFixedRowCount();
        }
        SendMessage(WM_HSCROLL, SB_LEFT, 0);
        bHorzScrollAction = TRUE;
        int col = nextVisibleCol(GetFixedColumnCount(), 1, GetColumnCount() - 1);
        int row = nextVisibleRow(searchFrom, 1, GetRowCount() - 1);
        if (col >= 0)
            next.col = col;
        if (row >= 0)
            next.row = row;
        break;
    }
    case VK_END: {
        int searchFrom = next.row;
        if (IsCtrlPressed()) {
            SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
            bVertScrollAction = TRUE;
            searchFrom = GetRowCount() - 1;
        }
        SendMessage(WM_HSCROLL, SB_RIGHT, 0);
        bHorzScrollAction = TRUE;
        // The lower limits are the first non-fixed index plus one, so the backward search never
        // lands on the first non-fixed row or column. When that is the only visible one, the
        // search returns -1 and the focus keeps its index on that axis.
        int col = nextVisibleCol(GetColumnCount() - 1, -1, GetFixedColumnCount() + 1);
        int row = nextVisibleRow(searchFrom, -1, GetFixedRowCount() + 1);
        if (col >= 0)
            next.col = col;
        if (row >= 0)
            next.row = row;
        break;
    }
    case VK_F2:
        // F2 edits the focus cell, starting the edit as a mouse click would.
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), VK_LBUTTON);
        break;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }

    // The selection follows the focus only when no mouse mode is active, which keeps it out of
    // drag selection and autoscroll. The mode is set only while the selection changes. Without
    // Shift, or on Tab, the anchor moves to the new cell. With Shift it stays, so, for example, an
    // anchor at row 3 followed by Shift+Down twice selects rows 3..5.
    if (next != m_idCurrentCell && m_nMouseMode == MOUSE_NOTHING) {
        // Emptying the base set keeps cells from an earlier Ctrl-click out of the new selection.
        m_PrevSelectedCellMap.RemoveAll();
        m_nMouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
        if (!shift || nChar == VK_TAB)
            m_SelectionStartCell = next;
        SendMessageToParent(next.row, next.col, GVN_SELCHANGING);
        SelectRows(next, TRUE, TRUE);
        SendMessageToParent(next.row, next.col, GVN_SELCHANGED);
        m_nMouseMode = MOUSE_NOTHING;
    }

    SetFocusCell(next);
    // If the new focus cell is still off screen, the view moves one line toward it. A Tab that
    // wrapped to another line scrolls one line vertically and puts the horizontal position at the
    // far left, or at the far right for Shift+Tab.
    if (!IsCellVisible(next)) {
        switch (nChar) {
        case VK_RIGHT:
            SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
            bHorzScrollAction = TRUE;
            break;
        case VK_LEFT:
            SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
            bHorzScrollAction = TRUE;
            break;
        case VK_DOWN:
            SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
            bVertScrollAction = TRUE;
            break;
        case VK_UP:
            SendMessage(WM_VSCROLL, SB_LINEUP, 0);
            bVertScrollAction = TRUE;
            break;
        case VK_TAB:
            if (bChangeLine) {
                SendMessage(WM_VSCROLL, shift ? SB_LINEUP : SB_LINEDOWN, 0);
                bVertScrollAction = TRUE;
                SetScrollPos32(SB_HORZ, shift ? m_nHScrollMax : 0);
            } else {
                SendMessage(WM_HSCROLL, shift ? SB_LINELEFT : SB_LINERIGHT, 0);
                bHorzScrollAction = TRUE;
            }
            break;
        default:
            break;
        }
        EnsureVisible(next);
        Invalidate();
    }
    EnsureVisible(next);
    // SB_ENDSCROLL is sent once for each axis that scrolled, after the final position is reached.
    if (bHorzScrollAction)
        SendMessage(WM_HSCROLL, SB_ENDSCROLL, 0);
    if (bVertScrollAction)
        SendMessage(WM_VSCROLL, SB_ENDSCROLL, 0);
}

// ---------------------------------------------------------------- mouse

BOOL CGridCtrl::MouseOverRowResizeArea(CPoint& point) {
    // Row borders are caught only over the row headers, that is, left of the fixed columns' width.
    // Example: with a capture range of 3, a row whose top is at 40 and height is 20 catches y from
    // 40 to 42 and 58 to 59. Row 0 has no catch zone at its top border.
    if (point.x >= GetFixedColumnWidth())
        return FALSE;
    CCellID idCurrentCell = GetCellFromPt(point);
    CPoint start;
    if (!GetCellOrigin(idCurrentCell, &start))
        return FALSE;
    int endy = start.y + GetRowHeight(idCurrentCell.row);
    return (point.y - start.y < m_nResizeCaptureRange && idCurrentCell.row != 0) ||
           endy - point.y < m_nResizeCaptureRange;
}

BOOL CGridCtrl::MouseOverColumnResizeArea(CPoint& point) {
    // Column borders are caught only within the header rows' height, with the same zones as for
    // rows, measured along x.
    if (point.y >= GetFixedRowHeight())
        return FALSE;
    CCellID idCurrentCell = GetCellFromPt(point);
    CPoint start;
    if (!GetCellOrigin(idCurrentCell, &start))
        return FALSE;
    int endx = start.x + GetColumnWidth(idCurrentCell.col);
    return (point.x - start.x < m_nResizeCaptureRange && idCurrentCell.col != 0) ||
           endx - point.x < m_nResizeCaptureRange;
}

// Gives the client-coordinate top or left edge of a row or column. For a fixed one this comes from
// RowTop or ColumnLeft. For a scrolling one it is the fixed block's size plus m_arRowHeights or
// m_arColWidths Sum from the top-left non-fixed index. A resize subtracts it from the release
// point to get the new size.
int CGridCtrl::LeadingEdge(BOOL bColumn, int index) {
    CCellID idTopLeft = GetTopleftNonFixedCell();
    if (bColumn)
        return index < m_nFixedCols
                   ? ColumnLeft(index)
                   : GetFixedColumnWidth() + static_cast<int>(m_arColWidths.Sum(idTopLeft.col, index));
    return index < m_nFixedRows
               ? RowTop(index)
               : GetFixedRowHeight() + static_cast<int>(m_arRowHeights.Sum(idTopLeft.row, index));
}

// Picks the row or column that a border drag resizes, or returns -1. A press within the capture
// range of the clicked cell's leading edge resizes the one before it. Unless unhiding is allowed,
// zero-size ones are skipped backward. For example, with column 3 hidden, a press 1 pixel inside
// column 4 resizes column 2.
int CGridCtrl::ResizeTarget(BOOL bColumn, CPoint point) {
    CPoint start;
    if (!GetCellOrigin(m_LeftClickDownCell, &start))
        return -1;
    CRect VisRect;
    GetVisibleNonFixedCellRange(VisRect);
    int clicked = bColumn ? m_LeftClickDownCell.col : m_LeftClickDownCell.row;
    int last = (bColumn ? GetColumnCount() : GetRowCount()) - 1;
    auto sizeOf = [&](int index) { return bColumn ? GetColumnWidth(index) : GetRowHeight(index); };
    int along = bColumn ? point.x : point.y;
    int visibleEnd = bColumn ? VisRect.right : VisRect.bottom;

    // A last row or column thinner than the capture range is caught at the end of the cells.
    if (sizeOf(last) < m_nResizeCaptureRange && std::abs(along - visibleEnd) < m_nResizeCaptureRange)
        return last;
    int index = clicked;
    if (along - (bColumn ? start.x : start.y) < m_nResizeCaptureRange)
        index--; // the border at the leading edge belongs to the one before
    if (!(bColumn ? m_bHiddenColUnhide : m_bHiddenRowUnhide))
        while (index >= 0 && sizeOf(index) == 0)
            index--;
    return index;
}

void CGridCtrl::InvertResizeLine(BOOL bColumn, CPoint point) {
    // The line spans the whole client area and is drawn with InvertRect on a fresh DC. Inverting
    // the same rectangle twice restores the pixels, which is how the previous line is erased.
    CRect rect;
    GetClientRect(rect);
    CDC* pDC = GetDC();
    if (!pDC)
        return;
    if (bColumn)
        pDC->InvertRect(CRect(point.x, rect.top, point.x + kResizeLineWidth, rect.bottom));
    else
        pDC->InvertRect(CRect(rect.left, point.y, rect.right, point.y + kResizeLineWidth));
    ReleaseDC(pDC);
}

CPoint CGridCtrl::GetPointClicked(int nRow, int nCol, const CPoint& point) {
    CPoint PointCellOrigin;
    // The result is the pointer's offset from the cell's top-left corner, or (0,0) when the cell
    // has no origin.
    if (!GetCellOrigin(nRow, nCol, &PointCellOrigin))
        return CPoint(0, 0);
    return point - PointCellOrigin;
}

void CGridCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    // The grid takes focus and records the button as down even when the press misses every cell. A
    // miss ends here with the mouse mode unchanged.
    SetFocus();
    m_LeftClickDownPoint = point;
    m_bLMouseButtonDown = TRUE;

    m_LeftClickDownCell = GetCellFromPt(point);
    if (!IsValid(m_LeftClickDownCell))
        return;

    // Shift keeps the existing anchor, or uses the focus cell when there is none, so the selection
    // extends. A plain press moves the anchor to the pressed cell.
    if (nFlags & MK_SHIFT) {
        if (!IsValid(m_SelectionStartCell))
            m_SelectionStartCell = m_idCurrentCell;
    } else {
        m_SelectionStartCell = m_LeftClickDownCell;
    }

    // Any open edit is ended before the cell sees the press.
    EndEditing();
    CGridCellBase* pCell = GetCell(m_LeftClickDownCell.row, m_LeftClickDownCell.col);
    if (pCell)
        pCell->OnClickDown(GetPointClicked(m_LeftClickDownCell.row, m_LeftClickDownCell.col, point));

    CRect TextRect;
    BOOL bInTextArea = FALSE;
    if (GetCellRect(m_LeftClickDownCell, TextRect) && pCell && pCell->GetTextRect(TextRect))
        bInTextArea = TextRect.PtInRect(point);

    // A second press on the focus cell's text area prepares an edit, which starts on release in
    // OnLButtonUp. Moving first turns it into a drag attempt instead. Ctrl never edits, and
    // read-only cells don't either.
    if (m_LeftClickDownCell == m_idCurrentCell && !(nFlags & MK_CONTROL) && bInTextArea && IsEditable() &&
        !(GetItemState(m_LeftClickDownCell.row, m_LeftClickDownCell.col) & GVIS_READONLY)) {
        m_nMouseMode = MOUSE_PREPARE_EDIT;
        return;
    }

    // On an unselected cell, the focus moves there unless the pointer is over a border or on a
    // header row. Ctrl on a selected cell deselects just that cell, or that row in list mode,
    // because the anchor was just set to it; it returns before capture. A plain press on a
    // selected cell with drag and drop allowed prepares a drag.
    if (!IsCellSelected(m_LeftClickDownCell)) {
        if (m_nMouseMode != MOUSE_OVER_COL_DIVIDE && m_nMouseMode != MOUSE_OVER_ROW_DIVIDE &&
            m_LeftClickDownCell.row >= GetFixedRowCount())
            SetFocusCell(m_LeftClickDownCell.row, m_LeftClickDownCell.col);
    } else if (nFlags & MK_CONTROL) {
        SetFocusCell(m_LeftClickDownCell);
        if (GetListMode())
            SelectRows(m_LeftClickDownCell, TRUE, FALSE);
        else
            SelectCells(m_LeftClickDownCell, TRUE, FALSE);
        return;
    } else if (m_bAllowDragAndDrop) {
        m_nMouseMode = MOUSE_PREPARE_DRAG;
    }

    // Capture makes moves and the release outside the window still arrive here.
    SetCapture();

    // OnMouseMove may already have set a border mode. It is looked for again only when none is
    // set.
    if (m_nMouseMode == MOUSE_NOTHING) {
        if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
            m_nMouseMode = MOUSE_OVER_COL_DIVIDE;
        } else if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
            ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
            m_nMouseMode = MOUSE_OVER_ROW_DIVIDE;
        }
    }

    CRect rect;
    GetClientRect(rect);
    // The resize line is drawn at the press point. ClipCursor takes screen coordinates, hence the
    // conversion, and OnLButtonUp frees the pointer again. A press that finds no target drops back
    // to MOUSE_NOTHING.
    if (m_nMouseMode == MOUSE_OVER_COL_DIVIDE || m_nMouseMode == MOUSE_OVER_ROW_DIVIDE) {
        BOOL bColumn = m_nMouseMode == MOUSE_OVER_COL_DIVIDE;
        m_nMouseMode = bColumn ? MOUSE_SIZING_COL : MOUSE_SIZING_ROW;
        m_nResizeRowOrCol = ResizeTarget(bColumn, point);
        if (m_nResizeRowOrCol < 0) {
            m_nMouseMode = MOUSE_NOTHING;
            return;
        }
        InvertResizeLine(bColumn, point);
        // The pointer stays where the row or column keeps at least one pixel.
        int edge = LeadingEdge(bColumn, m_nResizeRowOrCol) + 1;
        CRect clip = bColumn ? CRect(edge, rect.top, edge + rect.Width() - GetFixedColumnWidth(), rect.bottom)
                             : CRect(rect.left, edge, rect.right, edge + rect.Height() - GetFixedRowHeight());
        ClientToScreen(clip);
        ::ClipCursor(clip);
    } else if (m_nMouseMode != MOUSE_PREPARE_DRAG) {
        // SELCHANGING is sent before any change. For a press below the header rows the Ctrl-click
        // base set is refreshed: emptied, or set to the current selection when Ctrl is held.
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, GVN_SELCHANGING);
        if (m_LeftClickDownCell.row >= GetFixedRowCount()) {
            m_PrevSelectedCellMap.RemoveAll();
            // A copy of the whole set, not a cell at a time: a large selection is millions.
            if (nFlags & MK_CONTROL)
                m_PrevSelectedCellMap = m_SelectedCellMap;
        }

        // A header-row press goes to OnFixedRowClick. A press in the fixed columns selects its row
        // and is painted at once. Any other cell starts cell or row selection and the autoscroll
        // timer, whose id is kept for KillTimer.
        if (m_LeftClickDownCell.row < GetFixedRowCount()) {
            OnFixedRowClick(m_LeftClickDownCell);
        } else if (m_LeftClickDownCell.col < GetFixedColumnCount()) {
            m_nMouseMode = MOUSE_SELECT_ROW;
            SelectRows(m_LeftClickDownCell, TRUE);
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        } else {
            m_nMouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
            OnSelecting(m_LeftClickDownCell);
            m_nTimerID = SetTimer(GRID_AUTOSCROLL_TIMER, static_cast<UINT>(m_nTimerInterval), nullptr);
        }
    }
    m_LastMousePoint = point;
}

// Moves outside the client area are ignored except during a drag. Without the left button, or with
// no mode active, the move only tracks hover. The resize cursor is set when the pointer enters a
// border zone, the arrow when it leaves, and otherwise the cell under the pointer gets OnMouseOver
// and, if it has tip text, a title tip.
void CGridCtrl::OnMouseMove(UINT /*nFlags*/, CPoint point) {
    CRect rect;
    GetClientRect(rect);
    if (!rect.PtInRect(point) && m_nMouseMode != MOUSE_DRAGGING)
        return;

    if (!m_bLMouseButtonDown || m_nMouseMode == MOUSE_NOTHING) {
        if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
            if (m_nMouseMode != MOUSE_OVER_COL_DIVIDE) {
                ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
                m_nMouseMode = MOUSE_OVER_COL_DIVIDE;
            }
        } else if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
            if (m_nMouseMode != MOUSE_OVER_ROW_DIVIDE) {
                ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
                m_nMouseMode = MOUSE_OVER_ROW_DIVIDE;
            }
        } else if (m_nMouseMode != MOUSE_NOTHING) {
            ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
            m_nMouseMode = MOUSE_NOTHING;
        }

        if (m_nMouseMode == MOUSE_NOTHING) {
            CGridCellBase* pCell = nullptr;
            CCellID idCurrentCell;
            // In virtual mode the cell under the pointer is looked up only when title tips are on.
            if (!GetVirtualMode() || m_bTitleTips) {
                idCurrentCell = GetCellFromPt(point);
                pCell = GetCell(idCurrentCell.row, idCurrentCell.col);
                if (pCell)
                    pCell->OnMouseOver();
            }
            if (m_bTitleTips && pCell) {
                CRect TextRect, CellRect;
                LPCTSTR szTipText = pCell->GetTipText();
                // The tip shows only for non-empty tip text on a cell that is not being edited,
                // and only when both its text and cell rectangles are found.
                if (szTipText && szTipText[0] && !pCell->IsEditing() &&
                    GetCellRect(idCurrentCell, &TextRect) && pCell->GetTipTextRect(&TextRect) &&
                    GetCellRect(idCurrentCell, CellRect)) {
                    m_TitleTip.SetParentWnd(this);
                    m_TitleTip.Show(TextRect, pCell->GetTipText(), 0, CellRect, pCell->GetFont(),
                                    GetTitleTipTextClr(), GetTitleTipBackClr());
                }
            }
        }
        m_LastMousePoint = point;
        return;
    }

    // When the press missed every cell, a held-button move changes nothing.
    if (!IsValid(m_LeftClickDownCell)) {
        m_LastMousePoint = point;
        return;
    }

    if (m_bLMouseButtonDown) {
        switch (m_nMouseMode) {
        case MOUSE_SELECT_ALL:
            break;
        case MOUSE_SELECT_COL:
        case MOUSE_SELECT_ROW:
        case MOUSE_SELECT_CELLS: {
            // The selection changes only when the pointer reaches a cell other than the focus
            // cell. The focus follows into non-fixed cells, and into header cells only in row or
            // column mode. A point off the cells returns before m_LastMousePoint is updated.
            CCellID idCurrentCell = GetCellFromPt(point);
            if (!IsValid(idCurrentCell))
                return;
            if (idCurrentCell != GetFocusCell()) {
                OnSelecting(idCurrentCell);
                if (idCurrentCell.row >= m_nFixedRows && idCurrentCell.col >= m_nFixedCols)
                    SetFocusCell(idCurrentCell);
                else if (m_nMouseMode == MOUSE_SELECT_COL || m_nMouseMode == MOUSE_SELECT_ROW)
                    SetFocusCell(idCurrentCell);
            }
            break;
        }
        case MOUSE_SIZING_COL:
        case MOUSE_SIZING_ROW:
            // The first inversion erases the line at the last point and the second draws it at the
            // new one. This depends on m_LastMousePoint being updated at the end of every move.
            InvertResizeLine(m_nMouseMode == MOUSE_SIZING_COL, m_LastMousePoint);
            InvertResizeLine(m_nMouseMode == MOUSE_SIZING_COL, point);
            break;
        case MOUSE_PREPARE_EDIT:
        // Any held-button move after a press that prepared an edit or a drag becomes a drag
        // attempt. If OnBeginDrag declines, the mode stays MOUSE_PREPARE_DRAG, and the release
        // handles it as a click.
        case MOUSE_PREPARE_DRAG:
            m_nMouseMode = MOUSE_PREPARE_DRAG;
            OnBeginDrag();
            break;
        default:
            break;
        }
    }
    m_LastMousePoint = point;
}

void CGridCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
    // The pointer clip is always freed. The autoscroll timer is killed only when this window held
    // the capture.
    CWnd::OnLButtonUp(nFlags, point);
    m_bLMouseButtonDown = FALSE;
    ::ClipCursor(nullptr);
    if (GetCapture() && GetCapture()->GetSafeHwnd() == GetSafeHwnd()) {
        ReleaseCapture();
        KillTimer(m_nTimerID);
        m_nTimerID = 0;
    }

    CPoint pointClickedRel = GetPointClicked(m_idCurrentCell.row, m_idCurrentCell.col, point);

    // A prepared edit starts on release at the focus cell, with the point made relative to it.
    if (m_nMouseMode == MOUSE_PREPARE_EDIT) {
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, pointClickedRel, VK_LBUTTON);
    } else if (m_nMouseMode == MOUSE_PREPARE_DRAG) {
        // A press on a selected cell that did not become a drag counts as a click. The selection
        // is emptied and every column of the pressed row, fixed ones included, is marked focused
        // and selected, which SetItemState also records in the map.
        if (CGridCellBase* pCell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col))
            pCell->OnClick(GetPointClicked(m_idCurrentCell.row, m_idCurrentCell.col, point));
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, NM_CLICK);
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, GVN_SELCHANGING);
        ResetSelectionMap();
        for (int col = 0; col < GetColumnCount(); col++)
            SetItemState(m_LeftClickDownCell.row, col,
                         GetItemState(m_LeftClickDownCell.row, col) | GVIS_FOCUSED | GVIS_SELECTED);
        SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, GVN_SELCHANGED);
    } else if (m_nMouseMode == MOUSE_SIZING_COL || m_nMouseMode == MOUSE_SIZING_ROW) {
        // The line is erased, and the new size is the release point minus the target's leading
        // edge. A release at the press point or at (0,0) changes nothing. Example: with the edge
        // at 120, a release at 175 gives 55. A release at 115 gives 0, hiding it, when hiding is
        // allowed, and 1 otherwise.
        BOOL bColumn = m_nMouseMode == MOUSE_SIZING_COL;
        InvertResizeLine(bColumn, m_LastMousePoint);
        int index = m_nResizeRowOrCol;
        int count = bColumn ? m_nCols : m_nRows;
        if (m_LeftClickDownPoint != point && (point.x != 0 || point.y != 0) && index >= 0 && index < count) {
            int size = (bColumn ? point.x : point.y) - LeadingEdge(bColumn, index);
            BOOL bAllowHide = bColumn ? m_bAllowColHide : m_bAllowRowHide;
            size = bAllowHide ? std::max(0, size) : std::max(1, size);
            if (bColumn)
                SetColumnWidth(index, size);
            else
                SetRowHeight(index, size);
            ResetScrollBars();
            Invalidate();
        }
    } else {
        // After a selection or a plain press, SELCHANGED goes out first, then the cell's OnClick,
        // then NM_CLICK.
        SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, GVN_SELCHANGED);
        if (CGridCellBase* pCell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col))
            pCell->OnClick(GetPointClicked(m_idCurrentCell.row, m_idCurrentCell.col, point));
        SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, NM_CLICK);
    }

    // Every release ends the mouse mode and restores the arrow cursor.
    m_nMouseMode = MOUSE_NOTHING;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));

    if (!IsValid(m_LeftClickDownCell))
        return;
    // Only for a press that landed on a cell is WM_COMMAND posted to the owner, with the control
    // id and a notification code of 0. Because it is posted, the owner handles it after this
    // handler returns.
    CWnd* pOwner = GetOwner();
    if (pOwner && ::IsWindow(pOwner->m_hWnd))
        pOwner->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0),
                            reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CGridCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // The release before a double click ends every mode; what lies under the pointer
    // (a border or a cell) decides again.
    if (m_nMouseMode == MOUSE_NOTHING) {
        if (m_bAllowColumnResize && MouseOverColumnResizeArea(point))
            m_nMouseMode = MOUSE_OVER_COL_DIVIDE;
        else if (m_bAllowRowResize && MouseOverRowResizeArea(point))
            m_nMouseMode = MOUSE_OVER_ROW_DIVIDE;
    }
    CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell)) {
        CWnd::OnLButtonDblClk(nFlags, point);
        return;
    }

    // Double-clicking a column border autosizes the column before it, since the leading edge
    // belongs there. Hidden columns are skipped backward, but the walk stops at column 0 even if
    // that column is hidden. The origin is taken from row 0 so that only the x position matters.
    if (m_nMouseMode == MOUSE_OVER_COL_DIVIDE) {
        CPoint start;
        if (GetCellOrigin(0, cell.col, &start)) {
            if (point.x - start.x < m_nResizeCaptureRange)
                cell.col--;
            while (cell.col > 0 && GetColumnWidth(cell.col) == 0)
                cell.col--;
            if (cell.col >= 0)
                AutoSizeColumn(cell.col, static_cast<UINT>(GetAutoSizeStyle()));
            Invalidate();
        }
    } else if (m_nMouseMode == MOUSE_OVER_ROW_DIVIDE) {
        CPoint start;
        if (GetCellOrigin(cell.row, 0, &start)) {
            if (point.y - start.y < m_nResizeCaptureRange)
                cell.row--;
            while (cell.row > 0 && GetRowHeight(cell.row) == 0)
                cell.row--;
            if (cell.row >= 0)
                AutoSizeRow(cell.row);
            Invalidate();
        }
    } else if (m_nMouseMode == MOUSE_NOTHING) {
        // Only non-fixed cells get an edit, when the pointer is in their text area, followed by
        // their OnDblClick. NM_DBLCLK goes to the owner for header cells too.
        CPoint pointClickedRel = GetPointClicked(cell.row, cell.col, point);
        CGridCellBase* pCell = nullptr;
        if (IsValid(cell) && cell.row >= m_nFixedRows && cell.col >= m_nFixedCols)
            pCell = GetCell(cell.row, cell.col);
        if (pCell) {
            CRect TextRect;
            if (GetCellRect(cell, TextRect) && pCell->GetTextRect(TextRect) && TextRect.PtInRect(point))
                OnEditCell(cell.row, cell.col, pointClickedRel, VK_LBUTTON);
            pCell->OnDblClick(pointClickedRel);
        }
        SendMessageToParent(cell.row, cell.col, NM_DBLCLK);
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CGridCtrl::OnRButtonUp(UINT nFlags, CPoint point) {
    // Any open edit ends. A right click off the cells sends NM_RCLICK with -1,-1 and changes
    // nothing else.
    CWnd::OnRButtonUp(nFlags, point);
    m_bRMouseButtonDown = FALSE;
    EndEditing();

    CCellID FocusCell = GetCellFromPt(point);
    if (!IsValid(FocusCell)) {
        SendMessageToParent(-1, -1, NM_RCLICK);
        return;
    }
    // Clearing the focus first makes SetFocusCell set and redraw the new focus even when it is the
    // same cell. The clicked row, clamped below the header rows, then becomes the whole selection
    // across its non-fixed columns.
    SetFocusCell(-1, -1);
    SetFocusCell(std::max(FocusCell.row, m_nFixedRows), std::max(FocusCell.col, m_nFixedCols));
    SetSelectedRange(std::max(FocusCell.row, m_nFixedRows), m_nFixedCols,
                     std::max(FocusCell.row, m_nFixedRows), GetColumnCount() - 1, FALSE, TRUE);
    // The cell's OnRClick and the owner's NM_RCLICK get the unclamped cell, header cells included.
    if (CGridCellBase* pCell = GetCell(FocusCell.row, FocusCell.col))
        pCell->OnRClick(GetPointClicked(FocusCell.row, FocusCell.col, point));
    SendMessageToParent(FocusCell.row, FocusCell.col, NM_RCLICK);
}

void CGridCtrl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != GRID_AUTOSCROLL_TIMER) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // The pointer is read live and converted to client coordinates, because timer messages carry
    // no position.
    CPoint origPt;
    if (!::GetCursorPos(&origPt))
        return;
    ScreenToClient(&origPt);
    CRect rect;
    GetClientRect(rect);
    int nFixedRowHeight = GetFixedRowHeight();
    int nFixedColWidth = GetFixedColumnWidth();

    // Past an edge the view steps one cell that way and the selection follows the pointer
    // held inside the cells.
    auto step = [&](UINT key, CPoint target) {
        SendMessage(WM_KEYDOWN, key, 0);
        OnSelecting(GetCellFromPt(target));
    };
    // Each tick can step once vertically and once horizontally. The upward and leftward tests
    // compare against the fixed rows' height and the fixed columns' width, so a pointer held over
    // the headers scrolls. The selection then targets the first pixel inside the cells.
    LONG clampedX = std::clamp(origPt.x, rect.left, rect.right);
    LONG clampedY = std::clamp(origPt.y, rect.top, rect.bottom);
    if (origPt.y > rect.bottom)
        step(VK_DOWN, CPoint(clampedX, rect.bottom));
    else if (origPt.y < nFixedRowHeight)
        step(VK_UP, CPoint(clampedX, nFixedRowHeight + 1));
    if (origPt.x > rect.right)
        step(VK_RIGHT, CPoint(rect.right, clampedY));
    else if (origPt.x < nFixedColWidth)
        step(VK_LEFT, CPoint(nFixedColWidth + 1, clampedY));
}

BOOL CGridCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // Outside the client area the base class picks the cursor.
    if (nHitTest != HTCLIENT)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    // Over a border the resize cursor is kept. During a drag the cursor is left alone. Otherwise a
    // non-virtual cell under the message's screen position may set its own cursor, and the arrow
    // is used when none does.
    switch (m_nMouseMode) {
    case MOUSE_OVER_COL_DIVIDE:
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        break;
    case MOUSE_OVER_ROW_DIVIDE:
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
        break;
    case MOUSE_DRAGGING:
        break;
    default:
        if (!GetVirtualMode()) {
            CPoint pt(GetMessagePos());
            ScreenToClient(&pt);
            CCellID cell = GetCellFromPt(pt);
            if (CGridCellBase* pCell = GetCell(cell.row, cell.col))
                return pCell->OnSetCursor();
        }
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    }
    return TRUE;
}

void CGridCtrl::OnCaptureChanged(CWnd* pWnd) {
    // When the capture passes to another window or is released, the autoscroll timer stops and a
    // drag ends. Capture taken again by this window changes nothing.
    if (pWnd && pWnd->GetSafeHwnd() == GetSafeHwnd())
        return;
    if (m_nTimerID != 0) {
        KillTimer(m_nTimerID);
        m_nTimerID = 0;
    }
    if (m_nMouseMode == MOUSE_DRAGGING)
        m_nMouseMode = MOUSE_NOTHING;
}

void CGridCtrl::OnBeginDrag() {
    // The owner is told with the top-left corner of the selection's bounding box. The button is
    // then marked up so that later moves don't continue a drag selection. The drop target is
    // revoked and then registered again.
    if (!m_bAllowDragAndDrop)
        return;
    CCellRange range = GetSelectedCellRange();
    SendMessageToParent(range.GetTopLeft().row, range.GetTopLeft().col, GVN_BEGINDRAG);
    m_nMouseMode = MOUSE_DRAGGING;
    m_bLMouseButtonDown = FALSE;
    m_DropTarget.Revoke();
    m_DropTarget.Register(this);
}

DROPEFFECT CGridCtrl::OnDragEnter(COleDataObject* /*pDataObject*/, DWORD /*dwKeyState*/, CPoint /*point*/) {
    // Drops are refused: every drag-over effect is DROPEFFECT_NONE and OnDrop returns FALSE.
    return DROPEFFECT_NONE;
}

DROPEFFECT CGridCtrl::OnDragOver(COleDataObject* /*pDataObject*/, DWORD /*dwKeyState*/, CPoint /*point*/) {
    return DROPEFFECT_NONE;
}

void CGridCtrl::OnDragLeave() {}

BOOL CGridCtrl::OnDrop(COleDataObject* /*pDataObject*/, DROPEFFECT /*dropEffect*/, CPoint /*point*/) {
    return FALSE;
}

void CGridCtrl::OnFixedColumnClick(CCellID& cell) {
    // Only with fixed-column selection on does a press in the fixed columns select its row, or
    // everything from the corner cell.
    if (!IsValid(cell) || !m_bFixedColumnSelection)
        return;
    m_nMouseMode = cell.row >= m_nFixedRows ? MOUSE_SELECT_ROW : MOUSE_SELECT_ALL;
    OnSelecting(cell);
}

void CGridCtrl::OnFixedRowClick(CCellID& cell) {
    if (!IsValid(cell))
        return;
    // With header sorting on, pressing the sort column again reverses its order, and a new column
    // is sorted with FALSE as its ascending flag. The wait cursor shows until the block ends. The
    // view then returns to the top, and row 1 becomes the focus and the whole selection.
    if (GetHeaderSort()) {
        CWaitCursor waiter;
        if (cell.col == GetSortColumn())
            SortItems(cell.col, !GetSortAscending());
        else
            SortItems(cell.col, FALSE);
        SendMessage(WM_VSCROLL, SB_TOP, 0);
        SetFocusCell(1, cell.col);
        SetSelectedRange(1, GetFixedColumnCount(), 1, GetColumnCount() - 1, FALSE, TRUE);
        Invalidate();
        if (m_bAllowDraw)
            Invalidate();
    }
    // With fixed-row selection on, the press then selects its column, or everything from the
    // corner cell, replacing the row chosen after sorting.
    if (GetFixedRowSelection()) {
        m_nMouseMode = cell.col < GetFixedColumnCount() ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL;
        OnSelecting(cell);
    }
}
