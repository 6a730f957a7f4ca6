// The XP mini-frame painters: the floating frame of sizeable bars gets a flat border with
// rounded inner corners, a dark caption with a bold title and a flat close button whose
// hot and pressed looks follow the mouse.
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin.h"

namespace {

// The window's rectangle and its client area, both in window coordinates.
void FrameRects(CWnd* pFrame, CRect* pWindow, CRect* pClient) {
    CRect rectWindow;
    pFrame->GetWindowRect(&rectWindow);
    pFrame->GetClientRect(pClient);
    CPoint ptClient(0, 0);
    pFrame->ClientToScreen(&ptClient);
    pClient->OffsetRect(ptClient - rectWindow.TopLeft());
    *pWindow = rectWindow;
    pWindow->OffsetRect(-rectWindow.left, -rectWindow.top);
}

// Inside the 2-pixel border, one pixel further in at the sides and top, ending 2 pixels
// above the client area.
CRect CaptionRect(CWnd* pFrame) {
    CRect rectWindow, rectClient;
    FrameRects(pFrame, &rectWindow, &rectClient);
    CRect caption = rectWindow;
    caption.DeflateRect(2, 2);
    caption.DeflateRect(1, 1, 1, 0);
    caption.bottom = rectClient.top - 2;
    return caption;
}

}  // namespace

COXMiniFrameSkinXP::COXMiniFrameSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin) {
    m_fontCaption.CreatePointFont(85, "Tahoma BOLD");
}

void COXMiniFrameSkinXP::OnNcPaint(CWnd* pFrame) {
    {
        CWindowDC dc(pFrame);
        CRect rectWindow, rectClient;
        FrameRects(pFrame, &rectWindow, &rectClient);
        dc.ExcludeClipRect(&rectClient);
        const COLORREF clrBorder = m_pSkin->GetCaptionColor();
        dc.FillSolidRect(&rectWindow, clrBorder);
        CRect body = rectWindow;
        body.DeflateRect(2, 2);
        dc.FillSolidRect(&body, m_pSkin->GetAlternateBackgroundColor());
        dc.SetPixel(body.left, body.top, clrBorder);
        dc.SetPixel(body.right - 1, body.top, clrBorder);
        dc.SetPixel(body.right - 1, body.bottom - 1, clrBorder);
        dc.SetPixel(body.left, body.bottom - 1, clrBorder);
    }
    DrawCaption(pFrame);
}

// The frame keeps its look whether active or not: nothing to repaint.
BOOL COXMiniFrameSkinXP::OnNcActivate(BOOL /*bActive*/, CWnd* /*pFrame*/) { return TRUE; }

void COXMiniFrameSkinXP::DrawCaption(CWnd* pFrame) {
    {
        CWindowDC dc(pFrame);
        const CRect caption = CaptionRect(pFrame);
        if (caption.IsRectEmpty())
            return;
        dc.FillSolidRect(&caption, m_pSkin->GetShadowColor());
        CFont* pOldFont = dc.SelectObject(&m_fontCaption);
        const COLORREF clrOld = dc.SetTextColor(m_pSkin->GetCaptionTextColor());
        const int nOldMode = dc.SetBkMode(TRANSPARENT);
        CString strTitle;
        pFrame->GetWindowText(strTitle);
        CRect rectText = caption;
        rectText.DeflateRect(3, 0);
        // Cut at the caption's edge, not shortened with an ellipsis.
        dc.DrawText(strTitle, &rectText, DT_VCENTER | DT_SINGLELINE | DT_LEFT);
        dc.SetBkMode(nOldMode);
        dc.SetTextColor(clrOld);
        dc.SelectObject(pOldFont);
    }
    DrawCloseButton(pFrame);
}

BOOL COXMiniFrameSkinXP::DrawCloseButton(CWnd* pFrame) {
    const HMENU hSystemMenu = ::GetSystemMenu(pFrame->GetSafeHwnd(), FALSE);
    if (hSystemMenu == nullptr || ::GetMenuItemCount(hSystemMenu) <= 0)
        return TRUE;
    const CRect caption = CaptionRect(pFrame);
    if (caption.IsRectEmpty())
        return TRUE;
    const CRect button(caption.right - caption.Height(), caption.top, caption.right, caption.bottom);

    // The cursor in window coordinates; the button's last row and column are not hot.
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    CRect rectWindow;
    pFrame->GetWindowRect(&rectWindow);
    ptCursor -= rectWindow.TopLeft();
    const BOOL bHot = CRect(button.left, button.top, button.right - 1, button.bottom - 1).PtInRect(ptCursor);
    const BOOL bPressed = bHot && ::GetKeyState(VK_LBUTTON) < 0;
    const COLORREF clrFill = bPressed ? m_pSkin->GetPressedItemColor() : m_pSkin->GetHotItemColor();
    const COLORREF clrCross = bPressed ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                              : bHot   ? ::GetSysColor(COLOR_BTNTEXT)
                                       : m_pSkin->GetCaptionTextColor();

    CWindowDC dc(pFrame);
    CDC dcMem;
    dcMem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, button.Width(), button.Height());
    CBitmap* pOldBitmap = dcMem.SelectObject(&bitmap);
    const CRect rect(0, 0, button.Width(), button.Height());
    if (bHot) {
        CPen pen(PS_SOLID, 1, m_pSkin->GetHighlightBorderColor());
        CBrush brush(clrFill);
        CPen* pOldPen = dcMem.SelectObject(&pen);
        CBrush* pOldBrush = dcMem.SelectObject(&brush);
        dcMem.Rectangle(&rect);
        dcMem.SelectObject(pOldBrush);
        dcMem.SelectObject(pOldPen);
    } else {
        dcMem.FillSolidRect(&rect, m_pSkin->GetShadowColor());
    }

    // Two one-pixel crosses side by side make one two pixels thick.
    const CRect cross(rect.left + 4, rect.top + 4, rect.right - 5, rect.bottom - 5);
    CPen penCross(PS_SOLID, 1, clrCross);
    CPen* pOldPen = dcMem.SelectObject(&penCross);
    for (int dx = 0; dx < 2; ++dx) {
        dcMem.MoveTo(cross.left + dx, cross.top);
        dcMem.LineTo(cross.right + 1 + dx, cross.bottom + 1);
        dcMem.MoveTo(cross.right + dx, cross.top);
        dcMem.LineTo(cross.left - 1 + dx, cross.bottom + 1);
    }
    dcMem.SelectObject(pOldPen);

    dc.BitBlt(button.left, button.top, button.Width(), button.Height(), &dcMem, 0, 0, SRCCOPY);
    dcMem.SelectObject(pOldBitmap);
    return TRUE;
}
