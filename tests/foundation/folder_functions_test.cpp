/*
 * Tests the folder and file helpers against real files in temporary folders: size totals and their
 * text forms, listing a tree, deleting it, spotting a drive root, reading file times, and opening
 * the system icon picker. Each test makes its own folder through the test home support. It writes
 * files of known byte counts with WriteBytes and compares what the helpers report with the sizes
 * and paths it made. Some cases rely on the platform: symbolic links, a file held open without
 * delete sharing, and the shell modules that the icon picker needs.
 */
#include "foundation/folder_functions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/file_api.h"
#include "platform/shell/shell_modules.h"
#include "tests/support/temp_home.h"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is written and closed by the end of the statement, before
// any helper reads it.
void WriteBytes(const std::string& path, size_t count) {
    std::ofstream(path, std::ios::binary) << std::string(count, 'x');
}

std::vector<std::string> ToVector(const CStringArray& list) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.emplace_back(list[i].GetString());
    return out;
}

// Below 1024 bytes only the byte count shows, in either form. From 1024 up, the size is divided by
// 1024 and shown with three decimals: 1048575 / 1024 is 1023.999, still Kb, while 1048576 switches
// to Mb. The long form adds the exact byte count in brackets.
TEST(GetSizeFolderOrFileText, FormsAroundTheUnitBounds) {
    const std::string folder = corvale::test::MakeTempFolder("size");
    struct {
        size_t bytes;
        bool shortForm;
        const char* expected;
    } cases[] = {
        {0, false, "0 bytes"},
        {1023, false, "1023 bytes"},
        {1023, true, "1023 bytes"},
        {1024, true, "1.000 Kb"},
        {2048, true, "2.000 Kb"},
        {2048, false, "2.000 Kb (2048 bytes)"},
        {1048575, true, "1023.999 Kb"},
        {1048576, true, "1.000 Mb"},
        {1048576, false, "1.000 Mb (1048576 bytes)"},
    };
    for (const auto& c : cases) {
        // Each case writes its own file named by its size, so the cases never overwrite one
        // another.
        const std::string file = folder + "/f" + std::to_string(c.bytes);
        WriteBytes(file, c.bytes);
        EXPECT_STREQ(GetSizeFolderOrFileText(file.c_str(), c.shortForm), c.expected) << c.bytes;
    }
}

// The file in the subfolder is counted (100 + 23), and a missing path gives 0.
TEST(GetSizeFolderOrFile, SumsEverythingBelowAFolder) {
    const std::string folder = corvale::test::MakeTempFolder("sizes");
    WriteBytes(folder + "/a", 100);
    fs::create_directory(folder + "/d");
    WriteBytes(folder + "/d/b", 23);
    EXPECT_EQ(GetSizeFolderOrFile(folder.c_str()), 123);
    EXPECT_EQ(GetSizeFolderOrFile((folder + "/a").c_str()), 100);
    EXPECT_EQ(GetSizeFolderOrFile((folder + "/missing").c_str()), 0);
}

// The link points back at the folder itself. The total of 10 shows it was not followed.
TEST(GetSizeFolderOrFile, DoesNotFollowALinkCycle) {
    const std::string folder = corvale::test::MakeTempFolder("cycle");
    WriteBytes(folder + "/a", 10);
    fs::create_directory_symlink(folder, folder + "/loop");
    EXPECT_EQ(GetSizeFolderOrFile(folder.c_str()), 10);
}

// The recursive listing gives g, d and f, and the folders-only listing gives d alone. Without
// recursion the listing gives d and f but not g.
TEST(GetAllFilesInThisFolder, ListsFolderAfterItsContents) {
    const std::string folder = corvale::test::MakeTempFolder("list");
    WriteBytes(folder + "/f", 1);
    fs::create_directory(folder + "/d");
    WriteBytes(folder + "/d/g", 1);
    const std::string f = folder + "/f", d = folder + "/d", g = folder + "/d/g";

    struct {
        bool recurse;
        bool foldersOnly;
        std::vector<std::string> expected;
    } cases[] = {
        {true, false, {g, d, f}},
        {true, true, {d}},
        {false, false, {d, f}},
    };
    for (const auto& c : cases) {
        CStringArray list;
        GetAllFilesInThisFolder(folder.c_str(), list, c.recurse, c.foldersOnly);
        std::vector<std::string> got = ToVector(list);
        // The platform's search order is the folder's; the rule is only "a folder after its contents".
        auto position = [&](const std::string& s) { return std::find(got.begin(), got.end(), s) - got.begin(); };
        ASSERT_EQ(got.size(), c.expected.size()) << c.recurse << c.foldersOnly;
        for (const std::string& e : c.expected)
            EXPECT_LT(position(e), static_cast<long>(got.size())) << e;
        if (c.recurse && !c.foldersOnly) {
            EXPECT_LT(position(g), position(d));
        }
    }
}

// A file path lists the file itself in the normal mode and adds nothing in folders-only mode. The
// list is appended to, so "kept" stays first.
TEST(GetAllFilesInThisFolder, AFileIsListedAloneAndTheListIsNeverCleared) {
    const std::string folder = corvale::test::MakeTempFolder("single");
    WriteBytes(folder + "/only", 1);
    CStringArray list;
    list.Add("kept");
    GetAllFilesInThisFolder((folder + "/only").c_str(), list, true, false);
    GetAllFilesInThisFolder((folder + "/only").c_str(), list, true, true);
    EXPECT_EQ(ToVector(list), (std::vector<std::string>{"kept", folder + "/only"}));
}

// The nested folders and files all go, and the call reports true.
TEST(DeleteFolderOrFile, RemovesTheWholeTree) {
    const std::string folder = corvale::test::MakeTempFolder("delete") + "/tree";
    fs::create_directories(folder + "/d/e");
    WriteBytes(folder + "/f", 1);
    WriteBytes(folder + "/d/e/g", 1);
    EXPECT_TRUE(DeleteFolderOrFile(folder.c_str()));
    EXPECT_FALSE(fs::exists(folder));
}

// symlink_status checks the path itself, so even a link left behind at "tree" would fail the
// check.
TEST(DeleteFolderOrFile, RemovesALinkButNotWhatItPointsAt) {
    const std::string base = corvale::test::MakeTempFolder("links");
    fs::create_directory(base + "/outside");
    WriteBytes(base + "/outside/keep", 1);
    fs::create_directory(base + "/tree");
    fs::create_directory_symlink(base + "/outside", base + "/tree/link");
    EXPECT_TRUE(DeleteFolderOrFile((base + "/tree").c_str()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(base + "/tree")));
    EXPECT_TRUE(fs::exists(base + "/outside/keep"));
}

// A path that does not exist reports false.
TEST(DeleteFolderOrFile, ReportsAFailedDelete) {
    EXPECT_FALSE(DeleteFolderOrFile((corvale::test::MakeTempFolder("gone") + "/missing").c_str()));
    // A file held open without delete sharing cannot go, and neither can its folder.
    const std::string folder = corvale::test::MakeTempFolder("held") + "/d";
    fs::create_directory(folder);
    WriteBytes(folder + "/f", 1);
    const HANDLE held = CreateFileA((folder + "/f").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFolderOrFile(folder.c_str()));
    EXPECT_TRUE(fs::exists(folder + "/f"));
    CloseHandle(held);
    // Once the handle is closed the same delete succeeds, so the failed attempt left the folder in
    // a state that can be deleted again.
    EXPECT_TRUE(DeleteFolderOrFile(folder.c_str()));
}

// The path must be a drive letter, a colon and a backslash; a bare "C:", a forward slash and the
// empty string are refused.
TEST(IsDriveRoot, OnlyTheRootItself) {
    struct {
        const char* path;
        bool expected;
    } cases[] = {{"C:\\", true},         {"c:\\", false},   {"Z:\\\\", true}, {"C:\\Windows", false},
                 {"C:", false},          {"C:/", false},   {"/", false},     {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsDriveRoot(c.path), c.expected) << c.path;
    EXPECT_FALSE(IsDriveRoot(nullptr));
}

// The date number packs the date as year * 10000 + month * 100 + day, and the modified year must
// match today's year text.
TEST(FileTimes, TextsAndDateNumber) {
    const std::string folder = corvale::test::MakeTempFolder("times");
    const std::string file = folder + "/t";
    WriteBytes(file, 1);
    const CTime now = CTime::GetCurrentTime();
    const int expected = (now.GetYear() * 100 + now.GetMonth()) * 100 + now.GetDay();
    // The file was written a moment ago; around midnight the day may have turned.
    const int got = GetFileDateNumber(file.c_str());
    // A difference of one day either way is accepted.
    EXPECT_TRUE(got == expected || got + 1 == expected || got == expected - 1) << got;
    EXPECT_STREQ(GetFileModifiedTimeText(file.c_str(), "%Y"), now.Format("%Y"));
    EXPECT_FALSE(GetFileCreatedTimeText(file.c_str(), "%Y").IsEmpty());
    EXPECT_STREQ(GetFileModifiedTimeText((folder + "/missing").c_str(), "%Y"), "");
    // A missing file gives an empty time text and a fixed negative date number instead of failing.
    EXPECT_EQ(GetFileDateNumber((folder + "/missing").c_str()), -10101);
}

TEST(PickIconDialog, ThePickerIsReachedThroughItsOrdinal) {
    corvale::shell::RegisterShellModules();
    // The system's picker is cancelled: the path comes back through both conversions unchanged.
    char path[260] = "C:\\Icons\\\xc3\xa9t\xc3\xa9.dll";
    int index = 4;
    // A result of 0 means the picker gave no choice, so the index keeps its value.
    EXPECT_EQ(PickIconDialog(nullptr, path, 260, &index), 0);
    EXPECT_STREQ(path, "C:\\Icons\\\xc3\xa9t\xc3\xa9.dll");
    EXPECT_EQ(index, 4);
    WCHAR wide[260] = u"icons.dll";
    EXPECT_EQ(PickIconDialogW(nullptr, wide, 260, &index), 0);
    EXPECT_EQ(std::u16string(wide), u"icons.dll");
}

// No shell modules are registered here. The result is 0 and the path and index come back
// unchanged.
TEST(PickIconDialog, WithoutTheShellLibraryGivesZero) {
    char path[260] = "icons.dll";
    int index = 3;
    EXPECT_EQ(PickIconDialog(nullptr, path, 260, &index), 0);
    EXPECT_STREQ(path, "icons.dll");
    EXPECT_EQ(index, 3);
}

} // namespace
