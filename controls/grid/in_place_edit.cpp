/*
 * The cell edit box. The constructor creates and focuses the window, and the key that started the
 * edit decides what is selected and whether it is replayed as typed input. Tab, Return, Escape
 * and, when allowed, page and arrow keys record the key and give the focus back to the parent. The
 * focus loss runs EndEdit, which sends GVN_ENDLABELEDIT with the text and that key to the owner
 * and then closes the window; PostNcDestroy then deletes the object.
 */
#include "controls/grid/in_place_edit.h"

#include "controls/grid/grid_ctrl.h"

namespace {

// The end-of-edit report runs once even when closing the edit takes the focus again.
bool g_endingEdit = false;

// A starting character of VK_LBUTTON marks an edit opened by a mouse click. Only in that case do
// the arrow and page keys stay inside the box without Ctrl.
constexpr UINT kExitedByMouse = VK_LBUTTON;
constexpr UINT kFirstNavigationKey = VK_PRIOR; // page up .. down arrow select the whole text
constexpr UINT kLastNavigationKey = VK_DOWN;
constexpr DWORD kTypingPause = 100;

bool IsControlDown() {
    return (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
ON_WM_KILLFOCUS()
ON_WM_CHAR()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CInPlaceEdit::CInPlaceEdit(CWnd* pParent, CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nColumn,
                           CString sInitText, UINT nFirstChar)
    : m_nRow(nRow), m_nColumn(nColumn), m_sInitText(sInitText), m_bExitOnArrows(nFirstChar != kExitedByMouse),
      m_Rect(rect) {
    // The caller's style bits are added to a bordered, visible child with horizontal autoscroll.
    // If creation fails, the object is left without a window.
    DWORD dwEditStyle = WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | dwStyle;
    if (!Create(dwEditStyle, rect, pParent, nID))
        return;

    SetFont(pParent->GetFont());
    SetWindowText(sInitText);
    SetFocus();

    // Mouse and Return put the caret at the end and replay nothing. Backspace does the same but
    // falls through, so the posted VK_BACK deletes the last character. Tab, Space and navigation
    // keys select everything and replay nothing. Any other character selects everything and is
    // replayed, so typing 'a' on "old" leaves "a".
    switch (nFirstChar) {
    case VK_LBUTTON:
    case VK_RETURN:
        SetSel(sInitText.GetLength(), -1);
        SendMessage(EM_SCROLLCARET, 0, 0);
        return;
    case VK_BACK:
        SetSel(sInitText.GetLength(), -1);
        SendMessage(EM_SCROLLCARET, 0, 0);
        break;
    case VK_TAB:
    case VK_SPACE:
        SetSel(0, -1);
        SendMessage(EM_SCROLLCARET, 0, 0);
        return;
    default:
        if (nFirstChar >= kFirstNavigationKey && nFirstChar <= kLastNavigationKey) {
            SetSel(0, -1);
            SendMessage(EM_SCROLLCARET, 0, 0);
            return;
        }
        SetSel(0, -1);
        break;
    }
    // The character that started the edit replaces the selection.
    PostMessage(nFirstChar < 128 ? WM_CHAR : WM_IME_CHAR, nFirstChar, 0);
}

CInPlaceEdit::~CInPlaceEdit() = default;

BOOL CInPlaceEdit::PreTranslateMessage(MSG* pMsg) {
    // Alt+character messages are swallowed here and never dispatched to the box.
    if (pMsg->message == WM_SYSCHAR)
        return TRUE;
    return CEdit::PreTranslateMessage(pMsg);
}

void CInPlaceEdit::PostNcDestroy() {
    CEdit::PostNcDestroy();
    // The object deletes itself once its window is gone, so it must be created with new, and no
    // pointer to it may be used after the window closes.
    delete this;
}

void CInPlaceEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    bool navigation = nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_DOWN || nChar == VK_UP ||
                      nChar == VK_RIGHT || nChar == VK_LEFT;
    // The key is stored in m_nLastChar, and the focus change that follows ends the edit through
    // OnKillFocus. That is how the owner learns which key left the cell.
    if (navigation && (m_bExitOnArrows || IsControlDown())) {
        m_nLastChar = nChar;
        GetParent()->SetFocus();
        return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CInPlaceEdit::OnKillFocus(CWnd* pNewWnd) {
    CEdit::OnKillFocus(pNewWnd);
    EndEdit();
}

void CInPlaceEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_TAB || nChar == VK_RETURN) {
        m_nLastChar = nChar;
        Sleep(kTypingPause);
        GetParent()->SetFocus();
        return;
    }
    if (nChar == VK_ESCAPE) {
        // Escape puts the starting text back before leaving, so the end-of-edit report carries the
        // text unchanged.
        SetWindowText(m_sInitText);
        m_nLastChar = nChar;
        GetParent()->SetFocus();
        return;
    }

    CEdit::OnChar(nChar, nRepCnt, nFlags);

    // Widen the box to the text and two blanks, up to the parent's right edge.
    CString str;
    GetWindowText(str);
    str += "  ";
    CWindowDC dc(this);
    CFont* pFontDC = dc.SelectObject(GetFont());
    CSize size = dc.GetTextExtent(str);
    dc.SelectObject(pFontDC);

    CRect ParentRect;
    GetParent()->GetClientRect(&ParentRect);
    // The box only grows. Example: the box is 60 wide at left 100, the text is 90 wide, and the
    // parent is 400 wide, so right becomes 190. With the parent only 150 wide, right stops at 150.
    if (size.cx > m_Rect.Width()) {
        if (size.cx + m_Rect.left < ParentRect.right)
            m_Rect.right = m_Rect.left + size.cx;
        else
            m_Rect.right = ParentRect.right;
        MoveWindow(&m_Rect);
    }
}

UINT CInPlaceEdit::OnGetDlgCode() {
    // Asking for all keys keeps a dialog from taking Tab, Return and Escape before OnChar sees
    // them.
    return DLGC_WANTALLKEYS;
}

void CInPlaceEdit::EndEdit() {
    // The flag is shared by every edit box in the file. It also blocks a second EndEdit while the
    // first is still sending its notification.
    if (g_endingEdit)
        return;
    g_endingEdit = true;

    CString str;
    // The window may already be gone, and then an empty text is reported.
    if (::IsWindow(m_hWnd))
        GetWindowText(str);

    GV_DISPINFO dispinfo{};
    dispinfo.hdr.hwndFrom = GetSafeHwnd();
    dispinfo.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    dispinfo.hdr.code = GVN_ENDLABELEDIT;
    dispinfo.item.mask = GVIF_TEXT | GVIF_PARAM;
    dispinfo.item.row = m_nRow;
    dispinfo.item.col = m_nColumn;
    dispinfo.item.strText = str;
    // lParam carries the key that ended the edit, or 0 when the focus left by other means, such as
    // a click elsewhere.
    dispinfo.item.lParam = static_cast<LPARAM>(m_nLastChar);

    CWnd* pOwner = GetOwner();
    if (pOwner && ::IsWindow(pOwner->m_hWnd))
        pOwner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(dispinfo.hdr.idFrom),
                            reinterpret_cast<LPARAM>(&dispinfo));

    // Closing destroys the window, and the object with it.
    if (::IsWindow(GetSafeHwnd()))
        SendMessage(WM_CLOSE, 0, 0);
    // Only the file-wide flag is touched here, because the WM_CLOSE above may already have deleted
    // this object.
    g_endingEdit = false;
}
