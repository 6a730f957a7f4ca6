/*
 * Binds menu handles to CMenu objects through a per-thread handle map, the same way windows are
 * bound. Attach, CreateMenu and LoadMenu register a permanent object. FromHandle makes a temporary
 * object for a handle that nobody attached, and keeps it until DeleteTempMap. The member calls
 * pass straight to the window system's menu functions on m_hMenu. While a popup is tracked, a
 * scoped record in the thread state names the menu and its owner, so CWnd's WM_MEASUREITEM handler
 * can find the menu object of an owner-drawn item; WM_DRAWITEM finds it from the handle carried in
 * the message.
 */
#include "platform/mfc/menu.h"

#include "platform/core/cstring.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/handle_map.h"
#include "platform/mfc/wnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// The map is thread_local, so a handle attached on one thread is not found from another. The first
// lambda makes the temporary object for an unmapped handle. The second clears the handle of an
// object the map lets go, so a later DestroyMenu on that object returns FALSE instead of
// destroying a menu it never owned.
CHandleMap<HMENU, CMenu>& MenuMap() {
    thread_local CHandleMap<HMENU, CMenu> map(
        [](HMENU h) {
            auto* pMenu = new CMenu;
            pMenu->m_hMenu = h;
            return pMenu;
        },
        [](CMenu* pMenu) { pMenu->m_hMenu = nullptr; });
    return map;
}

}  // namespace

CMenu* AfxMenuFromHandle(HMENU hMenu) { return CMenu::FromHandle(hMenu); }

CMenu::CMenu() : m_hMenu(nullptr) {}
// An attached menu is owned by its object: destroying the object destroys the menu, so call Detach
// first to keep the handle alive.
CMenu::~CMenu() { DestroyMenu(); }

// Returns the permanent object if one is attached, else a temporary one that DeleteTempMap
// deletes; do not keep that pointer past it.
CMenu* CMenu::FromHandle(HMENU hMenu) { return MenuMap().FromHandle(hMenu); }
// Null when no permanent object is attached; this never makes a temporary one.
CMenu* CMenu::FromHandlePermanent(HMENU hMenu) { return MenuMap().LookupPermanent(hMenu); }
void CMenu::DeleteTempMap() { MenuMap().DeleteTemp(); }

// A null handle is refused with FALSE and nothing changes. Registering this object as permanent is
// what lets FromHandle and the owner-draw handlers below reach it, along with its derived DrawItem
// and MeasureItem.
BOOL CMenu::Attach(HMENU hMenu) {
    if (!hMenu)
        return FALSE;
    m_hMenu = hMenu;
    MenuMap().SetPermanent(hMenu, this);
    return TRUE;
}

// Takes the handle out of the map and hands it to the caller, who then owns it; an empty object
// gives null.
HMENU CMenu::Detach() {
    HMENU hMenu = m_hMenu;
    if (hMenu)
        MenuMap().RemoveHandle(hMenu, this);
    m_hMenu = nullptr;
    return hMenu;
}

// The base owner-draw hooks do nothing; derived menus override them.
void CMenu::DrawItem(tagDRAWITEMSTRUCT*) {}
void CMenu::MeasureItem(tagMEASUREITEMSTRUCT*) {}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // The zeroed 1024-char buffer leaves rString empty when the call fails, and longer text is cut
    // to the buffer size. The return is the length the inner call reports.
    char buffer[1024] = {};
    int length = GetMenuString(nIDItem, buffer, sizeof buffer, nFlags);
    rString = buffer;
    return length;
}

// MAKEINTRESOURCE turns the numeric id into the resource-name form that the string overload takes.
BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }

#if __has_include("platform/user/menu.h")

HMENU CWnd::GetMenuHandle() const { return ::GetMenu(m_hWnd); }
// May return a temporary object; see FromHandle.
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
// A null pMenu removes the window's menu.
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }

// A failed system call yields a null handle, which Attach turns into FALSE.
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
// Loads from the module that AfxGetResourceHandle names.
BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) { return Attach(::LoadMenu(AfxGetResourceHandle(), lpszResourceName)); }
// Detach runs before the system call, so the map no longer names this object even if destroying
// fails.
BOOL CMenu::DestroyMenu() {
    if (!m_hMenu)
        return FALSE;
    return ::DestroyMenu(Detach());
}
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const {
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
// Wraps the popup via FromHandle, so the result may be a temporary object.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
#if __has_include("platform/user/menu_loop.h")
namespace {
// While a popup is tracked the thread remembers it, so the owner's WM_MEASUREITEM can
// find the menu object of an item that is not in the owner's own menu.
class TrackingScope {
public:
    // Saves the thread's previous tracking window and menu, so that nested tracking restores the
    // outer values when it ends.
    TrackingScope(HMENU hMenu, CWnd* pWnd) {
        _AFX_THREAD_STATE* state = AfxGetThreadState();
        m_hOldWindow = state->m_hTrackingWindow;
        m_hOldMenu = state->m_hTrackingMenu;
        state->m_hTrackingWindow = pWnd ? pWnd->m_hWnd : nullptr;
        state->m_hTrackingMenu = hMenu;
    }
    ~TrackingScope() {
        _AFX_THREAD_STATE* state = AfxGetThreadState();
        state->m_hTrackingWindow = m_hOldWindow;
        state->m_hTrackingMenu = m_hOldMenu;
    }
    TrackingScope(const TrackingScope&) = delete;
    TrackingScope& operator=(const TrackingScope&) = delete;

private:
    HWND m_hOldWindow;
    HMENU m_hOldMenu;
};
}  // namespace

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    // The scope spans the whole call, which returns only when the popup closes, so every
    // WM_MEASUREITEM sent while it is open sees this menu.
    TrackingScope scope(m_hMenu, pWnd);
    // The 0 fills the system call's reserved argument.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}
BOOL CMenu::TrackPopupMenuEx(UINT nFlags, int x, int y, CWnd* pWnd, tagTPMPARAMS* lptpm) {
    TrackingScope scope(m_hMenu, pWnd);
    return ::TrackPopupMenuEx(m_hMenu, nFlags, x, y, pWnd ? pWnd->m_hWnd : nullptr, lptpm);
}
#else
BOOL CMenu::TrackPopupMenu(UINT, int, int, CWnd*, LPCRECT) { return FALSE; }
BOOL CMenu::TrackPopupMenuEx(UINT, int, int, CWnd*, tagTPMPARAMS*) { return FALSE; }
#endif

namespace {
// The menu object of the popup, at any depth of `hMenu`, that holds the command `nID`;
// null when no popup holds it or its popup has no permanent object.
CMenu* FindPopupMenuFromId(HMENU hMenu, UINT nID) {
    // Searches depth first, in item order. Example: a bar whose File popup holds ID 100 — the loop
    // reaches File, recurses, matches the item and returns File's permanent object. A submenu that
    // yields nothing falls through to the next item, and with duplicate ids the first match wins.
    // Items that open a popup are only searched, never compared with nID.
    const int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        if (HMENU hPopup = ::GetSubMenu(hMenu, i)) {
            if (CMenu* found = FindPopupMenuFromId(hPopup, nID))
                return found;
        } else if (::GetMenuItemID(hMenu, i) == nID) {
            return CMenu::FromHandlePermanent(hMenu);
        }
    }
    return nullptr;
}
}  // namespace

// An owner-drawn menu item is drawn and measured by its menu's object, as a control
// is by its own; everything else takes the default handling.
void CWnd::OnDrawItem(int, tagDRAWITEMSTRUCT* lpDrawItemStruct) {
    // For menus, the hwndItem field carries the menu handle. Only permanent objects are used; a
    // temporary one would only have the empty base DrawItem.
    if (lpDrawItemStruct && lpDrawItemStruct->CtlType == ODT_MENU) {
        if (CMenu* pMenu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem))) {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    }
    Default();
}

void CWnd::OnMeasureItem(int, tagMEASUREITEMSTRUCT* lpMeasureItemStruct) {
    // The measure message carries only the item id and no menu. The id is therefore searched in
    // the tracked popup if one is open, else in this window's menu bar.
    if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU) {
        _AFX_THREAD_STATE* state = AfxGetThreadState();
        HMENU hMenu = state->m_hTrackingMenu ? state->m_hTrackingMenu : GetMenuHandle();
        if (CMenu* pMenu = hMenu ? FindPopupMenuFromId(hMenu, lpMeasureItemStruct->itemID) : nullptr) {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    }
    Default();
}

#else

// Without the window system's menus every call fails as the system's would with a bad handle.
HMENU CWnd::GetMenuHandle() const { return nullptr; }
CMenu* CWnd::GetMenu() const { return nullptr; }
BOOL CWnd::SetMenu(CMenu*) { return FALSE; }
void CWnd::DrawMenuBar() {}
BOOL CMenu::CreateMenu() { return FALSE; }
BOOL CMenu::CreatePopupMenu() { return FALSE; }
BOOL CMenu::LoadMenu(LPCTSTR) { return FALSE; }
// Still detaches, so the object and the map stop naming the handle.
BOOL CMenu::DestroyMenu() {
    Detach();
    return FALSE;
}
BOOL CMenu::AppendMenu(UINT, UINT_PTR, LPCTSTR) { return FALSE; }
BOOL CMenu::InsertMenu(UINT, UINT, UINT_PTR, LPCTSTR) { return FALSE; }
BOOL CMenu::ModifyMenu(UINT, UINT, UINT_PTR, LPCTSTR) { return FALSE; }
BOOL CMenu::RemoveMenu(UINT, UINT) { return FALSE; }
BOOL CMenu::DeleteMenu(UINT, UINT) { return FALSE; }
UINT CMenu::EnableMenuItem(UINT, UINT) { return static_cast<UINT>(-1); }
UINT CMenu::CheckMenuItem(UINT, UINT) { return static_cast<UINT>(-1); }
BOOL CMenu::CheckMenuRadioItem(UINT, UINT, UINT, UINT) { return FALSE; }
UINT CMenu::GetMenuState(UINT, UINT) const { return static_cast<UINT>(-1); }
UINT CMenu::GetMenuItemID(int) const { return static_cast<UINT>(-1); }
int CMenu::GetMenuItemCount() const { return -1; }
int CMenu::GetMenuString(UINT, LPTSTR lpString, int nMaxCount, UINT) const {
    // Empties the caller's buffer when it has room, so it holds a valid empty string.
    if (lpString && nMaxCount > 0)
        lpString[0] = '\0';
    return 0;
}
CMenu* CMenu::GetSubMenu(int) const { return nullptr; }
BOOL CMenu::SetDefaultItem(UINT, BOOL) { return FALSE; }
BOOL CMenu::TrackPopupMenu(UINT, int, int, CWnd*, LPCRECT) { return FALSE; }
BOOL CMenu::TrackPopupMenuEx(UINT, int, int, CWnd*, tagTPMPARAMS*) { return FALSE; }
void CWnd::OnDrawItem(int, tagDRAWITEMSTRUCT*) { Default(); }
void CWnd::OnMeasureItem(int, tagMEASUREITEMSTRUCT*) { Default(); }

#endif
