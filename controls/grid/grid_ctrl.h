// The owner-drawn grid: a child window showing a table of cells, with fixed (header)
// rows at the top and fixed columns at the left, in-place editing, selection, sorting,
// the clipboard, text files and printing. The cells are objects the grid owns
// (grid_cell.h); sizes are kept with running sums so that every geometry question costs
// logarithmic time at any row count.
//
// The sources are split by concern: grid_ctrl.cpp (model, creation, cell access),
// grid_ctrl_view.cpp (geometry, painting, scrolling), grid_ctrl_autosize.cpp,
// grid_ctrl_input.cpp (selection, focus, keyboard and mouse) and grid_ctrl_exchange.cpp
// (sorting, clipboard, text files, printing).
#pragma once

#include <vector>

#include "afxole.h"
#include "afxtempl.h"
#include "afxwin.h"
#include "controls/grid/cell_id_set.h"
#include "controls/grid/cell_range.h"
#include "controls/grid/grid_cell.h"
#include "controls/grid/grid_drop_target.h"
#include "controls/grid/grid_sizes.h"
#include "controls/grid/title_tip.h"
#include "platform/mfc/hides_base_create.h"

#define GRIDCTRL_CLASSNAME "MFCGridCtrl"
// The control id of the in-place editor.
#define IDC_INPLACE_CONTROL 8

// Grid-line modes.
#define GVL_NONE 0
// The grid-line values are bits: GVL_BOTH is GVL_HORZ | GVL_VERT, so a mode is tested with &.
// m_nBarState reuses the same two bits to record which scroll bars are shown, as IsVisibleHScroll
// and IsVisibleVScroll read it.
#define GVL_HORZ 1
#define GVL_VERT 2
#define GVL_BOTH 3

// Auto-size styles: which rows a column auto-size measures.
#define GVS_HEADER 1
// As with the line modes, GVS_BOTH is the union of the GVS_HEADER and GVS_DATA bits, so one style
// can ask for both kinds of rows.
#define GVS_DATA 2
#define GVS_BOTH 3

// GetNextItem flags: state tests and directions.
#define GVNI_FOCUSED 0x0001
// The state tests sit in the low byte and the directions from 0x0100 up, so a caller can combine
// one of each in a single flags word.
#define GVNI_SELECTED 0x0002
#define GVNI_DROPHILITED 0x0004
#define GVNI_READONLY 0x0008
#define GVNI_FIXED 0x0010
#define GVNI_MODIFIED 0x0020
#define GVNI_ABOVE 0x0100
#define GVNI_BELOW 0x0200
#define GVNI_TOLEFT 0x0400
#define GVNI_TORIGHT 0x0800
// GVNI_ALL joins three of the four direction bits and leaves out GVNI_ABOVE. GVNI_AREA joins only
// below and to the right.
#define GVNI_ALL (GVNI_BELOW | GVNI_TORIGHT | GVNI_TOLEFT)
#define GVNI_AREA (GVNI_BELOW | GVNI_TORIGHT)

// Notification codes sent to the owner.
#define GVN_SELCHANGING (0U - 100U)
#define GVN_SELCHANGED (0U - 101U)
#define GVN_BEGINLABELEDIT (0U - 105U)
#define GVN_ENDLABELEDIT (0U - 106U)
#define GVN_BEGINDRAG (0U - 109U)
#define GVN_ODCACHEHINT (0U - 113U)
#define GVN_GETDISPINFO (0U - 150U)

// The timer that scrolls while the mouse drags a selection past the edges.
#define GRID_AUTOSCROLL_TIMER 513

// The item of a display-information record.
struct GV_ITEM {
    // The cell an item describes, given as its row and column in the grid's full index space,
    // fixed rows and columns included.
    int row;
    int col;
    UINT mask;
    UINT nState;
    DWORD nFormat;
    int iImage;
    COLORREF crBkClr;
    COLORREF crFgClr;
    LPARAM lParam;
    LOGFONT lfFont;
    UINT nMargin;
    CString strText;
};

// The NMHDR comes first, so a pointer to this record can be read as an NMHDR by whoever receives
// it in a notification.
struct GV_DISPINFO {
    NMHDR hdr;
    GV_ITEM item;
};

// The same NMHDR-first layout, carrying a cell range in place of a single item.
struct GV_CACHEHINT {
    NMHDR hdr;
    CCellRange range;
};

// The NMHDR-first layout again, adding the row and column the notification concerns.
struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow;
    int iColumn;
};

// SetCallbackFunc stores a function of this type in m_pfnCallback, together with an LPARAM in
// m_lParam.
typedef BOOL(CALLBACK* GRIDCALLBACK)(GV_DISPINFO*, LPARAM);
// Each of the three compares declared below has this shape, so any of them can be passed to
// SetCompareFunction or to the SortItems overload that takes a function.
typedef int(CALLBACK* PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

// The compares offered with the grid; each takes two cell pointers.
int CALLBACK CellTextCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
int CALLBACK CellNumericCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
int CALLBACK CellIntegerCompare(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

// One row of cells as an MFC typed pointer array. m_RowData holds one pointer to such an array for
// each row.
typedef CTypedPtrArray<CObArray, CGridCellBase*> GRID_ROW;

class CGridRowOrder;
class CGridSelectionSteps;

// A selection of millions of cells is long work on the window's thread. The owner that
// registers itself here is told when such work begins and ends, and is asked to serve
// the window between its steps. Meanwhile the grid's own selection changes (its input, its
// scroll timer) are ignored, and the owner must not change the grid's rows or columns.
class CGridLongWork {
  public:
    // The virtual destructor lets an owner be destroyed through a CGridLongWork pointer.
    virtual ~CGridLongWork() = default;
    // LongWorkBegins and LongWorkEnded have empty defaults, so ServeWindow is the only member an
    // owner must supply.
    virtual void LongWorkBegins() {}
    virtual void ServeWindow() = 0;
    virtual void LongWorkEnded() {}
};

// Holds cell objects row by row in m_RowData and keeps row heights and column widths in two
// CGridSizes, from which RowTop, ColumnLeft and the virtual extents are read. Selection is a set
// of cell keys, and mouse work is driven by m_nMouseMode.
class CGridCtrl : public CWnd {
    // Lets MFC create a CGridCtrl from its CRuntimeClass.
    DECLARE_DYNCREATE(CGridCtrl)
    friend class CGridCell;
    friend class CGridCellBase;

  public:
    CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
    ~CGridCtrl() override;

    // Declaring a Create in this class hides every CWnd::Create overload by C++ name lookup. The
    // two macros bracket that declaration.
    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID,
                DWORD dwStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);
    AFX_HIDES_BASE_CREATE_END
    BOOL RegisterWindowClass();

    // ---- counts and structure ----
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    BOOL SetRowCount(int nRows = 10);
    BOOL SetColumnCount(int nCols = 10);
    BOOL SetFixedRowCount(int nFixedRows = 1);
    BOOL SetFixedColumnCount(int nFixedCols = 1);

    int GetRowHeight(int nRow) const;
    BOOL SetRowHeight(int row, int height);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int col, int width);

    int InsertColumn(LPCTSTR strHeading, UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     int nColumn = -1);
    int InsertRow(LPCTSTR strHeading, int nRow = -1);
    BOOL DeleteColumn(int nColumn);
    BOOL DeleteRow(int nRow);
    BOOL DeleteNonFixedRows();
    BOOL DeleteAllItems();

    BOOL IsValid(int nRow, int nCol) const;
    BOOL IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    BOOL IsValid(const CCellRange& range) const;
    // A cell is fixed when either its row or its column lies in the fixed band. With one fixed row
    // and one fixed column, (0,5) and (5,0) are fixed and (1,1) is not. The indices are not
    // checked against the counts.
    BOOL IsCellFixed(int nRow, int nCol) const { return nRow < m_nFixedRows || nCol < m_nFixedCols; }

    BOOL SetDefaultCellType(CRuntimeClass* pRuntimeClass);
    BOOL SetCellType(int nRow, int nCol, CRuntimeClass* pRuntimeClass);
    // The two flags choose among the four default cells m_cellDefault, m_cellFixedColDef,
    // m_cellFixedRowDef and m_cellFixedRowColDef.
    CGridDefaultCell* GetDefaultCell(BOOL bFixedRow, BOOL bFixedCol) const;
    // Only the pointer is stored; the list itself is kept elsewhere.
    void SetImageList(CImageList* pList) { m_pImageList = pList; }
    CImageList* GetImageList() const { return m_pImageList; }

    // ---- cell access ----
    CGridCellBase* GetCell(int nRow, int nCol) const;
    BOOL SetCell(int nRow, int nCol, CGridCellBase* pCell);
    CString GetItemText(int nRow, int nCol) const;
    BOOL SetItemText(int nRow, int nCol, LPCTSTR str);
    LPARAM GetItemData(int nRow, int nCol) const;
    BOOL SetItemData(int nRow, int nCol, LPARAM lParam);
    int GetItemImage(int nRow, int nCol) const;
    BOOL SetItemImage(int nRow, int nCol, int iImage);
    UINT GetItemState(int nRow, int nCol) const;
    BOOL SetItemState(int nRow, int nCol, UINT state);
    UINT GetItemFormat(int nRow, int nCol) const;
    BOOL SetItemFormat(int nRow, int nCol, UINT nFormat);
    COLORREF GetItemBkColour(int nRow, int nCol) const;
    BOOL SetItemBkColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
    COLORREF GetItemFgColour(int nRow, int nCol) const;
    BOOL SetItemFgColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
    const LOGFONT* GetItemFont(int nRow, int nCol);
    BOOL SetItemFont(int nRow, int nCol, const LOGFONT* lf);
    BOOL IsItemEditing(int nRow, int nCol);
    BOOL GetModified(int nRow = -1, int nCol = -1);
    void SetModified(BOOL bModified = TRUE, int nRow = -1, int nCol = -1);
    CCellID GetNextItem(CCellID& cell, int nFlags) const;
    CSize GetTextExtent(int nRow, int nCol, LPCTSTR str);

    // ---- virtual mode ----
    void SetVirtualMode(BOOL bVirtual);
    BOOL GetVirtualMode() const { return m_bVirtualMode; }
    // The function and its LPARAM are stored together and replaced together.
    void SetCallbackFunc(GRIDCALLBACK pCallback, LPARAM lParam) {
        m_pfnCallback = pCallback;
        m_lParam = lParam;
    }
    GRIDCALLBACK GetCallbackFunc() const { return m_pfnCallback; }

    // ---- look ----
    void SetGridBkColor(COLORREF clr) { m_crGridBkColour = clr; }
    COLORREF GetGridBkColor() const { return m_crGridBkColour; }
    void SetGridLineColor(COLORREF clr) { m_crGridLineColour = clr; }
    COLORREF GetGridLineColor() const { return m_crGridLineColour; }
    void SetTitleTipBackClr(COLORREF clr = CLR_DEFAULT) { m_crTTipBackClr = clr; }
    COLORREF GetTitleTipBackClr() const { return m_crTTipBackClr; }
    void SetTitleTipTextClr(COLORREF clr = CLR_DEFAULT) { m_crTTipTextClr = clr; }
    COLORREF GetTitleTipTextClr() const { return m_crTTipTextClr; }
    // Takes one of the GVL_* values.
    void SetGridLines(int nWhichLines = GVL_BOTH);
    int GetGridLines() const { return m_nGridLines; }
    void SetTrackFocusCell(BOOL bTrack) { m_bTrackFocusCell = bTrack; }
    BOOL GetTrackFocusCell() const { return m_bTrackFocusCell; }
    void SetDoubleBuffering(BOOL bBuffer = TRUE) { m_bDoubleBuffer = bBuffer; }
    BOOL GetDoubleBuffering() const { return m_bDoubleBuffer; }
    void EnableTitleTips(BOOL bEnable = TRUE) { m_bTitleTips = bEnable; }
    BOOL GetTitleTips() const { return m_bTitleTips; }

    // ---- options ----
    void SetEditable(BOOL bEditable = TRUE) { m_bEditable = bEditable; }
    BOOL IsEditable() const { return m_bEditable; }
    void SetListMode(BOOL bEnableListMode = TRUE);
    BOOL GetListMode() const { return m_bListMode; }
    void SetSingleRowSelection(BOOL bSing = TRUE) { m_bSingleRowSelection = bSing; }
    // Reports TRUE only when the flag is set and list mode is on, so outside list mode it reads
    // FALSE even after SetSingleRowSelection(TRUE).
    BOOL GetSingleRowSelection() const { return m_bSingleRowSelection && m_bListMode; }
    void SetSingleColSelection(BOOL bSing = TRUE) { m_bSingleColSelection = bSing; }
    BOOL GetSingleColSelection() const { return m_bSingleColSelection; }
    // ResetSelectedRange runs both before and after the flag changes, once under the old setting
    // and once under the new one.
    void EnableSelection(BOOL bEnable = TRUE) {
        ResetSelectedRange();
        m_bEnableSelection = bEnable;
        ResetSelectedRange();
    }
    BOOL IsSelectable() const { return m_bEnableSelection; }
    void SetFixedColumnSelection(BOOL bSelect) { m_bFixedColumnSelection = bSelect; }
    BOOL GetFixedColumnSelection() const { return m_bFixedColumnSelection; }
    void SetFixedRowSelection(BOOL bSelect) { m_bFixedRowSelection = bSelect; }
    BOOL GetFixedRowSelection() const { return m_bFixedRowSelection; }
    void SetHeaderSort(BOOL bSortOnClick = TRUE) { m_bSortOnClick = bSortOnClick; }
    BOOL GetHeaderSort() const { return m_bSortOnClick; }
    void SetHandleTabKey(BOOL bHandleTab = TRUE) { m_bHandleTabKey = bHandleTab; }
    BOOL GetHandleTabKey() const { return m_bHandleTabKey; }
    void EnableDragAndDrop(BOOL bAllow = TRUE) { m_bAllowDragAndDrop = bAllow; }
    BOOL GetDragAndDrop() const { return m_bAllowDragAndDrop; }
    void SetRowResize(BOOL bResize = TRUE) { m_bAllowRowResize = bResize; }
    BOOL GetRowResize() const { return m_bAllowRowResize; }
    void SetColumnResize(BOOL bResize = TRUE) { m_bAllowColumnResize = bResize; }
    BOOL GetColumnResize() const { return m_bAllowColumnResize; }
    void EnableHiddenColUnhide(BOOL bEnable = TRUE) { m_bHiddenColUnhide = bEnable; }
    void EnableHiddenRowUnhide(BOOL bEnable = TRUE) { m_bHiddenRowUnhide = bEnable; }
    void EnableColumnHide(BOOL bEnable = TRUE) { m_bAllowColHide = bEnable; }
    void EnableRowHide(BOOL bEnable = TRUE) { m_bAllowRowHide = bEnable; }
    void SetAutoSizeStyle(int nStyle = GVS_BOTH) { m_nAutoSizeColumnStyle = nStyle; }
    int GetAutoSizeStyle() const { return m_nAutoSizeColumnStyle; }
    void SetShadedPrintOut(BOOL bEnable = TRUE) { m_bShadedPrintOut = bEnable; }
    BOOL GetShadedPrintOut() const { return m_bShadedPrintOut; }
    void SetPrintToScale(BOOL bScale) { m_bWysiwygPrinting = bScale; }
    BOOL GetPrintToScale() const { return m_bWysiwygPrinting; }
    UINT GetMouseScrollLines();
    void SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars = FALSE);
    BOOL GetRedraw() const { return m_bAllowDraw; }
    void Refresh();

    // ---- geometry ----
    CCellID GetTopleftNonFixedCell(BOOL bForceRecalculation = FALSE);
    CCellRange GetVisibleNonFixedCellRange(LPRECT pRect = nullptr, BOOL bForceRecalculation = FALSE);
    CCellRange GetUnobstructedNonFixedCellRange(BOOL bForceRecalculation = FALSE);
    // Covers every cell, fixed ones included. For a grid with no rows or columns the maximum index
    // is -1, below the minimum of 0.
    CCellRange GetCellRange() const { return CCellRange(0, 0, m_nRows - 1, m_nCols - 1); }
    BOOL GetCellOrigin(int nRow, int nCol, LPPOINT p);
    BOOL GetCellOrigin(const CCellID& cell, LPPOINT p) { return GetCellOrigin(cell.row, cell.col, p); }
    BOOL GetCellRect(int nRow, int nCol, LPRECT pRect);
    BOOL GetCellRect(const CCellID& cell, LPRECT pRect) { return GetCellRect(cell.row, cell.col, pRect); }
    BOOL GetCellRangeRect(const CCellRange& cellRange, LPRECT lpRect);
    BOOL GetTextRect(int nRow, int nCol, LPRECT pRect);
    BOOL IsCellVisible(int nRow, int nCol);
    BOOL IsCellVisible(const CCellID& cell) { return IsCellVisible(cell.row, cell.col); }
    CCellID GetCellFromPt(CPoint point, BOOL bAllowFixedCellCheck = TRUE);
    // These two sums, unlike GetVirtualWidth and GetVirtualHeight below, are returned as int.
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    // The totals come back as long long because a sum over many lines can pass INT_MAX: 150
    // million rows of 15 pixels add up to 2.25 billion.
    long long GetVirtualWidth() const { return m_arColWidths.Total(); }
    long long GetVirtualHeight() const { return m_arRowHeights.Total(); }
    BOOL InvalidateCellRect(int row, int col);
    BOOL InvalidateCellRect(const CCellID& cell) { return InvalidateCellRect(cell.row, cell.col); }
    BOOL InvalidateCellRect(const CCellRange& cellRange);
    BOOL RedrawRange(const CCellRange& range) { return InvalidateCellRect(range); }
    BOOL RedrawCell(int nRow, int nCol, CDC* pDC = nullptr);
    BOOL RedrawCell(const CCellID& cell, CDC* pDC = nullptr) { return RedrawCell(cell.row, cell.col, pDC); }
    BOOL RedrawRow(int row);
    BOOL RedrawColumn(int col);
    void EnsureVisible(CCellID& cell) { EnsureVisible(cell.row, cell.col); }
    void EnsureVisible(int nRow, int nCol);
    void ResetScrollBars();
    int GetScrollPos32(int nBar, BOOL bGetTrackPos = FALSE);
    BOOL SetScrollPos32(int nBar, int nPos, BOOL bRedraw = TRUE);

    // ---- automatic sizing ----
    BOOL AutoSizeRow(int nRow, BOOL bResetScroll = TRUE);
    BOOL AutoSizeColumn(int nCol, UINT nAutoSizeStyle = 0, BOOL bResetScroll = TRUE);
    void AutoSizeRows();
    void AutoSizeColumns(UINT nAutoSizeStyle = 0);
    void AutoSize(UINT nAutoSizeStyle = 0);
    void ExpandColumnsToFit(BOOL bExpandFixed = TRUE);
    void ExpandRowsToFit(BOOL bExpandFixed = TRUE);
    void ExpandToFit(BOOL bExpandFixed = TRUE);
    void ExpandLastColumn();
    void FillClientArea();

    // ---- selection and focus ----
    CCellID GetFocusCell() const { return m_idCurrentCell; }
    CCellID SetFocusCell(CCellID cell);
    CCellID SetFocusCell(int nRow, int nCol) { return SetFocusCell(CCellID(nRow, nCol)); }
    // Forwards to SetFocusCell unchanged.
    CCellID SetFocusCellID(CCellID cell) { return SetFocusCell(cell); }
    CCellRange GetSelectedCellRange() const;
    void SetSelectedRange(const CCellRange& Range, BOOL bForceRepaint = FALSE, BOOL bSelectCells = TRUE);
    // Takes the same arguments as the CCellRange overload, with the range given as four indices.
    void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint = FALSE,
                          BOOL bSelectCells = TRUE);
    // Forwards to SetSelectedRange with the same arguments.
    void SetSelectedCellRange(const CCellRange& Range, BOOL bForceRepaint = FALSE, BOOL bSelectCells = TRUE) {
        SetSelectedRange(Range, bForceRepaint, bSelectCells);
    }
    BOOL IsCellSelected(int nRow, int nCol) const;
    BOOL IsCellSelected(const CCellID& cell) const { return IsCellSelected(cell.row, cell.col); }
    // The number of entries in m_SelectedCellMap, narrowed to int.
    int GetSelectedCount() const { return static_cast<int>(m_SelectedCellMap.GetCount()); }
    void ResetSelectedRange();
    void ResetSelectionMap();
    void SelectAllCells();
    void SelectColumns(CCellID currentCell, BOOL bForceRedraw = FALSE, BOOL bSelectCells = TRUE);
    void SelectRows(CCellID currentCell, BOOL bForceRedraw = FALSE, BOOL bSelectCells = TRUE);
    void SelectCells(CCellID currentCell, BOOL bForceRedraw = FALSE, BOOL bSelectCells = TRUE);
    void OnSelecting(const CCellID& currentCell);
    // The owner asked to serve the window during long selections (NULL: none is asked).
    void SetLongWork(CGridLongWork* pLongWork) { m_pLongWork = pLongWork; }
    // True while a long selection serves the window.
    BOOL IsInLongWork() const { return m_nLongWorkDepth > 0; }
    BOOL SetItemTextWithNotify(int nRow, int nCol, LPCTSTR str);
    void ClearCells(CCellRange Selection);
    LRESULT SendMessageToParent(int nRow, int nCol, int nMessage) const;
    LRESULT SendDisplayRequestToParent(GV_DISPINFO* pDisplayInfo) const;
    LRESULT SendCacheHintToParent(const CCellRange& range) const;

    // ---- sorting ----
    void SetSortColumn(int nCol);
    int GetSortColumn() const { return m_nSortColumn; }
    void SetSortAscending(BOOL bAscending) { m_bAscending = bAscending; }
    BOOL GetSortAscending() const { return m_bAscending; }
    // Stores the function in m_pfnCompare and does nothing else.
    void SetCompareFunction(PFNLVCOMPARE pfnCompare) { m_pfnCompare = pfnCompare; }
    BOOL SortItems(int nCol, BOOL bAscending, LPARAM data = 0);
    BOOL SortTextItems(int nCol, BOOL bAscending, LPARAM data = 0);
    BOOL SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data = 0);

    // ---- text files ----
    BOOL Save(LPCTSTR filename, TCHAR chSeparator = ',');
    BOOL Load(LPCTSTR filename, TCHAR chSeparator = ',');

    // ---- printing settings ----
    void SetGridHeaderHeight(int n) { m_nHeaderHeight = n; }
    void SetGridFooterHeight(int n) { m_nFooterHeight = n; }
    void SetPrintMarginLeft(int n) { m_nLeftMargin = n; }
    void SetPrintMarginRight(int n) { m_nRightMargin = n; }

    // ---- overridables ----
    virtual void CutSelectedText();
    virtual COleDataSource* CopyTextFromGrid();
    virtual BOOL PasteTextToGrid(CCellID cell, COleDataObject* pDataObject, BOOL bSelectPastedCells = TRUE);
    virtual void OnBeginDrag();
    virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndEditCell(int nRow, int nCol, CString str);
    virtual void PrintColumnRange(CDC* pDC, int nFromCol, int nToCol, int nFromRow, int nToRow, int& y);
    virtual void PrintColumnHeadings(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintHeader(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintFooter(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintRows(CDC* pDC, CPrintInfo* pInfo);
    // Returns 0 unless a derived class overrides it.
    virtual LRESULT OnGridHook(LPARAM) { return 0; }
    virtual void OnFixedColumnClick(CCellID& cell);
    virtual void OnFixedRowClick(CCellID& cell);
    virtual void OnEditCell(int nRow, int nCol, CPoint point, UINT nChar);
    virtual BOOL ValidateEdit(int nRow, int nCol, LPCTSTR str);
    virtual void EndEditing();
    virtual void OnDraw(CDC* pDC);
    virtual CGridCellBase* CreateCell(int nRow, int nCol);
    virtual void DestroyCell(int nRow, int nCol);

    // Public for the owners that read them directly.
    COLORREF m_crGridBkColour;
    COLORREF m_crGridLineColour;
    BOOL m_bAscending = TRUE;
    // Starts at -1, outside the column range, and m_bAscending starts TRUE.
    int m_nSortColumn = -1;
    int m_nRows = 0;
    int m_nCols = 0;
    BOOL m_bEditable = FALSE;

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;
    // After a row or column went: the focus follows its cell (or is lost with it),
    // and the bars and the modified flag catch up.
    void AfterLineDeleted(int nRemoved, int CCellID::*axis);

    // Geometry helpers on the running sums.
    int RowTop(int nRow) const { return static_cast<int>(m_arRowHeights.Prefix(nRow)); }
    int ColumnLeft(int nCol) const { return static_cast<int>(m_arColWidths.Prefix(nCol)); }
    void ScrollToTopLeft(int nTopRow, int nLeftCol);
    // Both tests read single bits of m_nBarState, using the GVL_VERT and GVL_HORZ values as masks.
    BOOL IsVisibleVScroll() const { return (m_nBarState & GVL_VERT) != 0; }
    BOOL IsVisibleHScroll() const { return (m_nBarState & GVL_HORZ) != 0; }
    void EnableScrollBars(int nBar, BOOL bEnable);
    void ScrollBar(int nBar, UINT nSBCode);
    // Border dragging: the row or column a press on a border resizes (-1 for none), the
    // client position of its top or left edge, and the inverted line that follows the mouse.
    int ResizeTarget(BOOL bColumn, CPoint point);
    int LeadingEdge(BOOL bColumn, int index);
    void InvertResizeLine(BOOL bColumn, CPoint point);
    void EraseBkgnd(CDC* pDC);
    // Draws the cells of a block of rows and columns from `origin` on, skipping hidden ones;
    // with a clip box, rows and columns outside it are left out.
    void DrawCellBlock(CDC* pDC, int nFirstRow, int nLastRow, int nFirstCol, int nLastCol, CPoint origin,
                       const CRect* pClip);
    void SetupDefaultCells();
    BOOL ChangeFixedCount(BOOL bRows, int nFixed);
    // The body is empty, so the call does nothing.
    void ResetVirtualOrder() {}
    CGridCellBase* GetVirtualCell(int nRow, int nCol) const;
    void EmptySelectionEntries();
    // The column goes in the high 32 bits and the row in the low 32. Each passes through UINT
    // first, so a negative index fills only its own half instead of sign-extending over the other.
    // Row 3, column 2 gives 0x0000000200000003.
    static ULONGLONG CellKey(int nRow, int nCol) {
        return (static_cast<ULONGLONG>(static_cast<UINT>(nCol)) << 32) | static_cast<UINT>(nRow);
    }
    BOOL MouseOverRowResizeArea(CPoint& point);
    BOOL MouseOverColumnResizeArea(CPoint& point);
    CPoint GetPointClicked(int nRow, int nCol, const CPoint& point);
    // CGridRowOrder is befriended so the sort can reach the row storage through SortItemsRange and
    // SwapRows.
    friend class CGridRowOrder;
    BOOL SortItemsRange(CGridRowOrder& order, BOOL bAscending, int low, int high);
    void SwapRows(int a, int b);
    // PageCount and PageStart take the sizes to measure, a half-open index span from nFirst to
    // nEnd, and a limit per page, so the same pair serves rows and columns.
    int PageCount(int nFirst, int nEnd, const CGridSizes& sizes, int nLimit) const;
    int PageStart(int nPage, int nFirst, int nEnd, const CGridSizes& sizes, int nLimit) const;
    // bClosedTop is passed in separately from the row span.
    void PrintCellRange(CDC* pDC, int nFromRow, int nToRow, int nFromCol, int nToCol, int nHeightLimit,
                        int nWidthLimit, BOOL bClosedTop);

    afx_msg void OnPaint();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg UINT OnGetDlgCode();
    // A key pressed while no mouse press is under way finds the grid at rest.
    void RestForTheKeyboard();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnUpdateEditSelectAll(CCmdUI* pCmdUI);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditCut(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSysColorChange();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg LRESULT OnSetFont(WPARAM hFont, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM hFont, LPARAM lParam);
    afx_msg LRESULT OnImeChar(WPARAM wCharCode, LPARAM lParam);
    afx_msg void OnEndInPlaceEdit(NMHDR* pNMHDR, LRESULT* pResult);
    // Declares the message map that routes window messages to the afx_msg handlers above.
    DECLARE_MESSAGE_MAP()

    // Colours.
    COLORREF m_crWindowText, m_crWindowColour, m_cr3DFace, m_crShadow;
    COLORREF m_crTTipBackClr = CLR_DEFAULT;
    COLORREF m_crTTipTextClr = CLR_DEFAULT;

    // Virtual mode.
    BOOL m_bVirtualMode = FALSE;
    LPARAM m_lParam = 0;
    GRIDCALLBACK m_pfnCallback = nullptr;

    // Starts with both grid-line bits set.
    int m_nGridLines = GVL_BOTH;
    BOOL m_bModified = FALSE;
    BOOL m_bAllowDragAndDrop = FALSE;
    BOOL m_bListMode = FALSE;
    BOOL m_bSingleRowSelection = TRUE;
    BOOL m_bSingleColSelection = TRUE;
    BOOL m_bAllowDraw = TRUE;
    BOOL m_bEnableSelection = TRUE;
    BOOL m_bFixedColumnSelection = TRUE;
    BOOL m_bFixedRowSelection = FALSE;
    BOOL m_bSortOnClick = FALSE;
    BOOL m_bHandleTabKey = TRUE;
    BOOL m_bDoubleBuffer = TRUE;
    BOOL m_bTitleTips = TRUE;
    // Holds the GVL_HORZ and GVL_VERT bits for the scroll bars, starting at 0 with neither set.
    int m_nBarState = 0;
    BOOL m_bWysiwygPrinting = FALSE;
    BOOL m_bHiddenColUnhide = TRUE;
    BOOL m_bHiddenRowUnhide = TRUE;
    BOOL m_bAllowColHide = TRUE;
    BOOL m_bAllowRowHide = TRUE;
    BOOL m_bAutoSizeSkipColHdr = FALSE;
    BOOL m_bTrackFocusCell = TRUE;
    int m_nAutoSizeColumnStyle = GVS_BOTH;

    int m_nFixedRows = 0;
    int m_nFixedCols = 0;
    // Running sums of the row heights and column widths. Prefix gives the start of a line and
    // Total gives the virtual extent, the source of RowTop, ColumnLeft, GetVirtualHeight and
    // GetVirtualWidth.
    CGridSizes m_arRowHeights;
    CGridSizes m_arColWidths;
    int m_nVScrollMax = 0;
    int m_nHScrollMax = 0;

    CRuntimeClass* m_pRtcDefault;
    // The four default cells, one for each pair of answers that GetDefaultCell takes.
    CGridDefaultCell m_cellDefault;
    CGridDefaultCell m_cellFixedColDef;
    CGridDefaultCell m_cellFixedRowDef;
    CGridDefaultCell m_cellFixedRowColDef;
    CFont m_PrinterFont;
    CImageList* m_pImageList = nullptr;
    // One GRID_ROW pointer for each row, each pointing to that row's array of cell pointers.
    CTypedPtrArray<CObArray, GRID_ROW*> m_RowData;

    // Mouse and cells.
    int m_nMouseMode;
    BOOL m_bLMouseButtonDown = FALSE;
    BOOL m_bRMouseButtonDown = FALSE;
    // The point and cell of the last left press are kept apart from m_LastMousePoint, so both are
    // at hand while the mouse moves.
    CPoint m_LeftClickDownPoint, m_LastMousePoint;
    CCellID m_LeftClickDownCell, m_SelectionStartCell;
    CCellID m_idCurrentCell, m_idTopLeftCell;
    UINT_PTR m_nTimerID = 0;
    int m_nTimerInterval = 25;
    int m_nResizeCaptureRange = 3;
    BOOL m_bAllowRowResize = TRUE;
    BOOL m_bAllowColumnResize = TRUE;
    int m_nRowsPerWheelNotch;
    // The row or column being resized, or -1 when none is.
    int m_nResizeRowOrCol = -1;

    // The selection, keyed by the full (row, column).
    CCellIdSet m_SelectedCellMap, m_PrevSelectedCellMap;
    CGridLongWork* m_pLongWork = nullptr;
    // Counts how deeply long work is nested. IsInLongWork is TRUE whenever it is above zero.
    int m_nLongWorkDepth = 0;
    // Button releases that came during long work, delivered again once it has ended.
    std::vector<MSG> m_HeldReleases;
    friend class CGridSelectionSteps;
    // The steps of the sort running now, if any: a sort of many rows serves the window as
    // a long selection does.
    CGridSelectionSteps* m_pSortSteps = nullptr;

    CTitleTip m_TitleTip;
    CGridDropTarget m_DropTarget;

    PFNLVCOMPARE m_pfnCompare = nullptr;
    // The last data source this grid put on the clipboard (the clipboard owns it).
    COleDataSource* m_pClipboardSource = nullptr;
    BOOL m_bShadedPrintOut = TRUE;

    // Printing.
    CSize m_CharSize, m_LogicalPageSize, m_PaperSize;
    int m_nPageHeight = 0;
    // Both page counts start at 1 and both first indices at 0.
    int m_nRowPages = 1, m_nColPages = 1;
    int m_nPageFirstRow = 0, m_nPageFirstCol = 0;
    // Starting values for the header, footer, margins and gap, the first four of which can also be
    // set through the printing setters.
    int m_nHeaderHeight = 2, m_nFooterHeight = 2, m_nLeftMargin = 4, m_nRightMargin = 4, m_nTopMargin = 1,
        m_nBottomMargin = 1, m_nGap = 1;

    // The states m_nMouseMode steps through, from idle through selecting, resizing, editing and
    // dragging.
    enum eMouseModes {
        MOUSE_NOTHING,
        MOUSE_SELECT_ALL,
        MOUSE_SELECT_COL,
        MOUSE_SELECT_ROW,
        MOUSE_SELECT_CELLS,
        MOUSE_SCROLLING_CELLS,
        MOUSE_OVER_ROW_DIVIDE,
        MOUSE_SIZING_ROW,
        MOUSE_OVER_COL_DIVIDE,
        MOUSE_SIZING_COL,
        MOUSE_PREPARE_EDIT,
        MOUSE_PREPARE_DRAG,
        MOUSE_DRAGGING
    };

  public:
    // Gives outside code read access to m_nMouseMode, an eMouseModes value, returned as a plain
    // int.
    int GetMouseMode() const { return m_nMouseMode; }
};
