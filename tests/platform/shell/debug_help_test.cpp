/*
 * Checks the debugging helpers built over the process's own memory. These are the list of mapped
 * modules, stack capture, symbol lookup by address with displacement and name truncation, and
 * turning an address into a module, section and offset. It also checks that unsupported calls fail
 * and that options are kept. A second group checks how VirtualQuery classifies code, data, stack
 * and unmapped addresses.
 */
#include "platform/shell/debug_help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/process_api.h"
#include "platform/core/win_error.h"

namespace {

TEST(DebugHelp, ModulesIncludeTheProgramAndTheCLibrary) {
    bool program = false, clibrary = false;
    for (const auto& module : corvale::shell::ReadMappedModules()) {
        // Only executable mappings count, and the C library is accepted under either of its two
        // file name forms.
        if (!module.executable) continue;
        program |= module.path.find("platform_shell_tests") != std::string::npos;
        clibrary |= module.path.find("libc.so") != std::string::npos || module.path.find("libc-") != std::string::npos;
        EXPECT_LT(module.start, module.end);
    }
    EXPECT_TRUE(program);
    EXPECT_TRUE(clibrary);
}

TEST(DebugHelp, StackHasFrames) {
    std::vector<void*> frames = corvale::shell::CaptureStack();
    // At least three frames: this test body and the framework code that called it.
    EXPECT_GE(frames.size(), 3u);
}

TEST(DebugHelp, SymbolOfAnExportedFunction) {
    // One byte into getenv, so the nearest symbol is getenv with a displacement of 1.
    auto address = reinterpret_cast<DWORD64>(reinterpret_cast<std::uintptr_t>(&std::getenv)) + 1;
    alignas(SYMBOL_INFO) char storage[kSymbolInfoSize + 256] = {};
    auto* symbol = reinterpret_cast<PSYMBOL_INFO>(storage);
    symbol->SizeOfStruct = kSymbolInfoSize;
    symbol->MaxNameLen = 256;
    DWORD64 displacement = 0;
    ASSERT_TRUE(SymFromAddr(GetCurrentProcess(), address, &displacement, symbol));
    EXPECT_STREQ(symbol->Name, "getenv");
    EXPECT_EQ(displacement, 1u);
    // With room for 4 characters, the name keeps 3 plus its terminating null.
    symbol->MaxNameLen = 4;
    ASSERT_TRUE(SymFromAddr(GetCurrentProcess(), address, &displacement, symbol));
    EXPECT_STREQ(symbol->Name, "get") << "names are cut to the room given";
}

TEST(DebugHelp, LogicalAddressIsInTheTextSection) {
    std::string module;
    DWORD section = 0;
    std::uint64_t offset = 0;
    ASSERT_TRUE(corvale::shell::LogicalAddress(reinterpret_cast<void*>(&std::getenv), &module, &section, &offset));
    EXPECT_NE(module.find("libc"), std::string::npos);
    // Section 0 in an ELF file is the null entry, so a real section has a positive number.
    EXPECT_GT(section, 0u);
}

TEST(DebugHelp, CallsThatCannotBeHadFail) {
    STACKFRAME frame{};
    EXPECT_FALSE(StackWalk(IMAGE_FILE_MACHINE_I386, GetCurrentProcess(), GetCurrentThread(), &frame, nullptr,
                           nullptr, SymFunctionTableAccess, SymGetModuleBase, nullptr));
    EXPECT_FALSE(MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), nullptr, MiniDumpNormal, nullptr,
                                   nullptr, nullptr));
    // The error is read right after the dump call, which is the one that set it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    IMAGEHLP_LINE line{};
    DWORD displacement = 0;
    EXPECT_FALSE(SymGetLineFromAddr(GetCurrentProcess(), 0x401000, &displacement, &line));
}

TEST(DebugHelp, OptionsAreKept) {
    DWORD old = SymGetOptions();
    // 0x14 is SYMOPT_LOAD_LINES (0x10) with SYMOPT_DEFERRED_LOADS (0x4). The old options are put
    // back so later tests see them unchanged.
    SymSetOptions(old | SYMOPT_DEFERRED_LOADS | SYMOPT_LOAD_LINES);
    EXPECT_EQ(SymGetOptions() & 0x14u, 0x14u);
    SymSetOptions(old);
}

}  // namespace

namespace {

// A non-zero start value places it in the file's initialized data rather than in zeroed memory.
int g_data = 5;

TEST(VirtualQuery, RegionsOfCodeDataAndStack) {
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_EQ(VirtualQuery(reinterpret_cast<LPCVOID>(&std::getenv), &info, sizeof(info)), sizeof(info));
    EXPECT_EQ(info.State, static_cast<DWORD>(MEM_COMMIT));
    EXPECT_EQ(info.Type, static_cast<DWORD>(MEM_IMAGE));
    EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_EXECUTE_READ));
    // The allocation starts at or before the base of the queried region.
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(info.AllocationBase), reinterpret_cast<std::uintptr_t>(info.BaseAddress));

    ASSERT_EQ(VirtualQuery(&g_data, &info, sizeof(info)), sizeof(info));
    EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_WRITECOPY)) << "a program's data is its file's private copy";

    int local = 0;
    ASSERT_EQ(VirtualQuery(&local, &info, sizeof(info)), sizeof(info));
    EXPECT_EQ(info.Type, static_cast<DWORD>(MEM_PRIVATE));
    auto start = reinterpret_cast<std::uintptr_t>(info.BaseAddress);
    EXPECT_LE(start, reinterpret_cast<std::uintptr_t>(&local));
    EXPECT_GT(start + info.RegionSize, reinterpret_cast<std::uintptr_t>(&local));
}

TEST(VirtualQuery, UnmappedAddressIsFree) {
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_EQ(VirtualQuery(reinterpret_cast<LPCVOID>(0x1000), &info, sizeof(info)), sizeof(info));
    EXPECT_EQ(info.State, static_cast<DWORD>(MEM_FREE));
    // A length of 8 is smaller than the structure, so the call fails with 0.
    EXPECT_EQ(VirtualQuery(&info, &info, 8), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
