/*
 * Tests the properties window through a subclass whose change and delete hooks record what they
 * are offered and answer with flags the test sets. SetUp creates the window under the test parent
 * and adds four properties: two in "Appearance", one in "Behaviour" and one with no category. All
 * four share one CEdit as their editor. Tests drive the window with WM_COMMAND view switches,
 * clicks at points computed from the list's cells, and key presses. They then check the rows, the
 * selected and edited property, where the editor sits, pixel colours and where the child windows
 * are laid out. Helpers map item handles to row indices and to client points in the list or the
 * window.
 */
#include "toolkit/views/properties_wnd.h"

#include <string>
#include <vector>

#include "tests/toolkit/views/tree_test_support.h"
#include "toolkit/edits/masked_edit.h"

namespace {

using namespace tree_testing;

// A properties window whose hooks the test scripts and records.
class ScriptedPropertiesWnd : public COXPropertiesWnd {
public:
    // Returned by OnPropertyChanged; when FALSE the window keeps the old value, as the refused
    // "green -> black" edit shows.
    BOOL m_bAcceptChanges = TRUE;
    // Returned by OnDeleteProperty; when FALSE, DeleteProperty returns FALSE and the row and its
    // property stay.
    BOOL m_bAllowDeletes = TRUE;
    // Each offered change as "old -> new", pushed before the answer, so a refused change is
    // recorded too.
    std::vector<std::string> m_changes;

protected:
    BOOL OnPropertyChanged(HTREEITEM /*hProperty*/, LPCTSTR lpszOld, LPCTSTR lpszNew) override {
        m_changes.push_back(std::string(lpszOld) + " -> " + lpszNew);
        return m_bAcceptChanges;
    }
    BOOL OnDeleteProperty(HTREEITEM /*hProperty*/) override { return m_bAllowDeletes; }
};

// Fixture: owns the window pointer, the shared editor and the handles of the four properties SetUp
// inserts.
class PropertiesWndTest : public TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        // A frame window deletes itself when its window goes.
        m_wnd = new ScriptedPropertiesWnd;
        ASSERT_TRUE(m_wnd->Create(nullptr, "Properties", WS_CHILD | WS_VISIBLE, CRect(10, 10, 310, 310), &m_parent));
        // Every property gets &m_edit, so selecting any of them opens the same editor window over
        // that row's value cell.
        m_colour = m_wnd->InsertProperty("Colour", "red", "Appearance", "The colour of the text.", &m_edit);
        m_font = m_wnd->InsertProperty("Font", "Tahoma", "Appearance", "The face of the text.", &m_edit);
        m_enabled = m_wnd->InsertProperty("Enabled", "yes", "Behaviour", "Whether it takes input.", &m_edit);
        // An empty category puts the property at the root, which is why "Name" appears unindented
        // in both views.
        m_name = m_wnd->InsertProperty("Name", "Button1", "", "The object's name.", &m_edit);
        // Lets creation, layout and painting finish before tests read rectangles and pixels.
        Pump();
    }
    void TearDown() override {
        // A test may already have destroyed the window, and destroying it deletes the object, so
        // m_wnd is never deleted here.
        if (::IsWindow(m_wnd->GetSafeHwnd()))
            m_wnd->DestroyWindow();
        TreeTest::TearDown();
    }

    COXPropertyTree& List() { return *m_wnd->GetPropertyTree(); }
    // The list's rows as a person reads them: children indented.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        // Walks the rows in display order; a row whose parent is not the root gets two leading
        // spaces, giving "  Colour" under "Appearance".
        for (HTREEITEM item : RowItems(List()))
            rows.push_back((List().GetParentItem(item) == TVI_ROOT ? "" : "  ") +
                           std::string(List().GetItemText(item, 0)));
        return rows;
    }
    // Gives a child's rectangle in the properties window's client coordinates, the frame the
    // layout tests compare against.
    CRect ChildRect(CWnd& child) {
        CRect rect;
        child.GetWindowRect(&rect);
        m_wnd->ScreenToClient(&rect);
        return rect;
    }
    CPoint ValuePoint(HTREEITEM item) {
        CRect cell;
        // Sub-item 1 is the value column; its label rectangle is the cell an editor is placed
        // over.
        List().GetSubItemRect(List().GetItemIndex(item), 1, LVIR_LABEL, cell);
        return cell.CenterPoint();
    }
    // The editor's place is the value cell less its last column and row of pixels.
    CRect ValueCellLessOne(HTREEITEM item) {
        CRect cell;
        List().GetSubItemRect(List().GetItemIndex(item), 1, LVIR_LABEL, cell);
        // For example, a cell (150, 20, 300, 38) gives an expected editor rectangle of (150, 20,
        // 299, 37).
        return CRect(cell.left, cell.top, cell.right - 1, cell.bottom - 1);
    }
    CRect EditorRect() {
        CRect editor;
        m_edit.GetWindowRect(&editor);
        // Converted to the list's client coordinates because the editor is the list's child, not
        // the window's.
        List().ScreenToClient(&editor);
        return editor;
    }
    CPoint NamePoint(HTREEITEM item) {
        CRect row;
        List().CListCtrl::GetItemRect(List().GetItemIndex(item), &row, LVIR_BOUNDS);
        // x lies 10 pixels inside the right edge of the name column, well away from the category
        // button in the left margin; y is the row's middle.
        return CPoint(List().GetColumnWidth(0) - 10, row.CenterPoint().y);
    }
    void ClickAt(CPoint point) {
        corvale::clock::Advance(1000);  // clicks of their own, never a double click
        TreeTest::ClickAt(List(), point);
    }
    // Selects a property, which opens its editor, and types into the editor.
    void EditValue(HTREEITEM item, const std::string& text) {
        // A click on the value cell both selects the row and opens its editor, so the assert
        // checks that the editor opened.
        ClickAt(ValuePoint(item));
        ASSERT_EQ(m_wnd->GetActiveEditor(), &m_edit);
        m_edit.SetFocus();
        // Selecting everything makes the typed text replace the old value instead of being
        // inserted into it.
        m_edit.SetSel(0, -1);
        Type(text);
    }
    BOOL IsChecked(UINT nCommand) {
        // Sending WM_IDLEUPDATECMDUI runs the toolbar's update handlers at once, so the checked
        // state matches the current view without waiting for idle time.
        m_wnd->GetToolBar()->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        return m_wnd->GetToolBar()->GetToolBarCtrl().IsButtonChecked(static_cast<int>(nCommand));
    }

    ScriptedPropertiesWnd* m_wnd = nullptr;
    CEdit m_edit;
    HTREEITEM m_colour = nullptr;
    HTREEITEM m_font = nullptr;
    HTREEITEM m_enabled = nullptr;
    HTREEITEM m_name = nullptr;
};

const std::vector<std::string> kCategorized = {"Appearance", "  Colour", "  Font", "Behaviour", "  Enabled", "Name"};
const std::vector<std::string> kAlphabetic = {"Colour", "Enabled", "Font", "Name"};

TEST_F(PropertiesWndTest, TheViewsGroupByCategoryOrListAlphabeticallyAndTheShownOneChangesNothing) {
    EXPECT_EQ(Rows(), kCategorized);
    EXPECT_TRUE(IsChecked(COXPropertiesWnd::kCategorizedCommand));
    EXPECT_FALSE(IsChecked(COXPropertiesWnd::kAlphabeticCommand));
    // The categorized view keeps root lines so the categories' buttons have room at the left.
    EXPECT_TRUE(List().HasLinesAtRoot());

    // The command id goes in wParam, the same path a toolbar button takes.
    m_wnd->SendMessage(WM_COMMAND, COXPropertiesWnd::kAlphabeticCommand);
    EXPECT_EQ(Rows(), kAlphabetic);
    EXPECT_FALSE(m_wnd->IsCategorized());
    EXPECT_FALSE(List().HasLinesAtRoot()) << "no root lines without categories";
    EXPECT_TRUE(IsChecked(COXPropertiesWnd::kAlphabeticCommand));
    EXPECT_FALSE(IsChecked(COXPropertiesWnd::kCategorizedCommand));
    // The alphabetic view removes the category rows themselves, not just hides them, so
    // FindCategory returns null.
    EXPECT_EQ(m_wnd->FindCategory("Appearance"), nullptr) << "the category rows went";

    m_wnd->SetCategorized(FALSE);
    EXPECT_EQ(Rows(), kAlphabetic) << "the alphabetic view again changes nothing";

    m_wnd->SetCategorized(TRUE);
    EXPECT_EQ(Rows(), kCategorized);
    EXPECT_EQ(List().GetParentItem(m_colour), m_wnd->FindCategory("Appearance")) << "the same rows moved back";
    // The handle is kept so the test can check that repeating the categorized command keeps the
    // same category row instead of rebuilding it.
    const HTREEITEM appearance = m_wnd->FindCategory("Appearance");
    m_wnd->SendMessage(WM_COMMAND, COXPropertiesWnd::kCategorizedCommand);
    EXPECT_EQ(Rows(), kCategorized) << "the categorized view again changes nothing";
    EXPECT_EQ(m_wnd->FindCategory("Appearance"), appearance);
}

TEST_F(PropertiesWndTest, ACategoryRowIsNotEditableAndHasTheButtonFace) {
    const HTREEITEM appearance = m_wnd->FindCategory("Appearance");
    ASSERT_NE(appearance, nullptr);
    EXPECT_FALSE(m_wnd->IsProperty(appearance));
    COXTreeItem* item = List().GetXItem(appearance);
    // Both the name and value columns of a category are non-editable and drawn in the button face
    // colour.
    for (int column : {0, 1}) {
        EXPECT_EQ(item->GetEditMode(column), OXET_NOEDIT) << "column " << column;
        EXPECT_EQ(item->GetBackColor(column), ::GetSysColor(COLOR_BTNFACE)) << "column " << column;
    }
    EXPECT_TRUE(item->IsExpanded());
}

// The list is flat: one grey margin and no lines, but a category keeps its button there,
// drawn, and a click on it closes the category.
TEST_F(PropertiesWndTest, ACategoryShowsItsButtonInTheFlatMarginAndItClosesTheCategory) {
    const HTREEITEM appearance = m_wnd->FindCategory("Appearance");
    CRect button;
    // GetItemPartRect with part 0 yields the rectangle that the following pixel checks treat as
    // the button.
    ASSERT_TRUE(List().GetItemPartRect(0, List().GetXItem(appearance), &button));
    ASSERT_FALSE(button.IsRectEmpty());
    const CPoint middle = button.CenterPoint();
    // The centre pixel belongs to the minus sign, which shows that the category is open; the left
    // edge is the button's outline.
    EXPECT_EQ(PixelAt(List(), middle.x, middle.y), ::GetSysColor(COLOR_WINDOWTEXT)) << "the minus sign";
    EXPECT_EQ(PixelAt(List(), button.left, middle.y), ::GetSysColor(COLOR_BTNSHADOW)) << "the button's outline";
    CRect row;
    List().GetItemRect(m_colour, &row, FALSE);
    // The same x on a property row is plain button face, so only category rows draw a button
    // there.
    EXPECT_EQ(PixelAt(List(), middle.x, row.CenterPoint().y), ::GetSysColor(COLOR_BTNFACE))
        << "a property has the plain margin";
    ClickAt(middle);
    // Clicking the button hides Colour and Font; the other categories and the root row are
    // unchanged.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Appearance", "Behaviour", "  Enabled", "Name"}));
}

// Names are compared whole and exactly: a long name is found, a prefix or another case not.
TEST_F(PropertiesWndTest, CategoriesAndPropertiesAreFoundByTheirWholeExactNames) {
    const std::string longName(1000, 'w');
    // A 1000-character name with no editor and an empty value, placed in "Appearance".
    const HTREEITEM longProperty = m_wnd->InsertProperty(longName.c_str(), "", "Appearance", "", nullptr);
    struct Case {
        const char* name;
        const char* category;
        HTREEITEM expected;
    };
    // A null category looks at the root only, so categorized "Colour" is not found; the table also
    // expects root "Name" to be found under a category that does not exist.
    const Case cases[] = {
        {"Colour", "Appearance", m_colour}, {"Colour", nullptr, nullptr},    {"Name", nullptr, m_name},
        {"Name", "Nowhere", m_name},        {"Colou", "Appearance", nullptr}, {"colour", "Appearance", nullptr},
        {"Enabled", "Behaviour", m_enabled}, {"Enabled", "Appearance", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_wnd->FindProperty(c.name, c.category), c.expected)
            << c.name << " in " << (c.category ? c.category : "(none)");
    EXPECT_EQ(m_wnd->FindProperty(longName.c_str(), "Appearance"), longProperty);
    // Dropping only the last of the 1000 characters is enough to miss.
    EXPECT_EQ(m_wnd->FindProperty(longName.substr(0, 999).c_str(), "Appearance"), nullptr);
    EXPECT_NE(m_wnd->FindCategory("Appearance"), nullptr);
    EXPECT_EQ(m_wnd->FindCategory("appearance"), nullptr);
    EXPECT_EQ(m_wnd->FindCategory("Appear"), nullptr);
}

TEST_F(PropertiesWndTest, DeletingTheLastPropertyOfACategoryRemovesTheCategoryRow) {
    EXPECT_TRUE(m_wnd->DeleteProperty(m_colour));
    // Appearance stays because Font still belongs to it.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Appearance", "  Font", "Behaviour", "  Enabled", "Name"}));
    EXPECT_TRUE(m_wnd->DeleteProperty(m_enabled));
    // Behaviour had only Enabled, so its row goes with it.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Appearance", "  Font", "Name"}));
    EXPECT_FALSE(m_wnd->IsProperty(m_enabled));

    m_wnd->m_bAllowDeletes = FALSE;
    // With the hook refusing, DeleteProperty reports failure and nothing is removed.
    EXPECT_FALSE(m_wnd->DeleteProperty(m_font));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Appearance", "  Font", "Name"})) << "a refused deletion keeps all";
    EXPECT_TRUE(m_wnd->IsProperty(m_font));
}

TEST_F(PropertiesWndTest, ThePaneFollowsTheSelectionAndARowThatIsNoPropertyShowsNothing) {
    COXPropertyDescriptionPane& pane = *m_wnd->GetDescriptionPane();
    // A click on the name selects the row, and the pane shows that property's name and
    // description.
    ClickAt(NamePoint(m_font));
    EXPECT_EQ(m_wnd->GetSelectedProperty(), m_font);
    EXPECT_EQ(pane.GetName(), CString("Font"));
    EXPECT_EQ(pane.GetDescription(), CString("The face of the text."));

    // A category row selects no property and clears both texts in the pane.
    ClickAt(NamePoint(m_wnd->FindCategory("Behaviour")));
    EXPECT_EQ(m_wnd->GetSelectedProperty(), nullptr);
    EXPECT_EQ(pane.GetName(), CString(""));
    EXPECT_EQ(pane.GetDescription(), CString(""));
}

TEST_F(PropertiesWndTest, SelectingAPropertyOpensItsEditorOverTheValueCell) {
    ClickAt(NamePoint(m_colour));
    ASSERT_EQ(m_wnd->GetActiveEditor(), &m_edit);
    EXPECT_EQ(m_wnd->GetEditedProperty(), m_colour);
    // The editor covers the value cell, minus its last column and row of pixels.
    EXPECT_EQ(EditorRect(), ValueCellLessOne(m_colour));
    EXPECT_TRUE(m_edit.IsWindowVisible());
    EXPECT_EQ(m_edit.GetParent(), &List());
    EXPECT_EQ(m_edit.GetDlgCtrlID(), static_cast<int>(COXPropertiesWnd::kDefaultEditorId));
    CString text;
    m_edit.GetWindowText(text);
    EXPECT_EQ(text, CString("red"));

    // Another row closes this edit keeping its value and opens that row's.
    m_edit.SetWindowText("blue");
    // Changing the row commits the text typed into the editor to Colour before the editor loads
    // Font's value.
    ClickAt(NamePoint(m_font));
    EXPECT_EQ(m_wnd->GetPropertyValue(m_colour), CString("blue"));
    EXPECT_EQ(m_wnd->GetEditedProperty(), m_font);
    m_edit.GetWindowText(text);
    EXPECT_EQ(text, CString("Tahoma"));

    // A row without an editor opens none.
    const HTREEITEM fixed = m_wnd->InsertProperty("Id", "7", "", "", nullptr);
    ClickAt(NamePoint(fixed));
    EXPECT_EQ(m_wnd->GetActiveEditor(), nullptr);
    EXPECT_FALSE(m_edit.IsWindowVisible());
}

TEST_F(PropertiesWndTest, TheEditorsTextStandsWhereTheValueStoodAndTheNameStaysHighlighted) {
    CRect cell;
    List().GetSubItemRect(List().GetItemIndex(m_colour), 1, LVIR_LABEL, cell);
    const CPoint before = InkOrigin(List(), cell);
    ASSERT_NE(before, CPoint(-1, -1));
    ClickAt(NamePoint(m_colour));
    ASSERT_EQ(m_wnd->GetActiveEditor(), &m_edit);
    // The second click, on the value, lands in the now-open editor and gives it the focus.
    ClickAt(ValuePoint(m_colour));  // into the editor, which takes the keyboard
    ASSERT_EQ(::GetFocus(), m_edit.m_hWnd);
    m_edit.SetSel(-1, 0);           // the text unselected, in the colours of the cell
    // Searches only a 7-pixel-wide strip around the old text's start, so a shift of even one pixel
    // is caught.
    const CPoint after = InkOrigin(List(), CRect(before.x - 3, cell.top, before.x + 4, cell.bottom));
    EXPECT_EQ(after.x, before.x) << "the editor's text starts at another column than the value's";
    EXPECT_EQ(PixelAt(List(), NamePoint(m_colour).x, NamePoint(m_colour).y), ::GetSysColor(COLOR_HIGHLIGHT))
        << "the name lost its highlight while its value is edited";
}

TEST_F(PropertiesWndTest, EnterStoresTheValueUnlessTheHookRefusesAndEscapeKeepsTheOld) {
    EditValue(m_colour, "green");
    // Escape ends the edit without calling OnPropertyChanged.
    Press(VK_ESCAPE);
    EXPECT_EQ(m_wnd->GetPropertyValue(m_colour), CString("red"));
    EXPECT_TRUE(m_wnd->m_changes.empty()) << "Escape offers no change";
    EXPECT_EQ(m_wnd->GetActiveEditor(), nullptr);
    EXPECT_FALSE(m_edit.IsWindowVisible());
    EXPECT_EQ(::GetFocus(), List().m_hWnd) << "the keyboard goes back to the list";

    EditValue(m_colour, "green");
    Press(VK_RETURN);
    EXPECT_EQ(m_wnd->GetPropertyValue(m_colour), CString("green"));
    EXPECT_EQ(m_wnd->m_changes, (std::vector<std::string>{"red -> green"}));
    // After Enter, no row stays selected, so the next click on Colour reselects it and reopens the
    // editor.
    EXPECT_EQ(List().GetSelectedItem(), nullptr) << "the edit ends with no row selected";

    m_wnd->m_bAcceptChanges = FALSE;
    EditValue(m_colour, "black");
    Press(VK_RETURN);
    EXPECT_EQ(m_wnd->GetPropertyValue(m_colour), CString("green")) << "a refused change keeps the old value";
    // The hook is still offered a change it refuses; only the stored value stays.
    EXPECT_EQ(m_wnd->m_changes.back(), "green -> black");
}

// The rows move when the view changes: an open editor closes first, keeping its value,
// rather than staying behind over another row.
TEST_F(PropertiesWndTest, SwitchingTheViewClosesTheEditorKeepingItsValue) {
    EditValue(m_colour, "green");
    // The view switch commits the editor's "green" before rows move, so the editor is never left
    // over another row.
    m_wnd->SendMessage(WM_COMMAND, COXPropertiesWnd::kAlphabeticCommand);
    EXPECT_EQ(m_wnd->GetActiveEditor(), nullptr);
    EXPECT_FALSE(m_edit.IsWindowVisible());
    EXPECT_EQ(m_wnd->GetPropertyValue(m_colour), CString("green"));
    EXPECT_EQ(Rows(), kAlphabetic);
}

TEST_F(PropertiesWndTest, AClickBelowTheLastRowClosesTheEditorKeepingItsValue) {
    EditValue(m_name, "Button2");
    CRect last;
    List().CListCtrl::GetItemRect(List().GetItemCount() - 1, &last, LVIR_BOUNDS);
    // x = 40 and 30 pixels below the last row's bounds lands in empty list space, which ends the
    // edit and saves its value.
    ClickAt(CPoint(40, last.bottom + 30));
    EXPECT_EQ(m_wnd->GetActiveEditor(), nullptr);
    EXPECT_EQ(m_wnd->GetPropertyValue(m_name), CString("Button2"));
}

// An editor of the toolkit's own kind gets its value through its own calls.
TEST_F(PropertiesWndTest, AMaskedEditorIsMadeByItsOwnClassAndReadThroughItsText) {
    COXMaskedEdit masked;
    // The mask takes two digits, a colon and two digits, which fits the "12:30" value.
    masked.SetMask("##:##");
    const HTREEITEM time = m_wnd->InsertProperty("Time", "12:30", "", "", &masked);
    ClickAt(NamePoint(time));
    ASSERT_EQ(m_wnd->GetActiveEditor(), &masked);
    EXPECT_EQ(masked.GetText(), CString("12:30"));
    masked.SetText("09:15");
    // Ends the edit and saves it directly; the value stored is what the masked editor's GetText
    // returns.
    m_wnd->FinishEdit(TRUE);
    EXPECT_EQ(m_wnd->GetPropertyValue(time), CString("09:15"));
    // The editor is a local here, so its window is destroyed before the object goes out of scope.
    masked.DestroyWindow();
}

TEST_F(PropertiesWndTest, TheListFillsWhatTheComboToolbarAndPaneLeave) {
    CRect client;
    m_wnd->GetClientRect(&client);
    const CRect combo = ChildRect(*m_wnd->GetComboBox());
    const CRect toolbar = ChildRect(*m_wnd->GetToolBar());
    const CRect pane = ChildRect(*m_wnd->GetDescriptionPane());
    EXPECT_EQ(combo.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(combo.Width(), client.Width());
    // The toolbar is 25 pixels high, directly under the combo and as wide as the client area.
    EXPECT_EQ(toolbar, CRect(0, combo.bottom, client.right, combo.bottom + 25));
    EXPECT_EQ(pane, CRect(0, client.bottom - 50, client.right, client.bottom));
    // The list keeps one pixel free on each side for its frame; for example, a toolbar ending at
    // 47 puts the list's top at 48.
    EXPECT_EQ(ChildRect(List()), CRect(1, toolbar.bottom + 1, client.right - 1, pane.top - 1));
    CRect listClient;
    List().GetClientRect(&listClient);
    // Equal client and window sizes mean no scroll bar and no border inside the list.
    EXPECT_EQ(listClient.Size(), ChildRect(List()).Size()) << "no horizontal bar under columns that fill the width";

    m_wnd->ShowToolBar(FALSE);
    m_wnd->ShowDescriptionPane(FALSE);
    // Resizing makes the window lay out again, now without the toolbar and pane, so the list
    // reaches the client bottom less one.
    m_wnd->SetWindowPos(nullptr, 0, 0, 320, 300, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    m_wnd->GetClientRect(&client);
    EXPECT_EQ(ChildRect(List()), CRect(1, combo.bottom + 1, client.right - 1, client.bottom - 1));
    EXPECT_FALSE(m_wnd->GetToolBar()->IsWindowVisible());

    m_wnd->ShowComboBox(FALSE);
    // A WM_SIZE with the unchanged size redoes the layout without the combo, so the list starts
    // one pixel below the top.
    m_wnd->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    EXPECT_EQ(ChildRect(List()), CRect(1, 1, client.right - 1, client.bottom - 1));
}

// The list's frame in the skin's border colour one pixel outside it, the window's own
// background elsewhere, and a flat list.
TEST_F(PropertiesWndTest, TheWindowFramesTheListInTheSkinsBorderColour) {
    const CRect list = ChildRect(List());
    const COLORREF border = m_wnd->GetFrameSkin()->GetBorderColor();
    // list.left - 1, list.right and list.bottom are each the first pixel just outside the list
    // rectangle.
    EXPECT_EQ(PixelAt(*m_wnd, list.left - 1, list.top + 20), border);
    EXPECT_EQ(PixelAt(*m_wnd, list.right, list.top + 20), border);
    EXPECT_EQ(PixelAt(*m_wnd, 60, list.bottom), border);
    EXPECT_EQ(m_wnd->GetDescriptionPane()->GetFrameSkin(), m_wnd->GetFrameSkin()) << "the pane wears the window's skin";
    EXPECT_TRUE(List().IsFlat());
}

TEST_F(PropertiesWndTest, TheEditorFollowsTheValueCellWhenTheColumnsAreRefitted) {
    ClickAt(NamePoint(m_colour));
    ASSERT_EQ(m_wnd->GetActiveEditor(), &m_edit);
    // Widening the window refits the columns, and the open editor must move with its cell.
    m_wnd->SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(EditorRect(), ValueCellLessOne(m_colour));
}

}  // namespace
