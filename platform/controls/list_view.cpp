#include "platform/controls/list_view.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "platform/controls/check_state_images.h"
#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/edit.h"
#include "platform/controls/label_edit.h"
#include "platform/controls/list_box_internal.h"
#include "platform/controls/unicode_format.h"
#include "platform/core/clock.h"
#include "platform/core/codepage.h"
#include "platform/core/tchar_funcs.h"

namespace corvale::controls {

namespace {

constexpr int kHeaderId = 0;
constexpr int kEditId = 1;
constexpr int kTextPad = 6;
constexpr int kWheelLines = 3;
constexpr int kLabelLimit = 259;  // the longest label the editor takes
constexpr int kReportMargin = 2;  // room at the left of column 0 before the item's parts

struct Row {
    std::vector<std::string> texts;  // one per sub-item; LPSTR_TEXTCALLBACK marked apart
    std::vector<bool> callback;
    std::vector<int> subImages;  // sub-items' images (index 0 unused: the item's is `image`)
    int image = 0;
    UINT state = 0;
    LPARAM param = 0;
    int indent = 0;
    int id = 0;  // LVM_MAPINDEXTOID's: given once, never reused
    bool placed = false;  // an icon view's position set with LVM_SETITEMPOSITION
    POINT position{};
};

// The state images of a check box: 1 unchecked, 2 checked.
constexpr UINT kUncheckedStateImage = 1u << 12;
constexpr UINT kCheckedStateImage = 2u << 12;

struct ListViewState {
    std::vector<Row> rows;
    int top = 0;
    int scrollX = 0;  // how far a report wider than the window is scrolled sideways, in pixels
    int selectionMark = -1;
    int hot = -1;
    HWND header = nullptr;
    // Set while the list itself changes its header's columns: what the header reports then is
    // the list's own business, not its parent's.
    bool changingColumns = false;
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    HIMAGELIST ownStateImages = nullptr;  // the check boxes LVS_EX_CHECKBOXES made
    HFONT font = nullptr;
    COLORREF back = CLR_DEFAULT;
    COLORREF textBack = CLR_DEFAULT;
    COLORREF text = CLR_DEFAULT;
    DWORD extendedStyle = 0;
    UINT callbackMask = 0;
    int rowHeight = 0;  // forced by the owner's WM_MEASUREITEM for owner-drawn lists
    bool focused = false;
    bool redraw = true;
    HWND edit = nullptr;
    int editing = -1;
    int editPending = -1;  // the row a second click asked to rename, once no double click follows
    bool created = false;  // WM_CREATE has set the list up
    int nextId = 0;
    POINT origin{};  // how far an icon view is scrolled, in pixels
    TypedPrefix typed;
};

// The timer of a label edit asked for by a click on the focused, selected item.
constexpr UINT_PTR kLabelEditTimer = 0x4C45;

DWORD Style(HWND hwnd) { return StyleOf(hwnd); }
// A virtual list keeps only its items' states; the owner gives everything else.
bool OwnerData(HWND hwnd) { return (Style(hwnd) & LVS_OWNERDATA) != 0; }
int Count(const ListViewState* s) { return static_cast<int>(s->rows.size()); }
bool Valid(const ListViewState* s, int i) { return i >= 0 && i < Count(s); }

int ColumnCount(const ListViewState* s) {
    return s->header ? static_cast<int>(SendMessageA(s->header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

int HeaderHeight(HWND hwnd, const ListViewState* s) {
    if (!s->header || (Style(hwnd) & LVS_NOCOLUMNHEADER))
        return 0;
    RECT r{};
    GetWindowRect(s->header, &r);
    return r.bottom - r.top;
}

int RowHeight(const ListViewState* s) {
    return s->rowHeight > 0 ? s->rowHeight : ItemRowHeight(s->font, s->smallImages);
}

int PageRows(HWND hwnd, const ListViewState* s) {
    int room = static_cast<int>(ClientRectOf(hwnd).bottom) - HeaderHeight(hwnd, s);
    return std::max(1, room / RowHeight(s));
}

// A column's place in the header, from the left end of the first column.
RECT HeaderSpan(const ListViewState* s, int column) {
    RECT r{};
    if (s->header)
        SendMessageA(s->header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
    return r;
}

// A column's place in the client area: the header's, moved by the sideways scrolling.
RECT ColumnSpan(const ListViewState* s, int column) {
    RECT r = HeaderSpan(s, column);
    r.left -= s->scrollX;
    r.right -= s->scrollX;
    return r;
}

// The width of all columns together, however far the report is scrolled.
int TotalWidth(const ListViewState* s) {
    int width = 0;
    for (int c = 0; c < ColumnCount(s); ++c)
        width = std::max(width, static_cast<int>(HeaderSpan(s, c).right));
    return width;
}

int ClientWidth(HWND hwnd) { return static_cast<int>(ClientRectOf(hwnd).right); }

// Where column 0 lies: its header span in a report; without columns, nothing in a report
// and the whole row in the other views.
RECT FirstColumn(HWND hwnd, const ListViewState* s, const RECT& row) {
    if (ColumnCount(s))
        return ColumnSpan(s, 0);
    bool report = (Style(hwnd) & LVS_TYPEMASK) == LVS_REPORT;
    return RECT{row.left, 0, report ? row.left : row.right, 0};
}

RECT RowRect(HWND hwnd, const ListViewState* s, int index) {
    int top = HeaderHeight(hwnd, s) + (index - s->top) * RowHeight(s);
    return RECT{-s->scrollX, top, std::max(TotalWidth(s) - s->scrollX, ClientWidth(hwnd)), top + RowHeight(s)};
}

LRESULT Notify(HWND hwnd, NMHDR* header, UINT code) { return NotifyParent(hwnd, header, code); }

std::string TextOf(HWND hwnd, const ListViewState* s, int index, int sub) {
    const Row& row = s->rows[static_cast<size_t>(index)];
    bool virtualList = OwnerData(hwnd);
    if (sub < 0 || (!virtualList && sub >= static_cast<int>(row.texts.size())))
        return std::string();
    if (!virtualList && !row.callback[static_cast<size_t>(sub)])
        return row.texts[static_cast<size_t>(sub)];
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = index;
    info.item.iSubItem = sub;
    info.item.lParam = row.param;
    return AskOwnerForText(hwnd, info, LVN_GETDISPINFOA);
}

int ImageOf(HWND hwnd, const ListViewState* s, int index) {
    const Row& row = s->rows[static_cast<size_t>(index)];
    if (!OwnerData(hwnd) && row.image != I_IMAGECALLBACK)
        return row.image;
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_IMAGE;
    info.item.iItem = index;
    info.item.lParam = row.param;
    NotifyParent(hwnd, &info.hdr, LVN_GETDISPINFOA);
    return info.item.iImage;
}

int SmallIconWidth(const ListViewState* s) {
    int cx = 0;
    int cy = 0;
    if (s->smallImages)
        ImageList_GetIconSize(s->smallImages, &cx, &cy);
    return cx;
}

// Where column 0's parts end, from its left edge: the indent (in small-icon widths), the
// state image (check box), then the small icon, then the label.
struct ItemParts {
    int indentRight;
    int stateRight;
    int iconRight;
};

ItemParts PartsOf(const ListViewState* s, int index) {
    ItemParts parts{kReportMargin, 0, 0};
    if (Valid(s, index))
        parts.indentRight += std::max(0, s->rows[static_cast<size_t>(index)].indent) * SmallIconWidth(s);
    parts.stateRight = parts.indentRight;
    if (s->stateImages) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(s->stateImages, &cx, &cy);
        parts.stateRight += cx;
    }
    parts.iconRight = parts.stateRight + SmallIconWidth(s);
    return parts;
}

bool ReportView(HWND hwnd) { return (Style(hwnd) & LVS_TYPEMASK) == LVS_REPORT; }

// The furthest a report scrolls sideways: its columns' right end at the window's right.
int MaxScrollX(HWND hwnd, const ListViewState* s) {
    return ReportView(hwnd) ? std::max(0, TotalWidth(s) - ClientWidth(hwnd)) : 0;
}

void UpdateScroll(HWND hwnd, ListViewState* s) {
    if (!s->redraw || (Style(hwnd) & LVS_NOSCROLL))
        return;
    UpdateScrollBar(hwnd, SB_VERT, Count(s), PageRows(hwnd, s), s->top);
    // Columns wider than the window scroll sideways, by pixels.
    UpdateScrollBar(hwnd, SB_HORZ, ReportView(hwnd) ? TotalWidth(s) : 0, ClientWidth(hwnd), s->scrollX);
}

void Repaint(HWND hwnd, const ListViewState* s) {
    if (s->redraw)
        InvalidateRect(hwnd, nullptr, TRUE);
}

void RepaintRow(HWND hwnd, const ListViewState* s, int index) {
    if (!s->redraw || !Valid(s, index))
        return;
    RECT r = RowRect(hwnd, s, index);
    InvalidateRect(hwnd, &r, TRUE);
}

void SetTop(HWND hwnd, ListViewState* s, int top) {
    top = std::clamp(top, 0, std::max(0, Count(s) - PageRows(hwnd, s)));
    if (top == s->top)
        return;
    s->top = top;
    UpdateScroll(hwnd, s);
    Repaint(hwnd, s);
}

void EnsureVisible(HWND hwnd, ListViewState* s, int index, bool partialOk) {
    if (!Valid(s, index))
        return;
    int page = PageRows(hwnd, s);
    if (index < s->top)
        SetTop(hwnd, s, index);
    else if (index >= s->top + page && !(partialOk && index == s->top + page))
        SetTop(hwnd, s, index - page + 1);
}

// Accessibility events for a row whose focus or selection changed: a single-selection
// list names its new selection, a multiple-selection one each row added or removed.
void AnnounceStateChange(HWND hwnd, int index, UINT before, UINT after) {
    UINT gained = after & ~before;
    UINT lost = before & ~after;
    if ((gained & LVIS_FOCUSED) && GetFocus() == hwnd)
        NotifyItemEvent(hwnd, EVENT_OBJECT_FOCUS, index);
    bool single = (GetWindowLongA(hwnd, GWL_STYLE) & LVS_SINGLESEL) != 0;
    if (gained & LVIS_SELECTED)
        NotifyItemEvent(hwnd, single ? EVENT_OBJECT_SELECTION : EVENT_OBJECT_SELECTIONADD, index);
    else if ((lost & LVIS_SELECTED) && !single)
        NotifyItemEvent(hwnd, EVENT_OBJECT_SELECTIONREMOVE, index);
}

// Changes an item's state through LVN_ITEMCHANGING and LVN_ITEMCHANGED; false when refused
// or when nothing changes.
bool ChangeState(HWND hwnd, ListViewState* s, int index, UINT state, UINT mask) {
    Row& row = s->rows[static_cast<size_t>(index)];
    UINT next = (row.state & ~mask) | (state & mask);
    if (next == row.state)
        return false;
    NMLISTVIEW info{};
    info.iItem = index;
    info.uNewState = next;
    info.uOldState = row.state;
    info.uChanged = LVIF_STATE;
    info.lParam = row.param;
    if (Notify(hwnd, &info.hdr, LVN_ITEMCHANGING))
        return false;
    if (!Valid(s, index))
        return false;
    s->rows[static_cast<size_t>(index)].state = next;
    info.uNewState = next;
    Notify(hwnd, &info.hdr, LVN_ITEMCHANGED);
    RepaintRow(hwnd, s, index);
    AnnounceStateChange(hwnd, index, info.uOldState, next);
    return true;
}

// A virtual list's owner hears of the rows that hold the selection before it goes.
void HintSelectedRange(HWND hwnd, const ListViewState* s) {
    int first = -1;
    int last = -1;
    for (int i = 0; i < Count(s); ++i)
        if (s->rows[static_cast<size_t>(i)].state & LVIS_SELECTED) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return;
    NMLVCACHEHINT hint{};
    hint.iFrom = first;
    hint.iTo = last;
    Notify(hwnd, &hint.hdr, LVN_ODCACHEHINT);
}

int FocusedItem(const ListViewState* s) {
    for (int i = 0; i < Count(s); ++i)
        if (s->rows[static_cast<size_t>(i)].state & LVIS_FOCUSED)
            return i;
    return -1;
}

// Before an item takes the focus, the item that has it loses it; before it is selected
// in a single-selection list, the others lose the selection.
void ReleaseFromOthers(HWND hwnd, ListViewState* s, int index, UINT gained) {
    if (gained & LVIS_FOCUSED) {
        int focused = FocusedItem(s);
        if (focused >= 0 && focused != index)
            ChangeState(hwnd, s, focused, 0, LVIS_FOCUSED);
    }
    if ((gained & LVIS_SELECTED) && (Style(hwnd) & LVS_SINGLESEL)) {
        for (int i = 0; i < Count(s); ++i)
            if (i != index && (s->rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
                ChangeState(hwnd, s, i, 0, LVIS_SELECTED);
    }
}

// Sets state bits with the rules of the control: one focused item, one selected item in
// a single-selection list.
bool SetState(HWND hwnd, ListViewState* s, int index, UINT state, UINT mask) {
    if (index == -1) {
        // A single-selection list never selects all of its items at once, and no list
        // focuses them all.
        if ((Style(hwnd) & LVS_SINGLESEL) && (mask & state & LVIS_SELECTED))
            return false;
        if (mask & state & LVIS_FOCUSED)
            return false;
        if (OwnerData(hwnd)) {
            // The owner of a virtual list hears of the whole list at once, as item -1; when
            // the selection goes, it first hears which rows held it.
            if (mask & ~state & LVIS_SELECTED)
                HintSelectedRange(hwnd, s);
            for (Row& row : s->rows)
                row.state = (row.state & ~(mask & ~LVIS_FOCUSED)) | (state & mask & ~LVIS_FOCUSED);
            NMLISTVIEW info{};
            info.iItem = -1;
            info.uChanged = LVIF_STATE;
            info.uNewState = state & mask;
            info.uOldState = ~state & mask;
            Notify(hwnd, &info.hdr, LVN_ITEMCHANGED);
            Repaint(hwnd, s);
            return true;
        }
        for (int i = 0; i < Count(s); ++i)
            ChangeState(hwnd, s, i, state, mask & ~LVIS_FOCUSED);
        return true;
    }
    if (!Valid(s, index))
        return false;
    ReleaseFromOthers(hwnd, s, index, state & mask);
    ChangeState(hwnd, s, index, state, mask);
    // The first item focused while no mark is set becomes the mark.
    if ((mask & state & LVIS_FOCUSED) && s->selectionMark < 0 && Valid(s, index) &&
        (s->rows[static_cast<size_t>(index)].state & LVIS_FOCUSED))
        s->selectionMark = index;
    return true;
}

void SelectOnly(HWND hwnd, ListViewState* s, int index) {
    for (int i = 0; i < Count(s); ++i)
        if (i != index && (s->rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
            ChangeState(hwnd, s, i, 0, LVIS_SELECTED);
    SetState(hwnd, s, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    s->selectionMark = index;
}

// A virtual list selects a range without a notification per item: one LVN_ITEMCHANGED for
// item -1 as the old selection goes, one LVN_ODSTATECHANGED for the range.
void SelectVirtualRange(HWND hwnd, ListViewState* s, int low, int high) {
    // The old selection goes as a whole, then the range comes.
    for (Row& row : s->rows)
        row.state &= ~LVIS_SELECTED;
    NMLISTVIEW info{};
    info.iItem = -1;
    info.uChanged = LVIF_STATE;
    info.uOldState = LVIS_SELECTED;
    Notify(hwnd, &info.hdr, LVN_ITEMCHANGED);
    for (int i = low; i <= high && Valid(s, i); ++i)
        s->rows[static_cast<size_t>(i)].state |= LVIS_SELECTED;
    NMLVODSTATECHANGE range{};
    range.iFrom = low;
    range.iTo = high;
    range.uNewState = LVIS_SELECTED;
    Notify(hwnd, &range.hdr, LVN_ODSTATECHANGED);
    Repaint(hwnd, s);
}

// Where a Shift range starts: the selection mark, or, when nothing set one yet, the focused
// item, which becomes the mark so that the range keeps its start as it grows.
int MarkOrFocus(ListViewState* s, int focused) {
    if (s->selectionMark < 0 || !Valid(s, s->selectionMark))
        s->selectionMark = focused;
    return s->selectionMark;
}

void SelectRange(HWND hwnd, ListViewState* s, int from, int to) {
    if (from < 0)
        from = to;
    int low = std::min(from, to);
    int high = std::max(from, to);
    if (OwnerData(hwnd)) {
        SelectVirtualRange(hwnd, s, low, high);
        SetState(hwnd, s, to, LVIS_FOCUSED, LVIS_FOCUSED);
        return;
    }
    for (int i = 0; i < Count(s); ++i)
        ChangeState(hwnd, s, i, (i >= low && i <= high) ? LVIS_SELECTED : 0, LVIS_SELECTED);
    SetState(hwnd, s, to, LVIS_FOCUSED, LVIS_FOCUSED);
}

int HitTest(HWND hwnd, const ListViewState* s, POINT p, UINT* flags, int* subItem) {
    RECT client = ClientRectOf(hwnd);
    *flags = 0;
    if (subItem)
        *subItem = 0;
    if (p.y < HeaderHeight(hwnd, s))
        *flags = LVHT_ABOVE;
    else if (p.y >= client.bottom)
        *flags = LVHT_BELOW;
    if (p.x < 0)
        *flags |= LVHT_TOLEFT;
    else if (p.x >= client.right)
        *flags |= LVHT_TORIGHT;
    if (*flags)
        return -1;
    int index = s->top + (p.y - HeaderHeight(hwnd, s)) / RowHeight(s);
    int rowRight = ColumnCount(s) ? TotalWidth(s) - s->scrollX : static_cast<int>(client.right);
    if (!Valid(s, index) || p.x >= std::max(rowRight, 1)) {
        *flags = LVHT_NOWHERE;
        return -1;
    }
    int column = 0;
    for (int c = 0; c < ColumnCount(s); ++c) {
        RECT span = ColumnSpan(s, c);
        if (p.x >= span.left && p.x < span.right)
            column = c;
    }
    if (subItem)
        *subItem = column;
    RECT first = ColumnCount(s) ? ColumnSpan(s, 0) : RECT{-s->scrollX, 0, std::max(rowRight, 1), 0};
    bool inFirst = p.x >= first.left && p.x < first.right;
    // Beside column 0 a row is an item only when whole rows are selected (as they are in
    // a list its owner draws), unless the caller asks for sub-items.
    if (!inFirst && !subItem && !(s->extendedStyle & LVS_EX_FULLROWSELECT) && !(Style(hwnd) & LVS_OWNERDRAWFIXED)) {
        *flags = LVHT_NOWHERE;
        return -1;
    }
    ItemParts parts = PartsOf(s, index);
    int x = p.x - first.left;
    if (!inFirst)
        *flags = subItem ? LVHT_ONITEMLABEL : LVHT_ONITEM;  // the whole row is the item
    else if (x >= parts.indentRight && x < parts.stateRight)
        *flags = LVHT_ONITEMSTATEICON;
    else if (x < parts.iconRight)
        *flags = LVHT_ONITEMICON;
    else
        *flags = LVHT_ONITEMLABEL;
    return index;
}

// LVM_SUBITEMHITTEST: the column is found wherever the point lies, in the window or
// beside it; the row only where there is one.
int SubItemHitTest(HWND hwnd, const ListViewState* s, LVHITTESTINFO* info) {
    POINT p = info->pt;
    info->iSubItem = -1;
    for (int c = 0; c < ColumnCount(s); ++c) {
        RECT span = ColumnSpan(s, c);
        if (p.x >= span.left && p.x < span.right)
            info->iSubItem = c;
    }
    int header = HeaderHeight(hwnd, s);
    int index = p.y >= header ? s->top + (p.y - header) / RowHeight(s) : -1;
    info->iItem = -1;
    info->flags = LVHT_NOWHERE;
    if (info->iSubItem < 0 || !Valid(s, index))
        return -1;
    info->iItem = index;
    info->flags = LVHT_ONITEMLABEL;
    if (info->iSubItem == 0) {
        ItemParts parts = PartsOf(s, index);
        int x = p.x - ColumnSpan(s, 0).left;
        if (x >= parts.indentRight && x < parts.stateRight)
            info->flags = LVHT_ONITEMSTATEICON;
        else if (x >= parts.stateRight && x < parts.iconRight)
            info->flags = LVHT_ONITEMICON;
    }
    return index;
}

LRESULT NotifyActivate(HWND hwnd, UINT code, int index, int sub, POINT p) {
    NMITEMACTIVATE info{};
    info.iItem = index;
    info.iSubItem = sub;
    info.ptAction = p;
    if (KeyDown(VK_SHIFT))
        info.uKeyFlags |= 0x0004;  // LVKF_SHIFT
    if (KeyDown(VK_CONTROL))
        info.uKeyFlags |= 0x0002;  // LVKF_CONTROL
    return NotifyParent(hwnd, &info.hdr, code);
}

// A disabled list in the system's colours looks it: the button face behind the rows and
// grey text. Colours the program set stay as they are.
COLORREF BackColour(HWND hwnd, const ListViewState* s) {
    if (s->back != CLR_DEFAULT)
        return s->back;
    return GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOW : COLOR_BTNFACE);
}

COLORREF TextColour(HWND hwnd, const ListViewState* s) {
    if (s->text != CLR_DEFAULT)
        return s->text;
    return GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
}

// The colours and state one item or sub-item is drawn with, as custom draw may change them.
struct CellLook {
    COLORREF text;
    COLORREF textBack;  // CLR_DEFAULT: the list's background shows through
    bool selected;
};

LRESULT CustomDraw(HWND hwnd, NMLVCUSTOMDRAW* draw, DWORD stage) {
    draw->nmcd.dwDrawStage = stage;
    return NotifyParent(hwnd, &draw->nmcd.hdr, NM_CUSTOMDRAW);
}

void PaintCell(HWND hwnd, ListViewState* s, HDC dc, int index, int c, const RECT& r, const CellLook& look) {
    bool fullRow = (s->extendedStyle & LVS_EX_FULLROWSELECT) != 0;
    RECT span = ColumnCount(s) ? ColumnSpan(s, c) : RECT{r.left, 0, r.right, 0};
    RECT cell{span.left, r.top, span.right, r.bottom};
    int x = cell.left + kTextPad / 2;
    if (c == 0) {
        ItemParts parts = PartsOf(s, index);
        int stateImage = static_cast<int>((s->rows[static_cast<size_t>(index)].state & LVIS_STATEIMAGEMASK) >> 12);
        if (s->stateImages && stateImage > 0) {
            int cx = 0;
            int cy = 0;
            ImageList_GetIconSize(s->stateImages, &cx, &cy);
            ImageList_Draw(s->stateImages, stateImage, dc, cell.left + parts.indentRight, r.top + (r.bottom - r.top - cy) / 2, ILD_TRANSPARENT);
        }
        x = cell.left + parts.stateRight + kTextPad / 2;
        if (s->smallImages) {
            int cx = 0;
            int cy = 0;
            ImageList_GetIconSize(s->smallImages, &cx, &cy);
            ImageList_Draw(s->smallImages, ImageOf(hwnd, s, index), dc, x, r.top + (r.bottom - r.top - cy) / 2,
                           ILD_TRANSPARENT);
            x += cx + 2;
        }
    }
    std::string text = TextOf(hwnd, s, index, c);
    RECT label{x, r.top, cell.right, r.bottom};
    COLORREF ink = look.text;
    // A sub-item's background fills its whole cell, so that neighbouring cells in one colour
    // (a selection kept on show) join into one band.
    if (look.textBack != CLR_DEFAULT && look.textBack != CLR_NONE)
        look::FillSolid(dc, c == 0 ? label : cell, look.textBack);
    if (look.selected && (c == 0 || fullRow)) {
        RECT band = label;
        if (c == 0 && !fullRow)
            band.right = std::min(cell.right, static_cast<LONG>(x + TextSize(dc, text.c_str(), static_cast<int>(text.size())).cx + kTextPad));
        look::FillSysColor(dc, band, s->focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        ink = GetSysColor(s->focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    }
    COLORREF old = SetTextColor(dc, ink);
    RECT textRect{label.left + kTextPad / 2, label.top, label.right - kTextPad / 2, label.bottom};
    HDITEMA column{};
    column.mask = HDI_FORMAT;
    if (s->header)
        SendMessageA(s->header, HDM_GETITEMA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    UINT align = (column.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                 : (column.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                : DT_LEFT;
    look::LabelText(dc, text.c_str(), static_cast<int>(text.size()), textRect,
                    align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX, false);
    SetTextColor(dc, old);
}

UINT ItemDrawState(const ListViewState* s, const Row& row) {
    UINT state = 0;
    if (row.state & LVIS_SELECTED)
        state |= CDIS_SELECTED;
    if ((row.state & LVIS_FOCUSED) && s->focused)
        state |= CDIS_FOCUS;
    return state;
}

// Paints one row, asking the owner at the stages its pre-paint answer signed up for:
// the item, each sub-item in report view, and after the item.
void PaintRow(HWND hwnd, ListViewState* s, HDC dc, int index, const RECT& r, LRESULT paintAnswer, HFONT font) {
    const Row& row = s->rows[static_cast<size_t>(index)];
    if (Style(hwnd) & LVS_OWNERDRAWFIXED) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_LISTVIEW;
        item.CtlID = static_cast<UINT>(ControlId(hwnd));
        item.itemID = static_cast<UINT>(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = ((row.state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                         ((row.state & LVIS_FOCUSED) && s->focused ? ODS_FOCUS : 0);
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = r;
        item.itemData = static_cast<ULONG_PTR>(row.param);
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = r;
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index);
    draw.nmcd.uItemState = ItemDrawState(s, row);
    draw.nmcd.lItemlParam = row.param;
    draw.clrText = TextColour(hwnd, s);
    draw.clrTextBk = s->textBack;
    LRESULT itemAnswer = CDRF_DODEFAULT;
    if (paintAnswer & CDRF_NOTIFYITEMDRAW) {
        itemAnswer = CustomDraw(hwnd, &draw, CDDS_ITEMPREPAINT);
        if (!Valid(s, index))
            return;  // the owner changed the list while it was being painted
    }
    bool showSelection = s->focused || (Style(hwnd) & LVS_SHOWSELALWAYS);
    if (!(itemAnswer & CDRF_SKIPDEFAULT)) {
        int columns = std::max(1, ColumnCount(s));
        for (int c = 0; c < columns; ++c) {
            NMLVCUSTOMDRAW cell = draw;
            cell.iSubItem = c;
            // A selection kept on show in an unfocused list lies under every sub-item.
            if (c > 0 && !s->focused && (s->rows[static_cast<size_t>(index)].state & LVIS_SELECTED) &&
                (Style(hwnd) & LVS_SHOWSELALWAYS))
                cell.clrTextBk = GetSysColor(COLOR_3DFACE);
            LRESULT cellAnswer = CDRF_DODEFAULT;
            if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
                cellAnswer = CustomDraw(hwnd, &cell, CDDS_ITEMPREPAINT | CDDS_SUBITEM);
                if (!Valid(s, index))
                    return;
            }
            if (!(cellAnswer & CDRF_SKIPDEFAULT)) {
                CellLook look{cell.clrText, cell.clrTextBk, (cell.nmcd.uItemState & CDIS_SELECTED) && showSelection};
                PaintCell(hwnd, s, dc, index, c, r, look);
            }
            if (cellAnswer & CDRF_NOTIFYPOSTPAINT) {
                cell.clrTextBk = s->textBack;  // what the owner gave was for this cell's painting
                CustomDraw(hwnd, &cell, CDDS_ITEMPOSTPAINT | CDDS_SUBITEM);
            }
            if (cellAnswer & CDRF_NEWFONT)
                SelectObject(dc, font);  // the next cell starts from the list's own font
            if (!Valid(s, index))
                return;
        }
        if (s->extendedStyle & LVS_EX_GRIDLINES) {
            RECT line{r.left, r.bottom - 1, r.right, r.bottom};
            look::FillSysColor(dc, line, COLOR_BTNFACE);
            for (int c = 0; c < ColumnCount(s); ++c) {
                RECT span = ColumnSpan(s, c);
                RECT divider{span.right - 1, r.top, span.right, r.bottom};
                look::FillSysColor(dc, divider, COLOR_BTNFACE);
            }
        }
        if ((s->rows[static_cast<size_t>(index)].state & LVIS_FOCUSED) && s->focused)
            look::FocusFrame(dc, r);
    }
    if (itemAnswer & CDRF_NOTIFYPOSTPAINT)
        CustomDraw(hwnd, &draw, CDDS_ITEMPOSTPAINT);
    if (itemAnswer & CDRF_NEWFONT)
        SelectObject(dc, font);
}

// Fills the list's background colour; false for a list without one (CLR_NONE).
bool FillBackground(HWND hwnd, const ListViewState* s, HDC dc, const RECT& r) {
    if (s->back != CLR_NONE)
        look::FillSolid(dc, r, BackColour(hwnd, s));
    return s->back != CLR_NONE;
}

// Paints the items; `erase` paints the background first (WM_PRINTCLIENT leaves it to
// WM_ERASEBKGND, as the caller asks).
void Paint(HWND hwnd, ListViewState* s, HDC dc, bool erase) {
    RECT client = ClientRectOf(hwnd);
    NMLVCUSTOMDRAW whole{};
    whole.nmcd.hdc = dc;
    whole.nmcd.rc = client;
    LRESULT answer = CustomDraw(hwnd, &whole, CDDS_PREPAINT);
    if (answer & CDRF_SKIPDEFAULT)
        return;
    if (erase && !FillBackground(hwnd, s, dc, client)) {
        // No colour of its own: the parent erases behind the items, in the list's DC, so
        // the list shows what lies under it instead of what it drew before.
        if (HWND parent = GetParent(hwnd))
            SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    }
    DcFont font(dc, s->font);
    HFONT listFont = FontOrDefault(s->font);
    RECT clip{};
    GetClipBox(dc, &clip);
    int page = PageRows(hwnd, s) + 1;
    int last = std::min(Count(s), s->top + page) - 1;
    if (OwnerData(hwnd) && last >= s->top) {
        NMLVCACHEHINT hint{};
        hint.iFrom = s->top;
        hint.iTo = last;
        Notify(hwnd, &hint.hdr, LVN_ODCACHEHINT);
    }
    for (int i = s->top; i <= last && i < Count(s); ++i) {
        RECT r = RowRect(hwnd, s, i);
        RECT visible{};
        if (IntersectRect(&visible, &r, &clip))
            PaintRow(hwnd, s, dc, i, r, answer, listFont);
    }
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        NMLVCUSTOMDRAW after{};
        after.nmcd.hdc = dc;
        after.nmcd.rc = client;
        CustomDraw(hwnd, &after, CDDS_POSTPAINT);
    }
}

void LayoutHeader(HWND hwnd, ListViewState* s) {
    if (!s->header)
        return;
    RECT client = ClientRectOf(hwnd);
    WINDOWPOS pos{};
    HDLAYOUT layout{&client, &pos};
    SendMessageA(s->header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    // Column headings belong to the report view, unless asked for in every view.
    const DWORD style = Style(hwnd);
    bool hidden = (style & LVS_NOCOLUMNHEADER) != 0 ||
                  ((style & LVS_TYPEMASK) != LVS_REPORT && !(s->extendedStyle & LVS_EX_HEADERINALLVIEWS));
    // The headings scroll sideways with the columns below them.
    s->scrollX = std::clamp(s->scrollX, 0, MaxScrollX(hwnd, s));
    SetWindowPos(s->header, nullptr, pos.x - s->scrollX, pos.y, std::max(pos.cx + s->scrollX, TotalWidth(s)),
                 hidden ? 0 : pos.cy, SWP_NOZORDER | SWP_NOACTIVATE | (hidden ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
    UpdateScroll(hwnd, s);
}

void SetScrollX(HWND hwnd, ListViewState* s, int x) {
    x = std::clamp(x, 0, MaxScrollX(hwnd, s));
    if (x == s->scrollX)
        return;
    s->scrollX = x;
    LayoutHeader(hwnd, s);
    Repaint(hwnd, s);
}

// A sideways line: as wide as a character of the list's font.
int ScrollXLine(HWND hwnd, const ListViewState* s) {
    ClientDc measure(hwnd);
    DcFont font(measure.dc(), s->font);
    return std::max(1, static_cast<int>(TextSize(measure.dc(), "0", 1).cx));
}

// The headings' style is settled when they are made: later changes of the list's style
// leave it as it is.
DWORD HeaderStyle(HWND hwnd) {
    return WS_CHILD | HDS_HORZ | HDS_DRAGDROP | ((Style(hwnd) & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS);
}

// The header exists from the first time the list is a report or has columns: an icon or
// list view made without columns has none.
HWND EnsureHeader(HWND hwnd, ListViewState* s) {
    if (s->header)
        return s->header;
    // The headings are part of the list: their making is no news to the list's parent.
    s->header = CreateWindowExA(WS_EX_NOPARENTNOTIFY, WC_HEADER, "", HeaderStyle(hwnd), 0, 0, 0, 0, hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHeaderId)), nullptr, nullptr);
    if (s->header && s->font)
        SendMessageA(s->header, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), 0);
    if (s->header && s->smallImages)
        SendMessageA(s->header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(s->smallImages));
    LayoutHeader(hwnd, s);
    return s->header;
}

// LVM_GETITEMRECT's parts of an item, in client coordinates; false for an unknown part.
bool ItemPartRect(HWND hwnd, const ListViewState* s, int index, int part, RECT* out) {
    RECT row = RowRect(hwnd, s, index);
    RECT first = FirstColumn(hwnd, s, row);
    ItemParts parts = PartsOf(s, index);
    RECT icon{first.left + parts.stateRight, row.top, first.left + parts.iconRight, row.bottom};
    RECT label{icon.right, row.top, std::max(icon.right, first.right), row.bottom};
    switch (part) {
    case LVIR_BOUNDS:
        row.right = TotalWidth(s) - s->scrollX;
        *out = row;
        return true;
    case LVIR_ICON: *out = icon; return true;
    case LVIR_LABEL: *out = label; return true;
    case LVIR_SELECTBOUNDS: *out = RECT{icon.left, row.top, label.right, row.bottom}; return true;
    default: return false;
    }
}

// LVM_GETSUBITEMRECT of a sub-item past 0: its column's span (the header is asked for it)
// in the row where the index lies, whether an item is there or not; its icon the room a
// sub-item image takes at the left of it.
bool SubItemPartRect(HWND hwnd, const ListViewState* s, int index, int sub, int part, RECT* out) {
    RECT span{};
    if (part < LVIR_BOUNDS || part > LVIR_SELECTBOUNDS || !s->header ||
        !SendMessageA(s->header, HDM_GETITEMRECT, static_cast<WPARAM>(sub), reinterpret_cast<LPARAM>(&span)))
        return false;
    span.left -= s->scrollX;
    span.right -= s->scrollX;
    int top = HeaderHeight(hwnd, s) + (index - s->top) * RowHeight(s);
    RECT row{span.left, top, span.right, top + RowHeight(s)};
    int iconWidth = (s->extendedStyle & LVS_EX_SUBITEMIMAGES) ? SmallIconWidth(s) : 0;
    switch (part) {
    case LVIR_BOUNDS:
    case LVIR_SELECTBOUNDS: *out = RECT{span.left, row.top, span.right, row.bottom}; return true;
    case LVIR_ICON: *out = RECT{span.left, row.top, span.left + iconWidth, row.bottom}; return true;
    case LVIR_LABEL: *out = RECT{span.left + iconWidth, row.top, span.right, row.bottom}; return true;
    default: return false;
    }
}

// The state bits in the callback mask are the owner's: it is asked for them.
UINT StateWithCallbacks(HWND hwnd, const ListViewState* s, int index, UINT mask) {
    const Row& row = s->rows[static_cast<size_t>(index)];
    UINT state = row.state & mask;
    UINT asked = mask & s->callbackMask;
    if (!asked)
        return state;
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_STATE;
    info.item.iItem = index;
    info.item.stateMask = asked;
    info.item.lParam = row.param;
    NotifyParent(hwnd, &info.hdr, LVN_GETDISPINFOA);
    return (state & ~asked) | (info.item.state & asked);
}

// Keeps the text, image, data and indent an LVITEM gives; the state is set apart, with
// its rules.
void StoreFields(Row& row, const LVITEMA* in) {
    size_t sub = static_cast<size_t>(std::max(0, in->iSubItem));
    if (row.texts.size() <= sub) {
        row.texts.resize(sub + 1);
        row.callback.resize(sub + 1, false);
    }
    if (in->mask & LVIF_TEXT) {
        row.callback[sub] = in->pszText == LPSTR_TEXTCALLBACK;
        row.texts[sub] = row.callback[sub] ? std::string() : CallerText(in->pszText);
    }
    if (sub > 0) {
        if (in->mask & LVIF_IMAGE) {
            if (row.subImages.size() <= sub)
                row.subImages.resize(sub + 1, 0);
            row.subImages[sub] = in->iImage;
        }
        return;
    }
    if (in->mask & LVIF_IMAGE)
        row.image = in->iImage;
    if (in->mask & LVIF_PARAM)
        row.param = in->lParam;
    if (in->mask & LVIF_INDENT)
        row.indent = in->iIndent;
}

// LVM_SETITEM on an item: whatever it changes (text, image, data, state) is told in one
// LVN_ITEMCHANGING, which may refuse it, and one LVN_ITEMCHANGED; nothing changed, nothing told.
BOOL SetMainItem(HWND hwnd, ListViewState* s, int index, const LVITEMA* in) {
    Row& row = s->rows[static_cast<size_t>(index)];
    UINT changed = 0;
    // A callback text or image is the owner's: setting it again is news, as what the owner
    // answers may be new.
    if ((in->mask & LVIF_TEXT) && (in->pszText == LPSTR_TEXTCALLBACK || row.callback[0] ||
                                   CallerText(in->pszText) != row.texts[0]))
        changed |= LVIF_TEXT;
    if ((in->mask & LVIF_IMAGE) && (in->iImage != row.image || in->iImage == I_IMAGECALLBACK))
        changed |= LVIF_IMAGE;
    if ((in->mask & LVIF_PARAM) && in->lParam != row.param)
        changed |= LVIF_PARAM;
    UINT next = row.state;
    if (in->mask & LVIF_STATE)
        next = (row.state & ~in->stateMask) | (in->state & in->stateMask);
    if (next != row.state)
        changed |= LVIF_STATE;
    if (in->mask & LVIF_INDENT)
        row.indent = in->iIndent;
    if (changed == LVIF_STATE)
        return SetState(hwnd, s, index, in->state, in->stateMask) ? TRUE : FALSE;
    if (changed) {
        NMLISTVIEW info{};
        info.iItem = index;
        info.uChanged = changed;
        info.lParam = row.param;
        if (changed & LVIF_STATE) {
            info.uNewState = next;
            info.uOldState = row.state;
        }
        if (Notify(hwnd, &info.hdr, LVN_ITEMCHANGING) || !Valid(s, index))
            return FALSE;
        if (changed & LVIF_STATE)
            ReleaseFromOthers(hwnd, s, index, next & ~s->rows[static_cast<size_t>(index)].state);
        Row& now = s->rows[static_cast<size_t>(index)];
        LVITEMA fields = *in;
        fields.mask &= ~LVIF_STATE;
        StoreFields(now, &fields);
        if (changed & LVIF_STATE)
            now.state = next;
        info.lParam = now.param;
        Notify(hwnd, &info.hdr, LVN_ITEMCHANGED);
        if (changed & LVIF_TEXT)
            NotifyItemEvent(hwnd, EVENT_OBJECT_NAMECHANGE, index);
    }
    RepaintRow(hwnd, s, index);
    return TRUE;
}

// A sub-item has a text and an image of its own; the data, indent and state are the item's.
BOOL SetSubItem(HWND hwnd, ListViewState* s, int index, const LVITEMA* in) {
    if (in->mask & (LVIF_PARAM | LVIF_INDENT))
        return FALSE;
    LVITEMA fields = *in;
    fields.mask &= LVIF_TEXT | LVIF_IMAGE;
    StoreFields(s->rows[static_cast<size_t>(index)], &fields);
    RepaintRow(hwnd, s, index);
    return TRUE;
}

// LVM_GETITEM: what the list keeps is read back; what the owner keeps (callback texts,
// images and indents, states in the callback mask) is asked of it in one LVN_GETDISPINFO,
// unless LVIF_NORECOMPUTE asks for the callback marks themselves.
BOOL GetItem(HWND hwnd, ListViewState* s, LVITEMA* out) {
    if (!out || !Valid(s, out->iItem))
        return FALSE;
    const int index = out->iItem;
    const int sub = out->iSubItem;
    const Row& row = s->rows[static_cast<size_t>(index)];
    const bool virtualList = OwnerData(hwnd);
    const bool marksOnly = (out->mask & LVIF_NORECOMPUTE) != 0;
    const size_t at = static_cast<size_t>(std::max(0, sub));
    UINT ask = 0;
    if (out->mask & LVIF_TEXT) {
        bool callback = virtualList || (sub >= 0 && at < row.callback.size() && row.callback[at]);
        if (callback && marksOnly)
            out->pszText = LPSTR_TEXTCALLBACK;
        else if (callback)
            ask |= LVIF_TEXT;
        else if (out->pszText && out->cchTextMax > 0)
            CopyTextOut(sub >= 0 && at < row.texts.size() ? row.texts[at] : std::string(), out->pszText,
                        out->cchTextMax);
    }
    if (out->mask & LVIF_IMAGE) {
        int image = sub == 0 ? row.image : (at < row.subImages.size() ? row.subImages[at] : 0);
        bool callback = virtualList || image == I_IMAGECALLBACK;
        if (callback && marksOnly)
            out->iImage = I_IMAGECALLBACK;
        else if (callback)
            ask |= LVIF_IMAGE;
        else
            out->iImage = image;
    }
    if (out->mask & LVIF_PARAM)
        out->lParam = row.param;
    if (out->mask & LVIF_INDENT) {
        bool callback = sub == 0 && row.indent == I_INDENTCALLBACK;
        if (callback && !marksOnly)
            ask |= LVIF_INDENT;
        else
            out->iIndent = sub == 0 ? row.indent : 0;
    }
    UINT askedState = 0;
    if (out->mask & LVIF_STATE) {
        // Sub-items have no state of their own but what the owner keeps.
        out->state = sub == 0 ? row.state & out->stateMask : 0;
        askedState = out->stateMask & s->callbackMask;
        if (askedState)
            ask |= LVIF_STATE;
    }
    if (!ask)
        return TRUE;
    NMLVDISPINFOA info{};
    info.item.mask = ask;
    info.item.iItem = index;
    info.item.iSubItem = sub;
    info.item.stateMask = askedState;
    info.item.lParam = row.param;
    if (ask & LVIF_TEXT) {
        std::string text = AskOwnerForText(hwnd, info, LVN_GETDISPINFOA);
        if (out->pszText && out->cchTextMax > 0)
            CopyTextOut(text, out->pszText, out->cchTextMax);
    } else {
        NotifyParent(hwnd, &info.hdr, LVN_GETDISPINFOA);
    }
    if (ask & LVIF_IMAGE)
        out->iImage = info.item.iImage;
    if (ask & LVIF_INDENT)
        out->iIndent = info.item.iIndent;
    if (ask & LVIF_STATE)
        out->state = (out->state & ~askedState) | (info.item.state & askedState);
    return TRUE;
}

// With check boxes every item shows one: an item without a check state starts unchecked.
void UncheckedIfNoCheckState(ListViewState* s, int index) {
    UINT& state = s->rows[static_cast<size_t>(index)].state;
    if ((s->extendedStyle & LVS_EX_CHECKBOXES) && !(state & LVIS_STATEIMAGEMASK))
        state |= kUncheckedStateImage;
}

int Insert(HWND hwnd, ListViewState* s, const LVITEMA* in) {
    // A virtual list has no items of its own to insert: LVM_SETITEMCOUNT sets how many.
    if (!in || in->iSubItem != 0 || OwnerData(hwnd))
        return -1;
    int at = std::clamp(in->iItem, 0, Count(s));
    DWORD style = Style(hwnd);
    if ((style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) && (in->mask & LVIF_TEXT) && IsCallerText(in->pszText) &&
        in->pszText != LPSTR_TEXTCALLBACK) {
        std::string text = in->pszText;
        bool descending = (style & LVS_SORTDESCENDING) != 0;
        at = 0;
        while (at < Count(s)) {
            int cmp = _stricmp(s->rows[static_cast<size_t>(at)].texts[0].c_str(), text.c_str());
            if (descending ? cmp < 0 : cmp > 0)
                break;
            ++at;
        }
    }
    Row row;
    row.texts.resize(1);
    row.callback.resize(1, false);
    row.id = s->nextId++;
    StoreFields(row, in);
    s->rows.insert(s->rows.begin() + at, std::move(row));
    NotifyItemEvent(hwnd, EVENT_OBJECT_CREATE, at);
    if (s->selectionMark >= at)
        ++s->selectionMark;
    // A new item takes the state it is given whatever the state mask says.
    UINT state = (in->mask & LVIF_STATE) ? in->state : 0;
    // The check box, the overlay and the like come with the item; focus and selection are
    // changes the owner hears of, with the rules of SetState (one focused item).
    s->rows[static_cast<size_t>(at)].state = state & ~(LVIS_FOCUSED | LVIS_SELECTED);
    UncheckedIfNoCheckState(s, at);
    if (state & (LVIS_FOCUSED | LVIS_SELECTED))
        SetState(hwnd, s, at, state, LVIS_FOCUSED | LVIS_SELECTED);
    if (!Valid(s, at))
        return -1;
    NMLISTVIEW info{};
    info.iItem = at;
    Notify(hwnd, &info.hdr, LVN_INSERTITEM);
    UpdateScroll(hwnd, s);
    Repaint(hwnd, s);
    return at;
}

bool Delete(HWND hwnd, ListViewState* s, int index) {
    if (!Valid(s, index))
        return false;
    NMLISTVIEW info{};
    info.iItem = index;
    info.lParam = s->rows[static_cast<size_t>(index)].param;
    Notify(hwnd, &info.hdr, LVN_DELETEITEM);
    if (!Valid(s, index))
        return false;
    bool hadFocus = (s->rows[static_cast<size_t>(index)].state & LVIS_FOCUSED) != 0;
    s->rows.erase(s->rows.begin() + index);
    NotifyItemEvent(hwnd, EVENT_OBJECT_DESTROY, index);
    // The focus passes to the item that takes the deleted one's place, or to the new last.
    if (hadFocus && Count(s) > 0)
        s->rows[static_cast<size_t>(std::min(index, Count(s) - 1))].state |= LVIS_FOCUSED;
    if (s->selectionMark == index)
        s->selectionMark = -1;
    else if (s->selectionMark > index)
        --s->selectionMark;
    s->top = std::clamp(s->top, 0, std::max(0, Count(s) - PageRows(hwnd, s)));
    UpdateScroll(hwnd, s);
    Repaint(hwnd, s);
    return true;
}

int Find(HWND hwnd, const ListViewState* s, int after, const LVFINDINFOA* find) {
    if (!find)
        return -1;
    if (OwnerData(hwnd)) {
        // The owner knows the items: it answers with the index it found, or -1.
        NMLVFINDITEMA ask{};
        ask.iStart = after + 1;
        ask.lvfi = *find;
        LRESULT found = Notify(hwnd, &ask.hdr, LVN_ODFINDITEMA);
        return Valid(s, static_cast<int>(found)) ? static_cast<int>(found) : -1;
    }
    int n = Count(s);
    // A start beyond the last item finds nothing unless the search wraps to the top.
    int start = after >= -1 && after < n - 1 ? after + 1 : 0;
    if (after >= n - 1 && !(find->flags & LVFI_WRAP))
        return -1;
    for (int k = 0; k < n; ++k) {
        int i = start + k;
        if (i >= n) {
            if (!(find->flags & LVFI_WRAP))
                break;
            i -= n;
        }
        const Row& row = s->rows[static_cast<size_t>(i)];
        if ((find->flags & LVFI_PARAM) && row.param == find->lParam)
            return i;
        if ((find->flags & (LVFI_STRING | LVFI_PARTIAL | LVFI_SUBSTRING)) && IsCallerText(find->psz)) {
            // A partial (or "substring") search matches the start of the text, in any case.
            std::string text = TextOf(hwnd, s, i, 0);
            size_t length = std::strlen(find->psz);
            bool partial = (find->flags & (LVFI_PARTIAL | LVFI_SUBSTRING)) != 0;
            if (partial ? _strnicmp(text.c_str(), find->psz, length) == 0 : _stricmp(text.c_str(), find->psz) == 0)
                return i;
        }
    }
    return -1;
}

// Letters typed in quick succession gather into a prefix the focus and selection move to;
// one letter typed again and again steps through the items it begins.
void CharPressed(HWND hwnd, ListViewState* s, WPARAM code) {
    ULONGLONG now = clock::NowMs();
    bool gathering = s->typed.Gathering(now, kTypeAheadPause);
    if (code < 0x20 || code >= 0x80 || (code == ' ' && !gathering) || Count(s) == 0)
        return;
    s->typed.Add(static_cast<char>(code), now, gathering);
    std::string typed = s->typed.text;
    bool oneLetter = std::all_of(typed.begin(), typed.end(),
                                 [&](char c) { return std::tolower(c) == std::tolower(typed[0]); });
    if (oneLetter)
        typed.resize(1);
    LVFINDINFOA find{};
    find.flags = LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP;
    find.psz = typed.c_str();
    // A new letter looks after the focused item; a longer prefix may still be the focused one.
    int focused = FocusedItem(s);
    int found = Find(hwnd, s, oneLetter ? focused : focused - 1, &find);
    if (!Valid(s, found))
        return;
    SelectOnly(hwnd, s, found);
    EnsureVisible(hwnd, s, found, false);
}

void EndEdit(HWND hwnd, ListViewState* s, bool cancel);

LRESULT CALLBACK LabelEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    return LabelEditMessage<ListViewState>(edit, msg, wParam, lParam, &EndEdit);
}

HWND BeginEdit(HWND hwnd, ListViewState* s, int index) {
    if (!Valid(s, index))
        return nullptr;
    if (s->edit)
        EndEdit(hwnd, s, false);
    EnsureVisible(hwnd, s, index, false);
    // The item being renamed is the one selected and focused.
    SetState(hwnd, s, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (!Valid(s, index))
        return nullptr;  // the owner deleted it while told of the change
    std::string text = TextOf(hwnd, s, index, 0);
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    info.item.iItem = index;
    info.item.pszText = text.data();
    info.item.lParam = s->rows[static_cast<size_t>(index)].param;
    // The edit exists before the owner is asked, so that it can subclass and limit it.
    RECT row = RowRect(hwnd, s, index);
    RECT span = ColumnCount(s) ? ColumnSpan(s, 0) : RECT{row.left, 0, row.right, 0};
    s->editing = index;
    s->edit = CreateLabelEditor(hwnd, kEditId, text, 0, RECT{span.left, row.top, span.right, row.bottom}, s->font,
                                &LabelEditProc);
    SendMessageA(s->edit, EM_LIMITTEXT, kLabelLimit, 0);
    if (Notify(hwnd, &info.hdr, LVN_BEGINLABELEDITA)) {
        HWND edit = s->edit;
        s->edit = nullptr;
        s->editing = -1;
        DestroyWindow(edit);
        return nullptr;
    }
    ShowWindow(s->edit, SW_SHOW);
    SendMessageA(s->edit, EM_SETSEL, 0, -1);
    SetFocus(s->edit);
    return s->edit;
}

void EndEdit(HWND hwnd, ListViewState* s, bool cancel) {
    if (!s->edit)
        return;
    HWND edit = s->edit;
    int index = s->editing;
    s->edit = nullptr;
    s->editing = -1;
    char buffer[1024] = {};
    GetWindowTextA(edit, buffer, sizeof(buffer));
    if (Valid(s, index)) {
        NMLVDISPINFOA info{};
        info.item.mask = LVIF_TEXT | LVIF_PARAM;
        info.item.iItem = index;
        info.item.lParam = s->rows[static_cast<size_t>(index)].param;
        info.item.pszText = cancel ? nullptr : buffer;
        info.item.cchTextMax = sizeof(buffer);
        if (Notify(hwnd, &info.hdr, LVN_ENDLABELEDITA) && !cancel && Valid(s, index) && !OwnerData(hwnd)) {
            // An accepted name is a change of the item's text, told as any other change.
            NMLISTVIEW change{};
            change.iItem = index;
            change.uChanged = LVIF_TEXT;
            change.lParam = s->rows[static_cast<size_t>(index)].param;
            if (!Notify(hwnd, &change.hdr, LVN_ITEMCHANGING) && Valid(s, index)) {
                s->rows[static_cast<size_t>(index)].texts[0] = buffer;
                s->rows[static_cast<size_t>(index)].callback[0] = false;
                Notify(hwnd, &change.hdr, LVN_ITEMCHANGED);
            }
        }
    }
    if (GetFocus() == edit)
        SetFocus(hwnd);
    DestroyWindow(edit);
    Repaint(hwnd, s);
}

void ToggleCheck(HWND hwnd, ListViewState* s, int index) {
    UINT state = s->rows[static_cast<size_t>(index)].state & LVIS_STATEIMAGEMASK;
    ChangeState(hwnd, s, index, state == kCheckedStateImage ? kUncheckedStateImage : kCheckedStateImage,
                LVIS_STATEIMAGEMASK);
}

void KeyPressed(HWND hwnd, ListViewState* s, WPARAM key) {
    NMLVKEYDOWN info{};
    info.wVKey = static_cast<WORD>(key);
    Notify(hwnd, &info.hdr, LVN_KEYDOWN);
    // In a report the arrows across scroll the columns sideways.
    if ((key == VK_LEFT || key == VK_RIGHT) && ReportView(hwnd)) {
        SetScrollX(hwnd, s, s->scrollX + (key == VK_LEFT ? -1 : 1) * ScrollXLine(hwnd, s));
        return;
    }
    if (Count(s) == 0)
        return;
    int focused = FocusedItem(s);
    int target = focused;
    switch (key) {
    case VK_UP: target = focused < 0 ? 0 : focused - 1; break;
    case VK_DOWN: target = focused + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count(s) - 1; break;
    case VK_PRIOR: target = focused - (PageRows(hwnd, s) - 1); break;
    case VK_NEXT: target = focused + (PageRows(hwnd, s) - 1); break;
    case VK_SPACE:
        if (focused >= 0 && !KeyDown(VK_CONTROL) && (s->extendedStyle & LVS_EX_CHECKBOXES)) {
            ToggleCheck(hwnd, s, focused);
            return;
        }
        if (focused >= 0 && KeyDown(VK_CONTROL) && !(Style(hwnd) & LVS_SINGLESEL)) {
            ChangeState(hwnd, s, focused, s->rows[static_cast<size_t>(focused)].state ^ LVIS_SELECTED, LVIS_SELECTED);
            s->selectionMark = focused;
        }
        return;
    case VK_RETURN:
        NotifySimple(hwnd, NM_RETURN);
        if (focused >= 0 && Valid(s, focused))
            NotifyActivate(hwnd, LVN_ITEMACTIVATE, focused, 0, POINT{});
        return;
    case VK_F2:
        if ((Style(hwnd) & LVS_EDITLABELS) && focused >= 0)
            BeginEdit(hwnd, s, focused);
        return;
    default: return;
    }
    target = std::clamp(target, 0, Count(s) - 1);
    if (KeyDown(VK_SHIFT) && !(Style(hwnd) & LVS_SINGLESEL))
        SelectRange(hwnd, s, MarkOrFocus(s, focused < 0 ? target : focused), target);
    else if (KeyDown(VK_CONTROL))
        SetState(hwnd, s, target, LVIS_FOCUSED, LVIS_FOCUSED);
    else
        SelectOnly(hwnd, s, target);
    EnsureVisible(hwnd, s, target, false);
}

void ButtonDown(HWND hwnd, ListViewState* s, WPARAM keys, POINT p, bool right) {
    if (s->edit)
        EndEdit(hwnd, s, false);
    const bool hadFocus = GetFocus() == hwnd;
    if (!hadFocus)
        SetFocus(hwnd);
    UINT flags = 0;
    int index = HitTest(hwnd, s, p, &flags, nullptr);
    // A plain click on the item that already has the focus and the selection renames it,
    // once the double-click time has passed without a second click.
    if (!right && hadFocus && index >= 0 && index == FocusedItem(s) && (Style(hwnd) & LVS_EDITLABELS) &&
        (s->rows[static_cast<size_t>(index)].state & LVIS_SELECTED) && !(keys & (MK_CONTROL | MK_SHIFT))) {
        s->editPending = index;
        SetTimer(hwnd, kLabelEditTimer, GetDoubleClickTime(), nullptr);
    }
    bool multi = !(Style(hwnd) & LVS_SINGLESEL);
    if (index < 0) {
        if (!(keys & (MK_CONTROL | MK_SHIFT)))
            SetState(hwnd, s, -1, 0, LVIS_SELECTED);
        return;
    }
    if (right) {
        if (!(s->rows[static_cast<size_t>(index)].state & LVIS_SELECTED))
            SelectOnly(hwnd, s, index);
        return;
    }
    // A click on the check box flips it and leaves the selection as it is.
    if ((flags & LVHT_ONITEMSTATEICON) && (s->extendedStyle & LVS_EX_CHECKBOXES)) {
        ToggleCheck(hwnd, s, index);
        return;
    }
    if (multi && (keys & MK_SHIFT))
        SelectRange(hwnd, s, MarkOrFocus(s, FocusedItem(s) < 0 ? index : FocusedItem(s)), index);
    else if (multi && (keys & MK_CONTROL)) {
        ChangeState(hwnd, s, index, s->rows[static_cast<size_t>(index)].state ^ LVIS_SELECTED, LVIS_SELECTED);
        SetState(hwnd, s, index, LVIS_FOCUSED, LVIS_FOCUSED);
        s->selectionMark = index;
    } else {
        SelectOnly(hwnd, s, index);
    }
}

// A column as wide as its widest text (and, for LVSCW_AUTOSIZE_USEHEADER, its title); column
// 0 also holds the item's indent, state image and icon.
int AutoWidth(HWND hwnd, const ListViewState* s, int column, bool withTitle) {
    ClientDc measure(hwnd);
    DcFont font(measure.dc(), s->font);
    int width = 0;
    for (int i = 0; i < Count(s); ++i) {
        std::string text = TextOf(hwnd, s, i, column);
        int extra = column == 0 ? PartsOf(s, i).iconRight : 0;
        width = std::max(width, extra + static_cast<int>(TextSize(measure.dc(), text.c_str(), static_cast<int>(text.size())).cx));
    }
    if (withTitle && s->header) {
        char title[260] = {};
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = title;
        item.cchTextMax = sizeof(title);
        SendMessageA(s->header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        width = std::max(width, static_cast<int>(TextSize(measure.dc(), title, static_cast<int>(std::strlen(title))).cx));
    }
    return width + 2 * kTextPad;
}

// Passes a notification of the header to the list's parent, in ANSI: the header talks to
// the list in Unicode.
LRESULT ForwardHeaderNews(HWND hwnd, WPARAM wParam, LPARAM lParam, UINT ansiCode) {
    HWND parent = GetParent(hwnd);
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (!parent)
        return 0;
    if (header->code == ansiCode)
        return SendMessageA(parent, WM_NOTIFY, wParam, lParam);
    NMHEADERW* wide = reinterpret_cast<NMHEADERW*>(lParam);
    NMHEADERA ansi{};
    ansi.hdr = wide->hdr;
    ansi.hdr.code = ansiCode;
    ansi.iItem = wide->iItem;
    ansi.iButton = wide->iButton;
    HDITEMA item{};
    std::string text;
    if (wide->pitem) {
        const HDITEMW& w = *wide->pitem;
        item = HDITEMA{w.mask, w.cxy, nullptr, w.hbm, 0, w.fmt, w.lParam, w.iImage, w.iOrder};
        if ((w.mask & HDI_TEXT) && w.pszText) {
            int length = WideCharToMultiByte(CP_ACP, 0, w.pszText, -1, nullptr, 0, nullptr, nullptr);
            text.resize(static_cast<size_t>(std::max(1, length)));
            WideCharToMultiByte(CP_ACP, 0, w.pszText, -1, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
            item.pszText = text.data();
            item.cchTextMax = static_cast<int>(text.size());
        }
        ansi.pitem = &item;
    }
    LRESULT answer = SendMessageA(parent, WM_NOTIFY, wParam, reinterpret_cast<LPARAM>(&ansi));
    if (wide->pitem)
        wide->pitem->cxy = item.cxy;  // a width the parent changed goes back to the header
    return answer;
}

// The header's news: the list acts on some, passes some to its parent in the parent's
// character set, and keeps the rest (tracking, key presses, filter edits) to itself.
LRESULT FromHeader(HWND hwnd, ListViewState* s, WPARAM wParam, LPARAM lParam) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    UINT code = header->code;
    UINT ansiCode = code <= HDN_ITEMCHANGINGW && code >= HDN_TRACKW ? code + 20 : code;
    switch (ansiCode) {
    case HDN_ITEMCHANGINGA:
    case HDN_ITEMCHANGEDA: {
        // What the list does to its own columns is no news to its parent.
        LRESULT answer = s->changingColumns ? 0 : ForwardHeaderNews(hwnd, wParam, lParam, ansiCode);
        if (ansiCode == HDN_ITEMCHANGEDA) {
            LayoutHeader(hwnd, s);
            Repaint(hwnd, s);
        }
        return answer;
    }
    case HDN_ITEMCLICKA: {
        NMLISTVIEW info{};
        info.iItem = -1;
        info.iSubItem = reinterpret_cast<const NMHEADERA*>(lParam)->iItem;
        Notify(hwnd, &info.hdr, LVN_COLUMNCLICK);
        return ForwardHeaderNews(hwnd, wParam, lParam, ansiCode);
    }
    case HDN_DIVIDERDBLCLICKA: {
        int column = reinterpret_cast<const NMHEADERA*>(lParam)->iItem;
        SendMessageA(hwnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(LVSCW_AUTOSIZE, 0));
        return ForwardHeaderNews(hwnd, wParam, lParam, ansiCode);
    }
    case HDN_BEGINDRAG:
    case HDN_ENDDRAG:
    case HDN_FILTERCHANGE: return ForwardHeaderNews(hwnd, wParam, lParam, ansiCode);
    default: return 0;
    }
}

// Where an icon view lays out an item nobody placed: rows of cells as wide as the icon
// spacing, as many to a row as the window holds.
POINT GridPosition(HWND hwnd, const ListViewState* s, int index) {
    bool small = (Style(hwnd) & LVS_TYPEMASK) == LVS_SMALLICON;
    int cx = GetSystemMetrics(SM_CXICONSPACING);
    int cy = small ? RowHeight(s) : GetSystemMetrics(SM_CYICONSPACING);
    int perRow = std::max(1, ClientWidth(hwnd) / std::max(1, cx));
    return POINT{(index % perRow) * cx, (index / perRow) * cy};
}

bool IconView(HWND hwnd) {
    DWORD view = Style(hwnd) & LVS_TYPEMASK;
    return view == LVS_ICON || view == LVS_SMALLICON;
}

// LVM_GETITEMPOSITION: an icon view's place of the item, less the scrolling; in the other
// views the row's left top, worked out without asking the header.
POINT ItemPosition(HWND hwnd, const ListViewState* s, int index) {
    if (IconView(hwnd)) {
        const Row& row = s->rows[static_cast<size_t>(index)];
        POINT at = row.placed ? row.position : GridPosition(hwnd, s, index);
        return POINT{at.x - s->origin.x, at.y - s->origin.y};
    }
    return POINT{-s->scrollX, HeaderHeight(hwnd, s) + (index - s->top) * RowHeight(s)};
}

// LVM_SCROLL in an icon view: by pixels, as far as the items reach.
void ScrollIcons(HWND hwnd, ListViewState* s, int dx, int dy) {
    POINT extent{0, 0};
    int cx = GetSystemMetrics(SM_CXICONSPACING);
    int cy = (Style(hwnd) & LVS_TYPEMASK) == LVS_SMALLICON ? RowHeight(s) : GetSystemMetrics(SM_CYICONSPACING);
    for (int i = 0; i < Count(s); ++i) {
        const Row& row = s->rows[static_cast<size_t>(i)];
        POINT at = row.placed ? row.position : GridPosition(hwnd, s, i);
        extent.x = std::max(extent.x, static_cast<LONG>(at.x + cx));
        extent.y = std::max(extent.y, static_cast<LONG>(at.y + cy));
    }
    RECT client = ClientRectOf(hwnd);
    s->origin.x = std::clamp(static_cast<int>(s->origin.x) + dx, 0, std::max(0, static_cast<int>(extent.x - client.right)));
    s->origin.y = std::clamp(static_cast<int>(s->origin.y) + dy, 0, std::max(0, static_cast<int>(extent.y - client.bottom)));
    Repaint(hwnd, s);
}

// Pointer tracking for hot items and hover selection.
void MouseMoved(HWND hwnd, ListViewState* s, POINT p) {
    if (!(s->extendedStyle & (LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE | LVS_EX_TWOCLICKACTIVATE)))
        return;
    TRACKMOUSEEVENT track{};
    track.cbSize = kTrackMouseEventSize;
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.hwndTrack = hwnd;
    track.dwHoverTime = HOVER_DEFAULT;
    TrackMouseEvent(&track);
    UINT flags = 0;
    int index = HitTest(hwnd, s, p, &flags, nullptr);
    if (index != s->hot) {
        RepaintRow(hwnd, s, s->hot);
        s->hot = index;
        RepaintRow(hwnd, s, index);
    }
}

}  // namespace

// A list its owner draws asks the owner for its rows' height: when it is made, and again
// whenever its position changes, so an owner can change the height later.
void MeasureOwnerDrawnRows(HWND hwnd, ListViewState* s) {
    if (!(Style(hwnd) & LVS_OWNERDRAWFIXED))
        return;
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_LISTVIEW;
    measure.CtlID = static_cast<UINT>(ControlId(hwnd));
    measure.itemHeight = static_cast<UINT>(ItemRowHeight(s->font, s->smallImages));
    SendMessageA(GetParent(hwnd), WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    s->rowHeight = static_cast<int>(measure.itemHeight);
}

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ListViewState* s = AttachedState<ListViewState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        // The owner says which character set it wants its notifications in.
        HWND parent = GetParent(hwnd);
        LRESULT format = parent ? SendMessageA(parent, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(hwnd), NF_QUERY) : 0;
        UnicodeFormatMessage(hwnd, CCM_SETUNICODEFORMAT, format == NFR_UNICODE);
        s->created = true;
        if (ReportView(hwnd))
            EnsureHeader(hwnd, s);
        MeasureOwnerDrawnRows(hwnd, s);
        LayoutHeader(hwnd, s);
        return 0;
    }
    case WM_NOTIFYFORMAT:
        // The list reads its own children's news (its header's) in Unicode.
        if (lParam == NF_QUERY)
            return NFR_UNICODE;
        if (lParam == NF_REQUERY && GetParent(hwnd)) {
            LRESULT format = SendMessageA(GetParent(hwnd), WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(hwnd), NF_QUERY);
            UnicodeFormatMessage(hwnd, CCM_SETUNICODEFORMAT, format == NFR_UNICODE);
        }
        return UnicodeFormatMessage(hwnd, CCM_GETUNICODEFORMAT, 0) ? NFR_UNICODE : NFR_ANSI;
    case WM_COMMAND:
        // The editor losing the focus ends the rename, keeping the text; the editor's news
        // stays with the list.
        if (s->edit && reinterpret_cast<HWND>(lParam) == s->edit && HIWORD(wParam) == EN_KILLFOCUS)
            EndEdit(hwnd, s, false);
        return 0;
    case WM_DESTROY:
        if (s->ownStateImages)
            ImageList_Destroy(s->ownStateImages);
        // The image lists the program gave go with the list, unless it shares them.
        if (!(Style(hwnd) & LVS_SHAREIMAGELISTS)) {
            // Once each, however many kinds a list serves.
            std::set<HIMAGELIST> given{s->normalImages, s->smallImages, s->stateImages};
            given.erase(nullptr);
            given.erase(s->ownStateImages);
            for (HIMAGELIST images : given)
                ImageList_Destroy(images);
            s->normalImages = s->smallImages = s->stateImages = nullptr;
        }
        s->ownStateImages = nullptr;
        if (!s->rows.empty() && !OwnerData(hwnd)) {
            NMLISTVIEW info{};
            info.iItem = -1;
            if (!Notify(hwnd, &info.hdr, LVN_DELETEALLITEMS))
                for (int i = 0; i < Count(s); ++i) {
                    NMLISTVIEW each{};
                    each.iItem = i;
                    each.lParam = s->rows[static_cast<size_t>(i)].param;
                    Notify(hwnd, &each.hdr, LVN_DELETEITEM);
                }
        }
        return 0;
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<ListViewState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (s->header)
            SendMessageA(s->header, WM_SETFONT, wParam, lParam);
        LayoutHeader(hwnd, s);
        Repaint(hwnd, s);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETREDRAW:
        s->redraw = wParam != 0;
        if (s->redraw) {
            UpdateScroll(hwnd, s);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_STYLECHANGING: {
        // Whether the list is virtual is settled when it is made.
        STYLESTRUCT* change = reinterpret_cast<STYLESTRUCT*>(lParam);
        if (change && wParam == static_cast<WPARAM>(GWL_STYLE))
            change->styleNew = (change->styleNew & ~LVS_OWNERDATA) | (change->styleOld & LVS_OWNERDATA);
        return 0;
    }
    case WM_STYLECHANGED:
        if (wParam == static_cast<WPARAM>(GWL_STYLE)) {
            const STYLESTRUCT* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
            if (ReportView(hwnd))
                EnsureHeader(hwnd, s);
            LayoutHeader(hwnd, s);
            // The same style again changes nothing to show.
            if (!change || change->styleOld != change->styleNew)
                InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
        if (msg == WM_WINDOWPOSCHANGED) {
            // Moved or sized, an owner-drawn list asks its rows' height again.
            const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
            if (!pos || (pos->flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE))
                MeasureOwnerDrawnRows(hwnd, s);
            s->top = std::clamp(s->top, 0, std::max(0, Count(s) - PageRows(hwnd, s)));
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        LayoutHeader(hwnd, s);
        UpdateScroll(hwnd, s);
        if (msg == WM_WINDOWPOSCHANGED)
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        return 0;
    case WM_ERASEBKGND:
        if (wParam)
            FillBackground(hwnd, s, reinterpret_cast<HDC>(wParam), ClientRectOf(hwnd));
        return 1;
    case WM_PAINT:
        if (!s->redraw && !wParam) {
            // While redrawing is off, what was invalid is only validated.
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc, true); });
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc, false); });
    case WM_MOUSEMOVE: MouseMoved(hwnd, s, PointFromLParam(lParam)); return 0;
    case WM_MOUSELEAVE:
        RepaintRow(hwnd, s, s->hot);
        s->hot = -1;
        return 0;
    case WM_MOUSEHOVER:
        // With one-click activation or hot-track selection, resting on an item selects it.
        if (s->extendedStyle & (LVS_EX_ONECLICKACTIVATE | LVS_EX_TRACKSELECT)) {
            UINT flags = 0;
            int index = HitTest(hwnd, s, PointFromLParam(lParam), &flags, nullptr);
            if (index >= 0 && !(s->rows[static_cast<size_t>(index)].state & LVIS_SELECTED))
                SelectOnly(hwnd, s, index);
        }
        return 0;
    case WM_TIMER:
        if (wParam != kLabelEditTimer)
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        KillTimer(hwnd, kLabelEditTimer);
        if (Valid(s, s->editPending) && s->editPending == FocusedItem(s) && GetFocus() == hwnd)
            BeginEdit(hwnd, s, s->editPending);
        s->editPending = -1;
        return 0;
    case WM_ENABLE: Repaint(hwnd, s); return 0;  // the colours follow the enabled state
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = msg == WM_SETFOCUS;
        Repaint(hwnd, s);
        NotifySimple(hwnd, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: ButtonDown(hwnd, s, wParam, PointFromLParam(lParam), msg == WM_RBUTTONDOWN); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        UINT flags = 0;
        int sub = 0;
        POINT p = PointFromLParam(lParam);
        int index = HitTest(hwnd, s, p, &flags, &sub);
        LRESULT answered = NotifyActivate(hwnd, msg == WM_LBUTTONUP ? NM_CLICK : NM_RCLICK, index, sub, p);
        if (msg == WM_RBUTTONUP)
            ContextMenuUnlessHandled(hwnd, answered, p);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        KillTimer(hwnd, kLabelEditTimer);
        s->editPending = -1;
        UINT flags = 0;
        int sub = 0;
        POINT p = PointFromLParam(lParam);
        int index = HitTest(hwnd, s, p, &flags, &sub);
        // The second click of a double click on a check box flips it again.
        if (index >= 0 && (flags & LVHT_ONITEMSTATEICON) && (s->extendedStyle & LVS_EX_CHECKBOXES))
            ToggleCheck(hwnd, s, index);
        NotifyActivate(hwnd, NM_DBLCLK, index, sub, p);
        if (index >= 0)
            NotifyActivate(hwnd, LVN_ITEMACTIVATE, index, sub, p);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // A report whose rows all fit but whose columns do not turns the wheel sideways.
        if (Count(s) <= PageRows(hwnd, s) && MaxScrollX(hwnd, s) > 0)
            SetScrollX(hwnd, s, s->scrollX - notches * kWheelLines * ScrollXLine(hwnd, s));
        else
            SetTop(hwnd, s, s->top - notches * kWheelLines);
        return 0;
    }
    case WM_HSCROLL: {
        if (!ReportView(hwnd))
            return 0;
        int x = s->scrollX;
        switch (LOWORD(wParam)) {
        case SB_LINELEFT: x -= ScrollXLine(hwnd, s); break;
        case SB_LINERIGHT: x += ScrollXLine(hwnd, s); break;
        case SB_PAGELEFT: x -= ClientWidth(hwnd); break;
        case SB_PAGERIGHT: x += ClientWidth(hwnd); break;
        case SB_LEFT: x = 0; break;
        case SB_RIGHT: x = MaxScrollX(hwnd, s); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: x = ScrollTrackPosition(hwnd, SB_HORZ); break;
        default: return 0;
        }
        SetScrollX(hwnd, s, x);
        return 0;
    }
    case WM_VSCROLL:
        if (auto top = ScrollRequestTop(hwnd, SB_VERT, LOWORD(wParam), s->top, 1, PageRows(hwnd, s), Count(s)))
            SetTop(hwnd, s, *top);
        return 0;
    case WM_KEYDOWN: KeyPressed(hwnd, s, wParam); return 0;
    case WM_CHAR: CharPressed(hwnd, s, wParam); return 0;
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header || header->hwndFrom != s->header)
            return 0;
        return FromHeader(hwnd, s, wParam, lParam);
    }

    case LVM_GETITEMCOUNT: return Count(s);
    case LVM_INSERTITEMA: return Insert(hwnd, s, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM: return Delete(hwnd, s, static_cast<int>(wParam));
    case LVM_DELETEALLITEMS: {
        if (s->edit)
            EndEdit(hwnd, s, true);
        NMLISTVIEW info{};
        info.iItem = -1;
        // An owner answering TRUE wants no LVN_DELETEITEM for each item.
        bool quiet = Notify(hwnd, &info.hdr, LVN_DELETEALLITEMS) != 0 || OwnerData(hwnd);
        if (!quiet)
            for (int i = 0; i < Count(s); ++i) {
                NMLISTVIEW each{};
                each.iItem = i;
                each.lParam = s->rows[static_cast<size_t>(i)].param;
                Notify(hwnd, &each.hdr, LVN_DELETEITEM);
            }
        s->rows.clear();
        s->top = 0;
        s->selectionMark = -1;
        UpdateScroll(hwnd, s);
        Repaint(hwnd, s);
        return TRUE;
    }
    case LVM_SETITEMA: {
        const LVITEMA* in = reinterpret_cast<const LVITEMA*>(lParam);
        // A virtual item is the owner's: its states change through LVM_SETITEMSTATE only.
        if (!in || !Valid(s, in->iItem) || in->iSubItem < 0 || OwnerData(hwnd))
            return FALSE;
        return in->iSubItem == 0 ? SetMainItem(hwnd, s, in->iItem, in) : SetSubItem(hwnd, s, in->iItem, in);
    }
    case LVM_GETITEMA: return GetItem(hwnd, s, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMTEXTA: {
        LVITEMA* in = reinterpret_cast<LVITEMA*>(lParam);
        int index = static_cast<int>(wParam);
        if (!in || !Valid(s, index) || in->iSubItem < 0 || OwnerData(hwnd))
            return FALSE;
        LVITEMA copy = *in;
        copy.iItem = index;
        copy.mask = LVIF_TEXT;
        return copy.iSubItem == 0 ? SetMainItem(hwnd, s, index, &copy) : SetSubItem(hwnd, s, index, &copy);
    }
    case LVM_GETITEMTEXTA: {
        LVITEMA* out = reinterpret_cast<LVITEMA*>(lParam);
        int index = static_cast<int>(wParam);
        if (!out || !Valid(s, index) || !out->pszText || out->cchTextMax <= 0)
            return 0;
        return CopyTextOut(TextOf(hwnd, s, index, out->iSubItem), out->pszText, out->cchTextMax);
    }
    case LVM_SETITEMSTATE: {
        const LVITEMA* in = reinterpret_cast<const LVITEMA*>(lParam);
        int index = static_cast<int>(wParam);
        if (!in || (index != -1 && !Valid(s, index)))
            return FALSE;
        return SetState(hwnd, s, index, in->state, in->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE: {
        int index = static_cast<int>(wParam);
        return Valid(s, index) ? StateWithCallbacks(hwnd, s, index, static_cast<UINT>(lParam)) : 0;
    }
    case LVM_GETNEXTITEM: {
        int start = static_cast<int>(wParam);
        UINT flags = LOWORD(lParam);
        UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
        // Rows have no neighbours sideways.
        if ((flags & (LVNI_TOLEFT | LVNI_TORIGHT)) && !IconView(hwnd))
            return -1;
        if (flags & LVNI_ABOVE) {
            for (int i = start - 1; i >= 0; --i)
                if ((s->rows[static_cast<size_t>(i)].state & wanted) == wanted)
                    return i;
            return -1;
        }
        for (int i = start + 1; i < Count(s); ++i)
            if ((s->rows[static_cast<size_t>(i)].state & wanted) == wanted)
                return i;
        return -1;
    }
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s->rows.begin(), s->rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK: return s->selectionMark;
    case LVM_SETSELECTIONMARK: {
        int previous = s->selectionMark;
        s->selectionMark = static_cast<int>(lParam);
        return previous;
    }
    case LVM_FINDITEMA: return Find(hwnd, s, static_cast<int>(wParam), reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_GETITEMRECT: {
        RECT* r = reinterpret_cast<RECT*>(lParam);
        int index = static_cast<int>(wParam);
        if (!r || !Valid(s, index))
            return FALSE;
        return ItemPartRect(hwnd, s, index, r->left, r) ? TRUE : FALSE;
    }
    case LVM_GETSUBITEMRECT: {
        // Sub-items are a report's; sub-item 0 needs an item, the others only a column.
        RECT* r = reinterpret_cast<RECT*>(lParam);
        int index = static_cast<int>(wParam);
        if (!r || !ReportView(hwnd) || r->top < 0)
            return FALSE;
        if (r->top == 0)
            return Valid(s, index) && ItemPartRect(hwnd, s, index, r->left, r) ? TRUE : FALSE;
        return SubItemPartRect(hwnd, s, index, r->top, r->left, r) ? TRUE : FALSE;
    }
    case LVM_GETITEMPOSITION: {
        POINT* p = reinterpret_cast<POINT*>(lParam);
        int index = static_cast<int>(wParam);
        if (!p || !Valid(s, index))
            return FALSE;
        *p = ItemPosition(hwnd, s, index);
        return TRUE;
    }
    case LVM_SETITEMPOSITION:
    case LVM_SETITEMPOSITION32: {
        // Only the icon views place items where they are told.
        int index = static_cast<int>(wParam);
        if (!IconView(hwnd) || !Valid(s, index) || (msg == LVM_SETITEMPOSITION32 && !lParam))
            return FALSE;
        POINT at = msg == LVM_SETITEMPOSITION32 ? *reinterpret_cast<const POINT*>(lParam) : PointFromLParam(lParam);
        Row& row = s->rows[static_cast<size_t>(index)];
        row.position = POINT{at.x + s->origin.x, at.y + s->origin.y};
        row.placed = true;
        Repaint(hwnd, s);
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        LVHITTESTINFO* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        if (msg == LVM_SUBITEMHITTEST)
            return SubItemHitTest(hwnd, s, info);
        info->iItem = HitTest(hwnd, s, info->pt, &info->flags, nullptr);
        return info->iItem;
    }
    case LVM_GETTOPINDEX: return s->top;
    case LVM_GETCOUNTPERPAGE:
        // Icon views show all their items: the page is the whole list.
        if (s->created && ((Style(hwnd) & LVS_TYPEMASK) == LVS_ICON || (Style(hwnd) & LVS_TYPEMASK) == LVS_SMALLICON))
            return Count(s);
        return s->created ? PageRows(hwnd, s) : 0;
    case LVM_ENSUREVISIBLE:
        if (!Valid(s, static_cast<int>(wParam)))
            return FALSE;
        EnsureVisible(hwnd, s, static_cast<int>(wParam), lParam != 0);
        return TRUE;
    case LVM_SCROLL:
        if (IconView(hwnd)) {
            ScrollIcons(hwnd, s, static_cast<int>(wParam), static_cast<int>(lParam));
            return TRUE;
        }
        SetScrollX(hwnd, s, s->scrollX + static_cast<int>(wParam));
        SetTop(hwnd, s, s->top + static_cast<int>(lParam) / RowHeight(s));
        return TRUE;
    case LVM_GETVIEWRECT: {
        RECT* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return FALSE;
        *r = RECT{0, -s->top * RowHeight(s), TotalWidth(s), (Count(s) - s->top) * RowHeight(s)};
        return TRUE;
    }
    case LVM_GETORIGIN: {
        POINT* p = reinterpret_cast<POINT*>(lParam);
        if (!p)
            return FALSE;
        // Report and list views are laid out from their first row, not from an origin.
        if (!IconView(hwnd)) {
            *p = POINT{0, s->top * RowHeight(s)};
            return FALSE;
        }
        *p = s->origin;
        return TRUE;
    }
    case LVM_REDRAWITEMS:
        for (int i = std::max(0, static_cast<int>(wParam)); i <= std::min(static_cast<int>(lParam), Count(s) - 1); ++i)
            RepaintRow(hwnd, s, i);
        return TRUE;
    case LVM_UPDATE: RepaintRow(hwnd, s, static_cast<int>(wParam)); return TRUE;
    case LVM_SORTITEMS: {
        PFNLVCOMPARE compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare || OwnerData(hwnd))
            return FALSE;  // a virtual list's owner sorts its own data
        LPARAM data = static_cast<LPARAM>(wParam);
        std::stable_sort(s->rows.begin(), s->rows.end(),
                         [&](const Row& a, const Row& b) { return compare(a.param, b.param, data) < 0; });
        Repaint(hwnd, s);
        return TRUE;
    }
    case LVM_SORTITEMSEX: {
        // The comparison is given the items' indexes; the items stay where they are until
        // the order is settled, so the callback may read them by index meanwhile.
        PFNLVCOMPARE compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare || OwnerData(hwnd))
            return FALSE;
        LPARAM data = static_cast<LPARAM>(wParam);
        std::vector<int> order(s->rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b, data) < 0; });
        std::vector<Row> sorted;
        sorted.reserve(order.size());
        for (int i : order)
            sorted.push_back(std::move(s->rows[static_cast<size_t>(i)]));
        s->rows = std::move(sorted);
        Repaint(hwnd, s);
        return TRUE;
    }
    case LVM_SETCOLUMNORDERARRAY:
    case LVM_GETCOLUMNORDERARRAY: {
        if (!s->header)
            return FALSE;
        LRESULT done = SendMessageA(s->header, msg == LVM_SETCOLUMNORDERARRAY ? HDM_SETORDERARRAY : HDM_GETORDERARRAY,
                                    wParam, lParam);
        if (msg == LVM_SETCOLUMNORDERARRAY && done) {
            LayoutHeader(hwnd, s);
            Repaint(hwnd, s);
        }
        return done;
    }
    case LVM_GETVIEW: return Style(hwnd) & LVS_TYPEMASK;
    case LVM_SETVIEW: {
        // The four classic views are the LVS_TYPEMASK styles; tiles are not drawn here.
        if (wParam > LV_VIEW_LIST)
            return -1;
        DWORD style = Style(hwnd);
        if ((style & LVS_TYPEMASK) != wParam)
            SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~LVS_TYPEMASK) | wParam));
        return 1;
    }
    case LVM_INSERTCOLUMNA: {
        const LVCOLUMNA* in = reinterpret_cast<const LVCOLUMNA*>(lParam);
        if (!in || !EnsureHeader(hwnd, s))
            return -1;
        HDITEMA item{};
        item.mask = HDI_FORMAT | HDI_WIDTH;
        item.fmt = HDF_STRING | ((in->mask & LVCF_FMT) ? (in->fmt & LVCFMT_JUSTIFYMASK) : 0);
        item.cxy = (in->mask & LVCF_WIDTH) ? in->cx : 0;
        if ((in->mask & LVCF_TEXT) && in->pszText) {
            item.mask |= HDI_TEXT;
            item.pszText = in->pszText;
        }
        if (in->mask & LVCF_ORDER) {
            item.mask |= HDI_ORDER;
            item.iOrder = in->iOrder;
        }
        s->changingColumns = true;
        LRESULT at = SendMessageA(s->header, HDM_INSERTITEMA, wParam, reinterpret_cast<LPARAM>(&item));
        s->changingColumns = false;
        // Sub-items move with their column.
        if (at >= 1)
            for (Row& row : s->rows) {
                if (static_cast<size_t>(at) < row.texts.size()) {
                    row.texts.insert(row.texts.begin() + at, std::string());
                    row.callback.insert(row.callback.begin() + at, false);
                }
                if (static_cast<size_t>(at) < row.subImages.size())
                    row.subImages.insert(row.subImages.begin() + at, 0);
            }
        LayoutHeader(hwnd, s);
        Repaint(hwnd, s);
        return at;
    }
    case LVM_DELETECOLUMN: {
        int column = static_cast<int>(wParam);
        if (!s->header)
            return FALSE;
        s->changingColumns = true;
        bool deleted = SendMessageA(s->header, HDM_DELETEITEM, wParam, 0) != 0;
        s->changingColumns = false;
        if (!deleted)
            return FALSE;
        for (Row& row : s->rows) {
            if (column >= 1 && static_cast<size_t>(column) < row.texts.size()) {
                row.texts.erase(row.texts.begin() + column);
                row.callback.erase(row.callback.begin() + column);
            }
            if (column >= 1 && static_cast<size_t>(column) < row.subImages.size())
                row.subImages.erase(row.subImages.begin() + column);
        }
        LayoutHeader(hwnd, s);
        Repaint(hwnd, s);
        return TRUE;
    }
    case LVM_GETCOLUMNA:
    case LVM_SETCOLUMNA: {
        LVCOLUMNA* column = reinterpret_cast<LVCOLUMNA*>(lParam);
        if (!column || !s->header)
            return FALSE;
        HDITEMA item{};
        item.mask = HDI_FORMAT | HDI_WIDTH | HDI_ORDER;
        if (msg == LVM_GETCOLUMNA) {
            if ((column->mask & LVCF_TEXT) && column->pszText) {
                item.mask |= HDI_TEXT;
                item.pszText = column->pszText;
                item.cchTextMax = column->cchTextMax;
            }
            if (!SendMessageA(s->header, HDM_GETITEMA, wParam, reinterpret_cast<LPARAM>(&item)))
                return FALSE;
            if (column->mask & LVCF_FMT)
                column->fmt = item.fmt & LVCFMT_JUSTIFYMASK;
            if (column->mask & LVCF_WIDTH)
                column->cx = item.cxy;
            if (column->mask & LVCF_SUBITEM)
                column->iSubItem = static_cast<int>(wParam);
            if (column->mask & LVCF_ORDER)
                column->iOrder = item.iOrder;
            return TRUE;
        }
        item.mask = 0;
        if (column->mask & LVCF_FMT) {
            item.mask |= HDI_FORMAT;
            item.fmt = HDF_STRING | (column->fmt & LVCFMT_JUSTIFYMASK);
        }
        if (column->mask & LVCF_WIDTH) {
            item.mask |= HDI_WIDTH;
            item.cxy = column->cx;
        }
        if ((column->mask & LVCF_TEXT) && column->pszText) {
            item.mask |= HDI_TEXT;
            item.pszText = column->pszText;
        }
        s->changingColumns = true;
        LRESULT done = SendMessageA(s->header, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&item));
        s->changingColumns = false;
        LayoutHeader(hwnd, s);
        Repaint(hwnd, s);
        return done;
    }
    case LVM_GETCOLUMNWIDTH: {
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        if (!s->header || !SendMessageA(s->header, HDM_GETITEMA, wParam, reinterpret_cast<LPARAM>(&item)))
            return 0;
        return item.cxy;
    }
    case LVM_SETCOLUMNWIDTH: {
        int width = static_cast<int>(static_cast<short>(LOWORD(lParam)));
        if (width == LVSCW_AUTOSIZE_USEHEADER) {
            int column = static_cast<int>(wParam);
            width = AutoWidth(hwnd, s, column, true);
            // The right-most column also reaches to the list's right edge.
            RECT span = HeaderSpan(s, column);
            if (column >= 0 && column < ColumnCount(s) && span.right == TotalWidth(s))
                width = std::max(width, ClientWidth(hwnd) - static_cast<int>(span.left));
        } else if (width == LVSCW_AUTOSIZE) {
            width = AutoWidth(hwnd, s, static_cast<int>(wParam), false);
        }
        HDITEMA item{};
        item.mask = HDI_WIDTH;
        item.cxy = width;
        LRESULT done = s->header ? SendMessageA(s->header, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&item)) : 0;
        LayoutHeader(hwnd, s);
        Repaint(hwnd, s);
        return done;
    }
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(s->header);
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL   ? s->smallImages
                                         : wParam == LVSIL_STATE ? s->stateImages
                                                                 : s->normalImages);
    case LVM_SETIMAGELIST: {
        HIMAGELIST* slot = wParam == LVSIL_SMALL ? &s->smallImages : wParam == LVSIL_STATE ? &s->stateImages : &s->normalImages;
        HIMAGELIST previous = *slot;
        *slot = reinterpret_cast<HIMAGELIST>(lParam);
        // The headings draw their images from the small icons.
        if (wParam == LVSIL_SMALL && s->header)
            SendMessageA(s->header, HDM_SETIMAGELIST, 0, lParam);
        UpdateScroll(hwnd, s);
        Repaint(hwnd, s);
        return reinterpret_cast<LRESULT>(previous);
    }
    case LVM_GETBKCOLOR: return s->back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s->back;
    case LVM_SETBKCOLOR:
        // A colour of its own ends a transparent background.
        s->back = static_cast<COLORREF>(lParam);
        s->extendedStyle &= ~LVS_EX_TRANSPARENTBKGND;
        Repaint(hwnd, s);
        return TRUE;
    case LVM_GETTEXTBKCOLOR: return s->textBack == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s->textBack;
    case LVM_SETTEXTBKCOLOR: s->textBack = static_cast<COLORREF>(lParam); Repaint(hwnd, s); return TRUE;
    case LVM_GETTEXTCOLOR: return s->text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s->text;
    case LVM_SETTEXTCOLOR: s->text = static_cast<COLORREF>(lParam); Repaint(hwnd, s); return TRUE;
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return s->extendedStyle;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD previous = s->extendedStyle;
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        s->extendedStyle = (s->extendedStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        DWORD turnedOn = s->extendedStyle & ~previous;
        DWORD turnedOff = previous & ~s->extendedStyle;
        // Check boxes bring their own state images: none, unchecked, checked. Turned on,
        // they start every item unchecked; turned off, the items keep their states.
        if ((s->extendedStyle & LVS_EX_CHECKBOXES) && !s->stateImages) {
            if (!s->ownStateImages)
                s->ownStateImages = look::MakeCheckBoxStateImages();
            s->stateImages = s->ownStateImages;
        }
        if ((turnedOff & LVS_EX_CHECKBOXES) && s->stateImages == s->ownStateImages)
            s->stateImages = nullptr;
        for (int i = 0; i < Count(s); ++i) {
            if (turnedOn & LVS_EX_CHECKBOXES)
                s->rows[static_cast<size_t>(i)].state &= ~LVIS_STATEIMAGEMASK;
            UncheckedIfNoCheckState(s, i);
        }
        // A transparent background is no colour at all: the parent shows through.
        if (turnedOn & LVS_EX_TRANSPARENTBKGND)
            s->back = CLR_NONE;
        if ((s->extendedStyle & LVS_EX_HEADERINALLVIEWS) && !ReportView(hwnd))
            EnsureHeader(hwnd, s);
        LayoutHeader(hwnd, s);
        Repaint(hwnd, s);
        return previous;
    }
    case LVM_GETCALLBACKMASK: return s->callbackMask;
    case LVM_SETCALLBACKMASK: s->callbackMask = static_cast<UINT>(wParam); return TRUE;
    case LVM_SETITEMCOUNT: {
        if (!OwnerData(hwnd)) {
            s->rows.reserve(wParam);
            return TRUE;
        }
        // A virtual list has as many items as it is told; those that stay keep their states.
        int count = static_cast<int>(std::min<WPARAM>(wParam, 100000000));
        s->rows.resize(static_cast<size_t>(count));
        if (s->selectionMark >= count)
            s->selectionMark = -1;
        if (!(lParam & LVSICF_NOSCROLL))
            s->top = std::clamp(s->top, 0, std::max(0, count - PageRows(hwnd, s)));
        UpdateScroll(hwnd, s);
        if (!(lParam & LVSICF_NOINVALIDATEALL))
            Repaint(hwnd, s);
        return TRUE;
    }
    case LVM_GETHOTITEM: return s->hot;
    case LVM_SETHOTITEM: {
        int previous = s->hot;
        s->hot = static_cast<int>(wParam);
        return previous;
    }
    case LVM_GETSTRINGWIDTHA: {
        LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
        if (!IsCallerText(text))
            return 0;
        ClientDc measure(hwnd);
        DcFont font(measure.dc(), s->font);
        return TextSize(measure.dc(), text, static_cast<int>(std::strlen(text))).cx;
    }
    case LVM_EDITLABELA: {
        // Renaming needs the list, or its editor, to have the focus.
        HWND focus = GetFocus();
        if (focus != hwnd && (!s->edit || focus != s->edit))
            return 0;
        return reinterpret_cast<LRESULT>(BeginEdit(hwnd, s, static_cast<int>(wParam)));
    }
    case LVM_CANCELEDITLABEL:
        // The editor goes; what was typed so far still reaches the item.
        EndEdit(hwnd, s, false);
        return TRUE;
    case LVM_MAPINDEXTOID:
        return !OwnerData(hwnd) && Valid(s, static_cast<int>(wParam)) ? s->rows[static_cast<size_t>(wParam)].id : -1;
    case LVM_MAPIDTOINDEX: {
        if (OwnerData(hwnd))
            return -1;
        for (int i = 0; i < Count(s); ++i)
            if (s->rows[static_cast<size_t>(i)].id == static_cast<int>(wParam))
                return i;
        return -1;
    }
    case LVM_GETITEMSPACING: {
        // Between icons: the icon spacing beyond an icon of the system's size, plus the
        // images' own size when the view has them.
        HIMAGELIST images = wParam ? s->smallImages : s->normalImages;
        int cx = 0;
        int cy = 0;
        if (images)
            ImageList_GetIconSize(images, &cx, &cy);
        cx += GetSystemMetrics(SM_CXICONSPACING) - GetSystemMetrics(SM_CXICON);
        cy += GetSystemMetrics(SM_CYICONSPACING) - GetSystemMetrics(SM_CYICON);
        return MAKELONG(cx, cy);
    }
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(s->edit);
    case LVM_CREATEDRAGIMAGE: return 0;
    case LVM_ARRANGE: return TRUE;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterListViewClass() { RegisterControlClass(WC_LISTVIEW, ListViewProc, CS_DBLCLKS); }

}  // namespace corvale::controls
