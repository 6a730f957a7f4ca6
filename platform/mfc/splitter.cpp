/*
 * Lays out, paints and drags the bars of a splitter window whose panes are child windows found by
 * their control ids. Sizes live in two vectors of CRowColInfo, one entry per row and one per
 * column. LayoutRowCol turns ideal and minimum sizes into current sizes whenever the window is
 * laid out, and PaneStart, PaneRect and BarRect derive every pixel position from those current
 * sizes, so painting, hit testing and dragging all see the last layout. A drag runs its own
 * message loop in TrackBar, then writes a new ideal size and lays the panes out again.
 * CreateStatic has to run before CreateView, because CreateView checks and writes the vectors that
 * CreateStatic fills.
 */
#include "platform/mfc/splitter.h"

#include <algorithm>

#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/view.h"
#include "platform/user/cursor.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/window.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {

// Also the stride of the intersection hit codes, row * 16 + column, so a column index cannot spill
// into the next row's codes.
constexpr int kMaxRowsOrColumns = 16;
// The classic look: a bar as wide as two sunken edges and a gap, edges two pixels.
constexpr int kSplitterBar = 7;
constexpr int kPaneBorder = 2;

}  // namespace

CSplitterWnd::CSplitterWnd()
    : m_cxSplitter(kSplitterBar),
      m_cySplitter(kSplitterBar),
      m_cxBorder(kPaneBorder),
      m_cyBorder(kPaneBorder),
      m_bTracking(FALSE) {}

CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    // A null parent, or a count outside 1 to 16, fails before anything is stored.
    if (!pParentWnd || nRows < 1 || nRows > kMaxRowsOrColumns || nCols < 1 || nCols > kMaxRowsOrColumns)
        return FALSE;
    // Every entry starts with zero minimum, ideal and current sizes, and a second call replaces
    // all earlier sizes.
    m_rowInfo.assign(static_cast<size_t>(nRows), CRowColInfo{});
    m_colInfo.assign(static_cast<size_t>(nCols), CRowColInfo{});
    // No background brush and no clipping of children: the splitter paints only its bars
    // and borders, and the dragged bar's shadow must show over the panes.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
    dwStyle &= ~static_cast<DWORD>(WS_BORDER | WS_CLIPCHILDREN);
    return CreateEx(0, lpszClass, nullptr, dwStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
    if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount() || !pViewClass)
        return FALSE;
    if (GetDlgItem(IdFromRowCol(row, col)))
        return FALSE;  // the pane is taken
    // contextT lives until the call returns, so the pointer to it stays valid through Create.
    CCreateContext contextT;
    if (!pContext) {
        // A view made later joins the document the frame shows.
        CFrameWnd* pFrame = GetParentFrame();
        CView* pOldView = pFrame ? pFrame->GetActiveView() : nullptr;
        if (pOldView)
            contextT.m_pCurrentDoc = pOldView->GetDocument();
        contextT.m_pCurrentFrame = pFrame;
        pContext = &contextT;
    }
    // The class must be creatable at run time, and a null object fails before any size is touched.
    auto* pWnd = static_cast<CWnd*>(pViewClass->CreateObject());
    if (!pWnd)
        return FALSE;
    // sizeInit sets the ideal width of the whole column and the ideal height of the whole row,
    // replacing what an earlier pane in the same row or column set; it takes effect at the next
    // RecalcLayout.
    m_colInfo[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
    m_rowInfo[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    // The splitter draws the panes' borders itself.
    DWORD dwStyle = AFX_WS_DEFAULT_VIEW & ~static_cast<DWORD>(WS_BORDER);
    CRect rect(CPoint(0, 0), sizeInit);
    // The control id is what GetPane and IsChildPane later look up. The initial rectangle lasts
    // only until the next RecalcLayout moves the pane.
    if (!pWnd->Create(nullptr, nullptr, dwStyle, rect, this, static_cast<UINT>(IdFromRowCol(row, col)), pContext))
        return FALSE;  // a view deletes itself when its window fails
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    // at() throws std::out_of_range for a bad index instead of reading past the vector.
    const CRowColInfo& info = m_rowInfo.at(static_cast<size_t>(row));
    cyCur = info.nCurSize;
    cyMin = info.nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    CRowColInfo& info = m_rowInfo.at(static_cast<size_t>(row));
    // Negative values are clamped to zero, and the new ideal only shows after the next
    // RecalcLayout.
    info.nIdealSize = std::max(cyIdeal, 0);
    info.nMinSize = std::max(cyMin, 0);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    const CRowColInfo& info = m_colInfo.at(static_cast<size_t>(col));
    cxCur = info.nCurSize;
    cxMin = info.nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    CRowColInfo& info = m_colInfo.at(static_cast<size_t>(col));
    info.nIdealSize = std::max(cxIdeal, 0);
    info.nMinSize = std::max(cxMin, 0);
}

// Row 1, column 2 gives AFX_IDW_PANE_FIRST + 18.
int CSplitterWnd::IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }

CWnd* CSplitterWnd::GetPane(int row, int col) const { return GetDlgItem(IdFromRowCol(row, col)); }

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
    // Only a live window whose direct parent is this splitter can be a pane.
    if (!pWnd || !::IsWindow(pWnd->m_hWnd) || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    // Decodes the id as IdFromRowCol encodes it: offset 18 gives row 1 and column 2. A negative
    // offset is refused just below.
    int offset = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    int row = offset / 16;
    int col = offset % 16;
    if (offset < 0 || row >= GetRowCount() || col >= GetColumnCount())
        return FALSE;
    // The out-parameters are written only on success, so a failed check leaves the caller's values
    // as they were.
    if (pRow)
        *pRow = row;
    if (pCol)
        *pCol = col;
    return TRUE;
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
    CWnd* pPane = nullptr;
    if (CFrameWnd* pFrame = GetParentFrame())
        pPane = pFrame->GetActiveView();
    // Not a view of ours: perhaps a pane that is no view has the focus.
    if (!IsChildPane(pPane, pRow, pCol))
        pPane = CWnd::GetFocus();
    // If neither the active view nor the focus window is a pane here, the result is null and pRow
    // and pCol stay untouched.
    if (!IsChildPane(pPane, pRow, pCol))
        return nullptr;
    return pPane;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
    // A given pWnd takes the place of the lookup by row and column.
    CWnd* pPane = pWnd ? pWnd : GetPane(row, col);
    if (!pPane)
        return;
    CFrameWnd* pFrame = GetParentFrame();
    // A view goes through the frame so that it becomes the frame's active view, while any other
    // pane just takes the focus.
    if (pFrame && pPane->IsKindOf(RUNTIME_CLASS(CView)))
        pFrame->SetActiveView(static_cast<CView*>(pPane));
    else
        pPane->SetFocus();
}

// Example: total 300, border 2, bar 7, two columns with ideal 100. Column 0 gets min(100, 289) =
// 100, and remaining drops to 196 and then to 189 after the bar. The last column gets 189 - 4 =
// 185, so 104 + 7 + 189 adds up to 300.
void CSplitterWnd::LayoutRowCol(std::vector<CRowColInfo>& info, int total, int border, int bar) {
    int count = static_cast<int>(info.size());
    // A negative client extent counts as zero, which hides every pane.
    int remaining = std::max(total, 0);
    int lastShown = -1;
    for (int i = 0; i < count; ++i) {
        CRowColInfo& item = info[static_cast<size_t>(i)];
        bool last = i == count - 1;
        // Every pane but the last gets its ideal size if it fits; the last takes the rest.
        int size = last ? remaining - 2 * border : std::min(item.nIdealSize, remaining - 2 * border - bar);
        // A pane below its minimum, or with no room left, is hidden: it takes no room, but the bar
        // after it still does.
        if (size <= 0 || size < item.nMinSize) {
            item.nCurSize = 0;
        } else {
            item.nCurSize = size;
            remaining -= size + 2 * border;
            lastShown = i;
        }
        if (!last)
            remaining -= bar;
    }
    // A hidden last pane leaves its room to the last one shown, so the bars sit at the end.
    if (lastShown >= 0 && lastShown != count - 1 && remaining > 0)
        info[static_cast<size_t>(lastShown)].nCurSize += remaining;
}

// Adds each earlier pane with both of its borders, or nothing if it is hidden, plus one bar per
// earlier index. For index 1 after a 100-pixel pane with 2-pixel borders and a 7-pixel bar: 100 +
// 4 + 7 = 111.
int CSplitterWnd::PaneStart(const std::vector<CRowColInfo>& info, int index, int border, int bar) const {
    int start = 0;
    for (int i = 0; i < index; ++i) {
        int size = info[static_cast<size_t>(i)].nCurSize;
        start += (size > 0 ? size + 2 * border : 0) + bar;
    }
    return start;
}

CRect CSplitterWnd::PaneRect(int row, int col) const {
    const CRowColInfo& rowInfo = m_rowInfo[static_cast<size_t>(row)];
    const CRowColInfo& colInfo = m_colInfo[static_cast<size_t>(col)];
    // A hidden row or column gives an empty rectangle, so RecalcLayout hides the pane and OnPaint
    // skips its border.
    if (rowInfo.nCurSize <= 0 || colInfo.nCurSize <= 0)
        return CRect(0, 0, 0, 0);
    // Moves past the border to its inner edge: 111 + 2 = 113 for the second column in the example
    // above.
    int x = PaneStart(m_colInfo, col, m_cxBorder, m_cxSplitter) + m_cxBorder;
    int y = PaneStart(m_rowInfo, row, m_cyBorder, m_cySplitter) + m_cyBorder;
    return CRect(x, y, x + colInfo.nCurSize, y + rowInfo.nCurSize);
}

CRect CSplitterWnd::BarRect(bool bBetweenColumns, int index) const {
    CRect client;
    GetClientRect(&client);
    if (bBetweenColumns) {
        const CRowColInfo& info = m_colInfo[static_cast<size_t>(index)];
        // The bar starts right after the pane and both its borders and runs the full client
        // height; with a 100-pixel pane and 2-pixel borders, bar 0 sits at x 104.
        int x = PaneStart(m_colInfo, index, m_cxBorder, m_cxSplitter) +
                (info.nCurSize > 0 ? info.nCurSize + 2 * m_cxBorder : 0);
        return CRect(x, client.top, x + m_cxSplitter, client.bottom);
    }
    const CRowColInfo& info = m_rowInfo[static_cast<size_t>(index)];
    int y = PaneStart(m_rowInfo, index, m_cyBorder, m_cySplitter) +
            (info.nCurSize > 0 ? info.nCurSize + 2 * m_cyBorder : 0);
    return CRect(client.left, y, client.right, y + m_cySplitter);
}

void CSplitterWnd::RecalcLayout() {
    // There is nothing to lay out before the window exists or before CreateStatic has filled the
    // rows.
    if (!::IsWindow(m_hWnd) || m_rowInfo.empty())
        return;
    CRect client;
    GetClientRect(&client);
    LayoutRowCol(m_colInfo, client.Width(), m_cxBorder, m_cxSplitter);
    LayoutRowCol(m_rowInfo, client.Height(), m_cyBorder, m_cySplitter);
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int col = 0; col < GetColumnCount(); ++col) {
            CWnd* pPane = GetPane(row, col);
            if (!pPane)
                continue;
            CRect rect = PaneRect(row, col);
            // An empty rectangle hides the pane and any other shows it, so a pane hidden earlier
            // comes back once there is room.
            UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (rect.IsRectEmpty() ? SWP_HIDEWINDOW : SWP_SHOWWINDOW);
            pPane->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), flags);
        }
    }
    // The bars and borders are drawn in the splitter's own client area, so the whole of it is
    // repainted.
    Invalidate();
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
    if (!pDC) {
        // RDW_NOCHILDREN limits the repaint to the splitter's own drawing and leaves the panes
        // alone.
        RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    CRect r = rect;
    switch (nType) {
    case splitBorder:
        // Two sunken rings, as a client edge.
        pDC->Draw3dRect(&r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        r.DeflateRect(1, 1);
        pDC->Draw3dRect(&r, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DLIGHT));
        return;
    // Two rings, light above and to the left and dark below and to the right, and then the face
    // colour fills what is left.
    case splitBox:
        pDC->Draw3dRect(&r, ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_3DDKSHADOW));
        r.DeflateRect(1, 1);
        pDC->Draw3dRect(&r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        r.DeflateRect(1, 1);
        break;
    // Bars and crossings are one flat fill of the face colour over the whole rectangle.
    case splitBar:
    case splitIntersection:
        break;
    }
    pDC->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
}

void CSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    // There are n - 1 bars for n columns or rows; bars are drawn first, then their crossings, then
    // the pane borders.
    for (int col = 0; col + 1 < GetColumnCount(); ++col)
        OnDrawSplitter(&dc, splitBar, BarRect(true, col));
    for (int row = 0; row + 1 < GetRowCount(); ++row)
        OnDrawSplitter(&dc, splitBar, BarRect(false, row));
    for (int row = 0; row + 1 < GetRowCount(); ++row) {
        for (int col = 0; col + 1 < GetColumnCount(); ++col) {
            CRect cross;
            // The crossing is the overlap of the two full-length bars.
            cross.IntersectRect(BarRect(false, row), BarRect(true, col));
            OnDrawSplitter(&dc, splitIntersection, cross);
        }
    }
    for (int row = 0; row < GetRowCount(); ++row) {
        for (int col = 0; col < GetColumnCount(); ++col) {
            CRect rect = PaneRect(row, col);
            if (rect.IsRectEmpty())
                continue;
            // The border ring goes in the border-wide margin that the layout left around the pane.
            rect.InflateRect(m_cxBorder, m_cyBorder);
            OnDrawSplitter(&dc, splitBorder, rect);
        }
    }
}

// Finds the first vertical bar and the first horizontal bar under the point, and both together
// make a crossing. Row bar 1 with column bar 0 gives 301 + 16 = 317.
int CSplitterWnd::HitTest(CPoint pt) const {
    int colBar = -1;
    int rowBar = -1;
    for (int col = 0; col + 1 < GetColumnCount() && colBar < 0; ++col)
        if (BarRect(true, col).PtInRect(pt))
            colBar = col;
    for (int row = 0; row + 1 < GetRowCount() && rowBar < 0; ++row)
        if (BarRect(false, row).PtInRect(pt))
            rowBar = row;
    if (colBar >= 0 && rowBar >= 0)
        return splitterIntersection1 + rowBar * kMaxRowsOrColumns + colBar;
    if (colBar >= 0)
        return vSplitterBar1 + colBar;
    if (rowBar >= 0)
        return hSplitterBar1 + rowBar;
    return noHit;
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // Only when the cursor is over the splitter's own client area, not over a pane.
    if (nHitTest == HTCLIENT && pWnd == this) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        int hit = HitTest(pt);
        if (hit != noHit) {
            // The codes run from 101, 201 and 301 upward: 301 and above size both ways, 201 and
            // above left to right, and the rest up and down.
            LPCTSTR cursor = hit >= splitterIntersection1 ? IDC_SIZEALL : hit >= vSplitterBar1 ? IDC_SIZEWE : IDC_SIZENS;
            ::SetCursor(::LoadCursor(nullptr, cursor));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    int hit = HitTest(point);
    // A click while a drag is running goes to the default handler and does not start a second
    // loop.
    if (hit == noHit || m_bTracking) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    TrackBar(hit, point);
}

// PATINVERT with the halftone brush undoes itself: drawing the same rectangle twice restores the
// pixels, which is how TrackBar erases the shadow.
void CSplitterWnd::OnInvertTracker(const CRect& rect) {
    CDC* pDC = GetDC();
    if (!pDC)
        return;
    CBrush* pOldBrush = pDC->SelectObject(CDC::GetHalftoneBrush());
    pDC->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    pDC->SelectObject(pOldBrush);
    // The old brush is selected back before the DC is released.
    ReleaseDC(pDC);
}

void CSplitterWnd::TrackBar(int nHit, CPoint point) {
    int colBar = -1;
    int rowBar = -1;
    // Decodes the hit back into bar indices: 317 gives row bar 1 and column bar 0.
    if (nHit >= splitterIntersection1) {
        rowBar = (nHit - splitterIntersection1) / kMaxRowsOrColumns;
        colBar = (nHit - splitterIntersection1) % kMaxRowsOrColumns;
    } else if (nHit >= vSplitterBar1) {
        colBar = nHit - vSplitterBar1;
    } else {
        rowBar = nHit - hSplitterBar1;
    }
    CRect client;
    GetClientRect(&client);
    CRect colShadow = colBar >= 0 ? BarRect(true, colBar) : CRect(0, 0, 0, 0);
    CRect rowShadow = rowBar >= 0 ? BarRect(false, rowBar) : CRect(0, 0, 0, 0);
    // Where in the bar the mouse took hold of it.
    CPoint grip(point.x - colShadow.left, point.y - rowShadow.top);
    // Draws or erases every shadow in the drag, because inverting twice cancels out.
    auto invert = [&] {
        if (colBar >= 0)
            OnInvertTracker(colShadow);
        if (rowBar >= 0)
            OnInvertTracker(rowShadow);
    };
    // The shadow stays inside the splitter.
    auto follow = [&](CPoint pt) {
        // Keeps the shadow's left edge where the whole bar fits: in a client 300 wide with a
        // 7-pixel bar, x stays between 0 and 293. The max covers a client narrower than one bar.
        int x = std::clamp<int>(pt.x - grip.x, client.left, std::max<int>(client.left, client.right - m_cxSplitter));
        int y = std::clamp<int>(pt.y - grip.y, client.top, std::max<int>(client.top, client.bottom - m_cySplitter));
        // An unchanged clamped position draws nothing.
        bool colMoves = colBar >= 0 && x != colShadow.left;
        bool rowMoves = rowBar >= 0 && y != rowShadow.top;
        if (!colMoves && !rowMoves)
            return;
        // Erases at the old place, moves the shadow, then draws at the new place.
        invert();
        if (colBar >= 0)
            colShadow.OffsetRect(x - colShadow.left, 0);
        if (rowBar >= 0)
            rowShadow.OffsetRect(0, y - rowShadow.top);
        invert();
    };

    // While this is set, OnLButtonDown does not start another drag.
    m_bTracking = TRUE;
    // Pending painting is done first, so that a later repaint cannot overwrite the inverted shadow
    // and spoil the second inversion.
    UpdateWindow();
    // Capture keeps the mouse messages coming to the splitter even when the pointer leaves it.
    SetCapture();
    invert();
    bool applied = false;
    MSG msg;
    for (;;) {
        // WM_QUIT is posted again for the outer message loop, and the drag ends without being
        // applied.
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // If another window takes the capture, the drag ends unapplied, and that message is still
        // dispatched.
        if (::GetCapture() != m_hWnd) {
            ::DispatchMessage(&msg);
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            follow(CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)));
        } else if (msg.message == WM_LBUTTONUP) {
            follow(CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)));
            applied = true;
            break;
        } else if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
            break;
        } else if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR) {
            ::DispatchMessage(&msg);
        }
    }
    // Erases the shadow at its last place, whether the drag is applied or not.
    invert();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    m_bTracking = FALSE;
    if (!applied)
        return;
    // New sizes come from the shadow's left or top edge, which is where the bar now starts.
    if (colBar >= 0)
        TrackColumnSize(colShadow.left, colBar);
    if (rowBar >= 0)
        TrackRowSize(rowShadow.top, rowBar);
    RecalcLayout();
}

void CSplitterWnd::TrackColumnSize(int x, int col) {
    // The bar's new place makes the column before it that wide.
    int start = PaneStart(m_colInfo, col, m_cxBorder, m_cxSplitter);
    // With the bar dropped at x 150 for column 0 and 2-pixel borders, the ideal becomes 150 - 0 -
    // 4 = 146.
    m_colInfo[static_cast<size_t>(col)].nIdealSize = std::max(0, x - start - 2 * m_cxBorder);
}

void CSplitterWnd::TrackRowSize(int y, int row) {
    // The same rule applies to rows. A drop at or above the row's own start clamps the ideal to 0,
    // and the next layout then hides that row.
    int start = PaneStart(m_rowInfo, row, m_cyBorder, m_cySplitter);
    m_rowInfo[static_cast<size_t>(row)].nIdealSize = std::max(0, y - start - 2 * m_cyBorder);
}
