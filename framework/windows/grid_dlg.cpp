/*
 * Gives a dialog a record grid whose layout lives in the profile section named by m_strName. Init
 * builds the columns from m_arrColumnNames and the stored widths and visibility, sorts, and
 * refills through RefillRecordGrid, which calls the virtual FillGrid. The grid's selection
 * notification is routed to UpdateControls and then OnSelectionChanged. A right-button press on
 * the header row is caught before dispatch and opens the setup dialog, after which the columns and
 * colours are applied again. Destroy writes the layout back.
 */
#include "framework/windows/grid_dlg.h"

#include "framework/app/message_boxes.h"
#include "framework/windows/grid_setup_dlg.h"
#include "framework/windows/mirrored_context_menu.h"

IMPLEMENT_DYNAMIC(CBasedGridDlg, CBaseDlg)

BEGIN_MESSAGE_MAP(CBasedGridDlg, CBaseDlg)
    ON_WM_CONTEXTMENU()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CBasedGridDlg::CBasedGridDlg(UINT nIDTemplate, CWnd* pParent) : CBaseDlg(nIDTemplate, pParent) {}

void CBasedGridDlg::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_RecordGrid(pDX, IDC_RECORD_GRID, m_Grid);
}

BOOL CBasedGridDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    const CRecordGridProfile profile = Profile();
    const int columns = static_cast<int>(m_arrColumnNames.GetSize());
    SetUpRecordGrid(m_Grid, columns, TRUE);
    LoadRecordWindowColours(*this, profile);

    m_arrColumnWidths.SetSize(columns);
    m_arrColumnVisible.SetSize(columns);
    for (int i = 0; i < columns; ++i) {
        const CString& title = m_arrColumnNames[i];
        SetRecordGridHeader(m_Grid, i, title);
        // The stored width for the column's title key, or m_nDefaultColumnWidth when none is
        // stored.
        m_arrColumnWidths[i] = static_cast<UINT>(profile.Get(title, m_nDefaultColumnWidth));
        m_arrColumnVisible[i] = static_cast<UINT>(profile.Get(title + "_Visible", 1));
        int width = 0;
        if (m_arrColumnVisible[i]) {
            // A stored -1 stays: the share is worked out again at every start.
            width = static_cast<int>(m_arrColumnWidths[i]) == -1 ? SharedColumnWidth(*this, columns)
                                                                  : static_cast<int>(m_arrColumnWidths[i]);
        }
        // A hidden column is set to width 0.
        m_Grid.SetColumnWidth(i, width);
    }
    SortRecordGrid(m_Grid, profile, 1, -1);
    if (!m_bNoFillOnInitialUpdate)
        RefreshGrid();
    return TRUE;
}

void CBasedGridDlg::RefreshGrid() {
    // Passes m_bRefillKeepsRows, which the form view's refill does not.
    RefillRecordGrid(m_Grid, Profile(), 1, m_nSelectedRow, [this] { FillGrid(); }, m_bRefillKeepsRows);
    UpdateControls();
}

int CBasedGridDlg::GetSelectedRow(bool warn) {
    const int row = FirstSelectedRow(m_Grid);
    if (row < 0 && warn)
        InfoMessage("Please select a " + m_strItemName, this);
    return row;
}

int CBasedGridDlg::GetSelectedItemIndex(bool warn) { return RecordIndexOfRow(m_Grid, GetSelectedRow(warn)); }

void CBasedGridDlg::SelectRow(int row) {
    // On failure m_nSelectedRow and the controls stay unchanged.
    if (!SelectRecordRow(m_Grid, row))
        return;
    m_nSelectedRow = row;
    UpdateControls();
}

void CBasedGridDlg::DeleteAllRows() { DeleteRecordRows(m_Grid); }

BOOL CBasedGridDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Only the grid's selection-change code is handled here; every other notification goes to the
    // base.
    if (wParam == IDC_RECORD_GRID && header && static_cast<int>(header->code) == kRecordGridSelectionChanged) {
        UpdateControls();
        // The enabling is updated before derived code reacts to the new selection.
        OnSelectionChanged();
        *pResult = 0;
        return TRUE;
    }
    return CBaseDlg::OnNotify(wParam, lParam, pResult);
}

void CBasedGridDlg::OnContextMenu(CWnd*, CPoint point) {
    ShowMirroredContextMenu(this, m_nContextMenuId, point, 16);
}

bool CBasedGridDlg::IsHeaderClick(const MSG& msg) const {
    if (msg.message != WM_RBUTTONDOWN || !m_Grid.m_hWnd || msg.hwnd != m_Grid.m_hWnd)
        return false;
    const CPoint point(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
    CRect client;
    m_Grid.GetClientRect(&client);
    // Mouse lParam is in the grid's client coordinates, so a point above row 0's height lies on
    // the header.
    return client.PtInRect(point) && m_Grid.GetRowCount() >= 1 && point.y < m_Grid.GetRowHeight(0);
}

void CBasedGridDlg::RunGridSetup() {
    for (int i = 0; i < static_cast<int>(m_arrColumnWidths.GetSize()); ++i)
        m_arrColumnWidths[i] = static_cast<UINT>(m_Grid.GetColumnWidth(i));
    CSetupBasesGridDlg setup(this, this);
    if (setup.DoModal() != IDOK)
        return;
    for (int i = 0; i < static_cast<int>(m_arrColumnVisible.GetSize()); ++i) {
        if (m_arrColumnVisible[i]) {
            // A column made visible with width 0 gets the default width, so it does not stay
            // invisible.
            if (m_arrColumnWidths[i] == 0)
                m_arrColumnWidths[i] = static_cast<UINT>(m_nDefaultColumnWidth);
            m_Grid.SetColumnWidth(i, static_cast<int>(m_arrColumnWidths[i]));
        } else {
            m_Grid.SetColumnWidth(i, 0);
        }
    }
    ApplyRecordGridColours(m_Grid, RecordGridColoursOf(*this));
    RefreshGrid();
}

BOOL CBasedGridDlg::PreTranslateMessage(MSG* pMsg) {
    if (IsHeaderClick(*pMsg)) {
        RunGridSetup();
        // The press is consumed, so the grid itself never sees it.
        return TRUE;
    }
    return CBaseDlg::PreTranslateMessage(pMsg);
}

void CBasedGridDlg::OnDestroy() {
    // Only written while the grid window still exists.
    if (m_Grid.m_hWnd)
        StoreRecordGrid(m_Grid, Profile(), m_arrColumnNames, RecordGridColoursOf(*this));
    CBaseDlg::OnDestroy();
}
