// Property sheets: a window of pages made from dialog templates, one shown at a time
// under a tab strip, with OK, Cancel and Apply (or Back, Next and Finish in a wizard).
// The sheet talks to its pages only through WM_NOTIFY (PSHNOTIFY) and the pages to
// the sheet through PSM_ messages, so a page behaves the same whoever shows it. A
// page is made the first time it is shown; a page never shown hears nothing of OK,
// Apply or Cancel.
#pragma once

#include "platform/core/array.h"
#include "platform/mfc/tab_ctrl.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/hides_base_create.h"

#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARDHASFINISH 0x00000010
#define PSH_WIZARD 0x00000020
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_MODELESS 0x00000400

#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5

// What the sheet tells its pages (WM_NOTIFY with a PSHNOTIFY; the page answers
// through DWLP_MSGRESULT or its window procedure's result).
#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)
#define PSN_WIZNEXT (PSN_FIRST - 7)
#define PSN_WIZFINISH (PSN_FIRST - 8)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)

#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

typedef struct _PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;

// What a page (or anyone) asks of the sheet. PSM_SETCURSEL and PSM_REMOVEPAGE take
// the page's index in wParam, or the page itself (a CPropertyPage*) in lParam.
#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_REMOVEPAGE (WM_USER + 102)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_CANCELTOCLOSE (WM_USER + 107)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_SETTITLE (WM_USER + 111)
#define PSM_SETWIZBUTTONS (WM_USER + 112)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)
#define PSM_INDEXTOHWND (WM_USER + 129)
#define PSM_HWNDTOINDEX (WM_USER + 130)

#define PSP_DEFAULT 0x00000000
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USETITLE 0x00000008

// The part of a page's description the sheet reads: its template and its tab's text
// (with PSP_USETITLE, `pszTitle`, a text or a string id; otherwise the template's caption).
typedef struct _PROPSHEETPAGEA {
    DWORD dwSize = sizeof(_PROPSHEETPAGEA);
    DWORD dwFlags = PSP_DEFAULT;
    HINSTANCE hInstance = nullptr;
    LPCSTR pszTemplate = nullptr;
    const void* pResource = nullptr;
    LPCSTR pszTitle = nullptr;
    LPARAM lParam = 0;
} PROPSHEETPAGEA, PROPSHEETPAGE;

// The sheet's tab strip and its own buttons.
#define AFX_IDC_TAB_CONTROL 0x3020
#define ID_APPLY_NOW 0x3021
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025

struct AFX_PROPSHEETHEADER {
    DWORD dwFlags = 0;
    UINT nStartPage = 0;
    CString strCaption;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT nIDTemplate = 0, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    ~CPropertyPage() override;

    // The page's template given as bytes instead of a resource.
    void SetTemplate(const void* lpDialogTemplate) {
        m_lpDialogTemplate = lpDialogTemplate;
        m_psp.dwFlags |= PSP_DLGINDIRECT;
        m_psp.pResource = lpDialogTemplate;
    }

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    void OnOK() override;
    void OnCancel() override;
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();
    void SetModified(BOOL bChanged = TRUE);
    void CancelToClose();
    CPropertySheet* GetSheet() const { return m_pSheet; }
    // The text of the page's tab.
    CString GetTabCaption() const;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    PROPSHEETPAGE m_psp;
    CString m_strCaption;
    BOOL m_bModified;

protected:
    CPropertySheet* m_pSheet;
    friend class CPropertySheet;

private:
    void InitDescription(UINT nIDCaption);
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return static_cast<int>(m_pages.GetSize()); }
    CPropertyPage* GetPage(int nPage) const { return static_cast<CPropertyPage*>(m_pages[nPage]); }
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return m_nActivePage; }
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    void SetWizardButtons(DWORD dwFlags);
    DWORD GetWizardButtons() const { return m_dwWizardButtons; }
    BOOL PressButton(int nButton);
    void EndDialog(int nEndID);
    // The tab strip over the pages (hidden in a wizard); null before the sheet is made.
    CTabCtrl* GetTabControl() const;

    virtual INT_PTR DoModal();
    AFX_HIDES_BASE_CREATE_BEGIN
    virtual BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
    AFX_HIDES_BASE_CREATE_END
    // The sheet's start, once its window, tab strip and buttons exist: opens the start
    // page. A derived sheet calls it first and finds the start page shown.
    virtual BOOL OnInitDialog();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp move between the tabs.
    BOOL TranslateSheetKey(const MSG* pMsg);

    AFX_PROPSHEETHEADER m_psh;

protected:
    CPtrArray m_pages;
    CWnd* m_pParentWnd;
    int m_nActivePage;
    DWORD m_dwWizardButtons;
    BOOL m_bModalSheet;
    int m_nResult;
    CRect m_rectPage;
    CTabCtrl m_tabCtrl;
    // Pages that reported changes not yet applied (PSM_CHANGED), by window.
    CPtrArray m_changedPages;

    // The control that had the keyboard when the sheet was last left.
    HWND m_hWndLastFocus = nullptr;

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnSetCurSel(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRemovePage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUnchanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCancelToClose(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnApplyMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTitleMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetWizButtons(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPressButton(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTabControl(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetCurrentPageHwnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIndexToHwnd(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHwndToIndex(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    BOOL CreateSheetWindow(CWnd* pParentWnd);
    BOOL CreatePage(CPropertyPage* pPage);
    void LayOut();
    void AddTab(int nPage);
    // Sends a PSN_ code to a page and gives back its answer.
    LRESULT NotifyPage(CPropertyPage* pPage, UINT code, LPARAM lParam = 0);
    // Leaves the current page (PSN_KILLACTIVE); FALSE when the page keeps itself.
    BOOL LeaveActivePage();
    // Makes, tells (PSN_SETACTIVE) and shows a page, then hides the one before;
    // `direction` is where a wizard goes on when the page refuses.
    BOOL ShowPage(int nPage, int direction);
    // The page whose template has this resource id, or -1.
    int PageOfTemplateId(LRESULT id) const;
    // PSN_APPLY to every made page; FALSE (with the right page active) when one refuses.
    BOOL ApplyPages(BOOL bOk);
    void MarkUnchanged(HWND hPage);
    BOOL IsButtonUsable(int nID) const;
    // Ends the sheet with IDOK or IDCANCEL when the pages agree.
    BOOL Finish(int nResult, BOOL bFromClose = FALSE);
};
