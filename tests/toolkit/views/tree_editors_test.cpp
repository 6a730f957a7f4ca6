/*
 * Tests the tree's in-place editors: the combo, the edit box and the calendar, each started by
 * EditLabel on a cell. The fixture builds two rows and a "Value" column, and gives the first row's
 * column-1 cell the text "green" and a combo of three options. Each test starts an editor, sets a
 * value, ends it with Escape, Enter or a click elsewhere, then checks the cell text, the active
 * editor and the LVN_ENDLABELEDIT notes, where a row of -1 marks a cancelled edit.
 * TreeCalendarTest turns the same cell into a calendar whose options give its date range.
 */
#include "toolkit/views/tree_editors.h"

#include <algorithm>
#include <string>

#include "tests/toolkit/views/tree_test_support.h"

namespace {

using namespace tree_testing;

// The choices of a cell, written as a list.
struct Options {
    // Each text becomes one option, in the given order.
    Options(std::initializer_list<const char*> texts) {
        for (const char* text : texts)
            list.Add(text);
    }
    // The conversion lets a braced list be passed straight where SetEditMode takes a CStringArray.
    operator const CStringArray&() const { return list; }
    CStringArray list;
};

class TreeEditorsTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        MakeTree(m_tree, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS, TVOXS_COLUMNHDR);
        m_tree.SetColumnWidth(0, 120);
        m_tree.InsertColumn(1, "Value", LVCFMT_LEFT, 150);
        m_item = m_tree.InsertItem("item");
        m_other = m_tree.InsertItem("other");
        m_tree.SetItemText(m_item, "green", 1);
        // Column 1 of m_item edits with a combo whose options are red, green and blue, so "green"
        // is option 1.
        m_tree.SetEditMode(m_item, OXET_COMBO, Options({"red", "green", "blue"}), 1);
        Pump();
    }
    void TearDown() override {
        if (::IsWindow(m_tree.m_hWnd))
            m_tree.DestroyWindow();
        TreeTest::TearDown();
    }
    int EndNotes() const { return m_parent.Count(LVN_ENDLABELEDIT); }
    // Searches from the newest note back for the last end of an edit; with none it returns a
    // shared, default-built note.
    const RecordingParent::Note& LastEnd() const {
        for (auto it = m_parent.m_notes.rbegin(); it != m_parent.m_notes.rend(); ++it)
            if (it->code == LVN_ENDLABELEDIT)
                return *it;
        static RecordingParent::Note none{};
        return none;
    }
    void StartCombo() {
        // Starts editing column 1 and checks that the combo is both the active editor and a live
        // window.
        m_tree.EditLabel(m_item, 1);
        Pump();
        ASSERT_EQ(m_tree.GetActiveEditor(), &m_tree.m_wndCombo);
        ASSERT_TRUE(::IsWindow(m_tree.m_wndCombo.m_hWnd));
    }

    COXTreeCtrl m_tree;
    HTREEITEM m_item = nullptr;
    HTREEITEM m_other = nullptr;
};

TEST_F(TreeEditorsTest, TheComboTakesTheRowsFontAndFitsItsRow) {
    CFont bigger;
    ASSERT_TRUE(bigger.CreatePointFont(120, "Arial"));
    struct Case {
        const char* what;
        // Cases run in order, and the font set by the second case stays on the tree, so the
        // no-font case must come first.
        CFont* pTreeFont; // null: the tree has no font of its own
        HFONT hExpected;
    } const cases[] = {
        {"a tree without a font draws in the GUI font", nullptr,
         static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))},
        {"a tree with a font of its own", &bigger, static_cast<HFONT>(bigger.GetSafeHandle())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pTreeFont != nullptr)
            m_tree.SetFont(c.pTreeFont);
        Pump();
        StartCombo();
        CRect rectRow;
        ASSERT_TRUE(m_tree.CListCtrl::GetItemRect(0, &rectRow, LVIR_BOUNDS));
        CRect rectCombo;
        m_tree.m_wndCombo.GetWindowRect(&rectCombo);
        EXPECT_EQ(c.hExpected, static_cast<HFONT>(m_tree.m_wndCombo.GetFont()->GetSafeHandle()));
        // The combo may be no taller than the row, so it never covers the next row.
        EXPECT_LE(rectCombo.Height(), rectRow.Height()) << "the combo covers no part of the next row";
        Press(VK_ESCAPE);
        EXPECT_FALSE(::IsWindow(m_tree.m_wndCombo.m_hWnd));
    }
}

TEST_F(TreeEditorsTest, TheComboStartsOnTheCellsTextAndEscapeLeavesTheCell) {
    StartCombo();
    EXPECT_EQ(m_tree.m_wndCombo.GetCount(), 3);
    // The combo starts on the cell's text, "green", which is option 1.
    EXPECT_EQ(m_tree.m_wndCombo.GetCurSel(), 1);
    m_tree.m_wndCombo.SetCurSel(2);
    m_parent.m_notes.clear();
    Press(VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(m_tree.m_wndCombo.m_hWnd));
    EXPECT_EQ(EndNotes(), 1);
    // Escape gives one end note with row -1, which marks a cancel, and the cell keeps "green"
    // although option 2 was picked.
    EXPECT_EQ(LastEnd().row, -1);
    EXPECT_EQ(m_tree.GetItemText(m_item, 1), CString("green"));
    EXPECT_EQ(m_tree.GetActiveEditor(), nullptr);
}

TEST_F(TreeEditorsTest, EnterStoresTheChoiceOnce) {
    StartCombo();
    m_tree.m_wndCombo.SetCurSel(2);
    m_parent.m_notes.clear();
    Press(VK_RETURN);
    EXPECT_FALSE(::IsWindow(m_tree.m_wndCombo.m_hWnd));
    EXPECT_EQ(EndNotes(), 1);
    // Enter commits option 2 as "blue", with exactly one end note, and the cell takes the text.
    EXPECT_EQ(LastEnd().text, "blue");
    EXPECT_EQ(m_tree.GetItemText(m_item, 1), CString("blue"));
}

TEST_F(TreeEditorsTest, ClickingElsewhereStoresTheChoice) {
    StartCombo();
    m_tree.m_wndCombo.SetCurSel(0);
    CRect row;
    m_tree.GetItemRect(m_other, &row, FALSE);
    // A click on the other row ends the combo and commits its choice, "red".
    ClickAt(m_tree, CPoint(row.left + 60, row.CenterPoint().y));
    EXPECT_FALSE(::IsWindow(m_tree.m_wndCombo.m_hWnd));
    EXPECT_EQ(m_tree.GetItemText(m_item, 1), CString("red"));
    EXPECT_EQ(EndNotes(), 1);
}

TEST_F(TreeEditorsTest, ACellTextNotAmongTheOptionsStartsWithNoSelection) {
    // "purple" is not among the options, so the combo opens with no selection.
    m_tree.SetItemText(m_item, "purple", 1);
    StartCombo();
    EXPECT_EQ(m_tree.m_wndCombo.GetCurSel(), CB_ERR);
}

TEST_F(TreeEditorsTest, BeginLabelEditCarriesTheRowInTheHandleAndTheItemInTheParameter) {
    m_parent.m_notes.clear();
    StartCombo();
    ASSERT_EQ(m_parent.Count(TVN_BEGINLABELEDIT), 1);
    // For TVN_BEGINLABELEDIT the parent records the row 0 and the item handle of m_item, which is
    // the first row.
    EXPECT_EQ(m_parent.m_notes[0].row, 0);
    EXPECT_EQ(m_parent.m_notes[0].item, m_item);
}

TEST_F(TreeEditorsTest, CellsThatAreNotEditableOrDisabledItemsAreNeverEdited) {
    // With the cell marked not editable, EditLabel returns null and no combo is made.
    m_tree.SetNoEdit(m_item, 1);
    EXPECT_EQ(m_tree.EditLabel(m_item, 1), nullptr);
    EXPECT_EQ(m_tree.GetActiveEditor(), nullptr);
    EXPECT_FALSE(::IsWindow(m_tree.m_wndCombo.m_hWnd));
    m_tree.SetEditMode(m_item, OXET_COMBO, Options({"red"}), 1);
    // A disabled item refuses editing in every column, even after its combo is set up again.
    m_tree.DisableItem(m_item, TRUE);
    EXPECT_EQ(m_tree.EditLabel(m_item, 1), nullptr);
    EXPECT_FALSE(::IsWindow(m_tree.m_wndCombo.m_hWnd));
    EXPECT_EQ(m_tree.EditLabel(m_item, 0), nullptr);
}

TEST_F(TreeEditorsTest, TheEditBoxStoresOnEnterAndKeepsTheValueOnEscape) {
    CEdit* edit = m_tree.EditLabel(m_other, 0);
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(m_tree.GetActiveEditor(), &m_tree.m_wndEdit);
    edit->SetWindowText("changed");
    // Escape drops the typed text and the item keeps "other"; Enter stores the new text.
    Press(VK_ESCAPE);
    EXPECT_EQ(m_tree.GetItemText(m_other), CString("other"));
    edit = m_tree.EditLabel(m_other, 0);
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText("renamed");
    Press(VK_RETURN);
    EXPECT_EQ(m_tree.GetItemText(m_other), CString("renamed"));
}

TEST_F(TreeEditorsTest, AnEditBoxFixedToItsCellNeverGrowsPastIt) {
    // TVOXS_FIXEDEDIT keeps the edit box inside its cell: even with 200 characters and a 600-pixel
    // width asked for, its right edge stays within column 0.
    m_tree.ModifyExStyle(0, TVOXS_FIXEDEDIT);
    CEdit* edit = m_tree.EditLabel(m_other, 0);
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText(std::string(200, 'w').c_str());
    edit->SetWindowPos(nullptr, 0, 0, 600, 20, SWP_NOZORDER | SWP_NOMOVE);
    Pump();
    CRect rect;
    edit->GetWindowRect(&rect);
    m_tree.ScreenToClient(&rect);
    EXPECT_LE(rect.right, m_tree.GetColumnWidth(0));
    Press(VK_ESCAPE);
}

TEST_F(TreeEditorsTest, TheEditBoxShowsItsTextWhereTheCellShowedIt) {
    CRect row;
    m_tree.GetItemRect(m_other, &row, FALSE);
    // The label area starts one pixel past the item's indent and reaches x = 100 on the row, which
    // is where the cell text is drawn.
    const CRect label(m_tree.GetItemIndent(m_tree.GetXItem(m_other)) + 1, row.top, 100, row.bottom);
    const CPoint before = InkOrigin(m_tree, label);
    ASSERT_NE(before, CPoint(-1, -1));
    ASSERT_NE(m_tree.EditLabel(m_other, 0), nullptr);
    Pump();
    Press(VK_END);  // the text unselected, in the colours of the cell
    // After editing starts, the first ink is searched for only in a small box around its old
    // place, from 2 pixels before to 4 or 5 after, so a shift of the text shows up as a moved or
    // missing point.
    const CPoint after = InkOrigin(m_tree, CRect(before.x - 2, before.y - 2, before.x + 4, before.y + 5));
    EXPECT_EQ(after, before) << "the first glyph moved from (" << before.x << ", " << before.y << ") to ("
                             << after.x << ", " << after.y << ")";
    Press(VK_ESCAPE);
}

class TreeCalendarTest : public TreeEditorsTest {
protected:
    // Sets the cell text first, so the calendar opens on it, then switches the cell to calendar
    // editing with the given options and checks that the calendar is active.
    void StartCalendar(std::initializer_list<const char*> options, const char* text = "6/15/2024") {
        m_tree.SetItemText(m_item, text, 1);
        m_tree.SetEditMode(m_item, OXET_CALENDAR, Options(options), 1);
        m_tree.EditLabel(m_item, 1);
        Pump();
        ASSERT_EQ(m_tree.GetActiveEditor(), &m_tree.m_wndCal);
        ASSERT_TRUE(::IsWindow(m_tree.m_wndCal.m_hWnd));
    }
    std::string TextOfEdit() {
        CString text;
        m_tree.m_wndCal.m_edit.GetWindowText(text);
        return std::string(text);
    }
    // GetRange fills its first argument with the latest date and its second with the earliest,
    // which is how both this helper and the plain calendar below call it.
    void Range(COleDateTime& earliest, COleDateTime& latest) { m_tree.m_wndCal.GetRange(latest, earliest); }
};

TEST_F(TreeCalendarTest, TwoOptionsBoundTheDates) {
    StartCalendar({"1/1/2024", "12/31/2024"});
    COleDateTime earliest, latest;
    Range(earliest, latest);
    // The first option becomes the earliest date and the second the latest, and the edit box shows
    // the cell's text.
    EXPECT_EQ(earliest, COleDateTime(2024, 1, 1, 0, 0, 0));
    EXPECT_EQ(latest, COleDateTime(2024, 12, 31, 0, 0, 0));
    EXPECT_EQ(TextOfEdit(), "6/15/2024");
}

TEST_F(TreeCalendarTest, OneOptionLeavesTheRangeOpenToTheLastDay) {
    StartCalendar({"3/1/2020"});
    COleDateTime earliest, latest;
    Range(earliest, latest);
    // With one option only the lower bound is set, and the upper bound is 9999-12-31.
    EXPECT_EQ(earliest, COleDateTime(2020, 3, 1, 0, 0, 0));
    EXPECT_EQ(latest, COleDateTime(9999, 12, 31, 0, 0, 0));
}

TEST_F(TreeCalendarTest, AnOptionThatIsNoDateKeepsTheCalendarsOwnRange) {
    COleDateTime ownEarliest, ownLatest;
    {
        // A calendar built on its own gives the default range to compare with.
        COXCalendar plain;
        plain.GetRange(ownLatest, ownEarliest);
    }
    // An option that does not read as a date makes the tree keep the calendar's default range,
    // even though the other option is a valid date.
    StartCalendar({"someday", "12/31/2024"});
    COleDateTime earliest, latest;
    Range(earliest, latest);
    EXPECT_EQ(earliest, ownEarliest);
    EXPECT_EQ(latest, ownLatest);
}

// Escape ends the calendar once, cancelling; nothing later commits the edit.
TEST_F(TreeCalendarTest, EscapeCancelsOnceAndTheCellKeepsItsValue) {
    StartCalendar({});
    m_tree.m_wndCal.m_edit.SetWindowText("1/2/2025");
    m_parent.m_notes.clear();
    m_tree.m_wndCal.m_edit.SetFocus();
    Press(VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(m_tree.m_wndCal.m_hWnd));
    EXPECT_EQ(EndNotes(), 1);
    EXPECT_EQ(LastEnd().row, -1);
    // Ending the edit again after Escape, with TRUE, sends no second note and stores nothing.
    m_tree.m_wndCal.EndEdit(TRUE);
    Pump();
    EXPECT_EQ(EndNotes(), 1);
    EXPECT_EQ(m_tree.GetItemText(m_item, 1), CString("6/15/2024"));
}

TEST_F(TreeCalendarTest, EnterStoresTheDateText) {
    StartCalendar({});
    m_tree.m_wndCal.m_edit.SetWindowText("1/2/2025");
    m_tree.m_wndCal.m_edit.SetFocus();
    m_parent.m_notes.clear();
    // Enter commits the typed text as-is to the cell, with one end note.
    Press(VK_RETURN);
    EXPECT_FALSE(::IsWindow(m_tree.m_wndCal.m_hWnd));
    EXPECT_EQ(EndNotes(), 1);
    EXPECT_EQ(m_tree.GetItemText(m_item, 1), CString("1/2/2025"));
}

}  // namespace
