/*
 * Checks thread snapshots. CreateToolhelp32Snapshot with TH32CS_SNAPTHREAD gives a handle that
 * Thread32First and Thread32Next walk through the current process's threads. The walk ends with
 * ERROR_NO_MORE_FILES. Other snapshot kinds, a short entry size, a closed handle and thread
 * suspension each fail with the value the test expects.
 */
#include "platform/shell/toolhelp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "platform/core/process_api.h"
#include "platform/core/win_error.h"

namespace {

// Collects thread ids from one snapshot. The entry's dwSize must be set to kThreadEntry32Size
// before the first call.
std::set<DWORD> SnapshotThreads() {
    std::set<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
    THREADENTRY32 entry{};
    entry.dwSize = kThreadEntry32Size;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        EXPECT_EQ(entry.th32OwnerProcessID, GetCurrentProcessId());
        ids.insert(entry.th32ThreadID);
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(CloseHandle(snapshot));
    return ids;
}

TEST(Toolhelp, SnapshotHoldsTheProcessThreads) {
    std::atomic<DWORD> otherId{0};
    std::atomic<bool> stop{false};
    // The helper thread spins until the snapshot is taken, so it is alive and must be listed. The
    // main thread waits for the helper's id before taking the snapshot.
    std::thread other([&] {
        otherId = GetCurrentThreadId();
        while (!stop) std::this_thread::yield();
    });
    while (otherId == 0) std::this_thread::yield();
    std::set<DWORD> ids = SnapshotThreads();
    stop = true;
    other.join();
    EXPECT_TRUE(ids.count(GetCurrentThreadId()));
    EXPECT_TRUE(ids.count(otherId.load()));
}

TEST(Toolhelp, FailureValues) {
    EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry{};
    // A dwSize of 12 is too small for an entry, so the walk fails with ERROR_INSUFFICIENT_BUFFER.
    entry.dwSize = 12;
    EXPECT_FALSE(Thread32First(snapshot, &entry));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    CloseHandle(snapshot);
    entry.dwSize = kThreadEntry32Size;
    EXPECT_FALSE(Thread32First(snapshot, &entry)) << "a closed snapshot is no snapshot";
    // OpenThread gives null here, and SuspendThread on null returns its failure value, -1 cast to
    // DWORD.
    EXPECT_EQ(OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetCurrentThreadId()), nullptr);
    EXPECT_EQ(SuspendThread(nullptr), static_cast<DWORD>(-1));
}

}  // namespace
