// The title tip: a borderless pop-up over a grid cell whose text is cut off, showing
// the whole text. It belongs to the cell area under the mouse and hides when the mouse
// leaves it; clicks and keys go through it to the grid.
#pragma once

#include "afxwin.h"
#include "platform/mfc/hides_base_create.h"

#define TITLETIP_CLASSNAME "ZTitleTip"

class CTitleTip : public CWnd {
  public:
    CTitleTip();
    ~CTitleTip() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    virtual BOOL Create(CWnd* pParentWnd);
    AFX_HIDES_BASE_CREATE_END
    BOOL DestroyWindow() override;
    void SetParentWnd(CWnd* pParentWnd) { m_pParentWnd = pParentWnd; }
    CWnd* GetParentWnd() const { return m_pParentWnd; }

    void Show(CRect rectTitle, LPCTSTR lpszTitleText, int xoffset = 0, LPRECT lpHoverRect = nullptr,
              const LOGFONT* lpLogFont = nullptr, COLORREF crTextClr = CLR_DEFAULT,
              COLORREF crBackClr = CLR_DEFAULT);
    void Hide();

    BOOL PreTranslateMessage(MSG* pMsg) override;

  protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

  private:
    // Hides the tip and hands a mouse message to the window under the cursor.
    void PassOn(UINT message, WPARAM wParam, POINT screenPoint);
    BOOL ForwardButton(const MSG* pMsg);

    CWnd* m_pParentWnd = nullptr;
    CRect m_rectHover; // in the parent's client coordinates
    BOOL m_bCreated = FALSE;

    // What the shown tip draws.
    CString m_strText;
    CFont m_font;
    COLORREF m_crText = CLR_DEFAULT;
    COLORREF m_crBack = CLR_DEFAULT;
};
