// Benchmarks of work on large lists run with the heap the program runs with: the run
// command and the desktop entry start it with glibc's heap on transparent huge pages
// (GLIBC_TUNABLES=glibc.malloc.hugetlb=1). The setting is read when a process starts,
// so a benchmark started without it starts itself again with it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace bench {

inline constexpr const char* kProgramHeapTunable = "glibc.malloc.hugetlb=1";

// Whether the heap advises huge pages on the fresh memory it takes from the system, as
// the program's setting makes it do: a floor measured in fresh memory of its own takes
// that memory the same way.
inline bool HeapAdvisesHugePages() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables != nullptr && std::strstr(tunables, kProgramHeapTunable) != nullptr;
}

// Returns only when the heap is the program's (or the restart failed, which is said).
inline void RunWithTheProgramsHeap(char** argv) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables != nullptr && std::strstr(tunables, "glibc.malloc.hugetlb") != nullptr) {
        std::printf("heap: GLIBC_TUNABLES=%s\n", tunables);
        return;
    }
    std::string value = kProgramHeapTunable;
    if (tunables != nullptr && *tunables != '\0')
        value += std::string(":") + tunables;
    ::setenv("GLIBC_TUNABLES", value.c_str(), 1);
    std::fflush(stdout);
    ::execv("/proc/self/exe", argv);
    std::perror("restarting with the program's heap");
}

}  // namespace bench
