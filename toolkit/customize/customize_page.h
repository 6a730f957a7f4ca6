// The base of every page of the customize dialog: a child window made from a dialog
// template, with dialog keyboard navigation and a layout manager. The manager creates
// the window the first time the user selects the page, shows and hides it as the
// selection moves, asks it to keep or drop its changes when the dialog closes and
// destroys it at the end; the object itself outlives its windows.
#pragma once

#include "afxwin.h"
#include "toolkit/customize/layout_manager.h"

class COXCustomizeManager;

// The id every page window has inside the manager.
constexpr UINT OXCUSTOMIZEPAGE_WNDID = 1000;

class COXCustomizePage : public CWnd {
    DECLARE_DYNCREATE(COXCustomizePage)
public:
    COXCustomizePage();
    ~COXCustomizePage() override;

    using CWnd::Create;
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd, CRect rect, UINT nID, DWORD dwStyle);
    // Creates the window the first time, else shows it again.
    virtual BOOL Activate(COXCustomizeManager* pCustomizeManager);
    // Hides the window; FALSE when there is none.
    virtual BOOL Deactivate();
    // bIsOk is TRUE for OK, FALSE for Cancel or a close; FALSE keeps the dialog open.
    virtual BOOL OnCloseManager(BOOL bIsOk);
    virtual BOOL SaveWorkspaceState();
    virtual BOOL ApplyChanges();
    virtual BOOL IsSupportingApplyChanges();
    virtual CString GetTitle() const;
    virtual UINT GetImageResource() const;
    virtual COLORREF GetImageMask() const;
    virtual CString GetTooltip() const;
    virtual CString GetGroup() const;
    virtual BOOL InitializePage();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL SetOccDialogInfo(void* pOccDialogInfo) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    COXCustomizeManager* GetCustomizeManager() const { return m_pCustomizeManager; }
    UINT GetDialogID() const { return m_nDialogID; }
    BOOL IsInitialized() const { return m_bInitialized; }
    const CString& GetProfileName() const { return m_sProfileName; }
    COXLayoutManager& GetLayoutManager() { return m_LayoutManager; }

protected:
    // A string of the program's resources; empty when there is none.
    static CString LoadPageString(UINT nID);
    // Enter and Escape in a page are the dialog's OK and Cancel.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    COXCustomizeManager* m_pCustomizeManager = nullptr;
    UINT m_nDialogID = 0xFFFFFFFF;
    COXLayoutManager m_LayoutManager;
    CString m_sProfileName;
    BOOL m_bInitialized = FALSE;
    void* m_pOccDialogInfo = nullptr;
};
