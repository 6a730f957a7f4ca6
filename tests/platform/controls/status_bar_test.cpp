/*
 * Tests the status bar control through its Win32 messages: each test makes a bar as a child of the
 * fixture's parent window with Create, sends part, text, icon, font, mode and hit-test messages,
 * and checks the answers, the bar's geometry and what the parent receives. Notifications and
 * parent messages gather in the fixture's s_notices and s_parentMessages, so tests clear them
 * right before the step they examine. Parts other than part zero exist only after SB_SETPARTS, so
 * most tests divide the bar first. One test swaps the class's window procedure for
 * WatchedStatusProc, which records into the file-scope globals what the bar looks like during
 * WM_CREATE.
 */
#include "platform/controls/status_bar.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/geometry.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// The fixture adds nothing; Create, the notice records and the helpers come from ControlTest.
class StatusBarTest : public ControlTest {};

TEST_F(StatusBarTest, LiesAlongTheBottomOfItsParent) {
    // A zero rectangle is given on purpose: the bar still ends up at the parent's bottom-right
    // corner, and its window text becomes part zero's text.
    HWND bar = Create(STATUSCLASSNAME, "Ready", SBARS_SIZEGRIP, RECT{0, 0, 0, 0}, 0xE801);
    RECT parent{};
    GetClientRect(m_parent, &parent);
    RECT r{};
    GetWindowRect(bar, &r);
    // GetWindowRect answers in screen coordinates, so the corner is mapped into the parent's
    // client coordinates before it is compared with the parent's client rectangle.
    POINT bottomRight{r.right, r.bottom};
    ScreenToClient(m_parent, &bottomRight);
    EXPECT_EQ(bottomRight.y, parent.bottom);
    EXPECT_EQ(bottomRight.x, parent.right);
    char text[32] = {};
    // SB_GETTEXT answers the length in its low word: "Ready" is 5 characters.
    EXPECT_EQ(LOWORD(SendMessageA(bar, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text))), 5);
    EXPECT_STREQ(text, "Ready");
}

TEST_F(StatusBarTest, PartsHoldTheirTextsAndRectangles) {
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 0, 0}, 0xE801);
    // Right edges of the three parts; -1 makes the last part reach the bar's right end.
    INT rights[] = {100, 250, -1};
    EXPECT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)));
    // The low byte of wParam is the part index and the drawing type is ORed into it, so this sets
    // part 1 with the pop-out border.
    SendMessageA(bar, SB_SETTEXT, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("Second"));
    char text[32] = {};
    LRESULT answer = SendMessageA(bar, SB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(LOWORD(answer), 6);
    // The high word gives back the drawing type set above.
    EXPECT_EQ(HIWORD(answer), SBT_POPOUT);
    RECT part{};
    ASSERT_TRUE(SendMessageA(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
    EXPECT_EQ(part.right, 250);
    // Part 1's left edge is expected strictly past part 0's right edge of 100, not equal to it.
    EXPECT_GT(part.left, 100);
    INT got[3] = {};
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(got)), 3);
    EXPECT_EQ(got[2], -1);
    INT borders[3] = {};
    // SB_GETBORDERS fills three integers: the horizontal border, the vertical border and the gap
    // between parts.
    EXPECT_TRUE(SendMessageA(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
}

TEST_F(StatusBarTest, SimpleModeShowsItsOwnText) {
    HWND bar = Create(STATUSCLASSNAME, "Part zero", 0, RECT{0, 0, 0, 0}, 0xE801);
    SendMessageA(bar, SB_SIMPLE, TRUE, 0);
    // SB_SIMPLEID addresses the simple mode's own text, not part zero.
    SendMessageA(bar, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>("Menu help"));
    EXPECT_TRUE(SendMessageA(bar, SB_ISSIMPLE, 0, 0));
    char text[32] = {};
    // Index 0 still reads part zero while the bar is simple.
    SendMessageA(bar, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Part zero") << "the parts keep their texts";
    // One SB_SIMPLE switch, so the parent is expected to hear exactly one SBN_SIMPLEMODECHANGE
    // from id 0xE801.
    EXPECT_EQ(CodesFrom(0xE801), std::vector<UINT>{SBN_SIMPLEMODECHANGE});
}

TEST_F(StatusBarTest, OwnerDrawnPartIsDrawnByTheParent) {
    std::vector<ULONG_PTR> drawn;
    RecordDrawnItems(drawn);
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 0, 0}, 0xE801);
    // With SBT_OWNERDRAW the lParam is a value handed to the parent, not a string pointer; 77 is
    // what the parent must see when asked to draw.
    SendMessageA(bar, SB_SETTEXT, 0 | SBT_OWNERDRAW, 77);
    // Paints now, so the parent's draw request has been made before the check.
    UpdateWindow(bar);
    EXPECT_EQ(drawn, std::vector<ULONG_PTR>{77});
    // For an owner-drawn part SB_GETTEXT answers the stored value itself, so no buffer is passed.
    EXPECT_EQ(SendMessageA(bar, SB_GETTEXT, 0, 0), 77);
}

TEST_F(StatusBarTest, WindowTextIsTheFirstPartsText) {
    HWND bar = Create(STATUSCLASSNAME, "Ready", 0, RECT{0, 0, 0, 0}, 0xE801);
    SendMessageA(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("Crawling"));
    // SB_SETTEXT on part zero also replaces the window text: "Crawling" is 8 characters.
    EXPECT_EQ(SendMessageA(bar, WM_GETTEXTLENGTH, 0, 0), 8);
    char text[5] = {};
    // A 5-byte buffer takes 4 characters and the terminator; the answer counts the characters
    // copied.
    EXPECT_EQ(SendMessageA(bar, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text)), 4);
    EXPECT_STREQ(text, "Craw") << "WM_GETTEXT keeps to the buffer";
    // Text reads the whole text, showing the cut above was only the buffer's.
    EXPECT_EQ(Text(bar), "Crawling");
}

TEST_F(StatusBarTest, TheGripSizesTheWindowFromItsCorner) {
    HWND bar = Create(STATUSCLASSNAME, "", SBARS_SIZEGRIP, RECT{0, 0, 0, 0}, 0xE801);
    RECT r{};
    GetWindowRect(bar, &r);
    // WM_NCHITTEST takes screen coordinates; the point is 2 pixels inside the bar's bottom-right
    // corner.
    EXPECT_EQ(SendMessageA(bar, WM_NCHITTEST, 0, MAKELPARAM(r.right - 2, r.bottom - 2)), HTBOTTOMRIGHT);
    // The same row at the bar's left end is not the grip.
    EXPECT_NE(SendMessageA(bar, WM_NCHITTEST, 0, MAKELPARAM(r.left + 2, r.bottom - 2)), HTBOTTOMRIGHT);
}

// Pairs a mouse message with the notification code the parent should receive for it.
struct MouseCase {
    UINT msg;
    UINT code;
};

TEST_F(StatusBarTest, MouseClicksAreNotifiedToTheParent) {
    // The button-up message, not button-down, yields NM_CLICK; the right single click is checked
    // in AnUnansweredRightClickAsksForTheContextMenu, where it also brings WM_CONTEXTMENU.
    const MouseCase cases[] = {
        {WM_LBUTTONUP, static_cast<UINT>(NM_CLICK)},
        {WM_LBUTTONDBLCLK, static_cast<UINT>(NM_DBLCLK)},
        {WM_RBUTTONDBLCLK, static_cast<UINT>(NM_RDBLCLK)},
    };
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 0, 0}, 0xE801);
    for (const MouseCase& c : cases) {
        // Cleared per case so each comparison sees only the notices of that message.
        s_notices.clear();
        SendMessageA(bar, c.msg, 0, MAKELPARAM(5, 5));
        // Each notice is expected to carry WM_NOTIFY, the bar's id and the code; Describe prints
        // what arrived when it differs.
        EXPECT_EQ(s_notices, (std::vector<Notice>{{WM_NOTIFY, 0xE801, c.code}})) << Describe(s_notices);
    }
}

// The part messages: what each answers and what the part reads back.
TEST_F(StatusBarTest, PartMessagesAnswerAndReadBackAsSet) {
    // SBT_TOOLTIPS is passed as the window style here, with a 300 by 20 rectangle.
    HWND bar = Create(STATUSCLASSNAME, "", SBT_TOOLTIPS, RECT{0, 0, 300, 20}, 0xE801);
    INT rights[] = {50, 150, -1};
    ASSERT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)));
    EXPECT_EQ(SendMessageA(bar, SB_SETTEXT, SBT_POPOUT | 0, reinterpret_cast<LPARAM>("First")), TRUE);
    // The owner-drawn part keeps the pointer as its value, not the text "Second".
    EXPECT_EQ(SendMessageA(bar, SB_SETTEXT, SBT_OWNERDRAW | 1, reinterpret_cast<LPARAM>("Second")), TRUE);
    EXPECT_EQ(SendMessageA(bar, SB_SETTEXT, SBT_NOBORDERS | 2, reinterpret_cast<LPARAM>("Third")), TRUE);
    RECT r{};
    // -1 cast to WPARAM and 3 are both outside the parts 0 to 2, so no rectangle is given.
    EXPECT_FALSE(SendMessageA(bar, SB_GETRECT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&r)));
    EXPECT_FALSE(SendMessageA(bar, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&r)));
    LRESULT length = SendMessageA(bar, SB_GETTEXTLENGTH, 1, 0);
    EXPECT_EQ(LOWORD(length), 0) << "an owner-drawn part has no text";
    // The length of an owner-drawn part is 0 while its high word still carries SBT_OWNERDRAW.
    EXPECT_EQ(HIWORD(length), SBT_OWNERDRAW);
    // Sevens mark entries so the test can see which ones SB_GETPARTS wrote.
    INT got[5] = {7, 7, 7, 7, 7};
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(got)), 3);
    // Asking for 5 entries still answers the bar's 3 parts, and the last two sevens must stay.
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 5, reinterpret_cast<LPARAM>(got)), 3);
    EXPECT_EQ(std::vector<INT>(got, got + 5), (std::vector<INT>{50, 150, -1, 7, 7})) << "entries past the parts untouched";
    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    // Clearing, setting and clearing again each answer nonzero, clearing when no icon is set
    // included.
    for (HICON set : {static_cast<HICON>(nullptr), icon, static_cast<HICON>(nullptr)})
        EXPECT_NE(SendMessageA(bar, SB_SETICON, 1, reinterpret_cast<LPARAM>(set)), 0);
    // Only the first two entries, 50 and 150, are used, so the bar is divided anew into two parts.
    EXPECT_EQ(SendMessageA(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rights)), TRUE);
    // With no array, wParam 0 and lParam 0 ask only for the number of parts.
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 0, 0), 2) << "the count alone";
    SendMessageA(bar, SB_SIMPLE, TRUE, 0);
    EXPECT_EQ(SendMessageA(bar, SB_ISSIMPLE, 0, 0), TRUE);
}

// A part's text keeps what it was given but for control characters, which come back as
// spaces; a TAB stays (it aligns the pieces) and NUL ends the text.
TEST_F(StatusBarTest, ControlCharactersOfAPartsTextBecomeSpaces) {
    struct Case {
        std::string given;
        std::string read;
    };
    std::string every;
    std::string expected;
    // Every character from 1 to 0x7E; 0 is left out because NUL would end the text.
    for (int c = 1; c <= 0x7E; ++c) {
        every += static_cast<char>(c);
        // Below 0x20 each character but TAB turns into a space, so '\n' (0x0A) reads back as ' '
        // while 'A' stays 'A'.
        expected += (c < 0x20 && c != '\t') ? ' ' : static_cast<char>(c);
    }
    // The second case holds a backslash and 'n', which stay, then a real newline, which becomes a
    // space: 15 characters read back.
    const Case cases[] = {
        {"First@Again", "First@Again"},
        {"InvalidChars\\n\n", "InvalidChars\\n "},
        {every, expected},
    };
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 300, 20}, 0xE801);
    // Four parts, the last two both given -1; part 2 is the one written and read.
    INT rights[] = {50, 150, -1, -1};
    SendMessageA(bar, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(rights));
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageA(bar, SB_SETTEXT, 2, reinterpret_cast<LPARAM>(c.given.c_str())), TRUE);
        // 256 bytes hold the 126 characters of the longest case and its terminator.
        char text[256] = {};
        LRESULT answer = SendMessageA(bar, SB_GETTEXT, 2, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(text, c.read);
        // The length equals the read text's length, the same as the given one since each replaced
        // character stays one character.
        EXPECT_EQ(LOWORD(answer), c.read.size()) << c.read;
    }
}

// The bar sizes itself to its font when it is sized or given a font: the text's height with
// its borders, or the minimum height (set now, used at the next WM_SIZE) and two pixels.
TEST_F(StatusBarTest, HeightFollowsTheFontAndTheMinimumAtTheNextSize) {
    // The parent is made 600 by 300 so that the bar's full width can be checked against it at
    // every step.
    SetWindowPos(m_parent, nullptr, 0, 0, 600, 300, SWP_NOMOVE | SWP_NOZORDER);
    RECT parent{};
    GetClientRect(m_parent, &parent);
    HFONT large = CreateFont(32, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    HFONT small = CreateFont(9, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    HDC screen = GetDC(nullptr);
    // The large font's height is measured on a screen DC, the old font put back before the DC is
    // released.
    HGDIOBJ old = SelectObject(screen, large);
    TEXTMETRICA tm{};
    GetTextMetrics(screen, &tm);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    const int largeText = tm.tmHeight;
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 300, 20}, 0xE801);
    INT rights[] = {50, -1};
    SendMessageA(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rights));
    // Reads the bar's client height and, at each call, checks that the bar still spans the
    // parent's width.
    auto height = [&]() {
        RECT r{};
        GetClientRect(bar, &r);
        EXPECT_EQ(r.right, parent.right) << "full width";
        return static_cast<int>(r.bottom);
    };
    struct Step {
        const char* what;
        UINT msg;
        WPARAM wParam;
        int height;
    };
    // Traced: the large font gives largeText + 10, about 42; a minimum of 12 changes nothing even
    // when sized, since 12 + 2 is below that; a minimum of 60 waits for WM_SIZE, then gives 62; 30
    // leaves 62 until the next WM_SIZE returns to largeText + 10; the small font's text is lower
    // than 30 + 2, so the height becomes 32.
    const Step steps[] = {
        {"large font", WM_SETFONT, reinterpret_cast<WPARAM>(large), largeText + 10},
        {"the same font again", WM_SETFONT, reinterpret_cast<WPARAM>(large), largeText + 10},
        {"min height 12", SB_SETMINHEIGHT, 12, largeText + 10},
        {"sized", WM_SIZE, 0, largeText + 10},
        {"min height 60", SB_SETMINHEIGHT, 60, largeText + 10},
        {"sized", WM_SIZE, 0, 62},
        {"min height 30", SB_SETMINHEIGHT, 30, 62},
        {"sized", WM_SIZE, 0, largeText + 10},
        {"small font", WM_SETFONT, reinterpret_cast<WPARAM>(small), 32},
    };
    for (const Step& step : steps) {
        // WM_SETFONT is sent with lParam TRUE, asking for a redraw; the other messages take 0.
        LRESULT answer = SendMessageA(bar, step.msg, step.wParam, step.msg == WM_SETFONT ? TRUE : 0);
        // Every step, WM_SETFONT and SB_SETMINHEIGHT included, answers 0.
        EXPECT_EQ(answer, 0) << step.what;
        EXPECT_EQ(height(), step.height) << step.what;
    }
    // Checks the measurement itself: a font 32 high gives about 42, within 2 pixels.
    EXPECT_NEAR(largeText + 10, 42, 2) << "a font 32 high";
    RECT r{};
    // Part zero starts at the left edge, 2 pixels down, and ends at its given right edge of 50.
    EXPECT_TRUE(SendMessageA(bar, SB_GETRECT, 0, reinterpret_cast<LPARAM>(&r)));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 50);
    // The bar is destroyed before the fonts it was given are deleted.
    DestroyWindow(bar);
    DeleteObject(large);
    DeleteObject(small);
}

// The status class's own window procedure, to which WatchedStatusProc forwards every message.
WNDPROC g_statusProc = nullptr;
// The bar's rectangle as seen during WM_CREATE, in the parent's client coordinates.
RECT g_rectInCreate{};
// A copy of the CREATESTRUCTA the bar received with WM_CREATE.
CREATESTRUCTA g_createSeen{};

LRESULT CALLBACK WatchedStatusProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The original procedure runs first, so what is recorded is the state after the bar has
    // handled the message.
    LRESULT result = CallWindowProcA(g_statusProc, hwnd, msg, wParam, lParam);
    if (msg == WM_CREATE) {
        GetWindowRect(hwnd, &g_rectInCreate);
        // Maps the rectangle's two corners from the screen into the parent's client coordinates.
        MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&g_rectInCreate), 2);
        // Copied, since the structure lParam points to is only the message's to read while it is
        // handled.
        g_createSeen = *reinterpret_cast<const CREATESTRUCTA*>(lParam);
    }
    return result;
}

// WM_CREATE leaves the bar where it was made; the WM_SIZE that follows creation moves it to
// the bottom of its parent, full width.
TEST_F(StatusBarTest, TheBarMovesToTheParentsBottomOnceMadeNotInsideItsCreation) {
    // The status class is copied and only its procedure and name changed, so the watched bar
    // otherwise behaves like a plain one.
    WNDCLASSA status{};
    ASSERT_TRUE(GetClassInfoA(nullptr, STATUSCLASSNAME, &status));
    g_statusProc = status.lpfnWndProc;
    status.lpfnWndProc = WatchedStatusProc;
    status.lpszClassName = "WatchedStatusBar";
    RegisterClassA(&status);
    HWND bar = Create("WatchedStatusBar", "", SBARS_SIZEGRIP, RECT{0, 0, 100, 100}, 0xE801);
    // During WM_CREATE the bar is still within 2 pixels of the rectangle given to Create.
    EXPECT_NEAR(g_rectInCreate.left, 0, 2);
    EXPECT_NEAR(g_rectInCreate.top, 0, 2);
    EXPECT_NEAR(g_rectInCreate.right, 100, 2);
    EXPECT_NEAR(g_rectInCreate.bottom, 100, 2);
    EXPECT_EQ(g_createSeen.x, 0);
    EXPECT_EQ(g_createSeen.y, 0);
    RECT parent{};
    GetClientRect(m_parent, &parent);
    RECT r{};
    GetWindowRect(bar, &r);
    MapWindowPoints(nullptr, m_parent, reinterpret_cast<POINT*>(&r), 2);
    // Once Create has returned, the bar spans the parent's width along its bottom.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, parent.right);
    EXPECT_EQ(r.bottom, parent.bottom);
    DestroyWindow(bar);
    // Unregistered so that the class can be registered again the next time this test runs.
    UnregisterClassA("WatchedStatusBar", nullptr);
}

TEST_F(StatusBarTest, WindowTextCopiesNoMoreThanTheBufferHolds) {
    struct Case {
        int size;
        LRESULT answer;
        const char* text;
    };
    // A 1-byte buffer takes only the terminator, so 0 characters; 2 bytes give "T"; 5 bytes give
    // all of "Text".
    const Case cases[] = {{1, 0, ""}, {2, 1, "T"}, {5, 4, "Text"}};
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 300, 20}, 0xE801);
    SendMessageA(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("Text"));
    EXPECT_EQ(SendMessageA(bar, WM_GETTEXTLENGTH, 0, 0), 4);
    for (const Case& c : cases) {
        // The 'x' bytes show any write past the terminator, and the final 0 ends the string if
        // nothing is written.
        char text[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 0};
        EXPECT_EQ(SendMessageA(bar, WM_GETTEXT, static_cast<WPARAM>(c.size), reinterpret_cast<LPARAM>(text)), c.answer);
        EXPECT_STREQ(text, c.text);
    }
}

// A plain status text is drawn by the bar: the parent is not asked to draw it.
TEST_F(StatusBarTest, APlainTextAsksTheParentToDrawNothing) {
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 300, 20}, 0xE801);
    // Cleared after creation, so only the parent messages sent by the text change and the paint
    // are looked at.
    s_parentMessages.clear();
    EXPECT_EQ(SendMessageA(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("STATUS TEXT")), TRUE);
    // Paints now, so any draw request would already be recorded.
    UpdateWindow(bar);
    for (UINT msg : s_parentMessages)
        EXPECT_NE(msg, static_cast<UINT>(WM_DRAWITEM));
}

TEST_F(StatusBarTest, AnUnansweredRightClickAsksForTheContextMenu) {
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 300, 20}, 0xE801);
    s_notices.clear();
    s_parentMessages.clear();
    // A right button release inside the bar, in client coordinates.
    SendMessageA(bar, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(s_notices, (std::vector<Notice>{{WM_NOTIFY, 0xE801, static_cast<UINT>(NM_RCLICK)}})) << Describe(s_notices);
    // Besides NM_RCLICK, the parent is expected to receive exactly one WM_CONTEXTMENU.
    EXPECT_EQ(std::count(s_parentMessages.begin(), s_parentMessages.end(), static_cast<UINT>(WM_CONTEXTMENU)), 1);
}

// The grip is the rightmost scroll-bar width, its whole height and below; mirrored, the
// leftmost.
TEST_F(StatusBarTest, TheGripIsTheBarsRightmostScrollBarWidth) {
    struct Case {
        const char* what;
        DWORD exStyle;
        int dx, dy;  // from the grip's inner top corner, towards the grip's side (mirrored: away)
        LRESULT hit;
    };
    // The grip is one vertical scroll bar wide.
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    // In the unmirrored cases only x decides: from r.right - cx rightwards every point, above or
    // below the bar, is the grip, and one pixel left of it is client area. Mirrored, with cx of 17
    // and r.left of 0, x 16 is still the grip and x 17 is client area.
    const Case cases[] = {
        {"grip's top-left", 0, 0, 0, HTBOTTOMRIGHT},
        {"one pixel left of it", 0, -1, 0, HTCLIENT},
        {"one pixel above it", 0, 0, -1, HTBOTTOMRIGHT},
        {"the bottom-right corner", 0, cx, 30, HTBOTTOMRIGHT},
        {"beyond it", 0, cx + 5, 40, HTBOTTOMRIGHT},
        {"mirrored grip", WS_EX_LAYOUTRTL, 0, 0, HTBOTTOMLEFT},
        {"mirrored, just inside", WS_EX_LAYOUTRTL, 1, 0, HTCLIENT},
    };
    for (const Case& c : cases) {
        // The sixth argument carries the extended style, here the right-to-left layout for the
        // mirrored cases.
        HWND bar = Create(STATUSCLASSNAME, "", SBARS_SIZEGRIP, RECT{0, 0, 300, 20}, 0xE801, c.exStyle);
        RECT r{};
        GetWindowRect(bar, &r);
        bool mirrored = c.exStyle & WS_EX_LAYOUTRTL;
        // The grip's inner top corner: its left edge, or its right edge when mirrored.
        int x = mirrored ? r.left + cx - 1 + c.dx : r.right - cx + c.dx;
        // y is measured from the bar's top, so a dy of -1 lies one pixel above the bar.
        EXPECT_EQ(SendMessageA(bar, WM_NCHITTEST, 0, MAKELPARAM(x, r.top + c.dy)), c.hit) << c.what;
        DestroyWindow(bar);
    }
}

// The grip shows only while the window it sizes can be sized: in a maximized parent the
// bar draws none, its corner is plain client area and its last part reaches its right end.
TEST_F(StatusBarTest, AMaximizedParentShowsNoGrip) {
    struct Case {
        const char* what;
        int show;
        // How far the last part stops short of the bar's right end: the grip's width, or 0 when no
        // grip is shown.
        int gripWidth;
        LRESULT cornerHit;
    };
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    const Case cases[] = {
        {"maximized", SW_MAXIMIZE, 0, HTCLIENT},
        {"restored", SW_RESTORE, cx, HTBOTTOMRIGHT},
    };
    HWND bar = Create(STATUSCLASSNAME, "", SBARS_SIZEGRIP, RECT{0, 0, 0, 0}, 0xE801);
    INT rights[] = {100, -1};
    ASSERT_TRUE(SendMessageA(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rights)));
    for (const Case& c : cases) {
        // The parent is maximized or restored.
        ShowWindow(m_parent, c.show);
        // WM_SIZE is sent so the bar lays itself out for the parent's new state.
        SendMessageA(bar, WM_SIZE, 0, 0);
        // Paints so that GetPixel below reads what the bar has drawn.
        UpdateWindow(m_parent);
        RECT client{}, last{}, window{};
        GetClientRect(bar, &client);
        ASSERT_TRUE(SendMessageA(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&last)));
        // Restored, the last part ends cx short of the right end; maximized, it reaches it.
        EXPECT_EQ(last.right, client.right - c.gripWidth) << c.what;
        GetWindowRect(bar, &window);
        EXPECT_EQ(SendMessageA(bar, WM_NCHITTEST, 0, MAKELPARAM(window.right - 2, window.bottom - 2)), c.cornerHit)
            << c.what;
        // The grip's lines are the only highlight in the corner: the part's sunken edge
        // is shadow on its top and left, highlight at its bottom and right.
        HDC dc = GetDC(bar);
        int highlights = 0;
        // The corner square, cx wide, is scanned 2 pixels in from each side to keep off the part's
        // edges.
        for (int x = client.right - cx + 2; x < client.right - 2; ++x)
            for (int y = client.bottom - cx + 2; y < client.bottom - 2; ++y)
                highlights += GetPixel(dc, x, y) == GetSysColor(COLOR_BTNHIGHLIGHT);
        ReleaseDC(bar, dc);
        // Highlight pixels must be present exactly when the grip is.
        EXPECT_EQ(highlights > 0, c.gripWidth > 0) << c.what << ": the grip is drawn only while it works";
    }
}

// A bar given no font draws in the system's status font, the normal-weight font of the
// non-client metrics, and says so to WM_GETFONT, so that panes measured with it fit.
TEST_F(StatusBarTest, ABarGivenNoFontUsesTheStatusFont) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = kNonClientMetricsSize;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 300, 20}, 0xE801);
    // The bar was given no font, yet WM_GETFONT answers one.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(bar, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA used{};
    ASSERT_NE(GetObjectA(font, sizeof(used), &used), 0);
    EXPECT_STREQ(used.lfFaceName, metrics.lfStatusFont.lfFaceName);
    EXPECT_EQ(used.lfHeight, metrics.lfStatusFont.lfHeight);
    // Expected at normal weight, whatever weight the system's status font has.
    EXPECT_EQ(used.lfWeight, FW_NORMAL);
    HFONT own = CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    // lParam FALSE sets the font without asking for a redraw.
    SendMessageA(bar, WM_SETFONT, reinterpret_cast<WPARAM>(own), FALSE);
    // Once a font is given, WM_GETFONT answers that handle.
    EXPECT_EQ(SendMessageA(bar, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(own));
    DestroyWindow(bar);
    DeleteObject(own);
}

// A fresh bar is one part reaching to the right edge; re-dividing it keeps the texts of
// the parts that stay, and more than 256 parts are refused.
TEST_F(StatusBarTest, AFreshBarIsOnePartAndRedividingKeepsTheTexts) {
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 300, 20}, 0xE801);
    // Sevens mark which entries SB_GETPARTS writes.
    INT got[3] = {7, 7, 7};
    // A fresh bar reports one part whose right edge is -1, and leaves the second entry alone.
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(got)), 1);
    EXPECT_EQ(got[0], -1);
    EXPECT_EQ(got[1], 7);
    EXPECT_EQ(SendMessageA(bar, SB_ISSIMPLE, 0, 0), FALSE);
    INT three[] = {50, 150, -1};
    ASSERT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(three)));
    SendMessageA(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("First"));
    SendMessageA(bar, SB_SETTEXT, 1, reinterpret_cast<LPARAM>("Second"));
    INT two[] = {80, -1};
    // Two parts out of three: parts 0 and 1 stay and keep their texts.
    ASSERT_TRUE(SendMessageA(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(two)));
    char text[16] = {};
    EXPECT_EQ(LOWORD(SendMessageA(bar, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text))), 5);
    EXPECT_STREQ(text, "First");
    EXPECT_EQ(LOWORD(SendMessageA(bar, SB_GETTEXT, 1, reinterpret_cast<LPARAM>(text))), 6);
    EXPECT_STREQ(text, "Second");
    std::vector<INT> many(257, -1);
    // 257 parts is one more than the bar accepts.
    EXPECT_FALSE(SendMessageA(bar, SB_SETPARTS, 257, reinterpret_cast<LPARAM>(many.data())));
    // The refused call leaves the two parts set before.
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 0, 0), 2) << "a refused division changes nothing";
}

// The high word of SB_GETTEXT and SB_GETTEXTLENGTH is the way the part is drawn, as
// SB_SETTEXT gave it; an owner-drawn part answers SB_GETTEXT with the program's value.
TEST_F(StatusBarTest, ThePartsTypeComesBackWithItsLength) {
    // Four parts, so that parts 0, 2 and 3 can each take a different type while part 1 is left for
    // the owner-drawn check.
    HWND bar = Create(STATUSCLASSNAME, "", SBT_TOOLTIPS, RECT{0, 0, 300, 20}, 0xE801);
    INT rights[] = {50, 150, 200, -1};
    ASSERT_TRUE(SendMessageA(bar, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(rights)));
    struct Case {
        WPARAM part;
        WORD type;
        const char* text;
    };
    const Case cases[] = {{0, SBT_POPOUT, "First"}, {2, SBT_NOBORDERS, "Third"}, {3, 0, "Fourth"}};
    for (const Case& c : cases) {
        // wParam is the part index ORed with the type.
        EXPECT_TRUE(SendMessageA(bar, SB_SETTEXT, c.part | c.type, reinterpret_cast<LPARAM>(c.text)));
        LRESULT length = SendMessageA(bar, SB_GETTEXTLENGTH, c.part, 0);
        EXPECT_EQ(LOWORD(length), std::strlen(c.text)) << c.text;
        EXPECT_EQ(HIWORD(length), c.type) << c.text;
        char text[16] = {};
        // SB_GETTEXT answers the same length and type as SB_GETTEXTLENGTH.
        EXPECT_EQ(SendMessageA(bar, SB_GETTEXT, c.part, reinterpret_cast<LPARAM>(text)), length) << c.text;
        EXPECT_STREQ(text, c.text);
    }
    // The value is stored as given, so SB_GETTEXT hands back 0x12345678.
    EXPECT_TRUE(SendMessageA(bar, SB_SETTEXT, 1 | SBT_OWNERDRAW, 0x12345678));
    EXPECT_EQ(SendMessageA(bar, SB_GETTEXT, 1, 0), 0x12345678);
    // An owner-drawn part has length 0 with SBT_OWNERDRAW in the high word.
    EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTH, 1, 0), MAKELONG(0, SBT_OWNERDRAW));
}

// The simple mode shows a text of its own: the parts keep theirs, and the parent hears of
// each change of mode.
TEST_F(StatusBarTest, TheSimpleModeHasATextOfItsOwn) {
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 300, 20}, 0xE801);
    SendMessageA(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("Part"));
    // Cleared after the text is set, so only the mode changes are counted.
    s_notices.clear();
    SendMessageA(bar, SB_SIMPLE, TRUE, 0);
    EXPECT_EQ(SendMessageA(bar, SB_ISSIMPLE, 0, 0), TRUE);
    EXPECT_TRUE(SendMessageA(bar, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>("Menu help")));
    char text[16] = {};
    // "Menu help" is 9 characters.
    EXPECT_EQ(LOWORD(SendMessageA(bar, SB_GETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>(text))), 9);
    EXPECT_STREQ(text, "Menu help");
    SendMessageA(bar, SB_SIMPLE, FALSE, 0);
    EXPECT_EQ(SendMessageA(bar, SB_ISSIMPLE, 0, 0), FALSE);
    // Back out of simple mode, part zero still holds "Part".
    EXPECT_EQ(LOWORD(SendMessageA(bar, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text))), 4);
    EXPECT_STREQ(text, "Part");
    // One SBN_SIMPLEMODECHANGE for each switch, on and off.
    EXPECT_EQ(CodesFrom(0xE801), (std::vector<UINT>{SBN_SIMPLEMODECHANGE, SBN_SIMPLEMODECHANGE}));
}

// Icons and tip texts read back per part; the background colour answers the one before,
// CLR_DEFAULT at first.
TEST_F(StatusBarTest, IconsTipsAndTheBackgroundReadBack) {
    HWND bar = Create(STATUSCLASSNAME, "", SBT_TOOLTIPS, RECT{0, 0, 300, 20}, 0xE801);
    INT rights[] = {50, 150, -1};
    ASSERT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)));
    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    // Before SB_SETICON a part answers 0.
    EXPECT_EQ(SendMessageA(bar, SB_GETICON, 1, 0), 0) << "no icon yet";
    EXPECT_TRUE(SendMessageA(bar, SB_SETICON, 1, reinterpret_cast<LPARAM>(icon)));
    EXPECT_EQ(SendMessageA(bar, SB_GETICON, 1, 0), reinterpret_cast<LRESULT>(icon));
    EXPECT_EQ(SendMessageA(bar, SB_GETICON, 0, 0), 0) << "the other parts have none";
    EXPECT_TRUE(SendMessageA(bar, SB_SETICON, 1, 0));
    EXPECT_EQ(SendMessageA(bar, SB_GETICON, 1, 0), 0) << "NULL takes it away";

    SendMessageA(bar, SB_SETTIPTEXT, 2, reinterpret_cast<LPARAM>("The whole path"));
    char tip[32] = {};
    // The low word of wParam is the part, the high word the buffer's size.
    SendMessageA(bar, SB_GETTIPTEXT, MAKEWPARAM(2, sizeof(tip)), reinterpret_cast<LPARAM>(tip));
    EXPECT_STREQ(tip, "The whole path");
    char small[6] = {};
    // A 6-byte buffer takes "The w", five characters and the terminator.
    SendMessageA(bar, SB_GETTIPTEXT, MAKEWPARAM(2, sizeof(small)), reinterpret_cast<LPARAM>(small));
    EXPECT_STREQ(small, "The w") << "cut to the buffer";

    // SB_SETBKCOLOR answers the colour before; a fresh bar's is CLR_DEFAULT.
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, SB_SETBKCOLOR, 0, RGB(1, 2, 3))), CLR_DEFAULT);
    // Putting the default back answers the colour just set.
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, SB_SETBKCOLOR, 0, CLR_DEFAULT)), RGB(1, 2, 3));
}

// A click names the part it landed on.
TEST_F(StatusBarTest, AClickNamesThePartItLandedOn) {
    // CCS_NOPARENTALIGN and CCS_NORESIZE keep the bar at 0 to 300, so the parts span 0 to 50, 50
    // to 150 and 150 to 300.
    HWND bar = Create(STATUSCLASSNAME, "", CCS_NOPARENTALIGN | CCS_NORESIZE, RECT{0, 0, 300, 20}, 0xE801);
    INT rights[] = {50, 150, -1};
    ASSERT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)));
    std::vector<std::pair<UINT, DWORD_PTR>> clicks;
    // Records each notice's code and the part number NMMOUSE carries in dwItemSpec.
    AnswerNotices([&](const NMHDR* header, LPARAM lParam, LRESULT*) {
        clicks.emplace_back(header->code, reinterpret_cast<const NMMOUSE*>(lParam)->dwItemSpec);
        return false;
    });
    struct Case {
        UINT message;
        int x;
        UINT code;
        DWORD_PTR part;
    };
    // x 10 lies in part 0, 100 in part 1 and 250 in part 2.
    const Case cases[] = {{WM_LBUTTONUP, 10, static_cast<UINT>(NM_CLICK), 0},
                          {WM_LBUTTONUP, 100, static_cast<UINT>(NM_CLICK), 1},
                          {WM_LBUTTONDBLCLK, 250, static_cast<UINT>(NM_DBLCLK), 2},
                          {WM_RBUTTONDBLCLK, 100, static_cast<UINT>(NM_RDBLCLK), 1}};
    for (const Case& c : cases) {
        clicks.clear();
        SendMessageA(bar, c.message, 0, MAKELPARAM(c.x, 10));
        ASSERT_EQ(clicks.size(), 1u) << "x " << c.x;
        EXPECT_EQ(clicks[0].first, c.code) << "x " << c.x;
        EXPECT_EQ(clicks[0].second, c.part) << "x " << c.x;
    }
    // Cleared at the end, since the handler given above captures the local clicks by reference.
    s_handler = nullptr;
}

// Where the bar puts itself in its parent: along the bottom by default, along the top with
// CCS_TOP, at its own height with CCS_NOMOVEY; with CCS_NOPARENTALIGN it keeps its place
// and width and takes its height; with CCS_NORESIZE it keeps what it was given.
TEST_F(StatusBarTest, ThePlacementStylesSayWhereTheBarGoes) {
    // A default bar is made first only to measure the height a bar takes.
    HWND reference = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 0, 0}, 0xE801);
    RECT r{};
    GetWindowRect(reference, &r);
    const LONG height = r.bottom - r.top;
    // Destroyed so it does not share the parent with the bars under test.
    DestroyWindow(reference);
    RECT area{};
    GetClientRect(m_parent, &area);
    struct Case {
        const char* what;
        DWORD style;
        RECT expected;
    };
    // 190 wide and 10 high, so a style that keeps the given height can be told from one that takes
    // the bar's own.
    const RECT given{10, 50, 200, 60};
    // CCS_NOMOVEY keeps the given top of 50 but spans the parent; CCS_NOPARENTALIGN keeps 10 to
    // 200 and the top, with the bar's own height instead of 10; CCS_NORESIZE keeps the given
    // rectangle exactly.
    const Case cases[] = {
        {"the default", 0, {0, area.bottom - height, area.right, area.bottom}},
        {"CCS_BOTTOM", CCS_BOTTOM, {0, area.bottom - height, area.right, area.bottom}},
        {"CCS_TOP", CCS_TOP, {0, 0, area.right, height}},
        {"CCS_NOMOVEY", CCS_NOMOVEY, {0, 50, area.right, 50 + height}},
        {"CCS_TOP | CCS_NOPARENTALIGN", CCS_TOP | CCS_NOPARENTALIGN, {10, 50, 200, 50 + height}},
        {"CCS_BOTTOM | CCS_NOPARENTALIGN", CCS_BOTTOM | CCS_NOPARENTALIGN, {10, 50, 200, 50 + height}},
        {"CCS_NORESIZE", CCS_NORESIZE, given},
    };
    for (const Case& c : cases) {
        HWND bar = Create(STATUSCLASSNAME, "", c.style, given, 0xE801);
        RECT got{};
        GetWindowRect(bar, &got);
        // Mapped into the parent's client coordinates, in which the expected rectangles are
        // written.
        MapWindowPoints(nullptr, m_parent, reinterpret_cast<POINT*>(&got), 2);
        EXPECT_TRUE(::EqualRect(&got, &c.expected)) << c.what << ": " << got.left << "," << got.top << "," << got.right
                                                     << "," << got.bottom;
        // A parent that grows takes the bar along, but for the styles that keep their place.
        SendMessageA(bar, WM_SIZE, 0, 0);
        RECT again{};
        GetWindowRect(bar, &again);
        MapWindowPoints(nullptr, m_parent, reinterpret_cast<POINT*>(&again), 2);
        // The rectangle after WM_SIZE must be the same as right after creation.
        EXPECT_TRUE(::EqualRect(&again, &c.expected)) << c.what << " after WM_SIZE";
        DestroyWindow(bar);
    }
}

}  // namespace
}  // namespace corvale::controls::testing
