/*
 * Builds the application that the frame tests drive: a single-document template joins a document,
 * a form view and a frame whose menu, accelerators and strings come from resources. The view and
 * frame record each command they handle in one shared log, the view fills its tabs after data
 * exchange, and the frame adds a status bar and saves its text whenever a menu goes idle.
 * FrameAppTest::SetUp resets shared input, runs InitInstance, then File New to make the main
 * frame. TearDown destroys the frame and then the app, and PumpApp drives messages through the
 * application's own PumpMessage.
 */
#include "tests/platform/mfc/frame_test_app.h"

#include "platform/user/input_injection.h"
#include "platform/user/test_answers.h"

namespace corvale::mfc::testing {

// A function-local static made on first use and shared by every test; the fixture clears it in
// SetUp.
std::vector<std::string>& FrameCommandLog() {
    static std::vector<std::string> log;
    return log;
}

IMPLEMENT_DYNCREATE(CFormDoc, CDocument)

IMPLEMENT_DYNCREATE(CSiteFormView, CFormView)
BEGIN_MESSAGE_MAP(CSiteFormView, CFormView)
    ON_COMMAND(ID_FILE_SAVE, &CSiteFormView::OnFileSave)
    ON_NOTIFY(TCN_SELCHANGE, IDC_FORM_TABS, &CSiteFormView::OnTabSelChange)
END_MESSAGE_MAP()

CSiteFormView::CSiteFormView() : CFormView(CSiteFormView::IDD) {}

void CSiteFormView::OnInitialUpdate() {
    ++m_nInitialUpdates;
    // The base call runs data exchange, which attaches m_tabs to its control, so it must come
    // before m_tabs is used. The count check keeps a second initial update from adding the tabs
    // twice.
    CFormView::OnInitialUpdate();
    if (m_tabs.GetItemCount() == 0) {
        m_tabs.InsertItem(0, "Crawl");
        m_tabs.InsertItem(1, "Edit");
        m_tabs.InsertItem(2, "Map");
    }
}

void CSiteFormView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    // Binds the tab control, the name edit and the deep check box to the members in one pass.
    DDX_Control(pDX, IDC_FORM_TABS, m_tabs);
    DDX_Text(pDX, IDC_FORM_NAME, m_strName);
    DDX_Check(pDX, IDC_FORM_DEEP, m_bDeep);
}

void CSiteFormView::OnFileSave() { FrameCommandLog().push_back("view:save"); }

void CSiteFormView::OnTabSelChange(NMHDR*, LRESULT* pResult) {
    // Records the newly selected tab index; a result of 0 is the notification's reply.
    m_tabSelections.push_back(m_tabs.GetCurSel());
    *pResult = 0;
}

IMPLEMENT_DYNCREATE(CFormFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CFormFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_ENTERIDLE()
    ON_COMMAND(ID_VIEW_REFRESH, &CFormFrame::OnViewRefresh)
    ON_COMMAND(ID_VIEW_FULLSCREEN, &CFormFrame::OnViewFullScreen)
END_MESSAGE_MAP()

int CFormFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
    // Pane 0, the ID_SEPARATOR pane, is where menu prompts and the idle text appear. If the bar
    // cannot be made, the frame's creation fails.
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 3))
        return -1;
    return 0;
}

void CFormFrame::OnViewRefresh() { FrameCommandLog().push_back("frame:refresh"); }
void CFormFrame::OnViewFullScreen() { FrameCommandLog().push_back("frame:fullscreen"); }

void CFormFrame::OnEnterIdle(UINT nWhy, CWnd* pWho) {
    CFrameWnd::OnEnterIdle(nWhy, pWho);
    // Only idles inside a menu are recorded; those from dialog boxes pass through.
    if (nWhy != MSGF_MENU)
        return;
    // What a person reads while the menu waits; then the menu is left as a person would.
    m_statusWhileMenuOpen.push_back(m_wndStatusBar.GetPaneText(0).GetString());
    // The first Escape closes the open popup and the second leaves the menu bar.
    corvale::user::PressKey(VK_ESCAPE);
    corvale::user::PressKey(VK_ESCAPE);
}

CFrameTestApp::CFrameTestApp() : CWinApp("Corvale") {}

BOOL CFrameTestApp::InitInstance() {
    InitCommonControls();
    SetRegistryKey("Brackwen");
    // No document strings are given: the template reads them from string 128.
    m_pTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CFormDoc), RUNTIME_CLASS(CFormFrame),
                                         RUNTIME_CLASS(CSiteFormView));
    AddDocTemplate(m_pTemplate);
    return TRUE;
}

void FrameAppTest::SetUp() {
    // Input and modal answers are reset before the app exists, so nothing left by an earlier test
    // reaches this one.
    corvale::user::ResetAnswers();
    corvale::user::ResetInputState();
    FrameCommandLog().clear();
    m_app = new CFrameTestApp;
    ASSERT_TRUE(m_app->InitInstance());
    m_app->OnFileNew();
    ASSERT_NE(m_app->m_pMainWnd, nullptr) << "File New made no main window";
    PumpApp();
}

void FrameAppTest::TearDown() {
    if (m_app->m_pMainWnd && m_app->m_pMainWnd->m_hWnd)
        m_app->m_pMainWnd->DestroyWindow();
    // OnIdle with a count of 1 frees temporary objects while the app still exists.
    m_app->OnIdle(1);
    delete m_app;
    corvale::user::ResetAnswers();
    corvale::user::ResetInputState();
}

void FrameAppTest::PumpApp() {
    MSG msg;
    // Stops after 1000 messages so a message that keeps posting itself cannot loop forever.
    // OnIdle(0) then runs the idle update as an empty queue would.
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++i)
        m_app->PumpMessage();
    m_app->OnIdle(0);
}

}  // namespace corvale::mfc::testing
