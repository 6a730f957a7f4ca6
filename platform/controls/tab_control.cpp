#include "platform/controls/tab_control.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/up_down.h"
#include "platform/controls/unicode_format.h"

namespace corvale::controls {

namespace {

constexpr int kRowStart = 2;     // tabs start this far from the edge
constexpr int kSelectedGrow = 2;  // the selected tab stands out by this much
constexpr int kPaneMargin = 4;    // from the client edge to the display area
constexpr int kImageGap = 3;
constexpr int kScrollerId = 1;
constexpr int kDefaultPadX = 6;
constexpr int kDefaultPadY = 3;
constexpr int kDefaultFixedWidth = 96;  // a TCS_FIXEDWIDTH tab before TCM_SETITEMSIZE

struct TabItem {
    std::string text;
    int image = -1;
    // The program's data: an LPARAM, or as many bytes as TCM_SETITEMEXTRA asked for,
    // which the caller's TCITEM carries from where its lParam begins.
    std::vector<BYTE> extra;
    DWORD state = 0;
    RECT rect{};
    int row = 0;
};

struct TabState {
    std::vector<TabItem> items;
    int selected = -1;
    int focus = -1;
    int firstVisible = 0;
    int rows = 1;
    int padX = kDefaultPadX;
    int padY = kDefaultPadY;
    int fixedWidth = kDefaultFixedWidth;
    int fixedHeight = 0;
    // The narrowest a tab may be; negative: the default, which holds a few characters.
    int minWidth = -1;
    HFONT font = nullptr;
    HIMAGELIST images = nullptr;
    HWND scroller = nullptr;
    HWND tooltips = nullptr;
    bool focused = false;
    DWORD extendedStyle = 0;
    size_t extraBytes = sizeof(LPARAM);
};

int Count(const TabState* s) { return static_cast<int>(s->items.size()); }
bool Valid(const TabState* s, int i) { return i >= 0 && i < Count(s); }
bool IsButtons(HWND hwnd) { return (StyleOf(hwnd) & TCS_BUTTONS) != 0; }

SIZE ImageSize(const TabState* s) {
    int cx = 0;
    int cy = 0;
    if (s->images)
        ImageList_GetIconSize(s->images, &cx, &cy);
    return SIZE{cx, cy};
}

// A tab is its label (or icon) with the padding above and below, less the line the
// tabs share with the display area.
int TabHeight(const TabState* s) {
    if (s->fixedHeight)
        return s->fixedHeight;
    return std::max(FontHeight(s->font), static_cast<int>(ImageSize(s).cy)) + 2 * s->padY - 1;
}

// The narrowest a measured tab may be unless the program says otherwise: six average
// characters and the padding.
int DefaultMinWidth(HWND hwnd, const TabState* s) {
    ClientDc client(hwnd);
    DcFont font(client.dc(), s->font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(client.dc(), &metrics);
    return 6 * metrics.tmAveCharWidth + 2 * s->padX;
}

int TabWidth(HWND hwnd, const TabState* s, const TabItem& item) {
    // A fixed width always leaves room for the icon.
    if (StyleOf(hwnd) & TCS_FIXEDWIDTH) {
        int width = s->fixedWidth;
        if (s->images)
            width = std::max(width, static_cast<int>(ImageSize(s).cx) + 4);
        if (width > 0)
            return std::max(width, s->minWidth);
    }
    ClientDc client(hwnd);
    DcFont font(client.dc(), s->font);
    int width = TextSize(client.dc(), item.text.c_str(), static_cast<int>(item.text.size())).cx + 2 * s->padX;
    if (item.image >= 0 && s->images)
        width += ImageSize(s).cx + kImageGap;
    return std::max(width, s->minWidth >= 0 ? s->minWidth : DefaultMinWidth(hwnd, s));
}

// How deep the tabs reach into the control from the edge they lie on.
int TabAreaDepth(const TabState* s) { return kRowStart + s->rows * TabHeight(s); }

// The edge the tabs lie on: the top or the bottom, or with TCS_VERTICAL the left or the
// right side (TCS_RIGHT is TCS_BOTTOM's bit).
struct TabSide {
    bool vertical;
    bool far;  // bottom, or right
};

TabSide SideOf(HWND hwnd) {
    DWORD style = StyleOf(hwnd);
    return TabSide{(style & TCS_VERTICAL) != 0, (style & TCS_BOTTOM) != 0};
}

// Takes `depth` off the edge of `r` the tabs lie on (a negative depth adds it).
void CutTabEdge(TabSide side, RECT& r, int depth) {
    if (side.vertical)
        (side.far ? r.right : r.left) += side.far ? -depth : depth;
    else
        (side.far ? r.bottom : r.top) += side.far ? -depth : depth;
}

void UpdateScroller(HWND hwnd, TabState* s, bool overflow);

// Widens the tabs of each row, measured along the line, so that every row reaches `end`;
// the room left is shared out evenly, what does not divide going to the last tabs.
void StretchRows(TabState* s, int end) {
    for (int row = 0; row < s->rows; ++row) {
        std::vector<TabItem*> tabs;
        for (TabItem& item : s->items)
            if (item.row == row)
                tabs.push_back(&item);
        if (tabs.empty() || tabs.back()->rect.right >= end)
            continue;
        int room = end - tabs.back()->rect.right;
        int count = static_cast<int>(tabs.size());
        int shift = 0;
        for (int i = 0; i < count; ++i) {
            int grow = room / count + (i >= count - room % count ? 1 : 0);
            tabs[static_cast<size_t>(i)]->rect.left += shift;
            shift += grow;
            tabs[static_cast<size_t>(i)]->rect.right += shift;
        }
    }
}

// Places every tab: one row that may scroll, or as many rows as the tabs need. Vertical
// tabs run down the side in as many columns as they need.
void Layout(HWND hwnd, TabState* s) {
    RECT client = ClientRectOf(hwnd);
    TabSide side = SideOf(hwnd);
    int depth = TabHeight(s);
    bool multi = side.vertical || (StyleOf(hwnd) & TCS_MULTILINE) != 0;
    int lineEnd = side.vertical ? client.bottom : client.right;
    // Measured along the line first: left and right are where the tab starts and ends.
    int x = kRowStart;
    int row = 0;
    for (int i = 0; i < Count(s); ++i) {
        TabItem& item = s->items[static_cast<size_t>(i)];
        int width = TabWidth(hwnd, s, item);
        if (multi && x > kRowStart && x + width > lineEnd - kRowStart) {
            x = kRowStart;
            ++row;
        }
        item.row = row;
        item.rect = RECT{x, 0, x + width, depth};
        x += width;
    }
    s->rows = multi ? row + 1 : 1;
    if (s->rows > 1 && !IsButtons(hwnd) && !(StyleOf(hwnd) & (TCS_RAGGEDRIGHT | TCS_FIXEDWIDTH)))
        StretchRows(s, lineEnd - kRowStart);
    bool overflow = false;
    if (!multi) {
        int shift = Valid(s, s->firstVisible) ? s->items[static_cast<size_t>(s->firstVisible)].rect.left - kRowStart : 0;
        for (TabItem& item : s->items)
            OffsetRect(&item.rect, -shift, 0);
        overflow = x - kRowStart > client.right - 2 * kRowStart;
    }
    int across = side.vertical ? client.right : client.bottom;
    // Rows count from the display area outwards: the last row lies at the edge. Tabs (not
    // buttons) turn the rows round so that the selected tab's row touches the display area.
    int turn = 0;
    if (multi && !IsButtons(hwnd) && Valid(s, s->selected))
        turn = s->items[static_cast<size_t>(s->selected)].row;
    for (TabItem& item : s->items) {
        int fromPane = (item.row - turn + s->rows) % s->rows;
        int fromEdge = s->rows - 1 - fromPane;
        int near = side.far ? across - kRowStart - (fromEdge + 1) * depth : kRowStart + fromEdge * depth;
        if (side.vertical) {
            item.rect = RECT{near, item.rect.left, near + depth, item.rect.right};
        } else {
            item.rect.top = near;
            item.rect.bottom = near + depth;
        }
    }
    UpdateScroller(hwnd, s, overflow);
}

void UpdateScroller(HWND hwnd, TabState* s, bool overflow) {
    if (!overflow) {
        if (s->scroller)
            ShowWindow(s->scroller, SW_HIDE);
        if (s->firstVisible != 0 && !s->scroller)
            s->firstVisible = 0;
        return;
    }
    RECT client = ClientRectOf(hwnd);
    int height = TabHeight(s);
    int width = 2 * height;
    int top = (StyleOf(hwnd) & TCS_BOTTOM) ? client.bottom - kRowStart - height : kRowStart;
    if (!s->scroller) {
        s->scroller = CreateWindowExA(0, UPDOWN_CLASS, "", WS_CHILD | UDS_HORZ, 0, 0, 0, 0, hwnd,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScrollerId)), nullptr, nullptr);
    }
    SendMessageA(s->scroller, UDM_SETRANGE32, 0, std::max(0, Count(s) - 1));
    SendMessageA(s->scroller, UDM_SETPOS32, 0, s->firstVisible);
    SetWindowPos(s->scroller, HWND_TOP, client.right - width, top, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void Relayout(HWND hwnd, TabState* s) {
    Layout(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

RECT DisplayRect(HWND hwnd, const TabState* s, RECT window) {
    RECT r = window;
    CutTabEdge(SideOf(hwnd), r, TabAreaDepth(s));
    if (!IsButtons(hwnd))
        InflateRect(&r, -kPaneMargin, -kPaneMargin);
    return r;
}

int HitTest(const TabState* s, POINT p, UINT* flags) {
    for (int i = 0; i < Count(s); ++i) {
        const RECT& r = s->items[static_cast<size_t>(i)].rect;
        if (PtInRect(&r, p)) {
            if (flags)
                *flags = TCHT_ONITEMLABEL;
            return i;
        }
    }
    if (flags)
        *flags = TCHT_NOWHERE;
    return -1;
}

// Moves the focus of a button tab control, telling the parent when it moved.
void SetFocusItem(HWND hwnd, TabState* s, int index) {
    if (index == s->focus)
        return;
    s->focus = index;
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifySimple(hwnd, TCN_FOCUSCHANGE);
}

// The user picks a tab: the parent may refuse it while it is still changing.
void SelectByUser(HWND hwnd, TabState* s, int index) {
    if (!Valid(s, index) || index == s->selected)
        return;
    if (NotifySimple(hwnd, TCN_SELCHANGING))
        return;
    s->selected = index;
    // Buttons tell their parent where the focus goes; tabs move it with the selection.
    if (IsButtons(hwnd))
        SetFocusItem(hwnd, s, index);
    else
        s->focus = index;
    Relayout(hwnd, s);
    NotifyItemEvent(hwnd, EVENT_OBJECT_SELECTION, index);
    NotifySimple(hwnd, TCN_SELCHANGE);
}

// The selected tab reads back as pressed; in a multiple-selection button bar, so do the
// buttons Ctrl+click pressed.
DWORD StateOf(const TabState* s, int index) {
    DWORD state = s->items[static_cast<size_t>(index)].state;
    return index == s->selected ? (state | TCIS_BUTTONPRESSED) : state;
}

// The program's data as the owner gets it in DRAWITEMSTRUCT::itemData: the bytes
// themselves when they fit, else their address.
ULONG_PTR ItemData(const TabState* s, const TabItem& item) {
    if (s->extraBytes > sizeof(ULONG_PTR))
        return reinterpret_cast<ULONG_PTR>(item.extra.data());
    ULONG_PTR data = 0;
    if (!item.extra.empty())
        std::memcpy(&data, item.extra.data(), std::min(item.extra.size(), sizeof(data)));
    return data;
}

// An owner-drawn tab: the control draws its frame, the owner what is inside.
void OwnerDrawTab(HWND hwnd, const TabState* s, HDC dc, int index, RECT content) {
    const TabItem& item = s->items[static_cast<size_t>(index)];
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_TAB;
    draw.CtlID = static_cast<UINT>(ControlId(hwnd));
    draw.itemID = static_cast<UINT>(index);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = (index == s->selected ? ODS_SELECTED : 0) | (s->focused && index == s->focus ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    draw.hwndItem = hwnd;
    draw.hDC = dc;
    draw.rcItem = content;
    draw.itemData = ItemData(s, item);
    if (HWND parent = GetParent(hwnd))
        SendMessageA(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
}

// A vertical tab's label is turned to run along the tab: upwards on the left side,
// downwards on the right, its icon first in reading order.
void PaintTurnedLabel(const TabState* s, HDC dc, const TabItem& item, RECT content, bool right, bool disabled) {
    LOGFONTA turned{};
    GetObjectA(FontOrDefault(s->font), sizeof(turned), &turned);
    turned.lfEscapement = turned.lfOrientation = right ? 2700 : 900;
    HFONT font = CreateFontIndirectA(&turned);
    SIZE text = TextSize(dc, item.text.c_str(), static_cast<int>(item.text.size()));
    int middle = (content.left + content.right) / 2;
    bool hasImage = item.image >= 0 && s->images;
    // Where the label starts, along the tab in reading order.
    int start = right ? content.top + s->padX : content.bottom - s->padX;
    if (hasImage) {
        SIZE image = ImageSize(s);
        ImageList_Draw(s->images, item.image, dc, middle - image.cx / 2, right ? start : start - image.cy,
                       ILD_TRANSPARENT);
        start += right ? image.cy + kImageGap : -(image.cy + kImageGap);
    } else {
        start = (content.top + content.bottom + (right ? -text.cx : text.cx)) / 2;
    }
    HGDIOBJ old = SelectObject(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    // The glyphs' tops face the display area's far side: left of the line going up,
    // right of it going down.
    int x = right ? middle + text.cy / 2 : middle - text.cy / 2;
    ExtTextOutA(dc, x, start, ETO_CLIPPED, &content, item.text.c_str(), static_cast<UINT>(item.text.size()), nullptr);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, old);
    DeleteObject(font);
}

void PaintTab(HWND hwnd, TabState* s, HDC dc, int index) {
    const TabItem& item = s->items[static_cast<size_t>(index)];
    bool selected = index == s->selected;
    bool pressed = (StateOf(s, index) & TCIS_BUTTONPRESSED) != 0;
    TabSide side = SideOf(hwnd);
    RECT r = item.rect;
    // The selected tab stands out from its edge and one pixel into the display area.
    POINT outwards = side.vertical ? POINT{side.far ? 1 : -1, 0} : POINT{0, side.far ? 1 : -1};
    if (IsButtons(hwnd)) {
        RECT face = r;
        InflateRect(&face, -1, -1);
        DrawEdge(dc, &face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    } else {
        if (selected) {
            if (side.vertical)
                InflateRect(&r, 0, kSelectedGrow);
            else
                InflateRect(&r, kSelectedGrow, 0);
            // It also opens into the display area: no line on that side.
            if (outwards.x < 0) {
                r.left -= kSelectedGrow;
                r.right += 1;
            } else if (outwards.x > 0) {
                r.right += kSelectedGrow;
                r.left -= 1;
            } else if (outwards.y < 0) {
                r.top -= kSelectedGrow;
                r.bottom += 1;
            } else {
                r.bottom += kSelectedGrow;
                r.top -= 1;
            }
        }
        look::FillSysColor(dc, r, COLOR_BTNFACE);
        RECT edge = r;
        UINT open = side.vertical ? (side.far ? BF_RIGHT : BF_LEFT) | BF_TOP | BF_BOTTOM
                                  : (side.far ? BF_BOTTOM : BF_TOP) | BF_LEFT | BF_RIGHT;
        DrawEdge(dc, &edge, EDGE_RAISED, open | BF_SOFT);
    }
    RECT content = item.rect;
    if (selected && !IsButtons(hwnd))
        OffsetRect(&content, outwards.x, outwards.y);
    if (StyleOf(hwnd) & TCS_OWNERDRAWFIXED) {
        OwnerDrawTab(hwnd, s, dc, index, content);
        return;
    }
    if (side.vertical) {
        PaintTurnedLabel(s, dc, item, content, side.far, !IsWindowEnabled(hwnd));
    } else {
        int x = content.left + s->padX;
        bool hasImage = item.image >= 0 && s->images;
        if (hasImage) {
            SIZE image = ImageSize(s);
            ImageList_Draw(s->images, item.image, dc, x, (content.top + content.bottom - image.cy) / 2,
                           ILD_TRANSPARENT);
            x += image.cx + kImageGap;
        }
        RECT text{x, content.top, content.right - s->padX, content.bottom};
        look::LabelText(dc, item.text.c_str(), static_cast<int>(item.text.size()), text,
                        DT_SINGLELINE | DT_VCENTER | (hasImage ? DT_LEFT : DT_CENTER), !IsWindowEnabled(hwnd));
    }
    if (s->focused && index == s->focus) {
        RECT focus = content;
        InflateRect(&focus, -3, -3);
        look::FocusFrame(dc, focus);
    }
}

// Pages shown as the control's own children cover its pane: painting it there would
// wipe a page that was shown and painted while the control still had an older part to
// repaint (the place a page left when it was hidden).
void ExcludeVisibleChildren(HWND hwnd, HDC dc) {
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
}

void Paint(HWND hwnd, TabState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    HBRUSH background = ControlColors(hwnd, WM_CTLCOLORDLG, dc);
    FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));
    if (!IsButtons(hwnd)) {
        RECT pane = client;
        CutTabEdge(SideOf(hwnd), pane, TabAreaDepth(s));
        DrawEdge(dc, &pane, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
    DcFont font(dc, s->font);
    for (int i = 0; i < Count(s); ++i)
        if (i != s->selected && (StyleOf(hwnd) & TCS_MULTILINE || i >= s->firstVisible))
            PaintTab(hwnd, s, dc, i);
    if (Valid(s, s->selected))
        PaintTab(hwnd, s, dc, s->selected);
}

LRESULT GetItem(const TabState* s, int index, TCITEMA* out) {
    if (!out)
        return FALSE;
    // A tab that is not there reads as nothing; its text buffer is left alone.
    if (!Valid(s, index)) {
        if (out->mask & TCIF_PARAM)
            out->lParam = 0;
        if (out->mask & TCIF_IMAGE)
            out->iImage = 0;
        if (out->mask & TCIF_STATE)
            out->dwState = 0;
        return FALSE;
    }
    const TabItem& item = s->items[static_cast<size_t>(index)];
    if (out->mask & TCIF_TEXT)
        CopyTextOut(item.text, out->pszText, out->cchTextMax);
    if (out->mask & TCIF_IMAGE)
        out->iImage = item.image;
    if ((out->mask & TCIF_PARAM) && !item.extra.empty())
        std::memcpy(&out->lParam, item.extra.data(), item.extra.size());
    if (out->mask & TCIF_STATE)
        out->dwState = StateOf(s, index) & out->dwStateMask;
    return TRUE;
}

void SetItemFields(TabItem& item, const TCITEMA* in) {
    if ((in->mask & TCIF_TEXT) && IsCallerText(in->pszText))
        item.text = in->pszText;
    if (in->mask & TCIF_IMAGE)
        item.image = in->iImage;
    if ((in->mask & TCIF_PARAM) && !item.extra.empty())
        std::memcpy(item.extra.data(), &in->lParam, item.extra.size());
    if (in->mask & TCIF_STATE)
        item.state = (item.state & ~in->dwStateMask) | (in->dwState & in->dwStateMask);
}

}  // namespace

LRESULT CALLBACK TabControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TabState* s = AttachedState<TabState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE: {
        // Tabs keep off their siblings, and vertical tabs always take as many rows as
        // they need.
        DWORD style = StyleOf(hwnd) | WS_CLIPSIBLINGS;
        if (style & TCS_VERTICAL)
            style |= TCS_MULTILINE;
        if (style != StyleOf(hwnd))
            SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style));
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<TabState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        Relayout(hwnd, s);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SIZE: Relayout(hwnd, s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintMessage(hwnd, msg, wParam, [&](HDC dc) {
            if (msg == WM_PAINT)
                ExcludeVisibleChildren(hwnd, dc);
            Paint(hwnd, s, dc);
        });
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = msg == WM_SETFOCUS;
        if (s->focus < 0)
            s->focus = s->selected;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN: {
        // A click gives tabs the focus; a button bar takes it only when its style asks.
        DWORD style = StyleOf(hwnd);
        if (!(style & TCS_FOCUSNEVER) && (!(style & TCS_BUTTONS) || (style & TCS_FOCUSONBUTTONDOWN)))
            SetFocus(hwnd);
        int index = HitTest(s, PointFromLParam(lParam), nullptr);
        // Ctrl+click presses or releases one more button of a multiple-selection bar.
        if ((style & (TCS_BUTTONS | TCS_MULTISELECT)) == (TCS_BUTTONS | TCS_MULTISELECT) && (wParam & MK_CONTROL) &&
            Valid(s, index) && index != s->selected) {
            s->items[static_cast<size_t>(index)].state ^= TCIS_BUTTONPRESSED;
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        SelectByUser(hwnd, s, index);
        return 0;
    }
    case WM_LBUTTONUP: NotifySimple(hwnd, NM_CLICK); return 0;
    case WM_RBUTTONUP: ContextMenuUnlessHandled(hwnd, NotifySimple(hwnd, NM_RCLICK), PointFromLParam(lParam)); return 0;
    case WM_KEYDOWN: {
        NMTCKEYDOWN key{};
        key.wVKey = static_cast<WORD>(wParam);
        key.flags = static_cast<UINT>(HIWORD(lParam));
        NotifyParent(hwnd, &key.hdr, TCN_KEYDOWN);
        // Buttons move only the focus with the arrows; Space or Enter then selects.
        if (IsButtons(hwnd)) {
            if (Count(s) == 0)
                return 0;
            int from = s->focus < 0 ? s->selected : s->focus;
            if (wParam == VK_LEFT || wParam == VK_UP)
                SetFocusItem(hwnd, s, std::max(0, from - 1));
            else if (wParam == VK_RIGHT || wParam == VK_DOWN)
                SetFocusItem(hwnd, s, std::min(Count(s) - 1, from + 1));
            else if (wParam == VK_HOME)
                SetFocusItem(hwnd, s, 0);
            else if (wParam == VK_END)
                SetFocusItem(hwnd, s, Count(s) - 1);
            else if (wParam == VK_SPACE || wParam == VK_RETURN)
                SelectByUser(hwnd, s, s->focus);
            return 0;
        }
        if (wParam == VK_LEFT || wParam == VK_UP)
            SelectByUser(hwnd, s, s->selected - 1);
        else if (wParam == VK_RIGHT || wParam == VK_DOWN)
            SelectByUser(hwnd, s, s->selected + 1);
        else if (wParam == VK_HOME)
            SelectByUser(hwnd, s, 0);
        else if (wParam == VK_END)
            SelectByUser(hwnd, s, Count(s) - 1);
        return 0;
    }
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == s->scroller && s->scroller && LOWORD(wParam) == SB_THUMBPOSITION) {
            s->firstVisible = std::clamp(static_cast<int>(static_cast<short>(HIWORD(wParam))), 0,
                                         std::max(0, Count(s) - 1));
            Relayout(hwnd, s);
        }
        return 0;
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s->images);
    case TCM_SETIMAGELIST: {
        HIMAGELIST previous = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(lParam);
        Relayout(hwnd, s);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TCM_GETITEMCOUNT: return Count(s);
    case TCM_GETITEMA: return GetItem(s, static_cast<int>(wParam), reinterpret_cast<TCITEMA*>(lParam));
    case TCM_SETITEMA: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index) || !lParam)
            return FALSE;
        SetItemFields(s->items[static_cast<size_t>(index)], reinterpret_cast<const TCITEMA*>(lParam));
        Relayout(hwnd, s);
        return TRUE;
    }
    case TCM_INSERTITEMA: {
        int index = static_cast<int>(wParam);
        if (index < 0 || !lParam)
            return -1;
        index = std::min(index, Count(s));
        TabItem item;
        item.extra.resize(s->extraBytes);
        SetItemFields(item, reinterpret_cast<const TCITEMA*>(lParam));
        s->items.insert(s->items.begin() + index, item);
        if (Count(s) == 1) {
            // The first tab is selected and holds the focus.
            s->selected = 0;
            s->focus = 0;
        } else {
            if (index <= s->selected)
                ++s->selected;
            if (index <= s->focus)
                ++s->focus;
        }
        Relayout(hwnd, s);
        NotifyItemEvent(hwnd, EVENT_OBJECT_CREATE, index);
        return index;
    }
    case TCM_DELETEITEM: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index))
            return FALSE;
        s->items.erase(s->items.begin() + index);
        if (s->selected == index)
            s->selected = -1;
        else if (s->selected > index)
            --s->selected;
        if (s->focus >= Count(s) || s->focus == index)
            s->focus = s->selected;
        s->firstVisible = std::min(s->firstVisible, std::max(0, Count(s) - 1));
        Relayout(hwnd, s);
        NotifyItemEvent(hwnd, EVENT_OBJECT_DESTROY, index);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        s->items.clear();
        s->selected = s->focus = -1;
        s->firstVisible = 0;
        Relayout(hwnd, s);
        return TRUE;
    case TCM_GETITEMRECT: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index) || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = s->items[static_cast<size_t>(index)].rect;
        return TRUE;
    }
    case TCM_GETCURSEL: return s->selected;
    case TCM_SETCURSEL: {
        int previous = s->selected;
        int index = static_cast<int>(wParam);
        if (index >= Count(s))
            return -1;
        // A negative index leaves no tab selected. The focus of tabs follows the
        // selection; buttons keep theirs.
        s->selected = std::max(index, -1);
        if (!IsButtons(hwnd))
            s->focus = s->selected;
        Relayout(hwnd, s);
        NotifyItemEvent(hwnd, EVENT_OBJECT_SELECTION, s->selected);
        return previous;
    }
    case TCM_GETCURFOCUS: return s->focus;
    case TCM_SETCURFOCUS: {
        int index = static_cast<int>(wParam);
        // Tabs select what takes the focus (a negative index takes both away); buttons
        // only move the focus, and only -1 takes it away.
        // Tabs announce the selection that moved with the focus; buttons the focus.
        if (index == -1 && IsButtons(hwnd)) {
            SetFocusItem(hwnd, s, -1);
            NotifyItemEvent(hwnd, EVENT_OBJECT_FOCUS, s->focus);
        } else if (index < 0 && !IsButtons(hwnd)) {
            s->focus = -1;
            s->selected = -1;
            NotifyItemEvent(hwnd, EVENT_OBJECT_SELECTION, s->selected);
        } else if (Valid(s, index) && !(StyleOf(hwnd) & TCS_BUTTONS)) {
            SelectByUser(hwnd, s, index);
        } else if (Valid(s, index)) {
            SetFocusItem(hwnd, s, index);
            NotifyItemEvent(hwnd, EVENT_OBJECT_FOCUS, s->focus);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case TCM_HITTEST: {
        TCHITTESTINFO* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        return HitTest(s, info->pt, &info->flags);
    }
    case TCM_SETITEMEXTRA:
        // Only an empty control can change the size of its items' data.
        if (Count(s) != 0 || static_cast<int>(wParam) < 0)
            return FALSE;
        s->extraBytes = wParam;
        return TRUE;
    case TCM_ADJUSTRECT: {
        RECT* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return 0;
        if (wParam) {
            // From a display area to the window that holds it.
            CutTabEdge(SideOf(hwnd), *r, -TabAreaDepth(s));
            if (!IsButtons(hwnd))
                InflateRect(r, kPaneMargin, kPaneMargin);
        } else {
            *r = DisplayRect(hwnd, s, *r);
        }
        return 0;
    }
    case TCM_SETITEMSIZE: {
        LRESULT previous = MAKELRESULT(static_cast<WORD>(s->fixedWidth), static_cast<WORD>(TabHeight(s)));
        s->fixedWidth = LOWORD(lParam);
        s->fixedHeight = HIWORD(lParam);
        Relayout(hwnd, s);
        return previous;
    }
    case TCM_SETMINTABWIDTH: {
        // A negative width goes back to the default.
        int previous = s->minWidth;
        s->minWidth = std::max(-1, static_cast<int>(lParam));
        Relayout(hwnd, s);
        return previous;
    }
    case TCM_SETPADDING:
        // The padding counts around each tab's icon and label, on each side.
        s->padX = LOWORD(lParam);
        s->padY = HIWORD(lParam);
        Relayout(hwnd, s);
        return 0;
    case TCM_GETROWCOUNT: return s->rows;
    case TCM_GETTOOLTIPS: return reinterpret_cast<LRESULT>(s->tooltips);
    case TCM_SETTOOLTIPS: s->tooltips = reinterpret_cast<HWND>(wParam); return 0;
    case TCM_REMOVEIMAGE: {
        // The image leaves the list too; each tab keeps the picture it showed.
        int image = static_cast<int>(wParam);
        if (s->images && image >= 0 && image < ImageList_GetImageCount(s->images))
            ImageList_Remove(s->images, image);
        for (TabItem& item : s->items) {
            if (item.image == image)
                item.image = -1;
            else if (item.image > image)
                --item.image;
        }
        Relayout(hwnd, s);
        return 0;
    }
    case TCM_DESELECTALL:
        // Releases the buttons Ctrl+click pressed; the selected one stays pressed.
        for (TabItem& item : s->items)
            item.state &= ~TCIS_BUTTONPRESSED;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case TCM_HIGHLIGHTITEM: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index))
            return FALSE;
        DWORD& state = s->items[static_cast<size_t>(index)].state;
        state = LOWORD(lParam) ? (state | TCIS_HIGHLIGHTED) : (state & ~TCIS_HIGHLIGHTED);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case TCM_SETEXTENDEDSTYLE: {
        DWORD previous = s->extendedStyle;
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        s->extendedStyle = (s->extendedStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        return previous;
    }
    case TCM_GETEXTENDEDSTYLE: return s->extendedStyle;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterTabControlClass() {
    RegisterControlClass(WC_TABCONTROL, TabControlProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

}  // namespace corvale::controls
