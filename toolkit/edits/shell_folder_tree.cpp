/*
 * Shows the shell namespace below a root folder as a tree control, filling each branch from the
 * shell only when it is first expanded. Each item's data holds a NAMESPACEOBJECT record from
 * m_navigator; ReleaseRecords, OnDeleteItem and the fill paths give these records back. The system
 * image list's icons are copied into the tree's own list through m_mapIcons. Paths are found by
 * matching an item ID list against the items' relative IDs, and RefreshFolder rebuilds a branch
 * and then reopens what was open. With the context menu enabled, a right-button press
 * drop-highlights the item under the mouse and shows the shell's own menu for it.
 */
#include "toolkit/edits/shell_folder_tree.h"

#include <cstring>
#include <vector>

#include "platform/shell/icons.h"

namespace {

// The root item's picture: the desktop icon of the system library.
constexpr UINT kRootIconIndex = 34;
constexpr char kRootIconLibrary[] = "shell32.dll";

constexpr UINT kCmdDelete = 18;
constexpr UINT kCmdRename = 19;
constexpr UINT kCmdRefresh = 27;

// An item ID starts with its own size in bytes as a WORD, the size field included; a size of 0
// ends the list. memcpy reads the size without assuming alignment.
WORD ItemSize(const BYTE* item) {
    WORD cb = 0;
    std::memcpy(&cb, item, sizeof(cb));
    return cb;
}

// Whether two single items hold the same bytes.
bool SameItem(const BYTE* a, const BYTE* b) {
    const WORD cb = ItemSize(a);
    // When the sizes differ, the result is false without comparing bytes.
    return cb == ItemSize(b) && std::memcmp(a, b, cb) == 0;
}

bool IsDescendant(const CTreeCtrl& tree, HTREEITEM hItem, HTREEITEM hAncestor) {
    // The walk starts at the parent, so an item is not its own descendant.
    for (HTREEITEM hParent = tree.GetParentItem(hItem); hParent; hParent = tree.GetParentItem(hParent))
        if (hParent == hAncestor)
            return true;
    return false;
}

// The last part of a file-system path: the name the file is stored under.
CString StoredName(const CString& sPath, LPCTSTR lpszFallback) {
    const int nSlash = sPath.ReverseFind('/');
    // A path without '/', or one ending with it, yields the fallback name.
    return nSlash < 0 || nSlash + 1 >= sPath.GetLength() ? CString(lpszFallback) : sPath.Mid(nSlash + 1);
}

} // namespace

IMPLEMENT_DYNAMIC(COXShellFolderTree, CTreeCtrl)

BEGIN_MESSAGE_MAP(COXShellFolderTree, CTreeCtrl)
ON_NOTIFY_REFLECT_EX(TVN_ITEMEXPANDING, &COXShellFolderTree::OnItemExpanding)
ON_NOTIFY_REFLECT_EX(TVN_BEGINLABELEDIT, &COXShellFolderTree::OnBeginLabelEdit)
ON_NOTIFY_REFLECT_EX(TVN_ENDLABELEDIT, &COXShellFolderTree::OnEndLabelEdit)
ON_NOTIFY_REFLECT_EX(NM_DBLCLK, &COXShellFolderTree::OnDblClick)
ON_NOTIFY_REFLECT_EX(TVN_DELETEITEM, &COXShellFolderTree::OnDeleteItem)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_CAPTURECHANGED()
ON_WM_DESTROY()
END_MESSAGE_MAP()

COXShellFolderTree::COXShellFolderTree(BOOL bContextMenu, BOOL bOnlyFileSystem, BOOL bShellUI,
                                       BOOL bShowRootItem, BOOL bShowFiles, LPCTSTR lpszFilter)
    : m_bContextMenu(bContextMenu), m_bOnlyFileSystem(bOnlyFileSystem), m_bShellUI(bShellUI),
      m_bShowRootItem(bShowRootItem), m_bShowFiles(bShowFiles) {
    m_mapIcons.InitHashTable(17);
    SetFilter(lpszFilter);
}

COXShellFolderTree::~COXShellFolderTree() {
    // The items' records go back while this class still hears the deletions.
    if (::IsWindow(m_hWnd))
        DeleteAllRecordsAndItems();
    m_arrFilter.RemoveAll();
    m_mapIcons.RemoveAll();
    m_ilTree.DeleteImageList();
    m_navigator.FreeShellObject(m_pidlRoot);
}

void COXShellFolderTree::OnDestroy() {
    DeleteAllRecordsAndItems();
    CTreeCtrl::OnDestroy();
}

// Records are given back here as well as on TVN_DELETEITEM: the notification reaches
// this class only through a parent that reflects it.
void COXShellFolderTree::ReleaseRecords(HTREEITEM hItem) {
    // Children are released before the item itself, depth first; for TVI_ROOT every top-level
    // branch is walked, but there is no record to release for the root itself.
    for (HTREEITEM hChild = hItem == TVI_ROOT ? GetRootItem() : GetChildItem(hItem); hChild;
         hChild = GetNextSiblingItem(hChild))
        ReleaseRecords(hChild);
    if (hItem == TVI_ROOT)
        return;
    if (NAMESPACEOBJECT* pObject = ObjectOf(hItem)) {
        // Zeroing the data first means the TVN_DELETEITEM that DeleteItem raises later carries no
        // record for OnDeleteItem to give back a second time.
        SetItemData(hItem, 0);
        m_navigator.FreeNameSpaceObject(pObject);
    }
}

void COXShellFolderTree::DeleteBranch(HTREEITEM hItem) {
    ReleaseRecords(hItem);
    DeleteItem(hItem);
}

void COXShellFolderTree::DeleteAllRecordsAndItems() {
    ReleaseRecords(TVI_ROOT);
    DeleteAllItems();
    // The highlighted item no longer exists once every item is deleted.
    m_hHighlighted = nullptr;
}

void COXShellFolderTree::SetShellUI(BOOL bShellUI) {
    m_bShellUI = bShellUI;
    // With the shell UI on, the navigator gets this window as its owner; with it off, the
    // navigator has none.
    if (::IsWindow(m_hWnd))
        m_navigator.SetOwnerWnd(m_bShellUI ? this : nullptr);
}

NAMESPACEOBJECT* COXShellFolderTree::ObjectOf(HTREEITEM hItem) const {
    if (!hItem || hItem == TVI_ROOT)
        return nullptr;
    // The item data stores the record pointer; the root item's data is 0.
    return reinterpret_cast<NAMESPACEOBJECT*>(GetItemData(hItem));
}

// ---- Filling ------------------------------------------------------------------------

BOOL COXShellFolderTree::InitializeTree(LPCTSTR lpszRootPath) {
    // A null root path becomes the empty string.
    const CString sRoot = lpszRootPath ? lpszRootPath : _T("");
    if (::IsWindow(m_hWnd))
        m_navigator.SetOwnerWnd(m_bShellUI ? this : nullptr);
    // The tree's list is rebuilt from scratch, so the icon map must be cleared with it.
    m_ilTree.DeleteImageList();
    m_mapIcons.RemoveAll();
    if (!m_hSystemImageList)
        m_hSystemImageList = m_navigator.GetSystemImageList(TRUE);
    if (!m_hSystemImageList)
        return FALSE;
    // The tree's images take the size of the system list's first image.
    IMAGEINFO info{};
    ::ImageList_GetImageInfo(m_hSystemImageList, 0, &info);
    const CRect image(info.rcImage);
    if (!m_ilTree.Create(image.Width(), image.Height(), ILC_COLOR32 | ILC_MASK, 0, 0))
        return FALSE;
    // The root picture is added first, so it takes index 0 of the tree's list when extraction
    // succeeds and is -1 otherwise.
    const int nRootImage = [&] {
        HICON hIcon = ::ExtractIcon(AfxGetInstanceHandle(), kRootIconLibrary, kRootIconIndex);
        const int nImage = hIcon ? m_ilTree.Add(hIcon) : -1;
        // The image list keeps its own copy, so the extracted icon is destroyed.
        if (hIcon)
            ::DestroyIcon(hIcon);
        return nImage;
    }();
    SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_ilTree.GetSafeHandle()));

    // The folder and its full ID list are obtained before the old root is freed, so a failure
    // leaves the previous root in place.
    IShellFolder* pFolder = m_navigator.GetShellFolder(sRoot);
    if (!pFolder)
        return FALSE;
    LPITEMIDLIST pidlRoot = nullptr;
    if (!m_navigator.GetShellFolderFullIDL(sRoot, &pidlRoot)) {
        pFolder->Release();
        return FALSE;
    }
    m_navigator.FreeShellObject(m_pidlRoot);
    m_pidlRoot = pidlRoot;
    m_sRootFolder = sRoot;

    Select(nullptr, TVGN_CARET);
    DeleteAllRecordsAndItems();
    HTREEITEM hParent = TVI_ROOT;
    if (m_bShowRootItem) {
        CString sLabel;
        sLabel.LoadString(IDS_OX_SHELLTREE_ROOT);
        TVINSERTSTRUCT insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_FIRST;
        insert.item.mask =
            TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_STATE | TVIF_PARAM;
        insert.item.pszText = sLabel.GetBuffer();
        insert.item.iImage = nRootImage;
        insert.item.iSelectedImage = nRootImage;
        insert.item.cChildren = 1;
        // The root item is inserted already expanded and marked as expanded once, and its children
        // are filled right here, so OnItemExpanding never refills it.
        insert.item.state = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        insert.item.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        insert.item.lParam = 0;
        hParent = InsertItem(&insert);
        sLabel.ReleaseBuffer();
    }
    // Without a root item, the folder's contents become the top-level items.
    PopulateFolder(hParent, pFolder, m_pidlRoot);
    pFolder->Release();
    // Only the top-level items are sorted here.
    SortBranch(TVI_ROOT);
    return TRUE;
}

BOOL COXShellFolderTree::PopulateFolder(HTREEITEM hParent, IShellFolder* pFolder,
                                        LPCITEMIDLIST pidlParentFull) {
    CWaitCursor wait;
    // Hidden items are enumerated too; the acceptance rules below decide what is shown.
    if (!m_navigator.BeginEnumeration(pFolder, pidlParentFull,
                                      SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN))
        return FALSE;
    BOOL bEnd = FALSE;
    while (!bEnd) {
        NAMESPACEOBJECT* pObject = m_navigator.GetNextEnumObject(&bEnd);
        // A null record is skipped; the loop ends only when the navigator sets bEnd.
        if (!pObject)
            continue;
        const DWORD flags = pObject->dwFlags;
        const bool fileSystem = (flags & SFGAO_FILESYSTEM) != 0;
        const bool folder = (flags & SFGAO_FOLDER) != 0;
        bool accept = false;
        // There are four cases. File system only without files keeps file-system folders and
        // ancestors that have subfolders. File system only with files keeps any file-system object
        // or ancestor. Files without the file-system limit keep everything. Otherwise only folders
        // or objects with subfolders are kept.
        if (m_bOnlyFileSystem && !m_bShowFiles)
            accept =
                (fileSystem && folder) || ((flags & SFGAO_FILESYSANCESTOR) && (flags & SFGAO_HASSUBFOLDER));
        else if (m_bOnlyFileSystem)
            accept = fileSystem || (flags & SFGAO_FILESYSANCESTOR);
        else if (m_bShowFiles)
            accept = true;
        else
            accept = folder || (flags & SFGAO_HASSUBFOLDER);
        // A file is judged by the name it is stored under.
        if (accept && fileSystem && !folder) {
            char path[MAX_PATH] = {};
            ::SHGetPathFromIDList(pObject->lpFullIDL, path);
            // With the filter "txt|doc", "notes.txt" passes, while "notes.bak" is freed and
            // skipped.
            accept = FilterFile(StoredName(path, pObject->szDisplayName)) != FALSE;
        }
        if (accept)
            accept = FilterObject(pObject) != FALSE;
        if (!accept) {
            m_navigator.FreeNameSpaceObject(pObject);
            continue;
        }

        int images[2] = {pObject->nImageSmall, pObject->nImageSelectedSmall};
        // Each system image index is mapped once to a tree-list index counting from 1: the first
        // new index seen maps to 1, the second to 2. Later objects with the same system image
        // reuse the mapping.
        for (int& image : images) {
            int nMapped = -1;
            if (m_mapIcons.Lookup(image, nMapped)) {
                image = nMapped;
                continue;
            }
            nMapped = static_cast<int>(m_mapIcons.GetCount()) + 1;
            m_mapIcons.SetAt(image, nMapped);
            HICON hIcon = ::ImageList_GetIcon(m_hSystemImageList, image, ILD_NORMAL);
            // ImageList_ReplaceIcon with -1 appends a copy of the icon, so the fetched icon is
            // destroyed.
            if (hIcon) {
                ::ImageList_ReplaceIcon(m_ilTree.GetSafeHandle(), -1, hIcon);
                ::DestroyIcon(hIcon);
            }
            image = nMapped;
        }

        TVINSERTSTRUCT insert{};
        insert.hParent = hParent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
        insert.item.pszText = pObject->szDisplayName;
        insert.item.iImage = images[0];
        insert.item.iSelectedImage = images[1];
        // A cChildren of 1 shows a plus button before the branch is filled; the real children
        // arrive on the first expansion.
        insert.item.cChildren =
            ((flags & (SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR)) || (m_bShowFiles && folder)) ? 1 : 0;
        // The tree item owns the record from here on; if the insertion fails, the record is freed
        // at once.
        insert.item.lParam = reinterpret_cast<LPARAM>(pObject);
        if (!InsertItem(&insert))
            m_navigator.FreeNameSpaceObject(pObject);
    }
    m_navigator.StopEnumeration();
    return TRUE;
}

void COXShellFolderTree::SortBranch(HTREEITEM hParent) {
    TVSORTCB sort{};
    sort.hParent = hParent;
    sort.lpfnCompare = &COXShellFolderTree::CompareNameSpaceObjects;
    sort.lParam = 0;
    SortChildrenCB(&sort);
}

int CALLBACK COXShellFolderTree::CompareNameSpaceObjects(LPARAM lParam1, LPARAM lParam2, LPARAM) {
    auto* pFirst = reinterpret_cast<NAMESPACEOBJECT*>(lParam1);
    auto* pSecond = reinterpret_cast<NAMESPACEOBJECT*>(lParam2);
    // Missing records compare as equal.
    if (!pFirst || !pSecond || !pFirst->lpParentFolder)
        return 0;
    const HRESULT hr = pFirst->lpParentFolder->CompareIDs(0, pFirst->lpRelativeIDL, pSecond->lpRelativeIDL);
    if (FAILED(hr))
        return 0;
    // CompareIDs returns its result in the low word of the HRESULT; the cast to short turns it
    // into a negative, zero or positive order.
    return static_cast<short>(LOWORD(static_cast<DWORD>(hr)));
}

// ---- Finding and opening ---------------------------------------------------------------

HTREEITEM COXShellFolderTree::WalkToFolder(LPCITEMIDLIST pidlFull, BOOL bExpandOnTheWay) {
    if (!pidlFull)
        return nullptr;
    const BYTE* at = reinterpret_cast<const BYTE*>(pidlFull);
    // Below a root folder the tree holds only what lies inside it: the root's own items
    // are passed over first.
    if (m_pidlRoot) {
        for (const BYTE* root = reinterpret_cast<const BYTE*>(m_pidlRoot); ItemSize(root) != 0;
             root += ItemSize(root)) {
            // The path must begin with every item of the root, byte for byte; otherwise it lies
            // outside the tree and null is returned.
            if (ItemSize(at) == 0 || !SameItem(at, root))
                return nullptr;
            at += ItemSize(at);
        }
    }
    HTREEITEM hRootItem = m_bShowRootItem ? GetRootItem() : nullptr;
    // A path equal to the root ends here: the result is the root item if it is shown, otherwise
    // null.
    if (ItemSize(at) == 0)
        return hRootItem; // the root itself
    HTREEITEM hItem = hRootItem ? GetChildItem(hRootItem) : GetRootItem();
    while (hItem) {
        HTREEITEM hFound = nullptr;
        // Each level matches one item ID against the relative IDs of the siblings.
        for (HTREEITEM hSibling = hItem; hSibling; hSibling = GetNextSiblingItem(hSibling)) {
            const NAMESPACEOBJECT* pObject = ObjectOf(hSibling);
            if (pObject && pObject->lpRelativeIDL &&
                SameItem(reinterpret_cast<const BYTE*>(pObject->lpRelativeIDL), at)) {
                hFound = hSibling;
                break;
            }
        }
        if (!hFound)
            return nullptr;
        at += ItemSize(at);
        if (ItemSize(at) == 0)
            return hFound;
        // Expanding fills the branch through OnItemExpanding, so its children exist for the next
        // level. Without expanding, a closed branch means the path is not loaded, and nothing is
        // found.
        if (bExpandOnTheWay)
            Expand(hFound, TVE_EXPAND);
        else if (!(GetItemState(hFound, TVIS_EXPANDED) & TVIS_EXPANDED))
            return nullptr;
        hItem = GetChildItem(hFound);
    }
    return nullptr;
}

BOOL COXShellFolderTree::OpenFolder(LPCTSTR lpszPath, BOOL bExpand) {
    // An empty path counts as success with nothing done, so RefreshFolder can pass an empty caret
    // path.
    if (!lpszPath || !*lpszPath)
        return TRUE;
    LPITEMIDLIST pidl = nullptr;
    if (!m_navigator.GetShellFolderFullIDL(lpszPath, &pidl))
        return FALSE;
    const BOOL bOpened = OpenFolder(pidl, bExpand);
    m_navigator.FreeShellObject(pidl);
    return bOpened;
}

BOOL COXShellFolderTree::OpenFolder(LPCITEMIDLIST pidlFull, BOOL bExpand) {
    HTREEITEM hItem = WalkToFolder(pidlFull, TRUE);
    if (!hItem)
        return FALSE;
    Select(hItem, TVGN_CARET);
    if (bExpand)
        Expand(hItem, TVE_EXPAND);
    EnsureVisible(hItem);
    return TRUE;
}

HTREEITEM COXShellFolderTree::FindFolder(LPCTSTR lpszPath) {
    LPITEMIDLIST pidl = nullptr;
    if (!lpszPath || !*lpszPath || !m_navigator.GetShellFolderFullIDL(lpszPath, &pidl))
        return nullptr;
    HTREEITEM hItem = FindFolder(pidl);
    m_navigator.FreeShellObject(pidl);
    return hItem;
}

HTREEITEM COXShellFolderTree::FindFolder(LPCITEMIDLIST pidlFull) {
    return WalkToFolder(pidlFull, FALSE);
}

CString COXShellFolderTree::GetFullPath(HTREEITEM hItem) const {
    const NAMESPACEOBJECT* pObject = ObjectOf(hItem);
    char path[MAX_PATH] = {};
    // Items without a record, such as the root item, and objects without a file-system path give
    // an empty string.
    if (!pObject || !pObject->lpFullIDL || !::SHGetPathFromIDList(pObject->lpFullIDL, path))
        return CString();
    return CString(path);
}

// ---- Refreshing ---------------------------------------------------------------------

void COXShellFolderTree::ForgetChildren(HTREEITEM hItem) {
    // The first child is fetched again each time because the previous one was just deleted.
    for (HTREEITEM hChild = GetChildItem(hItem); hChild; hChild = GetChildItem(hItem))
        DeleteBranch(hChild);
    TVITEM item{};
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_CHILDREN;
    item.hItem = hItem;
    // Clearing EXPANDED and EXPANDEDONCE while keeping cChildren at 1 makes the next expansion
    // fill the branch anew through OnItemExpanding.
    item.state = 0;
    item.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    item.cChildren = 1;
    SetItem(&item);
}

BOOL COXShellFolderTree::RefreshFolder(LPCTSTR lpszPath) {
    HTREEITEM hItem = FindFolder(lpszPath);
    return hItem ? RefreshFolder(hItem) : FALSE;
}

BOOL COXShellFolderTree::RefreshFolder(HTREEITEM hItem) {
    if (!hItem)
        return FALSE;
    // The caret's path is taken before the caret is cleared, so it can be reselected after the
    // rebuild.
    const CString sCaret = GetFullPath(GetSelectedItem());
    Select(nullptr, TVGN_CARET);
    const bool wholeTree = hItem == TVI_ROOT;
    if (!wholeTree && !(GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED)) {
        // A closed branch is only forgotten: it fills afresh when next opened.
        ForgetChildren(hItem);
        return TRUE;
    }

    CStringArray expanded;
    HTREEITEM hFirst = nullptr;
    // For the whole tree, the walk starts at the root item's first child when the root item is
    // shown.
    if (wholeTree)
        hFirst = m_bShowRootItem && GetRootItem() ? GetChildItem(GetRootItem()) : GetRootItem();
    else
        hFirst = GetChildItem(hItem);
    // GetNextVisibleItem walks only open branches, in display order; for a single branch, the walk
    // stops at the first visible item outside it.
    for (HTREEITEM hWalk = hFirst; hWalk; hWalk = GetNextVisibleItem(hWalk)) {
        if (!wholeTree && !IsDescendant(*this, hWalk, hItem))
            break;
        if (GetItemState(hWalk, TVIS_EXPANDED) & TVIS_EXPANDED) {
            const CString sPath = GetFullPath(hWalk);
            if (!sPath.IsEmpty())
                expanded.Add(sPath);
        }
    }

    // Drawing is suspended over the rebuild and the reopening of paths.
    SetRedraw(FALSE);
    if (wholeTree) {
        // The tree stays below the root it was given.
        const CString sRoot = m_sRootFolder;
        InitializeTree(sRoot);
    } else {
        ForgetChildren(hItem);
        Expand(hItem, TVE_EXPAND);
    }
    // Each saved path is reopened with expansion; parents come before their children because the
    // walk recorded them in display order.
    for (INT_PTR i = 0; i < expanded.GetSize(); ++i)
        OpenFolder(expanded[i], TRUE);
    // An empty caret path does nothing here.
    OpenFolder(sCaret, FALSE);
    SetRedraw(TRUE);
    return TRUE;
}

// ---- Filter and redraw ------------------------------------------------------------------

void COXShellFolderTree::SetFilter(LPCTSTR lpszFilter) {
    m_arrFilter.RemoveAll();
    // No text at all filters nothing.
    if (!lpszFilter || !*lpszFilter)
        return;
    const CString sFilter(lpszFilter);
    int nStart = 0;
    // "txt||doc|" gives "txt", "doc" and a trailing empty entry: empty parts between bars are
    // dropped, but the part after the last bar is always added.
    for (int nBar = sFilter.Find('|'); nBar >= 0; nBar = sFilter.Find('|', nStart)) {
        if (nBar > nStart)
            m_arrFilter.Add(sFilter.Mid(nStart, nBar - nStart));
        nStart = nBar + 1;
    }
    // For "|" alone, this leaves one empty entry, which matches names with no extension.
    m_arrFilter.Add(sFilter.Mid(nStart));
}

CString COXShellFolderTree::GetFilter() const {
    // One empty entry is written as "|" because joining would give an empty string, which
    // SetFilter reads as no filter at all.
    if (m_arrFilter.GetSize() == 1 && m_arrFilter[0].IsEmpty())
        return _T("|");
    CString sFilter;
    for (INT_PTR i = 0; i < m_arrFilter.GetSize(); ++i) {
        if (i > 0)
            sFilter += '|';
        sFilter += m_arrFilter[i];
    }
    return sFilter;
}

BOOL COXShellFolderTree::FilterObject(NAMESPACEOBJECT*) {
    return TRUE;
}

BOOL COXShellFolderTree::FilterFile(LPCTSTR lpszFileName) {
    // No entries means every file is accepted.
    if (m_arrFilter.GetSize() == 0)
        return TRUE;
    // "report.v2.txt" is a text file: the extension follows the last dot.
    const CString sName(lpszFileName);
    const int nDot = sName.ReverseFind('.');
    // A name without a dot has an empty extension.
    const CString sExtension = nDot < 0 ? CString() : sName.Mid(nDot + 1);
    for (INT_PTR i = 0; i < m_arrFilter.GetSize(); ++i)
        if (sExtension.CompareNoCase(m_arrFilter[i]) == 0)
            return TRUE;
    return FALSE;
}

void COXShellFolderTree::SetRedraw(BOOL bRedraw) {
    if (!bRedraw) {
        // Calls nest: only the first FALSE turns drawing off, and only the matching last TRUE
        // turns it back on. A TRUE with no lock held is ignored.
        if (m_nRedrawLock++ == 0)
            SendMessage(WM_SETREDRAW, FALSE, 0);
        return;
    }
    if (m_nRedrawLock == 0)
        return;
    if (--m_nRedrawLock == 0)
        SendMessage(WM_SETREDRAW, TRUE, 0);
}

// ---- Notifications ------------------------------------------------------------------

BOOL COXShellFolderTree::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const auto* pInfo = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    HTREEITEM hItem = pInfo->itemNew.hItem;
    // Only the first expansion fills a branch; later ones show what is already there.
    if (GetItemState(hItem, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE)
        return TRUE;
    NAMESPACEOBJECT* pObject = ObjectOf(hItem);
    // The root item has no record and was filled when it was created.
    if (!pObject)
        return TRUE;
    CWaitCursor wait;
    IShellFolder* pFolder = m_navigator.GetSubFolder(pObject->lpParentFolder, pObject->lpRelativeIDL);
    if (pFolder) {
        PopulateFolder(hItem, pFolder, pObject->lpFullIDL);
        SortBranch(hItem);
        pFolder->Release();
    }
    // TRUE keeps the notification from reaching the parent.
    return TRUE;
}

BOOL COXShellFolderTree::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* pInfo = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    const NAMESPACEOBJECT* pObject = ObjectOf(pInfo->item.hItem);
    // A result of 1 cancels the edit for items that cannot be renamed.
    if (!pObject || !(pObject->dwFlags & SFGAO_CANRENAME)) {
        *pResult = 1;
        return TRUE;
    }
    *pResult = 0;
    m_bEditing = TRUE;
    // FALSE lets the parent see the notification as well.
    return FALSE;
}

BOOL COXShellFolderTree::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* pInfo = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    *pResult = 1;
    // The result starts at 1 and stays 1 only when the rename succeeds, which accepts the typed
    // label; otherwise it becomes 0 and the old label stays.
    HTREEITEM hItem = pInfo->item.hItem;
    NAMESPACEOBJECT* pObject = ObjectOf(hItem);
    const CString sText = pInfo->item.pszText ? pInfo->item.pszText : "";
    BOOL bRenamed = FALSE;
    // An empty or cancelled edit (null text) leaves the name unchanged.
    if (pObject && !sText.IsEmpty()) {
        CWaitCursor wait;
        LPITEMIDLIST pidlNew = nullptr;
        if (m_navigator.RenameShellObject(pObject->lpParentFolder, pObject->lpRelativeIDL, &pidlNew, sText) &&
            pidlNew) {
            const NAMESPACEOBJECT* pParent = ObjectOf(GetParentItem(hItem));
            // The new full ID list joins the parent record's full list with the new relative ID;
            // for a top-level item, the root's list is used instead.
            LPITEMIDLIST pidlFull = pParent ? m_navigator.ConcatenatePIDLs(pParent->lpFullIDL, pidlNew)
                                            : m_navigator.ConcatenatePIDLs(m_pidlRoot, pidlNew);
            m_navigator.FreeShellObject(pObject->lpRelativeIDL);
            m_navigator.FreeShellObject(pObject->lpFullIDL);
            pObject->lpRelativeIDL = pidlNew;
            pObject->lpFullIDL = pidlFull;
            const CString sName = m_navigator.GetDisplayName(pObject->lpParentFolder, pidlNew);
            // The shell's own display name is preferred; the typed text is used only when the
            // shell gives none.
            std::strncpy(pObject->szDisplayName, sName.IsEmpty() ? sText : sName, MAX_PATH - 1);
            // The loaded children still name the old path: they are filled again.
            if (GetChildItem(hItem))
                ForgetChildren(hItem);
            bRenamed = TRUE;
        }
    }
    *pResult = bRenamed ? 1 : 0;
    m_bEditing = FALSE;
    return TRUE;
}

BOOL COXShellFolderTree::OnDblClick(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    UINT flags = 0;
    const NAMESPACEOBJECT* pObject = ObjectOf(HitTest(point, &flags));
    // Folders are left to the tree's own double-click handling; other objects run their default
    // shell command.
    if (!pObject || (pObject->dwFlags & SFGAO_FOLDER))
        return FALSE;
    m_navigator.InvokeDefaultCommand(pObject->lpParentFolder, pObject->lpRelativeIDL);
    return FALSE;
}

BOOL COXShellFolderTree::OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pInfo = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    *pResult = 0;
    if (m_hHighlighted == pInfo->itemOld.hItem)
        m_hHighlighted = nullptr;
    auto* pObject = reinterpret_cast<NAMESPACEOBJECT*>(pInfo->itemOld.lParam);
    m_navigator.FreeNameSpaceObject(pObject);
    // The parent hears of the deletion too, but never of the record just given back.
    pInfo->itemOld.lParam = 0;
    return FALSE;
}

// ---- Mouse and context menu ----------------------------------------------------------------

void COXShellFolderTree::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_bEditing) {
        SetFocus(); // ends the edit
        return;
    }
    CTreeCtrl::OnLButtonDown(nFlags, point);
}

void COXShellFolderTree::MarkItem(HTREEITEM hItem, BOOL bMark) {
    if (!hItem)
        return;
    // The caret item is marked through its selection state, and other items through
    // drop-highlight.
    const UINT state = hItem == GetSelectedItem() ? TVIS_SELECTED : TVIS_DROPHILITED;
    SetItemState(hItem, bMark ? state : 0, state);
}

void COXShellFolderTree::OnRButtonDown(UINT nFlags, CPoint point) {
    if (!m_bContextMenu) {
        CTreeCtrl::OnRButtonDown(nFlags, point);
        return;
    }
    // The item under the press is highlighted in place of the caret, which loses its selected look
    // until ClearHighlight restores it.
    m_hHighlighted = HitTest(point);
    HTREEITEM hCaret = GetSelectedItem();
    if (m_hHighlighted && m_hHighlighted != hCaret) {
        if (hCaret)
            SetItemState(hCaret, 0, TVIS_SELECTED);
        SetItemState(m_hHighlighted, TVIS_DROPHILITED, TVIS_DROPHILITED);
    }
    // The capture keeps the moves and the release coming here, even outside the control.
    SetCapture();
}

void COXShellFolderTree::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bContextMenu && (nFlags & MK_RBUTTON) && GetCapture() == this) {
        HTREEITEM hItem = HitTest(point);
        if (hItem != m_hHighlighted) {
            MarkItem(m_hHighlighted, FALSE);
            m_hHighlighted = hItem;
            MarkItem(m_hHighlighted, TRUE);
        }
    }
    CTreeCtrl::OnMouseMove(nFlags, point);
}

void COXShellFolderTree::OnRButtonUp(UINT nFlags, CPoint point) {
    if (!m_bContextMenu) {
        CTreeCtrl::OnRButtonUp(nFlags, point);
        return;
    }
    // While the menu is up, capture changes and cancel mode must not clear the highlight, so
    // ClearHighlight returns early during that time.
    m_bMenuShowing = TRUE;
    HTREEITEM hItem = m_hHighlighted;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // With no item under the press no menu appears, but the capture and the highlight are still
    // undone below.
    if (hItem)
        TrackItemMenu(hItem, ptScreen);
    m_bMenuShowing = FALSE;
    if (GetCapture() == this)
        ReleaseCapture(); // clears the highlight through WM_CAPTURECHANGED
    else
        ClearHighlight();
}

void COXShellFolderTree::OnCancelMode() {
    CTreeCtrl::OnCancelMode();
    ClearHighlight();
}

// Losing the capture, whether through ReleaseCapture or to another window, ends the highlight.
void COXShellFolderTree::OnCaptureChanged(CWnd* pWnd) {
    CTreeCtrl::OnCaptureChanged(pWnd);
    ClearHighlight();
}

void COXShellFolderTree::ClearHighlight() {
    if (m_bMenuShowing)
        return;
    if (HTREEITEM hCaret = GetSelectedItem())
        SetItemState(hCaret, TVIS_SELECTED, TVIS_SELECTED);
    if (m_hHighlighted)
        SetItemState(m_hHighlighted, 0, TVIS_DROPHILITED);
    m_hHighlighted = nullptr;
}

BOOL COXShellFolderTree::ShowContextMenu(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    CPoint ptScreen;
    ::GetCursorPos(&ptScreen);
    CPoint point = ptScreen;
    ScreenToClient(&point);
    HTREEITEM hItem = HitTest(point);
    if (hItem)
        TrackItemMenu(hItem, ptScreen);
    return TRUE;
}

void COXShellFolderTree::TrackItemMenu(HTREEITEM hItem, CPoint ptScreen) {
    NAMESPACEOBJECT* pObject = ObjectOf(hItem);
    if (!pObject)
        return;
    // CMF_CANRENAME is asked for only when labels can be edited and the object allows renaming.
    DWORD dwFlags = CMF_EXPLORE;
    if ((GetStyle() & TVS_EDITLABELS) && (pObject->dwFlags & SFGAO_CANRENAME))
        dwFlags |= CMF_CANRENAME;
    HMENU hMenu = m_navigator.GetObjectContextMenu(pObject->lpParentFolder, pObject->lpRelativeIDL, dwFlags);
    if (!hMenu)
        return;
    // TPM_RETURNCMD makes the chosen command the return value, or 0 when the menu is dismissed.
    const UINT nCommand = static_cast<UINT>(
        ::TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, 0, m_hWnd, nullptr));
    ::DestroyMenu(hMenu);
    if (nCommand == 0)
        return;
    if (nCommand == kCmdRename) {
        // Renaming goes through the tree's label edit, which ends in OnEndLabelEdit.
        EditLabel(hItem);
        return;
    }
    // The path is taken now: a deleted object cannot tell it afterwards.
    const CString sPath = GetFullPath(hItem);
    if (!m_navigator.InvokeCommand(pObject->lpParentFolder, pObject->lpRelativeIDL, nCommand, dwFlags))
        return;
    if (nCommand == kCmdDelete) {
        // The item goes only when its object is really gone.
        LPITEMIDLIST pidl = nullptr;
        // If the path still resolves, the object still exists, and the item stays.
        if (!sPath.IsEmpty() && m_navigator.GetShellFolderFullIDL(sPath, &pidl)) {
            m_navigator.FreeShellObject(pidl);
            return;
        }
        DeleteBranch(hItem);
    } else if (nCommand == kCmdRefresh) {
        RefreshFolder(hItem);
    }
}
