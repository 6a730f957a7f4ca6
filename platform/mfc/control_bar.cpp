/*
 * Gives a window its behaviour as a control bar of a frame: it joins the frame's list of bars when
 * created and leaves it when destroyed. It places itself when the frame lays out its bars through
 * WM_SIZEPARENT, and applies any show or hide put off by DelayShow at that point. It sends
 * commands and notifications on to its owner or frame. It shows status-line prompts for the tool
 * under the mouse, using PreTranslateMessage, two timers and the last-hit record in the thread
 * state. It paints its face and borders unless a control procedure below it paints.
 */
#include "platform/mfc/control_bar.h"

#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/docking.h"
#include "platform/mfc/frame.h"
#include "platform/user/def_window_proc.h"
#include "platform/user/dialog.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/system_params.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_TIMER()
    ON_MESSAGE(WM_SIZEPARENT, &CControlBar::OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

namespace {

// A prompt shows once the mouse has rested on a button this long; while one shows, the
// bar looks this often whether the mouse has left.
constexpr UINT_PTR kPromptWaitTimer = 0xE000;
constexpr UINT_PTR kPromptCheckTimer = 0xE001;
// Both waits are in milliseconds, as SetTimer takes them. The two ids differ so OnTimer can tell
// which timer fired, and OnDestroy kills both.
constexpr UINT kPromptWait = 300;
constexpr UINT kPromptCheck = 200;

// GetKeyState sets the high bit of its SHORT result while the key is down, so a held button reads
// as negative.
bool LeftButtonHeld() { return ::GetKeyState(VK_LBUTTON) < 0; }

}  // namespace

CControlBar::CControlBar()
    : m_dwStyle(0),
      m_dwDockStyle(0),
      m_pDockSite(nullptr),
      m_pDockBar(nullptr),
      m_pDockContext(nullptr),
      m_bAutoDelete(FALSE),
      m_cxLeftBorder(6),
      m_cxRightBorder(6),
      m_cyTopBorder(2),
      m_cyBottomBorder(2),
      m_cxDefaultGap(2),
      m_nMRUWidth(32767),
      m_nCount(0),
      m_pData(nullptr),
      m_nStateFlags(0) {}

// OnDestroy clears m_pDockSite after removing the bar, so this removal runs only for a bar whose
// window never went through OnDestroy.
CControlBar::~CControlBar() {
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    delete m_pDockContext;
}

BOOL CControlBar::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CWnd::PreCreateWindow(cs))
        return FALSE;
    // A bar's borders may lie under a neighbour (a small bar placed against a control):
    // painting them must not cover it.
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

// An unchanged style returns early, so OnBarStyleChange is called only for a real change, with the
// old and new styles.
void CControlBar::SetBarStyle(DWORD dwStyle) {
    if (m_dwStyle == dwStyle)
        return;
    DWORD old = m_dwStyle;
    m_dwStyle = dwStyle;
    OnBarStyleChange(old, dwStyle);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

// The rectangle's fields are read as four border widths, not as coordinates: right is the right
// border's width.
void CControlBar::SetBorders(LPCRECT lpRect) { SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

CRect CControlBar::GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }

CFrameWnd* CControlBar::GetDockingFrame() const {
    CFrameWnd* pFrame = GetParentFrame();
    return pFrame;
}

BOOL CControlBar::IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }

// delayHide wins over delayShow. A pending show counts as visible even before WS_VISIBLE is set.
BOOL CControlBar::IsVisible() const {
    if (m_nStateFlags & delayHide)
        return FALSE;
    return (m_nStateFlags & delayShow) || ((GetStyle() & WS_VISIBLE) != 0);
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle;
    if (!m_pDockContext && dwDockStyle)
        m_pDockContext = new CDockContext(this);
}

// AfxToolHitTest gives -1 where no tool lies. StartDrag is given screen coordinates, so the point
// is converted first.
void CControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
    // A dockable bar is dragged by any part that is not a tool of its own: a press on
    // a button is the button's.
    if (m_pDockContext && m_pDockBar && AfxToolHitTest(this, point) == -1) {
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (m_pDockContext && m_pDockBar && AfxToolHitTest(this, point) == -1) {
        m_pDockContext->ToggleDocking();
        return;
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

// Stretching gives 32767 in the stretched direction and 0 in the other, so a horizontal stretch
// gives (32767, 0). OnSizeParent clips this to the room it has.
CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    return CSize((bStretch && bHorz) ? 32767 : 0, (bStretch && !bHorz) ? 32767 : 0);
}

CSize CControlBar::CalcDynamicLayout(int, DWORD nMode) {
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

// A vertical bar swaps the borders: its left edge moves in by m_cyTopBorder (2 by default) and its
// top by m_cxLeftBorder (6 by default).
void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
    DWORD dwStyle = m_dwStyle;
    if (dwStyle & CBRS_BORDER_LEFT)
        rect.left += afxData.cxBorder2;
    if (dwStyle & CBRS_BORDER_TOP)
        rect.top += afxData.cyBorder2;
    if (dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= afxData.cxBorder2;
    if (dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= afxData.cyBorder2;
    if (bHorz) {
        rect.left += m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    } else {
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

// Only a change from the current WS_VISIBLE state is recorded. DelayShow(TRUE) on a bar already
// shown leaves both flags clear.
void CControlBar::DelayShow(BOOL bShow) {
    m_nStateFlags &= ~(delayHide | delayShow);
    if (bShow && (GetStyle() & WS_VISIBLE) == 0)
        m_nStateFlags |= delayShow;
    else if (!bShow && (GetStyle() & WS_VISIBLE) != 0)
        m_nStateFlags |= delayHide;
}

void CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout) {
    // A bar whose showing was put off shows or hides as the layout runs.
    if (m_nStateFlags & (delayHide | delayShow)) {
        // The flags are cleared here even when no deferred-position handle is open.
        UINT swpFlags = (m_nStateFlags & delayShow) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
        m_nStateFlags &= ~(delayHide | delayShow);
        if (lpLayout->hDWP)
            lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, nullptr, 0, 0, 0, 0,
                                              swpFlags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (IsDockBar())
        static_cast<CDockBar*>(this)->m_rectLayout = lpLayout->rect;
    // Visibility is read before RecalcDelayShow, because that call clears the delay flags that
    // IsVisible depends on.
    bool visibleAfter = IsVisible();
    RecalcDelayShow(lpLayout);
    DWORD dwStyle = m_dwStyle;
    // Hidden, unaligned and floating bars take no room from the frame's layout.
    if (!visibleAfter || (dwStyle & CBRS_ALIGN_ANY) == 0 || (dwStyle & CBRS_FLOATING))
        return 0;
    CRect rect(lpLayout->rect);
    CSize sizeAvail = rect.Size();
    DWORD dwMode = lpLayout->bStretch ? LM_STRETCH : 0;
    if (dwStyle & CBRS_ORIENT_HORZ)
        dwMode |= LM_HORZ | LM_HORZDOCK;
    else
        dwMode |= LM_VERTDOCK;
    CSize size = CalcDynamicLayout(-1, dwMode);
    // Take a stretched horizontal bar in an 800×600 rectangle: it asks for (32767, 0), which
    // becomes (800, 0) after clipping.
    size.cx = std::min(size.cx, sizeAvail.cx);
    size.cy = std::min(size.cy, sizeAvail.cy);
    if (dwStyle & CBRS_ORIENT_HORZ) {
        lpLayout->sizeTotal.cy += size.cy;
        lpLayout->sizeTotal.cx = std::max(lpLayout->sizeTotal.cx, size.cx);
        // A top bar keeps rect's top and pushes the remaining layout rectangle down. A bottom bar
        // moves its own top up from the bottom edge instead.
        if (dwStyle & CBRS_ALIGN_TOP) {
            lpLayout->rect.top += size.cy;
        } else if (dwStyle & CBRS_ALIGN_BOTTOM) {
            rect.top = rect.bottom - size.cy;
            lpLayout->rect.bottom -= size.cy;
        }
    } else {
        lpLayout->sizeTotal.cx += size.cx;
        lpLayout->sizeTotal.cy = std::max(lpLayout->sizeTotal.cy, size.cy);
        if (dwStyle & CBRS_ALIGN_LEFT) {
            lpLayout->rect.left += size.cx;
        } else if (dwStyle & CBRS_ALIGN_RIGHT) {
            rect.left = rect.right - size.cx;
            lpLayout->rect.right -= size.cx;
        }
    }
    // The bar's final rectangle is its chosen top-left corner plus the clipped size.
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    if (lpLayout->hDWP)
        AfxRepositionWindow(lpLayout, m_hWnd, &rect);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    // wParam is passed on as the BOOL for OnUpdateCmdUI. Commands are updated against the dock
    // site, or else the parent frame.
    CFrameWnd* pTarget = m_pDockSite ? m_pDockSite : GetParentFrame();
    if (pTarget)
        OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}

int CControlBar::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The frame keeps a list of its bars for layout, the View menu and saved states.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame) {
        m_pDockSite = pFrame;
        m_pDockSite->AddControlBar(this);
    }
    return 0;
}

void CControlBar::OnDestroy() {
    // The timers are killed so that neither fires against a window that is gone.
    KillTimer(kPromptWaitTimer);
    KillTimer(kPromptCheckTimer);
    // A dock bar must not keep a bar whose window is gone.
    if (m_pDockBar && m_pDockBar->m_hWnd && !IsDockBar()) {
        int nPos = m_pDockBar->FindBar(this);
        // Entry 0 is never removed. After a removal, two null entries that end up side by side are
        // merged into one.
        if (nPos > 0) {
            m_pDockBar->m_arrBars.RemoveAt(nPos);
            if (nPos < m_pDockBar->m_arrBars.GetSize() && m_pDockBar->m_arrBars[nPos - 1] == nullptr &&
                m_pDockBar->m_arrBars[nPos] == nullptr)
                m_pDockBar->m_arrBars.RemoveAt(nPos);
        }
        m_pDockBar = nullptr;
    }
    if (m_pDockSite) {
        m_pDockSite->RemoveControlBar(this);
        m_pDockSite = nullptr;
    }
    CWnd::OnDestroy();
}

// With m_bAutoDelete set, the object frees itself after its window's last message. The constructor
// leaves it FALSE, so by default the owner frees the bar.
void CControlBar::PostNcDestroy() {
    if (m_bAutoDelete)
        delete this;
}

// The notify target is the owner window if it still exists. Otherwise it is the dock site, unless
// that window is this bar itself, and otherwise the parent.
CWnd* CControlBar::GetNotifyTarget() const {
    if (m_hWndOwner && ::IsWindow(m_hWndOwner))
        return FromHandle(m_hWndOwner);
    if (m_pDockSite && m_pDockSite->m_hWnd && m_pDockSite->m_hWnd != m_hWnd)
        return m_pDockSite;
    return GetParent();
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COMMAND && message != WM_NOTIFY)
        return CWnd::WindowProc(message, wParam, lParam);
    LRESULT lResult = 0;
    // The bar's own message map sees a command first. Only an unhandled one is forwarded.
    if (OnWndMsg(message, wParam, lParam, &lResult))
        return lResult;
    // A docked toolbar's buttons, a dialog bar's controls and the tooltip's questions
    // are the owner's business.
    CWnd* pTarget = GetNotifyTarget();
    // A target that is this bar's own window is skipped, so the message is not sent back to
    // itself.
    if (pTarget && pTarget->m_hWnd && pTarget->m_hWnd != m_hWnd)
        return pTarget->SendMessage(message, wParam, lParam);
    return DefWindowProc(message, wParam, lParam);
}

void CControlBar::SetStatusText(INT_PTR nHit) {
    CWnd* pTarget = GetNotifyTarget();
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    // A -1 clears the prompt, but the idle message is sent only if this bar had set one. The
    // statusSet flag keeps repeated clears from sending it again.
    if (nHit == -1) {
        KillTimer(kPromptCheckTimer);
        if (!(m_nStateFlags & statusSet))
            return;
        m_nStateFlags &= ~static_cast<UINT>(statusSet);
        if (pTarget && pTarget->m_hWnd)
            pTarget->SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
        return;
    }
    if (pTarget && pTarget->m_hWnd)
        pTarget->SendMessage(WM_SETMESSAGESTRING, static_cast<WPARAM>(nHit));
    m_nStateFlags |= statusSet;
    // Recording this bar in the thread state lets PreTranslateMessage and OnTimer tell that the
    // prompt showing is this bar's.
    state->m_pLastStatus = this;
    // No message comes when the mouse leaves the bar: a timer watches for it.
    SetTimer(kPromptCheckTimer, kPromptCheck, nullptr);
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    UINT message = pMsg->message;
    bool press = message == WM_LBUTTONDOWN || message == WM_NCLBUTTONDOWN;
    bool release = message == WM_LBUTTONUP || message == WM_NCLBUTTONUP;
    // Without CBRS_FLYBY, a bar prompts only on presses and releases, never on plain moves.
    if (!AfxIsMouseMessage(message) || (!(m_dwStyle & CBRS_FLYBY) && !press && !release))
        return FALSE;
    // Only messages of this bar's own windows: a bar inside this one (a toolbar on a
    // dock bar) prompts for its own buttons.
    HWND hWnd = pMsg->hwnd;
    // Walks up from the message's window to this bar. Any control bar met on the way owns the
    // message instead.
    for (; hWnd && hWnd != m_hWnd; hWnd = ::GetParent(hWnd))
        if (dynamic_cast<CControlBar*>(FromHandlePermanent(hWnd)))
            return FALSE;
    if (hWnd != m_hWnd)
        return FALSE;

    _AFX_THREAD_STATE* state = AfxGetThreadState();
    INT_PTR nHit = AfxToolHitTest(this, AfxMouseMessagePoint(this, pMsg));
    // For example, a move with the button still down after a press counts as held. On a release,
    // held is always false.
    bool held = press || (!release && LeftButtonHeld());
    // While the button is held the prompt stays with the one pressed.
    if (held && !press && state->m_pLastStatus == this)
        nHit = state->m_nLastStatus;
    // A release always ends the prompt. Leaving the tools ends it only when no button is held.
    if (release) {
        KillTimer(kPromptWaitTimer);
        SetStatusText(-1);
    } else if (nHit < 0) {
        if (!held) {
            KillTimer(kPromptWaitTimer);
            SetStatusText(-1);
        }
    } else if (press || (m_nStateFlags & statusSet)) {
        // A prompt already showing follows the mouse at once.
        SetStatusText(nHit);
    } else if (nHit != state->m_nLastStatus || state->m_pLastStatus != this) {
        SetTimer(kPromptWaitTimer, kPromptWait, nullptr);
    }
    state->m_nLastStatus = nHit;
    state->m_pLastStatus = this;
    return FALSE;
}

void CControlBar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kPromptWaitTimer && nIDEvent != kPromptCheckTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // Where the mouse is now decides.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    HWND hWndUnder = ::WindowFromPoint(cursor);
    INT_PTR nHit = -1;
    // A point over another window, even an overlapping one, counts as no tool.
    if (hWndUnder == m_hWnd || ::IsChild(m_hWnd, hWndUnder)) {
        CPoint point(cursor);
        ScreenToClient(&point);
        nHit = AfxToolHitTest(this, point);
    }
    // The wait timer runs once and shows the prompt only if the mouse still rests on a tool.
    if (nIDEvent == kPromptWaitTimer) {
        KillTimer(kPromptWaitTimer);
        if (nHit >= 0)
            SetStatusText(nHit);
        return;
    }
    // The check timer clears the prompt once the mouse is off every tool with the button up.
    // Resetting m_nLastStatus makes a return to the same tool wait again.
    if (nHit < 0 && !LeftButtonHeld()) {
        SetStatusText(-1);
        _AFX_THREAD_STATE* state = AfxGetThreadState();
        if (state->m_pLastStatus == this)
            state->m_nLastStatus = -1;
    }
}

// Each side is a 1-pixel shadow line with a highlight line inside it. The rectangle then shrinks
// by 2, so the left and right lines span only the height left after the top and bottom, and the
// caller gets the inner area.
void CControlBar::DrawBorders(CDC* pDC, CRect& rect) {
    DWORD dwStyle = m_dwStyle;
    if (!(dwStyle & CBRS_BORDER_ANY))
        return;
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (dwStyle & CBRS_BORDER_TOP) {
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
        pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, hilite);
        rect.top += 2;
    }
    if (dwStyle & CBRS_BORDER_BOTTOM) {
        pDC->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, shadow);
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, hilite);
        rect.bottom -= 2;
    }
    if (dwStyle & CBRS_BORDER_LEFT) {
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), shadow);
        pDC->FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), hilite);
        rect.left += 2;
    }
    if (dwStyle & CBRS_BORDER_RIGHT) {
        pDC->FillSolidRect(rect.right - 2, rect.top, 1, rect.Height(), shadow);
        pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), hilite);
        rect.right -= 2;
    }
}

// The rectangles are made relative to the window's corner. With the window at screen (100, 50) and
// the client area at (103, 52), the client rectangle becomes offset (3, 2).
void CControlBar::EraseNonClient() {
    // The bar's face around its client area, then its border lines.
    CWindowDC dc(this);
    CRect rect;
    GetWindowRect(&rect);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    client.OffsetRect(-rect.left, -rect.top);
    rect.OffsetRect(-rect.left, -rect.top);
    dc.ExcludeClipRect(&client);
    dc.FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    DrawBorders(&dc, rect);
}

void CControlBar::DoPaint(CDC* pDC) {
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    DrawBorders(pDC, rect);
}

void CControlBar::OnPaint() {
    // A bar that is a control's own window (toolbar, status bar, rebar) has the control's
    // procedure below the library's, and that procedure paints its buttons, panes or
    // bands. A bar on the window system's or the dialog manager's default procedure (the
    // library's own bars, a dialog bar) gets the control-bar face here.
    const WNDPROC super = *GetSuperWndProcAddr();
    // Default lets the control's own procedure handle the pending paint message. The CPaintDC path
    // below is used only for the default procedures.
    if (super && super != &::DefWindowProcA && super != &::DefDlgProcA) {
        Default();
        return;
    }
    CPaintDC dc(this);
    DoPaint(&dc);
}
