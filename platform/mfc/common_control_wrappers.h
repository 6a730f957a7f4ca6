// The wrapper classes of the common controls that carry item structures: tabs, trees,
// lists, headers, status lines and tooltips. Like the standard wrappers they keep no
// state beyond the window handle; every call becomes the control's message.
// As there, CWnd's general Create stays callable beside a wrapper's own, which makes the
// control through it with the class name filled in.
#pragma once

#include "platform/controls/animation.h"
#include "platform/controls/combo_box_ex.h"
#include "platform/controls/date_time_picker.h"
#include "platform/controls/header.h"
#include "platform/controls/ip_address.h"
#include "platform/controls/list_view.h"
#include "platform/controls/month_calendar.h"
#include "platform/controls/rebar.h"
#include "platform/controls/rich_edit.h"
#include "platform/controls/status_bar.h"
#include "platform/controls/tab_control.h"
#include "platform/controls/toolbar.h"
#include "platform/controls/tooltip.h"
#include "platform/controls/tree_view.h"
#include "platform/core/cstring.h"
#include "platform/core/ctime.h"
#include "platform/core/oledatetime.h"
#include "platform/core/position.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/wnd.h"

// Tabs are addressed by zero-based index and described by TCITEM records; the text and image
// overloads of InsertItem take the fields such a record would carry, so callers need not build
// one.
class CTabCtrl : public CWnd {
    // Gives the class the runtime class information that IsKindOf and RUNTIME_CLASS rely on; each
    // wrapper below repeats it for its own class.
    DECLARE_DYNAMIC(CTabCtrl)
public:
    using CWnd::Create;
    // Under C++ name lookup this overload would hide every CWnd::Create, so the using-declaration
    // above it is what keeps those callable; the same pairing recurs in every wrapper here.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    CImageList* GetImageList() const;
    CImageList* SetImageList(CImageList* pImageList);
    int GetItemCount() const;
    // The record's mask chooses which members are read; to get text, the caller must point pszText
    // at a buffer and set cchTextMax first.
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);
    // The answer is the index the new tab received, or -1 when the control refused it.
    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem);
    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    BOOL GetItemRect(int nItem, LPRECT lpRect) const;
    int GetCurSel() const;
    // Answers the previously selected index, or -1. Changing the selection this way raises no
    // TCN_SELCHANGING or TCN_SELCHANGE notification, so any page switching done in those handlers
    // has to be done by the caller.
    int SetCurSel(int nItem);
    int GetCurFocus() const;
    void SetCurFocus(int nItem);
    int HitTest(TCHITTESTINFO* pHitTestInfo) const;
    // lpRect is both input and output: with bLarger TRUE a display area grows into the window
    // rectangle that would hold it, and with FALSE a window rectangle shrinks to the display area
    // under the tabs.
    void AdjustRect(BOOL bLarger, LPRECT lpRect);
    CSize SetItemSize(CSize size);
    void SetPadding(CSize size);
    // Above one only when tabs wrap into several rows under TCS_MULTILINE.
    int GetRowCount() const;
};

// Tree items are HTREEITEM handles rather than indices, and a handle stays valid until its item is
// deleted. Every navigation getter below funnels into GetNextItem with a fixed TVGN_ code.
class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
    // With the default TVI_ROOT and TVI_LAST, a call with only text appends a top-level item. A
    // null handle back means the insert failed.
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    // nMask names which of the following fields count; the values of fields outside the mask are
    // ignored.
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                         UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    // nCode is TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE.
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    UINT GetCount() const;
    UINT GetIndent() const;
    void SetIndent(UINT nIndent);
    CImageList* GetImageList(int nImageList) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageList);
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    // Each of these getters answers null when no item stands in the asked relation, for example
    // GetChildItem on a leaf, so loops over siblings end on null.
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    // The getters that pass nullptr start from the tree as a whole, not from any item.
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    BOOL Select(HTREEITEM hItem, UINT nCode);
    // The three selectors fix Select's nCode: the caret is the ordinary selection, the drop
    // highlight marks a drag target, and first visible scrolls so the item is at the top.
    BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
    BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
    BOOL SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }
    BOOL GetItem(TVITEM* pItem) const;
    BOOL SetItem(TVITEM* pItem);
    // Returns by value, so the caller sizes no buffer, unlike GetItem where pszText and cchTextMax
    // must be supplied.
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    // Both indices come out through the references; check the return before using them.
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    // bTextOnly TRUE bounds just the label text; FALSE bounds the item's whole line across the
    // control.
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    // Check boxes are state images, so these need the TVS_CHECKBOXES style.
    BOOL GetCheck(HTREEITEM hItem) const;
    BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE);
    UINT GetVisibleCount() const;
    // Answers the handle of the label's edit window, or null when editing could not start.
    HWND EditLabel(HTREEITEM hItem);
    // fCancelWithoutSave TRUE drops the typed text; FALSE keeps it.
    BOOL EndEditLabelNow(BOOL fCancelWithoutSave);
    // pt is in client coordinates; when pFlags is given it receives the TVHT_ flags that tell
    // where on or around the item the point fell.
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const;
    BOOL SortChildren(HTREEITEM hItem);
    // The callback in pSort compares the items' lParam values, not their handles or text.
    BOOL SortChildrenCB(LPTVSORTCB pSort);
    BOOL EnsureVisible(HTREEITEM hItem);
};

// Header items have an index that stays fixed and an order that is their place on screen; after
// the user drags columns the two differ, and OrderToIndex maps one to the other.
class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetItemCount() const;
    BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
    BOOL SetItem(int nPos, HDITEM* pHeaderItem);
    int InsertItem(int nPos, HDITEM* phdi);
    BOOL DeleteItem(int nPos);
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
    // Given the parent's rectangle, the control fills the structure's WINDOWPOS with the size and
    // position it wants inside it.
    BOOL Layout(HDLAYOUT* pHeaderLayout);
    int HitTest(LPHDHITTESTINFO pHeaderHitTestInfo);
    int OrderToIndex(int nOrder) const;
    // The array needs one entry per item, as many as GetItemCount answers. Note the opposite
    // argument order of the getter and SetOrderArray.
    BOOL GetOrderArray(LPINT piArray, int iCount) const;
    BOOL SetOrderArray(int iCount, LPINT piArray);
    CImageList* GetImageList() const;
    CImageList* SetImageList(CImageList* pImageList);
};

// Rows are items by zero-based index and columns are subitems; subitem 0 is the item's own label.
class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    COLORREF GetBkColor() const;
    BOOL SetBkColor(COLORREF cr);
    COLORREF GetTextColor() const;
    BOOL SetTextColor(COLORREF cr);
    COLORREF GetTextBkColor() const;
    BOOL SetTextBkColor(COLORREF cr);
    CImageList* GetImageList(int nImageList) const;
    // nImageListType is LVSIL_NORMAL, LVSIL_SMALL or LVSIL_STATE, and the previous list of that
    // kind comes back.
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);
    int GetItemCount() const;
    // With LVS_OWNERDATA this sets the virtual item count; otherwise it only reserves room ahead
    // of many inserts.
    BOOL SetItemCount(int nItems);
    BOOL GetItem(LVITEM* pItem) const;
    BOOL SetItem(const LVITEM* pItem);
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                 UINT nStateMask, LPARAM lParam);
    // Answers the index actually given, which under a sorting style can differ from the one
    // requested, or -1 on failure.
    int InsertItem(const LVITEM* pItem);
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                   LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    CString GetItemText(int nItem, int nSubItem) const;
    // Writes at most nLen characters into the caller's buffer and answers the length copied.
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    // nFlags holds LVNI_ flags; nItem -1 searches from the first item, otherwise the search starts
    // after nItem.
    int GetNextItem(int nItem, int nFlags) const;
    UINT GetSelectedCount() const;
    // The selection mark is the anchor from which shift-click extends a range.
    int GetSelectionMark() const;
    int SetSelectionMark(int iIndex);
    // Walking the selection: the position is one past the item, so null means none left.
    POSITION GetFirstSelectedItemPosition() const;
    // With items 2 and 5 selected, the first call answers 2 and moves pos to stand for 5; the next
    // answers 5 and leaves pos null, which ends the loop.
    int GetNextSelectedItem(POSITION& pos) const;
    // nStart -1 searches from the top; any other value excludes that item itself and starts after
    // it.
    int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;
    // nCode is LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL or LVIR_SELECTBOUNDS.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
    int HitTest(LVHITTESTINFO* pHitTestInfo) const;
    // Answers -1 when the point lies on no item.
    int HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    // Fills both iItem and iSubItem, which is how a click is placed in a column of report view.
    int SubItemHitTest(LPLVHITTESTINFO pInfo);
    // bPartialOK TRUE accepts an item that is already partly in view without scrolling.
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    BOOL Scroll(CSize size);
    // Only invalidates the range; the items repaint when the control next handles WM_PAINT.
    BOOL RedrawItems(int nFirst, int nLast);
    BOOL Update(int nItem);
    BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
    BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    int GetColumnWidth(int nCol) const;
    // Besides a pixel width, report view accepts LVSCW_AUTOSIZE and LVSCW_AUTOSIZE_USEHEADER for
    // cx.
    BOOL SetColumnWidth(int nCol, int cx);
    // Const, yet m_pHeaderView is mutable, so this call may set it.
    CHeaderCtrl* GetHeaderCtrl() const;
    int GetTopIndex() const;
    int GetCountPerPage() const;
    DWORD GetExtendedStyle() const;
    // Answers the LVS_EX_ styles that were set before.
    DWORD SetExtendedStyle(DWORD dwNewStyle);
    // The compare function receives the two items' lParam values plus dwData, and returns
    // negative, zero or positive.
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
    // Pixel width of the string in the control's font, without the column margins.
    int GetStringWidth(LPCTSTR lpsz) const;
    int GetHotItem() const;
    int SetHotItem(int iIndex);
    ~CListCtrl() override;

private:
    // The header seen through its wrapper when no object of its own owns it.
    mutable CHeaderCtrl* m_pHeaderView = nullptr;
};

// Panes are addressed by index; nType carries SBT_ drawing flags.
class CStatusBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // nPane SB_SIMPLEID addresses the single pane shown in simple mode.
    BOOL SetText(LPCTSTR lpszText, int nPane, int nType);
    CString GetText(int nPane, int* pType = nullptr) const;
    int GetTextLength(int nPane, int* pType = nullptr) const;
    // Each width is the right edge of a pane in client pixels, and -1 runs to the window's edge;
    // {100, 200, -1} gives panes 0 to 100, 100 to 200 and 200 to the end.
    BOOL SetParts(int nParts, int* pWidths);
    // Fills at most nParts edges and answers the total number of panes.
    int GetParts(int nParts, int* pParts) const;
    // Writes three ints: the horizontal border, the vertical border and the gap between panes.
    BOOL GetBorders(int* pBorders) const;
    void SetMinHeight(int nMin);
    BOOL SetSimple(BOOL bSimple = TRUE);
    BOOL IsSimple() const;
    BOOL GetRect(int nPane, LPRECT lpRect) const;
    BOOL SetIcon(int nPane, HICON hIcon);
    HICON GetIcon(int nPane) const;
    // The tip shows when the pane's text is cut off or the pane holds only an icon; it needs the
    // SBT_TOOLTIPS style.
    void SetTipText(int nPane, LPCTSTR pszTipText);
    // Answers the previous colour; CLR_DEFAULT brings back the default.
    COLORREF SetBkColor(COLORREF cr);
};

// A tool is identified by its window together with nIDTool, so those two must match between
// AddTool and every later call on the same tool.
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    using CWnd::Create;
    // No rectangle is taken: the tip window places and sizes itself each time it shows.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    void Activate(BOOL bActivate);
    // A tool is a rectangle of a window (id nonzero) or a whole window (id 0).
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    // nIDText is a string resource id.
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    BOOL GetToolInfo(TOOLINFO* pToolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    void SetToolInfo(TOOLINFO* pToolInfo);
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    int GetToolCount() const;
    // Mouse messages must be passed here, typically from PreTranslateMessage, for the tip to see
    // hovering over windows it does not subclass.
    void RelayEvent(LPMSG lpMsg);
    void SetDelayTime(UINT nDelay);
    // dwDuration is TTDT_INITIAL, TTDT_AUTOPOP or TTDT_RESHOW; iTime is in milliseconds, and -1
    // restores the default.
    void SetDelayTime(DWORD dwDuration, int iTime);
    int GetDelayTime(DWORD dwDuration) const;
    // A maximum width makes tips wrap onto several lines; -1 allows any width. The previous value
    // comes back.
    int SetMaxTipWidth(int iWidth);
    int GetMaxTipWidth() const;
    void SetTipBkColor(COLORREF clr);
    void SetTipTextColor(COLORREF clr);
    void Pop();
    void Update();
};

// Some members address buttons by zero-based index (nIndex) and others by command id (nID);
// CommandToIndex converts between the two.
class CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Must be set before any buttons are added, since the control reads TBBUTTON records by this
    // size.
    void SetButtonStructSize(int nSize);
    // Answers the index of the first new image, or -1.
    int AddBitmap(int nNumButtons, UINT nBitmapID);
    int AddBitmap(int nNumButtons, CBitmap* pBitmap);
    BOOL AddButtons(int nNumButtons, LPTBBUTTON lpButtons);
    BOOL InsertButton(int nIndex, LPTBBUTTON lpButton);
    BOOL DeleteButton(int nIndex);
    BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const;
    int GetButtonCount() const;
    UINT CommandToIndex(UINT nID) const;
    int AddString(UINT nStringID);
    // lpszStrings holds several strings, each ending in a null, with an extra null after the last.
    int AddStrings(LPCTSTR lpszStrings);
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
    // By command id, where GetItemRect above is by index.
    BOOL GetRect(int nID, LPRECT lpRect) const;
    BOOL SetButtonSize(CSize size);
    CSize GetButtonSize() const;
    // Must be set before bitmaps are added.
    BOOL SetBitmapSize(CSize size);
    // Call after changing buttons or the parent's size so the bar fits again.
    void AutoSize();
    BOOL EnableButton(int nID, BOOL bEnable = TRUE);
    BOOL CheckButton(int nID, BOOL bCheck = TRUE);
    BOOL PressButton(int nID, BOOL bPress = TRUE);
    BOOL HideButton(int nID, BOOL bHide = TRUE);
    BOOL Indeterminate(int nID, BOOL bIndeterminate = TRUE);
    BOOL IsButtonEnabled(int nID) const;
    BOOL IsButtonChecked(int nID) const;
    BOOL IsButtonPressed(int nID) const;
    BOOL IsButtonHidden(int nID) const;
    BOOL IsButtonIndeterminate(int nID) const;
    // Replaces the whole TBSTATE_ mask; the Enable, Check and similar helpers change one flag.
    BOOL SetState(int nID, UINT nState);
    int GetState(int nID) const;
    // The caller sets cbSize and dwMask; with TBIF_BYINDEX in the mask, nID is read as an index.
    BOOL GetButtonInfo(int nID, TBBUTTONINFO* ptbbi) const;
    BOOL SetButtonInfo(int nID, TBBUTTONINFO* ptbbi);
    BOOL SetCmdID(int nIndex, UINT nID);
    // No buffer length is passed, so the buffer must already be large enough; the answer is the
    // text's length.
    int GetButtonText(int nID, LPTSTR lpszText) const;
    CString GetButtonText(int nID) const;
    CImageList* SetImageList(CImageList* pImageList);
    CImageList* GetImageList() const;
    CImageList* SetHotImageList(CImageList* pImageList);
    CImageList* GetHotImageList() const;
    CImageList* SetDisabledImageList(CImageList* pImageList);
    CImageList* GetDisabledImageList() const;
    DWORD SetExtendedStyle(DWORD dwExStyle);
    DWORD GetExtendedStyle() const;
    void SetStyle(DWORD dwStyle);
    DWORD GetStyle() const;
    BOOL GetMaxSize(LPSIZE pSize) const;
    // When the buttons do not fit in nRows, bLarger TRUE takes more rows and FALSE fewer; lpRect
    // receives the resulting bounds.
    void SetRows(int nRows, BOOL bLarger, LPRECT lpRect);
    int GetRows() const;
    BOOL SetIndent(int iIndent);
    BOOL SetButtonWidth(int cxMin, int cxMax);
    BOOL SetMaxTextRows(int iMaxRows);
    // The point is in client coordinates; a negative answer means it is not on a button.
    int HitTest(LPPOINT ppt) const;
    int GetHotItem() const;
    int SetHotItem(int nHot);
    CToolTipCtrl* GetToolTips() const;
    void SetToolTips(CToolTipCtrl* pTip);
    // The owner is the window that receives the bar's notifications.
    void SetOwner(CWnd* pWnd);
    ~CToolBarCtrl() override;
    // The buttons kept by the control (TB_SAVERESTORE) as one binary value under
    // hKeyRoot\lpszSubKey, so that a customised bar comes back as it was left.
    void SaveState(HKEY hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName);
    // Puts back the buttons saved by SaveState; FALSE, and the bar untouched, when no
    // sound state is stored there.
    BOOL RestoreState(HKEY hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName);

private:
    // Mutable, like m_pHeaderView in CListCtrl, so the const GetToolTips may set it.
    mutable CToolTipCtrl* m_pTipView = nullptr;
};

// Bands are addressed by zero-based index; IDToIndex maps the wID given at insertion to the
// current index.
class CReBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CReBarCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    UINT GetBandCount() const;
    // The caller sets cbSize and fMask to choose which members are filled.
    BOOL GetBandInfo(UINT uBand, REBARBANDINFO* prbbi) const;
    BOOL SetBandInfo(UINT uBand, REBARBANDINFO* prbbi);
    // uIndex (UINT)-1 appends the band at the end.
    BOOL InsertBand(UINT uIndex, REBARBANDINFO* prbbi);
    BOOL DeleteBand(UINT uBand);
    BOOL GetBarInfo(REBARINFO* prbi) const;
    BOOL SetBarInfo(REBARINFO* prbi);
    UINT GetBarHeight() const;
    UINT GetRowCount() const;
    UINT GetRowHeight(UINT uRow) const;
    BOOL GetRect(UINT uBand, LPRECT prc) const;
    // With RBS_BANDBORDERS the rectangle holds all four borders; without it only the left one is
    // meaningful.
    void GetBandBorders(UINT uBand, LPRECT prc) const;
    int IDToIndex(UINT uBandID) const;
    int HitTest(RBHITTESTINFO* prbht);
    void MinimizeBand(UINT uBand);
    void MaximizeBand(UINT uBand);
    BOOL ShowBand(UINT uBand, BOOL fShow = TRUE);
    BOOL MoveBand(UINT uFrom, UINT uTo);
    BOOL SizeToRect(CRect& rect);
    // lAppValue comes back unchanged in the NMREBARCHEVRON notification.
    void PushChevron(UINT uBand, LPARAM lAppValue);
    COLORREF GetBkColor() const;
    COLORREF SetBkColor(COLORREF clr);
    COLORREF GetTextColor() const;
    COLORREF SetTextColor(COLORREF clr);
    CToolTipCtrl* GetToolTips() const;
    void SetToolTips(CToolTipCtrl* pToolTip);
    CWnd* SetOwner(CWnd* pWnd);
    ~CReBarCtrl() override;

private:
    // Mutable so that the const GetToolTips may set it.
    mutable CToolTipCtrl* m_pTipView = nullptr;
};

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // GDT_VALID with the time filled in, GDT_NONE when the "no date" box is cleared.
    DWORD GetTime(LPSYSTEMTIME pTimeDest) const;
    BOOL SetTime(const SYSTEMTIME* pTimeNew = nullptr);
    // Answers GDTR_MIN and GDTR_MAX bits for the limits that are set.
    DWORD GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const;
    BOOL SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange);
    // A null format returns the control to its default display.
    BOOL SetFormat(LPCTSTR pstrFormat);
    // iColor is an MCSC_ code for the drop-down calendar.
    COLORREF GetMonthCalColor(int iColor) const;
    COLORREF SetMonthCalColor(int iColor, COLORREF ref);
    CFont* GetMonthCalFont() const;
    void SetMonthCalFont(HFONT hFont, BOOL bRedraw = TRUE);
};

class CAnimateCtrl : public CWnd {
    DECLARE_DYNAMIC(CAnimateCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL Open(LPCTSTR lpszFileName);
    BOOL Open(UINT nID);
    // Frames are zero-based and each limited to 65535; nTo -1 runs to the last frame, nRep -1
    // repeats without end.
    BOOL Play(UINT nFrom, UINT nTo, UINT nRep);
    BOOL Stop();
    BOOL Close();
    // Shows that one frame.
    BOOL Seek(UINT nTo);
    BOOL IsPlaying() const;
};

class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Character positions are zero-based; a range of 0 to -1 covers all the text.
    void GetSel(CHARRANGE& cr) const;
    void GetSel(LONG& nStartChar, LONG& nEndChar) const;
    void SetSel(CHARRANGE& cr);
    void SetSel(LONG nStartChar, LONG nEndChar);
    CString GetSelText() const;
    // Answers the number of characters copied into refString.
    LONG GetTextRange(LONG nFirst, LONG nLast, CString& refString) const;
    // 0 sets the control's default limit.
    void LimitText(LONG nChars = 0);
    LONG LineFromChar(LONG nIndex) const;
    // nLine -1 means the line holding the caret.
    int LineIndex(int nLine = -1) const;
    int LineLength(int nLine = -1) const;
    int GetLineCount() const;
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    DWORD GetEventMask() const;
    // Answers the previous mask; the control raises an EN_ notification only when its ENM_ bit is
    // set here.
    DWORD SetEventMask(DWORD dwEventMask);
    // bSysColor TRUE uses the system window colour and ignores cr; the old colour comes back.
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    void Copy();
    void Cut();
    void Paste();
    // Removes the selection without touching the clipboard.
    void Clear();
};

// The month calendar. Dates go in and out as SYSTEMTIME, COleDateTime or CTime; a CTime
// cannot hold dates before 1970, so those overloads answer FALSE for them.
class CMonthCalCtrl : public CWnd {
    DECLARE_DYNAMIC(CMonthCalCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Placed at `pt` and sized to show one month.
    BOOL Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID);

    // Under MCS_MULTISELECT the current selection is a range, reached through GetSelRange and
    // SetSelRange instead.
    BOOL GetCurSel(COleDateTime& refDateTime) const;
    BOOL GetCurSel(CTime& refDateTime) const;
    BOOL GetCurSel(LPSYSTEMTIME pDateTime) const;
    BOOL SetCurSel(const COleDateTime& refDateTime);
    BOOL SetCurSel(const CTime& refDateTime);
    BOOL SetCurSel(const LPSYSTEMTIME pDateTime);

    BOOL GetToday(COleDateTime& refDateTime) const;
    BOOL GetToday(CTime& refDateTime) const;
    BOOL GetToday(LPSYSTEMTIME pDateTime) const;
    // A null pointer gives today back to the clock.
    void SetToday(const COleDateTime& refDateTime);
    void SetToday(const CTime* pDateTime);
    void SetToday(const LPSYSTEMTIME pDateTime);

    // The limits that are set, as GDTR_MIN | GDTR_MAX; only those are written.
    DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;
    DWORD GetRange(CTime* pMinRange, CTime* pMaxRange) const;
    DWORD GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const;
    // A null pointer leaves that side open.
    BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
    BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange);
    BOOL SetRange(const LPSYSTEMTIME pMinRange, const LPSYSTEMTIME pMaxRange);

    // These need MCS_MULTISELECT.
    BOOL GetSelRange(COleDateTime& refMinRange, COleDateTime& refMaxRange) const;
    BOOL GetSelRange(CTime& refMinRange, CTime& refMaxRange) const;
    BOOL GetSelRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const;
    BOOL SetSelRange(const COleDateTime& pMinRange, const COleDateTime& pMaxRange);
    BOOL SetSelRange(const CTime& pMinRange, const CTime& pMaxRange);
    BOOL SetSelRange(const LPSYSTEMTIME pMinRange, const LPSYSTEMTIME pMaxRange);
    int GetMaxSelCount() const;
    // nMax counts days, the longest range the user may select.
    BOOL SetMaxSelCount(int nMax);

    BOOL GetMinReqRect(RECT* pRect) const;
    // Sizes the window so that one month shows whole, borders included.
    BOOL SizeMinReq(BOOL bRepaint = TRUE);
    // 0 = Monday ... 6 = Sunday; *pbLocal becomes nonzero when it differs from the locale's.
    int GetFirstDayOfWeek(BOOL* pbLocal = nullptr) const;
    // iDay -1 goes back to the locale's. Nonzero when the old day differed from the locale's.
    BOOL SetFirstDayOfWeek(int iDay, int* lpnOld = nullptr);
    // nRegion is an MCSC_ code.
    COLORREF GetColor(int nRegion) const;
    COLORREF SetColor(int nRegion, COLORREF ref);
    DWORD HitTest(PMCHITTESTINFO pMCHitTest);
    // Answers how many months the span covers; GMR_VISIBLE counts only whole shown months,
    // GMR_DAYSTATE also the partial ones at the ends.
    int GetMonthRange(COleDateTime& refMinRange, COleDateTime& refMaxRange, DWORD dwFlags) const;
    int GetMonthRange(CTime& refMinRange, CTime& refMaxRange, DWORD dwFlags) const;
    int GetMonthRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange, DWORD dwFlags) const;
    // One MONTHDAYSTATE per month, one bit per day to draw bold; nMonths must equal the
    // GMR_DAYSTATE count from GetMonthRange.
    BOOL SetDayState(int nMonths, LPMONTHDAYSTATE pStates);
};

// The extended combo box is a combo box: the CB_ messages its base sends reach the items.
class CComboBoxEx : public CComboBox {
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    using CComboBox::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // dwExStyle is the window's WS_EX_ style; the control's own go through SetExtendedStyle.
    BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // iItem -1 in the record appends; answers the new index or -1.
    int InsertItem(const COMBOBOXEXITEM* pCBItem);
    // Answers the number of items left, or CB_ERR.
    int DeleteItem(int iIndex);
    BOOL GetItem(COMBOBOXEXITEM* pCBItem);
    BOOL SetItem(const COMBOBOXEXITEM* pCBItem);
    CImageList* GetImageList() const;
    CImageList* SetImageList(CImageList* pImageList);
    CComboBox* GetComboBoxCtrl();
    // Null when the style gives the box no edit field, as a drop-down list has none.
    CEdit* GetEditCtrl();
    DWORD GetExtendedStyle() const;
    // dwExMask 0 lets every style bit in dwExStyles take effect.
    DWORD SetExtendedStyle(DWORD dwExMask, DWORD dwExStyles);
    // Nonzero when the user has typed in the edit field since the last check.
    BOOL HasEditChanged();
    ~CComboBoxEx() override;

private:
    CComboBox* m_pComboView = nullptr;
    CEdit* m_pEditView = nullptr;
};

// The IP address control. Addresses go in and out as one DWORD (first field in the high
// byte) or as four bytes; the getters answer the number of fields that are not blank.
class CIPAddressCtrl : public CWnd {
    DECLARE_DYNAMIC(CIPAddressCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL IsBlank() const;
    void ClearAddress();
    int GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3) const;
    // Fields 1, 2, 3 and 4 make the DWORD 0x01020304.
    int GetAddress(DWORD& dwAddress) const;
    void SetAddress(DWORD dwAddress);
    void SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3);
    // nField is 0 to 3; a larger value moves the focus to the first blank field.
    void SetFieldFocus(WORD nField);
    // The bounds are inclusive, so 0 and 255 allow every value.
    void SetFieldRange(int nField, BYTE nLower, BYTE nUpper);
};
