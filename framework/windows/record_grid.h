// What the grid form view and the grid dialog share: a grid shown as a read-only list
// of records with a header row, its columns, sort and colours kept in a profile
// section, and a refill that keeps the sort and the selected row.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include <functional>

#include "controls/grid/grid_ctrl.h"

constexpr UINT IDC_RECORD_GRID = 1014;
// The list view's item-changed code, which the grid sends when its selection changes.
constexpr int kRecordGridSelectionChanged = -101;

// The four colours a record grid keeps.
struct RecordGridColours {
    COLORREF background = 0;
    COLORREF textBackground = 0;
    COLORREF textForeground = 0;
    COLORREF gridLines = 0;
};

// The profile section of one record grid.
class CRecordGridProfile {
public:
    explicit CRecordGridProfile(const CString& section) : m_strSection(section) {}
    int Get(const CString& key, int nDefault) const;
    void Write(const CString& key, int value) const;

private:
    CString m_strSection;
};

// Binds `grid` to the dialog's control `id`. A control of another class there (the list
// placeholder of a template) gives the grid its place, size, styles and tab position and
// goes: a grid that only subclassed it would leave every message the grid does not take
// to that control's own procedure, which would hide the grid's scroll bars.
void DDX_RecordGrid(CDataExchange* pDX, int id, CGridCtrl& grid);
// Grid options for a read-only list with whole-row selection and header sorting, the
// header text colour, the numeric compare and `columns` columns with only the header row.
void SetUpRecordGrid(CGridCtrl& grid, int columns, BOOL ascending);
// The stored colours, the grid's current ones as defaults.
RecordGridColours LoadRecordGridColours(CGridCtrl& grid, const CRecordGridProfile& profile);
void ApplyRecordGridColours(CGridCtrl& grid, const RecordGridColours& colours);
// A record-list window's four colour members (m_clrBackground, m_clrTextBackground,
// m_clrTextForeground, m_clrGridLines) as one record.
template <class RecordWindow>
RecordGridColours RecordGridColoursOf(const RecordWindow& window) {
    return {window.m_clrBackground, window.m_clrTextBackground, window.m_clrTextForeground, window.m_clrGridLines};
}
// The window's start: its grid's stored colours are read, kept in its colour members and
// shown.
template <class RecordWindow>
void LoadRecordWindowColours(RecordWindow& window, const CRecordGridProfile& profile) {
    const RecordGridColours colours = LoadRecordGridColours(window.m_Grid, profile);
    window.m_clrBackground = colours.background;
    window.m_clrTextBackground = colours.textBackground;
    window.m_clrTextForeground = colours.textForeground;
    window.m_clrGridLines = colours.gridLines;
    ApplyRecordGridColours(window.m_Grid, colours);
}
// The header cell of column i: its title, item data i and black text.
void SetRecordGridHeader(CGridCtrl& grid, int column, const CString& title);
// The width that columns stored as -1 get: an equal share of the client width.
int SharedColumnWidth(CWnd& owner, int columns);
// Sorts the rows by the stored column and direction.
void SortRecordGrid(CGridCtrl& grid, const CRecordGridProfile& profile, int defaultAscending, int defaultColumn);
// Refills the grid through `fill`, keeping sort and selection; `selectedRow` is the row
// kept across the refill (-1 none). With `keepRows` the rows stay for `fill` to rewrite
// what changed, where otherwise every row is deleted first.
void RefillRecordGrid(CGridCtrl& grid, const CRecordGridProfile& profile, int defaultAscending, int& selectedRow,
                      const std::function<void()>& fill, bool keepRows = false);
// The first row of the selection, -1 when nothing is selected.
int FirstSelectedRow(CGridCtrl& grid);
void SelectWholeRow(CGridCtrl& grid, int row);
// Selects a record row (1 to row count - 1) whole; false for the header or a row past
// the end, which change nothing.
bool SelectRecordRow(CGridCtrl& grid, int row);
// The record index kept in column 0 of a row; -1 for no row.
int RecordIndexOfRow(CGridCtrl& grid, int row);
void DeleteRecordRows(CGridCtrl& grid);
// Column widths, visibility (width above 0), sort and colours, as the grid has them now.
void StoreRecordGrid(CGridCtrl& grid, const CRecordGridProfile& profile, const CStringArray& columnNames,
                     const RecordGridColours& colours);
