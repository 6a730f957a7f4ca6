/*
 * Implements a popup bar of buttons in rows, with an optional default button above them, a custom
 * button below and a strip for tearing the bar off. Buttons are numbered 0 for the default, 1 to
 * m_nButtons for the cells and CustomIndex() for the custom button, with -1 for none. Hit testing,
 * drawing, keys and choosing all use that numbering. Pick shows the bar, holds the mouse and runs
 * its own loop until a choice, a cancel or a tear-off is posted to the bar. TearOff then rebuilds
 * the bar as a floating captioned window that reports choices to its parent. CalcLayout must run
 * before hit testing, painting or tooltips, since they read its rectangles.
 */
#include "controls/pickers/ox_popup_bar.h"

#include <algorithm>

// These stay zero until RegisterPopupBarMessages runs. Create calls it on first use, so the Pick
// loop always compares against registered values.
UINT WM_POPUPBAR_OK = 0;
UINT WM_POPUPBAR_CANCEL = 0;
UINT WM_POPUPBAR_CUSTOMBUTTONPICKED = 0;
UINT WM_POPUPBAR_TEAROFF = 0;

void RegisterPopupBarMessages() {
    WM_POPUPBAR_OK = ::RegisterWindowMessage("_POPUPBAR_OK_");
    WM_POPUPBAR_CANCEL = ::RegisterWindowMessage("_POPUPBAR_CANCEL_");
    WM_POPUPBAR_CUSTOMBUTTONPICKED = ::RegisterWindowMessage("_POPUPBAR_CUSTOMBUTTONPICKED_");
    WM_POPUPBAR_TEAROFF = ::RegisterWindowMessage("_POPUPBAR_TEAROFF_");
}

namespace {

constexpr const char* kClassName = "PopupBarControl";
constexpr UINT_PTR kTimerId = 243;
constexpr UINT kTimerInterval = 200;
// Height of the tear-off strip in pixels. kTextButtonExtra is added to the measured text height of
// the default and custom rows.
constexpr int kTearOffHeight = 6;
constexpr int kTextButtonExtra = 4;
// These texts are loaded only by the constructor that takes strings. Create uses m_sExtraText1 as
// the floating bar's caption.
constexpr UINT kExtraText1Id = 26538;
constexpr UINT kExtraText2Id = 26539;

CString LoadText(UINT nID) {
    CString text;
    if (nID)
        text.LoadString(nID);
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(COXPopupBarCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_QUERYNEWPALETTE, &COXPopupBarCtrl::OnPaletteMessage)
    ON_MESSAGE(WM_PALETTECHANGED, &COXPopupBarCtrl::OnPaletteMessage)
    ON_MESSAGE(WM_NCACTIVATE, &COXPopupBarCtrl::OnNcActivateMessage)
    ON_MESSAGE(WM_FLOATSTATUS, &COXPopupBarCtrl::OnFloatStatus)
END_MESSAGE_MAP()

COXPopupBarCtrl::COXPopupBarCtrl(UINT nButtons, UINT nRows, DWORD dwDefault, int nButtonWidth, int nButtonHeight,
                                 UINT nDefaultTextID, UINT nCustomTextID)
    : m_nButtons(nButtons),
      m_nRows(nRows ? nRows : 1),
      m_dwDefault(dwDefault),
      m_nButtonWidth(nButtonWidth),
      m_nButtonHeight(nButtonHeight),
      m_sDefaultButtonText(LoadText(nDefaultTextID)),
      m_sCustomButtonText(LoadText(nCustomTextID)) {}

// Zero rows become one, because GetColumnCount divides by the row count. Null texts become empty
// strings.
COXPopupBarCtrl::COXPopupBarCtrl(UINT nButtons, UINT nRows, DWORD dwDefault, int nButtonWidth, int nButtonHeight,
                                 LPCTSTR lpszDefaultText, LPCTSTR lpszCustomText)
    : m_nButtons(nButtons),
      m_nRows(nRows ? nRows : 1),
      m_dwDefault(dwDefault),
      m_nButtonWidth(nButtonWidth),
      m_nButtonHeight(nButtonHeight),
      m_sDefaultButtonText(lpszDefaultText ? lpszDefaultText : ""),
      m_sCustomButtonText(lpszCustomText ? lpszCustomText : ""),
      m_sExtraText1(LoadText(kExtraText1Id)),
      m_sExtraText2(LoadText(kExtraText2Id)) {}

COXPopupBarCtrl::~COXPopupBarCtrl() {
    m_arrData.RemoveAll();
    m_arrButtonRect.RemoveAll();
    m_mapToolTipText.RemoveAll();
    m_font.DeleteObject();
    m_palette.DeleteObject();
    if (GetSafeHwnd())
        DestroyWindow();
}

// Keeps the parent and style so that Pick and TearOff can create the window again the same way.
// The class is registered once per process. CWnd::CreateEx subclasses the window, so
// DefWindowProcA serves as the class procedure.
BOOL COXPopupBarCtrl::Create(CWnd* pParentWnd, DWORD dwPopupBarStyle) {
    if (!WM_POPUPBAR_OK)
        RegisterPopupBarMessages();
    m_pParentWnd = pParentWnd;
    m_dwPopupBarStyle = dwPopupBarStyle;
    WNDCLASSA wc{};
    if (!::GetClassInfo(nullptr, kClassName, &wc)) {
        wc.style = CS_SAVEBITS | CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        wc.lpszClassName = kClassName;
        if (!::RegisterClassA(&wc))
            return FALSE;
    }
    // A torn-off bar is a small captioned palette; the popup has a plain frame.
    const DWORD style = m_bTornOff ? WS_POPUP | WS_CAPTION | WS_SYSMENU : WS_POPUP | WS_DLGFRAME;
    // The window starts at zero size. Pick and TearOff place and size it with SetWindowPos after
    // CalcLayout.
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, m_bTornOff ? m_sExtraText1 : CString(), style, 0, 0,
                  0, 0, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    if (!m_ctlToolTip.Create(this))
        return FALSE;
    m_nTimerID = SetTimer(kTimerId, kTimerInterval, nullptr);
    return TRUE;
}

BOOL COXPopupBarCtrl::SetButtonData(const DWORD* pValues, int nCount) {
    m_arrData.RemoveAll();
    for (int i = 0; i < nCount; ++i)
        m_arrData.Add(pValues[i]);
    return TRUE;
}

BOOL COXPopupBarCtrl::SetButtonData(const CArray<DWORD, DWORD>& values) {
    m_arrData.Copy(values);
    return TRUE;
}

// Texts are keyed by value, not by position: two cells with the same value share one text, and a
// later pair overwrites an earlier one.
void COXPopupBarCtrl::SetToolTipText(const DWORD* pValues, const CString* pTexts, int nCount) {
    for (int i = 0; i < nCount; ++i)
        m_mapToolTipText.SetAt(pValues[i], pTexts[i]);
}

void COXPopupBarCtrl::SetToolTipText(const DWORD* pValues, const UINT* pTextIDs, int nCount) {
    for (int i = 0; i < nCount; ++i)
        m_mapToolTipText.SetAt(pValues[i], LoadText(pTextIDs[i]));
}

CString COXPopupBarCtrl::GetToolTipText(DWORD dwValue) const {
    CString text;
    m_mapToolTipText.Lookup(dwValue, text);
    return text;
}

void COXPopupBarCtrl::SetTextFont(CFont* pFont) {
    LOGFONT lf{};
    if (!pFont || !pFont->GetLogFont(&lf))
        return;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
}

CFont* COXPopupBarCtrl::BarFont() {
    if (!m_font.GetSafeHandle()) {
        NONCLIENTMETRICS metrics{};
        metrics.cbSize = kNonClientMetricsSize;
        ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
        m_font.CreateFontIndirect(&metrics.lfMenuFont);
    }
    return &m_font;
}

// ---- Indices and layout ---------------------------------------------------------------

int COXPopupBarCtrl::GetIndexFromData(DWORD dwValue) const {
    // The default is tested before the cells, so a cell holding the default value yields 0. Only
    // the first m_nButtons entries count, and the third entry, say, yields 3. A value found
    // nowhere falls to the custom button when there is one.
    if (dwValue == static_cast<DWORD>(-1))
        return -1;
    if (HasDefault() && dwValue == m_dwDefault)
        return 0;
    for (INT_PTR i = 0; i < m_arrData.GetSize() && i < static_cast<INT_PTR>(m_nButtons); ++i)
        if (m_arrData[i] == dwValue)
            return static_cast<int>(i) + 1;
    return HasCustom() ? CustomIndex() : -1;
}

bool COXPopupBarCtrl::IsValidIndex(int nIndex) const {
    if (nIndex == 0)
        return HasDefault();
    if (nIndex == CustomIndex())
        return HasCustom();
    return nIndex >= 1 && nIndex <= static_cast<int>(m_nButtons);
}

// Rounds up: 40 buttons in 4 rows give 10 columns, and 10 buttons in 4 rows give 3.
int COXPopupBarCtrl::GetColumnCount() const {
    return static_cast<int>((m_nButtons + m_nRows - 1) / m_nRows);
}

CRect COXPopupBarCtrl::GetButtonRect(int nIndex) const {
    return nIndex >= 0 && nIndex < m_arrButtonRect.GetSize() ? m_arrButtonRect[nIndex] : CRect();
}

CRect COXPopupBarCtrl::IndexRect(int nIndex) const {
    if (nIndex == 0)
        return m_rectDefaultButton;
    if (nIndex == CustomIndex())
        return m_rectCustomButton;
    return GetButtonRect(nIndex - 1);
}

int COXPopupBarCtrl::HitTest(CPoint point) const {
    if (HasDefault() && m_rectDefaultButton.PtInRect(point))
        return 0;
    for (INT_PTR i = 0; i < m_arrButtonRect.GetSize(); ++i)
        if (m_arrButtonRect[i].PtInRect(point))
            return static_cast<int>(i) + 1;
    if (HasCustom() && m_rectCustomButton.PtInRect(point))
        return CustomIndex();
    return -1;
}

void COXPopupBarCtrl::CalcLayout() {
    const int columns = GetColumnCount();
    // Each cell takes the button size plus spacing and offset. The button itself starts
    // m_sizeButtonOffset into its cell.
    const int cellWidth = m_nButtonWidth + m_sizeButtonSpacing.cx + m_sizeButtonOffset.cx;
    const int cellHeight = m_nButtonHeight + m_sizeButtonSpacing.cy + m_sizeButtonOffset.cy;
    // For example, an 18 px button with spacing and offset summing to 4, in 10 columns, gives 220
    // px plus the outer margins.
    const int clientWidth = columns * cellWidth + m_rectMargins.left + m_rectMargins.right;

    int textHeight = 0;
    if (HasDefault() || HasCustom()) {
        // Text height is needed only for the default and custom rows. Before the window exists,
        // the text is measured on a screen DC.
        CClientDC dc(GetSafeHwnd() ? this : nullptr);
        CFont* pOld = dc.SelectObject(BarFont());
        textHeight = dc.GetTextExtent("Ag", 2).cy + kTextButtonExtra;
        dc.SelectObject(pOld);
    }

    int y = m_rectMargins.top;
    // A full-width row (tear-off strip, default or custom button) inside its margins.
    auto row = [&](bool present, const CRect& margins, int height, CRect& placed) {
        placed.SetRectEmpty();
        if (!present)
            return;
        y += margins.top;
        placed.SetRect(m_rectMargins.left + margins.left, y, clientWidth - m_rectMargins.right - margins.right,
                       y + height);
        y += height + margins.bottom;
    };
    row(HasTearOff(), m_rectTearOffMargins, kTearOffHeight, m_rectTearOffBar);
    row(HasDefault(), m_rectDefaultMargins, textHeight, m_rectDefaultButton);
    m_arrButtonRect.RemoveAll();
    for (UINT i = 0; i < m_nButtons; ++i) {
        const int row = static_cast<int>(i) / columns, column = static_cast<int>(i) % columns;
        const int left = m_rectMargins.left + column * cellWidth + m_sizeButtonOffset.cx;
        const int top = y + row * cellHeight + m_sizeButtonOffset.cy;
        m_arrButtonRect.Add(CRect(left, top, left + m_nButtonWidth, top + m_nButtonHeight));
    }
    y += static_cast<int>(m_nRows) * cellHeight;
    row(HasCustom(), m_rectCustomMargins, textHeight, m_rectCustomButton);
    y += m_rectMargins.bottom;
    // The window size adds the fixed frame on both sides and, for a floating bar, the small
    // caption.
    m_nWindowWidth = clientWidth + 2 * ::GetSystemMetrics(SM_CXFIXEDFRAME);
    m_nWindowHeight = y + 2 * ::GetSystemMetrics(SM_CYFIXEDFRAME) + (m_bTornOff ? ::GetSystemMetrics(SM_CYSMCAPTION) : 0);
}

// Places the bar beside anchor according to the alignment. dx moves it away from the anchor and dy
// moves it along it. Returns FALSE when the bar is larger than the work area or fits on neither
// side.
BOOL COXPopupBarCtrl::PlaceBar(UINT nAlignment, const CRect& anchor, int dx, int dy, CRect& placed) const {
    CRect work;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    // Over a topmost main window the bar may use the whole desktop.
    CWnd* mainWnd = AfxGetMainWnd();
    if (mainWnd && mainWnd->GetSafeHwnd() && (mainWnd->GetExStyle() & WS_EX_TOPMOST))
        work.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    const int w = m_nWindowWidth, h = m_nWindowHeight;
    // This check also keeps the clamp bounds below in order, since work.right - w cannot fall
    // below work.left.
    if (w > work.Width() || h > work.Height())
        return FALSE;
    const bool horizontalSide = nAlignment == ID_POPUPBAR_ALIGNLEFT || nAlignment == ID_POPUPBAR_ALIGNRIGHT ||
                                nAlignment == ID_POPUPBAR_ALIGNLEFTBOTTOM || nAlignment == ID_POPUPBAR_ALIGNRIGHTBOTTOM;
    const bool bottomAligned = nAlignment == ID_POPUPBAR_ALIGNLEFTBOTTOM || nAlignment == ID_POPUPBAR_ALIGNRIGHTBOTTOM;
    const bool rightAligned = nAlignment == ID_POPUPBAR_ALIGNTOPRIGHT || nAlignment == ID_POPUPBAR_ALIGNBOTTOMRIGHT;
    int x, y;
    if (horizontalSide) {
        const bool left = nAlignment == ID_POPUPBAR_ALIGNLEFT || nAlignment == ID_POPUPBAR_ALIGNLEFTBOTTOM;
        const int leftX = anchor.left - dx - w, rightX = anchor.right + dx;
        const bool leftFits = leftX >= work.left, rightFits = rightX + w <= work.right;
        if (!leftFits && !rightFits)
            return FALSE;
        // The asked-for side is kept if it fits, otherwise the other side is used. The
        // bottom-aligned variants line up the bar's bottom with the anchor's.
        x = left ? (leftFits ? leftX : rightX) : (rightFits ? rightX : leftX);
        y = bottomAligned ? anchor.bottom - dy - h : anchor.top + dy;
    } else {
        const bool above = nAlignment == ID_POPUPBAR_ALIGNTOP || nAlignment == ID_POPUPBAR_ALIGNTOPRIGHT;
        const int aboveY = anchor.top - dy - h, belowY = anchor.bottom + dy;
        const bool aboveFits = aboveY >= work.top, belowFits = belowY + h <= work.bottom;
        if (!aboveFits && !belowFits)
            return FALSE;
        // For example, aligned below an anchor whose bottom is 700, a 200 px bar in a work area
        // ending at 768 would end at 900. The bar therefore goes above, at anchor.top - 200.
        y = above ? (aboveFits ? aboveY : belowY) : (belowFits ? belowY : aboveY);
        x = rightAligned ? anchor.right - dx - w : anchor.left + dx;
    }
    // Finally inside the work area.
    x = std::clamp(x, static_cast<int>(work.left), static_cast<int>(work.right) - w);
    y = std::clamp(y, static_cast<int>(work.top), static_cast<int>(work.bottom) - h);
    placed.SetRect(x, y, x + w, y + h);
    return TRUE;
}

void COXPopupBarCtrl::BuildToolTips() {
    if (!m_ctlToolTip.GetSafeHwnd())
        return;
    // Tools are deleted one at a time, each time enumerating the first one left. A failed
    // enumeration stops the loop so it cannot spin.
    while (m_ctlToolTip.GetToolCount() > 0) {
        TOOLINFO info{};
        info.cbSize = kToolInfoSize;
        if (!m_ctlToolTip.SendMessage(TTM_ENUMTOOLS, 0, reinterpret_cast<LPARAM>(&info)))
            break;
        m_ctlToolTip.SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
    }
    if (m_dwPopupBarStyle & POPUPBAR_NOTOOLTIPS)
        return;
    // Reads m_arrData and m_arrButtonRect for every cell, so the data must be padded and
    // CalcLayout done first, as Pick and TearOff do. Tool ids follow the button numbering.
    for (UINT i = 0; i < m_nButtons; ++i) {
        CString text = GetToolTipText(m_arrData[i]);
        if (!text.IsEmpty())
            m_ctlToolTip.AddTool(this, text, &m_arrButtonRect[i], i + 1);
    }
    m_ctlToolTip.Activate(TRUE);
}

// ---- Pick --------------------------------------------------------------------------

void COXPopupBarCtrl::RepostClick(const MSG& click) {
    // Under capture the click went to the bar, so its coordinates are client coordinates of the
    // bar. They are turned into screen coordinates to find the window really under the mouse.
    CPoint screen(GET_X_LPARAM(click.lParam), GET_Y_LPARAM(click.lParam));
    ::ClientToScreen(click.hwnd, &screen);
    HWND target = ::WindowFromPoint(screen);
    if (!target)
        return;
    const LRESULT hit = ::SendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    // A client-area hit gets a button-down in that window's client coordinates, with the original
    // key flags. Any other hit gets the non-client button-down with its hit code, so a caption or
    // border acts on it.
    if (hit == HTCLIENT) {
        CPoint client = screen;
        ::ScreenToClient(target, &client);
        ::PostMessage(target, WM_LBUTTONDOWN, click.wParam, MAKELPARAM(client.x, client.y));
    } else {
        ::PostMessage(target, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
    }
}

BOOL COXPopupBarCtrl::Pick(UINT nAlignment, CRect* pParentRect, int nOffsetX, int nOffsetY) {
    if (m_bTornOff) {
        if (GetSafeHwnd())
            DestroyWindow();
        m_bTornOff = FALSE;
    }
    if (!GetSafeHwnd() && !Create(m_pParentWnd, m_dwPopupBarStyle))
        return FALSE;

    while (m_arrData.GetSize() < static_cast<INT_PTR>(m_nButtons))
        m_arrData.Add(0);
    CalcLayout();
    CRect anchor;
    if (pParentRect)
        anchor = *pParentRect;
    else if (m_pParentWnd)
        m_pParentWnd->GetWindowRect(&anchor);
    CRect placed;
    if (!PlaceBar(nAlignment, anchor, nOffsetX, nOffsetY, placed))
        return FALSE;
    m_nHotIndex = -1;
    // The run starts fresh: nothing is hot and the cell matching m_dwSelected is marked. No press
    // is pending, so a button-up whose press came before the bar opened chooses nothing.
    m_nSelectedIndex = GetIndexFromData(m_dwSelected);
    m_bPressed = FALSE;
    m_nResult = ResultNone;
    BuildToolTips();

    SetWindowPos(CWnd::FromHandle(HWND_TOPMOST), placed.left, placed.top, placed.Width(), placed.Height(),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Focus and capture are put back after the loop, when those windows still exist.
    HWND oldFocus = ::GetFocus();
    HWND oldCapture = ::GetCapture();
    // Keys stay with the focused window; the loop below takes every key message itself.
    SetCapture();

    MSG clickThatEnded{};
    m_bClickCancelled = FALSE;
    m_bLooping = TRUE;
    MSG msg;
    // The loop also ends when another window takes the capture. m_nResult then stays ResultNone,
    // which chooses nothing.
    while (m_bLooping && ::GetCapture() == GetSafeHwnd()) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            // The program is closing: the loop ends and the quit goes on to the outer loop.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            m_nResult = ResultCancel;
            break;
        }
        if (m_ctlToolTip.GetSafeHwnd())
            m_ctlToolTip.RelayEvent(&msg);
        // The result messages tested below are posted to the bar itself by ChooseIndex,
        // OnMouseDown, OnMouseMove and Navigate. The window test keeps one meant for another bar
        // from ending this loop.
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            Navigate(static_cast<UINT>(msg.wParam));
        } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
            Choose(static_cast<UINT>(msg.wParam));
        } else if (msg.message == WM_POPUPBAR_OK && msg.hwnd == m_hWnd) {
            m_nResult = ResultOK;
            break;
        } else if (msg.message == WM_POPUPBAR_CANCEL && msg.hwnd == m_hWnd) {
            m_nResult = ResultCancel;
            break;
        } else if (msg.message == WM_POPUPBAR_CUSTOMBUTTONPICKED && msg.hwnd == m_hWnd) {
            m_nResult = ResultCustom;
            break;
        } else if (msg.message == WM_POPUPBAR_TEAROFF && msg.hwnd == m_hWnd) {
            m_nResult = ResultTearOff;
            break;
        } else if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) {
            if (msg.message == WM_LBUTTONDOWN)
                clickThatEnded = msg;
            ::DispatchMessage(&msg);
        }
    }
    m_bLooping = FALSE;
    // A click outside the bar that cancelled it still goes where it was aimed.
    const bool clickEnded = m_nResult == ResultCancel && m_bClickCancelled && clickThatEnded.hwnd;

    if (!m_bTornOff)
        ShowWindow(SW_HIDE);
    // Capture is released before OnCustomButton so that a dialog it opens gets the mouse.
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    BOOL chosen = FALSE;
    if (m_nResult == ResultOK)
        chosen = TRUE;
    else if (m_nResult == ResultCustom)
        chosen = OnCustomButton();
    if (oldFocus && ::IsWindow(oldFocus))
        ::SetFocus(oldFocus);
    if (oldCapture && ::IsWindow(oldCapture))
        ::SetCapture(oldCapture);
    // The click is reposted after focus and capture are restored. Because it is posted, the target
    // handles it after Pick returns.
    if (clickEnded)
        RepostClick(clickThatEnded);
    if (m_nResult == ResultTearOff)
        TearOff();
    return chosen;
}

void COXPopupBarCtrl::TearOff() {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect barRect;
    GetWindowRect(&barRect);
    // The outline follows the mouse until the button goes up (the bar floats there) or
    // Escape is pressed (nothing floats).
    const CSize size = barRect.Size();
    CRect outline(cursor, size);
    CRect last;
    CWindowDC screen(nullptr);
    const CSize frame(2, 2);
    // DrawDragRect inverts the screen. Each call erases the last outline and draws the new one,
    // and the final call with an empty rectangle only erases.
    screen.DrawDragRect(outline, frame, nullptr, frame);
    last = outline;
    SetCapture();
    bool place = false;
    MSG msg;
    while (::GetCapture() == GetSafeHwnd()) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            ::GetCursorPos(&cursor);
            outline = CRect(cursor, size);
            screen.DrawDragRect(outline, frame, last, frame);
            last = outline;
        } else if (msg.message == WM_LBUTTONUP) {
            place = true;
            break;
        } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            break;
        } else if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR) {
            ::DispatchMessage(&msg);
        }
    }
    screen.DrawDragRect(CRect(0, 0, 0, 0), CSize(0, 0), last, frame);
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    if (!place)
        return;
    DestroyWindow();
    // The flag is set before Create so that Create chooses the captioned style and caption.
    // POPUPBAR_NOTEAROFF leaves the strip off the floating bar. A failed Create leaves no bar and
    // clears the flag again.
    m_bTornOff = TRUE;
    if (!Create(m_pParentWnd, m_dwPopupBarStyle | POPUPBAR_NOTEAROFF)) {
        m_bTornOff = FALSE;
        return;
    }
    // Layout runs again because the caption and the missing strip change the height. The tooltips
    // go to the new tooltip control that Create made.
    CalcLayout();
    SetWindowPos(CWnd::FromHandle(HWND_TOPMOST), outline.left, outline.top, m_nWindowWidth, m_nWindowHeight,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    BuildToolTips();
}

// ---- Choosing ---------------------------------------------------------------------------

void COXPopupBarCtrl::ChooseIndex(int nIndex) {
    // In the popup the custom pick is posted, so Pick handles it after releasing the capture. A
    // floating bar calls OnCustomButton at once and tells the parent only when it returns TRUE.
    if (nIndex == CustomIndex() && HasCustom()) {
        if (!m_bTornOff)
            PostMessage(WM_POPUPBAR_CUSTOMBUTTONPICKED);
        else if (OnCustomButton() && m_pParentWnd)
            m_pParentWnd->PostMessage(WM_POPUPBAR_CHANGED, 0, reinterpret_cast<LPARAM>(GetSafeHwnd()));
        return;
    }
    // A miss, such as a release over a margin, cancels the popup; a floating bar ignores it.
    if (!IsValidIndex(nIndex)) {
        if (!m_bTornOff)
            PostMessage(WM_POPUPBAR_CANCEL);
        return;
    }
    SetSelectedIndex(nIndex);
    m_dwSelected = nIndex == 0 ? m_dwDefault : m_arrData[nIndex - 1];
    // A floating bar stays open and posts WM_POPUPBAR_CHANGED with its own window in lParam. The
    // popup posts OK, which ends Pick.
    if (m_bTornOff && m_pParentWnd)
        m_pParentWnd->PostMessage(WM_POPUPBAR_CHANGED, 0, reinterpret_cast<LPARAM>(GetSafeHwnd()));
    else
        PostMessage(WM_POPUPBAR_OK);
}

BOOL COXPopupBarCtrl::OnCustomButton() { return FALSE; }

// Both the old and the new index are redrawn, so the old button loses its look. The same index
// again changes nothing.
void COXPopupBarCtrl::MoveIndex(int& nMember, int nIndex) {
    if (nIndex == nMember)
        return;
    const int old = nMember;
    nMember = nIndex;
    RedrawIndex(old);
    RedrawIndex(nIndex);
}

void COXPopupBarCtrl::SetHotIndex(int nIndex) { MoveIndex(m_nHotIndex, nIndex); }

void COXPopupBarCtrl::SetSelectedIndex(int nIndex) { MoveIndex(m_nSelectedIndex, nIndex); }

void COXPopupBarCtrl::RedrawIndex(int nIndex) {
    if (nIndex < 0 || !GetSafeHwnd())
        return;
    CRect rect = IndexRect(nIndex);
    if (!rect.IsRectEmpty())
        InvalidateRect(&rect, FALSE);
}

void COXPopupBarCtrl::OnMouseDown(CPoint point) {
    CRect client;
    GetClientRect(&client);
    // Under capture, clicks outside the bar arrive here too, with points outside the client
    // rectangle. The popup cancels and marks the click for reposting, and a floating bar ignores
    // it.
    if (!client.PtInRect(point)) {
        if (!m_bTornOff) {
            m_bClickCancelled = TRUE;
            PostMessage(WM_POPUPBAR_CANCEL);
        }
        return;
    }
    // A press on the strip arms the tear-off. OnMouseMove starts it once the mouse leaves the
    // strip before the button is released.
    if (HasTearOff() && m_rectTearOffBar.PtInRect(point)) {
        m_bTearOffArmed = TRUE;
        return;
    }
    m_bPressed = TRUE;
    RedrawIndex(HitTest(point));
}

void COXPopupBarCtrl::OnMouseUp(CPoint point) {
    m_bTearOffArmed = FALSE;
    // Only a press that began on the bar leads to a choice. The choice is the button under the
    // release point, which need not be the one pressed.
    if (!m_bPressed)
        return;
    m_bPressed = FALSE;
    ChooseIndex(HitTest(point));
}

void COXPopupBarCtrl::OnLButtonDown(UINT, CPoint point) { OnMouseDown(point); }
void COXPopupBarCtrl::OnRButtonDown(UINT, CPoint point) { OnMouseDown(point); }
void COXPopupBarCtrl::OnLButtonUp(UINT, CPoint point) { OnMouseUp(point); }
void COXPopupBarCtrl::OnRButtonUp(UINT, CPoint point) { OnMouseUp(point); }

void COXPopupBarCtrl::OnMouseMove(UINT, CPoint point) {
    // The flag tells OnTimer that the mouse moved, so only then does it check whether to clear the
    // hot button.
    m_bMouseMoved = point != m_ptLastMouse;
    m_ptLastMouse = point;
    if (m_bTearOffArmed && !m_rectTearOffBar.PtInRect(point)) {
        m_bTearOffArmed = FALSE;
        PostMessage(WM_POPUPBAR_TEAROFF);
        return;
    }
    SetHotIndex(HitTest(point));
}

void COXPopupBarCtrl::Navigate(UINT nChar) {
    const int columns = std::max(1, GetColumnCount());
    const int last = HasCustom() ? CustomIndex() : static_cast<int>(m_nButtons);
    const int first = HasDefault() ? 0 : 1;
    int hot = m_nHotIndex;
    auto step = [&](int delta) {
        // The first arrow lands on the selected button, or the first cell.
        int start = hot == -1 ? (m_nSelectedIndex >= 0 ? m_nSelectedIndex : 1) : hot;
        if (hot == -1 && IsValidIndex(start) && delta != 0)
            return start;
        // A step that lands on no valid index keeps the current one. For example, with 10 columns,
        // Up from cell 3 would reach -7, so cell 3 stays hot.
        int next = start + delta;
        return IsValidIndex(next) ? next : start;
    };
    switch (nChar) {
        case VK_LEFT: SetHotIndex(step(-1)); break;
        case VK_RIGHT: SetHotIndex(step(1)); break;
        case VK_UP: SetHotIndex(step(-columns)); break;
        case VK_DOWN: SetHotIndex(step(columns)); break;
        case VK_TAB: {
            const bool back = ::GetKeyState(VK_SHIFT) < 0;
            // Tab runs from first to last and wraps, and Shift+Tab runs the other way. With
            // nothing hot it starts at the first or the last.
            int next = hot == -1 ? (back ? last : first) : hot + (back ? -1 : 1);
            if (next > last)
                next = first;
            if (next < first)
                next = last;
            SetHotIndex(next);
            break;
        }
        case VK_SPACE:
            m_bPressed = TRUE;
            RedrawIndex(m_nHotIndex);
            break;
        case VK_ESCAPE:
            if (!m_bTornOff)
                PostMessage(WM_POPUPBAR_CANCEL);
            break;
        case VK_RETURN:
            if (m_nHotIndex == -1) {
                if (!m_bTornOff)
                    PostMessage(WM_POPUPBAR_CANCEL);
            } else {
                ChooseIndex(m_nHotIndex);
            }
            break;
        default: break;
    }
}

void COXPopupBarCtrl::Choose(UINT nChar) {
    // Acts only after Navigate saw the Space press, so the key-up of a Space pressed before the
    // bar opened chooses nothing.
    if (nChar == VK_SPACE && m_bPressed) {
        m_bPressed = FALSE;
        if (m_nHotIndex != -1)
            ChooseIndex(m_nHotIndex);
    }
}

// In the popup the Pick loop takes the keys itself. These handlers serve the floating bar, which
// has focus after OnActivate.
void COXPopupBarCtrl::OnKeyDown(UINT nChar, UINT, UINT) { Navigate(nChar); }
void COXPopupBarCtrl::OnKeyUp(UINT nChar, UINT, UINT) { Choose(nChar); }

void COXPopupBarCtrl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimerId) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // A floating bar forgets its hot button once the mouse has left the buttons.
    if (m_bTornOff && m_bMouseMoved) {
        // A floating bar gets no WM_MOUSEMOVE once the mouse has left it, so the cursor is polled
        // here, and only after a move since the last tick.
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        if (HitTest(pt) == -1)
            SetHotIndex(-1);
        m_bMouseMoved = FALSE;
    }
}

// The close box of a floating bar only hides it. The next Pick destroys the bar and builds it
// again as a popup.
void COXPopupBarCtrl::OnClose() { ShowWindow(SW_HIDE); }

BOOL COXPopupBarCtrl::PreTranslateMessage(MSG* pMsg) {
    // A floating bar has no loop of its own: its tips hear the program's messages here.
    if (m_bTornOff && m_ctlToolTip.GetSafeHwnd()) {
        m_ctlToolTip.Activate(TRUE);
        m_ctlToolTip.RelayEvent(pMsg);
    }
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT COXPopupBarCtrl::OnPaletteMessage(WPARAM, LPARAM) {
    Invalidate();
    return TRUE;
}

LRESULT COXPopupBarCtrl::OnNcActivateMessage(WPARAM wParam, LPARAM) {
    // A floating bar's caption stays active together with its top-level window.
    BOOL active = static_cast<BOOL>(wParam);
    if (m_bTornOff && m_pParentWnd) {
        CWnd* top = m_pParentWnd->GetTopLevelParent();
        if (top && top->GetSafeHwnd() == ::GetActiveWindow())
            active = TRUE;
    }
    return DefWindowProc(WM_NCACTIVATE, static_cast<WPARAM>(active), 0);
}

LRESULT COXPopupBarCtrl::OnFloatStatus(WPARAM wParam, LPARAM) {
    // Frame activation changes reach the floating bar as WM_FLOATSTATUS and become WM_NCACTIVATE,
    // which OnNcActivateMessage may keep active.
    if (m_bTornOff && (wParam & (FS_ACTIVATE | FS_DEACTIVATE)))
        SendMessage(WM_NCACTIVATE, (wParam & FS_ACTIVATE) != 0);
    return 0;
}

void COXPopupBarCtrl::OnDestroy() {
    // The timer and the tooltip control belong to this window and go with it; Create makes both
    // anew.
    if (m_nTimerID)
        KillTimer(m_nTimerID);
    m_nTimerID = 0;
    if (m_ctlToolTip.GetSafeHwnd())
        m_ctlToolTip.DestroyWindow();
    CWnd::OnDestroy();
}

void COXPopupBarCtrl::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE && !bMinimized)
        SetFocus();
}

// ---- Painting ---------------------------------------------------------------------------

BOOL COXPopupBarCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void COXPopupBarCtrl::FillBackground(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
}

void COXPopupBarCtrl::DrawFrameRect(CDC* pDC, CRect rect, int nIndex) {
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const bool hot = nIndex == m_nHotIndex;
    // A selected button, or a hot one while pressed, draws sunken; a hot one alone draws raised.
    if (nIndex == m_nSelectedIndex || (hot && m_bPressed))
        pDC->Draw3dRect(rect, shadow, highlight);
    else if (hot)
        pDC->Draw3dRect(rect, highlight, shadow);
    // A selected button that is not hot gets a light fill 1 px inside its frame. In an 18 px
    // colour cell the swatch outline later covers all of it but a 1 px ring.
    if (nIndex == m_nSelectedIndex && !hot) {
        CRect inside = rect;
        inside.DeflateRect(1, 1);
        pDC->FillSolidRect(inside, ::GetSysColor(COLOR_3DLIGHT));
    }
}

void COXPopupBarCtrl::DrawButton(CDC* pDC, int nIndex) { DrawFrameRect(pDC, GetButtonRect(nIndex - 1), nIndex); }

void COXPopupBarCtrl::DrawTearOffBar(CDC* pDC) { pDC->FillSolidRect(m_rectTearOffBar, ::GetSysColor(COLOR_HIGHLIGHT)); }

void COXPopupBarCtrl::DrawTextButton(CDC* pDC, CRect rect, int nIndex, const CString& text) {
    DrawFrameRect(pDC, rect, nIndex);
    pDC->DrawText(text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

void COXPopupBarCtrl::DrawDefaultButton(CDC* pDC) { DrawTextButton(pDC, m_rectDefaultButton, 0, m_sDefaultButtonText); }

void COXPopupBarCtrl::DrawCustomButton(CDC* pDC) {
    DrawTextButton(pDC, m_rectCustomButton, CustomIndex(), m_sCustomButtonText);
}

void COXPopupBarCtrl::OnPaint() {
    CPaintDC dc(this);
    CPalette* pOldPalette = nullptr;
    // The palette is selected and realized before any drawing, so PALETTERGB fills map to its
    // entries.
    if (m_palette.GetSafeHandle()) {
        pOldPalette = dc.SelectPalette(&m_palette, FALSE);
        dc.RealizePalette();
    }
    CFont* pOldFont = dc.SelectObject(BarFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    FillBackground(&dc);
    for (UINT i = 0; i < m_nButtons && static_cast<INT_PTR>(i) < m_arrButtonRect.GetSize(); ++i)
        DrawButton(&dc, static_cast<int>(i) + 1);
    if (HasTearOff())
        DrawTearOffBar(&dc);
    if (HasDefault())
        DrawDefaultButton(&dc);
    if (HasCustom())
        DrawCustomButton(&dc);
    dc.SelectObject(pOldFont);
    if (pOldPalette)
        dc.SelectPalette(pOldPalette, FALSE);
}
