/*
 * Tests the emulated calls that report where the program and its files live: module file names,
 * the command line, the temporary, current, Windows and system folders, machine and user names,
 * and the seeding and lookup of the defaults folder. Most checks compare the emulation with what
 * the host reports directly, such as /proc/self/exe or gethostname. Each buffer-filling call is
 * also given a buffer that is too small, to pin down its return value, the error it sets and what
 * it leaves in the buffer. Tests that change process-wide state, such as the command line, the
 * current folder or an environment variable, put it back before they end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/module_api.h"
#include "platform/core/program_paths.h"
#include "platform/core/user_folders.h"
#include "platform/core/win_error.h"
#include "tests/support/temp_home.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string, so a missing
// file shows up as a mismatch.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string RunningProgram() {
    char path[PATH_MAX];
    // readlink does not terminate what it writes, so the returned length bounds the string; a
    // failure (-1) or an empty result gives an empty string.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

} // namespace

TEST(ProgramPaths, ModuleFileNameOfTheProgram) {
    char name[MAX_PATH];
    const DWORD length = GetModuleFileName(nullptr, name, sizeof name);
    EXPECT_EQ(RunningProgram(), std::string(name));
    EXPECT_EQ(std::strlen(name), length);

    char small[8];
    SetLastError(ERROR_SUCCESS);
    // With an 8-byte buffer the call returns the buffer size itself and sets
    // ERROR_INSUFFICIENT_BUFFER; the name is cut to 7 characters plus the NUL, which the next
    // check compares.
    EXPECT_EQ(sizeof small, GetModuleFileName(nullptr, small, sizeof small));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_EQ(RunningProgram().substr(0, 7), std::string(small))
        << "a short buffer gets a cut, terminated name";
}

TEST(ProgramPaths, TheProgramsOwnHandleNamesTheProgram) {
    char name[MAX_PATH];
    // GetModuleHandle(nullptr) names the main program, so it must give the same path as passing a
    // null module.
    const DWORD length = GetModuleFileName(GetModuleHandle(nullptr), name, sizeof name);
    EXPECT_EQ(RunningProgram(), std::string(name));
    EXPECT_EQ(std::strlen(name), length);
}

TEST(ProgramPaths, OtherModulesComeFromTheModuleTable) {
    // LoadLibrary finds the registered module from a lowercase name without the .dll extension,
    // while GetModuleFileName reports the name as registered, 13 characters.
    corvale::RegisterEmulatedModule("PathProbe.dll", corvale::EmulatedModule{});
    HMODULE module = LoadLibrary("pathprobe");
    ASSERT_NE(nullptr, module);
    char name[MAX_PATH];
    EXPECT_EQ(13u, GetModuleFileName(module, name, sizeof name));
    EXPECT_STREQ("PathProbe.dll", name);

    char small[5];
    // The same cut rule holds as for the program: 5 bytes hold four characters and the NUL, and
    // the return value is the buffer size.
    EXPECT_EQ(sizeof small, GetModuleFileName(module, small, sizeof small));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_STREQ("Path", small);

    ASSERT_TRUE(FreeLibrary(module));
    SetLastError(ERROR_SUCCESS);
    // Once freed, the handle no longer resolves; a handle made from an index that was never
    // registered fails the same way, with ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(0u, GetModuleFileName(module, name, sizeof name)) << "a freed module has no file";
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
    EXPECT_EQ(0u, GetModuleFileName(HandleFromIndex<HMODULE>(0x4404), name, sizeof name));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
}

TEST(ProgramPaths, CommandLineQuotesAsWindowsParsesIt) {
    struct Case {
        const char* arg;
        const char* quoted;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"two words", "\"two words\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir\\", "C:\\dir\\"},
        {"C:\\my dir\\", "\"C:\\my dir\\\\\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"tab\there", "\"tab\there\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.quoted, corvale::QuoteCommandLineArg(c.arg)) << c.arg;

    // The command line is process-wide, so the current arguments are saved here and set back at
    // the end of the test.
    const std::vector<std::string> saved = corvale::CommandLineArgs();
    std::vector<std::string> args = {"/usr/bin/corvale", "/home/u/My Site.qxm", "/print"};
    // argv holds pointers into the strings of args, so args must stay alive while argv is used.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    corvale::SetCommandLineArgs(static_cast<int>(argv.size()), argv.data());
    // GetCommandLine joins the arguments with single spaces and quotes only the one that contains
    // a space.
    EXPECT_STREQ("/usr/bin/corvale \"/home/u/My Site.qxm\" /print", GetCommandLine());
    EXPECT_EQ(args, corvale::CommandLineArgs());

    std::vector<std::string> restored = saved;
    std::vector<char*> restoredArgv;
    for (std::string& arg : restored)
        restoredArgv.push_back(arg.data());
    corvale::SetCommandLineArgs(static_cast<int>(restoredArgv.size()), restoredArgv.data());
}

TEST(ProgramPaths, TempPathEndsInASeparator) {
    char path[MAX_PATH];
    const DWORD length = GetTempPath(sizeof path, path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(corvale::TempFolder() + "/", std::string(path));
    // The temporary folder path must begin with the value of CORVALE_HOME.
    EXPECT_EQ(0u, std::string(path).find(std::getenv("CORVALE_HOME")))
        << "tests keep temporary files in their home";
    char small[2] = "x";
    // A buffer that is too small keeps its contents, and the call returns the size needed: the
    // path length plus its NUL.
    EXPECT_EQ(length + 1, GetTempPath(sizeof small, small));
    EXPECT_STREQ("x", small) << "a short buffer is left alone";
}

TEST(ProgramPaths, TempFileNamesAreUniqueAndCreated) {
    char folder[MAX_PATH];
    GetTempPath(sizeof folder, folder);
    char first[MAX_PATH];
    char second[MAX_PATH];
    // With a unique number of 0 the call picks the number itself and creates the file, so two
    // calls in a row give two different files that both exist.
    const UINT a = GetTempFileName(folder, "corvale", 0, first);
    const UINT b = GetTempFileName(folder, "corvale", 0, second);
    ASSERT_NE(0u, a);
    ASSERT_NE(0u, b);
    EXPECT_STRNE(first, second);
    EXPECT_TRUE(std::filesystem::exists(first)) << "the chosen name is created so no one else takes it";
    // Only the first three characters of the prefix are used: corvale becomes cor.
    EXPECT_EQ(0u, std::string(first).find(std::string(folder) + "cor")) << "three characters of the prefix";
    EXPECT_EQ(".tmp", std::string(first).substr(std::strlen(first) - 4));
    std::filesystem::remove(first);
    std::filesystem::remove(second);

    char given[MAX_PATH];
    // With a nonzero unique number the call only builds the name. It returns that number, writes
    // it in hex after the prefix and adds .tmp, joins a backslash folder with a backslash, and
    // creates nothing.
    EXPECT_EQ(0x1Au, GetTempFileName("C:\\work", "~x", 0x1A, given));
    EXPECT_STREQ("C:\\work\\~x1A.tmp", given);
    EXPECT_FALSE(std::filesystem::exists(corvale::TempFolder() + "/~x1A.tmp"));

    // A folder that does not exist makes the call return 0 and set ERROR_DIRECTORY.
    EXPECT_EQ(0u, GetTempFileName("/no/such/folder", "x", 0, given));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DIRECTORY), GetLastError());
}

TEST(ProgramPaths, CurrentFolderChanges) {
    char before[MAX_PATH];
    ASSERT_GT(GetCurrentDirectory(sizeof before, before), 0u);
    const std::string folder = corvale::test::MakeTempFolder("cwd-");
    ASSERT_TRUE(SetCurrentDirectory(folder.c_str()));
    char now[MAX_PATH];
    GetCurrentDirectory(sizeof now, now);
    // The current folder is compared in canonical form, so a temporary folder reached through a
    // symbolic link still compares equal.
    EXPECT_EQ(std::filesystem::canonical(folder).string(), std::string(now));
    EXPECT_FALSE(SetCurrentDirectory((folder + "\\missing").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    // The current folder is process-wide, so it is set back before the test folder is removed.
    ASSERT_TRUE(SetCurrentDirectory(before));
    std::filesystem::remove_all(folder);
}

TEST(ProgramPaths, MachineAndUserNamesFollowTheBufferRules) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    // The expected computer name is the host name cut at its first dot.
    const std::string expected = std::string(host).substr(0, std::string(host).find('.'));

    char name[255];
    DWORD size = sizeof name;
    ASSERT_TRUE(GetComputerName(name, &size));
    EXPECT_EQ(expected, std::string(name));
    // On success the size is the name length without the NUL; on ERROR_BUFFER_OVERFLOW it becomes
    // the length with the NUL.
    EXPECT_EQ(expected.size(), size) << "the length without the terminating NUL";

    char tiny[1];
    size = sizeof tiny;
    EXPECT_FALSE(GetComputerName(tiny, &size));
    EXPECT_EQ(static_cast<DWORD>(ERROR_BUFFER_OVERFLOW), GetLastError());
    EXPECT_EQ(expected.size() + 1, size);

    char user[UNLEN + 1];
    size = sizeof user;
    ASSERT_TRUE(GetUserName(user, &size));
    // GetUserName counts differently: on success and on failure alike the size includes the NUL,
    // and a short buffer gives ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(std::strlen(user) + 1, size) << "the user name's count includes the NUL";
    size = 1;
    EXPECT_FALSE(GetUserName(user, &size));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_EQ(std::strlen(user) + 1, size);
}

TEST(ProgramPaths, WindowsFolderIsOurOwn) {
    char windows[MAX_PATH];
    char system[MAX_PATH];
    ASSERT_GT(GetWindowsDirectory(windows, sizeof windows), 0u);
    ASSERT_GT(GetSystemDirectory(system, sizeof system), 0u);
    // The Windows folder lies inside the program folder, System32 lies inside the Windows folder,
    // and the Windows folder must exist on disk.
    EXPECT_EQ(corvale::ProgramFolder() + "/Windows", std::string(windows));
    EXPECT_EQ(std::string(windows) + "/System32", std::string(system));
    EXPECT_TRUE(std::filesystem::is_directory(windows));
}

TEST(ProgramPaths, SeedingCopiesOnlyWhatIsMissing) {
    corvale::test::TempHome home;
    const std::string defaults = corvale::test::MakeTempFolder("defaults-");
    std::filesystem::create_directories(defaults + "/Temp");
    std::ofstream(defaults + "/filters.txt") << "default filters";
    std::ofstream(defaults + "/tips.txt") << "default tips";
    std::ofstream(defaults + "/Temp/readme.txt") << "temp";

    // The program folder already holds a filters.txt of the user's, which seeding must not
    // overwrite.
    const std::string program = corvale::ProgramFolder();
    std::ofstream(program + "/filters.txt") << "the user's own filters";

    // Only tips.txt and Temp/readme.txt are missing, so seeding copies those two and returns 2. A
    // second run finds nothing to copy and returns 0, and a missing defaults folder gives -1.
    EXPECT_EQ(2, corvale::SeedProgramFolder(defaults));
    EXPECT_EQ("the user's own filters", ReadAll(program + "/filters.txt"));
    EXPECT_EQ("default tips", ReadAll(program + "/tips.txt"));
    EXPECT_EQ("temp", ReadAll(program + "/Temp/readme.txt"));
    EXPECT_EQ(0, corvale::SeedProgramFolder(defaults)) << "a second start copies nothing";
    EXPECT_EQ(-1, corvale::SeedProgramFolder(defaults + "/missing"));
    std::filesystem::remove_all(defaults);
}

TEST(ProgramPaths, DefaultsFolderCanBeGiven) {
    const char* previous = std::getenv("CORVALE_DEFAULTS_DIR");
    const std::string saved = previous ? previous : "";
    // When CORVALE_DEFAULTS_DIR is set, its value is the defaults folder. The previous value, or
    // its absence, is restored afterwards so that other tests see the environment unchanged.
    setenv("CORVALE_DEFAULTS_DIR", "/opt/corvale/defaults", 1);
    EXPECT_EQ("/opt/corvale/defaults", corvale::DefaultsFolder());
    if (previous)
        setenv("CORVALE_DEFAULTS_DIR", saved.c_str(), 1);
    else
        unsetenv("CORVALE_DEFAULTS_DIR");
}

TEST(ProgramPaths, DefaultsAreFoundAboveTheProgramWhereverItWasBuilt) {
    namespace fs = std::filesystem;
    const std::string top = corvale::test::MakeTempFolder("layout-");
    fs::create_directories(top + "/prefix/bin");
    fs::create_directories(top + "/prefix/share/corvale/defaults");
    fs::create_directories(top + "/build/tests/e2e");
    fs::create_directories(top + "/build/share/corvale/defaults");
    fs::create_directories(top + "/sources/resources/defaults");
    fs::create_directories(top + "/sources/build/sitemap");
    fs::create_directories(top + "/elsewhere/bin");
    // Each case gives a program path and the defaults folder that DefaultsFolderBeside must find
    // for it under the same top folder. An installed program finds share/corvale/defaults beside
    // its bin. A program in a build tree finds share/corvale/defaults at the build top. A build
    // inside the sources finds resources/defaults, and a program with none of these above it gets
    // an empty string.
    const struct {
        const char* program;
        const char* defaults;
    } cases[] = {
        {"/prefix/bin/corvale", "/prefix/share/corvale/defaults"},
        {"/build/tests/e2e/sitemap_e2e_tests", "/build/share/corvale/defaults"},
        {"/sources/build/sitemap/corvale", "/sources/resources/defaults"},
        {"/elsewhere/bin/corvale", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.defaults ? top + c.defaults : std::string(), corvale::DefaultsFolderBeside(top + c.program))
            << c.program;
    // An empty program path gives an empty result.
    EXPECT_EQ("", corvale::DefaultsFolderBeside(""));
    fs::remove_all(top);
}
