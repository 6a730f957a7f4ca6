// The bitmap menu: an owner-drawn popup menu with an image beside each command, an
// accelerator column, submenu items and an expander that brings back hidden items. It
// never paints by itself: it measures and lays out its items and hands every part to
// the current menu skin. While menus are customized, its own popup window shows it as an
// ordinary window with a selected item, an insertion mark and a context menu.
#pragma once

#include <cstdint>
#include <vector>

#include "afxcoll.h"
#include "afxtempl.h"
#include "afxwin.h"
#include "commctrl.h"
#include "controls/pickers/ox_tooltip_ctrl.h"
#include "toolkit/bars/shb_drop.h"
#include "toolkit/decor/element_skins.h"

class COXBitmapMenuPopupWnd;
class COXBitmapMenuOrganizer;

// The image of a command: an image list, the index in it, whether it is the check mark
// the organizer gives to commands without an image, and the hot image (-1 none).
class COXImageInfo : public ItemInfo {
public:
    COXImageInfo(CImageList* pImageList, int nIndex, BOOL bDefaultImage = FALSE, int nHotIndex = -1) {
        m_pImageList = pImageList;
        m_nImageIndex = nIndex;
        m_bCheckMark = bDefaultImage;
        m_nHotImageIndex = nHotIndex;
    }
    CImageList* GetImageList() const { return m_pImageList; }
    void SetImageList(CImageList* pImageList) { m_pImageList = pImageList; }
    int GetIndex() const { return m_nImageIndex; }
    void SetIndex(int nIndex) { m_nImageIndex = nIndex; }
    BOOL IsDefaultImage() const { return m_bCheckMark; }
    int GetHotIndex() const { return m_nHotImageIndex; }
    void SetHotIndex(int nIndex) { m_nHotImageIndex = nIndex; }
};

// The data of every converted item: its image and its text.
class COXItemInfo {
public:
    COXItemInfo(COXImageInfo* pImageInfo, const CString& strText) : m_pImageInfo(pImageInfo), m_strText(strText) {}
    COXImageInfo* GetImageInfo() const { return m_pImageInfo; }
    void SetImageInfo(COXImageInfo* pImageInfo) { m_pImageInfo = pImageInfo; }
    CString GetText() const { return m_strText; }
    void SetText(const CString& strText) { m_strText = strText; }

private:
    COXImageInfo* m_pImageInfo;
    CString m_strText;
};

// An open popup menu window and the screen pixels its drop shadow covered.
struct OXPOPUPWND {
    HWND hWnd = nullptr;
    CArray<COLORREF, COLORREF> arrPixels;
};
using COXPopupWndStack = CTypedPtrList<CPtrList, OXPOPUPWND*>;

// Customization commands of an item and the bitmap menu's notifications.
constexpr UINT ID_OXBITMAPMENU_SELECTED = 0x8069;
constexpr UINT ID_OXBITMAPMENU_INSERTMARK = 0x806C;
constexpr UINT ID_OXCUSTBM_DELETE = 0x806D;
constexpr UINT ID_OXCUSTBM_APPEARANCE = 0x806E;
constexpr UINT ID_OXCUSTBM_SEPARATOR_BEFORE = 0x806F;
constexpr UINT ID_OXCUSTBM_SEPARATOR_AFTER = 0x8070;
constexpr UINT ID_OXCUSTBM_RECENTLY_USED = 0x8071;
constexpr UINT OXBMN_CUSTOMIZECOMMAND = 0x8072;
// The expander item that shows the hidden items of a personalised menu.
constexpr UINT ID_OX_SHOWALLITEMS = 0xFF56;
// The press-and-hold timer that starts dragging an item of the popup window.
constexpr UINT_PTR ID_OXBITMAPMENU_DRAGTIMER = 412;
constexpr UINT OXBITMAPMENU_DRAGDELAY = 200;

// The notification record of the menu's customization notification.
struct NMBMCUSTOMIZE {
    NMHDR nmhdr;
    UINT nCustomizeEventID;
};

class COXBitmapMenu : public CMenu, public COXBitmapMenuSkinClient {
    DECLARE_DYNAMIC(COXBitmapMenu)
public:
    COXBitmapMenu();
    ~COXBitmapMenu() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    virtual BOOL IsInCustomizationMode() const { return m_bCustomizationMode; }
    virtual void ShowCustomizeContextMenu(int nIndex, int x, int y);
    // The source an item's drag runs with: its owner is the popup window showing the
    // menu, which gets the source's questions.
    virtual COXSHBDropSource* GetDragSource();
    // The target the popup window showing the menu is registered with.
    virtual COXSHBDropTarget* GetDropTarget() { return &m_dropTarget; }
    virtual COXBitmapMenuPopupWnd* GetPopupWnd() const { return m_pPopupWnd; }
    virtual void OnBeginDragItem(int nIndex);
    virtual void DistributeSpace(CDC* pDC, ItemInfo* pItem, CRect* pItemRect, CRect* pImageFrameRect,
                                 CRect* pImageRect, CRect* pTextRect, CRect* pShortcutRect);
    virtual void DrawBackground(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pItemRect, CRect* pImageRect);
    virtual void DrawButtonFrame(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect);
    virtual void DrawImage(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect);
    virtual void DrawText(CDC* pDC, UINT nState, LPCTSTR pszText, CRect* pTextRect, CRect* pShortcutRect);
    virtual void DrawSeparator(CDC* pDC, CRect* pRect);
    virtual void DrawCustomizedItemFrame(CDC* pDC, CRect* pRect);
    virtual void DrawInsertLine(CDC* pDC, CRect* pRect, BOOL bBefore);
    virtual void DrawSubmenuItem(CDC* pDC, UINT nState, LPCTSTR pszText, int nImage, CRect* pItemRect,
                                 CRect* pImageRect, CRect* pTextRect, CRect* pArrowRect);
    virtual void DrawExpansionItem(CDC* pDC, CRect* pRect, BOOL bSelected);
    virtual LONG OnDragEnter(WPARAM wParam, LPARAM lParam);
    virtual LONG OnDragOver(WPARAM wParam, LPARAM lParam);
    virtual LONG OnDragLeave(WPARAM wParam, LPARAM lParam);
    virtual LONG OnDrop(WPARAM wParam, LPARAM lParam);
    // Reads item records from a byte block of nSize bytes and puts them into pMenu from
    // nPosition on. A block that runs out, nests too deep or holds too many items changes
    // nothing and answers FALSE.
    virtual BOOL InsertItems(const BYTE* pData, UINT nSize, CMenu* pMenu, int nPosition);
    virtual void OnDeleteItem();
    virtual void OnItemAppearance();
    virtual void OnInsertSeparatorBefore();
    virtual void OnInsertSeparatorAfter();
    virtual void OnToggleShowItem();

    // The menu skin every bitmap menu paints with: the current scheme's, else one
    // Classic skin for the whole process.
    static COXMenuSkin* GetMenuSkin();

    // The records of the converted items (the organizer adds them; the menu owns them).
    void AddItemInfo(COXItemInfo* pItemInfo) { m_ItemInfoList.AddTail(pItemInfo); }
    void SetKeyAccess(char cKey, int nPosition) { m_KeyAccessMap.SetAt(cKey, nPosition); }
    BOOL FindKeyAccess(char cKey, int& nPosition) const { return m_KeyAccessMap.Lookup(cKey, nPosition); }
    void ClearKeyAccess() { m_KeyAccessMap.RemoveAll(); }

    // The widest image, widest text and widest accelerator keep what they had and only
    // grow; the text height is that of "A" in the menu font.
    void CalcExtents();
    int ItemFromPoint(CPoint point, BOOL* pUpperHalf = nullptr);
    static CSize CalcMenuSize(CMenu* pMenu);
    // Where a popup of size sizeMenu opens beside or below the anchor for a bar of the
    // given style: the top-left point, the track flags and the direction (1 below, 2
    // right, 4 left, 8 above).
    static void CalcPopupPosition(CSize sizeMenu, const CRect& rectAnchor, DWORD dwBarStyle, CPoint& point,
                                  UINT& nFlags, int& nDirection);
    // Tracks the menu below (or beside) the pressed button of a toolbar (else the button
    // of its drop-down command), joined to the button; the track result.
    BOOL TrackPopupMenuFromBar(CToolBar* pBar, CWnd* pOwner, LPCRECT lpExclude = nullptr);
    // Replaces the text of the item at a position.
    BOOL SetItemText(int nPosition, LPCTSTR lpszText);

    int SetSelectedItem(int nIndex);
    int GetSelectedItem() const { return m_nSelectedIndex; }
    int SetInsertMark(int nIndex);
    int GetInsertMark() const { return m_nInsertMark; }
    void SetCustomizeMode(BOOL bOn, HWND hWndNotify = nullptr);
    BOOL IsCustomizable() const { return m_bCustomizable; }
    void SetCustomizable(BOOL bCustomizable) { m_bCustomizable = bCustomizable; }
    // Sends the customization notification; TRUE when the receiver handled the action.
    BOOL SendCustomizeNotification(UINT nAction);

    void SetPopupWnd(COXBitmapMenuPopupWnd* pPopupWnd) { m_pPopupWnd = pPopupWnd; }
    BOOL IsDragPending() const { return m_bDragPending; }
    void SetDragPending(BOOL bPending) { m_bDragPending = bPending; }
    CRect GetButtonRect() const { return m_rectButton; }
    void SetButtonRect(const CRect& rect) { m_rectButton = rect; }
    COXPopupWndStack& GetPopupWndStack() { return m_PopupWndStack; }
    COXToolTipCtrl& GetToolTipCtrl() { return m_toolTip; }

    // COXBitmapMenuSkinClient
    CMenu* GetMenu() override { return this; }
    int GetMaxImageWidth() override { return m_nBitmapExtent; }
    int GetTextHeight() override { return m_nTextHeight; }
    int GetMaxShortcutWidth() override { return m_nAcceleratorExtent; }
    int GetMaxTextWidth() override { return m_nStringExtent; }
    CRect GetParentItemRect() override { return m_rectButton; }

protected:
    // The converted item's record, found through the item data.
    COXItemInfo* ItemInfoOf(ULONG_PTR itemData) const;
    // Converts the menu again (hiding nothing) and lays out its popup window.
    void UpdateMenu();
    void RedrawItem(int nIndex);
    BOOL IsItemHidden(int nPosition);

    CMap<char, char, int, int> m_KeyAccessMap{10};
    CList<COXItemInfo*, COXItemInfo*> m_ItemInfoList{10};
    int m_nBitmapExtent = 0;
    int m_nTextHeight = 0;
    int m_nAcceleratorExtent = 0;
    int m_nStringExtent = 0;
    BOOL m_bCustomizationMode = FALSE;
    int m_nSelectedIndex = -1;
    BOOL m_bCustomizable = FALSE;
    HWND m_hWndCustomizeNotify = nullptr;
    COXSHBDropSource m_dragSource;
    COXSHBDropTarget m_dropTarget;
    BOOL m_bDragPending = FALSE;
    BOOL m_bDragOver = FALSE;
    COXBitmapMenuPopupWnd* m_pPopupWnd = nullptr;
    int m_nInsertMark = -1;
    CRect m_rectButton;
    COXPopupWndStack m_PopupWndStack{10};
    // Made with the menu, without a window.
    COXToolTipCtrl m_toolTip;
};

// Shows a bitmap menu as an ordinary window while menus are customized.
class COXBitmapMenuPopupWnd : public CWnd, public COXMenuPopupSkinClient {
    DECLARE_DYNAMIC(COXBitmapMenuPopupWnd)
public:
    COXBitmapMenuPopupWnd();
    ~COXBitmapMenuPopupWnd() override;

    // COXMenuPopupSkinClient
    COXBitmapMenuSkinClient* GetMenuClient() override { return m_pBitmapMenu; }

    virtual COXBitmapMenu* GetBitmapMenu() const { return m_pBitmapMenu; }
    virtual BOOL TrackMenu(COXBitmapMenu* pMenu, UINT nFlags, int x, int y, HWND hWndNotify = nullptr);
    virtual void HideMenu();
    virtual void RecalcLayout();
    virtual void CalcLayout(UINT nFlags, int x, int y);
    virtual LRESULT OnDragEnter(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDragOver(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDragLeave(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDrop(WPARAM wParam, LPARAM lParam);

    // The rectangle of an item in client coordinates; an index outside the items raises
    // the invalid-argument exception.
    CRect GetItemRect(int nIndex) const;
    CRect GetWindowRectangle() const { return m_rectWindow; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(CDC* pDC);
    void RebuildFont();
    int ItemAt(CPoint point) const;
    // Lets go of the menu shown.
    void Unlink();

    COXBitmapMenu* m_pBitmapMenu = nullptr;
    CRect m_rectWindow;
    CArray<CRect, CRect&> m_arrItemRects;
    CFont m_font;
    UINT_PTR m_nDragTimerID = 0;
};

// Covers a toolbar button while the button's drop-down menu is open, so that the skin can
// draw the button joined to the menu (and its share of the menu's shadow).
class COXShadowedItemWnd : public CWnd, public COXShadowedItemSkinClient {
    DECLARE_DYNAMIC(COXShadowedItemWnd)
public:
    COXShadowedItemWnd(CToolBar* pToolBar, int nIndex, int nPlacement);
    // Shows the window over a button (screen coordinates) and the shadow beside it,
    // without taking the activation from the menu about to open.
    BOOL Cover(const CRect& rectButton);

    // COXShadowedItemSkinClient
    CToolBar* GetItemToolBar() override { return m_pToolBar; }
    int GetItemIndex() override { return m_nIndex; }
    int GetPlacement() override { return m_nPlacement; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CopyCoveredBar();

    CToolBar* m_pToolBar;
    int m_nIndex;
    CWnd* m_pWnd;
    // The side the menu opened on: 1 below, 2 right, 4 left, 8 above.
    int m_nPlacement;
};

// Runs command updates for the items of a bitmap menu: an owner-drawn item keeps its
// text in its record, not in the menu.
class CBitmapMenuCmdUI : public CCmdUI {
public:
    void SetText(LPCTSTR lpszText) override;
};

// Command updates over the items of a popup, as the framework runs them for its menus.
void UpdateMenuCmdUI(CMenu* pMenu, CFrameWnd* pFrame);

// An item record as an item stream holds it (one level of a menu tree).
struct COXStreamItem {
    UINT nID = 0;
    CString strText;
    std::vector<COXStreamItem> children;
};

// Reads the item records of a stream: id (uint32), NUL-terminated text, 5 unused bytes,
// a follow word (uint32); a popup (id 0xFFFFFFFF) with a non-zero follow word has its
// items next, and a follow word of 0 or 2 ends a level. FALSE, with nothing read, when
// the stream runs out, nests deeper than 16 or holds more than 1,000 items.
BOOL ReadMenuItemStream(const BYTE* pData, UINT nSize, std::vector<COXStreamItem>& items);
