/*
 * Tests the path and file helpers, either with a table of inputs and expected results or with real
 * files in a fresh temporary folder. The string helpers change the CString they are given, and the
 * test compares it afterwards. The file queries run against a 1234-byte file, then against a
 * missing path, then through an open handle. Each file test removes its folder at the end.
 */
#include "framework/util/file_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_home.h"

namespace {

TEST(FileUtilsTest, ExtensionIsTheTextAfterTheLastFullStop) {
    struct Case {
        const char* path;
        const char* extension;
    } cases[] = {{"archive.tar.gz", "gz"}, {"README", ""}, {"C:\\Data\\site.qxm", "qxm"}, {"name.", ""}};
    // Only the text after the last full stop counts, so archive.tar.gz gives gz. A name with no
    // full stop, or one ending in a full stop, gives an empty extension.
    for (const Case& c : cases)
        EXPECT_EQ(GetFileExtension(c.path), c.extension) << c.path;
}

TEST(FileUtilsTest, RemoveQuotesBlanksThemAndTrims) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"\"C:\\a b\\x.exe\"", "C:\\a b\\x.exe"}, {"  plain  ", "plain"}, {"a\"b", "a b"}, {"\"\"", ""}};
    // Quotes become blanks before the trim. The inner quote in a"b leaves "a b", outer quotes end
    // up as blanks that are trimmed, and a lone pair ends empty.
    for (const Case& c : cases) {
        CString text = c.in;
        RemoveQuotes(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(FileUtilsTest, FirstTokenKeepsTheProgramOfACommandLine) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\"C:\\Program Files\\Tool\\tool.exe\" -a -b", "\"C:\\Program Files\\Tool\\tool.exe\""},
        {"  notepad.exe file.txt  ", "notepad.exe"},
        {"C:\\bin\\run.exe -x", "C:\\bin\\run.exe"},
        {"single", "single"},
        {"   ", ""},
    };
    // A quoted program keeps its quotes and its inner blanks. An unquoted one ends at the first
    // blank after the leading blanks, and blanks alone give an empty string.
    for (const Case& c : cases) {
        CString text = c.in;
        GetFirstToken(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(FileUtilsTest, FolderPartOfFilesAndFolders) {
    std::string folder = corvale::test::MakeTempFolder("fwutil-");
    // The file lets the last case test a file path inside a real folder.
    std::ofstream(folder + "/file.txt") << "x";
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"C:\\Data\\file.txt", "C:\\Data\\"},
        {"file.txt", ""},
        {folder, folder + "\\"},
        {folder + "\\", folder + "\\"},
        {folder + "/\\", folder + "\\"},
        {folder + "/file.txt", folder + "/"},
    };
    // An existing folder gets a single backslash, even after "/\\". A file path keeps everything
    // up to its last separator of either kind, and a bare name keeps nothing.
    for (const Case& c : cases) {
        CString text = c.in.c_str();
        GetFolderPart(text);
        EXPECT_EQ(text, c.out.c_str()) << c.in;
    }
    std::filesystem::remove_all(folder);
}

TEST(FileUtilsTest, StatusAndSizeOfAFile) {
    std::string folder = corvale::test::MakeTempFolder("fwutil-");
    std::string path = folder + "/data.bin";
    std::ofstream(path, std::ios::binary) << std::string(1234, 'z');
    FileStatus status;
    ASSERT_TRUE(GetFileStatus(path.c_str(), status));
    EXPECT_EQ(status.m_size, 1234u);
    EXPECT_EQ(status.m_attribute & FILE_ATTRIBUTE_DIRECTORY, 0);
    EXPECT_NE(status.m_mtime.GetTime(), 0);
    EXPECT_NE(status.m_ctime.GetTime(), 0) << "a missing creation time takes the last-write time";
    ULONGLONG size = 0;
    ASSERT_TRUE(GetFileSizeByName(path.c_str(), size));
    EXPECT_EQ(size, 1234u);
    // Clearing sets the modification time back to zero.
    ClearFileStatus(status);
    EXPECT_EQ(status.m_mtime.GetTime(), 0);

    EXPECT_FALSE(GetFileStatus((folder + "/missing").c_str(), status));
    EXPECT_FALSE(GetFileSizeByName((folder + "/missing").c_str(), size));

    HANDLE file = ::CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetOpenFileLength(file), 1234u);
    ::SetFilePointer(file, 100, nullptr, FILE_BEGIN);
    // The position is where the pointer was moved (100), not the length (1234).
    EXPECT_EQ(GetOpenFilePosition(file), 100u);
    ::CloseHandle(file);
    std::filesystem::remove_all(folder);
}

}  // namespace
