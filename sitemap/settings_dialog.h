// The "Options" dialog: the "Common" page (tip of the day, logging, automatic saving
// and its period) and the "Site Map" page (the defaults new URLs take, the URL
// selection switch and the filter words). OK stores each page in turn; a page that
// cannot store keeps the dialog open, and Cancel stores nothing.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <functional>

#include "controls/chrome/button_st.h"
#include "controls/chrome/dialog_tab_ctrl.h"
#include "framework/windows/base_dlg.h"

// The main frame's automatic-save timer is restarted through this hook when the
// "Common" page stores with automatic saving on; it gets the period in minutes.
using AutoSaveTimerHook = std::function<void(int minutes)>;
void SetAutoSaveTimerHook(AutoSaveTimerHook hook);

// Shows the page of the stored tab; an index that names no tab leaves the first page.
void ShowStoredTab(CDialogTabCtrl& tabs, int index);

class CSettingsDialog : public CBaseDlg {
public:
    explicit CSettingsDialog(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    CDialogTabCtrl m_wndTabCtrl;
    CButtonST m_btnOk;
    CButtonST m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

class CSettingPageGeneral : public CBaseDlg {
public:
    explicit CSettingPageGeneral(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    bool StoreData() override;

    // The shortest and longest automatic-saving periods a user may give, in minutes.
    static constexpr int kMinSavePeriod = 1;
    static constexpr int kMaxSavePeriod = 32767;

    int m_bShowTips;
    int m_bKeepLog;
    int m_bAutoSave;
    CEdit m_editPeriod;
    CSpinButtonCtrl m_spinPeriod;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // A page lives inside the tab control: Enter and Escape belong to the dialog.
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnAutoSave();
    DECLARE_MESSAGE_MAP()
};

class CSettingsPageDlg : public CBaseDlg {
public:
    explicit CSettingsPageDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    bool StoreData() override;

    int m_bShowSelDlg = 0;
    CEdit m_editDate;
    CEdit m_editPriority;
    CEdit m_editPeriod;
    CButtonST m_btnFilters;
    CButtonST m_btnSetDefault;
    // The filter words, each followed by CR LF, as the user sees and edits them.
    CString m_sFilterText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnFilters();
    afx_msg void OnSetDefault();
    DECLARE_MESSAGE_MAP()
};

// The application's filter words: the program's list, or one of this module's while
// the application object is not the program's.
CStringArray& GetAppFilterWords();
