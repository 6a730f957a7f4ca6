// The shortcut file beside the program, written and read by the application's
// accelerator manager over the test application's main frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/shortcuts/accelerator_manager.h"
#include "tests/framework/test_app/test_application.h"

namespace {

using corvale::framework::testing::TestAppRun;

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
        manager.Initialize(frame, true);
        manager.AddCommandFromTable(57600, "File - New", true);
        manager.AddCommandFromTable(57601, "File - Open", true);
        manager.AddCommandFromTable(57603, "File - Save", true);
        manager.AddCommandFromTable(35006, "File - Properties ...", true);
        manager.AddCommand(57616, "File - Open Last File");
        manager.AddCommand(57665, "File - Exit");
        path = run.App().GetAppFolder() + "Users_Shortcuts.shortcuts";
    }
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
    Command(57665)->Add(FVIRTKEY | FCONTROL, 'Q', false);
    Command(57601)->Add(FVIRTKEY | FCONTROL | FSHIFT, 'K', false);
    ASSERT_TRUE(manager.Write());
    EXPECT_EQ(ReadBytes(path), manager.GetFileBytes()) << "byte for byte";
    EXPECT_FALSE(std::filesystem::exists(static_cast<LPCTSTR>(path + ".new"))) << "no temporary file is left";

    Command(57665)->DeleteUserAccel();
    Command(57601)->DeleteUserAccel();
    Command(57601)->Add(FVIRTKEY, VK_F9, false);
    EXPECT_FALSE(manager.Reload()) << "no store key yet";
    manager.Load(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale");
    ASSERT_EQ(Command(57665)->m_Accels.GetCount(), 1);
    EXPECT_EQ(Command(57665)->m_Accels.GetHead()->GetData(), 0x02090051u);
    ASSERT_EQ(Command(57601)->m_Accels.GetCount(), 2) << "the locked chord and the loaded one";
    EXPECT_EQ(Command(57601)->m_Accels.GetTail()->GetData(), 0x020D004Bu);
    EXPECT_TRUE(manager.Reload());
    HKEY root = nullptr;
    CString key;
    EXPECT_TRUE(manager.GetRegistryKey(&root, &key));
    EXPECT_EQ(key, "Software\\Brackwen\\Corvale");

    // The rebuilt table of the frame carries the loaded chords.
    const int count = ::CopyAcceleratorTable(frame->m_hAccelTable, nullptr, 0);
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
        CAcceleratorManager configured;
        configured.Initialize(frame, true);
        configured.AddCommand(57665, "File - Exit");
    }
    EXPECT_FALSE(std::filesystem::exists(static_cast<LPCTSTR>(path)));
    run.Stop();
}

}  // namespace
