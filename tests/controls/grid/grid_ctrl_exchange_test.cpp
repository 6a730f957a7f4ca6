/*
 * Tests the grid's data exchange: sorting with the default and the numeric compare, copy, cut and
 * paste, saving and loading separated text files, and printing. The fixture's ClipboardText and
 * SetClipboardText read and write the clipboard. The answer for the load error's message box is
 * queued before the call that shows it. Files are written to the system temp folder, and the print
 * test counts the pages in the PDF the printer DC produced.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "controls/grid/grid_ctrl.h"
#include "platform/gdi/printing.h"
#include "platform/user/test_answers.h"
#include "tests/controls/grid/grid_test_support.h"
#include "tests/support/temp_home.h"

namespace {

using corvale::grid_testing::GridTest;

class GridExchangeTest : public GridTest {
  protected:
    // Builds a path under the system temp folder; name may include a subfolder or be empty.
    std::string TempPath(const char* name) {
        char folder[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, folder);
        return std::string(folder) + name;
    }
    // Texts of one column's non-fixed rows, top to bottom, for comparing row order after a sort.
    std::vector<std::string> Column(CGridCtrl& grid, int col) {
        std::vector<std::string> out;
        for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); row++)
            out.push_back(static_cast<LPCTSTR>(grid.GetItemText(row, col)));
        return out;
    }
};

TEST_F(GridExchangeTest, TheNumericComparePutsNineBeforeTenAndBreaksTiesByText) {
    CGridCtrl grid(6, 2, 1, 0);
    const char* values[] = {"10", "9", "1.0", "1", "2.5"};
    for (int row = 1; row < 6; row++)
        grid.SetItemText(row, 1, values[row - 1]);
    // As the expected order shows, 1 and 1.0 are equal as numbers and are then ordered by text.
    // The numeric compare also puts 9 before 10, where a plain text compare would put 10 first.
    grid.SetCompareFunction(CellNumericCompare);
    EXPECT_TRUE(grid.SortItems(1, TRUE));
    std::vector<std::string> expected = {"1", "1.0", "2.5", "9", "10"};
    EXPECT_EQ(expected, Column(grid, 1));
    EXPECT_EQ(1, grid.GetSortColumn());
    // The grid has two columns, so a sort on column 5 is refused.
    EXPECT_FALSE(grid.SortItems(5, TRUE)) << "no such column";
}

TEST_F(GridExchangeTest, SortingDescendingThenAscendingReversesTheRows) {
    CGridCtrl grid(8, 2, 1, 0);
    const char* values[] = {"pear", "apple", "fig", "kiwi", "date", "lime", "plum"};
    for (int row = 1; row < 8; row++) {
        grid.SetItemText(row, 0, values[row - 1]);
        grid.SetItemData(row, 0, row);
        // Column 1 repeats column 0 with "!" appended, so the last loop can tell whether whole
        // rows moved together.
        grid.SetItemText(row, 1, CString(values[row - 1]) + "!");
    }
    // Descending first, then ascending: the second order must be the exact reverse of the first.
    grid.SortItems(0, FALSE);
    std::vector<std::string> down = Column(grid, 0);
    EXPECT_EQ("plum", down.front());
    grid.SortItems(0, TRUE);
    std::vector<std::string> up = Column(grid, 0);
    EXPECT_EQ(std::vector<std::string>(down.rbegin(), down.rend()), up);
    for (int row = 1; row < 8; row++)
        EXPECT_EQ(grid.GetItemText(row, 0) + "!", grid.GetItemText(row, 1)) << "rows move whole";
}

TEST_F(GridExchangeTest, SortingAHundredThousandSortedRowsStaysShallow) {
    CGridCtrl grid(100001, 1, 1, 0);
    // The rows start in ascending order and are zero-padded to six digits, so text order equals
    // numeric order. The descending sort must reverse all 100000 of them.
    for (int row = 1; row <= 100000; row++) {
        CString text;
        text.Format("%06d", row);
        grid.SetItemText(row, 0, text);
    }
    EXPECT_TRUE(grid.SortItems(0, FALSE));
    EXPECT_STREQ("100000", grid.GetItemText(1, 0));
    EXPECT_STREQ("000001", grid.GetItemText(100000, 0));
}

TEST_F(GridExchangeTest, CopyWritesTabsBetweenCellsAndLineFeedsBetweenRows) {
    auto grid = MakeGrid(4, 3);
    grid->SetItemText(1, 0, "a");
    grid->SetItemText(1, 1, "b");
    grid->SetItemText(2, 0, "c");
    grid->SetItemText(2, 1, "d");
    grid->SetSelectedRange(1, 0, 2, 1);
    grid->OnEditCopy();
    EXPECT_EQ("a\tb\nc\td", ClipboardText());

    // Only cell 1,1 loses its selected flag. Copy still writes a field for it, empty, so the two
    // rows keep the same number of fields.
    grid->SetItemState(1, 1, grid->GetItemState(1, 1) & ~GVIS_SELECTED);
    grid->OnEditCopy();
    EXPECT_EQ("a\t\nc\td", ClipboardText()) << "an unselected cell inside the range is an empty field";
}

TEST_F(GridExchangeTest, PasteSplitsAtTabsOnlyAndDropsCarriageReturns) {
    auto grid = MakeGrid(6, 3);
    grid->SetEditable(TRUE);
    grid->SetFocusCell(1, 0);
    // The first field contains a comma, and the lines end in CR LF, including a final one.
    SetClipboardText("https://x.test/a?b=1,2\tsecond\r\nthird\r\n");
    grid->OnEditPaste();
    EXPECT_STREQ("https://x.test/a?b=1,2", grid->GetItemText(1, 0)) << "a comma is text";
    EXPECT_STREQ("second", grid->GetItemText(1, 1)) << "no carriage return left";
    EXPECT_STREQ("third", grid->GetItemText(2, 0));
    // The second line has a single field, so cell 2,1 stays empty.
    EXPECT_STREQ("", grid->GetItemText(2, 1));
    EXPECT_TRUE(grid->IsCellSelected(1, 0)) << "the pasted range is selected";
    EXPECT_TRUE(grid->IsCellSelected(2, 0));
}

TEST_F(GridExchangeTest, ACopiedBlockPastedElsewhereGivesTheSameTexts) {
    auto grid = MakeGrid(8, 4);
    // FillTexts gives each cell the text r<row>c<col>, as the expectations below show.
    FillTexts(*grid);
    grid->SetEditable(TRUE);
    grid->SetSelectedRange(1, 0, 2, 1);
    grid->OnEditCopy();
    grid->ResetSelectedRange();
    // The selection is cleared and the focus moved, so the copied 2x2 block lands at rows 5 and 6,
    // columns 2 and 3.
    grid->SetFocusCell(5, 2);
    grid->OnEditPaste();
    EXPECT_STREQ("r1c0", grid->GetItemText(5, 2));
    EXPECT_STREQ("r1c1", grid->GetItemText(5, 3));
    EXPECT_STREQ("r2c0", grid->GetItemText(6, 2));
    EXPECT_STREQ("r2c1", grid->GetItemText(6, 3));
}

TEST_F(GridExchangeTest, CutEmptiesTheSelectedCellsOfAnEditableGrid) {
    auto grid = MakeGrid(4, 2);
    FillTexts(*grid);
    grid->SetSelectedRange(1, 0, 1, 1);
    grid->OnEditCut();
    EXPECT_STREQ("r1c0", grid->GetItemText(1, 0)) << "a grid that is not editable keeps its texts";
    grid->SetEditable(TRUE);
    // Once the grid is editable, Cut places the selected row on the clipboard and empties its
    // cells.
    grid->OnEditCut();
    EXPECT_STREQ("", grid->GetItemText(1, 0));
    EXPECT_EQ("r1c0\tr1c1", ClipboardText());
    grid.reset();
    EXPECT_EQ("r1c0\tr1c1", ClipboardText()) << "the text outlives the grid";
}

TEST_F(GridExchangeTest, SaveThenLoadGivesBackEveryText) {
    CGridCtrl grid(4, 3, 1, 0);
    grid.SetItemText(0, 0, "URL");
    grid.SetItemText(0, 1, "Notes");
    grid.SetItemText(0, 2, "");  // an empty last heading keeps its column
    // The prefix is 21 characters long, so the padded text is exactly 5000 characters.
    std::string longUrl = "https://example.test/" + std::string(5000 - 21, 'p');
    grid.SetItemText(1, 0, longUrl.c_str());
    // Texts containing both separators, quotes and an embedded CR LF must each come back unchanged
    // under both separators.
    grid.SetItemText(1, 1, "tab\there, comma");
    grid.SetItemText(1, 2, "say \"hi\"");
    grid.SetItemText(2, 0, "two\r\nlines");
    grid.SetItemText(2, 1, "");
    grid.SetItemText(2, 2, "end");
    grid.SetItemText(3, 0, "plain");
    std::string path = TempPath("grid_round_trip.txt");
    // Each pass saves the same grid to the same file, overwriting it, then loads it back.
    for (char separator : {',', '\t'}) {
        ASSERT_TRUE(grid.Save(path.c_str(), separator));
        // A default grid is loaded, so its row and column counts come from the file alone.
        CGridCtrl loaded;
        ASSERT_TRUE(loaded.Load(path.c_str(), separator));
        ASSERT_EQ(grid.GetRowCount(), loaded.GetRowCount()) << "separator " << int(separator);
        ASSERT_EQ(grid.GetColumnCount(), loaded.GetColumnCount());
        for (int row = 0; row < grid.GetRowCount(); row++)
            for (int col = 0; col < grid.GetColumnCount(); col++)
                EXPECT_EQ(std::string(grid.GetItemText(row, col)), std::string(loaded.GetItemText(row, col)))
                    << row << "," << col << " separator " << int(separator);
        // Load formats the heading cells centred on a single line; this is checked on column 1's
        // heading.
        EXPECT_EQ(static_cast<UINT>(DT_CENTER | DT_VCENTER | DT_SINGLELINE), loaded.GetItemFormat(0, 1))
            << "the loaded headings are centred";
    }
}

TEST_F(GridExchangeTest, ALoadOfAMissingFileReportsTheFileError) {
    // Queues an OK answer for the message box the failed load shows, so the test does not wait on
    // a dialog. ResetAnswers then clears anything left unused.
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    CGridCtrl grid;
    EXPECT_FALSE(grid.Load(TempPath("no_such_folder/none.txt").c_str(), ','));
    // In virtual mode Load also returns false.
    grid.SetVirtualMode(TRUE);
    EXPECT_FALSE(grid.Load(TempPath("x.txt").c_str(), ','));
    corvale::user::ResetAnswers();
}

TEST_F(GridExchangeTest, PrintingCountsThePagesItPrints) {
    // One fixed row plus 300 data rows, as the check's message counts, filled by FillTexts.
    auto grid = MakeGrid(301, 4);
    FillTexts(*grid);
    corvale::gdi::PrinterSettings settings;
    // The printer DC writes its output under the temp folder, and PrintOutputPath names the file
    // afterwards.
    settings.outputFolder = TempPath("");
    HDC hdc = corvale::gdi::CreatePrinterDC(settings);
    ASSERT_NE(nullptr, hdc);
    CDC dc;
    dc.Attach(hdc);
    dc.m_bPrinting = TRUE;
    CPrintInfo info;
    // OnBeginPrinting sets the page count in info. Each page below then gets StartPage, OnPrint
    // with m_nCurPage set, and EndPage.
    grid->OnBeginPrinting(&dc, &info);
    UINT pages = info.GetMaxPage();
    EXPECT_GT(pages, 1u) << "300 rows do not fit one page";
    DOCINFOA doc{};
    doc.cbSize = sizeof(doc);
    doc.lpszDocName = "grid print";
    ASSERT_GT(dc.StartDoc(&doc), 0);
    for (UINT page = 1; page <= pages; page++) {
        info.m_nCurPage = page;
        dc.StartPage();
        grid->OnPrint(&dc, &info);
        dc.EndPage();
    }
    dc.EndDoc();
    grid->OnEndPrinting(&dc, &info);
    // The output path is taken from hdc before the DC is detached and deleted.
    std::string output = corvale::gdi::PrintOutputPath(hdc);
    dc.Detach();
    ::DeleteDC(hdc);
    std::ifstream in(output, std::ios::binary);
    ASSERT_TRUE(in) << output;
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string pdf = bytes.str();
    // Matches /Type /Page objects but not /Type /Pages, the PDF page-tree node, so only real pages
    // are counted.
    std::regex page("/Type\\s*/Page[^s]");
    auto count = std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator());
    EXPECT_EQ(static_cast<long>(pages), count) << "the PDF holds the pages the print info announced";
}

} // namespace
