/*
 * Builds the Options dialog's two pages inside a tab control and fills them from the application
 * profile, the sitemap defaults and the filter-word file. On OK each page is asked to store in
 * turn. A page that refuses leaves the dialog open. The Common page passes its period to the
 * automatic-save hook, which is set from outside through SetAutoSaveTimerHook.
 */
#include "sitemap/settings_dialog.h"

#include <cerrno>
#include <cstdlib>

#include "framework/app/based_app.h"
#include "framework/app/message_boxes.h"
#include "resources/panes_resource.h"
#include "resources/resource.h"
#include "sitemap/corvale_app.h"
#include "sitemap/filter_words.h"
#include "sitemap/generate_page.h"
#include "sitemap/sitemap_defaults.h"
#include "sitemap/stop_words_dialog.h"

namespace {

// Invalidates, erases and repaints at once, so a new page or the tab control is drawn without
// waiting for the message loop.
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
// The up-down control's range; typed periods up to kMaxSavePeriod are taken too.
constexpr short kSpinUpper = 32762;

// Function-local, so it exists on first use whatever order the module's statics start in; it stays
// empty until SetAutoSaveTimerHook is called.
AutoSaveTimerHook& TimerHook() {
    static AutoSaveTimerHook hook;
    return hook;
}

// Falls back when there is no application object; GetProfileInt returns an unsigned value, which
// is narrowed back to int.
int ProfileInt(LPCTSTR section, LPCTSTR key, int fallback) {
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, key, fallback)) : fallback;
}

void WriteProfile(LPCTSTR section, LPCTSTR key, int value) {
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(section, key, value);
}

// The period the user typed, read as the C library reads a decimal number; false when
// it is no period automatic saving can run with.
bool ParseSavePeriod(const CString& text, int& minutes) {
    // strtol sets errno only on overflow, so an older value is cleared first or it would wrongly
    // fail the check.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Trailing text is accepted: "15min" yields 15. "abc" leaves end at the start and fails, and
    // "0" or "40000" fall outside 1 to 32767.
    if (end == static_cast<LPCTSTR>(text) || errno == ERANGE || value < CSettingPageGeneral::kMinSavePeriod ||
        value > CSettingPageGeneral::kMaxSavePeriod)
        return false;
    minutes = static_cast<int>(value);
    return true;
}

template <class Page>
void AddPage(CDialogTabCtrl& tabs, int index, LPCTSTR title, UINT templateId) {
    // The page is allocated here and handed to the tab control; nothing in this file deletes it.
    auto* page = new Page(&tabs);
    page->Create(templateId, &tabs);
    tabs.AddTab(index, title, -1, page);
    page->RedrawWindow(nullptr, nullptr, kRedrawNow);
}

}  // namespace

void SetAutoSaveTimerHook(AutoSaveTimerHook hook) { TimerHook() = std::move(hook); }

// A stored 5 with two pages, or a negative value, changes nothing, so page 0 stays active.
void ShowStoredTab(CDialogTabCtrl& tabs, int index) {
    if (index < 0 || index >= tabs.GetPageCount())
        return;  // the first page, shown by the layout, stays
    tabs.SetActiveTab(index);
}

// dynamic_cast gives null when the running application is not CCorvaleApp; this function's static
// array is then returned, so every caller gets a list it can read and fill.
CStringArray& GetAppFilterWords() {
    if (auto* app = dynamic_cast<CCorvaleApp*>(AfxGetApp()))
        return app->m_arrFilterWords;
    static CStringArray words;
    return words;
}

// ---------------------------------------------------------------------------------

CSettingsDialog::CSettingsDialog(CWnd* pParent) : CBaseDlg(IDD_SETTINGS_DIALOG, pParent) {
    m_strName = "CSettingsDialog";
    SetFreedom(fdNone);
}

void CSettingsDialog::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SETTINGS_TAB, m_wndTabCtrl);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CSettingsDialog::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    SetButtonLook(m_btnOk, IDI_OK, "Set new settings");
    SetButtonLook(m_btnCancel, IDI_CANCEL, "Close this dialog without change settings");
    // Pages are added as tabs 0 and 1, and OnOK stores them in this order.
    AddPage<CSettingPageGeneral>(m_wndTabCtrl, 0, "Common", IDD_SETTINGS_PAGE_GENERAL);
    AddPage<CSettingsPageDlg>(m_wndTabCtrl, 1, "Site Map", IDD_SETTINGS_PAGE_SITEMAP);
    m_wndTabCtrl.ShowFirstTab();
    // ShowFirstTab runs first, so a stored index that names no tab still leaves a page shown.
    ShowStoredTab(m_wndTabCtrl, GetProfileInt("CurrentTab", 0));
    // GetCurSel returns -1 when no tab is selected, and page 0 is used then.
    if (CDialog* page = m_wndTabCtrl.GetPage(m_wndTabCtrl.GetCurSel() < 0 ? 0 : m_wndTabCtrl.GetCurSel())) {
        page->ShowWindow(SW_SHOW);
        page->SetFocus();
    }
    m_wndTabCtrl.RedrawWindow(nullptr, nullptr, kRedrawNow);
    return TRUE;
}

void CSettingsDialog::OnOK() {
    // The first page whose StoreData fails returns without ending the dialog. Earlier pages have
    // already written their settings and later ones have not. A page that is not a CBaseDlg is
    // skipped.
    for (int i = 0; i < m_wndTabCtrl.GetPageCount(); ++i) {
        auto* page = dynamic_cast<CBaseDlg*>(m_wndTabCtrl.GetPage(i));
        if (page && !page->StoreData())
            return;
    }
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSettingPageGeneral, CBaseDlg)
    ON_BN_CLICKED(IDC_AUTO_SAVE, &CSettingPageGeneral::OnAutoSave)
END_MESSAGE_MAP()

CSettingPageGeneral::CSettingPageGeneral(CWnd* pParent)
    : CBaseDlg(IDD_SETTINGS_PAGE_GENERAL, pParent),
      m_bShowTips(ProfileInt("Tip", "StartUp", 0) == 0 ? 1 : 0),
      m_bKeepLog(ProfileInt("CBasedApp", "m_bEnableLog", 1)),
      m_bAutoSave(ProfileInt("Settings", "m_bAutoSaveEnable", 0)) {
    m_strName = "CSettingPageGeneral";
    SetFreedom(fdNone);
}

void CSettingPageGeneral::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SHOW_TIPS, m_bShowTips);
    DDX_Check(pDX, IDC_KEEP_LOG, m_bKeepLog);
    DDX_Check(pDX, IDC_AUTO_SAVE, m_bAutoSave);
    DDX_Control(pDX, IDC_SAVE_PERIOD, m_editPeriod);
    DDX_Control(pDX, IDC_SAVE_PERIOD_SPIN, m_spinPeriod);
}

BOOL CSettingPageGeneral::OnInitDialog() {
    // The base's exchange binds the controls before they are filled.
    CBaseDlg::OnInitDialog();
    CString period;
    // Defaults to 10 minutes when the profile holds no period. The edit is bound only as a
    // control, so its text is set here rather than through DDX.
    period.Format("%d", ProfileInt("Settings", "m_iSaveTime", 10));
    m_editPeriod.SetWindowText(period);
    // The period edit is usable only while automatic saving is checked; OnAutoSave keeps it in
    // step.
    m_editPeriod.EnableWindow(m_bAutoSave != 0);
    // A period of 0 is refused when stored, so the arrows start at the shortest one.
    m_spinPeriod.SetRange(static_cast<short>(kMinSavePeriod), kSpinUpper);
    UpdateData(FALSE);
    return TRUE;
}

void CSettingPageGeneral::OnAutoSave() {
    // Reads the check boxes first, so m_bAutoSave reflects the click.
    UpdateData(TRUE);
    m_editPeriod.EnableWindow(m_bAutoSave != 0);
}

bool CSettingPageGeneral::StoreData() {
    if (!UpdateData(TRUE))
        return false;
    CString text;
    m_editPeriod.GetWindowText(text);
    int minutes = 0;
    // The period is checked even when automatic saving is off. A bad period therefore stops every
    // Common setting from being stored, since nothing has been written yet.
    if (!ParseSavePeriod(text, minutes)) {
        WarningMessage("Enter a period from 1 to 32767 minutes.", "Warning");
        return false;
    }
    // The profile keeps 0 for showing tips, the inverse of the check box: a checked box writes 0.
    WriteProfile("Tip", "StartUp", m_bShowTips ? 0 : 1);
    WriteProfile("CBasedApp", "m_bEnableLog", m_bKeepLog);
    // The running program's logging switch changes at once, as well as the stored value.
    g_bEnableLog = m_bKeepLog ? 1 : 0;
    WriteProfile("Settings", "m_iSaveTime", minutes);
    WriteProfile("Settings", "m_bAutoSaveEnable", m_bAutoSave);
    // Without a CBasedApp object, only the profile changes.
    if (CBasedApp* app = GetBasedApp()) {
        app->m_bAutoSaveEnable = m_bAutoSave ? 1 : 0;
        app->m_iSaveTime = minutes;
    }
    // Switched off, the frame stops the timer itself at its next tick.
    if (m_bAutoSave && TimerHook())
        TimerHook()(minutes);
    return true;
}

// ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSettingsPageDlg, CBaseDlg)
    ON_BN_CLICKED(IDC_FILTERS, &CSettingsPageDlg::OnFilters)
    ON_BN_CLICKED(IDC_SET_DEFAULTS, &CSettingsPageDlg::OnSetDefault)
END_MESSAGE_MAP()

CSettingsPageDlg::CSettingsPageDlg(CWnd* pParent) : CBaseDlg(IDD_SETTINGS_PAGE_SITEMAP, pParent) {
    m_strName = "CSettingsPageDlg";
    SetFreedom(fdNone);
}

void CSettingsPageDlg::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SHOW_SELECTION, m_bShowSelDlg);
    DDX_Control(pDX, IDC_DEFAULT_DATE, m_editDate);
    DDX_Control(pDX, IDC_DEFAULT_PRIORITY, m_editPriority);
    DDX_Control(pDX, IDC_DEFAULT_PERIOD, m_editPeriod);
    DDX_Control(pDX, IDC_FILTERS, m_btnFilters);
    DDX_Control(pDX, IDC_SET_DEFAULTS, m_btnSetDefault);
}

BOOL CSettingsPageDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    // The three edits take the defaults as text; only the selection check box goes through DDX.
    const CSitemapDefaults& defaults = GetSitemapDefaults();
    m_editDate.SetWindowText(defaults.m_sDate);
    m_editPriority.SetWindowText(defaults.m_sPriority);
    m_editPeriod.SetWindowText(defaults.m_sPeriod);
    m_bShowSelDlg = defaults.m_bShowSelDlg ? 1 : 0;
    SetButtonLook(m_btnSetDefault, IDI_SET_DEFAULT, "Set Default Settings");
    // Opening the dialog refreshes the list even when the dialog is then cancelled.
    CStringArray& words = GetAppFilterWords();
    LoadFilterWords(words);
    m_sFilterText.Empty();
    // Each word gets CR LF after it, so three words give three lines ending in a line break. This
    // is the text the stop-words dialog edits.
    for (INT_PTR i = 0; i < words.GetSize(); ++i)
        m_sFilterText += words[i] + "\r\n";
    UpdateData(FALSE);
    return TRUE;
}

void CSettingsPageDlg::OnFilters() {
    // The dialog edits a copy, so Cancel leaves m_sFilterText unchanged. Even after OK here,
    // nothing is stored until the settings dialog's OK.
    CStopWordsDialog dialog(this);
    dialog.m_sText = m_sFilterText;
    if (dialog.DoModal() == IDOK)
        m_sFilterText = dialog.m_sText;
}

void CSettingsPageDlg::OnSetDefault() {
    // Only the controls change; the defaults are stored only by StoreData.
    m_editDate.SetWindowText(CSitemapDefaults::Today());
    m_editPriority.SetWindowText("1.0");
    m_editPeriod.SetWindowText("monthly");
    m_bShowSelDlg = 0;
    UpdateData(FALSE);
}

bool CSettingsPageDlg::StoreData() {
    if (!UpdateData(TRUE))
        return false;
    CSitemapDefaults& defaults = GetSitemapDefaults();
    // The edits are read straight into the shared defaults, which Save then writes.
    m_editDate.GetWindowText(defaults.m_sDate);
    m_editPriority.GetWindowText(defaults.m_sPriority);
    m_editPeriod.GetWindowText(defaults.m_sPeriod);
    defaults.m_bShowSelDlg = m_bShowSelDlg ? 1 : 0;
    defaults.Save();
    // The list is what the user typed, read by the file's own rules, whether or not
    // the file can be written.
    CStringArray& words = GetAppFilterWords();
    words.RemoveAll();
    SplitFilterWords(words, m_sFilterText);
    const CString path = GetFilterWordsPath();
    // A failed write shows an error but still returns true, so OK closes the dialog with the
    // in-memory list already replaced.
    if (!CBasedApp::WriteTextFile(path, m_sFilterText, true))
        ErrorMessage("Can't save the filters to \"" + path + "\"");
    return true;
}
