/*
 * Lays out a container window's child controls from per-side constraints and moves them whenever
 * the container is resized. Attach subclasses the container, and one shared window procedure finds
 * the manager through a static handle map and runs OnSize on each WM_SIZE before the original
 * procedure. Constraints are kept per child ID, one record per side, each tied to the container
 * (ID 0) or to another child by a near and/or far offset. OnSize calls CalcLayout, which resolves
 * every side recursively through CalcSide. When min/max sizes fail, it nudges the assumed
 * container size one pixel at a time, keeps the size that worked as a learned limit, then moves
 * all children in one deferred batch.
 */
#include "toolkit/customize/layout_manager.h"

IMPLEMENT_DYNCREATE(COXLayoutManager, CObject)

CMap<HWND, HWND, COXLayoutManager*, COXLayoutManager*> COXLayoutManager::s_managers;

namespace {

using Side = COXWndConstraint::Side;
// kUnset marks an offset or position with no value; kComputing marks a side whose position is
// being worked out, so that a cycle of constraints is caught.
constexpr int kUnset = COXWndConstraint::kUnset;
constexpr int kComputing = COXWndConstraint::kComputing;

// The side records a set of side flags names, in the order top, bottom, left, right.
constexpr UINT kSideFlags[COXWndConstraint::kSides] = {LM_SIDE_TOP, LM_SIDE_BOTTOM, LM_SIDE_LEFT, LM_SIDE_RIGHT};

// These helpers rely on each axis's near side (top, left) having an even index and its far side
// the next one, so XOR 1 gives the opposite side and clearing bit 0 gives the axis's near side.
bool IsNearSide(int nSide) { return nSide == COXWndConstraint::kTop || nSide == COXWndConstraint::kLeft; }
int OppositeSide(int nSide) { return nSide ^ 1; }
int NearSideOfAxis(int nSide) { return nSide & ~1; }
int FarSideOfAxis(int nSide) { return NearSideOfAxis(nSide) + 1; }

// Any side index other than top, bottom or left reads the right edge.
int RectSide(const CRect& rect, int nSide) {
    switch (nSide) {
    case COXWndConstraint::kTop: return rect.top;
    case COXWndConstraint::kBottom: return rect.bottom;
    case COXWndConstraint::kLeft: return rect.left;
    default: return rect.right;
    }
}

}  // namespace

COXLayoutManager::COXLayoutManager(CWnd* pContainer) {
    if (pContainer != nullptr)
        Attach(pContainer);
}

COXLayoutManager::~COXLayoutManager() { Detach(); }

// Dropping the old constraints first keeps child IDs from a previous container from being laid out
// in the new one.
BOOL COXLayoutManager::Attach(CWnd* pContainer) {
    DeleteConstraints();
    m_pContainer = pContainer;
    return SubclassContainer(pContainer != nullptr ? pContainer->GetSafeHwnd() : nullptr);
}

void COXLayoutManager::Detach() {
    DeleteConstraints();
    m_pContainer = nullptr;
    UnsubclassContainer();
}

// The first call stores the original window procedure and registers this manager. A later call
// only reports whether the same handle is still subclassed by LayoutWndProc; a different handle is
// neither subclassed nor registered and gives FALSE.
BOOL COXLayoutManager::SubclassContainer(HWND hWnd) {
    if (m_hWnd == nullptr) {
        if (hWnd == nullptr)
            return FALSE;
        m_hWnd = hWnd;
        m_pfnSuper = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hWnd, GWLP_WNDPROC));
        ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LayoutWndProc));
        s_managers.SetAt(hWnd, this);
        return TRUE;
    }
    return hWnd == m_hWnd &&
           reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hWnd, GWLP_WNDPROC)) == &LayoutWndProc;
}

// The old procedure is put back only while the window still exists; the map entry and the saved
// state are dropped in every case.
void COXLayoutManager::UnsubclassContainer() {
    if (m_hWnd == nullptr)
        return;
    if (::IsWindow(m_hWnd))
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    s_managers.RemoveKey(m_hWnd);
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
}

// Handles not in the map fall through to DefWindowProc. The layout runs before the container's own
// WM_SIZE handling.
LRESULT CALLBACK COXLayoutManager::LayoutWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    COXLayoutManager* pManager = nullptr;
    if (!s_managers.Lookup(hWnd, pManager) || pManager == nullptr)
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    if (message == WM_SIZE)
        pManager->OnSize(LOWORD(lParam), HIWORD(lParam));
    // Read before the WM_NCDESTROY branch because UnsubclassContainer clears m_pfnSuper, and the
    // message must still reach the original procedure.
    const WNDPROC pfnSuper = pManager->m_pfnSuper;
    if (message == WM_NCDESTROY) {
        // Window handles are reused: a destroyed container must not leave its handle
        // leading to this manager.
        pManager->UnsubclassContainer();
        pManager->m_pContainer = nullptr;
    }
    return ::CallWindowProc(pfnSuper, hWnd, message, wParam, lParam);
}

// The manager owns the constraint objects, so they are deleted here; with them gone no child has
// min/max limits, so the count returns to zero.
void COXLayoutManager::DeleteConstraints() {
    for (INT_PTR i = 0; i < m_wndConstraints.GetSize(); ++i)
        delete m_wndConstraints[i];
    m_wndConstraints.RemoveAll();
    m_nMinMaxCount = 0;
    ResetLearnedLimits();
}

// Learned sizes hold only for the constraints they were found under, so every constraint change
// clears them; -1 means no minimum and kUnset means no maximum.
void COXLayoutManager::ResetLearnedLimits() {
    m_nMinWidth = -1;
    m_nMaxWidth = kUnset;
    m_nMinHeight = -1;
    m_nMaxHeight = kUnset;
}

int COXLayoutManager::FindChild(UINT nChildID) const {
    for (INT_PTR i = 0; i < m_wndConstraints.GetSize(); ++i)
        if (m_wndConstraints[i]->nID == nChildID)
            return static_cast<int>(i);
    return -1;
}

// ID 0 stands for the container itself, so it can't be a child. An ID already listed keeps its
// record and index, and bSetDefault then re-pins it where it stands now.
int COXLayoutManager::AddChild(UINT nChildID, BOOL bSetDefault) {
    if (nChildID == 0)
        return -1;
    int nIndex = FindChild(nChildID);
    if (nIndex < 0)
        nIndex = static_cast<int>(m_wndConstraints.Add(new COXWndConstraint(nChildID)));
    if (bSetDefault)
        SetDefaultConstraint(nChildID);
    return nIndex;
}

int COXLayoutManager::AddChild(CWnd* pChildWnd, BOOL bSetDefault) {
    if (pChildWnd == nullptr || pChildWnd->GetSafeHwnd() == nullptr)
        return -1;
    return AddChild(static_cast<UINT>(pChildWnd->GetDlgCtrlID()), bSetDefault);
}

void COXLayoutManager::AddAllChildren(BOOL bSetDefault) {
    if (m_pContainer == nullptr || m_pContainer->GetSafeHwnd() == nullptr)
        return;
    for (HWND hChild = ::GetWindow(m_pContainer->m_hWnd, GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        AddChild(static_cast<UINT>(::GetDlgCtrlID(hChild)), bSetDefault);
}

void COXLayoutManager::RemoveAllChildren() { DeleteConstraints(); }

// A base that is neither the container nor already listed gets an empty record so CalcSide can
// find it. Each side named in nSides is rewritten from scratch; the other sides keep theirs.
BOOL COXLayoutManager::SetConstraint(UINT nChildID, UINT nSides, int nType, int nOffset, UINT nBaseID) {
    if (nBaseID != 0 && FindChild(nBaseID) < 0 && AddChild(nBaseID, FALSE) < 0)
        return FALSE;
    const int nIndex = AddChild(nChildID, FALSE);
    if (nIndex < 0)
        return FALSE;
    COXWndConstraint* pConstraint = m_wndConstraints[nIndex];
    for (int nSide = 0; nSide < COXWndConstraint::kSides; ++nSide) {
        if (!(nSides & kSideFlags[nSide]))
            continue;
        Side& side = pConstraint->sides[nSide];
        side.nBaseID = nBaseID;
        // Clearing the cached index makes FindBase look the base up again by ID.
        side.nBaseIndex = -1;
        side.nNearOffset = kUnset;
        side.nFarOffset = kUnset;
        switch (nType) {
        // SAME measures from the base's edge on the same side. For example, a right side with the
        // container as base and offset -10 lands at 300 - 10 = 290 in a container 300 wide.
        case LM_TYPE_SAME: (IsNearSide(nSide) ? side.nNearOffset : side.nFarOffset) = nOffset; break;
        // OPPOSITE measures from the base's other edge, e.g. a child's top placed a few pixels
        // below the base's bottom.
        case LM_TYPE_OPPOSITE: (IsNearSide(nSide) ? side.nFarOffset : side.nNearOffset) = nOffset; break;
        // Stores a proportion of the base's extent with m_nBase as the denominator. With m_nBase
        // 100 and offset 25, a container 400 wide places the side at 400 * 25 / 100 = 100.
        case LM_TYPE_POSITION:
            side.nNearOffset = nOffset;
            side.nFarOffset = m_nBase;
            break;
        // Unknown types fall back to an offset from the base's near edge.
        default: side.nNearOffset = nOffset; break;
        }
    }
    ResetLearnedLimits();
    return TRUE;
}

// ID 0 gives the container's client rectangle. Any other ID gives the child's window rectangle in
// container client coordinates, the same space CalcSide works in.
BOOL COXLayoutManager::ChildRect(UINT nChildID, CRect& rect) const {
    if (m_pContainer == nullptr || !::IsWindow(m_pContainer->GetSafeHwnd()))
        return FALSE;
    if (nChildID == 0) {
        ::GetClientRect(m_pContainer->m_hWnd, &rect);
        return TRUE;
    }
    HWND hChild = ::GetDlgItem(m_pContainer->m_hWnd, static_cast<int>(nChildID));
    if (hChild == nullptr)
        return FALSE;
    ::GetWindowRect(hChild, &rect);
    m_pContainer->ScreenToClient(&rect);
    return TRUE;
}

// Turns the current geometry into constraints, so the child keeps its present distance from its
// base. For example, a child whose right edge is at 290 in a container 300 wide, tied SAME on the
// right, gets offset 290 - 300 = -10.
BOOL COXLayoutManager::TieChild(UINT nChildID, UINT nSides, int nType, UINT nBaseID) {
    if (nType != LM_TYPE_SAME && nType != LM_TYPE_OPPOSITE)
        return FALSE;
    CRect rectBase, rectChild;
    if (!ChildRect(nBaseID, rectBase) || !ChildRect(nChildID, rectChild))
        return FALSE;
    // Near sides go first, then far sides. The first side that fails stops the loop, and the sides
    // already set stay set.
    static constexpr int kTieOrder[] = {COXWndConstraint::kTop, COXWndConstraint::kLeft, COXWndConstraint::kBottom,
                                        COXWndConstraint::kRight};
    BOOL bResult = TRUE;
    for (int nSide : kTieOrder) {
        if (!(nSides & kSideFlags[nSide]))
            continue;
        const int nBaseSide = nType == LM_TYPE_SAME ? nSide : OppositeSide(nSide);
        const int nOffset = RectSide(rectChild, nSide) - RectSide(rectBase, nBaseSide);
        bResult = SetConstraint(nChildID, kSideFlags[nSide], nType, nOffset, nBaseID);
        if (!bResult)
            break;
    }
    return bResult;
}

BOOL COXLayoutManager::RemoveConstraint(UINT nChildID, UINT nSides) {
    const int nIndex = FindChild(nChildID);
    if (nIndex < 0)
        return FALSE;
    for (int nSide = 0; nSide < COXWndConstraint::kSides; ++nSide)
        if (nSides & kSideFlags[nSide])
            m_wndConstraints[nIndex]->sides[nSide].Reset();
    ResetLearnedLimits();
    return TRUE;
}

// nSide must be exactly one side flag; a combined mask matches none and gives FALSE. The type is
// inferred from which offsets are set. LM_TYPE_POSITION comes back as m_nBase * near / far, which
// equals the stored offset while m_nBase is unchanged.
BOOL COXLayoutManager::GetConstraint(UINT nChildID, UINT nSide, int& nType, int& nOffset, UINT& nBaseID) const {
    const int nIndex = FindChild(nChildID);
    if (nIndex < 0)
        return FALSE;
    int nSideIndex = -1;
    for (int i = 0; i < COXWndConstraint::kSides; ++i)
        if (nSide == kSideFlags[i])
            nSideIndex = i;
    if (nSideIndex < 0)
        return FALSE;
    const Side& side = m_wndConstraints[nIndex]->sides[nSideIndex];
    nBaseID = side.nBaseID;
    const bool bNear = side.nNearOffset != kUnset, bFar = side.nFarOffset != kUnset;
    if (bNear && bFar) {
        nType = LM_TYPE_POSITION;
        nOffset = side.nFarOffset != 0 ? m_nBase * side.nNearOffset / side.nFarOffset : 0;
    } else if (bNear) {
        nType = IsNearSide(nSideIndex) ? LM_TYPE_SAME : LM_TYPE_OPPOSITE;
        nOffset = side.nNearOffset;
    } else if (bFar) {
        nType = IsNearSide(nSideIndex) ? LM_TYPE_OPPOSITE : LM_TYPE_SAME;
        nOffset = side.nFarOffset;
    } else {
        // Neither offset is set, so the side is free and is reported as type 0 with offset kUnset.
        nType = 0;
        nOffset = kUnset;
    }
    return TRUE;
}

// A zero or negative dimension means no limit in that dimension. m_nMinMaxCount changes only when
// this record flips between having limits and not, so setting limits twice doesn't count it twice.
BOOL COXLayoutManager::SetMinMax(UINT nChildID, CSize sizeMin, CSize sizeMax) {
    const int nIndex = AddChild(nChildID, FALSE);
    if (nIndex < 0)
        return FALSE;
    COXWndConstraint* pConstraint = m_wndConstraints[nIndex];
    pConstraint->sizeMin = sizeMin;
    pConstraint->sizeMax = sizeMax;
    const BOOL bHasMinMax = sizeMin.cx > 0 || sizeMin.cy > 0 || sizeMax.cx > 0 || sizeMax.cy > 0;
    if (bHasMinMax != pConstraint->bHasMinMax)
        m_nMinMaxCount += bHasMinMax ? 1 : -1;
    pConstraint->bHasMinMax = bHasMinMax;
    ResetLearnedLimits();
    return TRUE;
}

BOOL COXLayoutManager::GetMinMax(UINT nChildID, CSize& sizeMin, CSize& sizeMax) const {
    const int nIndex = FindChild(nChildID);
    if (nIndex < 0)
        return FALSE;
    sizeMin = m_wndConstraints[nIndex]->sizeMin;
    sizeMax = m_wndConstraints[nIndex]->sizeMax;
    return TRUE;
}

// Pins the child's top and left at their current distance from the container's top-left and frees
// bottom and right, so CalcSide keeps its present width and height. Does nothing for the container
// or a missing child.
void COXLayoutManager::SetDefaultConstraint(UINT nChildID) {
    CRect rect;
    if (!ChildRect(nChildID, rect) || nChildID == 0)
        return;
    SetConstraint(nChildID, LM_SIDE_TOP, LM_TYPE_SAME, rect.top);
    SetConstraint(nChildID, LM_SIDE_LEFT, LM_TYPE_SAME, rect.left);
    RemoveConstraint(nChildID, LM_SIDE_BOTTOM | LM_SIDE_RIGHT);
}

// Runs the layout again at the container's present client size, e.g. after constraints change.
BOOL COXLayoutManager::RedrawLayout() {
    if (m_pContainer == nullptr || !::IsWindow(m_pContainer->GetSafeHwnd()))
        return FALSE;
    CRect rect;
    m_pContainer->GetClientRect(&rect);
    return OnSize(rect.Width(), rect.Height());
}

// The cached index is trusted only while the record there still carries the base ID. Otherwise the
// base is looked up again, and -1 is cached for a base that is no longer listed.
int COXLayoutManager::FindBase(Side& side) const {
    const INT_PTR nCount = m_wndConstraints.GetSize();
    if (side.nBaseIndex >= 0 && side.nBaseIndex < nCount && m_wndConstraints[side.nBaseIndex]->nID == side.nBaseID)
        return side.nBaseIndex;
    side.nBaseIndex = FindChild(side.nBaseID);
    return side.nBaseIndex;
}

// Returns the side's position in container client coordinates, cached in nPos until CalcLayout
// clears it, or kUnset if it can't be found. Reaching a side marked kComputing means the
// constraints run in a circle, which is reported as kUnset.
int COXLayoutManager::CalcSide(int nIndex, int nSide) {
    COXWndConstraint* pConstraint = m_wndConstraints[nIndex];
    Side& side = pConstraint->sides[nSide];
    if (side.nPos == kComputing)
        return kUnset;
    if (side.nPos != kUnset)
        return side.nPos;

    // A free side keeps its current place when its opposite is free too. Otherwise it follows the
    // opposite side at the child's current extent: with top solved at 50 and a height of 20,
    // bottom becomes 70.
    if (!side.IsConstrained()) {
        CRect rect;
        if (!ChildRect(pConstraint->nID, rect))
            return kUnset;
        const int nOpposite = OppositeSide(nSide);
        if (!pConstraint->sides[nOpposite].IsConstrained()) {
            side.nPos = RectSide(rect, nSide);
            return side.nPos;
        }
        // Marked before recursing so that a path leading back to this side is caught as a cycle.
        side.nPos = kComputing;
        const int nOppositePos = CalcSide(nIndex, nOpposite);
        if (nOppositePos == kUnset) {
            side.nPos = kUnset;
            return kUnset;
        }
        const int nExtent = RectSide(rect, FarSideOfAxis(nSide)) - RectSide(rect, NearSideOfAxis(nSide));
        side.nPos = IsNearSide(nSide) ? nOppositePos - nExtent : nOppositePos + nExtent;
        return side.nPos;
    }

    // With the container as base, its near edge is 0 and its far edge is the assumed width or
    // height, m_cx or m_cy, which OnSize may have moved away from the real size.
    int nBaseNear = 0, nBaseFar = 0;
    if (side.nBaseID != 0) {
        side.nPos = kComputing;
        const int nBase = FindBase(side);
        if (nBase < 0)
            return kUnset;
        // Only the base edges that a set offset actually uses are resolved.
        if (side.nNearOffset != kUnset) {
            nBaseNear = CalcSide(nBase, NearSideOfAxis(nSide));
            if (nBaseNear == kUnset)
                return kUnset;
        }
        if (side.nFarOffset != kUnset) {
            nBaseFar = CalcSide(nBase, FarSideOfAxis(nSide));
            if (nBaseFar == kUnset)
                return kUnset;
        }
    } else {
        nBaseFar = nSide == COXWndConstraint::kLeft || nSide == COXWndConstraint::kRight ? m_cx : m_cy;
    }

    // With both offsets set, the side sits at the same fraction of the base's extent. A base from
    // 20 to 220 with near 50 and far 100 gives 20 + 200 * 50 / 100 = 120; a zero denominator puts
    // the side at the base's near edge.
    if (side.nFarOffset == kUnset)
        side.nPos = nBaseNear + side.nNearOffset;
    else if (side.nNearOffset == kUnset)
        side.nPos = nBaseFar + side.nFarOffset;
    else
        side.nPos = side.nFarOffset != 0 ? nBaseNear + (nBaseFar - nBaseNear) * side.nNearOffset / side.nFarOffset
                                         : nBaseNear;
    return side.nPos;
}

// Returns kSolved, kUnsolvable, or kSolved combined with flags naming which way the container size
// must move to meet the min/max limits.
int COXLayoutManager::CalcLayout() {
    const INT_PTR nCount = m_wndConstraints.GetSize();
    for (INT_PTR i = 0; i < nCount; ++i) {
        Side* sides = m_wndConstraints[i]->sides;
        // Only axes with a constraint on either side are cleared; an axis with none keeps the
        // positions already recorded for it.
        for (int nNear : {COXWndConstraint::kTop, COXWndConstraint::kLeft}) {
            if (sides[nNear].IsConstrained() || sides[nNear + 1].IsConstrained()) {
                sides[nNear].nPos = kUnset;
                sides[nNear + 1].nPos = kUnset;
            }
        }
    }
    for (INT_PTR i = 0; i < nCount; ++i)
        for (int nSide = 0; nSide < COXWndConstraint::kSides; ++nSide)
            if (CalcSide(static_cast<int>(i), nSide) == kUnset)
                return kUnsolvable;
    // Without any min/max limits, a solved layout is final.
    if (m_nMinMaxCount == 0)
        return kSolved;

    int nFlags = kSolved;
    // Records a direction unless the contrary one is already recorded. One child too narrow and
    // another too wide at once means no width fits, so the whole layout is unsolvable.
    auto collect = [&nFlags](int nFlag, int nContrary) {
        if (nFlags & nContrary)
            return false;
        nFlags |= nFlag;
        return true;
    };
    for (INT_PTR i = 0; i < nCount; ++i) {
        const COXWndConstraint* pConstraint = m_wndConstraints[i];
        if (!pConstraint->bHasMinMax)
            continue;
        const Side* sides = pConstraint->sides;
        const int cx = sides[COXWndConstraint::kRight].nPos - sides[COXWndConstraint::kLeft].nPos;
        const int cy = sides[COXWndConstraint::kBottom].nPos - sides[COXWndConstraint::kTop].nPos;
        if (pConstraint->sizeMin.cx > 0 && cx < pConstraint->sizeMin.cx && !collect(kTooNarrow, kTooWide))
            return kUnsolvable;
        if (pConstraint->sizeMax.cx > 0 && cx > pConstraint->sizeMax.cx && !collect(kTooWide, kTooNarrow))
            return kUnsolvable;
        if (pConstraint->sizeMin.cy > 0 && cy < pConstraint->sizeMin.cy && !collect(kTooShort, kTooTall))
            return kUnsolvable;
        if (pConstraint->sizeMax.cy > 0 && cy > pConstraint->sizeMax.cy && !collect(kTooTall, kTooShort))
            return kUnsolvable;
    }
    return nFlags;
}

// Zero sizes, such as a minimized window, and a manager with no container or no children leave the
// children in place and report success. The real size is first clamped to the learned limits, so a
// size found earlier is used at once instead of being searched for again.
BOOL COXLayoutManager::OnSize(int cx, int cy) {
    if (m_pContainer == nullptr || !::IsWindow(m_pContainer->GetSafeHwnd()) || cx == 0 || cy == 0 ||
        m_wndConstraints.GetSize() == 0)
        return TRUE;
    m_cx = cx;
    if (m_nMinWidth >= 0 && m_cx < m_nMinWidth)
        m_cx = m_nMinWidth;
    if (m_cx > m_nMaxWidth)
        m_cx = m_nMaxWidth;
    m_cy = cy;
    if (m_nMinHeight >= 0 && m_cy < m_nMinHeight)
        m_cy = m_nMinHeight;
    if (m_cy > m_nMaxHeight)
        m_cy = m_nMaxHeight;
    if (m_cx < 1)
        return FALSE;

    // The search moves one pixel a pass; an axis that turns back has no size that
    // satisfies every child, and would otherwise swing between two sizes for ever.
    int nLastAdjust = kSolved;
    int nWidthStep = 0, nHeightStep = 0;
    for (;;) {
        // The search gives up once either size leaves the range 1 to kUnset.
        if (m_cx > kUnset || m_cy < 1 || m_cy > kUnset)
            return FALSE;
        const int nResult = CalcLayout();
        if (nResult == kUnsolvable)
            return FALSE;
        if (nResult == kSolved)
            break;
        const int nNewWidthStep = (nResult & kTooNarrow) ? 1 : (nResult & kTooWide) ? -1 : 0;
        const int nNewHeightStep = (nResult & kTooShort) ? 1 : (nResult & kTooTall) ? -1 : 0;
        // A step against the direction already taken on the same axis is the swing described
        // above.
        if (nNewWidthStep * nWidthStep < 0 || nNewHeightStep * nHeightStep < 0)
            return FALSE;
        if (nNewWidthStep != 0)
            nWidthStep = nNewWidthStep;
        if (nNewHeightStep != 0)
            nHeightStep = nNewHeightStep;
        m_cx += nNewWidthStep;
        m_cy += nNewHeightStep;
        nLastAdjust = nResult;
        if (m_cx < 1)
            return FALSE;
    }
    // The size reached becomes a learned limit in the direction of the last adjustment. If a
    // child's minimum pushed the width from 180 up to 200, later widths under 200 are clamped
    // straight to 200.
    if (nLastAdjust & kTooNarrow)
        m_nMinWidth = m_cx;
    else if (nLastAdjust & kTooWide)
        m_nMaxWidth = m_cx;
    if (nLastAdjust & kTooShort)
        m_nMinHeight = m_cy;
    else if (nLastAdjust & kTooTall)
        m_nMaxHeight = m_cy;

    const INT_PTR nCount = m_wndConstraints.GetSize();
    // All children move in one batch, and the count only sizes the batch at the start. A NULL from
    // DeferWindowPos ends the loop, and the method then returns FALSE.
    HDWP hdwp = ::BeginDeferWindowPos(static_cast<int>(nCount));
    if (hdwp == nullptr)
        return FALSE;
    CArray<HWND, HWND> moved;
    for (INT_PTR i = 0; i < nCount && hdwp != nullptr; ++i) {
        const COXWndConstraint* pConstraint = m_wndConstraints[i];
        HWND hChild = ::GetDlgItem(m_pContainer->m_hWnd, static_cast<int>(pConstraint->nID));
        // Records whose ID has no window in the container are skipped.
        if (hChild == nullptr)
            continue;
        const Side* sides = pConstraint->sides;
        const int nLeft = sides[COXWndConstraint::kLeft].nPos, nTop = sides[COXWndConstraint::kTop].nPos;
        hdwp = ::DeferWindowPos(hdwp, hChild, nullptr, nLeft, nTop, sides[COXWndConstraint::kRight].nPos - nLeft,
                                sides[COXWndConstraint::kBottom].nPos - nTop, SWP_NOZORDER);
        moved.Add(hChild);
    }
    if (hdwp == nullptr || !::EndDeferWindowPos(hdwp))
        return FALSE;
    // Repainted once they stand in their new places.
    for (INT_PTR i = 0; i < moved.GetSize(); ++i)
        ::RedrawWindow(moved[i], nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return TRUE;
}
