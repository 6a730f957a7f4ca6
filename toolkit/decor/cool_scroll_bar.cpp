/*
 * Paints the flat look over a scroll bar. Default draws the control first, then DrawScrollBar
 * redraws it flat when the bar is cool and not hot, and every hot change forces an immediate
 * repaint.
 */
#include "toolkit/decor/cool_scroll_bar.h"

BEGIN_MESSAGE_MAP(COXCoolScrollBar, COXCoolCtrl<CScrollBar>)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void COXCoolScrollBar::SetHot(BOOL bHot) {
    COXCoolCtrl<CScrollBar>::SetHot(bHot);
    Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT COXCoolScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The control draws its whole face: there is no border to flatten.
    if (message == WM_NCPAINT)
        return CScrollBar::WindowProc(message, wParam, lParam);
    return COXCoolCtrl<CScrollBar>::WindowProc(message, wParam, lParam);
}

void COXCoolScrollBar::OnPaint() {
    Default();
    if (!IsCool() || m_bHot)
        return;
    CClientDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    // Horizontal unless SBS_VERT is set.
    DrawScrollBar(&dc, rect, (GetStyle() & SBS_VERT) == 0);
}
