/*
 * Lays out a window's registered child controls from their design rectangles and per-edge
 * percentages, and keeps the window's size limits, size grip, drag-time class style and stored
 * placement. DoOnCreate records the design client size, registers controls from the class table
 * and the grip, and restores the placement. Each later size change runs Layout, which builds a
 * cdxCDynamicLayoutInfo holding the difference from the design size, asks GetControlRect (through
 * Position::Apply) for each child's rectangle and moves the changed ones in one deferred batch.
 * DoOnDestroy stores the placement and drops every registration, after which the size hooks do
 * nothing.
 */
#include "framework/layout/dynamic_wnd.h"

#include <algorithm>
#include <vector>

#include "framework/layout/size_icon_ctrl.h"

IMPLEMENT_DYNAMIC(cdxCDynamicLayoutInfo, CObject)

namespace {

constexpr UINT kMoveFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

// Uses the placement's normal rectangle, not the current one, so a minimised or maximised window
// still reports its restored position.
bool NormalRect(HWND hWnd, CRect& rect) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!::GetWindowPlacement(hWnd, &placement))
        return false;
    rect = placement.rcNormalPosition;
    return true;
}

// A copy of the direct children in z-order, so callers can move windows while iterating without
// walking the live GW_HWNDNEXT chain.
std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

}  // namespace

// Resize keeps the first edge and lets the second follow all growth, repos moves both edges with
// it, relative moves both by half so the control stays centred in the extra space, and any other
// value, mdNone included, pins both edges.
void cdxCDynamicWnd::ModeToPercent(int mode, signed char& first, signed char& second) {
    switch (mode) {
    case mdResize: first = 0; second = 100; break;
    case mdRepos: first = 100; second = 100; break;
    case mdRelative: first = 50; second = 50; break;
    default: first = 0; second = 0; break;
    }
}

cdxCDynamicWnd::Percent cdxCDynamicWnd::ModesToPercent(int horizontal, int vertical) {
    Percent percent;
    ModeToPercent(horizontal, percent.left, percent.right);
    ModeToPercent(vertical, percent.top, percent.bottom);
    return percent;
}

// Each edge is its design coordinate plus its percentage of the size difference: a control
// designed at left 10, right 110 with left 0 and right 100 percent, in a window 40 pixels wider,
// gets left 10 and right 150. Integer division truncates toward zero, so 50 percent of a shrink by
// 3 moves the edge by -1.
void cdxCDynamicWnd::Position::Apply(CRect& rect, const cdxCDynamicLayoutInfo& info) const {
    // In scroll mode the design rectangle is first shifted by the scroll position, and growth is
    // added only on an axis where the window is at least its design size.
    if (info.m_useScrollPos) {
        rect.SetRect(left - info.m_scrollPos.x, top - info.m_scrollPos.y, right - info.m_scrollPos.x,
                     bottom - info.m_scrollPos.y);
        // Below the design size the view scrolls rather than squeezing its controls.
        if (info.m_delta.cx >= 0) {
            rect.left += percent.left * info.m_delta.cx / 100;
            rect.right += percent.right * info.m_delta.cx / 100;
        }
        if (info.m_delta.cy >= 0) {
            rect.top += percent.top * info.m_delta.cy / 100;
            rect.bottom += percent.bottom * info.m_delta.cy / 100;
        }
    } else {
        rect.left = left + percent.left * info.m_delta.cx / 100;
        rect.top = top + percent.top * info.m_delta.cy / 100;
        rect.right = right + percent.right * info.m_delta.cx / 100;
        rect.bottom = bottom + percent.bottom * info.m_delta.cy / 100;
    }
    // Too small to be of use: parked outside the client area.
    if (rect.left + minimum.cx >= rect.right) {
        rect.right = -10;
        rect.left = -10 - minimum.cx;
    }
    if (rect.top + minimum.cy >= rect.bottom) {
        rect.bottom = -10;
        rect.top = -10 - minimum.cy;
    }
}

cdxCDynamicWnd::cdxCDynamicWnd(int freedom, UINT flags) : m_freedom(freedom), m_flags(flags) {}

// After an earlier DoOnDestroy m_pWnd is null, so this second run writes no placement and finds
// nothing left to free.
cdxCDynamicWnd::~cdxCDynamicWnd() { DoOnDestroy(); }

// After DoOnDestroy m_pWnd is null, so every hook that checks this returns early.
bool cdxCDynamicWnd::IsWindow() const { return m_pWnd && m_pWnd->m_hWnd && ::IsWindow(m_pWnd->m_hWnd); }

CSize cdxCDynamicWnd::GetCurrentClientSize() const {
    if (!IsWindow())
        return CSize(0, 0);
    CRect client;
    ::GetClientRect(m_pWnd->m_hWnd, &client);
    return client.Size();
}

// The map holds one entry per handle, so registering again replaces the old position. Fails before
// DoOnCreate or for a dead handle.
bool cdxCDynamicWnd::AddControl(HWND hWnd, const Position& position, bool repositionNow) {
    if (!IsWindow() || !::IsWindow(hWnd))
        return false;
    m_controls[hWnd] = position;
    if (repositionNow)
        UpdateControlPosition(hWnd);
    return true;
}

// The control's present normal rectangle becomes its design rectangle, so registration belongs at
// the design client size; a control registered after the window has grown gets that growth added
// again on the next layout.
bool cdxCDynamicWnd::AddControlByPercent(HWND hWnd, Percent percent, SIZE minimum, bool repositionNow) {
    CRect rect;
    if (!::IsWindow(hWnd) || !NormalRect(hWnd, rect))
        return false;
    Position position;
    position.left = rect.left;
    position.top = rect.top;
    position.right = rect.right;
    position.bottom = rect.bottom;
    position.percent = percent;
    position.minimum = minimum;
    return AddControl(hWnd, position, repositionNow);
}

bool cdxCDynamicWnd::AddControlByMode(HWND hWnd, int horizontal, int vertical, SIZE minimum, bool repositionNow) {
    return AddControlByPercent(hWnd, ModesToPercent(horizontal, vertical), minimum, repositionNow);
}

// Without overwrite an already registered child keeps its entry; each new one is repositioned as
// it is added, and one Layout follows if any were added and layout is set. Returns the number
// added.
int cdxCDynamicWnd::AddAllControls(Percent percent, bool overwrite, bool layout) {
    if (!IsWindow())
        return 0;
    int added = 0;
    for (HWND child : Children(m_pWnd->m_hWnd)) {
        if (!overwrite && m_controls.count(child))
            continue;
        if (AddControlByPercent(child, percent, {0, 0}, true))
            ++added;
    }
    if (added > 0 && layout)
        Layout();
    return added;
}

bool cdxCDynamicWnd::RemoveControl(HWND hWnd) { return m_controls.erase(hWnd) > 0; }

// With restore, the control goes back to its design rectangle before the entry is dropped, and an
// unregistered handle returns false without moving anything.
bool cdxCDynamicWnd::RemoveControlAndRestore(HWND hWnd, bool restore) {
    if (restore) {
        auto it = m_controls.find(hWnd);
        if (it == m_controls.end())
            return false;
        const Position& p = it->second;
        if (::IsWindow(hWnd))
            ::SetWindowPos(hWnd, nullptr, p.left, p.top, p.right - p.left, p.bottom - p.top, kMoveFlags);
    }
    return RemoveControl(hWnd);
}

// The base ignores the control id; false for an unregistered child makes Layout leave it where it
// is.
bool cdxCDynamicWnd::GetControlRect(HWND hWnd, UINT, CRect& rect, const cdxCDynamicLayoutInfo& info) {
    auto it = m_controls.find(hWnd);
    if (it == m_controls.end())
        return false;
    it->second.Apply(rect, info);
    return true;
}

// Null while the window is gone or minimised, which makes Layout and UpdateControlPosition do
// nothing; otherwise the caller deletes the result. A 600x400 client against a 500x350 design size
// gives m_delta (100, 50).
cdxCDynamicLayoutInfo* cdxCDynamicWnd::CreateLayoutInfo() const {
    if (!IsWindow() || ::IsIconic(m_pWnd->m_hWnd))
        return nullptr;
    auto* info = new cdxCDynamicLayoutInfo;
    info->m_current = GetCurrentClientSize();
    info->m_initial = m_initialSize;
    info->m_delta = CSize(info->m_current.cx - m_initialSize.cx, info->m_current.cy - m_initialSize.cy);
    info->m_controlCount = GetControlCount();
    info->m_useScrollPos = m_useScrollPos;
    if (m_useScrollPos) {
        info->m_scrollPos.x = ::GetScrollPos(m_pWnd->m_hWnd, SB_HORZ);
        info->m_scrollPos.y = ::GetScrollPos(m_pWnd->m_hWnd, SB_VERT);
    }
    return info;
}

void cdxCDynamicWnd::Layout() {
    if (!IsWindow())
        return;
    cdxCDynamicLayoutInfo* info = CreateLayoutInfo();
    if (!info)
        return;
    try {
        // Unless flSWPCopyBits is set, SWP_NOCOPYBITS makes each moved control repaint rather than
        // have its old client bits copied to the new place.
        UINT flags = kMoveFlags | ((m_flags & flSWPCopyBits) ? 0 : SWP_NOCOPYBITS);
        // The initial count hint is the number of registered controls, with one as the floor.
        HDWP batch = ::BeginDeferWindowPos(std::max(1, info->m_controlCount));
        for (HWND child : Children(m_pWnd->m_hWnd)) {
            CRect current;
            if (!NormalRect(child, current))
                continue;
            CRect rect = current;
            // Only children that GetControlRect knows and whose rectangle actually changes are
            // moved.
            if (!GetControlRect(child, static_cast<UINT>(::GetDlgCtrlID(child)), rect, *info) || rect == current)
                continue;
            // Once DeferWindowPos returns null, batch stays null, so this child and every later
            // one go through SetWindowPos and EndDeferWindowPos is skipped.
            if (batch) {
                batch = ::DeferWindowPos(batch, child, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                                         flags);
                if (batch)
                    continue;
            }
            // The batch failed: this control and the rest move one by one.
            ::SetWindowPos(child, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), flags);
        }
        if (batch)
            ::EndDeferWindowPos(batch);
    } catch (...) {
        delete info;
        throw;
    }
    delete info;
}

// At the design size and unscrolled nothing moves, since the design rectangle already holds. False
// only when either window is gone or the parent is minimised.
bool cdxCDynamicWnd::UpdateControlPosition(HWND hWnd) {
    if (!IsWindow() || !::IsWindow(hWnd))
        return false;
    cdxCDynamicLayoutInfo* info = CreateLayoutInfo();
    if (!info)
        return false;
    bool result = true;
    if (!info->IsUnchanged()) {
        CRect current;
        if (NormalRect(hWnd, current)) {
            CRect rect = current;
            if (GetControlRect(hWnd, static_cast<UINT>(::GetDlgCtrlID(hWnd)), rect, *info) && rect != current)
                ::SetWindowPos(hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), kMoveFlags);
        }
    }
    delete info;
    return result;
}

// The base has no control table; DoOnCreate asks an override for one with a null argument.
const cdxCDynamicWnd::ControlEntry* cdxCDynamicWnd::GetControlTable(const ControlEntry*) const { return nullptr; }

void cdxCDynamicWnd::DoOnCreate(CWnd* pWnd) {
    CRect client;
    pWnd->GetClientRect(&client);
    DoOnCreate(pWnd, client.Size());
}

// Must run once the window and its children exist; the given size becomes both the design size and
// the minimum, so by default the window cannot shrink below it.
void cdxCDynamicWnd::DoOnCreate(CWnd* pWnd, CSize initialClientSize) {
    m_pWnd = pWnd;
    m_disabled = 0;
    m_initialSize = initialClientSize;
    m_minimumSize = initialClientSize;
    // Counted so that the final Layout runs only when this call registered something.
    const int countBefore = GetControlCount();
    if (const ControlEntry* table = GetControlTable(nullptr)) {
        // An id-0 entry registers every child not yet in the map; a later entry for a named id
        // still replaces that child's entry because AddControl overwrites. Ids with no child are
        // skipped.
        for (const ControlEntry* entry = table; entry->kind != 0; ++entry) {
            Percent percent;
            // Kind 2 reads b1 and b2 as horizontal and vertical modes; any other non-zero kind
            // takes the four bytes as left, top, right and bottom percentages.
            if (entry->kind == 2)
                percent = ModesToPercent(entry->b1, entry->b2);
            else
                percent = Percent{entry->b1, entry->b2, entry->b3, entry->b4};
            if (entry->id == 0) {
                AddAllControls(percent, false, false);
                continue;
            }
            HWND control = ::GetDlgItem(pWnd->m_hWnd, static_cast<int>(entry->id));
            if (control)
                AddControlByPercent(control, percent, {0, 0}, false);
        }
    }
    if (m_flags & flSizeIcon) {
        m_pSizeIcon = new cdxCSizeIconCtrl(true);
        if (m_pSizeIcon->Create(pWnd, m_sizeIconId)) {
            // All four edges at 100 percent move the grip with the bottom-right corner without
            // resizing it; if creation fails the window goes without a grip.
            AddControlByPercent(m_pSizeIcon->m_hWnd, Percent{100, 100, 100, 100}, {0, 0}, false);
            m_pSizeIcon->ShowWindow(SW_SHOW);
        } else {
            delete m_pSizeIcon;
            m_pSizeIcon = nullptr;
        }
    }
    m_classStyleChanged = false;
    // Anti-flicker is armed only here, so DoOnSizing does nothing before DoOnCreate; the class
    // style saved now is what DoOnTimer puts back.
    m_timerId = kAntiFlickerTimer;
    m_savedClassStyle = static_cast<DWORD>(::GetClassLong(pWnd->m_hWnd, GCL_STYLE));
    // Restoring may resize the window, which lays out through WM_SIZE; the explicit Layout covers
    // controls registered in this call.
    RestoreWindowPosition();
    if (GetControlCount() > countBefore)
        Layout();
}

// Stores the placement while the window still exists, then sets m_disabled so the size, sizing and
// min-max hooks stop, drops every registration and destroys and frees the grip.
void cdxCDynamicWnd::DoOnDestroy() {
    if (IsWindow())
        StoreWindowPosition();
    m_disabled = 1;
    m_pWnd = nullptr;
    m_controls.clear();
    if (m_pSizeIcon) {
        if (m_pSizeIcon->m_hWnd && ::IsWindow(m_pSizeIcon->m_hWnd))
            m_pSizeIcon->DestroyWindow();
        delete m_pSizeIcon;
        m_pSizeIcon = nullptr;
    }
}

void cdxCDynamicWnd::DoOnSize(UINT type, int, int) {
    // Minimising leaves the controls where they are.
    if (m_disabled < 1 && IsWindow() && type != SIZE_MINIMIZED)
        Layout();
}

void cdxCDynamicWnd::DoOnSizing(UINT edge, LPRECT) {
    // Right, bottom and bottom-right drags count as edge-only; every other edge asks for a full
    // redraw.
    if (m_disabled < 1 && m_timerId && IsWindow() && (m_flags & flAntiFlicker))
        StartAntiFlicker(edge == WMSZ_RIGHT || edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMRIGHT);
}

CSize cdxCDynamicWnd::GetBorderSize() const {
    if (!IsWindow() || ::IsIconic(m_pWnd->m_hWnd))
        return CSize(0, 0);
    CRect window, client;
    ::GetWindowRect(m_pWnd->m_hWnd, &window);
    ::GetClientRect(m_pWnd->m_hWnd, &client);
    return CSize(window.Width() - client.Width(), window.Height() - client.Height());
}

// The track minimum is the client minimum plus the borders: a 300x200 minimum with 16x39 borders
// gives 316x239. An axis without freedom gets maximum equal to minimum, fixing that size; with
// freedom a maximum is set only when positive, otherwise the system's value stays.
void cdxCDynamicWnd::DoOnGetMinMaxInfo(MINMAXINFO* mmi) {
    if (m_disabled >= 1 || !IsWindow() || !mmi)
        return;
    const CSize border = GetBorderSize();
    mmi->ptMinTrackSize.x = m_minimumSize.cx + border.cx;
    mmi->ptMinTrackSize.y = m_minimumSize.cy + border.cy;
    if (m_freedom & fdHoriz) {
        if (m_maximumSize.cx > 0)
            mmi->ptMaxTrackSize.x = m_maximumSize.cx + border.cx;
    } else {
        mmi->ptMaxTrackSize.x = mmi->ptMinTrackSize.x;
    }
    if (m_freedom & fdVert) {
        if (m_maximumSize.cy > 0)
            mmi->ptMaxTrackSize.y = m_maximumSize.cy + border.cy;
    } else {
        mmi->ptMaxTrackSize.y = mmi->ptMinTrackSize.y;
    }
}

// Each sizing message restarts the timer, so the saved style returns only after kAntiFlickerPeriod
// milliseconds without sizing. SetClassLong changes the class, so every window of that class
// shares the style until then.
void cdxCDynamicWnd::StartAntiFlicker(bool edgeOnly) {
    if (!IsWindow() || !m_timerId)
        return;
    ::KillTimer(m_pWnd->m_hWnd, m_timerId);
    ::SetTimer(m_pWnd->m_hWnd, m_timerId, kAntiFlickerPeriod, nullptr);
    // Only the first sizing message of a drag picks the style; later ones in the same drag keep
    // it.
    if (m_classStyleChanged)
        return;
    // Dragging the right or bottom edge needs no full redraw; the other edges move the
    // whole client area.
    DWORD style = edgeOnly ? (m_savedClassStyle & ~static_cast<DWORD>(CS_HREDRAW | CS_VREDRAW))
                           : (m_savedClassStyle | CS_HREDRAW | CS_VREDRAW);
    ::SetClassLong(m_pWnd->m_hWnd, GCL_STYLE, static_cast<LONG>(style));
    m_classStyleChanged = true;
}

void cdxCDynamicWnd::DoOnTimer(UINT_PTR id) {
    if (!m_timerId || id != m_timerId || !IsWindow())
        return;
    ::KillTimer(m_pWnd->m_hWnd, m_timerId);
    if (m_classStyleChanged) {
        ::SetClassLong(m_pWnd->m_hWnd, GCL_STYLE, static_cast<LONG>(m_savedClassStyle));
        m_classStyleChanged = false;
    }
}

// Drops a destroyed child's entry; heard only when the class maps ON_WM_PARENTNOTIFY and the child
// does not suppress parent notification.
void cdxCDynamicWnd::DoOnParentNotify(UINT event, LPARAM data) {
    if (LOWORD(event) == WM_DESTROY && data)
        RemoveControl(reinterpret_cast<HWND>(data));
}

bool cdxCDynamicWnd::StretchWindow(CSize size) { return IsWindow() && StretchWindowBy(m_pWnd, size); }

// 10 percent of a 400x300 outer size adds 40x30; 0 leaves the size and reapplies the normal
// rectangle.
bool cdxCDynamicWnd::StretchWindow(int percent) {
    if (!IsWindow())
        return false;
    CSize outer = GetCurrentClientSize() + GetBorderSize();
    return StretchWindow(CSize(outer.cx * percent / 100, outer.cy * percent / 100));
}

bool StretchWindowBy(CWnd* pWnd, CSize size) {
    if (!pWnd || !::IsWindow(pWnd->m_hWnd))
        return false;
    CRect rect;
    if (!NormalRect(pWnd->m_hWnd, rect))
        return false;
    // A size of 5 moves left by -2 and right by +3; -5 moves left by +2 and right by -2.
    rect.left -= size.cx / 2;
    rect.top -= size.cy / 2;
    rect.right += (size.cx + 1) / 2;
    rect.bottom += (size.cy + 1) / 2;
    if (rect.IsRectEmpty())
        return false;
    return ::SetWindowPos(pWnd->m_hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), kMoveFlags) !=
           FALSE;
}

// ---- stored geometry ----

namespace {

// Without a non-empty registry key or profile file name nothing is read or written.
bool HasProfile() {
    CWinApp* app = AfxGetApp();
    return app && ((app->m_pszRegistryKey && *app->m_pszRegistryKey) ||
                   (app->m_pszProfileName && *app->m_pszProfileName));
}

}  // namespace

bool WriteWindowPlacementRecord(CWnd* pWnd, const CString& section) {
    if (!pWnd || !::IsWindow(pWnd->m_hWnd) || section.IsEmpty() || !HasProfile())
        return false;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!::GetWindowPlacement(pWnd->m_hWnd, &placement))
        return false;
    CWinApp* app = AfxGetApp();
    const RECT& r = placement.rcNormalPosition;
    // 0 for minimised, 1 for maximised, -1 otherwise; the stored rectangle is always the normal
    // one.
    const int state = placement.showCmd == SW_SHOWMINIMIZED || ::IsIconic(pWnd->m_hWnd) ? 0
                      : placement.showCmd == SW_SHOWMAXIMIZED || ::IsZoomed(pWnd->m_hWnd) ? 1
                                                                                         : -1;
    // "(valid)" is written 0 first and 1 last, so a record cut short by a failed write reads as
    // invalid.
    const struct {
        const char* key;
        int value;
    } values[] = {{"(valid)", 0},
                  {"Left", r.left},
                  {"Right", r.right},
                  {"Top", r.top},
                  {"Bottom", r.bottom},
                  {"Visibility", ::IsWindowVisible(pWnd->m_hWnd) ? 1 : 0},
                  {"State", state},
                  {"(valid)", 1}};
    for (const auto& v : values)
        if (!app->WriteProfileInt(section, v.key, v.value))
            return false;
    return true;
}

bool ReadWindowPlacementRecord(CWnd* pWnd, const CString& section, UINT flags) {
    if (!pWnd || !::IsWindow(pWnd->m_hWnd) || section.IsEmpty() || !HasProfile())
        return false;
    CWinApp* app = AfxGetApp();
    // Missing edge keys fall back to the window's current normal edges, and reversed edges are
    // swapped into order.
    if (static_cast<int>(app->GetProfileInt(section, "(valid)", 0)) != 1)
        return false;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!::GetWindowPlacement(pWnd->m_hWnd, &placement))
        return false;
    const int state = static_cast<int>(app->GetProfileInt(section, "State", -1));
    CRect rect(placement.rcNormalPosition);
    rect.left = static_cast<int>(app->GetProfileInt(section, "Left", rect.left));
    rect.right = static_cast<int>(app->GetProfileInt(section, "Right", rect.right));
    rect.top = static_cast<int>(app->GetProfileInt(section, "Top", rect.top));
    rect.bottom = static_cast<int>(app->GetProfileInt(section, "Bottom", rect.bottom));
    if (rect.left > rect.right)
        std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom)
        std::swap(rect.top, rect.bottom);
    UINT show = SW_SHOWNA;
    // Only with flags & 1 does a stored maximised or minimised state apply; flags & 2 applies the
    // stored visibility.
    if (flags & 1) {
        if (state == 1)
            show = SW_SHOWMAXIMIZED;
        else if (state == 0)
            show = SW_MINIMIZE;
    }
    // A stored state skips the repaint here; the placement then gets the stored rectangle as its
    // normal one, so restoring later returns there.
    pWnd->MoveWindow(rect, show == SW_SHOWNA);
    if (show != SW_SHOWNA) {
        placement.length = sizeof placement;
        ::GetWindowPlacement(pWnd->m_hWnd, &placement);
        placement.showCmd = show;
        placement.rcNormalPosition = rect;
        ::SetWindowPlacement(pWnd->m_hWnd, &placement);
    }
    if (flags & 2) {
        const int visibility = static_cast<int>(app->GetProfileInt(section, "Visibility", -1));
        if (visibility == 1)
            pWnd->ShowWindow(SW_SHOW);
        else if (visibility == 0)
            pWnd->ShowWindow(SW_HIDE);
    }
    return true;
}

CString cdxCDynamicWndEx::GetAutoPosSection() const { return CString("WindowPositions\\") + m_sAutoPosName; }

bool cdxCDynamicWndEx::WriteWindowPosition(const CString& section) { return WriteWindowPlacementRecord(Window(), section); }

bool cdxCDynamicWndEx::ReadWindowPosition(const CString& section, UINT flags) {
    return ReadWindowPlacementRecord(Window(), section, flags);
}

void cdxCDynamicWndEx::RestoreWindowPosition() {
    if (m_sAutoPosName.IsEmpty())
        return;
    // Both flags apply; without a valid record the window is centred and StretchWindow(0)
    // reapplies its size.
    if (!ReadWindowPosition(GetAutoPosSection(), 3) && IsWindow()) {
        Window()->CenterWindow();
        StretchWindow(0);
    }
}

void cdxCDynamicWndEx::StoreWindowPosition() {
    if (!m_sAutoPosName.IsEmpty() && IsWindow())
        WriteWindowPosition(GetAutoPosSection());
}
