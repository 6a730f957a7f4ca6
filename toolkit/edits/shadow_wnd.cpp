/*
 * Paints a four-pixel drop shadow along the right and bottom edges of a window rectangle by
 * reading each screen pixel beneath it and darkening it, with strengths that fade in near the
 * corners. DrawShadow visits the pixels in a fixed order, so it can record every written colour
 * into an array and later replay that array into another device context without reading the
 * screen. The window repaints its shadow on each erase, after first letting the windows below
 * finish their pending paints so the screen shows their final content.
 */
#include "toolkit/edits/shadow_wnd.h"

#include <vector>

namespace {

// The width of the shadow bands, and the rows (or columns) that fade in at their start.
constexpr int kBand = 4;

}  // namespace

IMPLEMENT_DYNAMIC(COXShdWnd, CWnd)

BEGIN_MESSAGE_MAP(COXShdWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

COXShdWnd::COXShdWnd() : m_mapColors(10) { m_mapColors.InitHashTable(17, FALSE); }

COXShdWnd::~COXShdWnd() { m_mapColors.RemoveAll(); }

COLORREF COXShdWnd::GetShadowColor(int nDarkness, COLORREF clr) {
    // A darkness of 55 gives f = 200, so a channel of 255 becomes 200 and 0 stays 0.
    const int f = 255 - nDarkness;
    return RGB(::MulDiv(GetRValue(clr), f, 255), ::MulDiv(GetGValue(clr), f, 255), ::MulDiv(GetBValue(clr), f, 255));
}

COLORREF COXShdWnd::GetScreenPixel(HDC hdc, int x, int y, BOOL bReplay) {
    // On replay the screen is not read; SetShadowPixel replaces this value with the recorded
    // colour.
    return bReplay ? 0 : ::GetPixel(hdc, x, y);
}

void COXShdWnd::SetShadowPixel(HDC hdc, int x, int y, COLORREF clr, BOOL bRecord, BOOL bReplay, CDWordArray* pColors,
                               INT_PTR* pIndex) {
    if (bReplay) {
        // Replay takes the colours in the order they were recorded, which matches only because
        // DrawShadow always visits the pixels in the same order.
        if (*pIndex >= pColors->GetSize())
            AfxThrowInvalidArgException();
        clr = pColors->GetAt((*pIndex)++);
    }
    ::SetPixelV(hdc, x, y, clr);
    if (bRecord)
        pColors->Add(clr);
}

void COXShdWnd::DrawShadow(HDC hdcTarget, LPCRECT lpRectWindow, CDWordArray* pColors) {
    // A non-empty array means replay; an empty one means record.
    const BOOL bReplay = pColors != nullptr && pColors->GetSize() > 0;
    const BOOL bRecord = pColors != nullptr && !bReplay;
    const int L = lpRectWindow->left, T = lpRectWindow->top, R = lpRectWindow->right, B = lpRectWindow->bottom;
    HWND hDesktop = ::GetDesktopWindow();
    HDC hdcScreen = bReplay ? nullptr : ::GetWindowDC(hDesktop);
    INT_PTR nIndex = 0;
    // f out of 255; 255 copies the screen pixel unchanged.
    auto shade = [&](int x, int y, int f) {
        COLORREF clr = GetScreenPixel(hdcScreen, x, y, bReplay);
        if (!bReplay && f != 255)
            clr = RGB(::MulDiv(GetRValue(clr), f, 255), ::MulDiv(GetGValue(clr), f, 255), ::MulDiv(GetBValue(clr), f, 255));
        // Screen coordinates become target coordinates relative to the rectangle's top-left
        // corner.
        SetShadowPixel(hdcTarget, x - L, y - T, clr, bRecord, bReplay, pColors, &nIndex);
    };
    try {
        for (int k = 0; k < kBand; ++k) {
            // k = 0 is the outermost column, R - 1, and k = 3 the innermost.
            const int x = R - 1 - k;
            for (int y = T; y <= T + 3; ++y)
                shade(x, y, 255);
            // This fades in below the top: for k = 0 the factors rise from 235 at row T + 7 to 250
            // at T + 4; for k = 3 they rise from 175 to 235.
            for (int j = 0; j < kBand; ++j)
                shade(x, T + 7 - j, 235 - 20 * k + j * (5 + 5 * k));
            // The middle rows shade darker towards the inside: 230, 205, 180 and 155 out of 255
            // for k = 0 to 3.
            for (int y = T + 8; y <= B - 5; ++y)
                shade(x, y, 230 - 25 * k);
            for (int j = 0; j < kBand; ++j)
                shade(x, B - 1 - j, 250 - 5 * k - j * (5 + 5 * k));
        }
        for (int k = 0; k < kBand; ++k) {
            const int y = B - 1 - k;
            for (int x = L + 3; x >= L; --x)
                shade(x, y, 255);
            for (int j = 0; j < kBand; ++j)
                shade(L + 7 - j, y, 235 - 20 * k + j * (5 + 5 * k));
            // The bottom band stops at R - 5, so the corner pixels are written only once, by the
            // right band.
            for (int x = L + 8; x <= R - 5; ++x)
                shade(x, y, 230 - 25 * k);
        }
    } catch (...) {
        if (hdcScreen != nullptr)
            ::ReleaseDC(hDesktop, hdcScreen);
        // The screen context is released before the exception leaves.
        throw;
    }
    if (hdcScreen != nullptr)
        ::ReleaseDC(hDesktop, hdcScreen);
}

void COXShdWnd::DispatchPendingPaints() {
    // Each window below paints once: a window that never validates would otherwise keep
    // its WM_PAINT in the queue for ever.
    std::vector<HWND> painted;
    MSG msg;
    // This runs at most kMaxPaintRounds times; PM_NOREMOVE leaves each message queued, so meeting
    // a window already handled means its paint is still pending, and the loop stops.
    for (int nRound = 0; nRound < kMaxPaintRounds && ::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE);
         ++nRound) {
        for (HWND hWnd : painted)
            if (hWnd == msg.hwnd)
                return;
        painted.push_back(msg.hwnd);
        ::DispatchMessage(&msg);
    }
}

BOOL COXShdWnd::OnEraseBkgnd(CDC* pDC) {
    DispatchPendingPaints();
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    DrawShadow(pDC->GetSafeHdc(), &rectWindow, nullptr);
    // FALSE reports the background as not erased; only the shadow pixels are drawn.
    return FALSE;
}

void COXShdWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos) { CWnd::OnWindowPosChanged(lpwndpos); }
