/*
 * Tests the Windows-style synchronisation objects: named and unnamed mutexes, events, waits on one
 * or many handles, and file mappings of shared memory. Named objects are shared between processes,
 * so many tests fork a child with InChild and read what the child saw from its exit status. Names
 * belong to the current home and form one space shared across object kinds. The tests also fix the
 * error codes for invalid use, what a dead holder leaves behind, and how creation fails on a full
 * disk.
 */
#include "platform/core/sync_objects.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/win_error.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_home.h"

namespace {

// Runs `body` in a child process and returns its exit status (or -signal).
template <typename Body> int InChild(Body body) {
    // The child runs body and leaves with _exit, which skips the exit handlers it copied from the
    // parent. The parent gets the exit code, or -SIGKILL when the child was killed by that signal.
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(NamedMutexTest, SecondCreateOfOneNameReportsAlreadyExists) {
    HANDLE first = CreateMutex(nullptr, FALSE, "Sync_Test_Mutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    // A second create of an existing name succeeds but returns a distinct handle and sets
    // ERROR_ALREADY_EXISTS, while the first create sets ERROR_SUCCESS.
    HANDLE second = CreateMutex(nullptr, FALSE, "Sync_Test_Mutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_NE(first, second);
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(first));
}

TEST(NamedMutexTest, ObjectGoesAwayWithItsLastHandle) {
    HANDLE mutex = CreateMutex(nullptr, FALSE, "Sync_Short_Lived");
    ASSERT_NE(mutex, nullptr);
    CloseHandle(mutex);
    // Closing the only handle removes the named object, so opening it fails with
    // ERROR_FILE_NOT_FOUND and the next create counts as new.
    EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, "Sync_Short_Lived"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    mutex = CreateMutex(nullptr, FALSE, "Sync_Short_Lived");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(mutex);
}

TEST(NamedMutexTest, OwnershipIsRecursiveAndOnlyTheOwnerReleases) {
    HANDLE mutex = CreateMutex(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    // The creator already owns the mutex, so its wait succeeds at once and adds a second
    // ownership. Two releases are then needed, and a third fails with ERROR_NOT_OWNER.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD otherThreadResult = 0;
    BOOL otherThreadRelease = TRUE;
    // The other thread times out after 20 ms and cannot release a mutex it does not own.
    std::thread other([&] {
        otherThreadResult = WaitForSingleObject(mutex, 20);
        otherThreadRelease = ReleaseMutex(mutex);
    });
    other.join();
    EXPECT_EQ(otherThreadResult, static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(otherThreadRelease);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    CloseHandle(mutex);
}

TEST(NamedMutexTest, TwoProcessesShareOneMutex) {
    HANDLE mutex = CreateMutex(nullptr, TRUE, "Sync_Shared_Mutex");
    ASSERT_NE(mutex, nullptr);
    // While the parent owns it, the child cannot take it; afterwards it can.
    int whileOwned = InChild([] {
        HANDLE child = OpenMutex(SYNCHRONIZE, FALSE, "Sync_Shared_Mutex");
        // The child exits with 0 when the expectation holds; each other number marks the step that
        // failed.
        return child && WaitForSingleObject(child, 10) == WAIT_TIMEOUT ? 0 : 1;
    });
    EXPECT_EQ(whileOwned, 0);
    // Only after this release can the child's wait succeed; the child's create of the existing
    // name must report ERROR_ALREADY_EXISTS.
    ASSERT_TRUE(ReleaseMutex(mutex));
    int afterRelease = InChild([] {
        HANDLE child = CreateMutex(nullptr, FALSE, "Sync_Shared_Mutex");
        if (!child || GetLastError() != ERROR_ALREADY_EXISTS)
            return 2;
        if (WaitForSingleObject(child, 1000) != WAIT_OBJECT_0)
            return 3;
        return ReleaseMutex(child) ? 0 : 4;
    });
    EXPECT_EQ(afterRelease, 0);
    CloseHandle(mutex);
}

TEST(NamedMutexTest, OwnerThatDiesLeavesTheMutexAbandoned) {
    HANDLE mutex = CreateMutex(nullptr, FALSE, "Sync_Abandoned");
    ASSERT_NE(mutex, nullptr);
    int status = InChild([] {
        HANDLE child = OpenMutex(SYNCHRONIZE, FALSE, "Sync_Abandoned");
        if (!child || WaitForSingleObject(child, 0) != WAIT_OBJECT_0)
            return 1;
        // The child dies while it owns the mutex, without releasing it.
        raise(SIGKILL);
        return 2;
    });
    EXPECT_EQ(status, -SIGKILL);
    // The next waiter gets WAIT_ABANDONED instead of WAIT_OBJECT_0 and owns the mutex, so the
    // release after it succeeds.
    EXPECT_EQ(WaitForSingleObject(mutex, 1000), static_cast<DWORD>(WAIT_ABANDONED));
    // The abandoned mutex now belongs to this thread and works as before.
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST(NamedObjectTest, SameNameInTwoHomesDoesNotCollide) {
    HANDLE here = CreateMutex(nullptr, FALSE, "Sync_Home_Bound");
    ASSERT_NE(here, nullptr);
    int status = InChild([] {
        // A different home is active in the child, so the same name creates a fresh object and the
        // error stays ERROR_SUCCESS.
        corvale::test::TempHome otherHome;
        HANDLE there = CreateMutex(nullptr, FALSE, "Sync_Home_Bound");
        return there && GetLastError() == ERROR_SUCCESS ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    CloseHandle(here);
}

TEST(NamedObjectTest, NamesAreOneSpaceAcrossKinds) {
    HANDLE mutex = CreateMutex(nullptr, FALSE, "Sync_One_Space");
    ASSERT_NE(mutex, nullptr);
    // An event cannot be created under a mutex's name: the call returns null with
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, "Sync_One_Space"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The local and global prefixes name the same object; other backslashes are invalid.
    HANDLE local = OpenMutex(SYNCHRONIZE, FALSE, "Local\\Sync_One_Space");
    EXPECT_NE(local, nullptr);
    CloseHandle(local);
    EXPECT_EQ(CreateMutex(nullptr, FALSE, "Sync\\Sub"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    CloseHandle(mutex);
}

TEST(NamedObjectTest, NamesWithAnyCharactersStayDistinct) {
    // The two names differ by swapping a slash with the text %2F, so any handling of names that
    // turned one into the other would make the second create report ERROR_ALREADY_EXISTS.
    HANDLE a = CreateMutex(nullptr, FALSE, "Sync name/with:odd%2F");
    HANDLE b = CreateMutex(nullptr, FALSE, "Sync name%2Fwith:odd/");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    CloseHandle(a);
    CloseHandle(b);
}

TEST(EventTest, AutoResetWakesOneWaitManualResetStays) {
    HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(automatic, nullptr);
    ASSERT_NE(manual, nullptr);
    // The auto-reset event starts signalled: the first zero-timeout wait takes the signal and the
    // second times out. The manual-reset event stays signalled across waits until ResetEvent.
    EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(automatic);
    CloseHandle(manual);
}

TEST(EventTest, SetFromAnotherProcessWakesTheWaiter) {
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, "Sync_Wake_Event");
    ASSERT_NE(event, nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The child sets the event through its own handle, and the parent's wait of up to 5
        // seconds ends with WAIT_OBJECT_0.
        HANDLE child = OpenEvent(EVENT_MODIFY_STATE, FALSE, "Sync_Wake_Event");
        _exit(child && SetEvent(child) ? 0 : 1);
    }
    EXPECT_EQ(WaitForSingleObject(event, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    CloseHandle(event);
}

TEST(WaitTest, WaitForAnyGivesTheLowestSignalledIndex) {
    HANDLE events[3] = {CreateEvent(nullptr, TRUE, FALSE, nullptr), CreateEvent(nullptr, TRUE, TRUE, nullptr),
                        CreateEvent(nullptr, TRUE, TRUE, nullptr)};
    // Wait-any returns WAIT_OBJECT_0 plus the lowest signalled index, here 1 because event 0 is
    // unset. Wait-all times out until event 0 is set too, then returns WAIT_OBJECT_0.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(events[0]);
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    for (HANDLE event : events)
        CloseHandle(event);
}

TEST(WaitTest, WaitForAllTakesNothingWhenOneIsMissing) {
    HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    HANDLE unset = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE both[2] = {automatic, unset};
    // Wait-all with one unset event times out after 5 ms.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 5), static_cast<DWORD>(WAIT_TIMEOUT));
    // The auto-reset event taken during the attempt was given back.
    EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(automatic);
    CloseHandle(unset);
}

TEST(WaitTest, HandlesOneCannotWaitOnFail) {
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, nullptr);
    // A mapping handle cannot be waited on, nor can null; both give WAIT_FAILED, and so does a
    // count of zero handles.
    EXPECT_EQ(WaitForSingleObject(mapping, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    HANDLE none[1] = {nullptr};
    EXPECT_EQ(WaitForMultipleObjects(0, none, FALSE, 0), WAIT_FAILED);
    CloseHandle(mapping);
}

TEST(FileMappingTest, TwoProcessesSeeOneMemory) {
    // 70000 bytes span two 65536-byte granules, which lets the child map a view in the second one.
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_COMMIT, 0, 70000,
                                       "Sync_Shared_Map");
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    auto* words = static_cast<DWORD*>(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words[0], 0u); // fresh memory is zero
    words[0] = 41;
    int status = InChild([] {
        // The child asks for only 16 bytes under the same name, reads the parent's 41, and writes
        // back through two views.
        HANDLE child = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, "Sync_Shared_Map");
        if (!child || GetLastError() != ERROR_ALREADY_EXISTS)
            return 1;
        // The existing object keeps its own size: the second granule is there.
        auto* tail = static_cast<DWORD*>(MapViewOfFile(child, FILE_MAP_WRITE, 0, 65536, 4));
        auto* head = static_cast<DWORD*>(MapViewOfFile(child, FILE_MAP_WRITE, 0, 0, 4));
        if (!tail || !head || head[0] != 41)
            return 2;
        head[0] = 42;
        tail[0] = 7;
        return UnmapViewOfFile(head) && UnmapViewOfFile(tail) ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(words[0], 42u);
    // The child's writes show in the parent's view: 42 at the start and 7 at word 16384, which is
    // byte 65536.
    EXPECT_EQ(words[65536 / 4], 7u);
    EXPECT_TRUE(FlushViewOfFile(words, 8));
    EXPECT_TRUE(UnmapViewOfFile(words));
    // Unmapping the same address a second time fails.
    EXPECT_FALSE(UnmapViewOfFile(words));
    CloseHandle(mapping);
}

TEST(FileMappingTest, AViewKeepsTheObjectAfterCloseHandle) {
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "Sync_View_Keeps");
    auto* bytes = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(bytes, nullptr);
    std::strcpy(bytes, "kept");
    // Closing the only handle does not end the object while a view is mapped, so the name still
    // opens and shows the text. Once both views are unmapped and the last handle is closed, the
    // name no longer opens.
    CloseHandle(mapping);
    HANDLE again = OpenFileMapping(FILE_MAP_READ, FALSE, "Sync_View_Keeps");
    ASSERT_NE(again, nullptr);
    auto* view = static_cast<char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
    EXPECT_STREQ(view, "kept");
    UnmapViewOfFile(view);
    UnmapViewOfFile(bytes);
    CloseHandle(again);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, "Sync_View_Keeps"), nullptr);
}

// Describes one MapViewOfFile case: the object's protection, the access asked for, the view offset
// and length (0 meaning to the end), and the error expected.
struct ViewCase {
    const char* what;
    DWORD protect;
    DWORD access;
    DWORD offset;
    SIZE_T bytes;
    DWORD error; // ERROR_SUCCESS when the view is expected
};

TEST(FileMappingTest, ViewsOutsideTheObjectOrItsRightsFail) {
    // Each object is 131072 bytes, two granules of 65536. A view of the second granule fits
    // exactly, one byte more fails, and an offset at the end fails even with length 0. An offset
    // of 4096 is off the granularity. A copy view is allowed on a read-only object, while a write
    // view is not.
    const ViewCase cases[] = {
        {"whole object", PAGE_READWRITE, FILE_MAP_WRITE, 0, 0, ERROR_SUCCESS},
        {"exactly to the end", PAGE_READWRITE, FILE_MAP_READ, 65536, 65536, ERROR_SUCCESS},
        {"one byte past the end", PAGE_READWRITE, FILE_MAP_READ, 65536, 65537, ERROR_ACCESS_DENIED},
        {"offset at the end", PAGE_READWRITE, FILE_MAP_READ, 131072, 0, ERROR_ACCESS_DENIED},
        {"offset off the granularity", PAGE_READWRITE, FILE_MAP_READ, 4096, 16, ERROR_MAPPED_ALIGNMENT},
        {"writing a read-only object", PAGE_READONLY, FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
        {"copy of a read-only object", PAGE_READONLY, FILE_MAP_COPY, 0, 0, ERROR_SUCCESS},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.what);
        HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, c.protect, 0, 131072, nullptr);
        ASSERT_NE(mapping, nullptr);
        LPVOID view = MapViewOfFile(mapping, c.access, 0, c.offset, c.bytes);
        if (c.error == ERROR_SUCCESS) {
            EXPECT_NE(view, nullptr);
            UnmapViewOfFile(view);
        } else {
            EXPECT_EQ(view, nullptr);
            EXPECT_EQ(GetLastError(), c.error);
        }
        CloseHandle(mapping);
    }
}

TEST(FileMappingTest, CreationArgumentsAreChecked) {
    // A zero size with no file fails with ERROR_INVALID_PARAMETER; the protection value 0x40 and a
    // null file handle also fail, with no error code checked.
    EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, "Sync_Zero"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, 0x40, 0, 16, nullptr), nullptr);
    EXPECT_EQ(CreateFileMapping(nullptr, nullptr, PAGE_READWRITE, 0, 16, nullptr), nullptr);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, "Sync_Never_Made"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(NamedObjectTest, ObjectLeftByDeadProcessesIsNew) {
    int status = InChild([] {
        HANDLE child = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, "Sync_Left_Behind");
        auto* words = static_cast<DWORD*>(MapViewOfFile(child, FILE_MAP_WRITE, 0, 0, 0));
        if (!words)
            return 1;
        words[0] = 99;
        raise(SIGKILL); // dies holding it: nobody closes the object
        return 2;
    });
    ASSERT_EQ(status, -SIGKILL);
    // The child was killed with the object mapped and never closed, yet a new create of the name
    // reports ERROR_SUCCESS, and its memory reads 0, not the child's 99.
    HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, "Sync_Left_Behind");
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    auto* words = static_cast<DWORD*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words[0], 0u);
    UnmapViewOfFile(words);
    CloseHandle(mapping);
}

// Named objects keep their state in files below the home. On a full disk the creation
// fails with an error the caller can act on: a file left sparse would raise SIGBUS at
// the first write through its mapping instead, ending the program.
TEST(NamedObjectTest, CreationOnAFullDiskFailsWithDiskFull) {
    // Each object kind is created in its own child on the full file system at the home path. A
    // child returns 2 when it cannot mount one, and the parent then skips the test.
    corvale::test::TempHome home;
    struct Case {
        const char* name;
        HANDLE (*create)(const char* name);
    };
    const Case cases[] = {
        {"Sync_Full_Mutex", [](const char* name) { return CreateMutex(nullptr, TRUE, name); }},
        {"Sync_Full_Event", [](const char* name) { return CreateEvent(nullptr, TRUE, FALSE, name); }},
        {"Sync_Full_Map",
         [](const char* name) {
             // 1 << 20 bytes is 1 MiB, which cannot fit on the full file system.
             return CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1 << 20, name);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = InChild([&] {
            if (!corvale::test::MountFullFileSystem(home.path()))
                return 2;
            HANDLE object = c.create(c.name);
            if (object != nullptr || GetLastError() != ERROR_DISK_FULL)
                return 1;
            // The failed object leaves no file behind.
            const std::string file = home.path() + "/run/objects/o_" + c.name;
            // The object's file would be run/objects/o_ plus the name under the home; access
            // failing means no file was left.
            return ::access(file.c_str(), F_OK) != 0 ? 0 : 3;
        });
        if (status == 2)
            GTEST_SKIP() << "this system lets a process mount no file system of its own";
        EXPECT_EQ(status, 0);
    }
}

} // namespace
