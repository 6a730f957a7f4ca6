// The gradient progress bar and its small helpers: a gradient through any number of
// colours (CGradient), the logic of a progress bar that draws itself with it
// (CProgress), the window that answers the progress-bar messages (CProgressCtrlX), a
// font that deletes itself (CMyFont) and the classes that select something into a DC
// and put the old value back when they go.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "afxwin.h"

// Each of red, green and blue replaced by 255 minus its value; the top byte is 0.
COLORREF InvertColor(COLORREF color);

// A font object whose GDI font goes with it.
class CMyFont : public CFont {
public:
    CMyFont() = default;
    ~CMyFont() override { DeleteObject(); }
    CMyFont(const CMyFont&) = delete;
    CMyFont& operator=(const CMyFont&) = delete;
};

// Base of the select-and-restore classes: the DC they work on.
class CSelect {
public:
    explicit CSelect(CDC* pDC) : m_pDC(pDC) {}
    CSelect(const CSelect&) = delete;
    CSelect& operator=(const CSelect&) = delete;

protected:
    CDC* m_pDC;
};

// Selects fonts; the font it first replaced comes back on Restore or at the end.
class CSelFont : public CSelect {
public:
    CSelFont(CDC* pDC, CFont* pFont) : CSelect(pDC) { Select(pFont); }
    ~CSelFont() { Restore(); }
    void Select(CFont* pFont);
    void Restore();

private:
    CFont* m_pOldFont = nullptr;
};

// Sets the background mode; the first mode it replaced comes back.
class CSelBkMode : public CSelect {
public:
    CSelBkMode(CDC* pDC, int nMode) : CSelect(pDC) { Select(nMode); }
    ~CSelBkMode() { Restore(); }
    void Select(int nMode);
    void Restore();

private:
    int m_nOldMode = 0;  // 0: nothing kept
};

// Sets the text colour; the first colour it replaced (-1: none kept) comes back.
class CSelTextColor : public CSelect {
public:
    CSelTextColor(CDC* pDC, COLORREF clr) : CSelect(pDC) { Select(clr); }
    ~CSelTextColor() { Restore(); }
    void Select(COLORREF clr);
    void Restore();

private:
    COLORREF m_clrOld = static_cast<COLORREF>(-1);
};

// Sets the text alignment; the first alignment it replaced (-1: none kept) comes back.
class CSelTextAlign : public CSelect {
public:
    CSelTextAlign(CDC* pDC, UINT nAlign) : CSelect(pDC) { Select(nAlign); }
    ~CSelTextAlign() { Restore(); }
    void Select(UINT nAlign);
    void Restore();

private:
    UINT m_nOldAlign = static_cast<UINT>(-1);
};

// One band of a gradient: a solid colour over a number of pixels.
struct CGradElement {
    COLORREF color = 0;
    int length = 0;
};
using CGradElementArray = CArray<CGradElement, const CGradElement&>;

// A list of colours with the share of the length that each gap between two of them
// takes, filled into a rectangle in bands.
class CGradient {
public:
    enum Direction { LeftToRight = 0, RightToLeft = 1, TopToBottom = 2, BottomToTop = 3 };

    CGradient();
    virtual ~CGradient();
    CGradient(const CGradient&) = delete;
    CGradient& operator=(const CGradient&) = delete;

    // Fills `rect` with the bands of the gradient from `nStart` pixels along the
    // direction, for `nLength` pixels (-1: to the end of the gradient's span), the
    // gradient turned round by `nAnimOffset` pixels.
    virtual void FillGradient(CDC* pDC, const CRect& rect, int nStart, int nLength = -1, int nAnimOffset = 0);
    // The bands for [nFrom, nTo) of a span of nSpan pixels, turned round by nAnimOffset.
    virtual void BuildColourTable(CGradElementArray& bands, int nSpan, int nFrom, int nTo, int nAnimOffset,
                                  int nBudget);
    virtual void BuildBands(CGradElementArray& bands, int nSpan, int nFrom, int nTo, int nBudget);
    virtual void BlendGap(CGradElementArray& bands, COLORREF clrFirst, COLORREF clrSecond, int nGap, int nFrom,
                          int nTo, int nBudget);

    // Replaces the colours; each gap gets an equal share. No colours change nothing.
    void SetGradientColorArray(int nCount, const COLORREF* pColors);
    // Appends a colour and its gap, then scales the shares back to 100 in all.
    void AddColour(COLORREF clr);
    // Sets the share of one gap and scales all shares to 100 in all.
    void SetShare(int nGap, double dShare);
    int GetColourCount() const { return static_cast<int>(m_colors.GetSize()); }
    COLORREF GetColour(int nIndex) const { return m_colors.GetAt(nIndex); }
    int GetShareCount() const { return static_cast<int>(m_shares.GetSize()); }
    double GetShare(int nGap) const { return m_shares.GetAt(nGap); }

    void SetDirection(int nDirection) { m_nDirection = nDirection; }
    int GetDirection() const { return m_nDirection; }
    // The fraction of the bar's length that the gradient spans: at most 1.
    void SetLengthRatio(float fRatio) { m_fLengthRatio = fRatio <= 1.0f ? fRatio : 1.0f; }
    float GetLengthRatio() const { return m_fLengthRatio; }
    void SetCreatePalette(BOOL bCreate) { m_bCreatePalette = bCreate; }
    CPalette* GetPalette() { return m_palette.GetSafeHandle() ? &m_palette : nullptr; }

protected:
    void ScaleShares();
    void DropPalette() { m_palette.DeleteObject(); }
    void BuildPalette();

    CArray<COLORREF, COLORREF> m_colors;
    BOOL m_bCreatePalette = FALSE;
    CPalette m_palette;
    CArray<double, double> m_shares;
    int m_nDirection = LeftToRight;
    float m_fLengthRatio = 1.0f;
};

// Behaviour bits of a progress bar (in the window style of a CProgressCtrlX).
enum : DWORD {
    PBS_X_VERTICAL = 0x0004,
    PBS_X_TEXT_LEFT = 0x0010,
    PBS_X_TEXT_RIGHT = 0x0020,
    PBS_X_TEXT_TOP = 0x0040,
    PBS_X_TEXT_BOTTOM = 0x0080,
    PBS_X_TEXT_PERCENT = 0x0100,
    PBS_X_TEXT_POSITION = 0x0200,
    PBS_X_TEXT_MASK = 0x0300,
    PBS_X_TIED_TEXT = 0x1000,
    PBS_X_RUBBER_BAR = 0x2000,
    PBS_X_REVERSE = 0x4000,
    PBS_X_SNAKE = 0x8000,
};

// Range, position, step, snake, colours and text of a progress bar, and its drawing.
class CProgress : public CGradient {
public:
    CProgress();
    ~CProgress() override;

    void SetRange(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const {
        nLower = m_nLower;
        nUpper = m_nUpper;
    }
    int GetPos() const { return m_nPos; }
    int SetPos(int nPos);
    int OffsetPos(int nDelta);
    int StepIt() { return OffsetPos(m_nStep); }
    int SetStep(int nStep);
    int GetStep() const { return m_nStep; }

    // The two-colour gradient, and the general form: a count, then that many colours.
    void SetGradientColors(COLORREF clrFirst, COLORREF clrSecond);
    void SetGradientColors(int nCount, COLORREF clrFirst, COLORREF clrSecond, ...);

    void SetBkColor(COLORREF clr) { m_clrBk = clr; }
    COLORREF GetBkColor() const { return m_clrBk; }
    void SetBkBrush(CBrush* pBrush) { m_pBkBrush = pBrush; }
    void SetTextColor(COLORREF clrOnBar, COLORREF clrOnBk) {
        m_clrTextOnBar = clrOnBar;
        m_clrTextOnBk = clrOnBk;
    }
    COLORREF GetTextColorOnBar() const { return m_clrTextOnBar; }
    COLORREF GetTextColorOnBk() const { return m_clrTextOnBk; }
    void SetSnakeLength(int nLength) { m_nSnakeLength = nLength; }
    int GetSnakeLength() const { return m_nSnakeLength; }
    int GetSnakeTail() const { return m_nTail; }
    void SetBorders(const CRect& borders) { m_rcBorders = borders; }
    void SetTextFormat(LPCTSTR lpszFormat, DWORD dwTextMode);
    const CString& GetTextFormat() const { return m_strFormat; }
    void SetTextStyle(int nStyle) { m_nTextStyle = nStyle; }
    int GetTextStyle() const { return m_nTextStyle; }
    void SetAnimationStep(int nStep) { m_nAnimStep = nStep; }

    // The behaviour bits; a bar outside a window keeps its own word.
    virtual DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void ModifyBarStyle(DWORD dwRemove, DWORD dwAdd) { m_dwStyle = (m_dwStyle & ~dwRemove) | dwAdd; }
    virtual void DrawText(CDC* pDC, const CRect& rcBar, int nFilledFrom, int nFilledTo);
    virtual void DrawClippedText(CDC* pDC, const CRect& rcBar, int nFrom, int nTo, const CString& strText,
                                 CPoint ptOrigin);
    // Takes a position change in snake mode; FALSE leaves it to the ordinary rules.
    virtual BOOL SetSnakePos(int& nOldPos, int nNewPos, BOOL bIncrement);
    virtual CString FormatText(const CString& strFormat, DWORD dwTextMode, double dValue);
    virtual double GetPercent(DWORD dwTextMode) const;
    virtual BOOL OnPosChanging(int nOldPos, int nNewPos);
    virtual void OnPosChanged(int nNewPos);

    // The text the bar shows now (empty without a text mode).
    CString GetBarText();
    // Draws the whole bar into rcClient.
    void Draw(CDC* pDC, const CRect& rcClient);
    // One tick of the animation: the gradient moves on by the animation step. FALSE
    // when the span is empty and the animation cannot run.
    BOOL AdvanceAnimation();

protected:
    void UpdatePos(int nNewPos);
    int ClampPos(int nPos) const;
    // Pixels along an extent that a position reaches; 0 for an empty range.
    int PixelsFor(int nPos, int nExtent) const;
    // The rectangle of [nFrom, nTo) pixels along the bar, from its start edge.
    CRect SpanRect(const CRect& rcBar, int nFrom, int nTo) const;

    BOOL m_bBkFlag = FALSE;
    COLORREF m_clrBk;
    CBrush* m_pBkBrush = nullptr;
    COLORREF m_clrTextOnBar;
    COLORREF m_clrTextOnBk;
    int m_nTail = 0;
    int m_nSnakeLength = 40;
    int m_nStep = 10;
    int m_nLower = 0;
    int m_nUpper = 100;
    CRect m_rcBorders{0, 0, 0, 0};
    CString m_strFormat;
    int m_nValue = 0;
    int m_nTextStyle = 240;
    CMyFont m_font;
    HFONT m_hFont = nullptr;
    int m_nPos = 0;
    int m_nAnimRemainder = 0;
    int m_nAnimStep = 1;
    DWORD m_dwStyle = 0;
};

// The progress-bar window that draws itself with CProgress.
class CProgressCtrlX : public CProgressCtrl, public CProgress {
    DECLARE_DYNAMIC(CProgressCtrlX)
public:
    enum { SnakeTimer = 11, AnimationTimer = 12 };

    CProgressCtrlX();
    ~CProgressCtrlX() override;

    void SetRange(int nLower, int nUpper);
    int SetPos(int nPos);
    int OffsetPos(int nDelta);
    int StepIt();
    int SetStep(int nStep) { return CProgress::SetStep(nStep); }
    int GetPos() const { return CProgress::GetPos(); }
    void GetRange(int& nLower, int& nUpper) const { CProgress::GetRange(nLower, nUpper); }

    DWORD GetBarStyle() const override;
    void ModifyBarStyle(DWORD dwRemove, DWORD dwAdd) override;
    void OnPosChanged(int nNewPos) override;

    // The tooltip shows the bar's text in its own format and mode.
    void SetTooltipFormat(LPCTSTR lpszFormat, DWORD dwTextMode);
    CToolTipCtrl* GetTooltip() { return m_tooltip.GetSafeHwnd() ? &m_tooltip : nullptr; }
    // The snake moves one step every nInterval ms; the gradient turns nStep pixels.
    void RunSnake(UINT nInterval);
    void StopSnake();
    void Animate(int nStep, UINT nInterval);
    void StopAnimation();

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnSetRange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetPos(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeltaPos(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetStep(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStepIt(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetRange32(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetRange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetPos(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetBarColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetBkColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    LRESULT PackedRange(int nLower, int nUpper) const;

    CToolTipCtrl m_tooltip;
    CString m_strTipFormat;
    DWORD m_dwTipMode = 0;
};
