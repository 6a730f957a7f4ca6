/*
 * Tests a block-converting file class through a subclass that XORs each 16-byte block with one
 * key, so the bytes on disk are the keyed form of what callers read and write. Each fixture test
 * works in its own temporary folder, writes or reads raw disk bytes with WriteDisk and ReadDisk,
 * and passes them through Xor to compare with plain text. The tests cover rewriting part of a
 * stored block, padding to whole blocks, line-feed translation and the end-of-text byte in text
 * lines, switching conversion at a block boundary, access errors and seeking across blocks. A last
 * test checks the per-byte modified flags of the watch buffer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_home.h"
#include "toolkit/bars/converted_file.h"

namespace {

// Block size given to the base class; the conversion loops and the length checks below all assume
// this same count.
constexpr int kBlock = 16;
// XOR with the same key twice gives back the byte, so one helper both encodes and decodes.
constexpr BYTE kKey = 0x5A;

// Every byte XORed with a key: what lies on disk differs from what the caller sees.
class CXorFile : public COXConvertedFile {
public:
    // With bConvert FALSE the base class stores blocks without calling the conversion callbacks,
    // which the plain-bytes tests rely on.
    explicit CXorFile(BOOL bConvert = TRUE) : COXConvertedFile(kBlock, bConvert) {}

protected:
    // Both pointers always cover one whole block, so the loop runs a fixed kBlock bytes with no
    // length argument.
    void ConvertRead(const BYTE* pRaw, BYTE* pPlain) override {
        for (int i = 0; i < kBlock; ++i)
            pPlain[i] = static_cast<BYTE>(pRaw[i] ^ kKey);
    }
    void ConvertWrite(const BYTE* pPlain, BYTE* pRaw) override {
        for (int i = 0; i < kBlock; ++i)
            pRaw[i] = static_cast<BYTE>(pPlain[i] ^ kKey);
    }
};

// Applies the key to a whole string regardless of block edges; for example '0' (0x30) becomes
// 0x6A.
std::string Xor(std::string bytes) {
    for (char& c : bytes)
        c = static_cast<char>(static_cast<BYTE>(c) ^ kKey);
    return bytes;
}

class ConvertedFileTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return m_folder + "/" + name; }

    static std::string ReadDisk(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteDisk(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }

    // A fresh folder per test object keeps files such as f.bin from carrying over between tests.
    std::string m_folder = corvale::test::MakeTempFolder("converted_file");
};

TEST_F(ConvertedFileTest, AWriteInsideAStoredBlockKeepsItsOtherBytes) {
    // 32 characters fill two blocks; offset 20 is byte 4 of the second block, so that block must
    // be read, decoded, patched at three bytes and re-encoded with its other 13 bytes intact.
    const std::string plain = "0123456789abcdefGHIJKLMNOPQRSTUV";
    WriteDisk(Path("f.bin"), Xor(plain));

    CXorFile file;
    ASSERT_TRUE(file.Open(Path("f.bin").c_str(), CFile::modeReadWrite));
    EXPECT_EQ(file.Seek(20, CFile::begin), 20u);
    file.Write("xyz", 3);
    file.Close();

    std::string expected = plain;
    expected.replace(20, 3, "xyz");
    EXPECT_EQ(Xor(ReadDisk(Path("f.bin"))), expected);
}

TEST_F(ConvertedFileTest, WithoutConversionTheBytesRoundTripInWholeBlocks) {
    // 39 bytes, so the file on disk should be padded up to 48, the next multiple of 16.
    const std::string text = "forty bytes of plain text for the file.";
    {
        CXorFile file(FALSE);
        ASSERT_TRUE(file.Open(Path("plain.bin").c_str(), CFile::modeCreate | CFile::modeWrite));
        file.Write(text.data(), static_cast<UINT>(text.size()));
        file.Close();
    }
    const std::string disk = ReadDisk(Path("plain.bin"));
    EXPECT_EQ(disk.size() % kBlock, 0u) << "length on disk " << disk.size();
    EXPECT_EQ(disk.substr(0, text.size()), text);

    CXorFile file(FALSE);
    ASSERT_TRUE(file.Open(Path("plain.bin").c_str(), CFile::modeRead));
    // Asks for 10 bytes more than the file holds; getting back exactly the disk length (48) shows
    // where reads stop.
    std::string back(disk.size() + 10, '\0');
    // The padding of the last block reads as data: reads stop at the blocks' end.
    EXPECT_EQ(file.Read(back.data(), static_cast<UINT>(back.size())), disk.size());
    EXPECT_EQ(back.substr(0, text.size()), text);
}

TEST_F(ConvertedFileTest, TextLinesEndInALineFeedAndTheEndOfTextMarkStaysUnread) {
    {
        CXorFile file;
        ASSERT_TRUE(file.Open(Path("t.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
        // Each "\n" is stored as "\r\n": 12 plus 8 bytes, so the 0x1A written next lands at offset
        // 20.
        file.WriteString("first line\nsecond\n");
        // Plain Write stores these six bytes untranslated, putting the end-of-text byte straight
        // after the two lines.
        file.Write("\x1A" "after", 6);
        file.Close();
    }
    EXPECT_EQ(Xor(ReadDisk(Path("t.txt"))).substr(0, 20), "first line\r\nsecond\r\n");

    CXorFile file;
    ASSERT_TRUE(file.Open(Path("t.txt").c_str(), CFile::modeRead));
    char line[64];
    ASSERT_NE(file.ReadString(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "first line\n");
    ASSERT_NE(file.ReadString(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "second\n");
    // At the 0x1A byte ReadString returns nullptr without consuming it, so a repeated call gives
    // the same result.
    EXPECT_EQ(file.ReadString(line, sizeof line), nullptr);
    EXPECT_EQ(file.GetPosition(), 20u) << "the 0x1A byte stays unread";
    EXPECT_EQ(file.ReadString(line, sizeof line), nullptr);
    EXPECT_EQ(file.GetPosition(), 20u);
}

TEST_F(ConvertedFileTest, AFullBufferAfterACarriageReturnLooksOneByteAhead) {
    // Eight raw bytes; line holds at most three characters plus the terminator.
    WriteDisk(Path("cr.txt"), Xor("ab\r\ncd\rx"));
    CXorFile file;
    ASSERT_TRUE(file.Open(Path("cr.txt").c_str(), CFile::modeRead));
    char line[4];
    // "ab\r\n" fits and is returned with the pair turned into "\n".
    ASSERT_NE(file.ReadString(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "ab\n");
    // "cd\r" fills the buffer; the byte after the carriage return is read to test for a line feed,
    // and as it is 'x' the position goes back from 8 to 7.
    ASSERT_NE(file.ReadString(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "cd\r");
    EXPECT_EQ(file.GetPosition(), 7u) << "the byte after the lone carriage return is stepped back over";
    ASSERT_NE(file.ReadString(line, sizeof line), nullptr);
    EXPECT_EQ(line[0], 'x');
}

TEST_F(ConvertedFileTest, WideLinesGoThroughTheByteForm) {
    {
        CXorFile file;
        ASSERT_TRUE(file.Open(Path("w.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
        // The wide string is stored as UTF-8 with "\r\n", seven bytes in all, and read back into
        // wide characters.
        file.WriteString(u"caf\u00e9\n");
        file.Close();
    }
    EXPECT_EQ(Xor(ReadDisk(Path("w.txt"))).substr(0, 7), "caf\xC3\xA9\r\n");
    CXorFile file;
    ASSERT_TRUE(file.Open(Path("w.txt").c_str(), CFile::modeRead));
    WCHAR line[16];
    ASSERT_NE(file.ReadString(line, 16), nullptr);
    EXPECT_EQ(std::u16string(line), u"caf\u00e9\n");
}

TEST_F(ConvertedFileTest, TheConversionChangesOnlyAtABlockBoundary) {
    CXorFile file;
    ASSERT_TRUE(file.Open(Path("c.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite));
    // SetConversion returns whether the switch was taken.
    EXPECT_TRUE(file.SetConversion(FALSE)) << "position 0 is a boundary";
    file.Write("12345", 5);
    EXPECT_FALSE(file.SetConversion(TRUE)) << "inside a block";
    EXPECT_FALSE(file.GetConversion());
    EXPECT_TRUE(file.SetConversion(FALSE)) << "no change is always taken";

    // From position 5 the next boundary is 16, so 11 bytes are skipped and that count is returned.
    EXPECT_EQ(file.AlignAndSetConversion(TRUE), kBlock - 5);
    EXPECT_TRUE(file.GetConversion());
    file.Write("ABC", 3);
    file.Close();
    const std::string disk = ReadDisk(Path("c.bin"));
    // The first block holds the unconverted bytes and zeros; the second holds "ABC" converted plus
    // padding.
    ASSERT_EQ(disk.size(), 2u * kBlock);
    EXPECT_EQ(disk.substr(0, 5), "12345");
    EXPECT_EQ(disk.substr(5, kBlock - 5), std::string(kBlock - 5, '\0')) << "the skipped bytes are zeros";
    EXPECT_EQ(Xor(disk.substr(kBlock, 3)), "ABC");
}

TEST_F(ConvertedFileTest, ReadingOrWritingTheWrongWayIsAccessDenied) {
    WriteDisk(Path("ro.bin"), std::string(kBlock, 'a'));
    struct Case {
        UINT openFlags;
        bool write;
    } const cases[] = {{CFile::modeRead, true}, {CFile::modeRead, false}};
    for (const Case& c : cases) {
        CXorFile file;
        ASSERT_TRUE(file.Open(Path("ro.bin").c_str(), c.openFlags));
        if (!c.write) {
            file.Close();  // closed: neither readable nor writable
        }
        int cause = -1;
        LONG osError = 0;
        try {
            char buffer[4] = "abc";
            if (c.write)
                file.Write(buffer, 3);
            else
                file.Read(buffer, 3);
        } catch (CFileException* e) {
            cause = e->m_cause;
            osError = e->m_lOsError;
            e->Delete();
        }
        EXPECT_EQ(cause, CFileException::accessDenied) << (c.write ? "write" : "read");
        // Both cases carry -1 as the exception's OS error rather than a code from the system.
        EXPECT_EQ(osError, -1);
    }
}

TEST_F(ConvertedFileTest, SeekingToAnotherBlockStoresTheOneLeft) {
    CXorFile file;
    ASSERT_TRUE(file.Open(Path("s.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite));
    file.Write("head", 4);
    // Leaving block 0 for offset 33 in block 2 stores block 0, so 16 bytes are on disk before any
    // flush.
    EXPECT_EQ(file.Seek(2 * kBlock + 1, CFile::begin), 2u * kBlock + 1);
    EXPECT_EQ(ReadDisk(Path("s.bin")).size(), static_cast<size_t>(kBlock));
    file.Write("Z", 1);
    file.Flush();
    // Block 2 is stored after the flush, so the end lies at 48, three whole blocks.
    EXPECT_EQ(file.Seek(0, CFile::end), 3u * kBlock) << "whole blocks on disk";
    EXPECT_EQ(file.Seek(0, CFile::begin), 0u);
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "head");
    // 7 matches none of begin, current or end; Seek then reports 0.
    EXPECT_EQ(file.Seek(7, 7), 0u) << "an unknown origin";
    file.Close();
}

// A block written without Close used to be lost with the object.
TEST_F(ConvertedFileTest, AnObjectDestroyedAfterAWriteLeavesTheDataOnDisk) {
    {
        CXorFile file;
        ASSERT_TRUE(file.Open(Path("d.bin").c_str(), CFile::modeCreate | CFile::modeWrite));
        // Without Close, the destructor is what must store this partly filled block.
        file.Write("kept", 4);
    }
    const std::string disk = ReadDisk(Path("d.bin"));
    ASSERT_EQ(disk.size(), static_cast<size_t>(kBlock));
    EXPECT_EQ(Xor(disk.substr(0, 4)), "kept");
}

TEST(WatchBufferTest, FlagsFollowTheWrites) {
    COXWatchBuffer buffer;
    // Eight bytes, each with its own modified flag.
    buffer.Allocate(8);
    EXPECT_FALSE(buffer.IsAnyModified());
    // -1 stands for no such byte.
    EXPECT_EQ(buffer.FirstModified(), -1);
    buffer.Write(3, "ab", 2);
    EXPECT_EQ(buffer.FirstModified(), 3);
    // Only bytes 3 and 4 were written, so byte 0 is still unmodified.
    EXPECT_EQ(buffer.FirstUnmodified(), 0);
    EXPECT_EQ(*buffer.GetData(4), 'b');
    buffer.SetAllModified(TRUE);
    EXPECT_EQ(buffer.FirstUnmodified(), -1);
    // Clear(4) zeros byte 4 and drops its flag while byte 3 keeps its own.
    buffer.Clear(4);
    EXPECT_EQ(*buffer.GetData(4), 0);
    EXPECT_TRUE(buffer.IsModified(3));
    EXPECT_FALSE(buffer.IsModified(4));
    buffer.Free();
    // After Free the buffer reports no bytes.
    EXPECT_EQ(buffer.GetSize(), 0);
}

} // namespace
