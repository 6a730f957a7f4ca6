/*
 * Tests CSeException, which holds a structured exception code and its EXCEPTION_POINTERS, formats
 * a description of the fault and shows it in an error box. The same tests cover GetVersionText,
 * GetWindowsVersionName and SeTranslator with its report hook. The version tests register a fake
 * version block for this module, or a fake reported Windows version, and put back the original
 * afterwards. The translator tests check that nothing is written when no hook is set, and that a
 * set hook runs before the process exits with EXIT_FAILURE.
 */
#include "framework/exceptions/se_exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/core/process_api.h"
#include "platform/core/version_api.h"
#include "platform/shell/crash_report.h"
#include "platform/user/test_answers.h"

namespace {

namespace user = corvale::user;

TEST(SeExceptionTest, NamedCodesAreDescribedWithTheFaultAddress) {
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
    // The fault address appears in the message as eight hex digits after "at address".
    record.ExceptionAddress = reinterpret_cast<PVOID>(static_cast<UINT_PTR>(0x00401a2b));
    EXCEPTION_POINTERS pointers{&record, nullptr};
    CSeException fault(EXCEPTION_ACCESS_VIOLATION, &pointers);
    EXPECT_EQ(fault.GetSeCode(), EXCEPTION_ACCESS_VIOLATION);
    EXPECT_EQ(fault.GetSePointers(), &pointers);
    EXPECT_EQ(fault.GetExceptionAddress(), record.ExceptionAddress);
    CString text;
    EXPECT_TRUE(fault.FormatMessage(text));
    EXPECT_EQ(text, "Exception ACCESS_VIOLATION (0xc0000005) at address 0x00401a2b.");

    // A copy keeps the code of the exception it was copied from.
    CSeException copy(fault);
    EXPECT_EQ(copy.GetSeCode(), fault.GetSeCode());

    // For a code outside its list, FormatMessage returns false but still fills the text with
    // "Unknown exception.".
    CSeException unknown(0x12345678, &pointers);
    EXPECT_FALSE(unknown.FormatMessage(text));
    EXPECT_EQ(text, "Unknown exception.");
}

TEST(SeExceptionTest, ErrorMessageNeedsRoomForTheWholeDescription) {
    // With no pointers the address part of the text reads 0x00000000.
    CSeException fault(EXCEPTION_INT_DIVIDE_BY_ZERO, nullptr);
    char big[128] = "x";
    UINT help = 77;
    // The 128-byte buffer holds the whole text, and the help context is set to 0 over the 77 it
    // held before.
    EXPECT_TRUE(fault.GetErrorMessage(big, sizeof big, &help));
    EXPECT_STREQ(big, "Exception INT_DIVIDE_BY_ZERO (0xc0000094) at address 0x00000000.");
    EXPECT_EQ(help, 0u);
    char small[10] = "x";
    // Ten bytes cannot hold the description, so the call fails and leaves an empty string rather
    // than a truncated one; a null help pointer is accepted.
    EXPECT_FALSE(fault.GetErrorMessage(small, sizeof small, nullptr));
    EXPECT_STREQ(small, "");
}

TEST(SeExceptionTest, ReportErrorShowsTheErrorBox) {
    user::ResetAnswers();
    // Queues IDOK as the reply to the next message box, so ReportError returns at once and the box
    // it showed is recorded.
    user::QueueAnswer(user::ModalKind::MessageBox, {IDOK, ""});
    CSeException fault(EXCEPTION_STACK_OVERFLOW, nullptr);
    EXPECT_EQ(fault.ReportError(), IDOK);
    ASSERT_EQ(user::ModalRecords().size(), 1u);
    EXPECT_EQ(user::ModalRecords()[0].caption, "Error");
    EXPECT_EQ(user::ModalRecords()[0].text, "Exception STACK_OVERFLOW (0xc00000fd) at address 0x00000000.");
    // Clears the queue and the records so they do not carry into other tests.
    user::ResetAnswers();
}

TEST(SeExceptionTest, VersionTexts) {
    struct Case {
        // Each row gives the four version words and the expected text for GetVersionText(false)
        // and GetVersionText(true).
        WORD major, minor, third, build;
        const char* text;
        const char* numbers;
    } cases[] = {
        {1, 2, 3, 0, "Corvale version 1.2.3", "1.2.3"},
        {1, 2, 0, 0, "Corvale version 1.2", "1.2"},
        {1, 2, 0, 200, "Corvale version 1.2b", "Corvale version 1.2b"},
        {1, 2, 3, 300, "Corvale version 1.2.3c", "Corvale version 1.2.3c"},
        {1, 2, 0, 205, "Corvale version 1.2 beta 5", "version 1.2.0.5 beta"},
        {1, 2, 3, 7, "Corvale version 1.2.3 beta 7", "version 1.2.3.7 beta"},
        {0, 9, 5, 0, "Corvale Beta 9.5", "Corvale Beta 9.5"},
        {0, 9, 5, 3, "Corvale Beta 9.5 beta 3", "Corvale Beta 9.5 beta 3"},
    };
    const std::string module = std::string(GetModulePath());
    for (const Case& c : cases) {
        // The block is registered under this module's path and carries ProductName "Corvale", the
        // name the texts begin with.
        corvale::RegisterVersionBlock(
            module, corvale::BuildVersionBlock(corvale::MakeFixedFileInfo(c.major, c.minor, c.third, c.build),
                                               {{"ProductName", "Corvale"}}));
        EXPECT_EQ(GetVersionText(false), c.text);
        EXPECT_EQ(GetVersionText(true), c.numbers) << c.text;
    }
    corvale::UnregisterVersionBlock(module);
    // Once the block is removed, the text falls back to "Application".
    EXPECT_EQ(GetVersionText(false), "Application");
}

TEST(SeExceptionTest, WindowsVersionNames) {
    // Saved so that the process-wide fake version can be put back after the loop.
    const corvale::ReportedWindowsVersion original = corvale::GetReportedWindowsVersion();
    struct Case {
        DWORD platform, major, minor, build;
        const char* service;
        WORD suite;
        BYTE product;
        // When the service pack text is empty, the name still keeps the space before it, hence the
        // double space before "(Build". Rows on the older platform turn minor versions 0, 10 and
        // 90 into 95, 98 and Millennium names, and 5.0 falls through to the plain numbers.
        const char* name;
    } cases[] = {
        {VER_PLATFORM_WIN32_NT, 5, 1, 2600, "Service Pack 3", 0, VER_NT_WORKSTATION,
         "Microsoft Windows XP Professional Service Pack 3 (Build 2600)"},
        {VER_PLATFORM_WIN32_NT, 5, 1, 2600, "", VER_SUITE_PERSONAL, VER_NT_WORKSTATION,
         "Microsoft Windows XP Home Edition  (Build 2600)"},
        {VER_PLATFORM_WIN32_NT, 5, 1, 3790, "", VER_SUITE_ENTERPRISE, VER_NT_SERVER,
         "Microsoft Windows .NET Enterprise Server  (Build 3790)"},
        {VER_PLATFORM_WIN32_NT, 5, 1, 3790, "", VER_SUITE_DATACENTER, VER_NT_SERVER,
         "Microsoft Windows .NET DataCenter Server  (Build 3790)"},
        {VER_PLATFORM_WIN32_NT, 5, 1, 3790, "", VER_SUITE_BLADE, VER_NT_SERVER,
         "Microsoft Windows .NET Web Server  (Build 3790)"},
        {VER_PLATFORM_WIN32_NT, 5, 0, 2195, "Service Pack 4", 0, VER_NT_SERVER,
         "Microsoft Windows 2000 Server Service Pack 4 (Build 2195)"},
        {VER_PLATFORM_WIN32_NT, 4, 0, 1381, "Service Pack 6", 0, VER_NT_WORKSTATION,
         "Microsoft Windows NT Professional version 4.0 Service Pack 6 (Build 1381)"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 950, " C", 0, 0, "Microsoft Windows 95 OSR2 "},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 2222, " A", 0, 0, "Microsoft Windows 98 SE "},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 3000, "", 0, 0, "Microsoft Windows Millennium Edition "},
        {VER_PLATFORM_WIN32_WINDOWS, 5, 0, 1234, "", 0, 0, "5.0 build 1234"},
    };
    for (const Case& c : cases) {
        corvale::ReportedWindowsVersion version;
        version.platformId = c.platform;
        version.major = c.major;
        version.minor = c.minor;
        version.build = c.build;
        version.servicePackText = c.service;
        version.suiteMask = c.suite;
        version.productType = c.product;
        corvale::SetReportedWindowsVersion(version);
        char name[256] = {};
        EXPECT_TRUE(GetWindowsVersionName(name, sizeof name));
        EXPECT_STREQ(name, c.name);
    }
    corvale::SetReportedWindowsVersion(original);
}

// The exception reports of both folders a report may go to.
std::set<std::string> ReportFiles() {
    // Collects the .err files in both the temp folder and the crash report folder, so a report
    // written to either one shows up as a change.
    char temp[MAX_PATH] = {};
    ::GetTempPath(MAX_PATH, temp);
    std::set<std::string> files;
    for (const std::string& folder : {std::string(temp), corvale::shell::CrashReportFolder()}) {
        // The error_code overload makes a missing folder yield no entries instead of throwing.
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            if (entry.path().extension() == ".err")
                files.insert(entry.path().string());
    }
    return files;
}

// With no report hook the translator returns at once, throws nothing and writes no
// report: the platform's handler then writes its own report and ends the process.
TEST(SeExceptionTest, WithoutAReportTheTranslatorLeavesTheFaultToThePlatform) {
    SetExceptionReportHook(nullptr);
    // Snapshot taken so the test can show the translator added no report file.
    const std::set<std::string> before = ReportFiles();
    EXPECT_NO_THROW(SeTranslator(EXCEPTION_ACCESS_VIOLATION, nullptr));
    EXPECT_EQ(ReportFiles(), before);
}

TEST(SeExceptionDeathTest, TheTranslatorRunsTheReportAndEndsTheProcess) {
    // The block runs in a child process. The hook's stderr text must appear and the child must
    // exit with EXIT_FAILURE, which shows the hook ran before the translator ended the process.
    EXPECT_EXIT(
        {
            SetExceptionReportHook([](EXCEPTION_POINTERS*) { fputs("report written", stderr); });
            SeTranslator(EXCEPTION_ACCESS_VIOLATION, nullptr);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "report written");
}

}  // namespace
