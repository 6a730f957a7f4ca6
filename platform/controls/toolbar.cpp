#include "platform/controls/toolbar.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/toolbar_customize.h"
#include "platform/controls/toolbar_standard_images.h"
#include "platform/controls/tooltip.h"
#include "platform/controls/unicode_format.h"
#include "platform/registry/registry_api.h"

namespace corvale::controls {

namespace {

constexpr int kDefaultBitmapWidth = 16;
constexpr int kDefaultBitmapHeight = 16;
// What TB_SETBUTTONSIZE puts in place of a zero width or height.
constexpr int kDefaultButtonWidth = 24;
constexpr int kDefaultButtonHeight = 22;
constexpr int kPadX = 7;
constexpr int kPadY = 6;
constexpr int kSeparatorWidth = 8;
constexpr int kDropArrowWidth = 14;
constexpr int kDividerHeight = 2;
constexpr int kResourceStringsMax = 1024;  // the longest string resource TB_ADDSTRING reads
constexpr int kTextGap = 2;

struct Button {
    int image = -1;
    int command = 0;
    BYTE state = TBSTATE_ENABLED;
    BYTE style = TBSTYLE_BUTTON;
    DWORD_PTR data = 0;
    INT_PTR string = -1;
    int width = 0;  // set with TBIF_SIZE; 0 is the usual width
    RECT rect{};
};

// A bitmap TB_ADDBITMAP added, so that adding it again gives back its first image and the
// bar's own list can be cut again from it when the bitmap size changes.
struct AddedBitmap {
    HINSTANCE module;
    UINT_PTR id;
    int first;
    int requested;          // the images the caller said it holds (wParam)
    HBITMAP source;         // the bar's copy
    bool standard;          // one of the system's strips: their count is their own
    int standardCount;
};

struct ToolbarState {
    std::vector<Button> buttons;
    std::vector<std::string> strings;
    HIMAGELIST images = nullptr;
    HIMAGELIST disabledImages = nullptr;
    HIMAGELIST hotImages = nullptr;
    HIMAGELIST ownImages = nullptr;  // the default list TB_ADDBITMAP made
    std::vector<AddedBitmap> added;
    SIZE bitmap{kDefaultBitmapWidth, kDefaultBitmapHeight};
    SIZE button{0, 0};  // set with TB_SETBUTTONSIZE; none: the size its contents need
    int bitmapCount = 0;  // the images TB_ADDBITMAP added, counted whatever list they went to
    DWORD style = 0;      // the bar's own copy: TB_SETSTYLE changes it alone
    SIZE padding{kPadX, kPadY};
    int indent = 0;
    int rows = 1;
    int pressed = -1;
    int hot = -1;
    UINT structSize = sizeof(TBBUTTON);
    DWORD extendedStyle = 0;
    HWND notify = nullptr;  // TB_SETPARENT
    HWND tooltips = nullptr;
    HFONT font = nullptr;
    int maxTextRows = 1;
    int minWidth = 0;  // TB_SETBUTTONWIDTH: bounds of a button's width, 0 for none
    int maxWidth = 0;
    TBINSERTMARK insertMark{-1, 0};
    COLORREF insertMarkColor = CLR_DEFAULT;
    bool customizing = false;  // the Customize Toolbar dialog is open
    int dragged = -1;          // the button being moved by a customising drag
};

// The bar's styles: its own copy, which follows the window's (WM_STYLECHANGED) and TB_SETSTYLE.
DWORD Style(HWND hwnd) {
    const ToolbarState* s = StateOf<ToolbarState>(hwnd);
    return s ? s->style : StyleOf(hwnd);
}
int Count(const ToolbarState* s) { return static_cast<int>(s->buttons.size()); }
bool Valid(const ToolbarState* s, int i) { return i >= 0 && i < Count(s); }
HWND NotifyWindow(HWND hwnd, const ToolbarState* s) { return s->notify ? s->notify : GetParent(hwnd); }

LRESULT Notify(HWND hwnd, const ToolbarState* s, NMHDR* header, UINT code) {
    header->hwndFrom = hwnd;
    header->idFrom = static_cast<UINT_PTR>(ControlId(hwnd));
    header->code = code;
    HWND target = NotifyWindow(hwnd, s);
    return target ? SendMessageA(target, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

std::string TextOf(const ToolbarState* s, const Button& b) {
    if (b.string >= 0 && b.string < static_cast<INT_PTR>(s->strings.size()))
        return s->strings[static_cast<size_t>(b.string)];
    if (b.string > 0xFFFF)
        return reinterpret_cast<LPCSTR>(b.string);
    return std::string();
}

// The text a button shows: none when the bar allows no text rows.
std::string LabelOf(const ToolbarState* s, const Button& b) {
    return s->maxTextRows > 0 ? TextOf(s, b) : std::string();
}

bool HasText(const ToolbarState* s) {
    for (const Button& b : s->buttons)
        if (!LabelOf(s, b).empty())
            return true;
    return false;
}

int TextHeight(const ToolbarState* s) { return HasText(s) ? FontHeight(s->font) : 0; }

bool HasDropArrow(const ToolbarState* s, const Button& b) {
    return (b.style & BTNS_WHOLEDROPDOWN) || ((b.style & BTNS_DROPDOWN) && (s->extendedStyle & TBSTYLE_EX_DRAWDDARROWS));
}

// The size the buttons' bitmap, padding and texts need.
SIZE NaturalButtonSize(HWND hwnd, const ToolbarState* s) {
    SIZE size{s->bitmap.cx + s->padding.cx, s->bitmap.cy + s->padding.cy};
    if (HasText(s) && !(Style(hwnd) & TBSTYLE_LIST)) {
        size.cy += TextHeight(s) + kTextGap;
        ClientDc client(hwnd);
        DcFont font(client.dc(), s->font);
        for (const Button& b : s->buttons) {
            std::string text = LabelOf(s, b);
            size.cx = std::max(size.cx, static_cast<LONG>(TextSize(client.dc(), text.c_str(), static_cast<int>(text.size())).cx + 6));
        }
    }
    return size;
}

// The buttons' size: what TB_SETBUTTONSIZE set until something makes the bar measure
// them again (a new bitmap size, a button shown or hidden through TB_SETSTATE).
SIZE ButtonSize(HWND hwnd, const ToolbarState* s) {
    return s->button.cx > 0 ? s->button : NaturalButtonSize(hwnd, s);
}

int WidthOf(HWND hwnd, const ToolbarState* s, const Button& b, SIZE buttonSize) {
    if (b.style & BTNS_SEP)
        return b.image > 0 ? b.image : kSeparatorWidth;
    if (b.width > 0)
        return b.width;
    int width = buttonSize.cx;
    bool list = (Style(hwnd) & TBSTYLE_LIST) != 0;
    if (list || (b.style & BTNS_AUTOSIZE)) {
        std::string text = LabelOf(s, b);
        if (!text.empty()) {
            ClientDc client(hwnd);
            DcFont font(client.dc(), s->font);
            int textWidth = TextSize(client.dc(), text.c_str(), static_cast<int>(text.size())).cx;
            width = list ? s->bitmap.cx + s->padding.cx + textWidth + 2 * kTextGap : textWidth + 6;
        } else if (b.style & BTNS_AUTOSIZE) {
            width = s->bitmap.cx + s->padding.cx;
        }
    }
    width = std::max(width, s->minWidth);
    if (s->maxWidth > 0)
        width = std::min(width, std::max(s->maxWidth, s->minWidth));
    if (HasDropArrow(s, b))
        width += kDropArrowWidth;
    return width;
}

int TopOffset(HWND hwnd) { return (Style(hwnd) & CCS_NODIVIDER) ? 0 : kDividerHeight; }

void UpdateTools(HWND hwnd, ToolbarState* s);

void Layout(HWND hwnd, ToolbarState* s) {
    SIZE size = ButtonSize(hwnd, s);
    RECT client = ClientRectOf(hwnd);
    bool wrapable = (Style(hwnd) & TBSTYLE_WRAPABLE) != 0;
    int x = s->indent;
    int y = TopOffset(hwnd);
    int rows = 1;
    for (Button& b : s->buttons) {
        if (b.state & TBSTATE_HIDDEN) {
            b.rect = RECT{};
            continue;
        }
        int width = WidthOf(hwnd, s, b, size);
        if (wrapable && x > s->indent && x + width > client.right && client.right > 0) {
            x = s->indent;
            y += size.cy;
            ++rows;
        }
        b.rect = RECT{x, y, x + width, y + size.cy};
        x += width;
        if (b.state & TBSTATE_WRAP) {
            x = s->indent;
            y += size.cy;
            ++rows;
        }
    }
    s->rows = rows;
    UpdateTools(hwnd, s);
}

void UpdateTools(HWND hwnd, ToolbarState* s) {
    if (!s->tooltips)
        return;
    while (SendMessageA(s->tooltips, TTM_GETTOOLCOUNT, 0, 0) > 0) {
        TOOLINFOA info{};
        info.cbSize = kToolInfoSize;
        SendMessageA(s->tooltips, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&info));
        SendMessageA(s->tooltips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
    for (const Button& b : s->buttons) {
        if ((b.style & BTNS_SEP) || (b.state & TBSTATE_HIDDEN))
            continue;
        TOOLINFOA info{};
        info.cbSize = kToolInfoSize;
        info.hwnd = hwnd;
        info.uId = static_cast<UINT_PTR>(b.command);
        info.rect = b.rect;
        info.lpszText = LPSTR_TEXTCALLBACK;
        SendMessageA(s->tooltips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
}

void Relayout(HWND hwnd, ToolbarState* s) {
    Layout(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

int IndexOfCommand(const ToolbarState* s, int command) {
    for (int i = 0; i < Count(s); ++i)
        if (s->buttons[static_cast<size_t>(i)].command == command)
            return i;
    return -1;
}

int HitTest(const ToolbarState* s, POINT p) {
    for (int i = 0; i < Count(s); ++i) {
        const Button& b = s->buttons[static_cast<size_t>(i)];
        if (!(b.state & TBSTATE_HIDDEN) && PtInRect(&b.rect, p))
            return i;
    }
    return -1;
}

// Puts the toolbar along its parent's top, as tall as its rows, unless told not to. A
// wrapping bar counts its rows at the width it is about to take, not the one it had.
void AutoSize(HWND hwnd, ToolbarState* s) {
    DWORD style = Style(hwnd);
    HWND parent = GetParent(hwnd);
    if (!parent || (style & (CCS_NORESIZE | CCS_NOPARENTALIGN))) {
        Layout(hwnd, s);
        return;
    }
    RECT area = ClientRectOf(parent);
    RECT own = ClientRectOf(hwnd);
    if (own.right != area.right) {
        RECT window{};
        GetWindowRect(hwnd, &window);
        SetWindowPos(hwnd, nullptr, 0, 0, area.right, window.bottom - window.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    Layout(hwnd, s);
    int height = TopOffset(hwnd) + s->rows * ButtonSize(hwnd, s).cy;
    SetWindowPos(hwnd, nullptr, 0, 0, area.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetButtonState(HWND hwnd, ToolbarState* s, int index, BYTE state) {
    Button& b = s->buttons[static_cast<size_t>(index)];
    bool relayout = ((b.state ^ state) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
    b.state = state;
    if (relayout)
        Relayout(hwnd, s);
    else
        InvalidateRect(hwnd, &b.rect, TRUE);
}

// Checking one button of a check group unchecks its neighbours of the same group. A
// separator marked BTNS_GROUP stays inside the group it stands in.
void CheckInGroup(HWND hwnd, ToolbarState* s, int index) {
    auto inGroup = [&](int i) {
        if (!Valid(s, i))
            return false;
        BYTE style = s->buttons[static_cast<size_t>(i)].style;
        return (style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP || (style & (BTNS_SEP | BTNS_GROUP)) == (BTNS_SEP | BTNS_GROUP);
    };
    auto uncheck = [&](int i) {
        if (!(s->buttons[static_cast<size_t>(i)].style & BTNS_SEP))
            SetButtonState(hwnd, s, i, s->buttons[static_cast<size_t>(i)].state & ~TBSTATE_CHECKED);
    };
    for (int i = index - 1; inGroup(i); --i)
        uncheck(i);
    for (int i = index + 1; inGroup(i); ++i)
        uncheck(i);
    SetButtonState(hwnd, s, index, s->buttons[static_cast<size_t>(index)].state | TBSTATE_CHECKED);
}

// The image a button given as a callback shows, asked of the owner in the wide form.
int CallbackImage(HWND hwnd, const ToolbarState* s, const Button& b) {
    NMTBDISPINFOW info{};
    info.dwMask = TBNF_IMAGE;
    info.idCommand = b.command;
    info.lParam = b.data;
    info.iImage = -1;
    Notify(hwnd, s, &info.hdr, TBN_GETDISPINFOW);
    return info.iImage;
}

void DrawImage(HWND hwnd, ToolbarState* s, HDC dc, const Button& b, int x, int y) {
    int image = b.image == I_IMAGECALLBACK ? CallbackImage(hwnd, s, b) : b.image;
    if (image < 0)
        return;
    bool enabled = (b.state & TBSTATE_ENABLED) && IsWindowEnabled(hwnd);
    HIMAGELIST list = s->images;
    if (!enabled && s->disabledImages)
        list = s->disabledImages;
    else if (s->hot == IndexOfCommand(s, b.command) && s->hotImages)
        list = s->hotImages;
    if (!list)
        return;
    if (!enabled && list == s->images) {
        // No disabled images: the image's shape embossed, its clear pixels left as the face.
        HICON icon = ImageList_GetIcon(list, image, ILD_NORMAL);
        DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, x, y, 0, 0,
                  DST_ICON | DSS_DISABLED);
        DestroyIcon(icon);
        return;
    }
    ImageList_Draw(list, image, dc, x, y, ILD_TRANSPARENT);
}

// What an item's custom-draw answer asks of the default drawing.
struct ItemLook {
    COLORREF text = 0;
    bool edges = true;
    bool etched = true;
};

void PaintButton(HWND hwnd, ToolbarState* s, HDC dc, const Button& b, int index, const ItemLook& look) {
    DWORD style = Style(hwnd);
    bool flat = (style & TBSTYLE_FLAT) != 0;
    if (b.style & BTNS_SEP) {
        if (flat) {
            int middle = (b.rect.left + b.rect.right) / 2;
            look::EtchedFrame(dc, RECT{middle - 1, b.rect.top + 1, middle + 1, b.rect.bottom - 1}, BF_LEFT);
        }
        return;
    }
    bool down = (b.state & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
    RECT face = b.rect;
    RECT arrow{};
    if (HasDropArrow(s, b) && !(b.style & BTNS_WHOLEDROPDOWN)) {
        arrow = RECT{face.right - kDropArrowWidth, face.top, face.right, face.bottom};
        face.right = arrow.left;
    }
    if (b.state & TBSTATE_CHECKED && !(b.state & TBSTATE_PRESSED))
        gdi::FillCheckedButtonFace(dc, face);
    if (!look.edges) {
        // the owner drew the frame itself
    } else if (down) {
        DrawEdge(dc, &face, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    } else if (!flat) {
        DrawEdge(dc, &face, EDGE_RAISED, BF_RECT | BF_SOFT);
    } else if (index == s->hot && (b.state & TBSTATE_ENABLED)) {
        DrawEdge(dc, &face, BDR_RAISEDINNER, BF_RECT);
    }
    if (arrow.right > arrow.left) {
        if (!flat || index == s->hot || down)
            DrawEdge(dc, &arrow, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        look::ArrowGlyph(dc, POINT{(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2}, 3,
                         look::Arrow::Down, GetSysColor(COLOR_BTNTEXT));
    }
    int shift = down ? 1 : 0;
    std::string text = LabelOf(s, b);
    bool enabled = (b.state & TBSTATE_ENABLED) && IsWindowEnabled(hwnd);
    // Without the etched effect a disabled label is plain grey text.
    bool etchedLabel = !enabled && look.etched;
    COLORREF oldText = SetTextColor(dc, enabled || etchedLabel ? look.text : GetSysColor(COLOR_GRAYTEXT));
    if (style & TBSTYLE_LIST) {
        int y = (face.top + face.bottom - s->bitmap.cy) / 2 + shift;
        DrawImage(hwnd, s, dc, b, face.left + s->padding.cx / 2 + shift, y);
        RECT textRect{face.left + s->bitmap.cx + s->padding.cx + shift, face.top + shift, face.right, face.bottom + shift};
        look::LabelText(dc, text.c_str(), static_cast<int>(text.size()), textRect,
                        DT_SINGLELINE | DT_VCENTER | DT_LEFT, etchedLabel);
        SetTextColor(dc, oldText);
        return;
    }
    int imageX = (face.left + face.right - s->bitmap.cx) / 2 + shift;
    DrawImage(hwnd, s, dc, b, imageX, face.top + s->padding.cy / 2 + shift);
    if (!text.empty()) {
        RECT textRect{face.left + shift, face.top + s->padding.cy / 2 + s->bitmap.cy + kTextGap / 2 + shift,
                      face.right + shift, face.bottom + shift};
        look::LabelText(dc, text.c_str(), static_cast<int>(text.size()), textRect, DT_SINGLELINE | DT_CENTER | DT_TOP,
                        etchedLabel);
    }
    SetTextColor(dc, oldText);
}

UINT ItemStateOf(HWND hwnd, const ToolbarState* s, const Button& b, int index) {
    UINT state = 0;
    if (b.state & TBSTATE_PRESSED)
        state |= CDIS_SELECTED;
    if (b.state & TBSTATE_CHECKED)
        state |= CDIS_CHECKED;
    if (!(b.state & TBSTATE_ENABLED) || !IsWindowEnabled(hwnd))
        state |= CDIS_DISABLED;
    if (b.state & TBSTATE_INDETERMINATE)
        state |= CDIS_INDETERMINATE;
    if (b.state & TBSTATE_MARKED)
        state |= CDIS_MARKED;
    if (index == s->hot)
        state |= CDIS_HOT;
    return state;
}

// One custom-draw question to the owner; the record comes back with its changes.
LRESULT CustomDraw(HWND hwnd, const ToolbarState* s, NMTBCUSTOMDRAW* draw, DWORD stage) {
    draw->nmcd.dwDrawStage = stage;
    return Notify(hwnd, s, &draw->nmcd.hdr, NM_CUSTOMDRAW);
}

NMTBCUSTOMDRAW DrawRecord(HDC dc, RECT r) {
    NMTBCUSTOMDRAW draw{};
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = r;
    draw.clrText = GetSysColor(COLOR_BTNTEXT);
    draw.clrMark = GetSysColor(COLOR_HIGHLIGHT);
    draw.clrTextHighlight = GetSysColor(COLOR_HIGHLIGHTTEXT);
    draw.clrBtnFace = GetSysColor(COLOR_BTNFACE);
    draw.clrBtnHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    draw.clrHighlightHotTrack = GetSysColor(COLOR_HIGHLIGHT);
    draw.rcText = r;
    draw.nStringBkMode = TRANSPARENT;
    draw.nHLStringBkMode = OPAQUE;
    return draw;
}

void PaintInsertMark(const ToolbarState* s, HDC dc) {
    if (!Valid(s, s->insertMark.iButton))
        return;
    const Button& b = s->buttons[static_cast<size_t>(s->insertMark.iButton)];
    if (b.state & TBSTATE_HIDDEN)
        return;
    int x = (s->insertMark.dwFlags & TBIMHT_AFTER) ? b.rect.right : b.rect.left;
    COLORREF color = s->insertMarkColor == CLR_DEFAULT ? GetSysColor(COLOR_BTNTEXT) : s->insertMarkColor;
    look::FillSolid(dc, RECT{x - 1, b.rect.top, x + 1, b.rect.bottom}, color);
}

void RecutOwnImages(ToolbarState* s);

// Paints the bar, asking the owner at each custom-draw stage it signed up for: an
// answer of CDRF_SKIPDEFAULT leaves that part to the owner alone.
void Paint(HWND hwnd, ToolbarState* s, HDC dc) {
    RecutOwnImages(s);
    RECT client = ClientRectOf(hwnd);
    NMTBCUSTOMDRAW whole = DrawRecord(dc, client);
    LRESULT answer = CustomDraw(hwnd, s, &whole, CDDS_PREPAINT);
    if (answer & CDRF_SKIPDEFAULT)
        return;
    look::FillSysColor(dc, client, COLOR_BTNFACE);
    if (!(Style(hwnd) & CCS_NODIVIDER))
        look::EtchedFrame(dc, RECT{client.left, client.top, client.right, client.top + kDividerHeight}, BF_TOP);
    DcFont font(dc, s->font);
    for (int i = 0; i < Count(s); ++i) {
        const Button b = s->buttons[static_cast<size_t>(i)];  // a copy: the owner may change the bar
        if (b.state & TBSTATE_HIDDEN)
            continue;
        ItemLook look;
        look.text = GetSysColor(COLOR_BTNTEXT);
        bool itemDraw = (answer & CDRF_NOTIFYITEMDRAW) && !(b.style & BTNS_SEP);
        LRESULT itemAnswer = 0;
        NMTBCUSTOMDRAW item = DrawRecord(dc, b.rect);
        if (itemDraw) {
            item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(b.command);
            item.nmcd.uItemState = ItemStateOf(hwnd, s, b, i);
            item.nmcd.lItemlParam = static_cast<LPARAM>(b.data);
            itemAnswer = CustomDraw(hwnd, s, &item, CDDS_ITEMPREPAINT);
            look.text = item.clrText;
            look.edges = !(itemAnswer & TBCDRF_NOEDGES);
            look.etched = !(itemAnswer & TBCDRF_NOETCHEDEFFECT);
        }
        if (!(itemAnswer & CDRF_SKIPDEFAULT))
            PaintButton(hwnd, s, dc, b, i, look);
        if (itemDraw && (itemAnswer & CDRF_NOTIFYPOSTPAINT))
            CustomDraw(hwnd, s, &item, CDDS_ITEMPOSTPAINT);
        if (!Valid(s, i))
            break;  // the owner changed the bar while it was being painted
    }
    PaintInsertMark(s, dc);
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        NMTBCUSTOMDRAW after = DrawRecord(dc, client);
        CustomDraw(hwnd, s, &after, CDDS_POSTPAINT);
    }
}

bool InDropArrow(const ToolbarState* s, const Button& b, POINT p) {
    if (b.style & BTNS_WHOLEDROPDOWN)
        return true;
    if (!(b.style & BTNS_DROPDOWN))
        return false;
    if (!(s->extendedStyle & TBSTYLE_EX_DRAWDDARROWS))
        return true;
    return p.x >= b.rect.right - kDropArrowWidth;
}

// A button as the 32-bit record holds it.
TBBUTTON StoredButton(const BYTE* record) {
    TBBUTTON b{};
    std::memcpy(&b.iBitmap, record, sizeof(INT));
    std::memcpy(&b.idCommand, record + 4, sizeof(INT));
    b.fsState = record[8];
    b.fsStyle = record[9];
    DWORD data = 0;
    INT string = 0;
    std::memcpy(&data, record + 12, sizeof(data));
    std::memcpy(&string, record + 16, sizeof(string));
    b.dwData = data;
    b.iString = string;
    return b;
}

void Insert(HWND hwnd, ToolbarState* s, int at, const BYTE* records, int count) {
    // Records come in the size the program announced with TB_BUTTONSTRUCTSIZE.
    for (int i = 0; i < count; ++i) {
        Button b;
        const BYTE* record = records + static_cast<size_t>(i) * s->structSize;
        TBBUTTON full{};
        if (s->structSize == kTbButtonStoredSize) {
            full = StoredButton(record);
        } else {
            std::memcpy(&full, record, std::min<size_t>(s->structSize, sizeof(TBBUTTON)));
        }
        b.image = full.iBitmap;
        b.command = full.idCommand;
        b.state = full.fsState;
        b.style = full.fsStyle;
        // A separator's iBitmap is its width; none given is the usual width.
        if ((b.style & BTNS_SEP) && b.image <= 0)
            b.image = kSeparatorWidth;
        b.data = full.dwData;
        b.string = full.iString;
        s->buttons.insert(s->buttons.begin() + std::min(at + i, Count(s)), b);
    }
    Relayout(hwnd, s);
}

void FillButton(const Button& b, TBBUTTON* out) {
    *out = TBBUTTON{};
    out->iBitmap = b.image;
    out->idCommand = b.command;
    out->fsState = b.state;
    out->fsStyle = b.style;
    out->dwData = b.data;
    out->iString = b.string;
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof(info), &info))
        return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// A copy the bar keeps, so that a bitmap the program frees can still be cut again.
HBITMAP CopyOfBitmap(HBITMAP source) {
    SIZE size = BitmapSize(source);
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    HBITMAP copy = CreateCompatibleBitmap(screen, size.cx, size.cy);
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, size.cx, size.cy, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    return copy;
}

// How many images a bitmap gives at the bar's bitmap size: a system strip its own count; a
// bitmap added with a count of 0 one image; otherwise as many as its width holds, and at
// least the count the caller gave.
int ImagesOf(const AddedBitmap& added, SIZE bitmap) {
    if (added.standard)
        return added.standardCount;
    if (added.requested == 0)
        return 1;
    return std::max(added.requested, static_cast<int>(BitmapSize(added.source).cx / std::max<LONG>(1, bitmap.cx)));
}

// Cuts a bitmap into `count` images of the list's size (a shorter bitmap is padded with the
// transparent colour) and appends them.
void AppendImages(HIMAGELIST list, HBITMAP source, int count) {
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    SIZE size = BitmapSize(source);
    if (size.cx == cx * count && size.cy == cy) {
        // A bitmap cut to the list's size goes in as it is, with its alpha channel.
        const int first = ImageList_GetImageCount(list);
        ImageList_AddMasked(list, source, look::kStandardStripMask);
        if (ImageList_GetImageCount(list) != first + count)
            ImageList_SetImageCount(list, static_cast<UINT>(first + count));
        return;
    }
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, cx * count, cy);
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, strip);
    look::FillSolid(to, RECT{0, 0, cx * count, cy}, look::kStandardStripMask);
    BitBlt(to, 0, 0, std::min<LONG>(size.cx, cx * count), std::min<LONG>(size.cy, cy), from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    int first = ImageList_GetImageCount(list);
    ImageList_AddMasked(list, strip, look::kStandardStripMask);
    if (ImageList_GetImageCount(list) != first + count)
        ImageList_SetImageCount(list, static_cast<UINT>(first + count));
    DeleteObject(strip);
}

// The bar's own list follows the bitmap size: when it changed, the list is cut again from
// the bitmaps added, at the next paint. A list the program set keeps its size.
void RecutOwnImages(ToolbarState* s) {
    if (!s->ownImages || s->images != s->ownImages)
        return;
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(s->ownImages, &cx, &cy);
    if (cx == s->bitmap.cx && cy == s->bitmap.cy)
        return;
    ImageList_SetIconSize(s->ownImages, s->bitmap.cx, s->bitmap.cy);
    ImageList_RemoveAll(s->ownImages);
    int next = 0;
    for (AddedBitmap& added : s->added) {
        added.first = next;
        int count = ImagesOf(added, s->bitmap);
        AppendImages(s->ownImages, added.source, count);
        next += count;
    }
    s->bitmapCount = next;
}

// Adds a bitmap's images to the bar's image list, making the default list when the program
// set none, and answers with the number of images the bar had added before: a bitmap added
// before gives back its first index and adds nothing. The system's own strips
// (HINST_COMMCTRL) bring their count and, on an empty bar, their size.
int AddBitmap(HWND hwnd, ToolbarState* s, int count, const TBADDBITMAP* add) {
    if (!add)
        return -1;
    for (const AddedBitmap& earlier : s->added)
        if (earlier.module == add->hInst && earlier.id == add->nID)
            return earlier.first;
    bool empty = !s->images || ImageList_GetImageCount(s->images) == 0;
    AddedBitmap added{add->hInst, add->nID, s->bitmapCount, count, nullptr, false, 0};
    if (add->hInst == HINST_COMMCTRL) {
        SIZE size{};
        added.source = look::StandardToolbarStrip(add->nID, &added.standardCount, &size);
        added.standard = true;
        if (added.source && empty && !s->images) {
            s->bitmap = size;
            s->button = SIZE{0, 0};
        }
    } else if (add->hInst) {
        added.source = IS_INTRESOURCE(add->nID) ? LoadBitmap(add->hInst, reinterpret_cast<LPCSTR>(add->nID)) : nullptr;
    } else {
        added.source = CopyOfBitmap(reinterpret_cast<HBITMAP>(add->nID));
    }
    if (!added.source)
        return -1;
    if (!s->images) {
        s->images = ImageList_Create(s->bitmap.cx, s->bitmap.cy, ILC_COLOR24 | ILC_MASK, 16, 16);
        s->ownImages = s->images;
    }
    SIZE listSize{};
    ImageList_GetIconSize(s->images, reinterpret_cast<int*>(&listSize.cx), reinterpret_cast<int*>(&listSize.cy));
    int images = ImagesOf(added, listSize);
    // The program's own bitmap is read as it is (the copy kept for a later re-cut is a
    // screen-compatible one, without the bitmap's alpha channel).
    AppendImages(s->images, add->hInst ? added.source : reinterpret_cast<HBITMAP>(add->nID), images);
    s->bitmapCount += images;
    s->added.push_back(added);
    Relayout(hwnd, s);
    return added.first;
}

// Makes `index` the hot item, asking the owner first with TBN_HOTITEMCHANGE; a non-zero
// answer keeps the old one. Returns whether the hot item is now `index`.
bool SetHot(HWND hwnd, ToolbarState* s, int index, DWORD flags) {
    // A bar that is not flat has no hot item, whatever moves over it.
    if (index < 0 || !(Style(hwnd) & TBSTYLE_FLAT))
        index = -1;
    else if (!Valid(s, index))
        return false;  // no such button: the hot item stays
    if (index == s->hot)
        return true;
    NMTBHOTITEM info{};
    info.idOld = Valid(s, s->hot) ? s->buttons[static_cast<size_t>(s->hot)].command : 0;
    info.idNew = index >= 0 ? s->buttons[static_cast<size_t>(index)].command : 0;
    info.dwFlags = flags;
    if (s->hot < 0)
        info.dwFlags |= HICF_ENTERING;
    if (index < 0)
        info.dwFlags |= HICF_LEAVING;
    if (Notify(hwnd, s, &info.hdr, TBN_HOTITEMCHANGE))
        return false;
    s->hot = Valid(s, index) ? index : -1;
    InvalidateRect(hwnd, nullptr, FALSE);
    return s->hot == index;
}

// Whether a button can be the hot item: shown, enabled and not a separator.
bool CanBeHot(const ToolbarState* s, int index) {
    if (!Valid(s, index))
        return false;
    const Button& b = s->buttons[static_cast<size_t>(index)];
    return !(b.style & BTNS_SEP) && !(b.state & TBSTATE_HIDDEN) && (b.state & TBSTATE_ENABLED);
}

// The arrow keys move the hot item to the next button that can take it, wrapping round.
void MoveHotByKey(HWND hwnd, ToolbarState* s, int step) {
    int count = Count(s);
    if (count == 0)
        return;
    int from = s->hot >= 0 ? s->hot : (step > 0 ? -1 : count);
    for (int n = 1; n <= count; ++n) {
        int i = ((from + step * n) % count + count) % count;
        if (CanBeHot(s, i)) {
            SetHot(hwnd, s, i, HICF_ARROWKEYS);
            return;
        }
    }
}

// Moves a button to another index; the ones between shift by one towards its old place.
bool MoveButton(HWND hwnd, ToolbarState* s, int from, int to) {
    if (!Valid(s, from) || !Valid(s, to))
        return false;
    if (from != to) {
        Button moved = s->buttons[static_cast<size_t>(from)];
        s->buttons.erase(s->buttons.begin() + from);
        s->buttons.insert(s->buttons.begin() + to, moved);
        s->hot = -1;
        s->pressed = -1;
        Relayout(hwnd, s);
    }
    return true;
}

void SetInsertMark(HWND hwnd, ToolbarState* s, TBINSERTMARK mark) {
    if (!Valid(s, mark.iButton))
        mark = TBINSERTMARK{-1, 0};
    if (mark.iButton == s->insertMark.iButton && mark.dwFlags == s->insertMark.dwFlags)
        return;
    s->insertMark = mark;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Where a drop at `p` would go: the button under it, or the nearest one on its row
// (TBIMHT_BACKGROUND), before or after it by which half the point is in. TRUE only
// when the point is near enough to an edge to mean "between buttons".
bool InsertMarkHitTest(const ToolbarState* s, POINT p, TBINSERTMARK* mark) {
    *mark = TBINSERTMARK{-1, 0};
    int best = -1;
    LONG bestDistance = 0;
    for (int i = 0; i < Count(s); ++i) {
        const Button& b = s->buttons[static_cast<size_t>(i)];
        if ((b.state & TBSTATE_HIDDEN) || p.y < b.rect.top || p.y >= b.rect.bottom)
            continue;
        LONG distance = p.x < b.rect.left ? b.rect.left - p.x : p.x >= b.rect.right ? p.x - b.rect.right + 1 : 0;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    if (best < 0) {
        // Below every row: after the last visible button.
        for (int i = Count(s) - 1; i >= 0 && best < 0; --i)
            if (!(s->buttons[static_cast<size_t>(i)].state & TBSTATE_HIDDEN))
                best = i;
        if (best < 0)
            return false;
        *mark = TBINSERTMARK{best, TBIMHT_AFTER | TBIMHT_BACKGROUND};
        return false;
    }
    const RECT& r = s->buttons[static_cast<size_t>(best)].rect;
    int middle = (r.left + r.right) / 2;
    mark->iButton = best;
    mark->dwFlags = p.x >= middle ? TBIMHT_AFTER : 0;
    if (bestDistance > 0) {
        mark->dwFlags |= TBIMHT_BACKGROUND;
        return false;
    }
    int edgeZone = std::max(1, static_cast<int>(r.right - r.left) / 4);
    return p.x < r.left + edgeZone || p.x >= r.right - edgeZone;
}

// The saved form of the buttons: each one as the 32-bit button record, with texts
// kept only as indexes into the bar's string pool (a pointer means nothing later).
std::vector<BYTE> SavedButtons(const ToolbarState* s) {
    std::vector<BYTE> bytes(s->buttons.size() * kTbButtonStoredSize, 0);
    BYTE* out = bytes.data();
    for (const Button& b : s->buttons) {
        INT fields[2] = {b.image, b.command};
        std::memcpy(out, fields, sizeof(fields));
        out[8] = static_cast<BYTE>(b.state & ~TBSTATE_PRESSED);
        out[9] = b.style;
        DWORD data = static_cast<DWORD>(b.data);
        INT string = (b.string >= 0 && b.string <= 0xFFFF) ? static_cast<INT>(b.string) : -1;
        std::memcpy(out + 12, &data, sizeof(data));
        std::memcpy(out + 16, &string, sizeof(string));
        out += kTbButtonStoredSize;
    }
    return bytes;
}

constexpr size_t kRecordWords = kTbButtonStoredSize / sizeof(DWORD);

// Where the owner left pCurrent, as an offset into the stream, held between `from` and the end.
size_t OffsetOf(const DWORD* current, const std::vector<DWORD>& words, size_t from) {
    if (current < words.data() || current > words.data() + words.size())
        return from;
    return std::max(from, static_cast<size_t>(current - words.data()));
}

// Saves the buttons under the registry value. The owner hears TBN_SAVE first for the whole
// (iItem -1), where it may ask for room of its own by raising cbData, and then after each
// button's record is written, with pCurrent at the unused part just behind it: whatever the
// owner stores there and steps pCurrent over is saved with the button.
BOOL SaveButtons(HWND hwnd, ToolbarState* s, const TBSAVEPARAMSA& where) {
    std::vector<BYTE> records = SavedButtons(s);
    std::vector<DWORD> words(records.size() / sizeof(DWORD));
    NMTBSAVE whole{};
    whole.pData = words.data();
    whole.pCurrent = words.data();
    whole.cbData = static_cast<UINT>(records.size());
    whole.iItem = -1;
    whole.cButtons = Count(s);
    Notify(hwnd, s, &whole.hdr, TBN_SAVE);
    if (!IsWindow(hwnd) || StateOf<ToolbarState>(hwnd) != s || Count(s) != whole.cButtons)
        return FALSE;
    size_t used = OffsetOf(whole.pCurrent, words, 0);
    words.resize(std::max(words.size(), (static_cast<size_t>(whole.cbData) + sizeof(DWORD) - 1) / sizeof(DWORD)));
    for (int i = 0; i < Count(s); ++i) {
        if (words.size() < used + kRecordWords)
            words.resize(used + kRecordWords);
        std::memcpy(words.data() + used, records.data() + static_cast<size_t>(i) * kTbButtonStoredSize,
                    kTbButtonStoredSize);
        used += kRecordWords;
        NMTBSAVE info{};
        info.pData = words.data();
        info.pCurrent = words.data() + used;
        info.cbData = static_cast<UINT>(words.size() * sizeof(DWORD));
        info.iItem = i;
        info.cButtons = Count(s);
        FillButton(s->buttons[static_cast<size_t>(i)], &info.tbButton);
        Notify(hwnd, s, &info.hdr, TBN_SAVE);
        if (!IsWindow(hwnd) || StateOf<ToolbarState>(hwnd) != s || Count(s) != info.cButtons)
            return FALSE;
        used = OffsetOf(info.pCurrent, words, used);
    }
    words.resize(used);
    HKEY key = nullptr;
    if (RegCreateKeyA(where.hkr, where.pszSubKey, &key) != ERROR_SUCCESS)
        return FALSE;
    LSTATUS status = RegSetValueExA(key, where.pszValueName, 0, REG_BINARY, reinterpret_cast<const BYTE*>(words.data()),
                                    static_cast<DWORD>(words.size() * sizeof(DWORD)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// Replaces the buttons with the saved ones between TBN_BEGINADJUST and TBN_ENDADJUST. The
// owner hears TBN_RESTORE for the whole first: a non-zero answer keeps the bar as it is, and
// it may step pCurrent over data of its own and correct cButtons and cbBytesPerRecord (the
// bar's record and the owner's data behind it). Then it hears once for each button, after
// the bar read the record, with pCurrent at the owner's data and the record to change. A
// missing or damaged value leaves the bar as it is.
BOOL RestoreButtons(HWND hwnd, ToolbarState* s, const TBSAVEPARAMSA& where) {
    HKEY key = nullptr;
    if (RegOpenKeyA(where.hkr, where.pszSubKey, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExA(key, where.pszValueName, nullptr, &type, nullptr, &size);
    std::vector<DWORD> words;
    if (status == ERROR_SUCCESS && type == REG_BINARY && size % sizeof(DWORD) == 0) {
        words.resize(size / sizeof(DWORD));
        status = RegQueryValueExA(key, where.pszValueName, nullptr, &type, reinterpret_cast<BYTE*>(words.data()), &size);
        if (size != words.size() * sizeof(DWORD))
            status = ERROR_INVALID_DATA;
    } else if (status == ERROR_SUCCESS) {
        status = ERROR_INVALID_DATA;
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return FALSE;
    NMHDR adjust{};
    Notify(hwnd, s, &adjust, TBN_BEGINADJUST);
    auto end = [&](BOOL result) {
        if (IsWindow(hwnd) && StateOf<ToolbarState>(hwnd) == s)
            Notify(hwnd, s, &adjust, TBN_ENDADJUST);
        return result;
    };
    NMTBRESTORE whole{};
    whole.pData = words.data();
    whole.pCurrent = words.data();
    whole.cbData = size;
    whole.iItem = -1;
    whole.cButtons = static_cast<int>(size / kTbButtonStoredSize);
    whole.cbBytesPerRecord = static_cast<int>(kTbButtonStoredSize);
    if (Notify(hwnd, s, &whole.hdr, TBN_RESTORE))
        return end(FALSE);
    size_t at = OffsetOf(whole.pCurrent, words, 0);
    size_t left = (words.size() - at) * sizeof(DWORD);
    if (whole.cbBytesPerRecord < static_cast<int>(kTbButtonStoredSize) || whole.cButtons < 0)
        return end(FALSE);
    size_t perRecord = static_cast<size_t>(whole.cbBytesPerRecord);
    bool ownersLayout = at > 0 || perRecord != kTbButtonStoredSize;
    int count = whole.cButtons;
    if (perRecord != kTbButtonStoredSize && count == static_cast<int>(size / kTbButtonStoredSize))
        count = static_cast<int>(left / perRecord);  // the first guess counted bare records
    if (static_cast<size_t>(count) * perRecord > left || (!ownersLayout && left % kTbButtonStoredSize != 0))
        return end(FALSE);
    std::vector<TBBUTTON> buttons;
    for (int i = 0; i < count && at + kRecordWords <= words.size(); ++i) {
        size_t start = at;
        NMTBRESTORE info{};
        info.tbButton = StoredButton(reinterpret_cast<const BYTE*>(words.data() + at));
        at += kRecordWords;
        info.pData = words.data();
        info.pCurrent = words.data() + at;
        info.cbData = size;
        info.iItem = i;
        info.cButtons = count;
        info.cbBytesPerRecord = whole.cbBytesPerRecord;
        Notify(hwnd, s, &info.hdr, TBN_RESTORE);
        if (!IsWindow(hwnd) || StateOf<ToolbarState>(hwnd) != s)
            return FALSE;
        // The next record starts past what the owner read, and at least a whole record on.
        at = std::min(words.size(), std::max(OffsetOf(info.pCurrent, words, at), start + perRecord / sizeof(DWORD)));
        buttons.push_back(info.tbButton);
    }
    s->buttons.clear();
    s->hot = -1;
    s->pressed = -1;
    s->insertMark = TBINSERTMARK{-1, 0};
    UINT structSize = s->structSize;
    s->structSize = sizeof(TBBUTTON);
    Insert(hwnd, s, 0, reinterpret_cast<const BYTE*>(buttons.data()), static_cast<int>(buttons.size()));
    s->structSize = structSize;
    for (Button& b : s->buttons)
        if (b.string >= static_cast<INT_PTR>(s->strings.size()) && b.string <= 0xFFFF)
            b.string = -1;  // a text the bar no longer has
    return end(TRUE);
}

// One button in the native record, whatever size the program announced for its own.
void InsertNative(HWND hwnd, ToolbarState* s, int at, const TBBUTTON& button) {
    UINT structSize = s->structSize;
    s->structSize = sizeof(TBBUTTON);
    Insert(hwnd, s, at, reinterpret_cast<const BYTE*>(&button), 1);
    s->structSize = structSize;
}

void Customize(HWND hwnd, ToolbarState* s) {
    if (s->customizing)
        return;
    s->customizing = true;
    ToolbarCustomizer customizer;
    // The bar may be destroyed while the dialog runs: reach its state through the handle.
    customizer.notify = [hwnd](NMHDR* header, UINT code) -> LRESULT {
        ToolbarState* state = IsWindow(hwnd) ? StateOf<ToolbarState>(hwnd) : nullptr;
        return state ? Notify(hwnd, state, header, code) : 0;
    };
    customizer.insert = [hwnd](int at, const TBBUTTON& button) {
        if (ToolbarState* state = IsWindow(hwnd) ? StateOf<ToolbarState>(hwnd) : nullptr)
            InsertNative(hwnd, state, at, button);
    };
    RunToolbarCustomizeDialog(hwnd, customizer);
    if (ToolbarState* state = IsWindow(hwnd) ? StateOf<ToolbarState>(hwnd) : nullptr)
        state->customizing = false;
}

// A customising drag starts with Shift held (Alt on a TBSTYLE_ALTDRAG bar) on an
// adjustable bar.
bool StartsCustomizingDrag(HWND hwnd) {
    DWORD style = Style(hwnd);
    if (!(style & CCS_ADJUSTABLE))
        return false;
    int key = (style & TBSTYLE_ALTDRAG) ? VK_MENU : VK_SHIFT;
    return (GetKeyState(key) & 0x8000) != 0;
}

LRESULT NotifyButton(HWND hwnd, ToolbarState* s, UINT code, int index, int item) {
    NMTOOLBARA info{};
    info.iItem = item;
    if (Valid(s, index)) {
        FillButton(s->buttons[static_cast<size_t>(index)], &info.tbButton);
        info.rcButton = s->buttons[static_cast<size_t>(index)].rect;
    }
    return Notify(hwnd, s, &info.hdr, code);
}

void BeginDrag(HWND hwnd, ToolbarState* s, int index) {
    s->dragged = index;
    SetCapture(hwnd);
    NotifyButton(hwnd, s, TBN_BEGINDRAG, index, s->buttons[static_cast<size_t>(index)].command);
}

// Ends a customising drag: dropped on the bar the button moves to the insert mark;
// dropped outside it leaves the bar if the owner agrees. Each change is announced.
void EndDrag(HWND hwnd, ToolbarState* s, POINT p, bool drop) {
    int from = s->dragged;
    s->dragged = -1;
    SetInsertMark(hwnd, s, TBINSERTMARK{-1, 0});
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (!Valid(s, from))
        return;
    NotifyButton(hwnd, s, TBN_ENDDRAG, from, s->buttons[static_cast<size_t>(from)].command);
    if (!drop || !Valid(s, from))
        return;
    RECT client = ClientRectOf(hwnd);
    if (!PtInRect(&client, p)) {
        if (NotifyButton(hwnd, s, TBN_QUERYDELETE, from, from) && Valid(s, from)) {
            s->buttons.erase(s->buttons.begin() + from);
            s->hot = -1;
            Relayout(hwnd, s);
            NMHDR header{};
            Notify(hwnd, s, &header, TBN_TOOLBARCHANGE);
        }
        return;
    }
    TBINSERTMARK mark{};
    InsertMarkHitTest(s, p, &mark);
    if (!Valid(s, mark.iButton))
        return;
    int to = mark.iButton + ((mark.dwFlags & TBIMHT_AFTER) ? 1 : 0);
    if (to > from)
        --to;
    if (to == from || !MoveButton(hwnd, s, from, to))
        return;
    NMHDR header{};
    Notify(hwnd, s, &header, TBN_TOOLBARCHANGE);
}

// TB_ADDSTRING from a module: a string resource whose first character separates the
// strings that follow it ("|Open|Save|"). A string is added only when a separator follows
// it before the resource's last character, which is not looked at; empty strings count.
// The answer is the index adding started at, whether or not anything was added.
LRESULT AddResourceStrings(HWND hwnd, ToolbarState* s, HINSTANCE module, LPARAM id) {
    if (!id || !IS_INTRESOURCE(id))
        return -1;
    char buffer[kResourceStringsMax] = {};
    int length = LoadStringA(module, static_cast<UINT>(id), buffer, sizeof(buffer));
    if (length < 1)
        return -1;
    const char separator = buffer[0];
    int first = static_cast<int>(s->strings.size());
    std::string_view rest(buffer + 1, static_cast<size_t>(std::max(0, length - 2)));
    for (size_t end = rest.find(separator); end != std::string_view::npos; end = rest.find(separator)) {
        s->strings.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    Relayout(hwnd, s);
    return first;
}

// TB_SETROWS: the number of buttons a row that gives `rows` rows, or, when no number of
// buttons gives exactly that, the nearest above (`larger`) or below.
int ButtonsPerRow(int count, int rows, bool larger) {
    auto rowsFor = [count](int perRow) { return (count + perRow - 1) / perRow; };
    int best = count;
    for (int perRow = count; perRow >= 1; --perRow) {
        int got = rowsFor(perRow);
        if (got == rows)
            return perRow;
        if (got < rows)
            best = perRow;  // the most rows still below the ones asked
        else
            return larger ? perRow : best;
    }
    return best;
}

// The tooltip asks the bar for a button's text: the owner is asked for an info tip first,
// then for the tooltip text itself. A wide question gets the answer widened.
LRESULT ToolTipText(HWND hwnd, ToolbarState* s, NMHDR* header) {
    char tip[kToolTipTextBuffer] = {};
    NMTBGETINFOTIPA infoTip{};
    infoTip.pszText = tip;
    infoTip.cchTextMax = sizeof(tip);
    infoTip.iItem = static_cast<int>(header->idFrom);
    int index = IndexOfCommand(s, infoTip.iItem);
    infoTip.lParam = index >= 0 ? static_cast<LPARAM>(s->buttons[static_cast<size_t>(index)].data) : 0;
    Notify(hwnd, s, &infoTip.hdr, TBN_GETINFOTIPA);
    std::string text(tip, strnlen(tip, sizeof(tip)));
    if (text.empty()) {
        NMTTDISPINFOA ask{};
        ask.hdr = *header;
        ask.hdr.code = TTN_GETDISPINFOA;
        ask.lpszText = ask.szText;
        if (header->code == TTN_GETDISPINFOA) {
            const NMTTDISPINFOA* asked = reinterpret_cast<const NMTTDISPINFOA*>(header);
            ask.uFlags = asked->uFlags;
            ask.lParam = asked->lParam;
        }
        HWND target = NotifyWindow(hwnd, s);
        LRESULT answer = target ? SendMessageA(target, WM_NOTIFY, ask.hdr.idFrom, reinterpret_cast<LPARAM>(&ask)) : 0;
        if (header->code == TTN_GETDISPINFOA) {
            NMTTDISPINFOA* asked = reinterpret_cast<NMTTDISPINFOA*>(header);
            std::memcpy(asked->szText, ask.szText, sizeof(ask.szText));
            asked->lpszText = ask.lpszText == ask.szText ? asked->szText : ask.lpszText;
            asked->hinst = ask.hinst;
            asked->uFlags = ask.uFlags;
            return answer;
        }
        if (ask.lpszText && !IS_INTRESOURCE(ask.lpszText) && ask.lpszText != LPSTR_TEXTCALLBACK)
            text.assign(ask.lpszText, strnlen(ask.lpszText, ask.lpszText == ask.szText ? sizeof(ask.szText) : 1024));
    }
    if (header->code == TTN_GETDISPINFOA) {
        NMTTDISPINFOA* asked = reinterpret_cast<NMTTDISPINFOA*>(header);
        CopyTextOut(text, asked->szText, sizeof(asked->szText));
        asked->lpszText = asked->szText;
    } else {
        NMTTDISPINFOW* asked = reinterpret_cast<NMTTDISPINFOW*>(header);
        size_t n = std::min(text.size(), static_cast<size_t>(kToolTipTextBuffer - 1));
        for (size_t i = 0; i < n; ++i)
            asked->szText[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
        asked->szText[n] = 0;
        asked->lpszText = asked->szText;
    }
    return 0;
}

}  // namespace

LRESULT CALLBACK ToolbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ToolbarState* s = AttachedState<ToolbarState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        // A bar made without a vertical placement reads back as placed along the top; a flat
        // one is transparent.
        DWORD style = StyleOf(hwnd);
        if (!(style & (CCS_TOP | CCS_NOMOVEY)))
            style |= CCS_TOP;
        if (style & TBSTYLE_FLAT)
            style |= TBSTYLE_TRANSPARENT;
        s->style = style;
        if (style != StyleOf(hwnd))
            SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style));
        // The tooltip window belongs to the bar's parent, as the bar's other popups do.
        if (style & TBSTYLE_TOOLTIPS) {
            s->tooltips = CreateWindowExA(0, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, GetParent(hwnd),
                                          nullptr, nullptr, nullptr);
            // The owner hears of the window, to set its delays or colours.
            if (s->tooltips) {
                NMTOOLTIPSCREATED created{};
                created.hwndToolTips = s->tooltips;
                Notify(hwnd, s, &created.hdr, NM_TOOLTIPSCREATED);
            }
        }
        AutoSize(hwnd, s);
        return 0;
    }
    case WM_STYLECHANGED: {
        const STYLESTRUCT* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
        if (wParam != static_cast<WPARAM>(GWL_STYLE) || !change)
            return 0;
        s->style = change->styleNew;
        // A bar that wraps by itself forgets the wraps it was given.
        if (change->styleNew & ~change->styleOld & TBSTYLE_WRAPABLE)
            for (Button& b : s->buttons)
                b.state &= ~TBSTATE_WRAP;
        Relayout(hwnd, s);
        return 0;
    }
    case WM_DESTROY:
        if (s->tooltips && IsWindow(s->tooltips))
            DestroyWindow(s->tooltips);
        if (s->ownImages)
            ImageList_Destroy(s->ownImages);
        for (const AddedBitmap& added : s->added)
            DeleteObject(added.source);
        s->added.clear();
        return 0;
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<ToolbarState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SIZE:
        if (Style(hwnd) & TBSTYLE_WRAPABLE)
            Relayout(hwnd, s);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        Relayout(hwnd, s);
        return 1;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_NOTIFY: {
        // The tooltip asks the toolbar; the toolbar's owner knows the texts.
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && (header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW))
            return ToolTipText(hwnd, s, header);
        if (header && header->hwndFrom == s->tooltips) {
            HWND target = NotifyWindow(hwnd, s);
            return target ? SendMessageA(target, WM_NOTIFY, wParam, lParam) : 0;
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        // On an adjustable bar a double click beside the buttons opens the Customize
        // Toolbar dialog; on a button a quick second click is another press.
        int index = HitTest(s, PointFromLParam(lParam));
        bool onButton = index >= 0 && !(s->buttons[static_cast<size_t>(index)].style & BTNS_SEP);
        if ((Style(hwnd) & CCS_ADJUSTABLE) && !onButton) {
            Customize(hwnd, s);
            return 0;
        }
        return ToolbarProc(hwnd, WM_LBUTTONDOWN, wParam, lParam);
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        if (s->tooltips) {
            MSG relayed{hwnd, msg, wParam, lParam, 0, {}};
            SendMessageA(s->tooltips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        }
        POINT p = PointFromLParam(lParam);
        int index = HitTest(s, p);
        if (s->dragged >= 0) {
            if (msg == WM_MOUSEMOVE) {
                TBINSERTMARK mark{};
                RECT client = ClientRectOf(hwnd);
                if (PtInRect(&client, p))
                    InsertMarkHitTest(s, p, &mark);
                else
                    mark = TBINSERTMARK{-1, 0};
                SetInsertMark(hwnd, s, mark);
            } else if (msg == WM_LBUTTONUP) {
                EndDrag(hwnd, s, p, true);
            }
            return 0;
        }
        if (msg == WM_MOUSEMOVE) {
            int hot = (index >= 0 && !(s->buttons[static_cast<size_t>(index)].style & BTNS_SEP)) ? index : -1;
            if (hot != s->hot) {
                SetHot(hwnd, s, hot, HICF_MOUSE);
                if (s->hot >= 0) {
                    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
                    TrackMouseEvent(&track);
                }
            }
            if (s->pressed >= 0 && GetCapture() == hwnd) {
                Button& b = s->buttons[static_cast<size_t>(s->pressed)];
                BYTE state = index == s->pressed ? (b.state | TBSTATE_PRESSED) : (b.state & ~TBSTATE_PRESSED);
                if (state != b.state)
                    SetButtonState(hwnd, s, s->pressed, state);
            }
            return 0;
        }
        if (msg == WM_LBUTTONDOWN) {
            if (index < 0)
                return 0;
            if (StartsCustomizingDrag(hwnd)) {
                BeginDrag(hwnd, s, index);
                return 0;
            }
            Button& b = s->buttons[static_cast<size_t>(index)];
            if ((b.style & BTNS_SEP) || !(b.state & TBSTATE_ENABLED))
                return 0;
            if (InDropArrow(s, b, p)) {
                NMTOOLBARA info{};
                info.iItem = b.command;
                FillButton(b, &info.tbButton);
                info.rcButton = b.rect;
                SetButtonState(hwnd, s, index, b.state | TBSTATE_PRESSED);
                Notify(hwnd, s, &info.hdr, TBN_DROPDOWN);
                if (Valid(s, index))
                    SetButtonState(hwnd, s, index, s->buttons[static_cast<size_t>(index)].state & ~TBSTATE_PRESSED);
                return 0;
            }
            s->pressed = index;
            SetCapture(hwnd);
            SetButtonState(hwnd, s, index, b.state | TBSTATE_PRESSED);
            return 0;
        }
        if (msg == WM_LBUTTONUP && s->pressed >= 0) {
            int pressed = s->pressed;
            s->pressed = -1;
            if (GetCapture() == hwnd)
                ReleaseCapture();
            if (!Valid(s, pressed))
                return 0;
            Button& b = s->buttons[static_cast<size_t>(pressed)];
            SetButtonState(hwnd, s, pressed, b.state & ~TBSTATE_PRESSED);
            if (index != pressed)
                return 0;
            if ((b.style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP)
                CheckInGroup(hwnd, s, pressed);
            else if (b.style & TBSTYLE_CHECK)
                SetButtonState(hwnd, s, pressed, b.state ^ TBSTATE_CHECKED);
            HWND target = NotifyWindow(hwnd, s);
            int command = b.command;
            if (target)
                SendMessageA(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), BN_CLICKED),
                             reinterpret_cast<LPARAM>(hwnd));
            // The owner also hears of the click itself, with the button's command and the point.
            if (IsWindow(hwnd)) {
                NMMOUSE click{};
                click.dwItemSpec = static_cast<DWORD_PTR>(command);
                click.pt = p;
                Notify(hwnd, s, &click.hdr, NM_CLICK);
            }
            return 0;
        }
        if (msg == WM_RBUTTONUP) {
            NMMOUSE info{};
            info.dwItemSpec = index >= 0 ? static_cast<DWORD_PTR>(s->buttons[static_cast<size_t>(index)].command)
                                         : static_cast<DWORD_PTR>(-1);
            info.pt = p;
            Notify(hwnd, s, &info.hdr, NM_RCLICK);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (s->dragged >= 0)
            EndDrag(hwnd, s, POINT{}, false);  // the drag was taken away: nothing moves
        if (s->pressed >= 0 && Valid(s, s->pressed))
            SetButtonState(hwnd, s, s->pressed, s->buttons[static_cast<size_t>(s->pressed)].state & ~TBSTATE_PRESSED);
        s->pressed = -1;
        return 0;
    case WM_MOUSELEAVE:
        SetHot(hwnd, s, -1, HICF_MOUSE);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_UP)
            MoveHotByKey(hwnd, s, -1);
        else if (wParam == VK_RIGHT || wParam == VK_DOWN)
            MoveHotByKey(hwnd, s, 1);
        return 0;

    case TB_BUTTONSTRUCTSIZE:
        if (wParam == kTbButtonStoredSize || wParam == sizeof(TBBUTTON))
            s->structSize = static_cast<UINT>(wParam);
        return 0;
    case TB_ADDBUTTONSA:
        if (!lParam)
            return FALSE;
        Insert(hwnd, s, Count(s), reinterpret_cast<const BYTE*>(lParam), static_cast<int>(wParam));
        return TRUE;
    case TB_INSERTBUTTONA: {
        if (!lParam)
            return FALSE;
        int at = static_cast<int>(wParam);
        Insert(hwnd, s, at < 0 ? Count(s) : at, reinterpret_cast<const BYTE*>(lParam), 1);
        return TRUE;
    }
    case TB_DELETEBUTTON: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index))
            return FALSE;
        s->buttons.erase(s->buttons.begin() + index);
        s->hot = -1;
        s->pressed = -1;
        Relayout(hwnd, s);
        return TRUE;
    }
    case TB_BUTTONCOUNT: return Count(s);
    case TB_COMMANDTOINDEX: return IndexOfCommand(s, static_cast<int>(wParam));
    case TB_GETBUTTON: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index) || !lParam)
            return FALSE;
        FillButton(s->buttons[static_cast<size_t>(index)], reinterpret_cast<TBBUTTON*>(lParam));
        return TRUE;
    }
    case TB_GETITEMRECT: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index) || !lParam || (s->buttons[static_cast<size_t>(index)].state & TBSTATE_HIDDEN))
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = s->buttons[static_cast<size_t>(index)].rect;
        return TRUE;
    }
    case TB_GETRECT: {
        int index = IndexOfCommand(s, static_cast<int>(wParam));
        if (index < 0 || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = s->buttons[static_cast<size_t>(index)].rect;
        return TRUE;
    }
    case TB_GETMAXSIZE: {
        SIZE* size = reinterpret_cast<SIZE*>(lParam);
        if (!size)
            return FALSE;
        Layout(hwnd, s);
        *size = SIZE{0, 0};
        for (const Button& b : s->buttons) {
            if (b.state & TBSTATE_HIDDEN)
                continue;
            size->cx = std::max(size->cx, b.rect.right);
            size->cy = std::max(size->cy, b.rect.bottom);
        }
        return TRUE;
    }
    case TB_AUTOSIZE: AutoSize(hwnd, s); return 0;
    case TB_SETBITMAPSIZE: {
        // -1 keeps a dimension and 0 stands for 1. The buttons are measured again; the bar's
        // own image list is cut to the new size when it next paints.
        auto dimension = [](WORD value, LONG current) {
            return value == 0xFFFF ? current : std::max<LONG>(1, value);
        };
        s->bitmap = SIZE{dimension(LOWORD(lParam), s->bitmap.cx), dimension(HIWORD(lParam), s->bitmap.cy)};
        s->button = SIZE{0, 0};
        Relayout(hwnd, s);
        return TRUE;
    }
    case TB_SETBUTTONSIZE: {
        // A zero width or height stands for the usual one; no button is smaller than its
        // bitmap with the padding.
        SIZE natural = NaturalButtonSize(hwnd, s);
        s->button = SIZE{std::max<LONG>(LOWORD(lParam) ? LOWORD(lParam) : kDefaultButtonWidth, natural.cx),
                         std::max<LONG>(HIWORD(lParam) ? HIWORD(lParam) : kDefaultButtonHeight, natural.cy)};
        Relayout(hwnd, s);
        return TRUE;
    }
    case TB_GETBUTTONSIZE: {
        SIZE size = ButtonSize(hwnd, s);
        return MAKELRESULT(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
    }
    case TB_SETIMAGELIST:
    case TB_SETDISABLEDIMAGELIST:
    case TB_SETHOTIMAGELIST: {
        HIMAGELIST* slot = msg == TB_SETIMAGELIST ? &s->images
                           : msg == TB_SETDISABLEDIMAGELIST ? &s->disabledImages
                                                            : &s->hotImages;
        HIMAGELIST previous = *slot;
        *slot = reinterpret_cast<HIMAGELIST>(lParam);
        if (msg == TB_SETIMAGELIST && *slot) {
            int cx = 0;
            int cy = 0;
            ImageList_GetIconSize(*slot, &cx, &cy);
            s->bitmap = SIZE{cx, cy};
        }
        Relayout(hwnd, s);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(s->images);
    case TB_GETSTRINGA: {
        // wParam: the buffer's size in its low word, the string's index in its high word.
        int index = HIWORD(wParam);
        if (index >= static_cast<int>(s->strings.size()))
            return -1;
        const std::string& text = s->strings[static_cast<size_t>(index)];
        if (!lParam || IS_INTRESOURCE(lParam))
            return static_cast<LRESULT>(text.size());
        return CopyTextOut(text, reinterpret_cast<LPSTR>(lParam), LOWORD(wParam));
    }
    case TB_GETDISABLEDIMAGELIST: return reinterpret_cast<LRESULT>(s->disabledImages);
    case TB_GETHOTIMAGELIST: return reinterpret_cast<LRESULT>(s->hotImages);
    case TB_ADDBITMAP: return AddBitmap(hwnd, s, static_cast<int>(wParam), reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_ADDSTRINGA: {
        if (wParam)
            return AddResourceStrings(hwnd, s, reinterpret_cast<HINSTANCE>(wParam), lParam);
        // Without a module a small value is a string id, never a pointer to read.
        if (!lParam || IS_INTRESOURCE(lParam))
            return -1;
        // A list of strings, each ended by a NUL, the list by a second NUL.
        int first = static_cast<int>(s->strings.size());
        for (LPCSTR p = reinterpret_cast<LPCSTR>(lParam); *p; p += std::strlen(p) + 1)
            s->strings.emplace_back(p);
        Relayout(hwnd, s);
        return first;
    }
    case TB_GETBUTTONTEXTA: {
        int index = IndexOfCommand(s, static_cast<int>(wParam));
        if (index < 0)
            return -1;
        std::string text = TextOf(s, s->buttons[static_cast<size_t>(index)]);
        if (lParam)
            std::memcpy(reinterpret_cast<LPSTR>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case TB_GETSTATE: {
        int index = IndexOfCommand(s, static_cast<int>(wParam));
        return index < 0 ? -1 : s->buttons[static_cast<size_t>(index)].state;
    }
    case TB_SETSTATE: {
        int index = IndexOfCommand(s, static_cast<int>(wParam));
        if (index < 0)
            return FALSE;
        // Showing or hiding a button this way measures the buttons again.
        BYTE state = static_cast<BYTE>(LOWORD(lParam));
        if ((s->buttons[static_cast<size_t>(index)].state ^ state) & TBSTATE_HIDDEN)
            s->button = SIZE{0, 0};
        SetButtonState(hwnd, s, index, state);
        return TRUE;
    }
    case TB_CHECKBUTTON:
    case TB_ENABLEBUTTON:
    case TB_PRESSBUTTON:
    case TB_HIDEBUTTON:
    case TB_INDETERMINATE:
    case TB_MARKBUTTON: {
        int index = IndexOfCommand(s, static_cast<int>(wParam));
        if (index < 0)
            return FALSE;
        BYTE bit = msg == TB_CHECKBUTTON    ? TBSTATE_CHECKED
                   : msg == TB_ENABLEBUTTON ? TBSTATE_ENABLED
                   : msg == TB_PRESSBUTTON  ? TBSTATE_PRESSED
                   : msg == TB_HIDEBUTTON   ? TBSTATE_HIDDEN
                   : msg == TB_INDETERMINATE ? TBSTATE_INDETERMINATE
                                            : TBSTATE_MARKED;
        BYTE state = s->buttons[static_cast<size_t>(index)].state;
        if (msg == TB_CHECKBUTTON && LOWORD(lParam) &&
            (s->buttons[static_cast<size_t>(index)].style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
            CheckInGroup(hwnd, s, index);
            return TRUE;
        }
        SetButtonState(hwnd, s, index, LOWORD(lParam) ? (state | bit) : (state & ~bit));
        return TRUE;
    }
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN:
    case TB_ISBUTTONINDETERMINATE:
    case TB_ISBUTTONHIGHLIGHTED: {
        int index = IndexOfCommand(s, static_cast<int>(wParam));
        if (index < 0)
            return -1;
        BYTE bit = msg == TB_ISBUTTONENABLED         ? TBSTATE_ENABLED
                   : msg == TB_ISBUTTONCHECKED       ? TBSTATE_CHECKED
                   : msg == TB_ISBUTTONPRESSED       ? TBSTATE_PRESSED
                   : msg == TB_ISBUTTONHIDDEN        ? TBSTATE_HIDDEN
                   : msg == TB_ISBUTTONINDETERMINATE ? TBSTATE_INDETERMINATE
                                                     : TBSTATE_MARKED;
        return (s->buttons[static_cast<size_t>(index)].state & bit) ? TRUE : FALSE;
    }
    case TB_GETBUTTONINFOA:
    case TB_SETBUTTONINFOA: {
        TBBUTTONINFOA* info = reinterpret_cast<TBBUTTONINFOA*>(lParam);
        // Reading fails with -1 (a success is the button's index), changing with FALSE.
        const LRESULT failed = msg == TB_GETBUTTONINFOA ? -1 : FALSE;
        if (!info || info->cbSize < offsetof(TBBUTTONINFOA, cchText) + sizeof(int))
            return failed;
        int index = (info->dwMask & TBIF_BYINDEX) ? static_cast<int>(wParam) : IndexOfCommand(s, static_cast<int>(wParam));
        if (!Valid(s, index))
            return failed;
        Button& b = s->buttons[static_cast<size_t>(index)];
        if (msg == TB_GETBUTTONINFOA) {
            if (info->dwMask & TBIF_COMMAND)
                info->idCommand = b.command;
            if (info->dwMask & TBIF_IMAGE)
                info->iImage = b.image;
            if (info->dwMask & TBIF_STATE)
                info->fsState = b.state;
            if (info->dwMask & TBIF_STYLE)
                info->fsStyle = b.style;
            if (info->dwMask & TBIF_SIZE)
                info->cx = static_cast<WORD>(b.rect.right - b.rect.left);
            if (info->dwMask & TBIF_LPARAM)
                info->lParam = b.data;
            if (info->dwMask & TBIF_TEXT)
                CopyTextOut(TextOf(s, b), info->pszText, info->cchText);
            return index;
        }
        if (info->dwMask & TBIF_COMMAND)
            b.command = info->idCommand;
        if (info->dwMask & TBIF_IMAGE)
            b.image = info->iImage;
        if (info->dwMask & TBIF_STATE)
            b.state = info->fsState;
        if (info->dwMask & TBIF_STYLE)
            b.style = info->fsStyle;
        if (info->dwMask & TBIF_SIZE)
            b.width = info->cx;
        if (info->dwMask & TBIF_LPARAM)
            b.data = info->lParam;
        if ((info->dwMask & TBIF_TEXT) && info->pszText && !IS_INTRESOURCE(info->pszText)) {
            s->strings.emplace_back(info->pszText);
            b.string = static_cast<INT_PTR>(s->strings.size() - 1);
        }
        Relayout(hwnd, s);
        return TRUE;
    }
    // The bar's copy of its styles, with the window's visibility and state as they are now.
    case TB_GETSTYLE:
        return static_cast<LRESULT>((s->style & ~static_cast<DWORD>(WS_VISIBLE | WS_DISABLED)) |
                                    (StyleOf(hwnd) & (WS_VISIBLE | WS_DISABLED)));
    // Changes the bar's own copy: the window's style takes the toolbar styles but keeps its
    // own window styles (a border asked this way is not drawn).
    case TB_SETSTYLE: {
        DWORD style = static_cast<DWORD>(lParam);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>((StyleOf(hwnd) & 0xFFFF0000u) | (style & 0xFFFFu)));
        s->style = style;
        Relayout(hwnd, s);
        return 0;
    }
    case TB_GETEXTENDEDSTYLE: return s->extendedStyle;
    case TB_SETEXTENDEDSTYLE: {
        // wParam masks the styles that change; none means all of them. A vertical bar
        // reads back as CCS_VERT.
        DWORD previous = s->extendedStyle;
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : ~0u;
        s->extendedStyle = (previous & ~mask) | (static_cast<DWORD>(lParam) & mask);
        if ((s->extendedStyle ^ previous) & TBSTYLE_EX_VERTICAL)
            s->style = (s->extendedStyle & TBSTYLE_EX_VERTICAL) ? (s->style | CCS_VERT) : (s->style & ~CCS_VERT);
        Relayout(hwnd, s);
        return previous;
    }
    case TB_SETROWS: {
        // Asks for a number of rows by wrapping after an even share of the buttons.
        int rows = std::max(1, static_cast<int>(LOWORD(wParam)));
        int perRow = ButtonsPerRow(std::max(1, Count(s)), rows, HIWORD(wParam) != 0);
        for (int i = 0; i < Count(s); ++i) {
            BYTE& state = s->buttons[static_cast<size_t>(i)].state;
            state = ((i + 1) % perRow == 0 && i + 1 < Count(s)) ? (state | TBSTATE_WRAP) : (state & ~TBSTATE_WRAP);
        }
        Layout(hwnd, s);
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = RECT{0, 0, 0, TopOffset(hwnd) + s->rows * ButtonSize(hwnd, s).cy};
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case TB_GETROWS: return s->rows;
    case TB_GETPADDING: return MAKELRESULT(static_cast<WORD>(s->padding.cx), static_cast<WORD>(s->padding.cy));
    case TB_SETPADDING: {
        LRESULT previous = MAKELRESULT(static_cast<WORD>(s->padding.cx), static_cast<WORD>(s->padding.cy));
        s->padding = SIZE{LOWORD(lParam), HIWORD(lParam)};
        Relayout(hwnd, s);
        return previous;
    }
    case TB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(s->tooltips);
    case TB_SETTOOLTIPS:
        s->tooltips = reinterpret_cast<HWND>(wParam);
        UpdateTools(hwnd, s);
        return 0;
    case TB_SETPARENT: {
        HWND previous = NotifyWindow(hwnd, s);
        s->notify = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TB_SETINDENT:
        s->indent = static_cast<int>(wParam);
        Relayout(hwnd, s);
        return TRUE;
    case TB_SETMAXTEXTROWS:
        s->maxTextRows = std::max(0, static_cast<int>(wParam));
        Relayout(hwnd, s);
        return TRUE;
    case TB_GETTEXTROWS: return s->maxTextRows;
    case TB_HITTEST: {
        const POINT* p = reinterpret_cast<const POINT*>(lParam);
        if (!p)
            return -1;
        int index = HitTest(s, *p);
        if (index < 0)
            return -1;
        // A separator answers with its index made negative.
        return (s->buttons[static_cast<size_t>(index)].style & BTNS_SEP) ? -index - 1 : index;
    }
    case TB_GETHOTITEM: return (Style(hwnd) & TBSTYLE_FLAT) ? s->hot : -1;
    case TB_SETHOTITEM:
    case TB_SETHOTITEM2: {
        // Only a flat bar has a hot item. A negative index clears it; one past the buttons
        // changes nothing.
        int previous = s->hot;
        if (Style(hwnd) & TBSTYLE_FLAT)
            SetHot(hwnd, s, static_cast<int>(wParam), msg == TB_SETHOTITEM2 ? static_cast<DWORD>(lParam) : HICF_OTHER);
        return previous;
    }
    case TB_SETCMDID: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index))
            return FALSE;
        s->buttons[static_cast<size_t>(index)].command = static_cast<int>(lParam);
        return TRUE;
    }
    case TB_SETBUTTONWIDTH:
        s->minWidth = LOWORD(lParam);
        s->maxWidth = HIWORD(lParam);
        Relayout(hwnd, s);
        return TRUE;
    case TB_SETDRAWTEXTFLAGS: return 0;
    case TB_GETBITMAPFLAGS: return 0;
    case TB_CUSTOMIZE: Customize(hwnd, s); return 0;
    case TB_MOVEBUTTON: return MoveButton(hwnd, s, static_cast<int>(wParam), static_cast<int>(lParam)) ? TRUE : FALSE;
    case TB_GETINSERTMARK:
        if (lParam)
            *reinterpret_cast<TBINSERTMARK*>(lParam) = s->insertMark;
        return 0;
    case TB_SETINSERTMARK:
        SetInsertMark(hwnd, s, lParam ? *reinterpret_cast<const TBINSERTMARK*>(lParam) : TBINSERTMARK{-1, 0});
        return 0;
    case TB_INSERTMARKHITTEST: {
        if (!wParam || !lParam)
            return FALSE;
        return InsertMarkHitTest(s, *reinterpret_cast<const POINT*>(wParam), reinterpret_cast<TBINSERTMARK*>(lParam));
    }
    case TB_SETINSERTMARKCOLOR: {
        COLORREF previous = s->insertMarkColor == CLR_DEFAULT ? GetSysColor(COLOR_BTNTEXT) : s->insertMarkColor;
        s->insertMarkColor = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous;
    }
    case TB_GETINSERTMARKCOLOR:
        return s->insertMarkColor == CLR_DEFAULT ? GetSysColor(COLOR_BTNTEXT) : s->insertMarkColor;
    case TB_SAVERESTOREA: {
        const TBSAVEPARAMSA* where = reinterpret_cast<const TBSAVEPARAMSA*>(lParam);
        if (!where || !where->hkr)
            return FALSE;
        return wParam ? SaveButtons(hwnd, s, *where) : RestoreButtons(hwnd, s, *where);
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterToolbarClass() { RegisterControlClass(TOOLBARCLASSNAME, ToolbarProc, CS_DBLCLKS); }

}  // namespace corvale::controls

HWND CreateToolbarEx(HWND hwnd, DWORD ws, UINT wID, int nBitmaps, HINSTANCE hBMInst, UINT_PTR wBMID,
                     LPCTBBUTTON lpButtons, int iNumButtons, int dxButton, int dyButton, int dxBitmap, int dyBitmap,
                     UINT uStructSize) {
    corvale::controls::RegisterToolbarClass();
    HWND bar = CreateWindowExA(0, TOOLBARCLASSNAME, nullptr, ws, 0, 0, 100, 30, hwnd,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(wID)), nullptr, nullptr);
    if (!bar)
        return nullptr;
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, uStructSize, 0);
    if (dxBitmap > 0 && dyBitmap > 0)
        SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(dxBitmap, dyBitmap));
    if (dxButton > 0 && dyButton > 0)
        SendMessageA(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(dxButton, dyButton));
    if (hBMInst || wBMID) {
        TBADDBITMAP add{hBMInst, wBMID};
        SendMessageA(bar, TB_ADDBITMAP, static_cast<WPARAM>(nBitmaps), reinterpret_cast<LPARAM>(&add));
    }
    if (lpButtons && iNumButtons > 0)
        SendMessageA(bar, TB_ADDBUTTONS, static_cast<WPARAM>(iNumButtons), reinterpret_cast<LPARAM>(lpButtons));
    return bar;
}
