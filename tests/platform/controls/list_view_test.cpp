/*
 * Checks the system list view against expected Win32 behaviour: creating it, storing item and
 * sub-item text, selection, scrolling, sorting, deleting, label editing, header clicks, owner
 * drawing and check boxes. Each test builds its list through the fixture's List helper, drives it
 * with messages or injected input, pumps the queue and then reads state back. Notices sent to the
 * parent are checked through s_notices and CodesFrom(1000), where 1000 is the id every list here
 * is created with. Tests that set s_handler answer chosen parent messages themselves, such as
 * refusing a change, accepting an edit or giving a row height.
 */
#include "platform/controls/list_view.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class ListViewTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        AnswerCustomDrawByDefault();
    }
    // Builds a list with columns 200 and 100 wide and the given number of rows; row i has text
    // ending in i, lParam 1000 + i and "0.i" in column 1. For example, row 3 gets lParam 1003 and
    // priority "0.3".
    HWND List(DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS, int rows = 5) {
        HWND list = Create(WC_LISTVIEW, "", style | WS_BORDER, RECT{10, 10, 410, 210}, 1000);
        InsertListColumn(list, 0, 200, "URL");
        InsertListColumn(list, 1, 100, "Priority");
        for (int i = 0; i < rows; ++i) {
            InsertListItem(list, i, "https://example.test/" + std::to_string(i), 1000 + i);
            std::string priority = "0." + std::to_string(i);
            LVITEM sub{};
            sub.iSubItem = 1;
            // The priority string lives until SendMessageA returns, which is as long as the list
            // needs the pointer to copy the text.
            sub.pszText = priority.data();
            SendMessageA(list, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&sub));
        }
        // Clears notices the building sent, so that a test sees only what its own actions cause.
        s_notices.clear();
        return list;
    }
    // x = 50 lies inside column 0, which spans 0 to 200, so the point hits the item label and not
    // a sub-item.
    POINT RowCentre(HWND list, int index) {
        const RECT r = ListItemRect(list, index);
        return POINT{50, (r.top + r.bottom) / 2};
    }
};

// Column headings show in the report view only (and not there with LVS_NOCOLUMNHEADER);
// a list switched to the report view by its style gets them.
TEST_F(ListViewTest, HeadingsShowInTheReportViewOnly) {
    struct Case {
        DWORD style;
        bool shown;
    } cases[] = {
        {LVS_REPORT, true},
        {LVS_ICON, false},
        {LVS_LIST, false},
        {LVS_REPORT | LVS_NOCOLUMNHEADER, false},
    };
    for (const Case& c : cases) {
        HWND list = List(c.style, 1);
        HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(IsWindowVisible(header) != FALSE, c.shown) << std::hex << c.style;
        DestroyWindow(list);
    }
    // Changing only the view bits of the style at run time should show the header, just as
    // creating the list in report view does.
    HWND list = List(LVS_ICON, 1);
    SetWindowLongA(list, GWL_STYLE, (GetWindowLongA(list, GWL_STYLE) & ~LVS_TYPEMASK) | LVS_REPORT);
    EXPECT_TRUE(IsWindowVisible(reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0))));
}

TEST_F(ListViewTest, ItemsAndSubItemsKeepTheirTexts) {
    HWND list = List();
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 5);
    EXPECT_EQ(ListItemText(list, 2, 0), "https://example.test/2");
    EXPECT_EQ(ListItemText(list, 2, 1), "0.2");
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    // The header is a child with id 0, so its own notices cannot be mistaken for the list's id
    // 1000.
    EXPECT_EQ(GetDlgCtrlID(header), 0);
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 100);
    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = 1003;
    // A start index of -1 searches from the first item; lParam 1003 was given to row 3.
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 3);
    // LVFI_PARTIAL matches a prefix without regard to case, so the upper-case text still finds row
    // 4.
    find.flags = LVFI_STRING | LVFI_PARTIAL;
    find.psz = "HTTPS://EXAMPLE.TEST/4";
    EXPECT_EQ(SendMessageA(list, LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 4);
}

TEST_F(ListViewTest, ClickSelectsAndFocusesWithChangeNotificationsThenClick) {
    HWND list = List();
    user::ClickAt(list, RowCentre(list, 2));
    Pump();
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    // The list takes the focus first, then announces the change of state before and after it
    // happens, and sends NM_CLICK last.
    std::vector<UINT> expected{NM_SETFOCUS, LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK};
    EXPECT_EQ(CodesFrom(1000), expected) << Describe(s_notices);
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
}

TEST_F(ListViewTest, ShiftAndCtrlExtendTheSelection) {
    HWND list = List();
    user::ClickAt(list, RowCentre(list, 1));
    Pump();
    // Starting from row 1, two Shift+Down presses extend the selection to rows 1 to 3, which makes
    // three.
    user::PressKey(VK_DOWN, user::kShift);
    user::PressKey(VK_DOWN, user::kShift);
    Pump();
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 3);
    // Ctrl+click on row 2 toggles only that row, leaving rows 1 and 3 selected.
    user::InjectKey(VK_CONTROL, true);
    user::ClickAt(list, RowCentre(list, 2));
    user::InjectKey(VK_CONTROL, false);
    Pump();
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 2, LVIS_SELECTED), 0);
}

TEST_F(ListViewTest, SetItemStateOnAllItemsAndSelectionMark) {
    HWND list = List();
    LVITEM state{};
    state.state = LVIS_SELECTED;
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // An index of -1 applies the state to every item. The mask also names LVIS_FOCUSED, so the
    // state given here clears the focus.
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 5);
    state.state = 0;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    // Setting the mark returns the previous mark, which is -1 because none was set before.
    EXPECT_EQ(SendMessageA(list, LVM_SETSELECTIONMARK, 0, 3), -1);
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0), 3);
}

TEST_F(ListViewTest, ParentCanRefuseAChangeOfState) {
    HWND list = List();
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != LVN_ITEMCHANGING)
            return false;
        *result = TRUE;
        return true;
    };
    user::ClickAt(list, RowCentre(list, 1));
    Pump();
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, SingleSelectionKeepsOneItem) {
    HWND list = List(LVS_REPORT | LVS_SINGLESEL);
    LVITEM state{};
    state.state = LVIS_SELECTED;
    state.stateMask = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    // With LVS_SINGLESEL, selecting row 3 drops row 1, so one row stays selected and it is row 3.
    SendMessageA(list, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 3);
}

TEST_F(ListViewTest, WheelAndEnsureVisibleScroll) {
    HWND list = List(LVS_REPORT, 200);
    SetFocus(list);
    // One notch down (-WHEEL_DELTA) is expected to scroll three rows, making row 3 the top row.
    user::InjectMouseWheel(user::ScreenPointOf(list, POINT{50, 100}), -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 3);
    // Row 150 starts below the page, so the list scrolls just far enough to make it the last full
    // row: top + page - 1 = 150.
    SendMessageA(list, LVM_ENSUREVISIBLE, 150, FALSE);
    int top = static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
    int page = static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_EQ(top + page - 1, 150);
    LVHITTESTINFO hit{};
    hit.pt = RowCentre(list, 150);
    EXPECT_EQ(SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 150);
}

TEST_F(ListViewTest, ColumnClickComesFromTheHeader) {
    HWND list = List();
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    RECT r{};
    // HDM_GETITEMRECT gives the header item's rectangle in header coordinates, which is what
    // ClickAt on the header needs.
    SendMessageA(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    user::ClickAt(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
    std::vector<UINT> codes = CodesFrom(1000);
    EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(LVN_COLUMNCLICK)), codes.end())
        << Describe(s_notices);
}

TEST_F(ListViewTest, SortItemsOrdersByTheCallback) {
    HWND list = List();
    SendMessageA(list, LVM_SORTITEMS, 0,
                 reinterpret_cast<LPARAM>(+[](LPARAM a, LPARAM b, LPARAM) -> int { return static_cast<int>(b - a); }));
    EXPECT_EQ(ListItemText(list, 0, 0), "https://example.test/4");
    EXPECT_EQ(ListItemText(list, 0, 1), "0.4") << "sub-items travel with their item";
}

TEST_F(ListViewTest, DeletingNotifiesAndKeepsOrder) {
    HWND list = List();
    EXPECT_TRUE(SendMessageA(list, LVM_DELETEITEM, 1, 0));
    // Deleting one item sends exactly one LVN_DELETEITEM; the rows after it move up one place.
    EXPECT_EQ(CodesFrom(1000), std::vector<UINT>{LVN_DELETEITEM});
    EXPECT_EQ(ListItemText(list, 1, 0), "https://example.test/2");
    EXPECT_TRUE(SendMessageA(list, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, LabelEditCanBeSubclassedAndEndsWithConsent) {
    HWND list = List(LVS_REPORT | LVS_EDITLABELS);
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != LVN_ENDLABELEDIT)
            return false;
        *result = TRUE;
        return true;
    };
    SetFocus(list);
    // LVM_EDITLABEL returns the edit control it made. LVM_GETEDITCONTROL must return the same
    // handle while the edit lasts.
    HWND edit = reinterpret_cast<HWND>(SendMessageA(list, LVM_EDITLABEL, 0, 0));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0), reinterpret_cast<LRESULT>(edit));
    user::TypeText("renamed");
    user::PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(ListItemText(list, 0, 0), "renamed");
}

// A click on the item that already has the focus and the selection starts its label edit
// once the double-click time has passed; a double click, a click on another item or a
// list without LVS_EDITLABELS starts none.
TEST_F(ListViewTest, ASecondClickOnTheFocusedItemStartsItsLabelEdit) {
    // Each case names the row for the second click, whether that click is a double click, and
    // whether an edit should begin.
    struct Case {
        const char* name;
        DWORD style;
        int secondRow;
        bool doubleClick;
        bool edits;
    } cases[] = {
        {"second click", LVS_REPORT | LVS_EDITLABELS, 0, false, true},
        {"another row", LVS_REPORT | LVS_EDITLABELS, 1, false, false},
        {"double click", LVS_REPORT | LVS_EDITLABELS, 0, true, false},
        {"no label editing", LVS_REPORT, 0, false, false},
    };
    for (const Case& c : cases) {
        HWND list = List(c.style);
        SetFocus(list);
        // The first click gives row 0 the focus and the selection. Advancing the clock by 1000
        // keeps the next click from pairing with it as a double click.
        user::ClickAt(list, RowCentre(list, 0));
        Pump();
        clock::Advance(1000);
        Pump();
        s_notices.clear();
        if (c.doubleClick) {
            user::DoubleClickAt(list, RowCentre(list, c.secondRow));
        } else {
            user::ClickAt(list, RowCentre(list, c.secondRow));
        }
        Pump();
        // The edit is started by a timer, so none may exist right after the second click.
        EXPECT_EQ(SendMessageA(list, LVM_GETEDITCONTROL, 0, 0), 0) << c.name << ": not before the double-click time";
        // Advancing past the double-click time lets that timer run; this is the point at which a
        // double click would have cancelled it.
        clock::Advance(GetDoubleClickTime() + 10);
        Pump();
        const bool editing = SendMessageA(list, LVM_GETEDITCONTROL, 0, 0) != 0;
        EXPECT_EQ(editing, c.edits) << c.name;
        const std::vector<UINT> codes = CodesFrom(1000);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(LVN_BEGINLABELEDIT)), c.edits ? 1 : 0)
            << c.name;
        DestroyWindow(list);
    }
}

// Beside the first column a click selects the row only when whole rows are the items:
// with LVS_EX_FULLROWSELECT, or in a list its owner draws.
TEST_F(ListViewTest, AClickBesideTheFirstColumnSelectsOnlyWholeRowItems) {
    // Each case pairs a window style and an extended style with whether a click in column 1 should
    // select row 2.
    struct Case {
        const char* name;
        DWORD style;
        DWORD extended;
        bool selects;
    } cases[] = {
        {"plain report", LVS_REPORT, 0, false},
        {"full row select", LVS_REPORT, LVS_EX_FULLROWSELECT, true},
        {"owner drawn", LVS_REPORT | LVS_OWNERDRAWFIXED, 0, true},
    };
    for (const Case& c : cases) {
        HWND list = List(c.style);
        // A mask of 0 sets the whole extended style to c.extended, so the plain cases get 0.
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(c.extended));
        POINT p = RowCentre(list, 2);
        // Column 1 spans x 200 to 300, so x = 250 is beside the first column.
        p.x = 250;  // in the second column
        user::ClickAt(list, p);
        Pump();
        EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), c.selects ? 2 : -1)
            << c.name;
        DestroyWindow(list);
    }
}

// A list its owner draws asks for its rows' height when it is made and again whenever its
// position changes, which is how an owner changes the height later.
TEST_F(ListViewTest, AnOwnerDrawnListMeasuresItsRowsAgainWhenItsPositionChanges) {
    // Captured by reference, so the handler gives whatever height the test has set at the time of
    // each WM_MEASUREITEM.
    UINT height = 20;
    int asked = 0;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_MEASUREITEM)
            return false;
        ++asked;
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = height;
        *result = TRUE;
        return true;
    };
    HWND list = List(LVS_REPORT | LVS_OWNERDRAWFIXED);
    auto rowHeight = [&] {
        RECT r{};
        // For LVM_GETITEMRECT, the kind of rectangle is passed in left; LVIR_BOUNDS asks for the
        // whole row.
        r.left = LVIR_BOUNDS;
        SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r.bottom - r.top;
    };
    EXPECT_GE(asked, 1);
    EXPECT_EQ(rowHeight(), 20);
    height = 30;
    // Recorded so that the resize can be shown to cause exactly one more measuring.
    const int before = asked;
    // Still wide enough for its columns: no scroll bar comes and moves its frame again.
    SetWindowPos(list, nullptr, 0, 0, 360, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(asked, before + 1);
    EXPECT_EQ(rowHeight(), 30);
    s_handler = nullptr;
    DestroyWindow(list);
}

struct ColumnClickCase {
    DWORD style;
    int column;
    // The column clicked, and the sub-item LVN_COLUMNCLICK should report for it.
    int expectedSubItem;  // -1: no LVN_COLUMNCLICK
};

TEST_F(ListViewTest, HeaderClickGivesTheColumnToTheParent) {
    const ColumnClickCase cases[] = {
        {LVS_REPORT, 0, 0},
        {LVS_REPORT, 1, 1},
        {LVS_REPORT | LVS_NOSORTHEADER, 1, -1},
    };
    for (const ColumnClickCase& c : cases) {
        HWND list = List(c.style);
        HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
        int clicked = -1;
        s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
            if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(LVN_COLUMNCLICK)) {
                const NMLISTVIEW* info = reinterpret_cast<const NMLISTVIEW*>(lParam);
                // A column click concerns no row, so iItem is expected to be -1.
                EXPECT_EQ(info->iItem, -1);
                clicked = info->iSubItem;
            }
            // Returning false leaves the notice to the default handling, so it is still recorded
            // as usual.
            return false;
        };
        RECT r{};
        SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(c.column), reinterpret_cast<LPARAM>(&r));
        user::ClickAt(header, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        Pump();
        // Reset before the lambda's captured clicked goes out of scope at the end of the loop
        // pass.
        s_handler = nullptr;
        EXPECT_EQ(clicked, c.expectedSubItem) << "column " << c.column << " style " << std::hex << c.style;
        DestroyWindow(list);
    }
}

TEST_F(ListViewTest, ChangingAColumnKeepsTheHeadersNoticesFromTheParent) {
    HWND list = List();
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 120;
    // The same column is used both to change column 0 and to insert a new column 2.
    column.pszText = const_cast<LPSTR>("Address");
    EXPECT_TRUE(SendMessageA(list, LVM_SETCOLUMN, 0, reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(SendMessageA(list, LVM_INSERTCOLUMN, 2, reinterpret_cast<LPARAM>(&column)), 2);
    EXPECT_TRUE(SendMessageA(list, LVM_DELETECOLUMN, 2, 0));
    // Setting, inserting and deleting columns change the header, but none of the header's notices
    // may reach the parent.
    EXPECT_TRUE(s_notices.empty()) << Describe(s_notices);
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 120);
}

struct CheckBoxCase {
    DWORD extended;
    UINT before;
    // 0x1000 and 0x2000 are state images 1 and 2 within LVIS_STATEIMAGEMASK: unchecked and
    // checked.
    std::vector<UINT> afterSpaces;  // the check state after each Space
    std::vector<UINT> notices;      // what the first Space sends
};

TEST_F(ListViewTest, SpaceTogglesTheFocusedItemsCheckBox) {
    const CheckBoxCase cases[] = {
        {LVS_EX_CHECKBOXES, 0x1000, {0x2000, 0x1000},
         {static_cast<UINT>(LVN_KEYDOWN), static_cast<UINT>(LVN_ITEMCHANGING), static_cast<UINT>(LVN_ITEMCHANGED)}},
        {0, 0, {0, 0}, {static_cast<UINT>(LVN_KEYDOWN)}},
    };
    for (const CheckBoxCase& c : cases) {
        HWND list = Create(WC_LISTVIEW, "", LVS_REPORT, RECT{10, 10, 410, 210}, 1000);
        // Passing the style as both mask and value turns on only the check-box bit, or does
        // nothing when it is 0.
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, c.extended, c.extended);
        LVCOLUMN column{};
        column.mask = LVCF_WIDTH;
        column.cx = 200;
        SendMessageA(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
        for (int i = 0; i < 3; ++i) {
            LVITEM item{};
            item.iItem = i;
            item.mask = LVIF_TEXT;
            item.pszText = const_cast<LPSTR>("page");
            SendMessageA(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        }
        EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK), static_cast<LRESULT>(c.before))
            << "a new item is unchecked";
        LVITEM focus{};
        focus.state = focus.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
        SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&focus));
        s_notices.clear();
        for (size_t k = 0; k < c.afterSpaces.size(); ++k) {
            // The key is sent straight to the list, so the test does not depend on which window
            // has the input focus.
            SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
            if (k == 0) {
                EXPECT_EQ(CodesFrom(1000), c.notices) << Describe(s_notices);
            }
            EXPECT_EQ(SendMessageA(list, LVM_GETITEMSTATE, 1, LVIS_STATEIMAGEMASK),
                      static_cast<LRESULT>(c.afterSpaces[k]))
                << "after Space " << k + 1;
        }
        DestroyWindow(list);
    }
}

}  // namespace
}  // namespace corvale::controls::testing
