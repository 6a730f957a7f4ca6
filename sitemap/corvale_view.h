// The program's one view: a tab control with the crawl page, the edit page and the help
// page. It keeps the crawl page's sitemap text in step with the document.
#pragma once

#include "afxwin.h"
#include "afxext.h"
#include "controls/chrome/dialog_tab_ctrl.h"
#include "sitemap/corvale_doc.h"

class CDlgPageGenerateFromSite;
class CDlgPageHtml;

class CCorvaleView : public CFormView, public CCorvaleDocObserver {
    DECLARE_DYNCREATE(CCorvaleView)
public:
    CCorvaleView();
    ~CCorvaleView() override;

    CCorvaleDoc* GetDocument() const { return static_cast<CCorvaleDoc*>(m_pDocument); }

    void OnInitialUpdate() override;
    void ClearPages() override;
    void RefreshPages() override;

    CDialogTabCtrl m_wndTabs;
    CDlgPageGenerateFromSite* m_pCrawlPage = nullptr;
    // The edit page's tab holds a blank page until the edit page is built.
    CDialog* m_pEditPage = nullptr;
    CDlgPageHtml* m_pHelpPage = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDraw(CDC*) override {}
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    bool m_bPagesMade = false;
};

extern CCorvaleView* g_pCorvaleView;
