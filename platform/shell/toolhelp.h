// The tool-help snapshot of threads: the current process's threads, read from
// /proc/self/task. Threads of this system cannot be suspended from outside, so
// OpenThread and SuspendThread give their documented failure values.
#pragma once

#include "platform/core/kernel_object.h"
#include "platform/core/wintypes.h"

#define TH32CS_SNAPHEAPLIST 0x00000001
#define TH32CS_SNAPPROCESS 0x00000002
#define TH32CS_SNAPTHREAD 0x00000004
#define TH32CS_SNAPMODULE 0x00000008

#define THREAD_TERMINATE 0x0001
#define THREAD_SUSPEND_RESUME 0x0002
#define THREAD_GET_CONTEXT 0x0008
#define THREAD_QUERY_INFORMATION 0x0040

// The priority every thread reports: normal.
#define THREAD_BASE_PRIORITY_NORMAL 8

typedef struct tagTHREADENTRY32 {
    DWORD dwSize;
    DWORD cntUsage;
    DWORD th32ThreadID;
    DWORD th32OwnerProcessID;
    LONG tpBasePri;
    LONG tpDeltaPri;
    DWORD dwFlags;
} THREADENTRY32, *PTHREADENTRY32, *LPTHREADENTRY32;
constexpr DWORD kThreadEntry32Size = 28;
static_assert(sizeof(THREADENTRY32) == kThreadEntry32Size);

// Only TH32CS_SNAPTHREAD is offered; any other request fails with ERROR_NOT_SUPPORTED
// and INVALID_HANDLE_VALUE. The snapshot is closed with CloseHandle.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
// dwSize must be at least kThreadEntry32Size; ERROR_NO_MORE_FILES after the last thread.
BOOL Thread32First(HANDLE snapshot, LPTHREADENTRY32 entry);
BOOL Thread32Next(HANDLE snapshot, LPTHREADENTRY32 entry);

HANDLE OpenThread(DWORD access, BOOL inheritHandle, DWORD threadId);
DWORD SuspendThread(HANDLE thread);
DWORD ResumeThread(HANDLE thread);
