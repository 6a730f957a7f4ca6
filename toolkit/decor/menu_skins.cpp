// The menu painters: the item layout, backgrounds, image frames, images, texts,
// separators and submenu arrows of every look.
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/skin_colors.h"

#include <algorithm>

namespace {

COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }

bool Has(UINT nState, UINT nBits) { return (nState & nBits) != 0; }
// Either the disabled or the grayed state bit counts as disabled, so every painter treats both
// owner-draw states alike.
bool IsDisabled(UINT nState) { return Has(nState, ODS_DISABLED | ODS_GRAYED); }
bool IsCheckMark(const ItemInfo* pItem) { return pItem != nullptr && pItem->m_bCheckMark; }

// The image an item shows now: none for a check mark while unchecked, the hot image while
// selected when there is one.
int ShownImage(const ItemInfo* pItem, UINT nState) {
    // A result of -1 means no image, and callers test for a negative value. For example, a
    // selected item with image 1 and hot image 3 shows 3; a check-mark item that is not checked
    // shows nothing even when it has an image.
    if (pItem == nullptr || pItem->m_pImageList == nullptr || pItem->m_nImageIndex < 0)
        return -1;
    if (pItem->m_bCheckMark && !Has(nState, ODS_CHECKED))
        return -1;
    return Has(nState, ODS_SELECTED) && pItem->m_nHotImageIndex >= 0 ? pItem->m_nHotImageIndex
                                                                       : pItem->m_nImageIndex;
}

// An image drawn as its icon through DrawState (embossed or in one colour).
void DrawImageState(CDC* pDC, const ItemInfo* pItem, int nImage, const CRect& rect, HBRUSH hBrush, UINT nFlags) {
    // ImageList_GetIcon makes a new icon on each call, which is why it is destroyed right after
    // drawing. DrawState then applies nFlags: DSS_DISABLED gives an embossed look, and DSS_MONO
    // paints the icon's shape with hBrush.
    HICON hIcon = ::ImageList_GetIcon(pItem->m_pImageList->GetSafeHandle(), nImage, ILD_NORMAL);
    if (hIcon == nullptr)
        return;
    ::DrawState(pDC->GetSafeHdc(), hBrush, nullptr, reinterpret_cast<LPARAM>(hIcon), 0, rect.left, rect.top,
                rect.Width(), rect.Height(), DST_ICON | nFlags);
    ::DestroyIcon(hIcon);
}

// A label and its accelerator text (after the first tab), each in its rectangle.
void DrawItemTexts(CDC* pDC, LPCTSTR pszText, const CRect& rectText, const CRect& rectShortcut, COLORREF clr,
                   UINT nStateFlags) {
    // A null text counts as no text, so nothing is drawn. For "&Open\tCtrl+O" the tab is at index
    // 5: the label becomes "&Open" and the accelerator becomes "Ctrl+O". Only the first tab
    // splits; later tabs stay in the accelerator.
    CString strLabel = pszText != nullptr ? pszText : "";
    CString strShortcut;
    const int nTab = strLabel.Find('\t');
    if (nTab >= 0) {
        strShortcut = strLabel.Mid(nTab + 1);
        strLabel = strLabel.Left(nTab);
    }
    // The mode and colour are restored after drawing, so the caller's DC comes back unchanged.
    const int nMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(clr);
    for (const auto& [text, rect] : {std::make_pair(strLabel, rectText), std::make_pair(strShortcut, rectShortcut)}) {
        // An empty part is skipped, so an item without a tab makes only one DrawState call.
        // DST_PREFIXTEXT turns the ampersand into the underlined mnemonic.
        if (text.IsEmpty())
            continue;
        ::DrawState(pDC->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)),
                    static_cast<WPARAM>(text.GetLength()), rect.left, rect.top, rect.Width(), rect.Height(),
                    DST_PREFIXTEXT | nStateFlags);
    }
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nMode);
}

// A symbol-font glyph centred in a rectangle ("8" the submenu arrow, "6" the expander).
void DrawGlyph(CDC* pDC, const CRect& rect, LPCTSTR pszGlyph, COLORREF clr) {
    CFont font;
    // The glyph height follows the system check-mark metric, so the arrow scales with the menu's
    // metrics.
    font.CreateFont(::GetSystemMetrics(SM_CYMENUCHECK), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, 0, 0,
                    0, 0, "Marlett");
    CFont* pOldFont = pDC->SelectObject(&font);
    const COLORREF clrOld = pDC->SetTextColor(clr);
    const int nMode = pDC->SetBkMode(TRANSPARENT);
    CRect rectText = rect;
    // The count of 1 draws only the first character of pszGlyph.
    pDC->DrawText(pszGlyph, 1, &rectText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetBkMode(nMode);
    pDC->SetTextColor(clrOld);
    // The old font is selected back before the CFont goes out of scope, because a font still
    // selected into a DC cannot be deleted.
    pDC->SelectObject(pOldFont);
}

// The Classic look's dither: menu colour and highlight alternating pixel by pixel.
void FillDither(CDC* pDC, const CRect& rect) {
    // The rows alternate 0x55 and 0xAA, which gives an 8x8 checkerboard. Each row is a WORD
    // because monochrome bitmap rows must be word-aligned.
    WORD bits[8];
    for (int i = 0; i < 8; ++i)
        bits[i] = static_cast<WORD>((i & 1) != 0 ? 0xAA : 0x55);
    CBitmap pattern;
    pattern.CreateBitmap(8, 8, 1, 1, bits);
    CBrush brush;
    brush.CreatePatternBrush(&pattern);
    // In a pattern brush made from a monochrome bitmap, 0 bits take the text colour and 1 bits
    // take the background colour. That is why these two are set before the fill and put back
    // afterwards.
    const COLORREF clrText = pDC->SetTextColor(Sys(COLOR_MENU));
    const COLORREF clrBack = pDC->SetBkColor(Sys(COLOR_3DHILIGHT));
    pDC->FillRect(&rect, &brush);
    pDC->SetTextColor(clrText);
    pDC->SetBkColor(clrBack);
}

// A filled rectangle with a one-pixel border.
void FramedFill(CDC* pDC, const CRect& rect, COLORREF clrBorder, COLORREF clrFill) {
    // The whole rectangle takes the border colour, and the inner part is then painted over. For
    // 10x6 the fill is 8x4; a rectangle 2 pixels or less across stays entirely border-coloured.
    pDC->FillSolidRect(&rect, clrBorder);
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    if (!inner.IsRectEmpty())
        pDC->FillSolidRect(&inner, clrFill);
}

// The image of an item, when it has one, as the image list holds it.
BOOL ItemImageSize(ItemInfo* pItem, CSize* pSize) {
    // This sizes the normal image, never the hot one, so the layout does not shift when the item
    // is selected. A FALSE result makes both DistributeSpace methods empty the image rectangles.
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
    // Without a menu client, the dimensions' minimum image width reserves the column.
    return pMenu != nullptr ? pMenu->GetMaxImageWidth() : m.m_nMinImageWidth;
}

// The text and accelerator columns, the same in every look; the image column is
// reserved whether or not the item has an image, so the texts line up.
void PlaceTexts(const CRect& item, const COXMenuDimensions& m, COXBitmapMenuSkinClient* pMenu, CRect* pTextRect,
                CRect* pShortcutRect) {
    // Without a menu client, the text spans the item's height and width, and the accelerator
    // rectangle has zero width.
    const int W = MaxImageWidth(pMenu, m);
    const int T = pMenu != nullptr ? pMenu->GetTextHeight() : item.Height();
    const int S = pMenu != nullptr ? pMenu->GetMaxShortcutWidth() : 0;
    const int X = pMenu != nullptr ? pMenu->GetMaxTextWidth() : item.Width();
    CRect text = item;
    // The text starts after the left margin, the widest image and the gap. For example, with a
    // left of 0, margin 2, width 16 and gap 8, it starts at 26.
    text.left = item.left + m.m_nLeftMargin + W + m.m_nImageToTextGap;
    text.right = text.left + X;
    // This centres the text band vertically: an item 22 high with text 16 high gives dy 3, so the
    // band covers rows 3 to 19.
    const int dy = (item.Height() - T) / 2;
    text.DeflateRect(0, dy);
    CRect shortcut(item.right - m.m_nRightMargin - S, text.top, item.right - m.m_nRightMargin, text.bottom);
    // The accelerator column is first right-aligned at the right margin, then moved by half the
    // space between it and the text. If the text ends at 150 and the accelerator starts at 190, it
    // moves 20 left. If they overlap by 10, it moves 5 right.
    shortcut.OffsetRect(-(shortcut.left - text.right) / 2, 0);
    *pTextRect = text;
    *pShortcutRect = shortcut;
}

// The image moved to the item's left margin and centred in the item's height.
CRect PlaceImage(const CRect& item, const CSize& size, const COXMenuDimensions& m) {
    CRect image(0, 0, size.cx, size.cy);
    // The image's top is the item's top plus half the spare height. For an item at top 100 that is
    // 22 high, a 16-high image gets top 103.
    image.OffsetRect(item.left + m.m_nLeftMargin, item.top + (item.Height() - size.cy) / 2);
    return image;
}

// The XP and 2003 row behind a separator: the menu background with the image column.
CRect SeparatorColumn(const CRect& rect, const COXMenuDimensions& m, COXBitmapMenuSkinClient* pMenu) {
    // The column's width is the left margin plus the padding plus the widest image. Both the XP
    // and 2003 backgrounds also use this column for ordinary rows, so separators and items line
    // up.
    return CRect(rect.left, rect.top, rect.left + m.m_nLeftMargin + m.m_nImageColumnPadding + MaxImageWidth(pMenu, m),
                 rect.bottom);
}

void DrawSeparatorLine(CDC* pDC, const CRect& rect, const COXMenuDimensions& m, COXBitmapMenuSkinClient* pMenu,
                       COLORREF clr) {
    // The line starts where PlaceTexts starts the labels, except that the padding is not counted.
    // It is one pixel high at the vertical middle, and it is skipped when that start reaches the
    // right edge.
    const int x = rect.left + m.m_nLeftMargin + MaxImageWidth(pMenu, m) + m.m_nImageToTextGap;
    const int y = (rect.top + rect.bottom) / 2;
    if (x < rect.right)
        pDC->FillSolidRect(x, y, rect.right - x, 1, clr);
}

}  // namespace

// pItem may be null, as from DrawSubmenuItem; IsCheckMark then gives false.
void COXMenuSkinClassic::DrawBackground(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pItemRect,
                                        CRect* pImageRect, COXBitmapMenuSkinClient* pMenu) {
    const bool bHidden = Has(nState, OXODS_HIDDEN), bSelected = Has(nState, ODS_SELECTED),
               bChecked = Has(nState, ODS_CHECKED), bCheckMark = IsCheckMark(pItem);
    const CRect item = *pItemRect;
    if (!pImageRect->IsRectEmpty()) {
        // In the image area, hidden items are dithered unless they are unchecked check marks.
        // Selected, unchecked check marks take the highlight colour. Everything else takes the
        // menu colour.
        if (bHidden && (!bCheckMark || bChecked))
            FillDither(pDC, *pImageRect);
        else if (bSelected && !bChecked)
            pDC->FillSolidRect(pImageRect, Sys(bCheckMark ? COLOR_HIGHLIGHT : COLOR_MENU));
        else
            pDC->FillSolidRect(pImageRect, Sys(COLOR_MENU));
    }
    // This offset pushes the text row's left edge past a check frame: 2 when checked, -1 for an
    // unchecked check mark, otherwise 1. For example, with a left of 0, width 16 and margin 2, a
    // checked item starts its row at 20, or further right if the image rectangle ends later.
    const int d = bChecked ? 2 : bCheckMark ? -1 : 1;
    const int x = std::max<int>(pImageRect->right, item.left + MaxImageWidth(pMenu, m_dimensions) +
                                                       m_dimensions.m_nLeftMargin + d);
    // The row stops one pixel above the item's bottom, so this method leaves that line unpainted.
    const CRect row(x, item.top, item.right, item.bottom - 1);
    if (bHidden && !bSelected) {
        FillDither(pDC, row);
        // The first and last hidden items add a shadow line on top and a highlight line at the
        // bottom, which edges a run of hidden items as one block.
        if (Has(nState, OXODS_HIDDENFIRST))
            pDC->FillSolidRect(row.left, row.top, row.Width(), 1, Sys(COLOR_BTNSHADOW));
        if (Has(nState, OXODS_HIDDENLAST))
            pDC->FillSolidRect(row.left, row.bottom - 1, row.Width(), 1, Sys(COLOR_3DHILIGHT));
    } else {
        pDC->FillSolidRect(&row, Sys(bSelected ? COLOR_HIGHLIGHT : COLOR_MENU));
    }
}
void COXMenuSkinClassic::DrawButtonFrame(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect,
                                         COXBitmapMenuSkinClient* /*pMenu*/) {
    // With no image rectangle there is no frame to draw.
    if (pImageRect->IsRectEmpty())
        return;
    const bool bChecked = Has(nState, ODS_CHECKED);
    // A selected, enabled item is sunken when checked and raised when it is neither checked nor a
    // check mark. An unchecked check mark gets no frame. Otherwise only checked items get a frame,
    // and it is sunken.
    if (Has(nState, ODS_SELECTED) && !IsDisabled(nState)) {
        if (bChecked)
            pDC->DrawEdge(pImageRect, BDR_SUNKENOUTER, BF_RECT);
        else if (!IsCheckMark(pItem))
            pDC->DrawEdge(pImageRect, BDR_RAISEDINNER, BF_RECT);
    } else if (bChecked) {
        pDC->DrawEdge(pImageRect, BDR_SUNKENOUTER, BF_RECT);
    }
}
void COXMenuSkinClassic::DrawImage(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect,
                                   COXBitmapMenuSkinClient* /*pMenu*/) {
    const int nImage = ShownImage(pItem, nState);
    if (nImage < 0)
        return;
    // A disabled image is embossed through DrawState with no brush, instead of being drawn from
    // the image list.
    if (!IsDisabled(nState))
        pItem->m_pImageList->Draw(pDC, nImage, pImageRect->TopLeft(), ILD_TRANSPARENT);
    else
        DrawImageState(pDC, pItem, nImage, *pImageRect, nullptr, DSS_DISABLED);
}
void COXMenuSkinClassic::DrawText(CDC* pDC, UINT nState, LPCTSTR pszText, CRect* pTextRect, CRect* pShortcutRect,
                                  COXBitmapMenuSkinClient* /*pMenu*/) {
    const bool bDisabled = IsDisabled(nState), bSelected = Has(nState, ODS_SELECTED);
    // A disabled item keeps the gray text colour even when selected. Only a disabled item that is
    // not selected also gets the embossed DSS_DISABLED look.
    const COLORREF clr = Sys(bDisabled ? COLOR_GRAYTEXT : bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    DrawItemTexts(pDC, pszText, *pTextRect, *pShortcutRect, clr, bDisabled && !bSelected ? DSS_DISABLED : 0);
}
void COXMenuSkinClassic::DrawSeparator(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* /*pMenu*/) {
    CRect rect = *pRect;
    // This keeps a 2-pixel band at the middle of the item, 2 pixels in from each side. For a top
    // of 0 and a bottom of 8, the band covers rows 3 and 4. Draw3dRect gives it a shadow top and a
    // highlight bottom.
    rect.DeflateRect(2, 0);
    const int centre = (rect.top + rect.bottom) / 2;
    rect.top = centre - 1;
    rect.bottom = centre + 1;
    pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
}
void COXMenuSkinClassic::DrawSubmenuItem(CDC* pDC, UINT nState, LPCTSTR pszText, int /*nImage*/, CRect* pItemRect,
                                         CRect* pImageRect, CRect* pTextRect, CRect* pArrowRect,
                                         COXBitmapMenuSkinClient* pMenu) {
    // The background gets no item info, so a submenu parent is painted as a plain item without
    // check-mark handling.
    DrawBackground(pDC, nState, nullptr, pItemRect, pImageRect, pMenu);
    const bool bSelected = Has(nState, ODS_SELECTED);
    DrawGlyph(pDC, *pArrowRect, "8",
              Sys(IsDisabled(nState) ? COLOR_BTNSHADOW : bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    // The accelerator rectangle passed on is empty.
    CRect rectShortcut;
    DrawText(pDC, nState, pszText, pTextRect, &rectShortcut, pMenu);
}
void COXMenuSkinClassic::DrawExpansionItem(CDC* pDC, CRect* pRect, BOOL bSelected,
                                           COXBitmapMenuSkinClient* /*pMenu*/) {
    // The expander glyph follows the selection only in its colour.
    DrawGlyph(pDC, *pRect, "6", ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
}
LRESULT COXMenuSkinClassic::PopupWindowProc(WNDPROC pfnOriginal, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // The Classic look passes every popup message on unchanged.
    return ::CallWindowProc(pfnOriginal, hWnd, nMsg, wParam, lParam);
}
// The Classic look keeps the system's popup frame and painting.
void COXMenuSkinClassic::DrawPopupFrame(CWnd* pPopupWnd) { pPopupWnd->Default(); }
void COXMenuSkinClassic::OnPaintPopup(CWnd* pPopupWnd) { pPopupWnd->Default(); }
void COXMenuSkinClassic::DistributeSpace(CDC* /*pDC*/, ItemInfo* pItem, CRect* pItemRect, CRect* pImageFrameRect,
                                         CRect* pImageRect, CRect* pTextRect, CRect* pShortcutRect,
                                         COXBitmapMenuSkinClient* pMenu) {
    const CRect item = *pItemRect;
    CSize size;
    // The frame rectangle is the image rectangle grown 2 pixels on each side. For a 16x16 image at
    // (2,3) that gives (0,1)-(20,21). Without an image both rectangles are empty, and the Classic
    // frame and image-area fills are then skipped.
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
                                   CRect* /*pImageRect*/, COXBitmapMenuSkinClient* pMenu) {
    // A selected, enabled item is one framed highlight across the whole item, with no separate
    // image column.
    if (Has(nState, ODS_SELECTED) && !IsDisabled(nState)) {
        FramedFill(pDC, *pItemRect, m_pSkin->GetHighlightBorderColor(), m_pSkin->GetHotItemColor());
        return;
    }
    // Other rows take the menu colour, with the image column painted over it. A hidden item's
    // column is derived from the button face colour instead of the skin background.
    pDC->FillSolidRect(pItemRect, m_pSkin->GetMenuBackgroundColor());
    const CRect column = SeparatorColumn(*pItemRect, m_dimensions, pMenu);
    pDC->FillSolidRect(&column, Has(nState, OXODS_HIDDEN) ? ShiftColor(Sys(COLOR_BTNFACE), -8, -8, -8)
                                                          : m_pSkin->GetBackgroundColor());
}
void COXMenuSkinXP::DrawButtonFrame(CDC* pDC, UINT nState, ItemInfo* /*pItem*/, CRect* pImageRect,
                                    COXBitmapMenuSkinClient* /*pMenu*/) {
    // Only checked items get a frame. It uses the pressed colour while selected and the checked
    // colour otherwise.
    if (!Has(nState, ODS_CHECKED) || pImageRect->IsRectEmpty())
        return;
    FramedFill(pDC, *pImageRect, m_pSkin->GetHighlightBorderColor(),
               Has(nState, ODS_SELECTED) ? m_pSkin->GetPressedItemColor() : m_pSkin->GetCheckedItemColor());
}
void COXMenuSkinXP::DrawImage(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect,
                              COXBitmapMenuSkinClient* /*pMenu*/) {
    const int nImage = ShownImage(pItem, nState);
    if (nImage < 0)
        return;
    // A disabled image becomes its silhouette in the shadow colour.
    if (IsDisabled(nState)) {
        DrawImageState(pDC, pItem, nImage, *pImageRect, ::GetSysColorBrush(COLOR_BTNSHADOW), DSS_MONO);
        return;
    }
    if (Has(nState, ODS_SELECTED) && !Has(nState, ODS_CHECKED) && DrawsHotShadow()) {
        // The hot image floats: its shape in the shadow colour below right, the image above left.
        CRect shadow = *pImageRect;
        // The shadow is placed at +1,+1 and the image at -1,-1, so the two are 2 pixels apart on
        // each axis.
        shadow.OffsetRect(1, 1);
        DrawImageState(pDC, pItem, nImage, shadow, ::GetSysColorBrush(COLOR_BTNSHADOW), DSS_MONO);
        pItem->m_pImageList->Draw(pDC, nImage, CPoint(pImageRect->left - 1, pImageRect->top - 1), ILD_TRANSPARENT);
        return;
    }
    pItem->m_pImageList->Draw(pDC, nImage, pImageRect->TopLeft(), ILD_TRANSPARENT);
}
void COXMenuSkinXP::DrawText(CDC* pDC, UINT nState, LPCTSTR pszText, CRect* pTextRect, CRect* pShortcutRect,
                             COXBitmapMenuSkinClient* /*pMenu*/) {
    // No DrawState flags are passed, so disabled text is flat in the disabled colour. Selection
    // does not change the text colour in this look.
    DrawItemTexts(pDC, pszText, *pTextRect, *pShortcutRect,
                  IsDisabled(nState) ? m_pSkin->GetDisabledColor() : Sys(COLOR_MENUTEXT), 0);
}
void COXMenuSkinXP::DrawSeparator(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* pMenu) {
    pDC->FillSolidRect(pRect, m_pSkin->GetMenuBackgroundColor());
    pDC->FillSolidRect(SeparatorColumn(*pRect, m_dimensions, pMenu), m_pSkin->GetBackgroundColor());
    DrawSeparatorLine(pDC, *pRect, m_dimensions, pMenu, m_pSkin->GetSeparatorColor());
}
void COXMenuSkinXP::DrawSubmenuItem(CDC* pDC, UINT nState, LPCTSTR pszText, int /*nImage*/, CRect* pItemRect,
                                    CRect* pImageRect, CRect* pTextRect, CRect* /*pArrowRect*/,
                                    COXBitmapMenuSkinClient* pMenu) {
    // No arrow is drawn here; pArrowRect is ignored in this look.
    DrawBackground(pDC, nState, nullptr, pItemRect, pImageRect, pMenu);
    CRect rectShortcut;
    DrawText(pDC, nState, pszText, pTextRect, &rectShortcut, pMenu);
}
void COXMenuSkinXP::DrawExpansionItem(CDC* pDC, CRect* pRect, BOOL /*bSelected*/,
                                      COXBitmapMenuSkinClient* /*pMenu*/) {
    // Unlike the Classic look, the expander keeps the menu text colour whether or not it is
    // selected.
    DrawGlyph(pDC, *pRect, "6", ::GetSysColor(COLOR_MENUTEXT));
}
namespace {

// This many pixels are added to a popup's width and height to hold its shadow.
constexpr int kShadowSize = 4;
// This is the frame width, in pixels, between the popup window's edge and its client area, as the
// non-client painting and WM_PRINT assume it.
constexpr int kPopupFrame = 3;

// The bitmap menu a popup menu window shows, or NULL for any other menu.
COXBitmapMenuSkinClient* BitmapMenuOf(WNDPROC pfnOriginal, HWND hWnd) {
    // The original procedure is called directly, so this does not re-enter PopupWindowProc.
    // FromHandlePermanent returns only an MFC object already attached to the handle, and
    // dynamic_cast gives null for any menu that is not a bitmap skin client.
    HMENU hMenu = reinterpret_cast<HMENU>(::CallWindowProc(pfnOriginal, hWnd, MN_GETHMENU, 0, 0));
    CMenu* pMenu = hMenu != nullptr ? CMenu::FromHandlePermanent(hMenu) : nullptr;
    return dynamic_cast<COXBitmapMenuSkinClient*>(pMenu);
}

}  // namespace

COXMenuSkinXP::~COXMenuSkinXP() {
    // This frees the pixel arrays of popups still open when the skin is destroyed; WM_DESTROY
    // frees the others.
    for (POSITION pos = m_mapShadowPixels.GetStartPosition(); pos != nullptr;) {
        HWND hWnd = nullptr;
        CArray<COLORREF, COLORREF>* pPixels = nullptr;
        m_mapShadowPixels.GetNextAssoc(pos, hWnd, pPixels);
        delete pPixels;
    }
}

void COXMenuSkinXP::PaintPopupNonClient(HWND hWnd, HDC hDC, COXBitmapMenuSkinClient* pMenu) {
    CRect rectScreen;
    ::GetWindowRect(hWnd, &rectScreen);
    // This is the window's own rectangle, with its origin at 0,0, in window-DC coordinates.
    const CRect rect(0, 0, rectScreen.Width(), rectScreen.Height());
    CDC* pDC = CDC::FromHandle(hDC);
    const int nSaved = pDC->SaveDC();
    // Only the frame and the shadow strip: the items paint the client area.
    pDC->ExcludeClipRect(rect.left + kPopupFrame, rect.top + kPopupFrame, rect.right - kPopupFrame - kShadowSize,
                         rect.bottom - kPopupFrame - kShadowSize);
    CArray<COLORREF, COLORREF>* pPixels = nullptr;
    m_mapShadowPixels.Lookup(hWnd, pPixels);
    const CRect rectParent = pMenu->GetParentItemRect();
    DrawMenuShadow(hDC, rectScreen, rectParent, pPixels);
    // Where the window overlaps its parent item the shadow is left out; that gap takes the
    // item's look, with the border carried on along its sides.
    CRect rectShadowGap;
    // rectParent is in screen coordinates, so the overlap is moved into window coordinates before
    // it is filled.
    if (!rectParent.IsRectEmpty() && rectShadowGap.IntersectRect(&rectScreen, &rectParent)) {
        rectShadowGap.OffsetRect(-rectScreen.left, -rectScreen.top);
        FillPopupGap(hDC, &rectShadowGap);
        const COLORREF clrBorder = m_pSkin->GetMenuBorderColor();
        const CRect& g = rectShadowGap;
        // A gap no wider than it is tall gets border lines on its top and bottom rows; a wider gap
        // gets them on its left and right columns. For example, a 4x20 gap gets lines along its
        // top and bottom.
        if (g.Width() <= g.Height()) {
            pDC->FillSolidRect(g.left, g.top, g.Width(), 1, clrBorder);
            pDC->FillSolidRect(g.left, g.bottom - 1, g.Width(), 1, clrBorder);
        } else {
            pDC->FillSolidRect(g.left, g.top, 1, g.Height(), clrBorder);
            pDC->FillSolidRect(g.right - 1, g.top, 1, g.Height(), clrBorder);
        }
    }

    // These fills and the frame land only in the border band, because the client interior is
    // clipped out above.
    const CRect rectFrame(rect.left, rect.top, rect.right - kShadowSize, rect.bottom - kShadowSize);
    pDC->FillSolidRect(&rectFrame, m_pSkin->GetMenuBackgroundColor());
    CRect rectColumn(rect.left, rect.top + 2, rect.left + pMenu->GetMaxImageWidth() + m_dimensions.m_nLeftMargin + 8,
                     rect.bottom - kShadowSize);
    FillImageColumn(pDC, &rectColumn);
    CBrush brushBorder(m_pSkin->GetMenuBorderColor());
    pDC->FrameRect(&rectFrame, &brushBorder);

    // The border stays open toward the item the popup drops from.
    CRect rectOverlap = rectParent;
    rectOverlap.OffsetRect(-rectScreen.left, -rectScreen.top);
    CRect rectGap;
    if (!rectParent.IsRectEmpty() && rectGap.IntersectRect(&rectOverlap, &rectFrame)) {
        CRect rectEdge = rectGap;
        // The side where the parent item overlaps the frame is repainted with the item's look
        // instead of the border colour. One pixel is kept at each end. For example, an overlap at
        // x 10 to 60 along the top reopens (11,0)-(59,1).
        if (rectGap.top <= rectFrame.top)
            rectEdge.SetRect(rectGap.left + 1, rectFrame.top, rectGap.right - 1, rectFrame.top + 1);
        else if (rectGap.bottom >= rectFrame.bottom)
            rectEdge.SetRect(rectGap.left + 1, rectFrame.bottom - 1, rectGap.right - 1, rectFrame.bottom);
        else if (rectGap.left <= rectFrame.left)
            rectEdge.SetRect(rectFrame.left, rectGap.top + 1, rectFrame.left + 1, rectGap.bottom - 1);
        else
            rectEdge.SetRect(rectFrame.right - 1, rectGap.top + 1, rectFrame.right, rectGap.bottom - 1);
        if (!rectEdge.IsRectEmpty())
            DrawItemArea(pDC, &rectEdge);
    }
    // This undoes the clipping set above, so the DC returns to the caller as it was.
    pDC->RestoreDC(nSaved);
}

LRESULT COXMenuSkinXP::PopupWindowProc(WNDPROC pfnOriginal, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    // MN_GETHMENU is passed straight on, without the menu lookup below.
    if (nMsg == MN_GETHMENU)
        return ::CallWindowProc(pfnOriginal, hWnd, nMsg, wParam, lParam);
    COXBitmapMenuSkinClient* pMenu = BitmapMenuOf(pfnOriginal, hWnd);
    CArray<COLORREF, COLORREF>* pPixels = nullptr;
    // An entry in the pixel map marks a window already enlarged for its shadow. It is added on the
    // first WM_WINDOWPOSCHANGING of a bitmap menu popup.
    const bool bEnlarged = m_mapShadowPixels.Lookup(hWnd, pPixels) != FALSE;
    switch (nMsg) {
    case WM_WINDOWPOSCHANGING: {
        auto* pPos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (pMenu == nullptr || pPos == nullptr)
            break;
        if (!bEnlarged) {
            // Room for the shadow: the window grows, its client area does not.
            CRect rect;
            ::GetWindowRect(hWnd, &rect);
            // With SWP_NOSIZE the size fields are not used, so the current size is filled in and
            // the flag cleared; otherwise the added shadow would be ignored. A 150x80 popup
            // becomes 154x84.
            if ((pPos->flags & SWP_NOSIZE) != 0) {
                pPos->cx = rect.Width();
                pPos->cy = rect.Height();
                pPos->flags &= ~static_cast<UINT>(SWP_NOSIZE);
            }
            pPos->cx += kShadowSize;
            pPos->cy += kShadowSize;
            // SWP_FRAMECHANGED makes the window recalculate its non-client area, where
            // WM_NCCALCSIZE takes the shadow back out of the client area.
            pPos->flags |= SWP_FRAMECHANGED;
            m_mapShadowPixels.SetAt(hWnd, new CArray<COLORREF, COLORREF>);
        }
        if ((pPos->flags & SWP_NOMOVE) == 0)
            m_mapShadowPositions.SetAt(hWnd, CPoint(pPos->x, pPos->y));
        break;
    }
    case WM_NCCALCSIZE: {
        const LRESULT lResult = ::CallWindowProc(pfnOriginal, hWnd, nMsg, wParam, lParam);
        // With wParam TRUE, lParam points to an NCCALCSIZE_PARAMS whose first rectangle comes
        // first. So the same RECT cast changes the new client rectangle in both forms of the
        // message.
        if (bEnlarged && lParam != 0) {
            auto* pRect = reinterpret_cast<RECT*>(lParam);
            pRect->right -= kShadowSize;
            pRect->bottom -= kShadowSize;
        }
        return lResult;
    }
    case WM_NCPAINT: {
        if (pMenu == nullptr || !bEnlarged)
            break;
        HDC hDC = ::GetWindowDC(hWnd);
        // The whole non-client area is painted here, and the original procedure does not get this
        // message.
        PaintPopupNonClient(hWnd, hDC, pMenu);
        ::ReleaseDC(hWnd, hDC);
        // The stored position is discarded once the popup has painted its frame.
        m_mapShadowPositions.RemoveKey(hWnd);
        return 0;
    }
    case WM_PRINT: {
        if (pMenu == nullptr || !bEnlarged)
            break;
        // Painted from what is there now: dispatching queued messages here could destroy
        // the popup or its menu in the middle of this message.
        HDC hDC = reinterpret_cast<HDC>(wParam);
        // The client content is shifted by the frame width so that it lands inside the border, as
        // on screen.
        if ((lParam & PRF_CLIENT) != 0) {
            const int nSaved = ::SaveDC(hDC);
            ::OffsetViewportOrgEx(hDC, kPopupFrame, kPopupFrame, nullptr);
            ::SendMessage(hWnd, WM_PRINTCLIENT, wParam, lParam);
            ::RestoreDC(hDC, nSaved);
        }
        if ((lParam & PRF_NONCLIENT) != 0)
            PaintPopupNonClient(hWnd, hDC, pMenu);
        return 0;
    }
    case WM_ERASEBKGND:
        // Erasing is skipped for bitmap menus.
        if (pMenu != nullptr)
            return 0;
        break;
    case WM_DESTROY:
        // The pixel array and both map entries are released before the original procedure destroys
        // the window.
        if (bEnlarged) {
            delete pPixels;
            m_mapShadowPixels.RemoveKey(hWnd);
        }
        m_mapShadowPositions.RemoveKey(hWnd);
        break;
    default: break;
    }
    return ::CallWindowProc(pfnOriginal, hWnd, nMsg, wParam, lParam);
}
void COXMenuSkinXP::DrawPopupFrame(CWnd* pPopupWnd) {
    // Windows that are not popup skin clients, or that have no menu client, keep the default
    // frame.
    auto* pPopup = dynamic_cast<COXMenuPopupSkinClient*>(pPopupWnd);
    COXBitmapMenuSkinClient* pMenu = pPopup != nullptr ? pPopup->GetMenuClient() : nullptr;
    if (pMenu == nullptr) {
        pPopupWnd->Default();
        return;
    }
    CWindowDC dc(pPopupWnd);
    CRect rect;
    pPopupWnd->GetWindowRect(&rect);
    rect.OffsetRect(-rect.left, -rect.top);
    CRect rectClient;
    pPopupWnd->GetClientRect(&rectClient);
    pPopupWnd->ClientToScreen(&rectClient);
    CRect rectWindow;
    pPopupWnd->GetWindowRect(&rectWindow);
    // The client rectangle is moved into window coordinates and clipped out, so only the frame
    // band is painted.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.ExcludeClipRect(&rectClient);
    dc.FillSolidRect(&rect, m_pSkin->GetMenuBackgroundColor());
    // The column leaves 2 pixels at the top and the bottom. Its width is the widest image plus the
    // left margin plus 7, one less than in PaintPopupNonClient.
    const CRect rectColumn(rect.left, rect.top + 2,
                           rect.left + MaxImageWidth(pMenu, m_dimensions) + m_dimensions.m_nLeftMargin + 7,
                           rect.top + 2 + rect.Height() - 4);
    dc.FillSolidRect(&rectColumn, m_pSkin->GetBackgroundColor());
    CBrush brush(Sys(COLOR_BTNSHADOW));
    dc.FrameRect(&rect, &brush);
}

namespace {

// The border of the button under an open menu, left open on the menu's side.
void DrawOpenBorder(CDC* pDC, const CRect& rect, int nPlacement, COLORREF clrBorder) {
    CPen pen(PS_SOLID, 1, clrBorder);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Each placement value leaves one border edge undrawn: 8 the top, 1 the bottom, 4 the left, 2
    // the right. Any other value draws all four. LineTo leaves out its end pixel, so the top line
    // covers left to right-1.
    if (nPlacement != 8) {
        pDC->MoveTo(rect.left, rect.top);
        pDC->LineTo(rect.right, rect.top);
    }
    if (nPlacement != 1) {
        pDC->MoveTo(rect.left, rect.bottom - 1);
        pDC->LineTo(rect.right, rect.bottom - 1);
    }
    if (nPlacement != 4) {
        pDC->MoveTo(rect.left, rect.top);
        pDC->LineTo(rect.left, rect.bottom);
    }
    if (nPlacement != 2) {
        pDC->MoveTo(rect.right - 1, rect.top);
        pDC->LineTo(rect.right - 1, rect.bottom);
    }
    pDC->SelectObject(pOldPen);
}

// The bar's button under its open menu, as the bar's own skin draws it but no longer
// pressed: the menu joins it, and the button reads as the head of the menu.
void DrawCoveredButton(CDC* pDC, const CRect& rect, COXShadowedItemSkinClient* pItem, COXSkin* pScheme) {
    CToolBar* pToolBar = pItem->GetItemToolBar();
    TBBUTTON button{};
    const int nIndex = pItem->GetItemIndex();
    // The button's state is read from the toolbar through TB_GETBUTTON. A toolbar that is gone, a
    // negative index or a failed read means nothing is painted over the background.
    if (pToolBar == nullptr || !::IsWindow(pToolBar->m_hWnd) || nIndex < 0 ||
        !pToolBar->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button)))
        return;
    // A menu bar is a skin client twice over, as a bar and as a menu bar: it is asked as the latter.
    COXCoolToolBarSkinClient* pBar = dynamic_cast<COXMenuBarSkinClient*>(pToolBar);
    if (pBar == nullptr)
        pBar = dynamic_cast<COXCoolToolBarSkinClient*>(pToolBar);
    auto* pBarSkin = dynamic_cast<COXToolbarSkinXP*>(pScheme->GetToolbarSkin());
    if (pBar == nullptr || pBarSkin == nullptr)
        return;
    // The pressed bit is cleared only in this local copy, and the toolbar itself is not changed.
    button.fsState &= static_cast<BYTE>(~TBSTATE_PRESSED);
    pBarSkin->DrawButton(pDC, &button, rect, pBar, FALSE);
}

}  // namespace

void COXMenuSkinXP::OnPaintPopup(CWnd* pPopupWnd) {
    // Only shadowed item clients are painted here; other windows get default painting.
    auto* pItem = dynamic_cast<COXShadowedItemSkinClient*>(pPopupWnd);
    if (pItem == nullptr) {
        pPopupWnd->Default();
        return;
    }
    CPaintDC dc(pPopupWnd);
    CRect rect;
    pPopupWnd->GetClientRect(&rect);
    // The shadow strip on the right and bottom stays out of the button area.
    rect.right -= kShadowSize;
    rect.bottom -= kShadowSize;
    // The button on the menu's image-column colour, so that the two read as one.
    dc.FillSolidRect(&rect, m_pSkin->GetBackgroundColor());
    DrawCoveredButton(&dc, rect, pItem, m_pSkin);
    DrawOpenBorder(&dc, rect, pItem->GetPlacement(), Sys(COLOR_BTNSHADOW));
    CRect rectWindow;
    pPopupWnd->GetWindowRect(&rectWindow);
    // The window rectangle is in screen coordinates, with the shadow side chosen by placement.
    DrawPopupShadow(dc.GetSafeHdc(), &rectWindow, pItem->GetPlacement());
}
void COXMenuSkinXP::DistributeSpace(CDC* /*pDC*/, ItemInfo* pItem, CRect* pItemRect, CRect* pImageFrameRect,
                                    CRect* pImageRect, CRect* pTextRect, CRect* pShortcutRect,
                                    COXBitmapMenuSkinClient* pMenu) {
    const CRect item = *pItemRect;
    CSize size;
    if (ItemImageSize(pItem, &size)) {
        const int W = MaxImageWidth(pMenu, m_dimensions);
        // The frame is a full-height column inset 1 pixel, the widest image plus 4 wide. For an
        // item (0,0,200,22) and width 16, the frame is (1,1)-(21,21).
        pImageFrameRect->SetRect(item.left + 1, item.top + 1, item.left + 1 + W + 4, item.bottom - 1);
        *pImageRect = PlaceImage(item, size, m_dimensions);
        // A check-mark image is centred in the frame: for a frame 20 wide and an image 16 wide it
        // moves (20-16)/2-1 = 1 pixel right.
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
    // A selected, enabled item looks the same as in the XP look.
    if (Has(nState, ODS_SELECTED) && !IsDisabled(nState)) {
        COXMenuSkinXP::DrawBackground(pDC, nState, pItem, pItemRect, pImageRect, pMenu);
        return;
    }
    COXSkin2003* pSkin = GetSkin2003();
    pDC->FillSolidRect(pItemRect, pSkin->GetMenuBackgroundColor());
    COLORREF clrLight = pSkin->GetMenuGradientLightColor(), clrDark = pSkin->GetMenuDarkColor();
    // For hidden items, both gradient colours pass through Blend before the column is filled.
    if (Has(nState, OXODS_HIDDEN)) {
        clrLight = Blend(clrLight, 0, 0.93f, 0.07f);
        clrDark = Blend(clrDark, 0, 0.93f, 0.07f);
    }
    // The image column runs from the light colour on the left to the dark colour on the right.
    pSkin->FillGradient(pDC, SeparatorColumn(*pItemRect, m_dimensions, pMenu), clrLight, clrDark,
                        GRADIENT_FILL_RECT_H);
}
void COXMenuSkin2003::DrawSeparator(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* pMenu) {
    pDC->FillSolidRect(pRect, m_pSkin->GetMenuBackgroundColor());
    CRect column = SeparatorColumn(*pRect, m_dimensions, pMenu);
    // The column is filled by FillImageColumn, not by the gradient used for item rows.
    FillImageColumn(pDC, &column);
    DrawSeparatorLine(pDC, *pRect, m_dimensions, pMenu, m_pSkin->GetSeparatorColor());
}
void COXMenuSkin2003::OnPaintPopup(CWnd* pPopupWnd) {
    auto* pItem = dynamic_cast<COXShadowedItemSkinClient*>(pPopupWnd);
    CToolBar* pToolBar = pItem != nullptr ? pItem->GetItemToolBar() : nullptr;
    // Without a live toolbar, the popup is painted by default.
    if (pToolBar == nullptr || !::IsWindow(pToolBar->m_hWnd)) {
        pPopupWnd->Default();
        return;
    }
    CPaintDC dc(pPopupWnd);
    CRect rect;
    pPopupWnd->GetClientRect(&rect);
    rect.right -= kShadowSize;
    rect.bottom -= kShadowSize;
    // The button area takes a top-to-bottom gradient. Unlike the XP version, this method draws no
    // shadow itself.
    GetSkin2003()->FillGradient(&dc, rect, GetSkin2003()->GetMenuGradientLightColor(),
                                GetSkin2003()->GetMenuGradientDarkColor(), GRADIENT_FILL_RECT_V);
    DrawCoveredButton(&dc, rect, pItem, m_pSkin);
    DrawOpenBorder(&dc, rect, pItem->GetPlacement(), GetSkin2003()->GetMenuBorderColor());
}

void DrawPopupShadow(HDC hDC, CRect* pWindowRect, int nPlacement) {
    // Placement 1 casts the shadow to the right, 2 casts it below, and any other value casts both.
    DrawMenuShadow(hDC, *pWindowRect, nPlacement == 1 ? OXShadowRight : nPlacement == 2 ? OXShadowBottom : OXShadowBoth);
}
