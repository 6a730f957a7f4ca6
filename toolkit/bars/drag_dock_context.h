// The drag of a sizeable bar and its floating frame. The drag decides docking with
// test strips that span a whole side of the frame, previews a bar that will share a row
// with its share of the row, and keeps the dropped size as the bar's docked size. The
// floating frame is resizable; its size becomes the bar's floating size, its caption
// and buttons are painted by the mini-frame skin, and its caption starts the bar's own
// live drag when the main frame docks live.
#pragma once

#include "afxext.h"
#include "afxwin.h"
#include "toolkit/decor/element_skins.h"

class CDockBar;
class COXSizeViewBar;

// The prompt the status line shows while a bar that may dock anywhere is dragged.
constexpr UINT IDS_OX_DRAGDOCKPROMPT = 26430;

class COXDragDockContext : public CDockContext {
public:
    explicit COXDragDockContext(CControlBar* pBar);
    ~COXDragDockContext() override;

    void StartDrag(CPoint pt) override;
    void ToggleDocking() override;
    void Move(CPoint pt) override;
    void EndDrag() override;
    void CancelLoop() override;
    void DrawFocusRect(BOOL bRemoveRect = FALSE) override;

    // Where the bar would dock now, and the strips that test the frame's sides.
    CRect m_rectDock;
    CRect m_rectTestHorz;
    CRect m_rectTestVert;
    CDockBar* m_pTargetDockBar = nullptr;
    CPoint m_ptStartDrag;

protected:
    // The side the bar would dock on (0: it floats), with m_rectDock and the target.
    DWORD DecideDocking();
    // The visible bars other than the dragged one in the target's row at rectScreen.
    int CountBarsInTargetRow(CDockBar* pDockBar, const CRect& rectScreen) const;
    BOOL IsInMDIFloatWnd() const;
};

class COXSizableMiniDockFrameWnd : public CMiniDockFrameWnd, public COXMiniFrameSkinClient {
    DECLARE_DYNCREATE(COXSizableMiniDockFrameWnd)
public:
    COXSizableMiniDockFrameWnd();
    ~COXSizableMiniDockFrameWnd() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Trims the system menu to what a floating bar can do; once.
    void PrepareSystemMenu();
    COXMiniFrameSkin* GetMiniFrameSkin();

    // COXMiniFrameSkinClient
    CWnd* GetViewBarChild() override;
    BOOL IsViewBarChildActive() override;
    BOOL DefaultNcActivate(BOOL bActive) override;

    // 0: not prepared, 1: prepared for an ordinary bar, 2: for a sizeable bar.
    int m_nSystemMenuState = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);

    void TrackSystemMenu(CPoint point);
    // The view bar of a docked MDI child this frame holds alone, or NULL.
    COXSizeViewBar* GetViewBar();

    bool m_bClosing = false;
    COXMiniFrameSkin* m_pOwnSkin = nullptr;

    DECLARE_MESSAGE_MAP()
};
