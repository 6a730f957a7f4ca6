// The dialogs the main frame's docking bars host: two tabbed panes ("Sites" with an
// empty tree, and the two browser pages "Html1" and "Html2") and two panes that each
// show one browser. Every browser starts at "about:blank"; the tabbed panes remember
// their current tab, and every pane writes a line to "log.txt" when it is created.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "browser/html_ctrl.h"
#include "controls/chrome/dialog_tab_ctrl.h"
#include "framework/layout/dynamic_dialog.h"
#include "framework/windows/base_dlg.h"

// Puts a browser over a dialog's hidden placeholder edit and shows "about:blank".
bool CreateBrowserOverPlaceholder(CWnd& dialog, CEdit& placeholder, CHtmlCtrl& browser);
// Moves the browser back over its placeholder after the dialog's layout moved it.
void FitBrowserToPlaceholder(CWnd& dialog, CEdit& placeholder, CHtmlCtrl& browser);

// The page "Sites": an empty tree.
class CTreeDlg : public CBaseDlg {
public:
    explicit CTreeDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    CTreeCtrl m_wndTree;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
};

// A page that shows one browser.
class CHtmlDlg : public CBaseDlg {
public:
    explicit CHtmlDlg(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    CEdit m_wndPlaceholder;
    CHtmlCtrl m_wndBrowser;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

// A pane with a tab control of pages that remembers its current tab under the
// section named after its class.
class CTabbedPaneDlg : public cdxCDynamicBarDlg {
public:
    CTabbedPaneDlg(UINT nIDTemplate, LPCTSTR section, LPCTSTR createdLine);
    BOOL OnInitDialog() override;
    // Makes the pane's pages and adds them to the tab control.
    virtual void CreatePages() = 0;

    CDialogTabCtrl m_wndTabCtrl;
    int m_nCurrentTab;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CString m_sSection;
    CString m_sCreatedLine;
};

// A pane that shows one browser.
class CBrowserPaneDlg : public cdxCDynamicBarDlg {
public:
    CBrowserPaneDlg(UINT nIDTemplate, LPCTSTR createdLine);
    BOOL OnInitDialog() override;

    CEdit m_wndPlaceholder;
    CHtmlCtrl m_wndBrowser;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CString m_sCreatedLine;
};

class CLeftTopDlg : public CTabbedPaneDlg {
public:
    CLeftTopDlg();
    ~CLeftTopDlg() override;
    void CreatePages() override;
};

class CLeftBottomDlg : public CBrowserPaneDlg {
public:
    CLeftBottomDlg();
    ~CLeftBottomDlg() override;
};

class CBottomLeftDlg : public CTabbedPaneDlg {
public:
    CBottomLeftDlg();
    ~CBottomLeftDlg() override;
    void CreatePages() override;
};

class CBottomRightDlg : public CBrowserPaneDlg {
public:
    CBottomRightDlg();
    ~CBottomRightDlg() override;
};

// Each pane while it lives; nothing else of the program reads them.
extern CLeftTopDlg* g_pLeftTopDlg;
extern CLeftBottomDlg* g_pLeftBottomDlg;
extern CBottomLeftDlg* g_pBottomLeftDlg;
extern CBottomRightDlg* g_pBottomRightDlg;
