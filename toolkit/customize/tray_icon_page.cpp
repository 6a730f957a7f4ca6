/*
 * Shows the program's icon in the notification area and drives it from the page's settings.
 * LoadFromProfile sets the owner's defaults, lays the stored profile values over them through
 * ApplyProfile, shows the icon and keeps a copy of the result. ApplyChanges reads the dialog and
 * redraws the icon through ApplyTrayIcon, and OnCloseManager then either writes the profile and
 * keeps the settings (OK) or brings the kept copy back (Cancel). The mouse button and the icon
 * source are held twice: as BOOLs for the profile and as radio indices for the dialog, converted
 * in ApplyProfile, InitializePage and ApplyChanges. The icon window calls ShowTrayMenu when the
 * released button matches GetMouseButton.
 */
#include "toolkit/customize/tray_icon_page.h"

#include "shellapi.h"

namespace {

// The name under which the source-file combo keeps its list of files used before.
constexpr const char* kHistoryName = "CustomizeTrayIcon_IconSourceFileName";
// The combo's tools the page keeps: new, delete, browse and the list's own three.
constexpr int kFirstHiddenTool = 4;
// Inclusive: InitializePage hides tools 4 through 9, six in all.
constexpr int kLastHiddenTool = 9;

// Loads a string resource by id, for the page's title and tooltip.
CString LoadText(UINT nID) {
    CString text;
    text.LoadString(nID);
    return text;
}

// A null module handle gives the path of the running program's own file; the extra zeroed
// character keeps the text terminated even when the path is cut at MAX_PATH.
CString ModuleFileName() {
    char path[MAX_PATH + 1] = {};
    ::GetModuleFileName(nullptr, path, MAX_PATH);
    return CString(path);
}

}  // namespace

BEGIN_MESSAGE_MAP(COXCustomizeTaskbarIcon, COXTaskbarIcon)
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

void COXCustomizeTaskbarIcon::OnLButtonUp(UINT nFlags, CPoint point) {
    // The base handler runs first; the menu opens only when the left button (0) is the chosen one.
    COXTaskbarIcon::OnLButtonUp(nFlags, point);
    if (m_pCustomizePage != nullptr && m_pCustomizePage->GetMouseButton() == 0)
        m_pCustomizePage->ShowTrayMenu();
}

void COXCustomizeTaskbarIcon::OnRButtonUp(UINT nFlags, CPoint point) {
    COXTaskbarIcon::OnRButtonUp(nFlags, point);
    // Same as the left button, for the right button (1).
    if (m_pCustomizePage != nullptr && m_pCustomizePage->GetMouseButton() == 1)
        m_pCustomizePage->ShowTrayMenu();
}

IMPLEMENT_DYNCREATE(COXCustomizeTrayIconPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeTrayIconPage, COXCustomizePage)
    ON_BN_CLICKED(IDC_OX_RADIO_TRAYICON_DEFAULT, &COXCustomizeTrayIconPage::OnDefaultIcon)
    ON_BN_CLICKED(IDC_OX_RADIO_TRAYICON_FROMFILE, &COXCustomizeTrayIconPage::OnIconFromFile)
    ON_CBN_SELCHANGE(IDC_OX_COMBO_TRAYICON_SOURCEFILE, &COXCustomizeTrayIconPage::OnSourceFileSelChange)
    ON_CBN_EDITCHANGE(IDC_OX_COMBO_TRAYICON_SOURCEFILE, &COXCustomizeTrayIconPage::OnSourceFileEditChange)
    ON_MESSAGE(WM_KICKIDLE, &COXCustomizeTrayIconPage::OnKickIdle)
END_MESSAGE_MAP()

COXCustomizeTrayIconPage::COXCustomizeTrayIconPage()
    : m_listIcons(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), ILC_COLOR24 | ILC_MASK),
      m_comboSourceFile(COXHistoryCombo::ToolbarRightCenter, FALSE, MAKEINTRESOURCE(IDR_OX_HISTORY_COMBO_TOOLS)) {
    m_nDialogID = IDD_OX_PAGE_TRAYICON;
    // The icon window is made here, before LoadFromProfile, so that ApplyTrayIcon can show or hide
    // it from the first call.
    m_taskbarIcon.m_pCustomizePage = this;
    m_taskbarIcon.Create(0);
}

COXCustomizeTrayIconPage::~COXCustomizeTrayIconPage() {
    // Only the menu and an icon extracted from a file are destroyed here; the default icon is the
    // owner's.
    if (m_menu.m_hMenu != nullptr)
        m_menu.DestroyMenu();
    if (m_hExtractedIcon != nullptr)
        ::DestroyIcon(m_hExtractedIcon);
    if (::IsWindow(m_taskbarIcon.m_hWnd)) {
        // The icon leaves the tray before its window goes.
        if (m_taskbarIcon.IsShowing())
            m_taskbarIcon.Hide();
        m_taskbarIcon.DestroyWindow();
    }
}

void COXCustomizeTrayIconPage::ReadProfile() {
    CWinApp* pApp = AfxGetApp();
    // Without a profile name nothing is read and the current values stand.
    if (m_sProfileName.IsEmpty() || pApp == nullptr)
        return;
    // Each current value is the fallback, so an entry the profile lacks keeps what LoadFromProfile
    // set.
    m_sTooltip = pApp->GetProfileString(m_sProfileName, "TrayIconTooltip", m_sTooltip);
    m_bShowTrayIcon = pApp->GetProfileInt(m_sProfileName, "ShowTrayIcon", m_bShowTrayIcon);
    m_bUseRightClick = pApp->GetProfileInt(m_sProfileName, "UseRightClick", m_bUseRightClick);
    m_bUseDefaultIcon = pApp->GetProfileInt(m_sProfileName, "UseDefaultIcon", m_bUseDefaultIcon);
    m_sIconSourceFileName = pApp->GetProfileString(m_sProfileName, "TrayIconSourceFileName", m_sIconSourceFileName);
    m_nIconIndex = pApp->GetProfileInt(m_sProfileName, "IconIndexFromSourceFile", m_nIconIndex);
}

void COXCustomizeTrayIconPage::ApplyProfile() {
    ReadProfile();
    // An empty file name means the program's own file.
    if (m_sIconSourceFileName.IsEmpty())
        m_sIconSourceFileName = ModuleFileName();
    // Right click gives radio 1, the default icon radio 0.
    m_nMouseButton = m_bUseRightClick ? 1 : 0;
    m_nIconSource = m_bUseDefaultIcon ? 0 : 1;
    ApplyTrayIcon();
}

void COXCustomizeTrayIconPage::KeepSettings() {
    // A snapshot of the profile-side values; the radio indices are not kept, since ApplyProfile
    // rebuilds them.
    m_kept = {m_sTooltip, m_bShowTrayIcon, m_bUseRightClick, m_bUseDefaultIcon, m_sIconSourceFileName, m_nIconIndex};
}

void COXCustomizeTrayIconPage::RestoreSettings() {
    m_sTooltip = m_kept.sTooltip;
    m_bShowTrayIcon = m_kept.bShowTrayIcon;
    m_bUseRightClick = m_kept.bUseRightClick;
    m_bUseDefaultIcon = m_kept.bUseDefaultIcon;
    m_sIconSourceFileName = m_kept.sIconSourceFileName;
    m_nIconIndex = m_kept.nIconIndex;
}

void COXCustomizeTrayIconPage::WriteProfile() {
    CWinApp* pApp = AfxGetApp();
    if (m_sProfileName.IsEmpty() || pApp == nullptr)
        return;
    // Mirrors ReadProfile entry for entry; only the BOOLs are stored, never the radio indices.
    pApp->WriteProfileString(m_sProfileName, "TrayIconTooltip", m_sTooltip);
    pApp->WriteProfileInt(m_sProfileName, "ShowTrayIcon", m_bShowTrayIcon);
    pApp->WriteProfileInt(m_sProfileName, "UseRightClick", m_bUseRightClick);
    pApp->WriteProfileInt(m_sProfileName, "UseDefaultIcon", m_bUseDefaultIcon);
    pApp->WriteProfileString(m_sProfileName, "TrayIconSourceFileName", m_sIconSourceFileName);
    pApp->WriteProfileInt(m_sProfileName, "IconIndexFromSourceFile", m_nIconIndex);
}

BOOL COXCustomizeTrayIconPage::LoadFromProfile(HICON hDefaultIcon, UINT nMenuID, LPCTSTR lpszTooltip,
                                               BOOL bShowTrayIcon, BOOL bUseRightClick,
                                               LPCTSTR lpszIconSourceFileName, LPCTSTR lpszProfileName) {
    m_hDefaultIcon = hDefaultIcon;
    if (m_menu.m_hMenu != nullptr)
        m_menu.DestroyMenu();
    // Any earlier menu is destroyed first, so a second call does not leave the old one loaded.
    m_menu.LoadMenu(nMenuID);
    m_sTooltip = lpszTooltip != nullptr ? lpszTooltip : "";
    m_bShowTrayIcon = bShowTrayIcon;
    m_bUseRightClick = bUseRightClick;
    m_sIconSourceFileName = lpszIconSourceFileName != nullptr ? lpszIconSourceFileName : "";
    // With nothing stored, the icon is the default one with no index chosen.
    m_bUseDefaultIcon = TRUE;
    m_nIconIndex = -1;
    // A null name leaves any earlier profile name in place.
    if (lpszProfileName != nullptr)
        m_sProfileName = lpszProfileName;
    ApplyProfile();
    // Kept after ApplyTrayIcon, so the copy already holds any fall-back to the default icon.
    KeepSettings();
    return TRUE;
}

void COXCustomizeTrayIconPage::ShowTrayMenu() {
    // The icon's menu is the first popup of the loaded resource; with no menu or no main window
    // nothing opens.
    CMenu* pPopup = m_menu.m_hMenu != nullptr ? m_menu.GetSubMenu(0) : nullptr;
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pPopup == nullptr || pMainWnd == nullptr)
        return;
    // Bringing the main window to the front is what lets a tray menu close when the user clicks
    // elsewhere.
    pMainWnd->SetForegroundWindow();
    CPoint point;
    ::GetCursorPos(&point);
    // Commands of the menu go to the main window, opened at the cursor.
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, pMainWnd);
}

void COXCustomizeTrayIconPage::ApplyTrayIcon() {
    m_taskbarIcon.SetTooltipText(m_sTooltip);
    if (m_bShowTrayIcon) {
        if (!m_taskbarIcon.IsShowing())
            m_taskbarIcon.Show();
    } else if (m_taskbarIcon.IsShowing()) {
        m_taskbarIcon.Hide();
    }
    if (!m_bUseDefaultIcon) {
        HICON hOld = m_hExtractedIcon;
        m_hExtractedIcon = nullptr;
        // An index of -1 means no icon was chosen, so nothing is extracted.
        HICON hIcon = m_nIconIndex >= 0 ? ::ExtractIcon(AfxGetInstanceHandle(), m_sIconSourceFileName,
                                                        static_cast<UINT>(m_nIconIndex))
                                        : nullptr;
        // ExtractIcon returns 1 when the file is no program, library or icon file, and null when
        // it holds no icon at that index; both fall back.
        if (hIcon != nullptr && hIcon != reinterpret_cast<HICON>(1)) {
            m_hExtractedIcon = hIcon;
            m_taskbarIcon.SetIcon(hIcon, TRUE);
        } else {
            // A file without icons brings the default icon and its choice back.
            m_bUseDefaultIcon = TRUE;
            m_nIconIndex = -1;
            // Keeps the radio index in step, so the dialog shows the default choice.
            m_nIconSource = 0;
        }
        // The old icon goes only once the tray no longer shows it.
        if (hOld != nullptr)
            ::DestroyIcon(hOld);
    }
    // Also reached right after a failed extraction above, so the default icon goes up in the same
    // call.
    if (m_bUseDefaultIcon) {
        m_taskbarIcon.SetIcon(m_hDefaultIcon, TRUE);
        // When the user has gone back to the default icon, the icon taken from the file is no
        // longer needed.
        if (m_hExtractedIcon != nullptr) {
            ::DestroyIcon(m_hExtractedIcon);
            m_hExtractedIcon = nullptr;
        }
    }
}

void COXCustomizeTrayIconPage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_STATIC_TRAYICON_DEFAULT, m_staticDefaultIcon);
    DDX_Control(pDX, IDC_OX_SEPARATOR_TRAYICON_SOURCE, m_sepSource);
    DDX_Control(pDX, IDC_OX_SEPARATOR_TRAYICON_MOUSE, m_sepMouse);
    DDX_Control(pDX, IDC_OX_LIST_TRAYICONS, m_listIcons);
    DDX_Control(pDX, IDC_OX_COMBO_TRAYICON_SOURCEFILE, m_comboSourceFile);
    DDX_Check(pDX, IDC_OX_CHECK_SHOWTRAYICON, m_bShowTrayIcon);
    DDX_Text(pDX, IDC_OX_EDIT_TRAYICON_TOOLTIP, m_sTooltip);
    // Radio indices are exchanged, not the BOOLs; ApplyChanges converts them back.
    DDX_Radio(pDX, IDC_OX_RADIO_TRAYICON_LEFTBUTTON, m_nMouseButton);
    DDX_Radio(pDX, IDC_OX_RADIO_TRAYICON_DEFAULT, m_nIconSource);
    DDX_CBString(pDX, IDC_OX_COMBO_TRAYICON_SOURCEFILE, m_sIconSourceFileName);
}

BOOL COXCustomizeTrayIconPage::InitializePage() {
    // A first push before the layout set-up; the radio indices are recomputed below and pushed
    // again once the page counts as initialized.
    UpdateData(FALSE);
    m_LayoutManager.Attach(this);
    m_comboSourceFile.SetAutoPersistent(kHistoryName);
    for (int nTool = kFirstHiddenTool; nTool <= kLastHiddenTool; ++nTool)
        m_comboSourceFile.ShowButton(nTool, FALSE);
    if (CMFCToolBar* pToolbar = m_comboSourceFile.GetToolbar())
        pToolbar->ModifyStyle(0, TBSTYLE_FLAT);
    // Needed after the tools are hidden and the flat style is set, so the combo's toolbar takes
    // the change.
    m_comboSourceFile.RefreshToolbar();
    m_nMouseButton = m_bUseRightClick ? 1 : 0;
    m_nIconSource = m_bUseDefaultIcon ? 0 : 1;
    // Shows the owner's default icon beside its radio button.
    m_staticDefaultIcon.SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(m_hDefaultIcon));
    for (UINT nID : {IDC_OX_SEPARATOR_TRAYICON_SOURCE, IDC_OX_SEPARATOR_TRAYICON_MOUSE, IDC_OX_EDIT_TRAYICON_TOOLTIP,
                     IDC_OX_COMBO_TRAYICON_SOURCEFILE})
        m_LayoutManager.TieChild(nID, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_LIST_TRAYICONS, LM_SIDE_TOP | LM_SIDE_BOTTOM | LM_SIDE_LEFT | LM_SIDE_RIGHT,
                             LM_TYPE_SAME);
    m_bInitialized = TRUE;
    UpdateData(FALSE);
    m_comboSourceFile.SetCurrentText(m_sIconSourceFileName);
    // The file list and combo are usable only while the "from file" radio (1) is chosen.
    EnableFileControls(m_nIconSource == 1);
    LoadIconsOfFile(m_sIconSourceFileName);
    // The stored index, or -1 when no icon from the file was chosen.
    m_listIcons.SetCurSel(m_nIconIndex);
    return TRUE;
}

void COXCustomizeTrayIconPage::EnableFileControls(BOOL bEnable) {
    m_listIcons.EnableWindow(bEnable);
    m_comboSourceFile.EnableWindow(bEnable);
}

void COXCustomizeTrayIconPage::LoadIconsOfFile(const CString& sFileName) {
    m_listIcons.LoadIconsFromFile(sFileName, FALSE);
}

void COXCustomizeTrayIconPage::OnDefaultIcon() {
    // Reads the controls first so that the push below does not throw away the user's other edits.
    UpdateData(TRUE);
    EnableFileControls(FALSE);
    // An empty name becomes the program's own file at the next ApplyProfile.
    m_sIconSourceFileName.Empty();
    m_bUseDefaultIcon = TRUE;
    UpdateData(FALSE);
    m_comboSourceFile.SetCurrentText(m_sIconSourceFileName);
}

void COXCustomizeTrayIconPage::OnIconFromFile() {
    // The choice itself is only read at ApplyChanges, from the radio index.
    EnableFileControls(TRUE);
    m_comboSourceFile.RefreshToolbar();
}

void COXCustomizeTrayIconPage::OnSourceFileSelChange() {
    UpdateData(TRUE);
    // At a selection change the combo's edit still holds the old text, so the chosen entry is
    // taken from the list.
    const int nSelected = m_comboSourceFile.GetCurSel();
    if (nSelected >= 0)
        m_comboSourceFile.GetLBText(nSelected, m_sIconSourceFileName);
    LoadIconsOfFile(m_sIconSourceFileName);
    // A new file always starts with its first icon selected.
    m_listIcons.SetCurSel(0);
}

void COXCustomizeTrayIconPage::OnSourceFileEditChange() {
    UpdateData(TRUE);
    // The typed path is reloaded at each change of the edit.
    LoadIconsOfFile(m_sIconSourceFileName);
    m_listIcons.SetCurSel(0);
}

LRESULT COXCustomizeTrayIconPage::OnKickIdle(WPARAM, LPARAM) {
    // MFC dialogs send WM_KICKIDLE when idle; the combo gets its idle pass here to update its
    // tools.
    if (::IsWindow(m_comboSourceFile.m_hWnd))
        m_comboSourceFile.OnIdle();
    return 0;
}

BOOL COXCustomizeTrayIconPage::ApplyChanges() {
    if (!UpdateData(TRUE))
        return FALSE;
    // The list's selection becomes the icon index.
    m_nIconIndex = m_listIcons.GetCurSel();
    m_bUseRightClick = m_nMouseButton == 1;
    m_bUseDefaultIcon = m_nIconSource == 0;
    // This may fall back to the default icon, which is why the values go back to the controls
    // below.
    ApplyTrayIcon();
    // Only when the page's window exists.
    if (::IsWindow(m_hWnd)) {
        UpdateData(FALSE);
        m_comboSourceFile.SetCurrentText(m_sIconSourceFileName);
    }
    return TRUE;
}

BOOL COXCustomizeTrayIconPage::OnCloseManager(BOOL bIsOk) {
    // OK applies the dialog, stores it and makes it the new kept copy; a failed data check keeps
    // the manager open.
    if (bIsOk) {
        if (!ApplyChanges())
            return FALSE;
        WriteProfile();
        KeepSettings();
        return TRUE;
    }
    // Without a profile name Cancel leaves the icon as last applied.
    if (!m_sProfileName.IsEmpty()) {
        // What was loaded at the start stands for what a first run has not stored yet.
        RestoreSettings();
        ApplyProfile();
    }
    return TRUE;
}

CString COXCustomizeTrayIconPage::GetTitle() const { return LoadText(IDS_OX_CSTMZETRAYICONTITLE); }

UINT COXCustomizeTrayIconPage::GetImageResource() const { return IDB_OX_CUSTOMIZE_TRAYICON; }

CString COXCustomizeTrayIconPage::GetTooltip() const { return LoadText(IDS_OX_CSTMZETRAYICONTOOLTIP); }
