/*
 * Holds the sitemap defaults: built-in values at construction, read and written in the profile
 * section "Settings" by Load and Save, and restored and stored at once by Reset.
 * GetSitemapDefaults returns the registered record, or a built-in one while none is registered.
 */
#include "sitemap/sitemap_defaults.h"

namespace {

const char kSection[] = "Settings";
const char kDefaultPriority[] = "1.0";
const char kDefaultPeriod[] = "monthly";

CSitemapDefaults* g_pRegisteredDefaults = nullptr;

}  // namespace

CSitemapDefaults::CSitemapDefaults()
    : m_bShowSelDlg(0), m_sDate(Today()), m_sPriority(kDefaultPriority), m_sPeriod(kDefaultPeriod) {}

CString CSitemapDefaults::Today() {
    return CTime::GetCurrentTime().Format("%Y-%m-%d");
}

void CSitemapDefaults::Load() {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // Any nonzero stored value reads as 1, so the flag holds only 0 or 1 after loading.
    m_bShowSelDlg = pApp->GetProfileInt(kSection, "m_bShowSelDlg", 0) != 0 ? 1 : 0;
    // A missing entry gives today's date.
    m_sDate = pApp->GetProfileString(kSection, "m_sDate", Today());
    m_sPriority = pApp->GetProfileString(kSection, "m_sPriority", kDefaultPriority);
    m_sPeriod = pApp->GetProfileString(kSection, "m_sPeriod", kDefaultPeriod);
}

void CSitemapDefaults::Save() const {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    pApp->WriteProfileString(kSection, "m_sDate", m_sDate);
    pApp->WriteProfileString(kSection, "m_sPriority", m_sPriority);
    pApp->WriteProfileString(kSection, "m_sPeriod", m_sPeriod);
    // Only a flag of exactly 1 is stored as 1; any other value is written as 0.
    pApp->WriteProfileInt(kSection, "m_bShowSelDlg", m_bShowSelDlg == 1 ? 1 : 0);
}

void CSitemapDefaults::Reset() {
    m_sDate = Today();
    m_sPriority = kDefaultPriority;
    m_sPeriod = kDefaultPeriod;
    m_bShowSelDlg = 0;
    Save();
}

CSitemapDefaults& GetSitemapDefaults() {
    static CSitemapDefaults builtIn;
    // The built-in record is made on the first call and is used again whenever NULL is registered.
    return g_pRegisteredDefaults ? *g_pRegisteredDefaults : builtIn;
}

void SetSitemapDefaults(CSitemapDefaults* pDefaults) {
    g_pRegisteredDefaults = pDefaults;
}
