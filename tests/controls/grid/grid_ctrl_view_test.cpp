/*
 * Checks the grid's geometry, painting and scrolling on windows made by MakeGrid: cell rectangles
 * and hit tests, grid-line pixels, scroll ranges, wheel handling, EnsureVisible and the
 * virtual-mode notifications. Scroll tests drive the grid with WM_VSCROLL and WM_MOUSEWHEEL as
 * input would, then read back GetCellRect, GetTopleftNonFixedCell or the scroll position.
 * MessageSpy records the messages that reach the window. The wheel test calls Pump before counting
 * because the wheel's scrolls arrive as posted messages.
 */
#include <gtest/gtest.h>

#include "controls/grid/grid_ctrl.h"
#include "platform/user/message_spy.h"
#include "platform/user/system_params.h"
#include "tests/controls/grid/grid_test_support.h"

namespace {

using corvale::grid_testing::GridTest;
using corvale::grid_testing::VirtualEvent;
using namespace corvale::user;

class GridViewTest : public GridTest {};

TEST_F(GridViewTest, CellRectsRunToTheLastPixelOfTheCell) {
    auto grid = MakeGrid(5, 4, 1, 1);
    grid->SetColumnWidth(0, 60);
    grid->SetColumnWidth(1, 40);
    grid->SetColumnWidth(2, 20);
    grid->SetRowHeight(0, 18);
    CRect rect;
    ASSERT_TRUE(grid->GetCellRect(1, 2, rect));
    // Columns 0 and 1 span 60+40 = 100 pixels, so column 2 starts at x=100 and its 20 pixels end
    // at 119 inclusive; row 1 starts below the 18-pixel header. So x=119 still hits column 2 and
    // x=120 falls in column 3.
    EXPECT_EQ(CRect(100, 18, 119, 18 + grid->GetRowHeight(1) - 1), rect);
    EXPECT_EQ(CCellID(1, 2), grid->GetCellFromPt(CPoint(119, 20)));
    EXPECT_EQ(CCellID(1, 3), grid->GetCellFromPt(CPoint(120, 20)));
    EXPECT_EQ(CCellID(0, 0), grid->GetCellFromPt(CPoint(5, 5)));
    // The point (5,5) lies in the fixed corner cell, which is reported only when the second
    // argument allows fixed cells; points left of the grid or past the last column give column -1.
    EXPECT_EQ(-1, grid->GetCellFromPt(CPoint(5, 5), FALSE).col) << "fixed cells only when allowed";
    EXPECT_EQ(-1, grid->GetCellFromPt(CPoint(-3, 20)).col);
    EXPECT_EQ(-1, grid->GetCellFromPt(CPoint(399, 20)).col) << "right of the last column";
}

TEST_F(GridViewTest, GridLinesEndEachColumnAndTheBackgroundLiesBeyond) {
    auto grid = MakeGrid(6, 3, 1, 0);
    for (int col = 0; col < 3; col++)
        grid->SetColumnWidth(col, 50);
    CRect rect;
    ASSERT_TRUE(grid->GetCellRect(2, 1, rect));
    // With three 50-pixel columns, cell (2,1) ends at x=99, where the grey vertical line is drawn,
    // and the row's last pixel holds the horizontal line. The inside shows the window colour, and
    // x=160, beyond the 150 pixels of columns, shows the shadow colour.
    EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), PixelAt(*grid, rect.right, rect.top + 3))
        << "a vertical line one pixel left of the column's end";
    EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), PixelAt(*grid, rect.left + 5, rect.bottom))
        << "a horizontal line under the row";
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), PixelAt(*grid, rect.left + 3, rect.top + 3));
    EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), PixelAt(*grid, 160, rect.top + 3)) << "right of the last column";
    grid->SetGridLines(GVL_NONE);
    // GVL_NONE removes the lines, so the same pixel takes the window colour.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), PixelAt(*grid, rect.right, rect.top + 3));
}

TEST_F(GridViewTest, TheLastRowCanBeReachedWhenTheHeaderIsLowerThanTheRows) {
    auto grid = MakeGrid(200, 3, 1, 0);
    // A 10-pixel header sits above 20-pixel rows. The scroll range must count the taller rows so
    // that SB_BOTTOM brings row 199 fully inside the client's last pixel.
    grid->SetRowHeight(0, 10);
    for (int row = 1; row < 200; row++)
        grid->SetRowHeight(row, 20);
    grid->ResetScrollBars();
    grid->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    CRect client, rect;
    grid->GetClientRect(client);
    ASSERT_TRUE(grid->GetCellRect(199, 0, rect)) << "the last row is not scrolled away";
    EXPECT_LE(rect.bottom, client.bottom - 1) << "and it is shown whole";
    EXPECT_TRUE(grid->IsCellVisible(199, 0));
}

TEST_F(GridViewTest, TheWheelPostsLineScrollsByTheWheelLines) {
    auto grid = MakeGrid(100, 3);
    struct Case {
        short delta;
        UINT code;
        size_t count;
    };
    // The counts fit three lines per 120 units, rounded toward zero: -60 gives 1.5 and so one
    // line, 30 gives none, and -240 gives six.
    const Case cases[] = {
        {120, SB_LINEUP, 3}, {-60, SB_LINEDOWN, 1}, {30, SB_LINEUP, 0}, {-240, SB_LINEDOWN, 6}};
    for (const Case& c : cases) {
        MessageSpy spy;
        spy.Watch(grid->m_hWnd);
        grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), 0);
        Pump();
        size_t count = 0;
        for (const SpyMessage& m : spy.Messages())
            if (m.message == WM_VSCROLL && (m.flags & kSpyPosted)) {
                EXPECT_EQ(c.code, LOWORD(m.wParam)) << "delta " << c.delta;
                count++;
            }
        EXPECT_EQ(c.count, count) << "delta " << c.delta;
    }
}

TEST_F(GridViewTest, FixedCellsFillingTheClientAreaShowNoScrollBars) {
    auto grid = MakeGrid(40, 10, 1, 1, 100, 60);
    // With an 80-pixel header the fixed cells fill the client area, so ResetScrollBars must leave
    // neither scroll style set.
    grid->SetRowHeight(0, 80);
    grid->ResetScrollBars();
    EXPECT_EQ(0, grid->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
}

TEST_F(GridViewTest, ScrolledAwayCellsHaveNoOriginButFixedCellsDo) {
    auto grid = MakeGrid(100, 3, 1, 1);
    // Two line steps move the first data row from 1 to 3. Row 2 is then off screen, so neither its
    // data cell nor its fixed-column cell has an origin, while row 3's fixed cell sits right under
    // the header at y = row 0's height.
    grid->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    grid->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(3, grid->GetTopleftNonFixedCell().row);
    CPoint origin;
    EXPECT_FALSE(grid->GetCellOrigin(2, 1, &origin));
    EXPECT_FALSE(grid->IsCellVisible(2, 1));
    EXPECT_TRUE(grid->GetCellOrigin(0, 0, &origin));
    EXPECT_TRUE(grid->GetCellOrigin(2, 0, &origin) == FALSE) << "a fixed column's cell in a scrolled row";
    EXPECT_TRUE(grid->GetCellOrigin(3, 0, &origin));
    EXPECT_EQ(grid->GetRowHeight(0), origin.y);
}

TEST_F(GridViewTest, EnsureVisibleReachesTheLastOfAHundredThousandRowsAtOnce) {
    auto grid = MakeGrid(100001, 5, 1, 0);
    MessageSpy spy;
    spy.Watch(grid->m_hWnd);
    // Fewer than three scroll messages in all show that EnsureVisible jumps to the target instead
    // of stepping through a hundred thousand rows.
    grid->EnsureVisible(100000, 4);
    size_t scrolls = 0;
    for (const SpyMessage& m : spy.Messages())
        if (m.message == WM_VSCROLL || m.message == WM_HSCROLL)
            scrolls++;
    EXPECT_LT(scrolls, 3u) << "the view moves to its place at once";
    CRect client, rect;
    grid->GetClientRect(client);
    ASSERT_TRUE(grid->GetCellRect(100000, 4, rect));
    EXPECT_LE(rect.bottom, client.bottom - 1) << "the cell is shown whole";
    EXPECT_LE(rect.right, client.right - 1);
    CRect above;
    // Row 99995 still having a rectangle shows that the target sits at the bottom edge with rows
    // above it visible, as line steps would leave it.
    ASSERT_TRUE(grid->GetCellRect(100000 - 5, 4, above))
        << "the cell ends at the bottom edge, as line steps leave it";
    // Back to the top: the target becomes the first row.
    grid->EnsureVisible(7, 0);
    EXPECT_EQ(7, grid->GetTopleftNonFixedCell().row);
    EXPECT_EQ(0, grid->GetTopleftNonFixedCell().col);
}

TEST_F(GridViewTest, EnsureVisibleStopsWhereLineStepsWould) {
    auto grid = MakeGrid(60, 3, 1, 0);
    auto stepped = MakeGrid(60, 3, 1, 0);
    // Line by line, as the keyboard used to: down until the row is whole.
    CRect client;
    stepped->GetClientRect(client);
    // The reference grid steps down one line at a time until row 40's bottom is inside the client
    // area, and the guard caps this at 100 steps; EnsureVisible on the twin grid must stop at the
    // same top row.
    for (int guard = 0; guard < 100; guard++) {
        CRect rect;
        if (stepped->GetCellRect(40, 0, rect) && rect.bottom <= client.bottom - 1)
            break;
        stepped->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    }
    grid->EnsureVisible(40, 0);
    EXPECT_EQ(stepped->GetTopleftNonFixedCell().row, grid->GetTopleftNonFixedCell().row);
}

TEST_F(GridViewTest, PageDownMovesByTheClientHeightBelowTheHeader) {
    auto grid = MakeGrid(300, 3, 1, 0);
    CRect client;
    grid->GetClientRect(client);
    // One page is the client height minus the header row, which does not scroll; SB_PAGEUP from
    // there returns to position 0.
    grid->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(client.Height() - grid->GetRowHeight(0), grid->GetScrollPos32(SB_VERT));
    grid->SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(0, grid->GetScrollPos32(SB_VERT));
}

TEST_F(GridViewTest, VirtualPaintAsksOnlyForVisibleCellsBetweenTwoHints) {
    auto grid = MakeGrid(0, 0, 0, 0);
    grid->SetVirtualMode(TRUE);
    grid->SetRowCount(1000);
    grid->SetColumnCount(3);
    grid->SetFixedRowCount(1);
    Pump();
    // Events from the setup paint are discarded after Pump, so only the forced repaint below is
    // recorded in s_virtualEvents.
    s_virtualEvents.clear();
    grid->Invalidate();
    grid->UpdateWindow();
    ASSERT_GE(s_virtualEvents.size(), 3u);
    CCellRange visible = grid->GetVisibleNonFixedCellRange();
    // The repaint brackets its requests with two GVN_ODCACHEHINT notes: the first names the
    // visible non-fixed range and the last the empty range (-1,-1,-1,-1). Each request between
    // them must be GVN_GETDISPINFO for a header-row cell or a visible cell.
    EXPECT_EQ(static_cast<int>(GVN_ODCACHEHINT), s_virtualEvents.front().code);
    EXPECT_TRUE(visible == s_virtualEvents.front().range);
    EXPECT_EQ(static_cast<int>(GVN_ODCACHEHINT), s_virtualEvents.back().code);
    EXPECT_TRUE(CCellRange(-1, -1, -1, -1) == s_virtualEvents.back().range);
    for (size_t i = 1; i + 1 < s_virtualEvents.size(); i++) {
        const VirtualEvent& e = s_virtualEvents[i];
        EXPECT_EQ(static_cast<int>(GVN_GETDISPINFO), e.code);
        EXPECT_TRUE(e.row < 1 || visible.InRange(e.row, e.col)) << "request for " << e.row << "," << e.col;
    }
    // GetItemText in virtual mode reports the text the owner supplies for the cell.
    EXPECT_STREQ("v5.2", grid->GetItemText(5, 2));
}

} // namespace
