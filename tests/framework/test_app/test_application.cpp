/*
 * Builds the test application and its harness. CTestMainFrame records the id of each command it
 * receives and adds a one-pane status bar on creation. CTestBasedApp registers a single-document
 * template over CBasedDocument, CTestMainFrame and CTestView, then opens the start-up document.
 * TestAppRun drives the lifecycle: Start clears the registry store, makes the app, builds argv
 * with the program name first, and runs AfxWinInit then InitInstance. Stop closes documents,
 * exits, destroys the app and clears the store again, and the destructor calls Stop if Start left
 * an app behind.
 */
#include "tests/framework/test_app/test_application.h"

#include "platform/registry/registry_store.h"

namespace corvale::framework::testing {

IMPLEMENT_DYNCREATE(CTestView, CView)
IMPLEMENT_DYNCREATE(CTestMainFrame, CBasedMainFrame)

BEGIN_MESSAGE_MAP(CTestMainFrame, CBasedMainFrame)
    ON_WM_CREATE()
END_MESSAGE_MAP()

BOOL CTestMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Records the id before passing the command on, so m_commands also holds commands that no
    // handler takes.
    m_commands.push_back(LOWORD(wParam));
    return CBasedMainFrame::OnCommand(wParam, lParam);
}

int CTestMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CBasedMainFrame::OnCreate(lpCreateStruct) == -1)
        return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 1))
        return -1;
    return 0;
}

BEGIN_MESSAGE_MAP(CTestBasedApp, CBasedApp)
    ON_COMMAND(CTestBasedApp::kCrashCommand, &CTestBasedApp::OnCrash)
END_MESSAGE_MAP()

CTestBasedApp::CTestBasedApp() : CBasedApp("Corvale") {}

// Writes through a null pointer so the crash command faults; volatile stops the compiler from
// dropping the store.
void CTestBasedApp::OnCrash() {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
}

BOOL CTestBasedApp::InitInstance() {
    if (!CBasedApp::InitInstance())
        return FALSE;
    m_pTemplate = new CSingleDocTemplate(128, RUNTIME_CLASS(CBasedDocument), RUNTIME_CLASS(CTestMainFrame),
                                         RUNTIME_CLASS(CTestView));
    AddDocTemplate(m_pTemplate);
    return OpenStartupDocument("qxm");
}

int CTestBasedApp::ExitInstance() { return CBasedApp::ExitInstance(); }

CDocument* CTestBasedApp::OpenDocument() {
    // Yields null when there is no template or the template holds no document.
    POSITION pos = m_pTemplate ? m_pTemplate->GetFirstDocPosition() : nullptr;
    return pos ? m_pTemplate->GetNextDoc(pos) : nullptr;
}

CTestMainFrame* CTestBasedApp::MainFrame() {
    CWnd* main = m_pMainWnd;
    // Null when there is no main window or it is some other window class.
    return main && main->IsKindOf(RUNTIME_CLASS(CTestMainFrame)) ? static_cast<CTestMainFrame*>(main) : nullptr;
}

TestAppRun::~TestAppRun() {
    if (m_app)
        Stop();
}

BOOL TestAppRun::Start(const std::vector<std::string>& arguments) {
    // Clears stored registry values so each run starts without values left by an earlier test.
    corvale::registry::RegistryStore::Instance().Forget();
    m_app = std::make_unique<CTestBasedApp>();
    std::vector<std::string> args{"framework_app_tests"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings in args, which stay alive in this scope until AfxWinInit
    // returns.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    if (!AfxWinInit(static_cast<int>(argv.size()), argv.data()))
        return FALSE;
    return m_app->InitInstance();
}

int TestAppRun::Stop() {
    m_app->CloseAllDocuments(TRUE);
    // The main window pointer is cleared after the documents close and before ExitInstance runs.
    m_app->m_pMainWnd = nullptr;
    int code = m_app->ExitInstance();
    m_app.reset();
    corvale::registry::RegistryStore::Instance().Forget();
    return code;
}

}  // namespace corvale::framework::testing
