/*
 * Tests for CFileDialogST that run on scripted modal answers. Each test queues the result and path
 * the file dialog should return, calls DoModal or SelectFolder, and checks the path pieces the
 * class splits out of its OPENFILENAME buffer. The fixture clears queued answers before and after
 * every test and removes the folder picker afterwards, so no answer or picker carries into the
 * next test. Multiple-selection tests write raw bytes straight into lpstrFile and walk them with
 * GetStartPosition and GetNextPathName. Folder tests install a picker that acts as the shell
 * browser, records the BFFM_SETSELECTION the dialog's callback sends, and returns a chosen folder
 * or nothing.
 */
#include "controls/chrome/file_dialog_st.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/test_answers.h"

namespace {

using corvale::user::ModalKind;
using corvale::user::QueueAnswer;
using corvale::user::ScriptedAnswer;

class FileDialogSTTest : public ::testing::Test {
protected:
    void SetUp() override { corvale::user::ResetAnswers(); }
    void TearDown() override {
        corvale::user::ResetAnswers();
        corvale::shell::SetFolderPicker(nullptr);
    }
};

TEST_F(FileDialogSTTest, ChosenPathComesBack) {
    CFileDialogST dialog(FALSE, "xml", "sitemap.xml", OFN_OVERWRITEPROMPT, "XML files\0*.xml\0\0");
    EXPECT_EQ(static_cast<DWORD>(OFN_OVERWRITEPROMPT | OFN_EXPLORER), dialog.GetOFN().Flags)
        << "the flags always gain the explorer style";
    QueueAnswer(ModalKind::FileDialog, ScriptedAnswer{IDOK, "/tmp/out/site map.xml"});
    ASSERT_EQ(IDOK, dialog.DoModal());
    EXPECT_STREQ("/tmp/out/site map.xml", dialog.GetPathName());
    // For "/tmp/out/site map.xml", the file name is everything after the last slash, the title
    // drops ".xml", and the extension keeps its dot; the blank inside the name stays in all three.
    EXPECT_STREQ("site map.xml", dialog.GetFileName());
    EXPECT_STREQ("site map", dialog.GetFileTitle());
    EXPECT_STREQ(".xml", dialog.GetFileExt());
    EXPECT_EQ(kOpenFileNameSize, dialog.GetOFN().lStructSize);
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_EQ("sitemap.xml", corvale::user::ModalRecords().back().text) << "the dialog opened on the initial name";
}

TEST_F(FileDialogSTTest, CancelGivesIdCancel) {
    CFileDialogST dialog(TRUE);
    QueueAnswer(ModalKind::FileDialog, ScriptedAnswer{IDCANCEL, ""});
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    // Neither the constructor nor the cancelled answer supplies a name here, so the path stays
    // empty.
    EXPECT_STREQ("", dialog.GetPathName());
}

TEST_F(FileDialogSTTest, LongInitialNameIsCutToTheBuffer) {
    std::string name(300, 'n');
    CFileDialogST dialog(TRUE, nullptr, name.c_str());
    // The 300-character initial name is stored as 259 characters, which leaves one byte of a
    // 260-byte buffer for the terminator.
    EXPECT_EQ(259, dialog.GetPathName().GetLength());
}

TEST_F(FileDialogSTTest, PathPartsFollowTheSplitter) {
    CFileDialogST dialog(TRUE, nullptr, "C:\\dir\\sub\\file.txt");
    // The directory includes the drive and the trailing backslash, while the drive is only "C:".
    EXPECT_STREQ("C:\\dir\\sub\\", dialog.GetFileDir());
    EXPECT_STREQ("C:", dialog.GetFileDrive());
    EXPECT_STREQ(".txt", dialog.GetFileExt());
    EXPECT_STREQ("file", dialog.GetFileTitle());
    EXPECT_FALSE(dialog.GetReadOnlyPref());
    // GetReadOnlyPref reads OFN_READONLY from the live OFN flags, so setting the bit through
    // GetOFN changes its answer at once.
    dialog.GetOFN().Flags |= OFN_READONLY;
    EXPECT_TRUE(dialog.GetReadOnlyPref());
}

// Copies raw bytes into the file buffer, sets the flags and collects each name the walker yields;
// the cap of ten ends the loop even if pos never becomes null.
std::vector<std::string> WalkNames(CFileDialogST& dialog, const char* bytes, size_t size, DWORD flags) {
    memcpy(dialog.GetOFN().lpstrFile, bytes, size);
    dialog.GetOFN().Flags = flags;
    std::vector<std::string> names;
    POSITION pos = dialog.GetStartPosition();
    while (pos && names.size() < 10)
        names.push_back(static_cast<LPCTSTR>(dialog.GetNextPathName(pos)));
    return names;
}

TEST_F(FileDialogSTTest, MultipleSelectionWalker) {
    CFileDialogST dialog(TRUE);
    // Explorer layout: the folder, then each name, each ended by a NUL, with an extra NUL at the
    // end; each name is joined to the folder with a backslash.
    const char explorer[] = "C:\\dir\0a.txt\0b.txt\0";
    EXPECT_EQ((std::vector<std::string>{"C:\\dir\\a.txt", "C:\\dir\\b.txt"}),
              WalkNames(dialog, explorer, sizeof explorer, OFN_ALLOWMULTISELECT | OFN_EXPLORER));
    // Without OFN_EXPLORER the names are separated by blanks, and the folder's own trailing
    // backslash is not doubled when a name is joined to it.
    const char oldStyle[] = "C:\\dir\\ a.txt b.txt";
    EXPECT_EQ((std::vector<std::string>{"C:\\dir\\a.txt", "C:\\dir\\b.txt"}),
              WalkNames(dialog, oldStyle, sizeof oldStyle, OFN_ALLOWMULTISELECT));
    // A single string with nothing after it is returned whole as the one path.
    const char single[] = "/home/me/one.txt\0";
    EXPECT_EQ((std::vector<std::string>{"/home/me/one.txt"}),
              WalkNames(dialog, single, sizeof single, OFN_ALLOWMULTISELECT | OFN_EXPLORER));
    // A folder that already ends in a slash is joined with no separator added, giving
    // "/home/me/x".
    const char slash[] = "/home/me/\0x\0";
    EXPECT_EQ((std::vector<std::string>{"/home/me/x"}),
              WalkNames(dialog, slash, sizeof slash, OFN_ALLOWMULTISELECT | OFN_EXPLORER));
}

std::vector<std::pair<UINT, std::string>> g_browserMessages;

// Window procedure for the test's browser window: it records each BFFM_SETSELECTION's wParam and
// path string and passes every other message to DefWindowProcA.
LRESULT CALLBACK BrowserProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == BFFM_SETSELECTION) {
        g_browserMessages.emplace_back(static_cast<UINT>(wParam), reinterpret_cast<const char*>(lParam));
        return TRUE;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A folder browser that behaves as the system's: it tells the callback it is ready,
// then answers the folder the test chose.
void InstallBrowser(std::string answer) {
    corvale::shell::SetFolderPicker([answer](LPBROWSEINFO info, std::string* folder) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = BrowserProc;
        wc.lpszClassName = "FileDialogSTTestBrowser";
        // The class is registered on every call; a repeated RegisterClassA of the same name fails,
        // but the class from the first call stays usable.
        RegisterClassA(&wc);
        HWND browser = CreateWindowExA(0, "FileDialogSTTestBrowser", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr);
        // Sending BFFM_INITIALIZED lets the dialog's callback answer with BFFM_SETSELECTION to
        // this window, which BrowserProc records.
        if (info->lpfn)
            info->lpfn(browser, BFFM_INITIALIZED, 0, info->lParam);
        DestroyWindow(browser);
        // An empty answer is treated as a cancel, and the folder is left untouched.
        if (answer.empty())
            return false;
        *folder = answer;
        return true;
    });
}

TEST_F(FileDialogSTTest, SelectFolderOpensAtItsStartFolder) {
    g_browserMessages.clear();
    InstallBrowser("/tmp");
    CFileDialogST dialog;
    ASSERT_EQ(IDOK, dialog.SelectFolder("Pick one", "/var/log"));
    EXPECT_STREQ("/tmp", dialog.GetSelectedFolder());
    ASSERT_EQ(1u, g_browserMessages.size());
    // wParam TRUE means lParam is a path string, and the start folder reaches the browser
    // unchanged.
    EXPECT_EQ(static_cast<UINT>(TRUE), g_browserMessages[0].first);
    EXPECT_EQ("/var/log", g_browserMessages[0].second);
}

TEST_F(FileDialogSTTest, SelectFolderWithoutStartFolderOrChoice) {
    g_browserMessages.clear();
    InstallBrowser("");
    CFileDialogST dialog;
    EXPECT_EQ(IDCANCEL, dialog.SelectFolder("Pick one"));
    EXPECT_TRUE(g_browserMessages.empty()) << "no start folder: the browser opens at its own place";
}

}  // namespace
