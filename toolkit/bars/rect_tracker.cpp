/*
 * Tracks a rubber-band rectangle driven by a window hit-test code instead of a tracker handle.
 * TrackFromHitTest records the starting rectangle and passes the mapped handle to the base class's
 * TrackHandle. While tracking, the base class calls AdjustRect and DrawTrackerRect. AdjustRect
 * keeps the rectangle inside m_rectBound and then pins any locked axis back to m_rectStart.
 * DrawTrackerRect draws the frame in the coordinates of the clip window.
 */
#include "toolkit/bars/rect_tracker.h"

#include <algorithm>

namespace {

// A moved rectangle keeps at least this much of its height above the bound's bottom.
constexpr int kMoveBottomReserve = 10;
constexpr int kFrameThickness = 2;

} // namespace

COXRectTracker::COXRectTracker() {
    // Runs the base class's common setup. Emptying both rectangles afterwards starts the tracker
    // with no bound.
    Construct();
    m_rectBound.SetRectEmpty();
    m_rectStart.SetRectEmpty();
}

int COXRectTracker::HandleFromHitTest(UINT nHitTest) {
    switch (nHitTest) {
    case HTLEFT:
        return hitLeft;
    case HTRIGHT:
        return hitRight;
    case HTTOP:
        return hitTop;
    case HTTOPLEFT:
        return hitTopLeft;
    case HTTOPRIGHT:
        return hitTopRight;
    case HTBOTTOM:
        return hitBottom;
    case HTBOTTOMLEFT:
        return hitBottomLeft;
    case HTBOTTOMRIGHT:
        return hitBottomRight;
    default:
        return hitMiddle;
    }
}

BOOL COXRectTracker::TrackFromHitTest(UINT nHitTest, CWnd* pWnd, CPoint point, CWnd* pWndClipTo,
                                      BOOL bAllowInvert) {
    // AdjustRect reads m_rectStart for the moved size and the locked axes, so it must be captured
    // before TrackHandle starts.
    m_rectStart = m_rect;
    m_bAllowInvert = bAllowInvert;
    return TrackHandle(HandleFromHitTest(nHitTest), pWnd, point, pWndClipTo);
}

void COXRectTracker::AdjustRect(int nHandle, LPRECT lpRect) {
    const bool bBounded = m_rectBound.left != 0 || m_rectBound.top != 0 || m_rectBound.right != 0 ||
                          m_rectBound.bottom != 0;
    if (bBounded) {
        if (nHandle != hitMiddle) {
            CRect rect(lpRect);
            // A sized rectangle is cut to its overlap with the bound, which is empty when the two
            // do not meet.
            rect.IntersectRect(&rect, &m_rectBound);
            *lpRect = rect;
        } else {
            // The moved rectangle keeps its size; only its top-left corner is held inside,
            // so it may reach past the bound's right and bottom.
            const int nWidth = m_rectStart.Width();
            const int nHeight = m_rectStart.Height();
            // The std::max keeps each clamp's upper limit at or above its lower one. Example:
            // bound (0,0,200,100), a 50x30 start, dragged to left -20, top 95: the result is left
            // 0, top 90 and rect (0,90,50,120).
            lpRect->left = std::clamp<LONG>(lpRect->left, m_rectBound.left, std::max(m_rectBound.left, m_rectBound.right));
            lpRect->top = std::clamp<LONG>(lpRect->top, m_rectBound.top,
                                           std::max(m_rectBound.top, m_rectBound.bottom - kMoveBottomReserve));
            lpRect->right = lpRect->left + nWidth;
            lpRect->bottom = lpRect->top + nHeight;
        }
    }
    // The base adjustment runs after the clipping.
    CRectTracker::AdjustRect(nHandle, lpRect);
    // The axis locks are applied last, so they override both the bound and the base adjustment.
    if (m_nStyle & OXRT_NOVERTICAL) {
        lpRect->top = m_rectStart.top;
        lpRect->bottom = m_rectStart.bottom;
    }
    if (m_nStyle & OXRT_NOHORIZONTAL) {
        lpRect->left = m_rectStart.left;
        lpRect->right = m_rectStart.right;
    }
}

void COXRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) {
    CRect rect(lpRect);
    rect.NormalizeRect();
    // Converts the rectangle from pWnd's client coordinates to pWndClipTo's.
    if (pWndClipTo != nullptr) {
        pWnd->ClientToScreen(&rect);
        pWndClipTo->ScreenToClient(&rect);
    }
    // The final erase passes a zero frame size, so DrawDragRect only removes the last frame.
    const CSize size = m_bFinalErase ? CSize(0, 0) : CSize(kFrameThickness, kFrameThickness);
    // An erase-only pass draws nothing but still records the rectangle as the last one drawn.
    if (m_bFinalErase || !m_bErase)
        pDC->DrawDragRect(rect, size, m_rectLast, m_sizeLast);
    m_rectLast = rect;
    m_sizeLast = size;
}
