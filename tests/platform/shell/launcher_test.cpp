/*
 * Tests ShellExecute, ShellExecuteEx and WinExec with a LaunchRecorder installed. The recorder
 * captures each request (argument vector, working directory and show command) instead of starting
 * a process. The fixture installs it in SetUp and removes it in TearDown, so each test sees only
 * its own launches. SplitCommandLine and UrlScheme are tested directly, as are the headless
 * default that records into HeadlessLaunches and one real Launch with a desktop display set.
 * Results follow the Windows rule that a value above 32 means success.
 */
#include "platform/shell/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/win_error.h"

namespace {

using corvale::shell::LaunchRecorder;
using Argv = std::vector<std::string>;

constexpr int kShowNormal = 1;
constexpr int kShowMaximized = 3;

// ShellExecute returns its status inside a handle; this turns it into the number compared against
// 32 and the SE_ERR codes.
INT_PTR Result(HINSTANCE instance) { return reinterpret_cast<INT_PTR>(instance); }

std::string Home() { return std::getenv("CORVALE_HOME"); }

class Launcher : public ::testing::Test {
protected:
    void SetUp() override { corvale::shell::SetLauncherRecorder(&recorder); }
    void TearDown() override { corvale::shell::SetLauncherRecorder(nullptr); }

    // Writes a file whose first line names a program, marked executable or not. The executable bit
    // decides whether the launcher runs the file or opens it as a document.
    std::string MakeFile(const std::string& name, bool executable) {
        std::string path = Home() + "/" + name;
        std::ofstream(path) << "#!/bin/true\n";
        ::chmod(path.c_str(), executable ? 0755 : 0644);
        return path;
    }

    LaunchRecorder recorder;
};

TEST_F(Launcher, WebAddressGoesToTheOpenerAsOneArgument) {
    // Spaces, quotes and shell syntax in the address: only an argument vector with no shell in
    // between keeps it intact.
    const char* url = "https://example.org/a page?q=\"x\"&y='z';$(rm -rf ~)";
    HINSTANCE result = ShellExecute(nullptr, "open", url, nullptr, nullptr, kShowNormal);
    EXPECT_GT(Result(result), 32);
    ASSERT_EQ(recorder.launches.size(), 1u);
    EXPECT_EQ(recorder.launches[0].argv, (Argv{"xdg-open", url}))
        << "the address must reach the opener untouched, as a single argument";
    EXPECT_EQ(recorder.launches[0].showCommand, kShowNormal);
}

TEST_F(Launcher, AllowedAndRefusedSchemes) {
    struct Case {
        const char* target;
        bool opens;
    };
    // Only http, https and mailto open, in any letter case. Every other scheme, file included, is
    // refused with SE_ERR_ACCESSDENIED and nothing is launched.
    const Case cases[] = {
        {"http://example.org/", true},
        {"HTTPS://example.org/", true},
        {"mailto:someone@example.org?subject=Question by C:\\x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"ms-settings:display", false},
        {"smb://server/share", false},
    };
    for (const Case& c : cases) {
        // Cleared on each pass, so each case is judged by its own launches alone.
        recorder.launches.clear();
        INT_PTR result = Result(ShellExecute(nullptr, nullptr, c.target, nullptr, nullptr, kShowNormal));
        if (c.opens) {
            EXPECT_GT(result, 32) << c.target;
            EXPECT_EQ(recorder.launches.size(), 1u) << c.target;
        } else {
            EXPECT_EQ(result, SE_ERR_ACCESSDENIED) << c.target;
            EXPECT_TRUE(recorder.launches.empty()) << c.target << " must not be opened";
        }
    }
}

TEST_F(Launcher, AddressWithoutSchemeOpensAsWebAddress) {
    EXPECT_GT(Result(ShellExecute(nullptr, "open", "www.example.org/sitemap", nullptr, nullptr, 1)), 32);
    ASSERT_EQ(recorder.launches.size(), 1u);
    EXPECT_EQ(recorder.launches[0].argv, (Argv{"xdg-open", "http://www.example.org/sitemap"}));
}

TEST_F(Launcher, DocumentOpensWithTheDesktopOpener) {
    std::string document = MakeFile("export list.xml", false);
    // Parameters are dropped for a document; only the opener and the path are launched.
    HINSTANCE result = ShellExecute(nullptr, "open", document.c_str(), "--ignored", nullptr, kShowNormal);
    EXPECT_GT(Result(result), 32);
    ASSERT_EQ(recorder.launches.size(), 1u);
    EXPECT_EQ(recorder.launches[0].argv, (Argv{"xdg-open", document}));
}

TEST_F(Launcher, ProgramRunsWithItsParametersSplitLikeWindows) {
    std::string tool = MakeFile("tool", true);
    // Quoted parts with spaces, escaped quotes, a backslash pair not followed by a quote, and
    // shell syntax that must arrive as plain text.
    const char* parameters = "\"C:\\My Site\\list.txt\" plain \"say \\\"hi\\\"\" a\\\\b $(id);`id`";
    // An empty verb behaves like open: an executable file is run rather than opened.
    HINSTANCE result = ShellExecute(nullptr, "", tool.c_str(), parameters, Home().c_str(), kShowNormal);
    EXPECT_GT(Result(result), 32);
    ASSERT_EQ(recorder.launches.size(), 1u);
    EXPECT_EQ(recorder.launches[0].argv,
              (Argv{tool, "C:\\My Site\\list.txt", "plain", "say \"hi\"", "a\\\\b", "$(id);`id`"}));
    // The directory argument becomes the working directory of the launch.
    EXPECT_EQ(recorder.launches[0].workingDirectory, Home());
}

TEST_F(Launcher, RelativeFileIsFoundInTheGivenFolder) {
    MakeFile("report.txt", false);
    // A relative name is resolved against the directory argument, not the process's current
    // folder.
    HINSTANCE result = ShellExecute(nullptr, "open", "report.txt", nullptr, Home().c_str(), kShowNormal);
    EXPECT_GT(Result(result), 32);
    ASSERT_EQ(recorder.launches.size(), 1u);
    EXPECT_EQ(recorder.launches[0].argv[1], Home() + "/report.txt");
}

TEST_F(Launcher, MissingFilesAndFolders) {
    // A missing file in an existing folder gives SE_ERR_FNF and ERROR_FILE_NOT_FOUND. A missing
    // folder gives SE_ERR_PNF, and an empty target counts as a missing file.
    EXPECT_EQ(Result(ShellExecute(nullptr, "open", (Home() + "/nothing.txt").c_str(), nullptr, nullptr, 1)),
              SE_ERR_FNF);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Result(ShellExecute(nullptr, "open", (Home() + "/no/such.txt").c_str(), nullptr, nullptr, 1)),
              SE_ERR_PNF);
    EXPECT_EQ(Result(ShellExecute(nullptr, "open", "", nullptr, nullptr, 1)), SE_ERR_FNF);
    EXPECT_TRUE(recorder.launches.empty());
}

TEST_F(Launcher, OpenerMissingIsNoAssociation) {
    // failStarts makes the recorder report a failed start, which ShellExecute turns into "no
    // association".
    recorder.failStarts = true;
    EXPECT_EQ(Result(ShellExecute(nullptr, "open", "https://example.org/", nullptr, nullptr, 1)), SE_ERR_NOASSOC);
}

TEST_F(Launcher, PropertiesVerbFailsWithTheWindowsCode) {
    std::string document = MakeFile("site.qxm", false);
    SHELLEXECUTEINFO info = {};
    info.cbSize = kShellExecuteInfoSize;
    // The properties verb through SEE_MASK_INVOKEIDLIST is unsupported. The call returns false,
    // puts SE_ERR_NOASSOC in hInstApp and sets ERROR_NO_ASSOCIATION.
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.lpVerb = "properties";
    info.lpFile = document.c_str();
    info.nShow = kShowNormal;
    EXPECT_FALSE(ShellExecuteEx(&info));
    EXPECT_EQ(Result(info.hInstApp), SE_ERR_NOASSOC);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_ASSOCIATION));
    EXPECT_TRUE(recorder.launches.empty());
}

TEST_F(Launcher, ExecuteExOpensAButtonAddressMaximised) {
    SHELLEXECUTEINFO info = {};
    info.cbSize = kShellExecuteInfoSize;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = "http://example.org/help";
    info.nShow = kShowMaximized;
    EXPECT_TRUE(ShellExecuteEx(&info));
    EXPECT_GT(Result(info.hInstApp), 32);
    ASSERT_EQ(recorder.launches.size(), 1u);
    EXPECT_EQ(recorder.launches[0].showCommand, kShowMaximized);
}

TEST_F(Launcher, ExecuteExChecksTheRecordSize) {
    SHELLEXECUTEINFO info = {};
    // Any cbSize other than kShellExecuteInfoSize is refused before the file is looked at, with
    // ERROR_INVALID_PARAMETER.
    info.cbSize = 56;
    info.lpFile = "http://example.org/";
    EXPECT_FALSE(ShellExecuteEx(&info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(recorder.launches.empty());
}

TEST_F(Launcher, WinExecRunsTheRegisteredBrowserCommandWithTheAddress) {
    std::string browser = MakeFile("browser", true);
    // The quoted first token is the program and the rest split on spaces, so the address
    // containing a space becomes two arguments.
    std::string command = "\"" + browser + "\" -nohome http://example.org/a b";
    UINT result = WinExec(command.c_str(), kShowNormal);
    // WinExec signals success with a value above 31.
    EXPECT_GT(result, 31u);
    ASSERT_EQ(recorder.launches.size(), 1u);
    EXPECT_EQ(recorder.launches[0].argv, (Argv{browser, "-nohome", "http://example.org/a", "b"}));
}

TEST_F(Launcher, WinExecErrors) {
    // The error code follows the failure: a missing folder, an unknown bare program name, a file
    // that is not executable, or an empty line.
    EXPECT_EQ(WinExec("\"C:\\Program Files\\Nothing\\none.exe\" x", 1), static_cast<UINT>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(WinExec("surely-no-such-program-here x", 1), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    std::string document = MakeFile("plain.txt", false);
    EXPECT_EQ(WinExec(document.c_str(), 1), static_cast<UINT>(ERROR_BAD_FORMAT));
    EXPECT_EQ(WinExec("", 1), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(recorder.launches.empty());
}

TEST(CommandLine, SplitTable) {
    struct Case {
        const char* line;
        Argv expected;
    };
    // Whitespace separates arguments outside quotes. Backslashes matter only before a quote, where
    // 2n give n and 2n+1 give n plus a literal quote. Inside quotes a doubled quote is one literal
    // quote. An unclosed quote runs to the end of the line, and an empty line gives no arguments.
    const Case cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"  prog   a\tb  ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" \"%1\"", {"C:\\Program Files\\x.exe", "%1"}},
        {"prog \"a b\" c", {"prog", "a b", "c"}},
        {"prog a\\\"b", {"prog", "a\"b"}},
        {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},
        {"prog a\\\\b", {"prog", "a\\\\b"}},
        {"prog \"a\"\"b\"", {"prog", "a\"b"}},
        {"prog \"\"", {"prog", ""}},
        {"C:\\dir\\prog.exe x", {"C:\\dir\\prog.exe", "x"}},
        {"prog \"unterminated text", {"prog", "unterminated text"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(corvale::shell::SplitCommandLine(c.line), c.expected) << c.line;
}

TEST(CommandLine, Schemes) {
    EXPECT_EQ(corvale::shell::UrlScheme("HTTP://x"), "http");
    // A single letter before the colon is taken as a drive, and a slash before the colon means
    // there is no scheme.
    EXPECT_EQ(corvale::shell::UrlScheme("C:\\x"), "") << "a drive letter is no scheme";
    EXPECT_EQ(corvale::shell::UrlScheme("relative/path:x"), "");
    EXPECT_EQ(corvale::shell::UrlScheme("mailto:a@b"), "mailto");
}

// No recorder is installed here, so launches land in HeadlessLaunches. Comparing against the count
// taken before keeps records from earlier tests from mattering.
TEST(LauncherHeadless, StartsNothing) {
    size_t before = corvale::shell::HeadlessLaunches().launches.size();
    EXPECT_GT(Result(ShellExecute(nullptr, "open", "https://example.org/", nullptr, nullptr, 1)), 32);
    ASSERT_EQ(corvale::shell::HeadlessLaunches().launches.size(), before + 1);
    EXPECT_EQ(corvale::shell::HeadlessLaunches().launches.back().argv, (Argv{"xdg-open", "https://example.org/"}));
}

// Leaves the headless display for the length of a test, as a desktop run would see it.
class DesktopDisplay : public ::testing::Test {
protected:
    // Overwrites the environment for one test; TearDown puts back headless mode and removes
    // DISPLAY, so later tests never see a display.
    void SetUp() override {
        setenv("CORVALE_DISPLAY", "x11", 1);
        setenv("DISPLAY", ":99", 1);
    }
    void TearDown() override {
        setenv("CORVALE_DISPLAY", "headless", 1);
        unsetenv("DISPLAY");
    }
};

TEST_F(DesktopDisplay, StartsAProgramWithoutAShell) {
    // A real start of a program that exists everywhere; the argument would do harm
    // only if a shell read it.
    std::string marker = Home() + "/shell-ran";
    corvale::shell::LaunchRecord request;
    // Had a shell read the second argument, the marker file would exist afterwards.
    request.argv = {"true", "; touch " + marker};
    EXPECT_TRUE(corvale::shell::Launch(request));
    request.argv = {"/no/such/program"};
    // A program that does not exist makes Launch return false.
    EXPECT_FALSE(corvale::shell::Launch(request));
    struct stat info;
    EXPECT_NE(::stat(marker.c_str(), &info), 0);
}

}  // namespace
