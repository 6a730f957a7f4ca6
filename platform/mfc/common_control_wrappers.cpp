/*
 * Thin wrappers for the common controls: tab, tree, header, list, status bar, tooltip, toolbar,
 * rebar, date-time picker, animation, rich edit, month calendar, extended combo box and IP
 * address. Nearly every method packs its arguments into the control's message and casts the reply
 * back, so the control window holds all the state. The helpers at the top turn pointers into
 * message parameters, image list handles into wrappers, read texts of unknown length, and hand out
 * view objects for child windows, which each owning wrapper releases in its destructor. The month
 * calendar section converts between COleDateTime or CTime and the SYSTEMTIME the control works in.
 */
#include "platform/mfc/common_control_wrappers.h"

#include <cstdint>
#include <ctime>
#include <vector>

#include "platform/controls/edit.h"
#include "platform/core/tchar_funcs.h"
#include "platform/core/time_api.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/registry/registry_api.h"

// Gives each wrapper runtime class information tied to its base, so IsKindOf and the dynamic_cast
// in WrapperView can tell them apart; the extended combo box is tied to CComboBox, the rest to
// CWnd.
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CReBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)
IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)
IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)
IMPLEMENT_DYNAMIC(CIPAddressCtrl, CWnd)

namespace {

// T is deduced, so a pointer to const converts to LPARAM here without a const_cast; every message
// below that takes a pointer in lParam goes through this.
template <typename T>
LPARAM AsParam(T* pointer) {
    return reinterpret_cast<LPARAM>(pointer);
}

// Sets a date control's limits: a missing end is left open (its flag not given).
BOOL SendDateRange(CWnd& control, UINT message, const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange) {
    // Both slots are always sent because the control reads a two-element array; they start zeroed
    // so an end that is not given holds no stale data.
    SYSTEMTIME range[2] = {};
    WPARAM flags = 0;
    // Only the ends that were given set their flag. Example: pMinRange null and pMaxRange set
    // gives flags GDTR_MAX, and range[0] stays zero, which the control does not read as a limit
    // because GDTR_MIN is absent.
    if (pMinRange != nullptr) {
        range[0] = *pMinRange;
        flags |= GDTR_MIN;
    }
    if (pMaxRange != nullptr) {
        range[1] = *pMaxRange;
        flags |= GDTR_MAX;
    }
    // The message is a parameter so the date-time picker's DTM_SETRANGE and the month calendar's
    // MCM_SETRANGE share this packing.
    return static_cast<BOOL>(control.SendMessage(message, flags, AsParam(range)));
}

template <typename T>
WPARAM AsWParam(T* pointer) {
    return reinterpret_cast<WPARAM>(pointer);
}

// Image lists come back from the control as handles; the caller gets the temporary wrapper.
CImageList* ImageListFrom(LRESULT handle) {
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(handle));
}

// A null wrapper becomes a null handle, so SetImageList(nullptr) on any control here sends no
// list, which the controls take as removing the current one.
HIMAGELIST HandleOf(CImageList* pImageList) {
    return pImageList != nullptr ? pImageList->GetSafeHandle() : nullptr;
}

// Reads an item text of unknown length by growing the buffer until the text fits.
template <typename Fetch>
CString ReadGrowing(Fetch fetch) {
    // Starts at 256 characters and doubles on each retry, so the number of rounds grows with the
    // logarithm of the text's length.
    std::vector<char> buffer(256);
    for (;;) {
        // fetch returns the number of characters it left in the buffer, not counting the
        // terminator.
        int copied = fetch(buffer.data(), static_cast<int>(buffer.size()));
        // A text that filled the buffer to size - 1 cannot be told from one that was cut short, so
        // only a shorter result is accepted. Example: a 300-character text gives 255 in the 256
        // buffer, which fails the test; the 512 buffer then gives 300, less than 511, and the text
        // is returned. A text of exactly 255 characters also costs one extra round.
        if (copied < static_cast<int>(buffer.size()) - 1) {
            return CString(buffer.data());
        }
        buffer.resize(buffer.size() * 2);
    }
}

// A window of the control's class as its wrapper: the object that owns the window when
// it is of that class, else a view object kept by the caller that shares the handle.
template <typename Wrapper>
Wrapper* WrapperView(HWND hWnd, Wrapper*& view) {
    // A null handle, such as a control with no edit part, gives a null result without creating a
    // view.
    if (!hWnd)
        return nullptr;
    // When the window already belongs to a wrapper of the asked-for class, that object is returned
    // and the view is neither made nor touched; a permanent wrapper of another class falls through
    // to the view.
    if (auto* owner = dynamic_cast<Wrapper*>(CWnd::FromHandlePermanent(hWnd)))
        return owner;
    // One view per caller's field, created on first use and reused afterwards, so repeated calls
    // do not allocate.
    if (view == nullptr)
        view = new Wrapper;
    // The handle is set on every call so the view names the window the control just returned; it
    // is stored directly rather than attached, so the view does not take the window as its own.
    view->m_hWnd = hWnd;
    return view;
}

template <typename Wrapper>
void ReleaseView(Wrapper*& view) {
    if (view != nullptr) {
        // The handle is cleared before the delete so the view's destructor finds no window, and
        // the child, which belongs to the control, is left as it is.
        view->m_hWnd = nullptr;
        delete view;
        // Reset to null so a second release, or a later WrapperView call, starts afresh.
        view = nullptr;
    }
}

}  // namespace

// ---- CTabCtrl ----
BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The window text is null; tab labels come only from the items.
    return CWnd::Create(WC_TABCONTROL, nullptr, dwStyle, rect, pParentWnd, nID);
}
// TCM_GETIMAGELIST answers with the list's handle in the result, which ImageListFrom wraps.
CImageList* CTabCtrl::GetImageList() const { return ImageListFrom(SendMessage(TCM_GETIMAGELIST)); }
CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
    return ImageListFrom(SendMessage(TCM_SETIMAGELIST, 0, AsParam(HandleOf(pImageList))));
}
int CTabCtrl::GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEM, static_cast<WPARAM>(nItem), AsParam(pTabCtrlItem)));
}
BOOL CTabCtrl::SetItem(int nItem, TCITEM* pTabCtrlItem) {
    return static_cast<BOOL>(SendMessage(TCM_SETITEM, static_cast<WPARAM>(nItem), AsParam(pTabCtrlItem)));
}
LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem) {
    return static_cast<LONG>(SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(nItem), AsParam(pTabCtrlItem)));
}
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    // Zeroed so that every field outside the mask is zero; TCIF_TEXT alone tells the control to
    // read only pszText.
    TCITEM item{};
    item.mask = TCIF_TEXT;
    // The cast only satisfies TCITEM's non-const field; the text is read, not written, when an
    // item is inserted.
    item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(nItem, &item);
}
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    TCITEM item{};
    // Same as the text-only form but with TCIF_IMAGE added, so nImage is read as an index into the
    // tab control's image list.
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    return InsertItem(nItem, &item);
}
BOOL CTabCtrl::DeleteItem(int nItem) {
    return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem)));
}
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(nItem), AsParam(lpRect)));
}
int CTabCtrl::GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int nItem) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem))); }
int CTabCtrl::GetCurFocus() const { return static_cast<int>(SendMessage(TCM_GETCURFOCUS)); }
void CTabCtrl::SetCurFocus(int nItem) { SendMessage(TCM_SETCURFOCUS, static_cast<WPARAM>(nItem)); }
int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(SendMessage(TCM_HITTEST, 0, AsParam(pHitTestInfo)));
}
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) {
    SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), AsParam(lpRect));
}
CSize CTabCtrl::SetItemSize(CSize size) {
    // The size is packed into 16-bit halves, width low and height high, and the reply is the
    // previous size packed the same way. Example: a reply of 0x00140050 gives CSize(80, 20).
    DWORD old = static_cast<DWORD>(SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy)));
    return CSize(LOWORD(old), HIWORD(old));
}
void CTabCtrl::SetPadding(CSize size) { SendMessage(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy)); }
int CTabCtrl::GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }

// ---- CTreeCtrl ----
BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}
HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, AsParam(lpInsertStruct)));
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    // Text-only shorthand: the mask is TVIF_TEXT, so the zero image, state and lParam values
    // passed on are not read.
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0,
                      hParent, hInsertAfter);
}
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    // Zeroed so the fields not named by nMask stay zero; the control reads only the fields the
    // mask selects.
    TVINSERTSTRUCT insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    insert.item.mask = nMask;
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
// Deleting TVI_ROOT removes every item in the tree, so no separate message is needed.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, AsParam(hItem)));
}
UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
UINT CTreeCtrl::GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
void CTreeCtrl::SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent); }
CImageList* CTreeCtrl::GetImageList(int nImageList) const {
    return ImageListFrom(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(nImageList)));
}
CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageList) {
    return ImageListFrom(SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageList), AsParam(HandleOf(pImageList))));
}
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, nCode, AsParam(hItem)));
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
    // TVIF_HANDLE makes the control take hItem as the item to read; without it the request would
    // name no item.
    TVITEM item{};
    item.mask = TVIF_CHILDREN | TVIF_HANDLE;
    item.hItem = hItem;
    // A failed read gives FALSE. A cChildren of I_CHILDRENCALLBACK is nonzero, so such an item
    // counts as having children.
    return GetItem(&item) && item.cChildren != 0;
}
BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode) {
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, nCode, AsParam(hItem)));
}
BOOL CTreeCtrl::GetItem(TVITEM* pItem) const { return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, AsParam(pItem))); }
BOOL CTreeCtrl::SetItem(TVITEM* pItem) { return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, AsParam(pItem))); }
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    return ReadGrowing([&](char* buffer, int size) {
        // A fresh TVITEM for every round of ReadGrowing, since the control may have changed
        // pszText on the previous round.
        TVITEM item{};
        item.mask = TVIF_TEXT | TVIF_HANDLE;
        item.hItem = hItem;
        item.pszText = buffer;
        item.cchTextMax = size;
        // Emptied first so a failed read, or a reply that writes nothing, ends as an empty string.
        buffer[0] = '\0';
        if (!GetItem(&item)) {
            // Returning 0 ends the loop at once, because 0 is always below size - 1 for the
            // 256-or-larger buffers used.
            return 0;
        }
        // The control may hand back its own text instead of filling the buffer.
        if (item.pszText != buffer) {
            lstrcpyn(buffer, item.pszText, size);
        }
        // lstrcpyn writes at most size - 1 characters plus the terminator, so a text longer than
        // the buffer measures size - 1 and makes ReadGrowing double the buffer and ask again.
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
    // The outputs are written only when the read succeeds, so on failure the caller's values stay
    // as they were.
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
    // This message takes the item in wParam and the state mask in lParam, the reverse of most tree
    // messages, hence AsWParam.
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
    // A failed read returns 0, the same as an item whose stored value is 0.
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
    // bTextOnly TRUE asks for the bounds of the label alone, FALSE for the whole row the item
    // takes.
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(bTextOnly), AsParam(lpRect)));
}
// The state image index sits in bits 12 to 15 of the state. Example: a ticked box has state
// 0x2000, shifted to 2, minus 1 gives 1 and TRUE; an empty box has 0x1000, giving 0 and FALSE.
BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const {
    // State image 2 is the ticked box, 1 the empty one.
    return ((GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) - 1) != 0 ? TRUE : FALSE;
}
BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck) {
    // Any nonzero fCheck selects image 2, so the value written is 0x2000; the mask limits the
    // change to the state-image bits, leaving selection and other state alone.
    return SetItemState(hItem, static_cast<UINT>(fCheck ? 2 : 1) << 12, TVIS_STATEIMAGEMASK);
}
UINT CTreeCtrl::GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
HWND CTreeCtrl::EditLabel(HTREEITEM hItem) {
    return reinterpret_cast<HWND>(SendMessage(TVM_EDITLABEL, 0, AsParam(hItem)));
}
// fCancelWithoutSave TRUE drops the edited text; FALSE ends the edit as if the user had confirmed
// it.
BOOL CTreeCtrl::EndEditLabelNow(BOOL fCancelWithoutSave) {
    return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, static_cast<WPARAM>(fCancelWithoutSave)));
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    // Zeroed so the control starts from empty flags and only pt is given.
    TVHITTESTINFO info{};
    info.pt = pt;
    HTREEITEM hItem = HitTest(&info);
    // pFlags is optional; when it is null the hit flags are simply not passed back.
    if (pFlags != nullptr) {
        *pFlags = info.flags;
    }
    return hItem;
}
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, AsParam(pHitTestInfo)));
}
BOOL CTreeCtrl::SortChildren(HTREEITEM hItem) {
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, AsParam(hItem)));
}
BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort) {
    return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, AsParam(pSort)));
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
    return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, AsParam(hItem)));
}

// ---- CHeaderCtrl ----
BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_HEADER, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CHeaderCtrl::GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* pHeaderItem) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEM, static_cast<WPARAM>(nPos), AsParam(pHeaderItem)));
}
BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* pHeaderItem) {
    return static_cast<BOOL>(SendMessage(HDM_SETITEM, static_cast<WPARAM>(nPos), AsParam(pHeaderItem)));
}
int CHeaderCtrl::InsertItem(int nPos, HDITEM* phdi) {
    return static_cast<int>(SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(nPos), AsParam(phdi)));
}
BOOL CHeaderCtrl::DeleteItem(int nPos) {
    return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos)));
}
BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), AsParam(lpRect)));
}
BOOL CHeaderCtrl::Layout(HDLAYOUT* pHeaderLayout) {
    return static_cast<BOOL>(SendMessage(HDM_LAYOUT, 0, AsParam(pHeaderLayout)));
}
int CHeaderCtrl::HitTest(LPHDHITTESTINFO pHeaderHitTestInfo) {
    return static_cast<int>(SendMessage(HDM_HITTEST, 0, AsParam(pHeaderHitTestInfo)));
}
int CHeaderCtrl::OrderToIndex(int nOrder) const {
    return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(nOrder)));
}
BOOL CHeaderCtrl::GetOrderArray(LPINT piArray, int iCount) const {
    return static_cast<BOOL>(SendMessage(HDM_GETORDERARRAY, static_cast<WPARAM>(iCount), AsParam(piArray)));
}
BOOL CHeaderCtrl::SetOrderArray(int iCount, LPINT piArray) {
    return static_cast<BOOL>(SendMessage(HDM_SETORDERARRAY, static_cast<WPARAM>(iCount), AsParam(piArray)));
}
CImageList* CHeaderCtrl::GetImageList() const { return ImageListFrom(SendMessage(HDM_GETIMAGELIST)); }
CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList) {
    return ImageListFrom(SendMessage(HDM_SETIMAGELIST, 0, AsParam(HandleOf(pImageList))));
}

// ---- CListCtrl ----
BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_LISTVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}
// The colour travels in lParam; the set messages return whether the control accepted it.
COLORREF CListCtrl::GetBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR)); }
BOOL CListCtrl::SetBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, cr)); }
COLORREF CListCtrl::GetTextColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR)); }
BOOL CListCtrl::SetTextColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, cr)); }
COLORREF CListCtrl::GetTextBkColor() const { return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR)); }
BOOL CListCtrl::SetTextBkColor(COLORREF cr) { return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, cr)); }
CImageList* CListCtrl::GetImageList(int nImageList) const {
    return ImageListFrom(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList)));
}
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
    return ImageListFrom(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), AsParam(HandleOf(pImageList))));
}
int CListCtrl::GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
BOOL CListCtrl::SetItemCount(int nItems) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(nItems)));
}
BOOL CListCtrl::GetItem(LVITEM* pItem) const { return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, AsParam(pItem))); }
// The const_cast only fits the message's parameter type; LVM_SETITEM reads the item without
// changing it.
BOOL CListCtrl::SetItem(const LVITEM* pItem) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, AsParam(const_cast<LVITEM*>(pItem))));
}
BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
    // Zeroed, and nMask decides which of the copied fields the control reads; iItem and iSubItem
    // are always read.
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item);
}
int CListCtrl::InsertItem(const LVITEM* pItem) {
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, AsParam(const_cast<LVITEM*>(pItem))));
}
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    // Text-only shorthand: note the seven-argument form takes state and state mask before the
    // image, so the zeros here fill state, mask, image and lParam.
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    // nImage lands in the sixth argument, the image slot, and LVIF_IMAGE makes the control read
    // it.
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}
int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}
BOOL CListCtrl::DeleteItem(int nItem) {
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(nItem)));
}
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
// LVM_GETITEMTEXT takes the item index in wParam and reads the subitem, buffer and buffer size
// from the LVITEM; its reply is the number of characters copied.
int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = lpszText;
    item.cchTextMax = nLen;
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), AsParam(&item)));
}
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    return ReadGrowing([&](char* buffer, int size) {
        // Emptied first so a reply of 0 gives an empty string; the copied count feeds the growth
        // test in ReadGrowing directly.
        buffer[0] = '\0';
        return GetItemText(nItem, nSubItem, buffer, size);
    });
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(nItem), AsParam(&item)));
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
}
// The item index travels in wParam; only the bits in nMask are changed to their values in nState.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM item{};
    item.state = nState;
    item.stateMask = nMask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), AsParam(&item)));
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    // Only the item's lParam is asked for; a failed read returns 0, the same as a stored 0.
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    // The mask is LVIF_PARAM alone, so the null text and zero image passed along are not read.
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}
// nItem -1 starts the search before the first item; the reply is -1 when nothing further matches.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), nFlags));
}
UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
int CListCtrl::GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
int CListCtrl::SetSelectionMark(int iIndex) {
    return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, iIndex));
}
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    // The POSITION holds the item index plus one, so when no item is selected, -1 becomes 0 and
    // the first position is null, which ends the caller's loop before it starts.
    int first = GetNextItem(-1, LVNI_SELECTED);
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(first + 1));
}
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    // The position is decoded back to the index it stood for, and the following selected item is
    // looked up before the current one is returned. Example: items 2 and 5 selected give a first
    // position of 3; the first call returns 2 and leaves 6, the next returns 5 and leaves 0
    // because no item follows 5.
    int current = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    int next = GetNextItem(current, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(next + 1));
    return current;
}
int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const {
    return static_cast<int>(SendMessage(LVM_FINDITEM, static_cast<WPARAM>(nStart), AsParam(pFindInfo)));
}
BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    // The control reads which part of the item to measure from rect.left, so nCode is stored there
    // before the call and replaced by the answer.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), AsParam(lpRect)));
}
BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
    // The subitem goes in top and the part to measure in left; the control overwrites both with
    // the rectangle.
    RECT rect{};
    rect.top = iSubItem;
    rect.left = nArea;
    BOOL ok = static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), AsParam(&rect)));
    // ref is changed only on success, so a failed call leaves the caller's rectangle as it was.
    if (ok) {
        ref = rect;
    }
    return ok;
}
int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, AsParam(pHitTestInfo)));
}
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO info{};
    info.pt = pt;
    int item = HitTest(&info);
    if (pFlags != nullptr) {
        *pFlags = info.flags;
    }
    return item;
}
int CListCtrl::SubItemHitTest(LPLVHITTESTINFO pInfo) {
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, AsParam(pInfo)));
}
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK));
}
// Horizontal distance in wParam and vertical in lParam, both in pixels.
BOOL CListCtrl::Scroll(CSize size) {
    return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy));
}
BOOL CListCtrl::RedrawItems(int nFirst, int nLast) {
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast));
}
BOOL CListCtrl::Update(int nItem) { return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(nItem))); }
BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const {
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(nCol), AsParam(pColumn)));
}
BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) {
    return static_cast<BOOL>(
        SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(nCol), AsParam(const_cast<LVCOLUMN*>(pColumn))));
}
int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(nCol), AsParam(const_cast<LVCOLUMN*>(pColumn))));
}
// A width or subitem of -1 means the field is left out of the mask, letting the control choose.
// Example: InsertColumn(0, "Name", LVCFMT_LEFT, 120, -1) sends LVCF_TEXT | LVCF_FMT | LVCF_WIDTH
// with cx 120.
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.fmt = nFormat;
    column.pszText = const_cast<LPSTR>(lpszColumnHeading);
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}
BOOL CListCtrl::DeleteColumn(int nCol) {
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol)));
}
int CListCtrl::GetColumnWidth(int nCol) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol)));
}
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)));
}
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    // The header is a child of the list view; the view kept in m_pHeaderView is released when this
    // wrapper is destroyed.
    return WrapperView(reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)), m_pHeaderView);
}
// Releases only the header view object; the header window stays with the list view.
CListCtrl::~CListCtrl() { ReleaseView(m_pHeaderView); }
int CListCtrl::GetTopIndex() const { return static_cast<int>(SendMessage(LVM_GETTOPINDEX)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE)); }
DWORD CListCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE));
}
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNewStyle));
}
// dwData goes in wParam and the compare function in lParam; the control passes dwData through to
// every call of the compare function.
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return static_cast<BOOL>(
        SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
}
int CListCtrl::GetStringWidth(LPCTSTR lpsz) const {
    return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTH, 0, AsParam(lpsz)));
}
int CListCtrl::GetHotItem() const { return static_cast<int>(SendMessage(LVM_GETHOTITEM)); }
int CListCtrl::SetHotItem(int iIndex) { return static_cast<int>(SendMessage(LVM_SETHOTITEM, static_cast<WPARAM>(iIndex))); }

// ---- CStatusBarCtrl ----
BOOL CStatusBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(STATUSCLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CStatusBarCtrl::SetText(LPCTSTR lpszText, int nPane, int nType) {
    // The pane index and the drawing type are ORed into one wParam, the type taking the bits above
    // the index. Example: pane 2 with SBT_POPOUT, 0x0200, sends 0x0202.
    return static_cast<BOOL>(SendMessage(SB_SETTEXT, static_cast<WPARAM>(nPane | nType), AsParam(lpszText)));
}
int CStatusBarCtrl::GetTextLength(int nPane, int* pType) const {
    // The reply packs the length in the low word and the drawing type in the high word.
    DWORD result = static_cast<DWORD>(SendMessage(SB_GETTEXTLENGTH, static_cast<WPARAM>(nPane)));
    if (pType != nullptr) {
        *pType = HIWORD(result);
    }
    return LOWORD(result);
}
CString CStatusBarCtrl::GetText(int nPane, int* pType) const {
    // The buffer is sized from the current length plus one for the terminator, so SB_GETTEXT has
    // room for the whole pane text.
    std::vector<char> buffer(static_cast<size_t>(GetTextLength(nPane)) + 1, '\0');
    // SB_GETTEXT replies with the same length and type pair as SB_GETTEXTLENGTH, so the type is
    // taken from this reply.
    DWORD result = static_cast<DWORD>(SendMessage(SB_GETTEXT, static_cast<WPARAM>(nPane), AsParam(buffer.data())));
    if (pType != nullptr) {
        *pType = HIWORD(result);
    }
    return CString(buffer.data());
}
// pWidths holds the right edge of each part in client coordinates; nParts says how many entries
// the control reads.
BOOL CStatusBarCtrl::SetParts(int nParts, int* pWidths) {
    return static_cast<BOOL>(SendMessage(SB_SETPARTS, static_cast<WPARAM>(nParts), AsParam(pWidths)));
}
int CStatusBarCtrl::GetParts(int nParts, int* pParts) const {
    return static_cast<int>(SendMessage(SB_GETPARTS, static_cast<WPARAM>(nParts), AsParam(pParts)));
}
BOOL CStatusBarCtrl::GetBorders(int* pBorders) const {
    return static_cast<BOOL>(SendMessage(SB_GETBORDERS, 0, AsParam(pBorders)));
}
void CStatusBarCtrl::SetMinHeight(int nMin) { SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(nMin)); }
BOOL CStatusBarCtrl::SetSimple(BOOL bSimple) {
    return static_cast<BOOL>(SendMessage(SB_SIMPLE, static_cast<WPARAM>(bSimple)));
}
BOOL CStatusBarCtrl::IsSimple() const { return static_cast<BOOL>(SendMessage(SB_ISSIMPLE)); }
BOOL CStatusBarCtrl::GetRect(int nPane, LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(SB_GETRECT, static_cast<WPARAM>(nPane), AsParam(lpRect)));
}
BOOL CStatusBarCtrl::SetIcon(int nPane, HICON hIcon) {
    return static_cast<BOOL>(SendMessage(SB_SETICON, static_cast<WPARAM>(nPane), AsParam(hIcon)));
}
HICON CStatusBarCtrl::GetIcon(int nPane) const {
    return reinterpret_cast<HICON>(SendMessage(SB_GETICON, static_cast<WPARAM>(nPane)));
}
void CStatusBarCtrl::SetTipText(int nPane, LPCTSTR pszTipText) {
    SendMessage(SB_SETTIPTEXTA, static_cast<WPARAM>(nPane), AsParam(pszTipText));
}
// Returns the previous background colour.
COLORREF CStatusBarCtrl::SetBkColor(COLORREF cr) { return static_cast<COLORREF>(SendMessage(SB_SETBKCOLOR, 0, cr)); }

// ---- CToolTipCtrl ----
namespace {

// Every tool call in this section builds its TOOLINFO here, so adding, deleting, reading, moving
// and retexting a tool all name it by the same window and id. Example: id 0 with a window gives
// uId equal to that window's handle and TTF_IDISHWND; id 7 gives uId 7 with the window as the
// tool's owner.
TOOLINFO ToolFor(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO info{};
    // cbSize tells the control which layout of TOOLINFO it is being handed.
    info.cbSize = sizeof(info);
    info.hwnd = pWnd->GetSafeHwnd();
    info.uId = nIDTool;
    // Id 0 names the whole window: the tool is then identified by the window's handle.
    if (nIDTool == 0) {
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(pWnd->GetSafeHwnd());
    }
    return info;
}

}  // namespace

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    // A tooltip is a popup owned by the parent, placed at the default position because the control
    // places and sizes itself when it shows a tip.
    return CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
}
void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    TOOLINFO info = ToolFor(pWnd, nIDTool);
    // TTF_SUBCLASS lets the control watch the tool window's mouse messages itself, so these tools
    // do not depend on RelayEvent.
    info.uFlags |= TTF_SUBCLASS;
    info.lpszText = const_cast<LPSTR>(lpszText);
    // Only a tool with an id needs a rectangle; when none is given it covers the window's whole
    // client area. A whole-window tool, id 0, is found by its handle instead.
    if (lpRectTool != nullptr) {
        info.rect = *lpRectTool;
    } else if (nIDTool != 0) {
        ::GetClientRect(pWnd->GetSafeHwnd(), &info.rect);
    }
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, AsParam(&info)));
}
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    CString text;
    // The text comes from the string resource nIDText; if it does not load, the tool is added with
    // whatever text the string then holds.
    text.LoadString(nIDText);
    return AddTool(pWnd, text.GetString(), lpRectTool, nIDTool);
}
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO info = ToolFor(pWnd, nIDTool);
    SendMessage(TTM_DELTOOL, 0, AsParam(&info));
}
// The identity from ToolFor is written into the caller's struct first so the control knows which
// tool to fill in.
BOOL CToolTipCtrl::GetToolInfo(TOOLINFO* pToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
    *pToolInfo = ToolFor(pWnd, nIDTool);
    return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFO, 0, AsParam(pToolInfo)));
}
void CToolTipCtrl::SetToolInfo(TOOLINFO* pToolInfo) { SendMessage(TTM_SETTOOLINFO, 0, AsParam(pToolInfo)); }
void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
    TOOLINFO info = ToolFor(pWnd, nIDTool);
    info.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECT, 0, AsParam(&info));
}
void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO info = ToolFor(pWnd, nIDTool);
    info.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, AsParam(&info));
}
void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
    // The control copies at most the room it is told of; tips are short.
    std::vector<char> buffer(1024, '\0');
    TOOLINFO info = ToolFor(pWnd, nIDTool);
    info.lpszText = buffer.data();
    // wParam gives the buffer's size in characters, so the control does not write past it.
    SendMessage(TTM_GETTEXT, buffer.size(), AsParam(&info));
    // The last character is forced to a terminator so even a tip that fills the buffer ends within
    // it.
    buffer.back() = '\0';
    str = buffer.data();
}
int CToolTipCtrl::GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, AsParam(lpMsg)); }
// TTDT_AUTOMATIC sets all three delays from the one value.
void CToolTipCtrl::SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay)); }
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
    // The time is sent in the low word of lParam.
    SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0));
}
int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const {
    return static_cast<int>(SendMessage(TTM_GETDELAYTIME, dwDuration));
}
int CToolTipCtrl::SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
int CToolTipCtrl::GetMaxTipWidth() const { return static_cast<int>(SendMessage(TTM_GETMAXTIPWIDTH)); }
// Unlike most colour messages in this file, the tooltip colours go in wParam.
void CToolTipCtrl::SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, clr); }
void CToolTipCtrl::SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, clr); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }
void CToolTipCtrl::Update() { SendMessage(TTM_UPDATE); }

// ---- CToolBarCtrl ----
BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // A failed create returns before any message is sent to the missing window.
    if (!CWnd::Create(TOOLBARCLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // The toolbar must know the size of TBBUTTON before buttons are added, so it is set straight
    // after the window is made.
    SetButtonStructSize(sizeof(TBBUTTON));
    return TRUE;
}
void CToolBarCtrl::SetButtonStructSize(int nSize) { SendMessage(TB_BUTTONSTRUCTSIZE, static_cast<WPARAM>(nSize)); }
int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID) {
    TBADDBITMAP add{};
    // With the resource handle as hInst, nID is read as the id of a bitmap resource.
    add.hInst = AfxGetResourceHandle();
    add.nID = nBitmapID;
    return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(nNumButtons), AsParam(&add)));
}
int CToolBarCtrl::AddBitmap(int nNumButtons, CBitmap* pBitmap) {
    TBADDBITMAP add{};
    // A null hInst makes the control read nID as a bitmap handle, which is why the handle is
    // stored in the id field; a null pBitmap sends a null handle.
    add.hInst = nullptr;
    add.nID = reinterpret_cast<UINT_PTR>(pBitmap != nullptr ? static_cast<HBITMAP>(*pBitmap) : nullptr);
    return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(nNumButtons), AsParam(&add)));
}
BOOL CToolBarCtrl::AddButtons(int nNumButtons, LPTBBUTTON lpButtons) {
    return static_cast<BOOL>(SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(nNumButtons), AsParam(lpButtons)));
}
BOOL CToolBarCtrl::InsertButton(int nIndex, LPTBBUTTON lpButton) {
    return static_cast<BOOL>(SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), AsParam(lpButton)));
}
BOOL CToolBarCtrl::DeleteButton(int nIndex) {
    return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex)));
}
BOOL CToolBarCtrl::GetButton(int nIndex, LPTBBUTTON lpButton) const {
    return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), AsParam(lpButton)));
}
int CToolBarCtrl::GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
UINT CToolBarCtrl::CommandToIndex(UINT nID) const { return static_cast<UINT>(SendMessage(TB_COMMANDTOINDEX, nID)); }
int CToolBarCtrl::AddString(UINT nStringID) {
    // With the resource handle in wParam, lParam is read as a string resource id.
    return static_cast<int>(SendMessage(TB_ADDSTRING, AsWParam(AfxGetResourceHandle()), nStringID));
}
int CToolBarCtrl::AddStrings(LPCTSTR lpszStrings) {
    // With no instance, lParam points at the strings themselves: each ended by a null, the list
    // ended by a second null.
    return static_cast<int>(SendMessage(TB_ADDSTRING, 0, AsParam(lpszStrings)));
}
BOOL CToolBarCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), AsParam(lpRect)));
}
BOOL CToolBarCtrl::GetRect(int nID, LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(TB_GETRECT, static_cast<WPARAM>(nID), AsParam(lpRect)));
}
BOOL CToolBarCtrl::SetButtonSize(CSize size) {
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)));
}
CSize CToolBarCtrl::GetButtonSize() const {
    DWORD size = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    return CSize(LOWORD(size), HIWORD(size));
}
BOOL CToolBarCtrl::SetBitmapSize(CSize size) {
    return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)));
}
void CToolBarCtrl::AutoSize() { SendMessage(TB_AUTOSIZE); }
BOOL CToolBarCtrl::EnableButton(int nID, BOOL bEnable) {
    return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bEnable, 0)));
}
BOOL CToolBarCtrl::CheckButton(int nID, BOOL bCheck) {
    return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bCheck, 0)));
}
BOOL CToolBarCtrl::PressButton(int nID, BOOL bPress) {
    return static_cast<BOOL>(SendMessage(TB_PRESSBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bPress, 0)));
}
BOOL CToolBarCtrl::HideButton(int nID, BOOL bHide) {
    return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bHide, 0)));
}
BOOL CToolBarCtrl::Indeterminate(int nID, BOOL bIndeterminate) {
    return static_cast<BOOL>(
        SendMessage(TB_INDETERMINATE, static_cast<WPARAM>(nID), MAKELPARAM(bIndeterminate, 0)));
}
BOOL CToolBarCtrl::IsButtonEnabled(int nID) const {
    // The reply is compared with zero so the result is always TRUE or FALSE whatever nonzero value
    // the control returns.
    return SendMessage(TB_ISBUTTONENABLED, static_cast<WPARAM>(nID)) != 0;
}
BOOL CToolBarCtrl::IsButtonChecked(int nID) const {
    return SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(nID)) != 0;
}
BOOL CToolBarCtrl::IsButtonPressed(int nID) const {
    return SendMessage(TB_ISBUTTONPRESSED, static_cast<WPARAM>(nID)) != 0;
}
BOOL CToolBarCtrl::IsButtonHidden(int nID) const {
    return SendMessage(TB_ISBUTTONHIDDEN, static_cast<WPARAM>(nID)) != 0;
}
BOOL CToolBarCtrl::IsButtonIndeterminate(int nID) const {
    return SendMessage(TB_ISBUTTONINDETERMINATE, static_cast<WPARAM>(nID)) != 0;
}
BOOL CToolBarCtrl::SetState(int nID, UINT nState) {
    return static_cast<BOOL>(SendMessage(TB_SETSTATE, static_cast<WPARAM>(nID), MAKELPARAM(nState, 0)));
}
int CToolBarCtrl::GetState(int nID) const {
    return static_cast<int>(SendMessage(TB_GETSTATE, static_cast<WPARAM>(nID)));
}
BOOL CToolBarCtrl::GetButtonInfo(int nID, TBBUTTONINFO* ptbbi) const {
    // TB_GETBUTTONINFO replies with the button's index, or -1 when the command id is not found, so
    // only -1 counts as failure.
    return SendMessage(TB_GETBUTTONINFO, static_cast<WPARAM>(nID), AsParam(ptbbi)) != -1;
}
BOOL CToolBarCtrl::SetButtonInfo(int nID, TBBUTTONINFO* ptbbi) {
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(nID), AsParam(ptbbi)));
}
BOOL CToolBarCtrl::SetCmdID(int nIndex, UINT nID) {
    return static_cast<BOOL>(SendMessage(TB_SETCMDID, static_cast<WPARAM>(nIndex), nID));
}
int CToolBarCtrl::GetButtonText(int nID, LPTSTR lpszText) const {
    return static_cast<int>(SendMessage(TB_GETBUTTONTEXT, static_cast<WPARAM>(nID), AsParam(lpszText)));
}
CString CToolBarCtrl::GetButtonText(int nID) const {
    // A null buffer asks only for the length, in characters without the terminator.
    int length = GetButtonText(nID, nullptr);
    // A button with no text, or an unknown id, gives a zero or negative length and an empty string
    // without a second call.
    if (length <= 0)
        return CString();
    // The second call writes the text into a buffer with room for the terminator.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    GetButtonText(nID, buffer.data());
    return CString(buffer.data());
}
CImageList* CToolBarCtrl::SetImageList(CImageList* pImageList) {
    return ImageListFrom(SendMessage(TB_SETIMAGELIST, 0, AsParam(HandleOf(pImageList))));
}
CImageList* CToolBarCtrl::GetImageList() const { return ImageListFrom(SendMessage(TB_GETIMAGELIST)); }
CImageList* CToolBarCtrl::SetHotImageList(CImageList* pImageList) {
    return ImageListFrom(SendMessage(TB_SETHOTIMAGELIST, 0, AsParam(HandleOf(pImageList))));
}
CImageList* CToolBarCtrl::GetHotImageList() const { return ImageListFrom(SendMessage(TB_GETHOTIMAGELIST)); }
CImageList* CToolBarCtrl::SetDisabledImageList(CImageList* pImageList) {
    return ImageListFrom(SendMessage(TB_SETDISABLEDIMAGELIST, 0, AsParam(HandleOf(pImageList))));
}
CImageList* CToolBarCtrl::GetDisabledImageList() const {
    return ImageListFrom(SendMessage(TB_GETDISABLEDIMAGELIST));
}
DWORD CToolBarCtrl::SetExtendedStyle(DWORD dwExStyle) {
    return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, dwExStyle));
}
DWORD CToolBarCtrl::GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE)); }
void CToolBarCtrl::SetStyle(DWORD dwStyle) { SendMessage(TB_SETSTYLE, 0, dwStyle); }
DWORD CToolBarCtrl::GetStyle() const { return static_cast<DWORD>(SendMessage(TB_GETSTYLE)); }
BOOL CToolBarCtrl::GetMaxSize(LPSIZE pSize) const {
    return static_cast<BOOL>(SendMessage(TB_GETMAXSIZE, 0, AsParam(pSize)));
}
void CToolBarCtrl::SetRows(int nRows, BOOL bLarger, LPRECT lpRect) {
    // The row count goes in the low word and bLarger in the high word; lpRect receives the
    // toolbar's new bounding rectangle.
    SendMessage(TB_SETROWS, MAKEWPARAM(nRows, bLarger), AsParam(lpRect));
}
int CToolBarCtrl::GetRows() const { return static_cast<int>(SendMessage(TB_GETROWS)); }
BOOL CToolBarCtrl::SetIndent(int iIndent) {
    return static_cast<BOOL>(SendMessage(TB_SETINDENT, static_cast<WPARAM>(iIndent)));
}
BOOL CToolBarCtrl::SetButtonWidth(int cxMin, int cxMax) {
    // The minimum width goes in the low word and the maximum in the high word of lParam.
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONWIDTH, 0, MAKELPARAM(cxMin, cxMax)));
}
BOOL CToolBarCtrl::SetMaxTextRows(int iMaxRows) {
    return static_cast<BOOL>(SendMessage(TB_SETMAXTEXTROWS, static_cast<WPARAM>(iMaxRows)));
}
int CToolBarCtrl::HitTest(LPPOINT ppt) const { return static_cast<int>(SendMessage(TB_HITTEST, 0, AsParam(ppt))); }
int CToolBarCtrl::GetHotItem() const { return static_cast<int>(SendMessage(TB_GETHOTITEM)); }
int CToolBarCtrl::SetHotItem(int nHot) { return static_cast<int>(SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(nHot))); }
CToolTipCtrl* CToolBarCtrl::GetToolTips() const {
    // The view kept in m_pTipView is released when this wrapper is destroyed.
    return WrapperView(reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS)), m_pTipView);
}
// Releases only the tooltip view object; the tooltip window is left as it is.
CToolBarCtrl::~CToolBarCtrl() { ReleaseView(m_pTipView); }
void CToolBarCtrl::SetToolTips(CToolTipCtrl* pTip) {
    SendMessage(TB_SETTOOLTIPS, AsWParam(pTip != nullptr ? pTip->GetSafeHwnd() : nullptr));
}
void CToolBarCtrl::SetOwner(CWnd* pWnd) {
    // TB_SETPARENT sets the window that receives the toolbar's notifications; a null wrapper sends
    // a null handle.
    SendMessage(TB_SETPARENT, AsWParam(pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr));
}

// The control keeps its own state: the wrapper only says where.
void CToolBarCtrl::SaveState(HKEY hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName) {
    // TBSAVEPARAMS is filled in field order: the root key, the subkey, then the value name.
    TBSAVEPARAMS where{hKeyRoot, lpszSubKey, lpszValueName};
    // TRUE in wParam asks the control to save its state.
    SendMessage(TB_SAVERESTORE, TRUE, AsParam(&where));
}

BOOL CToolBarCtrl::RestoreState(HKEY hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName) {
    TBSAVEPARAMS where{hKeyRoot, lpszSubKey, lpszValueName};
    // FALSE in wParam asks the control to restore its state; the reply says whether it did.
    return static_cast<BOOL>(SendMessage(TB_SAVERESTORE, FALSE, AsParam(&where)));
}

// ---- CReBarCtrl ----
BOOL CReBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(REBARCLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID);
}
UINT CReBarCtrl::GetBandCount() const { return static_cast<UINT>(SendMessage(RB_GETBANDCOUNT)); }
BOOL CReBarCtrl::GetBandInfo(UINT uBand, REBARBANDINFO* prbbi) const {
    return static_cast<BOOL>(SendMessage(RB_GETBANDINFO, uBand, AsParam(prbbi)));
}
BOOL CReBarCtrl::SetBandInfo(UINT uBand, REBARBANDINFO* prbbi) {
    return static_cast<BOOL>(SendMessage(RB_SETBANDINFO, uBand, AsParam(prbbi)));
}
BOOL CReBarCtrl::InsertBand(UINT uIndex, REBARBANDINFO* prbbi) {
    return static_cast<BOOL>(SendMessage(RB_INSERTBAND, uIndex, AsParam(prbbi)));
}
BOOL CReBarCtrl::DeleteBand(UINT uBand) { return static_cast<BOOL>(SendMessage(RB_DELETEBAND, uBand)); }
BOOL CReBarCtrl::GetBarInfo(REBARINFO* prbi) const {
    return static_cast<BOOL>(SendMessage(RB_GETBARINFO, 0, AsParam(prbi)));
}
BOOL CReBarCtrl::SetBarInfo(REBARINFO* prbi) { return static_cast<BOOL>(SendMessage(RB_SETBARINFO, 0, AsParam(prbi))); }
UINT CReBarCtrl::GetBarHeight() const { return static_cast<UINT>(SendMessage(RB_GETBARHEIGHT)); }
UINT CReBarCtrl::GetRowCount() const { return static_cast<UINT>(SendMessage(RB_GETROWCOUNT)); }
UINT CReBarCtrl::GetRowHeight(UINT uRow) const { return static_cast<UINT>(SendMessage(RB_GETROWHEIGHT, uRow)); }
BOOL CReBarCtrl::GetRect(UINT uBand, LPRECT prc) const {
    return static_cast<BOOL>(SendMessage(RB_GETRECT, uBand, AsParam(prc)));
}
void CReBarCtrl::GetBandBorders(UINT uBand, LPRECT prc) const { SendMessage(RB_GETBANDBORDERS, uBand, AsParam(prc)); }
int CReBarCtrl::IDToIndex(UINT uBandID) const { return static_cast<int>(SendMessage(RB_IDTOINDEX, uBandID)); }
int CReBarCtrl::HitTest(RBHITTESTINFO* prbht) { return static_cast<int>(SendMessage(RB_HITTEST, 0, AsParam(prbht))); }
void CReBarCtrl::MinimizeBand(UINT uBand) { SendMessage(RB_MINIMIZEBAND, uBand); }
void CReBarCtrl::MaximizeBand(UINT uBand) { SendMessage(RB_MAXIMIZEBAND, uBand); }
BOOL CReBarCtrl::ShowBand(UINT uBand, BOOL fShow) {
    return static_cast<BOOL>(SendMessage(RB_SHOWBAND, uBand, fShow));
}
BOOL CReBarCtrl::MoveBand(UINT uFrom, UINT uTo) { return static_cast<BOOL>(SendMessage(RB_MOVEBAND, uFrom, uTo)); }
BOOL CReBarCtrl::SizeToRect(CRect& rect) {
    // The control is given a copy, so the caller's rectangle is left as passed.
    RECT area = rect;
    return static_cast<BOOL>(SendMessage(RB_SIZETORECT, 0, AsParam(&area)));
}
void CReBarCtrl::PushChevron(UINT uBand, LPARAM lAppValue) { SendMessage(RB_PUSHCHEVRON, uBand, lAppValue); }
COLORREF CReBarCtrl::GetBkColor() const { return static_cast<COLORREF>(SendMessage(RB_GETBKCOLOR)); }
COLORREF CReBarCtrl::SetBkColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(RB_SETBKCOLOR, 0, clr)); }
COLORREF CReBarCtrl::GetTextColor() const { return static_cast<COLORREF>(SendMessage(RB_GETTEXTCOLOR)); }
COLORREF CReBarCtrl::SetTextColor(COLORREF clr) {
    return static_cast<COLORREF>(SendMessage(RB_SETTEXTCOLOR, 0, clr));
}
CToolTipCtrl* CReBarCtrl::GetToolTips() const {
    return WrapperView(reinterpret_cast<HWND>(SendMessage(RB_GETTOOLTIPS)), m_pTipView);
}
CReBarCtrl::~CReBarCtrl() { ReleaseView(m_pTipView); }
void CReBarCtrl::SetToolTips(CToolTipCtrl* pToolTip) {
    SendMessage(RB_SETTOOLTIPS, AsWParam(pToolTip != nullptr ? pToolTip->GetSafeHwnd() : nullptr));
}
CWnd* CReBarCtrl::SetOwner(CWnd* pWnd) {
    // RB_SETPARENT replies with the previous notification window, which is returned wrapped by
    // FromHandle.
    return CWnd::FromHandle(reinterpret_cast<HWND>(
        SendMessage(RB_SETPARENT, AsWParam(pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr))));
}

// ---- CDateTimeCtrl ----
BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(DATETIMEPICK_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
// The reply is GDT_VALID when pTimeDest was filled, GDT_NONE when the control shows no date, or
// GDT_ERROR.
DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME pTimeDest) const {
    return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, AsParam(pTimeDest)));
}
BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew) {
    // A null time sends GDT_NONE, which clears the date; any other pointer is sent as a valid
    // time.
    WPARAM flag = pTimeNew != nullptr ? GDT_VALID : GDT_NONE;
    return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, flag, AsParam(pTimeNew)));
}
DWORD CDateTimeCtrl::GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const {
    SYSTEMTIME range[2] = {};
    // The reply flags say which ends the control holds; both slots are copied out regardless, so
    // the caller must check the flags before trusting either.
    DWORD flags = static_cast<DWORD>(SendMessage(DTM_GETRANGE, 0, AsParam(range)));
    if (pMinRange != nullptr)
        *pMinRange = range[0];
    if (pMaxRange != nullptr)
        *pMaxRange = range[1];
    return flags;
}
BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange) {
    return SendDateRange(*this, DTM_SETRANGE, pMinRange, pMaxRange);
}
BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat) {
    return static_cast<BOOL>(SendMessage(DTM_SETFORMAT, 0, AsParam(pstrFormat)));
}
// iColor selects which part of the drop-down calendar the colour belongs to.
COLORREF CDateTimeCtrl::GetMonthCalColor(int iColor) const {
    return static_cast<COLORREF>(SendMessage(DTM_GETMCCOLOR, static_cast<WPARAM>(iColor)));
}
COLORREF CDateTimeCtrl::SetMonthCalColor(int iColor, COLORREF ref) {
    return static_cast<COLORREF>(SendMessage(DTM_SETMCCOLOR, static_cast<WPARAM>(iColor), ref));
}
CFont* CDateTimeCtrl::GetMonthCalFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(DTM_GETMCFONT)));
}
void CDateTimeCtrl::SetMonthCalFont(HFONT hFont, BOOL bRedraw) {
    // The font handle goes in wParam and the redraw flag in the low word of lParam.
    SendMessage(DTM_SETMCFONT, AsWParam(hFont), MAKELPARAM(bRedraw, 0));
}

// ---- CAnimateCtrl ----
BOOL CAnimateCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(ANIMATE_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CAnimateCtrl::Open(LPCTSTR lpszFileName) {
    return static_cast<BOOL>(SendMessage(ACM_OPEN, 0, AsParam(lpszFileName)));
}
BOOL CAnimateCtrl::Open(UINT nID) {
    // With the resource handle in wParam, the number in lParam is read as the id of a clip
    // resource.
    return static_cast<BOOL>(SendMessage(ACM_OPEN, AsWParam(AfxGetResourceHandle()), static_cast<LPARAM>(nID)));
}
BOOL CAnimateCtrl::Play(UINT nFrom, UINT nTo, UINT nRep) {
    // The repeat count goes in wParam and the first and last frame in the low and high words of
    // lParam.
    return static_cast<BOOL>(SendMessage(ACM_PLAY, nRep, MAKELPARAM(nFrom, nTo)));
}
BOOL CAnimateCtrl::Stop() { return static_cast<BOOL>(SendMessage(ACM_STOP)); }
// ACM_OPEN with no file closes whatever clip is open.
BOOL CAnimateCtrl::Close() { return static_cast<BOOL>(SendMessage(ACM_OPEN)); }
// Playing one frame once shows frame nTo and stops there.
BOOL CAnimateCtrl::Seek(UINT nTo) { return Play(nTo, nTo, 1); }
BOOL CAnimateCtrl::IsPlaying() const { return static_cast<BOOL>(SendMessage(ACM_ISPLAYING)); }

// ---- CRichEditCtrl ----
BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(RICHEDIT_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CRichEditCtrl::GetSel(CHARRANGE& cr) const { SendMessage(EM_EXGETSEL, 0, AsParam(&cr)); }
void CRichEditCtrl::GetSel(LONG& nStartChar, LONG& nEndChar) const {
    CHARRANGE range{};
    GetSel(range);
    nStartChar = range.cpMin;
    nEndChar = range.cpMax;
}
void CRichEditCtrl::SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, AsParam(&cr)); }
void CRichEditCtrl::SetSel(LONG nStartChar, LONG nEndChar) {
    CHARRANGE range{nStartChar, nEndChar};
    SetSel(range);
}
CString CRichEditCtrl::GetSelText() const {
    CHARRANGE range{};
    GetSel(range);
    // Sized from the selection's length plus one for the terminator; an empty selection gives a
    // one-character zeroed buffer and so an empty string.
    std::vector<char> buffer(static_cast<size_t>(range.cpMax > range.cpMin ? range.cpMax - range.cpMin : 0) + 1, '\0');
    // EM_GETSELTEXT writes the selected text and its terminator into the buffer.
    SendMessage(EM_GETSELTEXT, 0, AsParam(buffer.data()));
    return CString(buffer.data());
}
LONG CRichEditCtrl::GetTextRange(LONG nFirst, LONG nLast, CString& refString) const {
    // A reversed range returns an empty string and 0 without asking the control.
    if (nLast < nFirst) {
        refString.Empty();
        return 0;
    }
    // One character per position in the range plus the terminator. Example: nFirst 10 and nLast 15
    // ask for five characters in a buffer of six.
    std::vector<char> buffer(static_cast<size_t>(nLast - nFirst) + 1, '\0');
    TEXTRANGE range{};
    range.chrg.cpMin = nFirst;
    range.chrg.cpMax = nLast;
    range.lpstrText = buffer.data();
    // The reply is the number of characters copied, which is what the method returns.
    LONG copied = static_cast<LONG>(SendMessage(EM_GETTEXTRANGE, 0, AsParam(&range)));
    refString = buffer.data();
    return copied;
}
// EM_EXLIMITTEXT takes the limit in lParam, with wParam unused.
void CRichEditCtrl::LimitText(LONG nChars) { SendMessage(EM_EXLIMITTEXT, 0, nChars); }
LONG CRichEditCtrl::LineFromChar(LONG nIndex) const {
    return static_cast<LONG>(SendMessage(EM_EXLINEFROMCHAR, 0, nIndex));
}
int CRichEditCtrl::LineIndex(int nLine) const {
    return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
}
int CRichEditCtrl::LineLength(int nLine) const {
    return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
}
int CRichEditCtrl::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), AsParam(lpszNewText));
}
DWORD CRichEditCtrl::GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) {
    return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, dwEventMask));
}
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
    // bSysColor TRUE uses the system window colour and ignores cr; the reply is the previous
    // background colour.
    return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, static_cast<WPARAM>(bSysColor), cr));
}
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}
BOOL CRichEditCtrl::GetModify() const { return SendMessage(EM_GETMODIFY) != 0; }
void CRichEditCtrl::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
void CRichEditCtrl::Copy() { SendMessage(WM_COPY); }
void CRichEditCtrl::Cut() { SendMessage(WM_CUT); }
void CRichEditCtrl::Paste() { SendMessage(WM_PASTE); }
void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR); }

// ---- CMonthCalCtrl ----
namespace {

// The calendar works in whole days: the time of day goes in as it is and comes back as
// it went in, but these conversions are about dates.
bool SystemTimeFrom(const COleDateTime& value, SYSTEMTIME* out) {
    // A COleDateTime whose status is not valid is refused before conversion, so nothing is sent
    // for it.
    return value.GetStatus() == COleDateTime::valid && value.GetAsSystemTime(*out);
}

bool SystemTimeFrom(const CTime& value, SYSTEMTIME* out) { return value.GetAsSystemTime(*out); }

bool AssignFrom(const SYSTEMTIME& t, COleDateTime* out) {
    // The date and time of day are copied over; a SYSTEMTIME that is no real date, such as a
    // zeroed one with month 0, gives a value whose status is not valid.
    COleDateTime value(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    // On a refused date out is left untouched, and the caller's value keeps what it held.
    if (value.GetStatus() != COleDateTime::valid)
        return false;
    *out = value;
    return true;
}

// Dates a CTime cannot hold are refused instead of thrown about.
bool AssignFrom(const SYSTEMTIME& t, CTime* out) {
    // Years outside 1969 to 3000 are refused before any conversion is tried.
    if (t.wYear < 1969 || t.wYear > 3000)
        return false;
    std::tm parts{};
    // tm counts years from 1900 and months from 0, so wMonth 1 becomes tm_mon 0.
    parts.tm_year = t.wYear - 1900;
    parts.tm_mon = t.wMonth - 1;
    parts.tm_mday = t.wDay;
    parts.tm_hour = t.wHour;
    parts.tm_min = t.wMinute;
    parts.tm_sec = t.wSecond;
    // tm_isdst -1 states no daylight-saving setting for the conversion to assume.
    parts.tm_isdst = -1;
    std::int64_t seconds = corvale::LocalPartsToSeconds(parts);
    // A negative result is refused, so only times from zero seconds upward become a CTime.
    if (seconds < 0)
        return false;
    *out = CTime(static_cast<__time64_t>(seconds));
    return true;
}

template <typename Value>
BOOL SetLimits(CMonthCalCtrl& ctrl, const Value* pMin, const Value* pMax) {
    SYSTEMTIME range[2] = {};
    WPARAM flags = 0;
    if (pMin != nullptr) {
        if (!SystemTimeFrom(*pMin, &range[0]))
            return FALSE;
        flags |= GDTR_MIN;
    }
    if (pMax != nullptr) {
        if (!SystemTimeFrom(*pMax, &range[1]))
            return FALSE;
        flags |= GDTR_MAX;
    }
    // The flags mark which of the two slots hold a limit, so a null end leaves that side open.
    return static_cast<BOOL>(ctrl.SendMessage(MCM_SETRANGE, flags, AsParam(range)));
}

template <typename Value>
DWORD ReadLimits(const CMonthCalCtrl& ctrl, Value* pMin, Value* pMax) {
    SYSTEMTIME range[2] = {};
    DWORD flags = static_cast<DWORD>(ctrl.SendMessage(MCM_GETRANGE, 0, AsParam(range)));
    // An end is assigned only when asked for and when the control reports a limit there; a date
    // that will not convert leaves the caller's value as it was. The flags are returned either
    // way.
    if (pMin != nullptr && (flags & GDTR_MIN))
        AssignFrom(range[0], pMin);
    if (pMax != nullptr && (flags & GDTR_MAX))
        AssignFrom(range[1], pMax);
    return flags;
}

template <typename Value>
BOOL ReadPair(const CMonthCalCtrl& ctrl, UINT message, WPARAM wParam, Value& first, Value& last) {
    SYSTEMTIME range[2] = {};
    if (!ctrl.SendMessage(message, wParam, AsParam(range)))
        return FALSE;
    // Both ends are converted into copies and written back only when both succeed, so the caller's
    // pair never ends up half updated.
    Value a = first;
    Value b = last;
    if (!AssignFrom(range[0], &a) || !AssignFrom(range[1], &b))
        return FALSE;
    first = a;
    last = b;
    return TRUE;
}

template <typename Value>
BOOL ReadOne(const CMonthCalCtrl& ctrl, UINT message, Value& out) {
    SYSTEMTIME t{};
    // A failed message returns FALSE with out unchanged; a date that will not convert also returns
    // FALSE with out unchanged.
    if (!ctrl.SendMessage(message, 0, AsParam(&t)))
        return FALSE;
    return AssignFrom(t, &out) ? TRUE : FALSE;
}

template <typename Value>
int ReadMonthRange(const CMonthCalCtrl& ctrl, Value& first, Value& last, DWORD dwFlags) {
    SYSTEMTIME range[2] = {};
    // The reply is the number of months dwFlags covers.
    int count = static_cast<int>(ctrl.SendMessage(MCM_GETMONTHRANGE, dwFlags, AsParam(range)));
    // The conversion results are not checked; an end that will not convert leaves the caller's
    // value as it was.
    AssignFrom(range[0], &first);
    AssignFrom(range[1], &last);
    return count;
}

}  // namespace

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(MONTHCAL_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CMonthCalCtrl::Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID) {
    // Made with an empty rectangle at pt, then grown to the calendar's minimum size.
    if (!Create(dwStyle, CRect(pt.x, pt.y, pt.x, pt.y), pParentWnd, nID))
        return FALSE;
    return SizeMinReq();
}

BOOL CMonthCalCtrl::GetCurSel(COleDateTime& refDateTime) const { return ReadOne(*this, MCM_GETCURSEL, refDateTime); }
BOOL CMonthCalCtrl::GetCurSel(CTime& refDateTime) const { return ReadOne(*this, MCM_GETCURSEL, refDateTime); }
BOOL CMonthCalCtrl::GetCurSel(LPSYSTEMTIME pDateTime) const {
    return static_cast<BOOL>(SendMessage(MCM_GETCURSEL, 0, AsParam(pDateTime)));
}
BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& refDateTime) {
    SYSTEMTIME t{};
    return SystemTimeFrom(refDateTime, &t) ? SetCurSel(&t) : FALSE;
}
BOOL CMonthCalCtrl::SetCurSel(const CTime& refDateTime) {
    SYSTEMTIME t{};
    return SystemTimeFrom(refDateTime, &t) ? SetCurSel(&t) : FALSE;
}
BOOL CMonthCalCtrl::SetCurSel(const LPSYSTEMTIME pDateTime) {
    return static_cast<BOOL>(SendMessage(MCM_SETCURSEL, 0, AsParam(pDateTime)));
}

BOOL CMonthCalCtrl::GetToday(COleDateTime& refDateTime) const { return ReadOne(*this, MCM_GETTODAY, refDateTime); }
BOOL CMonthCalCtrl::GetToday(CTime& refDateTime) const { return ReadOne(*this, MCM_GETTODAY, refDateTime); }
BOOL CMonthCalCtrl::GetToday(LPSYSTEMTIME pDateTime) const {
    return static_cast<BOOL>(SendMessage(MCM_GETTODAY, 0, AsParam(pDateTime)));
}
void CMonthCalCtrl::SetToday(const COleDateTime& refDateTime) {
    SYSTEMTIME t{};
    if (SystemTimeFrom(refDateTime, &t))
        SetToday(&t);
}
void CMonthCalCtrl::SetToday(const CTime* pDateTime) {
    SYSTEMTIME t{};
    // A null time sends lParam 0, which returns the calendar's today mark to the system's date.
    if (pDateTime == nullptr)
        SendMessage(MCM_SETTODAY, 0, 0);
    else if (SystemTimeFrom(*pDateTime, &t))
        SetToday(&t);
}
void CMonthCalCtrl::SetToday(const LPSYSTEMTIME pDateTime) { SendMessage(MCM_SETTODAY, 0, AsParam(pDateTime)); }

DWORD CMonthCalCtrl::GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const {
    return ReadLimits(*this, pMinRange, pMaxRange);
}
DWORD CMonthCalCtrl::GetRange(CTime* pMinRange, CTime* pMaxRange) const {
    return ReadLimits(*this, pMinRange, pMaxRange);
}
DWORD CMonthCalCtrl::GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const {
    SYSTEMTIME range[2] = {};
    DWORD flags = static_cast<DWORD>(SendMessage(MCM_GETRANGE, 0, AsParam(range)));
    if (pMinRange != nullptr)
        *pMinRange = range[0];
    if (pMaxRange != nullptr)
        *pMaxRange = range[1];
    return flags;
}
BOOL CMonthCalCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange) {
    return SetLimits(*this, pMinRange, pMaxRange);
}
BOOL CMonthCalCtrl::SetRange(const CTime* pMinRange, const CTime* pMaxRange) {
    return SetLimits(*this, pMinRange, pMaxRange);
}
BOOL CMonthCalCtrl::SetRange(const LPSYSTEMTIME pMinRange, const LPSYSTEMTIME pMaxRange) {
    return SendDateRange(*this, MCM_SETRANGE, pMinRange, pMaxRange);
}

BOOL CMonthCalCtrl::GetSelRange(COleDateTime& refMinRange, COleDateTime& refMaxRange) const {
    return ReadPair(*this, MCM_GETSELRANGE, 0, refMinRange, refMaxRange);
}
BOOL CMonthCalCtrl::GetSelRange(CTime& refMinRange, CTime& refMaxRange) const {
    return ReadPair(*this, MCM_GETSELRANGE, 0, refMinRange, refMaxRange);
}
BOOL CMonthCalCtrl::GetSelRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const {
    SYSTEMTIME range[2] = {};
    if (!SendMessage(MCM_GETSELRANGE, 0, AsParam(range)))
        return FALSE;
    if (pMinRange != nullptr)
        *pMinRange = range[0];
    if (pMaxRange != nullptr)
        *pMaxRange = range[1];
    return TRUE;
}
BOOL CMonthCalCtrl::SetSelRange(const COleDateTime& pMinRange, const COleDateTime& pMaxRange) {
    SYSTEMTIME range[2] = {};
    // Either end that will not convert returns FALSE before the control is told anything.
    if (!SystemTimeFrom(pMinRange, &range[0]) || !SystemTimeFrom(pMaxRange, &range[1]))
        return FALSE;
    return SetSelRange(&range[0], &range[1]);
}
BOOL CMonthCalCtrl::SetSelRange(const CTime& pMinRange, const CTime& pMaxRange) {
    SYSTEMTIME range[2] = {};
    if (!SystemTimeFrom(pMinRange, &range[0]) || !SystemTimeFrom(pMaxRange, &range[1]))
        return FALSE;
    return SetSelRange(&range[0], &range[1]);
}
BOOL CMonthCalCtrl::SetSelRange(const LPSYSTEMTIME pMinRange, const LPSYSTEMTIME pMaxRange) {
    // Both ends are required here, unlike SetRange where a null end leaves that side open.
    if (pMinRange == nullptr || pMaxRange == nullptr)
        return FALSE;
    SYSTEMTIME range[2] = {*pMinRange, *pMaxRange};
    return static_cast<BOOL>(SendMessage(MCM_SETSELRANGE, 0, AsParam(range)));
}
int CMonthCalCtrl::GetMaxSelCount() const { return static_cast<int>(SendMessage(MCM_GETMAXSELCOUNT)); }
BOOL CMonthCalCtrl::SetMaxSelCount(int nMax) {
    return static_cast<BOOL>(SendMessage(MCM_SETMAXSELCOUNT, static_cast<WPARAM>(nMax)));
}

BOOL CMonthCalCtrl::GetMinReqRect(RECT* pRect) const {
    return static_cast<BOOL>(SendMessage(MCM_GETMINREQRECT, 0, AsParam(pRect)));
}
BOOL CMonthCalCtrl::SizeMinReq(BOOL bRepaint) {
    CRect rect;
    if (!GetMinReqRect(&rect))
        return FALSE;
    // The control measures its client area; the window adds its borders.
    AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
    // The position and z-order are kept and the window is not activated; bRepaint FALSE also
    // suppresses redrawing.
    UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW);
    return SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), flags);
}
int CMonthCalCtrl::GetFirstDayOfWeek(BOOL* pbLocal) const {
    // The low word is the first day of the week and the high word is nonzero when that day differs
    // from the locale's.
    DWORD answer = static_cast<DWORD>(SendMessage(MCM_GETFIRSTDAYOFWEEK));
    if (pbLocal != nullptr)
        *pbLocal = HIWORD(answer);
    return LOWORD(answer);
}
BOOL CMonthCalCtrl::SetFirstDayOfWeek(int iDay, int* lpnOld) {
    // The reply carries the previous first day in the low word and, in the high word, whether it
    // differed from the locale's, which is what is returned.
    DWORD answer = static_cast<DWORD>(SendMessage(MCM_SETFIRSTDAYOFWEEK, 0, iDay));
    if (lpnOld != nullptr)
        *lpnOld = LOWORD(answer);
    return HIWORD(answer);
}
COLORREF CMonthCalCtrl::GetColor(int nRegion) const {
    return static_cast<COLORREF>(SendMessage(MCM_GETCOLOR, static_cast<WPARAM>(nRegion)));
}
COLORREF CMonthCalCtrl::SetColor(int nRegion, COLORREF ref) {
    return static_cast<COLORREF>(SendMessage(MCM_SETCOLOR, static_cast<WPARAM>(nRegion), ref));
}
DWORD CMonthCalCtrl::HitTest(PMCHITTESTINFO pMCHitTest) {
    return static_cast<DWORD>(SendMessage(MCM_HITTEST, 0, AsParam(pMCHitTest)));
}
int CMonthCalCtrl::GetMonthRange(COleDateTime& refMinRange, COleDateTime& refMaxRange, DWORD dwFlags) const {
    return ReadMonthRange(*this, refMinRange, refMaxRange, dwFlags);
}
int CMonthCalCtrl::GetMonthRange(CTime& refMinRange, CTime& refMaxRange, DWORD dwFlags) const {
    return ReadMonthRange(*this, refMinRange, refMaxRange, dwFlags);
}
int CMonthCalCtrl::GetMonthRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange, DWORD dwFlags) const {
    SYSTEMTIME range[2] = {};
    int count = static_cast<int>(SendMessage(MCM_GETMONTHRANGE, dwFlags, AsParam(range)));
    if (pMinRange != nullptr)
        *pMinRange = range[0];
    if (pMaxRange != nullptr)
        *pMaxRange = range[1];
    return count;
}
BOOL CMonthCalCtrl::SetDayState(int nMonths, LPMONTHDAYSTATE pStates) {
    // pStates holds one MONTHDAYSTATE per month, each a bit per day marking which days show bold.
    return static_cast<BOOL>(SendMessage(MCM_SETDAYSTATE, static_cast<WPARAM>(nMonths), AsParam(pStates)));
}

// ---- CComboBoxEx ----
BOOL CComboBoxEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_COMBOBOXEX, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CComboBoxEx::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::CreateEx(dwExStyle, WC_COMBOBOXEX, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBoxEx::InsertItem(const COMBOBOXEXITEM* pCBItem) {
    return static_cast<int>(SendMessage(CBEM_INSERTITEM, 0, AsParam(pCBItem)));
}
int CComboBoxEx::DeleteItem(int iIndex) { return static_cast<int>(SendMessage(CBEM_DELETEITEM, static_cast<WPARAM>(iIndex))); }
BOOL CComboBoxEx::GetItem(COMBOBOXEXITEM* pCBItem) {
    return static_cast<BOOL>(SendMessage(CBEM_GETITEM, 0, AsParam(pCBItem)));
}
BOOL CComboBoxEx::SetItem(const COMBOBOXEXITEM* pCBItem) {
    return static_cast<BOOL>(SendMessage(CBEM_SETITEM, 0, AsParam(pCBItem)));
}
CImageList* CComboBoxEx::GetImageList() const { return ImageListFrom(SendMessage(CBEM_GETIMAGELIST)); }
CImageList* CComboBoxEx::SetImageList(CImageList* pImageList) {
    return ImageListFrom(SendMessage(CBEM_SETIMAGELIST, 0, AsParam(HandleOf(pImageList))));
}
// The view kept in m_pComboView is released when this wrapper is destroyed.
CComboBox* CComboBoxEx::GetComboBoxCtrl() {
    return WrapperView(reinterpret_cast<HWND>(SendMessage(CBEM_GETCOMBOCONTROL)), m_pComboView);
}
CEdit* CComboBoxEx::GetEditCtrl() {
    return WrapperView(reinterpret_cast<HWND>(SendMessage(CBEM_GETEDITCONTROL)), m_pEditView);
}
DWORD CComboBoxEx::GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(CBEM_GETEXTENDEDSTYLE)); }
DWORD CComboBoxEx::SetExtendedStyle(DWORD dwExMask, DWORD dwExStyles) {
    return static_cast<DWORD>(SendMessage(CBEM_SETEXTENDEDSTYLE, dwExMask, static_cast<LPARAM>(dwExStyles)));
}
BOOL CComboBoxEx::HasEditChanged() { return static_cast<BOOL>(SendMessage(CBEM_HASEDITCHANGED)); }
// Only the view objects are released; the inner combo box and edit windows belong to the control.
CComboBoxEx::~CComboBoxEx() {
    ReleaseView(m_pComboView);
    ReleaseView(m_pEditView);
}

// ---- CIPAddressCtrl ----
BOOL CIPAddressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_IPADDRESS, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CIPAddressCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::CreateEx(dwExStyle, WC_IPADDRESS, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CIPAddressCtrl::IsBlank() const { return static_cast<BOOL>(SendMessage(IPM_ISBLANK)); }
void CIPAddressCtrl::ClearAddress() { SendMessage(IPM_CLEARADDRESS); }
int CIPAddressCtrl::GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3) const {
    // Starts at zero so the fields are defined even when the control writes nothing.
    DWORD address = 0;
    // The reply is the number of fields that are not blank.
    int filled = GetAddress(address);
    // Field 0 is the highest byte of the packed address and field 3 the lowest.
    nField0 = static_cast<BYTE>(FIRST_IPADDRESS(address));
    nField1 = static_cast<BYTE>(SECOND_IPADDRESS(address));
    nField2 = static_cast<BYTE>(THIRD_IPADDRESS(address));
    nField3 = static_cast<BYTE>(FOURTH_IPADDRESS(address));
    return filled;
}
int CIPAddressCtrl::GetAddress(DWORD& dwAddress) const {
    return static_cast<int>(SendMessage(IPM_GETADDRESS, 0, AsParam(&dwAddress)));
}
void CIPAddressCtrl::SetAddress(DWORD dwAddress) { SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(dwAddress)); }
void CIPAddressCtrl::SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3) {
    // MAKEIPADDRESS packs field 0 into the highest byte, the same order GetAddress unpacks.
    SendMessage(IPM_SETADDRESS, 0, MAKEIPADDRESS(nField0, nField1, nField2, nField3));
}
void CIPAddressCtrl::SetFieldFocus(WORD nField) { SendMessage(IPM_SETFOCUS, nField); }
void CIPAddressCtrl::SetFieldRange(int nField, BYTE nLower, BYTE nUpper) {
    // nField chooses one of the four fields, 0 to 3; MAKEIPRANGE puts the lower bound in the low
    // byte and the upper in the next.
    SendMessage(IPM_SETRANGE, static_cast<WPARAM>(nField), MAKEIPRANGE(nLower, nUpper));
}
