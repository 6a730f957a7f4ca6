// One node of the multi-column tree and what it shows in its other columns. The model is
// plain data linked parent to children; only the row bookkeeping talks to the owning tree
// control, which keeps one list row for every item on screen.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "afxwin.h"

class COXTreeCtrl;

// Edit modes of a cell.
constexpr UINT OXET_EDIT = 0;
constexpr UINT OXET_COMBO = 1;
constexpr UINT OXET_CALENDAR = 2;
constexpr UINT OXET_NOEDIT = 3;

// Mask bits of SetSubItem.
constexpr UINT OX_SUBITEM_IMAGE = 0x01;
constexpr UINT OX_SUBITEM_FONT = 0x02;
constexpr UINT OX_SUBITEM_COLOR = 0x04;
constexpr UINT OX_SUBITEM_TEXT = 0x08;
constexpr UINT OX_SUBITEM_BGCOLOR = 0x10;

// One column, 1 and up, of an item; uFlags records which of image, font, colors and text were set,
// and the item's Has queries read only these flags.
struct COXTreeSubItem {
    COXTreeSubItem() = default;
    explicit COXTreeSubItem(int col) : nCol(col) {}
    // Goes through operator=, so a copy builds its own font object instead of sharing one.
    COXTreeSubItem(const COXTreeSubItem& other) { *this = other; }
    COXTreeSubItem& operator=(const COXTreeSubItem& other);

    BOOL HasImage() const { return (uFlags & OX_SUBITEM_IMAGE) != 0; }
    BOOL HasFont() const { return (uFlags & OX_SUBITEM_FONT) != 0; }
    BOOL HasColor() const { return (uFlags & OX_SUBITEM_COLOR) != 0; }
    BOOL HasText() const { return (uFlags & OX_SUBITEM_TEXT) != 0; }
    BOOL HasBackColor() const { return (uFlags & OX_SUBITEM_BGCOLOR) != 0; }

    CString sItem;
    // -1 until a column is given; the item finds its sub-items by this number.
    int nCol = -1;
    UINT uFlags = 0;
    int nImage = -1;
    UINT nEllipsisFormat = DT_END_ELLIPSIS;
    CStringArray saTextEx;
    UINT uEditMode = OXET_EDIT;
    CFont m_font;
    // System colors are read when the sub-item is constructed.
    COLORREF clr = ::GetSysColor(COLOR_WINDOWTEXT);
    COLORREF clrBack = ::GetSysColor(COLOR_WINDOW);
};

// One tree node. It owns its text, sub-items and children and deletes them in its destructor; its
// parent and siblings are only linked, never owned.
class COXTreeItem {
public:
    // Item flags.
    static constexpr UINT kShown = 0x01;
    static constexpr UINT kDisabled = 0x02;
    static constexpr UINT kColorSet = 0x04;
    static constexpr UINT kFontSet = 0x08;
    static constexpr UINT kBackColorSet = 0x10;

    // The hidden root: no text, no images.
    COXTreeItem();
    explicit COXTreeItem(LPCTSTR lpszText);
    // Copy construction is off; a copy is made as a new item plus operator=, as CopySubtree does.
    COXTreeItem(const COXTreeItem&) = delete;
    virtual ~COXTreeItem();
    COXTreeItem& operator=(const COXTreeItem& other);

    // The handle is this item's address and FromHandle turns it back with no check, so a handle is
    // good only while its item lives.
    HTREEITEM Handle() const { return reinterpret_cast<HTREEITEM>(const_cast<COXTreeItem*>(this)); }
    static COXTreeItem* FromHandle(HTREEITEM hItem) { return reinterpret_cast<COXTreeItem*>(hItem); }

    // Structure and navigation.
    int GetLevel() const;
    int GetChildrenCount() const;
    int GetChildCount(BOOL bAll) const;
    BOOL ItemHasChildren() const;
    BOOL HasChildren() const { return pxFirstChild != nullptr; }
    COXTreeItem* GetLastChild() const;
    void Unlink();
    BOOL IsLastVisibleSibling() const;
    // Hidden means kShown is cleared.
    BOOL IsHidden() const { return (dwStateEx & kShown) == 0; }
    void SetHidden(BOOL bHide);
    void SetExpanded(BOOL bExpand);
    BOOL IsExpanded() const { return m_bExpand; }
    BOOL IsExpandedOnce() const { return m_bExpandedOnce; }
    BOOL IsVisible() const;
    BOOL HasCollapsedAncestor() const;
    COXTreeItem* GetNextInTree() const;
    COXTreeItem* GetPrevInTree() const;
    BOOL IsDisabled() const { return (dwStateEx & kDisabled) != 0; }
    void SetDisabled(BOOL bDisable);
    // TRUE when this item lies somewhere below pAncestor.
    BOOL IsDescendantOf(const COXTreeItem* pAncestor) const;

    // Column data: column 0 is the item itself, others its sub-items.
    CString GetSubItemText(int nCol) const;
    // May return the callback marker or null; GetSubItemText maps both to empty text.
    LPCTSTR GetItemText() const { return m_tvi.pszText; }
    void SetItemText(LPCTSTR lpszText);
    int GetItemImage(int nCol, int nKind) const;
    int GetSubItemImage(int nCol) const;
    BOOL HasColor(int nCol = 0) const;
    COLORREF GetColor(int nCol = 0) const;
    BOOL HasBackColor(int nCol = 0) const;
    COLORREF GetBackColor(int nCol = 0) const;
    BOOL HasFont(int nCol = 0) const;
    CFont* GetFont(int nCol = 0);
    UINT GetEllipsis(int nCol = 0) const;
    BOOL SetEllipsis(UINT nFormat, int nCol = 0);
    UINT GetEditMode(int nCol = 0) const;
    const CStringArray* GetTextOptions(int nCol = 0) const;
    BOOL SetColor(COLORREF clr, int nCol = 0);
    BOOL SetBackColor(COLORREF clr, int nCol = 0);
    BOOL SetFont(int nCol, CFont* pFont);
    BOOL SetEditMode(UINT uMode, const CStringArray& saOptions, int nCol = 0);
    BOOL SetTextOptions(const CStringArray& saOptions, int nCol = 0);
    BOOL SetSubItem(int nCol, UINT uMask, LPCTSTR lpszText, int nImage = -1, CFont* pFont = nullptr,
                    COLORREF clrText = 0, COLORREF clrBack = 0);
    BOOL SetSubItemText(LPCTSTR lpszText, int nCol);
    BOOL DeleteColumn(int nCol);
    COXTreeSubItem* GetSubItem(int nCol) const;

    // Linking and ordering.
    void AddChild(COXTreeItem* pItem, HTREEITEM hInsertAfter = TVI_LAST);
    COXTreeItem* CopySubtree(const COXTreeItem* pSource, HTREEITEM hInsertAfter, BOOL bRecursive);
    HTREEITEM FindSortedPosition(LPCTSTR lpszText, BOOL bAscending) const;
    void SwapWithNext();
    // Returns the number of passes over this item's children: 1 when they were in order.
    int SortChildren(int nCol, BOOL bOnlyChildren, BOOL bAscending, PFNTVCOMPARE lpfnCompare = nullptr,
                     LPARAM lParamSort = 0);
    BOOL CompareWithNext(int nCol, BOOL bAscending) const;
    void DeleteChildren();
    BOOL Expand(UINT nCode, COXTreeCtrl* pTree);

    // Row bookkeeping.
    int InsertVisibleChildRows(COXTreeCtrl* pTree, int nRow);
    void RemoveDescendantRows(COXTreeCtrl* pTree);
    void UpdateChildRows(COXTreeCtrl* pTree);

    CFont m_font;
    COLORREF m_clr = ::GetSysColor(COLOR_WINDOWTEXT);
    COLORREF m_clrBack = ::GetSysColor(COLOR_WINDOW);
    // pszText is owned by the item unless it is null or the callback marker; hItem always holds
    // Handle().
    TVITEM m_tvi{};
    UINT m_nEllipsisFormat = DT_END_ELLIPSIS;
    // Holds the k flags; an item starts shown with no other flag set.
    UINT dwStateEx = kShown;
    BOOL m_bExpand = FALSE;
    // TRUE once the item has been expanded, until a TVE_COLLAPSERESET clears it.
    BOOL m_bExpandedOnce = FALSE;
    // Siblings are doubly linked; a parent reaches its children only through pxFirstChild.
    COXTreeItem* pxParent = nullptr;
    COXTreeItem* pxNext = nullptr;
    COXTreeItem* pxPrev = nullptr;
    COXTreeItem* pxFirstChild = nullptr;
    // Owned sub-items, deleted by FreeSubItems and on DeleteColumn.
    CArray<COXTreeSubItem*, COXTreeSubItem*> m_Items;
    // Options and edit mode for column 0; sub-items hold their own.
    CStringArray m_saTextEx;
    UINT m_uEditMode = OXET_EDIT;

private:
    void FreeText();
    void FreeSubItems();
    BOOL OnScreen() const;
    static BOOL CopyFont(CFont& target, CFont* pSource);
};
