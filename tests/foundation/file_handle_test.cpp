/*
 * Tests CFileHandle, a file class that reports failures by throwing a CString message, gathers
 * small writes in a block before they reach the file, and saves through a temporary file that
 * replaces the target on Close. The FileHandleTest fixture gives each test its own temporary
 * folder, writes and reads whole files through CFileHandle itself, and turns a thrown message into
 * a std::string with Thrown. The tests cover the fixed failure texts, appending, the
 * replace-on-close save including saves killed midway, length-limited records, scrambling, line
 * reading, gathered writes mixed with seeks and size queries, and failed writes on a full device.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/file_handle.h"
#include "tests/support/temp_home.h"

namespace {

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileHandleTest : public ::testing::Test {
protected:
    // Each test gets a folder from MakeTempFolder with the prefix fh-, and Path builds names
    // inside it.
    std::string folder = corvale::test::MakeTempFolder("fh-");
    CString Path(const char* name) { return CString((folder + "/" + name).c_str()); }

    // WriteBlock stores the bytes as given, NUL bytes included, which the ReadText cases rely on;
    // Create replaces any file of that name.
    void WriteRaw(const char* name, const std::string& bytes) {
        CFileHandle file(Path(name));
        file.Create();
        file.WriteBlock(bytes.data(), static_cast<DWORD>(bytes.size()));
        file.Close();
    }
    CString ReadAll(const char* name) {
        CFileHandle file(Path(name));
        file.OpenRead();
        return file.ReadText();
    }
    template <typename F>
    static std::string Thrown(F f) {
        try {
            f();
        } catch (const CString& message) {
            return static_cast<LPCTSTR>(message);
        }
        return "(nothing thrown)";
    }
};

TEST_F(FileHandleTest, FailuresArriveAsFixedTexts) {
    CString missing = Path("missing.txt");
    // The constructor already rejects an empty path, before any open.
    EXPECT_EQ("Empty file path", Thrown([] { CFileHandle file(""); }));
    EXPECT_EQ("Can't open file " + std::string(missing), Thrown([&] { CFileHandle(missing).OpenRead(); }));
    WriteRaw("a.txt", "x");
    CFileHandle file(Path("a.txt"));
    file.OpenRead();
    // Opening a handle that is already open is refused, with the path in the message.
    EXPECT_EQ("Attempt to open busy file " + std::string(Path("a.txt")), Thrown([&] { file.OpenRead(); }));
    file.Close();
    EXPECT_EQ("Attempt to close closed file", Thrown([&] { file.Close(); }));
    EXPECT_EQ("Attemt to read closed file", Thrown([&] { file.ReadByte(); }));
    EXPECT_EQ("Attemt to write closed file", Thrown([&] { file.WriteString("x"); }));
    EXPECT_EQ("Attempt to get size of closed file", Thrown([&] { file.GetSize(); }));
    // Delete of a missing file puts a colon before the path, unlike the open and create messages.
    EXPECT_EQ("Can't delete file: " + std::string(missing), Thrown([&] { CFileHandle(missing).Delete(); }));
    CFileHandle fresh(Path("new.txt"));
    fresh.CreateNew();
    fresh.Close();
    // CreateNew refuses a path that already exists, here the file just made by the same handle.
    EXPECT_EQ("Can't create file " + std::string(Path("new.txt")), Thrown([&] { fresh.CreateNew(); }));
}

TEST_F(FileHandleTest, AppendCreatesAndWritesBehindTheEnd) {
    {
        CFileHandle file(Path("log.txt"));
        // OpenAppend makes the file when it is missing and, on the second run, writes after what
        // is there.
        file.OpenAppend();
        file.WriteString("one\r\n");
        file.Close();
    }
    CFileHandle file(Path("log.txt"));
    file.OpenAppend();
    file.WriteString("two\r\n");
    file.Close();
    EXPECT_STREQ("one\r\ntwo\r\n", ReadAll("log.txt"));
}

TEST_F(FileHandleTest, CreateReplacesTheOldFileOnlyWhenTheNewOneIsComplete) {
    WriteRaw("doc.txt", "old text");
    {
        CFileHandle file(Path("doc.txt"));
        file.Create();
        file.WriteString("half of the new");
        // The writer fails here (the object goes away without Close).
    }
    // The unfinished save left the old contents in place, since Create writes elsewhere until
    // Close.
    EXPECT_STREQ("old text", ReadAll("doc.txt"));
    CFileHandle file(Path("doc.txt"));
    file.Create();
    file.WriteString("new");
    file.Close();
    EXPECT_STREQ("new", ReadAll("doc.txt"));
    // No temporary files stay behind.
    CFileFind find;
    int files = 0;
    // Counts every entry except . and .., so a count of one means the abandoned save's temporary
    // file is gone as well.
    for (BOOL more = find.FindFile(CString(folder.c_str()) + "/*.*"); more;) {
        more = find.FindNextFile();
        if (!find.IsDots())
            ++files;
    }
    EXPECT_EQ(1, files);
}

TEST_F(FileHandleTest, SavesKilledMidwayLeaveOneTemporaryFileThatTheNextSaveRemoves) {
    WriteRaw("map.xml", "old text");
    const std::string text(256 * 1024, 'x');
    for (int kill = 0; kill < 3; ++kill) {
        // A save killed before Close: nothing of the program runs after the write.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // Only the child runs this branch, and it never leaves it. The handle is made with new and
        // never deleted, so no destructor can run before the kill.
        if (child == 0) {
            auto* file = new CFileHandle(Path("map.xml"));
            file->Create();
            file->WriteBlock(text.data(), static_cast<DWORD>(text.size()));
            ::raise(SIGKILL);
        }
        int status = 0;
        // The parent waits for each child and checks that a signal ended it, so the three saves
        // happen one after another.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    // Each save removed the file of the one killed before it: one is left, the last one's.
    const std::vector<std::string> left = FilesIn(folder);
    // The target plus one temporary file whose name begins with map.xml. and ends with .saving;
    // the size test keeps the suffix compare inside the string.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], "map.xml");
    EXPECT_EQ(left[1].rfind("map.xml.", 0), 0u) << left[1];
    EXPECT_TRUE(left[1].size() > 7 && left[1].compare(left[1].size() - 7, 7, ".saving") == 0) << left[1];
    // None of the killed saves touched the target.
    EXPECT_STREQ("old text", ReadAll("map.xml"));
    CFileHandle file(Path("map.xml"));
    file.Create();
    file.WriteString("new");
    file.Close();
    // A completed save also removes the leftover temporary file.
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"map.xml"}));
    EXPECT_STREQ("new", ReadAll("map.xml"));
}

TEST_F(FileHandleTest, RecordsRoundTripAndTheLengthLimitHolds) {
    {
        CFileHandle file(Path("rec.bin"));
        file.Create();
        // The writer takes both lengths; only reading refuses the 10001-character record.
        file.WriteStringRecord(CString('x', 10000));
        file.WriteStringRecord(CString('y', 10001));
        file.WriteStringRecord("");
        file.WriteByte('t');
        file.WriteInt(20240229);
        file.WriteByte('t');
        file.WriteInt(20241399);
        file.WriteByte('q');
        file.Close();
    }
    CFileHandle file(Path("rec.bin"));
    file.OpenRead();
    EXPECT_EQ(10000, file.ReadStringRecord().GetLength());
    EXPECT_EQ("File corrupted or unsupported format", Thrown([&] { file.ReadStringRecord(); }));
    // Instead of relying on where the failed read stopped, this seeks past both long records: 5 +
    // 10000 + 5 + 10001 = 20021 is where the empty record starts.
    file.Seek(5 + 10000 + 5 + 10001);
    EXPECT_STREQ("", file.ReadStringRecord());
    // ReadDate takes a t byte, then an int packing year times 10000 plus month times 100 plus day.
    CTime date = file.ReadDate();
    EXPECT_EQ(2024, date.GetYear());
    EXPECT_EQ(2, date.GetMonth());
    EXPECT_EQ(29, date.GetDay());
    // The second date has month 13, and the third ReadDate meets q where t belongs; both give the
    // format error with the path.
    EXPECT_EQ("Invalid file format: " + std::string(Path("rec.bin")), Thrown([&] { file.ReadDate(); }));
    EXPECT_EQ("Invalid file format: " + std::string(Path("rec.bin")), Thrown([&] { file.ReadDate(); }));
    // Nothing follows the q byte, so ReadInt fails with the read error.
    EXPECT_EQ("Error reading from file", Thrown([&] { file.ReadInt(); }));
}

TEST_F(FileHandleTest, ScramblingUsesTheRunningCounterAsKey) {
    {
        CFileHandle file(Path("s.bin"));
        // Scrambling must be set before Create and before OpenRead, on both the writer and the
        // reader, for the bytes to read back.
        file.m_bScramble = 1;
        file.Create();
        for (int i = 0; i < 3; ++i)
            file.WriteByte(0);
        file.WriteInt(0x12345678);
        file.Close();
    }
    CString raw = ReadAll("s.bin");
    CFileHandle file(Path("s.bin"));
    file.m_bScramble = 1;
    file.OpenRead();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, file.ReadByte());
    EXPECT_EQ(0x12345678, file.ReadInt());
    // Counter 1, 2, 3: 6271*k plus itself shifted right by 8, low byte.
    auto key = [](int counter) {
        int k = counter * 6271;
        return static_cast<unsigned char>((k + (k >> 8)) & 0xFF);
    };
    // For counter 1: 6271 + (6271 >> 8) = 6271 + 24 = 6295, whose low byte is 151. Counter 2 gives
    // 12542 + 48 = 12590, low byte 46. The plain bytes are zero, so the stored bytes show the key
    // alone.
    EXPECT_EQ(key(1), static_cast<unsigned char>(raw[0]));
    EXPECT_EQ(key(2), static_cast<unsigned char>(raw[1]));
    EXPECT_EQ(key(3), static_cast<unsigned char>(raw[2]));
}

TEST_F(FileHandleTest, LinesKeepTheLastLineWithoutLineEnd) {
    // Lines may end in CR LF or in LF alone, and the final c counts as a line without any line
    // end.
    WriteRaw("l.txt", "a\r\nb\nc");
    CFileHandle file(Path("l.txt"));
    file.OpenRead();
    file.LoadLines();
    EXPECT_STREQ("a", file.GetLine(0));
    EXPECT_STREQ("b", file.GetLine(1));
    EXPECT_STREQ("c", file.GetLine(2));
    // An index past the last line or below zero gives an empty string instead of throwing.
    EXPECT_STREQ("", file.GetLine(3));
    EXPECT_STREQ("", file.GetLine(-1));
}

TEST_F(FileHandleTest, ReadLinesStopsAfterTheAskedLineEnds) {
    WriteRaw("r.txt", "one\ntwo\nthree\n");
    CFileHandle file(Path("r.txt"));
    file.OpenRead();
    // ReadLines hands back a buffer the caller releases with std::free. The buffer keeps the line
    // end, and the next call continues where this one stopped.
    char* part = file.ReadLines(1);
    EXPECT_STREQ("one\n", part);
    std::free(part);
    part = file.ReadLines(1);
    EXPECT_STREQ("two\n", part);
    std::free(part);
}

TEST_F(FileHandleTest, GatheredWritesLandWholeAndInOrder) {
    // Small writes across several blocks, a write larger than a block between them, and
    // a size asked for in the middle: the file holds every byte in the order written.
    std::string expected;
    CFileHandle file(Path("big.bin"));
    file.Create();
    for (int i = 0; i < 20000; ++i) {
        std::string piece = "<loc>" + std::to_string(i) + "</loc>\n";
        file.WriteText(piece.data(), static_cast<DWORD>(piece.size()));
        expected += piece;
        if (i == 7000) {
            // GetSize must count bytes still gathered in memory, not only those already in the
            // file.
            EXPECT_EQ(expected.size(), file.GetSize());
            // A block plus 17 bytes goes straight to the file while small pieces are still
            // gathered, so this checks that the pending pieces land before it.
            std::string large(CFileHandle::kWriteBlock + 17, 'x');
            file.WriteBlock(large.data(), static_cast<DWORD>(large.size()));
            expected += large;
            file.WriteByte('!');
            file.WriteInt(0x01020304);
            // WriteInt stores the int little-endian, so 0x01020304 lands as 04 03 02 01.
            expected += "!\x04\x03\x02\x01";
        }
    }
    file.Close();
    CString text = ReadAll("big.bin");
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(text.GetLength()));
    EXPECT_EQ(expected, std::string(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

TEST_F(FileHandleTest, SeekingWritesWhatWasGatheredFirst) {
    WriteRaw("seek.txt", "0123456789");
    CFileHandle file(Path("seek.txt"));
    // OpenWrite keeps the existing ten bytes and starts writing at position 0.
    file.OpenWrite();
    file.WriteString("ab");
    EXPECT_EQ(10u, file.SeekToEnd());
    file.WriteString("cd");
    EXPECT_EQ(4u, file.Seek(4));
    file.WriteString("XY");
    file.Close();
    // ab overwrites 01, cd goes after the old end at 10, and XY overwrites 45 at position 4,
    // giving ab23XY6789cd. Each seek must first write out what was gathered, or it would land at
    // the new position.
    EXPECT_STREQ("ab23XY6789cd", ReadAll("seek.txt"));
}

TEST_F(FileHandleTest, AFailedWriteIsToldAtCloseAtTheLatest) {
    // The device takes no byte: the gathered text cannot go and Close says so.
    CFileHandle file("/dev/full");
    file.OpenWrite();
    // The one-byte write is only gathered, so nothing fails yet.
    EXPECT_EQ("(nothing thrown)", Thrown([&] { file.WriteString("x"); }));
    EXPECT_EQ("Error writing to file", Thrown([&] { file.Close(); }));
    // Close reports the error and still leaves the handle closed.
    EXPECT_FALSE(file.IsOpen());
    // A write larger than a block goes at once and fails at once.
    CFileHandle again("/dev/full");
    again.OpenWrite();
    // A write of a whole block, kWriteBlock bytes, is not gathered and fails at once.
    std::string large(CFileHandle::kWriteBlock, 'x');
    EXPECT_EQ("Error writing to file",
              Thrown([&] { again.WriteBlock(large.data(), static_cast<DWORD>(large.size())); }));
    again.Close();
}

}  // namespace

TEST_F(FileHandleTest, ReadTextGivesTheWholeFileUpToItsFirstNulByte) {
    const struct {
        const char* name;
        std::string bytes;
        const char* text;
    } cases[] = {
        {"empty.txt", "", ""},
        {"lines.txt", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"nul.txt", std::string("before\0after", 12), "before"},
    };
    // In the nul.txt case the text stops at the first NUL byte, so after is dropped.
    for (const auto& c : cases) {
        WriteRaw(c.name, c.bytes);
        EXPECT_STREQ(c.text, ReadAll(c.name)) << c.name;
    }
    // A text far past the reader's gathering block comes whole.
    std::string large(3 << 20, 'x');
    large.back() = 'y';
    WriteRaw("large.txt", large);
    EXPECT_EQ(CString(large.c_str()), ReadAll("large.txt"));
    CFileHandle closed(Path("lines.txt"));
    // A handle that was constructed but never opened counts as closed.
    EXPECT_EQ("Attemt to read closed file", Thrown([&] { closed.ReadText(); }));
}
