// "External Tools": edits the application's list of external tools in a grid with edit
// fields for the selected tool. Every edit goes straight into the list, so the dialog
// only closes.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "controls/chrome/button_st.h"
#include "framework/windows/grid_dlg.h"

class CBasedApp;

constexpr UINT IDD_EXTERNAL_TOOLS = 207;
constexpr UINT IDC_TOOL_TITLE = 1081;
constexpr UINT IDC_TOOL_COMMAND = 1086;
constexpr UINT IDC_TOOL_ARGUMENTS = 1079;
constexpr UINT IDC_TOOL_HOTKEY = 1080;
constexpr UINT IDC_TOOL_ADD = 1065;
constexpr UINT IDC_TOOL_DELETE = 1200;
constexpr UINT IDC_TOOL_UP = 1201;
constexpr UINT IDC_TOOL_DOWN = 1202;
constexpr UINT IDC_TOOL_BROWSE = 1084;
constexpr UINT IDC_TOOL_DELETE_ALL = 1203;

class CExternalToolDlg : public CBasedGridDlg {
public:
    explicit CExternalToolDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void FillGrid() override;
    void UpdateControls() override;
    void RefreshGrid() override;
    // A selection the user made; the refill's own reselection is not one.
    void OnSelectionChanged() override {
        if (!m_bRefilling)
            LoadSelection();
    }

    CString m_strTitle;
    CString m_strCommand;
    CString m_strArguments;
    CButtonST m_btnAdd;
    CButtonST m_btnDelete;
    CButtonST m_btnUp;
    CButtonST m_btnDown;
    CButtonST m_btnBrowse;
    CButtonST m_btnClose;
    CButtonST m_btnDeleteAll;
    CHotKeyCtrl m_wndHotKey;
    CBasedApp* m_pApp;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnEdit();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    afx_msg void OnDeleteAll();
    afx_msg void OnUp();
    afx_msg void OnDown();
    afx_msg void OnBrowse();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The selected tool's fields shown in the controls, or empty ones.
    void LoadSelection();
    void DeleteTools();
    // True while the fields are filled from a tool, so their change notes are no edits.
    bool m_bLoading = false;
    bool m_bRefilling = false;
};
