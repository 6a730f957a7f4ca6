// The large menu painters. Until each is drawn by its skin, items show their background
// and text plainly and popup windows keep the system's frame.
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

}  // namespace

void COXMenuSkinClassic::DrawBackground(CDC* pDC, UINT nState, ItemInfo* /*pItem*/, CRect* pItemRect,
                                        CRect* /*pImageRect*/, COXBitmapMenuSkinClient* /*pMenu*/) {
    PlainBackground(pDC, nState, *pItemRect);
}
void COXMenuSkinClassic::DrawButtonFrame(CDC*, UINT, ItemInfo*, CRect*, COXBitmapMenuSkinClient*) {}
void COXMenuSkinClassic::DrawImage(CDC*, UINT, ItemInfo*, CRect*, COXBitmapMenuSkinClient*) {}
void COXMenuSkinClassic::DrawText(CDC* pDC, UINT nState, LPCTSTR pszText, CRect* pTextRect, CRect* /*pShortcutRect*/,
                                  COXBitmapMenuSkinClient* /*pMenu*/) {
    PlainText(pDC, nState, pszText, pTextRect);
}
void COXMenuSkinClassic::DrawSeparator(CDC*, CRect*, COXBitmapMenuSkinClient*) {}
void COXMenuSkinClassic::DrawSubmenuItem(CDC* pDC, UINT nState, LPCTSTR pszText, int /*nImage*/, CRect* pItemRect,
                                         CRect* /*pImageRect*/, CRect* pTextRect, CRect* /*pArrowRect*/,
                                         COXBitmapMenuSkinClient* /*pMenu*/) {
    PlainBackground(pDC, nState, *pItemRect);
    PlainText(pDC, nState, pszText, pTextRect);
}
void COXMenuSkinClassic::DrawExpansionItem(CDC*, CRect*, BOOL, COXBitmapMenuSkinClient*) {}
LRESULT COXMenuSkinClassic::PopupWindowProc(WNDPROC pfnOriginal, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProc(pfnOriginal, hWnd, nMsg, wParam, lParam);
}
void COXMenuSkinClassic::DrawPopupFrame(CWnd* pPopupWnd) { pPopupWnd->Default(); }
void COXMenuSkinClassic::OnPaintPopup(CWnd* pPopupWnd) { pPopupWnd->Default(); }
void COXMenuSkinClassic::DistributeSpace(CDC*, ItemInfo*, CRect* pItemRect, CRect* pImageFrameRect, CRect* pImageRect,
                                         CRect* pTextRect, CRect* pShortcutRect, COXBitmapMenuSkinClient*) {
    *pImageFrameRect = CRect();
    *pImageRect = CRect();
    *pTextRect = *pItemRect;
    *pShortcutRect = CRect();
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
void COXMenuSkinXP::DrawSeparator(CDC*, CRect*, COXBitmapMenuSkinClient*) {}
void COXMenuSkinXP::DrawSubmenuItem(CDC* pDC, UINT nState, LPCTSTR pszText, int /*nImage*/, CRect* pItemRect,
                                    CRect* /*pImageRect*/, CRect* pTextRect, CRect* /*pArrowRect*/,
                                    COXBitmapMenuSkinClient* /*pMenu*/) {
    PlainBackground(pDC, nState, *pItemRect);
    PlainText(pDC, nState, pszText, pTextRect);
}
void COXMenuSkinXP::DrawExpansionItem(CDC*, CRect*, BOOL, COXBitmapMenuSkinClient*) {}
LRESULT COXMenuSkinXP::PopupWindowProc(WNDPROC pfnOriginal, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return ::CallWindowProc(pfnOriginal, hWnd, nMsg, wParam, lParam);
}
void COXMenuSkinXP::DrawPopupFrame(CWnd* pPopupWnd) { pPopupWnd->Default(); }
void COXMenuSkinXP::OnPaintPopup(CWnd* pPopupWnd) { pPopupWnd->Default(); }
void COXMenuSkinXP::DistributeSpace(CDC*, ItemInfo*, CRect* pItemRect, CRect* pImageFrameRect, CRect* pImageRect,
                                    CRect* pTextRect, CRect* pShortcutRect, COXBitmapMenuSkinClient*) {
    *pImageFrameRect = CRect();
    *pImageRect = CRect();
    *pTextRect = *pItemRect;
    *pShortcutRect = CRect();
}

void COXMenuSkin2003::DrawBackground(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pItemRect, CRect* pImageRect,
                                     COXBitmapMenuSkinClient* pMenu) {
    COXMenuSkinXP::DrawBackground(pDC, nState, pItem, pItemRect, pImageRect, pMenu);
}
void COXMenuSkin2003::DrawImage(CDC*, UINT, ItemInfo*, CRect*, COXBitmapMenuSkinClient*) {}
void COXMenuSkin2003::DrawSeparator(CDC*, CRect*, COXBitmapMenuSkinClient*) {}
void COXMenuSkin2003::OnPaintPopup(CWnd* pPopupWnd) { pPopupWnd->Default(); }

void DrawPopupShadow(HDC hDC, CRect* pWindowRect, int nPlacement) {
    DrawMenuShadow(hDC, *pWindowRect, nPlacement == 1 ? OXShadowRight : nPlacement == 2 ? OXShadowBottom : OXShadowBoth);
}
