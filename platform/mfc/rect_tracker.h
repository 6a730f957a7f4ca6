// CRectTracker: a rectangle the user moves and resizes with the mouse. It draws the
// rectangle with its border, hatching and resize handles, tells which handle a point is
// on, and tracks a drag in a loop of its own: the outline follows the mouse, the button
// going up keeps the new rectangle, Esc or the right button puts the old one back.
//
// Handles are numbered clockwise from the top-left corner, then the edge midpoints from
// the top, and the inside last. On an inverted rectangle (left > right or top > bottom)
// the numbers name the stored coordinates, not what the eye sees; NormalizeHit turns
// one into the other.
#pragma once

#include "platform/core/geometry.h"
#include "platform/core/wintypes.h"

class CDC;
class CWnd;

class CRectTracker {
public:
    enum StyleFlags {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
    };
    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };

    CRectTracker();
    CRectTracker(LPCRECT lpSrcRect, UINT nStyle);
    virtual ~CRectTracker();

    UINT m_nStyle;
    CRect m_rect;
    CSize m_sizeMin;
    int m_nHandleSize;

    void Draw(CDC* pDC) const;
    // The rectangle with everything drawn around it: handles outside and the hatched border.
    void GetTrueRect(LPRECT lpTrueRect) const;
    // Sets the cursor for the handle under the mouse; FALSE when the mouse is not on the
    // tracker or not in pWnd's client area.
    BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
    // Tracks a drag that starts at point (pWnd's client coordinates) on a handle or the
    // inside. TRUE when the rectangle changed.
    BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
    // Tracks a new rectangle spanned from point to where the button goes up.
    BOOL TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert = TRUE);
    int HitTest(CPoint point) const;
    int NormalizeHit(int nHandle) const;

    // Draws the outline while tracking. Each new outline erases the previous one; the
    // final erase (m_bFinalErase) only removes the last.
    virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
    // Called with each rectangle the mouse makes, before it is drawn; keeps the minimum
    // size and, unless inversion is allowed, the orientation.
    virtual void AdjustRect(int nHandle, LPRECT lpRect);
    virtual void OnChangedRect(const CRect& rectOld);
    // Bit n set: handle n is drawn and hit. Corners always; an edge's midpoint handle only
    // when the edge is long enough to hold it apart from the corners.
    virtual UINT GetHandleMask() const;

protected:
    BOOL m_bAllowInvert;
    CRect m_rectLast;  // the outline drawn last while tracking
    CSize m_sizeLast;
    BOOL m_bErase;       // the call erases the previous outline
    BOOL m_bFinalErase;  // the call ends the tracking: only erase

    void Construct();
    // The drag loop, started on handle nHandle at point (pWnd's client coordinates).
    BOOL TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo);
    int HitTestHandles(CPoint point) const;
    void GetHandleRect(int nHandle, CRect* pHandleRect) const;
    // The coordinates of m_rect a handle moves (null for an axis it leaves alone) and,
    // in *px/*py, where that handle sits now.
    void GetModifyPointers(int nHandle, LONG** ppx, LONG** ppy, int* px, int* py);
    virtual int GetHandleSize(LPCRECT lpRect = nullptr) const;
};
