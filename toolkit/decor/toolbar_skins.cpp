// The toolbar painters of the grippers and the non-client frame. Until the buttons are
// drawn by the skins the common control paints them itself, which every look can show.
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin.h"

namespace {

COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }

BOOL IsFloating(CControlBar* pBar) { return (pBar->GetBarStyle() & CBRS_FLOATING) != 0; }
BOOL IsHorizontal(CControlBar* pBar) { return (pBar->GetBarStyle() & CBRS_ORIENT_HORZ) != 0; }
BOOL IsDockable(CControlBar* pBar) { return pBar->m_pDockContext != nullptr; }

// The bar's client area in window coordinates.
CRect ClientInWindow(CWnd* pWnd) {
    CRect rectWindow, rectClient;
    pWnd->GetWindowRect(&rectWindow);
    pWnd->GetClientRect(&rectClient);
    pWnd->ClientToScreen(&rectClient);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    return rectClient;
}

// The flat frame of the XP and 2003 bars: two rings in the face colour around the body,
// the inner ring's corners rounded off.
void DrawFlatFrame(CDC* pDC, const CRect& rect) {
    CBrush brush(Sys(COLOR_BTNFACE));
    CRect ring = rect;
    pDC->FrameRect(&ring, &brush);
    ring.DeflateRect(1, 1);
    pDC->FrameRect(&ring, &brush);
    ring.DeflateRect(1, 1);
    const COLORREF clrFace = Sys(COLOR_BTNFACE);
    pDC->SetPixel(ring.left, ring.top, clrFace);
    pDC->SetPixel(ring.right - 1, ring.top, clrFace);
    pDC->SetPixel(ring.right - 1, ring.bottom - 1, clrFace);
    pDC->SetPixel(ring.left, ring.bottom - 1, clrFace);
}

}  // namespace

void COXToolbarSkinClassic::DrawNonClientArea(CDC* pDC, CRect& windowRect, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    if (pBar->IsCool()) {
        pToolBar->Default();
        return;
    }
    const CRect rectClient = ClientInWindow(pToolBar);
    CRect rect = windowRect;
    pToolBar->DrawBorders(pDC, rect);
    if (pToolBar->GetBarStyle() < 0x80)
        rect.InflateRect(1, 1);
    pDC->ExcludeClipRect(&rectClient);
    pDC->FillSolidRect(&rect, Sys(COLOR_BTNFACE));
}
void COXToolbarSkinClassic::OnCustomDraw(NMHDR* /*pNMHDR*/, LRESULT* pResult, COXCoolToolBarSkinClient* /*pBar*/) {
    *pResult = CDRF_DODEFAULT;
}
void COXToolbarSkinClassic::DrawMDIButtons(CDC* /*pDC*/, COXMenuBarSkinClient* /*pMenuBar*/) {}

void COXToolbarSkinXP::DrawGripper(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    if (IsFloating(pToolBar))
        return;
    CRect r = rect;
    CPen pen(PS_SOLID, 1, m_pSkin->GetGripperColor());
    CPen* pOldPen = pDC->SelectObject(&pen);
    if (IsHorizontal(pToolBar)) {
        r.top += 6;
        r.bottom -= 5;
        r.left += 2;
        if (IsDockable(pToolBar)) {
            r.left += 2;
            r.bottom -= 2;
        } else if (pToolBar->GetBarStyle() & CBRS_BORDER_BOTTOM) {
            r.top -= 2;
            r.bottom -= 2;
        }
        r.right = r.left + 3;
        for (int y = r.top; y <= r.bottom; y += 2) {
            pDC->MoveTo(r.left, y);
            pDC->LineTo(r.right, y);
        }
    } else {
        r.left += 3;
        r.top += 4;
        r.right -= 7;
        if (IsDockable(pToolBar))
            r.left += 2;
        else
            r.right += 2;
        r.bottom = r.top + 3;
        for (int x = r.left; x <= r.right; x += 2) {
            pDC->MoveTo(x, r.top);
            pDC->LineTo(x, r.bottom);
        }
    }
    pDC->SelectObject(pOldPen);
}
void COXToolbarSkinXP::DrawNonClientArea(CDC* pDC, CRect& windowRect, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    const CRect rectClient = ClientInWindow(pToolBar);
    pDC->ExcludeClipRect(&rectClient);
    const BOOL bMenuBar = dynamic_cast<COXMenuBarSkinClient*>(pBar) != nullptr;
    pDC->FillSolidRect(&windowRect, bMenuBar ? Sys(COLOR_BTNFACE) : m_pSkin->GetBackgroundColor());
    DrawFlatFrame(pDC, windowRect);
}
void COXToolbarSkinXP::OnCustomDraw(NMHDR* /*pNMHDR*/, LRESULT* pResult, COXCoolToolBarSkinClient* /*pBar*/) {
    *pResult = CDRF_DODEFAULT;
}
void COXToolbarSkinXP::DrawEditBorder(CWnd* /*pWnd*/) {}
void COXToolbarSkinXP::DrawButton(CDC* /*pDC*/, const TBBUTTON* /*pButton*/, const CRect& /*rect*/,
                                  COXCoolToolBarSkinClient* /*pBar*/, BOOL /*bDrawBackground*/) {}

void COXToolbarSkin2003::DrawGripper(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    if (IsFloating(pToolBar))
        return;
    CRect r = rect;
    const BOOL bHorizontal = IsHorizontal(pToolBar);
    if (bHorizontal) {
        r.DeflateRect(2, 6, 2, 5);
        r.OffsetRect(1, 0);
        if (IsDockable(pToolBar)) {
            r.left += 2;
            r.bottom -= 2;
        } else if (pToolBar->GetBarStyle() & CBRS_BORDER_BOTTOM) {
            r.top -= 2;
            r.bottom -= 2;
        }
        r.right = r.left + 2;
    } else {
        r.DeflateRect(3, 4, 7, 4);
        r.OffsetRect(0, 1);
        if (IsDockable(pToolBar))
            r.left += 2;
        else
            r.right += 2;
        r.bottom = r.top + 2;
    }
    GetSkin2003()->DrawGripperDots(pDC, r, bHorizontal);
}
void COXToolbarSkin2003::DrawNonClientArea(CDC* pDC, CRect& windowRect, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    const CRect rectClient = ClientInWindow(pToolBar);
    pDC->ExcludeClipRect(&rectClient);
    if (dynamic_cast<COXMenuBarSkinClient*>(pBar) != nullptr) {
        pDC->FillSolidRect(&windowRect, Sys(COLOR_BTNFACE));
    } else {
        // The body carries the bar's gradient across its thickness.
        COXSkin2003* pSkin = GetSkin2003();
        pSkin->FillGradient(pDC, windowRect, pSkin->GetToolbarGradientLightColor(),
                            pSkin->GetToolbarGradientDarkColor(),
                            IsHorizontal(pToolBar) ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
    }
    DrawFlatFrame(pDC, windowRect);
}
void COXToolbarSkin2003::DrawBackground(CDC* pDC, COXCoolToolBarSkinClient* pBar) {
    COXToolbarSkinXP::DrawBackground(pDC, pBar);
}
void COXToolbarSkin2003::DrawButton(CDC* /*pDC*/, const TBBUTTON* /*pButton*/, const CRect& /*rect*/,
                                    COXCoolToolBarSkinClient* /*pBar*/, BOOL /*bDrawBackground*/) {}
