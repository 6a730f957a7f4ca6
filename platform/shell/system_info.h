// The machine as the crash report and the processor probes describe it. The version,
// memory and processor records themselves (GetVersionEx, GlobalMemoryStatus,
// GetSystemInfo) belong to the core.
#pragma once

#include <string>

#include "platform/core/process_api.h"
#include "platform/core/wintypes.h"

#define PF_FLOATING_POINT_PRECISION_ERRATA 0
#define PF_FLOATING_POINT_EMULATED 1
#define PF_COMPARE_EXCHANGE_DOUBLE 2
#define PF_MMX_INSTRUCTIONS_AVAILABLE 3
#define PF_XMMI_INSTRUCTIONS_AVAILABLE 6
#define PF_3DNOW_INSTRUCTIONS_AVAILABLE 7
#define PF_RDTSC_INSTRUCTION_AVAILABLE 8
#define PF_PAE_ENABLED 9
#define PF_XMMI64_INSTRUCTIONS_AVAILABLE 10
#define PF_NX_ENABLED 12
#define PF_SSE3_INSTRUCTIONS_AVAILABLE 13

// From the processor's flags in /proc/cpuinfo; FALSE for features it does not list
// and for feature numbers this table does not know.
BOOL IsProcessorFeaturePresent(DWORD feature);
// Linux sets no working-set bounds: the minimum is 0 and the maximum the physical
// memory the process may use.
BOOL GetProcessWorkingSetSize(HANDLE process, SIZE_T* minimum, SIZE_T* maximum);

namespace corvale::shell {

// The first processor's "model name" in /proc/cpuinfo; "Unknown" when there is none.
std::string ProcessorName();
// Whether the processor lists a flag (such as "mmx" or "sse2") in /proc/cpuinfo.
bool ProcessorHasFlag(const std::string& flag);

}  // namespace corvale::shell
