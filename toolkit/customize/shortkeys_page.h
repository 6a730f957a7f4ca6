// The customize page on which the user assigns keyboard shortcuts to commands: every
// command of the program's menus in a tree with its toolbar picture, the keys the chosen
// table gives the selected command, and a hot-key box where the user presses a new key.
// The tables belong to the page's own shortcut-keys organizer, attached to the frame.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "toolkit/customize/customize_page.h"
#include "toolkit/customize/shortkeys_organizer.h"
#include "toolkit/decor/static_label.h"
#include "toolkit/edits/list_box_ex.h"
#include "toolkit/edits/separator.h"

// Template, texts and icons of the page.
constexpr UINT IDD_OX_PAGE_SHORTKEYS = 26027;
constexpr UINT IDS_OX_CSTMZESHORTKEYSTITLE = 26606;
constexpr UINT IDS_OX_CSTMZESHORTKEYSTOOLTIP = 26607;
constexpr UINT IDS_OX_CSTMZESHORTKEYS_GROUP = 26914;
constexpr UINT IDS_OX_CSTMZESHORTKEYS_ASSIGNEDID = 26915;
constexpr UINT IDS_OX_CSTMZESHORTKEYS_ASSIGNED = 26916;
constexpr UINT IDB_OX_CUSTOMIZE_SHORTKEYS = 26039;
constexpr UINT IDI_OX_CUSTOMIZE_GROUP = 26020;
constexpr UINT IDI_OX_CUSTOMIZE_COMMAND = 26026;
// Its controls.
constexpr UINT IDC_OX_BUTTON_RESET = 26099;
constexpr UINT IDC_OX_SEPARATOR_SHORTKEYS_COMMANDS = 26111;
constexpr UINT IDC_OX_TREE_SHORTKEYS_COMMANDS = 26112;
constexpr UINT IDC_OX_SEPARATOR_SHORTKEYS_DESCRIPTION = 26113;
constexpr UINT IDC_OX_STATIC_SHORTKEYS_DESCRIPTION = 26114;
constexpr UINT IDC_OX_SEPARATOR_SHORTKEYS_TABLE = 26116;
constexpr UINT IDC_OX_STATIC_SHORTKEYS_OWNER = 26118;
constexpr UINT IDC_OX_SEPARATOR_SHORTKEYS_NEWKEY = 26120;
constexpr UINT IDC_OX_COMBO_SHORTKEYS_TABLES = 26220;
constexpr UINT IDC_OX_HOTKEY_SHORTKEYS = 26221;
constexpr UINT IDC_OX_BUTTON_SHORTKEYS_ASSIGN = 26222;
constexpr UINT IDC_OX_BUTTON_SHORTKEYS_REMOVE = 26223;
constexpr UINT IDC_OX_BUTTON_SHORTKEYS_REMOVEALL = 26224;
constexpr UINT IDC_OX_LIST_SHORTKEYS = 26225;
constexpr UINT IDC_OX_STATIC_SHORTKEYS_KEYS = 26226;
constexpr UINT IDC_OX_STATIC_SHORTKEYS_TABLE = 26227;
constexpr UINT IDC_OX_STATIC_SHORTKEYS_NEWKEY = 26228;

// A hot-key control that tells its parent when it gains or loses the focus and which key
// was pressed in it.
class COXInteractiveHotKeyCtrl : public CHotKeyCtrl {
public:
    COXInteractiveHotKeyCtrl() = default;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class COXCustomizeShortkeysPage : public COXCustomizePage {
    DECLARE_DYNCREATE(COXCustomizeShortkeysPage)
public:
    COXCustomizeShortkeysPage();
    ~COXCustomizeShortkeysPage() override;

    // The owner's set-up before the dialog shows the page: the commands' pictures, the
    // organizer attached to the frame and, with a profile name, the saved tables.
    virtual BOOL LoadFromProfile(CFrameWnd* pFrameWnd, LPCTSTR lpszProfileName);
    COXShortkeysOrganizer* GetShortkeysOrganizer() { return &m_organizer; }

    BOOL ApplyChanges() override;
    BOOL OnCloseManager(BOOL bIsOk) override;
    BOOL InitializePage() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    CString GetTitle() const override;
    UINT GetImageResource() const override;
    CString GetTooltip() const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void FillCommandTree();
    void AddMenuItems(CMenu* pMenu, HTREEITEM hParent);
    void FillShortcutList();
    void UpdateButtons();
    // The command of the tree's selection; -1 for a group or no selection.
    int GetSelectedCommand() const;
    // The template of the chosen table (NULL for the main table); FALSE when none is chosen.
    BOOL GetSelectedTemplate(CDocTemplate*& pDocTemplate) const;
    ACCEL GetHotKeyAccel() const;
    void RestoreSavedTables();

    afx_msg void OnAssign();
    afx_msg void OnRemove();
    afx_msg void OnRemoveAll();
    afx_msg void OnReset();
    afx_msg void OnSelChangeTable();
    afx_msg void OnSelChangeShortcut();
    afx_msg void OnSelChangedTree(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnHotKeyPressed(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    COXStatic m_staticDescription;
    COXInteractiveHotKeyCtrl m_hotKey;
    CComboBox m_comboTables;
    CTreeCtrl m_treeCommands;
    COXSeparator m_sepTable;
    COXSeparator m_sepDescription;
    COXSeparator m_sepNewKey;
    COXSeparator m_sepCommands;
    COXListBoxEx m_listShortcuts;
    CString m_sCommandOwner;
    CString m_sDescription;
    int m_nTableIndex = -1;
    int m_nShortcutIndex = -1;
    CMap<int, int, int, int> m_mapCommandImage{10};
    CImageList m_imageList;
    int m_nGroupImage = -1;
    int m_nCommandImage = -1;
    COXShortkeysOrganizer m_organizer;
    BOOL m_bNoAccelTables = FALSE;
    // The shortcut of each entry of the list, in list order: a removal takes the value
    // itself, never the text shown.
    CArray<ACCEL, ACCEL&> m_arrListAccels;
    // The tables as they were saved, for Cancel and Reset.
    CArray<OXACCELTABLE, OXACCELTABLE&> m_savedTables;
};
