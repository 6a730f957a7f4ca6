// The combo box's documented answers and sequences as tables: the dropped list's rows,
// CB_GETMINVISIBLE/CB_SETMINVISIBLE, CB_GETCOMBOBOXINFO, the field's text while the parent
// hears CBN_SELCHANGE, characters sent to the combo and the edit's selection when the
// focus leaves.
#include "platform/controls/combo_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/control_support.h"
#include "platform/core/clock.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// The control id given to every combo these tests create. The SelChange test's parent handler
// matches `LOWORD(wParam)` against it, and the destroy test passes it as the combo's `HMENU`.
constexpr int kComboId = 1600;

class ComboBoxMessagesTest : public ControlTest {
protected:
    // Creates a combo in the fixture's window at (10,10), 200 wide and `height` tall.
    // `WS_VSCROLL`, `WS_VISIBLE` and `WS_TABSTOP` are added to the caller's style. It then adds
    // "item 0" to "item N-1" in index order and pumps before returning. For drop-down styles,
    // `height` is the creation height that the list tests subtract the field from.
    HWND Combo(DWORD style, int items, int height = 200) {
        HWND combo = Create(WC_COMBOBOX, "", style | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 210, 10 + height},
                            kComboId);
        for (int i = 0; i < items; ++i)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
        Pump();
        return combo;
    }
};

TEST_F(ComboBoxMessagesTest, MinVisibleSizesTheDroppedList) {
    struct Case {
        const char* what;
        int creationHeight;
        int minVisible;  // 0: not set
        int items;
        // The number of whole rows the dropped list is expected to show.
        int rows;
    };
    // The second case asks for 20 rows but has only 5 items, so it expects 5 rows. The third
    // leaves the default of 30 and has 20 items, yet expects 8 rows, the height a combo made with
    // no creation height gets.
    const Case cases[] = {
        {"three rows asked for", 200, 3, 10, 3},
        {"more rows asked for than items", 200, 20, 5, 5},
        {"no creation height, nothing asked", 0, 0, 20, 8},
    };
    for (const Case& c : cases) {
        HWND combo = Combo(CBS_DROPDOWNLIST, c.items, c.creationHeight);
        // Every fresh combo reports 30 before anything is set, whatever its creation height or
        // item count.
        EXPECT_EQ(SendMessageA(combo, CB_GETMINVISIBLE, 0, 0), 30) << c.what;
        if (c.minVisible) {
            EXPECT_EQ(SendMessageA(combo, CB_SETMINVISIBLE, static_cast<WPARAM>(c.minVisible), 0), TRUE) << c.what;
            EXPECT_EQ(SendMessageA(combo, CB_GETMINVISIBLE, 0, 0), c.minVisible) << c.what;
        }
        // The list is dropped before it is measured, so its window has its dropped size when
        // `GetWindowRect` reads it.
        SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
        RECT list{};
        GetWindowRect(ComboInfo(combo).hwndList, &list);
        int row = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
        // The list is whole rows plus 2 pixels. For example, 3 rows of 18-pixel items give 3 * 18
        // + 2 = 56.
        EXPECT_EQ(list.bottom - list.top, c.rows * row + 2) << c.what;
        SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
        // Each case builds its own combo, so closing and destroying it here keeps one case's
        // minimum-visible setting out of the next.
        DestroyWindow(combo);
    }
    HWND combo = Combo(CBS_DROPDOWN, 1);
    // `CB_SETMINVISIBLE` with zero rows is answered `FALSE`. This combo is left for the fixture to
    // take down.
    EXPECT_EQ(SendMessageA(combo, CB_SETMINVISIBLE, 0, 0), FALSE) << "no rows is refused";
}

TEST_F(ComboBoxMessagesTest, TheSelectionFieldIsTheFontHeightAndEight) {
    // A negative height asks GDI for a character height of 20 pixels. The font is deleted only
    // after the loop, once every combo that used it is gone.
    HFONT big = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans");
    struct Case {
        const char* what;
        DWORD style;
        HFONT font;  // null: the font the combo starts with
    };
    const Case cases[] = {
        {"drop-down list", CBS_DROPDOWNLIST, nullptr},
        {"drop-down", CBS_DROPDOWN, nullptr},
        {"drop-down list with a larger font", CBS_DROPDOWNLIST, big},
        {"drop-down with a larger font", CBS_DROPDOWN, big},
    };
    for (const Case& c : cases) {
        HWND combo = Combo(c.style, 3);
        if (c.font)
            SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), TRUE);
        HFONT font = reinterpret_cast<HFONT>(SendMessageA(combo, WM_GETFONT, 0, 0));
        // `WM_GETFONT` answers null for a combo that was never sent `WM_SETFONT`, and the font
        // handle once it was.
        EXPECT_EQ(font == nullptr, c.font == nullptr) << c.what << ": no font until one is given";
        // Without a font of its own the combo measures with the system font.
        int text = FontHeight(font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
        RECT window{};
        GetWindowRect(combo, &window);
        // The combo's window is the text height plus 8. For the 16-pixel system font that is 24.
        EXPECT_EQ(window.bottom - window.top, text + 8) << c.what;
        // A `wParam` of -1 asks about the selection field rather than the list's items. The answer
        // is the text height plus 2, so 18 for a 16-pixel font.
        EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), text + 2)
            << c.what << ": the field's item height is the text and a pixel above and below";
        // Setting the field's item height to `text + 1` shrinks the window by one pixel to `text +
        // 7`. The window stays the field's item height plus 6, 3 pixels of frame on each side.
        EXPECT_EQ(SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), text + 1), CB_OKAY) << c.what;
        GetWindowRect(combo, &window);
        EXPECT_EQ(window.bottom - window.top, text + 7) << c.what << ": the frame stays 3 pixels above and below";
        DestroyWindow(combo);
    }
    // The big font is deleted only after every combo that was given it has been destroyed.
    DeleteObject(big);
}

// A plain combo box that was given no font is as high as the system font's field (the
// system font is 16 pixels high), not the smaller GUI font's.
TEST_F(ComboBoxMessagesTest, WithoutAFontTheFieldIsMeasuredWithTheSystemFont) {
    // The fixed numbers below assume a 16-pixel system font. `ASSERT_EQ` stops the test rather
    // than comparing against the wrong base.
    ASSERT_EQ(FontHeight(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))), 16);
    HWND combo = Combo(CBS_DROPDOWN, 0);
    RECT window{};
    GetWindowRect(combo, &window);
    // No font was set and there are no items, so the field is 16 + 8 = 24 pixels high.
    EXPECT_EQ(window.bottom - window.top, 16 + 8);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 16 + 2);
}

// How tall the dropped list is: a list of integral height shows whole items and no more than
// it holds, CB_SETMINVISIBLE's rows once asked; CBS_NOINTEGRALHEIGHT fills the height given
// at creation below the field's frame, or only what its items need, and ignores
// CB_SETMINVISIBLE.
TEST_F(ComboBoxMessagesTest, TheDroppedListsHeightByStyleAndMinVisible) {
    struct Case {
        const char* what;
        DWORD style;
        int items;
        int minVisible;  // 0: not set
        // The value -2 stands for as many whole rows as fit in the room given below the field.
        int rows;        // -1: the height given, not whole rows
    };
    const Case cases[] = {
        {"integral, room for more than it holds", 0, 3, 0, 3},
        {"integral, more than fit", 0, 40, 0, -2},
        {"integral, rows asked", 0, 40, 4, 4},
        {"no integral height", CBS_NOINTEGRALHEIGHT, 3, 0, -1},
        {"no integral height, rows asked", CBS_NOINTEGRALHEIGHT, 40, 4, -1},
    };
    // The creation height shared by every case. The room below the field, and so the -1 and -2
    // expectations, are derived from it.
    const int height = 203;
    for (const Case& c : cases) {
        HWND combo = Combo(CBS_DROPDOWNLIST | c.style, c.items, height);
        if (c.minVisible)
            SendMessageA(combo, CB_SETMINVISIBLE, static_cast<WPARAM>(c.minVisible), 0);
        RECT field{};
        GetWindowRect(combo, &field);
        // The room the creation height leaves below the field. For example, with a 24-pixel field,
        // 203 - 24 = 179.
        int given = height - (field.bottom - field.top);
        // `wParam` 0 gives the height of the list's items, not the field's. It is read before
        // dropping.
        int row = static_cast<int>(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0));
        SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
        RECT list{};
        GetWindowRect(ComboInfo(combo).hwndList, &list);
        // With given 179 and 18-pixel rows: -1 with 3 items gives min(175, 54) + 2 = 56, and -2
        // gives (179 - 2) / 18 * 18 + 2 = 9 * 18 + 2 = 164. Otherwise the height is the asked rows
        // times the row height plus 2.
        int expected = c.rows == -1   ? std::min(given - 4, c.items * row) + 2
                       : c.rows == -2 ? (given - 2) / row * row + 2
                                      : c.rows * row + 2;
        EXPECT_EQ(list.bottom - list.top, expected) << c.what;
        SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
        DestroyWindow(combo);
    }
}

// Letters typed into a sorted drop-down list in quick succession search for their prefix
// together; after a pause a letter starts a new search, from the chosen item on.
TEST_F(ComboBoxMessagesTest, TypeAheadGathersAPrefixInASortedList) {
    struct Step {
        char letter;
        DWORD pauseMs;  // before the letter
        // The text of the current selection that is expected after this letter.
        const char* chosen;
    };
    struct Case {
        const char* what;
        DWORD style;
        std::vector<Step> steps;
    };
    // Sorted, the order is alpha, bar, beta, box, echo. After 'b' on bar, a quick 'e' extends the
    // prefix to "be" and picks beta. After a pause, 'a' starts again and finds alpha, while a
    // repeated 'b' moves on from the chosen item, bar to beta to box. Unsorted, 'e' alone picks
    // echo.
    const Case cases[] = {
        {"sorted: a prefix", CBS_SORT, {{'b', 0, "bar"}, {'e', 100, "beta"}, {'t', 100, "beta"}}},
        {"sorted: a pause starts again", CBS_SORT, {{'b', 0, "bar"}, {'a', 2000, "alpha"}}},
        {"sorted: one letter again moves on", CBS_SORT, {{'b', 0, "bar"}, {'b', 2000, "beta"}, {'b', 2000, "box"}}},
        {"unsorted: each letter alone", 0, {{'b', 0, "bar"}, {'e', 100, "echo"}}},
    };
    for (const Case& c : cases) {
        // Made with no items, so the five strings below are the list's only items.
        HWND combo = Combo(CBS_DROPDOWNLIST | c.style, 0);
        for (const char* text : {"alpha", "bar", "beta", "box", "echo"})
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        for (const Step& step : c.steps) {
            // The pause before each letter is made with `clock::Advance` rather than a real wait.
            clock::Advance(step.pauseMs);
            SendMessageA(combo, WM_CHAR, static_cast<WPARAM>(step.letter), 0);
            // Each of the five item strings fits with room to spare in this zeroed 32-byte buffer.
            char chosen[32] = {};
            SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(SendMessageA(combo, CB_GETCURSEL, 0, 0)),
                         reinterpret_cast<LPARAM>(chosen));
            EXPECT_STREQ(chosen, step.chosen) << c.what << ", after '" << step.letter << "'";
        }
        DestroyWindow(combo);
    }
}

TEST_F(ComboBoxMessagesTest, ComboBoxInfoNamesItsParts) {
    struct Case {
        const char* what;
        DWORD style;
        // Whether `hwndItem` is expected to be the edit child; for the drop-down list it is the
        // combo itself.
        bool ownEdit;
        // The button state expected before any drop: 0 for both drop-down kinds,
        // `STATE_SYSTEM_INVISIBLE` for the simple combo.
        DWORD buttonState;
    };
    const Case cases[] = {
        {"drop-down", CBS_DROPDOWN, true, 0},
        {"drop-down list", CBS_DROPDOWNLIST, false, 0},
        {"simple", CBS_SIMPLE, true, STATE_SYSTEM_INVISIBLE},
    };
    for (const Case& c : cases) {
        HWND combo = Combo(c.style, 3);
        COMBOBOXINFO wrong{};
        // A `cbSize` of 4 is smaller than the structure, and the combo answers `FALSE` to it.
        wrong.cbSize = 4;
        EXPECT_EQ(SendMessageA(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&wrong)), FALSE) << c.what;
        COMBOBOXINFO info = ComboInfo(combo);
        EXPECT_EQ(info.hwndCombo, combo) << c.what;
        // `kComboEditId` is the id under which `GetDlgItem` finds the combo's edit child.
        EXPECT_EQ(info.hwndItem, c.ownEdit ? GetDlgItem(combo, kComboEditId) : combo) << c.what;
        EXPECT_NE(info.hwndList, nullptr) << c.what;
        EXPECT_EQ(info.stateButton, c.buttonState) << c.what;
        // The simple combo's button state was already checked above as `STATE_SYSTEM_INVISIBLE`,
        // so only the two drop-down kinds are dropped to check the pressed state.
        if (c.style != CBS_SIMPLE) {
            SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
            // While the list is dropped, the button reports `STATE_SYSTEM_PRESSED`.
            EXPECT_EQ(ComboInfo(combo).stateButton, static_cast<DWORD>(STATE_SYSTEM_PRESSED)) << c.what;
            SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
        }
        DestroyWindow(combo);
    }
}

TEST_F(ComboBoxMessagesTest, SelChangeArrivesWhileTheFieldShowsTheOldText) {
    HWND combo = Combo(CBS_DROPDOWN, 3);
    // Selecting item 0 first makes the field show "item 0" before the key moves the selection.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    std::vector<std::string> seen;
    // The parent's handler records the combo's window text at each `CBN_SELCHANGE` from this
    // combo. It returns false for every message.
    s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
        if (msg == WM_COMMAND && LOWORD(wParam) == kComboId && HIWORD(wParam) == CBN_SELCHANGE) {
            char text[64] = {};
            GetWindowTextA(combo, text, sizeof(text));
            seen.push_back(text);
        }
        return false;
    };
    SetFocus(combo);
    Pump();
    // With the focus on the combo, the down arrow moves the selection from item 0 to item 1.
    user::PressKey(VK_DOWN);
    Pump();
    // Exactly one notification arrives, and the field still reads the old item's text when it
    // does.
    EXPECT_EQ(seen, std::vector<std::string>{"item 0"});
    EXPECT_EQ(Text(combo), "item 1") << "and the new text once the parent has heard";
}

TEST_F(ComboBoxMessagesTest, CharactersSentToTheComboReachItsEdit) {
    HWND combo = Combo(CBS_DROPDOWN, 0);
    SetFocus(combo);
    Pump();
    // The `WM_CHAR` goes to the combo window itself, not its edit. The combo answers 1, and the
    // typed 'x' appears as the combo's text.
    EXPECT_EQ(SendMessageA(combo, WM_CHAR, 'x', 0), 1);
    EXPECT_EQ(Text(combo), "x");
}

TEST_F(ComboBoxMessagesTest, TheEditsSelectionCollapsesWhenTheFocusLeaves) {
    HWND combo = Combo(CBS_DROPDOWN, 3);
    // A second control, so the focus has somewhere to go that is outside the combo.
    HWND other = Create(WC_BUTTON, "Other", BS_PUSHBUTTON | WS_VISIBLE, RECT{300, 10, 380, 40}, 1601);
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    SetFocus(combo);
    Pump();
    HWND edit = GetDlgItem(combo, kComboEditId);
    DWORD start = 0, end = 0;
    // `EM_GETSEL` writes the selection's start and end into the two `DWORD`s whose addresses it is
    // given.
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Selecting item 1 puts "item 1", 6 characters, in the edit. Giving the combo the focus
    // selects all of it.
    EXPECT_EQ(end - start, 6u) << "the text is selected while the combo has the focus";
    SetFocus(other);
    Pump();
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Once the focus has left, the selection is collapsed to 0..0 while the text stays the same.
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
    EXPECT_EQ(Text(combo), "item 1");
}

TEST_F(ComboBoxMessagesTest, AnswersForTheEditFollowTheKind) {
    struct Case {
        const char* what;
        DWORD style;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT expected;
    };
    // `CB_LIMITTEXT` answers `TRUE` even for a drop-down list, which has no edit. The
    // edit-selection messages answer `CB_ERR` there. `CB_SETCURSEL` to -1 answers `CB_ERR`, and
    // closing an undropped list answers `TRUE`.
    const Case cases[] = {
        {"CB_LIMITTEXT, drop-down", CBS_DROPDOWN, CB_LIMITTEXT, 5, 0, TRUE},
        {"CB_LIMITTEXT, drop-down list without an edit", CBS_DROPDOWNLIST, CB_LIMITTEXT, 5, 0, TRUE},
        {"CB_SETEDITSEL, drop-down", CBS_DROPDOWN, CB_SETEDITSEL, 0, MAKELPARAM(0, -1), TRUE},
        {"CB_SETEDITSEL, drop-down list", CBS_DROPDOWNLIST, CB_SETEDITSEL, 0, MAKELPARAM(0, -1), CB_ERR},
        {"CB_GETEDITSEL, drop-down list", CBS_DROPDOWNLIST, CB_GETEDITSEL, 0, 0, CB_ERR},
        {"CB_SETCURSEL to none", CBS_DROPDOWN, CB_SETCURSEL, static_cast<WPARAM>(-1), 0, CB_ERR},
        {"CB_SHOWDROPDOWN", CBS_DROPDOWNLIST, CB_SHOWDROPDOWN, FALSE, 0, TRUE},
    };
    for (const Case& c : cases) {
        HWND combo = Combo(c.style, 3);
        EXPECT_EQ(SendMessageA(combo, c.message, c.wParam, c.lParam), c.expected) << c.what;
        DestroyWindow(combo);
    }
}

// What the combo and its top-level window see while DestroyWindow takes the window down:
// the windows it owns go first; then WM_DESTROY reaches the window and after it each
// child, all of which still exist; a combo box still answers for its items in its own
// WM_DESTROY, after its default handling too, since its dropped list belongs to it and
// not to the top-level window, and goes with the combo.
struct DestroyRecord {
    // The label that says at which point of the teardown the record was taken.
    std::string what;
    bool ownedAlive = false;
    bool comboAlive = false;
    bool listAlive = false;
    bool editAlive = false;
    // The combo's item count at that point, left at `CB_ERR` when the combo no longer exists.
    LRESULT count = CB_ERR;
};
// These are globals because the replacement window procedures are plain functions with nothing
// captured. The test clears the records for each style.
std::vector<DestroyRecord> g_destroyRecords;
// The combo's previous window procedure, as returned by `SetWindowLongPtrA` when the recording
// procedure replaces it.
WNDPROC g_comboProc = nullptr;
HWND g_ownedPopup = nullptr;
HWND g_list = nullptr;

// Takes a snapshot of which windows exist at this point. The count is asked only while the combo
// exists, so a dead combo leaves it at `CB_ERR`.
DestroyRecord RecordAt(const char* what, HWND combo) {
    DestroyRecord r;
    r.what = what;
    r.ownedAlive = IsWindow(g_ownedPopup) != FALSE;
    r.comboAlive = IsWindow(combo) != FALSE;
    r.listAlive = IsWindow(g_list) != FALSE;
    r.editAlive = IsWindow(GetDlgItem(combo, kComboEditId)) != FALSE;
    r.count = r.comboAlive ? SendMessageA(combo, CB_GETCOUNT, 0, 0) : CB_ERR;
    return r;
}

// Forwards every message to the saved procedure. Around `WM_DESTROY` it adds one record before
// forwarding and one after, so each combo adds two records.
LRESULT CALLBACK RecordingComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_DESTROY)
        return CallWindowProcA(g_comboProc, hwnd, msg, wParam, lParam);
    g_destroyRecords.push_back(RecordAt("combo's WM_DESTROY", hwnd));
    LRESULT result = CallWindowProcA(g_comboProc, hwnd, msg, wParam, lParam);
    g_destroyRecords.push_back(RecordAt("after its default handling", hwnd));
    return result;
}

TEST_F(ComboBoxMessagesTest, TheDroppedListLivesUntilTheComboItselfIsDestroyed) {
    for (DWORD style : {static_cast<DWORD>(CBS_DROPDOWN), static_cast<DWORD>(CBS_DROPDOWNLIST)}) {
        SCOPED_TRACE(style == CBS_DROPDOWN ? "drop-down" : "drop-down list");
        // A separate top-level window with no owner. The test can destroy it whole and see what it
        // owns go first.
        HWND top = CreateWindowExA(0, "Static", "Top", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 300, 200, nullptr,
                                   nullptr, nullptr, nullptr);
        HWND combo = CreateWindowExA(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 10, 10, 200, 150,
                                     top, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)), nullptr, nullptr);
        ASSERT_NE(combo, nullptr);
        for (const char* item : {"alpha", "beta", "gamma"})
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        g_list = ComboInfo(combo).hwndList;
        // The dropped list's owner is checked not to be the top-level window, so destroying owned
        // windows first must not take the list.
        EXPECT_NE(GetWindow(g_list, GW_OWNER), top) << "the list is not one of the windows the top-level owns";
        // An owned popup whose existence shows whether owned windows are gone before any
        // `WM_DESTROY` is recorded.
        g_ownedPopup = CreateWindowExA(0, "Static", "Owned", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
        ASSERT_EQ(GetWindow(g_ownedPopup, GW_OWNER), top);
        g_destroyRecords.clear();
        g_comboProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingComboProc)));
        WNDPROC topProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(top, GWLP_WNDPROC));
        // A lambda turned into a function pointer with unary `+` cannot capture, so it reads the
        // saved procedure and combo from statics. These are reset on every pass of the loop.
        static WNDPROC s_topProc;
        static HWND s_combo;
        s_topProc = topProc;
        s_combo = combo;
        SetWindowLongPtrA(top, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
                              if (msg == WM_DESTROY)
                                  g_destroyRecords.push_back(RecordAt("top-level's WM_DESTROY", s_combo));
                              return CallWindowProcA(s_topProc, hwnd, msg, wParam, lParam);
                          }));

        ASSERT_TRUE(DestroyWindow(top));
        // Exactly three records are expected: one from the top-level's `WM_DESTROY` and two from
        // the combo's.
        ASSERT_EQ(g_destroyRecords.size(), 3u);
        const bool hasEdit = style == CBS_DROPDOWN;
        // At every record the owned popup is already gone, while the combo and its list still
        // exist and the combo still counts its 3 items. The edit exists only for the drop-down.
        const DestroyRecord expected[] = {
            {"top-level's WM_DESTROY", false, true, true, hasEdit, 3},
            {"combo's WM_DESTROY", false, true, true, hasEdit, 3},
            {"after its default handling", false, true, true, hasEdit, 3},
        };
        for (size_t i = 0; i < 3; ++i) {
            const DestroyRecord& got = g_destroyRecords[i];
            EXPECT_EQ(got.what, expected[i].what);
            EXPECT_EQ(got.ownedAlive, expected[i].ownedAlive) << got.what << ": owned windows go first";
            EXPECT_EQ(got.comboAlive, expected[i].comboAlive) << got.what;
            EXPECT_EQ(got.listAlive, expected[i].listAlive) << got.what << ": the list is the combo's";
            EXPECT_EQ(got.editAlive, expected[i].editAlive) << got.what << ": children exist during WM_DESTROY";
            EXPECT_EQ(got.count, expected[i].count) << got.what;
        }
        // After `DestroyWindow` returns, the list has gone with its combo, although it was not
        // owned by the top-level window.
        EXPECT_FALSE(IsWindow(g_list)) << "the list goes with its combo";
        EXPECT_FALSE(IsWindow(combo));
    }
}

}  // namespace
}  // namespace corvale::controls::testing
