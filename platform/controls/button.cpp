#include "platform/controls/button.h"

#include <algorithm>
#include <string>

#include "platform/controls/classic_look.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/control_support.h"
#include "platform/core/codepage.h"
#include "platform/core/win_error.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/image_list.h"

namespace corvale::controls {

namespace {

struct ButtonState {
    UINT state = BST_UNCHECKED;  // check bits, BST_PUSHED, BST_FOCUS
    HFONT font = nullptr;
    HANDLE image = nullptr;
    bool tracking = false;  // the mouse went down on the button and is held
    bool spaceDown = false;
    // What the later button messages set: the pictures by state, the room around the
    // text, a command link's note, a split button's part and its pressed look.
    bool hasImageList = false;
    BUTTON_IMAGELIST imageList{};
    RECT textMargin{0, 0, 0, 0};
    std::u16string note;
    BUTTON_SPLITINFO split{};
    bool dropDownShown = false;
    bool shield = false;
    // An old user button reads back as a push button but still reports its highlight.
    bool userButton = false;
    // Whether the program gave the split part its size; a glyph takes it back.
    bool splitSized = false;
};

// The glyph a split button shows by default: the code of the drop-down arrow.
const HIMAGELIST kDefaultSplitGlyph = reinterpret_cast<HIMAGELIST>(static_cast<INT_PTR>(0x36));
// The width of a split button's drop-down part when nobody set its size.
constexpr int kSplitPartWidth = 16;

// What a button's split part is before the program sets it, and after it sets only a glyph.
BUTTON_SPLITINFO DefaultSplitInfo() {
    BUTTON_SPLITINFO info{};
    info.mask = BCSIF_GLYPH | BCSIF_STYLE | BCSIF_SIZE;
    info.himlGlyph = kDefaultSplitGlyph;
    info.uSplitStyle = BCSS_STRETCH;
    info.size = SIZE{GetSystemMetrics(SM_CYMENUCHECK), 0};
    return info;
}
// A command link's arrow column and the space between its title and note.
constexpr int kLinkGlyphColumn = 24;
constexpr int kLinkPadding = 6;

UINT KindOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsCheckKind(UINT kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool IsRadioKind(UINT kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsSplitKind(UINT kind) { return kind == BS_SPLITBUTTON || kind == BS_DEFSPLITBUTTON; }
bool IsLinkKind(UINT kind) { return kind == BS_COMMANDLINK || kind == BS_DEFCOMMANDLINK; }
bool IsPushKind(UINT kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_PUSHBOX || IsSplitKind(kind) ||
           IsLinkKind(kind);
}
bool IsDefaultKind(UINT kind) {
    return kind == BS_DEFPUSHBUTTON || kind == BS_DEFSPLITBUTTON || kind == BS_DEFCOMMANDLINK;
}

std::string TextOf(HWND hwnd) {
    int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

UINT TextFormat(DWORD style, bool pushLike) {
    UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    switch (style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    case BS_CENTER: format |= DT_CENTER; break;
    default: format |= pushLike ? DT_CENTER : DT_LEFT; break;
    }
    if (!(style & BS_MULTILINE)) {
        switch (style & BS_VCENTER) {
        case BS_TOP: format |= DT_TOP; break;
        case BS_BOTTOM: format |= DT_BOTTOM; break;
        default: format |= DT_VCENTER; break;
        }
    }
    return format;
}

void Repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void SetPushed(HWND hwnd, ButtonState* s, bool pushed) {
    UINT next = pushed ? (s->state | BST_PUSHED) : (s->state & ~BST_PUSHED);
    if (next == s->state)
        return;
    s->state = next;
    NotifyClientEvent(hwnd, EVENT_OBJECT_STATECHANGE);
    Repaint(hwnd);
    // Only the old user buttons report their highlight.
    if (s->userButton)
        NotifyCommand(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
}



void SetCheck(HWND hwnd, ButtonState* s, UINT check) {
    UINT kind = KindOf(hwnd);
    if (!IsCheckKind(kind) && !IsRadioKind(kind))
        return;
    if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)
        check = BST_CHECKED;
    UINT next = (s->state & ~(BST_CHECKED | BST_INDETERMINATE)) | (check & 3);
    if (next == s->state)
        return;
    s->state = next;
    // A checked radio button is the one the group's Tab stop lands on.
    if (IsRadioKind(kind)) {
        DWORD style = StyleOf(hwnd);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP)));
    }
    NotifyClientEvent(hwnd, EVENT_OBJECT_STATECHANGE);
    Repaint(hwnd);
}

// Unchecks the other automatic radio buttons of the group: the siblings between the
// previous and the next WS_GROUP mark.
void UncheckGroupSiblings(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    HWND first = hwnd;
    while (!(StyleOf(first) & WS_GROUP)) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (!previous)
            break;
        first = previous;
    }
    for (HWND sibling = first; sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (sibling != first && (StyleOf(sibling) & WS_GROUP))
            break;
        if (sibling == hwnd)
            continue;
        char cls[16] = {};
        GetClassNameA(sibling, cls, sizeof(cls));
        if (std::string(cls) == "Button" && (StyleOf(sibling) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The end of a click: an automatic button changes its check (through BM_SETCHECK, which
// subclasses see), lets the mouse go and tells its parent.
void Click(HWND hwnd, ButtonState* s) {
    switch (KindOf(hwnd)) {
    case BS_AUTOCHECKBOX:
        SendMessageA(hwnd, BM_SETCHECK, (s->state & BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE: SendMessageA(hwnd, BM_SETCHECK, ((s->state & 3) + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON:
        SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroupSiblings(hwnd);
        break;
    default: break;
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    NotifyCommand(hwnd, BN_CLICKED);
}

// The release of a press, by the mouse (`inside` the button or not) or the Space key.
void Release(HWND hwnd, ButtonState* s, bool inside) {
    SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
    if (inside)
        Click(hwnd, s);
    else if (GetCapture() == hwnd)
        ReleaseCapture();
}

bool ClientContains(HWND hwnd, POINT p) {
    RECT r = ClientRectOf(hwnd);
    return PtInRect(&r, p);
}

void DrawOwnerDrawn(HWND hwnd, HDC dc, ButtonState* s, UINT action) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(ControlId(hwnd));
    item.itemAction = action;
    if (s->state & BST_PUSHED)
        item.itemState |= ODS_SELECTED;
    if (s->state & BST_FOCUS)
        item.itemState |= ODS_FOCUS;
    if (s->state & BST_CHECKED)
        item.itemState |= ODS_CHECKED;
    if (!IsWindowEnabled(hwnd))
        item.itemState |= ODS_DISABLED;
    item.hwndItem = hwnd;
    item.hDC = dc;
    item.rcItem = ClientRectOf(hwnd);
    // The owner draws with the button's font already in the DC, as for every button.
    DcFont font(dc, s->font);
    SendMessageA(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

// Push buttons let their parent draw over or instead of them through NM_CUSTOMDRAW;
// without a visual theme the other kinds (and the old user buttons) do not ask.
bool SendsCustomDraw(UINT kind, const ButtonState* s) {
    return !s->userButton && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_PUSHBOX);
}

LRESULT CustomDraw(HWND hwnd, const ButtonState* s, HDC dc, DWORD stage) {
    NMCUSTOMDRAW draw{};
    draw.dwDrawStage = stage;
    draw.hdc = dc;
    draw.rc = ClientRectOf(hwnd);
    if (s->state & BST_PUSHED)
        draw.uItemState |= CDIS_SELECTED;
    if (s->state & BST_FOCUS)
        draw.uItemState |= CDIS_FOCUS;
    if (!IsWindowEnabled(hwnd))
        draw.uItemState |= CDIS_DISABLED;
    return NotifyParent(hwnd, &draw.hdr, NM_CUSTOMDRAW);
}


// ---- split buttons, command links, pictures and text margins

int SplitPartWidth(const ButtonState* s) {
    return (s->splitSized && s->split.size.cx > 0) ? s->split.size.cx : kSplitPartWidth;
}

// The drop-down part of a split button, in client coordinates; empty for a button
// without a split (BCSS_NOSPLIT): the whole button drops down then.
RECT SplitPart(HWND hwnd, const ButtonState* s) {
    RECT client = ClientRectOf(hwnd);
    if (s->split.uSplitStyle & BCSS_NOSPLIT)
        return RECT{0, 0, 0, 0};
    int width = std::min<int>(SplitPartWidth(s), client.right - client.left);
    if (s->split.uSplitStyle & BCSS_ALIGNLEFT)
        return RECT{client.left, client.top, client.left + width, client.bottom};
    return RECT{client.right - width, client.top, client.right, client.bottom};
}

bool InDropDownPart(HWND hwnd, const ButtonState* s, POINT p) {
    if (s->split.uSplitStyle & BCSS_NOSPLIT)
        return ClientContains(hwnd, p);
    RECT part = SplitPart(hwnd, s);
    return PtInRect(&part, p) != FALSE;
}

void DropDown(HWND hwnd) {
    NMBCDROPDOWN info{};
    info.rcButton = ClientRectOf(hwnd);
    NotifyParent(hwnd, &info.hdr, BCN_DROPDOWN);
}

// A glyph (a character code) brings back the default look of the split part, unless the
// same call gives the size or style; an image list alone only switches the part to it.
LRESULT SetSplitInfo(HWND hwnd, ButtonState* s, const BUTTON_SPLITINFO* info) {
    if (!info)
        return FALSE;
    if (info->mask & BCSIF_GLYPH) {
        BUTTON_SPLITINFO defaults = DefaultSplitInfo();
        s->split.himlGlyph = info->himlGlyph;
        s->split.uSplitStyle = defaults.uSplitStyle;
        s->split.size = defaults.size;
        s->splitSized = false;
    } else if (info->mask & BCSIF_IMAGE) {
        s->split.himlGlyph = info->himlGlyph;
        s->split.uSplitStyle |= BCSS_IMAGE;
    }
    if (info->mask & BCSIF_STYLE)
        s->split.uSplitStyle = info->uSplitStyle;
    if (info->mask & BCSIF_SIZE) {
        s->split.size = info->size;
        s->splitSized = true;
    }
    Repaint(hwnd);
    return TRUE;
}

LRESULT GetSplitInfo(const ButtonState* s, BUTTON_SPLITINFO* info) {
    if (!info)
        return FALSE;
    if (info->mask & (BCSIF_GLYPH | BCSIF_IMAGE))
        info->himlGlyph = s->split.himlGlyph;
    if (info->mask & BCSIF_STYLE)
        info->uSplitStyle = s->split.uSplitStyle;
    if (info->mask & BCSIF_SIZE)
        info->size = s->split.size;
    return TRUE;
}

// The note into the caller's buffer of *size characters; too small a buffer gets the
// size needed (with its NUL) and FALSE.
// No note yet, or no buffer or size, is a bad request; a short buffer gets what fits.
LRESULT GetNote(HWND hwnd, const ButtonState* s, DWORD* size, char16_t* buffer) {
    if (!IsLinkKind(KindOf(hwnd))) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!size || !buffer || s->note.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD needed = static_cast<DWORD>(s->note.size() + 1);
    if (*size < needed) {
        if (*size > 0) {
            std::copy_n(s->note.begin(), *size - 1, buffer);
            buffer[*size - 1] = 0;
        }
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::copy(s->note.begin(), s->note.end(), buffer);
    buffer[s->note.size()] = 0;
    return TRUE;
}

// The size of a bitmap or icon given with BM_SETIMAGE: icons only by the style that asks
// for them.
SIZE PictureSize(HWND hwnd, HANDLE picture) {
    if (StyleOf(hwnd) & BS_ICON)
        return gdi::IconSize(reinterpret_cast<HICON>(picture));
    BITMAP bitmap{};
    if (!GetObjectA(picture, sizeof(bitmap), &bitmap))
        return SIZE{0, 0};
    return SIZE{bitmap.bmWidth, bitmap.bmHeight};
}

SIZE ImageSize(const ButtonState* s) {
    int cx = 0, cy = 0;
    if (s->hasImageList)
        ImageList_GetIconSize(s->imageList.himl, &cx, &cy);
    return SIZE{cx, cy};
}

// The picture for the button's state: one picture serves every state.
int ImageIndex(HWND hwnd, const ButtonState* s) {
    int count = ImageList_GetImageCount(s->imageList.himl);
    if (count <= 1)
        return 0;
    int state = 1;  // normal
    if (!IsWindowEnabled(hwnd))
        state = 4;
    else if (s->state & BST_PUSHED)
        state = 3;
    else if (IsDefaultKind(KindOf(hwnd)) || (s->state & BST_FOCUS))
        state = 5;
    return std::min(state, count) - 1;
}

// A bold face of the button's font, for a command link's title; the caller deletes it.
HFONT BoldFont(HDC dc) {
    LOGFONTA face{};
    GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof(face), &face);
    face.lfWeight = FW_BOLD;
    return CreateFontIndirectA(&face);
}

// A command link's title and note laid out within `width`: their heights.
struct LinkLayout {
    int titleHeight = 0;
    int noteHeight = 0;
    int widest = 0;
};

LinkLayout LayOutLink(HDC dc, const std::string& title, const std::string& note, int width) {
    LinkLayout layout;
    HFONT bold = BoldFont(dc);
    HGDIOBJ old = SelectObject(dc, bold);
    RECT measured{0, 0, std::max(width, 1), 0};
    DrawText(dc, title.c_str(), static_cast<int>(title.size()), &measured, DT_WORDBREAK | DT_CALCRECT);
    layout.titleHeight = measured.bottom - measured.top;
    layout.widest = measured.right - measured.left;
    SelectObject(dc, old);
    DeleteObject(bold);
    if (!note.empty()) {
        measured = RECT{0, 0, std::max(width, 1), 0};
        DrawText(dc, note.c_str(), static_cast<int>(note.size()), &measured, DT_WORDBREAK | DT_CALCRECT);
        layout.noteHeight = measured.bottom - measured.top;
        layout.widest = std::max<int>(layout.widest, measured.right - measured.left);
    }
    return layout;
}

// What the button needs to show all of itself; a command link takes the width asked
// for (when one is) and answers the height.
SIZE IdealSize(HWND hwnd, const ButtonState* s, LONG wantedWidth) {
    ClientDc measuring(hwnd);
    HDC dc = measuring.dc();
    DcFont font(dc, s->font);
    std::string text = TextOf(hwnd);
    UINT kind = KindOf(hwnd);
    const RECT& m = s->textMargin;
    if (IsLinkKind(kind)) {
        std::string note = corvale::text::Utf16ToUtf8(s->note);
        int room = wantedWidth > 0 ? wantedWidth - kLinkGlyphColumn - 2 * kLinkPadding : 0x7FFF;
        LinkLayout layout = LayOutLink(dc, text, note, room);
        int width = wantedWidth > 0 ? wantedWidth : kLinkGlyphColumn + layout.widest + 2 * kLinkPadding;
        int height = 2 * kLinkPadding + layout.titleHeight + (layout.noteHeight ? kLinkPadding / 2 + layout.noteHeight : 0);
        return SIZE{width, height};
    }
    // The kinds that do not measure themselves, and a button with nothing to show, want
    // the size they have.
    bool measures = kind != BS_3STATE && kind != BS_AUTO3STATE && kind != BS_GROUPBOX && kind != BS_PUSHBOX &&
                    kind != BS_OWNERDRAW;
    if (!measures || (text.empty() && !s->image && !s->hasImageList)) {
        RECT client = ClientRectOf(hwnd);
        return SIZE{client.right - client.left, client.bottom - client.top};
    }
    SIZE label = TextSize(dc, text.c_str(), static_cast<int>(text.size()));
    int width = label.cx + m.left + m.right;
    int height = label.cy + m.top + m.bottom;
    // A picture set with BM_SETIMAGE stands beside the text.
    if (s->image && !s->hasImageList) {
        SIZE picture = PictureSize(hwnd, s->image);
        width += picture.cx;
        height = std::max<int>(height, picture.cy);
    }
    if (IsCheckKind(kind) || IsRadioKind(kind)) {
        width += look::kCheckBoxSize + look::kTextGap;
        return SIZE{width, std::max(height, look::kCheckBoxSize)};
    }
    SIZE image = ImageSize(s);
    if (s->hasImageList) {
        const RECT& im = s->imageList.margin;
        int imageWidth = image.cx + im.left + im.right;
        int imageHeight = image.cy + im.top + im.bottom;
        switch (s->imageList.uAlign) {
        case BUTTON_IMAGELIST_ALIGN_TOP:
        case BUTTON_IMAGELIST_ALIGN_BOTTOM:
            width = std::max(width, imageWidth);
            height += imageHeight;
            break;
        case BUTTON_IMAGELIST_ALIGN_CENTER:
            width = std::max(width, imageWidth);
            height = std::max(height, imageHeight);
            break;
        default:
            width += imageWidth;
            height = std::max(height, imageHeight);
            break;
        }
    }
    // The face's edges and the room the focus frame takes inside them.
    width += 8;
    height += 8;
    if (IsSplitKind(kind) && !(s->split.uSplitStyle & BCSS_NOSPLIT))
        width += SplitPartWidth(s);
    return SIZE{width, height};
}

// Places the picture in `content` by its alignment and gives back the room left for text.
RECT DrawImage(HWND hwnd, HDC dc, const ButtonState* s, RECT content) {
    SIZE image = ImageSize(s);
    const RECT& m = s->imageList.margin;
    int x = content.left + m.left;
    int y = (content.top + content.bottom - image.cy) / 2;
    switch (s->imageList.uAlign) {
    case BUTTON_IMAGELIST_ALIGN_RIGHT:
        x = content.right - m.right - image.cx;
        content.right = x - m.left;
        break;
    case BUTTON_IMAGELIST_ALIGN_TOP:
        x = (content.left + content.right - image.cx) / 2;
        y = content.top + m.top;
        content.top = y + image.cy + m.bottom;
        break;
    case BUTTON_IMAGELIST_ALIGN_BOTTOM:
        x = (content.left + content.right - image.cx) / 2;
        y = content.bottom - m.bottom - image.cy;
        content.bottom = y - m.top;
        break;
    case BUTTON_IMAGELIST_ALIGN_CENTER:
        x = (content.left + content.right - image.cx) / 2;
        break;
    default:
        content.left = x + image.cx + m.right;
        break;
    }
    ImageList_Draw(s->imageList.himl, ImageIndex(hwnd, s), dc, x, y, ILD_NORMAL);
    return content;
}

void PaintSplitPart(HWND hwnd, HDC dc, const ButtonState* s, RECT& content) {
    if (s->split.uSplitStyle & BCSS_NOSPLIT) {
        // No part of its own: the arrow sits at the right end of the face.
        POINT centre{content.right - kSplitPartWidth / 2, (content.top + content.bottom) / 2};
        look::ArrowGlyph(dc, centre, 4, look::Arrow::Down, GetSysColor(COLOR_BTNTEXT));
        content.right -= kSplitPartWidth;
        return;
    }
    RECT part = SplitPart(hwnd, s);
    bool left = (s->split.uSplitStyle & BCSS_ALIGNLEFT) != 0;
    RECT line = part;
    InflateRect(&line, 0, -4);
    if (left)
        line.left = line.right - 2;
    else
        line.right = line.left + 2;
    look::EtchedFrame(dc, line, left ? BF_RIGHT : BF_LEFT);
    RECT glyph = part;
    InflateRect(&glyph, -2, -2);
    if (s->dropDownShown)
        DrawEdge(dc, &glyph, BDR_SUNKENOUTER, BF_RECT);
    POINT centre{(part.left + part.right) / 2 + (s->dropDownShown ? 1 : 0),
                 (part.top + part.bottom) / 2 + (s->dropDownShown ? 1 : 0)};
    if ((s->split.uSplitStyle & BCSS_IMAGE) && s->split.himlGlyph) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(s->split.himlGlyph, &cx, &cy);
        ImageList_Draw(s->split.himlGlyph, 0, dc, centre.x - cx / 2, centre.y - cy / 2, ILD_NORMAL);
    } else {
        look::ArrowGlyph(dc, centre, 4, look::Arrow::Down,
                         GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
    if (left)
        content.left = std::max(content.left, part.right);
    else
        content.right = std::min(content.right, part.left);
}

// A command link: an arrow, a bold title and the note under it, on the face colour; a
// frame while pushed, the default, or focused.
void PaintCommandLink(HWND hwnd, HDC dc, const ButtonState* s) {
    RECT client = ClientRectOf(hwnd);
    bool pushed = (s->state & BST_PUSHED) != 0;
    bool disabled = !IsWindowEnabled(hwnd);
    if (pushed)
        DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
    else if (IsDefaultKind(KindOf(hwnd)) || (s->state & BST_FOCUS))
        DrawEdge(dc, &client, BDR_RAISEDINNER, BF_RECT);
    std::string title = TextOf(hwnd);
    std::string note = corvale::text::Utf16ToUtf8(s->note);
    int offset = pushed ? 1 : 0;
    RECT text{client.left + kLinkGlyphColumn + offset, client.top + kLinkPadding + offset,
              client.right - kLinkPadding + offset, client.bottom - kLinkPadding + offset};
    LinkLayout layout = LayOutLink(dc, title, note, text.right - text.left);
    POINT arrow{client.left + kLinkGlyphColumn / 2 + offset, text.top + layout.titleHeight / 2};
    look::ArrowGlyph(dc, arrow, 5, look::Arrow::Right, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_HOTLIGHT));
    HFONT bold = BoldFont(dc);
    HGDIOBJ old = SelectObject(dc, bold);
    RECT titleRect{text.left, text.top, text.right, text.top + layout.titleHeight};
    look::LabelText(dc, title.c_str(), static_cast<int>(title.size()), titleRect, DT_WORDBREAK | DT_LEFT, disabled);
    SelectObject(dc, old);
    DeleteObject(bold);
    if (!note.empty()) {
        RECT noteRect{text.left, titleRect.bottom + kLinkPadding / 2, text.right, text.bottom};
        look::LabelText(dc, note.c_str(), static_cast<int>(note.size()), noteRect, DT_WORDBREAK | DT_LEFT, disabled);
    }
    if (s->state & BST_FOCUS) {
        RECT focus = client;
        InflateRect(&focus, -3, -3);
        look::FocusFrame(dc, focus);
    }
}

void PaintGroupBox(HWND hwnd, HDC dc, HBRUSH background) {
    // Only the frame and its title are drawn: the controls inside show through.
    RECT client = ClientRectOf(hwnd);
    std::string text = TextOf(hwnd);
    SIZE label = TextSize(dc, text.c_str(), static_cast<int>(text.size()));
    RECT frame = client;
    frame.top += label.cy / 2;
    look::EtchedFrame(dc, frame);
    if (!text.empty()) {
        RECT textRect{client.left + 8, client.top, client.left + 8 + label.cx + 4, client.top + label.cy};
        FillRect(dc, &textRect, background);
        textRect.left += 2;
        look::LabelText(dc, text.c_str(), static_cast<int>(text.size()), textRect, DT_SINGLELINE | DT_LEFT,
                        !IsWindowEnabled(hwnd));
    }
}

// Everything of a push button, check box or radio button but its background.
void PaintContent(HWND hwnd, HDC dc, ButtonState* s) {
    UINT kind = KindOf(hwnd);
    DWORD style = StyleOf(hwnd);
    RECT client = ClientRectOf(hwnd);
    bool disabled = !IsWindowEnabled(hwnd);
    bool pushed = (s->state & BST_PUSHED) != 0;
    bool pushLike = IsPushKind(kind) || (style & BS_PUSHLIKE);
    std::string text = TextOf(hwnd);

    if (IsLinkKind(kind)) {
        PaintCommandLink(hwnd, dc, s);
        return;
    }
    if (pushLike) {
        bool checked = !IsPushKind(kind) && (s->state & BST_CHECKED);
        bool shownPushed = pushed || checked;
        look::PushButtonFace(dc, client, pushed, IsDefaultKind(kind), checked);
        RECT textRect = client;
        InflateRect(&textRect, -4, -4);
        if (IsSplitKind(kind))
            PaintSplitPart(hwnd, dc, s, textRect);
        if (shownPushed)
            OffsetRect(&textRect, 1, 1);
        if (s->hasImageList)
            textRect = DrawImage(hwnd, dc, s, textRect);
        textRect.left += s->textMargin.left;
        textRect.top += s->textMargin.top;
        textRect.right -= s->textMargin.right;
        textRect.bottom -= s->textMargin.bottom;
        look::LabelText(dc, text.c_str(), static_cast<int>(text.size()), textRect, TextFormat(style, true),
                        disabled);
        if (s->state & BST_FOCUS) {
            RECT focus = client;
            InflateRect(&focus, -4, -4);
            look::FocusFrame(dc, focus);
        }
        return;
    }

    bool boxOnRight = (style & BS_LEFTTEXT) != 0;
    int boxTop = client.top + (client.bottom - client.top - look::kCheckBoxSize) / 2;
    RECT box{client.left, boxTop, client.left + look::kCheckBoxSize, boxTop + look::kCheckBoxSize};
    if (boxOnRight)
        OffsetRect(&box, client.right - look::kCheckBoxSize - client.left, 0);
    // A flat button draws its box or circle as a one-pixel line.
    bool flat = (style & BS_FLAT) != 0;
    if (IsRadioKind(kind))
        look::RadioDot(dc, box, (s->state & BST_CHECKED) != 0, pushed, disabled, flat);
    else
        look::CheckBox(dc, box, static_cast<int>(s->state & 3), pushed, disabled, flat);
    RECT textRect = client;
    if (boxOnRight)
        textRect.right = box.left - look::kTextGap;
    else
        textRect.left = box.right + look::kTextGap;
    look::LabelText(dc, text.c_str(), static_cast<int>(text.size()), textRect, TextFormat(style, false), disabled);
    if ((s->state & BST_FOCUS) && !text.empty()) {
        RECT measured = textRect;
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured, TextFormat(style, false) | DT_CALCRECT);
        int height = measured.bottom - measured.top;
        RECT focus{textRect.left - 1, (client.top + client.bottom - height) / 2 - 1,
                   textRect.left + (measured.right - measured.left) + 1,
                   (client.top + client.bottom + height) / 2 + 1};
        look::FocusFrame(dc, focus);
    }
}

// The parent is asked before the background is erased and before the button is drawn;
// CDRF_SKIPDEFAULT leaves that part to it, and it is told again afterwards when it asks.
void Paint(HWND hwnd, HDC dc, ButtonState* s) {
    UINT kind = KindOf(hwnd);
    if (kind == BS_OWNERDRAW) {
        DrawOwnerDrawn(hwnd, dc, s, ODA_DRAWENTIRE);
        return;
    }
    bool pushLike = IsPushKind(kind) || (StyleOf(hwnd) & BS_PUSHLIKE);
    DcFont font(dc, s->font);
    HBRUSH background = ControlColors(hwnd, pushLike ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC, dc);
    if (kind == BS_GROUPBOX) {
        PaintGroupBox(hwnd, dc, background);
        return;
    }
    bool custom = SendsCustomDraw(kind, s);
    LRESULT erase = custom ? CustomDraw(hwnd, s, dc, CDDS_PREERASE) : CDRF_DODEFAULT;
    // The parent that skips the erasing takes the whole drawing: it is not asked again.
    if (erase & CDRF_SKIPDEFAULT)
        return;
    {
        RECT client = ClientRectOf(hwnd);
        FillRect(dc, &client, background);
    }
    if (custom && (erase & CDRF_NOTIFYPOSTERASE))
        CustomDraw(hwnd, s, dc, CDDS_POSTERASE);
    LRESULT paint = custom ? CustomDraw(hwnd, s, dc, CDDS_PREPAINT) : CDRF_DODEFAULT;
    if (paint & CDRF_SKIPDEFAULT)
        return;
    PaintContent(hwnd, dc, s);
    if (custom && (paint & CDRF_NOTIFYPOSTPAINT))
        CustomDraw(hwnd, s, dc, CDDS_POSTPAINT);
}

LRESULT DialogCode(HWND hwnd) {
    switch (KindOf(hwnd)) {
    case BS_DEFPUSHBUTTON:
    case BS_DEFSPLITBUTTON:
    case BS_DEFCOMMANDLINK: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_PUSHBOX:
    case BS_SPLITBUTTON:
    case BS_COMMANDLINK: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    // An owner-drawn button takes no part in the dialog's default button.
    case BS_OWNERDRAW: return DLGC_BUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ButtonState* s = AttachedState<ButtonState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCCREATE:
        s->split = DefaultSplitInfo();
        // A user button is a push button that still reports its highlight.
        if (KindOf(hwnd) == BS_USERBUTTON) {
            s->userButton = true;
            SetWindowLongA(hwnd, GWL_STYLE,
                           static_cast<LONG>((StyleOf(hwnd) & ~static_cast<DWORD>(BS_TYPEMASK)) | BS_PUSHBUTTON));
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY: DetachState<ButtonState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST:
        // A group box is only a frame: the controls inside it get the mouse.
        if (KindOf(hwnd) == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DialogCode(hwnd);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            Repaint(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, s);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(hwnd, reinterpret_cast<HDC>(wParam), s); return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, WM_SETTEXT, wParam, lParam);
        Repaint(hwnd);
        return r;
    }
    case WM_ENABLE: Repaint(hwnd); return 0;
    case WM_SETFOCUS:
        s->state |= BST_FOCUS;
        Repaint(hwnd);
        if (StyleOf(hwnd) & BS_NOTIFY)
            NotifyCommand(hwnd, BN_SETFOCUS);
        // A radio button reached by the keyboard tells its parent it was clicked (a click
        // holds the mouse already and reports itself); the dialog manager, which moves
        // the focus along a group, makes an automatic one the group's choice.
        if (IsRadioKind(KindOf(hwnd)) && !(s->state & BST_CHECKED) && GetCapture() != hwnd)
            NotifyCommand(hwnd, BN_CLICKED);
        return 0;
    case WM_KILLFOCUS:
        s->state &= ~BST_FOCUS;
        if (s->tracking || s->spaceDown) {
            s->tracking = s->spaceDown = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
            SetPushed(hwnd, s, false);
        }
        Repaint(hwnd);
        if (StyleOf(hwnd) & BS_NOTIFY)
            NotifyCommand(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (IsRadioKind(KindOf(hwnd)) || KindOf(hwnd) == BS_OWNERDRAW || s->userButton ||
            (StyleOf(hwnd) & BS_NOTIFY)) {
            NotifyCommand(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (IsSplitKind(KindOf(hwnd)) && InDropDownPart(hwnd, s, PointFromLParam(lParam))) {
            if (GetFocus() != hwnd)
                SetFocus(hwnd);
            DropDown(hwnd);
            return 0;
        }
        SetCapture(hwnd);
        s->tracking = true;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
        return 0;
    case WM_MOUSEMOVE:
        if (s->tracking && GetCapture() == hwnd)
            SetPushed(hwnd, s, ClientContains(hwnd, PointFromLParam(lParam)));
        return 0;
    case WM_LBUTTONUP: {
        if (!s->tracking)
            return 0;
        s->tracking = false;
        Release(hwnd, s, ClientContains(hwnd, PointFromLParam(lParam)));
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (s->tracking || s->spaceDown) {
            s->tracking = s->spaceDown = false;
            SetPushed(hwnd, s, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !s->spaceDown) {
            s->spaceDown = true;
            SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
            SetCapture(hwnd);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
        if (wParam == VK_SPACE && s->spaceDown) {
            s->spaceDown = false;
            Release(hwnd, s, true);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case BM_GETCHECK: return s->state & 3;
    case BM_SETCHECK: SetCheck(hwnd, s, static_cast<UINT>(wParam)); return 0;
    case BM_GETSTATE: return s->state;
    case BM_SETSTATE: SetPushed(hwnd, s, wParam != 0); return 0;
    case BM_SETSTYLE: {
        // Only the kind of button changes; alignment and the other bits stay. The dialog
        // manager makes a button the default with the push button's kinds: a split
        // button or command link stays what it is and only becomes (or stops being) the
        // default.
        DWORD kind = static_cast<DWORD>(wParam) & BS_TYPEMASK;
        UINT current = KindOf(hwnd);
        if ((IsSplitKind(current) || IsLinkKind(current)) && (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON))
            kind = (current & ~1u) | (kind == BS_DEFPUSHBUTTON ? 1u : 0u);
        DWORD style = (StyleOf(hwnd) & ~static_cast<DWORD>(BS_TYPEMASK)) | kind;
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style));
        if (LOWORD(lParam))
            Repaint(hwnd);
        return 0;
    }
    case BM_CLICK:
        // A click as the mouse gives it, so that subclasses see the button messages.
        SendMessageA(hwnd, WM_LBUTTONDOWN, 0, 0);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
        return 0;
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(s->image);
    case BM_SETIMAGE: {
        HANDLE old = s->image;
        s->image = reinterpret_cast<HANDLE>(lParam);
        Repaint(hwnd);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_SETDONTCLICK: return 0;
    case BCM_GETIDEALSIZE: {
        auto* size = reinterpret_cast<SIZE*>(lParam);
        if (!size)
            return FALSE;
        *size = IdealSize(hwnd, s, size->cx);
        return TRUE;
    }
    case BCM_SETIMAGELIST: {
        auto* list = reinterpret_cast<const BUTTON_IMAGELIST*>(lParam);
        if (!list)
            return FALSE;
        s->imageList = *list;
        s->hasImageList = list->himl != nullptr;
        Repaint(hwnd);
        return TRUE;
    }
    case BCM_GETIMAGELIST: {
        auto* list = reinterpret_cast<BUTTON_IMAGELIST*>(lParam);
        if (!list)
            return FALSE;
        *list = s->imageList;
        return TRUE;
    }
    case BCM_SETTEXTMARGIN:
        if (!lParam)
            return FALSE;
        s->textMargin = *reinterpret_cast<const RECT*>(lParam);
        Repaint(hwnd);
        return TRUE;
    case BCM_GETTEXTMARGIN:
        if (!lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = s->textMargin;
        return TRUE;
    case BCM_SETDROPDOWNSTATE:
        if (!IsSplitKind(KindOf(hwnd)))
            return FALSE;
        s->dropDownShown = wParam != 0;
        Repaint(hwnd);
        return TRUE;
    case BCM_SETSPLITINFO: return SetSplitInfo(hwnd, s, reinterpret_cast<const BUTTON_SPLITINFO*>(lParam));
    case BCM_GETSPLITINFO: return GetSplitInfo(s, reinterpret_cast<BUTTON_SPLITINFO*>(lParam));
    case BCM_SETNOTE:
        if (!IsLinkKind(KindOf(hwnd))) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
        s->note = lParam ? std::u16string(reinterpret_cast<const char16_t*>(lParam)) : std::u16string();
        Repaint(hwnd);
        return TRUE;
    case BCM_GETNOTELENGTH:
        if (!IsLinkKind(KindOf(hwnd))) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return 0;
        }
        return static_cast<LRESULT>(s->note.size());
    case BCM_GETNOTE: return GetNote(hwnd, s, reinterpret_cast<DWORD*>(wParam), reinterpret_cast<char16_t*>(lParam));
    case BCM_SETSHIELD:
        s->shield = wParam != 0;
        Repaint(hwnd);
        return TRUE;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterButtonClass() {
    RegisterControlClass(WC_BUTTON, ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
}

}  // namespace corvale::controls
