/*
 * Exercises the menu objects: menus are built from a binary template or with AppendMenu and
 * InsertMenu, then read by position or by command ID, changed and destroyed. A lookup by command
 * searches submenus, while a lookup by position stays in the given menu. Failures show as -1,
 * nullptr or FALSE. DestroyMenu and DeleteMenu also destroy attached popups, but RemoveMenu only
 * detaches them. The window tests use the WindowTest fixture to attach a menu bar and to edit and
 * revert a window's system menu.
 */
#include "platform/user/menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/user/menu_internal.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user {
namespace {

using testing::WindowTest;

// A menu template written out by hand: bar { "&File" { "&Open" 100, separator,
// "E&xit" 101 (grayed) }, "&Help" 102 }.
std::vector<BYTE> SmallTemplate() {
    // The four leading zero bytes are the template header. After it every field is a 16-bit
    // little-endian word, which is why the word lambda writes the low byte first.
    std::vector<BYTE> t = {0, 0, 0, 0};
    auto word = [&](WORD w) {
        t.push_back(static_cast<BYTE>(w));
        t.push_back(static_cast<BYTE>(w >> 8));
    };
    auto text = [&](const char* s) {
        // Each char becomes one 16-bit unit and a zero unit ends the string, so "&Open" takes six
        // words.
        for (; *s; ++s) word(static_cast<BYTE>(*s));
        word(0);
    };
    // A popup entry is its flags followed by its text, with no ID word. Its children follow at
    // once, and MF_END on an entry marks the last entry of its level.
    word(MF_POPUP);
    text("&File");
    word(0);
    word(100);
    text("&Open");
    // Flags 0, ID 0 and empty text make the separator that the tree test reads back as
    // MF_SEPARATOR at position 1.
    word(0);
    word(0);
    text("");
    // MF_END closes the File popup, so the next entry belongs to the bar again.
    word(MF_END | MF_GRAYED);
    word(101);
    text("E&xit");
    // MF_END here closes the bar itself, which leaves the bar with two items: File and Help.
    word(MF_END);
    word(102);
    text("&Help");
    return t;
}

TEST(MenuObjects, TemplateBuildsTheTree) {
    std::vector<BYTE> t = SmallTemplate();
    HMENU bar = LoadMenuFromTemplate(t.data(), t.size());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), 100u);
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1)) << "a popup has no command";
    EXPECT_EQ(GetMenuItemID(bar, 1), 102u);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(GetMenuState(file, 101, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), static_cast<UINT>((3 << 8) | MF_POPUP))
        << "a popup reports its item count in the high byte";
    char text[64];
    // This query runs on the bar by command, yet ID 101 is found inside the File popup. The result
    // is the 5 characters of "E&xit", ampersand included.
    EXPECT_EQ(GetMenuString(bar, 101, text, sizeof(text), MF_BYCOMMAND), 5);
    EXPECT_STREQ(text, "E&xit");
    EXPECT_EQ(GetMenuString(bar, 0, nullptr, 0, MF_BYPOSITION), 5) << "no buffer: the length";
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(file)) << "destroying a menu destroys its popups";
}

TEST(MenuObjects, TruncatedTemplatesAreRefused) {
    std::vector<BYTE> t = SmallTemplate();
    // Every prefix from 0 bytes up to one byte short is refused. The parser therefore never reads
    // past the size it is given and never accepts a tree whose MF_END markers were cut off.
    for (std::size_t size = 0; size < t.size(); ++size)
        EXPECT_EQ(LoadMenuFromTemplate(t.data(), size), nullptr) << "size " << size;
}

TEST(MenuObjects, AppendInsertModifyRemoveDelete) {
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 10, "Ten"));
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 30, "Thirty"));
    // By command, the new item goes in front of the item with ID 30, which gives the order 10, 20,
    // 30.
    ASSERT_TRUE(InsertMenu(menu, 30, MF_BYCOMMAND | MF_STRING, 20, "Twenty"));
    // For MF_POPUP the ID argument carries the submenu handle. Inserting at position 0 shifts the
    // other items down, and the popup's ID reads back as -1.
    ASSERT_TRUE(InsertMenu(menu, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub"));
    ASSERT_TRUE(AppendMenu(sub, MF_STRING | MF_CHECKED, 40, "Forty"));
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
    EXPECT_EQ(ids, (std::vector<UINT>{static_cast<UINT>(-1), 10, 20, 30}));
    // By command, the search goes into submenus.
    EXPECT_EQ(GetMenuState(menu, 40, MF_BYCOMMAND), static_cast<UINT>(MF_CHECKED));
    // ModifyMenu replaces the ID, text and flags in place, so the item stays at position 2 while
    // its ID becomes 21.
    ASSERT_TRUE(ModifyMenu(menu, 20, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 21, "Twenty-one"));
    EXPECT_EQ(GetMenuItemID(menu, 2), 21u);
    EXPECT_EQ(GetMenuState(menu, 21, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    ASSERT_TRUE(RemoveMenu(menu, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub)) << "RemoveMenu keeps the submenu";
    // The detached submenu can be attached again because RemoveMenu left it alive.
    ASSERT_TRUE(InsertMenu(menu, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub"));
    ASSERT_TRUE(DeleteMenu(menu, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub)) << "DeleteMenu destroys the submenu";
    // A missing command makes the delete fail and makes the state query return -1.
    EXPECT_FALSE(DeleteMenu(menu, 999, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(menu, 999, MF_BYCOMMAND), static_cast<UINT>(-1));
    DestroyMenu(menu);
}

TEST(MenuObjects, CheckAndEnableReturnThePreviousState) {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "One");
    // Each call returns the state as it was before the change: first unchecked, then the checked
    // state that was just set.
    EXPECT_EQ(CheckMenuItem(menu, 1, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(CheckMenuItem(menu, 1, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    // An unknown command gives -1 from both calls.
    EXPECT_EQ(EnableMenuItem(menu, 7, MF_BYCOMMAND | MF_ENABLED), -1);
    EXPECT_EQ(CheckMenuItem(menu, 7, MF_BYCOMMAND), static_cast<DWORD>(-1));
    DestroyMenu(menu);
}

TEST(MenuObjects, RadioItemsCheckOneOfARange) {
    HMENU menu = CreatePopupMenu();
    for (UINT id = 1; id <= 4; ++id) AppendMenu(menu, MF_STRING | MF_CHECKED, id, "x");
    // Items 1 to 3 form the group. Item 2 gets a radio check, items 1 and 3 lose theirs, and item
    // 4 lies outside the group and keeps its check.
    ASSERT_TRUE(CheckMenuRadioItem(menu, 1, 3, 2, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(menu, 2, MF_BYCOMMAND) & (MF_CHECKED | MFT_RADIOCHECK),
              static_cast<UINT>(MF_CHECKED | MFT_RADIOCHECK));
    EXPECT_EQ(GetMenuState(menu, 3, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(menu, 4, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED)) << "outside the range";
    DestroyMenu(menu);
}

TEST(MenuObjects, ItemInfoWithTheProgramsRecordSize) {
    // The record size is fixed at 44 bytes. A call with any other cbSize is refused, as the last
    // block shows.
    static_assert(kMenuItemInfoSize == 44);
    HMENU menu = CreatePopupMenu();
    int record = 42;
    MENUITEMINFO info{};
    info.cbSize = kMenuItemInfoSize;
    info.fMask = MIIM_ID | MIIM_TYPE | MIIM_DATA | MIIM_STATE;
    info.fType = MFT_OWNERDRAW;
    info.fState = MFS_CHECKED;
    info.wID = 77;
    info.dwItemData = reinterpret_cast<ULONG_PTR>(&record);
    ASSERT_TRUE(InsertMenuItem(menu, 0, TRUE, &info));

    MENUITEMINFO back{};
    back.cbSize = kMenuItemInfoSize;
    back.fMask = 0x3F;
    ASSERT_TRUE(GetMenuItemInfo(menu, 77, FALSE, &back));
    EXPECT_EQ(back.wID, 77u);
    EXPECT_EQ(back.fType, static_cast<UINT>(MFT_OWNERDRAW));
    EXPECT_EQ(back.fState, static_cast<UINT>(MFS_CHECKED));
    EXPECT_EQ(back.dwItemData, reinterpret_cast<ULONG_PTR>(&record)) << "the owner-draw item keeps its record pointer";

    MENUITEMINFO text{};
    text.cbSize = kMenuItemInfoSize;
    text.fMask = MIIM_TYPE;
    text.fType = MFT_STRING;
    text.dwTypeData = const_cast<LPSTR>("&Renamed");
    ASSERT_TRUE(SetMenuItemInfo(menu, 0, TRUE, &text));
    char buffer[4];
    MENUITEMINFO get{};
    get.cbSize = kMenuItemInfoSize;
    get.fMask = MIIM_TYPE;
    get.dwTypeData = buffer;
    // A 4-byte buffer holds three characters plus the terminator, so "&Renamed" is cut to "&Re"
    // while cch reports the full 8.
    get.cch = sizeof(buffer);
    ASSERT_TRUE(GetMenuItemInfo(menu, 0, TRUE, &get));
    EXPECT_STREQ(buffer, "&Re") << "the text is cut to the buffer";
    EXPECT_EQ(get.cch, 8u) << "cch gives the whole length";

    MENUITEMINFO wrong{};
    // 12 is not the record size, so the call fails even though the menu and the position are
    // valid.
    wrong.cbSize = 12;
    wrong.fMask = MIIM_ID;
    EXPECT_FALSE(GetMenuItemInfo(menu, 0, TRUE, &wrong));
    DestroyMenu(menu);
}

TEST(MenuObjects, DefaultItemRules) {
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "One");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 2, "Two");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Sub");
    AppendMenu(sub, MF_STRING, 5, "Five");
    // No item is the default yet, so the result is -1.
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), static_cast<UINT>(-1));
    ASSERT_TRUE(SetMenuDefaultItem(menu, 1, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), 1u);
    // With TRUE the answer is a position: the item with ID 1 sits at position 0.
    EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 0u);
    // TRUE makes the 1 a position, which selects the grayed item with ID 2 and clears the default
    // flag on ID 1.
    ASSERT_TRUE(SetMenuDefaultItem(menu, 1, TRUE));
    EXPECT_EQ(GetMenuState(menu, 1, MF_BYCOMMAND) & MFS_DEFAULT, 0u) << "one default per menu";
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), static_cast<UINT>(-1)) << "a disabled default is skipped";
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, GMDI_USEDISABLED), 2u);
    // Position 2 is the Sub popup. With GMDI_GOINTOPOPUPS the search enters it and returns that
    // popup's default, ID 5.
    SetMenuDefaultItem(menu, 2, TRUE);
    SetMenuDefaultItem(sub, 5, FALSE);
    EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, GMDI_GOINTOPOPUPS), 5u);
    // -1 clears the default, so nothing is found even with GMDI_USEDISABLED.
    ASSERT_TRUE(SetMenuDefaultItem(menu, static_cast<UINT>(-1), FALSE));
    EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, GMDI_USEDISABLED), static_cast<UINT>(-1));
    DestroyMenu(menu);
}

TEST(MenuObjects, MnemonicsSkipDoubledAmpersands) {
    // The letter after a single ampersand comes back upper-cased. A doubled ampersand is a literal
    // one, and an ampersand at the end gives 0.
    EXPECT_EQ(MnemonicOf("&File"), 'F');
    EXPECT_EQ(MnemonicOf("E&xit"), 'X');
    EXPECT_EQ(MnemonicOf("Save && &quit"), 'Q');
    EXPECT_EQ(MnemonicOf("None"), 0);
    EXPECT_EQ(MnemonicOf("Trailing&"), 0);
}

TEST(MenuObjects, InvalidHandlesFail) {
    // This value was never returned by a create call, so every menu function has to fail on it.
    HMENU bogus = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(12345));
    EXPECT_FALSE(IsMenu(bogus));
    EXPECT_EQ(GetMenuItemCount(bogus), -1);
    EXPECT_FALSE(AppendMenu(bogus, MF_STRING, 1, "x"));
    EXPECT_FALSE(DestroyMenu(bogus));
    HMENU menu = CreateMenu();
    // An MF_POPUP ID that is not a menu handle is refused.
    EXPECT_FALSE(AppendMenu(menu, MF_POPUP, 0x7777, "not a menu"));
    DestroyMenu(menu);
}

class MenuBarTest : public WindowTest {};

TEST_F(MenuBarTest, SetMenuTakesRoomFromTheClientArea) {
    HWND frame = CreateTopLevel();
    RECT before;
    GetClientRect(frame, &before);
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "&Go");
    ASSERT_TRUE(SetMenu(frame, bar));
    EXPECT_EQ(GetMenu(frame), bar);
    RECT after;
    GetClientRect(frame, &after);
    // The client area loses exactly one menu-bar height at the bottom, and it gets that height
    // back when the menu is removed.
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
    ASSERT_TRUE(SetMenu(frame, nullptr));
    GetClientRect(frame, &after);
    EXPECT_EQ(after.bottom, before.bottom);
    DestroyMenu(bar);
}

TEST_F(MenuBarTest, SystemMenuIsPerWindowAndRevertable) {
    HWND frame = CreateTopLevel();
    HMENU system = GetSystemMenu(frame, FALSE);
    ASSERT_NE(system, nullptr);
    // Repeated calls with FALSE return the same handle, so edits made to the system menu persist.
    EXPECT_EQ(GetSystemMenu(frame, FALSE), system);
    EXPECT_NE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
    ASSERT_TRUE(DeleteMenu(system, SC_SIZE, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(system, SC_SIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    // TRUE discards the edited copy and returns nullptr. The next call with FALSE builds a fresh
    // menu with the default items, SC_SIZE included.
    EXPECT_EQ(GetSystemMenu(frame, TRUE), nullptr);
    HMENU fresh = GetSystemMenu(frame, FALSE);
    EXPECT_NE(GetMenuState(fresh, SC_SIZE, MF_BYCOMMAND), static_cast<UINT>(-1)) << "reverting restores the items";
}

}  // namespace
}  // namespace corvale::user
