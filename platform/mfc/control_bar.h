// Control bars: the toolbar, status bar, dialog bar and rebar along a frame's edges.
// A bar sizes itself when the frame lays out (WM_SIZEPARENT), takes the space it needs
// from the edge its style names, and updates its buttons or panes at idle time.
#pragma once

#include "platform/mfc/wnd.h"

class CFrameWnd;
class CDockBar;
class CDockContext;
class CControlBarInfo;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
protected:
    CControlBar();

public:
    ~CControlBar() override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    virtual void SetBarStyle(DWORD dwStyle);
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    void SetBorders(LPCRECT lpRect);
    CRect GetBorders() const;
    CFrameWnd* GetDockingFrame() const;
    BOOL IsFloating() const;
    virtual BOOL IsDockBar() const { return FALSE; }
    virtual BOOL IsVisible() const;
    void EnableDocking(DWORD dwDockStyle);

    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);
    virtual void DelayShow(BOOL bShow);
    virtual void DoPaint(CDC* pDC);
    void DrawBorders(CDC* pDC, CRect& rect);
    void EraseNonClient();
    // What is saved of the bar, and putting it back.
    virtual void GetBarInfo(CControlBarInfo* pInfo);
    virtual void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd);
    void PostNcDestroy() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Besides the tooltips: the status-line prompt of the button under the mouse
    // (CBRS_FLYBY), or of the button held down.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // What the bar does not handle of WM_COMMAND and WM_NOTIFY goes to its owner.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL IsToolTipSource() const override { return (m_dwStyle & CBRS_TOOLTIPS) || CWnd::IsToolTipSource(); }
    // Puts the prompt of command nHit on the owner's status line; -1 puts back the
    // idle prompt if the bar had set one.
    void SetStatusText(INT_PTR nHit);
    // The window that gets the bar's commands, notifications and prompts: the owner
    // it was given, else the frame it docks in, else its parent.
    CWnd* GetNotifyTarget() const;

    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    DWORD m_dwStyle;
    DWORD m_dwDockStyle;
    CFrameWnd* m_pDockSite;
    CDockBar* m_pDockBar;
    CDockContext* m_pDockContext;
    BOOL m_bAutoDelete;
    int m_cxLeftBorder;
    int m_cxRightBorder;
    int m_cyTopBorder;
    int m_cyBottomBorder;
    int m_cxDefaultGap;
    UINT m_nMRUWidth;
    int m_nCount;
    void* m_pData;
    // Shown state waiting for the next layout.
    enum StateFlags { delayHide = 1, delayShow = 2, tempHide = 4, statusSet = 8, floatingInState = 16 };
    UINT m_nStateFlags;

protected:
    void RecalcDelayShow(struct AFX_SIZEPARENTPARAMS* lpLayout);

    DECLARE_MESSAGE_MAP()
};
