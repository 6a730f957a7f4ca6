// The report viewer: "No file" without a report, a last line without a line break
// shown with CR LF after it, the newest of several reports, and the report of a child
// that faulted on purpose.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "foundation/text_files.h"
#include "framework/exceptions/exception_report.h"
#include "platform/shell/crash_report.h"
#include "resources/panes_resource.h"
#include "sitemap/error_reader_dlg.h"
#include "tests/platform/mfc/modal_driver.h"
#include "tests/sitemap/program_home_fixture.h"

using namespace sitemap_test;
using corvale::mfc::testing::ModalDriver;

namespace {

// The fault is made on purpose; the sanitizers must not stop it first.
__attribute__((noinline, no_sanitize("undefined"), no_sanitize_address)) void WriteThroughNull() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

class ErrorReaderDlgTest : public ProgramHomeTest {
protected:
    // Opens the viewer and gives back what its edit shows.
    std::string Shown() {
        CErrorReaderDlg dialog;
        std::string text;
        m_driver.WhenOpen("Error report dialog", [&](HWND dlg) {
            ASSERT_NE(dlg, nullptr);
            text = ItemText(dlg, IDC_ERROR_REPORT);
            ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        return text;
    }
    void WriteReport(const char* name, const std::string& text) {
        WriteFileBytes(Path(GetTempFolderPath(), name), text);
    }
    ModalDriver m_driver;
};

TEST_F(ErrorReaderDlgTest, WithoutAReportTheViewerShowsNoFile) {
    WriteReport("Other-2026.err", "not ours\n");
    EXPECT_EQ(Shown(), "No file");
}

TEST_F(ErrorReaderDlgTest, ALastLineWithoutALineBreakIsShownWithCrLfAfterIt) {
    WriteReport("Corvale-20260101-101010-5.err", "first\nsecond");
    EXPECT_EQ(Shown(), "first\r\nsecond\r\n");
}

TEST_F(ErrorReaderDlgTest, TheNewestReportIsShownAndALaterOneOnlyAtTheNextOpening) {
    WriteReport("Corvale-20260101-101010-5.err", "older\n");
    WriteReport("Corvale-20260301-090000-7.err", "newer\n");
    EXPECT_EQ(Shown(), "newer\r\n");
    WriteReport("Corvale-20260401-090000-9.err", "newest\n");
    EXPECT_EQ(Shown(), "newest\r\n");
}

TEST_F(ErrorReaderDlgTest, TheReportOfAChildThatFaultedIsShown) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallExceptionReport();
        // A translator that returns leaves the report to the platform.
        _set_se_translator([](unsigned int, EXCEPTION_POINTERS*) {});
        WriteThroughNull();
        ::_exit(0);  // not reached: the fault ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const CString path = CErrorReaderDlg::FindNewestReport();
    ASSERT_FALSE(path.IsEmpty());
    const std::string shown = Shown();
    EXPECT_NE(shown.find("ACCESS_VIOLATION"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\n"), std::string::npos);
}

}  // namespace
