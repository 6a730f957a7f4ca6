/*
 * Paints window backgrounds with a colour, or with an image placed, stretched or tiled against an
 * origin window, by hooking each window's procedure and answering WM_ERASEBKGND. A painter serves
 * one window. The organizer maps window handles to painters and reuses detached painters from a
 * spare list. Once attached to a thread through its frame window, the organizer registers itself
 * for that thread and installs CBT and get-message hooks there. PickUp gives a painter to a
 * qualifying window and LetGo takes it away. Organizer setters called with a null window change
 * every hooked painter as well as the defaults that new windows start from.
 */
#include "toolkit/decor/background_painter.h"

#include "afxext.h"
#include "afxcmn.h"
#include "toolkit/decor/thread_organizers.h"

namespace {

// After a setting change: invalidates and erases the hooked window with its frame and repaints it
// at once, children not included.
constexpr UINT kRedrawFlags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME;  // 0x505
// After a move or a palette change: children are included and erased at once, so children painted
// against the same origin stay aligned.
constexpr UINT kRedrawAllFlags = RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW |
                                 RDW_ERASENOW | RDW_FRAME;  // 0x787
// After a resize: the window only, without its frame.
constexpr UINT kResizeRedrawFlags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;  // 0x105

using Organizers = ThreadOrganizers<COXBackgroundPainterOrganizer>;

} // namespace

// ---------------------------------------------------------------------------------
// The painter

COXBackgroundPainter::~COXBackgroundPainter() {
    if (IsHooked())
        UnhookWindow();
}

void COXBackgroundPainter::Redraw(UINT nFlags) const {
    // Does nothing when the painter is not hooked or the window no longer exists.
    if (m_hWndHooked != nullptr && ::IsWindow(m_hWndHooked))
        ::RedrawWindow(m_hWndHooked, nullptr, nullptr, nFlags);
}

BOOL COXBackgroundPainter::Attach(CWnd* pWnd, const COXDIB* pDIB, PaintType paintType, COLORREF clrBk,
                                  CWnd* pOriginWnd) {
    // The image now comes from a DIB, so any earlier file name is dropped. A null DIB leaves a
    // colour-only background.
    m_sImageFileName.Empty();
    HookWindow(pWnd);
    m_clrBk = clrBk;
    if (pDIB != nullptr)
        m_dib = *pDIB;
    else
        m_dib.Empty();
    // Runs after HookWindow, because realizing needs the hooked handle.
    RealizePalette(FALSE, TRUE);
    m_paintType = paintType;
    // Without an origin window, the image is measured from the painted window itself.
    m_pOriginWnd = pOriginWnd != nullptr ? pOriginWnd : pWnd;
    // An empty last rectangle makes the first WM_ERASEBKGND see a change and repaint the window
    // with its children.
    m_rectLastWindow.SetRectEmpty();
    Redraw(kRedrawFlags);
    return TRUE;
}

BOOL COXBackgroundPainter::Detach(BOOL bRedraw) {
    // The handle is taken before unhooking, so the window can still be redrawn afterwards.
    HWND hWnd = m_hWndHooked;
    UnhookWindow();
    if (bRedraw && hWnd != nullptr && ::IsWindow(hWnd))
        ::RedrawWindow(hWnd, nullptr, nullptr, kRedrawFlags);
    return TRUE;
}

BOOL COXBackgroundPainter::SetWallpaper(const COXDIB* pDIB, BOOL bRedraw) {
    m_sImageFileName.Empty();
    if (pDIB == nullptr)
        m_dib.Empty();
    else
        m_dib = *pDIB;
    RealizePalette(FALSE, TRUE);
    if (bRedraw)
        Redraw(kRedrawFlags);
    return TRUE;
}

BOOL COXBackgroundPainter::SetWallpaperFile(const CString& sFileName, BOOL bRedraw) {
    COXDIB dib;
    // An empty name clears the image. An unreadable file returns FALSE and keeps the current image
    // and name.
    if (!sFileName.IsEmpty() && !dib.ReadFromFile(sFileName))
        return FALSE;
    SetWallpaper(&dib, bRedraw);
    // Set after SetWallpaper, which empties the name.
    m_sImageFileName = sFileName;
    return TRUE;
}

void COXBackgroundPainter::SetPaintType(PaintType paintType, BOOL bRedraw) {
    m_paintType = paintType;
    if (bRedraw)
        Redraw(kRedrawFlags);
}

void COXBackgroundPainter::SetBackgroundColor(COLORREF clrBk, BOOL bRedraw) {
    m_clrBk = clrBk;
    if (bRedraw)
        Redraw(kRedrawFlags);
}

void COXBackgroundPainter::SetOriginWnd(CWnd* pOriginWnd, BOOL bRedraw) {
    // A null origin means the painted window itself.
    m_pOriginWnd = pOriginWnd != nullptr ? pOriginWnd : CWnd::FromHandle(m_hWndHooked);
    if (bRedraw)
        Redraw(kRedrawFlags);
}

// Returns the number of palette entries changed. It returns 0 with no image, no palette, no hooked
// window or no DC. Foreground realization passes FALSE as SelectPalette's force-background
// argument.
UINT COXBackgroundPainter::RealizePalette(BOOL bRedraw, BOOL bForeground) {
    CPalette* pPalette = m_dib.GetPalette();
    if (m_dib.IsEmpty() || pPalette == nullptr || m_hWndHooked == nullptr)
        return 0;
    HDC hDC = ::GetDC(m_hWndHooked);
    if (hDC == nullptr)
        return 0;
    HPALETTE hOld = ::SelectPalette(hDC, static_cast<HPALETTE>(*pPalette), !bForeground);
    UINT nChanged = ::RealizePalette(hDC);
    if (nChanged != 0 && bRedraw)
        Redraw(kRedrawAllFlags);
    ::SelectPalette(hDC, hOld, TRUE);
    ::ReleaseDC(m_hWndHooked, hDC);
    return nChanged;
}

BOOL COXBackgroundPainter::SaveState(LPCTSTR lpszProfileName) {
    CWinApp* pApp = AfxGetApp();
    if (!IsHooked() || pApp == nullptr)
        return FALSE;
    // Only a file name is stored, so an image set from a DIB is stored as an empty name.
    pApp->WriteProfileString(lpszProfileName, "ImageFileName", m_sImageFileName);
    pApp->WriteProfileInt(lpszProfileName, "PaintType", static_cast<int>(m_paintType));
    pApp->WriteProfileInt(lpszProfileName, "BackgroundColor", static_cast<int>(m_clrBk));
    return TRUE;
}

BOOL COXBackgroundPainter::LoadState(LPCTSTR lpszProfileName, BOOL bApply) {
    CWinApp* pApp = AfxGetApp();
    if (!IsHooked() || pApp == nullptr)
        return FALSE;
    // -1 marks a missing entry. Each value is applied without a redraw, and a single redraw
    // follows when bApply is set.
    const int nColour = static_cast<int>(pApp->GetProfileInt(lpszProfileName, "BackgroundColor", -1));
    if (nColour != -1)
        SetBackgroundColor(static_cast<COLORREF>(nColour), FALSE);
    const int nPaintType = static_cast<int>(pApp->GetProfileInt(lpszProfileName, "PaintType", -1));
    if (nPaintType != -1)
        SetPaintType(static_cast<PaintType>(nPaintType), FALSE);
    const CString sFileName = pApp->GetProfileString(lpszProfileName, "ImageFileName", "");
    // An empty name keeps the current image, and a file that cannot be read is skipped with the
    // image unchanged.
    if (!sFileName.IsEmpty())
        SetWallpaperFile(sFileName, FALSE);
    if (bApply)
        Redraw(kRedrawFlags);
    return TRUE;
}

// Screen rectangle of the window less its border and caption, empty for a null or dead handle. For
// a thick-frame window at (100,100)-(500,400), with frame metrics 4 and caption 23, the result is
// (104,127)-(496,396).
CRect COXBackgroundPainter::GetInnerRect(HWND hWnd) {
    CRect rect;
    if (hWnd == nullptr || !::IsWindow(hWnd))
        return rect;
    ::GetWindowRect(hWnd, &rect);
    const LONG style = ::GetWindowLong(hWnd, GWL_STYLE);
    if (style & WS_BORDER) {
        if (style & WS_THICKFRAME)
            rect.DeflateRect(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
        else
            rect.DeflateRect(::GetSystemMetrics(SM_CXDLGFRAME), ::GetSystemMetrics(SM_CYDLGFRAME));
    }
    if (style & WS_CAPTION) {
        const bool bTool = (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0;
        rect.top += ::GetSystemMetrics(bTool ? SM_CYSMCAPTION : SM_CYCAPTION);
    }
    return rect;
}

void COXBackgroundPainter::GetOrigin(CPoint& ptOffset, CRect& rectOrigin) {
    CWnd* pPainted = CWnd::FromHandle(m_hWndHooked);
    CWnd* pOrigin = m_pOriginWnd != nullptr ? m_pOriginWnd : pPainted;
    // A floating control bar painted against another window takes its docking frame as the origin
    // instead.
    if (pOrigin->GetSafeHwnd() != m_hWndHooked) {
        auto* pBar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(m_hWndHooked));
        if (pBar != nullptr && pBar->IsFloating() && pBar->GetDockingFrame() != nullptr)
            pOrigin = pBar->GetDockingFrame();
    }
    rectOrigin = GetInnerRect(pOrigin->GetSafeHwnd());
    // The offset is the origin's inner top-left less the painted window's. With the origin at
    // (104,127) and the painted window at (150,200), it is (-46,-73); it is (0,0) when the window
    // is its own origin.
    if (pOrigin->GetSafeHwnd() == m_hWndHooked)
        ptOffset = CPoint(0, 0);
    else
        ptOffset = rectOrigin.TopLeft() - GetInnerRect(m_hWndHooked).TopLeft();
}

void COXBackgroundPainter::DrawBackground(CDC* pDC) {
    if (m_dib.IsEmpty()) {
        FillBackground(pDC);
        return;
    }
    // Tile and Stretch cover the whole area; the other placements fill with the colour first.
    if (m_paintType != Tile && m_paintType != Stretch)
        FillBackground(pDC);

    const CRect rectInner = GetInnerRect(m_hWndHooked);
    CPoint ptOffset;
    CRect rectOrigin;
    GetOrigin(ptOffset, rectOrigin);
    POINT ptDCOrigin{0, 0};
    ::GetDCOrgEx(pDC->GetSafeHdc(), &ptDCOrigin);
    // P is where the origin's inner top-left falls in DC coordinates. When the DC origin equals
    // the painted window's inner top-left, P equals the offset, for example (-46,-73).
    CPoint P = ptOffset + (rectInner.TopLeft() - CPoint(ptDCOrigin));

    const CSize image = m_dib.GetSize();
    const int w = image.cx, h = image.cy;
    const int W = rectOrigin.Width(), H = rectOrigin.Height();
    const CRect source(0, 0, w, h);
    // Also keeps the modulo and the tile steps below away from zero.
    if (w <= 0 || h <= 0)
        return;

    if (m_paintType == Tile) {
        // A negative start is reduced to within one image size before 0. With P.x = -46 and w =
        // 32, the first column starts at -14.
        if (P.x < 0)
            P.x %= w;
        if (P.y < 0)
            P.y %= h;
        for (int x = P.x; x < rectInner.Width(); x += w)
            for (int y = P.y; y < rectInner.Height(); y += h)
                m_dib.Paint(pDC, CRect(x, y, x + w, y + h), source);
        return;
    }

    CRect dest;
    switch (m_paintType) {
    case Stretch: dest = CRect(P.x, P.y, P.x + W, P.y + H); break;
    case TopLeft: dest = CRect(CPoint(P.x, P.y), image); break;
    // Centred placements use integer halves. With W=400, H=300 and a 100x50 image, Center puts the
    // image's top-left at P + (150,125).
    case TopCenter: dest = CRect(CPoint(P.x + (W - w) / 2, P.y), image); break;
    case TopRight: dest = CRect(CPoint(P.x + W - w, P.y), image); break;
    case CenterLeft: dest = CRect(CPoint(P.x, P.y + (H - h) / 2), image); break;
    case Center: dest = CRect(CPoint(P.x + (W - w) / 2, P.y + (H - h) / 2), image); break;
    case CenterRight: dest = CRect(CPoint(P.x + W - w, P.y + (H - h) / 2), image); break;
    case BottomLeft: dest = CRect(CPoint(P.x, P.y + H - h), image); break;
    case BottomCenter: dest = CRect(CPoint(P.x + (W - w) / 2, P.y + H - h), image); break;
    case BottomRight: dest = CRect(CPoint(P.x + W - w, P.y + H - h), image); break;
    default: return;
    }
    m_dib.Paint(pDC, dest, source);
}

void COXBackgroundPainter::FillBackground(CDC* pDC) {
    CRect rect;
    ::GetWindowRect(m_hWndHooked, &rect);
    // Moves the window rectangle to (0,0), so the fill covers the whole window in DC coordinates.
    rect.OffsetRect(-rect.left, -rect.top);
    HBRUSH hBrush = nullptr;
    bool bCreated = false;
    // ID_OX_COLOR_NONE uses the window class's background brush, or a button-face brush when the
    // class has none. Only a brush created here is deleted.
    if (m_clrBk == ID_OX_COLOR_NONE) {
        hBrush = reinterpret_cast<HBRUSH>(::GetClassLongPtr(m_hWndHooked, GCLP_HBRBACKGROUND));
        if (hBrush == nullptr) {
            hBrush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
            bCreated = true;
        }
    } else {
        hBrush = ::CreateSolidBrush(m_clrBk);
        bCreated = true;
    }
    ::FillRect(pDC->GetSafeHdc(), &rect, hBrush);
    if (bCreated)
        ::DeleteObject(hBrush);
}

LRESULT COXBackgroundPainter::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND: {
        CRect rectWindow;
        ::GetWindowRect(m_hWndHooked, &rectWindow);
        // Compared with the last rectangle seen, so a move or resize triggers one full repaint
        // instead of this erase.
        if (rectWindow != m_rectLastWindow) {
            // The window moved or changed size: the whole of it, children included,
            // is painted again so that shared images stay aligned.
            m_rectLastWindow = rectWindow;
            Redraw(kRedrawAllFlags);
            return 1;
        }
        HDC hDC = reinterpret_cast<HDC>(wParam);
        ::IntersectClipRect(hDC, 0, 0, rectWindow.Width(), rectWindow.Height());
        DrawBackground(CDC::FromHandle(hDC));
        return 1;
    }
    case WM_SIZE:
        // Tile and TopLeft do not depend on the window's size. The other placements are measured
        // from the right, bottom or centre, or are stretched, so they move when the window is
        // resized.
        if (m_paintType != Tile && m_paintType != TopLeft)
            Redraw(kResizeRedrawFlags);
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    case WM_SETFOCUS:
        RealizePalette(TRUE, TRUE);
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    case WM_QUERYNEWPALETTE:
        // Reports TRUE only when realizing changed palette entries.
        return RealizePalette(TRUE, TRUE) != 0 ? TRUE : FALSE;
    case WM_PALETTECHANGED:
        // Changes caused by this window are skipped; others are answered by realizing in the
        // background.
        if (reinterpret_cast<HWND>(wParam) != m_hWndHooked)
            RealizePalette(TRUE, FALSE);
        return 0;
    default:
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------
// The organizer

COXBackgroundPainterOrganizer::~COXBackgroundPainterOrganizer() {
    // Every painter, mapped or spare, ends in the spare list, and each one is deleted here.
    if (IsAttachedToThread())
        DetachAll(TRUE);
    else
        Detach(nullptr, TRUE);
    for (INT_PTR i = 0; i < m_arrSpare.GetSize(); ++i)
        delete m_arrSpare[i];
    m_arrSpare.RemoveAll();
}

COXBackgroundPainterOrganizer* COXBackgroundPainterOrganizer::FindOrganizer(DWORD dwThreadID) {
    return Organizers::Find(dwThreadID);
}

BOOL COXBackgroundPainterOrganizer::AttachAllInThread(CWnd* pFrameWnd, const COXDIB* pDIB, PaintType paintType,
                                                      COLORREF clrBk) {
    // Fails without a window, when the organizer already has a frame, or when registration for the
    // thread fails.
    if (pFrameWnd == nullptr || pFrameWnd->GetSafeHwnd() == nullptr || m_pFrameWnd != nullptr)
        return FALSE;
    const DWORD dwThreadID = ::GetWindowThreadProcessId(pFrameWnd->GetSafeHwnd(), nullptr);
    if (!Organizers::Register(dwThreadID, this))
        return FALSE;
    m_pFrameWnd = pFrameWnd;
    m_dwThreadID = dwThreadID;
    if (pDIB != nullptr)
        m_dibDefault = *pDIB;
    else
        m_dibDefault.Empty();
    m_paintTypeDefault = paintType;
    m_clrBkDefault = clrBk;
    m_pOriginWndDefault = pFrameWnd;

    // Windows already in the thread get painters with neutral settings, and the setters below then
    // overwrite them.
    if (HWND hFirst = FirstWindowOfThread(dwThreadID))
        AttachQualifiedWindows(hFirst);

    // A hook is installed only when none is held yet. Both handles are then noted with the
    // per-thread registry.
    if (m_hCBTHook == nullptr)
        m_hCBTHook = ::SetWindowsHookEx(WH_CBT, &Organizers::CBTHookProc, nullptr, dwThreadID);
    if (m_hGetMessageHook == nullptr)
        m_hGetMessageHook = ::SetWindowsHookEx(WH_GETMESSAGE, &Organizers::GetMessageHookProc, nullptr, dwThreadID);
    Organizers::NoteHooks(m_hCBTHook, m_hGetMessageHook);

    // A null window sets the defaults and every painter. The wallpaper comes last and alone asks
    // for a redraw, so the windows repaint once.
    SetBackgroundColor(nullptr, clrBk, FALSE);
    SetOriginWnd(nullptr, pFrameWnd, FALSE);
    SetPaintType(nullptr, paintType, FALSE);
    SetWallpaper(nullptr, pDIB, TRUE);
    return TRUE;
}

void COXBackgroundPainterOrganizer::AttachQualifiedWindows(HWND hWnd) {
    // Walks siblings, each followed by its children, depth first. A window without a permanent
    // CWnd gets no painter, but its children are still visited.
    for (; hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != nullptr && GetPainter(pWnd) == nullptr && IsQualifiedWindow(pWnd))
            Attach(pWnd, nullptr, Tile, ID_OX_COLOR_NONE, nullptr);
        AttachQualifiedWindows(::GetWindow(hWnd, GW_CHILD));
    }
}

BOOL COXBackgroundPainterOrganizer::DetachAll(BOOL bRedraw) {
    // Returns FALSE when not attached to a frame. The thread is unregistered before its hooks are
    // removed.
    if (m_pFrameWnd == nullptr)
        return FALSE;
    Organizers::Unregister(m_dwThreadID, m_hCBTHook, m_hGetMessageHook);
    if (m_hCBTHook != nullptr)
        ::UnhookWindowsHookEx(m_hCBTHook);
    if (m_hGetMessageHook != nullptr)
        ::UnhookWindowsHookEx(m_hGetMessageHook);
    m_hCBTHook = nullptr;
    m_hGetMessageHook = nullptr;
    m_pFrameWnd = nullptr;
    m_dwThreadID = 0;
    return Detach(nullptr, bRedraw);
}

BOOL COXBackgroundPainterOrganizer::Attach(CWnd* pWnd, const COXDIB* pDIB, PaintType paintType, COLORREF clrBk,
                                           CWnd* pOriginWnd) {
    // One painter per window: a window already mapped is refused.
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr || GetPainter(pWnd) != nullptr)
        return FALSE;
    COXBackgroundPainter* pPainter = nullptr;
    // A spare painter is reused before a new one is made.
    if (m_arrSpare.GetSize() > 0) {
        pPainter = m_arrSpare[0];
        m_arrSpare.RemoveAt(0);
    } else {
        pPainter = new COXBackgroundPainter;
    }
    pPainter->Attach(pWnd, pDIB, paintType, clrBk, pOriginWnd);
    m_mapPainters.SetAt(pWnd->GetSafeHwnd(), pPainter);
    return TRUE;
}

BOOL COXBackgroundPainterOrganizer::Detach(CWnd* pWnd, BOOL bRedraw) {
    // With a window, only its painter is detached, and FALSE means it had none. With null, every
    // painter is detached. Painters go to the spare list and are not deleted.
    if (pWnd != nullptr) {
        COXBackgroundPainter* pPainter = GetPainter(pWnd);
        if (pPainter == nullptr)
            return FALSE;
        m_mapPainters.RemoveKey(pWnd->GetSafeHwnd());
        if (pPainter->IsHooked())
            pPainter->Detach(bRedraw);
        m_arrSpare.Add(pPainter);
        return TRUE;
    }
    HWND hWnd = nullptr;
    COXBackgroundPainter* pPainter = nullptr;
    for (POSITION pos = m_mapPainters.GetStartPosition(); pos != nullptr;) {
        m_mapPainters.GetNextAssoc(pos, hWnd, pPainter);
        if (pPainter->IsHooked())
            pPainter->Detach(bRedraw);
        m_arrSpare.Add(pPainter);
    }
    m_mapPainters.RemoveAll();
    return TRUE;
}

COXBackgroundPainter* COXBackgroundPainterOrganizer::GetPainter(CWnd* pWnd) const {
    COXBackgroundPainter* pPainter = nullptr;
    if (pWnd == nullptr || !m_mapPainters.Lookup(pWnd->GetSafeHwnd(), pPainter))
        return nullptr;
    return pPainter;
}

BOOL COXBackgroundPainterOrganizer::IsAttached(CWnd* pWnd) const {
    COXBackgroundPainter* pPainter = GetPainter(pWnd);
    // True only for a mapped painter that is still hooked.
    return pPainter != nullptr && pPainter->IsHooked();
}

// Applies an operation to one window's painter (FALSE without one) or to every
// hooked painter.
template <class Operation>
static BOOL ForPainters(const CMap<HWND, HWND, COXBackgroundPainter*, COXBackgroundPainter*>& map,
                        COXBackgroundPainter* pOne, bool bAll, Operation operation) {
    // For one window, FALSE means no painter is mapped. For all windows, TRUE is returned even for
    // an empty map, and unhooked painters are skipped.
    if (!bAll) {
        if (pOne == nullptr)
            return FALSE;
        operation(pOne);
        return TRUE;
    }
    HWND hWnd = nullptr;
    COXBackgroundPainter* pPainter = nullptr;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        map.GetNextAssoc(pos, hWnd, pPainter);
        if (pPainter->IsHooked())
            operation(pPainter);
    }
    return TRUE;
}

BOOL COXBackgroundPainterOrganizer::SetWallpaper(CWnd* pWnd, const COXDIB* pDIB, BOOL bRedraw) {
    // Defaults change only while the organizer is attached to a frame.
    if (pWnd == nullptr && m_pFrameWnd != nullptr) {
        if (pDIB != nullptr)
            m_dibDefault = *pDIB;
        else
            m_dibDefault.Empty();
    }
    return ForPainters(m_mapPainters, GetPainter(pWnd), pWnd == nullptr,
                       [&](COXBackgroundPainter* p) { p->SetWallpaper(pDIB, bRedraw); });
}

BOOL COXBackgroundPainterOrganizer::SetWallpaperFile(CWnd* pWnd, const CString& sFileName, BOOL bRedraw) {
    // Each painter reads the file itself. No default changes, so a window picked up when no live
    // painter exists starts from m_dibDefault.
    return ForPainters(m_mapPainters, GetPainter(pWnd), pWnd == nullptr,
                       [&](COXBackgroundPainter* p) { p->SetWallpaperFile(sFileName, bRedraw); });
}

BOOL COXBackgroundPainterOrganizer::SetPaintType(CWnd* pWnd, PaintType paintType, BOOL bRedraw) {
    if (pWnd == nullptr && m_pFrameWnd != nullptr)
        m_paintTypeDefault = paintType;
    return ForPainters(m_mapPainters, GetPainter(pWnd), pWnd == nullptr,
                       [&](COXBackgroundPainter* p) { p->SetPaintType(paintType, bRedraw); });
}

BOOL COXBackgroundPainterOrganizer::SetBackgroundColor(CWnd* pWnd, COLORREF clrBk, BOOL bRedraw) {
    if (pWnd == nullptr && m_pFrameWnd != nullptr)
        m_clrBkDefault = clrBk;
    return ForPainters(m_mapPainters, GetPainter(pWnd), pWnd == nullptr,
                       [&](COXBackgroundPainter* p) { p->SetBackgroundColor(clrBk, bRedraw); });
}

BOOL COXBackgroundPainterOrganizer::SetOriginWnd(CWnd* pWnd, CWnd* pOriginWnd, BOOL bRedraw) {
    if (pWnd == nullptr && m_pFrameWnd != nullptr)
        m_pOriginWndDefault = pOriginWnd;
    return ForPainters(m_mapPainters, GetPainter(pWnd), pWnd == nullptr,
                       [&](COXBackgroundPainter* p) { p->SetOriginWnd(pOriginWnd, bRedraw); });
}

BOOL COXBackgroundPainterOrganizer::LoadState(CWnd* pWnd, LPCTSTR lpszProfileName, BOOL bApply) {
    // Every painter reads the same profile section.
    return ForPainters(m_mapPainters, GetPainter(pWnd), pWnd == nullptr,
                       [&](COXBackgroundPainter* p) { p->LoadState(lpszProfileName, bApply); });
}

BOOL COXBackgroundPainterOrganizer::IsQualifiedWindow(CWnd* pWnd) {
    if (pWnd == nullptr)
        return FALSE;
    // Qualifying windows are toolbars docked in a dock bar, dock bars themselves, and, under an
    // MDI frame, its MDI client and tab controls that are direct children of the frame.
    if (pWnd->IsKindOf(RUNTIME_CLASS(CToolBar))) {
        auto* pParent = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(::GetParent(pWnd->GetSafeHwnd())));
        if (pParent != nullptr && pParent->IsDockBar())
            return TRUE;
    }
    auto* pBar = DYNAMIC_DOWNCAST(CControlBar, pWnd);
    if (pBar != nullptr && pBar->IsDockBar())
        return TRUE;
    auto* pMDIFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, m_pFrameWnd);
    if (pMDIFrame != nullptr) {
        if (pWnd->GetSafeHwnd() == pMDIFrame->m_hWndMDIClient)
            return TRUE;
        if (pWnd->IsKindOf(RUNTIME_CLASS(CTabCtrl)) && ::GetParent(pWnd->GetSafeHwnd()) == pMDIFrame->GetSafeHwnd())
            return TRUE;
    }
    return FALSE;
}

void COXBackgroundPainterOrganizer::PickUp(HWND hWnd) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // Windows that already have a painter, or that do not qualify, are ignored.
    if (pWnd == nullptr || GetPainter(pWnd) != nullptr || !IsQualifiedWindow(pWnd))
        return;
    HWND hOther = nullptr;
    COXBackgroundPainter* pModel = nullptr;
    // The first mapped painter whose window still exists serves as the model, taken in hash order.
    // Its image, placement, colour and origin are copied to the new window.
    for (POSITION pos = m_mapPainters.GetStartPosition(); pos != nullptr;) {
        COXBackgroundPainter* pPainter = nullptr;
        m_mapPainters.GetNextAssoc(pos, hOther, pPainter);
        if (::IsWindow(hOther)) {
            pModel = pPainter;
            break;
        }
    }
    if (pModel != nullptr)
        Attach(pWnd, &pModel->GetWallpaperImage(), pModel->GetPaintType(), pModel->GetBackgroundColor(),
               pModel->GetOriginWnd());
    else
        Attach(pWnd, &m_dibDefault, m_paintTypeDefault, m_clrBkDefault, m_pOriginWndDefault);
}

void COXBackgroundPainterOrganizer::LetGo(HWND hWnd) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // Only a hooked painter is detached, and its window is redrawn.
    if (pWnd != nullptr && IsAttached(pWnd))
        Detach(pWnd, TRUE);
}
