// The exception report: a fault writes it at once in a child process of the test
// application and ends the child; the next start offers it for mailing or deletes it.
#include "framework/exceptions/exception_report.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "framework/exceptions/se_exception.h"
#include "platform/core/module_api.h"
#include "platform/core/program_paths.h"
#include "platform/shell/mail.h"
#include "platform/shell/shell_modules.h"
#include "platform/user/test_answers.h"
#include "tests/framework/test_app/test_application.h"
#include "tests/support/temp_home.h"

// The faults are made on purpose; the sanitizers must not stop them first. Outside
// the anonymous namespace, so the report's stack names them plainly.
__attribute__((noinline, no_sanitize("undefined"), no_sanitize_address)) void ReportTestWriteThroughNull() {
    // Both the pointer and its target are volatile, so the write through null is kept and faults
    // at run time.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// The quotient goes into a volatile global so the division is really performed and not dropped as
// unused.
volatile int g_reportTestQuotient = 0;

__attribute__((noinline, no_sanitize("undefined"))) void ReportTestDivideByZero() {
    // A volatile divisor is read at run time, so the division by zero cannot be folded away when
    // compiling.
    volatile int zero = 0;
    g_reportTestQuotient = 10 / zero;
}

namespace {

namespace user = corvale::user;
using corvale::framework::testing::TestAppRun;

// Callers append file names directly to this value, relying on the trailing separator GetTempPath
// returns.
std::string TempFolder() {
    char folder[MAX_PATH] = {};
    ::GetTempPath(MAX_PATH, folder);
    return folder;
}

// Collects the files in the temp folder that have the report prefix and the .err extension.
// Symlinks are skipped, so a planted link never counts as a report. A listing error is ignored and
// leaves the set empty or partial.
std::set<std::string> Reports() {
    std::set<std::string> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(TempFolder(), ignored)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("Corvale-", 0) == 0 && entry.path().extension() == ".err" && !entry.is_symlink())
            files.insert(entry.path().string());
    }
    return files;
}

// Binary mode keeps the report's \r\n line ends exactly as written.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The name a report of this process written in the second `seconds` would get.
std::string ReportNameAt(time_t seconds) {
    // The name uses UTC fields; tm_year counts from 1900 and tm_mon from 0. getpid in a forked
    // child gives the child's own pid, which matches the name that child's report would take.
    struct tm parts {};
    gmtime_r(&seconds, &parts);
    char name[128];
    std::snprintf(name, sizeof name, "Corvale-%04d%02d%02d-%02d%02d%02d-%d.err", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(::getpid()));
    return name;
}

// What is placed beforehand at the names a child's report could take: nothing, a plain file, or a
// symbolic link.
enum class Trap { None, File, Link };

// Runs `fault` in a child prepared as the application prepares itself; returns the
// child's wait status.
int FaultInChild(void (*fault)(), Trap trap = Trap::None, bool withoutDebugHelp = false) {
    // The fault runs in a forked child, so the faulting process ends without ending the test. The
    // parent waits and returns the raw status for WIFEXITED and WEXITSTATUS.
    pid_t child = ::fork();
    if (child == 0) {
        // Registration, the optional absent library, the translator and then the report are set up
        // in that order, all before any fault.
        corvale::shell::RegisterShellModules();  // as the class library does at start-up
        if (withoutDebugHelp)
            corvale::SetModuleAbsent("dbghelp.dll", true);
        InstallSeTranslator();
        InstallExceptionReport();
        // Something already at the names this child's report could take.
        time_t now = ::time(nullptr);
        // The names for the current second and the next two are taken, so a report written within
        // that window finds its name occupied. With Trap::None the loop runs zero times.
        for (time_t second = now; second < now + 3 && trap != Trap::None; ++second) {
            std::string path = TempFolder() + ReportNameAt(second);
            if (trap == Trap::File)
                std::ofstream(path) << "earlier";
            else
                std::filesystem::create_symlink(TempFolder() + "link-target", path);
        }
        // _exit(0) is reached only if the fault returns, and the tests expect a nonzero status.
        // _exit also skips the atexit handlers and stdio flushing inherited from the parent.
        fault();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

class ExceptionReportTest : public ::testing::Test {
protected:
    corvale::test::TempHome home;
};

TEST_F(ExceptionReportTest, AFaultWritesOneReportInOrderAndEndsTheProcess) {
    struct Case {
        void (*fault)();
        const char* exceptionLine;
        const char* function;
    };
    const Case cases[] = {
        {ReportTestWriteThroughNull, "Exception code: C0000005 ACCESS_VIOLATION", "ReportTestWriteThroughNull"},
        {ReportTestDivideByZero, "Exception code: C0000094 INT_DIVIDE_BY_ZERO", "ReportTestDivideByZero"},
    };
    for (const Case& c : cases) {
        // Comparing the sets before and after the child ran identifies the one new file as that
        // child's report.
        std::set<std::string> before = Reports();
        int status = FaultInChild(c.fault);
        ASSERT_TRUE(WIFEXITED(status)) << c.function;
        EXPECT_NE(WEXITSTATUS(status), 0) << "a failure status";
        std::set<std::string> after = Reports();
        ASSERT_EQ(after.size(), before.size() + 1) << c.function;
        std::string path;
        for (const std::string& each : after)
            if (!before.count(each))
                path = each;
        // Neither the group nor others may hold any permission bit on the report.
        EXPECT_EQ(std::filesystem::status(path).permissions() &
                      (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none)
            << "the user's own";
        std::string report = ReadFile(path);
        const std::string version = static_cast<LPCTSTR>(GetVersionText(false));
        // Each piece must appear after the end of the previous match, which checks both its
        // presence and the order of the sections.
        const std::string lines[] = {
            "Exception report created by " + version + "\r\n",
            "\r\n===================================================\r\n\r\nSystem details:\r\n---------------\r\n\r\n",
            "Operating System:      ",
            "\r\nProcessor Information: ",
            "\r\nMemory Information:    Memory Used ",
            "\r\nException Details:\r\n------------------\r\n\r\n",
            c.exceptionLine,
            "\r\nFault address:  ",
            "\r\nCall stack:\r\n-----------\r\n\r\nAddress   Frame     Function\t\t\tSourceFile\r\n",
        };
        // Once the loop ends, at points just past the call-stack header, where the first frame
        // line must begin.
        size_t at = 0;
        for (const std::string& line : lines) {
            size_t found = report.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << report;
            at = found + line.size();
        }
        EXPECT_EQ(report.rfind(lines[0], 0), 0u);
        // The fault address line has 16 hex digits, then section:offset in hex, then a path
        // starting with /.
        EXPECT_TRUE(std::regex_search(report, std::regex("Fault address:  [0-9A-F]{16} [0-9A-F]{2}:[0-9A-F]{8,16} /")))
            << report;
        // With the default ECMAScript grammar, ^ matches only at the start of the substring. So
        // the very line after the header must name the faulting function, with any decoration
        // around the name; the source file and line part is optional.
        EXPECT_TRUE(std::regex_search(report.substr(at),
                                      std::regex(std::string("^[0-9A-F]{16}  [0-9A-F]{16}  \\S*") + c.function + "\\S*\\+[0-9A-F]+(  \\S+ line [0-9]+)?\r\n")))
            << "the first frame names the faulting function\n"
            << report.substr(at);
    }
}

TEST_F(ExceptionReportTest, TwoFaultsLeaveTwoReports) {
    std::set<std::string> before = Reports();
    // Each child has its own pid, so the two reports get distinct names, and both are expected to
    // remain.
    FaultInChild(ReportTestWriteThroughNull);
    FaultInChild(ReportTestWriteThroughNull);
    EXPECT_EQ(Reports().size(), before.size() + 2);
}

TEST_F(ExceptionReportTest, WhatIsAlreadyAtTheNameIsNeitherOverwrittenNorFollowed) {
    // The link target is made first, so following the link when writing would overwrite its known
    // text.
    std::ofstream(TempFolder() + "link-target") << "target";
    for (Trap trap : {Trap::File, Trap::Link}) {
        std::set<std::string> before = Reports();
        int status = FaultInChild(ReportTestWriteThroughNull, trap);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 0);
        int reports = 0;
        // Reports already skips symlinks. The paths that existed before and the planted files
        // still reading "earlier" are also skipped, so what remains is the child's own report.
        for (const std::string& path : Reports()) {
            if (before.count(path))
                continue;
            std::string text = ReadFile(path);
            if (text == "earlier")
                continue;
            EXPECT_EQ(text.rfind("Exception report created by ", 0), 0u) << path;
            ++reports;
        }
        EXPECT_EQ(reports, 1) << "a report of its own beside what was there";
        EXPECT_EQ(ReadFile(TempFolder() + "link-target"), "target") << "the link was not followed";
    }
}

TEST_F(ExceptionReportTest, WithoutTheDebuggingLibraryNoReportButTheProcessEnds) {
    std::set<std::string> before = Reports();
    // With the debugging library marked absent, the child still exits with a failure status but
    // writes no report.
    int status = FaultInChild(ReportTestWriteThroughNull, Trap::None, true);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_EQ(Reports(), before);
}

TEST(ExceptionReportTexts, NamesAndMemoryLine) {
    EXPECT_EQ(GetExceptionName(EXCEPTION_INT_DIVIDE_BY_ZERO), "INT_DIVIDE_BY_ZERO");
    EXPECT_EQ(GetExceptionName(EXCEPTION_ACCESS_VIOLATION), "ACCESS_VIOLATION");
    // The whole memory line must match, ending in " .\r\n", with a percentage and KB figures.
    EXPECT_TRUE(std::regex_match(
        std::string(GetMemoryInfo()),
        std::regex("Memory Used \\d+%, Total Physical Memory \\d+KB, Physical Memory Available \\d+KB, Total Virtual "
                   "Memory \\d+KB, Available Virtual Memory \\d+KB, Working Set Min: \\d+KB Max: \\d+KB \\.\r\n")));
    std::string processor = static_cast<LPCTSTR>(CProcessorInfo().GetProcessorInfo());
    EXPECT_TRUE(std::regex_search(processor, std::regex("^Vendor: .*, Speed: .*, Type: .*, Number Of Processors: \\d+, "
                                                        "Architecture: .*, Level: .*, Stepping: ")))
        << processor;
}

// The next start: each new report is offered once.
class NextStartTest : public ::testing::Test {
protected:
    // Mails go to a recording service. Answers are reset around each test so queued answers never
    // leak between tests.
    void SetUp() override {
        user::ResetAnswers();
        corvale::shell::SetMailService(&mail);
    }
    void TearDown() override {
        corvale::shell::SetMailService(nullptr);
        user::ResetAnswers();
    }
    std::string PlaceReport() {
        // A hand-made report with the report prefix, containing only a first line, stands for one
        // left by an earlier run.
        std::string path = TempFolder() + "Corvale-20261201-101500-4242.err";
        std::ofstream(path) << "Exception report created by Corvale\r\n";
        return path;
    }
    corvale::shell::RecordingMailService mail;
};

TEST_F(NextStartTest, YesMailsTheReportToSupportAndNamesTheFile) {
    TestAppRun run;
    std::string path = PlaceReport();
    // The answers are used in queue order: Yes for the offer, then OK for the box that follows.
    user::QueueAnswer(user::ModalKind::MessageBox, {IDYES, ""});
    user::QueueAnswer(user::ModalKind::MessageBox, {IDOK, ""});
    ASSERT_TRUE(run.Start());
    const auto& records = user::ModalRecords();
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].caption, "Warning");
    // The offer quotes the file's path and describes the content as a call stack, without
    // mentioning local variables.
    EXPECT_NE(records[0].text.find("\"" + path + "\""), std::string::npos) << records[0].text;
    EXPECT_NE(records[0].text.find("a call stack of functions, offsets and modules"), std::string::npos);
    EXPECT_EQ(records[0].text.find("local variables"), std::string::npos);
    ASSERT_EQ(mail.sent.size(), 1u);
    EXPECT_EQ(mail.sent[0].to.at(0).address, static_cast<LPCTSTR>(GetSupportAddress()));
    EXPECT_EQ(mail.sent[0].attachments,
              (std::vector<corvale::shell::MailAttachment>{{path, "Corvale-20261201-101500-4242.err"}}));
    EXPECT_EQ(records[1].caption, "Error");
    EXPECT_EQ(records[1].text.rfind("The exception report has been saved to \"" + path + "\".\n", 0), 0u)
        << records[1].text;
    EXPECT_TRUE(std::filesystem::exists(path)) << "the report reader still lists it";
    run.Stop();

    // The second start runs with fresh answers. No box mentions the exception report, so a report
    // is offered only once even though the file still exists.
    user::ResetAnswers();
    TestAppRun again;
    std::filesystem::create_directories(TempFolder());
    ASSERT_TRUE(again.Start());
    for (const auto& record : user::ModalRecords())
        EXPECT_EQ(record.text.find("exception report"), std::string::npos) << "offered once: " << record.text;
}

TEST_F(NextStartTest, NoDeletesTheReport) {
    TestAppRun run;
    std::string path = PlaceReport();
    user::QueueAnswer(user::ModalKind::MessageBox, {IDNO, ""});
    ASSERT_TRUE(run.Start());
    // Answering No deletes the file and sends no mail.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(mail.sent.empty());
}

}  // namespace
