// "Setup Grid": the user ticks the visible columns of a grid dialog or grid view and
// picks its four colours. OK hands both back to the owner; Cancel changes nothing.
#pragma once

#include <afxwin.h>

#include "controls/chrome/button_st.h"
#include "controls/pickers/ox_color_picker.h"
#include "framework/windows/base_dlg.h"
#include "framework/windows/record_grid.h"

class CBasedGridDlg;
class CBaseGridFormView;

constexpr UINT IDD_GRID_SETUP = 329;
constexpr UINT IDC_GRID_SETUP_COLUMNS = 5026;
constexpr UINT IDC_GRID_SETUP_BACKGROUND = 5027;
constexpr UINT IDC_GRID_SETUP_TEXT_BACKGROUND = 5028;
constexpr UINT IDC_GRID_SETUP_TEXT_FOREGROUND = 1063;
constexpr UINT IDC_GRID_SETUP_GRID_LINES = 1064;
constexpr UINT IDC_GRID_SETUP_SHOW_ALL = 1171;
constexpr UINT IDC_GRID_SETUP_HIDE_ALL = 4;
constexpr UINT IDC_GRID_SETUP_DEFAULT = 6;
constexpr COLORREF kDefaultGridLines = 0xC0C0C0;

class CSetupBasesGridDlg : public CBaseDlg {
public:
    CSetupBasesGridDlg(CBasedGridDlg* pOwner, CWnd* pParent);
    CSetupBasesGridDlg(CBaseGridFormView* pOwner, CWnd* pParent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CBasedGridDlg* m_pGridDlg = nullptr;
    CBaseGridFormView* m_pGridView = nullptr;
    COLORREF m_clrBackground = 0;
    COLORREF m_clrTextBackground = 0;
    COLORREF m_clrTextForeground = 0;
    COLORREF m_clrGridLines = 0;
    CButtonST m_btnCancel;
    CButtonST m_btnOk;
    CCheckListBox m_lstColumns;
    COXColorPickerButton m_btnBackground;
    COXColorPickerButton m_btnTextBackground;
    COXColorPickerButton m_btnTextForeground;
    COXColorPickerButton m_btnGridLines;
    CButtonST m_btnShowAll;
    CButtonST m_btnHideAll;
    CButtonST m_btnDefault;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnShowAll();
    afx_msg void OnHideAll();
    afx_msg void OnDefault();
    DECLARE_MESSAGE_MAP()

private:
    CSetupBasesGridDlg(CWnd* pParent, CBasedGridDlg* pGridDlg, CBaseGridFormView* pGridView,
                       const RecordGridColours& colours);
    // The owner's column titles and visibility, whichever kind of owner it is.
    const CStringArray& OwnerColumns() const;
    CUIntArray& OwnerVisible() const;
    void TickAll(int check);
};
