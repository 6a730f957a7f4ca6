#include "sitemap/html_page.h"

#include "resources/resource.h"
#include "sitemap/corvale_app.h"

CDlgPageHtml* g_pHelpPage = nullptr;

CDlgPageHtml::CDlgPageHtml(CWnd* pParent) : CDialog(IDD_PAGE_HTML, pParent) { g_pHelpPage = this; }

CDlgPageHtml::~CDlgPageHtml() {
    if (g_pHelpPage == this)
        g_pHelpPage = nullptr;
}

BOOL CDlgPageHtml::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CCorvaleApp* pApp = dynamic_cast<CCorvaleApp*>(AfxGetApp())) {
        const CString path = pApp->GetHelpFilePath();
        if (!path.IsEmpty())
            Navigate(LocalFileUrl(path));
    }
    return TRUE;
}

void CDlgPageHtml::Navigate(const CString& url) { m_sUrl = url; }

CString LocalFileUrl(const CString& path) {
    CString url = path;
    url.Replace('\\', '/');
    if (url.IsEmpty() || url[0] != '/')
        url = "/" + url;
    return "file://" + url;
}
