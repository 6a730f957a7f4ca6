/*
 * Exercises SHGetFileInfo: type names, display names, icon indexes into the system image lists,
 * shell attribute flags and icon handles. It covers names that never touch the disk as well as the
 * tree that SetUp creates under CORVALE_HOME/files. With SHGFI_USEFILEATTRIBUTES the attributes
 * passed in decide between file and folder; without it the item must exist. With
 * SHGFI_SYSICONINDEX the call returns an image list, and the indexes are checked against the
 * kSystemIcon constants and against the pictures drawn from SystemImageList. Checks that depend on
 * the shared MIME database or the icon theme run only when those files are installed.
 */
#include "platform/shell/file_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/com/api.h"
#include "platform/core/file_api.h"
#include "platform/gdi/api.h"
#include "platform/gdi/shell_pictures.h"
#include "platform/user/api.h"

namespace {

using corvale::shell::kSystemIconDesktop;
using corvale::shell::kSystemIconDrive;
using corvale::shell::kSystemIconFile;
using corvale::shell::kSystemIconFolder;
using corvale::shell::kSystemIconOpenFolder;

class FileInfoTest : public ::testing::Test {
  protected:
    // Builds the tree the disk tests expect: sub holds inner and inner is empty, plus one file
    // with an unknown extension, one with none, and one whose name starts with a dot. mkdir errors
    // are ignored, so SetUp can run again over a tree that already exists.
    void SetUp() override {
        m_folder = std::string(std::getenv("CORVALE_HOME")) + "/files";
        mkdir(m_folder.c_str(), 0700);
        mkdir((m_folder + "/sub").c_str(), 0700);
        mkdir((m_folder + "/sub/inner").c_str(), 0700);
        for (const char* name : {"notes.qqzz", "README", ".hidden"})
            std::ofstream(m_folder + "/" + name) << "x";
    }
    // Absolute path of an entry inside the test folder.
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    std::string m_folder;
};

// One row of the table test: the name and attributes passed in, and the type name, icon index and
// folder flag expected back.
struct TypeCase {
    const char* name;
    DWORD attributes;
    const char* typeName;
    int icon;
    bool folder;
};

TEST_F(FileInfoTest, TypeNamesAndIconsWithoutTheDisk) {
    // Names that need not exist: the attributes given decide file or folder.
    const TypeCase cases[] = {
        {"Some Folder", FILE_ATTRIBUTE_DIRECTORY, "File Folder", kSystemIconFolder, true},
        {"archive.qqzz", FILE_ATTRIBUTE_NORMAL, "QQZZ File", kSystemIconFile, false},
        {"Makefile", FILE_ATTRIBUTE_NORMAL, "File", kSystemIconFile, false},
        {"trailing.", FILE_ATTRIBUTE_NORMAL, "File", kSystemIconFile, false},
        {".profile", FILE_ATTRIBUTE_NORMAL, "File", kSystemIconFile, false},
        {"dir.with.dots", FILE_ATTRIBUTE_DIRECTORY, "File Folder", kSystemIconFolder, true},
    };
    // Each path sits under a folder that does not exist, so only SHGFI_USEFILEATTRIBUTES lets
    // these calls succeed.
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SHFILEINFO info{};
        std::string path = "/nowhere/at/all/" + std::string(c.name);
        DWORD_PTR list = SHGetFileInfo(path.c_str(), c.attributes, &info, sizeof(info),
                                       SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME | SHGFI_DISPLAYNAME |
                                           SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_ATTRIBUTES);
        // With SHGFI_SYSICONINDEX the call returns the image list, here the small one because
        // SHGFI_SMALLICON is set.
        EXPECT_EQ(list, reinterpret_cast<DWORD_PTR>(corvale::shell::SystemImageList(true)));
        // An unknown extension gives its upper-case form plus " File", so "archive.qqzz" gives
        // "QQZZ File". No extension, a trailing dot, or only a leading dot gives plain "File".
        EXPECT_STREQ(info.szTypeName, c.typeName);
        // The display name is the last part of the path, unchanged.
        EXPECT_STREQ(info.szDisplayName, c.name);
        EXPECT_EQ(info.iIcon, c.icon);
        EXPECT_EQ((info.dwAttributes & SFGAO_FOLDER) != 0, c.folder);
    }
}

TEST_F(FileInfoTest, MissingFileFailsUnlessAttributesAreGiven) {
    SHFILEINFO info{};
    // Without SHGFI_USEFILEATTRIBUTES the item is looked up on disk, and a missing one makes the
    // call return 0.
    EXPECT_EQ(SHGetFileInfo(Path("missing.txt").c_str(), 0, &info, sizeof(info), SHGFI_TYPENAME), 0u);
    EXPECT_NE(SHGetFileInfo(Path("missing.txt").c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                            SHGFI_TYPENAME | SHGFI_USEFILEATTRIBUTES),
              0u);
}

TEST_F(FileInfoTest, ItemsOnDiskTellFolderFileAndHidden) {
    SHFILEINFO info{};
    const UINT flags = SHGFI_ATTRIBUTES | SHGFI_TYPENAME | SHGFI_DISPLAYNAME;
    ASSERT_NE(SHGetFileInfo(Path("sub").c_str(), 0, &info, sizeof(info), flags), 0u);
    EXPECT_STREQ(info.szTypeName, "File Folder");
    EXPECT_STREQ(info.szDisplayName, "sub");
    EXPECT_TRUE(info.dwAttributes & SFGAO_FOLDER);
    // sub contains inner, so it reports having subfolders; the empty inner does not.
    EXPECT_TRUE(info.dwAttributes & SFGAO_HASSUBFOLDER);
    EXPECT_TRUE(info.dwAttributes & SFGAO_FILESYSTEM);

    ASSERT_NE(SHGetFileInfo(Path("sub/inner").c_str(), 0, &info, sizeof(info), flags), 0u);
    EXPECT_FALSE(info.dwAttributes & SFGAO_HASSUBFOLDER);

    ASSERT_NE(SHGetFileInfo(Path("README").c_str(), 0, &info, sizeof(info), flags), 0u);
    EXPECT_STREQ(info.szTypeName, "File");
    EXPECT_FALSE(info.dwAttributes & SFGAO_FOLDER);
    // A name beginning with a dot counts as hidden; README does not.
    EXPECT_FALSE(info.dwAttributes & SFGAO_HIDDEN);
    EXPECT_TRUE(info.dwAttributes & SFGAO_CANRENAME);

    ASSERT_NE(SHGetFileInfo(Path(".hidden").c_str(), 0, &info, sizeof(info), flags), 0u);
    EXPECT_TRUE(info.dwAttributes & SFGAO_HIDDEN);

    // Asked-for attributes only.
    info.dwAttributes = SFGAO_FOLDER;
    // SHGFI_ATTR_SPECIFIED treats the incoming dwAttributes as a mask. Of all the flags sub has,
    // only SFGAO_FOLDER comes back.
    ASSERT_NE(SHGetFileInfo(Path("sub").c_str(), 0, &info, sizeof(info), SHGFI_ATTRIBUTES | SHGFI_ATTR_SPECIFIED), 0u);
    EXPECT_EQ(info.dwAttributes, static_cast<DWORD>(SFGAO_FOLDER));
}

TEST_F(FileInfoTest, RootIsADriveAndTheEmptyListTheDesktop) {
    SHFILEINFO info{};
    // The root directory is reported as a drive, with the drive icon.
    ASSERT_NE(SHGetFileInfo("/", 0, &info, sizeof(info), SHGFI_TYPENAME | SHGFI_SYSICONINDEX), 0u);
    EXPECT_STREQ(info.szTypeName, "Local Disk");
    EXPECT_EQ(info.iIcon, kSystemIconDrive);

    // A two-byte zero is an item id list with no items, which names the desktop. SHGFI_PIDL makes
    // the call read the pointer as such a list rather than as a path.
    WORD empty = 0;
    ASSERT_NE(SHGetFileInfo(reinterpret_cast<LPCSTR>(&empty), 0, &info, sizeof(info),
                            SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_DISPLAYNAME),
              0u);
    EXPECT_EQ(info.iIcon, kSystemIconDesktop);
    EXPECT_STREQ(info.szDisplayName, "Desktop");
}

TEST_F(FileInfoTest, ItemIdListsNameTheSameItemsAsPaths) {
    // The list is allocated for the caller, who frees it with CoTaskMemFree at the end.
    LPITEMIDLIST list = corvale::shell::ItemIdListFromPath(Path("sub"));
    ASSERT_NE(list, nullptr);
    SHFILEINFO closed{};
    SHFILEINFO open{};
    SHGetFileInfo(reinterpret_cast<LPCSTR>(list), 0, &closed, sizeof(closed),
                  SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_DISPLAYNAME);
    SHGetFileInfo(reinterpret_cast<LPCSTR>(list), 0, &open, sizeof(open),
                  SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
    EXPECT_STREQ(closed.szDisplayName, "sub");
    EXPECT_EQ(closed.iIcon, kSystemIconFolder);
    EXPECT_EQ(open.iIcon, kSystemIconOpenFolder);
    CoTaskMemFree(list);
}

TEST_F(FileInfoTest, EmptyPathGivesTheImageListsAndIndexesStayPut) {
    SHFILEINFO info{};
    // An empty path with SHGFI_SYSICONINDEX returns only the image list, small or large according
    // to SHGFI_SMALLICON.
    HIMAGELIST small = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfo("", 0, &info, sizeof(info), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    HIMAGELIST large = reinterpret_cast<HIMAGELIST>(SHGetFileInfo("", 0, &info, sizeof(info), SHGFI_SYSICONINDEX));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(small, large);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(small, &cx, &cy);
    EXPECT_EQ(cx, 16);
    ImageList_GetIconSize(large, &cx, &cy);
    EXPECT_EQ(cx, 32);
    // The two lists hold the same number of images, so an index found in one is valid in the
    // other. At least five pictures are there before any lookup.
    EXPECT_GE(ImageList_GetImageCount(small), 5);
    EXPECT_EQ(ImageList_GetImageCount(small), ImageList_GetImageCount(large));

    // Asking again about a type adds nothing and gives the same index.
    SHFILEINFO first{};
    SHFILEINFO second{};
    const UINT flags = SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
    SHGetFileInfo("page.html", FILE_ATTRIBUTE_NORMAL, &first, sizeof(first), flags);
    const int count = ImageList_GetImageCount(small);
    // Extensions match without regard to case, so "other.HTML" gets the same index as "page.html".
    SHGetFileInfo("other.HTML", FILE_ATTRIBUTE_NORMAL, &second, sizeof(second), flags);
    EXPECT_EQ(first.iIcon, second.iIcon);
    struct stat themed {};
    // HTML is required to have a picture of its own only when both the theme's HTML icon and its
    // MIME entry exist.
    if (stat("/usr/share/icons/Tango/16x16/mimetypes/text-html.png", &themed) == 0 &&
        stat("/usr/share/mime/text/html.xml", &themed) == 0) {
        EXPECT_GT(first.iIcon, kSystemIconDesktop); // a kind of its own, after the fixed ones
    }
    // The repeated lookup added no image to either list.
    EXPECT_EQ(ImageList_GetImageCount(small), count);
    EXPECT_EQ(ImageList_GetImageCount(large), count);
}

TEST_F(FileInfoTest, IconsComeInTheSizeAskedFor) {
    for (UINT size : {SHGFI_SMALLICON, SHGFI_LARGEICON}) {
        SHFILEINFO info{};
        // Asking about a real folder with SHGFI_ICON returns a new icon handle, which the test
        // destroys afterwards.
        ASSERT_NE(SHGetFileInfo(Path("sub").c_str(), 0, &info, sizeof(info), SHGFI_ICON | size), 0u);
        ASSERT_NE(info.hIcon, nullptr);
        EXPECT_EQ(corvale::gdi::IconSize(info.hIcon).cx, size == SHGFI_SMALLICON ? 16 : 32);
        EXPECT_EQ(info.iIcon, kSystemIconFolder);
        DestroyIcon(info.hIcon);
    }
}

TEST_F(FileInfoTest, FoldersAndFilesShowTheSystemsOwnPictures) {
    // Each picture drawn on a grey ground: the folders yellow, the page white, and the
    // ground showing at the corner the picture leaves free.
    constexpr COLORREF kGround = RGB(0, 128, 128);
    struct PictureCase {
        int index;
        COLORREF colour;
        const char* what;
    } const cases[] = {
        {kSystemIconFolder, corvale::gdi::kFolderFace, "the folder's yellow face"},
        {kSystemIconOpenFolder, corvale::gdi::kFolderFace, "the open folder's yellow back"},
        {kSystemIconFile, RGB(255, 255, 255), "the blank page"},
    };
    for (bool small : {true, false}) {
        HIMAGELIST list = corvale::shell::SystemImageList(small);
        const int side = small ? 16 : 32;
        for (const PictureCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (small ? ", small" : ", large"));
            HDC screen = GetDC(nullptr);
            HDC dc = CreateCompatibleDC(screen);
            // The bitmap is made compatible with the screen rather than with the memory DC, which
            // would give a one-bit bitmap.
            HBITMAP bitmap = CreateCompatibleBitmap(screen, side, side);
            ReleaseDC(nullptr, screen);
            HGDIOBJ old = SelectObject(dc, bitmap);
            HBRUSH ground = CreateSolidBrush(kGround);
            RECT all{0, 0, side, side};
            FillRect(dc, &all, ground);
            DeleteObject(ground);
            // ILD_TRANSPARENT draws through the mask, so the ground stays visible wherever the
            // picture is transparent.
            ASSERT_TRUE(ImageList_Draw(list, c.index, dc, 0, 0, ILD_TRANSPARENT));
            int coloured = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    coloured += GetPixel(dc, x, y) == c.colour ? 1 : 0;
            // At least one eighth of the pixels must match the colour exactly: 32 of 256 in the
            // small list and 128 of 1024 in the large one.
            EXPECT_GE(coloured, side * side / 8) << c.what << " covers too little of the picture";
            EXPECT_EQ(GetPixel(dc, 0, 0), kGround) << "the picture's top left corner is transparent";
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
        }
    }
}

TEST_F(FileInfoTest, KnownTypesTakeTheirDescription) {
    struct stat info {};
    // The expected description comes from the shared MIME database, so the test is skipped when
    // that database is absent.
    if (stat("/usr/share/mime/text/plain.xml", &info) != 0)
        GTEST_SKIP() << "no shared MIME database";
    SHFILEINFO file{};
    SHGetFileInfo("notes.txt", FILE_ATTRIBUTE_NORMAL, &file, sizeof(file), SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME);
    EXPECT_STREQ(file.szTypeName, "Plain text document");
}

TEST_F(FileInfoTest, RecordTooSmallIsRefused) {
    SHFILEINFO info{};
    // A record one byte smaller than SHFILEINFO is refused with 0, even for a file that exists.
    EXPECT_EQ(SHGetFileInfo(Path("README").c_str(), 0, &info, sizeof(info) - 1, SHGFI_TYPENAME), 0u);
}

} // namespace
