// The list box's documented behaviour as tables: where the anchor and the caret start and
// how clicks and messages move them, the selection kind fixed at creation, what the owner
// is told in WM_MEASUREITEM and WM_COMPAREITEM, virtual lists, drawing switched off and
// on, the mouse let go with the focus, and type-ahead in sorted lists.
#include <set>

#include "platform/controls/list_box.h"
#include "platform/core/clock.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// Control id shared by every list these tests build; CodesFrom(kListId) picks out this list's
// notices and skips the second list made with id 99.
constexpr int kListId = 1500;

// Every check reads the list's state back through list-box messages, so the tests rely on the
// control's message answers and not on its internals.
class ListBoxMessagesTest : public ControlTest {
protected:
    // Creates a visible, bordered 200×200 list with a vertical bar and adds "item 0" to "item n-1"
    // in order, so in an unsorted list the index equals the number in the text. With items at 0
    // the list starts empty, which the owner-draw tests need because they add their own values.
    // The temporary std::string lives until the end of the full expression, which covers the
    // synchronous send.
    HWND List(DWORD style, int items = 0) {
        HWND list = Create(WC_LISTBOX, "", style | WS_VSCROLL | WS_BORDER | WS_VISIBLE, RECT{10, 10, 210, 210}, kListId);
        for (int i = 0; i < items; ++i)
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
        return list;
    }
    // Returns the centre of the item's rectangle packed as mouse-message coordinates. For example,
    // a rect of {0,16,196,32} gives (98,24).
    static LPARAM ItemPoint(HWND list, int index) {
        RECT r{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Builds the set of selected indices by asking LB_GETSEL for each row. Only answers above zero
    // count, so an LB_ERR of -1 adds nothing.
    static std::set<int> Selected(HWND list) {
        std::set<int> out;
        int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                out.insert(i);
        return out;
    }
};

// Each selection style gets a fresh three-item list, and each list is destroyed before the next
// one is created.
TEST_F(ListBoxMessagesTest, AnchorStartsNowhereAndTheCaretOnTheFirstRow) {
    for (DWORD style : {DWORD{0}, DWORD{LBS_EXTENDEDSEL}, DWORD{LBS_MULTIPLESEL}}) {
        HWND list = List(style, 3);
        EXPECT_EQ(SendMessageA(list, LB_GETANCHORINDEX, 0, 0), -1) << std::hex << style;
        EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 0) << std::hex << style;
        DestroyWindow(list);
    }
}

// The steps share one ten-item list and each starts from the state the previous step left, so
// their order is part of the test.
TEST_F(ListBoxMessagesTest, ClicksAndMessagesMoveTheAnchorAndTheCaretSoRangesWork) {
    HWND list = List(LBS_EXTENDEDSEL | LBS_NOTIFY, 10);
    enum class Do { SetSel, Click, ShiftClick, CtrlClick };
    struct Step {
        const char* what;
        Do action;
        int index;
        std::set<int> selected;
        int anchor;
        int caret;
    };
    // Trace: the Shift+click on 5 ranges from anchor 2 to give {2..5}. The Ctrl+click on 9 keeps
    // {4..7}, adds 9 and moves the anchor to 9. The last Shift+click on 8 replaces everything with
    // the range 9..8, giving {8,9}.
    const Step steps[] = {
        {"LB_SETSEL selects and moves both", Do::SetSel, 2, {2}, 2, 2},
        {"Shift+click selects from the anchor", Do::ShiftClick, 5, {2, 3, 4, 5}, 2, 5},
        {"a click starts again", Do::Click, 7, {7}, 7, 7},
        {"Shift+click upwards", Do::ShiftClick, 4, {4, 5, 6, 7}, 7, 4},
        {"Ctrl+click adds one and moves the anchor", Do::CtrlClick, 9, {4, 5, 6, 7, 9}, 9, 9},
        {"Shift+click from the new anchor", Do::ShiftClick, 8, {8, 9}, 9, 8},
    };
    for (const Step& step : steps) {
        switch (step.action) {
        case Do::SetSel:
            // LB_SETSEL takes the select flag in wParam and the index in lParam, the opposite of
            // LB_SETCURSEL.
            EXPECT_EQ(SendMessageA(list, LB_SETSEL, TRUE, step.index), LB_OKAY) << step.what;
            break;
        case Do::Click:
        case Do::ShiftClick:
        case Do::CtrlClick: {
            // The modifier travels only in the message's wParam. The button-up repeats the same
            // modifier bits without MK_LBUTTON, because the button has just been released.
            WPARAM keys = MK_LBUTTON | (step.action == Do::ShiftClick  ? MK_SHIFT
                                        : step.action == Do::CtrlClick ? MK_CONTROL
                                                                       : 0);
            SendMessageA(list, WM_LBUTTONDOWN, keys, ItemPoint(list, step.index));
            SendMessageA(list, WM_LBUTTONUP, keys & ~MK_LBUTTON, ItemPoint(list, step.index));
            break;
        }
        }
        EXPECT_EQ(Selected(list), step.selected) << step.what;
        EXPECT_EQ(SendMessageA(list, LB_GETANCHORINDEX, 0, 0), step.anchor) << step.what;
        EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), step.caret) << step.what;
    }
}

// The style bit is added after creation. The expected answers show the list still behaving as
// single-selection: LB_SETSEL and LB_GETSELCOUNT fail, and LB_SETCURSEL still works.
TEST_F(ListBoxMessagesTest, SetCurSelMovesTheCaretAndTheSelectionKindIsFixedAtCreation) {
    HWND list = List(LBS_NOTIFY, 5);
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 3, 0), 3);
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 3);
    SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) | LBS_EXTENDEDSEL);
    EXPECT_EQ(SendMessageA(list, LB_SETSEL, TRUE, 1), LB_ERR) << "still a single-selection list";
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), LB_ERR);
}

TEST_F(ListBoxMessagesTest, MeasureItemCarriesWhatTheCallerGave) {
    std::vector<ULONG_PTR> measured;
    // Claims only WM_MEASUREITEM, records the item data it carries and answers a height of 20. It
    // returns false for every other message.
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_MEASUREITEM)
            return false;
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        measured.push_back(m->itemData);
        m->itemHeight = 20;
        *result = TRUE;
        return true;
    };
    // Without LBS_HASSTRINGS, the lParam given to LB_ADDSTRING is the item's data itself, so 77
    // should arrive as itemData.
    HWND data = List(LBS_OWNERDRAWVARIABLE);
    LRESULT startHeight = SendMessageA(data, LB_GETITEMHEIGHT, 0, 0);
    EXPECT_GT(startHeight, 0) << "an empty variable list answers the height its items start with";
    EXPECT_EQ(SendMessageA(data, LB_GETITEMHEIGHT, 3, 0), startHeight) << "whatever the index";
    // Clears anything recorded before the add, so only the measure caused by this LB_ADDSTRING is
    // compared.
    measured.clear();
    SendMessageA(data, LB_ADDSTRING, 0, 77);
    EXPECT_EQ(measured, std::vector<ULONG_PTR>{77});
    EXPECT_EQ(SendMessageA(data, LB_GETITEMHEIGHT, 0, 0), 20);
    // Once the list has one item, index 3 lies past the count and is refused, unlike the empty
    // list, which answered for any index.
    EXPECT_EQ(SendMessageA(data, LB_GETITEMHEIGHT, 3, 0), LB_ERR) << "with items, only an item has a height";

    // With LBS_HASSTRINGS, itemData should carry the very pointer passed to LB_ADDSTRING.
    HWND strings = List(LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS);
    measured.clear();
    const char* text = "measured";
    SendMessageA(strings, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(measured, std::vector<ULONG_PTR>{reinterpret_cast<ULONG_PTR>(text)}) << "a string list passes the string";
}

TEST_F(ListBoxMessagesTest, CompareItemGetsTheListsItemFirstAndTheNewOneAsItemTwo) {
    struct Compared {
        UINT id1;
        ULONG_PTR data1;
        UINT id2;
        ULONG_PTR data2;
    };
    std::vector<Compared> compared;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_COMPAREITEM)
            return false;
        auto* c = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
        compared.push_back({c->itemID1, c->itemData1, c->itemID2, c->itemData2});
        *result = c->itemData1 < c->itemData2 ? -1 : c->itemData1 > c->itemData2 ? 1 : 0;
        return true;
    };
    HWND list = List(LBS_OWNERDRAWFIXED | LBS_SORT);
    SendMessageA(list, LB_ADDSTRING, 0, 20);
    EXPECT_TRUE(compared.empty()) << "nothing to compare with yet";
    // Adding 10 after 20 takes exactly one comparison. The handler answers that 20 sorts after 10,
    // so the new item lands at index 0.
    EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, 10), 0);
    ASSERT_EQ(compared.size(), 1u);
    EXPECT_EQ(compared[0].id1, 0u) << "the list's item is item 1";
    EXPECT_EQ(compared[0].data1, 20u);
    EXPECT_EQ(compared[0].id2, static_cast<UINT>(-1)) << "the item being inserted is item 2";
    EXPECT_EQ(compared[0].data2, 10u);
}

// Each case gets a fresh list holding 30, 10 and 20. The sorted cases expect the list to ask the
// owner. The unsorted cases expect it to compare the stored values itself, sending no
// WM_COMPAREITEM.
TEST_F(ListBoxMessagesTest, AListWithoutStringsFindsThroughItsOwner) {
    struct Case {
        const char* what;
        DWORD style;
        UINT message;
        WPARAM after;
        LPARAM sought;
        LRESULT found;
        bool asksOwner;
    };
    // Items 30, 10, 20 are added; the sorted list holds 10, 20, 30.
    const Case cases[] = {
        {"sorted, LB_FINDSTRING", LBS_OWNERDRAWFIXED | LBS_SORT, LB_FINDSTRING, static_cast<WPARAM>(-1), 20, 1, true},
        {"sorted, LB_FINDSTRINGEXACT", LBS_OWNERDRAWFIXED | LBS_SORT, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), 30,
         2, true},
        {"sorted, search wraps after the start", LBS_OWNERDRAWFIXED | LBS_SORT, LB_FINDSTRING, 1, 10, 0, true},
        {"sorted, LB_SELECTSTRING", LBS_OWNERDRAWFIXED | LBS_SORT, LB_SELECTSTRING, static_cast<WPARAM>(-1), 10, 0,
         true},
        {"sorted, nothing matches", LBS_OWNERDRAWFIXED | LBS_SORT, LB_FINDSTRING, static_cast<WPARAM>(-1), 25, LB_ERR,
         true},
        {"unsorted compares the values", LBS_OWNERDRAWFIXED, LB_FINDSTRING, static_cast<WPARAM>(-1), 20, 2, false},
        {"unsorted, a value no item has", LBS_OWNERDRAWFIXED, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), 0x4242,
         LB_ERR, false},
    };
    for (const Case& c : cases) {
        std::vector<COMPAREITEMSTRUCT> compared;
        // Captures the loop's local vector by reference. That is why s_handler is reset before the
        // iteration ends, leaving no handler that points at a destroyed vector.
        s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg != WM_COMPAREITEM)
                return false;
            auto* item = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
            compared.push_back(*item);
            *result = item->itemData1 < item->itemData2 ? -1 : item->itemData1 > item->itemData2 ? 1 : 0;
            return true;
        };
        HWND list = List(c.style);
        for (LPARAM value : {30, 10, 20})
            SendMessageA(list, LB_ADDSTRING, 0, value);
        // The sorted adds trigger comparisons of their own, so the record is cleared before the
        // search under test.
        compared.clear();
        EXPECT_EQ(SendMessageA(list, c.message, c.after, c.sought), c.found) << c.what;
        EXPECT_EQ(!compared.empty(), c.asksOwner) << c.what;
        // Every recorded comparison must put the sought value in item 2 with id -1. Its item 1
        // data must match what LB_GETITEMDATA reports for the row named by itemID1.
        for (const COMPAREITEMSTRUCT& item : compared) {
            EXPECT_EQ(item.itemID2, static_cast<UINT>(-1)) << c.what << ": the value sought is item 2";
            EXPECT_EQ(item.itemData2, static_cast<ULONG_PTR>(c.sought)) << c.what;
            EXPECT_EQ(item.itemData1, static_cast<ULONG_PTR>(SendMessageA(list, LB_GETITEMDATA, item.itemID1, 0)))
                << c.what << ": the list's item is item 1";
        }
        if (c.message == LB_SELECTSTRING) {
            EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), c.found) << c.what;
        }
        s_handler = nullptr;
        DestroyWindow(list);
    }
}

// In a list with no data, LB_SETCOUNT alone sets the number of rows. Shrinking to 10 rows drops
// the selection that sat on row 999. A count of -1 reads as a huge unsigned number, so the list
// answers LB_ERRSPACE and keeps its 10 rows.
TEST_F(ListBoxMessagesTest, AVirtualListTakesItsCount) {
    HWND list = List(LBS_NODATA | LBS_OWNERDRAWFIXED);
    EXPECT_EQ(SendMessageA(list, LB_SETCOUNT, 1000, 0), LB_OKAY);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1000);
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 999, 0), 999);
    EXPECT_EQ(SendMessageA(list, LB_SETCOUNT, 10, 0), LB_OKAY);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR) << "the selection went with its row";
    EXPECT_EQ(SendMessageA(list, LB_SETCOUNT, static_cast<WPARAM>(-1), 0), LB_ERRSPACE)
        << "a negative count is more items than there is room for";
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 10);
}

TEST_F(ListBoxMessagesTest, RedrawOnRepaintsOnlyWhatChangedMeanwhile) {
    HWND list = List(LBS_NOTIFY, 10);
    // Painting the list first empties any update region left from creation, so whatever region
    // exists afterwards comes from the change made while drawing is off.
    UpdateWindow(list);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    // No row was selected before, so selecting row 1 changes only that row. The region expected
    // after redraw is turned back on is exactly its rectangle.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    RECT none{};
    // GetUpdateRect returns FALSE when the update region is empty.
    EXPECT_FALSE(GetUpdateRect(list, &none, FALSE)) << "nothing is painted while drawing is off";
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(list, &update, FALSE));
    RECT expected{};
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&expected));
    EXPECT_TRUE(update.left == expected.left && update.top == expected.top && update.right == expected.right &&
                update.bottom == expected.bottom)
        << "update was (" << update.left << "," << update.top << ")-(" << update.right << "," << update.bottom
        << ") instead of the one row that changed";
}

TEST_F(ListBoxMessagesTest, LosingTheFocusLetsTheMouseGo) {
    HWND list = List(LBS_NOTIFY, 5);
    SetFocus(list);
    // No button-up follows, so the capture taken by the press would stay. Only the loss of focus
    // can end it.
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, ItemPoint(list, 1));
    ASSERT_EQ(GetCapture(), list);
    SetFocus(nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListBoxMessagesTest, TypeAheadInASortedListBuildsAPrefix) {
    // Sorted order is apple, apricot, banana, berry, blue.
    HWND list = Create(WC_LISTBOX, "", LBS_SORT | LBS_NOTIFY | WS_VISIBLE, RECT{10, 10, 210, 210}, kListId);
    for (const char* word : {"apple", "apricot", "banana", "berry", "blue"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word));
    struct Step {
        char typed;
        std::uint64_t pauseMs;
        int selected;
    };
    // Trace: 'b' selects banana (2). 'e' after 100 ms extends the prefix to "be" and selects berry
    // (3). 'a' after 2000 ms starts a new prefix and selects apple (0). "ap" stays on apple, and
    // "apr" selects apricot (1).
    const Step steps[] = {{'b', 0, 2}, {'e', 100, 3}, {'a', 2000, 0}, {'p', 100, 0}, {'r', 100, 1}};
    for (const Step& step : steps) {
        // The clock is advanced before each character, so the pause decides whether the character
        // extends the prefix or starts a new one.
        clock::Advance(step.pauseMs);
        SendMessageA(list, WM_CHAR, static_cast<WPARAM>(step.typed), 0);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), step.selected) << "after '" << step.typed << "'";
    }
}

namespace anchors {

// A step either clicks a row or presses a key. indexOrKey holds the row index for a click and the
// virtual-key code for a key; modifiers are used only for keys.
enum class Act { Click, Key };
struct AnchorStep {
    const char* what;
    Act act;
    int indexOrKey;
    unsigned modifiers;
    std::set<int> selected;
    int anchor;
    int caret;
};
// One case's steps run in order on a single fresh ten-item list of the given style.
struct AnchorCase {
    const char* what;
    DWORD style;
    std::vector<AnchorStep> steps;
};

}  // namespace anchors

// The anchor goes where the caret goes, except in a multiple-selection list (the arrows
// only move the focus there) and while Shift stretches a range in an extended one. Open
// point: Ctrl+arrow in an extended list moves the anchor with the caret, so the next
// Shift range starts at the focus.
TEST_F(ListBoxMessagesTest, TheKeyboardMovesTheAnchorWithTheCaretUnlessShiftStretchesARange) {
    using anchors::Act;
    // Trace for the extended case: Ctrl+Down from caret 5 moves both the caret and the anchor to 6
    // and leaves {3,4,5} selected. The next Shift+Down ranges from 6, giving {6,7} only.
    // Shift+Home then ranges from anchor 6 up to row 0.
    const anchors::AnchorCase cases[] = {
        {"extended",
         LBS_EXTENDEDSEL,
         {{"click", Act::Click, 2, 0, {2}, 2, 2},
          {"Down", Act::Key, VK_DOWN, 0, {3}, 3, 3},
          {"Shift+Down", Act::Key, VK_DOWN, user::kShift, {3, 4}, 3, 4},
          {"Shift+Down again", Act::Key, VK_DOWN, user::kShift, {3, 4, 5}, 3, 5},
          {"Ctrl+Down moves the focus only", Act::Key, VK_DOWN, user::kCtrl, {3, 4, 5}, 6, 6},
          {"Shift+Down from there", Act::Key, VK_DOWN, user::kShift, {6, 7}, 6, 7},
          {"Shift+Home", Act::Key, VK_HOME, user::kShift, {0, 1, 2, 3, 4, 5, 6}, 6, 0}}},
        {"multiple",
         LBS_MULTIPLESEL,
         {{"click", Act::Click, 2, 0, {2}, 2, 2},
          {"Down moves the focus", Act::Key, VK_DOWN, 0, {2}, 2, 3},
          {"End", Act::Key, VK_END, 0, {2}, 2, 9},
          {"click toggles", Act::Click, 5, 0, {2, 5}, 5, 5}}},
        {"single",
         0,
         {{"click", Act::Click, 2, 0, {2}, 2, 2},
          {"Down", Act::Key, VK_DOWN, 0, {3}, 3, 3},
          {"End", Act::Key, VK_END, 0, {9}, 9, 9},
          {"click", Act::Click, 4, 0, {4}, 4, 4}}},
    };
    // Input here goes through user::ClickAt and user::PressKey. Pump runs after each step, before
    // the state is read.
    for (const anchors::AnchorCase& c : cases) {
        HWND list = List(c.style | LBS_NOTIFY, 10);
        for (const anchors::AnchorStep& step : c.steps) {
            if (step.act == Act::Click) {
                LPARAM at = ItemPoint(list, step.indexOrKey);
                // ItemPoint's packed coordinates are unpacked as signed values into a POINT for
                // the click.
                user::ClickAt(list, POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)});
            } else {
                user::PressKey(static_cast<BYTE>(step.indexOrKey), step.modifiers);
            }
            Pump();
            EXPECT_EQ(Selected(list), step.selected) << c.what << ": " << step.what;
            EXPECT_EQ(SendMessageA(list, LB_GETANCHORINDEX, 0, 0), step.anchor) << c.what << ": " << step.what;
            EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), step.caret) << c.what << ": " << step.what;
        }
        DestroyWindow(list);
    }
}

// A list without selection shows none, but answers as a single-selection list: clicks,
// arrows and LB_SETCURSEL choose an item it reports, whatever selection style it asks for.
TEST_F(ListBoxMessagesTest, AListWithoutSelectionAnswersAsASingleSelectionList) {
    HWND list = List(LBS_NOSEL | LBS_NOTIFY, 5);
    LPARAM at = ItemPoint(list, 2);
    // Trace: the click chooses row 2 and two Downs move it to 4, so both the current selection and
    // the caret report 4.
    user::ClickAt(list, POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)});
    Pump();
    user::PressKey(VK_DOWN);
    user::PressKey(VK_DOWN);
    Pump();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 4);
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 4);
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 3, 0), 3);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    // Even with LBS_MULTIPLESEL, a list without selection refuses LB_SETSEL and answers
    // LB_GETSELCOUNT with LB_ERR, as a single-selection list does.
    HWND multiple = List(LBS_NOSEL | LBS_MULTIPLESEL, 5);
    EXPECT_EQ(SendMessageA(multiple, LB_SETSEL, TRUE, 1), LB_ERR);
    // Keyboard input goes to the focused window, so the Space press reaches this list and not the
    // first one.
    SetFocus(multiple);
    user::PressKey(VK_SPACE);
    Pump();
    EXPECT_EQ(SendMessageA(multiple, LB_GETSELCOUNT, 0, 0), LB_ERR);
}

TEST_F(ListBoxMessagesTest, SetCurSelAnswersTheIndexOrLbErr) {
    struct Case {
        const char* what;
        DWORD style;
        int index;
        LRESULT answer;
        LRESULT selectedAfter;
    };
    const Case cases[] = {
        {"an item", 0, 2, 2, 2},
        {"-1 clears the selection and still answers LB_ERR", 0, -1, LB_ERR, LB_ERR},
        {"beyond the items", 0, 9, LB_ERR, LB_ERR},
        {"extended lists take LB_SETSEL instead", LBS_EXTENDEDSEL, 2, LB_ERR, 0},
        {"so do multiple-selection lists", LBS_MULTIPLESEL, 2, LB_ERR, 0},
    };
    // Every case first selects row 1. selectedAfter then shows whether the call under test changed
    // that selection, cleared it or left it.
    for (const Case& c : cases) {
        HWND list = List(c.style, 5);
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(c.index), 0), c.answer) << c.what;
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), c.selectedAfter) << c.what;
        DestroyWindow(list);
    }
}

TEST_F(ListBoxMessagesTest, TheHorizontalExtentSetsTheScrollRange) {
    for (DWORD style : {DWORD{0}, DWORD{LBS_DISABLENOSCROLL}}) {
        // The list has a horizontal bar and no vertical one.
        HWND list = Create(WC_LISTBOX, "", style | WS_HSCROLL | WS_VISIBLE, RECT{10, 10, 210, 210}, kListId);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a row"));
        RECT client{};
        GetClientRect(list, &client);
        SendMessageA(list, LB_SETHORIZONTALEXTENT, 500, 0);
        EXPECT_EQ(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), 500);
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info)) << std::hex << style;
        EXPECT_EQ(info.nMin, 0) << std::hex << style;
        // An extent of 500 pixels gives a range of 0 to 499, with a page as wide as the client
        // area.
        EXPECT_EQ(info.nMax, 499) << std::hex << style;
        // The client rect is read again after the extent is set, so nPage is compared with the
        // width the list has at that moment.
        GetClientRect(list, &client);
        EXPECT_EQ(info.nPage, static_cast<UINT>(client.right)) << std::hex << style;
        // SB_BOTTOM already reaches the end, so SB_PAGERIGHT would go past it. The position must
        // stay at 500 minus the client width.
        SendMessageA(list, WM_HSCROLL, SB_BOTTOM, 0);
        SendMessageA(list, WM_HSCROLL, SB_PAGERIGHT, 0);
        EXPECT_EQ(GetScrollPos(list, SB_HORZ), 500 - client.right) << "scrolled no further than the extent";
        // An extent the list is wide enough for needs no bar: hidden, or disabled if asked to stay.
        SendMessageA(list, LB_SETHORIZONTALEXTENT, 50, 0);
        EXPECT_EQ(GetScrollPos(list, SB_HORZ), 0) << std::hex << style;
        // Whether the bar is shown is read from the WS_HSCROLL bit in the window style.
        bool shown = (GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL) != 0;
        EXPECT_EQ(shown, (style & LBS_DISABLENOSCROLL) != 0) << std::hex << style;
        DestroyWindow(list);
    }
}

TEST_F(ListBoxMessagesTest, LosingTheFocusInADragChangesNoSelection) {
    // The drag starts on row 1 of an extended list, and then the focus moves to a second list.
    HWND list = List(LBS_EXTENDEDSEL | LBS_NOTIFY, 8);
    HWND other = Create(WC_LISTBOX, "", WS_VISIBLE, RECT{300, 10, 400, 100}, 99);
    SetFocus(list);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, ItemPoint(list, 1));
    // Notices from the button-down are cleared, so only those from the focus change onwards are
    // compared.
    s_notices.clear();
    SetFocus(other);
    // A move with the button flag set over row 5 would stretch the selection if the drag were
    // still live. Only LBN_KILLFOCUS may follow, and row 1 stays the only one selected.
    SendMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, ItemPoint(list, 5));
    EXPECT_EQ(CodesFrom(kListId), (std::vector<UINT>{static_cast<UINT>(LBN_KILLFOCUS)}));
    EXPECT_EQ(Selected(list), (std::set<int>{1}));
}

// Open point: a search that finds nothing after the start goes round to the start itself.
TEST_F(ListBoxMessagesTest, FindStringInASortedListMatchesAPrefixWithoutCaseAfterTheStart) {
    HWND list = Create(WC_LISTBOX, "", LBS_SORT | WS_VISIBLE, RECT{10, 10, 210, 210}, kListId);
    for (const char* word : {"gamma", "Beta2", "alphabet", "beta", "Alpha"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word));
    // Sorted without case: Alpha, alphabet, beta, Beta2, gamma.
    struct Case {
        int start;
        const char* prefix;
        LRESULT found;
    };
    // Trace: from 0, "AL" matches alphabet at 1. From 1, "al" finds nothing after it and wraps to
    // Alpha at 0. From 3, "beta" passes gamma and wraps to beta at 2. From 4 or 99, "gamma" finds
    // gamma at 4. "betamax" is longer than any item, so it matches nothing.
    const Case cases[] = {
        {-1, "al", 0}, {0, "AL", 1},  {1, "al", 0},     {-1, "BETA", 2},      {2, "beta", 3},
        {3, "beta", 2}, {4, "gamma", 4}, {99, "gamma", 4}, {-1, "betamax", LB_ERR}, {-1, "z", LB_ERR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.prefix)),
                  c.found)
            << c.start << " " << c.prefix;
}

}  // namespace
}  // namespace corvale::controls::testing
