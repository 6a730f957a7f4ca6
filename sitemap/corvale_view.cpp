#include "sitemap/corvale_view.h"

#include <algorithm>

#include "foundation/message_pump.h"
#include "resources/resource.h"
#include "sitemap/edit_page.h"
#include "sitemap/generate_page.h"
#include "sitemap/html_page.h"
#include "sitemap/main_frame.h"

CCorvaleView* g_pCorvaleView = nullptr;

IMPLEMENT_DYNCREATE(CCorvaleView, CBaseTabCtrlFormView)

BEGIN_MESSAGE_MAP(CCorvaleView, CBaseTabCtrlFormView)
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_NOTIFY(TCN_SELCHANGE, CBaseTabCtrlFormView::kTabCtrlId, &CCorvaleView::OnTabChanged)
END_MESSAGE_MAP()

namespace {
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
}

CCorvaleView::CCorvaleView() : CBaseTabCtrlFormView(IDD_CORVALE_FORM) {
    m_strSection = "CCorvaleView";
    g_pCorvaleView = this;
}

CCorvaleView::~CCorvaleView() {
    if (g_pCorvaleView == this)
        g_pCorvaleView = nullptr;
}

void CCorvaleView::OnInitialUpdate() {
    if (CCorvaleDoc* pDoc = GetDocument())
        pDoc->SetObserver(this);
    if (!m_bPagesMade) {
        m_bPagesMade = true;
        // The tab control owns the pages and deletes them with itself.
        m_pCrawlPage = new CDlgPageGenerateFromSite();
        m_pEditPage = new CDlgPageEditXML();
        m_pHelpPage = new CDlgPageHtml();
        AddTab("Generate Site Map from Site", m_pCrawlPage);
        AddTab("Edit Site Map", m_pEditPage);
        AddTab("Help", m_pHelpPage);
        CBaseTabCtrlFormView::OnInitialUpdate();
    }
    CRect client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    RefreshPages();
    // Filling the editor takes the keyboard; on the crawl tab it belongs to the address box,
    // where the site is typed first.
    const HWND focus = ::GetFocus();
    if (GetCurrentTab() == kCrawlTab && m_pCrawlPage->m_wndSite.GetSafeHwnd() &&
        (focus == m_hWnd || ::IsChild(m_hWnd, focus)))
        m_pCrawlPage->m_wndSite.SetFocus();
}

void CCorvaleView::OnSize(UINT nType, int cx, int cy) {
    CBaseTabCtrlFormView::OnSize(nType, cx, cy);
    if (!m_TabCtrl.GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    // Below the pages' design size the view scrolls, as a form view does, rather than
    // squeezing the pages' buttons over one another.
    const CSize design = PagesDesignTabSize();
    const CSize tab(std::max<int>(client.Width(), design.cx), std::max<int>(client.Height(), design.cy));
    if (design.cx > 0 && design.cy > 0)
        SetScrollSizes(MM_TEXT, design);
    const CPoint scrolled = GetDeviceScrollPosition();
    m_TabCtrl.SetWindowPos(nullptr, -scrolled.x, -scrolled.y, tab.cx, tab.cy, SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    const int current = m_TabCtrl.GetCurrentPage();
    if (current >= 0 && current < m_TabCtrl.GetPageCount())
        m_TabCtrl.GetPage(current)->RedrawWindow(nullptr, nullptr, kRedrawNow);
}

CSize CCorvaleView::PagesDesignTabSize() const {
    const int current = m_TabCtrl.GetCurrentPage();
    if (current < 0 || current >= m_arrTabPages.GetSize() || !m_arrTabPages[current]->GetSafeHwnd())
        return CSize(0, 0);
    // The tab control's frame and headers around the page it shows.
    CRect tab, page;
    m_TabCtrl.GetWindowRect(&tab);
    m_arrTabPages[current]->GetWindowRect(&page);
    CSize largest(0, 0);
    for (INT_PTR i = 0; i < m_arrTabPages.GetSize(); ++i) {
        const CSize design = m_arrTabPages[i]->InitialClientSize();
        largest.cx = std::max<int>(largest.cx, design.cx);
        largest.cy = std::max<int>(largest.cy, design.cy);
    }
    return CSize(largest.cx + tab.Width() - page.Width(), largest.cy + tab.Height() - page.Height());
}

void CCorvaleView::OnSetFocus(CWnd* pOldWnd) {
    // On the crawl tab the keyboard goes to the address box: the site is typed first.
    if (GetCurrentTab() == kCrawlTab && m_pCrawlPage && m_pCrawlPage->m_wndSite.GetSafeHwnd()) {
        m_pCrawlPage->m_wndSite.SetFocus();
        return;
    }
    CBaseTabCtrlFormView::OnSetFocus(pOldWnd);
}

// The tab control's selection: a click changes it before the control tells the view,
// and before the control shows the page that belongs to it.
int CCorvaleView::GetCurrentTab() const { return m_TabCtrl.GetSafeHwnd() ? m_TabCtrl.GetCurSel() : -1; }

void CCorvaleView::ChooseTab(int index) {
    if (!m_TabCtrl.GetSafeHwnd())
        return;
    m_TabCtrl.SetActiveTab(index);
    // Choosing a tab in code sends no notification; the view's own step runs as a click's would.
    LRESULT result = 0;
    OnTabChanged(nullptr, &result);
}

void CCorvaleView::OnTabChanged(NMHDR*, LRESULT* pResult) {
    CCorvaleDoc* pDoc = GetDocument();
    if (pDoc && m_pCrawlPage && GetCurrentTab() == kCrawlTab) {
        // Filling the editor takes the keyboard; it stays where the change of tab put it
        // (on the tabs, or on the page's first control).
        const HWND keyboard = ::GetFocus();
        // In-place edits of the grid reach the records before the text is built.
        if (m_pEditPage)
            m_pEditPage->WriteGridToLinks();
        m_pCrawlPage->SetSitemapText("");
        ShowSitemapText(*pDoc);
        // The list may have changed on the edit page: the count says what it holds now.
        m_pCrawlPage->ShowUrlCount();
        if (keyboard && ::IsWindow(keyboard) && ::IsWindowVisible(keyboard) && ::GetFocus() != keyboard)
            ::SetFocus(keyboard);
    }
    if (pResult)
        *pResult = 0;
}

void CCorvaleView::OnDestroy() {
    if (CCorvaleDoc* pDoc = GetDocument())
        pDoc->SetObserver(nullptr);
    CBaseTabCtrlFormView::OnDestroy();
}

void CCorvaleView::ClearPages() {
    if (m_pCrawlPage && m_pCrawlPage->GetSafeHwnd()) {
        m_pCrawlPage->SetSitemapText("");
        m_pCrawlPage->ShowUrlCount();
    }
    if (m_pEditPage && m_pEditPage->GetSafeHwnd())
        m_pEditPage->RefreshGrid();
}

void CCorvaleView::EndPageEdits() {
    if (m_pEditPage && m_pEditPage->GetSafeHwnd())
        m_pEditPage->EndCellEdit();
}

void CCorvaleView::RefreshPages() {
    CCorvaleDoc* pDoc = GetDocument();
    if (!pDoc || !m_pCrawlPage || !m_pCrawlPage->GetSafeHwnd())
        return;
    if (m_pEditPage && m_pEditPage->GetSafeHwnd())
        m_pEditPage->RefreshGrid();
    ShowSitemapText(*pDoc);
    m_pCrawlPage->ShowUrlCount();
}

void CCorvaleView::ServeWindow() { PumpMessages(); }

void CCorvaleView::ListWorkEnded() {
    if (g_pMainFrame)
        g_pMainFrame->CloseIfAsked();
}

void CCorvaleView::ShowSitemapText(CCorvaleDoc& doc) {
    m_pCrawlPage->SetSitemapText(doc.BuildSitemapXml([] { PumpMessages(); }));
    // A close asked for while the text was built waited for it.
    if (g_pMainFrame)
        g_pMainFrame->CloseIfAsked();
}
