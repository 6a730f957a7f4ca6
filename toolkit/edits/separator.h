// A static control drawing an etched line across itself, horizontal or vertical, with an
// optional caption at the start, the middle or the end of the line (by the static style's
// alignment). The caption lives in the object and is read and written through the
// window-text messages.
#pragma once

#include "afxwin.h"

class COXSeparator : public CStatic {
public:
    COXSeparator();
    ~COXSeparator() override;

    BOOL SetColors(COLORREF clrShadow, COLORREF clrHighlight, BOOL bRedraw = TRUE);
    COLORREF GetShadowColor() const { return m_clrShadow; }
    COLORREF GetHighlightColor() const { return m_clrHighlight; }
    void SetTextColor(COLORREF clr) { m_clrText = clr; }
    COLORREF GetTextColor() const { return m_clrText; }
    void SetVertical(BOOL bVertical, BOOL bRedraw = TRUE);
    BOOL IsVertical() const { return m_bVertical; }

protected:
    void PreSubclassWindow() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    COLORREF m_clrText;
    COLORREF m_clrShadow;
    COLORREF m_clrHighlight;
    BOOL m_bVertical = FALSE;
    CString m_sCaption;

private:
    void RedrawNow();
};
