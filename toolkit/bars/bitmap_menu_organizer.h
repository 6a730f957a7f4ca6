// The bitmap menu organizer: attached to one frame, it turns every popup the frame opens
// into a bitmap menu with images from the frame's toolbars (or given by the program),
// answers the frame's owner-draw and mnemonic messages for them, and keeps personalised
// menus: commands and submenus marked hidden are taken out while a menu is open, and an
// expander item brings them back. The marks are kept in the profile.
#pragma once

#include "afxcoll.h"
#include "afxtempl.h"
#include "afxwin.h"
#include "toolkit/bars/bitmap_menu.h"

// An item taken out of a personalised menu while it is open.
struct _tagOXSAVEDMENUITEM {
    int nPosition = 0;
    MENUITEMINFO miInfo{};
    CString strText;
};

// Saved items live only while a menu is open; they are never stored in an archive.
template <>
inline void SerializeElements<_tagOXSAVEDMENUITEM>(CArchive&, _tagOXSAVEDMENUITEM*, INT_PTR) {}

class COXArrSavedMenuItem : public CArray<_tagOXSAVEDMENUITEM, _tagOXSAVEDMENUITEM&> {
public:
    COXArrSavedMenuItem() = default;
    COXArrSavedMenuItem(const COXArrSavedMenuItem& other) { Append(other); }
    COXArrSavedMenuItem& operator=(const COXArrSavedMenuItem& other) {
        if (this != &other) {
            RemoveAll();
            Append(other);
        }
        return *this;
    }
};

template <>
inline void SerializeElements<COXArrSavedMenuItem>(CArchive&, COXArrSavedMenuItem*, INT_PTR) {}

// One open popup level: its menu and where it stands on the screen.
struct _tagOXPOPUPMENUTRACE {
    HMENU hMenu = nullptr;
    int nLeft = 0;
    int nTop = 0;
};

class COXBitmapMenuOrganizer : public CObject {
    DECLARE_DYNAMIC(COXBitmapMenuOrganizer)
public:
    COXBitmapMenuOrganizer();
    ~COXBitmapMenuOrganizer() override;

    virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    virtual LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    virtual void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void ConvertMenu(COXBitmapMenu* pMenu, BOOL bHide);
    virtual void RestoreMenu(COXBitmapMenu* pMenu, BOOL bRestoreText);
    // Personalised menus on or off; every converted menu's popup window lays itself out
    // again on a change.
    virtual void SetRecentlyUsedMode(BOOL bOn);
    virtual BOOL HideCommand(UINT nID);
    virtual BOOL HideSubmenu(HMENU hMenu);
    virtual BOOL ShowCommand(UINT nID);
    virtual BOOL ShowSubmenu(HMENU hMenu);
    virtual BOOL SaveRUContents(CArchive& ar);
    virtual BOOL LoadRUContents(CArchive& ar);
    virtual BOOL SaveRUSubmenuContents(CArchive& ar, HMENU hRootMenu);
    virtual BOOL LoadRUSubmenuContents(CArchive& ar, HMENU hRootMenu);

    BOOL AttachFrameWnd(CFrameWnd* pFrameWnd);
    CFrameWnd* DetachFrameWnd();
    CFrameWnd* GetFrameWnd() const { return m_pFrameWnd; }
    static COXBitmapMenuOrganizer* FindOrganizer(HWND hWnd);

    COXImageInfo* GetImageInfo(UINT nCommandID) const;
    BOOL IsTopLevelSubmenu(HMENU hMenu) const;
    void SetCheckImages(int cx, int cy, UINT nCheckBitmapID, UINT nBulletBitmapID);

    BOOL SetMenuImage(UINT nCommandID, UINT nBitmapID, int cx);
    BOOL SetMenuImage(UINT nCommandID, CBitmap* pBitmap, COLORREF crMask, int cx, int cy);
    BOOL SetMenuIcon(UINT nCommandID, HICON hIcon, int cx, int cy);
    // The icon resource (a name or MAKEINTRESOURCE) in a list of its own, at the system's
    // icon size.
    BOOL SetMenuIcon(UINT nCommandID, LPCTSTR lpszIconResource);
    BOOL SetMenuIcon(UINT nCommandID, UINT nIconID) { return SetMenuIcon(nCommandID, MAKEINTRESOURCE(nIconID)); }
    // Hot images go into the list of the command's image, which must exist already.
    BOOL SetMenuHotImage(UINT nCommandID, CBitmap* pBitmap, COLORREF crMask);
    BOOL SetMenuHotImage(UINT nCommandID, LPCTSTR lpszBitmapResource);
    BOOL SetMenuHotImage(UINT nCommandID, UINT nBitmapID) {
        return SetMenuHotImage(nCommandID, MAKEINTRESOURCE(nBitmapID));
    }
    BOOL SetMenuHotIcon(UINT nCommandID, HICON hIcon);
    BOOL SetMenuHotIcon(UINT nCommandID, LPCTSTR lpszIconResource);
    BOOL SetMenuHotIcon(UINT nCommandID, UINT nIconID) { return SetMenuHotIcon(nCommandID, MAKEINTRESOURCE(nIconID)); }
    BOOL AutoSetMenuImages();

    void SetCustomizeMode(BOOL bOn, HWND hWndNotify = nullptr);
    BOOL IsInCustomizeMode() const { return m_bCustomizeMode; }
    BOOL IsRecentlyUsedMode() const { return m_bRecentlyUsed; }
    BOOL IsShowingAllItems() const { return m_bShowAll; }
    BOOL IsItemShown(CMenu* pMenu, int nPosition) const;
    BOOL IsCommandHidden(UINT nID) const;
    BOOL IsSubmenuHidden(HMENU hMenu) const;

    BOOL SaveRUState(LPCTSTR lpszSection = nullptr);
    BOOL LoadRUState(LPCTSTR lpszSection = nullptr);
    BOOL SaveRUSubmenuState(HMENU hRootMenu, LPCTSTR lpszSection = nullptr);
    BOOL LoadRUSubmenuState(HMENU hRootMenu, LPCTSTR lpszSection = nullptr);

    // Deletes the image lists and records and restores every converted menu.
    void Empty(BOOL bRestoreMenus = TRUE);

    // A popup menu made by an item stream, destroyed with the organizer.
    void AddCreatedPopupMenu(HMENU hMenu) { m_arrCreatedPopupMenus.Add(hMenu); }
    // The converted menus, for the bitmap menus that re-convert themselves.
    BOOL IsConverted(COXBitmapMenu* pMenu) const { return m_BitmapMenuList.Find(pMenu) != nullptr; }
    int GetPopupLevel() const { return m_nCurrentPopupLevel; }

protected:
    static LRESULT CALLBACK GlobalMenuWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MenuMouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MenuKeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    void OnShowAllItems();
    void OnMenuCommand(UINT nID);
    void RemoveTraceFrom(int nLevel);
    void InstallHooks();
    void RemoveHooks();
    void RestoreAllMenus();
    HWND PopupWindowOf(HMENU hMenu) const;
    COXImageInfo* EnsureImageInfo(UINT nCommandID, CImageList* pImageList, int nIndex);
    // Adds an icon to the list of the command's image as its hot image.
    BOOL AddHotIcon(UINT nCommandID, HICON hIcon);
    CImageList* MakeImageList(const CString& strKey);
    static CString NumberKey(UINT nValue);
    // The key of a list made from a resource: its number, or its name and 0x7F.
    static CString ResourceKey(LPCTSTR lpszResource);
    COXBitmapMenu* FindBitmapMenu(CMenu* pMenu, UINT nID) const;
    void SavePath(CArchive& ar, HMENU hRoot, HMENU hTarget) const;

    CMap<CString, LPCTSTR, CImageList*, CImageList*> m_mapImageLists{17};
    CMap<DWORD, DWORD, COXImageInfo*, COXImageInfo*> m_mapImageInfo{17};
    CFrameWnd* m_pFrameWnd = nullptr;
    HWND m_hWnd = nullptr;
    WNDPROC m_pfnSuper = nullptr;
    CImageList m_DefaultImgList;
    BOOL m_bCustomizeMode = FALSE;
    HWND m_hWndCustomizeNotify = nullptr;
    CList<COXBitmapMenu*, COXBitmapMenu*> m_BitmapMenuList{10};
    BOOL m_bRecentlyUsed = FALSE;
    CMap<UINT, UINT, DWORD, DWORD> m_mapHiddenCommands{17};
    CMap<HMENU, HMENU, DWORD, DWORD> m_mapHiddenSubmenus{17};
    CMap<COXBitmapMenu*, COXBitmapMenu*, COXArrSavedMenuItem, COXArrSavedMenuItem&> m_mapSavedItems{17};
    CArray<_tagOXPOPUPMENUTRACE, _tagOXPOPUPMENUTRACE&> m_arrPopupTrace;
    BOOL m_bInMenuLoop = FALSE;
    int m_nCurrentPopupLevel = 0;
    CMap<HMENU, HMENU, HWND, HWND> m_mapPopupWindows{17};
    CArray<HMENU, HMENU> m_arrCreatedPopupMenus;
    BOOL m_bShowAll = FALSE;
};
