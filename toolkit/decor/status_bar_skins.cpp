// The status-bar painters: the Classic skin lets the control paint itself and adds the
// panes' bitmaps; until the XP and 2003 looks are drawn by their skins they do the same.
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin.h"

namespace {

void PaintByDefault(COXStatusBarSkinClient* pBar) {
    CStatusBar* pStatusBar = pBar->GetStatusBar();
    pStatusBar->Default();
    CClientDC dc(pStatusBar);
    pBar->RecalcPaneLayout(FALSE, TRUE);
    const int nCount = pStatusBar->GetCount();
    for (int nIndex = 0; nIndex < nCount; ++nIndex) {
        UINT nID = 0, nStyle = 0;
        int cxWidth = 0;
        pStatusBar->GetPaneInfo(nIndex, nID, nStyle, cxWidth);
        if ((nStyle & SBPS_DISABLED) == 0 && pBar->HasPaneBitmap(nIndex))
            pBar->DrawPaneBitmap(&dc, nIndex, nStyle);
    }
}

}  // namespace

void COXStatusbarSkinClassic::OnPaint(COXStatusBarSkinClient* pBar) { PaintByDefault(pBar); }

void COXStatusbarSkinXP::OnPaint(COXStatusBarSkinClient* pBar) { PaintByDefault(pBar); }
void COXStatusbarSkinXP::DrawPanes(CDC*, COXStatusBarSkinClient*) {}
void COXStatusbarSkinXP::DrawPaneBorders(CDC*, COXStatusBarSkinClient*) {}
void COXStatusbarSkinXP::DrawSizeGripper(CDC*, COXStatusBarSkinClient*) {}

COXStatusbarSkin2003::COXStatusbarSkin2003(COXSkin2003* pSkin) : COXStatusbarSkinXP(pSkin) {}
COXSkin2003* COXStatusbarSkin2003::GetSkin2003() const { return static_cast<COXSkin2003*>(m_pSkin); }
void COXStatusbarSkin2003::DrawPanes(CDC*, COXStatusBarSkinClient*) {}
void COXStatusbarSkin2003::DrawPaneBorders(CDC*, COXStatusBarSkinClient*) {}
void COXStatusbarSkin2003::DrawSizeGripper(CDC*, COXStatusBarSkinClient*) {}
