// The application base started as the program starts it: settings, folders, the
// start-up document, the recent-file menu, resources and a fault in the message loop.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/app/version_info_reader.h"
#include "framework/exceptions/se_exception.h"
#include "platform/com/com_init.h"
#include "platform/registry/registry_seed.h"
#include "platform/registry/registry_store.h"
#include "platform/shell/crash_report.h"
#include "platform/user/test_answers.h"
#include "tests/framework/test_app/test_application.h"

namespace {

using corvale::framework::testing::CTestBasedApp;
using corvale::framework::testing::TestAppRun;
namespace user = corvale::user;

// What the registry file holds, read as a new process would.
class StoredProfile {
public:
    // Drops what the store holds in memory, so the next read comes from the hive file.
    StoredProfile() { corvale::registry::RegistryStore::Instance().Forget(); }
    int Int(const char* section, const char* key) {
        // A throwaway application object with the program's registry key, so reads and writes hit
        // the program's own settings.
        CWinApp probe("Corvale");
        probe.SetRegistryKey("Brackwen");
        return static_cast<int>(probe.GetProfileInt(section, key, kAbsent));
    }
    // A value no setting uses, so a missing key can be told apart from a stored one.
    static constexpr int kAbsent = -12345;
};

std::string ReadFile(const std::string& path) {
    // Read in binary so the bytes come back unchanged; a missing file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool IsFolder(const CString& path) {
    DWORD attributes = ::GetFileAttributes(path);
    // A missing path gives INVALID_FILE_ATTRIBUTES and so counts as no folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Used before Start, so the application finds the value when it reads its settings at start-up.
void WriteProfile(const char* section, const char* key, int value) {
    CWinApp probe("Corvale");
    probe.SetRegistryKey("Brackwen");
    probe.WriteProfileInt(section, key, value);
}
void WriteProfile(const char* section, const char* key, const char* value) {
    CWinApp probe("Corvale");
    probe.SetRegistryKey("Brackwen");
    probe.WriteProfileString(section, key, value);
}

class BasedAppTest : public ::testing::Test {
protected:
    void SetUp() override { user::ResetAnswers(); }
    void TearDown() override { user::ResetAnswers(); }
    // Creates an empty file under the run's home and returns its path, so opening it can succeed.
    std::string Document(const char* name) {
        std::string path = m_run.Home().path() + "/" + name;
        std::ofstream(path, std::ios::binary) << "";
        return path;
    }
    TestAppRun m_run;
};

TEST_F(BasedAppTest, AnEmptyRegistryGivesTheDefaultsAndExitWritesItsKeys) {
    ASSERT_TRUE(m_run.Start());
    CTestBasedApp& app = m_run.App();
    EXPECT_EQ(g_bEnableLog, 1);
    EXPECT_EQ(app.m_bAutoSaveEnable, 0);
    EXPECT_EQ(app.m_iSaveTime, 10);
    EXPECT_EQ(app.m_bMinimizeToTray, 1);
    EXPECT_EQ(app.m_bAutoSaveByMinimize, 0);
    EXPECT_EQ(app.m_bDontCloseAndMinimize, 0);
    EXPECT_EQ(app.m_bAutoSaveBySwitch, 0);
    EXPECT_EQ(app.m_bStartWithWindows, 0);
    EXPECT_EQ(app.m_bLogToDisk, 1);
    EXPECT_NE(app.m_hHandCursor, nullptr);
    EXPECT_EQ(app.m_pLogTemplate, nullptr) << "no trace-log window in this program";

    CString folder = app.GetAppFolder();
    ASSERT_FALSE(folder.IsEmpty());
    // The folder ends in a separator so that names can be appended to it directly; the Temp and
    // Logs folders under it already exist once Start returns.
    EXPECT_TRUE(corvale::IsPathSeparator(folder[folder.GetLength() - 1]));
    EXPECT_EQ(app.GetTempFolder(), folder + "Temp\\");
    EXPECT_EQ(app.m_sLogFolder, folder + "Logs\\");
    EXPECT_EQ(app.m_sLogFile, folder + "Logs\\log.txt");
    EXPECT_TRUE(IsFolder(app.GetTempFolder()));
    EXPECT_TRUE(IsFolder(app.m_sLogFolder));
    EXPECT_NE(app.m_pMainWnd, nullptr);
    // Stop writes the settings back; StoredProfile then reads them from the file.
    m_run.Stop();

    StoredProfile stored;
    EXPECT_EQ(stored.Int("CBasedApp", "m_bEnableLog"), 1);
    EXPECT_EQ(stored.Int("Settings", "m_bMinimizeToTray"), 1);
    EXPECT_EQ(stored.Int("Settings", "m_bAutoSaveByMinimize"), 0);
    EXPECT_EQ(stored.Int("Settings", "m_bDontCloseAndMinimize"), 0);
    EXPECT_EQ(stored.Int("Settings", "m_bAutoSaveBySwitch"), 0);
    EXPECT_EQ(stored.Int("Settings", "m_bStartWithWindows"), 0);
    // Auto-save enable and save time are not written on exit, so they stay absent.
    EXPECT_EQ(stored.Int("Settings", "m_bAutoSaveEnable"), StoredProfile::kAbsent);
    EXPECT_EQ(stored.Int("Settings", "m_iSaveTime"), StoredProfile::kAbsent);

    // The keys of "Settings" are written in their fixed order.
    std::string hive = ReadFile(corvale::registry::HiveFilePath(HKEY_CURRENT_USER));
    // find returns the first occurrence of each key, and each must come after the one before it.
    size_t last = 0;
    for (const char* key : {"m_bMinimizeToTray", "m_bAutoSaveByMinimize", "m_bDontCloseAndMinimize",
                            "m_bAutoSaveBySwitch", "m_bStartWithWindows"}) {
        size_t at = hive.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
}

TEST_F(BasedAppTest, StoredSettingsAreRead) {
    WriteProfile("CBasedApp", "m_bEnableLog", 0);
    WriteProfile("Settings", "m_bAutoSaveEnable", 1);
    WriteProfile("Settings", "m_iSaveTime", 25);
    WriteProfile("Settings", "m_bMinimizeToTray", 0);
    // 7 is read as true and written back as 1.
    WriteProfile("Settings", "m_bStartWithWindows", 7);
    ASSERT_TRUE(m_run.Start());
    CTestBasedApp& app = m_run.App();
    EXPECT_EQ(g_bEnableLog, 0);
    EXPECT_EQ(app.m_bAutoSaveEnable, 1);
    EXPECT_EQ(app.m_iSaveTime, 25);
    EXPECT_EQ(app.m_bMinimizeToTray, 0);
    EXPECT_EQ(app.m_bStartWithWindows, 1) << "booleans are set when the value is not 0";
    m_run.Stop();
    StoredProfile stored;
    EXPECT_EQ(stored.Int("CBasedApp", "m_bEnableLog"), 0);
    EXPECT_EQ(stored.Int("Settings", "m_bStartWithWindows"), 1) << "written as 0 or 1";
    // g_bEnableLog is a global that outlives the run; it is set back so later tests start with
    // logging on.
    g_bEnableLog = 1;
}

TEST_F(BasedAppTest, AFileNamedOnTheCommandLineIsOpenedAndFile1IsNotRead) {
    std::string wanted = Document("Wanted.QXM");
    std::string last = Document("Doc.QXM");
    // File1 names an existing file, but the file on the command line still wins.
    WriteProfile("Recent File List", "File1", last.c_str());
    ASSERT_TRUE(m_run.Start({wanted}));
    CDocument* document = m_run.App().OpenDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetPathName(), wanted.c_str());
}

TEST_F(BasedAppTest, File1IsReopenedAsStored) {
    std::string last = Document("Doc.QXM");
    WriteProfile("Recent File List", "File1", last.c_str());
    ASSERT_TRUE(m_run.Start());
    CDocument* document = m_run.App().OpenDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetPathName(), last.c_str()) << "never with the extension glued on";
}

TEST_F(BasedAppTest, AMissingFile1GivesANewEmptyDocument) {
    // This path is never created, so reopening File1 fails.
    WriteProfile("Recent File List", "File1", (m_run.Home().path() + "/Gone.QXM").c_str());
    ASSERT_TRUE(m_run.Start());
    CDocument* document = m_run.App().OpenDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->GetPathName().IsEmpty());
    EXPECT_NE(m_run.App().m_pMainWnd, nullptr);
}

TEST_F(BasedAppTest, ClearedRecentFilesShowTheRememberedTextDisabled) {
    std::string last = Document("Doc.QXM");
    ASSERT_TRUE(m_run.Start({last}));
    CTestBasedApp& app = m_run.App();
    auto* frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    CMenu* file = frame->GetMenu() ? frame->GetMenu()->GetSubMenu(0) : nullptr;
    ASSERT_NE(file, nullptr);

    // WM_INITMENUPOPUP runs the menu's update handlers, which fill the recent-file item from the
    // list.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->m_hMenu), 0);
    CString text;
    file->GetMenuString(ID_FILE_MRU_FILE1, text, MF_BYCOMMAND);
    EXPECT_EQ(text.Left(3), "&1 ") << static_cast<LPCTSTR>(text);
    EXPECT_NE(text.Find("Doc.QXM"), -1);
    EXPECT_FALSE(file->GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);

    // Clearing empties the entries but keeps all four slots; the next popup shows the remembered
    // text grayed.
    frame->SendMessage(WM_COMMAND, ID_FILE_CLEAR_RECENT, 0);
    EXPECT_TRUE((*app.m_pRecentFileList)[0].IsEmpty());
    EXPECT_EQ(app.m_pRecentFileList->GetSize(), 4) << "the list itself stays";
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->m_hMenu), 0);
    file->GetMenuString(ID_FILE_MRU_FILE1, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "Recent File");
    EXPECT_TRUE(file->GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(BasedAppTest, ResourcesTextsAndVersion) {
    ASSERT_TRUE(m_run.Start());
    CTestBasedApp& app = m_run.App();
    // Resource 130 must match help.htm byte for byte; an id with no resource gives an empty text.
    EXPECT_EQ(app.LoadHtmlResourceText(130), ReadFile(TEST_APP_DATA "/help.htm").c_str());
    EXPECT_EQ(app.LoadHtmlResourceText(131), "");
    EXPECT_EQ(app.TranslateUiText("Cancel"), "Cancel");
    // The map is consulted only when m_bTranslateUiText is set, and texts not in it come back
    // unchanged.
    app.m_mapUiText["Cancel"] = "Abbrechen";
    EXPECT_EQ(app.TranslateUiText("Cancel"), "Cancel") << "the map is off";
    app.m_bTranslateUiText = true;
    EXPECT_EQ(app.TranslateUiText("Cancel"), "Abbrechen");
    EXPECT_EQ(app.TranslateUiText("OK"), "OK");

    EXPECT_EQ(GetVersionText(false), "Corvale version 1.2.3");
    EXPECT_EQ(GetVersionText(true), "1.2.3");
    EXPECT_EQ(app.GetUserAgent(), "Corvale/1.2.3");
    VersionInfoReader reader;
    // The version strings come from the module file's version resource; after Close every query
    // returns empty or 0.
    ASSERT_TRUE(reader.Open(app.GetModuleFilePath()));
    EXPECT_EQ(reader.GetTranslation(), 0x040904b0u);
    EXPECT_EQ(reader.GetStringValue("ProductName"), "Corvale");
    EXPECT_EQ(reader.GetFileVersion(), "1.2.3.0");
    EXPECT_EQ(reader.GetProductVersion(), "1.2.3.0");
    VS_FIXEDFILEINFO fixed{};
    EXPECT_TRUE(reader.GetFixedFileInfo(fixed));
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010002u);
    reader.Close();
    EXPECT_EQ(reader.GetStringValue("ProductName"), "");
    EXPECT_EQ(reader.GetTranslation(), 0u);
}

TEST_F(BasedAppTest, BackupOfANeverSavedDocumentWarnsAndAsksForNoFolder) {
    ASSERT_TRUE(m_run.Start());
    // The box appears inside the handler, so its answer is queued first; the single record shows
    // that no folder picker was opened.
    user::QueueAnswer(user::ModalKind::MessageBox, {IDOK, ""});
    m_run.App().m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_BACKUP, 0);
    ASSERT_EQ(user::ModalRecords().size(), 1u);
    EXPECT_EQ(user::ModalRecords()[0].kind, user::ModalKind::MessageBox);
    EXPECT_EQ(user::ModalRecords()[0].text, "Now document not saved to disk.");
    EXPECT_EQ(user::ModalRecords()[0].caption, "Warning");
}

TEST_F(BasedAppTest, BackupCopiesTheSavedFileUnlessCancelled) {
    std::string document = m_run.Home().path() + "/Site.QXM";
    std::ofstream(document, std::ios::binary) << "as saved";
    std::string backups = corvale::test::MakeTempFolder("backup-");
    ASSERT_TRUE(m_run.Start({document}));
    CTestBasedApp& app = m_run.App();
    CDocument* open = app.OpenDocument();
    ASSERT_NE(open, nullptr);
    // A modified document makes Backup ask about saving before it copies.
    open->SetModifiedFlag(TRUE);

    // Cancel at the save prompt: nothing is copied.
    user::QueueAnswer(user::ModalKind::FolderDialog, {IDOK, backups});
    // Answers are taken in order: the folder picker first, then the save prompt.
    user::QueueAnswer(user::ModalKind::MessageBox, {IDCANCEL, ""});
    app.OnBackup();
    EXPECT_FALSE(std::filesystem::exists(backups + "/Site.QXM"));
    // The folder is stored as soon as it is picked, even though the backup was then cancelled.
    EXPECT_EQ(app.GetProfileString("CommonSettings", "BackupFolder"), backups.c_str());

    // No: the file as last saved is copied.
    user::QueueAnswer(user::ModalKind::FolderDialog, {IDOK, backups});
    user::QueueAnswer(user::ModalKind::MessageBox, {IDNO, ""});
    app.OnBackup();
    // No copies the file as it is on disk, without saving the modified document.
    EXPECT_EQ(ReadFile(backups + "/Site.QXM"), "as saved");

    // A copy that fails is told, naming the target.
    user::ResetAnswers();
    // An unmodified document skips the save prompt, so the records are the picker and then the
    // error box at index 1.
    open->SetModifiedFlag(FALSE);
    user::QueueAnswer(user::ModalKind::FolderDialog, {IDOK, "/nonexistent-backup-folder"});
    user::QueueAnswer(user::ModalKind::MessageBox, {IDOK, ""});
    app.OnBackup();
    ASSERT_EQ(user::ModalRecords().size(), 2u);
    EXPECT_EQ(user::ModalRecords()[1].caption, "Error");
    EXPECT_NE(user::ModalRecords()[1].text.find("/nonexistent-backup-folder"), std::string::npos);

    // Cancelled picker: nothing more happens.
    user::ResetAnswers();
    user::QueueAnswer(user::ModalKind::FolderDialog, {IDCANCEL, ""});
    app.OnBackup();
    // A cancelled picker leaves only its own record.
    EXPECT_EQ(user::ModalRecords().size(), 1u);
    std::filesystem::remove_all(backups);
}

// Runs in a program of its own, started by the test below: a command whose handler
// faults, then a close that would end the loop if the loop went on.
TEST(FaultChild, RunsAFaultingCommandInTheMessageLoop) {
    // The parent sets this variable; without it the test skips, so an ordinary run never executes
    // the fault.
    const char* marker = std::getenv("CORVALE_FAULT_MARKER");
    if (!marker)
        GTEST_SKIP() << "only as the child of the fault test";
    TestAppRun run;
    // Exit code 3 tells the parent that start-up failed.
    if (!run.Start())
        ::_exit(3);
    // Both messages are posted, so they run inside Run in order: first the faulting command, then
    // the WM_CLOSE that would end the loop normally.
    run.App().m_pMainWnd->PostMessage(WM_COMMAND, CTestBasedApp::kCrashCommand);
    run.App().m_pMainWnd->PostMessage(WM_CLOSE);
    run.App().Run();
    // Reached only if Run returns. The marker and exit code 0 tell the parent the loop survived
    // the fault; _exit skips gtest's and static teardown.
    std::ofstream(marker) << "the loop went on";
    ::_exit(0);
}

TEST_F(BasedAppTest, AFaultInTheMessageLoopEndsTheProcessWithAFailure) {
    std::string marker = m_run.Home().path() + "/returned";
    // The child starts the test binary again rather than running on in the forked copy, so it
    // begins with a fresh process.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("CORVALE_FAULT_MARKER", marker.c_str(), 1);
        // /proc/self/exe names the running binary, and the filter makes it run only the FaultChild
        // test.
        char self[] = "/proc/self/exe";
        char filter[] = "--gtest_filter=FaultChild.*";
        char* argv[] = {self, filter, nullptr};
        ::execv(self, argv);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // A nonzero status together with no marker shows that the fault ended the process; codes 3 and
    // 4 rule out a child that never got as far as the fault.
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(WEXITSTATUS(status), 3) << "the child could not start";
    EXPECT_NE(WEXITSTATUS(status), 4) << "the child program could not be run";
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the message loop went on after the fault";
}

}  // namespace

namespace {

TEST(BasedAppStartTest, OleFailureIsReportedAndEndsStartUp) {
    corvale::user::ResetAnswers();
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    // The failure is set before Start and cleared right after it, before any assertion, so a
    // failing check cannot leave OLE failing for later tests.
    corvale::com::SetOleInitializeFailure(E_FAIL);
    TestAppRun run;
    EXPECT_FALSE(run.Start());
    corvale::com::SetOleInitializeFailure(S_OK);
    ASSERT_EQ(corvale::user::ModalRecords().size(), 1u);
    EXPECT_EQ(corvale::user::ModalRecords()[0].text, "OLE initializtion failed\nTry reinstall your system");
    EXPECT_EQ(corvale::user::ModalRecords()[0].caption, "Error");
    // Start-up stops before any main window is made.
    EXPECT_EQ(run.App().m_pMainWnd, nullptr);
    corvale::user::ResetAnswers();
}

}  // namespace
