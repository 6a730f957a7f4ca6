/*
 * Shows a popup window with formatted tip text for registered tools: rectangles or whole windows,
 * toolbar buttons, menu items, or any given screen point. Messages relayed from the application
 * reach RelayEvent, which finds the tool under the cursor through FindTool and hands it to
 * SetNewToolTip. Four timers then drive the state through hidden, fading in, shown and fading out,
 * via ShowTip, FadeIn, HideTooltip and FadeOut. PrepareTooltip measures the text with m_drawer,
 * places the window with PlaceTooltip, builds the body-plus-anchor region and caches the
 * background and the screen beneath it. Render composites those caches on each paint. Create must
 * run first, since RelayEvent does nothing without this window and a parent.
 */
#include "controls/tooltip/pp_tooltip.h"

#include <algorithm>

namespace {

// Registered by the constructor when absent and used by Create for every tooltip window.
constexpr char kTipClass[] = "CPPToolTip";
// Transparency changes by this many percent per fade timer tick.
constexpr int kFadeStep = 20;
// The class name of an open popup menu.
constexpr char kMenuWindowClass[] = "#32768";
// Position flags for menu tips, tested in ShowMenuTip: a centering flag takes precedence over the
// right or bottom flag on the same axis.
constexpr UINT kMenuTipCenterX = 2;
constexpr UINT kMenuTipRightX = 1;
constexpr UINT kMenuTipCenterY = 32;
constexpr UINT kMenuTipBottomY = 16;
// Compared with the low word of the menu flags in ShowMenuTip.
constexpr UINT kMenuClosed = 0xFFFF;

bool IsGroupBox(HWND hwnd) {
    char name[32] = {};
    ::GetClassNameA(hwnd, name, sizeof(name));
    // The low four style bits hold a button's type. Group boxes are passed over in
    // ChildUnderPoint, so the controls they enclose can be found.
    return ::lstrcmpiA(name, "Button") == 0 && (::GetWindowLong(hwnd, GWL_STYLE) & 0x0F) == BS_GROUPBOX;
}

// Window texts in diagnostic mode: no markup, and short.
CString ShortenForDescription(CString text) {
    // Replacing "<" stops window texts from being read as tags. Texts longer than 25 characters
    // keep 21 and gain " ..." to make 25.
    text.Replace('<', '?');
    if (text.GetLength() > 25)
        text = text.Left(21) + " ...";
    return text;
}

CString ClassNameOf(HWND hwnd) {
    // One extra zeroed character beyond the count given keeps the buffer terminated.
    char name[129] = {};
    ::GetClassNameA(hwnd, name, 128);
    return name;
}

CString TitleOf(HWND hwnd) {
    char title[129] = {};
    ::GetWindowTextA(hwnd, title, 128);
    return title;
}

bool ValidDirection(UINT direction) {
    // The low four bits give the place along an edge (0 to 2) and the remaining bits give the edge
    // (0, 16, 32 or 48). For example, 17 is valid, while 19 and 64 are not; an invalid direction
    // gets no anchor.
    const UINT edge = direction & ~0x0Fu;
    return (direction & 0x0F) <= 2 && (edge == 0 || edge == 16 || edge == 32 || edge == 48);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPPToolTip, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_ACTIVATEAPP()
    ON_MESSAGE(CPPToolTip::UDM_TOOLTIP_REPAINT, &CPPToolTip::OnRepaintWindow)
END_MESSAGE_MAP()

CPPToolTip::CPPToolTip() {
    // The defaults use the system's tip colors. The border brush made here belongs to this object
    // and is freed by SetBorder or the destructor.
    const COLORREF info = ::GetSysColor(COLOR_INFOBK);
    m_defaults.crBegin = m_defaults.crMid = m_defaults.crEnd = info;
    m_defaults.nDirection = PPTOOLTIP_BOTTOMEDGE_LEFT;
    m_hbrBorder = ::CreateSolidBrush(::GetSysColor(COLOR_INFOTEXT));
    WNDCLASS wc{};
    // The class is registered only when absent, so several tooltips share it; if registration
    // fails, a resource exception is thrown.
    if (!::GetClassInfo(AfxGetInstanceHandle(), kTipClass, &wc)) {
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kTipClass;
        if (!AfxRegisterClass(&wc))
            AfxThrowResourceException();
    }
}

CPPToolTip::~CPPToolTip() {
    FreeBitmaps();
    if (m_hrgnTooltip)
        ::DeleteObject(m_hrgnTooltip);
    m_tools.clear();
    if (m_hbrBorder)
        ::DeleteObject(m_hbrBorder);
    m_toolbars.clear();
    if (m_hWnd)
        CWnd::DestroyWindow();
}

BOOL CPPToolTip::Create(CWnd* pParentWnd, BOOL bBalloon) {
    // A null parent is accepted, but RelayEvent then does nothing.
    m_hParentWnd = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kTipClass, nullptr, WS_POPUP, CRect(0, 0, 0, 0), pParentWnd, 0))
        return FALSE;
    static const int kBalloon[PPTTSZ_MAX_SIZES] = {16, 16, 12, 12, 12, 16, 16, 0, 0};
    static const int kRectangle[PPTTSZ_MAX_SIZES] = {0, 0, 3, 1, 0, 0, 0, 0, 0};
    // Either preset fills m_nSizes, whose entries are read through the PPTTSZ_ indices.
    std::copy(std::begin(bBalloon ? kBalloon : kRectangle), std::end(bBalloon ? kBalloon : kRectangle), m_nSizes);
    // The drawer then sends UDM_TOOLTIP_REPAINT to this window, and OnRepaintWindow handles it.
    m_drawer.SetHoverNotify(m_hWnd, UDM_TOOLTIP_REPAINT);
    return TRUE;
}

BOOL CPPToolTip::DestroyWindow() {
    // Pop runs first, so the timers are killed and the state reset while the window still exists.
    Pop();
    return CWnd::DestroyWindow();
}

BOOL CPPToolTip::PreTranslateMessage(MSG* pMsg) {
    RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------- tools

void CPPToolTip::AddTool(CWnd* pWnd, const ToolInfo& ti) {
    // Tools are kept per window handle. A tool with the same bounds as an existing one replaces
    // it, so each window holds at most one tool per rectangle.
    if (!pWnd || !pWnd->GetSafeHwnd())
        return;
    std::vector<ToolInfo>& tools = m_tools[pWnd->GetSafeHwnd()];
    for (ToolInfo& existing : tools) {
        if (existing.rectBounds == ti.rectBounds) {
            existing = ti;
            return;
        }
    }
    tools.push_back(ti);
}

void CPPToolTip::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRect, UINT nIDTool) {
    ToolInfo ti;
    ti.nIDTool = nIDTool;
    // A null text becomes empty, and PrepareTooltip never shows an empty tip.
    ti.sTooltip = lpszText ? lpszText : "";
    if (lpRect)
        ti.rectBounds = *lpRect;
    AddTool(pWnd, ti);
}

void CPPToolTip::AddTool(CWnd* pWnd, UINT nIdText, LPCRECT lpRect, UINT nIDTool) {
    CString text;
    // If the string cannot be loaded, text stays empty.
    text.LoadString(nIdText);
    AddTool(pWnd, text, lpRect, nIDTool);
}

CString CPPToolTip::IconTable(LPCTSTR lpszText, HICON hIcon) {
    // The program handed this icon over: only now may markup name it by its number.
    m_drawer.RegisterIcon(hIcon);
    CString text;
    // The icon goes in the first cell and the text in the second. The text is inserted as markup,
    // so its tags take effect.
    text.Format("<table><tr><td><icon handle=0x%X></td><td>%s</td></tr></table>",
                static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hIcon)), lpszText ? lpszText : "");
    return text;
}

CString CPPToolTip::ResourceIconTable(LPCTSTR lpszText, UINT nIdIcon, CSize szIcon) {
    CString text;
    text.Format("<table><tr><td><icon idres=%d width=%d height=%d></td><td>%s</td></tr></table>",
                static_cast<int>(nIdIcon), szIcon.cx, szIcon.cy, lpszText ? lpszText : "");
    return text;
}

void CPPToolTip::AddTool(CWnd* pWnd, LPCTSTR lpszText, HICON hIcon, LPCRECT lpRect, UINT nIDTool) {
    AddTool(pWnd, IconTable(lpszText, hIcon), lpRect, nIDTool);
}

void CPPToolTip::AddTool(CWnd* pWnd, LPCTSTR lpszText, UINT nIdIcon, CSize szIcon, LPCRECT lpRect, UINT nIDTool) {
    AddTool(pWnd, ResourceIconTable(lpszText, nIdIcon, szIcon), lpRect, nIDTool);
}

void CPPToolTip::DelTool(CWnd* pWnd, LPCRECT lpRect) {
    if (!pWnd)
        return;
    // With no rect, all the window's tools go; otherwise only those with equal bounds do. A window
    // left with no tools loses its entry.
    auto it = m_tools.find(pWnd->GetSafeHwnd());
    if (it == m_tools.end())
        return;
    if (!lpRect) {
        m_tools.erase(it);
        return;
    }
    const CRect rect(*lpRect);
    auto& tools = it->second;
    tools.erase(std::remove_if(tools.begin(), tools.end(), [&](const ToolInfo& t) { return t.rectBounds == rect; }),
                tools.end());
    if (tools.empty())
        m_tools.erase(it);
}

void CPPToolTip::RemoveAllTools() {
    m_tools.clear();
    m_toolbars.clear();
}

void CPPToolTip::AddToolBar(CToolBar* pBar) {
    if (!pBar || !pBar->GetSafeHwnd())
        return;
    // A toolbar is listed once. Clearing CBRS_TOOLTIPS keeps the bar from showing its own tips
    // alongside these.
    if (std::find(m_toolbars.begin(), m_toolbars.end(), pBar->GetSafeHwnd()) == m_toolbars.end())
        m_toolbars.push_back(pBar->GetSafeHwnd());
    pBar->SetBarStyle(pBar->GetBarStyle() & ~CBRS_TOOLTIPS);
}

// ---------------------------------------------------------------- finding tools

HWND CPPToolTip::ChildUnderPoint(CPoint ptClient, bool skipDisabled) const {
    // Walks the direct children in z-order and returns the first whose window rect, mapped to
    // parent client coordinates, contains the point. Skipped are this tooltip, hidden windows,
    // group boxes, and disabled windows when asked.
    for (HWND child = ::GetWindow(m_hParentWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == m_hWnd || !::IsWindowVisible(child) || (skipDisabled && !::IsWindowEnabled(child)) ||
            IsGroupBox(child))
            continue;
        RECT rect;
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, m_hParentWnd, reinterpret_cast<LPPOINT>(&rect), 2);
        if (::PtInRect(&rect, ptClient))
            return child;
    }
    return nullptr;
}

bool CPPToolTip::FindToolInWindow(HWND hwnd, CPoint ptClient, ToolInfo& ti) const {
    auto it = m_tools.find(hwnd);
    if (it == m_tools.end() || it->second.empty())
        return false;
    const auto& tools = it->second;
    // A window whose only tool has empty bounds matches anywhere. With several tools, an empty
    // rectangle never contains a point, so such tools never match.
    if (tools.size() == 1 && tools[0].rectBounds.IsRectEmpty()) {
        ti = tools[0];
        return true;
    }
    CPoint pt = ptClient;
    if (hwnd != m_hParentWnd)
        ::MapWindowPoints(m_hParentWnd, hwnd, &pt, 1);
    // In a scroll view the point is moved to document coordinates, so its tool bounds are given in
    // scrolled coordinates. The first tool containing the point wins.
    if (auto* view = dynamic_cast<CScrollView*>(CWnd::FromHandlePermanent(hwnd)))
        pt += view->GetScrollPosition();
    for (const ToolInfo& tool : tools) {
        if (tool.rectBounds.PtInRect(pt)) {
            ti = tool;
            return true;
        }
    }
    return false;
}

bool CPPToolTip::FindToolBarItem(HWND hwnd, CPoint ptScreen, ToolInfo& ti) const {
    if (std::find(m_toolbars.begin(), m_toolbars.end(), hwnd) == m_toolbars.end())
        return false;
    auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandlePermanent(hwnd));
    if (!bar)
        return false;
    CPoint pt = ptScreen;
    ::ScreenToClient(hwnd, &pt);
    for (int i = 0; i < bar->GetCount(); ++i) {
        CRect item;
        bar->GetItemRect(i, &item);
        const UINT id = bar->GetItemID(i);
        // Items with ID 0 are never tipped. A match takes the item rect as its bounds, so moving
        // within one button counts as the same tool.
        if (id == 0 || !item.PtInRect(pt))
            continue;
        ti = ToolInfo{};
        ti.nIDTool = id;
        ti.rectBounds = item;
        ti.sTooltip = m_drawer.GetResStringLine(id, 1);
        return true;
    }
    return false;
}

bool CPPToolTip::FindTool(CPoint ptClient, HWND& hwndTool, ToolInfo& ti) const {
    CPoint screen = ptClient;
    ::ClientToScreen(m_hParentWnd, &screen);
    // Toolbar buttons come first, then the tools of the child under the point, then those of its
    // parent, or of m_hParentWnd itself when no child is there.
    HWND under = ::WindowFromPoint(screen);
    if (FindToolBarItem(under, screen, ti)) {
        hwndTool = under;
        return true;
    }
    HWND child = ChildUnderPoint(ptClient, true);
    if (child && FindToolInWindow(child, ptClient, ti)) {
        hwndTool = child;
        return true;
    }
    HWND parent = child ? ::GetParent(child) : m_hParentWnd;
    if (parent && FindToolInWindow(parent, ptClient, ti)) {
        hwndTool = parent;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- relayed messages

void CPPToolTip::RelayEvent(MSG* pMsg) {
    if (!pMsg || !m_hWnd || !m_hParentWnd)
        return;
    switch (pMsg->message) {
    case WM_MOUSEMOVE: {
        // Tips at a point ignore mouse movement, so they stay until something pops or hides them.
        if (m_nTooltipType == TIP_AT_POINT || m_nNextTooltipType == TIP_AT_POINT)
            return;
        CPoint pt;
        ::GetCursorPos(&pt);
        // Repeated moves to the same screen position are ignored.
        if (pt == m_ptOriginal)
            return;
        m_ptOriginal = pt;
        CPoint ptClient = pt;
        ::ScreenToClient(m_hParentWnd, &ptClient);
        if (m_bDebugMode) {
            ToolInfo ti;
            // In diagnostic mode the description of the window under the cursor is shown instead
            // of any tool, keyed by this window's handle.
            ti.sTooltip = DescribeWindow(ptClient);
            SetNewToolTip(m_hWnd, ti, TRUE, TIP_TOOL);
            return;
        }
        // With the cursor over the tip itself, a tracking tip stays as it is; otherwise
        // PPTOOLTIP_NOCLOSE_OVER restarts the auto-pop timer, and without it the tip hides.
        if (::IsWindowVisible(m_hWnd) && ::WindowFromPoint(pt) == m_hWnd) {
            if (!(Behaviour() & PPTOOLTIP_TRACKING_MOUSE)) {
                if (Behaviour() & PPTOOLTIP_NOCLOSE_OVER)
                    StartAutoPop();
                else
                    HideTooltip();
            }
            return;
        }
        HWND hwndTool = nullptr;
        ToolInfo ti;
        if (!FindTool(ptClient, hwndTool, ti)) {
            // Forgetting the shown tool lets the same tool show again once the cursor comes back.
            m_hwndDisplayedTool = nullptr;
            m_tiDisplayed.rectBounds.SetRectEmpty();
            KillTimer(TIMER_TOOLTIP_SHOW);
            HideTooltip();
            return;
        }
        if (hwndTool == m_hwndDisplayedTool && ti.rectBounds == m_tiDisplayed.rectBounds) {
            const UINT behaviour = Behaviour();
            if (behaviour & PPTOOLTIP_TRACKING_MOUSE) {
                StartAutoPop();
                // The window moves so that its anchor stays on the cursor, the same offset
                // PrepareTooltip uses.
                const CPoint offset(pt.x - m_ptAnchor.x, pt.y - m_ptAnchor.y);
                ::SetWindowPos(m_hWnd, nullptr, offset.x, offset.y, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            } else if (behaviour & PPTOOLTIP_CLOSE_LEAVEWND) {
                StartAutoPop();
            } else if (behaviour & PPTOOLTIP_MULTIPLE_SHOW) {
                SetNewToolTip(hwndTool, ti, TRUE, TIP_TOOL);
            } else {
                HideTooltip();
            }
            return;
        }
        SetNewToolTip(hwndTool, ti, TRUE, TIP_TOOL);
        return;
    }
    case WM_LBUTTONDOWN: {
        CPoint pt;
        ::GetCursorPos(&pt);
        if (::IsWindowVisible(m_hWnd) && ::WindowFromPoint(pt) == m_hWnd) {
            ::ScreenToClient(m_hWnd, &pt);
            // A click on the tip reaches the drawer in the tip's client coordinates before the tip
            // hides.
            m_drawer.OnLButtonDown(pt);
        }
        HideTooltip();
        return;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // These clicks, wheel turns and keys remove the tip at once, without a fade.
        Pop();
        return;
    default:
        return;
    }
}

void CPPToolTip::OnEnterIdle(UINT nWhy, CWnd* pWho) {
    // Only menu tips that are appearing or shown react. They hide once the cursor leaves the menu
    // window pWho.
    if (nWhy != MSGF_MENU || m_nTooltipType != TIP_MENU)
        return;
    if (m_nTooltipState != STATE_FADING_IN && m_nTooltipState != STATE_SHOWN)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    if (!pWho || ::WindowFromPoint(pt) != pWho->GetSafeHwnd())
        HideTooltip();
}

// ---------------------------------------------------------------- showing and hiding

void CPPToolTip::SetNewToolTip(HWND hwnd, const ToolInfo& ti, BOOL bDelay, int nType) {
    // A visible tip starts hiding. The new tip is stored; it starts now if the state is already
    // hidden, and otherwise is queued for FadeOut to start once the old tip is gone.
    if (m_nTooltipState == STATE_FADING_IN || m_nTooltipState == STATE_SHOWN)
        HideTooltip();
    m_nNextTooltipType = nType;
    m_hwndNextTool = hwnd;
    m_tiNext = ti;
    if (m_nTooltipState == STATE_HIDDEN) {
        StartShowing(bDelay);
    } else {
        m_bNextTooltip = TRUE;
        m_bDelayNextTooltip = bDelay;
    }
}

void CPPToolTip::StartShowing(BOOL bDelay) {
    // A zero initial delay shows the tip at once, even when a delay is asked for.
    if (bDelay && m_nTimeInitial)
        SetTimer(TIMER_TOOLTIP_SHOW, m_nTimeInitial, nullptr);
    else
        ShowTip();
}

void CPPToolTip::StartAutoPop() {
    KillTimer(TIMER_TOOLTIP_HIDE);
    // Restarting the timer means a zero time or PPTOOLTIP_DISABLE_AUTOPOP leaves the tip up until
    // something else hides it.
    if (m_nTimeAutoPop && !(Behaviour() & PPTOOLTIP_DISABLE_AUTOPOP))
        SetTimer(TIMER_TOOLTIP_HIDE, m_nTimeAutoPop, nullptr);
}

void CPPToolTip::ShowTip() {
    KillTimer(TIMER_TOOLTIP_SHOW);
    CPoint pt = m_ptOriginal;
    // Tool tips are dropped when the cursor has moved since they were requested. Tips at a point
    // and menu tips compare m_ptOriginal with itself, so they always go on.
    if (m_nNextTooltipType != TIP_AT_POINT && m_nNextTooltipType != TIP_MENU)
        ::GetCursorPos(&pt);
    if (pt != m_ptOriginal) {
        if (m_nTooltipState == STATE_FADING_IN || m_nTooltipState == STATE_SHOWN)
            HideTooltip();
        return;
    }
    // A tip starts only from the hidden state.
    if (m_nTooltipState != STATE_HIDDEN)
        return;
    m_nTooltipState = STATE_FADING_IN;
    m_nTooltipType = m_nNextTooltipType;
    m_hwndDisplayedTool = m_hwndNextTool;
    m_tiDisplayed = m_tiNext;
    // On failure, such as empty text, the state falls back to hidden.
    if (!PrepareTooltip()) {
        m_nTooltipState = STATE_HIDDEN;
        m_nTooltipType = m_nNextTooltipType = TIP_NONE;
        if (::IsWindowVisible(m_hWnd))
            ShowWindow(SW_HIDE);
        return;
    }
    // When fading in, PrepareTooltip starts at full transparency, and FadeIn ticks down to the
    // tool's own value.
    if (m_bFadeInOn && m_nTimeFadeIn) {
        SetTimer(TIMER_TOOLTIP_FADEIN, m_nTimeFadeIn, nullptr);
    } else {
        m_nTooltipState = STATE_SHOWN;
        StartAutoPop();
    }
}

void CPPToolTip::HideTooltip() {
    KillTimer(TIMER_TOOLTIP_SHOW);
    KillTimer(TIMER_TOOLTIP_FADEIN);
    KillTimer(TIMER_TOOLTIP_HIDE);
    // Pending timers are killed first, so a tip waiting to show is cancelled even when nothing is
    // visible.
    if (m_nTooltipState == STATE_FADING_OUT || m_nTooltipState == STATE_HIDDEN)
        return;
    m_nTooltipState = STATE_FADING_OUT;
    if (m_bFadeOutOn && m_nTimeFadeOut) {
        SetTimer(TIMER_TOOLTIP_FADEOUT, m_nTimeFadeOut, nullptr);
    } else {
        // With transparency at 100, FadeOut completes in this single call.
        m_nTransparency = 100;
        FadeOut();
    }
}

void CPPToolTip::FadeIn() {
    const int target = m_tiDisplayed.nTransparency;
    // For example, with a target of 30 the steps are 100, 80, 60 and 40, then 20 is clamped back
    // to 30. The tip counts as shown on that fourth tick, and auto-pop starts.
    m_nTransparency = std::max(m_nTransparency - kFadeStep, 0);
    if (m_nTransparency <= target) {
        m_nTransparency = target;
        KillTimer(TIMER_TOOLTIP_FADEIN);
        m_nTooltipState = STATE_SHOWN;
        StartAutoPop();
    }
    Redraw();
}

void CPPToolTip::FadeOut() {
    // For example, from 30 the steps are 50, 70 and 90; at 90 the next tick jumps to 100, and the
    // tip hides.
    m_nTransparency = m_nTransparency < 80 ? m_nTransparency + kFadeStep : 100;
    if (m_nTransparency < 100) {
        Redraw();
        return;
    }
    KillTimer(TIMER_TOOLTIP_FADEOUT);
    ShowWindow(SW_HIDE);
    m_nTooltipState = STATE_HIDDEN;
    // The saved screen is freed here; PrepareTooltip captures it again for the next tip.
    if (m_hUnderTooltipBk) {
        ::DeleteObject(m_hUnderTooltipBk);
        m_hUnderTooltipBk = nullptr;
    }
    // With PPTOOLTIP_MULTIPLE_SHOW the shown tool is forgotten, so the same tool can show again.
    if (Behaviour() & PPTOOLTIP_MULTIPLE_SHOW) {
        m_hwndDisplayedTool = nullptr;
        m_tiDisplayed.rectBounds.SetRectEmpty();
    }
    if (m_bNextTooltip) {
        m_bNextTooltip = FALSE;
        // A tip queued by SetNewToolTip starts only now, once the old tip is hidden.
        StartShowing(m_bDelayNextTooltip);
    } else {
        m_nTooltipType = m_nNextTooltipType = TIP_NONE;
    }
}

void CPPToolTip::Pop() {
    // Hides at once with no fade and drops any queued tip. Timers are killed only while the window
    // exists.
    m_nTooltipState = STATE_HIDDEN;
    m_nTooltipType = m_nNextTooltipType = TIP_NONE;
    m_bNextTooltip = FALSE;
    for (UINT_PTR timer : {TIMER_TOOLTIP_SHOW, TIMER_TOOLTIP_HIDE, TIMER_TOOLTIP_FADEIN, TIMER_TOOLTIP_FADEOUT})
        if (m_hWnd)
            KillTimer(timer);
    if (m_hWnd && ::IsWindowVisible(m_hWnd)) {
        ShowWindow(SW_HIDE);
        if (Behaviour() & PPTOOLTIP_MULTIPLE_SHOW) {
            m_hwndDisplayedTool = nullptr;
            m_tiDisplayed.rectBounds.SetRectEmpty();
        }
    }
}

void CPPToolTip::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
    case TIMER_TOOLTIP_SHOW:
        ShowTip();
        break;
    case TIMER_TOOLTIP_HIDE:
        // The show timer is killed too, so a tip cannot show again right after an auto-pop.
        KillTimer(TIMER_TOOLTIP_SHOW);
        HideTooltip();
        break;
    case TIMER_TOOLTIP_FADEIN:
        FadeIn();
        break;
    case TIMER_TOOLTIP_FADEOUT:
        FadeOut();
        break;
    default:
        CWnd::OnTimer(nIDEvent);
        break;
    }
}

// ---------------------------------------------------------------- tips at a point and menu tips

void CPPToolTip::ShowAtPoint(CPoint pt, LPCTSTR lpszText) {
    ToolInfo ti;
    ti.sTooltip = lpszText ? lpszText : "";
    // The behaviour mask keeps ApplyDefaults from replacing this behaviour, so a tip at a point
    // never auto-pops.
    ti.nBehaviour = m_defaults.nBehaviour | PPTOOLTIP_DISABLE_AUTOPOP;
    ti.nMask = PPTOOLTIP_MASK_BEHAVIOUR;
    // ShowTip reads m_ptOriginal, so it must be set before the tip is requested.
    m_ptOriginal = pt;
    SetNewToolTip(nullptr, ti, FALSE, TIP_AT_POINT);
}

void CPPToolTip::ShowAtPoint(CPoint pt, UINT nIdText) {
    CString text;
    text.LoadString(nIdText);
    ShowAtPoint(pt, text);
}

void CPPToolTip::ShowAtPoint(CPoint pt, LPCTSTR lpszText, HICON hIcon) { ShowAtPoint(pt, IconTable(lpszText, hIcon)); }

void CPPToolTip::ShowAtPoint(CPoint pt, LPCTSTR lpszText, UINT nIdIcon, CSize szIcon) {
    ShowAtPoint(pt, ResourceIconTable(lpszText, nIdIcon, szIcon));
}

void CPPToolTip::ShowMenuTip(UINT nItemID, UINT nFlags, HMENU hMenu) {
    // Popup items, separators and the kMenuClosed flag value hide the tip instead.
    if (LOWORD(nFlags) == kMenuClosed || (nFlags & (MF_POPUP | MF_SEPARATOR))) {
        HideTooltip();
        return;
    }
    if (nItemID == 0 || !hMenu)
        return;
    // The open menu window is found by its class name; without one, the tip hides.
    HWND menuWindow = ::FindWindow(kMenuWindowClass, nullptr);
    if (!menuWindow) {
        HideTooltip();
        return;
    }
    CRect window;
    ::GetWindowRect(menuWindow, &window);
    int y = window.top + ::GetSystemMetrics(SM_CYEDGE) + 1;
    CRect item;
    bool found = false;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        CRect rect;
        ::GetMenuItemRect(nullptr, hMenu, static_cast<UINT>(i), &rect);
        if (::GetMenuItemID(hMenu, i) == nItemID) {
            item = rect;
            found = true;
            break;
        }
        // y sums the heights of the items above the target. For example, for the third of several
        // 20-pixel items, y is the menu's top plus the edge width plus 1 plus 40.
        y += rect.Height();
    }
    if (!found) {
        HideTooltip();
        return;
    }
    const bool disabled = (::GetMenuState(hMenu, nItemID, MF_BYCOMMAND) & (MF_DISABLED | MF_GRAYED)) != 0;
    ToolInfo ti;
    ti.nIDTool = nItemID;
    ti.sTooltip = m_drawer.GetResStringLine(nItemID, disabled ? 2 : 0);
    CPoint pt(window.left, y);
    if (m_nMenuTipPosition & kMenuTipCenterX)
        pt.x += item.Width() / 2;
    else if (m_nMenuTipPosition & kMenuTipRightX)
        pt.x += item.Width();
    if (m_nMenuTipPosition & kMenuTipCenterY)
        pt.y += item.Height() / 2;
    else if (m_nMenuTipPosition & kMenuTipBottomY)
        pt.y += item.Height();
    m_ptOriginal = pt;
    SetNewToolTip(menuWindow, ti, TRUE, TIP_MENU);
}

// ---------------------------------------------------------------- preparing

void CPPToolTip::ApplyDefaults(ToolInfo& ti) const {
    // Mask bits mark the fields a tool sets itself. The others are taken from m_defaults at show
    // time, so changed defaults also reach tools added earlier.
    if (!(ti.nMask & PPTOOLTIP_MASK_STYLES))
        ti.nStyles = m_defaults.nStyles;
    if (!(ti.nMask & PPTOOLTIP_MASK_EFFECT)) {
        ti.nEffect = m_defaults.nEffect;
        ti.nGranularity = m_defaults.nGranularity;
    }
    if (!(ti.nMask & PPTOOLTIP_MASK_COLORS)) {
        ti.crBegin = m_defaults.crBegin;
        ti.crMid = m_defaults.crMid;
        ti.crEnd = m_defaults.crEnd;
    }
    if (!(ti.nMask & PPTOOLTIP_MASK_DIRECTION))
        ti.nDirection = m_defaults.nDirection;
    if (!(ti.nMask & PPTOOLTIP_MASK_BEHAVIOUR))
        ti.nBehaviour = m_defaults.nBehaviour;
    if (!(ti.nMask & PPTOOLTIP_MASK_TRANSPARENCY))
        ti.nTransparency = m_defaults.nTransparency;
}

bool CPPToolTip::PrepareTooltip() {
    ApplyDefaults(m_tiDisplayed);
    if (m_hNotifyWnd && ::IsWindow(m_hNotifyWnd)) {
        NM_PPTOOLTIP_DISPLAY nm{};
        nm.hdr.hwndFrom = m_hWnd;
        nm.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
        nm.hdr.code = UDM_TOOLTIP_DISPLAY;
        nm.hwndTool = m_hwndDisplayedTool;
        CPoint pt = m_ptOriginal;
        nm.pt = &pt;
        // The notified window may change the tip through ti before it is measured. pt points to a
        // local copy, so changes to it are not read back.
        nm.ti = &m_tiDisplayed;
        ::SendMessage(m_hNotifyWnd, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    }
    // Text emptied by the notification leaves nothing to show.
    if (m_tiDisplayed.sTooltip.IsEmpty())
        return false;

    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    const CSize size = m_drawer.MeasureOutput(&dc, m_tiDisplayed.sTooltip);
    const int marginX = m_nSizes[PPTTSZ_MARGIN_CX];
    const int marginY = m_nSizes[PPTTSZ_MARGIN_CY];
    // The tip area is the text's measured size inset by the margins, and the body is that size
    // plus both margins.
    m_rcTipArea = CRect(CPoint(marginX, marginY), size);
    m_rcTooltip = CRect(0, 0, size.cx + 2 * marginX, size.cy + 2 * marginY);
    // PlaceTooltip must come first: it sets the direction and the rectangles that BuildTipRegion
    // and FillBackground read.
    PlaceTooltip(m_ptOriginal, m_rcTooltip.Size());

    if (m_hrgnTooltip)
        ::DeleteObject(m_hrgnTooltip);
    m_hrgnTooltip = BuildTipRegion();
    FillBackground();
    // Fading in starts fully transparent, and FadeIn brings the value down.
    m_nTransparency = (m_bFadeInOn && m_nTimeFadeIn) ? 100 : m_tiDisplayed.nTransparency;

    // The window: the tip and its shadow beside it.
    const bool shadow = m_bShadow && (m_nShadowOffsetX || m_nShadowOffsetY);
    // The window region is the tip's region joined with a copy moved by the shadow offset. The
    // size grows by the offset's magnitude so the shadow fits.
    HRGN window = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(window, m_hrgnTooltip, nullptr, RGN_COPY);
    CSize windowSize = m_rcBoundsTooltip.Size();
    if (shadow) {
        HRGN offset = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(offset, m_hrgnTooltip, nullptr, RGN_COPY);
        ::OffsetRgn(offset, m_nShadowOffsetX, m_nShadowOffsetY);
        ::CombineRgn(window, window, offset, RGN_OR);
        ::DeleteObject(offset);
        windowSize += CSize(std::abs(m_nShadowOffsetX), std::abs(m_nShadowOffsetY));
    }
    const CPoint topLeft(m_ptOriginal.x - m_ptAnchor.x, m_ptOriginal.y - m_ptAnchor.y);
    // The window is hidden before the screen is captured, so the capture does not include the
    // previous tip.
    ShowWindow(SW_HIDE);
    SaveScreenUnder();
    ::SetWindowRgn(m_hWnd, window, FALSE);
    ::SetWindowPos(m_hWnd, nullptr, topLeft.x, topLeft.y, windowSize.cx, windowSize.cy,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOCOPYBITS | SWP_NOZORDER);
    Redraw();
    return true;
}

// A is the anchor's height and M its distance from a corner. The window is the body plus A on the
// anchored side. The direction is flipped when the tip would leave the virtual screen, and the
// window is then shifted to stay on it.
void CPPToolTip::PlaceTooltip(CPoint pt, CSize body) {
    const int A = m_nSizes[PPTTSZ_HEIGHT_ANCHOR];
    const int M = m_nSizes[PPTTSZ_MARGIN_ANCHOR];
    const CRect screen(CPoint(::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN)),
                       CSize(::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN)));
    UINT direction = m_tiDisplayed.nDirection;
    // Directions up to 18 anchor on the top (0) or bottom (16) edge.
    const bool vertical = direction <= 18;     // tip above or below the point
    const bool anchored = ValidDirection(direction);
    CSize window = body;
    if (anchored) {
        if (vertical)
            window.cy += A;
        else
            window.cx += A;
    }
    const int w = body.cx;
    if (anchored) {
        // Horizontal fit.
        if ((direction == 0 || direction == 16) && pt.x + w - A > screen.right)
            direction += 1;
        else if ((direction == 1 || direction == 17) && pt.x - (w - A) < screen.left)
            direction -= 1;
        else if (direction >= 32 && direction <= 34 && pt.x + window.cx > screen.right)
            direction += 16;
        else if (direction >= 48 && direction <= 50 && pt.x - window.cx < screen.left)
            direction -= 16;
        // Vertical fit.
        if (direction <= 2 && pt.y + window.cy > screen.bottom)
            direction += 16;
        else if (direction >= 16 && direction <= 18 && pt.y - window.cy < screen.top)
            direction -= 16;
    }
    m_dwCurDirection = direction;
    const UINT edge = direction & ~0x0Fu;
    const UINT place = direction & 0x0F;
    CPoint anchor(0, 0);
    if (anchored) {
        const int length = vertical ? body.cx : body.cy;
        // For example, with a body 200 wide and M 16, the anchor lies at 16, 184 or 100 for places
        // 0, 1 and 2.
        const int along = place == 0 ? M : place == 1 ? length - M : length / 2;
        if (edge == 0)
            anchor = CPoint(along, 0);
        else if (edge == 16)
            anchor = CPoint(along, window.cy);
        else if (edge == 32)
            anchor = CPoint(0, along);
        else
            anchor = CPoint(window.cx, along);
        // Keep the window on the screen; the anchor point moves instead.
        CRect placed(CPoint(pt.x - anchor.x, pt.y - anchor.y), window);
        if (vertical) {
            // Only the side the anchor is kept away from is corrected: places 0 and 2 fix a left
            // or top overflow, and place 1 a right or bottom one.
            if (place != 1 && placed.left < screen.left)
                placed.OffsetRect(screen.left - placed.left, 0);
            if (place == 1 && placed.right > screen.right)
                placed.OffsetRect(screen.right - placed.right, 0);
        } else {
            if (place != 1 && placed.top < screen.top)
                placed.OffsetRect(0, screen.top - placed.top);
            if (place == 1 && placed.bottom > screen.bottom)
                placed.OffsetRect(0, screen.bottom - placed.bottom);
        }
        // The anchor is recomputed against the moved window, so m_ptAnchor is the spot within the
        // window that lies on pt.
        anchor = CPoint(pt.x - placed.left, pt.y - placed.top);
    }
    m_ptAnchor = anchor;
    m_rcBoundsTooltip = CRect(CPoint(0, 0), window);
    m_rcTooltip = CRect(CPoint(0, 0), body);
    // When the anchor is on the top or left edge, the body and text area move down or right by A
    // to leave the strip to the anchor.
    if (anchored && edge == 0) {
        m_rcTooltip.OffsetRect(0, A);
        m_rcTipArea.OffsetRect(0, A);
    } else if (anchored && edge == 32) {
        m_rcTooltip.OffsetRect(A, 0);
        m_rcTipArea.OffsetRect(A, 0);
    }
}

HRGN CPPToolTip::BuildTipRegion() const {
    const CRect& b = m_rcTooltip;
    // The anchor is a triangle from m_ptAnchor to two points W apart on the anchored edge, placed
    // M from its start, M from its end, or centered. For example, top edge, place 0, left 0, M 16
    // and W 16 give the points (16, top) and (32, top).
    HRGN region = ::CreateRoundRectRgn(b.left, b.top, b.right + 1, b.bottom + 1, m_nSizes[PPTTSZ_ROUNDED_CX],
                                       m_nSizes[PPTTSZ_ROUNDED_CY]);
    const int W = m_nSizes[PPTTSZ_WIDTH_ANCHOR];
    const int A = m_nSizes[PPTTSZ_HEIGHT_ANCHOR];
    const int M = m_nSizes[PPTTSZ_MARGIN_ANCHOR];
    const UINT direction = m_dwCurDirection;
    // Without an anchor width, an anchor height or a valid direction, the region is the rounded
    // body alone.
    if (!W || !A || !ValidDirection(direction))
        return region;
    const UINT edge = direction & ~0x0Fu;
    const UINT place = direction & 0x0F;
    const bool horizontalEdge = edge == 0 || edge == 16;
    const int start = horizontalEdge ? b.left : b.top;
    const int length = horizontalEdge ? b.Width() : b.Height();
    int first;
    int second;
    if (place == 0) {
        first = start + M;
        second = first + W;
    } else if (place == 1) {
        first = start + length - M;
        second = first - W;
    } else {
        first = start + (length - W) / 2;
        second = first + W;
    }
    POINT points[3];
    points[0] = m_ptAnchor;
    if (edge == 0) {
        points[1] = {first, b.top};
        points[2] = {second, b.top};
    } else if (edge == 16) {
        points[1] = {first, b.bottom};
        points[2] = {second, b.bottom};
    } else if (edge == 32) {
        points[1] = {b.left, first};
        points[2] = {b.left, second};
    } else {
        points[1] = {b.right, first};
        points[2] = {b.right, second};
    }
    HRGN anchor = ::CreatePolygonRgn(points, 3, ALTERNATE);
    ::CombineRgn(region, region, anchor, RGN_OR);
    ::DeleteObject(anchor);
    return region;
}

void CPPToolTip::FillBackground() {
    if (m_hBitmapBk)
        ::DeleteObject(m_hBitmapBk);
    CClientDC screen(nullptr);
    const CSize size = m_rcBoundsTooltip.Size();
    // The bitmap covers the window's bounds, at least 1 by 1 pixel, so the anchor strip has room
    // beside the body.
    m_hBitmapBk = ::CreateCompatibleBitmap(screen.GetSafeHdc(), std::max<int>(size.cx, 1), std::max<int>(size.cy, 1));
    HDC dc = ::CreateCompatibleDC(screen.GetSafeHdc());
    HGDIOBJ old = ::SelectObject(dc, m_hBitmapBk);
    m_drawer.GetDrawManager()->FillEffect(dc, m_tiDisplayed.nEffect, &m_rcTooltip, m_tiDisplayed.crBegin,
                                          m_tiDisplayed.crMid, m_tiDisplayed.crEnd, m_tiDisplayed.nGranularity, 5);
    // The anchor's strip takes the body's edge line next to it.
    const int A = m_nSizes[PPTTSZ_HEIGHT_ANCHOR];
    // The body's one-pixel line next to the anchor strip is stretched across the strip; the region
    // later trims the strip to the triangle.
    if (A && m_nSizes[PPTTSZ_WIDTH_ANCHOR] && ValidDirection(m_dwCurDirection)) {
        const CRect& b = m_rcTooltip;
        switch (m_dwCurDirection & ~0x0Fu) {
        case 0:
            ::StretchBlt(dc, 0, 0, size.cx, A, dc, 0, b.top, size.cx, 1, SRCCOPY);
            break;
        case 16:
            ::StretchBlt(dc, 0, b.bottom, size.cx, A, dc, 0, b.bottom - 1, size.cx, 1, SRCCOPY);
            break;
        case 32:
            ::StretchBlt(dc, 0, 0, A, size.cy, dc, b.left, 0, 1, size.cy, SRCCOPY);
            break;
        default:
            ::StretchBlt(dc, b.right, 0, A, size.cy, dc, b.right - 1, 0, 1, size.cy, SRCCOPY);
            break;
        }
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}

void CPPToolTip::SaveScreenUnder() {
    if (m_hUnderTooltipBk)
        ::DeleteObject(m_hUnderTooltipBk);
    const CPoint topLeft(m_ptOriginal.x - m_ptAnchor.x, m_ptOriginal.y - m_ptAnchor.y);
    // The capture covers the window's bounds plus the shadow offset, taken from the window's
    // screen position. Render uses it as the base that transparency and shadow show through.
    const CSize size = m_rcBoundsTooltip.Size() + CSize(std::abs(m_nShadowOffsetX), std::abs(m_nShadowOffsetY));
    HDC screen = ::GetDC(nullptr);
    m_hUnderTooltipBk = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, m_hUnderTooltipBk);
    ::BitBlt(dc, 0, 0, size.cx, size.cy, screen, topLeft.x, topLeft.y, SRCCOPY);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}

void CPPToolTip::FreeBitmaps() {
    if (m_hBitmapBk)
        ::DeleteObject(m_hBitmapBk);
    if (m_hUnderTooltipBk)
        ::DeleteObject(m_hUnderTooltipBk);
    m_hBitmapBk = nullptr;
    m_hUnderTooltipBk = nullptr;
}

// ---------------------------------------------------------------- drawing

void CPPToolTip::Redraw() {
    if (!m_hWnd)
        return;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
}

void CPPToolTip::OnPaint() {
    CPaintDC dc(this);
    Render(&dc);
}

void CPPToolTip::Render(CDC* pDC) {
    // Both the background bitmap and the region come from PrepareTooltip; until then nothing is
    // painted.
    if (!m_hBitmapBk || !m_hrgnTooltip)
        return;
    CRect client;
    GetClientRect(&client);
    const CSize tip = m_rcBoundsTooltip.Size();
    HDC target = pDC->GetSafeHdc();
    CPPDrawManager* manager = m_drawer.GetDrawManager();

    // The tip: background, text and border.
    CDC tipDC;
    tipDC.CreateCompatibleDC(pDC);
    HBITMAP tipBitmap = ::CreateCompatibleBitmap(target, tip.cx, tip.cy);
    HGDIOBJ oldTip = ::SelectObject(tipDC.GetSafeHdc(), tipBitmap);
    {
        HDC bk = ::CreateCompatibleDC(target);
        HGDIOBJ old = ::SelectObject(bk, m_hBitmapBk);
        ::BitBlt(tipDC.GetSafeHdc(), 0, 0, tip.cx, tip.cy, bk, 0, 0, SRCCOPY);
        ::SelectObject(bk, old);
        ::DeleteDC(bk);
    }
    // Measuring runs again on this DC, because drawing reads the layout that measuring stores,
    // such as table sizes.
    m_drawer.MeasureOutput(&tipDC, m_tiDisplayed.sTooltip);
    m_drawer.DrawOutput(&tipDC, m_tiDisplayed.sTooltip, m_rcTipArea);
    if (m_hbrBorder && m_nBorderWidth && m_nBorderHeight)
        OnDrawBorder(&tipDC, m_hrgnTooltip);

    // The base: the screen as it was under the window.
    const CSize all = client.Size();
    CDC baseDC;
    baseDC.CreateCompatibleDC(pDC);
    HBITMAP baseBitmap = ::CreateCompatibleBitmap(target, std::max<int>(all.cx, 1), std::max<int>(all.cy, 1));
    HGDIOBJ oldBase = ::SelectObject(baseDC.GetSafeHdc(), baseBitmap);
    if (m_hUnderTooltipBk) {
        HDC under = ::CreateCompatibleDC(target);
        HGDIOBJ old = ::SelectObject(under, m_hUnderTooltipBk);
        ::BitBlt(baseDC.GetSafeHdc(), 0, 0, all.cx, all.cy, under, 0, 0, SRCCOPY);
        ::SelectObject(under, old);
        ::DeleteDC(under);
    }

    const int T = std::min(m_nTransparency, 100);
    if (m_bShadow && (m_nShadowOffsetX || m_nShadowOffsetY)) {
        // White outside the tip, grey inside: the darker, the stronger the shadow.
        const int g = ::MulDiv(255, 100 - m_nShadowDarkness, 100);
        const int level = g + T * (255 - g) / 100;
        HBITMAP mask = ::CreateCompatibleBitmap(target, tip.cx, tip.cy);
        HDC maskDC = ::CreateCompatibleDC(target);
        HGDIOBJ old = ::SelectObject(maskDC, mask);
        const RECT whole{0, 0, tip.cx, tip.cy};
        HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
        HBRUSH grey = ::CreateSolidBrush(RGB(level, level, level));
        ::FillRect(maskDC, &whole, white);
        ::FillRgn(maskDC, m_hrgnTooltip, grey);
        ::DeleteObject(white);
        ::DeleteObject(grey);
        ::SelectObject(maskDC, old);
        ::DeleteDC(maskDC);
        manager->DrawShadow(baseDC.GetSafeHdc(), m_nShadowOffsetX, m_nShadowOffsetY, tip.cx, tip.cy, mask,
                            m_bGradientShadow, m_nShadowDepthX, m_nShadowDepthY);
        ::DeleteObject(mask);
    }
    // The tip blended on the base, inside its region only.
    ::SelectClipRgn(baseDC.GetSafeHdc(), m_hrgnTooltip);
    // The tip is blended at an opacity of 100 minus its transparency, clipped to the tip region so
    // the anchor and the rounded corners stay clear.
    manager->AlphaBitBlt(baseDC.GetSafeHdc(), 0, 0, tip.cx, tip.cy, tipDC.GetSafeHdc(), 0, 0, 100 - T);
    ::SelectClipRgn(baseDC.GetSafeHdc(), nullptr);
    ::BitBlt(target, 0, 0, all.cx, all.cy, baseDC.GetSafeHdc(), 0, 0, SRCCOPY);

    ::SelectObject(baseDC.GetSafeHdc(), oldBase);
    ::DeleteObject(baseBitmap);
    ::SelectObject(tipDC.GetSafeHdc(), oldTip);
    ::DeleteObject(tipBitmap);
}

void CPPToolTip::OnDrawBorder(CDC* pDC, HRGN hRgn) {
    ::FrameRgn(pDC->GetSafeHdc(), hRgn, m_hbrBorder, m_nBorderWidth, m_nBorderHeight);
}

BOOL CPPToolTip::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    (void)pWnd;
    (void)nHitTest;
    (void)message;
    CPoint pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    // The drawer sets its own cursor over active parts of the text; otherwise the arrow is shown.
    // Returning TRUE keeps the default handling from changing it.
    if (!m_drawer.OnSetCursor(pt))
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CPPToolTip::OnActivateApp(BOOL bActive, DWORD dwThreadID) {
    CWnd::OnActivateApp(bActive, dwThreadID);
    // Leaving the application removes the tip at once.
    if (!bActive)
        Pop();
}

LRESULT CPPToolTip::OnRepaintWindow(WPARAM, LPARAM) {
    // The drawer's hover notice causes a repaint only when m_bNeedRedrawOnLink is set and the tip
    // is visible.
    if (m_bNeedRedrawOnLink && ::IsWindowVisible(m_hWnd))
        Redraw();
    return 0;
}

// ---------------------------------------------------------------- settings

void CPPToolTip::SetSize(int nIndex, int nValue) {
    // Out-of-range indices are ignored when setting, and GetSize returns 0 for them.
    if (nIndex >= 0 && nIndex < PPTTSZ_MAX_SIZES)
        m_nSizes[nIndex] = nValue;
}

int CPPToolTip::GetSize(int nIndex) const {
    return nIndex >= 0 && nIndex < PPTTSZ_MAX_SIZES ? m_nSizes[nIndex] : 0;
}

void CPPToolTip::SetColorBk(COLORREF begin, COLORREF mid, COLORREF end) {
    // Stored as defaults, these reach tools that leave the colors mask unset the next time a tip
    // shows.
    m_defaults.crBegin = begin;
    m_defaults.crMid = mid;
    m_defaults.crEnd = end;
}

void CPPToolTip::SetEffectBk(UINT nEffect, BYTE nGranularity) {
    m_defaults.nEffect = nEffect;
    m_defaults.nGranularity = nGranularity;
}

void CPPToolTip::SetDelayTime(DWORD dwDuration, UINT nTime) {
    // Unknown duration IDs are ignored here and read back as 0.
    switch (dwDuration) {
    case PPTOOLTIP_TIME_AUTOPOP:
        m_nTimeAutoPop = nTime;
        break;
    case PPTOOLTIP_TIME_INITIAL:
        m_nTimeInitial = nTime;
        break;
    case PPTOOLTIP_TIME_FADEIN:
        m_nTimeFadeIn = nTime;
        break;
    case PPTOOLTIP_TIME_FADEOUT:
        m_nTimeFadeOut = nTime;
        break;
    default:
        break;
    }
}

UINT CPPToolTip::GetDelayTime(DWORD dwDuration) const {
    switch (dwDuration) {
    case PPTOOLTIP_TIME_AUTOPOP:
        return m_nTimeAutoPop;
    case PPTOOLTIP_TIME_INITIAL:
        return m_nTimeInitial;
    case PPTOOLTIP_TIME_FADEIN:
        return m_nTimeFadeIn;
    case PPTOOLTIP_TIME_FADEOUT:
        return m_nTimeFadeOut;
    default:
        return 0;
    }
}

void CPPToolTip::SetTransparency(BYTE nTransparency) {
    // Values above 100 are ignored, keeping the previous default.
    if (nTransparency <= 100)
        m_defaults.nTransparency = nTransparency;
}

void CPPToolTip::SetTooltipShadow(int nOffsetX, int nOffsetY, BYTE nDarkenPercent, BOOL bGradient, int nDepthX,
                                  int nDepthY) {
    // The shadow is on only with a nonzero offset; darkness is capped at 100.
    m_bShadow = nOffsetX != 0 || nOffsetY != 0;
    m_nShadowOffsetX = nOffsetX;
    m_nShadowOffsetY = nOffsetY;
    m_nShadowDarkness = std::min<BYTE>(nDarkenPercent, 100);
    m_bGradientShadow = bGradient;
    m_nShadowDepthX = nDepthX;
    m_nShadowDepthY = nDepthY;
}

void CPPToolTip::SetBorder(HBRUSH hbr, int nWidth, int nHeight) {
    if (m_hbrBorder)
        ::DeleteObject(m_hbrBorder);
    m_hbrBorder = nullptr;
    m_nBorderWidth = nWidth;
    m_nBorderHeight = nHeight;
    // With no brush or a zero size there is no border; the sizes are still stored.
    if (!hbr || !nWidth || !nHeight)
        return;
    LOGBRUSH lb{};
    ::GetObject(hbr, sizeof(lb), &lb);
    // The brush is copied through its LOGBRUSH, so the caller keeps ownership of hbr.
    m_hbrBorder = ::CreateBrushIndirect(&lb);
}

void CPPToolTip::SetBorder(COLORREF color, int nWidth, int nHeight) {
    HBRUSH brush = ::CreateSolidBrush(color);
    SetBorder(brush, nWidth, nHeight);
    ::DeleteObject(brush);
}

// ---------------------------------------------------------------- diagnostic mode

CString CPPToolTip::DescribeWindow(CPoint ptClient) const {
    // Disabled windows are included, unlike in FindTool; when no child is under the point, the
    // parent itself is described.
    HWND window = ChildUnderPoint(ptClient, false);
    if (!window)
        window = m_hParentWnd;
    HWND owner = ::GetParent(window);
    CRect rect;
    ::GetWindowRect(window, &rect);

    HWND hwndTool = nullptr;
    ToolInfo ti;
    // Reports whether FindTool would find a tip at this point.
    const bool hasTool = FindTool(ptClient, hwndTool, ti);

    // Builds one table row: a label cell on buttonface and a value cell in the given color.
    auto row = [](const char* name, const char* colour, const CString& value) {
        CString text;
        text.Format("<tr><td bgcolor=buttonface>%s</td><td bgcolor=%s>%s</td></tr>", name, colour,
                    static_cast<LPCTSTR>(value));
        return text;
    };
    auto number = [](const char* format, long long value) {
        CString text;
        text.Format(format, value);
        return text;
    };
    CString text = "<table>";
    text += "<tr><td><font color=darkblue>Window</font><table border=1>";
    text += row("Class Name", "window", ShortenForDescription(ClassNameOf(window)));
    text += row("Title", "white", ShortenForDescription(TitleOf(window)));
    text += row("Handle", "white", number("0x%08X", static_cast<long long>(reinterpret_cast<UINT_PTR>(window))));
    text += row("Control ID", "white", number("%d", ::GetWindowLong(window, GWL_ID)));
    text += row("Styles", "white", number("0x%08X", static_cast<unsigned>(::GetWindowLong(window, GWL_STYLE))));
    CString rectText;
    rectText.Format("(%d, %d)-(%d, %d)", rect.left, rect.top, rect.right, rect.bottom);
    text += row("RECT", "white", rectText);
    text += row("Width", "white", number("%d", rect.Width()));
    text += row("Height", "white", number("%d", rect.Height()));
    text += row("Has Tooltip", "white", hasTool ? "Yes" : "No");
    text += "</table></td>";
    text += "<td><font color=darkblue>Window Owner</font><table border=1>";
    // Without an owner the text cells read "N/A" and the handle reads 0.
    text += "<tr><td bgcolor=buttonface>Class Name</td><td bgcolor=white>" +
            (owner ? ShortenForDescription(ClassNameOf(owner)) : CString("N/A")) + "</td></tr>";
    text += row("Title", "white", owner ? ShortenForDescription(TitleOf(owner)) : CString("N/A"));
    text += row("Handle", "white", number("0x%08X", static_cast<long long>(reinterpret_cast<UINT_PTR>(owner))));
    text += "</table>";
    text += "<font color=darkblue>Mouse Cursor</font><table border=1>";
    text += row("X", "white", number("%d", ptClient.x));
    text += row("Y", "white", number("%d", ptClient.y));
    text += "</table></td></tr></table>";
    // The result is markup drawn by the same table code as any tip, with window texts run through
    // ShortenForDescription.
    return text;
}
