/*
 * Checks that RegisterShellModules, which runs in SetUp before each test, makes SHELL32, mapi32,
 * dbghelp and kernel32 loadable through LoadLibrary or GetModuleHandle. GetProcAddress must then
 * resolve their exports by ordinal or by name. SetModuleAbsent can make a registered module fail
 * to load.
 */
#include "platform/shell/shell_modules.h"

#include <gtest/gtest.h>

#include "platform/core/module_api.h"
#include "platform/shell/debug_help.h"
#include "platform/shell/mail.h"
#include "platform/shell/toolhelp.h"

namespace {

class ShellModules : public ::testing::Test {
protected:
    void SetUp() override { corvale::shell::RegisterShellModules(); }
};

// The export is fetched by ordinal, cast to the picker's full signature and called. Like the
// picker, it answers 0 and changes nothing.
TEST_F(ShellModules, IconPickerIsOrdinal62OfShell32) {
    HMODULE shell32 = LoadLibrary("SHELL32.DLL");
    ASSERT_NE(shell32, nullptr);
    typedef int(WINAPI * PickIconDlgProc)(HWND, LPWSTR, UINT, int*);
    auto pick = reinterpret_cast<PickIconDlgProc>(GetProcAddress(shell32, MAKEINTRESOURCE(62)));
    ASSERT_NE(pick, nullptr);
    char16_t path[MAX_PATH] = u"x.ico";
    int index = 0;
    EXPECT_EQ(pick(nullptr, path, MAX_PATH, &index), 0);
    FreeLibrary(shell32);
}

TEST_F(ShellModules, MailLibraryExportsBothFamilies) {
    HMODULE mapi = LoadLibrary("mapi32.dll");
    ASSERT_NE(mapi, nullptr);
    const char* names[] = {"cmc_query_configuration", "cmc_logon", "cmc_send", "cmc_logoff",
                           "MAPILogon", "MAPISendMail", "MAPILogoff"};
    // The streamed name shows which of the cmc_ or MAPI exports failed to resolve.
    for (const char* name : names) EXPECT_NE(GetProcAddress(mapi, name), nullptr) << name;
    FreeLibrary(mapi);
}

TEST_F(ShellModules, DebugHelpExportsTheReportsFunctions) {
    HMODULE dbghelp = LoadLibrary("dbghelp.dll");
    ASSERT_NE(dbghelp, nullptr);
    const char* names[] = {"SymCleanup", "SymInitialize", "SymGetOptions", "SymSetOptions", "SymGetLineFromAddr",
                           "SymFromAddr", "StackWalk", "SymFunctionTableAccess", "SymGetModuleBase",
                           "MiniDumpWriteDump"};
    for (const char* name : names) EXPECT_NE(GetProcAddress(dbghelp, name), nullptr) << name;
    FreeLibrary(dbghelp);
}

TEST_F(ShellModules, MissingLibrariesFailAsOnWindows) {
    // The absent mark is process-wide, so it is cleared again before the test ends.
    corvale::SetModuleAbsent("mapi32.dll", true);
    EXPECT_EQ(LoadLibrary("mapi32.dll"), nullptr);
    corvale::SetModuleAbsent("mapi32.dll", false);
}

TEST_F(ShellModules, ThreadSnapshotIsFoundInKernel32) {
    HMODULE kernel32 = GetModuleHandle("kernel32.dll");
    ASSERT_NE(kernel32, nullptr);
    EXPECT_NE(GetProcAddress(kernel32, "CreateToolhelp32Snapshot"), nullptr);
    EXPECT_NE(GetProcAddress(kernel32, "OpenThread"), nullptr);
    // Only the undecorated name resolves. Asking for the A-suffixed form returns null instead of
    // falling back to the plain call.
    EXPECT_EQ(GetProcAddress(kernel32, "IsProcessorFeaturePresentA"), nullptr)
        << "the system has no byte-string form of this call";
}

}  // namespace
