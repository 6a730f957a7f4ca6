/*
 * Runs modal menu tracking on the calling thread for three cases: a popup menu from
 * TrackPopupMenuEx, the window's menu bar, and the system menu. Each entry point fills a Tracking
 * record, and RunLoop installs it in t_tracking, opens the first popup or highlights a bar title,
 * then pumps messages itself, sending keys to HandleTrackingKey and the mouse to HandleMouse until
 * something sets `done`. Open popups form a stack of Level entries, each shown in a window of the
 * "#32768" class whose procedure paints items from the rectangles that LayoutPopup stores in each
 * MenuItemRecord. The owner window is told of every step (WM_INITMENUPOPUP, WM_MENUSELECT,
 * WM_UNINITMENUPOPUP and others) unless TPM_NONOTIFY was given. After the loop has closed its
 * popups and restored capture, the chosen command is returned or posted.
 */
#include "platform/user/menu_loop.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text.h"
#include "platform/user/def_window_proc.h"
#include "platform/user/help.h"
#include "platform/user/input.h"
#include "platform/user/keyboard.h"
#include "platform/user/menu.h"
#include "platform/user/menu_internal.h"
#include "platform/user/message_box.h"
#include "platform/user/message_queue.h"
#include "platform/user/nonclient.h"
#include "platform/user/paint.h"
#include "platform/user/system_params.h"
#include "platform/user/test_answers.h"
#include "platform/user/hooks.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"
#include "platform/user/window_dc.h"
#include "platform/user/window_pos.h"

namespace corvale::user {

// Keys typed during the loop, or sent to one of its popup windows.
void HandleTrackingKey(const MSG& msg);

namespace {

// Class of every popup window, registered once by EnsureMenuPopupClass; the loop finds a window's
// level by its handle (LevelOfWindow), not by this name.
constexpr const char* kPopupClass = "#32768";
// Pixels added on each side of a popup's items for its frame; a submenu also overlaps its parent
// by this much when it opens beside it.
constexpr int kBorder = 3;
// Height of a text item, and the height an owner-drawn item is offered in WM_MEASUREITEM before
// the owner changes it.
constexpr int kItemHeight = 19;
constexpr int kSeparatorHeight = 9;
// Left column kept free for the check mark; popup text starts after it.
constexpr int kCheckColumn = 18;
// Right column kept free for the submenu arrow; it counts in the width even when no item has a
// submenu.
constexpr int kArrowColumn = 16;
// Space between the label and accelerator columns, added only when at least one item has an
// accelerator.
constexpr int kAcceleratorGap = 20;
constexpr int kBarItemPadding = 6;
// High word of the WM_MENUSELECT that RunLoop sends with a null menu as the loop ends.
constexpr WORD kClosedMenu = 0xFFFF;

// One open popup. `selected` is an item position or -1 for none; `paintAction` is what the next
// paint tells owner-drawn items (ODA_SELECT after a selection change), and PaintPopupItems resets
// it to ODA_DRAWENTIRE.
struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    int selected = -1;
    int parentPosition = -1;  // the item of the level above that opened it
    UINT paintAction = ODA_DRAWENTIRE;
};

// The state of one menu loop. `levels` empty in bar mode means only a title is highlighted;
// `keyboard` follows the last input (set by HandleTrackingKey, cleared by HandleMouse); `done`
// ends the loop, and `chosen` with `command` hold its result.
struct Tracking {
    HWND owner = nullptr;
    bool barMode = false;
    bool systemMenu = false;
    HMENU bar = nullptr;
    int barSelected = -1;
    std::vector<Level> levels;  // open popups, outermost first
    UINT flags = 0;
    bool notify = true;
    bool keyboard = false;
    bool done = false;
    bool chosen = false;
    UINT command = 0;
};

// One loop per thread at a time, as menus are modal.
thread_local Tracking* t_tracking = nullptr;

bool Notify(const Tracking& t) { return t.notify; }

// The font is created once, on first call, and shared by every menu and the bar; it is never
// deleted. A negative lfHeight asks GDI for a character height of 11.
HFONT MenuFont() {
    static HFONT font = [] {
        LOGFONTA lf{};
        lf.lfHeight = -11;
        lf.lfWeight = FW_NORMAL;
        std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", "MS Sans Serif");
        return CreateFontIndirect(&lf);
    }();
    return font;
}

// Splits at the first tab: "Open\tCtrl+O" gives {"Open", "Ctrl+O"}; with no tab the accelerator is
// empty, and any later tabs stay in the accelerator.
std::pair<std::string, std::string> SplitAccelerator(const std::string& text) {
    std::size_t tab = text.find('\t');
    if (tab == std::string::npos) return {text, {}};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

SIZE TextSize(HDC dc, const std::string& text) {
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only measures: DrawTextA grows `r` to fit the text and draws nothing.
    DrawTextA(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Separators can never take the selection, by key or by mouse; disabled items can, and only Choose
// refuses them.
bool Selectable(const MenuItemRecord& item) { return !(item.type & MFT_SEPARATOR); }
bool Enabled(const MenuItemRecord& item) { return !(item.state & (MF_GRAYED | MF_DISABLED)); }

// Owner-drawn items are measured by the owner, the others by their text; every
// item's rectangle is set in the popup's client coordinates. Returns the size.
SIZE LayoutPopup(Tracking& t, HMENU menu) {
    MenuRecord* m = MenuFromHandle(menu);
    if (!m) return SIZE{0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    // Three widths are kept apart so the columns line up: the widest label, the widest accelerator
    // and the widest owner-drawn item.
    int textWidth = 0, accelWidth = 0, ownerWidth = 0;
    std::vector<int> heights;
    for (MenuItemRecord& item : m->items) {
        int height = kItemHeight;
        // An owner-drawn separator is measured by the owner like any owner-drawn item.
        if ((item.type & MFT_SEPARATOR) && !(item.type & MFT_OWNERDRAW)) {
            height = kSeparatorHeight;
        } else if (item.type & MFT_OWNERDRAW) {
            MEASUREITEMSTRUCT mis{};
            mis.CtlType = ODT_MENU;
            mis.itemID = item.id;
            mis.itemData = item.data;
            mis.itemHeight = kItemHeight;
            SendMessageA(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            height = static_cast<int>(mis.itemHeight);
            ownerWidth = std::max(ownerWidth, static_cast<int>(mis.itemWidth));
        } else {
            auto [label, accel] = SplitAccelerator(item.text);
            textWidth = std::max(textWidth, static_cast<int>(TextSize(dc, label).cx));
            if (!accel.empty()) accelWidth = std::max(accelWidth, static_cast<int>(TextSize(dc, accel).cx));
        }
        heights.push_back(height);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    // Every item gets the same width, so a highlight spans the popup. Example: label 60 and
    // accelerator 40 give 18 + 60 + 20 + 40 + 16 = 154; an owner-drawn width of 100 gives 118, so
    // 154 is used.
    int width = std::max(kCheckColumn + textWidth + (accelWidth ? kAcceleratorGap + accelWidth : 0) + kArrowColumn,
                         kCheckColumn + ownerWidth);
    // Items stack from y = 0 without gaps; OpenPopup later moves them into the window's frame.
    int y = 0;
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        m->items[i].rect = RECT{0, y, width, y + heights[i]};
        y += heights[i];
    }
    return SIZE{width, y};
}

// Linear search of the open levels; null when this thread runs no loop or the window is none of
// its popups, so messages reaching a popup window then do nothing.
Level* LevelOfWindow(HWND hwnd) {
    if (!t_tracking) return nullptr;
    for (Level& l : t_tracking->levels)
        if (l.window == hwnd) return &l;
    return nullptr;
}

// The arrow at the right end of an item that opens a submenu.
void DrawSubmenuArrow(HDC dc, const RECT& r, bool selected) {
    HBRUSH mark = GetSysColorBrush(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    int midY = (r.top + r.bottom) / 2;
    // Four one-pixel columns of heights 7, 5, 3 and 1, centred on midY, form a right-pointing
    // triangle ten pixels from the item's right edge.
    for (int i = 0; i < 4; ++i) {
        RECT col{r.right - 10 + i, midY - 3 + i, r.right - 9 + i, midY + 4 - i};
        FillRect(dc, &col, mark);
    }
}

// Draws one item at its stored rectangle. Bar items are centred and have no check mark or arrow;
// owner-drawn items get a DRAWITEMSTRUCT whose state maps MF_GRAYED, MF_DISABLED, MF_CHECKED and
// MFS_DEFAULT to the matching ODS flags, with the menu handle passed in hwndItem.
void DrawItem(HDC dc, HWND owner, HMENU menu, const MenuItemRecord& item, bool selected, UINT action, bool bar) {
    RECT r = item.rect;
    if (item.type & MFT_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = item.id;
        dis.itemAction = action;
        dis.itemState = (selected ? ODS_SELECTED : 0) | ((item.state & MF_GRAYED) ? ODS_GRAYED : 0) |
                        ((item.state & MF_DISABLED) ? ODS_DISABLED : 0) | ((item.state & MF_CHECKED) ? ODS_CHECKED : 0) |
                        ((item.state & MFS_DEFAULT) ? ODS_DEFAULT : 0);
        dis.hwndItem = reinterpret_cast<HWND>(menu);
        dis.hDC = dc;
        dis.rcItem = r;
        dis.itemData = item.data;
        SendMessageA(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        // The owner draws the item, the menu still marks that it opens a submenu; an owner
        // that wants no arrow clips it away in the DC it was given.
        if (item.submenu && !bar)
            DrawSubmenuArrow(dc, r, selected);
        return;
    }
    // The highlight colour fills the whole item rectangle, including the check and arrow columns.
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    if (item.type & MFT_SEPARATOR) {
        int mid = (r.top + r.bottom) / 2;
        // A shadow line above the middle and a highlight line below it, each one pixel high and
        // inset one pixel at both ends.
        RECT line{r.left + 1, mid - 1, r.right - 1, mid};
        FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
        RECT light{r.left + 1, mid, r.right - 1, mid + 1};
        FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        return;
    }
    // Transparent so the text lies on the colour just filled.
    SetBkMode(dc, TRANSPARENT);
    const auto parts = SplitAccelerator(item.text);
    const std::string& label = parts.first;
    const std::string& accel = parts.second;
    // In a popup the label is left-aligned after the check column and the accelerator
    // right-aligned before the arrow column; a bar title uses the whole rectangle.
    const RECT text = bar ? r : RECT{r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom};
    auto drawTexts = [&](COLORREF colour, int offset) {
        SetTextColor(dc, colour);
        RECT at = text;
        OffsetRect(&at, offset, offset);
        if (bar) {
            DrawTextA(dc, label.c_str(), -1, &at, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
            return;
        }
        DrawTextA(dc, label.c_str(), -1, &at, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (!accel.empty()) DrawTextA(dc, accel.c_str(), -1, &at, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    };
    if (Enabled(item)) {
        drawTexts(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT), 0);
    } else if (selected) {
        // On the highlight the emboss would not read: plain grey text.
        drawTexts(GetSysColor(COLOR_GRAYTEXT), 0);
    } else {
        // The classic look embosses a disabled item: a white copy one pixel down and
        // right, under the text in the shadow colour. Both unsmoothed, as disabled button
        // text is: smoothed edges over the white copy would blur the emboss away.
        LOGFONTA lf{};
        // Copies the font already selected (MenuFont, chosen by the callers) and changes only its
        // quality; the copy is deleted once the old font is back in the DC.
        GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof(lf), &lf);
        lf.lfQuality = NONANTIALIASED_QUALITY;
        HFONT crisp = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(dc, crisp);
        drawTexts(GetSysColor(COLOR_3DHILIGHT), 1);
        drawTexts(GetSysColor(COLOR_3DSHADOW), 0);
        SelectObject(dc, old);
        DeleteObject(crisp);
    }
    if (bar) return;
    HBRUSH mark = GetSysColorBrush(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    int midY = (r.top + r.bottom) / 2;
    if (item.state & MF_CHECKED) {
        // A check mark of short strokes: down-right, then up-right.
        for (int i = 0; i < 7; ++i) {
            int x = r.left + 4 + i;
            int y = i < 3 ? midY - 1 + i : midY + 1 - (i - 3);
            RECT dot{x, y, x + 1, y + 3};
            FillRect(dc, &dot, mark);
        }
    }
    if (item.submenu)
        DrawSubmenuArrow(dc, r, selected);
}

// Draws only the items that meet `area` (the invalid rectangle), marking the level's selected one,
// and routes owner-drawn items to the loop's owner. Resetting paintAction afterwards makes a later
// uncovering paint report a full draw.
void PaintPopupItems(HWND hwnd, HDC dc, const RECT& area) {
    Level* l = LevelOfWindow(hwnd);
    MenuRecord* m = l ? MenuFromHandle(l->menu) : nullptr;
    if (!m || !t_tracking) return;
    HGDIOBJ old = SelectObject(dc, MenuFont());
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        RECT overlap;
        if (!IntersectRect(&overlap, &m->items[i].rect, &area)) continue;
        DrawItem(dc, t_tracking->owner, l->menu, m->items[i], static_cast<int>(i) == l->selected, l->paintAction, false);
    }
    SelectObject(dc, old);
    l->paintAction = ODA_DRAWENTIRE;
}

LRESULT CALLBACK PopupMenuProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // Returns the menu shown in this popup window, or 0 when the window has no open level.
    case MN_GETHMENU: {
        Level* l = LevelOfWindow(hwnd);
        return l ? reinterpret_cast<LRESULT>(l->menu) : 0;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd, &client);
        // Returning 1 tells the painting code that the background is done.
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_MENU));
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintPopupItems(hwnd, dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        // Whoever copies the menu's image (a shadow painter, a fading effect) gets
        // every item as it stands now.
        RECT client;
        GetClientRect(hwnd, &client);
        // A copy is a full picture, so owner-drawn items are asked for a full draw rather than a
        // selection change.
        if (Level* l = LevelOfWindow(hwnd)) l->paintAction = ODA_DRAWENTIRE;
        PaintPopupItems(hwnd, reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_KEYDOWN:
        // Escape sent to a popup window closes that level; Enter to the parent of a
        // closed submenu opens it again. Both act as if typed.
        if (t_tracking && (wParam == VK_ESCAPE || wParam == VK_RETURN)) {
            MSG m{hwnd, WM_KEYDOWN, wParam, lParam, 0, {}};
            HandleTrackingKey(m);
            return 0;
        }
        break;
    // The popup never takes activation from the owner, so the owner stays active while the loop
    // runs.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// Registers the popup class once per process; called before each popup is created. CS_SAVEBITS
// lets the system keep the pixels under the popup for when it closes.
void EnsureMenuPopupClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_SAVEBITS | CS_DBLCLKS | CS_DROPSHADOW;
        wc.lpfnWndProc = PopupMenuProc;
        wc.lpszClassName = kPopupClass;
        RegisterSystemClass(wc);
    });
}

namespace {

// The menu bar's items laid out in the bar (window coordinates of its window);
// owner-drawn items are measured by the window.
void LayoutBar(HWND hwnd, HMENU bar, const RECT& barRect) {
    MenuRecord* m = MenuFromHandle(bar);
    if (!m) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    // Titles sit side by side from the bar's left edge with no wrapping. An owner-drawn title
    // takes the owner's itemWidth, which starts at 0 in the zeroed struct.
    int x = barRect.left;
    for (MenuItemRecord& item : m->items) {
        int width;
        if (item.type & MFT_OWNERDRAW) {
            MEASUREITEMSTRUCT mis{};
            mis.CtlType = ODT_MENU;
            mis.itemID = item.id;
            mis.itemData = item.data;
            SendMessageA(hwnd, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            width = static_cast<int>(mis.itemWidth);
        } else {
            // Label width plus 6 pixels on each side: a 20-pixel "File" takes 32.
            width = TextSize(dc, SplitAccelerator(item.text).first).cx + 2 * kBarItemPadding;
        }
        item.rect = RECT{x, barRect.top, x + width, barRect.bottom};
        x += width;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
}

// The bar's rectangle in window coordinates from the non-client layout; empty when the handle has
// no window.
RECT BarRectOf(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    return w ? LayoutNonClient(w).menuBar : RECT{};
}

// Lays the bar out again on each paint, so titles follow the window's size. A title is highlighted
// only while this thread's loop tracks this window's bar.
void PaintBar(HDC dc, HWND hwnd, const RECT& barRect) {
    HMENU bar = GetMenu(hwnd);
    MenuRecord* m = MenuFromHandle(bar);
    if (!m) return;
    LayoutBar(hwnd, bar, barRect);
    int selected = (t_tracking && t_tracking->barMode && t_tracking->owner == hwnd) ? t_tracking->barSelected : -1;
    HGDIOBJ old = SelectObject(dc, MenuFont());
    for (std::size_t i = 0; i < m->items.size(); ++i)
        DrawItem(dc, hwnd, bar, m->items[i], static_cast<int>(i) == selected, ODA_DRAWENTIRE, true);
    SelectObject(dc, old);
}

// Bar rectangles are window-relative; adding the window's screen origin turns them into screen
// coordinates.
POINT WindowOrigin(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{r.left, r.top};
}

// Hit-tests a screen point against freshly laid out titles; -1 when it is on none or the bar is
// not a menu.
int BarItemAt(Tracking& t, POINT screen) {
    MenuRecord* m = MenuFromHandle(t.bar);
    if (!m) return -1;
    LayoutBar(t.owner, t.bar, BarRectOf(t.owner));
    POINT origin = WindowOrigin(t.owner);
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        RECT r = m->items[i].rect;
        OffsetRect(&r, origin.x, origin.y);
        if (PtInRect(&r, screen)) return static_cast<int>(i);
    }
    return -1;
}

// Only bar tracking has a bar to repaint; popup and system-menu loops skip it.
void RedrawBar(Tracking& t) {
    if (t.barMode) DrawMenuBar(t.owner);
}

// The low word of wParam is the command, or the position for an item that opens a submenu; the
// high word carries the item's flags. A checked command 40 picked by mouse gives MAKEWPARAM(40,
// MF_HILITE | MF_CHECKED | MF_MOUSESELECT). Positions out of range send nothing.
void SendMenuSelect(Tracking& t, HMENU menu, int position, bool mouse) {
    if (!Notify(t)) return;
    MenuRecord* m = MenuFromHandle(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return;
    const MenuItemRecord& item = m->items[static_cast<std::size_t>(position)];
    UINT flags = MF_HILITE | (item.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | (item.type & (MF_OWNERDRAW | MF_SEPARATOR));
    if (item.submenu) flags |= MF_POPUP;
    if (mouse) flags |= MF_MOUSESELECT;
    if (t.systemMenu) flags |= MF_SYSMENU;
    UINT id = item.submenu ? static_cast<UINT>(position) : item.id;
    SendMessageA(t.owner, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(menu));
}

// Invalidates without erasing and paints at once, so this paint consumes `action` before anything
// else changes it.
void RepaintLevel(Level& l, UINT action) {
    if (!l.window) return;
    l.paintAction = action;
    InvalidateRect(l.window, nullptr, FALSE);
    UpdateWindow(l.window);
}

// Selecting the current position again does nothing, so no duplicate WM_MENUSELECT goes out; -1
// clears the highlight without a notification.
void SelectInLevel(Tracking& t, Level& l, int position, bool mouse) {
    if (l.selected == position) return;
    l.selected = position;
    if (position >= 0) SendMenuSelect(t, l.menu, position, mouse);
    RepaintLevel(l, ODA_SELECT);
}

// Closes innermost first until `first` levels remain (0 closes all). The level is copied before
// pop_back so its menu can still be named in WM_UNINITMENUPOPUP after its window is gone.
void CloseLevelsFrom(Tracking& t, std::size_t first) {
    while (t.levels.size() > first) {
        Level l = t.levels.back();
        t.levels.pop_back();
        if (l.window) DestroyWindow(l.window);
        if (Notify(t))
            SendMessageA(t.owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(l.menu),
                         MAKELPARAM(0, t.systemMenu ? MF_SYSMENU : 0));
    }
}

// Opens a popup below or beside `anchor` (screen coordinates).
void OpenPopup(Tracking& t, HMENU menu, int parentPosition, RECT anchor, bool below, UINT alignFlags, bool selectFirst) {
    if (!MenuFromHandle(menu)) return;
    // Sent before layout, so the owner's handler can still add, remove or grey items.
    if (Notify(t)) {
        SendMessageA(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                     MAKELPARAM(parentPosition < 0 ? 0 : parentPosition, t.systemMenu ? 1 : 0));
    }
    // The owner's handler may have ended the loop (EndMenu sets `done`); then nothing opens.
    if (!t_tracking || t.done) return;
    SIZE content = LayoutPopup(t, menu);
    int width = content.cx + 2 * kBorder, height = content.cy + 2 * kBorder;
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int x, y;
    // Below a point or title, shifted by the TPM alignment flags; when it would run off the work
    // area's bottom it flips above the anchor. Example: anchor top 700, height 200, work bottom
    // 768 gives y = max(work.top, 500).
    if (below) {
        x = anchor.left;
        y = anchor.bottom;
        if (alignFlags & TPM_CENTERALIGN) x -= width / 2;
        else if (alignFlags & TPM_RIGHTALIGN) x -= width;
        if (alignFlags & TPM_VCENTERALIGN) y -= height / 2;
        else if (alignFlags & TPM_BOTTOMALIGN) y -= height;
        if (y + height > work.bottom) y = std::max(work.top, anchor.top - height);
    } else {
        // Beside the parent item, overlapping it by the frame; it moves to the parent's left side
        // when it would cross the work area's right edge.
        x = anchor.right - kBorder;
        y = anchor.top - kBorder;
        if (x + width > work.right) x = anchor.left - width + kBorder;
        if (y + height > work.bottom) y = work.bottom - height;
    }
    // Keeps the popup inside the work area horizontally and never above its top.
    x = std::max(work.left, std::min(x, static_cast<int>(work.right) - width));
    y = std::max(static_cast<int>(work.top), y);
    EnsureMenuPopupClass();
    // The level is on the stack before its window exists; the handle is filled in once creation
    // returns.
    t.levels.push_back(Level{menu, nullptr, -1, parentPosition, ODA_DRAWENTIRE});
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, kPopupClass, "",
                                  WS_POPUP | WS_CLIPSIBLINGS, x, y, width, height, t.owner, nullptr, nullptr, nullptr);
    // If the loop was left or its levels cleared while the window was being created, the window is
    // not recorded.
    if (!t_tracking || t.levels.empty()) return;
    t.levels.back().window = window;
    if (window) {
        // Items sit inside the frame the window draws.
        RECT client;
        GetClientRect(window, &client);
        // Centres the items inside the frame: a client width of 160 around content 154 moves every
        // item by 3; a negative shift is held at 0.
        int dx = (client.right - content.cx) / 2, dy = (client.bottom - content.cy) / 2;
        if (MenuRecord* m = MenuFromHandle(menu))
            for (MenuItemRecord& item : m->items) OffsetRect(&item.rect, std::max(0, dx), std::max(0, dy));
        // Shown topmost without activation, then painted at once.
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        UpdateWindow(window);
    }
    if (selectFirst) {
        MenuRecord* m = MenuFromHandle(menu);
        for (std::size_t i = 0; m && i < m->items.size(); ++i) {
            // With selectFirst the first non-separator item is highlighted and reported.
            if (Selectable(m->items[i])) {
                SelectInLevel(t, t.levels.back(), static_cast<int>(i), false);
                break;
            }
        }
    }
}

// Item rectangles are relative to the popup's client area; adding the client origin in screen
// coordinates gives a screen rectangle.
RECT ItemScreenRect(const Level& l, int position) {
    MenuRecord* m = MenuFromHandle(l.menu);
    RECT r = m->items[static_cast<std::size_t>(position)].rect;
    POINT origin{0, 0};
    ClientToScreen(l.window, &origin);
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

// Closes every popup, highlights and reports the title, then opens its submenu below the title. A
// title without a submenu stays highlighted only; position -1 just clears the highlight.
void OpenBarItem(Tracking& t, int position, bool selectFirst) {
    CloseLevelsFrom(t, 0);
    t.barSelected = position;
    SendMenuSelect(t, t.bar, position, !t.keyboard);
    RedrawBar(t);
    MenuRecord* m = MenuFromHandle(t.bar);
    if (!m || position < 0) return;
    const MenuItemRecord& item = m->items[static_cast<std::size_t>(position)];
    if (!item.submenu) return;
    LayoutBar(t.owner, t.bar, BarRectOf(t.owner));
    RECT anchor = item.rect;
    POINT origin = WindowOrigin(t.owner);
    OffsetRect(&anchor, origin.x, origin.y);
    OpenPopup(t, item.submenu, position, anchor, true, 0, selectFirst);
}

// A greyed or disabled item is ignored and the loop goes on; otherwise the loop stops once the
// current message is handled.
void Choose(Tracking& t, const MenuItemRecord& item) {
    if (!Enabled(item)) return;
    t.chosen = true;
    t.command = item.id;
    t.done = true;
}

// `l` must be an element of t.levels: its depth comes from its address. Deeper levels close before
// the submenu opens beside the selected item; disabled items open nothing.
void OpenSubmenuOf(Tracking& t, Level& l, bool selectFirst) {
    MenuRecord* m = MenuFromHandle(l.menu);
    if (!m || l.selected < 0) return;
    const MenuItemRecord& item = m->items[static_cast<std::size_t>(l.selected)];
    if (!item.submenu || !Enabled(item)) return;
    std::size_t depth = static_cast<std::size_t>(&l - t.levels.data()) + 1;
    CloseLevelsFrom(t, depth);
    OpenPopup(t, item.submenu, l.selected, ItemScreenRect(l, l.selected), false, 0, selectFirst);
}

int NextSelectable(HMENU menu, int from, int step) {
    MenuRecord* m = MenuFromHandle(menu);
    if (!m || m->items.empty()) return -1;
    int n = static_cast<int>(m->items.size());
    for (int k = 1; k <= n; ++k) {
        // Wraps around and skips separators; the n * 2 keeps the sum non-negative. With 5 items,
        // from 4 and step 1 gives 0; from -1 and step -1 gives 4.
        int i = ((from < 0 && step < 0 ? 0 : from) + step * k + n * 2) % n;
        // With nothing selected, moving down starts at the first item rather than the second.
        if (from < 0 && step > 0) i = (k - 1) % n;
        if (Selectable(m->items[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
}

void MoveAlongBar(Tracking& t, int step) {
    MenuRecord* m = MenuFromHandle(t.bar);
    if (!m || m->items.empty()) return;
    int n = static_cast<int>(m->items.size());
    // Wraps: with 4 titles, moving right from 3 gives 0.
    int next = ((t.barSelected < 0 ? 0 : t.barSelected) + step + n) % n;
    bool popupOpen = !t.levels.empty();
    // OpenBarItem opens the new title's popup either way; a popup that was already open only
    // decides whether its first item is selected.
    OpenBarItem(t, next, popupOpen);
}

// Letters are matched upper-cased against the deepest open menu, or the bar when none is open; the
// first matching item wins.
void HandleMnemonic(Tracking& t, char key) {
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    HMENU menu = t.levels.empty() ? t.bar : t.levels.back().menu;
    MenuRecord* m = MenuFromHandle(menu);
    if (!m) return;
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItemRecord& item = m->items[i];
        if (!Selectable(item) || MnemonicOf(item.text) != key) continue;
        if (t.levels.empty()) {
            OpenBarItem(t, static_cast<int>(i), true);
            return;
        }
        Level& l = t.levels.back();
        SelectInLevel(t, l, static_cast<int>(i), false);
        if (item.submenu) OpenSubmenuOf(t, t.levels.back(), true);
        else Choose(t, item);
        return;
    }
    // No item has the letter: the owner decides.
    LRESULT answer = 0;
    if (Notify(t))
        answer = SendMessageA(t.owner, WM_MENUCHAR, MAKEWPARAM(static_cast<BYTE>(key), t.levels.empty() ? 0 : MF_POPUP),
                              reinterpret_cast<LPARAM>(menu));
    int position = LOWORD(answer);
    switch (HIWORD(answer)) {
    case MNC_EXECUTE:
    case MNC_SELECT:
        // LOWORD is never negative, so only the upper bound needs checking.
        if (position < static_cast<int>(m->items.size())) {
            if (t.levels.empty()) {
                OpenBarItem(t, position, true);
            } else {
                SelectInLevel(t, t.levels.back(), position, false);
                if (HIWORD(answer) == MNC_EXECUTE) {
                    const MenuItemRecord& item = m->items[static_cast<std::size_t>(position)];
                    if (item.submenu) OpenSubmenuOf(t, t.levels.back(), true);
                    else Choose(t, item);
                }
            }
        }
        break;
    case MNC_CLOSE: t.done = true; break;
    default: MessageBeep(0); break;
    }
}

// F1 in an open menu asks the menu's owner for help on the highlighted item.
void SendMenuHelp(const Tracking& t) {
    HMENU menu = t.levels.empty() ? t.bar : t.levels.back().menu;
    int selected = t.levels.empty() ? t.barSelected : t.levels.back().selected;
    MenuRecord* m = MenuFromHandle(menu);
    if (!m || !t.owner) return;
    HELPINFO info{};
    // The info's size field is set from kHelpInfoSize; iCtrlId stays 0 when no item is
    // highlighted.
    info.cbSize = kHelpInfoSize;
    info.iContextType = HELPINFO_MENUITEM;
    if (selected >= 0 && static_cast<std::size_t>(selected) < m->items.size())
        info.iCtrlId = static_cast<int>(m->items[static_cast<std::size_t>(selected)].id);
    info.hItemHandle = menu;
    info.dwContextId = GetMenuContextHelpId(menu);
    GetCursorPos(&info.MousePos);
    SendMessageA(t.owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

}  // namespace

// Printable ASCII characters (space excluded) go to the mnemonics. Keys whose window is a popup
// act on that popup's level; RunLoop clears the window of typed keys, so those fall to the switch
// and act on the deepest level.
void HandleTrackingKey(const MSG& msg) {
    Tracking* tp = t_tracking;
    if (!tp) return;
    Tracking& t = *tp;
    t.keyboard = true;
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        if (msg.wParam > ' ' && msg.wParam < 0x7F) HandleMnemonic(t, static_cast<char>(msg.wParam));
        return;
    }
    // Keys sent to one popup window act on that level.
    if (Level* target = LevelOfWindow(msg.hwnd)) {
        std::size_t depth = static_cast<std::size_t>(target - t.levels.data());
        if (msg.wParam == VK_ESCAPE) {
            // Escape sent to a popup closes it and everything below it; a popup-only loop left
            // with no levels ends.
            CloseLevelsFrom(t, depth);
            if (t.levels.empty() && !t.barMode) t.done = true;
            return;
        }
        if (msg.wParam == VK_RETURN) {
            // Return sent to a popup closes deeper levels and opens the highlighted item's submenu
            // again.
            CloseLevelsFrom(t, depth + 1);
            OpenSubmenuOf(t, t.levels[depth], true);
            return;
        }
    }
    switch (msg.wParam) {
    case VK_ESCAPE:
        // Escape closes the innermost popup when a parent (another popup or the bar) remains;
        // otherwise the loop ends.
        if (!t.levels.empty() && (t.barMode || t.levels.size() > 1)) CloseLevelsFrom(t, t.levels.size() - 1);
        else t.done = true;
        break;
    case VK_UP:
    case VK_DOWN: {
        if (t.levels.empty()) {
            // Down on a highlighted title opens its popup with the first item selected; Up does
            // nothing there.
            if (t.barMode && msg.wParam == VK_DOWN && t.barSelected >= 0) OpenBarItem(t, t.barSelected, true);
            break;
        }
        Level& l = t.levels.back();
        int next = NextSelectable(l.menu, l.selected, msg.wParam == VK_DOWN ? 1 : -1);
        if (next >= 0) SelectInLevel(t, l, next, false);
        break;
    }
    case VK_RIGHT: {
        if (!t.levels.empty()) {
            Level& l = t.levels.back();
            MenuRecord* m = MenuFromHandle(l.menu);
            // Right opens the highlighted item's submenu; otherwise, in bar mode, it moves to the
            // next title.
            if (m && l.selected >= 0 && m->items[static_cast<std::size_t>(l.selected)].submenu) {
                OpenSubmenuOf(t, l, true);
                break;
            }
        }
        if (t.barMode) MoveAlongBar(t, 1);
        break;
    }
    case VK_LEFT:
        // Left closes a submenu; at the first popup, in bar mode, it moves to the previous title.
        if (t.levels.size() > 1) CloseLevelsFrom(t, t.levels.size() - 1);
        else if (t.barMode) MoveAlongBar(t, -1);
        break;
    case VK_RETURN: {
        if (t.levels.empty()) {
            if (t.barMode && t.barSelected >= 0) OpenBarItem(t, t.barSelected, true);
            break;
        }
        Level& l = t.levels.back();
        MenuRecord* m = MenuFromHandle(l.menu);
        if (!m || l.selected < 0) break;
        const MenuItemRecord& item = m->items[static_cast<std::size_t>(l.selected)];
        if (item.submenu) OpenSubmenuOf(t, l, true);
        else Choose(t, item);
        break;
    }
    case VK_MENU:
    case VK_F10:
        // Alt or F10 ends the loop, as they end bar tracking on the bar.
        if (msg.message == WM_SYSKEYDOWN || msg.message == WM_KEYDOWN) t.done = true;
        break;
    case VK_F1:
        if (msg.message == WM_KEYDOWN) SendMenuHelp(t);
        break;
    default: break;
    }
}

namespace {

// True when the point lies in the level's window; `position` stays -1 on the frame or below the
// last item.
bool InLevel(const Level& l, POINT screen, int* position) {
    RECT r;
    GetWindowRect(l.window, &r);
    if (!PtInRect(&r, screen)) return false;
    *position = -1;
    MenuRecord* m = MenuFromHandle(l.menu);
    for (std::size_t i = 0; m && i < m->items.size(); ++i) {
        RECT item = ItemScreenRect(l, static_cast<int>(i));
        if (PtInRect(&item, screen)) *position = static_cast<int>(i);
    }
    return true;
}

// The deepest level is tested first, so a submenu lying over its parent wins. Moving onto a new
// item closes deeper levels, selects it and opens its submenu without selecting in it.
void HandleMouse(Tracking& t, const MSG& msg) {
    t.keyboard = false;
    POINT screen = msg.pt;
    bool up = msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP;
    bool down = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
                msg.message == WM_NCRBUTTONDOWN;
    bool rightButton = msg.message == WM_RBUTTONUP || msg.message == WM_RBUTTONDOWN;
    for (std::size_t depth = t.levels.size(); depth-- > 0;) {
        int position = -1;
        if (!InLevel(t.levels[depth], screen, &position)) continue;
        Level& l = t.levels[depth];
        if (position < 0) return;
        MenuRecord* m = MenuFromHandle(l.menu);
        const MenuItemRecord& item = m->items[static_cast<std::size_t>(position)];
        if (!Selectable(item)) return;
        if (l.selected != position || t.levels.size() > depth + 1) {
            CloseLevelsFrom(t, depth + 1);
            SelectInLevel(t, t.levels[depth], position, true);
            if (item.submenu) OpenSubmenuOf(t, t.levels[depth], false);
        }
        // A release on a plain item chooses it; a right-button release does so only with
        // TPM_RIGHTBUTTON or in bar mode.
        if (up && !item.submenu && (!rightButton || (t.flags & TPM_RIGHTBUTTON) || t.barMode)) Choose(t, item);
        return;
    }
    // On the bar: a press on the open title closes the menu, a press elsewhere or a move to
    // another title while a popup is open opens that title.
    if (t.barMode) {
        int bar = BarItemAt(t, screen);
        if (bar >= 0) {
            if (down && bar == t.barSelected && !t.levels.empty()) {
                t.done = true;  // a second click on the open item closes the menu
            } else if (down || (bar != t.barSelected && !t.levels.empty())) {
                OpenBarItem(t, bar, false);
            } else if (bar != t.barSelected) {
                // With no popup open (Escape closed it) the pointer only highlights a
                // title; the press that follows opens it.
                t.barSelected = bar;
                SendMenuSelect(t, t.bar, bar, true);
                RedrawBar(t);
            }
            return;
        }
    }
    // A press outside every menu ends the loop.
    if (down) t.done = true;
}

// Runs the loop: a popup at `at`, or the bar with item `barPosition` selected (its
// popup open unless the keyboard only entered the bar).
void PostCommand(const Tracking& t, UINT command) {
    // System-menu commands are posted as WM_SYSCOMMAND, others as WM_COMMAND with notification
    // code 0; posting runs them after the loop has returned.
    if (t.systemMenu) PostMessageA(t.owner, WM_SYSCOMMAND, command, 0);
    else PostMessageA(t.owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

UINT RunLoop(Tracking& t, HMENU first, POINT at, UINT alignFlags, int barPosition = -1, bool selectFirst = false) {
    // A nested loop (TPM_RECURSE) keeps the outer record and restores it at the end.
    Tracking* outer = t_tracking;
    t_tracking = &t;
    // Only a menu tracked for the program is a shortcut menu; the bar and the system
    // menu are not.
    const BOOL shortcut = (t.barMode || t.systemMenu) ? FALSE : TRUE;
    if (Notify(t)) {
        SendMessageA(t.owner, WM_ENTERMENULOOP, shortcut, 0);
        SendMessageA(t.owner, WM_INITMENU, reinterpret_cast<WPARAM>(t.barMode ? t.bar : first), 0);
    }
    // Capture sends every mouse message to the owner, even outside its window; the loop uses
    // msg.pt, which is in screen coordinates.
    HWND oldCapture = GetCapture();
    SetCapture(t.owner);
    if (!t.barMode) {
        // A zero-size anchor at the point, aligned by the TPM flags; a keyboard-opened popup
        // selects its first item.
        OpenPopup(t, first, -1, RECT{at.x, at.y, at.x, at.y}, true, alignFlags, t.keyboard);
    } else if (barPosition >= 0) {
        // A click, or a key that asks for it, opens the title's popup; a plain Alt or F10 only
        // highlights the title.
        if (!t.keyboard || selectFirst) {
            OpenBarItem(t, barPosition, selectFirst);
        } else {
            t.barSelected = barPosition;
            SendMenuSelect(t, t.bar, barPosition, false);
            RedrawBar(t);
        }
    }
    bool idleSent = false;
    while (!t.done) {
        MSG msg;
        // WM_ENTERIDLE is sent once each time the queue runs empty, not repeatedly; the flag is
        // reset after each message taken.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && !idleSent) {
            idleSent = true;
            if (Notify(t))
                SendMessageA(t.owner, WM_ENTERIDLE, MSGF_MENU,
                             reinterpret_cast<LPARAM>(t.levels.empty() ? nullptr : t.levels.back().window));
            continue;
        }
        // WM_QUIT ends the loop and is posted again so the caller's own message loop also sees it.
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        idleSent = false;
        // A message filter hook may take the message; it is then neither handled nor dispatched.
        if (CallMsgFilterA(&msg, MSGF_MENU)) continue;
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Keys the menu does not use are only translated: their WM_CHAR comes back through the
            // loop as a mnemonic, and the key itself is never dispatched.
            if (msg.wParam != VK_ESCAPE && msg.wParam != VK_RETURN && msg.wParam != VK_UP && msg.wParam != VK_DOWN &&
                msg.wParam != VK_LEFT && msg.wParam != VK_RIGHT && msg.wParam != VK_MENU && msg.wParam != VK_F10 &&
                msg.wParam != VK_F1) {
                TranslateMessage(&msg);  // letters become WM_CHAR for the mnemonics
                break;
            }
            msg.hwnd = nullptr;  // typed keys act on the deepest level
            HandleTrackingKey(msg);
            break;
        case WM_CHAR:
        case WM_SYSCHAR: HandleTrackingKey(msg); break;
        case WM_KEYUP:
        case WM_SYSKEYUP: break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP: HandleMouse(t, msg); break;
        // Everything else (paint, timers, sent work) is dispatched, so windows keep updating
        // during the loop.
        default: DispatchMessageA(&msg); break;
        }
        // A dispatched message may have moved the capture; the loop takes it back while it runs.
        if (GetCapture() != t.owner && !t.done) SetCapture(t.owner);
    }
    // Popups close (each with WM_UNINITMENUPOPUP) before capture returns and the bar loses its
    // highlight; the final WM_MENUSELECT and WM_EXITMENULOOP come last. A result of 0 means
    // nothing was chosen.
    CloseLevelsFrom(t, 0);
    if (oldCapture) SetCapture(oldCapture);
    else ReleaseCapture();
    bool wasBar = t.barMode;
    t.barSelected = -1;
    if (wasBar) DrawMenuBar(t.owner);
    if (Notify(t)) {
        SendMessageA(t.owner, WM_MENUSELECT, MAKEWPARAM(0, kClosedMenu), 0);
        SendMessageA(t.owner, WM_EXITMENULOOP, shortcut, 0);
    }
    t_tracking = outer;
    return t.chosen ? t.command : 0;
}


// Bar tracking never nests: it does nothing while this thread already runs a loop, or when the
// window's menu is not a valid menu.
void TrackBar(HWND hwnd, int position, bool keyboard, bool selectFirst) {
    if (t_tracking) return;
    Tracking t;
    t.owner = hwnd;
    t.barMode = true;
    t.bar = GetMenu(hwnd);
    t.keyboard = keyboard;
    if (!MenuFromHandle(t.bar)) return;
    UINT command = RunLoop(t, nullptr, POINT{}, 0, position, selectFirst);
    if (command) PostCommand(t, command);
}

// The probe record is used only for the hit test and is never installed in t_tracking; a click on
// a title starts tracking with its popup open.
void OnMenuBarMouse(HWND hwnd, POINT screen) {
    Tracking probe;
    probe.owner = hwnd;
    probe.bar = GetMenu(hwnd);
    probe.barMode = true;
    int position = BarItemAt(probe, screen);
    if (position >= 0) TrackBar(hwnd, position, false, false);
}

// Key 0 highlights the first title without opening it. A letter opens the first title whose
// mnemonic matches; otherwise the window's WM_MENUCHAR answer decides, and anything but execute or
// select beeps.
void OnMenuBarKey(HWND hwnd, WPARAM key) {
    HMENU bar = GetMenu(hwnd);
    MenuRecord* m = MenuFromHandle(bar);
    if (!m || m->items.empty()) {
        if (key) MessageBeep(0);
        return;
    }
    if (key == 0) {
        TrackBar(hwnd, 0, true, false);
        return;
    }
    char letter = static_cast<char>(key);
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        if (MnemonicOf(m->items[i].text) == letter) {
            TrackBar(hwnd, static_cast<int>(i), true, true);
            return;
        }
    }
    LRESULT answer = SendMessageA(hwnd, WM_MENUCHAR, MAKEWPARAM(static_cast<BYTE>(letter), MF_SYSMENU),
                                  reinterpret_cast<LPARAM>(bar));
    if (HIWORD(answer) == MNC_EXECUTE || HIWORD(answer) == MNC_SELECT) TrackBar(hwnd, LOWORD(answer), true, true);
    else MessageBeep(0);
}

// Not while this thread already runs a loop; the menu opens at the point, with its first item
// selected when the keyboard asked.
void OnSystemMenu(HWND hwnd, POINT screen, bool fromKeyboard) {
    if (t_tracking) return;
    // Prepared before WM_INITMENU, so the program's handlers see and may amend it.
    HMENU menu = PrepareSystemMenu(hwnd);
    if (!menu) return;
    Tracking t;
    t.owner = hwnd;
    t.systemMenu = true;
    t.keyboard = fromKeyboard;
    UINT command = RunLoop(t, menu, screen, 0);
    if (command) PostCommand(t, command);
}

}  // namespace

// Hands the bar painter, the bar's mouse and key handlers and the system-menu handler to the
// non-client code, once per process; the flag below runs it during static initialisation.
void InstallMenuLoop() {
    static std::once_flag once;
    std::call_once(once, [] {
        SetMenuBarHandlers(&PaintBar, &OnMenuBarMouse);
        SetMenuBarKeyHandler(&OnMenuBarKey);
        SetSystemMenuHandler(&OnSystemMenu);
    });
}

namespace {
// The bar, its keys and the system menu work as soon as the program runs.
[[maybe_unused]] const bool g_menuLoopInstalled = (InstallMenuLoop(), true);
}  // namespace

// The deepest open popup, else the bar, which is null for a popup or system-menu loop with no
// popup open.
HMENU CurrentTrackedMenu() {
    if (!t_tracking) return nullptr;
    if (!t_tracking->levels.empty()) return t_tracking->levels.back().menu;
    return t_tracking->bar;
}

}  // namespace corvale::user

using namespace corvale::user;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
    if (!MenuFromHandle(menu) || !IsWindow(owner)) return FALSE;
    // Only with TPM_RECURSE may a popup loop start while this thread runs one.
    if (t_tracking && !(flags & TPM_RECURSE)) return FALSE;
    ScriptedAnswer answer;
    // When a test has scripted an answer, no menu is shown and its result stands for the chosen
    // command.
    if (TakeAnswer(ModalKind::PopupMenu, "", "", flags, &answer)) {
        // A test chooses the command the person would have clicked (0: none).
        UINT command = static_cast<UINT>(answer.result);
        if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
        if (command) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        return TRUE;
    }
    Tracking t;
    t.owner = owner;
    t.flags = flags;
    // TPM_NONOTIFY silences every message the loop would send to the owner.
    t.notify = !(flags & TPM_NONOTIFY);
    UINT command = RunLoop(t, menu, POINT{x, y}, flags);
    // With TPM_RETURNCMD the command (0 for none) is the result and nothing is posted.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
    if (command) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return TRUE;
}

// The reserved value and the rectangle are not used.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

// Ends only this thread's innermost loop; the posted WM_NULL wakes a GetMessageA blocked in
// RunLoop so it sees `done`.
BOOL EndMenu() {
    if (!t_tracking) return FALSE;
    t_tracking->done = true;
    PostMessageA(t_tracking->owner, WM_NULL, 0, 0);
    return TRUE;
}

// `item` is a position. For the window's bar the rectangle comes from a fresh layout; for a popup
// only while it is open in this thread's loop; otherwise FALSE. Results are in screen coordinates.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect) {
    MenuRecord* m = MenuFromHandle(menu);
    if (!m || !rect || item >= m->items.size()) return FALSE;
    if (hwnd && GetMenu(hwnd) == menu) {
        LayoutBar(hwnd, menu, BarRectOf(hwnd));
        *rect = m->items[item].rect;
        POINT origin = WindowOrigin(hwnd);
        OffsetRect(rect, origin.x, origin.y);
        return TRUE;
    }
    if (Level* l = t_tracking ? [&]() -> Level* {
            for (Level& lv : t_tracking->levels)
                if (lv.menu == menu) return &lv;
            return nullptr;
        }()
                              : nullptr) {
        *rect = ItemScreenRect(*l, static_cast<int>(item));
        return TRUE;
    }
    return FALSE;
}

// Tests each position through GetMenuItemRect, so a popup that is not open never matches; -1 when
// no item contains the point.
int MenuItemFromPoint(HWND hwnd, HMENU menu, POINT screen) {
    MenuRecord* m = MenuFromHandle(menu);
    if (!m) return -1;
    for (UINT i = 0; i < m->items.size(); ++i) {
        RECT r;
        if (GetMenuItemRect(hwnd, menu, i, &r) && PtInRect(&r, screen)) return static_cast<int>(i);
    }
    return -1;
}
