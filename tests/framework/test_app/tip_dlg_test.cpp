// Tip of the day over a "tips.txt" beside the program: comments and blank lines are
// skipped, the last tip wraps to the first, the place is kept at close and reset when
// the file changes, a missing file shows its text, and the start-up choice is stored.
#include "framework/windows/tip_dlg.h"

#include <gtest/gtest.h>

#include "platform/user/message_queue.h"
#include "tests/framework/test_app/test_application.h"

namespace {

using corvale::framework::testing::TestAppRun;

class TipDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_run.Start());
        m_path = m_run.App().GetAppFolder() + "tips.txt";
        ::DeleteFile(m_path);
    }
    void TearDown() override {
        ::DeleteFile(m_path);
        m_run.Stop();
    }
    void WriteTips(const char* text) {
        CStdioFile file(m_path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.WriteString(text);
        file.Close();
    }
    int Tip(const char* key) { return static_cast<int>(AfxGetApp()->GetProfileInt("Tip", key, -99)); }
    TestAppRun m_run;
    CString m_path;
};

TEST_F(TipDlgTest, CommentsAndBlanksAreSkippedAndTheLastTipWrapsToTheFirst) {
    WriteTips("; comment\n\n first blank\nOne\n\tindented\nTwo\n");
    CString next;
    {
        CTipDlg dlg;
        EXPECT_EQ(dlg.m_strTip, "One\n");
        dlg.GetNextTipString(next);
        EXPECT_EQ(next, "Two\n");
        dlg.GetNextTipString(next);
        EXPECT_EQ(next, "One\n") << "the end of the file goes back to its start";
    }
    EXPECT_EQ(Tip("FilePos"), 28) << "the place after the tip shown last";
    {
        CTipDlg dlg;
        EXPECT_EQ(dlg.m_strTip, "Two\n") << "the next run goes on where the last stopped";
    }
    // A new modification time starts again from the top.
    AfxGetApp()->WriteProfileString("Tip", "TimeStamp", "Thu Jan  1 00:00:00 1970\n");
    CTipDlg dlg;
    EXPECT_EQ(dlg.m_strTip, "One\n");
}

TEST_F(TipDlgTest, AFileWithoutTipsEndsWithAnEmptyTip) {
    WriteTips("; only comments\n\n");
    CTipDlg dlg;
    EXPECT_EQ(dlg.m_strTip, "");
}

TEST_F(TipDlgTest, AMissingFileShowsItsTextWithNextDisabled) {
    CTipDlg dlg;
    EXPECT_EQ(dlg.m_strTip, "Tips file does not exist in the prescribed directory!");
    ASSERT_TRUE(dlg.Create(IDD_TIP));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_TIP_NEXT)->IsWindowEnabled());
    CString text;
    dlg.GetDlgItemText(IDC_TIP_TEXT, text);
    EXPECT_EQ(text, dlg.m_strTip);
    dlg.DestroyWindow();
    EXPECT_EQ(Tip("FilePos"), -99) << "nothing is stored without a file";
}

TEST_F(TipDlgTest, UntickingTheBoxStoresStartUpOne) {
    WriteTips("One\nTwo\n");
    CTipDlg dlg;
    EXPECT_TRUE(dlg.m_bStartup) << "no stored value: tips open at start-up";
    ASSERT_TRUE(dlg.Create(IDD_TIP));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_TIP_STARTUP), BST_CHECKED);
    dlg.SendMessage(WM_COMMAND, IDC_TIP_NEXT);
    CString text;
    dlg.GetDlgItemText(IDC_TIP_TEXT, text);
    EXPECT_EQ(text, "Two\n");
    dlg.CheckDlgButton(IDC_TIP_STARTUP, BST_UNCHECKED);
    dlg.SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(Tip("StartUp"), 1);
    if (dlg.m_hWnd)
        dlg.DestroyWindow();
}

}  // namespace
