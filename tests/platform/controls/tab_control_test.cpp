/*
 * Exercises a tab control through the ControlTest fixture, which creates each control with child
 * id 1023. The Tabs helper fills the control with items whose text and data follow their index.
 * Each test drives the control by mouse, keyboard or message and then reads back its selection,
 * focus, item data and layout. Tests also check pixels on screen, the up-down child and the
 * notifications that CodesFrom(1023) filters out of the fixture's shared s_notices. Some tests
 * install a parent reply through the fixture's shared s_handler.
 */
#include "platform/controls/tab_control.h"

#include "platform/user/compositor.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class TabControlTest : public ControlTest {
protected:
    // Builds the control at (10,10), 200 pixels high, with the given style and width, then appends
    // count items; item i gets the text "Page i" and lParam 100 + i, so item 2 reads back as "Page
    // 2" with data 102.
    HWND Tabs(DWORD style, int count, int width = 400) {
        HWND tabs = Create(WC_TABCONTROL, "", style, RECT{10, 10, 10 + width, 210}, 1023);
        for (int i = 0; i < count; ++i) {
            std::string text = "Page " + std::to_string(i);
            TCITEM item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            // The string is destroyed at the end of each pass, so the control has to copy the text
            // while the message is sent; ItemsKeepTheirTextAndData reads it back long after.
            item.pszText = text.data();
            item.lParam = 100 + i;
            SendMessageA(tabs, TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
        return tabs;
    }
    // Centre of the item's rectangle in the control's client coordinates, as ClickAt and
    // TCM_HITTEST take it.
    POINT TabCentre(HWND tabs, int index) { return CentreOf(TabItemRect(tabs, index)); }
};

TEST_F(TabControlTest, ClickingATabChangesTheSelectionWithBothNotifications) {
    HWND tabs = Tabs(0, 3);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0) << "the first tab is selected when inserted";
    user::ClickAt(tabs, TabCentre(tabs, 2));
    Pump();
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2);
    // Both selection notices come before NM_CLICK, and TCN_SELCHANGING comes first so the parent
    // can still refuse the change.
    std::vector<UINT> expected{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK};
    EXPECT_EQ(CodesFrom(1023), expected) << Describe(s_notices);
}

// Pages shown as the control's children stay painted: the control's own repaint of the
// place the hidden page left does not wipe the page shown and painted there since.
TEST_F(TabControlTest, APageShownInPlaceOfAnotherStaysPainted) {
    HWND tabs = Tabs(0, 2);
    Pump();
    // The pane is in the tab control's client coordinates, because the pages are created as its
    // children.
    RECT pane{10, 40, 200, 150};
    auto page = [tabs, &pane](DWORD look, DWORD shown) {
        return CreateWindowExA(0, "STATIC", "", WS_CHILD | look | shown, pane.left, pane.top, pane.right - pane.left,
                               pane.bottom - pane.top, tabs, nullptr, nullptr, nullptr);
    };
    // The visible page is white and the hidden one black; the asserts compare against COLOR_WINDOW
    // and COLOR_WINDOWFRAME, the colours these static styles fill with.
    HWND first = page(SS_WHITERECT, WS_VISIBLE);
    HWND second = page(SS_BLACKRECT, 0);
    Pump();
    POINT inside{50, 80};
    // ScreenPixel reads screen coordinates, so the client point (50,80) inside the pane is mapped
    // to the screen first.
    MapWindowPoints(tabs, nullptr, &inside, 1);
    ASSERT_EQ(user::ScreenPixel(inside.x, inside.y), GetSysColor(COLOR_WINDOW));

    ShowWindow(first, SW_HIDE);
    ShowWindow(second, SW_SHOW);
    // UpdateWindow paints the new page at once, before the tab control's pending repaint of the
    // uncovered area has run; the Pump that follows lets that repaint run, so a control that
    // erases its children's area would turn the pixel back.
    UpdateWindow(second);
    ASSERT_EQ(user::ScreenPixel(inside.x, inside.y), GetSysColor(COLOR_WINDOWFRAME));
    Pump();
    EXPECT_EQ(user::ScreenPixel(inside.x, inside.y), GetSysColor(COLOR_WINDOWFRAME)) << "the page was painted over";
}

TEST_F(TabControlTest, ParentCanKeepTheCurrentTab) {
    HWND tabs = Tabs(0, 3);
    // A TRUE answer to TCN_SELCHANGING vetoes the change; every other message falls through to the
    // default handling.
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != TCN_SELCHANGING)
            return false;
        *result = TRUE;
        return true;
    };
    user::ClickAt(tabs, TabCentre(tabs, 1));
    Pump();
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
}

TEST_F(TabControlTest, ArrowKeysMoveTheSelection) {
    HWND tabs = Tabs(0, 3);
    // The keys go to the focused window, so the control needs the focus first; from tab 0 three
    // presses reach 2 and the third stays on the last tab.
    SetFocus(tabs);
    user::PressKey(VK_RIGHT);
    user::PressKey(VK_RIGHT);
    user::PressKey(VK_RIGHT);
    Pump();
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 2);
}

TEST_F(TabControlTest, ItemsKeepTheirTextAndData) {
    HWND tabs = Tabs(0, 3);
    char text[32] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    // The buffer size is passed in characters, 32 here, so the text is cut to fit.
    item.cchTextMax = sizeof(text);
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(text, "Page 1");
    EXPECT_EQ(item.lParam, 101);
    // Tab 2 is selected before tab 0 is deleted; the selection index then drops to 1 and stays on
    // "Page 2".
    SendMessageA(tabs, TCM_SETCURSEL, 2, 0);
    EXPECT_TRUE(SendMessageA(tabs, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1) << "the selection stays on its tab";
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_TRUE(CodesFrom(1023).empty());
}

TEST_F(TabControlTest, AdjustRectConvertsBothWays) {
    HWND tabs = Tabs(0, 2);
    RECT window{0, 0, 400, 200};
    RECT display = window;
    // FALSE turns a window rectangle into the smaller display area; TRUE turns it back. The round
    // trip has to restore top, left and right; the bottom is not checked.
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    EXPECT_GT(display.top, 10);
    EXPECT_GT(display.left, 0);
    RECT back = display;
    SendMessageA(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(back.top, window.top);
    EXPECT_EQ(back.left, window.left);
    EXPECT_EQ(back.right, window.right);
}

TEST_F(TabControlTest, OverflowingSingleRowScrollsThroughAnUpDownChild) {
    // Twelve tabs do not fit in 200 pixels on one row, so the control shows an up-down child whose
    // range runs to 11, the index of the last tab.
    HWND tabs = Tabs(0, 12, 200);
    HWND scroller = FindWindowExA(tabs, nullptr, "msctls_updown32", nullptr);
    ASSERT_NE(scroller, nullptr);
    EXPECT_TRUE(IsWindowVisible(scroller));
    int lower = 0;
    int upper = 0;
    SendMessageA(scroller, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    EXPECT_EQ(upper, 11);
    RECT before{};
    SendMessageA(tabs, TCM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&before));
    RECT spin{};
    GetClientRect(scroller, &spin);
    // The point 3 pixels from the right edge, at half height, lies in the forward half of the
    // spinner, so the tabs scroll one place and tab 3 moves left.
    user::ClickAt(scroller, POINT{spin.right - 3, spin.bottom / 2});
    Pump();
    RECT after{};
    SendMessageA(tabs, TCM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&after));
    EXPECT_LT(after.left, before.left) << "the tabs moved left by one";
}

TEST_F(TabControlTest, MultiLineTabsWrapIntoRows) {
    // With TCS_MULTILINE the same twelve tabs wrap into more than one row, and a hit test at the
    // centre of tab 7 names tab 7 with TCHT_ONITEM set.
    HWND tabs = Tabs(TCS_MULTILINE, 12, 200);
    EXPECT_GT(SendMessageA(tabs, TCM_GETROWCOUNT, 0, 0), 1);
    TCHITTESTINFO hit{TabCentre(tabs, 7), 0};
    EXPECT_EQ(SendMessageA(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 7);
    EXPECT_NE(hit.flags & TCHT_ONITEM, 0u);
}

// One row of the table: the message and wParam sent, the expected return value, the selection and
// focus afterwards, and the notices the control must send.
struct SelectionCase {
    const char* what;
    DWORD style;
    UINT msg;
    WPARAM wParam;
    LRESULT answer;
    int selected;
    int focus;
    std::vector<UINT> notices;
};

TEST_F(TabControlTest, SelectionAndFocusFollowTheProgramsRequests) {
    // TCM_SETCURSEL answers the previous selection (0) and sends nothing; an index past the end
    // answers -1 and changes nothing. TCM_SETCURFOCUS on plain tabs also selects and notifies,
    // while on TCS_BUTTONS it only moves the focus and sends TCN_FOCUSCHANGE.
    const SelectionCase cases[] = {
        {"TCM_SETCURSEL 2", 0, TCM_SETCURSEL, 2, 0, 2, 2, {}},
        {"TCM_SETCURSEL -1 deselects", 0, TCM_SETCURSEL, static_cast<WPARAM>(-1), 0, -1, -1, {}},
        {"TCM_SETCURSEL past the end", 0, TCM_SETCURSEL, 7, -1, 0, 0, {}},
        {"TCM_SETCURFOCUS 1 selects too", 0, TCM_SETCURFOCUS, 1, 0, 1, 1, {TCN_SELCHANGING, TCN_SELCHANGE}},
        {"TCM_SETCURFOCUS -1 deselects", 0, TCM_SETCURFOCUS, static_cast<WPARAM>(-1), 0, -1, -1, {}},
        {"TCM_SETCURFOCUS on buttons moves the focus only", TCS_BUTTONS, TCM_SETCURFOCUS, 2, 0, 0, 2, {TCN_FOCUSCHANGE}},
    };
    // Each case gets a fresh control, which is destroyed at the end so the next one can reuse id
    // 1023; the notices are cleared after the insert so only the case's own message is counted.
    for (const SelectionCase& c : cases) {
        HWND tabs = Tabs(c.style, 3);
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), 0) << c.what << ": the first tab inserted holds the focus";
        s_notices.clear();
        EXPECT_EQ(SendMessageA(tabs, c.msg, c.wParam, 0), c.answer) << c.what;
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), c.selected) << c.what;
        EXPECT_EQ(SendMessageA(tabs, TCM_GETCURFOCUS, 0, 0), c.focus) << c.what;
        EXPECT_EQ(CodesFrom(1023), c.notices) << c.what << ": " << Describe(s_notices);
        DestroyWindow(tabs);
    }
}

}  // namespace
}  // namespace corvale::controls::testing
