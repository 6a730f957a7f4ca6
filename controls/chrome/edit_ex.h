// An edit control with its own colours and font, an optional context menu from a menu
// resource, and an optional character filter that refuses keys with a beep.
#pragma once

#include "afxwin.h"

// Decides which typed characters an edit takes.
class CEditExFilter {
public:
    virtual ~CEditExFilter() = default;
    virtual BOOL IsCharAllowed(UINT nChar) const = 0;
};

class CEditEx : public CEdit {
    DECLARE_DYNCREATE(CEditEx)
public:
    CEditEx();
    ~CEditEx() override;

    COLORREF SetBkColor(COLORREF clr);
    COLORREF GetBkColor() const { return m_clrBack; }
    COLORREF SetTextColor(COLORREF clr);
    COLORREF GetTextColor() const { return m_clrText; }
    void SetFont(const LOGFONT* pLogFont);
    void SetFont(int nHeight, BYTE byPitchAndFamily, LPCTSTR lpszFaceName);
    using CWnd::SetFont;
    CFont* GetOwnFont() const { return m_pFont; }
    // Takes the colours and the font of another edit of this kind.
    void CopyLook(const CEditEx& other);
    // The edit owns the filter from now on (null: every character is taken).
    void SetFilter(CEditExFilter* pFilter);
    void SetContextMenuId(WORD nMenuId) { m_nMenuId = nMenuId; }
    WORD GetContextMenuId() const { return m_nMenuId; }

protected:
    virtual void CreateBkBrush();

    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()

    CBrush m_brBack;
    COLORREF m_clrBack;
    COLORREF m_clrText;
    CEditExFilter* m_pFilter = nullptr;
    CFont* m_pFont = nullptr;
    WORD m_nMenuId = 0;
};
