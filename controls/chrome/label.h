// A static text with its own colours and font, a solid or gradient background, optional
// transparency, raised or sunken text, rotated text, flashing, and a link mode in which
// a click opens a web or mail address or tells the parent.
#pragma once

#include "afxwin.h"

// The notification code a label in notify-parent mode sends on a click.
constexpr UINT NM_LINKCLICK = 0x8200;

class CLabel : public CStatic {
public:
    enum LinkKind { LinkNone = 0, HyperLink = 1, MailLink = 2 };
    enum FlashKind { None = 0, Text = 1, Background = 2 };

    CLabel();
    ~CLabel() override;

    virtual CLabel& SetBkColor(COLORREF crBkgnd, COLORREF crBkgndHigh = 0, BOOL bGradient = FALSE);
    virtual CLabel& SetTextColor(COLORREF crText);
    virtual CLabel& SetText(const CString& strText);
    virtual CLabel& SetFontBold(BOOL bBold);
    virtual CLabel& SetFontName(const CString& strFont, BYTE byCharSet = ANSI_CHARSET);
    virtual CLabel& SetFontUnderline(BOOL bSet);
    virtual CLabel& SetFontItalic(BOOL bSet);
    virtual CLabel& SetFontSize(int nSize);
    virtual CLabel& SetSunken(BOOL bSet);
    virtual CLabel& SetBorder(BOOL bSet);
    virtual CLabel& SetTransparent(BOOL bSet);
    virtual CLabel& FlashText(BOOL bActivate);
    virtual CLabel& FlashBackground(BOOL bActivate);
    virtual CLabel& SetLink(BOOL bLink, BOOL bNotifyParent);
    virtual CLabel& SetLinkCursor(HCURSOR hCursor);
    virtual CLabel& SetText3D(BOOL bSet, int nSunken = 0);
    virtual CLabel& SetRotationAngle(UINT nAngle, BOOL bRotation);
    virtual CLabel& SetText3DHiliteColor(COLORREF cr3DHiliteColor);
    virtual CLabel& SetFont(LOGFONT lf);
    virtual CLabel& SetMailLink(BOOL bEnable, BOOL bNotifyParent);
    virtual CLabel& SetLinkAddress(const CString& strLink);
    using CWnd::SetFont;

    int GetFlashPhase() const { return m_bFlashPhase; }
    const LOGFONT& GetLogFont() const { return m_lf; }

    // The address a web link opens ("http://" in front of one without a scheme) and the
    // "mailto:" address a mail link opens, with the characters an address cannot carry
    // percent-encoded.
    static CString WebLinkTarget(const CString& strAddress);
    static CString MailLinkTarget(const CString& strText);

protected:
    void PreSubclassWindow() override;
    void ReconstructFont();
    void RedrawLabel();
    void StopFlashTimer();
    void PaintGradient(CDC* pDC, const CRect& rc);
    UINT TextFormat(const CString& strText) const;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

    COLORREF m_crText;
    COLORREF m_cr3DHiliteColor = RGB(255, 255, 255);
    HBRUSH m_hwndBrush = nullptr;
    HBRUSH m_hBackBrush = nullptr;
    LOGFONT m_lf{};
    CFont m_font;
    BOOL m_bFlashPhase = FALSE;
    BOOL m_bTimer = FALSE;
    int m_nLinkKind = LinkNone;
    BOOL m_bTransparent = FALSE;
    BOOL m_bFont3d = FALSE;
    BOOL m_bNotifyParent = FALSE;
    BOOL m_bRotation = FALSE;
    int m_nFlashKind = None;
    HCURSOR m_hCursor = nullptr;
    int m_n3DType = 0;
    BOOL m_bGradient = FALSE;
    COLORREF m_crHiColor = 0;
    COLORREF m_crLoColor = 0;
    CString m_strLink;
};
