/*
 * Wraps the shell namespace API for a tree of folders: it builds, copies, joins and splits item ID
 * lists, binds paths and lists to IShellFolder objects, enumerates a folder's children into
 * NAMESPACEOBJECT records, and builds and runs context menus and renames. Every list and record it
 * hands out is allocated with the shell allocator held in m_pMalloc, and must be freed through
 * FreeShellObject or FreeNameSpaceObject. Folders returned by GetShellFolder are recorded in
 * m_mapFolders, which keeps one extra reference per distinct pointer until destruction.
 * Enumeration runs in a fixed order: BeginEnumeration, then GetNextEnumObject until it reports the
 * end, then StopEnumeration.
 */
#include "toolkit/edits/shell_navigator.h"

#include <cstring>

namespace {

// Menu command IDs start at 1, so a tracked menu that returns 0 (nothing chosen) never maps to a
// shell command; InvokeCommand subtracts this base to get the shell's own offset.
constexpr UINT kFirstMenuCommand = 1;
constexpr UINT kLastMenuCommand = 0x7FFF;

// Reads the leading 16-bit byte count of one list item with memcpy, so an unaligned item is read
// safely; a count of 0 marks the list's terminator.
WORD ItemSize(const BYTE* item) {
    WORD cb = 0;
    std::memcpy(&cb, item, sizeof(cb));
    return cb;
}

// A path widened for the shell; FALSE when it does not fit: a path cut short would
// name another object.
BOOL WidenPath(LPCTSTR lpszPath, WCHAR (&wide)[MAX_PATH]) {
    // Asks for the needed length first; it includes the terminating zero, so a path of 259
    // characters (length 260) still fits.
    const int length = ::MultiByteToWideChar(CP_ACP, 0, lpszPath, -1, nullptr, 0);
    if (length <= 0 || length > MAX_PATH)
        return FALSE;
    ::MultiByteToWideChar(CP_ACP, 0, lpszPath, -1, wide, MAX_PATH);
    wide[MAX_PATH - 1] = 0;
    return TRUE;
}

} // namespace

COXShellNamespaceNavigator::COXShellNamespaceNavigator() {
    // Both maps use pointers as keys; the value field is unused and always stored as 0.
    m_mapPIDLs.InitHashTable(17);
    m_mapFolders.InitHashTable(17);
    // Every later allocation depends on the shell allocator, so the constructor throws rather than
    // leaving a half-built navigator.
    if (FAILED(::SHGetMalloc(&m_pMalloc)) || !m_pMalloc)
        AfxThrowMemoryException();
}

COXShellNamespaceNavigator::~COXShellNamespaceNavigator() {
    if (m_pMalloc) {
        // Lists recorded in m_mapPIDLs are freed only when auto cleanup is on; otherwise their
        // owners must free them.
        if (m_bAutoCleanup) {
            POSITION pos = m_mapPIDLs.GetStartPosition();
            while (pos) {
                UINT_PTR key = 0;
                DWORD value = 0;
                m_mapPIDLs.GetNextAssoc(pos, key, value);
                m_pMalloc->Free(reinterpret_cast<void*>(key));
            }
        }
    }
    // Drops the one reference each distinct folder gained in RecordFolder.
    POSITION pos = m_mapFolders.GetStartPosition();
    while (pos) {
        UINT_PTR key = 0;
        DWORD value = 0;
        m_mapFolders.GetNextAssoc(pos, key, value);
        reinterpret_cast<IShellFolder*>(key)->Release();
    }
    // A running enumeration still holds its enumerator, which StopEnumeration releases.
    if (m_bEnumerating)
        StopEnumeration();
    m_mapPIDLs.RemoveAll();
    m_mapFolders.RemoveAll();
    if (m_pMalloc)
        m_pMalloc->Release();
}

// ---- PIDLs ---------------------------------------------------------------------------

UINT COXShellNamespaceNavigator::GetIDLSize(LPCITEMIDLIST pidl) const {
    // The size counts every item plus the 2-byte terminator: items of 20 and 14 bytes give 36; an
    // empty list (terminator only) gives 2.
    if (!pidl)
        return 0;
    const BYTE* at = reinterpret_cast<const BYTE*>(pidl);
    UINT size = sizeof(WORD);
    for (WORD cb = ItemSize(at); cb != 0; cb = ItemSize(at)) {
        size += cb;
        at += cb;
    }
    return size;
}

LPITEMIDLIST COXShellNamespaceNavigator::GetNextIDLItem(LPCITEMIDLIST pidl) const {
    if (!pidl)
        return nullptr;
    // Returns the item after the first one, or NULL when the list is empty or has only one item,
    // so a caller can stop on NULL without reading the terminator.
    const BYTE* at = reinterpret_cast<const BYTE*>(pidl);
    const WORD cb = ItemSize(at);
    if (cb == 0)
        return nullptr;
    at += cb;
    if (ItemSize(at) == 0)
        return nullptr;
    return reinterpret_cast<LPITEMIDLIST>(const_cast<BYTE*>(at));
}

LPITEMIDLIST COXShellNamespaceNavigator::CopyPIDL(LPCITEMIDLIST pidl) const {
    if (!pidl)
        return nullptr;
    // The copy includes the terminator, so the result is a complete list owned by the caller.
    const UINT size = GetIDLSize(pidl);
    auto* copy = static_cast<LPITEMIDLIST>(m_pMalloc->Alloc(size));
    if (copy)
        std::memcpy(copy, pidl, size);
    return copy;
}

// A NULL side acts as the empty list (the desktop), so joining the desktop with a child just
// copies the child.
LPITEMIDLIST COXShellNamespaceNavigator::ConcatenatePIDLs(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) const {
    if (!pidl1)
        return CopyPIDL(pidl2);
    if (!pidl2)
        return CopyPIDL(pidl1);
    // The first list's terminator is left out: a 36-byte list joined with a 16-byte one gives 34 +
    // 16 = 50 bytes, ending with the second list's terminator.
    const UINT size1 = GetIDLSize(pidl1) - sizeof(WORD);
    const UINT size2 = GetIDLSize(pidl2);
    auto* bytes = static_cast<BYTE*>(m_pMalloc->Alloc(size1 + size2));
    if (!bytes)
        return nullptr;
    std::memcpy(bytes, pidl1, size1);
    std::memcpy(bytes + size1, pidl2, size2);
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

void COXShellNamespaceNavigator::FreeShellObject(void* pObject) const {
    if (pObject)
        m_pMalloc->Free(pObject);
}

// Releases the parent folder reference taken in GetNameSpaceObject, then frees both lists and the
// record itself, all through the shell allocator.
void COXShellNamespaceNavigator::FreeNameSpaceObject(NAMESPACEOBJECT* pObject) const {
    if (!pObject)
        return;
    if (pObject->lpParentFolder)
        pObject->lpParentFolder->Release();
    FreeShellObject(pObject->lpRelativeIDL);
    FreeShellObject(pObject->lpFullIDL);
    FreeShellObject(pObject);
}

// ---- Folders ------------------------------------------------------------------------

BOOL COXShellNamespaceNavigator::GetShellFolderFullIDL(LPCTSTR lpszPath, LPITEMIDLIST* ppidl) const {
    if (!ppidl)
        return FALSE;
    // An empty or NULL path stands for the desktop, whose full list is NULL here; this counts as
    // success.
    if (!lpszPath || !*lpszPath) {
        *ppidl = nullptr; // the desktop
        return TRUE;
    }
    IShellFolder* pDesktop = nullptr;
    if (FAILED(::SHGetDesktopFolder(&pDesktop)) || !pDesktop)
        return FALSE;
    const BOOL bParsed = GetShellFolderRelativeIDL(pDesktop, lpszPath, ppidl);
    pDesktop->Release();
    return bParsed;
}

BOOL COXShellNamespaceNavigator::GetShellFolderRelativeIDL(IShellFolder* pFolder, LPCTSTR lpszName,
                                                           LPITEMIDLIST* ppidl) const {
    if (!pFolder || !lpszName || !ppidl)
        return FALSE;
    WCHAR wide[MAX_PATH];
    if (!WidenPath(lpszName, wide))
        return FALSE;
    LPITEMIDLIST pidl = nullptr;
    ULONG eaten = 0;
    // The parsed list comes from the shell; it is copied into an m_pMalloc block and the original
    // freed, so callers always free with FreeShellObject.
    if (FAILED(pFolder->ParseDisplayName(OwnerHandle(), nullptr, wide, &eaten, &pidl, nullptr)) || !pidl)
        return FALSE;
    *ppidl = CopyPIDL(pidl);
    m_pMalloc->Free(pidl);
    return *ppidl != nullptr;
}

// Adds a reference only the first time a pointer is seen, so repeated lookups of the same folder
// object keep just one extra reference for the destructor to drop.
IShellFolder* COXShellNamespaceNavigator::RecordFolder(IShellFolder* pFolder) {
    DWORD value = 0;
    const UINT_PTR key = reinterpret_cast<UINT_PTR>(pFolder);
    if (!m_mapFolders.Lookup(key, value)) {
        pFolder->AddRef();
        m_mapFolders.SetAt(key, 0);
    }
    return pFolder;
}

IShellFolder* COXShellNamespaceNavigator::GetShellFolder(LPCTSTR lpszPath) {
    if (!lpszPath || !*lpszPath) {
        IShellFolder* pDesktop = nullptr;
        if (FAILED(::SHGetDesktopFolder(&pDesktop)) || !pDesktop)
            return nullptr;
        return RecordFolder(pDesktop);
    }
    // A path that names nothing, or no folder, is a failure, not the desktop.
    LPITEMIDLIST pidl = nullptr;
    if (!GetShellFolderFullIDL(lpszPath, &pidl))
        return nullptr;
    IShellFolder* pDesktop = nullptr;
    IShellFolder* pFolder = nullptr;
    // Binds the full list against the desktop; a failed bind leaves pFolder NULL and the call
    // returns NULL.
    if (SUCCEEDED(::SHGetDesktopFolder(&pDesktop)) && pDesktop) {
        if (FAILED(
                pDesktop->BindToObject(pidl, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&pFolder))))
            pFolder = nullptr;
        pDesktop->Release();
    }
    FreeShellObject(pidl);
    return pFolder ? RecordFolder(pFolder) : nullptr;
}

IShellFolder* COXShellNamespaceNavigator::GetShellFolder(LPCITEMIDLIST pidlFull) {
    IShellFolder* pDesktop = nullptr;
    if (FAILED(::SHGetDesktopFolder(&pDesktop)) || !pDesktop)
        return nullptr;
    IShellFolder* pFolder = nullptr;
    // An empty list (first item size 0) or a failed bind falls back to the desktop, so this
    // overload returns a folder whenever the desktop itself can be obtained.
    if (pidlFull && ItemSize(reinterpret_cast<const BYTE*>(pidlFull)) != 0 &&
        SUCCEEDED(pDesktop->BindToObject(pidlFull, nullptr, IID_IShellFolder,
                                         reinterpret_cast<void**>(&pFolder))) &&
        pFolder) {
        pDesktop->Release();
        return RecordFolder(pFolder);
    }
    return RecordFolder(pDesktop);
}

IShellFolder* COXShellNamespaceNavigator::GetParentShellFolder(LPCITEMIDLIST pidlFull,
                                                               LPITEMIDLIST* ppidlRelative) {
    // A NULL list is the desktop, which has no parent; the desktop is returned and *ppidlRelative
    // is left untouched.
    if (!pidlFull)
        return GetShellFolder(static_cast<LPCITEMIDLIST>(nullptr));
    // Walk to the last item.
    const BYTE* start = reinterpret_cast<const BYTE*>(pidlFull);
    const BYTE* last = nullptr;
    // Leaves last on the final item: for items A (20 bytes) then B (14 bytes), last points at
    // offset 20.
    for (const BYTE* at = start; ItemSize(at) != 0; at += ItemSize(at))
        last = at;
    // The relative list is the last item alone plus a zero terminator: 14 + 2 = 16 bytes for B;
    // the caller frees it.
    if (last && ppidlRelative) {
        const WORD cb = ItemSize(last);
        auto* item = static_cast<BYTE*>(m_pMalloc->Alloc(cb + sizeof(WORD)));
        if (!item)
            return nullptr;
        std::memcpy(item, last, cb);
        std::memset(item + cb, 0, sizeof(WORD));
        *ppidlRelative = reinterpret_cast<LPITEMIDLIST>(item);
    }
    // The parent list is every byte before the last item, here 20 bytes of A plus a terminator;
    // for an empty list it is empty, which GetShellFolder treats as the desktop.
    const size_t parentBytes = last ? static_cast<size_t>(last - start) : 0;
    auto* parent = static_cast<BYTE*>(m_pMalloc->Alloc(parentBytes + sizeof(WORD)));
    if (!parent)
        return nullptr;
    std::memcpy(parent, start, parentBytes);
    std::memset(parent + parentBytes, 0, sizeof(WORD));
    IShellFolder* pFolder = GetShellFolder(reinterpret_cast<LPCITEMIDLIST>(parent));
    m_pMalloc->Free(parent);
    return pFolder;
}

// Unlike GetShellFolder, the subfolder is not recorded, so the caller owns and must release the
// reference BindToObject returned.
IShellFolder* COXShellNamespaceNavigator::GetSubFolder(IShellFolder* pFolder,
                                                       LPCITEMIDLIST pidlRelative) const {
    if (!pFolder || !pidlRelative)
        return nullptr;
    IShellFolder* pSubFolder = nullptr;
    if (FAILED(pFolder->BindToObject(pidlRelative, nullptr, IID_IShellFolder,
                                     reinterpret_cast<void**>(&pSubFolder))))
        return nullptr;
    return pSubFolder;
}

CString COXShellNamespaceNavigator::GetDisplayName(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative) const {
    if (!pFolder || !pidlRelative)
        return CString();
    // The shell may return the name in one of three forms; each is converted into a single narrow
    // buffer, and any failure yields an empty string.
    STRRET name{};
    if (FAILED(pFolder->GetDisplayNameOf(pidlRelative, SHGDN_NORMAL, &name)))
        return CString();
    char text[MAX_PATH] = {};
    switch (name.uType) {
    case STRRET_WSTR:
        if (name.pOleStr) {
            ::WideCharToMultiByte(CP_ACP, 0, name.pOleStr, -1, text, MAX_PATH, nullptr, nullptr);
            // A wide string returned by the shell is owned by the caller and is freed here with
            // the same allocator.
            m_pMalloc->Free(name.pOleStr);
        }
        break;
    case STRRET_OFFSET: {
        // The name lies inside the list's first item: never read past that item.
        const BYTE* item = reinterpret_cast<const BYTE*>(pidlRelative);
        const WORD cb = ItemSize(item);
        // Example: a 30-byte item with an offset of 10 copies 20 bytes; an offset past the item
        // copies nothing and the name stays empty.
        if (name.uOffset < cb) {
            const size_t room = std::min<size_t>(cb - name.uOffset, MAX_PATH - 1);
            std::memcpy(text, item + name.uOffset, room);
        }
        break;
    }
    case STRRET_CSTR:
        std::memcpy(text, name.cStr, MAX_PATH - 1);
        break;
    default:
        break;
    }
    // Forces a terminator whatever form was copied, so the CString never reads past the buffer.
    text[MAX_PATH - 1] = '\0';
    return CString(text);
}

CString COXShellNamespaceNavigator::GetSpecialFolderPath(int nFolder, CWnd* pOwner) const {
    LPITEMIDLIST pidl = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(pOwner ? pOwner->GetSafeHwnd() : nullptr, nFolder, &pidl)) ||
        !pidl)
        return CString();
    char path[MAX_PATH] = {};
    // Virtual folders with no file system path yield an empty string.
    const BOOL bFound = ::SHGetPathFromIDList(pidl, path);
    FreeShellObject(pidl);
    return bFound ? CString(path) : CString();
}

HIMAGELIST COXShellNamespaceNavigator::GetSystemImageList(BOOL bSmall) const {
    SHFILEINFO info{};
    // With SHGFI_SYSICONINDEX the return value is the handle of the system image list, which the
    // icon indexes in NAMESPACEOBJECT refer to.
    return reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfo("", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | (bSmall ? SHGFI_SMALLICON : 0)));
}

// ---- Enumeration ------------------------------------------------------------------

BOOL COXShellNamespaceNavigator::BeginEnumeration(IShellFolder* pFolder, LPCITEMIDLIST pidlParentFull,
                                                  DWORD dwFlags) {
    // Only one enumeration can run at a time; a second Begin fails until StopEnumeration.
    if (m_bEnumerating || !pFolder)
        return FALSE;
    IEnumIDList* pEnumerator = nullptr;
    if (FAILED(pFolder->EnumObjects(OwnerHandle(), dwFlags, &pEnumerator)) || !pEnumerator)
        return FALSE;
    pEnumerator->Reset();
    m_pEnumerator = pEnumerator;
    m_pEnumFolder = pFolder;
    // Stores the folder and parent list pointers without copying them or adding a reference, so
    // the caller must keep both alive until StopEnumeration.
    m_pidlEnumParent = pidlParentFull;
    m_bEnumerating = TRUE;
    return TRUE;
}

NAMESPACEOBJECT* COXShellNamespaceNavigator::GetNextEnumObject(BOOL* pbEnd) {
    *pbEnd = FALSE;
    LPITEMIDLIST item = nullptr;
    // Anything but S_OK from Next, including S_FALSE at the end, ends the walk.
    if (!m_bEnumerating || m_pEnumerator->Next(1, &item, nullptr) != S_OK || !item) {
        *pbEnd = TRUE;
        return nullptr;
    }
    // Each child's full list is the parent's list plus the child's item; a NULL return with *pbEnd
    // FALSE means only this child was skipped, and the caller should keep calling.
    LPITEMIDLIST full = ConcatenatePIDLs(m_pidlEnumParent, item);
    NAMESPACEOBJECT* pObject = full ? GetNameSpaceObject(m_pEnumFolder, item, full) : nullptr;
    FreeShellObject(full);
    FreeShellObject(item);
    return pObject;
}

BOOL COXShellNamespaceNavigator::StopEnumeration() {
    if (!m_bEnumerating)
        return FALSE;
    m_pEnumerator->Release();
    m_pEnumerator = nullptr;
    m_pEnumFolder = nullptr;
    m_pidlEnumParent = nullptr;
    m_bEnumerating = FALSE;
    return TRUE;
}

NAMESPACEOBJECT* COXShellNamespaceNavigator::GetNameSpaceObject(IShellFolder* pFolder,
                                                                LPCITEMIDLIST pidlRelative,
                                                                LPCITEMIDLIST pidlFull) const {
    if (!pFolder || !pidlRelative)
        return nullptr;
    // All attribute bits are requested; GetAttributesOf clears those that do not apply, and on
    // failure the flags are reported as none.
    ULONG attributes = 0xFFFFFFFF;
    LPCITEMIDLIST items[] = {pidlRelative};
    if (FAILED(pFolder->GetAttributesOf(1, items, &attributes)))
        attributes = 0;
    auto* pObject = static_cast<NAMESPACEOBJECT*>(m_pMalloc->Alloc(sizeof(NAMESPACEOBJECT)));
    if (!pObject)
        return nullptr;
    std::memset(pObject, 0, sizeof(NAMESPACEOBJECT));
    pObject->lpParentFolder = pFolder;
    pFolder->AddRef();
    pObject->lpRelativeIDL = CopyPIDL(pidlRelative);
    pObject->lpFullIDL = CopyPIDL(pidlFull);
    pObject->dwFlags = attributes;
    const CString sName = GetDisplayName(pFolder, pidlRelative);
    // A record without a name or without its copied lists is discarded; a NULL pidlFull is allowed
    // and leaves lpFullIDL NULL.
    if (sName.IsEmpty() || !pObject->lpRelativeIDL || (pidlFull && !pObject->lpFullIDL)) {
        FreeNameSpaceObject(pObject);
        return nullptr;
    }
    std::strncpy(pObject->szDisplayName, sName, MAX_PATH - 1);

    struct IconQuery {
        UINT flags;
        int NAMESPACEOBJECT::*field;
    };
    // Fills four system image list indexes: small and large, each closed and open.
    static constexpr IconQuery kQueries[] = {
        {SHGFI_SMALLICON, &NAMESPACEOBJECT::nImageSmall},
        {SHGFI_SMALLICON | SHGFI_OPENICON, &NAMESPACEOBJECT::nImageSelectedSmall},
        {0, &NAMESPACEOBJECT::nImage},
        {SHGFI_OPENICON, &NAMESPACEOBJECT::nImageSelected},
    };
    for (const IconQuery& query : kQueries) {
        SHFILEINFO info{};
        ::SHGetFileInfo(reinterpret_cast<LPCSTR>(pObject->lpFullIDL), 0, &info, sizeof(info),
                        SHGFI_PIDL | SHGFI_SYSICONINDEX | query.flags);
        pObject->*query.field = info.iIcon;
    }
    return pObject;
}

// ---- Context menus and renaming -----------------------------------------------------

IContextMenu* COXShellNamespaceNavigator::ContextMenuOf(IShellFolder* pFolder,
                                                        LPCITEMIDLIST pidlRelative) const {
    if (!pFolder || !pidlRelative)
        return nullptr;
    LPCITEMIDLIST items[] = {pidlRelative};
    void* pMenu = nullptr;
    if (FAILED(pFolder->GetUIObjectOf(OwnerHandle(), 1, items, IID_IContextMenu, nullptr, &pMenu)))
        return nullptr;
    return static_cast<IContextMenu*>(pMenu);
}

HMENU COXShellNamespaceNavigator::GetObjectContextMenu(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative,
                                                       DWORD dwFlags) const {
    IContextMenu* pContextMenu = ContextMenuOf(pFolder, pidlRelative);
    if (!pContextMenu)
        return nullptr;
    HMENU hMenu = ::CreatePopupMenu();
    // The menu's commands are numbered from kFirstMenuCommand up to kLastMenuCommand; on failure
    // the empty menu is destroyed and NULL returned.
    if (hMenu &&
        FAILED(pContextMenu->QueryContextMenu(hMenu, 0, kFirstMenuCommand, kLastMenuCommand, dwFlags))) {
        ::DestroyMenu(hMenu);
        hMenu = nullptr;
    }
    pContextMenu->Release();
    return hMenu;
}

BOOL COXShellNamespaceNavigator::InvokeCommand(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative, UINT nCmdID,
                                               DWORD dwFlags) const {
    if (nCmdID < kFirstMenuCommand)
        return FALSE;
    IContextMenu* pContextMenu = ContextMenuOf(pFolder, pidlRelative);
    if (!pContextMenu)
        return FALSE;
    BOOL bDone = FALSE;
    HMENU hMenu = ::CreatePopupMenu();
    // Builds the menu again with the same flags so the shell's command offsets match the IDs the
    // caller got from GetObjectContextMenu.
    if (hMenu &&
        SUCCEEDED(pContextMenu->QueryContextMenu(hMenu, 0, kFirstMenuCommand, kLastMenuCommand, dwFlags))) {
        CMINVOKECOMMANDINFO info{};
        info.cbSize = sizeof(info);
        info.hwnd = OwnerHandle();
        info.lpVerb = MAKEINTRESOURCE(nCmdID - kFirstMenuCommand);
        info.nShow = SW_SHOWNORMAL;
        bDone = SUCCEEDED(pContextMenu->InvokeCommand(&info));
    }
    if (hMenu)
        ::DestroyMenu(hMenu);
    pContextMenu->Release();
    return bDone;
}

BOOL COXShellNamespaceNavigator::InvokeDefaultCommand(IShellFolder* pFolder,
                                                      LPCITEMIDLIST pidlRelative) const {
    HMENU hMenu = GetObjectContextMenu(pFolder, pidlRelative, CMF_DEFAULTONLY);
    if (!hMenu)
        return FALSE;
    UINT nDefault = static_cast<UINT>(-1);
    // GMDI_GOINTOPOPUPS lets the default item be found inside submenus; -1 means none is marked.
    if (::GetMenuItemCount(hMenu) > 0)
        nDefault = ::GetMenuDefaultItem(hMenu, FALSE, GMDI_GOINTOPOPUPS);
    ::DestroyMenu(hMenu);
    if (nDefault == static_cast<UINT>(-1))
        return FALSE;
    // The same CMF_DEFAULTONLY flags are passed so the rebuilt menu numbers its commands as this
    // one did.
    return InvokeCommand(pFolder, pidlRelative, nDefault, CMF_DEFAULTONLY);
}

BOOL COXShellNamespaceNavigator::RenameShellObject(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative,
                                                   LPITEMIDLIST* ppidlNew, LPCTSTR lpszNewName) const {
    if (!pFolder || !pidlRelative || !lpszNewName)
        return FALSE;
    WCHAR wide[MAX_PATH];
    if (!WidenPath(lpszNewName, wide))
        return FALSE;
    // SHGDN_INFOLDER means the new name is relative to pFolder; on success ppidlNew, when not
    // NULL, receives the object's new relative list from the shell.
    return SUCCEEDED(pFolder->SetNameOf(OwnerHandle(), pidlRelative, wide, SHGDN_INFOLDER, ppidlNew));
}
