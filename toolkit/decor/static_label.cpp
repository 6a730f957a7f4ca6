/*
 * Implements a label that keeps its own copy of its font, its own text and background colours, a
 * tooltip with one tool, and a mode that sizes the window to its text. Create or PreSubclassWindow
 * runs Initialize, which records the window rectangle in parent coordinates, builds the tooltip
 * and copies the window font. The reflected WM_CTLCOLOR selects the font and text colour over a
 * transparent background, and OnEraseBkgnd paints the solid or gradient fill under it. Text
 * changes pass through OnSetText, which refreshes the tooltip and refits. m_rectWindow holds the
 * rectangle to return to whenever fitting is off.
 */
#include "toolkit/decor/static_label.h"

#include <algorithm>
#include <cstdint>

namespace {

// The label's one tooltip tool.
constexpr UINT_PTR kToolID = 1;
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

enum FillType { fillSolid = 0, fillFromRight = 1, fillFromBothEdges = 2, fillFromLeft = 3 };

// The band colour at distance d from the edge where a gradient of length W starts: the
// full colour there, black at the far end.
COLORREF BandColour(COLORREF clr, int d, int W) {
    // Each channel falls as c * (1 - d*d / (W*W)), so it stays near full close to the start and
    // drops fastest toward the far end. For c = 200, d = 50 and W = 100 that is 200 - 200 * 2500 /
    // 10000 = 150. The 64-bit products keep c * d * d from overflowing on wide labels.
    const std::int64_t dd = static_cast<std::int64_t>(d) * d, ww = static_cast<std::int64_t>(W) * W;
    auto channel = [&](int c) { return static_cast<int>(c - c * dd / ww); };
    return RGB(channel(GetRValue(clr)), channel(GetGValue(clr)), channel(GetBValue(clr)));
}

// A zero or negative width draws nothing. The old brush is put back before the local brush is
// destroyed.
void Band(CDC* pDC, int left, int right, int top, int bottom, COLORREF clr) {
    if (right <= left)
        return;
    CBrush brush(clr);
    CBrush* pOld = pDC->SelectObject(&brush);
    pDC->PatBlt(left, top, right - left, bottom - top, PATCOPY);
    pDC->SelectObject(pOld);
}

}  // namespace

IMPLEMENT_DYNAMIC(COXStatic, CStatic)

BEGIN_MESSAGE_MAP(COXStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_MESSAGE(WM_SETTEXT, &COXStatic::OnSetText)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

COXStatic::COXStatic() : m_clrBack(::GetSysColor(COLOR_BTNFACE)), m_clrText(::GetSysColor(COLOR_WINDOWTEXT)) {}

COXStatic::~COXStatic() {
    if (::IsWindow(m_tooltip.m_hWnd))
        m_tooltip.DestroyWindow();
}

// Only these text-bearing styles get the copied font, the text colour, the window text as tooltip
// and fit-to-text. Image, frame and other static types keep the control's own handling.
BOOL COXStatic::IsTextStyle() const {
    switch (GetStyle() & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        return TRUE;
    default:
        return FALSE;
    }
}

// The flag is set before the base Create because MFC calls PreSubclassWindow during creation.
// Without it, Initialize would run there and again after creation here.
BOOL COXStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    m_bCreated = TRUE;
    if (!CStatic::Create(lpszText, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    return Initialize();
}

void COXStatic::PreSubclassWindow() {
    if (!m_bCreated)
        Initialize();
    CStatic::PreSubclassWindow();
}

// The rectangle stored here, in the parent's client coordinates, is what FitToText restores when
// fitting is off. The tool covers the whole client area. The font is copied only until one copy
// succeeds.
BOOL COXStatic::Initialize() {
    GetWindowRect(&m_rectWindow);
    if (CWnd* pParent = GetParent())
        pParent->ScreenToClient(&m_rectWindow);
    if (m_tooltip.Create(this)) {
        CRect rectClient;
        GetClientRect(&rectClient);
        m_tooltip.AddTool(this, m_sTooltipText, &rectClient, kToolID);
    }
    UpdateTooltipText();
    if (!m_bFontInitialized && CopyWindowFont())
        m_bFontInitialized = TRUE;
    return TRUE;
}

// Copies the window's current font through its LOGFONT, so the label owns a font it can change
// later. When no font is set (WM_GETFONT returns NULL), this fails and keeps any earlier copy.
// Non-text styles need no font and report success.
BOOL COXStatic::CopyWindowFont() {
    if (!IsTextStyle())
        return TRUE;
    HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    LOGFONT lf{};
    if (hFont == nullptr || ::GetObject(hFont, sizeof lf, &lf) == 0)
        return FALSE;
    m_font.DeleteObject();
    if (!m_font.CreateFontIndirect(&lf))
        return FALSE;
    if (m_bFitToText)
        FitToText();
    return TRUE;
}

// While the tooltip is switched off nothing is refreshed, so the first call after switching it on
// picks up the current text. A text set through SetTooltipText takes precedence over the window
// text.
void COXStatic::UpdateTooltipText() {
    if (!m_bShowTooltip)
        return;
    if (!m_bTooltipTextSet) {
        if (IsTextStyle())
            GetWindowText(m_sTooltipText);
        else
            m_sTooltipText.Empty();
    }
    if (::IsWindow(m_tooltip.m_hWnd))
        m_tooltip.UpdateTipText(m_sTooltipText, this, kToolID);
}

HBRUSH COXStatic::OnCtlColor(CDC* pDC) {
    // The tooltip hears the mouse only through a static that notifies.
    if (!(GetStyle() & SS_NOTIFY))
        ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(GetStyle() | SS_NOTIFY));
    // Non-text styles get no brush here. For text styles the null stock brush keeps the background
    // that OnEraseBkgnd painted, and TRANSPARENT stops the text from painting a box over it.
    if (!IsTextStyle())
        return nullptr;
    if (m_font.GetSafeHandle() != nullptr)
        pDC->SelectObject(&m_font);
    pDC->SetTextColor(m_clrText);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

HBRUSH COXStatic::CtlColor(CDC* pDC, UINT /*nCtlColor*/) { return OnCtlColor(pDC); }

void COXStatic::SetBkColor(COLORREF clr, BOOL bRedraw) {
    m_clrBack = clr;
    if (bRedraw && ::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

void COXStatic::SetBkFillType(int nType, BOOL bRedraw) {
    m_nBkFillType = nType;
    if (bRedraw && ::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

void COXStatic::SetTextColor(COLORREF clr, BOOL bRedraw) {
    m_clrText = clr;
    if (bRedraw && ::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

BOOL COXStatic::GetLogFont(LOGFONT* pLF) {
    return m_font.GetSafeHandle() != nullptr && m_font.GetLogFont(pLF) != 0;
}

CFont* COXStatic::GetTextFont() { return m_font.GetSafeHandle() != nullptr ? &m_font : nullptr; }

// A NULL LOGFONT only discards the label's own font, after which OnCtlColor stops selecting one.
// When fitting, the refit resizes the window instead of just invalidating it.
BOOL COXStatic::SetTextLogFont(LOGFONT* pLF, BOOL bRedraw) {
    m_font.DeleteObject();
    if (pLF != nullptr && !m_font.CreateFontIndirect(pLF))
        return FALSE;
    if (m_bFitToText)
        FitToText();
    else if (bRedraw && ::IsWindow(m_hWnd))
        Invalidate(TRUE);
    return TRUE;
}

BOOL COXStatic::SetTextFont(CFont* pFont, BOOL bRedraw) {
    // Passing the label's own font skips the copy, which would otherwise delete the font before
    // reading it. On failure the old font is already gone and m_font stays empty.
    if (pFont != &m_font) {
        m_font.DeleteObject();
        LOGFONT lf{};
        if (pFont == nullptr || pFont->GetSafeHandle() == nullptr || pFont->GetLogFont(&lf) == 0 ||
            !m_font.CreateFontIndirect(&lf))
            return FALSE;
    }
    if (m_bFitToText)
        FitToText();
    else if (bRedraw && ::IsWindow(m_hWnd))
        Invalidate(TRUE);
    return TRUE;
}

void COXStatic::SetTooltipText(LPCTSTR pszText) {
    m_sTooltipText = pszText != nullptr ? pszText : "";
    m_bTooltipTextSet = !m_sTooltipText.IsEmpty();
    UpdateTooltipText();
}

CString COXStatic::GetTooltipText(BOOL bEffective) const {
    if (!bEffective && !m_bTooltipTextSet)
        return CString();
    return m_sTooltipText;
}

void COXStatic::SetFitToText(BOOL bFit) {
    m_bFitToText = bFit;
    FitToText();
}

void COXStatic::FitToText() {
    CWnd* pParent = GetParent();
    if (!IsTextStyle() || pParent == nullptr || !::IsWindow(m_hWnd))
        return;
    CRect rect = m_rectWindow;
    if (m_bFitToText) {
        GetWindowRect(&rect);
        pParent->ScreenToClient(&rect);
        CString sText;
        GetWindowText(sText);
        CSize size;
        {
            // The text is measured as one line, with the label's own font when it has one.
            CWindowDC dc(this);
            CFont* pOld = m_font.GetSafeHandle() != nullptr ? dc.SelectObject(&m_font) : nullptr;
            size = dc.GetTextExtent(sText);
            if (pOld != nullptr)
                dc.SelectObject(pOld);
        }
        CRect rectParent;
        pParent->GetClientRect(&rectParent);
        size.cx = std::min(size.cx, rectParent.Width());
        size.cy = std::min(size.cy, rectParent.Height());
        const DWORD dwStyle = GetStyle();
        // The window shrinks to the text height, centred vertically with SS_CENTERIMAGE and
        // otherwise kept at the top. Horizontally it follows the alignment style. For a 100 by 30
        // label holding a 40 by 16 text with SS_CENTER and SS_CENTERIMAGE, the top moves down (30
        // - 16) / 2 = 7 and the left edge moves right (100 - 40) / 2 = 30.
        if (dwStyle & SS_CENTERIMAGE) {
            const int nShrink = (rect.Height() - size.cy) / 2;
            rect.top += nShrink;
            rect.bottom = rect.top + size.cy;
        } else {
            rect.bottom = rect.top + size.cy;
        }
        switch (dwStyle & SS_TYPEMASK) {
        case SS_CENTER: {
            const int nShrink = (rect.Width() - size.cx) / 2;
            rect.left += nShrink;
            rect.right = rect.left + size.cx;
            break;
        }
        case SS_RIGHT:
            rect.left = rect.right - size.cx;
            break;
        default:
            rect.right = rect.left + size.cx;
            break;
        }
    }
    if (::IsWindow(m_tooltip.m_hWnd) && m_tooltip.GetToolCount() > 0) {
        CRect rectTool(0, 0, rect.Width(), rect.Height());
        m_tooltip.SetToolRect(this, kToolID, &rectTool);
    }
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
}

// Activation follows m_bShowTooltip on every message. Relaying the message lets the tooltip see
// the mouse messages it needs in order to pop up.
BOOL COXStatic::PreTranslateMessage(MSG* pMsg) {
    if (::IsWindow(m_tooltip.m_hWnd)) {
        m_tooltip.Activate(m_bShowTooltip);
        m_tooltip.RelayEvent(pMsg);
    }
    return CStatic::PreTranslateMessage(pMsg);
}

LRESULT COXStatic::OnSetText(WPARAM, LPARAM) {
    // Default runs first, so the new text is in the window before the tooltip copies it and
    // FitToText measures it.
    LRESULT result = Default();
    UpdateTooltipText();
    if (m_bFitToText)
        FitToText();
    RedrawWindow(nullptr, nullptr, kRedrawNow);
    return result;
}

void COXStatic::OnSize(UINT nType, int cx, int cy) {
    CStatic::OnSize(nType, cx, cy);
    // While fitting, FitToText sets the size. Otherwise the new rectangle becomes the one that
    // fitting returns to later.
    if (m_bFitToText) {
        FitToText();
        return;
    }
    GetWindowRect(&m_rectWindow);
    if (CWnd* pParent = GetParent())
        pParent->ScreenToClient(&m_rectWindow);
    if (::IsWindow(m_tooltip.m_hWnd)) {
        CRect rectTool(0, 0, m_rectWindow.Width(), m_rectWindow.Height());
        m_tooltip.SetToolRect(this, kToolID, &rectTool);
    }
    RedrawWindow(nullptr, nullptr, kRedrawNow);
}

void COXStatic::OnDestroy() {
    if (::IsWindow(m_tooltip.m_hWnd)) {
        m_tooltip.DelTool(this, kToolID);
        m_tooltip.DestroyWindow();
    }
    CStatic::OnDestroy();
}

BOOL COXStatic::OnEraseBkgnd(CDC* pDC) {
    // Returning TRUE in both cases means the control never erases by itself, so with
    // ID_OX_STATIC_NO_BACKGROUND the parent's pixels stay.
    if (m_clrBack != ID_OX_STATIC_NO_BACKGROUND) {
        CRect rect;
        GetClientRect(&rect);
        PaintBackground(pDC, rect);
    }
    return TRUE;
}

void COXStatic::PaintBackground(CDC* pDC, const CRect& rect) {
    pDC->IntersectClipRect(&rect);
    const int w = rect.Width(), h = rect.Height();
    const int top = rect.top, bottom = rect.bottom;
    const int W = m_nBkFillType == fillFromBothEdges ? w / 2 : w;
    // A gradient over no length (a label under 2 pixels, or of no height) is the colour alone.
    if (m_nBkFillType < fillFromRight || m_nBkFillType > fillFromLeft || W <= 0 || h <= 0) {
        pDC->FillSolidRect(&rect, m_clrBack);
        return;
    }
    // Bands are about one 128th of the width, or one 256th of each half for two edges, and never
    // under one pixel. Each band takes the colour of its leading edge, and whatever remains after
    // the last whole band is painted black.
    const int nBand = m_nBkFillType == fillFromBothEdges ? std::max(1, (w / 2) / 256) : std::max(1, w / 128);
    const int x0 = rect.left;
    int d = 0;
    switch (m_nBkFillType) {
    case fillFromRight:
        for (; d + nBand <= W; d += nBand)
            Band(pDC, x0 + w - d - nBand, x0 + w - d, top, bottom, BandColour(m_clrBack, d, W));
        Band(pDC, x0, x0 + w - d, top, bottom, RGB(0, 0, 0));
        break;
    case fillFromBothEdges:
        // Each step paints one band from the right and its mirror from the left in the same
        // colour. The black strip in the middle is empty when the width is even, for example w =
        // 300 gives W = 150 and d ends at 150.
        for (; d + nBand <= W; d += nBand) {
            const COLORREF clr = BandColour(m_clrBack, d, W);
            Band(pDC, x0 + w - d - nBand, x0 + w - d, top, bottom, clr);
            Band(pDC, x0 + d, x0 + d + nBand, top, bottom, clr);
        }
        Band(pDC, x0 + d, x0 + w - d, top, bottom, RGB(0, 0, 0));
        break;
    case fillFromLeft:
        // With w = 301, nBand = 2 and the loop covers 0 to 300 in 150 bands, leaving a 1-pixel
        // black band. With w = 300 the black band is empty and Band skips it.
        for (; d + nBand <= W; d += nBand)
            Band(pDC, x0 + d, x0 + d + nBand, top, bottom, BandColour(m_clrBack, d, W));
        Band(pDC, x0 + d, x0 + w, top, bottom, RGB(0, 0, 0));
        break;
    default:
        break;
    }
}
