// The frame side of size docking: SDI and MDI frames whose dock bars are size dock bars.
// They save and restore the docking state together with the sizes of every sizeable
// bar, float bars as MDI child windows and arrange floating windows.
#pragma once

#include <vector>

#include "afxext.h"
#include "afxwin.h"

class COXSizeControlBar;

// The four dock bars a size-dock frame makes, in the order every loop visits them.
struct OXDockBarEntry {
    UINT nID;
    DWORD dwStyle;  // CBRS_ALIGN_* with the border bits
};
extern const OXDockBarEntry g_oxDockBarMap[4];

// One free span of the arrangement of floating windows: a stretch of the container's
// height and how far from the container's edge it is already filled.
class CWndSpaceElt : public CObject {
    DECLARE_DYNAMIC(CWndSpaceElt)
public:
    CWndSpaceElt(WORD nLength, WORD nFilled) : m_nLength(nLength), m_nFilled(nFilled) {}
    WORD m_nLength;
    WORD m_nFilled;
};

// Corner flags of the arrangement: measured from the left when 1 and 4 are both set
// (else from the right), from the top when 1 and 2 are (else from the bottom).
constexpr DWORD OX_ARRANGE_TOPLEFT = 1 | 2 | 4;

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
    // Packs the windows against a corner of the container's client area, the largest
    // first, each as near the corner's side as the ones placed before allow.
    static void ArrangeWindows(CWnd* pContainer, std::vector<CWnd*> windows, DWORD dwCorner);
    // The frames of the visible floating bars of the frame.
    static std::vector<CWnd*> FloatingFrames(CFrameWnd* pFrame);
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
    // Arranges the floating frames within the frame window.
    void ArrangeFloatingFramesInFrame(DWORD dwCorner = OX_ARRANGE_TOPLEFT);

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
    // Arranges the floating frames in the MDI client (and clears their dragged mark), or
    // within the frame window.
    void ArrangeFloatingFrames(DWORD dwCorner = OX_ARRANGE_TOPLEFT);
    void ArrangeFloatingFramesInFrame(DWORD dwCorner = OX_ARRANGE_TOPLEFT);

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
