/*
 * Checks the accelerator manager's model of commands and chords against a real frame: which
 * registrations it accepts, how chords become text and packed words, deleting, resetting, copying,
 * rebuilding the frame's accelerator table, and the byte form it saves and loads. The fixture
 * creates a recording frame with a five-entry table and connects the manager to it.
 * RegisterAsTheApplication then names the commands and takes locked chords from that table.
 * Commands presses a key and runs the messages through the frame's PreTranslateMessage, so it
 * reports what the frame's current table does rather than the model. The model reaches the table
 * only through UpdateWndTable or LoadFileBytes.
 */
#include "framework/shortcuts/accelerator_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/user/input_injection.h"
#include "platform/user/test_answers.h"

namespace {

namespace user = corvale::user;

// Ids that the tests register; 40001 and 40002 are deliberately not among them.
constexpr WORD kNew = 57600, kOpen = 57601, kSave = 57603, kProperties = 35006, kLastFile = 57616, kExit = 57665;

// A plain class-library frame that records the commands its table gives.
class CRecordingFrame : public CFrameWnd {
public:
    // Records every command id and returns TRUE, so no command goes on to default handling.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    std::vector<WORD> commands;
};

class AcceleratorManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        user::ResetInputState();
        user::ResetAnswers();
        m_frame = new CRecordingFrame;  // a frame deletes itself when its window goes
        ASSERT_TRUE(frame().Create(nullptr, "Frame"));
        frame().ShowWindow(SW_SHOW);
        ::SetForegroundWindow(frame().m_hWnd);
        ::SetFocus(frame().m_hWnd);
        ACCEL entries[] = {
            {FVIRTKEY | FCONTROL, 'N', kNew},
            {FVIRTKEY | FCONTROL, 'O', kOpen},
            {FVIRTKEY | FCONTROL, 'S', kSave},
            {FVIRTKEY | FCONTROL | FSHIFT, 'S', kSave},
            {FVIRTKEY, VK_F7, 40001},  // a command nobody registers
        };
        // The count 5 must match the entries. F7 to 40001 gives the table a chord whose command
        // the manager never names.
        frame().m_hAccelTable = ::CreateAcceleratorTable(entries, 5);
        // Connects the manager to the frame whose table AddCommandFromTable reads and
        // UpdateWndTable replaces.
        manager.Initialize(&frame(), true);
    }
    void TearDown() override {
        // Destroying the window also deletes the frame object, so m_frame must not be used after
        // this.
        frame().DestroyWindow();
        user::ResetAnswers();
    }
    // The registration the application makes at start-up.
    void RegisterAsTheApplication() {
        // AddCommandFromTable takes each entry of the frame's table for the id as a locked chord;
        // kProperties has no entry and is left unregistered, while kLastFile and kExit get names
        // only.
        manager.AddCommandFromTable(kNew, "File - New", true);
        manager.AddCommandFromTable(kOpen, "File - Open", true);
        manager.AddCommandFromTable(kSave, "File - Save", true);
        manager.AddCommandFromTable(kProperties, "File - Properties ...", true);
        manager.AddCommand(kLastFile, "File - Open Last File");
        manager.AddCommand(kExit, "File - Exit");
    }
    // The commands a key reaches through the frame's table, as the message loop runs it.
    std::vector<WORD> Commands(BYTE vk, unsigned modifiers) {
        frame().commands.clear();
        user::PressKey(vk, modifiers);
        MSG msg;
        // Pre-translation comes first, as in the message loop, so a key found in the frame's table
        // becomes a WM_COMMAND that OnCommand records.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (frame().PreTranslateMessage(&msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        return frame().commands;
    }
    CCmdAccelOb* Command(WORD id) {
        CCmdAccelOb* command = nullptr;
        manager.m_mapAccelTable.Lookup(id, command);
        return command;
    }
    CRecordingFrame& frame() { return *m_frame; }
    CRecordingFrame* m_frame = nullptr;
    CAcceleratorManager manager;
};

// Each word is stored low byte first, so 0x0211004E becomes 4E 00 11 02. Then `trailing` zero
// bytes follow: 20 by default, as the manager's output ends, and 0 for a file cut short.
std::vector<BYTE> Words(std::initializer_list<DWORD> words, size_t trailing = 20) {
    std::vector<BYTE> bytes;
    for (DWORD word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<BYTE>(word >> shift));
    bytes.insert(bytes.end(), trailing, 0);
    return bytes;
}

TEST_F(AcceleratorManagerTest, RegistrationRules) {
    EXPECT_TRUE(manager.AddCommandAccel(FVIRTKEY | FCONTROL, 100, 'K', "Tools - K", false));
    // The same chord for the same id is refused, but the same key with Alt instead of Ctrl is a
    // new chord, which leaves id 100 with two.
    EXPECT_FALSE(manager.AddCommandAccel(FVIRTKEY | FCONTROL, 100, 'K', "Tools - K", false)) << "a duplicate chord";
    EXPECT_TRUE(manager.AddCommandAccel(FVIRTKEY | FALT, 100, 'K', "Tools - K", false));
    // A name and an id must pair one to one: a known name under a new id is refused, and so is a
    // known id under a new name.
    EXPECT_FALSE(manager.AddCommandAccel(FVIRTKEY, 101, 'J', "Tools - K", false)) << "a known name under a new id";
    EXPECT_FALSE(manager.AddCommandAccel(FVIRTKEY, 100, 'J', "Tools - Other", false)) << "the id carries another name";
    EXPECT_FALSE(manager.AddCommandFromTable(40002, "Nothing", true)) << "no entry in the frame's table";
    EXPECT_EQ(Command(40002), nullptr);
    ASSERT_NE(Command(100), nullptr);
    EXPECT_EQ(Command(100)->m_Accels.GetCount(), 2);

    RegisterAsTheApplication();
    ASSERT_NE(Command(kSave), nullptr);
    EXPECT_EQ(Command(kSave)->m_Accels.GetCount(), 2) << "both chords of the table";
    EXPECT_TRUE(Command(kSave)->m_Accels.GetHead()->m_bLocked);
    EXPECT_EQ(Command(kProperties), nullptr);
    ASSERT_NE(Command(kExit), nullptr);
    EXPECT_TRUE(Command(kExit)->m_Accels.IsEmpty());
    EXPECT_FALSE(manager.IsEmpty());
}

TEST_F(AcceleratorManagerTest, ChordTextsAndPackedWords) {
    struct Case {
        BYTE flags;
        WORD key;
        const char* text;
    };
    const Case cases[] = {
        {FVIRTKEY | FCONTROL | FSHIFT, 'S', "Ctrl+Shift+S"},
        {FVIRTKEY | FCONTROL | FALT, VK_F1, "Ctrl+Alt+F1"},
        {FVIRTKEY | FCONTROL, 0, ""},
        {FVIRTKEY, 0xBA, ";"},
        {FVIRTKEY | FSHIFT, 0xBB, "Shift+="},
        {FVIRTKEY, 0xDC, "\\"},
        {FVIRTKEY, 0xDE, "'"},
    };
    for (const Case& c : cases) {
        CString text;
        // GetAccelText returns false and leaves the text empty for key 0; the punctuation keys are
        // named by the characters they carry.
        EXPECT_EQ(GetAccelText(c.flags, c.key, text), *c.text != '\0');
        EXPECT_EQ(text, c.text);
    }
    EXPECT_TRUE(user::ModalRecords().empty()) << "every key here has a name";

    CAccelsOb unlocked(FVIRTKEY | FCONTROL, 0x4E);
    // The packed word is 0x02 for unlocked or 0x01 for locked in the top byte, the flags in the
    // next byte (0x09 = FVIRTKEY 0x01 | FCONTROL 0x08), and the key 0x4E in the low word.
    EXPECT_EQ(unlocked.GetData(), 0x0209004Eu);
    CAccelsOb locked(FVIRTKEY | FCONTROL, 0x4E, true);
    EXPECT_EQ(locked.GetData(), 0x0109004Eu);
    CAccelsOb read;
    // A top byte of 0x03 reads as unlocked; of the values tried here, only 0x01 reads as locked.
    read.SetData(0x0309004E);
    EXPECT_FALSE(read.m_bLocked);
    EXPECT_EQ(read.m_cVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(read.m_wKey, 0x4E);
    read.SetData(0x0109004E);
    EXPECT_TRUE(read.m_bLocked);
    // IsEqual takes the key and three modifier booleans; setting the last one to true makes the
    // Ctrl-only chord unequal.
    EXPECT_TRUE(read.IsEqual(0x4E, true, false, false));
    EXPECT_FALSE(read.IsEqual(0x4E, true, false, true));

    // A key that GetAccelText cannot name is refused, and the command is not created.
    EXPECT_FALSE(manager.AddCommandAccel(FVIRTKEY, 100, 0xE5, "Tools - Nameless", false))
        << "a key without a name is not assigned";
}

TEST_F(AcceleratorManagerTest, DeleteEntryKeepsLockedChords) {
    RegisterAsTheApplication();
    // kNew holds a locked chord, so DeleteEntry refuses it. Deleting by name removes the command
    // from both maps, an unknown name still returns true, and an unknown id returns false.
    EXPECT_FALSE(manager.DeleteEntry(kNew)) << "locked";
    EXPECT_TRUE(manager.DeleteEntry("File - Exit"));
    EXPECT_EQ(Command(kExit), nullptr);
    WORD id = 0;
    EXPECT_FALSE(manager.m_mapAccelString.Lookup("File - Exit", id));
    EXPECT_TRUE(manager.DeleteEntry("Never registered"));
    EXPECT_FALSE(manager.DeleteEntry(WORD{12345}));
}

TEST_F(AcceleratorManagerTest, ResetToDefaultWithAndWithoutADefaultTable) {
    RegisterAsTheApplication();
    Command(kOpen)->Add(FVIRTKEY | FCONTROL | FSHIFT, 'K', false);
    manager.ResetToDefault();
    // Without a default table, ResetToDefault removes every unlocked chord, which leaves kOpen
    // with only its locked Ctrl+O.
    EXPECT_EQ(Command(kOpen)->m_Accels.GetCount(), 1) << "without defaults every unlocked chord goes";

    Command(kExit)->Add(FVIRTKEY, VK_F12, false);
    // CreateDefaultTable snapshots the current chords once; the second call is refused and keeps
    // the first snapshot.
    EXPECT_TRUE(manager.CreateDefaultTable());
    EXPECT_TRUE(manager.IsDefaultTableSaved());
    EXPECT_FALSE(manager.CreateDefaultTable());
    Command(kExit)->DeleteUserAccel();
    Command(kExit)->Add(FVIRTKEY, VK_F11, false);
    Command(kOpen)->Add(FVIRTKEY, VK_F10, false);
    // Trace: kExit held F12 at snapshot time and was changed to F11, so the reset brings back F12
    // alone. kOpen had only its locked chord in the snapshot and keeps F10 as well.
    EXPECT_TRUE(manager.ResetToDefault());
    ASSERT_EQ(Command(kExit)->m_Accels.GetCount(), 1);
    EXPECT_EQ(Command(kExit)->m_Accels.GetHead()->m_wKey, VK_F12);
    EXPECT_EQ(Command(kOpen)->m_Accels.GetCount(), 2) << "commands without defaults keep their chords";
}

TEST_F(AcceleratorManagerTest, ACopySharesNothingWithItsSource) {
    RegisterAsTheApplication();
    Command(kExit)->Add(FVIRTKEY, VK_F12, false);
    manager.CreateDefaultTable();
    {
        CAcceleratorManager copy;
        copy = manager;
        // Assignment copies the model and the default table but not the connection to the frame.
        EXPECT_EQ(copy.m_pWndConnected, nullptr) << "the frame stays";
        EXPECT_TRUE(copy.IsDefaultTableSaved());
        CCmdAccelOb* copied = nullptr;
        ASSERT_TRUE(copy.m_mapAccelTable.Lookup(kExit, copied));
        // The copy holds its own command objects. After the copy is gone, its edits and its
        // DeleteEntry have left the source's F12 and kLastFile in place.
        EXPECT_NE(copied, Command(kExit));
        copied->DeleteUserAccel();
        copied->Add(FVIRTKEY, VK_F2, false);
        EXPECT_TRUE(copy.DeleteEntry(kLastFile));
    }
    ASSERT_EQ(Command(kExit)->m_Accels.GetCount(), 1);
    EXPECT_EQ(Command(kExit)->m_Accels.GetHead()->m_wKey, VK_F12);
    EXPECT_NE(Command(kLastFile), nullptr);
}

TEST_F(AcceleratorManagerTest, TheRebuiltTableCarriesTheModel) {
    RegisterAsTheApplication();
    // Before any rebuild, keys go through the table built in SetUp.
    EXPECT_EQ(Commands('N', user::kCtrl), std::vector<WORD>{kNew});
    EXPECT_EQ(Commands(VK_F7, user::kNoModifier), std::vector<WORD>{40001});
    Command(kOpen)->Add(FVIRTKEY | FCONTROL | FSHIFT, 'K', false);
    // After the rebuild, the new Ctrl+Shift+K reaches kOpen, while F7 stays with 40001 because the
    // model has no command of that id.
    EXPECT_TRUE(manager.UpdateWndTable());
    EXPECT_EQ(Commands('K', user::kCtrl | user::kShift), std::vector<WORD>{kOpen});
    EXPECT_EQ(Commands(VK_F7, user::kNoModifier), std::vector<WORD>{40001}) << "a command nobody named keeps its key";
    EXPECT_EQ(Commands('N', user::kCtrl), std::vector<WORD>{kNew});
    // A chord the model gives to one of its commands is taken from the other one.
    Command(kOpen)->Add(FVIRTKEY, VK_F7, false);
    // Once the model gives F7 to kOpen, the rebuild takes it from 40001.
    EXPECT_TRUE(manager.UpdateWndTable());
    EXPECT_EQ(Commands(VK_F7, user::kNoModifier), std::vector<WORD>{kOpen});
}

TEST_F(AcceleratorManagerTest, FileBytes) {
    RegisterAsTheApplication();
    Command(kExit)->Add(FVIRTKEY | FCONTROL, 'Q', false);
    Command(kExit)->Add(FVIRTKEY, VK_F4, false);
    // In the expected words: 1, then 6 for the number of words that follow, then a word with
    // 0xFFFF low and the record count 2 high. Each record is (chord count << 16) | id followed by
    // its chords: New has Alt+N 0x0211004E, and Exit has Ctrl+Q 0x02090051 and F4 0x02010073.
    // Locked chords are never written.
    Command(kNew)->Add(FVIRTKEY | FALT, 'N', false);
    // Commands in registration order: New (one unlocked chord besides its locked
    // one), Open and Save (locked only: no record), Open Last File (none), Exit.
    EXPECT_EQ(manager.GetFileBytes(), Words({1, 6, (2u << 16) | 0xFFFF, (1u << 16) | kNew, 0x0211004E,
                                             (2u << 16) | kExit, 0x02090051, 0x02010073}));

    CAcceleratorManager lockedOnly;
    lockedOnly.Initialize(&frame(), false);
    lockedOnly.AddCommandFromTable(kNew, "File - New", true);
    // With only locked chords there is no record, so after the leading 1 come one word and the
    // marker with a count of 0.
    EXPECT_EQ(lockedOnly.GetFileBytes(), Words({1, 1, 0x0000FFFF}));
}

TEST_F(AcceleratorManagerTest, WrittenBytesLoadBack) {
    RegisterAsTheApplication();
    Command(kExit)->Add(FVIRTKEY | FCONTROL, 'Q', false);
    const std::vector<BYTE> bytes = manager.GetFileBytes();
    Command(kExit)->DeleteUserAccel();
    Command(kOpen)->Add(FVIRTKEY, VK_F9, false);
    // Commands that have a record get exactly the stored chords back; the frame's table is rebuilt
    // as well, as the Ctrl+Q check shows.
    manager.LoadFileBytes(bytes.data(), bytes.size());
    ASSERT_EQ(Command(kExit)->m_Accels.GetCount(), 1);
    EXPECT_EQ(Command(kExit)->m_Accels.GetHead()->GetData(), 0x02090051u);
    EXPECT_EQ(Command(kOpen)->m_Accels.GetCount(), 2) << "a command without a record keeps its chords";
    EXPECT_EQ(Commands('Q', user::kCtrl), std::vector<WORD>{kExit});
}

TEST_F(AcceleratorManagerTest, DamagedFilesChangeNoChordButRebuildTheTable) {
    RegisterAsTheApplication();
    Command(kExit)->Add(FVIRTKEY, VK_F12, false);
    // These cases cover an empty file, one too short for a word, counts beyond the data, a record
    // count of 0xFFFF and a word count of 0.
    const std::vector<std::vector<BYTE>> damaged = {
        {},
        {1, 0, 0},
        Words({1, 9, (1u << 16) | 0xFFFF, (1u << 16) | kExit, 0x02000070}, 0),  // N past the end
        Words({1, 3, (1u << 16) | 0xFFFF, (5u << 16) | kExit, 0x02000070}),     // K past the words
        Words({1, 3, (2u << 16) | 0xFFFF, (1u << 16) | kExit, 0x02000070}),     // a record missing
        Words({1, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}),
        Words({1, 2, 0xFFFFFFFF, 0xFFFFFFFF}),
        Words({1, 2, (1u << 16) | 0x1234, (1u << 16) | kExit}),  // word 0 of another form
        Words({1, 0}),
    };
    for (const std::vector<BYTE>& file : damaged) {
        ::DestroyAcceleratorTable(frame().m_hAccelTable);
        // Before each load, a stale one-entry table is put in the frame. F12 reaching kExit
        // afterwards then proves that the load rebuilt the table even though it rejected the
        // bytes.
        ACCEL stale{FVIRTKEY, VK_F7, 40001};
        frame().m_hAccelTable = ::CreateAcceleratorTable(&stale, 1);
        manager.LoadFileBytes(file.data(), file.size());
        // F12 is unchanged after every damaged load.
        ASSERT_EQ(Command(kExit)->m_Accels.GetCount(), 1) << file.size();
        EXPECT_EQ(Command(kExit)->m_Accels.GetHead()->m_wKey, VK_F12);
        EXPECT_EQ(Commands(VK_F12, user::kNoModifier), std::vector<WORD>{kExit}) << "the table was rebuilt";
    }
}

}  // namespace
