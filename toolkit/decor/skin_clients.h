// How the element skins see the toolkit windows they paint. The bars, menus, docking
// windows and shortcut-bar lists live in folders above this one; each implements the
// small interface of its kind here (COXCoolToolBar implements COXCoolToolBarSkinClient,
// and so on), and a skin reads the window's state through it. Skins that receive a
// plain window find these with dynamic_cast.
#pragma once

#include "afxext.h"
#include "afxwin.h"
#include "commctrl.h"

class CImageList;

// A cool toolbar: its control-bar fields (style, docking context, window).
class COXCoolToolBarSkinClient {
public:
    virtual ~COXCoolToolBarSkinClient() = default;
    virtual CToolBar* GetToolBar() = 0;
    // A cool bar (in a rebar) keeps the system's non-client look in the Classic skin.
    virtual BOOL IsCool() = 0;
    // The Classic look's per-state colours: nState 0 default, 1 hot, 2 selected,
    // 3 checked; nPart 0 text, 1 background, 2 border. 0xFF000000: not set.
    virtual COLORREF GetStateColor(int /*nState*/, int /*nPart*/) { return 0xFF000000; }
    // Whether the bar draws separators the controls cannot draw themselves.
    virtual BOOL IsSeparatorDrawn() { return TRUE; }
    // Whether drop-down buttons show their arrow.
    virtual BOOL IsDropDownArrowShown() { return FALSE; }
    // The button selected for customisation (-1 none), and whether a button holds a window.
    virtual int GetCustomizedButtonIndex() { return -1; }
    virtual BOOL IsCustomButtonAt(int /*nIndex*/) { return FALSE; }
    // The command whose drop-down menu is opening (-1 none), and its clearing once the
    // skin has drawn that button as dropped.
    virtual int GetDropDownItem() { return -1; }
    virtual void ResetDropDownItem() {}
    // The bar's own separator and customisation-frame drawing, which go through the skin.
    virtual void DrawBarSeparator(CDC* /*pDC*/, CRect& /*rect*/) {}
    virtual void DrawBarCustomizeFrame(CDC* /*pDC*/, CRect& /*rect*/) {}
};

// The menu bar: a cool toolbar that shows the buttons of a maximised MDI child.
class COXMenuBarSkinClient : public COXCoolToolBarSkinClient {
public:
    // The MDI frame the menu bar serves.
    virtual CMDIFrameWnd* GetFrameWnd() = 0;
    // The active MDI child as the frame sees it; NULL when there is none.
    virtual CWnd* GetActiveChild() = 0;
    // The close, restore and minimise rectangles in the order they are drawn (0 to 2).
    virtual CRect GetMDIButtonRect(int nIndex) = 0;
    // The MDI button held down: -4 close, -3 restore, -2 minimise, else none.
    virtual int GetPressedMDIButton() { return 0; }
};

// One item of a bitmap menu as the menu skins read it.
struct ItemInfo {
    CImageList* m_pImageList = nullptr;
    int m_nImageIndex = -1;
    // Non-zero when the image is the item's check mark, shown only while it is checked.
    BOOL m_bCheckMark = FALSE;
    int m_nHotImageIndex = -1;
};

// A bitmap menu: the item measures and the background drawing the skins call back.
class COXBitmapMenuSkinClient {
public:
    virtual ~COXBitmapMenuSkinClient() = default;
    virtual CMenu* GetMenu() = 0;
    // The menu's measures over all its items: the widest image (at least the skin's
    // minimum), the text height, the widest accelerator text and the widest item text.
    virtual int GetMaxImageWidth() = 0;
    virtual int GetTextHeight() = 0;
    virtual int GetMaxShortcutWidth() = 0;
    virtual int GetMaxTextWidth() = 0;
    // The item (a toolbar or menu-bar button) the open popup drops from, in screen
    // coordinates; empty when there is none.
    virtual CRect GetParentItemRect() { return CRect(); }
};

// The window that covers a toolbar button while the button's drop-down menu is open:
// the button, and the side the menu opened on (1 below, 2 right, 4 left, 8 above).
class COXShadowedItemSkinClient {
public:
    virtual ~COXShadowedItemSkinClient() = default;
    virtual CToolBar* GetItemToolBar() = 0;
    virtual int GetItemIndex() = 0;
    virtual int GetPlacement() = 0;
};

// The window that shows a bitmap menu while menus are customised: its menu.
class COXMenuPopupSkinClient {
public:
    virtual ~COXMenuPopupSkinClient() = default;
    virtual COXBitmapMenuSkinClient* GetMenuClient() = 0;
};

// A sizeable control bar: the fields its dock-bar skin reads and writes.
class COXSizeControlBarSkinClient {
public:
    virtual ~COXSizeControlBarSkinClient() = default;
    virtual CControlBar* GetControlBar() = 0;
    // 0x20 no caption, 0x40 no close button, 0x80 no expand button, 0x100 no title,
    // 0x200 a title-bar caption.
    virtual DWORD GetSizeBarStyle() const = 0;
    virtual CRect& CaptionRect() = 0;
    virtual CRect& CloseButtonRect() = 0;
    virtual CRect& ExpandButtonRect() = 0;
    virtual BOOL& LayoutPending() = 0;
    // -3 the close button, -2 the expand button, else none.
    virtual int GetPressedButton() const = 0;
    virtual int GetExpandedState() const = 0;
    virtual BOOL IsActive() const = 0;
    virtual void DrawBarBorders(CDC* pDC, CRect& rect) = 0;
    virtual BOOL CanExpand() = 0;
};

// A size dock bar: the window and whether it holds sizeable bars.
class COXSizeDockBarSkinClient {
public:
    virtual ~COXSizeDockBarSkinClient() = default;
    virtual CWnd* GetDockBarWnd() = 0;
    virtual BOOL HasSizeControlBars() = 0;
};

// A splitter between docked bars: its rectangle and its kind (1 vertical, 2 horizontal).
class COXSplitterSkinClient {
public:
    virtual ~COXSplitterSkinClient() = default;
    virtual CRect GetRect() const = 0;
    virtual int GetKind() const = 0;
};

// The toolkit's status bar: panes, their bitmaps and its own pane drawing.
class COXStatusBarSkinClient {
public:
    virtual ~COXStatusBarSkinClient() = default;
    virtual CStatusBar* GetStatusBar() = 0;
    virtual void RecalcPaneLayout(BOOL bRedraw, BOOL bPaint) = 0;
    // The number of entries in the bar's per-pane bitmap array; an index at or past it
    // has no bitmap.
    virtual int GetPaneBitmapCount() = 0;
    virtual BOOL HasPaneBitmap(int nIndex) = 0;
    virtual void DrawPaneBitmap(CDC* pDC, int nIndex, UINT nStyle) = 0;
    // The bar's own drawing of a pane (its text, progress or bitmap), as for WM_DRAWITEM.
    virtual void DrawPaneItem(LPDRAWITEMSTRUCT pDIS) = 0;
};

// A floating frame of sizeable bars, as the mini-frame skins read it.
class COXMiniFrameSkinClient {
public:
    virtual ~COXMiniFrameSkinClient() = default;
    // The MDI child of the docked bar when that bar is a view bar, else NULL.
    virtual CWnd* GetViewBarChild() = 0;
    // TRUE when that child is the active child of its MDI frame.
    virtual BOOL IsViewBarChildActive() = 0;
    // The frame's own activation handling.
    virtual BOOL DefaultNcActivate(BOOL bActive) = 0;
};

// The list control inside a shortcut-bar group.
class COXSHBListSkinClient {
public:
    virtual ~COXSHBListSkinClient() = default;
    // The owning shortcut bar, NULL when the list stands alone.
    virtual CWnd* GetShortcutBar() = 0;
    // The colour of the list's group in its bar, or the list's own background colour.
    virtual COLORREF GetListBackgroundColor() = 0;
};

// The 3-D tab view container, whose view rectangle the tab skins frame.
class COX3DTabViewSkinClient {
public:
    virtual ~COX3DTabViewSkinClient() = default;
    virtual CRect GetViewRect() = 0;
};
