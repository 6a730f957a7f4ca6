// The large toolbar painters. Until each is drawn by its skin the common control paints
// the bar itself, which every look can show.
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin.h"

void COXToolbarSkinClassic::DrawNonClientArea(CDC* /*pDC*/, CRect& /*windowRect*/, COXCoolToolBarSkinClient* pBar) {
    pBar->GetToolBar()->Default();
}
void COXToolbarSkinClassic::OnCustomDraw(NMHDR* /*pNMHDR*/, LRESULT* pResult, COXCoolToolBarSkinClient* /*pBar*/) {
    *pResult = CDRF_DODEFAULT;
}
void COXToolbarSkinClassic::DrawMDIButtons(CDC* /*pDC*/, COXMenuBarSkinClient* /*pMenuBar*/) {}

void COXToolbarSkinXP::DrawGripper(CDC* /*pDC*/, const CRect& /*rect*/, COXCoolToolBarSkinClient* /*pBar*/) {}
void COXToolbarSkinXP::DrawNonClientArea(CDC* /*pDC*/, CRect& /*windowRect*/, COXCoolToolBarSkinClient* pBar) {
    pBar->GetToolBar()->Default();
}
void COXToolbarSkinXP::OnCustomDraw(NMHDR* /*pNMHDR*/, LRESULT* pResult, COXCoolToolBarSkinClient* /*pBar*/) {
    *pResult = CDRF_DODEFAULT;
}
void COXToolbarSkinXP::DrawEditBorder(CWnd* /*pWnd*/) {}
void COXToolbarSkinXP::DrawButton(CDC* /*pDC*/, const TBBUTTON* /*pButton*/, const CRect& /*rect*/,
                                  COXCoolToolBarSkinClient* /*pBar*/, BOOL /*bDrawBackground*/) {}

void COXToolbarSkin2003::DrawGripper(CDC* /*pDC*/, const CRect& /*rect*/, COXCoolToolBarSkinClient* /*pBar*/) {}
void COXToolbarSkin2003::DrawNonClientArea(CDC* /*pDC*/, CRect& /*windowRect*/, COXCoolToolBarSkinClient* pBar) {
    pBar->GetToolBar()->Default();
}
void COXToolbarSkin2003::DrawBackground(CDC* pDC, COXCoolToolBarSkinClient* pBar) {
    COXToolbarSkinXP::DrawBackground(pDC, pBar);
}
void COXToolbarSkin2003::DrawButton(CDC* /*pDC*/, const TBBUTTON* /*pButton*/, const CRect& /*rect*/,
                                    COXCoolToolBarSkinClient* /*pBar*/, BOOL /*bDrawBackground*/) {}
