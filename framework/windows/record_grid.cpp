/*
 * Provides the steps an owner of a record grid uses. It binds the grid to its dialog control and
 * sets it up as a sortable read-only list with one header row. It loads, applies and stores the
 * grid's colours, column widths and sort in a profile section, and refills the rows. Row 0 is the
 * header; record rows start at 1 and keep their record index as the item data of column 0. The
 * sort survives a refill because it is written to the profile first and sorted again from there
 * afterwards.
 */
#include "framework/windows/record_grid.h"

#include <algorithm>

namespace {
constexpr COLORREF kFixedTextColour = RGB(0, 0, 128);
}

// Reads an integer from the application profile under this section, giving nDefault when the key
// is missing.
int CRecordGridProfile::Get(const CString& key, int nDefault) const {
    return static_cast<int>(AfxGetApp()->GetProfileInt(m_strSection, key, nDefault));
}

void CRecordGridProfile::Write(const CString& key, int value) const {
    AfxGetApp()->WriteProfileInt(m_strSection, key, value);
}

void DDX_RecordGrid(CDataExchange* pDX, int id, CGridCtrl& grid) {
    // A grid that already has a window is left alone, so repeated data exchanges do not bind it
    // twice.
    if (grid.GetSafeHwnd())
        return;
    CWnd* pParent = pDX->m_pDlgWnd;
    HWND placeholder = pParent ? ::GetDlgItem(pParent->GetSafeHwnd(), id) : nullptr;
    char className[64] = {};
    if (placeholder)
        ::GetClassName(placeholder, className, sizeof className);
    // With no placeholder, or with a control that already is a grid, the grid simply subclasses
    // the control.
    if (!placeholder || CString(className).CompareNoCase(GRIDCTRL_CLASSNAME) == 0) {
        DDX_Control(pDX, id, grid);
        return;
    }
    // The grid takes the placeholder's rectangle in the parent's client coordinates, plus only its
    // visible, disabled, tab stop, group and border styles.
    CRect rect;
    ::GetWindowRect(placeholder, &rect);
    pParent->ScreenToClient(&rect);
    const DWORD kept = WS_VISIBLE | WS_DISABLED | WS_TABSTOP | WS_GROUP | WS_BORDER;
    const DWORD style = WS_CHILD | (static_cast<DWORD>(::GetWindowLong(placeholder, GWL_STYLE)) & kept);
    // A failed create throws a resource exception. Otherwise the grid is placed right behind the
    // placeholder in z-order, which sets the dialog's tab order, and then the placeholder is
    // destroyed.
    if (!grid.Create(rect, pParent, static_cast<UINT>(id), style))
        AfxThrowResourceException();
    ::SetWindowPos(grid.GetSafeHwnd(), placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::DestroyWindow(placeholder);
}

void SetUpRecordGrid(CGridCtrl& grid, int columns, BOOL ascending) {
    grid.SetEditable(FALSE);
    grid.SetListMode(TRUE);
    grid.SetSingleRowSelection(TRUE);
    grid.SetHeaderSort(TRUE);
    grid.SetFixedRowSelection(FALSE);
    grid.SetRowResize(FALSE);
    grid.SetColumnResize(TRUE);
    grid.EnableSelection(TRUE);
    grid.SetFixedColumnCount(0);
    grid.SetColumnCount(columns);
    // The header text colour is set on the default cells for fixed rows, fixed columns and their
    // corner. Afterwards the fixed rows drop to 1 and the row count to 1, which leaves only the
    // header.
    grid.SetFixedRowCount(2);
    grid.GetDefaultCell(TRUE, FALSE)->SetTextClr(kFixedTextColour);
    grid.GetDefaultCell(FALSE, TRUE)->SetTextClr(kFixedTextColour);
    grid.GetDefaultCell(TRUE, TRUE)->SetTextClr(kFixedTextColour);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(0);
    grid.SetRowCount(1);
    grid.SetSortAscending(ascending);
    grid.SetSortColumn(0);
    grid.SetCompareFunction(CellNumericCompare);
}

RecordGridColours LoadRecordGridColours(CGridCtrl& grid, const CRecordGridProfile& profile) {
    CGridDefaultCell* normal = grid.GetDefaultCell(FALSE, FALSE);
    // Each stored colour defaults to the grid's current one, so a missing key leaves that colour
    // as it is.
    auto read = [&profile](const char* key, COLORREF current) {
        return static_cast<COLORREF>(profile.Get(key, static_cast<int>(current)));
    };
    RecordGridColours colours;
    colours.background = read("m_clrBackground", grid.GetGridBkColor());
    colours.textBackground = read("m_clrTextBackground", normal->GetBackClr());
    colours.textForeground = read("m_clrTextForeground", normal->GetTextClr());
    colours.gridLines = read("m_clrGridLines", grid.GetGridLineColor());
    return colours;
}

void ApplyRecordGridColours(CGridCtrl& grid, const RecordGridColours& colours) {
    CGridDefaultCell* normal = grid.GetDefaultCell(FALSE, FALSE);
    grid.SetGridBkColor(colours.background);
    normal->SetBackClr(colours.textBackground);
    normal->SetTextClr(colours.textForeground);
    grid.SetGridLineColor(colours.gridLines);
}

void SetRecordGridHeader(CGridCtrl& grid, int column, const CString& title) {
    grid.SetItemText(0, column, title);
    grid.SetItemData(0, column, static_cast<LPARAM>(column));
    grid.SetItemFgColour(0, column, RGB(0, 0, 0));
}

int SharedColumnWidth(CWnd& owner, int columns) {
    CRect client;
    owner.GetClientRect(&client);
    // The scroll bar width and one pixel are taken off before the width is shared out. A client
    // width of 800, a 17-pixel scroll bar and 4 columns give (800 - 17 - 1) / 4 = 195. Zero
    // columns give 0 instead of dividing by zero.
    return columns > 0 ? (client.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 1) / columns : 0;
}

void SortRecordGrid(CGridCtrl& grid, const CRecordGridProfile& profile, int defaultAscending, int defaultColumn) {
    // Stored values win over the defaults, and any nonzero stored direction means ascending.
    const BOOL ascending = profile.Get("SetSortAscending", defaultAscending) != 0;
    const int column = profile.Get("SetSortColumn", defaultColumn);
    grid.SetSortAscending(ascending);
    grid.SetSortColumn(column);
    grid.SortItems(column, ascending);
}

int FirstSelectedRow(CGridCtrl& grid) {
    const CCellRange range = grid.GetSelectedCellRange();
    // An invalid range, or one whose first row is negative, counts as no selection.
    return range.IsValid() && range.GetMinRow() >= 0 ? range.GetMinRow() : -1;
}

void SelectWholeRow(CGridCtrl& grid, int row) {
    // Scrolls the row into view and puts the focus on its first cell before selecting every
    // column.
    grid.EnsureVisible(row, 0);
    grid.SetFocusCell(row, 0);
    grid.SetSelectedRange(row, 0, row, grid.GetColumnCount() - 1);
}

bool SelectRecordRow(CGridCtrl& grid, int row) {
    // Row 0 is the header, so with a row count of 5 only rows 1 to 4 are accepted.
    if (row < 1 || row >= grid.GetRowCount())
        return false;
    SelectWholeRow(grid, row);
    return true;
}

int RecordIndexOfRow(CGridCtrl& grid, int row) {
    // A negative row gives -1 without asking the grid; any other row gives column 0's item data.
    return row < 0 ? -1 : static_cast<int>(grid.GetItemData(row, 0));
}

void RefillRecordGrid(CGridCtrl& grid, const CRecordGridProfile& profile, int defaultAscending, int& selectedRow,
                      const std::function<void()>& fill) {
    CWaitCursor wait;
    // The current sort, which a header click may have changed, is written first because
    // SortRecordGrid below reads it back from the profile. That is why the -1 passed there as the
    // default column is not the one used.
    profile.Write("SetSortAscending", grid.GetSortAscending() ? 1 : 0);
    profile.Write("SetSortColumn", grid.GetSortColumn());
    selectedRow = FirstSelectedRow(grid);
    // Redraw stays off while fill adds its rows, and the scroll bars are reset once the row count
    // is final.
    grid.SetRedraw(FALSE);
    // Only the header row is kept, so fill starts from an empty list.
    grid.SetRowCount(1);
    fill();
    grid.SetRedraw(TRUE);
    grid.ResetScrollBars();
    SortRecordGrid(grid, profile, defaultAscending, -1);
    if (selectedRow != -1) {
        // A row past the new end moves to the last row: row 7 selected before and a row count of 5
        // after give row 4. A grid left with only its header gets no selection.
        selectedRow = std::min(selectedRow, grid.GetRowCount() - 1);
        if (selectedRow != -1 && grid.GetRowCount() >= 2)
            SelectWholeRow(grid, selectedRow);
    }
}

void DeleteRecordRows(CGridCtrl& grid) {
    // Deletes from the last row down and keeps the header row.
    while (grid.GetRowCount() > 1)
        grid.DeleteRow(grid.GetRowCount() - 1);
}

void StoreRecordGrid(CGridCtrl& grid, const CRecordGridProfile& profile, const CStringArray& columnNames,
                     const RecordGridColours& colours) {
    for (int i = 0; i < static_cast<int>(columnNames.GetSize()); ++i) {
        // Each column's width is stored under its title and its visibility under the title plus
        // _Visible, so two columns with the same title share one entry.
        const int width = grid.GetColumnWidth(i);
        // A column dragged to zero width is kept as hidden.
        profile.Write(columnNames[i], width);
        profile.Write(columnNames[i] + "_Visible", width > 0 ? 1 : 0);
    }
    // Sort and colours go under the same keys that SortRecordGrid and LoadRecordGridColours read.
    profile.Write("SetSortAscending", grid.GetSortAscending() ? 1 : 0);
    profile.Write("SetSortColumn", grid.GetSortColumn());
    profile.Write("m_clrBackground", static_cast<int>(colours.background));
    profile.Write("m_clrTextBackground", static_cast<int>(colours.textBackground));
    profile.Write("m_clrTextForeground", static_cast<int>(colours.textForeground));
    profile.Write("m_clrGridLines", static_cast<int>(colours.gridLines));
}
