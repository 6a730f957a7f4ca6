// The customize page that sets how many copies of the program may run at once and lists
// the copies running now, with buttons that close, activate, bring forward, maximize,
// minimize or restore another copy's main window. It owns the program's instance
// manager, so the program counts as running while the page object lives.
#pragma once

#include "afxcmn.h"
#include "toolkit/customize/customize_page.h"
#include "toolkit/customize/instance_manager.h"
#include "toolkit/decor/static_label.h"
#include "toolkit/edits/separator.h"

constexpr UINT IDD_OX_PAGE_INSTANCE_MANAGER = 26018;
constexpr UINT IDS_OX_INSTANCE_MANAGER_TITLE = 26602;
constexpr UINT IDS_OX_INSTANCE_MANAGER_TOOLTIP = 26603;
constexpr UINT IDB_OX_INSTANCE_MANAGER_PAGE = 26037;
constexpr UINT IDS_OX_INSTANCE_COLUMN_COPY = 26900;
constexpr UINT IDS_OX_INSTANCE_COLUMN_ID = 26901;
constexpr UINT IDS_OX_INSTANCE_COLUMN_CURRENT = 26902;
constexpr UINT IDS_OX_INSTANCE_COPY_FORMAT = 26903;
constexpr UINT IDS_OX_INSTANCE_CURRENT = 26904;

constexpr UINT IDC_OX_SEPARATOR_ALLOWED = 26088;
constexpr UINT IDC_OX_SEPARATOR_WINDOW = 26087;
constexpr UINT IDC_OX_SEPARATOR_RUNNING = 26160;
constexpr UINT IDC_OX_LIST_INSTANCES = 26161;
constexpr UINT IDC_OX_RADIO_NO_LIMIT = 26162;
constexpr UINT IDC_OX_RADIO_SINGLE = 26163;
constexpr UINT IDC_OX_RADIO_LIMIT = 26164;
constexpr UINT IDC_OX_EDIT_MAX_INSTANCES = 26165;
constexpr UINT IDC_OX_SPIN_MAX_INSTANCES = 26166;
constexpr UINT IDC_OX_BUTTON_CLOSE_INSTANCE = 26167;
constexpr UINT IDC_OX_BUTTON_ACTIVATE_INSTANCE = 26168;
constexpr UINT IDC_OX_BUTTON_BRING_FORWARD = 26169;
constexpr UINT IDC_OX_BUTTON_MAXIMIZE_INSTANCE = 26170;
constexpr UINT IDC_OX_BUTTON_MINIMIZE_INSTANCE = 26171;
constexpr UINT IDC_OX_BUTTON_RESTORE_INSTANCE = 26172;
constexpr UINT IDC_OX_STATIC_INSTANCE_COUNT = 26173;

class COXCustomizeInstanceManagerPage : public COXCustomizePage {
    DECLARE_DYNCREATE(COXCustomizeInstanceManagerPage)
public:
    // Stored as the limit when the user chooses no limit.
    static constexpr UINT kNoLimit = 1000;
    // The page's own timer: the list follows the running copies within its period.
    static constexpr UINT_PTR kRefreshTimer = 278;
    static constexpr UINT kRefreshPeriod = 1000;

    COXCustomizeInstanceManagerPage();
    ~COXCustomizeInstanceManagerPage() override;

    // Takes the limit (1 to 1000), read from the profile section when a name is given,
    // and applies it, closing surplus copies. FALSE for a limit out of range.
    BOOL LoadFromProfile(int nMaxAllowedInstances = kNoLimit, LPCTSTR lpszProfileName = "CustomizeInstanceManager");
    COXInstanceManager* GetInstanceManager() { return &m_instanceManager; }
    void RefreshInstanceList();

    BOOL OnCloseManager(BOOL bIsOk) override;
    BOOL ApplyChanges() override;
    CString GetTitle() const override;
    UINT GetImageResource() const override { return IDB_OX_INSTANCE_MANAGER_PAGE; }
    CString GetTooltip() const override;
    BOOL InitializePage() override;

    int GetInstanceLimitType() const { return m_nInstanceLimitType; }
    UINT GetMaxAllowedInstances() const { return m_nMaxAllowedInstances; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void UpdateControls();
    void KeepTabStopOnTheChosenLimit();
    // The radio button a stored limit selects.
    static int LimitTypeOf(UINT nMaxAllowedInstances);
    // The process id of the selected row; 0 without a selection.
    DWORD SelectedProcessId() const;
    // The main window of the selected copy; NULL when there is none.
    HWND SelectedMainWindow() const;
    void SendSysCommandToSelected(UINT nCommand);

    afx_msg void OnLimitType();
    afx_msg void OnChangeMaxInstances();
    afx_msg void OnInstanceChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    afx_msg void OnCloseInstance();
    afx_msg void OnActivateInstance();
    afx_msg void OnBringForward();
    afx_msg void OnMaximizeInstance();
    afx_msg void OnMinimizeInstance();
    afx_msg void OnRestoreInstance();
    DECLARE_MESSAGE_MAP()

    CSpinButtonCtrl m_spinMaxInstances;
    CListCtrl m_listInstances;
    COXStatic m_staticInstanceCount;
    COXSeparator m_sepAllowed;
    COXSeparator m_sepWindow;
    COXSeparator m_sepRunning;
    int m_nInstanceLimitType = 0;
    UINT m_nMaxAllowedInstances = 2;
    COXInstanceManager m_instanceManager;
    UINT_PTR m_nTimerID = 0;
    CFont m_fontCount;
};
