/*
 * Records each WinHelpA call (window, file name or an empty string for null, command, data) in a
 * process-wide list guarded by one mutex, then fails with ERROR_FILE_NOT_FOUND;
 * RecordedHelpRequests hands out that list and ResetHelpRequests empties it.
 */
#include "platform/user/help.h"

#include <mutex>

#include "platform/core/win_error.h"

namespace corvale::user {
namespace {
std::mutex& HelpMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::vector<HelpRequest>& Requests() {
    static auto* requests = new std::vector<HelpRequest>;
    return *requests;
}
}  // namespace

const std::vector<HelpRequest>& RecordedHelpRequests() { return Requests(); }

void ResetHelpRequests() {
    std::lock_guard lock(HelpMutex());
    Requests().clear();
}

}  // namespace corvale::user

BOOL WinHelpA(HWND hwnd, LPCSTR helpFile, UINT command, ULONG_PTR data) {
    {
        std::lock_guard lock(corvale::user::HelpMutex());
        corvale::user::Requests().push_back({hwnd, helpFile ? helpFile : "", command, data});
    }
    // No help viewer exists on this system.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}
