/*
 * Tests for COXShortkeysOrganizer, which copies a frame's accelerator table into tables it can
 * edit, looks shortcuts up, and turns shortcut texts into ACCEL values and back. Added keys can
 * replace a taken key, and removed keys go to a separate removed table. ApplyAccelTables builds a
 * new accelerator table for the frame. SaveState and LoadState store the tables as a registry
 * binary value. The fixture attaches the organizer to a frame holding Ctrl+N, Ctrl+O and Ctrl+S,
 * and deletes the saved value's key before each test.
 */
#include "toolkit/customize/shortkeys_organizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afxwin.h"

namespace {

using Bytes = std::vector<BYTE>;

// The registry path where m_app's profile functions keep the "Keys" section, given the registry
// key and app name set in the fixture.
constexpr const char* kAppKey = "Software\\Corvale Tests\\ShortkeysTest";
constexpr const char* kValue = "AcceleratorsState";

// Parsing ignores case and surrounding spaces, and reads "+" after a "+" as the key itself, looked
// up through VkKeyScanA for the current layout.
TEST(ShortkeysTextTest, TextsParseToAccelerators) {
    struct Case {
        const char* text;
        BOOL ok;
        BYTE fVirt;
        WORD key;
    } const cases[] = {
        {"ctrl+shift+f5", TRUE, FVIRTKEY | FCONTROL | FSHIFT, 0x74},
        {"CTRL+SHIFT+F5", TRUE, FVIRTKEY | FCONTROL | FSHIFT, 0x74},
        {"  Alt+Page Down ", TRUE, FVIRTKEY | FALT, 0x22},
        {"Ctrl++", TRUE, FVIRTKEY | FCONTROL, static_cast<WORD>(LOBYTE(::VkKeyScanA('+')))},
        {"Ctrl+Num +", TRUE, FVIRTKEY | FCONTROL, 0x6B},
        {"Ctrl+/", TRUE, FVIRTKEY | FCONTROL, 0x6F},
        {"Ctrl+Slash", TRUE, FVIRTKEY | FCONTROL, 0xBF},
        {"Shift+a", TRUE, FVIRTKEY | FSHIFT, 'A'},
        {"Del", TRUE, FVIRTKEY, 0x2E},
        {"Ctrl+Space", FALSE, 0, 0},
        {"", FALSE, 0, 0},
        {"Ctrl+", FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        // cmd starts at 99, so the check below shows that parsing sets it to 0.
        ACCEL accel{0, 0, 99};
        EXPECT_EQ(c.ok, COXShortkeysOrganizer::ParseAccelText(c.text, accel)) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(c.fVirt, accel.fVirt) << c.text;
        EXPECT_EQ(c.key, accel.key) << c.text;
        EXPECT_EQ(0, accel.cmd) << c.text;
    }
}

// Modifiers are written in the order Shift, Ctrl, Alt, whatever order the flags were given in.
TEST(ShortkeysTextTest, AcceleratorsGiveTheirTexts) {
    struct Case {
        BYTE fVirt;
        WORD key;
        const char* text;
    } const cases[] = {
        {FVIRTKEY | FALT, 0xBF, "Alt+Slash"},
        {FVIRTKEY | FALT | FCONTROL | FSHIFT, VK_F5, "Shift+Ctrl+Alt+F5"},
        {FVIRTKEY | FCONTROL, 'N', "Ctrl+N"},
        {FCONTROL, 'q', "Ctrl+q"},
        // Only the keys that really are extended carry the extended bit: below the scan
        // codes of the navigation keys lie Escape, Enter and Backspace.
        {FVIRTKEY, VK_ESCAPE, "Esc"},
        {FVIRTKEY, VK_RETURN, "Enter"},
        {FVIRTKEY, VK_BACK, "Backspace"},
        {FVIRTKEY | FCONTROL, VK_HOME, "Ctrl+Home"},
        {FVIRTKEY, VK_DELETE, "Delete"},
        {FVIRTKEY, VK_NUMPAD7, "Num 7"},
        {FVIRTKEY, VK_DIVIDE, "Num /"},
    };
    for (const Case& c : cases) {
        ACCEL accel{c.fVirt, c.key, 1};
        EXPECT_EQ(CString(c.text), COXShortkeysOrganizer::GetAccelText(accel)) << c.text;
    }
}

class ShortkeysOrganizerTest : public ::testing::Test {
protected:
    static constexpr WORD kNew = 100, kOpen = 101, kSave = 102;

    void SetUp() override {
        m_app.SetRegistryKey("Corvale Tests");
        // Each test starts with no saved state.
        RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Keys").c_str());
        ACCEL entries[] = {
            {FVIRTKEY | FCONTROL, 'N', kNew},
            {FVIRTKEY | FCONTROL, 'O', kOpen},
            {FVIRTKEY | FCONTROL, 'S', kSave},
        };
        // The original handle is kept, so TearDown destroys it even after ApplyAccelTables has
        // given the frame a new one.
        m_original = m_frame.m_hAccelTable = ::CreateAcceleratorTableA(entries, 3);
        ASSERT_TRUE(m_organizer.Attach(&m_frame));
    }
    void TearDown() override {
        m_organizer.Detach();
        ::DestroyAcceleratorTable(m_original);
    }
    // The organizer's copy of the frame's table, the one found for nullptr.
    CArray<ACCEL, ACCEL&>& Table() { return m_organizer.FindAccelTable(nullptr)->m_accelerators; }
    static void StoreValue(const Bytes& bytes) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Keys").c_str(), &key));
        RegSetValueExA(key, kValue, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
        RegCloseKey(key);
    }
    static Bytes ReadValue() {
        Bytes bytes;
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\Keys").c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return bytes;
        DWORD type = 0, size = 0;
        // The first query only learns the value's size, with no buffer; the second reads the
        // bytes.
        if (RegQueryValueExA(key, kValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
            bytes.resize(size);
            RegQueryValueExA(key, kValue, nullptr, &type, bytes.data(), &size);
        }
        RegCloseKey(key);
        return bytes;
    }

    CWinApp m_app{"ShortkeysTest"};
    CFrameWnd m_frame;
    HACCEL m_original = nullptr;
    COXShortkeysOrganizer m_organizer;
};

TEST_F(ShortkeysOrganizerTest, TheFramesTableIsCopiedAndLookedUp) {
    ASSERT_EQ(1, m_organizer.GetAccelTables()->GetSize());
    ASSERT_EQ(3, Table().GetSize());
    EXPECT_EQ(kOpen, m_organizer.FindCommand(FVIRTKEY | FCONTROL, 'O', nullptr));
    // Keys are compared without FNOINVERT, so with or without it the key finds the same command.
    EXPECT_EQ(kOpen, m_organizer.FindCommand(FVIRTKEY | FCONTROL | FNOINVERT, 'O', nullptr))
        << "FNOINVERT alone does not make a different key";
    EXPECT_EQ(0, m_organizer.FindCommand(FVIRTKEY | FCONTROL | FSHIFT, 'O', nullptr));
    CArray<ACCEL, ACCEL&> found;
    EXPECT_TRUE(m_organizer.FindAccelerators(kSave, nullptr, found));
    ASSERT_EQ(1, found.GetSize());
    EXPECT_EQ('S', found[0].key);
    // A second Attach to the same frame is refused.
    EXPECT_FALSE(m_organizer.Attach(&m_frame)) << "attached already";
}

TEST_F(ShortkeysOrganizerTest, ATakenKeyIsRefusedOrMovedToTheRemovedTable) {
    // The last argument FALSE refuses a key that is already taken, whichever command asks for it.
    EXPECT_FALSE(m_organizer.AddAccelerator(FVIRTKEY | FCONTROL | FNOINVERT, 'O', kSave, nullptr, FALSE));
    EXPECT_EQ(3, Table().GetSize()) << "the refused key leaves the table as it was";
    EXPECT_EQ(kOpen, m_organizer.FindCommand(FVIRTKEY | FCONTROL, 'O', nullptr));

    // With TRUE, the old Ctrl+O entry moves to the removed table and the new one is appended, so
    // the size stays 3 and the new entry is at index 2.
    EXPECT_TRUE(m_organizer.AddAccelerator(FVIRTKEY | FCONTROL, 'O', kSave, nullptr, TRUE));
    ASSERT_EQ(3, Table().GetSize());
    EXPECT_EQ(kSave, Table()[2].cmd) << "the new accelerator is appended";
    EXPECT_EQ(kSave, m_organizer.FindCommand(FVIRTKEY | FCONTROL, 'O', nullptr));
    EXPECT_EQ(kOpen, m_organizer.FindRemovedCommand(FVIRTKEY | FCONTROL, 'O', nullptr));
}

TEST_F(ShortkeysOrganizerTest, RemovingAShortcutThatIsNotThereFails) {
    // Removal needs the key and the command to match; here the key matches but the command does
    // not.
    EXPECT_FALSE(m_organizer.RemoveAccelerator(FVIRTKEY | FCONTROL, 'O', kSave, nullptr))
        << "the key belongs to another command";
    EXPECT_FALSE(m_organizer.RemoveAccelerator(FVIRTKEY | FALT, 'O', kOpen, nullptr));
    // Failed removals create no removed table.
    EXPECT_EQ(nullptr, m_organizer.FindRemovedAccelTable(nullptr));
    EXPECT_TRUE(m_organizer.RemoveAccelerator(FVIRTKEY | FCONTROL, 'O', kOpen, nullptr));
    EXPECT_EQ(2, Table().GetSize());
    EXPECT_FALSE(m_organizer.RemoveAccelerator(FVIRTKEY | FCONTROL, 'O', kOpen, nullptr)) << "removed already";
}

TEST_F(ShortkeysOrganizerTest, RemovingAllOfACommandsShortcutsMovesEachToTheRemovedTable) {
    ASSERT_TRUE(m_organizer.AddAccelerator(FVIRTKEY, VK_F2, kSave, nullptr));
    ASSERT_TRUE(m_organizer.AddAccelerator(FVIRTKEY | FSHIFT, VK_F12, kSave, nullptr));
    // 3 original entries plus the 2 added give 5.
    ASSERT_EQ(5, Table().GetSize());
    EXPECT_TRUE(m_organizer.RemoveAllAccelerators(kSave, nullptr));
    CArray<ACCEL, ACCEL&> left, removed;
    m_organizer.FindAccelerators(kSave, nullptr, left);
    EXPECT_EQ(0, left.GetSize()) << "of the command's keys left";
    EXPECT_EQ(2, Table().GetSize()) << "the other commands keep theirs";
    EXPECT_EQ(kOpen, m_organizer.FindCommand(FVIRTKEY | FCONTROL, 'O', nullptr));
    ASSERT_TRUE(m_organizer.FindRemovedAccelerators(kSave, nullptr, removed));
    EXPECT_EQ(3, removed.GetSize()) << "Ctrl+S, F2 and Shift+F12 are kept as removed";
    EXPECT_FALSE(m_organizer.RemoveAllAccelerators(kSave, nullptr)) << "nothing left to remove";

    m_organizer.Detach();
    // After Detach there are no tables, so nothing can be removed.
    EXPECT_FALSE(m_organizer.RemoveAllAccelerators(kOpen, nullptr)) << "a detached organizer removes nothing";
}

TEST_F(ShortkeysOrganizerTest, ApplyPutsANewTableIntoTheFrame) {
    ASSERT_TRUE(m_organizer.AddAccelerator(FVIRTKEY, VK_F2, kSave, nullptr));
    ASSERT_TRUE(m_organizer.ApplyAccelTables());
    ASSERT_NE(m_original, m_frame.m_hAccelTable);
    // CopyAcceleratorTableA with no buffer returns the entry count: the 3 originals plus F2.
    EXPECT_EQ(4, ::CopyAcceleratorTableA(m_frame.m_hAccelTable, nullptr, 0));
    // Applying drops the removed table.
    EXPECT_EQ(nullptr, m_organizer.FindRemovedAccelTable(nullptr));
    m_organizer.Detach();
    EXPECT_FALSE(m_organizer.ApplyAccelTables()) << "detached";
    EXPECT_EQ(0, m_organizer.FindCommand(FVIRTKEY | FCONTROL, 'O', nullptr));
}

TEST_F(ShortkeysOrganizerTest, TheStateIsSavedInItsByteFormatAndLoadedBack) {
    ASSERT_TRUE(m_organizer.RemoveAccelerator(FVIRTKEY | FCONTROL, 'N', kNew, nullptr));
    ASSERT_TRUE(m_organizer.RemoveAccelerator(FVIRTKEY | FCONTROL, 'S', kSave, nullptr));
    ASSERT_TRUE(m_organizer.SaveState("Keys"));
    // The bytes are a 4-byte table count of 1 and a 4-byte entry count of 1, then 5 bytes per
    // entry: fVirt, key 'O' as 2 little-endian bytes, and command 101 as 2 bytes.
    const Bytes expected = {1, 0, 0, 0, 1, 0, 0, 0, FVIRTKEY | FCONTROL, 'O', 0, kOpen, 0};
    EXPECT_EQ(expected, ReadValue());

    COXShortkeysOrganizer loaded;
    CFrameWnd frame;
    ACCEL one{FVIRTKEY, VK_F1, 7};
    frame.m_hAccelTable = ::CreateAcceleratorTableA(&one, 1);
    ASSERT_TRUE(loaded.Attach(&frame));
    // The loaded Ctrl+O replaces the frame's own F1 entry, so the table holds just that one entry.
    ASSERT_TRUE(loaded.LoadState("Keys", FALSE));
    CArray<ACCEL, ACCEL&>& table = loaded.FindAccelTable(nullptr)->m_accelerators;
    ASSERT_EQ(1, table.GetSize());
    EXPECT_EQ(kOpen, table[0].cmd);
    EXPECT_EQ('O', table[0].key);
    ::DestroyAcceleratorTable(frame.m_hAccelTable);
}

TEST_F(ShortkeysOrganizerTest, DamagedOrForeignStateChangesNothing) {
    struct Case {
        const char* name;
        Bytes bytes;
        BOOL result;
    } const cases[] = {
        {"short", {1, 0, 0, 0, 2, 0, 0, 0, FVIRTKEY, 'A', 0, 1, 0, FVIRTKEY}, FALSE},
        {"an accelerator count of 2^31", {1, 0, 0, 0, 0, 0, 0, 0x80, FVIRTKEY, 'A', 0, 1, 0}, FALSE},
        {"a table count of 2^31", {0, 0, 0, 0x80, 0, 0, 0, 0}, FALSE},
        {"bytes after the tables", {1, 0, 0, 0, 0, 0, 0, 0, 9}, FALSE},
        {"a count cut short", {1, 0}, FALSE},
        {"one more table than the program has", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, TRUE},
        {"empty", {}, TRUE},
    };
    for (const Case& c : cases) {
        StoreValue(c.bytes);
        // Every case reuses the fixture's organizer, and the checks show its three original
        // shortcuts still in place.
        EXPECT_EQ(c.result, m_organizer.LoadState("Keys", FALSE)) << c.name;
        EXPECT_EQ(3, Table().GetSize()) << c.name;
        EXPECT_EQ(kSave, m_organizer.FindCommand(FVIRTKEY | FCONTROL, 'S', nullptr)) << c.name;
    }
}

TEST_F(ShortkeysOrganizerTest, WithoutARegistryKeyNothingIsSaved) {
    const LPCTSTR key = m_app.m_pszRegistryKey;
    // With no registry key, MFC's profile functions have nowhere in the registry to write, and
    // both calls fail.
    m_app.m_pszRegistryKey = nullptr;
    EXPECT_FALSE(m_organizer.SaveState("Keys"));
    EXPECT_FALSE(m_organizer.LoadState("Keys"));
    // The pointer is put back so the app object ends the test as it began.
    m_app.m_pszRegistryKey = key;
}

}  // namespace
