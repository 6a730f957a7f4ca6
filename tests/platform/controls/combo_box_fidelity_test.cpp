// The combo box as the system documents it: the selection field's height from the font it
// has (the system font until it is given one) and from CB_SETITEMHEIGHT, the dropped
// rectangle and width, the edit's selection through focus changes, the dropped list's
// style and height, colour requests passed to the parent, and typing in a list-only combo.
#include <climits>
#include <string>
#include <vector>

#include "platform/controls/combo_box.h"
#include "platform/controls/control_support.h"
#include "platform/core/clock.h"
#include "platform/user/message_spy.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

constexpr int kComboId = 1995;

// Fixture helpers create combos under m_parent and read back their geometry, text and selection.
// The tests install s_handler to watch the messages the parent receives: returning true with
// *result set answers a message, and false lets it go on. Each test resets s_handler to null
// before its captured locals go out of scope.
class ComboBoxFidelityTest : public ControlTest {
protected:
    // The id kComboId is what lets WM_COMMAND and WM_DELETEITEM from this combo be picked out by
    // LOWORD(wParam) or CommandCodesFrom. The height asked for covers the dropped list as well,
    // not just the field. On failure EXPECT_NE records it and the null handle is still returned.
    HWND Combo(DWORD style, int width = 100, int height = 100) {
        HWND combo = CreateWindowExA(0, WC_COMBOBOX, "", WS_VISIBLE | WS_CHILD | style, 5, 5, width, height, m_parent,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)), nullptr, nullptr);
        EXPECT_NE(combo, nullptr);
        return combo;
    }
    // The client origin is always 0,0, so right and bottom are the width and height. The zeroed
    // rect reads as empty if the call fails.
    static RECT Client(HWND hwnd) {
        RECT r{};
        GetClientRect(hwnd, &r);
        return r;
    }
    // CB_GETDROPPEDCONTROLRECT fills the dropped list's rectangle in screen coordinates, so the
    // tests compare only widths, heights and edges of successive results, never the combo's client
    // rect.
    static RECT Dropped(HWND combo) {
        RECT r{};
        SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static int SystemFontHeight() { return FontHeight(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))); }
    // msg lets the same 128-byte buffer serve any text-fetching message; longer text comes back
    // cut short. The zeroed buffer means a refused request yields "".
    static std::string Text(HWND hwnd, UINT msg = WM_GETTEXT) {
        char buffer[128] = {};
        SendMessageA(hwnd, msg, sizeof(buffer), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // With no selection CB_GETCURSEL answers CB_ERR (-1). CB_GETLBTEXT then refuses and the zeroed
    // buffer gives "", which the arrow test relies on before anything is chosen.
    static std::string SelectedText(HWND combo) {
        char buffer[128] = {};
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(SendMessageA(combo, CB_GETCURSEL, 0, 0)),
                     reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    static void AddStrings(HWND combo, std::initializer_list<const char*> texts) {
        for (const char* text : texts)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // These are the two kinds with a separate list that drops; CBS_SIMPLE shows its list all the
    // time and is left out where dropping or the dropped rectangle matters.
    static constexpr DWORD kDropStyles[] = {CBS_DROPDOWN, CBS_DROPDOWNLIST};
};

TEST_F(ComboBoxFidelityTest, TheFieldIsAsHighAsTheFontAndTheItemHeightItIsGiven) {
    int font = SystemFontHeight();
    for (DWORD style : kDropStyles) {
        HWND combo = Combo(style);
        RECT client = Client(combo);
        // The width asked for is kept, but the 100 pixels of height do not go to the field.
        EXPECT_EQ(client.right, 100) << style;
        // The field is the font height plus 8 pixels: with a 16-pixel font the client would be 24
        // high.
        EXPECT_EQ(client.bottom, font + 8) << style << ": the height asked for goes to the dropped list";
        // CB_SETITEMHEIGHT with -1 sets the field's item height, and the field is that plus 6
        // pixels, so 12 gives a client bottom of 18, for every value from 1 to 29.
        for (int i = 1; i <= 29; ++i) {
            SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), i);
            EXPECT_EQ(Client(combo).bottom, i + 6) << style << " item height " << i;
        }
        // Half the font height is set so that the re-measure after the resize below shows as
        // growth past the font height.
        SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), font / 2);
        EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), font / 2) << style;
        // A resize measures the field again with the font.
        SetWindowPos(combo, nullptr, 0, 0, 150, 5 * font, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
        // After the resize the field's item height is above the font again, so the half height set
        // by message does not survive a resize.
        EXPECT_GT(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), font) << style;
        DestroyWindow(combo);
    }
}

TEST_F(ComboBoxFidelityTest, ANewFontSizesTheFieldButNotTheDroppedListOrAnOwnerDrawnField) {
    // The third font repeats the first, so the last round checks that going back to an earlier
    // size restores the same field and dropped bottom. FALSE in WM_SETFONT asks for no redraw.
    HFONT fonts[] = {CreateFont(10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans"),
                     CreateFont(8, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans"),
                     CreateFont(10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans")};
    int system = SystemFontHeight();
    struct Case {
        const char* what;
        DWORD style;
        bool ownerDrawn;
    };
    const Case cases[] = {
        {"drop-down", CBS_DROPDOWN, false},
        {"drop-down list", CBS_DROPDOWNLIST, false},
        {"owner-drawn drop-down list", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, true},
    };
    for (const Case& c : cases) {
        HWND combo = Combo(c.style);
        // Kept for the owner-drawn case, whose field must stay at its first height whatever font
        // arrives.
        int initial = Client(combo).bottom;
        // Every later dropped rectangle is compared with this first one, not with the previous
        // round's.
        RECT dropped = Dropped(combo);
        for (HFONT font : fonts) {
            SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            int height = FontHeight(font);
            EXPECT_EQ(Client(combo).bottom, c.ownerDrawn ? initial : height + 8) << c.what << " font " << height;
            RECT now = Dropped(combo);
            EXPECT_EQ(now.top, dropped.top) << c.what;
            EXPECT_EQ(now.right - now.left, dropped.right - dropped.left) << c.what;
            // Only the field's height moves the bottom. If the system font were 16 high and the
            // new font 10, the field shrinks by 6, so the dropped bottom rises by 16 - 10 = 6
            // while the top and the width stay.
            EXPECT_EQ(now.bottom, c.ownerDrawn ? dropped.bottom : dropped.bottom - (system - height))
                << c.what << " font " << height << ": only the field's change moves the bottom";
        }
        DestroyWindow(combo);
    }
    // The fonts are deleted only after every combo holding them is destroyed.
    for (HFONT font : fonts)
        DeleteObject(font);
}

// The owner is asked for the field's and the items' heights with the same default: the
// height of the font the combo measures with, the system font until it is given one.
TEST_F(ComboBoxFidelityTest, TheFieldAndTheItemsAreMeasuredWithTheCombosFont) {
    // Pairs are kept in the order the owner was asked, so the comparison below also checks the
    // order.
    std::vector<std::pair<UINT, UINT>> asked;  // item id, default height
    // The handler must be in place before CreateWindowExA, because the measuring happens while the
    // combo is being created.
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            asked.emplace_back(m->itemID, m->itemHeight);
        }
        return false;
    };
    HWND owner = Combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    // Cleared at once, so later messages cannot reach a lambda that refers to asked.
    s_handler = nullptr;
    UINT system = static_cast<UINT>(SystemFontHeight());
    // There are exactly two requests: itemID -1 for the selection field, then item 0 for the
    // fixed-height list items. Both carry the system font's height as the default.
    EXPECT_EQ(asked, (std::vector<std::pair<UINT, UINT>>{{static_cast<UINT>(-1), system}, {0, system}}));
    DestroyWindow(owner);

    HWND plain = Combo(CBS_DROPDOWNLIST);
    // wParam 0 asks for the list items' height, as opposed to -1 for the field.
    EXPECT_EQ(SendMessageA(plain, CB_GETITEMHEIGHT, 0, 0), SystemFontHeight());
    HFONT font = CreateFont(10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans");
    SendMessageA(plain, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(SendMessageA(plain, CB_GETITEMHEIGHT, 0, 0), FontHeight(font)) << "the items follow the font given";
    DestroyWindow(plain);
    DeleteObject(font);
}

// The arrows select, the parent hears CBN_SELCHANGE while the edit still shows the old
// text; a selection by message is never reported.
TEST_F(ComboBoxFidelityTest, ArrowsReportEachChangeBeforeTheEditShowsIt) {
    for (DWORD style : {DWORD{CBS_SIMPLE}, DWORD{CBS_DROPDOWN}}) {
        HWND combo = Combo(style);
        AddStrings(combo, {"alpha", "beta"});
        // The selection is cleared, so the first down arrow selects item 0 rather than moving from
        // an existing choice.
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), -1);
        struct Heard {
            LPARAM from;
            std::string selected;
            std::string edit;
        };
        std::vector<Heard> heard;
        // The selected item and the edit's text are read while CBN_SELCHANGE is being delivered,
        // so they show the combo's state at the moment of notifying.
        s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT*) {
            if (msg == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE)
                heard.push_back({lParam, SelectedText(combo), Text(combo)});
            return false;
        };
        // From no selection, Down, Down, Up selects items 0, 1, then 0 again, each with its own
        // notice.
        for (WPARAM key : {WPARAM{VK_DOWN}, WPARAM{VK_DOWN}, WPARAM{VK_UP}})
            SendMessageA(combo, WM_KEYDOWN, key, 0);
        ASSERT_EQ(heard.size(), 3u) << style;
        const char* selected[] = {"alpha", "beta", "alpha"};
        // The edit lags one step: during each notice it still shows the previous choice, starting
        // from empty.
        const char* shown[] = {"", "alpha", "beta"};
        for (size_t i = 0; i < 3; ++i) {
            // The notice's lParam is the combo's own handle, not its edit's.
            EXPECT_EQ(heard[i].from, reinterpret_cast<LPARAM>(combo)) << style << " " << i;
            EXPECT_EQ(heard[i].selected, selected[i]) << style << " " << i;
            EXPECT_EQ(heard[i].edit, shown[i]) << style << " " << i;
        }
        heard.clear();
        // Selections set by message raise no CBN_SELCHANGE, so heard must stay empty.
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        SendMessageA(combo, CB_SETCURSEL, 1, 0);
        EXPECT_TRUE(heard.empty()) << style;
        s_handler = nullptr;
        DestroyWindow(combo);
    }
}

TEST_F(ComboBoxFidelityTest, ResizingKeepsTheFieldHeightAndMovesTheDroppedWidth) {
    for (DWORD style : kDropStyles) {
        HWND combo = Combo(style);
        RECT client = Client(combo);
        RECT dropped = Dropped(combo);
        int w = client.right;
        int h = client.bottom;
        int height = dropped.bottom - dropped.top;
        // The window is given its field height minus 2 and then plus 2. The field keeps its height
        // both times, and the dropped list keeps its height and takes the new width.
        MoveWindow(combo, 5, 5, w - 2, h - 2, TRUE);
        EXPECT_EQ(Client(combo).right, w - 2) << style;
        EXPECT_EQ(Client(combo).bottom, h) << style;
        RECT now = Dropped(combo);
        EXPECT_EQ(now.right - now.left, w - 2) << style;
        EXPECT_EQ(now.bottom - now.top, height) << style;
        MoveWindow(combo, 5, 5, w + 2, h + 2, TRUE);
        EXPECT_EQ(Client(combo).right, w + 2) << style;
        EXPECT_EQ(Client(combo).bottom, h) << style;
        now = Dropped(combo);
        EXPECT_EQ(now.right - now.left, w + 2) << style;

        // The dropped width: never below the combo's, and 0 keeps what was set.
        const LRESULT W = w + 2;
        struct Step {
            WPARAM set;
            LRESULT answer;
        };
        // Each step's answer is both CB_SETDROPPEDWIDTH's return and the following
        // CB_GETDROPPEDWIDTH. -1, 0 and W - 3 all give W, being no wider than the combo. 2w is
        // kept. 0 then keeps 2w. 1, below the combo, falls back to W.
        const Step steps[] = {{static_cast<WPARAM>(-1), W}, {0, W},         {static_cast<WPARAM>(W - 3), W},
                              {static_cast<WPARAM>(2 * w), 2 * w}, {0, 2 * w}, {1, W}};
        for (const Step& step : steps) {
            EXPECT_EQ(SendMessageA(combo, CB_SETDROPPEDWIDTH, step.set, 0), step.answer)
                << style << " set " << static_cast<int>(step.set);
            EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDWIDTH, 0, 0), step.answer)
                << style << " set " << static_cast<int>(step.set);
        }
        DestroyWindow(combo);
    }
}

TEST_F(ComboBoxFidelityTest, TheEditsSelectionFollowsFocusAndTyping) {
    HWND combo = Combo(CBS_SIMPLE);
    // Both start at 1 so the checks below show the combo wrote 0 into them.
    DWORD start = 1;
    DWORD end = 1;
    // With null pointers CB_GETEDITSEL still answers; the return packs start and end into its two
    // words, and 0 means both are 0.
    EXPECT_EQ(SendMessageA(combo, CB_GETEDITSEL, 0, 0), 0);
    SendMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Jason1"));
    EXPECT_EQ(Text(combo), "Jason1");
    // WM_SETTEXT selects nothing: the six characters are in, and the selection is 0 to 0.
    EXPECT_EQ(SendMessageA(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)), 0);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
    HWND edit = ComboInfo(combo).hwndItem;
    // WM_SETFOCUS is sent directly to the combo, so no real focus change is needed for the
    // select-all.
    SendMessageA(combo, WM_SETFOCUS, 0, reinterpret_cast<LPARAM>(edit));
    SendMessageA(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 6u) << "the whole text is selected on focus";
    // The typed character replaces the whole selection, leaving one character with the caret after
    // it at 1. lParam 1 is the repeat count.
    SendMessageA(combo, WM_CHAR, 'A', 1);
    EXPECT_EQ(Text(combo), "A");
    SendMessageA(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 1u);

    SendMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Jason2"));
    // Focus goes out and back through the window manager, so the new text is selected in full
    // again before CB_SETEDITSEL.
    SetFocus(m_parent);
    SetFocus(combo);
    // lParam -1 gives -1 for both start and end.
    SendMessageA(combo, CB_SETEDITSEL, 0, -1);
    SendMessageA(combo, WM_CHAR, 'A', 1);
    EXPECT_EQ(Text(combo), "Jason2A") << "start -1 drops the selection and leaves the caret at the end";
}

// Focus coming in selects the whole text of the edit (to INT_MAX); going out collapses the
// selection at its start. The parent hears of both with the combo as the sender.
TEST_F(ComboBoxFidelityTest, FocusInAndOutSetsTheEditsSelectionAndTellsTheParent) {
    for (DWORD style : {DWORD{CBS_SIMPLE}, DWORD{CBS_DROPDOWN}}) {
        HWND combo = Combo(style);
        // The default push button gives focus somewhere to go outside the combo.
        HWND button = CreateWindowExA(0, WC_BUTTON, "OK", WS_VISIBLE | WS_CHILD | BS_DEFPUSHBUTTON, 5, 200, 60, 24,
                                      m_parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), nullptr, nullptr);
        HWND edit = ComboInfo(combo).hwndItem;
        SetFocus(button);
        std::vector<std::pair<WORD, LPARAM>> heard;
        s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT*) {
            if (msg == WM_COMMAND && LOWORD(wParam) == kComboId)
                heard.emplace_back(HIWORD(wParam), lParam);
            return false;
        };
        {
            // The spy is scoped to the block, so each block sees only the messages the edit got
            // from its one focus change.
            user::MessageSpy spy;
            spy.Watch(edit);
            SendMessageA(combo, WM_SETFOCUS, 0, 0);
            EXPECT_EQ(GetFocus(), edit) << style;
            bool seen = false;
            // Only the first EM_SETSEL the edit receives is checked, so later selection changes
            // during the same focus change do not affect the result.
            for (const user::SpyMessage& m : spy.Messages())
                if (m.message == EM_SETSEL && !seen) {
                    seen = true;
                    EXPECT_EQ(m.wParam, 0u) << style;
                    EXPECT_EQ(m.lParam, LPARAM{INT_MAX}) << style;
                }
            EXPECT_TRUE(seen) << style << ": the edit is told to select all";
        }
        ASSERT_FALSE(heard.empty()) << style;
        // Only the last command from the combo is compared, so any earlier notices during the
        // focus change are allowed.
        EXPECT_EQ(heard.back(), (std::pair<WORD, LPARAM>{CBN_SETFOCUS, reinterpret_cast<LPARAM>(combo)})) << style;
        heard.clear();
        {
            user::MessageSpy spy;
            spy.Watch(edit);
            SetFocus(button);
            EXPECT_EQ(GetFocus(), button) << style;
            bool seen = false;
            for (const user::SpyMessage& m : spy.Messages())
                if (m.message == EM_SETSEL && !seen) {
                    seen = true;
                    EXPECT_EQ(m.wParam, 0u) << style;
                    // Collapsing sets both ends to 0, the start of the text, not to the caret's
                    // place.
                    EXPECT_EQ(m.lParam, 0) << style;
                }
            EXPECT_TRUE(seen) << style << ": the edit's selection collapses";
        }
        ASSERT_FALSE(heard.empty()) << style;
        EXPECT_EQ(heard.back(), (std::pair<WORD, LPARAM>{CBN_KILLFOCUS, reinterpret_cast<LPARAM>(combo)})) << style;

        SendMessageA(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Test text"));
        heard.clear();
        SetFocus(combo);
        SetFocus(button);
        std::vector<WORD> codes;
        // Other codes from the combo are dropped, so only the order of the two focus notices is
        // compared.
        for (const auto& [code, from] : heard)
            if (code == CBN_SETFOCUS || code == CBN_KILLFOCUS)
                codes.push_back(code);
        EXPECT_EQ(codes, (std::vector<WORD>{CBN_SETFOCUS, CBN_KILLFOCUS})) << style;
        EXPECT_EQ(Text(combo), "Test text") << style;
        // After a full round of focus in and out the text survives, and the packed selection is 0,
        // collapsed at the start.
        EXPECT_EQ(SendMessageA(combo, CB_GETEDITSEL, 0, 0), 0) << style;
        s_handler = nullptr;
        DestroyWindow(button);
        DestroyWindow(combo);
    }
}

TEST_F(ComboBoxFidelityTest, TheDroppedListsStyleAndTheMessagesAroundDropping) {
    for (DWORD style : kDropStyles) {
        HWND combo = Combo(style);
        // hwndList is the list that drops, read from COMBOBOXINFO through the support helper.
        HWND list = ComboInfo(combo).hwndList;
        // The list floats above everything as a pop-up here: the display shows no child of
        // the desktop.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(list, GWL_STYLE)),
                  static_cast<DWORD>(WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS | LBS_COMBOBOX | LBS_HASSTRINGS | LBS_NOTIFY))
            << style;
        // The tool-window extended style is the only one set on the list.
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(list, GWL_EXSTYLE)), static_cast<DWORD>(WS_EX_TOOLWINDOW)) << style;
        // 30 is the default CB_GETMINVISIBLE answer before any CB_SETMINVISIBLE.
        EXPECT_EQ(SendMessageA(combo, CB_GETMINVISIBLE, 0, 0), 30) << style;
        for (LRESULT i = 0; i < 5; ++i)
            EXPECT_EQ(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("item")), i) << style;
        EXPECT_NE(SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0), 0) << style;
        EXPECT_NE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), 0) << style;
        SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
        DestroyWindow(combo);
    }
}

// A list without integral height fills what the combo was created with below its field,
// or only as much as its items need, and never less than nothing.
TEST_F(ComboBoxFidelityTest, ADroppedListWithoutIntegralHeightFillsTheHeightGivenOrItsItems) {
    struct Case {
        int height;
        int items;
        int minVisible;  // 0: not set
    };
    // The cases span lists taller than the space (33 items in 50 pixels), lists shorter than the
    // space (3 items in 150), and a combo no taller than its field (20). Two cases set
    // CB_SETMINVISIBLE, which the expected formula leaves out.
    const Case cases[] = {{50, 33, 0}, {100, 35, 40}, {50, 15, 3}, {150, 3, 0}, {20, 5, 0}, {300, 10, 0}};
    for (const Case& c : cases) {
        // WS_VSCROLL lets the list scroll through items that do not fit.
        HWND combo = Combo(CBS_DROPDOWN | CBS_NOINTEGRALHEIGHT | WS_VSCROLL, 100, c.height);
        for (int i = 0; i < c.items; ++i)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Wine Test"));
        if (c.minVisible)
            SendMessageA(combo, CB_SETMINVISIBLE, static_cast<WPARAM>(c.minVisible), 0);
        SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
        COMBOBOXINFO info = ComboInfo(combo);
        RECT client{};
        RECT window{};
        GetClientRect(info.hwndList, &client);
        GetWindowRect(info.hwndList, &window);
        // The list's border is taken from its window and client heights, so the formula needs no
        // fixed border width.
        int nonClient = (window.bottom - window.top) - client.bottom;
        int item = static_cast<int>(SendMessageA(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
        // The space below the field is the created height, less the field's bottom plus 2, less
        // the list's border, less 2. With, say, a field bottom of 20, a 2-pixel border and a
        // height of 50, room is 50 - 22 - 2 - 2 = 24.
        int room = c.height - (info.rcItem.bottom + 2) - nonClient - 2;
        // The list shows the smaller of the room and all its items, never below 0. In the 20-high
        // case room is negative, so the client height expected is 0.
        int expected = std::max(0, std::min(room, item * c.items));
        EXPECT_EQ(client.bottom, expected) << c.height << " high, " << c.items << " items";
        SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
        DestroyWindow(combo);
    }
}

// Colour requests a combo gets (from its edit or list) go to its parent, whose answer it
// returns as it is, nothing included.
TEST_F(ComboBoxFidelityTest, ColourRequestsGoToTheParentAndItsAnswerComesBack) {
    // 0x0019 is the older single colour request, as its comment names it. All eight are sent to
    // the combo directly with the edit as lParam.
    const UINT kRequests[] = {WM_CTLCOLORMSGBOX, WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN,
                              WM_CTLCOLORDLG,    WM_CTLCOLORSCROLLBAR, WM_CTLCOLORSTATIC, 0x0019 /* WM_CTLCOLOR */};
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // A null brush is tried too, to show that the parent's null comes back as null and is not
    // replaced by a default.
    for (HBRUSH answer : {brush, HBRUSH{nullptr}}) {
        HWND combo = Combo(CBS_DROPDOWN);
        HWND edit = ComboInfo(combo).hwndItem;
        for (UINT request : kRequests) {
            LPARAM seen = 0;
            bool asked = false;
            // Only the request under test is answered; every other message reaching the parent
            // goes on.
            s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
                if (msg != request)
                    return false;
                asked = true;
                seen = lParam;
                *result = reinterpret_cast<LRESULT>(answer);
                return true;
            };
            // The DC is got from the combo only to pass as wParam, and released straight after.
            HDC dc = GetDC(combo);
            LRESULT got = SendMessageA(combo, request, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
            ReleaseDC(combo, dc);
            EXPECT_TRUE(asked) << user::MessageName(request);
            // The parent sees the lParam the combo got, here the edit's handle.
            EXPECT_EQ(seen, reinterpret_cast<LPARAM>(edit)) << user::MessageName(request);
            EXPECT_EQ(got, reinterpret_cast<LRESULT>(answer)) << user::MessageName(request);
        }
        s_handler = nullptr;
        DestroyWindow(combo);
    }
    // Without WS_CHILD or a parent there is no one to ask, and every request answers 0.
    HWND top = CreateWindowExA(0, WC_COMBOBOX, "", CBS_DROPDOWN, 5, 5, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND edit = ComboInfo(top).hwndItem;
    for (UINT request : kRequests) {
        HDC dc = GetDC(top);
        EXPECT_EQ(SendMessageA(top, request, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit)), 0)
            << user::MessageName(request);
        ReleaseDC(top, dc);
    }
    DestroyWindow(top);
    DeleteObject(brush);
}

TEST_F(ComboBoxFidelityTest, TypingInAListOnlyComboJumpsByInitialOrGathersAPrefixWhenSorted) {
    // The words share initials and prefixes, so single-letter jumps and gathered prefixes pick
    // different items.
    static constexpr std::initializer_list<const char*> kWords = {"b_eta", "a_lpha", "be_ta", "al_pha", "beta",
                                                                  "alpha", "gamma",  "epsilon", "le"};
    HWND unsorted = Combo(CBS_DROPDOWNLIST);
    AddStrings(unsorted, kWords);
    // Unsorted, each character is matched on its own by initial. 'a' finds a_lpha. 'l' finds le,
    // not al_pha. 'p' starts no item, so le stays.
    const std::pair<char, const char*> first[] = {{'a', "a_lpha"}, {'l', "le"}, {'p', "le"}};
    for (const auto& [typed, selected] : first) {
        SendMessageA(unsorted, WM_CHAR, static_cast<WPARAM>(typed), 0);
        EXPECT_EQ(SelectedText(unsorted), selected) << "after '" << typed << "'";
    }
    EXPECT_TRUE(SendMessageA(unsorted, CB_SHOWDROPDOWN, TRUE, 0));
    EXPECT_TRUE(SendMessageA(unsorted, CB_GETDROPPEDSTATE, 0, 0));
    // The same holds with the list dropped: 'b' then 'e' jump by initial, and 't', starting
    // nothing, leaves epsilon.
    const std::pair<char, const char*> dropped[] = {{'b', "b_eta"}, {'e', "epsilon"}, {'t', "epsilon"}};
    for (const auto& [typed, selected] : dropped) {
        SendMessageA(unsorted, WM_CHAR, static_cast<WPARAM>(typed), 0);
        EXPECT_EQ(SelectedText(unsorted), selected) << "dropped, after '" << typed << "'";
    }
    SendMessageA(unsorted, CB_SHOWDROPDOWN, FALSE, 0);

    HWND sorted = Combo(CBS_DROPDOWNLIST | CBS_SORT);
    AddStrings(sorted, kWords);
    struct Step {
        char typed;
        std::uint64_t pauseMs;
        bool drop;
        const char* selected;
    };
    // Sorted, characters typed within 10 ms gather into a prefix: a, al, alp pick a_lpha, al_pha,
    // alpha. With the list dropped, 'b' picks b_eta and be, bet pick be_ta and beta. "beta" plus
    // 'a' matches nothing longer, so beta stays. After the 2100 ms pause 'a' starts afresh at
    // a_lpha.
    const Step steps[] = {{'a', 0, false, "a_lpha"}, {'l', 10, false, "al_pha"}, {'p', 10, false, "alpha"},
                          {'b', 10, true, "b_eta"},  {'e', 10, false, "be_ta"},  {'t', 10, false, "beta"},
                          {'a', 10, false, "beta"},  {'a', 2100, false, "a_lpha"}};
    for (const Step& step : steps) {
        // clock::Advance moves the controls' clock, so the pauses take no real time.
        clock::Advance(step.pauseMs);
        if (step.drop)
            SendMessageA(sorted, CB_SHOWDROPDOWN, TRUE, 0);
        SendMessageA(sorted, WM_CHAR, static_cast<WPARAM>(step.typed), 0);
        EXPECT_EQ(SelectedText(sorted), step.selected) << "sorted, after '" << step.typed << "'";
    }
    SendMessageA(sorted, CB_SHOWDROPDOWN, FALSE, 0);
}

// The list's messages through the combo: an index naming no item is refused with CB_ERR,
// inserts go where told, deletes answer the count left, data set reads back.
TEST_F(ComboBoxFidelityTest, ItemMessagesAnswerIndexesCountsAndRefusals) {
    for (DWORD style : {DWORD{CBS_SIMPLE}, DWORD{CBS_DROPDOWN}, DWORD{CBS_DROPDOWNLIST}}) {
        HWND combo = Combo(style);
        AddStrings(combo, {"alpha", "beta", "gamma"});
        char text[32] = {};
        // The list holds three items, so -1 and 3 both name no item.
        for (WPARAM bad : {static_cast<WPARAM>(-1), WPARAM{3}}) {
            EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, bad, reinterpret_cast<LPARAM>(text)), CB_ERR) << style;
            EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, bad, 0), CB_ERR) << style;
            EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, bad, 0), CB_ERR) << style;
            EXPECT_EQ(SendMessageA(combo, CB_SETITEMDATA, bad, 7), CB_ERR) << style;
            EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, bad, 0), CB_ERR) << style;
        }
        // 4 is past the end of a three-item list and is refused, while -1 appends, here at index
        // 3.
        EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 4, reinterpret_cast<LPARAM>("late")), CB_ERR) << style;
        EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("delta")), 3)
            << style;
        // After this insert the list reads omega, alpha, beta, gamma, delta, so index 0 is five
        // letters long and index 4 is delta.
        EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("omega")), 0) << style;
        EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 5) << style;
        EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 0, 0), 5) << style;
        // CB_GETLBTEXT answers the length copied, 5 for delta.
        EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(text)), 5) << style;
        EXPECT_STREQ(text, "delta") << style;
        EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 0, 0), 4) << style << ": the count left";
        // With omega gone index 1 is beta, whose data was never set and reads 0.
        EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 1, 0), 0) << style;
        EXPECT_EQ(SendMessageA(combo, CB_SETITEMDATA, 1, 0x4321), TRUE) << style;
        EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 1, 0), 0x4321) << style;
        EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BETA")),
                  1)
            << style << ": case is ignored";
        // Starting after index 1, the prefix search goes past the end and comes round to alpha at
        // 0.
        EXPECT_EQ(SendMessageA(combo, CB_FINDSTRING, 1, reinterpret_cast<LPARAM>("al")), 0)
            << style << ": the search comes round";
        EXPECT_EQ(SendMessageA(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("zz")), CB_ERR)
            << style;
        DestroyWindow(combo);
    }
}

// A selection the program sets shows in the field at once; -1 or an index past the list
// clears it (answering CB_ERR), a search that finds nothing leaves it, and none of it is
// notified.
TEST_F(ComboBoxFidelityTest, TheProgramsSelectionShowsInTheFieldWithoutNotifying) {
    for (DWORD style : {DWORD{CBS_SIMPLE}, DWORD{CBS_DROPDOWN}, DWORD{CBS_DROPDOWNLIST}}) {
        HWND combo = Combo(style);
        AddStrings(combo, {"alpha", "beta", "gamma"});
        // s_notices is cleared so CommandCodesFrom below sees only what this combo sent since.
        s_notices.clear();
        // CB_SETCURSEL answers the index it selected.
        EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1) << style;
        EXPECT_EQ(Text(combo), "beta") << style;
        EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR) << style;
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR) << style;
        EXPECT_EQ(Text(combo), "") << style << ": -1 empties the field";
        SendMessageA(combo, CB_SETCURSEL, 2, 0);
        // 7 is past the three items: CB_ERR is answered and the earlier selection of 2 is cleared.
        EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 7, 0), CB_ERR) << style;
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR) << style << ": an index past the list clears";
        // CB_SELECTSTRING matches a prefix without regard to case, so "GA" selects gamma at 2 and
        // shows it.
        EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("GA")), 2)
            << style;
        EXPECT_EQ(Text(combo), "gamma") << style;
        EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("zz")), CB_ERR)
            << style;
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2) << style << ": no match leaves the selection";
        EXPECT_EQ(Text(combo), "gamma") << style;
        EXPECT_TRUE(CommandCodesFrom(kComboId).empty()) << style << ": " << Describe(s_notices);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0) << style;
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR) << style;
        // Emptying the list also empties the field and clears the selection.
        EXPECT_EQ(Text(combo), "") << style << ": emptied with the list";
        DestroyWindow(combo);
    }
}

// Dropping the list tells the parent before the list shows; closing it, after it is gone.
TEST_F(ComboBoxFidelityTest, DroppingAndClosingAreToldToTheParent) {
    for (DWORD style : kDropStyles) {
        HWND combo = Combo(style);
        AddStrings(combo, {"alpha", "beta"});
        COMBOBOXINFO info = ComboInfo(combo);
        // The flags start opposite to what passes, so a notice that never comes fails the checks
        // too.
        bool shownWhenTold = true;
        bool hiddenWhenTold = false;
        s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
            if (msg == WM_COMMAND && HIWORD(wParam) == CBN_DROPDOWN)
                shownWhenTold = IsWindowVisible(info.hwndList) != FALSE;
            if (msg == WM_COMMAND && HIWORD(wParam) == CBN_CLOSEUP)
                hiddenWhenTold = !IsWindowVisible(info.hwndList);
            return false;
        };
        s_notices.clear();
        EXPECT_TRUE(SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0)) << style;
        EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << style;
        std::vector<UINT> codes = CommandCodesFrom(kComboId);
        // Dropping sends CBN_DROPDOWN and nothing else from the combo.
        EXPECT_EQ(codes, (std::vector<UINT>{CBN_DROPDOWN})) << style;
        EXPECT_FALSE(shownWhenTold) << style << ": told before the list shows";
        s_notices.clear();
        EXPECT_TRUE(SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0)) << style;
        EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << style;
        codes = CommandCodesFrom(kComboId);
        ASSERT_FALSE(codes.empty()) << style;
        // Only the last code is checked, so any notices before CBN_CLOSEUP are allowed.
        EXPECT_EQ(codes.back(), static_cast<UINT>(CBN_CLOSEUP)) << style;
        EXPECT_TRUE(hiddenWhenTold) << style << ": told after the list is gone";
        s_notices.clear();
        // Closing an already closed list must send nothing.
        SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
        EXPECT_TRUE(CommandCodesFrom(kComboId).empty()) << style << ": a closed list closes no more";
        s_handler = nullptr;
        DestroyWindow(combo);
    }
}

// With the extended interface the down arrow drops the list instead of choosing, and F4
// does nothing.
TEST_F(ComboBoxFidelityTest, TheExtendedInterfaceDropsTheListOnTheDownArrow) {
    for (DWORD style : kDropStyles) {
        HWND combo = Combo(style);
        AddStrings(combo, {"alpha", "beta"});
        // Item 0 is selected so the arrow's effect on the selection can be seen.
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        EXPECT_EQ(SendMessageA(combo, CB_GETEXTENDEDUI, 0, 0), FALSE) << style;
        EXPECT_EQ(SendMessageA(combo, CB_SETEXTENDEDUI, TRUE, 0), CB_OKAY) << style;
        EXPECT_EQ(SendMessageA(combo, CB_GETEXTENDEDUI, 0, 0), TRUE) << style;
        SendMessageA(combo, WM_KEYDOWN, VK_F4, 0);
        EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << style << ": F4 is off";
        SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << style;
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0) << style << ": the arrow only dropped the list";
        SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
        // The high word carries -WHEEL_DELTA, one notch toward the user, which would otherwise
        // move the selection forward.
        SendMessageA(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0) << style << ": the wheel is off";
        SendMessageA(combo, CB_SETEXTENDEDUI, FALSE, 0);
        // With the extended interface off, Down moves from 0 to 1 and the list stays closed.
        SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << style;
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1) << style << ": without it the arrow chooses";
        DestroyWindow(combo);
    }
}

// What the user types in the edit is told twice: before it shows, and after.
TEST_F(ComboBoxFidelityTest, TypingIsToldBeforeAndAfterItShowsAndTheLimitHolds) {
    for (DWORD style : {DWORD{CBS_SIMPLE}, DWORD{CBS_DROPDOWN}}) {
        HWND combo = Combo(style);
        s_notices.clear();
        SendMessageA(combo, WM_CHAR, 'x', 0);
        // A character typed into an empty edit gives exactly CBN_EDITUPDATE then CBN_EDITCHANGE.
        EXPECT_EQ(CommandCodesFrom(kComboId), (std::vector<UINT>{CBN_EDITUPDATE, CBN_EDITCHANGE})) << style;
        EXPECT_EQ(SendMessageA(combo, CB_LIMITTEXT, 3, 0), TRUE) << style;
        // After the limit of 3, 'y' and 'z' fit after 'x' and 'w' is refused.
        for (char c : std::string("yzw"))
            SendMessageA(combo, WM_CHAR, static_cast<WPARAM>(c), 0);
        EXPECT_EQ(Text(combo), "xyz") << style << ": the edit holds no more than the limit";
        DestroyWindow(combo);
    }
    HWND list = Combo(CBS_DROPDOWNLIST);
    // A list-only combo has no edit, yet CB_LIMITTEXT still answers TRUE while CB_SETEDITSEL is
    // refused.
    EXPECT_EQ(SendMessageA(list, CB_LIMITTEXT, 3, 0), TRUE) << "answered without an edit too";
    EXPECT_EQ(SendMessageA(list, CB_SETEDITSEL, 0, MAKELPARAM(0, 2)), CB_ERR) << "no edit to select in";
}

TEST_F(ComboBoxFidelityTest, SettersOfTheListReadBack) {
    HWND combo = Combo(CBS_DROPDOWN);
    AddStrings(combo, {"alpha", "beta"});
    EXPECT_EQ(SendMessageA(combo, CB_SETMINVISIBLE, 5, 0), TRUE);
    EXPECT_EQ(SendMessageA(combo, CB_GETMINVISIBLE, 0, 0), 5);
    // 0 is refused, and the 5 set before stays.
    EXPECT_EQ(SendMessageA(combo, CB_SETMINVISIBLE, 0, 0), FALSE) << "none visible is refused";
    EXPECT_EQ(SendMessageA(combo, CB_GETMINVISIBLE, 0, 0), 5);
    // wParam 0 sets the list items' height. The field's, at -1, stays apart.
    EXPECT_EQ(SendMessageA(combo, CB_SETITEMHEIGHT, 0, 21), CB_OKAY);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0), 21) << "the list's items";
    EXPECT_NE(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 21) << "the field apart";
    SendMessageA(combo, CB_SETHORIZONTALEXTENT, 300, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETHORIZONTALEXTENT, 0, 0), 300);
    COMBOBOXINFO info = ComboInfo(combo);
    EXPECT_EQ(info.hwndCombo, combo);
    EXPECT_EQ(GetParent(info.hwndItem), combo) << "the edit is the combo's child";
    EXPECT_NE(info.hwndList, nullptr);
}

// CBS_UPPERCASE and CBS_LOWERCASE hold every item of the list in their case, and the
// field with it.
TEST_F(ComboBoxFidelityTest, ACaseStyleTurnsTheListsItemsToItsCase) {
    struct Case {
        DWORD style;
        const char* shown;
    } const cases[] = {{CBS_DROPDOWNLIST | CBS_UPPERCASE, "MIXED CASE 1"},
                       {CBS_DROPDOWN | CBS_LOWERCASE, "mixed case 1"},
                       {CBS_SIMPLE | CBS_UPPERCASE, "MIXED CASE 1"},
                       {CBS_DROPDOWN, "Mixed Case 1"}};
    for (const Case& c : cases) {
        HWND combo = Combo(c.style);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Mixed Case 1"));
        // Inserting at 0 pushes the mixed-case item to index 1, which is read, selected and found.
        SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("Other"));
        char text[32] = {};
        SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, c.shown) << c.style;
        SendMessageA(combo, CB_SETCURSEL, 1, 0);
        EXPECT_EQ(Text(combo), c.shown) << c.style;
        EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>("mixed CASE 1")),
                  1)
            << c.style;
        DestroyWindow(combo);
    }
}

// The combo's font and its being enabled are its parts' too.
TEST_F(ComboBoxFidelityTest, TheFontAndTheEnabledStateReachThePartsOfTheCombo) {
    // A negative height asks for a character height of 10.
    HFONT font = CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
    for (DWORD style : {DWORD{CBS_SIMPLE}, DWORD{CBS_DROPDOWN}, DWORD{CBS_DROPDOWNLIST}}) {
        HWND combo = Combo(style);
        COMBOBOXINFO info = ComboInfo(combo);
        SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        EXPECT_EQ(SendMessageA(combo, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font)) << style;
        EXPECT_EQ(SendMessageA(info.hwndList, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font)) << style;
        // A list-only combo has no edit, so only the list's font and not the edit's is checked for
        // it.
        if (style != CBS_DROPDOWNLIST) {
            EXPECT_EQ(SendMessageA(info.hwndItem, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font)) << style;
        }
        EnableWindow(combo, FALSE);
        if (style != CBS_DROPDOWNLIST) {
            EXPECT_FALSE(IsWindowEnabled(info.hwndItem)) << style;
        }
        EnableWindow(combo, TRUE);
        if (style != CBS_DROPDOWNLIST) {
            EXPECT_TRUE(IsWindowEnabled(info.hwndItem)) << style;
        }
        DestroyWindow(combo);
    }
    DeleteObject(font);
}

// A disabled combo's field shows the button face (the colours a disabled or read-only edit
// asks for) with its text in grey; enabled it is the window colour again.
TEST_F(ComboBoxFidelityTest, ADisabledFieldIsTheFaceColourWithGreyText) {
    for (DWORD style : kDropStyles) {
        // 120 wide leaves room past the six-letter text, where the background pixel is sampled.
        HWND combo = Combo(style, 120);
        AddStrings(combo, {"HHHHHH"});
        SendMessageA(combo, CB_SETCURSEL, 0, 0);
        const RECT field = ComboInfo(combo).rcItem;
        // Disabled comes first, so the enabled pass checks that the window colour comes back.
        for (BOOL enabled : {FALSE, TRUE}) {
            EnableWindow(combo, enabled);
            UpdateWindow(combo);
            // Where there is an edit it paints itself, so it is updated as well before the pixels
            // are read.
            if (HWND edit = ComboInfo(combo).hwndItem)
                UpdateWindow(edit);
            HDC dc = GetDC(combo);
            // The sample sits 3 pixels in from the field's right, halfway down, clear of the text.
            EXPECT_EQ(GetPixel(dc, field.right - 3, (field.top + field.bottom) / 2),
                      GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE))
                << style << (enabled ? " enabled" : " disabled") << ": the field's background";
            ReleaseDC(combo, dc);
            if (!enabled) {
                // As the assertions read it, ink counts grey-text pixels in the field and otherInk
                // counts pixels of the window colour.
                const InkCount inked = CountInk(combo, field, GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_WINDOW));
                EXPECT_GT(inked.ink, 10) << style << ": the text in grey";
                EXPECT_EQ(inked.otherInk, 0) << style << ": no white in a disabled field";
            }
        }
        DestroyWindow(combo);
    }
}

// Every kind of combo draws its field with a sunken edge round the edit or the text: a simple
// combo's too, above its list.
TEST_F(ComboBoxFidelityTest, TheFieldHasASunkenEdgeInEveryKind) {
    for (DWORD style : {DWORD{CBS_SIMPLE}, DWORD{CBS_DROPDOWN}, DWORD{CBS_DROPDOWNLIST}}) {
        HWND combo = Combo(style, 120, 100);
        UpdateWindow(combo);
        HDC dc = GetDC(combo);
        // Row 0 and column 0 are the outer shadow of the sunken edge, and row 1 is the darker
        // inner line.
        EXPECT_EQ(GetPixel(dc, 5, 0), GetSysColor(COLOR_BTNSHADOW)) << style << ": the outer top edge";
        EXPECT_EQ(GetPixel(dc, 5, 1), GetSysColor(COLOR_3DDKSHADOW)) << style << ": the inner top edge";
        EXPECT_EQ(GetPixel(dc, 0, 5), GetSysColor(COLOR_BTNSHADOW)) << style << ": the outer left edge";
        ReleaseDC(combo, dc);
        DestroyWindow(combo);
    }
}

// A combo's items with data are told to the combo's parent as they go, as the combo's.
TEST_F(ComboBoxFidelityTest, ItemsWithDataAreToldToTheParentAsTheyGo) {
    for (DWORD style : {DWORD{CBS_SIMPLE}, DWORD{CBS_DROPDOWN}, DWORD{CBS_DROPDOWNLIST}}) {
        std::vector<std::pair<UINT, ULONG_PTR>> gone;
        HWND combo = Combo(style);
        s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
            if (msg != WM_DELETEITEM)
                return false;
            auto* d = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
            // The combo's id comes as wParam and its own handle as hwndItem, so the parent sees
            // the combo, not its list, as the sender.
            EXPECT_EQ(wParam, static_cast<WPARAM>(kComboId));
            EXPECT_EQ(d->CtlType, static_cast<UINT>(ODT_COMBOBOX));
            EXPECT_EQ(d->hwndItem, combo);
            gone.emplace_back(d->itemID, d->itemData);
            *result = TRUE;
            return true;
        };
        // Alpha keeps data 0, while beta and gamma get 0x22 and 0x33.
        AddStrings(combo, {"alpha", "beta", "gamma"});
        SendMessageA(combo, CB_SETITEMDATA, 1, 0x22);
        SendMessageA(combo, CB_SETITEMDATA, 2, 0x33);
        // Deleting index 0 twice removes alpha, then beta now at 0. The reset removes gamma, also
        // at 0 by then. Only the two items with data are told, each as item 0.
        SendMessageA(combo, CB_DELETESTRING, 0, 0);
        SendMessageA(combo, CB_DELETESTRING, 0, 0);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        EXPECT_EQ(gone, (std::vector<std::pair<UINT, ULONG_PTR>>{{0, 0x22}, {0, 0x33}})) << style;
        s_handler = nullptr;
        DestroyWindow(combo);
    }
}

}  // namespace
}  // namespace corvale::controls::testing
