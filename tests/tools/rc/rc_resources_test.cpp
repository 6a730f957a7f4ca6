// The test script compiled at build time and read back through the load calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/cstring.h"
#include "platform/core/module_api.h"
#include "platform/core/program_paths.h"
#include "platform/core/version_api.h"
#include "platform/core/win_error.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/icon.h"
#include "platform/user/resource_table.h"
#include "platform/user/accelerator.h"
#include "platform/user/cursor.h"
#include "platform/user/dialog.h"
#include "platform/user/test_answers.h"
#include "tests/platform/user/dialog_test_controls.h"
#include "platform/user/menu.h"

namespace {

// Find, load and lock are chained as a caller would chain them; the string is built from the
// resource's size rather than a terminator, so the expected text must match the stored bytes
// exactly.
TEST(RcResources, FindLoadLockAndSize) {
    HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(3000), RT_HTML);
    ASSERT_NE(found, nullptr);
    HGLOBAL loaded = LoadResource(nullptr, found);
    ASSERT_NE(loaded, nullptr);
    const char* text = static_cast<const char*>(LockResource(loaded));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text, SizeofResource(nullptr, found)), "<html><body>Tip of the day</body></html>");
}

// Type names match whatever their case, the text "#220" names the same resource as the number 220,
// and FindResourceEx also finds menu 128 under language 0x409.
TEST(RcResources, NamesMatchByNumberTextAndCase) {
    EXPECT_NE(FindResource(nullptr, MAKEINTRESOURCE(220), "AVI"), nullptr);
    EXPECT_NE(FindResource(nullptr, MAKEINTRESOURCE(220), "avi"), nullptr);
    EXPECT_NE(FindResource(nullptr, "#220", "Avi"), nullptr);
    EXPECT_NE(FindResourceEx(nullptr, RT_MENU, MAKEINTRESOURCE(128), 0x409), nullptr);
}

TEST(RcResources, MissingResourcesSayWhy) {
    // Cleared first, so the first check cannot pass on an error code left behind by an earlier
    // call.
    SetLastError(0);
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(9999), RT_MENU), nullptr);
    // A known type with an unknown id reports a missing name; an unknown type reports a missing
    // type.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(1), "NOSUCHTYPE"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    // Null handles give a null pointer and a size of 0 rather than failing some other way.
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
    // The RT_ types are integer resources, so the failure message prints the type as a number.
    for (const Case& c : cases)
        EXPECT_NE(FindResource(nullptr, MAKEINTRESOURCE(c.id), c.type), nullptr)
            << "type " << reinterpret_cast<ULONG_PTR>(c.type) << " id " << c.id;
}

TEST(RcResources, LoadStringCopiesAndCuts) {
    char buffer[64];
    // The count excludes the terminator, and the script's escaped quotes and newline come back as
    // single characters.
    EXPECT_EQ(LoadString(nullptr, 113, buffer, sizeof(buffer)), 15);
    EXPECT_STREQ(buffer, "Hello, \"world\"\n");
    // A buffer of 6 holds 5 characters plus the terminator, so the text is cut to "Hello".
    EXPECT_EQ(LoadString(nullptr, 113, buffer, 6), 5);
    EXPECT_STREQ(buffer, "Hello");
    EXPECT_EQ(LoadString(nullptr, 57344, buffer, sizeof(buffer)), 12);
    EXPECT_STREQ(buffer, "Corvale test");
    EXPECT_EQ(LoadString(nullptr, 114, buffer, sizeof(buffer)), 9);
    EXPECT_STREQ(buffer, "Caf\xC3\xA9 \xE2\x98\xBA");
    // A cut never leaves half a character.
    EXPECT_EQ(LoadString(nullptr, 114, buffer, 5), 3);
    // A buffer of 5 has room for 4 bytes and the terminator, yet only 3 come back.
    EXPECT_STREQ(buffer, "Caf");
    // An id that yields no text returns 0 and still leaves an empty, terminated buffer.
    EXPECT_EQ(LoadString(nullptr, 115, buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(RcResources, CStringLoadsThroughTheTable) {
    CString text;
    // CString::LoadString reads the same table as LoadString and returns FALSE for an id it does
    // not find.
    EXPECT_TRUE(text.LoadString(57344));
    EXPECT_STREQ(static_cast<LPCTSTR>(text), "Corvale test");
    EXPECT_FALSE(text.LoadString(4242));
}

TEST(RcResources, BitmapComesFromTheDib) {
    // A null instance names the system's bitmaps; the program passes its own.
    HBITMAP bitmap = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(110));
    ASSERT_NE(bitmap, nullptr);
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(corvale::gdi::ReadBitmapPixels(bitmap, &width, &height, &pixels));
    // With a width of 4, index 4 is the first pixel of the second row, so ReadBitmapPixels returns
    // the top row first.
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);  // the top row is red
    EXPECT_EQ(pixels[4] & 0xFFFFFF, 0x0000FFu);  // the bottom row is blue
    DeleteObject(bitmap);
}

TEST(RcResources, IconGroupPicksTheNearestSize) {
    // Group 142 holds several sizes; each request gets the entry nearest to it, and the last
    // argument asks for an icon.
    HICON small = corvale::gdi::LoadIconResource(nullptr, MAKEINTRESOURCE(142), 16, 16, true);
    HICON big = corvale::gdi::LoadIconResource(nullptr, MAKEINTRESOURCE(142), 32, 32, true);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(corvale::gdi::IconSize(small).cx, 16);
    EXPECT_EQ(corvale::gdi::IconSize(big).cx, 32);
    // The same loader reads a cursor group when the last argument is false; a size of 0 by 0 is
    // passed for it.
    HCURSOR cursor = corvale::gdi::LoadIconResource(nullptr, MAKEINTRESOURCE(28020), 0, 0, false);
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    // The hotspot stored in the cursor resource comes back through GetIconInfo.
    EXPECT_EQ(info.xHotspot, 3u);
    EXPECT_EQ(info.yHotspot, 5u);
}

TEST(RcResources, VersionBlockIsTheProgramsOwn) {
    char path[1024];
    // The version block is read through the file version calls on the program's own path, as any
    // other reader of the file would read it.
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
    // The high word holds the major part and the low word the minor part, so together these read
    // as version 1.2.3.4.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010002u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00030004u);
}

TEST(RcResources, MenuLoadsIntoItsTree) {
    HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(128));
    ASSERT_NE(bar, nullptr);
    // The bar has two top-level entries, and File, its first, holds four items.
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(file), 4);
    char text[64];
    GetMenuString(file, 0, text, sizeof(text), MF_BYPOSITION);
    // The tab and the shortcut text stay in the item's string.
    EXPECT_STREQ(text, "&Open...\tCtrl+O");
    EXPECT_EQ(GetMenuItemID(file, 0), 0xE101u);
    EXPECT_EQ(GetMenuState(file, 0xE103, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    // Searched by command on the bar itself, 0xE800 is found inside one of its submenus.
    EXPECT_EQ(GetMenuState(bar, 0xE800, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    DestroyMenu(bar);

    HMENU tray = LoadMenu(nullptr, MAKEINTRESOURCE(141));
    ASSERT_NE(tray, nullptr);
    HMENU popup = GetSubMenu(tray, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetMenuItemCount(popup), 3);
    EXPECT_EQ(GetMenuItemID(popup, 2), 201u);
    // Masked because the state of a separator may carry other flags as well.
    EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    DestroyMenu(tray);
}

TEST(RcResources, AcceleratorsLoadAsSixByteEntries) {
    HACCEL table = LoadAccelerators(nullptr, MAKEINTRESOURCE(128));
    ASSERT_NE(table, nullptr);
    ACCEL entries[4];
    // Room for 4 entries is offered, so a result of 3 shows the count comes from the table and not
    // from the buffer.
    ASSERT_EQ(CopyAcceleratorTable(table, entries, 4), 3);
    EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FCONTROL | FNOINVERT);
    EXPECT_EQ(entries[0].key, 'O');
    EXPECT_EQ(entries[0].cmd, 0xE101);
    // An fVirt of 0 means the key is a character code rather than a virtual key.
    EXPECT_EQ(entries[1].fVirt, 0);
    EXPECT_EQ(entries[1].key, 0x13);
    EXPECT_EQ(entries[2].fVirt, FVIRTKEY | FALT) << "the end mark is not part of the entry";
    EXPECT_EQ(entries[2].key, VK_F4);
    DestroyAcceleratorTable(table);
}

}  // namespace

namespace {

TEST(RcResources, CursorsLoadFromTheProgramsResources) {
    HCURSOR cursor = LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(28020));
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    // fIcon is FALSE, so the image is a cursor and not an icon.
    EXPECT_EQ(info.fIcon, FALSE);
    EXPECT_EQ(info.xHotspot, 3u);
    // A missing id in the program's own resources gives null.
    EXPECT_EQ(LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(9999)), nullptr);
    EXPECT_NE(LoadCursor(nullptr, IDC_ARROW), nullptr) << "system cursors stay as they were";
}

}  // namespace

namespace {

TEST(RcResources, ToolbarRecordReadsBack) {
    HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(128), RT_TOOLBAR);
    ASSERT_NE(found, nullptr);
    const auto* words = static_cast<const WORD*>(LockResource(LoadResource(nullptr, found)));
    // 14 bytes are the four header words and the three item words, seven words of 2 bytes each.
    ASSERT_EQ(SizeofResource(nullptr, found), 14u);
    EXPECT_EQ(words[0], 1);      // version
    EXPECT_EQ(words[1], 16);     // button width
    EXPECT_EQ(words[2], 15);     // button height
    EXPECT_EQ(words[3], 3);      // items
    EXPECT_EQ(words[4], 0xE101);
    EXPECT_EQ(words[5], 0);      // separator
    EXPECT_EQ(words[6], 0xE103);
}

TEST(RcResources, BitmapResourceIsAPackedDib) {
    HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(110), RT_BITMAP);
    ASSERT_NE(found, nullptr);
    const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(nullptr, found)));
    // The resource starts directly with a 40-byte info header, with no file header in front of it.
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biBitCount, 24);
    // A biClrUsed of 0 on a 24-bit image means no colour table follows the header.
    EXPECT_EQ(header->biClrUsed, 0u);
    EXPECT_EQ(header->biWidth, 4);
}

TEST(RcResources, ModalDialogFromTheResource) {
    corvale::user::testing::RegisterFakeControls();
    // Earlier answers are cleared, so the single queued IDCANCEL is what the modal dialog returns
    // instead of waiting for input.
    corvale::user::ResetAnswers();
    corvale::user::QueueAnswer(corvale::user::ModalKind::Dialog, corvale::user::ScriptedAnswer{IDCANCEL, {}});
    // No dialog procedure is given; the template alone is enough for the dialog to run.
    EXPECT_EQ(DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(102), nullptr, nullptr, 0), IDCANCEL);
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    // The caption recorded for the dialog comes from template 102.
    EXPECT_EQ(corvale::user::ModalRecords().back().caption, "Plain");
    EXPECT_EQ(DialogBoxParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(4040), nullptr, nullptr, 0), -1)
        << "a missing template fails";
}

}  // namespace

namespace {

TEST(RcResources, PicturesBecomeDibsAndIcons) {
    HBITMAP bitmap = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(111));
    ASSERT_NE(bitmap, nullptr);
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(corvale::gdi::ReadBitmapPixels(bitmap, &width, &height, &pixels));
    // A width of 2 puts the blue pixel at index 2, the first pixel of the bottom row.
    ASSERT_EQ(width, 2);
    ASSERT_EQ(height, 2);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFF0000u);  // red at the top left
    EXPECT_EQ(pixels[1] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(pixels[2] & 0xFFFFFF, 0x0000FFu);
    DeleteObject(bitmap);
    // The DIB keeps the alpha of the picture in its fourth bytes; rows are stored
    // bottom up, so the transparent pixel is the second one stored.
    HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(111), RT_BITMAP);
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
    EXPECT_EQ(header->biBitCount, 32);
    EXPECT_EQ(header->biHeight, 2) << "bottom-up";
    // The header takes bytes 0 to 39, so the first stored pixel, the bottom-left blue one, has its
    // fourth byte at 43 and the second stored pixel has its fourth byte at 47.
    EXPECT_EQ(bytes[40 + 3], 255) << "the blue pixel is opaque";
    EXPECT_EQ(bytes[40 + 7], 0) << "transparency is kept";
    // Picture 143 also loads as an icon, keeping its 2-pixel size.
    HICON icon = corvale::gdi::LoadIconResource(GetModuleHandle(nullptr), MAKEINTRESOURCE(143), 0, 0, true);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(corvale::gdi::IconSize(icon).cx, 2);
}

}  // namespace
