/*
 * Hosts child windows as the pages of a tab control, one page per tab, keeping each window pointer
 * in its tab's lParam and showing only the active page, sized to the page rectangle. InsertPage,
 * DeletePage and SetActivePage keep m_nActivePage on the same page as tabs come and go. They first
 * take away any placeholder tab, and the next layout (CalcPageRect through OXFitSingleTab) adds it
 * back if it is still needed. Views made here get dialog ids from GetUniqueId, and destroying a
 * page gives its id back for reuse. While something is dragged over a tab, the drop target
 * registered in Create activates that tab's page.
 */
#include "toolkit/bars/tab_view_container.h"

#include "toolkit/bars/tab_client.h"

// Create registers this target on the container, so pWnd is the container itself. m_nLastTab stops
// the same page from being activated again and again while the pointer rests on one tab. A hit on
// the placeholder fails SetActivePage and leaves m_nLastTab as it was. Answering DROPEFFECT_NONE
// means nothing is ever dropped on the tabs.
DROPEFFECT COX3DTabViewDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* /*pDataObject*/, DWORD /*dwKeyState*/,
                                              CPoint point) {
    auto* pContainer = static_cast<COX3DTabViewContainer*>(pWnd);
    if (!pContainer->GetActivateOnDragOver())
        return DROPEFFECT_NONE;
    TCHITTESTINFO hit{};
    hit.pt = point;
    const int nTab = pContainer->HitTest(&hit);
    if (nTab >= 0 && nTab != m_nLastTab && pContainer->SetActivePage(nTab))
        m_nLastTab = nTab;
    return DROPEFFECT_NONE;
}

// Reset so that entering again over the same tab activates its page anew.
void COX3DTabViewDropTarget::OnDragLeave(CWnd* /*pWnd*/) { m_nLastTab = -1; }

// ---------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COX3DTabViewContainer, COXSkinnedTabCtrl)

BEGIN_MESSAGE_MAP(COX3DTabViewContainer, COXSkinnedTabCtrl)
    ON_WM_CREATE()
    ON_NOTIFY_REFLECT(TCN_SELCHANGE, &COX3DTabViewContainer::OnSelChange)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

COX3DTabViewContainer::COX3DTabViewContainer()
    : m_bActivateOnDragOver(TRUE),
      m_nDummyTab(0),
      m_nOffset(0),
      m_nPageOffset(0),
      m_nActivePage(-1),
      m_bInNcPaint(FALSE) {
    m_arrFreeIds.Add(1);
}

COX3DTabViewContainer::~COX3DTabViewContainer() = default;

BOOL COX3DTabViewContainer::Create(CWnd* pParentWnd, const RECT& rect, DWORD dwStyle, UINT nID) {
    // Passes the tab control's class to the other overload, so the call always takes that
    // overload's first branch and keeps the style given here.
    return Create(WC_TABCONTROL, nullptr, dwStyle, rect, pParentWnd, nID, nullptr);
}

BOOL COX3DTabViewContainer::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                                   CWnd* pParentWnd, UINT nID, void* pContext) {
    // lstrcmpi ignores case, so any spelling of the class name counts.
    if (lpszClassName != nullptr && lstrcmpi(lpszClassName, WC_TABCONTROL) == 0) {
        if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
            return FALSE;
        SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        // This registration is what lets OnDragOver switch pages; OnDestroy revokes it.
        m_dropTarget.Register(this);
        return TRUE;
    }
    // For any other class, dwStyle and pContext go unused: only the parent, the rectangle and the
    // id are passed on.
    if (!Create(pParentWnd, rect, kDefaultStyle, nID))
        return FALSE;
    SetWindowText(lpszWindowName);
    return TRUE;
}

// Any index at or past GetPageCount, the placeholder's included, gives NULL; lParam is the window
// pointer that InsertPage stored.
CWnd* COX3DTabViewContainer::GetPage(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetPageCount())
        return nullptr;
    TCITEM item{};
    item.mask = TCIF_PARAM;
    if (!GetItem(nIndex, &item))
        return nullptr;
    return reinterpret_cast<CWnd*>(item.lParam);
}

// Compares window handles, so any CWnd object for the same window matches; nIndex is left
// untouched when nothing matches.
BOOL COX3DTabViewContainer::FindPage(HWND hWnd, int& nIndex) const {
    if (hWnd == nullptr)
        return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        CWnd* pPage = GetPage(i);
        if (pPage != nullptr && pPage->m_hWnd == hWnd) {
            nIndex = i;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL COX3DTabViewContainer::IsPage(CWnd* pWnd) const {
    // Tells only whether the window is a child of this container, not whether a tab stands for it.
    return pWnd != nullptr && ::IsWindow(pWnd->m_hWnd) && ::GetParent(pWnd->m_hWnd) == m_hWnd;
}

// Element 0 is the next id never handed out, and any later elements are ids freed by DeletePage.
// Example: after ids 1, 2 and 3 the array is {4}; destroying the page with id 2 makes it {4, 2};
// the next call returns 2 and leaves {4}, and the call after that returns 4 and stores 5.
int COX3DTabViewContainer::GetUniqueId() {
    if (m_arrFreeIds.GetSize() == 1) {
        const int nId = m_arrFreeIds[0];
        m_arrFreeIds[0] = nId + 1;
        return nId;
    }
    // Freed ids first, so the ids of a long session stay small.
    const INT_PTR nLast = m_arrFreeIds.GetSize() - 1;
    const int nId = m_arrFreeIds[nLast];
    m_arrFreeIds.RemoveAt(nLast);
    return nId;
}

// The placeholder beside a single tab would end up between real ones once pages come or
// go; the next layout puts it back when it is still needed.
void COX3DTabViewContainer::RemovePlaceholder() {
    if (m_nDummyTab != 0) {
        // When there is a placeholder, it is always the last item.
        DeleteItem(GetItemCount() - 1);
        m_nDummyTab = 0;
    }
}

BOOL COX3DTabViewContainer::InsertPage(int nIndex, CWnd* pWnd, LPCTSTR lpszTitle, int nImage, DWORD dwExStyle,
                                       BOOL bActivate) {
    // nIndex may equal the page count, which appends the page after the last real one.
    if (nIndex < 0 || nIndex > GetPageCount() || pWnd == nullptr || !::IsWindow(pWnd->m_hWnd))
        return FALSE;
    // Removed first so that nIndex counts real pages only and the new tab never lands after the
    // placeholder.
    RemovePlaceholder();
    // The window becomes a child of the container, which is what IsPage checks.
    pWnd->SetParent(this);
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    item.pszText = const_cast<LPTSTR>(lpszTitle != nullptr ? lpszTitle : "");
    item.iImage = nImage;
    item.lParam = reinterpret_cast<LPARAM>(pWnd);
    // InsertItem returns the index it used, or -1; any other index would break the active-page
    // bookkeeping below.
    if (InsertItem(nIndex, &item) != nIndex)
        return FALSE;
    // The active page stays the active one when a page comes before it.
    if (m_nActivePage >= nIndex)
        ++m_nActivePage;
    if (dwExStyle != 0)
        pWnd->ModifyStyleEx(0, dwExStyle);
    // Together with the container's WS_EX_CONTROLPARENT, WS_TABSTOP lets the Tab key reach the
    // page.
    pWnd->ModifyStyle(0, WS_TABSTOP);
    if (bActivate)
        SetActivePage(nIndex);
    else if (m_nActivePage >= 0)
        SetCurSel(m_nActivePage);
    return TRUE;
}

BOOL COX3DTabViewContainer::InsertViewPage(int nIndex, CRuntimeClass* pViewClass, CCreateContext* pContext,
                                           LPCTSTR lpszTitle, int nImage, DWORD dwExStyle, BOOL bActivate) {
    if (pViewClass == nullptr)
        return FALSE;
    CCreateContext context;
    // With no context given, one is built from the active page when that page is a view: the new
    // view shares its document and template and takes it as its last view.
    if (pContext == nullptr) {
        context.m_pNewViewClass = pViewClass;
        if (auto* pActiveView = DYNAMIC_DOWNCAST(CView, GetActivePage())) {
            context.m_pCurrentDoc = pActiveView->GetDocument();
            if (context.m_pCurrentDoc != nullptr)
                context.m_pNewDocTemplate = context.m_pCurrentDoc->GetDocTemplate();
            context.m_pLastView = pActiveView;
        }
        pContext = &context;
    }
    auto* pView = static_cast<CWnd*>(pViewClass->CreateObject());
    // CreateObject gives NULL for a class it cannot create; that case is raised as a memory
    // exception.
    if (pView == nullptr)
        AfxThrowMemoryException();
    // Made as a visible child with zero size; it gets the page rectangle once it is activated.
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                       static_cast<UINT>(GetUniqueId()), pContext))
        return FALSE;
    if (!InsertPage(nIndex, pView, lpszTitle, nImage, dwExStyle, bActivate))
        return FALSE;
    // Only real views get WM_INITIALUPDATE, and only after they have their tab.
    if (pView->IsKindOf(RUNTIME_CLASS(CView)))
        pView->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

// Removing the active page first activates a neighbour: the next page, or the first when it was
// the last. Example with pages 0, 1 and 2, where page 1 is active and removed: page 2 is
// activated, tab 1 goes, and the index 2 drops to 1, which still names that page. Removing the
// only page leaves no page active.
BOOL COX3DTabViewContainer::DeletePage(int nIndex, BOOL bDestroy) {
    const int nCount = GetPageCount();
    if (nIndex < 0 || nIndex >= nCount)
        return FALSE;
    CWnd* pPage = GetPage(nIndex);
    if (nIndex == m_nActivePage) {
        if (nCount == 1) {
            m_nActivePage = -1;
        } else {
            SetActivePage(nIndex == nCount - 1 ? 0 : nIndex + 1);
        }
    }
    // With bDestroy FALSE the window stays alive and keeps its id, so the id is not freed.
    if (bDestroy && pPage != nullptr && ::IsWindow(pPage->m_hWnd)) {
        m_arrFreeIds.Add(pPage->GetDlgCtrlID());
        pPage->DestroyWindow();
    }
    // nIndex is below the page count, so removing the trailing placeholder first still leaves it
    // naming the same tab.
    RemovePlaceholder();
    DeleteItem(nIndex);
    // Whichever page is active now, the removed tab no longer counts before it.
    if (m_nActivePage > nIndex)
        --m_nActivePage;
    if (m_nActivePage >= 0)
        SetCurSel(m_nActivePage);
    return TRUE;
}

BOOL COX3DTabViewContainer::DeletePage(CWnd* pWnd, BOOL bDestroy) {
    int nIndex = -1;
    if (pWnd == nullptr || !FindPage(pWnd, nIndex))
        return FALSE;
    return DeletePage(nIndex, bDestroy);
}

BOOL COX3DTabViewContainer::SetActivePage(int nIndex) {
    // Asking for the index already active returns TRUE at once; any index out of range fails and
    // changes nothing, and that includes the placeholder's index.
    if (nIndex == m_nActivePage)
        return TRUE;
    if (nIndex < 0 || nIndex >= GetPageCount())
        return FALSE;
    CWnd* pOld = GetActivePage();
    if (pOld != nullptr && ::IsWindow(pOld->m_hWnd))
        pOld->ShowWindow(SW_HIDE);
    m_nActivePage = nIndex;
    SetCurSel(nIndex);

    CWnd* pPage = GetPage(nIndex);
    // A tab whose window has gone still becomes the selection, but nothing is shown.
    if (pPage == nullptr || !::IsWindow(pPage->m_hWnd))
        return TRUE;
    // Laid out before it is shown, so the page appears at the page rectangle and not where it last
    // was.
    RecalcLayout();
    pPage->ShowWindow(SW_SHOW);
    const HWND hFocus = ::GetFocus();
    // Measured before the active view changes, since SetActiveView moves the focus.
    const BOOL bFocusInside = hFocus != nullptr && (hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus));
    auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent());
    const BOOL bOldWasView = pOld != nullptr && pOld->IsKindOf(RUNTIME_CLASS(CView));
    // Inside a frame, a view page becomes the frame's active view, and leaving a view for a page
    // that is not one clears the active view. In every other case the focus follows only if it was
    // already inside the container.
    if (pFrame != nullptr && pPage->IsKindOf(RUNTIME_CLASS(CView)))
        pFrame->SetActiveView(static_cast<CView*>(pPage), TRUE);
    else if (pFrame != nullptr && bOldWasView)
        pFrame->SetActiveView(nullptr, TRUE);
    else if (bFocusInside)
        pPage->SetFocus();
    pPage->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    return TRUE;
}

// The window rectangle is converted to client coordinates and trimmed by the margin that
// OnNcCalcSize takes. It is narrowed to the control's display area and by m_nPageOffset only when
// OXFitSingleTab leaves the tabs as they are. The one-pixel insets (two at the bottom) and the
// skin's adjustment apply in either case.
void COX3DTabViewContainer::CalcPageRect() {
    CRect rect;
    GetWindowRect(&rect);
    ScreenToClient(&rect);
    rect.DeflateRect(m_nOffset, m_nOffset);
    // An empty rectangle skips the fitting and leaves the placeholder count as it was.
    if (!rect.IsRectEmpty() && OXFitSingleTab(this, m_nDummyTab, rect.Width())) {
        AdjustRect(FALSE, &rect);
        rect.DeflateRect(m_nPageOffset, m_nPageOffset);
    }
    m_rectPage.SetRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 2);
    GetTabSkin()->AdjustNonClientRect(&m_rectPage, 4, this);
}

void COX3DTabViewContainer::RecalcLayout() {
    // Only the active page is moved; a hidden page gets the rectangle when it is activated.
    CWnd* pPage = GetActivePage();
    if (pPage == nullptr || !::IsWindow(pPage->m_hWnd))
        return;
    CalcPageRect();
    pPage->MoveWindow(&m_rectPage, TRUE);
}

int COX3DTabViewContainer::OnCreate(LPCREATESTRUCT /*lpCreateStruct*/) {
    // Default lets the tab control create itself first; its -1 fails the whole creation.
    if (Default() == -1)
        return -1;
    // Tab keys move on into the pages.
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    return 0;
}

void COX3DTabViewContainer::OnSelChange(NMHDR* /*pNotifyStruct*/, LRESULT* pResult) {
    const int nSel = GetCurSel();
    if (nSel >= 0 && !SetActivePage(nSel) && m_nActivePage >= 0)
        SetCurSel(m_nActivePage);  // the placeholder tab has no page to show
    *pResult = 0;
}

void COX3DTabViewContainer::OnNcCalcSize(BOOL /*bCalcValidRects*/, NCCALCSIZE_PARAMS* lpncsp) {
    // Default first lets the tab control work out its own non-client area, and the margin is then
    // taken from the result.
    Default();
    OXInsetTabClient(lpncsp, m_nOffset);
}

void COX3DTabViewContainer::OnNcPaint() {
    CWindowDC dc(this);
    // While this is set, OnEraseBkgnd, reached through OXEraseTabNonClient, clips nothing out:
    // m_rectPage is in client coordinates, not those of the window DC.
    m_bInNcPaint = TRUE;
    const CRect rectWindow = OXEraseTabNonClient(this, &dc);
    m_bInNcPaint = FALSE;
    // The client edge is drawn by hand because the non-client area has just been painted over.
    if (GetExStyle() & WS_EX_CLIENTEDGE)
        dc.Draw3dRect(&rectWindow, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
}

void COX3DTabViewContainer::OnSize(UINT nType, int cx, int cy) {
    Default();
    // A minimised or zero-sized window keeps its old layout.
    if (nType != SIZE_MINIMIZED && cx != 0 && cy != 0)
        RecalcLayout();
}

BOOL COX3DTabViewContainer::OnEraseBkgnd(CDC* pDC) {
    // The page paints itself; erasing under it would flicker.
    if (GetItemCount() > 0 && !m_bInNcPaint)
        pDC->ExcludeClipRect(&m_rectPage);
    OXFillTabBackground(this, pDC, m_nOffset);
    return TRUE;
}

void COX3DTabViewContainer::OnDestroy() {
    // Deletes from the last page down so that the indexes still to come stay valid; each window is
    // destroyed and its id freed.
    for (int i = GetPageCount() - 1; i >= 0; --i)
        DeletePage(i, TRUE);
    m_dropTarget.Revoke();
    Default();
}

void COX3DTabViewContainer::OnSetFocus(CWnd* /*pOldWnd*/) {
    CWnd* pPage = GetActivePage();
    // Hands the focus on to the active page; the container keeps the focus itself only when there
    // is no page.
    if (pPage != nullptr && ::IsWindow(pPage->m_hWnd))
        pPage->SetFocus();
    else
        Default();
}
