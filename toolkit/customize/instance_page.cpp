#include "toolkit/customize/instance_page.h"

#include <utility>

#include "toolkit/customize/customize_manager.h"

IMPLEMENT_DYNCREATE(COXCustomizeInstanceManagerPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeInstanceManagerPage, COXCustomizePage)
    ON_BN_CLICKED(IDC_OX_RADIO_NO_LIMIT, &COXCustomizeInstanceManagerPage::OnLimitType)
    ON_BN_CLICKED(IDC_OX_RADIO_SINGLE, &COXCustomizeInstanceManagerPage::OnLimitType)
    ON_BN_CLICKED(IDC_OX_RADIO_LIMIT, &COXCustomizeInstanceManagerPage::OnLimitType)
    ON_EN_CHANGE(IDC_OX_EDIT_MAX_INSTANCES, &COXCustomizeInstanceManagerPage::OnChangeMaxInstances)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_OX_LIST_INSTANCES, &COXCustomizeInstanceManagerPage::OnInstanceChanged)
    ON_WM_TIMER()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_OX_BUTTON_CLOSE_INSTANCE, &COXCustomizeInstanceManagerPage::OnCloseInstance)
    ON_BN_CLICKED(IDC_OX_BUTTON_ACTIVATE_INSTANCE, &COXCustomizeInstanceManagerPage::OnActivateInstance)
    ON_BN_CLICKED(IDC_OX_BUTTON_BRING_FORWARD, &COXCustomizeInstanceManagerPage::OnBringForward)
    ON_BN_CLICKED(IDC_OX_BUTTON_MAXIMIZE_INSTANCE, &COXCustomizeInstanceManagerPage::OnMaximizeInstance)
    ON_BN_CLICKED(IDC_OX_BUTTON_MINIMIZE_INSTANCE, &COXCustomizeInstanceManagerPage::OnMinimizeInstance)
    ON_BN_CLICKED(IDC_OX_BUTTON_RESTORE_INSTANCE, &COXCustomizeInstanceManagerPage::OnRestoreInstance)
END_MESSAGE_MAP()

namespace {

constexpr LPCTSTR kMaxInstancesEntry = "MaxAllowedInstanceNumber";

// The instances of one program share a list named after its file: the module's path
// with the backslashes taken out, so that the name holds no path separator of the
// system's object names.
CString InstanceListName() {
    char path[MAX_PATH + 1] = {};
    ::GetModuleFileName(nullptr, path, MAX_PATH);
    CString name(path);
    name.Remove('\\');
    return name;
}

// Tells a copy's main window to restore, maximize or minimize itself. Another copy's
// window is told by a posted message: messages are not sent across programs.
void SendSysCommand(HWND hWnd, UINT nCommand) {
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId == ::GetCurrentProcessId())
        ::SendMessage(hWnd, WM_SYSCOMMAND, nCommand, 0);
    else
        ::PostMessage(hWnd, WM_SYSCOMMAND, nCommand, 0);
}

}  // namespace

COXCustomizeInstanceManagerPage::COXCustomizeInstanceManagerPage() : m_instanceManager(InstanceListName()) {
    m_nDialogID = IDD_OX_PAGE_INSTANCE_MANAGER;
}

COXCustomizeInstanceManagerPage::~COXCustomizeInstanceManagerPage() = default;

int COXCustomizeInstanceManagerPage::LimitTypeOf(UINT nMaxAllowedInstances) {
    if (nMaxAllowedInstances == kNoLimit)
        return 0;
    return nMaxAllowedInstances == 1 ? 1 : 2;
}

BOOL COXCustomizeInstanceManagerPage::LoadFromProfile(int nMaxAllowedInstances, LPCTSTR lpszProfileName) {
    if (nMaxAllowedInstances < 1 || nMaxAllowedInstances > static_cast<int>(kNoLimit))
        return FALSE;
    int nValue = nMaxAllowedInstances;
    if (lpszProfileName != nullptr) {
        m_sProfileName = lpszProfileName;
        if (CWinApp* pApp = AfxGetApp(); pApp != nullptr && !m_sProfileName.IsEmpty())
            nValue = static_cast<int>(pApp->GetProfileInt(m_sProfileName, kMaxInstancesEntry, nValue));
    }
    // A damaged profile value is no reason to close every other copy.
    if (nValue < 1 || nValue > static_cast<int>(kNoLimit))
        nValue = nMaxAllowedInstances;
    m_nMaxAllowedInstances = static_cast<UINT>(nValue);
    m_instanceManager.SetMaxInstances(m_nMaxAllowedInstances, TRUE);
    m_nInstanceLimitType = LimitTypeOf(m_nMaxAllowedInstances);
    if (::IsWindow(GetSafeHwnd()))
        UpdateData(FALSE);
    return TRUE;
}

void COXCustomizeInstanceManagerPage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_SPIN_MAX_INSTANCES, m_spinMaxInstances);
    DDX_Control(pDX, IDC_OX_LIST_INSTANCES, m_listInstances);
    DDX_Control(pDX, IDC_OX_STATIC_INSTANCE_COUNT, m_staticInstanceCount);
    DDX_Control(pDX, IDC_OX_SEPARATOR_ALLOWED, m_sepAllowed);
    DDX_Control(pDX, IDC_OX_SEPARATOR_WINDOW, m_sepWindow);
    DDX_Control(pDX, IDC_OX_SEPARATOR_RUNNING, m_sepRunning);
    DDX_Radio(pDX, IDC_OX_RADIO_NO_LIMIT, m_nInstanceLimitType);
    DDX_Text(pDX, IDC_OX_EDIT_MAX_INSTANCES, m_nMaxAllowedInstances);
    DDV_MinMaxUInt(pDX, m_nMaxAllowedInstances, 1, kNoLimit);
}

BOOL COXCustomizeInstanceManagerPage::InitializePage() {
    UpdateData(FALSE);
    m_LayoutManager.Attach(this);
    m_nTimerID = SetTimer(kRefreshTimer, kRefreshPeriod, nullptr);
    m_spinMaxInstances.SetRange(1, static_cast<short>(kNoLimit));

    m_listInstances.InsertColumn(0, LoadPageString(IDS_OX_INSTANCE_COLUMN_COPY), LVCFMT_LEFT, 100);
    m_listInstances.InsertColumn(1, LoadPageString(IDS_OX_INSTANCE_COLUMN_ID), LVCFMT_CENTER, 40);
    m_listInstances.InsertColumn(2, LoadPageString(IDS_OX_INSTANCE_COLUMN_CURRENT), LVCFMT_CENTER, 50);
    RefreshInstanceList();

    m_staticInstanceCount.SetTextColor(RGB(0, 0, 128));
    if (m_fontCount.GetSafeHandle() == nullptr)
        m_fontCount.CreatePointFont(140, "Times New Roman");
    m_staticInstanceCount.SetTextFont(&m_fontCount);

    m_LayoutManager.TieChild(IDC_OX_SEPARATOR_ALLOWED, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_SEPARATOR_RUNNING, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_LIST_INSTANCES, LM_SIDE_LEFT | LM_SIDE_RIGHT | LM_SIDE_TOP | LM_SIDE_BOTTOM,
                             LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_SEPARATOR_WINDOW, LM_SIDE_RIGHT, LM_TYPE_SAME);
    for (UINT nID = IDC_OX_BUTTON_CLOSE_INSTANCE; nID <= IDC_OX_BUTTON_RESTORE_INSTANCE; ++nID)
        m_LayoutManager.TieChild(nID, LM_SIDE_RIGHT, LM_TYPE_SAME);

    m_bInitialized = TRUE;
    UpdateData(FALSE);
    KeepTabStopOnTheChosenLimit();
    UpdateControls();
    return TRUE;
}

void COXCustomizeInstanceManagerPage::KeepTabStopOnTheChosenLimit() {
    // The group's tab stop sits on its chosen button, as the keyboard expects: the
    // dialog gives the focus to the first tab stop when it opens or is activated, and an
    // automatic radio button that gets the focus chooses itself, which would undo the
    // stored choice.
    const int nChecked = GetCheckedRadioButton(IDC_OX_RADIO_NO_LIMIT, IDC_OX_RADIO_LIMIT);
    if (nChecked == 0)
        return;
    for (UINT nID = IDC_OX_RADIO_NO_LIMIT; nID <= IDC_OX_RADIO_LIMIT; ++nID) {
        if (CWnd* pButton = GetDlgItem(static_cast<int>(nID)))
            pButton->ModifyStyle(nID == static_cast<UINT>(nChecked) ? 0 : WS_TABSTOP,
                                 nID == static_cast<UINT>(nChecked) ? WS_TABSTOP : 0);
    }
}

void COXCustomizeInstanceManagerPage::RefreshInstanceList() {
    if (!::IsWindow(m_listInstances.GetSafeHwnd()))
        return;
    const DWORD dwCount = m_instanceManager.GetInstanceCount();
    CString text;
    text.Format("%d", static_cast<int>(dwCount));
    m_staticInstanceCount.SetWindowText(text);

    m_listInstances.DeleteAllItems();
    CDWordArray ids;
    m_instanceManager.GetInstanceList(ids);
    const CString sFormat = LoadPageString(IDS_OX_INSTANCE_COPY_FORMAT);
    const CString sCurrent = LoadPageString(IDS_OX_INSTANCE_CURRENT);
    const DWORD dwThisProcess = ::GetCurrentProcessId();
    const int nRows = static_cast<int>(std::min<INT_PTR>(static_cast<INT_PTR>(dwCount), ids.GetSize()));
    for (int i = 0; i < nRows; ++i) {
        text.Format(sFormat, i + 1);
        const int nItem = m_listInstances.InsertItem(i, text);
        text.Format("%d", static_cast<int>(ids[i]));
        m_listInstances.SetItemText(nItem, 1, text);
        if (ids[i] == dwThisProcess)
            m_listInstances.SetItemText(nItem, 2, sCurrent);
        m_listInstances.SetItemData(nItem, ids[i]);
    }
}

DWORD COXCustomizeInstanceManagerPage::SelectedProcessId() const {
    if (!::IsWindow(m_listInstances.GetSafeHwnd()))
        return 0;
    const int nItem = m_listInstances.GetNextItem(-1, LVNI_SELECTED);
    return nItem < 0 ? 0 : static_cast<DWORD>(m_listInstances.GetItemData(nItem));
}

HWND COXCustomizeInstanceManagerPage::SelectedMainWindow() const {
    const DWORD dwProcessId = SelectedProcessId();
    return dwProcessId == 0 ? nullptr : COXInstanceManager::FindMainWindow(dwProcessId);
}

void COXCustomizeInstanceManagerPage::UpdateControls() {
    // The radio buttons are read without validating the number: a half-typed number is
    // checked when the user applies it, not at every click or refresh.
    if (!m_bInitialized)
        return;
    const int nChecked = GetCheckedRadioButton(IDC_OX_RADIO_NO_LIMIT, IDC_OX_RADIO_LIMIT);
    if (nChecked != 0)
        m_nInstanceLimitType = nChecked - static_cast<int>(IDC_OX_RADIO_NO_LIMIT);
    const BOOL bLimit = m_nInstanceLimitType == 2;
    GetDlgItem(IDC_OX_EDIT_MAX_INSTANCES)->EnableWindow(bLimit);
    m_spinMaxInstances.EnableWindow(bLimit);

    BOOL bClose = FALSE, bActivate = FALSE, bMaximize = FALSE, bMinimize = FALSE, bRestore = FALSE;
    if (const DWORD dwProcessId = SelectedProcessId(); dwProcessId != 0) {
        bClose = TRUE;
        bActivate = dwProcessId != ::GetCurrentProcessId();
        if (HWND hWnd = COXInstanceManager::FindMainWindow(dwProcessId)) {
            const DWORD dwStyle = static_cast<DWORD>(::GetWindowLong(hWnd, GWL_STYLE));
            const BOOL bSysMenu = (dwStyle & WS_SYSMENU) != 0;
            bMaximize = (dwStyle & WS_MAXIMIZEBOX) && bSysMenu && !::IsZoomed(hWnd);
            bMinimize = (dwStyle & WS_MINIMIZEBOX) && bSysMenu && !::IsIconic(hWnd);
            bRestore = bSysMenu && ((!bMaximize && (dwStyle & WS_MAXIMIZEBOX)) || !bMinimize);
        }
    }
    const std::pair<UINT, BOOL> buttons[] = {
        {IDC_OX_BUTTON_CLOSE_INSTANCE, bClose},       {IDC_OX_BUTTON_ACTIVATE_INSTANCE, bActivate},
        {IDC_OX_BUTTON_BRING_FORWARD, bActivate},     {IDC_OX_BUTTON_MAXIMIZE_INSTANCE, bMaximize},
        {IDC_OX_BUTTON_MINIMIZE_INSTANCE, bMinimize}, {IDC_OX_BUTTON_RESTORE_INSTANCE, bRestore},
    };
    // The dialog the page sits in: Tab, Enter and the default button are its.
    HWND hDialog = m_hWnd;
    while ((::GetWindowLong(hDialog, GWL_STYLE) & WS_CHILD) &&
           (::GetWindowLong(hDialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && ::GetParent(hDialog) != nullptr)
        hDialog = ::GetParent(hDialog);
    // A button about to be disabled hands the focus on to the list first: disabled, it
    // would leave the keyboard with no control at all.
    const HWND hFocus = ::GetFocus();
    for (const auto& [nID, bEnable] : buttons) {
        if (!bEnable && hFocus != nullptr && hFocus == GetDlgItem(static_cast<int>(nID))->GetSafeHwnd()) {
            ::SendMessage(hDialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_listInstances.GetSafeHwnd()), TRUE);
            break;
        }
    }
    BOOL bDefaultDisabled = FALSE;
    for (const auto& [nID, bEnable] : buttons) {
        CWnd* pButton = GetDlgItem(static_cast<int>(nID));
        pButton->EnableWindow(bEnable);
        // A button that cannot be pressed is never the one Enter presses: it loses the
        // default look, which goes back to the dialog's own default button.
        if (!bEnable && (pButton->GetStyle() & 0x0F) == BS_DEFPUSHBUTTON) {
            pButton->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            bDefaultDisabled = TRUE;
        }
    }
    if (bDefaultDisabled) {
        const LRESULT lDefault = ::SendMessage(hDialog, DM_GETDEFID, 0, 0);
        if (HIWORD(lDefault) == DC_HASDEFID)
            ::SendMessage(hDialog, DM_SETDEFID, LOWORD(lDefault), 0);
    }
}

BOOL COXCustomizeInstanceManagerPage::ApplyChanges() {
    if (!UpdateData(TRUE))
        return FALSE;
    UINT nMaximum = m_nMaxAllowedInstances;
    if (m_nInstanceLimitType == 0)
        nMaximum = kNoLimit;
    else if (m_nInstanceLimitType == 1)
        nMaximum = 1;
    m_instanceManager.SetMaxInstances(nMaximum, TRUE);
    return TRUE;
}

BOOL COXCustomizeInstanceManagerPage::OnCloseManager(BOOL bIsOk) {
    CWinApp* pApp = AfxGetApp();
    if (bIsOk) {
        if (!ApplyChanges())
            return FALSE;
        if (pApp != nullptr && !m_sProfileName.IsEmpty())
            pApp->WriteProfileInt(m_sProfileName, kMaxInstancesEntry,
                                  static_cast<int>(m_instanceManager.GetMaxInstances()));
    } else if (pApp != nullptr && !m_sProfileName.IsEmpty()) {
        const int nSaved = static_cast<int>(pApp->GetProfileInt(m_sProfileName, kMaxInstancesEntry,
                                                                static_cast<int>(m_nMaxAllowedInstances)));
        if (nSaved >= 1 && nSaved <= static_cast<int>(kNoLimit))
            m_instanceManager.SetMaxInstances(static_cast<DWORD>(nSaved), TRUE);
    }
    return TRUE;
}

CString COXCustomizeInstanceManagerPage::GetTitle() const { return LoadPageString(IDS_OX_INSTANCE_MANAGER_TITLE); }

CString COXCustomizeInstanceManagerPage::GetTooltip() const { return LoadPageString(IDS_OX_INSTANCE_MANAGER_TOOLTIP); }

void COXCustomizeInstanceManagerPage::OnLimitType() {
    KeepTabStopOnTheChosenLimit();
    UpdateControls();
}

void COXCustomizeInstanceManagerPage::OnChangeMaxInstances() {
    // The number is taken while it is typed only when it is one; a message at every key
    // of a number being typed (an emptied field, a fourth digit) would stop the typing.
    if (!m_bInitialized)
        return;
    BOOL bNumber = FALSE;
    const UINT nValue = GetDlgItemInt(IDC_OX_EDIT_MAX_INSTANCES, &bNumber, FALSE);
    if (bNumber && nValue >= 1 && nValue <= kNoLimit)
        m_nMaxAllowedInstances = nValue;
}

void COXCustomizeInstanceManagerPage::OnInstanceChanged(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    UpdateControls();
    *pResult = 0;
}

void COXCustomizeInstanceManagerPage::OnSetFocus(CWnd* /*pOldWnd*/) {
    // The focus goes to the first tab stop as it is now, the chosen limit, not to the
    // button that had it when the page was made: an automatic radio button that gets the
    // focus chooses itself.
    if (HWND hFirst = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE))
        ::SetFocus(hFirst);
}

void COXCustomizeInstanceManagerPage::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != m_nTimerID || m_nTimerID == 0) {
        COXCustomizePage::OnTimer(nIDEvent);
        return;
    }
    // The rows are compared by process id, not only counted: a copy that ended and
    // another that started within one period leave the count as it was.
    CDWordArray ids;
    m_instanceManager.GetInstanceList(ids);
    BOOL bChanged = ids.GetSize() != m_listInstances.GetItemCount();
    for (int i = 0; !bChanged && i < m_listInstances.GetItemCount(); ++i)
        bChanged = static_cast<DWORD>(m_listInstances.GetItemData(i)) != ids[i];
    if (bChanged) {
        RefreshInstanceList();
        UpdateControls();
    }
}

void COXCustomizeInstanceManagerPage::OnDestroy() {
    COXCustomizePage::OnDestroy();
    if (m_nTimerID != 0) {
        KillTimer(m_nTimerID);
        m_nTimerID = 0;
    }
}

void COXCustomizeInstanceManagerPage::OnCloseInstance() {
    if (const DWORD dwProcessId = SelectedProcessId(); dwProcessId != 0)
        COXInstanceManager::CloseInstance(dwProcessId);
    UpdateControls();
}

void COXCustomizeInstanceManagerPage::OnActivateInstance() {
    if (HWND hWnd = SelectedMainWindow()) {
        ::SetForegroundWindow(hWnd);
        if (::IsIconic(hWnd))
            SendSysCommand(hWnd, SC_RESTORE);
    }
    UpdateControls();
}

void COXCustomizeInstanceManagerPage::OnBringForward() {
    if (HWND hWnd = SelectedMainWindow()) {
        if (::IsIconic(hWnd)) {
            OnRestoreInstance();
            return;
        }
        CWnd* pMainWnd = AfxGetMainWnd();
        ::SetWindowPos(hWnd, pMainWnd != nullptr ? pMainWnd->GetSafeHwnd() : HWND_TOP, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_ASYNCWINDOWPOS);
    }
    UpdateControls();
}

void COXCustomizeInstanceManagerPage::SendSysCommandToSelected(UINT nCommand) {
    HWND hWnd = SelectedMainWindow();
    if (hWnd == nullptr) {
        UpdateControls();
        return;
    }
    const BOOL bWasMinimized = ::IsIconic(hWnd);
    SendSysCommand(hWnd, nCommand);
    // Restoring another copy from the task bar's place would leave this program behind it.
    if (bWasMinimized && nCommand != SC_MINIMIZE) {
        if (CWnd* pMainWnd = AfxGetMainWnd())
            pMainWnd->SetForegroundWindow();
    }
    UpdateControls();
}

void COXCustomizeInstanceManagerPage::OnMaximizeInstance() { SendSysCommandToSelected(SC_MAXIMIZE); }

void COXCustomizeInstanceManagerPage::OnMinimizeInstance() { SendSysCommandToSelected(SC_MINIMIZE); }

void COXCustomizeInstanceManagerPage::OnRestoreInstance() { SendSysCommandToSelected(SC_RESTORE); }
