/*
 * Keeps the tab control's items in step with the sizeable bars docked in one size dock bar. Each
 * item's lParam holds its CControlBar pointer, and its text is the bar's window title. InsertTab
 * gathers the dock bar's visible sizeable bars into the group. RemoveTab and RemoveStrayTabs drop
 * pages and break up a group left with one page. Refresh shows only the selected page's bar and
 * fits it to the dock bar. m_pLastSelectedBar remembers the page shown last, so a horizontal group
 * keeps its width across selections. A press followed by a move of a few pixels on a page becomes
 * a live drag of that page's bar.
 */
#include "toolkit/bars/dock_tab_ctrl.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/bars/size_control_bar.h"
#include "toolkit/bars/size_dock_bar.h"

IMPLEMENT_DYNAMIC(COXDockTabCtrl, COXSkinnedTabCtrl)

BEGIN_MESSAGE_MAP(COXDockTabCtrl, COXSkinnedTabCtrl)
    ON_WM_CREATE()
    ON_NOTIFY_REFLECT(TCN_SELCHANGE, &COXDockTabCtrl::OnSelChange)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {

// A page pressed and moved this far starts dragging its bar.
constexpr int kDragThreshold = 4;
// A tab's text is kept to this many characters when its page moves.
constexpr int kMaxTabText = 256;
// Space in pixels around each tab's text, handed to SetPadding once in OnCreate.
constexpr int kTabPaddingX = 12;
constexpr int kTabPaddingY = 4;
// A page in a side dock bar keeps clear of the splitter on its inner edge.
constexpr int kLeftDockInset = 3;
constexpr int kRightDockInset = 4;
// Added to the recorded vertical dock height, beyond the height of the rectangle the page is moved
// to in Refresh.
constexpr int kVertHeightGrowth = 5;

} // namespace

// The dock bar is not owned. It is dereferenced unchecked in TabFromPoint, InsertTab, RemoveTab,
// Refresh and others, so it must not be null.
COXDockTabCtrl::COXDockTabCtrl(COXSizeDockBar* pSizeDockBar) : m_pSizeDockBar(pSizeDockBar) {}

COXDockTabCtrl::~COXDockTabCtrl() = default;

int COXDockTabCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (COXSkinnedTabCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The font is made only once. 80 is in tenths of a point, which gives an 8-point font.
    if (m_font.m_hObject == nullptr)
        m_font.CreatePointFont(80, "MS Sans Serif");
    // lParam is left 0, so the control takes the font without redrawing now.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.m_hObject));
    SetPadding(CSize(kTabPaddingX, kTabPaddingY));
    return 0;
}

// ---- pages ----

int COXDockTabCtrl::FindTab(CControlBar* pBar) {
    // Before the window exists, or for a null bar, no page can match.
    if (m_hWnd == nullptr || pBar == nullptr)
        return -1;
    const int nCount = GetItemCount();
    // Linear scan over the lParam pointers; the first page carrying the bar wins.
    for (int i = 0; i < nCount; ++i)
        if (GetTabBar(i) == pBar)
            return i;
    return -1;
}

CControlBar* COXDockTabCtrl::GetTabBar(int nIndex) {
    TCITEM item{};
    item.mask = TCIF_PARAM;
    // GetItem fails for an index out of range, so such an index yields null rather than a stale
    // pointer.
    if (m_hWnd == nullptr || !GetItem(nIndex, &item))
        return nullptr;
    return reinterpret_cast<CControlBar*>(item.lParam);
}

// The strip is the dock bar window's lowest kHitStripHeight pixels, clipped to the window.
// Example: with top 100 and bottom 300 the strip is 252..300; with top 270 it stays 270..300. The
// bar argument plays no part.
int COXDockTabCtrl::TabFromPoint(CPoint ptScreen, CControlBar* /*pBar*/) {
    if (m_hWnd == nullptr)
        return -1;
    CRect rectStrip;
    m_pSizeDockBar->GetWindowRect(&rectStrip);
    rectStrip.top = std::max<LONG>(rectStrip.top, rectStrip.bottom - kHitStripHeight);
    if (!rectStrip.PtInRect(ptScreen))
        return -1;
    TCHITTESTINFO hit{};
    hit.pt = ptScreen;
    ScreenToClient(&hit.pt);
    // HitTest gives -1 between or beyond tabs; max turns that into page 0.
    return std::max(0, HitTest(&hit));
}

// The title is cut to kMaxTabText characters. The buffer from GetBuffer is released only after
// InsertItem, so it stays valid while the item is inserted. Returns InsertItem's index, -1 on
// failure.
int COXDockTabCtrl::InsertPage(int nIndex, CControlBar* pBar) {
    CString strTitle;
    pBar->GetWindowText(strTitle);
    strTitle = strTitle.Left(kMaxTabText);
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = strTitle.GetBuffer();
    item.lParam = reinterpret_cast<LPARAM>(pBar);
    const int nAt = InsertItem(nIndex, &item);
    strTitle.ReleaseBuffer();
    return nAt;
}

void COXDockTabCtrl::MoveTab(int nFrom, int nTo, CPoint ptScreen) {
    const int nCount = GetItemCount();
    // Out-of-range or equal indexes leave the pages as they are.
    if (nFrom == nTo || nFrom < 0 || nTo < 0 || nFrom >= nCount || nTo >= nCount)
        return;
    CRect rectTo;
    GetItemRect(nTo, &rectTo);
    CPoint pt = ptScreen;
    ScreenToClient(&pt);
    // The page moves only once the point is past the middle of the tab it takes over,
    // so that a tab does not flip to and fro under the cursor.
    const int xMiddle = rectTo.CenterPoint().x;
    // Example: dragging page 0 towards page 1, whose tab spans x 80..160 (middle 120). At x 110
    // nothing moves; at x 130 the page moves. Going left, the point must be left of the middle.
    if ((nTo > nFrom && pt.x <= xMiddle) || (nTo < nFrom && pt.x >= xMiddle))
        return;
    CControlBar* pBar = GetTabBar(nFrom);
    // Deleting the item may change the selection, so whether it was selected is read first and
    // restored at the new index.
    const BOOL bSelected = GetCurSel() == nFrom;
    DeleteItem(nFrom);
    InsertPage(nTo, pBar);
    if (bSelected)
        SetCurSel(nTo);
}

// A bar that the dock bar does not hold is not taken.
void COXDockTabCtrl::InsertTab(COXSizeControlBar* pBar, int nIndex, BOOL bRefresh) {
    if (m_hWnd == nullptr || pBar == nullptr || m_pSizeDockBar->FindSizeControlBar(pBar) == nullptr)
        return;
    // The dock bar's other sizeable bars join first. A bar the user has hidden stays out
    // of the group: it would come back as a page otherwise.
    for (int i = 0; i < m_pSizeDockBar->m_arrBars.GetSize(); ++i) {
        // Null entries in m_arrBars and placeholders hold no bar and are skipped.
        void* p = m_pSizeDockBar->m_arrBars[i];
        if (p == nullptr || CDockBar::IsPlaceHolder(p))
            continue;
        auto* pOther = static_cast<CControlBar*>(p);
        // Each such bar goes in at index 0, so these bars end up in reverse array order ahead of
        // pBar's place.
        if (pOther != pBar && COXSizeDockBar::IsSizeable(pOther) && pOther->IsVisible() && FindTab(pOther) < 0)
            InsertPage(0, pOther);
    }
    // An existing page for the bar is dropped first, so the bar appears only once.
    const int nOld = FindTab(pBar);
    if (nOld >= 0)
        DeleteItem(nOld);
    // Example: nIndex 7 with 3 pages becomes 3, an append; a negative index becomes 0.
    nIndex = std::clamp(nIndex, 0, GetItemCount());
    InsertPage(nIndex, pBar);
    SetCurSel(nIndex);
    m_pSizeDockBar->RepositionTabCtrl();
    if (bRefresh) {
        Refresh();
        return;
    }
    // Without a refresh, only the other pages' bars are hidden. The new page's bar is neither
    // shown nor resized here, and it is recorded directly as the last selected page.
    const int nCount = GetItemCount();
    for (int i = 0; i < nCount; ++i)
        if (i != nIndex)
            ShowPageBar(GetTabBar(i), FALSE);
    m_pLastSelectedBar = pBar;
}

void COXDockTabCtrl::RemoveTab(COXSizeControlBar* pBar) {
    if (m_hWnd == nullptr || pBar == nullptr)
        return;
    const int nAt = FindTab(pBar);
    // A group of two falls apart: the page left over is a bar of its own again.
    if (GetItemCount() - (nAt >= 0 ? 1 : 0) == 1) {
        const int nOther = nAt == 0 ? 1 : 0;
        CControlBar* pOther = GetTabBar(nOther);
        DeleteItem(nOther);
        ShowPageBar(pOther, TRUE);
    }
    // Looked up again because removing the other page may have shifted pBar's index.
    const int nNow = FindTab(pBar);
    if (nNow >= 0)
        DeleteItem(nNow);
    if (m_pLastSelectedBar == pBar)
        m_pLastSelectedBar = nullptr;
    if (GetItemCount() >= 2) {
        // Selects the page before the removed one, or the first page. When pBar was not found,
        // nNow is -1 and max picks 0.
        SetCurSel(std::max(0, nNow - 1));
        Refresh();
    } else if (GetItemCount() == 0) {
        // Removing the last pages leaves no page for the pointer to name.
        m_pLastSelectedBar = nullptr;
    }
    m_pSizeDockBar->RepositionTabCtrl();
}

void COXDockTabCtrl::RemoveStrayTabs() {
    if (m_hWnd == nullptr)
        return;
    BOOL bRemoved = FALSE;
    // Walks backwards so that deleting an item does not shift the indexes still to be visited.
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        CControlBar* pBar = GetTabBar(i);
        // A page is stray when it has no bar, or when its bar now docks in another dock bar or
        // floats.
        if (pBar == nullptr || pBar->m_pDockBar != m_pSizeDockBar) {
            if (m_pLastSelectedBar == pBar)
                m_pLastSelectedBar = nullptr;
            DeleteItem(i);
            bRemoved = TRUE;
        }
    }
    if (!bRemoved)
        return;
    // As in RemoveTab, a single page left over becomes a bar of its own again.
    if (GetItemCount() == 1) {
        CControlBar* pLast = GetTabBar(0);
        DeleteItem(0);
        ShowPageBar(pLast, TRUE);
        m_pLastSelectedBar = nullptr;
    } else if (GetItemCount() > 1) {
        // Deleting the selected page can leave no selection, so the first page is selected.
        if (GetCurSel() < 0)
            SetCurSel(0);
        Refresh();
    }
    m_pSizeDockBar->RepositionTabCtrl();
}

void COXDockTabCtrl::ShowPageBar(CControlBar* pBar, BOOL bShow) {
    // Skips bars without a window and bars already in the wanted state. The frame's ShowControlBar
    // is called with delay TRUE, so the frame's layout is redone later rather than at once.
    if (pBar == nullptr || pBar->m_hWnd == nullptr || pBar->IsVisible() == bShow)
        return;
    if (CFrameWnd* pFrame = m_pSizeDockBar->GetDockingFrame())
        pFrame->ShowControlBar(pBar, bShow, TRUE);
}

void COXDockTabCtrl::Refresh() {
    if (m_hWnd == nullptr)
        return;
    const int nSel = GetCurSel();
    const int nCount = GetItemCount();
    CControlBar* pSelected = nSel >= 0 ? GetTabBar(nSel) : nullptr;
    // The other pages are hidden before the selected one is shown.
    for (int i = 0; i < nCount; ++i)
        if (i != nSel)
            ShowPageBar(GetTabBar(i), FALSE);
    if (pSelected == nullptr)
        return;
    ShowPageBar(pSelected, TRUE);

    auto* pSizeBar = COXSizeDockBar::IsSizeable(pSelected) ? static_cast<COXSizeControlBar*>(pSelected) : nullptr;
    if (pSizeBar != nullptr) {
        if (m_pSizeDockBar->IsHorz()) {
            // The group keeps its width whichever page is shown.
            if (m_pLastSelectedBar != nullptr && m_pLastSelectedBar != pSelected && FindTab(m_pLastSelectedBar) >= 0 &&
                COXSizeDockBar::IsSizeable(m_pLastSelectedBar))
                pSizeBar->m_HorzDockSize.cx = static_cast<COXSizeControlBar*>(m_pLastSelectedBar)->m_HorzDockSize.cx;
        } else {
            // Example: client 0,0,200,500 and a tab strip height of 24 give 0,0,200,476. In a left
            // dock bar the right edge becomes 197, and m_VertDockSize becomes 197 x 481.
            CRect rect;
            m_pSizeDockBar->GetClientRect(&rect);
            rect.bottom -= m_pSizeDockBar->GetTabStripHeight();
            if (m_pSizeDockBar->m_dwStyle & CBRS_ALIGN_LEFT)
                rect.right -= kLeftDockInset;
            else if (m_pSizeDockBar->m_dwStyle & CBRS_ALIGN_RIGHT)
                rect.left += kRightDockInset;
            pSizeBar->MoveWindow(&rect);
            pSizeBar->m_VertDockSize = CSize(rect.Width(), rect.Height() + kVertHeightGrowth);
        }
    }
    // Remembered so the next selection change can copy this page's horizontal width.
    m_pLastSelectedBar = pSelected;
    if (CFrameWnd* pFrame = m_pSizeDockBar->GetDockingFrame())
        pFrame->DelayRecalcLayout();
}

// ---- messages ----

void COXDockTabCtrl::OnSelChange(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    // TCN_SELCHANGE is reflected from the parent, so a user's selection shows the new page's bar.
    Refresh();
    *pResult = 0;
}

void COXDockTabCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    // Stored in client coordinates as the origin for the drag threshold in OnMouseMove.
    m_ptButtonDown = point;
    COXSkinnedTabCtrl::OnLButtonDown(nFlags, point);
}

void COXDockTabCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    // Example: a press at (10,5) and a move to (13,8) gives 3 and 3, below 4, so there is no drag.
    // A move to (14,5) gives 4 on x and starts the drag. Only moves made with the left button held
    // count.
    if ((nFlags & MK_LBUTTON) != 0 && (std::abs(point.x - m_ptButtonDown.x) >= kDragThreshold ||
                                       std::abs(point.y - m_ptButtonDown.y) >= kDragThreshold)) {
        TCHITTESTINFO hit{};
        hit.pt = point;
        // The hit test uses the current point, not the press point, so the page dragged is the one
        // now under the cursor.
        const int nPage = HitTest(&hit);
        CControlBar* pBar = nPage >= 0 ? GetTabBar(nPage) : nullptr;
        if (pBar != nullptr && COXSizeDockBar::IsSizeable(pBar)) {
            // The page's bar takes the mouse and drags itself out of the group.
            CPoint ptScreen = point;
            ClientToScreen(&ptScreen);
            // The capture is given up only when this control holds it, so the bar's own drag can
            // take the mouse.
            if (GetCapture() == this)
                ReleaseCapture();
            // The base handler is skipped once the drag has begun.
            static_cast<COXSizeControlBar*>(pBar)->StartLiveDragAt(ptScreen);
            return;
        }
    }
    COXSkinnedTabCtrl::OnMouseMove(nFlags, point);
}
