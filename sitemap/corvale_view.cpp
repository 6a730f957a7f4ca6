#include "sitemap/corvale_view.h"

#include "resources/resource.h"
#include "sitemap/generate_page.h"
#include "sitemap/html_page.h"

CCorvaleView* g_pCorvaleView = nullptr;

IMPLEMENT_DYNCREATE(CCorvaleView, CFormView)

BEGIN_MESSAGE_MAP(CCorvaleView, CFormView)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
const int kTabMargin = 3;
}

CCorvaleView::CCorvaleView() : CFormView(IDD_CORVALE_FORM) { g_pCorvaleView = this; }

CCorvaleView::~CCorvaleView() {
    if (g_pCorvaleView == this)
        g_pCorvaleView = nullptr;
}

void CCorvaleView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VIEW_TABS, m_wndTabs);
}

void CCorvaleView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    if (CCorvaleDoc* pDoc = GetDocument())
        pDoc->SetObserver(this);
    if (!m_bPagesMade && m_wndTabs.GetSafeHwnd()) {
        m_bPagesMade = true;
        // The tab control owns the pages and deletes them with itself.
        m_pCrawlPage = new CDlgPageGenerateFromSite();
        m_pCrawlPage->Create(IDD_PAGE_GENERATE, &m_wndTabs);
        m_wndTabs.AddTab(0, "Generate Site Map from Site", -1, m_pCrawlPage);
        m_pEditPage = new CDialog(IDD_PAGE_HTML);
        m_pEditPage->Create(IDD_PAGE_HTML, &m_wndTabs);
        m_wndTabs.AddTab(1, "Edit Site Map", -1, m_pEditPage);
        m_pHelpPage = new CDlgPageHtml();
        m_pHelpPage->Create(IDD_PAGE_HTML, &m_wndTabs);
        m_wndTabs.AddTab(2, "Help", -1, m_pHelpPage);
        m_wndTabs.ShowFirstTab();
        const int tab = static_cast<int>(AfxGetApp()->GetProfileInt("CCorvaleView", "CurrentTab", 0));
        if (tab > 0 && tab < m_wndTabs.GetPageCount())
            m_wndTabs.SetActiveTab(tab);
        CRect client;
        GetClientRect(&client);
        OnSize(SIZE_RESTORED, client.Width(), client.Height());
    }
    RefreshPages();
}

void CCorvaleView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    if (m_wndTabs.GetSafeHwnd() && cx > 2 * kTabMargin && cy > 2 * kTabMargin) {
        m_wndTabs.MoveWindow(kTabMargin, kTabMargin, cx - 2 * kTabMargin, cy - 2 * kTabMargin);
        const int current = m_wndTabs.GetCurrentPage();
        CRect client, tab;
        m_wndTabs.GetClientRect(&client);
        m_wndTabs.GetItemRect(0, &tab);
        for (int i = 0; i < m_wndTabs.GetPageCount(); ++i)
            m_wndTabs.GetPage(i)->SetWindowPos(nullptr, tab.left, tab.bottom + 1, client.right - tab.left - 1,
                                               client.bottom - tab.bottom - 2,
                                               SWP_NOZORDER | (i == current ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
}

void CCorvaleView::OnDestroy() {
    if (m_wndTabs.GetSafeHwnd())
        AfxGetApp()->WriteProfileInt("CCorvaleView", "CurrentTab", m_wndTabs.GetCurrentPage());
    if (CCorvaleDoc* pDoc = GetDocument())
        pDoc->SetObserver(nullptr);
    CFormView::OnDestroy();
}

void CCorvaleView::ClearPages() {
    if (m_pCrawlPage && m_pCrawlPage->GetSafeHwnd()) {
        m_pCrawlPage->SetSitemapText("");
        m_pCrawlPage->ShowUrlCount();
    }
}

void CCorvaleView::RefreshPages() {
    CCorvaleDoc* pDoc = GetDocument();
    if (!pDoc || !m_pCrawlPage || !m_pCrawlPage->GetSafeHwnd())
        return;
    m_pCrawlPage->SetSitemapText(pDoc->BuildSitemapXml());
    m_pCrawlPage->ShowUrlCount();
}
