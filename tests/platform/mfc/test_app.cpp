/*
 * Implements the small routed-command application. The document, view, frame and application each
 * map some of the test commands to handlers, and every handler appends "who:id" to one shared log,
 * so a test can read which levels a command reached and in what order. InitInstance registers a
 * single-document template built from these classes. The log is a function-local static that
 * nothing here clears, so it keeps entries across tests until a test empties it.
 */
#include "tests/platform/mfc/test_app.h"

namespace corvale::mfc::testing {

// Newline-separated fields handed to the one template in InitInstance.
const char* const kDocStrings = "Corvale\n\nCorvale\nCorvale Files (*.qxm)\n.qxm\nQXM.Document\nQXM Document";

// A function-local static exists before the first handler records into it, whatever order static
// objects are built in.
std::vector<std::string>& CommandLog() {
    static std::vector<std::string> log;
    return log;
}

namespace {
// For example, Record("view", 32800) appends "view:32800".
void Record(const char* who, UINT id) { CommandLog().push_back(std::string(who) + ":" + std::to_string(id)); }
}  // namespace

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(kCmdEverywhere, &CTestDoc::OnEverywhere)
    ON_COMMAND(kCmdDocAndBelow, &CTestDoc::OnDocAndBelow)
END_MESSAGE_MAP()

void CTestDoc::Serialize(CArchive& ar) {
    // One routine both saves and loads, choosing the direction from the archive. m_text is the
    // only state that goes through it.
    if (ar.IsStoring())
        ar << m_text;
    else
        ar >> m_text;
}
void CTestDoc::OnEverywhere() { Record("doc", kCmdEverywhere); }
void CTestDoc::OnDocAndBelow() { Record("doc", kCmdDocAndBelow); }

// The view handles kCmdEverywhere and only disables kCmdDisabledByView through an update handler.
// No command handler exists for that id at any level.
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(kCmdEverywhere, &CTestView::OnEverywhere)
    ON_UPDATE_COMMAND_UI(kCmdDisabledByView, &CTestView::OnUpdateDisabled)
END_MESSAGE_MAP()

void CTestView::OnEverywhere() { Record("view", kCmdEverywhere); }
void CTestView::OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_COMMAND(kCmdEverywhere, &CTestFrame::OnEverywhere)
    ON_COMMAND(kCmdFrameAndApp, &CTestFrame::OnFrameAndApp)
    ON_COMMAND(kCmdDocAndBelow, &CTestFrame::OnDocAndBelow)
END_MESSAGE_MAP()

void CTestFrame::OnEverywhere() { Record("frame", kCmdEverywhere); }
void CTestFrame::OnFrameAndApp() { Record("frame", kCmdFrameAndApp); }
void CTestFrame::OnDocAndBelow() { Record("frame", kCmdDocAndBelow); }

// The application is the last level consulted. kCmdAppOnly is handled only here, and the two file
// ids go to wrappers that call the application's own OnFileNew and OnFileOpen.
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(kCmdEverywhere, &CTestApp::OnEverywhere)
    ON_COMMAND(kCmdFrameAndApp, &CTestApp::OnFrameAndApp)
    ON_COMMAND(kCmdAppOnly, &CTestApp::OnAppOnly)
    ON_COMMAND(ID_FILE_NEW, &CTestApp::OnFileNewCommand)
    ON_COMMAND(ID_FILE_OPEN, &CTestApp::OnFileOpenCommand)
END_MESSAGE_MAP()

CTestApp::CTestApp() : CWinApp("Corvale") {}

BOOL CTestApp::InitInstance() {
    // The registry key is set before the profile settings are loaded, with 4 as the recent-file
    // limit, so they are read from the keyed profile.
    SetRegistryKey("Brackwen");
    LoadStdProfileSettings(4);
    // The template is kept in m_pTemplate as well as added, so tests can reach it directly.
    m_pTemplate = new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame),
                                         RUNTIME_CLASS(CTestView));
    m_pTemplate->SetDocStrings(kDocStrings);
    AddDocTemplate(m_pTemplate);
    return TRUE;
}

void CTestApp::OnEverywhere() { Record("app", kCmdEverywhere); }
void CTestApp::OnFrameAndApp() { Record("app", kCmdFrameAndApp); }
void CTestApp::OnAppOnly() { Record("app", kCmdAppOnly); }

}  // namespace corvale::mfc::testing
