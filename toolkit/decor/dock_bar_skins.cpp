// The dock-bar painters: the caption strip of a docked sizeable bar with its title,
// grip and buttons, the splitters and backgrounds of the dock bars that hold such bars,
// and the caption layout the bar's hit testing shares with the painting.
#include <algorithm>

#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin.h"

namespace {

COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }

// Style bits tested against GetSizeBarStyle(); each set bit turns off the part it names, and
// kTitleBarCaption swaps the gripper look for a filled title-bar strip.
constexpr DWORD kNoCaption = 0x20;
constexpr DWORD kNoCloseButton = 0x40;
constexpr DWORD kNoExpandButton = 0x80;
constexpr DWORD kNoTitle = 0x100;
constexpr DWORD kTitleBarCaption = 0x200;
// Side of every Classic and XP caption button, and also the thickness of their caption strip, so
// one button fills the strip across.
constexpr int kButtonSize = 11;
// Pixels the Classic and XP client area gives up on the caption's side, on top of the 5-pixel
// border taken all round.
constexpr int kClassicInset = 16;
constexpr int k2003Inset = 24;
// Thickness of the 2003 caption strip; it matches k2003Inset, so the client area starts just past
// the strip plus the border.
constexpr int k2003Strip = 24;
// The XP and 2003 splitters are never painted lower than this.
constexpr int kSplitterPaintLimit = 8000;

// Any bar without CBRS_FLOATING counts as docked, including one with no orientation bits set.
BOOL IsDocked(COXSizeControlBarSkinClient* pBar) {
    return (pBar->GetControlBar()->GetBarStyle() & CBRS_FLOATING) == 0;
}
// Docked at the top or bottom: the caption is a strip down the bar's left side.
BOOL IsHorzDocked(COXSizeControlBarSkinClient* pBar) {
    return (pBar->GetControlBar()->GetBarStyle() & CBRS_ORIENT_HORZ) != 0;
}
BOOL ShowsCaption(COXSizeControlBarSkinClient* pBar) {
    // Every painter and both layouts check this, so a floating bar, or one with kNoCaption, gets
    // no strip and no buttons.
    return (pBar->GetSizeBarStyle() & kNoCaption) == 0 && IsDocked(pBar);
}

// Where the bar's client area starts inside its window.
CPoint ClientOffset(CWnd* pWnd) {
    // Returns the client origin relative to the window's top-left. Example: window at screen
    // (100,50) and client origin at screen (105,55) give (5,5). ToWindow uses it to move
    // client-coordinate rectangles into a DC whose origin is the window corner.
    CRect rectWindow;
    pWnd->GetWindowRect(&rectWindow);
    CPoint ptClient(0, 0);
    pWnd->ClientToScreen(&ptClient);
    return ptClient - rectWindow.TopLeft();
}
CRect ToWindow(CWnd* pWnd, CRect rect) {
    rect.OffsetRect(ClientOffset(pWnd));
    return rect;
}
// The bar's window rectangle in its own client coordinates.
CRect WindowInClient(CWnd* pWnd) {
    // The top-left comes out negative by the non-client border width, so deflating by 5 in the
    // layouts measures from the outer window edge.
    CRect rect;
    pWnd->GetWindowRect(&rect);
    pWnd->ScreenToClient(&rect);
    return rect;
}

void ClientInset(CRect* pRect, COXSizeControlBarSkinClient* pBar, int nInset) {
    // The 5-pixel border goes on every side first. The min keeps a narrow bar's edge from crossing
    // the opposite one, so the result is empty rather than inverted. Example: a horizontally
    // docked Classic bar 0..200 wide gives left 21, right 195.
    pRect->DeflateRect(5, 5);
    if (!ShowsCaption(pBar))
        return;
    if (IsHorzDocked(pBar))
        pRect->left = std::min(pRect->left + nInset, pRect->right);
    else
        pRect->top = std::min(pRect->top + nInset, pRect->bottom);
    // A size change invalidates the caption layout; LayoutStrip and the 2003 LayoutCaption set
    // this flag back to FALSE.
    pBar->LayoutPending() = TRUE;
}

// The caption strip with its buttons at the start (horizontal docking) or the end.
void LayoutStrip(COXSizeControlBarSkinClient* pBar, int nGap) {
    // CaptionRect is kept in client coordinates and is shrunk here by each button placed, so what
    // remains is the room for the title and grip. Painters convert it with ToWindow.
    CRect& caption = pBar->CaptionRect();
    caption = WindowInClient(pBar->GetControlBar());
    caption.DeflateRect(5, 5);
    // Hidden buttons and caption-less bars keep empty rectangles, which the button painters skip.
    pBar->CloseButtonRect().SetRectEmpty();
    pBar->ExpandButtonRect().SetRectEmpty();
    if (ShowsCaption(pBar)) {
        const DWORD dwStyle = pBar->GetSizeBarStyle();
        const BOOL bHorz = IsHorzDocked(pBar);
        if (bHorz)
            caption.right = caption.left + kButtonSize;
        else
            caption.bottom = caption.top + kButtonSize;
        // Captures caption by reference, so each call takes its button off the end of the strip.
        // Close goes first, which puts it outermost. Example: vertical docking, caption right 200,
        // gap 2: close 189..200, expand 176..187, caption right ends at 174.
        auto place = [&](CRect& button) {
            if (bHorz) {
                button.SetRect(caption.left, caption.top, caption.left + kButtonSize, caption.top + kButtonSize);
                caption.top += kButtonSize + nGap;
            } else {
                button.SetRect(caption.right - kButtonSize, caption.top, caption.right, caption.top + kButtonSize);
                caption.right -= kButtonSize + nGap;
            }
        };
        if ((dwStyle & kNoCloseButton) == 0)
            place(pBar->CloseButtonRect());
        if ((dwStyle & kNoExpandButton) == 0)
            place(pBar->ExpandButtonRect());
    }
    pBar->LayoutPending() = FALSE;
}

// A copy of the font turned to run upwards.
void MakeUpwardFont(CFont* pFont, CFont* pUpward) {
    LOGFONT lf{};
    pFont->GetLogFont(&lf);
    // Escapement and orientation are in tenths of a degree: 900 turns the text 90 degrees
    // anticlockwise, so it runs bottom to top. The caller owns pUpward and must select the
    // original font back before pUpward is destroyed.
    lf.lfEscapement = 900;
    lf.lfOrientation = 900;
    pUpward->CreateFontIndirect(&lf);
}

CString TitleOf(COXSizeControlBarSkinClient* pBar) {
    CString strTitle;
    // With kNoTitle the result stays empty, and every caller treats an empty title as nothing to
    // draw.
    if ((pBar->GetSizeBarStyle() & kNoTitle) == 0)
        pBar->GetControlBar()->GetWindowText(strTitle);
    return strTitle;
}

// The title in the caption strip, 6 pixels in from where it begins; upwards from the bottom
// of a vertical strip. A caption font's cell is taller than the strip: across the strip
// the middle of its capitals (between the font's internal leading and its ascent) lies on
// the strip's middle and the text may use the whole strip (rectBand), so that capitals
// keep their tops. Returns where along the strip the text ends (its right edge, or its
// top edge when it runs upwards).
int DrawStripTitle(CDC* pDC, const CRect& caption, const CRect& rectBand, BOOL bUpwards,
                   const CString& strTitle, CFont* pFont, COLORREF clrText) {
    // The 6-pixel lead-in is taken from the end where reading starts: the left edge, or the bottom
    // for upward text.
    CRect rectText = caption;
    if (bUpwards)
        rectText.bottom -= 6;
    else
        rectText.left += 6;
    CFont* pOldFont = pDC->SelectObject(pFont);
    CRect rectCalc(0, 0, 0, 0);
    // Measures the one-line extent in the caption font without drawing; both branches clamp this
    // width to the room available.
    pDC->DrawText(strTitle, &rectCalc, DT_SINGLELINE | DT_CALCRECT);
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    // Example: internal leading 3 and ascent 13 give 8. On a strip from y 5 to 16, the middle is
    // 10, so the cell's top is placed at 2, above the strip but inside the band.
    const int nCapsMiddle = (tm.tmInternalLeading + tm.tmAscent) / 2;
    const COLORREF clrOld = pDC->SetTextColor(clrText);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    int nEnd = 0;
    if (!bUpwards) {
        // Never negative, so a strip shorter than its lead-in gives an empty rectDraw instead of
        // an inverted one.
        const int cx = std::min(rectCalc.Width(), std::max(rectText.Width(), 0));
        const int top = (caption.top + caption.bottom) / 2 - nCapsMiddle;
        CRect rectDraw(rectText.left, std::max<int>(top, rectBand.top), rectText.left + cx,
                       std::min<int>(top + rectCalc.Height(), rectBand.bottom));
        const int nSaved = pDC->SaveDC();
        // The clip is the text's width within the band. rectDraw is then reset to the whole cell
        // so DT_VCENTER keeps the computed top, and anything outside the band is cut off.
        // RestoreDC removes the clip again.
        pDC->IntersectClipRect(&rectDraw);
        rectDraw.top = top;
        rectDraw.bottom = top + rectCalc.Height();
        pDC->DrawText(strTitle, &rectDraw, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        pDC->RestoreDC(nSaved);
        // The returned end follows the clamped width, so a truncated title reports where the
        // ellipsis stops, not the full text width.
        nEnd = rectText.left + cx;
    } else {
        // Text drawn upwards starts at its bottom-left: a rotated cell grows up and right,
        // the tops of its letters towards the left.
        CFont fontUp;
        MakeUpwardFont(pFont, &fontUp);
        pDC->SelectObject(&fontUp);
        const int nLength = std::min(rectCalc.Width(), std::max(rectText.Height(), 0));
        // With a 90-degree font, ExtTextOut's reference point is the cell's top, which lies on its
        // left side. Putting x nCapsMiddle left of the strip's middle therefore centres the
        // capitals across the strip.
        const int x = (caption.left + caption.right) / 2 - nCapsMiddle;
        const CRect rectClip(std::max<int>(x, rectBand.left), rectText.bottom - nLength,
                             std::min<int>(x + rectCalc.Height(), rectBand.right), rectText.bottom);
        // ETO_CLIPPED cuts the text at nLength above the bottom; this branch draws no ellipsis.
        pDC->ExtTextOut(x, rectText.bottom, ETO_CLIPPED, &rectClip, strTitle, nullptr);
        // The caller's font goes back in before fontUp's destructor runs, so the rotated font is
        // never deleted while selected.
        pDC->SelectObject(pFont);
        nEnd = rectClip.top;
    }
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(clrOld);
    pDC->SelectObject(pOldFont);
    return nEnd;
}

// The Classic and XP captions: the strip, the title and, for a gripper caption, the grip
// lines in what remains of the strip after the title.
template <typename DrawGrip>
void DrawStripCaption(CDC* pDC, COXSizeControlBarSkinClient* pBar, COLORREF clrTitleBar, CFont* pTitleFont,
                      COLORREF clrText, DrawGrip drawGrip) {
    // A title-bar caption fills the strip and gets no grip. A gripper caption shrinks the strip by
    // 2 and puts the grip after the title.
    if (!ShowsCaption(pBar))
        return;
    CWnd* pWnd = pBar->GetControlBar();
    CRect caption = ToWindow(pWnd, pBar->CaptionRect());
    const BOOL bTitleBar = (pBar->GetSizeBarStyle() & kTitleBarCaption) != 0;
    const BOOL bUpwards = IsHorzDocked(pBar);
    // The whole strip, which a gripper's title may use beyond the gripper's inset.
    const CRect rectBand = caption;
    if (bTitleBar)
        pDC->FillSolidRect(&caption, clrTitleBar);
    else
        caption.DeflateRect(2, 2);
    // Leaves when the deflation of a very small strip leaves no room.
    if (caption.IsRectEmpty())
        return;
    const CString strTitle = TitleOf(pBar);
    // With no title, the grip starts at the strip's own start.
    int nTextEnd = bUpwards ? caption.bottom : caption.left;
    if (!strTitle.IsEmpty()) {
        nTextEnd = DrawStripTitle(pDC, caption, rectBand, bUpwards, strTitle, pTitleFont, clrText);
        // Keeps 3 pixels between title and grip. Example: a title ending at x 80 on a strip that
        // ends at 200 gives a grip from 83 to 200.
        nTextEnd += bUpwards ? -3 : 3;
    }
    if (bTitleBar)
        return;
    if (bUpwards) {
        // A grip shorter than 6 pixels is left out.
        if (nTextEnd - caption.top >= 6)
            drawGrip(CRect(caption.left, caption.top, caption.right, nTextEnd), TRUE);
    } else if (caption.right - nTextEnd >= 6) {
        drawGrip(CRect(nTextEnd, caption.top, caption.right, caption.bottom), FALSE);
    }
}

// Classic buttons: a frame control drawn off screen and copied over in one step.
void DrawClassicButton(CDC* pDC, CWnd* pWnd, const CRect& rectClient, UINT nState) {
    const CRect rect = ToWindow(pWnd, rectClient);
    // Buttons emptied by the layout, or hidden by style, draw nothing.
    if (rect.IsRectEmpty())
        return;
    CDC dcMem;
    dcMem.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, rect.Width(), rect.Height());
    CBitmap* pOld = dcMem.SelectObject(&bitmap);
    CRect rectButton(0, 0, rect.Width(), rect.Height());
    // The frame control fills the whole memory bitmap at its origin, and BitBlt then places it at
    // the button's window position.
    dcMem.DrawFrameControl(&rectButton, DFC_CAPTION, nState);
    pDC->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &dcMem, 0, 0, SRCCOPY);
    // The old bitmap goes back before bitmap and dcMem are destroyed, so the bitmap is not deleted
    // while selected.
    dcMem.SelectObject(pOld);
}

void DrawSchemeButton(COXSkinXP* pSkin, CDC* pDC, COXSizeControlBarSkinClient* pBar, const CRect& rectClient,
                      UINT nType, BOOL bDisabled, BOOL bTitleBarLook) {
    CWnd* pWnd = pBar->GetControlBar();
    CRect rect = ToWindow(pWnd, rectClient);
    if (rectClient.IsRectEmpty())
        return;
    // Grows the 11-pixel button by 1 on the left and top and 2 on the right and bottom, giving a
    // 14-pixel frame. The background matches the strip: the inactive caption colour for the
    // title-bar look, the button face otherwise.
    rect.InflateRect(1, 1, 2, 2);
    pSkin->DrawFrameButton(pDC, rect, nType, bDisabled, bTitleBarLook,
                           Sys(bTitleBarLook ? COLOR_INACTIVECAPTION : COLOR_BTNFACE), pWnd);
}

UINT ExpandButtonType(COXSizeControlBarSkinClient* pBar) {
    // Any nonzero expanded state shows the minimise glyph; the Classic painter tests > 0 instead.
    return pBar->GetExpandedState() != 0 ? DFCS_CAPTIONMIN : DFCS_CAPTIONMAX;
}

// Paints everything of the window outside its client area with the given painter.
template <typename Paint>
void PaintNonClient(CWnd* pWnd, Paint paint) {
    CWindowDC dc(pWnd);
    CRect rectWindow;
    pWnd->GetWindowRect(&rectWindow);
    // Moved to the origin, because a window DC measures from the window's top-left.
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    CRect rectClient;
    pWnd->GetClientRect(&rectClient);
    rectClient.OffsetRect(ClientOffset(pWnd));
    // With the client area clipped out, the painter can fill the whole window rectangle and still
    // leave the client untouched.
    dc.ExcludeClipRect(&rectClient);
    paint(&dc, rectWindow);
}

// The splitter of the flat looks: a fill and one line down its middle.
void DrawFlatSplitter(CDC* pDC, const COXSplitterSkinClient* pSplitter, COLORREF clrFill, COLORREF clrLine) {
    CRect rect = pSplitter->GetRect();
    // Clamped to 8000 before the empty test, so a splitter lying wholly below that limit draws
    // nothing.
    rect.bottom = std::min<LONG>(rect.bottom, kSplitterPaintLimit);
    if (rect.IsRectEmpty())
        return;
    pDC->FillSolidRect(&rect, clrFill);
    // Kind 1 gets a vertical line at the middle column; any other kind gets a horizontal one.
    // Example: left 100, right 106 puts the line at x 103.
    if (pSplitter->GetKind() == 1) {
        const int x = (rect.left + rect.right) / 2;
        pDC->FillSolidRect(x, rect.top, 1, rect.Height(), clrLine);
    } else {
        const int y = (rect.top + rect.bottom) / 2;
        pDC->FillSolidRect(rect.left, y, rect.Width(), 1, clrLine);
    }
}

// The 2003 dock area: a gradient from the dark bar colour over the left half of a band
// at least a screen wide, the light colour beyond, so neighbouring bars line up.
void PaintDockBand(COXSkin2003* pSkin, CDC* pDC, const CRect& rect, int nRefLeft, int nRefWidth) {
    // Example: a 1920-pixel screen and a 1200-pixel reference give 1920. The gradient then covers
    // nRefLeft..nRefLeft+960 and the light colour runs on to at least nRefLeft+1920.
    const int nWidth = std::max(::GetSystemMetrics(SM_CXSCREEN), nRefWidth);
    const CRect rectHalf(nRefLeft, rect.top, nRefLeft + nWidth / 2, rect.bottom);
    const COLORREF clrDark = pSkin->GetBarGradientDarkColor(), clrLight = pSkin->GetBarGradientLightColor();
    // When GetVersion's high bit is clear, the skin's GDI gradient fill is used; otherwise the
    // gradient is drawn line by line.
    if (::GetVersion() < 0x80000000)
        pSkin->FillGradient(pDC, rectHalf, clrDark, clrLight, GRADIENT_FILL_RECT_H);
    else
        COXSkin2003::DrawGradientLines(pDC, rectHalf, clrDark, clrLight, FALSE);
    pDC->FillSolidRect(CRect(rectHalf.right, rect.top, std::max<LONG>(rect.right, nRefLeft + nWidth), rect.bottom),
                       clrLight);
    // Anything left of the reference edge gets the gradient's dark starting colour.
    if (rect.left < nRefLeft)
        pDC->FillSolidRect(CRect(rect.left, rect.top, nRefLeft, rect.bottom), clrDark);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Classic

void COXDockbarSkinClassic::DrawCaption(CDC* pDC, COXSizeControlBarSkinClient* pBar) {
    // The title-bar look uses the caption text colours on a caption-coloured fill. The gripper
    // look uses the caption colour itself for text, since its strip is not filled.
    const BOOL bActive = pBar->IsActive();
    const BOOL bTitleBar = (pBar->GetSizeBarStyle() & kTitleBarCaption) != 0;
    const COLORREF clrText = bTitleBar ? Sys(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT)
                                       : Sys(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    DrawStripCaption(pDC, pBar, Sys(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION),
                     bTitleBar ? &m_fontSmallCaption : &m_fontCaption, clrText, [pDC](CRect rect, BOOL bAlongY) {
                         const COLORREF clrLight = Sys(COLOR_BTNHIGHLIGHT), clrDark = Sys(COLOR_BTNSHADOW);
                         if (bAlongY) {
                             // The grip is two 3-pixel 3D lines with a 1-pixel gap, 7 pixels in
                             // all, centred across the strip. Example: a width of 11 shifts it by
                             // 2.
                             rect.left += (rect.Width() - 7) / 2;
                             const CRect line(rect.left, rect.top, rect.left + 3, rect.bottom);
                             pDC->Draw3dRect(&line, clrLight, clrDark);
                             pDC->Draw3dRect(line + CPoint(4, 0), clrLight, clrDark);
                         } else {
                             rect.top += (rect.Height() - 7) / 2;
                             const CRect line(rect.left, rect.top, rect.right, rect.top + 3);
                             pDC->Draw3dRect(&line, clrLight, clrDark);
                             pDC->Draw3dRect(line + CPoint(0, 4), clrLight, clrDark);
                         }
                     });
}

void COXDockbarSkinClassic::DrawCloseButton(CDC* pDC, COXSizeControlBarSkinClient* pBar) {
    if ((pBar->GetSizeBarStyle() & kNoCloseButton) != 0 || !IsDocked(pBar))
        return;
    // The bar reports -3 as its pressed button while close is down, and -2 for the expand button
    // below.
    const UINT nState = DFCS_CAPTIONCLOSE | (pBar->GetPressedButton() == -3 ? DFCS_PUSHED : 0);
    DrawClassicButton(pDC, pBar->GetControlBar(), pBar->CloseButtonRect(), nState);
}

void COXDockbarSkinClassic::DrawResizeButton(CDC* pDC, COXSizeControlBarSkinClient* pBar) {
    if ((pBar->GetSizeBarStyle() & kNoExpandButton) != 0 || !IsDocked(pBar))
        return;
    UINT nState = pBar->GetExpandedState() > 0 ? DFCS_CAPTIONMIN : DFCS_CAPTIONMAX;
    // A bar that cannot expand still shows its button, but grayed.
    if (!pBar->CanExpand())
        nState |= DFCS_INACTIVE;
    if (pBar->GetPressedButton() == -2)
        nState |= DFCS_PUSHED;
    DrawClassicButton(pDC, pBar->GetControlBar(), pBar->ExpandButtonRect(), nState);
}

void COXDockbarSkinClassic::DrawBorders(CDC* pDC, CRect& rect, COXSizeControlBarSkinClient* pBar) {
    // DrawBarBorders works on a copy, so whatever it does to its rectangle never reaches the
    // caller's rect.
    CRect rectBorders = rect;
    pBar->DrawBarBorders(pDC, rectBorders);
    pDC->FillSolidRect(&rect, Sys(COLOR_BTNFACE));
}

void COXDockbarSkinClassic::DrawSplitter(CDC* pDC, const COXSplitterSkinClient* pSplitter,
                                         COXSizeDockBarSkinClient* /*pDockBar*/) {
    const CRect rect = pSplitter->GetRect();
    // The four colours pair with the offsets below: face and highlight at 1 and 2 pixels inside
    // the left or top edge, frame and shadow at the last two pixels before the right or bottom
    // edge.
    const int colours[4] = {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT, COLOR_WINDOWFRAME, COLOR_BTNSHADOW};
    if (pSplitter->GetKind() == 1) {
        const int xs[4] = {rect.left + 1, rect.left + 2, rect.right - 1, rect.right - 2};
        for (int i = 0; i < 4; ++i)
            pDC->FillSolidRect(xs[i], rect.top, 1, rect.Height(), Sys(colours[i]));
    } else if (pSplitter->GetKind() == 2) {
        const int ys[4] = {rect.top + 1, rect.top + 2, rect.bottom - 1, rect.bottom - 2};
        // Kinds other than 1 and 2 draw nothing.
        for (int i = 0; i < 4; ++i)
            pDC->FillSolidRect(rect.left, ys[i], rect.Width(), 1, Sys(colours[i]));
    }
}

// Classic leaves the dock bar's frame to the default window procedure.
void COXDockbarSkinClassic::OnNcPaint(COXSizeDockBarSkinClient* pDockBar) { pDockBar->GetDockBarWnd()->Default(); }

void COXDockbarSkinClassic::FillClient(CDC* pDC, COXSizeDockBarSkinClient* pDockBar) {
    CRect rect;
    pDockBar->GetDockBarWnd()->GetClientRect(&rect);
    pDC->FillSolidRect(&rect, Sys(COLOR_BTNFACE));
}

void COXDockbarSkinClassic::CalcClientRect(CDC* /*pDC*/, CRect* pRect, COXSizeControlBarSkinClient* pBar) {
    ClientInset(pRect, pBar, kClassicInset);
}

void COXDockbarSkinClassic::LayoutCaption(COXSizeControlBarSkinClient* pBar) { LayoutStrip(pBar, GetButtonGap()); }

// ---------------------------------------------------------------------------------------
// XP

void COXDockbarSkinXP::DrawCaption(CDC* pDC, COXSizeControlBarSkinClient* pBar) {
    const BOOL bTitleBar = (pBar->GetSizeBarStyle() & kTitleBarCaption) != 0;
    const COLORREF clrGrip = m_pSkin->GetGripperColor();
    DrawStripCaption(pDC, pBar, Sys(COLOR_INACTIVECAPTION), &m_fontCaption,
                     Sys(bTitleBar ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT), [pDC, clrGrip](CRect rect, BOOL bAlongY) {
                         // Four lines two pixels apart, ending one pixel short of the strip's end.
                         if (bAlongY) {
                             // Four 1-pixel lines on a 2-pixel pitch also span 7 pixels, and the
                             // same centring formula applies. The 1-pixel trim keeps them off the
                             // strip's end.
                             rect.top += 1;
                             rect.left += (rect.Width() - 7) / 2;
                             for (int i = 0; i < 4; ++i)
                                 pDC->FillSolidRect(rect.left + 2 * i, rect.top, 1, rect.Height(), clrGrip);
                         } else {
                             rect.right -= 1;
                             rect.top += (rect.Height() - 7) / 2;
                             for (int i = 0; i < 4; ++i)
                                 pDC->FillSolidRect(rect.left, rect.top + 2 * i, rect.Width(), 1, clrGrip);
                         }
                     });
}

void COXDockbarSkinXP::DrawCloseButton(CDC* pDC, COXSizeControlBarSkinClient* pBar) {
    if ((pBar->GetSizeBarStyle() & kNoCloseButton) != 0 || !IsDocked(pBar))
        return;
    const BOOL bTitleBarLook = UsesTitleBarButtons(pBar);
    DrawSchemeButton(m_pSkin, pDC, pBar, pBar->CloseButtonRect(), DFCS_CAPTIONCLOSE, FALSE, bTitleBarLook);
}

void COXDockbarSkinXP::DrawResizeButton(CDC* pDC, COXSizeControlBarSkinClient* pBar) {
    if ((pBar->GetSizeBarStyle() & kNoExpandButton) != 0 || !IsDocked(pBar))
        return;
    const BOOL bTitleBarLook = UsesTitleBarButtons(pBar);
    DrawSchemeButton(m_pSkin, pDC, pBar, pBar->ExpandButtonRect(), ExpandButtonType(pBar), !pBar->CanExpand(),
                     bTitleBarLook);
}

// The XP button look follows the caption style alone, not the bar's active state.
BOOL COXDockbarSkinXP::UsesTitleBarButtons(COXSizeControlBarSkinClient* pBar) {
    return (pBar->GetSizeBarStyle() & kTitleBarCaption) != 0;
}

void COXDockbarSkinXP::DrawBorders(CDC* pDC, CRect& rect, COXSizeControlBarSkinClient* /*pBar*/) {
    pDC->FillSolidRect(&rect, Sys(COLOR_BTNFACE));
}

void COXDockbarSkinXP::DrawSplitter(CDC* pDC, const COXSplitterSkinClient* pSplitter,
                                    COXSizeDockBarSkinClient* /*pDockBar*/) {
    DrawFlatSplitter(pDC, pSplitter, Sys(COLOR_BTNFACE), m_pSkin->GetSeparatorColor());
}

// The whole frame around the client area becomes one flat face colour.
void COXDockbarSkinXP::OnNcPaint(COXSizeDockBarSkinClient* pDockBar) {
    const COLORREF clrFace = m_pSkin->GetFaceColor();
    PaintNonClient(pDockBar->GetDockBarWnd(), [clrFace](CDC* pDC, const CRect& rect) {
        pDC->FillSolidRect(&rect, clrFace);
    });
}

void COXDockbarSkinXP::FillClient(CDC* pDC, COXSizeDockBarSkinClient* pDockBar) {
    CRect rect;
    pDockBar->GetDockBarWnd()->GetClientRect(&rect);
    pDC->FillSolidRect(&rect, Sys(COLOR_BTNFACE));
}

void COXDockbarSkinXP::CalcClientRect(CDC* /*pDC*/, CRect* pRect, COXSizeControlBarSkinClient* pBar) {
    ClientInset(pRect, pBar, kClassicInset);
}

void COXDockbarSkinXP::LayoutCaption(COXSizeControlBarSkinClient* pBar) { LayoutStrip(pBar, GetButtonGap()); }

// ---------------------------------------------------------------------------------------
// 2003

void COXDockbarSkin2003::DrawCaption(CDC* pDC, COXSizeControlBarSkinClient* pBar) {
    if (!ShowsCaption(pBar))
        return;
    COXSkin2003* pSkin = GetSkin2003();
    CWnd* pWnd = pBar->GetControlBar();
    const CRect caption = ToWindow(pWnd, pBar->CaptionRect());
    if (caption.IsRectEmpty())
        return;
    const BOOL bUpwards = IsHorzDocked(pBar);
    // Both directions run the gradient across the strip's thickness: left to right for the side
    // strip, top to bottom for the top strip.
    pSkin->FillGradient(pDC, caption, pSkin->GetCaptionGradientLightColor(), pSkin->GetCaptionGradientDarkColor(),
                        bUpwards ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);

    // The title stays clear of the grip and of the buttons at the strip's other end.
    const CRect close = pBar->CloseButtonRect(), expand = pBar->ExpandButtonRect();
    CRect rectTitle = caption;
    CRect rectGrip;
    // The 2003 layout does not shrink CaptionRect for the buttons, so the title room is worked out
    // here from the grip and from the button rectangles, which are converted out of client
    // coordinates.
    if (bUpwards) {
        CRect dots = caption;
        dots.DeflateRect(5, 5);
        // For the side strip, the dots are a 2-pixel row near the bottom, and the title ends 4
        // pixels above them.
        rectGrip.SetRect(dots.left, dots.bottom - 2, dots.right, dots.bottom);
        pSkin->DrawGripperDots(pDC, rectGrip, FALSE);
        rectTitle.bottom = rectGrip.top - 4;
        int nButtonsEnd = caption.top;
        for (const CRect& button : {close, expand})
            if (!button.IsRectEmpty())
                nButtonsEnd = std::max<int>(nButtonsEnd, ToWindow(pWnd, button).bottom + 3);
        rectTitle.top = nButtonsEnd;
    } else {
        CRect dots = caption;
        dots.DeflateRect(6, 3);
        // For the top strip, the dots are a 2-pixel column near the left, and the title begins 6
        // pixels after them.
        rectGrip.SetRect(dots.left, dots.top, dots.left + 2, dots.bottom);
        pSkin->DrawGripperDots(pDC, rectGrip, TRUE);
        rectTitle.left = rectGrip.right + 6;
        int nButtonsStart = caption.right;
        for (const CRect& button : {close, expand})
            if (!button.IsRectEmpty())
                nButtonsStart = std::min<int>(nButtonsStart, ToWindow(pWnd, button).left - 3);
        rectTitle.right = nButtonsStart;
    }
    const CString strTitle = TitleOf(pBar);
    // Nothing more is drawn when there is no title, or when grip and buttons leave no room between
    // them.
    if (strTitle.IsEmpty() || rectTitle.IsRectEmpty())
        return;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(Sys(COLOR_WINDOWTEXT));
    CFont* pOldFont = pDC->SelectObject(&m_fontCaption);
    if (bUpwards) {
        CRect rectCalc(0, 0, 0, 0);
        pDC->DrawText(strTitle, &rectCalc, DT_SINGLELINE | DT_CALCRECT);
        CFont fontUp;
        MakeUpwardFont(&m_fontCaption, &fontUp);
        pDC->SelectObject(&fontUp);
        // Centres the rotated cell across the title area. Example: width 24 and text height 15
        // give x = left + 5. The text rises from the bottom, clipped to rectTitle, with no
        // ellipsis.
        const int x = rectTitle.left + (rectTitle.Width() - rectCalc.Height() + 1) / 2;
        pDC->ExtTextOut(x, rectTitle.bottom, ETO_CLIPPED, &rectTitle, strTitle, nullptr);
        // The member font goes back in before fontUp is destroyed; the caller's original font is
        // restored just below.
        pDC->SelectObject(&m_fontCaption);
    } else {
        pDC->DrawText(strTitle, &rectTitle, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    }
    pDC->SelectObject(pOldFont);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
}

void COXDockbarSkin2003::DrawBorders(CDC* pDC, CRect& rect, COXSizeControlBarSkinClient* /*pBar*/) {
    pDC->FillSolidRect(&rect, m_pSkin->GetFaceColor());
}

void COXDockbarSkin2003::DrawSplitter(CDC* pDC, const COXSplitterSkinClient* pSplitter,
                                      COXSizeDockBarSkinClient* /*pDockBar*/) {
    COXSkin2003* pSkin = GetSkin2003();
    DrawFlatSplitter(pDC, pSplitter, pSkin->GetFaceColor(), pSkin->GetBarMiddleOrSeparatorColor());
}

void COXDockbarSkin2003::OnNcPaint(COXSizeDockBarSkinClient* pDockBar) {
    CWnd* pWnd = pDockBar->GetDockBarWnd();
    COXSkin2003* pSkin = GetSkin2003();
    // A dock bar holding sizeable bars gets a flat face colour. Otherwise it gets the band,
    // aligned with its parent so that neighbouring dock bars line up.
    if (pDockBar->HasSizeControlBars()) {
        const COLORREF clrFace = pSkin->GetFaceColor();
        PaintNonClient(pWnd, [clrFace](CDC* pDC, const CRect& rect) { pDC->FillSolidRect(&rect, clrFace); });
        return;
    }
    CRect rectDock, rectFrame;
    pWnd->GetWindowRect(&rectDock);
    rectFrame = rectDock;
    if (CWnd* pParent = pWnd->GetParent())
        pParent->GetWindowRect(&rectFrame);
    // This is the parent's left edge in the dock bar's window coordinates. Example: a parent at
    // screen x 0 and a dock bar at 300 give -300, so the gradient stops at 660 on a 1920-pixel
    // screen. A dock bar with no parent uses its own edge.
    const int nRefLeft = rectFrame.left - rectDock.left;
    PaintNonClient(pWnd, [&](CDC* pDC, const CRect& rect) {
        PaintDockBand(pSkin, pDC, rect, nRefLeft, rectFrame.Width());
    });
}

void COXDockbarSkin2003::FillClient(CDC* pDC, COXSizeDockBarSkinClient* pDockBar) {
    CRect rect;
    pDockBar->GetDockBarWnd()->GetClientRect(&rect);
    // In the client area, the band is measured from the client's own left edge and width, not from
    // the parent's.
    PaintDockBand(GetSkin2003(), pDC, rect, rect.left, rect.Width());
}

void COXDockbarSkin2003::CalcClientRect(CDC* /*pDC*/, CRect* pRect, COXSizeControlBarSkinClient* pBar) {
    ClientInset(pRect, pBar, k2003Inset);
}

void COXDockbarSkin2003::LayoutCaption(COXSizeControlBarSkinClient* pBar) {
    CRect& caption = pBar->CaptionRect();
    // Unlike LayoutStrip, the strip starts at the window edge without the 5-pixel deflation, and
    // only the sides along the strip lose 2 pixels.
    caption = WindowInClient(pBar->GetControlBar());
    pBar->CloseButtonRect().SetRectEmpty();
    pBar->ExpandButtonRect().SetRectEmpty();
    if (ShowsCaption(pBar)) {
        const DWORD dwStyle = pBar->GetSizeBarStyle();
        const BOOL bHorz = IsHorzDocked(pBar);
        CRect square;
        if (bHorz) {
            caption.DeflateRect(0, 2);
            caption.right = caption.left + k2003Strip;
            // A square as thick as the strip sits at the button end: the top of the side strip, or
            // the right end of the top strip.
            square.SetRect(caption.left, caption.top, caption.right, caption.top + caption.Width());
        } else {
            caption.DeflateRect(2, 0);
            caption.bottom = caption.top + k2003Strip;
            square.SetRect(caption.right - caption.Height(), caption.top, caption.right, caption.bottom);
        }
        // Trimming 7 and 6 pixels from a 24-pixel square leaves an 11-pixel button.
        square.DeflateRect(7, 7, 6, 6);
        const BOOL bClose = (dwStyle & kNoCloseButton) == 0;
        if (bClose)
            pBar->CloseButtonRect() = square;
        if ((dwStyle & kNoExpandButton) == 0) {
            // The expand button sits 3 pixels past close, below it or to its left, and takes
            // close's place when close is hidden. Example: a top strip ending at 200 puts close at
            // 183..194 and expand at 169..180.
            const int nStep = bClose ? square.Width() + 3 : 0;
            pBar->ExpandButtonRect() = square + (bHorz ? CPoint(0, nStep) : CPoint(-nStep, 0));
        }
    }
    pBar->LayoutPending() = FALSE;
}
