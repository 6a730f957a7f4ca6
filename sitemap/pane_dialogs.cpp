/*
 * Builds the panes docked around the main window: two tabbed panes that make their pages and keep
 * the chosen tab in the profile, and two panes that host a browser control laid over a placeholder
 * edit box. Each concrete pane sets its global pointer when constructed and clears it when
 * destroyed. The browser sits at the placeholder's rectangle and is moved there again on every
 * resize, because only the placeholder is registered with the dynamic layout. Tabbed and browser
 * panes write a line to log.txt once their dialog is initialised.
 */
#include "sitemap/pane_dialogs.h"

#include "framework/app/based_app.h"
#include "resources/panes_resource.h"
#include "sitemap/settings_dialog.h"

CLeftTopDlg* g_pLeftTopDlg = nullptr;
CLeftBottomDlg* g_pLeftBottomDlg = nullptr;
CBottomLeftDlg* g_pBottomLeftDlg = nullptr;
CBottomRightDlg* g_pBottomRightDlg = nullptr;

namespace {

constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
constexpr const char* kCurrentTab = "CurrentTab";
constexpr const char* kLogFile = "log.txt";

// Nothing is logged when GetBasedApp gives null.
void AppendPaneLog(const CString& line) {
    if (CBasedApp* app = GetBasedApp())
        app->AppendLog(line, kLogFile);
}

// GetWindowRect gives screen coordinates; converting them to the dialog's client coordinates gives
// the place a child window of that dialog must be put at.
CRect PlaceholderRect(CWnd& dialog, CEdit& placeholder) {
    CRect rect;
    placeholder.GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    return rect;
}

// The page's window is made with the tab control as its parent before AddTab receives it at
// `index`.
template <class Page>
void AddPage(CDialogTabCtrl& tabs, int index, LPCTSTR title, UINT templateId) {
    auto* page = new Page(&tabs);
    page->Create(templateId, &tabs);
    tabs.AddTab(index, title, 0, page);
}

}  // namespace

// The browser takes the placeholder's place and size; false when its window cannot be created, in
// which case no page is loaded.
bool CreateBrowserOverPlaceholder(CWnd& dialog, CEdit& placeholder, CHtmlCtrl& browser) {
    const CRect rect = PlaceholderRect(dialog, placeholder);
    if (!browser.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, &dialog, IDC_HTML_CONTROL, nullptr,
                        TRUE, TRUE))
        return false;
    // A blank page gives the control a document from the start.
    browser.Navigate2("about:blank");
    return true;
}

// OnSize can arrive before OnInitDialog has attached the controls, so nothing is moved until both
// windows exist.
void FitBrowserToPlaceholder(CWnd& dialog, CEdit& placeholder, CHtmlCtrl& browser) {
    if (!browser.m_hWnd || !placeholder.m_hWnd)
        return;
    const CRect rect = PlaceholderRect(dialog, placeholder);
    ::SetWindowPos(browser.m_hWnd, HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(),
                   SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
}

// ---------------------------------------------------------------------------------

CTreeDlg::CTreeDlg(CWnd* pParent) : CBaseDlg(IDD_TREE_PAGE, pParent) {
    m_strName = "CTreeDlg";
    SetFreedom(fdNone);
}

void CTreeDlg::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PANE_TREE, m_wndTree);
}

BOOL CTreeDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    AddControlByMode(m_wndTree.m_hWnd, mdResize, mdResize);
    return TRUE;
}

BEGIN_MESSAGE_MAP(CHtmlDlg, CBaseDlg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CHtmlDlg::CHtmlDlg(CWnd* pParent) : CBaseDlg(IDD_HTML_PAGE, pParent) {}

void CHtmlDlg::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PANE_PLACEHOLDER, m_wndPlaceholder);
}

BOOL CHtmlDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    AddControlByMode(m_wndPlaceholder.m_hWnd, mdResize, mdResize);
    CreateBrowserOverPlaceholder(*this, m_wndPlaceholder, m_wndBrowser);
    return TRUE;
}

void CHtmlDlg::OnSize(UINT nType, int cx, int cy) {
    CBaseDlg::OnSize(nType, cx, cy);
    FitBrowserToPlaceholder(*this, m_wndPlaceholder, m_wndBrowser);
}

// ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTabbedPaneDlg, cdxCDynamicBarDlg)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTabbedPaneDlg::CTabbedPaneDlg(UINT nIDTemplate, LPCTSTR section, LPCTSTR createdLine)
    : cdxCDynamicBarDlg(nIDTemplate, nullptr), m_sSection(section), m_sCreatedLine(createdLine) {
    CWinApp* app = AfxGetApp();
    // The profile's "CurrentTab" under this pane's section, or -1 when there is no application
    // object or no stored value; -1 means no tab is restored.
    m_nCurrentTab = app ? static_cast<int>(app->GetProfileInt(m_sSection, kCurrentTab, -1)) : -1;
}

void CTabbedPaneDlg::DoDataExchange(CDataExchange* pDX) {
    cdxCDynamicBarDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PANE_TAB, m_wndTabCtrl);
}

BOOL CTabbedPaneDlg::OnInitDialog() {
    cdxCDynamicBarDlg::OnInitDialog();
    AddControlByMode(m_wndTabCtrl.m_hWnd, mdResize, mdResize);
    CreatePages();
    // The first tab is shown in any case, so a pane with pages shows one even when no tab was
    // stored.
    if (m_wndTabCtrl.GetPageCount() > 0)
        m_wndTabCtrl.ShowFirstTab();
    if (m_nCurrentTab != -1)
        ShowStoredTab(m_wndTabCtrl, m_nCurrentTab);
    // The tab control is repainted at once, with its background erased, after the pages were added
    // and shown.
    m_wndTabCtrl.RedrawWindow(nullptr, nullptr, kRedrawNow);
    AppendPaneLog(m_sCreatedLine);
    return TRUE;
}

void CTabbedPaneDlg::OnDestroy() {
    // Stored as -1 when the tab control's window is already gone, so the next start restores no
    // tab.
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(m_sSection, kCurrentTab, m_wndTabCtrl.m_hWnd ? m_wndTabCtrl.GetCurSel() : -1);
    cdxCDynamicBarDlg::OnDestroy();
}

// ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBrowserPaneDlg, cdxCDynamicBarDlg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CBrowserPaneDlg::CBrowserPaneDlg(UINT nIDTemplate, LPCTSTR createdLine)
    : cdxCDynamicBarDlg(nIDTemplate, nullptr), m_sCreatedLine(createdLine) {}

void CBrowserPaneDlg::DoDataExchange(CDataExchange* pDX) {
    cdxCDynamicBarDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PANE_PLACEHOLDER, m_wndPlaceholder);
}

BOOL CBrowserPaneDlg::OnInitDialog() {
    cdxCDynamicBarDlg::OnInitDialog();
    AddControlByMode(m_wndPlaceholder.m_hWnd, mdResize, mdResize);
    CreateBrowserOverPlaceholder(*this, m_wndPlaceholder, m_wndBrowser);
    AppendPaneLog(m_sCreatedLine);
    return TRUE;
}

void CBrowserPaneDlg::OnSize(UINT nType, int cx, int cy) {
    cdxCDynamicBarDlg::OnSize(nType, cx, cy);
    FitBrowserToPlaceholder(*this, m_wndPlaceholder, m_wndBrowser);
}

// ---------------------------------------------------------------------------------

CLeftTopDlg::CLeftTopDlg()
    : CTabbedPaneDlg(IDD_LEFT_TOP, "CLeftTopDlg", "CMainFrame::OnCreate() left top dlg created") {
    // The global gives other code this pane's dialog; the destructor sets it back to null.
    g_pLeftTopDlg = this;
}

CLeftTopDlg::~CLeftTopDlg() { g_pLeftTopDlg = nullptr; }

void CLeftTopDlg::CreatePages() { AddPage<CTreeDlg>(m_wndTabCtrl, 0, "Sites", IDD_TREE_PAGE); }

CLeftBottomDlg::CLeftBottomDlg()
    : CBrowserPaneDlg(IDD_LEFT_BOTTOM, "CMainFrame::OnCreate() left bottom dlg created") {
    g_pLeftBottomDlg = this;
}

CLeftBottomDlg::~CLeftBottomDlg() { g_pLeftBottomDlg = nullptr; }

CBottomLeftDlg::CBottomLeftDlg()
    : CTabbedPaneDlg(IDD_BOTTOM_LEFT, "CBottomLeftDlg", "CMainFrame::OnCreate() bottom left dlg created") {
    g_pBottomLeftDlg = this;
}

CBottomLeftDlg::~CBottomLeftDlg() { g_pBottomLeftDlg = nullptr; }

void CBottomLeftDlg::CreatePages() {
    AddPage<CHtmlDlg>(m_wndTabCtrl, 0, "Html1", IDD_HTML_PAGE);
    AddPage<CHtmlDlg>(m_wndTabCtrl, 1, "Html2", IDD_HTML_PAGE);
}

CBottomRightDlg::CBottomRightDlg()
    : CBrowserPaneDlg(IDD_BOTTOM_RIGHT, "CMainFrame::OnCreate() bottom right dlg created") {
    g_pBottomRightDlg = this;
}

CBottomRightDlg::~CBottomRightDlg() { g_pBottomRightDlg = nullptr; }
