// The status-bar painters: the Classic skin lets the control paint itself and adds the
// panes' bitmaps; the XP and 2003 skins paint the whole bar, panes, borders and gripper.
#include <algorithm>

#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/skin_colors.h"

namespace {

COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }

// Panes with these IDs are lock-key indicators. DrawPanesOver draws their text itself, lit or
// greyed by the key's toggle state.
constexpr UINT kCapsLockPane = 0xE701;
constexpr UINT kNumLockPane = 0xE702;
constexpr UINT kScrollLockPane = 0xE703;

// A pane's rectangle; the last one reaches 6 past its stated width.
CRect PaneRect(CStatusBar* pStatusBar, int nIndex) {
    CRect rect;
    pStatusBar->GetItemRect(nIndex, &rect);
    if (nIndex == pStatusBar->GetCount() - 1) {
        UINT nID = 0, nStyle = 0;
        int cxWidth = 0;
        pStatusBar->GetPaneInfo(nIndex, nID, nStyle, cxWidth);
        // With the item rectangle starting at 400 and a stated width of 80, the last pane ends at
        // 486.
        rect.right = rect.left + cxWidth + 6;
    }
    return rect;
}

// The bitmaps of the enabled panes. A pane without an entry in the bar's bitmap array
// simply has none: painting must not fail on a bar whose array lags behind its panes.
void DrawPaneBitmaps(CDC* pDC, COXStatusBarSkinClient* pBar) {
    CStatusBar* pStatusBar = pBar->GetStatusBar();
    const int nCount = pStatusBar->GetCount();
    const int nBitmaps = pBar->GetPaneBitmapCount();
    // Disabled panes get no bitmap even when they have one.
    for (int nIndex = 0; nIndex < nCount && nIndex < nBitmaps; ++nIndex) {
        UINT nID = 0, nStyle = 0;
        int cxWidth = 0;
        pStatusBar->GetPaneInfo(nIndex, nID, nStyle, cxWidth);
        if ((nStyle & SBPS_DISABLED) == 0 && pBar->HasPaneBitmap(nIndex))
            pBar->DrawPaneBitmap(pDC, nIndex, nStyle);
    }
}

// The 2003 background: a short dark-to-middle gradient at the top, a middle-to-light one
// over the bottom 5 rows, the middle colour between.
void Fill2003Background(COXSkin2003* pSkin, CDC* pDC, const CRect& rect) {
    const COLORREF clrDark = pSkin->GetTabGradientDarkColor(), clrMiddle = pSkin->GetTabGradientMiddleColor(),
                   clrLight = pSkin->GetTabGradientLightColor();
    // The top band is at most 3 rows and the bottom band at most 5, and the bottom never starts
    // above the top band's end. For a 22-row bar the top is rows 0 to 3, the middle 3 to 17 and
    // the bottom 17 to 22. For a 6-row bar the middle is empty and the bottom covers rows 3 to 6.
    const CRect top(rect.left, rect.top, rect.right, std::min<LONG>(rect.top + 3, rect.bottom));
    const CRect bottom(rect.left, std::max<LONG>(rect.bottom - 5, top.bottom), rect.right, rect.bottom);
    pDC->FillSolidRect(CRect(rect.left, top.bottom, rect.right, bottom.top), clrMiddle);
    pSkin->FillGradient(pDC, top, clrDark, clrMiddle, GRADIENT_FILL_RECT_V);
    pSkin->FillGradient(pDC, bottom, clrMiddle, clrLight, GRADIENT_FILL_RECT_V);
}

// The XP and 2003 skins share this, differing only in the background filler and the disabled text
// colour. The whole client area is filled first. Lock-key panes are then drawn here, and every
// other pane goes to the bar's DrawPaneItem as an owner-draw request for its rectangle.
template <typename FillBackground>
void DrawPanesOver(CDC* pDC, COXStatusBarSkinClient* pBar, COLORREF clrDisabledText, FillBackground fill) {
    CStatusBar* pStatusBar = pBar->GetStatusBar();
    CRect rectClient;
    pStatusBar->GetClientRect(&rectClient);
    fill(rectClient);

    // The keyboard state is read once per paint. The low bit of a key's entry is its toggle state,
    // so a lock pane shows in button text colour while the lock is on.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    const int nCount = pStatusBar->GetCount();
    for (int nIndex = 0; nIndex < nCount; ++nIndex) {
        UINT nID = 0, nStyle = 0;
        int cxWidth = 0;
        pStatusBar->GetPaneInfo(nIndex, nID, nStyle, cxWidth);
        CRect rect = PaneRect(pStatusBar, nIndex);
        const int nKey = nID == kCapsLockPane ? VK_CAPITAL
                         : nID == kNumLockPane ? VK_NUMLOCK
                         : nID == kScrollLockPane ? VK_SCROLL
                                                  : 0;
        if (nKey != 0) {
            CFont* pOldFont = pDC->SelectObject(pStatusBar->GetFont());
            const COLORREF clrOld =
                pDC->SetTextColor((keys[nKey] & 1) != 0 ? Sys(COLOR_BTNTEXT) : clrDisabledText);
            const int nOldMode = pDC->SetBkMode(TRANSPARENT);
            pDC->DrawText(pStatusBar->GetPaneText(nIndex), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            pDC->SetBkMode(nOldMode);
            pDC->SetTextColor(clrOld);
            pDC->SelectObject(pOldFont);
            continue;
        }
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_STATIC;
        dis.CtlID = pStatusBar->GetDlgCtrlID();
        dis.itemID = static_cast<UINT>(nIndex);
        dis.hwndItem = pStatusBar->GetSafeHwnd();
        dis.hDC = pDC->GetSafeHdc();
        dis.rcItem = rect;
        pBar->DrawPaneItem(&dis);
    }
}

// The gripper square at the bar's right end, or an empty rectangle when the frame
// cannot be sized from here (maximised, or without a sizing border) or the bar has no size
// grip to leave room for (its last pane reaches its right end).
CRect GripperSquare(COXStatusBarSkinClient* pBar) {
    CStatusBar* pStatusBar = pBar->GetStatusBar();
    if ((pStatusBar->GetStyle() & SBARS_SIZEGRIP) == 0)
        return CRect();
    // Without a parent frame, only the size-grip style decides.
    if (CFrameWnd* pFrame = pStatusBar->GetParentFrame()) {
        const DWORD dwStyle = pFrame->GetStyle();
        if ((dwStyle & WS_THICKFRAME) == 0 || (dwStyle & WS_MAXIMIZE) != 0)
            return CRect();
    }
    CRect rect;
    pStatusBar->GetClientRect(&rect);
    // The square is as wide as the bar is tall, rounded down to an even number: a 23-row bar gives
    // a 22-pixel square.
    const int s = rect.Height() & ~1;
    return CRect(rect.right - s, rect.top, rect.right, rect.bottom);
}

void PaintSkinned(COXStatusbarSkin* pSkin, COXStatusBarSkinClient* pBar) {
    // The CPaintDC validates the bar. The order matters: the background and panes come first,
    // borders and gripper go over them, and the pane bitmaps come last so nothing covers them.
    CPaintDC dc(pBar->GetStatusBar());
    pBar->RecalcPaneLayout(FALSE, TRUE);
    pSkin->DrawPanes(&dc, pBar);
    pSkin->DrawPaneBorders(&dc, pBar);
    pSkin->DrawSizeGripper(&dc, pBar);
    DrawPaneBitmaps(&dc, pBar);
}

}  // namespace

void COXStatusbarSkinClassic::OnPaint(COXStatusBarSkinClient* pBar) {
    CStatusBar* pStatusBar = pBar->GetStatusBar();
    // Default lets the control paint and validate itself first. This code then draws over the
    // result through a client DC.
    pStatusBar->Default();
    CClientDC dc(pStatusBar);
    pBar->RecalcPaneLayout(FALSE, TRUE);
    DrawPanes(&dc, pBar);
    DrawPaneBorders(&dc, pBar);
    DrawPaneBitmaps(&dc, pBar);
}

void COXStatusbarSkinXP::OnPaint(COXStatusBarSkinClient* pBar) { PaintSkinned(this, pBar); }

void COXStatusbarSkinXP::DrawPanes(CDC* pDC, COXStatusBarSkinClient* pBar) {
    DrawPanesOver(pDC, pBar, m_pSkin->GetDisabledTextColor(),
                  [pDC](const CRect& rect) { pDC->FillSolidRect(&rect, Sys(COLOR_BTNFACE)); });
}

void COXStatusbarSkinXP::DrawPaneBorders(CDC* pDC, COXStatusBarSkinClient* pBar) {
    CStatusBar* pStatusBar = pBar->GetStatusBar();
    // One brush, in a colour ShiftColor derives from the button face, frames every pane's full
    // rectangle.
    CBrush brush(ShiftColor(Sys(COLOR_BTNFACE), 17, 12, 16));
    for (int nIndex = 0; nIndex < pStatusBar->GetCount(); ++nIndex) {
        const CRect rect = PaneRect(pStatusBar, nIndex);
        pDC->FrameRect(&rect, &brush);
    }
}

void COXStatusbarSkinXP::DrawSizeGripper(CDC* pDC, COXStatusBarSkinClient* pBar) {
    const CRect square = GripperSquare(pBar);
    if (square.IsRectEmpty())
        return;
    pDC->FillSolidRect(&square, Sys(COLOR_BTNFACE));
    CPen penShadow(PS_SOLID, 1, Sys(COLOR_BTNSHADOW));
    CPen* pOldPen = pDC->SelectObject(&penShadow);
    const int s = square.Width();
    // Diagonal strokes run every 4 pixels from the bottom-right corner. Each is a shadow line with
    // a white one a pixel further from the corner, so a 22-pixel square gets six pairs.
    for (int i = 0; i < s; i += 4) {
        pDC->SelectObject(&penShadow);
        pDC->MoveTo(square.right - i, square.bottom);
        pDC->LineTo(square.right, square.bottom - i);
        pDC->SelectStockObject(WHITE_PEN);
        pDC->MoveTo(square.right - i - 1, square.bottom);
        pDC->LineTo(square.right, square.bottom - i - 1);
    }
    pDC->SelectObject(pOldPen);
}

COXStatusbarSkin2003::COXStatusbarSkin2003(COXSkin2003* pSkin) : COXStatusbarSkinXP(pSkin) {}

COXSkin2003* COXStatusbarSkin2003::GetSkin2003() const { return static_cast<COXSkin2003*>(m_pSkin); }

void COXStatusbarSkin2003::DrawPanes(CDC* pDC, COXStatusBarSkinClient* pBar) {
    COXSkin2003* pSkin = GetSkin2003();
    DrawPanesOver(pDC, pBar, pSkin->GetDisabledTextColor(),
                  [pSkin, pDC](const CRect& rect) { Fill2003Background(pSkin, pDC, rect); });
}

void COXStatusbarSkin2003::DrawPaneBorders(CDC* pDC, COXStatusBarSkinClient* pBar) {
    CStatusBar* pStatusBar = pBar->GetStatusBar();
    const COLORREF clrSeparator = m_pSkin->GetSeparatorColor();
    for (int nIndex = 0; nIndex < pStatusBar->GetCount(); ++nIndex) {
        const CRect rect = PaneRect(pStatusBar, nIndex);
        // Each border is a two-pixel groove at the pane's right edge. A separator-colour line
        // starts 2 rows below the top, and a white line beside it starts one row lower. Both are 4
        // rows shorter than the pane, so a 20-row pane gets 16-pixel lines and panes of 4 rows or
        // fewer get none.
        const int nHeight = rect.Height() - 4;
        if (nHeight <= 0)
            continue;
        pDC->FillSolidRect(rect.right, rect.top + 2, 1, nHeight, clrSeparator);
        pDC->FillSolidRect(rect.right + 1, rect.top + 3, 1, nHeight, RGB(255, 255, 255));
    }
}

void COXStatusbarSkin2003::DrawSizeGripper(CDC* pDC, COXStatusBarSkinClient* pBar) {
    const CRect square = GripperSquare(pBar);
    if (square.IsRectEmpty())
        return;
    COXSkin2003* pSkin = GetSkin2003();
    CRect rectClient;
    pBar->GetStatusBar()->GetClientRect(&rectClient);
    // The background is refilled over the bar's full height, from 3 pixels inside the square,
    // before the dots go on.
    Fill2003Background(pSkin, pDC, CRect(square.left + 3, rectClient.top, square.right, rectClient.bottom));
    const COLORREF clrLight = Sys(COLOR_WINDOW), clrDark = pSkin->GetGripperColor();
    // Only cells with c + r of 2 or more get a dot: six of the nine, forming a triangle toward the
    // bottom-right corner. Each dot is a light 2-by-2 square with a dark one offset a pixel up and
    // left. The dots are 4 pixels apart, starting 7 pixels in from the square's corner.
    for (int c = 0; c <= 2; ++c)
        for (int r = 0; r <= 2; ++r) {
            if (c + r < 2)
                continue;
            const int x = square.left + 4 * c + 7, y = square.top + 4 * r + 7;
            pDC->FillSolidRect(x, y, 2, 2, clrLight);
            pDC->FillSolidRect(x - 1, y - 1, 2, 2, clrDark);
        }
}
