/*
 * Exercises the combo box control against the behaviour a program expects from the standard Win32
 * combo. It covers the child edit and list, selection messages, the WM_COMMAND notifications sent
 * for mouse and keyboard input, owner drawing, colour requests, and how the window's height splits
 * into field and dropped list. Each test builds combos with the Combo helper, drives them by
 * sending messages or injecting user input, pumps messages, and then checks state along with the
 * notification codes CodesFrom reports for control id 1015. Two parameterized suites run tables of
 * cases: one for action sequences on a dropped list, one for resizes.
 */
#include "platform/controls/combo_box.h"

#include <cstring>

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class ComboBoxTest : public ControlTest {
protected:
    // Creates a combo with id 1015 in a 200 by 190 rectangle and adds the first `items` words,
    // item i being words[i % 4]. With the default of 3 the list is alpha, beta, gamma, which the
    // dropped-list cases index by their final selection; the resize tests ask for 40 so the list
    // has more rows than any tested height shows.
    HWND Combo(DWORD style, int items = 3) {
        HWND combo = Create(WC_COMBOBOX, "", style | WS_VSCROLL, RECT{10, 10, 210, 200}, 1015);
        const char* words[] = {"alpha", "beta", "gamma", "delta"};
        for (int i = 0; i < items; ++i)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(words[i % 4]));
        return combo;
    }
    // A drop-down's list is searched for among top-level ComboLBox windows, as it is not found as
    // a child of the combo. While the combo is dropped only a visible list is accepted; while it
    // is closed the first ComboLBox found is returned. Returns null when there is none.
    HWND DroppedList(HWND combo) {
        for (HWND h = FindWindowExA(nullptr, nullptr, "ComboLBox", nullptr); h;
             h = FindWindowExA(nullptr, h, "ComboLBox", nullptr))
            if (IsWindowVisible(h) || !SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0))
                return h;
        return nullptr;
    }
};

TEST_F(ComboBoxTest, DropDownHasItsEditAndListChildren) {
    HWND combo = Combo(CBS_DROPDOWN);
    HWND edit = GetDlgItem(combo, kComboEditId);
    ASSERT_NE(edit, nullptr);
    char cls[32] = {};
    GetClassNameA(edit, cls, sizeof(cls));
    EXPECT_STREQ(cls, "Edit");
    HWND list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    RECT window{};
    GetWindowRect(combo, &window);
    // The combo was created 190 high, yet its window is only as high as the field; the rest is
    // kept for the dropped list.
    EXPECT_LT(window.bottom - window.top, 40) << "a drop-down combo is as high as its field";
    EXPECT_EQ(Combo(CBS_DROPDOWNLIST) != nullptr, true);
    // A fresh CBS_DROPDOWNLIST combo is created for each of the two checks, and neither has a
    // child with the edit's id.
    EXPECT_EQ(GetDlgItem(Combo(CBS_DROPDOWNLIST), kComboEditId), nullptr) << "a list-only combo has no edit";
}

TEST_F(ComboBoxTest, SetCurSelShowsTheItemInTheEdit) {
    HWND combo = Combo(CBS_DROPDOWN);
    // Selecting by message copies the item's text into the field, so Text(combo) reads "beta" for
    // index 1.
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(Text(combo), "beta");
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    char text[32] = {};
    // CB_GETLBTEXT returns the copied length, 5 for "gamma", without the terminator.
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "gamma");
    // A start index of -1 searches the whole list from the top, and the match ignores case, so
    // "GAMMA" finds item 2.
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("GAMMA")), 2);
    EXPECT_TRUE(CodesFrom(1015).empty()) << "no notification for changes by message: " << Describe(s_notices);
}

TEST_F(ComboBoxTest, TypingInTheEditSendsEditNotifications) {
    HWND combo = Combo(CBS_DROPDOWN);
    // The click gives the edit focus and brings CBN_SETFOCUS; the one typed character then brings
    // CBN_EDITUPDATE before CBN_EDITCHANGE.
    user::ClickWindow(GetDlgItem(combo, kComboEditId));
    Pump();
    user::TypeText("x");
    Pump();
    std::vector<UINT> expected{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE};
    EXPECT_EQ(CodesFrom(1015), expected) << Describe(s_notices);
    EXPECT_EQ(Text(combo), "x");
}

TEST_F(ComboBoxTest, ArrowKeysSelectInAListOnlyCombo) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    SetFocus(combo);
    Pump();
    // Clears the focus notices so that only the two key presses are counted.
    s_notices.clear();
    user::PressKey(VK_DOWN);
    user::PressKey(VK_DOWN);
    Pump();
    // Starting with no selection, the first Down selects item 0 and the second selects item 1, so
    // both presses report CBN_SELCHANGE even though the list stays closed.
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(combo), "beta");
    std::vector<UINT> expected{CBN_SELCHANGE, CBN_SELCHANGE};
    EXPECT_EQ(CodesFrom(1015), expected) << Describe(s_notices);
}

TEST_F(ComboBoxTest, ClickingAnItemInTheDroppedListChoosesIt) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    // A click on a closed list-only combo drops its list and focuses the combo, which explains the
    // CBN_SETFOCUS and CBN_DROPDOWN leading the expected codes.
    user::ClickWindow(combo);
    Pump();
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = DroppedList(combo);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT item{};
    // LB_GETITEMRECT gives item 2's rectangle in the list's client coordinates, and the click
    // lands 5 pixels in from its left edge at its vertical middle.
    SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    user::ClickAt(list, POINT{item.left + 5, (item.top + item.bottom) / 2});
    Pump();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    std::vector<UINT> expected{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP};
    EXPECT_EQ(CodesFrom(1015), expected) << Describe(s_notices);
}

TEST_F(ComboBoxTest, EscapeClosesTheListAndKeepsTheSelection) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    // F4 drops the list from the keyboard; Escape then closes it without changing the selection,
    // ending with CBN_CLOSEUP.
    user::PressKey(VK_F4);
    Pump();
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    user::PressKey(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(CodesFrom(1015).back(), static_cast<UINT>(CBN_CLOSEUP));
}

TEST_F(ComboBoxTest, SimpleComboShowsItsListBelowTheEdit) {
    HWND combo = Combo(CBS_SIMPLE);
    // A simple combo keeps its list as a permanently visible child, found by id rather than among
    // the top-level lists.
    HWND list = GetDlgItem(combo, kComboListId);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT item{};
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    user::ClickAt(list, POINT{item.left + 5, (item.top + item.bottom) / 2});
    Pump();
    EXPECT_EQ(Text(combo), "beta");
    // A click on item 1 of the always-shown list updates the field at once and ends with
    // CBN_SELCHANGE, as no drop or close takes place.
    EXPECT_EQ(CodesFrom(1015).back(), static_cast<UINT>(CBN_SELCHANGE)) << Describe(s_notices);
}

TEST_F(ComboBoxTest, DroppedListAsksTheParentForListColours) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // UpdateWindow paints the just-shown list at once, and that paint must make the combo's parent
    // receive WM_CTLCOLORLISTBOX.
    UpdateWindow(DroppedList(combo));
    EXPECT_NE(std::find(s_parentMessages.begin(), s_parentMessages.end(), static_cast<UINT>(WM_CTLCOLORLISTBOX)),
              s_parentMessages.end());
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

// Holds the combo's previous window procedure, so the recorder can forward to it and the test can
// put it back.
WNDPROC g_comboProc = nullptr;
// Each message the subclassed combo received, with its lParam, in arrival order.
std::vector<std::pair<UINT, LPARAM>> g_comboMessages;

// Records the message and then hands it to the saved procedure, so the combo behaves exactly as
// without the recorder.
LRESULT CALLBACK RecordingComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_comboMessages.emplace_back(msg, lParam);
    return CallWindowProcA(g_comboProc, hwnd, msg, wParam, lParam);
}

// For a drop-down list and for a simple combo, the combo itself must receive the list's
// WM_CTLCOLORLISTBOX naming the list in lParam, and its parent must then receive one as well.
TEST_F(ComboBoxTest, TheListsColourRequestPassesThroughTheComboToItsParent) {
    for (DWORD kind : {static_cast<DWORD>(CBS_DROPDOWNLIST), static_cast<DWORD>(CBS_SIMPLE)}) {
        HWND combo = Combo(kind);
        g_comboMessages.clear();
        g_comboProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingComboProc)));
        // For the drop-down kind the list is looked up before it drops, while DroppedList accepts
        // a hidden list.
        HWND list = kind == CBS_SIMPLE ? GetDlgItem(combo, kComboListId) : DroppedList(combo);
        if (kind != CBS_SIMPLE)
            SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
        // Cleared after the drop so that only the forced repaint below has to reach the parent.
        s_parentMessages.clear();
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
        const auto asked = std::find_if(g_comboMessages.begin(), g_comboMessages.end(), [](const auto& m) {
            return m.first == static_cast<UINT>(WM_CTLCOLORLISTBOX);
        });
        ASSERT_NE(asked, g_comboMessages.end()) << "the combo is asked first, kind " << kind;
        EXPECT_EQ(reinterpret_cast<LPARAM>(list), asked->second) << "naming its list";
        EXPECT_NE(std::find(s_parentMessages.begin(), s_parentMessages.end(), static_cast<UINT>(WM_CTLCOLORLISTBOX)),
                  s_parentMessages.end())
            << "and passes it on, kind " << kind;
        if (kind != CBS_SIMPLE)
            SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
        // Puts back the saved procedure, so the combo stops calling into the recorder before the
        // next kind replaces g_comboProc.
        SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_comboProc));
    }
}

TEST_F(ComboBoxTest, OwnerDrawnComboMeasuresItsFieldThenItsItemsAndDrawsThem) {
    std::vector<UINT> measured;
    std::vector<UINT> drawnStates;
    // The handler answers WM_MEASUREITEM with a height of 20 and records each itemID, records the
    // itemState of each WM_DRAWITEM, and returns false for every other message.
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(m->CtlType, static_cast<UINT>(ODT_COMBOBOX));
            measured.push_back(m->itemID);
            m->itemHeight = 20;
            *result = TRUE;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            drawnStates.push_back(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->itemState);
            *result = TRUE;
            return true;
        }
        return false;
    };
    HWND combo = Create(WC_COMBOBOX, "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, RECT{10, 10, 210, 200},
                        1016);
    // The field is measured first, as itemID -1, and then item 0, which stands for every row of a
    // fixed-height owner-drawn list.
    std::vector<UINT> expected{static_cast<UINT>(-1), 0};
    EXPECT_EQ(measured, expected);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0), 20);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    UpdateWindow(combo);
    ASSERT_FALSE(drawnStates.empty());
    // The last draw after selecting "one" paints the field, which carries ODS_COMBOBOXEDIT in its
    // state.
    EXPECT_NE(drawnStates.back() & ODS_COMBOBOXEDIT, 0u) << "the field is drawn as the combo's edit";
}

// The owner draws the field and the list's items with the combo's font already in the DC
// it is given, as the text the combo draws itself would be.
TEST_F(ComboBoxTest, TheOwnerDrawsWithTheCombosFontInTheDc) {
    LOGFONTA lf{};
    // A 13-pixel font of its own gives the combo a handle that differs from its default font, so
    // the DC's font can be compared by handle.
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    HFONT font = CreateFontIndirectA(&lf);
    std::vector<std::pair<UINT, HGDIOBJ>> drawn;  // item state, font in the DC
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg == WM_MEASUREITEM) {
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20;
            *result = TRUE;
            return true;
        }
        if (msg != WM_DRAWITEM)
            return false;
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        drawn.emplace_back(item->itemState, GetCurrentObject(item->hDC, OBJ_FONT));
        *result = TRUE;
        return true;
    };
    HWND combo = Create(WC_COMBOBOX, "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, RECT{10, 10, 210, 200},
                        1016);
    // FALSE asks for no redraw; the repaint that follows is what must use the new font.
    SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    // Discards the draws made during creation and setup, so that only the repaint and the drop are
    // checked.
    drawn.clear();
    InvalidateRect(combo, nullptr, TRUE);
    UpdateWindow(combo);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    bool field = false, listItem = false;
    for (const auto& [state, inDc] : drawn) {
        EXPECT_EQ(inDc, font) << "item state " << state;
        (state & ODS_COMBOBOXEDIT ? field : listItem) = true;
    }
    EXPECT_TRUE(field) << "the field was drawn";
    EXPECT_TRUE(listItem) << "the dropped list's items were drawn";
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // The handler captures this test's locals by reference, so it is cleared before they go out of
    // scope and before the font is deleted.
    s_handler = nullptr;
    DestroyWindow(combo);
    DeleteObject(font);
}

TEST_F(ComboBoxTest, KillFocusIsReportedWhenFocusLeavesTheCombo) {
    HWND combo = Combo(CBS_DROPDOWN);
    // A second edit, with id 2, outside the combo's rectangle, for the focus to move to.
    HWND other = Create(WC_EDIT, "", 0, RECT{300, 10, 400, 30}, 2);
    SetFocus(combo);
    // Focusing a drop-down combo hands the keyboard focus to its child edit.
    EXPECT_EQ(GetFocus(), GetDlgItem(combo, kComboEditId)) << "the edit takes the combo's focus";
    SetFocus(other);
    std::vector<UINT> expected{CBN_SETFOCUS, CBN_KILLFOCUS};
    EXPECT_EQ(CodesFrom(1015), expected) << Describe(s_notices);
}

// What a user does to a combo whose list is down or about to be.
enum class Act { F4, AltDown, Down, Up, Enter, Escape, ClickItem, HoverItem, ClickOutside, ClickButton };
// One user step; `item` is the list index that ClickItem and HoverItem aim at, and the other acts
// ignore it.
struct Action {
    Act act;
    int item = 0;
};

// One scenario: the combo style, the steps taken in order, the selection expected at the end (an
// index into alpha, beta, gamma), and the expected codes.
struct DroppedCase {
    const char* name;
    DWORD style;
    std::vector<Action> actions;
    int finalSelection;
    std::vector<UINT> expected;  // the combo's WM_COMMAND codes, focus ones left out
};
// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const DroppedCase& c, std::ostream* os) { *os << c.name; }

class ComboBoxDroppedTest : public ComboBoxTest, public ::testing::WithParamInterface<DroppedCase> {
protected:
    // Works out the list and the middle of item `a.item` before every act, even key presses that
    // do not need them. It then injects the input and pumps, so each act's notifications arrive
    // before the next act is taken.
    void Do(HWND combo, const Action& a) {
        HWND list = DroppedList(combo);
        RECT item{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(a.item), reinterpret_cast<LPARAM>(&item));
        POINT onItem{item.left + 5, (item.top + item.bottom) / 2};
        switch (a.act) {
        case Act::F4: user::PressKey(VK_F4); break;
        case Act::AltDown: user::PressKey(VK_DOWN, user::kAlt); break;
        case Act::Down: user::PressKey(VK_DOWN); break;
        case Act::Up: user::PressKey(VK_UP); break;
        case Act::Enter: user::PressKey(VK_RETURN); break;
        case Act::Escape: user::PressKey(VK_ESCAPE); break;
        case Act::ClickItem: user::ClickAt(list, onItem); break;
        case Act::HoverItem: user::InjectMouseMove(user::ScreenPointOf(list, onItem)); break;
        // The point lies at x 600 in the parent, right of the combo, which spans x 10 to 210, so
        // the click falls outside both the field and the list.
        case Act::ClickOutside: user::ClickAt(m_parent, POINT{600, 20}); break;
        case Act::ClickButton: {
            RECT r{};
            GetClientRect(combo, &r);
            // Clicks 5 pixels in from the combo's right edge at half its height, where the drop
            // button lies.
            user::ClickAt(combo, POINT{r.right - 5, r.bottom / 2});
            break;
        }
        }
        Pump();
    }
    // Returns the 1015 codes without the focus codes, since clicks bring focus notices that
    // keyboard acts do not.
    std::vector<UINT> SelectionCodes() const {
        std::vector<UINT> codes;
        for (UINT code : CodesFrom(1015))
            if (code != CBN_SETFOCUS && code != CBN_KILLFOCUS)
                codes.push_back(code);
        return codes;
    }
};

TEST_P(ComboBoxDroppedTest, SendsEachChangeOnceAndClosesInTheDocumentedOrder) {
    const DroppedCase& c = GetParam();
    HWND combo = Combo(c.style);
    // Each case starts from item 0 selected and the combo focused, and the notices from this setup
    // are cleared before the acts.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    Pump();
    s_notices.clear();
    for (const Action& a : c.actions)
        Do(combo, a);
    EXPECT_EQ(SelectionCodes(), c.expected) << Describe(s_notices);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(DroppedList(combo)));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.finalSelection);
    // Only three items exist, so finalSelection must stay between 0 and 2.
    const char* words[] = {"alpha", "beta", "gamma"};
    EXPECT_EQ(Text(combo), words[c.finalSelection]) << "the field shows the selection";
}

constexpr UINT kDrop = CBN_DROPDOWN, kChange = CBN_SELCHANGE, kOk = CBN_SELENDOK, kCancel = CBN_SELENDCANCEL,
               kClose = CBN_CLOSEUP;

// The cases expect these rules: an arrow that does not move the selection sends no CBN_SELCHANGE,
// and a click on the item already selected sends none either. Hovering only highlights, so Escape
// or a click outside keeps item 0 and sends CBN_SELENDCANCEL. Enter after hovering chooses the
// hovered item, reporting its change together with CBN_SELENDOK.
const DroppedCase kDroppedCases[] = {
    {"ArrowsThenEnter", CBS_DROPDOWNLIST, {{Act::F4}, {Act::Down}, {Act::Down}, {Act::Enter}}, 2,
     {kDrop, kChange, kChange, kOk, kClose}},
    {"ArrowsThenEnterWithEdit", CBS_DROPDOWN, {{Act::F4}, {Act::Down}, {Act::Down}, {Act::Enter}}, 2,
     {kDrop, kChange, kChange, kOk, kClose}},
    {"ArrowDownAndBackThenEnter", CBS_DROPDOWNLIST, {{Act::F4}, {Act::Down}, {Act::Up}, {Act::Enter}}, 0,
     {kDrop, kChange, kChange, kOk, kClose}},
    {"ArrowPastTheEndChangesNothing", CBS_DROPDOWNLIST, {{Act::F4}, {Act::Up}, {Act::Enter}}, 0,
     {kDrop, kOk, kClose}},
    {"EnterWithoutAChange", CBS_DROPDOWNLIST, {{Act::F4}, {Act::Enter}}, 0, {kDrop, kOk, kClose}},
    {"F4AgainChooses", CBS_DROPDOWN, {{Act::F4}, {Act::Down}, {Act::F4}}, 1, {kDrop, kChange, kOk, kClose}},
    {"AltArrowOpensAndCloses", CBS_DROPDOWNLIST, {{Act::AltDown}, {Act::Down}, {Act::AltDown}}, 1,
     {kDrop, kChange, kOk, kClose}},
    {"EscapeKeepsWhatTheArrowsChose", CBS_DROPDOWNLIST, {{Act::F4}, {Act::Down}, {Act::Escape}}, 1,
     {kDrop, kChange, kCancel, kClose}},
    {"EscapeWithEdit", CBS_DROPDOWN, {{Act::F4}, {Act::Escape}}, 0, {kDrop, kCancel, kClose}},
    {"ClickAnItem", CBS_DROPDOWNLIST, {{Act::ClickButton}, {Act::ClickItem, 2}}, 2, {kDrop, kChange, kOk, kClose}},
    {"ClickAnItemWithEdit", CBS_DROPDOWN, {{Act::ClickButton}, {Act::ClickItem, 1}}, 1,
     {kDrop, kChange, kOk, kClose}},
    {"ClickTheSelectedItem", CBS_DROPDOWNLIST, {{Act::F4}, {Act::ClickItem, 0}}, 0, {kDrop, kOk, kClose}},
    {"ArrowThenClickAnother", CBS_DROPDOWNLIST, {{Act::F4}, {Act::Down}, {Act::ClickItem, 2}}, 2,
     {kDrop, kChange, kChange, kOk, kClose}},
    {"HoverThenClickElsewhere", CBS_DROPDOWNLIST, {{Act::F4}, {Act::HoverItem, 2}, {Act::ClickOutside}}, 0,
     {kDrop, kCancel, kClose}},
    {"HoverThenEscape", CBS_DROPDOWN, {{Act::F4}, {Act::HoverItem, 2}, {Act::Escape}}, 0,
     {kDrop, kCancel, kClose}},
    {"HoverThenEnterChoosesTheHoveredItem", CBS_DROPDOWNLIST, {{Act::F4}, {Act::HoverItem, 1}, {Act::Enter}}, 1,
     {kDrop, kChange, kOk, kClose}},
};

// Names each instance after its case, so case names must stay unique and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ComboBoxDroppedTest, ::testing::ValuesIn(kDroppedCases),
                         [](const ::testing::TestParamInfo<DroppedCase>& info) { return info.param.name; });

// F4, Alt+Down and Alt+Up each drop a closed list and close a dropped one, for both
// drop-down styles (in the one with an edit, the edit has the keyboard); the Alt of
// Alt+Down and Alt+Up, once released, does not put the window's menu bar in menu mode,
// as no other key may come between Alt's press and release for that.
TEST_F(ComboBoxTest, F4AndAltArrowsDropAndCloseTheListAndTheirAltLeavesTheMenuAlone) {
    int keyMenus = 0;
    // Counts WM_SYSCOMMAND with SC_KEYMENU; the low four bits of wParam are masked off as they do
    // not belong to the command. Each one is answered with 0, so nothing enters menu mode.
    s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
        if (msg != WM_SYSCOMMAND || (wParam & 0xFFF0) != SC_KEYMENU)
            return false;
        ++keyMenus;
        *result = 0;
        return true;
    };
    struct Step {
        const char* name;
        BYTE key;
        unsigned modifiers;
        bool dropped;  // after the key
        UINT notice;   // the last notification it brings
    };
    // The steps alternate between dropping and closing, so every key is tried both ways: F4 drops
    // then closes, Alt+Down drops and Alt+Up closes, then Alt+Up drops and Alt+Down closes.
    const Step steps[] = {
        {"F4", VK_F4, user::kNoModifier, true, CBN_DROPDOWN},  {"F4", VK_F4, user::kNoModifier, false, CBN_CLOSEUP},
        {"Alt+Down", VK_DOWN, user::kAlt, true, CBN_DROPDOWN}, {"Alt+Up", VK_UP, user::kAlt, false, CBN_CLOSEUP},
        {"Alt+Up", VK_UP, user::kAlt, true, CBN_DROPDOWN},     {"Alt+Down", VK_DOWN, user::kAlt, false, CBN_CLOSEUP},
    };
    for (DWORD style : {CBS_DROPDOWN, CBS_DROPDOWNLIST}) {
        HWND combo = Combo(style);
        // Item 1 is selected first, and it must survive all six steps untouched.
        SendMessageA(combo, CB_SETCURSEL, 1, 0);
        SetFocus(combo);
        Pump();
        for (const Step& step : steps) {
            s_notices.clear();
            keyMenus = 0;
            user::PressKey(step.key, step.modifiers);
            Pump();
            EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, step.dropped) << step.name;
            std::vector<UINT> codes = CodesFrom(1015);
            EXPECT_TRUE(!codes.empty() && codes.back() == step.notice) << step.name << ": " << Describe(s_notices);
            EXPECT_EQ(keyMenus, 0) << step.name << ": the release of Alt asked for the menu bar";
        }
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1) << "dropping and closing leave the selection";
        DestroyWindow(combo);
    }
    s_handler = nullptr;
}

// The keys as messages: the combo answers them (0) and the default procedure never sees
// them; Alt+arrow is WM_SYSKEYDOWN with the Alt bit (29) of lParam.
TEST_F(ComboBoxTest, F4AndAltArrowMessagesAreTheCombosToAnswer) {
    // The messages are sent directly, not injected, so the combo's own return value and its
    // dropped state after each one can be checked.
    HWND combo = Combo(CBS_DROPDOWNLIST);
    SetFocus(combo);
    constexpr LPARAM kAltDown = 1 << 29;
    struct Message {
        UINT message;
        WPARAM key;
        LPARAM lParam;
        bool dropped;
    };
    // The order alternates drop and close: F4 drops, Alt+Up closes, Alt+Down drops, and F4 closes.
    const Message messages[] = {
        {WM_KEYDOWN, VK_F4, 0x003E0001, true},
        {WM_SYSKEYDOWN, VK_UP, kAltDown | 0x01480001, false},
        {WM_SYSKEYDOWN, VK_DOWN, kAltDown | 0x01500001, true},
        {WM_KEYDOWN, VK_F4, 0x003E0001, false},
    };
    for (const Message& m : messages) {
        EXPECT_EQ(SendMessageA(combo, m.message, m.key, m.lParam), 0) << "message " << m.message << " key " << m.key;
        EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, m.dropped)
            << "message " << m.message << " key " << m.key;
    }
}

// While the list is dropped, a Down arrow reports CBN_SELCHANGE and updates the field at once, not
// when the list closes.
TEST_F(ComboBoxTest, ArrowKeysWithTheListUpReportEachChangeAtOnce) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    user::PressKey(VK_F4);
    Pump();
    s_notices.clear();
    user::PressKey(VK_DOWN);
    Pump();
    std::vector<UINT> expected{CBN_SELCHANGE};
    EXPECT_EQ(CodesFrom(1015), expected) << "reported before the list closes: " << Describe(s_notices);
    EXPECT_EQ(Text(combo), "beta");
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

// CB_SETCURSEL sent while the list is dropped changes the selection silently; Enter then sends
// only CBN_SELENDOK and CBN_CLOSEUP and keeps item 2.
TEST_F(ComboBoxTest, SelectionSetByMessageWhileDroppedIsNotReportedOnClose) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    SetFocus(combo);
    user::PressKey(VK_F4);
    Pump();
    s_notices.clear();
    SendMessageA(combo, CB_SETCURSEL, 2, 0);
    user::PressKey(VK_RETURN);
    Pump();
    std::vector<UINT> expected{CBN_SELENDOK, CBN_CLOSEUP};
    EXPECT_EQ(CodesFrom(1015), expected) << Describe(s_notices);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
}

// How a drop-down combo (created 190 high) is resized, and the total height of field and
// dropped list that should follow.
struct ResizeCase {
    const char* name;
    DWORD style;
    int newHeight;  // 0: a move without a size; -1: resized to the field's own height
    // The expected height of CB_GETDROPPEDCONTROLRECT after the resize, which covers the field and
    // the dropped list together.
    int expectedTotal;
};
void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.name; }

class ComboBoxResizeTest : public ComboBoxTest, public ::testing::WithParamInterface<ResizeCase> {};

// Forty items ensure the list can fill any tested height. A height other than the field's becomes
// the new total for field and list, while the window itself stays field-high.
TEST_P(ComboBoxResizeTest, TheHeightGivenIsFieldAndDroppedListTogether) {
    const ResizeCase& c = GetParam();
    HWND combo = Combo(c.style, 40);
    RECT before{};
    GetWindowRect(combo, &before);
    int field = before.bottom - before.top;
    RECT dropped{};
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    ASSERT_EQ(dropped.bottom - dropped.top, 190) << "the creation's height";
    // 0 moves without sizing, -1 sizes to the field's own height, and a drop-down with an edit is
    // sized through SetWindowPos so that path is covered as well.
    if (c.newHeight == 0)
        SetWindowPos(combo, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    else if (c.newHeight == -1)
        MoveWindow(combo, 30, 40, 250, field, TRUE);
    else if (c.style == CBS_DROPDOWN)
        SetWindowPos(combo, nullptr, 30, 40, 250, c.newHeight, SWP_NOZORDER);
    else
        MoveWindow(combo, 30, 40, 250, c.newHeight, TRUE);
    RECT after{};
    GetWindowRect(combo, &after);
    EXPECT_EQ(after.bottom - after.top, field) << "the window stays as high as its field";
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.top, after.top);
    EXPECT_EQ(dropped.bottom - dropped.top, c.expectedTotal);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    RECT list{};
    GetWindowRect(DroppedList(combo), &list);
    EXPECT_EQ(list.top, after.bottom) << "the list hangs below the field";
    // The list fills the dropped control rectangle in whole items.
    int row = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
    // The list ends within one row of the rectangle's bottom; for a rectangle ending at 300 with
    // 16-pixel rows, the list's bottom must lie in the range from 285 to 300.
    EXPECT_LE(list.bottom, dropped.bottom);
    EXPECT_GT(list.bottom + row, dropped.bottom);
    // Everything except 2 pixels of the list's height is whole rows; with 16-pixel rows a list of
    // 2 + 16k pixels passes.
    EXPECT_EQ((list.bottom - list.top - 2) % row, 0);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

// Resizing taller or shorter gives the new height as the total, while a plain move or a resize to
// the field's own height keeps the total of 190 from creation.
const ResizeCase kResizeCases[] = {
    {"MoveWindowTaller", CBS_DROPDOWNLIST, 300, 300},
    {"MoveWindowShorter", CBS_DROPDOWNLIST, 120, 120},
    {"SetWindowPosWithEdit", CBS_DROPDOWN, 260, 260},
    {"MoveOnlyKeepsTheList", CBS_DROPDOWNLIST, 0, 190},
    {"FieldHighKeepsTheList", CBS_DROPDOWN, -1, 190},
};

INSTANTIATE_TEST_SUITE_P(Cases, ComboBoxResizeTest, ::testing::ValuesIn(kResizeCases),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

TEST_F(ComboBoxTest, SimpleComboTakesTheWholeHeightItIsGiven) {
    HWND combo = Combo(CBS_SIMPLE);
    // A simple combo keeps all 150 pixels it is given, and its list reaches the window's bottom.
    MoveWindow(combo, 10, 10, 200, 150, TRUE);
    RECT r{};
    GetWindowRect(combo, &r);
    EXPECT_EQ(r.bottom - r.top, 150);
    HWND list = GetDlgItem(combo, kComboListId);
    RECT listRect{};
    GetWindowRect(list, &listRect);
    EXPECT_EQ(listRect.bottom, r.bottom) << "its list fills what the field leaves";
}

TEST_F(ComboBoxTest, NewFontKeepsTheDropDownFieldHigh) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    HFONT big = CreateFont(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans");
    SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
    RECT r{};
    GetWindowRect(combo, &r);
    // After a 30-pixel font is set, the field is the field's item height (index -1) plus 6, and
    // the dropped total still exceeds it.
    EXPECT_EQ(r.bottom - r.top, SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) + 6);
    RECT dropped{};
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_GT(dropped.bottom - dropped.top, r.bottom - r.top);
    DestroyWindow(combo);
    DeleteObject(big);
}

}  // namespace
}  // namespace corvale::controls::testing
