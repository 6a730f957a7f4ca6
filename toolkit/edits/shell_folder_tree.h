// A tree control showing the shell's namespace from a root folder down: folders, and
// files when asked (filtered by extension), with the shell's small icons. A branch is
// filled when first expanded; labels rename the objects; the right button opens the
// shell's context menu; a double click opens a file. All shell work goes through the
// embedded navigator; each item (but the root item) keeps its NAMESPACEOBJECT.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include "toolkit/edits/shell_navigator.h"

// The root item's label.
constexpr UINT IDS_OX_SHELLTREE_ROOT = 27003;

class COXShellFolderTree : public CTreeCtrl {
    DECLARE_DYNAMIC(COXShellFolderTree)
  public:
    explicit COXShellFolderTree(BOOL bContextMenu = TRUE, BOOL bOnlyFileSystem = TRUE, BOOL bShellUI = TRUE,
                                BOOL bShowRootItem = TRUE, BOOL bShowFiles = FALSE,
                                LPCTSTR lpszFilter = nullptr);
    ~COXShellFolderTree() override;

    void SetContextMenu(BOOL bContextMenu) { m_bContextMenu = bContextMenu; }
    BOOL IsContextMenu() const { return m_bContextMenu; }
    void SetOnlyFileSystem(BOOL bOnlyFileSystem) { m_bOnlyFileSystem = bOnlyFileSystem; }
    BOOL IsOnlyFileSystem() const { return m_bOnlyFileSystem; }
    void SetShellUI(BOOL bShellUI);
    BOOL IsShellUI() const { return m_bShellUI; }
    void SetShowRootItem(BOOL bShowRootItem) { m_bShowRootItem = bShowRootItem; }
    BOOL IsShowRootItem() const { return m_bShowRootItem; }
    void SetShowFiles(BOOL bShowFiles) { m_bShowFiles = bShowFiles; }
    BOOL IsShowFiles() const { return m_bShowFiles; }

    COXShellNamespaceNavigator& GetNavigator() { return m_navigator; }
    // The root the tree was last filled from ("" for the desktop).
    const CString& GetRootFolder() const { return m_sRootFolder; }

    BOOL InitializeTree(LPCTSTR lpszRootPath = _T(""));
    BOOL PopulateFolder(HTREEITEM hParent, IShellFolder* pFolder, LPCITEMIDLIST pidlParentFull);
    BOOL OpenFolder(LPCTSTR lpszPath, BOOL bExpand = FALSE);
    BOOL OpenFolder(LPCITEMIDLIST pidlFull, BOOL bExpand = FALSE);
    HTREEITEM FindFolder(LPCTSTR lpszPath);
    HTREEITEM FindFolder(LPCITEMIDLIST pidlFull);
    BOOL RefreshFolder(HTREEITEM hItem);
    BOOL RefreshFolder(LPCTSTR lpszPath);
    CString GetFullPath(HTREEITEM hItem) const;

    void SetFilter(LPCTSTR lpszFilter);
    CString GetFilter() const;

    // Redraw locks nest: drawing resumes after as many TRUE as FALSE.
    void SetRedraw(BOOL bRedraw = TRUE);
    int GetRedrawLockCount() const { return m_nRedrawLock; }

    BOOL ShowContextMenu(NMHDR* pNMHDR, LRESULT* pResult);

    virtual BOOL FilterObject(NAMESPACEOBJECT* pObject);
    virtual BOOL FilterFile(LPCTSTR lpszFileName);

    static int CALLBACK CompareNameSpaceObjects(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

  protected:
    NAMESPACEOBJECT* ObjectOf(HTREEITEM hItem) const;
    // Opens the object's context menu at a screen point and runs the chosen command.
    void TrackItemMenu(HTREEITEM hItem, CPoint ptScreen);
    // The walk of OpenFolder and FindFolder: the item of a full list, expanding on the
    // way when asked; NULL when a step is missing.
    HTREEITEM WalkToFolder(LPCITEMIDLIST pidlFull, BOOL bExpandOnTheWay);
    // Drops a branch's loaded children so that its next expansion fills it afresh.
    void ForgetChildren(HTREEITEM hItem);
    void ReleaseRecords(HTREEITEM hItem);
    void DeleteBranch(HTREEITEM hItem);
    void DeleteAllRecordsAndItems();
    void SortBranch(HTREEITEM hParent);
    void MarkItem(HTREEITEM hItem, BOOL bMark);
    void ClearHighlight();

    afx_msg BOOL OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    COXShellNamespaceNavigator m_navigator;
    BOOL m_bContextMenu;
    BOOL m_bOnlyFileSystem;
    BOOL m_bShellUI;
    BOOL m_bShowRootItem;
    BOOL m_bShowFiles;
    CImageList m_ilTree;
    HIMAGELIST m_hSystemImageList = nullptr;
    CMap<int, int, int, int> m_mapIcons;
    CStringArray m_arrFilter;
    int m_nRedrawLock = 0;
    BOOL m_bEditing = FALSE;
    HTREEITEM m_hHighlighted = nullptr;
    BOOL m_bMenuShowing = FALSE;
    CString m_sRootFolder;
    LPITEMIDLIST m_pidlRoot = nullptr; // the root's full list; NULL for the desktop
};
