// The help page: the third tab of the view shows the program's user's guide. Until the
// embedded browser is available the page only remembers where it was sent.
#pragma once

#include "afxwin.h"

class CDlgPageHtml : public CDialog {
public:
    explicit CDlgPageHtml(CWnd* pParent = nullptr);
    ~CDlgPageHtml() override;

    // Shows the page at `url` (a local file's URL for the user's guide).
    void Navigate(const CString& url);
    const CString& GetNavigatedUrl() const { return m_sUrl; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    CString m_sUrl;
};

extern CDlgPageHtml* g_pHelpPage;

// The URL of a local file ("file://" and the path with "/" separators).
CString LocalFileUrl(const CString& path);
