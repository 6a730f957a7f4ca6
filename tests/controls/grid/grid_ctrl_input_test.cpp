/*
 * Drives the grid with injected mouse and keyboard input and checks the notices its parent
 * receives, the focus and the selection. Areas covered are in-place editing, border dragging,
 * header sorting, very large row counts and long selections that call an owner between steps.
 * Injected key presses take effect once Pump runs the message loop, so most key checks follow a
 * Pump. The fixture records parent notices in s_notices and answers them through s_answer, and
 * NoticesOf picks notices out by code.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/grid/grid_ctrl.h"
#include "platform/core/clock.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_spy.h"
#include "tests/controls/grid/grid_test_support.h"

namespace {

using corvale::grid_testing::GridNotice;
using corvale::grid_testing::GridTest;
using corvale::grid_testing::kGridId;
using namespace corvale::user;

// Notice codes as the fixture records them, compared against the entries of s_notices and
// NoticesOf.
constexpr int kSelChanging = -100;
constexpr int kSelChanged = -101;
constexpr int kClick = -2;
constexpr int kRightClick = -5;
constexpr int kBeginEdit = -105;
constexpr int kEndEdit = -106;

class GridInputTest : public GridTest {
  protected:
    // A 10x3 grid filled by FillTexts and made editable, the starting point of the editing tests.
    std::unique_ptr<CGridCtrl> EditableGrid() {
        auto grid = MakeGrid(10, 3);
        FillTexts(*grid);
        grid->SetEditable(TRUE);
        return grid;
    }
    // The open in-place editor is the grid's child with id IDC_INPLACE_CONTROL; null means no
    // editor is open.
    HWND Editor(CGridCtrl& grid) { return ::GetDlgItem(grid.m_hWnd, IDC_INPLACE_CONTROL); }
    // Reads up to 255 characters of a window's text into a zeroed buffer.
    std::string Text(HWND hwnd) {
        char buffer[256] = {};
        ::GetWindowTextA(hwnd, buffer, sizeof(buffer));
        return buffer;
    }
};

TEST_F(GridInputTest, AClickOnADataCellNotifiesThenPostsTheCommand) {
    auto grid = MakeGrid(10, 3);
    Click(*grid, CellCentre(*grid, 2, 1));
    // Order matters: selection changing, then changed, then the click notice, then a WM_COMMAND to
    // the parent.
    std::vector<GridNotice> expected = {
        {WM_NOTIFY, kGridId, kSelChanging, 2, 1},
        {WM_NOTIFY, kGridId, kSelChanged, 2, 1},
        {WM_NOTIFY, kGridId, kClick, 2, 1},
        {WM_COMMAND, kGridId, 0},
    };
    EXPECT_EQ(expected, s_notices) << corvale::grid_testing::Describe(s_notices);
    EXPECT_EQ(CCellID(2, 1), grid->GetFocusCell());
    EXPECT_TRUE(grid->IsCellSelected(2, 1));
}

TEST_F(GridInputTest, DownMovesTheFocusAndSelectsTheNewRow) {
    auto grid = MakeGrid(10, 3);
    Click(*grid, CellCentre(*grid, 2, 1));
    // The click's notices are cleared so only those caused by the key are compared.
    s_notices.clear();
    PressKey(VK_DOWN);
    Pump();
    std::vector<GridNotice> expected = {
        {WM_NOTIFY, kGridId, kSelChanging, 3, 1},
        {WM_NOTIFY, kGridId, kSelChanged, 3, 1},
    };
    EXPECT_EQ(expected, s_notices) << corvale::grid_testing::Describe(s_notices);
    EXPECT_EQ(CCellID(3, 1), grid->GetFocusCell());
    for (int col = 0; col < 3; col++)
        EXPECT_TRUE(grid->IsCellSelected(3, col)) << "the whole row";
    EXPECT_FALSE(grid->IsCellSelected(2, 1));
    // Shift+Down from row 3 extends the selection to row 4 and keeps row 3, across every column.
    PressKey(VK_DOWN, kShift);
    Pump();
    EXPECT_TRUE(grid->IsCellSelected(3, 0)) << "Shift extends from the anchor row";
    EXPECT_TRUE(grid->IsCellSelected(4, 2));
}

// A user who never takes the mouse: the arrows select as they do after a click, and a
// letter starts an edit.
TEST_F(GridInputTest, AGridTheMouseNeverTouchedTakesItsKeys) {
    auto grid = EditableGrid();
    // Focus and the focus cell are set directly without any click, so the keys reach a grid the
    // mouse has never touched.
    grid->SetFocus();
    grid->SetFocusCell(1, 0);
    PressKey(VK_DOWN);
    Pump();
    EXPECT_EQ(CCellID(2, 0), grid->GetFocusCell());
    EXPECT_TRUE(grid->IsCellSelected(2, 0)) << "Down selects the row it moves to";
    PressKey('Q');
    Pump();
    ASSERT_NE(Editor(*grid), nullptr) << "a letter starts an edit";
    // The editor holds the letter in lower case, as no Shift was pressed.
    EXPECT_EQ("q", Text(Editor(*grid)));
}

TEST_F(GridInputTest, TypingALetterOpensAnEditorHoldingOnlyThatLetter) {
    auto grid = EditableGrid();
    Click(*grid, CellCentre(*grid, 2, 1));
    s_notices.clear();
    TypeText("q");
    Pump();
    // Exactly one begin-edit notice, for the row of the typed cell.
    ASSERT_EQ(1u, NoticesOf(kBeginEdit).size());
    EXPECT_EQ(2, NoticesOf(kBeginEdit)[0].row);
    HWND editor = Editor(*grid);
    ASSERT_NE(nullptr, editor) << "an edit with control id 8";
    EXPECT_EQ("q", Text(editor));
    EXPECT_TRUE(grid->IsItemEditing(2, 1));
}

TEST_F(GridInputTest, EnterEndsTheEditThroughTheGridToTheParent) {
    auto grid = EditableGrid();
    Click(*grid, CellCentre(*grid, 2, 1));
    TypeText("new");
    Pump();
    s_notices.clear();
    // The spy watches the grid's own window, so it also sees what the editor sends to the grid,
    // not only what reaches the parent.
    MessageSpy spy;
    spy.Watch(grid->m_hWnd);
    PressKey(VK_RETURN);
    Pump();
    bool fromEditor = false;
    // A WM_NOTIFY whose wParam is the editor's id shows the end of the edit passing from the
    // editor to the grid.
    for (const SpyMessage& m : spy.Messages())
        if (m.message == WM_NOTIFY && m.wParam == IDC_INPLACE_CONTROL)
            fromEditor = true;
    EXPECT_TRUE(fromEditor) << "the editor reports to the grid with its own id";
    ASSERT_EQ(1u, NoticesOf(kEndEdit).size());
    EXPECT_EQ(2, NoticesOf(kEndEdit)[0].row);
    EXPECT_STREQ("new", grid->GetItemText(2, 1));
    EXPECT_EQ(nullptr, Editor(*grid)) << "the editor closed itself";
    EXPECT_FALSE(grid->IsItemEditing(2, 1));
}

TEST_F(GridInputTest, AParentRefusingTheEditGetsTheOldTextBack) {
    auto grid = EditableGrid();
    // The parent answers -1 to the end-edit notice and 0 to every other, and the grid must then
    // keep the cell's old text.
    s_answer = [](const NMHDR* header) -> LRESULT {
        return static_cast<int>(header->code) == kEndEdit ? -1 : 0;
    };
    Click(*grid, CellCentre(*grid, 2, 1));
    TypeText("refused");
    // The typed text and Enter are queued first, and one Pump handles them in order.
    PressKey(VK_RETURN);
    Pump();
    EXPECT_STREQ("r2c1", grid->GetItemText(2, 1));
}

// A grid that notes the key each end-of-edit report from its editor carries.
class KeyNotingGrid : public CGridCtrl {
  public:
    // The item lParam of each end-label-edit notice from the editor, in order of arrival.
    std::vector<LPARAM> exitKeys;

  protected:
    // Notes only notices whose wParam is the editor's id, then forwards every notice to
    // CGridCtrl::OnNotify so the grid's handling is unchanged.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        if (wParam == IDC_INPLACE_CONTROL && header->code == GVN_ENDLABELEDIT)
            exitKeys.push_back(reinterpret_cast<const GV_DISPINFO*>(lParam)->item.lParam);
        return CGridCtrl::OnNotify(wParam, lParam, pResult);
    }
};

TEST_F(GridInputTest, EscapePutsTheOldTextBackAndReportsKey27) {
    KeyNotingGrid grid;
    grid.SetRowCount(5);
    grid.SetColumnCount(3);
    grid.SetFixedRowCount(1);
    // Built by hand to use the subclass; it is created under the fixture's parent with the same
    // kGridId the notice checks use.
    ASSERT_TRUE(grid.Create(CRect(10, 10, 410, 310), &m_parentWnd, corvale::grid_testing::kGridId));
    FillTexts(grid);
    grid.SetEditable(TRUE);
    Click(grid, CellCentre(grid, 2, 1));
    TypeText("zz");
    Pump();
    ASSERT_NE(nullptr, Editor(grid));
    PressKey(VK_ESCAPE);
    Pump();
    EXPECT_STREQ("r2c1", grid.GetItemText(2, 1));
    EXPECT_EQ(1u, NoticesOf(kEndEdit).size()) << "the end is still reported";
    ASSERT_EQ(1u, grid.exitKeys.size());
    // Escape's virtual key code, 27, is the exit key the editor reports.
    EXPECT_EQ(27, grid.exitKeys[0]);
}

TEST_F(GridInputTest, TabEndsTheEditMovesAndOpensTheNextEditor) {
    auto grid = EditableGrid();
    Click(*grid, CellCentre(*grid, 2, 0));
    // Tab during an edit stores "a", moves right to column 1 and opens that cell's editor holding
    // its existing text.
    TypeText("a");
    Pump();
    PressKey(VK_TAB);
    Pump();
    EXPECT_STREQ("a", grid->GetItemText(2, 0));
    EXPECT_EQ(CCellID(2, 1), grid->GetFocusCell());
    HWND editor = Editor(*grid);
    ASSERT_NE(nullptr, editor) << "the next cell's editor is open at once";
    EXPECT_EQ("r2c1", Text(editor));
    EXPECT_TRUE(grid->IsItemEditing(2, 1));
}

TEST_F(GridInputTest, AMouseStartedEditKeepsTheArrowsUnlessCtrlIsDown) {
    auto grid = EditableGrid();
    Click(*grid, CellCentre(*grid, 2, 1));
    Click(*grid, CellCentre(*grid, 2, 1)); // a press on the focus cell's text starts editing
    HWND editor = Editor(*grid);
    ASSERT_NE(nullptr, editor);
    // In an edit started by the mouse, a plain arrow stays in the editor and moves the caret; only
    // Ctrl with an arrow leaves the cell.
    PressKey(VK_LEFT);
    Pump();
    EXPECT_EQ(editor, Editor(*grid)) << "the arrow moves the caret";
    PressKey(VK_DOWN, kCtrl);
    Pump();
    EXPECT_EQ(CCellID(3, 1), grid->GetFocusCell()) << "Ctrl+Down ends the edit and moves";
    EXPECT_TRUE(grid->IsItemEditing(3, 1)) << "and the next cell's editor opens";
    EXPECT_FALSE(grid->IsItemEditing(2, 1));
}

TEST_F(GridInputTest, TheEditorWidensToItsTextButNotPastTheGrid) {
    auto grid = EditableGrid();
    // Column 2, the last, is narrowed to 60 pixels so that 120 typed characters outgrow it and the
    // editor soon reaches the grid's right edge.
    grid->SetColumnWidth(2, 60);
    Click(*grid, CellCentre(*grid, 2, 2));
    TypeText("w");
    Pump();
    HWND editor = Editor(*grid);
    ASSERT_NE(nullptr, editor);
    CRect before;
    ::GetWindowRect(editor, before);
    TypeText(std::string(120, 'W'));
    Pump();
    CRect after, gridRect;
    ::GetWindowRect(editor, after);
    grid->GetWindowRect(gridRect);
    CRect client;
    grid->GetClientRect(client);
    // The client rect is converted to screen coordinates to match the editor's window rect. The
    // bound checked is the client area's right edge, not the outer window's.
    grid->ClientToScreen(client);
    EXPECT_GT(after.Width(), before.Width());
    EXPECT_EQ(client.right, after.right) << "stops at the grid's right edge";
}

TEST_F(GridInputTest, ARightClickSelectsTheRowAndNotifies) {
    auto grid = MakeGrid(10, 3);
    // A right press is injected alone and is handled by the Pump that follows.
    ClickAt(grid->m_hWnd, CellCentre(*grid, 4, 2), WM_RBUTTONDOWN);
    Pump();
    ASSERT_EQ(1u, NoticesOf(kRightClick).size());
    EXPECT_EQ(4, NoticesOf(kRightClick)[0].row);
    EXPECT_EQ(CCellID(4, 2), grid->GetFocusCell());
    // Column 0 of row 4 is selected although column 2 was pressed, because the right click selects
    // the whole row.
    EXPECT_TRUE(grid->IsCellSelected(4, 0));
}

TEST_F(GridInputTest, ColumnBordersDragToAWidthAndDoubleClickToFit) {
    auto grid = MakeGrid(5, 3);
    grid->SetColumnWidth(0, 80);
    grid->SetItemText(3, 0, "a rather long text to fit");
    // y is mid-height of heading row 0, and x 79 lies on the right border of the 80-pixel column
    // 0, where the drag starts.
    int y = grid->GetRowHeight(0) / 2;
    DragFromTo(grid->m_hWnd, CPoint(79, y), CPoint(130, y));
    Pump();
    EXPECT_EQ(130, grid->GetColumnWidth(0));
    // Moves the clock on so the drag's presses and the double click are apart in time. The mouse
    // move first puts the cursor on the new border at x 129.
    corvale::clock::Advance(1000);
    InjectMouseMove(ScreenPointOf(grid->m_hWnd, POINT{129, y}));
    Pump();
    DoubleClickAt(grid->m_hWnd, POINT{129, y});
    Pump();
    EXPECT_EQ(grid->GetCell(3, 0)->GetCellExtent(nullptr).cx, grid->GetColumnWidth(0))
        << "fits the widest text";
}

TEST_F(GridInputTest, HeaderClicksSortDescendingThenAscending) {
    auto grid = MakeGrid(6, 2);
    const char* values[] = {"b", "d", "a", "e", "c"};
    for (int row = 1; row < 6; row++)
        grid->SetItemText(row, 0, values[row - 1]);
    // With header sort on, a click on heading cell 0,0 sorts column 0. The first click sorts
    // descending and puts the focus on the first data row.
    grid->SetHeaderSort(TRUE);
    Click(*grid, CellCentre(*grid, 0, 0));
    EXPECT_STREQ("e", grid->GetItemText(1, 0)) << "a new column sorts descending";
    EXPECT_STREQ("a", grid->GetItemText(5, 0));
    EXPECT_FALSE(grid->GetSortAscending());
    EXPECT_EQ(CCellID(1, 0), grid->GetFocusCell());
    Click(*grid, CellCentre(*grid, 0, 0));
    EXPECT_STREQ("a", grid->GetItemText(1, 0)) << "a second click sorts ascending";
    EXPECT_TRUE(grid->GetSortAscending());
}

TEST_F(GridInputTest, ControlClicksSelectRowsPastSixtyFiveThousand) {
    // Rows 65537 and 1 differ by 65536, as do rows 65536 and 2. The checks below ask that each
    // pair stay apart in the selection.
    auto grid = MakeGrid(70000, 2);
    grid->SetListMode(TRUE);
    grid->SetSingleRowSelection(FALSE); // Ctrl adds rows to the selection
    grid->SetItemText(1, 0, "first");
    grid->SetItemText(1, 1, "row");
    grid->SetItemText(65537, 0, "far");
    grid->SetItemText(65537, 1, "row");
    Click(*grid, CellCentre(*grid, 1, 0));
    EXPECT_TRUE(grid->IsCellSelected(1, 1)) << "after the first click";
    // EnsureVisible scrolls the far row into view so its cell centre can be clicked.
    grid->EnsureVisible(65537, 0);
    Click(*grid, CellCentre(*grid, 65537, 0), kCtrl);
    EXPECT_TRUE(grid->IsCellSelected(1, 1));
    EXPECT_TRUE(grid->IsCellSelected(65537, 1));
    EXPECT_FALSE(grid->IsCellSelected(65536, 1));
    EXPECT_FALSE(grid->IsCellSelected(2, 1));
    grid->OnEditCopy();
    std::string text = ClipboardText();
    // The first row opens the copied text and the far row closes it, with no line ending after it.
    EXPECT_EQ(0u, text.find("first\trow\n")) << "the first row leads";
    EXPECT_NE(std::string::npos, text.find("\nfar\trow")) << "and the far row follows";
    EXPECT_EQ(text.size() - 7, text.rfind("far\trow"));
    // A plain click two rows below the top visible data row replaces the selection. It must clear
    // cell 65537 both in the map and in its own state flag.
    Click(*grid, CellCentre(*grid, grid->GetTopleftNonFixedCell().row + 2, 0));
    EXPECT_FALSE(grid->IsCellSelected(1, 0));
    EXPECT_FALSE(grid->IsCellSelected(65537, 0)) << "no longer drawn as selected";
    EXPECT_FALSE(grid->GetItemState(65537, 1) & GVIS_SELECTED);
}

TEST_F(GridInputTest, SelectAllThenCopyTakesEveryDataRow) {
    auto grid = MakeGrid(4, 2);
    FillTexts(*grid);
    Click(*grid, CellCentre(*grid, 1, 0));
    // Ctrl+A and Ctrl+C are queued together; the copy holds every data row and leaves out heading
    // row 0.
    PressKey('A', kCtrl);
    PressKey('C', kCtrl);
    Pump();
    EXPECT_EQ("r1c0\tr1c1\nr2c0\tr2c1\nr3c0\tr3c1", ClipboardText());
}

// A press on a selected cell may start a drag; released without moving, it collapses
// the selection to the pressed row. The rows that leave the selection leave it
// everywhere: in what IsCellSelected answers, in the cells' states, on screen and in Copy.
TEST_F(GridInputTest, APressOnASelectedCellReleasedInPlaceKeepsOnlyItsRow) {
    auto grid = MakeGrid(6, 3, 1, 1);
    FillTexts(*grid);
    grid->EnableDragAndDrop(TRUE);
    grid->SetFocusCell(1, 1);
    // Selects rows 1 to 3, columns 1 to 2, with the focus cell inside the range.
    grid->SetSelectedRange(1, 1, 3, 2, TRUE, TRUE);
    // A point 3 pixels inside a cell's bottom-right corner, away from its text, samples the cell's
    // background colour.
    auto cornerOf = [&](int row, int col) {
        CRect rect;
        grid->GetCellRect(row, col, &rect);
        return CPoint(rect.right - 3, rect.bottom - 3);
    };
    // Cell 5,2 is outside the selection, so its colour is the plain reference.
    const COLORREF plain = PixelAt(*grid, cornerOf(5, 2).x, cornerOf(5, 2).y);
    ASSERT_NE(PixelAt(*grid, cornerOf(1, 2).x, cornerOf(1, 2).y), plain) << "a selected cell is drawn as selected";

    // The press and release both fall on selected cell 3,2 without moving.
    Click(*grid, CellCentre(*grid, 3, 2));

    for (int row = 1; row <= 3; row++)
        for (int col = 1; col <= 2; col++) {
            const bool kept = row == 3;
            EXPECT_EQ(kept, grid->IsCellSelected(row, col) != FALSE) << row << "," << col;
            EXPECT_EQ(kept, (grid->GetItemState(row, col) & GVIS_SELECTED) != 0) << row << "," << col;
            const CPoint corner = cornerOf(row, col);
            EXPECT_EQ(kept, PixelAt(*grid, corner.x, corner.y) != plain) << "drawn " << row << "," << col;
        }
    PressKey('C', kCtrl);
    Pump();
    // Copy takes row 3 alone, including its fixed column 0.
    EXPECT_EQ("r3c0\tr3c1\tr3c2", ClipboardText());
}

TEST_F(GridInputTest, NavigationKeysMoveTheFocusAsATable) {
    auto grid = MakeGrid(50, 4, 1, 1);
    struct Case {
        CCellID from;
        BYTE key;
        unsigned modifiers;
        CCellID to;
    };
    // Rows 1 to 49 and columns 1 to 3 hold data, while row 0 and column 0 are fixed, so Home,
    // Ctrl+Home and Left stop at column 1.
    const Case cases[] = {
        {CCellID(2, 3), VK_TAB, kNoModifier, CCellID(3, 1)},   // Tab wraps to the next row's first data column
        {CCellID(3, 1), VK_TAB, kShift, CCellID(2, 3)},        // Shift+Tab wraps back
        {CCellID(1, 1), VK_TAB, kShift, CCellID(1, 1)},        // nowhere before the first data cell
        {CCellID(49, 3), VK_TAB, kNoModifier, CCellID(49, 3)}, // nor after the last
        {CCellID(5, 2), VK_HOME, kNoModifier, CCellID(5, 1)},
        {CCellID(5, 2), VK_END, kNoModifier, CCellID(5, 3)},
        {CCellID(5, 2), VK_END, kCtrl, CCellID(49, 3)},
        {CCellID(40, 2), VK_HOME, kCtrl, CCellID(1, 1)},
        {CCellID(1, 1), VK_UP, kNoModifier, CCellID(1, 1)},
        {CCellID(1, 2), VK_LEFT, kNoModifier, CCellID(1, 1)},
    };
    for (const Case& c : cases) {
        grid->SetFocusCell(c.from);
        grid->SetFocus();
        PressKey(c.key, c.modifiers);
        Pump();
        EXPECT_EQ(c.to, grid->GetFocusCell()) << "key " << int(c.key) << " from " << c.from.row << "," << c.from.col;
        // The in-view check applies only when the key moved the focus.
        if (c.from != c.to) {
            EXPECT_TRUE(grid->IsCellVisible(c.to)) << "the new focus cell is in view: key " << int(c.key);
        }
    }
}

// Shift with a navigation key extends a list's selection from the row where it began, by
// mouse or by keyboard, to the row the key reaches, however far.
TEST_F(GridInputTest, ShiftedNavigationKeysExtendTheSelectionFromItsAnchor) {
    struct Case {
        const char* how;
        BYTE key;
        unsigned modifiers;
        int firstSelected, lastSelected, focusRow;
    };
    // Each case starts with a click on row 5 and a Shift+click on row 9, so row 5 is the anchor.
    // For example, Shift+Up moves focus 9 to 8 and selects 5 to 8, and Ctrl+Shift+Home selects 1
    // to 5.
    const Case cases[] = {
        {"Ctrl+Shift+Home", VK_HOME, kCtrl | kShift, 1, 5, 1},
        {"Ctrl+Shift+End", VK_END, kCtrl | kShift, 5, 49, 49},
        {"Shift+Up", VK_UP, kShift, 5, 8, 8},
        {"Shift+Page Up", VK_PRIOR, kShift, 1, 5, 1},
    };
    for (const Case& c : cases)
        for (int fixedColumns : {0, 1}) {
            auto grid = MakeGrid(50, 4, 1, fixedColumns);
            grid->SetListMode(TRUE);
            grid->SetSingleRowSelection(FALSE);
            Click(*grid, CellCentre(*grid, 5, 1));
            Click(*grid, CellCentre(*grid, 9, 1), kShift);
            ASSERT_TRUE(grid->IsCellSelected(7, 2)) << c.how << ": the clicked range is selected";
            PressKey(c.key, c.modifiers);
            Pump();
            EXPECT_EQ(c.focusRow, grid->GetFocusCell().row) << c.how;
            // Row 0, the fixed heading, is skipped.
            for (int row = 1; row < 50; row++)
                EXPECT_EQ(row >= c.firstSelected && row <= c.lastSelected, grid->IsCellSelected(row, 2) != FALSE)
                    << c.how << " with " << fixedColumns << " fixed columns: row " << row;
        }
}

TEST_F(GridInputTest, PageDownMovesTheFocusByTheRowsTheViewMoved) {
    auto grid = MakeGrid(200, 2);
    grid->SetFocusCell(3, 0);
    grid->SetFocus();
    PressKey(VK_NEXT);
    Pump();
    // The new top data row minus row 1, where the view began, is how far the view scrolled; the
    // focus must move the same number of rows from row 3.
    int moved = grid->GetTopleftNonFixedCell().row - 1;
    EXPECT_GT(moved, 0);
    EXPECT_EQ(3 + moved, grid->GetFocusCell().row);
}

} // namespace

TEST_F(GridInputTest, ANewRangeReplacesALargeSelectionCellsMapAndDrawingAlike) {
    constexpr int kRows = 5001;
    // Selects 5000 rows in columns 1 and 2, 10000 cells, then replaces the selection with row 1
    // alone. Every cell that left must lose both its map entry and its GVIS_SELECTED state.
    auto grid = MakeGrid(kRows, 3, 1, 1);
    grid->SetSelectedRange(1, 1, kRows - 1, 2, TRUE, TRUE);
    ASSERT_EQ(2 * (kRows - 1), grid->GetSelectedCount());
    CRect rect;
    grid->GetCellRect(2, 2, &rect);
    const CPoint inView(rect.right - 3, rect.bottom - 3);
    // Cell 2,2 is in view and is sampled while still selected.
    const COLORREF selected = PixelAt(*grid, inView.x, inView.y);

    grid->SetSelectedRange(1, 1, 1, 2, TRUE, TRUE);

    EXPECT_EQ(2, grid->GetSelectedCount());
    // Sampled rows: the first, second, middle and last of the old range.
    for (int row : {1, 2, kRows / 2, kRows - 1})
        for (int col = 1; col <= 2; col++) {
            const bool kept = row == 1;
            EXPECT_EQ(kept, grid->IsCellSelected(row, col) != FALSE) << row << "," << col;
            EXPECT_EQ(kept, (grid->GetItemState(row, col) & GVIS_SELECTED) != 0) << row << "," << col;
        }
    EXPECT_NE(selected, PixelAt(*grid, inView.x, inView.y)) << "a cell in view that lost its selection is drawn plain";
    // The reported range afterwards spans row 1 only.
    const CCellRange range = grid->GetSelectedCellRange();
    EXPECT_EQ(1, range.GetMinRow());
    EXPECT_EQ(1, range.GetMaxRow());
}

namespace {

// An owner that serves the window during the grid's long selections and notes what the
// grid told it: 'b' when long work began, 's' for each time it served, 'e' at the end.
class NotingLongWork : public CGridLongWork {
  public:
    // One letter per call, in order; the long-selection test expects b, then one or more s, then
    // e.
    std::string steps;
    // Runs at the first serve only.
    std::function<void()> duringFirstServe;

    void LongWorkBegins() override { steps += 'b'; }
    // The callback is moved out and cleared before it runs, so a serve reached from inside it
    // cannot run it a second time.
    void ServeWindow() override {
        steps += 's';
        if (duringFirstServe) {
            auto once = std::move(duringFirstServe);
            duringFirstServe = nullptr;
            once();
        }
        // Handles pending messages, so input posted during the long selection reaches the grid
        // while the selection is still under way.
        corvale::user::PumpPending(100000);
    }
    void LongWorkEnded() override { steps += 'e'; }
};

// Every cell's selection as the selected-cell map and the cell's own state tell it.
std::string SelectionMarks(const CGridCtrl& grid) {
    // One digit per cell, row by row: 0 not selected, 1 in the map only, 2 in the cell state only,
    // 3 in both. Equal strings mean two grids agree on every cell in both views.
    std::string marks;
    for (int row = 0; row < grid.GetRowCount(); row++)
        for (int col = 0; col < grid.GetColumnCount(); col++)
            marks += static_cast<char>('0' + (grid.IsCellSelected(row, col) ? 1 : 0) +
                                       ((grid.GetItemState(row, col) & GVIS_SELECTED) ? 2 : 0));
    return marks;
}

} // namespace

// A selection of many cells serves the window between steps when an owner asked for it,
// and ends with the cells a selection made in one go gives.
TEST_F(GridInputTest, ALongSelectionServesTheWindowBetweenStepsAndEndsAsOneMadeInOneGo) {
    constexpr int kRows = 30001; // 150,000 data cells
    // The owner outlives the grid that keeps its address (made first, destroyed last).
    auto kept = std::make_unique<NotingLongWork>();
    NotingLongWork& owner = *kept;
    // Only served gets the owner, and each change is made on both grids, so served must end
    // exactly like plain.
    auto plain = MakeGrid(kRows, 5);
    auto served = MakeGrid(kRows, 5);
    served->SetLongWork(&owner);
    struct Change {
        const char* what;
        std::function<void(CGridCtrl&)> make;
        bool long_;
    };
    // long_ says whether the change must call the owner. Half the rows is rows 1 to 20000 of 5
    // columns, 100000 cells, while two rows must not call it at all.
    const Change changes[] = {
        {"half the rows", [](CGridCtrl& g) { g.SetSelectedRange(1, 0, 20000, 4, TRUE); }, true},
        {"a range across the first", [](CGridCtrl& g) { g.SetSelectedRange(10000, 1, 30000, 3); }, true},
        {"every cell", [](CGridCtrl& g) { g.SelectAllCells(); }, true},
        {"none", [](CGridCtrl& g) { g.ResetSelectionMap(); }, true},
        {"two rows", [](CGridCtrl& g) { g.SetSelectedRange(2, 0, 3, 4); }, false},
    };
    // The changes run in order on the same two grids, so each starts from the selection the
    // previous one left.
    for (const Change& change : changes) {
        owner.steps.clear();
        change.make(*plain);
        change.make(*served);
        EXPECT_FALSE(served->IsInLongWork()) << change.what;
        EXPECT_EQ(plain->GetSelectedCount(), served->GetSelectedCount()) << change.what;
        EXPECT_TRUE(SelectionMarks(*plain) == SelectionMarks(*served)) << change.what;
        if (change.long_) {
            // At least begin, one serve and end.
            ASSERT_GE(owner.steps.size(), 3u) << change.what;
            EXPECT_EQ('b', owner.steps.front()) << change.what;
            EXPECT_EQ(std::string(owner.steps.size() - 2, 's'), owner.steps.substr(1, owner.steps.size() - 2))
                << change.what;
            EXPECT_EQ('e', owner.steps.back()) << change.what;
        } else {
            EXPECT_EQ("", owner.steps) << change.what;
        }
    }
}

// While a long selection serves the window, the grid drops input and other selection
// changes; a button released meanwhile ends its drag once the selection is whole.
TEST_F(GridInputTest, DuringALongSelectionInputIsDroppedAndAReleaseWaitsForTheEnd) {
    // Builds 20000 data rows of 5 columns.
    constexpr int kRows = 20001; // 100,000 data cells
    auto kept = std::make_unique<NotingLongWork>();
    NotingLongWork& owner = *kept;
    auto grid = MakeGrid(kRows, 5);
    grid->SetLongWork(&owner);
    const CPoint first = CellCentre(*grid, 1, 0);
    // Sent rather than posted, so the press is handled before SendMessage returns and leaves the
    // grid in a drag mode.
    grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
    const int dragging = grid->GetMouseMode();
    ASSERT_NE(0, dragging) << "the press starts a drag";
    ASSERT_EQ(1, grid->GetFocusCell().row);
    bool served = false;
    // Runs inside the first serve. It makes three selection changes the grid must ignore, and
    // posts a key and a release that the PumpPending after the callback delivers while the work is
    // still under way.
    owner.duringFirstServe = [&] {
        served = true;
        EXPECT_TRUE(grid->IsInLongWork());
        grid->SetSelectedRange(1, 0, 1, 0);
        grid->SelectAllCells();
        grid->ResetSelectionMap();
        ::PostMessage(grid->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessage(grid->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(first.x, first.y));
    };
    // This selection is long enough to call the owner, so the callback above runs part-way through
    // it.
    grid->SetSelectedRange(1, 0, kRows - 1, 4);
    ASSERT_TRUE(served);
    EXPECT_FALSE(grid->IsInLongWork());
    // Only the outer selection counts: (20001 - 1) x 5 = 100000 cells.
    EXPECT_EQ((kRows - 1) * 5, grid->GetSelectedCount()) << "the changes asked for meanwhile were ignored";
    EXPECT_EQ(1, grid->GetFocusCell().row) << "the key was dropped";
    EXPECT_EQ(dragging, grid->GetMouseMode()) << "the release waits for the selection's end";
    // The release arrived during the long work, but the drag stays until the selection finishes;
    // the next Pump ends it.
    Pump();
    EXPECT_EQ(0, grid->GetMouseMode()) << "the release ended the drag";
    EXPECT_EQ((kRows - 1) * 5, grid->GetSelectedCount());
}
