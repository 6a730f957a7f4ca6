/*
 * Checks the processor and memory queries against /proc/cpuinfo. When that file has a model name
 * line, the processor name must appear in it. IsProcessorFeaturePresent must agree with
 * ProcessorHasFlag for each mapped feature. The working-set bounds must come back as 0 and total
 * physical memory.
 */
#include "platform/shell/system_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/win_error.h"

namespace {

std::string CpuInfo() {
    std::ifstream file("/proc/cpuinfo");
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST(SystemInfo, ProcessorNameFromCpuInfo) {
    std::string name = corvale::shell::ProcessorName();
    EXPECT_FALSE(name.empty());
    // A machine with no model name line may report Unknown, so the stricter checks run only when
    // the line exists.
    if (CpuInfo().find("model name") != std::string::npos) {
        EXPECT_NE(name, "Unknown");
        EXPECT_NE(CpuInfo().find(name), std::string::npos);
    }
}

TEST(SystemInfo, FeaturesFollowTheFlags) {
    struct Case {
        DWORD feature;
        const char* flag;
    };
    const Case cases[] = {
        {PF_MMX_INSTRUCTIONS_AVAILABLE, "mmx"},
        {PF_XMMI_INSTRUCTIONS_AVAILABLE, "sse"},
        {PF_XMMI64_INSTRUCTIONS_AVAILABLE, "sse2"},
        {PF_RDTSC_INSTRUCTION_AVAILABLE, "tsc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsProcessorFeaturePresent(c.feature) != FALSE, corvale::shell::ProcessorHasFlag(c.flag)) << c.flag;
    // An unknown feature number is reported as absent.
    EXPECT_FALSE(IsProcessorFeaturePresent(9999));
    EXPECT_FALSE(corvale::shell::ProcessorHasFlag("sse4")) << "flags match whole words";
}

TEST(SystemInfo, WorkingSetBounds) {
    // The starting values differ from the expected results, so passing shows that the call wrote
    // both.
    SIZE_T minimum = 1, maximum = 0;
    ASSERT_TRUE(GetProcessWorkingSetSize(GetCurrentProcess(), &minimum, &maximum));
    EXPECT_EQ(minimum, 0u);
    MEMORYSTATUS memory{};
    GlobalMemoryStatus(&memory);
    EXPECT_EQ(maximum, memory.dwTotalPhys);
    // A null out pointer fails and sets ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(GetProcessWorkingSetSize(GetCurrentProcess(), nullptr, &maximum));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
