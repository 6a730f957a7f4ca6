// A form view that shows one grid as a read-only list of records: one header row, one
// row per record, whole-row selection. It keeps the column widths and visibility, the
// sort and four colours in its profile section and refills the grid on request while
// keeping the sort and the selected row.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "controls/grid/grid_ctrl.h"
#include "framework/windows/base_form_view.h"
#include "framework/windows/record_grid.h"

class CBaseGridFormView : public CBaseFormView {
    DECLARE_DYNAMIC(CBaseGridFormView)
public:
    explicit CBaseGridFormView(UINT nIDTemplate);

    virtual void OnGridHook() {}
    virtual void RefreshGrid();
    // Adds the record rows; the default only updates the controls.
    virtual void FillGrid() { UpdateControls(); }
    virtual void UpdateControls() {}

    int GetSelectedRow(bool warn);
    int GetSelectedItemIndex(bool warn);
    void SelectRow(int row);
    void DeleteAllRows();
    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange* pDX) override;

    bool m_bNoFillOnInitialUpdate = false;
    COLORREF m_clrBackground = 0;
    COLORREF m_clrTextBackground = 0;
    COLORREF m_clrTextForeground = 0;
    COLORREF m_clrGridLines = 0;
    CStringArray m_arrColumnNames;
    CUIntArray m_arrColumnWidths;
    CUIntArray m_arrColumnVisible;
    CUIntArray m_arrDefaultVisible;
    CGridCtrl m_Grid;
    int m_nDefaultColumnWidth = 70;
    CString m_strItemName = "item";
    int m_nSelectedRow = -1;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CRecordGridProfile Profile() const { return CRecordGridProfile(m_strSection); }
};
