// The application the frame and form-view tests drive: its main frame, menu,
// accelerators, strings and form come from compiled resources (data/frame_test.rc),
// as a real program's do, through a single-document template.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/mfc/api.h"
#include "tests/platform/mfc/data/frame_ids.h"

namespace corvale::mfc::testing {

// Commands the test classes took, in order ("view:save", "frame:refresh").
std::vector<std::string>& FrameCommandLog();

class CFormDoc : public CDocument {
    DECLARE_DYNCREATE(CFormDoc)
};

class CSiteFormView : public CFormView {
    DECLARE_DYNCREATE(CSiteFormView)
public:
    enum { IDD = IDD_FORM };
    CSiteFormView();

    CTabCtrl m_tabs;
    CString m_strName;
    BOOL m_bDeep = FALSE;
    int m_nInitialUpdates = 0;
    std::vector<int> m_tabSelections;

    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnFileSave();
    afx_msg void OnTabSelChange(NMHDR* pNotify, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CFormFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CFormFrame)
public:
    CStatusBar m_wndStatusBar;
    // The status line's text each time a menu waited for the user.
    std::vector<std::string> m_statusWhileMenuOpen;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnViewRefresh();
    afx_msg void OnViewFullScreen();
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    DECLARE_MESSAGE_MAP()
};

class CFrameTestApp : public CWinApp {
public:
    CFrameTestApp();
    BOOL InitInstance() override;
    CSingleDocTemplate* m_pTemplate = nullptr;
};

// A test that runs the application: File New has made the main frame with its form view.
class FrameAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    CFormFrame* Frame() { return static_cast<CFormFrame*>(m_app->m_pMainWnd); }
    CSiteFormView* View() { return static_cast<CSiteFormView*>(Frame()->GetActiveView()); }
    // The application's own loop: every message passes its PreTranslateMessage chain,
    // then the idle update runs as it does when the queue is empty.
    void PumpApp();

    CFrameTestApp* m_app = nullptr;
};

}  // namespace corvale::mfc::testing
