// The cool toolbar: a dockable, flat toolbar that works with every common-controls
// version from 4.70 on, with button texts taken from the commands' strings, drop-down
// buttons, a head icon, per-state colours, dragging by its empty area, painting through
// the current toolbar skin, and (cool_toolbar_customize.cpp) customisation with windows
// placed on the bar and button state kept in the profile.
#pragma once

#include <cstddef>

#include "afxcmn.h"
#include "afxext.h"
#include "afxwin.h"
#include "toolkit/bars/shb_drop.h"
#include "toolkit/bars/docking_mode.h"
#include "toolkit/decor/skin_clients.h"

class COXToolbarSkin;
class COXCoolToolBar;

// The compatibility base: a toolbar always created aligned to the top whose style setter
// turns tool tips on and off with CBRS_TOOLTIPS.
class CMFCToolBar : public CToolBar {
    DECLARE_DYNAMIC(CMFCToolBar)
public:
    CMFCToolBar() = default;
    ~CMFCToolBar() override = default;

    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR) override;
    void SetBarStyle(DWORD dwStyle) override;

    DECLARE_MESSAGE_MAP()
};

// The window placed on a bar as a custom button; applications implement it.
class COXCustomButtonWindow {
public:
    virtual ~COXCustomButtonWindow() = default;
    virtual CWnd* GetWindow() = 0;
    virtual BOOL Create(int nCreateValue, COXCoolToolBar* pBar, DWORD dwStyle, DWORD dwExtra, LPCTSTR lpszClass,
                        LPCTSTR lpszText) = 0;
    // A copy of this window for another bar; NULL on failure.
    virtual COXCustomButtonWindow* CreateCopy(COXCoolToolBar* pBar) = 0;
    // Its button was deleted.
    virtual void Destroy() = 0;
    virtual void SetCustomizeMode(BOOL bCustomize) = 0;
    // Non-zero when the window goes away with its button.
    virtual BOOL IsDestroyedWithButton() = 0;
    // The type's own data in the stream of registered types.
    virtual void SaveType(CArchive& ar) = 0;
    virtual void LoadType(CArchive& ar) = 0;
};

// A custom button: its window and how it sits on the bar.
struct _tagOXCUSTOMBUTTONDESCRIPTOR {
    COXCustomButtonWindow* m_pCBTemplate = nullptr;
    int m_nCreateValue = 0;
    // The width of the placeholder separator that holds the window.
    int m_nWidth = -1;
    // The window's height; 0 or less: the height of the button row.
    int m_nHeight = -1;
    // Bit 0 shown docked vertically, bit 1 docked horizontally, bit 2 floating.
    int m_nFlags = 7;
    // The image the button shows while its window is hidden.
    int m_nImageIndex = -1;
};
using OXCUSTOMBUTTONDESCRIPTOR = _tagOXCUSTOMBUTTONDESCRIPTOR;

// What the bar sends its notification window (WM_NOTIFY, code OXCTBN_CUSTOMIZECMD).
struct NMCBCUSTOMIZE {
    NMHDR nmhdr;
    int nCustomizeEventID;
    LPARAM lParam;
};

constexpr UINT OXCTBN_CUSTOMIZECMD = 32899;
// Customisation events: the selection changed, and the context-menu commands.
constexpr int ID_OXCUSTTB_SELCHANGED = 32892;
constexpr UINT ID_OXCUSTTB_DELETE = 32893;
constexpr UINT ID_OXCUSTTB_APPEARANCE = 32894;
constexpr UINT ID_OXCUSTTB_IMAGEONLY = 32895;
constexpr UINT ID_OXCUSTTB_IMAGETEXT = 32896;
constexpr UINT ID_OXCUSTTB_SEPARATOR_BEFORE = 32897;
constexpr UINT ID_OXCUSTTB_SEPARATOR_AFTER = 32898;


class COXCoolToolBarCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;

private:
    void SetState(BYTE nState);
};

class COXCoolToolBar : public CMFCToolBar, public COXCoolToolBarSkinClient {
    DECLARE_DYNAMIC(COXCoolToolBar)
    friend class COXCoolToolBarCmdUI;

public:
    COXCoolToolBar();
    ~COXCoolToolBar() override;

    // ---- creation and docking ----
    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR) override;
    AFX_HIDES_BASE_CREATE_END
    void EnableDocking(DWORD dwDockStyle, DWORD dwExtra = 0);
    void DockBarNextTo(CControlBar* pLeftOf);

    // ---- the common-controls version, process-wide ----
    // Major and minor of "comctl32.dll"; 4.0 without DllGetVersion.
    static HRESULT GetComCtlVersion(LPDWORD pdwMajor, LPDWORD pdwMinor);
    // Major in the high word, minor in the low word; read once, again after Refresh.
    static DWORD GetComCtlVersionNumber();
    static void RefreshComCtlVersion();
    static BOOL IsOldComCtl() { return GetComCtlVersionNumber() < kNewControls; }
    static constexpr DWORD kNewControls = 0x40047;

    // ---- properties ----
    void SetCool(BOOL bCool) { m_bCool = bCool; }
    BOOL IsCool() override { return m_bCool; }
    void SetSeparator(BOOL bSeparator) { m_bSeparator = bSeparator; }
    BOOL IsSeparator() const { return m_bSeparator; }
    void SetDropDownArrow(BOOL bDropDownArrow);
    BOOL IsDropDownArrow() const;
    BOOL IsFlat() const { return (GetToolBarStyle() & TBSTYLE_FLAT) != 0; }
    BOOL IsList() const { return (GetToolBarStyle() & TBSTYLE_LIST) != 0; }
    BOOL IsGripper() const { return (m_dwStyle & CBRS_GRIPPER) != 0; }
    BOOL IsHorizontal() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
    BOOL SetIndent(int nIndent);
    int GetIndent() const { return m_nIndent; }
    BOOL SetButtonsMinMaxWidth(int nMin, int nMax);
    void GetButtonsMinMaxWidth(int& nMin, int& nMax) const {
        nMin = m_nMinButtonsWidth;
        nMax = m_nMaxButtonsWidth;
    }
    BOOL SetMaxTextRows(int nRows);
    int GetTextRows() const;
    // The space between a button's edge and its image and text. The control's own padding.
    BOOL SetPadding(int cx, int cy);

    // The twelve per-state colours; 0xFF000000: not set.
    enum ColorState { stateDefault, stateHot, stateSelected, stateChecked };
    enum ColorPart { partText, partBk, partBorder };
    void SetStateColor(int nState, int nPart, COLORREF clr) { m_colors[nPart * 4 + nState] = clr; }
    COLORREF GetStateColor(int nState, int nPart) override { return m_colors[nPart * 4 + nState]; }
    void SetDefaultTextColor(COLORREF clr) { SetStateColor(stateDefault, partText, clr); }
    void SetHotTextColor(COLORREF clr) { SetStateColor(stateHot, partText, clr); }
    void SetSelectedTextColor(COLORREF clr) { SetStateColor(stateSelected, partText, clr); }
    void SetCheckedTextColor(COLORREF clr) { SetStateColor(stateChecked, partText, clr); }
    void SetDefaultBkColor(COLORREF clr) { SetStateColor(stateDefault, partBk, clr); }
    void SetHotBkColor(COLORREF clr) { SetStateColor(stateHot, partBk, clr); }
    void SetSelectedBkColor(COLORREF clr) { SetStateColor(stateSelected, partBk, clr); }
    void SetCheckedBkColor(COLORREF clr) { SetStateColor(stateChecked, partBk, clr); }
    void SetDefaultBorderColor(COLORREF clr) { SetStateColor(stateDefault, partBorder, clr); }
    void SetHotBorderColor(COLORREF clr) { SetStateColor(stateHot, partBorder, clr); }
    void SetSelectedBorderColor(COLORREF clr) { SetStateColor(stateSelected, partBorder, clr); }
    void SetCheckedBorderColor(COLORREF clr) { SetStateColor(stateChecked, partBorder, clr); }

    void SetInsertMark(int nIndex, DWORD dwFlags = 0);
    DWORD GetToolBarStyle() const;
    DWORD GetToolBarExtendedStyle() const;
    void SetToolBarExtendedStyle(DWORD dwExStyle);
    void SetDropPosition(int nPosition) { m_nDropPosition = nPosition; }
    int GetDropPosition() const { return m_nDropPosition; }
    void SetAllowClickOffButtons(BOOL bAllow) { m_bAllowClickOffButtons = bAllow; }
    void UpdateSizes();
    COXToolbarSkin* GetToolbarSkin();

    // ---- button texts ----
    // 0 the command's string up to its first newline, 1 the part after it, 2 the main
    // menu's text, 3 texts as the application set them, 4 no texts.
    void SetButtonTextFromID(UINT nFirstID, UINT nLastID, int nTextType);
    void SetTextType(int nTextType) { SetButtonTextFromID(0, 0xFFFF, nTextType); }
    int GetTextType() const { return m_nTextType; }
    // The text kept for a command whose button shows none.
    CString GetButtonText(UINT nID) const;
    using CToolBar::GetButtonText;

    void RedrawToolBar(BOOL bRecalcLayout = TRUE, BOOL bFrameChanged = FALSE);

    // ---- cached resources ----
    HBITMAP GetBitmap(UINT nResourceID);
    HIMAGELIST GetImageList(LPCTSTR lpszResource, int cx, COLORREF crMask = RGB(192, 192, 192),
                            UINT nFlags = ILC_COLOR24 | ILC_MASK, int nInitial = 0, int nGrow = 1);

    // ---- customisation (cool_toolbar_customize.cpp) ----
    virtual BOOL IsCustomizable(BOOL bAdvanced) const;
    virtual BOOL SaveBarState(LPCTSTR lpszSubKey, LPCTSTR lpszValueName, BOOL bProperties = TRUE);
    virtual BOOL LoadBarState(LPCTSTR lpszSubKey, LPCTSTR lpszValueName, BOOL bProperties = TRUE);
    virtual void DisplayCustomizeButtonContextMenu(int nIndex, CPoint point);

    void SetCustomizable(const UINT* pIDs, int nCount);
    void SetCustomizable(const int* pIDs, int nCount);
    void SetCustomizable(std::nullptr_t, int nCount);
    void SetCustomizableMode(BOOL bCustomizable, BOOL bAdvanced);
    int FindCustomizeID(UINT nID) const;
    BOOL SetCustomizeMode(BOOL bCustomize, CWnd* pNotifyWnd);
    BOOL SetCustomizeMode(BOOL bCustomize, HWND hWndNotify);
    BOOL SetCustomizeMode(BOOL bCustomize, std::nullptr_t = nullptr);
    BOOL IsInCustomizeMode() const { return m_bCustomizeMode; }
    int SetCustomizedButton(int nIndex);
    int GetCustomizedButton() const { return m_nCustomizedButton; }
    BOOL IsCustomButton(int nIndex) const;

    static int RegisterCustomButton(const OXCUSTOMBUTTONDESCRIPTOR& descriptor, UINT nID);
    static int GetCustomButtonTypeIndex(UINT nID);
    static int GetCustomButtonTypeIndex(CWnd* pWnd);
    static int GetCustomButtonTypeCount();
    static UINT GetCustomButtonTypeID(int nTypeIndex);
    static BOOL GetCustomButtonType(UINT nID, OXCUSTOMBUTTONDESCRIPTOR& descriptor);
    // Forgets every registered type and the once-a-run stream flags (tests and shutdown).
    static void ResetCustomButtonTypes();

    BOOL InsertCustomButton(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra, LPCTSTR lpszClass,
                            LPCTSTR lpszText);
    BOOL InsertComboBox(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra);
    BOOL InsertEditBox(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra);
    BOOL InsertRichEditBox(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra);
    BOOL InsertStaticText(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra);
    BOOL InsertHotKey(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra);
    BOOL InsertButton(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra);
    BOOL InsertProgressBar(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra);
    BOOL InsertSlider(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra);
    BOOL InsertDateTimePicker(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra,
                              const COleDateTime* pTime = nullptr);
    BOOL InsertIPAddress(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra);
    BOOL InsertComboBoxEx(int nIndex, int nTypeIndex, DWORD dwStyle, DWORD dwExtra);
    CWnd* GetCustomButtonWnd(int nIndex) const;
    BOOL GetCustomButton(int nIndex, OXCUSTOMBUTTONDESCRIPTOR& descriptor) const;
    void UpdateCustomButtons(int nFirst = 0, int nLast = -1);

    // ---- the drag relay ----
    virtual COXSHBDropSource* GetDropSource();
    virtual COXSHBDropTarget* GetDropTarget() { return &m_dropTarget; }

    // ---- layout ----
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void CalcInsideRect(CRect& rect, BOOL bHorz) const override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // ---- painting ----
    virtual void DrawBorders(CDC* pDC, CRect& rect);
    virtual void DrawGripper(CDC* pDC, CRect& rect);
    virtual void DrawSeparator(CDC* pDC, CRect& rect);
    virtual void DrawIcon(CDC* pDC, CRect& rect);
    virtual void DrawCustomizeFrame(CDC* pDC, CRect& rect);
    virtual void GetExtraMargins(CRect& rect, DWORD dwMode);
    virtual void DrawExtraNonClient(CDC* pDC, CRect& rect);
    virtual void OnFloatingChanged(BOOL bFloating);
    virtual void OnDockSideChanged(DWORD dwDockSide);
    virtual void EraseNonClient();

    virtual void DeleteButton(int nIndex);

    // ---- what the skins read (COXCoolToolBarSkinClient) ----
    CToolBar* GetToolBar() override { return this; }
    BOOL IsSeparatorDrawn() override { return m_bSeparator; }
    BOOL IsDropDownArrowShown() override { return IsDropDownArrow(); }
    int GetCustomizedButtonIndex() override { return m_nCustomizedButton; }
    BOOL IsCustomButtonAt(int nIndex) override { return IsCustomButton(nIndex); }
    int GetDropDownItem() override { return m_nDropDownItem; }
    void ResetDropDownItem() override { m_nDropDownItem = -1; }
    void DrawBarSeparator(CDC* pDC, CRect& rect) override { DrawSeparator(pDC, rect); }
    void DrawBarCustomizeFrame(CDC* pDC, CRect& rect) override { DrawCustomizeFrame(pDC, rect); }


    HICON m_hIcon = nullptr;
    CRect m_rectIcon;
    int m_nDropDownArrowWidth;

protected:
    virtual CSize CalcLayout(DWORD dwMode, int nLength = -1) override;
    CSize CalcSize(TBBUTTON* pData, int nCount) override;
    int WrapToolBar(TBBUTTON* pData, int nCount, int nWidth) override;
    void SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert = FALSE) override;

    // The drag relay's messages, for bars that take drops.
    virtual LRESULT OnDragEnter(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDragOver(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDragLeave(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDrop(WPARAM wParam, LPARAM lParam);

    // The width one button takes in the layout (hidden ones take none).
    int ButtonExtent(const TBBUTTON& button, int nIndex);
    // The platform bar keeps a copy of the buttons; after the control's buttons were
    // inserted, deleted or moved directly, the copy is made again from the control.
    void SyncButtonsFromControl();
    void SyncButtonStyleFromControl(int nIndex);
    // Sends the customisation notification; non-zero: the receiver handled it.
    LRESULT SendCustomizeNotify(int nEvent, LPARAM lParam = 0);
    void RedrawButton(int nIndex);
    void RepositionCustomButton(int nIndex, const OXCUSTOMBUTTONDESCRIPTOR& descriptor);
    CWnd* GetNotifyWnd() const;
    static CString StringPart(UINT nID, BOOL bAfterNewline, BOOL* pbFound = nullptr);
    static int ArrowGlyphWidth();
    BOOL IsBarFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }
    BOOL ControlCreate(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

    BOOL m_bWindowsNT;
    int m_nTextType = 3;
    BOOL m_bCool = FALSE;
    BOOL m_bSeparator = TRUE;
    BOOL m_bDropDownArrow = FALSE;
    int m_nIndent = 0;
    int m_nMinButtonsWidth = -1;
    int m_nMaxButtonsWidth = -1;
    // Text, background and border colours, each for default, hot, selected, checked.
    COLORREF m_colors[12];
    int m_nReserved1 = 0;
    int m_nReserved2 = 0;
    int m_bWasFloating = 3;
    DWORD m_dwLastDockSide = 0xFFFFFFFF;

    // Customisation.
    int m_nCustomizedButton = -1;
    BOOL m_bAdvancedCustomizable = FALSE;
    BOOL m_bCustomizeMode = FALSE;
    CWnd* m_pNotifyWnd = nullptr;

    COXSHBDropSource m_dropSource;
    COXSHBDropTarget m_dropTarget;
    BOOL m_bDragSource = FALSE;
    BOOL m_bDragOver = FALSE;
    int m_nDropPosition = -1;
    DWORD m_dwDockExtra = 0;
    BOOL m_bDraggingBar = FALSE;

    const UINT* m_pCustomizeIDs = nullptr;
    int m_nCustomizeIDCount = 0;

    CMap<UINT, UINT, HBITMAP, HBITMAP> m_mapBitmaps;
    CMap<CString, LPCTSTR, HIMAGELIST, HIMAGELIST> m_mapImageLists;
    CMap<UINT, UINT, CString, LPCTSTR> m_mapHiddenTexts;
    CMap<int, int, OXCUSTOMBUTTONDESCRIPTOR, OXCUSTOMBUTTONDESCRIPTOR&> m_mapCustomButtons;

    BOOL m_bRebuildingButtons = FALSE;
    BOOL m_bRecalcLayout = FALSE;
    UINT m_nPendingUpdates = 0;
    enum { pendingRedraw = 1, pendingCustomButtons = 2 };
    BOOL m_bAllowClickOffButtons = TRUE;
    int m_nDropDownItem = -1;
    int m_nDropDownItemLast = -1;
    CPoint m_ptDragOffset;
    CPoint m_ptLastDrag;  // screen point the live drag last placed the bar for
    COXToolbarSkin* m_pOwnedSkin = nullptr;

    // Message handlers.
    afx_msg LRESULT OnNcCreateMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcPaintMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPaintMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEraseBkgndMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcCalcSizeMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWindowPosChangingMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWindowPosChangedMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSettingChangeMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLButtonDownMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLButtonUpMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOtherButtonDownMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRButtonUpMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseMoveMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLButtonDblClkMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInsertButton(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteButton(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMoveButton(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUIMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDragEnterMsg(WPARAM wParam, LPARAM lParam) { return OnDragEnter(wParam, lParam); }
    afx_msg LRESULT OnDragOverMsg(WPARAM wParam, LPARAM lParam) { return OnDragOver(wParam, lParam); }
    afx_msg LRESULT OnDragLeaveMsg(WPARAM wParam, LPARAM lParam) { return OnDragLeave(wParam, lParam); }
    afx_msg LRESULT OnDropMsg(WPARAM wParam, LPARAM lParam) { return OnDrop(wParam, lParam); }
    afx_msg BOOL OnTbnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnTbnEndDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnTbnQueryInsert(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnTbnQueryDelete(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnTbnToolBarChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnTbnGetButtonInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCustomizeCommand(UINT nID);
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnTbnDropDown(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    // Customise mode: the selection a press makes.
    void SelectButtonAt(CPoint point);
    void ApplyCustomizeCommand(UINT nID);
    int EndBarDrag();
};
