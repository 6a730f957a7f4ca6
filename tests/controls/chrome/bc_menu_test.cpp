// The owner-drawn menu's model: a menu tree loaded from a template, the registries, the
// items other code adds, mnemonics, texts through the ANSI forms, and images taken
// from a toolbar for a command that several items share.
#include "controls/chrome/bc_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "controls/chrome/bc_menu_draw.h"
#include "tests/controls/chrome/data/chrome_ids.h"

namespace {

// Exercises BCMenu as a model without drawing: a tree from a template, the registries of menu
// handles, records added or taken over, mnemonic lookup, text round trips and toolbar images
// shared by command. Each BCMenu keeps one record per item, handed to the window system as item
// data. The tests compare what the records say with what the window system reports through
// PlatformString and IsOwnerDrawn. Submenus are reached by caption from the root through
// GetSubBCMenu at any depth, and the fixture puts the static draw style back to 1 around each
// test.
std::string TextAt(BCMenu* menu, UINT item, UINT flags) {
    CString text;
    // A failed read is reported, but the function still returns whatever text it holds.
    EXPECT_TRUE(menu->GetItemText(item, text, flags));
    return std::string(text);
}

std::string PlatformString(HMENU menu, int position) {
    // Zeroed so that a failed GetMenuString leaves an empty string.
    char buffer[128] = {};
    ::GetMenuString(menu, static_cast<UINT>(position), buffer, sizeof(buffer), MF_BYPOSITION);
    return buffer;
}

// The item's type, not GetMenuState, which puts a popup's item count in its high byte.
bool IsOwnerDrawn(HMENU menu, int position) {
    MENUITEMINFO info{};
    info.cbSize = kMenuItemInfoSize;
    info.fMask = MIIM_FTYPE;
    EXPECT_TRUE(::GetMenuItemInfo(menu, static_cast<UINT>(position), TRUE, &info));
    return (info.fType & MFT_OWNERDRAW) != 0;
}

class BCMenuTest : public ::testing::Test {
protected:
    void SetUp() override { BCMenu::SetDrawStyle(1); }
    void TearDown() override { BCMenu::SetDrawStyle(1); }
};

TEST_F(BCMenuTest, TemplateWhoseLastPopupClosesThreeLevelsBuildsTheWholeTree) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CHROME_MENU));
    ASSERT_EQ(menu.GetMenuItemCount(), 2) << "the popup after the three closed levels must stay on the bar";
    EXPECT_EQ(PlatformString(menu, 0), "&File");
    EXPECT_EQ(PlatformString(menu, 1), "&Edit");
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(IsOwnerDrawn(menu, i)) << "top-level item " << i << " must stay a plain text item";

    BCMenu* file = menu.GetSubBCMenu("&File");
    ASSERT_NE(file, nullptr);
    // Worked: File holds Open, Save, a separator and the Recent popup, four items in all.
    ASSERT_EQ(file->GetMenuItemCount(), 4);
    EXPECT_EQ(file->GetMenuItemID(0), static_cast<UINT>(ID_CMD_OPEN));
    EXPECT_EQ(file->GetMenuItemID(1), static_cast<UINT>(ID_CMD_SAVE));
    std::string open = TextAt(file, 0, MF_BYPOSITION);
    // Only the two ends of Open's text are checked, since the aligned caption may be padded before
    // its accelerator.
    EXPECT_EQ(open.substr(0, 5), "&Open");
    EXPECT_EQ(open.substr(open.size() - 7), "\tCtrl+O") << "accelerator kept after the aligned caption";
    EXPECT_EQ(TextAt(file, ID_CMD_SAVE, MF_BYCOMMAND), "&Save");
    // The separator's record keeps MF_SEPARATOR together with MF_OWNERDRAW.
    EXPECT_EQ(file->GetRecord(2)->flags, static_cast<UINT>(MF_SEPARATOR | MF_OWNERDRAW));
    EXPECT_TRUE(IsOwnerDrawn(*file, 0));

    // Recent and Deeper are not on the bar, yet GetSubBCMenu finds both from the root.
    BCMenu* recent = menu.GetSubBCMenu("&Recent");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->GetMenuItemCount(), 2);
    BCMenu* deeper = menu.GetSubBCMenu("&Deeper");
    ASSERT_NE(deeper, nullptr);
    ASSERT_EQ(deeper->GetMenuItemCount(), 1);
    EXPECT_EQ(TextAt(deeper, ID_CMD_LAST, MF_BYCOMMAND), "&Last");

    BCMenu* edit = menu.GetSubBCMenu("&Edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetMenuItemCount(), 2);
    EXPECT_EQ(TextAt(edit, 0, MF_BYPOSITION), "&Copy");

    // Popups loaded with the tree are registered by handle, down to the deepest one.
    EXPECT_TRUE(BCMenu::IsRegisteredHandle(*file));
    EXPECT_TRUE(BCMenu::IsRegisteredHandle(*deeper));
    int position = -1;
    // FindItemOwner returns the submenu that holds the command and writes the item's position
    // within it.
    EXPECT_EQ(menu.FindItemOwner(ID_CMD_LAST, position), deeper);
    EXPECT_EQ(position, 0);
}

TEST_F(BCMenuTest, TopLevelItemsStayPlainAfterAppends) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CHROME_MENU));
    // A popup appended to a loaded bar is itself a plain text item on the bar, while the item
    // added inside it is owner-drawn.
    BCMenu* help = menu.AppendPopup("&Help");
    ASSERT_NE(help, nullptr);
    help->AppendOwnerDrawItem("&About", MF_OWNERDRAW, 33500);
    ASSERT_EQ(menu.GetMenuItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(IsOwnerDrawn(menu, i)) << "item " << i;
    EXPECT_EQ(PlatformString(menu, 2), "&Help");
    EXPECT_TRUE(IsOwnerDrawn(*help, 0));
}

TEST_F(BCMenuTest, AnItemWithIdZeroBecomesAnOwnerDrawnSeparatorKeepingOnlyByPosition) {
    BCMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // An id of 0 makes a separator whatever the text. Records 1 and 2, both passed MF_BYPOSITION,
    // expect one flags value, and record 0, passed MF_GRAYED instead, expects another. MF_CHECKED,
    // given to all three, is kept by none, as the test's name says only the by-position flag
    // stays.
    menu.AppendOwnerDrawItem("ignored", MF_CHECKED | MF_GRAYED, 0);
    menu.AppendOwnerDrawItem("ignored", MF_CHECKED | MF_BYPOSITION, 0);
    menu.AppendOwnerDrawItem("&Item", MF_OWNERDRAW, 33600);
    // Inserting at position 1 moves the second appended separator to record 2 and the item to
    // record 3.
    menu.InsertOwnerDrawItem(1, "ignored", MF_BYPOSITION | MF_CHECKED, 0);
    ASSERT_EQ(menu.GetRecordCount(), 4);
    EXPECT_EQ(menu.GetRecord(0)->flags, 0x900u);
    EXPECT_EQ(menu.GetRecord(1)->flags, 0xD00u) << "the inserted separator";
    EXPECT_EQ(menu.GetRecord(2)->flags, 0xD00u);
    EXPECT_EQ(menu.GetRecord(3)->commandId, 33600u);
    // The platform also sees position 1 as a separator, so records and platform items stay in the
    // same order.
    EXPECT_TRUE(::GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR);
}

TEST_F(BCMenuTest, HandleMenuCharFindsTheMnemonicButNotABareLetter) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CHROME_MENU));
    BCMenu* edit = menu.GetSubBCMenu("&Edit");
    ASSERT_NE(edit, nullptr);
    // HandleMenuChar returns MAKELRESULT(position, MNC_EXECUTE) for the item whose "&" letter
    // matches, ignoring case, as 'c' for "&Copy" shows. It returns 0 when no item matches.
    struct Case {
        UINT key;
        LRESULT expected;
    } cases[] = {
        {'c', MAKELRESULT(0, MNC_EXECUTE)},
        {'T', MAKELRESULT(1, MNC_EXECUTE)},
        {'v', 0},  // in "Save" but with no "&" before it
        {'q', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BCMenu::HandleMenuChar(c.key, MF_POPUP, edit), c.expected) << "key " << static_cast<char>(c.key);
    // Without MF_POPUP in the flags, no search is made.
    EXPECT_EQ(BCMenu::HandleMenuChar('c', 0, edit), 0) << "only popups are searched";
    CMenu plain;
    plain.CreatePopupMenu();
    plain.AppendMenu(MF_STRING, 1, "&Copy");
    // A menu that is not registered as a BCMenu is refused, even with a matching mnemonic.
    EXPECT_EQ(BCMenu::HandleMenuChar('c', MF_POPUP, &plain), 0) << "not a BCMenu";
}

TEST_F(BCMenuTest, UpdateOwnerDrawItemsTakesOverAnItemOtherCodeAdded) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CHROME_MENU));
    BCMenu* file = menu.GetSubBCMenu("&File");
    ASSERT_NE(file, nullptr);
    // ::AppendMenu goes past BCMenu, so position 4 has no record and is still a plain string item.
    ASSERT_TRUE(::AppendMenu(*file, MF_STRING, 33700, "Added by others"));
    ASSERT_FALSE(IsOwnerDrawn(*file, 4));

    // Called as OnInitMenuPopup would call it before the popup shows. It adds a record for the
    // foreign item with its text and leaves the existing records in place.
    BCMenu::UpdateOwnerDrawItems(file);

    ASSERT_EQ(file->GetRecordCount(), 5);
    EXPECT_TRUE(IsOwnerDrawn(*file, 4));
    EXPECT_EQ(TextAt(file, 33700, MF_BYCOMMAND), "Added by others");
    EXPECT_EQ(TextAt(file, ID_CMD_SAVE, MF_BYCOMMAND), "&Save") << "own items keep their records";
    MENUITEMINFO info{};
    info.cbSize = kMenuItemInfoSize;
    info.fMask = MIIM_DATA;
    ASSERT_TRUE(::GetMenuItemInfo(*file, 4, TRUE, &info));
    // The new item's data points at its new record, which is what drawing reads.
    EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(file->GetRecord(4)));
}

TEST_F(BCMenuTest, ACommandOfTwoItemsGetsItsNewTextAndImageOnBoth) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CHROME_MENU));
    // One call updates every item with ID_CMD_SAVE in the tree, here position 1 of both File and
    // Edit, with the text "Store" and the toolbar's image.
    ASSERT_TRUE(menu.ModifyOwnerDrawItemA("Store", ID_CMD_SAVE, IDR_CHROME_TOOLBAR));
    BCMenu* file = menu.GetSubBCMenu("&File");
    BCMenu* edit = menu.GetSubBCMenu("&Edit");
    BCMenuData* inFile = file->GetRecord(1);
    BCMenuData* inEdit = edit->GetRecord(1);
    EXPECT_EQ(std::string(inFile->GetAnsiText()), "Store");
    EXPECT_EQ(std::string(inEdit->GetAnsiText()), "Store");
    ASSERT_GE(inFile->sharedImageIndex, 0);
    // Both records point at one shared image slot, and the slot remembers its command.
    EXPECT_EQ(inFile->sharedImageIndex, inEdit->sharedImageIndex);
    EXPECT_EQ(BCMenu::SharedImageCommand(inFile->sharedImageIndex), static_cast<UINT>(ID_CMD_SAVE));
    // The XP look applies because SetUp set draw style 1.
    EXPECT_TRUE(BCMenu::HasDerivedImages(inFile->sharedImageIndex)) << "the XP look keeps faded, shadow, disabled";
    // Each item keeps its own record as item data.
    MENUITEMINFO info{};
    info.cbSize = kMenuItemInfoSize;
    info.fMask = MIIM_DATA;
    ASSERT_TRUE(::GetMenuItemInfo(*edit, 1, TRUE, &info));
    EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(inEdit));
}

TEST_F(BCMenuTest, AddToolbarImagesGivesEveryCommandOfTheMenuItsButtonImage) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CHROME_MENU));
    ASSERT_TRUE(menu.AddToolbarImages(IDR_CHROME_TOOLBAR));
    // Commands in nested popups, down to Last, receive images as well.
    for (UINT id : {ID_CMD_OPEN, ID_CMD_COPY, ID_CMD_LAST}) {
        BCMenuData* record = menu.FindItemRecord(id);
        ASSERT_NE(record, nullptr);
        ASSERT_GE(record->sharedImageIndex, 0) << id;
        EXPECT_EQ(BCMenu::SharedImageCommand(record->sharedImageIndex), id);
    }
    EXPECT_FALSE(menu.AddToolbarImages(999)) << "no such toolbar";
    int none[1] = {};
    // An empty array with a count of 0 is accepted.
    EXPECT_TRUE(menu.AddToolbarImages(none, 0));
}

TEST_F(BCMenuTest, NonAsciiTextsThroughTheAnsiFormsReadBackByteForByte) {
    // Each text goes in through the char forms and must read back unchanged after both
    // AppendOwnerDrawItem and SetItemText; the last check reads the first item through the UTF-16
    // overload.
    const char* texts[] = {"\303\226ffnen\xE2\x80\xA6", "\xE2\x82\xAC Preis\t\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
    BCMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    UINT id = 33800;
    for (const char* text : texts) {
        ASSERT_TRUE(menu.AppendOwnerDrawItem(text, MF_OWNERDRAW, id));
        EXPECT_EQ(TextAt(&menu, id, MF_BYCOMMAND), text);
        ASSERT_TRUE(menu.SetItemText(id, text));
        EXPECT_EQ(TextAt(&menu, id, MF_BYCOMMAND), text);
        ++id;
    }
    std::u16string wide;
    ASSERT_TRUE(menu.GetItemText(33800, wide));
    EXPECT_EQ(wide, u"\u00D6ffnen\u2026");
}

TEST_F(BCMenuTest, RemovingAndDeletingKeepRecordsAndRegistryInStep) {
    BCMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CHROME_MENU));
    BCMenu* file = menu.GetSubBCMenu("&File");
    HMENU recent = *menu.GetSubBCMenu("&Recent");
    // DeleteMenu on the root by command finds Save inside File and drops its record together with
    // the item, so the two counts stay equal.
    ASSERT_TRUE(menu.DeleteMenu(ID_CMD_SAVE, MF_BYCOMMAND));
    EXPECT_EQ(file->GetMenuItemCount(), 3);
    EXPECT_EQ(file->GetRecordCount(), 3);
    // Worked: after the delete, File is Open, separator, Recent. Removing position 1 leaves Open
    // and Recent, and deleting position 1 leaves Open alone.
    EXPECT_TRUE(file->RemoveMenu(1, MF_BYPOSITION)) << "the separator";
    EXPECT_EQ(file->GetRecordCount(), 2);
    EXPECT_TRUE(file->DeleteMenu(1, MF_BYPOSITION)) << "the Recent popup";
    EXPECT_EQ(file->GetRecordCount(), 1);
    EXPECT_EQ(file->GetMenuItemCount(), 1);
    // Deleting a popup also takes its handle out of the registry. The handle was saved before the
    // delete because it can no longer be looked up afterwards.
    EXPECT_FALSE(BCMenu::IsRegisteredHandle(recent));

    HMENU bar = menu;
    // DestroyMenu unregisters the bar's handle and clears the records, after which the same object
    // can load a template again.
    menu.DestroyMenu();
    EXPECT_FALSE(BCMenu::IsRegisteredHandle(bar));
    EXPECT_EQ(menu.GetRecordCount(), 0);
    EXPECT_TRUE(menu.LoadMenu(IDR_CHROME_MENU)) << "a destroyed menu loads again";
    EXPECT_FALSE(menu.LoadMenu(999));
}

TEST_F(BCMenuTest, CheckImagesAreSharedWithPopupsAndFreedOnce) {
    BCMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // Loads the two bitmaps as the two images of one list.
    menu.LoadCheckImages(IDB_CHECK_OFF, IDB_CHECK_ON);
    ASSERT_NE(menu.GetCheckImages(), nullptr);
    EXPECT_EQ(menu.GetCheckImages()->GetImageCount(), 2);
    BCMenu* sub = menu.AppendPopup("&Sub");
    // A popup appended afterwards borrows the list instead of owning one, so only the owning menu
    // frees it.
    EXPECT_EQ(sub->GetCheckImages(), menu.GetCheckImages());
    EXPECT_TRUE(sub->checkImagesBorrowed);
    menu.LoadCheckImages(0, IDB_CHECK_ON);
    EXPECT_NE(menu.GetCheckImages(), nullptr) << "a non-positive id does nothing";
    menu.LoadCheckImages(IDB_CHECK_OFF, 999);
    EXPECT_EQ(menu.GetCheckImages(), nullptr) << "a missing bitmap drops the list";
}

TEST_F(BCMenuTest, TheClassicThemeTestReadsTheRegistryOnce) {
    HKEY key = nullptr;
    // The theme tests read the default value of this key under HKEY_CURRENT_USER, so the test
    // creates the key and writes that value.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char classic[] = "C:\\WINDOWS\\Resources\\Themes\\windows classic.THEME";
    RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(classic), sizeof(classic));
    // ResetThemeCache clears the stored answer, so the next call reads the value again.
    BCMenu::ResetThemeCache();
    // The classic-theme value gives true and at the same time rules out the XP theme.
    EXPECT_TRUE(BCMenu::IsWindowsClassicTheme());
    EXPECT_FALSE(BCMenu::IsXPThemeActive());
    const char luna[] = "Luna.theme";
    RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(luna), sizeof(luna));
    EXPECT_TRUE(BCMenu::IsWindowsClassicTheme()) << "the answer is kept from the first call";
    BCMenu::ResetThemeCache();
    EXPECT_FALSE(BCMenu::IsWindowsClassicTheme());
    // A value shorter than the classic theme's file name is read as not classic.
    const char shortValue[] = "theme";
    RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(shortValue), sizeof(shortValue));
    BCMenu::ResetThemeCache();
    EXPECT_FALSE(BCMenu::IsWindowsClassicTheme());
    RegCloseKey(key);
    RegDeleteKey(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current");
    BCMenu::ResetThemeCache();
    EXPECT_TRUE(BCMenu::IsXPThemeActive()) << "NT 5.1 without a theme key takes the XP theme";
    EXPECT_TRUE(BCMenu::UsesXPLook());
    // UsesXPLook also depends on the draw style: style 0 turns it off even with the XP theme
    // active.
    BCMenu::SetDrawStyle(0);
    EXPECT_FALSE(BCMenu::UsesXPLook());
}

TEST_F(BCMenuTest, TheVersionClassOfTheReportedSystem) { EXPECT_EQ(GetWindowsVersionClass(), kShellWinXP); }

}  // namespace
