#include "framework/windows/grid_form_view.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CBaseGridFormView, CBaseFormView)

BEGIN_MESSAGE_MAP(CBaseGridFormView, CBaseFormView)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kFixedTextColour = RGB(0, 0, 128);
constexpr int kSelectionChanged = -101;  // the list view's item-changed code
}  // namespace

CBaseGridFormView::CBaseGridFormView(UINT nIDTemplate) : CBaseFormView(nIDTemplate) {}

int CBaseGridFormView::Profile(const CString& key, int nDefault) {
    return static_cast<int>(AfxGetApp()->GetProfileInt(m_strSection, key, nDefault));
}

void CBaseGridFormView::WriteProfile(const CString& key, int value) {
    AfxGetApp()->WriteProfileInt(m_strSection, key, value);
}

void CBaseGridFormView::DoDataExchange(CDataExchange* pDX) {
    CBaseFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RECORD_GRID, m_Grid);
}

void CBaseGridFormView::OnInitialUpdate() {
    CBaseFormView::OnInitialUpdate();
    const int columns = static_cast<int>(m_arrColumnNames.GetSize());
    m_Grid.SetEditable(FALSE);
    m_Grid.SetListMode(TRUE);
    m_Grid.SetSingleRowSelection(TRUE);
    m_Grid.SetHeaderSort(TRUE);
    m_Grid.SetFixedRowSelection(FALSE);
    m_Grid.SetRowResize(FALSE);
    m_Grid.SetColumnResize(TRUE);
    m_Grid.EnableSelection(TRUE);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetColumnCount(columns);
    m_Grid.SetFixedRowCount(2);
    m_Grid.GetDefaultCell(TRUE, FALSE)->SetTextClr(kFixedTextColour);
    m_Grid.GetDefaultCell(FALSE, TRUE)->SetTextClr(kFixedTextColour);
    m_Grid.GetDefaultCell(TRUE, TRUE)->SetTextClr(kFixedTextColour);
    m_Grid.SetFixedRowCount(1);
    m_Grid.SetFixedColumnCount(0);
    m_Grid.SetRowCount(1);
    m_Grid.SetSortAscending(FALSE);
    m_Grid.SetSortColumn(0);
    m_Grid.SetCompareFunction(CellNumericCompare);

    CGridDefaultCell* normal = m_Grid.GetDefaultCell(FALSE, FALSE);
    m_clrBackground = static_cast<COLORREF>(Profile("m_clrBackground", static_cast<int>(m_Grid.GetGridBkColor())));
    m_clrTextBackground = static_cast<COLORREF>(Profile("m_clrTextBackground", static_cast<int>(normal->GetBackClr())));
    m_clrTextForeground = static_cast<COLORREF>(Profile("m_clrTextForeground", static_cast<int>(normal->GetTextClr())));
    m_clrGridLines = static_cast<COLORREF>(Profile("m_clrGridLines", static_cast<int>(m_Grid.GetGridLineColor())));
    m_Grid.SetGridBkColor(m_clrBackground);
    normal->SetBackClr(m_clrTextBackground);
    normal->SetTextClr(m_clrTextForeground);
    m_Grid.SetGridLineColor(m_clrGridLines);

    CRect client;
    GetClientRect(&client);
    const CString firstUseKey = m_strSection + "_";
    const bool firstUse = AfxGetApp()->GetProfileInt(firstUseKey, firstUseKey, 1) != 0;
    if (m_arrDefaultVisible.GetSize() == 0)
        for (int i = 0; i < columns; ++i)
            m_arrDefaultVisible.Add(1);
    m_arrColumnWidths.SetSize(columns);
    m_arrColumnVisible.SetSize(columns);
    for (int i = 0; i < columns; ++i) {
        const CString& title = m_arrColumnNames[i];
        m_Grid.SetItemText(0, i, title);
        m_Grid.SetItemData(0, i, i);
        m_Grid.SetItemFgColour(0, i, RGB(0, 0, 0));
        m_arrColumnWidths[i] = static_cast<UINT>(Profile(title, m_nDefaultColumnWidth));
        m_arrColumnVisible[i] = static_cast<UINT>(Profile(title + "_Visible", 1));
        if (firstUse)
            for (INT_PTR j = 0; j < m_arrDefaultVisible.GetSize() && j < columns; ++j) {
                m_arrColumnVisible[j] = m_arrDefaultVisible[j];
                if (m_arrDefaultVisible[j] == 0)
                    m_arrColumnWidths[j] = 0;
            }
        int width = 0;
        if (m_arrColumnVisible[i]) {
            if (static_cast<int>(m_arrColumnWidths[i]) == -1)
                m_arrColumnWidths[i] = static_cast<UINT>((client.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 1) / columns);
            width = static_cast<int>(m_arrColumnWidths[i]);
        }
        m_Grid.SetColumnWidth(i, width);
    }
    const BOOL ascending = Profile("SetSortAscending", 0) != 0;
    const int sortColumn = Profile("SetSortColumn", 1);
    m_Grid.SetSortAscending(ascending);
    m_Grid.SetSortColumn(sortColumn);
    m_Grid.SortItems(sortColumn, ascending);
    AfxGetApp()->WriteProfileInt(firstUseKey, firstUseKey, 0);
    if (!m_bNoFillOnInitialUpdate)
        RefreshGrid();
}

void CBaseGridFormView::SelectWholeRow(int row) {
    m_Grid.EnsureVisible(row, 0);
    m_Grid.SetFocusCell(row, 0);
    m_Grid.SetSelectedRange(row, 0, row, m_Grid.GetColumnCount() - 1);
}

void CBaseGridFormView::RefreshGrid() {
    CWaitCursor wait;
    WriteProfile("SetSortAscending", m_Grid.GetSortAscending() ? 1 : 0);
    WriteProfile("SetSortColumn", m_Grid.GetSortColumn());
    m_nSelectedRow = m_Grid.GetSelectedCellRange().GetMinRow();
    m_Grid.SetRedraw(FALSE);
    m_Grid.SetRowCount(1);
    FillGrid();
    m_Grid.SetRedraw(TRUE);
    m_Grid.ResetScrollBars();
    const BOOL ascending = Profile("SetSortAscending", 0) != 0;
    const int sortColumn = Profile("SetSortColumn", -1);
    m_Grid.SetSortColumn(sortColumn);
    m_Grid.SortItems(sortColumn, ascending);
    if (m_nSelectedRow != -1) {
        m_nSelectedRow = std::min(m_nSelectedRow, m_Grid.GetRowCount() - 1);
        if (m_nSelectedRow != -1 && m_Grid.GetRowCount() >= 2)
            SelectWholeRow(m_nSelectedRow);
    }
    UpdateControls();
}

int CBaseGridFormView::GetSelectedRow(bool warn) {
    const CCellRange range = m_Grid.GetSelectedCellRange();
    if (range.IsValid() && range.GetMinRow() >= 0)
        return range.GetMinRow();
    if (warn)
        ::MessageBox(m_hWnd, "Please select a " + m_strItemName, "Warning", MB_ICONEXCLAMATION);
    return -1;
}

int CBaseGridFormView::GetSelectedItemIndex(bool warn) {
    const int row = GetSelectedRow(warn);
    return row < 0 ? -1 : static_cast<int>(m_Grid.GetItemData(row, 0));
}

void CBaseGridFormView::SelectRow(int row) {
    if (row < 1 || row >= m_Grid.GetRowCount())
        return;
    m_nSelectedRow = row;
    SelectWholeRow(row);
    UpdateControls();
}

void CBaseGridFormView::DeleteAllRows() {
    while (m_Grid.GetRowCount() > 1)
        m_Grid.DeleteRow(m_Grid.GetRowCount() - 1);
}

BOOL CBaseGridFormView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (wParam == IDC_RECORD_GRID && header && static_cast<int>(header->code) == kSelectionChanged) {
        UpdateControls();
        *pResult = 0;
        return TRUE;
    }
    return CBaseFormView::OnNotify(wParam, lParam, pResult);
}

void CBaseGridFormView::OnDestroy() {
    if (m_Grid.m_hWnd) {
        for (int i = 0; i < static_cast<int>(m_arrColumnNames.GetSize()); ++i) {
            const int width = m_Grid.GetColumnWidth(i);
            // A column dragged to zero width is kept as hidden.
            WriteProfile(m_arrColumnNames[i], width);
            WriteProfile(m_arrColumnNames[i] + "_Visible", width > 0 ? 1 : 0);
        }
        WriteProfile("SetSortAscending", m_Grid.GetSortAscending() ? 1 : 0);
        WriteProfile("SetSortColumn", m_Grid.GetSortColumn());
        WriteProfile("m_clrBackground", static_cast<int>(m_clrBackground));
        WriteProfile("m_clrTextBackground", static_cast<int>(m_clrTextBackground));
        WriteProfile("m_clrTextForeground", static_cast<int>(m_clrTextForeground));
        WriteProfile("m_clrGridLines", static_cast<int>(m_clrGridLines));
    }
    CBaseFormView::OnDestroy();
}
