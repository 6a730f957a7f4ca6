// The program's one view: a tab control with the crawl page, the edit page and the help
// page. It keeps the crawl page's sitemap text in step with the document.
#pragma once

#include "afxwin.h"
#include "afxext.h"
#include "framework/windows/base_form_view.h"
#include "sitemap/corvale_doc.h"

class CDlgPageGenerateFromSite;
class CDlgPageEditXML;
class CDlgPageHtml;

class CCorvaleView : public CBaseTabCtrlFormView, public CCorvaleDocObserver {
    DECLARE_DYNCREATE(CCorvaleView)
public:
    static constexpr int kCrawlTab = 0;
    static constexpr int kEditTab = 1;
    static constexpr int kHelpTab = 2;

    CCorvaleView();
    ~CCorvaleView() override;

    CCorvaleDoc* GetDocument() const { return static_cast<CCorvaleDoc*>(m_pDocument); }

    void OnInitialUpdate() override;
    void ClearPages() override;
    void RefreshPages() override;
    void EndPageEdits() override;
    void ServeWindow() override;
    void ListWorkEnded() override;
    // The tab now current (chosen), or -1 while the tab control has no window.
    int GetCurrentTab() const;
    // Shows tab `index` as a user's click on it does (the pages follow the change).
    void ChooseTab(int index);

    CDlgPageGenerateFromSite* m_pCrawlPage = nullptr;
    CDlgPageEditXML* m_pEditPage = nullptr;
    CDlgPageHtml* m_pHelpPage = nullptr;

protected:
    void OnDraw(CDC*) override {}
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnTabChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // The tab control's size at which every page has its design size.
    CSize PagesDesignTabSize() const;
    // The crawl page shows the list's sitemap text, built with the window served.
    void ShowSitemapText(CCorvaleDoc& doc);

    bool m_bPagesMade = false;
};

extern CCorvaleView* g_pCorvaleView;
