// A cool toolbar dragged by its empty area in a frame with size dock bars: it docks
// where a dock bar takes it, never beside a sizeable bar, and a menu bar is stepped over.
#include <gtest/gtest.h>

#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "tests/toolkit/bars/cool_toolbar_fixture.h"
#include "tests/toolkit/bars/docking_fixture.h"
#include "toolkit/bars/menu_bar.h"

namespace {

using namespace docking_test;

class CoolToolBarDockingTest : public DockingFixture<COXFrameWndSizeDock> {
protected:
    void SetUp() override {
        ::InitCommonControls();
        DockingFixture<COXFrameWndSizeDock>::SetUp();
        m_pFrame->m_bDockingMode = TRUE;
        ASSERT_TRUE(m_bar.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, bars_test::kBarId));
        ASSERT_TRUE(m_bar.LoadToolBar(bars_test::kToolBarId));
        m_bar.EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_TOP);
        m_pFrame->RecalcLayout();
        corvale::user::PumpPending();
    }
    void TearDown() override {
        corvale::user::ResetInputState();
        if (::IsWindow(m_bar.m_hWnd))
            m_bar.DestroyWindow();
        DockingFixture<COXFrameWndSizeDock>::TearDown();
    }
    // Presses on the bar's empty area and moves to a point of the frame's client area.
    void DragTo(CPoint ptClient) {
        // The separator between the buttons is empty bar space.
        CRect rectSeparator;
        m_bar.GetItemRect(2, &rectSeparator);
        const POINT ptEmpty = corvale::user::ScreenPointOf(m_bar.m_hWnd, rectSeparator.CenterPoint());
        corvale::user::InjectMouseMove(ptEmpty);
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, ptEmpty);
        corvale::user::PumpPending();
        ASSERT_TRUE(m_bar.IsDraggingBar()) << "the press starts the bar's drag";
        const POINT ptTo = corvale::user::ScreenPointOf(m_pFrame->m_hWnd, ptClient);
        corvale::user::InjectMouseMove(POINT{ptTo.x + 1, ptTo.y + 1});
        corvale::user::PumpPending();
        corvale::user::InjectMouseMove(ptTo);
        corvale::user::PumpPending();
        corvale::user::InjectMouseButton(WM_LBUTTONUP, ptTo);
        corvale::user::PumpPending();
    }

    bars_test::TestBar m_bar;
};

TEST_F(CoolToolBarDockingTest, DraggedOntoASideItDocksThere) {
    // The left edge of the client area: the left dock bar grown by its margin.
    DragTo(CPoint(5, kClientHeight / 2));
    EXPECT_EQ(Dock(AFX_IDW_DOCKBAR_LEFT), m_bar.m_pDockBar) << "docked at the left, not floating";
    EXPECT_FALSE(m_bar.IsFloating());
    EXPECT_TRUE(m_bar.m_dwStyle & CBRS_ALIGN_LEFT);
}

TEST_F(CoolToolBarDockingTest, WhileTheCursorRestsOverASideTheBarRestsToo) {
    CRect rectSeparator;
    m_bar.GetItemRect(2, &rectSeparator);
    const POINT ptEmpty = corvale::user::ScreenPointOf(m_bar.m_hWnd, rectSeparator.CenterPoint());
    corvale::user::InjectMouseMove(ptEmpty);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, ptEmpty);
    corvale::user::PumpPending();
    ASSERT_TRUE(m_bar.IsDraggingBar());
    corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(m_pFrame->m_hWnd, CPoint(5, kClientHeight / 2)));
    // Placing the bar moves windows under the cursor, which the system reports as a move
    // of its own; the bar must not be placed again for it, or the drag never rests.
    int nHandled = 0;
    MSG msg;
    while (nHandled < 200 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessage(&msg);
        ++nHandled;
    }
    EXPECT_FALSE(::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "still busy after " << nHandled << " messages";
    EXPECT_EQ(Dock(AFX_IDW_DOCKBAR_LEFT), m_bar.m_pDockBar);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, corvale::user::ScreenPointOf(m_pFrame->m_hWnd, CPoint(5, kClientHeight / 2)));
    corvale::user::PumpPending();
}

TEST_F(CoolToolBarDockingTest, ItNeverJoinsASideWithASizeableBar) {
    AddBar(100, CSize(150, 200), AFX_IDW_DOCKBAR_LEFT);
    m_pFrame->RecalcLayout();
    corvale::user::PumpPending();
    CRect rectLeft;
    Dock(AFX_IDW_DOCKBAR_LEFT)->GetWindowRect(&rectLeft);
    EXPECT_EQ(nullptr, COXSizeDockBar::FindDockBarAtPoint(rectLeft.CenterPoint(), &m_bar));
    EXPECT_EQ(Dock(AFX_IDW_DOCKBAR_LEFT), COXSizeDockBar::FindDockBarAtPoint(rectLeft.CenterPoint(), m_bars[0].get()))
        << "the sizeable bar's own side";
    COpenSizeBar other;
    ASSERT_TRUE(other.Create(m_pFrame, "Other", 101, WS_CHILD | CBRS_TOP, CRect(0, 0, 100, 100)));
    other.EnableDocking(CBRS_ALIGN_ANY);
    CRect rectTop;
    Dock(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&rectTop);
    EXPECT_EQ(nullptr, COXSizeDockBar::FindDockBarAtPoint(rectTop.CenterPoint(), &other))
        << "nor does a sizeable bar join the cool toolbar's side";
    other.DestroyWindow();
}

TEST_F(CoolToolBarDockingTest, ADroppedBarGoesPastTheMenuBar) {
    COXMenuBar menuBar;
    ASSERT_TRUE(menuBar.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(45000));
    menuBar.SetStretch(FALSE);
    menuBar.SetMenu(menu.GetSafeHmenu());
    menuBar.EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(&menuBar, AFX_IDW_DOCKBAR_TOP);
    m_pFrame->RecalcLayout();
    corvale::user::PumpPending();
    CRect rectMenuBar;
    menuBar.GetWindowRect(&rectMenuBar);
    CRect rectTool;
    m_bar.GetWindowRect(&rectTool);
    // Dropped onto the menu bar's row, over its start.
    rectTool.OffsetRect(rectMenuBar.TopLeft() - rectTool.TopLeft() + CPoint(10, 0));
    Dock(AFX_IDW_DOCKBAR_TOP)->DockControlBar(&m_bar, &rectTool);
    m_pFrame->RecalcLayout();
    CRect rectAfter;
    m_bar.GetWindowRect(&rectAfter);
    menuBar.GetWindowRect(&rectMenuBar);
    EXPECT_GE(rectAfter.left, rectMenuBar.right) << "not on top of the menu bar";
    menuBar.SetMenu(nullptr);
    menuBar.DestroyWindow();
    menu.DestroyMenu();
}

TEST_F(CoolToolBarDockingTest, TheDockBarFindsItsCoolToolBarButNotTheOneToSkip) {
    COXSizeDockBar* pTop = Dock(AFX_IDW_DOCKBAR_TOP);
    AddBar(42130, CSize(200, 80)); // a sizeable pane in the same dock bar, found before the toolbar or not
    m_pFrame->RecalcLayout();
    EXPECT_EQ(&m_bar, pTop->FindCoolToolBar()) << "the docked cool toolbar";
    EXPECT_EQ(nullptr, pTop->FindCoolToolBar(&m_bar)) << "no other cool toolbar is docked there";
    EXPECT_EQ(nullptr, Dock(AFX_IDW_DOCKBAR_LEFT)->FindCoolToolBar()) << "nothing docked at the left";
}

// Docked down either side of a size-dock frame, the bar stands its buttons in a column
// and shows each whole inside its client area.
TEST_F(CoolToolBarDockingTest, DockedDownASideEveryButtonShowsWhole) {
    for (UINT nSide : {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT}) {
        SCOPED_TRACE(::testing::Message() << "docked on side " << nSide);
        m_pFrame->DockControlBar(&m_bar, nSide);
        m_pFrame->RecalcLayout();
        corvale::user::PumpPending();
        CRect client;
        m_bar.GetClientRect(&client);
        const int nCount = m_bar.GetToolBarCtrl().GetButtonCount();
        ASSERT_GT(nCount, 0);
        for (int nIndex = 0; nIndex < nCount; ++nIndex) {
            if (m_bar.GetButtonStyle(nIndex) & TBBS_SEPARATOR)
                continue;
            CRect button;
            m_bar.GetItemRect(nIndex, &button);
            EXPECT_TRUE(LiesWholeInside(button, client)) << "button " << nIndex;
        }
    }
}

}  // namespace
