// A popup grid of buttons, each standing for a 32-bit value, with an optional default
// button above the grid and custom button below it. Pick shows it beside a rectangle,
// runs its own modal loop with the mouse captured and tells what the user chose.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "afxwin.h"
#include "platform/mfc/hides_base_create.h"

// Popup bar styles.
constexpr DWORD POPUPBAR_NOTOOLTIPS = 0x0001;
constexpr DWORD POPUPBAR_NODEFAULT = 0x0002;
constexpr DWORD POPUPBAR_NOCUSTOM = 0x0004;
constexpr DWORD POPUPBAR_NOTEAROFF = 0x0010;

// A choice of a floating bar, posted to its parent with the bar's window handle.
constexpr UINT WM_POPUPBAR_CHANGED = 0x8096;

// Placements of the bar against the rectangle it belongs to.
enum PopupBarPlacement : UINT {
    ID_POPUPBAR_ALIGNLEFT = 0,
    ID_POPUPBAR_ALIGNRIGHT = 1,
    ID_POPUPBAR_ALIGNTOP = 2,
    ID_POPUPBAR_ALIGNBOTTOM = 3,
    ID_POPUPBAR_ALIGNLEFTBOTTOM = 4,
    ID_POPUPBAR_ALIGNRIGHTBOTTOM = 5,
    ID_POPUPBAR_ALIGNTOPRIGHT = 6,
    ID_POPUPBAR_ALIGNBOTTOMRIGHT = 7,
};

// The four messages the bar posts to itself, registered by name once per program.
extern UINT WM_POPUPBAR_OK;
extern UINT WM_POPUPBAR_CANCEL;
extern UINT WM_POPUPBAR_CUSTOMBUTTONPICKED;
extern UINT WM_POPUPBAR_TEAROFF;
void RegisterPopupBarMessages();

class COXPopupBarCtrl : public CWnd {
public:
    // m_nResult holds one of these values, starts at ResultNone, and GetLastResult hands it back
    // as an int.
    enum Result { ResultNone = 0, ResultOK = 1, ResultCancel = 2, ResultCustom = 3, ResultTearOff = 4 };

    COXPopupBarCtrl(UINT nButtons, UINT nRows, DWORD dwDefault, int nButtonWidth, int nButtonHeight,
                    UINT nDefaultTextID, UINT nCustomTextID);
    COXPopupBarCtrl(UINT nButtons, UINT nRows, DWORD dwDefault, int nButtonWidth, int nButtonHeight,
                    LPCTSTR lpszDefaultText, LPCTSTR lpszCustomText);
    ~COXPopupBarCtrl() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParentWnd, DWORD dwPopupBarStyle = 0);
    AFX_HIDES_BASE_CREATE_END
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // All arguments have defaults, so a bare call places the bar below the rectangle with no
    // offset.
    virtual BOOL Pick(UINT nAlignment = ID_POPUPBAR_ALIGNBOTTOM, CRect* pParentRect = nullptr, int nOffsetX = 0,
                      int nOffsetY = 0);
    virtual void FillBackground(CDC* pDC);
    virtual void DrawButton(CDC* pDC, int nIndex);
    virtual void DrawTearOffBar(CDC* pDC);
    virtual void DrawDefaultButton(CDC* pDC);
    virtual void DrawCustomButton(CDC* pDC);
    virtual void DrawFrameRect(CDC* pDC, CRect rect, int nIndex);
    virtual void OnMouseDown(CPoint point);
    virtual void OnMouseUp(CPoint point);
    virtual BOOL OnCustomButton();
    virtual void SetHotIndex(int nIndex);
    virtual void SetSelectedIndex(int nIndex);

    BOOL SetButtonData(const DWORD* pValues, int nCount);
    BOOL SetButtonData(const CArray<DWORD, DWORD>& values);
    const CArray<DWORD, DWORD>& GetButtonData() const { return m_arrData; }
    void SetToolTipText(const DWORD* pValues, const CString* pTexts, int nCount);
    void SetToolTipText(const DWORD* pValues, const UINT* pTextIDs, int nCount);
    CString GetToolTipText(DWORD dwValue) const;
    void SetTextFont(CFont* pFont);

    int GetIndexFromData(DWORD dwValue) const;
    int HitTest(CPoint point) const;

    // Stores only the value; m_nSelectedIndex, the index form the drawing methods use, is a
    // separate field that SetSelectedIndex moves.
    void SetSelectedData(DWORD dwValue) { m_dwSelected = dwValue; }
    DWORD GetSelectedData() const { return m_dwSelected; }
    void SetDefaultData(DWORD dwValue) { m_dwDefault = dwValue; }
    DWORD GetDefaultData() const { return m_dwDefault; }
    UINT GetButtonCount() const { return m_nButtons; }
    // Stores the count alone; the button data array and the rectangles from CalcLayout stay as
    // they are until they are set or recalculated.
    void SetButtonCount(UINT nButtons) { m_nButtons = nButtons; }
    UINT GetRowCount() const { return m_nRows; }
    // A request for zero rows is stored as one, so this setter never leaves the row count at zero.
    void SetRowCount(UINT nRows) { m_nRows = nRows ? nRows : 1; }
    // Both sizes are stored as given, with no check; the layout only reflects them once CalcLayout
    // runs again.
    void SetButtonSize(int cx, int cy) {
        m_nButtonWidth = cx;
        m_nButtonHeight = cy;
    }
    DWORD GetPopupBarStyle() const { return m_dwPopupBarStyle; }
    int GetHotIndex() const { return m_nHotIndex; }
    int GetSelectedIndex() const { return m_nSelectedIndex; }
    int GetLastResult() const { return m_nResult; }

    // The layout a pick uses, available to whoever wants to look at it.
    void CalcLayout();
    int GetColumnCount() const;
    // m_nWindowWidth and m_nWindowHeight start at zero, so this reports an empty size until
    // CalcLayout has filled them.
    CSize GetBarSize() const { return CSize(m_nWindowWidth, m_nWindowHeight); }
    CRect GetButtonRect(int nIndex) const;
    const CRect& GetDefaultButtonRect() const { return m_rectDefaultButton; }
    const CRect& GetCustomButtonRect() const { return m_rectCustomButton; }

protected:
    // Each test is true while its style bit is clear, so a style of 0 keeps the default button,
    // the custom button and the tear-off bar.
    bool HasDefault() const { return !(m_dwPopupBarStyle & POPUPBAR_NODEFAULT); }
    bool HasCustom() const { return !(m_dwPopupBarStyle & POPUPBAR_NOCUSTOM); }
    bool HasTearOff() const { return !(m_dwPopupBarStyle & POPUPBAR_NOTEAROFF); }
    bool IsValidIndex(int nIndex) const;
    // Grid buttons take indices 0 to m_nButtons - 1 and the custom button sits at m_nButtons + 1;
    // with 20 buttons it is index 21.
    int CustomIndex() const { return static_cast<int>(m_nButtons) + 1; }
    CRect IndexRect(int nIndex) const;
    void RedrawIndex(int nIndex);
    // Moves the hot or selected index, repainting the buttons it left and reached.
    void MoveIndex(int& nMember, int nIndex);
    void DrawTextButton(CDC* pDC, CRect rect, int nIndex, const CString& text);
    BOOL PlaceBar(UINT nAlignment, const CRect& anchor, int dx, int dy, CRect& placed) const;
    void ChooseIndex(int nIndex);
    void BuildToolTips();
    CFont* BarFont();
    void Navigate(UINT nChar);
    void Choose(UINT nChar);
    void RepostClick(const MSG& click);
    // Drags the outline of a torn-off bar and leaves a floating bar where it is dropped.
    void TearOff();

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg LRESULT OnPaletteMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcActivateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CArray<DWORD, DWORD> m_arrData;
    UINT m_nButtons;
    UINT m_nRows;
    DWORD m_dwPopupBarStyle = 0;
    CToolTipCtrl m_ctlToolTip;
    CMap<DWORD, DWORD, CString, const CString&> m_mapToolTipText;
    // Starts with all 32 bits set (0xFFFFFFFF) and only changes through SetSelectedData in the
    // code here.
    DWORD m_dwSelected = static_cast<DWORD>(-1);
    DWORD m_dwDefault;
    int m_nButtonWidth;
    int m_nButtonHeight;
    CString m_sDefaultButtonText;
    CString m_sCustomButtonText;
    CString m_sExtraText1;
    CString m_sExtraText2;
    CFont m_font;
    // Null until a parent is given; the constructors do not set it.
    CWnd* m_pParentWnd = nullptr;
    CPalette m_palette;
    UINT_PTR m_nTimerID = 0;
    BOOL m_bMouseMoved = FALSE;
    BOOL m_bTearOffArmed = FALSE;
    CPoint m_ptLastMouse;
    CRect m_rectMargins{4, 2, 4, 2};
    CSize m_sizeButtonOffset{0, 0};
    CSize m_sizeButtonSpacing{0, 0};
    CRect m_rectDefaultMargins{0, 0, 0, 2};
    CRect m_rectCustomMargins{0, 2, 0, 0};
    CRect m_rectTearOffMargins{2, -1, 2, 2};
    int m_nWindowWidth = 0;
    int m_nWindowHeight = 0;
    CRect m_rectDefaultButton;
    CRect m_rectCustomButton;
    CRect m_rectTearOffBar;
    CArray<CRect, const CRect&> m_arrButtonRect;
    // Both indices use -1 for no button, and the getters report that value unchanged.
    int m_nSelectedIndex = -1;
    int m_nHotIndex = -1;
    BOOL m_bPressed = FALSE;
    BOOL m_bTearOffDrag = FALSE;
    BOOL m_bTornOff = FALSE;
    // Kept as an int holding a Result value, matching the int that GetLastResult returns.
    int m_nResult = ResultNone;
    BOOL m_bLooping = FALSE;
    BOOL m_bClickCancelled = FALSE;

public:
    // Reads m_bTornOff, which starts FALSE.
    BOOL IsTornOff() const { return m_bTornOff; }
};
