/*
 * Presents a tree on top of a report-view, owner-drawn list control. The tree's items are
 * COXTreeItem objects linked under an invisible root, m_xRootItem, and each item that is currently
 * shown owns exactly one list row, whose item data points back to the item. Inserting, deleting,
 * hiding, moving, sorting and expanding all edit the tree links and then add or remove the
 * matching rows, placing each new row after FindRowAbove. Tree-style requests (TVGN codes, TVIS
 * states, TVIF masks) are translated into list calls, and TVN notifications reach the parent
 * through Notify. Label editing runs through the list's own edit: the column under the last click
 * picks a plain edit, a combo box or a calendar.
 */
#include "toolkit/views/tree_ctrl.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Timer id for the type-ahead search; WindowProc matches WM_TIMER's wParam against it to clear the
// typed string.
constexpr UINT_PTR kSearchTimer = 237;
// Milliseconds after the last typed character before the search string is emptied.
constexpr UINT kSearchDelay = 500;
constexpr UINT kComboId = 100;
constexpr UINT kCalendarId = 7;
// SetIndent replaces any indent from 0 to 15 with 15 but keeps larger and negative values: 8
// becomes 15, 20 stays 20, -1 stays -1.
constexpr int kMinIndent = 15;
// Height of a dropped combo editor, in rows: a 20-pixel row gives a drop rectangle 120 pixels
// tall.
constexpr int kComboDropRows = 6;

// Keys that move the list's own selection.
bool IsNavigationKey(UINT nChar) {
    // OnKeyDown returns FALSE for these keys, so WindowProc passes them on to the list, which
    // moves its own selection.
    switch (nChar) {
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT: return true;
    default: return false;
    }
}

// The list styles that extended tree styles stand for; some stand for the style's absence.
struct ExStyleMapping {
    // The extended tree style bit.
    DWORD exBit;
    // The list style it corresponds to.
    DWORD listStyle;
    // True when the list style is set while the tree bit is absent.
    bool inverse;
};
// TVOXS_MULTISEL and TVOXS_COLUMNHDR are inverse: a tree without multiple selection gets
// LVS_SINGLESEL, and a tree without a column header gets LVS_NOCOLUMNHEADER.
constexpr ExStyleMapping kExStyleMap[] = {{TVOXS_MULTISEL, LVS_SINGLESEL, true},
                                          {TVOXS_COLUMNHDR, LVS_NOCOLUMNHEADER, true},
                                          {TVOXS_NOSCROLL, LVS_NOSCROLL, false},
                                          {TVOXS_NOSORTHEADER, LVS_NOSORTHEADER, false},
                                          {TVOXS_SHAREIMAGELISTS, LVS_SHAREIMAGELISTS, false}};

// Example: with only TVOXS_NOSCROLL set, the result is LVS_SINGLESEL | LVS_NOCOLUMNHEADER |
// LVS_NOSCROLL, because the two inverse entries add their list styles when their bits are missing.
DWORD ListStylesOf(DWORD dwExStyle) {
    DWORD listStyle = 0;
    for (const ExStyleMapping& m : kExStyleMap)
        if (((dwExStyle & m.exBit) != 0) != m.inverse)
            listStyle |= m.listStyle;
    return listStyle;
}

// Runs the same table in the other direction: a list without LVS_SINGLESEL yields TVOXS_MULTISEL,
// and a list with LVS_NOSORTHEADER yields TVOXS_NOSORTHEADER.
DWORD ExStylesOf(DWORD listStyle) {
    DWORD exStyle = 0;
    for (const ExStyleMapping& m : kExStyleMap)
        if (((listStyle & m.listStyle) != 0) != m.inverse)
            exStyle |= m.exBit;
    return exStyle;
}

}  // namespace

IMPLEMENT_DYNAMIC(COXTreeCtrl, CListCtrl)

COXTreeCtrl::COXTreeCtrl() {
    // The root has no row of its own. Keeping it expanded lets top-level items get rows as soon as
    // they are inserted.
    m_xRootItem.m_bExpand = TRUE;
    m_xRootItem.m_bExpandedOnce = TRUE;
}

// Unhooks the item tip and unsubclasses the header before the list window goes away, then frees
// every item in the tree.
COXTreeCtrl::~COXTreeCtrl() {
    m_xItemTip.Unhook();
    if (::IsWindow(m_wndCombo.m_hWnd))
        m_wndCombo.DestroyWindow();
    if (::IsWindow(m_wndCal.m_hWnd))
        m_wndCal.DestroyWindow();
    if (m_wndHdr.m_hWnd)
        m_wndHdr.UnsubclassWindow();
    m_xRootItem.DeleteChildren();
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

// The low word of dwStyle holds the tree's TVS bits, which are kept only in m_dwTCStyle. The high
// word holds window styles and goes to the list unchanged. The list is always report view with
// fixed owner-drawn rows, so that this class paints the tree.
BOOL COXTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwExStyle) {
    m_dwTCStyle = dwStyle & 0xFFFF;
    m_dwExStyle = dwExStyle;
    DWORD listStyle = LVS_REPORT | LVS_OWNERDRAWFIXED | (dwStyle & 0xFFFF0000);
    if (dwStyle & TVS_SHOWSELALWAYS)
        listStyle |= LVS_SHOWSELALWAYS;
    if (dwStyle & TVS_EDITLABELS)
        listStyle |= LVS_EDITLABELS;
    listStyle |= ListStylesOf(dwExStyle);
    if (!(dwExStyle & TVOXS_NOSCROLL))
        listStyle |= WS_HSCROLL | WS_VSCROLL;
    // PreSubclassWindow runs while the list is being created. This flag makes it skip the
    // attach-to-existing-list path, which would otherwise derive the styles a second time.
    m_bCreating = TRUE;
    const BOOL created = CListCtrl::Create(listStyle, rect, pParentWnd, nID);
    m_bCreating = FALSE;
    if (!created)
        return FALSE;
    // Takes back the high-word window styles the window actually received, which may differ from
    // the requested ones.
    m_dwTCStyle |= static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)) & 0xFFFF0000;
    return Initialize();
}

// Path for a list control made elsewhere and then subclassed. The tree styles are rebuilt from the
// list's styles, and item tips are always turned on.
void COXTreeCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    if (m_bCreating)
        return;
    const DWORD listStyle = static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
    m_dwTCStyle = (m_dwTCStyle & 0xFFFF) | (listStyle & 0xFFFF0000);
    if (listStyle & LVS_SHOWSELALWAYS)
        m_dwTCStyle |= TVS_SHOWSELALWAYS;
    if (listStyle & LVS_EDITLABELS)
        m_dwTCStyle |= TVS_EDITLABELS;
    // The tip is hooked later, on the first message that WindowProc handles once m_bInit is set.
    m_dwExStyle |= ExStylesOf(listStyle) | TVOXS_ITEMTIPS;
    Initialize();
}

// Runs once per window, guarded by m_bInit. It creates the pen for the tree lines, inserts the
// single column that carries the tree, sets the system colours and subclasses the header.
BOOL COXTreeCtrl::Initialize() {
    if (m_bInit)
        return TRUE;
    LOGBRUSH brush{BS_SOLID, ::GetSysColor(COLOR_GRAYTEXT), 0};
    // A cosmetic PS_ALTERNATE pen draws every other pixel and can only be made with ExtCreatePen.
    // If that fails, a solid grey pen is used instead.
    HPEN pen = ::ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
    if (pen)
        m_penLines.Attach(pen);
    else if (!m_penLines.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_GRAYTEXT)))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    // InsertColumn returns the new column's index, so any result other than 0, including -1 on
    // failure, makes set-up fail and leaves m_bInit FALSE.
    if (CListCtrl::InsertColumn(0, _T(""), LVCFMT_LEFT, client.Width()) != 0)
        return FALSE;
    SetBkColor(::GetSysColor(COLOR_WINDOW));
    SetTextBkColor(::GetSysColor(COLOR_WINDOW));
    SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    // A list's header is its child with control id 0. It is subclassed only if it is not already
    // attached.
    if (HWND header = ::GetDlgItem(m_hWnd, 0); header && !m_wndHdr.m_hWnd)
        m_wndHdr.SubclassWindow(header);
    m_bInit = TRUE;
    return TRUE;
}

// Clearing m_bInit lets a later Create or subclass on the same object run Initialize again.
void COXTreeCtrl::PostNcDestroy() {
    m_bInit = FALSE;
    CListCtrl::PostNcDestroy();
}

// Reports the tree's styles rather than the list's, so TVS bits read back as set. WS_VISIBLE comes
// from the live window.
DWORD COXTreeCtrl::GetStyle() const {
    DWORD style = m_dwTCStyle;
    if (m_hWnd && ::IsWindowVisible(m_hWnd))
        style |= WS_VISIBLE;
    return style;
}

// Translates the two TVS bits that have list equivalents and passes the high-word window styles
// straight through. It always returns TRUE.
BOOL COXTreeCtrl::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD listRemove = dwRemove & 0xFFFF0000;
    DWORD listAdd = dwAdd & 0xFFFF0000;
    if (dwRemove & TVS_SHOWSELALWAYS)
        listRemove |= LVS_SHOWSELALWAYS;
    if (dwAdd & TVS_SHOWSELALWAYS)
        listAdd |= LVS_SHOWSELALWAYS;
    if (dwRemove & TVS_EDITLABELS)
        listRemove |= LVS_EDITLABELS;
    if (dwAdd & TVS_EDITLABELS)
        listAdd |= LVS_EDITLABELS;
    CWnd::ModifyStyle(listRemove, listAdd, nFlags);
    const DWORD old = m_dwTCStyle;
    // Removal wins over addition: when a bit is in both dwRemove and dwAdd, it ends up cleared.
    m_dwTCStyle = (old & ~dwRemove) | (dwAdd & ~dwRemove);
    if (old != m_dwTCStyle && m_hWnd)
        RedrawWindow();
    return TRUE;
}

// Only list styles whose mapping actually changes are touched. For example, adding TVOXS_MULTISEL
// yields listRemove = LVS_SINGLESEL and leaves listAdd empty.
BOOL COXTreeCtrl::ModifyExStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    const DWORD old = m_dwExStyle;
    const DWORD now = (old & ~dwRemove) | (dwAdd & ~dwRemove);
    const DWORD listRemove = ListStylesOf(old) & ~ListStylesOf(now);
    const DWORD listAdd = ListStylesOf(now) & ~ListStylesOf(old);
    if (m_hWnd && (listRemove || listAdd))
        CWnd::ModifyStyle(listRemove, listAdd, nFlags);
    // The list's header keeps the style it was made with: its buttons follow the sort style
    // only when told.
    const DWORD sortChanged = (listRemove | listAdd) & LVS_NOSORTHEADER;
    // HDS_BUTTONS makes the header's items clickable, so it is turned off when sorting by header
    // is disabled.
    if (m_hWnd && sortChanged && m_wndHdr.m_hWnd) {
        const bool sortable = !(now & TVOXS_NOSORTHEADER);
        m_wndHdr.ModifyStyle(sortable ? 0 : HDS_BUTTONS, sortable ? HDS_BUTTONS : 0, 0);
    }
    // The tip is hooked only if the style is newly added and a window exists. It is unhooked
    // whenever the style is removed, window or not.
    if (m_hWnd && (now & ~old & TVOXS_ITEMTIPS))
        m_xItemTip.Hook(this);
    else if (old & ~now & TVOXS_ITEMTIPS)
        m_xItemTip.Unhook();
    m_dwExStyle = now;
    if (old != now && m_hWnd)
        RedrawWindow();
    return TRUE;
}

// The indent is stored even with no window and takes effect at the next paint.
void COXTreeCtrl::SetIndent(int nIndent) {
    m_nIndent = nIndent >= 0 && nIndent <= kMinIndent ? kMinIndent : nIndent;
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Nested redraw lock. Each FALSE increments m_nRedrawLock, but only the first sends WM_SETREDRAW
// FALSE. Each TRUE decrements it, and the one that reaches 0 re-enables drawing and invalidates. A
// TRUE while the count is already 0 does nothing, so calls must be paired. For example, DeleteItem
// inside SortChildren keeps drawing off until SortChildren's own TRUE.
void COXTreeCtrl::SetRedraw(BOOL bRedraw) {
    if (!bRedraw) {
        if (m_nRedrawLock++ == 0 && m_hWnd)
            SendMessage(WM_SETREDRAW, FALSE);
        return;
    }
    if (m_nRedrawLock > 0 && --m_nRedrawLock == 0 && m_hWnd) {
        SendMessage(WM_SETREDRAW, TRUE);
        Invalidate();
    }
}

// Sends WM_WINDOWPOSCHANGED with the unchanged size so the fixed owner-drawn list measures its
// rows again. The height change then takes effect through OnChildNotify's WM_MEASUREITEM.
void COXTreeCtrl::SetItemHeight(int nHeight) {
    m_nItemHeight = nHeight;
    if (!m_hWnd)
        return;
    CRect window;
    GetWindowRect(&window);
    WINDOWPOS pos{};
    pos.hwnd = m_hWnd;
    pos.cx = window.Width();
    pos.cy = window.Height();
    pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

// TVI_ROOT maps to the internal root. Null and the insert-position constants TVI_FIRST, TVI_LAST
// and TVI_SORT map to null, so they are never mistaken for items.
COXTreeItem* COXTreeCtrl::ToItem(HTREEITEM hItem) const {
    if (hItem == TVI_ROOT)
        return const_cast<COXTreeItem*>(&m_xRootItem);
    if (hItem == nullptr || hItem == TVI_FIRST || hItem == TVI_LAST || hItem == TVI_SORT)
        return nullptr;
    return COXTreeItem::FromHandle(hItem);
}

COXTreeItem* COXTreeCtrl::GetXItem(HTREEITEM hItem) const { return ToItem(hItem); }

// Callers may pass null to mean "under the root".
HTREEITEM COXTreeCtrl::ResolveParent(HTREEITEM hParent) { return hParent == nullptr ? TVI_ROOT : hParent; }

// Finds the row whose item data is the item's pointer. Returns -1 for the root, for items that
// have no row (collapsed under a parent or hidden), and when there is no window.
int COXTreeCtrl::GetItemIndex(HTREEITEM hItem) const {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr || item == &m_xRootItem || !m_hWnd)
        return -1;
    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(item);
    return CListCtrl::FindItem(&find, -1);
}

// Row -1 maps to the root, matching FindRowAbove's use of -1 as the root's row. Other negative
// rows, and any row when there is no window, give null.
COXTreeItem* COXTreeCtrl::GetItemFromRow(int nRow) const {
    if (nRow < 0 || !m_hWnd)
        return nRow == -1 ? const_cast<COXTreeItem*>(&m_xRootItem) : nullptr;
    return reinterpret_cast<COXTreeItem*>(CListCtrl::GetItemData(nRow));
}

// Converts back to a handle, using TVI_ROOT for the root.
HTREEITEM COXTreeCtrl::GetItemFromIndex(int nRow) const {
    COXTreeItem* item = GetItemFromRow(nRow);
    return item == &m_xRootItem ? TVI_ROOT : (item ? item->Handle() : nullptr);
}

// The row's own text stays empty; the item pointer in lParam is what links the row back to the
// tree.
int COXTreeCtrl::InsertItemRow(COXTreeItem* pItem, int nRow) {
    LVITEM row{};
    row.mask = LVIF_PARAM | LVIF_TEXT;
    row.iItem = nRow;
    row.pszText = const_cast<LPTSTR>(_T(""));
    row.lParam = reinterpret_cast<LPARAM>(pItem);
    return CListCtrl::InsertItem(&row);
}

BOOL COXTreeCtrl::DeleteItemRow(int nRow) { return CListCtrl::DeleteItem(nRow); }

// Stamps the header with this control's window and id, then sends it to the parent. Returns the
// parent's reply, or 0 when there is no parent.
LRESULT COXTreeCtrl::Notify(NMHDR* pHeader, UINT nCode) {
    pHeader->hwndFrom = m_hWnd;
    pHeader->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    pHeader->code = nCode;
    CWnd* parent = GetParent();
    return parent ? parent->SendMessage(WM_NOTIFY, pHeader->idFrom, reinterpret_cast<LPARAM>(pHeader)) : 0;
}

// The parent decides through WM_OX_ISFLAT; a parent that ignores the message yields FALSE.
BOOL COXTreeCtrl::IsFlat() const {
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    return parent && parent->SendMessage(WM_OX_ISFLAT) != 0;
}

void COXTreeCtrl::RedrawItemRow(COXTreeItem* pItem) {
    const int row = GetItemIndex(pItem->Handle());
    if (row >= 0)
        RedrawItems(row, row);
}

// The row an item's own row goes after: its nearest shown earlier sibling's last row, or
// its parent's row (-1 for the root).
int COXTreeCtrl::FindRowAbove(COXTreeItem* pItem) const {
    // Skips hidden siblings and descends through expanded ones to their last shown descendant.
    // Trace: if earlier sibling A is expanded and its last shown child B is collapsed, the loop
    // stops at B, and the new row goes at B's row + 1.
    for (COXTreeItem* sibling = pItem->pxPrev; sibling; sibling = sibling->pxPrev) {
        if (sibling->IsHidden())
            continue;
        COXTreeItem* last = sibling;
        for (;;) {
            // A collapsed item has no child rows, so its own row is the last one of its block.
            if (!last->m_bExpand)
                break;
            COXTreeItem* shown = nullptr;
            for (COXTreeItem* child = last->GetLastChild(); child; child = child->pxPrev)
                if (!child->IsHidden()) {
                    shown = child;
                    break;
                }
            if (!shown)
                break;
            last = shown;
        }
        // This can be -1 if that descendant has no row, for example when the sibling itself sits
        // under a collapsed ancestor.
        return GetItemIndex(last->Handle());
    }
    // With no shown earlier sibling, the row goes right below the parent. The root's -1 places it
    // at row 0.
    return GetItemIndex(pItem->pxParent->Handle());
}

// Items.

HTREEITEM COXTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    // A missing or unknown parent fails with null.
    COXTreeItem* parent = ToItem(ResolveParent(hParent));
    if (parent == nullptr)
        return nullptr;
    // TVI_SORT becomes the sibling the text sorts after. Any other position that is not a child of
    // this parent, including TVI_ROOT, falls back to TVI_LAST.
    if (hInsertAfter == TVI_SORT)
        hInsertAfter = parent->FindSortedPosition(lpszItem, TRUE);
    else if (hInsertAfter != nullptr && hInsertAfter != TVI_FIRST && hInsertAfter != TVI_LAST &&
             (hInsertAfter == TVI_ROOT || ToItem(hInsertAfter)->pxParent != parent))
        hInsertAfter = TVI_LAST;
    // Recorded before the child is added, so the parent's row can be redrawn if its expand button
    // has to appear.
    const BOOL hadButton = parent->ItemHasChildren();
    auto* item = new COXTreeItem(lpszItem);
    parent->AddChild(item, hInsertAfter);
    // Counts every item in the tree, whether or not it has a row.
    ++m_nItemsCount;
    // Only an item that counts as visible gets a row; a child of a collapsed parent gets one
    // later, when the parent expands.
    if (m_hWnd && item->IsVisible())
        InsertItemRow(item, FindRowAbove(item) + 1);
    // A cChildren value already set, including a callback value, is left alone; only 0 becomes 1.
    if (parent->m_tvi.cChildren == 0)
        parent->m_tvi.cChildren = 1;
    // The root has no row to redraw. Either branch redraws the parent's row when its button may
    // have appeared.
    if (m_hWnd && parent != &m_xRootItem && hadButton != parent->ItemHasChildren() && HasButtons())
        RedrawItemRow(parent);
    else if (m_hWnd && parent != &m_xRootItem && !hadButton && HasButtons())
        RedrawItemRow(parent);
    return item->Handle();
}

// Inserts with the text first, then applies the remaining fields through SetItem with TVIF_TEXT
// removed, so the text is not set twice. Without TVIF_TEXT the item starts with an empty text.
HTREEITEM COXTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct) {
    if (lpInsertStruct == nullptr)
        return nullptr;
    TVITEM tvi = lpInsertStruct->item;
    LPCTSTR text = (tvi.mask & TVIF_TEXT) ? tvi.pszText : _T("");
    HTREEITEM hItem = InsertItem(text, lpInsertStruct->hParent, lpInsertStruct->hInsertAfter);
    if (hItem == nullptr)
        return nullptr;
    tvi.hItem = hItem;
    tvi.mask &= ~TVIF_TEXT;
    if (tvi.mask)
        SetItem(&tvi);
    return hItem;
}

HTREEITEM COXTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                  UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    TVINSERTSTRUCT insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    insert.item.mask = nMask;
    insert.item.pszText = const_cast<LPTSTR>(lpszItem);
    insert.item.iImage = nImage;
    insert.item.iSelectedImage = nSelectedImage;
    insert.item.state = nState;
    insert.item.stateMask = nStateMask;
    insert.item.lParam = lParam;
    return InsertItem(&insert);
}

HTREEITEM COXTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                  HTREEITEM hInsertAfter) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

// Removes the item's row and, if it is expanded, the rows of its descendants. Rows below shift up.
// Does nothing for an item that has no row.
void COXTreeCtrl::HideItemRows(COXTreeItem* pItem) {
    const int row = GetItemIndex(pItem->Handle());
    if (row < 0)
        return;
    if (pItem->m_bExpand)
        pItem->RemoveDescendantRows(this);
    DeleteItemRow(row);
}

// Inserts the item's row after the row FindRowAbove gives, then the rows of its visible children
// right below it.
void COXTreeCtrl::ShowItemRows(COXTreeItem* pItem) {
    if (!pItem->IsVisible())
        return;
    const int row = InsertItemRow(pItem, FindRowAbove(pItem) + 1);
    if (row >= 0 && pItem->m_bExpand)
        pItem->InsertVisibleChildRows(this, row + 1);
}

// Deleting the root deletes everything. Rows are removed while the item is still linked, because
// GetItemIndex and the descendant walk need the tree intact.
BOOL COXTreeCtrl::DeleteItem(HTREEITEM hItem) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr)
        return FALSE;
    if (item == &m_xRootItem)
        return DeleteAllItems();
    SetRedraw(FALSE);
    if (m_hWnd)
        HideItemRows(item);
    COXTreeItem* parent = item->pxParent;
    // A parent losing its only child, with cChildren holding exactly 1, loses its button. A
    // non-root parent is also collapsed, so it reads as never expanded.
    if (parent && parent->GetChildrenCount() < 2 && parent->m_tvi.cChildren == 1) {
        parent->m_tvi.cChildren = 0;
        if (parent != &m_xRootItem) {
            parent->m_bExpand = FALSE;
            parent->m_bExpandedOnce = FALSE;
        }
    }
    // A dangling drop-highlight pointer would otherwise survive the deletion of the item or of one
    // of its ancestors.
    if (m_pDropHilight && (m_pDropHilight == item || m_pDropHilight->IsDescendantOf(item)))
        m_pDropHilight = nullptr;
    // The parent is told about the item before it is freed, so it can still read the handle's
    // lParam.
    if (m_hWnd) {
        NMTREEVIEW info{};
        info.itemOld = item->m_tvi;
        info.itemOld.mask = TVIF_HANDLE;
        info.itemOld.hItem = hItem;
        Notify(&info.hdr, TVN_DELETEITEM);
    }
    // The item is taken out of the sibling list before delete.
    item->Unlink();
    delete item;
    --m_nItemsCount;
    SetRedraw(TRUE);
    // Redraws the parent's row so that its button disappears once it has no children.
    if (m_hWnd && parent && parent != &m_xRootItem && !parent->HasChildren())
        RedrawItemRow(parent);
    return TRUE;
}

// The parent receives a single TVN_DELETEITEM with TVI_ROOT, not one per item.
BOOL COXTreeCtrl::DeleteAllItems() {
    if (m_hWnd) {
        NMTREEVIEW info{};
        info.itemOld.mask = TVIF_HANDLE;
        info.itemOld.hItem = TVI_ROOT;
        Notify(&info.hdr, TVN_DELETEITEM);
    }
    m_pDropHilight = nullptr;
    m_xRootItem.DeleteChildren();
    m_nItemsCount = 0;
    if (m_hWnd)
        CListCtrl::DeleteAllItems();
    return TRUE;
}

// Fills only the fields named in pItem->mask. Callback values (LPSTR_TEXTCALLBACK,
// I_IMAGECALLBACK) are collected into one mask, and one TVN_GETDISPINFO asks the parent for all of
// them.
BOOL COXTreeCtrl::GetItem(TVITEM* pItem) {
    if (pItem == nullptr)
        return FALSE;
    COXTreeItem* item = ToItem(pItem->hItem);
    if (item == nullptr)
        return FALSE;
    const TVITEM& own = item->m_tvi;
    UINT callbacks = 0;
    // Text is copied as bytes with _mbsnbcpy and always null-terminated. A callback text is left
    // for the parent to supply.
    if (pItem->mask & TVIF_TEXT) {
        if (own.pszText == LPSTR_TEXTCALLBACK)
            callbacks |= TVIF_TEXT;
        else if (pItem->pszText && pItem->cchTextMax > 0)
            _mbsnbcpy(reinterpret_cast<unsigned char*>(pItem->pszText),
                      reinterpret_cast<const unsigned char*>(own.pszText ? own.pszText : _T("")),
                      static_cast<size_t>(pItem->cchTextMax));
        if (pItem->pszText && pItem->cchTextMax > 0)
            pItem->pszText[pItem->cchTextMax - 1] = 0;
    }
    if (pItem->mask & TVIF_IMAGE) {
        pItem->iImage = own.iImage;
        if (own.iImage == I_IMAGECALLBACK)
            callbacks |= TVIF_IMAGE;
    }
    if (pItem->mask & TVIF_SELECTEDIMAGE) {
        pItem->iSelectedImage = own.iSelectedImage;
        if (own.iSelectedImage == I_IMAGECALLBACK)
            callbacks |= TVIF_SELECTEDIMAGE;
    }
    if (pItem->mask & TVIF_PARAM)
        pItem->lParam = own.lParam;
    if (pItem->mask & TVIF_CHILDREN)
        pItem->cChildren = own.cChildren;
    if (pItem->mask & TVIF_STATE) {
        // The stored selection, focus and expansion bits are not trusted; they are rebuilt below
        // from the list row and the item's own flags.
        UINT state = own.state & ~(TVIS_FOCUSED | TVIS_SELECTED | TVIS_EXPANDED | TVIS_EXPANDEDONCE);
        const int row = GetItemIndex(pItem->hItem);
        if (row >= 0) {
            const UINT rowState = CListCtrl::GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED);
            if (rowState & LVIS_SELECTED)
                state |= TVIS_SELECTED;
            if (rowState & LVIS_FOCUSED)
                state |= TVIS_FOCUSED;
        }
        if (item->m_bExpand)
            state |= TVIS_EXPANDED;
        if (item->m_bExpandedOnce)
            state |= TVIS_EXPANDEDONCE;
        // Only the bits the caller asked for are returned. Example: stateMask = TVIS_SELECTED on a
        // selected row gives state = TVIS_SELECTED, even if the item is also expanded.
        pItem->state = state & pItem->stateMask;
    }
    // Without a window nothing is asked: callback images come back as I_IMAGECALLBACK, and a
    // callback text leaves the buffer as it was, apart from its terminator.
    if (callbacks && m_hWnd) {
        NMTVDISPINFO info{};
        info.item = *pItem;
        info.item.mask = callbacks;
        info.item.lParam = own.lParam;
        Notify(&info.hdr, TVN_GETDISPINFO);
        if (callbacks & TVIF_IMAGE)
            pItem->iImage = info.item.iImage;
        if (callbacks & TVIF_SELECTEDIMAGE)
            pItem->iSelectedImage = info.item.iSelectedImage;
        // The parent may answer by filling the caller's buffer or by pointing pszText at its own
        // string; only the second case needs copying.
        if ((callbacks & TVIF_TEXT) && pItem->pszText && pItem->cchTextMax > 0 && info.item.pszText &&
            info.item.pszText != pItem->pszText) {
            _mbsnbcpy(reinterpret_cast<unsigned char*>(pItem->pszText),
                      reinterpret_cast<const unsigned char*>(info.item.pszText), static_cast<size_t>(pItem->cchTextMax));
            pItem->pszText[pItem->cchTextMax - 1] = 0;
        }
    }
    return TRUE;
}

// Stores the fields in the item, mirrors the state onto the list row, and redraws the row. It may
// call Expand, which the parent can refuse.
BOOL COXTreeCtrl::SetItem(TVITEM* pItem) {
    if (pItem == nullptr)
        return FALSE;
    COXTreeItem* item = ToItem(pItem->hItem);
    if (item == nullptr)
        return FALSE;
    TVITEM& own = item->m_tvi;
    UINT callbacks = 0;
    if (pItem->mask & TVIF_TEXT) {
        item->SetItemText(pItem->pszText);
        if (pItem->pszText == LPSTR_TEXTCALLBACK)
            callbacks |= TVIF_TEXT;
    }
    if (pItem->mask & TVIF_IMAGE) {
        own.iImage = pItem->iImage;
        if (own.iImage == I_IMAGECALLBACK)
            callbacks |= TVIF_IMAGE;
    }
    if (pItem->mask & TVIF_SELECTEDIMAGE) {
        own.iSelectedImage = pItem->iSelectedImage;
        if (own.iSelectedImage == I_IMAGECALLBACK)
            callbacks |= TVIF_SELECTEDIMAGE;
    }
    if (pItem->mask & TVIF_PARAM)
        own.lParam = pItem->lParam;
    if (pItem->mask & TVIF_CHILDREN)
        own.cChildren = pItem->cChildren;
    // The item's mask records which fields have ever been set.
    own.mask |= pItem->mask & (TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN | TVIF_STATE);
    // Looked up before the state changes, because the expansion below can insert or remove rows.
    const int row = GetItemIndex(pItem->hItem);
    if (pItem->mask & TVIF_STATE) {
        UINT mask = pItem->stateMask;
        // A mask that touches any bit of the state-image or overlay field is widened to the whole
        // field: asking for one bit replaces the whole image index.
        if (mask & TVIS_STATEIMAGEMASK)
            mask |= TVIS_STATEIMAGEMASK;
        if (mask & TVIS_OVERLAYMASK)
            mask |= TVIS_OVERLAYMASK;
        const UINT oldState = own.state;
        own.state = (own.state & ~mask) | (pItem->state & mask);
        // At most one item carries the drop highlight; the previous holder loses it and is
        // redrawn.
        if ((mask & TVIS_DROPHILITED) && (own.state & TVIS_DROPHILITED)) {
            if (m_pDropHilight && m_pDropHilight != item) {
                m_pDropHilight->m_tvi.state &= ~TVIS_DROPHILITED;
                RedrawItemRow(m_pDropHilight);
            }
            m_pDropHilight = item;
        } else if ((mask & TVIS_DROPHILITED) && m_pDropHilight == item) {
            m_pDropHilight = nullptr;
        }
        if (row >= 0) {
            // Only these bits are pushed to the row. Focus and expansion are not row states in the
            // list.
            const UINT listMask = LVIS_STATEIMAGEMASK | LVIS_SELECTED | LVIS_OVERLAYMASK | LVIS_CUT | LVIS_DROPHILITED;
            const UINT listState = own.state & listMask;
            CListCtrl::SetItemState(row, listState, mask & listMask);
        }
        // Expands or collapses when the requested expanded bit differs from the old stored bit or
        // from the item's actual expansion, which keeps the two in step.
        if ((mask & TVIS_EXPANDED) && ((oldState ^ pItem->state) & TVIS_EXPANDED || item->m_bExpand !=
                                       ((pItem->state & TVIS_EXPANDED) != 0)))
            Expand(pItem->hItem, (pItem->state & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE);
    }
    if (row >= 0)
        RedrawItems(row, row);
    // The parent is told when a field has been set to a callback value.
    if (callbacks && m_hWnd) {
        NMTVDISPINFO info{};
        info.item = *pItem;
        info.item.mask = callbacks;
        Notify(&info.hdr, TVN_SETDISPINFO);
    }
    return TRUE;
}

// Column 0 with a callback text asks the parent; every other case reads the stored text.
CString COXTreeCtrl::GetItemText(HTREEITEM hItem, int nCol) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr)
        return CString();
    if (nCol != 0)
        return item->GetSubItemText(nCol);
    if (item->m_tvi.pszText != LPSTR_TEXTCALLBACK)
        return item->GetSubItemText(0);
    // A callback text comes from the parent into a buffer of this call's own; an answer
    // that fills it is asked for again with a larger one, so the text is read whole.
    constexpr size_t kFirstBuffer = 300;
    constexpr size_t kLargestBuffer = 1 << 20;
    // Buffer sizes run 300, 600, 1200, and so on. The last try is 1,228,800 characters, the first
    // size at or above 1 << 20, and at that size the text is taken as it stands. Example: a parent
    // that fills 299 characters into the 300 buffer is asked again with 600.
    for (size_t size = kFirstBuffer;; size *= 2) {
        NMTVDISPINFO info{};
        info.item.mask = TVIF_TEXT;
        info.item.hItem = hItem;
        info.item.lParam = item->m_tvi.lParam;
        std::vector<TCHAR> buffer(size, 0);
        info.item.pszText = buffer.data();
        info.item.cchTextMax = static_cast<int>(buffer.size());
        if (m_hWnd)
            Notify(&info.hdr, TVN_GETDISPINFO);
        // A null answer, or a callback answer, reads as empty.
        if (info.item.pszText == nullptr || info.item.pszText == LPSTR_TEXTCALLBACK)
            return CString();
        // The parent pointed at a string of its own, which is taken whole.
        if (info.item.pszText != buffer.data())
            return CString(info.item.pszText);
        // Length within the buffer. A text that leaves at least one slot free before the
        // terminator is complete.
        const size_t length = strnlen(buffer.data(), buffer.size());
        if (length + 1 < buffer.size() || size >= kLargestBuffer)
            return CString(buffer.data(), static_cast<int>(length));
    }
}

// Column 0 goes through SetItem, so callbacks, TVN_SETDISPINFO and the redraw all apply. Other
// columns are stored on the item's sub-item and redrawn directly.
BOOL COXTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszText, int nCol) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr)
        return FALSE;
    if (nCol == 0) {
        TVITEM tvi{};
        tvi.mask = TVIF_TEXT | TVIF_HANDLE;
        tvi.hItem = hItem;
        tvi.pszText = const_cast<LPTSTR>(lpszText);
        return SetItem(&tvi);
    }
    const BOOL done = item->SetSubItemText(lpszText, nCol);
    RedrawItemRow(item);
    return done;
}

// A sub-item has no selected image, so nSelectedImage comes back as 0.
BOOL COXTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage, int nCol) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr)
        return FALSE;
    if (nCol != 0) {
        nImage = item->GetSubItemImage(nCol);
        nSelectedImage = 0;
        return TRUE;
    }
    nImage = item->m_tvi.iImage;
    nSelectedImage = item->m_tvi.iSelectedImage;
    return TRUE;
}

// A sub-item's image is set through the item's sub-item record, and nSelectedImage is ignored
// there.
BOOL COXTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage, int nCol) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr)
        return FALSE;
    if (nCol != 0) {
        const BOOL done = item->SetSubItem(nCol, OX_SUBITEM_IMAGE, nullptr, nImage);
        RedrawItemRow(item);
        return done;
    }
    TVITEM tvi{};
    tvi.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    tvi.hItem = hItem;
    tvi.iImage = nImage;
    tvi.iSelectedImage = nSelectedImage;
    return SetItem(&tvi);
}

// Reads through GetItem, so selection comes from the row and expansion from the item. Returns 0
// for an unknown handle.
UINT COXTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) {
    TVITEM tvi{};
    tvi.mask = TVIF_STATE | TVIF_HANDLE;
    tvi.hItem = hItem;
    tvi.stateMask = nStateMask;
    return GetItem(&tvi) ? tvi.state : 0;
}

BOOL COXTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
    TVITEM tvi{};
    tvi.mask = TVIF_STATE | TVIF_HANDLE;
    tvi.hItem = hItem;
    tvi.state = nState;
    tvi.stateMask = nStateMask;
    return SetItem(&tvi);
}

// Returns 0 for an unknown handle. TVI_ROOT reads the root's own lParam.
DWORD_PTR COXTreeCtrl::GetItemData(HTREEITEM hItem) const {
    COXTreeItem* item = ToItem(hItem);
    return item ? static_cast<DWORD_PTR>(item->m_tvi.lParam) : 0;
}

// Stores the value without a redraw, because the data is not drawn.
BOOL COXTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr)
        return FALSE;
    item->m_tvi.lParam = static_cast<LPARAM>(dwData);
    item->m_tvi.mask |= TVIF_PARAM;
    return TRUE;
}

// Asks the item, which can count its real children or a cChildren value set by hand.
BOOL COXTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
    COXTreeItem* item = ToItem(hItem);
    return item && item->ItemHasChildren();
}

// Cell appearance: every change redraws the item's row.

BOOL COXTreeCtrl::SetItemColor(HTREEITEM hItem, COLORREF clr, int nCol) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr || !item->SetColor(clr, nCol))
        return FALSE;
    RedrawItemRow(item);
    return TRUE;
}

// An unknown item, or a cell without its own colour, reads as the system button-text colour.
COLORREF COXTreeCtrl::GetItemColor(HTREEITEM hItem, int nCol) const {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr || !item->HasColor(nCol))
        return ::GetSysColor(COLOR_BTNTEXT);
    return item->GetColor(nCol);
}

BOOL COXTreeCtrl::SetItemBackColor(HTREEITEM hItem, COLORREF clr, int nCol) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr || !item->SetBackColor(clr, nCol))
        return FALSE;
    RedrawItemRow(item);
    return TRUE;
}

BOOL COXTreeCtrl::SetItemFont(HTREEITEM hItem, CFont* pFont, int nCol) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr || !item->SetFont(nCol, pFont))
        return FALSE;
    RedrawItemRow(item);
    return TRUE;
}

// Column 0 is refused; only columns from 1 up have sub-items.
BOOL COXTreeCtrl::SetSubItem(HTREEITEM hItem, int nCol, UINT uMask, LPCTSTR lpszText, int nImage, CFont* pFont,
                             COLORREF clrText, COLORREF clrBack) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr || nCol <= 0 || !item->SetSubItem(nCol, uMask, lpszText, nImage, pFont, clrText, clrBack))
        return FALSE;
    RedrawItemRow(item);
    return TRUE;
}

BOOL COXTreeCtrl::SetItemEllipsis(HTREEITEM hItem, UINT nFormat, int nCol) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr || !item->SetEllipsis(nFormat, nCol))
        return FALSE;
    RedrawItemRow(item);
    return TRUE;
}

BOOL COXTreeCtrl::DisableItem(HTREEITEM hItem, BOOL bDisable) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr)
        return FALSE;
    // Disabled items are refused by OnBeginLabelEdit and their item tips are drawn in grey text.
    item->SetDisabled(bDisable);
    RedrawItemRow(item);
    return TRUE;
}

BOOL COXTreeCtrl::IsItemDisabled(HTREEITEM hItem) const {
    COXTreeItem* item = ToItem(hItem);
    return item && item->IsDisabled();
}

BOOL COXTreeCtrl::SetEditMode(HTREEITEM hItem, UINT uMode, const CStringArray& saOptions, int nCol) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr || !item->SetEditMode(uMode, saOptions, nCol))
        return FALSE;
    RedrawItemRow(item);
    return TRUE;
}

BOOL COXTreeCtrl::SetTextOptions(HTREEITEM hItem, const CStringArray& saOptions, int nCol) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr || !item->SetTextOptions(saOptions, nCol))
        return FALSE;
    RedrawItemRow(item);
    return TRUE;
}

// Keeps the cell's choice list and only turns editing off.
BOOL COXTreeCtrl::SetNoEdit(HTREEITEM hItem, int nCol) { return SetCellEditMode(hItem, OXET_NOEDIT, nCol); }

// Keeps the cell's choice list and switches to plain text editing.
BOOL COXTreeCtrl::SetPlainEdit(HTREEITEM hItem, int nCol) { return SetCellEditMode(hItem, OXET_EDIT, nCol); }

// A new edit mode for a cell that keeps its choices.
BOOL COXTreeCtrl::SetCellEditMode(HTREEITEM hItem, UINT uMode, int nCol) {
    // Fails for a cell that has no choice array at all.
    COXTreeItem* item = ToItem(hItem);
    const CStringArray* options = item ? item->GetTextOptions(nCol) : nullptr;
    if (options == nullptr)
        return FALSE;
    // SetEditMode gets a copy rather than the cell's own array, which it may replace.
    CStringArray keep;
    keep.Copy(*options);
    return SetEditMode(hItem, uMode, keep, nCol);
}

// Navigation.

HTREEITEM COXTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
    // The root comes back as TVI_ROOT, so TVGN_PARENT of a top-level item gives TVI_ROOT, not
    // null.
    auto handle = [this](const COXTreeItem* item) -> HTREEITEM {
        if (item == nullptr)
            return nullptr;
        return item == &m_xRootItem ? TVI_ROOT : item->Handle();
    };
    COXTreeItem* item = ToItem(hItem);
    switch (nCode) {
    // With an item, the result is the first child of its parent, that is its first sibling. With
    // null or the root, it is the first top-level item.
    case TVGN_ROOT: return item && item->pxParent ? handle(item->pxParent->pxFirstChild) : handle(m_xRootItem.pxFirstChild);
    case TVGN_NEXT: return item ? handle(item->pxNext) : nullptr;
    case TVGN_PREVIOUS: return item ? handle(item->pxPrev) : nullptr;
    case TVGN_PARENT: return item ? handle(item->pxParent) : nullptr;
    case TVGN_CHILD: return item ? handle(item->pxFirstChild) : nullptr;
    // Visible-order codes work on rows, so hidden items and children of collapsed items never
    // appear.
    case TVGN_FIRSTVISIBLE: return m_hWnd && GetCount() > 0 ? GetItemFromIndex(GetTopIndex()) : nullptr;
    case TVGN_NEXTVISIBLE: {
        // An item without a row has index -1 and gives null.
        const int row = item ? GetItemIndex(hItem) : -1;
        return row >= 0 && row + 1 < static_cast<int>(GetCount()) ? GetItemFromIndex(row + 1) : nullptr;
    }
    case TVGN_PREVIOUSVISIBLE: {
        const int row = item ? GetItemIndex(hItem) : -1;
        return row > 0 ? GetItemFromIndex(row - 1) : nullptr;
    }
    case TVGN_DROPHILITE: {
        if (!m_hWnd)
            return nullptr;
        const int from = item ? GetItemIndex(hItem) : -1;
        // Scans the rows after the given item's row, or from row 0, for the drop-highlight state.
        for (int row = from + 1; row < static_cast<int>(GetCount()); ++row)
            if (GetItemFromRow(row)->m_tvi.state & TVIS_DROPHILITED)
                return GetItemFromIndex(row);
        return nullptr;
    }
    case TVGN_CARET: {
        if (!m_hWnd)
            return nullptr;
        // The caret is the focused row, but only while that row is also selected.
        const int row = CListCtrl::GetNextItem(-1, LVNI_FOCUSED);
        return row >= 0 && (CListCtrl::GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) ? GetItemFromIndex(row)
                                                                                         : nullptr;
    }
    case TVGN_FIRSTSELECTED: {
        const int row = m_hWnd ? CListCtrl::GetNextItem(-1, LVNI_SELECTED) : -1;
        return row >= 0 ? GetItemFromIndex(row) : nullptr;
    }
    case TVGN_NEXTSELECTED: {
        const int from = item ? GetItemIndex(hItem) : -1;
        // GetNextItem with -1 starts from the top, so a null item gives the first selected row.
        const int row = m_hWnd ? CListCtrl::GetNextItem(from, LVNI_SELECTED) : -1;
        return row >= 0 ? GetItemFromIndex(row) : nullptr;
    }
    default: return nullptr;
    }
}

// Walks in tree order, not row order, so it also finds items under collapsed parents.
HTREEITEM COXTreeCtrl::GetNextHiddenItem(HTREEITEM hItem) const {
    COXTreeItem* item = ToItem(hItem);
    for (COXTreeItem* p = item ? item->GetNextInTree() : nullptr; p; p = p->GetNextInTree())
        if (p->IsHidden())
            return p->Handle();
    return nullptr;
}

// Walks backwards in tree order and stops before reaching the root.
HTREEITEM COXTreeCtrl::GetPrevHiddenItem(HTREEITEM hItem) const {
    COXTreeItem* item = ToItem(hItem);
    for (COXTreeItem* p = item ? item->GetPrevInTree() : nullptr; p && p != &m_xRootItem; p = p->GetPrevInTree())
        if (p->IsHidden())
            return p->Handle();
    return nullptr;
}

// TVGN_CARET with null or the root clears every selected row. TVGN_DROPHILITE with null or the
// root clears the drop highlight. Any other code returns FALSE.
BOOL COXTreeCtrl::SelectItem(HTREEITEM hItem, UINT nCode) {
    COXTreeItem* item = ToItem(hItem);
    switch (nCode) {
    case TVGN_CARET: {
        if (item == nullptr || item == &m_xRootItem) {
            // After a row is cleared, GetNextItem from that row still finds the next selected one
            // after it.
            for (int row = CListCtrl::GetNextItem(-1, LVNI_SELECTED); row >= 0;
                 row = CListCtrl::GetNextItem(row, LVNI_SELECTED))
                CListCtrl::SetItemState(row, 0, LVIS_SELECTED);
            return TRUE;
        }
        const int row = GetItemIndex(hItem);
        // An item without a row cannot be selected; EnsureVisible has to run first.
        if (row < 0)
            return FALSE;
        if (!HasMultiSel())
            for (int other = CListCtrl::GetNextItem(-1, LVNI_SELECTED); other >= 0;
                 other = CListCtrl::GetNextItem(other, LVNI_SELECTED))
                if (other != row)
                    CListCtrl::SetItemState(other, 0, LVIS_SELECTED);
        CListCtrl::SetItemState(row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        // The stored bit is set for completeness, but GetItem reads selection from the row.
        item->m_tvi.state |= TVIS_SELECTED;
        return TRUE;
    }
    case TVGN_DROPHILITE:
        if (item == nullptr || item == &m_xRootItem) {
            if (m_pDropHilight) {
                COXTreeItem* old = m_pDropHilight;
                old->m_tvi.state &= ~TVIS_DROPHILITED;
                m_pDropHilight = nullptr;
                RedrawItemRow(old);
                UpdateWindow();
            }
            return TRUE;
        }
        return SetItemState(hItem, TVIS_DROPHILITED, TVIS_DROPHILITED);
    default: return FALSE;
    }
}

// Unhides the item and its hidden ancestors and expands the collapsed ones, then scrolls its row
// into view.
BOOL COXTreeCtrl::EnsureVisible(HTREEITEM hItem) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr || item == &m_xRootItem)
        return FALSE;
    if (!item->IsVisible()) {
        if (item->IsHidden())
            HideItem(hItem, FALSE);
        CArray<COXTreeItem*, COXTreeItem*> closed;
        for (COXTreeItem* p = item->pxParent; p && p != &m_xRootItem; p = p->pxParent) {
            // The climb stops at the first ancestor that is already shown and expanded, because
            // everything above it is in place.
            if (p->IsVisible() && p->m_bExpand)
                break;
            if (p->IsHidden())
                HideItem(p->Handle(), FALSE);
            if (!p->m_bExpand)
                closed.Add(p);
        }
        // Expands from the top down so each parent already has a row when its children's rows are
        // inserted. Example: collapsed A holds collapsed B, which holds the item; closed is [B,
        // A], so A is expanded first, then B.
        for (INT_PTR i = closed.GetSize() - 1; i >= 0; --i)
            Expand(closed[i]->Handle(), TVE_EXPAND);
    }
    // Still FALSE if an expansion was refused by the parent and the item got no row.
    const int row = GetItemIndex(hItem);
    return row >= 0 && CListCtrl::EnsureVisible(row, FALSE);
}

// Scrolls by whole rows without selecting anything. Example: top row 3, target row 10, rows 18
// pixels high gives a scroll of 126 pixels down.
BOOL COXTreeCtrl::SelectSetFirstVisible(HTREEITEM hItem) {
    const int row = GetItemIndex(hItem);
    if (row < 0)
        return FALSE;
    CRect rect;
    CListCtrl::GetItemRect(row, &rect, LVIR_BOUNDS);
    return Scroll(CSize(0, (row - GetTopIndex()) * rect.Height()));
}

BOOL COXTreeCtrl::HideItem(HTREEITEM hItem, BOOL bHide) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr || item == &m_xRootItem)
        return FALSE;
    // Asking for the state the item already has succeeds without any change.
    if (item->IsHidden() == bHide)
        return TRUE;
    SetRedraw(FALSE);
    // Rows are removed before the hidden flag is set, and inserted after it is cleared, because
    // ShowItemRows checks the flag.
    if (bHide) {
        if (m_hWnd)
            HideItemRows(item);
        item->SetHidden(TRUE);
    } else {
        item->SetHidden(FALSE);
        if (m_hWnd)
            ShowItemRows(item);
    }
    SetRedraw(TRUE);
    // The lines of the rows above it follow.
    if (m_hWnd && item->pxPrev) {
        const int from = GetItemIndex(item->pxPrev->Handle());
        // from is the previous sibling's row and to is the last row above the item's place. For an
        // expanded previous sibling, its whole block is redrawn.
        const int to = std::max(from, FindRowAbove(item));
        if (from >= 0)
            RedrawItems(from, to);
    }
    return TRUE;
}

BOOL COXTreeCtrl::IsItemHidden(HTREEITEM hItem) const {
    COXTreeItem* item = ToItem(hItem);
    return item && item->IsHidden();
}

// Copies the item, and its subtree when bRecursive is set, under a new parent in this tree. The
// copy starts neither selected nor drop-highlighted.
BOOL COXTreeCtrl::CopyItem(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hInsertAfter, BOOL bRecursive,
                           HTREEITEM* pNewItem) {
    COXTreeItem* item = ToItem(hItem);
    COXTreeItem* parent = ToItem(ResolveParent(hNewParent));
    if (item == nullptr || item == &m_xRootItem || parent == nullptr)
        return FALSE;
    // A recursive copy into the item itself or into one of its descendants is refused.
    if (bRecursive && (parent == item || parent->IsDescendantOf(item)))
        return FALSE;
    COXTreeItem* copy = parent->CopySubtree(item, hInsertAfter, bRecursive);
    copy->m_tvi.state &= ~(TVIS_SELECTED | TVIS_DROPHILITED);
    // Counts the copied descendants by walking in tree order from the copy's first child until the
    // walk reaches the copy's next sibling.
    for (COXTreeItem* p = copy->pxFirstChild; p && p != copy->pxNext; p = p->GetNextInTree())
        ++m_nItemsCount;
    ++m_nItemsCount;
    if (pNewItem)
        *pNewItem = copy->Handle();
    if (parent->m_tvi.cChildren == 0)
        parent->m_tvi.cChildren = 1;
    if (m_hWnd) {
        SetRedraw(FALSE);
        // Only a copy that is visible gets rows; a copy under a collapsed parent waits for the
        // expansion.
        if (copy->IsVisible())
            ShowItemRows(copy);
        SetRedraw(TRUE);
        if (parent != &m_xRootItem)
            RedrawItemRow(parent);
    }
    return TRUE;
}

// Moves an item and its subtree under a new parent, in this tree or in pTargetTree. Its rows leave
// this list and are rebuilt in the target's list.
BOOL COXTreeCtrl::MoveItem(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hInsertAfter, COXTreeCtrl* pTargetTree) {
    COXTreeCtrl* target = pTargetTree ? pTargetTree : this;
    COXTreeItem* item = ToItem(hItem);
    COXTreeItem* parent = target->ToItem(ResolveParent(hNewParent));
    if (item == nullptr || item == &m_xRootItem || parent == nullptr)
        return FALSE;
    // Inserting an item after itself is treated as done.
    if (hInsertAfter == hItem)
        return TRUE;
    // Moving an item into itself or into its own subtree would detach it from the tree, so it is
    // refused.
    if (parent == item || parent->IsDescendantOf(item))
        return FALSE;
    SetRedraw(FALSE);
    if (target != this)
        target->SetRedraw(FALSE);
    if (m_hWnd)
        HideItemRows(item);
    COXTreeItem* oldParent = item->pxParent;
    item->Unlink();
    // An old parent left without children loses its button.
    if (oldParent && oldParent != &m_xRootItem && !oldParent->HasChildren())
        oldParent->m_tvi.cChildren = 0;
    if (hInsertAfter == TVI_SORT)
        hInsertAfter = parent->FindSortedPosition(item->m_tvi.pszText, TRUE);
    parent->AddChild(item, hInsertAfter);
    if (parent->m_tvi.cChildren == 0)
        parent->m_tvi.cChildren = 1;
    if (target != this) {
        // Starts at 1 for the item itself and adds each descendant, so both trees' m_nItemsCount
        // stay right when the subtree changes trees.
        int moved = 1;
        for (COXTreeItem* p = item->pxFirstChild; p && p != item->pxNext && p->IsDescendantOf(item);
             p = p->GetNextInTree())
            ++moved;
        m_nItemsCount -= moved;
        target->m_nItemsCount += moved;
    }
    if (target->m_hWnd)
        target->ShowItemRows(item);
    if (target != this)
        target->SetRedraw(TRUE);
    SetRedraw(TRUE);
    if (m_hWnd && oldParent && oldParent != &m_xRootItem)
        RedrawItemRow(oldParent);
    return TRUE;
}

// Expanding and sorting.

BOOL COXTreeCtrl::NotifyExpand(UINT nCode, COXTreeItem* pItem, UINT nAction) {
    // Returns TRUE when the parent replies nonzero, which for TVN_ITEMEXPANDING means the change
    // is refused.
    NMTREEVIEW info{};
    info.action = nAction;
    info.itemNew = pItem->m_tvi;
    info.itemNew.mask = TVIF_HANDLE;
    info.itemNew.hItem = pItem == &m_xRootItem ? TVI_ROOT : pItem->Handle();
    return Notify(&info.hdr, nCode) != 0;
}

// Without a window, no notifications are sent and the item's Expand receives no control. With a
// window, a nonzero reply to TVN_ITEMEXPANDING stops the change and returns FALSE.
BOOL COXTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
    COXTreeItem* item = ToItem(hItem);
    if (item == nullptr)
        return FALSE;
    if (m_hWnd && NotifyExpand(TVN_ITEMEXPANDING, item, nCode))
        return FALSE;
    SetRedraw(FALSE);
    item->Expand(nCode, m_hWnd ? this : nullptr);
    SetRedraw(TRUE);
    if (m_hWnd) {
        RedrawItemRow(item);
        // The reply to TVN_ITEMEXPANDED is ignored.
        NotifyExpand(TVN_ITEMEXPANDED, item, nCode);
    }
    return TRUE;
}

// Sorts the children of an item, or of the root when hItem is null. While sorting, the children's
// rows are removed and the item is marked collapsed; afterwards the rows are inserted again in the
// new order.
BOOL COXTreeCtrl::SortChildren(HTREEITEM hItem, int nCol, BOOL bAscending, PFNTVCOMPARE lpfnCompare, LPARAM lParam) {
    COXTreeItem* item = ToItem(ResolveParent(hItem));
    if (item == nullptr)
        return FALSE;
    // The header shows the sort column and direction, 1 for ascending and -1 for descending.
    if (m_wndHdr.m_hWnd)
        m_wndHdr.SetSortColumn(nCol, bAscending ? 1 : -1);
    BeginWaitCursor();
    SetRedraw(FALSE);
    const BOOL wasExpanded = item->m_bExpand;
    if (wasExpanded && m_hWnd) {
        item->RemoveDescendantRows(this);
        item->m_bExpand = FALSE;
    }
    // Compare function priority: the one passed in, then one registered for the column, then the
    // default.
    if (lpfnCompare == nullptr) {
        auto found = m_compareByColumn.find(nCol);
        lpfnCompare = found != m_compareByColumn.end() ? found->second : m_lpfnDefaultCompare;
    }
    item->SortChildren(nCol, item != &m_xRootItem, bAscending, lpfnCompare, lParam);
    if (wasExpanded) {
        item->m_bExpand = TRUE;
        if (m_hWnd && (item == &m_xRootItem || item->IsVisible())) {
            // The root's row -1 puts the first child back at row 0.
            const int row = item == &m_xRootItem ? -1 : GetItemIndex(item->Handle());
            item->InsertVisibleChildRows(this, row + 1);
        }
    }
    SetRedraw(TRUE);
    EndWaitCursor();
    return TRUE;
}

BOOL COXTreeCtrl::SortChildrenCB(LPTVSORTCB pSort, int nCol) {
    if (pSort == nullptr)
        return FALSE;
    // Always sorts ascending.
    return SortChildren(pSort->hParent, nCol, TRUE, pSort->lpfnCompare, pSort->lParam);
}

// Columns.

int COXTreeCtrl::InsertColumn(int nCol, LPCTSTR lpszHeading, int nFormat, int nWidth, int nSubItem) {
    return CListCtrl::InsertColumn(nCol, lpszHeading, nFormat, nWidth, nSubItem);
}

// Counts columns by asking for each one until a request fails; returns 0 when there is no window.
int COXTreeCtrl::GetColumnsCount() const {
    LVCOLUMN column{};
    column.mask = LVCF_WIDTH;
    int count = 0;
    while (m_hWnd && CListCtrl::GetColumn(count, &column))
        ++count;
    return count;
}

BOOL COXTreeCtrl::DeleteColumn(int nCol) {
    // The list column goes first; the items' sub-items are only updated if that succeeds.
    if (!CListCtrl::DeleteColumn(nCol))
        return FALSE;
    for (COXTreeItem* p = m_xRootItem.pxFirstChild; p; p = p->GetNextInTree())
        p->DeleteColumn(nCol);
    return TRUE;
}

UINT COXTreeCtrl::GetColumnFormat(int nCol) const {
    LVCOLUMN column{};
    column.mask = LVCF_FMT;
    if (!CListCtrl::GetColumn(nCol, &column))
        return LVCFMT_LEFT;
    // Keeps only the justification bits; a missing column reads as left-aligned.
    return static_cast<UINT>(column.fmt) & LVCFMT_JUSTIFYMASK;
}

// Sets a column to its widest row text plus a 6-pixel margin. Column 0 also adds the row's indent
// and, for rows with an image, the width of image 0. Example: text 80, indent 32, image 16 gives
// 134.
void COXTreeCtrl::FitColumnToContents(int nCol) {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    int widest = 0;
    for (int row = 0; row < static_cast<int>(GetCount()); ++row) {
        COXTreeItem* item = GetItemFromRow(row);
        int width = dc.GetTextExtent(item->GetSubItemText(nCol)).cx + 6;
        if (nCol == 0) {
            width += GetItemIndent(item);
            if (CImageList* images = GetImageList(TVSIL_NORMAL); images && item->m_tvi.iImage >= 0) {
                IMAGEINFO info{};
                // Every image in the list is assumed to be as wide as image 0.
                images->GetImageInfo(0, &info);
                width += info.rcImage.right - info.rcImage.left;
            }
        }
        widest = std::max(widest, width);
    }
    dc.SelectObject(old);
    SetColumnWidth(nCol, widest);
}

// The tree's normal images are the list's small images, its state images are the list's state
// images, and any other kind gives null.
CImageList* COXTreeCtrl::SetImageList(CImageList* pImageList, int nWhich) {
    if (nWhich == TVSIL_NORMAL)
        return CListCtrl::SetImageList(pImageList, LVSIL_SMALL);
    if (nWhich == TVSIL_STATE)
        return CListCtrl::SetImageList(pImageList, LVSIL_STATE);
    return nullptr;
}

CImageList* COXTreeCtrl::GetImageList(int nWhich) const {
    if (nWhich == TVSIL_NORMAL)
        return CListCtrl::GetImageList(LVSIL_SMALL);
    if (nWhich == TVSIL_STATE)
        return CListCtrl::GetImageList(LVSIL_STATE);
    return nullptr;
}

// Returns FALSE for an item without a row. With bTextOnly, the rectangle is the label part (part
// 3); otherwise it is the whole row.
BOOL COXTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) {
    const int row = GetItemIndex(hItem);
    if (row < 0 || lpRect == nullptr)
        return FALSE;
    if (bTextOnly)
        return GetItemPartRect(3, ToItem(hItem), lpRect);
    return CListCtrl::GetItemRect(row, lpRect, LVIR_BOUNDS);
}

// Parts are tried in order: 0 button, 1 icon, 2 state icon, 3 label. In commctrl.h, TVHT_ONITEM is
// the union of the icon, label and state-icon bits, so every result except the indent matches a
// test for any of those bits.
HTREEITEM COXTreeCtrl::HitTest(CPoint point, UINT* pFlags) {
    UINT listFlags = 0;
    const int row = CListCtrl::HitTest(point, &listFlags);
    UINT flags = TVHT_NOWHERE;
    HTREEITEM hItem = nullptr;
    if (row >= 0) {
        COXTreeItem* item = GetItemFromRow(row);
        hItem = item->Handle();
        CRect part;
        flags = TVHT_NOWHERE;
        struct Part {
            int part;
            UINT flag;
        };
        const Part parts[] = {{0, TVHT_ONITEMBUTTON}, {1, TVHT_ONITEMICON}, {2, TVHT_ONITEMSTATEICON},
                              {3, TVHT_ONITEMLABEL}};
        for (const Part& p : parts)
            if (GetItemPartRect(p.part, item, &part) && !part.IsRectEmpty() && part.PtInRect(point)) {
                flags = p.flag == TVHT_ONITEMBUTTON ? TVHT_ONITEM | TVHT_ONITEMBUTTON : TVHT_ONITEM;
                break;
            }
        if (flags == TVHT_NOWHERE) {
            CRect rowRect;
            CListCtrl::GetItemRect(row, &rowRect, LVIR_BOUNDS);
            // To the right of the indent but outside every part still counts as on the item. Only
            // the indent area reports TVHT_ONITEMINDENT.
            if (point.x >= GetItemIndent(item))
                flags = TVHT_ONITEM | TVHT_TORIGHT;
            else
                flags = TVHT_ONITEMINDENT;
            (void)rowRect;
        }
    } else {
        // With no row under the point, the list's position flags are translated to the tree's.
        if (listFlags & LVHT_ABOVE)
            flags = TVHT_ABOVE;
        else if (listFlags & LVHT_BELOW)
            flags = TVHT_BELOW;
        else if (listFlags & LVHT_TOLEFT)
            flags = TVHT_TOLEFT;
        else if (listFlags & LVHT_TORIGHT)
            flags = TVHT_TORIGHT;
    }
    if (pFlags)
        *pFlags = flags;
    return hItem;
}

// Needs TVS_EDITLABELS, a row and an existing column. It aims the column choice in
// OnBeginLabelEdit by storing the middle of that cell's text as the last click. Returns the edit
// only for plain text editing; combo and calendar editors give null.
CEdit* COXTreeCtrl::EditLabel(HTREEITEM hItem, int nCol) {
    const int row = GetItemIndex(hItem);
    if (!(m_dwTCStyle & TVS_EDITLABELS) || row < 0 || nCol < 0 || nCol >= GetColumnsCount())
        return nullptr;
    // The point that picks the column is the middle of the cell's text: the middle of the
    // cell itself misses a short text, and the edit would be refused.
    CRect text;
    if (!GetCellTextRect(ToItem(hItem), nCol, &text))
        return nullptr;
    m_ptLastClick = text.CenterPoint();
    SetFocus();
    HWND edit = reinterpret_cast<HWND>(SendMessage(LVM_EDITLABEL, static_cast<WPARAM>(row)));
    return edit && edit == m_wndEdit.m_hWnd ? &m_wndEdit : nullptr;
}

// Adds up the widths of the earlier columns from the row's left edge. Example: widths 100 and 80
// put column 2 at left + 180.
CRect COXTreeCtrl::GetCellRect(int nRow, int nCol) const {
    CRect rowRect;
    CListCtrl::GetItemRect(nRow, &rowRect, LVIR_BOUNDS);
    int left = rowRect.left;
    for (int c = 0; c < nCol; ++c)
        left += GetColumnWidth(c);
    return CRect(left, rowRect.top, left + GetColumnWidth(nCol), rowRect.bottom);
}

// The rectangle of a cell's text: its width, at most what the cell leaves after indent and
// images, placed by the column's alignment; a narrow one is grown to be hit at all.
BOOL COXTreeCtrl::GetCellTextRect(COXTreeItem* pItem, int nCol, CRect* pRect) {
    // Fails for columns beyond the last one and for sub-item cells without a record. Column 0 uses
    // the label part.
    const int row = GetItemIndex(pItem->Handle());
    if (row < 0 || nCol < 0 || nCol >= GetColumnsCount() || (nCol != 0 && pItem->GetSubItem(nCol) == nullptr))
        return FALSE;
    CRect text;
    if (nCol == 0) {
        GetItemPartRect(3, pItem, &text);
    } else {
        text = GetCellRect(row, nCol);
        if (pItem->GetSubItemImage(nCol) >= 0)
            if (CImageList* images = GetImageList(TVSIL_NORMAL)) {
                IMAGEINFO info{};
                images->GetImageInfo(0, &info);
                text.left += info.rcImage.right - info.rcImage.left;
            }
        CClientDC dc(this);
        CFont* old = dc.SelectObject(pItem->HasFont(nCol) ? pItem->GetFont(nCol) : GetFont());
        const int width = std::min<int>(dc.GetTextExtent(pItem->GetSubItemText(nCol)).cx + 4, text.Width());
        dc.SelectObject(old);
        switch (GetColumnFormat(nCol)) {
        case LVCFMT_RIGHT: text.left = text.right - width; break;
        case LVCFMT_CENTER:
            // Example: a 100-pixel cell with 40-pixel text gives left + 30 to left + 70.
            text.left = text.left + (text.Width() - width) / 2;
            text.right = text.left + width;
            break;
        default: text.right = text.left + width; break;
        }
    }
    // Example: a 4-pixel text rectangle grows to 12 pixels wide and 8 pixels taller.
    if (text.Width() < 6)
        text.InflateRect(4, 4);
    *pRect = text;
    return TRUE;
}

// The column under a point of the item's row, when the point lies in that cell's text.
int COXTreeCtrl::GetColumnFromPoint(CPoint point, COXTreeItem* pItem, CRect* pTextRect) {
    const int row = GetItemIndex(pItem->Handle());
    if (row < 0)
        return -1;
    const int columns = GetColumnsCount();
    for (int col = 0; col < columns; ++col) {
        CRect cell = GetCellRect(row, col);
        if (point.x < cell.left || point.x >= cell.right)
            continue;
        CRect text;
        if (!GetCellTextRect(pItem, col, &text) || !text.PtInRect(point))
            return -1;
        if (pTextRect)
            *pTextRect = text;
        return col;
    }
    return -1;
}

// Editing.

BOOL COXTreeCtrl::OnBeginLabelEdit(NMLVDISPINFO* pInfo, LRESULT* pResult) {
    COXTreeItem* item = GetItemFromRow(pInfo->item.iItem);
    NMTVDISPINFO info{};
    info.item.mask = TVIF_HANDLE | TVIF_PARAM;
    // The row number travels in hItem and the item in lParam, as receivers expect.
    info.item.hItem = reinterpret_cast<HTREEITEM>(static_cast<INT_PTR>(pInfo->item.iItem));
    info.item.lParam = reinterpret_cast<LPARAM>(item);
    *pResult = Notify(&info.hdr, TVN_BEGINLABELEDIT);
    if (*pResult)
        return TRUE;
    if (m_pActiveEditWnd) {
        *pResult = 1;
        return TRUE;
    }
    if (item == nullptr || item == &m_xRootItem || item->IsDisabled()) {
        *pResult = 1;
        return TRUE;
    }
    CRect text;
    // m_ptLastClick comes from OnLButtonDown or from EditLabel, so this decides which column is
    // edited.
    const int col = GetColumnFromPoint(m_ptLastClick, item, &text);
    if (col < 0 || item->GetEditMode(col) == OXET_NOEDIT) {
        *pResult = 1;
        return TRUE;
    }
    const HWND edit = reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL));
    // OnEndLabelEdit later writes the text to this column.
    m_nEditColumn = col;
    LRESULT result = 0;
    // StartEditing answers 0 when the list's own edit, subclassed here, does the editing, and 1
    // when a combo or calendar of this class takes its place.
    m_pActiveEditWnd = StartEditing(edit, item, text, col, &result);
    *pResult = result;
    // A parent that answers WM_OX_ISFLAT with nonzero gets no plain text editing: the list's edit
    // is cancelled.
    if (result == 0 && IsFlat())
        *pResult = 1;
    // When the list's edit is cancelled, the subclass is released so m_wndEdit does not hold a
    // window that is about to disappear.
    if (*pResult && m_pActiveEditWnd == &m_wndEdit) {
        if (m_wndEdit.m_hWnd)
            m_wndEdit.UnsubclassWindow();
        m_pActiveEditWnd = nullptr;
    }
    return TRUE;
}

// Computes the cell, scrolls it into view, and opens the editor the cell's edit mode names.
CWnd* COXTreeCtrl::StartEditing(HWND hEditWnd, COXTreeItem* pItem, CRect rect, int nCol, LRESULT* pResult) {
    const int row = GetItemIndex(pItem->Handle());
    CRect cell = GetCellRect(row, nCol);
    // In column 0, editing starts at the label, after the indent and images.
    if (nCol == 0)
        cell.left = rect.left;
    else if (pItem->GetSubItemImage(nCol) >= 0)
        if (CImageList* images = GetImageList(TVSIL_NORMAL)) {
            IMAGEINFO info{};
            images->GetImageInfo(0, &info);
            cell.left += info.rcImage.right - info.rcImage.left;
        }
    CRect client;
    GetClientRect(&client);
    // Example: a cell ending at 520 in a client 400 wide scrolls 120 pixels, and both rectangles
    // move 120 left to match.
    if (cell.right > client.right) {
        const int shift = cell.right - client.right;
        Scroll(CSize(shift, 0));
        cell.OffsetRect(-shift, 0);
        rect.OffsetRect(-shift, 0);
    }
    const CString text = pItem->GetSubItemText(nCol);
    switch (pItem->GetEditMode(nCol)) {
    // Plain text editing uses the list's own edit window, subclassed here; *pResult 0 lets the
    // list keep it.
    case OXET_EDIT: {
        *pResult = 0;
        if (hEditWnd == nullptr)
            return nullptr;
        if (m_wndEdit.m_hWnd)
            m_wndEdit.UnsubclassWindow();
        m_wndEdit.SubclassWindow(hEditWnd);
        m_wndEdit.Reset();
        const UINT format = GetColumnFormat(nCol);
        // 0 is left, 1 is centre and 2 is right alignment. The edit's anchor x is the cell's
        // matching edge or middle.
        const int alignment = format == LVCFMT_RIGHT ? 2 : format == LVCFMT_CENTER ? 1 : 0;
        const int x = alignment == 2 ? cell.right : alignment == 1 ? cell.CenterPoint().x : cell.left;
        // TVOXS_FIXEDEDIT keeps the edit inside the cell; otherwise it may grow up to the client's
        // edges.
        if (m_dwExStyle & TVOXS_FIXEDEDIT)
            m_wndEdit.FixToCell(cell.right, cell.bottom);
        else
            m_wndEdit.LimitToClient(client.right, client.bottom);
        m_wndEdit.SetPosition(x, cell.top, alignment);
        m_wndEdit.SetWindowText(text);
        m_wndEdit.SetWindowPos(nullptr, x, cell.top, cell.Width(), cell.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        // The edit's text stands where the cell's text stood: the anchor moves by the
        // distance between the two (across only for left-aligned text, which starts at it).
        const CSize offset =
            GetCellTextOffset(nCol, cell.Height(), pItem->HasFont(nCol) ? pItem->GetFont(nCol) : nullptr);
        CRect placed;
        m_wndEdit.GetWindowRect(&placed);
        ScreenToClient(&placed);
        const CPoint origin = placed.TopLeft() + m_wndEdit.GetTextOrigin();
        // Example: cell.left 50, text offset 4 and edit text origin 52 give dx 2. Centred and
        // right-aligned edits keep their anchor across.
        const int dx = alignment == 0 ? cell.left + offset.cx - origin.x : 0;
        const int dy = cell.top + offset.cy - origin.y;
        if (dx != 0 || dy != 0) {
            m_wndEdit.SetPosition(x + dx, cell.top + dy, alignment);
            m_wndEdit.SetWindowPos(nullptr, x + dx, cell.top + dy, cell.Width(), cell.Height(),
                                   SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return &m_wndEdit;
    }
    // The combo replaces the list's edit, so *pResult 1 cancels the list's own edit.
    case OXET_COMBO: {
        *pResult = 1;
        const int rowHeight = cell.Height();
        CRect drop(cell.left, cell.top, cell.right, cell.top + rowHeight * kComboDropRows);
        if (!m_wndCombo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | CBS_DROPDOWNLIST, drop, this,
                               kComboId))
            return nullptr;
        // The editor takes the font the rows are drawn in (a list without a font of its
        // own draws in the GUI font) and is no taller than the row it covers.
        m_wndCombo.SetFont(GetRowFont());
        CRect rectField;
        m_wndCombo.GetWindowRect(&rectField);
        // The field's borders are its window height minus its item height. Example: a 24-pixel
        // field with 18-pixel items has 6 pixels of borders; in a 20-pixel row the item height
        // becomes 14.
        const int nFieldBorders = rectField.Height() - m_wndCombo.GetItemHeight(-1);
        if (rectField.Height() > rowHeight && rowHeight > nFieldBorders)
            m_wndCombo.SetItemHeight(-1, static_cast<UINT>(rowHeight - nFieldBorders));
        m_wndCombo.Init(pItem, row, nCol);
        m_wndCombo.SetFocus();
        return &m_wndCombo;
    }
    // The calendar covers exactly the cell.
    case OXET_CALENDAR: {
        *pResult = 1;
        if (!m_wndCal.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, cell, this, kCalendarId))
            return nullptr;
        m_wndCal.Init(pItem, row, nCol);
        m_wndCal.SetFocus();
        return &m_wndCal;
    }
    // Modes without an editor cancel the list's edit and leave nothing active.
    default: *pResult = 1; return nullptr;
    }
}

// The editing state is cleared first, so a cancelled edit also ends it. A null pszText means the
// edit was cancelled, and the text is then left unchanged.
void COXTreeCtrl::OnEndLabelEdit(NMLVDISPINFO* pInfo) {
    const int col = m_nEditColumn;
    m_nEditColumn = -1;
    m_pActiveEditWnd = nullptr;
    // The list destroys its edit window itself, so a dead handle is detached rather than
    // unsubclassed.
    if (m_wndEdit.m_hWnd && !::IsWindow(m_wndEdit.m_hWnd))
        m_wndEdit.Detach();
    if (pInfo->item.iItem < 0 || pInfo->item.pszText == nullptr || col < 0)
        return;
    COXTreeItem* item = GetItemFromRow(pInfo->item.iItem);
    if (item == nullptr || item == &m_xRootItem)
        return;
    SetItemText(item->Handle(), pInfo->item.pszText, col);
}

// Item tips.

void COXTreeCtrl::GetItemTipInfo(WPARAM, ItemTipRecord* pRecord) {
    if (pRecord == nullptr)
        return;
    const CPoint point(pRecord->x, pRecord->y);
    const int row = CListCtrl::HitTest(point);
    COXTreeItem* item = row >= 0 ? GetItemFromRow(row) : nullptr;
    int col = -1;
    CRect cell;
    for (int c = 0; item && c < GetColumnsCount(); ++c) {
        const CRect span = GetCellRect(row, c);
        if (point.x >= span.left && point.x < span.right) {
            col = c;
            cell = span;
            break;
        }
    }
    if (item == nullptr || col < 0) {
        pRecord->result = TipNoItem;
        return;
    }
    if (col != 0 && item->GetSubItem(col) == nullptr) {
        pRecord->result = TipNoSuchCell;
        return;
    }
    // The text's area: after the indent and the images.
    CRect area = cell;
    // In column 0 the text starts where the image part ends.
    if (col == 0) {
        CRect image;
        GetItemPartRect(1, item, &image);
        area.left = image.right;
    } else if (item->GetSubItemImage(col) >= 0) {
        if (CImageList* images = GetImageList(TVSIL_NORMAL)) {
            IMAGEINFO info{};
            images->GetImageInfo(0, &info);
            area.left += info.rcImage.right - info.rcImage.left;
        }
    }
    if (!area.PtInRect(point)) {
        pRecord->result = TipNotOverText;
        return;
    }
    pRecord->row = row;
    pRecord->column = col;
    // Disabled items are drawn grey; otherwise the cell's own colour is used if it has one, else
    // the control's text colour.
    pRecord->textColor = item->IsDisabled()     ? ::GetSysColor(COLOR_GRAYTEXT)
                         : item->HasColor(col) ? item->GetColor(col)
                                               : GetTextColor();
    pRecord->backColor = kItemTipDefaultColor;
    pRecord->font = item->HasFont(col) ? item->GetFont(col) : GetFont();
    const CString text = GetItemText(item->Handle(), col);
    CRect inner = area;
    inner.DeflateRect(2, 0);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(pRecord->font);
    CRect measured = inner;
    dc.DrawText(text, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(old);
    const UINT format = GetColumnFormat(col);
    pRecord->alignment = format == LVCFMT_RIGHT ? TipAlignRight : format == LVCFMT_CENTER ? TipAlignCenter : TipAlignLeft;
    CRect client;
    GetClientRect(&client);
    CRect visible;
    visible.IntersectRect(&inner, &client);
    // Measures against the part of the cell inside the client, so a cell cut off by the window's
    // edge also gets a tip.
    if (measured.Width() <= visible.Width()) {
        pRecord->result = TipNotNeeded;
        return;
    }
    // Example: right-aligned, a 100-pixel inner area with 150 pixels of text gives a tip whose
    // right edge meets the inner right edge, extending 50 pixels to the left.
    CRect tip(inner.left, area.top, inner.left + measured.Width(), area.bottom);
    if (pRecord->alignment == TipAlignRight)
        tip.OffsetRect(inner.right - tip.right, 0);
    else if (pRecord->alignment == TipAlignCenter)
        tip.OffsetRect((inner.Width() - measured.Width()) / 2, 0);
    tip.InflateRect(2, 0);
    pRecord->rect = tip;
    // Copies at most limit - 1 characters and always terminates; a limit of 0 or less leaves the
    // text untouched.
    const int limit = std::min(pRecord->textLimit, kItemTipTextLimit);
    if (limit > 0) {
        std::strncpy(pRecord->text, text, static_cast<size_t>(limit - 1));
        pRecord->text[limit - 1] = 0;
    }
    pRecord->offset = 2;
    pRecord->result = TipShow;
}

// Column fitting.

void COXTreeCtrl::FitColumns() {
    if (!(m_dwExStyle & TVOXS_EXTENDCOLUMNS) || m_bFittingColumns)
        return;
    // Guards against a nested call while the widths are being set.
    m_bFittingColumns = TRUE;
    CRect client;
    GetClientRect(&client);
    const int columns = GetColumnsCount();
    int used = 0;
    for (int col = 0; col < columns; ++col) {
        int width = GetColumnWidth(col);
        if (col == columns - 1) {
            width = std::max(0, static_cast<int>(client.Width()) - used);
            if (width != GetColumnWidth(col))
                SetColumnWidth(col, width);
        } else if (used + width > client.Width()) {
            width = std::max(0, static_cast<int>(client.Width()) - used);
            SetColumnWidth(col, width);
        }
        used += width;
    }
    m_bFittingColumns = FALSE;
    // The parent is told afterwards, with the control's id and window.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_OX_COLUMNSFITTED, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(m_hWnd));
}

// Type-ahead search over the rows' first-column texts.
void COXTreeCtrl::TypeAhead(UINT nChar) {
    if (m_nSearchTimer) {
        KillTimer(m_nSearchTimer);
        m_nSearchTimer = 0;
    }
    m_sSearch += static_cast<TCHAR>(nChar);
    CString wanted = m_sSearch;
    wanted.MakeUpper();
    const int count = static_cast<int>(GetCount());
    const int focused = CListCtrl::GetNextItem(-1, LVNI_FOCUSED);
    // The first character searches from the row after the focused one; longer strings search from
    // the focused row itself, so a match that still fits stays selected. Example: focus on row 4
    // of 10; "b" tries 5 to 9, then 0 to 4; "be" starts at 4.
    int start = m_sSearch.GetLength() > 1 ? focused : focused + 1;
    if (start < 0)
        start = 0;
    for (int i = 0; i < count; ++i) {
        // Wraps past the last row back to row 0.
        const int row = (start + i) % count;
        COXTreeItem* item = GetItemFromRow(row);
        CString text = GetItemText(item->Handle(), 0);
        if (text.IsEmpty())
            continue;
        text.MakeUpper();
        // The key arrives as a virtual-key code, which for letters and digits is the uppercase
        // character, so the upper-cased text is compared byte by byte. Rows with an empty text are
        // skipped.
        if (std::strncmp(text, wanted, static_cast<size_t>(wanted.GetLength())) == 0) {
            SelectItem(item->Handle(), TVGN_CARET);
            CListCtrl::EnsureVisible(row, FALSE);
            break;
        }
    }
    m_nSearchTimer = SetTimer(kSearchTimer, kSearchDelay, nullptr);
}

// Input.

void COXTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    m_ptLastClick = point;
    UINT flags = 0;
    HTREEITEM hItem = HitTest(point, &flags);
    if (hItem && (flags & TVHT_ONITEMBUTTON)) {
        Expand(hItem, TVE_TOGGLE);
        return;
    }
    // A click on no row reaches the list only with multiple selection.
    if (hItem || HasMultiSel())
        DefWindowProc(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

// Toggles the item and then passes the double click to the list. Off every part, this happens only
// with TVOXS_PICKANYWHERE.
void COXTreeCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
    UINT flags = 0;
    HTREEITEM hItem = HitTest(point, &flags);
    const BOOL onPart = (flags & (TVHT_ONITEMBUTTON | TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)) != 0;
    if (hItem && (onPart || (m_dwExStyle & TVOXS_PICKANYWHERE))) {
        Expand(hItem, TVE_TOGGLE);
        DefWindowProc(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(point.x, point.y));
    }
}

// TRUE means the key was handled here and is kept from the list. Navigation keys go to the list,
// and Ctrl and Alt are swallowed.
BOOL COXTreeCtrl::OnKeyDown(UINT nChar) {
    if (IsNavigationKey(nChar))
        return FALSE;
    if (nChar == VK_CONTROL || nChar == VK_MENU)
        return TRUE;
    if (nChar == VK_RIGHT || nChar == VK_LEFT) {
        HTREEITEM hItem = GetSelectedItem();
        COXTreeItem* item = ToItem(hItem);
        if (item == nullptr)
            return TRUE;
        if (nChar == VK_RIGHT) {
            // Right expands a collapsed item that has children; on an expanded item it moves the
            // selection to the first child, but only if that child has a row.
            if (!item->m_bExpand && item->ItemHasChildren())
                Expand(hItem, TVE_EXPAND);
            else if (item->pxFirstChild && GetItemIndex(item->pxFirstChild->Handle()) >= 0) {
                SelectItem(nullptr, TVGN_CARET);
                SelectItem(item->pxFirstChild->Handle(), TVGN_CARET);
            }
        } else {
            // Left collapses an expanded item; otherwise it moves the selection to the parent,
            // unless the parent is the root, and scrolls the parent into view.
            if (item->m_bExpand && item->ItemHasChildren())
                Expand(hItem, TVE_COLLAPSE);
            else if (item->pxParent && item->pxParent != &m_xRootItem) {
                SelectItem(nullptr, TVGN_CARET);
                SelectItem(item->pxParent->Handle(), TVGN_CARET);
                CListCtrl::EnsureVisible(GetItemIndex(item->pxParent->Handle()), FALSE);
            }
        }
        return TRUE;
    }
    // Other keys feed the type-ahead search, but only when there are at least two rows.
    if (GetCount() >= 2)
        TypeAhead(nChar);
    return TRUE;
}

// Redraws only the selected rows, whose colours depend on whether the control has the focus.
void COXTreeCtrl::RedrawSelectedRows() {
    for (int row = CListCtrl::GetNextItem(-1, LVNI_SELECTED); row >= 0; row = CListCtrl::GetNextItem(row, LVNI_SELECTED))
        RedrawItems(row, row);
}

LRESULT COXTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A tree made with the item-tips style, or attached to a list made elsewhere, gets its
    // item tip at its first message after set-up.
    if (m_bHookPending && m_bInit && (m_dwExStyle & TVOXS_ITEMTIPS) && message != WM_DESTROY &&
        message != WM_NCDESTROY) {
        m_bHookPending = FALSE;
        m_xItemTip.Hook(this);
    }
    switch (message) {
    // The item-tip hook asks for a point's tip through this message.
    case WM_OX_GETITEMTIPINFO:
        GetItemTipInfo(wParam, reinterpret_cast<ItemTipRecord*>(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    // Right and middle clicks in the indent or below the rows are dropped, unless
    // TVOXS_PICKANYWHERE is set.
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        UINT flags = 0;
        HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &flags);
        const UINT parts = TVHT_ONITEMBUTTON | TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
        if (!(flags & parts) && !(m_dwExStyle & TVOXS_PICKANYWHERE))
            return 0;
        break;
    }
    case WM_KEYDOWN:
        if (OnKeyDown(static_cast<UINT>(wParam)))
            return 0;
        break;
    case WM_CHAR:
        // Typed characters feed the search, never the list's own.
        return 0;
    // The search string expires here; other timers go on to the list.
    case WM_TIMER:
        if (wParam == kSearchTimer) {
            KillTimer(kSearchTimer);
            m_nSearchTimer = 0;
            m_sSearch.Empty();
            return 0;
        }
        break;
    // Scrolling while an editor is open takes the focus from that editor back to the list.
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (m_pActiveEditWnd && ::IsWindow(m_pActiveEditWnd->m_hWnd))
            SetFocus();
        break;
    case WM_COMMAND:
        // An in-place editor losing the keyboard takes it out of the control: the
        // selected rows go back to the colours of a control without the focus.
        if ((HIWORD(wParam) == EN_KILLFOCUS || HIWORD(wParam) == CBN_KILLFOCUS) &&
            ::IsChild(m_hWnd, reinterpret_cast<HWND>(lParam)))
            RedrawSelectedRows();
        break;
    // The refit is posted, so it runs after the list has finished its own sizing.
    case WM_SIZE: {
        const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
        if (m_dwExStyle & TVOXS_EXTENDCOLUMNS)
            PostMessage(WM_OX_COLUMNSFITTED);
        return result;
    }
    case WM_OX_COLUMNSFITTED: FitColumns(); return 0;
    // The header's owner-drawn items are painted by the subclassed header.
    case WM_DRAWITEM: {
        auto* draw = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        if (draw && draw->CtlType == ODT_HEADER && m_wndHdr.m_hWnd && draw->hwndItem == m_wndHdr.m_hWnd) {
            m_wndHdr.DrawItem(draw);
            return TRUE;
        }
        break;
    }
    // A header created after set-up is subclassed when it appears, recognised by its control id 0.
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_CREATE && !m_wndHdr.m_hWnd) {
            HWND child = reinterpret_cast<HWND>(lParam);
            if (::GetDlgCtrlID(child) == 0)
                m_wndHdr.SubclassWindow(child);
        }
        break;
    case WM_STYLECHANGED:
        if (wParam == static_cast<WPARAM>(GWL_STYLE))
            m_dwTCStyle = (m_dwTCStyle & 0xFFFF0000) | (reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew & 0xFFFF);
        break;
    // Unhooks the tip, stops the search timer and destroys the combo and calendar editors before
    // the list goes away.
    case WM_DESTROY:
        m_xItemTip.Unhook();
        if (m_nSearchTimer) {
            KillTimer(m_nSearchTimer);
            m_nSearchTimer = 0;
        }
        if (::IsWindow(m_wndCombo.m_hWnd))
            m_wndCombo.DestroyWindow();
        if (::IsWindow(m_wndCal.m_hWnd))
            m_wndCal.DestroyWindow();
        m_pActiveEditWnd = nullptr;
        break;
    default: break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

// With TVOXS_EXTENDCOLUMNS, the last column's width cannot be dragged, and any change to a
// column's width posts a refit.
BOOL COXTreeCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header && m_wndHdr.m_hWnd && header->hwndFrom == m_wndHdr.m_hWnd) {
        switch (header->code) {
        case HDN_BEGINTRACKA:
        case HDN_BEGINTRACKW:
            if ((m_dwExStyle & TVOXS_EXTENDCOLUMNS) &&
                reinterpret_cast<NMHEADER*>(lParam)->iItem == GetColumnsCount() - 1) {
                *pResult = 1;
                return TRUE;
            }
            break;
        case HDN_ITEMCHANGINGA:
        case HDN_ITEMCHANGINGW:
        case HDN_TRACKA:
        case HDN_TRACKW:
            if (m_dwExStyle & TVOXS_EXTENDCOLUMNS)
                PostMessage(WM_OX_COLUMNSFITTED);
            break;
        default: break;
        }
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

// Handles messages the list reflects back to itself: drawing, measuring, and its own
// notifications.
BOOL COXTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT ignored = 0;
    LRESULT* result = pResult ? pResult : &ignored;
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *result = TRUE;
        return TRUE;
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        // The first measurement records the list's own row height. Later ones raise rows to
        // m_nItemHeight but never lower them. Example: default 16 with a height of 24 gives
        // 24-pixel rows; a height of 12 leaves 16.
        if (m_nItemHeight == 0)
            m_nItemHeight = static_cast<int>(measure->itemHeight);
        else if (static_cast<int>(measure->itemHeight) < m_nItemHeight)
            measure->itemHeight = static_cast<UINT>(m_nItemHeight);
        *result = TRUE;
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header == nullptr || header->hwndFrom != m_hWnd)
            break;
        switch (header->code) {
        // The result decides whether the list's own edit goes ahead.
        case LVN_BEGINLABELEDIT: return OnBeginLabelEdit(reinterpret_cast<NMLVDISPINFO*>(lParam), result);
        case LVN_ENDLABELEDIT:
            OnEndLabelEdit(reinterpret_cast<NMLVDISPINFO*>(lParam));
            *result = 0;
            return FALSE;  // the parent hears of it too
        case NM_SETFOCUS:
        // FALSE lets the parent see focus changes too.
        case NM_KILLFOCUS: RedrawSelectedRows(); return FALSE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}
