/*
 * Implements the Windows process calls on Linux: environment variables, process and thread ids,
 * critical sections, interlocked counters, debugger output, the reported Windows version and the
 * machine's memory and processor figures. GetEnvironmentVariable, SetEnvironmentVariable and
 * ExpandEnvironmentStrings share one mutex that guards both the folder overrides and the process
 * environment. Folder names are answered first from values the program set, then from the
 * platform's folders; any other name comes from the environment, matched without regard to case. A
 * critical section owns a std::recursive_mutex that InitializeCriticalSection creates and
 * DeleteCriticalSection frees, so Initialize must come before any Enter and Delete after the last
 * Leave. The version and the available-memory override are process-wide values that tests may
 * replace.
 */
#include "platform/core/process_api.h"
#include "platform/core/reported_memory.h"

#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "platform/core/program_paths.h"
#include "platform/core/user_folders.h"
#include "platform/core/win_error.h"

// Read directly so that a name differing only in case from a stored entry can still be found when
// getenv's exact match fails.
extern char** environ;

namespace corvale {
namespace {

// A function-local static exists on first use, whatever the order in which other files' statics
// are initialized.
std::mutex& EnvironmentMutex() {
    static std::mutex mutex;
    return mutex;
}

// Changes ASCII a-z only, so "Temp" becomes "TEMP" and any other byte compares exactly as written.
std::string Upper(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

// Values the program set for the folder names: they win over the platform's folders.
std::map<std::string, std::string>& FolderOverrides() {
    // Keys are upper-case names; the map is read and written only while EnvironmentMutex is held.
    static std::map<std::string, std::string> overrides;
    return overrides;
}

// CORVALE_HOME wins over HOME, an empty value counts as unset, and "/tmp" is the last resort.
std::string UserProfileFolder() {
    // The same home that drive-letter paths map to, so that "%USERPROFILE%\x" and
    // "C:\x" name one place.
    const char* testHome = std::getenv("CORVALE_HOME");
    if (testHome && *testHome) return testHome;
    const char* home = std::getenv("HOME");
    return (home && *home) ? home : "/tmp";
}

// upperName must already be upper case. An override beats the platform folder, and false for any
// other name sends the caller on to the environment.
bool LookupFolderName(const std::string& upperName, std::string* value) {
    auto overridden = FolderOverrides().find(upperName);
    if (overridden != FolderOverrides().end()) {
        *value = overridden->second;
        return true;
    }
    if (upperName == "USERPROFILE") {
        *value = UserProfileFolder();
        return true;
    }
    if (upperName == "TEMP" || upperName == "TMP") {
        *value = TempFolder();
        return true;
    }
    // Both names stand for the Windows folder, the same one GetWindowsDirectory gives.
    if (upperName == "WINDIR" || upperName == "SYSTEMROOT") {
        char folder[MAX_PATH];
        const UINT length = GetWindowsDirectory(folder, sizeof folder);
        // A length of 0 is a failure and a length of at least the buffer size means the folder did
        // not fit; either way the name falls through to the environment.
        if (length == 0 || length >= sizeof folder) return false;
        *value = std::string(folder, length);
        return true;
    }
    return false;
}

// Must list the same names LookupFolderName answers, or a set value would be stored and never
// read, or read and never stored.
bool IsFolderName(const std::string& upperName) {
    return upperName == "USERPROFILE" || upperName == "TEMP" || upperName == "TMP" || upperName == "WINDIR" ||
           upperName == "SYSTEMROOT";
}

// The name as it is stored in the environment, found without regard to case.
const char* FindEnvironmentEntry(const std::string& name, std::string* storedName) {
    // Fast path for an exact match; the scan below runs only when it fails.
    if (const char* exact = std::getenv(name.c_str())) {
        *storedName = name;
        return exact;
    }
    const std::string upperName = Upper(name);
    // The first entry whose upper-cased name matches wins. Returning its stored spelling lets
    // SetEnvironmentVariable update "Path" when asked for "PATH" instead of adding a second entry.
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (!equals) continue;
        std::string entryName(*entry, static_cast<std::size_t>(equals - *entry));
        if (Upper(entryName) == upperName) {
            *storedName = entryName;
            return equals + 1;
        }
    }
    return nullptr;
}

// Caller must hold EnvironmentMutex. Folder names are checked first, so an environment TEMP is
// never seen while the platform answers TEMP.
bool LookupLocked(const std::string& name, std::string* value) {
    if (LookupFolderName(Upper(name), value)) return true;
    std::string storedName;
    const char* found = FindEnvironmentEntry(name, &storedName);
    if (!found) return false;
    *value = found;
    return true;
}

std::mutex& VersionMutex() {
    static std::mutex mutex;
    return mutex;
}

ReportedWindowsVersion& CurrentVersion() {
    static ReportedWindowsVersion version;
    return version;
}

}  // namespace

bool LookupEnvironmentVariable(const std::string& name, std::string* value) {
    std::lock_guard<std::mutex> lock(EnvironmentMutex());
    return LookupLocked(name, value);
}

void SetReportedWindowsVersion(const ReportedWindowsVersion& version) {
    std::lock_guard<std::mutex> lock(VersionMutex());
    CurrentVersion() = version;
}

ReportedWindowsVersion GetReportedWindowsVersion() {
    std::lock_guard<std::mutex> lock(VersionMutex());
    return CurrentVersion();
}

}  // namespace corvale

// The value is copied out of the locked lookup, so the copy into buffer runs without the lock.
DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string value;
    if (!corvale::LookupEnvironmentVariable(name, &value)) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const DWORD length = static_cast<DWORD>(value.size());
    // Nothing is written when the value does not fit: for "abc", size 3 returns 4 (NUL included),
    // while size 4 copies 4 bytes and returns 3.
    if (!buffer || size <= length) return length + 1;
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    // An empty value returns 0 like a missing one; the cleared error tells them apart.
    if (length == 0) SetLastError(ERROR_SUCCESS);
    return length;
}

BOOL SetEnvironmentVariable(LPCSTR name, LPCSTR value) {
    // An entry splits at its first '=', so a name containing one could not be found again.
    if (!name || !*name || std::strchr(name, '=')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(corvale::EnvironmentMutex());
    const std::string upperName = corvale::Upper(name);
    // A null value drops the override, so the name reverts to the platform's folder; the
    // environment entry is changed as well below.
    if (corvale::IsFolderName(upperName)) {
        if (value) corvale::FolderOverrides()[upperName] = value;
        else corvale::FolderOverrides().erase(upperName);
    }
    std::string storedName;
    // Reuses the stored spelling when one exists, so the case-insensitive match keeps a single
    // entry.
    if (!corvale::FindEnvironmentEntry(name, &storedName)) storedName = name;
    int result = value ? setenv(storedName.c_str(), value, 1) : unsetenv(storedName.c_str());
    if (result != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

DWORD ExpandEnvironmentStrings(LPCSTR source, LPSTR destination, DWORD size) {
    if (!source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string expanded;
    {
        std::lock_guard<std::mutex> lock(corvale::EnvironmentMutex());
        const std::string text = source;
        // Pairs of percent signs are scanned left to right. "%X%Y%" with X unknown keeps "%X%",
        // then copies "Y" and the unmatched "%", giving "%X%Y%"; "%%" has an empty name and stays
        // "%%".
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t open = text.find('%', pos);
            if (open == std::string::npos) {
                expanded.append(text, pos, std::string::npos);
                break;
            }
            expanded.append(text, pos, open - pos);
            std::size_t close = text.find('%', open + 1);
            if (close == std::string::npos) {
                expanded.append(text, open, std::string::npos);
                break;
            }
            std::string name = text.substr(open + 1, close - open - 1);
            std::string value;
            // An unknown name stays as written, percent signs included.
            if (!name.empty() && corvale::LookupLocked(name, &value)) expanded += value;
            else expanded.append(text, open, close - open + 1);
            // Resuming after the closing sign stops it from being taken as the next opening one.
            pos = close + 1;
        }
    }
    // Always returns the size needed with the NUL, and writes nothing when size is smaller.
    const DWORD needed = static_cast<DWORD>(expanded.size() + 1);
    if (destination && size >= needed) std::memcpy(destination, expanded.c_str(), needed);
    return needed;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

DWORD GetCurrentThreadId() {
    // thread_local makes the gettid syscall once per thread; that id differs from the process id
    // on every thread but the main one.
    thread_local const DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}

// The documented pseudo-handles: -1 is the current process, -2 the current thread.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }

namespace {

// lock holds the mutex created by InitializeCriticalSection and is null after
// DeleteCriticalSection.
std::recursive_mutex* SectionLock(LPCRITICAL_SECTION section) {
    return static_cast<std::recursive_mutex*>(section->lock);
}

// Runs only once the lock is held, so only the owning thread writes these fields.
void NoteEntered(LPCRITICAL_SECTION section) {
    section->owningThread = GetCurrentThreadId();
    ++section->recursionCount;
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    section->lock = new std::recursive_mutex;
    section->recursionCount = 0;
    section->owningThread = 0;
}

// The spin count is ignored; the section is created as a plain one.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
    InitializeCriticalSection(section);
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    SectionLock(section)->lock();
    NoteEntered(section);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    if (!SectionLock(section)->try_lock()) return FALSE;
    NoteEntered(section);
    return TRUE;
}

// The bookkeeping is cleared before unlocking, while this thread still owns the section; the
// caller must be the owner.
void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    if (--section->recursionCount == 0) section->owningThread = 0;
    SectionLock(section)->unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    delete SectionLock(section);
    // The section must be initialized again before any further use.
    section->lock = nullptr;
}

CCriticalSection::CCriticalSection() { InitializeCriticalSection(&m_sect); }
CCriticalSection::~CCriticalSection() { DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock() {
    EnterCriticalSection(&m_sect);
    return TRUE;
}

// A critical section cannot time out: the wait is always to the end.
BOOL CCriticalSection::Lock(DWORD) { return Lock(); }

BOOL CCriticalSection::Unlock() {
    LeaveCriticalSection(&m_sect);
    return TRUE;
}

// __atomic_add_fetch returns the new value, as InterlockedIncrement does.
LONG InterlockedIncrement(LONG volatile* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedDecrement(LONG volatile* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }

LONG InterlockedExchange(LONG volatile* target, LONG value) {
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand) {
    // On failure the builtin writes the current value into comparand; on success comparand already
    // equals the old value, so either way the value found is returned.
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;  // now holds the value found
}

// __atomic_fetch_add returns the value before the addition, matching InterlockedExchangeAdd.
LONG InterlockedExchangeAdd(LONG volatile* target, LONG value) {
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}

void OutputDebugString(LPCSTR text) {
    // Checked on every call, so setting CORVALE_DEBUG while the program runs takes effect at once.
    // No newline is added.
    const char* debug = std::getenv("CORVALE_DEBUG");
    if (!text || !debug || !*debug) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

BOOL GetVersionEx(LPOSVERSIONINFO info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD size = info->dwOSVersionInfoSize;
    // Only the two exact structure sizes are accepted, which also decides how many fields are
    // written.
    if (size != kOsVersionInfoSize && size != kOsVersionInfoExSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const corvale::ReportedWindowsVersion version = corvale::GetReportedWindowsVersion();
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwBuildNumber = version.build;
    info->dwPlatformId = version.platformId;
    std::memset(info->szCSDVersion, 0, sizeof(info->szCSDVersion));
    // After the memset, copying at most size-1 bytes keeps the text NUL-terminated; longer text is
    // cut at 127 characters.
    std::strncpy(info->szCSDVersion, version.servicePackText.c_str(), sizeof(info->szCSDVersion) - 1);
    if (size == kOsVersionInfoExSize) {
        // The larger structure begins with the same fields, and the caller declared that size.
        auto* ex = reinterpret_cast<LPOSVERSIONINFOEX>(info);
        ex->wServicePackMajor = version.servicePackMajor;
        ex->wServicePackMinor = version.servicePackMinor;
        ex->wSuiteMask = version.suiteMask;
        ex->wProductType = version.productType;
        ex->wReserved = 0;
    }
    return TRUE;
}

DWORD GetVersion() {
    const corvale::ReportedWindowsVersion version = corvale::GetReportedWindowsVersion();
    // The defaults 5.1 build 2600 (0x0A28) give 0x0A280105; non-NT versions set bit 31 and carry
    // no build.
    DWORD result = (version.major & 0xFF) | ((version.minor & 0xFF) << 8);
    if (version.platformId == VER_PLATFORM_WIN32_NT) result |= (version.build & 0x7FFF) << 16;
    else result |= 0x80000000u;
    return result;
}

namespace {

// The reported system is a 32-bit one: its user address space ends below 2 GB.
constexpr std::uintptr_t kLowestUserAddress = 0x00010000;
constexpr std::uintptr_t kHighestUserAddress = 0x7FFEFFFF;
constexpr DWORD kAllocationGranularity = 65536;
// Equal to kHighestUserAddress - kLowestUserAddress + 1.
constexpr SIZE_T kUserAddressSpace = 0x7FFE0000;

// The first field of statm is the total mapped size in pages; 0 when the file cannot be read.
SIZE_T ProcessVirtualSize() {
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    if (!(statm >> pages)) return 0;
    return static_cast<SIZE_T>(pages) * static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
}

// The memory the system can hand out without writing anything to disk first: free
// memory and the file cache it may drop, as Windows counts its free and standby pages.
// Zero when the system does not say.
SIZE_T SystemAvailableMemory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string name;
    unsigned long long kilobytes = 0;
    std::string unit;
    // Reads each line as name, number and unit ("MemAvailable: 123 kB") and converts the kilobytes
    // to bytes.
    while (meminfo >> name >> kilobytes >> unit)
        if (name == "MemAvailable:")
            return static_cast<SIZE_T>(kilobytes) * 1024;
    return 0;
}

// Zero means no override. It is atomic because GlobalMemoryStatus reads it without any lock.
std::atomic<SIZE_T> g_reportedAvailablePhysical{0};

}  // namespace

void corvale::SetReportedAvailablePhysicalMemory(SIZE_T bytes) { g_reportedAvailablePhysical = bytes; }

void GetSystemInfo(LPSYSTEM_INFO info) {
    if (!info) return;
    std::memset(info, 0, sizeof(*info));
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // Clamped to 1..32 so the mask fits 32 bits: 4 processors give 0xF, and 32 give all ones
    // without a 32-bit shift.
    if (processors < 1) processors = 1;
    if (processors > 32) processors = 32;
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    // Uses the host's real page size; the addresses and granularity are fixed 32-bit values
    // instead.
    info->dwPageSize = static_cast<DWORD>(sysconf(_SC_PAGESIZE));
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(kLowestUserAddress);
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(kHighestUserAddress);
    info->dwNumberOfProcessors = static_cast<DWORD>(processors);
    info->dwActiveProcessorMask = processors >= 32 ? 0xFFFFFFFFu : ((DWORD_PTR{1} << processors) - 1);
    info->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
    info->dwAllocationGranularity = kAllocationGranularity;
    info->wProcessorLevel = 6;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status) {
    if (!status) return;
    std::memset(status, 0, sizeof(*status));
    status->dwLength = sizeof(MEMORYSTATUS);
    struct sysinfo machine {};
    // When sysinfo fails, only dwLength is set and every other field stays zero.
    if (sysinfo(&machine) != 0) return;
    // sysinfo counts in units of mem_unit bytes; a zero unit is taken as 1.
    const SIZE_T unit = machine.mem_unit ? machine.mem_unit : 1;
    status->dwTotalPhys = static_cast<SIZE_T>(machine.totalram) * unit;
    const SIZE_T available = SystemAvailableMemory();
    // MemAvailable is preferred and capped at the total; without it, free plus buffer memory is
    // used. A reported override, also capped, wins over both.
    status->dwAvailPhys = available > 0 ? std::min(available, status->dwTotalPhys)
                                        : static_cast<SIZE_T>(machine.freeram + machine.bufferram) * unit;
    if (const SIZE_T reported = g_reportedAvailablePhysical)
        status->dwAvailPhys = std::min(reported, status->dwTotalPhys);
    // Page-file figures are physical memory plus swap.
    status->dwTotalPageFile = status->dwTotalPhys + static_cast<SIZE_T>(machine.totalswap) * unit;
    status->dwAvailPageFile = status->dwAvailPhys + static_cast<SIZE_T>(machine.freeswap) * unit;
    // Guarded against a zero total; for example, 8 GiB total and 2 GiB available give a load of
    // 75.
    if (status->dwTotalPhys > 0)
        status->dwMemoryLoad =
            static_cast<DWORD>((status->dwTotalPhys - status->dwAvailPhys) * 100 / status->dwTotalPhys);
    status->dwTotalVirtual = kUserAddressSpace;
    const SIZE_T used = ProcessVirtualSize();
    // Clamped to 0 when the process maps more than the 2 GB space, which a 64-bit process can.
    status->dwAvailVirtual = used < kUserAddressSpace ? kUserAddressSpace - used : 0;
}
