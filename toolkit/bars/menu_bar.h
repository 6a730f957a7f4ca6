// The menu bar: a window's menu shown on a dockable cool toolbar. Every top-level item
// is a drop-down button; a click, Alt, F10 or the item's mnemonic drops its popup, and
// the arrow keys move between the items as in a menu bar the system draws. Over a
// maximised MDI child it shows the child's icon at its head and the child's buttons at
// its tail. Customised menus are kept per document type in the profile.
#pragma once

#include <vector>

#include "afxcoll.h"
#include "afxtempl.h"
#include "toolkit/bars/bitmap_menu.h"
#include "toolkit/bars/cool_toolbar.h"

class CDocTemplate;

// Private to the bar: open the popup of item WPARAM.
constexpr UINT WM_OX_MENUBAR_DROPITEM = 0x808D;
// To the frame after a menu was stored (0x8073) or loaded (0x8074): WPARAM the menu,
// LPARAM the profile section name.
constexpr UINT WM_OX_MENUSTATESAVED = 0x8073;
constexpr UINT WM_OX_MENUSTATELOADED = 0x8074;
// The customisation event of a popup shown, not tracked, in customise mode.
constexpr int ID_OXCUSTMB_SHOWPOPUP = 0x808E;
// The record event 0x808E points to.
struct OXMENUBARPOPUP {
    HMENU hMenu;
    UINT nFlags;
    int x;
    int y;
};

// The control-bar id a frame gives its menu bar (within the frame's control-bar range).
constexpr UINT ID_OX_MENUBAR = 0xE806;

// Hit codes of a point on the bar.
constexpr int OXMB_HIT_ICON = -5;
constexpr int OXMB_HIT_CLOSE = -4;
constexpr int OXMB_HIT_RESTORE = -3;
constexpr int OXMB_HIT_MINIMIZE = -2;
constexpr int OXMB_HIT_NONE = -1;

// Reads a stored menu (the profile's "MenuItems" value) into a tree without touching any
// menu. FALSE, with nothing read, when the bytes run out, a count cannot fit in them, the
// menus nest deeper than 16 or hold more than 1,000 items in all.
struct COXStoredMenuItem {
    int nType = 0;
    int nID = 0;
    CString strText;
    BOOL bPopup = FALSE;
    std::vector<COXStoredMenuItem> children;
};
BOOL ReadStoredMenu(const BYTE* pData, UINT nSize, std::vector<COXStoredMenuItem>& items);

class COXMenuBar : public COXCoolToolBar, public COXMenuBarSkinClient {
    DECLARE_DYNAMIC(COXMenuBar)
public:
    // Throws the not-supported exception below common controls 4.71.
    COXMenuBar();
    ~COXMenuBar() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = ID_OX_MENUBAR) override;
    AFX_HIDES_BASE_CREATE_END

    BOOL SetMenu(HMENU hMenu);
    HMENU GetMenu() const { return m_hMenu; }
    CString GetMenuItemText(int nIndex) const;
    // The first menu bar among pWnd and its children (depth first); pWnd NULL: the
    // thread's main window.
    static COXMenuBar* FindMenuBar(CWnd* pWnd = nullptr);
    BOOL IsInMenuMode() const { return m_bMenuMode; }
    HICON GetMDIIcon() const { return m_hIcon; }
    void SetStretch(BOOL bStretch) { m_bStretch = bStretch; }
    void SetStretchAlways(BOOL bStretchAlways) { m_bStretchAlways = bStretchAlways; }

    // Keys routed by the frame; nChar 0 is the menu key alone (Alt or F10). TRUE when
    // the key was used.
    BOOL HandleMenuKey(UINT nChar);
    BOOL SetMenuMode(BOOL bOn, int nHot);
    int HitTest(CPoint point) const;
    int GetDroppedItem() const { return m_nDroppedItem; }
    // Places the MDI child's buttons; the strip they take (0 without a maximised child).
    int CalcMDIButtons();

    BOOL SaveMenuState(HMENU hMenu, LPCTSTR lpszName);
    BOOL LoadMenuState(HMENU hMenu, LPCTSTR lpszName);
    static CString MenuSection(LPCTSTR lpszName);
    BOOL SaveBarState(LPCTSTR lpszSubKey, LPCTSTR lpszValueName, BOOL bProperties = TRUE) override;
    // The current menu counts as changed by customising (its items were edited outside
    // the bar, in a popup), so the next save of the bar's state stores it.
    void MarkCurrentMenuChanged();
    BOOL IsMenuChanged(HMENU hMenu) const;
    BOOL IsCustomizable(BOOL bAdvanced) const override { return bAdvanced; }
    void DisplayCustomizeButtonContextMenu(int nIndex, CPoint point) override;
    void DeleteButton(int nIndex) override;
    HMENU GetWindowMenuPopup() const { return m_hWindowMenu; }

    BOOL RebuildButtons(BOOL bRecalc = TRUE);
    void UpdateMenuFont(BOOL bRedraw);
    // The number of menu bars alive and whether the shared mouse hook is in place.
    static int GetLiveMenuBarCount();
    static BOOL IsMouseHookInstalled();

    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
    virtual void DrawMDIButtons(CDC* pDC);
    // Fills hMenu from an item stream of nSize bytes, inserting from nPos on. A stream
    // that runs out, nests too deep or holds too many items changes nothing (FALSE).
    virtual BOOL BuildMenu(const BYTE* pData, UINT nSize, HMENU hMenu, int nPos);

    // COXMenuBarSkinClient (and, through it, what the cool toolbar already answers).
    CToolBar* GetToolBar() override { return this; }
    BOOL IsCool() override { return m_bCool; }
    COLORREF GetStateColor(int nState, int nPart) override { return COXCoolToolBar::GetStateColor(nState, nPart); }
    BOOL IsSeparatorDrawn() override { return m_bSeparator; }
    BOOL IsDropDownArrowShown() override { return IsDropDownArrow(); }
    int GetCustomizedButtonIndex() override { return m_nCustomizedButton; }
    BOOL IsCustomButtonAt(int nIndex) override { return IsCustomButton(nIndex); }
    int GetDropDownItem() override { return m_nDropDownItem; }
    void ResetDropDownItem() override { m_nDropDownItem = -1; }
    void DrawBarSeparator(CDC* pDC, CRect& rect) override { DrawSeparator(pDC, rect); }
    void DrawBarCustomizeFrame(CDC* pDC, CRect& rect) override { DrawCustomizeFrame(pDC, rect); }
    CMDIFrameWnd* GetFrameWnd() override { return dynamic_cast<CMDIFrameWnd*>(m_pFrameWnd); }
    CWnd* GetActiveChild() override;
    CRect GetMDIButtonRect(int nIndex) override;
    int GetPressedMDIButton() override { return m_nPressedMDIButton; }

protected:
    CSize CalcLayout(DWORD dwMode, int nLength = -1) override;
    CSize CalcSize(TBBUTTON* pData, int nCount) override;
    void GetExtraMargins(CRect& rect, DWORD dwMode) override;
    void DrawExtraNonClient(CDC* pDC, CRect& rect) override;
    void OnFloatingChanged(BOOL bFloating) override;
    void OnDockSideChanged(DWORD dwDockSide) override;

    void RecalcButtonWidths();
    void UpdateMDIIcon(BOOL bRedraw);
    void RedrawMDIButtons();
    void DisplayPopupMenu(int nIndex);
    void OnPopupClosed();
    void SaveCurrentMenuState();
    int SystemMenuIndex() const;
    int PreviousItem(int nItem) const;
    int NextItem(int nItem, BOOL bCheckVisible) const;
    int CheckVisible(int nItem) const;
    BOOL IsCommandItem(int nIndex) const;
    void SendMenuSelect(int nItem);
    CWnd* LayoutFrame() const;
    BOOL IsHorizontalBar() const { return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }
    BOOL ReadMenu(const std::vector<COXStoredMenuItem>& items, HMENU hMenu);
    void WriteMenu(CArchive& ar, HMENU hMenu);
    UINT TrackPopup(HMENU hPopup, UINT nFlags, CPoint point, const CRect& rectButton, int nIndex, int nPlacement);
    static LRESULT CALLBACK MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MenuFilterProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MenuWatchProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MenuWatchRetProc(int nCode, WPARAM wParam, LPARAM lParam);

    HMENU m_hWindowMenu = nullptr;
    HMENU m_hMenu = nullptr;
    int m_nDroppedItem = -1;
    int m_nNextDropItem = -1;
    int m_nClosedItem = -1;
    BOOL m_bStretchAlways = FALSE;
    BOOL m_bReturnToMenuMode = FALSE;
    BOOL m_bStretch = TRUE;
    CWnd* m_pFrameWnd = nullptr;
    CMap<TCHAR, TCHAR, int, int> m_mapMnemonics{10};
    CRect m_rectCloseBtn;
    CRect m_rectRestoreBtn;
    CRect m_rectMinimizeBtn;
    int m_nPressedMDIButton = -1;
    // The mouse was pressed on an MDI button and is held.
    BOOL m_bTrackingMDIButton = FALSE;
    BOOL m_bMenuMode = FALSE;
    CFont m_font;
    BOOL m_bFontCreated = FALSE;
    CMap<HMENU, HMENU, CDocTemplate*, CDocTemplate*> m_mapMenuTemplates{10};
    CMap<HMENU, HMENU, int, int> m_mapChangedMenus{10};
    CArray<HMENU, HMENU> m_arrCreatedMenus;
    UINT_PTR m_nDragTimer = 0;
    int m_nDragCandidate = -1;
    COXMenuSkin* m_pMenuSkin = nullptr;
    // While a popup is tracked: how deep its submenus are open and whether the item
    // selected at the deepest level opens a submenu, so that Left and Right act on the
    // submenus first and move along the bar only at the first level.
    int m_nPopupDepth = 0;
    BOOL m_bSelectedItemIsPopup = FALSE;

    afx_msg LRESULT OnNcLButtonDownMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTestMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuBarLButtonDblClk(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuBarLButtonDown(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuBarLButtonUp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuBarRButtonDown(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuBarMouseMove(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcLButtonDblClkMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnKillFocusMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuBarSettingChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTimerMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCreateMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcMouseMoveMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSizeMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuBarIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnKeyDownMsg(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUpdateMenuItem(CCmdUI* pCmdUI);
    afx_msg BOOL OnMenuBarDropDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnDropItem(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCustomizeDelete();
    afx_msg BOOL OnMenuBarBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()
};

// Frames that carry a menu bar instead of a system-drawn menu: the window's own menu is
// moved onto the bar, and the menu key, F10, Alt with a mnemonic and the keys of menu
// mode reach the bar.
class COXMenuBarFrameRouter {
public:
    // The frame's menu goes onto the bar and the frame itself shows none.
    static void TakeFrameMenu(CFrameWnd* pFrame, COXMenuBar& bar);
    // From the frame's WM_SYSCOMMAND; TRUE when the bar took SC_KEYMENU.
    static BOOL RouteSysCommand(COXMenuBar& bar, UINT nID, LPARAM lParam);
    // For a frame of another class: its window procedure is subclassed so that its menu
    // keys reach the bar, until the frame or the bar goes.
    static BOOL RouteFrameKeys(CFrameWnd* pFrame, COXMenuBar& bar);
    static void StopRouting(HWND hFrame);
};

class COXMenuBarFrameWnd : public CFrameWnd {
    DECLARE_DYNAMIC(COXMenuBarFrameWnd)
public:
    COXMenuBar& GetMenuBar() { return m_menuBar; }

    void OnUpdateFrameMenu(HMENU hMenuAlt) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    COXMenuBar m_menuBar;
};

class COXMenuBarMDIFrameWnd : public CMDIFrameWnd {
    DECLARE_DYNAMIC(COXMenuBarMDIFrameWnd)
public:
    COXMenuBar& GetMenuBar() { return m_menuBar; }

    void OnUpdateFrameMenu(HMENU hMenuAlt) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    COXMenuBar m_menuBar;
};
