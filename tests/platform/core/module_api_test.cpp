/*
 * Tests the module table that stands in for DLL loading. RegisterEmulatedModule adds a module with
 * named and ordinal exports and an optional version block. LoadLibrary, GetModuleHandle and
 * GetProcAddress find a module by its base name whatever the case, folder or extension, and
 * FreeLibrary lowers its load count. Shared libraries on disk are searched beside the program, in
 * CORVALE_LIBDIR, in lib/corvale beside the program's parent folder, then in folders added at run
 * time. The DllGetVersion exports report versions set through SetCommonControlsVersion and
 * SetBrowserControlVersion.
 */
#include "platform/core/module_api.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/version_api.h"
#include "platform/core/win_error.h"

namespace {

int FakeIsAppThemed() { return 0; }
int FakeOrdinal62() { return 62; }

class EmulatedModuleTest : public ::testing::Test {
protected:
    // Each test starts by registering UxTheme.dll with a named export, an export at ordinal 62 and
    // a version block with one string value.
    void SetUp() override {
        corvale::EmulatedModule module;
        module.exports["IsAppThemed"] = reinterpret_cast<FARPROC>(&FakeIsAppThemed);
        module.ordinals[62] = reinterpret_cast<FARPROC>(&FakeOrdinal62);
        module.versionBlock = corvale::BuildVersionBlock(corvale::MakeFixedFileInfo(6, 0, 2900, 0, VFT_DLL),
                                                         {{"ProductName", "Test Theme"}});
        corvale::RegisterEmulatedModule("UxTheme.dll", std::move(module));
    }
    // Clears any absent flag a test has set, so later tests can load the module again.
    void TearDown() override { corvale::SetModuleAbsent("UxTheme.dll", false); }
};

TEST_F(EmulatedModuleTest, LoadsByAnySpellingAndFindsExports) {
    // A name with no extension, a full drive path and a different case all reach the same module
    // and return the same handle, and each LoadLibrary adds to its count.
    HMODULE module = LoadLibrary("uxtheme");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(LoadLibrary("C:\\WINDOWS\\system32\\UXTHEME.DLL"), module) << "one module, one handle";
    EXPECT_EQ(GetModuleHandle("UxTheme.dll"), module);
    EXPECT_LT(IndexFromHandle(module), 0x10000u) << "handles are small table values";

    auto isAppThemed = reinterpret_cast<int (*)()>(GetProcAddress(module, "IsAppThemed"));
    ASSERT_NE(isAppThemed, nullptr);
    EXPECT_EQ(isAppThemed(), 0);
    // MAKEINTRESOURCE turns 62 into a value with a zero high part, which GetProcAddress takes as
    // an ordinal rather than a name.
    auto byOrdinal = reinterpret_cast<int (*)()>(GetProcAddress(module, MAKEINTRESOURCE(62)));
    ASSERT_NE(byOrdinal, nullptr);
    EXPECT_EQ(byOrdinal(), 62);
    EXPECT_EQ(GetProcAddress(module, "OpenThemeData"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // An ordinal with no entry also gives null.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(63)), nullptr);

    std::string path;
    ASSERT_TRUE(corvale::ModulePath(module, &path));
    // ModulePath gives the registered name, and GetFileVersionInfoSize accepts that name to reach
    // the module's version block.
    EXPECT_EQ(path, "UxTheme.dll") << "the name as the module was registered";
    DWORD size = GetFileVersionInfoSize(path.c_str(), nullptr);
    EXPECT_GT(size, 0u) << "a loaded emulated module's version block is readable through its path";

    // LoadLibrary ran twice, so the second FreeLibrary unloads; GetModuleHandle took no reference.
    // A third FreeLibrary on the unloaded handle fails.
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandle("UxTheme.dll"), nullptr) << "the last FreeLibrary unloads";
    EXPECT_FALSE(FreeLibrary(module));
}

TEST_F(EmulatedModuleTest, AbsentModuleFailsToLoad) {
    // The absent flag is matched by name whatever the case: set under one spelling, it blocks
    // loading under another.
    corvale::SetModuleAbsent("uxtheme.DLL", true);
    SetLastError(0);
    EXPECT_EQ(LoadLibrary("UxTheme.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    corvale::SetModuleAbsent("UxTheme.dll", false);
    HMODULE module = LoadLibrary("UxTheme.dll");
    EXPECT_NE(module, nullptr);
    FreeLibrary(module);
}

TEST(ModuleTest, ModulesOfEveryProcessNeedNoLoad) {
    corvale::EmulatedModule kernel;
    kernel.exports["IsProcessorFeaturePresent"] = reinterpret_cast<FARPROC>(&FakeIsAppThemed);
    // A module marked loadedInEveryProcess is found by GetModuleHandle without LoadLibrary;
    // optional.dll, registered without the mark, is not.
    kernel.loadedInEveryProcess = true;
    corvale::RegisterEmulatedModule("kernel32.dll", std::move(kernel));
    corvale::EmulatedModule optional;
    corvale::RegisterEmulatedModule("optional.dll", std::move(optional));

    HMODULE module = GetModuleHandle("KERNEL32");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetModuleHandle("kernel32.dll"), module);
    EXPECT_NE(GetProcAddress(module, "IsProcessorFeaturePresent"), nullptr);
    EXPECT_EQ(GetModuleHandle("optional.dll"), nullptr) << "other modules are found only once loaded";
}

TEST(ModuleTest, UnknownNamesFailAsOnWindows) {
    // Names that are not registered modules, including a drive path, a relative path and Linux
    // library names, each fail with ERROR_MOD_NOT_FOUND.
    const char* names[] = {"nosuchlibrary.dll", "C:\\evil\\payload.dll", "../../lib/x86_64-linux-gnu/libc.so.6",
                           "libc.so.6"};
    for (const char* name : names) {
        SetLastError(0);
        EXPECT_EQ(LoadLibrary(name), nullptr) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << name;
    }
    EXPECT_EQ(GetModuleHandle("nosuchlibrary.dll"), nullptr);
}

TEST(ModuleTest, EditorLibraryMissingFailsCleanly) {
    // With CORVALE_LIBDIR pointing at CORVALE_HOME, loading the editor library fails with
    // ERROR_MOD_NOT_FOUND; the variable is unset afterwards so no later test searches there.
    setenv("CORVALE_LIBDIR", std::getenv("CORVALE_HOME"), 1);
    SetLastError(0);
    EXPECT_EQ(LoadLibrary("SciLexer.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    unsetenv("CORVALE_LIBDIR");
}

TEST(ModuleTest, ProgramHandle) {
    // A null name gives the program's own handle, and ModulePath returns false for that handle
    // when given no output string.
    EXPECT_EQ(GetModuleHandle(nullptr), corvale::ProgramModuleHandle());
    EXPECT_FALSE(corvale::ModulePath(corvale::ProgramModuleHandle(), nullptr));
}

// Loads the module, calls its DllGetVersion export and frees the module again. It returns E_FAIL
// when the load or the export lookup finds nothing, so the caller's check fails as well as the
// expectation here.
HRESULT CallDllGetVersion(const char* moduleName, DLLVERSIONINFO* info) {
    HMODULE module = LoadLibrary(moduleName);
    EXPECT_NE(module, nullptr) << moduleName;
    if (!module) return E_FAIL;
    auto dllGetVersion = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(module, "DllGetVersion"));
    EXPECT_NE(dllGetVersion, nullptr) << moduleName;
    HRESULT result = dllGetVersion ? dllGetVersion(info) : E_FAIL;
    FreeLibrary(module);
    return result;
}

TEST(DllGetVersionTest, CommonControlsReportSixUnlessSet) {
    DLLVERSIONINFO info{};
    // DllGetVersion checks cbSize: kDllVersionInfoSize is accepted, and 8 is refused with
    // E_INVALIDARG.
    info.cbSize = kDllVersionInfoSize;
    ASSERT_EQ(CallDllGetVersion("comctl32.dll", &info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwPlatformID, static_cast<DWORD>(DLLVER_PLATFORM_NT));

    // The version set here changes what the export reports. It is put back to 6.0 afterwards so
    // later tests see the default.
    corvale::SetCommonControlsVersion(4, 70);
    ASSERT_EQ(CallDllGetVersion("COMCTL32", &info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwMinorVersion, 70u);
    corvale::SetCommonControlsVersion(6, 0);

    DLLVERSIONINFO wrongSize{};
    wrongSize.cbSize = 8;
    EXPECT_EQ(CallDllGetVersion("comctl32.dll", &wrongSize), E_INVALIDARG);
}

TEST(DllGetVersionTest, BrowserControlReportsItsBuild) {
    DLLVERSIONINFO info{};
    info.cbSize = kDllVersionInfoSize;
    ASSERT_EQ(CallDllGetVersion("shdocvw.dll", &info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwBuildNumber, 2900u);
    // The build number set here is reported on the next call; the test restores 6.0 build 2900 at
    // the end.
    corvale::SetBrowserControlVersion(5, 50, 4134);
    ASSERT_EQ(CallDllGetVersion("shdocvw.dll", &info), S_OK);
    EXPECT_EQ(info.dwMinorVersion, 50u);
    EXPECT_EQ(info.dwBuildNumber, 4134u);
    corvale::SetBrowserControlVersion(6, 0, 2900);
}

}  // namespace

namespace {

TEST(ModuleTest, SystemModuleVersionBlocksNeedNoLoad) {
    // Version data for comctl32.dll can be read by full path or bare name with no LoadLibrary.
    // VerQueryValue with "\\" gives the fixed file info, whose major version is the high word of
    // dwFileVersionMS.
    DWORD size = GetFileVersionInfoSize("C:\\WINDOWS\\system32\\comctl32.dll", nullptr);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> data(size);
    ASSERT_TRUE(GetFileVersionInfo("comctl32.dll", 0, size, data.data()));
    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(data.data(), "\\", &value, &length));
    EXPECT_EQ(HIWORD(static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionMS), 6);

    corvale::SetModuleAbsent("comctl32.dll", true);
    // While the module is marked absent, its version data cannot be read either.
    EXPECT_EQ(GetFileVersionInfoSize("comctl32.dll", nullptr), 0u) << "an absent module has no file";
    corvale::SetModuleAbsent("comctl32.dll", false);
    EXPECT_GT(GetFileVersionInfoSize("comctl32.dll", nullptr), 0u);
}

}  // namespace

namespace {

std::string ProgramFolder() {
    char path[4096];
    // readlink adds no NUL, so its returned length builds the string, and a failure (-1) gives an
    // empty one. Cutting at the last '/' leaves the program's folder.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string program(path, length > 0 ? static_cast<std::size_t>(length) : 0);
    return program.substr(0, program.rfind('/'));
}

std::string LoadedPath(HMODULE module) {
    std::string path;
    // Gives an empty string when ModulePath fails.
    return corvale::ModulePath(module, &path) ? path : std::string();
}

}  // namespace

TEST(ModuleSearchTest, FoldersComeBesideProgramLibDirPrefixThenAdded) {
    setenv("CORVALE_LIBDIR", "/opt/corvale-libs", 1);
    corvale::AddModuleSearchFolder("/build/tree/editor");
    corvale::AddModuleSearchFolder("/build/tree/editor");
    // For a program in /x/bin the expected list is /x/bin, /opt/corvale-libs, /x/lib/corvale and
    // then /build/tree/editor, the folder added twice above.
    const std::string program = ProgramFolder();
    const std::vector<std::string> expected = {program, "/opt/corvale-libs",
                                               program.substr(0, program.rfind('/')) + "/lib/corvale",
                                               "/build/tree/editor"};
    EXPECT_EQ(corvale::ModuleSearchFolders(), expected) << "a folder added twice is searched once";
    unsetenv("CORVALE_LIBDIR");
    // Without CORVALE_LIBDIR three folders remain: the program's, lib/corvale and the added one,
    // which stays in the list for the rest of the process.
    EXPECT_EQ(corvale::ModuleSearchFolders().size(), 3u) << "an unset CORVALE_LIBDIR adds no folder";
}

TEST(ModuleSearchTest, AddedFolderIsSearchedAfterLibDir) {
    // "scilexer.dll" and "SciLexer" both load libscilexer.so, so the name is lower-cased and
    // wrapped as lib<name>.so before the search.
    const std::string stub = std::string(CORE_MODULE_STUB_FOLDER) + "/libscilexer.so";
    corvale::AddModuleSearchFolder(CORE_MODULE_STUB_FOLDER);
    HMODULE module = LoadLibrary("scilexer.dll");
    ASSERT_NE(module, nullptr) << "error " << GetLastError();
    EXPECT_EQ(LoadedPath(module), stub);
    auto mark = reinterpret_cast<int (*)()>(GetProcAddress(module, "CorvaleModuleStubMark"));
    ASSERT_NE(mark, nullptr);
    // The mark returning 42 confirms that the loaded file is the stub library.
    EXPECT_EQ(mark(), 42);
    EXPECT_TRUE(FreeLibrary(module));

    const std::string libDir = std::string(std::getenv("CORVALE_HOME")) + "/libdir";
    std::filesystem::create_directories(libDir);
    // The same file copied into CORVALE_LIBDIR is taken before the one in the added folder, which
    // confirms the search order.
    std::filesystem::copy_file(stub, libDir + "/libscilexer.so",
                               std::filesystem::copy_options::overwrite_existing);
    setenv("CORVALE_LIBDIR", libDir.c_str(), 1);
    module = LoadLibrary("SciLexer");
    ASSERT_NE(module, nullptr) << "error " << GetLastError();
    EXPECT_EQ(LoadedPath(module), libDir + "/libscilexer.so") << "CORVALE_LIBDIR comes before added folders";
    EXPECT_TRUE(FreeLibrary(module));
    unsetenv("CORVALE_LIBDIR");
}
