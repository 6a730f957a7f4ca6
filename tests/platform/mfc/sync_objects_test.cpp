/*
 * Checks the synchronisation wrappers from outside. A named mutex held in one process keeps a
 * forked child that opens the same name from taking it. Single and multi locks give back what they
 * hold when they are destroyed. Waits on unset events time out, and a wait-for-any lock marks only
 * the object that was signalled.
 */
#include "platform/mfc/sync_objects.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

TEST(CMutexTest, NamedMutexIsSharedWithAnotherProcess) {
    CMutex mutex(FALSE, "Wrapped_Mutex");
    CSingleLock lock(&mutex, TRUE);
    ASSERT_TRUE(lock.IsLocked());
    // The child opens the mutex by its name and exits with 1 if it got it within 10 ms. Status 0
    // therefore means the parent's hold was seen across the process boundary.
    pid_t pid = fork();
    if (pid == 0) {
        CMutex child(FALSE, "Wrapped_Mutex");
        CSingleLock childLock(&child);
        // _exit ends the forked copy without running the test runner's exit handlers or flushing
        // its buffers a second time.
        _exit(childLock.Lock(10) ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked());
}

TEST(CSingleLockTest, ReleasesWhatItHoldsWhenDestroyed) {
    CMutex mutex;
    {
        CSingleLock lock(&mutex, TRUE);
        EXPECT_TRUE(lock.IsLocked());
    }
    // The mutex is tried from another thread. That thread gets it within 1000 ms only if the
    // destructor of the scoped lock released it.
    BOOL otherThreadGotIt = FALSE;
    std::thread other([&] {
        CSingleLock lock(&mutex);
        otherThreadGotIt = lock.Lock(1000);
    });
    other.join();
    EXPECT_TRUE(otherThreadGotIt);
}

TEST(CSingleLockTest, TimesOutOnAnUnsetEvent) {
    CEvent event(FALSE, TRUE);
    CSingleLock lock(&event);
    // The event is manual-reset and starts unset, so a 5 ms wait fails and the lock is not marked
    // held.
    EXPECT_FALSE(lock.Lock(5));
    EXPECT_FALSE(lock.IsLocked());
    event.SetEvent();
    EXPECT_TRUE(lock.Lock(0));
    // The event is reset again before Unlock, so the event's state is left as the test found it.
    event.ResetEvent();
    EXPECT_TRUE(lock.Unlock());
}

TEST(CMultiLockTest, WaitForAnyMarksOnlyTheSignalledObject) {
    CEvent first(FALSE, TRUE);
    CEvent second(TRUE, TRUE);
    CSyncObject* objects[] = {&first, &second};
    CMultiLock lock(objects, 2);
    // Only index 1 is set, so wait-for-any returns WAIT_OBJECT_0 + 1 and marks just that slot.
    // Index 2 is past the two objects and reads as not locked.
    EXPECT_EQ(lock.Lock(0, FALSE), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    EXPECT_FALSE(lock.IsLocked(0));
    EXPECT_TRUE(lock.IsLocked(1));
    EXPECT_FALSE(lock.IsLocked(2));
    // Wait-all times out while the first event is unset. It succeeds with WAIT_OBJECT_0 once both
    // are set.
    EXPECT_EQ(lock.Lock(0, TRUE), static_cast<DWORD>(WAIT_TIMEOUT));
    first.SetEvent();
    EXPECT_EQ(lock.Lock(0, TRUE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(lock.IsLocked(0));
    // With 0xFF as the third argument, the wrapper reports WAIT_FAILED instead of an answer about
    // the events.
    EXPECT_EQ(lock.Lock(0, TRUE, 0xFF), WAIT_FAILED);
}

TEST(CMultiLockTest, GivesMutexesBackWhenDestroyed) {
    CMutex a;
    CMutex b;
    CSyncObject* objects[] = {&a, &b};
    {
        // The third argument TRUE takes both mutexes at construction. After the scope ends, a
        // wait-all from another thread must get both within 1000 ms.
        CMultiLock lock(objects, 2, TRUE);
        EXPECT_TRUE(lock.IsLocked(0));
        EXPECT_TRUE(lock.IsLocked(1));
    }
    BOOL otherThreadGotBoth = FALSE;
    std::thread other([&] {
        CMultiLock lock(objects, 2);
        otherThreadGotBoth = lock.Lock(1000, TRUE) == WAIT_OBJECT_0;
    });
    other.join();
    EXPECT_TRUE(otherThreadGotBoth);
}

} // namespace
