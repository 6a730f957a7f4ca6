/*
 * Tests grid cells. It checks the defaults a new cell takes from the grid's default cell for its
 * fixed row and column, the default cell that ignores state and data, assignment and private font
 * copies, and the heap cost of text-only cells. It also covers per-cell colours, image and margin
 * and their clearing by Reset, and how cells paint the selection fill, raised headers and the sort
 * arrow, read back as pixels through GridTest's MakeGrid and PixelAt. The pixel tests derive their
 * expected coordinates from the cell rectangle, so changes to borders, margins or arrow size make
 * them fail.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include "controls/grid/grid_cell.h"
#include "controls/grid/grid_ctrl.h"
#include "tests/controls/grid/grid_test_support.h"

namespace {

using corvale::grid_testing::GridTest;

class GridCellTest : public GridTest {};

TEST_F(GridCellTest, ANewCellTakesItsDefaultsFromTheDefaultCell) {
    // This grid has one fixed row and one fixed column, which the corner, header-row and
    // header-column checks at the end rely on.
    CGridCtrl grid(3, 3, 1, 1);
    CGridCellBase* cell = grid.GetCell(1, 1);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(-1, cell->GetImage());
    EXPECT_EQ(0, cell->GetData());
    EXPECT_TRUE(cell->IsDefaultFont());
    const CGridDefaultCell* def = grid.GetDefaultCell(FALSE, FALSE);
    EXPECT_EQ(def->GetFormat(), cell->GetFormat());
    EXPECT_EQ(def->GetMargin(), cell->GetMargin());
    EXPECT_EQ(def->GetFont(), cell->GetFont());
    EXPECT_STREQ("", cell->GetText()) << "an empty cell gives an empty text, never null";
    // GetDefaultCell takes (fixed row, fixed column). The corner, the header row and the header
    // column each have their own default cell.
    EXPECT_EQ(grid.GetDefaultCell(TRUE, TRUE), grid.GetCell(0, 0)->GetDefaultCell());
    EXPECT_EQ(grid.GetDefaultCell(TRUE, FALSE), grid.GetCell(0, 1)->GetDefaultCell());
    EXPECT_EQ(grid.GetDefaultCell(FALSE, TRUE), grid.GetCell(1, 0)->GetDefaultCell());
}

TEST_F(GridCellTest, DefaultCellReportsReadOnlyButIgnoresStateAndData) {
    CGridDefaultCell cell;
    // Both setters are ignored. State reads back as GVIS_READONLY alone and data as 0.
    cell.SetState(GVIS_SELECTED);
    cell.SetData(5);
    EXPECT_EQ(static_cast<DWORD>(GVIS_READONLY), cell.GetState());
    EXPECT_FALSE(cell.IsReadOnly()) << "the test reads the stored state";
    EXPECT_EQ(0, cell.GetData());
    // The default format is checked as an exact value, so any change to the default alignment
    // flags shows here.
    EXPECT_EQ(0x8824u, cell.GetFormat());
    EXPECT_GT(cell.GetHeight(), 10) << "measured from the message font";
}

TEST_F(GridCellTest, DefaultCellSetFontNullChangesNothing) {
    CGridDefaultCell cell;
    LOGFONT before = *cell.GetFont();
    int width = cell.GetWidth();
    // Passing null to the default cell leaves its font and measured width exactly as they were.
    cell.SetFont(nullptr);
    EXPECT_EQ(0, std::memcmp(&before, cell.GetFont(), sizeof(LOGFONT)));
    EXPECT_EQ(width, cell.GetWidth());
}

TEST_F(GridCellTest, AssignmentCopiesResolvedValuesThroughTheSetters) {
    CGridCtrl grid(3, 3, 1, 0);
    CGridCellBase* source = grid.GetCell(1, 1);
    source->SetText("text");
    source->SetData(77);
    source->SetImage(2);
    CGridCell copy;
    // The copy takes the values the source reports (text, data, image and grid), while its font
    // stays the default one.
    copy = *source;
    EXPECT_STREQ("text", copy.GetText());
    EXPECT_EQ(77, copy.GetData());
    EXPECT_EQ(2, copy.GetImage());
    EXPECT_EQ(&grid, copy.GetGrid());
    EXPECT_TRUE(copy.IsDefaultFont());
    CGridDefaultCell target;
    target = *source;
    // A default cell ignores SetData, so copying into one leaves its data at 0.
    EXPECT_EQ(0, target.GetData()) << "a default cell keeps its data";
}

TEST_F(GridCellTest, OwnFontIsAPrivateCopy) {
    CGridCell cell;
    LOGFONT lf{};
    lf.lfHeight = -20;
    cell.SetFont(&lf);
    // Changing the caller's LOGFONT after SetFont does not reach the cell, which keeps its own
    // copy and builds a font object from it.
    lf.lfHeight = -5;
    EXPECT_EQ(-20, cell.GetFont()->lfHeight);
    EXPECT_NE(nullptr, cell.GetFontObject());
    // Unlike a default cell, a plain cell given null returns to the default font.
    cell.SetFont(nullptr);
    EXPECT_TRUE(cell.IsDefaultFont());
}

// Counts glibc heap bytes in use: ordinary allocated blocks plus mmapped ones.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A grid of a few thousand rows of short texts (a sitemap's priority, date and period)
// and one longer one: each cell costs its small cell object, the short texts nothing
// more, the long one its own block.
TEST_F(GridCellTest, CellsHoldingOnlyTextAndDataStaySmall) {
    constexpr int kRows = 2000;
    constexpr int kColumns = 5;
    // The grid starts with only its fixed row, so the measured growth covers just the data rows.
    CGridCtrl grid(1, kColumns, 1, 0);
    const std::size_t before = HeapInUse();
    grid.SetRowCount(kRows + 1);
    for (int row = 1; row <= kRows; ++row) {
        grid.SetItemText(row, 0, "http://127.0.0.1/p.html");
        grid.SetItemData(row, 0, row);
        grid.SetItemText(row, 1, "0.5");
        grid.SetItemText(row, 2, "2026-12-13");
        grid.SetItemText(row, 3, "weekly");
        grid.SetItemText(row, 4, "");
    }
    // The growth is spread over 10000 cells. An average of at most 100 bytes each leaves no room
    // for a separate heap block per short text.
    const std::size_t perCell = (HeapInUse() - before) / (kRows * kColumns);
    EXPECT_LE(perCell, 100u);
    EXPECT_STREQ("http://127.0.0.1/p.html", grid.GetItemText(kRows, 0));
    EXPECT_EQ(kRows, grid.GetItemData(kRows, 0));
    EXPECT_STREQ("2026-12-13", grid.GetItemText(kRows, 2));
}

TEST_F(GridCellTest, ColoursImageMarginAndFontSetAndClearedOnAPlainCell) {
    CGridCtrl grid(3, 3, 1, 0);
    CGridCellBase* cell = grid.GetCell(1, 1);
    ASSERT_NE(nullptr, cell);
    cell->SetTextClr(RGB(1, 2, 3));
    cell->SetBackClr(RGB(4, 5, 6));
    cell->SetImage(3);
    cell->SetMargin(9);
    EXPECT_EQ(RGB(1, 2, 3), cell->GetTextClr());
    EXPECT_EQ(RGB(4, 5, 6), cell->GetBackClr());
    EXPECT_EQ(3, cell->GetImage());
    EXPECT_EQ(9u, cell->GetMargin());
    // CLR_DEFAULT clears only the text colour, and the background keeps its value. Setting
    // kGridDefaultMargin makes the margin read back as the default cell's margin.
    cell->SetTextClr(CLR_DEFAULT);
    cell->SetImage(-1);
    cell->SetMargin(kGridDefaultMargin);
    EXPECT_EQ(CLR_DEFAULT, cell->GetTextClr());
    EXPECT_EQ(RGB(4, 5, 6), cell->GetBackClr());
    EXPECT_EQ(-1, cell->GetImage());
    EXPECT_EQ(grid.GetDefaultCell(FALSE, FALSE)->GetMargin(), cell->GetMargin());
    // Reset clears the background, font, editing state and text together.
    cell->Reset();
    EXPECT_EQ(CLR_DEFAULT, cell->GetBackClr());
    EXPECT_TRUE(cell->IsDefaultFont());
    EXPECT_FALSE(cell->IsEditing());
    EXPECT_EQ(nullptr, cell->GetEditWnd());
    EXPECT_STREQ("", cell->GetText());
}

TEST_F(GridCellTest, ASelectedUnfocusedCellIsFilledWithTheSelectionColour) {
    auto grid = MakeGrid(4, 3);
    // The cell's own red background must not show: a selected cell without focus is filled with
    // the fixed selection colour.
    grid->SetItemBkColour(2, 1, RGB(255, 0, 0));
    grid->SetItemState(2, 1, grid->GetItemState(2, 1) | GVIS_SELECTED);
    CRect rect;
    ASSERT_TRUE(grid->GetCellRect(2, 1, rect));
    EXPECT_EQ(RGB(0x66, 0x99, 0xCC), PixelAt(*grid, rect.left + 2, rect.top + 2))
        << "whatever the cell's own colour";
    ASSERT_TRUE(grid->GetCellRect(2, 2, rect));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), PixelAt(*grid, rect.left + 2, rect.top + 2));
}

TEST_F(GridCellTest, FixedCellsAreRaisedExceptInTheFocusRowAndColumn) {
    auto grid = MakeGrid(8, 4, 1, 1);
    // With focus at (5, 2), the headers of row 5 and column 2 paint flat, while all other headers
    // stay raised.
    grid->SetFocusCell(5, 2);
    CRect rect;
    ASSERT_TRUE(grid->GetCellRect(3, 0, rect));
    // A raised header has a highlight-coloured left edge. The pixel 3 rows down avoids the corner.
    EXPECT_EQ(GetSysColor(COLOR_3DHIGHLIGHT), PixelAt(*grid, rect.left, rect.top + 3))
        << "raised: light left edge";
    ASSERT_TRUE(grid->GetCellRect(5, 0, rect));
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), PixelAt(*grid, rect.left, rect.top + 3))
        << "the focus row's header is flat";
    ASSERT_TRUE(grid->GetCellRect(0, 2, rect));
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), PixelAt(*grid, rect.left + 3, rect.top))
        << "the focus column's header is flat";
    ASSERT_TRUE(grid->GetCellRect(0, 3, rect));
    EXPECT_EQ(GetSysColor(COLOR_3DHIGHLIGHT), PixelAt(*grid, rect.left + 3, rect.top));
}

// The sort arrow is a triangle: pointing up its base runs along the bottom, pointing
// down along the top; the corners of the base tell the direction.
TEST_F(GridCellTest, SortArrowPointsTheWayOfTheSort) {
    auto grid = MakeGrid(4, 3);
    grid->SetColumnWidth(1, 120);
    grid->SetRowHeight(0, 30);
    CRect rect;
    ASSERT_TRUE(grid->GetCellRect(0, 1, rect));
    // Geometry of the arrow as the cell computes it.
    CClientDC dc(grid.get());
    CFont* old = dc.SelectObject(grid->GetDefaultCell(TRUE, FALSE)->GetFontObject());
    int offset = dc.GetTextExtent("M", 1).cy - 4;
    dc.SelectObject(old);
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    int margin = static_cast<int>(grid->GetDefaultCell(TRUE, FALSE)->GetMargin());
    inner.DeflateRect(margin, 0);
    int x = inner.right - offset;
    int y = (inner.top - offset + inner.bottom) / 2;
    COLORREF shadow = GetSysColor(COLOR_3DSHADOW);

    grid->SetSortAscending(TRUE);
    grid->SetSortColumn(1);
    // The tip is at the middle column, offset/2 across. The base corner at x+1 is shadow-coloured
    // only on the base's row.
    EXPECT_EQ(shadow, PixelAt(*grid, x + offset / 2, y)) << "ascending: the tip is at the top";
    EXPECT_EQ(shadow, PixelAt(*grid, x + 1, y + offset)) << "ascending: the base is at the bottom";
    EXPECT_NE(shadow, PixelAt(*grid, x + 1, y));
    grid->SetSortAscending(FALSE);
    EXPECT_EQ(shadow, PixelAt(*grid, x + offset / 2, y + offset)) << "descending: the tip is at the bottom";
    EXPECT_EQ(shadow, PixelAt(*grid, x + 1, y)) << "descending: the base is at the top";
    EXPECT_NE(shadow, PixelAt(*grid, x + 1, y + offset));
    grid->SetSortColumn(2);
    // Once the sort moves to column 2, column 1's base corner is no longer drawn.
    EXPECT_NE(shadow, PixelAt(*grid, x + 1, y)) << "only the sort column has the arrow";
}

TEST_F(GridCellTest, MeasuringAWordBreakTextUsesDrawTextHeight) {
    auto grid = MakeGrid(3, 3);
    CGridCellBase* cell = grid->GetCell(1, 1);
    cell->SetFormat(DT_WORDBREAK);
    // With DT_WORDBREAK the newline starts a second line, so the measured height grows. With
    // DT_SINGLELINE one line measures as before.
    CSize two = cell->GetTextExtent("line\nline");
    CSize one = cell->GetTextExtent("line");
    EXPECT_GT(two.cy, one.cy) << "two lines are higher than one";
    cell->SetFormat(DT_SINGLELINE);
    EXPECT_EQ(one.cy, cell->GetTextExtent("line").cy);
}

} // namespace
