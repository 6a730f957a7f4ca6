/*
 * Checks ExtractIcon and ExtractIconEx against .ico files that MakeIcoFile builds in memory, and
 * against the icons served for shell32.dll. The .ico files are written to the temp folder and
 * deleted by the test that wrote them. Index -1 asks for the number of icons rather than an icon.
 * Returned handles are compared with the system's large and small icon widths.
 */
#include "platform/shell/icons.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/core/file_api.h"
#include "platform/core/program_paths.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/image_list.h"
#include "platform/shell/file_info.h"
#include "platform/user/system_params.h"
#include "tests/support/ico_file.h"

namespace {

// Writes the bytes to a file of that name in the temp folder, replacing any earlier file, and
// returns its path.
std::string WriteTempFile(const char* name, const std::vector<std::uint8_t>& bytes) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

// An .ico file is one icon whatever sizes it holds: the large and the small icon are
// its images nearest the system's two icon sizes.
TEST(Icons, AnIconFileHoldsOneIconInSeveralSizes) {
    const std::string path = WriteTempFile(
        "three.ico", corvale::testing::MakeIcoFile({{16, 255, 0, 0}, {32, 0, 255, 0}, {48, 0, 0, 255}}));
    // Three sizes in one file still count as one icon.
    EXPECT_EQ(1u, ExtractIconEx(path.c_str(), -1, nullptr, nullptr, 0));
    // ExtractIcon reports the count through the handle value itself.
    EXPECT_EQ(reinterpret_cast<HICON>(1), ExtractIcon(nullptr, path.c_str(), static_cast<UINT>(-1)));
    HICON large[2] = {}, small[2] = {};
    ASSERT_EQ(1u, ExtractIconEx(path.c_str(), 0, large, small, 2));
    ASSERT_NE(nullptr, large[0]);
    ASSERT_NE(nullptr, small[0]);
    EXPECT_EQ(nullptr, large[1]) << "there is no second icon";
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), corvale::gdi::IconSize(large[0]).cx);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), corvale::gdi::IconSize(small[0]).cx);
    DestroyIcon(large[0]);
    DestroyIcon(small[0]);
    HICON one = ExtractIcon(nullptr, path.c_str(), 0);
    EXPECT_NE(nullptr, one);
    DestroyIcon(one);
    // Index 1 is past the only icon, so no handle comes back.
    EXPECT_EQ(nullptr, ExtractIcon(nullptr, path.c_str(), 1));
    DeleteFileA(path.c_str());
}

TEST(Icons, DamagedIconFilesHoldNone) {
    std::vector<std::uint8_t> bytes = corvale::testing::MakeIcoFile({{32, 1, 2, 3}});
    // The .ico header's image count starts at byte 4. With one image the count fits in that byte,
    // so zeroing it makes the file claim no images.
    bytes[4] = 0;  // no images
    const std::string path = WriteTempFile("none.ico", bytes);
    EXPECT_EQ(0u, ExtractIconEx(path.c_str(), -1, nullptr, nullptr, 0));
    bytes = corvale::testing::MakeIcoFile({{32, 1, 2, 3}});
    bytes.resize(bytes.size() / 2);  // the image cut short
    // Writes to the same name, so the path from the first write still names this file.
    WriteTempFile("none.ico", bytes);
    HICON large = nullptr;
    EXPECT_EQ(0u, ExtractIconEx(path.c_str(), 0, &large, nullptr, 1));
    EXPECT_EQ(nullptr, large);
    DeleteFileA(path.c_str());
}

// The system library serves its well-known icons by index, the desktop's at 34, in
// the size asked for; indexes it has no picture for give none.
TEST(Icons, TheSystemLibraryGivesTheDesktopIcon) {
    // With index -1 the library reports 35 icons, although not every index below that has a
    // picture.
    EXPECT_EQ(reinterpret_cast<HICON>(35), ExtractIcon(nullptr, "shell32.dll", static_cast<UINT>(-1)));
    // The library name matches without regard to case, and a full Windows path to it works as
    // well.
    HICON desktop = ExtractIcon(nullptr, "SHELL32.DLL", 34);
    ASSERT_NE(nullptr, desktop);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), corvale::gdi::IconSize(desktop).cx);
    DestroyIcon(desktop);
    HICON small = nullptr;
    ASSERT_EQ(1u, ExtractIconEx("C:\\Windows\\System32\\shell32.dll", 34, nullptr, &small, 1));
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), corvale::gdi::IconSize(small).cx);
    DestroyIcon(small);
    EXPECT_EQ(nullptr, ExtractIcon(nullptr, "shell32.dll", 33));
}

}  // namespace
