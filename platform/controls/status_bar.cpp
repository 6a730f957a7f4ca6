/*
 * Draws a status bar of parts, each with a right edge, text, SBT_ type flags, an icon, a tip and
 * owner data, plus one extra part shown alone in simple mode. PartRect turns the stored right
 * edges into rectangles, and painting, mouse notifications and SB_GETRECT all use it. The bar
 * places itself in its parent on WM_SIZE and WM_SETFONT, with a height taken from its font and
 * minimum height. The `placing` flag stops the resize the bar causes itself from running placement
 * again. The system status font is created the first time it is needed and deleted at
 * WM_NCDESTROY.
 */
#include "platform/controls/status_bar.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/unicode_format.h"

namespace corvale::controls {

namespace {

// SB_GETBORDERS reports these three widths in this order; PartRect and DrawPart lay parts out with
// them.
constexpr int kBorderHorizontal = 0;
constexpr int kBorderVertical = 2;
constexpr int kBorderBetween = 2;
constexpr int kTextIndent = 3;
// SB_SETPARTS refuses a part count above this.
constexpr int kMaxParts = 256;

struct Part {
    // A right edge in client coordinates; PartRect reads any negative value as the client's right
    // edge.
    int right = -1;  // -1: to the right edge
    std::string text;
    LPARAM ownerData = 0;
    UINT type = 0;  // SBT_ flags
    HICON icon = nullptr;
    std::string tip;
};

struct StatusState {
    // Starts with one part, and SB_SETPARTS refuses a count of zero or less, so parts[0] always
    // exists for WM_SETTEXT, WM_GETTEXT and WM_CREATE.
    std::vector<Part> parts{Part{}};
    Part simplePart;
    bool simple = false;
    int minHeight = 0;
    HFONT font = nullptr;         // WM_SETFONT's
    HFONT statusFont = nullptr;   // the system's status font, for a bar given none
    bool placing = false;         // moving itself: the WM_SIZE that follows is its own
    COLORREF background = CLR_DEFAULT;
};

// The font the bar draws in: the program's, or the status font of the non-client metrics.
HFONT FontInUse(StatusState* s) {
    if (s->font)
        return s->font;
    // Created once and kept until WM_NCDESTROY; if SystemParametersInfoA fails, this returns null
    // and tries again on the next call.
    if (!s->statusFont) {
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = kNonClientMetricsSize;
        if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
            s->statusFont = CreateFontIndirect(&metrics.lfStatusFont);
    }
    return s->statusFont;
}

// A minimum height counts without the borders; the text's height never gives way to it.
int BarHeight(StatusState* s) {
    // Font height 13 gives max(0, 13 + 4 + 4) + 2 = 23; with a minimum height of 30 it gives 30 +
    // 2 = 32.
    return std::max(s->minHeight, FontHeight(FontInUse(s)) + 2 * kBorderVertical + 4) + kBorderVertical;
}

// The grip shows while it can size the window the bar belongs to: a maximized window has
// nothing to size, so it shows none and its last part reaches the right edge.
bool HasGrip(HWND hwnd) {
    if (!(StyleOf(hwnd) & SBARS_SIZEGRIP))
        return false;
    HWND frame = GetAncestor(hwnd, GA_ROOT);
    // A bar with no root window keeps its grip.
    return !frame || !IsZoomed(frame);
}

RECT PartRect(HWND hwnd, const StatusState* s, int index) {
    RECT client = ClientRectOf(hwnd);
    RECT r{kBorderHorizontal, kBorderVertical, client.right, client.bottom};
    // In simple mode the single part covers the client area below the top border.
    if (s->simple)
        return r;
    int left = kBorderHorizontal;
    // Each part starts kBorderBetween past the previous part's right edge. With rights {100, 200,
    // -1} and a client right of 400, part 1 spans 102 to 200 and part 2 spans 202 to 400.
    for (int i = 0; i < index; ++i)
        left = (s->parts[static_cast<size_t>(i)].right < 0 ? client.right : s->parts[static_cast<size_t>(i)].right) +
               kBorderBetween;
    int right = s->parts[static_cast<size_t>(index)].right;
    r.left = left;
    r.right = right < 0 ? client.right : right;
    // Only the last part gives way to the grip. With a grip 17 wide, the 202 to 400 part above
    // ends at 383; std::min leaves a part that already ends sooner unchanged.
    if (HasGrip(hwnd) && index == static_cast<int>(s->parts.size()) - 1)
        r.right = std::min(r.right, client.right - GetSystemMetrics(SM_CXVSCROLL));
    return r;
}

// The bar lies along the bottom of its parent unless told otherwise: CCS_TOP puts it along
// the top, CCS_NOMOVEY keeps its height above the bottom, and CCS_NOPARENTALIGN with
// either keeps its place and width and sizes only its height; CCS_NORESIZE leaves it
// alone. It moves when it is sized (the first WM_SIZE comes once it was made) and when
// its font changes.
void PlaceInParent(HWND hwnd, StatusState* s) {
    DWORD style = StyleOf(hwnd);
    HWND parent = GetParent(hwnd);
    // Both the CCS_BOTTOM bits and no placement bits fall through to the default bottom placement
    // below.
    DWORD placement = style & CCS_BOTTOM;
    if (!parent || s->placing || (style & CCS_NORESIZE) || ((style & CCS_NOPARENTALIGN) && !placement))
        return;
    RECT area = ClientRectOf(parent);
    RECT now{};
    GetWindowRect(hwnd, &now);
    // Converts the window rectangle's two corners from screen coordinates to the parent's client
    // coordinates, so `now` can be used with SetWindowPos.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&now), 2);
    int height = BarHeight(s);
    RECT place{0, area.bottom - height, area.right, area.bottom};
    if (style & CCS_NOPARENTALIGN)
        place = RECT{now.left, now.top, now.right, now.top + height};
    else if (placement == CCS_TOP)
        place = RECT{0, 0, area.right, height};
    else if (placement == CCS_NOMOVEY)
        place = RECT{0, now.top, area.right, now.top + height};
    // SetWindowPos sends WM_SIZE back to this control, and the flag makes that nested
    // PlaceInParent call return at once instead of recursing.
    s->placing = true;
    SetWindowPos(hwnd, nullptr, place.left, place.top, place.right - place.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
    s->placing = false;
}

// The grip is the rightmost scroll-bar width of the bar (the leftmost when mirrored), its
// full height and below.
LRESULT GripHitTest(HWND hwnd, POINT screen) {
    if (!HasGrip(hwnd))
        return HTNOWHERE;
    RECT window{};
    GetWindowRect(hwnd, &window);
    int size = GetSystemMetrics(SM_CXVSCROLL);
    // Under a right-to-left layout the grip sits at the left end and sizes the frame from its
    // bottom-left corner.
    if (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL)
        return screen.x < window.left + size ? HTBOTTOMLEFT : HTNOWHERE;
    return screen.x >= window.right - size ? HTBOTTOMRIGHT : HTNOWHERE;
}

void DrawPart(HWND hwnd, HDC dc, const Part& part, RECT r, UINT id) {
    if (!(part.type & SBT_NOBORDERS)) {
        RECT edge = r;
        // SBT_POPOUT parts get a raised edge and other parts a sunken one; SBT_NOBORDERS parts get
        // neither.
        DrawEdge(dc, &edge, (part.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    }
    if (part.type & SBT_OWNERDRAW) {
        DRAWITEMSTRUCT item{};
        item.CtlID = static_cast<UINT>(ControlId(hwnd));
        item.itemID = id;
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = r;
        // The owner is given the area inside the one-pixel edge.
        InflateRect(&item.rcItem, -1, -1);
        item.itemData = static_cast<ULONG_PTR>(part.ownerData);
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    RECT text = r;
    text.left += kTextIndent;
    if (part.icon) {
        SIZE icon = gdi::IconSize(part.icon);
        DrawIconEx(dc, text.left, (r.top + r.bottom - icon.cy) / 2, part.icon, icon.cx, icon.cy, 0, nullptr, DI_NORMAL);
        text.left += icon.cx + kTextIndent;
    }
    // Tabs split the text into left, centred and right-aligned pieces.
    std::string pieces[3];
    int which = 0;
    for (char c : part.text) {
        if (c == '\t' && which < 2 && !(part.type & SBT_NOTABPARSING))
            ++which;
        else
            pieces[which] += c;
    }
    const UINT formats[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // Each piece is aligned within the whole text rectangle, so long pieces can overlap one
    // another.
    for (int i = 0; i < 3; ++i)
        if (!pieces[i].empty())
            look::LabelText(dc, pieces[i].c_str(), static_cast<int>(pieces[i].size()), text,
                            formats[i] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, false);
}

void Paint(HWND hwnd, StatusState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    // CLR_DEFAULT, the initial value, means the system button face colour.
    if (s->background == CLR_DEFAULT)
        look::FillSysColor(dc, client, COLOR_BTNFACE);
    else
        look::FillSolid(dc, client, s->background);
    DcFont font(dc, FontInUse(s));
    if (s->simple) {
        // The simple part is reported to an owner as SB_SIMPLEID, not as an index.
        DrawPart(hwnd, dc, s->simplePart, PartRect(hwnd, s, 0), SB_SIMPLEID);
    } else {
        for (size_t i = 0; i < s->parts.size(); ++i)
            DrawPart(hwnd, dc, s->parts[i], PartRect(hwnd, s, static_cast<int>(i)), static_cast<UINT>(i));
    }
    if (HasGrip(hwnd)) {
        int size = GetSystemMetrics(SM_CXVSCROLL);
        look::SizeGrip(dc, RECT{client.right - size, client.bottom - size, client.right, client.bottom});
    }
}

// Control characters other than TAB (which splits the text into aligned pieces) are kept
// as spaces.
std::string PrintableText(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            c = ' ';
    return text;
}

Part* PartAt(StatusState* s, WPARAM index) {
    // Only the low byte selects the part, because SB_SETTEXT carries SBT_ flags in the high byte.
    // SB_SIMPLEID reaches the simple part even when the bar is not in simple mode. An index past
    // the last part gives null.
    if ((index & 0xFF) == SB_SIMPLEID)
        return &s->simplePart;
    return (index & 0xFF) < s->parts.size() ? &s->parts[index & 0xFF] : nullptr;
}

LRESULT NotifyMouse(HWND hwnd, StatusState* s, UINT code, POINT p) {
    NMMOUSE info{};
    info.pt = p;
    // The item stays -1 when the point is in no part; if parts overlap, the later one wins.
    info.dwItemSpec = s->simple ? SB_SIMPLEID : static_cast<DWORD_PTR>(-1);
    if (!s->simple)
        for (size_t i = 0; i < s->parts.size(); ++i) {
            RECT r = PartRect(hwnd, s, static_cast<int>(i));
            if (PtInRect(&r, p))
                info.dwItemSpec = i;
        }
    return NotifyParent(hwnd, &info.hdr, code);
}

}  // namespace

LRESULT CALLBACK StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    StatusState* s = AttachedState<StatusState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE: {
        const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // A name given as a resource number is ignored, so the first part keeps empty text.
        if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            s->parts[0].text = PrintableText(cs->lpszName);
        return 0;
    }
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY:
        if (s->statusFont)
            DeleteObject(s->statusFont);
        DetachState<StatusState>(hwnd);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SIZE:
        PlaceInParent(hwnd, s);
        // No erase is needed: WM_ERASEBKGND is swallowed and Paint fills the whole client area
        // itself.
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        // A new font changes BarHeight, so the bar is placed again even when no redraw is asked
        // for.
        PlaceInParent(hwnd, s);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    // The font the bar draws in, its own default included, so that what the program
    // measures with it fits.
    case WM_GETFONT: return reinterpret_cast<LRESULT>(FontInUse(s));
    case WM_SETTEXT:
        // Part 0 is updated before the default handler stores the window text; a null string
        // clears the part.
        s->parts[0].text = PrintableText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        InvalidateRect(hwnd, nullptr, FALSE);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    // The bar's own text is its first part's, however it was set.
    case WM_GETTEXT: return CopyTextOut(s->parts[0].text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->parts[0].text.size());
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_NCHITTEST: {
        // The grip sizes the frame the bar belongs to.
        LRESULT grip = GripHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return grip != HTNOWHERE ? grip : DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_NCLBUTTONDOWN:
        // A press on the grip is passed to the root window as SC_SIZE from the matching corner, so
        // the frame is sized and not the bar.
        if (wParam == HTBOTTOMRIGHT || wParam == HTBOTTOMLEFT) {
            SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND,
                         SC_SIZE | (wParam == HTBOTTOMRIGHT ? WMSZ_BOTTOMRIGHT : WMSZ_BOTTOMLEFT), lParam);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_LBUTTONUP: NotifyMouse(hwnd, s, NM_CLICK, PointFromLParam(lParam)); return 0;
    case WM_LBUTTONDBLCLK: NotifyMouse(hwnd, s, NM_DBLCLK, PointFromLParam(lParam)); return 0;
    case WM_RBUTTONUP: {
        POINT p = PointFromLParam(lParam);
        // The parent's answer to NM_RCLICK is passed along with the point to decide on a context
        // menu.
        ContextMenuUnlessHandled(hwnd, NotifyMouse(hwnd, s, NM_RCLICK, p), p);
        return 0;
    }
    case WM_RBUTTONDBLCLK: NotifyMouse(hwnd, s, NM_RDBLCLK, PointFromLParam(lParam)); return 0;
    case SB_SETTEXTA: {
        Part* part = PartAt(s, wParam);
        if (!part)
            return FALSE;
        // The high byte of wParam holds the SBT_ flags and replaces the part's earlier type.
        part->type = static_cast<UINT>(wParam) & 0xFF00;
        if (part->type & SBT_OWNERDRAW) {
            // An owner-drawn part keeps lParam as its item data and drops any text it had.
            part->ownerData = lParam;
            part->text.clear();
        } else {
            part->text = PrintableText(CallerText(reinterpret_cast<LPCSTR>(lParam)));
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
        Part* part = PartAt(s, wParam);
        if (!part)
            return 0;
        // An owner-drawn part has no text: SB_GETTEXT gives back the owner's data.
        if (part->type & SBT_OWNERDRAW)
            return msg == SB_GETTEXTA ? part->ownerData : MAKELRESULT(0, static_cast<WORD>(part->type));
        // The caller's buffer must hold the text plus its terminator. The answer has the length in
        // the low word and the type in the high word: "Ready" with SBT_POPOUT gives MAKELRESULT(5,
        // 0x0200).
        if (msg == SB_GETTEXTA && IsCallerText(reinterpret_cast<LPCSTR>(lParam)))
            std::memcpy(reinterpret_cast<LPSTR>(lParam), part->text.c_str(), part->text.size() + 1);
        return MAKELRESULT(static_cast<WORD>(part->text.size()), static_cast<WORD>(part->type));
    }
    case SB_SETPARTS: {
        int count = static_cast<int>(wParam);
        const INT* rights = reinterpret_cast<const INT*>(lParam);
        if (count <= 0 || count > kMaxParts || !rights)
            return FALSE;
        // Parts that remain keep their text, icon and tips, new parts start empty, and parts cut
        // off are lost; the right edges are not checked for order.
        s->parts.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            s->parts[static_cast<size_t>(i)].right = rights[i];
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case SB_GETPARTS: {
        INT* rights = reinterpret_cast<INT*>(lParam);
        int wanted = static_cast<int>(wParam);
        // Copies at most as many edges as the caller asked for, but always returns the full part
        // count.
        for (int i = 0; rights && i < std::min(wanted, static_cast<int>(s->parts.size())); ++i)
            rights[i] = s->parts[static_cast<size_t>(i)].right;
        return static_cast<LRESULT>(s->parts.size());
    }
    case SB_GETBORDERS: {
        INT* borders = reinterpret_cast<INT*>(lParam);
        if (!borders)
            return FALSE;
        borders[0] = kBorderHorizontal;
        borders[1] = kBorderVertical;
        borders[2] = kBorderBetween;
        return TRUE;
    }
    // Takes effect at the next WM_SIZE, as the bar's height is settled when it is sized.
    case SB_SETMINHEIGHT: s->minHeight = static_cast<int>(wParam); return 0;
    case SB_SIMPLE: {
        bool simple = wParam != 0;
        // The parent is told only when the mode really changes.
        if (simple != s->simple) {
            s->simple = simple;
            InvalidateRect(hwnd, nullptr, FALSE);
            NotifySimple(hwnd, SBN_SIMPLEMODECHANGE);
        }
        return 0;
    }
    case SB_ISSIMPLE: return s->simple;
    case SB_GETRECT: {
        int index = static_cast<int>(wParam);
        // In simple mode any index is accepted and gives the simple part's rectangle.
        if (!lParam || (!s->simple && (index < 0 || index >= static_cast<int>(s->parts.size()))))
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = PartRect(hwnd, s, s->simple ? 0 : index);
        return TRUE;
    }
    case SB_SETICON: {
        Part* part = PartAt(s, wParam);
        if (!part)
            return FALSE;
        part->icon = reinterpret_cast<HICON>(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
    }
    case SB_GETICON: {
        Part* part = PartAt(s, wParam);
        return part ? reinterpret_cast<LRESULT>(part->icon) : 0;
    }
    case SB_SETTIPTEXTA:
        if (Part* part = PartAt(s, wParam))
            part->tip = CallerText(reinterpret_cast<LPCSTR>(lParam));
        return 0;
    case SB_GETTIPTEXTA: {
        // The low word of wParam selects the part and the high word is the buffer size. The tip is
        // cut to fit with a terminator: size 8 and tip "Connected" give "Connect".
        Part* part = PartAt(s, LOWORD(wParam));
        LPSTR out = reinterpret_cast<LPSTR>(lParam);
        size_t size = HIWORD(wParam);
        if (part && IsCallerText(out) && size > 0) {
            size_t n = std::min(part->tip.size(), size - 1);
            std::memcpy(out, part->tip.data(), n);
            out[n] = '\0';
        }
        return 0;
    }
    case SB_SETBKCOLOR: {
        COLORREF previous = s->background;
        s->background = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        // Returns the earlier colour; passing CLR_DEFAULT goes back to the system button face.
        return previous;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterStatusBarClass() {
    // Part rectangles and the grip depend on the bar's width and height, so any resize redraws the
    // whole bar.
    RegisterControlClass(STATUSCLASSNAME, StatusBarProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

}  // namespace corvale::controls
