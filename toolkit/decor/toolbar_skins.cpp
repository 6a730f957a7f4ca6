// The toolbar painters: grippers, the non-client frame, and the buttons through the
// bar's custom draw. The Classic look lets the common control draw the buttons in the
// bar's state colours; the XP and 2003 looks draw the whole bar into one memory bitmap
// and copy it once, so that nothing flickers.
#include "controls/pickers/ox_bitmap_button.h"
#include "toolkit/decor/caption_painter.h"
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin.h"

#include <algorithm>
#include <cstring>

namespace {

COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }

// Width of the insertion bar DrawInsertMark paints, centred on a button edge.
constexpr int kInsertMarkWidth = 3;
// Space kept right of the drop-down glyph; it is also added to the width the arrow takes from the
// button.
constexpr int kArrowGap = 4;
// Offset of the image from the button's left (list style) or top (otherwise) when the button also
// shows text.
constexpr int kImageInset = 3;
// Inset of the text from the button's edges, applied after the image's share of the rectangle is
// removed.
constexpr int kTextInset = 3;
// Where the source is black the brush is painted, elsewhere the target stays.
constexpr DWORD kShadowRop = 0xB8074A;

BOOL IsFloating(CControlBar* pBar) { return (pBar->GetBarStyle() & CBRS_FLOATING) != 0; }
BOOL IsHorizontal(CControlBar* pBar) { return (pBar->GetBarStyle() & CBRS_ORIENT_HORZ) != 0; }
// A bar counts as dockable when it has a dock context.
BOOL IsDockable(CControlBar* pBar) { return pBar->m_pDockContext != nullptr; }

// The bar's client area in window coordinates.
CRect ClientInWindow(CWnd* pWnd) {
    // The client rectangle goes to screen coordinates, then the window's screen origin is
    // subtracted, giving the offsets a window DC uses. For example, a window at (100,50) with its
    // client area at screen (102,52) gives a client rectangle starting at (2,2).
    CRect rectWindow, rectClient;
    pWnd->GetWindowRect(&rectWindow);
    pWnd->GetClientRect(&rectClient);
    pWnd->ClientToScreen(&rectClient);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    return rectClient;
}

// The flat frame of the XP and 2003 bars: two rings in the face colour around the body,
// the inner ring's corners rounded off.
void DrawFlatFrame(CDC* pDC, const CRect& rect) {
    // Two one-pixel rings are framed in the face colour; after the second deflate, ring is the
    // body's outer edge, and its four corner pixels are set to the face colour so the body looks
    // rounded.
    CBrush brush(Sys(COLOR_BTNFACE));
    CRect ring = rect;
    pDC->FrameRect(&ring, &brush);
    ring.DeflateRect(1, 1);
    pDC->FrameRect(&ring, &brush);
    ring.DeflateRect(1, 1);
    const COLORREF clrFace = Sys(COLOR_BTNFACE);
    pDC->SetPixel(ring.left, ring.top, clrFace);
    pDC->SetPixel(ring.right - 1, ring.top, clrFace);
    pDC->SetPixel(ring.right - 1, ring.bottom - 1, clrFace);
    pDC->SetPixel(ring.left, ring.bottom - 1, clrFace);
}

}  // namespace

// A bar reporting IsCool leaves its non-client area to the window's default handling; otherwise
// the borders are drawn and the rest is filled in the face colour.
void COXToolbarSkinClassic::DrawNonClientArea(CDC* pDC, CRect& windowRect, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    if (pBar->IsCool()) {
        pToolBar->Default();
        return;
    }
    const CRect rectClient = ClientInWindow(pToolBar);
    CRect rect = windowRect;
    pToolBar->DrawBorders(pDC, rect);
    if (pToolBar->GetBarStyle() < 0x80)
        rect.InflateRect(1, 1);
    // The client area is clipped out so the face fill reaches only the non-client ring and does
    // not erase what the client paints.
    pDC->ExcludeClipRect(&rectClient);
    pDC->FillSolidRect(&rect, Sys(COLOR_BTNFACE));
}
namespace {

// The value GetStateColor answers when no colour is set for a state and part; each part compared
// against it is then left to the common control.
constexpr COLORREF kColorNotSet = 0xFF000000;
// IsNewControls compares the comctl32 version reported by GetDllVersion with this value. Its
// answer decides whether the notification is read as NMTBCUSTOMDRAW or as NMCUSTOMDRAW, and
// whether colours and TBCDRF flags go through the notification or through the DC.
constexpr DWORD kNewControls = 0x40047;

BOOL IsNewControls() { return COXCaptionPainter::GetDllVersion("comctl32.dll") >= kNewControls; }

// Asks the bar's frame (the top-level window of a floating bar) before a stage is painted;
// FALSE when it took the stage over, its answer then in *pResult.
BOOL AskFrameBeforeStage(NMHDR* pNMHDR, LRESULT* pResult, CToolBar* pToolBar, BOOL bNewControls) {
    // A floating bar asks its top-level parent, a docked one its parent frame; with no window to
    // ask, the skin paints as usual.
    CWnd* pFrame = IsFloating(pToolBar) ? pToolBar->GetTopLevelParent() : pToolBar->GetParentFrame();
    if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr)
        return TRUE;
    OXTBSKINCUSTOMDRAW query{};
    // Only as many bytes as the notification holds are copied, the larger toolbar structure with
    // new controls and the plain custom-draw structure otherwise; the rest of query stays zero.
    std::memcpy(&query.nmcd, pNMHDR, bNewControls ? sizeof(NMTBCUSTOMDRAW) : sizeof(NMCUSTOMDRAW));
    // The code is changed so that the frame sees OXTBSN_CUSTOMDRAW rather than the control's own
    // custom-draw code.
    query.nmcd.nmcd.hdr.code = OXTBSN_CUSTOMDRAW;
    query.lResult = 0;
    // bDoDefault starts TRUE, so a frame that ignores the notification leaves the stage to the
    // skin.
    query.bDoDefault = TRUE;
    pFrame->SendMessage(WM_NOTIFY, query.nmcd.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&query));
    if (query.bDoDefault)
        return TRUE;
    *pResult = query.lResult;
    return FALSE;
}

int ButtonCount(CToolBar* pToolBar) { return static_cast<int>(pToolBar->SendMessage(TB_BUTTONCOUNT)); }

BOOL GetButton(CToolBar* pToolBar, int nIndex, TBBUTTON& button) {
    // The structure is zeroed first, so a failed TB_GETBUTTON leaves zeros rather than stale
    // fields.
    button = TBBUTTON{};
    return static_cast<BOOL>(
        pToolBar->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button)));
}

CRect ItemRect(CToolBar* pToolBar, int nIndex) {
    CRect rect;
    pToolBar->SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// The Classic state a button is drawn in, from its custom-draw item state.
int ClassicState(UINT uItemState) {
    const BOOL bChecked = (uItemState & CDIS_CHECKED) != 0;
    const BOOL bHot = (uItemState & CDIS_HOT) != 0;
    const BOOL bSelected = (uItemState & CDIS_SELECTED) != 0;
    if (bChecked)
        return bHot ? 2 : 3;
    if (bHot)
        return 2 * bSelected + !bSelected;
    return bSelected ? 2 : 0;
}

// The part indexes 0, 1 and 2 handed to GetStateColor with a state.
enum { kPartText, kPartBk, kPartBorder };

int ArrowGlyphWidth() {
    // A temporary bitmap button is built on each call only to ask it the width of its arrow glyph.
    COXBitmapButton button;
    return button.GetArrowGlyphWidth();
}

// The frame of the bar's button selected for customisation, unless it holds a window.
void FrameCustomizedButton(CDC* pDC, int nIndex, COXCoolToolBarSkinClient* pBar) {
    // Nothing is drawn for a negative index, for a button other than the one selected for
    // customisation, or for a button that holds a window.
    if (nIndex < 0 || nIndex != pBar->GetCustomizedButtonIndex() || pBar->IsCustomButtonAt(nIndex))
        return;
    CRect rect = ItemRect(pBar->GetToolBar(), nIndex);
    pBar->DrawBarCustomizeFrame(pDC, rect);
}

}  // namespace

void COXToolbarSkinClassic::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    const BOOL bNewControls = IsNewControls();
    *pResult = CDRF_DODEFAULT;
    // *pResult already holds CDRF_DODEFAULT; when the frame takes the stage over it replaces that
    // with its own answer and the skin draws nothing.
    if (!AskFrameBeforeStage(pNMHDR, pResult, pToolBar, bNewControls))
        return;
    auto* pCustomDraw = reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR);
    CDC* pDC = CDC::FromHandle(pCustomDraw->hdc);
    switch (pCustomDraw->dwDrawStage) {
    // Prepaint fills the client with the face colour, draws the separators old controls cannot
    // draw, frames a window-holding customised button, and asks for item and post-paint
    // notifications.
    case CDDS_PREPAINT: {
        CRect rectClient;
        pToolBar->GetClientRect(&rectClient);
        pDC->FillSolidRect(&rectClient, Sys(COLOR_BTNFACE));
        // Old controls cannot draw the separators of a flat bar.
        if (!bNewControls && (pToolBar->GetStyle() & TBSTYLE_FLAT) && pBar->IsSeparatorDrawn()) {
            for (int i = 0; i < ButtonCount(pToolBar); ++i) {
                TBBUTTON button;
                if (!GetButton(pToolBar, i, button) || !(button.fsStyle & TBSTYLE_SEP) ||
                    (button.fsState & TBSTATE_HIDDEN))
                    continue;
                CRect rect = ItemRect(pToolBar, i);
                // A separator that ends a row is filled over with the face colour; the others are
                // drawn one pixel shorter at the bottom.
                if (button.fsState & TBSTATE_WRAP) {
                    pDC->FillSolidRect(&rect, Sys(COLOR_BTNFACE));
                } else {
                    rect.bottom -= 1;
                    pBar->DrawBarSeparator(pDC, rect);
                }
            }
        }
        // A customised button that holds a window is framed here, once per paint, because
        // FrameCustomizedButton skips such buttons in the item post-paint stage.
        const int nCustomized = pBar->GetCustomizedButtonIndex();
        if (nCustomized >= 0 && pBar->IsCustomButtonAt(nCustomized)) {
            CRect rect = ItemRect(pToolBar, nCustomized);
            pBar->DrawBarCustomizeFrame(pDC, rect);
        }
        *pResult = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        break;
    }
    case CDDS_ITEMPREPAINT: {
        *pResult = CDRF_NOTIFYPOSTPAINT;
        const UINT nID = static_cast<UINT>(pCustomDraw->dwItemSpec);
        // A hidden button keeps only the post-paint request and gets no colours.
        if (pToolBar->SendMessage(TB_ISBUTTONHIDDEN, nID))
            break;
        const int nState = ClassicState(pCustomDraw->uItemState);
        const COLORREF clrText = pBar->GetStateColor(nState, kPartText);
        const COLORREF clrBk = pBar->GetStateColor(nState, kPartBk);
        const COLORREF clrBorder = pBar->GetStateColor(nState, kPartBorder);
        if (clrText != kColorNotSet) {
            // With new controls the text colour goes back through the notification for the control
            // to use; old controls read it from the DC.
            if (bNewControls)
                reinterpret_cast<NMTBCUSTOMDRAW*>(pNMHDR)->clrText = clrText;
            else
                pDC->SetTextColor(clrText);
        }
        CRect rect(pCustomDraw->rc);
        if (clrBorder != kColorNotSet) {
            // The border takes the outer pixel ring and the background then fills only inside it.
            // With new controls, TBCDRF_NOEDGES keeps the control's own edges from being drawn
            // over the frame.
            CBrush brush(clrBorder);
            pDC->FrameRect(&rect, &brush);
            rect.DeflateRect(1, 1);
            if (bNewControls)
                *pResult |= TBCDRF_NOEDGES;
        }
        if (clrBk != kColorNotSet)
            pDC->FillSolidRect(&rect, clrBk);
        // State 3 (checked, not hot), and state 2 on a checked button, add TBCDRF_NOETCHEDEFFECT
        // to the result.
        if (nState == 3 || (nState == 2 && (pCustomDraw->uItemState & CDIS_CHECKED)))
            *pResult |= TBCDRF_NOETCHEDEFFECT;
        break;
    }
    case CDDS_ITEMPOSTPAINT: {
        const UINT nID = static_cast<UINT>(pCustomDraw->dwItemSpec);
        // The item spec is a command ID and is turned into the index TB_GETBUTTON needs; an
        // unknown ID gives a negative index and the stage is skipped.
        const int nIndex = static_cast<int>(pToolBar->SendMessage(TB_COMMANDTOINDEX, nID));
        TBBUTTON button;
        if (nIndex < 0 || !GetButton(pToolBar, nIndex, button))
            break;
        if (!(button.fsState & TBSTATE_HIDDEN) && pBar->IsDropDownArrowShown() && (button.fsStyle & TBSTYLE_DROPDOWN)) {
            const COLORREF clrBorder = pBar->GetStateColor(ClassicState(pCustomDraw->uItemState), kPartBorder);
            if (clrBorder != kColorNotSet) {
                // Only the arrow part at the button's right is framed, as wide as the bitmap
                // button's arrow glyph.
                CRect rectArrow(pCustomDraw->rc);
                rectArrow.left = rectArrow.right - ArrowGlyphWidth();
                CBrush brush(clrBorder);
                pDC->FrameRect(&rectArrow, &brush);
            }
        }
        FrameCustomizedButton(pDC, nIndex, pBar);
        break;
    }
    default:
        break;
    }
}

void COXToolbarSkinClassic::DrawMDIButtons(CDC* pDC, COXMenuBarSkinClient* pMenuBar) {
    CWnd* pChild = pMenuBar->GetActiveChild();
    if (pChild == nullptr || !::IsWindow(pChild->GetSafeHwnd()))
        return;
    // Rectangle 0 is the close button, 1 restore and 2 minimize; an empty close rectangle means no
    // buttons are shown.
    const CRect rectClose = pMenuBar->GetMDIButtonRect(0);
    if (rectClose.IsRectEmpty())
        return;
    const int nPressed = pMenuBar->GetPressedMDIButton();
    const DWORD dwChildStyle = pChild->GetStyle();
    CRect rect = rectClose;
    // Each button is drawn pushed when GetPressedMDIButton answers its code (-4 close, -3 restore,
    // -2 minimize).
    pDC->DrawFrameControl(&rect, DFC_CAPTION, DFCS_CAPTIONCLOSE | (nPressed == -4 ? DFCS_PUSHED : 0));
    rect = pMenuBar->GetMDIButtonRect(1);
    if (!rect.IsRectEmpty())
        pDC->DrawFrameControl(&rect, DFC_CAPTION,
                              DFCS_CAPTIONRESTORE | ((dwChildStyle & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE) |
                                  (nPressed == -3 ? DFCS_PUSHED : 0));
    rect = pMenuBar->GetMDIButtonRect(2);
    if (!rect.IsRectEmpty())
        pDC->DrawFrameControl(&rect, DFC_CAPTION,
                              DFCS_CAPTIONMIN | ((dwChildStyle & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE) |
                                  (nPressed == -2 ? DFCS_PUSHED : 0));
}

void COXToolbarSkinXP::DrawGripper(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    // Floating bars get no gripper.
    if (IsFloating(pToolBar))
        return;
    CRect r = rect;
    CPen pen(PS_SOLID, 1, m_pSkin->GetGripperColor());
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Horizontal bars get short lines three pixels wide, one every two pixels. For example, a
    // rectangle 0..26 high on a dockable bar gives top 6 and bottom 21-2 = 19, so lines at y = 6,
    // 8, ... 18, seven lines.
    if (IsHorizontal(pToolBar)) {
        r.top += 6;
        r.bottom -= 5;
        r.left += 2;
        if (IsDockable(pToolBar)) {
            r.left += 2;
            r.bottom -= 2;
        } else if (pToolBar->GetBarStyle() & CBRS_BORDER_BOTTOM) {
            r.top -= 2;
            r.bottom -= 2;
        }
        r.right = r.left + 3;
        for (int y = r.top; y <= r.bottom; y += 2) {
            pDC->MoveTo(r.left, y);
            pDC->LineTo(r.right, y);
        }
    } else {
        // Vertical bars get columns three pixels tall, one every two pixels, between left and
        // right.
        r.left += 3;
        r.top += 4;
        r.right -= 7;
        if (IsDockable(pToolBar))
            r.left += 2;
        else
            r.right += 2;
        r.bottom = r.top + 3;
        for (int x = r.left; x <= r.right; x += 2) {
            pDC->MoveTo(x, r.top);
            pDC->LineTo(x, r.bottom);
        }
    }
    pDC->SelectObject(pOldPen);
}
void COXToolbarSkinXP::DrawNonClientArea(CDC* pDC, CRect& windowRect, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    const CRect rectClient = ClientInWindow(pToolBar);
    pDC->ExcludeClipRect(&rectClient);
    // A menu bar's frame ring is filled with the system face colour, any other bar with the skin's
    // background colour.
    const BOOL bMenuBar = dynamic_cast<COXMenuBarSkinClient*>(pBar) != nullptr;
    pDC->FillSolidRect(&windowRect, bMenuBar ? Sys(COLOR_BTNFACE) : m_pSkin->GetBackgroundColor());
    DrawFlatFrame(pDC, windowRect);
}
void COXToolbarSkinXP::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    *pResult = 0;
    if (!AskFrameBeforeStage(pNMHDR, pResult, pToolBar, IsNewControls()))
        return;
    auto* pCustomDraw = reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR);
    if (pCustomDraw->dwDrawStage != CDDS_PREPAINT)
        return;
    CDC* pDC = CDC::FromHandle(pCustomDraw->hdc);
    CRect rectClient;
    pToolBar->GetClientRect(&rectClient);
    // An empty client area would need a zero-sized bitmap, so the control paints as usual.
    if (rectClient.IsRectEmpty())
        return;
    CDC dcMemory;
    dcMemory.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    // The bitmap is made compatible with the target DC; a fresh memory DC only holds a monochrome
    // one-pixel bitmap.
    bitmap.CreateCompatibleBitmap(pDC, rectClient.Width(), rectClient.Height());
    CBitmap* pOldBitmap = dcMemory.SelectObject(&bitmap);
    // The bar's font is selected so that text drawn into the bitmap matches what the control would
    // draw.
    CFont* pOldFont = dcMemory.SelectObject(pToolBar->GetFont());

    DrawBackground(&dcMemory, pBar);
    for (int i = 0; i < ButtonCount(pToolBar); ++i) {
        TBBUTTON button;
        if (!GetButton(pToolBar, i, button) || (button.fsState & TBSTATE_HIDDEN))
            continue;
        CRect rect = ItemRect(pToolBar, i);
        if (!(button.fsStyle & TBSTYLE_SEP)) {
            DrawButton(&dcMemory, &button, rect, pBar, TRUE);
        } else if (button.fsState & TBSTATE_WRAP) {
            // A separator that ends a row lies across the bar below that row.
            CRect rectBand(rectClient.left, rect.bottom - rect.Width(), rectClient.right, rect.bottom);
            pBar->DrawBarSeparator(&dcMemory, rectBand);
        } else if (rect.Height() > rect.Width()) {
            pBar->DrawBarSeparator(&dcMemory, rect);
        }
        FrameCustomizedButton(&dcMemory, i, pBar);
    }
    DrawInsertMark(&dcMemory, pBar);
    *pResult = CDRF_SKIPDEFAULT;
    pDC->BitBlt(0, 0, rectClient.Width(), rectClient.Height(), &dcMemory, 0, 0, SRCCOPY);
    // The old font and bitmap go back into the memory DC before the DC and bitmap are destroyed at
    // scope end.
    dcMemory.SelectObject(pOldFont);
    dcMemory.SelectObject(pOldBitmap);
}

void COXToolbarSkinXP::DrawInsertMark(CDC* pDC, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    // iButton starts at -1, so a bar that reports no mark leaves nothing to draw.
    TBINSERTMARK mark{-1, 0};
    pToolBar->SendMessage(TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    // Any flag besides TBIMHT_AFTER means no mark is drawn.
    if (mark.iButton < 0 || mark.iButton >= ButtonCount(pToolBar) || (mark.dwFlags & ~TBIMHT_AFTER) != 0)
        return;
    const CRect rect = ItemRect(pToolBar, mark.iButton);
    // A bar three pixels wide, centred on the edge the new button will take.
    const int x = (mark.dwFlags & TBIMHT_AFTER) ? rect.right : rect.left;
    // For example, a mark after a button whose right edge is 40 covers columns 39 to 41.
    pDC->FillSolidRect(x - 1, rect.top, kInsertMarkWidth, rect.Height(), Sys(COLOR_BTNTEXT));
}

void COXToolbarSkinXP::DrawEditBorder(CWnd* pWnd) {
    if (pWnd == nullptr || !::IsWindow(pWnd->GetSafeHwnd()))
        return;
    // The window DC covers the whole control; the client is clipped out, so only the one-pixel
    // ring and the strip between ring and client are painted.
    CWindowDC dc(pWnd);
    CRect rectWindow, rectClient;
    pWnd->GetWindowRect(&rectWindow);
    pWnd->GetClientRect(&rectClient);
    pWnd->ClientToScreen(&rectClient);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    dc.ExcludeClipRect(&rectClient);
    FillControlBackground(&dc, rectWindow, pWnd);
    CRect rectInside = rectWindow;
    rectInside.DeflateRect(1, 1);
    // Inside the outer ring the window colour is laid, leaving the ring in the control background
    // unless it is highlighted below.
    dc.FillSolidRect(&rectInside, Sys(COLOR_WINDOW));
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    CRect rectScreen;
    pWnd->GetWindowRect(&rectScreen);
    // The border is highlighted while the cursor is over the control's window rectangle or the
    // control has the focus.
    if (rectScreen.PtInRect(ptCursor) || ::GetFocus() == pWnd->GetSafeHwnd()) {
        CBrush brush(m_pSkin->GetHighlightBorderColor());
        dc.FrameRect(&rectWindow, &brush);
    }
}

// ---- buttons ----

// How one button is painted in a look: its background, its image kind and its text.
struct OXToolbarButtonLook {
    // barFill fills the whole button with the bar's button background and barFillShort does the
    // same one pixel short at top and bottom. stateFill lays the state's fill inside a highlight
    // frame.
    enum Background { none, barFill, barFillShort, stateFill };
    // normal uses the bar's image list, hot its hot image list when it has one, hotShadow the hot
    // image over an offset shadow, and disabled the disabled list or a one-colour icon.
    enum Image { normal, hot, hotShadow, disabled };
    Background background = none;
    // The state's fill: one colour (XP) or a top-to-bottom pair (2003).
    COLORREF clrFill = 0;
    COLORREF clrFillTo = 0;
    // When set, PaintButton treats the skin as COXSkin2003 and fills with a vertical gradient from
    // clrFill to clrFillTo.
    BOOL bGradient = FALSE;
    Image image = normal;
    COLORREF clrText = 0;
};

namespace {

struct ButtonStates {
    BOOL bDropping;
    BOOL bPressed;
    BOOL bHot;
    BOOL bDisabled;
    BOOL bChecked;
};

ButtonStates StatesOf(const TBBUTTON* pButton, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    const int nIndex = static_cast<int>(pToolBar->SendMessage(TB_COMMANDTOINDEX, static_cast<WPARAM>(pButton->idCommand)));
    ButtonStates states{};
    // The drop-down mark is cleared as soon as it is read, so the dropping look is used for one
    // paint of that button only.
    states.bDropping = pButton->idCommand == pBar->GetDropDownItem();
    if (states.bDropping)
        pBar->ResetDropDownItem();
    states.bPressed = (pButton->fsState & TBSTATE_PRESSED) != 0;
    // A button is hot when its index equals the bar's hot item; TB_GETHOTITEM answers -1 when none
    // is hot.
    states.bHot = nIndex >= 0 && nIndex == static_cast<int>(pToolBar->SendMessage(TB_GETHOTITEM));
    states.bDisabled = !(pButton->fsState & TBSTATE_ENABLED);
    states.bChecked = (pButton->fsState & TBSTATE_CHECKED) != 0;
    return states;
}

OXToolbarButtonLook LookXP(const ButtonStates& s, COXSkinXP* pSkin) {
    // The first matching case wins in the order dropping, hot and pressed or checked, checked,
    // hot, pressed, disabled; a disabled button that is also checked therefore gets the checked
    // fill and ordinary text.
    OXToolbarButtonLook look;
    look.clrText = Sys(COLOR_BTNTEXT);
    if (s.bDropping) {
        look.background = OXToolbarButtonLook::barFill;
        look.image = OXToolbarButtonLook::hotShadow;
    } else if ((s.bPressed && s.bHot) || (s.bChecked && s.bHot)) {
        look.background = OXToolbarButtonLook::stateFill;
        look.clrFill = pSkin->GetPressedItemColor();
        look.image = OXToolbarButtonLook::hot;
        look.clrText = Sys(COLOR_HIGHLIGHTTEXT);
    } else if (s.bChecked) {
        look.background = OXToolbarButtonLook::stateFill;
        look.clrFill = pSkin->GetCheckedItemColor();
    } else if (s.bHot) {
        look.background = OXToolbarButtonLook::stateFill;
        look.clrFill = pSkin->GetHotItemColor();
        look.image = OXToolbarButtonLook::hotShadow;
    } else if (s.bPressed) {
        look.background = OXToolbarButtonLook::barFillShort;
        look.image = OXToolbarButtonLook::hotShadow;
    } else if (s.bDisabled) {
        look.image = OXToolbarButtonLook::disabled;
        look.clrText = Sys(COLOR_GRAYTEXT);
    }
    return look;
}

OXToolbarButtonLook Look2003(const ButtonStates& s, COXSkin2003* pSkin) {
    // Same order of cases as LookXP; here a dropping or pressed, not hot button gets no
    // background, only the hot image.
    OXToolbarButtonLook look;
    look.clrText = Sys(COLOR_BTNTEXT);
    look.bGradient = TRUE;
    if (s.bDropping) {
        look.image = OXToolbarButtonLook::hot;
    } else if ((s.bPressed && s.bHot) || (s.bChecked && s.bHot)) {
        look.background = OXToolbarButtonLook::stateFill;
        look.clrFill = pSkin->GetPressedLightColor();
        look.clrFillTo = pSkin->GetPressedDarkColor();
        look.image = OXToolbarButtonLook::hot;
        look.clrText = Sys(COLOR_HIGHLIGHTTEXT);
    } else if (s.bChecked) {
        look.background = OXToolbarButtonLook::stateFill;
        look.clrFill = pSkin->GetCheckedLightColor();
        look.clrFillTo = pSkin->GetCheckedDarkColor();
    } else if (s.bHot) {
        look.background = OXToolbarButtonLook::stateFill;
        look.clrFill = pSkin->GetHotLightColor();
        look.clrFillTo = pSkin->GetHotDarkColor();
        look.image = OXToolbarButtonLook::hot;
    } else if (s.bPressed) {
        look.image = OXToolbarButtonLook::hot;
    } else if (s.bDisabled) {
        look.image = OXToolbarButtonLook::disabled;
        look.clrText = pSkin->GetDisabledTextColor();
    }
    return look;
}

// The drop-down arrow at the button's right; answers its width.
int DrawDropDownArrow(CDC* pDC, const CRect& rect, COLORREF clrArrow) {
    CFont font;
    font.CreatePointFont(80, "Marlett", pDC);
    CFont* pOldFont = pDC->SelectObject(&font);
    CRect rectGlyph(0, 0, 0, 0);
    pDC->DrawText("6", 1, &rectGlyph, DT_CALCRECT | DT_SINGLELINE);
    const int nWidth = rectGlyph.Width() + kArrowGap;
    CRect rectArrow(rect.right - nWidth, rect.top, rect.right - kArrowGap, rect.bottom);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(clrArrow);
    pDC->DrawText("6", 1, &rectArrow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
    return nWidth;
}

void DrawButtonImage(CDC* pDC, const TBBUTTON* pButton, CRect rect, BOOL bHasText, OXToolbarButtonLook::Image image,
                     COXCoolToolBarSkinClient* pBar, COLORREF clrDisabled, CSize& sizeImage) {
    CToolBar* pToolBar = pBar->GetToolBar();
    auto hImageList = reinterpret_cast<HIMAGELIST>(pToolBar->SendMessage(TB_GETIMAGELIST));
    // The image size is reported even when nothing is drawn (a negative image index or a menu
    // bar), so the text is still laid out beside or below the image's place.
    sizeImage = CSize(0, 0);
    if (hImageList == nullptr)
        return;
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(hImageList, &cx, &cy);
    sizeImage = CSize(cx, cy);
    if (pButton->iBitmap < 0 || dynamic_cast<COXMenuBarSkinClient*>(pBar) != nullptr)
        return;
    CPoint pt;
    // Without text the image is centred. With list style it sits kImageInset from the left,
    // centred vertically. Otherwise it is centred horizontally, kImageInset from the top. For
    // example, a 16-pixel icon in a 40-pixel-wide button without text goes to x = 12.
    if (!bHasText)
        pt = CPoint(rect.left + (rect.Width() - cx) / 2, rect.top + (rect.Height() - cy) / 2);
    else if (pToolBar->GetStyle() & TBSTYLE_LIST)
        pt = CPoint(rect.left + kImageInset, rect.top + (rect.Height() - cy) / 2);
    else
        pt = CPoint(rect.left + (rect.Width() - cx) / 2, rect.top + kImageInset);
    if (image == OXToolbarButtonLook::disabled) {
        auto hDisabled = reinterpret_cast<HIMAGELIST>(pToolBar->SendMessage(TB_GETDISABLEDIMAGELIST));
        if (hDisabled != nullptr) {
            ImageList_Draw(hDisabled, pButton->iBitmap, pDC->GetSafeHdc(), pt.x, pt.y, ILD_TRANSPARENT);
        } else {
            // Without a disabled image list, the normal image is drawn as one-colour icon in
            // clrDisabled; the icon made for this is destroyed afterwards.
            HICON hIcon = ImageList_GetIcon(hImageList, pButton->iBitmap, ILD_NORMAL);
            CBrush brush(clrDisabled);
            ::DrawState(pDC->GetSafeHdc(), static_cast<HBRUSH>(brush.GetSafeHandle()), nullptr,
                        reinterpret_cast<LPARAM>(hIcon), 0, pt.x, pt.y, cx, cy, DST_ICON | DSS_MONO);
            ::DestroyIcon(hIcon);
        }
        return;
    }
    HIMAGELIST hList = hImageList;
    // Every look other than normal prefers the hot image list when the bar has one.
    if (image != OXToolbarButtonLook::normal) {
        if (auto hHot = reinterpret_cast<HIMAGELIST>(pToolBar->SendMessage(TB_GETHOTIMAGELIST)))
            hList = hHot;
    }
    if (image == OXToolbarButtonLook::hotShadow) {
        // The image's shape in the shadow colour, one pixel down and right; the image
        // itself one pixel up and left, as if it were raised.
        CBrush brushShadow(Sys(COLOR_BTNSHADOW));
        CBrush* pOldBrush = pDC->SelectObject(&brushShadow);
        IMAGELISTDRAWPARAMS params{};
        params.cbSize = sizeof(params);
        params.himl = hList;
        params.i = pButton->iBitmap;
        params.hdcDst = pDC->GetSafeHdc();
        params.x = pt.x + 1;
        params.y = pt.y + 1;
        params.rgbBk = RGB(255, 255, 255);
        params.rgbFg = CLR_DEFAULT;
        // The mask is drawn with kShadowRop while the shadow brush is selected, so only the
        // image's shape takes the shadow colour.
        params.fStyle = ILD_MASK | ILD_ROP;
        params.dwRop = kShadowRop;
        ImageList_DrawIndirect(&params);
        pDC->SelectObject(pOldBrush);
        pt.Offset(-1, -1);
    }
    ImageList_Draw(hList, pButton->iBitmap, pDC->GetSafeHdc(), pt.x, pt.y, ILD_TRANSPARENT);
}

}  // namespace

void COXToolbarSkinXP::PaintButton(CDC* pDC, const TBBUTTON* pButton, const CRect& rectButton,
                                   COXCoolToolBarSkinClient* pBar, BOOL bDrawBackground, const OXToolbarButtonLook& look) {
    CToolBar* pToolBar = pBar->GetToolBar();
    // bArrow is set only for drop-down buttons on bars with TBSTYLE_EX_DRAWDDARROWS; only these
    // get a separate arrow part.
    const BOOL bDropDown = (pButton->fsStyle & TBSTYLE_DROPDOWN) != 0;
    const BOOL bPressed = (pButton->fsState & TBSTATE_PRESSED) != 0;
    const BOOL bArrow = bDropDown && (pToolBar->SendMessage(TB_GETEXTENDEDSTYLE) & TBSTYLE_EX_DRAWDDARROWS);
    if (bDrawBackground) {
        switch (look.background) {
        case OXToolbarButtonLook::barFill:
            FillButtonBackground(pDC, rectButton);
            break;
        case OXToolbarButtonLook::barFillShort:
            FillButtonBackground(pDC, CRect(rectButton.left, rectButton.top + 1, rectButton.right, rectButton.bottom - 1));
            break;
        case OXToolbarButtonLook::stateFill: {
            CRect inside = rectButton;
            inside.DeflateRect(1, 1);
            if (look.bGradient)
                static_cast<COXSkin2003*>(m_pSkin)->FillGradient(pDC, inside, look.clrFill, look.clrFillTo,
                                                                   GRADIENT_FILL_RECT_V);
            else
                pDC->FillSolidRect(&inside, look.clrFill);
            CBrush brush(m_pSkin->GetHighlightBorderColor());
            CRect frame = rectButton;
            // The frame of an unpressed drop-down button with a nonzero command stops one pixel
            // higher.
            if (bDropDown && !bPressed && pButton->idCommand != 0)
                frame.bottom -= 1;
            pDC->FrameRect(&frame, &brush);
            // A pressed drop-down button also gets a frame around its arrow part, the glyph width
            // plus kArrowGap wide.
            if (bDropDown && bPressed && bArrow) {
                CRect rectArrow = rectButton;
                rectArrow.left = rectArrow.right - ArrowGlyphWidth() - kArrowGap;
                pDC->FrameRect(&rectArrow, &brush);
            }
            break;
        }
        case OXToolbarButtonLook::none:
            break;
        }
    }
    CRect rect = rectButton;
    // The image and text are placed in what remains after the arrow's width is removed.
    if (bArrow)
        rect.right -= DrawDropDownArrow(pDC, rectButton, look.clrText);

    CString strText;
    // Menu bar buttons whose iString is -1 get no text lookup; any other button has its text
    // fetched by index into a 256-byte buffer.
    if (dynamic_cast<COXMenuBarSkinClient*>(pBar) == nullptr || pButton->iString != -1) {
        TBBUTTONINFO info{};
        char szText[256] = {};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
        info.pszText = szText;
        info.cchText = static_cast<int>(sizeof(szText));
        const int nIndex =
            static_cast<int>(pToolBar->SendMessage(TB_COMMANDTOINDEX, static_cast<WPARAM>(pButton->idCommand)));
        // TB_GETBUTTONINFO answers -1 on failure, and the text then stays empty.
        if (nIndex >= 0 && pToolBar->SendMessage(TB_GETBUTTONINFO, static_cast<WPARAM>(nIndex),
                                                 reinterpret_cast<LPARAM>(&info)) >= 0)
            strText = szText;
    }
    CSize sizeImage;
    // Whether text was found decides where DrawButtonImage puts the image; sizeImage comes back
    // for laying out the text.
    DrawButtonImage(pDC, pButton, rect, !strText.IsEmpty(), look.image, pBar, m_pSkin->GetDisabledTextColor(), sizeImage);
    if (strText.IsEmpty())
        return;
    CRect rectText = rect;
    const BOOL bList = (pToolBar->GetStyle() & TBSTYLE_LIST) != 0;
    UINT nFormat = DT_END_ELLIPSIS | DT_WORDBREAK;
    // Without list style the text goes below the image (its height plus one pixel) and is centred.
    // With list style it starts six pixels right of the image and is centred vertically.
    if (!bList) {
        rectText.top += sizeImage.cy + 1;
        rectText.DeflateRect(kTextInset, kTextInset);
        nFormat |= DT_CENTER;
    } else {
        rectText.left += sizeImage.cx + 6;
        rectText.right -= kTextInset;
        nFormat |= DT_VCENTER;
    }
    // With one text row the text is kept on a single line and cut with an ellipsis.
    if (pToolBar->SendMessage(TB_GETTEXTROWS) == 1)
        nFormat |= DT_SINGLELINE;
    CFont* pOldFont = pDC->SelectObject(pToolBar->GetFont());
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(look.clrText);
    pDC->DrawText(strText, &rectText, nFormat);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
}

void COXToolbarSkinXP::DrawButton(CDC* pDC, const TBBUTTON* pButton, const CRect& rect,
                                  COXCoolToolBarSkinClient* pBar, BOOL bDrawBackground) {
    PaintButton(pDC, pButton, rect, pBar, bDrawBackground, LookXP(StatesOf(pButton, pBar), m_pSkin));
}

void COXToolbarSkin2003::DrawGripper(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) {
    // Unlike the XP gripper's lines, the 2003 gripper is a strip two pixels thick filled by the
    // skin's DrawGripperDots, set one pixel right (horizontal) or down (vertical).
    CToolBar* pToolBar = pBar->GetToolBar();
    if (IsFloating(pToolBar))
        return;
    CRect r = rect;
    const BOOL bHorizontal = IsHorizontal(pToolBar);
    if (bHorizontal) {
        r.DeflateRect(2, 6, 2, 5);
        r.OffsetRect(1, 0);
        if (IsDockable(pToolBar)) {
            r.left += 2;
            r.bottom -= 2;
        } else if (pToolBar->GetBarStyle() & CBRS_BORDER_BOTTOM) {
            r.top -= 2;
            r.bottom -= 2;
        }
        r.right = r.left + 2;
    } else {
        r.DeflateRect(3, 4, 7, 4);
        r.OffsetRect(0, 1);
        if (IsDockable(pToolBar))
            r.left += 2;
        else
            r.right += 2;
        r.bottom = r.top + 2;
    }
    GetSkin2003()->DrawGripperDots(pDC, r, bHorizontal);
}
void COXToolbarSkin2003::DrawNonClientArea(CDC* pDC, CRect& windowRect, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    const CRect rectClient = ClientInWindow(pToolBar);
    pDC->ExcludeClipRect(&rectClient);
    COXSkin2003* pSkin = GetSkin2003();
    CRect rectWindow;
    pToolBar->GetWindowRect(&rectWindow);
    // A docked bar's ring continues the dock area's band, placed from the bar's screen left edge;
    // an undocked bar's ring takes the face colour.
    if (pToolBar->m_pDockBar != nullptr)
        FillDockArea(pDC, windowRect, pToolBar->GetParentFrame(), rectWindow.left);
    else
        pDC->FillSolidRect(&windowRect, pSkin->GetFaceColor());
    // A menu bar keeps the dock area's fill and gets no body gradient.
    if (dynamic_cast<COXMenuBarSkinClient*>(pBar) != nullptr)
        return;
    // The body carries the bar's gradient across it; its corners keep the dock area's
    // colour, which rounds them.
    CRect rectBody = windowRect;
    rectBody.DeflateRect(2, 2);
    const CPoint corners[] = {{rectBody.left, rectBody.top},
                              {rectBody.right - 1, rectBody.top},
                              {rectBody.right - 1, rectBody.bottom - 1},
                              {rectBody.left, rectBody.bottom - 1}};
    COLORREF colours[4];
    // The corner pixels are read before the gradient and written back after; a corner answering
    // CLR_INVALID is not written back.
    for (int i = 0; i < 4; ++i)
        colours[i] = pDC->GetPixel(corners[i]);
    pSkin->FillGradient(pDC, rectBody, pSkin->GetToolbarGradientLightColor(), pSkin->GetToolbarGradientDarkColor(),
                        IsHorizontal(pToolBar) ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
    for (int i = 0; i < 4; ++i)
        if (colours[i] != CLR_INVALID)
            pDC->SetPixel(corners[i], colours[i]);
}

// Bars drawn with the same frame share one band, so that neighbouring bars show one continuous
// gradient.
void COXToolbarSkin2003::FillDockArea(CDC* pDC, const CRect& rect, CWnd* pFrame, int nScreenLeft) {
    // The dock area's band spans the frame (the screen's width at least): a gradient over
    // its left half, its end colour beyond, laid out from the frame's left edge.
    COXSkin2003* pSkin = GetSkin2003();
    CRect rectFrame(0, 0, 0, 0);
    if (pFrame != nullptr)
        pFrame->GetWindowRect(&rectFrame);
    const int nWidth = std::max(rectFrame.Width(), ::GetSystemMetrics(SM_CXSCREEN));
    // For example, a frame at screen x 100 that is 800 wide, on a 1024-wide screen, with the bar
    // at screen x 300: nWidth is 1024, so the band runs from -200 to 312 in the DC and the rest is
    // solid light colour. Without a frame the band starts at -nScreenLeft and spans the screen
    // width.
    CRect rectBand(rectFrame.left - nScreenLeft, rect.top, rectFrame.left - nScreenLeft + nWidth / 2, rect.bottom);
    pSkin->FillGradient(pDC, rectBand, pSkin->GetBarGradientDarkColor(), pSkin->GetBarGradientLightColor(),
                        GRADIENT_FILL_RECT_H);
    if (rect.right > rectBand.right)
        pDC->FillSolidRect(rectBand.right, rect.top, rect.right - rectBand.right, rect.Height(),
                           pSkin->GetBarGradientLightColor());
}
void COXToolbarSkin2003::DrawBackground(CDC* pDC, COXCoolToolBarSkinClient* pBar) {
    CToolBar* pToolBar = pBar->GetToolBar();
    COXSkin2003* pSkin = GetSkin2003();
    // A menu bar's client area is filled from its frame's band, using its client origin's screen
    // x.
    if (auto* pMenuBar = dynamic_cast<COXMenuBarSkinClient*>(pBar)) {
        // The menu bar continues the dock area around it.
        CRect rectClient;
        pToolBar->GetClientRect(&rectClient);
        CPoint ptOrigin(0, 0);
        pToolBar->ClientToScreen(&ptOrigin);
        FillDockArea(pDC, rectClient, pMenuBar->GetFrameWnd(), ptOrigin.x);
        return;
    }
    // The bar's gradient runs across it over the whole window, so that the client part
    // continues the non-client body.
    CRect rectWindow;
    pToolBar->GetWindowRect(&rectWindow);
    // Converted to client coordinates, the window rectangle starts left of and above the client
    // origin, so the gradient's span matches the whole window and not only the client area.
    pToolBar->ScreenToClient(&rectWindow);
    pSkin->FillGradient(pDC, rectWindow, pSkin->GetToolbarGradientLightColor(), pSkin->GetToolbarGradientDarkColor(),
                        IsHorizontal(pToolBar) ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}
void COXToolbarSkin2003::DrawButton(CDC* pDC, const TBBUTTON* pButton, const CRect& rect,
                                    COXCoolToolBarSkinClient* pBar, BOOL bDrawBackground) {
    // Uses the same painting as the XP skin with the 2003 looks, whose gradient fills need the
    // skin to be a COXSkin2003.
    PaintButton(pDC, pButton, rect, pBar, bDrawBackground, Look2003(StatesOf(pButton, pBar), GetSkin2003()));
}
