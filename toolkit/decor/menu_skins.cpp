// The menu painters: the item layout and the separators of every look. Until the rest is
// drawn by its skin, items show their background and text plainly and popup windows keep
// the system's frame.
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin.h"

namespace {

void PlainBackground(CDC* pDC, UINT nState, const CRect& rect) {
    pDC->FillSolidRect(&rect, ::GetSysColor((nState & ODS_SELECTED) ? COLOR_HIGHLIGHT : COLOR_MENU));
}

void PlainText(CDC* pDC, UINT nState, LPCTSTR pszText, CRect* pTextRect) {
    const int nMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(::GetSysColor(
        (nState & ODS_DISABLED) ? COLOR_GRAYTEXT : (nState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    pDC->DrawText(pszText, -1, pTextRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nMode);
}

// The image of an item, when it has one, as the image list holds it.
BOOL ItemImageSize(ItemInfo* pItem, CSize* pSize) {
    if (pItem == nullptr || pItem->m_pImageList == nullptr || pItem->m_nImageIndex < 0)
        return FALSE;
    IMAGEINFO info{};
    if (!::ImageList_GetImageInfo(pItem->m_pImageList->GetSafeHandle(), pItem->m_nImageIndex, &info))
        return FALSE;
    pSize->cx = info.rcImage.right - info.rcImage.left;
    pSize->cy = info.rcImage.bottom - info.rcImage.top;
    return TRUE;
}

int MaxImageWidth(COXBitmapMenuSkinClient* pMenu, const COXMenuDimensions& m) {
    return pMenu != nullptr ? pMenu->GetMaxImageWidth() : m.m_nMinImageWidth;
}

// The text and accelerator columns, the same in every look; the image column is
// reserved whether or not the item has an image, so the texts line up.
void PlaceTexts(const CRect& item, const COXMenuDimensions& m, COXBitmapMenuSkinClient* pMenu, CRect* pTextRect,
                CRect* pShortcutRect) {
    const int W = MaxImageWidth(pMenu, m);
    const int T = pMenu != nullptr ? pMenu->GetTextHeight() : item.Height();
    const int S = pMenu != nullptr ? pMenu->GetMaxShortcutWidth() : 0;
    const int X = pMenu != nullptr ? pMenu->GetMaxTextWidth() : item.Width();
    CRect text = item;
    text.left = item.left + m.m_nLeftMargin + W + m.m_nImageToTextGap;
    text.right = text.left + X;
    const int dy = (item.Height() - T) / 2;
    text.DeflateRect(0, dy);
    CRect shortcut(item.right - m.m_nRightMargin - S, text.top, item.right - m.m_nRightMargin, text.bottom);
    shortcut.OffsetRect(-(shortcut.left - text.right) / 2, 0);
    *pTextRect = text;
    *pShortcutRect = shortcut;
}

// The image moved to the item's left margin and centred in the item's height.
CRect PlaceImage(const CRect& item, const CSize& size, const COXMenuDimensions& m) {
    CRect image(0, 0, size.cx, size.cy);
    image.OffsetRect(item.left + m.m_nLeftMargin, item.top + (item.Height() - size.cy) / 2);
    return image;
}

// The XP and 2003 row behind a separator: the menu background with the image column.
CRect SeparatorColumn(const CRect& rect, const COXMenuDimensions& m, COXBitmapMenuSkinClient* pMenu) {
    return CRect(rect.left, rect.top, rect.left + m.m_nLeftMargin + m.m_nImageColumnPadding + MaxImageWidth(pMenu, m),
                 rect.bottom);
}

void DrawSeparatorLine(CDC* pDC, const CRect& rect, const COXMenuDimensions& m, COXBitmapMenuSkinClient* pMenu,
                       COLORREF clr) {
    const int x = rect.left + m.m_nLeftMargin + MaxImageWidth(pMenu, m) + m.m_nImageToTextGap;
    const int y = (rect.top + rect.bottom) / 2;
    if (x < rect.right)
        pDC->FillSolidRect(x, y, rect.right - x, 1, clr);
}

// The double arrow of the expander: the symbol font's "6", as high as a menu check.
void DrawExpansionGlyph(CDC* pDC, const CRect& rect, COLORREF clr) {
    CFont font;
    font.CreateFont(::GetSystemMetrics(SM_CYMENUCHECK), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, 0, 0,
                    0, 0, "Marlett");
    CFont* pOldFont = pDC->SelectObject(&font);
    const COLORREF clrOld = pDC->SetTextColor(clr);
    const int nMode = pDC->SetBkMode(TRANSPARENT);
    CRect rectText = rect;
    pDC->DrawText("6", 1, &rectText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetBkMode(nMode);
    pDC->SetTextColor(clrOld);
    pDC->SelectObject(pOldFont);
}

}  // namespace

void COXMenuSkinClassic::DrawBackground(CDC* pDC, UINT nState, ItemInfo* /*pItem*/, CRect* pItemRect,
                                        CRect* /*pImageRect*/, COXBitmapMenuSkinClient* /*pMenu*/) {
    PlainBackground(pDC, nState, *pItemRect);
}
void COXMenuSkinClassic::DrawButtonFrame(CDC*, UINT, ItemInfo*, CRect*, COXBitmapMenuSkinClient*) {}
void COXMenuSkinClassic::DrawImage(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect,
                                   COXBitmapMenuSkinClient* /*pMenu*/) {
    if (pItem == nullptr || pItem->m_pImageList == nullptr || pItem->m_nImageIndex < 0)
        return;
    // A check mark shows only while its item is checked.
    if (pItem->m_bCheckMark && (nState & ODS_CHECKED) == 0)
        return;
    const int nImage =
        (nState & ODS_SELECTED) != 0 && pItem->m_nHotImageIndex >= 0 ? pItem->m_nHotImageIndex : pItem->m_nImageIndex;
    if ((nState & (ODS_DISABLED | ODS_GRAYED)) == 0) {
        pItem->m_pImageList->Draw(pDC, nImage, pImageRect->TopLeft(), ILD_TRANSPARENT);
        return;
    }
    HICON hIcon = ::ImageList_GetIcon(pItem->m_pImageList->GetSafeHandle(), nImage, ILD_NORMAL);
    ::DrawState(pDC->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, pImageRect->left,
                pImageRect->top, pImageRect->Width(), pImageRect->Height(), DST_ICON | DSS_DISABLED);
    ::DestroyIcon(hIcon);
}
void COXMenuSkinClassic::DrawText(CDC* pDC, UINT nState, LPCTSTR pszText, CRect* pTextRect, CRect* /*pShortcutRect*/,
                                  COXBitmapMenuSkinClient* /*pMenu*/) {
    PlainText(pDC, nState, pszText, pTextRect);
}
void COXMenuSkinClassic::DrawSeparator(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* /*pMenu*/) {
    CRect rect = *pRect;
    rect.DeflateRect(2, 0);
    const int centre = (rect.top + rect.bottom) / 2;
    rect.top = centre - 1;
    rect.bottom = centre + 1;
    pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
}
void COXMenuSkinClassic::DrawSubmenuItem(CDC* pDC, UINT nState, LPCTSTR pszText, int /*nImage*/, CRect* pItemRect,
                                         CRect* /*pImageRect*/, CRect* pTextRect, CRect* /*pArrowRect*/,
                                         COXBitmapMenuSkinClient* /*pMenu*/) {
    PlainBackground(pDC, nState, *pItemRect);
    PlainText(pDC, nState, pszText, pTextRect);
}
void COXMenuSkinClassic::DrawExpansionItem(CDC* pDC, CRect* pRect, BOOL bSelected,
                                           COXBitmapMenuSkinClient* /*pMenu*/) {
    DrawExpansionGlyph(pDC, *pRect, ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
}
LRESULT COXMenuSkinClassic::PopupWindowProc(WNDPROC pfnOriginal, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProc(pfnOriginal, hWnd, nMsg, wParam, lParam);
}
void COXMenuSkinClassic::DrawPopupFrame(CWnd* pPopupWnd) { pPopupWnd->Default(); }
void COXMenuSkinClassic::OnPaintPopup(CWnd* pPopupWnd) { pPopupWnd->Default(); }
void COXMenuSkinClassic::DistributeSpace(CDC* /*pDC*/, ItemInfo* pItem, CRect* pItemRect, CRect* pImageFrameRect,
                                         CRect* pImageRect, CRect* pTextRect, CRect* pShortcutRect,
                                         COXBitmapMenuSkinClient* pMenu) {
    const CRect item = *pItemRect;
    CSize size;
    if (ItemImageSize(pItem, &size)) {
        *pImageRect = PlaceImage(item, size, m_dimensions);
        *pImageFrameRect = *pImageRect;
        pImageFrameRect->InflateRect(2, 2);
    } else {
        pImageRect->SetRectEmpty();
        pImageFrameRect->SetRectEmpty();
    }
    PlaceTexts(item, m_dimensions, pMenu, pTextRect, pShortcutRect);
}

void COXMenuSkinXP::DrawBackground(CDC* pDC, UINT nState, ItemInfo* /*pItem*/, CRect* pItemRect,
                                   CRect* /*pImageRect*/, COXBitmapMenuSkinClient* /*pMenu*/) {
    PlainBackground(pDC, nState, *pItemRect);
}
void COXMenuSkinXP::DrawButtonFrame(CDC*, UINT, ItemInfo*, CRect*, COXBitmapMenuSkinClient*) {}
void COXMenuSkinXP::DrawImage(CDC*, UINT, ItemInfo*, CRect*, COXBitmapMenuSkinClient*) {}
void COXMenuSkinXP::DrawText(CDC* pDC, UINT nState, LPCTSTR pszText, CRect* pTextRect, CRect* /*pShortcutRect*/,
                             COXBitmapMenuSkinClient* /*pMenu*/) {
    PlainText(pDC, nState, pszText, pTextRect);
}
void COXMenuSkinXP::DrawSeparator(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* pMenu) {
    pDC->FillSolidRect(pRect, m_pSkin->GetMenuBackgroundColor());
    pDC->FillSolidRect(SeparatorColumn(*pRect, m_dimensions, pMenu), m_pSkin->GetBackgroundColor());
    DrawSeparatorLine(pDC, *pRect, m_dimensions, pMenu, m_pSkin->GetSeparatorColor());
}
void COXMenuSkinXP::DrawSubmenuItem(CDC* pDC, UINT nState, LPCTSTR pszText, int /*nImage*/, CRect* pItemRect,
                                    CRect* /*pImageRect*/, CRect* pTextRect, CRect* /*pArrowRect*/,
                                    COXBitmapMenuSkinClient* /*pMenu*/) {
    PlainBackground(pDC, nState, *pItemRect);
    PlainText(pDC, nState, pszText, pTextRect);
}
void COXMenuSkinXP::DrawExpansionItem(CDC* pDC, CRect* pRect, BOOL /*bSelected*/,
                                      COXBitmapMenuSkinClient* /*pMenu*/) {
    DrawExpansionGlyph(pDC, *pRect, ::GetSysColor(COLOR_MENUTEXT));
}
LRESULT COXMenuSkinXP::PopupWindowProc(WNDPROC pfnOriginal, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProc(pfnOriginal, hWnd, nMsg, wParam, lParam);
}
void COXMenuSkinXP::DrawPopupFrame(CWnd* pPopupWnd) { pPopupWnd->Default(); }
void COXMenuSkinXP::OnPaintPopup(CWnd* pPopupWnd) { pPopupWnd->Default(); }
void COXMenuSkinXP::DistributeSpace(CDC* /*pDC*/, ItemInfo* pItem, CRect* pItemRect, CRect* pImageFrameRect,
                                    CRect* pImageRect, CRect* pTextRect, CRect* pShortcutRect,
                                    COXBitmapMenuSkinClient* pMenu) {
    const CRect item = *pItemRect;
    CSize size;
    if (ItemImageSize(pItem, &size)) {
        const int W = MaxImageWidth(pMenu, m_dimensions);
        pImageFrameRect->SetRect(item.left + 1, item.top + 1, item.left + 1 + W + 4, item.bottom - 1);
        *pImageRect = PlaceImage(item, size, m_dimensions);
        if (pItem->m_bCheckMark)
            pImageRect->OffsetRect((pImageFrameRect->Width() - size.cx) / 2 - 1, 0);
    } else {
        pImageRect->SetRectEmpty();
        pImageFrameRect->SetRectEmpty();
    }
    PlaceTexts(item, m_dimensions, pMenu, pTextRect, pShortcutRect);
}

void COXMenuSkin2003::DrawBackground(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pItemRect, CRect* pImageRect,
                                     COXBitmapMenuSkinClient* pMenu) {
    COXMenuSkinXP::DrawBackground(pDC, nState, pItem, pItemRect, pImageRect, pMenu);
}
void COXMenuSkin2003::DrawImage(CDC*, UINT, ItemInfo*, CRect*, COXBitmapMenuSkinClient*) {}
void COXMenuSkin2003::DrawSeparator(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* pMenu) {
    pDC->FillSolidRect(pRect, m_pSkin->GetMenuBackgroundColor());
    CRect column = SeparatorColumn(*pRect, m_dimensions, pMenu);
    FillImageColumn(pDC, &column);
    DrawSeparatorLine(pDC, *pRect, m_dimensions, pMenu, m_pSkin->GetSeparatorColor());
}
void COXMenuSkin2003::OnPaintPopup(CWnd* pPopupWnd) { pPopupWnd->Default(); }

void DrawPopupShadow(HDC hDC, CRect* pWindowRect, int nPlacement) {
    DrawMenuShadow(hDC, *pWindowRect, nPlacement == 1 ? OXShadowRight : nPlacement == 2 ? OXShadowBottom : OXShadowBoth);
}
