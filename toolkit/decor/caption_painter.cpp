/*
 * Paints a window's caption itself, keeping the system from drawing over it. Attach subclasses the
 * window and starts a text-polling timer. WindowProc sends non-client painting, activation, text
 * and mouse messages to the handlers. They let the default handling run with some style bits
 * briefly removed, then call RedrawCaption. RedrawCaption builds one bitmap per active state from
 * the background, icon, buttons and text, keeps it while the caption size stays the same, and
 * copies it onto the window. ResetCache zeroes the cached size so the next redraw rebuilds both
 * bitmaps.
 */
#include "toolkit/decor/caption_painter.h"

#include <algorithm>

#include "afxext.h"
#include "toolkit/decor/registry_val_file.h"

IMPLEMENT_DYNAMIC(COXCaptionPainter, COXHookWnd)

namespace {

// A frame that shows itself active while one of its floating windows has the focus.
constexpr UINT kFrameStaysActive = 0x0020;

constexpr UINT kFirstWindowArrangeCommand = 0xE131;  // arrange icons, cascade, tile both ways
constexpr UINT kLastWindowArrangeCommand = 0xE134;

// Switches the minimize animation back on when it leaves scope, also when the
// handling in between throws.
class AnimationSuspension {
public:
    // With bKeep TRUE nothing changes. Otherwise the minimize animation is switched off only if it
    // was on and the change succeeded, so the destructor turns on only what this object turned
    // off.
    explicit AnimationSuspension(BOOL bKeep) {
        if (bKeep)
            return;
        // cbSize must be set before SPI_GETANIMATION and SPI_SETANIMATION will accept the
        // structure.
        ANIMATIONINFO info{};
        info.cbSize = sizeof(info);
        if (!::SystemParametersInfo(SPI_GETANIMATION, sizeof(info), &info, 0) || info.iMinAnimate == 0)
            return;
        info.iMinAnimate = 0;
        m_bSuspended = ::SystemParametersInfo(SPI_SETANIMATION, sizeof(info), &info, 0) != FALSE;
    }
    ~AnimationSuspension() {
        if (!m_bSuspended)
            return;
        ANIMATIONINFO info{};
        info.cbSize = sizeof(info);
        info.iMinAnimate = 1;
        ::SystemParametersInfo(SPI_SETANIMATION, sizeof(info), &info, 0);
    }
    AnimationSuspension(const AnimationSuspension&) = delete;
    AnimationSuspension& operator=(const AnimationSuspension&) = delete;

private:
    // Set only when this object turned the animation off; it is the one thing the destructor
    // checks.
    bool m_bSuspended = false;
};

// One channel of a gradient colour, cut to 8 bits.
int Channel(long long value) { return static_cast<int>(value & 0xFF); }

// Makes a new solid brush for each stripe and puts the old brush back before deleting it, because
// a brush still selected into the DC must not be deleted.
void FillStripe(HDC hDC, int x, int width, int height, COLORREF colour) {
    HBRUSH hBrush = ::CreateSolidBrush(colour);
    HGDIOBJ hOld = ::SelectObject(hDC, hBrush);
    ::PatBlt(hDC, x, 0, width, height, PATCOPY);
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBrush);
}

// Applies shade to each of the red, green and blue values on its own, then keeps the low 8 bits of
// each result.
template <class Shade>
COLORREF Shaded(COLORREF colour, Shade shade) {
    return RGB(Channel(shade(GetRValue(colour))), Channel(shade(GetGValue(colour))), Channel(shade(GetBValue(colour))));
}

// Looks only at windows with a permanent class-library object, so a window known only by its
// handle gives false.
bool IsKind(HWND hWnd, CRuntimeClass* pClass) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    return pWnd != nullptr && pWnd->IsKindOf(pClass);
}

}  // namespace

COXCaptionPainter::COXCaptionPainter() = default;

// Unhooking first puts the window's own procedure back before the painter is freed.
COXCaptionPainter::~COXCaptionPainter() {
    if (IsHooked())
        UnhookWindow();
}

// Registered message numbers are cached on first use; the same string gives the same number in
// every process of the session, so a painter can be reached through any window handle.
UINT COXCaptionPainter::SetCaptionPainterMessage() {
    static const UINT message = ::RegisterWindowMessage("_SET_CAPTION_PAINTER_");
    return message;
}

UINT COXCaptionPainter::GetCaptionPainterMessage() {
    static const UINT message = ::RegisterWindowMessage("_GET_CAPTION_PAINTER_");
    return message;
}

BOOL COXCaptionPainter::Attach(CWnd* pWnd) {
    HWND hWnd = pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr;
    // Both bits of WS_CAPTION (border and dialog frame) must be set; a window with only one of
    // them has no title bar to paint.
    if (hWnd == nullptr || (::GetWindowLong(hWnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION || IsThemed())
        return FALSE;
    if (!HookWindow(hWnd))
        return FALSE;
    // A painter used before keeps nothing of its last window's caption.
    ResetCache();
    // The colour depth decides whether a caption drag uses the system's move command (see
    // OnNcLButtonDown).
    ReadColorDepth();
    // With a window handle, SetTimer gives back the requested id on success. The 300 ms timer lets
    // WM_TIMER catch text changes that never pass through WM_SETTEXT. If it cannot start, the hook
    // is undone so the window is left as it was.
    if (::SetTimer(hWnd, kTextTimer, 300, nullptr) != kTextTimer) {
        UnhookWindow();
        return FALSE;
    }
    return TRUE;
}

// Bits per pixel of the window's DC, or 0 when no DC can be obtained.
void COXCaptionPainter::ReadColorDepth() {
    HDC hDC = ::GetWindowDC(m_hWndHooked);
    m_nColorDepth = hDC != nullptr ? ::GetDeviceCaps(hDC, BITSPIXEL) : 0;
    if (hDC != nullptr)
        ::ReleaseDC(m_hWndHooked, hDC);
}

// wParam 1 asks for the whole frame, which OnNcPaint splits into the system's part and the
// caption.
void COXCaptionPainter::SendNcPaint() const {
    if (m_hWndHooked != nullptr && ::IsWindow(m_hWndHooked))
        ::SendMessage(m_hWndHooked, WM_NCPAINT, 1, 0);
}

// A null pointer is ignored; otherwise the settings for the chosen state are copied.
void COXCaptionPainter::SetCaptionInfo(const COXCaptionInfo* pInfo, BOOL bActive) {
    if (pInfo != nullptr)
        GetCaptionInfo(bActive) = *pInfo;
}

// ---------------------------------------------------------------------------------
// Themes and versions

BOOL COXCaptionPainter::IsThemed() {
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof(version);
    // Any major version below 5, or a minor version of 0, counts as unthemed before any library is
    // loaded.
    if (!::GetVersionEx(&version) || version.dwMajorVersion < 5 || version.dwMinorVersion == 0)
        return FALSE;
    // The theme library is loaded only for this test and freed again, so nothing stays loaded
    // between calls.
    HMODULE hTheme = ::LoadLibrary("Uxtheme.dll");
    if (hTheme == nullptr)
        return FALSE;
    using IsAppThemedProc = BOOL (*)();
    auto pIsAppThemed = reinterpret_cast<IsAppThemedProc>(::GetProcAddress(hTheme, "IsAppThemed"));
    const BOOL bThemed = pIsAppThemed != nullptr && pIsAppThemed();
    ::FreeLibrary(hTheme);
    // Both the themed application and common controls 6.0 or later are needed: 6.0 gives (6 << 16)
    // | 0 = 0x60000, while 5.82 gives 0x50052 and fails.
    return bThemed && GetDllVersion("comctl32.dll") >= 0x60000;
}

DWORD COXCaptionPainter::GetDllVersion(LPCTSTR lpszDll) {
    HMODULE hModule = ::LoadLibrary(lpszDll);
    if (hModule == nullptr)
        return 0;
    DWORD dwVersion = 0;
    auto pGetVersion = reinterpret_cast<DLLGETVERSIONPROC>(::GetProcAddress(hModule, "DllGetVersion"));
    if (pGetVersion != nullptr) {
        DLLVERSIONINFO info{};
        info.cbSize = sizeof(info);
        // Major in the high word, minor in the low word; any failure leaves 0.
        if (SUCCEEDED(pGetVersion(&info)))
            dwVersion = (info.dwMajorVersion << 16) | info.dwMinorVersion;
    }
    ::FreeLibrary(hModule);
    return dwVersion;
}

// The hooked window's painter handles the message by copying pSource's settings into itself;
// GetCaptionPainter below copies the other way.
void COXCaptionPainter::SetCaptionPainter(CWnd* pWnd, COXCaptionPainter* pSource) {
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr)
        pWnd->SendMessage(SetCaptionPainterMessage(), 0, reinterpret_cast<LPARAM>(pSource));
}

void COXCaptionPainter::GetCaptionPainter(CWnd* pWnd, COXCaptionPainter* pTarget) {
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr)
        pWnd->SendMessage(GetCaptionPainterMessage(), 0, reinterpret_cast<LPARAM>(pTarget));
}

// ---------------------------------------------------------------------------------
// Temporary styles

namespace {

// Changes one of the window's style words, keeping the old value until it is restored;
// nothing while a change is kept.
void ChangeStyleWord(HWND hWnd, int nIndex, BOOL& bSaved, DWORD& dwSaved, DWORD dwBits, int nMode) {
    // Only the first change is saved; later calls do nothing until RestoreStyleWord, so the saved
    // word is always the window's original.
    if (bSaved || hWnd == nullptr)
        return;
    dwSaved = static_cast<DWORD>(::GetWindowLong(hWnd, nIndex));
    bSaved = TRUE;
    // nMode 0 adds the bits and any other value removes them.
    const DWORD dwStyle = nMode == 0 ? (dwSaved | dwBits) : (dwSaved & ~dwBits);
    ::SetWindowLong(hWnd, nIndex, static_cast<LONG>(dwStyle));
}

void RestoreStyleWord(HWND hWnd, int nIndex, BOOL& bSaved, DWORD dwSaved) {
    if (!bSaved)
        return;
    // The flag is cleared even when the window is gone, so a later change can be saved again.
    bSaved = FALSE;
    if (hWnd != nullptr && ::IsWindow(hWnd))
        ::SetWindowLong(hWnd, nIndex, static_cast<LONG>(dwSaved));
}

}  // namespace

// WindowProc undoes these changes at the start of the next message other than a style change.
void COXCaptionPainter::ModifyStyleTemporarily(DWORD dwBits, int nMode) {
    ChangeStyleWord(m_hWndHooked, GWL_STYLE, m_bStyleSaved, m_dwSavedStyle, dwBits, nMode);
}

void COXCaptionPainter::ModifyExStyleTemporarily(DWORD dwBits, int nMode) {
    ChangeStyleWord(m_hWndHooked, GWL_EXSTYLE, m_bExStyleSaved, m_dwSavedExStyle, dwBits, nMode);
}

void COXCaptionPainter::RestoreStyle() { RestoreStyleWord(m_hWndHooked, GWL_STYLE, m_bStyleSaved, m_dwSavedStyle); }

void COXCaptionPainter::RestoreExStyle() {
    RestoreStyleWord(m_hWndHooked, GWL_EXSTYLE, m_bExStyleSaved, m_dwSavedExStyle);
}

// ---------------------------------------------------------------------------------
// Drawing

CRect COXCaptionPainter::GetCaptionRect() const {
    // An empty rectangle when nothing is hooked, which RedrawCaption rejects through its size
    // check.
    CRect rect;
    if (m_hWndHooked == nullptr)
        return rect;
    ::GetWindowRect(m_hWndHooked, &rect);
    // Moved to the window's own origin: for a 400-pixel-wide window with 4-pixel frames the
    // caption runs from x 4 to 396.
    rect.OffsetRect(-rect.left, -rect.top);
    const DWORD dwStyle = static_cast<DWORD>(::GetWindowLong(m_hWndHooked, GWL_STYLE));
    const bool bSizable = (dwStyle & WS_THICKFRAME) != 0;
    // Sizable windows have thicker frames than dialog frames, so the inset follows WS_THICKFRAME.
    const int cx = ::GetSystemMetrics(bSizable ? SM_CXFRAME : SM_CXDLGFRAME);
    const int cy = ::GetSystemMetrics(bSizable ? SM_CYFRAME : SM_CYDLGFRAME);
    rect.left += cx;
    rect.right -= cx;
    rect.top += cy;
    const bool bTool = (::GetWindowLong(m_hWndHooked, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
    // Tool windows use the small caption height; one border is taken off the bottom.
    rect.bottom = rect.top + ::GetSystemMetrics(bTool ? SM_CYSMCAPTION : SM_CYCAPTION) - ::GetSystemMetrics(SM_CYBORDER);
    // A minimized window's caption is widened by one pixel on each side and raised by one pixel.
    if (::IsIconic(m_hWndHooked)) {
        rect.InflateRect(1, 0);
        rect.OffsetRect(0, -1);
    }
    return rect;
}

// Draws nothing for a destroyed window or a caption with no area.
void COXCaptionPainter::RedrawCaption() {
    if (m_hWndHooked == nullptr || !::IsWindow(m_hWndHooked))
        return;
    const CRect rect = GetCaptionRect();
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    HDC hWindowDC = ::GetWindowDC(m_hWndHooked);
    if (hWindowDC == nullptr)
        return;
    // A new size makes both states' bitmaps stale, so both are dropped. After ResetCache the
    // cached size is 0, so any caption with area forces a rebuild here.
    if (rect.Width() != m_nCachedWidth || rect.Height() != m_nCachedHeight) {
        m_nCachedWidth = rect.Width();
        m_nCachedHeight = rect.Height();
        m_bmpActive.DeleteObject();
        m_bmpInactive.DeleteObject();
    }
    CBitmap& bitmap = m_bActive ? m_bmpActive : m_bmpInactive;
    COXCaptionInfo* pInfo = m_bActive ? &m_infoActive : &m_infoInactive;
    CDC* pWindowDC = CDC::FromHandle(hWindowDC);
    CDC memDC;
    memDC.CreateCompatibleDC(pWindowDC);
    // The bitmap is drawn only when missing; later redraws at the same size just copy it.
    if (bitmap.GetSafeHandle() == nullptr) {
        bitmap.CreateCompatibleBitmap(pWindowDC, rect.Width(), rect.Height());
        CBitmap* pOld = memDC.SelectObject(&bitmap);
        CRect rectCaption(0, 0, rect.Width(), rect.Height());
        DrawCaptionBackground(&memDC, pInfo, &rectCaption);
        // The icon gives the left margin and the buttons the right margin; the text is drawn
        // between them, so it goes last.
        const int nLeft = DrawCaptionIcon(&memDC, pInfo, &rectCaption);
        int nWidth = rect.Width();
        const int nRight = DrawCaptionButtons(&memDC, pInfo, &nWidth);
        const SIZE size{rect.Width(), rect.Height()};
        const SIZE margins{nLeft, nRight};
        DrawCaptionText(&memDC, pInfo, &size, &margins);
        memDC.SelectObject(pOld);
    }
    // Selected again for the copy, because the build step above put the old bitmap back.
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    ::BitBlt(hWindowDC, rect.left, rect.top, rect.Width(), rect.Height(), memDC.GetSafeHdc(), 0, 0, SRCCOPY);
    memDC.SelectObject(pOld);
    ::ReleaseDC(m_hWndHooked, hWindowDC);
}

// W is kept as long long so the products in the square shading (up to t*t*c) fit without overflow.
void COXCaptionPainter::DrawCaptionBackground(CDC* pDC, COXCaptionInfo* pInfo, CRect* pRect) {
    HDC hDC = pDC->GetSafeHdc();
    const long long W = pRect->Width();
    const int H = pRect->Height();
    const COLORREF colour = pInfo->GetBackgroundColor(m_bActive);
    // Without gradient the whole caption is one flat fill.
    if (!pInfo->GetGradient()) {
        FillStripe(hDC, 0, static_cast<int>(W), H, colour);
        return;
    }
    if (W <= 0)
        return;
    // At least one shade, so the stripe width W / N never divides by zero.
    const long long N = std::max(pInfo->GetNumberShade(), 1);
    const int nAlgorithm = pInfo->GetGradientAlgorithm();
    // Algorithm 0 shades linearly and 1 by the square of the distance; other values draw no
    // coloured stripes, only the black fills.
    const bool bLinear = nAlgorithm == 0, bSquare = nAlgorithm == 1;
    const COLORREF black = RGB(0, 0, 0);
    switch (pInfo->GetGradientAlignment()) {
    case 0: {  // the colour at the right edge, black at the left
        // Width 100 with 4 shades gives 25-pixel stripes at x 100, 75, 50 and 25. Linear shading
        // at x 75 scales each channel to 75/100 of the colour. The last stripe start (25) is where
        // the black fill ends.
        const long long s = std::max(W / N, 1LL);
        long long x = W;
        long long last = W;
        for (; x > 0; x -= s) {
            const long long t = W - x;
            if (bLinear)
                FillStripe(hDC, static_cast<int>(x), static_cast<int>(s), H, Shaded(colour, [&](long long c) { return c * x / W; }));
            else if (bSquare)
                FillStripe(hDC, static_cast<int>(x), static_cast<int>(s), H,
                           Shaded(colour, [&](long long c) { return c - (t * t * c) / (W * W); }));
            last = x;
        }
        // Black covers from the left edge to the last stripe drawn.
        FillStripe(hDC, 0, static_cast<int>(last), H, black);
        break;
    }
    case 2: {  // the colour at the left edge, black at the right
        // Width 100 with 4 shades gives stripes at 0, 25, 50 and 75, each darker by x / W for
        // linear shading.
        const long long s = std::max(W / N, 1LL);
        long long last = 0;
        for (long long x = 0; x < W; x += s) {
            if (bLinear)
                FillStripe(hDC, static_cast<int>(x), static_cast<int>(s), H, Shaded(colour, [&](long long c) { return c - (x * c) / W; }));
            else if (bSquare)
                FillStripe(hDC, static_cast<int>(x), static_cast<int>(s), H,
                           Shaded(colour, [&](long long c) { return c - (x * x * c) / (W * W); }));
            last = x;
        }
        // The black fill starts at the last stripe's x and runs W - 1 - last pixels.
        FillStripe(hDC, static_cast<int>(last), static_cast<int>(W - 1 - last), H, black);
        break;
    }
    case 1: {  // the colour at both edges, black in the middle
        // Q is (W / 2) squared, the divisor of the square shading, so a colour is black at the
        // middle.
        const long long half = W / 2;
        const long long Q = W * W / 4;
        if (half <= 0 || Q <= 0)
            break;
        // The right half is split into 2 * N stripes: width 100 and 4 shades give half 50 and
        // stripes of 6.
        const long long s = std::max(half / (2 * N), 1LL);
        long long t = 0;
        // Walks from the right edge towards the middle: for width 100, t runs 0, 6, ... 48 and
        // stops at 54, drawing at x 100 - t.
        for (; half - t > 0; t += s) {
            const int x = static_cast<int>(2 * half - t);
            if (bLinear)
                FillStripe(hDC, x, static_cast<int>(s), H, Shaded(colour, [&](long long c) { return c * (half - t) / half; }));
            else if (bSquare)
                FillStripe(hDC, x, static_cast<int>(s), H, Shaded(colour, [&](long long c) { return c - (t * t * c) / Q; }));
        }
        // The gap at the middle is s + (half - t) wide: 6 + (50 - 54) = 2 pixels in the example.
        FillStripe(hDC, static_cast<int>(half), static_cast<int>(s + (half - t)), H, black);
        long long last = 0;
        // The left half from the left edge to the middle, darkening by x / half for linear
        // shading.
        for (long long x = 0; x <= half; x += s) {
            if (bLinear)
                FillStripe(hDC, static_cast<int>(x), static_cast<int>(s), H, Shaded(colour, [&](long long c) { return c - (x * c) / half; }));
            else if (bSquare)
                FillStripe(hDC, static_cast<int>(x), static_cast<int>(s), H,
                           Shaded(colour, [&](long long c) { return c - (x * x * c) / Q; }));
            last = x;
        }
        // Black from the last left stripe up to the middle.
        FillStripe(hDC, static_cast<int>(last), static_cast<int>(half - last), H, black);
        break;
    }
    default: break;
    }
}

// Returns the left margin for the text: 2 when no icon is shown, otherwise the icon cell width
// plus 2.
int COXCaptionPainter::DrawCaptionIcon(CDC* pDC, COXCaptionInfo* /*pInfo*/, CRect* /*pRect*/) {
    if (!(::GetWindowLong(m_hWndHooked, GWL_STYLE) & WS_SYSMENU))
        return 2;
    // The class's small icon comes first; WM_GETICON is asked only when the class has none.
    auto hIcon = reinterpret_cast<HICON>(::GetClassLongPtr(m_hWndHooked, GCLP_HICONSM));
    if (hIcon == nullptr)
        hIcon = reinterpret_cast<HICON>(::SendMessage(m_hWndHooked, WM_GETICON, ICON_SMALL, 0));
    if (hIcon == nullptr)
        return 2;
    // The icon fits the caption-button cell less 2 pixels, drawn 2 pixels in and 1 down.
    const int cx = ::GetSystemMetrics(SM_CXSIZE), cy = ::GetSystemMetrics(SM_CYSIZE);
    ::DrawIconEx(pDC->GetSafeHdc(), 2, 1, hIcon, cx - 2, cy - 2, 0, nullptr, DI_NORMAL);
    return cx + 2;
}

// Returns the width taken by the buttons at the right; only the width that pCaptionWidth points to
// is read.
int COXCaptionPainter::DrawCaptionButtons(CDC* pDC, COXCaptionInfo* /*pInfo*/, int* pCaptionWidth) {
    const DWORD dwStyle = static_cast<DWORD>(::GetWindowLong(m_hWndHooked, GWL_STYLE));
    if (!(dwStyle & WS_SYSMENU))
        return 0;
    const DWORD dwExStyle = static_cast<DWORD>(::GetWindowLong(m_hWndHooked, GWL_EXSTYLE));
    const bool bTool = (dwExStyle & WS_EX_TOOLWINDOW) != 0;
    const int cx = ::GetSystemMetrics(bTool ? SM_CXSMSIZE : SM_CXSIZE);
    const int cy = ::GetSystemMetrics(bTool ? SM_CYSMSIZE : SM_CYSIZE);
    const int W = *pCaptionWidth;
    HDC hDC = pDC->GetSafeHdc();
    // Close button cell at the right end, inset 2 pixels at the right, top and bottom.
    CRect rect(W - cx, 2, W - 2, cy - 2);
    ::DrawFrameControl(hDC, &rect, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    int nUsed = cx;
    // If either box style is set both buttons are drawn, and the missing one is shown disabled.
    if (dwStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        rect.OffsetRect(-cx, 0);
        UINT nState = ::IsZoomed(m_hWndHooked) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX;
        if (!(dwStyle & WS_MAXIMIZEBOX))
            nState |= DFCS_INACTIVE;
        ::DrawFrameControl(hDC, &rect, DFC_CAPTION, nState);
        // The minimize button sits cx - 2 pixels further left, so it touches the maximize button
        // without the 2-pixel gap.
        rect.OffsetRect(-(cx - 2), 0);
        nState = ::IsIconic(m_hWndHooked) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN;
        if (!(dwStyle & WS_MINIMIZEBOX))
            nState |= DFCS_INACTIVE;
        ::DrawFrameControl(hDC, &rect, DFC_CAPTION, nState);
        // Three cells in all: with cx 18 the text stops 54 pixels from the right.
        nUsed += 2 * cx;
    } else if (dwExStyle & WS_EX_CONTEXTHELP) {
        rect.OffsetRect(-cx, 0);
        ::DrawFrameControl(hDC, &rect, DFC_CAPTION, DFCS_CAPTIONHELP);
        nUsed += cx;
    }
    // Help is drawn only when neither box is present.
    return nUsed;
}

// The text read here is stored before any early return, so the timer compares against the text of
// the last drawing even when it was not drawn.
void COXCaptionPainter::DrawCaptionText(CDC* pDC, COXCaptionInfo* pInfo, const SIZE* pCaptionSize,
                                        const SIZE* pMargins) {
    CString sText;
    CWnd::FromHandle(m_hWndHooked)->GetWindowText(sText);
    m_sCaptionText = sText;
    // Nothing is drawn for empty text or when the margins leave no width.
    if (sText.IsEmpty() || pCaptionSize->cx - pMargins->cx - pMargins->cy <= 0)
        return;
    HDC hDC = pDC->GetSafeHdc();
    const bool bTool = (::GetWindowLong(m_hWndHooked, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
    LOGFONT lf{};
    CFont font;
    HGDIOBJ hOldFont = nullptr;
    // If the settings give no font or it cannot be made, the DC's current font is used.
    if ((bTool ? pInfo->GetSmallCaptionFont(&lf) : pInfo->GetCaptionFont(&lf)) && font.CreateFontIndirect(&lf))
        hOldFont = ::SelectObject(hDC, font.GetSafeHandle());
    ::SetTextColor(hDC, pInfo->GetTextColor(m_bActive));
    ::SetBkMode(hDC, TRANSPARENT);
    // The text rectangle spans the caption height between the icon and button margins;
    // GetTextFormat decides alignment and clipping.
    RECT rect{pMargins->cx, 0, pCaptionSize->cx - pMargins->cy, pCaptionSize->cy};
    ::DrawText(hDC, sText, sText.GetLength(), &rect, pInfo->GetTextFormat());
    // The made font is deselected before the CFont goes out of scope and deletes it.
    if (hOldFont != nullptr)
        ::SelectObject(hDC, hOldFont);
}

// ---------------------------------------------------------------------------------
// Messages

void COXCaptionPainter::OnNcPaint(HRGN hRgn) {
    CRect rectWindow;
    ::GetWindowRect(m_hWndHooked, &rectWindow);
    CRect rectCaption = GetCaptionRect();
    rectCaption.OffsetRect(rectWindow.TopLeft());
    // WM_NCPAINT uses 1 for the whole frame; only larger values are real regions, in screen
    // coordinates like rectCaption.
    const bool bRealRegion = reinterpret_cast<ULONG_PTR>(hRgn) > 1;
    // A region that misses the caption is left wholly to the default handling.
    if (bRealRegion && !::RectInRegion(hRgn, &rectCaption)) {
        COXHookWnd::WindowProc(WM_NCPAINT, reinterpret_cast<WPARAM>(hRgn), 0);
        return;
    }
    // The system paints the frame without the caption, which is ours.
    HRGN hCaption = ::CreateRectRgnIndirect(&rectCaption);
    // The system gets the frame minus the caption, either from the given region or from the whole
    // window, so it never paints over what RedrawCaption draws next.
    HRGN hUpdate = ::CreateRectRgn(0, 0, 0, 0);
    if (bRealRegion) {
        ::CombineRgn(hUpdate, hRgn, hCaption, RGN_DIFF);
    } else {
        HRGN hWhole = ::CreateRectRgnIndirect(&rectWindow);
        ::CombineRgn(hUpdate, hWhole, hCaption, RGN_DIFF);
        ::DeleteObject(hWhole);
    }
    COXHookWnd::WindowProc(WM_NCPAINT, reinterpret_cast<WPARAM>(hUpdate), 0);
    ::DeleteObject(hUpdate);
    ::DeleteObject(hCaption);
    // The caption is drawn after the system's frame, so it ends up on top.
    RedrawCaption();
}

BOOL COXCaptionPainter::OnNcActivate(BOOL bActive) {
    // The last sent message's lParam is passed on unchanged to the default handling.
    const LPARAM lParam = AfxGetThreadState()->m_lastSentMsg.lParam;
    auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(m_hWndHooked));
    // A window that is not a frame is handled only when its state really changes, then repainted
    // whole.
    if (pFrame == nullptr) {
        if ((bActive != FALSE) == (m_bActive != FALSE))
            return TRUE;
        COXHookWnd::WindowProc(WM_NCACTIVATE, bActive, lParam);
        m_bActive = bActive;
        SendNcPaint();
        return TRUE;
    }
    // A frame flagged to stay active is shown active whatever bActive says; a disabled frame is
    // always shown inactive.
    BOOL bEffective = (pFrame->m_nFlags & kFrameStaysActive) ? TRUE : bActive;
    if (!pFrame->IsWindowEnabled())
        bEffective = FALSE;
    // An inactive frame that stays inactive only has its caption redrawn from the bitmap.
    if ((bEffective != FALSE) == (m_bActive != FALSE) && !bEffective) {
        RedrawCaption();
        return TRUE;
    }
    // The guard keeps the WM_NCACTIVATE messages sent below, which can come back to this painter,
    // from repeating this block.
    if (!m_bInActivation) {
        m_bInActivation = TRUE;
        CFrameWnd* pActive = pFrame->GetActiveFrame();
        if (pActive != nullptr) {
            pActive->SendMessage(WM_NCACTIVATE, TRUE);
            pActive->SendMessage(WM_NCPAINT, 1);
        }
        // The two loops run only when the window has a next sibling. Frames after it, except the
        // active frame, are told they are inactive; then the window itself and every frame before
        // it.
        HWND hNext = ::GetWindow(m_hWndHooked, GW_HWNDNEXT);
        if (hNext != nullptr) {
            for (HWND h = hNext; h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
                auto* pOther = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(h));
                if (pOther != nullptr && pOther != pActive)
                    pOther->SendMessage(WM_NCACTIVATE, FALSE);
            }
            for (HWND h = m_hWndHooked; h != nullptr; h = ::GetWindow(h, GW_HWNDPREV)) {
                auto* pOther = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(h));
                if (pOther != nullptr)
                    pOther->SendMessage(WM_NCACTIVATE, FALSE);
            }
        }
        m_bInActivation = FALSE;
    }
    // The messages sent above may have led to the window being unhooked, and then there is nothing
    // left to paint.
    if (m_hWndHooked == nullptr)
        return TRUE;
    COXHookWnd::WindowProc(WM_NCACTIVATE, bEffective, lParam);
    m_bActive = bEffective;
    SendNcPaint();
    return TRUE;
}

void COXCaptionPainter::OnSetText(LPCTSTR lpszText) {
    const LPARAM lParam = reinterpret_cast<LPARAM>(lpszText);
    CWnd* pWnd = CWnd::FromHandlePermanent(m_hWndHooked);
    auto* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, pWnd);
    auto* pMDIFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, pWnd);
    BOOL bMaximized = FALSE;
    CMDIFrameWnd* pChildFrame = pChild != nullptr ? pChild->GetMDIFrame() : nullptr;
    // An active maximized MDI child shows its text in the frame's caption, so the frame must not
    // draw while the text changes.
    if (pChildFrame != nullptr && pChildFrame->MDIGetActive(&bMaximized) == pChild && bMaximized) {
        // The frame shows the maximized child's text in its own caption: it must not
        // draw while the text changes.
        HWND hFrame = pChildFrame->GetSafeHwnd();
        const LONG style = ::GetWindowLong(hFrame, GWL_STYLE);
        ::SetWindowLong(hFrame, GWL_STYLE, style & ~static_cast<LONG>(WS_VISIBLE));
        COXHookWnd::WindowProc(WM_SETTEXT, 0, lParam);
        // Only the visible bit the frame had before is put back, and only if the frame still
        // exists.
        if (::IsWindow(hFrame))
            ::SetWindowLong(hFrame, GWL_STYLE, ::GetWindowLong(hFrame, GWL_STYLE) | (style & WS_VISIBLE));
    } else if (pMDIFrame != nullptr && pMDIFrame->MDIGetActive(&bMaximized) != nullptr && bMaximized) {
        // An MDI frame with a maximized child is hidden while its text is set.
        ModifyStyleTemporarily(WS_VISIBLE, 1);
        COXHookWnd::WindowProc(WM_SETTEXT, 0, lParam);
        RestoreStyle();
    } else {
        // Any other window loses WS_CAPTION during the default handling, so that handling finds no
        // caption to paint over this one.
        ModifyStyleTemporarily(WS_CAPTION, 1);
        COXHookWnd::WindowProc(WM_SETTEXT, 0, lParam);
        RestoreStyle();
    }
    // New text means a new bitmap.
    ResetCache();
    RedrawCaption();
}

// A click on the caption of an inactive window activates it first. For an MDI child, WM_ACTIVATE
// goes to its parent.
LRESULT COXCaptionPainter::OnNcLButtonDown(UINT nHitTest, LPARAM lParam) {
    HWND hWnd = m_hWndHooked;
    if (nHitTest == HTCAPTION) {
        if (!m_bActive) {
            HWND hTarget = hWnd;
            if (IsKind(hWnd, RUNTIME_CLASS(CMDIChildWnd)) && ::GetParent(hWnd) != nullptr)
                hTarget = ::GetParent(hWnd);
            ::SendMessage(hTarget, WM_ACTIVATE, WA_ACTIVE, 0);
            RedrawCaption();
        }
        // At 8 bits per pixel or fewer, caption drags go straight to the system move command,
        // except for mini dock frames.
        if (m_nColorDepth < 9 && !IsKind(hWnd, RUNTIME_CLASS(CMiniDockFrameWnd)))
            return ::SendMessage(hWnd, WM_SYSCOMMAND, SC_MOVE, lParam);
    }
    // Clicks on caption buttons keep the caption style so the system handles them; any other click
    // gets WS_CAPTION removed during the default handling.
    const bool bButton = nHitTest == HTCLOSE || nHitTest == HTHELP || nHitTest == HTMAXBUTTON || nHitTest == HTMINBUTTON;
    if (!bButton)
        ModifyStyleTemporarily(WS_CAPTION, 1);
    const LRESULT result = COXHookWnd::WindowProc(WM_NCLBUTTONDOWN, nHitTest, lParam);
    // The default handling can run a modal loop during which the window may be unhooked, so
    // nothing more is done then.
    if (IsHooked()) {
        if (nHitTest == HTHELP)
            RedrawCaption();
        else if (!bButton)
            RestoreStyle();
    }
    return result;
}

// The suspension object restores the animation when this returns, also when the handling throws.
LRESULT COXCaptionPainter::DefaultWithoutAnimation(UINT msg, WPARAM wParam, LPARAM lParam) {
    AnimationSuspension suspension(m_bKeepAnimation);
    return COXHookWnd::WindowProc(msg, wParam, lParam);
}

LRESULT COXCaptionPainter::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Style change messages are exempt because SetWindowLong on the style sends them; restoring
    // there would undo a temporary change at once.
    if (msg != WM_STYLECHANGING && msg != WM_STYLECHANGED) {
        RestoreStyle();
        RestoreExStyle();
    }
    // Both registered messages carry another painter in lParam. Get copies this painter's settings
    // into it, Set copies its settings into this one. Null or this painter itself does nothing,
    // and 1 is returned in every case.
    if (msg == GetCaptionPainterMessage() || msg == SetCaptionPainterMessage()) {
        auto* pOther = reinterpret_cast<COXCaptionPainter*>(lParam);
        if (pOther == nullptr || pOther == this)
            return 1;
        if (msg == GetCaptionPainterMessage()) {
            pOther->ResetCache();
            pOther->m_infoActive = m_infoActive;
            pOther->m_infoInactive = m_infoInactive;
        } else {
            ResetCache();
            m_infoActive = pOther->m_infoActive;
            m_infoInactive = pOther->m_infoInactive;
        }
        return 1;
    }
    switch (msg) {
    case WM_SYSCOMMAND:
        // Minimize, maximize and restore run without the animation; close keeps the default
        // handling. All four redraw the caption first.
        if (wParam == SC_MINIMIZE || wParam == SC_MAXIMIZE || wParam == SC_RESTORE || wParam == SC_CLOSE) {
            RedrawCaption();
            if (wParam == SC_CLOSE)
                return COXHookWnd::WindowProc(msg, wParam, lParam);
            return DefaultWithoutAnimation(msg, wParam, lParam);
        }
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    case WM_COMMAND:
        // The window-arrange commands run without the animation.
        if (LOWORD(wParam) >= kFirstWindowArrangeCommand && LOWORD(wParam) <= kLastWindowArrangeCommand)
            return DefaultWithoutAnimation(msg, wParam, lParam);
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    // Only the painter's own timer is handled: a text change not seen by WM_SETTEXT rebuilds and
    // redraws the caption.
    case WM_TIMER:
        // Other timers of the window are its own business.
        if (wParam != kTextTimer)
            return COXHookWnd::WindowProc(msg, wParam, lParam);
        {
            CString sText;
            CWnd::FromHandle(m_hWndHooked)->GetWindowText(sText);
            if (sText != m_sCaptionText) {
                ResetCache();
                RedrawCaption();
            }
        }
        return 0;
    // The polling timer is stopped while the window still exists.
    case WM_DESTROY:
        ::KillTimer(m_hWndHooked, kTextTimer);
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    case WM_SETTEXT:
        OnSetText(reinterpret_cast<LPCTSTR>(lParam));
        return TRUE;
    // Colours or settings changed: the depth is read again and both bitmaps are rebuilt.
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        ReadColorDepth();
        ResetCache();
        RedrawCaption();
        return 0;
    // A style change can change the caption's buttons and icon, so the cache is dropped before the
    // shared redraw below.
    case WM_STYLECHANGED:
        ResetCache();
        [[fallthrough]];
    case WM_CANCELMODE:
    case WM_HELP:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT: {
        const LRESULT result = COXHookWnd::WindowProc(msg, wParam, lParam);
        RedrawCaption();
        return result;
    }
    // Only MDI children are redrawn after restore, minimize or maximize.
    case WM_SIZE:
        if (IsKind(m_hWndHooked, RUNTIME_CLASS(CMDIChildWnd)) &&
            (wParam == SIZE_RESTORED || wParam == SIZE_MINIMIZED || wParam == SIZE_MAXIMIZED)) {
            const LRESULT result = COXHookWnd::WindowProc(msg, wParam, lParam);
            RedrawCaption();
            return result;
        }
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    case WM_SETCURSOR:
        // Over a sizing border (HTLEFT to HTBOTTOMRIGHT) the caption style is removed while the
        // cursor is set.
        if (LOWORD(lParam) >= HTLEFT && LOWORD(lParam) <= HTBOTTOMRIGHT) {
            ModifyStyleTemporarily(WS_CAPTION, 1);
            const LRESULT result = COXHookWnd::WindowProc(msg, wParam, lParam);
            RestoreStyle();
            return result;
        }
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    // The painter draws the caption itself after the default frame painting; 0 is returned as for
    // a handled message.
    case WM_NCPAINT:
        OnNcPaint(reinterpret_cast<HRGN>(wParam));
        return 0;
    case WM_NCACTIVATE: return OnNcActivate(static_cast<BOOL>(wParam));
    case WM_NCLBUTTONDOWN: return OnNcLButtonDown(static_cast<UINT>(wParam), lParam);
    // A double click on the caption of a window with a maximize box toggles maximize and restore
    // through WM_SYSCOMMAND, then redraws.
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && (::GetWindowLong(m_hWndHooked, GWL_STYLE) & WS_MAXIMIZEBOX)) {
            const LRESULT result =
                ::SendMessage(m_hWndHooked, WM_SYSCOMMAND, ::IsZoomed(m_hWndHooked) ? SC_RESTORE : SC_MAXIMIZE, 0);
            RedrawCaption();
            return result;
        }
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    default: return COXHookWnd::WindowProc(msg, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------
// The registry

namespace {

// Runs a step on the registry-value file of each state's value ("Active", then
// "Inactive") under the application's key; FALSE when the application keeps no registry
// key or a step raises an exception of the class library.
template <class Step>
BOOL ForEachStateValue(LPCTSTR lpszSubKey, Step step) {
    // Active is handled before Inactive; the result comes from WithApplicationRegistryKey, which
    // gives FALSE when no application key exists or a step throws.
    return WithApplicationRegistryKey([&](HKEY hKey) {
        for (BOOL bActive : {TRUE, FALSE}) {
            COXRegistryValFile file(hKey, lpszSubKey, bActive ? "Active" : "Inactive");
            step(file, bActive);
        }
        return TRUE;
    });
}

}  // namespace

BOOL COXCaptionPainter::SaveState(LPCTSTR lpszSubKey) {
    return ForEachStateValue(lpszSubKey, [&](COXRegistryValFile& file, BOOL bActive) {
        // Closing the archive flushes the buffered bytes into the value file before the next state
        // is handled.
        CArchive ar(&file, CArchive::store, 4096);
        GetCaptionInfo(bActive).Serialize(ar);
        ar.Close();
    });
}

BOOL COXCaptionPainter::LoadState(LPCTSTR lpszSubKey, BOOL bRedraw) {
    const BOOL bResult = ForEachStateValue(lpszSubKey, [&](COXRegistryValFile& file, BOOL bActive) {
        // An empty or missing value leaves this state's settings as they are.
        if (file.GetLength() == 0)
            return;
        // Read whole before it replaces anything: a bad value changes nothing.
        COXCaptionInfo info;
        // The value is read into a temporary object and swapped in only after a complete read. An
        // exception while reading leaves this state unchanged, though a state already read earlier
        // in the loop keeps its new settings.
        CArchive ar(&file, CArchive::load, 4096);
        info.Serialize(ar);
        ar.Close();
        GetCaptionInfo(bActive).Swap(info);
    });
    // The redraw happens only after both states were read without failure and a redraw was asked
    // for.
    if (bResult && bRedraw) {
        ResetCache();
        SendNcPaint();
    }
    return bResult;
}
