/*
 * Exercises CFile, CStdioFile, CMemFile and CSharedFile against a fresh temporary folder, checking
 * results against the Windows behaviour they imitate: exception causes and Windows error codes,
 * share modes, range locks, text-mode line endings and buffer growth. ReadAll and WriteAll go
 * through std streams rather than the classes under test, so the bytes on disk are checked
 * independently. FileCause turns a thrown CFileException pointer into its cause and deletes it.
 * Several tests also mix CFile with raw CreateFile, ReadFile and WriteFile calls on the same file
 * or handle, to show that both sides see one file and one position.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/core/file.h"
#include "platform/core/file_api.h"
#include "platform/core/kernel_object.h"
#include "platform/core/global_memory.h"
#include "platform/core/win_error.h"
#include "tests/support/temp_home.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The cause of the CFileException an operation throws, or -1.
int FileCause(const std::function<void()>& operation) {
    try {
        operation();
    } catch (CFileException* e) {
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

class FileTest : public ::testing::Test {
  protected:
    // Initialised for each test object, so every TEST_F gets its own folder from MakeTempFolder.
    std::string folder = corvale::test::MakeTempFolder("file_test");
    std::string Path(const char* name) const { return folder + "/" + name; }
};

} // namespace

TEST_F(FileTest, WriteReadSeekAndLength) {
    CFile file;
    ASSERT_TRUE(file.Open(Path("a.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite));
    file.Write("hello world", 11);
    EXPECT_EQ(11u, file.GetLength());
    EXPECT_EQ(11u, file.GetPosition());
    // Seek returns the new position: 6 from the start of "hello world", so a 16-byte read then
    // gets the 5 bytes of "world" and the next read gets 0.
    EXPECT_EQ(6u, file.Seek(6, CFile::begin));
    char buf[16] = {};
    EXPECT_EQ(5u, file.Read(buf, sizeof buf)) << "a read at the end returns what is left";
    EXPECT_STREQ("world", buf);
    EXPECT_EQ(0u, file.Read(buf, 4));
    // With length 11, two back from the end is 9, and one forward from there is 10.
    EXPECT_EQ(9u, file.Seek(-2, CFile::end));
    EXPECT_EQ(10u, file.Seek(1, CFile::current));
    file.SeekToBegin();
    EXPECT_EQ(0u, file.GetPosition());
    // Truncates to "hello", so SeekToEnd gives 5; seeking to -10 from the start is then refused
    // with badSeek.
    file.SetLength(5);
    EXPECT_EQ(5u, file.SeekToEnd());
    EXPECT_EQ(CFileException::badSeek, FileCause([&] { file.Seek(-10, CFile::begin); }));
    EXPECT_STREQ("a.bin", file.GetFileName());
    EXPECT_STREQ("a", file.GetFileTitle());
    EXPECT_EQ(Path("a.bin"), std::string(file.GetFilePath()));
    file.Close();
    // Close resets the handle to hFileNull.
    EXPECT_EQ(CFile::hFileNull, file.m_hFile);
    EXPECT_EQ("hello", ReadAll(Path("a.bin")));
}

TEST_F(FileTest, OpenFailuresGiveTheirCause) {
    struct Case {
        std::string path;
        UINT flags;
        int cause;
        LONG osError;
    };
    WriteAll(Path("plain"), "x");
    // A path running through a plain file counts as a missing folder (badPath), while opening the
    // folder itself is accessDenied.
    const Case cases[] = {
        {Path("missing.txt"), CFile::modeRead, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
        {Path("no/such/folder/x.txt"), CFile::modeCreate | CFile::modeWrite, CFileException::badPath,
         ERROR_PATH_NOT_FOUND},
        {Path("plain/below"), CFile::modeRead, CFileException::badPath, ERROR_PATH_NOT_FOUND},
        {folder, CFile::modeRead, CFileException::accessDenied, ERROR_ACCESS_DENIED},
    };
    for (const Case& k : cases) {
        CFile file;
        CFileException error;
        // Open with an exception object returns FALSE and fills in the cause, the Windows code and
        // the file name; the constructor below throws with the same cause.
        EXPECT_FALSE(file.Open(k.path.c_str(), k.flags, &error)) << k.path;
        EXPECT_EQ(k.cause, error.m_cause) << k.path;
        EXPECT_EQ(k.osError, error.m_lOsError) << k.path << ": the Windows error code";
        EXPECT_FALSE(error.m_strFileName.IsEmpty()) << k.path;
        EXPECT_EQ(k.cause, FileCause([&] { CFile thrown(k.path.c_str(), k.flags); })) << k.path;
    }
}

TEST_F(FileTest, CreateTruncatesUnlessNoTruncate) {
    WriteAll(Path("t"), "0123456789");
    { CFile file(Path("t").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite); }
    EXPECT_EQ("0123456789", ReadAll(Path("t")));
    { CFile file(Path("t").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive); }
    EXPECT_EQ("", ReadAll(Path("t")));
}

TEST_F(FileTest, WindowsSeparatorsReachTheFile) {
    // A backslash path reaches the same file as the forward-slash Path, and GetFileName splits at
    // the backslash.
    std::string windowsPath = folder + "\\sub.txt";
    {
        CFile file(windowsPath.c_str(), CFile::modeCreate | CFile::modeWrite);
        file.Write("x", 1);
        EXPECT_STREQ("sub.txt", file.GetFileName());
    }
    EXPECT_EQ("x", ReadAll(Path("sub.txt")));
}

TEST_F(FileTest, StatusRenameRemove) {
    WriteAll(Path("s.txt"), "12345");
    CFileStatus status;
    // GetStatus fills in the size, attributes, full path and write time, returns FALSE for a
    // missing path, and sets the directory bit for a folder.
    ASSERT_TRUE(CFile::GetStatus(Path("s.txt").c_str(), status));
    EXPECT_EQ(5u, status.m_size);
    EXPECT_EQ(0, status.m_attribute & CFile::directory);
    EXPECT_EQ(Path("s.txt"), std::string(status.m_szFullName));
    EXPECT_GT(status.m_mtime.GetTime(), 0);
    EXPECT_FALSE(CFile::GetStatus(Path("none").c_str(), status));
    ASSERT_TRUE(CFile::GetStatus(folder.c_str(), status));
    EXPECT_NE(0, status.m_attribute & CFile::directory);

    CFileStatus newStatus;
    ASSERT_TRUE(CFile::GetStatus(Path("s.txt").c_str(), newStatus));
    // SetStatus applies both the write time (checked as 1000000000 seconds) and the read-only bit;
    // the bit is cleared again before the rename and removes below.
    newStatus.m_mtime = CTime(static_cast<__time64_t>(1000000000));
    newStatus.m_attribute |= CFile::readOnly;
    CFile::SetStatus(Path("s.txt").c_str(), newStatus);
    ASSERT_TRUE(CFile::GetStatus(Path("s.txt").c_str(), status));
    EXPECT_EQ(1000000000, status.m_mtime.GetTime());
    EXPECT_NE(0, status.m_attribute & CFile::readOnly);
    newStatus.m_attribute &= ~CFile::readOnly;
    CFile::SetStatus(Path("s.txt").c_str(), newStatus);

    WriteAll(Path("other.txt"), "o");
    // Renaming onto an existing file throws accessDenied and leaves the target's contents as they
    // were.
    EXPECT_EQ(CFileException::accessDenied,
              FileCause([&] { CFile::Rename(Path("s.txt").c_str(), Path("other.txt").c_str()); }))
        << "renaming onto an existing file must fail, as on Windows";
    EXPECT_EQ("o", ReadAll(Path("other.txt")));
    CFile::Rename(Path("s.txt").c_str(), Path("r.txt").c_str());
    EXPECT_EQ("12345", ReadAll(Path("r.txt")));
    CFile::Remove(Path("r.txt").c_str());
    // Removing a file that is already gone throws fileNotFound.
    EXPECT_EQ(CFileException::fileNotFound, FileCause([&] { CFile::Remove(Path("r.txt").c_str()); }));
}

TEST_F(FileTest, DuplicateSharesThePosition) {
    CFile file(Path("d").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("abc", 3);
    // Duplicate returns a heap object the caller deletes; it starts at the original's position 3,
    // so its one-byte write makes the length 4.
    CFile* copy = file.Duplicate();
    EXPECT_EQ(3u, copy->GetPosition());
    copy->Write("d", 1);
    delete copy;
    EXPECT_EQ(4u, file.GetLength());
}

TEST_F(FileTest, LockRangeExcludesAnotherHandle) {
    CFile first(Path("lock").c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareDenyNone);
    first.Write("0123456789", 10);
    CFile second(Path("lock").c_str(), CFile::modeReadWrite | CFile::shareDenyNone);
    // The first handle locks bytes 0-4, so the second handle's 2-3 overlaps and fails, while 5-9
    // next to it succeeds, and 0-4 succeeds once the first unlocks it.
    first.LockRange(0, 5);
    EXPECT_EQ(CFileException::lockViolation, FileCause([&] { second.LockRange(2, 2); }));
    second.LockRange(5, 5);
    first.UnlockRange(0, 5);
    second.LockRange(0, 5);
}

TEST_F(FileTest, StdioTextModeWritesAndReadsCrLf) {
    {
        // In text mode each "\n" is written as "\r\n".
        CStdioFile file(Path("t.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("one\ntwo\n");
        file.WriteString("three");
    }
    EXPECT_EQ("one\r\ntwo\r\nthree", ReadAll(Path("t.txt")));

    // Reading in text mode, both "\r\n" and "\n" end a line, a lone "\r" stays inside the line,
    // "\r\n\r\n" yields one empty line, and the last line needs no terminator.
    WriteAll(Path("mixed.txt"), "crlf\r\nlf\nlone\rcr\r\n\r\nlast");
    CStdioFile file(Path("mixed.txt").c_str(), CFile::modeRead | CFile::typeText);
    const char* expected[] = {"crlf", "lf", "lone\rcr", "", "last"};
    CString line;
    for (const char* want : expected) {
        ASSERT_TRUE(file.ReadString(line)) << want;
        EXPECT_STREQ(want, line);
    }
    // At the end ReadString returns FALSE and leaves the line empty.
    EXPECT_FALSE(file.ReadString(line)) << "ReadString returns FALSE at the end";
    EXPECT_TRUE(line.IsEmpty());

    file.SeekToBegin();
    char buf[8];
    // The buffer form keeps the line end, already turned from "\r\n" into "\n", and reads at most
    // nMax - 1 = 7 bytes, which cuts "lone\rcr\n" before its "\n".
    EXPECT_STREQ("crlf\n", file.ReadString(buf, sizeof buf));
    EXPECT_STREQ("lf\n", file.ReadString(buf, sizeof buf));
    EXPECT_STREQ("lone\rcr", file.ReadString(buf, sizeof buf)) << "at most nMax - 1 bytes";
    file.SeekToBegin();
    char raw[32] = {};
    // A raw Read in text mode makes the same translation, so 26 bytes on disk come back as 21,
    // with the lone "\r" kept.
    UINT n = file.Read(raw, sizeof raw - 1);
    EXPECT_EQ(std::string("crlf\nlf\nlone\rcr\n\nlast"), std::string(raw, n));
}

TEST_F(FileTest, StdioBinaryModeIsUntouched) {
    {
        CStdioFile file(Path("b.txt").c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        // Binary mode writes the bytes exactly as given.
        file.WriteString("a\nb\r\n");
    }
    EXPECT_EQ("a\nb\r\n", ReadAll(Path("b.txt")));
    CStdioFile file(Path("b.txt").c_str(), CFile::modeRead | CFile::typeBinary);
    CString line;
    // Binary lines are split at "\n" only, so the second line keeps its "\r".
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ("a", line);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ("b\r", line);
    EXPECT_EQ(5u, file.GetLength());
}

TEST(MemFile, GrowsByItsStep) {
    // The constructor argument is the grow step; writing after a seek to 30 extends the file to 31
    // and fills the gap with zeros.
    CMemFile file(16);
    file.Write("0123456789", 10);
    EXPECT_EQ(10u, file.GetLength());
    file.Write("0123456789", 10);
    EXPECT_EQ(20u, file.GetLength());
    file.Seek(30, CFile::begin);
    file.Write("x", 1);
    EXPECT_EQ(31u, file.GetLength());
    file.SeekToBegin();
    char buf[40] = {};
    EXPECT_EQ(31u, file.Read(buf, sizeof buf));
    EXPECT_EQ(0, buf[25]) << "the gap left by a seek past the end reads as zeros";
    EXPECT_EQ('x', buf[30]);
    UINT length = static_cast<UINT>(file.GetLength());
    // Detach hands over the buffer, which is released with std::free, and leaves the file empty.
    BYTE* bytes = file.Detach();
    EXPECT_EQ(0, std::memcmp(bytes, "01234567890123456789", 20));
    EXPECT_EQ(0u, file.GetLength());
    std::free(bytes);
    (void)length;
}

TEST(MemFile, AttachedFixedBufferDoesNotGrow) {
    BYTE buffer[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    // Constructed on a caller's buffer with no grow step, the file's length is the whole buffer; a
    // write past the end throws a CMemoryException pointer instead of growing.
    CMemFile file(buffer, sizeof buffer);
    EXPECT_EQ(8u, file.GetLength());
    char out[4] = {};
    EXPECT_EQ(3u, file.Read(out, 3));
    EXPECT_STREQ("abc", out);
    file.SeekToEnd();
    bool thrown = false;
    try {
        file.Write("z", 1);
    } catch (CMemoryException* e) {
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown) << "a fixed buffer cannot grow";
    EXPECT_EQ(buffer, file.Detach()) << "the caller's buffer comes back";
}

TEST(MemFile, AttachedGrowableBufferIsCopiedBeforeGrowing) {
    BYTE buffer[4] = {};
    CMemFile file;
    // Attached with a grow step of 64, the file starts empty; the 8-byte write outgrows the 4-byte
    // buffer, so Detach returns new memory holding the bytes, freed with std::free.
    file.Attach(buffer, sizeof buffer, 64);
    EXPECT_EQ(0u, file.GetLength());
    file.Write("abcdefgh", 8);
    EXPECT_EQ(8u, file.GetLength());
    BYTE* grown = file.Detach();
    EXPECT_NE(buffer, grown);
    EXPECT_EQ(0, std::memcmp(grown, "abcdefgh", 8));
    std::free(grown);
}

TEST(SharedFile, DetachGivesGlobalMemory) {
    // The block is allocated in 4096-byte steps, so 11 bytes take one whole step; GMEM_ZEROINIT
    // leaves the rest zero, which ends the string for the comparison.
    CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 4096);
    file.Write("cell\tcell\r\n", 11);
    HGLOBAL h = file.Detach();
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(4096u, GlobalSize(h));
    const char* text = static_cast<const char*>(GlobalLock(h));
    EXPECT_STREQ("cell\tcell\r\n", text) << "the rest of the block is zero";
    GlobalUnlock(h);

    CSharedFile reader;
    // A file set on an existing handle reports the whole block, 4096 bytes, as its length; Detach
    // gives the same handle back, and GlobalFree returns nullptr when it succeeds.
    reader.SetHandle(h, FALSE);
    EXPECT_EQ(4096u, reader.GetLength());
    char buf[5] = {};
    reader.Read(buf, 4);
    EXPECT_STREQ("cell", buf);
    EXPECT_EQ(h, reader.Detach());
    EXPECT_EQ(nullptr, GlobalFree(h));
}

TEST(SharedFile, GrowsBeyondOneStep) {
    CSharedFile file(GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
    std::string text(100, 'q');
    file.Write(text.data(), static_cast<UINT>(text.size()));
    HGLOBAL h = file.Detach();
    // 100 bytes in 16-byte steps round up to 7 steps, 112 bytes.
    EXPECT_EQ(112u, GlobalSize(h));
    EXPECT_EQ(0, std::memcmp(GlobalLock(h), text.data(), text.size()));
    GlobalUnlock(h);
    GlobalFree(h);
}

TEST_F(FileTest, StdioLongLinesAndLastLineWithoutEnd) {
    std::string longLine(10000, 'w');
    WriteAll(Path("long.txt"), longLine + "\r\n" + "tail");
    // Opened with neither typeText nor typeBinary; a 10000-character line comes back whole, and
    // the unterminated "tail" is still returned before ReadString reports the end.
    CStdioFile file(Path("long.txt").c_str(), CFile::modeRead);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(10000, line.GetLength());
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ("tail", line);
    EXPECT_FALSE(file.ReadString(line));
}

TEST_F(FileTest, StdioOnAStreamLeavesTheStreamOpen) {
    FILE* stream = std::fopen(Path("stream.txt").c_str(), "w+b");
    ASSERT_NE(nullptr, stream);
    {
        // A CStdioFile built on an existing stream leaves it open when destroyed, and its write
        // lands in the stream unchanged as 5 bytes.
        CStdioFile file(stream);
        file.WriteString("kept\n");
    }
    EXPECT_EQ(0, std::fseek(stream, 0, SEEK_SET)) << "the stream must still be usable";
    char buf[8] = {};
    EXPECT_EQ(5u, std::fread(buf, 1, sizeof buf, stream));
    EXPECT_STREQ("kept\n", buf);
    std::fclose(stream);
}

namespace {

// Whether CreateFile may open the file with the access and sharing given; the last error
// is a sharing violation when it may not.
bool CreateFileOpens(const std::string& path, DWORD access, DWORD share) {
    // OPEN_EXISTING; any failure other than a sharing violation also fails the calling test.
    HANDLE h = CreateFile(path.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError()) << path;
        return false;
    }
    CloseHandle(h);
    return true;
}

} // namespace

TEST_F(FileTest, ShareModesHoldAgainstCreateFile) {
    const DWORD R = GENERIC_READ, W = GENERIC_WRITE;
    const DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    struct Case {
        UINT openFlags;
        DWORD access, share;
        bool opens;
    };
    // Each CFile stays open while CreateFile tries the same file, and each side must allow the
    // other's access: a writer beside a deny-write reader is refused, and a CFile that writes
    // refuses a reader that shares only reading. Each CFile closes at the end of its loop turn, so
    // rows do not affect one another.
    const Case cases[] = {
        {CFile::modeRead | CFile::shareDenyWrite, W, SR | SW, false},   // no writer beside it
        {CFile::modeRead | CFile::shareDenyWrite, R, SR | SW, true},    // readers are welcome
        {CFile::modeRead | CFile::shareDenyWrite, R, SR, true},
        {CFile::modeReadWrite | CFile::shareDenyWrite, R, SR, false},   // the reader must share writing
        {CFile::modeRead | CFile::shareDenyRead, R, SR | SW, false},
        {CFile::modeRead | CFile::shareDenyRead, W, SR | SW, true},
        {CFile::modeRead | CFile::shareDenyNone, R | W, SR | SW, true},
        {CFile::modeRead | CFile::shareExclusive, R, SR | SW, false},
        {CFile::modeRead | CFile::shareCompat, R, SR | SW, false},      // the compatibility mode is exclusive
        {CFile::modeReadWrite | CFile::shareDenyNone, R, SR, false},   // a writer is there: writing must be shared
    };
    WriteAll(Path("shared.txt"), "data");
    int row = 0;
    for (const Case& c : cases) {
        ++row;
        CFile file;
        ASSERT_TRUE(file.Open(Path("shared.txt").c_str(), c.openFlags)) << "row " << row;
        EXPECT_EQ(c.opens, CreateFileOpens(Path("shared.txt"), c.access, c.share)) << "row " << row;
    }
}

TEST_F(FileTest, OpenRefusedByAnEarlierCreateFile) {
    WriteAll(Path("held.txt"), "data");
    // The handle writes and shares only reading, so the first CFile reader, which denies writing,
    // and the CFile writer are both refused with sharingViolation; a reader that denies nothing is
    // let in.
    HANDLE writer = CreateFile(Path("held.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                               nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, writer);
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(Path("held.txt").c_str(), CFile::modeRead | CFile::shareDenyWrite, &error))
        << "a reader that denies writing cannot join a writer";
    EXPECT_EQ(CFileException::sharingViolation, error.m_cause);
    EXPECT_EQ(static_cast<LONG>(ERROR_SHARING_VIOLATION), error.m_lOsError);
    EXPECT_EQ(CFileException::sharingViolation,
              FileCause([&] { CFile(Path("held.txt").c_str(), CFile::modeWrite | CFile::shareDenyNone); }))
        << "the writer did not share writing";
    EXPECT_TRUE(file.Open(Path("held.txt").c_str(), CFile::modeRead | CFile::shareDenyNone));
    file.Close();
    CloseHandle(writer);
    // Once the handle is closed, an exclusive read-write open succeeds.
    EXPECT_TRUE(file.Open(Path("held.txt").c_str(), CFile::modeReadWrite | CFile::shareExclusive))
        << "free again once the handle is closed";
}

TEST_F(FileTest, HandleServesTheFileCalls) {
    WriteAll(Path("h.bin"), "0123456789");
    CFile file(Path("h.bin").c_str(), CFile::modeReadWrite);
    char buffer[8] = {};
    DWORD done = 0;
    // m_hFile works with the raw calls and moves the same position: after 4 bytes read,
    // GetPosition is 4, and two back from the end of 10 is 8, where "XY" overwrites "89".
    ASSERT_TRUE(ReadFile(file.m_hFile, buffer, 4, &done, nullptr));
    EXPECT_EQ(4u, done);
    EXPECT_STREQ("0123", buffer);
    EXPECT_EQ(4u, file.GetPosition()) << "the handle and the file share one position";
    EXPECT_EQ(8u, SetFilePointer(file.m_hFile, -2, nullptr, FILE_END));
    ASSERT_TRUE(WriteFile(file.m_hFile, "XY", 2, &done, nullptr));
    EXPECT_EQ(10u, GetFileSize(file.m_hFile, nullptr));
    file.SeekToBegin();
    char all[11] = {};
    EXPECT_EQ(10u, file.Read(all, 10));
    EXPECT_STREQ("01234567XY", all);

    // A CFile made on the handle reads through it after rewinding.
    CFile wrapped(file.m_hFile);
    wrapped.SeekToBegin();
    EXPECT_EQ(4u, wrapped.Read(buffer, 4)) << "a file made on the handle reads through it";
}

TEST_F(FileTest, DuplicateSharesThePositionAndOutlivesTheOriginal) {
    WriteAll(Path("d.bin"), "abcdef");
    CFile* copy = nullptr;
    {
        CFile file(Path("d.bin").c_str(), CFile::modeRead);
        file.Seek(2, CFile::begin);
        // The copy keeps the position 2 and outlives the original, reading "cd"; until it is
        // deleted, CreateFile cannot open the file even while sharing reading and writing, because
        // the open without share flags is exclusive.
        copy = file.Duplicate();
    }
    char buffer[3] = {};
    EXPECT_EQ(2u, copy->Read(buffer, 2));
    EXPECT_STREQ("cd", buffer);
    EXPECT_FALSE(CreateFileOpens(Path("d.bin"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE))
        << "the duplicate still holds the exclusive open";
    delete copy;
    EXPECT_TRUE(CreateFileOpens(Path("d.bin"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
}

TEST_F(FileTest, UnlockingARangeNeverLockedFails) {
    CFile file(Path("u.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("0123456789", 10);
    // Bytes 2-5 are locked, so 4 overlaps and fails even from the same open; unlocking 2-4 fails
    // with genericException and leaves ERROR_NOT_LOCKED as the last error, because only the exact
    // range locked unlocks. After that, byte 4 locks again.
    file.LockRange(2, 4);
    EXPECT_EQ(CFileException::lockViolation, FileCause([&] { file.LockRange(4, 1); }))
        << "one open cannot lock its own bytes twice";
    EXPECT_EQ(CFileException::genericException, FileCause([&] { file.UnlockRange(2, 3); }))
        << "only the range as locked unlocks";
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_LOCKED), GetLastError());
    file.UnlockRange(2, 4);
    file.LockRange(4, 1);
}
