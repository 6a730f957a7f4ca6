/*
 * Lists the current process's thread ids. The numeric entries of /proc/self/task are read once,
 * when the snapshot is made, and kept in a kernel object behind the handle. Thread32First and
 * Thread32Next share FillNext, which rewinds or advances a cursor stored in the snapshot, so
 * threads that start or exit later are not seen. OpenThread, SuspendThread and ResumeThread always
 * fail.
 */
#include "platform/shell/toolhelp.h"

#include <dirent.h>

#include <cstdlib>
#include <vector>

#include "platform/core/process_api.h"
#include "platform/core/win_error.h"

namespace corvale::shell {
namespace {

class ThreadSnapshot : public KernelObject {
public:
    std::vector<DWORD> threadIds;
    // This is the index of the next id to hand out; it is rewound by Thread32First.
    size_t next = 0;
};

std::vector<DWORD> CurrentThreadIds() {
    std::vector<DWORD> ids;
    DIR* tasks = ::opendir("/proc/self/task");
    // If the directory cannot be read, the snapshot is empty and Thread32First reports
    // ERROR_NO_MORE_FILES.
    if (!tasks) return ids;
    while (dirent* entry = ::readdir(tasks)) {
        char* end = nullptr;
        unsigned long id = std::strtoul(entry->d_name, &end, 10);
        // "." and ".." fail this full-number test, because end must move and then stop on the NUL,
        // so they are skipped.
        if (end != entry->d_name && *end == '\0') ids.push_back(static_cast<DWORD>(id));
    }
    ::closedir(tasks);
    return ids;
}

BOOL FillNext(HANDLE snapshot, LPTHREADENTRY32 entry, bool restart) {
    auto threads = KernelObjectAs<ThreadSnapshot>(snapshot);
    if (!threads) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!entry || entry->dwSize < kThreadEntry32Size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Calling Thread32First again starts the list over.
    if (restart) threads->next = 0;
    if (threads->next >= threads->threadIds.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    entry->cntUsage = 0;
    // The cursor moves only on success; after ERROR_NO_MORE_FILES it stays at the end.
    entry->th32ThreadID = threads->threadIds[threads->next++];
    entry->th32OwnerProcessID = GetCurrentProcessId();
    entry->tpBasePri = THREAD_BASE_PRIORITY_NORMAL;
    entry->tpDeltaPri = 0;
    entry->dwFlags = 0;
    return TRUE;
}

}  // namespace
}  // namespace corvale::shell

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
    // processId is ignored. Other flag bits may be present as long as TH32CS_SNAPTHREAD is set.
    if (!(flags & TH32CS_SNAPTHREAD)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    auto snapshot = std::make_shared<corvale::shell::ThreadSnapshot>();
    snapshot->threadIds = corvale::shell::CurrentThreadIds();
    HANDLE handle = corvale::NewKernelHandle(snapshot);
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

BOOL Thread32First(HANDLE snapshot, LPTHREADENTRY32 entry) { return corvale::shell::FillNext(snapshot, entry, true); }
BOOL Thread32Next(HANDLE snapshot, LPTHREADENTRY32 entry) { return corvale::shell::FillNext(snapshot, entry, false); }

HANDLE OpenThread(DWORD, BOOL, DWORD) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
}

DWORD SuspendThread(HANDLE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
}

DWORD ResumeThread(HANDLE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
}
