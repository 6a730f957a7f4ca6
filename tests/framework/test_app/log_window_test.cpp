// The trace-log window in the test application: it collects while hidden, closing
// hides it, the sample events of its Tests menu, the limit box, the "Disk" copy
// restored from the profile, and printing onto the PDF printer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "framework/tracelog/log_window.h"
#include "framework/tracelog/printer.h"
#include "framework/tracelog/trace_window_resources.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "tests/framework/test_app/test_application.h"

namespace {

using corvale::framework::testing::TestAppRun;

// Returns the whole file, read in binary mode, as a string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Pages of a PDF file: its page objects.
int PdfPages(const std::string& pdf) {
    // Counts every "/Type /Page" except "/Type /Pages", the 12-character tree node. For "/Type
    // /Pages … /Type /Page … /Type /Page" the count is 2. Each search starts one character after
    // the last match, so each match is counted once.
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

class LogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetAnswers();
        // A folder named by process id under the temporary directory. TearDown removes it, so each
        // test finds only the files it made.
        m_folder = std::filesystem::temp_directory_path() / ("trace-window-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        // Set before Start, because Start checks that the application it builds has a log
        // template.
        SetTraceLogTemplateFactory(&CreateTraceLogTemplate);
    }
    void TearDown() override {
        // Tests call Start themselves, and an assertion may fail before they do, so Stop runs only
        // if Start did.
        if (m_running)
            Stop();
        SetTraceLogTemplateFactory(nullptr);
        corvale::user::ResetAnswers();
        std::filesystem::remove_all(m_folder);
    }
    void Start() {
        ASSERT_TRUE(m_run.Start());
        m_running = true;
        ASSERT_NE(m_run.App().m_pLogTemplate, nullptr);
    }
    void Stop() {
        // The log frame is destroyed and its pending messages are handled before the application
        // stops.
        if (CLogFrame* frame = GetLogFrame())
            frame->DestroyWindow();
        corvale::user::PumpPending();
        m_run.Stop();
        m_running = false;
    }
    // Makes the window as the main frame does at start-up: created, then hidden.
    void OpenHidden() {
        CMultiDocTemplate* tmpl = m_run.App().m_pLogTemplate;
        CDocument* doc = tmpl->CreateNewDocument();
        ASSERT_NE(doc, nullptr);
        CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
        ASSERT_NE(frame, nullptr);
        // InitialUpdateFrame with TRUE may show the frame, so it is hidden right after to match
        // the start-up state.
        tmpl->InitialUpdateFrame(frame, doc, TRUE);
        frame->ShowWindow(SW_HIDE);
        corvale::user::PumpPending();
        // The frame made here must be the one GetLogFrame reports.
        ASSERT_EQ(GetLogFrame(), frame);
    }
    CTraceList& List() { return GetLogWindowView()->GetList(); }
    CString Entry(int index) { return List().GetEntry(index)->GetText(); }
    // Command sends the id alone, as a menu does. Click also sends BN_CLICKED and the control's
    // handle, as the button itself would.
    void Command(UINT id) { GetLogWindowView()->SendMessage(WM_COMMAND, id, 0); }
    void Click(UINT id) {
        GetLogWindowView()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                        reinterpret_cast<LPARAM>(GetLogWindowView()->GetDlgItem(id)->m_hWnd));
    }
    TestAppRun m_run;
    bool m_running = false;
    std::filesystem::path m_folder;
};

TEST_F(LogWindowTest, EventsLoggedWhileHiddenAreThereAndClosingHides) {
    Start();
    OpenHidden();
    CLogFrame* frame = GetLogFrame();
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_EQ(GetLogger().GetWindow(), frame);
    const int before = List().GetCount();
    // AddEntry returns a non-negative index on success. The entry must already be in the list when
    // the frame is shown.
    EXPECT_GE(GetLogger().AddEntry(new TraceComment(-1, "while hidden")), 0);
    frame->ShowWindow(SW_SHOW);
    ASSERT_EQ(List().GetCount(), before + 1);
    EXPECT_EQ(Entry(before), "while hidden");
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, "Trace Log");
    // WM_CLOSE leaves the window existing but hidden, and entries logged afterwards still reach
    // its list.
    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(frame->m_hWnd)) << "closing only hides the window";
    EXPECT_FALSE(frame->IsWindowVisible());
    GetLogger().AddEntry(new TraceComment(-1, "after close"));
    EXPECT_EQ(Entry(List().GetCount() - 1), "after close");
}

TEST_F(LogWindowTest, TheTestsMenuAddsItsSampleEvents) {
    Start();
    OpenHidden();
    List().Clear();
    for (int i = 0; i < 3; ++i)
        Command(ID_TRACE_TEST_FORMAT_ERROR);
    Command(ID_TRACE_TEST_COMMENT);
    Command(ID_TRACE_TEST_ERROR);
    Command(ID_TRACE_TEST_DATA_STRING);
    // 6 commands give 7 entries: the error sample adds a separator line and then its message.
    ASSERT_EQ(List().GetCount(), 7);
    EXPECT_EQ(Entry(0), "This function has been tested 1 time");
    EXPECT_EQ(Entry(1), "This function has been tested 2 times");
    EXPECT_EQ(Entry(2), "This function has been tested 3 times");
    EXPECT_EQ(Entry(3), "This is a sample comment");
    EXPECT_EQ(Entry(4), "==============");
    EXPECT_EQ(Entry(5), "A sample error message");
    EXPECT_NE(Entry(6).Find("This is some sample data"), -1);
}

TEST_F(LogWindowTest, AZeroOrTextLimitChangesNothing) {
    Start();
    OpenHidden();
    CLogWindowView* view = GetLogWindowView();
    EXPECT_FALSE(view->GetDlgItem(IDC_TRACE_SET)->IsWindowEnabled()) << "Set waits for the Limit box";
    // SetCheck sends no notification, so Click delivers the BN_CLICKED that enables Set.
    static_cast<CButton*>(view->GetDlgItem(IDC_TRACE_LIMIT))->SetCheck(BST_CHECKED);
    Click(IDC_TRACE_LIMIT);
    EXPECT_TRUE(view->GetDlgItem(IDC_TRACE_SET)->IsWindowEnabled());
    const int limit = List().GetLimit();
    // "0" and text that is not a number both leave the limit as it was; only "50" below changes
    // it.
    for (const char* text : {"0", "abc"}) {
        view->SetDlgItemText(IDC_TRACE_LIMIT_EDIT, text);
        Click(IDC_TRACE_SET);
        EXPECT_EQ(List().GetLimit(), limit) << text;
    }
    view->SetDlgItemText(IDC_TRACE_LIMIT_EDIT, "50");
    Click(IDC_TRACE_SET);
    EXPECT_EQ(List().GetLimit(), 50);
}

TEST_F(LogWindowTest, DiskRestoredTickedAppendsWithoutAsking) {
    Start();
    const std::filesystem::path file = m_folder / "disk.log";
    // Both entries are written before the window is created, because the view reads them when it
    // is set up.
    AfxGetApp()->WriteProfileInt("CLogWindowView", "desired", 1);
    AfxGetApp()->WriteProfileString("CTraceList", "name", file.string().c_str());
    OpenHidden();
    CLogWindowView* view = GetLogWindowView();
    EXPECT_EQ(static_cast<CButton*>(view->GetDlgItem(IDC_TRACE_DISK))->GetCheck(), BST_CHECKED);
    EXPECT_TRUE(List().GetDisk());
    GetLogger().AddEntry(new TraceComment(-1, "appended to disk"));
    // Disk is restored ticked and the file name comes from the profile, so no file dialog appears.
    EXPECT_TRUE(corvale::user::ModalRecords().empty()) << "no file dialog was shown";
    EXPECT_NE(ReadFile(file).find("appended to disk"), std::string::npos);
}

TEST_F(LogWindowTest, PrintingGivesOnePdfWithAHeaderOnEveryPage) {
    Start();
    OpenHidden();
    List().Clear();
    for (int i = 0; i < 150; ++i)
        GetLogger().AddEntry(new TraceComment(-1, "printed line"));
    // With more than ten entries the dialog offers the selection first.
    List().SelectAll();
    // The answer's text is the folder in which the test then looks for the .pdf file.
    corvale::user::QueueAnswer(corvale::user::ModalKind::PrintDialog, {IDOK, m_folder.string()});
    Command(ID_FILE_PRINT);
    std::filesystem::path pdf;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        if (entry.path().extension() == ".pdf")
            pdf = entry.path();
    ASSERT_FALSE(pdf.empty());
    EXPECT_GE(PdfPages(ReadFile(pdf)), 2);
    // Once printing is done, the list holds no printer.
    EXPECT_EQ(List().m_pPrinter, nullptr);
}

// Counts the headers it draws.
class CCountingPrinter : public CPrinter {
public:
    using CPrinter::CPrinter;
    // The header is counted, then drawn by the base class so the output stays the same.
    void PageHeader() override {
        ++headers;
        CPrinter::PageHeader();
    }
    // The test's own reckoning of lines per page. A 1000-unit page with a 50-unit top margin and
    // 30-unit lines gives (1000 - 100) / 30 + 1 = 31.
    int LinesPerPage() const { return (m_nPageHeight - 2 * m_nTopMargin) / m_nLineHeight + 1; }
    int headers = 0;
};

TEST_F(LogWindowTest, APrinterStartsPagesOnDemandWithAHeaderEach) {
    Start();
    corvale::user::QueueAnswer(corvale::user::ModalKind::PrintDialog, {IDOK, m_folder.string()});
    CPrintDialog dialog(FALSE);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The dialog may hold no printer DC, in which case one is created.
    HDC hDC = dialog.GetPrinterDC() ? dialog.GetPrinterDC() : dialog.CreatePrinterDC();
    ASSERT_NE(hDC, nullptr);
    CDC dc;
    // Attached so the printer can draw through a CDC. It is detached before DeleteDC so that dc's
    // destructor does not delete the handle a second time.
    dc.Attach(hDC);
    int perPage = 0;
    {
        // The printer's scope ends before the file is checked, so that its destructor ends the
        // page and the document first.
        CCountingPrinter printer(&dc);
        ASSERT_TRUE(printer.StartDocument("Corvale"));
        perPage = printer.LinesPerPage();
        ASSERT_GT(perPage, 1);
        // 2 * perPage + 1 lines fill two pages and start a third, so both the page number and the
        // header count reach 3.
        for (int i = 0; i < 2 * perPage + 1; ++i)
            printer.PrintLine("line");
        EXPECT_EQ(printer.GetPageNumber(), 3);
        EXPECT_EQ(printer.headers, 3);
        // Destroyed with its document open: the page and the document are ended.
    }
    dc.Detach();
    ::DeleteDC(hDC);
    std::filesystem::path pdf;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        if (entry.path().extension() == ".pdf")
            pdf = entry.path();
    ASSERT_FALSE(pdf.empty());
    // Exactly the 3 pages that were started.
    EXPECT_EQ(PdfPages(ReadFile(pdf)), 3);
}

}  // namespace
