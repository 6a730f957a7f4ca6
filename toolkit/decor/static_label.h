// The toolkit's label: a static control with its own font and colours, a solid or
// colour-to-black gradient background, a tooltip showing its text (or a text of its
// own), and a fit-to-text mode in which the window sizes itself around its text.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"

// The background colour that leaves the parent's pixels: no erasing at all.
constexpr COLORREF ID_OX_STATIC_NO_BACKGROUND = 0xFFFFFFFF;

class COXStatic : public CStatic {
    DECLARE_DYNAMIC(COXStatic)
public:
    COXStatic();
    ~COXStatic() override;

    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);

    virtual BOOL CopyWindowFont();
    virtual BOOL Initialize();
    virtual void UpdateTooltipText();
    virtual HBRUSH OnCtlColor(CDC* pDC);

    void SetBkColor(COLORREF clr, BOOL bRedraw = TRUE);
    COLORREF GetBkColor() const { return m_clrBack; }
    // 0 solid; 1 from the right edge, 2 from both edges, 3 from the left edge to black.
    void SetBkFillType(int nType, BOOL bRedraw = TRUE);
    int GetBkFillType() const { return m_nBkFillType; }
    void SetTextColor(COLORREF clr, BOOL bRedraw = TRUE);
    COLORREF GetTextColor() const { return m_clrText; }

    BOOL GetLogFont(LOGFONT* pLF);
    CFont* GetTextFont();
    BOOL SetTextLogFont(LOGFONT* pLF, BOOL bRedraw = TRUE);
    BOOL SetTextFont(CFont* pFont, BOOL bRedraw = TRUE);

    void SetTooltipText(LPCTSTR pszText);
    // With bEffective FALSE, empty unless a text of its own was set.
    CString GetTooltipText(BOOL bEffective = TRUE) const;
    void SetFitToText(BOOL bFit);
    BOOL GetFitToText() const { return m_bFitToText; }
    void FitToText();

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The tooltip shows only while this is set; the application turns it on.
    BOOL m_bShowTooltip = FALSE;

protected:
    void PreSubclassWindow() override;
    BOOL IsTextStyle() const;
    void PaintBackground(CDC* pDC, const CRect& rect);

    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    DECLARE_MESSAGE_MAP()

    COLORREF m_clrBack;
    int m_nBkFillType = 0;
    COLORREF m_clrText;
    CFont m_font;
    CString m_sTooltipText;
    CToolTipCtrl m_tooltip;
    BOOL m_bFitToText = FALSE;
    CRect m_rectWindow;
    BOOL m_bTooltipTextSet = FALSE;
    BOOL m_bCreated = FALSE;
    BOOL m_bFontInitialized = FALSE;
};
