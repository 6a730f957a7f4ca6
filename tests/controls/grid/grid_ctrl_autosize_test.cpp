/*
 * Tests the grid's column sizing. It covers AutoSizeColumn on hidden, missing and measured columns
 * under each row style, and ExpandColumnsToFit sharing a width gap among columns. It also covers
 * ExpandLastColumn choosing the last visible column, and FillClientArea on a grid with no cells.
 * Grids come from the GridTest fixture's MakeGrid, and widths are read back through
 * GetColumnWidth.
 */
#include <gtest/gtest.h>

#include "controls/grid/grid_ctrl.h"
#include "tests/controls/grid/grid_test_support.h"

namespace {

using corvale::grid_testing::GridTest;

class GridAutoSizeTest : public GridTest {};

TEST_F(GridAutoSizeTest, AHiddenColumnStaysHidden) {
    auto grid = MakeGrid(4, 3);
    // Width 0 hides the column. AutoSizeColumn must decline it instead of measuring it back into
    // view, and it also declines column 7, past the three that exist.
    grid->SetColumnWidth(1, 0);
    EXPECT_FALSE(grid->AutoSizeColumn(1));
    EXPECT_EQ(0, grid->GetColumnWidth(1));
    EXPECT_FALSE(grid->AutoSizeColumn(7));
}

TEST_F(GridAutoSizeTest, TheStyleChoosesWhichRowsAreMeasured) {
    auto grid = MakeGrid(4, 2);
    // The long text sits in row 0 and a one-letter text in data row 2, so the data-only and
    // header-only measures must differ.
    grid->SetItemText(0, 0, "a very long heading text indeed");
    grid->SetItemText(2, 0, "x");
    ASSERT_TRUE(grid->AutoSizeColumn(0, GVS_DATA));
    int dataWidth = grid->GetColumnWidth(0);
    ASSERT_TRUE(grid->AutoSizeColumn(0, GVS_HEADER));
    int headerWidth = grid->GetColumnWidth(0);
    EXPECT_GT(headerWidth, dataWidth) << "style 1 measures the fixed rows only";
    ASSERT_TRUE(grid->AutoSizeColumn(0, GVS_BOTH));
    // Both styles together give the wider, header width, and it equals the measured extent of cell
    // 0,0.
    EXPECT_EQ(headerWidth, grid->GetColumnWidth(0));
    EXPECT_EQ(headerWidth, grid->GetCell(0, 0)->GetCellExtent(nullptr).cx);
}

TEST_F(GridAutoSizeTest, ExpandColumnsSharesTheGapAndTheRemainderFromTheFirst) {
    auto grid = MakeGrid(3, 3, 1, 0, 400, 100);
    CRect client;
    grid->GetClientRect(client);
    struct Case {
        int gap;
        int first, second, third;
    };
    // gap is the client width minus the sum of the three widths, and each case lists what each
    // column should gain. Gap 10 over 3 columns is 3 each with 1 left, which goes to the first
    // column, giving 4,3,3. Gap 9 splits evenly, and a negative gap shrinks the columns by the
    // same rule.
    const Case cases[] = {{10, 4, 3, 3}, {-10, -4, -3, -3}, {9, 3, 3, 3}};
    for (const Case& c : cases) {
        // base, base and rest always total exactly client width minus gap, whatever the remainder
        // of that width divided by 3.
        int base = (client.Width() - c.gap) / 3;
        int rest = client.Width() - c.gap - 2 * base;
        grid->SetColumnWidth(0, base);
        grid->SetColumnWidth(1, base);
        grid->SetColumnWidth(2, rest);
        grid->ExpandColumnsToFit(TRUE);
        EXPECT_EQ(base + c.first, grid->GetColumnWidth(0)) << "gap " << c.gap;
        EXPECT_EQ(base + c.second, grid->GetColumnWidth(1)) << "gap " << c.gap;
        EXPECT_EQ(rest + c.third, grid->GetColumnWidth(2)) << "gap " << c.gap;
    }
}

TEST_F(GridAutoSizeTest, ExpandLastColumnNeedsALaterColumnThanTheFirst) {
    auto grid = MakeGrid(3, 2, 1, 0, 400, 100);
    // Hiding column 1 leaves column 0 as the last visible column, and the expansion leaves it as
    // it was.
    grid->SetColumnWidth(1, 0);
    int width = grid->GetColumnWidth(0);
    grid->ExpandLastColumn();
    EXPECT_EQ(width, grid->GetColumnWidth(0)) << "the last visible column is column 0";
    grid->SetColumnWidth(1, 10);
    grid->ExpandLastColumn();
    CRect client;
    grid->GetClientRect(client);
    // Once column 1 shows again it is the last visible column and takes the gap, so the two
    // columns together span the client width.
    EXPECT_EQ(client.Width(), grid->GetColumnWidth(0) + grid->GetColumnWidth(1));
}

TEST_F(GridAutoSizeTest, FillClientAreaCoversTheWindow) {
    auto grid = MakeGrid(0, 0, 0, 0, 300, 200);
    // On a grid with no rows or columns, FillClientArea adds one fixed row and one fixed column
    // and makes the virtual width match the client width.
    grid->FillClientArea();
    EXPECT_EQ(1, grid->GetFixedRowCount());
    EXPECT_EQ(1, grid->GetFixedColumnCount());
    CRect client;
    grid->GetClientRect(client);
    EXPECT_EQ(client.Width(), grid->GetVirtualWidth());
}

} // namespace
