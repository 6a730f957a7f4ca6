// Handles of running processes, for asking whether a process still runs. A process of
// the user's that ended has no handle to open; the exit code of one that ended after it
// was opened is known only for this process's own children.
#pragma once

#include "platform/core/kernel_object.h"
#include "platform/core/wintypes.h"

#define PROCESS_TERMINATE 0x0001
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
#define STILL_ACTIVE 259

// NULL with ERROR_INVALID_PARAMETER when no process of that id runs.
HANDLE OpenProcess(DWORD desiredAccess, BOOL inheritHandle, DWORD processId);
// STILL_ACTIVE while the process runs; after it ended, its exit code when it was a child
// of this process, else FALSE with ERROR_NOT_SUPPORTED. FALSE with ERROR_INVALID_HANDLE
// for a handle that is not a process's.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
