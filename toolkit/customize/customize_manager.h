// The customize dialog: a modeless dialog that shows one customize page at a time. A
// shortcut bar on its left lists the pages by group; the page area on the right shows
// the selected page under a title label. OK and Cancel ask every opened page to keep or
// drop its changes and close the dialog; Apply asks the current page at once. The
// manager owns no page: pages are registered by pointer with an id of the owner's
// choosing, and the manager only creates, shows, hides and destroys their windows.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "afxwin.h"
#include "toolkit/customize/layout_manager.h"
#include "toolkit/decor/static_label.h"
#include "toolkit/edits/separator.h"
#include "toolkit/views/shortcut_bar.h"

class COXCustomizePage;

// The dialog template and its controls.
constexpr UINT IDD_OX_CUSTOMIZEMANAGER = 26002;
constexpr UINT IDC_OX_BUTTON_APPLY = 26001;
constexpr UINT IDC_OX_SHORTCUTBAR = 26043;
constexpr UINT IDC_OX_STATIC_TITLE = 26045;
constexpr UINT IDC_OX_SEPARATOR_BOTTOM = 26046;
constexpr UINT IDC_OX_SEPARATOR_TOP = 26047;

class COXCustomizeManager : public CDialog {
public:
    // The smallest size the user can drag the dialog to.
    static constexpr int kMinTrackWidth = 520;
    static constexpr int kMinTrackHeight = 450;

    explicit COXCustomizeManager(CWnd* pParent = nullptr);
    ~COXCustomizeManager() override;

    // Creates the modeless dialog from its template.
    BOOL Create(CWnd* pParentWnd = nullptr);
    using CDialog::Create;

    // Enters a page the dialog may show; the page must outlive the dialog's use of it.
    // FALSE for a NULL page.
    BOOL AddPage(COXCustomizePage* pPage, DWORD nPageID);

    virtual BOOL InitializePages();
    virtual BOOL IsPageAvailable(DWORD nPageID);
    virtual BOOL CloseManager(BOOL bIsOk);
    virtual CWnd* GetPageParent();
    virtual BOOL InsertPage(COXCustomizePage* pPage, int nIndex);
    virtual BOOL DeletePage(COXCustomizePage* pPage);
    virtual BOOL ActivatePage(HSHBGROUP hGroup, int nItem);
    virtual BOOL SaveWorkspaceState();

    BOOL FindPage(COXCustomizePage* pPage, HSHBGROUP& hGroup, int& nItem);
    BOOL FindPage(LPCTSTR lpszTitle, LPCTSTR lpszGroup, HSHBGROUP& hGroup, int& nItem);
    BOOL FindPage(DWORD nPageID, HSHBGROUP& hGroup, int& nItem);
    BOOL ActivatePage(COXCustomizePage* pPage);
    BOOL ActivatePage(LPCTSTR lpszTitle, LPCTSTR lpszGroup);
    BOOL ActivatePage(DWORD nPageID);
    COXCustomizePage* GetPage(HSHBGROUP hGroup, int nItem) const;
    int GetPageCount() const;
    int GetPageCount(LPCTSTR lpszGroup);
    int GetPageCount(HSHBGROUP hGroup) const;
    COXCustomizePage* GetActivePage() const { return m_pActivePage; }
    CRect GetPageRect() const { return m_rectPage; }
    BOOL SetPageTooltip(COXCustomizePage* pPage, LPCTSTR lpszTooltip);

    BOOL IsInitialized() const { return m_bInitialized; }
    COXShortcutBar& GetShortcutBar() { return m_shb; }
    COXStatic& GetTitleLabel() { return m_title; }
    COXLayoutManager& GetLayoutManager() { return m_LayoutManager; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Takes the page area from the two separators.
    void CalculatePageRect();
    void MoveActivePage();

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnApply();
    afx_msg void OnDestroy();
    afx_msg void OnSelectItem(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGetItemInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    COXSeparator m_sepTop;
    COXSeparator m_sepBottom;
    COXShortcutBar m_shb;
    COXStatic m_title;
    CImageList m_ilShortcutBar;
    CRect m_rectPage;
    COXCustomizePage* m_pActivePage = nullptr;
    COXLayoutManager m_LayoutManager;
    CMap<COXCustomizePage*, COXCustomizePage*, DWORD, DWORD> m_mapPages{10};
    CMap<COXCustomizePage*, COXCustomizePage*, DWORD, DWORD> m_mapInsertedPages{10};
    CMap<COXCustomizePage*, COXCustomizePage*, CString, CString> m_mapTooltips{10};
    BOOL m_bInitialized = FALSE;
    CFont m_fontTitle;
    // Set while the window is being destroyed: the pages are closed then whatever they
    // answer, since the dialog cannot stay open on one of them.
    BOOL m_bClosingOnDestroy = FALSE;
};
