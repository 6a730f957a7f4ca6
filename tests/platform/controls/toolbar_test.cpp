/*
 * Tests drive a toolbar control only through its messages and through clicks and screen reads,
 * then check the results. Bar builds a six-item bar whose indexes map to commands as 0→100, 1
 * separator, 2→101 check, 3→102 and 4→103 check group, and 5→104 drop-down. ClickButton clicks
 * inside an item's rect and pumps, so the command notices the fixture records can be compared
 * afterwards. SetUp installs a default notify handler, and a test may swap in its own handler.
 */
#include "platform/controls/toolbar.h"

#include <vector>

#include "platform/gdi/dib.h"
#include "platform/user/compositor.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class ToolbarTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // Paint-time and hot-item questions, the news of the bar's tooltip window made with
        // it and NM_CLICK beside each command are not what these tests look at.
        s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            // Anything other than the four listed notify codes returns false and takes the
            // fixture's normal path.
            if (msg != WM_NOTIFY)
                return false;
            UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
            if (code != NM_CUSTOMDRAW && code != TBN_HOTITEMCHANGE && code != NM_TOOLTIPSCREATED && code != NM_CLICK)
                return false;
            *result = CDRF_DODEFAULT;
            return true;
        };
    }
    // The default style includes TBSTYLE_TOOLTIPS, so the bar creates the tooltip window that
    // TooltipTextsComeFromTheParent reads; an iString of -1 gives each button no text.
    HWND Bar(DWORD style = TBSTYLE_FLAT | TBSTYLE_TOOLTIPS) {
        HWND bar = Create(TOOLBARCLASSNAME, "", style, RECT{0, 0, 0, 0}, 0xE800);
        // The struct size must be set before TB_ADDBUTTONS so the control reads the TBBUTTON array
        // with the right layout.
        SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        TBBUTTON buttons[] = {
            {0, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
            {0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1},
            {1, 101, TBSTATE_ENABLED, BTNS_CHECK, {}, 0, -1},
            {2, 102, TBSTATE_ENABLED, BTNS_CHECKGROUP, {}, 0, -1},
            {3, 103, TBSTATE_ENABLED, BTNS_CHECKGROUP, {}, 0, -1},
            {4, 104, TBSTATE_ENABLED, BTNS_DROPDOWN, {}, 0, -1},
        };
        SendMessageA(bar, TB_ADDBUTTONS, 6, reinterpret_cast<LPARAM>(buttons));
        return bar;
    }
    void ClickButton(HWND bar, int index, int fromRight = -1) {
        const RECT r = ToolbarItemRect(bar, index);
        // A negative fromRight clicks the centre; otherwise it clicks that many pixels in from the
        // right edge, so a rect spanning 0..23 with fromRight 4 is clicked at x=19.
        POINT p{fromRight < 0 ? (r.left + r.right) / 2 : r.right - fromRight, (r.top + r.bottom) / 2};
        user::ClickAt(bar, p);
        // Pumping lets the click's notices reach the parent before the test checks them.
        Pump();
    }
};

TEST_F(ToolbarTest, ButtonsAreLaidOutInARowAlongTheParentsTop) {
    HWND bar = Bar();
    EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 6);
    EXPECT_EQ(SendMessageA(bar, TB_COMMANDTOINDEX, 102, 0), 3);
    RECT first{};
    RECT second{};
    SendMessageA(bar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageA(bar, TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(first.right - first.left, 23) << "a 16x15 image with the padding";
    // With the first button spanning 0..23, index 2 starts at 31.
    EXPECT_EQ(second.left, first.right + 8) << "after an eight-pixel separator";
    SIZE size{};
    SendMessageA(bar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    RECT window{};
    GetWindowRect(bar, &window);
    // The bar's height is sized to fit its tallest content.
    EXPECT_EQ(window.bottom - window.top, size.cy);
    TBBUTTON got{};
    ASSERT_TRUE(SendMessageA(bar, TB_GETBUTTON, 2, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(got.idCommand, 101);
    EXPECT_EQ(got.fsStyle, BTNS_CHECK);
}

TEST_F(ToolbarTest, ClickSendsTheCommandAndCheckButtonsToggle) {
    HWND bar = Bar();
    ClickButton(bar, 0);
    ClickButton(bar, 2);
    EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONCHECKED, 101, 0));
    ClickButton(bar, 2);
    EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONCHECKED, 101, 0));
    // Each click on the check button gives BN_CLICKED, whether it checks or unchecks, so command
    // 101 appears twice.
    std::vector<Notice> expected{{WM_COMMAND, 100, BN_CLICKED}, {WM_COMMAND, 101, BN_CLICKED},
                                 {WM_COMMAND, 101, BN_CLICKED}};
    EXPECT_EQ(s_notices, expected) << Describe(s_notices);
}

TEST_F(ToolbarTest, CheckGroupKeepsOneButtonChecked) {
    HWND bar = Bar();
    ClickButton(bar, 3);
    ClickButton(bar, 4);
    EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONCHECKED, 102, 0));
    EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONCHECKED, 103, 0));
    // Checking a group member by message clears the others, just as a click does.
    SendMessageA(bar, TB_CHECKBUTTON, 102, TRUE);
    EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONCHECKED, 103, 0));
}

// A check button latched down by a click shows the checkerboard of the face and highlight
// colours inside its sunken edge, as a checked push-like button does; clicked again, the
// plain face.
TEST_F(ToolbarTest, ACheckedButtonShowsTheCheckeredFace) {
    HWND bar = Bar();
    UpdateWindow(bar);
    const RECT r = ToolbarItemRect(bar, 2);
    // These are two rows just inside the sunken edge, where only the face pattern shows.
    const RECT band{r.left + 1, r.top + 1, r.right - 1, r.top + 3};  // above the image
    ClickButton(bar, 2);
    ASSERT_TRUE(SendMessageA(bar, TB_ISBUTTONCHECKED, 101, 0));
    UpdateWindow(bar);
    EXPECT_TRUE(IsCheckered(bar, band));
    ClickButton(bar, 2);
    ASSERT_FALSE(SendMessageA(bar, TB_ISBUTTONCHECKED, 101, 0));
    UpdateWindow(bar);
    EXPECT_FALSE(IsCheckered(bar, band));
}

TEST_F(ToolbarTest, DropDownArrowSendsTbnDropDown) {
    HWND bar = Bar();
    SendMessageA(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    int dropped = 0;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != TBN_DROPDOWN)
            return false;
        // iItem carries the command id (104), not the index (5).
        dropped = reinterpret_cast<const NMTOOLBARA*>(lParam)->iItem;
        *result = TBDDRET_DEFAULT;
        return true;
    };
    // Four pixels from the right edge lands on the drawn arrow, and twenty lands on the button
    // part.
    ClickButton(bar, 5, 4);
    EXPECT_EQ(dropped, 104);
    // Only the second click's notices are kept, so the arrow click cannot satisfy the next check.
    s_notices.clear();
    ClickButton(bar, 5, 20);
    EXPECT_EQ(CodesFrom(104), std::vector<UINT>{BN_CLICKED}) << "the button part still clicks";
}

TEST_F(ToolbarTest, DisabledAndHiddenButtonsDoNothing) {
    HWND bar = Bar();
    SendMessageA(bar, TB_ENABLEBUTTON, 100, FALSE);
    ClickButton(bar, 0);
    EXPECT_TRUE(s_notices.empty());
    SendMessageA(bar, TB_HIDEBUTTON, 100, TRUE);
    RECT r{};
    EXPECT_FALSE(SendMessageA(bar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)));
    // Disabling already cleared TBSTATE_ENABLED, so the state is exactly the hidden bit.
    EXPECT_EQ(SendMessageA(bar, TB_GETSTATE, 100, 0), TBSTATE_HIDDEN);
}

// A disabled button without a disabled image list shows its image's shape embossed in the
// shadow and highlight colours; the image's clear pixels stay the button face.
TEST_F(ToolbarTest, ADisabledButtonEmbossesItsImagesShape) {
    // TBSTYLE_TOOLTIPS is left out here.
    HWND bar = Bar(TBSTYLE_FLAT);
    // 16x16 images: a red 6x6 square in the middle of a silver (clear) field.
    std::vector<std::uint32_t> pixels(16 * 16, 0xFFC0C0C0u);
    for (int y = 5; y < 11; ++y)
        for (int x = 5; x < 11; ++x)
            pixels[static_cast<std::size_t>(y) * 16 + x] = 0xFFFF0000u;
    HBITMAP strip = gdi::CreateBitmapFromPixels(16, 16, pixels.data());
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
    // Silver is the mask colour, so every silver pixel becomes clear and only the red square is
    // drawn; the first add must land at index 0.
    ASSERT_EQ(0, ImageList_AddMasked(images, strip, RGB(192, 192, 192)));
    // Four more copies give image indexes 1 to 4, one for each iBitmap the buttons use.
    for (int i = 1; i < 5; ++i)
        ImageList_AddMasked(images, strip, RGB(192, 192, 192));
    SendMessageA(bar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    SendMessageA(bar, TB_ENABLEBUTTON, 100, FALSE);
    InvalidateRect(bar, nullptr, TRUE);
    Pump();
    RECT r{};
    SendMessageA(bar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    // The rect becomes screen coordinates because ScreenPixel reads the screen.
    MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
    // Find the image on the button: its shadow-coloured square.
    int shadows = 0, reds = 0;
    // The loops skip the rect's outermost pixel on each side, where the button edge is drawn.
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
        for (int x = r.left + 1; x < r.right - 1; ++x) {
            const COLORREF c = user::ScreenPixel(x, y);
            shadows += c == GetSysColor(COLOR_BTNSHADOW);
            reds += c == RGB(255, 0, 0);
        }
    // The point (2,2) into the button lies outside the square, which starts five pixels into the
    // image.
    const bool hasFaceCorner = user::ScreenPixel(r.left + 2, r.top + 2) == GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(0, reds) << "a disabled button does not show its image in colour";
    // 36 is the 6x6 square's pixel count.
    EXPECT_EQ(36, shadows) << "the 6x6 square in the shadow colour";
    EXPECT_TRUE(hasFaceCorner) << "the clear pixels stay the face";
    // The list is detached from the bar before it is destroyed, so the bar holds no stale handle.
    SendMessageA(bar, TB_SETIMAGELIST, 0, 0);
    ImageList_Destroy(images);
    DeleteObject(strip);
}

TEST_F(ToolbarTest, ButtonInfoReadsAndChangesStyleAndSize) {
    HWND bar = Bar();
    TBBUTTONINFOA info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_STYLE | TBIF_SIZE;
    // TB_GETBUTTONINFO returns the index of command 104, which is 5.
    EXPECT_EQ(SendMessageA(bar, TB_GETBUTTONINFO, 104, reinterpret_cast<LPARAM>(&info)), 5);
    EXPECT_EQ(info.fsStyle, BTNS_DROPDOWN);
    info.cx = 60;
    info.fsStyle = BTNS_BUTTON;
    // TBIF_SIZE in the mask makes cx=60 take effect, and TBIF_STYLE drops the drop-down style.
    EXPECT_TRUE(SendMessageA(bar, TB_SETBUTTONINFO, 104, reinterpret_cast<LPARAM>(&info)));
    RECT r{};
    SendMessageA(bar, TB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.right - r.left, 60);
}

TEST_F(ToolbarTest, WrapableBarWrapsIntoRows) {
    // CCS_NORESIZE and CCS_NOPARENTALIGN keep the bar at the 60-pixel width given by MoveWindow,
    // which is far narrower than the single row the six items need.
    HWND bar = Bar(TBSTYLE_FLAT | TBSTYLE_WRAPABLE | CCS_NORESIZE | CCS_NOPARENTALIGN);
    MoveWindow(bar, 0, 0, 60, 100, TRUE);
    EXPECT_GT(SendMessageA(bar, TB_GETROWS, 0, 0), 1);
}

TEST_F(ToolbarTest, TooltipTextsComeFromTheParent) {
    HWND bar = Bar();
    HWND tips = reinterpret_cast<HWND>(SendMessageA(bar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    // Commands 100 to 104 each get a tool.
    EXPECT_EQ(SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0), 5) << "one tool per button, none for the separator";
    TOOLINFOA tool{};
    tool.cbSize = kToolInfoSize;
    tool.hwnd = bar;
    tool.uId = 100;
    // The callback text makes the tooltip ask for its text with TTN_NEEDTEXTA, and the bar
    // forwards that question to its parent under command 100.
    tool.lpszText = LPSTR_TEXTCALLBACK;
    ToolTipTextOf(tips, tool);
    EXPECT_EQ(CodesFrom(100), std::vector<UINT>{TTN_NEEDTEXTA}) << "the toolbar passes the question on";
}

TEST_F(ToolbarTest, ButtonWidthStaysBetweenTheBoundsSet) {
    HWND bar = Bar();
    auto width = [&](int index) {
        RECT r{};
        SendMessageA(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return r.right - r.left;
    };
    struct Case {
        WORD min;
        WORD max;
        LONG expected;
    };
    // A max of 0 sets no upper bound, so {40,0} widens to 40; {0,20} narrows to 20; {10,60} keeps
    // the natural 23; {30,30} forces 30; and {0,0} returns to 23.
    const Case cases[] = {{40, 0, 40}, {0, 20, 20}, {10, 60, 23}, {30, 30, 30}, {0, 0, 23}};
    for (const Case& c : cases) {
        EXPECT_TRUE(SendMessageA(bar, TB_SETBUTTONWIDTH, 0, MAKELPARAM(c.min, c.max)));
        EXPECT_EQ(width(0), c.expected) << c.min << ".." << c.max;
        EXPECT_EQ(width(1), 8) << "a separator keeps its own width";
    }
}

TEST_F(ToolbarTest, NoTextRowsHidesTheLabelsButKeepsTheTexts) {
    // This bar is built by hand because the shared Bar gives its buttons no text.
    HWND bar = Create(TOOLBARCLASSNAME, "", TBSTYLE_FLAT, RECT{0, 0, 0, 0}, 0xE800);
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // TB_ADDSTRING reads a double-null-terminated list, so the literal's own terminator ends it;
    // the return value is the first string's index.
    int first = static_cast<int>(SendMessageA(bar, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Open\0")));
    TBBUTTON button{0, 100, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, first};
    SendMessageA(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
    // The high word of TB_GETBUTTONSIZE is the button height.
    int withText = HIWORD(SendMessageA(bar, TB_GETBUTTONSIZE, 0, 0));
    SendMessageA(bar, TB_SETMAXTEXTROWS, 0, 0);
    EXPECT_EQ(SendMessageA(bar, TB_GETTEXTROWS, 0, 0), 0);
    EXPECT_EQ(HIWORD(SendMessageA(bar, TB_GETBUTTONSIZE, 0, 0)), 22) << "an image-only button";
    EXPECT_GT(withText, 22);
    char text[16] = {};
    SendMessageA(bar, TB_GETBUTTONTEXT, 100, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Open");
    // Allowing one text row again restores the height measured with the label shown.
    SendMessageA(bar, TB_SETMAXTEXTROWS, 1, 0);
    EXPECT_EQ(HIWORD(SendMessageA(bar, TB_GETBUTTONSIZE, 0, 0)), withText);
}

}  // namespace
}  // namespace corvale::controls::testing
