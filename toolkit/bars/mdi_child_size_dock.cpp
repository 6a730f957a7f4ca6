/*
 * Lets an MDI child window move its active view into a sizeable view bar of the main frame and
 * back. Docking hides the child and reparents the view into the bar; a docked bar holds the view
 * through a wrapper window that covers its client area, while a floating bar holds it directly.
 * The dock command is a registered ID, added to the child's system menu and to the bar's context
 * menu, and it toggles between DockAsBar and UndockAsChild. Child and bar share m_bDocked,
 * m_bClosing, m_pView, m_pChildWnd, m_bDestroying and m_bCloseChild. Every destroy path decides,
 * through these flags, which window the view is parented to when a window goes.
 */
#include "toolkit/bars/mdi_child_size_dock.h"

#include "toolkit/bars/size_dock_frames.h"

IMPLEMENT_DYNAMIC(COXSizeBarWrapper, CWnd)
IMPLEMENT_DYNAMIC(COXSizeViewBar, COXSizeControlBar)
IMPLEMENT_DYNCREATE(COXMDIChildWndSizeDock, CMDIChildWnd)

namespace {

// Window class of the wrapper, registered by the first successful COXSizeBarWrapper::Create.
constexpr LPCTSTR kWrapperClass = "MDIChildWndDockWrapper";
// A new view bar docks along the frame's bottom, a border on its top.
constexpr DWORD kViewBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
// The child keeps neither of these while the MDI client makes it: it is shown as asked
// only once it is one of the client's children.
constexpr DWORD kCreateStyleMask = ~static_cast<DWORD>(WS_VISIBLE | WS_MAXIMIZE);
// lParam values of WM_OX_ACTIVATEVIEWBAR: the caption reason only redraws the activation look, and
// any other reason with an activation activates the child and focuses its view.
constexpr int kReasonCaption = 1;
constexpr int kReasonClick = 2;

// The dock bars a new view bar tries, in order.
const struct {
    // DockAsBar docks a new bar at the first entry whose side is in the child's dock style and
    // whose dock bar exists in the frame.
    DWORD dwSide;
    UINT nDockBar;
} kFirstDockSides[] = {
    {CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
    {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
    {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
    {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT},
};

// Returns null for a null child, a child without a window or a frame of another class, so callers
// can fall back to plain MDI activation.
COXMDIFrameWndSizeDock* SizeDockFrameOf(CMDIChildWnd* pChild) {
    CMDIFrameWnd* pFrame = pChild != nullptr && pChild->m_hWnd != nullptr ? pChild->GetMDIFrame() : nullptr;
    return pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(COXMDIFrameWndSizeDock))
               ? static_cast<COXMDIFrameWndSizeDock*>(pFrame)
               : nullptr;
}

// Makes the MDI client rebuild the frame's window menu; frames without an MDI client are skipped.
void RefreshMDIMenu(CMDIFrameWnd* pFrame) {
    if (pFrame != nullptr && pFrame->m_hWndMDIClient != nullptr)
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

// Sizes a window to its parent's whole client rect, so a view fills the wrapper or the bar; a
// window without a parent is left as it is.
void FillParentWith(CWnd* pWnd) {
    CWnd* pParent = pWnd->GetParent();
    if (pParent == nullptr)
        return;
    CRect rect;
    pParent->GetClientRect(&rect);
    pWnd->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// Registered on the first call only; the same ID serves as a WM_COMMAND ID from the bar's menu and
// as a WM_SYSCOMMAND wParam from the child's system menu.
UINT GetDockMDIChildCommand() {
    static const UINT nCommand = ::RegisterWindowMessage("_DOCK_MDICHILD_");
    return nCommand;
}

// ---- COXSizeBarWrapper ----

BEGIN_MESSAGE_MAP(COXSizeBarWrapper, CWnd)
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL COXSizeBarWrapper::Create(COXSizeViewBar* pViewBar) {
    // Stays FALSE after a failed registration, so the next Create tries again.
    static BOOL s_bRegistered = FALSE;
    if (!s_bRegistered) {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kWrapperClass;
        s_bRegistered = AfxRegisterClass(&wc);
        if (!s_bRegistered)
            return FALSE;
    }
    // The wrapper takes the bar's title and client rect, so it starts as a child covering the
    // bar's whole client area.
    m_pViewBar = pViewBar;
    CString strTitle;
    pViewBar->GetWindowText(strTitle);
    CRect rect;
    pViewBar->GetClientRect(&rect);
    return CWnd::Create(kWrapperClass, strTitle, WS_CHILD | WS_VISIBLE, rect, pViewBar, 0);
}

// Reparents only when the view is not already the wrapper's child; a null view just clears the
// pointer.
void COXSizeBarWrapper::HostView(CView* pView) {
    m_pView = pView;
    if (pView != nullptr && ::GetParent(pView->m_hWnd) != m_hWnd)
        pView->SetParent(this);
}

// The view goes back to the bar only while it is still a live child of the wrapper; the pointer is
// cleared in every case, so OnSize no longer touches it.
void COXSizeBarWrapper::ReleaseView() {
    if (m_pView != nullptr && m_pViewBar != nullptr && ::IsWindow(m_pView->m_hWnd) &&
        ::GetParent(m_pView->m_hWnd) == m_hWnd)
        m_pView->SetParent(m_pViewBar);
    m_pView = nullptr;
}

// Keeps the held view filling the wrapper after every resize.
void COXSizeBarWrapper::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (m_pView != nullptr && ::IsWindow(m_pView->m_hWnd) && ::GetParent(m_pView->m_hWnd) == m_hWnd)
        FillParentWith(m_pView);
}

// WM_NCHITTEST carries screen coordinates, so the point is passed to the bar unchanged and the
// bar's caption and buttons answer the hit test.
LRESULT COXSizeBarWrapper::OnNcHitTest(CPoint point) {
    const LRESULT nHit = CWnd::OnNcHitTest(point);
    // The bar's caption and buttons lie under the wrapper's own area.
    if (m_pViewBar != nullptr && (nHit == HTNOWHERE || nHit == HTCLIENT || nHit == HTCAPTION))
        return m_pViewBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    return nHit;
}

// The point arrives in the wrapper's client coordinates and must be mapped into the bar's before
// the bar can test it against its caption and buttons.
void COXSizeBarWrapper::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_pViewBar == nullptr)
        return;
    MapWindowPoints(m_pViewBar, &point, 1);
    m_pViewBar->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

void COXSizeBarWrapper::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (m_pViewBar == nullptr)
        return;
    MapWindowPoints(m_pViewBar, &point, 1);
    m_pViewBar->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(point.x, point.y));
}

// A click that activates the wrapper is reported to the bar with the click reason, which activates
// the child and focuses its view; suppressed activations are not reported.
int COXSizeBarWrapper::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    const int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (m_pViewBar != nullptr && nResult != MA_NOACTIVATE && nResult != MA_NOACTIVATEANDEAT)
        m_pViewBar->SendMessage(WM_OX_ACTIVATEVIEWBAR, TRUE, kReasonClick);
    return nResult;
}

// Activation always reaches the default handling; deactivation reaches it only while the bar's
// child is the active child, and is otherwise answered with FALSE.
BOOL COXSizeBarWrapper::OnNcActivate(BOOL bActive) {
    COXMDIChildWndSizeDock* pChild = m_pViewBar != nullptr ? m_pViewBar->m_pChildWnd : nullptr;
    // Only the active child's bar may look active.
    if (bActive || (pChild != nullptr && pChild->GetActiveChild() == pChild))
        return CWnd::OnNcActivate(bActive);
    return FALSE;
}

// While the bar lives on, the view goes back to it before the wrapper goes; while the bar is being
// destroyed the view is left in the wrapper.
void COXSizeBarWrapper::OnDestroy() {
    if (m_pViewBar != nullptr && !m_pViewBar->m_bDestroying)
        ReleaseView();
    CWnd::OnDestroy();
}

void COXSizeBarWrapper::OnClose() {
    if (m_pViewBar != nullptr && !m_pViewBar->m_bDestroying)
        ReleaseView();
    CWnd::OnClose();
}

// ---- COXSizeViewBar ----

BEGIN_MESSAGE_MAP(COXSizeViewBar, COXSizeControlBar)
    ON_MESSAGE(WM_OX_ACTIVATEVIEWBAR, &COXSizeViewBar::OnActivateViewBar)
    ON_MESSAGE(WM_OX_ADDCONTEXTMENUITEMS, &COXSizeViewBar::OnAddViewBarMenuItems)
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_SETTEXT, &COXSizeViewBar::OnSetText)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

COXSizeViewBar::COXSizeViewBar() : COXSizeControlBar(SZBARF_VIEWBAR_STYLE) {}

// m_bDestroying is set first, so the wrapper's OnDestroy does not hand the view back to a bar that
// is going.
COXSizeViewBar::~COXSizeViewBar() {
    m_bDestroying = TRUE;
    if (m_wrapper.m_hWnd != nullptr)
        m_wrapper.DestroyWindow();
}

// Focus moves to the view only when the child is the active child, so fitting the bar of an
// inactive child leaves focus where it is.
void COXSizeViewBar::FitView() {
    if (m_pView == nullptr || !::IsWindow(m_pView->m_hWnd))
        return;
    FillParentWith(m_pView);
    if (m_pChildWnd != nullptr && m_pChildWnd->GetActiveChild() == m_pChildWnd)
        m_pView->SetFocus();
}

// Does nothing unless the child is docked and its view lives; afterwards the view sits directly in
// a floating bar, or in the shown wrapper of a docked bar.
void COXSizeViewBar::OnSizedOrDocked(int /*cx*/, int /*cy*/, BOOL bFloating, int /*nFlags*/) {
    if (m_pChildWnd == nullptr || !m_pChildWnd->IsDocked() || m_pView == nullptr || !::IsWindow(m_pView->m_hWnd))
        return;
    if (bFloating) {
        if (m_wrapper.m_hWnd != nullptr) {
            m_wrapper.ReleaseView();
            m_wrapper.ShowWindow(SW_HIDE);
        }
        if (::GetParent(m_pView->m_hWnd) != m_hWnd)
            m_pView->SetParent(this);
        if (CFrameWnd* pFloatingFrame = GetParentFrame())
            pFloatingFrame->RecalcLayout();
    } else {
        CRect rect;
        GetClientRect(&rect);
        // The wrapper is created on first docking and reused later; if creation fails the view
        // stays where it is and is not fitted.
        if (m_wrapper.m_hWnd == nullptr && !m_wrapper.Create(this))
            return;
        m_wrapper.HostView(m_pView);
        m_wrapper.SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    FitView();
}

LRESULT COXSizeViewBar::OnActivateViewBar(WPARAM wParam, LPARAM lParam) {
    const BOOL bActive = wParam != 0;
    const int nReason = static_cast<int>(lParam);
    // With the caption reason only the window that shows the caption is redrawn: the floating
    // frame, which also gets WM_FLOATSTATUS, or the wrapper of a docked bar.
    if (nReason == kReasonCaption) {
        CFrameWnd* pParentFrame = GetParentFrame();
        if (IsFloating() && pParentFrame != nullptr) {
            pParentFrame->SendMessage(WM_NCACTIVATE, bActive);
            pParentFrame->SendMessage(WM_FLOATSTATUS, bActive ? FS_ACTIVATE : FS_DEACTIVATE);
        } else if (m_wrapper.m_hWnd != nullptr) {
            m_wrapper.SendMessage(WM_NCACTIVATE, bActive);
        }
    } else if (bActive && m_pChildWnd != nullptr && m_pChildWnd->m_hWnd != nullptr) {
        COXMDIFrameWndSizeDock* pFrame = SizeDockFrameOf(m_pChildWnd);
        if (pFrame != nullptr && pFrame->GetActiveChild() != m_pChildWnd)
            pFrame->ActivateChild(m_pChildWnd);
        if (m_pView != nullptr && ::IsWindow(m_pView->m_hWnd))
            m_pView->SetFocus();
    }
    SetActive(bActive, FALSE);
    return 0;
}

// lParam carries the menu handle that the dock items are appended to.
LRESULT COXSizeViewBar::OnAddViewBarMenuItems(WPARAM /*wParam*/, LPARAM lParam) {
    CMenu* pMenu = CMenu::FromHandle(reinterpret_cast<HMENU>(lParam));
    if (pMenu != nullptr && m_pChildWnd != nullptr)
        m_pChildWnd->AppendDockMenuItems(pMenu);
    return 0;
}

void COXSizeViewBar::OnContextMenu(CWnd* /*pWnd*/, CPoint point) {
    if (m_pChildWnd == nullptr)
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    m_pChildWnd->AppendDockMenuItems(&menu);
    // The command goes to the child, which toggles its docking.
    const UINT nCommand = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
    if (nCommand != 0 && m_pChildWnd->m_hWnd != nullptr)
        m_pChildWnd->SendMessage(WM_COMMAND, nCommand);
}

LRESULT COXSizeViewBar::OnSetText(WPARAM wParam, LPARAM lParam) {
    // The bar's own text is set first; the same text is then mirrored to the window whose caption
    // shows it, the floating frame or the wrapper.
    const LRESULT lResult = Default();
    CFrameWnd* pParentFrame = GetParentFrame();
    if (IsFloating() && pParentFrame != nullptr)
        pParentFrame->SendMessage(WM_SETTEXT, wParam, lParam);
    else if (m_wrapper.m_hWnd != nullptr)
        m_wrapper.SendMessage(WM_SETTEXT, wParam, lParam);
    return lResult;
}

// TRUE when there is no size-dock frame or that frame is being destroyed; OnDestroy uses it to
// tell a bar going alone from one going with the frame.
BOOL COXSizeViewBar::IsGoingWithItsFrame() const {
    COXMDIFrameWndSizeDock* pFrame = SizeDockFrameOf(m_pChildWnd);
    return pFrame == nullptr || pFrame->IsBeingDestroyed();
}

// A visible wrapper takes the new size; otherwise the view fills the bar directly when the bar is
// its parent, as in a floating bar.
void COXSizeViewBar::OnSize(UINT nType, int cx, int cy) {
    COXSizeControlBar::OnSize(nType, cx, cy);
    // The client area also changes with the caption alone.
    if (m_wrapper.m_hWnd != nullptr && m_wrapper.IsWindowVisible())
        m_wrapper.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    else if (m_pView != nullptr && ::IsWindow(m_pView->m_hWnd) && ::GetParent(m_pView->m_hWnd) == m_hWnd)
        FillParentWith(m_pView);
}

void COXSizeViewBar::OnDestroy() {
    // A bar that goes while its child lives does not take the child's view with it:
    // the view goes back, and the child closes as it would by its own command. When
    // the whole frame goes, the view goes with whichever window holds it.
    COXMDIChildWndSizeDock* pChild = m_pChildWnd;
    // All must hold: the child lives, is docked and is not inside its own DestroyWindow
    // (m_bClosing), the frame stays, and the view lives.
    if (pChild != nullptr && pChild->m_hWnd != nullptr && pChild->IsDocked() && !pChild->m_bClosing &&
        !IsGoingWithItsFrame() && m_pView != nullptr && ::IsWindow(m_pView->m_hWnd)) {
        m_wrapper.ReleaseView();
        m_pView->SetParent(pChild);
        // Should its document keep it open, the child is an ordinary window again.
        pChild->m_bDocked = FALSE;
        pChild->ShowWindow(SW_SHOWNA);
        pChild->RecalcLayout();
        // Read in OnNcDestroy, which posts WM_CLOSE to the child.
        m_bCloseChild = TRUE;
    }
    // The wrapper goes with the bar: it gives nothing back to it on the way.
    m_bDestroying = TRUE;
    COXSizeControlBar::OnDestroy();
}

// Here the wrapper goes unless m_bKeepWrapper is set.
void COXSizeViewBar::OnNcDestroy() {
    if (m_wrapper.m_hWnd != nullptr && !m_bKeepWrapper)
        m_wrapper.DestroyWindow();
    COXMDIChildWndSizeDock* pChild = m_pChildWnd;
    if (pChild != nullptr && pChild->m_hWnd != nullptr) {
        if (m_bCloseChild) {
            // The bar went without its child: the child closes too, once this is over.
            pChild->PostMessage(WM_CLOSE);
        } else if (CMDIFrameWnd* pFrame = pChild->GetMDIFrame()) {
            // The frame's active view is cleared when it is this bar's view, so the frame no
            // longer names it.
            if (m_pView != nullptr && pFrame->GetActiveView() == m_pView)
                pFrame->SetActiveView(nullptr, FALSE);
        }
    }
    // Cleared so that a bar recreated by a later DockAsBar starts without a pending close.
    m_bCloseChild = FALSE;
    COXSizeControlBar::OnNcDestroy();
}

// TRUE when there is nothing to ask; otherwise the view's document decides for the child frame
// through CanCloseFrame.
BOOL COXSizeViewBar::QueryClose() {
    if (m_hWnd == nullptr || m_pView == nullptr || m_pChildWnd == nullptr || m_pChildWnd->m_hWnd == nullptr)
        return TRUE;
    CDocument* pDocument = m_pView->GetDocument();
    return pDocument == nullptr || pDocument->CanCloseFrame(m_pChildWnd);
}

// ---- COXMDIChildWndSizeDock ----

COXMDIChildWndSizeDock::COXMDIChildWndSizeDock() {
    // The bar is a member of the child, so its back pointer is set as soon as both objects exist.
    m_wndViewBar.m_pChildWnd = this;
    // A fixed menu text is used when the resource string cannot be loaded.
    if (!m_strMenuItem.LoadString(IDS_OX_DOCKMDICHILD))
        m_strMenuItem = "&Docked";
}

COXMDIChildWndSizeDock::~COXMDIChildWndSizeDock() {
    // With the back pointer cleared first, the bar's OnDestroy and OnNcDestroy skip their child
    // work.
    m_wndViewBar.m_pChildWnd = nullptr;
    if (m_wndViewBar.m_hWnd != nullptr && !m_wndViewBar.DestroyWindow()) {
        // The bar's window goes down with the main frame's, later than this object: it
        // must not reach the object when its turn comes.
        m_wndViewBar.m_wrapper.Detach();
        m_wndViewBar.Detach();
    }
}

BOOL COXMDIChildWndSizeDock::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                                    CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    // A null parent is replaced by the main window, and stays null when that window is not an MDI
    // frame.
    if (pParentWnd == nullptr)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (pParentWnd != nullptr)
        pParentWnd->RecalcLayout();
    // Example: a style of WS_VISIBLE | WS_MAXIMIZE creates the child with neither; once created it
    // is raised and shown with SW_SHOWMAXIMIZED.
    if (!CMDIChildWnd::Create(lpszClassName, lpszWindowName, dwStyle & kCreateStyleMask, rect, pParentWnd, pContext))
        return FALSE;
    if (dwStyle & WS_VISIBLE) {
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (dwStyle & WS_MINIMIZE)
            ShowWindow(SW_SHOWMINIMIZED);
        else if (dwStyle & WS_MAXIMIZE)
            ShowWindow(SW_SHOWMAXIMIZED);
        else
            ShowWindow(SW_SHOWNORMAL);
        // A size-dock frame is told of the activation, so its notion of the active child follows;
        // other frames use plain MDI activation.
        if (auto* pSizeFrame = SizeDockFrameOf(this))
            pSizeFrame->ActivateChild(this);
        else
            MDIActivate();
        RefreshMDIMenu(pParentWnd);
    }
    // GetSystemMenu with FALSE returns this window's own copy of the system menu, so the dock item
    // is added to it alone.
    if (HMENU hSysMenu = ::GetSystemMenu(m_hWnd, FALSE))
        AppendDockMenuItem(CMenu::FromHandle(hSysMenu));
    return TRUE;
}

void COXMDIChildWndSizeDock::AppendDockMenuItem(CMenu* pMenu) {
    if (pMenu == nullptr)
        return;
    // The check mark reflects m_bDocked at the time the item is appended.
    pMenu->AppendMenu(MF_STRING | (m_bDocked ? MF_CHECKED : MF_UNCHECKED), GetDockMDIChildCommand(), m_strMenuItem);
}

void COXMDIChildWndSizeDock::AppendDockMenuItems(CMenu* pMenu) {
    AppendDockMenuItem(pMenu);
}

BOOL COXMDIChildWndSizeDock::OnCommand(WPARAM wParam, LPARAM lParam) {
    // lParam 0 means a menu or accelerator command, which is how the bar's context menu sends it.
    if (LOWORD(wParam) == GetDockMDIChildCommand() && lParam == 0) {
        if (m_bDocked)
            UndockAsChild();
        else
            DockAsBar();
        return TRUE;
    }
    return CMDIChildWnd::OnCommand(wParam, lParam);
}

LRESULT COXMDIChildWndSizeDock::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The system menu item arrives as WM_SYSCOMMAND with the registered ID; it toggles docking and
    // returns without default handling.
    if (message == WM_SYSCOMMAND && static_cast<UINT>(wParam) == GetDockMDIChildCommand()) {
        if (m_bDocked)
            UndockAsChild();
        else
            DockAsBar();
        return 0;
    }
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

BOOL COXMDIChildWndSizeDock::PreTranslateMessage(MSG* pMsg) {
    // A docked child's keys reach it through the frame, which asks it first: its own
    // translation and accelerators still apply.
    return CMDIChildWnd::PreTranslateMessage(pMsg);
}

CMDIChildWnd* COXMDIChildWndSizeDock::GetActiveChild() {
    CMDIFrameWnd* pFrame = m_hWnd != nullptr ? GetMDIFrame() : nullptr;
    if (pFrame == nullptr)
        return nullptr;
    // A size-dock frame keeps its own active child, which may be a docked child the MDI client no
    // longer shows; other frames ask the MDI client.
    CMDIChildWnd* pActive = pFrame->IsKindOf(RUNTIME_CLASS(COXMDIFrameWndSizeDock))
                                ? static_cast<COXMDIFrameWndSizeDock*>(pFrame)->GetActiveChild()
                                : pFrame->MDIGetActive();
    return pActive != nullptr && ::IsWindow(pActive->m_hWnd) ? pActive : nullptr;
}

void COXMDIChildWndSizeDock::ActivateFrame(int nCmdShow) {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pActive = pFrame != nullptr ? pFrame->MDIGetActive(&bMaximized) : nullptr;
    // -1 takes the state of its neighbours: maximized when the active child is maximized or this
    // child is zoomed, minimized when it is iconic.
    if (nCmdShow == -1) {
        if ((pActive != nullptr && bMaximized) || IsZoomed())
            nCmdShow = SW_SHOWMAXIMIZED;
        else if (IsIconic())
            nCmdShow = SW_SHOWMINIMIZED;
    }
    const BOOL bWasVisible = IsWindowVisible();
    CMDIChildWnd::ActivateFrame(nCmdShow);
    RefreshMDIMenu(pFrame);
    const BOOL bVisible = IsWindowVisible();
    if (bVisible == bWasVisible || pFrame == nullptr)
        return;
    // A hidden active child passes the activation to the next child and is drawn inactive; a child
    // that becomes visible is activated.
    if (!bVisible && pFrame->MDIGetActive() == this) {
        // A hidden child hands the activation on.
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDINEXT, reinterpret_cast<WPARAM>(m_hWnd), 0);
        SendMessage(WM_NCACTIVATE, FALSE);
    } else if (bVisible) {
        MDIActivate();
    }
}

void COXMDIChildWndSizeDock::OnUpdateFrameTitle(BOOL bAddToTitle) {
    // The frame's title is updated first, then the child's own text.
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != nullptr)
        pFrame->OnUpdateFrameTitle(bAddToTitle);
    if ((GetStyle() & FWS_ADDTOTITLE) == 0)
        return;
    CDocument* pDocument = GetActiveDocument();
    // A docked child is hidden and may not report an active document, so the document is taken
    // from the bar's view.
    if (pDocument == nullptr && m_bDocked && m_wndViewBar.m_pView != nullptr)
        pDocument = m_wndViewBar.m_pView->GetDocument();
    if (!bAddToTitle || pDocument == nullptr)
        return;
    CString strTitle = pDocument->GetTitle();
    // Example: document title "Report" with m_nWindow 2 gives "Report:2"; with m_nWindow 0 it
    // stays "Report".
    if (m_nWindow > 0) {
        CString strNumber;
        strNumber.Format(":%d", m_nWindow);
        strTitle += strNumber;
    }
    SetWindowText(strTitle);
    // The bar's OnSetText passes the title on to the wrapper or the floating frame.
    if (m_bDocked && m_wndViewBar.m_hWnd != nullptr)
        m_wndViewBar.SetWindowText(strTitle);
}

BOOL COXMDIChildWndSizeDock::DestroyWindow() {
    if (m_hWnd == nullptr)
        return FALSE;
    // Set before the bar goes, so the bar's OnDestroy neither hands the view back nor posts
    // WM_CLOSE to this child.
    m_bClosing = TRUE;
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (m_bDocked && m_wndViewBar.m_pView != nullptr && ::IsWindow(m_wndViewBar.m_pView->m_hWnd)) {
        // The view goes with its child, not with the bar.
        m_wndViewBar.m_wrapper.ReleaseView();
        m_wndViewBar.m_pView->SetParent(this);
    }
    if (m_wndViewBar.m_hWnd != nullptr)
        m_wndViewBar.DestroyWindow();
    if (pFrame != nullptr) {
        if (auto* pSizeFrame = SizeDockFrameOf(this); pSizeFrame != nullptr && pSizeFrame->GetActiveChild() == this)
            pSizeFrame->SetActiveChild(nullptr);
        pFrame->SetActiveView(nullptr, FALSE);
    }
    // The frame's handle is kept so that, once MDIDestroy has run, the frame is touched only while
    // its window still exists.
    const HWND hFrame = pFrame != nullptr ? pFrame->m_hWnd : nullptr;
    MDIDestroy();
    if (hFrame != nullptr && ::IsWindow(hFrame)) {
        pFrame->RecalcLayout();
        pFrame->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

void COXMDIChildWndSizeDock::DockAsBar() {
    if (m_bDocked)
        return;
    CView* pView = GetActiveView();
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pView == nullptr || pFrame == nullptr)
        return;
    // The bar is created once and reused: a later docking only shows it again.
    const BOOL bNewBar = m_wndViewBar.m_hWnd == nullptr;
    if (bNewBar) {
        // A destroyed bar leaves m_bDestroying TRUE, so it is cleared before the bar is created
        // again.
        m_wndViewBar.m_bDestroying = FALSE;
        if (!m_wndViewBar.Create(pFrame, nullptr, 0, kViewBarStyle, CFrameWnd::rectDefault))
            return;
        m_wndViewBar.EnableDocking(m_dwDockStyle);
        m_wndViewBar.ShowWindow(SW_HIDE);
    }
    m_wndViewBar.m_pChildWnd = this;
    m_wndViewBar.m_pView = pView;
    CString strTitle;
    GetWindowText(strTitle);
    m_wndViewBar.SetWindowText(strTitle);
    // The view first moves directly into the bar; for a docked bar OnSizedOrDocked later moves it
    // into the wrapper.
    pView->SetParent(&m_wndViewBar);

    BOOL bMaximized = FALSE;
    CMDIChildWnd* pActive = pFrame->MDIGetActive(&bMaximized);
    // Remembered so that UndockAsChild can show the child maximized again.
    m_wndViewBar.m_bChildMaximized = pActive == this && bMaximized;
    m_bDocked = TRUE;
    // When this is the only child, WM_MDINEXT leaves it the MDI client's active child, and the
    // size-dock frame is not told of another.
    if (pActive == this) {
        // The activation moves on to the next child before this one disappears.
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDINEXT, reinterpret_cast<WPARAM>(m_hWnd), 0);
        if (auto* pSizeFrame = SizeDockFrameOf(this)) {
            ShowWindow(SW_HIDE);
            SendMessage(WM_NCACTIVATE, FALSE);
            if (CMDIChildWnd* pNext = pFrame->MDIGetActive(); pNext != nullptr && pNext != this)
                pSizeFrame->ActivateChild(pNext);
        }
    }
    ShowWindow(SW_HIDE);

    // A reused bar comes back where ShowControlBar left it, and OnSizedOrDocked places the view at
    // once for a floating or a docked bar.
    if (!bNewBar) {
        pFrame->ShowControlBar(&m_wndViewBar, TRUE, FALSE);
        CRect rect;
        m_wndViewBar.GetWindowRect(&rect);
        m_wndViewBar.OnSizedOrDocked(rect.Width(), rect.Height(), m_wndViewBar.IsFloating(), 0);
    } else {
        m_wndViewBar.ShowWindow(SW_SHOWNA);
        // Example: with a dock style of CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT and all four dock bars
        // present, top and bottom are skipped and the bar docks left; with no match,
        // DockControlBar is not called.
        for (const auto& side : kFirstDockSides) {
            if ((m_dwDockStyle & side.dwSide) == 0 || pFrame->GetControlBar(side.nDockBar) == nullptr)
                continue;
            pFrame->DockControlBar(&m_wndViewBar, side.nDockBar);
            break;
        }
    }
    pFrame->RecalcLayout();
    RefreshMDIMenu(pFrame);
}

void COXMDIChildWndSizeDock::UndockAsChild() {
    if (!m_bDocked)
        return;
    CMDIFrameWnd* pFrame = GetMDIFrame();
    CView* pView = m_wndViewBar.m_pView;
    // The view leaves the wrapper and moves into the child before the bar is hidden; the bar stays
    // for reuse.
    if (m_wndViewBar.m_wrapper.m_hWnd != nullptr)
        m_wndViewBar.m_wrapper.ReleaseView();
    if (pView != nullptr && ::IsWindow(pView->m_hWnd))
        pView->SetParent(this);
    if (pFrame != nullptr) {
        // The frame stops naming the view as its active view, and the child takes it as its own.
        if (pFrame->GetActiveView() == pView)
            pFrame->SetActiveView(nullptr, FALSE);
        if (pView != nullptr)
            SetActiveView(pView, FALSE);
        if (m_wndViewBar.m_hWnd != nullptr)
            pFrame->ShowControlBar(&m_wndViewBar, FALSE, FALSE);
        pFrame->RecalcLayout();
    }
    m_bDocked = FALSE;
    BOOL bMaximized = FALSE;
    if (pFrame != nullptr)
        pFrame->MDIGetActive(&bMaximized);
    if (auto* pSizeFrame = SizeDockFrameOf(this))
        pSizeFrame->SetActiveChild(nullptr);
    // Shown maximized when the active child is maximized now or this child was maximized when it
    // docked.
    ShowWindow(bMaximized || m_wndViewBar.m_bChildMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    // Still the MDI client's active child when it was the only one, the child was only
    // drawn inactive: the frame's activation draws it active again.
    if (auto* pSizeFrame = SizeDockFrameOf(this))
        pSizeFrame->ActivateChild(this);
    else
        MDIActivate();
    // The view is sized to the child's client area before the child lays itself out around it.
    if (pView != nullptr && ::IsWindow(pView->m_hWnd)) {
        CRect rect;
        GetClientRect(&rect);
        pView->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        RecalcLayout();
    }
    ShowWindow(SW_SHOW);
    if (pView != nullptr && ::IsWindow(pView->m_hWnd))
        pView->SetFocus();
    RefreshMDIMenu(pFrame);
}
