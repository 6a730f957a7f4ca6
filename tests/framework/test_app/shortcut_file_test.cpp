// The shortcut file beside the program, written and read by the application's
// accelerator manager over the test application's main frame.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/shortcuts/accelerator_manager.h"
#include "tests/framework/test_app/test_application.h"

namespace {

using corvale::framework::testing::TestAppRun;

// Reads the whole file as raw bytes; a missing file yields an empty vector, which matches neither
// expected content in the tests below.
std::vector<BYTE> ReadBytes(const CString& path) {
    std::ifstream in(static_cast<LPCTSTR>(path), std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ShortcutFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.Start());
        frame = static_cast<CFrameWnd*>(run.App().m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        // The manager must be bound to the frame before commands are added; the commands added
        // from the table take their chords from the frame's own table, as the first test's Ctrl+N
        // check shows.
        manager.Initialize(frame, true);
        manager.AddCommandFromTable(57600, "File - New", true);
        manager.AddCommandFromTable(57601, "File - Open", true);
        manager.AddCommandFromTable(57603, "File - Save", true);
        manager.AddCommandFromTable(35006, "File - Properties ...", true);
        manager.AddCommand(57616, "File - Open Last File");
        manager.AddCommand(57665, "File - Exit");
        path = run.App().GetAppFolder() + "Users_Shortcuts.shortcuts";
    }
    // Returns null when the id was never added to the manager's map.
    CCmdAccelOb* Command(WORD id) {
        CCmdAccelOb* command = nullptr;
        manager.m_mapAccelTable.Lookup(id, command);
        return command;
    }
    TestAppRun run;
    CFrameWnd* frame = nullptr;
    CAcceleratorManager manager;
    CString path;
};

TEST_F(ShortcutFileTest, WriteThenLoadRestoresTheChords) {
    ASSERT_NE(Command(57600), nullptr) << "Ctrl+N from the frame's table";
    EXPECT_EQ(Command(57600)->m_Accels.GetHead()->GetData(), 0x0109004Eu);
    // User chords are added on top of whatever a command already holds, so 57601 ends with the
    // table chord plus this one.
    Command(57665)->Add(FVIRTKEY | FCONTROL, 'Q', false);
    Command(57601)->Add(FVIRTKEY | FCONTROL | FSHIFT, 'K', false);
    ASSERT_TRUE(manager.Write());
    // What Write put on disk must equal GetFileBytes exactly, which is what the two-writer test
    // compares readers against.
    EXPECT_EQ(ReadBytes(path), manager.GetFileBytes()) << "byte for byte";
    // Any entry named like the shortcut file plus a dot suffix counts as a leftover temporary file
    // from the write.
    for (const auto& entry : std::filesystem::directory_iterator(static_cast<LPCTSTR>(run.App().GetAppFolder())))
        EXPECT_EQ(entry.path().filename().string().find("Users_Shortcuts.shortcuts."), std::string::npos)
            << "a temporary file is left: " << entry.path();

    // Clearing the user chords and adding a different one (F9) before loading shows that Load
    // replaces user chords rather than merging them.
    Command(57665)->DeleteUserAccel();
    Command(57601)->DeleteUserAccel();
    Command(57601)->Add(FVIRTKEY, VK_F9, false);
    // Reload only works once Load has given the manager a registry key, so it fails here and
    // succeeds after Load.
    EXPECT_FALSE(manager.Reload()) << "no store key yet";
    manager.Load(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale");
    ASSERT_EQ(Command(57665)->m_Accels.GetCount(), 1);
    EXPECT_EQ(Command(57665)->m_Accels.GetHead()->GetData(), 0x02090051u);
    // Two chords remain: the table chord and the loaded one; the F9 added after the write is gone,
    // so the count is 2, not 3.
    ASSERT_EQ(Command(57601)->m_Accels.GetCount(), 2) << "the locked chord and the loaded one";
    EXPECT_EQ(Command(57601)->m_Accels.GetTail()->GetData(), 0x020D004Bu);
    EXPECT_TRUE(manager.Reload());
    HKEY root = nullptr;
    CString key;
    EXPECT_TRUE(manager.GetRegistryKey(&root, &key));
    EXPECT_EQ(key, "Software\\Brackwen\\Corvale");

    // The rebuilt table of the frame carries the loaded chords.
    const int count = ::CopyAcceleratorTable(frame->m_hAccelTable, nullptr, 0);
    // The first CopyAcceleratorTable call with a null buffer returned the entry count used to size
    // this buffer.
    std::vector<ACCEL> entries(static_cast<size_t>(count));
    ::CopyAcceleratorTable(frame->m_hAccelTable, entries.data(), count);
    bool found = false;
    for (const ACCEL& entry : entries)
        found = found || (entry.cmd == 57665 && entry.key == 'Q' && entry.fVirt == (FVIRTKEY | FCONTROL));
    EXPECT_TRUE(found);
    run.Stop();
}

TEST_F(ShortcutFileTest, TheApplicationAsConfiguredWritesNoFile) {
    {
        // This manager lives only inside the block, so the check below shows that neither setting
        // it up nor destroying it writes the file.
        CAcceleratorManager configured;
        configured.Initialize(frame, true);
        configured.AddCommand(57665, "File - Exit");
    }
    EXPECT_FALSE(std::filesystem::exists(static_cast<LPCTSTR>(path)));
    run.Stop();
}

// Two writers at once (as two copies of the program saving their shortcuts) each write
// through a file of their own: every write succeeds, and a reader meanwhile finds the
// file whole, one writer's bytes or the other's, never empty or mixed.
TEST_F(ShortcutFileTest, TwoWritersAtOnceLeaveOneWholeFile) {
    // A second manager over the same frame, standing for the other program copy; it holds
    // different chords, so its file bytes differ from the fixture's.
    CAcceleratorManager other;
    other.Initialize(frame, true);
    other.AddCommand(57665, "File - Exit");
    CCmdAccelOb* exit = nullptr;
    other.m_mapAccelTable.Lookup(57665, exit);
    ASSERT_NE(exit, nullptr);
    exit->Add(FVIRTKEY | FCONTROL, 'Q', false);
    Command(57601)->Add(FVIRTKEY | FCONTROL | FSHIFT, 'K', false);
    const std::vector<BYTE> mine = manager.GetFileBytes();
    const std::vector<BYTE> theirs = other.GetFileBytes();
    ASSERT_NE(mine, theirs);
    // Writes once before the threads start, so the file already exists and an early read cannot
    // come back empty.
    ASSERT_TRUE(manager.Write());

    constexpr int kRounds = 300;
    // Each writer decrements this when its rounds end; the main thread keeps reading until both
    // have finished.
    std::atomic<int> writersLeft{2};
    std::atomic<int> failedWrites{0};
    auto writer = [&](CAcceleratorManager& writing) {
        for (int i = 0; i < kRounds; ++i)
            if (!writing.Write())
                ++failedWrites;
        --writersLeft;
    };
    int badReads = 0;
    std::thread first(writer, std::ref(manager));
    std::thread second(writer, std::ref(other));
    // Every read must match one writer's full bytes; any empty, partial or mixed result is counted
    // as bad.
    while (writersLeft > 0) {
        const std::vector<BYTE> seen = ReadBytes(path);
        if (seen != mine && seen != theirs)
            ++badReads;
    }
    first.join();
    second.join();
    EXPECT_EQ(failedWrites, 0);
    EXPECT_EQ(badReads, 0);
    const std::vector<BYTE> last = ReadBytes(path);
    // Whichever writer finished last, the final file must be one whole copy.
    EXPECT_TRUE(last == mine || last == theirs);
    run.Stop();
}

}  // namespace
