/*
 * Runs the drop-down pick for the list edit. COXListEdit creates a popup list box, fills it from a
 * string array and, when its drop button is pressed, sizes the list under itself and hands it to
 * COXListPopup::Track. Track shows the list without activating it, takes the mouse capture and
 * pumps messages itself until a click, Enter, Escape, or a loss of capture or activation ends the
 * pick. The picked entry's text then becomes the edit's text. SetItems fills nothing while the
 * list window does not exist.
 */
#include "toolkit/edits/list_edit.h"
#include "toolkit/edits/popup_loop.h"

#include <algorithm>

// ---- COXListPopup --------------------------------------------------------------------

int COXListPopup::EntryAt(POINT screen) const {
    // A point outside the client area counts as no entry, even where LB_ITEMFROMPOINT would still
    // report the nearest item.
    POINT client = screen;
    ::ScreenToClient(m_hWnd, &client);
    CRect rect;
    GetClientRect(rect);
    if (!rect.PtInRect(client))
        return -1;
    // A nonzero high word, or a low word past the last entry (as on an empty list), gives -1.
    const DWORD hit = static_cast<DWORD>(
        ::SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<short>(client.x), static_cast<short>(client.y))));
    if (HIWORD(hit) != 0 || static_cast<int>(LOWORD(hit)) >= GetCount())
        return -1;
    return static_cast<int>(LOWORD(hit));
}

int COXListPopup::Track(const RECT& rcList, const RECT& rcAnchor) {
    if (!::IsWindow(m_hWnd))
        return -1;
    RECT fitted = rcList;
    AdjustPopupRect(fitted, rcAnchor);
    MoveWindow(&fitted, TRUE);
    // SW_SHOWNA shows the popup without activating it, so the active-window test in the loop keeps
    // comparing against the window that was active before.
    ShowWindow(SW_SHOWNA);
    // With the capture, clicks and moves outside the list still come here, so a release anywhere
    // ends the pick.
    SetCapture();

    // The pick ends as cancelled when the capture or the activation goes elsewhere, on a
    // cancel-mode request or a message-loop error; a quit request ends it and is posted
    // again for the program's own loop.
    int result = -1;
    const HWND active = ::GetActiveWindow();
    // When DispatchPopupMessage returns FALSE, Track returns -1 at once and skips the capture
    // release and hiding below.
    const HWND self = m_hWnd;
    MSG msg{};
    while (::GetCapture() == m_hWnd && ::GetActiveWindow() == active) {
        if (!GetPopupMessage(msg))
            break;
        if (msg.message == WM_LBUTTONUP) {
            // A release outside the list or below its last item yields -1, which is the same as
            // cancelling.
            result = EntryAt(msg.pt);
            break;
        }
        // With the focus taken away, the window system hands keys to the active window
        // as system keys: both kinds steer the list.
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            const int count = GetCount();
            const int current = GetCurSel();
            if (msg.wParam == VK_ESCAPE)
                break;
            if (msg.wParam == VK_RETURN) {
                result = current;
                break;
            }
            // Up from no selection or from the first entry selects the first. Down clamps at the
            // last entry, so with count 5 and current 4 it stays at 4. On an empty list Down does
            // nothing.
            if (msg.wParam == VK_UP)
                SetCurSel(current <= 0 ? 0 : current - 1);
            else if (msg.wParam == VK_DOWN && count > 0)
                SetCurSel(current < 0 ? 0 : std::min(current + 1, count - 1));
            continue;
        }
        // These messages are swallowed so they never reach the list or the edit; the selection
        // changes only through the key branch above and the hover below.
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP ||
            msg.message == WM_CHAR || msg.message == WM_SYSCHAR)
            continue;
        if (msg.message == WM_MOUSEMOVE) {
            const int entry = EntryAt(msg.pt);
            if (entry >= 0 && entry != GetCurSel())
                SetCurSel(entry);
            continue;
        }
        if (!DispatchPopupMessage(msg, self))
            return -1;
    }
    // The capture may already be gone, since losing it is one of the ways the loop ends.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    ShowWindow(SW_HIDE);
    return result;
}

// ---- COXListEdit ---------------------------------------------------------------------

IMPLEMENT_DYNCREATE(COXListEdit, COXEdit)

COXListEdit::COXListEdit() = default;

COXListEdit::~COXListEdit() {
    if (::IsWindow(m_list.m_hWnd))
        m_list.DestroyWindow();
    m_fontList.DeleteObject();
}

BOOL COXListEdit::InitializeDropEdit() {
    // The popup is a top-level tool window owned by the edit, so it floats above other windows and
    // stays off the taskbar. A failure to create it throws.
    if (!m_list.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ListBox", "", WS_POPUP | WS_BORDER, CRect(), this, 0))
        AfxThrowResourceException();
    m_list.SetOwner(this);
    // CreatePointFont takes tenths of a point, so 80 gives an 8-point font. The font is created
    // once and reused.
    if (!m_fontList.GetSafeHandle())
        m_fontList.CreatePointFont(80, "MS Sans Serif");
    m_list.SetFont(&m_fontList, TRUE);
    return TRUE;
}

void COXListEdit::SetItems(const CStringArray& items, CWnd* pParent) {
    // The edit is created on demand under kEditId, but the list itself only comes from
    // InitializeDropEdit.
    if (!::IsWindow(m_hWnd))
        COXEdit::Create(WS_CHILD, CRect(), pParent, kEditId);
    if (!::IsWindow(m_list.m_hWnd))
        return;
    m_list.ResetContent();
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        m_list.AddString(items[i]);
}

CRect COXListEdit::GetListRect() const {
    CRect rect;
    GetClientRect(rect);
    ClientToScreen(rect);
    // Button alignment 1 widens the rectangle leftwards by the button width; any other value
    // widens it rightwards.
    if (GetButtonAlignment() == 1)
        rect.left -= GetButtonWidth();
    else
        rect.right += GetButtonWidth();
    const int rows = std::min(m_list.GetCount(), kMostRows);
    rect.top = rect.bottom;
    // Every row is sized from item 0's height plus one pixel. With a height of 13 and 3 rows the
    // list is 42 pixels tall. A single row gets one more pixel (15), and an empty list gets zero
    // height.
    rect.bottom = rect.top + (m_list.GetItemHeight(0) + 1) * rows;
    if (rows == 1)
        ++rect.bottom;
    return rect;
}

void COXListEdit::OnDropButton() {
    if (!::IsWindow(m_list.m_hWnd))
        return;
    const CRect list = GetListRect();
    CRect anchor;
    GetClientRect(anchor);
    ClientToScreen(anchor);
    if (GetButtonAlignment() == 1)
        anchor.left -= GetButtonWidth();
    else
        anchor.right += GetButtonWidth();
    ::SetFocus(nullptr);
    // The edit may be destroyed during the modal pick, so its text is set only if the handle is
    // still a window.
    const HWND self = m_hWnd;
    const int chosen = m_list.Track(list, anchor);
    if (chosen >= 0 && ::IsWindow(self)) {
        CString text;
        m_list.GetText(chosen, text);
        SetWindowText(text);
    }
}
