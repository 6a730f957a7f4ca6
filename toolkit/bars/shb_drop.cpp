/*
 * Implements an OLE drop target and drop source that forward each drag event to a window. The
 * event goes as a message whose LPARAM points to an action record. The window fills in the
 * record's result, and a nonzero reply means it handled the event. Otherwise the base OLE
 * behaviour applies, except where a method returns none. For windows that are not views, the
 * target scrolls during a drag on its own. FindScrollCode packs a horizontal and a vertical line
 * code into one value. OnDragScroll times the scroll messages and remembers the data object from
 * enter/over so it can re-enter when the cursor leaves the scroll zone.
 */
#include "toolkit/bars/shb_drop.h"

namespace {

// A null window gives 0, which every caller treats as not handled.
LRESULT Send(CWnd* pWnd, UINT nMessage, SHBDROPTARGETACTION& action) {
    return pWnd ? pWnd->SendMessage(nMessage, 0, reinterpret_cast<LPARAM>(&action)) : 0;
}

// The record is zero-initialised, so result stays 0 unless the window sets it.
SHBDROPTARGETACTION Action(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    SHBDROPTARGETACTION action{};
    action.pWnd = pWnd;
    action.pDataObject = pDataObject;
    action.dwKeyState = dwKeyState;
    action.x = point.x;
    action.y = point.y;
    return action;
}

// Whether a bar of a window that is not a view can scroll during a drag: its style
// says so, unless the bar's own scroll information answers.
bool CanScroll(CWnd* pWnd, int nBar, DWORD dwStyleBit) {
    const bool bStyle = (pWnd->GetStyle() & dwStyleBit) != 0;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(pWnd->GetSafeHwnd(), nBar, &info))
        return bStyle;
    // With scroll info present, the bar must have a page and a range no smaller than it. Example:
    // nPage 10 and nMax 5 cannot scroll. A bar whose style lacks the bit additionally needs nMax
    // above 0.
    return info.nPage != 0 && info.nMax >= static_cast<int>(info.nPage) && (bStyle ? info.nMax != 0 : info.nMax > 0);
}

// Ctrl+Shift links, Ctrl copies, and Shift or Alt moves; each result is combined with the scroll
// flag.
DROPEFFECT ScrollEffect(DWORD dwKeyState) {
    const bool bControl = (dwKeyState & MK_CONTROL) != 0;
    const bool bShift = (dwKeyState & MK_SHIFT) != 0;
    if (bControl && bShift)
        return DROPEFFECT_SCROLL | DROPEFFECT_LINK;
    if (bControl)
        return DROPEFFECT_SCROLL | DROPEFFECT_COPY;
    if (bShift || (dwKeyState & MK_ALT))
        return DROPEFFECT_SCROLL | DROPEFFECT_MOVE;
    return DROPEFFECT_SCROLL;
}

}  // namespace

// ---- COXSHBDropTarget ----

DROPEFFECT COXSHBDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    m_pDragData = pDataObject;
    SHBDROPTARGETACTION action = Action(pWnd, pDataObject, dwKeyState, point);
    // An unhandled enter or over refuses the drop.
    return Send(pWnd, SHBDTM_DRAGENTER, action) ? action.result : DROPEFFECT_NONE;
}

DROPEFFECT COXSHBDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    m_pDragData = pDataObject;
    SHBDROPTARGETACTION action = Action(pWnd, pDataObject, dwKeyState, point);
    return Send(pWnd, SHBDTM_DRAGOVER, action) ? action.result : DROPEFFECT_NONE;
}

BOOL COXSHBDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
    // The key state is not passed on drop, so the record carries 0.
    SHBDROPTARGETACTION action = Action(pWnd, pDataObject, 0, point);
    action.dropEffect = dropEffect;
    return Send(pWnd, SHBDTM_DROP, action) && action.result != 0;
}

DROPEFFECT COXSHBDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                      DROPEFFECT dropList, CPoint point) {
    SHBDROPTARGETACTION action = Action(pWnd, pDataObject, 0, point);
    action.dropEffect = dropDefault;
    action.dropList = dropList;
    if (Send(pWnd, SHBDTM_DROPEX, action))
        return action.result;
    return COleDropTarget::OnDropEx(pWnd, pDataObject, dropDefault, dropList, point);
}

void COXSHBDropTarget::OnDragLeave(CWnd* pWnd) {
    SHBDROPTARGETACTION action = Action(pWnd, nullptr, 0, CPoint(0, 0));
    if (!Send(pWnd, SHBDTM_DRAGLEAVE, action))
        COleDropTarget::OnDragLeave(pWnd);
}

UINT COXSHBDropTarget::FindScrollCode(CWnd* pWnd, CPoint point) const {
    CRect rectClient;
    pWnd->GetClientRect(&rectClient);
    CRect rectInner = rectClient;
    // The scroll zone is a band nScrollInset wide inside the client edges. Example: client 0..100
    // with inset 10 gives inner 10..90, so x=5 scrolls left and x=95 scrolls right.
    rectInner.InflateRect(-nScrollInset, -nScrollInset);
    if (!rectClient.PtInRect(point) || rectInner.PtInRect(point))
        return kNoScroll;
    // 0xFF marks an axis that does not scroll.
    UINT nHorizontal = 0xFF;
    UINT nVertical = 0xFF;
    if (CanScroll(pWnd, SB_HORZ, WS_HSCROLL)) {
        if (point.x < rectInner.left)
            nHorizontal = SB_LINELEFT;
        else if (point.x >= rectInner.right)
            nHorizontal = SB_LINERIGHT;
    }
    if (CanScroll(pWnd, SB_VERT, WS_VSCROLL)) {
        if (point.y < rectInner.top)
            nVertical = SB_LINEUP;
        else if (point.y >= rectInner.bottom)
            nVertical = SB_LINEDOWN;
    }
    // The horizontal code goes in the high byte and the vertical code in the low byte.
    return (nHorizontal << 8) | nVertical;
}

DROPEFFECT COXSHBDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) {
    SHBDROPTARGETACTION action = Action(pWnd, nullptr, dwKeyState, point);
    Send(pWnd, SHBDTM_DRAGSCROLL, action);
    // An unhandled message leaves result 0, so the window must set DROPEFFECT_SCROLL to get the
    // scrolling below. Any other value is returned as is.
    if (action.result != DROPEFFECT_SCROLL)
        return action.result;
    // Views keep the base class's scrolling.
    if (pWnd->IsKindOf(RUNTIME_CLASS(CView)))
        return COleDropTarget::OnDragScroll(pWnd, dwKeyState, point);

    const UINT nCode = FindScrollCode(pWnd, point);
    if (nCode == kNoScroll) {
        if (m_nScrollCode != kNoScroll) {
            // Leaving the zone replays drag-enter with the remembered data so the window restores
            // its own drop feedback.
            OnDragEnter(pWnd, m_pDragData, dwKeyState, point);
            m_nScrollCode = kNoScroll;
        }
        return DROPEFFECT_NONE;
    }
    const DWORD dwNow = ::GetTickCount();
    // A new direction restarts the timer with the initial delay.
    if (nCode != m_nScrollCode) {
        m_dwScrollStart = dwNow;
        m_nScrollWait = nScrollDelay;
    }
    // Unsigned subtraction stays correct across a tick-count wrap. After the first scroll, later
    // ones wait nScrollInterval instead of the delay.
    if (dwNow - m_dwScrollStart > static_cast<DWORD>(m_nScrollWait)) {
        // Each direction gets its own message, and only with a code it understands.
        const UINT nVertical = nCode & 0xFF;
        const UINT nHorizontal = (nCode >> 8) & 0xFF;
        if (nVertical != 0xFF)
            pWnd->SendMessage(WM_VSCROLL, nVertical, 0);
        if (nHorizontal != 0xFF)
            pWnd->SendMessage(WM_HSCROLL, nHorizontal, 0);
        m_dwScrollStart = dwNow;
        m_nScrollWait = nScrollInterval;
    }
    // Entering the zone takes the drag off the window's own drop feedback.
    if (m_nScrollCode == kNoScroll)
        OnDragLeave(pWnd);
    m_nScrollCode = nCode;
    return ScrollEffect(dwKeyState);
}

// ---- COXSHBDropSource ----

CWnd* COXSHBDropSource::SetOwnerWnd(CWnd* pOwnerWnd) {
    CWnd* pOld = m_pOwnerWnd;
    m_pOwnerWnd = pOwnerWnd;
    return pOld;
}

BOOL COXSHBDropSource::Ask(UINT nMessage, SHBDROPSOURCEACTION& action) {
    // Asking needs an owner with a live window and a nonzero reply; otherwise the base behaviour
    // is used.
    return m_pOwnerWnd && m_pOwnerWnd->GetSafeHwnd() &&
           m_pOwnerWnd->SendMessage(nMessage, 0, reinterpret_cast<LPARAM>(&action)) != 0;
}

SCODE COXSHBDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
    SHBDROPSOURCEACTION action{};
    action.dwKeyState = dwKeyState;
    action.bEscapePressed = bEscapePressed;
    if (Ask(SHBDSM_QUERYCONTINUEDRAG, action))
        return action.result;
    return COleDropSource::QueryContinueDrag(bEscapePressed, dwKeyState);
}

SCODE COXSHBDropSource::GiveFeedback(DROPEFFECT dropEffect) {
    SHBDROPSOURCEACTION action{};
    action.dropEffect = dropEffect;
    if (Ask(SHBDSM_GIVEFEEDBACK, action))
        return action.result;
    return COleDropSource::GiveFeedback(dropEffect);
}

BOOL COXSHBDropSource::OnBeginDrag(CWnd* pWnd) {
    SHBDROPSOURCEACTION action{};
    action.pWnd = pWnd;
    // Only the window is filled in. The owner decides whether to start the drag through result.
    if (Ask(SHBDSM_BEGINDRAG, action))
        return action.result;
    return COleDropSource::OnBeginDrag(pWnd);
}
