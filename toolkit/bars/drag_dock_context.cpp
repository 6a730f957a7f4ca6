/*
 * Two pieces work together here: COXDragDockContext runs the outline drag of a control bar, and
 * COXSizableMiniDockFrameWnd is the floating frame that holds such a bar. StartDrag measures the
 * frame's dockable area and builds test and drag rectangles. Move shifts them with the mouse,
 * DecideDocking picks a dock bar and the rectangle to preview, and DrawFocusRect draws the
 * outline. EndDrag then docks the bar into the chosen dock bar or floats it. The floating frame
 * swaps in sizing borders, trims its system menu for a single sizeable bar, and turns caption and
 * border presses into live drags or resizing. It also forwards activation to a view bar carrying
 * an MDI child. One mouse hook per thread, counted by live frames, repaints a frame's close button
 * once the mouse leaves it.
 */
#include "toolkit/bars/drag_dock_context.h"

#include <algorithm>

#include "toolkit/bars/mdi_child_size_dock.h"
#include "toolkit/bars/size_control_bar.h"
#include "toolkit/bars/size_dock_bar.h"
#include "toolkit/bars/size_dock_frames.h"
#include "toolkit/decor/skinned_app.h"

// Lets the floating frame be created from its run-time class.
IMPLEMENT_DYNCREATE(COXSizableMiniDockFrameWnd, CMiniDockFrameWnd)

namespace {

// A drag rectangle this close to the whole side's length is previewed as a third of it.
constexpr int kWholeSideSlack = 16;
// The style FloatingFrameAround measures a floating frame with, together with the tool-window
// extended style.
constexpr DWORD kFloatingFrameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
// The style a floating frame made by a drag carries, cleared when it is arranged.
constexpr DWORD kDraggedFrameMark = 0x0001;
// PreCreateWindow clears these border styles and sets the sizing ones below in their place.
constexpr DWORD kFrameBorderStyles = MFS_4THICKFRAME | MFS_MOVEFRAME;
constexpr DWORD kSizingFrameStyles = WS_THICKFRAME | MFS_THICKFRAME;
constexpr UINT kCloseButtonHit = HTCLOSE;
// Why a view bar hears of its activation: its floating frame was activated or clicked.
constexpr LPARAM kActivatedByFrame = 3;

// True for the top or bottom side, whose dock sizes are kept in m_HorzDockSize.
BOOL IsHorzSide(DWORD dwSide) {
    return (dwSide & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
}

// Moves the rectangle sideways just enough for x to lie inside it.
void TakeInX(CRect& rect, int x) {
    // Example: for a rect spanning 100..200, x 50 shifts it by -50 to 50..150. For x 250 it shifts
    // by 250 - 200 + 1 = 51 to 151..251, since right is exclusive.
    if (x < rect.left)
        rect.OffsetRect(x - rect.left, 0);
    else if (x >= rect.right)
        rect.OffsetRect(x - rect.right + 1, 0);
}

CRect FloatingFrameAround(CPoint topLeft, CSize sizeBar) {
    // The bar-sized rectangle is grown to the frame's outer size and then moved back so its
    // top-left is topLeft again. If the borders add 4 on the left and 20 on top, the rectangle
    // starts 4 and 20 up-left and is shifted by (4, 20).
    CRect rect(topLeft, sizeBar);
    ::AdjustWindowRectEx(&rect, kFloatingFrameStyle, FALSE, WS_EX_TOOLWINDOW);
    rect.OffsetRect(topLeft - rect.TopLeft());
    return rect;
}

// The process's hook that cools a floating frame's hot close button when the mouse
// leaves it; counted by live frames.
HHOOK g_hMiniFrameHook = nullptr;
// Frames that have passed OnCreate; the hook goes once this drops to zero.
int g_nMiniFrameHookUsers = 0;
// The window the mouse was over at the previous hook call.
HWND g_hWndLastUnderMiniFrameMouse = nullptr;

// The floating frame a window belongs to, or NULL.
COXSizableMiniDockFrameWnd* MiniFrameOf(HWND hWnd) {
    // Climbs the parent chain; only windows with a permanent MFC object are tested.
    for (; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(COXSizableMiniDockFrameWnd)))
            return static_cast<COXSizableMiniDockFrameWnd*>(pWnd);
    }
    return nullptr;
}

LRESULT CALLBACK MiniFrameMouseHook(int nCode, WPARAM wParam, LPARAM lParam) {
    // Only mouse moves are looked at; every message is passed on to the next hook.
    if (nCode == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE)) {
        const HWND hWnd = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam)->hwnd;
        // When the mouse has moved to another window, the previous window's floating frame redraws
        // its close button, but only if the new window is not in that same frame. IsWindow guards
        // against a destroyed window.
        if (hWnd != g_hWndLastUnderMiniFrameMouse && ::IsWindow(g_hWndLastUnderMiniFrameMouse)) {
            COXSizableMiniDockFrameWnd* pLeft = MiniFrameOf(g_hWndLastUnderMiniFrameMouse);
            if (pLeft != nullptr && pLeft != MiniFrameOf(hWnd))
                pLeft->GetMiniFrameSkin()->DrawCloseButton(pLeft);
        }
        g_hWndLastUnderMiniFrameMouse = hWnd;
    }
    return ::CallNextHookEx(g_hMiniFrameHook, nCode, wParam, lParam);
}

// The skinned application refreshes the floating frames of this class when the look
// changes.
struct MiniFrameClassRegistration {
    // Runs while the program's static objects are constructed, registering the frame class with
    // the skinned application.
    MiniFrameClassRegistration() { COXSkinnedApp::SetMiniFrameClass(RUNTIME_CLASS(COXSizableMiniDockFrameWnd)); }
} g_miniFrameClassRegistration;

} // namespace

// ---- COXDragDockContext ----

COXDragDockContext::COXDragDockContext(CControlBar* pBar) : CDockContext(pBar) {
    // The rectangles stay empty until StartDrag fills them.
    m_rectDock.SetRectEmpty();
    m_rectTestHorz.SetRectEmpty();
    m_rectTestVert.SetRectEmpty();
}

COXDragDockContext::~COXDragDockContext() = default;

// Bars in a COXMDIFloatWnd are neither dragged nor toggled by this context.
BOOL COXDragDockContext::IsInMDIFloatWnd() const {
    CFrameWnd* pFrame = m_pBar->GetParentFrame();
    return pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(COXMDIFloatWnd));
}

void COXDragDockContext::ToggleDocking() {
    if (!IsInMDIFloatWnd())
        CDockContext::ToggleDocking();
}

void COXDragDockContext::StartDrag(CPoint pt) {
    if (IsInMDIFloatWnd())
        return;
    InitLoop();
    // Without a dock site there is nothing to dock into, so the loop InitLoop set up is undone.
    if (m_pDockSite == nullptr) {
        CancelLoop();
        return;
    }
    m_bDragging = TRUE;
    m_ptStart = m_ptLast = m_ptStartDrag = pt;
    // The prompt is shown only when the bar may dock on all four sides.
    if ((m_dwDockStyle & CBRS_ALIGN_ANY) == CBRS_ALIGN_ANY) {
        if (CWnd* pMainWnd = AfxGetMainWnd())
            pMainWnd->SendMessage(WM_SETMESSAGESTRING, IDS_OX_DRAGDOCKPROMPT);
    }
    MSG msg;
    // Pending paints are handled before the outline is drawn onto the screen.
    while (::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessage(&msg);

    // The frame's client area without its bars, widened by the side dock bars.
    CRect rectArea;
    // With reposQuery, RepositionBars only reports the space the bars leave, without moving
    // anything. The visible side dock bars' widths are then added back, so the area covers them
    // too.
    m_pDockSite->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rectArea);
    m_pDockSite->ClientToScreen(&rectArea);
    for (UINT nID : {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
        CControlBar* pDock = m_pDockSite->GetControlBar(nID);
        if (pDock == nullptr || !pDock->IsWindowVisible())
            continue;
        CRect rectDock;
        pDock->GetWindowRect(&rectDock);
        if (nID == AFX_IDW_DOCKBAR_LEFT)
            rectArea.left -= rectDock.Width();
        else
            rectArea.right += rectDock.Width();
    }

    // The bar's fixed size when docked horizontally and when docked vertically.
    const CSize sizeHorz = m_pBar->CalcFixedLayout(FALSE, TRUE);
    const CSize sizeVert = m_pBar->CalcFixedLayout(FALSE, FALSE);
    CSize sizeFloat = sizeHorz;
    // A sizeable bar floats at its remembered floating size; any other bar at its horizontal size.
    if (m_pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)))
        sizeFloat = static_cast<COXSizeControlBar*>(m_pBar)->m_FloatSize;
    CRect rectBar;
    m_pBar->GetWindowRect(&rectBar);

    // The test strips span the whole area: the horizontal one across its width at the bar's top,
    // the vertical one down its height at the bar's left.
    m_rectTestHorz.SetRect(rectArea.left, rectBar.top, rectArea.right, rectBar.top + sizeHorz.cy);
    m_rectTestVert.SetRect(rectBar.left, rectArea.top, rectBar.left + sizeVert.cx, rectArea.bottom);
    m_rectDragHorz = CRect(rectBar.TopLeft(), sizeHorz);
    // Example: with an area 900 wide and a bar 890 wide, 890 >= 884, so the drag rectangle is cut
    // to 300.
    if (m_rectDragHorz.Width() >= rectArea.Width() - kWholeSideSlack)
        m_rectDragHorz.right = m_rectDragHorz.left + rectArea.Width() / 3;
    m_rectDragVert = CRect(rectBar.TopLeft(), sizeVert);
    if (m_rectDragVert.Height() >= rectArea.Height() - kWholeSideSlack)
        m_rectDragVert.bottom = m_rectDragVert.top + rectArea.Height() / 3;
    m_rectFrameDragHorz = FloatingFrameAround(rectBar.TopLeft(), sizeFloat);
    m_rectFrameDragVert = m_rectFrameDragHorz;
    // Each rectangle is shifted sideways so the cursor's x lies inside it.
    for (CRect* pRect : {&m_rectTestHorz, &m_rectTestVert, &m_rectDragHorz, &m_rectDragVert, &m_rectFrameDragHorz,
                         &m_rectFrameDragVert})
        TakeInX(*pRect, pt.x);

    // When the drag is forced to float, no side is chosen and the frame outline is drawn.
    m_dwOverDockStyle = m_bForceFrame ? 0 : DecideDocking();
    DrawFocusRect();
    EndLoop(Track());
}

// Finds where the dock bar would insert the bar, walks back to the start of that row (rows are
// separated by null entries), and counts the row's visible bars other than the dragged one.
// Example: [null, A, B, null] with Insert giving 3: nAt = min(2, 3) = 2, bars[2] is B, the walk
// stops at 1, and A and B give 2. An insertion at index 1 or lower, or into a null slot, gives 0.
int COXDragDockContext::CountBarsInTargetRow(CDockBar* pDockBar, const CRect& rectScreen) const {
    CRect rect = rectScreen;
    pDockBar->ScreenToClient(&rect);
    const int nInsert = pDockBar->Insert(m_pBar, rect, rect.CenterPoint());
    const CPtrArray& bars = pDockBar->m_arrBars;
    // Keeps the index within the array.
    int nAt = std::min<int>(nInsert - 1, static_cast<int>(bars.GetSize()) - 1);
    if (nAt <= 0 || bars[nAt] == nullptr)
        return 0;
    while (nAt > 0 && bars[nAt - 1] != nullptr)
        --nAt;
    int nCount = 0;
    for (int i = nAt; i < bars.GetSize() && bars[i] != nullptr; ++i) {
        void* p = bars[i];
        if (CDockBar::IsPlaceHolder(p) || p == m_pBar)
            continue;
        nCount += static_cast<CControlBar*>(p)->IsVisible() ? 1 : 0;
    }
    return nCount;
}

DWORD COXDragDockContext::DecideDocking() {
    // Cleared first so a failed search leaves no stale target. Top and bottom are tried before
    // left and right. The result is CanDock's side, or 0 to float.
    m_pTargetDockBar = nullptr;
    if (m_pDockSite == nullptr)
        return 0;
    if (m_dwDockStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) {
        // Left and right are masked out so this CanDock tries only the top and bottom dock bars.
        const DWORD dwStyle = m_dwDockStyle & ~static_cast<DWORD>(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
        CDockBar* pDockBar = nullptr;
        if (const DWORD dwSide = m_pDockSite->CanDock(m_rectTestHorz, dwStyle, &pDockBar)) {
            m_pTargetDockBar = pDockBar;
            m_rectDock = m_rectTestHorz;
            CDockBar* pDragTarget = nullptr;
            // Only when the drag rectangle hits the same dock bar and its row holds other bars is
            // the preview a share of the side. Example: a test strip 900 wide with 2 other bars
            // gives a preview 300 wide at the drag rectangle's place.
            if (m_pDockSite->CanDock(m_rectDragHorz, dwStyle, &pDragTarget) && pDragTarget == pDockBar) {
                const int nOthers = CountBarsInTargetRow(pDockBar, m_rectDragHorz);
                if (nOthers > 0) {
                    m_rectDock = m_rectDragHorz;
                    m_rectDock.right = m_rectDock.left + m_rectTestHorz.Width() / (nOthers + 1);
                }
            }
            return dwSide;
        }
    }
    if (m_dwDockStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) {
        // The same, restricted to the left and right dock bars.
        const DWORD dwStyle = m_dwDockStyle & ~static_cast<DWORD>(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
        CDockBar* pDockBar = nullptr;
        if (const DWORD dwSide = m_pDockSite->CanDock(m_rectTestVert, dwStyle, &pDockBar)) {
            m_pTargetDockBar = pDockBar;
            m_rectDock = m_rectTestVert;
            CDockBar* pDragTarget = nullptr;
            if (m_pDockSite->CanDock(m_rectDragVert, dwStyle, &pDragTarget) && pDragTarget == pDockBar) {
                const int nOthers = CountBarsInTargetRow(pDockBar, m_rectDragVert);
                if (nOthers > 0) {
                    m_rectDock = m_rectDragVert;
                    // Example: a strip 600 high with 1 other bar gives a preview 300 high.
                    m_rectDock.bottom = m_rectDock.top + m_rectTestVert.Height() / (nOthers + 1);
                }
            }
            return dwSide;
        }
    }
    return 0;
}

void COXDragDockContext::Move(CPoint pt) {
    // Example: from (100,100) to (110,95) every drag and frame rectangle moves by (10,-5). The
    // horizontal strip moves only by -5 and the vertical strip only by 10.
    const CSize offset = pt - m_ptLast;
    m_rectDragHorz.OffsetRect(offset);
    m_rectDragVert.OffsetRect(offset);
    m_rectFrameDragHorz.OffsetRect(offset);
    m_rectFrameDragVert.OffsetRect(offset);
    // The strips keep spanning their sides.
    m_rectTestHorz.OffsetRect(0, offset.cy);
    m_rectTestVert.OffsetRect(offset.cx, 0);
    m_ptLast = pt;
    m_dwOverDockStyle = m_bForceFrame ? 0 : DecideDocking();
    DrawFocusRect();
}

// Docking shows the dock rectangle inset by 1 with a 1-pixel white border. Floating shows the
// frame outline with frame-thick halftone edges. With bRemoveRect the size is 0, so DrawDragRect
// only erases the last outline. The last rectangle, size and brush are kept because DrawDragRect
// needs them to erase the previous outline.
void COXDragDockContext::DrawFocusRect(BOOL bRemoveRect) {
    if (m_pDC == nullptr)
        return;
    CRect rect;
    CSize size(1, 1);
    bool bDither = false;
    if (m_dwOverDockStyle != 0) {
        rect = m_rectDock;
        rect.DeflateRect(1, 1);
    } else {
        rect = m_rectFrameDragHorz;
        size = CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
        bDither = true;
    }
    if (bRemoveRect)
        size = CSize(0, 0);
    CBrush* pWhite = CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    CBrush* pHalftone = CDC::GetHalftoneBrush();
    m_pDC->DrawDragRect(&rect, size, &m_rectLast, m_sizeLast, bDither ? pHalftone : pWhite,
                        m_bDitherLast ? pHalftone : pWhite);
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = bDither;
}

void COXDragDockContext::CancelLoop() {
    // Taken before the base call, so the redraw below depends on whether the screen was locked
    // during the drag.
    const BOOL bWasLocked = m_bLockedUpdate;
    CDockContext::CancelLoop();
    // What the locked screen held back is painted now, frames and all.
    if (bWasLocked && m_pDockSite != nullptr && m_pDockSite->m_hWnd != nullptr)
        m_pDockSite->GetTopLevelParent()->RedrawWindow(
            nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Puts the idle text back in the status bar after the drag prompt.
    if (CWnd* pMainWnd = AfxGetMainWnd())
        pMainWnd->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

void COXDragDockContext::EndDrag() {
    CancelLoop();
    // A press without any movement changes nothing.
    if (m_pDockSite == nullptr || m_ptLast == m_ptStartDrag)
        return;
    if (m_dwOverDockStyle != 0 && m_pTargetDockBar != nullptr) {
        auto* pSizeBar = m_pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)) ? static_cast<COXSizeControlBar*>(m_pBar)
                                                                          : nullptr;
        // A sizeable bar takes the previewed size for the orientation of the side it joins.
        if (pSizeBar != nullptr) {
            if (IsHorzSide(m_dwOverDockStyle))
                pSizeBar->m_HorzDockSize = m_rectDock.Size();
            else
                pSizeBar->m_VertDockSize = m_rectDock.Size();
        }
        if (m_pTargetDockBar->IsKindOf(RUNTIME_CLASS(COXSizeDockBar))) {
            auto* pTarget = static_cast<COXSizeDockBar*>(m_pTargetDockBar);
            // A size dock bar takes the rectangle directly; any other dock bar is reached through
            // the frame's DockControlBar.
            pTarget->DockControlBar(m_pBar, &m_rectDock);
            // The row makes room for the bar that came in.
            pTarget->MakeRoomFor(m_pBar);
        } else {
            m_pDockSite->DockControlBar(m_pBar, m_pTargetDockBar, &m_rectDock);
        }
        m_pDockSite->RecalcLayout();
        return;
    }
    // The outline's top-left becomes the remembered float position. CBRS_ALIGN_TOP makes the
    // floating bar horizontal, and the multi-bar flag is kept from the dock style.
    m_ptMRUFloatPos = m_rectFrameDragHorz.TopLeft();
    m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI));
    m_pBar->SendMessage(WM_OX_FLOATED);
    // The floating frame, the parent of the floating dock bar, is marked as made by a drag.
    if (m_pBar->m_pDockBar != nullptr && m_pBar->IsFloating())
        m_pBar->m_pDockBar->GetParent()->ModifyStyle(0, kDraggedFrameMark);
}

// ---- COXSizableMiniDockFrameWnd ----

BEGIN_MESSAGE_MAP(COXSizableMiniDockFrameWnd, CMiniDockFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_NCRBUTTONUP()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCPAINT()
    ON_WM_NCACTIVATE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_ACTIVATE()
    ON_WM_PARENTNOTIFY()
    ON_WM_INITMENUPOPUP()
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

COXSizableMiniDockFrameWnd::COXSizableMiniDockFrameWnd() = default;

// The frame owns its own skin.
COXSizableMiniDockFrameWnd::~COXSizableMiniDockFrameWnd() {
    delete m_pOwnSkin;
}

COXMiniFrameSkin* COXSizableMiniDockFrameWnd::GetMiniFrameSkin() {
    return GetElementSkin<COXMiniFrameSkin, COXMiniFrameSkinClassic>(&COXSkin::GetMiniFrameSkin, m_pOwnSkin);
}

// Thin and move-only borders give way to sizing borders before creation.
BOOL COXSizableMiniDockFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~static_cast<LONG>(kFrameBorderStyles);
    cs.style |= static_cast<LONG>(kSizingFrameStyles);
    return CMiniDockFrameWnd::PreCreateWindow(cs);
}

int COXSizableMiniDockFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CMiniDockFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_nSystemMenuState = 0;
    m_bClosing = false;
    // The post-increment means only the frame that finds the count at 0 installs the hook. The
    // hook watches this thread only.
    if (g_nMiniFrameHookUsers++ == 0 && g_hMiniFrameHook == nullptr)
        g_hMiniFrameHook = ::SetWindowsHookEx(WH_MOUSE, MiniFrameMouseHook, nullptr, ::GetCurrentThreadId());
    return 0;
}

void COXSizableMiniDockFrameWnd::OnDestroy() {
    // The last frame destroyed removes the hook and forgets the last window.
    if (g_nMiniFrameHookUsers > 0 && --g_nMiniFrameHookUsers == 0 && g_hMiniFrameHook != nullptr) {
        ::UnhookWindowsHookEx(g_hMiniFrameHook);
        g_hMiniFrameHook = nullptr;
        g_hWndLastUnderMiniFrameMouse = nullptr;
    }
    CMiniDockFrameWnd::OnDestroy();
}

// Runs once per frame state. 0 means not yet prepared, 2 means a single sizeable bar whose menu
// was trimmed, and 1 means any other frame, which only gets a style change.
void COXSizableMiniDockFrameWnd::PrepareSystemMenu() {
    if (m_nSystemMenuState != 0)
        return;
    CControlBar* pBar = GetSingleBar();
    if ((m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) == 0 && pBar != nullptr &&
        pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar))) {
        ::GetSystemMenu(m_hWnd, TRUE);
        HMENU hMenu = ::GetSystemMenu(m_hWnd, FALSE);
        if (hMenu != nullptr) {
            for (UINT nCommand : {SC_MAXIMIZE, SC_MINIMIZE, SC_RESTORE, SC_TASKLIST})
                ::DeleteMenu(hMenu, nCommand, MF_BYCOMMAND);
            // Walks backwards so that deleting by position does not shift items still to be
            // visited; items with ID 0 are separators.
            for (int i = ::GetMenuItemCount(hMenu) - 1; i >= 0; --i)
                if (::GetMenuItemID(hMenu, i) == 0)
                    ::DeleteMenu(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
            // Unless the bar is destroyed on close, Close is relabelled with the framework's Hide
            // text.
            if ((static_cast<COXSizeControlBar*>(pBar)->GetSizeBarStyle() & SZBARF_DESTROY_ON_CLOSE) == 0)
                ::ModifyMenu(hMenu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, AfxLoadFrameworkString(AFX_IDS_HIDE));
        }
        m_nSystemMenuState = 2;
        return;
    }
    // Dynamically sized bars get a four-way sizing frame; others lose the thick frame and only
    // move.
    if (pBar != nullptr && (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) != 0)
        ModifyStyle(0, MFS_4THICKFRAME);
    else
        ModifyStyle(WS_THICKFRAME, MFS_MOVEFRAME);
    m_nSystemMenuState = 1;
}

void COXSizableMiniDockFrameWnd::OnClose() {
    // Guards against re-entry while a close is in progress.
    if (m_bClosing)
        return;
    m_bClosing = true;
    CControlBar* pBar = GetSingleBar();
    if ((m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) == 0 && pBar != nullptr &&
        pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)) &&
        (static_cast<COXSizeControlBar*>(pBar)->GetSizeBarStyle() & SZBARF_DESTROY_ON_CLOSE) != 0) {
        // The bar's window leaves the dock bar and the frame's bar list as it goes; the
        // emptied floating frame goes with it.
        const HWND hSelf = m_hWnd;
        pBar->DestroyWindow();
        delete pBar;
        if (::IsWindow(hSelf))
            DestroyWindow();
        return;
    }
    if (COXSizeViewBar* pViewBar = GetViewBar()) {
        // A floating document goes back into the MDI client, when its document agrees.
        if (pViewBar->QueryClose())
            pViewBar->m_pChildWnd->UndockAsChild();
        m_bClosing = false;
        return;
    }
    CMiniDockFrameWnd::OnClose();
    m_bClosing = false;
}

void COXSizableMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CControlBar* pBar = GetSingleBar();
    // Zero sizes, such as when minimized, and hidden bars are not recorded.
    if (cx > 0 && cy > 0 && pBar != nullptr && (m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) == 0 &&
        pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)) && pBar->IsWindowVisible()) {
        // The floating dock bar lays the bar over the whole client area, borders and all:
        // the frame's size is the bar's floating size. (Adding the borders again would
        // grow the frame with every layout.)
        static_cast<COXSizeControlBar*>(pBar)->m_FloatSize = CSize(cx, cy);
    }
    // The frame's own handling lays it out again.
    CMiniDockFrameWnd::OnSize(nType, cx, cy);
}

// Sizing edges and corners get their sizing cursor, and every other hit gets the arrow. Returning
// TRUE stops further cursor handling.
BOOL COXSizableMiniDockFrameWnd::OnSetCursor(CWnd* /*pWnd*/, UINT nHitTest, UINT /*message*/) {
    LPCTSTR cursor = IDC_ARROW;
    switch (nHitTest) {
    case HTTOP:
    case HTBOTTOM:
        cursor = IDC_SIZENS;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        cursor = IDC_SIZENESW;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        cursor = IDC_SIZENWSE;
        break;
    case HTLEFT:
    case HTRIGHT:
        cursor = IDC_SIZEWE;
        break;
    default:
        break;
    }
    ::SetCursor(::LoadCursor(nullptr, cursor));
    return TRUE;
}

void COXSizableMiniDockFrameWnd::TrackSystemMenu(CPoint point) {
    HMENU hMenu = ::GetSystemMenu(m_hWnd, FALSE);
    if (hMenu == nullptr)
        return;
    const UINT nCommand = static_cast<UINT>(
        ::TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_LEFTALIGN, point.x, point.y, 0, m_hWnd, nullptr));
    if (nCommand != 0)
        SendMessage(WM_SYSCOMMAND, nCommand);
}

void COXSizableMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    // The border hit-test codes run contiguously from HTLEFT to HTBOTTOMRIGHT.
    const BOOL bBorder = nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT;
    // In a trimmed single-bar frame, Windows' own sizing runs after the top-level window is
    // activated.
    if (m_nSystemMenuState == 2 && bBorder) {
        if (CWnd* pTop = GetTopLevelParent())
            pTop->SetActiveWindow();
        Default();
        return;
    }
    if (nHitTest == HTSYSMENU) {
        CRect rectClient;
        GetClientRect(&rectClient);
        ClientToScreen(&rectClient);
        // The system menu opens at the client area's top-left corner.
        TrackSystemMenu(rectClient.TopLeft());
        return;
    }
    if (nHitTest == kCloseButtonHit) {
        // When DrawCloseButton returns non-zero, a frame with menu items stops here. One without
        // menu items handles the press as a caption press. Otherwise the base class handles it.
        if (GetMiniFrameSkin()->DrawCloseButton(this)) {
            HMENU hMenu = ::GetSystemMenu(m_hWnd, FALSE);
            if (hMenu != nullptr && ::GetMenuItemCount(hMenu) > 0)
                return;
            nHitTest = HTCAPTION;
        } else {
            CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
            return;
        }
    }
    if (nHitTest == HTCAPTION) {
        if (CWnd* pTop = GetTopLevelParent())
            pTop->SetActiveWindow();
        CWnd* pMainWnd = AfxGetMainWnd();
        CControlBar* pBar = GetSingleBar();
        // The standard caption drag is kept for multi-bar frames, for no main window, for a main
        // window answering 0, and for bars that are not sizeable.
        if ((m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) != 0 || pMainWnd == nullptr ||
            pMainWnd->SendMessage(WM_OX_QUERYDOCKINGMODE) == 0 || pBar == nullptr ||
            !pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar))) {
            CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
            return;
        }
        // The bar drags itself live from here.
        static_cast<COXSizeControlBar*>(pBar)->BeginLiveDragFromFrame(point);
        return;
    }
    if (bBorder) {
        CControlBar* pBar = GetSingleBar();
        // Other frames resize through the bar's dock context, given the edge's hit-test code.
        if (pBar != nullptr && pBar->m_pDockContext != nullptr) {
            pBar->m_pDockContext->StartResize(static_cast<int>(nHitTest), point);
            return;
        }
    }
    CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void COXSizableMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
    HMENU hMenu = ::GetSystemMenu(m_hWnd, FALSE);
    // Without system menu items, a double-click on the close button closes the frame.
    if (nHitTest == kCloseButtonHit && (hMenu == nullptr || ::GetMenuItemCount(hMenu) == 0)) {
        SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        return;
    }
    CMiniDockFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

// A right-button release anywhere on the non-client area opens the system menu at the cursor.
void COXSizableMiniDockFrameWnd::OnNcRButtonUp(UINT /*nHitTest*/, CPoint point) {
    TrackSystemMenu(point);
}

void COXSizableMiniDockFrameWnd::OnNcMouseMove(UINT nHitTest, CPoint point) {
    // The close button is redrawn on every non-client move.
    GetMiniFrameSkin()->DrawCloseButton(this);
    CMiniDockFrameWnd::OnNcMouseMove(nHitTest, point);
}

void COXSizableMiniDockFrameWnd::OnNcPaint() {
    // The skin paints the whole non-client area; the base class does not paint it.
    GetMiniFrameSkin()->OnNcPaint(this);
}

BOOL COXSizableMiniDockFrameWnd::OnNcActivate(BOOL bActive) {
    return GetMiniFrameSkin()->OnNcActivate(bActive, this);
}

// ---- a floating frame that holds a docked MDI child's view ----

CWnd* COXSizableMiniDockFrameWnd::GetViewBarChild() {
    COXSizeViewBar* pViewBar = GetViewBar();
    return pViewBar != nullptr ? pViewBar->m_pChildWnd : nullptr;
}

BOOL COXSizableMiniDockFrameWnd::IsViewBarChildActive() {
    COXSizeViewBar* pViewBar = GetViewBar();
    if (pViewBar == nullptr)
        return FALSE;
    // The MDI frame's view of its active child, in which a docked child it marked counts.
    COXMDIChildWndSizeDock* pChild = pViewBar->m_pChildWnd;
    // The child asks the MDI frame for its active child; the result is true when that is the child
    // itself.
    return pChild->GetActiveChild() == pChild;
}

// Gives the skin access to the standard activation painting.
BOOL COXSizableMiniDockFrameWnd::DefaultNcActivate(BOOL bActive) { return CMiniDockFrameWnd::OnNcActivate(bActive); }

COXSizeViewBar* COXSizableMiniDockFrameWnd::GetViewBar() {
    CControlBar* pBar = GetSingleBar();
    // Only a frame holding a single COXSizeViewBar whose child window exists counts.
    if ((m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) != 0 || pBar == nullptr ||
        !pBar->IsKindOf(RUNTIME_CLASS(COXSizeViewBar)))
        return nullptr;
    auto* pViewBar = static_cast<COXSizeViewBar*>(pBar);
    return pViewBar->m_pChildWnd != nullptr && pViewBar->m_pChildWnd->m_hWnd != nullptr ? pViewBar : nullptr;
}

int COXSizableMiniDockFrameWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    // The view bar hears of every mouse activation before the frame handles it.
    if (COXSizeViewBar* pViewBar = GetViewBar())
        pViewBar->SendMessage(WM_OX_ACTIVATEVIEWBAR, TRUE, kActivatedByFrame);
    // A border press in a trimmed single-bar frame uses the default activation.
    if (m_nSystemMenuState == 2 && nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT)
        return static_cast<int>(Default());
    return CMiniDockFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void COXSizableMiniDockFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CMiniDockFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (COXSizeViewBar* pViewBar = GetViewBar())
        pViewBar->SendMessage(WM_OX_ACTIVATEVIEWBAR, nState != WA_INACTIVE, kActivatedByFrame);
}

void COXSizableMiniDockFrameWnd::OnParentNotify(UINT message, LPARAM lParam) {
    CMiniDockFrameWnd::OnParentNotify(message, lParam);
    // The low word carries the event; a press of any button in a child window activates the bar.
    const UINT nEvent = LOWORD(message);
    if (nEvent == WM_LBUTTONDOWN || nEvent == WM_RBUTTONDOWN || nEvent == WM_MBUTTONDOWN)
        if (CControlBar* pBar = GetSingleBar())
            pBar->SendMessage(WM_OX_ACTIVATEVIEWBAR, TRUE, kActivatedByFrame);
}

void COXSizableMiniDockFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    CMiniDockFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    COXSizeViewBar* pViewBar = bSysMenu ? GetViewBar() : nullptr;
    if (pViewBar == nullptr || pPopupMenu == nullptr)
        return;
    COXMDIChildWndSizeDock* pChild = pViewBar->m_pChildWnd;
    const UINT nCommand = GetDockMDIChildCommand();
    // GetMenuState returns -1 for a missing command, so the dock item and a separator are added
    // only once.
    if (pPopupMenu->GetMenuState(nCommand, MF_BYCOMMAND) == static_cast<UINT>(-1)) {
        pPopupMenu->AppendMenu(MF_SEPARATOR);
        pPopupMenu->AppendMenu(MF_STRING, nCommand, pChild->m_strMenuItem);
    }
    // The check mark follows whether the child is docked.
    pPopupMenu->CheckMenuItem(nCommand, MF_BYCOMMAND | (pChild->IsDocked() ? MF_CHECKED : MF_UNCHECKED));
}

void COXSizableMiniDockFrameWnd::OnSysCommand(UINT nID, LPARAM lParam) {
    if (nID == GetDockMDIChildCommand()) {
        if (COXSizeViewBar* pViewBar = GetViewBar()) {
            // The dock command belongs to the MDI child, so it is sent on to the child's window.
            pViewBar->m_pChildWnd->SendMessage(WM_SYSCOMMAND, nID, lParam);
            return;
        }
    }
    CMiniDockFrameWnd::OnSysCommand(nID, lParam);
}
