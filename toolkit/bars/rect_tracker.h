// The rubber-band tracker the splitters of the dock bars drag: tracking starts from a
// window hit-test code, the rectangle can be kept inside a bounding rectangle, either
// axis can be locked, and the feedback is always a plain two-pixel drag frame.
#pragma once

#include "afxext.h"
#include "afxwin.h"

// Style bits added to the tracker's own.
constexpr UINT OXRT_NOVERTICAL = 0x100;    // top and bottom stay where tracking began
constexpr UINT OXRT_NOHORIZONTAL = 0x200;  // left and right stay where tracking began

class COXRectTracker : public CRectTracker {
public:
    COXRectTracker();

    // Tracks from a window hit-test code (HTLEFT .. HTBOTTOMRIGHT size by that edge or
    // corner; anything else moves the rectangle). TRUE when the rectangle changed.
    BOOL TrackFromHitTest(UINT nHitTest, CWnd* pWnd, CPoint point, CWnd* pWndClipTo = nullptr,
                          BOOL bAllowInvert = FALSE);

    void SetBoundingRect(const CRect& rect) { m_rectBound = rect; }
    const CRect& GetBoundingRect() const { return m_rectBound; }

    void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) override;
    void AdjustRect(int nHandle, LPRECT lpRect) override;

    static int HandleFromHitTest(UINT nHitTest);

protected:
    // No bound when all four coordinates are 0.
    CRect m_rectBound;
    CRect m_rectStart;
};
