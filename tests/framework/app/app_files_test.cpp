/*
 * Exercises the application object's file services in a fresh temporary folder: text files in both
 * modes, writes that fail part-way, appending and log lines, numbered subfolders, the remembered
 * folder picker, and version reading of a file that has none. Each test reaches the services
 * through an AppInTempFolder, whose help-file path places the program folder in the temporary
 * folder. The fixture clears queued modal answers before and after each test, so no answer carries
 * over into the next test. FileSizeLimit lowers the process file-size limit for one scope, so that
 * a write fails half-way.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "framework/app/based_app.h"
#include "framework/app/version_info_reader.h"
#include "platform/core/clock.h"
#include "platform/mfc/folder_dialog.h"
#include "platform/registry/registry_store.h"
#include "platform/user/test_answers.h"
#include "tests/framework/app/app_test_folder.h"

namespace {

using corvale::framework::testing::AppInTempFolder;
using corvale::framework::testing::ReadBytes;
using corvale::framework::testing::WriteBytes;
namespace user = corvale::user;

// Files may grow to `bytes` only while it lives: a longer write fails half-way, as on
// a full disk.
class FileSizeLimit {
public:
    // Saves the current limit first so the destructor can put it back unchanged.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // SIGXFSZ is ignored because its default action ends the process; with it ignored, a write
        // past the limit fails with an error the code under test can see.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered and the hard limit stays, so the destructor is allowed to
        // raise the soft limit back again.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes both changes, so later tests can write files of any size and SIGXFSZ has its old
    // handler again.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // Copying is deleted because each copy would restore the saved state on its own destruction.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

class AppFilesTest : public ::testing::Test {
protected:
    void SetUp() override { user::ResetAnswers(); }
    void TearDown() override { user::ResetAnswers(); }
    AppInTempFolder m_app;
};

// The flag picks the mode: set, the bytes reach disk unchanged; unset, each lone LF becomes CR LF,
// so "a\nb" is stored as "a\r\nb". An empty text still succeeds and leaves an empty file.
TEST_F(AppFilesTest, TextFilesInBothModes) {
    const std::string path = m_app.Path("text.txt");
    struct Case {
        bool throughHandle;
        const char* written;
        std::string onDisk;
    } writes[] = {
        {true, "a\nb\r\nc", "a\nb\r\nc"},
        {false, "a\nb", "a\r\nb"},
        {false, "", ""},
    };
    for (const Case& c : writes) {
        ASSERT_TRUE(CBasedApp::WriteTextFile(path.c_str(), c.written, c.throughHandle));
        EXPECT_EQ(ReadBytes(path), c.onDisk) << c.written;
    }
    // Read without the flag, the CR LF stays one line end, the lone LF becomes CR LF and a CR LF
    // is added after the last line; read with the flag, the stored bytes come back as they are.
    WriteBytes(path, "one\r\ntwo\nthree");
    EXPECT_EQ(CBasedApp::ReadTextFile(path.c_str(), false), "one\r\ntwo\r\nthree\r\n") << "every line ends in CR LF";
    EXPECT_EQ(CBasedApp::ReadTextFile(path.c_str(), true), "one\r\ntwo\nthree") << "the bytes unchanged";
    // A missing file reads as an empty string in either mode rather than failing.
    EXPECT_EQ(CBasedApp::ReadTextFile(m_app.Path("none").c_str(), true), "");
    EXPECT_EQ(CBasedApp::ReadTextFile(m_app.Path("none").c_str(), false), "");
    // Writing into a folder that does not exist fails in both modes.
    EXPECT_FALSE(CBasedApp::WriteTextFile(m_app.Path("no/such/folder.txt").c_str(), "x", true));
    EXPECT_FALSE(CBasedApp::WriteTextFile(m_app.Path("no/such/folder.txt").c_str(), "x", false));
}

// With writes capped at 4096 bytes, a 64 KiB text cannot be written. The old content must survive,
// and afterwards the folder must hold only keep.txt, so any file made along the way is removed.
TEST_F(AppFilesTest, AWriteThatFailsHalfWayLeavesTheOldFile) {
    const std::string path = m_app.Path("keep.txt");
    WriteBytes(path, "the old text");
    const std::string big(64 * 1024, 'x');
    for (bool throughHandle : {true, false}) {
        bool written = true;
        {
            // The block ends the limit right after the write, so nothing after it runs under the
            // cap.
            FileSizeLimit limit(4096);
            written = CBasedApp::WriteTextFile(path.c_str(), big.c_str(), throughHandle);
        }
        EXPECT_FALSE(written) << "through the handle: " << throughHandle;
        EXPECT_EQ(ReadBytes(path), "the old text");
    }
    // Counts every entry in the folder; keep.txt is the only file the test made, so a count of 1
    // shows nothing else remains.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_app.Folder())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

// Appending adds the text exactly as given, with no line end of its own, and creates a file that
// does not exist yet; a missing folder makes it fail.
TEST_F(AppFilesTest, AppendToFileAndLogLines) {
    const std::string path = m_app.Path("append.txt");
    EXPECT_TRUE(CBasedApp::AppendToFile(path.c_str(), "one"));
    EXPECT_TRUE(CBasedApp::AppendToFile(path.c_str(), "two\n"));
    EXPECT_EQ(ReadBytes(path), "onetwo\n");
    EXPECT_FALSE(CBasedApp::AppendToFile(m_app.Path("no/such/file").c_str(), "x"));

    // The virtual clock fixes the wall time, so the stamp formatted here equals the one AppendLog
    // writes. The clock is switched back before the check.
    corvale::clock::UseVirtualClock(true);
    corvale::clock::SetVirtualWallTimeUs(1700000000LL * 1000000);
    const CString stamp = CTime::GetCurrentTime().Format("%c");
    // The log file is named relative to the program folder. Each line is the stamp, "> ", the text
    // and CR LF, so two calls give two identical lines.
    m_app.app.AppendLog("first", "log.txt");
    m_app.app.AppendLog("first", "log.txt");
    corvale::clock::UseVirtualClock(false);
    const std::string line = std::string(stamp) + "> first\r\n";
    EXPECT_EQ(ReadBytes(m_app.Path("log.txt")), line + line);

    // Once the program folder points into a missing subfolder, AppendLog writes nothing and does
    // not create that subfolder.
    m_app.LoseFolder();
    m_app.app.AppendLog("lost", "log.txt");  // silently dropped
    EXPECT_FALSE(std::filesystem::exists(m_app.Path("missing/log.txt")));
}

// An empty folder gives 00000. Otherwise the result is one past the highest numeric folder name,
// in five digits: with 00012 and 00007 it is 00013. "notes" is skipped, and so is 00099 because it
// is a file.
TEST_F(AppFilesTest, NextNumberedFolderIsTheHighestPlusOne) {
    EXPECT_EQ(m_app.app.GetNextNumberedFolderName(m_app.Folder().c_str()), "00000");
    for (const char* name : {"00012", "00007", "notes"})
        std::filesystem::create_directory(m_app.Path(name));
    WriteBytes(m_app.Path("00099"), "a file, not a folder");
    EXPECT_EQ(m_app.app.GetNextNumberedFolderName(m_app.Folder().c_str()), "00013");
    // A path that is a file, or one that does not exist, gives an empty name.
    EXPECT_EQ(m_app.app.GetNextNumberedFolderName(m_app.Path("00099").c_str()), "");
    EXPECT_EQ(m_app.app.GetNextNumberedFolderName(m_app.Path("gone").c_str()), "");
}

// The folder dialog takes its answer, OK with the chosen path, from the queue. The call fills the
// string, returns true and shows the given text in the dialog.
TEST_F(AppFilesTest, BrowseForFolderRemembersUnderItsKey) {
    corvale::mfc::InstallFolderPicker();
    const std::string chosen = m_app.Path("picked");
    std::filesystem::create_directory(chosen);

    CString folder;
    user::QueueAnswer(user::ModalKind::FolderDialog, {IDOK, chosen});
    EXPECT_TRUE(m_app.app.BrowseForFolder(folder, "", "Pick one"));
    EXPECT_EQ(folder, chosen.c_str());
    ASSERT_EQ(user::ModalRecords().size(), 1u);
    EXPECT_EQ(user::ModalRecords()[0].text, "Pick one");
    EXPECT_EQ(user::ModalRecords()[0].style, 0x49u);

    // With a key, the chosen folder is also saved under SettingsPath, with the key as the entry
    // name. The read comes after a Forget on the registry store, so the value must outlast that
    // call.
    folder.Empty();
    user::QueueAnswer(user::ModalKind::FolderDialog, {IDOK, chosen});
    EXPECT_TRUE(m_app.app.BrowseForFolder(folder, "Export", "Pick one"));
    corvale::registry::RegistryStore::Instance().Forget();
    EXPECT_EQ(m_app.app.GetProfileString("SettingsPath", "Export"), chosen.c_str());

    // On Cancel the call returns false, leaves the string as it was and stores nothing, so the
    // read falls back to its default.
    CString unchanged = "keep";
    user::QueueAnswer(user::ModalKind::FolderDialog, {IDCANCEL, ""});
    EXPECT_FALSE(m_app.app.BrowseForFolder(unchanged, "Other", "Pick one"));
    EXPECT_EQ(unchanged, "keep");
    EXPECT_EQ(m_app.app.GetProfileString("SettingsPath", "Other", "none"), "none");
}

// A file without version data fails to open, and every getter then gives an empty text or a zero
// translation rather than failing.
TEST_F(AppFilesTest, AFileWithoutVersionGivesEmptyTexts) {
    const std::string path = m_app.Path("plain.txt");
    WriteBytes(path, "no version here");
    VersionInfoReader reader;
    EXPECT_FALSE(reader.Open(path.c_str()));
    EXPECT_EQ(reader.GetStringValue("ProductName"), "");
    EXPECT_EQ(reader.GetFileVersion(), "");
    EXPECT_EQ(reader.GetProductVersion(), "");
    EXPECT_EQ(reader.GetTranslation(), 0u);
}

}  // namespace
