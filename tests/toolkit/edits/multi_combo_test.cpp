/*
 * Drives a multi-column combo box through its public calls and checks the rules it keeps: how many
 * texts a row needs, which column counts and widths are accepted, how cell texts are copied,
 * searched and selected by column, what switching the master column keeps, what a failed switch
 * leaves, and how the dropped list is sized and placed. Each test builds the combo with the
 * fixture's Make, which calls Create before SetColumnCount, then fills it with AddString and
 * destroys the window at its end. FailingCombo makes CB_ADDSTRING fail on cue, and ExposedCombo
 * reaches the combo's list box.
 */
#include "toolkit/edits/multi_combo.h"

#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;

// Refuses every CB_ADDSTRING once m_nAddsLeft reaches 0 (-1: never).
class FailingCombo : public COXMultiComboBox {
public:
    int m_nAddsLeft = -1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The post-decrement fails only the add that finds the count at 0 and leaves it at -1, so
        // later adds pass again. Starting from 1, the first add passes, the second returns CB_ERR
        // before the base combo sees it, and the third passes.
        if (message == CB_ADDSTRING && m_nAddsLeft >= 0 && m_nAddsLeft-- == 0)
            return CB_ERR;
        return COXMultiComboBox::WindowProc(message, wParam, lParam);
    }
};

class MultiComboTest : public CoolTest {
protected:
    // Owner-drawn with strings, so the combo's own list keeps one text per row that the tests read
    // back through CComboBox::GetLBText.
    static constexpr DWORD kStyle =
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;

    // Creates the combo 200 pixels wide, the width the drop-down tests compare against; the
    // default of 3 columns matches the three texts AddRows gives each row.
    void Make(COXMultiComboBox& combo, int nColumns = 3) {
        ASSERT_TRUE(combo.Create(kStyle, CRect(20, 20, 220, 200), &m_parent, 9));
        ASSERT_TRUE(combo.SetColumnCount(nColumns));
    }
    // Rows 0 to 2 hold a number, a name and an ordinal, so the tests can find and read them column
    // by column.
    static void AddRows(COXMultiComboBox& combo) {
        LPCTSTR rows[][3] = {{"1", "Alpha", "first"}, {"2", "Beta", "second"}, {"3", "Gamma", "third"}};
        for (auto& row : rows)
            ASSERT_GE(combo.AddString(row, 3), 0);
    }
};

// AddString refuses a row with more texts than columns, a row with no texts, and a row whose texts
// end before the master column. After SetMasterColumn(2), the row of three texts goes in at index
// 0, and the base list shows its third text.
TEST_F(MultiComboTest, RowsNeedTheirMasterTextAndNoMoreTextsThanColumns) {
    COXMultiComboBox combo;
    Make(combo);
    LPCTSTR texts[] = {"a", "b", "c", "d"};
    EXPECT_EQ(-1, combo.AddString(texts, 4)) << "more texts than columns";
    EXPECT_EQ(-1, combo.AddString(texts, 0));
    ASSERT_TRUE(combo.SetMasterColumn(2));
    EXPECT_EQ(-1, combo.AddString(texts, 2)) << "the texts do not reach the master column";
    EXPECT_EQ(0, combo.AddString(texts, 3));
    CString sText;
    combo.CComboBox::GetLBText(0, sText);
    EXPECT_EQ("c", sText) << "the combo's own list holds the master text";
    EXPECT_EQ(1, combo.GetCount());
    combo.DestroyWindow();
}

// With the master at column 1, a count of 1 and a count of -1 are both refused. A new fourth
// column starts 60 pixels wide. Index 4 lies past the four columns for reads, for the master and
// for widths, and column -1 sets every width at once.
TEST_F(MultiComboTest, ColumnCountsNotAboveTheMasterAreRefused) {
    COXMultiComboBox combo;
    Make(combo);
    ASSERT_TRUE(combo.SetMasterColumn(1));
    EXPECT_FALSE(combo.SetColumnCount(1));
    EXPECT_FALSE(combo.SetColumnCount(-1));
    EXPECT_TRUE(combo.SetColumnCount(3)) << "unchanged";
    EXPECT_TRUE(combo.SetColumnCount(4));
    EXPECT_EQ(60, combo.GetColumnWidth(3)) << "a new column's width";
    EXPECT_EQ(-1, combo.GetColumnWidth(4));
    EXPECT_FALSE(combo.SetMasterColumn(4));
    EXPECT_FALSE(combo.SetColumnWidth(4, 10));
    EXPECT_TRUE(combo.SetColumnWidth(-1, 25));
    EXPECT_EQ(25, combo.GetColumnWidth(0));
    EXPECT_EQ(25, combo.GetColumnWidth(3));
    combo.DestroyWindow();
}

// The buffer form returns the cell's whole length but copies at most size - 1 characters plus the
// terminator: 'second' is 6 long, and a buffer of 4 gets 'sec'. Row 3 and column 3 lie past the
// data and give -1. The CString form leaves the string empty for a missing row.
TEST_F(MultiComboTest, CellTextsCopyOnlyWhatTheBufferHolds) {
    COXMultiComboBox combo;
    Make(combo);
    AddRows(combo);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(6, combo.GetLBText(1, 2, buffer, 4)) << "the cell's whole length";
    EXPECT_STREQ("sec", buffer);
    char big[32];
    EXPECT_EQ(4, combo.GetLBText(1, 1, big, 32));
    EXPECT_STREQ("Beta", big);
    EXPECT_EQ(-1, combo.GetLBText(3, 0, big, 32));
    EXPECT_EQ(-1, combo.GetLBText(0, 3, big, 32));
    CString sText;
    combo.GetLBText(2, 2, sText);
    EXPECT_EQ("third", sText);
    combo.GetLBText(9, 2, sText);
    EXPECT_EQ("", sText);
    combo.DestroyWindow();
}

// Searches start after the given row, a start below 0 searches from the top, and no search wraps
// back to earlier rows. TRUE makes the match case-sensitive, so 'beta' in column 1 is found only
// without it. FindString matches a prefix, so 'th' finds 'third' in column 2, while an empty
// prefix and a column past the last find nothing.
TEST_F(MultiComboTest, FindingAndSelectingByColumn) {
    COXMultiComboBox combo;
    Make(combo);
    AddRows(combo);
    struct Case {
        int found;
        int expected;
    } cases[] = {
        {combo.FindStringExact(-5, 1, "beta", FALSE), 1},
        {combo.FindStringExact(0, 1, "beta", TRUE), -1},
        {combo.FindStringExact(2, 1, "Beta", TRUE), -1},  // no wrapping around
        {combo.FindStringExact(0, 3, "Beta", FALSE), -1},
        {combo.FindString(-7, 2, "th", FALSE), 2},
        {combo.FindString(0, 1, "al", FALSE), -1},  // after row 0, no wrap
        {combo.FindString(-1, 1, "", FALSE), -1},
        {combo.FindString(-1, 1, "GA", TRUE), -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].expected, cases[i].found) << "case " << i;
    // 'THIRD' matches row 2's column-2 text here without regard to case and selects that row; a
    // text found in no row returns -1.
    EXPECT_EQ(2, combo.SelectString(-1, 2, "THIRD"));
    EXPECT_EQ(2, combo.GetCurSel());
    EXPECT_EQ(-1, combo.SelectString(-1, 2, "fourth"));
    combo.DestroyWindow();
}

// Row 1 is selected and carries item data when the master moves to column 2. Afterwards the
// selection still points at that row, its list text becomes its column-2 text, and its column-1
// cell and item data are kept.
TEST_F(MultiComboTest, SwitchingTheMasterKeepsTheSelectedRowAndItsData) {
    COXMultiComboBox combo;
    Make(combo);
    AddRows(combo);
    ASSERT_NE(CB_ERR, combo.SetItemData(1, 0xBEEF));
    EXPECT_EQ(0xBEEFu, combo.GetItemData(1));
    combo.SetCurSel(1);
    ASSERT_TRUE(combo.SetMasterColumn(2));
    CString sText;
    combo.CComboBox::GetLBText(combo.GetCurSel(), sText);
    EXPECT_EQ("second", sText);
    combo.GetLBText(combo.GetCurSel(), 1, sText);
    EXPECT_EQ("Beta", sText);
    EXPECT_EQ(0xBEEFu, combo.GetItemData(combo.GetCurSel()));
    combo.DestroyWindow();
}

// With m_nAddsLeft at 1, the first row re-added passes and the second fails during
// SetMasterColumn(1). The call then returns FALSE, the master stays 0, and all three rows come
// back with their column-0 list text, their cells and row 2's item data.
TEST_F(MultiComboTest, AFailedMasterSwitchRebuildsEveryRowUnderTheOldMaster) {
    FailingCombo combo;
    Make(combo);
    AddRows(combo);
    combo.SetItemData(2, 7);
    combo.m_nAddsLeft = 1;  // the second row re-added fails
    EXPECT_FALSE(combo.SetMasterColumn(1));
    EXPECT_EQ(0, combo.GetMasterColumn());
    ASSERT_EQ(3, combo.GetCount()) << "no row lost";
    CString sText;
    combo.CComboBox::GetLBText(2, sText);
    EXPECT_EQ("3", sText);
    combo.GetLBText(2, 2, sText);
    EXPECT_EQ("third", sText);
    EXPECT_EQ(7u, combo.GetItemData(2));
    combo.DestroyWindow();
}

// Widths of 20 give 60 in all, yet with fit-to-size the dropped width stays at least the combo's
// 200. At 100 each it reaches 300, and turning fit-to-size off gives back the combo's 200.
TEST_F(MultiComboTest, FitToSizeKeepsTheDropDownAtLeastAsWideAsTheCombo) {
    COXMultiComboBox combo;
    Make(combo);
    AddRows(combo);
    combo.SetColumnWidth(-1, 20);
    combo.SetFitToSize(TRUE);
    EXPECT_GE(combo.GetDroppedWidth(), 200) << "columns of 60 pixels in all in a combo of 200";
    combo.SetColumnWidth(-1, 100);
    EXPECT_GE(combo.GetDroppedWidth(), 300);
    combo.SetFitToSize(FALSE);
    EXPECT_EQ(200, combo.GetDroppedWidth());
    combo.DestroyWindow();
}

// The dropped list of a combo that keeps the height it is given still shows whole rows,
// and a list wider than the room to the screen's right edge is moved back onto the screen.
class ExposedCombo : public COXMultiComboBox {
  public:
    HWND List() const { return m_listBox.m_hWnd; }
    BOOL HorzBar() const { return m_listBox.m_bHorzScrollBar; }
};

// Each case creates a combo with CBS_NOINTEGRALHEIGHT and 30 rows of 17 pixels, then drops it and
// measures the list. Its height, less borders and any horizontal bar, must be a whole number of
// rows no higher than the height given, and its right edge must stay on the screen.
TEST_F(MultiComboTest, TheDroppedListShowsWholeRowsWithinTheScreen) {
    constexpr int kRowHeight = 17;
    const int nScreen = ::GetSystemMetrics(SM_CXSCREEN);
    // The top and bottom borders are taken off both the given and the shown height before dividing
    // by the row height.
    const int nBorders = 2 * ::GetSystemMetrics(SM_CYBORDER);
    struct Case {
        const char* what;
        int nLeft;      // of the combo, in the parent
        BOOL bFit;      // drop-down as wide as the columns
        bool bPastEdge; // the list would pass the screen's right edge
    } cases[] = {
        {"a list under the combo", 20, FALSE, false},
        {"a list wider than the room to the right", 240, TRUE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExposedCombo combo;
        ASSERT_TRUE(combo.Create(kStyle | CBS_NOINTEGRALHEIGHT, CRect(c.nLeft, 20, c.nLeft + 200, 200),
                                 &m_parent, 9));
        ASSERT_TRUE(combo.SetColumnCount(3));
        // For a fixed owner-drawn combo, index 0 sets the height shared by every list row, the 17
        // that the modulo checks divide by.
        combo.SetItemHeight(0, kRowHeight);
        for (int i = 0; i < 30; ++i) {
            CString text;
            text.Format("row %d", i);
            LPCTSTR row[] = {text, text, text};
            ASSERT_GE(combo.AddString(row, 3), 0);
        }
        if (c.bFit) {
            // Three columns of a third of the screen each make the columns about as wide as the
            // screen, so with fit-to-size the list needs the horizontal bar and, starting at the
            // combo's left, would pass the right edge.
            combo.SetColumnWidth(-1, nScreen / 3);
            combo.SetFitToSize(TRUE);
        }
        CRect rectDropped;
        combo.SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rectDropped));
        // Checked first so that the whole-row check below can pass only if the list was resized,
        // not because the given height already held whole rows.
        ASSERT_NE(0, (rectDropped.Height() - nBorders) % kRowHeight)
            << "the height given must not hold whole rows";
        combo.ShowDropDown(TRUE);
        Pump();
        ASSERT_NE(nullptr, combo.List()) << "the list is taken over when it is first coloured";
        const CRect rectList = WindowRect(combo.List());
        // The bar's height is taken off only when the list shows the bar.
        const int nHorzBar = combo.HorzBar() ? ::GetSystemMetrics(SM_CYHSCROLL) : 0;
        EXPECT_EQ(c.bFit, combo.HorzBar()) << "columns as wide as the screen need the horizontal bar";
        const int nRows = rectList.Height() - nBorders - nHorzBar;
        EXPECT_EQ(0, nRows % kRowHeight)
            << "list " << rectList.Height() << " pixels high, rows " << kRowHeight;
        EXPECT_LE(rectList.Height(), rectDropped.Height());
        EXPECT_LE(rectList.right, nScreen) << "list from " << rectList.left << " to " << rectList.right;
        if (c.bPastEdge) {
            // A list moved back from the edge is expected to end at the edge, or to start at 0
            // when it is wider than the whole screen.
            EXPECT_EQ(std::max(0, nScreen - rectList.Width()), rectList.left);
        }
        combo.ShowDropDown(FALSE);
        combo.DestroyWindow();
        Pump();
    }
}

}  // namespace
