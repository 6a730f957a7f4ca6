/*
 * Runs a header control window: a row of column buttons, each with a width, text, image, bitmap
 * and format, shown in a display order kept apart from the column index. HeaderProc finds the
 * per-window HeaderState and routes messages to it. HDM_ messages edit the columns and the order.
 * Mouse messages hit-test, press buttons and drag dividers, and painting walks the display order
 * with custom draw and owner draw. Width changes and item edits are sent through NotifyItem as
 * HDN_ITEMCHANGING/HDN_ITEMCHANGED. NotifyItem uses the wide codes when the owner answered
 * WM_NOTIFYFORMAT with Unicode. Insert, delete and set-order keep the order naming each column
 * index once, and a drag lives in the state from button down until button up or loss of capture.
 */
#include "platform/controls/header.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/unicode_format.h"
#include "platform/core/codepage.h"

namespace corvale::controls {

namespace {

// The mouse counts as on a divider within this many pixels on either side of a column's right
// edge, so an edge at 100 takes x from 96 to 104.
constexpr int kDividerGrip = 4;  // each side of a divider that takes the mouse
// Space kept between a column's edges and its label; a pushed column moves its text one more pixel
// right and down, and an image leaves half of this as a gap before the text.
constexpr int kTextPad = 6;
// Width of the bar HDM_SETHOTDIVIDER paints, centred on the divider: with 2 it runs from one pixel
// left of the divider to one pixel right of it.
constexpr int kHotDividerWidth = 2;

// One column, kept by column index; its place on screen comes from HeaderState::order.
struct Column {
    int width = 0;
    std::string text;
    int format = HDF_LEFT;  // what it shows follows the fields it is given
    LPARAM param = 0;
    // -1 means no image; PaintColumn draws one only when this is 0 or more, HDF_IMAGE is set and
    // an image list is attached.
    int image = -1;
    HBITMAP bitmap = nullptr;
};

// Per-window state found by HeaderProc and detached at WM_NCDESTROY; columns and order stay the
// same length, with order naming each column index once.
struct HeaderState {
    std::vector<Column> columns;
    std::vector<int> order;  // display position -> column index
    HIMAGELIST images = nullptr;
    HFONT font = nullptr;
    // Column drawn pushed while the left button is held on it under HDS_BUTTONS, or -1.
    int pressed = -1;
    // Column whose divider is being dragged, or -1; set on button down only when the owner does
    // not refuse HDN_BEGINTRACK.
    int tracking = -1;
    // Client x where the drag began, with the column's width at that moment below it; DraggedWidth
    // adds the pointer's movement since then to that width.
    int trackStart = 0;
    int widthAtStart = 0;
    int hotDivider = -1;  // the drop place HDM_SETHOTDIVIDER marks, by display position
    int filterTimeout = 1000;  // milliseconds between a filter edit and HDN_FILTERCHANGE
};

// The item fields a header knows; a mask with other bits is read as one of the first
// headers', which had only the fields below kFirstFields.
constexpr UINT kKnownFields = 0x03FF;
// The fields HDM_GETITEMA still fills when the asked mask carries unknown bits; HDI_IMAGE and
// HDI_ORDER are not among them.
constexpr UINT kFirstFields = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM | HDI_BITMAP;

// Reads the flag CCM_SETUNICODEFORMAT stores, which NotifyItem uses to choose between ANSI and
// wide notification codes.
bool TalksUnicode(HWND hwnd) { return UnicodeFormatMessage(hwnd, CCM_GETUNICODEFORMAT, 0) != 0; }

// Asks the owner which character set it wants its notifications in, and keeps the answer.
LRESULT AskNotifyFormat(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    // A header with no parent takes answer 0, which counts as ANSI.
    LRESULT answer = parent ? SendMessageA(parent, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(hwnd), NF_QUERY) : 0;
    UnicodeFormatMessage(hwnd, CCM_SETUNICODEFORMAT, answer == NFR_UNICODE);
    return answer == NFR_UNICODE ? NFR_UNICODE : NFR_ANSI;
}

int Count(const HeaderState* s) { return static_cast<int>(s->columns.size()); }
// Bounds check for column indices taken from messages.
bool Valid(const HeaderState* s, int i) { return i >= 0 && i < Count(s); }

// The divider nearest a point: divider k is the left edge of display position k, and the
// one after the last column is the count.
int DividerAt(const HeaderState* s, int x) {
    int left = 0;
    for (size_t k = 0; k < s->order.size(); ++k) {
        int width = s->columns[static_cast<size_t>(s->order[k])].width;
        // Testing against half the width picks the nearer edge: widths 100 and 60 give divider 0
        // for x=30, 1 for x=70 and 2 for x=140.
        if (x < left + width / 2)
            return static_cast<int>(k);
        left += width;
    }
    return static_cast<int>(s->order.size());
}

// An order array names each column once: a column named twice keeps its last place,
// entries out of range leave their place empty, and the empty places take the columns
// the array left out, in their index order.
std::vector<int> RepairedOrder(const INT* in, int length, int count) {
    // Places start empty (-1); placeOf records where each column stands so that a repeat can empty
    // its earlier place.
    std::vector<int> order(static_cast<size_t>(length), -1);
    std::vector<int> placeOf(static_cast<size_t>(count), -1);
    // Example with 3 columns: {2,0,2} first becomes {-1,0,2}, because the second 2 empties place
    // 0; the fill step then puts column 1 there, giving {1,0,2}.
    for (int k = 0; k < length; ++k) {
        int column = in[k];
        if (column < 0 || column >= count)
            continue;
        if (placeOf[static_cast<size_t>(column)] >= 0)
            order[static_cast<size_t>(placeOf[static_cast<size_t>(column)])] = -1;
        placeOf[static_cast<size_t>(column)] = k;
        order[static_cast<size_t>(k)] = column;
    }
    int next = 0;
    for (int& place : order) {
        if (place >= 0)
            continue;
        // Skips columns the array already placed; with length equal to count there are as many
        // empty places as unplaced columns, so next stays below count.
        while (placeOf[static_cast<size_t>(next)] >= 0)
            ++next;
        place = next++;
    }
    return order;
}

// Sums widths in display order up to the column; an index not found in the order gives an empty
// rectangle.
RECT ItemRect(HWND hwnd, const HeaderState* s, int index) {
    RECT client = ClientRectOf(hwnd);
    int x = 0;
    for (int column : s->order) {
        int width = s->columns[static_cast<size_t>(column)].width;
        if (column == index)
            return RECT{x, 0, x + width, client.bottom};
        x += width;
    }
    return RECT{};
}

bool Sizable(HWND hwnd, const HeaderState* s, int index);

// The column under a point, and whether the point is on its right divider. A divider the
// user may not drag is no divider to the mouse: the point is on the column it lies in.
int HitTest(HWND hwnd, const HeaderState* s, POINT p, UINT* flags) {
    RECT client = ClientRectOf(hwnd);
    // A point above or below the client area is on no column; flags say which side it is on.
    if (p.y < 0 || p.y >= client.bottom) {
        *flags = p.y < 0 ? HHT_ABOVE : HHT_BELOW;
        return -1;
    }
    if (p.x < 0) {
        *flags = HHT_TOLEFT;
        return -1;
    }
    int x = 0;
    for (size_t k = 0; k < s->order.size(); ++k) {
        int column = s->order[k];
        int right = x + s->columns[static_cast<size_t>(column)].width;
        // The divider test runs before the body test, so a point up to kDividerGrip pixels inside
        // a column's right edge, or inside the next column's left edge, hits this column's
        // divider: with a first width of 100, x=103 hits divider 0.
        if (std::abs(p.x - right) <= kDividerGrip && Sizable(hwnd, s, column)) {
            *flags = HHT_ONDIVIDER;
            return column;
        }
        if (p.x >= x && p.x < right) {
            *flags = HHT_ONHEADER;
            return column;
        }
        x = right;
    }
    *flags = p.x >= client.right ? HHT_TORIGHT : HHT_NOWHERE;
    return -1;
}

LRESULT NotifyItem(HWND hwnd, UINT code, int index, int button, HDITEMA* item) {
    // An owner that asked for Unicode gets the wide codes, twenty below the ANSI ones, and
    // the item's text in wide characters.
    if (!TalksUnicode(hwnd) || code > HDN_ITEMCHANGINGA || code < HDN_TRACKA) {
        NMHEADERA info{};
        info.iItem = index;
        info.iButton = button;
        info.pitem = item;
        return NotifyParent(hwnd, &info.hdr, code);
    }
    HDITEMW wide{};
    std::u16string text;
    if (item) {
        // The wide copy carries every field except the text, which is converted below only when
        // the item holds caller text.
        wide = HDITEMW{item->mask, item->cxy, nullptr, item->hbm, 0, item->fmt, item->lParam, item->iImage, item->iOrder};
        if ((item->mask & HDI_TEXT) && IsCallerText(item->pszText) && item->pszText != LPSTR_TEXTCALLBACK) {
            // Sized to the ANSI byte count plus the terminator, then cut to the length the
            // conversion reports; a failed conversion, which returns 0, still leaves one unit.
            text.resize(std::strlen(item->pszText) + 1);
            int length = MultiByteToWideChar(CP_ACP, 0, item->pszText, -1, text.data(), static_cast<int>(text.size()));
            text.resize(static_cast<size_t>(std::max(1, length)));
            wide.pszText = text.data();
            wide.cchTextMax = static_cast<int>(text.size());
        }
    }
    NMHEADERW info{};
    info.iItem = index;
    info.iButton = button;
    info.pitem = item ? &wide : nullptr;
    LRESULT answer = NotifyParent(hwnd, &info.hdr, code - 20);
    if (item)
        item->cxy = wide.cxy;  // the owner may change the width it is told of
    return answer;
}

// A notification about a column's width, as the divider drag sends them.
LRESULT NotifyWidth(HWND hwnd, UINT code, int index, int width) {
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    return NotifyItem(hwnd, code, index, 0, &item);
}

// The width the dragged divider gives its column with the pointer at `x`.
int DraggedWidth(const HeaderState* s, int x) { return std::max(0, s->widthAtStart + x - s->trackStart); }

// Fills only the fields the mask asks for; text is copied by CopyTextOut into the caller's buffer
// of cchTextMax.
void FillItem(const Column& c, HDITEMA* out) {
    if (out->mask & HDI_WIDTH)
        out->cxy = c.width;
    if (out->mask & HDI_TEXT)
        CopyTextOut(c.text, out->pszText, out->cchTextMax);
    if (out->mask & HDI_FORMAT)
        out->fmt = c.format;
    if (out->mask & HDI_LPARAM)
        out->lParam = c.param;
    if (out->mask & HDI_IMAGE)
        out->iImage = c.image;
    if (out->mask & HDI_BITMAP)
        out->hbm = c.bitmap;
}

// Stores the fields the mask names; a negative width is stored as 0, and a callback or non-caller
// text pointer leaves the stored text as it was.
void Apply(Column& c, const HDITEMA* in) {
    if (in->mask & HDI_WIDTH)
        c.width = std::max(0, in->cxy);
    if ((in->mask & HDI_TEXT) && IsCallerText(in->pszText) && in->pszText != LPSTR_TEXTCALLBACK)
        c.text = in->pszText;
    if (in->mask & HDI_FORMAT)
        c.format = in->fmt;
    if (in->mask & HDI_LPARAM)
        c.param = in->lParam;
    if (in->mask & HDI_IMAGE)
        c.image = in->iImage;
    if (in->mask & HDI_BITMAP)
        c.bitmap = in->hbm;
    // Unless the format is given too, what the item shows follows the fields it is given.
    if (!(in->mask & HDI_FORMAT)) {
        // For each field that is given, sets its format flag when the value is present and clears
        // it when not: HDI_TEXT with a null pointer clears HDF_STRING, and HDI_IMAGE with
        // I_IMAGENONE clears HDF_IMAGE.
        auto follow = [&](UINT field, int flag, bool present) {
            if (in->mask & field)
                c.format = present ? (c.format | flag) : (c.format & ~flag);
        };
        follow(HDI_TEXT, HDF_STRING, in->pszText != nullptr);
        follow(HDI_IMAGE, HDF_IMAGE, in->iImage != I_IMAGENONE);
        follow(HDI_BITMAP, HDF_BITMAP, in->hbm != nullptr);
    }
}

// Whether the user may drag a column's divider: not on a HDS_NOSIZING header, not for
// a HDF_FIXEDWIDTH column.
bool Sizable(HWND hwnd, const HeaderState* s, int index) {
    return !(StyleOf(hwnd) & HDS_NOSIZING) && Valid(s, index) &&
           !(s->columns[static_cast<size_t>(index)].format & HDF_FIXEDWIDTH);
}

// A change of width goes through the owner, who may refuse it.
bool ChangeWidth(HWND hwnd, HeaderState* s, int index, int width) {
    // A width below 0 is sent as 0.
    HDITEMA item{};
    item.mask = HDI_WIDTH;
    item.cxy = std::max(0, width);
    // A nonzero answer to HDN_ITEMCHANGING keeps the old width; otherwise the stored width is cxy
    // as it stands after the notification, so the owner may change it there.
    if (NotifyItem(hwnd, HDN_ITEMCHANGINGA, index, 0, &item))
        return false;
    s->columns[static_cast<size_t>(index)].width = item.cxy;
    NotifyItem(hwnd, HDN_ITEMCHANGEDA, index, 0, &item);
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

void PaintColumn(HWND hwnd, HeaderState* s, HDC dc, const Column& c, int column, RECT r, bool pushed);

// Writes the stage into the caller's structure, sends it as NM_CUSTOMDRAW and returns the owner's
// CDRF_ flags.
LRESULT CustomDraw(HWND hwnd, NMCUSTOMDRAW* draw, DWORD stage) {
    draw->dwDrawStage = stage;
    return NotifyParent(hwnd, &draw->hdr, NM_CUSTOMDRAW);
}

// Paints the columns in display order, asking the owner at the custom-draw stages its
// pre-paint answer signed up for.
void Paint(HWND hwnd, HeaderState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    NMCUSTOMDRAW whole{};
    whole.hdc = dc;
    whole.rc = client;
    // The owner's answer at whole-control pre-paint decides which later stages are sent;
    // CDRF_SKIPDEFAULT here leaves everything, background included, to the owner.
    LRESULT answer = CustomDraw(hwnd, &whole, CDDS_PREPAINT);
    if (answer & CDRF_SKIPDEFAULT)
        return;
    look::FillSysColor(dc, client, COLOR_BTNFACE);
    DcFont font(dc, s->font);
    int x = 0;
    std::vector<int> order = s->order;  // a copy: the owner may change the header
    for (int column : order) {
        // Stops at the first entry that no longer names a column.
        if (!Valid(s, column))
            break;
        // Copied so the data stays valid if the owner changes the column vector during a
        // notification.
        const Column c = s->columns[static_cast<size_t>(column)];
        RECT r{x, 0, x + c.width, client.bottom};
        x = r.right;
        bool pushed = column == s->pressed;
        NMCUSTOMDRAW item{};
        LRESULT itemAnswer = CDRF_DODEFAULT;
        // A column its owner draws is drawn through WM_DRAWITEM alone.
        if ((answer & CDRF_NOTIFYITEMDRAW) && !(c.format & HDF_OWNERDRAW)) {
            item.hdc = dc;
            item.rc = r;
            item.dwItemSpec = static_cast<DWORD_PTR>(column);
            item.uItemState = pushed ? CDIS_SELECTED : 0;
            item.lItemlParam = c.param;
            itemAnswer = CustomDraw(hwnd, &item, CDDS_ITEMPREPAINT);
        }
        // After CDRF_SKIPDEFAULT the owner has drawn the column itself; the item post-paint stage
        // is still sent if it was asked for.
        if (!(itemAnswer & CDRF_SKIPDEFAULT))
            PaintColumn(hwnd, s, dc, c, column, r, pushed);
        if (itemAnswer & CDRF_NOTIFYPOSTPAINT)
            CustomDraw(hwnd, &item, CDDS_ITEMPOSTPAINT);
        // The owner may select its own font for an item; CDRF_NEWFONT puts the header's font back
        // for the next column.
        if (itemAnswer & CDRF_NEWFONT)
            SelectObject(dc, FontOrDefault(s->font));
    }
    // Value k marks the left edge of display position k, and k equal to the count marks the right
    // end of the last column.
    if (s->hotDivider >= 0) {
        int at = 0;
        for (int k = 0; k < s->hotDivider && k < static_cast<int>(s->order.size()); ++k)
            at += s->columns[static_cast<size_t>(s->order[static_cast<size_t>(k)])].width;
        RECT mark{at - kHotDividerWidth / 2, 0, at + kHotDividerWidth - kHotDividerWidth / 2, client.bottom};
        look::FillSysColor(dc, mark, COLOR_HIGHLIGHT);
    }
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        NMCUSTOMDRAW after{};
        after.hdc = dc;
        after.rc = client;
        CustomDraw(hwnd, &after, CDDS_POSTPAINT);
    }
}

void PaintColumn(HWND hwnd, HeaderState* s, HDC dc, const Column& c, int column, RECT r, bool pushed) {
    // A pushed column gets a flat shadow frame, the others a soft raised edge; this is drawn
    // before the owner-draw branch, so owner-drawn columns get it as well.
    if (pushed) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    } else {
        RECT edge = r;
        DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
    if (c.format & HDF_OWNERDRAW) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_HEADER;
        item.CtlID = static_cast<UINT>(ControlId(hwnd));
        item.itemID = static_cast<UINT>(column);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = pushed ? ODS_SELECTED : 0;
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = r;
        item.itemData = static_cast<ULONG_PTR>(c.param);
        // Sent to the parent with the control id in wParam; the header draws nothing else in this
        // column.
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    RECT text{r.left + kTextPad + (pushed ? 1 : 0), r.top + (pushed ? 1 : 0), r.right - kTextPad, r.bottom};
    if ((c.format & HDF_IMAGE) && s->images && c.image >= 0) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(s->images, &cx, &cy);
        // The icon is centred vertically, at the left of the text area.
        ImageList_Draw(s->images, c.image, dc, text.left, (r.top + r.bottom - cy) / 2, ILD_TRANSPARENT);
        text.left += cx + kTextPad / 2;
    }
    // Any justification other than HDF_RIGHT or HDF_CENTER is drawn left-aligned.
    UINT align = (c.format & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                 : (c.format & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                              : DT_LEFT;
    // One line, centred vertically and cut with an ellipsis; DT_NOPREFIX shows an ampersand as
    // itself.
    look::LabelText(dc, c.text.c_str(), static_cast<int>(c.text.size()), text,
                    align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX, !IsWindowEnabled(hwnd));
}

}  // namespace

LRESULT CALLBACK HeaderProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // With no state attached, every message goes to DefWindowProcA.
    HeaderState* s = AttachedState<HeaderState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    // Asks the parent at creation, so notifications use the right character set from the start.
    case WM_CREATE: AskNotifyFormat(hwnd); return 0;
    case WM_NOTIFYFORMAT:
        // NF_REQUERY makes the header ask its parent again; any other query reports the current
        // setting.
        if (lParam == NF_REQUERY)
            return AskNotifyFormat(hwnd);
        return TalksUnicode(hwnd) ? NFR_UNICODE : NFR_ANSI;
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<HeaderState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
        // Only the handle is kept; Paint selects it and HDM_LAYOUT measures it.
        s->font = reinterpret_cast<HFONT>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    // Paint fills the background itself with COLOR_BTNFACE, so erasing is reported as done.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_SETCURSOR: {
        POINT p = user::CursorPosition();
        ScreenToClient(hwnd, &p);
        UINT flags = 0;
        int index = HitTest(hwnd, s, p, &flags);
        // HitTest reports HHT_ONDIVIDER only for a divider that may be dragged, so a locked
        // divider keeps the normal cursor.
        if (index >= 0 && flags == HHT_ONDIVIDER && Sizable(hwnd, s, index)) {
            SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_LBUTTONDOWN: {
        UINT flags = 0;
        POINT p = PointFromLParam(lParam);
        int index = HitTest(hwnd, s, p, &flags);
        if (index < 0)
            return 0;
        if (flags == HHT_ONDIVIDER && !Sizable(hwnd, s, index))
            flags = HHT_ONHEADER;  // a locked divider is part of its column
        if (flags == HHT_ONDIVIDER) {
            // A nonzero answer to HDN_BEGINTRACK cancels the drag before capture is taken.
            if (NotifyWidth(hwnd, HDN_BEGINTRACKA, index, s->columns[static_cast<size_t>(index)].width))
                return 0;
            s->tracking = index;
            s->trackStart = p.x;
            s->widthAtStart = s->columns[static_cast<size_t>(index)].width;
        } else if (StyleOf(hwnd) & HDS_BUTTONS) {
            s->pressed = index;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        // Capture is taken for a drag, for a press and for a click on a header without
        // HDS_BUTTONS, so the button-up comes back to this window.
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->tracking >= 0 && GetCapture() == hwnd) {
            int width = DraggedWidth(s, GET_X_LPARAM(lParam));
            // HDN_TRACK is sent on each move; the column changes live only under HDS_FULLDRAG and
            // only when HDN_TRACK is not refused, and ChangeWidth can still be refused by
            // HDN_ITEMCHANGING.
            if (!NotifyWidth(hwnd, HDN_TRACKA, s->tracking, width) && (StyleOf(hwnd) & HDS_FULLDRAG))
                ChangeWidth(hwnd, s, s->tracking, width);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (GetCapture() != hwnd)
            return 0;
        POINT p = PointFromLParam(lParam);
        int tracking = s->tracking;
        int pressed = s->pressed;
        // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED it brings finds nothing pressed
        // and does not repaint a second time.
        s->tracking = -1;
        s->pressed = -1;
        ReleaseCapture();
        if (tracking >= 0) {
            int width = DraggedWidth(s, p.x);
            // The answer to HDN_ENDTRACK is not checked; the width then goes to ChangeWidth, where
            // HDN_ITEMCHANGING can still refuse it.
            NotifyWidth(hwnd, HDN_ENDTRACKA, tracking, width);
            ChangeWidth(hwnd, s, tracking, width);
        } else if (pressed >= 0) {
            InvalidateRect(hwnd, nullptr, TRUE);
            UINT flags = 0;
            // A click counts only when the button is released over the body of the same column, so
            // sliding off the pressed column cancels it.
            if (HitTest(hwnd, s, p, &flags) == pressed && flags == HHT_ONHEADER)
                NotifyItem(hwnd, HDN_ITEMCLICKA, pressed, 0, nullptr);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing capture during a drag ends it without HDN_ENDTRACK; any width already set live
        // under HDS_FULLDRAG stays.
        s->tracking = -1;
        if (s->pressed >= 0) {
            s->pressed = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        UINT flags = 0;
        int index = HitTest(hwnd, s, PointFromLParam(lParam), &flags);
        // On a divider this is HDN_DIVIDERDBLCLICK, elsewhere on a column HDN_ITEMDBLCLICK;
        // outside the columns nothing is sent.
        if (index >= 0)
            NotifyItem(hwnd, flags == HHT_ONDIVIDER ? HDN_DIVIDERDBLCLICKA : HDN_ITEMDBLCLICKA, index, 0, nullptr);
        return 0;
    }
    case HDM_GETITEMCOUNT: return Count(s);
    case HDM_INSERTITEMA: {
        const HDITEMA* in = reinterpret_cast<const HDITEMA*>(lParam);
        // An item needs at least one known field; -1 reports failure.
        if (!in || !(in->mask & kKnownFields))
            return -1;
        // A position out of range is clamped: a negative wParam inserts first and a large one
        // appends.
        int at = std::clamp(static_cast<int>(wParam), 0, Count(s));
        // A new item takes its width, format and data whatever the mask says; the format
        // then shows the text, image and bitmap it was given.
        Column c;
        c.width = std::max(0, in->cxy);
        c.format = in->fmt;
        c.param = in->lParam;
        HDITEMA fields = *in;
        // Only text, image and bitmap go through Apply, and with HDI_FORMAT masked off, Apply's
        // flag rule runs on them; HDI_TEXT with a null pointer therefore clears HDF_STRING even
        // when fmt had it.
        fields.mask &= HDI_TEXT | HDI_IMAGE | HDI_BITMAP;
        Apply(c, &fields);
        if ((in->mask & HDI_TEXT) && in->pszText)
            c.format |= HDF_STRING;
        if ((in->mask & HDI_IMAGE) && in->iImage != I_IMAGENONE)
            c.format |= HDF_IMAGE;
        if ((in->mask & HDI_BITMAP) && in->hbm)
            c.format |= HDF_BITMAP;
        s->columns.insert(s->columns.begin() + at, c);
        // Indices at or past the new one move up so that order still names the old columns: order
        // {1,0} with an insert at 1 becomes {2,0}, then {2,1,0} once the new column takes place 1.
        for (int& column : s->order)
            if (column >= at)
                ++column;
        // Without an order of its own a new column takes the place of its index.
        int position = std::clamp((in->mask & HDI_ORDER) ? in->iOrder : at, 0, static_cast<int>(s->order.size()));
        s->order.insert(s->order.begin() + position, at);
        InvalidateRect(hwnd, nullptr, TRUE);
        return at;
    }
    case HDM_DELETEITEM: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index))
            return FALSE;
        s->columns.erase(s->columns.begin() + index);
        // The index is always found, since order names each column once; the indices above it then
        // move down by one.
        s->order.erase(std::find(s->order.begin(), s->order.end(), index));
        for (int& column : s->order)
            if (column > index)
                --column;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case HDM_GETITEMA: {
        HDITEMA* out = reinterpret_cast<HDITEMA*>(lParam);
        int index = static_cast<int>(wParam);
        if (!out || !Valid(s, index))
            return FALSE;
        UINT asked = out->mask;
        if (asked & ~kKnownFields)
            out->mask &= kFirstFields;
        FillItem(s->columns[static_cast<size_t>(index)], out);
        // The caller's mask is put back after the fill.
        out->mask = asked;
        // The display position is reported only for a mask without unknown bits; it is the
        // column's place in order.
        if ((asked & HDI_ORDER) && !(asked & ~kKnownFields))
            out->iOrder = static_cast<int>(std::find(s->order.begin(), s->order.end(), index) - s->order.begin());
        return TRUE;
    }
    case HDM_SETITEMA: {
        const HDITEMA* in = reinterpret_cast<const HDITEMA*>(lParam);
        int index = static_cast<int>(wParam);
        if (!in || !Valid(s, index))
            return FALSE;
        HDITEMA copy = *in;
        // The owner sees a copy of the item, and a nonzero answer to HDN_ITEMCHANGING leaves the
        // column unchanged; the fields stored are taken from the caller's item.
        if (NotifyItem(hwnd, HDN_ITEMCHANGINGA, index, 0, &copy))
            return FALSE;
        Apply(s->columns[static_cast<size_t>(index)], in);
        // A place in the display order that does not exist leaves the order as it is.
        if ((in->mask & HDI_ORDER) && in->iOrder >= 0 && in->iOrder < Count(s)) {
            // The column is taken out and put back at iOrder; with one entry removed, iOrder up to
            // count-1 is still a valid place.
            s->order.erase(std::find(s->order.begin(), s->order.end(), index));
            s->order.insert(s->order.begin() + in->iOrder, index);
        }
        NotifyItem(hwnd, HDN_ITEMCHANGEDA, index, 0, &copy);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case HDM_LAYOUT: {
        HDLAYOUT* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        if (!layout || !layout->prc || !layout->pwpos)
            return FALSE;
        // Height is the font height plus 7, so a 16-pixel font gives 23; HDS_HIDDEN gives 0.
        int height = (StyleOf(hwnd) & HDS_HIDDEN) ? 0 : FontHeight(s->font) + 2 * 3 + 1;
        RECT* area = layout->prc;
        *layout->pwpos = WINDOWPOS{hwnd, nullptr, area->left, area->top, area->right - area->left, height, 0};
        // The header takes the top of the given area, and the area shrinks by that height for the
        // caller's other windows.
        area->top += height;
        return TRUE;
    }
    case HDM_HITTEST: {
        HDHITTESTINFO* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        info->iItem = HitTest(hwnd, s, info->pt, &info->flags);
        // Returns -1 for a point on no column, with flags saying where the point lies.
        return info->iItem;
    }
    case HDM_GETITEMRECT: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index) || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, s, index);
        return TRUE;
    }
    case HDM_SETIMAGELIST: {
        HIMAGELIST previous = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(lParam);
        // Returns the previous list handle to the caller.
        return reinterpret_cast<LRESULT>(previous);
    }
    case HDM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s->images);
    case HDM_ORDERTOINDEX: {
        int position = static_cast<int>(wParam);
        // A position outside the order is returned unchanged.
        return position >= 0 && position < static_cast<int>(s->order.size()) ? s->order[static_cast<size_t>(position)]
                                                                               : position;
    }
    case HDM_GETORDERARRAY: {
        INT* out = reinterpret_cast<INT*>(lParam);
        // The buffer must hold at least Count entries; exactly Count are written.
        if (!out || static_cast<int>(wParam) < Count(s))
            return FALSE;
        std::copy(s->order.begin(), s->order.end(), out);
        return TRUE;
    }
    case HDM_SETORDERARRAY: {
        const INT* in = reinterpret_cast<const INT*>(lParam);
        // The array must have exactly as many entries as there are columns; duplicates and
        // out-of-range entries are repaired, not refused.
        if (!in || static_cast<int>(wParam) != Count(s))
            return FALSE;
        s->order = RepairedOrder(in, static_cast<int>(wParam), Count(s));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case HDM_SETFILTERCHANGETIMEOUT: {
        int previous = s->filterTimeout;
        // Zero leaves the timeout unchanged; the previous value is returned either way.
        if (lParam)
            s->filterTimeout = static_cast<int>(lParam);
        return previous;
    }
    case HDM_SETHOTDIVIDER: {
        // By point (client coordinates) or by divider index; -1 takes the mark away.
        int divider = wParam ? DividerAt(s, GET_X_LPARAM(lParam)) : static_cast<int>(lParam);
        // Clamped to between -1 and the count, so any larger index marks the right end.
        divider = std::clamp(divider, -1, Count(s));
        if (divider != s->hotDivider) {
            s->hotDivider = divider;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return divider;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// CS_DBLCLKS makes the system send WM_LBUTTONDBLCLK, which the header turns into its double-click
// notifications.
void RegisterHeaderClass() { RegisterControlClass(WC_HEADER, HeaderProc, CS_DBLCLKS); }

}  // namespace corvale::controls
