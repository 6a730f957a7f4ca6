/*
 * Checks how CSIDL ids map to folders under CORVALE_HOME, how a user-dirs.dirs file in config
 * moves one of them, and how create requests make missing folders. Also checks the item-list
 * format shared by SHGetSpecialFolderLocation and SHGetPathFromIDList. A list is a run of items,
 * each a two-byte count, the name and a zero byte, closed by a zero count. The tests share folders
 * on disk, so each one resets what it depends on.
 */
#include "platform/shell/special_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/win_error.h"

namespace {

// CORVALE_HOME must be set for every test here.
std::string Home() { return std::getenv("CORVALE_HOME"); }

bool IsFolder(const std::string& path) { return std::filesystem::is_directory(path); }

TEST(SpecialFolders, MapToTheUsersFolders) {
    struct Case {
        int csidl;
        std::string expected;
    };
    // CSIDL_PROFILE is the home folder itself, and the three application-data ids map to config,
    // data and cache under it.
    const Case cases[] = {
        {CSIDL_PERSONAL, Home() + "/Documents"},
        {CSIDL_DESKTOPDIRECTORY, Home() + "/Desktop"},
        {CSIDL_MYPICTURES, Home() + "/Pictures"},
        {CSIDL_PROFILE, Home()},
        {CSIDL_APPDATA, Home() + "/config"},
        {CSIDL_LOCAL_APPDATA, Home() + "/data"},
        {CSIDL_INTERNET_CACHE, Home() + "/cache"},
    };
    for (const Case& c : cases) {
        char path[MAX_PATH] = "";
        // TRUE asks for a missing folder to be created, which the third check confirms.
        EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, c.csidl, TRUE)) << c.csidl;
        EXPECT_EQ(std::string(path), c.expected) << c.csidl;
        EXPECT_TRUE(IsFolder(c.expected)) << "asked to create, the folder exists afterwards";
    }
}

TEST(SpecialFolders, UserDirsFileMovesAFolder) {
    std::filesystem::create_directories(Home() + "/config");
    // Only the XDG_DOCUMENTS_DIR line matters. The comment line is skipped and $HOME becomes the
    // CORVALE_HOME folder, giving Home() + "/Dokumente".
    std::ofstream(Home() + "/config/user-dirs.dirs") << "# written by the desktop\n"
                                                         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    char path[MAX_PATH] = "";
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, TRUE));
    EXPECT_EQ(std::string(path), Home() + "/Dokumente");
    // The file is removed so that later tests see the default Documents mapping again.
    std::filesystem::remove(Home() + "/config/user-dirs.dirs");
}

TEST(SpecialFolders, MissingFolderWithoutCreateFails) {
    // Videos is removed first so that the folder is certain to be missing.
    std::filesystem::remove_all(Home() + "/Videos");
    char path[MAX_PATH] = "x";
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_MYVIDEO, FALSE));
    // SHGetFolderPath reports the same miss as file-not-found. Adding CSIDL_FLAG_CREATE to the id
    // creates the folder and succeeds.
    EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_MYVIDEO, nullptr, SHGFP_TYPE_CURRENT, path),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_MYVIDEO | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(std::string(path), Home() + "/Videos");
}

// Ids with no filesystem path fail. SHGetSpecialFolderLocation also sets its out pointer to null,
// which starts non-null to prove the write.
TEST(SpecialFolders, FoldersWithoutAPathFail) {
    char path[MAX_PATH];
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_DRIVES, TRUE));
    EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_SYSTEM, nullptr, 0, path), E_INVALIDARG);
    LPITEMIDLIST list = reinterpret_cast<LPITEMIDLIST>(1);
    EXPECT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_WINDOWS, &list), E_INVALIDARG);
    EXPECT_EQ(list, nullptr);
}

TEST(SpecialFolders, LocationRoundTripsThroughItsItemList) {
    char expected[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, expected, CSIDL_PERSONAL, TRUE));
    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_PERSONAL, &list), S_OK);
    char path[MAX_PATH] = "";
    EXPECT_TRUE(SHGetPathFromIDList(list, path));
    EXPECT_EQ(std::string(path), std::string(expected));
    IMalloc* malloc = nullptr;
    ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
    EXPECT_EQ(malloc->GetSize(list), ILGetSize(list)) << "the list is one task-allocator block of its own size";
    malloc->Free(list);
    malloc->Release();
}

TEST(SpecialFolders, DesktopIsTheEmptyList) {
    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &list), S_OK);
    // The desktop is the empty list, only the two-byte zero count, yet it resolves to Desktop
    // under the home.
    EXPECT_EQ(ILGetSize(list), 2u);
    // Desktop is created here so the test does not depend on an earlier test having made it.
    std::filesystem::create_directories(Home() + "/Desktop");
    char path[MAX_PATH] = "";
    EXPECT_TRUE(SHGetPathFromIDList(list, path));
    EXPECT_EQ(std::string(path), Home() + "/Desktop");
    ILFree(list);
}

TEST(ItemIdList, LayoutIsCountedItemsEndedByZero) {
    LPITEMIDLIST list = corvale::shell::ItemIdListFromPath("/home/a b");
    ASSERT_NE(list, nullptr);
    // The root is an item of its own: "/" has count 4 (2 + 1 + 1), "home" 7 and "a b" 6, then two
    // zero bytes end the list, 19 bytes in all.
    const BYTE expected[] = {4, 0, '/', 0, 7, 0, 'h', 'o', 'm', 'e', 0, 6, 0, 'a', ' ', 'b', 0, 0, 0};
    ASSERT_EQ(ILGetSize(list), sizeof(expected));
    EXPECT_EQ(std::memcmp(list, expected, sizeof(expected)), 0);
    std::string path;
    EXPECT_TRUE(corvale::shell::PathFromItemIdList(list, &path));
    EXPECT_EQ(path, "/home/a b");
    ILFree(list);
    // Only absolute paths convert, and a relative one gives null.
    EXPECT_EQ(corvale::shell::ItemIdListFromPath("relative/path"), nullptr);
}

TEST(ItemIdList, MalformedListsAreRefused) {
    // Each list breaks one rule: the first item is not "/", a name lacks its zero, a name holds a
    // slash, or a count is below the two count bytes.
    const BYTE noRoot[] = {3, 0, 'x', 0, 0};
    const BYTE unterminatedName[] = {4, 0, '/', 0, 4, 0, 'a', 'b', 0, 0};
    const BYTE slashInName[] = {4, 0, '/', 0, 6, 0, '.', '/', '.', 0, 0, 0};
    const BYTE tinyItem[] = {1, 0, 0, 0};
    std::string path;
    for (const BYTE* list : {noRoot, unterminatedName, slashInName, tinyItem})
        EXPECT_FALSE(corvale::shell::PathFromItemIdList(reinterpret_cast<LPCITEMIDLIST>(list), &path));
    char buffer[MAX_PATH] = "x";
    // A null list fails and empties the caller's buffer.
    EXPECT_FALSE(SHGetPathFromIDList(nullptr, buffer));
    EXPECT_EQ(buffer[0], '\0');
}

}  // namespace
