/*
 * Gives buttons the flat look after the platform has painted them. OnPaint lets the default
 * painting run, then paints over the 3-D edges of push buttons, push-like buttons, check boxes and
 * radio buttons. It does so unless the look is off or the button is hot and enabled. SetHot and
 * BM_SETCHECK decide when that overlay must be laid again, and WM_NCPAINT skips the shared border
 * drawing because a button's edges lie inside its client area.
 */
#include "toolkit/decor/cool_button.h"

namespace {

// The square of a check box and the circle of a radio button.
constexpr int kBoxSize = 13;

}  // namespace

BEGIN_MESSAGE_MAP(COXCoolButton, COXCoolCtrl<CButton>)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL COXCoolButton::IsRadioButton() const {
    const DWORD dwType = GetStyle() & BS_TYPEMASK;
    return dwType == BS_RADIOBUTTON || dwType == BS_AUTORADIOBUTTON;
}

void COXCoolButton::SetHot(BOOL bHot) {
    // A radio button turns hot only while the mouse is over it, and it skips the base rule that
    // keeps a focused control hot. Other buttons use the base rule. Either way the button is then
    // repainted through WM_PAINT, so OnPaint lays its overlay anew.
    if (IsRadioButton()) {
        // Focus alone does not make a radio button hot: the keyboard moves it among its group.
        if (bHot == m_bHot || (bHot && !m_bMouseOver))
            return;
        m_bHot = bHot;
    } else {
        COXCoolCtrl<CButton>::SetHot(bHot);
    }
    Repaint();
}

LRESULT COXCoolButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Goes straight to CButton, past the cool frame COXCoolCtrl paints on WM_NCPAINT; OnPaint
    // draws this button's edges instead.
    if (message == WM_NCPAINT)
        return CButton::WindowProc(message, wParam, lParam);
    if (message == BM_SETCHECK) {
        LRESULT result = COXCoolCtrl<CButton>::WindowProc(message, wParam, lParam);
        // An unchecked radio button is repainted so that OnPaint puts the flat circle back over
        // it.
        if (wParam == BST_UNCHECKED && IsRadioButton())
            Repaint();
        return result;
    }
    return COXCoolCtrl<CButton>::WindowProc(message, wParam, lParam);
}

void COXCoolButton::OnPaint() {
    Default();
    const DWORD dwStyle = GetStyle();
    const DWORD dwType = dwStyle & BS_TYPEMASK;
    if (!IsCool() || (m_bHot && IsWindowEnabled()) || dwType == BS_GROUPBOX || dwType == BS_USERBUTTON ||
        dwType == BS_OWNERDRAW || (dwStyle & BS_FLAT))
        return;

    CClientDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    const COLORREF clrHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    const BOOL bPushLike = (dwStyle & BS_PUSHLIKE) != 0;
    const BOOL bPushButton = dwType == BS_PUSHBUTTON || dwType == BS_DEFPUSHBUTTON;

    if (bPushButton || bPushLike) {
        CRect rectInner = rectClient;
        // Only a border ring is painted over, 3 pixels deep for a push button and 2 for a
        // push-like check box or radio button. The inner rectangle is clipped out so the caption
        // stays; a 75 by 23 push button keeps its inner 69 by 17.
        rectInner.DeflateRect(bPushButton && !bPushLike ? 3 : 2, bPushButton && !bPushLike ? 3 : 2);
        dc.SelectClipRgn(nullptr);
        dc.ExcludeClipRect(&rectInner);
        dc.FillSolidRect(&rectClient, ::GetSysColor(COLOR_BTNFACE));
        CRect rect = rectClient;
        if (dwType == BS_DEFPUSHBUTTON) {
            const COLORREF clrDark = ::GetSysColor(COLOR_3DDKSHADOW);
            dc.Draw3dRect(&rect, clrDark, clrDark);
            rect.DeflateRect(1, 1);
        }
        if (!bPushButton && GetCheck() != 0)
            dc.Draw3dRect(&rect, clrShadow, clrHighlight);
        else
            dc.Draw3dRect(&rect, clrHighlight, clrShadow);
    } else {
        const BOOL bCheckBox = dwType == BS_CHECKBOX || dwType == BS_AUTOCHECKBOX || dwType == BS_3STATE ||
                               dwType == BS_AUTO3STATE;
        if (bCheckBox || IsRadioButton()) {
            CRect rectBox;
            rectBox.left = (dwStyle & BS_LEFTTEXT) ? rectClient.right - kBoxSize : rectClient.left;
            // The 13-pixel box sits at the right edge when BS_LEFTTEXT puts the text first,
            // otherwise at the left, and is centred vertically: a client area from 0 to 21 puts
            // its top at (0 + 21 - 13) / 2 = 4.
            rectBox.top = (rectClient.top + rectClient.bottom - kBoxSize) / 2;
            rectBox.right = rectBox.left + kBoxSize;
            rectBox.bottom = rectBox.top + kBoxSize;
            if (bCheckBox) {
                rectBox.DeflateRect(1, 1);
                dc.Draw3dRect(&rectBox, clrHighlight, clrHighlight);
            } else {
                // The upper-left half of the circle, where the platform puts its shadow.
                const int w = rectBox.Width(), h = rectBox.Height();
                const CPoint c = rectBox.CenterPoint();
                // With the box at (0,0) the centre is (6,6), so the arc runs from (10,4) to
                // (4,10), over the upper-left side in the default counterclockwise direction.
                const CPoint ptStart(c.x + w / 4 + 1, rectBox.top + h / 4 + 1);
                const CPoint ptEnd(rectBox.left + w / 4 + 1, c.y + h / 4 + 1);
                CPen pen(PS_SOLID, 2, clrHighlight);
                CPen* pOldPen = dc.SelectObject(&pen);
                dc.Arc(rectBox.left + 2, rectBox.top + 1, rectBox.right, rectBox.bottom - 1, ptStart.x, ptStart.y,
                       ptEnd.x, ptEnd.y);
                dc.SelectObject(pOldPen);
            }
        }
    }
    dc.SelectClipRgn(nullptr);
}
