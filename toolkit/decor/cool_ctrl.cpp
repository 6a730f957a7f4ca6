/*
 * Draws the cool look shared by every COXCoolCtrl instantiation and finds the windows it depends
 * on. DrawBorder paints over the non-client area after the platform has painted it, drawing flat
 * scroll bars through DrawScrollBar first and then a flat or sunken frame. That frame is clipped
 * so the client area, the scroll bars and an aligned spin button stay untouched. The static
 * helpers test class names, walk owners and parents, and locate an edit's spin button.
 */
#include "toolkit/decor/cool_ctrl.h"

#include <algorithm>

namespace {

// The smallest thumb the flat scroll bar draws, and the shortest track that gets one.
constexpr int kMinThumb = 8;

// The border pens, made once with the colours of their first use.
struct BorderPens {
    CPen highlight{PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT)};
    CPen shadow{PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)};
};

BorderPens& Pens() {
    static BorderPens pens;
    return pens;
}

}  // namespace

void OXDrawRaisedFrame(CDC* pDC, CRect& rect) {
    pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));
}

void OXDrawSunkenFrame(CDC* pDC, CRect& rect) {
    pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_BTNFACE));
}

BOOL COXCoolCtrlState::HasClassName(HWND hWnd, LPCTSTR lpszClassName) {
    char szClass[256] = {};
    if (hWnd == nullptr || ::GetClassName(hWnd, szClass, sizeof szClass) == 0)
        return FALSE;
    return lstrcmpi(szClass, lpszClassName) == 0;
}

// Each step goes to the framework owner for a window with a permanent object, the parent for other
// child windows, and the owner window for other top-level windows; the walk ends when the chain
// runs out.
BOOL COXCoolCtrlState::IsAncestorOf(CWnd* pAncestor, CWnd* pWnd) {
    if (pWnd == nullptr || pAncestor == nullptr)
        return FALSE;
    const HWND hAncestor = pAncestor->GetSafeHwnd();
    HWND hWnd = pWnd->GetSafeHwnd();
    while (hWnd != nullptr) {
        if (hWnd == hAncestor)
            return TRUE;
        if (CWnd* pPermanent = CWnd::FromHandlePermanent(hWnd)) {
            CWnd* pNext = pPermanent->GetOwner();
            hWnd = pNext != nullptr ? pNext->GetSafeHwnd() : nullptr;
        } else if (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) {
            hWnd = ::GetParent(hWnd);
        } else {
            hWnd = ::GetWindow(hWnd, GW_OWNER);
        }
    }
    return FALSE;
}

HWND COXCoolCtrlState::FindBuddySpinWindow(HWND hEdit) {
    if (!HasClassName(hEdit, "Edit"))
        return nullptr;
    // Searches the edit's siblings for an up-down control that has a framework object, names this
    // edit as its buddy and is aligned to its left or right; the first such one wins.
    for (HWND hChild = ::GetWindow(::GetParent(hEdit), GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (!HasClassName(hChild, "msctls_updown32") || CWnd::FromHandlePermanent(hChild) == nullptr)
            continue;
        if (reinterpret_cast<HWND>(::SendMessage(hChild, UDM_GETBUDDY, 0, 0)) != hEdit)
            continue;
        if (::GetWindowLong(hChild, GWL_STYLE) & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))
            return hChild;
    }
    return nullptr;
}

COXCoolCtrlState* COXCoolCtrlState::FromWindow(HWND hWnd) {
    // Null for a window with no permanent object or whose object is no cool control.
    return dynamic_cast<COXCoolCtrlState*>(CWnd::FromHandlePermanent(hWnd));
}

void COXCoolCtrlState::DrawBorder(CWnd* pWnd, BOOL bCool) {
    if (!bCool)
        return;
    BorderPens& pens = Pens();
    CRect rectClient, rectWindow;
    pWnd->GetClientRect(&rectClient);
    pWnd->ClientToScreen(&rectClient);
    pWnd->GetWindowRect(&rectWindow);
    // Equal rectangles mean the window has no non-client border to paint.
    if (rectClient == rectWindow)
        return;

    CRect rectBuddy(0, 0, 0, 0);
    HWND hSpin = FindBuddySpinWindow(pWnd->m_hWnd);
    if (hSpin != nullptr)
        ::GetWindowRect(hSpin, &rectBuddy);
    const CPoint ptOrigin = rectWindow.TopLeft();
    rectBuddy.OffsetRect(-ptOrigin);
    // Everything moves to window coordinates: a window at screen (50,50) with a 2-pixel edge puts
    // its client area at (2,2).
    rectClient.OffsetRect(-ptOrigin);
    rectWindow.OffsetRect(-ptOrigin);
    // The spin rectangle is cut to the window and later clipped out, so the frame does not paint
    // over the spin button sitting on the edit's border.
    rectBuddy.IntersectRect(&rectBuddy, &rectWindow);

    const BOOL bEnabled = pWnd->IsWindowEnabled();
    const BOOL bHotLook = m_bHot && bEnabled;

    CWindowDC dc(pWnd);
    const DWORD dwStyle = pWnd->GetStyle();
    CRect rectHorz(0, 0, 0, 0), rectVert(0, 0, 0, 0);
    if (dwStyle & WS_HSCROLL) {
        rectHorz.SetRect(rectClient.left, rectClient.bottom, rectClient.right,
                         rectClient.bottom + ::GetSystemMetrics(SM_CYHSCROLL));
        DrawScrollBar(pWnd, bCool, &dc, rectHorz, TRUE);
    }
    if (dwStyle & WS_VSCROLL) {
        rectVert.SetRect(rectClient.right, rectClient.top, rectClient.right + ::GetSystemMetrics(SM_CXVSCROLL),
                         rectClient.bottom);
        DrawScrollBar(pWnd, bCool, &dc, rectVert, FALSE);
    }

    dc.SelectClipRgn(nullptr);
    dc.ExcludeClipRect(&rectBuddy);
    dc.ExcludeClipRect(&rectClient);
    dc.ExcludeClipRect(&rectHorz);
    dc.ExcludeClipRect(&rectVert);

    CRect rect = rectWindow;
    if (!bHotLook) {
        CPen* pOldPen = dc.SelectObject(bEnabled ? &pens.highlight : &pens.shadow);
        // The clip keeps each Rectangle from filling the client area. Two one-pixel lines cover a
        // 2-pixel edge, in highlight when enabled and shadow when disabled.
        dc.Rectangle(&rect);
        rect.DeflateRect(1, 1);
        dc.Rectangle(&rect);
        dc.SelectObject(pOldPen);
    } else {
        OXDrawSunkenFrame(&dc, rect);
    }

    dc.SelectClipRgn(nullptr);
    if (!bEnabled) {
        // The outermost line of a disabled control is in the highlight colour.
        CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
        CPen* pOldPen = dc.SelectObject(&pens.highlight);
        dc.Rectangle(&rectWindow);
        dc.SelectObject(pOldPen);
        dc.SelectObject(pOldBrush);
    }
    // The spin button is redrawn because the frame beside it has just changed.
    if (hSpin != nullptr)
        ::RedrawWindow(hSpin, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME);
}

void COXCoolCtrlState::DrawScrollBar(CWnd* pWnd, BOOL bCool, CDC* pDC, CRect rect, BOOL bHorizontal) {
    // A hot control keeps the platform's scroll bar.
    if (!bCool || m_bHot)
        return;
    const int nLength = bHorizontal ? rect.Width() : rect.Height();
    // Each arrow takes the system width, or half the bar when the bar is shorter than two of them.
    const int nArrow = std::min(::GetSystemMetrics(bHorizontal ? SM_CXHSCROLL : SM_CYVSCROLL), nLength / 2);
    CRect rectFirst = rect, rectSecond = rect;
    if (bHorizontal) {
        rectFirst.right = rect.left + nArrow;
        rectSecond.left = rect.right - nArrow;
    } else {
        rectFirst.bottom = rect.top + nArrow;
        rectSecond.top = rect.bottom - nArrow;
    }
    const int nTrackStart = (bHorizontal ? rect.left : rect.top) + nArrow;
    const int nTrack = nLength - 2 * nArrow;
    OXDrawRaisedFrame(pDC, rectFirst);
    OXDrawRaisedFrame(pDC, rectSecond);

    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(pWnd->m_hWnd, bHorizontal ? SB_HORZ : SB_VERT, &info)) {
        info = SCROLLINFO{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        // When the window reports no scroll information, it is asked as a scroll bar control.
        pWnd->SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info));
    }
    // No thumb when the page is empty, the page is larger than nMax, or the track is shorter than
    // the 8-pixel minimum.
    if (info.nPage > static_cast<UINT>(std::max(info.nMax, 0)) || info.nPage == 0 || nTrack < kMinThumb)
        return;
    // Example: a 200-pixel bar with 17-pixel arrows leaves a 166-pixel track. With nMax 99, page
    // 10 and position 45, the thumb is 10 * 166 / 100 + 0.5 = 17 pixels and starts (166 - 17) * 45
    // / 90 + 0.5 = 75 pixels into the track.
    int nThumb = static_cast<int>(static_cast<double>(info.nPage) * nTrack / (info.nMax + 1) + 0.5);
    nThumb = std::max(nThumb, kMinThumb);
    const int nOffset = static_cast<int>(static_cast<double>(nTrack - nThumb) * info.nPos /
                                             (info.nMax - static_cast<int>(info.nPage) + 1) +
                                         0.5);
    int nStart = nTrackStart + nOffset;
    // A thumb passing the track's end is moved back to end there.
    if (nStart + nThumb > nTrackStart + nTrack)
        nStart = nTrackStart + nTrack - nThumb;
    CRect rectThumb = rect;
    if (bHorizontal) {
        rectThumb.left = nStart;
        rectThumb.right = nStart + nThumb;
    } else {
        rectThumb.top = nStart;
        rectThumb.bottom = nStart + nThumb;
    }
    OXDrawRaisedFrame(pDC, rectThumb);
}
