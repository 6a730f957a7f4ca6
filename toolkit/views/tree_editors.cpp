/*
 * In-place editors for tree cells, each ending with one LVN_ENDLABELEDIT sent through
 * SendEndLabelEdit. COXTreeEdit stores placement set by SetPosition, LimitToClient or FixToCell
 * and applies it whenever its window is moved or sized; OnNcDestroy clears it through Reset.
 * COXTreeCombo lists the cell's text options, and COXTreeCal limits its dates to the range those
 * options give. Init must run before an edit because it clears m_bFinished, which starts as TRUE.
 * A key, a focus loss or a click reaches EndEdit, which sets m_bFinished, reports the row (or -1
 * to cancel) and destroys the window, so any later call does nothing.
 */
#include "toolkit/views/tree_editors.h"

#include <vector>

#include "toolkit/views/tree_item.h"

namespace {

constexpr UINT kDateEditId = 100;
constexpr int kPlainTextX = 5;
constexpr int kPlainTextY = 2;

// Parses a date only, in the user's locale. Text that does not parse is marked invalid, so Init
// sets no range from it.
COleDateTime ParseOption(const CString& text) {
    COleDateTime date;
    if (!date.ParseDateTime(text, VAR_DATEVALUEONLY, LANG_USER_DEFAULT))
        date.SetStatus(COleDateTime::invalid);
    return date;
}

}  // namespace

// The editor's parent is the tree, and the tree's parent receives the notification. The text goes
// in a writable, zero-ended copy that lives only for the duration of the SendMessage call. Nothing
// is sent when there is no such grandparent.
void SendEndLabelEdit(CWnd* pEditor, int nRow, int nCol, const CString& text) {
    CWnd* tree = pEditor->GetParent();
    CWnd* owner = tree ? tree->GetParent() : nullptr;
    if (owner == nullptr)
        return;
    std::vector<TCHAR> buffer(static_cast<size_t>(text.GetLength()) + 1, 0);
    std::copy(static_cast<LPCTSTR>(text), static_cast<LPCTSTR>(text) + text.GetLength(), buffer.begin());
    NMLVDISPINFO info{};
    info.hdr.hwndFrom = tree->m_hWnd;
    info.hdr.idFrom = static_cast<UINT_PTR>(pEditor->GetDlgCtrlID());
    info.hdr.code = LVN_ENDLABELEDIT;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = nRow;
    info.item.iSubItem = nCol;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = text.GetLength();
    owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(tree->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
}

// The edit box.

IMPLEMENT_DYNAMIC(COXTreeEdit, CEdit)

BEGIN_MESSAGE_MAP(COXTreeEdit, CEdit)
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_PAINT()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

COXTreeEdit::COXTreeEdit() = default;

// The anchor and alignment take effect at the next move or resize. With alignment 0 the box starts
// at x, with 1 it is centred on x, and with 2 it ends at x.
void COXTreeEdit::SetPosition(int x, int y, int nAlignment) {
    m_bPositioned = TRUE;
    m_nX = x;
    m_nY = y;
    m_nAlignment = nAlignment;
    if (m_hWnd) {
        // Alignment 1 centres the text and 2 right-aligns it; this replaces the window's whole
        // style.
        const DWORD align = nAlignment == 1 ? ES_CENTER : nAlignment == 2 ? ES_RIGHT : ES_LEFT;
        ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | align));
    }
}

// Caps the right edge at nWidth only when the box would pass it; this turns off FixToCell.
void COXTreeEdit::LimitToClient(int nWidth, int nHeight) {
    m_bLimitToClient = TRUE;
    m_bFixToCell = FALSE;
    m_nMaxWidth = nWidth;
    m_nMaxHeight = nHeight;
}

// Always puts the right edge at nRight, however short the text; this turns off LimitToClient.
void COXTreeEdit::FixToCell(int nRight, int nBottom) {
    m_bFixToCell = TRUE;
    m_bLimitToClient = FALSE;
    m_nMaxWidth = nRight;
    m_nMaxHeight = nBottom;
}

void COXTreeEdit::Reset() {
    m_bPositioned = FALSE;
    m_bLimitToClient = FALSE;
    m_bFixToCell = FALSE;
    m_nMaxWidth = 0;
    m_nMaxHeight = 0;
    m_nAlignment = 0;
}

void COXTreeEdit::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
    CEdit::OnWindowPosChanging(lpwndpos);
    // Auto-size fits the box to the text plus margins. For example, a 60 x 13 text extent gives 74
    // x 19. Empty text is measured as one space, so the box never collapses.
    if (m_bAutoSize) {
        CString text;
        GetWindowText(text);
        CClientDC dc(this);
        // Measured in the font the text is drawn in: an edit without a font of its own
        // draws in the GUI font.
        CFont* font = GetFont();
        CFont* old = dc.SelectObject(font ? font : CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
        const CSize extent = dc.GetTextExtent(text.IsEmpty() ? CString(_T(" ")) : text);
        dc.SelectObject(old);
        lpwndpos->cx = extent.cx + m_nWidthMargin;
        lpwndpos->cy = extent.cy + m_nHMargin;
    } else {
        lpwndpos->y -= 1;
    }
    if (m_bPositioned) {
        switch (m_nAlignment) {
        case 1: lpwndpos->x = m_nX - lpwndpos->cx / 2; break;
        case 2: lpwndpos->x = m_nX - lpwndpos->cx; break;
        // In plain mode the box sits 2 pixels left of the anchor.
        default: lpwndpos->x = m_bAutoSize ? m_nX : m_nX - 2; break;
        }
        if (m_bAutoSize)
            lpwndpos->y = m_nY;
    }
    // For example, FixToCell(200, ...) with x 120 gives cx 80. The clamp below keeps cx at 0 when
    // x lies past the limit.
    if (m_bFixToCell)
        lpwndpos->cx = m_nMaxWidth - lpwndpos->x;
    else if (m_bLimitToClient && lpwndpos->x + lpwndpos->cx > m_nMaxWidth)
        lpwndpos->cx = m_nMaxWidth - lpwndpos->x;
    if (lpwndpos->cx < 0)
        lpwndpos->cx = 0;
}

// In plain mode the origin matches OnPaint's fixed TextOut position. In auto-size mode it is the
// client area's offset inside the window plus the edit's formatting rectangle.
CPoint COXTreeEdit::GetTextOrigin() const {
    if (!m_bAutoSize)
        return CPoint(kPlainTextX, kPlainTextY);
    RECT format{};
    ::SendMessage(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    CRect window;
    GetWindowRect(&window);
    CPoint client(0, 0);
    ClientToScreen(&client);
    return CPoint(client.x - window.left + format.left, client.y - window.top + format.top);
}

void COXTreeEdit::OnPaint() {
    // Only plain mode paints its own text; auto-size leaves painting to the edit.
    if (m_bAutoSize) {
        Default();
        return;
    }
    CPaintDC dc(this);
    CString text;
    GetWindowText(text);
    CFont* old = dc.SelectObject(GetFont());
    dc.TextOut(kPlainTextX, kPlainTextY, text);
    dc.SelectObject(old);
}

void COXTreeEdit::OnNcDestroy() {
    // Clears the placement so a reused object starts without the last cell's settings.
    Reset();
    CEdit::OnNcDestroy();
}

// The drop-down list.

IMPLEMENT_DYNAMIC(COXTreeCombo, CComboBox)

BEGIN_MESSAGE_MAP(COXTreeCombo, CComboBox)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void COXTreeCombo::Init(COXTreeItem* pItem, int nRow, int nCol) {
    m_nRow = nRow;
    m_nCol = nCol;
    m_bFinished = FALSE;
    ResetContent();
    if (const CStringArray* options = pItem->GetTextOptions(nCol))
        for (INT_PTR i = 0; i < options->GetSize(); ++i)
            AddString(options->GetAt(i));
    // Pre-selects the option that exactly matches the cell's current text, if one does.
    const int found = FindStringExact(-1, pItem->GetSubItemText(nCol));
    if (found != CB_ERR)
        SetCurSel(found);
}

BOOL COXTreeCombo::PreTranslateMessage(MSG* pMsg) {
    // Enter is dispatched before the edit ends, so the combo handles it first; Escape ends without
    // saving. Returning TRUE keeps both keys from the dialog.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        if (pMsg->wParam == VK_RETURN) {
            ::TranslateMessage(pMsg);
            ::DispatchMessage(pMsg);
        }
        EndEdit(pMsg->wParam == VK_RETURN);
        return TRUE;
    }
    return CComboBox::PreTranslateMessage(pMsg);
}

void COXTreeCombo::OnKillFocus(CWnd* pNewWnd) {
    CComboBox::OnKillFocus(pNewWnd);
    // The focus may stay in the combo's own drop-down list.
    if (pNewWnd && (pNewWnd->m_hWnd == m_hWnd || ::IsChild(m_hWnd, pNewWnd->m_hWnd)))
        return;
    EndEdit(TRUE);
}

void COXTreeCombo::EndEdit(BOOL bSave) {
    // Only the first end counts: the focus loss that the destruction causes ends nothing more.
    if (m_bFinished || !::IsWindow(m_hWnd))
        return;
    m_bFinished = TRUE;
    CString text;
    GetWindowText(text);
    // A cancelled edit reports row -1.
    SendEndLabelEdit(this, bSave ? m_nRow : -1, m_nCol, text);
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

// The date editor.

BEGIN_MESSAGE_MAP(COXTreeCal, COXCalendar)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void COXTreeCal::Init(COXTreeItem* pItem, int nRow, int nCol) {
    m_nRow = nRow;
    m_nCol = nCol;
    m_bFinished = FALSE;
    if (::IsWindow(m_edit.m_hWnd))
        m_edit.SetWindowText(pItem->GetSubItemText(nCol));
    // The first option is the earliest date and the second the latest; without a second, the
    // latest is 31 December 9999. The range is set only when both are valid and in order.
    const CStringArray* options = pItem->GetTextOptions(nCol);
    if (options == nullptr || options->IsEmpty())
        return;
    const COleDateTime earliest = ParseOption(options->GetAt(0));
    const COleDateTime latest =
        options->GetSize() > 1 ? ParseOption(options->GetAt(1)) : COleDateTime(9999, 12, 31, 0, 0, 0);
    if (earliest.GetStatus() == COleDateTime::valid && latest.GetStatus() == COleDateTime::valid && earliest <= latest)
        SetRange(earliest, latest);
}

BOOL COXTreeCal::PreTranslateMessage(MSG* pMsg) {
    // Only keys in the embedded edit are handled. Enter first hides an open month drop-down.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_edit.m_hWnd &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        if (pMsg->wParam == VK_RETURN && ::IsWindow(m_popup.m_hWnd) && m_popup.IsWindowVisible())
            m_popup.ShowWindow(SW_HIDE);
        ::TranslateMessage(pMsg);
        ::DispatchMessage(pMsg);
        EndEdit(pMsg->wParam == VK_RETURN);
        return TRUE;
    }
    return COXCalendar::PreTranslateMessage(pMsg);
}

void COXTreeCal::OnLButtonDown(UINT nFlags, CPoint point) {
    // The month drops down in a loop of its own; the edit's focus loss meanwhile ends nothing.
    m_bPicking = TRUE;
    COXCalendar::OnLButtonDown(nFlags, point);
    m_bPicking = FALSE;
    // Once the month closes, the edit ends if the focus has left the field, saving only when the
    // picked date is valid.
    HWND focus = ::GetFocus();
    if (!m_bFinished && focus != m_edit.m_hWnd && focus != m_hWnd) {
        const COleDateTime date = GetDate();
        EndEdit(date.GetStatus() != COleDateTime::invalid);
    }
}

BOOL COXTreeCal::OnCommand(WPARAM wParam, LPARAM lParam) {
    const BOOL handled = COXCalendar::OnCommand(wParam, lParam);
    // Reacts to the inner edit, control id kDateEditId, losing focus. It saves and ends unless the
    // focus moved to the control, the edit or the popup.
    if (LOWORD(wParam) == kDateEditId && HIWORD(wParam) == EN_KILLFOCUS && !m_bPicking && !m_bFinished) {
        HWND focus = ::GetFocus();
        const BOOL inEditor = focus == m_hWnd || focus == m_edit.m_hWnd ||
                              (::IsWindow(m_popup.m_hWnd) && (focus == m_popup.m_hWnd || ::IsChild(m_popup.m_hWnd, focus)));
        if (!inEditor)
            EndEdit(TRUE);
    }
    return handled;
}

void COXTreeCal::EndEdit(BOOL bSave) {
    // One end only: neither the destruction's focus loss nor a second key ends it again.
    if (m_bFinished || !::IsWindow(m_hWnd))
        return;
    m_bFinished = TRUE;
    CString text;
    if (::IsWindow(m_edit.m_hWnd))
        m_edit.GetWindowText(text);
    SendEndLabelEdit(this, bSave ? m_nRow : -1, m_nCol, text);
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}
