/*
 * Turns a frame window's popup menus into owner-drawn bitmap menus with images, access keys and a
 * recently-used mode that hides marked commands and submenus behind an expander item. The
 * organizer subclasses the frame, and its window procedure wraps each popup in a COXBitmapMenu as
 * it opens, converts the items, and later restores the menu and any items it took out. Images come
 * from bitmaps, icons, resources or the frame's toolbars and are kept in image lists under string
 * keys. A trace of the open popups and their windows, together with thread-wide mouse and keyboard
 * hooks, lets a click or Return on the expander reopen the popups with every item shown. All
 * organizers share one map from frame handle to organizer and one pair of hooks, and the hidden
 * marks can be saved to and loaded from the application profile.
 */
#include "toolkit/bars/bitmap_menu_organizer.h"

#include <vector>

IMPLEMENT_DYNAMIC(COXBitmapMenuOrganizer, CObject)

namespace {

// Private messages answered by the frame's window procedure. The first two save and load the
// hidden submenus below the menu in wParam, under a section built from lParam. The third is sent
// when a chosen command clears hidden marks.
constexpr UINT WM_OX_SAVESUBMENUS = 0x8073;
constexpr UINT WM_OX_LOADSUBMENUS = 0x8074;
constexpr UINT WM_OX_HIDDENCHANGED = 0x8075;
// Key data passed with the Escape and Return key-downs that close and reopen popups in
// OnShowAllItems and the mouse hook.
constexpr LPARAM kEscapeKeyData = 0x10001;
constexpr LPARAM kReturnKeyData = 0x1C0001;
// Ends each stored submenu path; LoadRUSubmenuContents reads positions until it meets this value.
constexpr DWORD kPathEnd = 0xFFFFFFFF;
// Buffer size of every archive, and growth step of the memory file that holds profile data.
constexpr UINT kArchiveBuffer = 0x1000;
constexpr UINT kMemFileGrowth = 0x400;
// Characters of item text read per item, not counting the terminator; longer texts are cut.
constexpr int kMaxItemText = 300;
constexpr COLORREF kMaskColor = RGB(192, 192, 192);

// Default profile sections, then the two value names each section holds: the archived block and
// its size in bytes.
const char kRUSection[] = "RecentlyUsedMenuItems";
const char kRUSubmenuSection[] = "RecentlyUsedSubmenuItems";
const char kRUContents[] = "RUContents";
const char kRUDataSize[] = "RUItemsDataSize";

// Every attached organizer, keyed by its frame's window handle. The function-local static is built
// on first use and shared by all organizers, so GlobalMenuWndProc can find the one for a window.
CMap<HWND, HWND, COXBitmapMenuOrganizer*, COXBitmapMenuOrganizer*>& AllOrganizers() {
    static CMap<HWND, HWND, COXBitmapMenuOrganizer*, COXBitmapMenuOrganizer*> s_map{10};
    return s_map;
}
// The thread's mouse and keyboard hooks. At most one of each exists at a time, shared by all
// organizers.
HHOOK g_hMouseHook = nullptr;
HHOOK g_hKeyboardHook = nullptr;

// Where the hidden submenus of a stored menu go: beside the menu's own section.
CString SubmenuSection(LPCTSTR lpszMenuSection) {
    // For a section "Menus" this gives "Menus_RecentlyUsedSubmenuItems".
    return CString(lpszMenuSection != nullptr ? lpszMenuSection : "") + "_" + kRUSubmenuSection;
}

// The organizer attached to the application's main window, or null when there is none; both hooks
// act only through it.
COXBitmapMenuOrganizer* MainWindowOrganizer() {
    CWnd* pMainWnd = AfxGetMainWnd();
    return pMainWnd != nullptr ? COXBitmapMenuOrganizer::FindOrganizer(pMainWnd->GetSafeHwnd()) : nullptr;
}

// A copy of a popup menu and everything under it.
HMENU CopyMenuTree(HMENU hSource) {
    HMENU hCopy = ::CreatePopupMenu();
    const int nCount = ::GetMenuItemCount(hSource);
    for (int i = 0; i < nCount; ++i) {
        MENUITEMINFO mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_ID | MIIM_STATE | MIIM_TYPE | MIIM_SUBMENU | MIIM_DATA;
        char szText[kMaxItemText + 1] = {};
        mii.dwTypeData = szText;
        mii.cch = kMaxItemText;
        ::GetMenuItemInfo(hSource, static_cast<UINT>(i), TRUE, &mii);
        // Submenus are copied depth-first before insertion, so the copy shares no handle with the
        // source and the caller owns the whole new tree.
        if (mii.hSubMenu != nullptr)
            mii.hSubMenu = CopyMenuTree(mii.hSubMenu);
        mii.dwTypeData = szText;
        ::InsertMenuItem(hCopy, static_cast<UINT>(i), TRUE, &mii);
    }
    return hCopy;
}

// The positions from hRoot down to hTarget, or false when it does not lie under it.
bool FindPath(HMENU hRoot, HMENU hTarget, std::vector<UINT>& path, int nDepth = 0) {
    // A branch deeper than depth 16 is treated as not holding the target.
    if (nDepth > 16)
        return false;
    const int nCount = ::GetMenuItemCount(hRoot);
    for (int i = 0; i < nCount; ++i) {
        HMENU hSub = ::GetSubMenu(hRoot, i);
        if (hSub == nullptr)
            continue;
        path.push_back(static_cast<UINT>(i));
        if (hSub == hTarget || FindPath(hSub, hTarget, path, nDepth + 1))
            return true;
        // A failed branch pops its position, so on success path holds only the way down. A target
        // at position 2 of the submenu at position 0 yields {0, 2}.
        path.pop_back();
    }
    return false;
}

// Reads a little-endian 32-bit value that must lie within the archive's bytes; a short
// archive throws, which the loaders turn into "keep what was there".
DWORD ReadDword(CArchive& ar) {
    DWORD dwValue = 0;
    if (ar.Read(&dwValue, sizeof(dwValue)) != sizeof(dwValue))
        AfxThrowArchiveException(CArchiveException::endOfFile);
    return dwValue;
}

}  // namespace

// Default check and bullet images start at the system check-mark size, because SetCheckImages
// receives zeros.
COXBitmapMenuOrganizer::COXBitmapMenuOrganizer() { SetCheckImages(0, 0, 0, 0); }

// Detaching first puts the frame's window procedure back. Empty(TRUE) then restores every
// converted menu, which can add copied submenus to m_arrCreatedPopupMenus, so those are destroyed
// last. The shared hooks are removed only when no organizer is left in the map.
COXBitmapMenuOrganizer::~COXBitmapMenuOrganizer() {
    if (m_pFrameWnd != nullptr)
        DetachFrameWnd();
    Empty(TRUE);
    for (int i = 0; i < m_arrCreatedPopupMenus.GetSize(); ++i)
        ::DestroyMenu(m_arrCreatedPopupMenus[i]);
    if (AllOrganizers().IsEmpty())
        RemoveHooks();
}

// Rebuilds the default list with the check image at index 0 and the bullet at index 1; commands
// without an image of their own use this list.
void COXBitmapMenuOrganizer::SetCheckImages(int cx, int cy, UINT nCheckBitmapID, UINT nBulletBitmapID) {
    // Only when both sizes are zero is the system check-mark size used; a single zero is passed on
    // as is.
    if (cx == 0 && cy == 0) {
        cx = ::GetSystemMetrics(SM_CXMENUCHECK);
        cy = ::GetSystemMetrics(SM_CYMENUCHECK);
    }
    m_DefaultImgList.DeleteImageList();
    m_DefaultImgList.Create(cx, cy, ILC_MASK | ILC_COLOR24, 2, 0);
    CClientDC screen(nullptr);
    const UINT arrGlyphs[] = {DFCS_MENUCHECK, DFCS_MENUBULLET};
    const UINT arrIDs[] = {nCheckBitmapID, nBulletBitmapID};
    for (int i = 0; i < 2; ++i) {
        CBitmap bitmap;
        // A nonzero resource ID that loads replaces the drawn glyph. Otherwise the system glyph is
        // drawn into a screen-compatible bitmap of the list's size. White is the mask color in
        // both cases.
        if (arrIDs[i] != 0 && bitmap.LoadBitmap(arrIDs[i])) {
            m_DefaultImgList.Add(&bitmap, RGB(255, 255, 255));
            continue;
        }
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(&screen, cx, cy);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        CRect rect(0, 0, cx, cy);
        dc.DrawFrameControl(&rect, DFC_MENU, arrGlyphs[i]);
        dc.SelectObject(pOld);
        m_DefaultImgList.Add(&bitmap, RGB(255, 255, 255));
    }
}

// ---------------------------------------------------------------------------------------
// Attaching

BOOL COXBitmapMenuOrganizer::AttachFrameWnd(CFrameWnd* pFrameWnd) {
    // The same frame again is attached as long as nobody has subclassed it over us.
    if (pFrameWnd != nullptr && pFrameWnd == m_pFrameWnd && m_hWnd == pFrameWnd->GetSafeHwnd())
        return reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC)) == &GlobalMenuWndProc;
    // Null, or a second frame while one is attached, is refused: each organizer serves one frame,
    // and DetachFrameWnd must run before another attach.
    if (pFrameWnd == nullptr || m_pFrameWnd != nullptr)
        return FALSE;
    m_pFrameWnd = pFrameWnd;
    m_hWnd = pFrameWnd->GetSafeHwnd();
    // The previous window procedure is kept in m_pfnSuper; WindowProc hands messages on to it.
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GlobalMenuWndProc)));
    // Registering under the handle lets GlobalMenuWndProc route the frame's messages to this
    // organizer.
    AllOrganizers().SetAt(m_hWnd, this);
    return TRUE;
}

// Returns the frame that was attached, or null. The old window procedure is put back only while
// ours is still the window's current one; if another subclass sits on top, the chain is left
// alone. In every case the organizer leaves the map, and Empty(TRUE) restores all converted menus
// and frees all images.
CFrameWnd* COXBitmapMenuOrganizer::DetachFrameWnd() {
    CFrameWnd* pFrame = m_pFrameWnd;
    if (m_hWnd != nullptr) {
        if (::IsWindow(m_hWnd) && m_pfnSuper != nullptr &&
            reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC)) == &GlobalMenuWndProc)
            ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        AllOrganizers().RemoveKey(m_hWnd);
    }
    m_pFrameWnd = nullptr;
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    Empty(TRUE);
    return pFrame;
}

COXBitmapMenuOrganizer* COXBitmapMenuOrganizer::FindOrganizer(HWND hWnd) {
    COXBitmapMenuOrganizer* pOrganizer = nullptr;
    return AllOrganizers().Lookup(hWnd, pOrganizer) ? pOrganizer : nullptr;
}

COXImageInfo* COXBitmapMenuOrganizer::GetImageInfo(UINT nCommandID) const {
    COXImageInfo* pInfo = nullptr;
    return m_mapImageInfo.Lookup(nCommandID, pInfo) ? pInfo : nullptr;
}

// TRUE only for a popup that is a direct item of the frame's menu bar. Deeper submenus give FALSE,
// and so does a detached organizer.
BOOL COXBitmapMenuOrganizer::IsTopLevelSubmenu(HMENU hMenu) const {
    if (m_pFrameWnd == nullptr)
        return FALSE;
    HMENU hFrameMenu = ::GetMenu(m_hWnd);
    const int nCount = hFrameMenu != nullptr ? ::GetMenuItemCount(hFrameMenu) : 0;
    for (int i = 0; i < nCount; ++i)
        if (::GetSubMenu(hFrameMenu, i) == hMenu)
            return TRUE;
    return FALSE;
}

// ---------------------------------------------------------------------------------------
// Images

CString COXBitmapMenuOrganizer::NumberKey(UINT nValue) {
    CString strKey;
    strKey.Format("\x7F%u\x7F", nValue);
    return strKey;
}

// A resource given by number (upper bits of the pointer zero, as MAKEINTRESOURCE makes it) shares
// the key form of plain IDs. A named resource becomes its name followed by one 0x7F.
CString COXBitmapMenuOrganizer::ResourceKey(LPCTSTR lpszResource) {
    const UINT_PTR nValue = reinterpret_cast<UINT_PTR>(lpszResource);
    if ((nValue >> 16) == 0)
        return NumberKey(static_cast<UINT>(nValue));
    return CString(lpszResource) + '\x7F';
}

// Returns the list stored under the key, emptied so the caller can Create it again, or else a new
// list that the map owns until Empty deletes it. Reusing the object keeps every COXImageInfo that
// points at it pointing at a live list.
CImageList* COXBitmapMenuOrganizer::MakeImageList(const CString& strKey) {
    CImageList* pList = nullptr;
    if (m_mapImageLists.Lookup(strKey, pList)) {
        pList->DeleteImageList();
        return pList;
    }
    pList = new CImageList;
    m_mapImageLists.SetAt(strKey, pList);
    return pList;
}

// Creates the image info for a command or repoints the existing one. The map owns each info, and
// Empty deletes it.
COXImageInfo* COXBitmapMenuOrganizer::EnsureImageInfo(UINT nCommandID, CImageList* pImageList, int nIndex) {
    COXImageInfo* pInfo = GetImageInfo(nCommandID);
    if (pInfo == nullptr) {
        pInfo = new COXImageInfo(pImageList, nIndex);
        m_mapImageInfo.SetAt(nCommandID, pInfo);
    } else {
        pInfo->SetImageList(pImageList);
        pInfo->SetIndex(nIndex);
    }
    return pInfo;
}

// The bitmap is cut into images cx pixels wide and the command shows the first. All commands set
// from the same bitmap ID share one list, which each such call rebuilds.
BOOL COXBitmapMenuOrganizer::SetMenuImage(UINT nCommandID, UINT nBitmapID, int cx) {
    if (m_pFrameWnd == nullptr)
        return FALSE;
    // Every image setter fails without an attached frame.
    CImageList* pList = MakeImageList(NumberKey(nBitmapID));
    if (!pList->Create(nBitmapID, cx, 0, kMaskColor))
        return FALSE;
    EnsureImageInfo(nCommandID, pList, 0);
    return TRUE;
}

// The list is keyed by the bitmap handle's value, so setting the same CBitmap again rebuilds that
// one shared list.
BOOL COXBitmapMenuOrganizer::SetMenuImage(UINT nCommandID, CBitmap* pBitmap, COLORREF crMask, int cx, int cy) {
    if (m_pFrameWnd == nullptr || pBitmap == nullptr)
        return FALSE;
    CImageList* pList = MakeImageList(NumberKey(static_cast<UINT>(reinterpret_cast<UINT_PTR>(pBitmap->GetSafeHandle()))));
    if (!pList->Create(cx, cy, ILC_MASK | ILC_COLOR24, 1, 0) || pList->Add(pBitmap, crMask) < 0)
        return FALSE;
    EnsureImageInfo(nCommandID, pList, 0);
    return TRUE;
}

// Keyed by the icon handle's value. The image list copies the icon, so the caller keeps ownership
// of hIcon.
BOOL COXBitmapMenuOrganizer::SetMenuIcon(UINT nCommandID, HICON hIcon, int cx, int cy) {
    if (m_pFrameWnd == nullptr || hIcon == nullptr)
        return FALSE;
    CImageList* pList = MakeImageList(NumberKey(static_cast<UINT>(reinterpret_cast<UINT_PTR>(hIcon))));
    if (!pList->Create(cx, cy, ILC_MASK | ILC_COLOR24, 1, 0) || pList->Add(hIcon) < 0)
        return FALSE;
    EnsureImageInfo(nCommandID, pList, 0);
    return TRUE;
}

// Loads the icon from the current resource handle and sizes the list to the system icon metrics.
BOOL COXBitmapMenuOrganizer::SetMenuIcon(UINT nCommandID, LPCTSTR lpszIconResource) {
    if (m_pFrameWnd == nullptr || lpszIconResource == nullptr)
        return FALSE;
    HICON hIcon = ::LoadIcon(AfxGetResourceHandle(), lpszIconResource);
    if (hIcon == nullptr)
        return FALSE;
    CImageList* pList = MakeImageList(ResourceKey(lpszIconResource));
    // A loaded icon is shared with every other user of the resource: it is not destroyed.
    if (!pList->Create(::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), ILC_MASK | ILC_COLOR24, 1, 0) ||
        pList->Add(hIcon) < 0)
        return FALSE;
    EnsureImageInfo(nCommandID, pList, 0);
    return TRUE;
}

// The hot image is appended to the list the command already uses, which may be shared with other
// commands, and its new index becomes the hot index. A command with no normal image has no list to
// append to, so the call fails.
BOOL COXBitmapMenuOrganizer::AddHotIcon(UINT nCommandID, HICON hIcon) {
    COXImageInfo* pInfo = GetImageInfo(nCommandID);
    if (m_pFrameWnd == nullptr || pInfo == nullptr || pInfo->GetImageList() == nullptr || hIcon == nullptr)
        return FALSE;
    const int nIndex = pInfo->GetImageList()->Add(hIcon);
    if (nIndex < 0)
        return FALSE;
    pInfo->SetHotIndex(nIndex);
    return TRUE;
}

BOOL COXBitmapMenuOrganizer::SetMenuHotIcon(UINT nCommandID, HICON hIcon) { return AddHotIcon(nCommandID, hIcon); }

// A resource that does not load reaches AddHotIcon as null and fails there.
BOOL COXBitmapMenuOrganizer::SetMenuHotIcon(UINT nCommandID, LPCTSTR lpszIconResource) {
    if (m_pFrameWnd == nullptr || GetImageInfo(nCommandID) == nullptr || lpszIconResource == nullptr)
        return FALSE;
    return AddHotIcon(nCommandID, ::LoadIcon(AfxGetResourceHandle(), lpszIconResource));
}

BOOL COXBitmapMenuOrganizer::SetMenuHotImage(UINT nCommandID, LPCTSTR lpszBitmapResource) {
    if (m_pFrameWnd == nullptr || GetImageInfo(nCommandID) == nullptr || lpszBitmapResource == nullptr)
        return FALSE;
    CBitmap bitmap;
    BITMAP info{};
    if (!bitmap.LoadBitmap(lpszBitmapResource) || bitmap.GetBitmap(&info) == 0)
        return FALSE;
    // The whole bitmap is one image; as an icon it takes the size of the command's list.
    CImageList single;
    if (!single.Create(info.bmWidth, info.bmHeight, ILC_MASK | ILC_COLOR24, 1, 0) ||
        single.Add(&bitmap, kMaskColor) < 0)
        return FALSE;
    // Adding copies the icon into the list, so the extracted icon is destroyed right after.
    HICON hIcon = single.ExtractIcon(0);
    const BOOL bAdded = AddHotIcon(nCommandID, hIcon);
    if (hIcon != nullptr)
        ::DestroyIcon(hIcon);
    return bAdded;
}

// Unlike the resource form, the bitmap goes into the command's list as it is. A wider bitmap is
// split into several images, and only the first new index becomes hot.
BOOL COXBitmapMenuOrganizer::SetMenuHotImage(UINT nCommandID, CBitmap* pBitmap, COLORREF crMask) {
    COXImageInfo* pInfo = GetImageInfo(nCommandID);
    if (m_pFrameWnd == nullptr || pInfo == nullptr || pInfo->GetImageList() == nullptr || pBitmap == nullptr)
        return FALSE;
    const int nIndex = pInfo->GetImageList()->Add(pBitmap, crMask);
    if (nIndex < 0)
        return FALSE;
    pInfo->SetHotIndex(nIndex);
    return TRUE;
}

// Rebuilds all images from the frame's toolbars. Each bar that answers TB_GETIMAGELIST gets its
// own duplicated list under a counter key "1", "2" and so on; bars without a list are skipped and
// take no number. A command found on several bars ends up with the last bar's images.
BOOL COXBitmapMenuOrganizer::AutoSetMenuImages() {
    if (m_pFrameWnd == nullptr)
        return FALSE;
    // Empty(FALSE) frees the earlier lists and infos but leaves converted menus in place.
    Empty(FALSE);
    int nNumber = 0;
    for (POSITION pos = m_pFrameWnd->m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        CControlBar* pBar = static_cast<CControlBar*>(m_pFrameWnd->m_listControlBars.GetNext(pos));
        if (pBar == nullptr || !::IsWindow(pBar->GetSafeHwnd()))
            continue;
        HIMAGELIST hImages = reinterpret_cast<HIMAGELIST>(pBar->SendMessage(TB_GETIMAGELIST));
        if (hImages == nullptr)
            continue;
        HIMAGELIST hHot = reinterpret_cast<HIMAGELIST>(pBar->SendMessage(TB_GETHOTIMAGELIST));
        CString strKey;
        strKey.Format("%i", ++nNumber);
        CImageList* pList = MakeImageList(strKey);
        pList->Attach(::ImageList_Duplicate(hImages));
        int nHotBase = -1;
        if (hHot != nullptr) {
            // The hot images go after the normal ones in the same list.
            nHotBase = pList->GetImageCount();
            const int nHotCount = ::ImageList_GetImageCount(hHot);
            for (int i = 0; i < nHotCount; ++i) {
                HICON hIcon = ::ImageList_GetIcon(hHot, i, ILD_NORMAL);
                pList->Add(hIcon);
                ::DestroyIcon(hIcon);
            }
        }
        const int nButtons = static_cast<int>(pBar->SendMessage(TB_BUTTONCOUNT));
        for (int i = 0; i < nButtons; ++i) {
            TBBUTTON button{};
            if (!pBar->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button)))
                continue;
            // Separators and buttons without an image index are skipped.
            if ((button.fsStyle & TBSTYLE_SEP) != 0 || button.iBitmap < 0)
                continue;
            COXImageInfo* pInfo = EnsureImageInfo(static_cast<UINT>(button.idCommand), pList, button.iBitmap);
            // The hot index assumes the hot list follows the normal list's order. With 10 normal
            // images and iBitmap 3, the hot image sits at 13; -1 means the button has none.
            pInfo->SetHotIndex(nHotBase >= 0 ? nHotBase + button.iBitmap : -1);
        }
    }
    return TRUE;
}

// Every image list in the map is deleted, including the null entries ConvertMenu stores as
// check-mark placeholders, and then every image info.
void COXBitmapMenuOrganizer::Empty(BOOL bRestoreMenus) {
    if (bRestoreMenus)
        RestoreAllMenus();
    POSITION pos = m_mapImageLists.GetStartPosition();
    while (pos != nullptr) {
        CString strKey;
        CImageList* pList = nullptr;
        m_mapImageLists.GetNextAssoc(pos, strKey, pList);
        delete pList;
    }
    m_mapImageLists.RemoveAll();
    pos = m_mapImageInfo.GetStartPosition();
    while (pos != nullptr) {
        DWORD nID = 0;
        COXImageInfo* pInfo = nullptr;
        m_mapImageInfo.GetNextAssoc(pos, nID, pInfo);
        delete pInfo;
    }
    m_mapImageInfo.RemoveAll();
}

// The loop ends only because RestoreMenu takes each menu out of m_BitmapMenuList.
void COXBitmapMenuOrganizer::RestoreAllMenus() {
    while (!m_BitmapMenuList.IsEmpty())
        RestoreMenu(m_BitmapMenuList.GetHead(), TRUE);
}

// ---------------------------------------------------------------------------------------
// Modes and marks

void COXBitmapMenuOrganizer::SetCustomizeMode(BOOL bOn, HWND hWndNotify) {
    m_bCustomizeMode = bOn;
    m_hWndCustomizeNotify = hWndNotify;
    // Turning customizing on while trimmed menus exist restores them, so the next open converts
    // them with all items kept.
    if (bOn && m_bRecentlyUsed && !m_bShowAll)
        RestoreAllMenus();
}

// Only open popup windows are laid out again. Menus that are already trimmed keep their items
// until they are restored.
void COXBitmapMenuOrganizer::SetRecentlyUsedMode(BOOL bOn) {
    if (m_bRecentlyUsed == bOn)
        return;
    m_bRecentlyUsed = bOn;
    for (POSITION pos = m_BitmapMenuList.GetHeadPosition(); pos != nullptr;) {
        COXBitmapMenu* pMenu = m_BitmapMenuList.GetNext(pos);
        if (COXBitmapMenuPopupWnd* pPopup = pMenu->GetPopupWnd())
            pPopup->RecalcLayout();
    }
}

// Command 0 is never marked, and a second mark returns FALSE. Both hidden maps serve as sets; the
// stored 0 is never read.
BOOL COXBitmapMenuOrganizer::HideCommand(UINT nID) {
    if (nID == 0 || IsCommandHidden(nID))
        return FALSE;
    m_mapHiddenCommands.SetAt(nID, 0);
    return TRUE;
}
BOOL COXBitmapMenuOrganizer::HideSubmenu(HMENU hMenu) {
    if (hMenu == nullptr || IsSubmenuHidden(hMenu))
        return FALSE;
    m_mapHiddenSubmenus.SetAt(hMenu, 0);
    return TRUE;
}
// Both return TRUE only when a mark was actually removed.
BOOL COXBitmapMenuOrganizer::ShowCommand(UINT nID) { return m_mapHiddenCommands.RemoveKey(nID); }
BOOL COXBitmapMenuOrganizer::ShowSubmenu(HMENU hMenu) { return m_mapHiddenSubmenus.RemoveKey(hMenu); }
BOOL COXBitmapMenuOrganizer::IsCommandHidden(UINT nID) const {
    DWORD dw = 0;
    return m_mapHiddenCommands.Lookup(nID, dw);
}
BOOL COXBitmapMenuOrganizer::IsSubmenuHidden(HMENU hMenu) const {
    DWORD dw = 0;
    return m_mapHiddenSubmenus.Lookup(hMenu, dw);
}

// A position of -1 counts as shown and -2 as not. Otherwise a submenu follows its own hidden mark
// and a command follows the mark on its ID.
BOOL COXBitmapMenuOrganizer::IsItemShown(CMenu* pMenu, int nPosition) const {
    if (nPosition == -1)
        return TRUE;
    if (nPosition == -2 || pMenu == nullptr)
        return FALSE;
    if (HMENU hSub = ::GetSubMenu(pMenu->m_hMenu, nPosition))
        return !IsSubmenuHidden(hSub);
    return !IsCommandHidden(pMenu->GetMenuItemID(nPosition));
}

// ---------------------------------------------------------------------------------------
// Converting

void COXBitmapMenuOrganizer::OnInitMenuPopup(CMenu* pPopupMenu, UINT /*nIndex*/, BOOL bSysMenu) {
    if (bSysMenu || pPopupMenu == nullptr)
        return;
    COXBitmapMenu* pBitmapMenu = DYNAMIC_DOWNCAST(COXBitmapMenu, CMenu::FromHandlePermanent(pPopupMenu->m_hMenu));
    BOOL bNew = FALSE;
    if (pBitmapMenu == nullptr) {
        HMENU hMenu = pPopupMenu->m_hMenu;
        if (CMenu* pPermanent = CMenu::FromHandlePermanent(hMenu))
            pPermanent->Detach();
        pBitmapMenu = new COXBitmapMenu;
        pBitmapMenu->Attach(hMenu);
        m_BitmapMenuList.AddTail(pBitmapMenu);
        bNew = TRUE;
    }
    if (m_pFrameWnd != nullptr)
        UpdateMenuCmdUI(pBitmapMenu, m_pFrameWnd);
    ConvertMenu(pBitmapMenu, bNew);
    if (m_bCustomizeMode)
        pBitmapMenu->SetCustomizeMode(TRUE, m_hWndCustomizeNotify);
    else
        pBitmapMenu->SetSelectedItem(-1);
    pBitmapMenu->SetCustomizable(m_bCustomizeMode);
}

// bHide both allows trimming and marks the menu as freshly wrapped. Taken-out items are recorded
// with their original positions, and kept items become owner-drawn with a COXItemInfo. If anything
// was taken out, an expander is appended and the recorded items leave the menu until RestoreMenu
// puts them back.
void COXBitmapMenuOrganizer::ConvertMenu(COXBitmapMenu* pMenu, BOOL bHide) {
    if (pMenu == nullptr)
        return;
    const BOOL bNewlyCreated = bHide;
    // Nothing is hidden in four cases: an already wrapped menu, after show-all, while customizing,
    // or outside recently-used mode.
    const bool bKeepAll = !bHide || m_bShowAll || m_bCustomizeMode || !m_bRecentlyUsed;
    COXArrSavedMenuItem arrSaved;
    // bAfterSeparator is true at the start and after a kept separator, so a separator met while it
    // is true is taken out and no leading or doubled separators remain. Trace A, Sep, B hidden,
    // Sep, C: A and the first Sep are kept, B is taken out after a separator so the flag stays
    // set, the second Sep is taken out, and the menu shows A, Sep, C.
    bool bAfterSeparator = true;
    bool bPreviousSeparator = true;
    pMenu->ClearKeyAccess();
    const int nCount = pMenu->GetMenuItemCount();
    for (int nPosition = 0; nPosition < nCount; ++nPosition) {
        MENUITEMINFO mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_ID | MIIM_STATE | MIIM_TYPE | MIIM_SUBMENU | MIIM_DATA | MIIM_CHECKMARKS;
        char szText[kMaxItemText + 1] = {};
        mii.dwTypeData = szText;
        mii.cch = kMaxItemText;
        ::GetMenuItemInfo(pMenu->m_hMenu, static_cast<UINT>(nPosition), TRUE, &mii);
        const bool bSeparator = (mii.fType & MFT_SEPARATOR) != 0;
        CString strText = (mii.fType & MFT_OWNERDRAW) != 0 ? CString() : CString(szText);

        bool bTakeOut = false;
        if (!bKeepAll) {
            if (bSeparator)
                bTakeOut = bAfterSeparator;
            else if (mii.hSubMenu != nullptr)
                bTakeOut = IsSubmenuHidden(mii.hSubMenu);
            else
                bTakeOut = IsCommandHidden(mii.wID);
        }
        if (bTakeOut) {
            if (!bSeparator && bPreviousSeparator)
                bAfterSeparator = true;
            _tagOXSAVEDMENUITEM saved;
            saved.nPosition = nPosition;
            saved.miInfo = mii;
            // The saved text lives in strText, because szText is gone once this loop step ends.
            saved.miInfo.dwTypeData = nullptr;
            saved.miInfo.cch = 0;
            saved.strText = szText;
            if (mii.hSubMenu != nullptr) {
                // The copy stands for the submenu from now on, hidden mark included.
                HMENU hCopy = CopyMenuTree(mii.hSubMenu);
                if (ShowSubmenu(mii.hSubMenu))
                    HideSubmenu(hCopy);
                saved.miInfo.hSubMenu = hCopy;
            }
            arrSaved.Add(saved);
            bPreviousSeparator = bSeparator;
            continue;
        }
        bAfterSeparator = bSeparator;
        bPreviousSeparator = bSeparator;
        if (bSeparator) {
            // Separators are drawn by the skin too, in the look's own height.
            MENUITEMINFO change{};
            change.cbSize = sizeof(change);
            change.fMask = MIIM_TYPE;
            change.fType = mii.fType | MFT_OWNERDRAW;
            ::SetMenuItemInfo(pMenu->m_hMenu, static_cast<UINT>(nPosition), TRUE, &change);
            continue;
        }

        MENUITEMINFO change{};
        change.cbSize = sizeof(change);
        // MIIM_TYPE is set only for items that are not owner-drawn yet, so an owner-drawn item
        // keeps its type as it is.
        change.fMask = MIIM_DATA | ((mii.fType & MFT_OWNERDRAW) == 0 ? MIIM_TYPE : 0);
        change.fType = mii.fType | MFT_OWNERDRAW;
        COXItemInfo* pExisting = reinterpret_cast<COXItemInfo*>(mii.dwItemData);
        // An already wrapped menu keeps its item data; if the item was turned back to text since,
        // its COXItemInfo takes the current text.
        if (!bNewlyCreated && pExisting != nullptr && (mii.fType & MFT_OWNERDRAW) != 0) {
            change.dwItemData = mii.dwItemData;
        } else if (!bNewlyCreated && pExisting != nullptr) {
            pExisting->SetText(strText);
            change.dwItemData = mii.dwItemData;
        } else {
            // New items get their command's image info; a submenu without one gets a null image.
            COXImageInfo* pImage = GetImageInfo(mii.wID);
            if (pImage == nullptr && mii.hSubMenu == nullptr) {
                // Commands without an image show the check mark while checked.
                CString strKey;
                // The placeholder key is 0x7F, the ID, then 0x80, and it maps to no list. Empty's
                // delete of that null does nothing.
                strKey.Format("\x7F%u\x80", mii.wID);
                CImageList* pDummy = nullptr;
                if (!m_mapImageLists.Lookup(strKey, pDummy))
                    m_mapImageLists.SetAt(strKey, nullptr);
                // Index 0 of the default list is the check image. The info is stored under the ID,
                // so later items with the same ID find it through GetImageInfo.
                pImage = new COXImageInfo(&m_DefaultImgList, 0, TRUE);
                m_mapImageInfo.SetAt(mii.wID, pImage);
            }
            auto* pInfo = new COXItemInfo(pImage, strText);
            pMenu->AddItemInfo(pInfo);
            change.dwItemData = reinterpret_cast<ULONG_PTR>(pInfo);
        }
        ::SetMenuItemInfo(pMenu->m_hMenu, static_cast<UINT>(nPosition), TRUE, &change);
        const COXItemInfo* pItem = reinterpret_cast<COXItemInfo*>(change.dwItemData);
        const CString strLabel = pItem != nullptr ? pItem->GetText() : strText;
        // The letter after the first '&' becomes the access key. Its position subtracts the items
        // taken out so far, since those leave the menu: with two items taken out earlier, an item
        // at position 5 answers at 3.
        const int nAmp = strLabel.Find('&');
        if (nAmp >= 0 && nAmp + 1 < strLabel.GetLength()) {
            const char cKey = static_cast<char>(::tolower(static_cast<unsigned char>(strLabel[nAmp + 1])));
            pMenu->SetKeyAccess(cKey, nPosition - static_cast<int>(arrSaved.GetSize()));
        }
    }
    // A trailing separator left alone at the end is taken out too.
    if (!bKeepAll && arrSaved.GetSize() > 0) {
        // Walks back from the end and skips items already taken out. Each separator met before the
        // first other item joins arrSaved, inserted so the array stays sorted by position.
        for (int nPosition = pMenu->GetMenuItemCount() - 1; nPosition >= 0; --nPosition) {
            bool bSaved = false;
            for (int i = 0; i < arrSaved.GetSize(); ++i)
                bSaved = bSaved || arrSaved[i].nPosition == nPosition;
            if (bSaved)
                continue;
            if ((pMenu->GetMenuState(static_cast<UINT>(nPosition), MF_BYPOSITION) & MF_SEPARATOR) == 0)
                break;
            _tagOXSAVEDMENUITEM saved;
            saved.nPosition = nPosition;
            saved.miInfo.cbSize = sizeof(MENUITEMINFO);
            saved.miInfo.fMask = MIIM_TYPE | MIIM_ID;
            saved.miInfo.fType = MFT_SEPARATOR;
            int nAt = 0;
            while (nAt < arrSaved.GetSize() && arrSaved[nAt].nPosition < nPosition)
                ++nAt;
            arrSaved.InsertAt(nAt, saved);
        }
    }
    if (arrSaved.GetSize() > 0) {
        // The expander draws a glyph of its own and has no image.
        auto* pInfo = new COXItemInfo(nullptr, CString());
        pMenu->AddItemInfo(pInfo);
        pMenu->AppendMenu(MF_OWNERDRAW, ID_OX_SHOWALLITEMS, reinterpret_cast<LPCTSTR>(pInfo));
        // The saved array is stored per menu for RestoreMenu.
        m_mapSavedItems.SetAt(pMenu, arrSaved);
        // Removing from the highest position down keeps the lower recorded positions valid. The
        // expander was appended after all of them and stays last.
        for (INT_PTR i = arrSaved.GetSize() - 1; i >= 0; --i)
            pMenu->RemoveMenu(static_cast<UINT>(arrSaved[i].nPosition), MF_BYPOSITION);
    }
    pMenu->CalcExtents();
}

// Undoes ConvertMenu and drops the wrapper. The menu leaves the list and loses its expander,
// optionally gets its text items back, and has its taken-out items reinserted. The HMENU is
// detached before the wrapper is deleted, so the Windows menu stays alive.
void COXBitmapMenuOrganizer::RestoreMenu(COXBitmapMenu* pMenu, BOOL bRestoreText) {
    if (pMenu == nullptr)
        return;
    POSITION posList = m_BitmapMenuList.Find(pMenu);
    if (posList != nullptr)
        m_BitmapMenuList.RemoveAt(posList);
    const int nCount = pMenu->GetMenuItemCount();
    if (nCount > 0 && pMenu->GetMenuItemID(nCount - 1) == ID_OX_SHOWALLITEMS)
        pMenu->DeleteMenu(static_cast<UINT>(nCount - 1), MF_BYPOSITION);
    if (bRestoreText) {
        for (int nPosition = 0; nPosition < pMenu->GetMenuItemCount(); ++nPosition) {
            MENUITEMINFO mii{};
            mii.cbSize = sizeof(mii);
            mii.fMask = MIIM_TYPE | MIIM_DATA;
            ::GetMenuItemInfo(pMenu->m_hMenu, static_cast<UINT>(nPosition), TRUE, &mii);
            if ((mii.fType & MFT_OWNERDRAW) == 0)
                continue;
            // Separators and items without data only lose the owner-draw flag. Other items take
            // their text back from the COXItemInfo and drop the pointer.
            if ((mii.fType & MFT_SEPARATOR) != 0 || mii.dwItemData == 0) {
                MENUITEMINFO change{};
                change.cbSize = sizeof(change);
                change.fMask = MIIM_TYPE;
                change.fType = mii.fType & ~static_cast<UINT>(MFT_OWNERDRAW);
                ::SetMenuItemInfo(pMenu->m_hMenu, static_cast<UINT>(nPosition), TRUE, &change);
                continue;
            }
            const CString strText = reinterpret_cast<COXItemInfo*>(mii.dwItemData)->GetText();
            MENUITEMINFO change{};
            change.cbSize = sizeof(change);
            change.fMask = MIIM_TYPE | MIIM_DATA;
            change.fType = (mii.fType & ~static_cast<UINT>(MFT_OWNERDRAW)) | MFT_STRING;
            change.dwTypeData = const_cast<LPTSTR>(static_cast<LPCTSTR>(strText));
            change.dwItemData = 0;
            ::SetMenuItemInfo(pMenu->m_hMenu, static_cast<UINT>(nPosition), TRUE, &change);
        }
    }
    COXArrSavedMenuItem arrSaved;
    if (m_mapSavedItems.Lookup(pMenu, arrSaved)) {
        // Reinserting in rising position order puts each item back where it was, since every item
        // before it is already in place.
        for (int i = 0; i < arrSaved.GetSize(); ++i) {
            MENUITEMINFO mii = arrSaved[i].miInfo;
            mii.fMask &= ~static_cast<UINT>(MIIM_DATA);
            mii.fType &= ~static_cast<UINT>(MFT_OWNERDRAW);
            mii.dwTypeData = const_cast<LPTSTR>(static_cast<LPCTSTR>(arrSaved[i].strText));
            mii.fMask |= MIIM_TYPE;
            ::InsertMenuItem(pMenu->m_hMenu, static_cast<UINT>(arrSaved[i].nPosition), TRUE, &mii);
            // Copied submenus are recorded with AddCreatedPopupMenu, and the destructor destroys
            // every handle in that array.
            if (mii.hSubMenu != nullptr)
                AddCreatedPopupMenu(mii.hSubMenu);
        }
        m_mapSavedItems.RemoveKey(pMenu);
    }
    pMenu->Detach();
    delete pMenu;
}

// Answers a typed character from the key table ConvertMenu filled; returning 0 leaves the key to
// default handling.
LRESULT COXBitmapMenuOrganizer::OnMenuChar(UINT nChar, UINT /*nFlags*/, CMenu* pMenu) {
    COXBitmapMenu* pBitmapMenu =
        pMenu != nullptr ? DYNAMIC_DOWNCAST(COXBitmapMenu, CMenu::FromHandlePermanent(pMenu->m_hMenu)) : nullptr;
    int nPosition = 0;
    if (pBitmapMenu != nullptr && pBitmapMenu->FindKeyAccess(static_cast<char>(::towlower(nChar)), nPosition))
        return MAKELRESULT(nPosition, MNC_EXECUTE);
    return 0;
}

// Searches depth-first, looking into submenus before comparing the item itself. Returns the
// wrapper of a menu holding nID only when that menu is a COXBitmapMenu; otherwise the search goes
// on.
COXBitmapMenu* COXBitmapMenuOrganizer::FindBitmapMenu(CMenu* pMenu, UINT nID) const {
    if (pMenu == nullptr)
        return nullptr;
    const int nCount = pMenu->GetMenuItemCount();
    for (int i = 0; i < nCount; ++i) {
        if (CMenu* pSub = pMenu->GetSubMenu(i)) {
            if (COXBitmapMenu* pFound = FindBitmapMenu(pSub, nID))
                return pFound;
        }
        MENUITEMINFO mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_ID;
        ::GetMenuItemInfo(pMenu->m_hMenu, static_cast<UINT>(i), TRUE, &mii);
        if (mii.wID == nID)
            if (COXBitmapMenu* pBitmap = DYNAMIC_DOWNCAST(COXBitmapMenu, CMenu::FromHandlePermanent(pMenu->m_hMenu)))
                return pBitmap;
    }
    return nullptr;
}

// Items that are not menu items go to the child control with that ID as a reflected message. Menu
// items are measured by the COXBitmapMenu that holds them.
void COXBitmapMenuOrganizer::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS) {
    if (lpMIS->CtlType != ODT_MENU) {
        if (HWND hChild = ::GetDlgItem(m_hWnd, nIDCtl))
            ::SendMessage(hChild, WM_MEASUREITEM + 0xBC00 /* reflected */, 0, reinterpret_cast<LPARAM>(lpMIS));
        return;
    }
    COXBitmapMenu* pMenu = nullptr;
    // The deepest traced popup first: the same command can sit in several menus.
    if (m_nCurrentPopupLevel > 0 && m_nCurrentPopupLevel <= m_arrPopupTrace.GetSize()) {
        HMENU hMenu = m_arrPopupTrace[m_nCurrentPopupLevel - 1].hMenu;
        CMenu* pTraced = CMenu::FromHandlePermanent(hMenu);
        pMenu = DYNAMIC_DOWNCAST(COXBitmapMenu, pTraced);
        // If the traced popup does not hold the ID and it is not the popup's first item, the
        // frame's menu bar is searched. The traced menu stays in use when that search finds
        // nothing.
        if (pMenu != nullptr && FindBitmapMenu(pMenu, lpMIS->itemID) == nullptr &&
            ::GetMenuItemID(hMenu, 0) != lpMIS->itemID) {
            COXBitmapMenu* pOther = FindBitmapMenu(CMenu::FromHandle(::GetMenu(m_hWnd)), lpMIS->itemID);
            if (pOther != nullptr)
                pMenu = pOther;
        }
    }
    // With no usable trace, or a traced menu that is not wrapped, only the menu bar is searched;
    // an ID that is not found is left unmeasured.
    if (pMenu == nullptr)
        pMenu = FindBitmapMenu(CMenu::FromHandle(::GetMenu(m_hWnd)), lpMIS->itemID);
    if (pMenu != nullptr)
        pMenu->MeasureItem(lpMIS);
}

// ---------------------------------------------------------------------------------------
// The frame's window procedure

LRESULT CALLBACK COXBitmapMenuOrganizer::GlobalMenuWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (COXBitmapMenuOrganizer* pOrganizer = FindOrganizer(hWnd))
        return pOrganizer->WindowProc(hWnd, nMsg, wParam, lParam);
    // The organizer let go of the window while a message was on its way.
    return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
}

// The popup window recorded for a menu at WM_MENUSELECT, or null.
HWND COXBitmapMenuOrganizer::PopupWindowOf(HMENU hMenu) const {
    HWND hWnd = nullptr;
    return m_mapPopupWindows.Lookup(hMenu, hWnd) ? hWnd : nullptr;
}

// Pops trace entries from the end until nLevel remain, forgetting their windows. A negative level
// removes nothing.
void COXBitmapMenuOrganizer::RemoveTraceFrom(int nLevel) {
    while (m_arrPopupTrace.GetSize() > nLevel && nLevel >= 0) {
        m_mapPopupWindows.RemoveKey(m_arrPopupTrace[m_arrPopupTrace.GetSize() - 1].hMenu);
        m_arrPopupTrace.RemoveAt(m_arrPopupTrace.GetSize() - 1);
    }
}

// WM_MEASUREITEM is handled here alone and never reaches the frame. Other messages go to the frame
// first, and the organizer then reacts to the ones it tracks. The frame's result is returned in
// every case but WM_MENUCHAR, whose answer replaces it.
LRESULT COXBitmapMenuOrganizer::WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_MEASUREITEM) {
        OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        return TRUE;
    }
    if (nMsg == WM_NCDESTROY) {
        // The frame's own handling may delete whoever owns this organizer: let go first.
        WNDPROC pfnSuper = m_pfnSuper;
        DetachFrameWnd();
        return ::CallWindowProc(pfnSuper, hWnd, nMsg, wParam, lParam);
    }
    LRESULT lResult = ::CallWindowProc(m_pfnSuper, hWnd, nMsg, wParam, lParam);
    switch (nMsg) {
    case WM_INITMENUPOPUP:
        // Opening a popup drops any trace deeper than the current level, so a sibling replaces the
        // popup opened before at the same depth. The level also counts system menus, but only
        // non-system popups (high word of lParam zero) are converted and traced.
        RemoveTraceFrom(m_nCurrentPopupLevel);
        m_nCurrentPopupLevel++;
        if (HIWORD(lParam) == 0) {
            OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), FALSE);
            _tagOXPOPUPMENUTRACE trace;
            trace.hMenu = reinterpret_cast<HMENU>(wParam);
            m_arrPopupTrace.Add(trace);
        }
        break;
    case WM_MENUCHAR:
        return OnMenuChar(LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
    case WM_MENUSELECT: {
        const INT_PTR nDeepest = m_arrPopupTrace.GetSize() - 1;
        // Only a selection in the deepest traced popup records that popup's window, found by
        // class, together with its screen position. In recently-used mode the hooks are installed
        // at that point, once the window is known.
        if (nDeepest >= 0 && reinterpret_cast<HMENU>(lParam) == m_arrPopupTrace[nDeepest].hMenu) {
            HWND hPopup = ::FindWindow("#32768", nullptr);
            if (hPopup != nullptr) {
                CRect rect;
                ::GetWindowRect(hPopup, &rect);
                m_arrPopupTrace[nDeepest].nLeft = rect.left;
                m_arrPopupTrace[nDeepest].nTop = rect.top;
                m_mapPopupWindows.SetAt(m_arrPopupTrace[nDeepest].hMenu, hPopup);
            }
            if (m_bRecentlyUsed)
                InstallHooks();
        }
        break;
    }
    case WM_COMMAND:
        // Commands from menus: the expander reopens the popups in full, and any other nonzero ID
        // clears hidden marks.
        if (LOWORD(wParam) == ID_OX_SHOWALLITEMS && HIWORD(wParam) == 0)
            OnShowAllItems();
        else if (HIWORD(wParam) == 0 && LOWORD(wParam) != 0)
            OnMenuCommand(LOWORD(wParam));
        break;
    case WM_ENTERMENULOOP:
        // wParam FALSE is the frame's own menu loop; a loop for a tracked popup leaves these flags
        // alone.
        if (!wParam)
            m_bInMenuLoop = TRUE;
        break;
    case WM_EXITMENULOOP:
        // Leaving the loop ends show-all, and in recently-used mode menus are restored so the next
        // open trims them again. The hooks are removed on every exit.
        if (!wParam) {
            if (m_bShowAll) {
                m_bShowAll = FALSE;
                if (m_bRecentlyUsed)
                    RestoreAllMenus();
            }
            m_bInMenuLoop = FALSE;
            m_nCurrentPopupLevel = 0;
            RemoveTraceFrom(0);
        }
        RemoveHooks();
        break;
    case WM_OX_SAVESUBMENUS:
        // wParam is the root menu and lParam the section; the derived submenu section is used.
        SaveRUSubmenuState(reinterpret_cast<HMENU>(wParam), SubmenuSection(reinterpret_cast<LPCTSTR>(lParam)));
        break;
    case WM_OX_LOADSUBMENUS:
        LoadRUSubmenuState(reinterpret_cast<HMENU>(wParam), SubmenuSection(reinterpret_cast<LPCTSTR>(lParam)));
        break;
    default: break;
    }
    return lResult;
}

// The chosen command and every traced submenu except the one at level 0 lose their hidden marks.
// ShowSubmenu stands first in the expression so it runs at every level even after a change. The
// frame gets WM_OX_HIDDENCHANGED only when some mark was removed.
void COXBitmapMenuOrganizer::OnMenuCommand(UINT nID) {
    if (!m_bRecentlyUsed || m_arrPopupTrace.GetSize() == 0)
        return;
    BOOL bChanged = ShowCommand(nID);
    for (int i = 1; i < m_arrPopupTrace.GetSize(); ++i)
        bChanged = ShowSubmenu(m_arrPopupTrace[i].hMenu) || bChanged;
    if (bChanged && m_hWnd != nullptr)
        ::SendMessage(m_hWnd, WM_OX_HIDDENCHANGED, 0, 0);
}

// Reopens the open popups with every item. The level becomes the count of leading traced popups
// whose windows are still visible. The deepest of them is closed with Escape; its menu and any
// wrapped menu without a live window are restored; then Return on the popup above, or on the frame
// at level 1, opens it again. With m_bShowAll set, the reopened menu is converted with nothing
// hidden.
void COXBitmapMenuOrganizer::OnShowAllItems() {
    m_bShowAll = TRUE;
    int nLevel = 0;
    while (nLevel < m_arrPopupTrace.GetSize()) {
        HWND hPopup = PopupWindowOf(m_arrPopupTrace[nLevel].hMenu);
        if (hPopup == nullptr || !::IsWindow(hPopup) || !::IsWindowVisible(hPopup))
            break;
        ++nLevel;
    }
    m_nCurrentPopupLevel = nLevel;
    if (nLevel == 0)
        return;
    HWND hDeepest = PopupWindowOf(m_arrPopupTrace[nLevel - 1].hMenu);
    COXBitmapMenu* pDeepest =
        DYNAMIC_DOWNCAST(COXBitmapMenu, CMenu::FromHandlePermanent(m_arrPopupTrace[nLevel - 1].hMenu));
    const bool bFrameHasMenu = ::GetMenu(m_hWnd) != nullptr;
    auto restoreClosed = [this, pDeepest] {
        // The menus are collected first, because RestoreMenu removes entries from the list being
        // walked.
        std::vector<COXBitmapMenu*> closed;
        for (POSITION pos = m_BitmapMenuList.GetHeadPosition(); pos != nullptr;) {
            COXBitmapMenu* pMenu = m_BitmapMenuList.GetNext(pos);
            HWND hPopup = PopupWindowOf(pMenu->m_hMenu);
            if (pMenu == pDeepest || hPopup == nullptr || !::IsWindow(hPopup))
                closed.push_back(pMenu);
        }
        for (COXBitmapMenu* pMenu : closed)
            RestoreMenu(pMenu, TRUE);
    };
    if (!bFrameHasMenu && nLevel == 1) {
        // A lone popup: close it; it cannot be opened again from here.
        ::LockWindowUpdate(m_hWnd);
        ::SendMessage(hDeepest, WM_KEYDOWN, VK_ESCAPE, kEscapeKeyData);
        ::LockWindowUpdate(nullptr);
        restoreClosed();
        return;
    }
    // With a menu bar the keys are posted, so they arrive in order after this handler returns.
    // Without one they are sent and handled at once.
    auto deliver = [bFrameHasMenu](HWND hWnd, WPARAM nKey, LPARAM nData) {
        if (bFrameHasMenu)
            ::PostMessage(hWnd, WM_KEYDOWN, nKey, nData);
        else
            ::SendMessage(hWnd, WM_KEYDOWN, nKey, nData);
    };
    deliver(hDeepest, VK_ESCAPE, kEscapeKeyData);
    restoreClosed();
    HWND hAbove = nLevel >= 2 ? PopupWindowOf(m_arrPopupTrace[nLevel - 2].hMenu) : m_hWnd;
    deliver(hAbove, VK_RETURN, kReturnKeyData);
}

// ---------------------------------------------------------------------------------------
// Hooks

void COXBitmapMenuOrganizer::InstallHooks() {
    // Hooks are installed for the current thread, at most once each, and every organizer shares
    // them.
    if (g_hMouseHook == nullptr)
        g_hMouseHook = ::SetWindowsHookEx(WH_MOUSE, MenuMouseHookProc, nullptr, ::GetCurrentThreadId());
    if (g_hKeyboardHook == nullptr)
        g_hKeyboardHook = ::SetWindowsHookEx(WH_KEYBOARD, MenuKeyboardHookProc, nullptr, ::GetCurrentThreadId());
}

// Called on every menu loop exit, and when an organizer is destroyed while none is left in the
// map.
void COXBitmapMenuOrganizer::RemoveHooks() {
    if (g_hMouseHook != nullptr)
        ::UnhookWindowsHookEx(g_hMouseHook);
    if (g_hKeyboardHook != nullptr)
        ::UnhookWindowsHookEx(g_hKeyboardHook);
    g_hMouseHook = nullptr;
    g_hKeyboardHook = nullptr;
}

// Acts only on mouse button messages while the main window has an organizer. The first traced
// popup under the cursor closes every deeper open popup with Escape and becomes the current level.
// A button on its expander is swallowed by returning 1, and the command is posted only on release
// or double-click, so a press alone does nothing.
LRESULT CALLBACK COXBitmapMenuOrganizer::MenuMouseHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
    COXBitmapMenuOrganizer* pOrganizer = MainWindowOrganizer();
    const bool bButton = wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN || wParam == WM_LBUTTONUP ||
                         wParam == WM_RBUTTONUP || wParam == WM_LBUTTONDBLCLK || wParam == WM_RBUTTONDBLCLK;
    if (nCode < 0 || pOrganizer == nullptr || !bButton)
        return ::CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
    const auto* pInfo = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    HWND hUnder = ::WindowFromPoint(pInfo->pt);
    for (int nLevel = 0; nLevel < pOrganizer->m_arrPopupTrace.GetSize(); ++nLevel) {
        HMENU hMenu = pOrganizer->m_arrPopupTrace[nLevel].hMenu;
        if (pOrganizer->PopupWindowOf(hMenu) != hUnder)
            continue;
        bool bClosed = false;
        for (INT_PTR nDeeper = pOrganizer->m_arrPopupTrace.GetSize() - 1; nDeeper > nLevel; --nDeeper) {
            HWND hDeeper = pOrganizer->PopupWindowOf(pOrganizer->m_arrPopupTrace[nDeeper].hMenu);
            if (hDeeper != nullptr && ::IsWindow(hDeeper)) {
                ::SendMessage(hDeeper, WM_KEYDOWN, VK_ESCAPE, kEscapeKeyData);
                bClosed = true;
            }
        }
        if (bClosed)
            pOrganizer->m_nCurrentPopupLevel = nLevel + 1;
        const int nItem = ::MenuItemFromPoint(hUnder, hMenu, pInfo->pt);
        if (nItem >= 0 && ::GetMenuItemID(hMenu, nItem) == ID_OX_SHOWALLITEMS) {
            if (wParam != WM_LBUTTONDOWN && wParam != WM_RBUTTONDOWN)
                ::PostMessage(pOrganizer->m_hWnd, WM_COMMAND, ID_OX_SHOWALLITEMS, 0);
            return 1;
        }
        break;
    }
    return ::CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
}

// Acts only on Return. When the menu window found by class is a traced popup whose last item is a
// highlighted expander, the key is swallowed. The command is posted only when the top three bits
// of the key data are clear.
LRESULT CALLBACK COXBitmapMenuOrganizer::MenuKeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
    COXBitmapMenuOrganizer* pOrganizer = MainWindowOrganizer();
    if (nCode < 0 || pOrganizer == nullptr || wParam != VK_RETURN)
        return ::CallNextHookEx(g_hKeyboardHook, nCode, wParam, lParam);
    HWND hTop = ::FindWindow("#32768", nullptr);
    for (int nLevel = 0; nLevel < pOrganizer->m_arrPopupTrace.GetSize(); ++nLevel) {
        HMENU hMenu = pOrganizer->m_arrPopupTrace[nLevel].hMenu;
        if (hTop == nullptr || pOrganizer->PopupWindowOf(hMenu) != hTop)
            continue;
        const int nLast = ::GetMenuItemCount(hMenu) - 1;
        if (nLast >= 0 && ::GetMenuItemID(hMenu, nLast) == ID_OX_SHOWALLITEMS &&
            (::GetMenuState(hMenu, static_cast<UINT>(nLast), MF_BYPOSITION) & MF_HILITE) != 0) {
            if ((static_cast<DWORD>(lParam) & 0xE0000000) == 0)
                ::PostMessage(pOrganizer->m_hWnd, WM_COMMAND, ID_OX_SHOWALLITEMS, 0);
            return 1;
        }
        break;
    }
    return ::CallNextHookEx(g_hKeyboardHook, nCode, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// Persistence of the hidden marks

BOOL COXBitmapMenuOrganizer::SaveRUContents(CArchive& ar) {
    ar << static_cast<int>(m_mapHiddenCommands.GetCount());
    for (POSITION pos = m_mapHiddenCommands.GetStartPosition(); pos != nullptr;) {
        UINT nID = 0;
        DWORD dw = 0;
        m_mapHiddenCommands.GetNextAssoc(pos, nID, dw);
        ar << static_cast<DWORD>(nID);
    }
    return TRUE;
}

BOOL COXBitmapMenuOrganizer::LoadRUContents(CArchive& ar) {
    // Read everything first: a damaged block leaves the marks as they were.
    const DWORD nCount = ReadDword(ar);
    ar.EnsureAvailable(nCount, sizeof(DWORD));
    std::vector<UINT> ids;
    for (DWORD i = 0; i < nCount; ++i)
        ids.push_back(ReadDword(ar));
    // The old marks are replaced only at this point. HideCommand drops 0 and repeated IDs.
    m_mapHiddenCommands.RemoveAll();
    for (UINT nID : ids)
        HideCommand(nID);
    return TRUE;
}

// Writes the positions from hRoot down to hTarget, then kPathEnd. A menu that is gone or not under
// hRoot writes only kPathEnd, which the loader resolves to the root and drops.
void COXBitmapMenuOrganizer::SavePath(CArchive& ar, HMENU hRoot, HMENU hTarget) const {
    std::vector<UINT> path;
    if (::IsMenu(hTarget) && FindPath(hRoot, hTarget, path))
        for (UINT nPosition : path)
            ar << static_cast<DWORD>(nPosition);
    ar << kPathEnd;
}

// Format: the count as an int, then one kPathEnd-terminated path per hidden submenu, in map order.
BOOL COXBitmapMenuOrganizer::SaveRUSubmenuContents(CArchive& ar, HMENU hRootMenu) {
    ar << static_cast<int>(m_mapHiddenSubmenus.GetCount());
    for (POSITION pos = m_mapHiddenSubmenus.GetStartPosition(); pos != nullptr;) {
        HMENU hMenu = nullptr;
        DWORD dw = 0;
        m_mapHiddenSubmenus.GetNextAssoc(pos, hMenu, dw);
        SavePath(ar, hRootMenu, hMenu);
    }
    return TRUE;
}

// Each path is walked from the root: a path 0, 2 gives the submenu at position 2 of the submenu at
// position 0. Once a step finds no submenu, the remaining positions are still read, so the next
// path starts at its own first value. Such a broken path is dropped, and so is one that ends at
// the root.
BOOL COXBitmapMenuOrganizer::LoadRUSubmenuContents(CArchive& ar, HMENU hRootMenu) {
    const DWORD nCount = ReadDword(ar);
    ar.EnsureAvailable(nCount, sizeof(DWORD));
    std::vector<HMENU> found;
    for (DWORD i = 0; i < nCount; ++i) {
        HMENU hMenu = hRootMenu;
        bool bComplete = true;
        for (;;) {
            const DWORD dwPosition = ReadDword(ar);
            if (dwPosition == kPathEnd)
                break;
            if (bComplete) {
                HMENU hSub = hMenu != nullptr ? ::GetSubMenu(hMenu, static_cast<int>(dwPosition)) : nullptr;
                bComplete = hSub != nullptr;
                hMenu = hSub;
            }
        }
        if (bComplete && hMenu != nullptr && hMenu != hRootMenu)
            found.push_back(hMenu);
    }
    // The old marks are replaced only after every path was read.
    m_mapHiddenSubmenus.RemoveAll();
    for (HMENU hMenu : found)
        HideSubmenu(hMenu);
    return TRUE;
}

namespace {

// Writes what the saver puts into an archive as the two profile values.
template <typename Saver>
BOOL WriteRUValues(LPCTSTR lpszSection, Saver save) {
    // Closing the archive flushes it into the file before the length is taken.
    CMemFile file(kMemFileGrowth);
    {
        CArchive ar(&file, CArchive::store, kArchiveBuffer);
        save(ar);
        ar.Close();
    }
    const UINT nSize = static_cast<UINT>(file.GetLength());
    // Detach hands the buffer to this function, which frees it after writing.
    BYTE* pData = file.Detach();
    CWinApp* pApp = AfxGetApp();
    // The block is written as a binary value and its size as an int; both writes must succeed.
    BOOL bResult = pApp != nullptr && pApp->WriteProfileBinary(lpszSection, kRUContents, pData, nSize) &&
                   pApp->WriteProfileInt(lpszSection, kRUDataSize, static_cast<int>(nSize));
    free(pData);
    return bResult;
}

// Reads the two profile values back through the loader. A stored block shorter than
// its stated size, or one the loader finds damaged, changes nothing.
template <typename Loader>
BOOL ReadRUValues(LPCTSTR lpszSection, Loader load) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return FALSE;
    // A missing size value means nothing was saved, and the call returns FALSE.
    const int nSize = pApp->GetProfileInt(lpszSection, kRUDataSize, -1);
    if (nSize == -1)
        return FALSE;
    LPBYTE pData = nullptr;
    UINT nBytes = 0;
    if (!pApp->GetProfileBinary(lpszSection, kRUContents, &pData, &nBytes))
        return FALSE;
    BOOL bResult = FALSE;
    // A negative size, or one larger than the stored block, loads nothing. Otherwise only the
    // stated bytes are parsed.
    if (nSize >= 0 && static_cast<UINT>(nSize) <= nBytes) {
        try {
            CMemFile file(pData, static_cast<UINT>(nSize));
            CArchive ar(&file, CArchive::load, kArchiveBuffer);
            bResult = load(ar);
        } catch (CException* e) {
            e->Delete();
            bResult = FALSE;
        }
    }
    // The profile buffer is freed on every path after a successful read.
    delete[] pData;
    return bResult;
}

}  // namespace

// A null or empty section falls back to the default one. The result reflects only the profile
// writes.
BOOL COXBitmapMenuOrganizer::SaveRUState(LPCTSTR lpszSection) {
    const CString strSection = lpszSection != nullptr && *lpszSection != 0 ? lpszSection : kRUSection;
    return WriteRUValues(strSection, [this](CArchive& ar) { SaveRUContents(ar); });
}

BOOL COXBitmapMenuOrganizer::LoadRUState(LPCTSTR lpszSection) {
    const CString strSection = lpszSection != nullptr && *lpszSection != 0 ? lpszSection : kRUSection;
    return ReadRUValues(strSection, [this](CArchive& ar) { return LoadRUContents(ar); });
}

// hRootMenu is the menu the stored positions start from. Loading resolves paths only against a
// menu with the same structure.
BOOL COXBitmapMenuOrganizer::SaveRUSubmenuState(HMENU hRootMenu, LPCTSTR lpszSection) {
    const CString strSection = lpszSection != nullptr && *lpszSection != 0 ? lpszSection : kRUSubmenuSection;
    return WriteRUValues(strSection, [this, hRootMenu](CArchive& ar) { SaveRUSubmenuContents(ar, hRootMenu); });
}

BOOL COXBitmapMenuOrganizer::LoadRUSubmenuState(HMENU hRootMenu, LPCTSTR lpszSection) {
    const CString strSection = lpszSection != nullptr && *lpszSection != 0 ? lpszSection : kRUSubmenuSection;
    return ReadRUValues(strSection,
                        [this, hRootMenu](CArchive& ar) { return LoadRUSubmenuContents(ar, hRootMenu); });
}
