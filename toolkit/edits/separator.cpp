/*
 * Draws an etched two-pixel line across a static control, with an optional caption placed by the
 * static alignment bits, and keeps the caption text in the object itself. The window-text messages
 * are answered from m_sCaption, which PreSubclassWindow or OnCreate seed from the window's own
 * text and OnSetText replaces, followed by a repaint. OnPaint measures the caption and splits the
 * line into at most two segments around it, leaving kGap pixels free on each side. When the
 * separator is vertical, the caption is drawn turned a quarter turn. The colour and orientation
 * setters repaint at once only when a value really changes.
 */
#include "toolkit/edits/separator.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
// Frames a separator never shows: border, static edge, client edge, window edge, modal frame.
constexpr DWORD kFrameExStyles = WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
// Room left free between the line and the caption on each side.
constexpr int kGap = 6;

// Half of n rounded up (the quotient plus the remainder).
int HalfUp(int n) { return n / 2 + n % 2; }

}  // namespace

BEGIN_MESSAGE_MAP(COXSeparator, CStatic)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_MESSAGE(WM_SETTEXT, &COXSeparator::OnSetText)
    ON_MESSAGE(WM_GETTEXT, &COXSeparator::OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, &COXSeparator::OnGetTextLength)
END_MESSAGE_MAP()

COXSeparator::COXSeparator()
    : m_clrText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_clrShadow(::GetSysColor(COLOR_BTNSHADOW)),
      m_clrHighlight(::GetSysColor(COLOR_BTNHIGHLIGHT)) {}

COXSeparator::~COXSeparator() = default;

void COXSeparator::RedrawNow() {
    // This does nothing before the window exists, so the setters may be called on a bare object.
    if (::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, kRedrawNow);
}

BOOL COXSeparator::SetColors(COLORREF clrShadow, COLORREF clrHighlight, BOOL bRedraw) {
    // The return value is TRUE in every case; changed only decides whether to repaint.
    const bool changed = clrShadow != m_clrShadow || clrHighlight != m_clrHighlight;
    m_clrShadow = clrShadow;
    m_clrHighlight = clrHighlight;
    if (bRedraw && changed)
        RedrawNow();
    return TRUE;
}

void COXSeparator::SetVertical(BOOL bVertical, BOOL bRedraw) {
    // Both flags are reduced to true or false first, so switching from TRUE to another nonzero
    // value counts as no change and causes no repaint.
    const bool changed = (bVertical != FALSE) != (m_bVertical != FALSE);
    m_bVertical = bVertical;
    if (bRedraw && changed)
        RedrawNow();
}

void COXSeparator::PreSubclassWindow() {
    ModifyStyle(WS_BORDER, 0);
    // SWP_FRAMECHANGED makes the window recompute its frame now that the edge styles are gone.
    ModifyStyleEx(kFrameExStyles, 0, SWP_FRAMECHANGED);
    // The window's own text is read before this object answers WM_GETTEXT.
    const int nLength = static_cast<int>(DefWindowProc(WM_GETTEXTLENGTH, 0, 0));
    CString sText;
    if (nLength > 0) {
        // Going through DefWindowProc reaches the control's stored text instead of this class's
        // handlers, which would answer from the still-empty m_sCaption; the buffer holds the
        // length plus the terminator.
        DefWindowProc(WM_GETTEXT, nLength + 1, reinterpret_cast<LPARAM>(sText.GetBuffer(nLength + 1)));
        sText.ReleaseBuffer();
    }
    m_sCaption = sText;
    CStatic::PreSubclassWindow();
}

int COXSeparator::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The frame styles are cleared in the create parameters, before the window exists, so the
    // control is never built with a border.
    lpCreateStruct->style &= ~WS_BORDER;
    lpCreateStruct->dwExStyle &= ~kFrameExStyles;
    if (CStatic::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_sCaption = lpCreateStruct->lpszName != nullptr ? lpCreateStruct->lpszName : "";
    return 0;
}

LRESULT COXSeparator::OnSetText(WPARAM, LPARAM lParam) {
    m_sCaption = lParam != 0 ? reinterpret_cast<LPCTSTR>(lParam) : "";
    RedrawNow();
    return TRUE;
}

LRESULT COXSeparator::OnGetText(WPARAM wParam, LPARAM lParam) {
    auto* pszBuffer = reinterpret_cast<LPTSTR>(lParam);
    if (wParam == 0 || pszBuffer == nullptr)
        return 0;
    // The copy always leaves one place for the terminator: a buffer of 4 for the caption "Options"
    // receives "Opt", and 3 is returned.
    const size_t nCopy = std::min<size_t>(static_cast<size_t>(wParam) - 1, static_cast<size_t>(m_sCaption.GetLength()));
    std::memcpy(pszBuffer, static_cast<LPCTSTR>(m_sCaption), nCopy * sizeof(TCHAR));
    pszBuffer[nCopy] = '\0';
    return static_cast<LRESULT>(nCopy);
}

LRESULT COXSeparator::OnGetTextLength(WPARAM, LPARAM) { return m_sCaption.GetLength(); }

void COXSeparator::OnPaint() {
    CPaintDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    const int W = rectClient.Width(), H = rectClient.Height();
    const bool bVertical = m_bVertical != FALSE;
    // Along the line, and across it.
    const int nAlong = bVertical ? H : W, nAcross = bVertical ? W : H;

    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_clrText);
    CFont fontTurned;
    CFont* pOldFont = nullptr;
    // Without a font, the device context's current font draws the caption.
    if (CFont* pFont = GetFont()) {
        if (bVertical) {
            LOGFONT lf{};
            pFont->GetLogFont(&lf);
            // Escapement and orientation are in tenths of a degree, so 900 turns the text a
            // quarter turn and it reads from bottom to top.
            lf.lfEscapement = lf.lfOrientation = 900;
            fontTurned.CreateFontIndirect(&lf);
            pOldFont = dc.SelectObject(&fontTurned);
        } else {
            pOldFont = dc.SelectObject(pFont);
        }
    }

    // Segments along the line as [start, end) pairs; an empty list draws nothing.
    struct Segment {
        int start, end;
    };
    // There are at most two segments: one beside a caption at the start or end, or one on each
    // side of a centred caption.
    Segment segments[2]{};
    int nSegments = 0;
    if (m_sCaption.IsEmpty()) {
        // Without a caption, one segment runs the full length.
        segments[nSegments++] = {0, nAlong};
    } else {
        CRect rectText(0, 0, 0, 0);
        dc.DrawText(m_sCaption, &rectText, DT_CALCRECT | DT_SINGLELINE);
        int w = rectText.Width(), h = rectText.Height();
        // For turned text, the measured width is its extent along the vertical line, so w and h
        // are swapped to give its size in window coordinates.
        if (bVertical)
            std::swap(w, h);
        // Caption length along the line and its offset across it.
        const int nTextAlong = bVertical ? h : w, nTextAcross = bVertical ? w : h;
        // HalfUp rounds up: for a horizontal separator 15 high with text 13 high, HalfUp(2) puts
        // the caption 1 pixel down.
        const int nOffsetAcross = HalfUp(nAcross - nTextAcross);
        int nTextStart = 0;
        // The low four style bits hold the static alignment; any value other than SS_RIGHT or
        // SS_CENTER puts the caption at the start.
        switch (GetStyle() & 0x0F) {
        case SS_RIGHT:
            // For a length of 200 and a caption of 40, the caption starts at 160 and the line
            // covers [0, 154).
            nTextStart = nAlong - nTextAlong;
            segments[nSegments++] = {0, nTextStart - kGap};
            break;
        case SS_CENTER: {
            // e is where the first line ends: for a length of 200 and a caption of 40, e = 100 -
            // 20 - 6 = 74, giving lines [0, 74) and [126, 200); a horizontal caption starts at 80
            // + (34 % 2) = 80.
            const int e = nAlong / 2 - nTextAlong / 2 - kGap;
            nTextStart = bVertical ? HalfUp(nAlong - nTextAlong) : (nAlong - nTextAlong) / 2 + (e - nTextAlong) % 2;
            // When the caption leaves no room (e of 0 or less), no line is drawn at all.
            if (e > 0) {
                segments[nSegments++] = {0, e};
                segments[nSegments++] = {e + nTextAlong + 2 * kGap, nAlong};
            }
            break;
        }
        default:
            nTextStart = 0;
            // A caption of 40 leaves the line covering [46, nAlong).
            segments[nSegments++] = {nTextAlong + kGap, nAlong};
            break;
        }
        CRect rectCaption = bVertical ? CRect(nOffsetAcross, nTextStart, nOffsetAcross + w, nTextStart + h)
                                      : CRect(nTextStart, nOffsetAcross, nTextStart + w, nOffsetAcross + h);
        if (bVertical) {
            // The turned text runs upwards from its starting point: extend the rectangle
            // by its own height to the right and its own width downwards.
            const CSize size = rectCaption.Size();
            rectCaption.right += size.cy;
            rectCaption.bottom += size.cx;
        }
        dc.DrawText(m_sCaption, &rectCaption, DT_SINGLELINE | DT_BOTTOM);
    }

    // The band is two pixels thick and centred across the control: for a height of 15, HalfUp
    // gives 8, so the band covers rows 7 and 8.
    const int nBandTop = HalfUp(nAcross) - 1;
    for (int i = 0; i < nSegments; ++i) {
        const Segment& s = segments[i];
        // A segment with no length, such as one beside a caption longer than the control, is
        // skipped.
        if (s.start >= s.end)
            continue;
        const CRect rectBand = bVertical ? CRect(nBandTop, s.start, nBandTop + 2, s.end)
                                         : CRect(s.start, nBandTop, s.end, nBandTop + 2);
        // Shadow on the top and left edges and highlight on the bottom and right give the etched
        // look.
        dc.Draw3dRect(&rectBand, m_clrShadow, m_clrHighlight);
    }
    // The old font is put back while fontTurned still exists; fontTurned is destroyed when the
    // method returns.
    if (pOldFont != nullptr)
        dc.SelectObject(pOldFont);
}
