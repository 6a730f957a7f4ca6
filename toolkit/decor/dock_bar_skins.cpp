// The large dock-bar painters. Until each is drawn by its skin, a bar keeps a plain
// face and the layout of a bar without a caption.
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin.h"

namespace {

void PlainClient(CRect* pRect) { pRect->DeflateRect(5, 5); }

void PlainLayout(COXSizeControlBarSkinClient* pBar) {
    pBar->CaptionRect().SetRectEmpty();
    pBar->CloseButtonRect().SetRectEmpty();
    pBar->ExpandButtonRect().SetRectEmpty();
    pBar->LayoutPending() = FALSE;
}

}  // namespace

void COXDockbarSkinClassic::DrawCaption(CDC*, COXSizeControlBarSkinClient*) {}
void COXDockbarSkinClassic::DrawCloseButton(CDC*, COXSizeControlBarSkinClient*) {}
void COXDockbarSkinClassic::DrawResizeButton(CDC*, COXSizeControlBarSkinClient*) {}
void COXDockbarSkinClassic::DrawBorders(CDC* pDC, CRect& rect, COXSizeControlBarSkinClient* /*pBar*/) {
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}
void COXDockbarSkinClassic::DrawSplitter(CDC*, const COXSplitterSkinClient*, COXSizeDockBarSkinClient*) {}
void COXDockbarSkinClassic::OnNcPaint(COXSizeDockBarSkinClient* pDockBar) { pDockBar->GetDockBarWnd()->Default(); }
void COXDockbarSkinClassic::FillClient(CDC* pDC, COXSizeDockBarSkinClient* pDockBar) {
    CRect rect;
    pDockBar->GetDockBarWnd()->GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}
void COXDockbarSkinClassic::CalcClientRect(CDC*, CRect* pRect, COXSizeControlBarSkinClient*) { PlainClient(pRect); }
void COXDockbarSkinClassic::LayoutCaption(COXSizeControlBarSkinClient* pBar) { PlainLayout(pBar); }

void COXDockbarSkinXP::DrawCaption(CDC*, COXSizeControlBarSkinClient*) {}
void COXDockbarSkinXP::DrawCloseButton(CDC*, COXSizeControlBarSkinClient*) {}
void COXDockbarSkinXP::DrawResizeButton(CDC*, COXSizeControlBarSkinClient*) {}
void COXDockbarSkinXP::DrawBorders(CDC* pDC, CRect& rect, COXSizeControlBarSkinClient* /*pBar*/) {
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}
void COXDockbarSkinXP::DrawSplitter(CDC*, const COXSplitterSkinClient*, COXSizeDockBarSkinClient*) {}
void COXDockbarSkinXP::OnNcPaint(COXSizeDockBarSkinClient* pDockBar) { pDockBar->GetDockBarWnd()->Default(); }
void COXDockbarSkinXP::FillClient(CDC* pDC, COXSizeDockBarSkinClient* pDockBar) {
    CRect rect;
    pDockBar->GetDockBarWnd()->GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}
void COXDockbarSkinXP::CalcClientRect(CDC*, CRect* pRect, COXSizeControlBarSkinClient*) { PlainClient(pRect); }
void COXDockbarSkinXP::LayoutCaption(COXSizeControlBarSkinClient* pBar) { PlainLayout(pBar); }

void COXDockbarSkin2003::DrawCaption(CDC*, COXSizeControlBarSkinClient*) {}
void COXDockbarSkin2003::DrawBorders(CDC* pDC, CRect& rect, COXSizeControlBarSkinClient* /*pBar*/) {
    pDC->FillSolidRect(&rect, m_pSkin->GetFaceColor());
}
void COXDockbarSkin2003::DrawSplitter(CDC*, const COXSplitterSkinClient*, COXSizeDockBarSkinClient*) {}
void COXDockbarSkin2003::OnNcPaint(COXSizeDockBarSkinClient* pDockBar) { pDockBar->GetDockBarWnd()->Default(); }
void COXDockbarSkin2003::FillClient(CDC* pDC, COXSizeDockBarSkinClient* pDockBar) {
    CRect rect;
    pDockBar->GetDockBarWnd()->GetClientRect(&rect);
    pDC->FillSolidRect(&rect, m_pSkin->GetFaceColor());
}
void COXDockbarSkin2003::CalcClientRect(CDC*, CRect* pRect, COXSizeControlBarSkinClient*) { PlainClient(pRect); }
void COXDockbarSkin2003::LayoutCaption(COXSizeControlBarSkinClient* pBar) { PlainLayout(pBar); }
