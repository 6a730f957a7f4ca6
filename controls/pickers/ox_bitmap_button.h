// The toolkit's owner-drawn push button: an image from its own image list, a caption, a
// drop-down arrow, a flat look that rises under the mouse, a look that blends into the
// parent's background, an enabled state of its own, two- and three-state toggling, and
// its own tooltip. The window text is "caption\ntooltip".
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include "controls/pickers/ox_tooltip_ctrl.h"

// Notification codes a drop-down or toggle click sends the parent first; a parent that
// answers non-zero takes the click over.
constexpr UINT OXBBN_DROPDOWN = 0x8066;
constexpr UINT OXBBN_TOGGLE = 0x8067;
// Posted to itself to check whether the mouse left the button.
constexpr UINT WM_OX_CHECKHOVER = 0x8065;

// Extended styles.
constexpr DWORD OXBB_EX_DROPDOWN = 0x00000001;
constexpr DWORD OXBB_EX_TOGGLE = 0x00000002;
constexpr DWORD OXBB_EX_DROPDOWNRIGHT = 0x00010000;
constexpr DWORD OXBB_EX_DROPDOWNNOARROW = 0x00020000;
constexpr DWORD OXBB_EX_TOGGLE3STATE = 0x00040000;

// Check states.
constexpr UINT OXBB_CHECKED = 0x1;
constexpr UINT OXBB_INDETERMINATE = 0x2;

// The tooltip tool the button registers for itself.
constexpr UINT kOXBitmapButtonToolId = 1000;

class COXBitmapButton : public CButton {
    DECLARE_DYNAMIC(COXBitmapButton)
public:
    COXBitmapButton();
    ~COXBitmapButton() override;

    virtual void SizeToContent();
    virtual CSize GetFitButtonSize();
    virtual CSize GetDropDownArrowSize();
    virtual void DistributeSpace(UINT nState, const CRect& itemRect, CRect& imageRect, CRect& textRect);
    virtual CPalette* SelectButtonPalette(CDC* pDC);
    virtual void DrawButtonFrame(CDC* pDC, UINT nState, CRect buttonRect);
    virtual void DrawButtonImage(CDC* pDC, UINT nState, CRect imageRect);
    virtual void DrawButtonText(CDC* pDC, UINT nState, CRect textRect, const CString& sText);
    virtual void DrawButtonFocus(CDC* pDC, UINT nState, CRect buttonRect, CRect textRect);
    virtual void RestoreButtonPalette(CDC* pDC, CPalette* pOldPalette);
    virtual int GetArrowGlyphWidth();
    virtual void DrawDropDownArrow(CDC* pDC, UINT nState, CRect arrowRect);
    virtual void OnDropDown();
    virtual void OnToggle();
    virtual LRESULT NotifyDropDown();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Images.
    BOOL LoadIcon(UINT nIconID, BOOL bResize = TRUE, UINT nWidth = 0, UINT nHeight = 0);
    BOOL LoadInactiveIcon(UINT nIconID);
    BOOL LoadBitmapImage(int nImage, UINT nBitmapID, COLORREF crMask);
    // A grey version of a bitmap resource of at most 8 bits per pixel as image 1 or 2.
    BOOL LoadGrayBitmapImage(int nImage, UINT nBitmapID, COLORREF crTransparent);
    // The button's palette from the colour table of a bitmap of at most 8 bits per pixel.
    BOOL BuildPaletteFromBitmap(HBITMAP hBitmap);
    CPalette* GetPalette() { return m_palette.GetSafeHandle() ? &m_palette : nullptr; }
    // Turns the colour table of such a bitmap grey, keeping the transparent colour.
    static BOOL MakeGrayBitmap(HBITMAP hBitmap, COLORREF crTransparent);
    void RemoveImage(BOOL bResize = TRUE);
    CImageList& GetImageList() { return m_imageList; }
    // Replaces each entry of a colour table of at most 256 entries by its grey level,
    // keeping the transparent colour.
    static void MakeGrayColorTable(RGBQUAD* pTable, int nCount, COLORREF crTransparent);

    // Animation.
    BOOL LoadAnimation(UINT nAnimationID);
    BOOL LoadAnimation(LPCTSTR lpszAnimation);
    BOOL PlayAnimation(UINT nFrom = 0, UINT nTo = static_cast<UINT>(-1), UINT nRepeat = static_cast<UINT>(-1));
    void CloseAnimation();

    // Looks and layout.
    BOOL SetTrackLook(BOOL bTrackLook);
    BOOL GetTrackLook() const { return m_bHyperLook; }
    void SetHorizontalAlignment(DWORD dwAlign);
    void SetVerticalAlignment(DWORD dwAlign);
    DWORD GetHorizontalAlignment() const;
    DWORD GetVerticalAlignment() const;
    void SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    void SetTextFont(CFont* pFont);
    CFont* GetTextFont();
    BOOL SetDefaultCursor(UINT nCursorID);
    BOOL SetDisabledCursor(UINT nCursorID);
    void SetStyleEx(DWORD dwStyleEx, BOOL bRedraw = TRUE);
    DWORD GetStyleEx() const { return m_dwStyleEx; }
    void SetCheckState(UINT nCheck, BOOL bRedraw = TRUE);
    UINT GetCheckState() const { return m_nCheck; }
    BOOL SetBlendInLook(BOOL bBlendIn);
    BOOL GetBlendInLook() const { return m_bBlendIn; }

    // An enabled state kept apart from the window's.
    void SetOwnEnabledState(BOOL bOwn);
    BOOL HasOwnEnabledState() const { return m_bOwnEnabledState; }
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsButtonEnabled() const;

    // Caption and tooltip text, the two fields of the window text.
    CString GetText() const;
    void SetText(LPCTSTR lpszText);
    CString GetToolTipText() const;
    void SetToolTipText(LPCTSTR lpszText);
    static CString RemoveMnemonics(const CString& text);
    BOOL SetToolTip(BOOL bEnable);
    COXToolTipCtrl& GetToolTip() { return m_toolTip; }

    // Toggles the check state as a click does; the checked bit afterwards.
    BOOL Toggle();

    static COLORREF s_clrButtonFace;

protected:
    static CString Field(const CString& text, int nField);
    // A field of the window text as it stands, mnemonic markers and all.
    CString RawField(int nField) const;
    void HoverCheck(CPoint screenPoint);
    void LeaveCheck();
    void CopyParentBackground();
    void RefreshBackground();
    void RegisterTool();
    void Repaint();
    HCURSOR LoadButtonCursor(UINT nCursorID) const;
    BOOL PutBitmapImage(int nImage, CBitmap& bitmap, COLORREF crMask);
    BOOL LoadListBitmap(UINT nBitmapID, CBitmap& bitmap) const;
    BOOL SetCursorFrom(UINT nCursorID, UINT& nKeptID, HCURSOR& hKept) const;
    // The item state with the disabled bit taken from the button's own enabled test.
    UINT ItemState(UINT nItemState) const;
    // The button less its arrow area, and the image and text places within it.
    void LayoutItem(UINT nState, const CRect& item, CRect& button, CRect& imageRect, CRect& textRect);

    afx_msg void OnSysColorChange();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSysKeyUp(WPARAM wParam, LPARAM lParam);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg LRESULT OnClickMessage(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCheckHover(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnClicked();
    DECLARE_MESSAGE_MAP()

    CAnimateCtrl m_animation;
    BOOL m_bAnimationPlaying = FALSE;
    CImageList m_imageList;
    CPalette m_palette;
    COLORREF m_textColor = RGB(0, 0, 0);
    CFont m_textFont;
    HFONT m_hCopiedFont = nullptr;
    COXToolTipCtrl m_toolTip;
    BOOL m_bHyperLook = FALSE;
    BOOL m_bMouseOverButton = FALSE;
    BOOL m_bMouseDown = FALSE;
    BOOL m_bBlendIn = FALSE;
    CImageList m_backgroundImage;
    BOOL m_bBackgroundCopied = FALSE;
    UINT m_nDefaultCursorID = 0;
    HCURSOR m_hDefaultCursor = nullptr;
    UINT m_nDisabledCursorID = 0;
    HCURSOR m_hDisabledCursor = nullptr;
    BOOL m_bOwnEnabledState = FALSE;
    BOOL m_bEnabled = TRUE;
    BOOL m_bHadTabStop = FALSE;
    BOOL m_bDrawSeparator = TRUE;
    CSize m_imageMargin{-5, -5};
    CSize m_textMargin{-7, -6};
    CSize m_defaultInflate{0, 0};
    CSize m_focusInflate{-4, -4};
    CSize m_focusMark{7, 6};
    CSize m_pressedOffset{2, 2};
    CSize m_checkedOffset{1, 1};
    CSize m_hotOffset{-1, -1};
    CSize m_arrowSpacing{-2, -5};
    DWORD m_dwStyleEx = 0;
    int m_nArrowWidth = 0;
    UINT m_nCheck = 0;
};

// Dialog data exchange for a toggle button: -1 without the toggle style, 2 when
// indeterminate, else 0 or 1.
void DDX_Toggle(CDataExchange* pDX, int nIDC, int& value);
