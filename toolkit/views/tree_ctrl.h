// A tree whose items carry several columns, shown as the rows of an owner-drawn report
// list: the items live in COXTreeItem records and the list holds exactly one row for
// every item on screen (shown, with every ancestor shown and expanded), in pre-order.
// The tree-control programming model stays: handles are item addresses, TVI_ROOT names
// the hidden root, and the TV* codes keep their meanings.
#pragma once

#include <map>

#include "afxcmn.h"
#include "afxwin.h"
#include "toolkit/edits/item_tip.h"
#include "toolkit/views/tree_editors.h"
#include "toolkit/views/tree_header.h"
#include "toolkit/views/tree_item.h"

// Extended styles of the tree.
constexpr DWORD TVOXS_FIXEDEDIT = 0x00040000;      // the edit box stays inside its cell
constexpr DWORD TVOXS_MULTISEL = 0x00080000;       // several items may be selected
constexpr DWORD TVOXS_COLUMNHDR = 0x00100000;      // the column header is shown
constexpr DWORD TVOXS_ROWSEL = 0x00200000;         // the highlight covers every column
constexpr DWORD TVOXS_HGRID = 0x00400000;          // horizontal grid lines
constexpr DWORD TVOXS_VGRID = 0x00800000;          // vertical grid lines
constexpr DWORD TVOXS_FLGRID = 0x01000000;         // horizontal lines span the client width
constexpr DWORD TVOXS_PICKANYWHERE = 0x02000000;   // a click right of the indent selects
constexpr DWORD TVOXS_NOSCROLL = 0x04000000;       // no scroll bars
constexpr DWORD TVOXS_NOSORTHEADER = 0x08000000;   // the header does not sort
constexpr DWORD TVOXS_SHAREIMAGELISTS = 0x10000000;
constexpr DWORD TVOXS_ITEMTIPS = 0x20000000;       // tips for truncated cells
constexpr DWORD TVOXS_EXTENDCOLUMNS = 0x40000000;  // the columns fill the client width
constexpr DWORD TVOXS_NOFOCUSRECT = 0x80000000;    // no focus rectangle

// Sent to the parent after the columns were fitted to the client width.
constexpr UINT WM_OX_COLUMNSFITTED = WM_USER + 91;
// Asked of the parent: non-zero for a flat presentation.
constexpr UINT WM_OX_ISFLAT = WM_USER + 92;

// Select codes beyond the common ones: the first selected item, the next selected one.
constexpr UINT TVGN_FIRSTSELECTED = 48;
constexpr UINT TVGN_NEXTSELECTED = 49;

class COXTreeCtrl : public CListCtrl {
    DECLARE_DYNAMIC(COXTreeCtrl)
public:
    COXTreeCtrl();
    ~COXTreeCtrl() override;

    using CListCtrl::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwExStyle = 0);
    virtual BOOL Initialize();

    // Styles.
    DWORD GetStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    DWORD GetExStyle() const { return m_dwExStyle; }
    BOOL ModifyExStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL HasButtons() const { return (m_dwTCStyle & TVS_HASBUTTONS) != 0; }
    BOOL HasLines() const { return (m_dwTCStyle & TVS_HASLINES) != 0; }
    BOOL HasLinesAtRoot() const { return (m_dwTCStyle & TVS_LINESATROOT) != 0; }
    BOOL HasMultiSel() const { return (m_dwExStyle & TVOXS_MULTISEL) != 0; }
    BOOL HasFullRowHighlight() const { return (m_dwExStyle & TVOXS_ROWSEL) != 0; }
    BOOL HasClickableHeader() const {
        return (m_dwExStyle & TVOXS_COLUMNHDR) != 0 && (m_dwExStyle & TVOXS_NOSORTHEADER) == 0;
    }
    void SetIndent(int nIndent);
    int GetIndent() const { return m_nIndent; }
    void SetHorizontalGridColor(COLORREF clr) { m_clrHGrid = clr; }
    void SetVerticalGridColor(COLORREF clr) { m_clrVGrid = clr; }
    void SetRedraw(BOOL bRedraw = TRUE);
    void SetItemHeight(int nHeight);
    int GetItemHeight() const { return m_nItemHeight; }

    // Items.
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                         UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    BOOL GetItem(TVITEM* pItem);
    BOOL SetItem(TVITEM* pItem);
    CString GetItemText(HTREEITEM hItem, int nCol = 0);
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszText, int nCol = 0);
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage, int nCol = 0);
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage, int nCol = 0);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask);
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetRootItem() const { return GetNextItem(TVI_ROOT, TVGN_CHILD); }
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    UINT GetCount() const { return static_cast<UINT>(CListCtrl::GetItemCount()); }
    int GetItemIndex(HTREEITEM hItem) const;
    HTREEITEM GetItemFromIndex(int nRow) const;
    COXTreeItem* GetItemFromRow(int nRow) const;
    COXTreeItem* GetXItem(HTREEITEM hItem) const;

    // Cell appearance.
    BOOL SetItemColor(HTREEITEM hItem, COLORREF clr, int nCol = 0);
    COLORREF GetItemColor(HTREEITEM hItem, int nCol = 0) const;
    BOOL SetItemBackColor(HTREEITEM hItem, COLORREF clr, int nCol = 0);
    BOOL SetItemFont(HTREEITEM hItem, CFont* pFont, int nCol = 0);
    BOOL SetSubItem(HTREEITEM hItem, int nCol, UINT uMask, LPCTSTR lpszText, int nImage = 0, CFont* pFont = nullptr,
                    COLORREF clrText = 0, COLORREF clrBack = 0);
    BOOL SetItemEllipsis(HTREEITEM hItem, UINT nFormat, int nCol = 0);
    BOOL DisableItem(HTREEITEM hItem, BOOL bDisable);
    BOOL IsItemDisabled(HTREEITEM hItem) const;
    BOOL SetEditMode(HTREEITEM hItem, UINT uMode, const CStringArray& saOptions, int nCol = 0);
    BOOL SetTextOptions(HTREEITEM hItem, const CStringArray& saOptions, int nCol = 0);
    BOOL SetNoEdit(HTREEITEM hItem, int nCol = 0);
    BOOL SetPlainEdit(HTREEITEM hItem, int nCol = 0);

    // Navigation and selection.
    int GetSortColumn() const { return m_wndHdr.GetSortColumn(); }
    int GetSortOrder() const { return m_wndHdr.GetSortOrder(); }
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetNextHiddenItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevHiddenItem(HTREEITEM hItem) const;
    BOOL SelectItem(HTREEITEM hItem, UINT nCode = TVGN_CARET);
    BOOL EnsureVisible(HTREEITEM hItem);
    BOOL SelectSetFirstVisible(HTREEITEM hItem);
    BOOL HideItem(HTREEITEM hItem, BOOL bHide = TRUE);
    BOOL IsItemHidden(HTREEITEM hItem) const;
    BOOL CopyItem(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hInsertAfter = TVI_LAST, BOOL bRecursive = TRUE,
                  HTREEITEM* pNewItem = nullptr);
    BOOL MoveItem(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hInsertAfter = TVI_LAST,
                  COXTreeCtrl* pTargetTree = nullptr);
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly);
    HTREEITEM HitTest(CPoint point, UINT* pFlags = nullptr);

    // Columns and sorting.
    int InsertColumn(int nCol, LPCTSTR lpszHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    int GetColumnsCount() const;
    BOOL DeleteColumn(int nCol);
    void SetCompareFunction(int nCol, PFNTVCOMPARE lpfnCompare) { m_compareByColumn[nCol] = lpfnCompare; }
    void SetDefaultCompareFunction(PFNTVCOMPARE lpfnCompare) { m_lpfnDefaultCompare = lpfnCompare; }
    virtual BOOL Expand(HTREEITEM hItem, UINT nCode);
    virtual BOOL SortChildren(HTREEITEM hItem, int nCol = 0, BOOL bAscending = TRUE, PFNTVCOMPARE lpfnCompare = nullptr,
                              LPARAM lParam = 0);
    BOOL SortChildrenCB(LPTVSORTCB pSort, int nCol = 0);
    CImageList* SetImageList(CImageList* pImageList, int nWhich);
    CImageList* GetImageList(int nWhich) const;
    CImageList* CreateDragImage(HTREEITEM hItem);
    CEdit* EditLabel(HTREEITEM hItem, int nCol = 0);
    CWnd* GetActiveEditor() const { return m_pActiveEditWnd; }
    void FitColumnToContents(int nCol);

    // Drawing.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void DrawButton(CDC* pDC, const CRect& rect, BOOL bExpanded);
    int GetItemIndent(COXTreeItem* pItem) const;
    CRect GetButtonRect(const CRect& rectCell) const;
    BOOL GetItemPartRect(int nPart, COXTreeItem* pItem, LPRECT lpRect);
    BOOL IsFlat() const;
    // Where DrawItem starts a left-aligned text of a column: how far right of the cell's
    // text area (after the images) and how far below the row's top, for a row of the given
    // height drawn in the given font.
    CSize GetCellTextOffset(int nCol, int nRowHeight, CFont* pFont);
    // The font the rows are drawn in: the list's own, or the GUI font of a list without one.
    CFont* GetRowFont();
    // Whether the keyboard is in the control: the list itself or one of its in-place editors.
    BOOL HasFocusWithin() const;

    // The cell under a point of the record, for the item tip: where a cut-off text shows whole.
    virtual void GetItemTipInfo(WPARAM wParam, ItemTipRecord* pRecord);
    COXBaseItemTip<CListCtrl>& GetItemTip() { return m_xItemTip; }

    // Row bookkeeping used by the item model.
    int InsertItemRow(COXTreeItem* pItem, int nRow);
    BOOL DeleteItemRow(int nRow);

    COXTreeHeader m_wndHdr;
    COXTreeCombo m_wndCombo;
    COXTreeCal m_wndCal;
    COXTreeEdit m_wndEdit;

protected:
    virtual CWnd* StartEditing(HWND hEditWnd, COXTreeItem* pItem, CRect rect, int nCol, LRESULT* pResult);

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PostNcDestroy() override;

    LRESULT Notify(NMHDR* pHeader, UINT nCode);
    BOOL NotifyExpand(UINT nCode, COXTreeItem* pItem, UINT nAction);
    void RedrawItemRow(COXTreeItem* pItem);
    void RedrawSelectedRows();
    int FindRowAbove(COXTreeItem* pItem) const;
    int GetColumnFromPoint(CPoint point, COXTreeItem* pItem, CRect* pTextRect);
    BOOL GetCellTextRect(COXTreeItem* pItem, int nCol, CRect* pRect);
    CRect GetCellRect(int nRow, int nCol) const;
    BOOL OnBeginLabelEdit(NMLVDISPINFO* pInfo, LRESULT* pResult);
    void OnEndLabelEdit(NMLVDISPINFO* pInfo);
    void FitColumns();
    void TypeAhead(UINT nChar);
    void ShowItemRows(COXTreeItem* pItem);
    void HideItemRows(COXTreeItem* pItem);
    HTREEITEM ResolveParent(HTREEITEM hParent);
    BOOL SetCellEditMode(HTREEITEM hItem, UINT uMode, int nCol);
    COXTreeItem* ToItem(HTREEITEM hItem) const;

    // Drawing steps.
    void DrawTreePart(CDC* pDC, const CRect& rect, COXTreeItem* pItem, int nLevel);
    void DrawItemImages(CDC* pDC, COXTreeItem* pItem, CRect& rect, int nCol, BOOL bHighlighted, COLORREF clrBack);
    void DrawItemText(CDC* pDC, const CString& text, const CRect& rect, UINT nFormat, BOOL bFocus);
    void DrawLines(CDC* pDC, const CRect& rect, int nKind);
    UINT GetColumnFormat(int nCol) const;

    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    BOOL OnKeyDown(UINT nChar);

    BOOL m_bInit = FALSE;
    int m_nEditColumn = -1;
    CWnd* m_pActiveEditWnd = nullptr;
    CPoint m_ptLastClick{0, 0};
    DWORD m_dwTCStyle = 0;
    CPen m_penLines;
    DWORD m_dwExStyle = 0;
    int m_nIndent = 15;
    COXTreeItem m_xRootItem;
    int m_nItemHeight = 0;
    int m_nItemsCount = 0;
    BOOL m_bDrawingDragImage = FALSE;
    COXTreeItem* m_pDropHilight = nullptr;
    COLORREF m_clrHGrid = 0;
    COLORREF m_clrVGrid = 0;
    PFNTVCOMPARE m_lpfnDefaultCompare = nullptr;
    std::map<int, PFNTVCOMPARE> m_compareByColumn;
    BOOL m_bHookPending = TRUE;
    COXBaseItemTip<CListCtrl> m_xItemTip;
    int m_nRedrawLock = 0;
    UINT_PTR m_nSearchTimer = 0;
    CString m_sSearch;
    BOOL m_bCreating = FALSE;
    BOOL m_bFittingColumns = FALSE;
};
