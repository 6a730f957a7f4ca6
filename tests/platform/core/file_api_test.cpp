/*
 * Checks a Windows-style file API over POSIX files: CreateFile dispositions and last-error values,
 * share modes within and across processes, reading, writing and seeking, attributes, wildcard
 * searches, copies, moves, folders, file times, range locks and paths on drive C:. Each FileApi
 * test gets a fresh temporary folder from SetUp and loses it in TearDown. Win builds backslash
 * paths for the calls under test, while Linux builds slash paths for Write, Read, Exists and
 * std::filesystem, so each outcome is checked outside the API. Last errors are read through Err
 * straight after the call they belong to, since a later API call may replace them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/file_api.h"
#include "tests/support/temp_home.h"

namespace {

// Fixture giving each test a folder of its own and helpers that reach it both through the API
// under test and directly.
class FileApi : public ::testing::Test {
  protected:
    // A new folder per test keeps names such as d0 or shared.txt from colliding between tests.
    void SetUp() override { m_folder = corvale::test::MakeTempFolder("file-api-"); }
    // Owner rights are added back before removal so remove_all can clear the folder even if a test
    // narrowed them; errors go to ignored so teardown never throws.
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }

    // Windows-style name below the test folder: "dir\file" keeps its backslashes.
    std::string Win(const std::string& relative) const { return m_folder + "\\" + relative; }
    // Slash path for direct access through std::filesystem and fstreams, which check results
    // without going through the API.
    std::string Linux(const std::string& relative) const { return m_folder + "/" + relative; }

    // Creates or truncates the file and writes content as raw bytes.
    void Write(const std::string& relative, const std::string& content) const {
        std::ofstream(Linux(relative), std::ios::binary) << content;
    }
    // Reads the whole file; a missing file gives an empty string.
    std::string Read(const std::string& relative) const {
        std::ifstream in(Linux(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(Linux(relative)); }

    std::string m_folder;
};

// Short name for GetLastError, read right after the call whose error is checked.
DWORD Err() {
    return GetLastError();
}

} // namespace

// Each disposition is tried with and without an existing file holding "hello"; the table gives
// whether the open succeeds, the last error and what the file holds afterwards.
TEST_F(FileApi, DispositionsGiveWindowsResultsAndErrors) {
    struct Case {
        DWORD disposition;
        bool fileBefore;
        bool opens;
        DWORD lastError;
        std::string contentAfter; // "-" when no file should exist
    };
    // CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file yet set ERROR_ALREADY_EXISTS;
    // CREATE_ALWAYS and TRUNCATE_EXISTING empty it, while CREATE_NEW refuses it with
    // ERROR_FILE_EXISTS. OPEN_EXISTING and TRUNCATE_EXISTING never create a file.
    const Case cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "hello"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "hello"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "hello"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "-"},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    int row = 0;
    for (const Case& c : cases) {
        // Each row gets its own name, d0 to d9, so one row's file cannot change how the next row
        // starts.
        const std::string name = "d" + std::to_string(row++);
        if (c.fileBefore)
            Write(name, "hello");
        // Seeding the last error shows that a successful open writes ERROR_SUCCESS or
        // ERROR_ALREADY_EXISTS itself rather than leaving the earlier value.
        SetLastError(0xBAD);
        HANDLE h = CreateFile(Win(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = Err();
        // row has already been incremented, so messages count rows from 1.
        EXPECT_EQ(c.opens, h != INVALID_HANDLE_VALUE) << "row " << row;
        EXPECT_EQ(c.lastError, error) << "row " << row << " disposition " << c.disposition;
        if (h != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(h));
        }
        // "-" marks rows after which no file may exist; Read gives an empty string for a missing
        // file and could not tell it from an empty one.
        if (c.contentAfter == "-") {
            EXPECT_FALSE(Exists(name)) << "row " << row;
        }
        else
            EXPECT_EQ(c.contentAfter, Read(name)) << "row " << row;
    }
}

// A missing parent folder gives ERROR_PATH_NOT_FOUND rather than ERROR_FILE_NOT_FOUND, for opening
// and for creating alike.
TEST_F(FileApi, MissingFolderIsPathNotFound) {
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFile(Win("nowhere\\file.txt").c_str(), GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), Err());
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFile(Win("nowhere\\file.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_ALWAYS, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), Err());
    // An empty name is also treated as a path that cannot be found.
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFile("", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), Err());
}

TEST_F(FileApi, FolderCannotBeOpenedAsFile) {
    std::filesystem::create_directory(Linux("sub"));
    // Opening a folder as a file is refused with ERROR_ACCESS_DENIED.
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFile(Win("sub").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), Err());
}

TEST_F(FileApi, APipeOpensAtOnceAndEachKindOfFileTellsItsType) {
    Write("plain.txt", "text");
    ASSERT_EQ(0, ::mkfifo(Linux("pipe").c_str(), 0600));
    // The link makes the third case open /dev/zero through a symbolic link, so the type reported
    // is that of the link's target.
    ASSERT_EQ(0, ::symlink("/dev/zero", Linux("zero").c_str()));
    const struct {
        const char* name;
        DWORD type;
    } cases[] = {{"plain.txt", FILE_TYPE_DISK}, {"pipe", FILE_TYPE_PIPE}, {"zero", FILE_TYPE_CHAR}};
    for (const auto& c : cases) {
        // A pipe with no writer would hold an open that waits for one without end.
        HANDLE file = CreateFile(Win(c.name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file) << c.name;
        // A regular file reports FILE_TYPE_DISK, a FIFO FILE_TYPE_PIPE and a character device
        // FILE_TYPE_CHAR.
        EXPECT_EQ(c.type, GetFileType(file)) << c.name;
        CloseHandle(file);
    }
    // An invalid handle gives FILE_TYPE_UNKNOWN instead of failing.
    EXPECT_EQ(static_cast<DWORD>(FILE_TYPE_UNKNOWN), GetFileType(INVALID_HANDLE_VALUE));
}

// Share checks run both ways: the second open succeeds only if the first open's share mode allows
// the second's access and the second's share mode allows the first's access, so in the third row a
// reader sharing only reading refuses a writer.
TEST_F(FileApi, ShareModesConflictWithinTheProcess) {
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool secondOpens;
    };
    const DWORD R = GENERIC_READ, W = GENERIC_WRITE;
    const DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    // The rows with access 0 show that an open with neither read nor write access neither blocks
    // another open nor is blocked by one.
    const Case cases[] = {
        {R, SR, R, SR, true},           // two readers sharing reading
        {R, 0, R, SR, false},           // an exclusive reader keeps others out
        {R, SR, W, SR, false},          // a writer is refused by a reader that shares only reading
        {R, SR | SW, W, SR, true},      // the reader allows writers, the writer allows readers
        {W, SR, R, SR, false},          // the reader must share writing with the writer
        {W, SR, R, SR | SW, true},      // ...and then it may read
        {W, SR, W, SR | SW, false},     // the first writer did not share writing
        {W, SR | SW, W, SR | SW, true}, // writers sharing both
        {R | W, 0, R, SR | SW, false},  // exclusive
        {0, 0, R | W, 0, true},         // an open without data access conflicts with nothing
        {R, SR, 0, 0, true},
    };
    Write("shared.txt", "data");
    int row = 0;
    for (const Case& c : cases) {
        // Incremented first so messages name rows from 1.
        ++row;
        HANDLE first = CreateFile(Win("shared.txt").c_str(), c.firstAccess, c.firstShare, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, first) << "row " << row;
        HANDLE second = CreateFile(Win("shared.txt").c_str(), c.secondAccess, c.secondShare, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(c.secondOpens, second != INVALID_HANDLE_VALUE) << "row " << row;
        if (second == INVALID_HANDLE_VALUE) {
            // A share refusal must report ERROR_SHARING_VIOLATION, not some other error.
            EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), Err()) << "row " << row;
        }
        else
            CloseHandle(second);
        // Both handles close before the next row, so each row starts with no open on the file.
        CloseHandle(first);
    }
    // Once every handle is closed, the file is free again.
    HANDLE again = CreateFile(Win("shared.txt").c_str(), R | W, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, again);
    CloseHandle(again);
}

TEST_F(FileApi, RefusedCreateAlwaysLeavesTheFileIntact) {
    Write("keep.txt", "precious");
    // This reader shares nothing.
    HANDLE reader = CreateFile(Win("keep.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    // The share check comes before truncation, so the refused CREATE_ALWAYS leaves "precious" in
    // the file.
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFile(Win("keep.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), Err());
    EXPECT_EQ("precious", Read("keep.txt"));
    CloseHandle(reader);
}

TEST_F(FileApi, DeleteAndRenameRespectShareDelete) {
    Write("busy.txt", "x");
    HANDLE h = CreateFile(Win("busy.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                          nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // Without FILE_SHARE_DELETE an open handle blocks both deleting and renaming the file.
    EXPECT_FALSE(DeleteFile(Win("busy.txt").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), Err());
    EXPECT_FALSE(MoveFile(Win("busy.txt").c_str(), Win("moved.txt").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), Err());
    CloseHandle(h);

    h = CreateFile(Win("busy.txt").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                   OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // With FILE_SHARE_DELETE in the open, the name can be removed while the handle stays open, and
    // the file is gone from the folder at once.
    EXPECT_TRUE(DeleteFile(Win("busy.txt").c_str()));
    EXPECT_FALSE(Exists("busy.txt"));
    CloseHandle(h);
}

// Two threads each writing a file of their own and renaming it over one target, as two
// saves at once do: a rename frees the replaced file's inode, which the other thread's
// next new file may get at once; an open of that new file is never taken for an open of
// the target, so every rename succeeds.
TEST_F(FileApi, RenamesOverAFileNeverMeetTheOpensOfAFileThatReusedItsInode) {
    // 2000 rounds per thread make 4000 create-and-rename pairs in all, giving inode reuse many
    // chances to coincide with an open.
    constexpr int kRounds = 2000;
    std::atomic<int> failed{0};
    DWORD lastFailure = 0;
    auto saver = [&](char who) {
        for (int i = 0; i < kRounds; ++i) {
            // Names such as target.a0 and target.b0 are unique per thread and round, so CREATE_NEW
            // should never meet an existing file.
            const std::string temporary = Win(std::string("target.") + who + std::to_string(i));
            HANDLE h = CreateFile(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
            if (h == INVALID_HANDLE_VALUE) {
                lastFailure = GetLastError();
                ++failed;
                continue;
            }
            DWORD written = 0;
            WriteFile(h, &who, 1, &written, nullptr);
            CloseHandle(h);
            // Renaming over target with MOVEFILE_REPLACE_EXISTING releases the replaced file,
            // whose inode the other thread's next CREATE_NEW may receive.
            if (!MoveFileEx(temporary.c_str(), Win("target").c_str(), MOVEFILE_REPLACE_EXISTING)) {
                lastFailure = GetLastError();
                ++failed;
            }
        }
    };
    std::thread first(saver, 'a');
    std::thread second(saver, 'b');
    first.join();
    second.join();
    EXPECT_EQ(failed, 0) << "the last failure's error: " << lastFailure;
    const std::string last = Read("target");
    // Whichever thread renamed last leaves its single byte as the content.
    EXPECT_TRUE(last == "a" || last == "b") << last;
}

// A forked child holds the file open with no sharing while the parent tries to open it, showing
// that share modes are seen across processes.
TEST_F(FileApi, ShareModesHoldBetweenProcesses) {
    Write("locked.txt", "x");
    // ready carries the child's open result to the parent; release keeps the child, and with it
    // its handle, alive until the parent has made its attempt.
    int ready[2];
    int release[2];
    ASSERT_EQ(0, pipe(ready));
    ASSERT_EQ(0, pipe(release));
    const std::string name = Win("locked.txt");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Share mode 0 excludes every other open of the file.
        HANDLE h =
            CreateFile(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        char flag = h != INVALID_HANDLE_VALUE ? 'y' : 'n';
        // The child leaves through _exit so the copy of the test process runs no exit handlers and
        // flushes no inherited stdio buffers; exit codes 2 and 3 mark a failed pipe write or read.
        if (write(ready[1], &flag, 1) != 1)
            _exit(2);
        char go;
        if (read(release[0], &go, 1) != 1)
            _exit(3);
        _exit(0);
    }
    char flag = 0;
    // Blocks until the child has tried its open.
    ASSERT_EQ(1, read(ready[0], &flag, 1));
    ASSERT_EQ('y', flag) << "the other process could not open the file";
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFile(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), Err());
    // One byte on release lets the child exit, which closes its handle.
    ASSERT_EQ(1, write(release[1], "g", 1));
    int status = 0;
    waitpid(child, &status, 0);
    // Exit status 0 means both pipe steps in the child succeeded.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
    HANDLE h = CreateFile(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, h) << "the lock must end with the other process";
    CloseHandle(h);
}

TEST_F(FileApi, ReadWriteSeekAndSize) {
    // FILE_FLAG_WRITE_THROUGH is accepted among the flags, and the file behaves as any other.
    HANDLE h = CreateFile(Win("data.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(10u, written);
    EXPECT_EQ(10u, GetFileSize(h, nullptr));
    // After the 10-byte write, the pointer moves to 4; a 3-byte read gives "456" and leaves it at
    // 7.
    EXPECT_EQ(4u, SetFilePointer(h, 4, nullptr, FILE_BEGIN));
    // The zeroed buffer keeps "456" terminated for EXPECT_STREQ.
    char buffer[16] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(h, buffer, 3, &got, nullptr));
    EXPECT_EQ(3u, got);
    EXPECT_STREQ("456", buffer);
    // 7 - 2 = 5 from the current position, and 10 - 2 = 8 from the end.
    EXPECT_EQ(5u, SetFilePointer(h, -2, nullptr, FILE_CURRENT));
    EXPECT_EQ(8u, SetFilePointer(h, -2, nullptr, FILE_END));
    // From 8 only the two bytes "89" remain; the following read returns true with 0 bytes.
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(2u, got) << "a read at the end gives what is left";
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &got, nullptr));
    EXPECT_EQ(0u, got) << "a read past the end succeeds with nothing";

    // A negative absolute position fails with ERROR_NEGATIVE_SEEK.
    EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(h, -1, nullptr, FILE_BEGIN));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NEGATIVE_SEEK), Err());

    LARGE_INTEGER move;
    move.QuadPart = 6;
    LARGE_INTEGER now;
    ASSERT_TRUE(SetFilePointerEx(h, move, &now, FILE_BEGIN));
    EXPECT_EQ(6, now.QuadPart);
    // SetEndOfFile cuts the file at the current position 6, so it keeps "012345".
    ASSERT_TRUE(SetEndOfFile(h));
    LARGE_INTEGER size;
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(6, size.QuadPart);
    EXPECT_TRUE(FlushFileBuffers(h));

    BY_HANDLE_FILE_INFORMATION info;
    ASSERT_TRUE(GetFileInformationByHandle(h, &info));
    EXPECT_EQ(6u, info.nFileSizeLow);
    EXPECT_EQ(0u, info.nFileSizeHigh);
    EXPECT_EQ(1u, info.nNumberOfLinks);
    // A plain file with no other attribute reports FILE_ATTRIBUTE_NORMAL.
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), info.dwFileAttributes);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ("012345", Read("data.bin"));
}

TEST_F(FileApi, FarPositionsNeedTheHighPart) {
    HANDLE h =
        CreateFile(Win("far.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // With high set to 1 the position is 2^32 + 16; the low part comes back as the result and the
    // high part through high.
    LONG high = 1;
    EXPECT_EQ(16u, SetFilePointer(h, 16, &high, FILE_BEGIN));
    EXPECT_EQ(1, high);
    LONG highNone = 0;
    // The result equals INVALID_SET_FILE_POINTER, so only the last error, seeded beforehand, tells
    // the caller it was the real position 0xFFFFFFFF.
    SetLastError(0xBAD);
    EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(h, -1, &highNone, FILE_BEGIN));
    EXPECT_EQ(static_cast<DWORD>(NO_ERROR), Err())
        << "0xFFFFFFFF is a real position when the high part is given";
    // Asked for the current position with no high part, the call reports failure and sets a last
    // error.
    EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(h, 0, nullptr, FILE_CURRENT));
    EXPECT_NE(static_cast<DWORD>(NO_ERROR), Err()) << "the position does not fit 32 bits";
    CloseHandle(h);
}

TEST_F(FileApi, FailedWritesLeaveTheLastErrorSet) {
    // Writing to /dev/full fails for lack of space, which appears as ERROR_DISK_FULL with 0 bytes
    // written, even though written was seeded with 99.
    HANDLE full = CreateFile("/dev/full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, full);
    DWORD written = 99;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(WriteFile(full, "abc", 3, &written, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DISK_FULL), Err());
    EXPECT_EQ(0u, written);
    CloseHandle(full);

    Write("ro.txt", "text");
    HANDLE reader =
        CreateFile(Win("ro.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    // Writing through a handle opened only for reading fails with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(WriteFile(reader, "x", 1, &written, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), Err());
    CloseHandle(reader);
}

TEST_F(FileApi, HandlesAreCheckedAndCloseOnce) {
    Write("once.txt", "x");
    HANDLE h = CreateFile(Win("once.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                          nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(h) & 3u) << "handle values are multiples of 4";
    // Handle values stay below 0x80000000, so they fit a positive 32-bit signed number.
    EXPECT_LT(reinterpret_cast<std::uintptr_t>(h), 0x80000000u);
    EXPECT_TRUE(CloseHandle(h));
    // A second close of the same value fails with ERROR_INVALID_HANDLE, and so does any later use
    // of it.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), Err());
    char c;
    DWORD got;
    EXPECT_FALSE(ReadFile(h, &c, 1, &got, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), Err());
    // A null handle is rejected too.
    EXPECT_FALSE(CloseHandle(nullptr));
}

TEST_F(FileApi, AttributesFollowPermissionsAndNames) {
    Write("plain.txt", "x");
    Write(".dotfile", "x");
    std::filesystem::create_directory(Linux("folder"));
    // Plain files report FILE_ATTRIBUTE_NORMAL, names starting with a dot FILE_ATTRIBUTE_HIDDEN,
    // and a folder named with a trailing backslash FILE_ATTRIBUTE_DIRECTORY.
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), GetFileAttributes(Win("plain.txt").c_str()));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN), GetFileAttributes(Win(".dotfile").c_str()));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), GetFileAttributes(Win("folder\\").c_str()));
    // A missing name gives INVALID_FILE_ATTRIBUTES and ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributes(Win("absent").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Err());

    ASSERT_TRUE(SetFileAttributes(Win("plain.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_READONLY), GetFileAttributes(Win("plain.txt").c_str()));
    // Read-only holds even for a privileged user.
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFile(Win("plain.txt").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), Err());
    // Read-only also blocks deletion until the attribute is cleared.
    EXPECT_FALSE(DeleteFile(Win("plain.txt").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), Err());
    ASSERT_TRUE(SetFileAttributes(Win("plain.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFile(Win("plain.txt").c_str()));

    std::filesystem::create_symlink(Linux("folder"), Linux("link"));
    // A symbolic link to a folder reports both the directory and the reparse-point attribute.
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
              GetFileAttributes(Win("link").c_str()));
}

TEST_F(FileApi, FindFirstFileFollowsWindowsPatterns) {
    // The names include a dot file, an upper-case name and a double extension, plus the folder
    // sub, so each pattern can hit or miss them.
    for (const char* name : {"readme", "a.txt", "B.TXT", "c.txt.bak", "notes.md", ".hidden"})
        Write(name, "x");
    std::filesystem::create_directory(Linux("sub"));
    struct Case {
        const char* pattern;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"*.*", {".", "..", ".hidden", "a.txt", "B.TXT", "c.txt.bak", "notes.md", "readme", "sub"}},
        {"*", {".", "..", ".hidden", "a.txt", "B.TXT", "c.txt.bak", "notes.md", "readme", "sub"}},
        {"*.txt", {"a.txt", "B.TXT"}},
        {"*.TXT*", {"a.txt", "B.TXT", "c.txt.bak"}},
        {"?.txt", {"a.txt", "B.TXT"}},
        {"readme.*", {"readme"}},
        {"*.", {".", "..", "readme", "sub"}},
        {"README", {"readme"}},
        {"notes.m?", {"notes.md"}},
        {"notes.md??", {"notes.md"}},
    };
    for (const Case& c : cases) {
        WIN32_FIND_DATA data;
        HANDLE find = FindFirstFile(Win(c.pattern).c_str(), &data);
        std::vector<std::string> found;
        if (find != INVALID_HANDLE_VALUE) {
            // FindFirstFile already returns the first match, so the loop collects before asking
            // for the next.
            do
                found.push_back(data.cFileName);
            while (FindNextFile(find, &data));
            // A search that runs out ends with ERROR_NO_MORE_FILES.
            EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), Err());
            EXPECT_TRUE(FindClose(find));
        }
        EXPECT_EQ(c.expected, found) << "pattern " << c.pattern;
    }
}

TEST_F(FileApi, FindDataDescribesEachEntry) {
    Write("five.bin", "12345");
    std::filesystem::create_directory(Linux("dir"));
    WIN32_FIND_DATA data;
    // A name without wildcards finds that single entry, with its size in nFileSizeLow.
    HANDLE find = FindFirstFile(Win("five.bin").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    EXPECT_STREQ("five.bin", data.cFileName);
    EXPECT_EQ(5u, data.nFileSizeLow);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), data.dwFileAttributes);
    // A nonzero high word shows the last write time was filled in.
    EXPECT_NE(0u, data.ftLastWriteTime.dwHighDateTime);
    FindClose(find);
    // A folder name finds the folder's own entry rather than its contents.
    find = FindFirstFile(Win("dir").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), data.dwFileAttributes);
    FindClose(find);
}

TEST_F(FileApi, SearchesAndFilesShareOneHandleTable) {
    Write(".secret", "x");
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(Win("*.*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    DWORD got = 0;
    char c;
    // Search and file handles share one table, but each call checks the kind: ReadFile refuses a
    // search handle.
    EXPECT_FALSE(ReadFile(find, &c, 1, &got, nullptr)) << "a search handle is no file handle";
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), Err());
    EXPECT_TRUE(CloseHandle(find)) << "CloseHandle closes a search too";
    // After CloseHandle the search handle is gone, so FindNextFile gets ERROR_INVALID_HANDLE.
    EXPECT_FALSE(FindNextFile(find, &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), Err());

    HANDLE file =
        CreateFile(Win(".secret").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    EXPECT_FALSE(FindClose(file)) << "FindClose takes only searches";
    BY_HANDLE_FILE_INFORMATION info;
    ASSERT_TRUE(GetFileInformationByHandle(file, &info));
    // The dot-name rule also holds for information taken from an open handle.
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN), info.dwFileAttributes);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileApi, FindFailuresTellFileFromPath) {
    WIN32_FIND_DATA data;
    // A pattern with no match in an existing folder gives ERROR_FILE_NOT_FOUND; a missing folder
    // gives ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFile(Win("*.none").c_str(), &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Err());
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFile(Win("missing\\*.*").c_str(), &data));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), Err());
    // FindClose on INVALID_HANDLE_VALUE fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), Err());
}

TEST(FilePattern, MatchesAsWindowsDoes) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"noext", "*.*", true},      {"a.b.c", "*.*", true},
        {"File.TXT", "*.txt", true}, {"file.txt", "F*.T?T", true},
        {"file.tx", "*.txt", false}, {"file", "file.*", true},
        {"file.c", "file.*", true},  {"files", "file.*", false},
        {"noext", "*.", true},       {"has.ext", "*.", false},
        {"ab", "???", true},         {"abcd", "???", false},
        {"ab.c", "???.c", true},     {"abc", "a*c", true},
        {"abcx", "a*c", false},      {"", "*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, corvale::MatchesFilePattern(c.name, c.pattern)) << c.name << " vs " << c.pattern;
}

TEST_F(FileApi, CopyAndMoveKeepWindowsRules) {
    Write("src.txt", "source");
    Write("dst.txt", "old");
    // With fail-if-exists TRUE the copy is refused with ERROR_FILE_EXISTS and the target keeps
    // "old".
    EXPECT_FALSE(CopyFile(Win("src.txt").c_str(), Win("dst.txt").c_str(), TRUE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), Err());
    EXPECT_EQ("old", Read("dst.txt"));
    // With FALSE the copy overwrites the target.
    EXPECT_TRUE(CopyFile(Win("src.txt").c_str(), Win("dst.txt").c_str(), FALSE));
    EXPECT_EQ("source", Read("dst.txt"));
    EXPECT_TRUE(CopyFile(Win("src.txt").c_str(), Win("new.txt").c_str(), TRUE));
    EXPECT_EQ("source", Read("new.txt"));
    EXPECT_FALSE(CopyFile(Win("absent.txt").c_str(), Win("x.txt").c_str(), FALSE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Err());
    // A target in a missing folder gives ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(CopyFile(Win("src.txt").c_str(), Win("no\\x.txt").c_str(), FALSE));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), Err());

    // MoveFile without flags does not replace: the existing target gives ERROR_ALREADY_EXISTS,
    // where CopyFile gave ERROR_FILE_EXISTS, while MoveFileEx with MOVEFILE_REPLACE_EXISTING does
    // replace it.
    EXPECT_FALSE(MoveFile(Win("src.txt").c_str(), Win("dst.txt").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), Err());
    EXPECT_TRUE(MoveFileEx(Win("src.txt").c_str(), Win("dst.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(Exists("src.txt"));
    EXPECT_TRUE(MoveFile(Win("dst.txt").c_str(), Win("renamed.txt").c_str()));
    EXPECT_EQ("source", Read("renamed.txt"));

    std::vector<std::string> left;
    // Listing the folder directly shows that only new.txt and renamed.txt remain after the copies
    // and moves.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"new.txt", "renamed.txt"}), left)
        << "no temporary copy may be left behind";
}

TEST_F(FileApi, FoldersAreCreatedAndRemoved) {
    EXPECT_TRUE(CreateDirectory(Win("Logs").c_str(), nullptr));
    // A trailing backslash names the same folder, so the second create fails with
    // ERROR_ALREADY_EXISTS.
    EXPECT_FALSE(CreateDirectory(Win("Logs\\").c_str(), nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), Err());
    // Only the last folder of a path is created; a missing parent gives ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(CreateDirectory(Win("a\\b").c_str(), nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), Err());
    Write("Logs/x.log", "x");
    // A folder with a file in it cannot be removed: ERROR_DIR_NOT_EMPTY.
    EXPECT_FALSE(RemoveDirectory(Win("Logs").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), Err());
    // RemoveDirectory on a file gives ERROR_DIRECTORY.
    EXPECT_FALSE(RemoveDirectory(Win("Logs\\x.log").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_DIRECTORY), Err());
    EXPECT_TRUE(DeleteFile(Win("Logs\\x.log").c_str()));
    EXPECT_TRUE(RemoveDirectory(Win("Logs\\").c_str()));
    // Once removed, the folder gives ERROR_FILE_NOT_FOUND, and DeleteFile on the missing name
    // fails as well.
    EXPECT_FALSE(RemoveDirectory(Win("Logs").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), Err());
    EXPECT_FALSE(DeleteFile(Win("Logs").c_str()));
}

TEST_F(FileApi, RemovingALinkLeavesItsFolder) {
    std::filesystem::create_directory(Linux("target"));
    Write("target/keep.txt", "x");
    std::filesystem::create_directory_symlink(Linux("target"), Linux("link"));
    // Removing a symbolic link to a folder deletes the link only; the target and its file stay.
    EXPECT_TRUE(RemoveDirectory(Win("link").c_str()));
    EXPECT_TRUE(Exists("target/keep.txt"));
}

TEST_F(FileApi, FileTimesRoundTrip) {
    Write("t.txt", "x");
    HANDLE h =
        CreateFile(Win("t.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // 2020-01-02 03:04:05 UTC: 1577934245 s after 1970.
    const std::uint64_t ticks = 116444736000000000ULL + 1577934245ULL * 10000000ULL;
    // The 64-bit count is split into its low and high 32-bit words.
    FILETIME when{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    // Only the last write time is set; the null arguments leave the creation and access times
    // alone.
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &when));
    FILETIME written{};
    FILETIME created{};
    ASSERT_TRUE(GetFileTime(h, &created, nullptr, &written));
    EXPECT_NE(0u, created.dwHighDateTime) << "a file always has a creation time";
    EXPECT_EQ(when.dwLowDateTime, written.dwLowDateTime);
    EXPECT_EQ(when.dwHighDateTime, written.dwHighDateTime);
    CloseHandle(h);
    struct stat info;
    ASSERT_EQ(0, stat(Linux("t.txt").c_str(), &info));
    // The write time reaches the file as its modification time in whole seconds.
    EXPECT_EQ(1577934245, info.st_mtime);
}

TEST_F(FileApi, OpenFileTellsExistence) {
    Write("Users_Shortcuts.shortcuts", "x");
    OFSTRUCT of;
    // OF_EXIST only checks presence: the result is not HFILE_ERROR, cBytes holds the structure's
    // size and szPathName contains the name.
    EXPECT_NE(HFILE_ERROR, OpenFile(Win("Users_Shortcuts.shortcuts").c_str(), &of, OF_EXIST));
    EXPECT_EQ(sizeof(OFSTRUCT), of.cBytes);
    EXPECT_NE(nullptr, std::strstr(of.szPathName, "Users_Shortcuts.shortcuts"));
    EXPECT_EQ(HFILE_ERROR, OpenFile(Win("none.shortcuts").c_str(), &of, OF_EXIST));
    // For a missing file, nErrCode holds ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(static_cast<WORD>(ERROR_FILE_NOT_FOUND), of.nErrCode);
}

TEST_F(FileApi, DriveLettersLandInTheHomeFolder) {
    // A path on drive C: is placed in the folder named by CORVALE_HOME.
    HANDLE h = CreateFile("C:\\drive-test.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);
    const std::string expected = std::string(std::getenv("CORVALE_HOME")) + "/drive-test.txt";
    EXPECT_TRUE(std::filesystem::exists(expected));
    // The drive letter matches without regard to case, and forward slashes work too.
    EXPECT_TRUE(DeleteFile("c:/drive-test.txt"));
    EXPECT_EQ(static_cast<UINT>(DRIVE_FIXED), GetDriveType("C:\\"));
    char label[255] = "junk";
    DWORD serial = 0;
    // Drive C: reports a fixed drive with an empty volume label, which overwrites "junk".
    EXPECT_TRUE(GetVolumeInformation("C:\\", label, sizeof label, &serial, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ("", label);
    ULARGE_INTEGER available, total, free;
    EXPECT_TRUE(GetDiskFreeSpaceEx("C:\\", &available, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    // The free space reported for the caller is at most the total.
    EXPECT_LE(available.QuadPart, total.QuadPart);
}

TEST_F(FileApi, SizesBeyondFourGigabytesSplitIntoTwoParts) {
    HANDLE h =
        CreateFile(Win("big.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    LARGE_INTEGER far;
    // 0x140000010 is 5 * 2^30 + 16: high word 1 and low word 0x40000010.
    far.QuadPart = 0x140000010LL; // 5 GiB and 16 bytes, a sparse file
    ASSERT_TRUE(SetFilePointerEx(h, far, nullptr, FILE_BEGIN));
    // Setting the end there gives the file that size without writing any data.
    ASSERT_TRUE(SetEndOfFile(h));
    DWORD high = 0;
    // GetFileSize returns the low word and puts the high word in high.
    EXPECT_EQ(0x40000010u, GetFileSize(h, &high));
    EXPECT_EQ(1u, high);
    BY_HANDLE_FILE_INFORMATION info;
    ASSERT_TRUE(GetFileInformationByHandle(h, &info));
    EXPECT_EQ(1u, info.nFileSizeHigh);
    EXPECT_EQ(0x40000010u, info.nFileSizeLow);
    CloseHandle(h);
}

TEST_F(FileApi, OverlappedOffsetsReadAndWriteInPlace) {
    Write("offsets.bin", "abcdefgh");
    HANDLE h = CreateFile(Win("offsets.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    OVERLAPPED at{};
    // With an OVERLAPPED offset the read starts at byte 5 whatever the file pointer says, giving
    // "fgh".
    at.Offset = 5;
    char buffer[4] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(h, buffer, 3, &got, &at));
    EXPECT_EQ(3u, got);
    EXPECT_EQ(std::string("fgh"), std::string(buffer, 3));
    at.Offset = 1;
    DWORD put = 0;
    // The write at offset 1 replaces "bc" with "XY".
    ASSERT_TRUE(WriteFile(h, "XY", 2, &put, &at));
    at.Offset = 100;
    // Unlike a plain read at the end, which succeeds with 0 bytes, a read at an offset past the
    // end fails with ERROR_HANDLE_EOF.
    EXPECT_FALSE(ReadFile(h, buffer, 1, &got, &at));
    EXPECT_EQ(static_cast<DWORD>(ERROR_HANDLE_EOF), Err());
    EXPECT_EQ(0u, SetFilePointer(h, 0, nullptr, FILE_CURRENT)) << "reads at an offset leave the file pointer";
    CloseHandle(h);
    EXPECT_EQ("aXYdefgh", Read("offsets.bin"));
}

TEST_F(FileApi, MovingToAnotherVolumeCopiesFilesOnly) {
    struct stat here;
    struct stat shm;
    // The move needs a folder on another device; /dev/shm serves when its st_dev differs from the
    // test folder's, otherwise the test is skipped.
    if (stat(m_folder.c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second volume to move to";
    // The process id keeps the name apart from that of any other run.
    const std::string other = std::string("/dev/shm/corvale-move-") + std::to_string(getpid());
    Write("travel.txt", "luggage");
    // MoveFileEx without flags refuses to cross volumes, with ERROR_NOT_SAME_DEVICE.
    EXPECT_FALSE(MoveFileEx(Win("travel.txt").c_str(), other.c_str(), 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SAME_DEVICE), Err());
    // MoveFile copies the file to the other volume and removes the source.
    ASSERT_TRUE(MoveFile(Win("travel.txt").c_str(), other.c_str()));
    EXPECT_FALSE(Exists("travel.txt"));
    std::ifstream in(other);
    EXPECT_EQ("luggage", std::string(std::istreambuf_iterator<char>(in), {}));
    std::filesystem::remove(other);
    std::filesystem::create_directory(Linux("folder"));
    // A folder is not copied across volumes, so even MoveFile fails there.
    EXPECT_FALSE(MoveFile(Win("folder").c_str(), (other + "-dir").c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SAME_DEVICE), Err());
}

TEST_F(FileApi, RangeLocksExcludeOtherOpensAndUnlockExactly) {
    Write("locks.bin", "0123456789");
    const DWORD RW = GENERIC_READ | GENERIC_WRITE, SRW = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE first = CreateFile(Win("locks.bin").c_str(), RW, SRW, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE second = CreateFile(Win("locks.bin").c_str(), RW, SRW, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, first);
    ASSERT_NE(INVALID_HANDLE_VALUE, second);
    // LockFile takes the offset and the length each as low and high words; first locks bytes 0 to
    // 3, so second's range of bytes 3 and 4 overlaps at byte 3.
    ASSERT_TRUE(LockFile(first, 0, 0, 4, 0));
    EXPECT_FALSE(LockFile(second, 3, 0, 2, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_LOCK_VIOLATION), Err());
    // Bytes 4 to 103 do not touch first's range, and a range may extend past the end of the
    // 10-byte file.
    EXPECT_TRUE(LockFile(second, 4, 0, 100, 0)) << "beyond the end of the file is allowed";
    // High word 1 puts this 1-byte range at offset 2^32, far from the other locks.
    EXPECT_TRUE(LockFile(second, 0, 1, 1, 0)) << "offsets past 4 GB take the high part";
    EXPECT_FALSE(UnlockFile(second, 0, 0, 4, 0)) << "second never locked this range";
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_LOCKED), Err());
    // A zero-length lock at 8 is granted and released without holding any byte.
    EXPECT_TRUE(LockFile(first, 8, 0, 0, 0)) << "a zero-byte range holds no bytes";
    EXPECT_TRUE(UnlockFile(first, 8, 0, 0, 0));
    // Unlock must name the exact range locked; after that, second can lock bytes 0 to 3.
    EXPECT_TRUE(UnlockFile(first, 0, 0, 4, 0));
    EXPECT_TRUE(LockFile(second, 0, 0, 4, 0));
    // A handle value never returned by CreateFile is rejected with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(LockFile(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(0x7FF0)), 0, 0, 1, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), Err());
    CloseHandle(second);
    // Bytes 0 to 9 overlap second's ranges at 0 and 4, so this lock succeeds only because closing
    // second dropped them.
    EXPECT_TRUE(LockFile(first, 0, 0, 10, 0)) << "closing a handle lets go of its locks";
    CloseHandle(first);
}
