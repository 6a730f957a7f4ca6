/*
 * Keeps a tab control in step with the child windows of an MDI frame. COXTabClientWnd subclasses
 * the frame's MDI client window and creates COXTabWorkspace as a child of the frame; when the
 * frame lays out, CalcWindowRect places the tab control over the offered area and hands the
 * smaller display area to the client. MDI create, destroy, activate and size messages on the
 * client post a refresh to the tab control, whose UpdateContents walks the MDI children, adds,
 * renames, re-icons or removes tabs and relayouts the frame when anything changed. m_arrTabs holds
 * one entry per tab item at the same index, and m_bLayoutPending is shared between the two
 * classes. Attach must run before the rest works; Detach undoes it.
 */
#include "toolkit/bars/tab_client.h"

#include "afxext.h"
#include "toolkit/decor/skinned_app.h"

namespace {

// A title's "&" would underline the next letter on the tab; doubled it shows as typed.
CString EscapeAmpersands(const CString& sText) {
    CString sShown = sText;
    // For example "Save & Close" becomes "Save && Close"; the stored, unescaped text is what later
    // comparisons use.
    sShown.Replace("&", "&&");
    return sShown;
}

// A CWnd whose window has already been destroyed fails the handle check as well as a null pointer.
BOOL IsLiveWindow(CWnd* pWnd) { return pWnd != nullptr && ::IsWindow(pWnd->GetSafeHwnd()); }

}  // namespace

// Acts only when the control holds one real tab, alone or followed by the placeholder at index 1
// (nDummyTab is then 1); otherwise returns TRUE. TRUE means the caller may shrink the display area
// with AdjustRect, FALSE that it must not.
BOOL OXFitSingleTab(CTabCtrl* pTab, int& nDummyTab, int nAvailableWidth) {
    const int nCount = pTab->GetItemCount();
    if (!((nCount == 1 && nDummyTab == 0) || (nCount == 2 && nDummyTab == 1)))
        return TRUE;
    // The real tab is measured, never the placeholder beside it: the narrow empty tab
    // would always fit and take itself away at the next layout.
    CRect rectTab;
    pTab->GetItemRect(0, &rectTab);
    // Worked numbers: a 120 px tab fits 200 px (170 < 200) and any placeholder is deleted; in 160
    // px it does not (170 >= 160), so a placeholder is added if none exists and FALSE returned.
    if (rectTab.Width() + 50 < nAvailableWidth) {
        if (nDummyTab == 1) {
            pTab->DeleteItem(1);
            nDummyTab = 0;
        }
        return TRUE;
    }
    // With two items the placeholder is already there, so it is never inserted twice.
    if (nCount == 1) {
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPTSTR>("");
        pTab->InsertItem(1, &item);
        nDummyTab = 1;
    }
    return FALSE;
}

// Shrinks the proposed client rectangle by nOffset on every side; a dimension not larger than
// twice the offset collapses to zero at its left or top edge instead of turning negative, e.g.
// width 10 with offset 5 gives right = left.
void OXInsetTabClient(NCCALCSIZE_PARAMS* lpncsp, int nOffset) {
    RECT& rect = lpncsp->rgrc[0];
    if (rect.right - rect.left > 2 * nOffset) {
        rect.left += nOffset;
        rect.right -= nOffset;
    } else {
        rect.right = rect.left;
    }
    if (rect.bottom - rect.top > 2 * nOffset) {
        rect.top += nOffset;
        rect.bottom -= nOffset;
    } else {
        rect.bottom = rect.top;
    }
}

// Clips the client area out of the window DC so that the WM_ERASEBKGND it sends paints only the
// border band, and returns the window rectangle moved to the origin for the border drawing.
CRect OXEraseTabNonClient(CWnd* pTab, CDC* pWindowDC) {
    CRect rectWindow;
    pTab->GetWindowRect(&rectWindow);
    CRect rectClient;
    pTab->GetClientRect(&rectClient);
    pTab->ClientToScreen(&rectClient);
    // Must run before the next line, which moves rectWindow to the origin and would lose the
    // offset.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    if (!rectClient.IsRectEmpty())
        pWindowDC->ExcludeClipRect(&rectClient);
    pTab->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(pWindowDC->GetSafeHdc()));
    return rectWindow;
}

// Fills the whole window area, converted into client coordinates and widened by nOffset on the
// right and bottom, with the button-face colour; the brush is released when it goes out of scope.
void OXFillTabBackground(CWnd* pTab, CDC* pDC, int nOffset) {
    CRect rect;
    pTab->GetWindowRect(&rect);
    pTab->ScreenToClient(&rect);
    rect.right += nOffset;
    rect.bottom += nOffset;
    CBrush brush(::GetSysColor(COLOR_BTNFACE));
    pDC->FillRect(&rect, &brush);
}

// ---------------------------------------------------------------------------------------

DROPEFFECT COXTabWorkspaceDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* /*pDataObject*/, DWORD /*dwKeyState*/,
                                                 CPoint point) {
    // While something is dragged over the tabs, the MDI child under the cursor is activated;
    // DROPEFFECT_NONE is returned in every case, so the tab control itself accepts no drop.
    auto* pTab = static_cast<COXTabWorkspace*>(pWnd);
    if (!pTab->m_bActivateOnDragOver)
        return DROPEFFECT_NONE;
    TCHITTESTINFO hit{};
    hit.pt = point;
    const int nTab = pTab->HitTest(&hit);
    // m_nLastTab keeps repeated drag-over events on one tab from activating it again; it changes
    // only when an activation happened.
    if (nTab >= 0 && nTab != m_nLastTab) {
        CWnd* pChild = pTab->GetTabWindow(nTab);
        CMDIFrameWnd* pFrame = pTab->GetMDIFrame();
        if (IsLiveWindow(pChild) && pFrame != nullptr) {
            pFrame->MDIActivate(pChild);
            m_nLastTab = nTab;
        }
    }
    return DROPEFFECT_NONE;
}

// Cleared so that re-entering the same tab activates it again.
void COXTabWorkspaceDropTarget::OnDragLeave(CWnd* /*pWnd*/) { m_nLastTab = -1; }

// ---------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COXTabWorkspace, COXSkinnedTabCtrl)

BEGIN_MESSAGE_MAP(COXTabWorkspace, COXSkinnedTabCtrl)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_NOTIFY_REFLECT(TCN_SELCHANGE, &COXTabWorkspace::OnSelChange)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

COXTabWorkspace::~COXTabWorkspace() = default;

// Null once the tab control is detached, since Detach and PostNcDestroy clear m_pTabClientWnd.
CMDIFrameWnd* COXTabWorkspace::GetMDIFrame() const {
    return m_pTabClientWnd != nullptr ? m_pTabClientWnd->GetMDIFrame() : nullptr;
}

// The bounds come from the control's item count, valid for m_arrTabs because both are kept index
// for index.
CWnd* COXTabWorkspace::GetTabWindow(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetTabCount())
        return nullptr;
    return m_arrTabs[nIndex].pWnd;
}

// The child is asked with WM_OX_GETTABTEXT first; a null or empty answer falls back to its window
// title, and a dead window yields an empty string.
CString COXTabWorkspace::GetTabText(CWnd* pChildWnd) {
    CString sText;
    if (!IsLiveWindow(pChildWnd))
        return sText;
    auto pszAnswer = reinterpret_cast<LPCTSTR>(pChildWnd->SendMessage(WM_OX_GETTABTEXT));
    if (pszAnswer != nullptr)
        sText = pszAnswer;
    if (sText.IsEmpty())
        pChildWnd->GetWindowText(sText);
    return sText;
}

// Falls back in four steps: the window's small icon, the class small icon, the window's big icon,
// the class big icon; null if none is set.
HICON COXTabWorkspace::GetWindowIcon(HWND hWnd) {
    auto hIcon = reinterpret_cast<HICON>(::SendMessage(hWnd, WM_GETICON, ICON_SMALL, 0));
    if (hIcon == nullptr)
        hIcon = reinterpret_cast<HICON>(::GetClassLongPtr(hWnd, GCLP_HICONSM));
    if (hIcon == nullptr)
        hIcon = reinterpret_cast<HICON>(::SendMessage(hWnd, WM_GETICON, ICON_BIG, 0));
    if (hIcon == nullptr)
        hIcon = reinterpret_cast<HICON>(::GetClassLongPtr(hWnd, GCLP_HICON));
    return hIcon;
}

// m_arrIcons holds one icon per image, so an icon's array index is its image index; Replace with
// -1 appends a new image in step with Add. A window without an icon gets -1, which shows no image.
int COXTabWorkspace::GetImageIndex(CWnd* pChildWnd) {
    const HICON hIcon = GetWindowIcon(pChildWnd->GetSafeHwnd());
    if (hIcon == nullptr)
        return -1;
    for (INT_PTR i = 0; i < m_arrIcons.GetSize(); ++i)
        if (m_arrIcons[i] == hIcon)
            return static_cast<int>(i);
    if (m_imageList.GetSafeHandle() != nullptr)
        m_imageList.Replace(-1, hIcon);
    return static_cast<int>(m_arrIcons.Add(hIcon));
}

// The buffer must stay locked while SetItem reads it; m_arrTabs is not touched here, callers store
// the raw text themselves.
void COXTabWorkspace::SetTabText(int nIndex, const CString& sText) {
    CString sShown = EscapeAmpersands(sText);
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = sShown.GetBuffer();
    SetItem(nIndex, &item);
    sShown.ReleaseBuffer();
}

// RecalcLayout makes the frame place its client again, which runs CalcWindowRect and thus
// LayoutTabs.
void COXTabWorkspace::RecalcFrameLayout() {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame != nullptr && ::IsWindow(pFrame->GetSafeHwnd()))
        pFrame->RecalcLayout(TRUE);
}

// Returns FALSE for a dead window, one that is not an MDI child, or a hidden one when bOnlyVisible
// is set; an index outside 0..count throws. The class name is recorded for FindTab's identity
// check.
BOOL COXTabWorkspace::InsertTab(int nIndex, CWnd* pChildWnd, BOOL bRecalcLayout, BOOL bOnlyVisible) {
    if (!IsLiveWindow(pChildWnd) || (pChildWnd->GetExStyle() & WS_EX_MDICHILD) == 0)
        return FALSE;
    if (bOnlyVisible && !pChildWnd->IsWindowVisible())
        return FALSE;
    if (nIndex < 0 || nIndex > GetTabCount())
        AfxThrowInvalidArgException();

    TAB_ITEM_ENTRY entry;
    char szClass[513] = {};
    ::GetClassName(pChildWnd->GetSafeHwnd(), szClass, sizeof szClass);
    entry.sWndClass = szClass;
    entry.sText = GetTabText(pChildWnd);
    entry.pWnd = pChildWnd;

    CString sShown = EscapeAmpersands(entry.sText);
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = sShown.GetBuffer();
    item.iImage = GetImageIndex(pChildWnd);
    // The first tab turns an empty control into a full strip, so it is repainted whole.
    const BOOL bWasEmpty = GetTabCount() == 0;
    InsertItem(nIndex, &item);
    sShown.ReleaseBuffer();
    if (bWasEmpty && bRecalcLayout)
        Invalidate();
    // Inserted at the same index as the control item, keeping the two in step.
    m_arrTabs.InsertAt(nIndex, entry);
    if (bRecalcLayout)
        RecalcFrameLayout();
    return TRUE;
}

// Returns the index of the entry whose CWnd holds hWnd and whose recorded class matches the
// window's current class, or -1 for a null handle or no match.
int COXTabWorkspace::FindTab(HWND hWnd) const {
    if (hWnd == nullptr)
        return -1;
    // A handle can be reused by another window, and a window can be given another class:
    // neither is the child the tab was made for.
    char szClass[513] = {};
    ::GetClassName(hWnd, szClass, sizeof szClass);
    for (INT_PTR i = 0; i < m_arrTabs.GetSize(); ++i) {
        const TAB_ITEM_ENTRY& entry = m_arrTabs[i];
        if (entry.pWnd != nullptr && entry.pWnd->m_hWnd == hWnd && entry.sWndClass == szClass)
            return static_cast<int>(i);
    }
    return -1;
}

// Removes the control item and the entry at the same index; FALSE when the window has no tab.
BOOL COXTabWorkspace::RemoveTab(CWnd* pChildWnd, BOOL bRecalcLayout) {
    const int nTab = FindTab(pChildWnd);
    if (nTab < 0)
        return FALSE;
    DeleteItem(nTab);
    m_arrTabs.RemoveAt(nTab);
    if (bRecalcLayout)
        RecalcFrameLayout();
    return TRUE;
}

// Walks every MDI child: a tabbed visible child gets its text, icon and selection refreshed, a
// tabbed hidden one loses its tab, and an untabbed one is appended when bAddNew is set. The frame
// is relaid out once at the end if anything changed.
void COXTabWorkspace::UpdateContents(BOOL bAddNew, BOOL bUpdateIcons) {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == nullptr || m_hWnd == nullptr)
        return;
    // Seeded with the pending flag so that a resize forces one relayout even when no tab changes.
    BOOL bChanged = m_pTabClientWnd->m_bLayoutPending;

    CWnd* pActive = pFrame->MDIGetActive();
    // The active child's first sibling and the client's first child both start the same list of
    // MDI children.
    HWND hChild = pActive != nullptr ? ::GetWindow(pActive->m_hWnd, GW_HWNDFIRST)
                                     : ::GetWindow(pFrame->m_hWndMDIClient, GW_CHILD);
    int nWantedSel = -1;
    for (; hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        CWnd* pChild = CWnd::FromHandle(hChild);
        const int nTab = FindTab(hChild);
        const BOOL bVisible = ::IsWindowVisible(hChild);
        if (nTab >= 0 && bVisible) {
            // FromHandle may return a temporary CWnd, so handles are compared as well as pointers.
            if (pChild == pActive || (pActive != nullptr && hChild == pActive->m_hWnd))
                nWantedSel = nTab;
            const CString sText = GetTabText(pChild);
            if (sText != m_arrTabs[nTab].sText) {
                m_arrTabs[nTab].sText = sText;
                SetTabText(nTab, sText);
                bChanged = TRUE;
            }
            if (bUpdateIcons) {
                TCITEM item{};
                item.mask = TCIF_IMAGE;
                GetItem(nTab, &item);
                const int nImage = GetImageIndex(pChild);
                if (item.iImage != nImage) {
                    item.iImage = nImage;
                    SetItem(nTab, &item);
                }
            }
        } else if (nTab >= 0) {
            DeleteItem(nTab);
            m_arrTabs.RemoveAt(nTab);
            // Later tabs shift down by one: a wanted selection at 3 with tab 1 removed becomes 2.
            if (nWantedSel > nTab)
                --nWantedSel;
            bChanged = TRUE;
        } else if (bAddNew) {
            const int nEnd = GetTabCount();
            // Passing FALSE defers the layout to the single recalculation below; TRUE keeps hidden
            // children untabbed.
            if (InsertTab(nEnd, pChild, FALSE, TRUE)) {
                if (pActive != nullptr && hChild == pActive->m_hWnd)
                    nWantedSel = nEnd;
                else if (nWantedSel >= nEnd)
                    ++nWantedSel;
                bChanged = TRUE;
            }
        }
    }

    // The selection moves only when the active child has a tab.
    if (nWantedSel >= 0 && nWantedSel != GetCurSel()) {
        SetCurSel(nWantedSel);
        bChanged = TRUE;
    }
    // Relaid out once for all changes, which also settles the pending layout.
    if (bChanged) {
        RecalcFrameLayout();
        m_pTabClientWnd->m_bLayoutPending = FALSE;
    }
}

// Default runs the control's own creation first; the 500 ms refresh timer, the small-icon image
// list, the font and the drop target follow, and any failure returns -1 so creation fails.
int COXTabWorkspace::OnCreate(LPCREATESTRUCT /*lpCreateStruct*/) {
    if (Default() == -1)
        return -1;
    if (SetTimer(IDT_OX_TABWORKSPACE_REFRESH, 500, nullptr) == 0)
        return -1;
    if (!m_imageList.Create(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), ILC_COLOR8 | ILC_MASK,
                            4, 4))
        return -1;
    SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    SetImageList(&m_imageList);
    if (!m_dropTarget.Register(this))
        return -1;
    return 0;
}

// Timer ticks and refreshes posted by PostRefresh use the same id and take this path, adding new
// children but leaving icons as they are.
void COXTabWorkspace::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == IDT_OX_TABWORKSPACE_REFRESH)
        UpdateContents(TRUE, FALSE);
    else
        Default();
}

// A tab chosen by the user activates its child through the MDI client, then the frame is relaid
// out.
void COXTabWorkspace::OnSelChange(NMHDR* /*pNotifyStruct*/, LRESULT* pResult) {
    CWnd* pChild = GetTabWindow(GetCurSel());
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (IsLiveWindow(pChild) && pFrame != nullptr)
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pChild->m_hWnd), 0);
    RecalcFrameLayout();
    *pResult = 0;
}

// Restores the selected child only when it is the active one and maximized; otherwise it is
// maximized.
void COXTabWorkspace::OnLButtonDblClk(UINT /*nFlags*/, CPoint /*point*/) {
    CWnd* pChild = GetTabWindow(GetCurSel());
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!IsLiveWindow(pChild) || pFrame == nullptr)
        return;
    BOOL bMaximized = FALSE;
    CWnd* pActive = pFrame->MDIGetActive(&bMaximized);
    if (pActive != nullptr && pActive->m_hWnd == pChild->m_hWnd && bMaximized)
        pFrame->MDIRestore(pChild);
    else
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pChild->m_hWnd), 0);
}

// The standard non-client size is computed first, then the client is inset by m_nOffset.
void COXTabWorkspace::OnNcCalcSize(BOOL /*bCalcValidRects*/, NCCALCSIZE_PARAMS* lpncsp) {
    Default();
    OXInsetTabClient(lpncsp, m_nOffset);
}

// The border band is erased, then the skin draws the border; an attached control uses its client
// window's skin, a detached one its own.
void COXTabWorkspace::OnNcPaint() {
    CWindowDC dc(this);
    const CRect rectWindow = OXEraseTabNonClient(this, &dc);
    COXTabSkin* pSkin = m_pTabClientWnd != nullptr ? m_pTabClientWnd->GetTabSkin() : GetTabSkin();
    pSkin->DrawBorder(&dc, rectWindow, this);
}

// The drop target is revoked while the window still exists; the icon array is emptied with the
// image list so their indices keep matching.
void COXTabWorkspace::OnDestroy() {
    m_dropTarget.Revoke();
    Default();
    m_imageList.DeleteImageList();
    KillTimer(IDT_OX_TABWORKSPACE_REFRESH);
    m_arrIcons.RemoveAll();
}

// Returning TRUE tells Windows the background is erased, so no default erase follows.
BOOL COXTabWorkspace::OnEraseBkgnd(CDC* pDC) {
    OXFillTabBackground(this, pDC, m_nOffset);
    return TRUE;
}

// ---------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COXTabClientWnd, CWnd)

BEGIN_MESSAGE_MAP(COXTabClientWnd, CWnd)
    ON_MESSAGE(WM_MDIACTIVATE, &COXTabClientWnd::OnMDIActivate)
    ON_MESSAGE(WM_MDICREATE, &COXTabClientWnd::OnMDICreate)
    ON_MESSAGE(WM_MDIDESTROY, &COXTabClientWnd::OnMDIDestroy)
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_NCPAINT()
END_MESSAGE_MAP()

COXTabClientWnd::COXTabClientWnd() : m_pFrame(nullptr), m_bLayoutPending(FALSE), m_nDummyTab(0), m_pTabSkin(nullptr) {}

// Destroys the tab control if it still lives, gives the client window back its own procedure and
// frees the skin this object owns.
COXTabClientWnd::~COXTabClientWnd() {
    if (m_tab.m_hWnd != nullptr && ::IsWindow(m_tab.m_hWnd))
        m_tab.DestroyWindow();
    if (m_hWnd != nullptr)
        UnsubclassWindow();
    delete m_pTabSkin;
}

COXTabSkin* COXTabClientWnd::GetTabSkin() {
    return GetElementSkin<COXTabSkin, COXTabSkinClassic>(&COXSkin::GetTabSkin, m_pTabSkin);
}

// Fails when already attached, when the frame is null or not an MDI frame, or when the client
// window is missing or already has a permanent CWnd. The tab control is created as a child of the
// frame; if that fails Detach undoes the subclassing.
BOOL COXTabClientWnd::Attach(CMDIFrameWnd* pFrame, DWORD dwTabStyle) {
    if (m_pFrame != nullptr || pFrame == nullptr || !pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return FALSE;
    const HWND hClient = pFrame->m_hWndMDIClient;
    if (hClient == nullptr || CWnd::FromHandlePermanent(hClient) != nullptr)
        return FALSE;
    if (!SubclassWindow(hClient))
        return FALSE;
    m_pFrame = pFrame;
    // The tab control reaches the frame and the skin through this pointer.
    m_tab.m_pTabClientWnd = this;
    m_nDummyTab = 0;
    if (!m_tab.Create(dwTabStyle | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_FOCUSNEVER, CRect(0, 0, 0, 0), pFrame,
                      IDC_OX_TABWORKSPACE)) {
        Detach();
        return FALSE;
    }
    // Lays out the new control, then fills it with the existing children.
    pFrame->RecalcLayout(TRUE);
    m_tab.UpdateContents(TRUE, FALSE);
    return TRUE;
}

// Reverses Attach; the frame pointer is kept past clearing m_pFrame so the last layout runs with
// the tab control gone, where CalcWindowRect skips LayoutTabs.
BOOL COXTabClientWnd::Detach() {
    if (m_pFrame == nullptr)
        return FALSE;
    if (m_tab.m_hWnd != nullptr)
        m_tab.DestroyWindow();
    m_tab.m_arrTabs.RemoveAll();
    m_tab.m_pTabClientWnd = nullptr;
    m_nDummyTab = 0;
    if (m_hWnd != nullptr)
        UnsubclassWindow();
    CMDIFrameWnd* pFrame = m_pFrame;
    m_pFrame = nullptr;
    if (::IsWindow(pFrame->GetSafeHwnd()))
        pFrame->RecalcLayout(TRUE);
    return TRUE;
}

// The client window itself is gone, so links are cleared without touching windows.
void COXTabClientWnd::PostNcDestroy() {
    m_tab.m_pTabClientWnd = nullptr;
    m_tab.m_arrTabs.RemoveAll();
    m_pFrame = nullptr;
    m_nDummyTab = 0;
}

// Posted rather than sent, so the refresh runs after the current MDI message has finished.
void COXTabClientWnd::PostRefresh() {
    if (m_tab.m_hWnd != nullptr)
        m_tab.PostMessage(WM_TIMER, IDT_OX_TABWORKSPACE_REFRESH);
}

// Default returns the new child's handle, nonzero on success; the selection is cleared until the
// refresh adds and selects the new tab.
LRESULT COXTabClientWnd::OnMDICreate(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    const LRESULT result = Default();
    if (result != 0 && m_tab.m_hWnd != nullptr) {
        m_tab.SetCurSel(-1);
        PostRefresh();
    }
    return result;
}

// The tab is removed before Default destroys the child, while FindTab can still match its handle
// and class.
LRESULT COXTabClientWnd::OnMDIDestroy(WPARAM wParam, LPARAM /*lParam*/) {
    m_tab.RemoveTab(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), TRUE);
    const LRESULT result = Default();
    PostRefresh();
    return result;
}

// The tab of the newly active child is selected at once, before the posted refresh.
LRESULT COXTabClientWnd::OnMDIActivate(WPARAM wParam, LPARAM /*lParam*/) {
    const LRESULT result = Default();
    const int nTab = m_tab.FindTab(reinterpret_cast<HWND>(wParam));
    if (nTab >= 0) {
        m_tab.SetCurSel(nTab);
        // Tabs that move their selected row next to the page change the layout.
        if (m_tab.GetStyle() & TCS_SCROLLOPPOSITE)
            m_bLayoutPending = TRUE;
    }
    PostRefresh();
    return result;
}

// Marks the layout pending so the next refresh relays out even if no tab changed.
void COXTabClientWnd::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/) {
    Default();
    m_bLayoutPending = TRUE;
    PostRefresh();
}

// nStatus 0 means ShowWindow was called directly; the tab control follows, and a hidden control
// makes CalcWindowRect skip the tab layout.
void COXTabClientWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    Default();
    if (nStatus == 0 && m_tab.m_hWnd != nullptr)
        m_tab.ModifyStyle(bShow ? 0 : WS_VISIBLE, bShow ? WS_VISIBLE : 0);
}

void COXTabClientWnd::OnNcPaint() { GetTabSkin()->OnNcPaint(this); }

// lpRect arrives as the area offered to the MDI client and leaves as the display area inside the
// tab control; the control is moved and restyled to measure, then placed over the whole offered
// area and shown.
void COXTabClientWnd::LayoutTabs(LPRECT lpRect) {
    const DWORD dwStyle = m_tab.GetStyle();
    const int nOffset = m_tab.m_nOffset;
    const CRect rectOffered(lpRect);
    CRect rect(rectOffered);

    if ((dwStyle & TCS_BUTTONS) && (dwStyle & TCS_VERTICAL)) {
        // The control lays out vertical buttons only as horizontal ones: measure them on
        // the exchanged rectangle and turn the result back.
        const CRect rectSwapped(rectOffered.TopLeft(), CSize(rectOffered.Height(), rectOffered.Width()));
        m_tab.SetWindowPos(nullptr, rectSwapped.left, rectSwapped.top, rectSwapped.Width(), rectSwapped.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
        rect.DeflateRect(nOffset, nOffset);
        CRect rectWork(rectSwapped);
        rectWork.DeflateRect(nOffset, nOffset);
        const CRect rectBefore(rectWork);
        // Worked numbers: if AdjustRect moves the work rectangle's top by 24 and left by 2, the
        // result gets top + 2 and, for left-side buttons, left + 24.
        const DWORD dwRemove = TCS_VERTICAL | (dwStyle & TCS_RIGHT);
        ::SetWindowLong(m_tab.m_hWnd, GWL_STYLE, static_cast<LONG>(dwStyle & ~dwRemove));
        m_tab.AdjustRect(FALSE, &rectWork);
        ::SetWindowLong(m_tab.m_hWnd, GWL_STYLE, static_cast<LONG>(dwStyle));
        rect.top += rectWork.left - rectBefore.left;
        if (!(dwStyle & TCS_RIGHT))
            rect.left += rectWork.top - rectBefore.top;
        rect.right = rect.left + rectWork.Height();
        rect.bottom = rect.top + rectWork.Width();
    } else {
        m_tab.SetWindowPos(nullptr, rectOffered.left, rectOffered.top, rectOffered.Width(), rectOffered.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
        // Same collapse as OXInsetTabClient: too small a dimension becomes zero instead of
        // negative.
        if (rect.Width() > 2 * nOffset)
            rect.DeflateRect(nOffset, 0);
        else
            rect.right = rect.left;
        if (rect.Height() > 2 * nOffset)
            rect.DeflateRect(0, nOffset);
        else
            rect.bottom = rect.top;
        // Bottom buttons are measured as top ones and the strip height is taken off the bottom,
        // e.g. a top moved by 30 lowers the bottom by 30.
        if ((dwStyle & TCS_BUTTONS) && (dwStyle & TCS_BOTTOM)) {
            ::SetWindowLong(m_tab.m_hWnd, GWL_STYLE, static_cast<LONG>(dwStyle & ~TCS_BOTTOM));
            CRect rectTop(rect);
            m_tab.AdjustRect(FALSE, &rectTop);
            ::SetWindowLong(m_tab.m_hWnd, GWL_STYLE, static_cast<LONG>(dwStyle));
            rect.bottom -= rectTop.top - rect.top;
        } else if (OXFitSingleTab(&m_tab, m_nDummyTab, rect.Width())) {
            m_tab.AdjustRect(FALSE, &rect);
        }
    }
    m_tab.SetWindowPos(nullptr, rectOffered.left, rectOffered.top, rectOffered.Width(), rectOffered.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // An inverted result is turned into an empty rectangle.
    if (rect.left > rect.right || rect.top > rect.bottom)
        rect.SetRectEmpty();
    *lpRect = rect;
}

// The tabs are laid out only when the control exists and is visible; the skin then adjusts for its
// border before the base class adds the window's own frame.
void COXTabClientWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
    if (m_tab.m_hWnd != nullptr && (m_tab.GetStyle() & WS_VISIBLE))
        LayoutTabs(lpClientRect);
    GetTabSkin()->AdjustNonClientRect(lpClientRect, 5, &m_tab);
    CWnd::CalcWindowRect(lpClientRect, nAdjustType);
}

// A detached control writes the same defaults that LoadState reads when a value is missing.
BOOL COXTabClientWnd::SaveState(LPCTSTR lpszSection) {
    CWinApp* pApp = AfxGetApp();
    const BOOL bAttached = IsAttached() && m_tab.m_hWnd != nullptr;
    pApp->WriteProfileInt(lpszSection, "IsAttached", bAttached ? 1 : 0);
    pApp->WriteProfileInt(lpszSection, "Offset", bAttached ? m_tab.m_nOffset : 1);
    pApp->WriteProfileInt(lpszSection, "Style", bAttached ? static_cast<int>(m_tab.GetStyle()) : 64);
    return TRUE;
}

// When not attached it changes nothing and returns FALSE only if the profile asks for attachment.
// A matching stored state is left as is; otherwise the frame is detached and, if stored so,
// attached again with the stored style.
BOOL COXTabClientWnd::LoadState(LPCTSTR lpszSection) {
    CWinApp* pApp = AfxGetApp();
    const BOOL bStoredAttached = pApp->GetProfileInt(lpszSection, "IsAttached", 1) != 0;
    const int nStoredOffset = static_cast<int>(pApp->GetProfileInt(lpszSection, "Offset", 1));
    const DWORD dwStoredStyle = pApp->GetProfileInt(lpszSection, "Style", 64);
    if (!IsAttached())
        return bStoredAttached ? FALSE : TRUE;
    if (bStoredAttached && nStoredOffset == m_tab.m_nOffset && dwStoredStyle == m_tab.GetStyle())
        return TRUE;

    CMDIFrameWnd* pFrame = m_pFrame;
    Detach();
    if (bStoredAttached) {
        if (!Attach(pFrame, dwStoredStyle))
            return FALSE;
        // The offset is applied after Attach, so the frame-changed move and a second layout are
        // needed to recompute the non-client inset with it.
        m_tab.m_nOffset = nStoredOffset;
        m_tab.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
        pFrame->RecalcLayout(TRUE);
    }
    return TRUE;
}
