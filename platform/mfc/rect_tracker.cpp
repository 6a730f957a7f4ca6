#include "platform/mfc/rect_tracker.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/objects.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/wnd.h"
#include "platform/user/cursor.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/window.h"

namespace {

// The handle size of a tracker that was not told otherwise, in pixels.
constexpr int kDefaultHandleSize = 4;
constexpr int kHandleCount = 8;

// Coordinates compared one by one: an inverted rectangle is "empty" to EqualRect,
// and two different inverted rectangles must not compare equal.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Which coordinates each handle moves: 0 left, 1 top, 2 right, 3 bottom, -1 none.
struct HandleEdges {
    int x;
    int y;
};
constexpr HandleEdges kHandleEdges[kHandleCount] = {
    {0, 1},   // top-left
    {2, 1},   // top-right
    {2, 3},   // bottom-right
    {0, 3},   // bottom-left
    {-1, 1},  // top
    {2, -1},  // right
    {-1, 3},  // bottom
    {0, -1},  // left
};

LONG* Coordinate(CRect& rect, int edge) {
    switch (edge) {
    case 0: return &rect.left;
    case 1: return &rect.top;
    case 2: return &rect.right;
    case 3: return &rect.bottom;
    default: return nullptr;
    }
}

// The same handle seen on a rectangle flipped left-to-right, or top-to-bottom.
constexpr int kFlipHorizontal[kHandleCount] = {1, 0, 3, 2, 4, 7, 6, 5};
constexpr int kFlipVertical[kHandleCount] = {3, 2, 1, 0, 6, 5, 4, 7};

}  // namespace

CRectTracker::CRectTracker() { Construct(); }

CRectTracker::CRectTracker(LPCRECT lpSrcRect, UINT nStyle) {
    Construct();
    m_rect = *lpSrcRect;
    m_nStyle = nStyle;
}

CRectTracker::~CRectTracker() = default;

void CRectTracker::Construct() {
    m_nStyle = 0;
    m_rect.SetRectEmpty();
    m_nHandleSize = kDefaultHandleSize;
    m_sizeMin = CSize(m_nHandleSize * 2, m_nHandleSize * 2);
    m_bAllowInvert = FALSE;
    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    m_bErase = FALSE;
    m_bFinalErase = FALSE;
}

int CRectTracker::GetHandleSize(LPCRECT lpRect) const {
    CRect rect = lpRect ? CRect(*lpRect) : m_rect;
    rect.NormalizeRect();
    int size = m_nHandleSize;
    // Handles inside a small rectangle shrink so that two still fit along each side.
    if (!(m_nStyle & resizeOutside)) {
        int fit = std::min(rect.Width(), rect.Height()) / 2;
        size = std::max(0, std::min(size, fit));
    }
    return size;
}

UINT CRectTracker::GetHandleMask() const {
    UINT mask = 0x0F;  // the corners
    // A midpoint handle needs room for the two corners and itself, with gaps between.
    int room = m_nHandleSize * 3;
    if (std::abs(m_rect.Width()) - room > 4)
        mask |= (1u << hitTop) | (1u << hitBottom);
    if (std::abs(m_rect.Height()) - room > 4)
        mask |= (1u << hitLeft) | (1u << hitRight);
    return mask;
}

int CRectTracker::NormalizeHit(int nHandle) const {
    if (nHandle < 0 || nHandle >= kHandleCount)
        return nHandle;
    if (m_rect.Width() < 0)
        nHandle = kFlipHorizontal[nHandle];
    if (m_rect.Height() < 0)
        nHandle = kFlipVertical[nHandle];
    return nHandle;
}

void CRectTracker::GetHandleRect(int nHandle, CRect* pHandleRect) const {
    CRect rect = m_rect;
    rect.NormalizeRect();
    int size = GetHandleSize();
    // Outside handles sit in a ring around the rectangle, inside ones just within it.
    if (m_nStyle & resizeOutside)
        rect.InflateRect(size, size);
    int visible = NormalizeHit(nHandle);
    int xMid = rect.left + (rect.Width() - size) / 2;
    int yMid = rect.top + (rect.Height() - size) / 2;
    int xRight = rect.right - size;
    int yBottom = rect.bottom - size;
    CPoint at;
    switch (visible) {
    case hitTopLeft: at = CPoint(rect.left, rect.top); break;
    case hitTopRight: at = CPoint(xRight, rect.top); break;
    case hitBottomRight: at = CPoint(xRight, yBottom); break;
    case hitBottomLeft: at = CPoint(rect.left, yBottom); break;
    case hitTop: at = CPoint(xMid, rect.top); break;
    case hitRight: at = CPoint(xRight, yMid); break;
    case hitBottom: at = CPoint(xMid, yBottom); break;
    case hitLeft: at = CPoint(rect.left, yMid); break;
    default: pHandleRect->SetRectEmpty(); return;
    }
    pHandleRect->SetRect(at.x, at.y, at.x + size, at.y + size);
}

void CRectTracker::GetTrueRect(LPRECT lpTrueRect) const {
    CRect rect = m_rect;
    rect.NormalizeRect();
    int size = GetHandleSize();
    if (m_nStyle & (resizeOutside | hatchedBorder))
        rect.InflateRect(size, size);
    *lpTrueRect = rect;
}

int CRectTracker::HitTestHandles(CPoint point) const {
    CRect rectTrue;
    GetTrueRect(&rectTrue);
    if (!rectTrue.PtInRect(point))
        return hitNothing;
    if (m_nStyle & (resizeInside | resizeOutside)) {
        UINT mask = GetHandleMask();
        for (int handle = 0; handle < kHandleCount; ++handle) {
            if (!(mask & (1u << NormalizeHit(handle))))
                continue;
            CRect rectHandle;
            GetHandleRect(handle, &rectHandle);
            if (rectHandle.PtInRect(point))
                return handle;
        }
    }
    // The hatched border moves the rectangle as its inside does; the ring of outside
    // handles between them does nothing.
    CRect rect = m_rect;
    rect.NormalizeRect();
    if (m_nStyle & hatchedBorder) {
        int size = GetHandleSize();
        rect.InflateRect(size, size);
    }
    return rect.PtInRect(point) ? hitMiddle : hitNothing;
}

int CRectTracker::HitTest(CPoint point) const { return HitTestHandles(point); }

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT nHitTest) const {
    if (nHitTest != HTCLIENT || !pWnd)
        return FALSE;
    CPoint point;
    ::GetCursorPos(&point);
    pWnd->ScreenToClient(&point);
    int handle = NormalizeHit(HitTestHandles(point));
    if (handle < 0)
        return FALSE;
    LPCTSTR cursor = IDC_SIZEALL;
    switch (handle) {
    case hitTopLeft:
    case hitBottomRight: cursor = IDC_SIZENWSE; break;
    case hitTopRight:
    case hitBottomLeft: cursor = IDC_SIZENESW; break;
    case hitTop:
    case hitBottom: cursor = IDC_SIZENS; break;
    case hitLeft:
    case hitRight: cursor = IDC_SIZEWE; break;
    default: break;
    }
    ::SetCursor(::LoadCursor(nullptr, cursor));
    return TRUE;
}

void CRectTracker::Draw(CDC* pDC) const {
    CRect rect = m_rect;
    rect.NormalizeRect();
    int saved = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);

    if (m_nStyle & (solidLine | dottedLine)) {
        CPen pen(m_nStyle & dottedLine ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0));
        CPen* pOldPen = pDC->SelectObject(&pen);
        HGDIOBJ hOldBrush = pDC->SelectObject(::GetStockObject(NULL_BRUSH));
        pDC->Rectangle(rect);
        pDC->SelectObject(hOldBrush);
        pDC->SelectObject(pOldPen);
    }

    CBrush hatch;
    hatch.CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0));
    if (m_nStyle & hatchInside) {
        HGDIOBJ hOldPen = pDC->SelectObject(::GetStockObject(NULL_PEN));
        CBrush* pOldBrush = pDC->SelectObject(&hatch);
        // A null pen leaves the right and bottom out: one more pixel covers the rectangle.
        pDC->Rectangle(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(hOldPen);
    }
    if (m_nStyle & hatchedBorder) {
        // The border is a band around the rectangle, as wide as a handle, opaque.
        int size = GetHandleSize();
        CRect outer = rect;
        outer.InflateRect(size, size);
        pDC->SetBkMode(OPAQUE);
        pDC->SetBkColor(RGB(255, 255, 255));
        CBrush* pOldBrush = pDC->SelectObject(&hatch);
        pDC->PatBlt(outer.left, outer.top, outer.Width(), size, PATCOPY);
        pDC->PatBlt(outer.left, rect.bottom, outer.Width(), size, PATCOPY);
        pDC->PatBlt(outer.left, rect.top, size, rect.Height(), PATCOPY);
        pDC->PatBlt(rect.right, rect.top, size, rect.Height(), PATCOPY);
        pDC->SelectObject(pOldBrush);
    }

    if (m_nStyle & (resizeInside | resizeOutside)) {
        UINT mask = GetHandleMask();
        for (int handle = 0; handle < kHandleCount; ++handle) {
            if (!(mask & (1u << handle)))
                continue;
            CRect rectHandle;
            GetHandleRect(NormalizeHit(handle), &rectHandle);
            pDC->FillSolidRect(&rectHandle, RGB(0, 0, 0));
        }
    }
    pDC->RestoreDC(saved);
}

void CRectTracker::GetModifyPointers(int nHandle, LONG** ppx, LONG** ppy, int* px, int* py) {
    // Moving the whole rectangle drags its top-left corner; the size is kept apart.
    if (nHandle == hitMiddle)
        nHandle = hitTopLeft;
    *ppx = nullptr;
    *ppy = nullptr;
    if (nHandle < 0 || nHandle >= kHandleCount)
        return;
    *ppx = Coordinate(m_rect, kHandleEdges[nHandle].x);
    *ppy = Coordinate(m_rect, kHandleEdges[nHandle].y);
    if (px)
        *px = *ppx ? static_cast<int>(**ppx) : m_rect.left + std::abs(m_rect.Width()) / 2;
    if (py)
        *py = *ppy ? static_cast<int>(**ppy) : m_rect.top + std::abs(m_rect.Height()) / 2;
}

void CRectTracker::AdjustRect(int nHandle, LPRECT lpRect) {
    if (nHandle == hitMiddle || nHandle < 0 || nHandle >= kHandleCount)
        return;
    // Each moved edge keeps at least the minimum from the edge across from it. Unless
    // inversion is allowed, "across" is always forward, so the rectangle cannot flip.
    auto keepMinimum = [this](LONG& moved, LONG fixed, bool movedIsFar, LONG minimum) {
        int extent = movedIsFar ? moved - fixed : fixed - moved;
        int magnitude = m_bAllowInvert ? std::abs(extent) : extent;
        if (magnitude >= minimum)
            return;
        int sign = (m_bAllowInvert && extent < 0) ? -1 : 1;
        moved = movedIsFar ? fixed + sign * minimum : fixed - sign * minimum;
    };
    const HandleEdges& edges = kHandleEdges[nHandle];
    if (edges.x == 0)
        keepMinimum(lpRect->left, lpRect->right, false, m_sizeMin.cx);
    else if (edges.x == 2)
        keepMinimum(lpRect->right, lpRect->left, true, m_sizeMin.cx);
    if (edges.y == 1)
        keepMinimum(lpRect->top, lpRect->bottom, false, m_sizeMin.cy);
    else if (edges.y == 3)
        keepMinimum(lpRect->bottom, lpRect->top, true, m_sizeMin.cy);
}

void CRectTracker::OnChangedRect(const CRect&) {}

void CRectTracker::DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) {
    CRect rect = *lpRect;
    rect.NormalizeRect();
    if (pWndClipTo) {
        pWnd->ClientToScreen(&rect);
        pWndClipTo->ScreenToClient(&rect);
    }
    CSize size(0, 0);
    if (!m_bFinalErase) {
        // A hatched border is outlined around the border; anything else by a thin line.
        if (m_nStyle & hatchedBorder) {
            int thickness = std::max(1, GetHandleSize(&rect) - 1);
            size = CSize(thickness, thickness);
            rect.InflateRect(size);
        } else {
            size = CSize(::GetSystemMetrics(SM_CXBORDER), ::GetSystemMetrics(SM_CYBORDER));
        }
    }
    // The new outline removes the old one in the same call; an erase before a new
    // outline is left to that outline.
    if (m_bFinalErase || !m_bErase)
        pDC->DrawDragRect(rect, size, m_rectLast, m_sizeLast);
    m_rectLast = rect;
    m_sizeLast = size;
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert, CWnd* pWndClipTo) {
    int handle = HitTestHandles(point);
    if (handle < 0)
        return FALSE;
    m_bAllowInvert = bAllowInvert;
    return TrackHandle(handle, pWnd, point, pWndClipTo);
}

BOOL CRectTracker::TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert) {
    m_bAllowInvert = bAllowInvert;
    m_rect.SetRect(point.x, point.y, point.x, point.y);
    return TrackHandle(hitBottomRight, pWnd, point, nullptr);
}

BOOL CRectTracker::TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo) {
    // Another drag holds the mouse: this one does not start.
    if (!pWnd || ::GetCapture() != nullptr)
        return FALSE;
    // Pending paints first, so that the outline is not painted over.
    pWnd->UpdateWindow();
    if (pWndClipTo)
        pWndClipTo->UpdateWindow();

    CRect rectSave = m_rect;
    LONG* px = nullptr;
    LONG* py = nullptr;
    int xHandle = 0;
    int yHandle = 0;
    GetModifyPointers(nHandle, &px, &py, &xHandle, &yHandle);
    int xDiff = point.x - xHandle;
    int yDiff = point.y - yHandle;
    int width = m_rect.Width();
    int height = m_rect.Height();

    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    m_bErase = FALSE;
    m_bFinalErase = FALSE;
    CWnd* pWndDraw = pWndClipTo ? pWndClipTo : pWnd;
    CDC* pDC = pWndDraw->GetDC();
    pWnd->SetCapture();

    bool moved = false;
    bool cancelled = false;
    auto eraseOutline = [&] {
        if (moved) {
            m_bErase = m_bFinalErase = TRUE;
            DrawTrackerRect(&m_rect, pWndClipTo, pDC, pWnd);
        }
        cancelled = true;
    };
    MSG msg;
    for (;;) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            eraseOutline();
            break;
        }
        if (::GetCapture() != pWnd->m_hWnd) {
            // Someone else took the mouse: the drag is over, as if cancelled.
            ::DispatchMessage(&msg);
            eraseOutline();
            break;
        }
        bool cancel = false;
        switch (msg.message) {
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE: {
            CRect rectOld = m_rect;
            int x = GET_X_LPARAM(msg.lParam);
            int y = GET_Y_LPARAM(msg.lParam);
            if (px)
                *px = x - xDiff;
            if (py)
                *py = y - yDiff;
            if (nHandle == hitMiddle) {
                m_rect.right = m_rect.left + width;
                m_rect.bottom = m_rect.top + height;
            }
            m_bFinalErase = msg.message == WM_LBUTTONUP;
            AdjustRect(nHandle, &m_rect);
            if (!SameRect(rectOld, m_rect) || m_bFinalErase) {
                if (moved) {
                    m_bErase = TRUE;
                    DrawTrackerRect(&rectOld, pWndClipTo, pDC, pWnd);
                }
                OnChangedRect(rectOld);
                if (msg.message != WM_LBUTTONUP)
                    moved = true;
            }
            if (m_bFinalErase)
                break;
            if (!SameRect(rectOld, m_rect)) {
                m_bErase = FALSE;
                DrawTrackerRect(&m_rect, pWndClipTo, pDC, pWnd);
            }
            continue;
        }
        case WM_KEYDOWN:
            cancel = msg.wParam == VK_ESCAPE;
            if (!cancel)
                continue;
            break;
        case WM_RBUTTONDOWN:
            cancel = true;
            break;
        default:
            ::DispatchMessage(&msg);
            continue;
        }
        if (cancel)
            eraseOutline();
        break;
    }

    pWndDraw->ReleaseDC(pDC);
    if (::GetCapture() == pWnd->m_hWnd)
        ::ReleaseCapture();
    // A click that never moved the mouse changes nothing.
    if (cancelled || !moved)
        m_rect = rectSave;
    m_bFinalErase = FALSE;
    m_bErase = FALSE;
    return !SameRect(rectSave, m_rect);
}
