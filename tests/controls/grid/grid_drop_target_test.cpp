/*
 * Checks the drop target each grid owns: it registers once the created grid is first resized,
 * refuses a second registration until revoked, and forwards drag callbacks to the grid, which
 * accepts no data.
 */
#include <gtest/gtest.h>

#include "controls/grid/grid_ctrl.h"
#include "tests/controls/grid/grid_test_support.h"

namespace {

using corvale::grid_testing::GridTest;

// Lets the test see the grid's own drop target.
class VisibleTargetGrid : public CGridCtrl {
  public:
    CGridDropTarget& Target() { return m_DropTarget; }
};

class GridDropTargetTest : public GridTest {};

TEST_F(GridDropTargetTest, TheGridRegistersOnItsFirstResize) {
    VisibleTargetGrid grid;
    grid.SetRowCount(3);
    grid.SetColumnCount(2);
    ASSERT_TRUE(grid.Create(CRect(10, 10, 200, 200), &m_parentWnd, corvale::grid_testing::kGridId));
    // The test relies on this resize after Create to register the target.
    grid.MoveWindow(10, 10, 220, 200);
    EXPECT_TRUE(grid.Target().IsRegistered());
    EXPECT_FALSE(grid.Target().Register(&grid)) << "only the first registration counts";
    grid.Target().Revoke();
    EXPECT_FALSE(grid.Target().IsRegistered());
    EXPECT_TRUE(grid.Target().Register(&grid));
}

TEST_F(GridDropTargetTest, DragsAreForwardedToTheGridWhichAcceptsNothing) {
    VisibleTargetGrid grid;
    grid.SetRowCount(3);
    grid.SetColumnCount(2);
    ASSERT_TRUE(grid.Create(CRect(10, 10, 200, 200), &m_parentWnd, corvale::grid_testing::kGridId));
    grid.MoveWindow(10, 10, 220, 200);
    COleDataSource source;
    // The data object offers "abc" and its terminator as CF_TEXT, yet enter and over answer
    // DROPEFFECT_NONE and the drop is rejected.
    HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(::GlobalLock(text), "abc", 4);
    ::GlobalUnlock(text);
    source.CacheGlobalData(CF_TEXT, text);
    COleDataObject data;
    data.Attach(source.GetDataObject(TRUE));
    CGridDropTarget& target = grid.Target();
    EXPECT_EQ(DROPEFFECT_NONE, target.OnDragEnter(&grid, &data, 0, CPoint(20, 20)));
    EXPECT_EQ(DROPEFFECT_NONE, target.OnDragOver(&grid, &data, MK_CONTROL, CPoint(20, 20)));
    EXPECT_FALSE(target.OnDrop(&grid, &data, DROPEFFECT_COPY, CPoint(20, 20)));
    // Drag scrolling gives copy when MK_CONTROL is held and move otherwise, but only for the grid
    // the target serves.
    EXPECT_EQ(DROPEFFECT_COPY, target.OnDragScroll(&grid, MK_CONTROL, CPoint(1, 1)));
    EXPECT_EQ(DROPEFFECT_MOVE, target.OnDragScroll(&grid, 0, CPoint(1, 1)));
    EXPECT_EQ(DROPEFFECT_NONE, target.OnDragScroll(&m_parentWnd, 0, CPoint(1, 1)))
        << "another window gets nothing";
}

TEST_F(GridDropTargetTest, OnlyAGridCanRegister) {
    CGridDropTarget target;
    // With no window to register, Register fails and the state stays unregistered.
    EXPECT_FALSE(target.Register(nullptr));
    EXPECT_FALSE(target.IsRegistered());
}

} // namespace
