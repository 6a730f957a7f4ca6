// Grouped anchoring: windows of one group move together, nothing shrinks below the
// design size, and inconsistent rectangles or sizes are refused.
#include "framework/layout/controls_manager.h"

#include <gtest/gtest.h>

#include "platform/controls/common_controls.h"

namespace {

// A 300 by 200 popup holds three buttons. Two sit near the lower right and are anchored by the
// tests; the third, at the upper left, is never added and must stay put.
class ControlsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::controls::RegisterAllControls();
        ASSERT_TRUE(m_window.CreateEx(0, AfxRegisterWndClass(0), "Managed", WS_POPUP | WS_THICKFRAME | WS_VISIBLE,
                                      10, 10, 300, 200, nullptr, nullptr));
        m_first.Create("One", WS_CHILD | WS_VISIBLE, CRect(200, 150, 240, 170), &m_window, 1);
        m_second.Create("Two", WS_CHILD | WS_VISIBLE, CRect(150, 150, 190, 170), &m_window, 2);
        m_still.Create("Still", WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 30), &m_window, 3);
    }
    void TearDown() override {
        // Releases the manager's hold on the window before the window itself is destroyed.
        m_manager.DoDestroyWindow();
        m_window.DestroyWindow();
    }
    // Returns the window's rectangle in m_window's client coordinates, the same space the Create
    // rectangles used.
    CRect Rect(CWnd& wnd) {
        CRect rect;
        wnd.GetWindowRect(&rect);
        m_window.ScreenToClient(&rect);
        return rect;
    }
    // Changes the outer size by dx and dy, then passes the resulting client size to DoOnSize; that
    // call is what lays the controls out here.
    void Resize(int dx, int dy) {
        CRect rect;
        m_window.GetWindowRect(&rect);
        m_window.SetWindowPos(nullptr, 0, 0, rect.Width() + dx, rect.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
        CRect client;
        m_window.GetClientRect(&client);
        m_manager.DoOnSize(SIZE_RESTORED, client.Width(), client.Height());
    }
    CWnd m_window;
    CButton m_first, m_second, m_still;
    cdxCDynamicControlsManager m_manager;
};

TEST_F(ControlsManagerTest, AGroupMovesTogetherAndNothingShrinksBelowTheDesignSize) {
    m_manager.DoInitWindow(m_window);
    // With 100 on every edge, each edge moves by the whole size change. Resize(40, 10) moves
    // (200,150,240,170) to (240,160,280,180).
    auto* group = m_manager.AddSzControl(m_first, 100, 100, 100, 100);
    ASSERT_TRUE(m_manager.AddToGroup(*group, m_second));
    // Both windows of the group are counted.
    EXPECT_EQ(m_manager.GetControlCount(), 2);
    EXPECT_TRUE(group->IsMember(m_second));
    Resize(40, 10);
    EXPECT_EQ(Rect(m_first), CRect(240, 160, 280, 180));
    // The second button takes the first's rectangle, not its own initial one at x 150.
    EXPECT_EQ(Rect(m_second), Rect(m_first)) << "the group shares the first window's rectangle";
    EXPECT_EQ(Rect(m_still), CRect(10, 10, 50, 30));
    Resize(-100, -60);
    // Shrinking below the design size gives a negative change, and the control goes back to its
    // design rectangle and no further.
    EXPECT_EQ(Rect(m_first), CRect(200, 150, 240, 170)) << "below the design size nothing moves";
    EXPECT_TRUE(group->Remove(m_second));
    // Removing the second button leaves only the first counted.
    EXPECT_EQ(m_manager.GetControlCount(), 1);
}

TEST_F(ControlsManagerTest, ModesMapToPercentagesInLeftRightTopBottomOrder) {
    auto* group = m_manager.AddSzControl(m_first, cdxCDynamicControlsManager::mdResize,
                                         cdxCDynamicControlsManager::mdRelative);
    const signed char* percent = group->GetPercentages();
    EXPECT_EQ(percent[0], 0);
    EXPECT_EQ(percent[1], 100);
    EXPECT_EQ(percent[2], 50);
    EXPECT_EQ(percent[3], 50);
}

TEST_F(ControlsManagerTest, ModifyRefusesReversedRectanglesAndPercentages) {
    auto* group = m_manager.AddSzControl(m_first, 0, 0, 0, 0);
    const signed char reversed[4] = {60, 40, 0, 0};
    // A left percentage of 60 above a right percentage of 40 is refused.
    EXPECT_FALSE(group->Modify(CRect(0, 0, 10, 10), reversed));
    const signed char good[4] = {0, 100, 0, 100};
    // A rectangle whose left edge, 20, lies to the right of its right edge, 10, is refused even
    // with valid percentages.
    EXPECT_FALSE(group->Modify(CRect(20, 0, 10, 10), good));
    EXPECT_TRUE(group->Modify(CRect(0, 0, 10, 10), good));
    EXPECT_EQ(group->GetInitialPosition(), CRect(0, 0, 10, 10));
}

TEST_F(ControlsManagerTest, MinimumAboveMaximumIsRefused) {
    m_manager.DoInitWindow(m_window);
    // A maximum width of 200 below the minimum width of 300 is refused; a maximum of 0 by 0 is
    // accepted as no maximum.
    EXPECT_FALSE(m_manager.SetMinMaxSize(CSize(300, 100), CSize(200, 0), false));
    EXPECT_TRUE(m_manager.SetMinMaxSize(CSize(300, 100), CSize(0, 0), false));
    EXPECT_EQ(m_manager.GetMinSize(), CSize(300, 100));
}

TEST_F(ControlsManagerTest, FixingTheSizeStretchesAboutTheCentre) {
    m_manager.DoInitWindow(m_window);
    ASSERT_TRUE(m_manager.SetMinMaxSize(CSize(341, 200), CSize(0, 0), true));
    CRect rect;
    m_window.GetWindowRect(&rect);
    // The window grows from 300 to 341 wide, and the odd extra pixel goes to the right side.
    EXPECT_EQ(rect, CRect(10 - 20, 10, 10 + 300 + 21, 210)) << "41 more: 20 to the left, 21 to the right";
    EXPECT_FALSE(m_manager.FixWindowSize()) << "a window within its sizes is left alone";
    MINMAXINFO mmi{};
    mmi.ptMaxTrackSize = {5000, 5000};
    m_manager.DoOnGetMinMaxInfo(&mmi);
    EXPECT_EQ(mmi.ptMinTrackSize.x, 341);
    // With no maximum set, the tracking maximum passed in, 5000, is left as it was.
    EXPECT_EQ(mmi.ptMaxTrackSize.x, 5000);
}

}  // namespace
