// What GlobalMemoryStatus reports of the machine's memory, for tests of what a program
// does on a machine with less free memory than the one they run on.
#pragma once

#include "platform/core/wintypes.h"

namespace corvale {

// Reports this much physical memory free (GlobalMemoryStatus's dwAvailPhys); 0 reports
// the machine's own again.
void SetReportedAvailablePhysicalMemory(SIZE_T bytes);

}  // namespace corvale
