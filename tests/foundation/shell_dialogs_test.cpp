/*
 * Drives the shell dialog helpers through queued answers instead of real dialogs. Each test queues
 * the button and text a modal should return, calls the helper, and then checks three things: its
 * out-parameter, what was stored in the application's profile, and the records the fake modal
 * layer kept of each dialog shown. The fixture clears queued answers before and after every test
 * so an unused answer cannot reach the next one. It also sets a registry key so profile reads and
 * writes have a place to go.
 */
#include "foundation/shell_dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/win_error.h"
#include "platform/mfc/win_app.h"
#include "platform/shell/launcher.h"
#include "platform/user/test_answers.h"
#include "platform/user/user_constants.h"

namespace {

using corvale::user::ModalKind;
using corvale::user::QueueAnswer;

class ShellDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        corvale::user::ResetAnswers();
        m_app.SetRegistryKey("Brackwen");
    }
    void TearDown() override { corvale::user::ResetAnswers(); }
    CWinApp m_app{"Corvale"};
};

TEST_F(ShellDialogsTest, FileChoiceIsRememberedUnderItsValueName) {
    CString path = "/start/here.txt";
    // IDOK with a path stands for the user picking that file: the helper copies it into path and
    // stores it under the value name.
    QueueAnswer(ModalKind::FileDialog, {IDOK, "/chosen/file.txt"});
    ASSERT_TRUE(SelectFileRemembered(path, "LastFile"));
    EXPECT_STREQ(path, "/chosen/file.txt");
    EXPECT_STREQ(m_app.GetProfileString("CMainFrame", "LastFile"), "/chosen/file.txt");

    // The next dialog starts from the remembered path, not from the one handed in.
    path = "/elsewhere.txt";
    QueueAnswer(ModalKind::FileDialog, {IDCANCEL, ""});
    EXPECT_FALSE(SelectFileRemembered(path, "LastFile"));
    EXPECT_STREQ(path, "/elsewhere.txt");
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    // The record's text is the path the dialog started from, so this shows the remembered value
    // won over the argument.
    EXPECT_EQ(corvale::user::ModalRecords().back().text, "/chosen/file.txt");

    // Without a value name the dialog starts from the path and nothing is stored.
    QueueAnswer(ModalKind::FileDialog, {IDOK, "/third.txt"});
    ASSERT_TRUE(SelectFileRemembered(path, ""));
    EXPECT_EQ(corvale::user::ModalRecords().back().text, "/elsewhere.txt");
    EXPECT_STREQ(path, "/third.txt");
}

TEST_F(ShellDialogsTest, ColourChosenOrLeftAlone) {
    COLORREF color = RGB(1, 2, 3);
    QueueAnswer(ModalKind::ColorDialog, {IDCANCEL, ""});
    EXPECT_FALSE(SelectColor(color));
    EXPECT_EQ(color, RGB(1, 2, 3));
    // The colour answer is a #RRGGBB string, so #102030 gives red 0x10, green 0x20 and blue 0x30.
    QueueAnswer(ModalKind::ColorDialog, {IDOK, "#102030"});
    ASSERT_TRUE(SelectColor(color));
    EXPECT_EQ(color, RGB(0x10, 0x20, 0x30));
}

TEST_F(ShellDialogsTest, FontChosenOrLeftAlone) {
    LOGFONT font{};
    std::strcpy(font.lfFaceName, "Tahoma");
    COLORREF color = RGB(0, 0, 0);
    QueueAnswer(ModalKind::FontDialog, {IDCANCEL, ""});
    EXPECT_FALSE(SelectFont(color, font));
    EXPECT_STREQ(font.lfFaceName, "Tahoma");
    // The font answer gives face, size, weight word and colour separated by commas; bold must come
    // out as a weight of at least 700.
    QueueAnswer(ModalKind::FontDialog, {IDOK, "Verdana,12,bold,#FF0000"});
    ASSERT_TRUE(SelectFont(color, font));
    EXPECT_STREQ(font.lfFaceName, "Verdana");
    EXPECT_GE(font.lfWeight, 700);
    EXPECT_EQ(color, RGB(255, 0, 0));
}

TEST_F(ShellDialogsTest, PropertiesThatNoOneCanShowAreReportedAsNotShown) {
    // A file that exists: the shell is asked, has no properties sheet, and says so.
    const CString file = CString(std::getenv("CORVALE_HOME")) + "/notes.txt";
    std::FILE* created = std::fopen(file, "w");
    ASSERT_NE(nullptr, created);
    std::fclose(created);
    const std::size_t launches = corvale::shell::HeadlessLaunches().launches.size();
    // The error is cleared first so the ERROR_NO_ASSOCIATION check sees a value this call set.
    SetLastError(0);
    EXPECT_FALSE(ShowFileProperties(file));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_ASSOCIATION), GetLastError());
    EXPECT_EQ(launches, corvale::shell::HeadlessLaunches().launches.size()) << "no opener was started instead";
    EXPECT_FALSE(ShowFileProperties("/no/such/file.txt"));
}

} // namespace
