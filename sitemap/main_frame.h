// The main window of the program: the status bar, the Generate and Edit Map commands
// routed to the view's pages (each group enabled only on its own tab), the automatic
// save on timer 45, and a close that waits for a running crawl to stop.
#pragma once

#include <array>

#include "afxwin.h"
#include "afxext.h"
#include "framework/layout/dynamic_bar.h"
#include "framework/windows/based_main_frame.h"
#include "sitemap/pane_dialogs.h"

class CMainFrame : public CBasedMainFrame {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // True for a command that changes the document (refused during a crawl).
    static bool ChangesDocument(UINT nID);

    // The automatic save: a titled, modified document is saved unless a crawl runs.
    void AutoSave();
    // Runs the close that came during a crawl or while the list was busy, once the crawl
    // has returned and the list is whole.
    void CloseIfAsked();
    // (Re)starts timer 45 with the application's period when automatic saving is on.
    void StartAutoSaveTimer();

    // Makes `hMenu` (built by the base's menu object, which keeps its item records) the
    // frame's default menu and shows it; the menu it replaces is destroyed.
    void InstallMenuBar(HMENU hMenu);
    // The installed menu bar, or null before one was installed.
    HMENU GetMenuBar() const { return m_hMenuBar; }
    // Tracks popup `index` of the owner-drawn main menu (the menu bar before that menu
    // is built) at `point`; its choices come to this frame as commands.
    void TrackMainMenuPopup(int index, CPoint point);
    // Enters full screen again when the last run ended in it (the flag the base read
    // from the profile says so, while the window itself is not full screen yet).
    void ReturnToFullScreen();

    // Shows each pane as the profile remembers it, then its docking place and size.
    void LoadPaneState(const CString& prefix);
    // Remembers which panes are shown, and each pane's docking place and size.
    void SavePaneState(const CString& prefix);

    static constexpr UINT_PTR kAutoSaveTimer = 45;
    cdxCDynamicBarT<CLeftTopDlg>* m_wndLeftTop;
    cdxCDynamicBarT<CLeftBottomDlg>* m_wndLeftBottom;
    cdxCDynamicBarT<CBottomLeftDlg>* m_wndBottomLeft;
    cdxCDynamicBarT<CBottomRightDlg>* m_wndBottomRight;
    // The owner-drawn main menu with the command images; the pages take their context
    // menus from it.
    BCMenu m_menuMain;
    // A close asked for while a crawl ran or the list was busy: it runs once neither is.
    bool m_bCloseAfterCrawl = false;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnSettings();
    afx_msg void OnErrorReports();
    afx_msg void OnEditAccels();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnGenerateStart();
    afx_msg void OnGenerateStop();
    afx_msg void OnGenerateCopy();
    afx_msg void OnGenerateSave();
    afx_msg void OnEditMapAdd();
    afx_msg void OnEditMapEdit();
    afx_msg void OnEditMapDelete();
    afx_msg void OnEditMapDeleteAll();
    afx_msg void OnEditMapSetDate();
    afx_msg void OnEditMapSetPriority();
    afx_msg void OnEditMapSetPeriod();
    afx_msg void OnEditMapPaste();
    afx_msg void OnEditMapCopy();
    afx_msg void OnEditMapOpen();
    afx_msg void OnEditMapSave();
    afx_msg void OnUpdateGenerateCommand(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditMapCommand(CCmdUI* pCmdUI);
    // During a crawl the commands that change the document are disabled and refused.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    DECLARE_MESSAGE_MAP()

private:
    // The four panes with their profile names, in the order their state is kept.
    struct Pane {
        cdxCDynamicBar* bar;
        const char* name;
    };
    std::array<Pane, 4> Panes() const;
    // Creates and docks the panes; false when one cannot be made.
    bool CreatePanes();
    // Hands the menu bar back to the base's menu object, which then destroys it whole.
    void ReleaseMenuBar();

    HMENU m_hMenuBar = nullptr;
};

extern CMainFrame* g_pMainFrame;
