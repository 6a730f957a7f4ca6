// The about box and splash: the version text in place of every "***", credits that
// close their dialog after two passes and a third start on the clock, still credits
// when scrolling is off, and a key or click that removes the splash.
#include "framework/windows/about_dlg.h"

#include <gtest/gtest.h>

#include "framework/exceptions/se_exception.h"
#include "platform/controls/common_controls.h"
#include "platform/core/clock.h"
#include "platform/user/message_queue.h"

namespace {

class AboutDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        corvale::controls::RegisterAllControls();
    }
    void TearDown() override {
        HideSplash();
        corvale::user::PumpPending();
        corvale::clock::UseVirtualClock(false);
    }
    // Runs the credits' timer for ms milliseconds, frame by frame.
    static void Run(int ms) {
        for (int t = 0; t < ms; t += CAboutCtrl::kFramePeriod) {
            corvale::clock::Advance(CAboutCtrl::kFramePeriod);
            corvale::user::PumpPending();
        }
    }
    CWinApp m_app{"AboutTest"};
};

TEST_F(AboutDlgTest, EveryMarkerBecomesTheVersionText) {
    const CString version = GetVersionText(false);
    EXPECT_EQ(PrepareAboutText("\tCorvale\n***\nby us ***"), "\tCorvale\n" + version + "\nby us " + version);
    EXPECT_EQ(PrepareAboutText("no marker"), "no marker");
}

TEST_F(AboutDlgTest, TheCreditsCloseTheirDialogAfterTwoPassesAndAThirdStart) {
    CAboutDlg* dlg = new CAboutDlg("\tCorvale\n***", 0, 1, TRUE);
    ASSERT_TRUE(dlg->Create(nullptr));
    CAboutCtrl& credits = dlg->Credits();
    ASSERT_NE(credits.m_hWnd, nullptr);
    CRect client;
    credits.GetClientRect(&client);
    const int framesPerPass = client.Height() + CAboutCtrl::kCanvasHeight + 1;
    Run((2 * framesPerPass - 5) * CAboutCtrl::kFramePeriod);
    EXPECT_TRUE(::IsWindow(dlg->m_hWnd)) << "two passes are not over yet";
    EXPECT_EQ(credits.GetPassesLeft(), 1);
    Run(3 * framesPerPass * CAboutCtrl::kFramePeriod);
    EXPECT_EQ(dlg->m_hWnd, nullptr) << "the credits closed their dialog";
    delete dlg;
}

// Before the text comes up from below, the credits show the background over their
// whole area: the picture is not smaller than the control.
TEST_F(AboutDlgTest, TheBackgroundFillsTheCredits) {
    CAboutDlg dlg("\tCorvale", 0, 1, TRUE);  // the about box's object outlives its window
    ASSERT_TRUE(dlg.Create(nullptr));
    CAboutCtrl& credits = dlg.Credits();
    Run(CAboutCtrl::kFramePeriod);
    CRect client;
    credits.GetClientRect(&client);
    CClientDC dc(&credits);
    int dark = 0;
    for (int y = 0; y < client.Height(); y += 7)
        for (int x = 0; x < client.Width(); x += 7)
            if (dc.GetPixel(x, y) == RGB(0, 0, 0))
                ++dark;
    EXPECT_EQ(dark, 0) << "parts of the " << client.Width() << " x " << client.Height() << " credits are black";
    dlg.DestroyWindow();
}

// The program's idle time passes while the credits run (and the temporary objects
// go): ending them afterwards, as the program's exit does, puts back what their memory
// DCs held without touching anything gone.
TEST_F(AboutDlgTest, TheCreditsEndCleanlyAfterAnIdleTime) {
    auto* dlg = new CAboutDlg("\tCorvale", 0, 1, TRUE);
    ASSERT_TRUE(dlg->Create(nullptr));
    Run(CAboutCtrl::kFramePeriod);
    m_app.OnIdle(0);
    if (dlg->GetSafeHwnd())
        dlg->DestroyWindow();
    delete dlg;
}

TEST_F(AboutDlgTest, WithScrollingOffTheTextStandsStill) {
    CAboutDlg* dlg = new CAboutDlg("\tCorvale", 0, 1, FALSE);  // deletes itself when its window goes
    ASSERT_TRUE(dlg->Create(nullptr));
    Run(2000);
    EXPECT_EQ(dlg->Credits().GetTextPosition(), 5);
    EXPECT_EQ(dlg->Credits().GetPassesLeft(), 2);
    EXPECT_TRUE(::IsWindow(dlg->m_hWnd));
    dlg->DestroyWindow();
}

TEST_F(AboutDlgTest, AnyKeyOrClickRemovesTheSplash) {
    const UINT messages[] = {WM_KEYDOWN, WM_LBUTTONDOWN, WM_NCRBUTTONDOWN};
    for (UINT message : messages) {
        ShowSplash("\tCorvale");
        ASSERT_NE(GetSplash(), nullptr);
        MSG passing{GetSplash()->m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {}};
        EXPECT_FALSE(PreTranslateSplashMessage(&passing));
        MSG msg{GetSplash()->m_hWnd, message, 0, 0, 0, {}};
        EXPECT_TRUE(PreTranslateSplashMessage(&msg)) << message;
        EXPECT_EQ(GetSplash()->m_hWnd, nullptr) << message;
        delete GetSplash();
        EXPECT_EQ(GetSplash(), nullptr) << "the destructor clears the splash pointer";
    }
    SetSplashEnabled(FALSE);
    ShowSplash("\tCorvale");
    EXPECT_EQ(GetSplash(), nullptr);
    SetSplashEnabled(TRUE);
}

TEST_F(AboutDlgTest, AClickOnTheAboutBoxClosesIt) {
    CAboutDlg dlg("\tCorvale", 0, 1, TRUE);
    ASSERT_TRUE(dlg.Create(nullptr));
    dlg.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(3, 3));
    corvale::user::PumpPending();
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

}  // namespace
