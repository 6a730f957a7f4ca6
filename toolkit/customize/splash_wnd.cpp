/*
 * Loads a bitmap from a resource or a file, checks its header against the bytes there are, and
 * keeps both a screen-compatible bitmap for painting and a copy of the pixel rows for colour
 * lookups. Loading into a window passes the picture to SetUpRegion, which settles the transparent
 * colour and has BuildRegion trace the outline of the opaque pixels into a polygon region. Show
 * creates the popup, and OnCreate applies a copy of that region, centres the window, starts the
 * timer and takes the mouse capture. The window ends through the timer, a click or key,
 * SetDisplayTime or a new Show. An auto-delete object frees itself either in Close or, when the
 * window is destroyed some other way, in PostNcDestroy; m_bHoldDelete keeps the two from both
 * deleting it.
 */
#include "toolkit/customize/splash_wnd.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Compared with the first two file bytes read little-endian, low byte first.
constexpr WORD kBitmapSignature = 0x4D42;  // "BM"
// Only these bytes of the file header are skipped; the pixel rows are then taken to follow the
// colour table directly.
constexpr DWORD kFileHeaderSize = 14;
constexpr UINT kFileBlockSize = 1024;
constexpr DWORD kInfoHeaderSize = sizeof(BITMAPINFOHEADER);

// The eight neighbours of a pixel, in the order the outline trace tries them (y grows
// downward).
constexpr POINT kNeighbours[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};

// 1, 4 and 8 bits are palette indexes and 24 and 32 are blue-green-red bytes, the only layouts
// GetPixel decodes.
bool IsSupportedBitCount(WORD nBitCount) {
    return nBitCount == 1 || nBitCount == 4 || nBitCount == 8 || nBitCount == 24 || nBitCount == 32;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The picture.

COXSplashWndDIB::COXSplashWndDIB() = default;

COXSplashWndDIB::~COXSplashWndDIB() { Clear(); }

// With the last column and row at -1, GetPixel answers CLR_INVALID for every point until a picture
// is loaded.
void COXSplashWndDIB::Clear() {
    delete m_pBitmap;
    m_pBitmap = nullptr;
    delete m_pPalette;
    m_pPalette = nullptr;
    m_header = BITMAPINFOHEADER{};
    m_pixels.RemoveAll();
    m_nRowBytes = 0;
    m_nLastColumn = -1;
    m_nLastRow = -1;
    m_nBitCount = 0;
    m_bTopDown = FALSE;
}

BOOL COXSplashWndDIB::LoadPacked(const BYTE* pData, DWORD nSize) {
    // Everything the header claims is checked against the bytes there are before any
    // of it is used: a picture is a file the user picked.
    if (pData == nullptr || nSize < kInfoHeaderSize)
        return FALSE;
    BITMAPINFOHEADER header;
    std::memcpy(&header, pData, kInfoHeaderSize);
    // A larger biSize is accepted, so later header versions pass; the colour table is then looked
    // for after all biSize bytes.
    if (header.biSize < kInfoHeaderSize || header.biSize > nSize)
        return FALSE;
    // A negative height marks top-down rows; the single value below -0x7FFFFFFF is refused because
    // it cannot be negated.
    if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight < -0x7FFFFFFF)
        return FALSE;
    if (!IsSupportedBitCount(header.biBitCount) || header.biCompression != BI_RGB)
        return FALSE;
    // An indexed picture may list at most 2^bits colours, for example 16 at 4 bits; a 24- or
    // 32-bit picture may carry an optional table of up to 256.
    const ULONGLONG nMaxColors = header.biBitCount <= 8 ? (1ULL << header.biBitCount) : 256;
    if (header.biClrUsed > nMaxColors)
        return FALSE;
    // A zero count means the full table for indexed pictures and no table for 24- and 32-bit ones.
    const ULONGLONG nColors = header.biClrUsed != 0 ? header.biClrUsed : (header.biBitCount <= 8 ? nMaxColors : 0);
    const ULONGLONG nColorBytes = nColors * sizeof(RGBQUAD);
    const ULONGLONG nHeight = header.biHeight < 0 ? -static_cast<LONGLONG>(header.biHeight) : header.biHeight;
    // Rows are padded to whole 32-bit words: 10 pixels at 24 bits give (240 + 31) / 32 * 4 = 32
    // bytes, not 30.
    const ULONGLONG nRowBytes = (static_cast<ULONGLONG>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    const ULONGLONG nAvailable = nSize - header.biSize;
    // The colour table is checked first, so the subtraction in the second test cannot wrap below
    // zero.
    if (nColorBytes > nAvailable || nRowBytes * nHeight > nAvailable - nColorBytes)
        return FALSE;

    // The bitmap is made from a plain header and the colour table, whatever header
    // version the picture came with.
    std::vector<BYTE> info(kInfoHeaderSize + static_cast<size_t>(nColorBytes) + sizeof(RGBQUAD));
    const BYTE* pColors = pData + header.biSize;
    // The header is rewritten as a plain 40-byte one, both for the copy in the bitmap info and for
    // the header handed to CreateDIBitmap.
    header.biSize = kInfoHeaderSize;
    std::memcpy(info.data(), &header, kInfoHeaderSize);
    std::memcpy(info.data() + kInfoHeaderSize, pColors, static_cast<size_t>(nColorBytes));
    const BYTE* pBits = pColors + nColorBytes;

    // The palette stays owned here until the bitmap exists, so a failed load frees it.
    auto pPalette = std::make_unique<CPalette>();
    HDC hScreen = ::GetDC(nullptr);
    BOOL bPalette = FALSE;
    // A 256-colour palette screen gets a halftone palette; any other screen gets a palette built
    // from the picture's table, when the picture has one.
    if (::GetDeviceCaps(hScreen, SIZEPALETTE) == 256) {
        bPalette = pPalette->CreateHalftonePalette(CDC::FromHandle(hScreen));
    } else if (nColors > 0) {
        std::vector<BYTE> logPalette(sizeof(LOGPALETTE) + static_cast<size_t>(nColors) * sizeof(PALETTEENTRY));
        auto* pLog = reinterpret_cast<LOGPALETTE*>(logPalette.data());
        pLog->palVersion = 0x300;
        pLog->palNumEntries = static_cast<WORD>(nColors);
        const auto* pQuads = reinterpret_cast<const RGBQUAD*>(info.data() + kInfoHeaderSize);
        for (ULONGLONG i = 0; i < nColors; ++i)
            pLog->palPalEntry[i] = PALETTEENTRY{pQuads[i].rgbRed, pQuads[i].rgbGreen, pQuads[i].rgbBlue, 0};
        bPalette = pPalette->CreatePalette(pLog);
    }
    HPALETTE hOldPalette = nullptr;
    if (bPalette) {
        // Selected and realized into the screen DC so that CreateDIBitmap maps the colours through
        // it; the old palette goes back before the DC is released.
        hOldPalette = ::SelectPalette(hScreen, static_cast<HPALETTE>(pPalette->GetSafeHandle()), FALSE);
        ::RealizePalette(hScreen);
    }
    HBITMAP hBitmap = ::CreateDIBitmap(hScreen, &header, CBM_INIT, pBits,
                                       reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
    if (hOldPalette != nullptr)
        ::SelectPalette(hScreen, hOldPalette, FALSE);
    ::ReleaseDC(nullptr, hScreen);
    if (hBitmap == nullptr)
        return FALSE;

    // Clear comes only after everything that can fail, so a failed load leaves the previous
    // picture and region untouched.
    Clear();
    m_pBitmap = new CBitmap;
    m_pBitmap->Attach(hBitmap);
    m_pPalette = bPalette ? pPalette.release() : nullptr;
    m_header = header;
    // The copied rows let GetPixel read colours without going through GDI; their size was already
    // checked against nSize.
    m_pixels.SetSize(static_cast<INT_PTR>(nRowBytes * nHeight));
    std::memcpy(m_pixels.GetData(), pBits, static_cast<size_t>(nRowBytes * nHeight));
    m_nRowBytes = static_cast<int>(nRowBytes);
    m_nLastColumn = header.biWidth - 1;
    m_nLastRow = static_cast<int>(nHeight) - 1;
    m_nBitCount = header.biBitCount;
    m_bTopDown = header.biHeight < 0;
    return TRUE;
}

// A bitmap resource holds the packed form without the 14-byte file header, so its bytes go
// straight to LoadPacked.
BOOL COXSplashWndDIB::LoadResource(LPCTSTR lpszResource) {
    HINSTANCE hInstance = AfxFindResourceHandle(lpszResource, RT_BITMAP);
    HRSRC hResource = ::FindResource(hInstance, lpszResource, RT_BITMAP);
    if (hResource == nullptr)
        return FALSE;
    HGLOBAL hGlobal = ::LoadResource(hInstance, hResource);
    const auto* pData = hGlobal != nullptr ? static_cast<const BYTE*>(::LockResource(hGlobal)) : nullptr;
    // SizeofResource supplies the bound that all of LoadPacked's checks are made against.
    return pData != nullptr && LoadPacked(pData, ::SizeofResource(hInstance, hResource));
}

BOOL COXSplashWndDIB::LoadFile(LPCTSTR lpszFileName) {
    CFile file;
    if (!file.Open(lpszFileName, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    std::vector<BYTE> data;
    try {
        BYTE block[kFileBlockSize];
        // The whole file is gathered in memory; CFile::Read throws on a read error, which the
        // catch turns into FALSE.
        for (UINT nRead = file.Read(block, kFileBlockSize); nRead > 0; nRead = file.Read(block, kFileBlockSize))
            data.insert(data.end(), block, block + nRead);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // The size is checked before the signature bytes are read; anything over 4 GiB is refused
    // because LoadPacked takes a DWORD size.
    if (data.size() < kFileHeaderSize || (data[0] | data[1] << 8) != kBitmapSignature || data.size() > 0xFFFFFFFFu)
        return FALSE;
    return LoadPacked(data.data() + kFileHeaderSize, static_cast<DWORD>(data.size() - kFileHeaderSize));
}

COLORREF COXSplashWndDIB::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x > m_nLastColumn || y > m_nLastRow)
        return CLR_INVALID;
    // Rows are stored bottom-up unless m_bTopDown is set: in a bottom-up picture 100 rows high, y
    // = 0 reads stored row 99.
    const int nRow = m_bTopDown ? y : m_nLastRow - y;
    const BYTE* pRow = m_pixels.GetData() + static_cast<size_t>(nRow) * m_nRowBytes;
    if (m_nBitCount == 24 || m_nBitCount == 32) {
        const BYTE* p = pRow + static_cast<size_t>(x) * (m_nBitCount / 8);
        // 32-bit pixels use the same first three bytes as 24-bit ones; the fourth byte is ignored.
        return RGB(p[2], p[1], p[0]);
    }
    const int nBit = x * m_nBitCount;
    // The leftmost pixel sits in the high bits. At 4 bits, x = 3 gives bit 12, byte 1, shift 8 - 4
    // - 4 = 0, mask 0xF, so the low nibble.
    const int nIndex = (pRow[nBit / 8] >> (8 - m_nBitCount - nBit % 8)) & ((1 << m_nBitCount) - 1);
    PALETTEENTRY entry{};
    // Indexes are resolved through m_pPalette, which is the halftone palette on a palette screen;
    // with no palette, every indexed pixel is CLR_INVALID.
    if (m_pPalette == nullptr || m_pPalette->GetPaletteEntries(static_cast<UINT>(nIndex), 1, &entry) != 1)
        return CLR_INVALID;
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

// ---------------------------------------------------------------------------------------
// The window.

COXSplashWnd* COXSplashWnd::s_pGlobalSplashWnd = nullptr;
// While FALSE, Show refuses the process-wide window but leaves every other instance alone.
BOOL COXSplashWnd::s_bGlobalSplashEnabled = TRUE;

BEGIN_MESSAGE_MAP(COXSplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

COXSplashWnd::COXSplashWnd() = default;

COXSplashWnd::~COXSplashWnd() {
    // Resetting the pointer lets CreateGlobalSplashWnd make a fresh window after this one is gone.
    if (s_pGlobalSplashWnd == this)
        s_pGlobalSplashWnd = nullptr;
    // Both windows end with the object; the splash window first, as it belongs to the owner.
    m_bHoldDelete = TRUE;
    // With m_bHoldDelete set just above, PostNcDestroy does not delete an object that is already
    // being destroyed.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    if (::IsWindow(m_wndHiddenOwner.m_hWnd))
        m_wndHiddenOwner.DestroyWindow();
}

BOOL COXSplashWnd::LoadBitmap(UINT nIDResource, COLORREF crTransparent, LPPOINT pStartPoint, BYTE nTolerance) {
    return LoadBitmap(MAKEINTRESOURCE(nIDResource), crTransparent, pStartPoint, nTolerance);
}

BOOL COXSplashWnd::LoadBitmap(LPCTSTR lpszResource, COLORREF crTransparent, LPPOINT pStartPoint, BYTE nTolerance) {
    return SetUpRegion(m_dib.LoadResource(lpszResource), crTransparent, pStartPoint, nTolerance);
}

BOOL COXSplashWnd::LoadBitmapFile(LPCTSTR lpszFileName, COLORREF crTransparent, LPPOINT pStartPoint,
                                  BYTE nTolerance) {
    return SetUpRegion(m_dib.LoadFile(lpszFileName), crTransparent, pStartPoint, nTolerance);
}

// A failed load changes nothing here. CLR_NONE drops the region so the whole rectangle shows;
// CLR_DEFAULT takes the colour at the start point, or at (0, 0) when that point lies outside.
BOOL COXSplashWnd::SetUpRegion(BOOL bLoaded, COLORREF crTransparent, LPPOINT pStartPoint, BYTE nTolerance) {
    if (!bLoaded)
        return FALSE;
    m_crTransparent = crTransparent;
    m_nTolerance = nTolerance;
    if (crTransparent == CLR_NONE) {
        m_rgn.DeleteObject();
        m_outline.RemoveAll();
        return TRUE;
    }
    if (crTransparent == CLR_DEFAULT) {
        const CPoint start = pStartPoint != nullptr ? CPoint(*pStartPoint) : CPoint(0, 0);
        m_crTransparent = m_dib.GetPixel(start.x, start.y);
        if (m_crTransparent == CLR_INVALID)
            m_crTransparent = m_dib.GetPixel(0, 0);
    }
    if (m_crTransparent != CLR_INVALID) {
        m_nRed = GetRValue(m_crTransparent);
        m_nGreen = GetGValue(m_crTransparent);
        m_nBlue = GetBValue(m_crTransparent);
        // BuildRegion ignores its coordinates. When it fails, the region is dropped but the
        // picture stays loaded, so Show would still display the full rectangle.
        if (BuildRegion(0, 0))
            return TRUE;
    }
    m_rgn.DeleteObject();
    m_outline.RemoveAll();
    return FALSE;
}

// bOutside decides what points beyond the edges count as: IsOpaque treats them as transparent so
// the trace never leaves the picture.
BOOL COXSplashWnd::IsTransparent(int x, int y, BOOL bOutside) {
    const COLORREF color = m_dib.GetPixel(x, y);
    if (x < 0 || y < 0 || x >= m_dib.GetWidth() || y >= m_dib.GetHeight())
        return bOutside;
    if (color == CLR_INVALID)
        return FALSE;
    auto near = [this](BYTE a, BYTE b) { return (a > b ? a - b : b - a) <= m_nTolerance; };
    // Each channel may differ by up to the tolerance. With (200,200,200) and tolerance 10, pixel
    // (205,195,210) is transparent, while (211,200,200) is not.
    return near(GetRValue(color), m_nRed) && near(GetGValue(color), m_nGreen) && near(GetBValue(color), m_nBlue);
}

BOOL COXSplashWnd::FindFirstOpaque(CPoint& point) {
    // The topmost row's leftmost opaque pixel. A pixel found by walking in from a corner
    // may lie where the trace cuts a staircase diagonally: the trace would never come
    // back to it and never end. This one the trace always comes back to, along the top
    // row from the right.
    const int nWidth = m_dib.GetWidth(), nHeight = m_dib.GetHeight();
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x)
            if (!IsTransparent(x, y, FALSE)) {
                point = CPoint(x, y);
                return TRUE;
            }
    // A fully transparent picture ends here, so BuildRegion fails and SetUpRegion answers FALSE.
    return FALSE;
}

BOOL COXSplashWnd::BuildRegion(int /*x*/, int /*y*/) {
    m_outline.RemoveAll();
    CPoint first;
    if (!FindFirstOpaque(first))
        return FALSE;
    // The first direction is the first opaque neighbour in kNeighbours order; a lone pixel has
    // none, and no region is built.
    int nDirection = -1;
    for (int d = 0; d < 8 && nDirection < 0; ++d)
        if (IsOpaque(first.x + kNeighbours[d].x, first.y + kNeighbours[d].y))
            nDirection = d;
    if (nDirection < 0)
        return FALSE;

    const int nFirstDirection = nDirection;
    m_outline.Add(first);
    CPoint current = first;
    int nLastDirection = -1;
    // Every boundary pixel is left at most once in each of its eight directions.
    const LONGLONG nMaxMoves = 8LL * m_dib.GetWidth() * m_dib.GetHeight() + 8;
    for (LONGLONG nMoves = 0;; ++nMoves) {
        if (nMoves > nMaxMoves)
            return FALSE;
        current.Offset(kNeighbours[nDirection].x, kNeighbours[nDirection].y);
        // Runs in one direction collapse into a single vertex: three moves right from (5,0) leave
        // (8,0) as the last point, not three points.
        if (nDirection == nLastDirection)
            m_outline[m_outline.GetSize() - 1] = current;
        else
            m_outline.Add(current);
        nLastDirection = nDirection;
        if (current == first)
            break;
        // Even directions are diagonals and odd ones are straight, so the search starts two or one
        // step back; the +8 keeps the modulo non-negative. After a move right (5), it tries 4, 5,
        // 6, 7, 0, 1, 2.
        const int nStart = (nDirection % 2 == 0 ? nDirection - 2 : nDirection - 1) + 8;
        // When none of the seven is opaque, the previous direction is kept.
        for (int i = 0; i < 7; ++i) {
            const int d = (nStart + i) % 8;
            if (IsOpaque(current.x + kNeighbours[d].x, current.y + kNeighbours[d].y)) {
                nDirection = d;
                break;
            }
        }
    }
    // The trace ends on its first pixel, which is a vertex already; when the trace
    // started in the middle of an edge, that pixel is no corner either.
    if (m_outline.GetSize() > 1 && m_outline[m_outline.GetSize() - 1] == first)
        m_outline.RemoveAt(m_outline.GetSize() - 1);
    if (nLastDirection == nFirstDirection && m_outline.GetSize() > 3)
        m_outline.RemoveAt(0);

    // The region is built in a temporary, so m_rgn is replaced only once CreatePolygonRgn
    // succeeds.
    CRgn rgn;
    if (!rgn.CreatePolygonRgn(m_outline.GetData(), static_cast<int>(m_outline.GetSize()), ALTERNATE))
        return FALSE;
    m_rgn.DeleteObject();
    m_rgn.Attach(rgn.Detach());
    return TRUE;
}

BOOL COXSplashWnd::Show(int nDisplayTime, CWnd* pParentWnd, CPoint* pPoint) {
    if ((this == s_pGlobalSplashWnd && !s_bGlobalSplashEnabled) || !m_dib.IsLoaded())
        return FALSE;
    // Times below 1 other than kUntilDismissed become the default, so 0 shows the window for 750
    // ms; kUntilDismissed starts no timer.
    m_nDisplayTime = nDisplayTime < 1 && nDisplayTime != kUntilDismissed ? kDefaultDisplayTime : nDisplayTime;
    // A window shown already makes way for the new one; the object stays for it.
    if (m_hWnd != nullptr)
        Close(TRUE);

    DWORD dwExStyle = WS_EX_TOPMOST;
    CWnd* pOwner = pParentWnd;
    // Without a parent, a hidden 1x1 topmost owner keeps the splash window off the taskbar; if
    // that owner cannot be made, the tool-window style is used instead.
    if (pOwner == nullptr) {
        if (m_wndHiddenOwner.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                      nullptr))
            pOwner = &m_wndHiddenOwner;
        else
            dwExStyle |= WS_EX_TOOLWINDOW;
    }
    // OnCreate runs inside CreateEx, so the region, centring, timer and capture are all in place
    // before CreateEx returns.
    const BOOL bCreated =
        CreateEx(dwExStyle, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)), "", WS_POPUP | WS_VISIBLE, 0, 0,
                 m_dib.GetWidth(), m_dib.GetHeight(), pOwner != nullptr ? pOwner->m_hWnd : nullptr, nullptr);
    if (!bCreated) {
        // Close(FALSE) may delete an auto-delete object, so after FALSE the caller must not use it
        // again.
        Close(FALSE);
        return FALSE;
    }
    SetFocus();
    // An explicit point overrides the centring done in OnCreate.
    if (pPoint != nullptr)
        SetWindowPos(nullptr, pPoint->x, pPoint->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        UpdateWindow();
    return TRUE;
}

// A positive time restarts the running timer with that length; zero or less, kUntilDismissed
// included, closes an open window at once.
BOOL COXSplashWnd::SetDisplayTime(int nDisplayTime) {
    if (nDisplayTime > 0) {
        m_nDisplayTime = nDisplayTime;
        if (m_hWnd != nullptr)
            SetTimer(kTimerId, static_cast<UINT>(nDisplayTime), nullptr);
        return TRUE;
    }
    m_nDisplayTime = 0;
    if (m_hWnd != nullptr)
        Close(FALSE);
    return TRUE;
}

// The flag spans both DestroyWindow calls because the hidden owner is a member and the object must
// outlive it.
BOOL COXSplashWnd::Close(BOOL bKeepObject) {
    m_bHoldDelete = TRUE;
    if (::IsWindow(m_hWnd)) {
        ShowWindow(SW_HIDE);
        KillTimer(kTimerId);
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        DestroyWindow();
    }
    if (::IsWindow(m_wndHiddenOwner.m_hWnd))
        m_wndHiddenOwner.DestroyWindow();
    m_bHoldDelete = FALSE;
    // TRUE means the object is gone, so callers must return without touching members.
    if (m_bAutoDelete && !bKeepObject) {
        delete this;
        return TRUE;
    }
    return FALSE;
}

// Reached when the window is destroyed other than through Close or the destructor, and then frees
// an auto-delete object.
void COXSplashWnd::PostNcDestroy() {
    if (m_bAutoDelete && !m_bHoldDelete)
        delete this;
}

int COXSplashWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_rgn.GetSafeHandle() != nullptr) {
        // The system takes ownership of a region given to SetWindowRgn, so a copy is handed over
        // and m_rgn stays usable for the next Show.
        HRGN hCopy = ::CreateRectRgn(0, 0, 0, 0);
        const int nKind = ::CombineRgn(hCopy, static_cast<HRGN>(m_rgn.GetSafeHandle()), nullptr, RGN_COPY);
        if (nKind != ERROR && nKind != NULLREGION)
            ::SetWindowRgn(m_hWnd, hCopy, TRUE);
        else
            ::DeleteObject(hCopy);
    }
    CenterWindow();
    if (m_nDisplayTime != kUntilDismissed)
        SetTimer(kTimerId, static_cast<UINT>(m_nDisplayTime), nullptr);
    // With the capture, clicks outside the picture also reach this window and can close it.
    SetCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return 0;
}

void COXSplashWnd::OnPaint() {
    CPaintDC dc(this);
    CBitmap* pBitmap = m_dib.GetBitmap();
    if (pBitmap == nullptr)
        return;
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CPalette* pPalette = m_dib.GetPalette();
    CPalette* pOldPalette = nullptr;
    CPalette* pOldMemPalette = nullptr;
    if (pPalette != nullptr) {
        // The picture's palette goes into both DCs so that its colours map on a palette screen;
        // the window region clips the copy to the outline.
        pOldPalette = dc.SelectPalette(pPalette, FALSE);
        dc.RealizePalette();
        pOldMemPalette = memDC.SelectPalette(pPalette, FALSE);
        memDC.RealizePalette();
    }
    CBitmap* pOldBitmap = memDC.SelectObject(pBitmap);
    dc.BitBlt(0, 0, m_dib.GetWidth(), m_dib.GetHeight(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(pOldBitmap);
    if (pPalette != nullptr) {
        memDC.SelectPalette(pOldMemPalette, FALSE);
        dc.SelectPalette(pOldPalette, FALSE);
    }
}

void COXSplashWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimerId) {
        // Close may delete this object, so nothing runs after it.
        Close(FALSE);
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

BOOL COXSplashWnd::PreTranslateMessage(MSG* pMsg) {
    // Button and wheel messages and the key-message range close the window and are swallowed;
    // mouse moves lie below WM_LBUTTONDOWN and leave it open.
    if (m_bUserCancel && m_hWnd != nullptr &&
        ((pMsg->message >= WM_LBUTTONDOWN && pMsg->message <= WM_MOUSEWHEEL) ||
         (pMsg->message >= WM_KEYDOWN && pMsg->message <= 0x0108))) {
        Close(FALSE);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

COXSplashWnd* COXSplashWnd::CreateGlobalSplashWnd() {
    if (s_pGlobalSplashWnd == nullptr) {
        // Auto-delete lets the window free itself when closed; its destructor then clears the
        // pointer for the next call.
        s_pGlobalSplashWnd = new COXSplashWnd;
        s_pGlobalSplashWnd->m_bAutoDelete = TRUE;
    }
    return s_pGlobalSplashWnd;
}

BOOL COXSplashWnd::LoadGlobalBitmap(UINT nIDResource, COLORREF crTransparent, LPPOINT pStartPoint,
                                    BYTE nTolerance) {
    // The window is created even when loading fails, and it stays in place.
    return CreateGlobalSplashWnd()->LoadBitmap(nIDResource, crTransparent, pStartPoint, nTolerance);
}

BOOL COXSplashWnd::LoadGlobalBitmapFile(LPCTSTR lpszFileName, COLORREF crTransparent, LPPOINT pStartPoint,
                                        BYTE nTolerance) {
    return CreateGlobalSplashWnd()->LoadBitmapFile(lpszFileName, crTransparent, pStartPoint, nTolerance);
}
