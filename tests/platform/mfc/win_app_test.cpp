// The application object's own parts: the recent-file list, the command line and the
// way start-up reads and writes the profile.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/api.h"
#include "platform/core/user_folders.h"
#include "platform/user/test_answers.h"

namespace {

class RecentFileListTest : public ::testing::Test {
protected:
    // Profile writes and reads then go to the application's keyed profile, which the tests read
    // back through GetProfileString.
    void SetUp() override { m_app.SetRegistryKey("Brackwen"); }
    CWinApp m_app{"Corvale"};
};

// Empty slots come back as "", so the vector's size always equals the list size.
std::vector<std::string> Names(CRecentFileList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i)
        names.push_back(static_cast<LPCTSTR>(list[i]));
    return names;
}

TEST_F(RecentFileListTest, NewestFirstAndAReopenedFileMovesToTheTop) {
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    // With 4 slots, five adds drop the oldest entry, /a. Re-adding /c moves it to the front
    // without a duplicate. Remove(1) drops /e, shifts the rest up and leaves the last slot empty.
    for (const char* name : {"/a.qxm", "/b.qxm", "/c.qxm", "/d.qxm", "/e.qxm"})
        list.Add(name);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/e.qxm", "/d.qxm", "/c.qxm", "/b.qxm"}));
    list.Add("/c.qxm");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/c.qxm", "/e.qxm", "/d.qxm", "/b.qxm"}));
    list.Remove(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/c.qxm", "/d.qxm", "/b.qxm", ""}));
}

TEST_F(RecentFileListTest, WrittenListReadsBackAndDropsRemovedEntries) {
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    list.Add("/one.qxm");
    list.Add("/two.qxm");
    list.Add("/three.qxm");
    list.WriteList();
    // Each Remove(0) drops the newest entry, first /three and then /two. The second write leaves
    // only File1, and the default "none" for File2 shows that the key was removed, not just
    // emptied.
    list.Remove(0);
    list.Remove(0);
    list.WriteList();
    EXPECT_EQ(m_app.GetProfileString("Recent File List", "File1"), "/one.qxm");
    EXPECT_EQ(m_app.GetProfileString("Recent File List", "File2", "none"), "none");
    CRecentFileList reread(0, "Recent File List", "File%d", 4);
    reread.ReadList();
    EXPECT_EQ(Names(reread), (std::vector<std::string>{"/one.qxm", "", "", ""}));
}

TEST_F(RecentFileListTest, DisplayNamesDropTheCurrentFolderAndShortenLongPaths) {
    // The last argument, 30, limits display names to 30 characters.
    CRecentFileList list(0, "Recent File List", "File%d", 4, 30);
    list.Add("/home/user/projects/sites/a-rather-long-folder-name/site.qxm");
    list.Add("/home/user/site.qxm");
    list.Add("/home/user/sub/site.qxm");
    struct Case {
        int index;
        const char* currentDir;
        const char* expected;
    } cases[] = {
        {1, "/home/user", "site.qxm"},                 // in the current folder
        {0, "/home/user", "/home/user/sub/site.qxm"},  // below it: the path stays
        {2, "/tmp", "/home/user/project.../site.qxm"},  // too long: shortened in the middle
    };
    for (const Case& c : cases) {
        CString name;
        ASSERT_TRUE(list.GetDisplayName(name, c.index, c.currentDir, static_cast<int>(std::strlen(c.currentDir))));
        EXPECT_EQ(name, c.expected) << "entry " << c.index;
        EXPECT_LE(name.GetLength(), 30);
    }
    CString none;
    // Index 3 was never filled.
    EXPECT_FALSE(list.GetDisplayName(none, 3, "/", 1)) << "an empty slot has no name";
}

TEST(CommandLineTest, ArgumentsSetTheShellCommand) {
    struct Case {
        std::vector<std::pair<const char*, BOOL>> params;
        int command;
        const char* fileName;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, ""},
        {{{"site.qxm", FALSE}}, CCommandLineInfo::FileOpen, "site.qxm"},
        {{{"p", TRUE}, {"site.qxm", FALSE}}, CCommandLineInfo::FilePrint, "site.qxm"},
        {{{"dde", TRUE}}, CCommandLineInfo::FileDDE, ""},
        {{{"Embedding", TRUE}}, CCommandLineInfo::FileNew, ""},
        {{{"Unregister", TRUE}}, CCommandLineInfo::AppUnregister, ""},
    };
    for (const Case& c : cases) {
        CCommandLineInfo info;
        for (size_t i = 0; i < c.params.size(); ++i)
            info.ParseParam(c.params[i].first, c.params[i].second, i + 1 == c.params.size());
        if (c.params.empty())
            info.ParseParam("", FALSE, TRUE);
        EXPECT_EQ(info.m_nShellCommand, c.command);
        EXPECT_EQ(info.m_strFileName, c.fileName);
    }
    // Embedding leaves the command as FileNew but sets the embedded flag and turns the splash off.
    CCommandLineInfo embedded;
    embedded.ParseParam("Embedding", TRUE, TRUE);
    EXPECT_TRUE(embedded.m_bRunEmbedded);
    EXPECT_FALSE(embedded.m_bShowSplash);
}

}  // namespace

namespace {

class CLoopApp : public CWinApp {
public:
    CLoopApp() : CWinApp("LoopTest") {}
    int idleZero = 0;
    int idleOne = 0;
    // Counts idle calls with count 0 and with a higher count separately. It still returns the base
    // result, so the loop's normal idle handling is unchanged.
    BOOL OnIdle(LONG lCount) override {
        (lCount == 0 ? idleZero : idleOne) += 1;
        // Once the queue has run dry, the user closes the main window.
        if (lCount == 0 && idleZero == 1 && m_pMainWnd)
            m_pMainWnd->PostMessage(WM_CLOSE);
        return CWinApp::OnIdle(lCount);
    }
};

class CFailingFrame : public CFrameWnd {
public:
    static int afterFailure;
    // The exception is thrown as a heap pointer. Run must report it in one message box and go on
    // to the next command.
    afx_msg void OnFail() { throw new CNotSupportedException(); }
    afx_msg void OnAfter() { ++afterFailure; }
    DECLARE_MESSAGE_MAP()
};
int CFailingFrame::afterFailure = 0;

BEGIN_MESSAGE_MAP(CFailingFrame, CFrameWnd)
    ON_COMMAND(40100, &CFailingFrame::OnFail)
    ON_COMMAND(40101, &CFailingFrame::OnAfter)
END_MESSAGE_MAP()

TEST(ApplicationLoopTest, RunHandlesMessagesReportsFailuresIdlesAndEndsOnQuit) {
    corvale::user::ResetAnswers();
    CFailingFrame::afterFailure = 0;
    // A quit left by an earlier main window would end the loop before it starts.
    MSG stale;
    // Every waiting message is drained, not only a quit.
    while (::PeekMessage(&stale, nullptr, 0, 0, PM_REMOVE)) {
    }
    CLoopApp app;
    auto* pFrame = new CFailingFrame;
    ASSERT_TRUE(pFrame->Create(nullptr, "Loop", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    app.m_pMainWnd = pFrame;
    // A queued OK answers the one message box the failing command should raise.
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    // Command 40100 throws, and 40101 must still run after it.
    pFrame->PostMessage(WM_COMMAND, 40100);
    pFrame->PostMessage(WM_COMMAND, 40101);
    int exitCode = app.Run();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(CFailingFrame::afterFailure, 1) << "the command after the failing one was lost";
    EXPECT_EQ(corvale::user::ModalRecords().size(), 1u) << "the failing command was not reported";
    // Closing the main window clears the application's pointer to it.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_GE(app.idleZero, 1) << "the loop never had idle time";
}

}  // namespace

namespace {

TEST(ApplicationStartTest, StartUpNamesTheHelpFileBesideTheProgramAndReadsTheCommandLine) {
    CWinApp app("Corvale");
    char arg0[] = "/opt/corvale/bin/corvale";
    char arg1[] = "/home/user/site.qxm";
    char* argv[] = {arg0, arg1, nullptr};
    // argv ends with a null pointer after its two arguments.
    ASSERT_TRUE(AfxWinInit(2, argv));
    std::string help = app.m_pszHelpFilePath;
    std::string folder = corvale::ProgramFolder();
    // The help path must start with the program folder and end in ".hlp".
    EXPECT_EQ(help.rfind(folder, 0), 0u) << help;
    EXPECT_EQ(help.substr(help.size() - 4), ".hlp");
    EXPECT_STREQ(app.m_pszAppName, "Corvale");
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_EQ(info.m_strFileName, "/home/user/site.qxm") << "a Linux path is a file, not a flag";
    // AfxWinTerm undoes the AfxWinInit call above.
    AfxWinTerm();
}

}  // namespace

namespace {

TEST(HideApplicationTest, TheMainWindowIsHiddenAndStaysHidden) {
    CWinApp app("Corvale");
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "Hidden", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    app.m_pMainWnd = pFrame;
    // Hiding the application must leave the window neither visible nor minimised.
    app.HideApplication();
    EXPECT_FALSE(pFrame->IsWindowVisible()) << "hiding the application leaves no window on screen";
    EXPECT_FALSE(pFrame->IsIconic()) << "the window is only hidden, not minimised again";
    // The pointer is cleared before the window is destroyed, so the application never holds a
    // destroyed main window.
    app.m_pMainWnd = nullptr;
    pFrame->DestroyWindow();
}

}  // namespace
