/*
 * Checks the text and file helpers: splitting text into string arrays, taking paths apart,
 * byte-wise sorting, reading and atomically writing text files, the clipboard, writing a global
 * memory block to a file, pulling numbers from an HTML table row, and special folder lookup. Error
 * paths go through the fake modal layer: a queued IDOK answers the message box a helper raises,
 * and ModalRecords shows its text, caption and style. Failing writes are provoked by lowering the
 * process's file-size limit, and each test's files go in a temporary folder of their own.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/file_handle.h"
#include "foundation/text_files.h"
#include "platform/user/test_answers.h"
#include "shlobj.h"
#include "tests/support/temp_home.h"

namespace {

// Copies the split items into a vector so EXPECT_EQ can compare whole lists and print them on
// failure.
std::vector<std::string> Split(const char* text, const char* separator) {
    CStringArray list;
    SplitTextToArray(list, text, separator);
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.emplace_back(static_cast<LPCTSTR>(list[i]));
    return out;
}

TEST(TextFiles, SplitKeepsWordsWhole) {
    using V = std::vector<std::string>;
    EXPECT_EQ(V{}, Split("", "\n"));
    EXPECT_EQ((V{"a", "b"}), Split("a\nb\n", "\n"));
    EXPECT_EQ((V{"a", "b"}), Split("a\r\nb", "\n"));
    EXPECT_EQ((V{"c++ (old)", "x,y"}), Split("c++ (old)\nx,y", "\n"));
    EXPECT_EQ((V{"10", "20"}), Split("10  20", " "));
    // Lines of only spaces or a bare CR are dropped. The CR at the end of a kept line is removed,
    // as the CRLF case above shows.
    EXPECT_EQ((V{"a", "b"}), Split("a\n\n  \r\nb", "\n")) << "blank lines are passed over";
    EXPECT_EQ((V{"a", "", "-b"}), Split("a---b", "--")) << "only a separator's first character is passed over";
    EXPECT_EQ((V{"one"}), Split("  one  ", "\n"));
}

TEST(TextFiles, SplitAppendsToTheItemsAlreadyListed) {
    CStringArray list;
    list.Add("kept");
    // Items are appended after what the array already holds; the array is not cleared first.
    SplitTextToArray(list, "x\ny", "\n");
    ASSERT_EQ(3, list.GetSize());
    EXPECT_STREQ("kept", list[0]);
    EXPECT_STREQ("x", list[1]);
    EXPECT_STREQ("y", list[2]);
}

TEST(TextFiles, PathPieces) {
    // The folder keeps its trailing separator, and a backslash or a slash counts as one; with no
    // separator at all the folder is empty.
    EXPECT_STREQ("C:\\dir\\", GetFolderFromPath("C:\\dir\\file.txt"));
    EXPECT_STREQ("/a/b/", GetFolderFromPath("/a/b/c"));
    EXPECT_STREQ("", GetFolderFromPath("file.txt"));
    EXPECT_STREQ("", GetFolderFromPath(""));
    EXPECT_STREQ("file.txt", GetFileNameFromPath("C:\\dir\\file.txt"));
    // A path that ends in a separator has no name after it, and the whole path comes back rather
    // than an empty string.
    EXPECT_STREQ("C:\\dir\\", GetFileNameFromPath("C:\\dir\\"));
    EXPECT_STREQ("file.txt", GetFileNameFromPath("file.txt"));
    EXPECT_STREQ("gz", GetFileExtension("name.tar.gz"));
    EXPECT_STREQ("", GetFileExtension("name"));
    // The extension is what follows the last dot, so a trailing dot gives an empty one.
    EXPECT_STREQ("", GetFileExtension("name."));
}

TEST(TextFiles, SortIsByteWise) {
    CStringArray list;
    for (const char* s : {"b", "A", "a", "B"})
        list.Add(s);
    // In byte order every uppercase ASCII letter comes before every lowercase one, so A and B
    // precede a and b.
    SortStringArray(list);
    EXPECT_STREQ("A", list[0]);
    EXPECT_STREQ("B", list[1]);
    EXPECT_STREQ("a", list[2]);
    EXPECT_STREQ("b", list[3]);
}

TEST(TextFiles, ReadTextFileEndsEveryLineAndTellsAFailureApart) {
    std::string folder = corvale::test::MakeTempFolder("tf-");
    CString path = CString((folder + "/t.txt").c_str());
    // The file is written without a final newline, yet reading ends each line with CRLF, the last
    // line included.
    ASSERT_TRUE(WriteTextFileAtomically(path, "one\ntwo"));
    bool failed = true;
    EXPECT_STREQ("one\r\ntwo\r\n", ReadTextFile(path, &failed));
    EXPECT_FALSE(failed);
    // On failure the returned text is the words No file. Only the flag tells a missing file from
    // one holding those words, as the write below checks.
    EXPECT_STREQ("No file", ReadTextFile(path + ".missing", &failed));
    EXPECT_TRUE(failed);
    ASSERT_TRUE(WriteTextFileAtomically(path, "No file"));
    EXPECT_STREQ("No file\r\n", ReadTextFile(path, &failed));
    EXPECT_FALSE(failed);
}

TEST(TextFiles, ProgramFolderEndsWithASeparator) {
    CString folder = GetProgramFolder();
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ('/', folder[folder.GetLength() - 1]);
    // The folder must contain the directory named by CORVALE_HOME, the environment the tests run
    // in.
    EXPECT_NE(-1, folder.Find(getenv("CORVALE_HOME")));
}

}  // namespace

namespace {

TEST(ClipboardText, RoundTripAndRefusals) {
    CString out = "unchanged";
    ASSERT_TRUE(CopyTextToClipboard("first"));
    // An empty or null text is refused without touching the clipboard, which is why reading back
    // still gives first.
    EXPECT_FALSE(CopyTextToClipboard(""));
    EXPECT_FALSE(CopyTextToClipboard(nullptr));
    ASSERT_TRUE(GetClipboardText(out));
    EXPECT_STREQ("first", out) << "an empty text must leave the clipboard as it was";

    // Emptying the clipboard directly leaves no text, so GetClipboardText fails and leaves out as
    // it was.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    out = "unchanged";
    EXPECT_FALSE(GetClipboardText(out));
    EXPECT_STREQ("unchanged", out);
}

// A long text asked for with a call between pieces comes whole, the call made between
// its pieces; a short one comes in one piece.
TEST(ClipboardText, ALongTextComesInPiecesAndWhole) {
    std::string text;
    // Builds about 9 MiB of numbered lines, large enough that the callback must run at least twice
    // between pieces.
    for (int i = 0; text.size() < (std::size_t{9} << 20); ++i)
        text += "line " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(CopyTextToClipboard(text.c_str()));
    int calls = 0;
    CString out;
    ASSERT_TRUE(GetClipboardText(out, [&] { ++calls; }));
    EXPECT_GE(calls, 2) << "a text of " << text.size() << " bytes was copied in one go";
    ASSERT_EQ(static_cast<std::size_t>(out.GetLength()), text.size());
    // The pieces are joined into out, which must equal the source text byte for byte.
    EXPECT_TRUE(std::string_view(out.GetString(), text.size()) == text) << "the pieces join into the text";

    ASSERT_TRUE(CopyTextToClipboard("short"));
    calls = 0;
    ASSERT_TRUE(GetClipboardText(out, [&] { ++calls; }));
    EXPECT_STREQ("short", out);
    // A short text is copied in one piece, so the callback never runs.
    EXPECT_EQ(calls, 0);
}

}  // namespace

// ---- a memory block written to a file ----

namespace {

using corvale::user::ModalKind;

// Limits the size of files this process writes, so that a write fails part-way as on a
// full disk; the signal such a write raises is ignored while the limit holds.
class FileSizeLimit {
public:
    // Saves the current limit and SIGXFSZ handler, then ignores the signal so an over-limit write
    // returns an error instead of ending the process. Only the soft limit is lowered to bytes.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Puts back both saved values when the limit leaves scope.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Copies bytes into a movable global block and leaves it unlocked; the caller owns the block and
// frees it with GlobalFree.
HGLOBAL MakeBlock(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// Reads the whole file in binary mode; a file that cannot be opened gives an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class WriteMemoryToFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetAnswers();
        m_folder = corvale::test::MakeTempFolder("mem-");
    }
    void TearDown() override {
        corvale::user::ResetAnswers();
        std::filesystem::remove_all(m_folder);
    }
    // Files in the folder other than `keep`: no temporary file may be left behind.
    std::vector<std::string> Leftovers(const std::string& keep) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            if (entry.path().filename() != keep)
                names.push_back(entry.path().filename().string());
        return names;
    }
    std::string m_folder;
};

TEST_F(WriteMemoryToFileTest, NullHandleGivesFalseWithoutABox) {
    EXPECT_FALSE(WriteMemoryToFile(nullptr, CString((m_folder + "/x.bin").c_str())));
    EXPECT_TRUE(corvale::user::ModalRecords().empty());
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/x.bin"));
}

TEST_F(WriteMemoryToFileTest, WholeBlockIsWrittenByteForByte) {
    std::string bytes;
    // Byte i is i*31 cut to a char; since 31 is odd, every byte value appears, zero included.
    for (int i = 0; i < 100000; ++i)
        bytes += static_cast<char>(i * 31);
    const std::string path = m_folder + "/out.bin";
    // An older file longer than the block checks that the result is cut to the block's size and
    // not merely overwritten at its start.
    std::ofstream(path) << "an older, longer file that the block replaces" << std::string(200000, '.');
    HGLOBAL block = MakeBlock(bytes);
    EXPECT_TRUE(WriteMemoryToFile(block, path.c_str()));
    EXPECT_EQ(bytes, FileBytes(path));
    // GMEM_LOCKCOUNT masks the lock count, which must be back to zero once the write is done.
    EXPECT_EQ(0u, GlobalFlags(block) & GMEM_LOCKCOUNT) << "the block must be unlocked";
    EXPECT_TRUE(corvale::user::ModalRecords().empty());
    EXPECT_TRUE(Leftovers("out.bin").empty());
    GlobalFree(block);
}

TEST_F(WriteMemoryToFileTest, FileThatCannotBeCreatedIsReported) {
    std::ofstream(m_folder + "/file.txt") << "a file, not a folder";
    // The three paths fail at creation: one lies under a regular file, one is in a missing folder,
    // and one is empty.
    const std::string paths[] = {m_folder + "/file.txt/out.bin", m_folder + "/missing/out.bin", ""};
    for (const std::string& path : paths) {
        corvale::user::ResetAnswers();
        // Answers are reset and queued again for each path, since each failure shows exactly one
        // message box.
        corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
        HGLOBAL block = MakeBlock("data");
        EXPECT_FALSE(WriteMemoryToFile(block, path.c_str())) << path;
        ASSERT_EQ(1u, corvale::user::ModalRecords().size()) << path;
        EXPECT_EQ("Unable to create file", corvale::user::ModalRecords()[0].text);
        // The low byte of the style holds the button set, which must be plain MB_OK.
        EXPECT_EQ(static_cast<UINT>(MB_OK), corvale::user::ModalRecords()[0].style & 0xFF);
        EXPECT_EQ(0u, GlobalFlags(block) & GMEM_LOCKCOUNT) << path;
        GlobalFree(block);
    }
}

TEST_F(WriteMemoryToFileTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    const std::string path = m_folder + "/keep.bin";
    std::ofstream(path) << "old";
    HGLOBAL block = MakeBlock(std::string(4096, 'n'));
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
    {
        // A 100-byte limit makes the 4096-byte write fail part-way. The inner scope restores the
        // limit before the checks read the file back.
        FileSizeLimit limit(100);
        EXPECT_FALSE(WriteMemoryToFile(block, path.c_str()));
    }
    ASSERT_EQ(1u, corvale::user::ModalRecords().size());
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), corvale::user::ModalRecords()[0].style & MB_ICONMASK);
    // The target still holds its old bytes, and no other file is left in the folder.
    EXPECT_EQ("old", FileBytes(path));
    EXPECT_EQ(0u, GlobalFlags(block) & GMEM_LOCKCOUNT);
    EXPECT_TRUE(Leftovers("keep.bin").empty());
    GlobalFree(block);
}

// ---- the numbers of a table row ----

struct RowCase {
    const char* what;
    std::string page;
    bool result;
    std::vector<std::string> values;
    // The second end marker handed to the parser. The no-block-end case passes an empty one, so a
    // </table> cannot end the block there either.
    const char* secondEnd = "</table>";
};

// Builds count cells from a fixed list of raw values, either inline or with each value on its own
// line between CRLFs; count may be at most ten.
std::string Cells(int count, bool overLines = false) {
    std::string cells;
    const char* values[] = {"1,234", "(5)", "6 7", "8", "9", "10", "11", "12", "13", "(1,000)"};
    for (int i = 0; i < count; ++i)
        cells += overLines ? std::string("<td>\r\n") + values[i] + "\r\n</td>" : std::string("<td>") + values[i] + "</td>";
    return cells;
}

// The numbers the ten cells should give: thousands commas and inner spaces are removed, and a
// value in parentheses turns negative.
const std::vector<std::string> kTen = {"1234", "-5", "67", "8", "9", "10", "11", "12", "13", "-1000"};

TEST(ParseTableRowNumbers, TableOfPages) {
    const RowCase cases[] = {
        {"ten cells", "<td>0</td>Totals<tr>" + Cells(10) + "</tr>", true, kTen},
        {"cells over lines", "Totals" + Cells(10, true) + "</tr>", true, kTen},
        {"second block end", "Totals" + Cells(10) + "</table>", true, kTen},
        {"cells beyond the block are not read", "Totals" + Cells(9) + "</tr>" + Cells(1), false,
         {"1234", "-5", "67", "8", "9", "10", "11", "12", "13"}},
        {"cut short", "Totals" + Cells(3) + "<td>9</table>", false, {"1234", "-5", "67"}},
        {"no anchor", Cells(10) + "</tr>", false, {}},
        {"no cell start", "Totals</tr>", false, {}},
        {"no block end", "Totals" + Cells(10), false, {}, ""},
        {"last cell without its end", "Totals" + Cells(9) + "<td>14</tr>", false,
         {"1234", "-5", "67", "8", "9", "10", "11", "12", "13"}},
        {"cell start at the very end", "Totals</tr><td>", false, {}},
        {"short cell over lines", "Totals<td>x\n</td>" + Cells(9) + "</tr>", true,
         {"", "1234", "-5", "67", "8", "9", "10", "11", "12", "13"}},
    };
    for (const RowCase& c : cases) {
        corvale::user::ResetAnswers();
        corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
        CStringArray list;
        // The parser looks for the Totals anchor, then reads <td> cells until </tr> or the second
        // end. The name argument appears in the error text.
        bool result = ParseTableRowNumbers(list, c.page.c_str(), "Totals", "</tr>", "<td>", "ACME", c.secondEnd);
        EXPECT_EQ(c.result, result) << c.what;
        std::vector<std::string> values;
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            values.emplace_back(list[i].GetString());
        EXPECT_EQ(c.values, values) << c.what;
        // A true result needs ten complete cells before the block end. Every false result shows
        // exactly one error box, even when some values were already listed.
        if (c.result) {
            EXPECT_TRUE(corvale::user::ModalRecords().empty()) << c.what;
        } else {
            ASSERT_EQ(1u, corvale::user::ModalRecords().size()) << c.what;
            EXPECT_EQ("Error of parsing file for ACME", corvale::user::ModalRecords()[0].text) << c.what;
            EXPECT_EQ("Error", corvale::user::ModalRecords()[0].caption) << c.what;
            EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), corvale::user::ModalRecords()[0].style & MB_ICONMASK);
        }
    }
    corvale::user::ResetAnswers();
}

// ---- special folders ----

TEST(GetSpecialFolderPath, KnownFoldersAndAnUnknownNumber) {
    for (int csidl : {CSIDL_PERSONAL, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_DESKTOPDIRECTORY}) {
        char expected[MAX_PATH] = "";
        // Each known folder must match what SHGetSpecialFolderPath reports; the TRUE argument asks
        // for the folder to be created when it is missing.
        ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, expected, csidl, TRUE)) << csidl;
        EXPECT_STREQ(expected, GetSpecialFolderPath(csidl)) << csidl;
    }
    // An unknown number and a folder with no file-system path both give an empty string.
    EXPECT_STREQ("", GetSpecialFolderPath(0x7E)) << "an unknown number";
    EXPECT_STREQ("", GetSpecialFolderPath(CSIDL_DRIVES)) << "a folder without a path";
}

}  // namespace
