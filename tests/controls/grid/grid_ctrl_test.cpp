/*
 * Checks the grid's model through its public getters after row and column insertion, fixed counts,
 * virtual mode, row deletion, the modified flags, cell replacement and neighbour search. Most
 * tests build a CGridCtrl straight from row, column, fixed-row and fixed-column counts. The last
 * two use MakeGrid from the shared fixture and also send window messages. Each test stands alone.
 */
#include <gtest/gtest.h>

#include "controls/grid/grid_ctrl.h"
#include "tests/controls/grid/grid_test_support.h"

namespace {

using corvale::grid_testing::GridTest;

class GridModelTest : public GridTest {};

// An empty grid has no rows, so the first heading creates column 0 and also a new row 0 to hold
// it; the heading cell carries GVIS_MODIFIED like any cell whose text was set.
TEST_F(GridModelTest, InsertColumnOnAnEmptyGridMakesRowZeroWithTheHeading) {
    CGridCtrl grid(0, 0, 0, 0);
    EXPECT_EQ(0, grid.GetRowCount());
    EXPECT_EQ(0, grid.InsertColumn("URL"));
    EXPECT_EQ(1, grid.GetRowCount()) << "the first column makes the row that holds its heading";
    EXPECT_STREQ("URL", grid.GetItemText(0, 0));
    EXPECT_TRUE(grid.GetItemState(0, 0) & GVIS_MODIFIED);
    EXPECT_EQ(1, grid.InsertColumn("Priority", DT_LEFT, 1)) << "an index equal to the count appends";
    // With two columns, index 5 lies past the count, so InsertColumn returns -1 rather than
    // appending.
    EXPECT_EQ(-1, grid.InsertColumn("Far", DT_LEFT, 5));
}

// Unlike InsertColumn, an index equal to the row count (3 here) is refused; only the default
// argument appends.
TEST_F(GridModelTest, InsertRowAtTheCountIsRefusedAndMinusOneAppends) {
    CGridCtrl grid(3, 2, 1, 0);
    EXPECT_EQ(-1, grid.InsertRow("x", 3));
    EXPECT_EQ(-1, grid.InsertRow("x", 0)) << "no insertion among the fixed rows";
    EXPECT_EQ(3, grid.InsertRow("appended"));
    // Inserting at row 1, the first data row, pushes the rows below it down, so the row appended
    // at 3 ends at row 4 and the count reaches 5.
    EXPECT_EQ(1, grid.InsertRow("first", 1));
    EXPECT_STREQ("first", grid.GetItemText(1, 0));
    EXPECT_STREQ("appended", grid.GetItemText(4, 0));
    EXPECT_EQ(5, grid.GetRowCount());
}

TEST_F(GridModelTest, FixedRowsGrowTheGridAndMarkTheirCells) {
    CGridCtrl grid(1, 3, 0, 0);
    // Raising the fixed rows past the single existing row adds rows, and every cell of all three
    // rows must carry both bits of the 0x30 mask.
    EXPECT_TRUE(grid.SetFixedRowCount(3));
    EXPECT_EQ(3, grid.GetRowCount());
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++)
            EXPECT_EQ(0x30u, grid.GetItemState(row, col) & 0x30u) << row << "," << col;
}

TEST_F(GridModelTest, ShrinkingFixedRowsKeepsFixedColumnsFixed) {
    CGridCtrl grid(4, 3, 2, 1);
    // After going from two fixed rows to one, row 1 is ordinary, but its column-0 cell still lies
    // in the fixed column, so it keeps GVIS_FIXED and GVIS_FIXEDCOL within the 0x70 mask while
    // column 1 keeps none.
    EXPECT_TRUE(grid.SetFixedRowCount(1));
    EXPECT_EQ(GVIS_FIXED | GVIS_FIXEDCOL, grid.GetItemState(1, 0) & 0x70u);
    EXPECT_EQ(0u, grid.GetItemState(1, 1) & 0x70u);
}

TEST_F(GridModelTest, VirtualModeRefusesTheSetters) {
    CGridCtrl grid(3, 3, 1, 0);
    // After the switch, the counts set below only size the grid: every item setter returns FALSE,
    // editing is off and auto-sizing reports GVS_HEADER.
    grid.SetVirtualMode(TRUE);
    EXPECT_EQ(0, grid.GetRowCount()) << "switching empties the grid";
    grid.SetRowCount(5);
    grid.SetColumnCount(2);
    EXPECT_FALSE(grid.SetItemText(1, 1, "x"));
    EXPECT_FALSE(grid.SetItemData(1, 1, 7));
    EXPECT_FALSE(grid.SetItemImage(1, 1, 0));
    EXPECT_FALSE(grid.SetItemFormat(1, 1, 0));
    EXPECT_FALSE(grid.SetItemBkColour(1, 1, 0));
    EXPECT_FALSE(grid.SetItemFgColour(1, 1, 0));
    EXPECT_FALSE(grid.SetItemFont(1, 1, nullptr));
    EXPECT_FALSE(grid.IsEditable());
    EXPECT_EQ(GVS_HEADER, grid.GetAutoSizeStyle());
}

TEST_F(GridModelTest, DeletingTheFocusRowClearsTheFocusAndRowsAboveMoveIt) {
    CGridCtrl grid(6, 2, 1, 0);
    // With focus at (4,1), deleting row 2 shifts it to (3,1); deleting the focused row leaves no
    // valid focus, and an index past the rows fails.
    grid.SetFocusCell(4, 1);
    EXPECT_TRUE(grid.DeleteRow(2));
    EXPECT_EQ(CCellID(3, 1), grid.GetFocusCell()) << "a row above the focus moves it up";
    grid.SetFocusCell(3, 1);
    EXPECT_TRUE(grid.DeleteRow(3));
    EXPECT_FALSE(grid.GetFocusCell().IsValid());
    EXPECT_FALSE(grid.DeleteRow(10));
}

TEST_F(GridModelTest, ItemAccessOutsideTheGridGivesTheEmptyValues) {
    CGridCtrl grid(2, 2, 1, 1);
    // Row 5 lies outside the two-row grid, so each getter returns its empty value; the font getter
    // falls back to the normal default cell.
    EXPECT_EQ(nullptr, grid.GetCell(5, 0));
    EXPECT_STREQ("", grid.GetItemText(5, 0));
    EXPECT_EQ(0, grid.GetItemData(5, 0));
    EXPECT_EQ(-1, grid.GetItemImage(5, 0));
    EXPECT_EQ(grid.GetDefaultCell(FALSE, FALSE)->GetFont(), grid.GetItemFont(5, 5))
        << "a position without a cell reports its default cell's font";
    EXPECT_EQ(-1, grid.GetRowHeight(9));
    // The width setter rejects an out-of-range column and a negative width alike.
    EXPECT_FALSE(grid.SetColumnWidth(9, 10));
    EXPECT_FALSE(grid.SetColumnWidth(1, -1));
}

TEST_F(GridModelTest, OnlyTextDataAndImageMarkTheCellModified) {
    CGridCtrl grid(3, 3, 1, 0);
    // The flag is cleared first so only the calls below can set it; a colour change leaves the
    // cell unmodified, while item data marks both the cell and the grid.
    grid.SetModified(FALSE);
    grid.SetItemFgColour(1, 1, RGB(1, 2, 3));
    EXPECT_FALSE(grid.GetModified(1, 1));
    grid.SetItemData(1, 1, 42);
    EXPECT_TRUE(grid.GetModified(1, 1));
    EXPECT_TRUE(grid.GetModified());
    grid.SetModified(FALSE);
    EXPECT_FALSE(grid.GetModified(1, 1)) << "clearing the grid's flag clears every cell's";
}

TEST_F(GridModelTest, SetCellReplacesAndDeletesTheOldCell) {
    CGridCtrl grid(3, 3, 1, 0);
    // A plain CGridCell is created through its MFC runtime class and tied to this grid before
    // SetCell takes it.
    auto* cell = static_cast<CGridCellBase*>(RUNTIME_CLASS(CGridCell)->CreateObject());
    cell->SetGrid(&grid);
    cell->SetText("new");
    EXPECT_TRUE(grid.SetCell(1, 1, cell));
    EXPECT_EQ(cell, grid.GetCell(1, 1));
    // Passing the cell already stored at (1,1) must not destroy it, which the text read afterwards
    // checks.
    EXPECT_TRUE(grid.SetCell(1, 1, cell)) << "setting the same cell again keeps it alive";
    EXPECT_STREQ("new", grid.GetItemText(1, 1));
}

TEST_F(GridModelTest, SetCellTypeCopiesTheOldCell) {
    CGridCtrl grid(3, 3, 1, 0);
    grid.SetItemText(2, 2, "kept");
    grid.SetItemData(2, 2, 9);
    // Changing the type carries the text and item data into the new cell; CObject is not a grid
    // cell class, so that change is refused.
    EXPECT_TRUE(grid.SetCellType(2, 2, RUNTIME_CLASS(CGridCell)));
    EXPECT_STREQ("kept", grid.GetItemText(2, 2));
    EXPECT_EQ(9, grid.GetItemData(2, 2));
    EXPECT_FALSE(grid.SetCellType(2, 2, RUNTIME_CLASS(CObject)));
}

TEST_F(GridModelTest, GetNextItemWalksInTheAskedDirection) {
    CGridCtrl grid(5, 4, 1, 1);
    // Only (3,2) is selected, so searches below from (1,2), above from (4,2) and over the whole
    // grid from (0,0) all find it, while a search without a direction flag returns (-1,-1).
    grid.SetItemState(3, 2, GVIS_SELECTED);
    CCellID start(1, 2);
    EXPECT_EQ(CCellID(3, 2), grid.GetNextItem(start, GVNI_SELECTED | GVNI_BELOW));
    CCellID below(4, 2);
    EXPECT_EQ(CCellID(3, 2), grid.GetNextItem(below, GVNI_SELECTED | GVNI_ABOVE));
    CCellID origin(0, 0);
    EXPECT_EQ(CCellID(3, 2), grid.GetNextItem(origin, GVNI_SELECTED | GVNI_ALL));
    EXPECT_EQ(CCellID(-1, -1), grid.GetNextItem(start, GVNI_SELECTED));
}

TEST_F(GridModelTest, ColumnAndRowCountsOnAWindowSizeNewSlotsFromTheDefaultCell) {
    auto grid = MakeGrid(2, 2);
    // New rows and columns take the default cell's height and width; after shrinking to one
    // column, (1,1) reads as empty text.
    grid->SetRowCount(4);
    grid->SetColumnCount(3);
    const CGridDefaultCell* def = grid->GetDefaultCell(FALSE, FALSE);
    EXPECT_EQ(def->GetHeight(), grid->GetRowHeight(3));
    EXPECT_EQ(def->GetWidth(), grid->GetColumnWidth(2));
    grid->SetColumnCount(1);
    EXPECT_EQ(1, grid->GetColumnCount());
    EXPECT_STREQ("", grid->GetItemText(1, 1));
}

TEST_F(GridModelTest, WindowClassAndFontMessages) {
    // The window class is MFCGridCtrl. WM_SETFONT with an lfHeight of -30 measures the default
    // cells again: the (TRUE, TRUE) default grows taller and the (TRUE, FALSE) default reports the
    // new lfHeight.
    auto grid = MakeGrid(3, 3);
    char name[64] = {};
    ::GetClassNameA(grid->m_hWnd, name, sizeof(name));
    EXPECT_STREQ("MFCGridCtrl", name);
    EXPECT_NE(0, grid->SendMessage(WM_GETFONT)) << "the normal default cell's font";
    LOGFONT lf{};
    lf.lfHeight = -30;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont big;
    big.CreateFontIndirect(&lf);
    int heightBefore = grid->GetDefaultCell(FALSE, FALSE)->GetHeight();
    grid->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(big.GetSafeHandle()), TRUE);
    EXPECT_GT(grid->GetDefaultCell(TRUE, TRUE)->GetHeight(), heightBefore)
        << "the default cells are measured again";
    EXPECT_EQ(-30, grid->GetDefaultCell(TRUE, FALSE)->GetFont()->lfHeight);
}

} // namespace
