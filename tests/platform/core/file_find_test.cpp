/*
 * Checks CFileFind's enumeration of a temporary folder: wildcard and exact-name patterns with
 * either path separator, case-insensitive matching, empty results for no match or a missing
 * folder, and the queries made on each entry found. Found drives the FindFile/FindNextFile loop
 * the same way the second test does: FindNextFile is called before each entry is read, and its
 * result only says whether another entry follows, so the last entry is still read once after it
 * returns FALSE.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/core/file_find.h"
#include "tests/support/temp_home.h"

namespace {

// Returns the names in the order the finder gives them, so the tests below also check that order.
std::vector<std::string> Found(const std::string& pattern) {
    std::vector<std::string> names;
    CFileFind finder;
    BOOL working = finder.FindFile(pattern.c_str());
    while (working) {
        working = finder.FindNextFile();
        names.emplace_back(finder.GetFileName().GetString());
    }
    return names;
}

} // namespace

TEST(FileFind, ListsAFolderWithStarDotStar) {
    std::string folder = corvale::test::MakeTempFolder("find_test");
    for (const char* name : {"b.txt", "A.log", "noext", ".hidden"})
        std::ofstream(folder + "/" + name) << "12345";
    mkdir((folder + "/Sub").c_str(), 0755);

    // Both separators, and names without a dot, as Windows does.
    std::vector<std::string> expected = {".", "..", ".hidden", "A.log", "b.txt", "noext", "Sub"};
    EXPECT_EQ(expected, Found(folder + "/*.*"));
    EXPECT_EQ(expected, Found(folder + "\\*.*"));
    // The extension in the pattern matches without regard to case, so "*.TXT" finds only b.txt.
    EXPECT_EQ((std::vector<std::string>{"b.txt"}), Found(folder + "/*.TXT"));
    EXPECT_TRUE(Found(folder + "/*.none").empty());
    // A folder that does not exist gives no names, the same as a pattern that matches nothing.
    EXPECT_TRUE(Found(folder + "/missing/*.*").empty());

    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((folder + "\\*.*").c_str()));
    int dots = 0, directories = 0, hidden = 0;
    BOOL working = TRUE;
    while (working) {
        working = finder.FindNextFile();
        if (finder.IsDots()) {
            ++dots;
            continue;
        }
        if (finder.IsDirectory())
            ++directories;
        if (finder.IsHidden())
            ++hidden;
        if (finder.GetFileName() == "b.txt") {
            EXPECT_EQ(5u, finder.GetLength());
            EXPECT_STREQ("b", finder.GetFileTitle());
            EXPECT_EQ(folder + "\\b.txt", std::string(finder.GetFilePath()));
            FILETIME ft{};
            EXPECT_TRUE(finder.GetLastWriteTime(&ft));
            EXPECT_NE(0u, ft.dwHighDateTime);
            CTime written;
            EXPECT_TRUE(finder.GetLastWriteTime(written));
            EXPECT_GT(written.GetTime(), 0);
            EXPECT_FALSE(finder.IsReadOnly());
        }
    }
    // Dot entries are counted and skipped first, so Sub is the only directory left, and .hidden,
    // the one name with a leading dot, is the one hidden entry.
    EXPECT_EQ(2, dots);
    EXPECT_EQ(1, directories);
    EXPECT_EQ(1, hidden);
    finder.Close();
    // After Close the finder reports an empty current name.
    EXPECT_TRUE(finder.GetFileName().IsEmpty());
}

TEST(FileFind, ASingleNameFindsThatFile) {
    std::string folder = corvale::test::MakeTempFolder("find_one");
    std::ofstream(folder + "/Report.TXT") << "x";
    // A pattern with no wildcard still matches without regard to case and reports the name as it
    // is stored on disk.
    EXPECT_EQ((std::vector<std::string>{"Report.TXT"}), Found(folder + "/report.txt"));
}
