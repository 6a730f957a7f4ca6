/*
 * Gives a form view a record grid whose columns, sort and colours are kept in the profile, and
 * refills it through FillGrid while keeping the selected row. Unlike the dialog version, it
 * applies m_arrDefaultVisible on first use and resolves a stored width of -1 into the width array.
 * The grid's selection notification only updates the controls.
 */
#include "framework/windows/grid_form_view.h"

IMPLEMENT_DYNAMIC(CBaseGridFormView, CBaseFormView)

BEGIN_MESSAGE_MAP(CBaseGridFormView, CBaseFormView)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBaseGridFormView::CBaseGridFormView(UINT nIDTemplate) : CBaseFormView(nIDTemplate) {}

void CBaseGridFormView::DoDataExchange(CDataExchange* pDX) {
    CBaseFormView::DoDataExchange(pDX);
    DDX_RecordGrid(pDX, IDC_RECORD_GRID, m_Grid);
}

void CBaseGridFormView::OnInitialUpdate() {
    CBaseFormView::OnInitialUpdate();
    const CRecordGridProfile profile = Profile();
    const int columns = static_cast<int>(m_arrColumnNames.GetSize());
    SetUpRecordGrid(m_Grid, columns, FALSE);
    LoadRecordWindowColours(*this, profile);

    const CString firstUseKey = m_strSection + "_";
    // The key "<section>_" in the section of the same name defaults to 1, so this holds until the
    // write after setup stores 0.
    const bool firstUse = AfxGetApp()->GetProfileInt(firstUseKey, firstUseKey, 1) != 0;
    // An empty default list means every column is visible.
    if (m_arrDefaultVisible.GetSize() == 0)
        for (int i = 0; i < columns; ++i)
            m_arrDefaultVisible.Add(1);
    m_arrColumnWidths.SetSize(columns);
    m_arrColumnVisible.SetSize(columns);
    for (int i = 0; i < columns; ++i) {
        const CString& title = m_arrColumnNames[i];
        SetRecordGridHeader(m_Grid, i, title);
        m_arrColumnWidths[i] = static_cast<UINT>(profile.Get(title, m_nDefaultColumnWidth));
        m_arrColumnVisible[i] = static_cast<UINT>(profile.Get(title + "_Visible", 1));
        if (firstUse)
            for (INT_PTR j = 0; j < m_arrDefaultVisible.GetSize() && j < columns; ++j) {
                m_arrColumnVisible[j] = m_arrDefaultVisible[j];
                if (m_arrDefaultVisible[j] == 0)
                    m_arrColumnWidths[j] = 0;
            }
        int width = 0;
        if (m_arrColumnVisible[i]) {
            if (static_cast<int>(m_arrColumnWidths[i]) == -1)
                m_arrColumnWidths[i] = static_cast<UINT>(SharedColumnWidth(*this, columns));
            width = static_cast<int>(m_arrColumnWidths[i]);
        }
        m_Grid.SetColumnWidth(i, width);
    }
    SortRecordGrid(m_Grid, profile, 0, 1);
    // Later initial updates use only the stored profile values.
    AfxGetApp()->WriteProfileInt(firstUseKey, firstUseKey, 0);
    if (!m_bNoFillOnInitialUpdate)
        RefreshGrid();
}

void CBaseGridFormView::RefreshGrid() {
    RefillRecordGrid(m_Grid, Profile(), 0, m_nSelectedRow, [this] { FillGrid(); });
    UpdateControls();
}

int CBaseGridFormView::GetSelectedRow(bool warn) {
    const int row = FirstSelectedRow(m_Grid);
    if (row < 0 && warn)
        ::MessageBox(m_hWnd, "Please select a " + m_strItemName, "Warning", MB_ICONEXCLAMATION);
    return row;
}

int CBaseGridFormView::GetSelectedItemIndex(bool warn) { return RecordIndexOfRow(m_Grid, GetSelectedRow(warn)); }

void CBaseGridFormView::SelectRow(int row) {
    if (!SelectRecordRow(m_Grid, row))
        return;
    m_nSelectedRow = row;
    UpdateControls();
}

void CBaseGridFormView::DeleteAllRows() { DeleteRecordRows(m_Grid); }

BOOL CBaseGridFormView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // There is no OnSelectionChanged hook here; only the controls are updated.
    if (wParam == IDC_RECORD_GRID && header && static_cast<int>(header->code) == kRecordGridSelectionChanged) {
        UpdateControls();
        *pResult = 0;
        return TRUE;
    }
    return CBaseFormView::OnNotify(wParam, lParam, pResult);
}

void CBaseGridFormView::OnDestroy() {
    // Only written while the grid window still exists.
    if (m_Grid.m_hWnd)
        StoreRecordGrid(m_Grid, Profile(), m_arrColumnNames, RecordGridColoursOf(*this));
    CBaseFormView::OnDestroy();
}
