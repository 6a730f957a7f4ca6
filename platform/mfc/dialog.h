// CDialog: a dialog from a template, modal (DoModal runs its own loop until EndDialog)
// or modeless (Create), with data exchange between its controls and its members
// through DoDataExchange, run by UpdateData when it opens and when OK is pressed.
#pragma once

#include "platform/mfc/hides_base_create.h"
#include "platform/mfc/wnd.h"
#if __has_include("platform/user/dialog.h")
#include "platform/user/dialog.h"
#else
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#endif

// A modal window's end: its owner enabled again (when the modal window disabled it) and,
// while the modal window is the active one, given the activation back. It comes before
// the modal window is hidden or destroyed: either would pass the activation on to the
// next window while the owner could not take it yet.
void AfxGiveActivationBackToOwner(HWND hWndModal, HWND hWndOwner, BOOL bEnableOwner);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless.
    AFX_HIDES_BASE_CREATE_BEGIN
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    AFX_HIDES_BASE_CREATE_END
    virtual BOOL CreateIndirect(const void* lpDialogTemplate, CWnd* pParentWnd = nullptr);
    // Modal: the result of EndDialog, or -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    BOOL InitModalIndirect(const void* lpDialogTemplate, CWnd* pParentWnd = nullptr);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int nResult);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL ContinueModal() override;

    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();

    LPCTSTR m_lpszTemplateName;
    UINT m_nIDHelp;
    const void* m_lpDialogTemplate;
    CWnd* m_pParentWnd;
    HWND m_hWndTop;

protected:
    BOOL m_bModal;
    HWND PreModal();
    void PostModal();

    DECLARE_MESSAGE_MAP()
};
