// The Classic forms of the element skins and the small XP and 2003 operations; the
// large XP and 2003 painters of bars, menus, dock bars and frames have files of their
// own (toolbar_skins.cpp, menu_skins.cpp, dock_bar_skins.cpp, status_bar_skins.cpp,
// frame_skins.cpp).
#include "toolkit/decor/element_skins.h"

#include "toolkit/decor/skin.h"
#include "toolkit/decor/skin_colors.h"
#include "toolkit/decor/skinned_controls.h"

namespace {

// Reads the current system colour on each call, so skins follow a change of the Windows colour
// scheme without caching anything.
COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }

constexpr COLORREF kWhite = RGB(255, 255, 255);

// FillSolidRect changes the DC's background colour as a side effect, so callers that rely on that
// colour afterwards must set it again.
void FillWith(CDC* pDC, const CRect& rect, COLORREF clr) { pDC->FillSolidRect(&rect, clr); }

// The XP separator: a one-pixel line across the longer side of the rectangle.
CRect SeparatorLine(const CRect& rect) {
    // A square rectangle counts as horizontal. For (0,0,20,8) the middle row is m = 4 and the line
    // is (0,3,20,4); for (0,0,6,24) it is the column (2,0,3,24).
    if (rect.Width() >= rect.Height()) {
        const int m = (rect.top + rect.bottom) / 2;
        return CRect(rect.left, m - 1, rect.right, m);
    }
    const int m = (rect.left + rect.right) / 2;
    return CRect(m - 1, rect.top, m, rect.bottom);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Toolbar skins

void COXToolbarSkinClassic::DrawGripper(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) {
    CControlBar* pControlBar = pBar->GetToolBar();
    const DWORD dwStyle = pControlBar->GetBarStyle();
    // Floating bars show their caption instead, so no gripper is drawn.
    if (dwStyle & CBRS_FLOATING)
        return;
    const COLORREF clrLight = Sys(COLOR_BTNHIGHLIGHT), clrDark = Sys(COLOR_BTNSHADOW);
    const BOOL bDockable = pControlBar->m_pDockContext != nullptr;
    CRect r = rect;
    // The horizontal case draws two 3-pixel-wide raised bars side by side; the vertical case below
    // draws two 3-pixel-tall bars stacked, each raised by the highlight/shadow edge order of
    // Draw3dRect.
    if (dwStyle & CBRS_ORIENT_HORZ) {
        r.DeflateRect(1, 1);
        r.OffsetRect(0, 1);
        // A dockable bar shifts the grips right and shortens them. A fixed bar with a bottom
        // border instead moves both edges up by 2 to keep its height.
        if (bDockable) {
            r.left += 2;
            r.bottom -= 2;
        } else if (dwStyle & CBRS_BORDER_BOTTOM) {
            r.top -= 2;
            r.bottom -= 2;
        }
        r.right = r.left + 3;
        pDC->Draw3dRect(&r, clrLight, clrDark);
        r.OffsetRect(3, 0);
        pDC->Draw3dRect(&r, clrLight, clrDark);
    } else {
        r.right -= 2;
        r.top += 1;
        r.bottom -= 1;
        r.OffsetRect(0, 1);
        if (bDockable)
            r.left += 2;
        else
            r.right += 2;
        r.bottom = r.top + 3;
        pDC->Draw3dRect(&r, clrLight, clrDark);
        r.OffsetRect(0, 3);
        pDC->Draw3dRect(&r, clrLight, clrDark);
    }
}

void COXToolbarSkinClassic::DrawSeparator(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) {
    constexpr int kWidestSeparator = 8;
    // Rectangles wider than 8 pixels get no groove at all.
    if (rect.Width() > kWidestSeparator)
        return;
    CToolBar* pToolBar = pBar->GetToolBar();
    CRect groove;
    if (pToolBar->GetBarStyle() & CBRS_ORIENT_HORZ) {
        const int c = (rect.left + rect.right) / 2;
        // The groove is 2 pixels wide around the centre column. Shadow on top and left and
        // highlight on bottom and right make it look etched.
        groove.SetRect(c - 1, rect.top, c + 1, rect.bottom);
    } else {
        // A vertical bar lays its separators across, under the button before them.
        const int cxButton = pToolBar->GetSafeHwnd() != nullptr
                                 ? LOWORD(pToolBar->SendMessage(TB_GETBUTTONSIZE))
                                 : 0;
        // Integer division makes m equal rect.bottom + 2 for nonnegative values; for bottom = 20,
        // m = 22 and the groove covers rows 21 and 22.
        const int m = (2 * rect.bottom + 5) / 2;
        // The groove runs leftward from rect.left over one button width. Without a window handle
        // that width is 0 and the groove is empty.
        groove.SetRect(rect.left - cxButton, m - 1, rect.left, m + 1);
    }
    pDC->Draw3dRect(&groove, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
}

void COXToolbarSkinClassic::DrawCustomizeFrame(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* /*pBar*/) {
    // With no previous rectangle, this only draws a 2-pixel inverting frame; the same call on the
    // same rectangle inverts it back.
    pDC->DrawDragRect(&rect, CSize(2, 2), nullptr, CSize(0, 0));
}

// The classic look keeps the control's own painting; DrawComboBox and DrawEditBorder below add
// nothing to it.
void COXToolbarSkinClassic::OnPaintComboBox(CWnd* pCombo) { pCombo->Default(); }
void COXToolbarSkinClassic::DrawComboBox(CWnd* /*pCombo*/) {}
void COXToolbarSkinClassic::DrawEditBorder(CWnd* /*pWnd*/) {}

void COXToolbarSkinXP::DrawSeparator(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* /*pBar*/) {
    // A single pixel line in the skin's separator colour, laid across the longer side of the slot.
    FillWith(pDC, SeparatorLine(rect), m_pSkin->GetSeparatorColor());
}

void COXToolbarSkinXP::DrawCustomizeFrame(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* /*pBar*/) {
    CBrush brush(Sys(COLOR_BTNTEXT));
    CRect r = rect;
    // Two nested one-pixel frames give a solid 2-pixel border, unlike the inverting frame of the
    // classic skin.
    pDC->FrameRect(&r, &brush);
    r.DeflateRect(1, 1);
    pDC->FrameRect(&r, &brush);
}

void COXToolbarSkinXP::OnPaintComboBox(CWnd* pCombo) {
    // The control paints itself first, and the skin then paints over that result in DrawComboBox.
    pCombo->Default();
    CPaintDC dc(pCombo);
    DrawComboBox(pCombo);
}

void COXToolbarSkinXP::DrawMDIButtons(CDC* pDC, COXMenuBarSkinClient* pMenuBar) {
    CWnd* pChild = pMenuBar->GetActiveChild();
    // Caption buttons appear only while the active MDI child is a live, maximized window.
    if (pChild == nullptr || !::IsWindow(pChild->GetSafeHwnd()) || !pChild->IsZoomed())
        return;
    // The order is close, restore, minimize, matching the index passed to GetMDIButtonRect. The
    // loop stops at the first empty rectangle, so later buttons are not drawn once one is missing.
    const UINT kinds[3] = {DFCS_CAPTIONCLOSE, DFCS_CAPTIONRESTORE, DFCS_CAPTIONMIN};
    for (int i = 0; i < 3; ++i) {
        const CRect rect = pMenuBar->GetMDIButtonRect(i);
        if (rect.IsRectEmpty())
            break;
        m_pSkin->DrawFrameButton(pDC, rect, kinds[i], FALSE, FALSE, Sys(COLOR_BTNFACE), pMenuBar->GetToolBar());
    }
}

void COXToolbarSkinXP::DrawBackground(CDC* pDC, COXCoolToolBarSkinClient* pBar) {
    CRect rect;
    pBar->GetToolBar()->GetClientRect(&rect);
    // A menu bar keeps the button-face colour, while ordinary toolbars use the skin background.
    const BOOL bMenuBar = dynamic_cast<COXMenuBarSkinClient*>(pBar) != nullptr;
    FillWith(pDC, rect, bMenuBar ? Sys(COLOR_BTNFACE) : m_pSkin->GetBackgroundColor());
}

void COXToolbarSkinXP::FillButtonBackground(CDC* pDC, const CRect& rect) {
    FillWith(pDC, rect, m_pSkin->GetBackgroundColor());
}

void COXToolbarSkinXP::FillControlBackground(CDC* pDC, const CRect& rect, CWnd* /*pWnd*/) {
    FillWith(pDC, rect, m_pSkin->GetBackgroundColor());
}

void COXToolbarSkinXP::FillComboButton(CDC* pDC, const CRect& rect, BOOL bDropped) {
    CPen pen(PS_SOLID, 1, m_pSkin->GetHighlightBorderColor());
    CBrush brush(bDropped ? m_pSkin->GetPressedItemColor() : m_pSkin->GetHotItemColor());
    // The old pen and brush are put back before the locals are destroyed, so the DC never holds
    // deleted objects.
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->Rectangle(&rect);
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

void COXToolbarSkinXP::DrawComboBox(CWnd* pCombo) {
    if (pCombo == nullptr || !::IsWindow(pCombo->GetSafeHwnd()))
        return;
    CClientDC dc(pCombo);
    CRect rc;
    pCombo->GetClientRect(&rc);
    const int h = rc.Height();
    // For a client rect of (0,0,100,22), h is 22 and the edit field is (3,3,80,19). The frame
    // around it is (2,2,81,20), and (2,2,84,20) under common controls 6. The button without that
    // widening is (81,2,97,20).
    const CRect rectField(rc.left + 3, rc.top + 3, rc.right - h + 2, rc.bottom - 3);
    // Excluding the field keeps every fill below from overwriting the text the control has already
    // drawn.
    dc.ExcludeClipRect(&rectField);
    CRect rectFrame = rectField;
    rectFrame.InflateRect(1, 1);
    auto* pSkinned = DYNAMIC_DOWNCAST(COXSkinnedComboBox, pCombo);
    if (pSkinned != nullptr && pSkinned->IsCommonControls6())
        rectFrame.right += 3;
    const CRect rectButton(rectFrame.right, rc.top + 2, rc.right - 3, rc.bottom - 2);

    FillControlBackground(&dc, rc, pCombo);
    FillWith(&dc, CRect(rectFrame.left - 1, rectFrame.top - 1, rectFrame.right, rectFrame.bottom), Sys(COLOR_WINDOW));
    CBrush brushWindow(Sys(COLOR_WINDOW));
    CRect rectButtonFrame(rectButton.left - 1, rectButton.top - 1, rectButton.right, rectButton.bottom);
    dc.FrameRect(&rectButtonFrame, &brushWindow);

    COLORREF clrArrow = Sys(COLOR_BTNTEXT);
    BOOL bHighlight = FALSE;
    const BOOL bDropped = static_cast<BOOL>(pCombo->SendMessage(CB_GETDROPPEDSTATE));
    if (bDropped) {
        bHighlight = TRUE;
        clrArrow = Sys(COLOR_HIGHLIGHTTEXT);
    } else {
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        pCombo->ScreenToClient(&ptCursor);
        const HWND hFocus = ::GetFocus();
        const HWND hCombo = pCombo->GetSafeHwnd();
        // The combo is highlighted when the cursor is over its client area, when it has focus, or
        // when focus is on one of its direct child windows.
        bHighlight = rc.PtInRect(ptCursor) || hFocus == hCombo || (hFocus != nullptr && ::GetParent(hFocus) == hCombo);
    }
    if (bHighlight) {
        // The hot rectangle grows one pixel up, down and right so its border meets the frame drawn
        // next.
        CRect rectHot(rectButton.left, rectButton.top - 1, rectButton.right + 1, rectButton.bottom + 1);
        FillComboButton(&dc, rectHot, bDropped);
        CPen pen(PS_SOLID, 1, m_pSkin->GetHighlightBorderColor());
        CPen* pOldPen = dc.SelectObject(&pen);
        CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
        // The null brush leaves the field's interior untouched, so only the highlight outline is
        // drawn.
        dc.Rectangle(rectFrame.left - 1, rectFrame.top - 1, rectFrame.right, rectFrame.bottom + 1);
        dc.SelectObject(pOldBrush);
        dc.SelectObject(pOldPen);
    }

    // The arrow is three centred rows of 5, 3 and 1 pixels. For the button (81,2,97,20) the centre
    // is (89,11) and the rows are 11–13 at x 87–91, 12 at x 88–90, and 13 at x 89.
    const int cx = (rectButton.left + rectButton.right) / 2, cy = (rectButton.top + rectButton.bottom) / 2;
    FillWith(&dc, CRect(cx - 2, cy - 1, cx + 3, cy), clrArrow);
    FillWith(&dc, CRect(cx - 1, cy, cx + 2, cy + 1), clrArrow);
    FillWith(&dc, CRect(cx, cy + 1, cx + 1, cy + 2), clrArrow);
}

COXToolbarSkin2003::COXToolbarSkin2003(COXSkin2003* pSkin) : COXToolbarSkinXP(pSkin) {}

// The constructor only accepts a COXSkin2003, and that is what makes this static downcast valid.
COXSkin2003* COXToolbarSkin2003::GetSkin2003() const { return static_cast<COXSkin2003*>(m_pSkin); }

void COXToolbarSkin2003::DrawSeparator(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* /*pBar*/) {
    CRect line = SeparatorLine(rect);
    // Trimming 4 pixels off each end of the line leaves a gap at both ends. The white copy offset
    // by one pixel down and right gives an embossed pair.
    if (rect.Width() >= rect.Height())
        line.DeflateRect(4, 0);
    else
        line.DeflateRect(0, 4);
    FillWith(pDC, line, m_pSkin->GetSeparatorColor());
    line.OffsetRect(1, 1);
    FillWith(pDC, line, kWhite);
}

void COXToolbarSkin2003::FillControlBackground(CDC* pDC, const CRect& rect, CWnd* pWnd) {
    // The toolbar's gradient runs over its height: the band starts at the parent's top.
    CRect rectBand = rect;
    if (CWnd* pParent = pWnd->GetParent()) {
        CRect rectParent, rectWnd;
        pParent->GetWindowRect(&rectParent);
        pWnd->GetWindowRect(&rectWnd);
        // The band is expressed in the child's coordinates. With the parent's top at 100 and the
        // combo's top at 104, the band starts at -4 and spans the parent's height, so the child's
        // gradient lines up with the toolbar behind it.
        rectBand.top = rectParent.top - rectWnd.top;
        rectBand.bottom = rectBand.top + rectParent.Height();
    }
    COXSkin2003* pSkin = GetSkin2003();
    pSkin->FillGradient(pDC, rectBand, pSkin->GetToolbarGradientLightColor(), pSkin->GetToolbarGradientDarkColor(),
                        GRADIENT_FILL_RECT_V);
}

void COXToolbarSkin2003::FillComboButton(CDC* pDC, const CRect& rect, BOOL bDropped) {
    COXSkin2003* pSkin = GetSkin2003();
    CRect inside = rect;
    // The gradient fills only the inside, leaving the one-pixel edge for the frame drawn after it.
    inside.DeflateRect(1, 1);
    if (bDropped)
        pSkin->FillGradient(pDC, inside, pSkin->GetPressedLightColor(), pSkin->GetPressedDarkColor(),
                            GRADIENT_FILL_RECT_V);
    else
        pSkin->FillGradient(pDC, inside, pSkin->GetHotLightColor(), pSkin->GetHotDarkColor(), GRADIENT_FILL_RECT_V);
    CBrush brush(pSkin->GetHighlightBorderColor());
    pDC->FrameRect(&rect, &brush);
}

// ---------------------------------------------------------------------------------------
// Menu skins

void COXMenuSkin::DrawInsertLine(CDC* pDC, CRect* pRect, BOOL bBefore, COXBitmapMenuSkinClient* /*pMenu*/) {
    CRect r = *pRect;
    r.DeflateRect(2, 0);
    // Inserting before an item puts a 3-pixel band across its top edge, rows top-2 to top+1;
    // inserting after puts it across the bottom edge, rows bottom-2 to bottom+1.
    if (bBefore) {
        r.bottom = r.top + 1;
        r.top -= 2;
    } else {
        r.top = r.bottom - 2;
        r.bottom += 1;
    }
    // The outline closes on its start point and pinches in by one pixel near each end. It is drawn
    // with whatever pen the DC currently holds.
    const POINT points[] = {{r.left, r.top},          {r.left + 1, r.top + 1},    {r.right - 1, r.top + 1},
                            {r.right, r.top},         {r.right, r.bottom},        {r.right - 1, r.bottom - 1},
                            {r.left + 1, r.bottom - 1}, {r.left, r.bottom},         {r.left, r.top}};
    pDC->Polyline(points, static_cast<int>(std::size(points)));
}

COXMenuSkinClassic::COXMenuSkinClassic() : m_dimensions{2, 0, 8, 2, 3, 4, 3, 8, 0, 12} {}

void COXMenuSkinClassic::DrawCustomizedItemFrame(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* /*pMenu*/) {
    pDC->DrawDragRect(pRect, CSize(2, 2), nullptr, CSize(0, 0));
}

COXMenuSkinXP::COXMenuSkinXP(COXSkinXP* pSkin)
    : m_pSkin(pSkin), m_dimensions{3, 5, 15, 12, 6, 10, 4, 3, 16, 16}, m_mapShadowPositions(10) {
    // CMap needs InitHashTable before any element is added. The table gets 17 buckets, and the
    // constructor's 10 sets its allocation block size.
    m_mapShadowPositions.InitHashTable(17);
}

void COXMenuSkinXP::MeasureExpansionItem(UINT* pHeight, COXBitmapMenuSkinClient* /*pMenu*/) {
    *pHeight = *pHeight / 2 + 1;
}

void COXMenuSkinXP::DrawCustomizedItemFrame(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* /*pMenu*/) {
    CBrush brush(Sys(COLOR_BTNTEXT));
    CRect r = *pRect;
    pDC->FrameRect(&r, &brush);
    r.DeflateRect(1, 1);
    pDC->FrameRect(&r, &brush);
}

void COXMenuSkinXP::FillImageColumn(CDC* pDC, CRect* pRect) { FillWith(pDC, *pRect, m_pSkin->GetBackgroundColor()); }

void COXMenuSkinXP::DrawItemArea(CDC* pDC, CRect* pRect) {
    CBrush brush(m_pSkin->GetBackgroundColor());
    pDC->FrameRect(pRect, &brush);
}

void COXMenuSkinXP::FillPopupGap(HDC hDC, CRect* pRect) {
    CDC dc;
    // The handle is attached only for the call and detached before dc is destroyed, so the
    // caller's DC is not deleted.
    dc.Attach(hDC);
    CBrush brush(m_pSkin->GetBackgroundColor());
    dc.FillRect(pRect, &brush);
    dc.Detach();
}

COXMenuSkin2003::COXMenuSkin2003(COXSkin2003* pSkin) : COXMenuSkinXP(pSkin) {}

COXSkin2003* COXMenuSkin2003::GetSkin2003() const { return static_cast<COXSkin2003*>(m_pSkin); }

void COXMenuSkin2003::FillImageColumn(CDC* pDC, CRect* pRect) {
    COXSkin2003* pSkin = GetSkin2003();
    pSkin->FillGradient(pDC, *pRect, pSkin->GetMenuGradientLightColor(), pSkin->GetMenuDarkColor(),
                        GRADIENT_FILL_RECT_H);
}

void COXMenuSkin2003::DrawItemArea(CDC* pDC, CRect* pRect) {
    COXSkin2003* pSkin = GetSkin2003();
    pSkin->FillGradient(pDC, *pRect, pSkin->GetMenuGradientLightColor(), pSkin->GetMenuGradientDarkColor(),
                        GRADIENT_FILL_RECT_V);
}

namespace {

// Walks the shadow's pixels in their fixed order, with the factor each is darkened by
// (255: copied unchanged).
template <typename Visit>
void ForEachShadowPixel(const CRect& rectMenu, int nMode, Visit visit) {
    const int L = rectMenu.left, T = rectMenu.top, R = rectMenu.right, B = rectMenu.bottom;
    // Right edge: four columns from R-1 inward, with i = 0 the outermost. The body of each column
    // gets 240 - 15·i, so the outer column keeps 240/255 and the innermost 195/255. The top rows
    // are copied unchanged, then fade in from 252 at T+4 to 243 at T+7 for i = 0.
    if (nMode != OXShadowBottom) {
        for (int i = 0; i < 4; ++i) {
            const int x = R - 1 - i;
            // The full-right mode darkens the whole column from y = 1, with no faded top corner.
            if (nMode == OXShadowFullRight) {
                for (int y = 1; y <= B - 5; ++y)
                    visit(x, y, 240 - 15 * i);
            } else {
                for (int y = T; y <= T + 3; ++y)
                    visit(x, y, 255);
                for (int k = 0; k < 4; ++k)
                    visit(x, T + 7 - k, 243 - 12 * i + k * (3 + 3 * i));
                for (int y = T + 8; y <= B - 5; ++y)
                    visit(x, y, 240 - 15 * i);
            }
            // The bottom-right corner fades out going down. In the outer column it drops from 252
            // at B-1 to 243 at B-4; in the innermost it drops from 243 to 207.
            if (nMode != OXShadowRight)
                for (int k = 0; k < 4; ++k)
                    visit(x, B - 1 - k, 252 - 3 * i - k * (3 + 3 * i));
        }
    }
    if (nMode != OXShadowRight) {
        for (int j = 0; j < 4; ++j) {
            const int y = B - 1 - j;
            // The bottom edge mirrors the right one. Its first four columns from L are copied
            // unchanged, columns L+4 to L+7 fade in, and the rest gets 240 - 15·j.
            if (nMode == OXShadowFullBottom) {
                for (int x = 1; x <= R - 5; ++x)
                    visit(x, y, 240 - 15 * j);
                continue;
            }
            for (int x = L + 3; x >= L; --x)
                visit(x, y, 255);
            for (int k = 0; k < 4; ++k)
                visit(L + 7 - k, y, 243 - 12 * j + k * (3 + 3 * j));
            for (int x = L + 8; x <= R - 5; ++x)
                visit(x, y, 240 - 15 * j);
        }
    }
}

COLORREF Darken(COLORREF c, int f) {
    // Each channel is scaled by f/255 with rounding; for example, 200 at factor 240 becomes 188. A
    // factor of 255 or more returns the colour unchanged.
    return f >= 255 ? c : RGB(MulDiv(GetRValue(c), f, 255), MulDiv(GetGValue(c), f, 255), MulDiv(GetBValue(c), f, 255));
}

}  // namespace

void DrawMenuShadow(HDC hDC, const CRect& rectMenu, int nMode) {
    const HWND hDesktop = ::GetDesktopWindow();
    const HDC hScreen = ::GetWindowDC(hDesktop);
    // Pixels are read from the screen at absolute coordinates and written to hDC relative to the
    // menu's top-left corner, so hDC's origin must be that corner.
    ForEachShadowPixel(rectMenu, nMode, [&](int x, int y, int f) {
        ::SetPixelV(hDC, x - rectMenu.left, y - rectMenu.top, Darken(::GetPixel(hScreen, x, y), f));
    });
    ::ReleaseDC(hDesktop, hScreen);
}

void DrawMenuShadow(HDC hDC, const CRect& rectMenu, const CRect& rectExclude, CArray<COLORREF, COLORREF>* pStore) {
    // A store that is non-empty is replayed instead of read from the screen. An empty store is
    // filled while drawing, so a second call with the same store repeats the first shadow.
    const bool bReplay = pStore != nullptr && pStore->GetSize() > 0;
    const HWND hDesktop = ::GetDesktopWindow();
    const HDC hScreen = bReplay ? nullptr : ::GetWindowDC(hDesktop);
    INT_PTR nNext = 0;
    ForEachShadowPixel(rectMenu, OXShadowBoth, [&](int x, int y, int f) {
        // Excluded pixels are neither recorded nor replayed. A replay therefore lines up only when
        // rectMenu and rectExclude match the recording call.
        if (rectExclude.PtInRect(CPoint(x, y)))
            return;
        COLORREF clr;
        if (bReplay) {
            // If the store is shorter than the pixels visited, the remaining pixels are left
            // undrawn.
            if (nNext >= pStore->GetSize())
                return;
            clr = (*pStore)[nNext++];
        } else {
            clr = Darken(::GetPixel(hScreen, x, y), f);
            if (pStore != nullptr)
                pStore->Add(clr);
        }
        ::SetPixelV(hDC, x - rectMenu.left, y - rectMenu.top, clr);
    });
    if (hScreen != nullptr)
        ::ReleaseDC(hDesktop, hScreen);
}

// ---------------------------------------------------------------------------------------
// Dock-bar skins

COXDockbarSkinClassic::COXDockbarSkinClassic() {
    // CreatePointFont takes tenths of a point, so these are 10-point and 8-point Arial.
    m_fontCaption.CreatePointFont(100, "Arial");
    m_fontSmallCaption.CreatePointFont(80, "Arial");
}

COXDockbarSkinXP::COXDockbarSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin) {
    // 85 tenths gives an 8.5-point caption font.
    m_fontCaption.CreatePointFont(85, "Tahoma BOLD");
}

COLORREF COXDockbarSkinXP::GetBorderColor() { return m_pSkin->GetFrameBorderColor(); }

COXDockbarSkin2003::COXDockbarSkin2003(COXSkin2003* pSkin) : COXDockbarSkinXP(pSkin) {}

COXSkin2003* COXDockbarSkin2003::GetSkin2003() const { return static_cast<COXSkin2003*>(m_pSkin); }

// ---------------------------------------------------------------------------------------
// Tab skins

void COXTabSkinClassic::OnPaint(CWnd* pTab) {
    // Only skinned tab controls get default painting; any other window receives no paint from this
    // skin.
    if (pTab->IsKindOf(RUNTIME_CLASS(COXSkinnedTabCtrl)))
        pTab->Default();
}

void COXTabSkinClassic::OnPaintSpin(CWnd* pSpin) { pSpin->Default(); }

void COXTabSkinClassic::DrawBorder(CDC* pDC, const CRect& rect, CWnd* /*pTab*/) {
    pDC->Draw3dRect(&rect, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
}

void COXTabSkinClassic::OnNcPaint(CWnd* pTab) {
    if (pTab->IsKindOf(RUNTIME_CLASS(COXSkinnedTabCtrl)))
        pTab->Default();
}

// ---------------------------------------------------------------------------------------
// Shortcut-bar skins

COLORREF COXShortcutBarSkinClassic::GetBackgroundColor(CWnd* /*pWnd*/) { return Sys(COLOR_BTNSHADOW); }
COLORREF COXShortcutBarSkinClassic::GetGroupTextColor(CWnd* /*pWnd*/) { return Sys(COLOR_CAPTIONTEXT); }

void COXShortcutBarSkinClassic::DrawItemBorder(CDC* pDC, CRect* pRect, BOOL bHot, BOOL bPressed, CWnd* pWnd) {
    auto* pList = dynamic_cast<COXSHBListSkinClient*>(pWnd);
    const COLORREF clrBase = pList != nullptr ? pList->GetListBackgroundColor() : GetBackgroundColor(pWnd);
    // Pressed swaps the light and dark edges so the item looks sunken, and hot looks raised. An
    // item that is neither hot nor pressed gets no border.
    const COLORREF clrLight = AdjustColor(clrBase, 64);
    const COLORREF clrDark = AdjustColor(clrBase, -128);
    if (bPressed)
        pDC->Draw3dRect(pRect, clrDark, clrLight);
    else if (bHot)
        pDC->Draw3dRect(pRect, clrLight, clrDark);
}

void COXShortcutBarSkinClassic::FillBackground(CDC* pDC, CRect* pRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr) {
    CRect rect = *pRect;
    // List clients draw in their own coordinates, so the rectangle is moved to start at the
    // origin.
    if (dynamic_cast<COXSHBListSkinClient*>(pWnd) != nullptr)
        rect.OffsetRect(-rect.left, -rect.top);
    // A caller-supplied colour takes precedence over the bar's background when bUseColor is set.
    FillWith(pDC, rect, bUseColor ? clr : GetBackgroundColor(pWnd));
}

// ---------------------------------------------------------------------------------------
// Mini-frame skins

void COXMiniFrameSkinClassic::OnNcPaint(CWnd* pFrame) { pFrame->Default(); }

BOOL COXMiniFrameSkinClassic::OnNcActivate(BOOL bActive, CWnd* pFrame) {
    auto* pMiniFrame = dynamic_cast<COXMiniFrameSkinClient*>(pFrame);
    if (pMiniFrame == nullptr)
        return static_cast<BOOL>(pFrame->Default());
    CWnd* pChild = pMiniFrame->GetViewBarChild();
    // This only applies while the view bar's child is a live window; otherwise the mini-frame's
    // own activation handling runs.
    if (pChild != nullptr && ::IsWindow(pChild->GetSafeHwnd())) {
        // A frame whose view bar holds an inactive MDI child keeps its look.
        if (pMiniFrame->IsViewBarChildActive() || !bActive)
            return static_cast<BOOL>(pFrame->Default());
        // Returning FALSE here when the child is inactive and activation is requested skips
        // default processing, so the caption is not redrawn as active.
        return FALSE;
    }
    return pMiniFrame->DefaultNcActivate(bActive);
}

// ---------------------------------------------------------------------------------------
// Frame skins

void COXFrameSkinXP::DrawWindowBorder(CWnd* pWnd) {
    CWindowDC dc(pWnd);
    CRect rect;
    pWnd->GetWindowRect(&rect);
    // A window DC is relative to the window's top-left corner, so the screen rectangle is moved to
    // the origin before framing.
    rect.OffsetRect(-rect.left, -rect.top);
    CBrush brush(m_pSkin->GetFrameBorderColor());
    dc.FrameRect(&rect, &brush);
}

// Growing the rectangle by one pixel on each side leaves room for the one-pixel frame drawn by
// DrawWindowBorder.
void COXFrameSkinXP::AdjustBorderRect(CRect* pRect, CWnd* /*pWnd*/) { pRect->InflateRect(1, 1); }

COXFrameSkin2003::COXFrameSkin2003(COXSkin2003* pSkin) : COXFrameSkinXP(pSkin) {}
COLORREF COXFrameSkin2003::GetBackgroundColor() { return m_pSkin->GetFaceColor(); }
COLORREF COXFrameSkin2003::GetBorderColor() { return m_pSkin->GetFrameBorderColor(); }
