/*
 * Runs inside the program as a test probe: two message hooks record every WM_COMMAND that reaches
 * the main window, and a thread timer checks a folder for a request file. A "describe" request is
 * answered by writing a JSON reply that covers the main window, focus, the commands seen, and each
 * visible top-level window with its menus and its whole child tree. On request the reply also
 * carries layout problems a person would notice: text that does not fit, siblings that overlap,
 * and content that is larger than the view but has no scroll bar. StartProbe must run on the UI
 * thread, because the hooks and the timer belong to the calling thread and only fire while that
 * thread pumps messages.
 */
#include "tests/e2e/program_tour/tour_probe.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "afxwin.h"
#include "commctrl.h"
#include "controls/chrome/button_st.h"
#include "controls/grid/grid_ctrl.h"
#include "platform/controls/classic_look.h"
#include "platform/editor/scintilla_messages.h"

namespace corvale::tour {
namespace {

// How often the thread timer looks for a request. It only fires while the thread dispatches
// messages, so a busy or blocked program answers late.
constexpr UINT kPollMs = 10;
// Enough of a window's text to know it by: the editor's whole sitemap would make every
// description large.
constexpr std::size_t kTextShown = 200;

// Set once by StartProbe. Requests and replies are read from and written to this folder.
std::string g_folder;
HHOOK g_sentHook = nullptr;
HHOOK g_postedHook = nullptr;
// True while a reply is being built, so Poll never starts a second answer if it is entered again
// before the first one is written.
bool g_answering = false;

// One WM_COMMAND that reached the main window. Nothing in this file clears g_commands, so each
// description lists every command since the probe started, in the order they arrived.
struct CommandSeen {
    UINT id;
    UINT code;     // 0 from a menu, 1 from a shortcut, else a control's notification
    // True when lParam carried a window handle, which is how a control identifies itself; menus
    // and accelerators send zero.
    bool control;  // sent by a control (a toolbar button, a page's button)
};
std::vector<CommandSeen> g_commands;

// Gives null when there is no main window, which HandleJson writes as 0.
HWND MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

void NoteCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // Only commands addressed to the main window are kept; those sent to dialogs or child windows
    // are ignored.
    if (hwnd && hwnd == MainWindow())
        g_commands.push_back(CommandSeen{LOWORD(wParam), HIWORD(wParam), lParam != 0});
}

// WH_CALLWNDPROC hook: sees messages delivered by SendMessage before the window procedure runs.
// The message is always passed on to the next hook.
LRESULT CALLBACK SentHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (call->message == WM_COMMAND)
            NoteCommand(call->hwnd, call->wParam, call->lParam);
    }
    return CallNextHookEx(g_sentHook, code, wParam, lParam);
}

LRESULT CALLBACK PostedHook(int code, WPARAM wParam, LPARAM lParam) {
    // WH_GETMESSAGE hook for posted messages. It counts only PM_REMOVE, so a message that is first
    // peeked and then taken from the queue is recorded once, when it is taken.
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg->message == WM_COMMAND)
            NoteCommand(msg->hwnd, msg->wParam, msg->lParam);
    }
    return CallNextHookEx(g_postedHook, code, wParam, lParam);
}

// ---- A small JSON writer ----

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    // Iterating as unsigned char keeps bytes of 0x80 and above from turning negative and being
    // treated as control characters; such bytes are copied through raw.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string RectJson(const RECT& r) {
    // Written as [left,top,right,bottom], so the RECT {10,20,110,40} becomes "[10,20,110,40]".
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "]";
}

// A handle is written as a plain number so the reply can link windows by parent and owner; a null
// handle becomes 0.
std::string HandleJson(HWND hwnd) { return std::to_string(reinterpret_cast<UINT_PTR>(hwnd)); }

// ---- What a window is ----

std::string ClassOf(HWND hwnd) {
    // The buffer is zeroed first, so a failed call yields an empty class name; longer names are
    // cut at 127 characters.
    char name[128] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

std::string TextOf(HWND hwnd) {
    const int length = GetWindowTextLengthA(hwnd);
    // One extra byte for the terminator. The reported length can be larger than the real text, so
    // the string is trimmed afterwards to the count actually copied.
    std::string text(static_cast<std::size_t>(std::max(0, length)) + 1, '\0');
    const int got = GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(0, got)));
    return text;
}

RECT ScreenRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

RECT ClientOf(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// How a person names a control in a report: its text, else its class and id.
std::string NameOf(HWND hwnd) {
    // The result always holds the quoted text followed by the class and id, e.g. "OK" (Button 1).
    // The text is not escaped here; Findings::Add escapes the whole string.
    std::string text = TextOf(hwnd);
    std::string name = "\"" + text + "\" (" + ClassOf(hwnd) + " " + std::to_string(GetDlgCtrlID(hwnd)) + ")";
    return name;
}

std::vector<HWND> ChildrenOf(HWND parent) {
    // Only direct children are listed, in z-order from the top.
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// The size of `text` as the control draws it: in the control's own font, `format` as
// for DrawText, wrapped at `width` when the format breaks words.
SIZE MeasureText(HWND hwnd, const std::string& text, UINT format, int width) {
    // Borrows the control's DC and selects the font the control reports. Without a font
    // (WM_GETFONT gives null) the DC's default font is used.
    HDC dc = GetDC(hwnd);
    auto font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    // The width is at least 1. DT_CALCRECT keeps this width when wrapping a word-broken text and
    // grows the bottom; for single-line text it widens the right edge to fit.
    RECT r{0, 0, std::max(1, width), 0};
    DrawTextA(dc, text.c_str(), -1, &r, format | DT_CALCRECT);
    // The old font is selected back before the DC is released, so the control's DC is not left
    // holding the font.
    if (old)
        SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return SIZE{Width(r), Height(r)};
}

// "Ag" has both a tall letter and a descender, so the height is a full line. The width does not
// matter for a single line.
int LineHeightOf(HWND hwnd) { return MeasureText(hwnd, "Ag", DT_SINGLELINE, 1000).cy; }

// ---- The checks ----

// Each problem as JSON: its kind, the window it shows in, the control (class and id,
// which stay while texts change) and what is wrong.
struct Findings {
    // Each entry is already a complete JSON object, so Describe can join them with commas.
    std::vector<std::string> problems;
    void Add(const std::string& kind, const std::string& where, HWND control, const std::string& what) {
        problems.push_back("{\"kind\":" + Quoted(kind) + ",\"where\":" + Quoted(where) + ",\"control\":" +
                           Quoted(ClassOf(control) + " " + std::to_string(GetDlgCtrlID(control))) +
                           ",\"what\":" + Quoted(what) + "}");
    }
};

std::string SizeText(SIZE s) { return std::to_string(s.cx) + "x" + std::to_string(s.cy); }
std::string SizeText(int cx, int cy) { return std::to_string(cx) + "x" + std::to_string(cy); }

// A text fits when its measured block is no wider and no taller than the place the
// control gives it.
void CheckFits(Findings& f, const std::string& where, HWND hwnd, const std::string& text, UINT format, int width,
               int height) {
    // e.g. a 80x20 client with text measuring 95x13 is reported as needing 95x13 but having 80x20.
    // Negative places are shown as 0.
    SIZE need = MeasureText(hwnd, text, format, width);
    if (need.cx > width || need.cy > height)
        f.Add("text", where, hwnd,
              NameOf(hwnd) + " needs " + SizeText(need) + " but has " + SizeText(std::max(0, width), std::max(0, height)));
}

void CheckStaticText(Findings& f, const std::string& where, HWND hwnd) {
    const DWORD style = StyleOf(hwnd);
    const std::string text = TextOf(hwnd);
    // Statics that draw an ellipsis cut their text on purpose, and statics without text have
    // nothing to measure.
    if (text.empty() || (style & SS_ELLIPSISMASK))
        return;
    const DWORD type = style & SS_TYPEMASK;
    const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    const RECT client = ClientOf(hwnd);
    UINT format = prefix | DT_EXPANDTABS;
    if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
        // A text static with SS_CENTERIMAGE draws a single line that is centred vertically;
        // otherwise the text wraps at the client width.
        format |= (style & SS_CENTERIMAGE) ? DT_SINGLELINE : DT_WORDBREAK;
    } else if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) {
        format |= DT_SINGLELINE;
    } else {
        return;  // pictures, frames and owner-drawn statics hold no text of their own
    }
    CheckFits(f, where, hwnd, text, format, Width(client), Height(client));
}

void CheckButtonText(Findings& f, const std::string& where, HWND hwnd) {
    const DWORD style = StyleOf(hwnd);
    const std::string text = TextOf(hwnd);
    // Icon and bitmap buttons show an image in place of their text.
    if (text.empty() || (style & (BS_ICON | BS_BITMAP)))
        return;
    const RECT client = ClientOf(hwnd);
    const UINT kind = style & BS_TYPEMASK;
    const UINT lines = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    switch (kind) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: {
        // The face's border and the focus rectangle take 4 pixels a side.
        CheckFits(f, where, hwnd, text, lines, Width(client) - 8, Height(client) - 4);
        return;
    }
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        // A push-like check box or radio button draws a face like a push button, so it gets the
        // same 8-by-4 margin.
        if (style & BS_PUSHLIKE) {
            CheckFits(f, where, hwnd, text, lines, Width(client) - 8, Height(client) - 4);
            return;
        }
        // The box and the gap after it come off the width; the text keeps the full height.
        const int box = corvale::controls::look::kCheckBoxSize + corvale::controls::look::kTextGap;
        CheckFits(f, where, hwnd, text, lines, Width(client) - box, Height(client));
        return;
    }
    case BS_GROUPBOX: {
        // The title sits 8 pixels in, with 2 pixels of clear space each side of it.
        CheckFits(f, where, hwnd, text, DT_SINGLELINE, Width(client) - 20, Height(client));
        return;
    }
    case BS_OWNERDRAW: {
        // The program's image buttons put their picture and a margin left of a text
        // centred in what is left, broken into lines where it must.
        auto* image = dynamic_cast<CButtonST*>(CWnd::FromHandlePermanent(hwnd));
        if (!image || image->imageAlignment != CButtonST::ST_ALIGN_HORIZ)
            return;
        const SIZE picture = image->GetImageSize();
        // e.g. a 120-pixel button with a 16-pixel picture and a 4-pixel margin leaves 100 pixels
        // for the text.
        const int left = picture.cx > 0 ? image->xMargin + picture.cx : 0;
        // A button sized for its picture alone (the browse button) shows the picture; its
        // caption stands in for a picture that could not be loaded.
        if (picture.cx > 0 && Width(client) - left < picture.cx)
            return;
        CheckFits(f, where, hwnd, text, DT_WORDBREAK | DT_CENTER, Width(client) - left, Height(client));
        return;
    }
    default: return;
    }
}

bool IsGroupBox(HWND hwnd) {
    // A group box draws a frame around other controls, so CheckOverlaps leaves it out of the
    // overlap pairs.
    return ClassOf(hwnd) == "Button" && (StyleOf(hwnd) & BS_TYPEMASK) == BS_GROUPBOX;
}

// A static that draws a frame or a filled rectangle is a panel other controls sit on.
bool IsPanel(HWND hwnd) {
    // Any static without text counts as a panel, and so does any rectangle, frame or etched
    // static, whatever its text.
    if (ClassOf(hwnd) != "Static")
        return false;
    const DWORD type = StyleOf(hwnd) & SS_TYPEMASK;
    return TextOf(hwnd).empty() || (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || (type >= SS_ETCHEDHORZ && type <= SS_ETCHEDFRAME) ||
           ((type == SS_BITMAP || type == SS_ICON || type == SS_ENHMETAFILE) && TextOf(hwnd).empty());
}

bool Holds(HWND outer, HWND inner);

bool Contains(const RECT& outer, const RECT& inner) {
    // The edges are inclusive, so two equal rectangles each contain the other.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// A size grip sits in the corner over whatever is there, and an up-down control takes
// the border of the box it steps: both are meant to.
bool MeantToCover(HWND a, HWND b) {
    const std::string cls = ClassOf(a);
    if (cls == "ScrollBar" && (StyleOf(a) & (SBS_SIZEGRIP | SBS_SIZEBOX)))
        return true;
    // An up-down control is excused only for its own buddy, not for other controls it happens to
    // touch.
    return cls == UPDOWN_CLASSA && reinterpret_cast<HWND>(SendMessageA(a, UDM_GETBUDDY, 0, 0)) == b;
}

bool Holds(HWND outer, HWND inner) {
    // e.g. a tab control at (0,0,300,200) holds a page at (4,24,296,196). Only tab controls and
    // panels can hold anything.
    return (ClassOf(outer) == WC_TABCONTROLA || IsPanel(outer)) && Contains(ScreenRectOf(outer), ScreenRectOf(inner));
}

// Siblings may only share pixels where one is meant to hold the other: a group box
// around its controls, a tab control around its pages.
void CheckOverlaps(Findings& f, const std::string& where, HWND parent) {
    // Hidden controls, controls with no area and group boxes are left out before the pairs are
    // compared.
    std::vector<HWND> shown;
    for (HWND child : ChildrenOf(parent)) {
        if (!IsWindowVisible(child))
            continue;
        RECT r = ScreenRectOf(child);
        if (Width(r) <= 0 || Height(r) <= 0 || IsGroupBox(child))
            continue;
        shown.push_back(child);
    }
    // Each pair is compared once (j runs above i). A finding is recorded against the one that is
    // higher in z-order.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            RECT a = ScreenRectOf(shown[i]);
            RECT b = ScreenRectOf(shown[j]);
            RECT common{};
            if (!IntersectRect(&common, &a, &b))
                continue;
            const bool aHolds = Holds(shown[i], shown[j]);
            const bool bHolds = Holds(shown[j], shown[i]);
            if (aHolds || bHolds || MeantToCover(shown[i], shown[j]) || MeantToCover(shown[j], shown[i]))
                continue;
            // e.g. buttons at [10,10,90,30] and [80,10,160,30] are reported as sharing
            // [80,10,90,30].
            f.Add("overlap", where, shown[i],
                  NameOf(shown[i]) + " " + RectJson(a) + " and " + NameOf(shown[j]) + " " + RectJson(b) + " share " +
                      RectJson(common));
        }
    }
}

struct Extent {
    long long content = 0;  // how tall (or wide) the content is, in pixels or items
    long long view = 0;     // how much of it the window shows, in the same unit
    // Left false when nothing could be measured; CheckScrollBars ignores that direction.
    bool known = false;
};

// How much content a window has against how much it shows, per direction.
void ContentOf(HWND hwnd, Extent* vertical, Extent* horizontal) {
    const std::string cls = ClassOf(hwnd);
    const RECT client = ClientOf(hwnd);
    const DWORD style = StyleOf(hwnd);
    // Grids are checked first, in pixels both ways. Each recognised class returns early, so a list
    // box or editor never falls through to the scroll-info case, and its horizontal extent stays
    // unknown.
    if (auto* grid = dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(hwnd))) {
        *vertical = Extent{grid->GetVirtualHeight(), Height(client), true};
        *horizontal = Extent{grid->GetVirtualWidth(), Width(client), true};
        return;
    }
    if (cls == "ListBox") {
        const auto count = SendMessageA(hwnd, LB_GETCOUNT, 0, 0);
        const auto item = SendMessageA(hwnd, LB_GETITEMHEIGHT, 0, 0);
        // e.g. 30 items of 16 pixels give 480 pixels of content against the client height.
        if (count >= 0 && item > 0)
            *vertical = Extent{count * item, Height(client), true};
        return;
    }
    if (cls == WC_LISTVIEWA) {
        const DWORD view = style & LVS_TYPEMASK;
        // A report view is measured in rows: the item count against the number of rows a page
        // shows.
        if (view == LVS_REPORT)
            *vertical = Extent{SendMessageA(hwnd, LVM_GETITEMCOUNT, 0, 0), SendMessageA(hwnd, LVM_GETCOUNTPERPAGE, 0, 0),
                               true};
        return;
    }
    if (cls == "Edit") {
        if (style & ES_MULTILINE)
            *vertical = Extent{SendMessageA(hwnd, EM_GETLINECOUNT, 0, 0) * LineHeightOf(hwnd), Height(client), true};
        return;
    }
    if (cls == "Scintilla") {
        const auto lines = SendMessageA(hwnd, SCI_GETLINECOUNT, 0, 0);
        const auto lineHeight = SendMessageA(hwnd, SCI_TEXTHEIGHT, 0, 0);
        // SCI_TEXTHEIGHT here gives the height of the first line, which is multiplied by the line
        // count.
        if (lineHeight > 0)
            *vertical = Extent{lines * lineHeight, Height(client), true};
        return;
    }
    // Anything else says through its scroll information how far its content goes.
    for (int bar : {SB_VERT, SB_HORZ}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        // A scroll bar without a page size tells nothing about the view, so it is skipped. With
        // nMin 0, nMax 99 and nPage 40, the content is 100 and the view is 40.
        if (GetScrollInfo(hwnd, bar, &info) && info.nPage > 0)
            (bar == SB_VERT ? *vertical : *horizontal) =
                Extent{static_cast<long long>(info.nMax) - info.nMin + 1, static_cast<long long>(info.nPage), true};
    }
}

void CheckScrollBars(Findings& f, const std::string& where, HWND hwnd) {
    Extent vertical;
    Extent horizontal;
    ContentOf(hwnd, &vertical, &horizontal);
    const DWORD style = StyleOf(hwnd);
    // A finding needs content larger than the view in a direction whose scroll style is missing;
    // equal sizes pass.
    if (vertical.known && vertical.content > vertical.view && !(style & WS_VSCROLL))
        f.Add("scroll", where, hwnd,
              NameOf(hwnd) + " shows " + std::to_string(vertical.view) + " of " + std::to_string(vertical.content) +
                  " down without a vertical scroll bar");
    if (horizontal.known && horizontal.content > horizontal.view && !(style & WS_HSCROLL))
        f.Add("scroll", where, hwnd,
              NameOf(hwnd) + " shows " + std::to_string(horizontal.view) + " of " +
                  std::to_string(horizontal.content) + " across without a horizontal scroll bar");
}

void CheckTree(Findings& f, const std::string& where, HWND parent) {
    // Overlaps are checked among the children at every level. Hidden children are skipped together
    // with all their descendants.
    CheckOverlaps(f, where, parent);
    for (HWND child : ChildrenOf(parent)) {
        if (!IsWindowVisible(child))
            continue;
        const std::string cls = ClassOf(child);
        if (cls == "Static")
            CheckStaticText(f, where, child);
        else if (cls == "Button")
            CheckButtonText(f, where, child);
        // Every visible descendant gets the scroll check, but the top-level window itself does
        // not.
        CheckScrollBars(f, where, child);
        CheckTree(f, where, child);
    }
}

// ---- The description ----

std::string MenuItemText(HMENU menu, UINT position) {
    char text[256] = {};
    // Texts longer than 255 characters are cut.
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

// The items of `menu` where they show on the screen (`owner` for a menu bar).
std::string MenuItemsJson(HWND owner, HMENU menu) {
    std::string out = "[";
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        RECT r{};
        // An item with no rectangle on the screen is left out, so a menu that is not open gives an
        // empty list.
        if (!GetMenuItemRect(owner, menu, static_cast<UINT>(i), &r))
            continue;
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // The list has content beyond its opening bracket only after a first item, so no comma
        // goes before the first entry.
        if (out.size() > 1)
            out += ",";
        // GetMenuItemID gives (UINT)-1 for an item that opens a submenu, which is written as
        // 4294967295.
        out += "{\"pos\":" + std::to_string(i) + ",\"id\":" + std::to_string(GetMenuItemID(menu, i)) +
               ",\"text\":" + Quoted(MenuItemText(menu, static_cast<UINT>(i))) + ",\"rect\":" + RectJson(r) +
               ",\"grayed\":" + ((state & (MF_GRAYED | MF_DISABLED)) ? "true" : "false") +
               ",\"separator\":" + ((state & MF_SEPARATOR) ? "true" : "false") +
               ",\"checked\":" + ((state & MF_CHECKED) ? "true" : "false") + "}";
    }
    return out + "]";
}

std::string TabsJson(HWND tab) {
    std::string out = "\"tabs\":[";
    const auto count = SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[128] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        RECT r{};
        SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        // Mapping the two corners to the screen converts the RECT in place; the same is done for
        // the toolbar buttons and status panes.
        MapWindowPoints(tab, nullptr, reinterpret_cast<POINT*>(&r), 2);
        if (i)
            out += ",";
        out += "{\"text\":" + Quoted(text) + ",\"rect\":" + RectJson(r) + "}";
    }
    // TCM_GETCURSEL gives -1 when no tab is selected.
    return out + "],\"selected\":" + std::to_string(SendMessageA(tab, TCM_GETCURSEL, 0, 0));
}

std::string ToolbarJson(HWND toolbar) {
    std::string out = "\"buttons\":[";
    const auto count = SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0);
    bool first = true;
    for (LRESULT i = 0; i < count; ++i) {
        TBBUTTON button{};
        // Separators, and buttons that could not be read, are left out without leaving a gap in
        // the list.
        if (!SendMessageA(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button)) ||
            (button.fsStyle & BTNS_SEP))
            continue;
        RECT r{};
        SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&r), 2);
        out += std::string(first ? "" : ",") + "{\"id\":" + std::to_string(button.idCommand) +
               ",\"rect\":" + RectJson(r) + ",\"enabled\":" + ((button.fsState & TBSTATE_ENABLED) ? "true" : "false") +
               ",\"hidden\":" + ((button.fsState & TBSTATE_HIDDEN) ? "true" : "false") + "}";
        first = false;
    }
    out += "]";
    // What a person sees of the bar: the pixels of its face that are not plain face.
    HDC dc = GetDC(toolbar);
    const RECT client = ClientOf(toolbar);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int drawn = 0;
    // Only every second pixel in each direction is read, a quarter of the face. A 400x26 client
    // takes 200 by 13, or 2600 reads, and a bar that painted only its face counts 0.
    for (int y = client.top; y < client.bottom; y += 2)
        for (int x = client.left; x < client.right; x += 2)
            if (GetPixel(dc, x, y) != face)
                ++drawn;
    ReleaseDC(toolbar, dc);
    return out + ",\"drawnPixels\":" + std::to_string(drawn);
}

// The panes of a status bar: each one's text, where it shows and how wide its text is
// in the bar's font.
std::string StatusPanesJson(HWND bar) {
    std::string out = "\"panes\":[";
    const auto count = SendMessageA(bar, SB_GETPARTS, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // The low word is the text length; the high word holds the pane's drawing type and is
        // dropped.
        const auto length = LOWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, static_cast<WPARAM>(i), 0));
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        SendMessageA(bar, SB_GETTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        RECT r{};
        SendMessageA(bar, SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
        out += std::string(i ? "," : "") + "{\"text\":" + Quoted(text) + ",\"rect\":" + RectJson(r) +
               ",\"textWidth\":" + std::to_string(MeasureText(bar, text, DT_SINGLELINE | DT_NOPREFIX, 1000).cx) + "}";
    }
    return out + "]";
}

// Where a white panel shows something other than white, as a person sees it on the
// window (whatever window painted it): one row of cells a line, '1' where a cell of
// kInkCell pixels holds a pixel that is not white.
constexpr int kInkCell = 8;
// The panel's screen rectangle is mapped into the top window's client coordinates, and the pixels
// are read through the top window's DC, so whatever painted over the panel counts.
std::string InkJson(HWND panel, HWND top) {
    RECT r = ScreenRectOf(panel);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
    HDC dc = GetDC(top);
    std::string out = "\"ink\":[";
    // Cells at the right and bottom edges can be smaller than kInkCell. e.g. a 20x10 panel gives
    // two rows of three cells each. Reading a cell stops at its first pixel that is not white.
    for (int y = r.top; y < r.bottom; y += kInkCell) {
        std::string row;
        for (int x = r.left; x < r.right; x += kInkCell) {
            bool ink = false;
            for (int dy = 0; dy < kInkCell && y + dy < r.bottom && !ink; ++dy)
                for (int dx = 0; dx < kInkCell && x + dx < r.right && !ink; ++dx)
                    ink = GetPixel(dc, x + dx, y + dy) != RGB(255, 255, 255);
            row += ink ? '1' : '0';
        }
        out += std::string(y == r.top ? "" : ",") + Quoted(row);
    }
    ReleaseDC(top, dc);
    return out + "]";
}

std::string EditorTextJson(HWND editor) {
    const auto length = SendMessageA(editor, SCI_GETLENGTH, 0, 0);
    // One more byte than the length, because SCI_GETTEXT takes the buffer size including its
    // terminator.
    std::string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
    SendMessageA(editor, SCI_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
    return "\"wholeText\":" + Quoted(text);
}

// The first shown cell of the first column that is not fixed, on the screen.
std::string FirstCellJson(CGridCtrl* grid) {
    CCellRange visible = grid->GetVisibleNonFixedCellRange();
    RECT cell{};
    // The count of fixed columns is also the index of the first column that is not fixed. The row
    // is the first visible row that is not fixed.
    grid->GetCellRect(visible.GetMinRow(), grid->GetFixedColumnCount(), &cell);
    MapWindowPoints(grid->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
    return RectJson(cell);
}

std::string GridJson(CGridCtrl* grid) {
    CCellRange visible = grid->GetVisibleNonFixedCellRange();
    CCellID focus = grid->GetFocusCell();
    return "\"grid\":{\"rows\":" + std::to_string(grid->GetRowCount()) +
           ",\"fixedRows\":" + std::to_string(grid->GetFixedRowCount()) +
           ",\"firstVisible\":" + std::to_string(visible.GetMinRow()) +
           ",\"lastVisible\":" + std::to_string(visible.GetMaxRow()) + ",\"focusRow\":" + std::to_string(focus.row) +
           ",\"focusColumn\":" + std::to_string(focus.col) + ",\"firstCell\":" + FirstCellJson(grid) + "}";
}

// Set only while answering an "editor" request, because whole texts can be very large.
bool g_editorText = false;

// Windows are appended flat, in pre-order, and each one carries its parent's handle so the tree
// can be rebuilt. A comma is left out only after the opening bracket of the list.
void DescribeWindow(std::string& out, HWND hwnd, HWND top) {
    const RECT r = ScreenRectOf(hwnd);
    if (out.back() != '[')
        out += ",";
    out += "{\"hwnd\":" + HandleJson(hwnd) + ",\"parent\":" + HandleJson(hwnd == top ? nullptr : GetParent(hwnd)) +
           ",\"class\":" + Quoted(ClassOf(hwnd)) + ",\"id\":" + std::to_string(GetDlgCtrlID(hwnd)) +
           ",\"text\":" + Quoted(TextOf(hwnd).substr(0, kTextShown)) + ",\"rect\":" + RectJson(r) +
           ",\"visible\":" + (IsWindowVisible(hwnd) ? "true" : "false") +
           ",\"enabled\":" + (IsWindowEnabled(hwnd) ? "true" : "false") + ",\"style\":" + std::to_string(StyleOf(hwnd));
    const std::string cls = ClassOf(hwnd);
    if (cls == WC_TABCONTROLA)
        out += "," + TabsJson(hwnd);
    if (cls == TOOLBARCLASSNAMEA)
        out += "," + ToolbarJson(hwnd);
    if (auto* grid = dynamic_cast<CGridCtrl*>(CWnd::FromHandlePermanent(hwnd)))
        out += "," + GridJson(grid);
    if (cls == "Button")
        out += ",\"checked\":" + std::to_string(SendMessageA(hwnd, BM_GETCHECK, 0, 0));
    if (cls == STATUSCLASSNAMEA)
        out += "," + StatusPanesJson(hwnd);
    // Only white-rectangle statics get an ink map, because InkJson counts any pixel that is not
    // white.
    if (cls == "Static" && (StyleOf(hwnd) & SS_TYPEMASK) == SS_WHITERECT)
        out += "," + InkJson(hwnd, top);
    if (cls == "Scintilla" && g_editorText)
        out += "," + EditorTextJson(hwnd);
    out += "}";
    for (HWND child : ChildrenOf(hwnd))
        DescribeWindow(out, child, top);
}

struct TopLevels {
    std::vector<HWND> windows;
};

// EnumWindows lists the top-level windows of every process on the desktop. Hidden ones are
// dropped, and returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM lParam) {
    if (IsWindowVisible(hwnd))
        reinterpret_cast<TopLevels*>(lParam)->windows.push_back(hwnd);
    return TRUE;
}

// `check`: also what a person would find wrong (measuring every text takes a while, so
// the driver asks for it where it keeps a screenshot).
std::string Describe(bool check) {
    // Builds {main, focus, active, commands, tops}. Each top carries its menus, its problems and a
    // flat list of its windows.
    TopLevels tops;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&tops));
    std::string out = "{\"main\":" + HandleJson(MainWindow()) + ",\"focus\":" + HandleJson(GetFocus()) +
                      ",\"active\":" + HandleJson(GetActiveWindow()) + ",\"commands\":[";
    for (std::size_t i = 0; i < g_commands.size(); ++i)
        out += (i ? "," : "") + std::string("{\"id\":") + std::to_string(g_commands[i].id) +
               ",\"code\":" + std::to_string(g_commands[i].code) +
               ",\"control\":" + (g_commands[i].control ? "true" : "false") + "}";
    out += "],\"tops\":[";
    bool first = true;
    for (HWND top : tops.windows) {
        const std::string cls = ClassOf(top);
        if (!first)
            out += ",";
        first = false;
        out += "{\"hwnd\":" + HandleJson(top) + ",\"class\":" + Quoted(cls) + ",\"text\":" + Quoted(TextOf(top)) +
               ",\"rect\":" + RectJson(ScreenRectOf(top)) + ",\"owner\":" + HandleJson(GetWindow(top, GW_OWNER)) +
               ",\"enabled\":" + (IsWindowEnabled(top) ? "true" : "false") +
               ",\"zoomed\":" + (IsZoomed(top) ? "true" : "false");
        if (HMENU bar = GetMenu(top)) {
            out += ",\"menuBar\":" + MenuItemsJson(top, bar);
            // The menus of the bar that are open now.
            out += ",\"openMenus\":[";
            bool firstOpen = true;
            for (int i = 0; i < GetMenuItemCount(bar); ++i) {
                HMENU sub = GetSubMenu(bar, i);
                RECT ignored{};
                // A submenu of the bar counts as open when its first item has a place on the
                // screen.
                if (!sub || !GetMenuItemRect(nullptr, sub, 0, &ignored))
                    continue;
                out += std::string(firstOpen ? "" : ",") + "{\"bar\":" + std::to_string(i) +
                       ",\"items\":" + MenuItemsJson(nullptr, sub) + "}";
                firstOpen = false;
            }
            out += "]";
        }
        // #32768 is the class of a popup menu window; MN_GETHMENU gives the menu it shows.
        if (cls == "#32768") {
            auto menu = reinterpret_cast<HMENU>(SendMessageA(top, MN_GETHMENU, 0, 0));
            if (menu)
                out += ",\"items\":" + MenuItemsJson(nullptr, menu);
        }
        // #32770 is the dialog class. The first tab stop is the control that tabbing starts from.
        if (cls == "#32770")
            out += ",\"firstTabStop\":" + HandleJson(GetNextDlgTabItem(top, nullptr, FALSE));
        Findings findings;
        // Popup menus, tooltips and combo-box drop-down lists are never checked, even when checks
        // are requested.
        const bool looked = check && cls != "#32768" && cls != TOOLTIPS_CLASSA && cls != "ComboLBox";
        if (looked)
            CheckTree(findings, top == MainWindow() ? "the main window" : TextOf(top).empty() ? cls : TextOf(top), top);
        out += ",\"problems\":[";
        for (std::size_t i = 0; i < findings.problems.size(); ++i)
            out += (i ? "," : "") + findings.problems[i];
        out += "],\"windows\":[";
        for (HWND child : ChildrenOf(top))
            DescribeWindow(out, child, top);
        out += "]}";
    }
    return out + "]}";
}

void WriteAtomically(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::filesystem::rename(temporary, path);
}

// Answers the request waiting in the folder, if any: "describe <n> [check|editor]" writes
// reply-<n>.json; "editor" adds the editors' whole texts.
void CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
    // A tick that comes in while a reply is being built does nothing.
    if (g_answering)
        return;
    const std::string requestPath = g_folder + "/request";
    std::ifstream in(requestPath, std::ios::binary);
    if (!in)
        return;
    std::string request((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::error_code ignored;
    // The request is deleted before it is answered, so the next tick does not answer it again.
    // Requests with an unknown verb are still deleted.
    std::filesystem::remove(requestPath, ignored);
    std::istringstream words(request);
    std::string verb;
    std::string number;
    std::string check;
    // e.g. "describe 7 check" writes reply-7.json with the checks. Any third word other than
    // "check" or "editor" gives a plain description. The number is used as given in the file name.
    words >> verb >> number >> check;
    if (verb != "describe" || number.empty())
        return;
    g_answering = true;
    g_editorText = check == "editor";
    WriteAtomically(g_folder + "/reply-" + number + ".json", Describe(check == "check"));
    g_editorText = false;
    g_answering = false;
}

}  // namespace

void StartProbe(const std::string& folder) {
    g_folder = folder;
    std::filesystem::create_directories(folder);
    const DWORD thread = GetCurrentThreadId();
    // A null module and the current thread id make both hooks local to this thread, so they run in
    // its own context.
    g_sentHook = SetWindowsHookExA(WH_CALLWNDPROC, SentHook, nullptr, thread);
    g_postedHook = SetWindowsHookExA(WH_GETMESSAGE, PostedHook, nullptr, thread);
    // With no window, the timer is a thread timer: WM_TIMER goes to this thread's queue, and Poll
    // runs when the message loop dispatches it.
    SetTimer(nullptr, 0, kPollMs, Poll);
}

}  // namespace corvale::tour
