// A plain object over the shell's namespace: paths to item ID lists (PIDLs) and back,
// folders bound by path or list, a folder's children enumerated into self-contained
// records, display names, system icon indexes, the shell's context menus and renaming.
// Everything the shell hands out or takes back goes through the shell's task allocator.
#pragma once

#include "afxwin.h"
#include "platform/shell/context_menu.h"
#include "platform/shell/file_info.h"
#include "platform/shell/shell_folder.h"

// One object of the namespace. Allocated with the shell allocator; its owner frees the
// two PIDLs and the record with the same allocator and releases the folder.
struct NAMESPACEOBJECT {
    IShellFolder* lpParentFolder; // holds a reference
    LPITEMIDLIST lpRelativeIDL;   // relative to lpParentFolder
    LPITEMIDLIST lpFullIDL;       // relative to the desktop
    DWORD dwFlags;                // SFGAO_ attributes
    char szDisplayName[MAX_PATH];
    int nImage;
    int nImageSelected;
    int nImageSmall;
    int nImageSelectedSmall;
};
typedef NAMESPACEOBJECT* LPNAMESPACEOBJECT;

class COXShellNamespaceNavigator {
  public:
    COXShellNamespaceNavigator();
    virtual ~COXShellNamespaceNavigator();
    COXShellNamespaceNavigator(const COXShellNamespaceNavigator&) = delete;
    COXShellNamespaceNavigator& operator=(const COXShellNamespaceNavigator&) = delete;

    // The window shell calls name as their owner; NULL lets the shell show no UI.
    void SetOwnerWnd(CWnd* pOwner) { m_pOwner = pOwner; }
    CWnd* GetOwnerWnd() const { return m_pOwner; }

    UINT GetIDLSize(LPCITEMIDLIST pidl) const;
    LPITEMIDLIST GetNextIDLItem(LPCITEMIDLIST pidl) const;
    LPITEMIDLIST CopyPIDL(LPCITEMIDLIST pidl) const;
    LPITEMIDLIST ConcatenatePIDLs(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) const;
    void FreeShellObject(void* pObject) const;
    // Gives back everything a record holds: its folder reference, its lists and itself.
    void FreeNameSpaceObject(NAMESPACEOBJECT* pObject) const;

    BOOL GetShellFolderFullIDL(LPCTSTR lpszPath, LPITEMIDLIST* ppidl) const;
    BOOL GetShellFolderRelativeIDL(IShellFolder* pFolder, LPCTSTR lpszName, LPITEMIDLIST* ppidl) const;
    // The folders these hand out carry a reference for the caller; the navigator keeps
    // one of its own until it is destroyed. NULL for a path that names no folder.
    IShellFolder* GetShellFolder(LPCTSTR lpszPath);
    IShellFolder* GetShellFolder(LPCITEMIDLIST pidlFull);
    IShellFolder* GetParentShellFolder(LPCITEMIDLIST pidlFull, LPITEMIDLIST* ppidlRelative);
    // Not recorded: the caller releases it.
    IShellFolder* GetSubFolder(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative) const;
    CString GetDisplayName(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative) const;
    CString GetSpecialFolderPath(int nFolder, CWnd* pOwner = nullptr) const;
    HIMAGELIST GetSystemImageList(BOOL bSmall) const;

    BOOL BeginEnumeration(IShellFolder* pFolder, LPCITEMIDLIST pidlParentFull,
                          DWORD dwFlags = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN);
    // NULL with *pbEnd FALSE: this child is skipped.
    NAMESPACEOBJECT* GetNextEnumObject(BOOL* pbEnd);
    BOOL StopEnumeration();
    BOOL IsEnumerating() const { return m_bEnumerating; }
    NAMESPACEOBJECT* GetNameSpaceObject(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative,
                                        LPCITEMIDLIST pidlFull) const;

    HMENU GetObjectContextMenu(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative, DWORD dwFlags) const;
    BOOL InvokeCommand(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative, UINT nCmdID, DWORD dwFlags) const;
    BOOL InvokeDefaultCommand(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative) const;
    BOOL RenameShellObject(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative, LPITEMIDLIST* ppidlNew,
                           LPCTSTR lpszNewName) const;

    // When on, the recorded PIDLs are freed at destruction.
    BOOL m_bAutoCleanup = FALSE;

  protected:
    // The folder is handed out: the navigator keeps a reference of its own.
    IShellFolder* RecordFolder(IShellFolder* pFolder);
    HWND OwnerHandle() const { return m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr; }
    // The context menu object of one item, or NULL.
    IContextMenu* ContextMenuOf(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative) const;

    CWnd* m_pOwner = nullptr;
    IEnumIDList* m_pEnumerator = nullptr;
    BOOL m_bEnumerating = FALSE;
    IShellFolder* m_pEnumFolder = nullptr;    // not referenced by the navigator
    LPCITEMIDLIST m_pidlEnumParent = nullptr; // borrowed from the caller
    CMap<UINT_PTR, UINT_PTR, DWORD, DWORD> m_mapPIDLs;
    CMap<UINT_PTR, UINT_PTR, DWORD, DWORD> m_mapFolders;
    IMalloc* m_pMalloc = nullptr;
};
