// The grid's model: construction and window creation, counts, insertion and deletion of
// rows and columns, cell access, virtual mode and the reaction to system colours.
#include "controls/grid/grid_ctrl.h"

#include <cstdlib>
#include <cstring>

#include "afxdisp.h"

namespace {

// One display record and scratch cell for every grid in virtual mode: callers use one
// virtual cell at a time.
GV_DISPINFO& VirtualDisplayInfo() {
    // Every grid in virtual mode refills this one record on each GetVirtualCell call, so it
    // describes only the latest requested cell.
    static GV_DISPINFO dispinfo{};
    return dispinfo;
}

// Created on the first GetVirtualCell call and refilled on each later one, so a pointer from an
// earlier call shows the latest cell's contents.
CGridCell*& VirtualCell() {
    static CGridCell* cell = nullptr;
    return cell;
}

// Subclassing a template's grid moves the window, which must not subclass again.
bool g_inPreSubclass = false;

constexpr int kDefaultWheelLines = 3;

} // namespace

IMPLEMENT_DYNCREATE(CGridCtrl, CWnd)

BEGIN_MESSAGE_MAP(CGridCtrl, CWnd)
ON_WM_PAINT()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_SIZE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONDBLCLK()
ON_WM_ERASEBKGND()
ON_WM_SYSKEYDOWN()
ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, &CGridCtrl::OnUpdateEditSelectAll)
ON_COMMAND(ID_EDIT_SELECT_ALL, &CGridCtrl::OnEditSelectAll)
ON_WM_RBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_SYSCOLORCHANGE()
ON_WM_CAPTURECHANGED()
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CGridCtrl::OnUpdateEditCopy)
ON_COMMAND(ID_EDIT_COPY, &CGridCtrl::OnEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CGridCtrl::OnUpdateEditCut)
ON_COMMAND(ID_EDIT_CUT, &CGridCtrl::OnEditCut)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CGridCtrl::OnUpdateEditPaste)
ON_COMMAND(ID_EDIT_PASTE, &CGridCtrl::OnEditPaste)
ON_WM_MOUSEWHEEL()
ON_MESSAGE(WM_SETFONT, &CGridCtrl::OnSetFont)
ON_MESSAGE(WM_GETFONT, &CGridCtrl::OnGetFont)
ON_MESSAGE(WM_IME_CHAR, &CGridCtrl::OnImeChar)
ON_NOTIFY(GVN_ENDLABELEDIT, IDC_INPLACE_CONTROL, &CGridCtrl::OnEndInPlaceEdit)
END_MESSAGE_MAP()

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols)
    : m_crGridBkColour(::GetSysColor(COLOR_3DSHADOW)), m_crGridLineColour(RGB(192, 192, 192)),
      m_pRtcDefault(RUNTIME_CLASS(CGridCell)), m_nMouseMode(MOUSE_SELECT_CELLS) {
    // Registered before any window can be made with GRIDCTRL_CLASSNAME; a second grid finds the
    // class present and returns at once.
    RegisterWindowClass();

    // OLE serves the drop target and clipboard data source; a failure only shows a message box and
    // construction goes on.
    if (!AfxOleInit())
        AfxMessageBox("OLE initialization failed. Make sure that the OLE libraries are the correct version");

    // OnSysColorChange compares against these saved colours to tell which default colours still
    // follow the system.
    m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_crWindowColour = ::GetSysColor(COLOR_WINDOW);
    m_cr3DFace = ::GetSysColor(COLOR_3DFACE);
    m_crShadow = ::GetSysColor(COLOR_3DSHADOW);
    m_nRowsPerWheelNotch = static_cast<int>(GetMouseScrollLines());

    // Default cells come first: SetRowCount and SetColumnCount take new heights and widths from
    // the default cell's size.
    SetupDefaultCells();
    SetRowCount(nRows);
    SetColumnCount(nCols);
    // Fixed counts follow the cells so ChangeFixedCount can mark them; a fixed count above the
    // count grows the grid first.
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);
}

CGridCtrl::~CGridCtrl() {
    // The owner may be gone already: a grid going away serves no window.
    m_pLongWork = nullptr;
    DeleteAllItems();
    if (m_bTitleTips && ::IsWindow(m_TitleTip.GetSafeHwnd()))
        m_TitleTip.DestroyWindow();
    if (::IsWindow(GetSafeHwnd())) {
        // Revoked while the window handle is still valid, since the registration refers to it.
        m_DropTarget.Revoke();
        DestroyWindow();
    }
    // What the grid copied stays on the clipboard after the grid has gone.
    if (m_pClipboardSource && COleDataSource::GetClipboardOwner() == m_pClipboardSource)
        COleDataSource::FlushClipboard();
}

// All four get the window text colour; the normal default gets the window colour as background,
// the fixed kinds the 3D face colour.
void CGridCtrl::SetupDefaultCells() {
    CGridDefaultCell* cells[] = {&m_cellDefault, &m_cellFixedRowDef, &m_cellFixedColDef,
                                 &m_cellFixedRowColDef};
    for (CGridDefaultCell* cell : cells) {
        cell->SetGrid(this);
        cell->SetTextClr(m_crWindowText);
        cell->SetBackClr(cell == &m_cellDefault ? m_crWindowColour : m_cr3DFace);
    }
}

// Returns TRUE at once when the class exists; a failed registration throws rather than returning
// FALSE. CS_DBLCLKS lets the double-click messages in the map arrive.
BOOL CGridCtrl::RegisterWindowClass() {
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASS wndcls;
    if (::GetClassInfo(hInst, GRIDCTRL_CLASSNAME, &wndcls))
        return TRUE;
    wndcls = WNDCLASS{};
    wndcls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wndcls.lpfnWndProc = ::DefWindowProc;
    wndcls.hInstance = hInst;
    wndcls.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wndcls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
    wndcls.lpszClassName = GRIDCTRL_CLASSNAME;
    if (!AfxRegisterClass(&wndcls))
        AfxThrowResourceException();
    return TRUE;
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
    if (!CWnd::Create(GRIDCTRL_CLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    m_TitleTip.SetParentWnd(this);
    // Every height and width is reset to the default cell's size, so sizes set between
    // construction and Create are lost: ten rows get ten heights of 10.
    m_arRowHeights.SetCount(m_nRows, m_cellDefault.GetHeight());
    m_arColWidths.SetCount(m_nCols, m_cellDefault.GetWidth());
    for (int i = 0; i < m_nRows; i++)
        m_arRowHeights.SetAt(i, m_cellDefault.GetHeight());
    for (int i = 0; i < m_nCols; i++)
        m_arColWidths.SetAt(i, m_cellDefault.GetWidth());
    // The frame change made while the window was being hooked sized it before the grid
    // saw any message, so the bars are set up here.
    ResetScrollBars();
    return TRUE;
}

void CGridCtrl::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    // Re-entry during the one-pixel moves below returns here; the flag clears once both moves are
    // done.
    if (g_inPreSubclass)
        return;
    g_inPreSubclass = true;
    m_TitleTip.SetParentWnd(this);
    ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    // Moving the window by a pixel and back makes the frame recalculated for the new edge.
    CRect rect;
    GetWindowRect(rect);
    // A child is moved in parent client coordinates; without a parent the screen rectangle is used
    // as it stands.
    if (CWnd* pParent = GetParent())
        pParent->ScreenToClient(rect);
    rect.InflateRect(1, 1);
    MoveWindow(rect);
    rect.DeflateRect(1, 1);
    MoveWindow(rect);
    g_inPreSubclass = false;
}

// ---------------------------------------------------------------- counts

BOOL CGridCtrl::SetRowCount(int nRows) {
    // The current count returns TRUE without marking the grid modified or redrawing; a negative
    // count is refused.
    if (nRows == m_nRows)
        return TRUE;
    if (nRows < 0)
        return FALSE;

    m_idTopLeftCell.row = -1;
    // Fixed rows never outnumber rows: 3 fixed rows and SetRowCount(2) leaves 2. Set directly,
    // since the rows losing fixed state are destroyed below.
    if (nRows < m_nFixedRows)
        m_nFixedRows = nRows;
    if (m_idCurrentCell.row >= nRows)
        SetFocusCell(-1, -1);

    BOOL bResult = TRUE;
    int addedRows = nRows - m_nRows;
    // Cells are destroyed while m_nRows still holds the old count, because DestroyCell reaches
    // them through GetCell, which rejects rows at or beyond m_nRows.
    if (addedRows < 0) {
        if (!m_bVirtualMode) {
            for (int row = nRows; row < m_nRows; row++) {
                GRID_ROW* pRow = m_RowData[row];
                if (pRow) {
                    for (int col = 0; col < m_nCols; col++)
                        DestroyCell(row, col);
                    delete pRow;
                    m_RowData[row] = nullptr;
                }
            }
        }
        m_nRows = nRows;
    }

    try {
        m_arRowHeights.SetCount(nRows, m_cellDefault.GetHeight());
        if (!m_bVirtualMode)
            m_RowData.SetSize(nRows);
        // m_nRows grows one row at a time after that row's cells exist, so a memory failure counts
        // only completed rows: growing 2 to 5 and failing in row 3 leaves 3.
        if (addedRows > 0) {
            int startRow = nRows - addedRows;
            for (int row = startRow; row < nRows; row++) {
                if (!m_bVirtualMode) {
                    GRID_ROW* pRow = new GRID_ROW;
                    pRow->SetSize(m_nCols);
                    m_RowData[row] = pRow;
                    for (int col = 0; col < m_nCols; col++)
                        pRow->SetAt(col, CreateCell(row, col));
                }
                m_nRows++;
            }
        }
    } catch (CMemoryException* e) {
        e->ReportError();
        e->Delete();
        bResult = FALSE;
    }

    SetModified();
    ResetScrollBars();
    Refresh();
    return bResult;
}

BOOL CGridCtrl::SetColumnCount(int nCols) {
    if (nCols == m_nCols)
        return TRUE;
    if (nCols < 0)
        return FALSE;

    m_idTopLeftCell.col = -1;
    if (nCols < m_nFixedCols)
        m_nFixedCols = nCols;
    if (m_idCurrentCell.col >= nCols)
        SetFocusCell(-1, -1);

    BOOL bResult = TRUE;
    int addedCols = nCols - m_nCols;
    // Cells go while m_nCols is still old, as in SetRowCount; rows are shortened afterwards.
    if (addedCols < 0 && !m_bVirtualMode) {
        for (int row = 0; row < m_nRows; row++)
            for (int col = nCols; col < m_nCols; col++)
                DestroyCell(row, col);
    }

    try {
        m_arColWidths.SetCount(nCols, m_cellDefault.GetWidth());
        if (!m_bVirtualMode) {
            for (int row = 0; row < m_nRows; row++) {
                GRID_ROW* pRow = m_RowData[row];
                if (!pRow)
                    continue;
                // New slots are filled from the old m_nCols, which is why the count changes only
                // after every row; a failure leaves it at the old value.
                pRow->SetSize(nCols);
                for (int col = m_nCols; col < nCols; col++)
                    pRow->SetAt(col, CreateCell(row, col));
            }
        }
        m_nCols = nCols;
    } catch (CMemoryException* e) {
        e->ReportError();
        e->Delete();
        bResult = FALSE;
    }

    SetModified();
    ResetScrollBars();
    Refresh();
    return bResult;
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows) {
    return ChangeFixedCount(TRUE, nFixedRows);
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols) {
    return ChangeFixedCount(FALSE, nFixedCols);
}

// Fixed rows and fixed columns change alike; "along" is the axis whose fixed count
// changes, "across" the other one.
BOOL CGridCtrl::ChangeFixedCount(BOOL bRows, int nFixed) {
    // Written only at the end, so the loops below still read the old count through it.
    int& nCurrent = bRows ? m_nFixedRows : m_nFixedCols;
    if (nCurrent == nFixed)
        return TRUE;

    // Selection and focus are cleared because the split between fixed and scrolling cells moves.
    SetSelectedRange(-1, -1, -1, -1, FALSE, TRUE);
    SetFocusCell(-1, -1);
    (bRows ? m_idTopLeftCell.row : m_idTopLeftCell.col) = -1;

    int nAlong = bRows ? GetRowCount() : GetColumnCount();
    // With 3 rows, SetFixedRowCount(5) first calls SetRowCount(5), whose rows 3 and 4 are made
    // non-fixed; the loop below marks them. A failed grow returns FALSE with selection and focus
    // already gone.
    if (nFixed > nAlong && !(bRows ? SetRowCount(nFixed) : SetColumnCount(nFixed)))
        return FALSE;

    // Virtual cells get fixed bits from the counts on every request, so only stored cells change.
    if (!m_bVirtualMode) {
        UINT ownBit = bRows ? GVIS_FIXEDROW : GVIS_FIXEDCOL;
        int nAcross = bRows ? GetColumnCount() : GetRowCount();
        int nAcrossFixed = bRows ? GetFixedColumnCount() : GetFixedRowCount();
        // Colours reset to CLR_DEFAULT let the cell take those of the default cell for its new
        // kind.
        auto change = [&](int along, int across, UINT add, UINT remove, bool defaultColours) {
            int row = bRows ? along : across;
            int col = bRows ? across : along;
            SetItemState(row, col, (GetItemState(row, col) | add) & ~remove);
            if (defaultColours) {
                SetItemBkColour(row, col, CLR_DEFAULT);
                SetItemFgColour(row, col, CLR_DEFAULT);
            }
        };
        // Fixed rows going from 1 to 3 give rows 1 and 2 GVIS_FIXED and GVIS_FIXEDROW in every
        // column.
        if (nFixed > nCurrent) {
            for (int along = nCurrent; along < nFixed; along++)
                for (int across = 0; across < nAcross; across++)
                    change(along, across, GVIS_FIXED | ownBit, 0, true);
        } else {
            // Cells that stay fixed the other way keep their fixed bit.
            for (int along = nFixed; along < nCurrent; along++)
                for (int across = 0; across < nAcross; across++) {
                    // With 1 fixed column and fixed rows going from 2 to 1, row 1 column 0 loses
                    // only GVIS_FIXEDROW and keeps its colours; the rest of row 1 loses both bits.
                    if (across < nAcrossFixed)
                        change(along, across, 0, ownBit, false);
                    else
                        change(along, across, 0, GVIS_FIXED | ownBit, true);
                }
        }
    }

    nCurrent = nFixed;
    Refresh();
    return TRUE;
}

int CGridCtrl::GetRowHeight(int nRow) const {
    if (nRow < 0 || nRow >= m_nRows)
        return -1;
    return m_arRowHeights.GetAt(nRow);
}

int CGridCtrl::GetColumnWidth(int nCol) const {
    if (nCol < 0 || nCol >= m_nCols)
        return -1;
    return m_arColWidths.GetAt(nCol);
}

// Rows outside the grid and negative heights are refused; scroll bars follow, but nothing is
// redrawn here.
BOOL CGridCtrl::SetRowHeight(int nRow, int height) {
    if (nRow < 0 || nRow >= m_nRows || height < 0)
        return FALSE;
    m_arRowHeights.SetAt(nRow, height);
    ResetScrollBars();
    return TRUE;
}

BOOL CGridCtrl::SetColumnWidth(int nCol, int width) {
    if (nCol < 0 || nCol >= m_nCols || width < 0)
        return FALSE;
    m_arColWidths.SetAt(nCol, width);
    ResetScrollBars();
    return TRUE;
}

// ---------------------------------------------------------------- insertion and deletion

int CGridCtrl::InsertColumn(LPCTSTR strHeading, UINT nFormat, int nColumn) {
    // A negative position appends; positions among the fixed columns or past the end are refused,
    // while m_nCols is accepted as an append.
    if (nColumn >= 0 && (nColumn < m_nFixedCols || nColumn > m_nCols))
        return -1;

    m_idTopLeftCell.col = -1;
    ResetSelectedRange();
    // A grid without rows gets one, so the heading has a row-0 cell.
    if (m_nRows < 1)
        SetRowCount(1);
    if (nColumn == m_nCols)
        nColumn = -1;

    try {
        if (nColumn < 0) {
            nColumn = m_nCols;
            m_arColWidths.InsertAt(nColumn, 0);
            if (!m_bVirtualMode) {
                for (int row = 0; row < m_nRows; row++) {
                    GRID_ROW* pRow = m_RowData[row];
                    if (!pRow)
                        return -1;
                    pRow->Add(CreateCell(row, nColumn));
                }
            }
        } else {
            m_arColWidths.InsertAt(nColumn, 0);
            if (!m_bVirtualMode) {
                for (int row = 0; row < m_nRows; row++) {
                    GRID_ROW* pRow = m_RowData[row];
                    if (!pRow)
                        return -1;
                    pRow->InsertAt(nColumn, CreateCell(row, nColumn));
                }
            }
        }
    } catch (CMemoryException* e) {
        e->ReportError();
        e->Delete();
        return -1;
    }

    // Counted only after every row holds the new cell, so GetCell and SetItemText reach the column
    // from here on.
    m_nCols++;
    if (!m_bVirtualMode) {
        SetItemText(0, nColumn, strHeading);
        for (int row = 0; row < m_nRows; row++)
            SetItemFormat(row, nColumn, nFormat);
    }

    CGridCellBase* pCell = GetCell(0, nColumn);
    // The column is as wide as the heading measured by its row-0 cell, 0 only without such a cell.
    m_arColWidths.SetAt(nColumn, pCell ? pCell->GetTextExtent(strHeading).cx : 0);

    // Focus at column 4 with a column inserted at 2 moves to column 5; an append never shifts it.
    if (m_idCurrentCell.col != -1 && nColumn <= m_idCurrentCell.col)
        m_idCurrentCell.col++;

    ResetScrollBars();
    SetModified();
    return nColumn;
}

int CGridCtrl::InsertRow(LPCTSTR strHeading, int nRow) {
    // Unlike InsertColumn, position m_nRows is refused; only a negative position appends.
    if (nRow >= 0 && (nRow < m_nFixedRows || nRow >= m_nRows))
        return -1;

    m_idTopLeftCell.row = -1;
    ResetSelectedRange();
    if (m_nCols < 1)
        SetColumnCount(1);

    try {
        if (nRow < 0) {
            nRow = m_nRows;
            m_arRowHeights.InsertAt(nRow, 0);
            if (!m_bVirtualMode)
                m_RowData.Add(new GRID_ROW);
        } else {
            m_arRowHeights.InsertAt(nRow, 0);
            if (!m_bVirtualMode)
                m_RowData.InsertAt(nRow, new GRID_ROW);
        }
        if (!m_bVirtualMode) {
            GRID_ROW* pRow = m_RowData[nRow];
            pRow->SetSize(m_nCols);
            for (int col = 0; col < m_nCols; col++)
                pRow->SetAt(col, CreateCell(nRow, col));
        }
    } catch (CMemoryException* e) {
        e->ReportError();
        e->Delete();
        return -1;
    }

    // Counted only now so SetItemText reaches the row; in virtual mode SetItemText refuses and the
    // heading is not stored.
    m_nRows++;
    SetItemText(nRow, 0, strHeading);

    // An empty or NULL heading takes the fixed-row default cell's height; otherwise the heading's
    // extent.
    if (!strHeading || !*strHeading) {
        m_arRowHeights.SetAt(nRow, m_cellFixedRowDef.GetHeight());
    } else {
        CGridCellBase* pCell = GetCell(nRow, 0);
        m_arRowHeights.SetAt(nRow, pCell ? pCell->GetTextExtent(strHeading).cy : 0);
    }

    if (m_idCurrentCell.row != -1 && nRow <= m_idCurrentCell.row)
        m_idCurrentCell.row++;

    ResetScrollBars();
    SetModified();
    return nRow;
}

BOOL CGridCtrl::DeleteColumn(int nColumn) {
    if (nColumn < 0 || nColumn >= m_nCols)
        return FALSE;

    // The selection goes; the focus stays on its cell, which may move.
    CCellID focus = m_idCurrentCell;
    ResetSelectedRange();
    m_idCurrentCell = focus;
    if (!m_bVirtualMode) {
        for (int row = 0; row < m_nRows; row++) {
            GRID_ROW* pRow = m_RowData[row];
            if (!pRow)
                return FALSE;
            // Each cell is destroyed while still at its index, then removed from the row.
            DestroyCell(row, nColumn);
            pRow->RemoveAt(nColumn);
        }
    }
    m_arColWidths.RemoveAt(nColumn);
    m_nCols--;
    if (nColumn < m_nFixedCols)
        m_nFixedCols--;

    AfterLineDeleted(nColumn, &CCellID::col);
    return TRUE;
}

BOOL CGridCtrl::DeleteRow(int nRow) {
    if (nRow < 0 || nRow >= m_nRows)
        return FALSE;

    CCellID focus = m_idCurrentCell;
    ResetSelectedRange();
    m_idCurrentCell = focus;
    if (!m_bVirtualMode) {
        GRID_ROW* pRow = m_RowData[nRow];
        if (!pRow)
            return FALSE;
        for (int col = 0; col < m_nCols; col++)
            DestroyCell(nRow, col);
        delete pRow;
        m_RowData.RemoveAt(nRow);
    }
    m_arRowHeights.RemoveAt(nRow);
    m_nRows--;
    if (nRow < m_nFixedRows)
        m_nFixedRows--;

    AfterLineDeleted(nRow, &CCellID::row);
    return TRUE;
}

// The member pointer picks the axis: deleting the focused line clears both indexes, deleting an
// earlier one shifts focus back, so focus in row 5 with row 2 deleted gives row 4.
void CGridCtrl::AfterLineDeleted(int nRemoved, int CCellID::*axis) {
    if (nRemoved == m_idCurrentCell.*axis)
        m_idCurrentCell.row = m_idCurrentCell.col = -1;
    else if (nRemoved < m_idCurrentCell.*axis)
        --(m_idCurrentCell.*axis);
    // The cell at the adjusted focus position is marked focused again.
    if (IsValid(m_idCurrentCell))
        SetItemState(m_idCurrentCell.row, m_idCurrentCell.col,
                     GetItemState(m_idCurrentCell.row, m_idCurrentCell.col) | GVIS_FOCUSED);

    ResetScrollBars();
    SetModified();
}

// Focus is cleared even when it was in a fixed row; nothing is redrawn here.
BOOL CGridCtrl::DeleteNonFixedRows() {
    ResetSelectedRange();
    int nFixed = GetFixedRowCount();
    // Deleting from the end moves nothing; the bulk of the rows goes in one step.
    if (!m_bVirtualMode) {
        // Rows are freed from the last upward, then the pointer array is truncated in one SetSize
        // call.
        for (int nRow = GetRowCount() - 1; nRow >= nFixed; nRow--) {
            for (int col = 0; col < m_nCols; col++)
                DestroyCell(nRow, col);
            delete m_RowData[nRow];
        }
        if (GetRowCount() > nFixed)
            m_RowData.SetSize(nFixed);
    }
    if (GetRowCount() > nFixed) {
        m_arRowHeights.SetCount(nFixed, 0);
        m_nRows = nFixed;
    }
    m_idCurrentCell = CCellID(-1, -1);
    ResetScrollBars();
    SetModified();
    return TRUE;
}

// Also run by the destructor and SetVirtualMode; fixed counts drop to zero and both selection maps
// are emptied.
BOOL CGridCtrl::DeleteAllItems() {
    ResetSelectedRange();
    m_arColWidths.RemoveAll();
    m_arRowHeights.RemoveAll();

    if (!m_bVirtualMode) {
        for (int row = 0; row < m_nRows; row++) {
            GRID_ROW* pRow = m_RowData[row];
            if (!pRow)
                continue;
            // Walks each row's own size rather than m_nCols, clearing each cell's state before
            // deleting it.
            for (int col = 0; col < pRow->GetSize(); col++) {
                CGridCellBase* pCell = pRow->GetAt(col);
                if (pCell) {
                    SetItemState(row, col, 0);
                    delete pCell;
                }
            }
            delete pRow;
        }
        m_RowData.RemoveAll();
    }

    m_idCurrentCell = CCellID(-1, -1);
    m_nRows = m_nFixedRows = m_nCols = m_nFixedCols = 0;
    m_SelectedCellMap.RemoveAll();
    m_PrevSelectedCellMap.RemoveAll();
    ResetScrollBars();
    SetModified();
    return TRUE;
}

// ---------------------------------------------------------------- cells

BOOL CGridCtrl::IsValid(int nRow, int nCol) const {
    return nRow >= 0 && nRow < m_nRows && nCol >= 0 && nCol < m_nCols;
}

// All four bounds must be non-negative, inside the counts and ordered, so rows 5 to 2 are refused.
BOOL CGridCtrl::IsValid(const CCellRange& range) const {
    return range.GetMinRow() >= 0 && range.GetMinCol() >= 0 && range.GetMaxRow() >= 0 &&
           range.GetMaxCol() >= 0 && range.GetMaxRow() < m_nRows && range.GetMaxCol() < m_nCols &&
           range.GetMinRow() <= range.GetMaxRow() && range.GetMinCol() <= range.GetMaxCol();
}

// NULL when the default cell class is unset, not derived from CGridCellBase, or not creatable.
// Fixed bits follow the counts at creation; the format comes from the cell's default cell.
CGridCellBase* CGridCtrl::CreateCell(int nRow, int nCol) {
    if (!m_pRtcDefault || !m_pRtcDefault->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return nullptr;
    CGridCellBase* pCell = static_cast<CGridCellBase*>(m_pRtcDefault->CreateObject());
    if (!pCell)
        return nullptr;

    pCell->SetGrid(this);
    pCell->SetCoords(nRow, nCol);
    if (nCol < m_nFixedCols)
        pCell->SetState(pCell->GetState() | GVIS_FIXED | GVIS_FIXEDCOL);
    if (nRow < m_nFixedRows)
        pCell->SetState(pCell->GetState() | GVIS_FIXED | GVIS_FIXEDROW);
    pCell->SetFormat(pCell->GetDefaultCell()->GetFormat());
    return pCell;
}

// Deleting a NULL cell from an out-of-range index has no effect.
void CGridCtrl::DestroyCell(int nRow, int nCol) {
    SetItemState(nRow, nCol, 0);
    delete GetCell(nRow, nCol);
}

// In virtual mode this is the shared scratch cell, changed by the next virtual request from any
// grid.
CGridCellBase* CGridCtrl::GetCell(int nRow, int nCol) const {
    if (nRow < 0 || nRow >= m_nRows || nCol < 0 || nCol >= m_nCols)
        return nullptr;
    if (m_bVirtualMode)
        return GetVirtualCell(nRow, nCol);
    GRID_ROW* pRow = m_RowData[nRow];
    return pRow ? pRow->GetAt(nCol) : nullptr;
}

// Fills the shared record from the default cell for this cell's kind, adds state bits from fixed
// counts, selection and focus, lets the owner change any field (every mask bit is set), then
// copies the record into the scratch cell.
CGridCellBase* CGridCtrl::GetVirtualCell(int nRow, int nCol) const {
    GV_DISPINFO& gvdi = VirtualDisplayInfo();
    CGridDefaultCell* pDefCell = GetDefaultCell(nRow < m_nFixedRows, nCol < m_nFixedCols);

    gvdi.item.row = nRow;
    gvdi.item.col = nCol;
    gvdi.item.mask = 0xFFFFFFFF;
    gvdi.item.nState = 0;
    gvdi.item.nFormat = pDefCell->GetFormat();
    gvdi.item.iImage = pDefCell->GetImage();
    gvdi.item.crBkClr = pDefCell->GetBackClr();
    gvdi.item.crFgClr = pDefCell->GetTextClr();
    gvdi.item.lParam = pDefCell->GetData();
    std::memcpy(&gvdi.item.lfFont, pDefCell->GetFont(), sizeof(LOGFONT));
    gvdi.item.nMargin = pDefCell->GetMargin();
    gvdi.item.strText.Empty();

    if (IsCellSelected(nRow, nCol))
        gvdi.item.nState |= GVIS_SELECTED;
    if (nRow < m_nFixedRows)
        gvdi.item.nState |= GVIS_FIXED | GVIS_FIXEDROW;
    if (nCol < m_nFixedCols)
        gvdi.item.nState |= GVIS_FIXED | GVIS_FIXEDCOL;
    if (GetFocusCell() == CCellID(nRow, nCol))
        gvdi.item.nState |= GVIS_FOCUSED;

    // A registered callback replaces the GVN_GETDISPINFO notification; either fills the record in
    // place.
    if (m_pfnCallback)
        m_pfnCallback(&gvdi, m_lParam);
    else
        SendDisplayRequestToParent(&gvdi);

    CGridCell*& pCell = VirtualCell();
    if (!pCell)
        pCell = new CGridCell;
    pCell->SetState(gvdi.item.nState);
    pCell->SetFormat(gvdi.item.nFormat);
    pCell->SetImage(gvdi.item.iImage);
    pCell->SetData(gvdi.item.lParam);
    pCell->SetTextClr(gvdi.item.crFgClr);
    pCell->SetBackClr(gvdi.item.crBkClr);
    pCell->SetFont(&gvdi.item.lfFont);
    pCell->SetMargin(gvdi.item.nMargin);
    pCell->SetText(gvdi.item.strText);
    // Set on each call because the scratch cell serves every grid.
    pCell->SetGrid(const_cast<CGridCtrl*>(this));
    return pCell;
}

// Refused in virtual mode, outside the grid or for a row without storage. A NULL pCell leaves the
// slot empty; the new cell learns its coordinates before it is stored.
BOOL CGridCtrl::SetCell(int nRow, int nCol, CGridCellBase* pCell) {
    if (m_bVirtualMode || !IsValid(nRow, nCol))
        return FALSE;
    GRID_ROW* pRow = m_RowData[nRow];
    if (!pRow)
        return FALSE;
    CGridCellBase* pOld = pRow->GetAt(nCol);
    if (pCell)
        pCell->SetCoords(nRow, nCol);
    pRow->SetAt(nCol, pCell);
    // The grid owns its cells: the one replaced goes, unless it is the same one.
    if (pOld && pOld != pCell) {
        if (pOld->IsSelected())
            m_SelectedCellMap.RemoveKey(CellKey(nRow, nCol));
        delete pOld;
    }
    return TRUE;
}

BOOL CGridCtrl::SetDefaultCellType(CRuntimeClass* pRuntimeClass) {
    if (!pRuntimeClass || !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return FALSE;
    m_pRtcDefault = pRuntimeClass;
    return TRUE;
}

// Copies the current cell's contents into the new one through the virtual operator=, then SetCell
// deletes the old cell.
BOOL CGridCtrl::SetCellType(int nRow, int nCol, CRuntimeClass* pRuntimeClass) {
    if (m_bVirtualMode || !IsValid(nRow, nCol) || !pRuntimeClass ||
        !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return FALSE;
    CGridCellBase* pNewCell = static_cast<CGridCellBase*>(pRuntimeClass->CreateObject());
    if (!pNewCell)
        return FALSE;
    if (CGridCellBase* pCurrentCell = GetCell(nRow, nCol))
        *pNewCell = *pCurrentCell;
    SetCell(nRow, nCol, pNewCell);
    return TRUE;
}

// Both flags pick the corner default cell; the const_cast lets const callers such as
// GetVirtualCell get a writable pointer.
CGridDefaultCell* CGridCtrl::GetDefaultCell(BOOL bFixedRow, BOOL bFixedCol) const {
    const CGridDefaultCell* cell;
    if (bFixedRow && bFixedCol)
        cell = &m_cellFixedRowColDef;
    else if (bFixedRow)
        cell = &m_cellFixedRowDef;
    else if (bFixedCol)
        cell = &m_cellFixedColDef;
    else
        cell = &m_cellDefault;
    return const_cast<CGridDefaultCell*>(cell);
}

namespace {

// A cell's value through its getter, or `none` where there is no cell.
template <class T, class Read> T ReadCell(const CGridCtrl& grid, int nRow, int nCol, T none, Read read) {
    // In virtual mode this reads the scratch cell, so reads work where ChangeCell refuses writes.
    CGridCellBase* pCell = grid.GetCell(nRow, nCol);
    return pCell ? read(*pCell) : none;
}

// Changes a stored cell; FALSE in virtual mode (the owner holds the cells) or without one.
template <class Change> BOOL ChangeCell(CGridCtrl& grid, int nRow, int nCol, Change change) {
    CGridCellBase* pCell = grid.GetVirtualMode() ? nullptr : grid.GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    change(*pCell);
    return TRUE;
}

} // namespace

CString CGridCtrl::GetItemText(int nRow, int nCol) const {
    return ReadCell(*this, nRow, nCol, CString(), [](CGridCellBase& c) { return CString(c.GetText()); });
}

// Only text, data and image changes mark a cell modified; format, colour and font setters do not.
BOOL CGridCtrl::SetItemText(int nRow, int nCol, LPCTSTR str) {
    if (!ChangeCell(*this, nRow, nCol, [&](CGridCellBase& c) { c.SetText(str); }))
        return FALSE;
    SetModified(TRUE, nRow, nCol);
    return TRUE;
}

LPARAM CGridCtrl::GetItemData(int nRow, int nCol) const {
    return ReadCell(*this, nRow, nCol, LPARAM(0), [](CGridCellBase& c) { return c.GetData(); });
}

BOOL CGridCtrl::SetItemData(int nRow, int nCol, LPARAM lParam) {
    if (!ChangeCell(*this, nRow, nCol, [&](CGridCellBase& c) { c.SetData(lParam); }))
        return FALSE;
    SetModified(TRUE, nRow, nCol);
    return TRUE;
}

int CGridCtrl::GetItemImage(int nRow, int nCol) const {
    return ReadCell(*this, nRow, nCol, -1, [](CGridCellBase& c) { return c.GetImage(); });
}

BOOL CGridCtrl::SetItemImage(int nRow, int nCol, int iImage) {
    if (!ChangeCell(*this, nRow, nCol, [&](CGridCellBase& c) { c.SetImage(iImage); }))
        return FALSE;
    SetModified(TRUE, nRow, nCol);
    return TRUE;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const {
    return ReadCell(*this, nRow, nCol, 0u, [](CGridCellBase& c) { return static_cast<UINT>(c.GetState()); });
}

UINT CGridCtrl::GetItemFormat(int nRow, int nCol) const {
    return ReadCell(*this, nRow, nCol, 0u, [](CGridCellBase& c) { return static_cast<UINT>(c.GetFormat()); });
}

BOOL CGridCtrl::SetItemFormat(int nRow, int nCol, UINT nFormat) {
    return ChangeCell(*this, nRow, nCol, [&](CGridCellBase& c) { c.SetFormat(nFormat); });
}

COLORREF CGridCtrl::GetItemBkColour(int nRow, int nCol) const {
    return ReadCell(*this, nRow, nCol, COLORREF(0), [](CGridCellBase& c) { return c.GetBackClr(); });
}

BOOL CGridCtrl::SetItemBkColour(int nRow, int nCol, COLORREF cr) {
    return ChangeCell(*this, nRow, nCol, [&](CGridCellBase& c) { c.SetBackClr(cr); });
}

COLORREF CGridCtrl::GetItemFgColour(int nRow, int nCol) const {
    return ReadCell(*this, nRow, nCol, COLORREF(0), [](CGridCellBase& c) { return c.GetTextClr(); });
}

BOOL CGridCtrl::SetItemFgColour(int nRow, int nCol, COLORREF cr) {
    return ChangeCell(*this, nRow, nCol, [&](CGridCellBase& c) { c.SetTextClr(cr); });
}

// Without a cell the font comes from a default cell chosen by the indexes: (-1, -1) is below both
// fixed counts, so the corner default cell answers.
const LOGFONT* CGridCtrl::GetItemFont(int nRow, int nCol) {
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return GetDefaultCell(nRow < GetFixedRowCount(), nCol < GetFixedColumnCount())->GetFont();
    return pCell->GetFont();
}

BOOL CGridCtrl::SetItemFont(int nRow, int nCol, const LOGFONT* plf) {
    return ChangeCell(*this, nRow, nCol, [&](CGridCellBase& c) { c.SetFont(plf); });
}

BOOL CGridCtrl::IsItemEditing(int nRow, int nCol) {
    CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? pCell->IsEditing() : FALSE;
}

// A negative row or column asks for the grid-wide flag.
BOOL CGridCtrl::GetModified(int nRow, int nCol) {
    if (nRow < 0 || nCol < 0)
        return m_bModified;
    CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? pCell->IsModified() : FALSE;
}

CSize CGridCtrl::GetTextExtent(int nRow, int nCol, LPCTSTR str) {
    CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? pCell->GetTextExtent(str) : CSize(0, 0);
}

// A cell matches when it has any state bit the flags ask for. GVNI_ALL scans on from cell,
// wrapping to the first scrolling column; GVNI_AREA wraps to cell.col + 1. Directional flags stop
// at fixed lines. The start cell is never tested; (-1, -1) means none.
CCellID CGridCtrl::GetNextItem(CCellID& cell, int nFlags) const {
    auto matches = [&](int row, int col) {
        UINT state = GetItemState(row, col);
        if ((nFlags & GVNI_FOCUSED) && (state & GVIS_FOCUSED))
            return true;
        if ((nFlags & GVNI_SELECTED) && (state & GVIS_SELECTED))
            return true;
        if ((nFlags & GVNI_DROPHILITED) && (state & GVIS_DROPHILITED))
            return true;
        if ((nFlags & GVNI_READONLY) && (state & GVIS_READONLY))
            return true;
        if ((nFlags & GVNI_FIXED) && (state & GVIS_FIXED))
            return true;
        if ((nFlags & GVNI_MODIFIED) && (state & GVIS_MODIFIED))
            return true;
        return false;
    };

    if ((nFlags & GVNI_ALL) == GVNI_ALL || (nFlags & GVNI_AREA) == GVNI_AREA) {
        bool whole = (nFlags & GVNI_ALL) == GVNI_ALL;
        // With one fixed row and column, GVNI_ALL from (-1, -1) starts at (1, 1); GVNI_AREA from
        // (2, 3) scans columns 4 onward in every row from 2.
        int row = cell.row < 1 ? m_nFixedRows : cell.row;
        int col = cell.col + 1;
        if (col <= 0)
            col = m_nFixedCols;
        for (; row < GetRowCount(); row++) {
            for (; col < GetColumnCount(); col++)
                if (matches(row, col))
                    return CCellID(row, col);
            col = whole ? m_nFixedCols : cell.col + 1;
        }
    } else if (nFlags & GVNI_ABOVE) {
        for (int row = cell.row - 1; row >= GetFixedRowCount(); row--)
            if (matches(row, cell.col))
                return CCellID(row, cell.col);
    } else if (nFlags & GVNI_BELOW) {
        for (int row = cell.row + 1; row < GetRowCount(); row++)
            if (matches(row, cell.col))
                return CCellID(row, cell.col);
    } else if (nFlags & GVNI_TOLEFT) {
        for (int col = cell.col - 1; col >= GetFixedColumnCount(); col--)
            if (matches(cell.row, col))
                return CCellID(cell.row, col);
    } else if (nFlags & GVNI_TORIGHT) {
        for (int col = cell.col + 1; col < GetColumnCount(); col++)
            if (matches(cell.row, col))
                return CCellID(cell.row, col);
    }
    return CCellID(-1, -1);
}

// ---------------------------------------------------------------- virtual mode

void CGridCtrl::SetVirtualMode(BOOL bVirtual) {
    // Clears all items first, since the two modes keep cells differently; switching on also turns
    // off editing, header sorting and fixed-line selection.
    DeleteAllItems();
    m_bVirtualMode = bVirtual;
    if (m_bVirtualMode) {
        SetEditable(FALSE);
        SetHeaderSort(FALSE);
        SetAutoSizeStyle(GVS_HEADER);
        SetFixedColumnSelection(FALSE);
        SetFixedRowSelection(FALSE);
    }
}

// Sends WM_NOTIFY to the owner, which may differ from the parent; SendMessage returns after the
// owner has filled the record. Returns 0 when grid or owner has no window.
LRESULT CGridCtrl::SendDisplayRequestToParent(GV_DISPINFO* pDisplayInfo) const {
    if (!::IsWindow(m_hWnd))
        return 0;
    pDisplayInfo->hdr.hwndFrom = m_hWnd;
    pDisplayInfo->hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    pDisplayInfo->hdr.code = GVN_GETDISPINFO;
    CWnd* pOwner = GetOwner();
    if (pOwner && ::IsWindow(pOwner->m_hWnd))
        return pOwner->SendMessage(WM_NOTIFY, pDisplayInfo->hdr.idFrom,
                                   reinterpret_cast<LPARAM>(pDisplayInfo));
    return 0;
}

LRESULT CGridCtrl::SendCacheHintToParent(const CCellRange& range) const {
    if (!::IsWindow(m_hWnd))
        return 0;
    // Can live on the stack because SendMessage returns only after the owner has handled it.
    GV_CACHEHINT CacheHint{};
    CacheHint.hdr.hwndFrom = m_hWnd;
    CacheHint.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    CacheHint.hdr.code = GVN_ODCACHEHINT;
    CacheHint.range = range;
    CWnd* pOwner = GetOwner();
    if (pOwner && ::IsWindow(pOwner->m_hWnd))
        return pOwner->SendMessage(WM_NOTIFY, CacheHint.hdr.idFrom, reinterpret_cast<LPARAM>(&CacheHint));
    return 0;
}

// ---------------------------------------------------------------- other

UINT CGridCtrl::GetMouseScrollLines() {
    UINT nScrollLines = kDefaultWheelLines;
    OSVERSIONINFO VersionInfo{};
    VersionInfo.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    bool bWin95 = true;
    if (::GetVersionEx(&VersionInfo))
        bWin95 = VersionInfo.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && VersionInfo.dwMinorVersion == 0;
    if (!bWin95) {
        ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &nScrollLines, 0);
        return nScrollLines;
    }
    HKEY hKey;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &hKey) ==
        ERROR_SUCCESS) {
        char szData[128];
        DWORD dwKeyDataType;
        DWORD dwDataBufSize = sizeof(szData);
        if (::RegQueryValueEx(hKey, "WheelScrollLines", nullptr, &dwKeyDataType,
                              reinterpret_cast<LPBYTE>(&szData), &dwDataBufSize) == ERROR_SUCCESS)
            nScrollLines = static_cast<UINT>(strtoul(szData, nullptr, 10));
        ::RegCloseKey(hKey);
    }
    return nScrollLines;
}

// Only invalidates, and not before the window exists or while drawing is off.
void CGridCtrl::Refresh() {
    if (GetSafeHwnd() && m_bAllowDraw)
        Invalidate();
}

// Default processing runs first; the font's description goes into all four default cells, not the
// handle. A handle GetObject cannot read changes nothing.
LRESULT CGridCtrl::OnSetFont(WPARAM hFont, LPARAM /*lParam*/) {
    LRESULT result = Default();
    LOGFONT lf;
    if (!::GetObject(reinterpret_cast<HFONT>(hFont), sizeof(LOGFONT), &lf))
        return result;
    m_cellDefault.SetFont(&lf);
    m_cellFixedColDef.SetFont(&lf);
    m_cellFixedRowDef.SetFont(&lf);
    m_cellFixedRowColDef.SetFont(&lf);
    Refresh();
    return result;
}

LRESULT CGridCtrl::OnGetFont(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    CFont* pFont = m_cellDefault.GetFontObject();
    return pFont ? reinterpret_cast<LRESULT>(pFont->GetSafeHandle()) : 0;
}

// A default colour moves to the new system colour only while it equals the saved one: a background
// still at the old window colour follows, one the program set stays.
void CGridCtrl::OnSysColorChange() {
    CWnd::OnSysColorChange();
    CGridDefaultCell* cells[] = {&m_cellDefault, &m_cellFixedRowDef, &m_cellFixedColDef,
                                 &m_cellFixedRowColDef};
    for (CGridDefaultCell* cell : cells) {
        if (cell->GetTextClr() == m_crWindowText)
            cell->SetTextClr(::GetSysColor(COLOR_WINDOWTEXT));
        if (cell == &m_cellDefault) {
            if (cell->GetBackClr() == m_crWindowColour)
                cell->SetBackClr(::GetSysColor(COLOR_WINDOW));
        } else if (cell->GetBackClr() == m_cr3DFace) {
            cell->SetBackClr(::GetSysColor(COLOR_3DFACE));
        }
    }
    if (GetGridBkColor() == m_crShadow)
        SetGridBkColor(::GetSysColor(COLOR_3DSHADOW));
    // Refreshed last so the next change compares against the current colours.
    m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    m_crWindowColour = ::GetSysColor(COLOR_WINDOW);
    m_cr3DFace = ::GetSysColor(COLOR_3DFACE);
    m_crShadow = ::GetSysColor(COLOR_3DSHADOW);
}
