/*
 * Tests the emulated Windows process calls. They cover environment-variable expansion, lookup and
 * setting with their size and error rules, thread and process ids and pseudo-handles, critical
 * sections and interlocked operations. They also check the reported Windows version, machine and
 * memory data, and debug output. Several tests change state shared by the whole process:
 * environment variables, the reported version and the reported free memory. Each puts that state
 * back before it ends, because other tests read it.
 */
#include "platform/core/process_api.h"

#include <gtest/gtest.h>
#include <sys/sysinfo.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/program_paths.h"
#include "platform/core/reported_memory.h"
#include "platform/core/user_folders.h"
#include "platform/core/win_error.h"

namespace {

// Expand calls twice, first with no buffer to get the size including the terminator, then to fill
// it; the terminator is cut off so the string compares as plain text, and a zero size gives an
// empty string.
std::string Expand(const char* source) {
    DWORD needed = ExpandEnvironmentStrings(source, nullptr, 0);
    std::string buffer(needed, '\0');
    DWORD written = ExpandEnvironmentStrings(source, buffer.data(), needed);
    EXPECT_EQ(written, needed) << source;
    buffer.resize(needed ? needed - 1 : 0);
    return buffer;
}

TEST(ExpandEnvironmentStringsTest, Cases) {
    ASSERT_TRUE(SetEnvironmentVariable("CORVALE_TEST_NAME", "Value"));
    // %userprofile% is expected to expand to the folder named by CORVALE_HOME.
    const std::string home = std::getenv("CORVALE_HOME");
    const std::string temp = corvale::TempFolder();
    char windowsFolder[MAX_PATH];
    ASSERT_GT(GetWindowsDirectory(windowsFolder, sizeof windowsFolder), 0u);
    const std::string windows = windowsFolder;
    struct Case {
        const char* source;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"%CORVALE_TEST_NAME%", "Value"},
        {"a%CORVALE_TEST_NAME%b%CORVALE_TEST_NAME%c", "aValuebValuec"},
        {"%corvale_test_name%", "Value"},  // names match without regard to case
        {"%NO_SUCH_VARIABLE_HERE%\\x", "%NO_SUCH_VARIABLE_HERE%\\x"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"50% of %CORVALE_TEST_NAME%", "50% of %CORVALE_TEST_NAME%"},  // "% of %" is taken as a name
        {"%userprofile%\\Favorites", home + "\\Favorites"},
        {"%TEMP%", temp},
        {"%Tmp%", temp},
        {"%WINDIR%\\notepad.exe", windows + "\\notepad.exe"},
        {"%windir%", windows},
        {"%SystemRoot%\\System32", windows + "\\System32"},
        {"%SYSTEMROOT%", windows},
    };
    for (const auto& c : cases) EXPECT_EQ(Expand(c.source), c.expected) << "source: " << c.source;
    SetEnvironmentVariable("CORVALE_TEST_NAME", nullptr);
}

TEST(ExpandEnvironmentStringsTest, TooSmallBufferReportsTheNeededSizeAndLeavesItAlone) {
    ASSERT_TRUE(SetEnvironmentVariable("CORVALE_TEST_NAME", "Value"));
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // The needed size 8 is "<Value>" (7 characters) plus the terminator; the buffer holds 4, so
    // nothing is written.
    EXPECT_EQ(ExpandEnvironmentStrings("<%CORVALE_TEST_NAME%>", buffer, sizeof(buffer)), 8u);
    EXPECT_EQ(buffer[0], 'x');
    SetEnvironmentVariable("CORVALE_TEST_NAME", nullptr);
}

TEST(GetEnvironmentVariableTest, SizeRules) {
    ASSERT_TRUE(SetEnvironmentVariable("CORVALE_TEST_SIZE", "abcde"));
    char buffer[16] = {};
    EXPECT_EQ(GetEnvironmentVariable("CORVALE_TEST_SIZE", nullptr, 0), 6u) << "length query counts the NUL";
    EXPECT_EQ(GetEnvironmentVariable("CORVALE_TEST_SIZE", buffer, 5), 6u) << "5 chars leave no room for the NUL";
    // With room, the return is the length without the terminator.
    EXPECT_EQ(GetEnvironmentVariable("CORVALE_TEST_SIZE", buffer, 6), 5u);
    EXPECT_STREQ(buffer, "abcde");

    // A null value deletes the variable.
    ASSERT_TRUE(SetEnvironmentVariable("CORVALE_TEST_SIZE", nullptr));
    SetLastError(0);
    EXPECT_EQ(GetEnvironmentVariable("CORVALE_TEST_SIZE", buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));

    ASSERT_TRUE(SetEnvironmentVariable("CORVALE_TEST_SIZE", ""));
    // Last error is preset to the not-found code so the check shows the call cleared it.
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    EXPECT_EQ(GetEnvironmentVariable("CORVALE_TEST_SIZE", buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "an empty value exists";
    SetEnvironmentVariable("CORVALE_TEST_SIZE", nullptr);
}

TEST(SetEnvironmentVariableTest, RefusesBadNames) {
    // A name containing '=' is refused, as is an empty name.
    EXPECT_FALSE(SetEnvironmentVariable("A=B", "x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetEnvironmentVariable("", "x"));
}

TEST(SetEnvironmentVariableTest, FolderNamesCanBeSetAndCleared) {
    // Setting TEMP overrides the built-in temp folder; clearing it brings the default back.
    ASSERT_TRUE(SetEnvironmentVariable("TEMP", "/elsewhere"));
    EXPECT_EQ(Expand("%TEMP%"), "/elsewhere");
    ASSERT_TRUE(SetEnvironmentVariable("TEMP", nullptr));
    EXPECT_EQ(Expand("%TEMP%"), corvale::TempFolder());
}

TEST(ProcessIdsTest, ThreadIdsAreStableAndDistinct) {
    DWORD mine = GetCurrentThreadId();
    EXPECT_EQ(GetCurrentThreadId(), mine);
    DWORD other = 0;
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, mine);
    EXPECT_NE(GetCurrentProcessId(), 0u);
    // The pseudo-handles are the constants -1 for the process and -2 for the thread, compared as
    // pointers.
    EXPECT_EQ(GetCurrentProcess(), reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)));
    EXPECT_EQ(GetCurrentThread(), reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)));
}

TEST(CriticalSectionTest, RecursiveForOwnerAndExclusiveForOthers) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section)) << "the owner may enter again";
    BOOL otherGotIt = TRUE;
    // Another thread's TryEnter fails at once while the owner holds the section, so the join does
    // not block.
    std::thread([&] { otherGotIt = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(otherGotIt);
    LeaveCriticalSection(&section);
    // Two leaves match the two entries; only then is the section free for another thread.
    LeaveCriticalSection(&section);
    std::thread([&] {
        otherGotIt = TryEnterCriticalSection(&section);
        if (otherGotIt) LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(otherGotIt);
    DeleteCriticalSection(&section);
}

TEST(CriticalSectionTest, ClassGuardsACounterAcrossThreads) {
    CCriticalSection lock;
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            lock.Lock();
            ++counter;
            lock.Unlock();
        }
    };
    // Two threads doing 10000 locked increments each must reach exactly 20000; a lost update would
    // leave less.
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 20000);
}

TEST(InterlockedTest, ReturnValues) {
    LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    // Exchange and ExchangeAdd return the old value, while Increment and Decrement return the new
    // one.
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 7), 12) << "no exchange when the comparand differs";
    EXPECT_EQ(value, 12);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12);
    EXPECT_EQ(value, 1);
    LONG wraps = 0x7FFFFFFF;
    // Increment wraps from the largest LONG to the smallest.
    EXPECT_EQ(InterlockedIncrement(&wraps), static_cast<LONG>(0x80000000u));
}

TEST(GetVersionExTest, ReportsXpByDefaultAndWhatTestsSet) {
    OSVERSIONINFOEX ex{};
    // dwOSVersionInfoSize selects which structure is filled; any other size fails with
    // ERROR_INSUFFICIENT_BUFFER, as the last part shows.
    ex.dwOSVersionInfoSize = kOsVersionInfoExSize;
    ASSERT_TRUE(GetVersionEx(&ex));
    // With no version set, the reported values are 5.1 build 2600 workstation.
    EXPECT_EQ(ex.dwMajorVersion, 5u);
    EXPECT_EQ(ex.dwMinorVersion, 1u);
    EXPECT_EQ(ex.dwBuildNumber, 2600u);
    EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);

    corvale::ReportedWindowsVersion server;
    server.major = 5;
    server.minor = 2;
    server.build = 3790;
    server.productType = VER_NT_SERVER;
    server.suiteMask = VER_SUITE_ENTERPRISE;
    corvale::SetReportedWindowsVersion(server);
    OSVERSIONINFO plain{};
    plain.dwOSVersionInfoSize = kOsVersionInfoSize;
    ASSERT_TRUE(GetVersionEx(&plain));
    EXPECT_EQ(plain.dwMinorVersion, 2u);
    EXPECT_EQ(plain.dwBuildNumber, 3790u);
    // GetVersion packs build << 16, minor << 8 and major into one DWORD: (3790 << 16) | (2 << 8) |
    // 5.
    EXPECT_EQ(GetVersion(), (3790u << 16) | (2u << 8) | 5u);
    // A default-constructed ReportedWindowsVersion returns later tests to the built-in values.
    corvale::SetReportedWindowsVersion(corvale::ReportedWindowsVersion());

    OSVERSIONINFO wrongSize{};
    wrongSize.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(GetVersionEx(&wrongSize));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(SystemInfoTest, DescribesAPentiumClassMachine) {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwProcessorType, static_cast<DWORD>(PROCESSOR_INTEL_PENTIUM));
    // Allocation granularity is reported as 64 KiB.
    EXPECT_EQ(info.dwAllocationGranularity, 65536u);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);

    MEMORYSTATUS memory{};
    GlobalMemoryStatus(&memory);
    EXPECT_GT(memory.dwTotalPhys, 0u);
    EXPECT_LE(memory.dwAvailPhys, memory.dwTotalPhys);
    EXPECT_LE(memory.dwMemoryLoad, 100u);
}

// Free physical memory is what the system can hand out at once: on Windows its free and
// standby pages, the file cache included. A program that checks whether a large job
// fits must not be told that a machine whose memory holds cached files is full.
TEST(SystemInfoTest, FreePhysicalMemoryCountsTheFileCacheAndTestsCanReportLess) {
    struct sysinfo machine {};
    ASSERT_EQ(sysinfo(&machine), 0);
    // A mem_unit of 0 is treated as 1 so the products stay in bytes.
    const unsigned long long unit = machine.mem_unit ? machine.mem_unit : 1;
    const unsigned long long freeAndBuffers = (machine.freeram + machine.bufferram) * unit;
    unsigned long long cached = 0;
    {
        std::ifstream meminfo("/proc/meminfo");
        std::string name, unitName;
        unsigned long long kilobytes = 0;
        // Each /proc/meminfo line reads as name, kilobytes and unit; the Cached entry is converted
        // to bytes.
        while (meminfo >> name >> kilobytes >> unitName)
            if (name == "Cached:")
                cached = kilobytes * 1024;
    }
    MEMORYSTATUS memory{};
    GlobalMemoryStatus(&memory);
    // The check runs only with at least 1 GiB cached, where counting the cache must lift the free
    // figure above free plus buffers.
    if (cached >= 1ull << 30) {
        EXPECT_GT(static_cast<unsigned long long>(memory.dwAvailPhys), freeAndBuffers)
            << cached / (1 << 20) << " MB of file cache count as free";
    }

    // Tests can set a reported free amount; 300 << 20 is 300 MiB.
    corvale::SetReportedAvailablePhysicalMemory(SIZE_T{300} << 20);
    GlobalMemoryStatus(&memory);
    EXPECT_EQ(memory.dwAvailPhys, SIZE_T{300} << 20);
    // Setting 0 returns to the measured value, which must then differ from the forced one.
    corvale::SetReportedAvailablePhysicalMemory(0);
    GlobalMemoryStatus(&memory);
    EXPECT_NE(memory.dwAvailPhys, SIZE_T{300} << 20);
    EXPECT_LE(memory.dwAvailPhys, memory.dwTotalPhys);
}

}  // namespace

namespace {

TEST(OutputDebugStringTest, WritesOnlyWhenDebugging) {
    // Output reaches stderr only while CORVALE_DEBUG is set.
    unsetenv("CORVALE_DEBUG");
    ::testing::internal::CaptureStderr();
    OutputDebugString("quiet\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    setenv("CORVALE_DEBUG", "1", 1);
    ::testing::internal::CaptureStderr();
    // The A form is checked the same way as OutputDebugString.
    OutputDebugStringA("trace line\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "trace line\n");
    unsetenv("CORVALE_DEBUG");
}

}  // namespace
