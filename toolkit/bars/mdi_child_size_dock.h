// MDI children that leave the MDI client and dock as bars. The child's active view
// moves into a sizeable view bar (inside a wrapper window while docked) and back; the
// child stays alive, hidden, and keeps its document, title and menu item meanwhile.
#pragma once

#include "afxext.h"
#include "afxwin.h"
#include "platform/mfc/hides_base_create.h"
#include "toolkit/bars/size_control_bar.h"

class COXMDIChildWndSizeDock;
class COXSizeViewBar;

// The string of the menu item that docks and undocks an MDI child.
constexpr UINT IDS_OX_DOCKMDICHILD = 26965;
// Sent to a view bar when it or its child gains or loses the activation:
// wParam the active flag, lParam why (1 caption only, 2 a click in the bar, 3 its frame).
constexpr UINT WM_OX_ACTIVATEVIEWBAR = 0x80B6;
// The view bar's own style bits: a context menu, and the bar hosts a view.
constexpr DWORD SZBARF_VIEWBAR_STYLE = 0x0204;

// The command of the docking item (menus and system menus), one value per process.
UINT GetDockMDIChildCommand();

// The window that holds the view while its view bar is docked.
class COXSizeBarWrapper : public CWnd {
    DECLARE_DYNAMIC(COXSizeBarWrapper)
public:
    COXSizeBarWrapper() = default;

    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(COXSizeViewBar* pViewBar);
    AFX_HIDES_BASE_CREATE_END
    // Takes the view in and fills the wrapper with it.
    void HostView(CView* pView);
    // Gives the view back to the view bar.
    void ReleaseView();
    CView* GetView() const { return m_pView; }

    COXSizeViewBar* m_pViewBar = nullptr;
    BOOL m_bDestroying = FALSE;

protected:
    CView* m_pView = nullptr;

    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

// The sizeable bar an MDI child's view lives in while the child is docked.
class COXSizeViewBar : public COXSizeControlBar {
    DECLARE_DYNAMIC(COXSizeViewBar)
public:
    COXSizeViewBar();
    ~COXSizeViewBar() override;

    void OnSizedOrDocked(int cx, int cy, BOOL bFloating, int nFlags) override;
    // May the child close? TRUE when there is nothing to ask.
    BOOL QueryClose();
    // The view fills the window it sits in; focused when its child is the active one.
    void FitView();

    COXMDIChildWndSizeDock* m_pChildWnd = nullptr;
    CView* m_pView = nullptr;
    COXSizeBarWrapper m_wrapper;
    BOOL m_bKeepWrapper = FALSE;
    BOOL m_bChildMaximized = FALSE;
    BOOL m_bDestroying = FALSE;

protected:
    // The main frame is going, and every window of it with it.
    BOOL IsGoingWithItsFrame() const;

    // The bar went alone: its child, given its view back, is asked to close.
    BOOL m_bCloseChild = FALSE;

    afx_msg LRESULT OnActivateViewBar(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAddViewBarMenuItems(WPARAM wParam, LPARAM lParam);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    DECLARE_MESSAGE_MAP()
};

class COXMDIChildWndSizeDock : public CMDIChildWnd {
    DECLARE_DYNCREATE(COXMDIChildWndSizeDock)
public:
    COXMDIChildWndSizeDock();
    ~COXMDIChildWndSizeDock() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void ActivateFrame(int nCmdShow = -1) override;
    // The MDI child the frame treats as active (a docked child it marked counts); null
    // without a window or a frame.
    CMDIChildWnd* GetActiveChild();
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    AFX_HIDES_BASE_CREATE_END
    BOOL DestroyWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Appends the docking item to a popup made for the view bar's menu.
    virtual void AppendDockMenuItems(CMenu* pMenu);
    // Appends the docking item, checked while the child is docked.
    virtual void AppendDockMenuItem(CMenu* pMenu);

    // Moves the active view into the view bar and docks it; nothing without a view.
    void DockAsBar();
    // Brings the view back into the child and shows the child again.
    void UndockAsChild();
    BOOL IsDocked() const { return m_bDocked; }

    COXSizeViewBar m_wndViewBar;
    CString m_strMenuItem;
    BOOL m_bDocked = FALSE;
    DWORD m_dwDockStyle = CBRS_ALIGN_ANY;
    BOOL m_bClosing = FALSE;
};
