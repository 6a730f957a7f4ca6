// How far the process's resident memory rose at its peak while a piece of code ran: the
// kernel's high-water mark is reset first, then read back.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace corvale::gdi::testing {

inline std::int64_t StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stoll(line.substr(prefix.size()));
    return -1;
}

template <typename Work>
std::int64_t PeakGrowthMegabytes(Work&& work) {
    std::ofstream("/proc/self/clear_refs") << "5";
    std::int64_t before = StatusKilobytes("VmRSS");
    work();
    return (StatusKilobytes("VmHWM") - before) / 1024;
}

}  // namespace corvale::gdi::testing
