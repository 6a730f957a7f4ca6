/*
 * Implements a dockable control bar that can be resized, and a live drag that docks or floats it
 * as the mouse moves. It keeps three remembered sizes (floating, docked horizontally, docked
 * vertically) and hands them to the frame's layout through CalcFixedLayout. Its border, caption
 * and close and resize buttons are drawn in the non-client area by a dockbar skin. Docked, it
 * hit-tests clicks on those buttons itself, holding capture until release. Two pieces of state are
 * shared by every bar: the list of auto-tidy bars, and a thread mouse hook counted by live bar
 * windows. Active state follows keyboard focus and is mirrored in the MDI frame's active size bar.
 */
#include "toolkit/bars/size_control_bar.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/bars/drag_dock_context.h"
#include "toolkit/bars/mdi_child_size_dock.h"
#include "toolkit/bars/size_dock_bar.h"
#include "toolkit/bars/size_dock_frames.h"
#include "toolkit/decor/skinned_app.h"

// The runtime class lets SizeBarOf, SetActive and DestroyFrameBars recognise size bars through
// IsKindOf.
IMPLEMENT_DYNAMIC(COXSizeControlBar, CControlBar)

BEGIN_MESSAGE_MAP(COXSizeControlBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_NCHITTEST()
    ON_WM_SETCURSOR()
    ON_WM_CONTEXTMENU()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_WINDOWPOSCHANGED()
    ON_COMMAND(ID_OX_SHOWDOCKING, &COXSizeControlBar::OnToggleAllowDocking)
    ON_COMMAND(ID_OX_HIDE, &COXSizeControlBar::OnHide)
    ON_COMMAND(ID_OX_MDIFLOAT, &COXSizeControlBar::OnToggleMDIFloating)
    ON_MESSAGE(WM_OX_ADDCONTEXTMENUITEMS, &COXSizeControlBar::OnAddContextMenuItems)
    ON_MESSAGE(WM_OX_FLOATED, &COXSizeControlBar::OnFloated)
END_MESSAGE_MAP()

namespace {

// A press on the docked bar turns into a drag once the mouse is this far away.
constexpr int kDragThreshold = 4;
// The grab offset across a floating frame stays this far inside its ends.
constexpr int kMinGrabOffset = 5;
// CalcGrabOffset clamps the offset along the floating frame to at most cxFloat minus this margin.
constexpr int kGrabOffsetEndMargin = 20;
// Docked bars always grab the floating frame this far below its top, since their own vertical
// position says nothing about the new frame.
constexpr int kDockedGrabOffsetY = 10;
// Used by RedrawCaption: RDW_FRAME makes the non-client caption and buttons repaint at once.
constexpr UINT kRedrawFrameNow = RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME;
// Used after a size or dock change, so the whole bar is erased and repainted before the call
// returns.
constexpr UINT kRedrawAllNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

// The bars made with SZBARF_AUTOTIDY, created on first use and deleted when empty.
CObArray* g_pAutoTidyBars = nullptr;
// The thread mouse hook that cools a hot caption button when the mouse leaves its bar.
// It is counted by live bar windows: the first creates it, the last destroyed removes it.
HHOOK g_hMouseHook = nullptr;
// g_hWndLastUnderMouse is the window under the last mouse move the hook saw; a change of window is
// how the hook notices that the mouse has left a bar.
int g_nHookUsers = 0;
HWND g_hWndLastUnderMouse = nullptr;

// Walks from hWnd up the parent chain and returns the first window that is itself a size bar. A
// child control inside a bar therefore maps to that bar, and a window under no bar maps to null.
COXSizeControlBar* SizeBarOf(HWND hWnd) {
    for (; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)))
            return static_cast<COXSizeControlBar*>(pWnd);
    }
    return nullptr;
}

// On each client or non-client mouse move into a different window, the bar under the previous
// window gets WM_NCPAINT, so its caption buttons redraw. This happens only when that bar differs
// from the bar now under the mouse, so moves between children of one bar repaint nothing. Every
// call is passed on to the next hook.
LRESULT CALLBACK SizeBarMouseHook(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE)) {
        const HWND hWnd = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam)->hwnd;
        if (hWnd != g_hWndLastUnderMouse) {
            // The window last under the mouse may have been destroyed since, so it is checked
            // before walking its parents.
            COXSizeControlBar* pPrevious = ::IsWindow(g_hWndLastUnderMouse) ? SizeBarOf(g_hWndLastUnderMouse) : nullptr;
            if (pPrevious != nullptr && pPrevious != SizeBarOf(hWnd))
                pPrevious->SendMessage(WM_NCPAINT);
            g_hWndLastUnderMouse = hWnd;
        }
    }
    return ::CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
}

// Installs the hook only on the 0-to-1 transition, and only for the calling thread. Bars created
// on another thread raise the count but are not hooked.
void AcquireMouseHook() {
    if (g_nHookUsers++ == 0 && g_hMouseHook == nullptr)
        g_hMouseHook = ::SetWindowsHookEx(WH_MOUSE, SizeBarMouseHook, nullptr, ::GetCurrentThreadId());
}

// The count never goes below zero. On the last release the hook is removed and the remembered
// window is forgotten, so a later hook starts without a stale handle.
void ReleaseMouseHook() {
    if (g_nHookUsers > 0 && --g_nHookUsers == 0 && g_hMouseHook != nullptr) {
        ::UnhookWindowsHookEx(g_hMouseHook);
        g_hMouseHook = nullptr;
        g_hWndLastUnderMouse = nullptr;
    }
}

// A menu text with no string resource falls back to the ID's decimal number, so an item never gets
// empty text.
CString LoadText(UINT nID) {
    CString str;
    if (!str.LoadString(nID))
        str.Format("%u", nID);
    return str;
}

} // namespace

// All sizes start empty until Create. An auto-tidy bar joins the shared list at construction,
// before it has a window, and the list is created on the first such bar.
COXSizeControlBar::COXSizeControlBar(DWORD dwSizeBarStyle) : m_dwSizeBarStyle(dwSizeBarStyle) {
    m_FloatSize = m_HorzDockSize = m_VertDockSize = CSize(0, 0);
    m_sizeBeforeMaximize = m_sizeReserved = CSize(0, 0);
    m_rectCaption.SetRectEmpty();
    m_rectCloseBtn.SetRectEmpty();
    m_rectResizeBtn.SetRectEmpty();
    if (m_dwSizeBarStyle & SZBARF_AUTOTIDY) {
        if (g_pAutoTidyBars == nullptr)
            g_pAutoTidyBars = new CObArray;
        g_pAutoTidyBars->Add(this);
    }
}

// Walks the list backwards so RemoveAt does not skip entries, and takes out every occurrence of
// this bar. An empty list is deleted, so GetAutoTidyBarCount reports 0 and the next auto-tidy bar
// starts a new list. The bar owns its dock context and its own skin and deletes both.
COXSizeControlBar::~COXSizeControlBar() {
    if (g_pAutoTidyBars != nullptr) {
        for (INT_PTR i = g_pAutoTidyBars->GetSize() - 1; i >= 0; --i)
            if (g_pAutoTidyBars->GetAt(i) == this)
                g_pAutoTidyBars->RemoveAt(i);
        if (g_pAutoTidyBars->GetSize() == 0) {
            delete g_pAutoTidyBars;
            g_pAutoTidyBars = nullptr;
        }
    }
    if (m_hWnd != nullptr)
        DestroyWindow();
    delete m_pDockContext;
    m_pDockContext = nullptr;
    delete m_pOwnSkin;
}

// Only the control-bar bits of dwStyle are kept in m_dwStyle; they are stripped from the window
// style. pContext is unused.
BOOL COXSizeControlBar::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                               CWnd* pParentWnd, UINT nID, CCreateContext* /*pContext*/) {
    m_dwStyle = dwStyle & CBRS_ALL;
    // For the frame's default rectangle, the size is half the parent's client width by a quarter
    // of its height, placed at (0,0). For example, an 800x600 client gives 400x150. With no parent
    // the size is 0x0.
    const BOOL bDefault = ::EqualRect(&rect, &CFrameWnd::rectDefault);
    CSize size(0, 0);
    if (bDefault) {
        CRect rectParent(0, 0, 0, 0);
        if (pParentWnd != nullptr)
            pParentWnd->GetClientRect(&rectParent);
        size = CSize(rectParent.Width() / 2, rectParent.Height() / 4);
    } else {
        size = CSize(rect.right - rect.left, rect.bottom - rect.top);
    }
    // The floating and both docked sizes all start at the created size.
    m_FloatSize = m_HorzDockSize = m_VertDockSize = size;
    // The default class has CS_DBLCLKS, which OnLButtonDblClk needs, an arrow cursor and a
    // button-face background.
    if (lpszClassName == nullptr)
        lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    const CRect rectCreate(bDefault ? CPoint(0, 0) : CPoint(rect.left, rect.top), size);
    return CWnd::Create(lpszClassName, lpszWindowName, (dwStyle & ~CBRS_ALL) | WS_CLIPCHILDREN, rectCreate,
                        pParentWnd, nID);
}

// Same as the full Create with a null class name, so the default class above is registered.
BOOL COXSizeControlBar::Create(CWnd* pParentWnd, LPCTSTR lpszTitle, UINT nID, DWORD dwStyle, const RECT& rect) {
    return Create(nullptr, lpszTitle, dwStyle, rect, pParentWnd, nID, nullptr);
}

// A style of 0 turns docking off, but the dock context is created once and kept.
// OnToggleAllowDocking relies on this when it switches docking off and back on. An existing window
// with no owner is given its parent as owner.
void COXSizeControlBar::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle;
    if (m_pDockContext == nullptr)
        m_pDockContext = new COXDragDockContext(this);
    if (m_hWnd != nullptr && GetOwner() == nullptr)
        SetOwner(GetParent());
}

// SWP_FRAMECHANGED makes OnNcCalcSize run again, so borders and caption are recomputed for the new
// style.
void COXSizeControlBar::SetSizeBarStyle(DWORD dwStyle) {
    m_dwSizeBarStyle = dwStyle;
    if (m_hWnd != nullptr)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

// bStretch is ignored: the remembered size for the current state is returned unchanged, so layout
// never stretches the bar.
CSize COXSizeControlBar::CalcFixedLayout(BOOL /*bStretch*/, BOOL bHorz) {
    if (IsFloating())
        return m_FloatSize;
    return bHorz ? m_HorzDockSize : m_VertDockSize;
}

// Returns null when the bar is not docked or its dock bar is not a size dock bar.
COXSizeDockBar* COXSizeControlBar::GetSizeDockBar() const {
    if (m_pDockBar == nullptr || !m_pDockBar->IsKindOf(RUNTIME_CLASS(COXSizeDockBar)))
        return nullptr;
    return static_cast<COXSizeDockBar*>(m_pDockBar);
}

// Returns the dock bar's tab control only when this bar is one of its pages; otherwise returns
// null.
COXDockTabCtrl* COXSizeControlBar::GetDockTabCtrl() const {
    COXSizeDockBar* pDockBar = GetSizeDockBar();
    COXDockTabCtrl* pTabs = pDockBar != nullptr ? pDockBar->GetDockTabCtrl() : nullptr;
    return pTabs != nullptr && pTabs->FindTab(const_cast<COXSizeControlBar*>(this)) >= 0 ? pTabs : nullptr;
}

COXDockbarSkin* COXSizeControlBar::GetDockbarSkin() {
    return GetElementSkin<COXDockbarSkin, COXDockbarSkinClassic>(&COXSkin::GetDockbarSkin, m_pOwnSkin);
}

// A floating bar's parent frame is the frame it floats in, so its top-level frame is returned
// instead; a docked bar returns its parent frame.
CFrameWnd* COXSizeControlBar::GetOwningFrame() const {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != nullptr && IsFloating())
        pFrame = pFrame->GetTopLevelFrame();
    return pFrame;
}

BOOL COXSizeControlBar::IsInMDIFloatWnd() const {
    CFrameWnd* pFrame = GetParentFrame();
    return pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(COXMDIFloatWnd));
}

// ---- the bars made to go with their frame ----

void COXSizeControlBar::DestroyFrameBars(CFrameWnd* pFrame) {
    // Deleting a bar removes it from the list, and the last deletion deletes the list. The loop
    // therefore runs from the end, rechecks the list pointer each pass, and skips indices that
    // have fallen past the end. Bars whose top-level frame is pFrame are destroyed and deleted.
    // Bars with no live window are deleted whatever their frame. Bars of other frames stay.
    if (g_pAutoTidyBars == nullptr)
        return;
    for (INT_PTR i = g_pAutoTidyBars->GetSize() - 1; g_pAutoTidyBars != nullptr && i >= 0; --i) {
        if (i >= g_pAutoTidyBars->GetSize())
            continue;
        auto* pBar = static_cast<COXSizeControlBar*>(g_pAutoTidyBars->GetAt(i));
        if (pBar->m_hWnd != nullptr && ::IsWindow(pBar->m_hWnd)) {
            if (pBar->GetTopLevelFrame() == pFrame) {
                pBar->DestroyWindow();
                delete pBar;
            }
        } else {
            delete pBar;  // takes itself out of the list, which goes when empty
        }
    }
}

// 0 when no auto-tidy bar exists, because the list is deleted when it empties.
int COXSizeControlBar::GetAutoTidyBarCount() {
    return g_pAutoTidyBars == nullptr ? 0 : static_cast<int>(g_pAutoTidyBars->GetSize());
}

// ---- the profile record ----

OXSizeBarRecord COXSizeControlBar::GetSizeRecord() const {
    // Value-initialised so that any field not set below is 0.
    OXSizeBarRecord record{};
    record.cxFloat = m_FloatSize.cx;
    record.cyFloat = m_FloatSize.cy;
    record.cxHorz = m_HorzDockSize.cx;
    record.cyHorz = m_HorzDockSize.cy;
    record.cxVert = m_VertDockSize.cx;
    record.cyVert = m_VertDockSize.cy;
    record.bMDIFloating = IsInMDIFloatWnd() ? 1 : 0;
    return record;
}

// Only the three sizes are restored from the record; bMDIFloating is not read here.
void COXSizeControlBar::SetSizeRecord(const OXSizeBarRecord& record) {
    m_FloatSize = CSize(record.cxFloat, record.cyFloat);
    m_HorzDockSize = CSize(record.cxHorz, record.cyHorz);
    m_VertDockSize = CSize(record.cxVert, record.cyVert);
}

// ---- creation and painting ----

int COXSizeControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The hook is taken only after creation succeeds, and OnDestroy releases it, so the count
    // equals the number of live bar windows.
    if (CControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    AcquireMouseHook();
    return 0;
}

void COXSizeControlBar::OnDestroy() {
    ReleaseMouseHook();
    CControlBar::OnDestroy();
}

// The bar's own command map gets WM_COMMAND first, so its menu commands (hide, docking, MDI
// floating) run here. Only unhandled commands go on to the control bar's processing.
LRESULT COXSizeControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && OnCommand(wParam, lParam))
        return 1;
    if (message == WM_DESTROY) {
        // The tab strip must not keep a page for a bar that is gone.
        if (COXDockTabCtrl* pTabs = GetDockTabCtrl())
            pTabs->RemoveTab(this);
        // An MDI frame pointing at this bar as its active size bar is cleared, so it never holds a
        // destroyed bar.
        CFrameWnd* pFrame = GetOwningFrame();
        if (pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(COXMDIFrameWndSizeDock))) {
            auto* pMDIFrame = static_cast<COXMDIFrameWndSizeDock*>(pFrame);
            if (pMDIFrame->m_pActiveSizeBar == this)
                pMDIFrame->m_pActiveSizeBar = nullptr;
        }
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

// Returning TRUE marks the background as erased, so no default erase follows.
BOOL COXSizeControlBar::OnEraseBkgnd(CDC* pDC) {
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void COXSizeControlBar::OnPaint() {
    // The client area belongs to the bar's child windows: painting only validates it
    // (and lets a pending frame paint happen).
    CPaintDC dc(this);
}

void COXSizeControlBar::OnNcPaint() {
    DrawNonClient();
}

// Both rectangles are moved to window-relative coordinates. For example, a window at screen
// (100,50) with its client area at (104,70) gives a client rectangle starting at (4,20). The clip
// region is the window minus the client area, so the skin cannot paint over child windows.
void COXSizeControlBar::DrawNonClient() {
    CWindowDC dc(this);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    CRect rectClient;
    GetClientRect(&rectClient);
    ClientToScreen(&rectClient);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    CRgn rgnNonClient;
    rgnNonClient.CreateRectRgnIndirect(&rectWindow);
    CRgn rgnClient;
    rgnClient.CreateRectRgnIndirect(&rectClient);
    rgnNonClient.CombineRgn(&rgnNonClient, &rgnClient, RGN_DIFF);
    dc.SelectClipRgn(&rgnNonClient);

    COXDockbarSkin* pSkin = GetDockbarSkin();
    pSkin->DrawBorders(&dc, rectWindow, this);
    // The caption is laid out before the gripper and buttons are drawn, so they use this size's
    // rectangles.
    pSkin->LayoutCaption(this);
    if (HasGripper())
        DrawGripper(&dc);
    if (HasCloseButton())
        DrawCloseButton(&dc);
    if (HasResizeButton())
        DrawResizeButton(&dc);
    dc.SelectClipRgn(nullptr);
}

void COXSizeControlBar::DrawGripper(CDC* pDC) {
    GetDockbarSkin()->DrawCaption(pDC, this);
}

void COXSizeControlBar::DrawCloseButton(CDC* pDC) {
    GetDockbarSkin()->DrawCloseButton(pDC, this);
}

void COXSizeControlBar::DrawResizeButton(CDC* pDC) {
    GetDockbarSkin()->DrawResizeButton(pDC, this);
}

// The skin then shrinks the proposed client rectangle to leave room for its borders and caption.
void COXSizeControlBar::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    CControlBar::OnNcCalcSize(bCalcValidRects, lpncsp);
    CRect rect(lpncsp->rgrc[0]);
    GetDockbarSkin()->CalcClientRect(nullptr, &rect, this);
    lpncsp->rgrc[0] = rect;
}

// When docked, every point in the window reports HTCLIENT. Caption presses therefore reach
// OnLButtonDown as client messages and are hit-tested there against the button rectangles. When
// floating, the default hit test applies.
LRESULT COXSizeControlBar::OnNcHitTest(CPoint point) {
    if (!IsFloating()) {
        // The caption and its buttons are handled as client messages.
        CRect rect;
        GetWindowRect(&rect);
        if (rect.PtInRect(point))
            return HTCLIENT;
    }
    return CControlBar::OnNcHitTest(point);
}

// Only the bar's own window gets the arrow; FALSE lets a child window set its own cursor.
BOOL COXSizeControlBar::OnSetCursor(CWnd* pWnd, UINT /*nHitTest*/, UINT /*message*/) {
    if (pWnd != this)
        return FALSE;
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

// ---- the menu ----

void COXSizeControlBar::AppendContextMenuItems(CMenu* pMenu) {
    // The MDI-float item needs both the style flag and a dock context, and is checked while in an
    // MDI float window. The docking item is hidden while MDI floating, and otherwise shown when
    // docking is on (checked) or was on before. Hide is always added.
    const BOOL bMDIFloating = IsInMDIFloatWnd();
    if ((m_dwSizeBarStyle & SZBARF_ALLOW_MDI_FLOAT) && m_pDockContext != nullptr)
        pMenu->AppendMenu(MF_STRING | (bMDIFloating ? MF_CHECKED : 0), ID_OX_MDIFLOAT, LoadText(ID_OX_MDIFLOAT));
    const DWORD dwDockStyle = m_dwDockStyle & CBRS_ALIGN_ANY;
    if (!bMDIFloating && (dwDockStyle != 0 || m_dwSavedDockStyle != 0))
        pMenu->AppendMenu(MF_STRING | (dwDockStyle != 0 ? MF_CHECKED : 0), ID_OX_SHOWDOCKING,
                          LoadText(ID_OX_SHOWDOCKING));
    pMenu->AppendMenu(MF_STRING, ID_OX_HIDE, LoadText(ID_OX_HIDE));
}

// lParam carries the menu handle; with no menu nothing is added, and 0 is returned.
LRESULT COXSizeControlBar::OnAddContextMenuItems(WPARAM /*wParam*/, LPARAM lParam) {
    CMenu* pMenu = CMenu::FromHandle(reinterpret_cast<HMENU>(lParam));
    if (pMenu != nullptr)
        AppendContextMenuItems(pMenu);
    return 0;
}

// Without SZBARF_DLGAUTOSIZE_CONTEXTMENU the message gets default processing. Otherwise the menu
// is filled through WM_OX_ADDCONTEXTMENUITEMS, so a handler of that message can add items, and the
// chosen command goes to this bar.
void COXSizeControlBar::OnContextMenu(CWnd* pWnd, CPoint point) {
    if ((m_dwSizeBarStyle & SZBARF_DLGAUTOSIZE_CONTEXTMENU) == 0) {
        Default();
        return;
    }
    (void)pWnd;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    SendMessage(WM_OX_ADDCONTEXTMENUITEMS, 0, reinterpret_cast<LPARAM>(menu.m_hMenu));
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

// With docking off, the saved alignment is restored. With it on, the alignment is saved before
// EnableDocking(0) overwrites it, and a docked bar is first floated through its dock context.
void COXSizeControlBar::OnToggleAllowDocking() {
    if ((m_dwDockStyle & CBRS_ALIGN_ANY) == 0) {
        EnableDocking(m_dwSavedDockStyle);
        return;
    }
    m_dwSavedDockStyle = m_dwDockStyle & CBRS_ALIGN_ANY;
    if (!IsFloating() && m_pDockContext != nullptr)
        m_pDockContext->ToggleDocking();
    EnableDocking(0);
}

void COXSizeControlBar::OnHide() {
    // WM_MDIREFRESHMENU makes the MDI client refresh the frame's window menu after a bar held in
    // an MDI float window is hidden.
    const BOOL bMDIFloating = IsInMDIFloatWnd();
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->ShowControlBar(this, FALSE, FALSE);
    if (bMDIFloating) {
        auto* pMDIFrame = dynamic_cast<CMDIFrameWnd*>(GetTopLevelFrame());
        if (pMDIFrame != nullptr && pMDIFrame->m_hWndMDIClient != nullptr)
            ::SendMessage(pMDIFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
}

// Only works under a COXMDIFrameWndSizeDock main window with a dock context. The bar switches
// between a mini frame and an MDI child at the dock context's last float position.
void COXSizeControlBar::OnToggleMDIFloating() {
    auto* pMainFrame = dynamic_cast<COXMDIFrameWndSizeDock*>(AfxGetMainWnd());
    if (pMainFrame == nullptr || m_pDockContext == nullptr)
        return;
    const CPoint ptFloat = m_pDockContext->m_ptMRUFloatPos;
    if (IsInMDIFloatWnd())
        pMainFrame->FloatAsMiniFrame(this, ptFloat, CBRS_ALIGN_TOP);
    else
        pMainFrame->FloatAsMDIChild(this, ptFloat, CBRS_ALIGN_TOP, TRUE);
}

// Only a sizeable mini dock frame is adjusted; 1 is returned whatever the frame.
LRESULT COXSizeControlBar::OnFloated(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // The floating frame fits its menu and layout to the bar it now holds.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(COXSizableMiniDockFrameWnd))) {
        static_cast<COXSizableMiniDockFrameWnd*>(pFrame)->PrepareSystemMenu();
        pFrame->RecalcLayout();
    }
    return 1;
}

// ---- activity ----

void COXSizeControlBar::SetActive(BOOL bActive, BOOL bDeactivateOthers) {
    // When activating without focus in the bar, the bar takes focus. If focus lands neither on it
    // nor in a child, each child is tried in turn until one keeps it. The active state is set
    // before any of this.
    m_bActive = bActive;
    CFrameWnd* pFrame = GetOwningFrame();
    CWnd* pFocus = CWnd::GetFocus();
    if (bActive && pFocus != this && (pFocus == nullptr || !IsChild(pFocus))) {
        SetFocus();
        pFocus = CWnd::GetFocus();
        if (pFocus != this && (pFocus == nullptr || !IsChild(pFocus))) {
            for (CWnd* pChild = GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
                pChild->SetFocus();
                if (CWnd::GetFocus() == pChild)
                    break;
            }
        }
    }
    // Other size bars in the frame are deactivated with bDeactivateOthers FALSE, so the calls do
    // not recurse.
    if (bDeactivateOthers && pFrame != nullptr) {
        for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != nullptr;) {
            auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
            // A docked document's bar keeps its own activation, which follows its child.
            if (pBar == this || !pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)) ||
                pBar->IsKindOf(RUNTIME_CLASS(COXSizeViewBar)))
                continue;
            auto* pSizeBar = static_cast<COXSizeControlBar*>(pBar);
            if (pSizeBar->IsActive())
                pSizeBar->SetActive(FALSE, FALSE);
        }
    }
    // Activating makes this the frame's active size bar. Deactivating clears that only once focus
    // sits in the active MDI child or one of its children; otherwise the frame keeps pointing
    // here.
    if (pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(COXMDIFrameWndSizeDock))) {
        auto* pMDIFrame = static_cast<COXMDIFrameWndSizeDock*>(pFrame);
        if (bActive) {
            pMDIFrame->m_pActiveSizeBar = this;
        } else if (pMDIFrame->m_pActiveSizeBar == this) {
            CMDIChildWnd* pChild = pMDIFrame->MDIGetActive();
            CWnd* pNowFocus = CWnd::GetFocus();
            if (pChild != nullptr && pNowFocus != nullptr &&
                (pNowFocus == pChild || pChild->IsChild(pNowFocus)))
                pMDIFrame->m_pActiveSizeBar = nullptr;
        }
    }
    RedrawCaption();
}

// Focus outside the bar deactivates it without touching other bars. With no focus at all, an
// active bar is deactivated along with the others. Focus inside an inactive bar activates it and
// deactivates the others.
void COXSizeControlBar::OnUpdateCmdUI(CFrameWnd* /*pTarget*/, BOOL /*bDisableIfNoHndler*/) {
    CWnd* pFocus = CWnd::GetFocus();
    const BOOL bFocusHere = pFocus != nullptr && (pFocus == this || IsChild(pFocus));
    if (pFocus != nullptr && !bFocusHere) {
        if (m_bActive)
            SetActive(FALSE, FALSE);
        return;
    }
    if (bFocusHere != m_bActive)
        SetActive(bFocusHere, TRUE);
}

// The caption and both button rectangles are joined, so a single redraw covers them.
void COXSizeControlBar::RedrawCaption() {
    if (m_hWnd == nullptr)
        return;
    CRect rect = m_rectCaption;
    rect.UnionRect(&rect, &m_rectCloseBtn);
    rect.UnionRect(&rect, &m_rectResizeBtn);
    RedrawWindow(&rect, nullptr, kRedrawFrameNow);
}

// Paints straight onto the window DC without invalidating anything, so hot and pressed states show
// at once during mouse tracking.
void COXSizeControlBar::RedrawButtons() {
    if (m_hWnd == nullptr)
        return;
    CWindowDC dc(this);
    if (HasCloseButton())
        DrawCloseButton(&dc);
    if (HasResizeButton())
        DrawResizeButton(&dc);
}

// ---- showing and maximising ----

BOOL COXSizeControlBar::CanMaximize() {
    // Maximising needs a bar docked in a size dock bar, no pages in that dock bar's tab control,
    // and at least one other bar in its row.
    COXSizeDockBar* pDockBar = GetSizeDockBar();
    if (pDockBar == nullptr || IsFloating())
        return FALSE;
    COXDockTabCtrl* pTabs = pDockBar->GetDockTabCtrl();
    if (pTabs != nullptr && pTabs->GetItemCount() != 0)
        return FALSE;
    return pDockBar->CountBarsInRow(this) > 1;
}

// Nothing happens when visibility already matches. ShowControlBar is called with delayed layout
// (TRUE).
void COXSizeControlBar::ShowBar(BOOL bShow) {
    if (((GetStyle() & WS_VISIBLE) != 0) == (bShow != FALSE))
        return;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr)
        return;
    COXSizeDockBar* pDockBar = IsFloating() ? nullptr : GetSizeDockBar();
    COXDockTabCtrl* pTabs = pDockBar != nullptr ? pDockBar->GetDockTabCtrl() : nullptr;
    if (bShow) {
        // A bar that is a tab page is shown by selecting its page rather than by changing its
        // visibility.
        const int nPage = pTabs != nullptr ? pTabs->FindTab(this) : -1;
        if (nPage >= 0) {
            // A page shows by being selected.
            pTabs->SetCurSel(nPage);
            pTabs->Refresh();
            return;
        }
        pFrame->ShowControlBar(this, TRUE, TRUE);
        // A bar hidden from a group goes back to its place in it.
        if (pTabs != nullptr && m_nSavedTabIndex >= 0 && pDockBar->CountBarsInRow(this) > 1)
            pTabs->InsertTab(this, m_nSavedTabIndex, TRUE);
        return;
    }
    pFrame->ShowControlBar(this, FALSE, TRUE);
    // The page index is saved before removal, so ShowBar(TRUE) can put the bar back in its place.
    if (pTabs != nullptr && pTabs->GetItemCount() > 0) {
        m_nSavedTabIndex = pTabs->FindTab(this);
        pTabs->RemoveTab(this);
    }
}

// ---- the mouse ----

int COXSizeControlBar::HitTestButton(CPoint point) {
    if (HasCloseButton() && m_rectCloseBtn.PtInRect(point))
        return OX_BUTTON_CLOSE;
    if (HasResizeButton() && m_rectResizeBtn.PtInRect(point) && CanMaximize())
        return OX_BUTTON_RESIZE;
    return OX_BUTTON_NONE;
}

// For example, not docked horizontally, with a window 200 wide starting at 0, a cursor at x 50 and
// cxFloat 300: 300/200*50 gives 75, inside [5, 280]. Docked horizontally, the distance up from the
// bottom is scaled by cxFloat over the height instead. A floating bar keeps the cursor's vertical
// distance from its top; a docked bar always uses 10.
CPoint COXSizeControlBar::CalcGrabOffset(const CRect& rectWindow, int cxFloat, CPoint point, BOOL bHorzDocked,
                                         BOOL bFloating) {
    // The cursor keeps its relative place along the bar when it becomes a floating
    // frame. A bar of no extent has no relative place: it takes the nearest end.
    double dOffset = 0.0;
    int yOffset = point.y - rectWindow.top;
    if (bHorzDocked) {
        if (rectWindow.Height() > 0)
            dOffset = static_cast<double>(cxFloat) / rectWindow.Height() * (rectWindow.bottom - point.y);
    } else if (rectWindow.Width() > 0) {
        dOffset = static_cast<double>(cxFloat) / rectWindow.Width() * (point.x - rectWindow.left);
    }
    int xOffset = static_cast<int>(dOffset);
    if (xOffset < kMinGrabOffset)
        xOffset = kMinGrabOffset;
    else if (xOffset > cxFloat - kGrabOffsetEndMargin)
        xOffset = cxFloat - kGrabOffsetEndMargin;
    if (!bFloating)
        yOffset = kDockedGrabOffsetY;
    return CPoint(xOffset, yOffset);
}

void COXSizeControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
    // A floating bar is dragged by its frame, so the press gets default handling.
    if (IsFloating()) {
        CControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    m_nPressedButton = OX_BUTTON_NONE;
    const int nButton = HitTestButton(point);
    // A press on a button takes capture and marks that button both pressed and hot; the action
    // waits for the button-up.
    if (nButton != OX_BUTTON_NONE) {
        SetCapture();
        m_nPressedButton = m_nHotButton = nButton;
        RedrawButtons();
        return;
    }
    CWnd* pMainWnd = AfxGetMainWnd();
    // In docking mode, the press only records its point; OnMouseMove starts the live drag once the
    // mouse moves far enough.
    if (pMainWnd != nullptr && pMainWnd->SendMessage(WM_OX_QUERYDOCKINGMODE) != 0) {
        m_ptButtonDown = point;
        m_bDragPending = true;
        return;
    }
    CControlBar::OnLButtonDown(nFlags, point);
}

// Order of precedence: a running live drag, then a captured button press (tracking the hot
// button), then a pending drag, then default handling.
void COXSizeControlBar::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bTracking) {
        ContinueLiveDrag(point);
        return;
    }
    if (GetCapture() == this) {
        const int nHot = HitTestButton(point);
        if (nHot != m_nHotButton) {
            m_nHotButton = nHot;
            RedrawButtons();
        }
        return;
    }
    if (m_bDragPending && (nFlags & MK_LBUTTON) != 0) {
        // A move of 4 pixels along either axis starts the drag, for example (4,0); a move of (3,3)
        // stays pending.
        if (std::abs(point.x - m_ptButtonDown.x) >= kDragThreshold ||
            std::abs(point.y - m_ptButtonDown.y) >= kDragThreshold)
            StartLiveDrag(point);
        return;
    }
    CControlBar::OnMouseMove(nFlags, point);
}

void COXSizeControlBar::StartLiveDrag(CPoint point) {
    m_bDragPending = false;
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    // The window rectangle is taken to client coordinates, the same space as point, before the
    // grab offset is computed from the floating width.
    ScreenToClient(&rectWindow);
    const CPoint offset = CalcGrabOffset(rectWindow, m_FloatSize.cx, point,
                                         (m_dwStyle & CBRS_ORIENT_HORZ) != 0 && !IsFloating(), IsFloating());
    m_xGrabOffset = offset.x;
    m_yGrabOffset = offset.y;
    m_bTracking = true;
    SetCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
}

// Used when the drag starts from a floating frame's caption. For example, a frame at (300,200)
// with the cursor at (350,210) gives an offset of (50,10), so each move places the frame at the
// cursor minus (50,10).
void COXSizeControlBar::BeginLiveDragFromFrame(CPoint ptScreen) {
    // The cursor keeps its place over the floating frame whose caption it holds.
    CRect rectFrame;
    GetParentFrame()->GetWindowRect(&rectFrame);
    m_xGrabOffset = ptScreen.x - rectFrame.left;
    m_yGrabOffset = ptScreen.y - rectFrame.top;
    m_bDragPending = false;
    m_bTracking = true;
    SetCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
}

void COXSizeControlBar::StartLiveDragAt(CPoint ptScreen) {
    CPoint point = ptScreen;
    ScreenToClient(&point);
    StartLiveDrag(point);
}

void COXSizeControlBar::StopLiveDrag() {
    m_bTracking = false;
    if (GetCapture() == this)
        ReleaseCapture();
}

// Runs on every mouse move while tracking. Each move docks the bar or floats it again at the
// cursor.
void COXSizeControlBar::ContinueLiveDrag(CPoint point) {
    // What the moves before uncovered is painted before the bar moves on.
    MSG msg;
    // Pending paint messages are dispatched first. A WM_QUIT met here is posted again and ends the
    // drag.
    while (::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) {
        if (!::GetMessage(&msg, nullptr, WM_PAINT, WM_PAINT)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            StopLiveDrag();
            return;
        }
        ::DispatchMessage(&msg);
    }
    auto* pMainFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (pMainFrame == nullptr) {
        StopLiveDrag();
        return;
    }
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // Floated through the framework's call, the bar tells its new frame itself what the
    // size-dock frames' own call tells it: that it holds a sizeable bar now.
    if (m_pDockContext == nullptr) {
        pMainFrame->FloatControlBar(this, ptScreen, CBRS_ALIGN_TOP);
        SendMessage(WM_OX_FLOATED);
        return;
    }
    COXSizeDockBar* pDockBar = COXSizeDockBar::FindDockBarAtPoint(ptScreen, this);
    // A negative GetKeyState means Ctrl is held; holding Ctrl forces floating even over a dock
    // bar. Docking uses a rectangle of the window's size placed at the cursor.
    if (pDockBar != nullptr && ::GetKeyState(VK_CONTROL) >= 0) {
        CRect rectWindow;
        GetWindowRect(&rectWindow);
        const CRect rectDrop(ptScreen, rectWindow.Size());
        pDockBar->DockControlBar(this, &rectDrop);
        pMainFrame->RecalcLayout();
    } else {
        if (COXDockTabCtrl* pTabs = GetDockTabCtrl())
            pTabs->RemoveTab(this);
        // Leaving the tab group first keeps the strip from holding a page for a bar that now
        // floats.
        pMainFrame->FloatControlBar(this, ptScreen - CSize(m_xGrabOffset, m_yGrabOffset), CBRS_ALIGN_TOP);
        SendMessage(WM_OX_FLOATED);
    }
    // Reparenting may have taken the mouse away from the bar.
    if (GetCapture() != this)
        SetCapture();
}

void COXSizeControlBar::OnLButtonUp(UINT nFlags, CPoint point) {
    // Any button-up cancels a pending drag; a running live drag just ends.
    m_bDragPending = false;
    if (m_bTracking) {
        StopLiveDrag();
        return;
    }
    const int nPressed = m_nPressedButton;
    m_nPressedButton = m_nHotButton = OX_BUTTON_NONE;
    if (nPressed != OX_BUTTON_NONE)
        RedrawButtons();
    if (GetCapture() != this) {
        CControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    ReleaseCapture();
    // The action fires only if the mouse is released over the same button it pressed. Close hides
    // the bar through ShowBar, so it leaves its tab group. Resize toggles maximising of a docked
    // bar.
    if (nPressed == OX_BUTTON_NONE || HitTestButton(point) != nPressed)
        return;
    if (nPressed == OX_BUTTON_CLOSE) {
        ShowBar(FALSE);
    } else if (nPressed == OX_BUTTON_RESIZE && !IsFloating()) {
        if (COXSizeDockBar* pDockBar = GetSizeDockBar())
            pDockBar->MaximizeBar(this, !m_bMaximized);
    }
}

void COXSizeControlBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A double click away from any tool, on a docked bar with a dock context, toggles docking. In
    // docking mode the bar first leaves its tab group.
    if (!IsFloating() && m_pDockContext != nullptr && OnToolHitTest(point, nullptr) == -1) {
        CWnd* pMainWnd = AfxGetMainWnd();
        COXDockTabCtrl* pTabs = GetDockTabCtrl();
        if (pTabs != nullptr && pMainWnd != nullptr && pMainWnd->SendMessage(WM_OX_QUERYDOCKINGMODE) != 0)
            pTabs->RemoveTab(this);
        m_pDockContext->ToggleDocking();
        return;
    }
    CControlBar::OnLButtonDblClk(nFlags, point);
}

// The pressed button counts only while the mouse is over it; moving off while captured shows it
// released.
int COXSizeControlBar::GetPressedButton() const {
    return m_nHotButton == m_nPressedButton ? m_nPressedButton : OX_BUTTON_NONE;
}

// ---- size changes ----

void COXSizeControlBar::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
    CControlBar::OnWindowPosChanged(lpwndpos);
    CRect rect;
    GetWindowRect(&rect);
    const int cx = rect.Width();
    const int cy = rect.Height();
    // Bit 1 of nFlags marks a change of size and bit 2 a change between floating and docked. A bar
    // counts as floating when it has no dock bar or has CBRS_FLOATING.
    const int nFloating = (m_pDockBar == nullptr || (m_dwStyle & CBRS_FLOATING) != 0) ? 1 : 0;
    int nFlags = 0;
    if (nFloating != m_nLastFloating)
        nFlags |= 2;
    if (cx != m_cxLast || cy != m_cyLast)
        nFlags |= 1;
    if (nFlags != 0) {
        m_cxLast = cx;
        m_cyLast = cy;
        m_nLastFloating = nFloating;
        // The caption strip comes and goes with docking: a bar that keeps its size would
        // keep the client area of its last state.
        if ((nFlags & 2) != 0)
            SetWindowPos(nullptr, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        OnSizedOrDocked(cx, cy, nFloating, nFlags);
        RedrawWindow(nullptr, nullptr, kRedrawAllNow);
    }
    // The caption is laid out on every position change, even when nothing was noted above.
    GetDockbarSkin()->LayoutCaption(this);
    // Any size change ends the maximised state, and the resize button is redrawn to show it.
    if ((nFlags & 1) != 0 && m_bMaximized) {
        m_bMaximized = FALSE;
        RedrawButtons();
    }
}

// Does nothing here. It receives the window's width and height, the floating state as 0 or 1, and
// the bits described in OnWindowPosChanged.
void COXSizeControlBar::OnSizedOrDocked(int /*cx*/, int /*cy*/, BOOL /*bFloating*/, int /*nFlags*/) {}
