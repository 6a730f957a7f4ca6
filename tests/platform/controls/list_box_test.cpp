/*
 * Drives the standard list box through Win32 messages and injected mouse and keyboard input. It
 * covers sorting and searching, inserting and deleting with the selection and item data, single,
 * multiple and extended selection, wheel and scroll bar scrolling, owner-drawn measuring, hit
 * tests, multi-column layout and painting. The ListBoxTest fixture creates each list as child id
 * 300 of the ControlTest parent, and its helpers read an item's text and rectangle back by
 * message. Tests that inject input call Pump() before reading state back. Notifications are
 * checked through CodesFrom(300), and every list here is created with LBS_NOTIFY.
 */
#include "platform/controls/list_box.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class ListBoxTest : public ControlTest {
protected:
    // Creates a bordered, vertically scrolling list box at (10,10)-(210,110) with id 300 and
    // appends "item 0", "item 1" and so on. Each temporary string lives until the end of its full
    // expression, so its pointer stays valid for the whole synchronous SendMessageA.
    HWND List(DWORD style, int items = 0) {
        HWND list = Create(WC_LISTBOX, "", style | WS_VSCROLL | WS_BORDER, RECT{10, 10, 210, 110}, 300);
        for (int i = 0; i < items; ++i)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
        return list;
    }
    // Copies an item's text out through LB_GETTEXT into a zero-filled stack buffer and returns it
    // as a std::string.
    std::string ItemText(HWND list, int index) {
        char buffer[256] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // Returns the midpoint of an item's client rectangle, which is where the clicks below land.
    // For example, the rectangle {0, 16, 196, 32} gives the point (98, 24).
    POINT ItemCentre(HWND list, int index) {
        RECT r{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(ListBoxTest, SortedListKeepsItemsInCaseInsensitiveOrder) {
    HWND list = List(LBS_SORT | LBS_NOTIFY);
    // These are added out of order. LBS_SORT compares without regard to case, so "Apple" comes
    // before "apple2", because a prefix sorts first, and both come before "banana".
    const char* words[] = {"pear", "Apple", "banana", "apple2"};
    for (const char* w : words)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w));
    EXPECT_EQ(ItemText(list, 0), "Apple");
    EXPECT_EQ(ItemText(list, 1), "apple2");
    EXPECT_EQ(ItemText(list, 2), "banana");
    EXPECT_EQ(ItemText(list, 3), "pear");
    // The exact search also ignores case, so "BANANA" matches item 2. A start of -1 searches from
    // the top.
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BANANA")), 2);
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("app")), 0);
    // With a start index of 0 the search begins at item 1, so the prefix "app" finds "apple2"
    // rather than "Apple".
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, 0, reinterpret_cast<LPARAM>("app")), 1) << "search starts after";
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("kiwi")),
              LB_ERR);
}

TEST_F(ListBoxTest, InsertDeleteAndItemDataKeepTheSelectionOnItsItem) {
    HWND list = List(LBS_NOTIFY, 3);
    // Item 1 carries data 42 and the selection. Inserting "first" at index 0 pushes both the data
    // and the selection to index 2.
    SendMessageA(list, LB_SETITEMDATA, 1, 42);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first"));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), 42);
    // Deleting the selected item returns the number of items left, 4 - 1 = 3, and leaves nothing
    // selected.
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 2, 0), 3) << "returns the count left";
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // Indexes past the end are refused with LB_ERR, for deletion and insertion alike.
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
    // None of the changes made above by message raised a notification under id 300.
    EXPECT_TRUE(CodesFrom(300).empty()) << "changes by messages notify nothing";
}

TEST_F(ListBoxTest, ClickAndArrowsSelectAndNotify) {
    HWND list = List(LBS_NOTIFY, 20);
    // The click lands in the centre of item 2. Pump delivers the injected input before the
    // selection is read.
    user::ClickAt(list, ItemCentre(list, 2));
    Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    user::PressKey(VK_DOWN);
    Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    // The click first brings the focus, then one selection change for the click and a second one
    // for the Down arrow.
    std::vector<UINT> expected{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE};
    EXPECT_EQ(CodesFrom(300), expected) << Describe(s_notices);
    user::PressKey(VK_END);
    Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 19);
    // End selects the last of 20 items, which lies below the 100-pixel-high list, so the top index
    // must have moved off 0.
    EXPECT_GT(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0) << "the selection is scrolled into view";
}

TEST_F(ListBoxTest, DoubleClickIsNotified) {
    HWND list = List(LBS_NOTIFY, 3);
    user::DoubleClickAt(list, ItemCentre(list, 1));
    Pump();
    // Only the last code is compared, because the first click of the double click raises
    // notifications of its own before LBN_DBLCLK.
    EXPECT_EQ(CodesFrom(300).back(), static_cast<UINT>(LBN_DBLCLK)) << Describe(s_notices);
}

TEST_F(ListBoxTest, WheelAndScrollBarMoveTheTopIndex) {
    HWND list = List(LBS_NOTIFY, 100);
    SetFocus(list);
    // One notch toward the user, -WHEEL_DELTA, is injected over the list's client point (50, 50)
    // after the list has taken the focus.
    user::InjectMouseWheel(user::ScreenPointOf(list, POINT{50, 50}), -WHEEL_DELTA);
    Pump();
    // The notch is expected to move the top index three items down, and the vertical scroll bar's
    // position is expected to follow it.
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 3);
    SCROLLINFO info{kScrollInfoSize, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_VERT, &info);
    EXPECT_EQ(info.nPos, 3) << info.nMin << " " << info.nMax << " " << info.nPage;
    // A page down advances the top by the number of rows on a page, which must be more than the
    // three rows of a wheel notch.
    SendMessageA(list, WM_VSCROLL, SB_PAGEDOWN, 0);
    int page = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)) - 3;
    EXPECT_GT(page, 3);
    SendMessageA(list, WM_VSCROLL, SB_BOTTOM, 0);
    RECT client{};
    GetClientRect(list, &client);
    int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // SB_BOTTOM leaves the last full page in view. With, say, a 96-pixel client area and 16-pixel
    // items, 6 rows show and the top index becomes 100 - 6 = 94.
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 100 - client.bottom / height);
}

TEST_F(ListBoxTest, MultipleSelectionTogglesOnEachClick) {
    HWND list = List(LBS_NOTIFY | LBS_MULTIPLESEL, 5);
    user::ClickAt(list, ItemCentre(list, 1));
    user::ClickAt(list, ItemCentre(list, 3));
    // With LBS_MULTIPLESEL each click toggles its item, so clicking item 1 a second time deselects
    // it and leaves only item 3 selected.
    user::ClickAt(list, ItemCentre(list, 1));
    Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 1);
    INT items[5] = {};
    // LB_GETSELITEMS fills up to 5 indexes and returns how many it wrote.
    EXPECT_EQ(SendMessageA(list, LB_GETSELITEMS, 5, reinterpret_cast<LPARAM>(items)), 1);
    EXPECT_EQ(items[0], 3);
    // LB_SETCURSEL belongs to single-selection lists and returns LB_ERR on this multiple-selection
    // one.
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 0, 0), LB_ERR) << "single selection calls fail here";
}

TEST_F(ListBoxTest, ExtendedSelectionUsesShiftAndCtrl) {
    HWND list = List(LBS_NOTIFY | LBS_EXTENDEDSEL, 10);
    user::ClickAt(list, ItemCentre(list, 2));
    Pump();
    // Shift+Down twice extends the selection from the anchor at item 2 through item 4. That makes
    // three items, with the caret on item 4.
    user::PressKey(VK_DOWN, user::kShift);
    user::PressKey(VK_DOWN, user::kShift);
    Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 4);
    // Holding the real Ctrl key around the click adds item 0 without dropping items 2 to 4, giving
    // four selected items.
    user::InjectKey(VK_CONTROL, true);
    user::ClickAt(list, ItemCentre(list, 0));
    user::InjectKey(VK_CONTROL, false);
    Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 4);
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 0, 0), 1);
    // A click with no modifier replaces the whole selection.
    user::ClickAt(list, ItemCentre(list, 1));
    Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 1) << "a plain click selects only its item";
}

TEST_F(ListBoxTest, OwnerDrawnVariableItemsAreMeasuredDrawnAndDeleted) {
    std::vector<UINT> deleted;
    std::vector<UINT> drawn;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(m->CtlType, static_cast<UINT>(ODT_LISTBOX));
            // Each item's height grows with its index: 10, 15 and 20 pixels for items 0, 1 and 2.
            m->itemHeight = 10 + 5 * m->itemID;
            *result = TRUE;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            drawn.push_back(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->itemID);
            *result = TRUE;
            return true;
        }
        if (msg == WM_DELETEITEM) {
            deleted.push_back(static_cast<UINT>(reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->itemData));
            *result = TRUE;
            return true;
        }
        return false;
    };
    // Without LBS_HASSTRINGS, the value passed as the string is kept as the item's data, so items
    // 0 to 2 carry 100 to 102.
    HWND list = List(LBS_OWNERDRAWVARIABLE | LBS_NOTIFY);
    for (int i = 0; i < 3; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, 100 + i);
    // With an index, LB_GETITEMHEIGHT reports that item's own measured height: 10 + 5 * 2 = 20.
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 2, 0), 20);
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    // Item 2 starts below items 0 and 1, at 10 + 15 = 25.
    EXPECT_EQ(r.top, 25);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 101);
    // Painting draws each of the three items, since together they are only 45 pixels high.
    UpdateWindow(list);
    EXPECT_EQ(drawn.size(), 3u);
    // Deleting item 1 reports its data, 101, first. Resetting the list then reports the remaining
    // two items, 100 and 102, in order.
    SendMessageA(list, LB_DELETESTRING, 1, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    std::vector<UINT> expected{101, 100, 102};
    EXPECT_EQ(deleted, expected);
}

TEST_F(ListBoxTest, ItemFromPointTellsWhenThePointIsOutside) {
    HWND list = List(LBS_NOTIFY, 2);
    int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // A point one pixel into the second row maps to item 1, with high word 0 for a point inside.
    LRESULT inside = SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, height + 1));
    EXPECT_EQ(LOWORD(inside), 1);
    EXPECT_EQ(HIWORD(inside), 0);
    // A point five rows down lies below both items, so the high word is 1.
    LRESULT below = SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, height * 5));
    EXPECT_EQ(HIWORD(below), 1);
}

TEST_F(ListBoxTest, MultiColumnListFlowsIntoColumnsAndScrollsByColumn) {
    HWND list = Create(WC_LISTBOX, "", LBS_NOTIFY | LBS_MULTICOLUMN | WS_HSCROLL | WS_BORDER, RECT{10, 10, 210, 110},
                       301);
    // Each column is 60 pixels wide.
    SendMessageA(list, LB_SETCOLUMNWIDTH, 60, 0);
    for (int i = 0; i < 40; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
    int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    RECT client{};
    GetClientRect(list, &client);
    // This is how many whole items fit in one column. For example, an 80-pixel client area with
    // 16-pixel items gives 5 rows.
    int rows = client.bottom / height;
    RECT r{};
    // Item index rows is the first item past a full column, so it opens the second column at x 60
    // and y 0.
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(rows), reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, 60) << "the item after a full column starts the next one";
    EXPECT_EQ(r.top, 0);
    SetFocus(list);
    // Right moves the caret by one column, from item 0 to item rows.
    user::PressKey(VK_RIGHT);
    Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), rows) << "Right moves by one column";
    // One line to the right scrolls by a whole column, so the top index becomes the first item of
    // column two.
    SendMessageA(list, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), rows);
}

TEST_F(ListBoxTest, SelectedItemIsPaintedInTheHighlightColour) {
    HWND list = List(LBS_NOTIFY, 3);
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    // The list is painted now so that its pixels can be read back through its DC.
    UpdateWindow(list);
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    HDC dc = GetDC(list);
    // A pixel 3 pixels in from the right end of selected item 1 shows the highlight colour. The
    // same spot in unselected item 0 shows the window colour.
    EXPECT_EQ(GetPixel(dc, r.right - 3, r.top + 1), GetSysColor(COLOR_HIGHLIGHT));
    SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(GetPixel(dc, r.right - 3, r.top + 1), GetSysColor(COLOR_WINDOW));
    ReleaseDC(list, dc);
}

}  // namespace
}  // namespace corvale::controls::testing
