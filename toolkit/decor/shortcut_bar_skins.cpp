/*
 * Paints shortcut-bar parts in the colours of the scheme object the element skin was built with.
 * Item borders take the highlight border colour with a fill picked from the hot and pressed flags.
 * Backgrounds fill either a given colour or the scheme's; the 2003 variant stretches its gradient
 * over the owning bar's client area, so the lists inside the bar share one continuous fill.
 */
#include "toolkit/decor/shortcut_bar_skins.h"

#include "toolkit/decor/skin.h"

COLORREF COXShortcutBarSkinXP::GetBackgroundColor(CWnd* /*pWnd*/) { return m_pSkin->GetBackgroundColor(); }
COLORREF COXShortcutBarSkinXP::GetGroupTextColor(CWnd* /*pWnd*/) { return ::GetSysColor(COLOR_WINDOWTEXT); }

void COXShortcutBarSkinXP::DrawItemBorder(CDC* pDC, CRect* pRect, BOOL bHot, BOOL bPressed, CWnd* /*pWnd*/) {
    CPen pen(PS_SOLID, 1, m_pSkin->GetHighlightBorderColor());
    CBrush brush;
    // Both flags give the pressed colour, hot alone the hot colour, pressed alone the checked
    // colour.
    if (bHot && bPressed)
        brush.CreateSolidBrush(m_pSkin->GetPressedItemColor());
    else if (bHot)
        brush.CreateSolidBrush(m_pSkin->GetHotItemColor());
    else if (bPressed)
        brush.CreateSolidBrush(m_pSkin->GetCheckedItemColor());
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Neither hot nor pressed: the border alone, over what the list painted.
    CGdiObject* pOldBrush = brush.GetSafeHandle() != nullptr ? static_cast<CGdiObject*>(pDC->SelectObject(&brush))
                                                             : pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(pRect);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

void COXShortcutBarSkinXP::FillBackground(CDC* pDC, CRect* pRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr) {
    CRect rect = *pRect;
    // A list's rectangle is moved to the origin and keeps its size, e.g. (5,7,105,57) becomes
    // (0,0,100,50).
    if (dynamic_cast<COXSHBListSkinClient*>(pWnd) != nullptr)
        rect.OffsetRect(-rect.left, -rect.top);
    pDC->FillSolidRect(&rect, bUseColor ? clr : GetBackgroundColor(pWnd));
}

COXShortcutBarSkin2003::COXShortcutBarSkin2003(COXSkin2003* pSkin) : COXShortcutBarSkinXP(pSkin) {}

void COXShortcutBarSkin2003::FillBackground(CDC* pDC, CRect* pRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr) {
    CRect rect = *pRect;
    auto* pList = dynamic_cast<COXSHBListSkinClient*>(pWnd);
    CWnd* pBar = pList != nullptr ? pList->GetShortcutBar() : nullptr;
    if (pBar != nullptr && pBar->GetSafeHwnd() != nullptr) {
        // The bar's whole client area in the list's coordinates: one gradient across all lists.
        CRect rectList, rectBar, rectBarClient;
        pWnd->GetWindowRect(&rectList);
        pBar->GetWindowRect(&rectBar);
        pBar->GetClientRect(&rectBarClient);
        // Example: a list at screen x 120 in a bar at x 100, with pRect->left 0, gives rect.left
        // -20, so the fill starts at the bar's left edge, off the list's left side.
        rect.left = -(rectList.left - rectBar.left + pRect->left);
        rect.top = -(rectList.top - rectBar.top + pRect->top);
        rect.right = rect.left + rectBarClient.Width();
        rect.bottom = rect.top + rectBarClient.Height();
    }
    if (bUseColor) {
        pDC->FillSolidRect(&rect, clr);
        return;
    }
    // The cast holds because the 2003 constructor only accepts a COXSkin2003.
    auto* pSkin = static_cast<COXSkin2003*>(m_pSkin);
    const COLORREF clrMiddle = pSkin->GetBarMiddleColor();
    pSkin->FillGradient4(pDC, rect, pSkin->GetMenuGradientLightColor(), clrMiddle, clrMiddle, clrMiddle);
}
