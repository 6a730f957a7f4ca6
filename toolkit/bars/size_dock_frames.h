// The frame side of size docking: SDI and MDI frames whose dock bars are size dock bars.
// They save and restore the docking state together with the sizes of every sizeable
// bar, float bars as MDI child windows and arrange floating windows.
#pragma once

#include "afxext.h"
#include "afxwin.h"

class COXSizeControlBar;

// The four dock bars a size-dock frame makes, in the order every loop visits them.
struct OXDockBarEntry {
    UINT nID;
    DWORD dwStyle;  // CBRS_ALIGN_* with the border bits
};
extern const OXDockBarEntry g_oxDockBarMap[4];

// What both frames share: making the dock bars, and the bar state in the profile.
class COXSizeDockHelper {
public:
    static void EnableDocking(CFrameWnd* pFrame, DWORD dwDockStyle);
    static void EqualizeDockBars(CFrameWnd* pFrame, DWORD dwDockStyle);
    static void SaveSizeBarState(CFrameWnd* pFrame, LPCTSTR lpszProfileName);
    static void LoadSizeBarState(CFrameWnd* pFrame, LPCTSTR lpszProfileName);
    // The dock state applied as the framework does, but with floating frames made at
    // their saved point and the bars' dock contexts restored.
    static void ApplyDockState(CFrameWnd* pFrame, const CDockState& state);
    static CString BarSizeValueName(UINT nID);
};

class COXFrameWndSizeDock : public CFrameWnd {
    DECLARE_DYNCREATE(COXFrameWndSizeDock)
public:
    COXFrameWndSizeDock() = default;

    void EnableDocking(DWORD dwDockStyle);
    void EqualizeDockBars(DWORD dwDockStyle);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    void SaveSizeBarState(LPCTSTR lpszProfileName);
    void LoadSizeBarState(LPCTSTR lpszProfileName);

    // Set by the application: sizeable bars drag themselves live.
    BOOL m_bDockingMode = FALSE;

protected:
    afx_msg void OnDestroy();
    afx_msg LRESULT OnQueryDockingMode(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class COXMDIFrameWndSizeDock : public CMDIFrameWnd {
    DECLARE_DYNCREATE(COXMDIFrameWndSizeDock)
public:
    COXMDIFrameWndSizeDock() = default;

    void EnableDocking(DWORD dwDockStyle);
    void EqualizeDockBars(DWORD dwDockStyle);
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);
    void SaveSizeBarState(LPCTSTR lpszProfileName);
    void LoadSizeBarState(LPCTSTR lpszProfileName);

    // Floats the bar as an MDI child at the screen point, kept inside the MDI client.
    void FloatAsMDIChild(COXSizeControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP, BOOL bShow = TRUE);
    // Floats it in an ordinary floating frame.
    void FloatAsMiniFrame(COXSizeControlBar* pBar, CPoint point, DWORD dwStyle = CBRS_ALIGN_TOP);

    // The sizeable bar that holds the focus.
    COXSizeControlBar* m_pActiveSizeBar = nullptr;
    BOOL m_bDockingMode = FALSE;

protected:
    afx_msg void OnDestroy();
    afx_msg LRESULT OnQueryDockingMode(WPARAM wParam, LPARAM lParam);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnWindowNew();
    DECLARE_MESSAGE_MAP()
};

// An MDI child window that holds one floating bar.
class COXMDIFloatWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(COXMDIFloatWnd)
public:
    COXMDIFloatWnd();

    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CMDIFrameWnd* pMDIFrame, DWORD dwBarStyle);
    AFX_HIDES_BASE_CREATE_END
    void RecalcLayout(BOOL bNotify = TRUE) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    CControlBar* GetFirstBar();

    CDockBar m_wndDockBar;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

    BOOL m_bCreating = FALSE;
};
