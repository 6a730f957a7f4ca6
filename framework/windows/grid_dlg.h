// The dialog twin of the grid form view: a resizable dialog that shows one grid as a
// read-only list of records, keeps the columns, sort and colours in its own profile
// section and refills on request while keeping the sort and the selected row. A right
// click on the header row opens the grid setup dialog.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "controls/grid/grid_ctrl.h"
#include "framework/windows/base_dlg.h"
#include "framework/windows/record_grid.h"

class CBasedGridDlg : public CBaseDlg {
    DECLARE_DYNAMIC(CBasedGridDlg)
public:
    explicit CBasedGridDlg(UINT nIDTemplate, CWnd* pParent = nullptr);

    // Called after every selection change of the grid.
    virtual void OnSelectionChanged() {}
    virtual void RefreshGrid();
    // Adds the record rows; the default only updates the controls.
    virtual void FillGrid() { UpdateControls(); }
    virtual void UpdateControls() {}

    int GetSelectedRow(bool warn);
    int GetSelectedItemIndex(bool warn);
    void SelectRow(int row);
    void DeleteAllRows();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    bool m_bNoFillOnInitialUpdate = false;
    // The grid's rows stay across a refill for FillGrid to rewrite (a long list refills
    // in a fraction of the time); FillGrid must then leave every cell as a fresh fill would.
    bool m_bRefillKeepsRows = false;
    COLORREF m_clrBackground = 0;
    COLORREF m_clrTextBackground = 0;
    COLORREF m_clrTextForeground = 0;
    COLORREF m_clrGridLines = 0;
    CStringArray m_arrColumnNames;
    CUIntArray m_arrColumnWidths;
    CUIntArray m_arrColumnVisible;
    CGridCtrl m_Grid;
    int m_nDefaultColumnWidth = 70;
    CString m_strItemName = "item";
    int m_nSelectedRow = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CRecordGridProfile Profile() const { return CRecordGridProfile(m_strName); }
    bool IsHeaderClick(const MSG& msg) const;
    void RunGridSetup();
};
