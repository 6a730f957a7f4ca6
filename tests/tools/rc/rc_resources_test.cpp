// The test script compiled at build time and read back through the load calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/cstring.h"
#include "platform/core/program_paths.h"
#include "platform/core/version_api.h"
#include "platform/core/win_error.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/icon.h"
#include "platform/user/resource_table.h"
#include "platform/user/cursor.h"

namespace {

TEST(RcResources, FindLoadLockAndSize) {
    HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(3000), RT_HTML);
    ASSERT_NE(found, nullptr);
    HGLOBAL loaded = LoadResource(nullptr, found);
    ASSERT_NE(loaded, nullptr);
    const char* text = static_cast<const char*>(LockResource(loaded));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, SizeofResource(nullptr, found)), "<html><body>Tip of the day</body></html>");
}

TEST(RcResources, NamesMatchByNumberTextAndCase) {
    EXPECT_NE(FindResource(nullptr, MAKEINTRESOURCE(220), "AVI"), nullptr);
    EXPECT_NE(FindResource(nullptr, MAKEINTRESOURCE(220), "avi"), nullptr);
    EXPECT_NE(FindResource(nullptr, "#220", "Avi"), nullptr);
    EXPECT_NE(FindResourceEx(nullptr, RT_MENU, MAKEINTRESOURCE(128), 0x409), nullptr);
}

TEST(RcResources, MissingResourcesSayWhy) {
    SetLastError(0);
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(9999), RT_MENU), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(1), "NOSUCHTYPE"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(LockResource(nullptr), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
}

TEST(RcResources, EveryStatementIsThere) {
    struct Case {
        LPCSTR type;
        int id;
    } cases[] = {
        {RT_MENU, 128}, {RT_MENU, 141}, {RT_ACCELERATOR, 128}, {RT_TOOLBAR, 128}, {RT_BITMAP, 110},
        {RT_GROUP_ICON, 142}, {RT_GROUP_CURSOR, 28020}, {RT_HTML, 3000}, {RT_DIALOG, 101}, {RT_DIALOG, 102},
        {RT_VERSION, 1}, {RT_STRING, 8}, {RT_STRING, 3585},
    };
    for (const Case& c : cases)
        EXPECT_NE(FindResource(nullptr, MAKEINTRESOURCE(c.id), c.type), nullptr)
            << "type " << reinterpret_cast<ULONG_PTR>(c.type) << " id " << c.id;
}

TEST(RcResources, LoadStringCopiesAndCuts) {
    char buffer[64];
    EXPECT_EQ(LoadString(nullptr, 113, buffer, sizeof(buffer)), 15);
    EXPECT_STREQ(buffer, "Hello, \"world\"\n");
    EXPECT_EQ(LoadString(nullptr, 113, buffer, 6), 5);
    EXPECT_STREQ(buffer, "Hello");
    EXPECT_EQ(LoadString(nullptr, 57344, buffer, sizeof(buffer)), 12);
    EXPECT_STREQ(buffer, "Corvale test");
    EXPECT_EQ(LoadString(nullptr, 114, buffer, sizeof(buffer)), 9);
    EXPECT_STREQ(buffer, "Caf\xC3\xA9 \xE2\x98\xBA");
    // A cut never leaves half a character.
    EXPECT_EQ(LoadString(nullptr, 114, buffer, 5), 3);
    EXPECT_STREQ(buffer, "Caf");
    EXPECT_EQ(LoadString(nullptr, 115, buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(RcResources, CStringLoadsThroughTheTable) {
    CString text;
    EXPECT_TRUE(text.LoadString(57344));
    EXPECT_STREQ(static_cast<LPCTSTR>(text), "Corvale test");
    EXPECT_FALSE(text.LoadString(4242));
}

TEST(RcResources, BitmapComesFromTheDib) {
    HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(110));
    ASSERT_NE(bitmap, nullptr);
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(corvale::gdi::ReadBitmapPixels(bitmap, &width, &height, &pixels));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);  // the top row is red
    EXPECT_EQ(pixels[4] & 0xFFFFFF, 0x0000FFu);  // the bottom row is blue
    DeleteObject(bitmap);
}

TEST(RcResources, IconGroupPicksTheNearestSize) {
    HICON small = corvale::gdi::LoadIconResource(nullptr, MAKEINTRESOURCE(142), 16, 16, true);
    HICON big = corvale::gdi::LoadIconResource(nullptr, MAKEINTRESOURCE(142), 32, 32, true);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(corvale::gdi::IconSize(small).cx, 16);
    EXPECT_EQ(corvale::gdi::IconSize(big).cx, 32);
    HCURSOR cursor = corvale::gdi::LoadIconResource(nullptr, MAKEINTRESOURCE(28020), 0, 0, false);
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 5u);
}

TEST(RcResources, VersionBlockIsTheProgramsOwn) {
    char path[1024];
    ASSERT_GT(GetModuleFileName(nullptr, path, sizeof(path)), 0u);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSize(path, &handle);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfo(path, 0, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904b0\\ProductName", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "Corvale Test");
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00030004u);
}

}  // namespace
