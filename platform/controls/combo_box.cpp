#include "platform/controls/combo_box.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/edit.h"
#include "platform/controls/list_box_internal.h"
#include "platform/core/clock.h"

namespace corvale::controls {

namespace {

// The selection field is its item height plus a 3-pixel frame above and below; the item
// height of a text field is the font's height and a pixel above and below the text.
constexpr int kFieldPadding = 3;
constexpr int kFieldTextGap = 1;
constexpr int kDefaultDroppedItems = 8;
constexpr int kDefaultMinVisible = 30;  // what CB_GETMINVISIBLE answers until it is set

struct ComboState {
    HWND edit = nullptr;
    HWND list = nullptr;
    WNDPROC editProc = nullptr;
    HFONT font = nullptr;
    bool dropped = false;
    bool focused = false;
    bool settingText = false;  // the combo itself changes the edit's text
    bool extendedUi = false;
    bool sizingItself = false;  // the combo gives itself the height of its field
    int droppedHeight = 0;
    int minVisible = kDefaultMinVisible;
    bool minVisibleSet = false;  // CB_SETMINVISIBLE sizes the dropped list from then on
    int droppedWidth = 0;
    int fieldHeight = 0;
    // The selection the field shows and the parent last heard of; while the list is down
    // its highlight may wander from it under the mouse.
    int committedSelection = -1;
    // Type-ahead in a sorted drop-down list: the letters typed in quick succession.
    TypedPrefix typed;
};

DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & 3; }
bool IsDropDown(HWND hwnd) { return Kind(hwnd) == CBS_DROPDOWN || Kind(hwnd) == CBS_DROPDOWNLIST; }
ComboState* ComboOf(HWND hwnd) { return StateOf<ComboState>(hwnd); }

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

int WindowWidth(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r.right - r.left;
}

RECT FieldRect(HWND hwnd, const ComboState* s) {
    RECT client = ClientRectOf(hwnd);
    RECT field{0, 0, client.right, Kind(hwnd) == CBS_SIMPLE ? s->fieldHeight : client.bottom};
    return field;
}

RECT ButtonRect(HWND hwnd, const ComboState* s) {
    RECT field = FieldRect(hwnd, s);
    InflateRect(&field, -look::kBorder, -look::kBorder);
    return RECT{field.right - ButtonWidth(), field.top, field.right, field.bottom};
}

// The field inside the border and left of the button, where the edit or the text sits.
RECT TextRect(HWND hwnd, const ComboState* s) {
    RECT field = FieldRect(hwnd, s);
    InflateRect(&field, -look::kBorder, -look::kBorder);
    if (IsDropDown(hwnd))
        field.right -= ButtonWidth();
    return field;
}

LRESULT ToList(const ComboState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(s->list, msg, wParam, lParam);
}

int Selection(const ComboState* s) { return static_cast<int>(ToList(s, LB_GETCURSEL, 0, 0)); }

std::string ItemText(const ComboState* s, int index) {
    LRESULT length = ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + sizeof(ULONG_PTR), '\0');
    ToList(s, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

bool IsOwnerDrawn(HWND hwnd) { return (StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

// The combo's own change of height: only its field's.
void FitToField(HWND hwnd, ComboState* s) {
    s->sizingItself = true;
    SetWindowPos(hwnd, nullptr, 0, 0, ClientRectOf(hwnd).right, s->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    s->sizingItself = false;
}

bool ListHasStrings(HWND hwnd) {
    DWORD style = StyleOf(hwnd);
    return (style & CBS_HASSTRINGS) || !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE));
}

// The text of a new item in the case CBS_UPPERCASE or CBS_LOWERCASE holds the list in,
// kept in `storage`; other items, and items without strings, pass as given.
LPARAM InCase(HWND hwnd, LPARAM text, std::string& storage) {
    DWORD style = StyleOf(hwnd);
    if (!(style & (CBS_UPPERCASE | CBS_LOWERCASE)) || !ListHasStrings(hwnd) || !TextArgument(text))
        return text;
    storage = reinterpret_cast<const char*>(text);
    ToOneCase(storage, (style & CBS_UPPERCASE) != 0);
    return reinterpret_cast<LPARAM>(storage.c_str());
}

// Shows the selected item in the field: the edit's text, or a repaint of a list-only combo.
void ShowSelection(HWND hwnd, ComboState* s) {
    s->committedSelection = Selection(s);
    // A list without strings has no text to give: the edit is its owner's to fill.
    if (s->edit && ListHasStrings(hwnd)) {
        int selection = s->committedSelection;
        s->settingText = true;
        SetWindowTextA(s->edit, selection >= 0 ? ItemText(s, selection).c_str() : "");
        if (s->focused)
            SendMessageA(s->edit, EM_SETSEL, 0, -1);
        s->settingText = false;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Makes the list's selection the combo's: shown in the field and reported to the parent,
// once, when it differs from what the parent last heard.
// The parent hears of the change while the field still shows the old text, and reads the
// new one from the list.
void CommitSelection(HWND hwnd, ComboState* s) {
    if (Selection(s) == s->committedSelection)
        return;
    s->committedSelection = Selection(s);
    NotifyCommand(hwnd, CBN_SELCHANGE);
    ShowSelection(hwnd, s);
}

void SelectByUser(HWND hwnd, ComboState* s, int index) {
    int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
    if (count == 0)
        return;
    if (!s->dropped)
        s->committedSelection = Selection(s);
    index = std::clamp(index, 0, count - 1);
    if (index != Selection(s))
        ToList(s, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    CommitSelection(hwnd, s);
}

// A sorted list gathers the letters typed in quick succession into one prefix, whose
// search starts at the chosen item, which may still match; a first letter searches on from it.
void TypeAhead(HWND hwnd, ComboState* s, char letter) {
    ULONGLONG now = clock::NowMs();
    bool gathering = (StyleOf(hwnd) & CBS_SORT) && s->typed.Gathering(now, kTypeAheadPause);
    s->typed.Add(letter, now, gathering);
    int from = Selection(s) - (gathering ? 1 : 0);
    LRESULT found =
        ToList(s, LB_FINDSTRING, static_cast<WPARAM>(from), reinterpret_cast<LPARAM>(s->typed.text.c_str()));
    if (found < 0 && gathering) {
        // A letter that extends no item's prefix starts a new one.
        s->typed.Add(letter, now, false);
        found = ToList(s, LB_FINDSTRING, static_cast<WPARAM>(Selection(s)),
                       reinterpret_cast<LPARAM>(s->typed.text.c_str()));
    }
    if (found >= 0)
        SelectByUser(hwnd, s, static_cast<int>(found));
}

// The dropped list: a list of integral height shows whole items, no more than it holds and
// as many as CB_SETMINVISIBLE asked for once it was asked; CBS_NOINTEGRALHEIGHT keeps the
// height given, whatever was asked.
RECT DroppedRect(HWND hwnd, const ComboState* s) {
    RECT window{};
    GetWindowRect(hwnd, &window);
    int width = std::max(static_cast<int>(window.right - window.left), s->droppedWidth);
    int height = s->droppedHeight;
    int itemHeight = std::max(1, static_cast<int>(ToList(s, LB_GETITEMHEIGHT, 0, 0)));
    int items = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
    bool integral = !(StyleOf(hwnd) & CBS_NOINTEGRALHEIGHT);
    if (!integral && items > 0) {
        // The height given below the field, less the field's lower frame, or only as much as
        // the items need; min-visible does not count.
        int room = std::max(0, height - 2 - look::kBorder);
        return RECT{window.left, window.bottom, window.left + width,
                    window.bottom + 2 + std::min(room, items * itemHeight)};
    }
    if (integral || height <= 2) {
        int rows = (integral && s->minVisibleSet) ? s->minVisible
                   : height <= 2                  ? kDefaultDroppedItems
                                                  : (height - 2) / itemHeight;
        rows = std::max(1, std::min(rows, items));
        height = rows * itemHeight + 2;
    }
    return RECT{window.left, window.bottom, window.left + width, window.bottom + height};
}

void DropDown(HWND hwnd, ComboState* s) {
    if (s->dropped || !IsDropDown(hwnd))
        return;
    NotifyCommand(hwnd, CBN_DROPDOWN);
    s->committedSelection = Selection(s);
    RECT r = DroppedRect(hwnd, s);
    SetWindowPos(s->list, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    s->dropped = true;
    if (s->committedSelection >= 0)
        ToList(s, LB_SETTOPINDEX, static_cast<WPARAM>(s->committedSelection), 0);
    ToList(s, kListTrack, TRUE, 0);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Closes the dropped list. A choice commits the item under the mouse (the keys have
// committed theirs already); a cancel drops the mouse's highlight and keeps what the
// field shows.
void CloseUp(HWND hwnd, ComboState* s, bool chosen) {
    if (!s->dropped)
        return;
    s->dropped = false;
    ToList(s, kListTrack, FALSE, 0);
    if (chosen) {
        CommitSelection(hwnd, s);
        NotifyCommand(hwnd, CBN_SELENDOK);
    } else {
        if (Selection(s) != s->committedSelection)
            ToList(s, LB_SETCURSEL, static_cast<WPARAM>(s->committedSelection), 0);
        NotifyCommand(hwnd, CBN_SELENDCANCEL);
    }
    ShowWindow(s->list, SW_HIDE);
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyCommand(hwnd, CBN_CLOSEUP);
}

bool FocusInside(HWND hwnd, HWND focus) { return focus && (focus == hwnd || IsChild(hwnd, focus)); }

void FocusEntered(HWND hwnd, ComboState* s) {
    if (s->focused)
        return;
    s->focused = true;
    if (s->edit)
        SendMessageA(s->edit, EM_SETSEL, 0, INT_MAX);
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyCommand(hwnd, CBN_SETFOCUS);
}

void FocusLeft(HWND hwnd, ComboState* s, HWND newFocus) {
    if (!s->focused || FocusInside(hwnd, newFocus))
        return;
    s->focused = false;
    CloseUp(hwnd, s, false);
    // The edit keeps its text but not its selection.
    if (s->edit)
        SendMessageA(s->edit, EM_SETSEL, 0, 0);
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyCommand(hwnd, CBN_KILLFOCUS);
}

// Keys the combo answers for itself and for its edit; false when the key is not ours.
bool ComboKey(HWND hwnd, ComboState* s, WPARAM key, bool alt) {
    // The extended interface turns F4 off and lets the down arrow drop the list instead
    // of choosing the next item.
    bool extended = s->extendedUi && IsDropDown(hwnd);
    if (extended && key == VK_F4 && !alt)
        return true;
    if (extended && key == VK_DOWN && !alt && !s->dropped) {
        DropDown(hwnd, s);
        return true;
    }
    if ((key == VK_F4 && !alt) || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (s->dropped)
            CloseUp(hwnd, s, true);
        else
            DropDown(hwnd, s);
        return true;
    }
    if (s->dropped && key == VK_RETURN) {
        CloseUp(hwnd, s, true);
        return true;
    }
    if (s->dropped && key == VK_ESCAPE) {
        CloseUp(hwnd, s, false);
        return true;
    }
    if (alt)
        return false;
    int selection = Selection(s);
    int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
    switch (key) {
    case VK_UP: SelectByUser(hwnd, s, selection < 0 ? 0 : selection - 1); return true;
    case VK_DOWN: SelectByUser(hwnd, s, selection < 0 ? 0 : selection + 1); return true;
    case VK_PRIOR: SelectByUser(hwnd, s, selection - kDefaultDroppedItems + 1); return true;
    case VK_NEXT: SelectByUser(hwnd, s, selection + kDefaultDroppedItems - 1); return true;
    case VK_HOME:
        if (s->edit)
            return false;
        SelectByUser(hwnd, s, 0);
        return true;
    case VK_END:
        if (s->edit)
            return false;
        SelectByUser(hwnd, s, count - 1);
        return true;
    default: return false;
    }
}

LRESULT CALLBACK ComboEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND combo = GetParent(edit);
    ComboState* s = combo ? ComboOf(combo) : nullptr;
    WNDPROC next = s && s->editProc ? s->editProc : EditProc;
    if (s && (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) &&
        ComboKey(combo, s, wParam, msg == WM_SYSKEYDOWN || KeyDown(VK_MENU)))
        return 0;
    if (s && msg == WM_CHAR && s->dropped && (wParam == '\r' || wParam == 0x1B))
        return 0;
    if (msg == WM_GETDLGCODE) {
        LRESULT code = CallWindowProcA(next, edit, msg, wParam, lParam);
        // While the list is down, Return and Escape close it instead of the dialog.
        if (s && s->dropped)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    return CallWindowProcA(next, edit, msg, wParam, lParam);
}

// The list takes the scroll bar the combo was created with.
DWORD ListStyle(DWORD comboStyle) {
    DWORD style = WS_BORDER | WS_CLIPSIBLINGS | LBS_NOTIFY | LBS_COMBOBOX | (comboStyle & WS_VSCROLL);
    if (!(comboStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)))
        style |= LBS_HASSTRINGS;
    if (comboStyle & CBS_NOINTEGRALHEIGHT)
        style |= LBS_NOINTEGRALHEIGHT;
    if (comboStyle & CBS_SORT)
        style |= LBS_SORT;
    if (comboStyle & CBS_OWNERDRAWFIXED)
        style |= LBS_OWNERDRAWFIXED;
    if (comboStyle & CBS_OWNERDRAWVARIABLE)
        style |= LBS_OWNERDRAWVARIABLE;
    if (comboStyle & CBS_HASSTRINGS)
        style |= LBS_HASSTRINGS;
    if (comboStyle & CBS_DISABLENOSCROLL)
        style |= LBS_DISABLENOSCROLL;
    return style;
}

void Layout(HWND hwnd, ComboState* s) {
    RECT text = TextRect(hwnd, s);
    if (s->edit)
        MoveWindow(s->edit, text.left + 1, text.top + 1, text.right - text.left - 1, text.bottom - text.top - 1, TRUE);
    if (Kind(hwnd) == CBS_SIMPLE) {
        RECT client = ClientRectOf(hwnd);
        MoveWindow(s->list, 0, s->fieldHeight, client.right, std::max(0, static_cast<int>(client.bottom) - s->fieldHeight),
                   TRUE);
    }
}

int TextFieldHeight(HFONT font) { return FontHeight(font) + 2 * kFieldTextGap + 2 * kFieldPadding; }

// Until it is given a font a combo box measures and draws its field with the system font,
// as every window does that was not told otherwise; WM_GETFONT still answers none.
HFONT FieldFont(const ComboState* s) { return s->font ? s->font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

void Create(HWND hwnd, ComboState* s, const CREATESTRUCTA* cs) {
    DWORD style = cs->style;
    s->fieldHeight = TextFieldHeight(FieldFont(s));
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        // The owner sizes the selection field (item -1) before the list's items.
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = ODT_COMBOBOX;
        measure.CtlID = static_cast<UINT>(ControlId(hwnd));
        measure.itemID = static_cast<UINT>(-1);
        measure.itemHeight = static_cast<UINT>(FontHeight(FieldFont(s)));
        SendMessageA(GetParent(hwnd), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
        s->fieldHeight = std::max(1, static_cast<int>(measure.itemHeight)) + 2 * kFieldPadding;
    }
    HINSTANCE instance = cs->hInstance;
    if (Kind(hwnd) != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT;
        if ((style & CBS_AUTOHSCROLL) || Kind(hwnd) == CBS_DROPDOWN)
            editStyle |= ES_AUTOHSCROLL;
        if (style & CBS_UPPERCASE)
            editStyle |= ES_UPPERCASE;
        if (style & CBS_LOWERCASE)
            editStyle |= ES_LOWERCASE;
        s->edit = CreateWindowExA(0, WC_EDIT, "", editStyle, 0, 0, 0, 0, hwnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboEditId)), instance, nullptr);
        s->editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(s->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc)));
    }
    if (Kind(hwnd) == CBS_SIMPLE) {
        s->list = CreateWindowExA(0, "ComboLBox", "", ListStyle(style) | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboListId)), instance, nullptr);
    } else {
        // The dropped list floats above everything. It belongs to the combo alone: a popup
        // owned by the combo's top-level window would go before that window's children
        // hear of their end, and the combo must still answer for its items in its
        // WM_DESTROY. The combo destroys it last (WM_NCDESTROY).
        s->list = CreateWindowExA(WS_EX_TOOLWINDOW, "ComboLBox", "", ListStyle(style) | WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, instance, nullptr);
        SetWindowLongPtrA(s->list, GWLP_ID, kComboListId);
        s->droppedHeight = std::max(0, cs->cy - s->fieldHeight);
        s->sizingItself = true;
        SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, s->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        s->sizingItself = false;
    }
    SendMessageA(s->list, kListSetCombo, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(FieldFont(s)));
    Layout(hwnd, s);
}

void PaintField(HWND hwnd, ComboState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    HBRUSH background = ControlColors(hwnd, WM_CTLCOLORSTATIC, dc);
    FillRect(dc, &client, background);
    // A simple combo's edit sits in the same sunken field as a drop-down's, above its list.
    RECT field = FieldRect(hwnd, s);
    look::SunkenBorder(dc, field);
    if (Kind(hwnd) == CBS_SIMPLE)
        return;
    look::ArrowButton(dc, ButtonRect(hwnd, s), look::Arrow::Down, false, !IsWindowEnabled(hwnd));
    if (s->edit)
        return;
    RECT text = TextRect(hwnd, s);
    // A disabled field shows the face behind its grey text, as a disabled edit does.
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    HBRUSH fieldBrush = ControlColors(hwnd, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, dc);
    FillRect(dc, &text, fieldBrush);
    int selection = Selection(s);
    bool highlighted = s->focused && !s->dropped;
    RECT inner = text;
    InflateRect(&inner, -1, -1);
    // The owner draws the field, as the list's items, with the combo's font in the DC.
    DcFont font(dc, FieldFont(s));
    if (StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = static_cast<UINT>(ControlId(hwnd));
        item.itemID = static_cast<UINT>(selection);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = ODS_COMBOBOXEDIT | (highlighted ? (ODS_SELECTED | ODS_FOCUS) : 0) | (enabled ? 0 : ODS_DISABLED);
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = inner;
        item.itemData = selection >= 0 ? static_cast<ULONG_PTR>(ToList(s, LB_GETITEMDATA, static_cast<WPARAM>(selection), 0)) : 0;
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    if (highlighted)
        look::FillSysColor(dc, inner, COLOR_HIGHLIGHT);
    if (selection >= 0) {
        std::string label = ItemText(s, selection);
        COLORREF old = SetTextColor(
            dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT textRect = inner;
        textRect.left += 1;
        look::LabelText(dc, label.c_str(), static_cast<int>(label.size()), textRect,
                        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, false);
        SetTextColor(dc, old);
    }
    if (highlighted)
        look::FocusFrame(dc, inner);
}

LRESULT ChildCommand(HWND hwnd, ComboState* s, WORD code, HWND from) {
    if (from == s->edit) {
        switch (code) {
        case EN_CHANGE:
            if (!s->settingText)
                NotifyCommand(hwnd, CBN_EDITCHANGE);
            break;
        case EN_UPDATE:
            if (!s->settingText)
                NotifyCommand(hwnd, CBN_EDITUPDATE);
            break;
        case EN_SETFOCUS: FocusEntered(hwnd, s); break;
        case EN_KILLFOCUS: FocusLeft(hwnd, s, GetFocus()); break;
        default: break;
        }
        return 0;
    }
    if (from == s->list) {
        switch (code) {
        case LBN_SELCHANGE:
            // The dropped list reports only when it closes; a simple combo's list at once.
            if (!s->dropped) {
                s->committedSelection = Selection(s);
                NotifyCommand(hwnd, CBN_SELCHANGE);
                ShowSelection(hwnd, s);
            }
            break;
        case LBN_DBLCLK:
            if (Kind(hwnd) == CBS_SIMPLE)
                NotifyCommand(hwnd, CBN_DBLCLK);
            break;
        case kListChosen: CloseUp(hwnd, s, true); break;
        case kListCancelled: CloseUp(hwnd, s, false); break;
        default: break;
        }
    }
    return 0;
}

LRESULT ComboBoxInfo(HWND hwnd, const ComboState* s, COMBOBOXINFO* info) {
    if (!info || info->cbSize != sizeof(COMBOBOXINFO))
        return FALSE;
    info->rcItem = TextRect(hwnd, s);
    info->rcButton = IsDropDown(hwnd) ? ButtonRect(hwnd, s) : RECT{};
    info->stateButton = !IsDropDown(hwnd) ? STATE_SYSTEM_INVISIBLE : s->dropped ? STATE_SYSTEM_PRESSED : 0;
    info->hwndCombo = hwnd;
    info->hwndItem = s->edit ? s->edit : hwnd;
    info->hwndList = s->list;
    return TRUE;
}

LRESULT GetText(HWND hwnd, ComboState* s, WPARAM size, LPSTR buffer) {
    if (s->edit)
        return SendMessageA(s->edit, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer));
    int selection = Selection(s);
    std::string text = selection >= 0 && ListHasStrings(hwnd) ? ItemText(s, selection) : std::string();
    if (!buffer || size == 0)
        return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    text.copy(buffer, n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ComboState* s = AttachedState<ComboState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE:
        // The scroll-bar styles are meant for the list, not for the combo itself.
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(StyleOf(hwnd) & ~(WS_VSCROLL | WS_HSCROLL)));
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CREATE: Create(hwnd, s, reinterpret_cast<const CREATESTRUCTA*>(lParam)); return 0;
    case WM_NCDESTROY:
        if (s->list && IsWindow(s->list) && IsDropDown(hwnd))
            DestroyWindow(s->list);
        DetachState<ComboState>(hwnd);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (s->dropped)
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (s->edit)
            SendMessageA(s->edit, WM_SETFONT, wParam, lParam);
        SendMessageA(s->list, WM_SETFONT, wParam, lParam);
        // An owner-drawn field keeps the height its owner measured.
        if (!IsOwnerDrawn(hwnd)) {
            s->fieldHeight = TextFieldHeight(FieldFont(s));
            if (IsDropDown(hwnd))
                FitToField(hwnd, s);
        }
        Layout(hwnd, s);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_WINDOWPOSCHANGING: {
        // A drop-down combo is given the height of its field and dropped list together:
        // the window keeps the field's height and the rest goes to the list.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // Sized from outside, a text field is measured again with the font: an item height
        // set by CB_SETITEMHEIGHT lasts until then.
        if (pos && !(pos->flags & SWP_NOSIZE) && !s->sizingItself && !IsOwnerDrawn(hwnd) && s->fieldHeight > 0)
            s->fieldHeight = TextFieldHeight(FieldFont(s));
        if (pos && IsDropDown(hwnd) && !(pos->flags & SWP_NOSIZE) && s->fieldHeight > 0) {
            if (pos->cy > s->fieldHeight)
                s->droppedHeight = pos->cy - s->fieldHeight;
            pos->cy = s->fieldHeight;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_SIZE: Layout(hwnd, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintField(hwnd, s, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: PaintField(hwnd, s, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_ENABLE:
        if (s->edit)
            EnableWindow(s->edit, static_cast<BOOL>(wParam));
        EnableWindow(s->list, static_cast<BOOL>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        if (s->edit) {
            SetFocus(s->edit);
            return 0;
        }
        FocusEntered(hwnd, s);
        return 0;
    case WM_KILLFOCUS: FocusLeft(hwnd, s, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (GetFocus() != hwnd && !FocusInside(hwnd, GetFocus()))
            SetFocus(hwnd);
        POINT p = PointFromLParam(lParam);
        RECT button = ButtonRect(hwnd, s);
        if (IsDropDown(hwnd) && (Kind(hwnd) == CBS_DROPDOWNLIST || PtInRect(&button, p))) {
            if (s->dropped)
                CloseUp(hwnd, s, false);
            else
                DropDown(hwnd, s);
        }
        return TRUE;
    }
    case WM_LBUTTONUP: return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (ComboKey(hwnd, s, wParam, msg == WM_SYSKEYDOWN))
            return 0;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CHAR:
        // Characters sent to the combo are the edit's to type.
        if (s->edit)
            return SendMessageA(s->edit, msg, wParam, lParam);
        if (!s->edit && wParam >= 0x20 && wParam < 0x80 && ListHasStrings(hwnd))
            TypeAhead(hwnd, s, static_cast<char>(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // The extended interface leaves the wheel off a closed list.
        if (!s->dropped && s->extendedUi && IsDropDown(hwnd))
            return 0;
        if (!s->dropped) {
            int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            SelectByUser(hwnd, s, std::max(0, Selection(s)) - notches);
            return 0;
        }
        return ToList(s, msg, wParam, lParam);
    case WM_COMMAND:
        if (lParam)
            return ChildCommand(hwnd, s, HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_CTLCOLOR:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // Colours are the parent's to give: its answer, none included, is the combo's.
        HWND parent = GetParent(hwnd);
        return parent ? SendMessageA(parent, msg, wParam, lParam) : 0;
    }
    case WM_SETTEXT:
        if (s->edit) {
            return SendMessageA(s->edit, WM_SETTEXT, 0, lParam);
        } else {
            LRESULT found = ToList(s, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
            if (found < 0)
                return CB_ERR;
            ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
            ShowSelection(hwnd, s);
            return TRUE;
        }
    case WM_GETTEXT: return GetText(hwnd, s, wParam, PointerArgument<char>(lParam));
    case WM_GETTEXTLENGTH: {
        if (s->edit)
            return SendMessageA(s->edit, WM_GETTEXTLENGTH, 0, 0);
        int selection = Selection(s);
        return selection >= 0 && ListHasStrings(hwnd) ? static_cast<LRESULT>(ItemText(s, selection).size()) : 0;
    }

    case CB_ADDSTRING: {
        std::string cased;
        return ToList(s, LB_ADDSTRING, wParam, InCase(hwnd, lParam, cased));
    }
    case CB_INSERTSTRING:
    case CB_DELETESTRING: {
        // Items moving under the selection move the committed index with them.
        bool onCommitted = Selection(s) == s->committedSelection;
        std::string cased;
        LRESULT result = msg == CB_INSERTSTRING ? ToList(s, LB_INSERTSTRING, wParam, InCase(hwnd, lParam, cased))
                                                : ToList(s, LB_DELETESTRING, wParam, lParam);
        if (onCommitted)
            s->committedSelection = Selection(s);
        return result;
    }
    case CB_RESETCONTENT:
        ToList(s, LB_RESETCONTENT, 0, 0);
        ShowSelection(hwnd, s);
        return CB_OKAY;
    case CB_GETCOUNT: return ToList(s, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return Selection(s);
    case CB_SETCURSEL: {
        LRESULT result = ToList(s, LB_SETCURSEL, wParam, 0);
        ShowSelection(hwnd, s);
        return result;
    }
    case CB_GETLBTEXT: return ToList(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(s, LB_GETTEXTLEN, wParam, lParam);
    case CB_FINDSTRING: return ToList(s, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(s, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        LRESULT found = ToList(s, LB_FINDSTRING, wParam, lParam);
        if (found < 0)
            return CB_ERR;
        ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        ShowSelection(hwnd, s);
        return found;
    }
    case CB_GETITEMDATA: return ToList(s, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA: return ToList(s, LB_SETITEMDATA, wParam, lParam);
    case CB_GETTOPINDEX: return ToList(s, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return ToList(s, LB_SETTOPINDEX, wParam, 0);
    case CB_GETHORIZONTALEXTENT: return ToList(s, LB_GETHORIZONTALEXTENT, 0, 0);
    case CB_SETHORIZONTALEXTENT: return ToList(s, LB_SETHORIZONTALEXTENT, wParam, 0);
    case CB_INITSTORAGE: return ToList(s, LB_INITSTORAGE, wParam, lParam);
    case CB_GETLOCALE:
    case CB_SETLOCALE: return 0x0409;
    case CB_GETEDITSEL: {
        if (!s->edit)
            return CB_ERR;
        return SendMessageA(s->edit, EM_GETSEL, wParam, lParam);
    }
    case CB_SETEDITSEL:
        if (!s->edit)
            return CB_ERR;
        SendMessageA(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                     static_cast<short>(HIWORD(lParam)));
        return TRUE;
    case CB_LIMITTEXT:
        // Always TRUE, with or without an edit to limit.
        if (s->edit)
            SendMessageA(s->edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_SHOWDROPDOWN:
        if (wParam)
            DropDown(hwnd, s);
        else
            CloseUp(hwnd, s, false);
        return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT r{};
        GetWindowRect(hwnd, &r);
        // The height the combo was given, which the list fills in whole items or less.
        if (IsDropDown(hwnd))
            r.bottom = s->droppedHeight > 2 ? r.bottom + s->droppedHeight : DroppedRect(hwnd, s).bottom;
        RECT* out = PointerArgument<RECT>(lParam);
        if (!out)
            return CB_ERR;
        *out = r;
        return TRUE;
    }
    case CB_SETITEMHEIGHT:
        if (static_cast<int>(wParam) == -1) {
            s->fieldHeight = LOWORD(lParam) + 2 * kFieldPadding;
            if (IsDropDown(hwnd))
                FitToField(hwnd, s);
            Layout(hwnd, s);
            return CB_OKAY;
        }
        return ToList(s, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT:
        if (static_cast<int>(wParam) == -1)
            return s->fieldHeight - 2 * kFieldPadding;
        return ToList(s, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SETEXTENDEDUI: s->extendedUi = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return s->extendedUi;
    case CB_SETDROPPEDWIDTH: {
        if (!IsDropDown(hwnd) || static_cast<int>(wParam) >= 0x8000)
            return CB_ERR;
        // A width below the combo's goes back to the combo's; 0 leaves what was set.
        int asked = static_cast<int>(wParam);
        if (asked >= WindowWidth(hwnd))
            s->droppedWidth = asked;
        else if (asked != 0)
            s->droppedWidth = 0;
        return s->droppedWidth ? s->droppedWidth : WindowWidth(hwnd);
    }
    case CB_GETDROPPEDWIDTH: return s->droppedWidth ? s->droppedWidth : WindowWidth(hwnd);
    case CB_DIR: return ToList(s, LB_DIR, wParam, lParam);
    case CB_GETMINVISIBLE: return s->minVisible;
    case CB_SETMINVISIBLE:
        if (static_cast<int>(wParam) <= 0)
            return FALSE;
        s->minVisible = static_cast<int>(wParam);
        s->minVisibleSet = true;
        return TRUE;
    case CB_GETCOMBOBOXINFO: return ComboBoxInfo(hwnd, s, PointerArgument<COMBOBOXINFO>(lParam));
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterComboBoxClass() {
    // The drop button sits at the right edge: a new size draws the whole box again.
    RegisterControlClass(WC_COMBOBOX, ComboBoxProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
}

}  // namespace corvale::controls
