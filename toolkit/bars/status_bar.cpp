/*
 * Extends the MFC status bar with per-pane text colours, fonts, bitmaps, cursors, tooltips and
 * progress controls. ResizeArrays keeps one entry for each pane in each of six parallel arrays,
 * and painting, hit testing and the setters index these by pane. The bar owns the bitmaps, font
 * copies and progress records stored there and deletes them on resize and destruction. Colour and
 * font setters switch a pane to owner-draw. The WM_PAINT handler draws such panes through
 * DrawItem, but only when the skin in use is the bar's own. RecalcPaneLayout computes the part
 * edges itself and moves each progress control into its pane. It runs again after every change to
 * pane widths, stretch styles or size.
 */
#include "toolkit/bars/status_bar.h"

#include <algorithm>

#include "toolkit/decor/skin.h"
#include "toolkit/decor/skinned_app.h"

IMPLEMENT_DYNAMIC(COXStatusBar, CStatusBar)

namespace {

constexpr int kPaneBorder = 6;
const char kWidestPercent[] = "999%";

}  // namespace

// The product is computed in 64 bits, so a position such as 30,000,000 cannot overflow when
// multiplied by 100. For example, 37 of 200 gives 3700 / 200 = 18. A zero range gives 0.
int ProgressPercent(int nPos, int nRange) {
    if (nRange == 0)
        return 0;
    return static_cast<int>(static_cast<long long>(nPos) * 100 / nRange);
}

COXStatusBar::COXStatusBar() = default;

COXStatusBar::~COXStatusBar() {
    // Bitmap records, font copies and progress records are owned by the bar. The cursor and
    // tooltip arrays hold plain values.
    for (INT_PTR i = 0; i < m_arrBitmaps.GetSize(); ++i)
        delete m_arrBitmaps[i];
    for (INT_PTR i = 0; i < m_arrFonts.GetSize(); ++i)
        delete m_arrFonts[i];
    for (INT_PTR i = 0; i < m_arrProgress.GetSize(); ++i)
        delete static_cast<CEvolInfo*>(m_arrProgress[i]);
    delete m_pOwnedSkin;
}

void COXStatusBar::CheckIndex(int nIndex) const {
    // An index outside the current panes throws instead of writing past the per-pane arrays.
    if (nIndex < 0 || nIndex >= GetCount())
        AfxThrowInvalidArgException();
}

// Every per-pane array holds one entry a pane, so that painting and hit testing can
// index them by any pane there is.
void COXStatusBar::ResizeArrays() {
    const INT_PTR nCount = GetCount();
    // Objects beyond the new count are deleted before SetSize shrinks the arrays, since nothing
    // else holds them. Going from 5 panes to 3 deletes entries 3 and 4.
    for (INT_PTR i = nCount; i < m_arrBitmaps.GetSize(); ++i)
        delete m_arrBitmaps[i];
    for (INT_PTR i = nCount; i < m_arrFonts.GetSize(); ++i)
        delete m_arrFonts[i];
    for (INT_PTR i = nCount; i < m_arrProgress.GetSize(); ++i)
        delete static_cast<CEvolInfo*>(m_arrProgress[i]);
    const INT_PTR nOld = m_arrTextColors.GetSize();
    m_arrCursors.SetSize(nCount);
    m_arrBitmaps.SetSize(nCount);
    m_arrTextColors.SetSize(nCount);
    m_arrProgress.SetSize(nCount);
    m_arrFonts.SetSize(nCount);
    m_arrTooltips.SetSize(nCount);
    // Only newly added panes get the default colour. Going from 3 panes to 5 sets entries 3 and 4
    // to the system button-text colour and keeps the others.
    for (INT_PTR i = nOld; i < nCount; ++i)
        m_arrTextColors[i] = ::GetSysColor(COLOR_BTNTEXT);
}

BOOL COXStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    // Every progress record is dropped first, because a new indicator list can give the same
    // indices to different panes.
    for (INT_PTR i = 0; i < m_arrProgress.GetSize(); ++i) {
        delete static_cast<CEvolInfo*>(m_arrProgress[i]);
        m_arrProgress[i] = nullptr;
    }
    const BOOL bResult = CStatusBar::SetIndicators(lpIDArray, nIDCount);
    ResizeArrays();
    if (GetSafeHwnd() != nullptr)
        RecalcPaneLayout(TRUE, FALSE);
    return bResult;
}

COXStatusbarSkin* COXStatusBar::GetStatusbarSkin() {
    return GetElementSkin<COXStatusbarSkin, COXStatusbarSkinClassic>(&COXSkin::GetStatusbarSkin, m_pOwnedSkin);
}

COXStatusBar::CEvolInfo* COXStatusBar::ProgressOf(int nIndex) const {
    return nIndex >= 0 && nIndex < m_arrProgress.GetSize() ? static_cast<CEvolInfo*>(m_arrProgress[nIndex]) : nullptr;
}

CProgressCtrl* COXStatusBar::GetProgressCtrl(int nIndex) {
    CEvolInfo* pInfo = ProgressOf(nIndex);
    // A progress control that is set up but not yet placed in a pane is not handed out.
    return pInfo != nullptr && pInfo->m_bPlaced ? &pInfo->m_progress : nullptr;
}

CRect COXStatusBar::GetPaneRect(int nIndex) const {
    CRect rect;
    // Without a window the rect stays empty, which InnerPaneRect and PlaceProgress treat as a pane
    // with no place yet.
    if (GetSafeHwnd() != nullptr)
        const_cast<COXStatusBar*>(this)->SendMessage(SB_GETRECT, static_cast<WPARAM>(nIndex),
                                                     reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// ---------------------------------------------------------------------------------------
// Pane extras

BOOL COXStatusBar::SetPaneText(int nIndex, LPCTSTR lpszText, BOOL bUpdate) {
    return CStatusBar::SetPaneText(nIndex, lpszText, bUpdate);
}

BOOL COXStatusBar::SetPaneText(int nIndex, LPCTSTR lpszText, COLORREF crText, BOOL bUpdate) {
    CheckIndex(nIndex);
    if (!CStatusBar::SetPaneText(nIndex, lpszText, bUpdate))
        return FALSE;
    // Owner-draw is switched by colour only when the colour changes and no font is set, because a
    // pane font keeps the pane owner-drawn anyway. Red turns owner-draw on, and the system
    // button-text colour turns it off again. Otherwise only the colour is stored.
    if (m_arrTextColors[nIndex] != crText && m_arrFonts[nIndex] == nullptr) {
        UINT nID = 0, nStyle = 0;
        int cxWidth = 0;
        GetPaneInfo(nIndex, nID, nStyle, cxWidth);
        if (crText == ::GetSysColor(COLOR_BTNTEXT))
            nStyle &= ~static_cast<UINT>(SBPS_OWNERDRAW);
        else
            nStyle |= SBPS_OWNERDRAW;
        m_arrTextColors[nIndex] = crText;
        CStatusBar::SetPaneInfo(nIndex, nID, nStyle, cxWidth);
        RecalcPaneLayout(TRUE, FALSE);
    } else {
        m_arrTextColors[nIndex] = crText;
    }
    return TRUE;
}

BOOL COXStatusBar::SetPaneFont(int nIndex, CFont* pFont) {
    CheckIndex(nIndex);
    // The previous font copy is released first. On failure the pane is left with no font of its
    // own, while its style is unchanged.
    delete m_arrFonts[nIndex];
    m_arrFonts[nIndex] = nullptr;
    UINT nID = 0, nStyle = 0;
    int cxWidth = 0;
    GetPaneInfo(nIndex, nID, nStyle, cxWidth);
    if (pFont != nullptr) {
        LOGFONT lf{};
        // A copy is made from the font's LOGFONT, so the bar owns its own font object.
        auto* pCopy = new CFont;
        if (pFont->GetLogFont(&lf) == 0 || !pCopy->CreateFontIndirect(&lf)) {
            delete pCopy;
            return FALSE;
        }
        m_arrFonts[nIndex] = pCopy;
        nStyle |= SBPS_OWNERDRAW;
    } else if (m_arrTextColors[nIndex] == ::GetSysColor(COLOR_BTNTEXT)) {
        nStyle &= ~static_cast<UINT>(SBPS_OWNERDRAW);
    }
    CStatusBar::SetPaneInfo(nIndex, nID, nStyle, cxWidth);
    RecalcPaneLayout(TRUE, FALSE);
    return TRUE;
}

BOOL COXStatusBar::SetPaneBitmap(int nIndex, UINT nBitmapID, int nAlign, COLORREF crTransparent, BOOL bRedraw) {
    CheckIndex(nIndex);
    auto* pInfo = static_cast<CBmpInfo*>(m_arrBitmaps[nIndex]);
    auto invalidatePane = [this, nIndex] {
        if (GetSafeHwnd() != nullptr) {
            CRect rect = GetPaneRect(nIndex);
            InvalidateRect(&rect, FALSE);
        }
    };
    // Id 0 removes the pane's bitmap and repaints the pane.
    if (nBitmapID == 0) {
        delete pInfo;
        m_arrBitmaps[nIndex] = nullptr;
        invalidatePane();
        return TRUE;
    }
    // The bitmap is loaded only when the id differs from the current one. The same id just updates
    // alignment and transparent colour. A failed load also removes the earlier bitmap.
    if (pInfo == nullptr || pInfo->m_nBitmapID != static_cast<int>(nBitmapID)) {
        auto* pBitmap = new CBitmap;
        if (!pBitmap->LoadBitmap(nBitmapID)) {
            delete pBitmap;
            delete pInfo;
            m_arrBitmaps[nIndex] = nullptr;
            invalidatePane();
            return FALSE;
        }
        if (pInfo == nullptr) {
            pInfo = new CBmpInfo;
            m_arrBitmaps[nIndex] = pInfo;
        }
        delete pInfo->m_pBitmap;
        pInfo->m_pBitmap = pBitmap;
        BITMAP bm{};
        pBitmap->GetBitmap(&bm);
        pInfo->m_nWidth = bm.bmWidth;
        pInfo->m_nHeight = bm.bmHeight;
    }
    // Bitmap panes carry empty text, and DrawPaneBitmap draws them.
    CStatusBar::SetPaneText(nIndex, "", TRUE);
    pInfo->m_nBitmapID = static_cast<int>(nBitmapID);
    pInfo->m_nAlign = nAlign;
    pInfo->m_crTransparent = crTransparent;
    RecalcPaneLayout(TRUE, FALSE);
    if (bRedraw)
        invalidatePane();
    return TRUE;
}

BOOL COXStatusBar::HasPaneBitmap(int nIndex) {
    return nIndex >= 0 && nIndex < m_arrBitmaps.GetSize() && m_arrBitmaps[nIndex] != nullptr;
}

BOOL COXStatusBar::SetPaneCursor(int nIndex, UINT nCursorID) {
    CheckIndex(nIndex);
    // Id 0 removes the pane's cursor, and the pane falls back to the bar's cursor.
    if (nCursorID == 0) {
        m_arrCursors[nIndex] = 0;
        return TRUE;
    }
    HCURSOR hCursor = AfxGetApp() != nullptr ? AfxGetApp()->LoadCursor(nCursorID) : nullptr;
    if (hCursor == nullptr)
        return FALSE;
    // The handle is stored in the pane's DWORD slot. WM_SETCURSOR casts it back.
    m_arrCursors[nIndex] = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(hCursor));
    return TRUE;
}

void COXStatusBar::SetPaneTooltip(int nIndex, LPCTSTR lpszText) {
    CheckIndex(nIndex);
    // A null text is stored as an empty tip.
    m_arrTooltips[nIndex] = lpszText != nullptr ? lpszText : "";
}

BOOL COXStatusBar::EnablePaneTooltips(BOOL bEnable) {
    EnableToolTips(bEnable);
    return TRUE;
}

void COXStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    CheckIndex(nIndex);
    const UINT nOld = GetPaneStyle(nIndex);
    CStatusBar::SetPaneStyle(nIndex, nStyle);
    // Only a change of the stretch bit alters part widths, so other style changes skip the
    // relayout.
    if (((nOld ^ nStyle) & SBPS_STRETCH) != 0)
        RecalcPaneLayout(TRUE, FALSE);
}

void COXStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    CheckIndex(nIndex);
    CStatusBar::SetPaneInfo(nIndex, nID, nStyle, cxWidth);
    RecalcPaneLayout(TRUE, FALSE);
}

// ---------------------------------------------------------------------------------------
// Progress panes

int COXStatusBar::PercentTextWidth(int nIndex) {
    CClientDC dc(nullptr);
    // The pane's own font is used if it has one, else the bar's font. Either way, text is measured
    // on a screen DC.
    CFont* pFont = nIndex < m_arrFonts.GetSize() && m_arrFonts[nIndex] != nullptr
                       ? static_cast<CFont*>(m_arrFonts[nIndex])
                       : GetFont();
    CFont* pOld = pFont != nullptr ? dc.SelectObject(pFont) : nullptr;
    // The width of "999%" is reserved to the left of the progress control, so any percentage fits
    // without moving the control.
    const int cx = dc.GetTextExtent(kWidestPercent, static_cast<int>(sizeof(kWidestPercent) - 1)).cx;
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    return cx;
}

CRect COXStatusBar::InnerPaneRect(int nIndex) const {
    CRect rect = GetPaneRect(nIndex);
    if (rect.IsRectEmpty())
        return rect;
    int nBorders[3] = {};
    const_cast<COXStatusBar*>(this)->SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(nBorders));
    // The pane is shrunk by the between-pane width on each side and by the horizontal border plus
    // one on top and bottom.
    rect.DeflateRect(nBorders[2], nBorders[0] + 1, nBorders[2], nBorders[0] + 1);
    return rect;
}

BOOL COXStatusBar::PlaceProgress(int nIndex, CEvolInfo* pInfo) {
    // A record is placed once. Later calls leave the control where it is, and RecalcPaneLayout
    // moves it.
    if (pInfo->m_bPlaced)
        return TRUE;
    CRect rect = InnerPaneRect(nIndex);
    // If the pane has no rect yet, nothing is created and the call fails. SetProgress and
    // RecalcPaneLayout try again later.
    if (rect.IsRectEmpty())
        return FALSE;
    rect.bottom -= 1;
    if (pInfo->m_bShowPercent)
        rect.left += PercentTextWidth(nIndex);
    CStatusBar::SetPaneText(nIndex, "", TRUE);
    if (!pInfo->m_progress.Create(WS_CHILD | WS_VISIBLE, rect, this, 0))
        return FALSE;
    pInfo->m_rect = rect;
    pInfo->m_bPlaced = TRUE;
    return TRUE;
}

BOOL COXStatusBar::SetUpProgress(int nIndex, BOOL /*bReserved*/, BOOL bShowPercent) {
    CheckIndex(nIndex);
    // Any earlier progress record of the pane is destroyed first, so a pane holds at most one
    // control.
    ResetProgress(nIndex, TRUE);
    auto* pInfo = new CEvolInfo;
    pInfo->m_bShowPercent = bShowPercent;
    m_arrProgress[nIndex] = pInfo;
    // The SBPS_OXPROGRESS bit marks the pane, and RecalcPaneLayout repositions its control only
    // when the bit is set.
    CStatusBar::SetPaneStyle(nIndex, GetPaneStyle(nIndex) | SBPS_OXPROGRESS);
    return PlaceProgress(nIndex, pInfo);
}

void COXStatusBar::SetProgress(int nIndex, int /*nReserved*/, int nRange, int nPos) {
    CheckIndex(nIndex);
    CEvolInfo* pInfo = ProgressOf(nIndex);
    // A pane without SetUpProgress is ignored.
    if (pInfo == nullptr)
        return;
    if (!PlaceProgress(nIndex, pInfo))
        return;
    pInfo->m_progress.SendMessage(PBM_SETRANGE32, 0, nRange);
    pInfo->m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos), 0);
    pInfo->m_nPercent = ProgressPercent(nPos, nRange);
    if (pInfo->m_bShowPercent) {
        CString strText;
        strText.Format("%d%%", pInfo->m_nPercent);
        // The percent text is set with redraw off. Then only the part of the pane left of the
        // control is invalidated, so the control itself is not repainted.
        SetRedraw(FALSE);
        CStatusBar::SetPaneText(nIndex, strText, TRUE);
        SetRedraw(TRUE);
        CRect rect = GetPaneRect(nIndex);
        rect.right = pInfo->m_rect.left;
        InvalidateRect(&rect, TRUE);
    }
}

void COXStatusBar::ResetProgress(int nIndex, BOOL bDestroy) {
    CheckIndex(nIndex);
    CEvolInfo* pInfo = ProgressOf(nIndex);
    if (pInfo == nullptr)
        return;
    // Destroying removes the record, the style bit and the pane text. Otherwise the control is
    // reset to 0 of 100 and shows 0%.
    if (bDestroy) {
        delete pInfo;
        m_arrProgress[nIndex] = nullptr;
        CStatusBar::SetPaneStyle(nIndex, GetPaneStyle(nIndex) & ~static_cast<UINT>(SBPS_OXPROGRESS));
        CStatusBar::SetPaneText(nIndex, "", TRUE);
        return;
    }
    SetProgress(nIndex, 0, 100, 0);
}

// ---------------------------------------------------------------------------------------
// Layout

void COXStatusBar::RecalcPaneLayout(BOOL bRecalcParts, BOOL bUpdateTexts) {
    if (GetSafeHwnd() == nullptr)
        return;
    const int nCount = GetCount();
    if (bRecalcParts && nCount > 0) {
        CRect rect;
        GetClientRect(&rect);
        // The rect is moved to the origin, so part edges are counted from the bar's own left edge.
        rect.OffsetRect(-rect.left, -rect.top);
        CalcInsideRect(rect, TRUE);
        int nBorders[3] = {};
        SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(nBorders));
        const int cxBorder = nBorders[0], cxBetween = nBorders[2];
        // The surplus is the width left after every pane's width, border and gap. The extra gap
        // added here cancels the one counted after the last pane.
        int nSurplus = rect.Width() + cxBetween;
        int nStretch = 0;
        for (int i = 0; i < nCount; ++i) {
            UINT nID = 0, nStyle = 0;
            int cxWidth = 0;
            GetPaneInfo(i, nID, nStyle, cxWidth);
            nSurplus -= cxWidth + kPaneBorder + cxBetween;
            nStretch += (nStyle & SBPS_STRETCH) != 0 ? 1 : 0;
        }
        std::vector<int> rights(static_cast<size_t>(nCount));
        // Take an inner width of 400, a gap of 2, a border of 0, and widths of 100 (stretch), 50
        // and 50. The surplus is 402 - 108 - 58 - 58 = 178. The first part ends at 106 + 178 =
        // 284, the next at 342, and the last at 400.
        int x = cxBorder;
        for (int i = 0; i < nCount; ++i) {
            UINT nID = 0, nStyle = 0;
            int cxWidth = 0;
            GetPaneInfo(i, nID, nStyle, cxWidth);
            int nRight = x + kPaneBorder + cxWidth;
            if ((nStyle & SBPS_STRETCH) != 0 && nSurplus > 0) {
                // Several stretch panes share the surplus in order, and the last one gets the
                // remainder. With a surplus of 101 and two stretch panes, the first gets 50 and
                // the second gets 51.
                const int nShare = nSurplus / nStretch;
                nRight += nShare;
                nSurplus -= nShare;
            }
            // The stretch count drops for every stretch pane, including those skipped when nothing
            // is left to share, so the divisor stays at the number of stretch panes still to come.
            if ((nStyle & SBPS_STRETCH) != 0)
                --nStretch;
            rights[static_cast<size_t>(i)] = nRight;
            x = nRight + cxBetween;
        }
        SendMessage(SB_SETPARTS, static_cast<WPARAM>(nCount), reinterpret_cast<LPARAM>(rights.data()));

        for (int i = 0; i < nCount; ++i) {
            CEvolInfo* pInfo = ProgressOf(i);
            if (pInfo == nullptr || (GetPaneStyle(i) & SBPS_OXPROGRESS) == 0)
                continue;
            // The percent width is measured before placing, because the control's rect here uses
            // different insets from the one PlaceProgress used.
            const int cxPercent = PercentTextWidth(i);
            if (!PlaceProgress(i, pInfo))
                continue;
            CRect rectPane = GetPaneRect(i);
            if (rectPane.IsRectEmpty())
                continue;
            rectPane.left += cxBetween;
            rectPane.right -= cxBetween;
            rectPane.top += cxBorder + 1;
            rectPane.bottom -= cxBorder + 2;
            if (pInfo->m_bShowPercent)
                rectPane.left += cxPercent;
            pInfo->m_rect = rectPane;
            // The control is moved and shown without changing its z-order or activating it.
            pInfo->m_progress.SetWindowPos(nullptr, rectPane.left, rectPane.top, rectPane.Width(), rectPane.Height(),
                                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
    }
    if (bUpdateTexts) {
        for (int i = 0; i < nCount; ++i)
            if ((Pane(i)->nFlags & 1) != 0)
                CStatusBar::SetPaneText(i, GetPaneText(i), TRUE);
    }
}

// ---------------------------------------------------------------------------------------
// Drawing

void COXStatusBar::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    const int nIndex = static_cast<int>(lpDIS->itemID);
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CFont* pFont = nIndex < m_arrFonts.GetSize() && m_arrFonts[nIndex] != nullptr
                       ? static_cast<CFont*>(m_arrFonts[nIndex])
                       : GetFont();
    CFont* pOldFont = pFont != nullptr ? pDC->SelectObject(pFont) : nullptr;
    const COLORREF crOld = pDC->SetTextColor(nIndex < m_arrTextColors.GetSize() ? m_arrTextColors[nIndex]
                                                                                 : ::GetSysColor(COLOR_BTNTEXT));
    const CString strText = GetPaneText(nIndex);
    const CRect rect = lpDIS->rcItem;
    // Empty text is measured as "A", so the vertical centring stays defined. With an item 20 high
    // and text 14 high, the text starts 3 below the top.
    const int cyText = pDC->GetTextExtent(strText.IsEmpty() ? CString("A") : strText).cy;
    pDC->TextOut(rect.left + 2, rect.top + (rect.Height() - cyText) / 2, strText);
    pDC->SetTextColor(crOld);
    if (pOldFont != nullptr)
        pDC->SelectObject(pOldFont);
    pDC->SetBkMode(nOldMode);
}

void COXStatusBar::DrawPaneBitmap(CDC* pDC, int nIndex, UINT nStyle) {
    if ((nStyle & SBPS_DISABLED) != 0 || !HasPaneBitmap(nIndex))
        return;
    auto* pInfo = static_cast<CBmpInfo*>(m_arrBitmaps[nIndex]);
    const CRect inner = InnerPaneRect(nIndex);
    if (inner.IsRectEmpty() || pInfo->m_pBitmap == nullptr)
        return;
    // The destination starts at the inner rect's top-left, clipped to both sizes, and is centred
    // vertically when the bitmap is shorter than the pane.
    CRect dest(inner.left, inner.top, inner.left + std::min<int>(pInfo->m_nWidth, inner.Width()),
               inner.top + std::min<int>(pInfo->m_nHeight, inner.Height()));
    if (pInfo->m_nHeight < inner.Height())
        dest.OffsetRect(0, (inner.Height() - pInfo->m_nHeight) / 2);
    // Take a bitmap 40 by 16 in an inner rect 30 by 20. The destination is 30 by 16, moved down 2,
    // and nFree is 0. Default alignment squeezes all 40 source columns into 30. Cropped alignment
    // copies only 30 of them.
    const int nFree = inner.Width() - dest.Width();
    int cxSource = pInfo->m_nWidth, cySource = pInfo->m_nHeight;
    // Alignment 1 stretches to the whole inner rect. Alignment 3 centres and 4 right-aligns.
    // Alignments 5, 6 and 7 crop and place the result left, centred or right. Any other value
    // leaves the bitmap at the left.
    switch (pInfo->m_nAlign) {
    case 1:
        dest = inner;
        break;
    case 3: dest.OffsetRect(nFree / 2, 0); break;
    case 4: dest.OffsetRect(nFree, 0); break;
    case 5:
    case 6:
    case 7:
        // Cropped: the bitmap's part that fits, unscaled.
        cxSource = dest.Width();
        cySource = dest.Height();
        if (pInfo->m_nAlign == 6)
            dest.OffsetRect(nFree / 2, 0);
        else if (pInfo->m_nAlign == 7)
            dest.OffsetRect(nFree, 0);
        break;
    default: break;
    }
    CDC dcImage;
    dcImage.CreateCompatibleDC(pDC);
    CBitmap* pOld = dcImage.SelectObject(pInfo->m_pBitmap);
    ::TransparentBlt(pDC->GetSafeHdc(), dest.left, dest.top, dest.Width(), dest.Height(), dcImage.GetSafeHdc(), 0, 0,
                     cxSource, cySource, pInfo->m_crTransparent);
    dcImage.SelectObject(pOld);
}

INT_PTR COXStatusBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    // No tool is reported while the left button is held.
    if ((::GetKeyState(VK_LBUTTON) & 0x8000) != 0)
        return -1;
    // Over a child window (a progress control) the child speaks for itself, its tool
    // numbered after the panes.
    const INT_PTR nHit = CWnd::OnToolHitTest(point, pTI);
    if (nHit != -1)
        return nHit + GetCount();
    for (int i = 0; i < GetCount(); ++i) {
        const CRect rect = GetPaneRect(i);
        if (!rect.PtInRect(point))
            continue;
        if (pTI != nullptr) {
            pTI->hwnd = m_hWnd;
            pTI->rect = rect;
            pTI->uId = GetItemID(i);
            const CString& strTip = m_arrTooltips[i];
            // The tip text is copied into a block allocated with malloc, terminator included, and
            // handed out through the tool info.
            pTI->lpszText = static_cast<LPTSTR>(std::malloc(static_cast<size_t>(strTip.GetLength()) + 1));
            std::memcpy(pTI->lpszText, static_cast<LPCTSTR>(strTip), static_cast<size_t>(strTip.GetLength()) + 1);
        }
        // The pane's indicator id serves as the tool id. A point over no pane gives -1.
        return static_cast<INT_PTR>(GetItemID(i));
    }
    return -1;
}

LRESULT COXStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT lResult = CStatusBar::WindowProc(message, wParam, lParam);
        if (lResult == -1)
            return -1;
        CClientDC dc(nullptr);
        // A memory DC compatible with the screen is made together with the window. Without it,
        // creation fails.
        if (!m_dcMem.CreateCompatibleDC(&dc))
            return -1;
        return lResult;
    }
    case WM_PAINT: {
        COXStatusbarSkin* pSkin = GetStatusbarSkin();
        pSkin->OnPaint(this);
        // The owner-drawn panes are drawn here only when the skin in use is the bar's own. Bitmap
        // panes are skipped.
        if (pSkin == m_pOwnedSkin) {
            // The control paints plain panes; the coloured and font-bearing ones are ours.
            CClientDC dc(this);
            for (int i = 0; i < GetCount(); ++i) {
                if ((GetPaneStyle(i) & SBPS_OWNERDRAW) == 0 || HasPaneBitmap(i))
                    continue;
                DRAWITEMSTRUCT dis{};
                dis.CtlType = ODT_STATIC;
                dis.itemID = static_cast<UINT>(i);
                dis.hwndItem = m_hWnd;
                dis.hDC = dc.GetSafeHdc();
                dis.rcItem = InnerPaneRect(i);
                // The inner rect is filled with the button face colour before DrawItem draws the
                // text over it.
                dc.FillSolidRect(&dis.rcItem, ::GetSysColor(COLOR_BTNFACE));
                DrawItem(&dis);
            }
        }
        return 0;
    }
    case WM_SIZE: {
        // The base handles the size first. Then the parts are recomputed, pane texts are refreshed
        // and every pane is invalidated without erasing.
        const LRESULT lResult = CStatusBar::WindowProc(message, wParam, lParam);
        if (GetCount() > 0) {
            RecalcPaneLayout(TRUE, TRUE);
            for (int i = 0; i < GetCount(); ++i) {
                CRect rect = GetPaneRect(i);
                InvalidateRect(&rect, FALSE);
            }
        }
        return lResult;
    }
    case WM_LBUTTONDBLCLK: {
        const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        for (int i = 0; i < GetCount(); ++i) {
            // The first pane under the point sends its indicator id to the parent. The base still
            // handles the double click afterwards.
            if (GetPaneRect(i).PtInRect(point)) {
                if (CWnd* pParent = GetParent())
                    pParent->SendMessage(WM_OX_STATUSBAR_DBLCLK, GetItemID(i), 0);
                break;
            }
        }
        return CStatusBar::WindowProc(message, wParam, lParam);
    }
    case WM_SETCURSOR:
        // Only the client area is checked. The first pane with its own cursor under the mouse
        // wins, and returning TRUE keeps the default cursor from replacing it.
        if (LOWORD(lParam) == HTCLIENT) {
            CPoint point;
            ::GetCursorPos(&point);
            ScreenToClient(&point);
            for (int i = 0; i < GetCount() && i < m_arrCursors.GetSize(); ++i) {
                if (m_arrCursors[i] != 0 && GetPaneRect(i).PtInRect(point)) {
                    ::SetCursor(reinterpret_cast<HCURSOR>(static_cast<UINT_PTR>(m_arrCursors[i])));
                    return TRUE;
                }
            }
        }
        break;
    case SB_SETMINHEIGHT: {
        const LRESULT lResult = CStatusBar::WindowProc(message, wParam, lParam);
        // The height given is kept in m_nMinHeight2 after the base has applied it.
        m_nMinHeight2 = static_cast<int>(wParam);
        return lResult;
    }
    default: break;
    }
    return CStatusBar::WindowProc(message, wParam, lParam);
}
