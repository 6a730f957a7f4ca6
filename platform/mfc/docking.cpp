/*
 * Implements docking of control bars. Dock bars along a frame's edges hold bars in rows; a
 * floating mini frame holds one floating dock bar. A drag context follows the mouse to dock, float
 * or resize a bar, and a dock state saves and restores the whole layout. Each dock bar's m_arrBars
 * is a flat array that starts with a null, where a null ends a row and an entry is a bar pointer
 * or a small id kept as a place holder for a bar now floating. Frame calls move bars between dock
 * bars, then recalc the layout, and the drag ends in those same calls.
 */
#include "platform/mfc/docking.h"

#include <algorithm>
#include <climits>

#include "platform/core/archive.h"
#include "platform/gdi/objects.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/win_app.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/paint.h"
#include "platform/user/system_params.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)
IMPLEMENT_SERIAL(CDockState, CObject, 1)

namespace {

// The dock bars of a frame, in the order a bar without a preference is docked.
const UINT kDockBarIds[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
// Each style pairs by index with kDockBarIds; EnableDocking and the frame's DockControlBar walk
// both arrays together.
const DWORD kDockBarStyles[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

// More bars than a frame could hold: a saved count beyond it is damage, not a layout.
constexpr int kMaxSavedBars = 0x4000;

// A window id is 16 bits: a saved value beyond that names no bar and, kept in a dock
// bar's list, would be taken for a pointer.
bool CanBeBarId(UINT id) { return id != 0 && id <= 0xFFFF; }

// An empty dock bar still catches a bar dragged within this distance of its edge.
constexpr int kDockSnap = 8;

// Returns null for a row end and for a place-holder id, so callers only ever get real bar
// pointers.
CControlBar* BarAt(const CPtrArray& bars, int index) {
    void* p = bars[index];
    return p && !CDockBar::IsPlaceHolder(p) ? static_cast<CControlBar*>(p) : nullptr;
}

// The bar takes the dock bar's alignment bits and its floating flag, and drops its own. SetParent
// is skipped when the window already has that parent.
void ReparentInto(CControlBar* pBar, CDockBar* pDockBar) {
    if (::GetParent(pBar->m_hWnd) != pDockBar->m_hWnd)
        pBar->SetParent(pDockBar);
    pBar->m_pDockBar = pDockBar;
    DWORD style = pBar->m_dwStyle & ~static_cast<DWORD>(CBRS_ALIGN_ANY | CBRS_FLOATING);
    style |= pDockBar->m_dwStyle & CBRS_ALIGN_ANY;
    if (pDockBar->m_bFloating)
        style |= CBRS_FLOATING;
    pBar->m_dwStyle = style;
}

}  // namespace

// ---- CDockBar ----

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating), m_bLayoutQuery(FALSE) {
    // Slot 0 is the leading null. RemoveControlBar's nPos <= 0 check and Insert's nPosInsAfter + 1
    // count on no bar sitting at index 0.
    m_arrBars.Add(nullptr);
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CDockBar::~CDockBar() = default;

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // Only the CBRS_ bits are kept in m_dwStyle; the rest of dwStyle goes to the window, which is
    // always a visible child.
    m_dwStyle = dwStyle & CBRS_ALL;
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                      reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    return CWnd::Create(cls, nullptr, (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                        CRect(0, 0, 0, 0), pParentWnd, nID);
}

// nPosExclude lets a caller skip one index, such as when it looks for a second copy of a bar.
int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) {
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
        if (i != nPosExclude && m_arrBars[i] == pBar)
            return i;
    return -1;
}

// Place holders and row ends do not count; only real bar pointers do.
int CDockBar::GetDockedCount() const {
    int count = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
        count += BarAt(m_arrBars, i) != nullptr;
    return count;
}

int CDockBar::GetDockedVisibleCount() const {
    int count = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        CControlBar* pBar = BarAt(m_arrBars, i);
        count += pBar && pBar->IsVisible();
    }
    return count;
}

void CDockBar::RemovePlaceHolder(CControlBar* pBar) {
    // A place holder is the bar's control id stored as a pointer, and IsPlaceHolder tells it apart
    // from a real bar pointer.
    void* id = reinterpret_cast<void*>(static_cast<UINT_PTR>(pBar->GetDlgCtrlID()));
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        if (m_arrBars[i] == id && IsPlaceHolder(id)) {
            m_arrBars.RemoveAt(i);
            // A row left empty goes too.
            if (i > 0 && i < m_arrBars.GetSize() && m_arrBars[i - 1] == nullptr && m_arrBars[i] == nullptr)
                m_arrBars.RemoveAt(i);
            return;
        }
    }
}

// Returns FALSE when the bar is not listed. With nAddPlaceHolder 1 and a positive id, the slot
// keeps the id so the bar can come back to its place. Otherwise the slot goes, and a null pair
// left behind is merged. Example: in [null, A, null, B, null], removing B at 3 gives [null, A,
// null, null]; the pair at 2 and 3 is then merged to [null, A, null].
BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder) {
    int nPos = FindBar(pBar, nPosExclude);
    if (nPos <= 0)
        return FALSE;
    if (nAddPlaceHolder == 1 && pBar->GetDlgCtrlID() > 0) {
        m_arrBars[nPos] = reinterpret_cast<void*>(static_cast<UINT_PTR>(pBar->GetDlgCtrlID()));
    } else {
        m_arrBars.RemoveAt(nPos);
        if (nPos < m_arrBars.GetSize() && m_arrBars[nPos - 1] == nullptr && m_arrBars[nPos] == nullptr)
            m_arrBars.RemoveAt(nPos);
    }
    if (m_bFloating && GetDockedVisibleCount() == 0) {
        // The floating frame goes when its last bar leaves (this object with it).
        CWnd* pFrame = GetParent();
        if (GetDockedCount() == 0) {
            pFrame->DestroyWindow();
            return TRUE;
        }
        // Hidden bars still docked keep the frame alive, only hidden.
        pFrame->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

// Walks the rows and sums each row's thickness until the drop point's cross coordinate lies within
// the rows so far. Inside that row, the bar goes after the last visible bar whose near edge lies
// before the rectangle's. Example: two horizontal rows 26 thick and ptMid.y 30. The first row ends
// at 26, so 30 does not fit and the start moves to that row end. The second ends at 52, which
// holds 30, so the bar joins row two.
int CDockBar::Insert(CControlBar*, CRect rect, CPoint ptMid) {
    bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int nPosInsAfter = 0;
    int nWidth = 0;
    int nTotalWidth = 0;
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos) {
        CControlBar* pBar = BarAt(m_arrBars, nPos);
        if (pBar && pBar->IsVisible()) {
            CRect rectBar;
            pBar->GetWindowRect(&rectBar);
            ScreenToClient(&rectBar);
            nWidth = std::max<int>(nWidth, horz ? rectBar.Height() : rectBar.Width());
            if (horz ? rect.left > rectBar.left : rect.top > rectBar.top)
                nPosInsAfter = nPos;
        } else if (m_arrBars[nPos] == nullptr && nPos > 0) {
            // The end of a row: the drop point above its far edge goes into this row.
            nTotalWidth += nWidth;
            nWidth = 0;
            if ((horz ? ptMid.y : ptMid.x) < nTotalWidth) {
                if (nPosInsAfter == 0)
                    nPosInsAfter = nPos == 0 ? 0 : PrevRowStart(nPos);
                break;
            }
            nPosInsAfter = nPos;
        }
    }
    // Past every row, the result is the array size, which DockControlBar reads as a new row at the
    // end.
    return nPosInsAfter + 1;
}

// Returns the index of the null that opens the row ending at nPos, stopping at 0.
int CDockBar::PrevRowStart(int nPos) const {
    int i = nPos - 1;
    while (i > 0 && m_arrBars[i] != nullptr)
        --i;
    return i;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) {
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    // Nothing happens when the bar is already here and either no new place is given or the place
    // matches where it is.
    if (pBar->m_pDockBar == this && (!lpRect || rectBar == *lpRect))
        return;
    CDockBar* pOldDockBar = pBar->m_pDockBar;
    // The bar moves into this dock bar before it leaves the old one, so that a floating
    // frame that closes behind it does not take it along.
    if (pOldDockBar == this) {
        // Re-docking within this dock bar takes the old slot out first, so the bar ends up listed
        // once.
        int old = FindBar(pBar);
        if (old > 0) {
            m_arrBars.RemoveAt(old);
            if (old < m_arrBars.GetSize() && m_arrBars[old - 1] == nullptr && m_arrBars[old] == nullptr)
                m_arrBars.RemoveAt(old);
        }
    }
    // A place holder left here when the bar floated goes away before the bar is put back.
    RemovePlaceHolder(pBar);
    if (lpRect) {
        rectBar = *lpRect;
        ScreenToClient(&rectBar);
        int nPos = Insert(pBar, rectBar, rectBar.CenterPoint());
        // An index at the end starts a new row; otherwise InsertAt puts the bar into an existing
        // row.
        if (nPos >= m_arrBars.GetSize()) {
            m_arrBars.Add(pBar);
            m_arrBars.Add(nullptr);
        } else {
            m_arrBars.InsertAt(nPos, pBar);
        }
    } else {
        // Without a place, a bar gets a row of its own at the end.
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
    }
    // Keeps the array ending in a row end whichever branch ran.
    if (m_arrBars[m_arrBars.GetSize() - 1] != nullptr)
        m_arrBars.Add(nullptr);
    ReparentInto(pBar, this);
    // Only the position is set here; the size comes from the next CalcFixedLayout.
    if (lpRect)
        pBar->SetWindowPos(nullptr, rectBar.left, rectBar.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The old dock bar keeps a place holder only when a docked bar moves into a floating frame, so
    // that docking it back can return it to its slot.
    if (pOldDockBar && pOldDockBar != this)
        pOldDockBar->RemoveControlBar(pBar, -1, m_bFloating && !pOldDockBar->m_bFloating);
    // The context remembers where the bar last floated (the frame's corner and orientation) or
    // last docked (the dock bar id and screen rectangle), for ToggleDocking to go back to.
    if (pBar->m_pDockContext) {
        CDockContext* pContext = pBar->m_pDockContext;
        if (m_bFloating) {
            CRect rectFrame;
            GetParent()->GetWindowRect(&rectFrame);
            pContext->m_ptMRUFloatPos = rectFrame.TopLeft();
            pContext->m_dwMRUFloatStyle = (m_dwStyle & CBRS_ALIGN_ANY) | (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI);
        } else {
            pContext->m_uMRUDockID = static_cast<UINT>(GetDlgCtrlID());
            pBar->GetWindowRect(&pContext->m_rectMRUDockPos);
        }
    }
}

// Lays the bars out row by row from 0,0. In a horizontal dock bar each row runs left to right and
// rows stack down by their tallest bar; a vertical one is the same turned. Example: row one holds
// bars of 100x26 and 80x24, row two a bar of 50x30. Row one ends at x 180 with extent 26, row two
// starts at y 26, and the size is 180 by 56.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    // An empty layout rectangle, or any floating dock bar, gives the 32767 limit.
    CSize sizeMax = m_rectLayout.IsRectEmpty() ? CSize(32767, 32767) : m_rectLayout.Size();
    if (m_bFloating)
        sizeMax = CSize(32767, 32767);
    CPoint pt(0, 0);
    CSize sizeFixed(0, 0);
    int rowExtent = 0;
    bool rowHasBars = false;
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        void* p = m_arrBars[i];
        if (p == nullptr) {
            if (rowHasBars) {
                // Next row.
                if (bHorz) {
                    pt.y += rowExtent;
                    sizeFixed.cy = pt.y;
                    pt.x = 0;
                } else {
                    pt.x += rowExtent;
                    sizeFixed.cx = pt.x;
                    pt.y = 0;
                }
            }
            rowExtent = 0;
            rowHasBars = false;
            continue;
        }
        CControlBar* pBar = BarAt(m_arrBars, i);
        // Place holders and hidden bars take no space and do not end the row.
        if (!pBar || !pBar->IsVisible())
            continue;
        // A floating bar that sizes itself takes the width it was last given.
        DWORD mode = bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
        if (m_bFloating && (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC))
            mode = (bHorz ? LM_HORZ : 0) | LM_MRUWIDTH;
        // The layout the bars are placed at is the one they keep (their rows of buttons).
        if (!m_bLayoutQuery)
            mode |= LM_COMMIT;
        CSize size = pBar->CalcDynamicLayout(-1, mode);
        CRect rect(pt, size);
        if (!m_bLayoutQuery)
            pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
        if (bHorz) {
            pt.x += size.cx;
            sizeFixed.cx = std::max<LONG>(sizeFixed.cx, pt.x);
            rowExtent = std::max<int>(rowExtent, size.cy);
        } else {
            pt.y += size.cy;
            sizeFixed.cy = std::max<LONG>(sizeFixed.cy, pt.y);
            rowExtent = std::max<int>(rowExtent, size.cx);
        }
        rowHasBars = true;
    }
    // Covers a last row with no trailing null, such as while the array is being rebuilt.
    if (rowHasBars) {
        if (bHorz)
            sizeFixed.cy = pt.y + rowExtent;
        else
            sizeFixed.cx = pt.x + rowExtent;
    }
    // A docked dock bar spans its edge, empty or not; a floating one fits its bars.
    if (bStretch && !m_bFloating) {
        if (bHorz)
            sizeFixed.cx = sizeMax.cx;
        else
            sizeFixed.cy = sizeMax.cy;
    }
    return sizeFixed;
}

// ---- floating frames ----

CMiniFrameWnd::CMiniFrameWnd() = default;

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // m_strTitle keeps the title, and a null name gives an empty one. The tool-window extended
    // style is always added to whatever is asked for.
    m_strTitle = lpWindowName ? lpWindowName : "";
    return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, lpClassName, lpWindowName, dwStyle, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top,
                          pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                      reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    const DWORD dwStyle =
        WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME | MFS_SYNCACTIVE;
    // Starts at 10 by 10; RecalcLayout later sizes the frame to its bars.
    if (!CMiniFrameWnd::CreateEx(0, cls, "", dwStyle, CRect(0, 0, 10, 10), pParent, 0))
        return FALSE;
    // The floating dock bar lives in this frame; bars docked in it float.
    if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | dwBarStyle, AFX_IDW_DOCKBAR_FLOAT))
        return FALSE;
    // The bar's own frame is the one its commands go to.
    if (auto* pOwner = dynamic_cast<CFrameWnd*>(pParent))
        m_wndDockBar.m_pDockSite = pOwner;
    return TRUE;
}

// Sizes the dock bar to its bars without stretching, then grows the frame by CalcWindowRect around
// that client size, keeping its position. Before the dock bar's window exists, this does nothing.
void CMiniDockFrameWnd::RecalcLayout(BOOL) {
    if (!m_wndDockBar.m_hWnd)
        return;
    bool horz = (m_wndDockBar.m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CSize size = m_wndDockBar.CalcFixedLayout(FALSE, horz);
    m_wndDockBar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rect(0, 0, size.cx, size.cy);
    CalcWindowRect(&rect);
    SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A frame that floats one bar is titled with the bar's name.
    if (CControlBar* pBar = GetSingleBar()) {
        CString strBar, strFrame;
        pBar->GetWindowText(strBar);
        GetWindowText(strFrame);
        if (strBar != strFrame)
            SetWindowText(strBar);
    }
}

// The base handler is not called, so the close message does not destroy the frame; each bar's dock
// site hides the bar instead.
void CMiniDockFrameWnd::OnClose() {
    // Closing a floating bar hides it; the bar stays where it was for View to show again.
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
        CControlBar* pBar = BarAt(m_wndDockBar.m_arrBars, i);
        if (pBar && pBar->m_pDockSite)
            pBar->m_pDockSite->ShowControlBar(pBar, FALSE, FALSE);
    }
}

// The minimum track size is the frame's non-client size around an empty client, so the frame
// cannot shrink below its own borders.
void CMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    CMiniFrameWnd::OnGetMinMaxInfo(lpMMI);
    CRect rect(0, 0, 0, 0);
    CalcWindowRect(&rect);
    lpMMI->ptMinTrackSize = CPoint(rect.Width(), rect.Height());
}

// Null unless exactly one real bar is docked; place holders do not count toward the one.
CControlBar* CMiniDockFrameWnd::GetSingleBar() {
    if (m_wndDockBar.GetDockedCount() != 1)
        return nullptr;
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* pBar = BarAt(m_wndDockBar.m_arrBars, i))
            return pBar;
    return nullptr;
}

void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    // Dragging the caption of a frame that holds one bar drags the bar, which may dock
    // where it is dropped; a frame of several bars just moves. Its edges resize a bar
    // that lays itself out for any length.
    CControlBar* pBar = GetSingleBar();
    if (pBar && pBar->m_pDockContext) {
        if (nHitTest == HTCAPTION) {
            BringWindowToTop();
            pBar->m_pDockContext->StartDrag(point);
            return;
        }
        // Corner hits are let through here too; StartResize folds them onto the top or bottom
        // edge.
        if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT && (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)) {
            BringWindowToTop();
            pBar->m_pDockContext->StartResize(static_cast<int>(nHitTest), point);
            return;
        }
    }
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

// A caption double-click toggles the first bar that has a dock context; the other bars in the
// frame stay.
void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
    if (nHitTest == HTCAPTION) {
        for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
            CControlBar* pBar = BarAt(m_wndDockBar.m_arrBars, i);
            if (pBar && pBar->m_pDockContext) {
                pBar->m_pDockContext->ToggleDocking();
                return;
            }
        }
    }
    CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

// ---- the frame's docking ----

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
    // Sets the floating frame class and makes the dock bars for the asked sides that the frame
    // does not have yet, so a second call only adds new sides. A dock bar that fails to create is
    // deleted and a resource exception is thrown. Dock bars made earlier in the loop stay.
    m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (int i = 0; i < 4; ++i) {
        if (!(kDockBarStyles[i] & dwDockStyle & CBRS_ALIGN_ANY) || GetControlBar(kDockBarIds[i]))
            continue;
        auto* pDock = new CDockBar;
        pDock->m_bAutoDelete = TRUE;
        if (!pDock->Create(this, WS_CLIPSIBLINGS | WS_CLIPCHILDREN | kDockBarStyles[i], kDockBarIds[i])) {
            delete pDock;
            AfxThrowResourceException();
        }
    }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
    CDockBar* pDockBar = nullptr;
    // A given id that names no dock bar leaves pDockBar null, and nothing happens.
    if (nDockBarID) {
        pDockBar = static_cast<CDockBar*>(GetControlBar(nDockBarID));
    } else {
        // With id 0, the bar goes to the first side in top, bottom, left, right order that its
        // dock style allows and whose dock bar exists.
        for (int i = 0; i < 4 && !pDockBar; ++i)
            if (pBar->m_dwDockStyle & kDockBarStyles[i])
                pDockBar = static_cast<CDockBar*>(GetControlBar(kDockBarIds[i]));
    }
    if (pDockBar)
        DockControlBar(pBar, pDockBar, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
    // Refused when the bar's dock style and the dock bar's alignment share no side.
    if (!pDockBar || !(pBar->m_dwDockStyle & pDockBar->m_dwStyle & CBRS_ALIGN_ANY))
        return;
    pDockBar->DockControlBar(pBar, lpRect);
    RecalcLayout();
}

CMiniDockFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD dwStyle) {
    CRuntimeClass* pClass = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
    auto* pFrame = static_cast<CMiniDockFrameWnd*>(pClass->CreateObject());
    // Throws rather than return null, so callers always get a created frame.
    if (!pFrame || !pFrame->Create(this, dwStyle))
        AfxThrowResourceException();
    return pFrame;
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    // A bar that already floats only moves its frame and records the point; dwStyle is not looked
    // at then.
    if (pBar->IsFloating() && pBar->m_pDockBar) {
        // Already floating: its frame moves.
        CWnd* pFrame = pBar->m_pDockBar->GetParent();
        pFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (pBar->m_pDockContext)
            pBar->m_pDockContext->m_ptMRUFloatPos = point;
        return;
    }
    if (pBar->m_pDockContext && pBar->m_pDockBar && !pBar->m_pDockBar->m_bFloating) {
        // Where it leaves, so that docking it again puts it back there.
        pBar->m_pDockContext->m_uMRUDockID = static_cast<UINT>(pBar->m_pDockBar->GetDlgCtrlID());
        pBar->GetWindowRect(&pBar->m_pDockContext->m_rectMRUDockPos);
    }
    CMiniDockFrameWnd* pDockFrame = CreateFloatingFrame(dwStyle);
    // A bar that lays itself out for any length is resized by its frame's edges.
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
        pDockFrame->ModifyStyle(0, WS_THICKFRAME, SWP_FRAMECHANGED);
    // The frame is placed before the bar docks, so RecalcLayout keeps that corner. It is shown
    // without activation only when the bar's window is visible.
    pDockFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pDockFrame->m_wndDockBar.DockControlBar(pBar);
    pDockFrame->RecalcLayout(TRUE);
    if (pBar->GetStyle() & WS_VISIBLE)
        pDockFrame->ShowWindow(SW_SHOWNA);
    // The owning frame recalcs its layout to close the gap the bar left.
    RecalcLayout();
}

// Returns the sides shared by the first non-floating dock bar, in list order, whose screen
// rectangle meets rect; returns 0 when none does. An empty top dock bar of height 0 grows to 16
// tall, 8 on each side of its edge, so a bar dropped near the edge still docks.
DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar) {
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (!pBar->IsDockBar())
            continue;
        auto* pDockBar = static_cast<CDockBar*>(pBar);
        if (pDockBar->m_bFloating || !(pDockBar->m_dwStyle & dwDockStyle & CBRS_ALIGN_ANY))
            continue;
        CRect rectDock;
        pDockBar->GetWindowRect(&rectDock);
        // An empty dock bar has no size: it is the strip along its edge.
        if (rectDock.Width() == 0)
            rectDock.InflateRect(kDockSnap, 0);
        if (rectDock.Height() == 0)
            rectDock.InflateRect(0, kDockSnap);
        CRect overlap;
        if (overlap.IntersectRect(&rectDock, &rect)) {
            if (ppDockBar)
                *ppDockBar = pDockBar;
            return pDockBar->m_dwStyle & dwDockStyle & CBRS_ALIGN_ANY;
        }
    }
    return 0;
}

// ---- the drag ----

CDockContext::CDockContext(CControlBar* pBar)
    : m_pBar(pBar),
      m_pDockSite(pBar->m_pDockSite),
      m_dwDockStyle(0),
      m_dwOverDockStyle(0),
      m_dwStyle(0),
      m_bFlip(FALSE),
      m_bForceFrame(FALSE),
      m_bDragging(FALSE),
      m_nHitTest(HTNOWHERE),
      m_rectLast(0, 0, 0, 0),
      m_sizeLast(0, 0),
      m_bDitherLast(FALSE),
      m_uMRUDockID(0),
      m_rectMRUDockPos(0, 0, 0, 0),
      m_dwMRUFloatStyle(0),
      m_pDC(nullptr),
      m_bLockedUpdate(FALSE),
      m_bTracking(FALSE),
      m_rectResizeStart(0, 0, 0, 0),
      m_nResizeLength(0),
      m_dwResizeMode(0) {}

// A context destroyed mid-drag still gives back the screen DC and the update lock.
CDockContext::~CDockContext() {
    if (m_pDC)
        CancelLoop();
}

namespace {

bool IsHorzDock(DWORD dwStyle) { return (dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }
bool IsVertDock(DWORD dwStyle) { return (dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0; }

// A rectangle of `size` that holds `pt` where `pt` held in `rect`, or as near its
// edge as the size allows.
CRect AroundPoint(const CRect& rect, CSize size, CPoint pt) {
    // Example: rect at 100,100, size 40x200, pt 180,110. The offset 80,10 clamps to 39,10, so the
    // top-left is 141,100 and the mouse stays just inside the new right edge.
    CPoint offset = pt - rect.TopLeft();
    offset.x = std::clamp<LONG>(offset.x, 0, std::max<LONG>(size.cx - 1, 0));
    offset.y = std::clamp<LONG>(offset.y, 0, std::max<LONG>(size.cy - 1, 0));
    CPoint topLeft = pt - offset;
    return CRect(topLeft, size);
}

}  // namespace

// The horizontal outline is tried first, so where both outlines meet a dock bar, the horizontal
// dock wins.
DWORD CDockContext::CanDock() {
    if (!m_pDockSite)
        return 0;
    // The horizontal outline may meet the top and bottom edges, the vertical one the
    // left and right edges.
    DWORD dwHorz = m_dwDockStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    if (dwHorz) {
        if (DWORD dwOver = m_pDockSite->CanDock(m_rectDragHorz, dwHorz))
            return dwOver;
    }
    DWORD dwVert = m_dwDockStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    if (dwVert) {
        if (DWORD dwOver = m_pDockSite->CanDock(m_rectDragVert, dwVert))
            return dwOver;
    }
    return 0;
}

// Finds the dock bar again in the same order CanDock uses, so it matches the sides CanDock
// reported.
CDockBar* CDockContext::GetDockBar(DWORD dwOverDockStyle) {
    CDockBar* pDockBar = nullptr;
    if (!m_pDockSite)
        return nullptr;
    if (IsHorzDock(dwOverDockStyle))
        m_pDockSite->CanDock(m_rectDragHorz, dwOverDockStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM), &pDockBar);
    if (!pDockBar && IsVertDock(dwOverDockStyle))
        m_pDockSite->CanDock(m_rectDragVert, dwOverDockStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT), &pDockBar);
    return pDockBar;
}

// Adds a tool-window caption and border around the bar's size, with a thick frame for sizing bars,
// as FloatControlBar gives them.
CRect CDockContext::FloatingFrameRect(CPoint barTopLeft, CSize sizeBar) const {
    // The floating frame is a small captioned tool window around the bar.
    CRect rect(barTopLeft, sizeBar);
    DWORD dwFrameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
        dwFrameStyle |= WS_THICKFRAME;
    ::AdjustWindowRectEx(&rect, dwFrameStyle, FALSE, WS_EX_TOOLWINDOW);
    return rect;
}

void CDockContext::InitLoop() {
    m_pDockSite = m_pBar->m_pDockSite;
    m_dwDockStyle = m_pBar->m_dwDockStyle;
    m_dwStyle = m_pBar->m_dwStyle;
    m_bTracking = TRUE;
    m_bFlip = FALSE;
    // Ctrl held when the drag starts keeps the bar floating from the first move.
    m_bForceFrame = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    m_bDitherLast = FALSE;
    m_dwOverDockStyle = 0;
    // The outline is drawn over every window: nothing repaints under it until the end.
    CWnd* pDesktop = CWnd::GetDesktopWindow();
    HWND hDesktop = pDesktop ? pDesktop->m_hWnd : nullptr;
    // If locking fails, the DC is still taken, only without the lock flag.
    m_bLockedUpdate = ::LockWindowUpdate(hDesktop);
    HDC hDC = ::GetDCEx(hDesktop, nullptr, DCX_WINDOW | DCX_CACHE | (m_bLockedUpdate ? DCX_LOCKWINDOWUPDATE : 0));
    // m_pDC stays null when no DC is had. DrawFocusRect then draws nothing, but the drag still
    // tracks and ends.
    if (hDC) {
        m_pDC = new CDC;
        m_pDC->Attach(hDC);
    }
}

// Measures the bar four ways: docked across, docked down, floating across and floating down.
// Dynamic bars ask CalcDynamicLayout and fixed ones CalcFixedLayout. The call then blocks in Track
// until the drag ends.
void CDockContext::StartDrag(CPoint pt) {
    InitLoop();
    m_bDragging = TRUE;
    m_ptStart = m_ptLast = pt;

    bool bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    bool bDynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
    CSize sizeHorz = bDynamic ? m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK) : m_pBar->CalcFixedLayout(FALSE, TRUE);
    CSize sizeVert = bDynamic ? m_pBar->CalcDynamicLayout(0, LM_VERTDOCK) : m_pBar->CalcFixedLayout(FALSE, FALSE);
    CSize sizeFloatHorz =
        bDynamic ? m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH) : m_pBar->CalcFixedLayout(FALSE, TRUE);
    CSize sizeFloatVert = bDynamic ? m_pBar->CalcDynamicLayout(0, LM_MRUWIDTH) : m_pBar->CalcFixedLayout(FALSE, FALSE);

    CRect rectBar;
    m_pBar->GetWindowRect(&rectBar);
    // The orientation the bar has keeps its rectangle; the other turns about the mouse.
    m_rectDragHorz = bHorz ? CRect(rectBar.TopLeft(), sizeHorz) : AroundPoint(rectBar, sizeHorz, pt);
    m_rectDragVert = bHorz ? AroundPoint(rectBar, sizeVert, pt) : CRect(rectBar.TopLeft(), sizeVert);
    m_rectFrameDragHorz = FloatingFrameRect(AroundPoint(rectBar, sizeFloatHorz, pt).TopLeft(), sizeFloatHorz);
    m_rectFrameDragVert = FloatingFrameRect(AroundPoint(rectBar, sizeFloatVert, pt).TopLeft(), sizeFloatVert);
    // The outline for the bar's current orientation starts at its frame's actual rectangle.
    if (m_pBar->IsFloating() && m_pBar->m_pDockBar) {
        // A floating bar's outline starts as its frame is.
        CRect rectFrame;
        m_pBar->m_pDockBar->GetParent()->GetWindowRect(&rectFrame);
        CRect& rectSame = bHorz ? m_rectFrameDragHorz : m_rectFrameDragVert;
        rectSame = rectFrame;
    }
    // The first outline is drawn before any mouse move, so the user sees where the bar would go at
    // once.
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();

    EndLoop(Track());
}

// Only a release applies the result; a cancel has already restored the screen in CancelLoop.
void CDockContext::EndLoop(BOOL bReleased) {
    if (!bReleased)
        return;
    if (m_bDragging)
        EndDrag();
    else
        EndResize();
}

// Runs until the button goes up (TRUE), or a right click, cancel-mode, Escape or lost capture
// (FALSE). WM_QUIT is posted again so the application's own loop also ends.
BOOL CDockContext::Track() {
    m_pBar->SetCapture();
    // The drag's own loop: the mouse and the keys that end or change it; everything
    // else is dispatched as usual.
    MSG msg;
    while (m_bTracking && ::GetCapture() == m_pBar->m_hWnd) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_LBUTTONUP:
            if (m_bDragging)
                Move(msg.pt);
            else
                Stretch(msg.pt);
            // The release point is applied before the loop ends, so the result reflects where the
            // button went up.
            return TRUE;
        case WM_MOUSEMOVE:
            if (m_bDragging)
                Move(msg.pt);
            else
                Stretch(msg.pt);
            break;
        case WM_RBUTTONDOWN:
        case WM_CANCELMODE:
            CancelLoop();
            return FALSE;
        case WM_KEYDOWN:
        case WM_KEYUP:
            // Escape on key down or up cancels. Other keys matter only while dragging, not while
            // resizing.
            if (msg.wParam == VK_ESCAPE) {
                CancelLoop();
                return FALSE;
            }
            if (m_bDragging)
                OnKey(static_cast<int>(msg.wParam), msg.message == WM_KEYDOWN);
            break;
        default:
            ::DispatchMessage(&msg);
            break;
        }
    }
    CancelLoop();
    return FALSE;
}

void CDockContext::OnKey(int nChar, BOOL bDown) {
    // Ctrl held keeps the bar from docking.
    if (nChar == VK_CONTROL && m_bForceFrame != bDown) {
        m_bForceFrame = bDown;
        Move(m_ptLast);
    }
}

void CDockContext::Move(CPoint pt) {
    // All four outlines move by the same delta; the dock test decides which one shows.
    CPoint offset = pt - m_ptLast;
    m_rectDragHorz.OffsetRect(offset);
    m_rectDragVert.OffsetRect(offset);
    m_rectFrameDragHorz.OffsetRect(offset);
    m_rectFrameDragVert.OffsetRect(offset);
    m_ptLast = pt;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

// DrawDragRect erases the last outline and draws the new one in a single call, so m_rectLast,
// m_sizeLast and m_bDitherLast must always describe what is on screen. With bRemoveRect, a zero
// size only erases.
void CDockContext::DrawFocusRect(BOOL bRemoveRect) {
    if (!m_pDC)
        return;
    // Over a dock bar: the docked outline, one pixel wide, fully inverted.
    CSize size(::GetSystemMetrics(SM_CXBORDER), ::GetSystemMetrics(SM_CYBORDER));
    CRect rect;
    bool bDither = false;
    if (IsHorzDock(m_dwOverDockStyle)) {
        rect = m_rectDragHorz;
    } else if (IsVertDock(m_dwOverDockStyle)) {
        rect = m_rectDragVert;
    } else {
        // Floating: the frame's outline, as thick as its sizing border, in halftone.
        size.cx = ::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXBORDER);
        size.cy = ::GetSystemMetrics(SM_CYFRAME) - ::GetSystemMetrics(SM_CYBORDER);
        bool bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
        // m_bFlip swaps which floating outline shows; InitLoop clears it at each start.
        rect = (bHorz != static_cast<bool>(m_bFlip)) ? m_rectFrameDragHorz : m_rectFrameDragVert;
        bDither = true;
    }
    if (bRemoveRect)
        size = CSize(0, 0);
    CBrush* pInvert = CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    CBrush* pHalftone = CDC::GetHalftoneBrush();
    m_pDC->DrawDragRect(&rect, size, &m_rectLast, m_sizeLast, bDither ? pHalftone : pInvert, m_bDitherLast ? pHalftone : pInvert);
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = bDither;
}

// A second call finds m_pDC null and the lock cleared, so it only releases capture if that is
// still held.
void CDockContext::CancelLoop() {
    if (m_pDC) {
        DrawFocusRect(TRUE);
        HDC hDC = m_pDC->Detach();
        CWnd* pDesktop = CWnd::GetDesktopWindow();
        ::ReleaseDC(pDesktop ? pDesktop->m_hWnd : nullptr, hDC);
        delete m_pDC;
        m_pDC = nullptr;
    }
    if (m_bLockedUpdate) {
        ::LockWindowUpdate(nullptr);
        m_bLockedUpdate = FALSE;
    }
    m_bTracking = FALSE;
    if (::GetCapture() == m_pBar->m_hWnd)
        ::ReleaseCapture();
}

void CDockContext::StartResize(int nHitTest, CPoint pt) {
    // Only a floating bar in a dock bar resizes; for others the press does nothing.
    if (!m_pBar->IsFloating() || !m_pBar->m_pDockBar)
        return;
    // The frame has no sizing corners: a corner moves the top or bottom edge.
    switch (nHitTest) {
    case HTTOPLEFT:
    case HTTOPRIGHT:
        nHitTest = HTTOP;
        break;
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        nHitTest = HTBOTTOM;
        break;
    default:
        break;
    }
    if (nHitTest != HTLEFT && nHitTest != HTRIGHT && nHitTest != HTTOP && nHitTest != HTBOTTOM)
        return;
    InitLoop();
    m_bDragging = FALSE;
    m_bForceFrame = FALSE;
    m_nHitTest = nHitTest;
    m_ptStart = m_ptLast = pt;
    // The resize starts from the floating frame's screen rectangle, and the outline starts there
    // too.
    m_pBar->m_pDockBar->GetParent()->GetWindowRect(&m_rectResizeStart);
    // The outline is the floating frame's, in the orientation the bar floats in.
    m_rectFrameDragHorz = m_rectFrameDragVert = m_rectResizeStart;
    m_dwOverDockStyle = 0;
    // -1 means no move yet, so a release with no move leaves the bar and frame as they were in
    // EndResize.
    m_nResizeLength = -1;
    m_dwResizeMode = 0;
    DrawFocusRect();
    EndLoop(Track());
}

// The bar decides its own size for the length asked. Example: the right edge is dragged 30 pixels
// out of a frame 200 wide with 8 pixels of borders. The request is 230 wide, so the bar is asked
// for length 222. If it answers 210, the outline is 218 wide with its left edge fixed.
void CDockContext::Stretch(CPoint pt) {
    CWnd* pFrame = m_pBar->m_pDockBar ? m_pBar->m_pDockBar->GetParent() : nullptr;
    if (!pFrame)
        return;
    m_ptLast = pt;
    CPoint offset = pt - m_ptStart;
    // The frame the mouse asks for: the start frame with the dragged edge moved.
    CRect rectRequested = m_rectResizeStart;
    switch (m_nHitTest) {
    case HTLEFT: rectRequested.left += offset.x; break;
    case HTRIGHT: rectRequested.right += offset.x; break;
    case HTTOP: rectRequested.top += offset.y; break;
    default: rectRequested.bottom += offset.y; break;
    }
    // The bar's own size for it: the frame's non-client parts come off the length asked
    // and go back around the answer.
    CRect rectNonClient(0, 0, 0, 0);
    pFrame->CalcWindowRect(&rectNonClient);
    bool bVertical = m_nHitTest == HTTOP || m_nHitTest == HTBOTTOM;
    int nLength = bVertical ? rectRequested.Height() - rectNonClient.Height()
                            : rectRequested.Width() - rectNonClient.Width();
    m_nResizeLength = std::max(nLength, 0);
    // LM_LENGTHY marks a top or bottom drag, so the length is read as the bar's height.
    m_dwResizeMode = ((m_dwStyle & CBRS_ORIENT_HORZ) ? LM_HORZ : 0) | (bVertical ? LM_LENGTHY : 0);
    CSize size = m_pBar->CalcDynamicLayout(m_nResizeLength, m_dwResizeMode);
    size += rectNonClient.Size();
    // The edge across from the dragged one stays, and so does the top-left corner
    // along the other axis.
    const CRect& start = m_rectResizeStart;
    CRect rect(start.TopLeft(), size);
    if (m_nHitTest == HTLEFT)
        rect.OffsetRect(start.right - rect.right, 0);
    else if (m_nHitTest == HTTOP)
        rect.OffsetRect(0, start.bottom - rect.bottom);
    m_rectFrameDragHorz = m_rectFrameDragVert = rect;
    DrawFocusRect();
}

// Commits the last requested layout with LM_COMMIT, then sets the frame to the last outline and
// recalcs it so the dock bar matches.
void CDockContext::EndResize() {
    CancelLoop();
    CWnd* pFrame = m_pBar->m_pDockBar ? m_pBar->m_pDockBar->GetParent() : nullptr;
    if (!pFrame || m_nResizeLength < 0)
        return;
    // The bar keeps the layout it was last asked for; the frame fits around it.
    m_pBar->CalcDynamicLayout(m_nResizeLength, m_dwResizeMode | LM_COMMIT);
    const CRect& rect = m_rectFrameDragHorz;
    pFrame->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (auto* pMiniFrame = dynamic_cast<CFrameWnd*>(pFrame))
        pMiniFrame->RecalcLayout();
    // The frame's new corner is recorded as the floating position for ToggleDocking.
    if (m_pBar->m_pDockContext == this)
        m_ptMRUFloatPos = rect.TopLeft();
}

// Docks when the last move was over a dock bar that can still be found, at the docked outline's
// rectangle. Otherwise the bar floats at the floating outline's corner, aligned top for across and
// left for down, and keeps its float-multi flag.
void CDockContext::EndDrag() {
    CancelLoop();
    if (!m_pDockSite)
        return;
    if (m_dwOverDockStyle) {
        if (CDockBar* pDockBar = GetDockBar(m_dwOverDockStyle)) {
            CRect rect = IsHorzDock(m_dwOverDockStyle) ? m_rectDragHorz : m_rectDragVert;
            m_pDockSite->DockControlBar(m_pBar, pDockBar, &rect);
            return;
        }
    }
    bool bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    const CRect& rectFrame = (bHorz != static_cast<bool>(m_bFlip)) ? m_rectFrameDragHorz : m_rectFrameDragVert;
    m_pDockSite->FloatControlBar(m_pBar, rectFrame.TopLeft(),
                                 (bHorz != static_cast<bool>(m_bFlip) ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT) |
                                     (m_dwDockStyle & CBRS_FLOAT_MULTI));
}

void CDockContext::ToggleDocking() {
    m_pDockSite = m_pBar->m_pDockSite;
    if (!m_pDockSite)
        return;
    if (m_pBar->IsFloating()) {
        // Back to where it was docked last, or to the first edge it may use.
        CControlBar* pLast = m_uMRUDockID ? m_pDockSite->GetControlBar(m_uMRUDockID) : nullptr;
        // A restored state may name a bar that is no dock bar.
        CDockBar* pDockBar = pLast && pLast->IsDockBar() ? static_cast<CDockBar*>(pLast) : nullptr;
        if (pDockBar)
            m_pDockSite->DockControlBar(m_pBar, pDockBar, m_rectMRUDockPos.IsRectEmpty() ? nullptr : &m_rectMRUDockPos);
        else
            m_pDockSite->DockControlBar(m_pBar, static_cast<UINT>(0), nullptr);
    } else {
        CPoint point = m_ptMRUFloatPos;
        // (0,0) counts as no saved floating position, so the bar floats 32 pixels right of and
        // below where it is.
        if (point == CPoint(0, 0)) {
            CRect rect;
            m_pBar->GetWindowRect(&rect);
            point = rect.TopLeft() + CPoint(kDockSnap * 4, kDockSnap * 4);
        }
        // Floating as it floated last: laid out across or down as then.
        DWORD dwStyle = m_dwMRUFloatStyle & CBRS_ALIGN_ANY ? m_dwMRUFloatStyle : CBRS_ALIGN_TOP;
        m_pDockSite->FloatControlBar(m_pBar, point, (dwStyle & CBRS_ALIGN_ANY) | (m_pBar->m_dwDockStyle & CBRS_FLOAT_MULTI));
    }
}

// ---- saved states ----

CControlBarInfo::CControlBarInfo()
    : m_nBarID(0),
      m_bVisible(FALSE),
      m_bFloating(FALSE),
      m_bHorz(FALSE),
      m_bDockBar(FALSE),
      m_pointPos(-1, -1),
      m_nMRUWidth(32767),
      m_bDocking(FALSE),
      m_uMRUDockID(0),
      m_rectMRUDockPos(0, 0, 0, 0),
      m_dwMRUFloatStyle(0),
      m_ptMRUFloatPos(0, 0),
      m_pBar(nullptr) {}

// A floating bar saves its frame's screen corner, and a docked one its corner in its parent's
// client coordinates. A dock bar also saves its rows as ids: 0 for a row end, the place holder's
// id, or each bar's control id.
void CControlBar::GetBarInfo(CControlBarInfo* pInfo) {
    pInfo->m_pBar = this;
    pInfo->m_nBarID = static_cast<UINT>(GetDlgCtrlID());
    pInfo->m_bVisible = IsVisible();
    pInfo->m_bFloating = IsFloating();
    pInfo->m_bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    pInfo->m_bDockBar = IsDockBar();
    pInfo->m_nMRUWidth = m_nMRUWidth;
    CRect rect;
    if (IsFloating() && m_pDockBar) {
        m_pDockBar->GetParent()->GetWindowRect(&rect);
    } else {
        GetWindowRect(&rect);
        if (CWnd* pParent = GetParent())
            pParent->ScreenToClient(&rect);
    }
    pInfo->m_pointPos = rect.TopLeft();
    if (IsDockBar()) {
        auto* pDock = static_cast<CDockBar*>(this);
        pInfo->m_arrBarID.RemoveAll();
        for (int i = 0; i < pDock->m_arrBars.GetSize(); ++i) {
            void* p = pDock->m_arrBars[i];
            if (!p)
                pInfo->m_arrBarID.Add(0);
            else if (CDockBar::IsPlaceHolder(p))
                pInfo->m_arrBarID.Add(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(p)));
            else
                pInfo->m_arrBarID.Add(static_cast<DWORD>(static_cast<CControlBar*>(p)->GetDlgCtrlID()));
        }
    }
    // The remembered dock and float places exist only for bars with a dock context; m_bDocking
    // tells SaveState to write them.
    if (m_pDockContext) {
        pInfo->m_bDocking = TRUE;
        pInfo->m_uMRUDockID = m_pDockContext->m_uMRUDockID;
        pInfo->m_rectMRUDockPos = m_pDockContext->m_rectMRUDockPos;
        pInfo->m_dwMRUFloatStyle = m_pDockContext->m_dwMRUFloatStyle;
        pInfo->m_ptMRUFloatPos = m_pDockContext->m_ptMRUFloatPos;
    }
}

// For a dock bar, rebuilds m_arrBars from the saved ids. Nulls that would make an empty row are
// merged, and ids of no bar, of dock bars, or of a bar already listed are dropped. A bar that
// floats in the state keeps only a place holder. Example: ids 0, 101, 0, 0, 102, 0 give null, 101,
// null, 102, null.
void CControlBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd) {
    if (IsDockBar()) {
        auto* pDock = static_cast<CDockBar*>(this);
        pDock->m_arrBars.RemoveAll();
        for (int i = 0; i < pInfo->m_arrBarID.GetSize(); ++i) {
            UINT id = pInfo->m_arrBarID[i];
            if (id == 0) {
                if (pDock->m_arrBars.GetSize() == 0 || pDock->m_arrBars[pDock->m_arrBars.GetSize() - 1] != nullptr ||
                    pDock->m_arrBars.GetSize() == 0)
                    pDock->m_arrBars.Add(nullptr);
                continue;
            }
            // An id that names no bar of the frame (a bar since removed, a damaged or
            // foreign profile) is left out, and so is a second mention of a bar.
            CControlBar* pBar = CanBeBarId(id) ? pFrameWnd->GetControlBar(id) : nullptr;
            if (!pBar || pBar->IsDockBar() || pDock->FindBar(pBar) >= 0)
                continue;
            // A bar that floats in the state only keeps its place here.
            if (pBar->m_nStateFlags & floatingInState) {
                pDock->m_arrBars.Add(reinterpret_cast<void*>(static_cast<UINT_PTR>(id)));
                continue;
            }
            CDockBar* pOld = pBar->m_pDockBar;
            ReparentInto(pBar, pDock);
            pDock->m_arrBars.Add(pBar);
            // The old dock bar lets it go, so that no dock bar the state leaves out
            // keeps listing it.
            if (pOld && pOld != pDock)
                pOld->RemoveControlBar(pBar);
        }
        // The leading null is put back when the saved list lacks one, keeping index 0 free of
        // bars.
        if (pDock->m_arrBars.GetSize() == 0 || pDock->m_arrBars[0] != nullptr)
            pDock->m_arrBars.InsertAt(0, static_cast<void*>(nullptr));
        if (pDock->m_arrBars[pDock->m_arrBars.GetSize() - 1] != nullptr)
            pDock->m_arrBars.Add(nullptr);
        return;
    }
    // The width it floats at comes back before it floats.
    m_nMRUWidth = pInfo->m_nMRUWidth;
    // A floating bar floats at the saved frame corner, aligned by the saved orientation. A docked
    // one only moves when a position was saved; (-1,-1) means none.
    if (pInfo->m_bFloating) {
        DWORD dwAlign = pInfo->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT;
        pFrameWnd->FloatControlBar(this, pInfo->m_pointPos, dwAlign | (m_dwDockStyle & CBRS_FLOAT_MULTI));
    } else if (pInfo->m_pointPos.x != -1 || pInfo->m_pointPos.y != -1) {
        SetWindowPos(nullptr, pInfo->m_pointPos.x, pInfo->m_pointPos.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_pDockContext) {
        m_pDockContext->m_uMRUDockID = pInfo->m_uMRUDockID;
        m_pDockContext->m_rectMRUDockPos = pInfo->m_rectMRUDockPos;
        m_pDockContext->m_dwMRUFloatStyle = pInfo->m_dwMRUFloatStyle;
        m_pDockContext->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
    }
}

namespace {

CString BarSection(LPCTSTR lpszProfileName, int nIndex) {
    CString section;
    // Example: profile "Layout" and index 0 give the section "Layout-Bar0".
    section.Format("%s-Bar%d", lpszProfileName, nIndex);
    return section;
}

}  // namespace

// Always returns TRUE, so the sections CDockState::SaveState writes are numbered without gaps.
BOOL CControlBarInfo::SaveState(LPCTSTR lpszProfileName, int nIndex) {
    CWinApp* pApp = AfxGetApp();
    CString section = BarSection(lpszProfileName, nIndex);
    pApp->WriteProfileString(section, nullptr, nullptr);  // nothing of an older layout stays
    pApp->WriteProfileInt(section, "BarID", static_cast<int>(m_nBarID));
    pApp->WriteProfileInt(section, "Visible", m_bVisible);
    pApp->WriteProfileInt(section, "Horz", m_bHorz);
    pApp->WriteProfileInt(section, "Floating", m_bFloating);
    pApp->WriteProfileInt(section, "XPos", m_pointPos.x);
    pApp->WriteProfileInt(section, "YPos", m_pointPos.y);
    pApp->WriteProfileInt(section, "MRUWidth", static_cast<int>(m_nMRUWidth));
    pApp->WriteProfileInt(section, "Docking", m_bDocking);
    if (m_bDocking) {
        pApp->WriteProfileInt(section, "MRUDockID", static_cast<int>(m_uMRUDockID));
        pApp->WriteProfileInt(section, "MRUDockLeftPos", m_rectMRUDockPos.left);
        pApp->WriteProfileInt(section, "MRUDockTopPos", m_rectMRUDockPos.top);
        pApp->WriteProfileInt(section, "MRUDockRightPos", m_rectMRUDockPos.right);
        pApp->WriteProfileInt(section, "MRUDockBottomPos", m_rectMRUDockPos.bottom);
        pApp->WriteProfileInt(section, "MRUFloatStyle", static_cast<int>(m_dwMRUFloatStyle));
        pApp->WriteProfileInt(section, "MRUFloatXPos", m_ptMRUFloatPos.x);
        pApp->WriteProfileInt(section, "MRUFloatYPos", m_ptMRUFloatPos.y);
    }
    // Only a dock bar's record gets a Bars count, which LoadState reads back to mark the record as
    // a dock bar's.
    if (m_bDockBar) {
        pApp->WriteProfileInt(section, "Bars", static_cast<int>(m_arrBarID.GetSize()));
        for (int i = 0; i < m_arrBarID.GetSize(); ++i) {
            CString entry;
            entry.Format("Bar#%d", i);
            pApp->WriteProfileInt(section, entry, static_cast<int>(m_arrBarID[i]));
        }
    }
    return TRUE;
}

// Missing keys give a visible, horizontal, docked bar with no saved position. Returns FALSE when
// the saved id cannot name a bar, and CDockState::LoadState then drops the record.
BOOL CControlBarInfo::LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState*) {
    CWinApp* pApp = AfxGetApp();
    CString section = BarSection(lpszProfileName, nIndex);
    m_nBarID = pApp->GetProfileInt(section, "BarID", 0);
    m_bVisible = static_cast<BOOL>(pApp->GetProfileInt(section, "Visible", TRUE));
    m_bHorz = static_cast<BOOL>(pApp->GetProfileInt(section, "Horz", TRUE));
    m_bFloating = static_cast<BOOL>(pApp->GetProfileInt(section, "Floating", FALSE));
    m_pointPos.x = static_cast<int>(pApp->GetProfileInt(section, "XPos", -1));
    m_pointPos.y = static_cast<int>(pApp->GetProfileInt(section, "YPos", -1));
    m_nMRUWidth = pApp->GetProfileInt(section, "MRUWidth", 32767);
    m_bDocking = static_cast<BOOL>(pApp->GetProfileInt(section, "Docking", FALSE));
    if (m_bDocking) {
        m_uMRUDockID = pApp->GetProfileInt(section, "MRUDockID", 0);
        m_rectMRUDockPos.left = static_cast<int>(pApp->GetProfileInt(section, "MRUDockLeftPos", 0));
        m_rectMRUDockPos.top = static_cast<int>(pApp->GetProfileInt(section, "MRUDockTopPos", 0));
        m_rectMRUDockPos.right = static_cast<int>(pApp->GetProfileInt(section, "MRUDockRightPos", 0));
        m_rectMRUDockPos.bottom = static_cast<int>(pApp->GetProfileInt(section, "MRUDockBottomPos", 0));
        m_dwMRUFloatStyle = pApp->GetProfileInt(section, "MRUFloatStyle", 0);
        m_ptMRUFloatPos.x = static_cast<int>(pApp->GetProfileInt(section, "MRUFloatXPos", 0));
        m_ptMRUFloatPos.y = static_cast<int>(pApp->GetProfileInt(section, "MRUFloatYPos", 0));
    }
    // A count above 0 is what marks the record as a dock bar's.
    int bars = std::clamp(static_cast<int>(pApp->GetProfileInt(section, "Bars", 0)), 0, kMaxSavedBars * 2);
    m_bDockBar = bars > 0;
    m_arrBarID.RemoveAll();
    for (int i = 0; i < bars; ++i) {
        CString entry;
        entry.Format("Bar#%d", i);
        UINT id = pApp->GetProfileInt(section, entry, 0);
        // Ids that could not name a bar are dropped, while row ends (0) stay.
        if (id == 0 || CanBeBarId(id))
            m_arrBarID.Add(id);
    }
    return CanBeBarId(m_nBarID);
}

// Fields go in one fixed order that storing and loading share. On load, a bar count out of range
// throws badIndex before any id is read.
void CControlBarInfo::Serialize(CArchive& ar, CDockState*) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nBarID) << m_bVisible << m_bFloating << m_bHorz << m_bDockBar
           << static_cast<int>(m_pointPos.x) << static_cast<int>(m_pointPos.y) << m_nMRUWidth << m_bDocking;
        ar << m_uMRUDockID << static_cast<int>(m_rectMRUDockPos.left) << static_cast<int>(m_rectMRUDockPos.top)
           << static_cast<int>(m_rectMRUDockPos.right) << static_cast<int>(m_rectMRUDockPos.bottom)
           << m_dwMRUFloatStyle << static_cast<int>(m_ptMRUFloatPos.x) << static_cast<int>(m_ptMRUFloatPos.y);
        ar << static_cast<int>(m_arrBarID.GetSize());
        for (int i = 0; i < m_arrBarID.GetSize(); ++i)
            ar << m_arrBarID[i];
    } else {
        DWORD id = 0;
        int x = 0, y = 0, l = 0, t = 0, r = 0, b = 0, fx = 0, fy = 0, count = 0;
        ar >> id >> m_bVisible >> m_bFloating >> m_bHorz >> m_bDockBar >> x >> y >> m_nMRUWidth >> m_bDocking;
        ar >> m_uMRUDockID >> l >> t >> r >> b >> m_dwMRUFloatStyle >> fx >> fy;
        ar >> count;
        m_nBarID = id;
        m_pointPos = CPoint(x, y);
        m_rectMRUDockPos = CRect(l, t, r, b);
        m_ptMRUFloatPos = CPoint(fx, fy);
        if (count < 0 || count > kMaxSavedBars * 2)
            AfxThrowArchiveException(CArchiveException::badIndex);
        m_arrBarID.RemoveAll();
        for (int i = 0; i < count; ++i) {
            DWORD barId = 0;
            ar >> barId;
            m_arrBarID.Add(barId);
        }
    }
}

CDockState::CDockState() : m_sizeDevice(0, 0) {}
CDockState::~CDockState() { Clear(); }

// The records are owned here and deleted with the array.
void CDockState::Clear() {
    for (int i = 0; i < m_arrBarInfo.GetSize(); ++i)
        delete static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
    m_arrBarInfo.RemoveAll();
}

DWORD CDockState::GetVersion() { return 1; }

// The current screen size is written with the bars, so a later load can scale positions saved on
// another screen.
void CDockState::SaveState(LPCTSTR lpszProfileName) {
    CWinApp* pApp = AfxGetApp();
    m_sizeDevice = GetScreenSize();
    int index = 0;
    for (int i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        auto* pInfo = static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
        if (pInfo->SaveState(lpszProfileName, index))
            ++index;
    }
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    pApp->WriteProfileInt(summary, "Bars", index);
    pApp->WriteProfileInt(summary, "ScreenCX", m_sizeDevice.cx);
    pApp->WriteProfileInt(summary, "ScreenCY", m_sizeDevice.cy);
}

void CDockState::LoadState(LPCTSTR lpszProfileName) {
    CWinApp* pApp = AfxGetApp();
    Clear();
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    int bars = static_cast<int>(pApp->GetProfileInt(summary, "Bars", 0));
    // A damaged count would make us read sections that were never written.
    bars = std::clamp(bars, 0, kMaxSavedBars);
    // Missing screen keys default to the current screen, which leaves positions unscaled.
    m_sizeDevice.cx = static_cast<int>(pApp->GetProfileInt(summary, "ScreenCX", ::GetSystemMetrics(SM_CXSCREEN)));
    m_sizeDevice.cy = static_cast<int>(pApp->GetProfileInt(summary, "ScreenCY", ::GetSystemMetrics(SM_CYSCREEN)));
    for (int i = 0; i < bars; ++i) {
        auto* pInfo = new CControlBarInfo;
        // Records whose bar id cannot name a bar are deleted, so m_arrBarInfo only holds loadable
        // records.
        if (pInfo->LoadState(lpszProfileName, i, this))
            m_arrBarInfo.Add(pInfo);
        else
            delete pInfo;
    }
    ScaleToScreen();
}

CSize CDockState::GetScreenSize() {
    return CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

// Example: x 1800 saved on a 1920-wide screen comes back at 1200 on a 1280-wide one, since MulDiv
// multiplies before it divides. A zero or negative saved size, or an unchanged screen, leaves the
// point as it is.
void CDockState::ScalePoint(CPoint& pt) const {
    CSize screen = GetScreenSize();
    if (m_sizeDevice.cx <= 0 || m_sizeDevice.cy <= 0 || screen == m_sizeDevice)
        return;
    pt.x = MulDiv(pt.x, screen.cx, m_sizeDevice.cx);
    pt.y = MulDiv(pt.y, screen.cy, m_sizeDevice.cy);
}

void CDockState::ScaleRectPos(CRect& rect) const {
    // The rectangle moves with the screen; its size is the bar's own and stays. Saved
    // edges may be anything, so each one is moved in wide arithmetic and held in range.
    CPoint topLeft = rect.TopLeft();
    ScalePoint(topLeft);
    // Example: 1800,100,1900,130 moving to x 1200 on a screen of the same height keeps its top,
    // and the right edge becomes 1900 - 1800 + 1200 = 1300.
    auto moved = [](LONG edge, LONG oldStart, LONG newStart) {
        const long long value = static_cast<long long>(edge) - oldStart + newStart;
        return static_cast<LONG>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    };
    rect = CRect(topLeft.x, topLeft.y, moved(rect.right, rect.left, topLeft.x), moved(rect.bottom, rect.top, topLeft.y));
}

void CDockState::ScaleToScreen() {
    // Positions saved on a screen of another size keep their place relative to it: a
    // bar floating at the right edge of a wide screen stays at the right edge of a
    // narrow one instead of coming back off screen.
    for (int i = 0; i < m_arrBarInfo.GetSize(); ++i) {
        auto* pInfo = static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
        // (-1,-1) means no position, so it is not scaled into a real one.
        if (pInfo->m_pointPos != CPoint(-1, -1))
            ScalePoint(pInfo->m_pointPos);
        if (pInfo->m_bDocking) {
            // A null rectangle means no docked place is remembered and stays null.
            if (!pInfo->m_rectMRUDockPos.IsRectNull())
                ScaleRectPos(pInfo->m_rectMRUDockPos);
            ScalePoint(pInfo->m_ptMRUFloatPos);
        }
    }
    // After scaling, the state counts as taken on this screen, so a second ScaleToScreen changes
    // nothing.
    m_sizeDevice = GetScreenSize();
}

// Stores a version, the screen size (the current one if none is recorded) and the records. Loading
// checks the version and count, throws badSchema otherwise, and scales the loaded positions.
void CDockState::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CSize screen = m_sizeDevice.cx > 0 && m_sizeDevice.cy > 0 ? m_sizeDevice : GetScreenSize();
        ar << GetVersion() << static_cast<LONG>(screen.cx) << static_cast<LONG>(screen.cy)
           << static_cast<int>(m_arrBarInfo.GetSize());
        for (int i = 0; i < m_arrBarInfo.GetSize(); ++i)
            static_cast<CControlBarInfo*>(m_arrBarInfo[i])->Serialize(ar, this);
    } else {
        Clear();
        DWORD version = 0;
        LONG cx = 0, cy = 0;
        int count = 0;
        ar >> version >> cx >> cy >> count;
        if (version != GetVersion() || count < 0 || count > kMaxSavedBars)
            AfxThrowArchiveException(CArchiveException::badSchema);
        m_sizeDevice = CSize(cx, cy);
        for (int i = 0; i < count; ++i) {
            auto* pInfo = new CControlBarInfo;
            // The record is added before it reads, so Clear frees it even when its Serialize
            // throws.
            m_arrBarInfo.Add(pInfo);
            pInfo->Serialize(ar, this);
        }
        ScaleToScreen();
    }
}

void CFrameWnd::GetDockState(CDockState& state) const {
    state.Clear();
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        // Bars without an id cannot be found again; the floating frames' dock bars are
        // made anew from the bars that float.
        UINT id = static_cast<UINT>(pBar->GetDlgCtrlID());
        if (id == 0 || id == AFX_IDW_DOCKBAR_FLOAT)
            continue;
        auto* pInfo = new CControlBarInfo;
        pBar->GetBarInfo(pInfo);
        state.m_arrBarInfo.Add(pInfo);
    }
}

void CFrameWnd::SetDockState(const CDockState& state) {
    // Floating bars first, then every dock bar takes its rows, then visibility.
    for (int i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        CControlBar* pBar = GetControlBar(pInfo->m_nBarID);
        // Records of dock bars, and records whose bar the frame lacks, are skipped in this pass.
        if (!pBar || pInfo->m_bDockBar || pBar->IsDockBar())
            continue;
        pInfo->m_pBar = pBar;
        if (pInfo->m_bFloating) {
            // floatingInState makes the dock bars' SetBarInfo, in the next pass, keep only a place
            // holder for this bar.
            pBar->m_nStateFlags |= CControlBar::floatingInState;
            pBar->SetBarInfo(pInfo, this);
        }
    }
    for (int i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        CControlBar* pBar = GetControlBar(pInfo->m_nBarID);
        // Only a dock bar matched by a dock bar's record takes rows, so a bar id reused for
        // another kind of bar is not applied.
        if (pBar && pBar->IsDockBar() && pInfo->m_bDockBar)
            pBar->SetBarInfo(pInfo, this);
    }
    // A docked bar the state does not list (one made since it was saved, or left out of
    // a damaged list) stays where it was, in a row of its own, rather than sitting in a
    // dock bar that no longer knows it.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        CDockBar* pDock = pBar->IsDockBar() ? nullptr : pBar->m_pDockBar;
        if (pDock && pDock->FindBar(pBar) < 0) {
            // An empty array gets its leading null first, keeping index 0 free of bars.
            if (pDock->m_arrBars.GetSize() == 0)
                pDock->m_arrBars.Add(nullptr);
            pDock->m_arrBars.Add(pBar);
            pDock->m_arrBars.Add(nullptr);
        }
    }
    for (int i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
        auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
        CControlBar* pBar = GetControlBar(pInfo->m_nBarID);
        if (!pBar || pBar->IsDockBar())
            continue;
        // Docked bars take their saved position after the dock bars have placed them. The floating
        // flag is cleared for every listed bar, then visibility is applied without an immediate
        // layout.
        if (!pInfo->m_bFloating)
            pBar->SetBarInfo(pInfo, this);
        pBar->m_nStateFlags &= ~static_cast<UINT>(CControlBar::floatingInState);
        ShowControlBar(pBar, pInfo->m_bVisible, TRUE);
    }
    // A single layout pass at the end places every bar the passes above moved.
    RecalcLayout();
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const {
    CDockState state;
    GetDockState(state);
    // Builds the state from the frame's bars and writes it under lpszProfileName.
    state.SaveState(lpszProfileName);
}

void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName) {
    CDockState state;
    // Reads and scales the saved state to this screen, then applies it to the frame's bars.
    state.LoadState(lpszProfileName);
    SetDockState(state);
}
