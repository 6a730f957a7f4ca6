/*
 * Keeps a vector of bands, each with its stored REBARBANDINFOA fields, its own copy of the title,
 * and the rectangle and row that Layout last gave it. Every message that inserts, changes, shows,
 * hides, moves, resizes or deletes a band edits the vector and then calls Layout. Layout flows the
 * visible bands into rows, places each band's child window, fits the bar to its parent's width,
 * and sends RBN_HEIGHTCHANGE when the total height changes. Paint, HitTest, the chevron push and
 * RB_GETRECT read the rectangles from the last layout, so they lag until Layout runs again. Store
 * and Fill copy only as many record bytes as the caller's cbSize covers.
 */
#include "platform/controls/rebar.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/unicode_format.h"

namespace corvale::controls {

namespace {

// Pixel widths: the gripper's slot at a band's left, the chevron button at its right, and the gap
// after a title.
constexpr int kGripperWidth = 8;
constexpr int kChevronWidth = 14;
constexpr int kBandBorder = 2;  // around a band's child, and between rows
constexpr int kTitleGap = 4;

// text owns the title, and info.lpText is left unset; rect and row are written only by Layout.
struct Band {
    REBARBANDINFOA info{};
    std::string text;
    RECT rect{};
    int row = 0;
};

// rows and height hold the last layout's results. notify, when set by RB_SETPARENT, replaces the
// real parent as the target of notifications. pushedChevron is the band whose chevron draws sunken
// while RBN_CHEVRONPUSHED is being sent, and -1 otherwise.
struct RebarState {
    std::vector<Band> bands;
    int rows = 0;
    int height = 0;
    HWND notify = nullptr;
    HWND tooltips = nullptr;
    HIMAGELIST images = nullptr;
    COLORREF back = CLR_DEFAULT;
    COLORREF text = CLR_DEFAULT;
    HFONT font = nullptr;
    int pushedChevron = -1;
    bool laying = false;  // sizing the bar from Layout sends WM_SIZE back
};

int Count(const RebarState* s) { return static_cast<int>(s->bands.size()); }
bool Valid(const RebarState* s, int i) { return i >= 0 && i < Count(s); }
bool Visible(const Band& b) { return !(b.info.fStyle & RBBS_HIDDEN); }
// With no RB_SETPARENT window this falls back to the real parent, and it yields null for a
// top-level bar.
HWND NotifyWindow(HWND hwnd, const RebarState* s) { return s->notify ? s->notify : GetParent(hwnd); }

// The caller's record must begin with the NMHDR, because the whole record goes out by that
// pointer. The call returns 0 when there is no target.
LRESULT Notify(HWND hwnd, const RebarState* s, NMHDR* header, UINT code) {
    header->hwndFrom = hwnd;
    header->idFrom = static_cast<UINT_PTR>(ControlId(hwnd));
    header->code = code;
    HWND target = NotifyWindow(hwnd, s);
    return target ? SendMessageA(target, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

bool HasGripper(const Band& b) { return !(b.info.fStyle & RBBS_NOGRIPPER); }

// A nonzero explicit cxHeader wins. Otherwise the width adds the border, the gripper and the
// measured title plus a gap: a gripper band whose title measures 40 pixels gets 2 + 8 + 40 + 4 =
// 54. Each measurement opens a client DC, and Layout asks many times.
int HeaderWidth(HWND hwnd, const RebarState* s, const Band& b) {
    if ((b.info.fMask & RBBIM_HEADERSIZE) && b.info.cxHeader)
        return static_cast<int>(b.info.cxHeader);
    int width = kBandBorder + (HasGripper(b) ? kGripperWidth : 0);
    if (!b.text.empty() && !(b.info.fStyle & RBBS_HIDETITLE)) {
        ClientDc client(hwnd);
        DcFont font(client.dc(), s->font);
        width += TextSize(client.dc(), b.text.c_str(), static_cast<int>(b.text.size())).cx + kTitleGap;
    }
    return width;
}

// A cyMinChild of 22 gives a band 26 pixels high.
int BandHeight(const Band& b) { return static_cast<int>(b.info.cyMinChild) + 2 * kBandBorder; }

int MinWidth(HWND hwnd, const RebarState* s, const Band& b) {
    return HeaderWidth(hwnd, s, b) + static_cast<int>(b.info.cxMinChild);
}

// This compares the whole band rectangle's width, header included, against cxIdeal. It depends on
// rect, so it only holds once Layout has run.
bool ShowsChevron(const Band& b) {
    if (!(b.info.fStyle & RBBS_USECHEVRON) || !b.info.cxIdeal)
        return false;
    int childWidth = b.rect.right - b.rect.left;
    return childWidth < static_cast<int>(b.info.cxIdeal);
}

// The child area is the band less its header on the left, the border above and below, and the
// chevron's width when one shows.
RECT ChildRect(HWND hwnd, const RebarState* s, const Band& b) {
    RECT r = b.rect;
    r.left += HeaderWidth(hwnd, s, b);
    r.top += kBandBorder;
    r.bottom -= kBandBorder;
    if (ShowsChevron(b))
        r.right -= kChevronWidth;
    return r;
}

RECT ChevronRect(const Band& b) { return RECT{b.rect.right - kChevronWidth, b.rect.top, b.rect.right, b.rect.bottom}; }

// The first pass starts a new row for the first visible band, for RBBS_BREAK, or when the band's
// minimum width no longer fits after what the row already holds. With a client width of 300, a
// band wanting 200 followed by one needing 120 breaks the row, since 200 + 120 > 300. A band that
// is wider than the bar still stays on a row of its own, because x is 0 there.
void Layout(HWND hwnd, RebarState* s) {
    RECT client = ClientRectOf(hwnd);
    int width = client.right;
    // Bands fill rows left to right; a break or a band that does not fit starts a row.
    std::vector<std::vector<int>> rows;
    int x = 0;
    for (int i = 0; i < Count(s); ++i) {
        Band& b = s->bands[static_cast<size_t>(i)];
        if (!Visible(b))
            continue;
        // The row advances by the wider of cx and the minimum, even though the fit test above uses
        // only the minimum.
        int wanted = std::max(MinWidth(hwnd, s, b), static_cast<int>(b.info.cx));
        if (rows.empty() || (b.info.fStyle & RBBS_BREAK) || (x > 0 && x + MinWidth(hwnd, s, b) > width)) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(i);
        x += wanted;
    }
    int y = 0;
    // Every band in a row gets the row's tallest height. Each band is as wide as the larger of cx
    // and its minimum, except the last, which stretches to the right edge. On a 300-pixel bar,
    // bands with cx 100 and 80 end up 100 and 200 wide.
    for (size_t r = 0; r < rows.size(); ++r) {
        int rowHeight = 0;
        for (int i : rows[r])
            rowHeight = std::max(rowHeight, BandHeight(s->bands[static_cast<size_t>(i)]));
        int left = 0;
        for (size_t k = 0; k < rows[r].size(); ++k) {
            Band& b = s->bands[static_cast<size_t>(rows[r][k])];
            bool last = k + 1 == rows[r].size();
            int minimum = MinWidth(hwnd, s, b);
            int bandWidth = std::max(minimum, static_cast<int>(b.info.cx));
            if (last)
                bandWidth = std::max(minimum, width - left);
            b.rect = RECT{left, y, left + bandWidth, y + rowHeight};
            b.row = static_cast<int>(r);
            left += bandWidth;
        }
        y += rowHeight;
    }
    s->rows = static_cast<int>(rows.size());
    // Handles that no longer name a window are skipped. Children of hidden bands are hidden. The
    // others are shown, centred vertically in the child area at cyMinChild height, and stretched
    // across its width.
    for (Band& b : s->bands) {
        if (!b.info.hwndChild || !IsWindow(b.info.hwndChild))
            continue;
        if (!Visible(b)) {
            ShowWindow(b.info.hwndChild, SW_HIDE);
            continue;
        }
        RECT c = ChildRect(hwnd, s, b);
        int childHeight = static_cast<int>(b.info.cyMinChild);
        int top = c.top + ((c.bottom - c.top) - childHeight) / 2;
        SetWindowPos(b.info.hwndChild, nullptr, c.left, top, c.right - c.left, childHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // The bar follows its parent's top edge and reports when its height changes.
    int height = y;
    DWORD style = StyleOf(hwnd);
    HWND parent = GetParent(hwnd);
    // The resize keeps the bar's position and takes the parent's full client width. Any WM_SIZE it
    // sends lays out once more, nested, unless this Layout itself came from WM_SIZE.
    if (parent && !(style & (CCS_NORESIZE | CCS_NOPARENTALIGN)) && height != client.bottom) {
        RECT area = ClientRectOf(parent);
        SetWindowPos(hwnd, nullptr, 0, 0, area.right, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    // The height starts at 0, so the first layout that produces any rows reports a change.
    if (height != s->height) {
        s->height = height;
        NMHDR header{};
        Notify(hwnd, s, &header, RBN_HEIGHTCHANGE);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The bytes of a record its cbSize covers: a program that states the whole record's
// 32-bit size (80) means the whole record; the oldest form ends after wID.
size_t RecordBytes(UINT cbSize) {
    if (cbSize >= kRebarBandInfoStoredSize)
        return sizeof(REBARBANDINFOA);
    // Otherwise exactly cbSize bytes are taken, and never more than the record holds.
    return std::min<size_t>(cbSize, sizeof(REBARBANDINFOA));
}

// The covered bytes land in a zeroed local, so nothing beyond cbSize is read from the caller. Only
// fields whose mask bit is set replace the band's values, and the others keep what the band had. A
// null lpText under RBBIM_TEXT clears the title.
void Store(Band& b, const REBARBANDINFOA* in) {
    UINT mask = in->fMask;
    size_t size = RecordBytes(in->cbSize);
    REBARBANDINFOA copy{};
    std::memcpy(&copy, in, size);
    if (mask & RBBIM_STYLE)
        b.info.fStyle = copy.fStyle;
    if (mask & RBBIM_COLORS) {
        b.info.clrFore = copy.clrFore;
        b.info.clrBack = copy.clrBack;
    }
    if (mask & RBBIM_TEXT)
        b.text = copy.lpText ? copy.lpText : "";
    if (mask & RBBIM_IMAGE)
        b.info.iImage = copy.iImage;
    if (mask & RBBIM_CHILD) {
        b.info.hwndChild = copy.hwndChild;
    }
    if (mask & RBBIM_CHILDSIZE) {
        b.info.cxMinChild = copy.cxMinChild;
        b.info.cyMinChild = copy.cyMinChild;
        // The three later height fields are taken only when the record reaches as far as
        // cyIntegral.
        if (size >= offsetof(REBARBANDINFOA, cyIntegral) + sizeof(UINT)) {
            b.info.cyChild = copy.cyChild;
            b.info.cyMaxChild = copy.cyMaxChild;
            b.info.cyIntegral = copy.cyIntegral;
        }
    }
    if (mask & RBBIM_SIZE)
        b.info.cx = copy.cx;
    if (mask & RBBIM_BACKGROUND)
        b.info.hbmBack = copy.hbmBack;
    if (mask & RBBIM_ID)
        b.info.wID = copy.wID;
    // These later fields also need the record to reach them. A short record with their mask bit
    // set leaves them unchanged.
    if ((mask & RBBIM_IDEALSIZE) && size > offsetof(REBARBANDINFOA, cxIdeal))
        b.info.cxIdeal = copy.cxIdeal;
    if ((mask & RBBIM_LPARAM) && size > offsetof(REBARBANDINFOA, lParam))
        b.info.lParam = copy.lParam;
    if ((mask & RBBIM_HEADERSIZE) && size > offsetof(REBARBANDINFOA, cxHeader)) {
        b.info.cxHeader = copy.cxHeader;
        // Marking the mask records that the header width is explicit, which Fill checks before it
        // reports a measured width.
        b.info.fMask |= RBBIM_HEADERSIZE;
    }
}

// Insert, set and get all return FALSE for a null record or one shorter than the V3 size.
bool SizeAccepted(const REBARBANDINFOA* info) { return info && info->cbSize >= kRebarBandInfoV3Size; }

// Children draw themselves; the bar paints only the background, the edges, the grippers, the
// titles and the chevrons. A title is clipped to the band's header width.
void Paint(HWND hwnd, RebarState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    if (s->back == CLR_DEFAULT)
        look::FillSysColor(dc, client, COLOR_BTNFACE);
    else
        look::FillSolid(dc, client, s->back);
    DcFont font(dc, s->font);
    bool borders = (StyleOf(hwnd) & RBS_BANDBORDERS) != 0;
    for (int i = 0; i < Count(s); ++i) {
        const Band& b = s->bands[static_cast<size_t>(i)];
        if (!Visible(b))
            continue;
        if (borders) {
            RECT edge = b.rect;
            DrawEdge(dc, &edge, EDGE_ETCHED, BF_RIGHT | BF_BOTTOM);
        }
        int x = b.rect.left + kBandBorder;
        if (HasGripper(b)) {
            look::Gripper(dc, RECT{x, b.rect.top + kBandBorder, x + 3, b.rect.bottom - kBandBorder}, true);
            x += kGripperWidth;
        }
        if (!b.text.empty() && !(b.info.fStyle & RBBS_HIDETITLE)) {
            RECT title{x, b.rect.top, b.rect.left + HeaderWidth(hwnd, s, b), b.rect.bottom};
            look::LabelText(dc, b.text.c_str(), static_cast<int>(b.text.size()), title,
                            DT_SINGLELINE | DT_VCENTER | DT_LEFT, false);
        }
        if (ShowsChevron(b)) {
            RECT chevron = ChevronRect(b);
            if (s->pushedChevron == i)
                DrawEdge(dc, &chevron, BDR_SUNKENOUTER, BF_RECT);
            POINT c{(chevron.left + chevron.right) / 2, (chevron.top + chevron.bottom) / 2};
            COLORREF ink = GetSysColor(COLOR_BTNTEXT);
            look::ArrowGlyph(dc, POINT{c.x - 1, c.y}, 3, look::Arrow::Right, ink);
            look::ArrowGlyph(dc, POINT{c.x + 3, c.y}, 3, look::Arrow::Right, ink);
        }
    }
}

// The first visible band that contains the point wins. Inside it, the chevron comes first, then
// the gripper slot, then the header, and the rest is client. With a gripper at left 0, any x below
// 10 is RBHT_GRABBER.
int HitTest(HWND hwnd, const RebarState* s, POINT p, UINT* flags) {
    for (int i = 0; i < Count(s); ++i) {
        const Band& b = s->bands[static_cast<size_t>(i)];
        if (!Visible(b) || !PtInRect(&b.rect, p))
            continue;
        RECT chevron = ChevronRect(b);
        if (ShowsChevron(b) && PtInRect(&chevron, p))
            *flags = RBHT_CHEVRON;
        else if (HasGripper(b) && p.x < b.rect.left + kBandBorder + kGripperWidth)
            *flags = RBHT_GRABBER;
        else if (p.x < b.rect.left + HeaderWidth(hwnd, s, b))
            *flags = RBHT_CAPTION;
        else
            *flags = RBHT_CLIENT;
        return i;
    }
    *flags = RBHT_NOWHERE;
    return -1;
}

// The index must be valid, and both callers check it. The sunken edge shows only if a paint is
// processed while the parent handles the notification, for instance in a message loop it runs.
// Afterwards the mark is cleared and the whole bar is repainted. rc is in the bar's client
// coordinates.
void PushChevron(HWND hwnd, RebarState* s, int index, LPARAM appData) {
    const Band& b = s->bands[static_cast<size_t>(index)];
    NMREBARCHEVRON info{};
    info.uBand = static_cast<UINT>(index);
    info.wID = b.info.wID;
    info.lParam = b.info.lParam;
    info.rc = ChevronRect(b);
    info.lParamNM = appData;
    s->pushedChevron = index;
    InvalidateRect(hwnd, &info.rc, TRUE);
    Notify(hwnd, s, &info.hdr, RBN_CHEVRONPUSHED);
    s->pushedChevron = -1;
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Fill starts from the stored band and keeps the caller's cbSize, fMask, lpText and cch. Fields
// outside the mask are written too, from the stored band, as far as cbSize reaches. cx reports the
// laid-out width rather than the stored request. The header reports the measured width unless one
// was set explicitly.
void Fill(HWND hwnd, const RebarState* s, const Band& b, REBARBANDINFOA* out) {
    UINT mask = out->fMask;
    size_t size = RecordBytes(out->cbSize);
    REBARBANDINFOA copy = b.info;
    copy.cbSize = out->cbSize;
    copy.fMask = mask;
    if (mask & RBBIM_TEXT) {
        copy.lpText = out->lpText;
        copy.cch = out->cch;
        // cch is unsigned, so it is capped at INT_MAX before being handed on as a count.
        CopyTextOut(b.text, out->lpText, static_cast<int>(std::min<UINT>(out->cch, INT_MAX)));
    } else {
        copy.lpText = out->lpText;
        copy.cch = out->cch;
    }
    if ((mask & RBBIM_HEADERSIZE) && !(b.info.fMask & RBBIM_HEADERSIZE))
        copy.cxHeader = static_cast<UINT>(HeaderWidth(hwnd, s, b));
    if (mask & RBBIM_SIZE)
        copy.cx = static_cast<UINT>(b.rect.right - b.rect.left);
    std::memcpy(out, &copy, size);
}

}  // namespace

// Each band message checks its index with Valid or treats a bad index as append, so the vector is
// never indexed out of range.
LRESULT CALLBACK RebarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    RebarState* s = AttachedState<RebarState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<RebarState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SIZE:
        // Rows may change with the width; the bar's own resizing does not lay out again.
        if (!s->laying) {
            s->laying = true;
            Layout(hwnd, s);
            s->laying = false;
        }
        return 0;
    // Title widths depend on the font, so new header widths call for a new layout.
    case WM_SETFONT: s->font = reinterpret_cast<HFONT>(wParam); Layout(hwnd, s); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_NOTIFY:
    case WM_COMMAND: {
        // The bands' children talk to the rebar's parent.
        HWND target = NotifyWindow(hwnd, s);
        return target ? SendMessageA(target, msg, wParam, lParam) : 0;
    }
    // Only a click on a visible chevron does anything; bands cannot be dragged.
    case WM_LBUTTONDOWN: {
        UINT flags = 0;
        int index = HitTest(hwnd, s, PointFromLParam(lParam), &flags);
        if (index >= 0 && flags == RBHT_CHEVRON)
            PushChevron(hwnd, s, index, 0);
        return 0;
    }
    case RB_INSERTBANDA: {
        const REBARBANDINFOA* info = reinterpret_cast<const REBARBANDINFOA*>(lParam);
        if (!SizeAccepted(info))
            return FALSE;
        Band b;
        Store(b, info);
        // Any index outside 0..count, including -1, appends the band.
        int at = static_cast<int>(wParam);
        if (at < 0 || at > Count(s))
            at = Count(s);
        s->bands.insert(s->bands.begin() + at, b);
        // The child is reparented into the bar, so Layout's positions are in the bar's client
        // coordinates.
        if (b.info.hwndChild && GetParent(b.info.hwndChild) != hwnd)
            SetParent(b.info.hwndChild, hwnd);
        Layout(hwnd, s);
        return TRUE;
    }
    case RB_SETBANDINFOA: {
        const REBARBANDINFOA* info = reinterpret_cast<const REBARBANDINFOA*>(lParam);
        int index = static_cast<int>(wParam);
        if (!SizeAccepted(info) || !Valid(s, index))
            return FALSE;
        Band& b = s->bands[static_cast<size_t>(index)];
        Store(b, info);
        if (b.info.hwndChild && GetParent(b.info.hwndChild) != hwnd)
            SetParent(b.info.hwndChild, hwnd);
        Layout(hwnd, s);
        return TRUE;
    }
    case RB_GETBANDINFOA: {
        REBARBANDINFOA* info = reinterpret_cast<REBARBANDINFOA*>(lParam);
        int index = static_cast<int>(wParam);
        if (!SizeAccepted(info) || !Valid(s, index))
            return FALSE;
        Fill(hwnd, s, s->bands[static_cast<size_t>(index)], info);
        return TRUE;
    }
    case RB_DELETEBAND: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index))
            return FALSE;
        NMHDR header{};
        // Both notifications carry only the header, with no band index, and the same record serves
        // for both.
        Notify(hwnd, s, &header, RBN_DELETINGBAND);
        HWND child = s->bands[static_cast<size_t>(index)].info.hwndChild;
        if (child && IsWindow(child))
            ShowWindow(child, SW_HIDE);
        s->bands.erase(s->bands.begin() + index);
        Notify(hwnd, s, &header, RBN_DELETEDBAND);
        Layout(hwnd, s);
        return TRUE;
    }
    case RB_GETBANDCOUNT: return Count(s);
    case RB_GETROWCOUNT: return s->rows;
    // All bands in a row share its height, so this band's height is the row's height.
    case RB_GETROWHEIGHT: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index))
            return 0;
        const RECT& r = s->bands[static_cast<size_t>(index)].rect;
        return r.bottom - r.top;
    }
    case RB_GETBARHEIGHT: return s->height;
    case RB_GETRECT: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index) || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = s->bands[static_cast<size_t>(index)].rect;
        return TRUE;
    }
    case RB_GETBANDBORDERS: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index) || !lParam)
            return 0;
        const Band& b = s->bands[static_cast<size_t>(index)];
        *reinterpret_cast<RECT*>(lParam) = RECT{HeaderWidth(hwnd, s, b), kBandBorder, 0, kBandBorder};
        return 0;
    }
    // The first band with a matching wID wins when IDs repeat.
    case RB_IDTOINDEX:
        for (int i = 0; i < Count(s); ++i)
            if (s->bands[static_cast<size_t>(i)].info.wID == static_cast<UINT>(wParam))
                return i;
        return -1;
    case RB_HITTEST: {
        RBHITTESTINFO* info = reinterpret_cast<RBHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        info->iBand = HitTest(hwnd, s, info->pt, &info->flags);
        return info->iBand;
    }
    case RB_SHOWBAND: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index))
            return FALSE;
        UINT& style = s->bands[static_cast<size_t>(index)].info.fStyle;
        style = lParam ? (style & ~RBBS_HIDDEN) : (style | RBBS_HIDDEN);
        Layout(hwnd, s);
        return TRUE;
    }
    // to counts positions after the band is removed. Moving 0 to 2 in A B C gives B C A.
    case RB_MOVEBAND: {
        int from = static_cast<int>(wParam);
        int to = static_cast<int>(lParam);
        if (!Valid(s, from) || !Valid(s, to))
            return FALSE;
        Band moved = s->bands[static_cast<size_t>(from)];
        s->bands.erase(s->bands.begin() + from);
        s->bands.insert(s->bands.begin() + to, moved);
        Layout(hwnd, s);
        return TRUE;
    }
    case RB_MAXIMIZEBAND:
    case RB_MINIMIZEBAND: {
        int index = static_cast<int>(wParam);
        if (!Valid(s, index))
            return 0;
        Band& b = s->bands[static_cast<size_t>(index)];
        // Minimizing sets cx to 0, so Layout gives the band its minimum width. Maximizing asks for
        // cxIdeal when lParam is nonzero and an ideal width is set, and 0xFFFF otherwise.
        b.info.cx = msg == RB_MAXIMIZEBAND ? (lParam && b.info.cxIdeal ? b.info.cxIdeal : 0xFFFF) : 0;
        Layout(hwnd, s);
        return 0;
    }
    case RB_PUSHCHEVRON: {
        int index = static_cast<int>(wParam);
        if (Valid(s, index))
            PushChevron(hwnd, s, index, lParam);
        return 0;
    }
    case RB_SIZETORECT: Layout(hwnd, s); return TRUE;
    case RB_SETPARENT: {
        // This returns the previous effective target, even when that was the real parent. A null
        // wParam reverts to GetParent.
        HWND previous = NotifyWindow(hwnd, s);
        s->notify = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case RB_GETTOOLTIPS: return reinterpret_cast<LRESULT>(s->tooltips);
    case RB_SETTOOLTIPS: s->tooltips = reinterpret_cast<HWND>(wParam); return 0;
    case RB_SETBKCOLOR: {
        COLORREF previous = s->back;
        s->back = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous;
    }
    // The default colour is reported as the current system colour rather than CLR_DEFAULT.
    case RB_GETBKCOLOR: return s->back == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : s->back;
    case RB_SETTEXTCOLOR: {
        COLORREF previous = s->text;
        s->text = static_cast<COLORREF>(lParam);
        return previous;
    }
    case RB_GETTEXTCOLOR: return s->text == CLR_DEFAULT ? GetSysColor(COLOR_BTNTEXT) : s->text;
    // Only the image list is taken from the record, and the call returns TRUE even when the record
    // is null.
    case RB_SETBARINFO: {
        const REBARINFO* info = reinterpret_cast<const REBARINFO*>(lParam);
        if (info)
            s->images = info->himl;
        return TRUE;
    }
    case RB_GETBARINFO: {
        REBARINFO* info = reinterpret_cast<REBARINFO*>(lParam);
        if (info)
            info->himl = s->images;
        return TRUE;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// CS_DBLCLKS lets the bar receive double-click messages, which fall through to DefWindowProcA
// here.
void RegisterRebarClass() { RegisterControlClass(REBARCLASSNAME, RebarProc, CS_DBLCLKS); }

}  // namespace corvale::controls
