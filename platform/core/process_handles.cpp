#include "platform/core/process_handles.h"

#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>

#include "platform/core/process_api.h"
#include "platform/core/win_error.h"

namespace {

class ProcessObject : public corvale::KernelObject {
  public:
    explicit ProcessObject(pid_t pid) : pid(pid) {}
    const pid_t pid;
};

// A process runs while it exists and is not a zombie waiting to be reaped.
bool IsRunning(pid_t pid) {
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno != EPERM))
        return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    // The state follows the command name, which is in parentheses and may hold blanks.
    const size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || (line[close + 2] != 'Z' && line[close + 2] != 'X');
}

}  // namespace

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
    const auto pid = static_cast<pid_t>(processId);
    if (!IsRunning(pid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return corvale::NewKernelHandle(std::make_shared<ProcessObject>(pid));
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    auto object = corvale::KernelObjectAs<ProcessObject>(process);
    if (!object || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (IsRunning(object->pid)) {
        *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    // A child's status is read without reaping it: whoever waits for it still can.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(object->pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == object->pid) {
        *exitCode = info.si_code == CLD_EXITED ? static_cast<DWORD>(info.si_status) : 1;
        return TRUE;
    }
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
