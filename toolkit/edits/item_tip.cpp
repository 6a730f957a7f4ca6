/*
 * Shows the full text of a list-control cell, a list-box entry or a drop-down list's field in a
 * borderless popup laid over it when that text is cut off or partly off screen. COXBaseItemTip
 * hooks the control's window procedure, and on a mouse move with no button held ShowItemTip builds
 * an ItemTipRecord from the cursor position and the tip's defaults. The subclass's GetItemTipInfo
 * fills it first, then the callback or a WM_OX_GETITEMTIPINFO message, then the parent's
 * OXITN_NEEDITEMTIP notification, and the tip appears only when the result ends as TipShow.
 * COXItemTipWnd grows and places the popup inside the visible screen area and hides it again on
 * key or mouse input or on a timer tick after the cursor leaves, passing that input on to the
 * window it was meant for.
 */
#include "toolkit/edits/item_tip.h"

#include <algorithm>
#include <cstring>

namespace {

// Registered once per instance handle and shared by every tip window.
constexpr LPCTSTR kTipClassName = "ItemTipWnd";

// The window a chain walk goes to next: the owner the framework keeps, else the parent of
// a child window, else the owner the window system keeps.
HWND NextUp(HWND hWnd) {
    if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd))
        if (CWnd* pOwner = pWnd->GetOwner())
            return pOwner->m_hWnd;
    if (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD)
        return ::GetParent(hWnd);
    return ::GetWindow(hWnd, GW_OWNER);
}

bool IsTopmostChain(HWND hWnd) {
    // The walk stops after 64 steps whatever the chain holds.
    for (int depth = 0; hWnd && depth < 64; hWnd = NextUp(hWnd), ++depth)
        if (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST)
            return true;
    return false;
}

// Where a tip may show: the whole screen for a topmost window, else the work area.
CRect VisibleScreenArea(HWND hWnd) {
    CRect area;
    if (IsTopmostChain(hWnd))
        ::GetWindowRect(::GetDesktopWindow(), &area);
    else
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// Each coordinate is cut to a signed 16-bit value, as mouse messages carry it, so a negative
// screen x on a monitor left of the primary one survives.
LPARAM PointParam(POINT pt) { return MAKELPARAM(static_cast<short>(pt.x), static_cast<short>(pt.y)); }

// Covers the move and the left, right and middle button messages; wheel messages lie above this
// range.
bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK; }

// Copies at most limit - 1 bytes, ending on a whole character, and terminates.
void CopyTipText(char* pDest, int nLimit, const CString& sText) {
    // A limit below 1 still leaves room for the terminator, and one above kItemTipTextLimit is
    // held to the record's text buffer.
    nLimit = std::clamp(nLimit, 1, kItemTipTextLimit);
    int nLength = std::min(sText.GetLength(), nLimit - 1);
    const char* pSource = sText;
    // Only when the text is cut: steps back over UTF-8 continuation bytes so the cut lands before
    // a lead byte. With limit 5 and "abc" followed by a two-byte character, nLength 4 points at
    // the second byte and drops to 3, copying "abc".
    if (nLength < sText.GetLength())
        while (nLength > 0 && (static_cast<unsigned char>(pSource[nLength]) & 0xC0) == 0x80)
            --nLength;
    std::memcpy(pDest, pSource, static_cast<size_t>(nLength));
    pDest[nLength] = '\0';
}

// Unknown alignment values draw on the left.
UINT AlignmentFormat(int nAlignment) {
    switch (nAlignment) {
    case TipAlignCenter: return DT_CENTER;
    case TipAlignRight: return DT_RIGHT;
    default: return DT_LEFT;
    }
}

}  // namespace

// ---- COXItemTipWnd ----------------------------------------------------------------

IMPLEMENT_DYNAMIC(COXItemTipWnd, CWnd)

BEGIN_MESSAGE_MAP(COXItemTipWnd, CWnd)
    ON_WM_DESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

COXItemTipWnd::COXItemTipWnd() = default;

COXItemTipWnd::~COXItemTipWnd() {
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

// The background brush only counts when this call registers the class; later tips find the class
// already there and share its first brush.
BOOL COXItemTipWnd::Create(CWnd* pOwner, HBRUSH hbrBackground) {
    m_pOwner = pOwner;
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // A system colour index plus one is the brush value a window class accepts in place of a real
    // brush.
    wc.hbrBackground = hbrBackground ? hbrBackground : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_INFOBK + 1));
    wc.lpszClassName = kTipClassName;
    WNDCLASS existing;
    if (!::GetClassInfo(wc.hInstance, kTipClassName, &existing) && !AfxRegisterClass(&wc))
        return FALSE;
    // Created hidden at zero size with no owner window; Show sizes and places it each time, and
    // WS_EX_TOOLWINDOW keeps it off the taskbar.
    return CreateEx(WS_EX_TOOLWINDOW, kTipClassName, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr,
                    nullptr);
}

// Walks up from pCandidate the way NextUp does, so it is also TRUE when both are the same window.
BOOL COXItemTipWnd::IsAncestorOf(CWnd* pWnd, CWnd* pCandidate) {
    if (!pWnd || !pCandidate)
        return FALSE;
    for (HWND hWnd = pCandidate->m_hWnd; hWnd; hWnd = NextUp(hWnd))
        if (hWnd == pWnd->m_hWnd)
            return TRUE;
    return FALSE;
}

void COXItemTipWnd::Show(CRect rect, LPCTSTR pszText, int nOffset, COLORREF clrText, COLORREF clrBack,
                         CFont* pFont, int nAlignment) {
    if (!::IsWindow(m_hWnd) || !m_pOwner || !::IsWindow(m_pOwner->m_hWnd))
        return;
    // A tip belongs to the window the user works in: not over a list of another window
    // while that one has the focus.
    CWnd* pFocus = GetFocus();
    if (pFocus && !IsAncestorOf(m_pOwner, pFocus) && !(pFocus->GetExStyle() & WS_EX_TOPMOST))
        return;

    m_sText = pszText ? pszText : "";
    m_nOffset = nOffset;
    m_clrText = clrText;
    m_clrBack = clrBack;
    m_hFont = pFont ? static_cast<HFONT>(pFont->GetSafeHandle()) : nullptr;
    m_nAlignment = nAlignment;

    {
        // The rectangle is only ever grown to the text plus the offset on each side: a rect 50
        // wide with text 80 wide and offset 4 becomes 88 wide.
        CClientDC dc(this);
        HGDIOBJ hOldFont = m_hFont ? ::SelectObject(dc.GetSafeHdc(), m_hFont) : nullptr;
        CRect textRect(0, 0, 0, 0);
        dc.DrawText(m_sText, textRect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        if (hOldFont)
            ::SelectObject(dc.GetSafeHdc(), hOldFont);
        rect.right = std::max(rect.right, rect.left + textRect.Width() + 2 * m_nOffset);
        rect.bottom = std::max(rect.bottom, rect.top + textRect.Height());
    }

    // Up to here rect is in the owner's client coordinates.
    m_pOwner->ClientToScreen(rect);
    const bool topmost = IsTopmostChain(m_pOwner->m_hWnd);
    const CRect area = VisibleScreenArea(m_pOwner->m_hWnd);
    // Shifted right edge first, then left edge, so a tip wider than the area starts at its left
    // edge; the vertical position is left as given.
    if (rect.right > area.right)
        rect.OffsetRect(area.right - rect.right, 0);
    if (rect.left < area.left)
        rect.OffsetRect(area.left - rect.left, 0);

    ::SetWindowPos(m_hWnd, topmost ? HWND_TOPMOST : HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE);
    // Shown without activation, so the focus stays in the owner.
    ShowWindow(SW_SHOWNA);
    {
        // Painted at once; ValidateRect then drops the pending WM_PAINT so it is not drawn a
        // second time.
        CClientDC dc(this);
        DrawTip(dc);
    }
    ValidateRect(nullptr);
    // Its ticks are checked in PreTranslateMessage, which hides the tip once the cursor has left
    // it.
    m_nTimerId = SetTimer(kShowTimerId, kShowTimerPeriod, nullptr);
}

void COXItemTipWnd::DrawTip(CDC& dc) {
    CRect client;
    GetClientRect(client);
    // The default colour leaves the background to the class brush through the default erase
    // handling.
    if (m_clrBack == kItemTipDefaultColor)
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    else
        dc.FillSolidRect(client, m_clrBack);

    // The text lies where the entry's own text lies: the offset is counted from the
    // window's outer edge, of which the border is a part.
    CRect window;
    GetWindowRect(window);
    ScreenToClient(window);
    window.DeflateRect(m_nOffset, 0);

    HGDIOBJ hOldFont = m_hFont ? ::SelectObject(dc.GetSafeHdc(), m_hFont) : nullptr;
    if (m_clrText != kItemTipDefaultColor)
        dc.SetTextColor(m_clrText);
    // Transparent so the fill drawn above stays behind the text.
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    dc.DrawText(m_sText, window, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | AlignmentFormat(m_nAlignment));
    dc.SetBkMode(nOldMode);
    if (hOldFont)
        ::SelectObject(dc.GetSafeHdc(), hOldFont);
}

void COXItemTipWnd::OnPaint() {
    CPaintDC dc(this);
    DrawTip(dc);
}

// A zero id means no timer is running.
void COXItemTipWnd::KillShowTimer() {
    if (m_nTimerId && ::IsWindow(m_hWnd))
        KillTimer(m_nTimerId);
    m_nTimerId = 0;
}

// With a message, the tip is hidden first and the message is then posted to pTarget, or to the
// owner, so it is handled after the current message returns.
void COXItemTipWnd::Hide(const MSG* pMsg, CWnd* pTarget) {
    KillShowTimer();
    if (::IsWindow(m_hWnd))
        ShowWindow(SW_HIDE);
    if (!pMsg)
        return;
    CWnd* pTo = pTarget ? pTarget : m_pOwner;
    if (pTo && ::IsWindow(pTo->m_hWnd))
        ::PostMessage(pTo->m_hWnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

BOOL COXItemTipWnd::PreTranslateMessage(MSG* pMsg) {
    const UINT message = pMsg->message;
    // While the mouse rests on the tip it stays; a timer tick after the mouse has gone
    // takes it away.
    const bool timerTick = message == WM_TIMER && m_nTimerId && pMsg->wParam == m_nTimerId;
    // A mouse move over the tip itself is handled normally, so the tip stays while the cursor
    // rests on it.
    if (timerTick || message == WM_MOUSEMOVE) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        if (::WindowFromPoint(cursor) == m_hWnd)
            return CWnd::PreTranslateMessage(pMsg);
        if (timerTick) {
            Hide(nullptr, nullptr);
            return TRUE;
        }
    }
    // Any other mouse message is turned into screen coordinates and sent to the window beneath;
    // the tip itself or no window there maps to the owner.
    if (IsMouseMessage(message)) {
        POINT pt{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
        ::ClientToScreen(pMsg->hwnd, &pt);
        HWND hTarget = ::WindowFromPoint(pt);
        if (hTarget == m_hWnd || !hTarget)
            hTarget = m_pOwner ? m_pOwner->m_hWnd : nullptr;
        if (!hTarget || !::IsWindow(hTarget)) {
            Hide(nullptr, nullptr);
            return TRUE;
        }
        MSG forwarded = *pMsg;
        forwarded.hwnd = hTarget;
        // Non-client hits become the matching WM_NC message, which lies at the same distance from
        // WM_NCMOUSEMOVE as the client message from WM_MOUSEMOVE (a left button down becomes a
        // non-client left button down), with the hit code in wParam and the screen point in
        // lParam.
        const LRESULT hit = ::SendMessage(hTarget, WM_NCHITTEST, 0, PointParam(pt));
        if (hit != HTCLIENT) {
            forwarded.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
            forwarded.wParam = static_cast<WPARAM>(hit);
            forwarded.lParam = PointParam(pt);
        } else {
            ::ScreenToClient(hTarget, &pt);
            forwarded.lParam = PointParam(pt);
        }
        Hide(&forwarded, CWnd::FromHandle(hTarget));
        return TRUE;
    }
    // Keys go to the owner's top-level window, found by climbing parents while the window is a
    // child.
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        HWND hTop = m_pOwner ? m_pOwner->m_hWnd : nullptr;
        while (hTop && (::GetWindowLong(hTop, GWL_STYLE) & WS_CHILD) && ::GetParent(hTop))
            hTop = ::GetParent(hTop);
        Hide(pMsg, hTop ? CWnd::FromHandle(hTop) : nullptr);
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void COXItemTipWnd::OnDestroy() {
    KillShowTimer();
    CWnd::OnDestroy();
}

// ---- COXBaseItemTip -----------------------------------------------------------------

template <class T>
COXBaseItemTip<T>::COXBaseItemTip() = default;

// Destroys the tip window before restoring the control's window procedure.
template <class T>
COXBaseItemTip<T>::~COXBaseItemTip() {
    if (::IsWindow(m_wndTip.m_hWnd))
        m_wndTip.DestroyWindow();
    if (IsHooked())
        Unhook();
}

// The base class handles no control; the subclasses fill the record.
template <class T>
void COXBaseItemTip<T>::GetItemTipInfo(ItemTipRecord* pRecord) {
    pRecord->result = TipNotHandled;
}

// Hooking again first drops the previous control; the tip window is created once, owned by the
// first control, and reused after that.
template <class T>
BOOL COXBaseItemTip<T>::Hook(T* pList, ItemTipCallback pfnCallback) {
    if (IsHooked())
        Unhook();
    if (!pList || !HookWindow(pList))
        return FALSE;
    m_pList = pList;
    m_pfnCallback = pfnCallback;
    if (!::IsWindow(m_wndTip.m_hWnd))
        m_wndTip.Create(pList);
    return TRUE;
}

// Hides the tip and stops mouse tracking before the window procedure is restored, then forgets the
// control and callback.
template <class T>
void COXBaseItemTip<T>::Unhook() {
    HideTip();
    StopMouseTracking();
    if (IsHooked())
        UnhookWindow();
    m_pList = nullptr;
    m_pfnCallback = nullptr;
}

// Back to the control's own font, the default colours and kDefaultOffset.
template <class T>
void COXBaseItemTip<T>::Reset() {
    m_pFont = nullptr;
    m_clrText = kItemTipDefaultColor;
    m_clrBack = kItemTipDefaultColor;
    m_nOffset = kDefaultOffset;
}

template <class T>
void COXBaseItemTip<T>::HideTip() {
    if (::IsWindow(m_wndTip.m_hWnd) && m_wndTip.IsWindowVisible())
        m_wndTip.Hide(nullptr, nullptr);
}

template <class T>
LRESULT COXBaseItemTip<T>::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_MOUSEMOVE:
        // Only moves with no button held look for a tip, so dragging or selecting shows none.
        if (!(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)))
            ShowItemTip();
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (::IsWindow(m_wndTip.m_hWnd) && m_wndTip.IsWindowVisible()) {
            HideTip();
            // Hiding the tip moves the mouse over the list as far as the window system
            // knows; the tip comes back only once the mouse really moves.
            const DWORD pos = ::GetMessagePos();
            m_ptKeyHidden = CPoint(GET_X_LPARAM(pos), GET_Y_LPARAM(pos));
            m_bHiddenByKey = TRUE;
        }
        break;
    case WM_SHOWWINDOW:
        // The control being hidden takes its tip with it.
        if (!wParam)
            HideTip();
        break;
    case WM_WINDOWPOSCHANGED:
        if (::IsWindow(m_wndTip.m_hWnd) && m_wndTip.IsWindowVisible()) {
            HideTip();
            // The list has moved under the tip: look again once it has settled.
            const LRESULT result = COXHookWnd::WindowProc(msg, wParam, lParam);
            ShowItemTip();
            return result;
        }
        break;
    default: break;
    }
    return COXHookWnd::WindowProc(msg, wParam, lParam);
}

template <class T>
void COXBaseItemTip<T>::ShowItemTip() {
    if (!m_pList || !::IsWindow(m_pList->m_hWnd) || !::IsWindow(m_wndTip.m_hWnd))
        return;
    // The screen position of the message being handled, not its lParam.
    const DWORD pos = ::GetMessagePos();
    CPoint point(GET_X_LPARAM(pos), GET_Y_LPARAM(pos));
    if (m_bHiddenByKey && point == m_ptKeyHidden)
        return;
    m_bHiddenByKey = FALSE;
    m_pList->ScreenToClient(&point);
    // A tip already up is left alone; it goes through the tip window's own hiding, and the next
    // move after that looks again.
    if (m_wndTip.IsWindowVisible() && m_pList->IsWindowVisible())
        return;

    // Each step sees the record as the one before left it; the callback and the
    // WM_OX_GETITEMTIPINFO message are alternatives, never both.
    ItemTipRecord record{};
    record.x = point.x;
    record.y = point.y;
    record.row = -1;
    record.column = -1;
    record.textLimit = kItemTipTextLimit;
    record.offset = m_nOffset;
    record.font = m_pFont ? m_pFont : m_pList->GetFont();
    record.textColor = m_clrText;
    record.backColor = m_clrBack;
    record.alignment = TipAlignLeft;
    record.result = TipShow;

    GetItemTipInfo(&record);
    if (m_pfnCallback)
        m_pfnCallback(m_pList, &record);
    else
        m_pList->SendMessage(WM_OX_GETITEMTIPINFO, 0, reinterpret_cast<LPARAM>(&record));

    // The parent gets a copy inside the notification, and whatever it changes is copied back.
    if (CWnd* pParent = m_pList->GetParent()) {
        NMITEMTIP notify{};
        notify.hdr.hwndFrom = m_pList->m_hWnd;
        notify.hdr.idFrom = static_cast<UINT_PTR>(m_pList->GetDlgCtrlID());
        notify.hdr.code = OXITN_NEEDITEMTIP;
        notify.record = record;
        pParent->SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
        record = notify.record;
    }
    // Terminates the text whoever filled it.
    record.text[kItemTipTextLimit - 1] = '\0';
    if (record.result == TipShow)
        m_wndTip.Show(CRect(record.rect), record.text, record.offset, record.textColor, record.backColor,
                      record.font, record.alignment);
}

// Only these four control types are compiled.
template class COXBaseItemTip<CListCtrl>;
template class COXBaseItemTip<CListBox>;
template class COXBaseItemTip<CComboBox>;
template class COXBaseItemTip<CEdit>;

// ---- COXItemTip ----------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COXItemTip, COXHookWnd)

namespace {

// The size of a text in the record's font, as a client device context of the control
// measures it.
CSize MeasureTipText(CWnd* pWnd, const ItemTipRecord* pRecord) {
    // Without a font in the record the measurement uses the device context's default font.
    CClientDC dc(pWnd);
    CFont* pOldFont = pRecord->font ? dc.SelectObject(pRecord->font) : nullptr;
    CRect textRect(0, 0, 0, 0);
    dc.DrawText(pRecord->text, -1, textRect, DT_CALCRECT | DT_SINGLELINE);
    if (pOldFont)
        dc.SelectObject(pOldFont);
    return textRect.Size();
}

// The rectangle a tip needs over an area whose text does not fit: the area, grown to the
// text and its margins; false when the text fits.
bool GrowToText(CRect& rect, CSize text, int nMargin) {
    // A rect 100 by 16 with text 110 by 14 and margin 2 needs 114, so it becomes 114 wide and
    // stays 16 high.
    const int nWidth = text.cx + 2 * nMargin;
    if (nWidth <= rect.Width() && text.cy <= rect.Height())
        return false;
    rect.right = std::max(rect.right, rect.left + nWidth);
    rect.bottom = std::max(rect.bottom, rect.top + static_cast<LONG>(text.cy));
    return true;
}

// The header item shown at a display position, or -1.
int HeaderItemAt(HWND hHeader, int nPosition) {
    // Looks up each item's display order, so one call costs a message per column.
    const int nCount = static_cast<int>(::SendMessage(hHeader, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i) {
        HDITEM item{};
        item.mask = HDI_ORDER;
        if (::SendMessage(hHeader, HDM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)) &&
            item.iOrder == nPosition)
            return i;
    }
    return -1;
}

}  // namespace

void COXItemTip::GetItemTipInfo(ItemTipRecord* pRecord) {
    CListCtrl* pList = m_pList;
    // Only the report view is handled.
    if (!pList || (pList->GetStyle() & LVS_TYPEMASK) != LVS_REPORT) {
        pRecord->result = TipNotHandled;
        return;
    }
    const CPoint point(pRecord->x, pRecord->y);
    const int nCount = pList->GetItemCount();
    if (nCount <= 0) {
        pRecord->result = TipNoItem;
        return;
    }

    const int nTop = pList->GetTopIndex();
    // One row past the page count covers a partly shown row at the bottom, capped at the last
    // item.
    const int nLast = std::min(nTop + pList->GetCountPerPage(), nCount - 1);
    int nRow = -1;
    CRect rowRect;
    for (int i = std::max(nTop, 0); i <= nLast; ++i)
        if (pList->GetItemRect(i, rowRect, LVIR_BOUNDS) && rowRect.PtInRect(point)) {
            nRow = i;
            break;
        }
    if (nRow < 0) {
        pRecord->result = TipNoItem;
        return;
    }

    // Columns in the order they show, their widths added from the row's left edge.
    HWND hHeader = ::GetDlgItem(pList->m_hWnd, 0);
    // Without a header there are no columns, and the search below finds none.
    const int nColumns = hHeader ? static_cast<int>(::SendMessage(hHeader, HDM_GETITEMCOUNT, 0, 0)) : 0;
    int nColumn = -1;
    CRect cell = rowRect;
    int nLeft = rowRect.left;
    for (int nPosition = 0; nPosition < nColumns; ++nPosition) {
        const int nItem = HeaderItemAt(hHeader, nPosition);
        // A failed lookup or width stops the search with TipNoItem.
        const int nWidth = nItem < 0 ? -1 : pList->GetColumnWidth(nItem);
        if (nWidth < 0) {
            pRecord->result = TipNoItem;
            return;
        }
        // With columns 100 and 80 wide in display order and the row starting at 0, x = 130 lands
        // in the second, whose cell runs 100 to 180.
        if (point.x >= nLeft && point.x < nLeft + nWidth) {
            nColumn = nItem;
            cell.left = nLeft;
            cell.right = nLeft + nWidth;
            break;
        }
        nLeft += nWidth;
    }
    if (nColumn < 0) {
        pRecord->result = TipNoItem;
        return;
    }
    pRecord->row = nRow;
    pRecord->column = nColumn;

    int nMargin = pRecord->offset;
    // In the first column only the label counts, so the icon gives no tip; the hit area is one
    // pixel wider each side and the margin is halved.
    if (nColumn == 0) {
        pList->GetItemRect(nRow, cell, LVIR_LABEL);
        CRect hitArea = cell;
        hitArea.InflateRect(1, 0);
        if (!hitArea.PtInRect(point)) {
            pRecord->result = TipNotOverText;
            return;
        }
        nMargin = pRecord->offset / 2;
    }
    // The cell shrunk by the margin on each side is where the list draws the text.
    cell.DeflateRect(nMargin, 0);

    const CString sText = pList->GetItemText(nRow, nColumn);
    if (sText.IsEmpty()) {
        pRecord->result = TipNotNeeded;
        return;
    }
    CopyTipText(pRecord->text, pRecord->textLimit, sText);

    const int nTextWidth = MeasureTipText(pList, pRecord).cx;

    LVCOLUMN column{};
    column.mask = LVCF_FMT;
    pList->GetColumn(nColumn, &column);
    // The tip aligns its text as the column does.
    switch (column.fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: pRecord->alignment = TipAlignRight; break;
    case LVCFMT_CENTER: pRecord->alignment = TipAlignCenter; break;
    default: pRecord->alignment = TipAlignLeft; break;
    }

    CRect screenCell = cell;
    pList->ClientToScreen(screenCell);
    CRect inside;
    const CRect area = VisibleScreenArea(pList->m_hWnd);
    // No tip when the text fits and the cell lies wholly within the visible screen area; a cell
    // partly off screen gets one even if its text fits.
    if (cell.Width() >= nTextWidth && inside.IntersectRect(screenCell, area) && inside == screenCell) {
        pRecord->result = TipNotNeeded;
        return;
    }

    // The tip covers the whole cell and, for longer text, widens as the column aligns: cell 100 to
    // 180 with margin 6 and text 90 needs 102, so a left-aligned tip runs 100 to 202.
    CRect tip = cell;
    tip.InflateRect(nMargin, 0);
    if (nTextWidth > cell.Width()) {
        const int nWidth = nTextWidth + 2 * nMargin;
        switch (pRecord->alignment) {
        case TipAlignRight: tip.left = tip.right - nWidth; break;
        case TipAlignCenter: tip.left = tip.CenterPoint().x - nWidth / 2; tip.right = tip.left + nWidth; break;
        default: tip.right = tip.left + nWidth; break;
        }
    }
    pRecord->rect = tip;

    // A selected row keeps its highlight colours in the tip; others get the list's text colour and
    // the tip's default background.
    const bool bSelected = (pList->GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    if (pRecord->textColor == kItemTipDefaultColor)
        pRecord->textColor = bSelected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : pList->GetTextColor();
    if (pRecord->backColor == kItemTipDefaultColor && bSelected)
        pRecord->backColor = ::GetSysColor(COLOR_HIGHLIGHT);
    pRecord->result = TipShow;
}

// ---- COXListBoxTip and COXComboBoxTip ----------------------------------------------------

IMPLEMENT_DYNAMIC(COXListBoxTip, COXHookWnd)
IMPLEMENT_DYNAMIC(COXComboBoxTip, COXHookWnd)

namespace {

constexpr int kListBoxTipMargin = 2;
constexpr int kComboBoxTipMargin = 4;

}  // namespace

void COXListBoxTip::GetItemTipInfo(ItemTipRecord* pRecord) {
    CListBox* pList = m_pList;
    if (!pList) {
        pRecord->result = TipNotHandled;
        return;
    }
    const CPoint point(pRecord->x, pRecord->y);
    // The low word is the nearest item and a nonzero high word means the point lies outside the
    // client area; an index past the last item is refused as well.
    const DWORD hit = static_cast<DWORD>(pList->SendMessage(
        LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<short>(point.x), static_cast<short>(point.y))));
    const int nItem = static_cast<int>(LOWORD(hit));
    if (HIWORD(hit) != 0 || nItem >= pList->GetCount()) {
        pRecord->result = TipNoItem;
        return;
    }
    pRecord->row = nItem;
    pRecord->column = 0;
    CString sText;
    pList->GetText(nItem, sText);
    if (sText.IsEmpty()) {
        pRecord->result = TipNotNeeded;
        return;
    }
    CRect entry;
    // The point must fall on the entry itself, not just near it.
    if (pList->GetItemRect(nItem, entry) == LB_ERR || !entry.PtInRect(point)) {
        pRecord->result = TipNotOverText;
        return;
    }
    CopyTipText(pRecord->text, pRecord->textLimit, sText);
    if (!GrowToText(entry, MeasureTipText(pList, pRecord), kListBoxTipMargin)) {
        pRecord->result = TipNotNeeded;
        return;
    }
    pRecord->rect = entry;
    pRecord->offset = kListBoxTipMargin;
    pRecord->alignment = TipAlignLeft;
    // An error return from GetSel counts as not selected.
    const bool bSelected = pList->GetSel(nItem) > 0;
    if (pRecord->textColor == kItemTipDefaultColor)
        pRecord->textColor = ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    if (pRecord->backColor == kItemTipDefaultColor && bSelected)
        pRecord->backColor = ::GetSysColor(COLOR_HIGHLIGHT);
    pRecord->result = TipShow;
}

void COXComboBoxTip::GetItemTipInfo(ItemTipRecord* pRecord) {
    CComboBox* pCombo = m_pList;
    // Only the drop-down list style, whose low two style bits equal CBS_DROPDOWNLIST; the field is
    // the client area less a scroll bar's width for the drop button.
    if (!pCombo || (pCombo->GetStyle() & 0x3) != CBS_DROPDOWNLIST) {
        pRecord->result = TipNotHandled;
        return;
    }
    CRect field;
    pCombo->GetClientRect(field);
    field.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    if (!field.PtInRect(CPoint(pRecord->x, pRecord->y))) {
        pRecord->result = TipNotOverText;
        return;
    }
    CString sText;
    // In a drop-down list the window text is the selected entry's text.
    pCombo->GetWindowText(sText);
    if (sText.IsEmpty()) {
        pRecord->result = TipNotNeeded;
        return;
    }
    CopyTipText(pRecord->text, pRecord->textLimit, sText);
    if (!GrowToText(field, MeasureTipText(pCombo, pRecord), kComboBoxTipMargin)) {
        pRecord->result = TipNotNeeded;
        return;
    }
    pRecord->rect = field;
    pRecord->offset = kComboBoxTipMargin;
    pRecord->alignment = TipAlignLeft;
    if (pRecord->textColor == kItemTipDefaultColor)
        pRecord->textColor = ::GetSysColor(COLOR_WINDOWTEXT);
    pRecord->result = TipShow;
}
