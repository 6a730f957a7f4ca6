// The XP mini-frame painters. Until they are drawn by the skin, a floating frame keeps
// the system's non-client look.
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin.h"

COXMiniFrameSkinXP::COXMiniFrameSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin) {
    m_fontCaption.CreatePointFont(85, "Tahoma BOLD");
}
void COXMiniFrameSkinXP::OnNcPaint(CWnd* pFrame) { pFrame->Default(); }
BOOL COXMiniFrameSkinXP::OnNcActivate(BOOL /*bActive*/, CWnd* /*pFrame*/) { return TRUE; }
void COXMiniFrameSkinXP::DrawCaption(CWnd* /*pFrame*/) {}
BOOL COXMiniFrameSkinXP::DrawCloseButton(CWnd* /*pFrame*/) { return TRUE; }
