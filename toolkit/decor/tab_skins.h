// The XP and 2003 tab skins: flat tabs drawn into memory bitmaps, a lighter strip behind
// them and flat scroll arrows; the 2003 skin fills them with the scheme's gradients.
// Everything is composed off-screen and copied once, so tabs and arrows never flicker.
#pragma once

#include "afxwin.h"
#include "toolkit/decor/element_skins.h"

class COXTabSkinXP : public COXTabSkin {
public:
    explicit COXTabSkinXP(COXSkinXP* pSkin);

    void OnPaint(CWnd* pTab) override;
    void OnPaintSpin(CWnd* pSpin) override;
    // Framed in the scheme's border colour on all four sides.
    void DrawBorder(CDC* pDC, const CRect& rect, CWnd* pTab) override;
    void OnNcPaint(CWnd* pTab) override;
    void AdjustNonClientRect(RECT* pRect, int nSize, CWnd* pTab) override;

    // Background, image and text of one tab.
    virtual void DrawItem(DRAWITEMSTRUCT* pDIS, CWnd* pTab);
    virtual void FillBackground(CDC* pDC, const CRect& rect, CWnd* pTab);
    // The edges of one tab.
    virtual void DrawItemBorder(DRAWITEMSTRUCT* pDIS, CWnd* pTab);

    COXSkinXP* GetSkin() const { return m_pSkin; }

protected:
    // The strip behind one row of tabs, the face of one tab and the arrows' background.
    virtual void FillStrip(CDC* pDC, const CRect& rect);
    virtual void FillTab(CDC* pDC, const CRect& rect, BOOL bSelected);
    virtual void FillArrows(CDC* pDC, const CRect& rect);
    // The separator between two unselected tabs.
    virtual void DrawTabSeparator(CDC* pDC, const CRect& rectItem);
    // Cuts a tab at the left edge of the scroll arrows (x = xArrows); FALSE when nothing
    // of it is left to show.
    static BOOL ClipToArrows(CRect* pItem, const CRect& rectClient, int xArrows);

    COXSkinXP* m_pSkin;
    CPen m_penShadow;
    CFont m_font;
    CBrush m_brushArrow;
    CPen m_penArrow;
};

class COXTabSkin2003 : public COXTabSkinXP {
public:
    explicit COXTabSkin2003(COXSkin2003* pSkin);
    void FillBackground(CDC* pDC, const CRect& rect, CWnd* pTab) override;

protected:
    void FillStrip(CDC* pDC, const CRect& rect) override;
    void FillTab(CDC* pDC, const CRect& rect, BOOL bSelected) override;
    void FillArrows(CDC* pDC, const CRect& rect) override;
    void DrawTabSeparator(CDC* pDC, const CRect& rectItem) override;
    COXSkin2003* GetSkin2003() const;
};
