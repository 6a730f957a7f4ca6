/*
 * Paints the flat look over a trackbar. Default lets the control draw itself first; then, while
 * the slider is cool and not hot, the thumb outline is redrawn with shared pens and the channel
 * gets a two-ring frame. Hot changes repaint at once, and WM_NCPAINT goes straight to CSliderCtrl,
 * bypassing the COXCoolCtrl handler.
 */
#include "toolkit/decor/cool_slider.h"

#include <initializer_list>

namespace {

struct SliderPens {
    CPen highlight{PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT)};
    CPen shadow{PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)};
    CPen face{PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE)};
};

// The pens are built on first use and kept for the life of the process, so system colour changes
// made after that are not picked up.
SliderPens& Pens() {
    static SliderPens pens;
    return pens;
}

// Needs at least one point, since the first is dereferenced unconditionally; the caller's pen is
// selected back before returning.
void Polyline(CDC& dc, CPen& pen, std::initializer_list<CPoint> points) {
    CPen* pOldPen = dc.SelectObject(&pen);
    auto it = points.begin();
    dc.MoveTo(*it);
    for (++it; it != points.end(); ++it)
        dc.LineTo(*it);
    dc.SelectObject(pOldPen);
}

}  // namespace

BEGIN_MESSAGE_MAP(COXCoolSliderCtrl, COXCoolCtrl<CSliderCtrl>)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void COXCoolSliderCtrl::SetHot(BOOL bHot) {
    COXCoolCtrl<CSliderCtrl>::SetHot(bHot);
    Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT COXCoolSliderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCPAINT)
        return CSliderCtrl::WindowProc(message, wParam, lParam);
    return COXCoolCtrl<CSliderCtrl>::WindowProc(message, wParam, lParam);
}

void COXCoolSliderCtrl::OnPaint() {
    Default();
    if (!IsCool() || m_bHot)
        return;
    SliderPens& pens = Pens();
    CClientDC dc(this);
    const DWORD dwStyle = GetStyle();
    const BOOL bVertical = (dwStyle & TBS_VERT) != 0;

    CRect rectThumb;
    SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&rectThumb));
    // The uppercase names are the thumb's edges, size and centre; the lowercase set further down
    // is the same for the box one pixel inside.
    const int L = rectThumb.left, T = rectThumb.top, R = rectThumb.right, B = rectThumb.bottom;
    const int w = R - L, h = B - T;
    const CPoint c((L + R) / 2, (T + B) / 2);
    // A thumb with ticks on both sides is a plain box, drawn as a raised frame; a pointed thumb
    // takes one of the four outlines below.
    if (dwStyle & TBS_BOTH) {
        CRect rect = rectThumb;
        OXDrawRaisedFrame(&dc, rect);
    } else {
        CRect in = rectThumb;
        in.DeflateRect(1, 1);
        const int l = in.left, t = in.top, r = in.right, b = in.bottom;
        const int iw = r - l, ih = b - t;
        const CPoint ic((l + r) / 2, (t + b) / 2);
        // This is the horizontal thumb pointing down. E.g. L=0, R=10, T=0, B=20 gives w=10, a tip
        // at (5,19), and slanted sides meeting the upright ones at y=14. The face-coloured pass
        // redraws the same shape one pixel inside.
        if (!bVertical && !(dwStyle & TBS_TOP)) {
            Polyline(dc, pens.highlight, {{c.x, B - 1}, {L, B - w / 2 - 1}, {L, T}, {R, T}});
            Polyline(dc, pens.shadow, {{R - 1, T}, {R - 1, B - w / 2 - 1}, {c.x, B - 1}});
            Polyline(dc, pens.face,
                     {{ic.x, b - 1}, {l, b - iw / 2 - 1}, {l, t}, {r - 1, t}, {r - 1, b - iw / 2 - 1}, {ic.x, b - 1}});
        } else if (!bVertical) {
            Polyline(dc, pens.shadow, {{c.x, T}, {R - 1, T + w / 2}, {R - 1, B - 1}, {L - 1, B - 1}});
            Polyline(dc, pens.highlight, {{L, B - 2}, {L, T + w / 2}, {c.x, T}});
            Polyline(dc, pens.face,
                     {{ic.x, t}, {r - 1, t + iw / 2}, {r - 1, b - 1}, {l, b - 1}, {l, t + iw / 2}, {ic.x, t}});
        } else if (!(dwStyle & TBS_LEFT)) {
            Polyline(dc, pens.highlight, {{R - 2, c.y - 1}, {R - h / 2 - 1, T}, {L, T}, {L, B - 1}});
            Polyline(dc, pens.shadow, {{L, B - 1}, {R - h / 2 - 1, B - 1}, {R, c.y - 1}});
            Polyline(dc, pens.face,
                     {{r - 1, ic.y}, {r - ih / 2 - 1, t}, {l, t}, {l, b - 1}, {r - ih / 2 - 1, b - 1}, {r - 1, ic.y}});
        } else {
            Polyline(dc, pens.shadow, {{L, c.y}, {L + h / 2, B - 1}, {R - 1, B - 1}, {R - 1, T - 1}});
            Polyline(dc, pens.highlight, {{R - 2, T}, {L + h / 2, T}, {L, c.y}});
            Polyline(dc, pens.face,
                     {{l, ic.y}, {l + ih / 2, b - 1}, {r - 1, b - 1}, {r - 1, t}, {l + ih / 2, t}, {l, ic.y}});
        }
    }
    // Keeps the channel frame from being drawn over the thumb just painted.
    dc.ExcludeClipRect(&rectThumb);

    CRect rectChannel;
    SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&rectChannel));
    // Vertical sliders get their x and y coordinates swapped before framing.
    if (bVertical)
        rectChannel.SetRect(rectChannel.top, rectChannel.left, rectChannel.bottom, rectChannel.right);
    dc.Draw3dRect(&rectChannel, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    // Inner ring in the face colour, one pixel inside the shadow and highlight frame.
    rectChannel.DeflateRect(1, 1);
    dc.Draw3dRect(&rectChannel, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));
}
