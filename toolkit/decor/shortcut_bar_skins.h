// The XP and 2003 shortcut-bar skins: the scheme's colours, flat framed items, and in
// 2003 one gradient spread over the whole bar and continued across its lists.
#pragma once

#include "afxwin.h"
#include "toolkit/decor/element_skins.h"

class COXShortcutBarSkinXP : public COXShortcutBarSkin {
public:
    explicit COXShortcutBarSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin) {}
    COLORREF GetBackgroundColor(CWnd* pWnd) override;
    COLORREF GetGroupTextColor(CWnd* pWnd) override;
    void DrawItemBorder(CDC* pDC, CRect* pRect, BOOL bHot, BOOL bPressed, CWnd* pWnd) override;
    void FillBackground(CDC* pDC, CRect* pRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr) override;

    COXSkinXP* GetSkin() const { return m_pSkin; }

protected:
    COXSkinXP* m_pSkin;
};

class COXShortcutBarSkin2003 : public COXShortcutBarSkinXP {
public:
    explicit COXShortcutBarSkin2003(COXSkin2003* pSkin);
    void FillBackground(CDC* pDC, CRect* pRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr) override;
};
