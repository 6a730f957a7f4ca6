/*
 * Implements the shortcut page of a customize dialog around one COXShortkeysOrganizer attached to
 * the frame. LoadFromProfile gathers toolbar pictures for the commands, attaches the organizer,
 * loads the stored tables and keeps a copy as the page's snapshot. InitializePage then builds the
 * command tree from the menus and a combo of tables whose indexes match the organizer's table
 * order. Picking a command and a table lists that command's keys; the buttons edit the organizer's
 * copies through the hot-key box, which reports each key so the page can show which command
 * already owns it. OK applies, saves and renews the snapshot, while Cancel and Reset go back to
 * it.
 */
#include "toolkit/customize/shortkeys_page.h"

#include "afxext.h"

namespace {

constexpr COLORREF kInheritedKeyColor = RGB(0x80, 0x80, 0x80);
// The item data of list entries: keys of the chosen table, and keys the main table gives
// a document's table, which cannot be removed there.
constexpr DWORD_PTR kOwnKey = 0;
// Every bit set, so it never equals kOwnKey; UpdateButtons and OnRemove allow removal only for
// kOwnKey entries.
constexpr DWORD_PTR kInheritedKey = static_cast<DWORD_PTR>(-1);
// The program's main menu, walked after the documents' menus.
constexpr UINT kMainMenuResource = 128;
// Commands the framework fills in at run time: recent files and the window list.
constexpr UINT kFirstRecentFile = 0xE110;
constexpr UINT kLastRecentFile = 0xE11F;
// In a multiple-document main frame, every command from here up is left out of the tree.
constexpr UINT kFirstWindowListCommand = 0xFF00;
// Reported when the key to remove is no longer in the table.
constexpr UINT IDS_OX_SHORTKEYS_NOT_REMOVED = 46201;

// The text stays empty when the string resource does not exist.
CString LoadText(UINT nID) {
    CString text;
    text.LoadString(nID);
    return text;
}

// A menu item's text as a tree shows it: no tab part, no first mnemonic marker.
CString TreeText(CString text) {
    // Example: "&Save && Exit\tCtrl+S" loses its tab part to "&Save && Exit", then only its first
    // ampersand, giving "Save && Exit".
    const int nTab = text.Find('\t');
    if (nTab >= 0)
        text = text.Left(nTab);
    const int nAmpersand = text.Find('&');
    if (nAmpersand >= 0)
        text.Delete(nAmpersand);
    return text;
}

// The toolbars among the frame's control bars.
template <class Visit>
void ForEachToolBar(CFrameWnd* pFrameWnd, Visit visit) {
    // The control-bar list holds untyped pointers, so each is cast to CControlBar and kept only
    // when its run-time class is a toolbar.
    for (POSITION pos = pFrameWnd->m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CControlBar*>(pFrameWnd->m_listControlBars.GetNext(pos));
        if (pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CToolBar)))
            visit(static_cast<CToolBar*>(pBar));
    }
}

}  // namespace

// The base class handles the message first, so the hot key is already updated when the parent
// hears of it; focus changes and key presses then go to the parent as NM_SETFOCUS, NM_KILLFOCUS
// and NM_KEYDOWN notifications, and the page maps NM_KEYDOWN to OnHotKeyPressed.
LRESULT COXInteractiveHotKeyCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = CHotKeyCtrl::WindowProc(message, wParam, lParam);
    if (message != WM_SETFOCUS && message != WM_KILLFOCUS && message != WM_KEYDOWN)
        return lResult;
    CWnd* pParent = ::IsWindow(m_hWnd) ? GetParent() : nullptr;
    if (pParent == nullptr)
        return lResult;
    NMKEY notify{};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    if (message == WM_SETFOCUS) {
        notify.hdr.code = NM_SETFOCUS;
    } else if (message == WM_KILLFOCUS) {
        notify.hdr.code = NM_KILLFOCUS;
    } else {
        notify.hdr.code = NM_KEYDOWN;
        notify.nVKey = static_cast<UINT>(wParam);
        // The flags word is the high word of the key message's lParam.
        notify.uFlags = HIWORD(lParam);
    }
    // SendMessage returns only after the parent handled the notification, so the structure on the
    // stack stays valid for it.
    pParent->SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
    return lResult;
}

IMPLEMENT_DYNCREATE(COXCustomizeShortkeysPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeShortkeysPage, COXCustomizePage)
    ON_BN_CLICKED(IDC_OX_BUTTON_SHORTKEYS_ASSIGN, &COXCustomizeShortkeysPage::OnAssign)
    ON_BN_CLICKED(IDC_OX_BUTTON_SHORTKEYS_REMOVE, &COXCustomizeShortkeysPage::OnRemove)
    ON_BN_CLICKED(IDC_OX_BUTTON_SHORTKEYS_REMOVEALL, &COXCustomizeShortkeysPage::OnRemoveAll)
    ON_BN_CLICKED(IDC_OX_BUTTON_RESET, &COXCustomizeShortkeysPage::OnReset)
    ON_CBN_SELCHANGE(IDC_OX_COMBO_SHORTKEYS_TABLES, &COXCustomizeShortkeysPage::OnSelChangeTable)
    ON_LBN_SELCHANGE(IDC_OX_LIST_SHORTKEYS, &COXCustomizeShortkeysPage::OnSelChangeShortcut)
    ON_NOTIFY(TVN_SELCHANGED, IDC_OX_TREE_SHORTKEYS_COMMANDS, &COXCustomizeShortkeysPage::OnSelChangedTree)
    ON_NOTIFY(NM_KEYDOWN, IDC_OX_HOTKEY_SHORTKEYS, &COXCustomizeShortkeysPage::OnHotKeyPressed)
END_MESSAGE_MAP()

COXCustomizeShortkeysPage::COXCustomizeShortkeysPage() {
    m_nDialogID = IDD_OX_PAGE_SHORTKEYS;
    // The hash table size is set before any entry goes in, as CMap requires.
    m_mapCommandImage.InitHashTable(17);
}

COXCustomizeShortkeysPage::~COXCustomizeShortkeysPage() = default;

// Builds m_mapCommandImage in two passes over the toolbars: the first marks every button command
// with -1, the second copies each toolbar's images into m_imageList and points each command at its
// copied picture. Then it reattaches the organizer, loads the profile's tables with apply, and
// snapshots them for Reset and Cancel. FALSE only for a NULL frame or when the image list cannot
// be created.
BOOL COXCustomizeShortkeysPage::LoadFromProfile(CFrameWnd* pFrameWnd, LPCTSTR lpszProfileName) {
    if (pFrameWnd == nullptr)
        return FALSE;
    m_mapCommandImage.RemoveAll();
    ForEachToolBar(pFrameWnd, [this](CToolBar* pToolBar) {
        for (int i = 0; i < pToolBar->GetCount(); ++i) {
            UINT nID = 0, nStyle = 0;
            int iImage = -1;
            pToolBar->GetButtonInfo(i, nID, nStyle, iImage);
            if ((nStyle & TBBS_SEPARATOR) == 0)
                m_mapCommandImage.SetAt(static_cast<int>(nID), -1);
        }
    });

    if (m_imageList.m_hImageList != nullptr)
        m_imageList.DeleteImageList();
    if (!m_imageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 0))
        return FALSE;
    ForEachToolBar(pFrameWnd, [this](CToolBar* pToolBar) {
        auto hBarImages = reinterpret_cast<HIMAGELIST>(pToolBar->SendMessage(TB_GETIMAGELIST));
        if (hBarImages == nullptr)
            return;
        // Each toolbar's images are appended after those of earlier toolbars, so a button's index
        // is offset by the count already there. Example: when the first toolbar brought 12 images,
        // image 3 of the second becomes index 15.
        const int nFirst = m_imageList.GetImageCount();
        for (int i = 0; i < ::ImageList_GetImageCount(hBarImages); ++i) {
            // ImageList_GetIcon hands back a new icon that the caller must destroy, and the image
            // list keeps its own copy.
            if (HICON hIcon = ::ImageList_GetIcon(hBarImages, i, ILD_NORMAL)) {
                m_imageList.Add(hIcon);
                ::DestroyIcon(hIcon);
            }
        }
        for (int i = 0; i < pToolBar->GetCount(); ++i) {
            UINT nID = 0, nStyle = 0;
            int iImage = -1;
            pToolBar->GetButtonInfo(i, nID, nStyle, iImage);
            int nImage = -1;
            // The first toolbar showing a command gives its picture.
            if ((nStyle & TBBS_SEPARATOR) == 0 && iImage >= 0 &&
                (!m_mapCommandImage.Lookup(static_cast<int>(nID), nImage) || nImage < 0))
                m_mapCommandImage.SetAt(static_cast<int>(nID), nFirst + iImage);
        }
    });
    CWinApp* pApp = AfxGetApp();
    // The group and command pictures go after all toolbar pictures; an icon that cannot be loaded
    // leaves its index at -1.
    for (UINT nIcon : {IDI_OX_CUSTOMIZE_GROUP, IDI_OX_CUSTOMIZE_COMMAND}) {
        HICON hIcon = pApp != nullptr ? pApp->LoadIcon(nIcon) : nullptr;
        const int nImage = hIcon != nullptr ? m_imageList.Add(hIcon) : -1;
        (nIcon == IDI_OX_CUSTOMIZE_GROUP ? m_nGroupImage : m_nCommandImage) = nImage;
    }

    // Attach refuses an attached organizer, so it is detached first; attaching with TRUE rebuilds
    // the tables from the frame and templates.
    if (m_organizer.IsAttached())
        m_organizer.Detach();
    m_organizer.Attach(pFrameWnd, TRUE);
    // A NULL name keeps the profile name set earlier; an empty one loads nothing, and
    // UpdateButtons and OnCloseManager then leave Reset disabled and skip saving.
    if (lpszProfileName != nullptr) {
        m_sProfileName = lpszProfileName;
        if (!m_sProfileName.IsEmpty())
            m_organizer.LoadState(m_sProfileName, TRUE);
    }
    // Taken after loading, so Reset and Cancel return to the stored tables, or to the built ones
    // when nothing was stored.
    m_savedTables.Copy(*m_organizer.GetAccelTables());
    return TRUE;
}

void COXCustomizeShortkeysPage::RestoreSavedTables() {
    // The tables as the last start or OK left them: a first run has no stored value to
    // load back, and the user's edits must not survive a Cancel there either.
    if (m_savedTables.GetSize() != m_organizer.GetAccelTables()->GetSize())
        return;
    // Copying leaves the snapshot intact for later resets, and applying installs the restored
    // tables at once.
    m_organizer.GetAccelTables()->Copy(m_savedTables);
    m_organizer.ApplyAccelTables();
}

// The combo and list selections are exchanged as plain indexes; the handlers refresh them with
// UpdateData(TRUE) before use.
void COXCustomizeShortkeysPage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_STATIC_SHORTKEYS_DESCRIPTION, m_staticDescription);
    DDX_Control(pDX, IDC_OX_HOTKEY_SHORTKEYS, m_hotKey);
    DDX_Control(pDX, IDC_OX_COMBO_SHORTKEYS_TABLES, m_comboTables);
    DDX_Control(pDX, IDC_OX_TREE_SHORTKEYS_COMMANDS, m_treeCommands);
    DDX_Control(pDX, IDC_OX_SEPARATOR_SHORTKEYS_TABLE, m_sepTable);
    DDX_Control(pDX, IDC_OX_SEPARATOR_SHORTKEYS_DESCRIPTION, m_sepDescription);
    DDX_Control(pDX, IDC_OX_SEPARATOR_SHORTKEYS_NEWKEY, m_sepNewKey);
    DDX_Control(pDX, IDC_OX_SEPARATOR_SHORTKEYS_COMMANDS, m_sepCommands);
    DDX_Control(pDX, IDC_OX_LIST_SHORTKEYS, m_listShortcuts);
    DDX_Text(pDX, IDC_OX_STATIC_SHORTKEYS_OWNER, m_sCommandOwner);
    DDX_Text(pDX, IDC_OX_STATIC_SHORTKEYS_DESCRIPTION, m_sDescription);
    DDX_CBIndex(pDX, IDC_OX_COMBO_SHORTKEYS_TABLES, m_nTableIndex);
    DDX_LBIndex(pDX, IDC_OX_LIST_SHORTKEYS, m_nShortcutIndex);
}

// With no tables every child control is disabled, and m_bNoAccelTables keeps UpdateButtons from
// enabling any again. Otherwise the combo gets one entry per organizer table in the same order,
// "Main" for the frame's own, so a combo index is also a table index.
BOOL COXCustomizeShortkeysPage::InitializePage() {
    // The first exchange also subclasses the member controls, which FillCommandTree and the layout
    // calls need.
    UpdateData(FALSE);
    m_LayoutManager.Attach(this);
    for (COXSeparator* pSeparator : {&m_sepTable, &m_sepDescription, &m_sepNewKey, &m_sepCommands})
        pSeparator->SetTextColor(::GetSysColor(COLOR_WINDOW));
    FillCommandTree();

    CArray<OXACCELTABLE, OXACCELTABLE&>* pTables = m_organizer.GetAccelTables();
    if (pTables->GetSize() == 0) {
        for (CWnd* pChild = GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT))
            pChild->EnableWindow(FALSE);
        m_bNoAccelTables = TRUE;
    } else {
        m_comboTables.ResetContent();
        for (INT_PTR i = 0; i < pTables->GetSize(); ++i) {
            CString sName = "Main";
            if (CDocTemplate* pTemplate = pTables->GetAt(i).m_pDocTemplate)
                pTemplate->GetDocString(sName, CDocTemplate::docName);
            m_comboTables.AddString(sName);
        }
        m_nTableIndex = 0;
    }

    m_LayoutManager.TieChild(IDC_OX_TREE_SHORTKEYS_COMMANDS, LM_SIDE_TOP | LM_SIDE_BOTTOM | LM_SIDE_LEFT | LM_SIDE_RIGHT,
                             LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_SEPARATOR_SHORTKEYS_COMMANDS, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    for (UINT nID : {IDC_OX_SEPARATOR_SHORTKEYS_DESCRIPTION, IDC_OX_STATIC_SHORTKEYS_DESCRIPTION})
        m_LayoutManager.TieChild(nID, LM_SIDE_BOTTOM | LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    for (UINT nID : {IDC_OX_SEPARATOR_SHORTKEYS_TABLE, IDC_OX_STATIC_SHORTKEYS_KEYS, IDC_OX_COMBO_SHORTKEYS_TABLES,
                     IDC_OX_STATIC_SHORTKEYS_TABLE, IDC_OX_BUTTON_SHORTKEYS_ASSIGN, IDC_OX_BUTTON_SHORTKEYS_REMOVE,
                     IDC_OX_BUTTON_SHORTKEYS_REMOVEALL, IDC_OX_BUTTON_RESET})
        m_LayoutManager.TieChild(nID, LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_LIST_SHORTKEYS, LM_SIDE_TOP | LM_SIDE_BOTTOM | LM_SIDE_RIGHT, LM_TYPE_SAME);
    for (UINT nID : {IDC_OX_STATIC_SHORTKEYS_NEWKEY, IDC_OX_HOTKEY_SHORTKEYS, IDC_OX_SEPARATOR_SHORTKEYS_NEWKEY,
                     IDC_OX_STATIC_SHORTKEYS_OWNER})
        m_LayoutManager.TieChild(nID, LM_SIDE_BOTTOM | LM_SIDE_RIGHT, LM_TYPE_SAME);

    // Pushes m_nTableIndex into the now filled combo before the list is built from it.
    UpdateData(FALSE);
    FillShortcutList();
    UpdateButtons();
    m_bInitialized = TRUE;
    return TRUE;
}

// Rebuilt from scratch: first the shared menu of each document template of a multiple-document
// main window, then the main menu, with equal items merged by AddMenuItems.
void COXCustomizeShortkeysPage::FillCommandTree() {
    m_treeCommands.DeleteAllItems();
    m_treeCommands.SetImageList(&m_imageList, TVSIL_NORMAL);
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd != nullptr && pMainWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
        CWinApp* pApp = AfxGetApp();
        for (POSITION pos = pApp->GetFirstDocTemplatePosition(); pos != nullptr;) {
            CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
            auto* pMultiTemplate = dynamic_cast<CMultiDocTemplate*>(pTemplate);
            if (pMultiTemplate != nullptr && pMultiTemplate->m_hMenuShared != nullptr)
                AddMenuItems(CMenu::FromHandle(pMultiTemplate->m_hMenuShared), TVI_ROOT);
        }
    }
    CMenu mainMenu;
    // The menu is loaded only when its resource exists.
    if (::FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(kMainMenuResource), RT_MENU) != nullptr &&
        mainMenu.LoadMenu(kMainMenuResource))
        AddMenuItems(&mainMenu, TVI_ROOT);
}

// Adds one tree level per menu and recurses into popups. Separators, recent-file and window-list
// commands, and commands without a string resource are skipped. An item joins an existing sibling
// with the same text, so a popup found in several menus collects all their commands under one
// node.
void COXCustomizeShortkeysPage::AddMenuItems(CMenu* pMenu, HTREEITEM hParent) {
    CWnd* pMainWnd = AfxGetMainWnd();
    const BOOL bMDI = pMainWnd != nullptr && pMainWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd));
    for (int i = 0; i < static_cast<int>(pMenu->GetMenuItemCount()); ++i) {
        CMenu* pSubMenu = pMenu->GetSubMenu(i);
        // Popups get 0 here and are told apart by pSubMenu, not by the ID.
        const UINT nCommand = pSubMenu != nullptr ? 0 : pMenu->GetMenuItemID(i);
        if (pSubMenu == nullptr) {
            if (nCommand == 0 || (nCommand >= kFirstRecentFile && nCommand <= kLastRecentFile) ||
                (bMDI && nCommand >= kFirstWindowListCommand))
                continue;
            CString sPrompt;
            // The same string resource supplies the description in OnSelChangedTree and the owner
            // text in OnHotKeyPressed.
            if (!sPrompt.LoadString(nCommand))
                continue;
        }
        CString sText;
        pMenu->GetMenuString(static_cast<UINT>(i), sText, MF_BYPOSITION);
        sText = TreeText(sText);

        // Equal menus of several documents share one entry.
        HTREEITEM hItem = nullptr;
        // At the top level the siblings start at the first root item; below it, at the parent's
        // first child.
        HTREEITEM hFirst = hParent == TVI_ROOT ? m_treeCommands.GetRootItem() : m_treeCommands.GetChildItem(hParent);
        for (HTREEITEM hChild = hFirst; hChild != nullptr;
             hChild = m_treeCommands.GetNextSiblingItem(hChild)) {
            if (m_treeCommands.GetItemText(hChild).CompareNoCase(sText) == 0) {
                hItem = hChild;
                break;
            }
        }
        if (hItem == nullptr) {
            int nImage = m_nCommandImage;
            if (pSubMenu != nullptr) {
                nImage = m_nGroupImage;
            } else {
                int nToolBarImage = -1;
                if (m_mapCommandImage.Lookup(static_cast<int>(nCommand), nToolBarImage) && nToolBarImage >= 0)
                    nImage = nToolBarImage;
            }
            hItem = m_treeCommands.InsertItem(sText, nImage, nImage, hParent, TVI_LAST);
            // An item that fails to insert is skipped along with its whole popup.
            if (hItem == nullptr)
                continue;
            // -1 marks a group, which GetSelectedCommand turns back into -1.
            m_treeCommands.SetItemData(hItem, pSubMenu != nullptr ? static_cast<DWORD_PTR>(-1) : nCommand);
        }
        if (pSubMenu != nullptr) {
            m_treeCommands.SetItemState(hItem, TVIS_BOLD, TVIS_BOLD);
            AddMenuItems(pSubMenu, hItem);
        }
    }
}

// Returns the selected item's command ID, or -1 for no selection or a group node.
int COXCustomizeShortkeysPage::GetSelectedCommand() const {
    HTREEITEM hItem = m_treeCommands.GetSelectedItem();
    if (hItem == nullptr)
        return -1;
    const DWORD_PTR dwData = m_treeCommands.GetItemData(hItem);
    return dwData == static_cast<DWORD_PTR>(-1) ? -1 : static_cast<int>(dwData);
}

// Reads m_nTableIndex as last exchanged, so callers exchange data first; FALSE for an index
// outside the organizer's tables, such as -1 when the combo has no selection. The const_cast only
// reaches GetAccelTables, which is not const.
BOOL COXCustomizeShortkeysPage::GetSelectedTemplate(CDocTemplate*& pDocTemplate) const {
    CArray<OXACCELTABLE, OXACCELTABLE&>* pTables = const_cast<COXShortkeysOrganizer&>(m_organizer).GetAccelTables();
    if (m_nTableIndex < 0 || m_nTableIndex >= pTables->GetSize())
        return FALSE;
    pDocTemplate = pTables->GetAt(m_nTableIndex).m_pDocTemplate;
    return TRUE;
}

// Turns the hot-key box into a virtual-key accelerator with command 0 by mapping its Shift, Ctrl
// and Alt flags; key 0 means the box is empty.
ACCEL COXCustomizeShortkeysPage::GetHotKeyAccel() const {
    WORD wKey = 0, wModifiers = 0;
    m_hotKey.GetHotKey(wKey, wModifiers);
    ACCEL accel{};
    accel.fVirt = FVIRTKEY;
    if (wModifiers & HOTKEYF_SHIFT)
        accel.fVirt |= FSHIFT;
    if (wModifiers & HOTKEYF_CONTROL)
        accel.fVirt |= FCONTROL;
    if (wModifiers & HOTKEYF_ALT)
        accel.fVirt |= FALT;
    accel.key = wKey;
    return accel;
}

// Reads the current selections, then lists the selected command's keys: for a document table the
// main table's keys come first, grayed and tagged kInheritedKey, then the table's own keys tagged
// kOwnKey. m_arrListAccels is filled at the same indexes as the list, so a list index also finds
// its accelerator. The shortcut selection is reset because the list was emptied.
void COXCustomizeShortkeysPage::FillShortcutList() {
    UpdateData(TRUE);
    m_listShortcuts.ResetContent();
    m_arrListAccels.RemoveAll();
    CDocTemplate* pTemplate = nullptr;
    const int nCommand = GetSelectedCommand();
    // Nothing is listed for a group, for no selection or for a table index out of range.
    if (nCommand >= 0 && GetSelectedTemplate(pTemplate)) {
        auto addKeys = [this](const CArray<ACCEL, ACCEL&>& keys, DWORD_PTR dwData) {
            for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
                ACCEL accel = keys[i];
                const int nIndex =
                    dwData == kInheritedKey
                        ? m_listShortcuts.AddString(COXShortkeysOrganizer::GetAccelText(accel),
                                                    OXLBI_TEXTCOLOR | OXLBI_BKCOLOR, nullptr, kInheritedKeyColor,
                                                    ::GetSysColor(COLOR_WINDOW))
                        : m_listShortcuts.AddString(COXShortkeysOrganizer::GetAccelText(accel));
                if (nIndex < 0)
                    continue;
                m_listShortcuts.SetItemData(nIndex, dwData);
                m_arrListAccels.SetAtGrow(nIndex, accel);
            }
        };
        CArray<ACCEL, ACCEL&> keys;
        // For a document table the frame's own keys, found under a NULL template, are listed
        // first; for the main table itself they appear only once, as its own.
        if (pTemplate != nullptr) {
            m_organizer.FindAccelerators(static_cast<WORD>(nCommand), nullptr, keys);
            addKeys(keys, kInheritedKey);
            keys.RemoveAll();
        }
        m_organizer.FindAccelerators(static_cast<WORD>(nCommand), pTemplate, keys);
        addKeys(keys, kOwnKey);
    }
    m_nShortcutIndex = -1;
}

// The hot key and Remove All need a command, Assign also needs a key in the box, Reset needs a
// profile name, and Remove needs a selected own key. With no tables nothing is changed, so every
// control stays disabled.
void COXCustomizeShortkeysPage::UpdateButtons() {
    if (m_bNoAccelTables)
        return;
    UpdateData(TRUE);
    const BOOL bCommand = GetSelectedCommand() >= 0;
    auto enable = [this](UINT nID, BOOL bEnable) {
        if (CWnd* pControl = GetDlgItem(static_cast<int>(nID)))
            pControl->EnableWindow(bEnable);
    };
    enable(IDC_OX_HOTKEY_SHORTKEYS, bCommand);
    enable(IDC_OX_BUTTON_SHORTKEYS_REMOVEALL, bCommand && m_listShortcuts.GetCount() > 0);
    enable(IDC_OX_BUTTON_RESET, !m_sProfileName.IsEmpty());
    enable(IDC_OX_BUTTON_SHORTKEYS_ASSIGN, bCommand && GetHotKeyAccel().key != 0);
    enable(IDC_OX_BUTTON_SHORTKEYS_REMOVE,
           m_nShortcutIndex >= 0 && m_listShortcuts.GetItemData(m_nShortcutIndex) == kOwnKey);
}

// Binds the hot-key keystroke to the selected command in the selected table, replacing whatever
// command the keystroke had there; the replaced entry goes to the removed table. The box and the
// owner text are cleared afterwards whether or not anything was added.
void COXCustomizeShortkeysPage::OnAssign() {
    if (!UpdateData(TRUE))
        return;
    CDocTemplate* pTemplate = nullptr;
    const int nCommand = GetSelectedCommand();
    const ACCEL accel = GetHotKeyAccel();
    if (nCommand >= 0 && accel.key != 0 && GetSelectedTemplate(pTemplate))
        m_organizer.AddAccelerator(accel.fVirt, accel.key, static_cast<WORD>(nCommand), pTemplate, TRUE);
    m_hotKey.SetHotKey(0, 0);
    m_sCommandOwner.Empty();
    UpdateData(FALSE);
    FillShortcutList();
    UpdateButtons();
}

// Removes only the selected own key; inherited keys and indexes beyond m_arrListAccels are passed
// over.
void COXCustomizeShortkeysPage::OnRemove() {
    if (!UpdateData(TRUE))
        return;
    CDocTemplate* pTemplate = nullptr;
    const int nCommand = GetSelectedCommand();
    if (nCommand >= 0 && m_nShortcutIndex >= 0 && m_nShortcutIndex < m_arrListAccels.GetSize() &&
        m_listShortcuts.GetItemData(m_nShortcutIndex) == kOwnKey && GetSelectedTemplate(pTemplate)) {
        ACCEL accel = m_arrListAccels[m_nShortcutIndex];
        // The removal needs the command as well as the keystroke to match, so the selected command
        // is put into the copy.
        accel.cmd = static_cast<WORD>(nCommand);
        if (!m_organizer.RemoveAccelerator(accel, pTemplate)) {
            CString sMessage;
            sMessage.Format(LoadText(IDS_OX_SHORTKEYS_NOT_REMOVED).GetString(),
                            COXShortkeysOrganizer::GetAccelText(accel).GetString());
            // The failure is reported with the key's text, and the list is refilled from the
            // tables either way.
            AfxMessageBox(sMessage, MB_OK | MB_ICONEXCLAMATION);
        }
    }
    FillShortcutList();
    UpdateButtons();
}

// Removes only the selected table's own keys for the command; keys inherited from the main table
// stay.
void COXCustomizeShortkeysPage::OnRemoveAll() {
    if (!UpdateData(TRUE))
        return;
    CDocTemplate* pTemplate = nullptr;
    const int nCommand = GetSelectedCommand();
    if (nCommand >= 0 && GetSelectedTemplate(pTemplate))
        m_organizer.RemoveAllAccelerators(static_cast<WORD>(nCommand), pTemplate);
    FillShortcutList();
    UpdateButtons();
}

// Goes back to the snapshot and applies it at once, without waiting for OK.
void COXCustomizeShortkeysPage::OnReset() {
    if (m_sProfileName.IsEmpty())
        return;
    RestoreSavedTables();
    FillShortcutList();
    UpdateButtons();
}

void COXCustomizeShortkeysPage::OnSelChangeTable() {
    FillShortcutList();
    UpdateButtons();
}

void COXCustomizeShortkeysPage::OnSelChangeShortcut() { UpdateButtons(); }

// Shows the first line of the command's string resource as its description, or the formatted group
// text for a group, then clears the hot key and owner text and lists the keys again.
void COXCustomizeShortkeysPage::OnSelChangedTree(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    HTREEITEM hItem = m_treeCommands.GetSelectedItem();
    const int nCommand = GetSelectedCommand();
    m_sDescription.Empty();
    if (nCommand >= 0) {
        CString sPrompt;
        if (sPrompt.LoadString(static_cast<UINT>(nCommand))) {
            const int nLineFeed = sPrompt.Find('\n');
            m_sDescription = nLineFeed >= 0 ? sPrompt.Left(nLineFeed) : sPrompt;
        }
    } else if (hItem != nullptr) {
        m_sDescription.Format(LoadText(IDS_OX_CSTMZESHORTKEYS_GROUP).GetString(),
                              m_treeCommands.GetItemText(hItem).GetString());
    }
    m_hotKey.SetHotKey(0, 0);
    m_sCommandOwner.Empty();
    UpdateData(FALSE);
    FillShortcutList();
    UpdateButtons();
}

// Runs for each key the hot-key box reports. After refreshing the buttons it looks up the command
// the keystroke already has in the selected table and shows the part of that command's string
// after the first newline, or the bare ID when the string is missing. Keys bound only in other
// tables, the main one included, are not shown.
void COXCustomizeShortkeysPage::OnHotKeyPressed(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    UpdateButtons();
    CDocTemplate* pTemplate = nullptr;
    if (!GetSelectedTemplate(pTemplate))
        return;
    const ACCEL accel = GetHotKeyAccel();
    const WORD nCommand = m_organizer.FindCommand(accel.fVirt, accel.key, pTemplate);
    m_sCommandOwner.Empty();
    if (nCommand != 0) {
        CString sPrompt;
        if (sPrompt.LoadString(nCommand)) {
            const int nLineFeed = sPrompt.Find('\n');
            m_sCommandOwner.Format(LoadText(IDS_OX_CSTMZESHORTKEYS_ASSIGNED).GetString(),
                                   (nLineFeed >= 0 ? sPrompt.Mid(nLineFeed + 1) : sPrompt).GetString());
        } else {
            m_sCommandOwner.Format(LoadText(IDS_OX_CSTMZESHORTKEYS_ASSIGNEDID).GetString(), static_cast<int>(nCommand));
        }
    }
    UpdateData(FALSE);
}

// Covers the keyboard messages from WM_KEYDOWN up to one past WM_SYSDEADCHAR; each modifier flag
// comes from the sign bit of its key state, which is set while the key is down.
BOOL COXCustomizeShortkeysPage::PreTranslateMessage(MSG* pMsg) {
    if (m_organizer.IsAttached() && pMsg->message >= WM_KEYDOWN && pMsg->message <= WM_SYSDEADCHAR + 1) {
        BYTE fVirt = FVIRTKEY;
        if (::GetKeyState(VK_SHIFT) < 0)
            fVirt |= FSHIFT;
        if (::GetKeyState(VK_CONTROL) < 0)
            fVirt |= FCONTROL;
        if (::GetKeyState(VK_MENU) < 0)
            fVirt |= FALT;
        const WORD key = static_cast<WORD>(pMsg->wParam);
        CArray<ACCEL, ACCEL&> found;
        m_organizer.FindAllAccelerators(fVirt, key, found);
        // Removed tables are searched too, so a keystroke whose binding was just removed still
        // stays out of the base class.
        if (found.GetSize() == 0)
            m_organizer.FindAllRemovedAccelerators(fVirt, key, found);
        // A shortcut pressed on the page goes to the hot-key box, not to its command.
        if (found.GetSize() > 0)
            return FALSE;
    }
    return COXCustomizePage::PreTranslateMessage(pMsg);
}

// FALSE only when the data exchange fails.
BOOL COXCustomizeShortkeysPage::ApplyChanges() {
    if (!UpdateData(TRUE))
        return FALSE;
    // Tables that cannot be applied stay edited; the dialog is not held open for them.
    m_organizer.ApplyAccelTables();
    return TRUE;
}

// OK applies the tables, saves them when there is a profile name, and renews the snapshot so a
// later Cancel or Reset returns to what OK left. Cancel restores the snapshot only when there is a
// profile name; without one, the edits stay in the organizer's copies.
BOOL COXCustomizeShortkeysPage::OnCloseManager(BOOL bIsOk) {
    if (bIsOk) {
        if (!ApplyChanges())
            return FALSE;
        if (!m_sProfileName.IsEmpty())
            m_organizer.SaveState(m_sProfileName);
        m_savedTables.Copy(*m_organizer.GetAccelTables());
        return TRUE;
    }
    if (!m_sProfileName.IsEmpty())
        RestoreSavedTables();
    return TRUE;
}

CString COXCustomizeShortkeysPage::GetTitle() const { return LoadText(IDS_OX_CSTMZESHORTKEYSTITLE); }

UINT COXCustomizeShortkeysPage::GetImageResource() const { return IDB_OX_CUSTOMIZE_SHORTKEYS; }

CString COXCustomizeShortkeysPage::GetTooltip() const { return LoadText(IDS_OX_CSTMZESHORTKEYSTOOLTIP); }
