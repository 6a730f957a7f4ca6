// The program's resources as the windows load them: the main menu's popups and
// commands, the shortcuts, the document strings, the toolbar, icons, menu images and
// the dialog templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"
#include "resources/resource.h"

namespace {

// Reads an item's caption by position into a zeroed 128-byte buffer, so a longer caption is cut
// short and a position with no item gives an empty string.
std::string MenuText(HMENU menu, int position) {
    char text[128] = {};
    ::GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// Collects a popup's command IDs in menu order. GetMenuItemID gives 0 for a separator, so
// separators are skipped and the expected lists hold only real commands.
std::vector<UINT> MenuCommands(HMENU menu) {
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        if (id != 0)
            ids.push_back(id);
    }
    return ids;
}

TEST(ProgramResourcesTest, MainMenuPopupsInOrderWithTheirCommands) {
    HMENU menu = ::LoadMenu(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_NE(menu, nullptr);
    const std::vector<std::string> popups = {"&File", "&View", "&Generate", "&Edit Map", "&Service", "&Tools", "&Help"};
    // The count is asserted first, so the GetSubMenu calls below by position 0 to 6 always name an
    // existing popup.
    ASSERT_EQ(::GetMenuItemCount(menu), static_cast<int>(popups.size()));
    for (size_t i = 0; i < popups.size(); ++i)
        EXPECT_EQ(MenuText(menu, static_cast<int>(i)), popups[i]);
    EXPECT_EQ(MenuCommands(::GetSubMenu(menu, 0)), (std::vector<UINT>{57600, 57601, 57603, 57604, 35031, 57616, 57665}));
    EXPECT_EQ(MenuCommands(::GetSubMenu(menu, 1)), (std::vector<UINT>{59392, 59393, 35001}));
    EXPECT_EQ(MenuCommands(::GetSubMenu(menu, 2)), (std::vector<UINT>{35016, 35029, 35017, 35018}));
    EXPECT_EQ(MenuCommands(::GetSubMenu(menu, 3)),
              (std::vector<UINT>{35019, 35020, 35021, 35030, 35022, 35023, 35024, 35026, 35025, 35027, 35028}));
    EXPECT_EQ(MenuCommands(::GetSubMenu(menu, 4)), (std::vector<UINT>{35009, 35015}));
    EXPECT_EQ(MenuCommands(::GetSubMenu(menu, 5)), (std::vector<UINT>{32771}));
    // The text after the tab is the shortcut shown in the menu; the accelerator table checked in
    // the next test is what actually binds it.
    EXPECT_EQ(MenuText(::GetSubMenu(menu, 5), 0), "&External Tools...\tCtrl+E");
    EXPECT_EQ(MenuCommands(::GetSubMenu(menu, 6)), (std::vector<UINT>{57664, 300}));
    EXPECT_EQ(MenuText(::GetSubMenu(menu, 6), 0), "&About Corvale...");
    ::DestroyMenu(menu);
}

TEST(ProgramResourcesTest, Shortcuts) {
    HACCEL table = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_NE(table, nullptr);
    // CopyAcceleratorTable copies at most 16 entries and returns how many it copied, so the count
    // of 7 is exact for any table of up to 16 entries.
    ACCEL entries[16] = {};
    const int count = ::CopyAcceleratorTable(table, entries, 16);
    struct Expected {
        WORD key;
        BYTE flags;
        WORD cmd;
    };
    const Expected expected[] = {{'N', FVIRTKEY | FCONTROL, 57600}, {'O', FVIRTKEY | FCONTROL, 57601},
                                 {'S', FVIRTKEY | FCONTROL, 57603}, {VK_F7, FVIRTKEY, 35006},
                                 {'E', FVIRTKEY | FCONTROL, 32771}, {'1', FVIRTKEY | FCONTROL, 59392},
                                 {'2', FVIRTKEY | FCONTROL, 59393}};
    // Asserted before the loop, so expected[i] is never read past its seven entries.
    ASSERT_EQ(count, 7);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(entries[i].key, expected[i].key) << i;
        // The high bit is masked out, so only the virtual-key and modifier flags are compared.
        EXPECT_EQ(entries[i].fVirt & ~0x80, expected[i].flags) << i;
        EXPECT_EQ(entries[i].cmd, expected[i].cmd) << i;
    }
}

TEST(ProgramResourcesTest, DocumentStrings) {
    char text[256] = {};
    // LoadString returns the number of characters copied and 0 when the string is missing, which
    // stops the test before the comparison.
    ASSERT_GT(::LoadString(nullptr, IDR_MAINFRAME, text, sizeof text), 0);
    // The document string is a set of newline-separated fields; the second field is empty here.
    EXPECT_STREQ(text, "Corvale\n\nCorvale\nCorvale Files (*.qxm)\n.qxm\nQXM.Document\nQXM Document");
}

// Dialogs and bitmaps are found with FindResource in the executable, and icons are loaded through
// the resource handle. Each resource type has its own ID space, so 128 can be an icon, a bitmap
// and the toolbar at once.
TEST(ProgramResourcesTest, EveryTemplateIconAndImageIsThere) {
    for (UINT id : {101u, 1391u, 1392u, 1393u, 1395u, 1396u})
        EXPECT_NE(::FindResource(nullptr, MAKEINTRESOURCE(id), RT_DIALOG), nullptr) << "dialog " << id;
    for (UINT id : {128u, 142u, 122u, 134u, 135u, 136u, 137u, 139u, 140u, 141u, 149u, 160u, 161u, 165u, 166u, 167u,
                    208u, 212u, 504u, 505u})
        EXPECT_NE(::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(id)), nullptr) << "icon " << id;
    for (UINT id : {185u, 215u, 159u, 188u, 189u, 180u, 176u, 177u, 169u, 142u, 171u, 143u, 144u, 170u, 147u, 146u,
                    145u, 183u, 214u, 115u, 117u, 128u})
        EXPECT_NE(::FindResource(nullptr, MAKEINTRESOURCE(id), RT_BITMAP), nullptr) << "bitmap " << id;
    EXPECT_NE(::FindResource(nullptr, MAKEINTRESOURCE(128), RT_TOOLBAR), nullptr);
}

}  // namespace
