// The tabbed MDI workspace: a tab control above (or beside) an MDI frame's client area
// with one tab per visible MDI child. A click activates the child, a double click
// maximises or restores it, and resting on a tab while dragging activates its child.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include "platform/core/array.h"
#include "platform/mfc/ole_data.h"
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skinned_controls.h"

// Asked of every MDI child: the text for its tab (LPCTSTR), NULL or empty for its title.
constexpr UINT WM_OX_GETTABTEXT = 0x80A0;
// The refresh timer of the workspace's tab control.
constexpr UINT_PTR IDT_OX_TABWORKSPACE_REFRESH = 333;
constexpr UINT IDC_OX_TABWORKSPACE = 1000;

// A tab control that hosts pages (or stands for windows) shows a single tab wider than its
// row only with a second, empty tab beside it: the row of tabs then stays visible instead of
// turning into scroll arrows. Updates the placeholder count; TRUE when the caller adjusts
// the page rectangle as usual, FALSE when the placeholder is now shown.
BOOL OXFitSingleTab(CTabCtrl* pTab, int& nDummyTab, int nAvailableWidth);

// What the tab controls hosting pages or standing for windows share: a margin of nOffset
// around their client area (collapsed where the window is too small for it), a non-client
// area painted by their own background, and that background in the button face.
void OXInsetTabClient(NCCALCSIZE_PARAMS* lpncsp, int nOffset);
// Erases the non-client area through WM_ERASEBKGND; returns the window's rectangle in
// window coordinates for the border drawn over it.
CRect OXEraseTabNonClient(CWnd* pTab, CDC* pWindowDC);
void OXFillTabBackground(CWnd* pTab, CDC* pDC, int nOffset);

struct TAB_ITEM_ENTRY {
    CString sText;       // the text last shown
    CString sWndClass;   // the child's class when the tab was made
    CWnd* pWnd = nullptr;
    int bFound = 1;
};

// The tabs stand for windows of this session: they are never written to an archive.
template <> inline void SerializeElements<TAB_ITEM_ENTRY>(CArchive& /*ar*/, TAB_ITEM_ENTRY* /*pElements*/,
                                                          INT_PTR /*nCount*/) {}

class COXTabClientWnd;
class COXTabWorkspace;

class COXTabWorkspaceDropTarget : public COleDropTarget {
public:
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    int m_nLastTab = -1;
};

class COXTabWorkspace : public COXSkinnedTabCtrl {
    DECLARE_DYNAMIC(COXTabWorkspace)
public:
    COXTabWorkspace() = default;
    ~COXTabWorkspace() override;

    virtual CString GetTabText(CWnd* pChildWnd);

    BOOL InsertTab(int nIndex, CWnd* pChildWnd, BOOL bRecalcLayout, BOOL bOnlyVisible);
    BOOL RemoveTab(CWnd* pChildWnd, BOOL bRecalcLayout);
    int FindTab(HWND hWnd) const;
    int FindTab(CWnd* pWnd) const { return FindTab(pWnd->GetSafeHwnd()); }
    void UpdateContents(BOOL bAddNew = FALSE, BOOL bUpdateIcons = FALSE);

    CMDIFrameWnd* GetMDIFrame() const;
    int GetTabCount() const { return static_cast<int>(m_arrTabs.GetSize()); }
    // The child a tab stands for; NULL for the placeholder or an index outside the tabs.
    CWnd* GetTabWindow(int nIndex) const;

    int GetOffset() const { return m_nOffset; }
    void SetOffset(int nOffset) { m_nOffset = nOffset; }

    CArray<TAB_ITEM_ENTRY, TAB_ITEM_ENTRY> m_arrTabs;
    CArray<HICON, HICON> m_arrIcons;
    CImageList m_imageList;
    COXTabWorkspaceDropTarget m_dropTarget;
    COXTabClientWnd* m_pTabClientWnd = nullptr;
    int m_nOffset = 1;
    BOOL m_bActivateOnDragOver = TRUE;

protected:
    int GetImageIndex(CWnd* pChildWnd);
    static HICON GetWindowIcon(HWND hWnd);
    void SetTabText(int nIndex, const CString& sText);
    void RecalcFrameLayout();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSelChange(NMHDR* pNotifyStruct, LRESULT* pResult);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};

class COXTabClientWnd : public CWnd {
    DECLARE_DYNAMIC(COXTabClientWnd)
public:
    COXTabClientWnd();
    ~COXTabClientWnd() override;

    BOOL Attach(CMDIFrameWnd* pFrame, DWORD dwTabStyle = TCS_MULTILINE);
    BOOL Detach();
    BOOL IsAttached() const { return m_pFrame != nullptr; }
    CMDIFrameWnd* GetMDIFrame() const { return m_pFrame; }
    COXTabWorkspace* GetTabCtrl() { return &m_tab; }

    BOOL SaveState(LPCTSTR lpszSection);
    BOOL LoadState(LPCTSTR lpszSection);

    COXTabSkin* GetTabSkin();

    COXTabWorkspace m_tab;
    CMDIFrameWnd* m_pFrame;
    BOOL m_bLayoutPending;
    int m_nDummyTab;
    COXTabSkin* m_pTabSkin;

protected:
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0) override;
    // The client went with its frame: nothing is attached any more.
    void PostNcDestroy() override;
    void PostRefresh();
    // Places the tab control over the rectangle and shrinks the rectangle to its page area.
    void LayoutTabs(LPRECT lpRect);

    afx_msg LRESULT OnMDIActivate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMDICreate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMDIDestroy(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnNcPaint();
    DECLARE_MESSAGE_MAP()
};
