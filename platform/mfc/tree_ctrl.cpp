/*
 * Wraps a tree-view control. Apart from Create, each call packs its arguments into a TVITEM, a
 * TVINSERTSTRUCT or plain message parameters, sends the matching TVM_ message and returns the
 * control's reply. The InsertItem overloads all funnel into the one that takes a TVINSERTSTRUCT.
 * The per-item getters and setters build a TVITEM that has TVIF_HANDLE plus the mask of the fields
 * they touch, then go through GetItem or SetItem. Items are known only by the HTREEITEM handles
 * the control gives out.
 */
#include "platform/mfc/tree_ctrl.h"

#include "platform/core/tchar_funcs.h"
#include "platform/mfc/control_wrapper_support.h"
#include "platform/mfc/defer_register.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The common-controls window classes are registered on first use; if that fails, no window is
    // created and FALSE comes back.
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    return CWnd::Create(WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}
HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct) {
    // The reply is the new item's handle, or null when the control could not insert it.
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, AsParam(lpInsertStruct)));
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    // Only the text is marked valid, so the control ignores the zero image, state and lParam
    // arguments passed on here.
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0,
                      hParent, hInsertAfter);
}
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    TVINSERTSTRUCT insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    insert.item.mask = nMask;
    // The cast only fits the structure's non-const text field.
    insert.item.pszText = const_cast<LPSTR>(lpszItem);
    insert.item.iImage = nImage;
    insert.item.iSelectedImage = nSelectedImage;
    insert.item.state = nState;
    insert.item.stateMask = nStateMask;
    insert.item.lParam = lParam;
    return InsertItem(&insert);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, AsParam(hItem)));
}
// Deleting TVI_ROOT removes every item of the tree in one message.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, AsParam(hItem)));
}
UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
UINT CTreeCtrl::GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
void CTreeCtrl::SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent); }
CImageList* CTreeCtrl::GetImageList(int nImageList) const {
    // nImageList picks which of the control's lists is meant, such as TVSIL_NORMAL or TVSIL_STATE,
    // and ImageListFrom wraps the handle the control returns.
    return ImageListFrom(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(nImageList)));
}
CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageList) {
    // The control answers with the list it held before, so the result is the previous list,
    // wrapped the same way as in GetImageList.
    return ImageListFrom(SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageList), AsParam(HandleOf(pImageList))));
}
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, nCode, AsParam(hItem)));
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
    TVITEM item{};
    // TVIF_HANDLE marks hItem as the item to read.
    item.mask = TVIF_CHILDREN | TVIF_HANDLE;
    item.hItem = hItem;
    // A failed read counts as having no children.
    return GetItem(&item) && item.cChildren != 0;
}
BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode) {
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, nCode, AsParam(hItem)));
}
BOOL CTreeCtrl::GetItem(TVITEM* pItem) const { return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, AsParam(pItem))); }
BOOL CTreeCtrl::SetItem(TVITEM* pItem) { return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, AsParam(pItem))); }
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    // The lambda fills the buffer it is given, of size characters, and returns the length of the
    // text now in it; a failed read returns 0.
    return ReadGrowing([&](char* buffer, int size) {
        TVITEM item{};
        item.mask = TVIF_TEXT | TVIF_HANDLE;
        item.hItem = hItem;
        item.pszText = buffer;
        item.cchTextMax = size;
        // Emptied first, so a failed read leaves an empty string rather than old bytes.
        buffer[0] = '\0';
        if (!GetItem(&item)) {
            return 0;
        }
        // The control may hand back its own text instead of filling the buffer.
        if (item.pszText != buffer) {
            // lstrcpyn copies at most size - 1 characters and terminates the buffer, so a longer
            // text is cut to fit.
            lstrcpyn(buffer, item.pszText, size);
        }
        return lstrlen(buffer);
    });
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
    TVITEM item{};
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = hItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    return SetItem(&item);
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
    TVITEM item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    item.hItem = hItem;
    BOOL ok = GetItem(&item);
    if (ok) {
        nImage = item.iImage;
        nSelectedImage = item.iSelectedImage;
    }
    return ok;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
    TVITEM item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    item.hItem = hItem;
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    return SetItem(&item);
}
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
    // Unlike the other item messages, this one takes the item in wParam and the mask in lParam;
    // the reply holds only the state bits under nStateMask.
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, AsWParam(hItem), nStateMask));
}
BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
    TVITEM item{};
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = hItem;
    item.state = nState;
    item.stateMask = nStateMask;
    return SetItem(&item);
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
    TVITEM item{};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = hItem;
    // A failed read gives 0, the same value as an item whose data was never set.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
    TVITEM item{};
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = hItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&item);
}
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
    // The control reads the item's handle from the first bytes of the rectangle.
    *reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
    // bTextOnly TRUE asks for the rectangle of the label alone, FALSE for the item's whole row.
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), AsParam(lpRect)));
}
// The state image index sits in bits 12 to 15 and is shifted back down here: 0x2000 >> 12 is 2,
// minus 1 is 1, so TRUE; 0x1000 gives 0, so FALSE.
BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const {
    // State image 2 is the ticked box, 1 the empty one.
    return ((GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) - 1) != 0 ? TRUE : FALSE;
}
BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck) {
    // TRUE stores 2 << 12 = 0x2000 and FALSE stores 1 << 12 = 0x1000; the TVIS_STATEIMAGEMASK mask
    // leaves every other state bit as it was.
    return SetItemState(hItem, static_cast<UINT>(fCheck ? 2 : 1) << 12, TVIS_STATEIMAGEMASK);
}
UINT CTreeCtrl::GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
HWND CTreeCtrl::EditLabel(HTREEITEM hItem) {
    return reinterpret_cast<HWND>(SendMessage(TVM_EDITLABEL, 0, AsParam(hItem)));
}
BOOL CTreeCtrl::EndEditLabelNow(BOOL fCancelWithoutSave) {
    return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, static_cast<WPARAM>(fCancelWithoutSave)));
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    TVHITTESTINFO info{};
    info.pt = pt;
    HTREEITEM hItem = HitTest(&info);
    // Only pt is filled in before the call; the control writes flags, which are copied out only
    // when the caller gave somewhere to put them.
    if (pFlags != nullptr) {
        *pFlags = info.flags;
    }
    return hItem;
}
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, AsParam(pHitTestInfo)));
}
BOOL CTreeCtrl::SortChildren(HTREEITEM hItem) {
    // wParam 0 sorts only hItem's direct children by their text, not deeper levels.
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, AsParam(hItem)));
}
BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort) {
    // The callback and its lParam in the structure decide the order.
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, AsParam(pSort)));
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, AsParam(hItem)));
}
