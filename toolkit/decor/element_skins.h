// The element skins: one painter object for each kind of window part the toolkit draws
// (toolbars, menus, dock bars, tabs, shortcut bars, mini frames, status bars, frames).
// Each interface is a plain class whose virtual operations are in a fixed order; the
// Classic forms use the system colours, the XP and 2003 forms take every colour from
// the scheme that owns them. The tab and shortcut-bar forms of XP and 2003 are in
// tab_skins.h and shortcut_bar_skins.h.
#pragma once

#include "afxext.h"
#include "afxwin.h"
#include "commctrl.h"
#include "toolkit/decor/skin_clients.h"

class COXSkinXP;
class COXSkin2003;
struct OXToolbarButtonLook;

// Sent (WM_NOTIFY) by a toolbar skin to the bar's frame before it paints a custom-draw
// stage: the stage's record with the code replaced, then the answer. A receiver that
// clears bDoDefault paints the stage itself; lResult is then the stage's result.
constexpr UINT OXTBSN_CUSTOMDRAW = 0x807B;
struct OXTBSKINCUSTOMDRAW {
    NMTBCUSTOMDRAW nmcd;
    LRESULT lResult;
    BOOL bDoDefault;
};

// ---------------------------------------------------------------------------------------
// Toolbar skins

class COXToolbarSkin {
public:
    COXToolbarSkin() = default;
    virtual ~COXToolbarSkin() = default;
    COXToolbarSkin(const COXToolbarSkin&) = delete;
    COXToolbarSkin& operator=(const COXToolbarSkin&) = delete;

    virtual void DrawGripper(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) = 0;
    // From the bar's WM_NCPAINT, on a window DC whose client part is already excluded.
    virtual void DrawNonClientArea(CDC* pDC, CRect& windowRect, COXCoolToolBarSkinClient* pBar) = 0;
    virtual void DrawSeparator(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) = 0;
    virtual void DrawCustomizeFrame(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) = 0;
    virtual void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult, COXCoolToolBarSkinClient* pBar) = 0;
    // WM_PAINT of a skinned combo box.
    virtual void OnPaintComboBox(CWnd* pCombo) = 0;
    // A hook no skin draws anything in.
    virtual void OnUnusedHook(CWnd* /*pWnd*/) {}
    // The frame and drop-down button of a skinned combo box.
    virtual void DrawComboBox(CWnd* pCombo) = 0;
    // The non-client frame of an edit-like window.
    virtual void DrawEditBorder(CWnd* pWnd) = 0;
    // The close, restore and minimise buttons of a maximised MDI child on the menu bar.
    virtual void DrawMDIButtons(CDC* pDC, COXMenuBarSkinClient* pMenuBar) = 0;
    // TRUE: the bar erases its background the default way; FALSE: the skin paints it all.
    virtual BOOL IsDefaultEraseBackground() = 0;
};

class COXToolbarSkinClassic : public COXToolbarSkin {
public:
    COXToolbarSkinClassic() = default;
    void DrawGripper(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) override;
    void DrawNonClientArea(CDC* pDC, CRect& windowRect, COXCoolToolBarSkinClient* pBar) override;
    void DrawSeparator(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) override;
    void DrawCustomizeFrame(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) override;
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult, COXCoolToolBarSkinClient* pBar) override;
    void OnPaintComboBox(CWnd* pCombo) override;
    void DrawComboBox(CWnd* pCombo) override;
    void DrawEditBorder(CWnd* pWnd) override;
    void DrawMDIButtons(CDC* pDC, COXMenuBarSkinClient* pMenuBar) override;
    BOOL IsDefaultEraseBackground() override { return TRUE; }
};

class COXToolbarSkinXP : public COXToolbarSkin {
public:
    explicit COXToolbarSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin) {}
    void DrawGripper(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) override;
    void DrawNonClientArea(CDC* pDC, CRect& windowRect, COXCoolToolBarSkinClient* pBar) override;
    void DrawSeparator(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) override;
    void DrawCustomizeFrame(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) override;
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult, COXCoolToolBarSkinClient* pBar) override;
    void OnPaintComboBox(CWnd* pCombo) override;
    void DrawComboBox(CWnd* pCombo) override;
    void DrawEditBorder(CWnd* pWnd) override;
    void DrawMDIButtons(CDC* pDC, COXMenuBarSkinClient* pMenuBar) override;
    BOOL IsDefaultEraseBackground() override { return FALSE; }

    // Fills the bar's client area.
    virtual void DrawBackground(CDC* pDC, COXCoolToolBarSkinClient* pBar);
    virtual void DrawButton(CDC* pDC, const TBBUTTON* pButton, const CRect& rect, COXCoolToolBarSkinClient* pBar,
                            BOOL bDrawBackground);
    // Fills a button rectangle with the bar background.
    virtual void FillButtonBackground(CDC* pDC, const CRect& rect);

    COXSkinXP* GetSkin() const { return m_pSkin; }

protected:
    // The button in the look chosen for its state.
    void PaintButton(CDC* pDC, const TBBUTTON* pButton, const CRect& rect, COXCoolToolBarSkinClient* pBar,
                     BOOL bDrawBackground, const OXToolbarButtonLook& look);
    // The bar where a dragged button would land.
    void DrawInsertMark(CDC* pDC, COXCoolToolBarSkinClient* pBar);
    // The fill behind a combo box or edit frame; the 2003 form continues the bar's
    // gradient behind the control.
    virtual void FillControlBackground(CDC* pDC, const CRect& rect, CWnd* pWnd);
    // The highlighted combo button.
    virtual void FillComboButton(CDC* pDC, const CRect& rect, BOOL bDropped);

    COXSkinXP* m_pSkin;
};

class COXToolbarSkin2003 : public COXToolbarSkinXP {
public:
    explicit COXToolbarSkin2003(COXSkin2003* pSkin);
    void DrawGripper(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) override;
    void DrawNonClientArea(CDC* pDC, CRect& windowRect, COXCoolToolBarSkinClient* pBar) override;
    void DrawSeparator(CDC* pDC, const CRect& rect, COXCoolToolBarSkinClient* pBar) override;
    void DrawBackground(CDC* pDC, COXCoolToolBarSkinClient* pBar) override;
    void DrawButton(CDC* pDC, const TBBUTTON* pButton, const CRect& rect, COXCoolToolBarSkinClient* pBar,
                    BOOL bDrawBackground) override;
    void FillButtonBackground(CDC* /*pDC*/, const CRect& /*rect*/) override {}

protected:
    void FillControlBackground(CDC* pDC, const CRect& rect, CWnd* pWnd) override;
    void FillComboButton(CDC* pDC, const CRect& rect, BOOL bDropped) override;
    COXSkin2003* GetSkin2003() const;
    // The dock area's band behind a bar; nScreenLeft is the screen x of the DC's origin.
    void FillDockArea(CDC* pDC, const CRect& rect, CWnd* pFrame, int nScreenLeft);
};

// ---------------------------------------------------------------------------------------
// Menu skins

// The item metrics of a menu skin.
struct COXMenuDimensions {
    int m_nLeftMargin;
    int m_nImageColumnPadding;
    int m_nImageToTextGap;
    int m_nTextToShortcutGap;
    int m_nRightMargin;
    int m_nTextPadding;
    int m_nImagePadding;
    int m_nSeparatorHeight;
    int m_nMinImageWidth;
    int m_nExtraMetric;
};

// Bits of a menu item's state beside the ODS_ bits.
constexpr UINT OXODS_HIDDEN = 0x1000;
constexpr UINT OXODS_HIDDENFIRST = 0x2000;
constexpr UINT OXODS_HIDDENLAST = 0x4000;

class COXMenuSkin {
public:
    COXMenuSkin() = default;
    virtual ~COXMenuSkin() = default;
    COXMenuSkin(const COXMenuSkin&) = delete;
    COXMenuSkin& operator=(const COXMenuSkin&) = delete;

    virtual void DrawBackground(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pItemRect, CRect* pImageRect,
                                COXBitmapMenuSkinClient* pMenu) = 0;
    virtual void DrawButtonFrame(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect,
                                 COXBitmapMenuSkinClient* pMenu) = 0;
    virtual void DrawImage(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect,
                           COXBitmapMenuSkinClient* pMenu) = 0;
    virtual void DrawText(CDC* pDC, UINT nState, LPCTSTR pszText, CRect* pTextRect, CRect* pShortcutRect,
                          COXBitmapMenuSkinClient* pMenu) = 0;
    virtual void DrawSeparator(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* pMenu) = 0;
    virtual void DrawCustomizedItemFrame(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* pMenu) = 0;
    virtual void DrawInsertLine(CDC* pDC, CRect* pRect, BOOL bBefore, COXBitmapMenuSkinClient* pMenu);
    virtual void DrawSubmenuItem(CDC* pDC, UINT nState, LPCTSTR pszText, int nImage, CRect* pItemRect,
                                 CRect* pImageRect, CRect* pTextRect, CRect* pArrowRect,
                                 COXBitmapMenuSkinClient* pMenu) = 0;
    virtual void DrawExpansionItem(CDC* pDC, CRect* pRect, BOOL bSelected, COXBitmapMenuSkinClient* pMenu) = 0;
    virtual COXMenuDimensions* GetDimensions() = 0;
    // The procedure with which bitmap menus subclass their popup menu windows.
    virtual LRESULT PopupWindowProc(WNDPROC pfnOriginal, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) = 0;
    virtual void DrawPopupFrame(CWnd* pPopupWnd) = 0;
    virtual void OnPaintPopup(CWnd* pPopupWnd) = 0;
    virtual void MeasureExpansionItem(UINT* pHeight, COXBitmapMenuSkinClient* pMenu) = 0;
    virtual void DistributeSpace(CDC* pDC, ItemInfo* pItem, CRect* pItemRect, CRect* pImageFrameRect,
                                 CRect* pImageRect, CRect* pTextRect, CRect* pShortcutRect,
                                 COXBitmapMenuSkinClient* pMenu) = 0;
};

class COXMenuSkinClassic : public COXMenuSkin {
public:
    COXMenuSkinClassic();
    void DrawBackground(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pItemRect, CRect* pImageRect,
                        COXBitmapMenuSkinClient* pMenu) override;
    void DrawButtonFrame(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect,
                         COXBitmapMenuSkinClient* pMenu) override;
    void DrawImage(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect, COXBitmapMenuSkinClient* pMenu) override;
    void DrawText(CDC* pDC, UINT nState, LPCTSTR pszText, CRect* pTextRect, CRect* pShortcutRect,
                  COXBitmapMenuSkinClient* pMenu) override;
    void DrawSeparator(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* pMenu) override;
    void DrawCustomizedItemFrame(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* pMenu) override;
    void DrawSubmenuItem(CDC* pDC, UINT nState, LPCTSTR pszText, int nImage, CRect* pItemRect, CRect* pImageRect,
                         CRect* pTextRect, CRect* pArrowRect, COXBitmapMenuSkinClient* pMenu) override;
    void DrawExpansionItem(CDC* pDC, CRect* pRect, BOOL bSelected, COXBitmapMenuSkinClient* pMenu) override;
    COXMenuDimensions* GetDimensions() override { return &m_dimensions; }
    LRESULT PopupWindowProc(WNDPROC pfnOriginal, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) override;
    void DrawPopupFrame(CWnd* pPopupWnd) override;
    void OnPaintPopup(CWnd* pPopupWnd) override;
    void MeasureExpansionItem(UINT* /*pHeight*/, COXBitmapMenuSkinClient* /*pMenu*/) override {}
    void DistributeSpace(CDC* pDC, ItemInfo* pItem, CRect* pItemRect, CRect* pImageFrameRect, CRect* pImageRect,
                         CRect* pTextRect, CRect* pShortcutRect, COXBitmapMenuSkinClient* pMenu) override;

protected:
    COXMenuDimensions m_dimensions;
};

class COXMenuSkinXP : public COXMenuSkin {
public:
    explicit COXMenuSkinXP(COXSkinXP* pSkin);
    ~COXMenuSkinXP() override;
    void DrawBackground(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pItemRect, CRect* pImageRect,
                        COXBitmapMenuSkinClient* pMenu) override;
    void DrawButtonFrame(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect,
                         COXBitmapMenuSkinClient* pMenu) override;
    void DrawImage(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect, COXBitmapMenuSkinClient* pMenu) override;
    void DrawText(CDC* pDC, UINT nState, LPCTSTR pszText, CRect* pTextRect, CRect* pShortcutRect,
                  COXBitmapMenuSkinClient* pMenu) override;
    void DrawSeparator(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* pMenu) override;
    void DrawCustomizedItemFrame(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* pMenu) override;
    void DrawSubmenuItem(CDC* pDC, UINT nState, LPCTSTR pszText, int nImage, CRect* pItemRect, CRect* pImageRect,
                         CRect* pTextRect, CRect* pArrowRect, COXBitmapMenuSkinClient* pMenu) override;
    void DrawExpansionItem(CDC* pDC, CRect* pRect, BOOL bSelected, COXBitmapMenuSkinClient* pMenu) override;
    COXMenuDimensions* GetDimensions() override { return &m_dimensions; }
    LRESULT PopupWindowProc(WNDPROC pfnOriginal, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) override;
    void DrawPopupFrame(CWnd* pPopupWnd) override;
    void OnPaintPopup(CWnd* pPopupWnd) override;
    // The expansion item is half as high, plus one.
    void MeasureExpansionItem(UINT* pHeight, COXBitmapMenuSkinClient* pMenu) override;
    void DistributeSpace(CDC* pDC, ItemInfo* pItem, CRect* pItemRect, CRect* pImageFrameRect, CRect* pImageRect,
                         CRect* pTextRect, CRect* pShortcutRect, COXBitmapMenuSkinClient* pMenu) override;

    virtual void FillImageColumn(CDC* pDC, CRect* pRect);
    virtual void DrawItemArea(CDC* pDC, CRect* pRect);
    // The part of a popup's border that touches its parent item.
    virtual void FillPopupGap(HDC hDC, CRect* pRect);

    COXSkinXP* GetSkin() const { return m_pSkin; }

protected:
    // XP lifts a hot image over its shadow; 2003 draws it flat.
    virtual bool DrawsHotShadow() const { return true; }

    // The frame and shadow of an open popup window, on its window DC or a copy of it.
    void PaintPopupNonClient(HWND hWnd, HDC hDC, COXBitmapMenuSkinClient* pMenu);

    COXSkinXP* m_pSkin;
    COXMenuDimensions m_dimensions;
    // Where each popup menu window was last moved to.
    CMap<HWND, HWND, CPoint, CPoint> m_mapShadowPositions;
    // The screen pixels under each open popup's shadow, kept from its first paint so
    // that a repaint does not darken them twice.
    CMap<HWND, HWND, CArray<COLORREF, COLORREF>*, CArray<COLORREF, COLORREF>*> m_mapShadowPixels;
};

class COXMenuSkin2003 : public COXMenuSkinXP {
public:
    explicit COXMenuSkin2003(COXSkin2003* pSkin);
    void DrawBackground(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pItemRect, CRect* pImageRect,
                        COXBitmapMenuSkinClient* pMenu) override;
    void DrawSeparator(CDC* pDC, CRect* pRect, COXBitmapMenuSkinClient* pMenu) override;
    void OnPaintPopup(CWnd* pPopupWnd) override;
    void FillImageColumn(CDC* pDC, CRect* pRect) override;
    void DrawItemArea(CDC* pDC, CRect* pRect) override;
    void FillPopupGap(HDC /*hDC*/, CRect* /*pRect*/) override {}

protected:
    bool DrawsHotShadow() const override { return false; }
    COXSkin2003* GetSkin2003() const;
};

// Modes of the menu shadow.
enum OXShadowMode {
    OXShadowBoth = 0,
    OXShadowRight = 1,
    OXShadowBottom = 2,
    OXShadowFullBottom = 3,
    OXShadowFullRight = 4,
};

// Darkens the screen pixels under the last 4 columns and rows of a menu rectangle
// (screen coordinates) and writes them to hDC, which is placed at the rectangle's
// top-left corner.
void DrawMenuShadow(HDC hDC, const CRect& rectMenu, int nMode);
// The same for a popup window (both edges), leaving out the pixels inside rectExclude
// (screen coordinates). An empty pStore is filled with the pixels written; a filled one
// gives them back in the same order instead of reading the screen again.
void DrawMenuShadow(HDC hDC, const CRect& rectMenu, const CRect& rectExclude, CArray<COLORREF, COLORREF>* pStore);
// The shadow of the customisation popup window, placement 1 to 4.
void DrawPopupShadow(HDC hDC, CRect* pWindowRect, int nPlacement);

// ---------------------------------------------------------------------------------------
// Dock-bar skins

class COXDockbarSkin {
public:
    COXDockbarSkin() = default;
    virtual ~COXDockbarSkin() = default;
    COXDockbarSkin(const COXDockbarSkin&) = delete;
    COXDockbarSkin& operator=(const COXDockbarSkin&) = delete;

    virtual void DrawCaption(CDC* pDC, COXSizeControlBarSkinClient* pBar) = 0;
    virtual void DrawCloseButton(CDC* pDC, COXSizeControlBarSkinClient* pBar) = 0;
    virtual void DrawResizeButton(CDC* pDC, COXSizeControlBarSkinClient* pBar) = 0;
    virtual int& GetButtonGap() = 0;
    virtual void DrawBorders(CDC* pDC, CRect& rect, COXSizeControlBarSkinClient* pBar) = 0;
    virtual void DrawSplitter(CDC* pDC, const COXSplitterSkinClient* pSplitter,
                              COXSizeDockBarSkinClient* pDockBar) = 0;
    virtual void OnNcPaint(COXSizeDockBarSkinClient* pDockBar) = 0;
    virtual void FillClient(CDC* pDC, COXSizeDockBarSkinClient* pDockBar) = 0;
    virtual void CalcClientRect(CDC* pDC, CRect* pRect, COXSizeControlBarSkinClient* pBar) = 0;
    virtual void LayoutCaption(COXSizeControlBarSkinClient* pBar) = 0;
    virtual COLORREF GetBorderColor() = 0;
};

class COXDockbarSkinClassic : public COXDockbarSkin {
public:
    COXDockbarSkinClassic();
    void DrawCaption(CDC* pDC, COXSizeControlBarSkinClient* pBar) override;
    void DrawCloseButton(CDC* pDC, COXSizeControlBarSkinClient* pBar) override;
    void DrawResizeButton(CDC* pDC, COXSizeControlBarSkinClient* pBar) override;
    int& GetButtonGap() override { return m_nButtonGap; }
    void DrawBorders(CDC* pDC, CRect& rect, COXSizeControlBarSkinClient* pBar) override;
    void DrawSplitter(CDC* pDC, const COXSplitterSkinClient* pSplitter, COXSizeDockBarSkinClient* pDockBar) override;
    void OnNcPaint(COXSizeDockBarSkinClient* pDockBar) override;
    void FillClient(CDC* pDC, COXSizeDockBarSkinClient* pDockBar) override;
    void CalcClientRect(CDC* pDC, CRect* pRect, COXSizeControlBarSkinClient* pBar) override;
    void LayoutCaption(COXSizeControlBarSkinClient* pBar) override;
    COLORREF GetBorderColor() override { return ::GetSysColor(COLOR_WINDOWFRAME); }

protected:
    CFont m_fontCaption;
    CFont m_fontSmallCaption;
    int m_nButtonGap = 2;
};

class COXDockbarSkinXP : public COXDockbarSkin {
public:
    explicit COXDockbarSkinXP(COXSkinXP* pSkin);
    void DrawCaption(CDC* pDC, COXSizeControlBarSkinClient* pBar) override;
    void DrawCloseButton(CDC* pDC, COXSizeControlBarSkinClient* pBar) override;
    void DrawResizeButton(CDC* pDC, COXSizeControlBarSkinClient* pBar) override;
    int& GetButtonGap() override { return m_nButtonGap; }
    void DrawBorders(CDC* pDC, CRect& rect, COXSizeControlBarSkinClient* pBar) override;
    void DrawSplitter(CDC* pDC, const COXSplitterSkinClient* pSplitter, COXSizeDockBarSkinClient* pDockBar) override;
    void OnNcPaint(COXSizeDockBarSkinClient* pDockBar) override;
    void FillClient(CDC* pDC, COXSizeDockBarSkinClient* pDockBar) override;
    void CalcClientRect(CDC* pDC, CRect* pRect, COXSizeControlBarSkinClient* pBar) override;
    void LayoutCaption(COXSizeControlBarSkinClient* pBar) override;
    COLORREF GetBorderColor() override;

    COXSkinXP* GetSkin() const { return m_pSkin; }

protected:
    // Caption buttons in the title-bar look (flag and background) for a title-bar caption.
    virtual BOOL UsesTitleBarButtons(COXSizeControlBarSkinClient* pBar);

    COXSkinXP* m_pSkin;
    CFont m_fontCaption;
    int m_nButtonGap = 3;
};

class COXDockbarSkin2003 : public COXDockbarSkinXP {
public:
    explicit COXDockbarSkin2003(COXSkin2003* pSkin);
    void DrawCaption(CDC* pDC, COXSizeControlBarSkinClient* pBar) override;
    void DrawBorders(CDC* pDC, CRect& rect, COXSizeControlBarSkinClient* pBar) override;
    void DrawSplitter(CDC* pDC, const COXSplitterSkinClient* pSplitter, COXSizeDockBarSkinClient* pDockBar) override;
    void OnNcPaint(COXSizeDockBarSkinClient* pDockBar) override;
    void FillClient(CDC* pDC, COXSizeDockBarSkinClient* pDockBar) override;
    void CalcClientRect(CDC* pDC, CRect* pRect, COXSizeControlBarSkinClient* pBar) override;
    void LayoutCaption(COXSizeControlBarSkinClient* pBar) override;

protected:
    BOOL UsesTitleBarButtons(COXSizeControlBarSkinClient* /*pBar*/) override { return FALSE; }
    COXSkin2003* GetSkin2003() const;
};

// ---------------------------------------------------------------------------------------
// Tab skins (the XP and 2003 forms are in tab_skins.h)

class COXTabSkin {
public:
    COXTabSkin() = default;
    virtual ~COXTabSkin() = default;
    COXTabSkin(const COXTabSkin&) = delete;
    COXTabSkin& operator=(const COXTabSkin&) = delete;

    // WM_PAINT of the tab control.
    virtual void OnPaint(CWnd* pTab) = 0;
    // WM_PAINT of its scroll arrows.
    virtual void OnPaintSpin(CWnd* pSpin) = 0;
    // The frame around a tab control's page area.
    virtual void DrawBorder(CDC* pDC, const CRect& rect, CWnd* pTab) = 0;
    virtual void OnNcPaint(CWnd* pTab) = 0;
    // Widens the rectangle of WM_NCCALCSIZE.
    virtual void AdjustNonClientRect(RECT* pRect, int nSize, CWnd* pTab) = 0;
};

class COXTabSkinClassic : public COXTabSkin {
public:
    COXTabSkinClassic() = default;
    void OnPaint(CWnd* pTab) override;
    void OnPaintSpin(CWnd* pSpin) override;
    void DrawBorder(CDC* pDC, const CRect& rect, CWnd* pTab) override;
    void OnNcPaint(CWnd* pTab) override;
    void AdjustNonClientRect(RECT* /*pRect*/, int /*nSize*/, CWnd* /*pTab*/) override {}
};

// ---------------------------------------------------------------------------------------
// Shortcut-bar skins (the XP and 2003 forms are in shortcut_bar_skins.h)

class COXShortcutBarSkin {
public:
    COXShortcutBarSkin() = default;
    virtual ~COXShortcutBarSkin() = default;
    COXShortcutBarSkin(const COXShortcutBarSkin&) = delete;
    COXShortcutBarSkin& operator=(const COXShortcutBarSkin&) = delete;

    // pWnd is the shortcut bar or one of its list controls.
    virtual COLORREF GetBackgroundColor(CWnd* pWnd) = 0;
    virtual COLORREF GetGroupTextColor(CWnd* pWnd) = 0;
    // The border of a hot or pressed item of a list.
    virtual void DrawItemBorder(CDC* pDC, CRect* pRect, BOOL bHot, BOOL bPressed, CWnd* pWnd) = 0;
    virtual void FillBackground(CDC* pDC, CRect* pRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr) = 0;
    // Two hooks no skin draws anything in.
    virtual void OnUnusedHook1(CWnd* /*pWnd*/) {}
    virtual void OnUnusedHook2(CWnd* /*pWnd*/) {}
};

class COXShortcutBarSkinClassic : public COXShortcutBarSkin {
public:
    COXShortcutBarSkinClassic() = default;
    COLORREF GetBackgroundColor(CWnd* pWnd) override;
    COLORREF GetGroupTextColor(CWnd* pWnd) override;
    void DrawItemBorder(CDC* pDC, CRect* pRect, BOOL bHot, BOOL bPressed, CWnd* pWnd) override;
    void FillBackground(CDC* pDC, CRect* pRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr) override;
};

// ---------------------------------------------------------------------------------------
// Mini-frame skins

class COXMiniFrameSkin {
public:
    COXMiniFrameSkin() = default;
    virtual ~COXMiniFrameSkin() = default;
    COXMiniFrameSkin(const COXMiniFrameSkin&) = delete;
    COXMiniFrameSkin& operator=(const COXMiniFrameSkin&) = delete;

    virtual void OnNcPaint(CWnd* pFrame) = 0;
    // The answer to WM_NCACTIVATE.
    virtual BOOL OnNcActivate(BOOL bActive, CWnd* pFrame) = 0;
    virtual void DrawCaption(CWnd* pFrame) = 0;
    virtual BOOL DrawCloseButton(CWnd* pFrame) = 0;
};

class COXMiniFrameSkinClassic : public COXMiniFrameSkin {
public:
    COXMiniFrameSkinClassic() = default;
    void OnNcPaint(CWnd* pFrame) override;
    BOOL OnNcActivate(BOOL bActive, CWnd* pFrame) override;
    void DrawCaption(CWnd* /*pFrame*/) override {}
    BOOL DrawCloseButton(CWnd* /*pFrame*/) override { return FALSE; }
};

class COXMiniFrameSkinXP : public COXMiniFrameSkin {
public:
    explicit COXMiniFrameSkinXP(COXSkinXP* pSkin);
    void OnNcPaint(CWnd* pFrame) override;
    BOOL OnNcActivate(BOOL bActive, CWnd* pFrame) override;
    void DrawCaption(CWnd* pFrame) override;
    BOOL DrawCloseButton(CWnd* pFrame) override;

    COXSkinXP* GetSkin() const { return m_pSkin; }

protected:
    COXSkinXP* m_pSkin;
    CFont m_fontCaption;
};

// ---------------------------------------------------------------------------------------
// Status-bar skins

class COXStatusbarSkin {
public:
    COXStatusbarSkin() = default;
    virtual ~COXStatusbarSkin() = default;
    COXStatusbarSkin(const COXStatusbarSkin&) = delete;
    COXStatusbarSkin& operator=(const COXStatusbarSkin&) = delete;

    // WM_PAINT of the bar.
    virtual void OnPaint(COXStatusBarSkinClient* pBar) = 0;
    virtual void DrawPanes(CDC* pDC, COXStatusBarSkinClient* pBar) = 0;
    virtual void DrawPaneBorders(CDC* pDC, COXStatusBarSkinClient* pBar) = 0;
    virtual void DrawSizeGripper(CDC* pDC, COXStatusBarSkinClient* pBar) = 0;
};

class COXStatusbarSkinClassic : public COXStatusbarSkin {
public:
    COXStatusbarSkinClassic() = default;
    void OnPaint(COXStatusBarSkinClient* pBar) override;
    void DrawPanes(CDC* /*pDC*/, COXStatusBarSkinClient* /*pBar*/) override {}
    void DrawPaneBorders(CDC* /*pDC*/, COXStatusBarSkinClient* /*pBar*/) override {}
    void DrawSizeGripper(CDC* /*pDC*/, COXStatusBarSkinClient* /*pBar*/) override {}
};

class COXStatusbarSkinXP : public COXStatusbarSkin {
public:
    explicit COXStatusbarSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin) {}
    void OnPaint(COXStatusBarSkinClient* pBar) override;
    void DrawPanes(CDC* pDC, COXStatusBarSkinClient* pBar) override;
    void DrawPaneBorders(CDC* pDC, COXStatusBarSkinClient* pBar) override;
    void DrawSizeGripper(CDC* pDC, COXStatusBarSkinClient* pBar) override;

    COXSkinXP* GetSkin() const { return m_pSkin; }

protected:
    COXSkinXP* m_pSkin;
};

class COXStatusbarSkin2003 : public COXStatusbarSkinXP {
public:
    explicit COXStatusbarSkin2003(COXSkin2003* pSkin);
    void DrawPanes(CDC* pDC, COXStatusBarSkinClient* pBar) override;
    void DrawPaneBorders(CDC* pDC, COXStatusBarSkinClient* pBar) override;
    void DrawSizeGripper(CDC* pDC, COXStatusBarSkinClient* pBar) override;

protected:
    COXSkin2003* GetSkin2003() const;
};

// ---------------------------------------------------------------------------------------
// Frame skins

class COXFrameSkin {
public:
    COXFrameSkin() = default;
    virtual ~COXFrameSkin() = default;
    COXFrameSkin(const COXFrameSkin&) = delete;
    COXFrameSkin& operator=(const COXFrameSkin&) = delete;

    // A border on the window's outer edge.
    virtual void DrawWindowBorder(CWnd* pWnd) = 0;
    // Widens the rectangle by the border; the window is not used by any skin.
    virtual void AdjustBorderRect(CRect* pRect, CWnd* pWnd) = 0;
    virtual COLORREF GetBackgroundColor() = 0;
    // The frame around an embedded control.
    virtual COLORREF GetBorderColor() = 0;
};

class COXFrameSkinClassic : public COXFrameSkin {
public:
    COXFrameSkinClassic() = default;
    void DrawWindowBorder(CWnd* /*pWnd*/) override {}
    void AdjustBorderRect(CRect* /*pRect*/, CWnd* /*pWnd*/) override {}
    COLORREF GetBackgroundColor() override { return ::GetSysColor(COLOR_BTNFACE); }
    COLORREF GetBorderColor() override { return ::GetSysColor(COLOR_BTNSHADOW); }
};

class COXFrameSkinXP : public COXFrameSkin {
public:
    explicit COXFrameSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin) {}
    void DrawWindowBorder(CWnd* pWnd) override;
    void AdjustBorderRect(CRect* pRect, CWnd* pWnd) override;
    COLORREF GetBackgroundColor() override { return ::GetSysColor(COLOR_BTNFACE); }
    COLORREF GetBorderColor() override { return ::GetSysColor(COLOR_BTNSHADOW); }

    COXSkinXP* GetSkin() const { return m_pSkin; }

protected:
    COXSkinXP* m_pSkin;
};

class COXFrameSkin2003 : public COXFrameSkinXP {
public:
    explicit COXFrameSkin2003(COXSkin2003* pSkin);
    COLORREF GetBackgroundColor() override;
    COLORREF GetBorderColor() override;
};
