// The customize page on which the user rearranges the program's commands: a tree of
// every command the menus, the document types' menus, the toolbars and the windows placed
// on toolbars offer, each with its image, from which the user drags entries onto any
// toolbar or menu. While the page shows, the main frame's cool toolbars and its bitmap
// menus are in customize mode; two boxes choose whether menus show icons and only the
// recently used items. The toolbars' buttons and the recently used items are kept in the
// profile.
#pragma once

#include "afxcmn.h"
#include "afxole.h"
#include "afxtempl.h"
#include "controls/pickers/ox_bitmap_button.h"
#include "toolkit/bars/bitmap_menu_organizer.h"
#include "toolkit/bars/cool_toolbar.h"
#include "toolkit/bars/menu_bar.h"
#include "toolkit/customize/button_appearance_dialog.h"
#include "toolkit/customize/customize_page.h"
#include "toolkit/edits/separator.h"

// Template, texts and pictures of the page.
constexpr UINT IDD_OX_PAGE_COMMANDS = 26010;
constexpr UINT IDS_OX_CSTMZECOMMANDSTITLE = 26620;
constexpr UINT IDS_OX_CSTMZECOMMANDSTOOLTIP = 26621;
constexpr UINT IDB_OX_CUSTOMIZE_COMMANDS = 26028;
constexpr UINT IDI_OX_CUSTOMIZE_POPUPMENU = 26020;
constexpr UINT IDI_OX_CUSTOMIZE_NEWMENU = 26029;
constexpr UINT IDI_OX_CUSTOMIZE_SEPARATOR = 26023;
constexpr UINT IDI_OX_CUSTOMIZE_COMMAND = 26026;
constexpr UINT IDI_OX_CUSTOMIZE_TOOLBARWINDOW = 26032;
constexpr UINT IDS_OX_CSTMZECOMMANDS_NEWMENU = 26890;
constexpr UINT IDS_OX_CSTMZECOMMANDS_SEPARATOR = 26891;
constexpr UINT IDS_OX_CSTMZECOMMANDS_TOOLBARWINDOWS = 26892;
constexpr UINT IDS_OX_CSTMZECOMMANDS_SEPARATORDESC = 26893;
constexpr UINT IDS_OX_CSTMZECOMMANDS_POPUPDESC = 26894;
constexpr UINT IDS_OX_CSTMZECOMMANDS_NEWMENUDESC = 26895;
constexpr UINT IDS_OX_CSTMZECOMMANDS_WINDOWSDESC = 26896;
constexpr UINT IDS_OX_CSTMZECOMMANDS_WINDOWDESC = 26897;
// Its controls.
constexpr UINT IDC_OX_SEPARATOR_COMMANDS = 26111;
constexpr UINT IDC_OX_TREE_COMMANDS = 26112;
constexpr UINT IDC_OX_SEPARATOR_DESCRIPTION = 26113;
constexpr UINT IDC_OX_STATIC_DESCRIPTION = 26114;
constexpr UINT IDC_OX_BUTTON_MODIFY_SELECTION = 26115;
constexpr UINT IDC_OX_CHECK_SHOW_ICONS = 26117;
constexpr UINT IDC_OX_CHECK_RECENTLY_USED = 26236;
constexpr UINT IDC_OX_SEPARATOR_MENUS = 26088;
constexpr UINT IDC_OX_STATIC_PREVIEW = 26247;

// What a tree entry is (its item data); any other value is a command id.
constexpr LPARAM OXCMD_ENTRY_SEPARATOR = 0;
constexpr LPARAM OXCMD_ENTRY_POPUP = -1;
constexpr LPARAM OXCMD_ENTRY_NEWMENU = -2;
constexpr LPARAM OXCMD_ENTRY_WINDOWS = -3;
// The tree images of the entries that are not commands; command images follow them.
constexpr int OXCMD_IMAGE_POPUP = 0;
constexpr int OXCMD_IMAGE_NEWMENU = 1;
constexpr int OXCMD_IMAGE_SEPARATOR = 2;
constexpr int OXCMD_IMAGE_COMMAND = 3;
constexpr int OXCMD_IMAGE_WINDOW = 4;
constexpr int OXCMD_FIRST_COMMAND_IMAGE = 5;

class COXCustomizeCommandsPage : public COXCustomizePage {
    DECLARE_DYNCREATE(COXCustomizeCommandsPage)
public:
    COXCustomizeCommandsPage();
    ~COXCustomizeCommandsPage() override;

    // The owner's set-up before the dialog shows the page: collects the commands and
    // their images, prepares the frame's toolbars for customizing and reads the stored
    // choices (the arguments are the defaults).
    virtual BOOL LoadFromProfile(UINT nBitmapID, COLORREF clrMask, BOOL bShowIconsInMenu,
                                 BOOL bShowOnlyRecentlyUsedMenuItems, LPCTSTR lpszProfileName);
    virtual COXBitmapMenuOrganizer* GetBitmapMenuOrganizer() { return &m_menuOrganizer; }
    virtual BOOL SaveToolbarState(CToolBar* pBar);
    virtual BOOL LoadToolbarState(CToolBar* pBar);
    // Prepares a toolbar (a new one, say) for customizing with the page's commands.
    virtual void SetupToolbar(CToolBar* pBar);
    virtual BOOL AddCustomCommand(UINT nCmdID, UINT nTextID, int nImage, UINT nTooltipID);
    // Adds a command no menu offers; its text is a path of tab-separated tree entries.
    virtual BOOL AddCustomCommand(UINT nCmdID, LPCTSTR lpszText, int nImage, LPCTSTR lpszTooltip);
    virtual BOOL IsCustomCommand(UINT nCmdID) const;
    virtual BOOL GetCustomCommandInfo(UINT nCmdID, CString& sText, int& nImage, CString& sTooltip) const;

    BOOL Activate(COXCustomizeManager* pCustomizeManager) override;
    BOOL Deactivate() override;
    BOOL OnCloseManager(BOOL bIsOk) override;
    BOOL SaveWorkspaceState() override;
    BOOL IsSupportingApplyChanges() override { return FALSE; }
    CString GetTitle() const override;
    UINT GetImageResource() const override;
    CString GetTooltip() const override;
    BOOL InitializePage() override;

    // What the tests and the toolbars read.
    const int* GetCommandIDs() const { return m_pCommandIDs; }
    int GetCommandCount() const { return static_cast<int>(m_mapCommandImages.GetCount()); }
    // The tree image of a command; -1 when it has none, -2 when the command is unknown.
    int GetCommandImage(UINT nCmdID) const;
    CImageList& GetTreeImages() { return m_ilTree; }
    COXCoolToolBar* GetEditedToolbar() const { return m_pEditedToolbar; }
    int GetOpenMenuBarItem() const { return m_nOpenMenuBarItem; }
    int GetPopupWindowCount() const { return static_cast<int>(m_mapPopupWindows.GetCount()); }
    HWND GetPreviewWindow() const { return m_hPreviewWnd; }
    // The popup window the page shows at a depth (0: the menu bar item's); NULL when none.
    COXBitmapMenuPopupWnd* GetPopupWindow(int nDepth) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    // The main frame and the toolbars among its control bars. A menu bar's buttons are
    // its menu's items, not commands: it is visited only when asked for (customize mode,
    // saving its changed menus).
    static CFrameWnd* MainFrame();
    template <class Visit>
    static void ForEachToolbar(Visit visit, BOOL bWithMenuBars = FALSE);
    // Commands of a menu, recursively, into the command images map.
    void CollectMenuCommands(HMENU hMenu, BOOL bMDI);
    static BOOL IsSkippedCommand(UINT nID, BOOL bMDI);
    // The command ids array from the map: a command with image i at i - 5 where that is
    // free and inside, the others in the free places from the end backwards.
    void RebuildCommandIDs();
    void HandCommandIDsToToolbars();
    void AppendToolbarImages(CToolBar* pBar);
    void LoadFlags();
    // After the menus lost their icons, the organizer takes the frame again.
    void ReattachOrganizer();

    // The tree.
    void BuildCommandTree();
    void AddMenuToTree(HMENU hMenu, HTREEITEM hParent, BOOL bMDI);
    HTREEITEM FindChild(HTREEITEM hParent, const CString& sText) const;
    HTREEITEM InsertEntry(const CString& sText, HTREEITEM hParent, int nImage, LPARAM lData, BOOL bBold);
    BOOL TreeHasCommand(HTREEITEM hParent, UINT nCmdID) const;
    // A dragged popup entry's menu; NULL when it has no children.
    HMENU BuildEntryMenu(HTREEITEM hItem) const;
    static CString CommandTooltip(UINT nCmdID);
    static CString CommandPrompt(UINT nCmdID);
    static CString CleanMenuText(const CString& sText);

    // The menu popups the page opened for the menu bar while customizing.
    void ShowMenuBarPopup(COXMenuBar* pMenuBar, const OXMENUBARPOPUP* pRecord);
    COXBitmapMenu* BitmapMenuOf(HMENU hMenu, int nIndex);
    BOOL OpenPopupWindow(HMENU hMenu, int nIndex, UINT nFlags, CPoint point, int nDepth);
    // Closes the popup windows at this depth and deeper (0: all of them).
    void ClosePopupWindows(int nDepth = 0);
    LRESULT OnMenuPopupNotify(NMBMCUSTOMIZE* pNotify);
    // Whether a popup window at this depth shows the submenu.
    BOOL IsSubmenuShown(HMENU hSubMenu, int nDepth) const;
    // Opens the submenu of a popup's item one level deeper, beside the item.
    void OpenSubmenu(COXBitmapMenuPopupWnd* pPopup, int nItem, int nDepth);
    // The main window's menu bar is to store its current menu.
    static void MarkMenuBarChanged();
    void MakeImageChoice(CImageList& ilChoice);
    void EditMenuItemAppearance(COXBitmapMenuPopupWnd* pPopup, int nItem);
    void ResetEditing();
    void UpdateModifyButton();
    LRESULT OnToolbarNotify(NMCBCUSTOMIZE* pNotify);
    void EditButtonAppearance();
    void EditWindowButtonAppearance(COXButtonAppearanceDlg& dialog, CWnd* pWnd);

    afx_msg void OnBeginDragTree(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSelChangedTree(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnModifyDropDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCheckBox();
    afx_msg void OnSize(UINT nType, int cx, int cy);

    // The copy of a window placed on toolbars, shown in the preview frame while its entry
    // is selected.
    void ShowPreview(UINT nID);
    void PlacePreview();
    void DestroyPreview();
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()

    COXSeparator m_sepDescription;
    COXSeparator m_sepCommands;
    COXSeparator m_sepMenus;
    COXBitmapButton m_btnModify;
    CTreeCtrl m_treeCommands;
    CString m_sDescription;
    BOOL m_bShowIconsInMenu = FALSE;
    BOOL m_bShowOnlyRecentlyUsedMenuItems = FALSE;
    COXBitmapMenuOrganizer m_menuOrganizer;
    int* m_pCommandIDs = nullptr;
    CMap<UINT, UINT, int, int> m_mapCommandImages{10};
    CMap<UINT, UINT, CString, CString> m_mapCustomCommandTexts{10};
    CMap<UINT, UINT, CString, CString> m_mapCustomCommandTips{10};
    CImageList m_ilTree;
    CImageList m_ilCommandBitmaps;
    COXCoolToolBar* m_pEditedToolbar = nullptr;
    int m_nOpenMenuBarItem = -1;
    CMap<COXBitmapMenuPopupWnd*, COXBitmapMenuPopupWnd*, int, int> m_mapPopupWindows{10};
    // The bars that hold the command ids array, so that none keeps it past the page.
    CArray<HWND, HWND> m_arrCustomizedBars;
    CFont m_fontBold;
    HWND m_hPreviewWnd = nullptr;
    // The copy's object, which goes with its window; and the size it was registered with.
    COXCustomButtonWindow* m_pPreviewCopy = nullptr;
    CSize m_sizePreview;
};
