/*
 * Paints the flat look over an up-down control after Default has drawn it. When the buddy is an
 * edit, the edit's border is continued around the control. While the control is not hot, each
 * arrow half also gets a raised frame. The border step runs whether or not the control is hot,
 * choosing a flat double ring or a sunken frame from the hot state of both controls.
 */
#include "toolkit/decor/cool_spin_button.h"

namespace {

// Arrow boxes are drawn only when each is at least this long.
constexpr int kMinHalf = 4;

}  // namespace

BEGIN_MESSAGE_MAP(COXCoolSpinButtonCtrl, COXCoolCtrl<CSpinButtonCtrl>)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void COXCoolSpinButtonCtrl::SetHot(BOOL bHot) {
    COXCoolCtrl<CSpinButtonCtrl>::SetHot(bHot);
    Redraw(RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT COXCoolSpinButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCPAINT)
        return CSpinButtonCtrl::WindowProc(message, wParam, lParam);
    return COXCoolCtrl<CSpinButtonCtrl>::WindowProc(message, wParam, lParam);
}

BOOL COXCoolSpinButtonCtrl::HasEditBuddy() const {
    // Only a control aligned to its buddy sits against it, so unaligned ones never count. The
    // class name is upper-cased first, so any letter case of edit matches.
    if ((GetStyle() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) == 0)
        return FALSE;
    HWND hBuddy = reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0));
    if (hBuddy == nullptr || !::IsWindow(hBuddy))
        return FALSE;
    char szClass[256] = {};
    ::GetClassName(hBuddy, szClass, sizeof szClass);
    CString sClass(szClass);
    sClass.MakeUpper();
    return sClass == "EDIT";
}

void COXCoolSpinButtonCtrl::OnPaint() {
    Default();
    if (!IsCool())
        return;
    CClientDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    const DWORD dwStyle = GetStyle();
    const BOOL bHorizontal = (dwStyle & UDS_HORZ) != 0;
    const BOOL bAlignRight = (dwStyle & UDS_ALIGNRIGHT) != 0;

    if (HasEditBuddy()) {
        HWND hBuddy = reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0));
        CRect rectBuddyClient, rectBuddyWindow;
        ::GetClientRect(hBuddy, &rectBuddyClient);
        ::ClientToScreen(hBuddy, reinterpret_cast<LPPOINT>(&rectBuddyClient));
        ::GetWindowRect(hBuddy, &rectBuddyWindow);
        // This is the buddy's border width. E.g. a client area starting 2 pixels below the window
        // top gives d = 2, and the control's rect shrinks by 2 on top, bottom and the side away
        // from the edit.
        const int d = rectBuddyClient.top - rectBuddyWindow.top;
        rect.top += d;
        rect.bottom -= d;
        if (bAlignRight)
            rect.right -= d;
        else
            rect.left += d;
        // Needs the buddy to have a permanent CWnd object; FromWindow then gives its state, which
        // may still be null.
        if (CWnd::FromHandlePermanent(hBuddy) != nullptr) {
            const COXCoolCtrlState* pBuddy = FromWindow(hBuddy);
            const BOOL bBuddyHot = pBuddy != nullptr && pBuddy->IsHot();
            CRect rectFrame = rect;
            // Grown back by d so the frame lines up with the buddy's own border.
            rectFrame.InflateRect(d, d);
            if (!bBuddyHot && !m_bHot) {
                const COLORREF clrHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
                dc.Draw3dRect(&rectFrame, clrHighlight, clrHighlight);
                rectFrame.DeflateRect(1, 1);
                const COLORREF clrInner = ::IsWindowEnabled(hBuddy) ? clrHighlight : ::GetSysColor(COLOR_BTNFACE);
                dc.Draw3dRect(&rectFrame, clrInner, clrInner);
            } else {
                OXDrawSunkenFrame(&dc, rectFrame);
            }
        }
    }

    if (m_bHot)
        return;
    // E.g. a 20-pixel-high vertical control gives two 10-pixel boxes, top and bottom; a control
    // under 8 pixels gets none.
    const int nHalf = (bHorizontal ? rect.Width() : rect.Height()) / 2;
    if (nHalf < kMinHalf)
        return;
    CRect rectFirst = rect, rectSecond = rect;
    if (bHorizontal) {
        rectFirst.right = rect.left + nHalf;
        rectSecond.left = rect.right - nHalf;
    } else {
        rectFirst.bottom = rect.top + nHalf;
        rectSecond.top = rect.bottom - nHalf;
    }
    OXDrawRaisedFrame(&dc, rectFirst);
    OXDrawRaisedFrame(&dc, rectSecond);
}
