// Tip of the day over a "tips.txt" beside the program: comments and blank lines are
// skipped, the last tip wraps to the first, the place is kept at close and reset when
// the file changes, a missing file shows its text, and the start-up choice is stored.
#include "framework/windows/tip_dlg.h"

#include <gtest/gtest.h>

#include "platform/user/message_queue.h"
#include "tests/framework/modal_steps.h"
#include "tests/framework/test_app/test_application.h"

namespace {

using corvale::framework::testing::ItemRect;
using corvale::framework::testing::ModalSteps;
using corvale::framework::testing::TestAppRun;

class TipDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_run.Start());
        // The tips file sits in the application folder; it is deleted first so each test starts
        // with no file unless it writes one.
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
    // Reads a stored tip setting, giving -99 when the key was never written, so -99 means nothing
    // was stored.
    int Tip(const char* key) { return static_cast<int>(AfxGetApp()->GetProfileInt("Tip", key, -99)); }
    TestAppRun m_run;
    CString m_path;
};

TEST_F(TipDlgTest, CommentsAndBlanksAreSkippedAndTheLastTipWrapsToTheFirst) {
    // Lines that start with ';', a space or a tab, and empty lines, are skipped; only "One" and
    // "Two" count as tips.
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
    // The byte offsets are 10 + 1 + 13 = 24 before "One\n", and 24 + 4 = 28 after it; after the
    // wrap "One" was shown last, so 28 is stored.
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

// The tip area as the open dialog shows it, every window painted: white, the bulb at
// its left and the heading in dark text beside the bulb.
TEST_F(TipDlgTest, TheTipAreaShowsTheBulbAndTheHeadingOnWhite) {
    WriteTips("One\n");
    constexpr int kBulb = 40;
    int bulbPixels = 0, headingPixels = 0;
    COLORREF corner = 0;
    ModalSteps steps;
    steps.WhenOpen("Tip of the day", [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const CRect area = ItemRect(dialog, IDC_TIP_AREA);
        HDC dc = ::GetDC(dialog);
        for (int y = area.top; y < area.top + kBulb; ++y) {
            for (int x = area.left; x < area.left + kBulb; ++x)
                bulbPixels += ::GetPixel(dc, x, y) != RGB(255, 255, 255) ? 1 : 0;
            for (int x = area.left + kBulb; x < area.right; ++x)
                headingPixels += ::GetPixel(dc, x, y) == RGB(0, 0, 0) ? 1 : 0;
        }
        corner = ::GetPixel(dc, area.right - 2, area.bottom - 2);
        ::ReleaseDC(dialog, dc);
        ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    CTipDlg dlg;
    dlg.DoModal();
    ASSERT_TRUE(steps.Ran());
    // More than a quarter of the square, that is more than 400 of its 1600 pixels, must be
    // non-white.
    EXPECT_GT(bulbPixels, kBulb * kBulb / 4) << "the bulb at the area's left";
    EXPECT_GT(headingPixels, 20) << "the heading's dark text beside it";
    EXPECT_EQ(corner, RGB(255, 255, 255)) << "the area is white";
}

TEST_F(TipDlgTest, AFileWithoutTipsEndsWithAnEmptyTip) {
    WriteTips("; only comments\n\n");
    CTipDlg dlg;
    // With only a comment and a blank line, no tip line is found, so the tip text is empty.
    EXPECT_EQ(dlg.m_strTip, "");
}

TEST_F(TipDlgTest, AMissingFileShowsItsTextWithNextDisabled) {
    CTipDlg dlg;
    EXPECT_EQ(dlg.m_strTip, "Tips file does not exist in the prescribed directory!");
    // The dialog is created modeless so its controls can be checked and then destroyed.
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
    // With no stored StartUp value, the box starts ticked.
    EXPECT_TRUE(dlg.m_bStartup) << "no stored value: tips open at start-up";
    ASSERT_TRUE(dlg.Create(IDD_TIP));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_TIP_STARTUP), BST_CHECKED);
    dlg.SendMessage(WM_COMMAND, IDC_TIP_NEXT);
    CString text;
    dlg.GetDlgItemText(IDC_TIP_TEXT, text);
    EXPECT_EQ(text, "Two\n");
    dlg.CheckDlgButton(IDC_TIP_STARTUP, BST_UNCHECKED);
    dlg.SendMessage(WM_COMMAND, IDCANCEL);
    // Unticking the box stores 1, the reverse of the box's checked state.
    EXPECT_EQ(Tip("StartUp"), 1);
    // Cancel may already have destroyed the window, so it is destroyed only if it is still there.
    if (dlg.m_hWnd)
        dlg.DestroyWindow();
}

}  // namespace
