/*
 * Gives the view classes their behaviour. CView joins its document when created through a create
 * context and leaves it in its destructor. It paints by calling OnPrepareDC and then OnDraw, makes
 * itself the frame's active view on a click, and passes commands it does not handle to its
 * document. CScrollView converts its total, page and line sizes to device units once, in
 * SetScrollSizes, and keeps the scroll position in the window's scroll bars. UpdateBars,
 * ScrollToPosition and OnScrollBy each clamp that position and scroll the window to match.
 * CCtrlView creates a window of a given control class and leaves the painting to it.
 */
#include "platform/mfc/view.h"

#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/document.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/print_info.h"
#include "platform/user/paint.h"
#include "platform/user/scrollbar.h"
#include "platform/user/window.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CScrollView, CView)
IMPLEMENT_DYNAMIC(CCtrlView, CView)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(nullptr) {}

CView::~CView() {
    // Leaves the document it joined in OnCreate, if it joined one.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    // When the caller names no class, one is registered with the arrow cursor and the
    // window-colour background; the + 1 is the Win32 convention for using a system colour index as
    // a brush.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(kFrameOrViewClassStyle, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    // The frame draws no border around its view: the view gets the sunken edge instead.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~static_cast<LONG>(WS_BORDER);
    }
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // lpCreateParams carries a CCreateContext only when the creator passed one; without it the
    // view stays without a document here.
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    CFrameWnd* pFrame = GetParentFrame();
    // The frame must not keep pointing at a view whose window is going away, so it is told to drop
    // it.
    if (pFrame && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

// The C++ object dies with its window, so a view must be allocated with new and must not also be
// deleted by its owner.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
    CPaintDC dc(this);
    // OnPrepareDC runs before OnDraw so that a derived view can set the mapping mode and origin,
    // as CScrollView does for its scroll offset.
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // A view that refuses activation is left as it is.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    // A click makes this the frame's active view.
    CFrameWnd* pParentFrame = GetParentFrame();
    if (pParentFrame) {
        CView* pView = pParentFrame->GetActiveView();
        HWND hWndFocus = ::GetFocus();
        // If this is already the active view but lacks the focus, only OnActivateView runs again,
        // and it takes the focus back; otherwise the frame makes this view active.
        if (pView == this && m_hWnd != hWndFocus && !::IsChild(m_hWnd, hWndFocus))
            OnActivateView(TRUE, this, this);
        else
            pParentFrame->SetActiveView(this);
    }
    return nResult;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

// A null sender differs from this, so OnUpdate repaints the view.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView* pSender, LPARAM, CObject*) {
    // The view that caused a change is taken to show it already; every other view invalidates its
    // whole client area and erases the background.
    if (pSender != this)
        Invalidate(TRUE);
}
// Trace of the printing rule: with GetMaxPage() at 0xFFFF, page 1 gives TRUE and page 2 gives
// FALSE; with any other maximum the flag is TRUE.
void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    // A view that did not say how many pages it has prints one.
    if (pInfo && pDC->IsPrinting())
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
    if (bActivate && pActivateView == this) {
        CFrameWnd* pFrame = GetParentFrame();
        // The focus follows the active view unless it is already inside it.
        HWND hWndFocus = ::GetFocus();
        // The focus moves only when the frame's top-level window is the active window or some
        // window has the focus, and never when the focus is already in this view or one of its
        // children.
        if (pFrame && (::GetActiveWindow() == pFrame->GetTopLevelParent()->m_hWnd || hWndFocus) &&
            hWndFocus != m_hWnd && !::IsChild(m_hWnd, hWndFocus))
            SetFocus();
    }
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}
BOOL CView::IsSelected(const CObject*) const { return FALSE; }

BOOL CView::OnPreparePrinting(CPrintInfo*) { return FALSE; }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
// Printing draws the same content as the screen, on the printer's DC.
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The view's own message map gets the command first; the document is asked only when the view
    // has no handler, and without a document the result is FALSE.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
    CWnd::CalcWindowRect(lpClientRect, nAdjustType);
}

// ---- CScrollView ----

const SIZE CScrollView::sizeDefault = {0, 0};

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CScrollView::CScrollView() : m_nMapMode(MM_TEXT), m_bInsideUpdate(FALSE) {}
CScrollView::~CScrollView() = default;

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    // Logical sizes become device sizes through a DC of the view's mapping mode.
    {
        // A screen DC set to the view's mapping mode does the conversion, so the view's own window
        // need not exist yet.
        CWindowDC dc(nullptr);
        dc.SetMapMode(m_nMapMode);
        m_totalDev = m_totalLog;
        dc.LPtoDP(&m_totalDev);
        m_pageDev = sizePage;
        dc.LPtoDP(&m_pageDev);
        m_lineDev = sizeLine;
        dc.LPtoDP(&m_lineDev);
    }
    // In mapping modes where y grows upwards, such as MM_LOENGLISH, the converted heights come out
    // negative and are made positive.
    if (m_totalDev.cy < 0)
        m_totalDev.cy = -m_totalDev.cy;
    if (m_pageDev.cy < 0)
        m_pageDev.cy = -m_pageDev.cy;
    if (m_lineDev.cy < 0)
        m_lineDev.cy = -m_lineDev.cy;
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    // Line sizes are derived after the page sizes, because each line default is a tenth of the
    // page.
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // Before the window exists there are no bars to set; OnSize runs UpdateBars once it does.
    if (m_hWnd) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

CPoint CScrollView::GetDeviceScrollPosition() const {
    return CPoint(::GetScrollPos(m_hWnd, SB_HORZ), ::GetScrollPos(m_hWnd, SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const {
    CPoint pt = GetDeviceScrollPosition();
    // In MM_TEXT logical and device units are the same, so no DC is needed.
    if (m_nMapMode != MM_TEXT) {
        CWindowDC dc(nullptr);
        dc.SetMapMode(m_nMapMode);
        dc.DPtoLP(&pt);
    }
    return pt;
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

void CScrollView::ScrollToPosition(POINT pt) {
    if (m_nMapMode != MM_TEXT) {
        CWindowDC dc(nullptr);
        dc.SetMapMode(m_nMapMode);
        dc.LPtoDP(&pt);
    }
    CRect client;
    GetClientRect(&client);
    // The position can go no further than the total minus the client size, and never below 0.
    // Trace: a total width of 1000 and a client of 300 give xMax 700, so x = 900 becomes 700; a
    // client wider than the total gives xMax 0.
    int xMax = std::max<int>(0, m_totalDev.cx - client.Width());
    int yMax = std::max<int>(0, m_totalDev.cy - client.Height());
    pt.x = std::clamp<int>(pt.x, 0, xMax);
    pt.y = std::clamp<int>(pt.y, 0, yMax);
    CPoint old = GetDeviceScrollPosition();
    ::SetScrollPos(m_hWnd, SB_HORZ, pt.x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, pt.y, TRUE);
    // The contents move by the old position minus the new one: scrolling from 0 to 700 shifts them
    // 700 pixels to the left.
    ScrollWindow(old.x - pt.x, old.y - pt.y);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    pDC->SetMapMode(m_nMapMode);
    // The page scrolls under the window: the viewport moves opposite to the position.
    if (!pDC->IsPrinting()) {
        CPoint ptVpOrg = -GetDeviceScrollPosition();
        pDC->SetViewportOrg(ptVpOrg);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::UpdateBars() {
    // Showing or hiding a bar resizes the client area, which lays the bars out again.
    if (m_bInsideUpdate || !m_hWnd)
        return;
    m_bInsideUpdate = TRUE;
    // The client area as it would be without bars decides which bars are needed; a bar
    // takes room from the other direction and may make that one needed too.
    CRect client;
    GetClientRect(&client);
    int cxBar = ::GetSystemMetrics(SM_CXVSCROLL);
    int cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
    // Trace with bars 17 wide and a bare client of 400 x 300: a total of 500 x 290 needs the
    // horizontal bar, which leaves 283 rows, fewer than 290, so the vertical bar is needed too and
    // the view becomes 383 x 283.
    CSize sizeBare = client.Size();
    DWORD dwStyle = GetStyle();
    // The bars shown now are added back, since GetClientRect leaves them out.
    if (dwStyle & WS_VSCROLL)
        sizeBare.cx += cxBar;
    if (dwStyle & WS_HSCROLL)
        sizeBare.cy += cyBar;
    bool bNeedH = m_totalDev.cx > sizeBare.cx;
    bool bNeedV = m_totalDev.cy > sizeBare.cy;
    if (bNeedH && !bNeedV && m_totalDev.cy > sizeBare.cy - cyBar)
        bNeedV = true;
    if (bNeedV && !bNeedH && m_totalDev.cx > sizeBare.cx - cxBar)
        bNeedH = true;
    CSize sizeView(std::max<LONG>(sizeBare.cx - (bNeedV ? cxBar : 0), 0),
                   std::max<LONG>(sizeBare.cy - (bNeedH ? cyBar : 0), 0));

    // A larger view may leave the position past the new end: the contents move back.
    CPoint pos = GetDeviceScrollPosition();
    // An axis without a bar always returns to 0.
    CPoint posNew(bNeedH ? std::clamp<int>(pos.x, 0, m_totalDev.cx - sizeView.cx) : 0,
                  bNeedV ? std::clamp<int>(pos.y, 0, m_totalDev.cy - sizeView.cy) : 0);

    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range is inclusive, hence total - 1; with nPage set to the view's size, the thumb can
    // reach total - page, which matches the clamp above. An axis that needs no bar gets an empty
    // range.
    info.nMax = bNeedH ? m_totalDev.cx - 1 : 0;
    info.nPage = bNeedH ? static_cast<UINT>(sizeView.cx) : 0;
    info.nPos = posNew.x;
    ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    info.nMax = bNeedV ? m_totalDev.cy - 1 : 0;
    info.nPage = bNeedV ? static_cast<UINT>(sizeView.cy) : 0;
    info.nPos = posNew.y;
    ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    ::ShowScrollBar(m_hWnd, SB_HORZ, bNeedH);
    ::ShowScrollBar(m_hWnd, SB_VERT, bNeedV);
    // When the clamp moved the position, the contents are shifted to match the bars.
    if (posNew != pos)
        ScrollWindow(pos.x - posNew.x, pos.y - posNew.y);
    m_bInsideUpdate = FALSE;
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    CPoint pos = GetDeviceScrollPosition();
    CRect client;
    GetClientRect(&client);
    // The same clamp as in ScrollToPosition, applied to the device position plus the request.
    int x = std::clamp<int>(pos.x + sizeScroll.cx, 0, std::max<int>(0, m_totalDev.cx - client.Width()));
    int y = std::clamp<int>(pos.y + sizeScroll.cy, 0, std::max<int>(0, m_totalDev.cy - client.Height()));
    // FALSE means there is nowhere to go, for example a line down when the view is already at the
    // bottom.
    if (x == pos.x && y == pos.y)
        return FALSE;
    // With bDoScroll FALSE, only the question is answered.
    if (!bDoScroll)
        return TRUE;
    ::SetScrollPos(m_hWnd, SB_HORZ, x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, y, TRUE);
    ScrollWindow(pos.x - x, pos.y - y);
    return TRUE;
}

int CScrollView::ScrollDelta(int nBar, UINT nSBCode, UINT nPos) const {
    bool horizontal = nBar == SB_HORZ;
    LONG line = horizontal ? m_lineDev.cx : m_lineDev.cy;
    LONG page = horizontal ? m_pageDev.cx : m_pageDev.cy;
    int pos = ::GetScrollPos(m_hWnd, nBar);
    switch (nSBCode) {
    case SB_LINEUP: return -line;
    case SB_LINEDOWN: return line;
    case SB_PAGEUP: return -page;
    case SB_PAGEDOWN: return page;
    // SB_TOP and SB_BOTTOM become moves to 0 and to the total; the bottom overshoots by the client
    // size, which OnScrollBy's clamp takes off.
    case SB_TOP: return -pos;
    case SB_BOTTOM: return (horizontal ? m_totalDev.cx : m_totalDev.cy) - pos;
    case SB_THUMBTRACK:
    // The thumb's place is absolute, so the delta is its distance from the current position.
    case SB_THUMBPOSITION: return static_cast<int>(nPos) - pos;
    default: return 0;  // SB_ENDSCROLL, or 0xFF: nothing asked of this axis
    }
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
    // Both axes are worked out from the same nPos; an axis whose byte is 0xFF adds 0 through
    // ScrollDelta's default case.
    return OnScrollBy(CSize(ScrollDelta(SB_HORZ, LOBYTE(nScrollCode), nPos),
                            ScrollDelta(SB_VERT, HIBYTE(nScrollCode), nPos)),
                      bDoScroll);
}

namespace {

// The thumb's place of a drag, in full: the message's own field holds only 16 bits.
UINT ThumbPosition(HWND hwnd, int nBar, UINT nSBCode, UINT nPos) {
    if (nSBCode != SB_THUMBTRACK && nSBCode != SB_THUMBPOSITION)
        return nPos;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    return ::GetScrollInfo(hwnd, nBar, &info) ? static_cast<UINT>(info.nTrackPos) : nPos;
}

}  // namespace

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    // 0xFF in the high byte leaves the vertical axis alone.
    OnScroll(MAKEWORD(nSBCode, 0xFF), ThumbPosition(m_hWnd, SB_HORZ, nSBCode, nPos));
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    // 0xFF in the low byte leaves the horizontal axis alone.
    OnScroll(MAKEWORD(0xFF, nSBCode), ThumbPosition(m_hWnd, SB_VERT, nSBCode, nPos));
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint) {
    // Three lines per notch, upwards for a positive delta: zDelta 120 gives -3 lines and -240
    // gives 6. The division comes first, so any delta smaller than 120 scrolls nothing.
    int lines = -zDelta / WHEEL_DELTA * 3;
    return OnScrollBy(CSize(0, lines * m_lineDev.cy));
}

// ---- CCtrlView ----

BEGIN_MESSAGE_MAP(CCtrlView, CView)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CCtrlView::CCtrlView(LPCTSTR lpszClass, DWORD dwStyle) : m_strClass(lpszClass), m_dwDefaultStyle(dwStyle) {}

BOOL CCtrlView::PreCreateWindow(CREATESTRUCT& cs) {
    // The control's class is always used, and its default style is added to the caller's; CView
    // then adds the client edge and registers no class, because one is now set.
    cs.lpszClass = m_strClass;
    cs.style |= static_cast<LONG>(m_dwDefaultStyle);
    return CView::PreCreateWindow(cs);
}

// CView requires OnDraw, and here it draws nothing.
void CCtrlView::OnDraw(CDC*) {}

// The control paints itself.
void CCtrlView::OnPaint() { Default(); }
