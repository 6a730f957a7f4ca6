/*
 * Lays out the bars docked in one frame edge in rows, puts splitters between neighbouring sizeable
 * bars and between rows, lets the user drag those splitters, and keeps a tab strip for bars
 * grouped as pages. m_arrBars holds the rows, each ended by a NULL entry; a placeholder is a bar's
 * ID cast to a pointer. On each frame layout, OnSizeParent records the dock length and rescales
 * the rows when that length changes; the base handler then calls CalcFixedLayout, which places
 * every bar and rebuilds m_arrSplitters from scratch. DockControlBar and RemoveControlBar edit the
 * row array, and TrackSplitter and MaximizeBar change the bars' stored dock sizes and then ask the
 * frame for a new layout. While m_bLayoutQuery is set, the layout only measures and moves no
 * window.
 */
#include "toolkit/bars/size_dock_bar.h"

#include <algorithm>

#include "toolkit/bars/cool_toolbar.h"
#include "toolkit/bars/menu_bar.h"
#include "toolkit/bars/rect_tracker.h"
#include "toolkit/bars/size_control_bar.h"
#include "toolkit/bars/size_toolbar.h"
#include "toolkit/decor/skinned_app.h"

IMPLEMENT_DYNAMIC(COXSplitterRect, CObject)
IMPLEMENT_DYNAMIC(COXSizeDockBar, CDockBar)

BEGIN_MESSAGE_MAP(COXSizeDockBar, CDockBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(WM_SIZEPARENT, &COXSizeDockBar::OnSizeParent)
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

// A bar maximised in its row leaves the others this long.
constexpr int kMinimizedLength = 21;
// How far bars may shrink is measured up to this much.
constexpr int kShrinkProbe = 16000;
// The rubber band is the splitter less this much on each long edge.
constexpr int kBandInset = 2;
// A drop this close before the dock bar's far edge snaps to kDropEdgeGap before it.
constexpr int kDropShift = 5;
// Together with the next two values: after a drop point is moved kDropShift to the left, a point 3
// to 11 pixels before the far edge is set to 2 pixels before it. For example, with a client right
// edge of 300, a drop at x 297 becomes 292, which is 8 before the edge, so it snaps to 298.
constexpr int kDropSnapNear = 3;
constexpr int kDropSnapFar = 11;
constexpr int kDropEdgeGap = 2;
// Vertical bars count as one row when their left edges are this close.
constexpr int kColumnTolerance = 5;
// The border bits a bar takes from its dock bar.
constexpr DWORD kBorderBits = CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM;
// The dynamic and fixed size bits that a floating dock bar copies from the bar it takes.
constexpr DWORD kSizeBits = CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED;
// The tab strip sits at the dock bar's bottom and never takes the keyboard focus.
constexpr DWORD kTabCtrlStyle = WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER | TCS_BOTTOM;

// The dock bars of the main frame in the order a drop looks for one.
const UINT kDropOrder[] = {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM};
// Runs parallel to kDropOrder: entry k is the side that a bar's m_dwDockStyle must allow for dock
// bar k.
const DWORD kDropSides[] = {CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT, CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM};

// Near edge first: the rows of a left or top dock bar grow away from the frame's edge.
BOOL IsNearAligned(DWORD dwStyle) {
    // The rows of left and top dock bars grow away from the frame edge, so the splitter that
    // thickens a row follows that row rather than coming before it.
    return (dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP)) != 0;
}

} // namespace

// ---- COXSplitterRect ----

void COXSplitterRect::Draw(CDC* pDC) {
    // Draws four one-pixel lines: face and highlight just inside the near edge, frame colour on
    // the last pixel inside the far edge, and shadow one pixel before it.
    const COLORREF colours[4] = {::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNHIGHLIGHT),
                                 ::GetSysColor(COLOR_WINDOWFRAME), ::GetSysColor(COLOR_BTNSHADOW)};
    // A vertical splitter draws its lines from top to bottom at fixed x offsets, and a horizontal
    // one draws them from left to right at fixed y offsets.
    if (m_type == SPLITTER_VERT) {
        const int xs[4] = {m_rect.left + 1, m_rect.left + 2, m_rect.right - 1, m_rect.right - 2};
        for (int i = 0; i < 4; ++i)
            pDC->FillSolidRect(xs[i], m_rect.top, 1, m_rect.Height(), colours[i]);
    } else {
        const int ys[4] = {m_rect.top + 1, m_rect.top + 2, m_rect.bottom - 1, m_rect.bottom - 2};
        for (int i = 0; i < 4; ++i)
            pDC->FillSolidRect(m_rect.left, ys[i], m_rect.Width(), 1, colours[i]);
    }
}

// ---- COXSizeDockBar ----

COXSizeDockBar::COXSizeDockBar() = default;

// The dock bar owns the splitter objects it allocated and its own skin object, so it deletes both
// here.
COXSizeDockBar::~COXSizeDockBar() {
    DeleteSplitters();
    delete m_pOwnSkin;
}

COXDockbarSkin* COXSizeDockBar::GetDockbarSkin() {
    return GetElementSkin<COXDockbarSkin, COXDockbarSkinClassic>(&COXSkin::GetDockbarSkin, m_pOwnSkin);
}

// Returns FALSE for NULL, which lets callers pass the result of BarAtIndex straight in.
BOOL COXSizeDockBar::IsSizeable(CControlBar* pBar) {
    // A size toolbar is laid out as a toolbar: it shares no row length.
    return pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)) &&
           !pBar->IsKindOf(RUNTIME_CLASS(COXSizeToolBar));
}

// Returns NULL for an index out of range, for a row separator and for a placeholder, so only real
// bars reach the caller.
CControlBar* COXSizeDockBar::BarAtIndex(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_arrBars.GetSize())
        return nullptr;
    void* p = m_arrBars[nIndex];
    return p != nullptr && !IsPlaceHolder(p) ? static_cast<CControlBar*>(p) : nullptr;
}

// Walks back to the entry after the previous separator. The index is first clamped to the last
// entry, and the result is never below 1, because entry 0 is the array's leading separator. For
// example, in [NULL, A, B, NULL, C, D, NULL], RowStart(5) is 4.
int COXSizeDockBar::RowStart(int nIndex) const {
    int i = std::min<int>(nIndex, static_cast<int>(m_arrBars.GetSize()) - 1);
    while (i > 0 && m_arrBars[i - 1] != nullptr)
        --i;
    return std::max(i, 1);
}

// Returns the index of the separator that ends the row, or the array size when the row runs to the
// end. In the example above, RowEnd(4) is 6.
int COXSizeDockBar::RowEnd(int nIndex) const {
    int i = std::max(nIndex, 1);
    while (i < m_arrBars.GetSize() && m_arrBars[i] != nullptr)
        ++i;
    return i;
}

// The strip takes height only while the tab control exists and has at least one tab; otherwise it
// adds nothing to the layout.
int COXSizeDockBar::GetTabStripHeight() const {
    return m_wndDockTabCtrl.m_hWnd != nullptr && m_wndDockTabCtrl.GetItemCount() > 0 ? OX_TAB_STRIP_HEIGHT : 0;
}

// A sizeable bar's length comes from its stored dock size along the dock bar, so a length set
// before the window moves counts at once. Any other bar is measured by its window. Negative values
// are clamped to 0.
int COXSizeDockBar::GetBarLength(CControlBar* pBar) const {
    if (IsSizeable(pBar)) {
        auto* pSizeBar = static_cast<COXSizeControlBar*>(pBar);
        return std::max<int>(0, IsHorz() ? pSizeBar->m_HorzDockSize.cx : pSizeBar->m_VertDockSize.cy);
    }
    CRect rect;
    pBar->GetWindowRect(&rect);
    return std::max(0, LengthOf(rect));
}

// Stores the length and thickness in the size matching the dock bar's direction. The window is
// resized only outside a layout query and only when it exists; otherwise the next layout uses the
// stored size.
void COXSizeDockBar::SetBarLength(COXSizeControlBar* pBar, int nLength, int nThickness, BOOL bResize) {
    CSize& size = IsHorz() ? pBar->m_HorzDockSize : pBar->m_VertDockSize;
    if (IsHorz())
        size = CSize(nLength, nThickness);
    else
        size = CSize(nThickness, nLength);
    if (bResize && !m_bLayoutQuery && pBar->m_hWnd != nullptr)
        pBar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The dock bar's length along its edge, as OnSizeParent last recorded it.
int COXSizeDockBar::DockLength() const {
    return IsHorz() ? m_sizeLast.cx : m_sizeLast.cy;
}

// ---- rows ----

void COXSizeDockBar::GetRowStats(int nFirst, OXRowStats& stats, const CPtrArray& arrBars) const {
    // Covers one row, from nFirst up to the next separator, and skips placeholders and hidden
    // bars. A sizeable bar's thickness comes from its fixed layout rather than its window. Each
    // sizeable bar that directly follows another adds one splitter width to nOtherBarsLength,
    // because that space is not shared out. The minimum track sizes come from WM_GETMINMAXINFO on
    // zeroed data, so a bar that ignores the message adds 0.
    stats = OXRowStats{};
    BOOL bPrevSizeable = FALSE;
    for (int i = nFirst; i < arrBars.GetSize() && arrBars[i] != nullptr; ++i) {
        void* p = arrBars[i];
        if (IsPlaceHolder(p))
            continue;
        auto* pBar = static_cast<CControlBar*>(p);
        if (pBar->m_hWnd == nullptr || !pBar->IsVisible())
            continue;
        CRect rect;
        pBar->GetWindowRect(&rect);
        const int nLength = GetBarLength(pBar);
        int nThickness = std::max(0, ThicknessOf(rect));
        const BOOL bSizeable = IsSizeable(pBar);
        if (bSizeable) {
            const CSize size = pBar->CalcFixedLayout(FALSE, IsHorz());
            nThickness = std::max<int>(0, IsHorz() ? size.cy : size.cx);
            stats.nSizeBarsLength += nLength;
            if (bPrevSizeable)
                stats.nOtherBarsLength += OX_SPLITTER_SIZE;
            ++stats.nSizeBars;
        } else {
            stats.nOtherBarsLength += nLength;
            stats.nMaxOtherThickness = std::max(stats.nMaxOtherThickness, nThickness);
        }
        stats.nMaxThickness = std::max(stats.nMaxThickness, nThickness);
        ++stats.nBars;
        MINMAXINFO info{};
        pBar->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        stats.nMinTrackWidth = std::max<int>(stats.nMinTrackWidth, info.ptMinTrackSize.x);
        stats.nMinTrackHeight = std::max<int>(stats.nMinTrackHeight, info.ptMinTrackSize.y);
        bPrevSizeable = bSizeable;
    }
    stats.nTotalLength = stats.nSizeBarsLength + stats.nOtherBarsLength;
}

// Scales each visible sizeable bar in proportion to its current length, so the row fills nLength
// once the other bars and splitters are taken off. For example, with 600 pixels of room and bars
// of 100 and 300, they become 150 and 450. The product is computed in 64 bits so that long rows
// don't overflow. If every sizeable length is 0, the first bar gets all the room and the rest get
// 0.
void COXSizeDockBar::DistributeRow(int nFirst, int nLength, const CPtrArray& arrBars) {
    OXRowStats stats;
    GetRowStats(nFirst, stats, arrBars);
    if (stats.nSizeBars == 0)
        return;
    const int nBorder = IsHorz() ? afxData.cxBorder2 : afxData.cyBorder2;
    // The borders are added back per bar, because neighbouring bars overlap by one border.
    const int nRoom = nLength + nBorder * stats.nBars - stats.nOtherBarsLength;
    int nLeft = nRoom;
    for (int i = nFirst; i < arrBars.GetSize() && arrBars[i] != nullptr; ++i) {
        void* p = arrBars[i];
        if (IsPlaceHolder(p) || !IsSizeable(static_cast<CControlBar*>(p)))
            continue;
        auto* pBar = static_cast<COXSizeControlBar*>(p);
        if (pBar->m_hWnd == nullptr || !pBar->IsVisible())
            continue;
        int nNew = 0;
        if (stats.nSizeBarsLength > 0)
            nNew = static_cast<int>(static_cast<long long>(GetBarLength(pBar)) * nRoom / stats.nSizeBarsLength);
        else
            nNew = std::max(nLeft, 0);
        nLeft -= nNew;
        SetBarLength(pBar, nNew, stats.nMaxThickness, TRUE);
    }
}

// Gives every visible sizeable bar an equal share of the dock length left after the other bars,
// and the last bar takes the remainder of the division. For example, 301 pixels over three bars
// gives 100, 100 and 101.
void COXSizeDockBar::EqualizeRow(int nFirst) {
    OXRowStats stats;
    GetRowStats(nFirst, stats, m_arrBars);
    // A row of toolbars only has nothing to share.
    if (stats.nSizeBars == 0)
        return;
    const int nRoom = std::max(0, DockLength() - stats.nOtherBarsLength);
    const int nEach = nRoom / stats.nSizeBars;
    int nDone = 0;
    for (int i = nFirst; i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; ++i) {
        CControlBar* pBar = BarAtIndex(i);
        if (!IsSizeable(pBar) || !pBar->IsVisible())
            continue;
        ++nDone;
        const int nLength = nDone == stats.nSizeBars ? nRoom - (stats.nSizeBars - 1) * nEach : nEach;
        SetBarLength(static_cast<COXSizeControlBar*>(pBar), nLength, stats.nMaxThickness, TRUE);
    }
}

void COXSizeDockBar::EqualizeAllRows() {
    // RowEnd(i) + 1 steps past the separator to the next row, and the NULL check skips the empty
    // rows left by consecutive separators.
    for (int i = 1; i < m_arrBars.GetSize(); i = RowEnd(i) + 1)
        if (m_arrBars[i] != nullptr)
            EqualizeRow(i);
}

// Does nothing unless the bar is docked here and the dock length is known. Clearing the signature
// makes the next OnSizeParent repaint the splitters.
void COXSizeDockBar::MakeRoomFor(CControlBar* pBar) {
    const int nPos = FindBar(pBar);
    if (nPos <= 0 || DockLength() <= 0)
        return;
    DistributeRow(RowStart(nPos), DockLength(), m_arrBars);
    m_nLastLayoutSignature = 0;
}

// Counts by window position rather than by array row. On a horizontal dock bar, bars with the same
// top count; on a vertical one, bars whose left edges are within kColumnTolerance count. The bar
// itself is included, so the result is at least 1.
int COXSizeDockBar::CountBarsInRow(COXSizeControlBar* pBar) {
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    int nCount = 1;
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        CControlBar* pOther = BarAtIndex(i);
        if (pOther == nullptr || pOther == pBar || !IsSizeable(pOther) || !pOther->IsVisible())
            continue;
        CRect rect;
        pOther->GetWindowRect(&rect);
        if (IsHorz() ? rect.top == rectBar.top : std::abs(rect.left - rectBar.left) < kColumnTolerance)
            ++nCount;
    }
    return nCount;
}

COXSizeControlBar* COXSizeDockBar::FindSizeControlBar(CControlBar* pSkip) {
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        CControlBar* pBar = BarAtIndex(i);
        if (pBar != nullptr && pBar != pSkip && IsSizeable(pBar))
            return static_cast<COXSizeControlBar*>(pBar);
    }
    return nullptr;
}

COXCoolToolBar* COXSizeDockBar::FindCoolToolBar(CControlBar* pSkip) {
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        CControlBar* pBar = BarAtIndex(i);
        if (pBar != nullptr && pBar != pSkip && pBar->IsKindOf(RUNTIME_CLASS(COXCoolToolBar)))
            return static_cast<COXCoolToolBar*>(pBar);
    }
    return nullptr;
}

CControlBar* COXSizeDockBar::GetFirstControlBar() {
    // Entry 1 is the first bar of the first row; this returns NULL when that entry is a separator
    // or a placeholder.
    return m_arrBars.GetSize() < 2 ? nullptr : BarAtIndex(1);
}

int COXSizeDockBar::CountSizeControlBars(CControlBar* pSkip) {
    int nCount = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        CControlBar* pBar = BarAtIndex(i);
        nCount += pBar != nullptr && pBar != pSkip && IsSizeable(pBar);
    }
    return nCount;
}

// ---- layout ----

void COXSizeDockBar::DeleteSplitters() {
    // Clears the capture pointer too, because it points into the array just freed.
    for (INT_PTR i = 0; i < m_arrSplitters.GetSize(); ++i)
        delete m_arrSplitters[i];
    m_arrSplitters.RemoveAll();
    m_pSplitCapture = nullptr;
}

void COXSizeDockBar::AddSplitter(int nType, const CRect& rect, int nBarIndex) {
    m_arrSplitters.Add(new COXSplitterRect(nType, rect, nBarIndex));
}

// Uses m_rectLayout when it is set. Otherwise it takes the frame's client area and trims the top
// and bottom by the visible, docked top-aligned and bottom-aligned dock bars that have the border
// facing the client; side dock bars match neither style test and leave the area as it is.
CRect COXSizeDockBar::AvailableRect() {
    if (!m_rectLayout.IsRectEmpty())
        return m_rectLayout;
    CRect rect;
    CFrameWnd* pFrame = m_pDockSite != nullptr ? m_pDockSite : GetParentFrame();
    if (pFrame == nullptr)
        return CRect(0, 0, 0, 0);
    pFrame->GetClientRect(&rect);
    for (UINT nID = AFX_IDW_DOCKBAR_TOP; nID <= AFX_IDW_DOCKBAR_BOTTOM; ++nID) {
        CControlBar* pBar = pFrame->GetControlBar(nID);
        if (pBar == nullptr || !pBar->IsDockBar() || !pBar->IsVisible() || pBar->IsFloating())
            continue;
        CRect rectBar;
        pBar->GetWindowRect(&rectBar);
        pFrame->ScreenToClient(&rectBar);
        if ((pBar->m_dwStyle & (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)) == (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM))
            rect.top = std::max(rect.top, rectBar.bottom);
        else if ((pBar->m_dwStyle & (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)) == (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP))
            rect.bottom = std::min(rect.bottom, rectBar.top);
    }
    return rect;
}

// Called from the base OnSizeParent and elsewhere to place the bars row by row and rebuild the
// splitters. The point pt walks along each row, and sizeResult keeps the farthest extent reached.
// Rows that are finished, or bars that must wrap, are handled by inserting separators into
// m_arrBars and revisiting the same index.
CSize COXSizeDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CSize sizeFixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    // With no docked bars, the base size is returned and the splitters from the last layout are
    // left as they are.
    if (GetDockedCount() == 0)
        return sizeFixed;

    AFX_SIZEPARENTPARAMS layout{};
    // Window moves are deferred only for a real layout; a query leaves hDWP NULL and moves
    // nothing.
    layout.hDWP = m_bLayoutQuery ? nullptr : ::BeginDeferWindowPos(static_cast<int>(m_arrBars.GetSize()));
    const CRect rectAvail = AvailableRect();
    const int nAvailLength = bHorz ? rectAvail.Width() : rectAvail.Height();
    const int cxBorder = afxData.cxBorder2;
    const int cyBorder = afxData.cyBorder2;
    const int nAlongBorder = bHorz ? cxBorder : cyBorder;
    const BOOL bNear = IsNearAligned(m_dwStyle);

    DeleteSplitters();
    // Starting one border before the origin lets the first bar's border overlap the dock bar's
    // edge.
    CPoint pt(-cxBorder, -cyBorder);
    CSize sizeResult(0, 0);
    int nRowThickness = 0;
    int nRowBars = 0;
    int nRowFirstSplitter = 0;
    BOOL bRowHasSizeable = FALSE;
    BOOL bPrevRowHasSizeable = FALSE;
    BOOL bPrevBarSizeable = FALSE;
    BOOL bLastRowHasSizeable = FALSE;

    auto rowHasSizeable = [this](int nFrom) {
        for (int j = nFrom; j < m_arrBars.GetSize() && m_arrBars[j] != nullptr; ++j) {
            CControlBar* pBar = BarAtIndex(j);
            if (pBar != nullptr && pBar->IsVisible() && IsSizeable(pBar))
                return TRUE;
        }
        return FALSE;
    };

    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        void* p = m_arrBars[i];
        if (p == nullptr) {
            // At the end of a row, pt moves across it by the row's thickness and back to the row
            // start. The row's in-row splitters are then stretched across that thickness, because
            // they were added with no extent across the row.
            if (nRowBars > 0) {
                // The row is finished: move across it and back to the row start.
                const CPoint ptRowEnd = pt;
                if (bHorz) {
                    pt.y += nRowThickness - cyBorder;
                    pt.x = -cxBorder;
                } else {
                    pt.x += nRowThickness - cxBorder;
                    pt.y = -cyBorder;
                }
                sizeResult.cx = std::max<LONG>(sizeResult.cx, bHorz ? ptRowEnd.x : pt.x);
                sizeResult.cy = std::max<LONG>(sizeResult.cy, bHorz ? pt.y : ptRowEnd.y);
                for (INT_PTR s = nRowFirstSplitter; s < m_arrSplitters.GetSize(); ++s) {
                    COXSplitterRect* pSplitter = GetSplitter(static_cast<int>(s));
                    if (bHorz && pSplitter->m_type == COXSplitterRect::SPLITTER_VERT)
                        pSplitter->m_rect.bottom = pt.y;
                    else if (!bHorz && pSplitter->m_type == COXSplitterRect::SPLITTER_HORZ)
                        pSplitter->m_rect.right = pt.x;
                }
                bPrevRowHasSizeable = bRowHasSizeable;
                bLastRowHasSizeable = bRowHasSizeable;
            }
            nRowBars = 0;
            nRowThickness = 0;
            bRowHasSizeable = FALSE;
            bPrevBarSizeable = FALSE;
            continue;
        }
        CControlBar* pBar = BarAtIndex(i);
        if (pBar == nullptr || pBar->m_hWnd == nullptr || !pBar->IsVisible())
            continue;
        const BOOL bSizeable = IsSizeable(pBar);

        // For the first bar of a row, a splitter between rows is placed before it. On left and top
        // dock bars this happens when the previous row had a sizeable bar; on right and bottom
        // ones, when this row has one, unless the first bar is a size toolbar.
        if (nRowBars == 0) {
            nRowFirstSplitter = static_cast<int>(m_arrSplitters.GetSize());
            const BOOL bThisRowSizeable = rowHasSizeable(i);
            const BOOL bSplitterBefore =
                bNear ? bPrevRowHasSizeable : bThisRowSizeable && !pBar->IsKindOf(RUNTIME_CLASS(COXSizeToolBar));
            if (bSplitterBefore) {
                if (bHorz) {
                    AddSplitter(COXSplitterRect::SPLITTER_HORZ, CRect(pt.x, pt.y, pt.x, pt.y + OX_SPLITTER_SIZE), i);
                    pt.y += OX_SPLITTER_SIZE;
                } else {
                    AddSplitter(COXSplitterRect::SPLITTER_VERT, CRect(pt.x, pt.y, pt.x + OX_SPLITTER_SIZE, pt.y), i);
                    pt.x += OX_SPLITTER_SIZE;
                }
                // The row's own splitters start after the one between rows, so only they are
                // stretched when the row ends.
                nRowFirstSplitter = static_cast<int>(m_arrSplitters.GetSize());
            }
        } else if (bSizeable && bPrevBarSizeable) {
            if (bHorz) {
                AddSplitter(COXSplitterRect::SPLITTER_VERT, CRect(pt.x, pt.y, pt.x + OX_SPLITTER_SIZE, pt.y), i);
                pt.x += OX_SPLITTER_SIZE;
            } else {
                AddSplitter(COXSplitterRect::SPLITTER_HORZ, CRect(pt.x, pt.y, pt.x, pt.y + OX_SPLITTER_SIZE), i);
                pt.y += OX_SPLITTER_SIZE;
            }
        }

        // Docked bars are laid out in the dock bar's direction. Inside a floating frame, a
        // dynamic-size bar uses its most recent floating width instead.
        DWORD dwMode = bHorz ? (LM_HORZDOCK | LM_HORZ) : LM_VERTDOCK;
        if (m_bFloating && (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC))
            dwMode = LM_HORZ | LM_MRUWIDTH;
        // The layout a bar is placed at is the one it keeps: a toolbar docked down a side
        // takes its buttons' column, which it would otherwise only measure and leave its
        // control showing them in one row cut off by the bar's narrow window.
        if (!m_bLayoutQuery)
            dwMode |= LM_COMMIT;
        const CSize size = pBar->CalcDynamicLayout(-1, dwMode);
        CRect rect(pt, size);
        CRect rectWnd;
        pBar->GetWindowRect(&rectWnd);
        ScreenToClient(&rectWnd);

        // A docked non-sizeable bar keeps a start the user moved it to further along the row, but
        // only when no sizeable bar comes before it and the next row has none. It is then pulled
        // back so that it ends inside the available length; for example, with 800 available, a
        // 200-pixel bar at 700 moves to max(pt, 600).
        if (!bSizeable && !m_bFloating) {
            const int nLength = bHorz ? rect.Width() : rect.Height();
            const int nWndStart = bHorz ? rectWnd.left : rectWnd.top;
            int nStart = bHorz ? rect.left : rect.top;
            const BOOL bNextRowSizeable = rowHasSizeable(RowEnd(i) + 1);
            // A toolbar the user moved along its row stays there.
            if (nWndStart > nStart && !bPrevBarSizeable && !bNextRowSizeable)
                nStart = nWndStart;
            if (nStart + nLength > nAvailLength)
                nStart = std::max<int>(bHorz ? pt.x : pt.y, nAvailLength - nLength);
            if (bHorz)
                rect.OffsetRect(nStart - rect.left, 0);
            else
                rect.OffsetRect(0, nStart - rect.top);
            // A bar that still starts at the far end, and is not the row's first bar, gets a
            // separator inserted before it; decrementing i makes the loop close the row and lay
            // the bar out again as the start of the next one.
            if (nStart >= nAvailLength - nAlongBorder && i > 1 && m_arrBars[i - 1] != nullptr && nRowBars > 0) {
                // The row wraps: the bar starts the next one.
                m_arrBars.InsertAt(i, static_cast<void*>(nullptr));
                --i;
                continue;
            }
        } else if (bSizeable) {
            const int nStart = bHorz ? rect.left : rect.top;
            const int nFarEdge = bHorz ? rectWnd.right : rectWnd.bottom;
            const int nNearEdge = bHorz ? rectWnd.left : rectWnd.top;
            const BOOL bOutside = nStart >= nAvailLength - nAlongBorder;
            const BOOL bNoExtent = !(nFarEdge > nNearEdge && nFarEdge > 0);
            if (bOutside || bNoExtent) {
                // When it is not first, a separator before it starts a new row at the bar. That
                // row, which holds the bar and the bars after it, is rescaled, and the current row
                // is closed on the next pass.
                if (nRowBars > 0) {
                    // A row of its own, the rest of the row going with it.
                    m_arrBars.InsertAt(i, static_cast<void*>(nullptr));
                    DistributeRow(i + 1, nAvailLength, m_arrBars);
                    --i;
                    continue;
                }
                // When it is first but has bars after it, a separator after it splits them off.
                // Both rows are rescaled to the available length, and the bar's size is measured
                // again.
                if (i + 1 < m_arrBars.GetSize() && m_arrBars[i + 1] != nullptr) {
                    m_arrBars.InsertAt(i + 1, static_cast<void*>(nullptr));
                    DistributeRow(i, nAvailLength, m_arrBars);
                    DistributeRow(i + 2, nAvailLength, m_arrBars);
                    const CSize sizeNew = pBar->CalcDynamicLayout(-1, dwMode);
                    rect = CRect(pt, sizeNew);
                }
            }
        }

        // Only windows whose rectangle changed are moved. The screen position is kept as the bar's
        // most recent docked position.
        if (!m_bLayoutQuery) {
            if (rect != rectWnd)
                AfxRepositionWindow(&layout, pBar->m_hWnd, &rect);
            if (!m_bFloating && pBar->m_pDockContext != nullptr) {
                CRect rectScreen = rect;
                ClientToScreen(&rectScreen);
                pBar->m_pDockContext->m_rectMRUDockPos = rectScreen;
            }
        }
        // The dock bar's ID is recorded on every layout, including queries, so a bar floated later
        // knows where it came from.
        if (pBar->m_pDockContext != nullptr && !m_bFloating)
            pBar->m_pDockContext->m_uMRUDockID = static_cast<UINT>(GetDlgCtrlID());

        // The next bar starts one border before this one's far edge, so neighbouring borders
        // overlap.
        if (bHorz) {
            pt.x = rect.left + rect.Width() - cxBorder;
            nRowThickness = std::max<int>(nRowThickness, rect.Height());
        } else {
            pt.y = rect.top + rect.Height() - cyBorder;
            nRowThickness = std::max<int>(nRowThickness, rect.Width());
        }
        ++nRowBars;
        bRowHasSizeable = bRowHasSizeable || bSizeable;
        bPrevBarSizeable = bSizeable;
    }

    // Rows growing away from the frame's edge end with a splitter of their own.
    if (bNear && bLastRowHasSizeable) {
        if (bHorz) {
            AddSplitter(COXSplitterRect::SPLITTER_HORZ,
                        CRect(0, sizeResult.cy, 0, sizeResult.cy + OX_SPLITTER_SIZE),
                        static_cast<int>(m_arrBars.GetSize()));
            sizeResult.cy += OX_SPLITTER_SIZE;
        } else {
            AddSplitter(COXSplitterRect::SPLITTER_VERT,
                        CRect(sizeResult.cx, 0, sizeResult.cx + OX_SPLITTER_SIZE - 1, 0),
                        static_cast<int>(m_arrBars.GetSize()));
            sizeResult.cx += OX_SPLITTER_SIZE - 1;
        }
    }
    // Splitters between rows are stretched along the whole dock bar, to at least the available
    // length.
    for (INT_PTR s = 0; s < m_arrSplitters.GetSize(); ++s) {
        COXSplitterRect* pSplitter = GetSplitter(static_cast<int>(s));
        if (bHorz && pSplitter->m_type == COXSplitterRect::SPLITTER_HORZ)
            pSplitter->m_rect.right = std::max<LONG>(sizeResult.cx, nAvailLength);
        else if (!bHorz && pSplitter->m_type == COXSplitterRect::SPLITTER_VERT)
            pSplitter->m_rect.bottom = std::max<LONG>(sizeResult.cy, nAvailLength);
    }

    // Ends the deferred moves only when a real layout began them; the tab strip is placed after
    // the pages have moved.
    if (layout.hDWP != nullptr) {
        ::EndDeferWindowPos(layout.hDWP);
        // The pages are where the layout put them: the tabs follow the one shown.
        RepositionTabCtrl();
    }

    // CalcInsideRect on an empty rectangle leaves the borders as a negative size, so subtracting
    // that size adds them.
    CRect rectInside(0, 0, 0, 0);
    CalcInsideRect(rectInside, bHorz);
    if (sizeResult.cx != 0 && !(bStretch && bHorz))
        sizeResult.cx += -rectInside.Width();
    if (sizeResult.cy != 0)
        sizeResult.cy += -rectInside.Height();
    // The tab strip height is added to the height on either kind of dock bar, because the strip
    // always sits at the bottom.
    sizeResult.cy += GetTabStripHeight();
    // When stretching, the length along the edge is taken from the base layout's fixed size rather
    // than from the bars.
    if (bStretch && bHorz)
        sizeResult.cx = sizeFixed.cx;
    else if (bStretch && !bHorz)
        sizeResult.cy = sizeFixed.cy;
    return sizeResult;
}

// Records the dock length as the layout rectangle less the tab strip. It rescales every row only
// when that length changed, then lets the base handler run the layout, as a query when the
// framework passes no deferred-position handle.
LRESULT COXSizeDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    const CRect rectLayout(lpLayout->rect);
    const CSize sizeNew(rectLayout.Width(), rectLayout.Height() - GetTabStripHeight());
    const BOOL bLengthChanged = IsHorz() ? sizeNew.cx != m_sizeLast.cx : sizeNew.cy != m_sizeLast.cy;
    m_sizeLast = sizeNew;

    // Pages whose bars left by the framework's own paths (floating, another frame's
    // docking) leave the group here.
    m_wndDockTabCtrl.RemoveStrayTabs();
    // Rebuilt on each layout pass from the bars now hidden.
    m_arrHiddenBars.RemoveAll();
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        CControlBar* pBar = BarAtIndex(i);
        if (pBar != nullptr && !pBar->IsVisible())
            m_arrHiddenBars.Add(pBar);
    }
    if (bLengthChanged) {
        const int nLength = IsHorz() ? sizeNew.cx : sizeNew.cy;
        for (int i = 1; i < m_arrBars.GetSize(); i = RowEnd(i) + 1)
            if (m_arrBars[i] != nullptr)
                DistributeRow(i, nLength, m_arrBars);
    }

    // The splitters are repainted when the rows or their bars changed.
    int nVisible = 0;
    // A fingerprint of the row layout: each separator doubles it, each visible sizeable bar adds
    // its index, and the visible count is mixed in at the end. When it changes, the splitters from
    // the last layout are invalidated before the new layout moves them.
    int nSignature = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        if (m_arrBars[i] == nullptr) {
            nSignature *= 2;
            continue;
        }
        CControlBar* pBar = BarAtIndex(i);
        if (pBar == nullptr || !pBar->IsVisible())
            continue;
        ++nVisible;
        if (IsSizeable(pBar))
            nSignature += i;
    }
    nSignature = nSignature * 31 + nVisible;
    if (nSignature != m_nLastLayoutSignature || bLengthChanged) {
        m_nLastLayoutSignature = nSignature;
        for (INT_PTR s = 0; s < m_arrSplitters.GetSize(); ++s) {
            CRect rect = GetSplitter(static_cast<int>(s))->m_rect;
            InvalidateRect(&rect);
        }
    }

    // m_bLayoutQuery makes CalcFixedLayout and SetBarLength measure without moving windows. It is
    // restored afterwards, so a query nested inside a real layout doesn't end the real one.
    const BOOL bQuery = lpLayout->hDWP == nullptr;
    const BOOL bOldQuery = m_bLayoutQuery;
    if (bQuery)
        m_bLayoutQuery = TRUE;
    const LRESULT lResult = CControlBar::OnSizeParent(wParam, lParam);
    m_bLayoutQuery = bOldQuery;
    return lResult;
}

// ---- docking ----

void COXSizeDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) {
    // A sizeable bar coming from another size dock bar leaves that dock bar's tab group first. A
    // drop with a point then joins or leaves this dock bar's group, even when the bar is only
    // being moved within this dock bar.
    CDockBar* pFromDockBar = pBar->m_pDockBar;
    if (pFromDockBar != this && pFromDockBar != nullptr && pFromDockBar->IsKindOf(RUNTIME_CLASS(COXSizeDockBar)) &&
        pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)))
        if (COXDockTabCtrl* pOldTabs = static_cast<COXSizeDockBar*>(pFromDockBar)->GetDockTabCtrl())
            pOldTabs->RemoveTab(static_cast<COXSizeControlBar*>(pBar));
    if (lpRect != nullptr && IsSizeable(pBar) && m_wndDockTabCtrl.m_hWnd != nullptr)
        JoinOrLeaveTabGroup(static_cast<COXSizeControlBar*>(pBar), CPoint(lpRect->left, lpRect->top));

    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    // A bar already docked here at the same rectangle needs no move; only the tab group may have
    // changed.
    if (pBar->m_pDockBar == this && (lpRect == nullptr || rectBar == *lpRect))
        return;

    // A floating dock bar takes its multi-bar style and its sizing bits from the bar. When it
    // holds a single bar, it takes the bar's title, up to 260 characters.
    if (m_bFloating) {
        m_dwStyle = (m_dwStyle & ~static_cast<DWORD>(CBRS_FLOAT_MULTI)) | (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI);
        m_dwStyle = (m_dwStyle & ~kSizeBits) | (pBar->m_dwStyle & kSizeBits);
        if ((m_dwStyle & CBRS_FLOAT_MULTI) == 0) {
            CString strTitle;
            pBar->GetWindowText(strTitle);
            SetWindowText(strTitle.Left(260));
        }
    }
    // The bar drops its alignment, border and floating bits and takes the dock bar's alignment and
    // borders.
    DWORD dwBarStyle = pBar->m_dwStyle & ~static_cast<DWORD>(CBRS_ALIGN_ANY | kBorderBits | CBRS_FLOATING);
    dwBarStyle |= m_dwStyle & (CBRS_ALIGN_ANY | kBorderBits);
    if (m_bFloating)
        dwBarStyle |= CBRS_FLOATING;
    pBar->m_dwStyle = dwBarStyle;

    CDockBar* pOldDockBar = pBar->m_pDockBar;
    // A visible bar coming from another dock bar is hidden during the move and shown again once it
    // is registered here.
    const BOOL bHideForMove = pOldDockBar != this && (pBar->GetStyle() & WS_VISIBLE) != 0;
    if (bHideForMove)
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);

    int nNewPos = -1;
    if (lpRect != nullptr) {
        CRect rect(lpRect);
        ScreenToClient(&rect);
        // The drop point moves kDropShift to the left, past any menu bar under it, and snaps near
        // the far edge before Insert picks the array position.
        CPoint ptDrop = rect.TopLeft();
        ptDrop.x -= kDropShift;
        SkipMenuBarAt(pBar, ptDrop);
        CRect rectClient;
        GetClientRect(&rectClient);
        const int nFar = IsHorz() ? rectClient.right : rectClient.bottom;
        LONG& nAlong = IsHorz() ? ptDrop.x : ptDrop.y;
        const int nBefore = nFar - nAlong;
        if (nBefore >= kDropSnapNear && nBefore <= kDropSnapFar)
            nAlong = nFar - kDropEdgeGap;
        rect.OffsetRect(ptDrop - rect.TopLeft());
        nNewPos = Insert(pBar, rect, ptDrop);
        // A position past the end appends the bar as a new last row with its own separator.
        if (nNewPos >= m_arrBars.GetSize()) {
            m_arrBars.Add(pBar);
            nNewPos = static_cast<int>(m_arrBars.GetSize()) - 1;
            m_arrBars.Add(nullptr);
        } else {
            m_arrBars.InsertAt(nNewPos, pBar);
        }
        // Across the row: level with the bars of the row before it.
        int nAcross = IsHorz() ? ptDrop.y : ptDrop.x;
        const int nRowStart = RowStart(nNewPos);
        for (int j = nRowStart; j < nNewPos; ++j) {
            CControlBar* pOther = BarAtIndex(j);
            if (pOther == nullptr || !pOther->IsVisible())
                continue;
            CRect rectOther;
            pOther->GetWindowRect(&rectOther);
            ScreenToClient(&rectOther);
            nAcross = IsHorz() ? rectOther.top : rectOther.left;
            break;
        }
        if (!IsSizeable(pBar)) {
            const int nMaxAcross = (IsHorz() ? rectClient.bottom - GetTabStripHeight() : rectClient.right) -
                                   (IsHorz() ? rect.Height() : rect.Width());
            nAcross = std::max(0, std::min(nAcross, nMaxAcross));
        }
        const CPoint ptPlace = IsHorz() ? CPoint(nAlong, nAcross) : CPoint(nAcross, nAlong);
        if (::GetParent(pBar->m_hWnd) != m_hWnd)
            pBar->SetParent(this);
        pBar->SetWindowPos(nullptr, ptPlace.x, ptPlace.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    } else {
        m_arrBars.Add(pBar);
        nNewPos = static_cast<int>(m_arrBars.GetSize()) - 1;
        m_arrBars.Add(nullptr);
        if (::GetParent(pBar->m_hWnd) != m_hWnd)
            pBar->SetParent(this);
        pBar->SetWindowPos(nullptr, -afxData.cxBorder2, -afxData.cyBorder2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }

    // A bar moved within this dock bar now appears twice, and the old entry is removed by
    // excluding the new position. A bar moving from a docked dock bar into a floating one leaves a
    // placeholder there, marking where it can dock back.
    if (pOldDockBar == this) {
        RemoveControlBar(pBar, nNewPos, 0);
    } else if (pOldDockBar != nullptr) {
        const int nPlaceHolder = m_bFloating && !pOldDockBar->m_bFloating ? 1 : 0;
        if (pOldDockBar->IsKindOf(RUNTIME_CLASS(COXSizeDockBar)))
            static_cast<COXSizeDockBar*>(pOldDockBar)->RemoveControlBar(pBar, -1, nPlaceHolder);
        else
            pOldDockBar->RemoveControlBar(pBar, -1, nPlaceHolder);
    }
    pBar->m_pDockBar = this;
    if (bHideForMove)
        pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RemovePlaceHolder(pBar);
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->DelayRecalcLayout();
}

void COXSizeDockBar::JoinOrLeaveTabGroup(COXSizeControlBar* pBar, CPoint ptScreen) {
    const int nTab = m_wndDockTabCtrl.TabFromPoint(ptScreen, pBar);
    if (nTab < 0) {
        if (m_wndDockTabCtrl.FindTab(pBar) >= 0)
            m_wndDockTabCtrl.RemoveTab(pBar);
        return;
    }
    // A group forms only where the bar already shares its row with another bar.
    const BOOL bGroup = m_wndDockTabCtrl.GetItemCount() > 0 || (pBar->m_pDockBar == this && CountBarsInRow(pBar) > 1);
    if (!bGroup)
        return;
    const int nPage = m_wndDockTabCtrl.FindTab(pBar);
    if (nPage < 0)
        m_wndDockTabCtrl.InsertTab(pBar, nTab, TRUE);
    else if (nPage != nTab)
        m_wndDockTabCtrl.MoveTab(nPage, nTab, ptScreen);
}

// nPosExclude skips an entry the caller has just inserted. With nAddPlaceHolder 1, the entry
// becomes the bar's ID and any second entry for the bar is removed. With 0, the entry goes and any
// placeholder too; with -1, placeholders stay.
BOOL COXSizeDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder) {
    const int nPos = FindBar(pBar, nPosExclude);
    if (nPos <= 0)
        return FALSE;
    // Removing a bar that was alone in its row leaves two separators in a row, and the second is
    // removed. For example, removing A from [NULL, A, NULL, B, NULL] gives [NULL, B, NULL].
    auto removeEntry = [this](int nAt) {
        m_arrBars.RemoveAt(nAt);
        if (nAt < m_arrBars.GetSize() && m_arrBars[nAt - 1] == nullptr && m_arrBars[nAt] == nullptr)
            m_arrBars.RemoveAt(nAt);
    };
    if (nAddPlaceHolder == 1) {
        // Only the low 16 bits of the ID are stored.
        m_arrBars[nPos] = reinterpret_cast<void*>(static_cast<UINT_PTR>(pBar->GetDlgCtrlID() & 0xFFFF));
        const int nSecond = FindBar(pBar, nPos);
        if (nSecond > 0)
            removeEntry(nSecond);
    } else {
        removeEntry(nPos);
        if (nAddPlaceHolder != -1)
            RemovePlaceHolder(pBar);
    }
    if (pBar->m_pDockContext == nullptr)
        return TRUE;
    // A floating dock bar with no visible bar hides its frame, and destroys the frame when no bar
    // is docked at all; nothing runs after that destruction.
    if (m_bFloating) {
        if (GetDockedVisibleCount() == 0) {
            CWnd* pFrame = GetParent();
            if (GetDockedCount() == 0) {
                pFrame->DestroyWindow();
                return TRUE;
            }
            pFrame->ShowWindow(SW_HIDE);
        }
    } else if (CFrameWnd* pFrame = GetDockingFrame()) {
        pFrame->DelayRecalcLayout();
    }
    return TRUE;
}

BOOL COXSizeDockBar::HoldsBarOf(CRuntimeClass* pClass) const {
    for (int i = 0; i < static_cast<int>(m_arrBars.GetSize()); ++i) {
        CControlBar* pOther = BarAtIndex(i);
        if (pOther != nullptr && pOther->IsKindOf(pClass))
            return TRUE;
    }
    return FALSE;
}

// Each visible bar that contains the point pushes it to 2 pixels past its far edge, along the dock
// bar's direction. When a menu bar is being dropped, any bar pushes it; otherwise only a menu bar
// does. Bars later in the array can push the point further.
void COXSizeDockBar::SkipMenuBarAt(CControlBar* pBar, CPoint& ptDrop) const {
    // A bar dropped on the menu bar goes past it; the menu bar goes past any bar.
    const BOOL bMenuBar = pBar->IsKindOf(RUNTIME_CLASS(COXMenuBar));
    for (int i = 0; i < static_cast<int>(m_arrBars.GetSize()); ++i) {
        CControlBar* pOther = BarAtIndex(i);
        if (pOther == nullptr || pOther == pBar || !pOther->IsVisible() ||
            !(bMenuBar || pOther->IsKindOf(RUNTIME_CLASS(COXMenuBar))))
            continue;
        CRect rectOther;
        pOther->GetWindowRect(&rectOther);
        ScreenToClient(&rectOther);
        if (!rectOther.PtInRect(ptDrop))
            continue;
        if (IsHorz())
            ptDrop.x = rectOther.right + 2;
        else
            ptDrop.y = rectOther.bottom + 2;
    }
}

// Searches the main frame's size dock bars in kDropOrder. The first pass tests their window
// rectangles; the second inflates each by 20 pixels, and on side dock bars takes back the tab
// strip height at the bottom. A dock bar qualifies only if the bar allows that side.
COXSizeDockBar* COXSizeDockBar::FindDockBarAtPoint(CPoint point, CControlBar* pBar) {
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (pFrame == nullptr)
        return nullptr;
    for (int nPass = 0; nPass < 2; ++nPass) {
        for (int k = 0; k < 4; ++k) {
            CControlBar* pDock = pFrame->GetControlBar(kDropOrder[k]);
            if (pDock == nullptr || !pDock->IsKindOf(RUNTIME_CLASS(COXSizeDockBar)))
                continue;
            auto* pSizeDock = static_cast<COXSizeDockBar*>(pDock);
            CRect rect;
            pSizeDock->GetWindowRect(&rect);
            if (nPass == 1) {
                rect.InflateRect(20, 20);
                if (kDropSides[k] & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT))
                    rect.bottom -= OX_TAB_STRIP_HEIGHT;
            }
            if (!rect.PtInRect(point) || (pBar->m_dwDockStyle & kDropSides[k]) == 0)
                continue;
            // Sizeable bars and cool toolbars do not share a side.
            if ((pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)) && pSizeDock->HoldsBarOf(RUNTIME_CLASS(COXCoolToolBar))) ||
                (pBar->IsKindOf(RUNTIME_CLASS(COXCoolToolBar)) && pSizeDock->HoldsBarOf(RUNTIME_CLASS(COXSizeControlBar))))
                continue;
            // A dock bar holding a tab group takes bars only on its tab strip, which
            // reaches a little above the tabs (the strip grows under the cursor).
            COXDockTabCtrl* pTabs = pSizeDock->GetDockTabCtrl();
            if (pTabs != nullptr && pTabs->GetItemCount() > 0 && pTabs->TabFromPoint(point, pBar) < 0)
                continue;
            return pSizeDock;
        }
    }
    return nullptr;
}

// ---- maximising in a row ----

void COXSizeDockBar::MaximizeBar(COXSizeControlBar* pBar, BOOL bMaximize) {
    // Maximising shrinks every other visible sizeable bar in the row to kMinimizedLength and gives
    // all the freed length to this bar; restoring puts back each bar's m_sizeBeforeMaximize. For
    // example, with bars of 200, 300 and 100, maximising the third gives 21, 21 and 558.
    const int nPos = FindBar(pBar);
    if (nPos <= 0)
        return;
    const int nFirst = RowStart(nPos);
    const int nEnd = RowEnd(nPos);
    BOOL bOtherMaximized = FALSE;
    for (int i = nFirst; i < nEnd; ++i) {
        CControlBar* pOther = BarAtIndex(i);
        if (pOther != pBar && IsSizeable(pOther) && static_cast<COXSizeControlBar*>(pOther)->m_bMaximized)
            bOtherMaximized = TRUE;
    }
    auto dockSize = [this](COXSizeControlBar* p) -> CSize& { return IsHorz() ? p->m_HorzDockSize : p->m_VertDockSize; };
    auto lengthOf = [this](const CSize& size) { return static_cast<int>(IsHorz() ? size.cx : size.cy); };
    auto setLength = [this](CSize& size, int nLength) { (IsHorz() ? size.cx : size.cy) = nLength; };

    int nTaken = 0;
    for (int i = nFirst; i < nEnd; ++i) {
        CControlBar* pOtherBar = BarAtIndex(i);
        if (pOtherBar == pBar || !IsSizeable(pOtherBar) || !pOtherBar->IsVisible())
            continue;
        auto* pOther = static_cast<COXSizeControlBar*>(pOtherBar);
        CSize& size = dockSize(pOther);
        if (bMaximize) {
            // Sizes are saved only while no bar in the row is maximised yet, so maximising a
            // second bar keeps the sizes from before the first.
            if (!bOtherMaximized && !pBar->m_bMaximized)
                pOther->m_sizeBeforeMaximize = size;
            nTaken += lengthOf(size) - kMinimizedLength;
            setLength(size, kMinimizedLength);
        } else {
            size = pOther->m_sizeBeforeMaximize;
        }
        // Any other bar that was maximised loses the state and repaints its caption buttons.
        if (pOther->m_bMaximized) {
            pOther->m_bMaximized = FALSE;
            pOther->SendMessage(WM_NCPAINT);
        }
    }
    CSize& sizeTarget = dockSize(pBar);
    if (bMaximize) {
        if (!bOtherMaximized && !pBar->m_bMaximized)
            pBar->m_sizeBeforeMaximize = sizeTarget;
        setLength(sizeTarget, lengthOf(sizeTarget) + nTaken);
    } else {
        sizeTarget = pBar->m_sizeBeforeMaximize;
    }
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout(TRUE);
    pBar->m_bMaximized = bMaximize;
    pBar->SendMessage(WM_NCPAINT);
}

// ---- window messages ----

int COXSizeDockBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // Tab controls need the common control classes registered, and a tab strip that fails to
    // create fails the dock bar's creation.
    if (CDockBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_TAB_CLASSES};
    ::InitCommonControlsEx(&init);
    if (!m_wndDockTabCtrl.Create(kTabCtrlStyle, CRect(0, 0, 0, 0), this, OX_IDC_DOCKTAB))
        return -1;
    return 0;
}

void COXSizeDockBar::OnSize(UINT nType, int cx, int cy) {
    CDockBar::OnSize(nType, cx, cy);
    RepositionTabCtrl();
}

void COXSizeDockBar::RepositionTabCtrl() {
    if (m_wndDockTabCtrl.m_hWnd == nullptr)
        return;
    CRect rect;
    GetClientRect(&rect);
    const int nStrip = GetTabStripHeight();
    // The strip is the bottom nStrip pixels of the client area, and has zero height when there are
    // no tabs. It is then narrowed to the extent of the page now shown.
    CRect rectStrip(rect.left, rect.bottom - nStrip, rect.right, rect.bottom);
    // The tabs stand under the page they switch, as wide as it: the shown page may
    // take only part of a dock bar that runs along the whole frame.
    const int nSel = m_wndDockTabCtrl.GetCurSel();
    CControlBar* pPage = nStrip > 0 && nSel >= 0 ? m_wndDockTabCtrl.GetTabBar(nSel) : nullptr;
    if (pPage != nullptr && pPage->m_hWnd != nullptr && pPage->IsVisible()) {
        CRect rectPage;
        pPage->GetWindowRect(&rectPage);
        ScreenToClient(&rectPage);
        if (rectPage.left < rectPage.right) {
            rectStrip.left = rectPage.left;
            rectStrip.right = rectPage.right;
        }
    }
    m_wndDockTabCtrl.SetWindowPos(nullptr, rectStrip.left, rectStrip.top, rectStrip.Width(), rectStrip.Height(),
                                  SWP_NOZORDER | SWP_NOACTIVATE);
}

void COXSizeDockBar::OnPaint() {
    CPaintDC dc(this);
    COXDockbarSkin* pSkin = GetDockbarSkin();
    // The skin draws every splitter from the last layout, last one first.
    for (INT_PTR s = m_arrSplitters.GetSize() - 1; s >= 0; --s)
        pSkin->DrawSplitter(&dc, GetSplitter(static_cast<int>(s)), this);
}

void COXSizeDockBar::OnNcPaint() {
    // The skin paints the frame, the Classic one by the dock bar's own handling.
    GetDockbarSkin()->OnNcPaint(this);
}

BOOL COXSizeDockBar::OnEraseBkgnd(CDC* pDC) {
    GetDockbarSkin()->FillClient(pDC, this);
    return FALSE;
}

// Returns the first splitter whose rectangle contains the client point, or NULL.
COXSplitterRect* COXSizeDockBar::SplitterFromPoint(CPoint point) const {
    for (INT_PTR s = 0; s < m_arrSplitters.GetSize(); ++s) {
        COXSplitterRect* pSplitter = GetSplitter(static_cast<int>(s));
        if (pSplitter->m_rect.PtInRect(point))
            return pSplitter;
    }
    return nullptr;
}

// The two sizing cursors are loaded once and kept. A vertical splitter, which moves sideways,
// shows the west-east cursor.
void COXSizeDockBar::OnMouseMove(UINT nFlags, CPoint point) {
    if (COXSplitterRect* pSplitter = SplitterFromPoint(point)) {
        if (m_hcurSizeWE == nullptr)
            m_hcurSizeWE = ::LoadCursor(nullptr, IDC_SIZEWE);
        if (m_hcurSizeNS == nullptr)
            m_hcurSizeNS = ::LoadCursor(nullptr, IDC_SIZENS);
        ::SetCursor(pSplitter->m_type == COXSplitterRect::SPLITTER_VERT ? m_hcurSizeWE : m_hcurSizeNS);
    }
    CDockBar::OnMouseMove(nFlags, point);
}

// In the dock bar's own client area, TRUE stops Windows from resetting the cursor, so the one set
// on mouse move stays.
BOOL COXSizeDockBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCLIENT && pWnd == this)
        return TRUE;
    return CDockBar::OnSetCursor(pWnd, nHitTest, message);
}

// Presses are ignored while a splitter drag is under way. A press on a splitter runs the drag to
// its end, and any other press goes to the base dock bar.
void COXSizeDockBar::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_pSplitCapture != nullptr)
        return;
    if (COXSplitterRect* pSplitter = SplitterFromPoint(point)) {
        TrackSplitter(pSplitter, point);
        return;
    }
    CDockBar::OnLButtonDown(nFlags, point);
}

void COXSizeDockBar::OnLButtonUp(UINT nFlags, CPoint point) {
    CDockBar::OnLButtonUp(nFlags, point);
}

// ---- splitter tracking ----

int COXSizeDockBar::ShrinkRoom(int nFrom, int nTo, int nStep, int nWanted) const {
    int nRoom = 0;
    for (int i = nFrom; i != nTo && nRoom < nWanted; i += nStep) {
        CControlBar* pBar = BarAtIndex(i);
        if (pBar != nullptr && pBar->IsVisible() && IsSizeable(pBar))
            nRoom += GetBarLength(pBar);
    }
    return std::min(nRoom, nWanted);
}

// Takes the amount from the bars nearest nFrom first, each down to 0 at most; with 150 to take
// from 120 and 80, they become 0 and 50. Only the stored sizes change, and the next layout moves
// the windows.
void COXSizeDockBar::ShrinkBars(int nFrom, int nTo, int nStep, int nAmount) {
    for (int i = nFrom; i != nTo && nAmount > 0; i += nStep) {
        CControlBar* pBar = BarAtIndex(i);
        if (pBar == nullptr || !pBar->IsVisible() || !IsSizeable(pBar))
            continue;
        auto* pSizeBar = static_cast<COXSizeControlBar*>(pBar);
        const int nLength = GetBarLength(pBar);
        const int nTake = std::min(nLength, nAmount);
        CSize& size = IsHorz() ? pSizeBar->m_HorzDockSize : pSizeBar->m_VertDockSize;
        (IsHorz() ? size.cx : size.cy) = nLength - nTake;
        nAmount -= nTake;
    }
}

// A splitter across the row direction changes the thickness of a row; one inside a row moves
// length between the bars on either side. The allowed range is worked out first, then a rubber
// band is tracked modally, and the change is written into the bars' stored dock sizes before a new
// frame layout.
void COXSizeDockBar::TrackSplitter(COXSplitterRect* pSplitter, CPoint point) {
    const BOOL bHorz = IsHorz();
    const BOOL bRowSplitter = (bHorz && pSplitter->m_type == COXSplitterRect::SPLITTER_HORZ) ||
                              (!bHorz && pSplitter->m_type == COXSplitterRect::SPLITTER_VERT);
    const BOOL bMovesX = pSplitter->m_type == COXSplitterRect::SPLITTER_VERT;

    CRect rectBand = pSplitter->m_rect;
    if (bMovesX)
        rectBand.DeflateRect(kBandInset, 0);
    else
        rectBand.DeflateRect(0, kBandInset);
    // The far limits are at least the band's own edges, so this only clips a negative left or top
    // to 0.
    rectBand.IntersectRect(&rectBand, CRect(0, 0, std::max<LONG>(m_sizeLast.cx, rectBand.right),
                                            std::max<LONG>(m_sizeLast.cy, rectBand.bottom)));
    const int nOld = bMovesX ? rectBand.left : rectBand.top;

    CRect rectLimit;
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame == nullptr)
        return;
    pFrame->GetClientRect(&rectLimit);
    pFrame->ClientToScreen(&rectLimit);
    // The limit is the docking frame's client area, in this dock bar's coordinates.
    ScreenToClient(&rectLimit);
    int nMin = bMovesX ? rectLimit.left : rectLimit.top;
    int nMax = bMovesX ? rectLimit.right : rectLimit.bottom;

    const BOOL bNear = IsNearAligned(m_dwStyle);
    OXRowStats stats;
    int nRowFirst = 0;
    if (bRowSplitter) {
        // On left and top dock bars, the splitter follows the row it sizes: its index is the first
        // bar after it, so index less 2 is the last bar of the row before. On the other sides, the
        // row starts at the index itself.
        nRowFirst = bNear ? RowStart(pSplitter->m_nBarIndex - 2) : pSplitter->m_nBarIndex;
        GetRowStats(nRowFirst, stats, m_arrBars);
        const int nMinTrack = bHorz ? stats.nMinTrackHeight : stats.nMinTrackWidth;
        const int nThinnest = std::max(stats.nMaxOtherThickness, nMinTrack);
        // The row can thin down to its thickest non-sizeable bar or the largest minimum track
        // size, whichever is greater. That bound limits movement towards the row only.
        const int nGive = std::max(0, stats.nMaxThickness - nThinnest);
        if (bNear)
            nMin = std::max(nMin, nOld - nGive);
        else
            nMax = std::min(nMax, nOld + nGive);
    } else {
        // The splitter's index is the bar just after it, so bars from nRowStart up to that index
        // lie before it.
        const int nAt = pSplitter->m_nBarIndex;
        const int nRowStart = RowStart(nAt);
        const int nRowEnd = RowEnd(nAt);
        int nBarsBefore = 0;
        int nBarsAfter = 0;
        for (int i = nRowStart; i < nAt; ++i)
            nBarsBefore += BarAtIndex(i) != nullptr && BarAtIndex(i)->IsVisible();
        for (int i = nAt; i < nRowEnd; ++i)
            nBarsAfter += BarAtIndex(i) != nullptr && BarAtIndex(i)->IsVisible();
        // A splitter between a bar and nothing has nothing to move.
        if (nBarsBefore == 0 || nBarsAfter == 0)
            return;
        // Each side can give up to its total sizeable length, measured up to kShrinkProbe. The
        // side after the splitter also gets the free space between its last visible bar and the
        // end of the dock bar.
        const int nBefore = ShrinkRoom(nAt - 1, nRowStart - 1, -1, kShrinkProbe);
        int nAfter = ShrinkRoom(nAt, nRowEnd, 1, kShrinkProbe);
        // Beyond the last bar, the free end of the row.
        CControlBar* pLast = nullptr;
        for (int i = nRowEnd - 1; i >= nAt && pLast == nullptr; --i)
            if (BarAtIndex(i) != nullptr && BarAtIndex(i)->IsVisible())
                pLast = BarAtIndex(i);
        if (pLast != nullptr) {
            CRect rectLast;
            pLast->GetWindowRect(&rectLast);
            ScreenToClient(&rectLast);
            nAfter = std::min(kShrinkProbe, nAfter + std::max(0, DockLength() - (bHorz ? rectLast.right : rectLast.bottom)));
        }
        nMin = std::max(nMin, nOld - nBefore);
        nMax = std::min(nMax, nOld + nAfter);
    }

    COXRectTracker tracker;
    tracker.m_rect = rectBand;
    tracker.m_nStyle |= bMovesX ? OXRT_NOVERTICAL : OXRT_NOHORIZONTAL;
    // The band's top-left corner moves inside the bound; its far coordinate is the
    // tracker's, which keeps the corner 10 pixels above the bound's bottom.
    CRect rectBound = bMovesX ? CRect(nMin, rectBand.top, nMax, rectBand.top + 10)
                              : CRect(rectBand.left, nMin, rectBand.left + 1, nMax + 10);
    tracker.SetBoundingRect(rectBound);
    // While capture is set, OnLButtonDown ignores new presses.
    m_pSplitCapture = pSplitter;
    // The band is drawn over the whole screen: it crosses the bars' windows.
    const BOOL bChanged = tracker.TrackFromHitTest(HTCAPTION, this, point, CWnd::GetDesktopWindow());
    m_pSplitCapture = nullptr;
    if (!bChanged)
        return;
    int nDelta = (bMovesX ? tracker.m_rect.left : tracker.m_rect.top) - nOld;
    if (nDelta == 0)
        return;

    if (bRowSplitter) {
        if (bNear)
            nDelta = -nDelta;
        // On left and top dock bars, moving the splitter outwards makes nDelta positive, so its
        // sign is flipped. Every sizeable bar in the row takes the same new thickness, which is
        // never below the thickest other bar.
        const int nThickness = std::max(stats.nMaxOtherThickness, stats.nMaxThickness - nDelta);
        for (int i = nRowFirst; i < m_arrBars.GetSize() && m_arrBars[i] != nullptr; ++i) {
            CControlBar* pBar = BarAtIndex(i);
            if (pBar == nullptr || !pBar->IsVisible() || !IsSizeable(pBar))
                continue;
            auto* pSizeBar = static_cast<COXSizeControlBar*>(pBar);
            if (bHorz)
                pSizeBar->m_HorzDockSize.cy = nThickness;
            else
                pSizeBar->m_VertDockSize.cx = nThickness;
        }
    } else {
        const int nAt = pSplitter->m_nBarIndex;
        const int nRowStart = RowStart(nAt);
        const int nRowEnd = RowEnd(nAt);
        auto growFirst = [this](int nFrom, int nTo, int nStep, int nAmount) {
            for (int i = nFrom; i != nTo; i += nStep) {
                CControlBar* pBar = BarAtIndex(i);
                if (pBar == nullptr || !pBar->IsVisible() || !IsSizeable(pBar))
                    continue;
                auto* pSizeBar = static_cast<COXSizeControlBar*>(pBar);
                CSize& size = IsHorz() ? pSizeBar->m_HorzDockSize : pSizeBar->m_VertDockSize;
                (IsHorz() ? size.cx : size.cy) += nAmount;
                return;
            }
        };
        // A move towards the row start shrinks the bars before the splitter, nearest first, and
        // the first visible sizeable bar after it grows by what they gave.
        if (nDelta < 0) {
            const int nTaken = ShrinkRoom(nAt - 1, nRowStart - 1, -1, -nDelta);
            ShrinkBars(nAt - 1, nRowStart - 1, -1, nTaken);
            growFirst(nAt, nRowEnd, 1, nTaken);
        } else {
            const int nTaken = ShrinkRoom(nAt, nRowEnd, 1, nDelta);
            // For example, if the splitter moves 50 and the bars after it can give only 30, they
            // lose 30 and the bar before grows by the full 50.
            ShrinkBars(nAt, nRowEnd, 1, nTaken);
            // What the bars after could not give comes from the free end of the row.
            growFirst(nAt - 1, nRowStart - 1, -1, nDelta);
        }
    }
    // The new sizes take effect only in the full frame layout that follows.
    Invalidate();
    pFrame->RecalcLayout();
}
