/*
 * Puts a bitmap on the screen in a small top-most window that does not take activation, with the
 * bitmap's transparent colour cut away by a window region. A maker can be registered to supply the
 * mark object; without one, OXMakeOriginMark returns the built-in window class. On this class,
 * LoadBitmap must succeed before Show. Show creates the window once, captures the screen beneath,
 * shows it, and can start a timer that hides it. Hide and that timeout use the same timer id, so a
 * later call replaces an earlier one.
 */
#include "toolkit/decor/origin_mark.h"

#include <atomic>

namespace {

// The registered maker is atomic, so it can be read and replaced from different threads.
std::atomic<OXOriginMarkMaker> g_pfnMaker{nullptr};

constexpr UINT_PTR kHideTimer = 1;

// A top-most tool window showing the bitmap, transparent colour cut away by a region.
class COwnOriginMark : public COXOriginMark, public CWnd {
public:
    // Destroying the window here also stops its timer.
    ~COwnOriginMark() override {
        if (::IsWindow(m_hWnd))
            DestroyWindow();
    }

    BOOL LoadBitmap(UINT nBitmapID, COLORREF clrTransparent) override {
        // The previous bitmap is released first. If loading fails, no bitmap is left, and Show
        // then returns FALSE.
        m_bitmap.DeleteObject();
        if (!m_bitmap.LoadBitmap(nBitmapID))
            return FALSE;
        BITMAP info{};
        m_bitmap.GetBitmap(&info);
        m_size = CSize(info.bmWidth, info.bmHeight);
        m_clrTransparent = clrTransparent;
        return TRUE;
    }

    BOOL Show(int nTimeOut, CWnd* pParentWnd, CPoint ptTopLeft) override {
        if (m_bitmap.GetSafeHandle() == nullptr)
            return FALSE;
        // The window is created once and then reused; later calls only move and reshow it.
        if (!::IsWindow(m_hWnd) &&
            !CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, AfxRegisterWndClass(0), "", WS_POPUP, ptTopLeft.x, ptTopLeft.y,
                      m_size.cx, m_size.cy, pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr, nullptr))
            return FALSE;
        ::SetWindowRgn(m_hWnd, MakeRegion(), FALSE);
        // The screen is captured before SWP_SHOWWINDOW; if captured afterwards, the copy would
        // hold the window itself.
        KeepScreenBeneath(ptTopLeft);
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, ptTopLeft.x, ptTopLeft.y, m_size.cx, m_size.cy,
                       SWP_SHOWWINDOW | SWP_NOACTIVATE);
        UpdateWindow();
        // With a timeout of zero or less, the mark stays up until Hide is called.
        if (nTimeOut > 0)
            SetTimer(kHideTimer, static_cast<UINT>(nTimeOut), nullptr);
        return TRUE;
    }

    BOOL Hide(int nDelay) override {
        if (!::IsWindow(m_hWnd))
            return TRUE;
        // A delayed hide reuses the timeout's timer, so it replaces any pending timeout.
        if (nDelay > 0)
            SetTimer(kHideTimer, static_cast<UINT>(nDelay), nullptr);
        else
            ShowWindow(SW_HIDE);
        return TRUE;
    }

    CSize GetBitmapSize() const override { return m_size; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_PAINT: {
            // The screen beneath first, for displays that show the window's whole
            // rectangle whatever its region.
            CPaintDC dc(this);
            CDC memory;
            memory.CreateCompatibleDC(&dc);
            CBitmap* pOld = memory.SelectObject(&m_beneath);
            dc.BitBlt(0, 0, m_size.cx, m_size.cy, &memory, 0, 0, SRCCOPY);
            memory.SelectObject(&m_bitmap);
            ::TransparentBlt(dc.GetSafeHdc(), 0, 0, m_size.cx, m_size.cy, memory.GetSafeHdc(), 0, 0, m_size.cx,
                             m_size.cy, TransparentColour(memory));
            memory.SelectObject(pOld);
            return 0;
        }
        case WM_TIMER:
            if (wParam == kHideTimer) {
                KillTimer(kHideTimer);
                ShowWindow(SW_HIDE);
                return 0;
            }
            break;
        case WM_MOUSEACTIVATE:
            // Clicking the mark never activates it.
            return MA_NOACTIVATE;
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    // CLR_DEFAULT means the colour of the bitmap's top-left pixel; memory holds the bitmap.
    COLORREF TransparentColour(CDC& memory) const {
        // CLR_DEFAULT takes the bitmap's top-left pixel, so callers need not know the colour.
        return m_clrTransparent == CLR_DEFAULT ? memory.GetPixel(0, 0) : m_clrTransparent;
    }

    void KeepScreenBeneath(CPoint ptTopLeft) {
        HDC hScreen = ::GetDC(nullptr);
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        m_beneath.DeleteObject();
        m_beneath.CreateCompatibleBitmap(CDC::FromHandle(hScreen), m_size.cx, m_size.cy);
        CBitmap* pOld = memory.SelectObject(&m_beneath);
        ::BitBlt(memory.GetSafeHdc(), 0, 0, m_size.cx, m_size.cy, hScreen, ptTopLeft.x, ptTopLeft.y, SRCCOPY);
        memory.SelectObject(pOld);
        ::ReleaseDC(nullptr, hScreen);
    }

    // Every pixel but the transparent colour.
    HRGN MakeRegion() {
        CDC memory;
        memory.CreateCompatibleDC(nullptr);
        CBitmap* pOld = memory.SelectObject(&m_bitmap);
        const COLORREF clrCut = TransparentColour(memory);
        HRGN hRegion = ::CreateRectRgn(0, 0, 0, 0);
        for (int y = 0; y < m_size.cy; ++y) {
            // Each row is scanned into runs of pixels that are not transparent, and each run
            // becomes a 1-pixel-high rectangle joined to the region. For a row reading T T X X X T
            // X, the runs are x 2 to 5 and 6 to 7. An all-transparent bitmap gives an empty
            // region.
            for (int x = 0; x < m_size.cx;) {
                while (x < m_size.cx && memory.GetPixel(x, y) == clrCut)
                    ++x;
                const int nStart = x;
                while (x < m_size.cx && memory.GetPixel(x, y) != clrCut)
                    ++x;
                if (x > nStart) {
                    HRGN hRun = ::CreateRectRgn(nStart, y, x, y + 1);
                    ::CombineRgn(hRegion, hRegion, hRun, RGN_OR);
                    ::DeleteObject(hRun);
                }
            }
        }
        memory.SelectObject(pOld);
        return hRegion;
    }

    CBitmap m_bitmap;
    CBitmap m_beneath;
    CSize m_size{0, 0};
    COLORREF m_clrTransparent = CLR_DEFAULT;
};

}  // namespace

void OXRegisterOriginMarkMaker(OXOriginMarkMaker pfnMaker) { g_pfnMaker.store(pfnMaker); }

std::unique_ptr<COXOriginMark> OXMakeOriginMark() {
    // A registered maker takes precedence, and its returned pointer is owned by the result.
    if (OXOriginMarkMaker pfnMaker = g_pfnMaker.load())
        return std::unique_ptr<COXOriginMark>(pfnMaker());
    return std::make_unique<COwnOriginMark>();
}
