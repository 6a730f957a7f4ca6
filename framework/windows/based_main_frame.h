// The main window base of every program on the framework: a flat toolbar in a chevron
// rebar, the owner-drawn menu, a status bar with a progress pane, the HTML tooltip and
// the tray icon. It keeps its geometry and state in the profile, hides to the tray when
// minimised, stays on top on request, switches to full screen, lists and runs the
// external tools with their hot keys, opens the trace-log window, mails a question to
// the support address and shows the properties of the open document.
#pragma once

#include <afxcmn.h>
#include <afxext.h>
#include <afxwin.h>

#include "controls/chrome/bc_menu.h"
#include "controls/chrome/chev_bar.h"
#include "controls/chrome/progress_bar.h"
#include "controls/chrome/system_tray.h"
#include "controls/tooltip/pp_tooltip.h"

// Commands of the main frame.
constexpr UINT ID_TRAY_SHOW = 33001;
constexpr UINT ID_MINIMIZE_TO_TRAY = 32077;
constexpr UINT ID_ALWAYS_ON_TOP = 32079;
constexpr UINT ID_EXTERNAL_TOOLS = 32771;
constexpr UINT ID_EXTERNAL_TOOL_FIRST = 32772;
constexpr UINT ID_EXTERNAL_TOOL_LAST = 32872;
constexpr UINT ID_VIEW_FULL_SCREEN = 35001;
constexpr UINT ID_QUESTION_BY_MAIL = 35002;
constexpr UINT ID_FILE_PROPERTIES = 35006;
constexpr UINT ID_TRACE_LOG = 35008;
constexpr UINT ID_MAIN_FRAME_NOTHING = 35000;
// The tray icon's callback message and resources of the frame.
constexpr UINT WM_TRAY_NOTIFY = 0x1400;
constexpr UINT IDR_FRAME_CONTEXT_MENU = 141;
constexpr UINT IDR_TRAY_MENU = 142;
constexpr UINT IDI_TRAY_ICON = 142;
constexpr UINT IDB_FRAME_TOOLBAR = 115;
constexpr UINT IDB_FRAME_TOOLBAR_DISABLED = 117;

class CBasedMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CBasedMainFrame)
public:
    CBasedMainFrame();
    ~CBasedMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Menu 128 with the toolbar's images, owner-drawn; the caller installs the handle.
    virtual HMENU BuildMenu();

    // Makes the progress pane once a status bar exists; nothing when it is there already.
    void CreateProgressBar();
    // Runs external tool `index` (out of range throws); false after the warning when the
    // program could not be started.
    bool RunExternalTool(int index);
    void EnableMenuCommand(UINT nID, BOOL bEnable);
    static BOOL IsChildIconic(CWnd* pWnd);

    CChevBar m_wndReBar;
    BCMenu m_menu;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CImageList m_ilToolBar;
    CImageList m_ilToolBarDisabled;
    int m_nToolBarColorDepth = 24;
    int m_nToolBarImageSize = 32;
    COLORREF m_clrToolBarMask = 0xC0C0C0;
    CPPToolTip m_ToolTip;
    CProgressBar* m_pProgressBar = nullptr;
    CSystemTray m_TrayIcon;
    bool m_bFullScreen = false;
    bool m_bStatusBarWasVisible = false;
    bool m_bWasMaximized = false;
    RECT m_rcBeforeFullScreen{};

    // The size of the images of every owner-drawn menu of the process.
    static int s_nMenuImageSize;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg LRESULT OnTrayNotification(WPARAM wParam, LPARAM lParam);
    afx_msg void OnShow();
    afx_msg void OnMinimizeToTray();
    afx_msg void OnUpdateMinimizeToTray(CCmdUI* pCmdUI);
    afx_msg void OnAlwaysOnTop();
    afx_msg void OnUpdateAlwaysOnTop(CCmdUI* pCmdUI);
    afx_msg void OnExternalTools();
    afx_msg void OnUpdateExternalTools(CCmdUI* pCmdUI);
    afx_msg void OnExternalTool(UINT nID);
    afx_msg void OnFullScreen();
    afx_msg void OnUpdateFullScreen(CCmdUI* pCmdUI);
    afx_msg void OnQuestionByMail();
    afx_msg void OnFileProperties();
    afx_msg void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    afx_msg void OnTraceLog();
    afx_msg void OnNothing() {}
    DECLARE_MESSAGE_MAP()

private:
    bool CreateBars();
    void ApplyTopmost(bool topmost);
    // The trace-log window: created hidden the first time, shown afterwards.
    void OpenTraceLog();
    void LogLifeEvent(LPCTSTR what);
    void EnterFullScreen();
    void LeaveFullScreen();
};

// The modifiers held now as a hot-key control states them: Shift 1, Ctrl 2, Alt 4.
WORD HeldHotKeyModifiers();
