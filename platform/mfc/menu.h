// CMenu: a C++ object bound to a menu handle, with the same permanent and temporary
// maps as windows. Owner-drawn menus derive from it and override DrawItem/MeasureItem.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/object.h"
#include "platform/core/wintypes.h"
#if __has_include("platform/user/menu.h")
#include "platform/user/menu.h"
#else
// Fallback values for the menu flags when the system menu header is absent, so callers still
// compile; in that case every CMenu call fails anyway.
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_HILITE 0x00000080L
#endif

// Only pointers to these types appear here, so forward declarations are enough.
struct tagDRAWITEMSTRUCT;
struct tagMEASUREITEMSTRUCT;
struct tagTPMPARAMS;
class CWnd;

// Derive from this class and override DrawItem and MeasureItem for owner-drawn items. The object
// must be attached (permanent) for the owner's draw and measure handlers to call those overrides.
class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu();
    ~CMenu() override;

    // Null when nothing is attached. The object owns the handle, except a temporary made by
    // FromHandle.
    HMENU m_hMenu;
    // Lets a CMenu be passed wherever an HMENU is expected.
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }

    static CMenu* FromHandle(HMENU hMenu);
    static CMenu* FromHandlePermanent(HMENU hMenu);
    // Deletes the temporary objects that FromHandle made on this thread; pointers to them become
    // invalid.
    static void DeleteTempMap();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    UINT GetMenuItemID(int nPos) const;
    int GetMenuItemCount() const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
    BOOL TrackPopupMenuEx(UINT nFlags, int x, int y, CWnd* pWnd, tagTPMPARAMS* lptpm);
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);

    virtual void DrawItem(tagDRAWITEMSTRUCT* lpDrawItemStruct);
    virtual void MeasureItem(tagMEASUREITEMSTRUCT* lpMeasureItemStruct);
};
