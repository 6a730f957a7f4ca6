/*
 * The title tip window. The constructor registers the window class once per module instance, and
 * Create makes a topmost tool pop-up on first use or after DestroyWindow. Show measures the text
 * and shows the tip only when the text is wider than the cell, then takes the mouse capture. While
 * the tip is shown, a mouse move outside the hover rectangle or any button press hides it and is
 * reposted to the window under the cursor, and keys hide it and are reposted to the parent. Hide
 * only releases the capture and hides the window; it never destroys it.
 */
#include "controls/grid/title_tip.h"

namespace {

constexpr DWORD kTipExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

// Only presses and double clicks count; button releases are not forwarded.
bool IsButtonPress(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

// The mouse messages of the client area and of the frame come in the same order.
UINT NonClientFor(UINT message) { return message - WM_MOUSEMOVE + WM_NCMOUSEMOVE; }

} // namespace

BEGIN_MESSAGE_MAP(CTitleTip, CWnd)
ON_WM_MOUSEMOVE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CTitleTip::CTitleTip() {
    HINSTANCE hInst = AfxGetInstanceHandle();
    WNDCLASS wndcls;
    // The class is registered only when this instance does not know it yet, so later tips reuse
    // the first registration.
    if (!::GetClassInfo(hInst, TITLETIP_CLASSNAME, &wndcls)) {
        wndcls = WNDCLASS{};
        // The system tells a double click through the tip as it does anywhere: a second
        // press soon enough and near enough to the first.
        wndcls.style = CS_SAVEBITS | CS_DBLCLKS;
        wndcls.lpfnWndProc = ::DefWindowProc;
        wndcls.hInstance = hInst;
        wndcls.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        // A system colour index plus one is the standard way to give a class a system-colour
        // background brush.
        wndcls.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_INFOBK + 1));
        wndcls.lpszClassName = TITLETIP_CLASSNAME;
        if (!AfxRegisterClass(&wndcls))
            AfxThrowResourceException();
    }
}

CTitleTip::~CTitleTip() = default;

BOOL CTitleTip::Create(CWnd* pParentWnd) {
    // Repeated calls do nothing until DestroyWindow clears m_bCreated, after which the next Show
    // creates the window again.
    if (m_bCreated)
        return TRUE;
    m_pParentWnd = pParentWnd;
    m_bCreated = CreateEx(kTipExStyle, TITLETIP_CLASSNAME, nullptr, WS_BORDER | WS_POPUP, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr);
    return m_bCreated;
}

BOOL CTitleTip::DestroyWindow() {
    m_bCreated = FALSE;
    return CWnd::DestroyWindow();
}

void CTitleTip::Show(CRect rectTitle, LPCTSTR lpszTitleText, int xoffset, LPRECT lpHoverRect,
                     const LOGFONT* lpLogFont, COLORREF crTextClr, COLORREF crBackClr) {
    if (!::IsWindow(m_hWnd) && !Create(m_pParentWnd))
        return;
    // Nothing is shown for an empty cell rectangle, for a tip that is already visible, when this
    // thread has no focus window, or without a parent.
    if (rectTitle.IsRectEmpty() || IsWindowVisible() || GetFocus() == nullptr || !m_pParentWnd)
        return;

    // The hover rectangle stays in parent client coordinates. It is grown by one because PtInRect
    // excludes the right and bottom edges.
    m_rectHover = lpHoverRect ? CRect(*lpHoverRect) : rectTitle;
    m_rectHover.right++;
    m_rectHover.bottom++;

    // The cell rectangle goes from parent client coordinates through the screen into the tip's
    // client coordinates.
    m_pParentWnd->ClientToScreen(rectTitle);
    ScreenToClient(rectTitle);

    m_strText = lpszTitleText ? lpszTitleText : "";
    m_crText = crTextClr;
    m_crBack = crBackClr;
    m_font.DeleteObject();
    if (lpLogFont)
        m_font.CreateFontIndirect(lpLogFont);

    CClientDC dc(this);
    CFont* pFontDC = dc.SelectObject(lpLogFont ? &m_font : m_pParentWnd->GetFont());
    // A blank on each side of the text, matching what OnPaint draws.
    CString strTitle = " " + m_strText + " ";
    CSize size = dc.GetTextExtent(strTitle);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    size.cx += tm.tmOverhang;
    dc.SelectObject(pFontDC);

    // The tip appears only for text that does not fit. Example: text 80 wide with xoffset 4 in a
    // 100-wide cell gives 84 <= 100, so no tip.
    if (size.cx + xoffset <= rectTitle.Width())
        return;

    CRect rectDisplay = rectTitle;
    rectDisplay.left += xoffset;
    // The tip starts xoffset into the cell and is size.cx + xoffset wide.
    rectDisplay.right = rectDisplay.left + size.cx + xoffset;
    ClientToScreen(rectDisplay);
    // Keep the tip on the screen.
    int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    // The tip is shifted left by its overflow but never past x = 0. Example: screen 1920, tip
    // 1800..2000, so it moves to 1720..1920.
    if (rectDisplay.right > screenWidth) {
        rectDisplay.left =
            std::max(0L, static_cast<long>(rectDisplay.left - (rectDisplay.right - screenWidth)));
        rectDisplay.right = screenWidth;
    }

    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rectDisplay.left, rectDisplay.top, rectDisplay.Width(),
                   rectDisplay.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The capture sends every mouse move, even outside the tip, to OnMouseMove, which is how the
    // tip sees the mouse leave.
    SetCapture();
}

void CTitleTip::OnPaint() {
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(rect);
    // CLR_DEFAULT picks the system tooltip colours at paint time.
    dc.FillSolidRect(rect, m_crBack == CLR_DEFAULT ? ::GetSysColor(COLOR_INFOBK) : m_crBack);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_crText == CLR_DEFAULT ? ::GetSysColor(COLOR_INFOTEXT) : m_crText);
    CFont* pOld = dc.SelectObject(
        m_font.GetSafeHandle() ? &m_font : (m_pParentWnd ? m_pParentWnd->GetFont() : nullptr));
    CString strTitle = " " + m_strText + " ";
    dc.DrawText(strTitle, rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (pOld)
        dc.SelectObject(pOld);
}

void CTitleTip::Hide() {
    if (!::IsWindow(GetSafeHwnd()))
        return;
    // The capture is released only when the tip holds it.
    if (GetCapture() && GetCapture()->GetSafeHwnd() == GetSafeHwnd())
        ReleaseCapture();
    ShowWindow(SW_HIDE);
}

void CTitleTip::PassOn(UINT message, WPARAM wParam, POINT screenPoint) {
    Hide();
    CWnd* pWnd = WindowFromPoint(screenPoint);
    // When the tip itself or nothing is under the point, the message goes to the parent.
    if (!pWnd || pWnd->GetSafeHwnd() == GetSafeHwnd())
        pWnd = m_pParentWnd;
    if (!pWnd)
        return;
    // The hit test chooses between the client form of the message, with client coordinates, and
    // the non-client form, with the hit code in wParam and screen coordinates.
    LRESULT hitTest = pWnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screenPoint.x, screenPoint.y));
    if (hitTest == HTCLIENT) {
        CPoint client = screenPoint;
        pWnd->ScreenToClient(&client);
        pWnd->PostMessage(message, wParam, MAKELPARAM(client.x, client.y));
    } else {
        // NonClientFor maps, for example, WM_LBUTTONDOWN to WM_NCLBUTTONDOWN by offset, because
        // both message ranges keep the same order.
        pWnd->PostMessage(NonClientFor(message), static_cast<WPARAM>(hitTest),
                          MAKELPARAM(screenPoint.x, screenPoint.y));
    }
}

void CTitleTip::OnMouseMove(UINT nFlags, CPoint point) {
    CPoint screen = point;
    ClientToScreen(&screen);
    CPoint inParent = screen;
    if (m_pParentWnd)
        m_pParentWnd->ScreenToClient(&inParent);
    // Moves inside the hover rectangle keep the tip; the first move outside hides it and is passed
    // on.
    if (m_rectHover.PtInRect(inParent))
        return;
    PassOn(WM_MOUSEMOVE, nFlags, screen);
}

BOOL CTitleTip::ForwardButton(const MSG* pMsg) {
    // A button message's lParam holds client coordinates of pMsg->hwnd, and these are turned into
    // screen coordinates before the message is passed on.
    POINT screen{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
    ::ClientToScreen(pMsg->hwnd, &screen);
    PassOn(pMsg->message, pMsg->wParam, screen);
    return TRUE;
}

BOOL CTitleTip::PreTranslateMessage(MSG* pMsg) {
    // Presses on the tip are forwarded. A key hides the tip and is reposted to the parent. With no
    // focus window in the thread the tip hides and the message is dropped.
    if (pMsg->hwnd == GetSafeHwnd() && IsButtonPress(pMsg->message))
        return ForwardButton(pMsg);
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
        Hide();
        if (m_pParentWnd)
            m_pParentWnd->PostMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    if (GetFocus() == nullptr) {
        Hide();
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CTitleTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Presses reach the tip through its capture even where no loop pre-translates them.
    if (IsButtonPress(message)) {
        // The message is built with the tip's own handle, so ForwardButton converts its
        // coordinates from the tip's client area.
        MSG msg{m_hWnd, message, wParam, lParam, 0, {}};
        ForwardButton(&msg);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
