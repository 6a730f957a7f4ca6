/*
 * Paints a tab control and its scroll arrows in the XP style. The 2003 subclass replaces only the
 * fill and separator hooks, so layout and borders are shared. OnPaint composes everything in an
 * off-screen bitmap. On a COXSkinnedTabCtrl it first attaches the control's up-down child to the
 * spin member, so that OnPaintSpin draws the arrows. It then fills the background, frames the
 * page, lays the strip and draws each tab through DrawItem and DrawItemBorder, copying only the
 * part not under the arrows. OnNcPaint and AdjustNonClientRect deal with the border outside the
 * client area.
 */
#include "toolkit/decor/tab_skins.h"

#include <algorithm>

#include "toolkit/decor/skin.h"
#include "toolkit/decor/skin_colors.h"
#include "toolkit/decor/skinned_controls.h"

namespace {

COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// An off-screen bitmap of the given size, selected into its own DC while it lives.
class CMemoryCanvas {
public:
    // The bitmap is at least 1 by 1, so an empty client area still gives a valid canvas. The
    // destructor puts the DC's original bitmap back before the members are destroyed, so the
    // bitmap is not deleted while selected.
    CMemoryCanvas(CDC* pTarget, int cx, int cy) {
        m_dc.CreateCompatibleDC(pTarget);
        m_bitmap.CreateCompatibleBitmap(pTarget, std::max(cx, 1), std::max(cy, 1));
        m_pOld = m_dc.SelectObject(&m_bitmap);
    }
    ~CMemoryCanvas() { m_dc.SelectObject(m_pOld); }
    CDC* DC() { return &m_dc; }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOld = nullptr;
};

// Both overloads draw with LineTo, which leaves out the end point. The colour form makes a pen on
// each call, while the pen form reuses the one given.
void Line(CDC* pDC, int x1, int y1, int x2, int y2, COLORREF clr) {
    CPen pen(PS_SOLID, 1, clr);
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
    pDC->SelectObject(pOld);
}

void Line(CDC* pDC, int x1, int y1, int x2, int y2, CPen* pPen) {
    CPen* pOld = pDC->SelectObject(pPen);
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
    pDC->SelectObject(pOld);
}

// TCM_ADJUSTRECT with FALSE turns the client rectangle into the display area the control leaves
// for its page.
CRect PageArea(CWnd* pTab) {
    CRect rect;
    pTab->GetClientRect(&rect);
    pTab->SendMessage(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(static_cast<RECT*>(&rect)));
    return rect;
}

// The skinned tab control's arrows when they show, else NULL.
CWnd* VisibleArrows(CWnd* pTab) {
    // A plain tab control has no spin member here, so its arrows count as absent and tabs are not
    // clipped against them.
    auto* pSkinned = DYNAMIC_DOWNCAST(COXSkinnedTabCtrl, pTab);
    if (pSkinned == nullptr)
        return nullptr;
    CWnd* pSpin = pSkinned->GetSpinCtrl();
    if (pSpin->GetSafeHwnd() == nullptr || !pSpin->IsWindowVisible())
        return nullptr;
    return pSpin;
}

}  // namespace

COXTabSkinXP::COXTabSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin) {
    m_penShadow.CreatePen(PS_SOLID, 1, Sys(COLOR_BTNSHADOW));
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = kNonClientMetricsSize;
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0);
    m_font.CreateFontIndirect(&metrics.lfMenuFont);
    m_brushArrow.CreateSolidBrush(pSkin->GetTabBackgroundColor());
    m_penArrow.CreatePen(PS_SOLID, 1, pSkin->GetTabBackgroundColor());
}

void COXTabSkinXP::FillBackground(CDC* pDC, const CRect& rect, CWnd* /*pTab*/) {
    pDC->FillSolidRect(&rect, Sys(COLOR_BTNFACE));
}

void COXTabSkinXP::FillStrip(CDC* pDC, const CRect& rect) { pDC->FillSolidRect(&rect, GetLightFaceColor()); }

void COXTabSkinXP::FillTab(CDC* pDC, const CRect& rect, BOOL bSelected) {
    pDC->FillSolidRect(&rect, bSelected ? Sys(COLOR_BTNFACE) : GetLightFaceColor());
}

void COXTabSkinXP::FillArrows(CDC* pDC, const CRect& rect) { pDC->FillSolidRect(&rect, GetLightFaceColor()); }

void COXTabSkinXP::DrawTabSeparator(CDC* pDC, const CRect& r) { Line(pDC, r.right - 1, r.top + 3, r.right - 1, r.bottom - 3, &m_penShadow); }

// Tabs that start right of the arrows, or end within 3 pixels of the left edge where they are
// scrolled away, are skipped. The others are cut at xArrows: an item from 380 to 460 with xArrows
// at 420 keeps 380 to 420.
BOOL COXTabSkinXP::ClipToArrows(CRect* pItem, const CRect& rectClient, int xArrows) {
    constexpr int kHiddenAtLeft = 3;
    if (pItem->left > xArrows || pItem->right <= rectClient.left + kHiddenAtLeft)
        return FALSE;
    pItem->right = std::min(pItem->right, static_cast<LONG>(xArrows));
    return !pItem->IsRectEmpty();
}

void COXTabSkinXP::DrawBorder(CDC* pDC, const CRect& rect, CWnd* /*pTab*/) {
    const COLORREF clr = m_pSkin->GetFrameBorderColor();
    pDC->Draw3dRect(&rect, clr, clr);
}

void COXTabSkinXP::OnPaint(CWnd* pTab) {
    CPaintDC dcPaint(pTab);
    CRect rectClient;
    pTab->GetClientRect(&rectClient);
    // Each tab is drawn whole on the item canvas, and only its visible part is copied to the
    // composition, so a tab behind the arrows never paints over them.
    CMemoryCanvas composition(&dcPaint, rectClient.Width(), rectClient.Height());
    CMemoryCanvas itemCanvas(&dcPaint, rectClient.Width(), rectClient.Height());
    CDC* pDC = composition.DC();

    // Take over the control's scroll arrows, so this skin paints them too.
    if (auto* pSkinned = DYNAMIC_DOWNCAST(COXSkinnedTabCtrl, pTab)) {
        COXSkinnedSpinCtrl* pSpin = pSkinned->GetSpinCtrl();
        // The attach is attempted only while no spin is attached. It takes the first child whose
        // class name matches UPDOWN_CLASS.
        if (pSpin->GetSafeHwnd() == nullptr && !pSkinned->IsSpinAttachForbidden()) {
            for (HWND hChild = ::GetWindow(pTab->GetSafeHwnd(), GW_CHILD); hChild != nullptr;
                 hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
                char szClass[16] = {};
                ::GetClassName(hChild, szClass, sizeof szClass);
                if (lstrcmp(szClass, UPDOWN_CLASS) == 0) {
                    pSpin->SubclassWindow(hChild);
                    break;
                }
            }
        }
    }

    FillBackground(pDC, rectClient, pTab);

    const CRect rectPage = PageArea(pTab);
    // The page frame sits one row above the display area's bottom. A 3-D tab view instead frames
    // its view rectangle grown by one pixel, so the frame lies just outside the view.
    CRect rectFrame(rectPage.left, rectPage.top, rectPage.right, rectPage.bottom - 1);
    if (auto* pContainer = dynamic_cast<COX3DTabViewSkinClient*>(pTab)) {
        rectFrame = pContainer->GetViewRect();
        rectFrame.InflateRect(1, 1);
    }
    CBrush brushShadow(Sys(COLOR_BTNSHADOW));
    pDC->FrameRect(&rectFrame, &brushShadow);

    const DWORD dwStyle = pTab->GetStyle();
    // With a single row, the strip between the client edge and the page is filled and closed 3
    // pixels from the page: with a black line below a bottom strip, or a white line above a top
    // one. Several rows get no strip.
    if (pTab->SendMessage(TCM_GETROWCOUNT) < 2) {
        if (dwStyle & TCS_BOTTOM) {
            FillStrip(pDC, CRect(rectClient.left, rectPage.bottom + 3, rectClient.right, rectClient.bottom));
            Line(pDC, rectClient.left, rectPage.bottom + 2, rectClient.right, rectPage.bottom + 2, kBlack);
        } else {
            FillStrip(pDC, CRect(rectClient.left, rectClient.top, rectClient.right, rectPage.top - 3));
            Line(pDC, rectClient.left, rectPage.top - 3, rectClient.right, rectPage.top - 3, kWhite);
        }
    }

    const int nCount = static_cast<int>(pTab->SendMessage(TCM_GETITEMCOUNT));
    CWnd* pArrows = VisibleArrows(pTab);
    if (nCount > 0) {
        const int nSelected = static_cast<int>(pTab->SendMessage(TCM_GETCURSEL));
        CRect rectArrows;
        if (pArrows != nullptr) {
            pArrows->GetWindowRect(&rectArrows);
        }
        // Without arrows, rectArrows stays empty and xArrows is the client's right edge. Only the
        // width is used, so the screen coordinates do not matter.
        const int xArrows = rectClient.right - rectArrows.Width();
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_TAB;
        dis.CtlID = static_cast<UINT>(pTab->GetDlgCtrlID());
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = pTab->GetSafeHwnd();
        dis.hDC = itemCanvas.DC()->GetSafeHdc();
        auto drawTab = [&](int nItem, UINT nState) {
            CRect rectItem;
            if (!pTab->SendMessage(TCM_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(static_cast<RECT*>(&rectItem))))
                return;
            dis.itemID = static_cast<UINT>(nItem);
            dis.itemState = nState;
            dis.rcItem = rectItem;
            DrawItem(&dis, pTab);
            DrawItemBorder(&dis, pTab);
            if (pArrows != nullptr && !ClipToArrows(&rectItem, rectClient, xArrows))
                return;
            if (!rectItem.IsRectEmpty())
                pDC->BitBlt(rectItem.left, rectItem.top, rectItem.Width(), rectItem.Height(), itemCanvas.DC(),
                            rectItem.left, rectItem.top, SRCCOPY);
        };
        // The selected tab is drawn last so its borders lie over its neighbours'. A selection of
        // -1 leaves every tab unselected.
        for (int nItem = 0; nItem < nCount; ++nItem)
            if (nItem != nSelected)
                drawTab(nItem, 0);
        if (nSelected >= 0 && nSelected < nCount)
            drawTab(nSelected, ODS_SELECTED);
    }

    // A control without tabs still shows its background and page frame.
    dcPaint.BitBlt(0, 0, rectClient.Width(), rectClient.Height(), pDC, 0, 0, SRCCOPY);
    if (pArrows != nullptr)
        pArrows->Invalidate(FALSE);
}

void COXTabSkinXP::DrawItem(DRAWITEMSTRUCT* pDIS, CWnd* pTab) {
    CDC* pDC = CDC::FromHandle(pDIS->hDC);
    const CRect rectItem(pDIS->rcItem);
    const BOOL bSelected = (pDIS->itemState & ODS_SELECTED) != 0;
    FillTab(pDC, rectItem, bSelected);

    char szText[256] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = szText;
    item.cchTextMax = 255;
    // At most 255 characters of text are read. An image is drawn 3 pixels in and 2 down, and the
    // text then starts past the icon width plus 3.
    pTab->SendMessage(TCM_GETITEM, pDIS->itemID, reinterpret_cast<LPARAM>(&item));

    CRect rectText = rectItem;
    rectText.top += 3;
    const HIMAGELIST hImages = reinterpret_cast<HIMAGELIST>(pTab->SendMessage(TCM_GETIMAGELIST));
    if (item.iImage >= 0 && hImages != nullptr) {
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(hImages, &cx, &cy);
        ::ImageList_Draw(hImages, item.iImage, pDIS->hDC, rectItem.left + 3, rectItem.top + 2, ILD_TRANSPARENT);
        rectText.left += cx + 3;
    }
    CFont* pOldFont = pDC->SelectObject(&m_font);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(bSelected ? Sys(COLOR_BTNTEXT) : m_pSkin->GetTabBackgroundColor());
    pDC->DrawText(szText, -1, &rectText, DT_CENTER);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);

    // The focus rectangle marks the selected tab whenever the style allows it, whether or not the
    // control has focus.
    if (bSelected && (pTab->GetStyle() & TCS_FOCUSNEVER) == 0) {
        CRect rectFocus = rectItem;
        rectFocus.DeflateRect(2, 2);
        pDC->DrawFocusRect(&rectFocus);
    }
}

void COXTabSkinXP::DrawItemBorder(DRAWITEMSTRUCT* pDIS, CWnd* pTab) {
    CDC* pDC = CDC::FromHandle(pDIS->hDC);
    const CRect r(pDIS->rcItem);
    const BOOL bSelected = (pDIS->itemState & ODS_SELECTED) != 0;
    const CRect rectPage = PageArea(pTab);

    TCITEM next{};
    next.mask = TCIF_STATE;
    next.dwStateMask = TCIS_BUTTONPRESSED;
    // When the next tab is pressed, no separator is drawn. Past the last tab TCM_GETITEM fails,
    // which counts as not pressed.
    const BOOL bNextSelected =
        pTab->SendMessage(TCM_GETITEM, pDIS->itemID + 1, reinterpret_cast<LPARAM>(&next)) &&
        (next.dwState & TCIS_BUTTONPRESSED) != 0;

    if (pTab->GetStyle() & TCS_BOTTOM) {
        if (bSelected) {
            Line(pDC, r.left, r.top, r.left, r.bottom - 1, kWhite);
            Line(pDC, r.left, r.bottom - 1, r.right, r.bottom - 1, kBlack);
            Line(pDC, r.right - 1, r.top, r.right - 1, r.bottom - 1, kBlack);
            return;
        }
        if (!bNextSelected)
            DrawTabSeparator(pDC, r);
        // For bottom tabs, d is the gap from the page's bottom to the tab's top. A tab reaching
        // above it gets a shadow line at its bottom. The row starting within 3 pixels gets a black
        // top line like the one OnPaint draws under the page. Rows further out get a shadow line
        // at their top.
        const int d = r.top - rectPage.bottom;
        if (d < 0)
            Line(pDC, r.left, r.bottom - 1, r.right, r.bottom - 1, &m_penShadow);
        else if (d <= 3)
            Line(pDC, r.left, r.top, r.right, r.top, kBlack);
        else
            Line(pDC, r.left, r.top, r.right, r.top, &m_penShadow);
        return;
    }
    if (bSelected) {
        CPen penWhite(PS_SOLID, 1, kWhite);
        CPen* pOld = pDC->SelectObject(&penWhite);
        pDC->MoveTo(r.left, r.bottom - 1);
        pDC->LineTo(r.left, r.top);
        pDC->LineTo(r.right, r.top);
        pDC->SelectObject(pOld);
        Line(pDC, r.right - 1, r.top + 1, r.right - 1, r.bottom - 1, kBlack);
        return;
    }
    if (!bNextSelected)
        DrawTabSeparator(pDC, r);
    // Take the page at 24 and a 20-row tab at 2. Then d = 22, which is at most 23, so the tab gets
    // a white line at row 21, the row of the strip's white line at 24 - 3.
    const int d = rectPage.top - r.top;
    if (d > r.Height() + 3)
        Line(pDC, r.left, r.bottom - 1, r.right, r.bottom - 1, &m_penShadow);
    else if (d > 0)
        Line(pDC, r.left, r.bottom - 1, r.right, r.bottom - 1, kWhite);
    else
        Line(pDC, r.left, r.top, r.right, r.top, &m_penShadow);
}

void COXTabSkinXP::OnNcPaint(CWnd* pTab) {
    // Default draws the standard frame first. The two outer rings of the window are then repainted
    // face and light, with the client area excluded and coordinates made relative to the window.
    pTab->Default();
    CWindowDC dc(pTab);
    CRect rectWindow, rectClient;
    pTab->GetWindowRect(&rectWindow);
    pTab->GetClientRect(&rectClient);
    pTab->ClientToScreen(&rectClient);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.ExcludeClipRect(&rectClient);
    CBrush brushFace(Sys(COLOR_BTNFACE));
    CBrush brushLight(Sys(COLOR_3DLIGHT));
    dc.FrameRect(&rectWindow, &brushFace);
    rectWindow.DeflateRect(1, 1);
    dc.FrameRect(&rectWindow, &brushLight);
}

void COXTabSkinXP::AdjustNonClientRect(RECT* pRect, int nSize, CWnd* pTab) {
    CRect rectClient;
    pTab->GetClientRect(&rectClient);
    const CRect rectPage = PageArea(pTab);
    // Each side where the page lies within 8 pixels of the client edge is grown outward by nSize.
    // With tabs on top and the page starting at 24, the top stays and the other sides grow.
    constexpr int kNearGap = 8;
    if (rectPage.left - rectClient.left < kNearGap)
        pRect->left -= nSize;
    if (rectPage.top - rectClient.top < kNearGap)
        pRect->top -= nSize;
    if (rectClient.right - rectPage.right < kNearGap)
        pRect->right += nSize;
    if (rectClient.bottom - rectPage.bottom < kNearGap)
        pRect->bottom += nSize;
}

void COXTabSkinXP::OnPaintSpin(CWnd* pSpin) {
    CPaintDC dcPaint(pSpin);
    CRect rectClient;
    pSpin->GetClientRect(&rectClient);
    CMemoryCanvas canvas(&dcPaint, rectClient.Width(), rectClient.Height());
    CDC* pDC = canvas.DC();
    FillArrows(pDC, rectClient);

    CRect rect = rectClient;
    CWnd* pParent = pSpin->GetParent();
    // A 2-row margin is kept at the bottom when the parent has TCS_BOTTOM, else at the top, and 2
    // pixels on each side.
    if (pParent != nullptr && (pParent->GetStyle() & TCS_BOTTOM))
        rect.bottom -= 2;
    else
        rect.top += 2;
    rect.DeflateRect(2, 0);
    const int w = rect.Width();
    // The width splits into two buttons with a one-pixel gap between them. For w = 30, the left
    // button covers 0 to 13 and the right 15 to 28 from rect.left, since a CRect excludes its
    // right edge.
    const CRect rectLeft(rect.left, rect.top, rect.left + w / 2 - 1, rect.bottom);
    const CRect rectRight(rect.left + w / 2, rect.top, rect.left + (w & ~1) - 1, rect.bottom);

    const int nPos = LOWORD(pSpin->SendMessage(UDM_GETPOS));
    int nLower = 0, nUpper = 0;
    pSpin->SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLower), reinterpret_cast<LPARAM>(&nUpper));
    // Left is possible unless the position is 0, and right unless it equals the upper bound. Only
    // the low word of the position is used.
    const BOOL bCanLeft = nPos != 0;
    const BOOL bCanRight = nPos != nUpper;

    auto arrow = [&](const CRect& button, BOOL bPointsLeft, BOOL bCanScroll) {
        // The triangle is centred in its button with its point toward the scroll direction. It is
        // filled when that way can scroll, and only outlined otherwise.
        const int x = button.left + (button.Width() - 4) / 2;
        const int y = button.top + (button.Height() - 8) / 2;
        POINT points[3];
        if (bPointsLeft) {
            points[0] = {x, y + 3};
            points[1] = {x + 4, y - 1};
            points[2] = {x + 4, y + 7};
        } else {
            points[0] = {x + 4, y + 3};
            points[1] = {x, y - 1};
            points[2] = {x, y + 7};
        }
        CPen* pOldPen = pDC->SelectObject(&m_penArrow);
        CGdiObject* pOldBrush = bCanScroll ? static_cast<CGdiObject*>(pDC->SelectObject(&m_brushArrow))
                                           : pDC->SelectStockObject(NULL_BRUSH);
        pDC->Polygon(points, 3);
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
    };
    arrow(rectLeft, TRUE, bCanLeft);
    arrow(rectRight, FALSE, bCanRight);

    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    pSpin->ScreenToClient(&ptCursor);
    const CRect* pHot = nullptr;
    // A button under the cursor that can scroll gets a raised frame, shown sunken while the left
    // mouse button is down.
    if (rectRight.PtInRect(ptCursor) && bCanRight)
        pHot = &rectRight;
    else if (!rectRight.PtInRect(ptCursor) && rectLeft.PtInRect(ptCursor) && bCanLeft)
        pHot = &rectLeft;
    if (pHot != nullptr) {
        CRect rectHot = *pHot;
        rectHot.DeflateRect(1, 1);
        if (::GetKeyState(VK_LBUTTON) < 0)
            pDC->Draw3dRect(&rectHot, kBlack, kWhite);
        else
            pDC->Draw3dRect(&rectHot, kWhite, kBlack);
    }
    dcPaint.BitBlt(0, 0, rectClient.Width(), rectClient.Height(), pDC, 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------------------

COXTabSkin2003::COXTabSkin2003(COXSkin2003* pSkin) : COXTabSkinXP(pSkin) {}

// The constructor passes a COXSkin2003 to the base, whose constructor stores it in m_pSkin. That
// is what lets this downcast hold.
COXSkin2003* COXTabSkin2003::GetSkin2003() const { return static_cast<COXSkin2003*>(m_pSkin); }

void COXTabSkin2003::FillBackground(CDC* pDC, const CRect& rect, CWnd* /*pTab*/) {
    pDC->FillSolidRect(&rect, m_pSkin->GetFaceColor());
}

void COXTabSkin2003::FillStrip(CDC* pDC, const CRect& rect) {
    COXSkin2003* pSkin = GetSkin2003();
    pSkin->FillGradient(pDC, rect, pSkin->GetToolbarGradientLightColor(), pSkin->GetToolbarGradientDarkColor(),
                        GRADIENT_FILL_RECT_V);
}

// Unselected tabs use the strip's gradient so they blend with it. A selected tab uses the hot
// gradient while a theme is active.
void COXTabSkin2003::FillTab(CDC* pDC, const CRect& rect, BOOL bSelected) {
    COXSkin2003* pSkin = GetSkin2003();
    if (!bSelected) {
        pSkin->FillGradient(pDC, rect, pSkin->GetToolbarGradientLightColor(), pSkin->GetToolbarGradientDarkColor(),
                            GRADIENT_FILL_RECT_V);
    } else if (pSkin->IsThemeActive()) {
        pSkin->FillGradient(pDC, rect, pSkin->GetHotLightColor(), pSkin->GetHotDarkColor(), GRADIENT_FILL_RECT_V);
    } else {
        // Without a theme the selected tab stands out as the light end of the bar.
        pDC->FillSolidRect(&rect, pSkin->GetToolbarGradientLightColor());
    }
}

void COXTabSkin2003::FillArrows(CDC* pDC, const CRect& rect) { FillStrip(pDC, rect); }

// A one-pixel column in the frame border colour replaces the XP shadow line, 3 rows in from each
// end.
void COXTabSkin2003::DrawTabSeparator(CDC* pDC, const CRect& r) {
    pDC->FillSolidRect(CRect(r.right - 1, r.top + 3, r.right, r.bottom - 3), m_pSkin->GetFrameBorderColor());
}
