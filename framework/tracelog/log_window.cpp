/*
 * Implements the trace-log window: a frame, a form view holding the trace list, and a note dialog.
 * The constructors record the live frame and view in file-level pointers, and the destructors
 * clear those pointers only while they still point at themselves. The frame registers itself with
 * the logger in OnCreate, and the logger then reaches the list through GetTraceList. Each view
 * button acts on the list and then calls UpdateButtons. The registered change message also calls
 * UpdateButtons. The sample-event commands go through the logger, so their events appear only
 * while the frame's window exists.
 */
#include "framework/tracelog/log_window.h"

#include <algorithm>

#include "framework/app/based_app.h"
#include "framework/tracelog/trace_window_resources.h"

IMPLEMENT_DYNCREATE(CLogFrame, CFrameWnd)
IMPLEMENT_DYNCREATE(CLogWindowDoc, CDocument)
IMPLEMENT_DYNCREATE(CLogWindowView, CFormView)

namespace {

// Set by the constructors and cleared by the destructors only while they still point at the object
// being destroyed, so destroying an older frame or view does not clear a newer one.
CLogFrame* g_pLogFrame = nullptr;
CLogWindowView* g_pLogView = nullptr;
// The registered change message the view answers; set when the first view is made.
UINT g_traceChangeMessage = 0;

// Profile section and entry that store whether the Disk box is ticked.
constexpr const char* kViewSection = "CLogWindowView";
constexpr const char* kDesired = "desired";
// Shared by both data tests; its 24 characters are exactly the byte count the binary test logs,
// without the terminator.
constexpr const char* kSampleData = "This is some sample data";

// A text of the program's string table, or the built-in English one when the table
// has none.
CString LoadText(UINT id, LPCTSTR fallback) {
    // An entry that loads as an empty text also takes the fallback.
    CString text;
    if (!text.LoadString(id) || text.IsEmpty())
        text = fallback;
    return text;
}

// A count of 1 picks the singular form, giving "...tested 1 time", while 3 gives "...tested 3
// times".
CString TestedText(int count) {
    CString format = count == 1 ? LoadText(IDS_TRACE_TESTED_ONCE, "This function has been tested %d time")
                                : LoadText(IDS_TRACE_TESTED_TIMES, "This function has been tested %d times");
    CString text;
    text.Format(format, count);
    return text;
}

// Routing through the logger means the event is deleted, not shown, when no log window exists.
void Log(TraceEvent* event) { GetLogger().AddEntry(event); }

}  // namespace

CLogFrame* GetLogFrame() { return g_pLogFrame; }
CLogWindowView* GetLogWindowView() { return g_pLogView; }

// Each call allocates a new template, which the caller receives.
CMultiDocTemplate* CreateTraceLogTemplate() {
    return new CMultiDocTemplate(IDR_TRACE_LOG_WINDOW, RUNTIME_CLASS(CLogWindowDoc), RUNTIME_CLASS(CLogFrame),
                                 RUNTIME_CLASS(CLogWindowView));
}

// ---- the frame ----

BEGIN_MESSAGE_MAP(CLogFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CLogFrame::CLogFrame() { g_pLogFrame = this; }

// Detaches the logger only if it still points at this frame, so another registered window stays
// attached.
CLogFrame::~CLogFrame() {
    if (g_pLogFrame == this)
        g_pLogFrame = nullptr;
    if (GetLogger().GetWindow() == this)
        GetLogger().SetWindow(nullptr);
}

BOOL CLogFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // Without FWS_ADDTOTITLE the framework does not append the document name; the view sets the
    // title itself in OnInitialUpdate.
    cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
    return CFrameWnd::PreCreateWindow(cs);
}

int CLogFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // From here on, AddEntry hands events to this frame's list instead of deleting them.
    GetLogger().SetWindow(this);
    return 0;
}

CTraceList* CLogFrame::GetTraceList() {
    // Null until the view exists and has its window, so the logger deletes events that arrive
    // before then.
    return g_pLogView && g_pLogView->m_hWnd ? &g_pLogView->GetList() : nullptr;
}

void CLogFrame::OnSize(UINT nType, int cx, int cy) {
    CFrameWnd::OnSize(nType, cx, cy);
    // The view, the frame's only child, is resized to fill the client area while its position is
    // kept.
    if (CWnd* child = GetWindow(GW_CHILD)) {
        CRect client;
        GetClientRect(&client);
        child->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOMOVE | SWP_NOZORDER);
    }
}

// The log keeps collecting while its window is hidden.
void CLogFrame::OnClose() { ShowWindow(SW_HIDE); }

// Detaches at window destruction as well as in the destructor, so the logger stops using the frame
// once its window is gone.
void CLogFrame::OnDestroy() {
    if (GetLogger().GetWindow() == this)
        GetLogger().SetWindow(nullptr);
    CFrameWnd::OnDestroy();
}

// ---- the view ----

BEGIN_MESSAGE_MAP(CLogWindowView, CFormView)
    ON_WM_SIZE()
    ON_REGISTERED_MESSAGE(g_traceChangeMessage, &CLogWindowView::OnTraceChange)
    ON_BN_CLICKED(IDC_TRACE_FIRST, &CLogWindowView::OnFirst)
    ON_BN_CLICKED(IDC_TRACE_LAST, &CLogWindowView::OnLast)
    ON_BN_CLICKED(IDC_TRACE_NEXT_ERROR, &CLogWindowView::OnNextError)
    ON_BN_CLICKED(IDC_TRACE_PREVIOUS_ERROR, &CLogWindowView::OnPreviousError)
    ON_BN_CLICKED(IDC_TRACE_LIMIT, &CLogWindowView::OnLimit)
    ON_BN_CLICKED(IDC_TRACE_SET, &CLogWindowView::OnSet)
    ON_BN_CLICKED(IDC_TRACE_NOTE, &CLogWindowView::OnNote)
    ON_BN_CLICKED(IDC_TRACE_DISK, &CLogWindowView::OnDisk)
    ON_LBN_SELCHANGE(IDC_TRACE_LIST, &CLogWindowView::OnSelChange)
    ON_COMMAND(ID_FILE_SAVE, &CLogWindowView::OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, &CLogWindowView::OnFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CLogWindowView::OnUpdateFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CLogWindowView::OnUpdateFileSaveAs)
    ON_COMMAND(ID_FILE_PRINT, &CLogWindowView::OnFilePrint)
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, &CLogWindowView::OnUpdateHasEntries)
    ON_COMMAND(ID_EDIT_COPY, &CLogWindowView::OnEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CLogWindowView::OnUpdateHasSelection)
    ON_COMMAND(ID_EDIT_CUT, &CLogWindowView::OnEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CLogWindowView::OnUpdateHasSelection)
    ON_COMMAND(ID_EDIT_CLEAR, &CLogWindowView::OnEditDelete)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, &CLogWindowView::OnUpdateHasSelection)
    ON_COMMAND(ID_EDIT_CLEAR_ALL, &CLogWindowView::OnEditClear)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR_ALL, &CLogWindowView::OnUpdateHasEntries)
    ON_COMMAND(ID_EDIT_SELECT_ALL, &CLogWindowView::OnEditSelectAll)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, &CLogWindowView::OnUpdateHasEntries)
    ON_COMMAND(ID_TRACE_TEST_COMMENT, &CLogWindowView::OnTestComment)
    ON_COMMAND(ID_TRACE_TEST_ERROR, &CLogWindowView::OnTestError)
    ON_COMMAND(ID_TRACE_TEST_FORMAT_ERROR, &CLogWindowView::OnTestFormatError)
    ON_COMMAND(ID_TRACE_TEST_FORMAT_MESSAGE, &CLogWindowView::OnTestFormatMessage)
    ON_COMMAND(ID_TRACE_TEST_DATA_BINARY, &CLogWindowView::OnTestDataBinary)
    ON_COMMAND(ID_TRACE_TEST_DATA_STRING, &CLogWindowView::OnTestDataString)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TRACE_TEST_COMMENT, ID_TRACE_TEST_DATA_STRING, &CLogWindowView::OnUpdateTests)
END_MESSAGE_MAP()

CLogWindowView::CLogWindowView() : CFormView(IDD_TRACE_LOG), m_pApp(AfxGetApp()) {
    // The message map reads this variable when a message arrives, so it must be set before the
    // view gets its window; until the first view exists it holds 0.
    g_traceChangeMessage = GetTraceChangeMessage();
    g_pLogView = this;
}

CLogWindowView::~CLogWindowView() {
    if (g_pLogView == this)
        g_pLogView = nullptr;
}

void CLogWindowView::DoDataExchange(CDataExchange* pDX) {
    CFormView::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TRACE_DISK, m_btnDisk);
    DDX_Control(pDX, IDC_TRACE_SET, m_btnSet);
    DDX_Control(pDX, IDC_TRACE_FIRST, m_btnFirst);
    DDX_Control(pDX, IDC_TRACE_PREVIOUS_ERROR, m_btnPrevious);
    DDX_Control(pDX, IDC_TRACE_NEXT_ERROR, m_btnNext);
    DDX_Control(pDX, IDC_TRACE_LIST, m_List);
    DDX_Control(pDX, IDC_TRACE_LIMIT_EDIT, m_editLimit);
    DDX_Control(pDX, IDC_TRACE_LIMIT, m_btnLimit);
    DDX_Control(pDX, IDC_TRACE_LAST, m_btnLast);
}

void CLogWindowView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    StretchList();
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetWindowText(LoadText(IDS_TRACE_LOG_TITLE, "Trace Log"));
    CBasedApp* based = GetBasedApp();
    // With no CBasedApp, the Disk flag defaults to on and the file name to empty.
    const int defaultDisk = based ? based->m_bLogToDisk : 1;
    const CString defaultFile = based ? based->m_sLogFile : CString();
    // The stored "desired" entry overrides the application's default; with no application object,
    // Disk is off.
    const bool disk = m_pApp && m_pApp->GetProfileInt(kViewSection, kDesired, defaultDisk) != 0;
    m_List.SetDiskFileName(m_pApp ? m_pApp->GetProfileString("CTraceList", "name", defaultFile) : defaultFile);
    m_btnDisk.SetCheck(disk ? BST_CHECKED : BST_UNCHECKED);
    // Restored as it was: the stored file is appended to without asking.
    m_List.SetDiskFlag(disk);
    UpdateButtons();
}

// Keeps the list's top edge where the dialog layout put it, then stretches the list to the full
// width and down to the bottom; the height is clamped at 0 when the view is shorter than that top
// edge.
void CLogWindowView::StretchList() {
    // OnSize can arrive before DoDataExchange has attached the list, so nothing happens until it
    // has a window.
    if (!m_List.m_hWnd)
        return;
    CRect client, list;
    GetClientRect(&client);
    m_List.GetWindowRect(&list);
    ScreenToClient(&list);
    m_List.SetWindowPos(nullptr, 0, list.top, client.Width(), std::max<int>(0, client.bottom - list.top),
                        SWP_NOZORDER | SWP_NOACTIVATE);
}

void CLogWindowView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    StretchList();
}

LRESULT CLogWindowView::OnTraceChange(WPARAM, LPARAM) {
    UpdateButtons();
    return 0;
}

void CLogWindowView::UpdateButtons() {
    if (!m_List.m_hWnd)
        return;
    m_btnFirst.EnableWindow(m_List.CanGoFirst());
    m_btnLast.EnableWindow(m_List.CanGoLast());
    m_btnNext.EnableWindow(m_List.HasNextError());
    m_btnPrevious.EnableWindow(m_List.HasPreviousError());
    // The Set button and the limit field are usable only while Limit is ticked.
    const bool limit = m_btnLimit.GetCheck() == BST_CHECKED;
    m_btnSet.EnableWindow(limit);
    m_editLimit.EnableWindow(limit);
}

void CLogWindowView::OnFirst() {
    m_List.GoFirst();
    UpdateButtons();
}

void CLogWindowView::OnLast() {
    m_List.GoLast();
    UpdateButtons();
}

void CLogWindowView::OnNextError() {
    m_List.GoNextError();
    UpdateButtons();
}

void CLogWindowView::OnPreviousError() {
    m_List.GoPreviousError();
    UpdateButtons();
}

void CLogWindowView::OnLimit() {
    m_List.EnableLimit(m_btnLimit.GetCheck() == BST_CHECKED);
    UpdateButtons();
}

void CLogWindowView::OnSet() {
    CString text;
    m_editLimit.GetWindowText(text);
    // atoi yields 0 for empty or non-numeric text, and 0 leaves the limit unchanged: "abc" does
    // nothing, while "250" calls SetLimit(250).
    const int value = atoi(text);
    if (value != 0)
        m_List.SetLimit(value);
    UpdateButtons();
}

void CLogWindowView::OnNote() {
    CTraceNoteDlg dialog(GetParentFrame());
    if (dialog.DoModal() != IDOK)
        return;
    // Trailing whitespace is trimmed, so a note of only spaces adds no entry.
    dialog.m_strNote.TrimRight();
    if (!dialog.m_strNote.IsEmpty())
        m_List.AddEntry(new TraceNote(-1, dialog.m_strNote));
}

void CLogWindowView::OnDisk() {
    const bool ticked = m_btnDisk.GetCheck() == BST_CHECKED;
    // When ticking fails, the box is unticked again and the stored choice is left as it was;
    // otherwise the choice, including unticking, is stored.
    const bool result = m_List.SetDisk(ticked);
    if (ticked && !result)
        m_btnDisk.SetCheck(BST_UNCHECKED);
    else if (m_pApp)
        m_pApp->WriteProfileInt(kViewSection, kDesired, ticked ? 1 : 0);
}

void CLogWindowView::OnSelChange() { UpdateButtons(); }

// Save and Save As both call Save(true).
void CLogWindowView::OnFileSave() { m_List.Save(true); }

// Save needs unsaved changes as well as entries, while Save As needs entries only.
void CLogWindowView::OnUpdateFileSave(CCmdUI* pCmdUI) { pCmdUI->Enable(m_List.IsModified() && m_List.HasEntries()); }

void CLogWindowView::OnUpdateFileSaveAs(CCmdUI* pCmdUI) { pCmdUI->Enable(m_List.HasEntries()); }

void CLogWindowView::OnFilePrint() { m_List.Print(); }

void CLogWindowView::OnUpdateHasEntries(CCmdUI* pCmdUI) { pCmdUI->Enable(m_List.HasEntries()); }

void CLogWindowView::OnUpdateHasSelection(CCmdUI* pCmdUI) { pCmdUI->Enable(m_List.HasSelection()); }

void CLogWindowView::OnEditCopy() { m_List.Copy(); }
void CLogWindowView::OnEditCut() { m_List.Cut(); }
void CLogWindowView::OnEditDelete() { m_List.DeleteSelected(); }
void CLogWindowView::OnEditClear() { m_List.Clear(); }
void CLogWindowView::OnEditSelectAll() { m_List.SelectAll(); }

void CLogWindowView::OnTestComment() {
    Log(new TraceComment(-1, LoadText(IDS_TRACE_SAMPLE_COMMENT, "This is a sample comment")));
}

void CLogWindowView::OnTestError() {
    // A row of 14 '=' characters goes ahead of the sample error.
    Log(new TraceError(-1, CString('=', 14)));
    Log(new TraceError(-1, LoadText(IDS_TRACE_SAMPLE_ERROR, "A sample error message")));
}

void CLogWindowView::OnTestFormatError() {
    // The counter rises on each call, so the texts read "1 time", then "2 times", and so on.
    // Passing the text through "%s" keeps any '%' in it from being read as a directive.
    ++m_nTestCounter;
    Log(new TraceFormatError(-1, "%s", static_cast<LPCTSTR>(TestedText(m_nTestCounter))));
}

void CLogWindowView::OnTestFormatMessage() {
    Log(new TraceError(-1,
                       LoadText(IDS_TRACE_FORMATS_ACCESS_DENIED, "The following line formats ERROR_ACCESS_DENIED")));
    // The error logged just before this names the code that this line formats.
    Log(new TraceFormatMessage(-1, ERROR_ACCESS_DENIED));
}

// Logs the sample text's 24 bytes, which GetText shows as hex; the string variant shows the same
// text escaped.
void CLogWindowView::OnTestDataBinary() { Log(new TraceData(-1, kSampleData, 24)); }

void CLogWindowView::OnTestDataString() { Log(new TraceData(-1, CString(kSampleData))); }

void CLogWindowView::OnUpdateTests(CCmdUI* pCmdUI) {
    // Enabled only while the frame's window exists, since without it the logger would discard the
    // sample events.
    pCmdUI->Enable(g_pLogFrame && ::IsWindow(g_pLogFrame->m_hWnd));
}

// ---- the note dialog ----

CTraceNoteDlg::CTraceNoteDlg(CWnd* pParent) : CDialog(IDD_TRACE_NOTE, pParent) {}

void CTraceNoteDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // m_strNote is filled from the edit field when the dialog's OK saves its data.
    DDX_Text(pDX, IDC_TRACE_NOTE_TEXT, m_strNote);
}
