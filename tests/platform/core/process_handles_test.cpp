/*
 * Checks the Windows-style process handle calls against real POSIX processes. A handle from
 * OpenProcess reports STILL_ACTIVE through GetExitCodeProcess while the process runs, and a real
 * exit code once it has ended. The tests also fix the error codes left in GetLastError after a
 * handle is closed and after a pid can no longer be opened.
 */
#include "platform/core/process_handles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/core/process_api.h"
#include "platform/core/win_error.h"

namespace {

TEST(ProcessHandles, ARunningProcessIsStillActive) {
    HANDLE self = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, GetCurrentProcessId());
    ASSERT_NE(nullptr, self);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(self, &code));
    EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);
    EXPECT_TRUE(CloseHandle(self));
    // After CloseHandle the same handle value is rejected, and the failure sets
    // ERROR_INVALID_HANDLE.
    EXPECT_FALSE(GetExitCodeProcess(self, &code)) << "a closed handle";
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

// A process that ended, whether reaped or still waiting for its parent, no longer runs.
TEST(ProcessHandles, AKilledChildEndsAndGivesItsExitCode) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child blocks here until a signal arrives; the SIGKILL sent below ends it, so _exit
        // is not reached in this test.
        pause();
        _exit(0);
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(child));
    ASSERT_NE(nullptr, process);
    kill(child, SIGKILL);
    siginfo_t info{};
    // WNOWAIT waits for the death without reaping it, so the child stays a zombie and the next
    // checks see an ended process whose pid still exists.
    waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
    DWORD code = STILL_ACTIVE;
    ASSERT_TRUE(GetExitCodeProcess(process, &code)) << "a child's status is known";
    EXPECT_NE(static_cast<DWORD>(STILL_ACTIVE), code);
    EXPECT_EQ(nullptr, OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(child)))
        << "an ended process waiting to be reaped has nothing to open";
    // Reaping frees the pid, so opening it now fails with ERROR_INVALID_PARAMETER.
    waitpid(child, nullptr, 0);
    EXPECT_EQ(nullptr, OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(child)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError());
    CloseHandle(process);
}

}  // namespace
