/*
 * Paints a progress bar as a gradient of several colours, with optional text, a moving "snake"
 * section and a scrolling animation. CGradient turns a colour list and the share of the length
 * each gap between neighbours takes into runs of solid colour, called bands, and fills them along
 * one of four directions. CProgress keeps the range, position, tail and style bits, maps them to
 * pixels and draws background, gradient and text; the text is drawn in two colours, clipped to the
 * filled part. CProgressCtrlX puts this on a progress window, answers the standard progress
 * messages itself and drives the snake and the animation from timers. The CSel classes select a DC
 * attribute and keep the first value they replaced so Restore can put it back.
 */
#include "controls/chrome/gradient_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <vector>

#include "controls/grid/mem_dc.h"

COLORREF InvertColor(COLORREF color) {
    // Each channel is mirrored; for example, RGB(10,200,255) becomes RGB(245,55,0).
    return RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color));
}

// ---------------------------------------------------------------------------------
// Select-and-restore classes.

void CSelFont::Select(CFont* pFont) {
    CFont* pOld = m_pDC->SelectObject(pFont);
    // Only the first replaced font is kept, so after several Select calls Restore goes back to the
    // font in place before the first one.
    if (!m_pOldFont)
        m_pOldFont = pOld;
}

void CSelFont::Restore() {
    if (m_pOldFont)
        m_pDC->SelectObject(m_pOldFont);
    m_pOldFont = nullptr;
}

void CSelBkMode::Select(int nMode) {
    int nOld = m_pDC->SetBkMode(nMode);
    // Zero means nothing is saved; real background modes are nonzero.
    if (!m_nOldMode)
        m_nOldMode = nOld;
}

void CSelBkMode::Restore() {
    if (m_nOldMode)
        m_pDC->SetBkMode(m_nOldMode);
    m_nOldMode = 0;
}

void CSelTextColor::Select(COLORREF clr) {
    COLORREF clrOld = m_pDC->SetTextColor(clr);
    // -1 marks "nothing saved" for colours and for alignment below.
    if (m_clrOld == static_cast<COLORREF>(-1))
        m_clrOld = clrOld;
}

void CSelTextColor::Restore() {
    if (m_clrOld != static_cast<COLORREF>(-1))
        m_pDC->SetTextColor(m_clrOld);
    m_clrOld = static_cast<COLORREF>(-1);
}

void CSelTextAlign::Select(UINT nAlign) {
    UINT nOld = m_pDC->SetTextAlign(nAlign);
    if (m_nOldAlign == static_cast<UINT>(-1))
        m_nOldAlign = nOld;
}

void CSelTextAlign::Restore() {
    if (m_nOldAlign != static_cast<UINT>(-1))
        m_pDC->SetTextAlign(m_nOldAlign);
    m_nOldAlign = static_cast<UINT>(-1);
}

// ---------------------------------------------------------------------------------
// CGradient

namespace {

// Palette devices have 236 colours left once the system's static colours are taken.
constexpr int kPaletteColourBudget = 236;

bool IsPaletteDevice(CDC* pDC) { return (pDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0; }

int ChannelStep(int first, int second, int i, int n) {
    // Linear step between two channel values; for example, first 0, second 255, i 1 and n 4 give 0
    // + round(63.75) = 64.
    return first + static_cast<int>(std::lround(static_cast<double>(i) * (second - first) / n));
}

}  // namespace

CGradient::CGradient() = default;

CGradient::~CGradient() {
    m_palette.DeleteObject();
    m_colors.RemoveAll();
    m_shares.RemoveAll();
}

void CGradient::SetGradientColorArray(int nCount, const COLORREF* pColors) {
    if (nCount <= 0)
        return;
    // pColors must hold nCount entries; the gaps share the length equally, so 3 colours give two
    // gaps of 50.
    m_colors.SetSize(nCount);
    for (int i = 0; i < nCount; ++i)
        m_colors[i] = pColors[i];
    m_shares.SetSize(nCount - 1);
    for (int i = 0; i < nCount - 1; ++i)
        m_shares[i] = 100.0 / (nCount - 1);
    DropPalette();
}

void CGradient::AddColour(COLORREF clr) {
    m_colors.Add(clr);
    if (m_colors.GetSize() > 1) {
        INT_PTR nBefore = m_shares.GetSize();
        // The first gap takes the whole length.
        m_shares.Add(nBefore ? 100.0 / static_cast<double>(nBefore) : 100.0);
        ScaleShares();
    }
    DropPalette();
}

void CGradient::SetShare(int nGap, double dShare) {
    // The value is relative, since all shares are rescaled; for example, {50,50} with gap 0 set to
    // 150 becomes {150,50}, then {75,25}.
    m_shares.SetAt(nGap, dShare);
    ScaleShares();
}

void CGradient::ScaleShares() {
    double sum = 0;
    for (INT_PTR i = 0; i < m_shares.GetSize(); ++i)
        sum += m_shares[i];
    // Shares that add up to nothing cannot be scaled; they are left as they are.
    if (sum == 0)
        return;
    for (INT_PTR i = 0; i < m_shares.GetSize(); ++i)
        m_shares[i] = m_shares[i] * 100.0 / sum;
}

void CGradient::BuildPalette() {
    // The palette is built once and kept while it exists.
    if (m_palette.GetSafeHandle() || m_colors.GetSize() == 0)
        return;
    // At most 256 colours go in; LOGPALETTE already holds one entry, so the storage has one to
    // spare.
    const int count = static_cast<int>(std::min<INT_PTR>(m_colors.GetSize(), 256));
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
    auto* pal = reinterpret_cast<LOGPALETTE*>(storage.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = static_cast<WORD>(count);
    for (int i = 0; i < count; ++i) {
        pal->palPalEntry[i].peRed = GetRValue(m_colors[i]);
        pal->palPalEntry[i].peGreen = GetGValue(m_colors[i]);
        pal->palPalEntry[i].peBlue = GetBValue(m_colors[i]);
        pal->palPalEntry[i].peFlags = 0;
    }
    m_palette.CreatePalette(pal);
}

void CGradient::BlendGap(CGradElementArray& bands, COLORREF clrFirst, COLORREF clrSecond, int nGap, int nFrom,
                         int nTo, int nBudget) {
    // -1 means up to the end of the gap.
    if (nTo == -1)
        nTo = nGap;
    const int r1 = GetRValue(clrFirst), g1 = GetGValue(clrFirst), b1 = GetBValue(clrFirst);
    const int r2 = GetRValue(clrSecond), g2 = GetGValue(clrSecond), b2 = GetBValue(clrSecond);
    // There is one step per unit of the largest channel difference, capped by the budget and by
    // the pixel count, with at least 1; for example, black to RGB(255,0,0) over 100 pixels gives
    // 100 one-pixel steps.
    unsigned n = static_cast<unsigned>(std::max({std::abs(r2 - r1), std::abs(g2 - g1), std::abs(b2 - b1)}));
    // Compared unsigned, so a budget of -1 sets no limit.
    if (static_cast<unsigned>(nBudget) <= n)
        n = static_cast<unsigned>(nBudget);
    if (static_cast<unsigned>(nGap) < n)
        n = static_cast<unsigned>(nGap);
    if (n < 1)
        n = 1;
    const int steps = static_cast<int>(n);
    for (int i = 0; i < steps; ++i) {
        // The last step ends exactly at nGap, so rounding never leaves pixels uncovered.
        int start = static_cast<int>(static_cast<long long>(i) * nGap / steps);
        int end = i == steps - 1 ? nGap : static_cast<int>(static_cast<long long>(i + 1) * nGap / steps);
        if (end <= nFrom)
            continue;
        // The step that reaches nTo is the last one any caller needs.
        const bool last = end >= nTo;
        start = std::max(start, nFrom);
        end = std::min(end, nTo);
        // Only the part of each step inside [nFrom, nTo) is added.
        if (end > start)
            bands.Add(CGradElement{RGB(ChannelStep(r1, r2, i, steps), ChannelStep(g1, g2, i, steps),
                                       ChannelStep(b1, b2, i, steps)),
                                   end - start});
        if (last)
            break;
    }
}

void CGradient::BuildBands(CGradElementArray& bands, int nSpan, int nFrom, int nTo, int nBudget) {
    const int colours = GetColourCount();
    if (colours == 0 || nTo <= nFrom)
        return;
    if (colours == 1 || m_shares.GetSize() == 0) {
        bands.Add(CGradElement{m_colors[0], nTo - nFrom});
        return;
    }
    const int gaps = static_cast<int>(std::min<INT_PTR>(m_shares.GetSize(), colours - 1));
    // The colour budget is split between gaps; for example, 236 over 2 gaps gives 118 steps each.
    const int budget = nBudget == -1 ? -1 : nBudget / gaps;
    double sum = 0;
    int gapStart = 0;
    for (int k = 0; k < gaps; ++k) {
        sum += m_shares[k];
        // Gaps end at the running share total; for example, span 200 with shares {25,75} gives
        // 0..50 and 50..200. The last gap is pinned to the span so rounding loses nothing.
        int gapEnd = k == gaps - 1 ? nSpan : static_cast<int>(nSpan * sum / 100.0);
        // Clamping keeps the gaps in order and inside the span.
        gapEnd = std::clamp(gapEnd, gapStart, nSpan);
        if (gapEnd > nFrom && gapStart < nTo) {
            // The requested range is made relative to the gap's own start for BlendGap.
            int from = std::max(nFrom, gapStart) - gapStart;
            int to = std::min(nTo, gapEnd) - gapStart;
            BlendGap(bands, m_colors[k], m_colors[k + 1], gapEnd - gapStart, from, to, budget);
        }
        gapStart = gapEnd;
    }
}

void CGradient::BuildColourTable(CGradElementArray& bands, int nSpan, int nFrom, int nTo, int nAnimOffset,
                                 int nBudget) {
    // A span of zero or less is checked before the modulo, which would divide by zero; an offset
    // that is a multiple of the span means no turn.
    if (nSpan <= 0 || GetColourCount() < 2 || nAnimOffset % nSpan == 0) {
        BuildBands(bands, nSpan, nFrom, nTo, nBudget);
        return;
    }
    CGradElementArray whole;
    BuildBands(whole, nSpan, 0, nSpan, nBudget);
    // The gradient starts at the offset: what lies beyond the end comes round to the start.
    int offset = ((nAnimOffset % nSpan) + nSpan) % nSpan;
    struct Piece {
        int at;
        int length;
        COLORREF color;
    };
    std::vector<Piece> turned;
    int pos = 0;
    for (INT_PTR i = 0; i < whole.GetSize(); ++i) {
        const CGradElement& band = whole[i];
        int begin = pos, end = pos + band.length;
        pos = end;
        // Parts at or after the offset move to the start, parts before it to the end.
        if (end > offset) {
            int b = std::max(begin, offset);
            turned.push_back({b - offset, end - b, band.color});
        }
        if (begin < offset) {
            int e = std::min(end, offset);
            turned.push_back({begin + nSpan - offset, e - begin, band.color});
        }
    }
    // The pieces tile [0, nSpan); sorted by position they come out in drawing order. For example,
    // with span 100 and offset 30, 30..100 moves to 0..70 and 0..30 to 70..100.
    std::sort(turned.begin(), turned.end(), [](const Piece& a, const Piece& b) { return a.at < b.at; });
    for (const Piece& piece : turned) {
        // Each piece is clipped to the requested range [nFrom, nTo).
        int b = std::max(piece.at, nFrom), e = std::min(piece.at + piece.length, nTo);
        if (e > b)
            bands.Add(CGradElement{piece.color, e - b});
    }
}

void CGradient::FillGradient(CDC* pDC, const CRect& rect, int nStart, int nLength, int nAnimOffset) {
    if (GetColourCount() == 0)
        return;
    const bool palette = IsPaletteDevice(pDC);
    // Devices with fewer than 8 bits per pixel and no palette get a solid first colour.
    if (!palette && pDC->GetDeviceCaps(BITSPIXEL) < 8) {
        pDC->FillSolidRect(rect, m_colors[0]);
        return;
    }
    const bool horizontal = m_nDirection == LeftToRight || m_nDirection == RightToLeft;
    const int extent = horizontal ? rect.Width() : rect.Height();
    // The gradient's length is a ratio of the rectangle; for example, extent 200 and ratio 0.5
    // give a span of 100.
    const int span = static_cast<int>(m_fLengthRatio * static_cast<float>(extent));
    // A negative length means up to the end of the gradient, and never less than nStart; the
    // result is then cut to the rectangle.
    int to = nLength < 0 ? std::max(span, nStart) : nStart + nLength;
    to = std::min(to, extent);
    if (to <= nStart)
        return;

    CGradElementArray bands;
    BuildColourTable(bands, span, nStart, std::min(to, span), nAnimOffset, palette ? kPaletteColourBudget : -1);
    // A gradient shorter than the bar ends in its last colour.
    if (to > span)
        bands.Add(CGradElement{m_colors[m_colors.GetSize() - 1], to - std::max(nStart, span)});

    CPalette* pOldPalette = nullptr;
    if (palette && m_bCreatePalette) {
        BuildPalette();
        if (m_palette.GetSafeHandle()) {
            // The palette is selected in the foreground, and PALETTERGB below makes each fill
            // match its nearest palette entry.
            pOldPalette = pDC->SelectPalette(&m_palette, FALSE);
            pDC->RealizePalette();
        }
    }
    // Positions count from the start edge of the direction; for RightToLeft, position 0 is the
    // right edge.
    int pos = nStart;
    for (INT_PTR i = 0; i < bands.GetSize(); ++i) {
        const int len = bands[i].length;
        CRect band;
        switch (m_nDirection) {
            case RightToLeft: band.SetRect(rect.right - pos - len, rect.top, rect.right - pos, rect.bottom); break;
            case TopToBottom: band.SetRect(rect.left, rect.top + pos, rect.right, rect.top + pos + len); break;
            case BottomToTop: band.SetRect(rect.left, rect.bottom - pos - len, rect.right, rect.bottom - pos); break;
            default: band.SetRect(rect.left + pos, rect.top, rect.left + pos + len, rect.bottom); break;
        }
        COLORREF clr = bands[i].color;
        if (pOldPalette)
            clr = PALETTERGB(GetRValue(clr), GetGValue(clr), GetBValue(clr));
        pDC->FillSolidRect(band, clr);
        pos += len;
    }
    if (pOldPalette)
        pDC->SelectPalette(pOldPalette, FALSE);
}

// ---------------------------------------------------------------------------------
// CProgress

CProgress::CProgress()
    : m_clrBk(::GetSysColor(COLOR_BTNFACE)),
      m_clrTextOnBar(::GetSysColor(COLOR_CAPTIONTEXT)),
      m_clrTextOnBk(::GetSysColor(COLOR_BTNTEXT)) {
    const COLORREF caption = ::GetSysColor(COLOR_ACTIVECAPTION);
    // Two equal colours make a solid bar.
    SetGradientColors(caption, caption);
}

CProgress::~CProgress() {
    m_strFormat.Empty();
    m_hFont = nullptr;
}

void CProgress::SetGradientColors(COLORREF clrFirst, COLORREF clrSecond) {
    const COLORREF colours[] = {clrFirst, clrSecond};
    SetGradientColorArray(2, colours);
}

void CProgress::SetGradientColors(int nCount, COLORREF clrFirst, COLORREF clrSecond, ...) {
    if (nCount <= 0)
        return;
    // nCount is the total; with nCount 1 only clrFirst is used.
    std::vector<COLORREF> colours{clrFirst, clrSecond};
    va_list args;
    va_start(args, clrSecond);
    for (int i = 2; i < nCount; ++i)
        colours.push_back(va_arg(args, COLORREF));
    va_end(args);
    SetGradientColorArray(nCount, colours.data());
}

void CProgress::SetTextFormat(LPCTSTR lpszFormat, DWORD dwTextMode) {
    m_strFormat = lpszFormat ? lpszFormat : "";
    // Only the text-mode bits of dwTextMode change the style.
    ModifyBarStyle(PBS_X_TEXT_MASK, dwTextMode & PBS_X_TEXT_MASK);
}

int CProgress::ClampPos(int nPos) const { return std::clamp(nPos, m_nLower, m_nUpper); }

void CProgress::UpdatePos(int nNewPos) {
    // An unchanged position, or one the hook refuses, leaves m_nPos as it is and skips
    // OnPosChanged.
    if (nNewPos != m_nPos && OnPosChanging(m_nPos, nNewPos)) {
        m_nPos = nNewPos;
        OnPosChanged(nNewPos);
    }
}

void CProgress::SetRange(int nLower, int nUpper) {
    // Bounds may come in either order; SetRange(100, 0) gives 0..100. The tail and position are
    // then clamped into the new range.
    m_nLower = std::min(nLower, nUpper);
    m_nUpper = std::max(nLower, nUpper);
    m_nTail = std::clamp(m_nTail, m_nLower, m_nUpper);
    UpdatePos(ClampPos(m_nPos));
}

int CProgress::SetPos(int nPos) {
    int nOld = m_nPos;
    // With the snake style SetSnakePos handles the move and returns TRUE.
    if (SetSnakePos(nOld, nPos, FALSE))
        return nOld;
    UpdatePos(ClampPos(nPos));
    return nOld;
}

int CProgress::OffsetPos(int nDelta) {
    int nOld = m_nPos;
    if (SetSnakePos(nOld, nDelta, TRUE))
        return nOld;
    UpdatePos(ClampPos(m_nPos + nDelta));
    return nOld;
}

int CProgress::SetStep(int nStep) {
    int nOld = m_nStep;
    m_nStep = nStep;
    return nOld;
}

BOOL CProgress::SetSnakePos(int& nOldPos, int nNewPos, BOOL bIncrement) {
    if (!(GetBarStyle() & PBS_X_SNAKE))
        return FALSE;
    nOldPos = m_nPos;
    // The head may run snake-length past the upper bound so that the snake slides out; the
    // position stays clamped at the upper bound while the tail catches up.
    const int top = m_nUpper + m_nSnakeLength;
    int head = m_nPos;
    // A position pinned at the upper bound with the tail closer than the snake length means the
    // head is really beyond it; for example, tail 90 and length 20 give head 110.
    if (head == m_nUpper && m_nUpper - m_nTail < m_nSnakeLength)
        head = m_nTail + m_nSnakeLength;
    // Increments take the absolute delta, so a negative step still moves the snake forward.
    head = bIncrement ? head + std::abs(nNewPos) : nNewPos;
    if (head > top) {
        // Past the top the head wraps round; for example, range 0..100 with length 20 makes the
        // top 120, and head 125 becomes 5.
        head -= top - m_nLower;
        head = std::min(head, top);
        const DWORD style = GetBarStyle();
        // Removing the reverse bit when it is set and adding it when it is clear flips the
        // direction at each wrap.
        ModifyBarStyle(style & PBS_X_REVERSE, ~style & PBS_X_REVERSE);
    }
    m_nTail = std::max(head - m_nSnakeLength, m_nLower);
    UpdatePos(ClampPos(head));
    return TRUE;
}

double CProgress::GetPercent(DWORD dwTextMode) const {
    switch (dwTextMode & PBS_X_TEXT_MASK) {
        case PBS_X_TEXT_PERCENT:
            // An empty range has nothing done of it.
            if (m_nUpper == m_nLower)
                return 0;
            // For example, range 0..200 at position 50 gives 25.
            return (m_nPos - m_nLower) * 100.0 / (m_nUpper - m_nLower);
        case PBS_X_TEXT_POSITION: return m_nPos;
        default: return 0;
    }
}

CString CProgress::FormatText(const CString& strFormat, DWORD dwTextMode, double dValue) {
    CString format = strFormat;
    if (format.IsEmpty()) {
        switch (dwTextMode & PBS_X_TEXT_MASK) {
            case PBS_X_TEXT_PERCENT: format = "%d%%"; break;
            case PBS_X_TEXT_POSITION: format = "%d"; break;
            default: return CString();
        }
    }
    CString text;
    // The value is cut to an int, so 99.9 shows as 99; the format gets that one int.
    text.Format(format, static_cast<int>(dValue));
    return text;
}

// Overridable hooks: returning FALSE from OnPosChanging refuses the change.
BOOL CProgress::OnPosChanging(int, int) { return TRUE; }

void CProgress::OnPosChanged(int) {}

CString CProgress::GetBarText() {
    const DWORD mode = GetBarStyle() & PBS_X_TEXT_MASK;
    if (!mode)
        return CString();
    return FormatText(m_strFormat, mode, GetPercent(mode));
}

int CProgress::PixelsFor(int nPos, int nExtent) const {
    if (m_nUpper <= m_nLower)
        return 0;
    // 64-bit arithmetic avoids overflow; for example, extent 300, range 0..200 and position 50
    // give 75 pixels.
    return static_cast<int>(static_cast<long long>(nExtent) * (nPos - m_nLower) / (m_nUpper - m_nLower));
}

CRect CProgress::SpanRect(const CRect& rcBar, int nFrom, int nTo) const {
    const DWORD style = GetBarStyle();
    const bool reverse = (style & PBS_X_REVERSE) != 0;
    CRect r = rcBar;
    if (style & PBS_X_VERTICAL) {
        // Vertical bars grow upwards, reversed ones downwards.
        if (reverse) {
            r.top = rcBar.top + nFrom;
            r.bottom = rcBar.top + nTo;
        } else {
            r.bottom = rcBar.bottom - nFrom;
            r.top = rcBar.bottom - nTo;
        }
    } else if (reverse) {
        r.right = rcBar.right - nFrom;
        r.left = rcBar.right - nTo;
    } else {
        r.left = rcBar.left + nFrom;
        r.right = rcBar.left + nTo;
    }
    return r;
}

BOOL CProgress::AdvanceAnimation() {
    // The animation offset, in position units, cycles through 0..span-1.
    const int span = static_cast<int>(static_cast<float>(m_nUpper - m_nLower) * m_fLengthRatio);
    if (span <= 0)
        return FALSE;
    m_nAnimRemainder = (m_nAnimRemainder + m_nAnimStep) % span;
    return TRUE;
}

void CProgress::Draw(CDC* pDC, const CRect& rcClient) {
    // A brush takes precedence over a colour, and a colour of -1 paints no background.
    if (m_pBkBrush)
        pDC->FillRect(rcClient, m_pBkBrush);
    else if (m_clrBk != static_cast<COLORREF>(-1))
        pDC->FillSolidRect(rcClient, m_clrBk);

    CRect rcBar = rcClient;
    rcBar.DeflateRect(m_rcBorders.left, m_rcBorders.top, m_rcBorders.right, m_rcBorders.bottom);
    const DWORD style = GetBarStyle();
    const bool vertical = (style & PBS_X_VERTICAL) != 0;
    const int extent = vertical ? rcBar.Height() : rcBar.Width();
    int filled = 0, tail = 0;
    // A position outside the range, or an empty range, draws no bar, only text.
    if (m_nLower <= m_nPos && m_nPos <= m_nUpper && m_nUpper > m_nLower) {
        filled = PixelsFor(m_nPos, extent);
        if (style & PBS_X_SNAKE)
            tail = PixelsFor(m_nTail, extent);
        const bool reverse = (style & PBS_X_REVERSE) != 0;
        // The direction makes the gradient start at the edge the bar grows from.
        SetDirection(vertical ? (reverse ? TopToBottom : BottomToTop) : (reverse ? RightToLeft : LeftToRight));
        if (style & PBS_X_RUBBER_BAR) {
            CRect part = SpanRect(rcBar, tail, filled);
            int span = vertical ? part.Height() : part.Width();
            // A rubber bar squeezes the whole gradient into the filled part; otherwise the
            // gradient stays fixed to the bar and the filled part shows a window of it. Both turn
            // the animation offset from position units into pixels.
            FillGradient(pDC, part, 0, -1, m_nAnimRemainder * span / (m_nUpper - m_nLower));
        } else {
            FillGradient(pDC, rcBar, tail, filled - tail, m_nAnimRemainder * extent / (m_nUpper - m_nLower));
        }
    }
    if (style & PBS_X_TEXT_MASK)
        DrawText(pDC, rcBar, tail, filled);
}

void CProgress::DrawText(CDC* pDC, const CRect& rcBar, int nFilledFrom, int nFilledTo) {
    CString text = GetBarText();
    if (text.IsEmpty())
        return;
    // Without a font set, the stock GUI font is used.
    CFont* pFont = m_hFont ? CFont::FromHandle(m_hFont)
                           : static_cast<CFont*>(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    CSelFont selFont(pDC, pFont);
    CSelBkMode selMode(pDC, TRANSPARENT);
    CSelTextAlign selAlign(pDC, TA_LEFT | TA_TOP);
    CSelTextColor selColor(pDC, m_clrTextOnBk);

    const DWORD style = GetBarStyle();
    const bool vertical = (style & PBS_X_VERTICAL) != 0;
    CSize size = pDC->GetTextExtent(text);
    LOGFONT lf{};
    pFont->GetLogFont(&lf);
    // Escapement is in tenths of a degree, normalised into 0..3599; for example, -900 becomes
    // 2700.
    const int angle = ((lf.lfEscapement % 3600) + 3600) % 3600;
    // The box the text takes on the screen, and where its origin lies in that box.
    CSize box = (angle == 900 || angle == 2700) ? CSize(size.cy, size.cx) : size;
    CPoint originInBox(0, 0);
    // With TA_LEFT|TA_TOP, turned text has its reference point at a different corner of its
    // on-screen box.
    if (angle == 900)
        originInBox = CPoint(0, box.cy);
    else if (angle == 1800)
        originInBox = CPoint(box.cx, box.cy);
    else if (angle == 2700)
        originInBox = CPoint(box.cx, 0);

    // By default the text is centred in the bar.
    CPoint topLeft(rcBar.left + (rcBar.Width() - box.cx) / 2, rcBar.top + (rcBar.Height() - box.cy) / 2);
    if (style & PBS_X_TIED_TEXT) {
        // The text stands just inside the end of the filled part.
        CRect filled = SpanRect(rcBar, nFilledFrom, nFilledTo);
        if (vertical)
            topLeft.y = (style & PBS_X_REVERSE) ? std::max(rcBar.top, filled.bottom - box.cy) : filled.top;
        else
            topLeft.x = (style & PBS_X_REVERSE) ? filled.left : std::max(rcBar.left, filled.right - box.cx);
    }
    // Explicit side flags come after centring and tying, so they override both.
    if (style & PBS_X_TEXT_LEFT)
        topLeft.x = rcBar.left;
    if (style & PBS_X_TEXT_RIGHT)
        topLeft.x = rcBar.right - box.cx;
    if (style & PBS_X_TEXT_TOP)
        topLeft.y = rcBar.top;
    if (style & PBS_X_TEXT_BOTTOM)
        topLeft.y = rcBar.bottom - box.cy;
    const CPoint origin = topLeft + originInBox;

    const int extent = vertical ? rcBar.Height() : rcBar.Width();
    // With a single text colour, one pass over the whole bar is enough.
    if (m_clrTextOnBar == m_clrTextOnBk) {
        DrawClippedText(pDC, rcBar, 0, extent, text, origin);
        return;
    }
    // Outside the filled part the text takes the background colour, and inside it the bar colour;
    // each pass is clipped to its own span.
    DrawClippedText(pDC, rcBar, 0, nFilledFrom, text, origin);
    DrawClippedText(pDC, rcBar, nFilledTo, extent, text, origin);
    selColor.Select(m_clrTextOnBar);
    DrawClippedText(pDC, rcBar, nFilledFrom, nFilledTo, text, origin);
}

void CProgress::DrawClippedText(CDC* pDC, const CRect& rcBar, int nFrom, int nTo, const CString& strText,
                                CPoint ptOrigin) {
    CRect clip = SpanRect(rcBar, nFrom, nTo);
    if (clip.IsRectEmpty())
        return;
    // The text is drawn whole; the region keeps it to its part of the bar. Regions
    // are in device units.
    pDC->LPtoDP(&clip);
    CRgn region;
    region.CreateRectRgnIndirect(&clip);
    pDC->SelectClipRgn(&region);
    pDC->ExtTextOut(ptOrigin.x, ptOrigin.y, 0, nullptr, strText, nullptr);
    // Removing the clip keeps later drawing from being confined to this span.
    pDC->SelectClipRgn(nullptr);
}

// ---------------------------------------------------------------------------------
// CProgressCtrlX

IMPLEMENT_DYNAMIC(CProgressCtrlX, CProgressCtrl)

BEGIN_MESSAGE_MAP(CProgressCtrlX, CProgressCtrl)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_MESSAGE(PBM_SETRANGE, &CProgressCtrlX::OnSetRange)
    ON_MESSAGE(PBM_SETPOS, &CProgressCtrlX::OnSetPos)
    ON_MESSAGE(PBM_DELTAPOS, &CProgressCtrlX::OnDeltaPos)
    ON_MESSAGE(PBM_SETSTEP, &CProgressCtrlX::OnSetStep)
    ON_MESSAGE(PBM_STEPIT, &CProgressCtrlX::OnStepIt)
    ON_MESSAGE(PBM_SETRANGE32, &CProgressCtrlX::OnSetRange32)
    ON_MESSAGE(PBM_GETRANGE, &CProgressCtrlX::OnGetRange)
    ON_MESSAGE(PBM_GETPOS, &CProgressCtrlX::OnGetPos)
    ON_MESSAGE(PBM_SETBARCOLOR, &CProgressCtrlX::OnSetBarColor)
    ON_MESSAGE(CCM_SETBKCOLOR, &CProgressCtrlX::OnSetBkColor)
    ON_MESSAGE(WM_SETTEXT, &CProgressCtrlX::OnSetText)
    ON_MESSAGE(WM_GETTEXT, &CProgressCtrlX::OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, &CProgressCtrlX::OnGetTextLength)
    ON_MESSAGE(WM_SETFONT, &CProgressCtrlX::OnSetFont)
    ON_MESSAGE(WM_GETFONT, &CProgressCtrlX::OnGetFont)
END_MESSAGE_MAP()

CProgressCtrlX::CProgressCtrlX() = default;

CProgressCtrlX::~CProgressCtrlX() {
    m_strTipFormat.Empty();
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.DestroyWindow();
}

// Before the window exists, the style bits are kept by CProgress; afterwards they live in the
// window style.
DWORD CProgressCtrlX::GetBarStyle() const { return m_hWnd ? CWnd::GetStyle() : CProgress::GetBarStyle(); }

void CProgressCtrlX::ModifyBarStyle(DWORD dwRemove, DWORD dwAdd) {
    if (!m_hWnd) {
        CProgress::ModifyBarStyle(dwRemove, dwAdd);
        return;
    }
    CWnd::ModifyStyle(dwRemove, dwAdd);
    Invalidate();
}

void CProgressCtrlX::SetRange(int nLower, int nUpper) {
    CProgress::SetRange(nLower, nUpper);
    if (m_hWnd)
        Invalidate();
}

int CProgressCtrlX::SetPos(int nPos) {
    int nOld = CProgress::SetPos(nPos);
    if (m_hWnd)
        Invalidate();
    return nOld;
}

int CProgressCtrlX::OffsetPos(int nDelta) {
    int nOld = CProgress::OffsetPos(nDelta);
    if (m_hWnd)
        Invalidate();
    return nOld;
}

// Stepping goes through OffsetPos, so it also moves the snake.
int CProgressCtrlX::StepIt() { return OffsetPos(m_nStep); }

void CProgressCtrlX::OnPosChanged(int) {
    if (!m_tooltip.GetSafeHwnd())
        return;
    // Each accepted position change refreshes the tip; an empty text leaves the old tip in place.
    CString text = FormatText(m_strTipFormat, m_dwTipMode, GetPercent(m_dwTipMode));
    if (!text.IsEmpty())
        m_tooltip.UpdateTipText(text, this);
}

void CProgressCtrlX::SetTooltipFormat(LPCTSTR lpszFormat, DWORD dwTextMode) {
    m_strTipFormat = lpszFormat ? lpszFormat : "";
    m_dwTipMode = dwTextMode & PBS_X_TEXT_MASK;
    if (!m_strTipFormat.IsEmpty() && m_dwTipMode) {
        if (!m_tooltip.GetSafeHwnd()) {
            if (!m_tooltip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX))
                return;
            // The tool covers this control; its text is set just below.
            m_tooltip.AddTool(this, "");
        }
        m_tooltip.UpdateTipText(FormatText(m_strTipFormat, m_dwTipMode, GetPercent(m_dwTipMode)), this);
        m_tooltip.Activate(TRUE);
    } else if (m_tooltip.GetSafeHwnd()) {
        // Clearing the format or the mode deactivates the tooltip but keeps its window.
        m_tooltip.Activate(FALSE);
    }
}

void CProgressCtrlX::RunSnake(UINT nInterval) { SetTimer(SnakeTimer, nInterval, nullptr); }

void CProgressCtrlX::StopSnake() { KillTimer(SnakeTimer); }

void CProgressCtrlX::Animate(int nStep, UINT nInterval) {
    SetAnimationStep(nStep);
    SetTimer(AnimationTimer, nInterval, nullptr);
}

void CProgressCtrlX::StopAnimation() { KillTimer(AnimationTimer); }

BOOL CProgressCtrlX::PreTranslateMessage(MSG* pMsg) {
    // The tooltip only sees mouse moves that are relayed to it.
    if (pMsg->message == WM_MOUSEMOVE && m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(pMsg);
    return CProgressCtrl::PreTranslateMessage(pMsg);
}

// Background erasing is skipped; Draw paints the background itself.
BOOL CProgressCtrlX::OnEraseBkgnd(CDC*) { return TRUE; }

void CProgressCtrlX::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CPalette* pOldPalette = nullptr;
    if (CPalette* palette = GetPalette()) {
        pOldPalette = dc.SelectPalette(palette, FALSE);
        dc.RealizePalette();
    }
    {
        // copyFirst is set only when Draw will paint no background of its own.
        const BOOL copyFirst = !m_pBkBrush && m_clrBk == static_cast<COLORREF>(-1);
        CMemDC memDC(&dc, &client, copyFirst);
        // The block ends memDC's life before the old palette is selected back.
        Draw(&memDC, client);
    }
    if (pOldPalette)
        dc.SelectPalette(pOldPalette, FALSE);
}

void CProgressCtrlX::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == SnakeTimer) {
        StepIt();
        // Each snake tick repaints the bar.
        Invalidate();
    } else if (nIDEvent == AnimationTimer) {
        // An empty span has nothing to turn round: the animation stops.
        if (!AdvanceAnimation())
            KillTimer(AnimationTimer);
        Invalidate();
    } else {
        CProgressCtrl::OnTimer(nIDEvent);
    }
}

LRESULT CProgressCtrlX::PackedRange(int nLower, int nUpper) const {
    return static_cast<LRESULT>((static_cast<DWORD>(nUpper) << 16) | (static_cast<DWORD>(nLower) & 0xFFFF));
}

LRESULT CProgressCtrlX::OnSetRange(WPARAM, LPARAM lParam) {
    LRESULT old = PackedRange(m_nLower, m_nUpper);
    // PBM_SETRANGE carries two signed 16-bit bounds in lParam.
    SetRange(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    return old;
}

LRESULT CProgressCtrlX::OnSetRange32(WPARAM wParam, LPARAM lParam) {
    LRESULT old = PackedRange(m_nLower, m_nUpper);
    SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
    return old;
}

LRESULT CProgressCtrlX::OnSetPos(WPARAM wParam, LPARAM) { return SetPos(static_cast<int>(wParam)); }

LRESULT CProgressCtrlX::OnDeltaPos(WPARAM wParam, LPARAM) { return OffsetPos(static_cast<int>(wParam)); }

LRESULT CProgressCtrlX::OnSetStep(WPARAM wParam, LPARAM) { return SetStep(static_cast<int>(wParam)); }

LRESULT CProgressCtrlX::OnStepIt(WPARAM, LPARAM) { return StepIt(); }

LRESULT CProgressCtrlX::OnGetRange(WPARAM wParam, LPARAM lParam) {
    if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
        range->iLow = m_nLower;
        range->iHigh = m_nUpper;
    }
    // A nonzero wParam asks for the low bound, zero for the high one.
    return wParam ? m_nLower : m_nUpper;
}

LRESULT CProgressCtrlX::OnGetPos(WPARAM, LPARAM) { return m_nPos; }

LRESULT CProgressCtrlX::OnSetBarColor(WPARAM wParam, LPARAM lParam) {
    const COLORREF first = static_cast<COLORREF>(lParam);
    // lParam is the first colour; wParam, when nonzero, is the second, and zero gives a solid bar.
    SetGradientColors(first, wParam ? static_cast<COLORREF>(wParam) : first);
    Invalidate();
    return static_cast<LRESULT>(CLR_DEFAULT);
}

// Background colour requests are ignored.
LRESULT CProgressCtrlX::OnSetBkColor(WPARAM, LPARAM) { return static_cast<LRESULT>(CLR_DEFAULT); }

LRESULT CProgressCtrlX::OnSetText(WPARAM, LPARAM lParam) {
    // Window text sets the format string, so WM_GETTEXT returns the formatted bar text, not what
    // was set.
    m_strFormat = reinterpret_cast<LPCTSTR>(lParam) ? reinterpret_cast<LPCTSTR>(lParam) : "";
    Invalidate();
    return TRUE;
}

LRESULT CProgressCtrlX::OnGetText(WPARAM wParam, LPARAM lParam) {
    auto* buffer = reinterpret_cast<LPTSTR>(lParam);
    if (!buffer || wParam == 0)
        return 0;
    CString text = GetBarText();
    // At most wParam - 1 characters are copied, then a NUL is added.
    const int count = std::min(text.GetLength(), static_cast<int>(wParam) - 1);
    memcpy(buffer, static_cast<LPCTSTR>(text), static_cast<size_t>(count));
    buffer[count] = '\0';
    return count;
}

LRESULT CProgressCtrlX::OnGetTextLength(WPARAM, LPARAM) { return GetBarText().GetLength(); }

LRESULT CProgressCtrlX::OnSetFont(WPARAM wParam, LPARAM lParam) {
    m_hFont = reinterpret_cast<HFONT>(wParam);
    // A nonzero low word of lParam asks for an immediate redraw.
    if (LOWORD(lParam))
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return 0;
}

LRESULT CProgressCtrlX::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hFont); }
