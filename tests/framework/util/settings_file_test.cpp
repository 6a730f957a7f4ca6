/*
 * Checks that OpenSettingsFile opens a regular file within a size limit. For anything else at the
 * path, it moves the file aside to the same name with .bad appended and returns
 * INVALID_HANDLE_VALUE. The cases build a pipe, a link to an endless device and a large sparse
 * file in turn. ReadSettingsFile is then checked to read a small file whole and to fail when its
 * limit is smaller than the file. IsPlainFile is checked to accept the regular file and reject the
 * others.
 */
#include "framework/util/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/temp_home.h"

namespace {

TEST(SettingsFileTest, OnlyAPlainFileWithinTheLimitIsOpenedAnythingElseIsSetAside) {
    const std::string folder = corvale::test::MakeTempFolder("settings-file");
    const std::string path = folder + "/Users_Shortcuts.shortcuts";
    // 4u << 20 is 4 MiB, far below the sparse case's 200 << 20, which is 200 MiB.
    constexpr ULONGLONG kLimit = 4u << 20;
    struct Case {
        const char* what;
        std::function<void()> make;
        // Checked with lstat, this confirms that what was set aside is the same kind of thing the
        // case made, moved rather than followed or replaced.
        bool (*isKept)(const struct stat&);
    };
    const Case cases[] = {
        {"a pipe no one writes to", [&] { ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600)); },
         [](const struct stat& info) { return S_ISFIFO(info.st_mode); }},
        {"a link to an endless device", [&] { ASSERT_EQ(0, ::symlink("/dev/zero", path.c_str())); },
         [](const struct stat& info) { return S_ISLNK(info.st_mode); }},
        {"a sparse file of 200 MB",
         [&] {
             // The temporary stream creates an empty file, and truncate then lengthens it without
             // writing. The file reports 200 MiB while holding no data.
             std::ofstream{path};
             ASSERT_EQ(0, ::truncate(path.c_str(), 200 << 20));
         },
         [](const struct stat& info) { return S_ISREG(info.st_mode) && info.st_size == (200 << 20); }},
    };
    for (const Case& c : cases) {
        // The previous case's .bad is removed so this case's rename is seen on its own.
        std::filesystem::remove(path + ".bad");
        c.make();
        // The refusal has to come from the kind or size of the file: a pipe with no writer and
        // /dev/zero would give no usable end to a read.
        EXPECT_EQ(OpenSettingsFile(path.c_str(), kLimit), INVALID_HANDLE_VALUE) << c.what;
        struct stat kept {};
        EXPECT_NE(0, ::lstat(path.c_str(), &kept)) << c.what << " is no longer in the file's place";
        ASSERT_EQ(0, ::lstat((path + ".bad").c_str(), &kept)) << c.what << " was set aside";
        EXPECT_TRUE(c.isKept(kept)) << c.what;
    }
    // A missing path has nothing to set aside but still gives the same failure.
    EXPECT_EQ(OpenSettingsFile((folder + "/missing").c_str(), kLimit), INVALID_HANDLE_VALUE);

    std::ofstream(path) << "keys";
    HANDLE file = OpenSettingsFile(path.c_str(), kLimit);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::vector<BYTE> bytes;
    EXPECT_TRUE(ReadSettingsFile(file, kLimit, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "keys");
    ::CloseHandle(file);
    // The reading stops at the limit whatever the file's size said.
    file = OpenSettingsFile(path.c_str(), kLimit);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A limit of 3 is below the four bytes of "keys", so the read fails.
    EXPECT_FALSE(ReadSettingsFile(file, 3, bytes));
    ::CloseHandle(file);
    std::filesystem::remove_all(folder);
}

TEST(SettingsFileTest, OnlyAFileOnDiskIsAPlainFile) {
    const std::string folder = corvale::test::MakeTempFolder("plain-file");
    std::ofstream(folder + "/map.xml") << "<urlset/>";
    ASSERT_EQ(0, ::mkfifo((folder + "/pipe.xml").c_str(), 0600));
    ASSERT_EQ(0, ::symlink("/dev/zero", (folder + "/zero.xml").c_str()));
    EXPECT_TRUE(IsPlainFile((folder + "/map.xml").c_str()));
    EXPECT_FALSE(IsPlainFile((folder + "/pipe.xml").c_str()));
    EXPECT_FALSE(IsPlainFile((folder + "/zero.xml").c_str()));
    // A folder and a missing path are not plain files either.
    EXPECT_FALSE(IsPlainFile(folder.c_str()));
    EXPECT_FALSE(IsPlainFile((folder + "/missing.xml").c_str()));
    std::filesystem::remove_all(folder);
}

}  // namespace
