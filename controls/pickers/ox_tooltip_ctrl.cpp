/*
 * Shows tooltip windows for a list of tools, each kept as a rectangle in the parent's client
 * coordinates plus its owning window handle and id. RelayEvent takes mouse and key messages. A
 * move onto a new tool arms it with the initial timer; when that fires with the cursor still
 * there, ShowTip fetches the text, sizes and places the window and starts a poll timer. The poll
 * timer hides the tip after the display delay or when the cursor moves away. Text with a carriage
 * return has a short and a long part, and clicking the tip switches between them. The control
 * allocates every tool record and deletes it on DelTool or destruction.
 */
#include "controls/pickers/ox_tooltip_ctrl.h"

#include <algorithm>
#include <cstring>

namespace {

// A TTN_NEEDTEXT reply without a resource instance is read through strnlen with this cap, so at
// most 80 characters are taken even from an unterminated szText.
constexpr int kNeedTextLimit = 80;
// Buffer size in characters for loading a string resource named by a TTN_NEEDTEXT reply; its last
// slot is forced to a terminator.
constexpr int kStringResourceLimit = 512;
// Two spaces added after each line that CalcTipSize measures and joined to the short or long part
// that ShowTip shows.
constexpr const char* kExpandedGap = "  ";
// Extra pixels added to both width and height of every tip, on top of the margins.
constexpr int kTipExtra = 5;
// The expand marker is a triangle 2 * 4 = 8 pixels wide and 4 pixels tall.
constexpr int kMarkerSize = 4;

// Returns the cursor in screen coordinates; the tool lookups take screen points from here.
CPoint CursorPos() {
    CPoint pt;
    ::GetCursorPos(&pt);
    return pt;
}

}  // namespace

BEGIN_MESSAGE_MAP(COXToolTipCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_WM_SETTINGCHANGE()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_SETFONT, &COXToolTipCtrl::OnSetFont)
    ON_MESSAGE(WM_GETFONT, &COXToolTipCtrl::OnGetFont)
END_MESSAGE_MAP()

COXToolTipCtrl::COXToolTipCtrl() = default;

// Tool records are deleted before the window is destroyed, and m_pCurrentTool is cleared so it
// does not point at freed records; DestroyWindow runs OnDestroy, which kills both timers.
COXToolTipCtrl::~COXToolTipCtrl() {
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i)
        delete m_arrTools[i];
    m_arrTools.RemoveAll();
    m_pCurrentTool = nullptr;
    if (GetSafeHwnd())
        DestroyWindow();
    m_font.DeleteObject();
}

// The status-bar font is read on the first call only, and that same LOGFONT is returned on every
// later call.
const LOGFONT& COXToolTipCtrl::SystemFont() {
    static const LOGFONT font = [] {
        NONCLIENTMETRICS metrics{};
        metrics.cbSize = kNonClientMetricsSize;
        ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
        return metrics.lfStatusFont;
    }();
    return font;
}

BOOL COXToolTipCtrl::Create(CWnd* pParentWnd) {
    m_pParentWnd = pParentWnd;
    // CS_SAVEBITS lets the system restore what the tip covered when it hides; the 10 by 10 size is
    // replaced by ShowTip before any showing.
    LPCTSTR className = AfxRegisterWndClass(CS_SAVEBITS | CS_CLASSDC, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
    if (!CreateEx(WS_EX_TOPMOST, className, nullptr, WS_POPUP, 0, 0, 10, 10,
                  pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    // Passing the system font here sets m_bUsesSystemFont, so OnSettingChange later reapplies it.
    SetTipFont(SystemFont(), FALSE);
    return TRUE;
}

// Converts a rectangle in pWnd's client coordinates, or pWnd's whole client area when lpRect is
// null, to the parent's client coordinates; with no parent it stays in screen coordinates.
CRect COXToolTipCtrl::ToParent(CWnd* pWnd, LPCRECT lpRect) const {
    CRect rect;
    if (lpRect)
        rect = *lpRect;
    else
        pWnd->GetClientRect(&rect);
    pWnd->ClientToScreen(&rect);
    if (m_pParentWnd)
        m_pParentWnd->ScreenToClient(&rect);
    return rect;
}

// Nothing checks for an existing window and id, so adding the pair twice keeps two records, and
// FindTool and DelTool reach only the first. Width and colours are copied from the current
// defaults at this point.
BOOL COXToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT nIDTool) {
    if (!pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    auto* tool = new COXToolTipInfo;
    tool->hWnd = pWnd->GetSafeHwnd();
    tool->nIDTool = nIDTool;
    tool->rectBounds = ToParent(pWnd, lpRectTool);
    // The callback marker is compared by pointer value; nTextKind -1 makes FetchToolText ask the
    // parent for the text each time the tip is shown.
    if (lpszText == LPSTR_TEXTCALLBACK)
        tool->nTextKind = -1;
    else
        tool->strText = lpszText ? lpszText : "";
    tool->nWidth = m_nMaxWidth;
    tool->clrTextColor = m_crTextColor;
    tool->clrBackColor = m_crBackColor;
    m_arrTools.Add(tool);
    return TRUE;
}

BOOL COXToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT nIDTool) {
    CString text;
    // A failed load leaves the text empty, and ShowTip never shows a tip whose text is empty.
    text.LoadString(nIDText);
    return AddTool(pWnd, static_cast<LPCTSTR>(text), lpRectTool, nIDTool);
}

COXToolTipInfo* COXToolTipCtrl::FindTool(HWND hWnd, UINT nIDTool) const {
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i)
        if (m_arrTools[i]->hWnd == hWnd && m_arrTools[i]->nIDTool == nIDTool)
            return m_arrTools[i];
    return nullptr;
}

void COXToolTipCtrl::DelTool(CWnd* pWnd, UINT nIDTool) {
    if (!pWnd)
        return;
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) {
        COXToolTipInfo* tool = m_arrTools[i];
        if (tool->hWnd != pWnd->GetSafeHwnd() || tool->nIDTool != nIDTool)
            continue;
        // Pops the tip before the record is freed, because m_pCurrentTool may point at it.
        if (tool == m_pCurrentTool)
            Pop();
        m_arrTools.RemoveAt(i);
        delete tool;
        return;
    }
}

BOOL COXToolTipCtrl::SetToolRect(CWnd* pWnd, LPCRECT lpRect, UINT nIDTool) {
    COXToolTipInfo* tool = pWnd ? FindTool(pWnd->GetSafeHwnd(), nIDTool) : nullptr;
    if (!tool)
        return FALSE;
    tool->rectBounds = ToParent(pWnd, lpRect);
    // Pops a showing tip of this tool, so the tip is re-armed by the next mouse move instead of
    // staying at the old place.
    if (tool == m_pCurrentTool)
        Pop();
    return TRUE;
}

CString COXToolTipCtrl::GetText(CWnd* pWnd, UINT nIDTool) {
    COXToolTipInfo* tool = pWnd ? FindTool(pWnd->GetSafeHwnd(), nIDTool) : nullptr;
    return tool ? FetchToolText(tool) : CString();
}

BOOL COXToolTipCtrl::GetToolInfo(OXTOOLINFO& toolInfo, CWnd* pWnd, UINT nIDTool) {
    COXToolTipInfo* tool = pWnd ? FindTool(pWnd->GetSafeHwnd(), nIDTool) : nullptr;
    if (!tool)
        return FALSE;
    toolInfo.cbSize = kOXToolInfoSize;
    toolInfo.uFlags = tool->nFlags;
    toolInfo.hwnd = tool->hWnd;
    toolInfo.uId = tool->nIDTool;
    toolInfo.rect = tool->rectBounds;
    toolInfo.hinst = nullptr;
    // For fixed text this points into the tool's CString buffer, so it holds only until that text
    // is changed or the tool is deleted.
    toolInfo.lpszText = tool->nTextKind == -1 ? LPSTR_TEXTCALLBACK : const_cast<LPSTR>(static_cast<LPCTSTR>(tool->strText));
    toolInfo.lParam = tool->lParam;
    toolInfo.nWidth = tool->nWidth;
    toolInfo.clrTextColor = tool->clrTextColor;
    toolInfo.clrBackColor = tool->clrBackColor;
    return TRUE;
}

// The tool is found by the window and id in pToolInfo, so these two cannot be changed here. Unlike
// AddTool and SetToolRect, the rectangle is stored as given, already in parent coordinates, and a
// showing tip is not popped.
void COXToolTipCtrl::SetToolInfo(const OXTOOLINFO* pToolInfo) {
    COXToolTipInfo* tool = pToolInfo ? FindTool(pToolInfo->hwnd, static_cast<UINT>(pToolInfo->uId)) : nullptr;
    if (!tool)
        return;
    tool->nFlags = pToolInfo->uFlags;
    tool->rectBounds = pToolInfo->rect;
    if (pToolInfo->lpszText == LPSTR_TEXTCALLBACK) {
        tool->nTextKind = -1;
        tool->strText.Empty();
    } else {
        tool->nTextKind = 0;
        tool->strText = pToolInfo->lpszText ? pToolInfo->lpszText : "";
    }
    tool->lParam = pToolInfo->lParam;
    tool->nWidth = pToolInfo->nWidth;
    tool->clrTextColor = pToolInfo->clrTextColor;
    tool->clrBackColor = pToolInfo->clrBackColor;
}

// Searches from hStart downward. At each level, a tool containing the point and owned by the
// current window is returned; otherwise the walk moves to the window of the first containing tool
// whose parent is the current window. One point serves every level because every rectangle is in
// the parent's coordinates. Example: a tool on a button inside the parent makes round one pick the
// button, and round two returns its tool.
COXToolTipInfo* COXToolTipCtrl::FindToolAt(HWND hStart, CPoint ptParent) const {
    HWND current = hStart;
    // Each round goes one window deeper, so the walk ends.
    for (int depth = 0; current && depth < 64; ++depth) {
        HWND child = nullptr;
        for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i) {
            COXToolTipInfo* tool = m_arrTools[i];
            if (!tool->rectBounds.PtInRect(ptParent))
                continue;
            if (tool->hWnd == current)
                return tool;
            if (!child && ::GetParent(tool->hWnd) == current)
                child = tool->hWnd;
        }
        current = child;
    }
    return nullptr;
}

// The point must be in the parent's client coordinates, like the stored rectangles.
COXToolTipInfo* COXToolTipCtrl::ToolFromPoint(CPoint point) {
    if (!m_pParentWnd)
        return nullptr;
    return FindToolAt(m_pParentWnd->GetSafeHwnd(), point);
}

BOOL COXToolTipCtrl::HitTest(CWnd* pWnd, CPoint point, OXTOOLINFO* pToolInfo) {
    // The walk starts at pWnd, so the point must be in the coordinates the rectangles use, that is
    // the parent's client area.
    COXToolTipInfo* tool = pWnd ? FindToolAt(pWnd->GetSafeHwnd(), point) : nullptr;
    if (!tool)
        return FALSE;
    if (pToolInfo)
        GetToolInfo(*pToolInfo, CWnd::FromHandle(tool->hWnd), tool->nIDTool);
    return TRUE;
}

COXToolTipInfo* COXToolTipCtrl::ToolUnderCursor() { return ToolAtScreenPoint(CursorPos()); }

COXToolTipInfo* COXToolTipCtrl::ToolAtScreenPoint(CPoint screen) {
    if (!m_pParentWnd)
        return nullptr;
    HWND under = ::WindowFromPoint(screen);
    HWND parent = m_pParentWnd->GetSafeHwnd();
    // Only the parent and its descendants count; a point over any other window, the tip included,
    // finds no tool.
    if (!under || (under != parent && !::IsChild(parent, under)))
        return nullptr;
    CPoint pt = screen;
    m_pParentWnd->ScreenToClient(&pt);
    // When the cursor is over the parent itself, the walk starts from the child window at that
    // point, which is the parent again if no child is there.
    if (under == parent) {
        CWnd* child = m_pParentWnd->ChildWindowFromPoint(pt);
        if (child)
            under = child->GetSafeHwnd();
    }
    return FindToolAt(under, pt);
}

// Times are in milliseconds since they go straight to SetTimer; any other duration code is
// ignored, and GetDelayTime returns 0 for it.
void COXToolTipCtrl::SetDelayTime(DWORD dwDuration, int nTime) {
    if (dwDuration == TTDT_AUTOPOP)
        m_nDisplayDelay = nTime;
    else if (dwDuration == TTDT_INITIAL)
        m_nInitialDelay = nTime;
}

int COXToolTipCtrl::GetDelayTime(DWORD dwDuration) const {
    if (dwDuration == TTDT_AUTOPOP)
        return m_nDisplayDelay;
    if (dwDuration == TTDT_INITIAL)
        return m_nInitialDelay;
    return 0;
}

// Tools whose width still equals the old default follow the new one; others keep theirs. Example:
// default 0, tool A at 0, tool B at 200; SetMaxTipWidth(300) gives A 300 and leaves B at 200.
void COXToolTipCtrl::SetMaxTipWidth(int nWidth) {
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i)
        if (m_arrTools[i]->nWidth == m_nMaxWidth)
            m_arrTools[i]->nWidth = nWidth;
    m_nMaxWidth = nWidth;
}

void COXToolTipCtrl::SetTipBkColor(COLORREF clr) {
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i)
        if (m_arrTools[i]->clrBackColor == m_crBackColor)
            m_arrTools[i]->clrBackColor = clr;
    m_crBackColor = clr;
}

void COXToolTipCtrl::SetTipTextColor(COLORREF clr) {
    for (INT_PTR i = 0; i < m_arrTools.GetSize(); ++i)
        if (m_arrTools[i]->clrTextColor == m_crTextColor)
            m_arrTools[i]->clrTextColor = clr;
    m_crTextColor = clr;
}

void COXToolTipCtrl::SetTipFont(const LOGFONT& lf, BOOL bRedraw) {
    m_lf = lf;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_lf);
    // A byte-for-byte match with the system font marks the tip as following system settings; any
    // other font stops that.
    m_bUsesSystemFont = std::memcmp(&lf, &SystemFont(), sizeof lf) == 0;
    // Only repaints; the window size stays as it is until the next ShowTip.
    if (bRedraw && GetSafeHwnd())
        Invalidate();
}

// Works with or without a window; m_bTipPopped stays TRUE until ArmTool clears it, so stale timers
// stop in OnTimer.
void COXToolTipCtrl::Pop() {
    if (GetSafeHwnd()) {
        KillTimer(InitialTimer);
        KillTimer(PollTimer);
        ShowWindow(SW_HIDE);
    }
    m_bTipPopped = TRUE;
    Forget();
}

BOOL COXToolTipCtrl::CursorOverTip() const {
    // Reports FALSE once popped, even while the window is still visible.
    if (!GetSafeHwnd() || !IsWindowVisible() || m_bTipPopped)
        return FALSE;
    CRect rect;
    GetWindowRect(&rect);
    return rect.PtInRect(CursorPos());
}

// Hides any tip now showing and restarts the initial delay for the new tool.
void COXToolTipCtrl::ArmTool(COXToolTipInfo* pTool) {
    KillTimer(InitialTimer);
    KillTimer(PollTimer);
    ShowWindow(SW_HIDE);
    m_bTipPopped = FALSE;
    m_pCurrentTool = pTool;
    SetTimer(InitialTimer, static_cast<UINT>(m_nInitialDelay), nullptr);
}

void COXToolTipCtrl::RelayEvent(MSG* pMsg) {
    if (!pMsg || !GetSafeHwnd())
        return;
    switch (pMsg->message) {
        case WM_MOUSEMOVE: {
            // Mouse-move coordinates are relative to pMsg->hwnd's client area and are turned into
            // screen coordinates here; with no window the live cursor position is used.
            CPoint screen(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
            if (pMsg->hwnd)
                ::ClientToScreen(pMsg->hwnd, &screen);
            else
                screen = CursorPos();
            COXToolTipInfo* tool = ToolAtScreenPoint(screen);
            if (tool) {
                // Staying on the same tool leaves the running timers alone, so moving within a
                // tool does not restart the delay.
                if (tool == m_pCurrentTool)
                    return;
                // A different tool is ignored while a tip is up and the cursor is over the tip
                // window.
                if (m_pCurrentTool && CursorOverTip())
                    return;
                ArmTool(tool);
            } else if (!(m_bHasExtendedText && !m_bTipPopped)) {
                Forget();
            }
            return;
        }
        case WM_LBUTTONDOWN:
            // A left click over the tip is left to the tip's own OnLButtonDown, which toggles the
            // expanded text.
            if (!CursorOverTip())
                Pop();
            return;
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONDBLCLK: Pop(); return;
        default:
            // Any keyboard message hides the tip.
            if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
                Pop();
            return;
    }
}

void COXToolTipCtrl::OnTimer(UINT_PTR nIDEvent) {
    // A timer that outlives its tool or a pop is killed here.
    if (!m_pCurrentTool || m_bTipPopped) {
        KillTimer(nIDEvent);
        Pop();
        return;
    }
    if (nIDEvent == InitialTimer) {
        KillTimer(InitialTimer);
        // Shows the tip only if the cursor is still on the armed tool, placed at the cursor plus
        // m_ptOffset and collapsed; the display clock restarts at 0.
        if (ToolUnderCursor() == m_pCurrentTool) {
            ShowTip(CursorPos() + m_ptOffset, FALSE);
            m_nDisplayTime = 0;
            SetTimer(PollTimer, static_cast<UINT>(m_nCheckInterval), nullptr);
        } else {
            Forget();
        }
    } else if (nIDEvent == PollTimer) {
        // Each poll adds one interval. With a 100 ms interval and a 5000 ms display delay, the
        // 50th poll reaches 5000, fails the less-than test and pops, unless the cursor is over the
        // tip.
        m_nDisplayTime += m_nCheckInterval;
        COXToolTipInfo* tool = ToolUnderCursor();
        // The next mouse move arms the newly hovered tool after this pop.
        if (tool && tool != m_pCurrentTool) {
            Pop();
        } else if ((tool == m_pCurrentTool && m_nDisplayTime < m_nDisplayDelay) || CursorOverTip()) {
            // The tip stays.
        } else {
            KillTimer(PollTimer);
            Pop();
        }
    } else {
        CWnd::OnTimer(nIDEvent);
    }
}

// Fixed text is returned directly. For callback tools a TTN_NEEDTEXT notification goes to the
// parent, not the tool's window. The reply may name a string resource by instance and id, point to
// text, or fill szText. With no parent the result is empty.
CString COXToolTipCtrl::FetchToolText(COXToolTipInfo* pTool) {
    if (pTool->nTextKind != -1)
        return pTool->strText;
    NMTTDISPINFO info{};
    info.hdr.hwndFrom = GetSafeHwnd();
    info.hdr.idFrom = pTool->nIDTool;
    info.hdr.code = TTN_NEEDTEXT;
    info.uFlags = pTool->nFlags;
    info.lParam = pTool->lParam;
    CWnd* owner = m_pParentWnd;
    if (!owner)
        return CString();
    owner->SendMessage(WM_NOTIFY, pTool->nIDTool, reinterpret_cast<LPARAM>(&info));
    if (info.hinst) {
        // An instance means the text pointer carries a string-resource id.
        char buffer[kStringResourceLimit] = {};
        // The resource id rides in the low bits of the text pointer.
        const UINT id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(info.lpszText));
        if (::LoadString(info.hinst, id, buffer, kStringResourceLimit) <= 0)
            return CString();
        buffer[kStringResourceLimit - 1] = '\0';
        return CString(buffer);
    }
    const char* text = info.lpszText ? info.lpszText : info.szText;
    return CString(text, static_cast<int>(strnlen(text, kNeedTextLimit)));
}

// Splits at the first carriage return only: "Save\rWrites the file" gives "Save" and "Writes the
// file". Any later carriage returns stay in the long part.
bool COXToolTipCtrl::SplitExpanded(const CString& text, CString* shortPart, CString* longPart) {
    const int cr = text.Find('\r');
    if (cr == -1)
        return false;
    *shortPart = text.Left(cr);
    *longPart = text.Mid(cr + 1);
    return true;
}

void COXToolTipCtrl::ShowTip(CPoint point, BOOL bExpanded) {
    if (!m_bActivated || !m_pCurrentTool)
        return;
    m_bExpanded = bExpanded;
    CString text = FetchToolText(m_pCurrentTool);
    CString shortPart, longPart;
    // Recomputed on every show, so the marker and RelayEvent's extended check always match the
    // text now displayed.
    m_bHasExtendedText = SplitExpanded(text, &shortPart, &longPart);
    if (m_bHasExtendedText)
        text = bExpanded ? CString(kExpandedGap) + longPart : shortPart + kExpandedGap;
    m_strShown = text;
    // m_strShown is stored even when empty, so a later paint draws nothing; the window is not
    // moved or shown in that case.
    if (text.IsEmpty())
        return;
    CSize size = CalcTipSize(text, m_pCurrentTool->nWidth);
    CRect rect = CalcTipPosition(point, m_pCurrentTool, size);
    SetWindowPos(CWnd::FromHandle(HWND_TOPMOST), rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate();
}

// A width of 0 means the widest line plus two spaces is measured. DrawText with DT_CALCRECT then
// gives the height for that width. Margins and kTipExtra are added on both axes.
CSize COXToolTipCtrl::CalcTipSize(const CString& strText, int nMaxWidth) {
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(&m_font);
    int width = nMaxWidth;
    if (width == 0) {
        int start = 0;
        // Using <= lets a trailing newline yield an empty last line. For "ab\ncd" (length 5), the
        // lines are "ab" and "cd", and the loop stops when start reaches 6.
        while (start <= strText.GetLength()) {
            int end = strText.Find('\n', start);
            if (end == -1)
                end = strText.GetLength();
            CString line = strText.Mid(start, end - start) + kExpandedGap;
            width = std::max(width, static_cast<int>(dc.GetTextExtent(line).cx));
            start = end + 1;
        }
    }
    CRect rect(0, 0, width, 0);
    dc.DrawText(strText, &rect, m_nTextFlags | DT_CALCRECT);
    dc.SelectObject(pOld);
    return CSize(rect.Width() + m_rectMargin.left + m_rectMargin.right + kTipExtra,
                 rect.Height() + m_rectMargin.top + m_rectMargin.bottom + kTipExtra);
}

// The rectangle starts at the point on the monitor nearest it, falling back to the primary screen
// size if monitor info fails. Example: right edge 1920, tip at x 1850 and 120 wide is shifted 50
// left to start at 1800. The left-edge check runs second, so a tip wider than the monitor stays
// aligned to its left edge.
CRect COXToolTipCtrl::CalcTipPosition(CPoint point, COXToolTipInfo* pToolInfo, CSize size) {
    CRect rect(point, size);
    CRect monitor(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfo(::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info))
        monitor = info.rcMonitor;
    if (rect.right > monitor.right)
        rect.OffsetRect(monitor.right - rect.right, 0);
    if (rect.left < monitor.left)
        rect.OffsetRect(monitor.left - rect.left, 0);
    if (rect.bottom > monitor.bottom) {
        // Above the tool's window rather than off the screen.
        CRect toolWindow;
        // Moves the tip up until its bottom meets the top of the tool's window; without a tool
        // window it sits on the monitor's bottom edge.
        if (pToolInfo && ::GetWindowRect(pToolInfo->hWnd, &toolWindow))
            rect.OffsetRect(0, toolWindow.top - rect.bottom);
        else
            rect.OffsetRect(0, monitor.bottom - rect.bottom);
    }
    return rect;
}

void COXToolTipCtrl::OnPaint() {
    CPaintDC dc(this);
    if (!m_pCurrentTool || m_strShown.IsEmpty())
        return;
    CRect client;
    GetClientRect(&client);
    // kSystemColor resolves to the system tooltip colours at paint time, so those tips follow
    // colour-scheme changes.
    const COLORREF back = m_pCurrentTool->clrBackColor == kSystemColor ? ::GetSysColor(COLOR_INFOBK)
                                                                       : m_pCurrentTool->clrBackColor;
    const COLORREF text = m_pCurrentTool->clrTextColor == kSystemColor ? ::GetSysColor(COLOR_INFOTEXT)
                                                                       : m_pCurrentTool->clrTextColor;
    dc.FillSolidRect(client, back);
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(client, &black);
    CFont* pOld = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(text);
    CRect textRect = client;
    textRect.DeflateRect(m_rectMargin.left, m_rectMargin.top, m_rectMargin.right, m_rectMargin.bottom);
    dc.DrawText(m_strShown, &textRect, m_nTextFlags);
    dc.SelectObject(pOld);
    if (m_bHasExtendedText) {
        // A small triangle after the text: down to expand, up to collapse.
        const int x = client.right - m_rectMargin.right - kMarkerSize * 2;
        const int y = client.top + m_rectMargin.top + kMarkerSize;
        POINT points[3];
        if (m_bExpanded) {
            points[0] = {x, y + kMarkerSize};
            points[1] = {x + kMarkerSize * 2, y + kMarkerSize};
            points[2] = {x + kMarkerSize, y};
        } else {
            points[0] = {x, y};
            points[1] = {x + kMarkerSize * 2, y};
            points[2] = {x + kMarkerSize, y + kMarkerSize};
        }
        CBrush* pOldBrush = dc.SelectObject(&black);
        dc.Polygon(points, 3);
        dc.SelectObject(pOldBrush);
    }
}

void COXToolTipCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_bHasExtendedText && m_pCurrentTool) {
        CRect rect;
        GetWindowRect(&rect);
        // Redraws at the tip's current top-left with the other part, so toggling keeps the tip's
        // corner in place.
        ShowTip(rect.TopLeft(), !m_bExpanded);
    }
    // Focus returns to the window OnSetFocus recorded, if that window still exists.
    if (m_hOldFocusWnd && ::IsWindow(m_hOldFocusWnd))
        ::SetFocus(m_hOldFocusWnd);
    CWnd::OnLButtonDown(nFlags, point);
}

void COXToolTipCtrl::OnSetFocus(CWnd* pOldWnd) {
    m_hOldFocusWnd = pOldWnd ? pOldWnd->GetSafeHwnd() : nullptr;
    CWnd::OnSetFocus(pOldWnd);
}

void COXToolTipCtrl::OnDestroy() {
    KillTimer(InitialTimer);
    KillTimer(PollTimer);
    CWnd::OnDestroy();
}

void COXToolTipCtrl::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
    CWnd::OnSettingChange(uFlags, lpszSection);
    if (m_bUsesSystemFont)
        SetTipFont(SystemFont(), TRUE);
}

// Clicking the tip never activates it, so the window that had activation keeps it.
int COXToolTipCtrl::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

LRESULT COXToolTipCtrl::OnSetFont(WPARAM wParam, LPARAM lParam) {
    LOGFONT lf{};
    // A null font handle or one that cannot be read as a LOGFONT falls back to the system font.
    // Only the LOGFONT is copied, so the caller's handle is not kept.
    if (!wParam || ::GetObject(reinterpret_cast<HFONT>(wParam), sizeof lf, &lf) != sizeof lf)
        lf = SystemFont();
    // The low word of lParam is the WM_SETFONT redraw flag.
    SetTipFont(lf, LOWORD(lParam) != 0);
    return 0;
}

// The handle belongs to the control; the next SetTipFont deletes it and makes a new one.
LRESULT COXToolTipCtrl::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_font.GetSafeHandle()); }
