/*
 * Implements the multiple-document client window class and the default procedures for its frame
 * and its document children. Each client keeps a ClientState in a process-wide map keyed by its
 * handle; the record is created on WM_CREATE and erased on WM_NCDESTROY. Children are listed in
 * creation order, and their control ids are kept equal to idFirst plus their index, which lets
 * DefFrameProcA map a window-menu command straight to a child. DefMDIChildProcA turns child events
 * (activation, maximise, close, destroy) into WM_MDI* messages to the client. The client's
 * procedure then updates the record, the frame's caption and the window menu, looking the record
 * up again after calls that send messages.
 */
#include "platform/user/mdi_client.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/user/def_window_proc.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/message_queue.h"
#include "platform/user/menu_types.h"
#include "platform/user/system_params.h"
#include "platform/user/user_constants.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"
#include "platform/user/window_pos.h"

namespace corvale::user {
namespace {

// The window menu lists at most this many children.
constexpr size_t kMenuChildren = 9;

// The record kept for one client. active is the child last activated, and maximized mirrors
// whether that child is zoomed; SyncMaximized keeps the two in step.
struct ClientState {
    // The menu the children are listed in. It may be null, and each use also checks IsMenu.
    HMENU windowMenu = nullptr;
    // Taken from the creation data. Renumbering keeps the ids contiguous: with idFirst 100 and
    // three children, removing the second gives the third id 101.
    UINT idFirst = 0;
    std::vector<HWND> children;  // creation order: children[i] has id idFirst + i
    HWND active = nullptr;
    bool maximized = false;
    // What the window menu held before the children were appended: the list is
    // rebuilt from there on each refresh.
    int menuBaseCount = -1;
    std::string frameTitle;  // the frame's own caption while a child is maximised
    // Raised while this code writes the frame caption itself, so that DefFrameProcA does not store
    // the combined text as the frame's own title.
    bool changingFrameTitle = false;
    int cascadeIndex = 0;  // the default position of the next new child
    bool destroying = false;  // the client goes, its children with it
};

// A function-local static map, built on first use. Pointers into it stay valid while other clients
// are added or erased, because std::map nodes do not move.
std::map<HWND, ClientState>& States() {
    static std::map<HWND, ClientState> states;
    return states;
}

// Null for a window that is not a live client, which is how the code tells document children from
// other windows.
ClientState* StateOf(HWND client) {
    auto it = States().find(client);
    return it == States().end() ? nullptr : &it->second;
}

// Sizes the buffer as the text length plus one for the terminator, then trims it to the text
// itself.
std::string TextOf(HWND hwnd) {
    int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(0, length)));
    return text;
}

HWND FrameOf(HWND client) { return GetParent(client); }

bool IsChildOf(const ClientState& s, HWND child) {
    return std::find(s.children.begin(), s.children.end(), child) != s.children.end();
}

// The frame's caption: its own text, then the maximised child's in brackets.
void UpdateFrameTitle(HWND client, ClientState& s) {
    HWND frame = FrameOf(client);
    if (!frame)
        return;
    // Example: frame title "Editor" and maximised child "a.txt" give "Editor - [a.txt]"; an empty
    // frame title gives "[a.txt]".
    std::string title = s.frameTitle;
    if (s.maximized && s.active) {
        std::string child = TextOf(s.active);
        if (!child.empty())
            title += (title.empty() ? "[" : " - [") + child + "]";
    }
    // The flag is raised around the write so that a WM_SETTEXT reaching DefFrameProcA in the
    // meantime is not stored as the frame's own title.
    s.changingFrameTitle = true;
    DefWindowProcA(frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()));
    s.changingFrameTitle = false;
}

// Deletes items from the end until only the first menuBaseCount remain. With no base count
// recorded yet, nothing has been appended, so nothing is removed.
void RemoveListedChildren(ClientState& s) {
    if (!s.windowMenu || !IsMenu(s.windowMenu) || s.menuBaseCount < 0)
        return;
    while (GetMenuItemCount(s.windowMenu) > s.menuBaseCount)
        DeleteMenu(s.windowMenu, static_cast<UINT>(GetMenuItemCount(s.windowMenu) - 1), MF_BYPOSITION);
}

// The window menu: what it held before, a separator, then "&1 Title"... for the
// visible children, the active one checked.
void RefreshWindowMenu(ClientState& s) {
    if (!s.windowMenu || !IsMenu(s.windowMenu))
        return;
    // The first refresh for a menu records how many items it held, so later rebuilds strip only
    // what this code appended.
    if (s.menuBaseCount < 0)
        s.menuBaseCount = GetMenuItemCount(s.windowMenu);
    RemoveListedChildren(s);
    size_t listed = 0;
    // Hidden children are skipped and use no number, but the command id still follows the child's
    // index in children, so the ids in the menu can have gaps.
    for (size_t i = 0; i < s.children.size() && listed < kMenuChildren; ++i) {
        HWND child = s.children[i];
        if (!IsWindowVisible(child))
            continue;
        // The separator goes in only before the first listed child, and only when the menu had
        // items of its own.
        if (listed == 0 && s.menuBaseCount > 0)
            AppendMenuA(s.windowMenu, MF_SEPARATOR, 0, nullptr);
        ++listed;
        std::string text = "&" + std::to_string(listed) + " " + TextOf(child);
        UINT flags = MF_STRING | (child == s.active ? MF_CHECKED : MF_UNCHECKED);
        AppendMenuA(s.windowMenu, flags, s.idFirst + i, text.c_str());
    }
}

// Makes each child's GWL_ID match its position in children, the rule DefFrameProcA's WM_COMMAND
// handling depends on.
void Renumber(ClientState& s) {
    for (size_t i = 0; i < s.children.size(); ++i)
        SetWindowLongA(s.children[i], GWL_ID, static_cast<LONG>(s.idFirst + i));
}

// The children in z-order, top first, that can take the activation.
std::vector<HWND> Candidates(HWND client, const ClientState& s, HWND except) {
    std::vector<HWND> result;
    // Walks all child windows of the client in z-order; IsChildOf filters out windows that are not
    // document children.
    for (HWND w = GetWindow(client, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w != except && IsChildOf(s, w) && IsWindowVisible(w) && IsWindowEnabled(w))
            result.push_back(w);
    return result;
}

// Grows the client area by the child's frame, scroll bars left out, so a maximised child's client
// area fills the client and its borders fall outside it.
RECT MaximizedChildRect(HWND client, HWND child) {
    RECT r;
    GetClientRect(client, &r);
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)) & ~(WS_VSCROLL | WS_HSCROLL), FALSE,
                       static_cast<DWORD>(GetWindowLongA(child, GWL_EXSTYLE)));
    return r;
}

// Declared ahead because Maximize, defined before it, calls it.
void Activate(HWND client, ClientState& s, HWND child);

// Makes the client's record follow the child's real state after it was maximised,
// restored or minimised by any road.
void SyncMaximized(HWND client, ClientState& s, HWND child) {
    // Only the active child's state is mirrored; a child that is not active can be zoomed without
    // changing the record.
    if (child != s.active)
        return;
    bool zoomed = IsZoomed(child) != FALSE;
    if (zoomed == s.maximized)
        return;
    s.maximized = zoomed;
    // The caption and menu bar are redrawn only when the state actually changed.
    UpdateFrameTitle(client, s);
    if (HWND frame = FrameOf(client))
        DrawMenuBar(frame);
}

// Ignores windows that are not its children. The child is activated first; if another child was
// maximised, Activate already maximises this one, so the ShowWindow below is skipped.
void Maximize(HWND client, ClientState& s, HWND child) {
    if (!IsChildOf(s, child))
        return;
    if (child != s.active)
        Activate(client, s, child);  // activation hands the maximise state over
    if (!IsZoomed(child))
        ShowWindow(child, SW_SHOWMAXIMIZED);
    // Activation sends messages that may destroy the client, so the record is looked up again
    // before it is used.
    if (StateOf(client))
        SyncMaximized(client, s, child);
}

// Restores a zoomed or minimised child, then lets SyncMaximized clear the record if that child was
// the active one.
void Restore(HWND client, ClientState& s, HWND child) {
    if (!IsChildOf(s, child))
        return;
    if (IsZoomed(child) || IsIconic(child))
        ShowWindow(child, SW_RESTORE);
    SyncMaximized(client, s, child);
}

// Passing null deactivates the current child without naming a successor; activating the child that
// is already active returns at once.
void Activate(HWND client, ClientState& s, HWND child) {
    if (child && !IsChildOf(s, child))
        return;
    HWND old = s.active;
    if (old == child)
        return;
    // The maximised state carries over only when the old child still exists.
    bool wasMaximized = s.maximized && old && IsWindow(old);
    if (old && IsWindow(old)) {
        if (wasMaximized && child) {
            // The maximise state moves to the new child; the old one is restored
            // without showing its restored frame on the way.
            s.active = nullptr;
            s.maximized = false;
            // With active and maximized already cleared, the size change from this restore finds
            // no active child in SyncMaximized, so the caption and menu bar are left alone.
            ShowWindow(old, SW_RESTORE);
        }
        // The old child is told it lost the activation, with itself in wParam and the new child in
        // lParam, before the record moves on.
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    }
    s.active = child;
    if (child) {
        // Brings the child to the top of the client's children without taking the window
        // activation.
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // maximized is cleared before the show so that SyncMaximized sees a change and puts the
        // new child's name in the frame caption.
        if (wasMaximized) {
            s.maximized = false;
            ShowWindow(child, SW_SHOWMAXIMIZED);
            SyncMaximized(client, s, child);
        } else if (IsIconic(child)) {
            // nothing: a minimised child stays a minimised child when it is activated
        }
        // The new child gets the child losing the activation in wParam and itself in lParam.
        SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
        SendMessageA(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
        HWND top = GetAncestor(client, GA_ROOT);
        // Keyboard focus moves only while the frame's top-level window is active, and is left
        // alone when it is already inside the child.
        if (top && GetActiveWindow() == top) {
            HWND focus = GetFocus();
            if (!focus || !IsChild(child, focus))
                SetFocus(child);
        }
    } else if (wasMaximized) {
        // With no child left to carry the maximised state, the bracketed name is taken out of the
        // caption.
        s.maximized = false;
        UpdateFrameTitle(client, s);
    }
    // The check mark in the window menu follows the new active child, provided the client survived
    // the messages sent above.
    if (StateOf(client))
        RefreshWindowMenu(s);
}

// Forgets a child that is going away, handing the activation to the next one.
void ChildGone(HWND client, HWND child) {
    ClientState* s = StateOf(client);
    if (!s || !IsChildOf(*s, child))
        return;
    if (s->destroying) {
        // Going down with the client: nothing is handed on to children that go too.
        if (s->active == child)
            s->active = nullptr;
        s->children.erase(std::find(s->children.begin(), s->children.end(), child));
        return;
    }
    // The topmost remaining candidate becomes active. Candidates leaves out the child that is
    // going, so the activation is never handed back to it.
    if (s->active == child) {
        std::vector<HWND> next = Candidates(client, *s, child);
        // Read before the record is cleared, to know whether the caption still shows this child's
        // name.
        bool maximized = s->maximized;
        if (!next.empty()) {
            Activate(client, *s, next.front());
        } else {
            // No child is active any more by the time the last one hears it.
            s->active = nullptr;
            s->maximized = false;
            if (maximized)
                UpdateFrameTitle(client, *s);
            SendMessageA(child, WM_NCACTIVATE, FALSE, 0);
            SendMessageA(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
            // Focus inside the child that is going is moved to the client, so it does not stay on
            // a window being destroyed.
            if (HWND frame = FrameOf(client); frame && GetFocus() && IsChild(child, GetFocus()))
                SetFocus(client);
        }
        // Activate sends messages, so the record is fetched again in case the client went away
        // meanwhile.
        s = StateOf(client);
        if (!s)
            return;
    }
    // Renumbering after the erase keeps the ids contiguous: each later child moves down by one.
    s->children.erase(std::find(s->children.begin(), s->children.end(), child));
    Renumber(*s);
    RefreshWindowMenu(*s);
}

// Creates a document child hidden, records it, and then shows, activates and maximises it as the
// caller asked. Its id is the next free one: idFirst plus the current number of children.
HWND CreateChild(HWND client, ClientState& s, const MDICREATESTRUCTA& mcs) {
    DWORD style = mcs.style;
    if (!(GetWindowLongA(client, GWL_STYLE) & MDIS_ALLCHILDSTYLES))
        // The low word holds the child class's own styles: those stay as asked.
        style = MDI_CHILD_STANDARD_STYLES | (mcs.style & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL |
                                                          WS_VSCROLL | WS_DISABLED | 0xFFFF));
    // Whatever the caller asked, the child becomes a child window rather than a popup, and it
    // clips its siblings.
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    style &= ~WS_POPUP;
    RECT area;
    GetClientRect(client, &area);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int x = mcs.x, y = mcs.y, cx = mcs.cx, cy = mcs.cy;
    if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) {
        // Default positions cascade through eight steps and then start again: with a step of 25,
        // the tenth default child lands at 25 * (9 % 8) = 25.
        int offset = step * (s.cascadeIndex++ % 8);
        x = offset;
        y = offset;
    }
    if (cx == CW_USEDEFAULT || cy == CW_USEDEFAULT) {
        // The default size is three quarters of the client area, at least 100 by 60: a 640 by 480
        // client gives 480 by 360.
        cx = std::max(area.right * 3 / 4, 100);
        cy = std::max(area.bottom * 3 / 4, 60);
    }
    bool visible = (style & WS_VISIBLE) != 0;
    // A visible child also takes on the maximised state when the client's active child is
    // maximised.
    bool maximize = (style & WS_MAXIMIZE) || (visible && s.maximized);
    // Created hidden and without a state, then shown as asked once it is one of ours.
    style &= ~(WS_VISIBLE | WS_MAXIMIZE);
    UINT id = s.idFirst + static_cast<UINT>(s.children.size());
    HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs.szClass, mcs.szTitle, style, x, y, cx, cy, client,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                 reinterpret_cast<HINSTANCE>(mcs.hOwner), const_cast<MDICREATESTRUCTA*>(&mcs));
    // Creation sends messages that may remove the client, so the record is looked up again. A
    // child made under a client that has gone is returned without being recorded.
    ClientState* state = StateOf(client);
    if (!child || !state)
        return child;
    // The check keeps the same handle from being listed twice.
    if (!IsChildOf(*state, child))
        state->children.push_back(child);
    Renumber(*state);
    if (visible) {
        // A child asked to start minimised is shown without the show activating it; Activate below
        // still makes it the active child.
        ShowWindow(child, (style & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE : SW_SHOW);
        // Showing can destroy the child, and in that case null is returned.
        if (!IsWindow(child))
            return nullptr;
        Activate(client, *state, child);
        if (maximize && StateOf(client))
            Maximize(client, *StateOf(client), child);
    } else if (maximize) {
        // An invisible child asked to maximise is maximised, which also shows it, but it is not
        // activated.
        ShowWindow(child, SW_SHOWMAXIMIZED);
    }
    if (ClientState* st = StateOf(client))
        RefreshWindowMenu(*st);
    return child;
}

// Returns the visible document children in z-order: only the minimised ones when iconic is true,
// only the others when it is false. Disabled children are left out when MDITILE_SKIPDISABLED is
// set.
std::vector<HWND> ArrangeableChildren(HWND client, const ClientState& s, UINT how, bool iconic) {
    std::vector<HWND> result;
    for (HWND w = GetWindow(client, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!IsChildOf(s, w) || !IsWindowVisible(w) || (IsIconic(w) != FALSE) != iconic)
            continue;
        if ((how & MDITILE_SKIPDISABLED) && !IsWindowEnabled(w))
            continue;
        result.push_back(w);
    }
    return result;
}

// Arranging needs children in their normal state, so a maximised active child is restored first.
void RestoreMaximized(HWND client, ClientState& s) {
    if (s.maximized && s.active)
        Restore(client, s, s.active);
}

// Back to front, each child a caption's height further down and right.
void Cascade(HWND client, ClientState& s, UINT how) {
    RestoreMaximized(client, s);
    std::vector<HWND> windows = ArrangeableChildren(client, s, how, false);
    RECT area;
    GetClientRect(client, &area);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int n = static_cast<int>(windows.size());
    // Each window is as large as the area less one step per other window, but never smaller than
    // half the area. Five windows with a step of 25 in a 600-wide area get a width of 600 - 100 =
    // 500.
    int cx = std::max(area.right - step * (n - 1), area.right / 2);
    int cy = std::max(area.bottom - step * (n - 1), area.bottom / 2);
    for (int i = 0; i < n; ++i) {
        // The window lowest in z-order is placed first, at the origin, so the topmost window ends
        // up furthest down and to the right.
        HWND w = windows[static_cast<size_t>(n - 1 - i)];
        SetWindowPos(w, nullptr, step * i, step * i, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Side by side (vertical) or one above the other (horizontal), in a grid when there
// are more than three.
void Tile(HWND client, ClientState& s, UINT how) {
    RestoreMaximized(client, s);
    std::vector<HWND> windows = ArrangeableChildren(client, s, how, false);
    if (windows.empty())
        return;
    RECT area;
    GetClientRect(client, &area);
    int n = static_cast<int>(windows.size());
    // Up to three windows share a single line; beyond that there are ceil(sqrt(n)) lines. Five
    // windows give three lines holding 2, 2 and 1 windows.
    int lines = n <= 3 ? 1 : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    // With MDITILE_HORIZONTAL each line is a column of windows stacked from top to bottom;
    // otherwise each line is a row of windows side by side.
    bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
    int index = 0;
    for (int line = 0; line < lines; ++line) {
        // Earlier lines take the remainder so that all windows get a place.
        int inLine = n / lines + (line < n % lines ? 1 : 0);
        for (int k = 0; k < inLine; ++k, ++index) {
            RECT r;
            if (horizontal) {
                int colWidth = area.right / lines, rowHeight = area.bottom / inLine;
                r = RECT{line * colWidth, k * rowHeight, (line + 1) * colWidth, (k + 1) * rowHeight};
            } else {
                int rowHeight = area.bottom / lines, colWidth = area.right / inLine;
                r = RECT{k * colWidth, line * rowHeight, (k + 1) * colWidth, (line + 1) * rowHeight};
            }
            SetWindowPos(windows[static_cast<size_t>(index)], nullptr, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

// Minimised children in a row along the bottom, left to right.
void ArrangeIcons(HWND client, ClientState& s) {
    // Only visible minimised document children are placed. The minimised size from the system
    // metrics is used as the grid cell.
    std::vector<HWND> icons = ArrangeableChildren(client, s, 0, true);
    RECT area;
    GetClientRect(client, &area);
    int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
    // The number of icons per row is the client width divided by the icon width, at least 1. A
    // width of 500 with icons 160 wide gives 3 per row, and the fourth icon starts a second row
    // above the first.
    int perRow = std::max(1, static_cast<int>(area.right) / std::max(1, cx));
    for (size_t i = 0; i < icons.size(); ++i) {
        int col = static_cast<int>(i) % perRow, row = static_cast<int>(i) / perRow;
        // Rows grow upward from the bottom edge: row 0 sits one icon height above it.
        SetWindowPos(icons[i], nullptr, col * cx, area.bottom - (row + 1) * cy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Moves the activation to the candidate after from in z-order, or to the bottom candidate when
// going back. A null from means the active child.
void Next(HWND client, ClientState& s, HWND from, bool previous) {
    if (!from)
        from = s.active;
    std::vector<HWND> order = Candidates(client, s, nullptr);
    // Does nothing unless there are at least two candidates, or a single candidate that is not yet
    // active.
    if (order.size() < 2 && !(order.size() == 1 && order.front() != s.active))
        return;
    HWND target = nullptr;
    if (previous) {
        // Going back takes the bottom of the z-order. Going forward sends the window left behind
        // to the bottom, so this undoes one forward step.
        target = order.back();
    } else {
        auto it = std::find(order.begin(), order.end(), from);
        // A from that is not among the candidates, or that is the last one, wraps around to the
        // top.
        target = (it == order.end() || it + 1 == order.end()) ? order.front() : *(it + 1);
    }
    if (target == s.active)
        return;
    HWND old = s.active;
    Activate(client, s, target);
    // Going forward sends the one left to the back, so repeating visits every child.
    if (!previous && old && IsWindow(old))
        SetWindowPos(old, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Replaces the frame's menu bar and the window menu; a null handle leaves that menu as it is. The
// children are first removed from the old window menu, and the new menu's base count is read on
// the refresh. Returns the frame's previous menu bar.
LRESULT SetMenus(HWND client, ClientState& s, HMENU frameMenu, HMENU windowMenu) {
    HWND frame = FrameOf(client);
    HMENU old = frame ? GetMenu(frame) : nullptr;
    if (windowMenu && windowMenu != s.windowMenu) {
        RemoveListedChildren(s);
        s.windowMenu = windowMenu;
        s.menuBaseCount = -1;
    }
    if (frameMenu && frame && frameMenu != old)
        SetMenu(frame, frameMenu);
    RefreshWindowMenu(s);
    return reinterpret_cast<LRESULT>(old);
}

// Creation, destruction and teardown are handled before the state check: the record does not exist
// yet on WM_CREATE, and it must still be found on the way out.
LRESULT CALLBACK MdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ClientState* s = StateOf(hwnd);
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* ccs = cs ? static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr;
        // operator[] creates the record. Without a CLIENTCREATESTRUCT it keeps no window menu, and
        // child ids start at 0.
        ClientState& state = States()[hwnd];
        if (ccs) {
            state.windowMenu = reinterpret_cast<HMENU>(ccs->hWindowMenu);
            state.idFirst = ccs->idFirstChild;
        }
        if (HWND frame = FrameOf(hwnd))
            state.frameTitle = TextOf(frame);
        return 0;
    }
    case WM_DESTROY:
        if (s)
            s->destroying = true;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
        // The appended child entries are removed, so the window menu is left with only its own
        // items.
        if (s)
            RemoveListedChildren(*s);
        // Once the record is erased, the client and its children fall back to default handling.
        States().erase(hwnd);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    default: break;
    }
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_MDICREATE:
        if (!lParam)
            return 0;
        // Returns the new child, or null if creating or showing it destroyed it.
        return reinterpret_cast<LRESULT>(CreateChild(hwnd, *s, *reinterpret_cast<MDICREATESTRUCTA*>(lParam)));
    case WM_MDIDESTROY: {
        HWND child = reinterpret_cast<HWND>(wParam);
        // Only this client's children are destroyed. ChildGone hands the activation on before the
        // window goes, so the child's own WM_DESTROY later finds it no longer listed.
        if (!IsChildOf(*s, child))
            return 0;
        ChildGone(hwnd, child);
        DestroyWindow(child);
        return 0;
    }
    case WM_MDIACTIVATE: {
        HWND child = reinterpret_cast<HWND>(wParam);
        if (IsChildOf(*s, child))
            Activate(hwnd, *s, child);
        return 0;
    }
    case WM_MDIGETACTIVE:
        // The optional BOOL reports whether the active child is maximised.
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = s->maximized && s->active ? TRUE : FALSE;
        return reinterpret_cast<LRESULT>(s->active);
    case WM_MDIMAXIMIZE: Maximize(hwnd, *s, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_MDIRESTORE: Restore(hwnd, *s, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_MDINEXT: Next(hwnd, *s, reinterpret_cast<HWND>(wParam), lParam != 0); return 0;
    case WM_MDICASCADE: Cascade(hwnd, *s, static_cast<UINT>(wParam)); return TRUE;
    case WM_MDITILE: Tile(hwnd, *s, static_cast<UINT>(wParam)); return TRUE;
    case WM_MDIICONARRANGE: ArrangeIcons(hwnd, *s); return 0;
    case WM_MDISETMENU:
        return SetMenus(hwnd, *s, reinterpret_cast<HMENU>(wParam), reinterpret_cast<HMENU>(lParam));
    case WM_MDIREFRESHMENU: {
        RefreshWindowMenu(*s);
        HWND frame = FrameOf(hwnd);
        if (frame)
            DrawMenuBar(frame);
        return reinterpret_cast<LRESULT>(frame ? GetMenu(frame) : nullptr);
    }
    case WM_PARENTNOTIFY:
        // A press anywhere inside a document window makes it the active one.
        if (LOWORD(wParam) == WM_LBUTTONDOWN || LOWORD(wParam) == WM_RBUTTONDOWN || LOWORD(wParam) == WM_MBUTTONDOWN) {
            // The point is in the client's coordinates, so each child's screen rectangle is mapped
            // into them. The first hit in z-order, the topmost, wins.
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            for (HWND w = GetWindow(hwnd, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
                RECT r;
                GetWindowRect(w, &r);
                MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
                if (IsChildOf(*s, w) && IsWindowVisible(w) && PtInRect(&r, pt)) {
                    if (w != s->active)
                        Activate(hwnd, *s, w);
                    break;
                }
            }
        }
        return 0;
    case WM_SETFOCUS:
        // Focus given to the client passes on to the active child, unless that child is minimised.
        if (s->active && IsWindow(s->active) && !IsIconic(s->active))
            SetFocus(s->active);
        return 0;
    case WM_SIZE:
        // A maximised child is resized along with the client so that it keeps covering it.
        if (s->maximized && s->active) {
            RECT r = MaximizedChildRect(hwnd, s->active);
            SetWindowPos(s->active, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

// Registers the client class once per process; std::call_once also makes this safe across threads.
// The background is the application-workspace colour, given as the colour index plus one, as
// window classes expect.
void EnsureMdiClientClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = MdiClientProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_APPWORKSPACE + 1));
        wc.lpszClassName = kMdiClientClassName;
        RegisterSystemClass(wc);
    });
}

}  // namespace corvale::user

using namespace corvale::user;

namespace {

// The client a child belongs to, when it is a document window.
HWND ClientOfChild(HWND child) {
    // A child counts as a document window only while its parent is a live client.
    HWND parent = GetParent(child);
    return parent && StateOf(parent) ? parent : nullptr;
}

}  // namespace

// Default handling for the frame window. Without a live client record it is plain DefWindowProcA.
LRESULT DefFrameProcA(HWND hwnd, HWND hwndMDIClient, UINT msg, WPARAM wParam, LPARAM lParam) {
    ClientState* s = hwndMDIClient ? StateOf(hwndMDIClient) : nullptr;
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        // Ids from the window menu map back to children by index. With idFirst 100, id 102 is
        // children[2], which is restored if minimised and then activated.
        if (id >= s->idFirst && id < s->idFirst + s->children.size()) {
            HWND child = s->children[id - s->idFirst];
            if (IsIconic(child))
                ShowWindow(child, SW_RESTORE);
            SendMessageA(hwndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
            return 0;
        }
        // The maximised child's window commands, chosen from the frame's menu bar.
        if (id >= 0xF000 && s->maximized && s->active) {
            SendMessageA(s->active, WM_SYSCOMMAND, wParam, lParam);
            return 0;
        }
        break;
    }
    case WM_SIZE:
        // The client fills the frame's new client area, except when the frame is minimised.
        if (wParam != SIZE_MINIMIZED)
            MoveWindow(hwndMDIClient, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    // Focus given to the frame goes to the client, whose own WM_SETFOCUS passes it on to the
    // active child.
    case WM_SETFOCUS: SetFocus(hwndMDIClient); return 0;
    case WM_SETTEXT:
        // A caption set from outside becomes the frame's own title and is combined again with the
        // maximised child's name.
        if (!s->changingFrameTitle) {
            s->frameTitle = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            UpdateFrameTitle(hwndMDIClient, *s);
            return TRUE;
        }
        break;
    case WM_MENUCHAR:
        // Alt+hyphen opens the active child's window menu.
        if (LOWORD(wParam) == '-' && s->active) {
            PostMessageA(s->active, WM_SYSCOMMAND, SC_KEYMENU, '-');
            // MNC_CLOSE in the high word tells the menu that the key has been handled and the menu
            // should close.
            return MAKELRESULT(0, MNC_CLOSE);
        }
        break;
    default: break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Default handling for document children. Events that change a child's activation, size or
// existence are forwarded to the client as WM_MDI* messages, so the client's record is where they
// take effect.
LRESULT DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND client = ClientOfChild(hwnd);
    ClientState* s = client ? StateOf(client) : nullptr;
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_SETTEXT: {
        // The text is stored first so that the menu and caption rebuilt next read the new title.
        // The record is fetched again because the call may send messages.
        LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
        if ((s = StateOf(client)) != nullptr) {
            RefreshWindowMenu(*s);
            if (s->maximized && s->active == hwnd)
                UpdateFrameTitle(client, *s);
        }
        return result;
    }
    case WM_CHILDACTIVATE:
        // Activation asked for by the child itself goes through the client.
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
        return 0;
    case WM_MOUSEACTIVATE: {
        LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
        // Clicking an inactive child activates it through the client, after the default answer has
        // been worked out.
        if (s->active != hwnd)
            SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
        return result;
    }
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE: SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(hwnd), 0); return 0;
        case SC_RESTORE:
            // Restoring a zoomed child goes through the client so the record follows; restoring a
            // minimised child takes the default path.
            if (IsZoomed(hwnd)) {
                SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(hwnd), 0);
                return 0;
            }
            break;
        case SC_KEYMENU:
            // A maximised child has no caption of its own: the keyboard opens the
            // frame's menu bar, except Alt+hyphen for the child's own window menu.
            if (IsZoomed(hwnd) && lParam != '-') {
                if (HWND frame = FrameOf(client))
                    SendMessageA(frame, WM_SYSCOMMAND, wParam, lParam);
                return 0;
            }
            break;
        // Cycling through windows from the child's system menu starts from this child.
        case SC_NEXTWINDOW: SendMessageA(client, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), 0); return 0;
        case SC_PREVWINDOW: SendMessageA(client, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), 1); return 0;
        default: break;
        }
        break;
    case WM_SIZE: {
        LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
        // After any size change the record is checked against whether the child is now zoomed.
        // This covers maximising and restoring by routes other than the client's messages.
        if ((s = StateOf(client)) != nullptr)
            SyncMaximized(client, *s, hwnd);
        return result;
    }
    case WM_SHOWWINDOW: {
        LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
        // The menu is rebuilt once the window's visibility has changed.
        PostMessageA(client, WM_MDIREFRESHMENU, 0, 0);
        return result;
    }
    case WM_SETFOCUS:
        // Focus arriving at an inactive child activates it first, then default handling follows.
        if (s->active != hwnd)
            SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
        break;
    case WM_MENUCHAR:
        // Menu letters of a document window are the frame's to answer.
        if (HWND frame = FrameOf(client))
            return SendMessageA(frame, WM_MENUCHAR, wParam, lParam);
        break;
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
        // A press on the frame or caption activates before it moves, sizes or opens a menu.
        if (s->active != hwnd)
            SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
        break;
    // Closing goes through the client's destroy message so the activation is handed on first.
    case WM_CLOSE: SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0); return 0;
    // A child destroyed by other means is forgotten by the client here. After WM_MDIDESTROY it is
    // already forgotten, and ChildGone returns early.
    case WM_DESTROY: ChildGone(client, hwnd); break;
    default: break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// On key-down, turns Ctrl+F4 and Ctrl+F6 (Ctrl+Shift+F6 for going backwards) into system commands
// for the active child and returns TRUE. Anything else, a disabled active child, or Alt held
// returns FALSE, so the message is dispatched as usual.
BOOL TranslateMDISysAccel(HWND hwndClient, LPMSG msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    ClientState* s = StateOf(hwndClient);
    if (!s || !s->active || !IsWindowEnabled(s->active))
        return FALSE;
    // GetKeyState is negative while a key is down, so Ctrl must be down and Alt up.
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0)
        return FALSE;
    WPARAM command = 0;
    if (msg->wParam == VK_F4)
        command = SC_CLOSE;
    else if (msg->wParam == VK_F6)
        command = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
    else
        return FALSE;
    SendMessageA(s->active, WM_SYSCOMMAND, command, 0);
    return TRUE;
}
