/*
 * The help page creates an embedded browser over the placeholder's rectangle when the dialog
 * starts, points it at the application's help file as a file URL, and keeps it laid over the
 * placeholder each time the page is resized. A global pointer to the page is set when it is built
 * and cleared when it is destroyed. Navigation and URL queries do nothing until the browser window
 * exists.
 */
#include "sitemap/html_page.h"

#include "resources/resource.h"
#include "sitemap/corvale_app.h"

// The destructor clears this only while it still points to the dying page, so a newer page's
// pointer outlives an older page's destruction.
CDlgPageHtml* g_pHelpPage = nullptr;

namespace {
const UINT kBrowserId = 1330;
}

IMPLEMENT_DYNAMIC(CDlgPageHtml, CBaseDlg)

BEGIN_MESSAGE_MAP(CDlgPageHtml, CBaseDlg)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgPageHtml::CDlgPageHtml(CWnd* pParent) : CBaseDlg(IDD_PAGE_HTML, pParent) { g_pHelpPage = this; }

CDlgPageHtml::~CDlgPageHtml() {
    if (g_pHelpPage == this)
        g_pHelpPage = nullptr;
}

void CDlgPageHtml::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HTML_PLACEHOLDER, m_wndPlaceholder);
}

const cdxCDynamicWnd::ControlEntry* CDlgPageHtml::GetControlTable(const ControlEntry* previous) const {
    static const ControlEntry table[] = {
        {2, IDC_HTML_PLACEHOLDER, mdResize, mdResize, 0, 0},
        {0, 0, 0, 0, 0, 0},
    };
    // The caller gets the table on its first call and null once it passes the table back, which
    // ends the chain.
    return previous == table ? nullptr : table;
}

CRect CDlgPageHtml::PlaceholderRect() const {
    CRect rect;
    m_wndPlaceholder.GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
}

BOOL CDlgPageHtml::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    // If creation fails, the page stays without a browser: Navigate does nothing and
    // GetNavigatedUrl returns an empty string.
    if (m_wndBrowser.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, PlaceholderRect(), this, kBrowserId,
                            nullptr, TRUE, TRUE)) {
        if (CCorvaleApp* pApp = dynamic_cast<CCorvaleApp*>(AfxGetApp())) {
            const CString path = pApp->GetHelpFilePath();
            if (!path.IsEmpty())
                Navigate(LocalFileUrl(path));
        }
    }
    return TRUE;
}

void CDlgPageHtml::OnSize(UINT nType, int cx, int cy) {
    CBaseDlg::OnSize(nType, cx, cy);
    // A resize can arrive before OnInitDialog has made the windows. Afterwards the base class has
    // already moved the placeholder, so the browser copies its new rectangle.
    if (m_wndBrowser.GetSafeHwnd() && m_wndPlaceholder.GetSafeHwnd()) {
        const CRect rect = PlaceholderRect();
        m_wndBrowser.SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                                  SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    }
}

void CDlgPageHtml::Navigate(const CString& url) {
    if (m_wndBrowser.GetSafeHwnd())
        m_wndBrowser.Navigate(url, 0, nullptr, nullptr);
}

CString CDlgPageHtml::GetNavigatedUrl() const {
    return m_wndBrowser.GetSafeHwnd() ? m_wndBrowser.GetLocationURL() : CString();
}

CString LocalFileUrl(const CString& path) {
    CString url = path;
    url.Replace('\\', '/');
    if (url.IsEmpty() || url[0] != '/')
        url = "/" + url;
    return "file://" + url;
}
