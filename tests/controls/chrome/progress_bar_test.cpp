// The status-bar progress bar in a frame's status bar: its place after the label, its
// share of the pane, showing on a new position, the pane's text put back when it goes,
// and an empty range.
#include "controls/chrome/progress_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/user/message_queue.h"

namespace {

// Pane 1 is set to 300 pixels in SetUp so bars placed in it have room; pane 0 keeps its default
// width.
constexpr int kWidePane = 1;

class ProgressBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CFrameWnd deletes itself once its window is destroyed, so TearDown only calls
        // DestroyWindow.
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Progress", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 650, 350)));
        ASSERT_TRUE(m_status.Create(m_frame));
        static const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR};
        ASSERT_TRUE(m_status.SetIndicators(indicators, 2));
        m_status.SetPaneInfo(kWidePane, ID_SEPARATOR, SBPS_NORMAL, 300);
        m_frame->RecalcLayout();
        // The bars in the tests place themselves in this frame's status bar, which is reached
        // through the application's main window.
        m_app.m_pMainWnd = m_frame;
        // "Before" is the text that must come back when a bar in this pane is destroyed;
        // PumpPending lets the layout and the text settle before each test.
        m_status.SetPaneText(kWidePane, "Before");
        corvale::user::PumpPending();
    }
    void TearDown() override {
        m_app.m_pMainWnd = nullptr;
        m_frame->DestroyWindow();
        // Frees the temporary CWnd wrappers that FromHandle and similar calls created during the
        // test.
        CWnd::DeleteTempMap();
    }
    CRect PaneRect(int pane) {
        CRect rect;
        m_status.GetItemRect(pane, &rect);
        return rect;
    }
    CRect BarRect(CProgressBar& bar) {
        CRect rect;
        bar.GetWindowRect(&rect);
        m_status.ScreenToClient(&rect);
        return rect;
    }
    int TextWidth(const char* text) {
        CClientDC dc(&m_status);
        CFont* old = dc.SelectObject(m_status.GetFont());
        int width = dc.GetTextExtent(text).cx;
        dc.SelectObject(old);
        return width;
    }

    CWinApp m_app{"ProgressTest"};
    CFrameWnd* m_frame = nullptr;
    CStatusBar m_status;
};

TEST_F(ProgressBarTest, TheBarStartsAfterTheLabelAndFourBlanks) {
    CProgressBar bar("Saving", 100, 100, FALSE, kWidePane);
    ASSERT_TRUE(bar.GetSafeHwnd());
    CRect pane = PaneRect(kWidePane);
    CRect placed = BarRect(bar);
    // The left edge is the pane's left plus the label's width plus four blank widths; top and
    // bottom are each set in by a fifth of the pane height, so a 20-pixel pane gives 4-pixel
    // margins and a 12-pixel bar.
    EXPECT_EQ(placed.left, pane.left + TextWidth("Saving") + 4 * TextWidth(" "));
    EXPECT_EQ(placed.right, pane.right) << "size 100 fills the rest of the pane";
    EXPECT_EQ(placed.top, pane.top + pane.Height() / 5);
    EXPECT_EQ(placed.bottom, pane.bottom - pane.Height() / 5);
    EXPECT_EQ(std::string(m_status.GetPaneText(kWidePane)), "Saving");
}

TEST_F(ProgressBarTest, SizeTakesItsShareOfTheRestAndAnEmptyLabelStartsAtTheEdge) {
    CProgressBar bar("", 50, 100, TRUE, kWidePane);
    CRect pane = PaneRect(kWidePane);
    CRect placed = BarRect(bar);
    EXPECT_EQ(placed.left, pane.left);
    // Size 50 takes half: with no label the bar starts at the pane's edge, and for a 300-pixel
    // pane it ends 150 pixels short of the right.
    EXPECT_EQ(placed.right, pane.right - pane.Width() * 50 / 100);
    // Size 0 leaves a bar of zero width, still at the pane's left edge.
    ASSERT_TRUE(bar.SetSize(0));
    placed = BarRect(bar);
    EXPECT_EQ(placed.Width(), 0);
    EXPECT_EQ(placed.left, pane.left);
}

TEST_F(ProgressBarTest, SettingThePositionShowsAHiddenBar) {
    CProgressBar bar("Crawl", 100, 10, FALSE, kWidePane);
    bar.ShowWindow(SW_HIDE);
    ASSERT_FALSE(bar.IsWindowVisible());
    // With a range of 10, SetPos(4) returns 0 and shows the bar, StepIt returns 4 and moves the
    // position to 5, and OffsetPos(3) returns 5 and moves it to 8.
    EXPECT_EQ(bar.SetPos(4), 0) << "the previous position";
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_EQ(bar.StepIt(), 4);
    EXPECT_EQ(bar.GetPos(), 5);
    EXPECT_EQ(bar.OffsetPos(3), 5);
    EXPECT_EQ(bar.GetPos(), 8);
}

TEST_F(ProgressBarTest, DestroyingTheBarPutsThePaneTextBack) {
    m_status.SetPaneText(0, "Working");
    auto first = std::make_unique<CProgressBar>("Loading", 100, 100, FALSE, 0);
    first.reset();
    // Pane 0 gets "Ready" rather than its earlier "Working", while the other pane gets back the
    // text it had before its bar.
    EXPECT_EQ(std::string(m_status.GetPaneText(0)), "Ready") << "pane 0 gets the idle message";

    auto second = std::make_unique<CProgressBar>("Saving", 100, 100, FALSE, kWidePane);
    EXPECT_EQ(std::string(m_status.GetPaneText(kWidePane)), "Saving");
    second.reset();
    EXPECT_EQ(std::string(m_status.GetPaneText(kWidePane)), "Before");
}

TEST_F(ProgressBarTest, AnEmptyRangePaintsAnEmptyBar) {
    CProgressBar bar("", 100, 0, FALSE, kWidePane);
    ASSERT_TRUE(bar.GetSafeHwnd());
    // With a maximum of 0, SetPos(5) leaves the position at 0, and the forced paint must still
    // finish.
    bar.SetPos(5);
    bar.Invalidate();
    bar.UpdateWindow();
    corvale::user::PumpPending();
    EXPECT_EQ(bar.GetPos(), 0);
}

TEST(ProgressBarWithoutFrameTest, NoStatusBarMeansNoBar) {
    CProgressBar bar;
    // Without a frame there is no status bar: Create fails, SetPos returns 0, SetRange returns
    // FALSE and SetBarColour returns CLR_DEFAULT.
    EXPECT_FALSE(bar.Create("x"));
    EXPECT_EQ(bar.SetPos(3), 0);
    EXPECT_FALSE(bar.SetRange(0, 5));
    EXPECT_EQ(bar.SetBarColour(RGB(1, 2, 3)), CLR_DEFAULT);
}

}  // namespace
