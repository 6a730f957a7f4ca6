/*
 * Tests the tip window a grid shows over a cell whose text is cut off. Hovering such a cell shows
 * the tip aligned with the cell and holding mouse capture, while a fitting text shows none.
 * Presses on the tip reach the cell beneath as clicks and double clicks. GridWithTexts narrows
 * column 1 so the texts of rows 2 and 4 overflow while row 3 fits, and HoverOver moves the
 * injected pointer and then pumps so the grid can react.
 */
#include <gtest/gtest.h>

#include "controls/grid/grid_ctrl.h"
#include "platform/user/input_injection.h"
#include "tests/controls/grid/grid_test_support.h"

namespace {

using corvale::grid_testing::GridTest;
using namespace corvale::user;

class TitleTipTest : public GridTest {
  protected:
    // The tip is found as a top-level window by its class name, not among the grid's children.
    HWND Tip() { return ::FindWindowA(TITLETIP_CLASSNAME, nullptr); }
    bool TipShown() {
        HWND tip = Tip();
        return tip && ::IsWindowVisible(tip);
    }
    void HoverOver(CGridCtrl& grid, CPoint client) {
        InjectMouseMove(ScreenPointOf(grid.m_hWnd, client));
        Pump();
    }
    std::unique_ptr<CGridCtrl> GridWithTexts() {
        auto grid = MakeGrid(6, 3);
        // At 60 pixels, the long texts on rows 2 and 4 are cut off while "ok" on row 3 fits.
        grid->SetColumnWidth(1, 60);
        grid->SetItemText(2, 1, "a text far too long for its narrow cell");
        grid->SetItemText(3, 1, "ok");
        grid->SetItemText(4, 1, "another text far too long for its cell");
        grid->SetFocus();
        return grid;
    }
};

TEST_F(TitleTipTest, ACutOffTextShowsTheTipOverItsCell) {
    auto grid = GridWithTexts();
    HoverOver(*grid, CellCentre(*grid, 2, 1));
    ASSERT_TRUE(TipShown());
    CRect tipRect, cellRect;
    ::GetWindowRect(Tip(), tipRect);
    grid->GetCellRect(2, 1, cellRect);
    grid->ClientToScreen(cellRect);
    EXPECT_EQ(cellRect.left, tipRect.left);
    EXPECT_GT(tipRect.Width(), cellRect.Width()) << "as wide as the text";
    // Mouse capture by the tip is how it keeps seeing the pointer, which is why moving off the
    // cell can hide it.
    EXPECT_EQ(Tip(), ::GetCapture()) << "the tip follows the mouse";
    HoverOver(*grid, CellCentre(*grid, 4, 2));
    EXPECT_FALSE(TipShown()) << "leaving the cell hides it";
}

TEST_F(TitleTipTest, AFittingTextShowsNoTip) {
    auto grid = GridWithTexts();
    HoverOver(*grid, CellCentre(*grid, 3, 1));
    EXPECT_FALSE(TipShown());
}

TEST_F(TitleTipTest, AClickGoesThroughTheTipToTheCell) {
    auto grid = GridWithTexts();
    HoverOver(*grid, CellCentre(*grid, 2, 1));
    ASSERT_TRUE(TipShown());
    ClickAt(grid->m_hWnd, CellCentre(*grid, 2, 1));
    Pump();
    EXPECT_EQ(CCellID(2, 1), grid->GetFocusCell());
    // Exactly one code -2 notice must arrive, showing that the press passed through the tip to the
    // grid once.
    EXPECT_EQ(1u, NoticesOf(-2).size()) << corvale::grid_testing::Describe(s_notices);
}

TEST_F(TitleTipTest, TwoClicksThroughTheTipAreADoubleClick) {
    auto grid = GridWithTexts();
    CPoint centre = CellCentre(*grid, 2, 1);
    HoverOver(*grid, centre);
    ASSERT_TRUE(TipShown());
    ClickAt(grid->m_hWnd, centre);
    Pump();
    // Moving one pixel brings the tip back after the first click. The second press lands near the
    // first, so the grid must take the pair as a double click on cell (2, 1).
    HoverOver(*grid, centre + CPoint(1, 0));
    ASSERT_TRUE(TipShown()) << "the tip is back under the pointer";
    ClickAt(grid->m_hWnd, centre + CPoint(1, 0));
    Pump();
    ASSERT_EQ(1u, NoticesOf(-3).size()) << corvale::grid_testing::Describe(s_notices);
    EXPECT_EQ(2, NoticesOf(-3)[0].row);
    EXPECT_EQ(1, NoticesOf(-3)[0].col);
}

// A second press is a double click only near the first: presses on two rows in quick
// succession, each through the tip of its own cut-off text, are two clicks, also with
// Ctrl held to pick rows one by one.
TEST_F(TitleTipTest, QuickPressesOnTwoRowsAreTwoClicks) {
    // Runs the same two presses twice on a fresh grid each time, once plain and once with Ctrl
    // held through both.
    for (unsigned modifiers : {unsigned{kNoModifier}, unsigned{kCtrl}}) {
        auto grid = GridWithTexts();
        // The grid is editable, so a press on an already focused cell could open an editor; the
        // checks below require that none opens.
        grid->SetEditable(TRUE);
        // Clearing after setup leaves only the notices caused by the two presses.
        s_notices.clear();
        if (modifiers & kCtrl)
            InjectKey(VK_CONTROL, true);
        for (int row : {2, 4}) {
            HoverOver(*grid, CellCentre(*grid, row, 1));
            ASSERT_TRUE(TipShown()) << "row " << row;
            ClickAt(grid->m_hWnd, CellCentre(*grid, row, 1));
            Pump();
        }
        if (modifiers & kCtrl)
            InjectKey(VK_CONTROL, false);
        Pump();
        const char* what = modifiers ? "with Ctrl" : "plain";
        EXPECT_TRUE(NoticesOf(-3).empty()) << what << ": " << corvale::grid_testing::Describe(s_notices);
        EXPECT_TRUE(NoticesOf(static_cast<int>(GVN_BEGINLABELEDIT)).empty()) << what << ": no editor opens";
        // Two separate code -2 notices and focus ending on row 4 show that each press was handled
        // as a click of its own.
        EXPECT_EQ(2u, NoticesOf(-2).size()) << what << ": " << corvale::grid_testing::Describe(s_notices);
        EXPECT_EQ(CCellID(4, 1), grid->GetFocusCell()) << what;
    }
}

} // namespace
