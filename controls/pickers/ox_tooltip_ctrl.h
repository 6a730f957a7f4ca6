// The toolkit's own tooltip: a popup drawn and timed by itself. Its owner relays mouse
// and keyboard messages to it; it shows a tip beside the cursor after the mouse rested
// on a tool, keeps it on the monitor, and pops it after a while or on a click or key.
// A text with a carriage return has a short and an expanded form, switched by a click.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "afxwin.h"
#include "platform/mfc/hides_base_create.h"

// The tool record exchanged with callers: the platform's record and three more fields.
struct OXTOOLINFO : public TOOLINFO {
    int nWidth = 0;
    COLORREF clrTextColor = 0;
    COLORREF clrBackColor = 0;
};
// The size callers put in cbSize: the 44-byte 32-bit tool record and the three fields.
constexpr UINT kOXToolInfoSize = 56;

// One tool: a window and an id with a rectangle in the parent's client coordinates.
class COXToolTipInfo : public CObject {
public:
    UINT nFlags = 0;
    HWND hWnd = nullptr;
    UINT nIDTool = 0;
    CRect rectBounds;
    int nTextKind = 0;  // 0: the stored text; -1: ask the owner
    CString strText;
    int nWidth = 0;
    COLORREF clrTextColor = 0;
    COLORREF clrBackColor = 0;
    LPARAM lParam = 0;
};

class COXToolTipCtrl : public CWnd {
public:
    enum { InitialTimer = 1, PollTimer = 2 };
    static constexpr COLORREF kSystemColor = 0xFF000000;

    COXToolTipCtrl();
    ~COXToolTipCtrl() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParentWnd);
    AFX_HIDES_BASE_CREATE_END
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool = nullptr, UINT nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT nIDTool = 0);
    BOOL SetToolRect(CWnd* pWnd, LPCRECT lpRect, UINT nIDTool = 0);
    CString GetText(CWnd* pWnd, UINT nIDTool = 0);
    BOOL GetToolInfo(OXTOOLINFO& toolInfo, CWnd* pWnd, UINT nIDTool = 0);
    void SetToolInfo(const OXTOOLINFO* pToolInfo);
    COXToolTipInfo* ToolFromPoint(CPoint point);
    BOOL HitTest(CWnd* pWnd, CPoint point, OXTOOLINFO* pToolInfo = nullptr);
    int GetToolCount() const { return static_cast<int>(m_arrTools.GetSize()); }

    void SetDelayTime(DWORD dwDuration, int nTime);
    int GetDelayTime(DWORD dwDuration) const;
    void GetMargin(LPRECT lprc) const { *lprc = m_rectMargin; }
    void SetMaxTipWidth(int nWidth);
    void SetTipBkColor(COLORREF clr);
    void SetTipTextColor(COLORREF clr);
    void SetTipFont(const LOGFONT& lf, BOOL bRedraw = TRUE);
    void Activate(BOOL bActivate) { m_bActivated = bActivate; }
    BOOL IsActive() const { return m_bActivated; }

    void Pop();
    void RelayEvent(MSG* pMsg);

    // What the tip shows now, and whether it is up.
    const CString& GetShownText() const { return m_strShown; }
    BOOL IsTipShown() const { return m_hWnd && IsWindowVisible() && !m_bTipPopped; }
    BOOL IsExpanded() const { return m_bExpanded; }

    virtual CRect CalcTipPosition(CPoint point, COXToolTipInfo* pToolInfo, CSize size);
    virtual CSize CalcTipSize(const CString& strText, int nMaxWidth);

protected:
    COXToolTipInfo* FindTool(HWND hWnd, UINT nIDTool) const;
    COXToolTipInfo* FindToolAt(HWND hStart, CPoint ptParent) const;
    COXToolTipInfo* ToolUnderCursor();
    COXToolTipInfo* ToolAtScreenPoint(CPoint screen);
    CRect ToParent(CWnd* pWnd, LPCRECT lpRect) const;
    CString FetchToolText(COXToolTipInfo* pTool);
    void ShowTip(CPoint point, BOOL bExpanded);
    void ArmTool(COXToolTipInfo* pTool);
    void Forget() { m_pCurrentTool = nullptr; }
    BOOL CursorOverTip() const;
    static const LOGFONT& SystemFont();
    static bool SplitExpanded(const CString& text, CString* shortPart, CString* longPart);

    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CWnd* m_pParentWnd = nullptr;
    CRect m_rectMargin{2, 2, 3, 3};
    int m_nMaxWidth = 0;
    CPoint m_ptOffset{0, 20};
    CFont m_font;
    LOGFONT m_lf{};
    UINT m_nTextFlags = DT_WORDBREAK | DT_EXPANDTABS | DT_EXTERNALLEADING | DT_NOPREFIX;
    BOOL m_bUsesSystemFont = TRUE;
    COXToolTipInfo* m_pCurrentTool = nullptr;
    int m_nCheckInterval = 500;
    int m_nDisplayDelay = 5000;
    int m_nDisplayTime = 0;
    int m_nInitialDelay = 500;
    BOOL m_bActivated = TRUE;
    BOOL m_bTipPopped = FALSE;
    BOOL m_bHasExtendedText = FALSE;
    BOOL m_bExpanded = FALSE;
    COLORREF m_crBackColor = kSystemColor;
    COLORREF m_crTextColor = kSystemColor;
    HWND m_hOldFocusWnd = nullptr;
    CTypedPtrArray<CObArray, COXToolTipInfo*> m_arrTools;
    CString m_strShown;
};
