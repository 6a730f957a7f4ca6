// The process and its environment as a Windows program sees them: environment
// variables with the Windows names and size rules, process and thread ids, critical
// sections and interlocked counters, the debugger output, and the reported system.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/wintypes.h"

// Environment. Sizes count characters; a return at least the buffer size means "too
// small: this many are needed, the terminating NUL included".
DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size);
BOOL SetEnvironmentVariable(LPCSTR name, LPCSTR value);
DWORD ExpandEnvironmentStrings(LPCSTR source, LPSTR destination, DWORD size);
inline DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    return GetEnvironmentVariable(name, buffer, size);
}
inline BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) { return SetEnvironmentVariable(name, value); }
inline DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size) {
    return ExpandEnvironmentStrings(source, destination, size);
}

// Ids and pseudo-handles.
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

// Critical sections: recursive locks owned by one thread at a time.
typedef struct _CRITICAL_SECTION {
    void* lock;
    LONG recursionCount;
    DWORD owningThread;
} CRITICAL_SECTION, *LPCRITICAL_SECTION;
void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// The class library's wrapper of a critical section.
class CCriticalSection {
public:
    CCriticalSection();
    ~CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    BOOL Lock();
    BOOL Lock(DWORD timeout);
    BOOL Unlock();
    operator CRITICAL_SECTION*() { return &m_sect; }

    CRITICAL_SECTION m_sect;
};

// Interlocked operations on 32-bit values; each returns what the Windows call returns.
LONG InterlockedIncrement(LONG volatile* target);
LONG InterlockedDecrement(LONG volatile* target);
LONG InterlockedExchange(LONG volatile* target, LONG value);
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);
LONG InterlockedExchangeAdd(LONG volatile* target, LONG value);

// Debugger output: written to stderr only when CORVALE_DEBUG is set.
void OutputDebugString(LPCSTR text);
inline void OutputDebugStringA(LPCSTR text) { OutputDebugString(text); }

// The reported Windows version.
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 0x0000001
#define VER_NT_DOMAIN_CONTROLLER 0x0000002
#define VER_NT_SERVER 0x0000003
#define VER_SUITE_ENTERPRISE 0x00000002
#define VER_SUITE_DATACENTER 0x00000080
#define VER_SUITE_PERSONAL 0x00000200
#define VER_SUITE_BLADE 0x00000400

typedef struct _OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
} OSVERSIONINFOA, OSVERSIONINFO, *LPOSVERSIONINFOA, *LPOSVERSIONINFO;

typedef struct _OSVERSIONINFOEXA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
} OSVERSIONINFOEXA, OSVERSIONINFOEX, *LPOSVERSIONINFOEXA, *LPOSVERSIONINFOEX;

constexpr DWORD kOsVersionInfoSize = 148;
constexpr DWORD kOsVersionInfoExSize = 156;
static_assert(sizeof(OSVERSIONINFO) == kOsVersionInfoSize && sizeof(OSVERSIONINFOEX) == kOsVersionInfoExSize);

// Fills either structure, chosen by dwOSVersionInfoSize; any other size fails with
// ERROR_INSUFFICIENT_BUFFER.
BOOL GetVersionEx(LPOSVERSIONINFO info);
inline BOOL GetVersionEx(LPOSVERSIONINFOEX info) { return GetVersionEx(reinterpret_cast<LPOSVERSIONINFO>(info)); }
inline BOOL GetVersionExA(LPOSVERSIONINFO info) { return GetVersionEx(info); }
inline BOOL GetVersionExA(LPOSVERSIONINFOEX info) { return GetVersionEx(info); }
// Major version in the low byte, minor in the next; bit 31 clear for the NT family.
DWORD GetVersion();

// The machine, for the crash report and the instance manager.
#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_INTEL_386 386
#define PROCESSOR_INTEL_486 486
#define PROCESSOR_INTEL_PENTIUM 586
#define PROCESSOR_AMD_X8664 8664

typedef struct _SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
} SYSTEM_INFO, *LPSYSTEM_INFO;
void GetSystemInfo(LPSYSTEM_INFO info);

typedef struct _MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;
void GlobalMemoryStatus(LPMEMORYSTATUS status);

namespace corvale {

// What GetVersionEx reports: Windows XP (NT 5.1, build 2600) workstation by default.
struct ReportedWindowsVersion {
    DWORD major = 5;
    DWORD minor = 1;
    DWORD build = 2600;
    DWORD platformId = VER_PLATFORM_WIN32_NT;
    std::string servicePackText = "Service Pack 3";
    WORD servicePackMajor = 3;
    WORD servicePackMinor = 0;
    WORD suiteMask = 0;
    BYTE productType = VER_NT_WORKSTATION;
};
// Tests report other systems to reach the other branches of version checks.
void SetReportedWindowsVersion(const ReportedWindowsVersion& version);
ReportedWindowsVersion GetReportedWindowsVersion();

// Looks a variable up the way the program expects: the Windows names of the user's
// folders (USERPROFILE, TEMP, TMP) are answered from the platform's own folders, other
// names from the process environment, matched without regard to case.
bool LookupEnvironmentVariable(const std::string& name, std::string* value);

}  // namespace corvale
