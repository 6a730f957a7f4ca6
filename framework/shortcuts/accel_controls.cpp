/*
 * Paints the shortcut editor's chord list by owner draw, with locked chords greyed, and turns raw
 * key messages in the edit box into a chord held as one virtual key plus three modifier flags. The
 * list reads its colours from the system once, when it is constructed. PreTranslateMessage updates
 * the chord state and then redraws the box's text through DisplayKeyboardString, while GetKey and
 * ResetKey are how the dialog reads and clears it.
 */
#include "framework/shortcuts/accel_controls.h"

#include "framework/shortcuts/accel_objects.h"

namespace {

// Bit 30 of a key message's lParam is set when the key was already down, so auto-repeat of a held
// key never starts a new chord.
constexpr LPARAM kRepeatBit = 1L << 30;

}  // namespace

// Gaining and losing focus both repaint the selected row, so its focus rectangle is drawn or
// removed.
BEGIN_MESSAGE_MAP(CAccelListBox, CListBox)
    ON_CONTROL_REFLECT(LBN_SETFOCUS, &CAccelListBox::OnFocusChange)
    ON_CONTROL_REFLECT(LBN_KILLFOCUS, &CAccelListBox::OnFocusChange)
END_MESSAGE_MAP()

CAccelListBox::CAccelListBox()
    : m_crHighlight(::GetSysColor(COLOR_HIGHLIGHT)),
      m_crHighlightText(::GetSysColor(COLOR_HIGHLIGHTTEXT)),
      m_crGrayText(::GetSysColor(COLOR_GRAYTEXT)),
      m_crWindow(::GetSysColor(COLOR_WINDOW)) {}

// Only WM_DRAWITEM is taken over; every other reflected notification goes to the base class.
// Setting *result and returning TRUE marks the message as handled.
BOOL CAccelListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM)
        return CListBox::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result)
        *result = TRUE;
    return TRUE;
}

// Repaints only the selected row, without erasing it, and forces the paint at once.
void CAccelListBox::OnFocusChange() {
    const int selected = GetCurSel();
    if (selected == LB_ERR)
        return;
    CRect rect;
    GetItemRect(selected, &rect);
    InvalidateRect(&rect, FALSE);
    UpdateWindow();
}

void CAccelListBox::DrawItem(LPDRAWITEMSTRUCT drawItem) {
    // An item id of -1 names no row, so nothing is drawn.
    if (static_cast<int>(drawItem->itemID) == -1)
        return;
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    CRect rect(drawItem->rcItem);
    const bool selected = (drawItem->itemState & ODS_SELECTED) != 0;
    if (GetCount() == 0) {
        dc->FillSolidRect(&rect, RGB(255, 255, 255));
        if (selected && drawItem->itemAction == ODA_FOCUS)
            dc->DrawFocusRect(&rect);
        return;
    }
    CString text;
    GetText(static_cast<int>(drawItem->itemID), text);
    // The item data is the chord pointer stored when the row was added; a null value is drawn as
    // an ordinary unlocked row.
    const auto* accel = reinterpret_cast<const CAccelsOb*>(drawItem->itemData);
    const COLORREF oldText = dc->GetTextColor();
    const COLORREF oldBack = dc->GetBkColor();
    // Locked rows take precedence over selection: they keep the window background with grey text
    // even when selected.
    if (accel && accel->m_bLocked) {
        dc->FillSolidRect(&rect, m_crWindow);
        dc->SetTextColor(m_crGrayText);
    } else if (selected) {
        dc->FillSolidRect(&rect, m_crHighlight);
        dc->SetTextColor(m_crHighlightText);
        dc->SetBkColor(m_crHighlight);
    } else {
        dc->FillSolidRect(&rect, m_crWindow);
    }
    dc->DrawText(text, &rect, 0);
    if (selected && drawItem->itemAction == ODA_FOCUS)
        dc->DrawFocusRect(&rect);
    // The previous colours are put back, so the ones set here do not stay in the list's device
    // context.
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
}

BOOL CKeyboardEdit::PreTranslateMessage(MSG* msg) {
    const bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    const bool up = msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    if (!down && !up)
        return CEdit::PreTranslateMessage(msg);
    // A fresh key-down after a completed chord clears it first; for example, after Ctrl+S,
    // pressing Alt starts a new chord with only Alt held.
    if (down && !(msg->lParam & kRepeatBit) && m_bKeyDefined) {
        m_wVirtKey = 0;
        m_bCtrlPressed = m_bAltPressed = m_bShiftPressed = false;
        m_bKeyDefined = false;
        if (::IsWindow(m_hWnd))
            SetWindowText("");
    }
    // While no chord is complete, the modifiers mirror their down or up state and any other key is
    // recorded, but only its key-down completes the chord.
    if (!m_bKeyDefined) {
        switch (msg->wParam) {
        case VK_SHIFT: m_bShiftPressed = down; break;
        case VK_CONTROL: m_bCtrlPressed = down; break;
        case VK_MENU: m_bAltPressed = down; break;
        default:
            m_wVirtKey = static_cast<WORD>(msg->wParam);
            if (down)
                m_bKeyDefined = true;
            break;
        }
    }
    DisplayKeyboardString();
    // Returning TRUE keeps every key message from reaching the edit control, so no text can be
    // typed into it.
    return TRUE;
}

bool CKeyboardEdit::GetKey(WORD& key, bool& ctrl, bool& alt, bool& shift) const {
    if (!m_bKeyDefined)
        return false;
    key = m_wVirtKey;
    ctrl = m_bCtrlPressed;
    alt = m_bAltPressed;
    shift = m_bShiftPressed;
    return true;
}

void CKeyboardEdit::ResetKey() {
    m_wVirtKey = 0;
    m_bCtrlPressed = m_bAltPressed = m_bShiftPressed = false;
    m_bKeyDefined = false;
    if (::IsWindow(m_hWnd))
        SetWindowText("");
}

// Builds text such as "Ctrl+Shift+F5": the modifiers in the fixed order Ctrl, Alt, Shift, joined
// by '+', then the key's name; a key without a name adds nothing.
void CKeyboardEdit::DisplayKeyboardString() {
    CString text;
    auto append = [&text](LPCTSTR part) {
        if (!text.IsEmpty())
            text += "+";
        text += part;
    };
    if (m_bCtrlPressed)
        append(GetModifierName(FCONTROL));
    if (m_bAltPressed)
        append(GetModifierName(FALT));
    if (m_bShiftPressed)
        append(GetModifierName(FSHIFT));
    if (m_wVirtKey != 0)
        if (LPCTSTR name = GetKeyName(m_wVirtKey))
            append(name);
    SetWindowText(text);
}
