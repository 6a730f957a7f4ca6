/*
 * Checks how the application saves and loads its external tools list in ExternalTools.ini beside
 * the program. The file opens with a version line, followed by five CR LF lines per tool: title,
 * command, arguments, hotkey text, and the virtual key and modifiers as two decimal numbers. Tool
 * builds heap records for the list. The fixture deletes them and empties the list after each test,
 * and tests also call TearDown themselves to empty the list before loading it again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "framework/app/based_app.h"
#include "platform/user/test_answers.h"
#include "tests/framework/app/app_test_folder.h"

namespace {

using corvale::framework::testing::AppInTempFolder;
using corvale::framework::testing::ReadBytes;
using corvale::framework::testing::WriteBytes;

// Returns a new record that the caller must add to the list, since TearDown deletes whatever the
// list holds.
CExternalTool* Tool(const char* title, const char* command, const char* arguments, const char* hotkey, WORD key,
                    WORD modifiers) {
    auto* tool = new CExternalTool;
    tool->m_sTitle = title;
    tool->m_sCommand = command;
    tool->m_sArguments = arguments;
    tool->m_sHotkey = hotkey;
    tool->m_wVirtualKey = key;
    tool->m_wModifiers = modifiers;
    return tool;
}

class ExternalToolsFileTest : public ::testing::Test {
protected:
    // Each element is deleted before RemoveAll. This also runs mid-test, so it must leave the list
    // empty and reusable.
    void TearDown() override {
        for (int i = 0; i < m_app.app.m_arrExternalTools.GetSize(); ++i)
            delete m_app.app.m_arrExternalTools[i];
        m_app.app.m_arrExternalTools.RemoveAll();
        corvale::user::ResetAnswers();
    }
    std::string File() { return m_app.Path("ExternalTools.ini"); }
    AppInTempFolder m_app;
};

TEST_F(ExternalToolsFileTest, AnEmptyListIsTheVersionLineAlone) {
    ASSERT_TRUE(m_app.app.SaveExternalTools());
    EXPECT_EQ(ReadBytes(File()), "1.1\r\n");
}

// The key 'E' is saved as 69, its character code. Empty fields still take a line each, so every
// record stays five lines long.
TEST_F(ExternalToolsFileTest, ToolsRoundTripInOrder) {
    m_app.app.m_arrExternalTools.Add(Tool("Editor", "/usr/bin/editor", "%f", "Ctrl+E", 'E', 2));
    m_app.app.m_arrExternalTools.Add(Tool("Browser", "browser", "", "", 0, 0));
    ASSERT_TRUE(m_app.app.SaveExternalTools());
    EXPECT_EQ(ReadBytes(File()), "1.1\r\nEditor\r\n/usr/bin/editor\r\n%f\r\nCtrl+E\r\n69 2\r\n"
                                 "Browser\r\nbrowser\r\n\r\n\r\n0 0\r\n");
    // Empties the list so the load starts from nothing and the count shows only what was read.
    TearDown();
    ASSERT_TRUE(m_app.app.LoadExternalTools());
    ASSERT_EQ(m_app.app.m_arrExternalTools.GetSize(), 2);
    const CExternalTool& first = *m_app.app.m_arrExternalTools[0];
    EXPECT_EQ(first.m_sTitle, "Editor");
    EXPECT_EQ(first.m_sCommand, "/usr/bin/editor");
    EXPECT_EQ(first.m_sArguments, "%f");
    EXPECT_EQ(first.m_sHotkey, "Ctrl+E");
    EXPECT_EQ(first.m_wVirtualKey, 'E');
    EXPECT_EQ(first.m_wModifiers, 2);
    EXPECT_EQ(m_app.app.m_arrExternalTools[1]->m_sTitle, "Browser");
}

// A line break inside a field would split the record, so each CR and each LF is saved as a space:
// "Two\r\nlines" comes back as "Two  lines", with two spaces.
TEST_F(ExternalToolsFileTest, ALineBreakInAFieldKeepsTheRecordWhole) {
    m_app.app.m_arrExternalTools.Add(Tool("Two\r\nlines", "cmd\nx", "a", "", 0, 0));
    ASSERT_TRUE(m_app.app.SaveExternalTools());
    TearDown();
    ASSERT_TRUE(m_app.app.LoadExternalTools());
    ASSERT_EQ(m_app.app.m_arrExternalTools.GetSize(), 1);
    EXPECT_EQ(m_app.app.m_arrExternalTools[0]->m_sTitle, "Two  lines");
    EXPECT_EQ(m_app.app.m_arrExternalTools[0]->m_sCommand, "cmd x");
}

// "65 6" gives key 65 and modifiers 6. The second record stops after its title; it is still kept,
// with its missing fields loaded as empty text and zero.
TEST_F(ExternalToolsFileTest, NumbersAndShortFiles) {
    WriteBytes(File(), "1.1\r\nKeys\r\nrun\r\n\r\nCtrl+Alt+A\r\n65 6\r\nCut short\r\n");
    ASSERT_TRUE(m_app.app.LoadExternalTools());
    ASSERT_EQ(m_app.app.m_arrExternalTools.GetSize(), 2);
    EXPECT_EQ(m_app.app.m_arrExternalTools[0]->m_wVirtualKey, 65);
    EXPECT_EQ(m_app.app.m_arrExternalTools[0]->m_wModifiers, 6) << "Ctrl and Alt";
    const CExternalTool& cut = *m_app.app.m_arrExternalTools[1];
    EXPECT_EQ(cut.m_sTitle, "Cut short");
    EXPECT_EQ(cut.m_sCommand, "");
    EXPECT_EQ(cut.m_wVirtualKey, 0);
    EXPECT_EQ(cut.m_wModifiers, 0);
}

// Loading a missing file returns false and leaves the tools already in the list in place.
TEST_F(ExternalToolsFileTest, AMissingFileLeavesTheListAlone) {
    m_app.app.m_arrExternalTools.Add(Tool("Kept", "", "", "", 0, 0));
    EXPECT_FALSE(m_app.app.LoadExternalTools());
    EXPECT_EQ(m_app.app.m_arrExternalTools.GetSize(), 1);
}

// ExitInstance saves the list. With the program folder gone the save fails, and an Error box
// naming the file is shown and answered from the queue; the tools are deleted even so.
TEST_F(ExternalToolsFileTest, AFailedSaveAtExitIsReported) {
    m_app.app.m_arrExternalTools.Add(Tool("Lost", "", "", "", 0, 0));
    m_app.LoseFolder();
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    m_app.app.ExitInstance();
    ASSERT_EQ(corvale::user::ModalRecords().size(), 1u);
    EXPECT_EQ(corvale::user::ModalRecords()[0].caption, "Error");
    EXPECT_NE(corvale::user::ModalRecords()[0].text.find("ExternalTools.ini"), std::string::npos);
    EXPECT_EQ(m_app.app.m_arrExternalTools.GetSize(), 0) << "the tools are deleted at exit";
}

// The list is read at start: a device, a pipe or a huge file in its place must not hold
// the start. It is set aside as ".bad" and the list stays empty. Each case runs in a
// copy of the test under a time limit, for a read without end would never return.
TEST_F(ExternalToolsFileTest, ASpecialOrHugeFileIsSetAsideUnread) {
    const std::string path = File();
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a link to an endless device", [&] { ::symlink("/dev/zero", path.c_str()); }},
        {"a pipe no one writes to", [&] { ::mkfifo(path.c_str(), 0600); }},
        {"a sparse file of 10 GB",
         [&] {
             // Creates an empty file, then truncate makes it 10 GiB long without writing any data.
             std::ofstream{path};
             ::truncate(path.c_str(), 10ll << 30);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Any .bad left by the previous case is removed first, so the checks below see only this
        // case's.
        std::filesystem::remove(path + ".bad");
        c.make();
        // The load runs in a forked child. A read that blocks is ended by SIGALRM after 20 seconds
        // and shows up as a failed status instead of hanging the run.
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(20);
            // The child exits 0 only if the load reports failure and the list stays empty. _exit
            // skips the child's cleanup, so the child does not remove the shared temporary folder.
            const bool read = m_app.app.LoadExternalTools();
            ::_exit(!read && m_app.app.m_arrExternalTools.GetSize() == 0 ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        struct stat kept {};
        // lstat looks at a link itself, so in the link case this checks that the link was moved,
        // not its target.
        EXPECT_NE(0, ::lstat(path.c_str(), &kept)) << "the file is no longer in its place";
        EXPECT_EQ(0, ::lstat((path + ".bad").c_str(), &kept)) << "it is kept as .bad";
        // Clears the path if the file was not moved, since symlink and mkfifo cannot create over
        // an existing path.
        std::filesystem::remove(path);
    }
}

}  // namespace
