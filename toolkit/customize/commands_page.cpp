/*
 * Builds the commands page of the customize dialog. It gathers the commands of the menus, the
 * toolbars and the program's custom commands into one map from command id to picture index. All
 * pictures go into one image list that the tree and the toolbars share, and the commands are shown
 * in a tree the user drags from. LoadFromProfile must run first: it fills the map, that list and
 * the id array handed to the cool toolbars. While the page is active, the bars and the popups it
 * opens report customize events to it through WM_NOTIFY. Closing the manager saves the bars' state
 * and, on OK, stores the two menu flags.
 */
#include "toolkit/customize/commands_page.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "afxext.h"
#include "toolkit/bars/command_drag.h"
#include "toolkit/bars/menu_bar.h"
#include "toolkit/customize/button_appearance_dialog.h"

namespace {

constexpr UINT kCommandsMainMenuResource = 128;
// Commands in this range, both ends included, never enter the map or the tree; IsSkippedCommand
// checks it.
constexpr UINT kCommandsFirstRecentFile = 0xE110;
constexpr UINT kCommandsLastRecentFile = 0xE11F;
// From here on, MDI frames number the document windows of their window list.
constexpr UINT kCommandsFirstMDIChildCommand = 0xFF00;
// Entries under m_sProfileName that hold the two menu check boxes.
constexpr const char* kCommandsShowIconsEntry = "ShowIconsInMenu";
constexpr const char* kCommandsRecentlyUsedEntry = "ShowOnlyRecentlyUsedMenuItems";
constexpr const char* kCommandsRecentlyUsedSection = "RecentlyUsedMenuItems";
constexpr const char* kCommandsToolbarsSection = "Toolbars State";
// The %d takes the bar's control id, so each bar is stored under its own value;
// CommandsToolbarValueName builds it.
constexpr const char* kCommandsToolbarValue = "Toolbar_ID_%d";
// Added to the style of every cool toolbar, both in LoadFromProfile and in SetupToolbar.
constexpr DWORD kCommandsTextBesideImages = 0x1000;
// Button and image sizes that SetupToolbar gives to a cool toolbar added later.
const CSize kCommandsButtonSize(23, 22);
const CSize kCommandsImageSize(16, 16);
// Changes a customizing popup reports beside those of its own context menu; each leaves
// the menu changed.
constexpr UINT kPopupMenuChangedA = 0x806A;
constexpr UINT kPopupMenuChangedB = 0x806B;
// The bit of a registered toolbar window's flags that shows it on vertically docked bars.
constexpr int kWindowShownVertically = 1;

// For a bar whose control id is 100, this gives "Toolbar_ID_100".
CString CommandsToolbarValueName(CToolBar* pBar) {
    CString sValue;
    sValue.Format(kCommandsToolbarValue, pBar->GetDlgCtrlID());
    return sValue;
}

// The text of a menu item as the record of a drag would carry it.
CString CommandsMenuItemText(HMENU hMenu, int nPosition) { return COXCommandDrag::GetMenuItemRecordText(hMenu, nPosition); }

}  // namespace

IMPLEMENT_DYNCREATE(COXCustomizeCommandsPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeCommandsPage, COXCustomizePage)
    ON_NOTIFY(TVN_BEGINDRAG, IDC_OX_TREE_COMMANDS, &COXCustomizeCommandsPage::OnBeginDragTree)
    ON_NOTIFY(TVN_SELCHANGED, IDC_OX_TREE_COMMANDS, &COXCustomizeCommandsPage::OnSelChangedTree)
    ON_NOTIFY(OXBBN_DROPDOWN, IDC_OX_BUTTON_MODIFY_SELECTION, &COXCustomizeCommandsPage::OnModifyDropDown)
    ON_BN_CLICKED(IDC_OX_CHECK_SHOW_ICONS, &COXCustomizeCommandsPage::OnCheckBox)
    ON_BN_CLICKED(IDC_OX_CHECK_RECENTLY_USED, &COXCustomizeCommandsPage::OnCheckBox)
    ON_WM_SIZE()
END_MESSAGE_MAP()

COXCustomizeCommandsPage::COXCustomizeCommandsPage() {
    m_nDialogID = IDD_OX_PAGE_COMMANDS;
    // The bucket counts are set before any entry goes into the maps.
    m_mapCommandImages.InitHashTable(17);
    m_mapCustomCommandTexts.InitHashTable(17);
    m_mapCustomCommandTips.InitHashTable(17);
    m_mapPopupWindows.InitHashTable(17);
}

COXCustomizeCommandsPage::~COXCustomizeCommandsPage() {
    // A bar that outlives the page must not keep pointing at the freed array.
    for (INT_PTR i = 0; i < m_arrCustomizedBars.GetSize(); ++i) {
        if (auto* pBar = DYNAMIC_DOWNCAST(COXCoolToolBar, CWnd::FromHandlePermanent(m_arrCustomizedBars[i])))
            pBar->SetCustomizable(nullptr, 0);
    }
    // The array is freed only after every recorded bar has been told to forget it.
    delete[] m_pCommandIDs;
    m_pCommandIDs = nullptr;
    // Depth 0 closes and deletes every popup window the page opened.
    ClosePopupWindows(0);
    DestroyPreview();
}

// ---- the frame and its toolbars ----

CFrameWnd* COXCustomizeCommandsPage::MainFrame() {
    // The result is null when there is no main window or when it is not a CFrameWnd.
    CWnd* pMainWnd = AfxGetMainWnd();
    return pMainWnd != nullptr ? DYNAMIC_DOWNCAST(CFrameWnd, pMainWnd) : nullptr;
}

template <class Visit>
void COXCustomizeCommandsPage::ForEachToolbar(Visit visit, BOOL bWithMenuBars) {
    CFrameWnd* pFrame = MainFrame();
    if (pFrame == nullptr)
        return;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (pBar == nullptr || !::IsWindow(pBar->GetSafeHwnd()) || !pBar->IsKindOf(RUNTIME_CLASS(CToolBar)))
            continue;
        if (bWithMenuBars || !pBar->IsKindOf(RUNTIME_CLASS(COXMenuBar)))
            visit(static_cast<CToolBar*>(pBar));
    }
}

BOOL COXCustomizeCommandsPage::IsSkippedCommand(UINT nID, BOOL bMDI) {
    // Id 0 (a separator), the recent-file range, and in an MDI frame every id from 0xFF00 up are
    // skipped. So is any id that has no string resource. For example, 0xE110 is skipped even when
    // it has a string.
    if (nID == 0 || (nID >= kCommandsFirstRecentFile && nID <= kCommandsLastRecentFile) || (bMDI && nID >= kCommandsFirstMDIChildCommand))
        return TRUE;
    CString sString;
    return !sString.LoadString(nID);
}

// Walks the menu depth-first and adds each command that is kept with image -1. An id already in
// the map keeps its image, so the same command met in several menus stays a single entry.
void COXCustomizeCommandsPage::CollectMenuCommands(HMENU hMenu, BOOL bMDI) {
    const int nCount = hMenu != nullptr ? ::GetMenuItemCount(hMenu) : 0;
    for (int i = 0; i < nCount; ++i) {
        if (HMENU hSubMenu = ::GetSubMenu(hMenu, i)) {
            CollectMenuCommands(hSubMenu, bMDI);
            continue;
        }
        const UINT nID = ::GetMenuItemID(hMenu, i);
        int nImage = -1;
        if (!IsSkippedCommand(nID, bMDI) && !m_mapCommandImages.Lookup(nID, nImage))
            m_mapCommandImages.SetAt(nID, -1);
    }
}

// The result tells three cases apart: -2 for an id not in the map at all, -1 for a known command
// without a picture, and otherwise a tree image index.
int COXCustomizeCommandsPage::GetCommandImage(UINT nCmdID) const {
    int nImage = -2;
    m_mapCommandImages.Lookup(nCmdID, nImage);
    return nImage;
}

void COXCustomizeCommandsPage::RebuildCommandIDs() {
    // Fills m_pCommandIDs with every mapped command, one per slot. Example, with F for
    // OXCMD_FIRST_COMMAND_IMAGE: ids 100 (image F+2), 101 (image -1) and 102 (image F+2) give
    // nCount 3. 100 takes slot 2; 101 and 102 have no free place and wait. Then the free slots are
    // filled from the end: 101 takes slot 1 and 102 takes slot 0, giving [102, 101, 100].
    const int nCount = static_cast<int>(m_mapCommandImages.GetCount());
    delete[] m_pCommandIDs;
    // The array is zero-filled and has one element when there are no commands.
    m_pCommandIDs = new int[static_cast<size_t>(std::max(nCount, 1))]();
    std::vector<bool> taken(static_cast<size_t>(nCount), false);
    // Commands in id order, so that the array does not depend on the map's hashing.
    std::vector<std::pair<UINT, int>> commands;
    for (POSITION pos = m_mapCommandImages.GetStartPosition(); pos != nullptr;) {
        UINT nID = 0;
        int nImage = -1;
        m_mapCommandImages.GetNextAssoc(pos, nID, nImage);
        commands.emplace_back(nID, nImage);
    }
    std::sort(commands.begin(), commands.end());
    // The toolbars offer the item at position k with image k: a command sits at its
    // image's place while that place is inside and free.
    std::vector<UINT> homeless;
    for (const auto& [nID, nImage] : commands) {
        const int nAt = nImage - OXCMD_FIRST_COMMAND_IMAGE;
        if (nImage >= OXCMD_FIRST_COMMAND_IMAGE && nAt < nCount && !taken[static_cast<size_t>(nAt)]) {
            m_pCommandIDs[nAt] = static_cast<int>(nID);
            taken[static_cast<size_t>(nAt)] = true;
        } else {
            homeless.push_back(nID);
        }
    }
    // The others fill the free places from the end backwards: every command has one place.
    int nFree = nCount - 1;
    for (UINT nID : homeless) {
        while (nFree >= 0 && taken[static_cast<size_t>(nFree)])
            --nFree;
        if (nFree < 0)
            break;
        m_pCommandIDs[nFree] = static_cast<int>(nID);
        taken[static_cast<size_t>(nFree)] = true;
    }
}

// Every cool toolbar gets the current array and count. Each bar's handle is recorded once, so the
// destructor can detach it before the array is freed.
void COXCustomizeCommandsPage::HandCommandIDsToToolbars() {
    ForEachToolbar([this](CToolBar* pBar) {
        if (auto* pCoolBar = DYNAMIC_DOWNCAST(COXCoolToolBar, pBar)) {
            pCoolBar->SetCustomizable(m_pCommandIDs, GetCommandCount());
            HWND hBar = pCoolBar->GetSafeHwnd();
            bool bKnown = false;
            for (INT_PTR i = 0; i < m_arrCustomizedBars.GetSize() && !bKnown; ++i)
                bKnown = m_arrCustomizedBars[i] == hBar;
            if (!bKnown)
                m_arrCustomizedBars.Add(hBar);
        }
    });
}

// Copies the bar's pictures to the end of the tree list, then switches the bar over to that list.
// The bar's button images are renumbered to match. The early return stops a bar that already uses
// the tree list from adding its pictures twice.
void COXCustomizeCommandsPage::AppendToolbarImages(CToolBar* pBar) {
    HIMAGELIST hImages = reinterpret_cast<HIMAGELIST>(pBar->SendMessage(TB_GETIMAGELIST));
    if (hImages == nullptr || hImages == m_ilTree.GetSafeHandle())
        return;
    // Example: if the tree list already holds 12 pictures, a button using the bar's image 3 now
    // points at tree image 15.
    const int nBase = m_ilTree.GetImageCount();
    const int nImages = ::ImageList_GetImageCount(hImages);
    for (int i = 0; i < nImages; ++i) {
        HICON hIcon = ::ImageList_GetIcon(hImages, i, ILD_NORMAL);
        m_ilTree.Add(hIcon);
        ::DestroyIcon(hIcon);
    }
    const int nButtons = pBar->GetCount();
    for (int i = 0; i < nButtons; ++i) {
        UINT nID = 0, nStyle = 0;
        int nImage = -1;
        pBar->GetButtonInfo(i, nID, nStyle, nImage);
        if (nStyle & TBSTYLE_SEP)
            continue;
        int nCommandImage = -1;
        m_mapCommandImages.Lookup(nID, nCommandImage);
        // A command keeps the first image it was given.
        if (nCommandImage < 0 && nImage >= 0 && nImage < nImages) {
            nCommandImage = nBase + nImage;
            m_mapCommandImages.SetAt(nID, nCommandImage);
        }
        // Every button is renumbered. A command that got an image earlier, from another bar, shows
        // that image here too; one without any image gets -1.
        pBar->SetButtonInfo(i, nID, nStyle, nCommandImage);
    }
    pBar->SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_ilTree.GetSafeHandle()));
}

void COXCustomizeCommandsPage::LoadFlags() {
    CWinApp* pApp = AfxGetApp();
    // Without a profile name or an application, the flags keep their current values; otherwise the
    // current values are the defaults for missing entries.
    if (m_sProfileName.IsEmpty() || pApp == nullptr)
        return;
    m_bShowIconsInMenu = pApp->GetProfileInt(m_sProfileName, kCommandsShowIconsEntry, m_bShowIconsInMenu) != 0;
    m_bShowOnlyRecentlyUsedMenuItems =
        pApp->GetProfileInt(m_sProfileName, kCommandsRecentlyUsedEntry, m_bShowOnlyRecentlyUsedMenuItems) != 0;
}

BOOL COXCustomizeCommandsPage::LoadFromProfile(UINT nBitmapID, COLORREF clrMask, BOOL bShowIconsInMenu,
                                               BOOL bShowOnlyRecentlyUsedMenuItems, LPCTSTR lpszProfileName) {
    CFrameWnd* pFrame = MainFrame();
    const BOOL bMDI = pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd));
    CWinApp* pApp = AfxGetApp();

    // 1, 2: every command of the menus and the toolbars, none with an image yet.
    m_mapCommandImages.RemoveAll();
    // In an MDI program, each document template's shared menu adds its commands before the main
    // menu does.
    if (bMDI && pApp != nullptr) {
        for (POSITION pos = pApp->GetFirstDocTemplatePosition(); pos != nullptr;) {
            if (auto* pTemplate = dynamic_cast<CMultiDocTemplate*>(pApp->GetNextDocTemplate(pos)))
                CollectMenuCommands(pTemplate->m_hMenuShared, bMDI);
        }
    }
    // The resource is looked up first, so a program without this menu loads nothing instead of
    // failing in LoadMenu.
    if (::FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(kCommandsMainMenuResource), RT_MENU) != nullptr) {
        CMenu mainMenu;
        if (mainMenu.LoadMenu(kCommandsMainMenuResource))
            CollectMenuCommands(mainMenu.GetSafeHmenu(), bMDI);
    }
    ForEachToolbar([this](CToolBar* pBar) {
        for (int i = 0; i < pBar->GetCount(); ++i) {
            UINT nID = 0, nStyle = 0;
            int nImage = -1, nKnown = -1;
            pBar->GetButtonInfo(i, nID, nStyle, nImage);
            if (!(nStyle & TBSTYLE_SEP) && !m_mapCommandImages.Lookup(nID, nKnown))
                m_mapCommandImages.SetAt(nID, -1);
        }
    });
    // The custom commands stay known with their images.
    for (POSITION pos = m_mapCustomCommandTexts.GetStartPosition(); pos != nullptr;) {
        UINT nID = 0;
        CString sText;
        m_mapCustomCommandTexts.GetNextAssoc(pos, nID, sText);
        int nImage = -1;
        if (!m_mapCommandImages.Lookup(nID, nImage))
            m_mapCommandImages.SetAt(nID, -1);
    }

    // 3, 4: the flags and the images: the five entry icons, then the program's command
    // pictures.
    m_bShowIconsInMenu = bShowIconsInMenu;
    m_bShowOnlyRecentlyUsedMenuItems = bShowOnlyRecentlyUsedMenuItems;
    // The program's picture strip is rebuilt on each call, cut into 16-pixel-wide images with
    // clrMask as the transparent colour.
    m_ilCommandBitmaps.DeleteImageList();
    if (nBitmapID != 0 && ::FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(nBitmapID), RT_BITMAP) != nullptr)
        m_ilCommandBitmaps.Create(nBitmapID, 16, 0, clrMask);
    m_ilTree.DeleteImageList();
    // The tree list starts empty, so the five entry icons take indexes 0 to 4 in the order below.
    // The program's pictures come right after them.
    m_ilTree.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1);
    for (UINT nIcon : {IDI_OX_CUSTOMIZE_POPUPMENU, IDI_OX_CUSTOMIZE_NEWMENU, IDI_OX_CUSTOMIZE_SEPARATOR,
                       IDI_OX_CUSTOMIZE_COMMAND, IDI_OX_CUSTOMIZE_TOOLBARWINDOW}) {
        HICON hIcon = static_cast<HICON>(
            ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nIcon), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
        m_ilTree.Add(hIcon);
        if (hIcon != nullptr)
            ::DestroyIcon(hIcon);
    }
    if (m_ilCommandBitmaps.GetSafeHandle() != nullptr) {
        for (int i = 0; i < m_ilCommandBitmaps.GetImageCount(); ++i) {
            // ExtractIcon makes a new icon; it is destroyed once the list holds a copy.
            HICON hIcon = m_ilCommandBitmaps.ExtractIcon(i);
            m_ilTree.Add(hIcon);
            ::DestroyIcon(hIcon);
        }
    }
    // Custom commands given an image of the program's pictures have it among the tree's.
    for (POSITION pos = m_mapCustomCommandTexts.GetStartPosition(); pos != nullptr;) {
        UINT nID = 0;
        CString sText, sTip;
        int nImage = -1;
        m_mapCustomCommandTexts.GetNextAssoc(pos, nID, sText);
        GetCustomCommandInfo(nID, sText, nImage, sTip);
        if (nImage >= 0)
            m_mapCommandImages.SetAt(nID, nImage + OXCMD_FIRST_COMMAND_IMAGE);
    }

    // 5: the toolbars' images join the tree's; each toolbar shows them from there.
    ForEachToolbar([this](CToolBar* pBar) { AppendToolbarImages(pBar); });

    // 6, 7: the toolbars offer every command.
    RebuildCommandIDs();
    ForEachToolbar([](CToolBar* pBar) {
        if (DYNAMIC_DOWNCAST(COXCoolToolBar, pBar) != nullptr)
            pBar->ModifyStyle(0, kCommandsTextBesideImages);
    });
    HandCommandIDsToToolbars();

    // 8: the profile.
    if (lpszProfileName != nullptr)
        m_sProfileName = lpszProfileName;
    LoadFlags();

    // A bar's saved state is restored before its buttons are looked at, so restored buttons also
    // get TBSTYLE_AUTOSIZE.
    ForEachToolbar([this](CToolBar* pBar) {
        LoadToolbarState(pBar);
        for (int i = 0; i < pBar->GetCount(); ++i) {
            UINT nID = 0, nStyle = 0;
            int nImage = -1;
            pBar->GetButtonInfo(i, nID, nStyle, nImage);
            if (!(nStyle & TBSTYLE_SEP))
                pBar->SetButtonInfo(i, nID, nStyle | TBSTYLE_AUTOSIZE, nImage);
        }
    });

    // 9, 10: the menus.
    if (m_bShowIconsInMenu && pFrame != nullptr) {
        m_menuOrganizer.AttachFrameWnd(pFrame);
        m_menuOrganizer.AutoSetMenuImages();
        m_menuOrganizer.SetRecentlyUsedMode(m_bShowOnlyRecentlyUsedMenuItems);
    }
    // The recently-used state is read whenever a profile name is set, even when no frame is
    // attached.
    if (!m_sProfileName.IsEmpty())
        m_menuOrganizer.LoadRUState(kCommandsRecentlyUsedSection);
    return TRUE;
}

// ---- toolbar states ----

BOOL COXCustomizeCommandsPage::SaveToolbarState(CToolBar* pBar) {
    CWinApp* pApp = AfxGetApp();
    // Nothing is saved without a bar, an application or a profile name.
    if (pBar == nullptr || pApp == nullptr || m_sProfileName.IsEmpty())
        return FALSE;
    // Cool toolbars store their state themselves under the "Toolbars State" section.
    if (auto* pCoolBar = DYNAMIC_DOWNCAST(COXCoolToolBar, pBar))
        return pCoolBar->SaveBarState(kCommandsToolbarsSection, CommandsToolbarValueName(pBar), TRUE);
    // A plain toolbar is saved through its toolbar control, which needs a registry key. A program
    // whose profile is not in the registry therefore gets FALSE.
    if (pApp->m_pszRegistryKey == nullptr)
        return FALSE;
    HKEY hKey = pApp->GetSectionKey("");
    if (hKey == nullptr)
        return FALSE;
    // The key from GetSectionKey is opened here, so it is closed right after use.
    pBar->GetToolBarCtrl().SaveState(hKey, kCommandsToolbarsSection, CommandsToolbarValueName(pBar));
    ::RegCloseKey(hKey);
    return TRUE;
}

// Mirrors SaveToolbarState with the same section and value name. It returns FALSE when nothing can
// be read.
BOOL COXCustomizeCommandsPage::LoadToolbarState(CToolBar* pBar) {
    CWinApp* pApp = AfxGetApp();
    if (pBar == nullptr || pApp == nullptr || m_sProfileName.IsEmpty())
        return FALSE;
    if (auto* pCoolBar = DYNAMIC_DOWNCAST(COXCoolToolBar, pBar))
        return pCoolBar->LoadBarState(kCommandsToolbarsSection, CommandsToolbarValueName(pBar), TRUE);
    if (pApp->m_pszRegistryKey == nullptr)
        return FALSE;
    HKEY hKey = pApp->GetSectionKey("");
    if (hKey == nullptr)
        return FALSE;
    const BOOL bLoaded = pBar->GetToolBarCtrl().RestoreState(hKey, kCommandsToolbarsSection, CommandsToolbarValueName(pBar));
    ::RegCloseKey(hKey);
    return bLoaded;
}

// Prepares a toolbar created after LoadFromProfile ran. It gets the shared tree list, so its
// button image numbers must already be tree indexes; its own pictures are not copied in. A cool
// toolbar also gets the command array, the text style and the standard sizes.
void COXCustomizeCommandsPage::SetupToolbar(CToolBar* pBar) {
    if (pBar == nullptr || !::IsWindow(pBar->GetSafeHwnd()))
        return;
    pBar->SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_ilTree.GetSafeHandle()));
    if (auto* pCoolBar = DYNAMIC_DOWNCAST(COXCoolToolBar, pBar)) {
        pCoolBar->SetCustomizable(m_pCommandIDs, GetCommandCount());
        m_arrCustomizedBars.Add(pCoolBar->GetSafeHwnd());
        pCoolBar->ModifyStyle(0, kCommandsTextBesideImages);
        pCoolBar->SetSizes(kCommandsButtonSize, kCommandsImageSize);
        pCoolBar->SendMessage(TB_AUTOSIZE);
    }
}

// ---- custom commands ----

BOOL COXCustomizeCommandsPage::AddCustomCommand(UINT nCmdID, UINT nTextID, int nImage, UINT nTooltipID) {
    return AddCustomCommand(nCmdID, LoadPageString(nTextID), nImage, LoadPageString(nTooltipID));
}

// Rejects id 0, an empty text or tooltip, and an id the map already knows from a menu, a toolbar
// or an earlier call. nImage counts from the program's first picture, so image 2 is stored as
// OXCMD_FIRST_COMMAND_IMAGE + 2. The text may hold a path: "Tools\tMacros\tRun" puts Run under
// Tools and then Macros in the tree.
BOOL COXCustomizeCommandsPage::AddCustomCommand(UINT nCmdID, LPCTSTR lpszText, int nImage, LPCTSTR lpszTooltip) {
    int nKnown = -1;
    if (nCmdID == 0 || lpszText == nullptr || *lpszText == '\0' || lpszTooltip == nullptr || *lpszTooltip == '\0' ||
        m_mapCommandImages.Lookup(nCmdID, nKnown))
        return FALSE;
    m_mapCustomCommandTexts.SetAt(nCmdID, lpszText);
    m_mapCustomCommandTips.SetAt(nCmdID, lpszTooltip);
    m_mapCommandImages.SetAt(nCmdID, nImage >= 0 ? nImage + OXCMD_FIRST_COMMAND_IMAGE : -1);
    RebuildCommandIDs();
    HandCommandIDsToToolbars();
    // The tree is rebuilt only once the page's controls exist; before that, InitializePage builds
    // it.
    if (m_bInitialized)
        BuildCommandTree();
    return TRUE;
}

BOOL COXCustomizeCommandsPage::IsCustomCommand(UINT nCmdID) const {
    CString sText;
    return m_mapCustomCommandTexts.Lookup(nCmdID, sText);
}

BOOL COXCustomizeCommandsPage::GetCustomCommandInfo(UINT nCmdID, CString& sText, int& nImage,
                                                    CString& sTooltip) const {
    // The outputs are cleared first, so a FALSE result leaves an empty text and tooltip and image
    // -1.
    sText.Empty();
    sTooltip.Empty();
    nImage = -1;
    if (!m_mapCustomCommandTexts.Lookup(nCmdID, sText))
        return FALSE;
    m_mapCustomCommandTips.Lookup(nCmdID, sTooltip);
    int nTreeImage = -1;
    if (m_mapCommandImages.Lookup(nCmdID, nTreeImage) && nTreeImage >= OXCMD_FIRST_COMMAND_IMAGE)
        nImage = nTreeImage - OXCMD_FIRST_COMMAND_IMAGE;
    return TRUE;
}

// ---- the page ----

void COXCustomizeCommandsPage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_SEPARATOR_DESCRIPTION, m_sepDescription);
    DDX_Control(pDX, IDC_OX_SEPARATOR_COMMANDS, m_sepCommands);
    DDX_Control(pDX, IDC_OX_SEPARATOR_MENUS, m_sepMenus);
    DDX_Control(pDX, IDC_OX_BUTTON_MODIFY_SELECTION, m_btnModify);
    DDX_Control(pDX, IDC_OX_TREE_COMMANDS, m_treeCommands);
    DDX_Text(pDX, IDC_OX_STATIC_DESCRIPTION, m_sDescription);
    DDX_Check(pDX, IDC_OX_CHECK_SHOW_ICONS, m_bShowIconsInMenu);
    DDX_Check(pDX, IDC_OX_CHECK_RECENTLY_USED, m_bShowOnlyRecentlyUsedMenuItems);
}

BOOL COXCustomizeCommandsPage::InitializePage() {
    // The stored flags are read before UpdateData(FALSE), so the check boxes show them.
    LoadFlags();
    UpdateData(FALSE);
    m_LayoutManager.Attach(this);

    for (COXSeparator* pSeparator : {&m_sepDescription, &m_sepCommands, &m_sepMenus})
        pSeparator->SetTextColor(::GetSysColor(COLOR_WINDOW));
    m_btnModify.SetStyleEx(m_btnModify.GetStyleEx() | OXBB_EX_DROPDOWN);
    // The bold font is a member because the button keeps using it. It is deleted before being made
    // again, in case the page is initialized a second time.
    LOGFONT lf{};
    CFont* pFont = m_btnModify.GetFont();
    if (pFont != nullptr && pFont->GetLogFont(&lf)) {
        lf.lfWeight = FW_BOLD;
        m_fontBold.DeleteObject();
        if (m_fontBold.CreateFontIndirect(&lf))
            m_btnModify.SetTextFont(&m_fontBold);
    }

    BuildCommandTree();

    // The tree stretches with the page on all four sides; the other controls keep their distance
    // from the right edge, and the preview frame also follows the bottom.
    m_LayoutManager.TieChild(IDC_OX_TREE_COMMANDS, LM_SIDE_TOP | LM_SIDE_BOTTOM | LM_SIDE_LEFT | LM_SIDE_RIGHT,
                             LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_SEPARATOR_COMMANDS, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    for (UINT nID : {IDC_OX_SEPARATOR_DESCRIPTION, IDC_OX_SEPARATOR_MENUS, IDC_OX_STATIC_DESCRIPTION,
                     IDC_OX_BUTTON_MODIFY_SELECTION, IDC_OX_CHECK_SHOW_ICONS, IDC_OX_CHECK_RECENTLY_USED})
        m_LayoutManager.TieChild(nID, LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_STATIC_PREVIEW, LM_SIDE_BOTTOM | LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);

    UpdateModifyButton();
    // From now on AddCustomCommand rebuilds the tree at once.
    m_bInitialized = TRUE;
    return TRUE;
}

CString COXCustomizeCommandsPage::GetTitle() const { return LoadPageString(IDS_OX_CSTMZECOMMANDSTITLE); }
UINT COXCustomizeCommandsPage::GetImageResource() const { return IDB_OX_CUSTOMIZE_COMMANDS; }
CString COXCustomizeCommandsPage::GetTooltip() const { return LoadPageString(IDS_OX_CSTMZECOMMANDSTOOLTIP); }

// ---- the command tree ----

CString COXCustomizeCommandsPage::CleanMenuText(const CString& sText) {
    // Cuts the text at the first tab and removes only the first '&'. For example,
    // "&Open...\tCtrl+O" becomes "Open...", and "A&&B" becomes "A&B".
    CString sClean = sText;
    const int nTab = sClean.Find('\t');
    if (nTab >= 0)
        sClean = sClean.Left(nTab);
    const int nAmpersand = sClean.Find('&');
    if (nAmpersand >= 0)
        sClean.Delete(nAmpersand);
    return sClean;
}

// A command's string resource holds "prompt\ntip". "Open a file\nOpen" gives "Open". A string
// without a newline, or no string at all, gives an empty tip.
CString COXCustomizeCommandsPage::CommandTooltip(UINT nCmdID) {
    CString sString;
    if (!sString.LoadString(nCmdID))
        return CString();
    const int nNewline = sString.Find('\n');
    return nNewline >= 0 ? sString.Mid(nNewline + 1) : CString();
}

// Gives the part before the first newline, "Open a file" in the example above, or the whole string
// when there is no newline.
CString COXCustomizeCommandsPage::CommandPrompt(UINT nCmdID) {
    CString sString;
    if (!sString.LoadString(nCmdID))
        return CString();
    const int nNewline = sString.Find('\n');
    return nNewline >= 0 ? sString.Left(nNewline) : sString;
}

HTREEITEM COXCustomizeCommandsPage::FindChild(HTREEITEM hParent, const CString& sText) const {
    // Compares names without regard to case among the direct children only. Because of this,
    // popups with the same name in several menus share one tree node.
    HTREEITEM hChild = hParent == TVI_ROOT ? m_treeCommands.GetRootItem() : m_treeCommands.GetChildItem(hParent);
    for (; hChild != nullptr; hChild = m_treeCommands.GetNextSiblingItem(hChild)) {
        if (m_treeCommands.GetItemText(hChild).CompareNoCase(sText) == 0)
            return hChild;
    }
    return nullptr;
}

// lData holds either a command id or one of the OXCMD_ENTRY_* markers; the tree handlers switch on
// it.
HTREEITEM COXCustomizeCommandsPage::InsertEntry(const CString& sText, HTREEITEM hParent, int nImage, LPARAM lData,
                                                BOOL bBold) {
    HTREEITEM hItem = m_treeCommands.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, sText,
                                                nImage, nImage, 0, 0, lData, hParent, TVI_LAST);
    if (hItem != nullptr && bBold)
        m_treeCommands.SetItemState(hItem, TVIS_BOLD, TVIS_BOLD);
    return hItem;
}

void COXCustomizeCommandsPage::AddMenuToTree(HMENU hMenu, HTREEITEM hParent, BOOL bMDI) {
    const int nCount = hMenu != nullptr ? ::GetMenuItemCount(hMenu) : 0;
    for (int i = 0; i < nCount; ++i) {
        HMENU hSubMenu = ::GetSubMenu(hMenu, i);
        // Popups are stored as OXCMD_POPUP_ID, so they never count as skipped commands; only plain
        // commands go through IsSkippedCommand.
        const UINT nID = hSubMenu != nullptr ? OXCMD_POPUP_ID : ::GetMenuItemID(hMenu, i);
        if (hSubMenu == nullptr && IsSkippedCommand(nID, bMDI))
            continue;
        const CString sText = CleanMenuText(CommandsMenuItemText(hMenu, i));
        HTREEITEM hItem = FindChild(hParent, sText);
        // An item whose name is already present is not added again. A matching popup is still
        // descended into, so its new children merge into the existing node.
        if (hItem == nullptr) {
            if (hSubMenu != nullptr) {
                hItem = InsertEntry(sText, hParent, OXCMD_IMAGE_POPUP, OXCMD_ENTRY_POPUP, TRUE);
            } else {
                const int nImage = GetCommandImage(nID);
                hItem = InsertEntry(sText, hParent, nImage >= 0 ? nImage : OXCMD_IMAGE_COMMAND,
                                    static_cast<LPARAM>(nID), FALSE);
            }
        }
        if (hSubMenu != nullptr && hItem != nullptr)
            AddMenuToTree(hSubMenu, hItem, bMDI);
    }
}

// Searches the whole subtree depth-first, comparing item data with the id.
BOOL COXCustomizeCommandsPage::TreeHasCommand(HTREEITEM hParent, UINT nCmdID) const {
    HTREEITEM hChild = hParent == TVI_ROOT ? m_treeCommands.GetRootItem() : m_treeCommands.GetChildItem(hParent);
    for (; hChild != nullptr; hChild = m_treeCommands.GetNextSiblingItem(hChild)) {
        const LPARAM lData = static_cast<LPARAM>(m_treeCommands.GetItemData(hChild));
        if (lData == static_cast<LPARAM>(nCmdID) || TreeHasCommand(hChild, nCmdID))
            return TRUE;
    }
    return FALSE;
}

void COXCustomizeCommandsPage::BuildCommandTree() {
    // Before the page's window exists there is no tree to fill.
    if (!::IsWindow(m_treeCommands.GetSafeHwnd()))
        return;
    m_treeCommands.DeleteAllItems();
    m_treeCommands.SetImageList(&m_ilTree, TVSIL_NORMAL);
    CFrameWnd* pFrame = MainFrame();
    const BOOL bMDI = pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd));

    // The main menu goes in first, then each document template's menu merges into it. Then come
    // the toolbar windows and the custom commands, and last the New menu and Separator entries.
    if (::FindResource(AfxGetResourceHandle(), MAKEINTRESOURCE(kCommandsMainMenuResource), RT_MENU) != nullptr) {
        CMenu mainMenu;
        if (mainMenu.LoadMenu(kCommandsMainMenuResource))
            AddMenuToTree(mainMenu.GetSafeHmenu(), TVI_ROOT, bMDI);
    }
    CWinApp* pApp = AfxGetApp();
    if (bMDI && pApp != nullptr) {
        for (POSITION pos = pApp->GetFirstDocTemplatePosition(); pos != nullptr;) {
            if (auto* pTemplate = dynamic_cast<CMultiDocTemplate*>(pApp->GetNextDocTemplate(pos)))
                AddMenuToTree(pTemplate->m_hMenuShared, TVI_ROOT, bMDI);
        }
    }

    // The windows placed on toolbars.
    const int nTypes = COXCoolToolBar::GetCustomButtonTypeCount();
    if (nTypes > 0) {
        HTREEITEM hHeading = InsertEntry(LoadPageString(IDS_OX_CSTMZECOMMANDS_TOOLBARWINDOWS), TVI_ROOT,
                                         OXCMD_IMAGE_WINDOW, OXCMD_ENTRY_WINDOWS, TRUE);
        for (int i = 0; i < nTypes; ++i) {
            const UINT nID = COXCoolToolBar::GetCustomButtonTypeID(i);
            OXCUSTOMBUTTONDESCRIPTOR descriptor;
            if (!COXCoolToolBar::GetCustomButtonType(nID, descriptor) || descriptor.m_pCBTemplate == nullptr)
                continue;
            CWnd* pWnd = descriptor.m_pCBTemplate->GetWindow();
            if (pWnd == nullptr || !::IsWindow(pWnd->GetSafeHwnd()))
                continue;
            CString sText = CleanMenuText(CommandTooltip(nID));
            // A window type without a tooltip string is labelled with its window class name.
            if (sText.IsEmpty()) {
                char szClass[256] = {};
                ::GetClassName(pWnd->GetSafeHwnd(), szClass, sizeof szClass);
                sText.Format("Window class '%s'", szClass);
            }
            InsertEntry(sText, hHeading, OXCMD_IMAGE_WINDOW, static_cast<LPARAM>(nID), FALSE);
        }
    }

    // Commands added by the program under their own paths.
    for (POSITION pos = m_mapCustomCommandTexts.GetStartPosition(); pos != nullptr;) {
        UINT nID = 0;
        CString sPath;
        m_mapCustomCommandTexts.GetNextAssoc(pos, nID, sPath);
        // A custom command whose id is already in the tree, for example from a menu, is not listed
        // twice.
        if (TreeHasCommand(TVI_ROOT, nID))
            continue;
        HTREEITEM hParent = TVI_ROOT;
        CString sRest = sPath;
        // Each text before a tab names a popup level, found or created in turn; the rest after the
        // last tab is the command's own name.
        for (int nTab = sRest.Find('\t'); nTab >= 0; nTab = sRest.Find('\t')) {
            const CString sSegment = sRest.Left(nTab);
            sRest = sRest.Mid(nTab + 1);
            HTREEITEM hSegment = FindChild(hParent, sSegment);
            if (hSegment == nullptr)
                hSegment = InsertEntry(sSegment, hParent, OXCMD_IMAGE_POPUP, OXCMD_ENTRY_POPUP, TRUE);
            hParent = hSegment;
        }
        const int nImage = GetCommandImage(nID);
        InsertEntry(sRest, hParent, nImage >= 0 ? nImage : OXCMD_IMAGE_COMMAND, static_cast<LPARAM>(nID), FALSE);
    }

    InsertEntry(LoadPageString(IDS_OX_CSTMZECOMMANDS_NEWMENU), TVI_ROOT, OXCMD_IMAGE_NEWMENU, OXCMD_ENTRY_NEWMENU,
                TRUE);
    InsertEntry(LoadPageString(IDS_OX_CSTMZECOMMANDS_SEPARATOR), TVI_ROOT, OXCMD_IMAGE_SEPARATOR,
                OXCMD_ENTRY_SEPARATOR, TRUE);
}

// Rebuilds a real popup menu from a tree node's children, so that a dragged popup carries its
// commands. It returns null for a node without children. The caller owns the returned menu.
HMENU COXCustomizeCommandsPage::BuildEntryMenu(HTREEITEM hItem) const {
    HTREEITEM hChild = m_treeCommands.GetChildItem(hItem);
    if (hChild == nullptr)
        return nullptr;
    HMENU hMenu = ::CreatePopupMenu();
    for (; hChild != nullptr; hChild = m_treeCommands.GetNextSiblingItem(hChild)) {
        const LPARAM lData = static_cast<LPARAM>(m_treeCommands.GetItemData(hChild));
        const CString sText = m_treeCommands.GetItemText(hChild);
        if (lData == OXCMD_ENTRY_POPUP) {
            // A popup node without children becomes a plain item with OXCMD_POPUP_ID, since an
            // empty submenu cannot be built.
            if (HMENU hSubMenu = BuildEntryMenu(hChild))
                ::AppendMenu(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hSubMenu), sText);
            else
                ::AppendMenu(hMenu, MF_STRING, OXCMD_POPUP_ID, sText);
        } else if (lData == OXCMD_ENTRY_SEPARATOR || lData == OXCMD_ENTRY_NEWMENU) {
            ::AppendMenu(hMenu, MF_STRING, 0, "");
        } else if (lData != OXCMD_ENTRY_WINDOWS) {
            // A command item takes its tooltip text when there is one, and otherwise the tree's
            // name.
            const UINT nID = static_cast<UINT>(lData);
            const CString sTip = CommandTooltip(nID);
            ::AppendMenu(hMenu, MF_STRING, nID, sTip.IsEmpty() ? sText : sTip);
        }
    }
    return hMenu;
}

// Packs the dragged entry into a drag record. A separator carries only TBSTYLE_SEP. A popup
// carries its name and the menu built from its subtree. New menu carries an empty drop-down. Any
// other entry carries its id, picture and tooltip or name. The Windows heading cannot be dragged.
void COXCustomizeCommandsPage::OnBeginDragTree(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const auto* pTree = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    HTREEITEM hItem = pTree->itemNew.hItem;
    if (hItem == nullptr)
        return;
    m_treeCommands.SelectItem(hItem);
    const LPARAM lData = static_cast<LPARAM>(m_treeCommands.GetItemData(hItem));
    CString sText;
    int nImage = -1;
    UINT nID = 0;
    BYTE nStyle = 0;
    HMENU hMenu = nullptr;
    switch (lData) {
    case OXCMD_ENTRY_SEPARATOR:
        nStyle = TBSTYLE_SEP;
        break;
    case OXCMD_ENTRY_POPUP:
        nID = OXCMD_POPUP_ID;
        nStyle = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;
        sText = m_treeCommands.GetItemText(hItem);
        hMenu = BuildEntryMenu(hItem);
        break;
    case OXCMD_ENTRY_NEWMENU:
        nID = OXCMD_POPUP_ID;
        nStyle = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;
        sText = LoadPageString(IDS_OX_CSTMZECOMMANDS_NEWMENU);
        break;
    case OXCMD_ENTRY_WINDOWS:
        return;
    default: {
        nID = static_cast<UINT>(lData);
        int nSelected = -1;
        m_treeCommands.GetItemImage(hItem, nImage, nSelected);
        sText = CommandTooltip(nID);
        if (sText.IsEmpty())
            sText = m_treeCommands.GetItemText(hItem);
        break;
    }
    }
    // The drag runs to its end inside DoDragDrop, so the data source and the menu can be freed
    // right after it.
    std::unique_ptr<COleDataSource> pDataSource(COXCommandDrag::BuildDataSource(sText, nImage, nID, nStyle, hMenu));
    COXSHBDropSource dropSource;
    dropSource.SetOwnerWnd(this);
    COXCommandDrag::DoDragDrop(pDataSource.get(), &dropSource);
    if (hMenu != nullptr)
        ::DestroyMenu(hMenu);
}

void COXCustomizeCommandsPage::OnSelChangedTree(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    // The preview of the previous selection is removed first; only a window type creates a new
    // one.
    DestroyPreview();
    HTREEITEM hItem = m_treeCommands.GetSelectedItem();
    m_sDescription.Empty();
    if (hItem != nullptr) {
        const LPARAM lData = static_cast<LPARAM>(m_treeCommands.GetItemData(hItem));
        switch (lData) {
        case OXCMD_ENTRY_SEPARATOR:
            m_sDescription = LoadPageString(IDS_OX_CSTMZECOMMANDS_SEPARATORDESC);
            break;
        case OXCMD_ENTRY_POPUP:
            m_sDescription.Format(LoadPageString(IDS_OX_CSTMZECOMMANDS_POPUPDESC),
                                  m_treeCommands.GetItemText(hItem).GetString());
            break;
        case OXCMD_ENTRY_NEWMENU:
            m_sDescription = LoadPageString(IDS_OX_CSTMZECOMMANDS_NEWMENUDESC);
            break;
        case OXCMD_ENTRY_WINDOWS:
            m_sDescription = LoadPageString(IDS_OX_CSTMZECOMMANDS_WINDOWSDESC);
            break;
        default: {
            const UINT nID = static_cast<UINT>(lData);
            m_sDescription = CommandPrompt(nID);
            // A window placed on toolbars gets a general description when it has no prompt string,
            // and a live copy in the preview frame.
            if (COXCoolToolBar::GetCustomButtonTypeIndex(nID) >= 0) {
                if (m_sDescription.IsEmpty())
                    m_sDescription = LoadPageString(IDS_OX_CSTMZECOMMANDS_WINDOWDESC);
                ShowPreview(nID);
            }
            break;
        }
        }
    }
    // This also writes the check boxes back from the members.
    UpdateData(FALSE);
}

// Only the members change here; the flags are stored and applied in OnCloseManager.
void COXCustomizeCommandsPage::OnCheckBox() { UpdateData(TRUE); }

void COXCustomizeCommandsPage::OnSize(UINT nType, int cx, int cy) {
    // The base class runs first so the layout manager has moved the preview frame before the copy
    // is placed in it.
    COXCustomizePage::OnSize(nType, cx, cy);
    if (m_hPreviewWnd != nullptr)
        PlacePreview();
}

// ---- the preview of a window placed on toolbars ----

void COXCustomizeCommandsPage::DestroyPreview() {
    // The copy is destroyed only while its window still exists; both fields are cleared in either
    // case.
    if (m_pPreviewCopy != nullptr && ::IsWindow(m_hPreviewWnd))
        m_pPreviewCopy->Destroy();
    m_pPreviewCopy = nullptr;
    m_hPreviewWnd = nullptr;
}

// Window types only know how to copy themselves onto a cool toolbar. The first cool toolbar found
// is used as the parent, and the copy is moved into the page right away. The size comes from the
// registration and falls back to the window's current size.
void COXCustomizeCommandsPage::ShowPreview(UINT nID) {
    OXCUSTOMBUTTONDESCRIPTOR descriptor;
    if (GetDlgItem(static_cast<int>(IDC_OX_STATIC_PREVIEW)) == nullptr ||
        !COXCoolToolBar::GetCustomButtonType(nID, descriptor) || descriptor.m_pCBTemplate == nullptr)
        return;
    // A copy is made on a toolbar, as the windows' types know to do, and moved into the
    // page at once.
    COXCoolToolBar* pBar = nullptr;
    ForEachToolbar([&pBar](CToolBar* pToolBar) {
        if (pBar == nullptr)
            pBar = DYNAMIC_DOWNCAST(COXCoolToolBar, pToolBar);
    });
    COXCustomButtonWindow* pCopy = pBar != nullptr ? descriptor.m_pCBTemplate->CreateCopy(pBar) : nullptr;
    CWnd* pWnd = pCopy != nullptr ? pCopy->GetWindow() : nullptr;
    if (pWnd == nullptr || !::IsWindow(pWnd->GetSafeHwnd())) {
        if (pCopy != nullptr)
            pCopy->Destroy();
        return;
    }
    pWnd->SetParent(this);
    m_pPreviewCopy = pCopy;
    m_hPreviewWnd = pWnd->GetSafeHwnd();
    CRect rectWindow;
    pWnd->GetWindowRect(&rectWindow);
    m_sizePreview.cx = descriptor.m_nWidth > 0 ? descriptor.m_nWidth : rectWindow.Width();
    m_sizePreview.cy = descriptor.m_nHeight > 0 ? descriptor.m_nHeight : rectWindow.Height();
    PlacePreview();
    pWnd->ShowWindow(SW_SHOWNA);
}

// Centres the copy inside the preview frame's client area. That area is shrunk by 5 pixels on the
// left, right and bottom and by 17 on top, and the height is capped at 22. Example: a 200x80 frame
// gives a 190x58 area, and a 120x30 window becomes 120x22, moved 35 right and 18 down. A window
// wider than the area is cut to the area's width and kept at its left edge.
void COXCustomizeCommandsPage::PlacePreview() {
    CWnd* pFrame = GetDlgItem(static_cast<int>(IDC_OX_STATIC_PREVIEW));
    if (pFrame == nullptr || !::IsWindow(m_hPreviewWnd))
        return;
    // Inside the frame, below its caption.
    CRect rectArea;
    pFrame->GetClientRect(&rectArea);
    pFrame->MapWindowPoints(this, &rectArea);
    rectArea.DeflateRect(5, 17, 5, 5);
    CSize size(m_sizePreview.cx, std::min<LONG>(m_sizePreview.cy, 22));
    CPoint point = rectArea.TopLeft();
    if (size.cx <= rectArea.Width())
        point.x += (rectArea.Width() - size.cx) / 2;
    else
        size.cx = rectArea.Width();
    if (size.cy <= rectArea.Height())
        point.y += (rectArea.Height() - size.cy) / 2;
    else
        size.cy = rectArea.Height();
    ::SetWindowPos(m_hPreviewWnd, HWND_TOP, point.x, point.y, std::max<LONG>(size.cx, 0),
                   std::max<LONG>(size.cy, 0), SWP_NOACTIVATE);
}

// ---- customize mode ----

void COXCustomizeCommandsPage::ResetEditing() {
    // All popups are closed and neither an edited toolbar nor an open menu bar item is remembered.
    ClosePopupWindows(0);
    m_pEditedToolbar = nullptr;
    m_nOpenMenuBarItem = -1;
}

// Closes every popup whose depth is nDepth or deeper, so depth 0 closes them all. The popups are
// gathered first because removing keys while walking the map would break the walk. The page
// created them with new, so it also deletes them.
void COXCustomizeCommandsPage::ClosePopupWindows(int nDepth) {
    std::vector<COXBitmapMenuPopupWnd*> closing;
    for (POSITION pos = m_mapPopupWindows.GetStartPosition(); pos != nullptr;) {
        COXBitmapMenuPopupWnd* pPopup = nullptr;
        int nPopupDepth = 0;
        m_mapPopupWindows.GetNextAssoc(pos, pPopup, nPopupDepth);
        if (nPopupDepth >= nDepth)
            closing.push_back(pPopup);
    }
    for (COXBitmapMenuPopupWnd* pPopup : closing) {
        m_mapPopupWindows.RemoveKey(pPopup);
        pPopup->HideMenu();
        if (::IsWindow(pPopup->GetSafeHwnd()))
            pPopup->DestroyWindow();
        delete pPopup;
    }
}

COXBitmapMenu* COXCustomizeCommandsPage::BitmapMenuOf(HMENU hMenu, int nIndex) {
    auto* pMenu = DYNAMIC_DOWNCAST(COXBitmapMenu, CMenu::FromHandlePermanent(hMenu));
    CFrameWnd* pFrame = m_menuOrganizer.GetFrameWnd();
    if (pMenu == nullptr && pFrame != nullptr) {
        // The organizer makes a bitmap menu of a popup as the popup opens.
        pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(nIndex, FALSE));
        pMenu = DYNAMIC_DOWNCAST(COXBitmapMenu, CMenu::FromHandlePermanent(hMenu));
    }
    return pMenu;
}

// The page owns the new popup. It is deleted at once if it cannot be shown, and otherwise recorded
// with its depth.
BOOL COXCustomizeCommandsPage::OpenPopupWindow(HMENU hMenu, int nIndex, UINT nFlags, CPoint point, int nDepth) {
    COXBitmapMenu* pMenu = BitmapMenuOf(hMenu, nIndex);
    if (pMenu == nullptr)
        return FALSE;
    auto* pPopup = new COXBitmapMenuPopupWnd;
    if (!pPopup->TrackMenu(pMenu, nFlags, point.x, point.y, GetSafeHwnd())) {
        delete pPopup;
        return FALSE;
    }
    m_mapPopupWindows.SetAt(pPopup, nDepth);
    return TRUE;
}

void COXCustomizeCommandsPage::ShowMenuBarPopup(COXMenuBar* pMenuBar, const OXMENUBARPOPUP* pRecord) {
    if (pMenuBar == nullptr || pRecord == nullptr || m_menuOrganizer.GetFrameWnd() == nullptr)
        return;
    const int nItem = pMenuBar->GetDroppedItem();
    // Asking again for the open item closes it.
    if (nItem == m_nOpenMenuBarItem) {
        m_nOpenMenuBarItem = -1;
        return;
    }
    if (OpenPopupWindow(pRecord->hMenu, nItem, pRecord->nFlags, CPoint(pRecord->x, pRecord->y), 0))
        m_nOpenMenuBarItem = nItem;
}

// Returns the first popup recorded at the given depth, or null.
COXBitmapMenuPopupWnd* COXCustomizeCommandsPage::GetPopupWindow(int nDepth) const {
    for (POSITION pos = m_mapPopupWindows.GetStartPosition(); pos != nullptr;) {
        COXBitmapMenuPopupWnd* pPopup = nullptr;
        int nPopupDepth = 0;
        m_mapPopupWindows.GetNextAssoc(pos, pPopup, nPopupDepth);
        if (nPopupDepth == nDepth)
            return pPopup;
    }
    return nullptr;
}

BOOL COXCustomizeCommandsPage::IsSubmenuShown(HMENU hSubMenu, int nDepth) const {
    // The page shows one popup window a level.
    COXBitmapMenuPopupWnd* pPopup = GetPopupWindow(nDepth);
    COXBitmapMenu* pMenu = pPopup != nullptr ? pPopup->GetBitmapMenu() : nullptr;
    return pMenu != nullptr && pMenu->m_hMenu == hSubMenu && pPopup->IsWindowVisible();
}

void COXCustomizeCommandsPage::OpenSubmenu(COXBitmapMenuPopupWnd* pPopup, int nItem, int nDepth) {
    COXBitmapMenu* pMenu = pPopup->GetBitmapMenu();
    HMENU hSubMenu = pMenu != nullptr && nItem >= 0 ? ::GetSubMenu(pMenu->m_hMenu, nItem) : nullptr;
    if (hSubMenu == nullptr)
        return;
    // Deeper levels close before the submenu opens, so that only one popup stays open at each
    // level.
    ClosePopupWindows(nDepth + 1);
    // The submenu opens beside its item.
    CRect rectItem = pPopup->GetItemRect(nItem);
    pPopup->ClientToScreen(&rectItem);
    CPoint point;
    UINT nFlags = 0;
    int nDirection = 0;
    // The position is worked out as for a vertical bar, so the submenu opens beside the item
    // instead of below it.
    COXBitmapMenu::CalcPopupPosition(COXBitmapMenu::CalcMenuSize(CMenu::FromHandle(hSubMenu)), rectItem,
                                     CBRS_ORIENT_VERT, point, nFlags, nDirection);
    OpenPopupWindow(hSubMenu, nItem, nFlags, point, nDepth + 1);
}

void COXCustomizeCommandsPage::MarkMenuBarChanged() {
    if (COXMenuBar* pMenuBar = COXMenuBar::FindMenuBar(AfxGetMainWnd()))
        pMenuBar->MarkCurrentMenuChanged();
}

// Handles customize events from the page's own popups; notifications from other popups are
// ignored. Every event except a selection or an insert mark first closes all deeper levels. The
// result is always 0.
LRESULT COXCustomizeCommandsPage::OnMenuPopupNotify(NMBMCUSTOMIZE* pNotify) {
    auto* pPopup = DYNAMIC_DOWNCAST(COXBitmapMenuPopupWnd, CWnd::FromHandlePermanent(pNotify->nmhdr.hwndFrom));
    int nDepth = 0;
    if (pPopup == nullptr || !m_mapPopupWindows.Lookup(pPopup, nDepth))
        return 0;
    COXBitmapMenu* pMenu = pPopup->GetBitmapMenu();
    if (pMenu == nullptr)
        return 0;
    const UINT nEvent = pNotify->nCustomizeEventID;
    if (nEvent != ID_OXBITMAPMENU_SELECTED && nEvent != ID_OXBITMAPMENU_INSERTMARK)
        ClosePopupWindows(nDepth + 1);
    switch (nEvent) {
    case ID_OXBITMAPMENU_SELECTED: {
        const int nItem = pMenu->GetSelectedItem();
        HMENU hSubMenu = nItem >= 0 ? ::GetSubMenu(pMenu->m_hMenu, nItem) : nullptr;
        // Selecting a popup item opens its submenu one level deeper. Selecting it again while that
        // submenu is shown closes it, as does selecting a plain item.
        if (hSubMenu != nullptr && !IsSubmenuShown(hSubMenu, nDepth + 1))
            OpenSubmenu(pPopup, nItem, nDepth);
        else
            ClosePopupWindows(nDepth + 1);
        return 0;
    }
    case ID_OXBITMAPMENU_INSERTMARK: {
        // Something dragged over a popup item opens its submenu, so that the drop can go
        // deeper.
        CPoint point;
        ::GetCursorPos(&point);
        pPopup->ScreenToClient(&point);
        const int nItem = pMenu->ItemFromPoint(point);
        HMENU hSubMenu = nItem >= 0 ? ::GetSubMenu(pMenu->m_hMenu, nItem) : nullptr;
        if (hSubMenu != nullptr && !IsSubmenuShown(hSubMenu, nDepth + 1))
            OpenSubmenu(pPopup, nItem, nDepth);
        return 0;
    }
    case ID_OXCUSTBM_APPEARANCE:
        EditMenuItemAppearance(pPopup, pMenu->GetSelectedItem());
        return 0;
    // Every change that alters the menu tells the menu bar that its current menu has changed.
    case kPopupMenuChangedA:
    case kPopupMenuChangedB:
    case ID_OXCUSTBM_DELETE:
    case ID_OXCUSTBM_SEPARATOR_BEFORE:
    case ID_OXCUSTBM_SEPARATOR_AFTER:
    case ID_OXCUSTBM_RECENTLY_USED:
        MarkMenuBarChanged();
        return 0;
    default:
        return 0;
    }
}

// A copy of the choice of images the dialog offers: the commands' pictures of the tree.
void COXCustomizeCommandsPage::MakeImageChoice(CImageList& ilChoice) {
    // Holds the tree's pictures from OXCMD_FIRST_COMMAND_IMAGE on, so choice index k is tree index
    // OXCMD_FIRST_COMMAND_IMAGE + k. The dialog's image indexes are converted with that offset.
    ilChoice.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1);
    for (int i = OXCMD_FIRST_COMMAND_IMAGE; i < m_ilTree.GetImageCount(); ++i) {
        HICON hIcon = m_ilTree.ExtractIcon(i);
        ilChoice.Add(hIcon);
        ::DestroyIcon(hIcon);
    }
}

// Only the item's text can be edited here; separators are left alone. Nothing changes if the
// dialog is cancelled, if the text is emptied or if it is unchanged. Otherwise the old shortcut is
// added back after a tab, the popup is laid out again and the menu bar is marked changed.
void COXCustomizeCommandsPage::EditMenuItemAppearance(COXBitmapMenuPopupWnd* pPopup, int nItem) {
    COXBitmapMenu* pMenu = pPopup->GetBitmapMenu();
    if (pMenu == nullptr || nItem < 0 || nItem >= pMenu->GetMenuItemCount())
        return;
    MENUITEMINFO mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_TYPE;
    if (!::GetMenuItemInfo(pMenu->m_hMenu, static_cast<UINT>(nItem), TRUE, &mii) || (mii.fType & MFT_SEPARATOR))
        return;
    // The part after the tab is the shortcut's text; it stays as it is.
    const CString sOld = CommandsMenuItemText(pMenu->m_hMenu, nItem);
    const int nTab = sOld.Find('\t');
    const CString sText = nTab >= 0 ? sOld.Left(nTab) : sOld;
    const CString sShortcut = nTab >= 0 ? sOld.Mid(nTab + 1) : CString();
    CImageList ilChoice;
    MakeImageChoice(ilChoice);
    COXButtonAppearanceDlg dialog(this);
    dialog.SetImageList(&ilChoice);
    dialog.m_sText = sText;
    dialog.m_bTextOnly = TRUE;
    dialog.m_bFixedDropDown = TRUE;
    if (dialog.DoModal() != IDOK || dialog.m_sText.IsEmpty() || dialog.m_sText == sText)
        return;
    CString sNew = dialog.m_sText;
    if (nTab >= 0)
        sNew += "\t" + sShortcut;
    pMenu->SetItemText(nItem, sNew);
    if (::IsWindow(pPopup->GetSafeHwnd()))
        pPopup->RecalcLayout();
    MarkMenuBarChanged();
}

void COXCustomizeCommandsPage::UpdateModifyButton() {
    // The Modify button works only while a toolbar button is selected for editing.
    if (::IsWindow(m_btnModify.GetSafeHwnd()))
        m_btnModify.EnableWindow(m_pEditedToolbar != nullptr);
}

BOOL COXCustomizeCommandsPage::Activate(COXCustomizeManager* pCustomizeManager) {
    if (!COXCustomizePage::Activate(pCustomizeManager))
        return FALSE;
    // Menu bars are included here, and every bar sends its customize notifications to this page.
    ForEachToolbar(
        [this](CToolBar* pBar) {
            if (auto* pCoolBar = DYNAMIC_DOWNCAST(COXCoolToolBar, pBar))
                pCoolBar->SetCustomizeMode(TRUE, GetSafeHwnd());
        },
        TRUE);
    m_menuOrganizer.SetCustomizeMode(TRUE, GetSafeHwnd());
    // Editing state left over from an earlier activation is cleared.
    ResetEditing();
    UpdateModifyButton();
    return TRUE;
}

BOOL COXCustomizeCommandsPage::Deactivate() {
    // Menu bars are included again, so every bar leaves customize mode. The base class is called
    // last.
    ForEachToolbar(
        [](CToolBar* pBar) {
            if (auto* pCoolBar = DYNAMIC_DOWNCAST(COXCoolToolBar, pBar))
                pCoolBar->SetCustomizeMode(FALSE, static_cast<HWND>(nullptr));
        },
        TRUE);
    m_menuOrganizer.SetCustomizeMode(FALSE);
    ResetEditing();
    UpdateModifyButton();
    return COXCustomizePage::Deactivate();
}

void COXCustomizeCommandsPage::ReattachOrganizer() {
    // The organizer is detached first so that attaching starts fresh; it then sets the menu images
    // and the recently-used mode from the page's flag.
    CFrameWnd* pFrame = MainFrame();
    if (m_menuOrganizer.GetFrameWnd() != nullptr)
        m_menuOrganizer.DetachFrameWnd();
    if (pFrame == nullptr)
        return;
    m_menuOrganizer.AttachFrameWnd(pFrame);
    m_menuOrganizer.AutoSetMenuImages();
    m_menuOrganizer.SetRecentlyUsedMode(m_bShowOnlyRecentlyUsedMenuItems);
}

BOOL COXCustomizeCommandsPage::SaveWorkspaceState() {
    COXCustomizePage::SaveWorkspaceState();
    // Whether icons were shown is read before Empty, which takes them off.
    const BOOL bShowingIcons = m_menuOrganizer.GetFrameWnd() != nullptr;
    // The recently-used state has to be saved before Empty clears the organizer.
    if (!m_sProfileName.IsEmpty())
        m_menuOrganizer.SaveRUState(kCommandsRecentlyUsedSection);
    m_menuOrganizer.Empty(TRUE);
    // Emptying took the icons off the menus; they come back while icons are shown.
    if (bShowingIcons)
        ReattachOrganizer();
    // Menu bars are visited too, but only bars that are CMFCToolBar objects are saved.
    ForEachToolbar(
        [this](CToolBar* pBar) {
            if (pBar->IsKindOf(RUNTIME_CLASS(CMFCToolBar)))
                SaveToolbarState(pBar);
        },
        TRUE);
    return TRUE;
}

BOOL COXCustomizeCommandsPage::OnCloseManager(BOOL bIsOk) {
    // The workspace is saved on both OK and Cancel. Only OK reads and stores the two check boxes.
    // A validation failure returns FALSE before anything is stored.
    ResetEditing();
    DestroyPreview();
    SaveWorkspaceState();
    if (bIsOk) {
        if (::IsWindow(GetSafeHwnd()) && !UpdateData(TRUE))
            return FALSE;
        CWinApp* pApp = AfxGetApp();
        if (!m_sProfileName.IsEmpty() && pApp != nullptr) {
            pApp->WriteProfileInt(m_sProfileName, kCommandsShowIconsEntry, m_bShowIconsInMenu);
            pApp->WriteProfileInt(m_sProfileName, kCommandsRecentlyUsedEntry, m_bShowOnlyRecentlyUsedMenuItems);
        }
        // The stored icon flag takes effect at once: the organizer is attached again when icons
        // are wanted, and detached when they are not.
        if (m_bShowIconsInMenu)
            ReattachOrganizer();
        else if (m_menuOrganizer.GetFrameWnd() != nullptr)
            m_menuOrganizer.DetachFrameWnd();
    }
    return TRUE;
}

// ---- notifications of the customizing bars ----

BOOL COXCustomizeCommandsPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The two customize notification codes are handled here and reported as handled; every other
    // notification goes to the base class.
    auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
    if (pHeader != nullptr && pHeader->code == OXCTBN_CUSTOMIZECMD) {
        *pResult = OnToolbarNotify(reinterpret_cast<NMCBCUSTOMIZE*>(lParam));
        return TRUE;
    }
    if (pHeader != nullptr && pHeader->code == OXBMN_CUSTOMIZECOMMAND) {
        *pResult = OnMenuPopupNotify(reinterpret_cast<NMBMCUSTOMIZE*>(lParam));
        return TRUE;
    }
    return COXCustomizePage::OnNotify(wParam, lParam, pResult);
}

LRESULT COXCustomizeCommandsPage::OnToolbarNotify(NMCBCUSTOMIZE* pNotify) {
    // Only cool toolbars, menu bars among them, are handled. Any event from a menu bar first
    // closes every open popup.
    auto* pBar = DYNAMIC_DOWNCAST(COXCoolToolBar, CWnd::FromHandlePermanent(pNotify->nmhdr.hwndFrom));
    if (pBar == nullptr)
        return 0;
    auto* pMenuBar = DYNAMIC_DOWNCAST(COXMenuBar, pBar);
    if (pMenuBar != nullptr)
        ClosePopupWindows(0);
    switch (pNotify->nCustomizeEventID) {
    case ID_OXCUSTTB_SELCHANGED:
        // Only one toolbar is edited at a time. When a button is selected on bar B while bar A was
        // edited, B becomes the edited bar and A's selection is cleared. When a bar reports that
        // nothing is selected, it stops being the edited bar only if it was the edited one.
        if (pBar->GetCustomizedButton() < 0) {
            if (m_pEditedToolbar == pBar)
                m_pEditedToolbar = nullptr;
        } else if (m_pEditedToolbar != pBar) {
            COXCoolToolBar* pOld = m_pEditedToolbar;
            m_pEditedToolbar = pBar;
            if (pOld != nullptr && ::IsWindow(pOld->GetSafeHwnd()))
                pOld->SetCustomizedButton(-1);
        }
        UpdateModifyButton();
        return 0;
    case ID_OXCUSTTB_DELETE:
        // When the open menu bar item is deleted, it is no longer remembered as open.
        if (pMenuBar != nullptr && pBar->GetCustomizedButton() == m_nOpenMenuBarItem)
            m_nOpenMenuBarItem = -1;
        return 0;
    case ID_OXCUSTTB_APPEARANCE:
        if (m_pEditedToolbar == pBar)
            EditButtonAppearance();
        // This event always returns 1, even when another bar sent it and no dialog was shown.
        return 1;
    case ID_OXCUSTMB_SHOWPOPUP:
        ShowMenuBarPopup(pMenuBar, reinterpret_cast<const OXMENUBARPOPUP*>(pNotify->lParam));
        return 0;
    default:
        return 0;
    }
}

// There are three cases. A menu bar item gets its text only. A button holding a window edits that
// window type's registration. Any other button edits its text, image and drop-down style.
void COXCustomizeCommandsPage::EditButtonAppearance() {
    COXCoolToolBar* pBar = m_pEditedToolbar;
    const int nIndex = pBar != nullptr ? pBar->GetCustomizedButton() : -1;
    if (nIndex < 0 || nIndex >= pBar->GetCount())
        return;
    CImageList ilChoice;
    MakeImageChoice(ilChoice);
    COXButtonAppearanceDlg dialog(this);
    dialog.SetImageList(&ilChoice);

    if (auto* pMenuBar = DYNAMIC_DOWNCAST(COXMenuBar, pBar)) {
        HMENU hMenu = pMenuBar->GetMenu();
        char szText[256] = {};
        ::GetMenuString(hMenu, static_cast<UINT>(nIndex), szText, sizeof szText, MF_BYPOSITION);
        dialog.m_sText = szText;
        dialog.m_bTextOnly = TRUE;
        dialog.m_bFixedDropDown = TRUE;
        if (dialog.DoModal() != IDOK || dialog.m_sText == szText || dialog.m_sText.IsEmpty())
            return;
        MENUITEMINFO mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_STRING;
        mii.dwTypeData = const_cast<char*>(dialog.m_sText.GetString());
        ::SetMenuItemInfo(hMenu, static_cast<UINT>(nIndex), TRUE, &mii);
        pMenuBar->RebuildButtons(TRUE);
        pMenuBar->MarkCurrentMenuChanged();
        return;
    }

    OXCUSTOMBUTTONDESCRIPTOR button;
    if (pBar->GetCustomButton(nIndex, button) && button.m_pCBTemplate != nullptr) {
        EditWindowButtonAppearance(dialog, button.m_pCBTemplate->GetWindow());
        return;
    }

    UINT nID = 0, nStyle = 0;
    int nImage = -1;
    pBar->GetButtonInfo(nIndex, nID, nStyle, nImage);
    // The text is taken from the button's own text, then from the bar's text for the command id,
    // then from the tooltip. Only a button that had its own text opens in image-and-text mode.
    CString sText = static_cast<CToolBar*>(pBar)->GetButtonText(nIndex);
    const BOOL bHadText = !sText.IsEmpty();
    if (sText.IsEmpty())
        sText = pBar->GetButtonText(nID);
    if (sText.IsEmpty())
        sText = CommandTooltip(nID);
    dialog.m_sText = sText;
    dialog.m_nImageIndex = nImage >= OXCMD_FIRST_COMMAND_IMAGE ? nImage - OXCMD_FIRST_COMMAND_IMAGE : -1;
    dialog.m_nTextMode = bHadText ? 1 : 0;
    dialog.m_bDropDown = (nStyle & TBSTYLE_DROPDOWN) != 0;
    if (dialog.DoModal() != IDOK)
        return;
    // The text is set only in text mode and only when it changed. With no image chosen, the button
    // keeps its old one.
    if (dialog.m_nTextMode == 1 && dialog.m_sText != sText)
        static_cast<CToolBar*>(pBar)->SetButtonText(nIndex, dialog.m_sText);
    nStyle = dialog.m_bDropDown ? (nStyle | TBSTYLE_DROPDOWN) : (nStyle & ~static_cast<UINT>(TBSTYLE_DROPDOWN));
    const int nChosen = dialog.m_nImageIndex >= 0 ? dialog.m_nImageIndex + OXCMD_FIRST_COMMAND_IMAGE : nImage;
    pBar->SetButtonInfo(nIndex, nID, nStyle, nChosen);
    pBar->RedrawToolBar(TRUE, TRUE);
}

// The dialog shows the registration of a window placed on toolbars; what the user changes
// there is what every new copy of the window gets.
void COXCustomizeCommandsPage::EditWindowButtonAppearance(COXButtonAppearanceDlg& dialog, CWnd* pWnd) {
    const UINT nTypeID = COXCoolToolBar::GetCustomButtonTypeID(COXCoolToolBar::GetCustomButtonTypeIndex(pWnd));
    OXCUSTOMBUTTONDESCRIPTOR registered;
    if (nTypeID == 0 || !COXCoolToolBar::GetCustomButtonType(nTypeID, registered))
        return;
    CRect rectWindow;
    pWnd->GetWindowRect(&rectWindow);
    // A registered size of 0 means the window's own size, which the dialog then shows. Example:
    // with width 0 and an 80-pixel window, leaving 80 keeps 0, while entering 100 registers 100.
    const int nWidth = registered.m_nWidth > 0 ? registered.m_nWidth : rectWindow.Width();
    const int nHeight = registered.m_nHeight > 0 ? registered.m_nHeight : rectWindow.Height();
    // Option 2 in the dialog is the inverse of the shown-vertically bit; a change flips that bit.
    const BOOL bHiddenVertically = (registered.m_nFlags & kWindowShownVertically) == 0;
    const int nImage = registered.m_nImageIndex >= OXCMD_FIRST_COMMAND_IMAGE
                           ? registered.m_nImageIndex - OXCMD_FIRST_COMMAND_IMAGE
                           : -1;
    dialog.m_bCustomButton = TRUE;
    dialog.m_sText = CommandTooltip(nTypeID);
    dialog.m_nCustomWidth = nWidth;
    dialog.m_nCustomHeight = nHeight;
    dialog.m_bCustomOption2 = bHiddenVertically;
    dialog.m_nImageIndex = nImage;
    if (dialog.DoModal() != IDOK)
        return;
    OXCUSTOMBUTTONDESCRIPTOR changed = registered;
    if (dialog.m_nCustomWidth != nWidth)
        changed.m_nWidth = dialog.m_nCustomWidth;
    if (dialog.m_nCustomHeight != nHeight)
        changed.m_nHeight = dialog.m_nCustomHeight;
    if (dialog.m_bCustomOption2 != bHiddenVertically)
        changed.m_nFlags ^= kWindowShownVertically;
    if (dialog.m_nImageIndex != nImage && dialog.m_nImageIndex >= 0)
        changed.m_nImageIndex = dialog.m_nImageIndex + OXCMD_FIRST_COMMAND_IMAGE;
    // The type is registered again only when a value actually differs.
    if (changed.m_nWidth != registered.m_nWidth || changed.m_nHeight != registered.m_nHeight ||
        changed.m_nFlags != registered.m_nFlags || changed.m_nImageIndex != registered.m_nImageIndex)
        COXCoolToolBar::RegisterCustomButton(changed, nTypeID);
}

void COXCustomizeCommandsPage::OnModifyDropDown(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    COXCoolToolBar* pBar = m_pEditedToolbar;
    const int nIndex = pBar != nullptr ? pBar->GetCustomizedButton() : -1;
    if (nIndex < 0)
        return;
    CRect rect;
    // The context menu opens in screen coordinates just below the button's left corner, one pixel
    // under its bottom edge.
    pBar->GetItemRect(nIndex, &rect);
    pBar->ClientToScreen(&rect);
    pBar->DisplayCustomizeButtonContextMenu(nIndex, CPoint(rect.left, rect.bottom + 1));
}
