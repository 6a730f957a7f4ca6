/*
 * Answers processor and memory questions from Linux sources. /proc/cpuinfo is scanned line by line
 * for "key : value" pairs: ProcessorName takes the model name, and ProcessorHasFlag splits the
 * flags value on whitespace. IsProcessorFeaturePresent maps each PF_ number it knows to one
 * cpuinfo flag name and asks ProcessorHasFlag. Every call reads the file again, and nothing is
 * cached.
 */
#include "platform/shell/system_info.h"

#include <sys/sysinfo.h>

#include <fstream>
#include <sstream>

#include "platform/core/win_error.h"

namespace corvale::shell {
namespace {

// The value of the first "key : value" line of /proc/cpuinfo with that key.
std::string CpuInfoValue(const std::string& key) {
    // A file that cannot be opened reads as empty, so the loop never runs and an empty string
    // comes back.
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // The key is the text before the first colon with trailing spaces and tabs trimmed, so
        // "model name\t: X" matches "model name".
        std::string name = line.substr(0, colon);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        if (name != key) continue;
        size_t start = line.find_first_not_of(" \t", colon + 1);
        // Only the first matching line counts. A line with nothing after the colon yields an empty
        // value.
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return std::string();
}

}  // namespace

std::string ProcessorName() {
    std::string name = CpuInfoValue("model name");
    return name.empty() ? "Unknown" : name;
}

bool ProcessorHasFlag(const std::string& flag) {
    std::istringstream flags(CpuInfoValue("flags"));
    std::string each;
    // Whole words are compared, so asking for "sse" does not match "sse2".
    while (flags >> each) {
        if (each == flag) return true;
    }
    return false;
}

}  // namespace corvale::shell

BOOL IsProcessorFeaturePresent(DWORD feature) {
    const char* flag = nullptr;
    switch (feature) {
    case PF_COMPARE_EXCHANGE_DOUBLE: flag = "cx8"; break;
    case PF_MMX_INSTRUCTIONS_AVAILABLE: flag = "mmx"; break;
    case PF_XMMI_INSTRUCTIONS_AVAILABLE: flag = "sse"; break;
    case PF_3DNOW_INSTRUCTIONS_AVAILABLE: flag = "3dnow"; break;
    case PF_RDTSC_INSTRUCTION_AVAILABLE: flag = "tsc"; break;
    case PF_PAE_ENABLED: flag = "pae"; break;
    case PF_XMMI64_INSTRUCTIONS_AVAILABLE: flag = "sse2"; break;
    case PF_NX_ENABLED: flag = "nx"; break;
    case PF_SSE3_INSTRUCTIONS_AVAILABLE: flag = "pni"; break;
    default: return FALSE;
    }
    return corvale::shell::ProcessorHasFlag(flag) ? TRUE : FALSE;
}

BOOL GetProcessWorkingSetSize(HANDLE process, SIZE_T* minimum, SIZE_T* maximum) {
    // Only the current-process handle is accepted; any other handle fails.
    if (!minimum || !maximum || process != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct sysinfo machine {};
    if (sysinfo(&machine) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    *minimum = 0;
    *maximum = static_cast<SIZE_T>(machine.totalram) * (machine.mem_unit ? machine.mem_unit : 1);
    return TRUE;
}
