#include "platform/controls/list_box.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/list_box_internal.h"
#include "platform/core/clock.h"
#include "platform/core/file_api.h"
#include "platform/core/program_paths.h"
#include "platform/core/win_error.h"

namespace corvale::controls {

namespace {

constexpr int kWheelLines = 3;
constexpr int kDefaultColumnWidth = 120;
constexpr int kTextIndent = 2;
// More rows than any list can show: a request beyond it is refused rather than allocated.
constexpr size_t kMostItems = 0x7FFFFFF;

struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0;
};

struct ListState {
    std::vector<Item> items;
    int top = 0;
    // Where the keyboard stands and where a range selection starts: the focus rectangle
    // begins on the first row, the anchor nowhere.
    int caret = 0;
    int selected = -1;  // single selection
    int anchor = -1;
    // The selection kind is taken at creation: style bits changed later do not change it.
    DWORD selectionStyle = 0;
    bool created = false;
    // Type-ahead in a sorted list: the letters typed in quick succession and when the last came.
    TypedPrefix typed;
    // What changed while drawing was off, repainted when it comes back on.
    bool pendingAll = false;
    std::vector<RECT> pendingRects;
    HFONT font = nullptr;
    int itemHeight = 0;
    int horizontalExtent = 0;
    int xOffset = 0;
    int columnWidth = kDefaultColumnWidth;
    bool focused = false;
    bool tracking = false;
    bool trackingDropped = false;  // the dropped list of a combo follows the mouse
    bool changedWhileTracking = false;
    bool redraw = true;
    HWND combo = nullptr;
    // What a combo's list measures and draws with until it is given a font: its combo's.
    HFONT comboFont = nullptr;
    // The scroll bars asked for at creation: hiding an unneeded bar clears its style bit.
    DWORD scrollStyles = 0;
};

DWORD Style(HWND hwnd) { return StyleOf(hwnd); }
HFONT ListFont(const ListState* s) { return s->font ? s->font : s->comboFont; }
bool HasStrings(HWND hwnd) {
    DWORD s = Style(hwnd);
    return (s & LBS_HASSTRINGS) || !(s & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE));
}
bool IsOwnerDrawn(HWND hwnd) { return (Style(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// Fixed wins when both owner-draw styles are given: all items then share one height.
bool IsVariable(HWND hwnd) {
    return (Style(hwnd) & (LBS_OWNERDRAWVARIABLE | LBS_OWNERDRAWFIXED)) == LBS_OWNERDRAWVARIABLE;
}
bool IsMultiColumn(HWND hwnd) { return (Style(hwnd) & LBS_MULTICOLUMN) != 0; }
// A list without selection answers as a single-selection list whatever else it asks for;
// extended selection wins over multiple.
DWORD SelectionKind(DWORD style) {
    if (style & LBS_NOSEL)
        return 0;
    return (style & LBS_EXTENDEDSEL) ? LBS_EXTENDEDSEL : style & LBS_MULTIPLESEL;
}
DWORD SelectionStyle(HWND hwnd) {
    const ListState* s = StateOf<ListState>(hwnd);
    return s && s->created ? s->selectionStyle : SelectionKind(Style(hwnd));
}
bool IsMultiple(HWND hwnd) { return (SelectionStyle(hwnd) & LBS_MULTIPLESEL) != 0; }
bool IsExtended(HWND hwnd) { return (SelectionStyle(hwnd) & LBS_EXTENDEDSEL) != 0; }
bool IsMultiSelect(HWND hwnd) { return IsMultiple(hwnd) || IsExtended(hwnd); }
// Items a user may look at but not see selected.
bool NoSelection(HWND hwnd) { return (Style(hwnd) & LBS_NOSEL) != 0; }
// A virtual list keeps no items of its own: the owner draws rows by index.
bool IsNoData(HWND hwnd) { return (Style(hwnd) & LBS_NODATA) && !(Style(hwnd) & (LBS_HASSTRINGS | LBS_SORT)); }
// Index messages take an INT in their WPARAM: the high half of a wider value is ignored.
size_t Index(WPARAM wParam) { return static_cast<size_t>(static_cast<int>(wParam)); }
int Count(const ListState* s) { return static_cast<int>(s->items.size()); }
bool Valid(const ListState* s, int index) { return index >= 0 && index < Count(s); }

// Who gets notifications and drawing requests: the combo's parent for a combo's list.
HWND NotifyTarget(HWND hwnd, const ListState* s) { return s->combo ? s->combo : GetParent(hwnd); }
HWND DrawTarget(HWND hwnd, const ListState* s) { return s->combo ? GetParent(s->combo) : GetParent(hwnd); }
UINT OwnerKind(const ListState* s) { return s->combo ? ODT_COMBOBOX : ODT_LISTBOX; }
UINT OwnerId(HWND hwnd, const ListState* s) { return static_cast<UINT>(ControlId(s->combo ? s->combo : hwnd)); }
HWND OwnerItem(HWND hwnd, const ListState* s) { return s->combo ? s->combo : hwnd; }

// LBS_NOTIFY asks for what the user does to the items; the focus coming and going and a
// lack of memory are told to every list's parent.
void Notify(HWND hwnd, const ListState* s, WORD code) {
    bool always = code == static_cast<WORD>(LBN_ERRSPACE) || code == LBN_SETFOCUS || code == LBN_KILLFOCUS;
    if (!s->combo && !(Style(hwnd) & LBS_NOTIFY) && !always)
        return;
    HWND target = NotifyTarget(hwnd, s);
    if (target)
        SendMessageA(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ControlId(hwnd)), code),
                     reinterpret_cast<LPARAM>(hwnd));
}

int ItemHeightOf(const ListState* s, int index) {
    if (Valid(s, index) && s->items[static_cast<size_t>(index)].height > 0)
        return s->items[static_cast<size_t>(index)].height;
    return std::max(1, s->itemHeight);
}

int RowsPerColumn(HWND hwnd, const ListState* s) {
    RECT client = ClientRectOf(hwnd);
    return std::max(1, static_cast<int>(client.bottom / std::max(1, s->itemHeight)));
}

// How many items a page shows (whole items, at least one).
int PageSize(HWND hwnd, const ListState* s) {
    RECT client = ClientRectOf(hwnd);
    if (IsMultiColumn(hwnd))
        return RowsPerColumn(hwnd, s) * std::max(1, static_cast<int>(client.right / std::max(1, s->columnWidth)));
    if (!IsVariable(hwnd))
        return std::max(1, static_cast<int>(client.bottom / std::max(1, s->itemHeight)));
    int used = 0;
    int n = 0;
    for (int i = s->top; i < Count(s); ++i) {
        used += ItemHeightOf(s, i);
        if (used > client.bottom)
            break;
        ++n;
    }
    return std::max(1, n);
}

RECT ItemRect(HWND hwnd, const ListState* s, int index) {
    RECT client = ClientRectOf(hwnd);
    if (IsMultiColumn(hwnd)) {
        int rows = RowsPerColumn(hwnd, s);
        int column = index / rows - s->top / rows;
        int x = column * s->columnWidth;
        int y = (index % rows) * s->itemHeight;
        return RECT{x, y, x + s->columnWidth, y + s->itemHeight};
    }
    int y = 0;
    if (IsVariable(hwnd)) {
        if (index >= s->top)
            for (int i = s->top; i < index; ++i)
                y += ItemHeightOf(s, i);
        else
            for (int i = index; i < s->top; ++i)
                y -= ItemHeightOf(s, i);
    } else {
        y = (index - s->top) * s->itemHeight;
    }
    return RECT{-s->xOffset, y, std::max(client.right, s->horizontalExtent) - s->xOffset, y + ItemHeightOf(s, index)};
}

// The item under a client point, and whether the point lies outside every item.
int ItemFromPoint(HWND hwnd, const ListState* s, POINT p, bool* outside) {
    *outside = false;
    if (Count(s) == 0) {
        *outside = true;
        return 0xFFFF;
    }
    RECT client = ClientRectOf(hwnd);
    if (IsMultiColumn(hwnd)) {
        int rows = RowsPerColumn(hwnd, s);
        int column = std::max(0, static_cast<int>(p.x / std::max(1, s->columnWidth)));
        int row = std::clamp(static_cast<int>(p.y / std::max(1, s->itemHeight)), 0, rows - 1);
        int index = s->top + column * rows + row;
        if (index >= Count(s)) {
            *outside = true;
            index = Count(s) - 1;
        }
        return index;
    }
    if (p.y < 0) {
        *outside = true;
        return std::max(0, s->top - 1);
    }
    int y = 0;
    for (int i = s->top; i < Count(s); ++i) {
        y += ItemHeightOf(s, i);
        if (p.y < y) {
            *outside = p.x < client.left || p.x >= client.right;
            return i;
        }
    }
    *outside = true;
    return Count(s) - 1;
}

int MaxTop(HWND hwnd, const ListState* s) {
    if (IsMultiColumn(hwnd)) {
        int rows = RowsPerColumn(hwnd, s);
        return std::max(0, (Count(s) - 1) / rows * rows);
    }
    if (!IsVariable(hwnd))
        return std::max(0, Count(s) - PageSize(hwnd, s));
    RECT client = ClientRectOf(hwnd);
    int used = 0;
    int top = Count(s);
    while (top > 0 && used + ItemHeightOf(s, top - 1) <= client.bottom) {
        used += ItemHeightOf(s, top - 1);
        --top;
    }
    return std::min(top, std::max(0, Count(s) - 1));
}

void UpdateScrollBars(HWND hwnd, const ListState* s) {
    if (!s->redraw)
        return;
    DWORD style = Style(hwnd) | s->scrollStyles;
    UINT disable = (style & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0;
    if (IsMultiColumn(hwnd)) {
        if (!(style & WS_HSCROLL))
            return;
        int rows = RowsPerColumn(hwnd, s);
        int columns = std::max(0, (Count(s) - 1) / rows) + 1;
        UpdateScrollBar(hwnd, SB_HORZ, columns, std::max(1, PageSize(hwnd, s) / rows), s->top / rows, disable);
        return;
    }
    if (style & WS_VSCROLL)
        UpdateScrollBar(hwnd, SB_VERT, Count(s), PageSize(hwnd, s), s->top, disable);
    if (!(style & WS_HSCROLL))
        return;
    // Without an extent there is nothing to scroll sideways: the bar goes, unless it is
    // to stay disabled, and keeps whatever range it had.
    if (s->horizontalExtent == 0 && !disable)
        ShowScrollBar(hwnd, SB_HORZ, FALSE);
    else
        UpdateScrollBar(hwnd, SB_HORZ, s->horizontalExtent, ClientRectOf(hwnd).right, s->xOffset, disable);
}

void Repaint(HWND hwnd, ListState* s) {
    if (s->redraw)
        InvalidateRect(hwnd, nullptr, TRUE);
    else
        s->pendingAll = true;
}

void RepaintItem(HWND hwnd, ListState* s, int index) {
    if (!Valid(s, index))
        return;
    RECT r = ItemRect(hwnd, s, index);
    if (s->redraw)
        InvalidateRect(hwnd, &r, TRUE);
    else
        s->pendingRects.push_back(r);
}

// Drawing comes back on: only what changed meanwhile is painted again.
void RepaintPending(HWND hwnd, ListState* s) {
    if (s->pendingAll)
        InvalidateRect(hwnd, nullptr, TRUE);
    else
        for (const RECT& r : s->pendingRects)
            InvalidateRect(hwnd, &r, TRUE);
    s->pendingAll = false;
    s->pendingRects.clear();
}

// The start of a range selection ending at `index`: the anchor, or the item itself when
// there is none yet.
int RangeStart(const ListState* s, int index) { return s->anchor >= 0 ? s->anchor : index; }

void SetTop(HWND hwnd, ListState* s, int top) {
    top = std::clamp(top, 0, MaxTop(hwnd, s));
    if (IsMultiColumn(hwnd)) {
        int rows = RowsPerColumn(hwnd, s);
        top = top / rows * rows;
    }
    if (top == s->top)
        return;
    s->top = top;
    Repaint(hwnd, s);
    UpdateScrollBars(hwnd, s);
}

void EnsureVisible(HWND hwnd, ListState* s, int index) {
    if (!Valid(s, index))
        return;
    if (index < s->top) {
        SetTop(hwnd, s, index);
        return;
    }
    int page = PageSize(hwnd, s);
    if (IsMultiColumn(hwnd)) {
        int rows = RowsPerColumn(hwnd, s);
        if (index >= s->top + page)
            SetTop(hwnd, s, (index / rows) * rows - page + rows);
        return;
    }
    if (!IsVariable(hwnd)) {
        if (index >= s->top + page)
            SetTop(hwnd, s, index - page + 1);
        return;
    }
    RECT client = ClientRectOf(hwnd);
    while (s->top < index && ItemRect(hwnd, s, index).bottom > client.bottom)
        SetTop(hwnd, s, s->top + 1);
}

void SetCaret(HWND hwnd, ListState* s, int index) {
    if (index == s->caret)
        return;
    RepaintItem(hwnd, s, s->caret);
    s->caret = index;
    RepaintItem(hwnd, s, s->caret);
    // The item with the caret is the focused object while the list holds the focus.
    if (index >= 0 && GetFocus() == hwnd)
        NotifyItemEvent(hwnd, EVENT_OBJECT_FOCUS, index);
}

// Single selection: selects one item (or none with -1); true when it changed.
bool SelectSingle(HWND hwnd, ListState* s, int index) {
    if (!Valid(s, index))
        index = -1;
    if (index == s->selected)
        return false;
    RepaintItem(hwnd, s, s->selected);
    s->selected = index;
    if (index >= 0)
        s->caret = index;
    RepaintItem(hwnd, s, index);
    if (index >= 0) {
        if (GetFocus() == hwnd)
            NotifyItemEvent(hwnd, EVENT_OBJECT_FOCUS, index);
        NotifyItemEvent(hwnd, EVENT_OBJECT_SELECTION, index);
    }
    return true;
}

bool SetItemSelected(HWND hwnd, ListState* s, int index, bool selected) {
    Item& item = s->items[static_cast<size_t>(index)];
    if (item.selected == selected)
        return false;
    item.selected = selected;
    RepaintItem(hwnd, s, index);
    NotifyItemEvent(hwnd, selected ? EVENT_OBJECT_SELECTIONADD : EVENT_OBJECT_SELECTIONREMOVE, index);
    return true;
}

bool SelectRange(HWND hwnd, ListState* s, int from, int to, bool selected) {
    if (from > to)
        std::swap(from, to);
    bool changed = false;
    for (int i = std::max(0, from); i <= std::min(to, Count(s) - 1); ++i)
        changed |= SetItemSelected(hwnd, s, i, selected);
    return changed;
}

bool IsSelected(HWND hwnd, const ListState* s, int index) {
    if (!Valid(s, index))
        return false;
    return IsMultiSelect(hwnd) ? s->items[static_cast<size_t>(index)].selected : index == s->selected;
}

// How the list's item `index` compares with one not in the list (being added or sought):
// the owner is given the list's item first and the other as item 2 with the id -1.
int CompareWithItem(HWND hwnd, const ListState* s, int index, const Item& other) {
    const Item& item = s->items[static_cast<size_t>(index)];
    if (HasStrings(hwnd))
        return CompareText(item.text, other.text);
    COMPAREITEMSTRUCT compare{};
    compare.CtlType = OwnerKind(s);
    compare.CtlID = OwnerId(hwnd, s);
    compare.hwndItem = OwnerItem(hwnd, s);
    compare.itemID1 = static_cast<UINT>(index);
    compare.itemData1 = item.data;
    compare.itemID2 = static_cast<UINT>(-1);
    compare.itemData2 = other.data;
    return static_cast<int>(SendMessageA(DrawTarget(hwnd, s), WM_COMPAREITEM, compare.CtlID,
                                         reinterpret_cast<LPARAM>(&compare)));
}

void MeasureItem(HWND hwnd, ListState* s, int index, ULONG_PTR data) {
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = OwnerKind(s);
    measure.CtlID = OwnerId(hwnd, s);
    measure.itemID = static_cast<UINT>(index);
    measure.itemHeight = static_cast<UINT>(s->itemHeight);
    measure.itemData = data;
    SendMessageA(DrawTarget(hwnd, s), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    s->items[static_cast<size_t>(index)].height = std::max(1, static_cast<int>(measure.itemHeight));
}

LRESULT Insert(HWND hwnd, ListState* s, int index, LPARAM lParam, bool sorted) {
    Item item;
    if (HasStrings(hwnd)) {
        LPCSTR text = TextArgument(lParam);
        if (!text && lParam)
            return LB_ERR;
        item.text = text ? text : "";
    } else {
        item.data = static_cast<ULONG_PTR>(lParam);
    }
    if (sorted) {
        // A new item goes after the items equal to it.
        int low = 0;
        int high = Count(s) - 1;
        while (low <= high) {
            int mid = (low + high) / 2;
            if (CompareWithItem(hwnd, s, mid, item) > 0)
                high = mid - 1;
            else
                low = mid + 1;
        }
        index = low;
    } else if (index < 0 || index > Count(s)) {
        if (index > Count(s))
            return LB_ERR;
        index = Count(s);
    }
    s->items.insert(s->items.begin() + index, std::move(item));
    if (s->selected >= index)
        ++s->selected;
    if (s->caret >= index && Count(s) > 1)
        ++s->caret;
    // The owner measures the item by what the caller gave: its data, or its string.
    if (IsVariable(hwnd))
        MeasureItem(hwnd, s, index, static_cast<ULONG_PTR>(lParam));
    UpdateScrollBars(hwnd, s);
    Repaint(hwnd, s);
    return index;
}

// The owner hears of every item going that it may have hung something on: each item of
// an owner-drawn list, and any other item whose data is not zero.
void SendDeleteItem(HWND hwnd, const ListState* s, int index) {
    if (!IsOwnerDrawn(hwnd) && s->items[static_cast<size_t>(index)].data == 0)
        return;
    DELETEITEMSTRUCT del{};
    del.CtlType = OwnerKind(s);
    del.CtlID = OwnerId(hwnd, s);
    del.itemID = static_cast<UINT>(index);
    del.hwndItem = OwnerItem(hwnd, s);
    del.itemData = s->items[static_cast<size_t>(index)].data;
    SendMessageA(DrawTarget(hwnd, s), WM_DELETEITEM, del.CtlID, reinterpret_cast<LPARAM>(&del));
}

LRESULT Delete(HWND hwnd, ListState* s, int index) {
    if (!Valid(s, index))
        return LB_ERR;
    SendDeleteItem(hwnd, s, index);
    s->items.erase(s->items.begin() + index);
    if (s->selected == index)
        s->selected = -1;
    else if (s->selected > index)
        --s->selected;
    if (s->caret >= Count(s))
        s->caret = Count(s) - 1;
    else if (s->caret > index)
        --s->caret;
    s->top = std::clamp(s->top, 0, MaxTop(hwnd, s));
    UpdateScrollBars(hwnd, s);
    Repaint(hwnd, s);
    return Count(s);
}

void Reset(HWND hwnd, ListState* s) {
    for (int i = 0; i < Count(s); ++i)
        SendDeleteItem(hwnd, s, i);
    s->items.clear();
    s->top = 0;
    s->selected = -1;
    s->caret = 0;
    s->anchor = -1;
    s->typed.text.clear();
    UpdateScrollBars(hwnd, s);
    Repaint(hwnd, s);
}

bool HasPrefix(const std::string& text, size_t from, const std::string& prefix) {
    return text.size() >= from && CompareText(text.substr(from, prefix.size()), prefix) == 0;
}

// A prefix matches the start of an item's text without case, or what follows the bracket
// of a directory ("[name]") or a drive ("[-x-]") as a file listing shows them.
bool StartsWith(const std::string& text, const std::string& prefix) {
    if (HasPrefix(text, 0, prefix))
        return true;
    if (text.empty() || text[0] != '[')
        return false;
    return HasPrefix(text, 1, prefix) || (text.size() > 1 && text[1] == '-' && HasPrefix(text, 2, prefix));
}

// The first item after `after` (wrapping round) that matches what `lParam` names: the
// start of an item's text (or all of it when `exact`) in a list of strings. A list without
// strings holds its owner's values: a sorted one asks the owner to compare the value with
// each item (WM_COMPAREITEM, 0 for a match), an unsorted one compares the values itself.
int Find(HWND hwnd, const ListState* s, int after, LPARAM lParam, bool exact) {
    int n = Count(s);
    LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
    // A virtual list has nothing to search, and a string list needs a string to read.
    if (n == 0 || IsNoData(hwnd) || (HasStrings(hwnd) && IS_INTRESOURCE(text)))
        return LB_ERR;
    int start = (after < -1 || after >= n) ? -1 : after;
    bool ownerSorted = !HasStrings(hwnd) && (Style(hwnd) & LBS_SORT);
    Item sought;
    sought.data = static_cast<ULONG_PTR>(lParam);
    std::string wanted = HasStrings(hwnd) ? text : "";
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        const Item& item = s->items[static_cast<size_t>(i)];
        if (ownerSorted) {
            if (CompareWithItem(hwnd, s, i, sought) == 0)
                return i;
        } else if (!HasStrings(hwnd)) {
            if (item.data == sought.data)
                return i;
        } else if (exact ? CompareText(item.text, wanted) == 0 : StartsWith(item.text, wanted)) {
            return i;
        }
    }
    return LB_ERR;
}

void DrawItem(HWND hwnd, ListState* s, HDC dc, int index, const RECT& r) {
    bool selected = IsSelected(hwnd, s, index) && !NoSelection(hwnd);
    bool hasFocusRect = s->focused && index == s->caret;
    if (IsOwnerDrawn(hwnd)) {
        DRAWITEMSTRUCT item{};
        item.CtlType = OwnerKind(s);
        item.CtlID = OwnerId(hwnd, s);
        item.itemID = static_cast<UINT>(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (selected ? ODS_SELECTED : 0) | (hasFocusRect ? ODS_FOCUS : 0) |
                         (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
        item.hwndItem = OwnerItem(hwnd, s);
        item.hDC = dc;
        item.rcItem = r;
        item.itemData = s->items[static_cast<size_t>(index)].data;
        SendMessageA(DrawTarget(hwnd, s), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    const std::string& text = s->items[static_cast<size_t>(index)].text;
    COLORREF oldText = GetTextColor(dc);
    if (selected) {
        look::FillSysColor(dc, r, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!IsWindowEnabled(hwnd)) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT textRect = r;
    textRect.left += kTextIndent;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    if (hasFocusRect)
        look::FocusFrame(dc, r);
}

void Paint(HWND hwnd, ListState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    HBRUSH background = nullptr;
    if (s->combo) {
        // The list of a combo box asks the combo, which passes the request on to its own
        // parent: a combo subclassed by the program sees its list's colour request.
        background = reinterpret_cast<HBRUSH>(SendMessageA(s->combo, WM_CTLCOLORLISTBOX,
                                                           reinterpret_cast<WPARAM>(dc),
                                                           reinterpret_cast<LPARAM>(hwnd)));
    }
    if (!background)
        background = ControlColors(hwnd, WM_CTLCOLORLISTBOX, dc);
    FillRect(dc, &client, background);
    // While drawing is off the items are left alone; what changed is painted when it comes back.
    if (!s->redraw)
        return;
    DcFont font(dc, ListFont(s));
    RECT clip{};
    GetClipBox(dc, &clip);
    for (int i = s->top; i < Count(s); ++i) {
        RECT r = ItemRect(hwnd, s, i);
        if (IsMultiColumn(hwnd) ? r.left >= client.right : r.top >= client.bottom)
            break;
        RECT visible{};
        if (!IntersectRect(&visible, &r, &clip))
            continue;
        DrawItem(hwnd, s, dc, i, r);
    }
    if (s->focused && Count(s) == 0) {
        RECT r{0, 0, client.right, s->itemHeight};
        look::FocusFrame(dc, r);
    }
}

// Moves the caret by the keyboard, selecting as the list's mode wants. The anchor goes
// with the caret, except in a multiple-selection list (where Space, not the arrows,
// chooses) and while Shift stretches a range in an extended one.
void MoveByKeyboard(HWND hwnd, ListState* s, int to) {
    if (Count(s) == 0)
        return;
    to = std::clamp(to, 0, Count(s) - 1);
    bool changed = false;
    if (IsMultiple(hwnd)) {
        SetCaret(hwnd, s, to);
    } else if (IsExtended(hwnd)) {
        SetCaret(hwnd, s, to);
        if (KeyDown(VK_SHIFT)) {
            for (int i = 0; i < Count(s); ++i)
                changed |= SetItemSelected(hwnd, s, i,
                                           i >= std::min(RangeStart(s, to), to) && i <= std::max(RangeStart(s, to), to));
        } else {
            s->anchor = to;
            if (!KeyDown(VK_CONTROL))
                for (int i = 0; i < Count(s); ++i)
                    changed |= SetItemSelected(hwnd, s, i, i == to);
        }
    } else {
        changed = SelectSingle(hwnd, s, to);
        SetCaret(hwnd, s, to);
        s->anchor = to;
    }
    EnsureVisible(hwnd, s, to);
    if (changed)
        Notify(hwnd, s, LBN_SELCHANGE);
}

bool Unchosen(HWND hwnd, const ListState* s) {
    return s->caret < 0 || (!IsMultiSelect(hwnd) && s->selected < 0);
}

void KeyPressed(HWND hwnd, ListState* s, WPARAM key) {
    if ((Style(hwnd) & LBS_WANTKEYBOARDINPUT) && GetParent(hwnd)) {
        LRESULT answer = SendMessageA(GetParent(hwnd), WM_VKEYTOITEM,
                                      MAKEWPARAM(static_cast<WORD>(key), static_cast<WORD>(std::max(0, s->caret))),
                                      reinterpret_cast<LPARAM>(hwnd));
        if (answer == -2)
            return;
        if (answer >= 0) {
            MoveByKeyboard(hwnd, s, static_cast<int>(answer));
            return;
        }
    }
    int caret = std::max(0, s->caret);
    int page = PageSize(hwnd, s);
    int rows = IsMultiColumn(hwnd) ? RowsPerColumn(hwnd, s) : 1;
    switch (key) {
    // With nothing chosen yet in a single-selection list, the first arrow chooses the caret's row.
    case VK_UP: MoveByKeyboard(hwnd, s, Unchosen(hwnd, s) ? caret : caret - 1); break;
    case VK_DOWN: MoveByKeyboard(hwnd, s, Unchosen(hwnd, s) ? caret : caret + 1); break;
    case VK_LEFT: MoveByKeyboard(hwnd, s, caret - rows); break;
    case VK_RIGHT: MoveByKeyboard(hwnd, s, caret + rows); break;
    case VK_PRIOR: MoveByKeyboard(hwnd, s, caret - std::max(1, page - 1)); break;
    case VK_NEXT: MoveByKeyboard(hwnd, s, caret + std::max(1, page - 1)); break;
    case VK_HOME: MoveByKeyboard(hwnd, s, 0); break;
    case VK_END: MoveByKeyboard(hwnd, s, Count(s) - 1); break;
    case VK_SPACE:
        if (IsMultiple(hwnd) && Valid(s, s->caret)) {
            SetItemSelected(hwnd, s, s->caret, !s->items[static_cast<size_t>(s->caret)].selected);
            Notify(hwnd, s, LBN_SELCHANGE);
        }
        break;
    default: break;
    }
}

void CharPressed(HWND hwnd, ListState* s, WPARAM code) {
    // A list without strings cannot search: one that wants the keyboard asks its owner
    // which item the character names.
    if (!HasStrings(hwnd)) {
        if (!(Style(hwnd) & LBS_WANTKEYBOARDINPUT) || !GetParent(hwnd))
            return;
        LRESULT answer = SendMessageA(GetParent(hwnd), WM_CHARTOITEM,
                                      MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(std::max(0, s->caret))),
                                      reinterpret_cast<LPARAM>(hwnd));
        if (answer >= 0)
            MoveByKeyboard(hwnd, s, static_cast<int>(answer));
        return;
    }
    if (code < 0x20 || code >= 0x80)
        return;
    // A sorted list gathers the letters typed in quick succession into one prefix; the
    // search for it starts at the caret's own row, which may still match.
    ULONGLONG now = clock::NowMs();
    bool gathering = (Style(hwnd) & LBS_SORT) && s->typed.Gathering(now, kTypeAheadPause);
    s->typed.Add(static_cast<char>(code), now, gathering);
    int found =
        Find(hwnd, s, gathering ? s->caret - 1 : s->caret, reinterpret_cast<LPARAM>(s->typed.text.c_str()), false);
    if (found == LB_ERR && gathering) {
        // A letter that extends no item's prefix starts a new one.
        s->typed.Add(static_cast<char>(code), now, false);
        found = Find(hwnd, s, s->caret, reinterpret_cast<LPARAM>(s->typed.text.c_str()), false);
    }
    if (found != LB_ERR)
        MoveByKeyboard(hwnd, s, found);
}

// A press or a drag over `index`, with the modifier keys of the mouse message.
bool SelectByMouse(HWND hwnd, ListState* s, int index, WPARAM keys, bool pressed) {
    bool changed = false;
    if (IsMultiple(hwnd)) {
        if (pressed) {
            changed = SetItemSelected(hwnd, s, index, !s->items[static_cast<size_t>(index)].selected);
            s->anchor = index;
        }
        SetCaret(hwnd, s, index);
    } else if (IsExtended(hwnd)) {
        if (pressed && (keys & MK_CONTROL) && !(keys & MK_SHIFT)) {
            changed = SetItemSelected(hwnd, s, index, !s->items[static_cast<size_t>(index)].selected);
            s->anchor = index;
        } else {
            if (pressed && !(keys & MK_SHIFT))
                s->anchor = index;
            for (int i = 0; i < Count(s); ++i)
                changed |= SetItemSelected(hwnd, s, i,
                                           i >= std::min(RangeStart(s, index), index) &&
                                               i <= std::max(RangeStart(s, index), index));
        }
        SetCaret(hwnd, s, index);
    } else {
        changed = SelectSingle(hwnd, s, index);
        SetCaret(hwnd, s, index);
        s->anchor = index;
    }
    return changed;
}

void ButtonDown(HWND hwnd, ListState* s, WPARAM keys, POINT p) {
    if (s->trackingDropped) {
        RECT client = ClientRectOf(hwnd);
        if (!PtInRect(&client, p)) {
            s->trackingDropped = false;
            ReleaseCapture();
            Notify(hwnd, s, kListCancelled);
        }
        return;
    }
    if (GetFocus() != hwnd && !s->combo)
        SetFocus(hwnd);
    bool outside = false;
    int index = ItemFromPoint(hwnd, s, p, &outside);
    if (Count(s) == 0 || outside)
        return;
    s->changedWhileTracking = SelectByMouse(hwnd, s, index, keys, true);
    EnsureVisible(hwnd, s, index);
    s->tracking = true;
    SetCapture(hwnd);
    if (s->changedWhileTracking) {
        s->changedWhileTracking = false;
        Notify(hwnd, s, LBN_SELCHANGE);
    }
}

void MouseMoved(HWND hwnd, ListState* s, WPARAM keys, POINT p) {
    if (!s->tracking && !s->trackingDropped)
        return;
    RECT client = ClientRectOf(hwnd);
    if (s->trackingDropped && !PtInRect(&client, p))
        return;
    bool outside = false;
    int index = ItemFromPoint(hwnd, s, p, &outside);
    if (Count(s) == 0)
        return;
    if (p.y >= client.bottom)
        index = std::min(Count(s) - 1, s->top + PageSize(hwnd, s));
    bool changed = IsMultiple(hwnd) ? false : SelectByMouse(hwnd, s, index, keys | MK_SHIFT, false);
    EnsureVisible(hwnd, s, index);
    if (changed)
        Notify(hwnd, s, LBN_SELCHANGE);
}

void ButtonUp(HWND hwnd, ListState* s, POINT p) {
    if (s->trackingDropped) {
        RECT client = ClientRectOf(hwnd);
        if (PtInRect(&client, p)) {
            s->trackingDropped = false;
            ReleaseCapture();
            Notify(hwnd, s, kListChosen);
        }
        return;
    }
    if (!s->tracking)
        return;
    s->tracking = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
}

void Scroll(HWND hwnd, ListState* s, int request, bool horizontal) {
    int page = PageSize(hwnd, s);
    int step = 1;
    if (IsMultiColumn(hwnd)) {
        step = RowsPerColumn(hwnd, s);
    } else if (horizontal) {
        RECT client = ClientRectOf(hwnd);
        int maxOffset = std::max(0, s->horizontalExtent - client.right);
        int x = s->xOffset;
        switch (request) {
        case SB_LINELEFT: x -= 8; break;
        case SB_LINERIGHT: x += 8; break;
        case SB_PAGELEFT: x -= client.right; break;
        case SB_PAGERIGHT: x += client.right; break;
        case SB_LEFT: x = 0; break;
        case SB_RIGHT: x = maxOffset; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: x = ScrollTrackPosition(hwnd, SB_HORZ); break;
        default: break;
        }
        x = std::clamp(x, 0, maxOffset);
        if (x != s->xOffset) {
            s->xOffset = x;
            Repaint(hwnd, s);
            UpdateScrollBars(hwnd, s);
        }
        return;
    }
    // A page keeps one line (or column) of the last in view.
    int bar = IsMultiColumn(hwnd) ? SB_HORZ : SB_VERT;
    if (auto top = ScrollRequestTop(hwnd, bar, request, s->top, step, std::max(step, page - step), Count(s)))
        SetTop(hwnd, s, *top);
}

void InitialHeights(HWND hwnd, ListState* s) {
    s->itemHeight = FontHeight(ListFont(s));
    if (IsOwnerDrawn(hwnd) && !IsVariable(hwnd)) {
        // A fixed owner-drawn list asks once for the height of all its items.
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = OwnerKind(s);
        measure.CtlID = OwnerId(hwnd, s);
        measure.itemHeight = static_cast<UINT>(s->itemHeight);
        SendMessageA(DrawTarget(hwnd, s), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
        s->itemHeight = std::max(1, static_cast<int>(measure.itemHeight));
    }
}

// A virtual list takes its number of rows from the owner and keeps nothing else.
LRESULT SetCount(HWND hwnd, ListState* s, int count) {
    if (!IsNoData(hwnd))
        return LB_ERR;
    // A negative count is a count beyond any memory, as an unsigned number of items.
    if (count < 0 || static_cast<size_t>(count) > kMostItems)
        return LB_ERRSPACE;
    s->items.resize(static_cast<size_t>(count));
    if (s->selected >= count)
        s->selected = -1;
    if (s->caret >= count)
        s->caret = count - 1;
    s->top = std::clamp(s->top, 0, MaxTop(hwnd, s));
    UpdateScrollBars(hwnd, s);
    Repaint(hwnd, s);
    return LB_OKAY;
}

// Whether a found file belongs in a listing of `kinds` (DDL_ bits): directories when asked
// for, files whose attributes are among those asked (only those with DDL_EXCLUSIVE).
bool Listed(const WIN32_FIND_DATAA& found, UINT kinds) {
    std::string name = found.cFileName;
    bool directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (name == ".")
        return false;
    if (directory)
        return (kinds & DDL_DIRECTORY) != 0;
    constexpr DWORD kAsked = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    DWORD attributes = found.dwFileAttributes & kAsked;
    if (kinds & DDL_EXCLUSIVE)
        return (attributes & kinds) != 0;
    // Plain files always; hidden and system ones only when asked for.
    DWORD unasked = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) & ~kinds;
    return unasked == 0;
}

// Adds the names `pattern` matches: files as they are, directories as "[name]". Answers
// the index of the last name added (LB_OKAY when none was), LB_ERR when the directory
// cannot be read. This system has no drive letters: DDL_DRIVES adds nothing.
LRESULT ListDirectory(HWND hwnd, ListState* s, UINT kinds, LPCSTR pattern) {
    if (!pattern || IS_INTRESOURCE(pattern))
        return LB_ERR;
    LRESULT last = LB_OKAY;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES || error == ERROR_PATH_NOT_FOUND ? last
                                                                                                             : LB_ERR;
    }
    bool sorted = (Style(hwnd) & LBS_SORT) != 0;
    do {
        if (!Listed(found, kinds))
            continue;
        std::string name = found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            name = "[" + name + "]";
        LRESULT at = Insert(hwnd, s, -1, reinterpret_cast<LPARAM>(name.c_str()), sorted);
        if (at < 0)
            break;
        last = at;
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return last;
}

LRESULT CopyText(const ListState* s, int index, LPSTR buffer, bool hasStrings) {
    if (!Valid(s, index))
        return LB_ERR;
    const Item& item = s->items[static_cast<size_t>(index)];
    if (!hasStrings) {
        if (buffer)
            std::memcpy(buffer, &item.data, sizeof(item.data));
        return sizeof(item.data);
    }
    if (buffer)
        std::memcpy(buffer, item.text.c_str(), item.text.size() + 1);
    return static_cast<LRESULT>(item.text.size());
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ListState* s = AttachedState<ListState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        s->selectionStyle = SelectionKind(Style(hwnd));
        s->created = true;
        s->scrollStyles = Style(hwnd) & (WS_VSCROLL | WS_HSCROLL);
        // Without the no-redraw style a list paints as it changes.
        s->redraw = !(Style(hwnd) & LBS_NOREDRAW);
        // A combo's list measures once it knows its combo, whose parent answers.
        if (!(Style(hwnd) & LBS_COMBOBOX))
            InitialHeights(hwnd, s);
        else
            s->itemHeight = FontHeight(s->font);
        UpdateScrollBars(hwnd, s);
        return 0;
    }
    case WM_DESTROY: Reset(hwnd, s); return 0;
    case WM_NCDESTROY: DetachState<ListState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case kListSetCombo:
        s->combo = reinterpret_cast<HWND>(wParam);
        s->comboFont = reinterpret_cast<HFONT>(lParam);
        InitialHeights(hwnd, s);
        return 0;
    case kListTrack:
        s->trackingDropped = wParam != 0;
        if (wParam)
            SetCapture(hwnd);
        else if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (!IsOwnerDrawn(hwnd))
            s->itemHeight = FontHeight(ListFont(s));
        UpdateScrollBars(hwnd, s);
        if (LOWORD(lParam))
            Repaint(hwnd, s);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETREDRAW:
        s->redraw = wParam != 0;
        if (s->redraw) {
            UpdateScrollBars(hwnd, s);
            RepaintPending(hwnd, s);
        }
        return 0;
    case WM_SIZE:
        s->top = std::clamp(s->top, 0, MaxTop(hwnd, s));
        UpdateScrollBars(hwnd, s);
        Repaint(hwnd, s);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_SETFOCUS:
        s->focused = true;
        RepaintItem(hwnd, s, s->caret);
        if (Count(s) == 0)
            Repaint(hwnd, s);
        Notify(hwnd, s, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        // Losing the focus ends a drag: the mouse is let go.
        if (s->tracking && GetCapture() == hwnd)
            ReleaseCapture();
        RepaintItem(hwnd, s, s->caret);
        if (Count(s) == 0)
            Repaint(hwnd, s);
        Notify(hwnd, s, LBN_KILLFOCUS);
        return 0;
    case WM_ENABLE: Repaint(hwnd, s); return 0;
    case WM_LBUTTONDOWN: ButtonDown(hwnd, s, wParam, PointFromLParam(lParam)); return 0;
    case WM_MOUSEMOVE: MouseMoved(hwnd, s, wParam, PointFromLParam(lParam)); return 0;
    case WM_LBUTTONUP: ButtonUp(hwnd, s, PointFromLParam(lParam)); return 0;
    case WM_LBUTTONDBLCLK:
        ButtonDown(hwnd, s, wParam, PointFromLParam(lParam));
        Notify(hwnd, s, LBN_DBLCLK);
        return 0;
    case WM_CAPTURECHANGED:
        s->tracking = false;
        if (s->trackingDropped && reinterpret_cast<HWND>(lParam) != hwnd) {
            s->trackingDropped = false;
            Notify(hwnd, s, kListCancelled);
        }
        return 0;
    case WM_MOUSEWHEEL: {
        int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        int lines = std::min(kWheelLines, std::max(1, PageSize(hwnd, s) - 1));
        if (IsMultiColumn(hwnd))
            SetTop(hwnd, s, s->top - notches * RowsPerColumn(hwnd, s));
        else
            SetTop(hwnd, s, s->top - notches * lines);
        return 0;
    }
    case WM_VSCROLL: Scroll(hwnd, s, LOWORD(wParam), false); return 0;
    case WM_HSCROLL: Scroll(hwnd, s, LOWORD(wParam), true); return 0;
    case WM_KEYDOWN: KeyPressed(hwnd, s, wParam); return 0;
    case WM_CHAR: CharPressed(hwnd, s, wParam); return 0;

    case LB_ADDSTRING: return Insert(hwnd, s, -1, lParam, (Style(hwnd) & LBS_SORT) != 0);
    case LB_INSERTSTRING: return Insert(hwnd, s, static_cast<int>(wParam), lParam, false);
    case LB_DELETESTRING: return Delete(hwnd, s, static_cast<int>(wParam));
    case LB_RESETCONTENT: Reset(hwnd, s); return 0;
    case LB_GETCOUNT: return Count(s);
    case LB_GETTEXT: return CopyText(s, static_cast<int>(wParam), PointerArgument<char>(lParam), HasStrings(hwnd));
    case LB_GETTEXTLEN:
        if (!Valid(s, static_cast<int>(wParam)))
            return LB_ERR;
        return HasStrings(hwnd) ? static_cast<LRESULT>(s->items[Index(wParam)].text.size()) : sizeof(ULONG_PTR);
    case LB_GETITEMDATA:
        if (!Valid(s, static_cast<int>(wParam)))
            return LB_ERR;
        return static_cast<LRESULT>(s->items[Index(wParam)].data);
    case LB_SETITEMDATA:
        if (!Valid(s, static_cast<int>(wParam)))
            return LB_ERR;
        // A virtual list keeps nothing for its rows: the owner has the data.
        if (IsNoData(hwnd))
            return TRUE;
        s->items[Index(wParam)].data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    case LB_FINDSTRING: return Find(hwnd, s, static_cast<int>(wParam), lParam, false);
    case LB_FINDSTRINGEXACT: return Find(hwnd, s, static_cast<int>(wParam), lParam, true);
    case LB_SELECTSTRING: {
        int found = Find(hwnd, s, static_cast<int>(wParam), lParam, false);
        if (found == LB_ERR || IsMultiSelect(hwnd))
            return found == LB_ERR ? LB_ERR : found;
        SelectSingle(hwnd, s, found);
        EnsureVisible(hwnd, s, found);
        return found;
    }
    case LB_GETCURSEL:
        if (IsMultiSelect(hwnd))
            return s->caret;
        return s->selected;
    case LB_SETCURSEL: {
        // The program's choice moves the caret, not where a range would start.
        if (IsMultiSelect(hwnd))
            return LB_ERR;
        int index = static_cast<int>(wParam);
        SelectSingle(hwnd, s, index);
        if (Valid(s, index)) {
            SetCaret(hwnd, s, index);
            EnsureVisible(hwnd, s, index);
        }
        return Valid(s, index) ? index : LB_ERR;
    }
    case LB_GETSEL:
        if (!Valid(s, static_cast<int>(wParam)))
            return LB_ERR;
        return IsSelected(hwnd, s, static_cast<int>(wParam)) ? 1 : 0;
    case LB_SETSEL: {
        if (!IsMultiSelect(hwnd))
            return LB_ERR;
        int index = static_cast<int>(lParam);
        if (index == -1) {
            SelectRange(hwnd, s, 0, Count(s) - 1, wParam != 0);
            return LB_OKAY;
        }
        if (!Valid(s, index))
            return LB_ERR;
        SetItemSelected(hwnd, s, index, wParam != 0);
        // The item set becomes where the keyboard stands and where a Shift range starts.
        SetCaret(hwnd, s, index);
        s->anchor = index;
        return LB_OKAY;
    }
    case LB_SELITEMRANGE:
        if (!IsMultiSelect(hwnd))
            return LB_ERR;
        SelectRange(hwnd, s, LOWORD(lParam), HIWORD(lParam), wParam != 0);
        return LB_OKAY;
    case LB_SELITEMRANGEEX: {
        if (!IsMultiSelect(hwnd))
            return LB_ERR;
        int first = static_cast<int>(wParam);
        int last = static_cast<int>(lParam);
        if (first <= last)
            SelectRange(hwnd, s, first, last, true);
        else
            SelectRange(hwnd, s, last, first, false);
        return LB_OKAY;
    }
    case LB_GETSELCOUNT: {
        if (!IsMultiSelect(hwnd))
            return LB_ERR;
        return std::count_if(s->items.begin(), s->items.end(), [](const Item& i) { return i.selected; });
    }
    case LB_GETSELITEMS: {
        if (!IsMultiSelect(hwnd))
            return LB_ERR;
        INT* out = PointerArgument<INT>(lParam);
        int capacity = static_cast<int>(wParam);
        if (!out && capacity > 0)
            return LB_ERR;
        int n = 0;
        for (int i = 0; i < Count(s) && n < capacity; ++i)
            if (s->items[static_cast<size_t>(i)].selected)
                out[n++] = i;
        return n;
    }
    case LB_GETTOPINDEX: return s->top;
    case LB_SETTOPINDEX:
        if (!Valid(s, static_cast<int>(wParam)) && !(wParam == 0 && Count(s) == 0))
            return LB_ERR;
        SetTop(hwnd, s, static_cast<int>(wParam));
        return LB_OKAY;
    case LB_GETCARETINDEX: return s->caret;
    case LB_SETCARETINDEX:
        if (!Valid(s, static_cast<int>(wParam)))
            return LB_ERR;
        SetCaret(hwnd, s, static_cast<int>(wParam));
        if (!lParam)
            EnsureVisible(hwnd, s, static_cast<int>(wParam));
        return LB_OKAY;
    case LB_GETANCHORINDEX: return s->anchor;
    case LB_SETANCHORINDEX:
        if (!Valid(s, static_cast<int>(wParam)))
            return LB_ERR;
        s->anchor = static_cast<int>(wParam);
        return LB_OKAY;
    case LB_GETITEMHEIGHT:
        // An empty variable list answers the height its items start with.
        if (IsVariable(hwnd) && Count(s) > 0) {
            if (!Valid(s, static_cast<int>(wParam)))
                return LB_ERR;
            return ItemHeightOf(s, static_cast<int>(wParam));
        }
        return s->itemHeight;
    case LB_SETITEMHEIGHT: {
        int height = LOWORD(lParam);
        if (height <= 0 || height > 255)
            return LB_ERR;
        if (IsVariable(hwnd)) {
            if (!Valid(s, static_cast<int>(wParam)))
                return LB_ERR;
            s->items[Index(wParam)].height = height;
        } else {
            s->itemHeight = height;
        }
        UpdateScrollBars(hwnd, s);
        Repaint(hwnd, s);
        return LB_OKAY;
    }
    case LB_GETITEMRECT: {
        int index = static_cast<int>(wParam);
        RECT* out = PointerArgument<RECT>(lParam);
        if (!out || (!Valid(s, index) && !(index == 0 && Count(s) == 0)))
            return LB_ERR;
        *out = ItemRect(hwnd, s, index);
        // The answer tells whether any of the item is in view.
        RECT client = ClientRectOf(hwnd);
        RECT shown{};
        return IntersectRect(&shown, out, &client) ? TRUE : FALSE;
    }
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        int index = ItemFromPoint(hwnd, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
        return MAKELRESULT(static_cast<WORD>(index), outside ? 1 : 0);
    }
    case LB_GETHORIZONTALEXTENT: return s->horizontalExtent;
    case LB_SETHORIZONTALEXTENT:
        s->horizontalExtent = static_cast<int>(wParam);
        s->xOffset = std::clamp(s->xOffset, 0, std::max(0, s->horizontalExtent - ClientRectOf(hwnd).right));
        UpdateScrollBars(hwnd, s);
        Repaint(hwnd, s);
        return 0;
    case LB_SETCOLUMNWIDTH:
        s->columnWidth = std::max(1, static_cast<int>(wParam));
        UpdateScrollBars(hwnd, s);
        Repaint(hwnd, s);
        return 0;
    case LB_SETTABSTOPS: return TRUE;
    case LB_INITSTORAGE:
        if (static_cast<int>(wParam) < 0 || wParam > kMostItems)
            return LB_ERRSPACE;
        s->items.reserve(s->items.size() + wParam);
        return static_cast<LRESULT>(s->items.capacity());
    case LB_SETCOUNT: return SetCount(hwnd, s, static_cast<int>(wParam));
    case LB_GETLISTBOXINFO: return IsMultiColumn(hwnd) ? RowsPerColumn(hwnd, s) : PageSize(hwnd, s);
    case LB_GETLOCALE:
    case LB_SETLOCALE: return 0x0409;
    case LB_DIR:
        if (!HasStrings(hwnd))
            return LB_ERR;
        return ListDirectory(hwnd, s, static_cast<UINT>(wParam), TextArgument(lParam));
    case LB_ADDFILE: return LB_ERR;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterListBoxClasses() {
    RegisterControlClass(WC_LISTBOX, ListBoxProc, CS_DBLCLKS | CS_PARENTDC);
    RegisterControlClass("ComboLBox", ListBoxProc, CS_DBLCLKS | CS_SAVEBITS);
}

}  // namespace corvale::controls

DWORD GetListBoxInfo(HWND hwnd) { return static_cast<DWORD>(SendMessageA(hwnd, LB_GETLISTBOXINFO, 0, 0)); }

int DlgDirListA(HWND dialog, LPSTR pathSpec, int listId, int staticId, UINT fileType) {
    HWND list = listId ? GetDlgItem(dialog, listId) : nullptr;
    if (list) {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        LPCSTR pattern = pathSpec && *pathSpec ? pathSpec : "*";
        if (SendMessageA(list, LB_DIR, fileType & ~DDL_POSTMSGS, reinterpret_cast<LPARAM>(pattern)) == LB_ERR)
            return FALSE;
    }
    if (staticId) {
        char directory[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, directory);
        SetDlgItemTextA(dialog, staticId, directory);
    }
    return TRUE;
}

BOOL DlgDirSelectExA(HWND dialog, LPSTR buffer, int size, int listId) {
    // Reading the list leaves the thread's last error as it was.
    DWORD error = GetLastError();
    HWND list = GetDlgItem(dialog, listId);
    LRESULT index = list ? SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
    LRESULT length = index >= 0 ? SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) : LB_ERR;
    if (length < 0) {
        SetLastError(error);
        return FALSE;
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    BOOL directory = FALSE;
    if (text.size() >= 5 && text.compare(0, 2, "[-") == 0 && text.compare(text.size() - 2, 2, "-]") == 0) {
        text = text.substr(2, text.size() - 4) + ":";
        directory = TRUE;
    } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2) + "\\";
        directory = TRUE;
    } else if (text.find('.') == std::string::npos) {
        text += ".";
    }
    if (buffer && size > 0) {
        size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
        text.copy(buffer, n);
        buffer[n] = '\0';
    }
    SetLastError(error);
    return directory;
}
