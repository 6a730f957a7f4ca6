// The help page: the third tab of the view shows the program's user's guide in the
// embedded browser, which takes the place of a hidden placeholder edit.
#pragma once

#include "afxwin.h"
#include "browser/html_ctrl.h"
#include "framework/windows/base_dlg.h"

class CDlgPageHtml : public CBaseDlg {
    DECLARE_DYNAMIC(CDlgPageHtml)
public:
    explicit CDlgPageHtml(CWnd* pParent = nullptr);
    ~CDlgPageHtml() override;

    // Shows the page at `url` (a local file's URL for the user's guide).
    void Navigate(const CString& url);
    // Where the browser is now (empty before its window exists).
    CString GetNavigatedUrl() const;

    CEdit m_wndPlaceholder;
    CHtmlCtrl m_wndBrowser;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    const ControlEntry* GetControlTable(const ControlEntry* previous) const override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // The placeholder's rectangle in the page's client coordinates.
    CRect PlaceholderRect() const;
};

extern CDlgPageHtml* g_pHelpPage;

// The URL of a local file ("file://" and the path with "/" separators).
CString LocalFileUrl(const CString& path);
