/*
 * Implements a dockable control bar that can be resized by dragging its edges and that shares its
 * dock row's length with other bars of its kind. A static registry of created bars tells these
 * bars apart from other control bars in a dock bar's list. Non-client sizing records the dock side
 * and which edges can be dragged. Hit testing reports those edges and a close button, and a press
 * on an edge starts capture-based tracking. During layout the row's first bar fits the row's
 * lengths, and sizes can be saved to and loaded from the application profile.
 */
#include "controls/chrome/sizing_control_bar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSizingControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CSizingControlBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETTINGCHANGE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

namespace {

// Bits of edgeMask, one for each side of the window that can be dragged.
constexpr DWORD kEdgeLeft = 1;
constexpr DWORD kEdgeRight = 2;
constexpr DWORD kEdgeTop = 4;
constexpr DWORD kEdgeBottom = 8;
// Pixels taken off every side of the window for the non-client frame.
constexpr int kBorder = 5;
// Masks that split Create's style argument into the control-bar style kept in m_dwStyle and the
// window style.
constexpr DWORD kBarStyleBits = 0x40FFFF;
constexpr DWORD kWindowStyleBits = 0xFFBF0000;
// Pixels by which neighbouring bars in a row overlap; it is subtracted once per bar when row
// lengths are added up.
constexpr int kRowOverlap = 2;
constexpr int kGripperBand = 3;
// Length reported along the dock side for a stretched layout.
constexpr int kStretched = 32767;

// A function-local static, so the registry exists before any bar registers. A bar is listed from
// OnCreate until DestroyWindow or destruction.
std::vector<CSizingControlBar*>& AllBars() {
    static std::vector<CSizingControlBar*> bars;
    return bars;
}

// Dock bars list control bars of every kind; only a pointer found here is cast to
// CSizingControlBar.
bool IsRegistered(const void* bar) {
    const auto& bars = AllBars();
    return std::find(bars.begin(), bars.end(), bar) != bars.end();
}

}  // namespace

// liveDrag follows the system full-window-drag setting. When it is set, dragging an edge lays the
// frame out at once instead of drawing an inverted tracker line.
CSizingControlBar::CSizingControlBar() {
    BOOL full = FALSE;
    ::SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
    liveDrag = full;
}

CSizingControlBar::~CSizingControlBar() {
    auto& bars = AllBars();
    // Removing a pointer that is not listed does nothing, so this is harmless after DestroyWindow
    // has already removed it.
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
}

BOOL CSizingControlBar::Create(LPCTSTR title, CWnd* parent, CSize size, BOOL hasGripper, UINT id, DWORD style) {
    sizeDockedHorz = sizeDockedVert = sizeFloating = size;
    m_dwStyle = style & kBarStyleBits;
    // Without a gripper no space is reserved, and no close button is hit-tested or drawn.
    gripperSize = hasGripper ? kGripperSize : 0;
    // CS_DBLCLKS is what lets OnLButtonDblClk receive double clicks.
    LPCTSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                              ::GetSysColorBrush(COLOR_BTNFACE), nullptr);
    DWORD windowStyle = (style & kWindowStyleBits) | WS_CLIPCHILDREN;
    return CWnd::Create(windowClass, title, windowStyle, CRect(0, 0, 0, 0), parent, id);
}

int CSizingControlBar::OnCreate(LPCREATESTRUCT cs) {
    if (CControlBar::OnCreate(cs) == -1)
        return -1;
    BOOL full = FALSE;
    ::SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
    liveDrag = full;
    // Registration happens only once the window exists, so LoadAllStates reaches only the bars
    // created by then.
    AllBars().push_back(this);
    return 0;
}

BOOL CSizingControlBar::DestroyWindow() {
    auto& bars = AllBars();
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    return CControlBar::DestroyWindow();
}

// Each bar reads its own section, so this is called after all the bars have been created.
void CSizingControlBar::LoadAllStates(LPCTSTR profileName) {
    for (CSizingControlBar* bar : AllBars())
        bar->LoadState(profileName);
}

// ---- profile ----

void CSizingControlBar::LoadState(LPCTSTR profileName) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    CString section;
    // One section per bar, named from the profile and the control id; bars with the same id share
    // a section.
    section.Format("%s-SCBar-%d", profileName, GetDlgCtrlID());
    // Raised to the minimum and held to the screen, so that a damaged profile cannot
    // make a bar that no layout can hold.
    const int screenX = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenY = ::GetSystemMetrics(SM_CYSCREEN);
    auto read = [&](LPCTSTR key, LONG current, LONG minimum, int screen) {
        int value = app->GetProfileInt(section, key, current);
        // Example: with minimum 40 and screen width 1920, a stored 5000 gives 1920 and a stored 10
        // gives 40. A missing key keeps the current value, which is then clamped. The upper bound
        // is never below the minimum, so the clamp bounds stay ordered.
        return static_cast<LONG>(std::clamp(value, static_cast<int>(minimum), std::max(screen, static_cast<int>(minimum))));
    };
    sizeDockedHorz.cx = read("sizeHorzCX", sizeDockedHorz.cx, minSize.cx, screenX);
    sizeDockedHorz.cy = read("sizeHorzCY", sizeDockedHorz.cy, minSize.cy, screenY);
    sizeDockedVert.cx = read("sizeVertCX", sizeDockedVert.cx, minSize.cx, screenX);
    sizeDockedVert.cy = read("sizeVertCY", sizeDockedVert.cy, minSize.cy, screenY);
    sizeFloating.cx = read("sizeFloatCX", sizeFloating.cx, minSize.cx, screenX);
    sizeFloating.cy = read("sizeFloatCY", sizeFloating.cy, minSize.cy, screenY);
}

void CSizingControlBar::SaveState(LPCTSTR profileName) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    CString section;
    section.Format("%s-SCBar-%d", profileName, GetDlgCtrlID());
    // The same keys LoadState reads.
    app->WriteProfileInt(section, "sizeHorzCX", sizeDockedHorz.cx);
    app->WriteProfileInt(section, "sizeHorzCY", sizeDockedHorz.cy);
    app->WriteProfileInt(section, "sizeVertCX", sizeDockedVert.cx);
    app->WriteProfileInt(section, "sizeVertCY", sizeDockedVert.cy);
    app->WriteProfileInt(section, "sizeFloatCX", sizeFloating.cx);
    app->WriteProfileInt(section, "sizeFloatCY", sizeFloating.cy);
}

// ---- rows ----

BOOL CSizingControlBar::IsHorzDocked() const {
    // dockSideId is refreshed in OnNcCalcSize and OnWindowPosChanging. An id other than the four
    // dock sides makes both this and IsVertDocked false.
    return dockSideId == AFX_IDW_DOCKBAR_TOP || dockSideId == AFX_IDW_DOCKBAR_BOTTOM;
}

BOOL CSizingControlBar::IsVertDocked() const {
    return dockSideId == AFX_IDW_DOCKBAR_LEFT || dockSideId == AFX_IDW_DOCKBAR_RIGHT;
}

// Anything not docked horizontally, a floating bar included, uses the vertical size.
CSize& CSizingControlBar::DockedSize() { return IsHorzDocked() ? sizeDockedHorz : sizeDockedVert; }
const CSize& CSizingControlBar::DockedSize() const { return IsHorzDocked() ? sizeDockedHorz : sizeDockedVert; }

// A dock bar's m_arrBars holds rows separated by null entries, and the row is the run of non-null
// entries around this bar. rowStart and rowEnd receive its index span. The result lists the row's
// visible registered bars in order, skipping placeholders; it is empty when there is no dock bar
// or this bar is not in the list.
std::vector<CSizingControlBar*> CSizingControlBar::RowSizingBars(int* rowStart, int* rowEnd) const {
    std::vector<CSizingControlBar*> row;
    if (!m_pDockBar)
        return row;
    const CPtrArray& bars = m_pDockBar->m_arrBars;
    int index = -1;
    for (int i = 0; i < bars.GetSize(); ++i)
        if (bars[i] == this)
            index = i;
    if (index < 0)
        return row;
    int start = index;
    while (start > 0 && bars[start - 1] != nullptr)
        --start;
    int end = index;
    while (end + 1 < bars.GetSize() && bars[end + 1] != nullptr)
        ++end;
    if (rowStart)
        *rowStart = start;
    if (rowEnd)
        *rowEnd = end;
    for (int i = start; i <= end; ++i) {
        void* p = bars[i];
        if (!p || CDockBar::IsPlaceHolder(p) || !IsRegistered(p))
            continue;
        auto* bar = static_cast<CSizingControlBar*>(p);
        if (bar->IsVisible())
            row.push_back(bar);
    }
    return row;
}

std::vector<CControlBar*> CSizingControlBar::RowVisibleBars() const {
    std::vector<CControlBar*> row;
    // If RowSizingBars returns early the indices stay 0 and -1 and the loop does nothing, so
    // m_pDockBar is not read. Here every visible control bar of the row counts, whatever its kind.
    int start = 0, end = -1;
    RowSizingBars(&start, &end);
    for (int i = start; i <= end; ++i) {
        void* p = m_pDockBar->m_arrBars[i];
        if (!p || CDockBar::IsPlaceHolder(p))
            continue;
        auto* bar = static_cast<CControlBar*>(p);
        if (bar->IsVisible())
            row.push_back(bar);
    }
    return row;
}

// ---- layout ----

CSize CSizingControlBar::CalcDynamicLayout(int length, DWORD mode) {
    if (mode & (LM_HORZDOCK | LM_VERTDOCK)) {
        // A length of -1 during docked layout marks the row for refitting in the next
        // CalcFixedLayout.
        if (length == -1)
            rowRelayoutPending = TRUE;
        return CControlBar::CalcDynamicLayout(length, mode);
    }
    // While floating, outside MRU and commit passes, length is the dimension being dragged: the
    // height with LM_LENGTHY, otherwise the width.
    if (!(mode & (LM_MRUWIDTH | LM_COMMIT))) {
        if (mode & LM_LENGTHY)
            sizeFloating.cy = length;
        else
            sizeFloating.cx = length;
    }
    sizeFloating.cx = std::max(sizeFloating.cx, minSize.cx);
    sizeFloating.cy = std::max(sizeFloating.cy, minSize.cy);
    return sizeFloating;
}

CSize CSizingControlBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    // A stretched bar claims the full length along its side and keeps its stored thickness.
    if (stretch)
        return horz ? CSize(kStretched, sizeDockedHorz.cy) : CSize(sizeDockedVert.cx, kStretched);
    if (m_pDockBar && !IsFloating()) {
        std::vector<CSizingControlBar*> row = RowSizingBars();
        // Bars waiting to be shown or hidden take that state before the row is measured.
        for (CSizingControlBar* bar : row) {
            if (bar->m_nStateFlags & delayHide)
                bar->SetWindowPos(nullptr, 0, 0, 0, 0,
                                  SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            else if (bar->m_nStateFlags & delayShow)
                bar->SetWindowPos(nullptr, 0, 0, 0, 0,
                                  SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            bar->m_nStateFlags &= ~(delayHide | delayShow);
        }
        // Uses the dock bar's layout rectangle, or its client area while that is empty. Only the
        // row's first bar fits the row, so the row is refitted once per layout pass.
        CRect area = m_pDockBar->m_rectLayout;
        if (area.IsRectEmpty())
            m_pDockBar->GetClientRect(&area);
        // Until the frame has laid the dock bar out there is no length to share.
        if (rowRelayoutPending && !area.IsRectEmpty() && !row.empty() && row.front() == this)
            FitRow(row, horz ? area.Width() + 2 : area.Height() - 2);
    }
    // Cleared whether or not a fit ran.
    rowRelayoutPending = FALSE;
    CSize size = horz ? sizeDockedHorz : sizeDockedVert;
    // Never reports less than minSize.
    return CSize(std::max(size.cx, minSize.cx), std::max(size.cy, minSize.cy));
}

// Makes the row's sizing bars fill the length left after the row's other bars. If not even their
// minimum lengths fit, this bar moves to a new row instead.
void CSizingControlBar::FitRow(const std::vector<CSizingControlBar*>& bars, int extent) {
    const bool horz = IsHorzDocked();
    auto length = [horz](CSizingControlBar* b) -> LONG& { return horz ? b->sizeDockedHorz.cx : b->sizeDockedVert.cy; };
    auto thickness = [horz](CSizingControlBar* b) -> LONG& {
        return horz ? b->sizeDockedHorz.cy : b->sizeDockedVert.cx;
    };
    auto minLength = [horz](CSizingControlBar* b) { return horz ? b->minSize.cx : b->minSize.cy; };

    std::vector<CControlBar*> visible = RowVisibleBars();
    int available = extent;
    for (CControlBar* bar : visible) {
        if (IsRegistered(bar))
            continue;
        CRect rect;
        bar->GetWindowRect(&rect);
        // Each non-sizing bar takes its window length less the overlap out of the extent.
        available -= (horz ? rect.Width() : rect.Height()) - kRowOverlap;
    }
    int minimum = kRowOverlap;
    int total = 0;
    for (CSizingControlBar* bar : bars) {
        minimum += minLength(bar) - kRowOverlap;
        total += length(bar) - kRowOverlap;
    }
    if (available < minimum) {
        // A bar alone in its row stays put even when it does not fit.
        if (visible.size() <= 1)
            return;
        // Not enough room: this bar starts a row of its own after its row.
        int start = 0, end = -1;
        RowSizingBars(&start, &end);
        CPtrArray& list = m_pDockBar->m_arrBars;
        int index = -1;
        for (int i = start; i <= end; ++i)
            if (list[i] == this)
                index = i;
        // Example: with [A, this, B, null, C, null] and a span of 0 to 2, removal gives [A, B,
        // null, C, null] and insertAt 2. This bar goes in at 3 and, since C follows, a null goes
        // in at 4: [A, B, null, this, null, C, null].
        list.RemoveAt(index);
        --end;
        int insertAt = end + 1;  // the NULL that ends the row, or the end of the list
        if (insertAt >= list.GetSize())
            list.Add(nullptr);
        list.InsertAt(insertAt + 1, this);
        if (insertAt + 2 >= list.GetSize() || list[insertAt + 2] != nullptr)
            list.InsertAt(insertAt + 2, static_cast<void*>(nullptr));
        return;
    }
    // All the sizing bars in the row take the largest thickness among them.
    LONG widest = 0;
    for (CSizingControlBar* bar : bars)
        widest = std::max(widest, thickness(bar));
    for (CSizingControlBar* bar : bars)
        thickness(bar) = widest;
    // Spreads the difference one pixel at a time in turn, so +5 over A and B gives A three and B
    // two. Shrinking stops at each bar's minimum length. Bars just shown by the dock bar are
    // skipped until no other bar can change. Their flags are then cleared and the loop goes on; it
    // ends when there was nothing to release.
    int difference = available - total;
    while (difference != 0) {
        bool changed = false;
        for (CSizingControlBar* bar : bars) {
            if (difference == 0)
                break;
            if (bar->shownByDockBar)
                continue;
            if (difference > 0) {
                ++length(bar);
                --difference;
                changed = true;
            } else if (length(bar) > minLength(bar)) {
                --length(bar);
                ++difference;
                changed = true;
            }
        }
        if (!changed) {
            bool released = false;
            for (CSizingControlBar* bar : bars)
                if (bar->shownByDockBar) {
                    bar->shownByDockBar = FALSE;
                    released = true;
                }
            if (!released)
                break;
        }
    }
    AdjustBarWindows();
}

void CSizingControlBar::AdjustBarWindows() {
    const bool horz = IsHorzDocked();
    // Lays the visible bars end to end, each starting the overlap before the previous one ends; a
    // horizontal row starts at minus the overlap. Registered bars take their DockedSize and others
    // keep their window size. A bar is moved only when its leading coordinate differs from
    // position.
    int position = horz ? -kRowOverlap : 0;
    bool moved = false;
    for (CControlBar* bar : RowVisibleBars()) {
        CRect rect;
        bar->GetWindowRect(&rect);
        m_pDockBar->ScreenToClient(&rect);
        if (IsRegistered(bar)) {
            CSize size = static_cast<CSizingControlBar*>(bar)->DockedSize();
            rect.right = rect.left + size.cx;
            rect.bottom = rect.top + size.cy;
        }
        int leading = horz ? rect.left : rect.top;
        if (leading != position) {
            if (horz) {
                rect.OffsetRect(position - rect.left, dockSideId == AFX_IDW_DOCKBAR_TOP ? -kRowOverlap : 0);
            } else {
                rect.OffsetRect(0, position - kRowOverlap - rect.top);
            }
            bar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            moved = true;
        }
        position += (horz ? rect.Width() : rect.Height()) - kRowOverlap;
    }
    // One delayed frame relayout after any move.
    if (moved && m_pDockSite)
        m_pDockSite->DelayRecalcLayout(TRUE);
}

// ---- non-client area ----

void CSizingControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    // rgrc[0] comes in as the proposed window rectangle and goes out as the client rectangle.
    CRect& rc = *reinterpret_cast<CRect*>(&params->rgrc[0]);
    CPoint windowOrigin = rc.TopLeft();
    if (m_pDockBar)
        dockSideId = static_cast<UINT>(m_pDockBar->GetDlgCtrlID());
    // A floating bar gets the border but no draggable edges.
    rc.DeflateRect(kBorder, kBorder);
    edgeMask = 0;
    if (IsFloating() || !m_pDockBar)
        return;
    // A docked bar can be dragged on the side away from its dock side. The gripper takes space on
    // the left of a horizontal bar or at the top of a vertical one.
    switch (dockSideId) {
    case AFX_IDW_DOCKBAR_TOP:
        edgeMask |= kEdgeBottom;
        rc.left += gripperSize;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        edgeMask |= kEdgeTop;
        rc.left += gripperSize;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        edgeMask |= kEdgeRight;
        rc.top += gripperSize;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        edgeMask |= kEdgeLeft;
        rc.top += gripperSize;
        break;
    default:
        break;
    }
    // Edges facing a neighbouring sizing bar in the row can also be dragged, to trade length with
    // it.
    std::vector<CSizingControlBar*> row = RowSizingBars();
    auto at = std::find(row.begin(), row.end(), this);
    if (at != row.end()) {
        const bool horz = IsHorzDocked();
        if (at != row.begin())
            edgeMask |= horz ? kEdgeLeft : kEdgeTop;
        if (at + 1 != row.end())
            edgeMask |= horz ? kEdgeRight : kEdgeBottom;
    }
    // The close button sits at the right end of a vertical bar's gripper band and at the top left
    // of a horizontal bar. Subtracting windowOrigin makes closeOrigin relative to the window's top
    // left.
    if (IsVertDocked())
        closeOrigin = CPoint(rc.right - kCloseButtonSize, rc.top - gripperSize - 1);
    else
        closeOrigin = CPoint(rc.left - gripperSize - 1, rc.top - 1);
    closeOrigin -= windowOrigin;
}

CRect CSizingControlBar::EdgeRect(UINT hitCode) const {
    CRect window;
    GetWindowRect(&window);
    // A strip edgeWidth wide along the given side, in screen coordinates; codes other than the
    // four sides give an empty rectangle.
    CRect edge = window;
    switch (hitCode) {
    case HTLEFT:
        edge.right = edge.left + edgeWidth;
        break;
    case HTRIGHT:
        edge.left = edge.right - edgeWidth;
        break;
    case HTTOP:
        edge.bottom = edge.top + edgeWidth;
        break;
    case HTBOTTOM:
        edge.top = edge.bottom - edgeWidth;
        break;
    default:
        return CRect(0, 0, 0, 0);
    }
    bool sideEdge = hitCode == HTLEFT || hitCode == HTRIGHT;
    // The length edges are shortened by edgeWidth at each end, so corner points fall to the edge
    // that changes thickness.
    if (sideEdge && IsHorzDocked())
        edge.DeflateRect(0, edgeWidth);
    if (!sideEdge && IsVertDocked())
        edge.DeflateRect(edgeWidth, 0);
    return edge;
}

// True for the edge that changes the bar's thickness, which the whole row shares; false for an
// edge that trades length with a neighbour.
bool CSizingControlBar::EdgeIsAcrossRow(UINT hitCode) const {
    bool sideEdge = hitCode == HTLEFT || hitCode == HTRIGHT;
    return IsHorzDocked() ? !sideEdge : sideEdge;
}

LRESULT CSizingControlBar::OnNcHitTest(CPoint point) {
    if (IsFloating() || !m_pDockBar)
        return CControlBar::OnNcHitTest(point);
    static const struct {
        DWORD bit;
        UINT code;
    } edges[] = {{kEdgeLeft, HTLEFT}, {kEdgeTop, HTTOP}, {kEdgeRight, HTRIGHT}, {kEdgeBottom, HTBOTTOM}};
    // Edges are tried left, top, right, bottom, and the first enabled one containing the point
    // wins.
    for (const auto& edge : edges)
        if ((edgeMask & edge.bit) && EdgeRect(edge.code).PtInRect(point))
            return edge.code;
    if (gripperSize) {
        CRect window;
        GetWindowRect(&window);
        CRect close(window.TopLeft() + closeOrigin, CSize(kCloseButtonSize, kCloseButtonSize));
        if (close.PtInRect(point))
            return HTCLOSE;
    }
    // Everything else, gripper and border included, reports HTCLIENT. A press there therefore
    // arrives as a client click and starts a dock drag in OnLButtonDown.
    return HTCLIENT;
}

void CSizingControlBar::OnNcPaint() {
    CWindowDC dc(this);
    CRect client, window;
    GetClientRect(&client);
    ClientToScreen(&client);
    GetWindowRect(&window);
    // Both rectangles are made relative to the window's top left to match the window DC.
    client.OffsetRect(-window.left, -window.top);
    window.OffsetRect(-window.left, -window.top);
    // With the client area clipped out, only the non-client frame is painted.
    dc.ExcludeClipRect(&client);
    DrawBorders(&dc, window);
    dc.IntersectClipRect(&window);
    auto brush = reinterpret_cast<HBRUSH>(::GetClassLongPtr(GetSafeHwnd(), GCLP_HBRBACKGROUND));
    ::FillRect(dc.GetSafeHdc(), &window, brush ? brush : ::GetSysColorBrush(COLOR_BTNFACE));
    // The gripper is painted with fresh clipping over the filled area, and only while docked.
    if (gripperSize && !IsFloating()) {
        dc.SelectClipRgn(nullptr);
        dc.ExcludeClipRect(&client);
        PaintGripperAndClose(&dc, client);
    }
}

void CSizingControlBar::PaintGripperAndClose(CDC* dc, CRect client) {
    client.DeflateRect(1, 1);
    CRect band = client;
    const bool vertical = IsVertDocked();
    // Two bands kGripperBand pixels thick, side by side. On a vertical bar they run along the top
    // up to just before the close button; on a horizontal bar they run down the left, starting 14
    // pixels below it.
    if (vertical) {
        band.top -= gripperSize;
        band.bottom = band.top + kGripperBand;
        band.right = closeOrigin.x - kGripperBand;
    } else {
        band.left -= gripperSize;
        band.right = band.left + kGripperBand;
        band.top = closeOrigin.y + 14;
    }
    for (int i = 0; i < 2; ++i) {
        dc->Draw3dRect(&band, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        if (vertical)
            band.OffsetRect(0, kGripperBand);
        else
            band.OffsetRect(kGripperBand, 0);
    }
    CRect close(closeOrigin, CSize(kCloseButtonSize, kCloseButtonSize));
    // The button is drawn sunken when pressed, raised when hovered and flat otherwise.
    if (closePushed)
        dc->Draw3dRect(&close, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (closeHover)
        dc->Draw3dRect(&close, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    CFont font;
    // CreatePointFont takes tenths of a point. 60 scaled by 96 over the DPI gives 60 at 96 DPI and
    // 48 at 120, which keeps the glyph the same pixel size.
    font.CreatePointFont(::MulDiv(60, 96, dc->GetDeviceCaps(LOGPIXELSY)), "Marlett");
    CFont* oldFont = dc->SelectObject(&font);
    COLORREF oldColour = dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    int oldMode = dc->SetBkMode(TRANSPARENT);
    // Drawn in the Marlett symbol font, 2 pixels inside the button.
    dc->TextOut(closeOrigin.x + 2, closeOrigin.y + 2, "r");
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}

// Creating the CPaintDC validates the update region; without that, WM_PAINT keeps arriving.
void CSizingControlBar::OnPaint() {
    // The bar's content is its child window; there is nothing to draw here.
    CPaintDC dc(this);
}

// Checks the cursor on each command-UI update. Only a change in the close button's pressed or
// hover state repaints the non-client area.
void CSizingControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    bool onClose = !IsFloating() && m_pDockBar && OnNcHitTest(cursor) == HTCLOSE;
    bool leftDown = ::GetKeyState(VK_LBUTTON) < 0;
    BOOL pushed = onClose && leftDown;
    BOOL hover = onClose && !leftDown;
    if (pushed != closePushed || hover != closeHover) {
        closePushed = pushed;
        closeHover = hover;
        SendMessage(WM_NCPAINT);
    }
}

void CSizingControlBar::OnNcLButtonUp(UINT hitTest, CPoint point) {
    if (hitTest == HTCLOSE && m_pDockSite) {
        // Hides the bar through the dock site at once, without delay.
        m_pDockSite->ShowControlBar(this, FALSE, FALSE);
        return;
    }
    CControlBar::OnNcLButtonUp(hitTest, point);
}

void CSizingControlBar::OnNcMouseMove(UINT hitTest, CPoint point) { CControlBar::OnNcMouseMove(hitTest, point); }

void CSizingControlBar::OnWindowPosChanging(WINDOWPOS* pos) {
    // Forcing SWP_FRAMECHANGED makes every move recompute the non-client area, so edgeMask and
    // closeOrigin follow the bar's place in its row.
    pos->flags |= SWP_FRAMECHANGED;
    CControlBar::OnWindowPosChanging(pos);
    if (CWnd* parent = GetParent())
        dockSideId = static_cast<UINT>(parent->GetDlgCtrlID());
    // Marks a bar shown while docked, so the next FitRow keeps its length.
    if ((pos->flags & SWP_SHOWWINDOW) && m_pDockBar && !IsFloating())
        shownByDockBar = TRUE;
}

void CSizingControlBar::OnSettingChange(UINT flags, LPCTSTR section) {
    CControlBar::OnSettingChange(flags, section);
    BOOL full = FALSE;
    ::SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
    // Keeps liveDrag in step when the full-window-drag setting changes.
    liveDrag = full;
}

// ---- the client area: moving and floating the whole bar ----

void CSizingControlBar::OnLButtonDown(UINT flags, CPoint point) {
    // A press in the client area, which includes the gripper, moves the whole bar through the
    // docking context; a double click toggles between docked and floating.
    if (m_pDockBar && m_pDockContext) {
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    CWnd::OnLButtonDown(flags, point);
}

void CSizingControlBar::OnLButtonDblClk(UINT flags, CPoint point) {
    if (m_pDockBar && m_pDockContext) {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(flags, point);
}

// ---- dragging an edge ----

void CSizingControlBar::OnNcLButtonDown(UINT hitTest, CPoint) {
    // Ignored while a resize is under way or while floating.
    if (dragging || IsFloating())
        return;
    if (hitTest >= HTLEFT && hitTest <= HTBOTTOMRIGHT)
        BeginResizeTracking(hitTest);
}

// The bar an edge between bars trades length with: the previous one for the left or
// top edge, the next one for the right or bottom edge.
CSizingControlBar* CSizingControlBar::Neighbour(const std::vector<CSizingControlBar*>& row, UINT hitCode) const {
    auto self = std::find(row.begin(), row.end(), this);
    if (self == row.end())
        return nullptr;
    bool previous = hitCode == HTLEFT || hitCode == HTTOP;
    if (previous)
        return self != row.begin() ? *(self - 1) : nullptr;
    return self + 1 != row.end() ? *(self + 1) : nullptr;
}

void CSizingControlBar::BeginResizeTracking(UINT hitCode) {
    // Capture keeps mouse moves and the release coming while the pointer is off the bar. The
    // immediate redraw brings the screen up to date before the inverted tracker is drawn over it.
    SetCapture();
    RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    dragStartSize = DockedSize();
    dragStartEdge = EdgeRect(hitCode);
    // Pointer offsets are measured from the centre of the edge strip, in screen coordinates.
    dragStartPoint = dragStartEdge.CenterPoint();
    dragEdge = hitCode;
    dragging = TRUE;

    const bool horz = IsHorzDocked();
    std::vector<CSizingControlBar*> row = RowSizingBars();
    // The shared thickness cannot go below the largest minimum thickness in the row.
    dragMin = minSize;
    for (CSizingControlBar* bar : row) {
        if (horz)
            dragMin.cy = std::max(dragMin.cy, bar->minSize.cy);
        else
            dragMin.cx = std::max(dragMin.cx, bar->minSize.cx);
    }
    // A thickness edge may grow into the frame's free client space as RepositionBars reports it,
    // less 4. For a length edge, an own length of 100 and a neighbour of 150 with minimum 30 give
    // a limit of 220, so the neighbour never drops below its minimum. With no neighbour the limit
    // is the starting size.
    if (EdgeIsAcrossRow(hitCode)) {
        CRect free(0, 0, 0, 0);
        if (m_pDockSite)
            m_pDockSite->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &free);
        dragMax = CSize(dragStartSize.cx + free.Width() - 4, dragStartSize.cy + free.Height() - 4);
    } else {
        CSizingControlBar* neighbour = Neighbour(row, hitCode);
        CSize other = neighbour ? neighbour->DockedSize() : CSize(0, 0);
        CSize otherMin = neighbour ? neighbour->minSize : CSize(0, 0);
        dragMax = CSize(dragStartSize.cx + other.cx - otherMin.cx, dragStartSize.cy + other.cy - otherMin.cy);
    }
    // Keeps the clamp bounds ordered when the limit comes out below the minimum.
    dragMax.cx = std::max(dragMax.cx, dragMin.cx);
    dragMax.cy = std::max(dragMax.cy, dragMin.cy);
    DrawResizeTracker();
}

// Left and top edges grow the bar as the pointer moves left or up.
void CSizingControlBar::TrackResizeToPoint(CPoint& point) {
    CSize size = dragStartSize;
    int dx = point.x - dragStartPoint.x;
    int dy = point.y - dragStartPoint.y;
    switch (dragEdge) {
    case HTLEFT:
        size.cx -= dx;
        break;
    case HTRIGHT:
        size.cx += dx;
        break;
    case HTTOP:
        size.cy -= dy;
        break;
    case HTBOTTOM:
        size.cy += dy;
        break;
    default:
        break;
    }
    size.cx = std::clamp(size.cx, dragMin.cx, dragMax.cx);
    size.cy = std::clamp(size.cy, dragMin.cy, dragMax.cy);
    CSize old = DockedSize();
    // No change in size means no redraw.
    if (size == old)
        return;

    // The tracker is drawn inverted from DockedSize, so it is erased before the size changes and
    // drawn again afterwards.
    DrawResizeTracker();
    DockedSize() = size;
    std::vector<CSizingControlBar*> row = RowSizingBars();
    const bool horz = IsHorzDocked();
    // A thickness change is copied to every sizing bar of the row. A length change is taken from
    // the neighbour, so the row's total length stays the same.
    if (EdgeIsAcrossRow(dragEdge)) {
        for (CSizingControlBar* bar : row) {
            if (horz)
                bar->sizeDockedHorz.cy = size.cy;
            else
                bar->sizeDockedVert.cx = size.cx;
        }
    } else {
        if (CSizingControlBar* neighbour = Neighbour(row, dragEdge)) {
            if (horz)
                neighbour->sizeDockedHorz.cx -= size.cx - old.cx;
            else
                neighbour->sizeDockedVert.cy -= size.cy - old.cy;
        }
    }
    DrawResizeTracker();
    if (liveDrag && m_pDockSite)
        m_pDockSite->DelayRecalcLayout(TRUE);
}

void CSizingControlBar::DrawResizeTracker() {
    // PATINVERT draws a halftone band that a second identical call erases, which is why the draws
    // come in pairs; with live dragging nothing is drawn.
    if (liveDrag || !m_pDockSite || !m_pDockBar)
        return;
    CRect rect = dragStartEdge;
    // A thickness edge's line spans the whole dock bar.
    if (EdgeIsAcrossRow(dragEdge)) {
        CRect dock;
        m_pDockBar->GetWindowRect(&dock);
        if (IsHorzDocked()) {
            rect.left = dock.left + 1;
            rect.right = dock.right - 1;
        } else {
            rect.top = dock.top + 1;
            rect.bottom = dock.bottom - 1;
        }
    }
    const bool sideEdge = dragEdge == HTLEFT || dragEdge == HTRIGHT;
    CSize size = DockedSize();
    int delta = sideEdge ? size.cx - dragStartSize.cx : size.cy - dragStartSize.cy;
    bool against = false;
    switch (dockSideId) {
    case AFX_IDW_DOCKBAR_LEFT:
        against = dragEdge == HTTOP;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        against = dragEdge != HTBOTTOM;
        break;
    case AFX_IDW_DOCKBAR_TOP:
        against = dragEdge == HTLEFT;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        against = dragEdge != HTRIGHT;
        break;
    default:
        break;
    }
    if (against)
        delta = -delta;
    if (sideEdge)
        rect.OffsetRect(delta, 0);
    else
        rect.OffsetRect(0, delta);

    CRect frame;
    m_pDockSite->GetWindowRect(&frame);
    // Window DC coordinates are relative to the frame's top left.
    rect.OffsetRect(-frame.left, -frame.top);
    HDC dc = ::GetDCEx(m_pDockSite->GetSafeHwnd(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    HGDIOBJ old = ::SelectObject(dc, CDC::GetHalftoneBrush()->GetSafeHandle());
    ::PatBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_pDockSite->GetSafeHwnd(), dc);
}

void CSizingControlBar::EndResizeTracking() {
    // Erases the last tracker line.
    DrawResizeTracker();
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise end the drag a second
    // time through OnCaptureChanged.
    dragging = FALSE;
    ::ReleaseCapture();
    if (m_pDockSite)
        m_pDockSite->DelayRecalcLayout(TRUE);
}

void CSizingControlBar::EndResizeOnRelease() {
    if (dragging)
        EndResizeTracking();
}

void CSizingControlBar::OnMouseMove(UINT flags, CPoint point) {
    if (dragging) {
        // The drag state is kept in screen coordinates.
        ClientToScreen(&point);
        TrackResizeToPoint(point);
        return;
    }
    CControlBar::OnMouseMove(flags, point);
}

void CSizingControlBar::OnLButtonUp(UINT flags, CPoint point) {
    if (dragging) {
        EndResizeOnRelease();
        return;
    }
    CControlBar::OnLButtonUp(flags, point);
}

void CSizingControlBar::OnRButtonDown(UINT flags, CPoint point) {
    if (dragging) {
        // A right click also ends the drag, keeping the size reached so far.
        EndResizeOnRelease();
        return;
    }
    CControlBar::OnRButtonDown(flags, point);
}

void CSizingControlBar::OnCaptureChanged(CWnd* wnd) {
    // The drag ends when capture passes to another window or to none.
    if (dragging && (!wnd || wnd->GetSafeHwnd() != GetSafeHwnd()))
        EndResizeOnRelease();
    CControlBar::OnCaptureChanged(wnd);
}
