// The frame side of size docking: SDI and MDI frames whose dock bars are size dock bars.
// They save and restore the docking state together with the sizes of every sizeable
// bar, float bars as MDI child windows and arrange floating windows.
#pragma once

#include <vector>

#include "afxext.h"
#include "afxwin.h"
#include "toolkit/bars/mdi_child_size_dock.h"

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

    // A docked MDI child becomes the marked active child; any other child is
    // activated by the MDI client. The children's captions follow.
    void ActivateChild(CMDIChildWnd* pChild);
    // The marked active child when there is one (never maximised), else the MDI
    // client's active child.
    CMDIChildWnd* GetActiveChild(BOOL* pbMaximized = nullptr);
    void SetActiveChild(CMDIChildWnd* pChild);

    CFrameWnd* GetActiveFrame() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;
    // From its WM_DESTROY on: its windows go with it.
    BOOL IsBeingDestroyed() const { return m_bBeingDestroyed; }

    // The sizeable bar that holds the focus.
    COXSizeControlBar* m_pActiveSizeBar = nullptr;
    // A docked MDI child that acts as the active child.
    CMDIChildWnd* m_pMarkedActiveChild = nullptr;
    void* m_pReserved = nullptr;
    BOOL m_bDockingMode = FALSE;

protected:
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg LRESULT OnQueryDockingMode(WPARAM wParam, LPARAM lParam);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnWindowNew();
    afx_msg BOOL OnBarCheck(UINT nID);
    DECLARE_MESSAGE_MAP()

    // The MDI client's active child when the mark was set: another activation since
    // means the user has moved on.
    HWND m_hMDIActiveAtMark = nullptr;
    BOOL m_bBeingDestroyed = FALSE;
};

// Reads the classes a document template was made with.
class COXDocTemplateSpy : public CDocTemplate {
public:
    // TRUE when each class given equals the template's (NULL matches any).
    static BOOL MatchClasses(CDocTemplate* pTemplate, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                             CRuntimeClass* pViewClass);
    // The same by run-time class names.
    static BOOL MatchClassNames(CDocTemplate* pTemplate, LPCSTR lpszDocClass, LPCSTR lpszFrameClass,
                                LPCSTR lpszViewClass);
    static CRuntimeClass* GetDocClass(CDocTemplate* pTemplate) { return pTemplate->*(&COXDocTemplateSpy::m_pDocClass); }
    static CRuntimeClass* GetFrameClass(CDocTemplate* pTemplate) {
        return pTemplate->*(&COXDocTemplateSpy::m_pFrameClass);
    }
    static CRuntimeClass* GetViewClass(CDocTemplate* pTemplate) {
        return pTemplate->*(&COXDocTemplateSpy::m_pViewClass);
    }
};

// An MDI child window that holds one floating bar.
class COXMDIFloatWnd : public COXMDIChildWndSizeDock {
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
