/*
 * Exercises the scroll bar API on windows made through the WindowTest fixture. It covers how
 * SetScrollInfo clamps a position against range and page, when a window has scroll information to
 * read, when the bar takes client space or keeps its style, which WM_VSCROLL codes a click on an
 * arrow produces, and how arrows and thumb are drawn. The drawing checks read pixels through the
 * window DC with CountColour. Each test calls Pump before it reads pixels or messages, so that
 * pending painting and input have reached the window.
 */
#include "platform/user/scrollbar.h"

#include "platform/gdi/raster.h"
#include "platform/user/input_injection.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

class ScrollBarTest : public WindowTest {};

TEST_F(ScrollBarTest, PositionIsClampedToRangeAndPage) {
    HWND h = CreateTopLevel(WS_POPUP | WS_VSCROLL);
    struct Case {
        int min, max;
        UINT page;
        int pos, expected;
    } cases[] = {
        {0, 100, 10, 50, 50}, {0, 100, 10, 95, 91}, {0, 100, 10, -5, 0}, {0, 100, 0, 100, 100},
        {0, 2000000000, 1000, 1999999999, 1999999001},  // 32-bit positions of a large grid
    };
    // The largest position allowed is max - page + 1: with range 0..100 and page 10, 95 is clamped
    // to 91; with range 0..2000000000 and page 1000, 1999999999 is clamped to 1999999001. A page
    // of 0 lets the position reach max itself, and -5 is raised to min.
    for (const Case& c : cases) {
        SCROLLINFO si{kScrollInfoSize, SIF_ALL, c.min, c.max, c.page, c.pos, 0};
        EXPECT_EQ(SetScrollInfo(h, SB_VERT, &si, FALSE), c.expected);
        SCROLLINFO got{kScrollInfoSize, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &got));
        EXPECT_EQ(got.nPos, c.expected);
        // After a set, the tracking position reads back equal to the clamped position, not to what
        // was asked for.
        EXPECT_EQ(got.nTrackPos, c.expected);
        EXPECT_EQ(got.nPage, c.page);
    }
}

TEST_F(ScrollBarTest, ScrollInfoOfAWindowThatNeverHadTheBarFails) {
    HWND plain = CreateTopLevel(WS_POPUP);
    SCROLLINFO si{kScrollInfoSize, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_FALSE(GetScrollInfo(plain, SB_VERT, &si)) << "no vertical bar was ever set";
    EXPECT_FALSE(GetScrollInfo(plain, SB_HORZ, &si));
    HWND styled = CreateTopLevel(WS_POPUP | WS_HSCROLL);
    EXPECT_TRUE(GetScrollInfo(styled, SB_HORZ, &si)) << "the style alone gives the bar";
    SCROLLINFO range{kScrollInfoSize, SIF_RANGE, 0, 10, 0, 0, 0};
    // Setting a range on a window that had no bar creates the bar's information, so the next read
    // succeeds.
    SetScrollInfo(plain, SB_VERT, &range, FALSE);
    EXPECT_TRUE(GetScrollInfo(plain, SB_VERT, &si)) << "a set range is kept";
}

TEST_F(ScrollBarTest, BarAppearsOnlyWhenNeeded) {
    HWND h = CreateTopLevel(WS_POPUP, RECT{0, 0, 200, 200});
    RECT client;
    SCROLLINFO si{kScrollInfoSize, SIF_RANGE | SIF_PAGE, 0, 99, 50, 0, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    GetClientRect(h, &client);
    // The bar takes its 16 pixels out of the client area, so the 200-pixel-wide window is left
    // with a client right edge of 184.
    EXPECT_EQ(client.right, 200 - 16);
    EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
    si.nPage = 100;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 200) << "a page as large as the range needs no bar";
    // With SIF_DISABLENOSCROLL, the same page that made the bar unneeded keeps WS_VSCROLL instead
    // of dropping it.
    si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL) << "kept, but disabled";
}

TEST_F(ScrollBarTest, ClicksOnTheBarSendScrollCodes) {
    HWND h = CreateTopLevel(WS_POPUP | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 200, 200});
    SCROLLINFO si{kScrollInfoSize, SIF_ALL, 0, 99, 10, 0, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    Pump();
    MessageSpy spy;
    spy.Watch(h);
    // Hit-testing, cursor, mouse movement, button, system command, capture and painting traffic
    // are ignored, so that only the scroll notifications are left to compare.
    spy.Ignore(WM_NCHITTEST);
    spy.Ignore(WM_SETCURSOR);
    spy.Ignore(WM_NCMOUSEMOVE);
    spy.Ignore(WM_MOUSEMOVE);
    spy.Ignore(WM_NCLBUTTONDOWN);
    spy.Ignore(WM_SYSCOMMAND);
    spy.Ignore(WM_CAPTURECHANGED);
    spy.Ignore(WM_LBUTTONUP);
    spy.Ignore(WM_NCPAINT);
    spy.Ignore(WM_PAINT);
    spy.Ignore(WM_ERASEBKGND);
    // In a 200x200 pop-up at the origin with a 16-pixel bar, (190,195) lies in the bottom arrow
    // button of the vertical bar.
    POINT down{190, 195};  // the down arrow
    InjectMouseMove(down);
    InjectMouseButton(WM_LBUTTONDOWN, down);
    InjectMouseButton(WM_LBUTTONUP, down);
    Pump();
    // One click produces two WM_VSCROLL entries, both flagged kSpySent | kSpyDefWindowProc:
    // SB_LINEDOWN for the press and SB_ENDSCROLL for the release.
    std::vector<ExpectedMessage> expected = {{WM_VSCROLL, kSpySent | kSpyDefWindowProc, SB_LINEDOWN},
                                             {WM_VSCROLL, kSpySent | kSpyDefWindowProc, SB_ENDSCROLL}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
}

// Pixels of a colour inside a rectangle of the window's own DC (frame included).
int CountColour(HWND h, const RECT& r, COLORREF colour) {
    // GetWindowDC covers the whole window, frame included, so the rectangle is in window
    // coordinates and not client ones; the DC is released before the count is returned.
    HDC dc = GetWindowDC(h);
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            count += GetPixel(dc, x, y) == colour ? 1 : 0;
    ReleaseDC(h, dc);
    return count;
}

// Both bars of a window draw an arrow on each of their buttons, in the button text
// colour while the bar scrolls and greyed (shadow colour) while it is disabled.
TEST_F(ScrollBarTest, ArrowButtonsShowTheirArrows) {
    HWND h = CreateTopLevel(WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, RECT{0, 0, 200, 200});
    SCROLLINFO si{kScrollInfoSize, SIF_ALL, 0, 999, 100, 0, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
    Pump();
    // The button rectangles follow from a 200x200 window with 16-pixel bars: the vertical bar
    // spans x 184..200 and the horizontal bar y 184..200, and each bar ends at 184, where the
    // corner between them starts.
    const struct {
        const char* name;
        RECT button;
    } arrows[] = {
        {"up", {184, 0, 200, 16}}, {"down", {184, 168, 200, 184}}, {"left", {0, 184, 16, 200}},
        {"right", {168, 184, 184, 200}},
    };
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    // The glyph lies inside the button's edges.
    auto inner = [](RECT r) { return RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}; };
    // Each button's 2-pixel inset must hold at least 4 pixels of the text colour.
    for (const auto& arrow : arrows)
        EXPECT_GE(CountColour(h, inner(arrow.button), text), 4) << "the " << arrow.name << " button shows no arrow";

    // ESB_DISABLE_BOTH on SB_BOTH disables both arrows of both bars; afterwards no text-colour
    // pixel may remain, and the shadow colour must appear instead.
    EnableScrollBar(h, SB_BOTH, ESB_DISABLE_BOTH);
    Pump();
    for (const auto& arrow : arrows) {
        EXPECT_EQ(CountColour(h, inner(arrow.button), text), 0) << "the disabled " << arrow.name << " arrow is black";
        EXPECT_GE(CountColour(h, inner(arrow.button), shadow), 4)
            << "the disabled " << arrow.name << " arrow is not grey";
    }
}

// A disabled window's bars are disabled with it: grey arrows and no thumb, whatever the
// bar's own arrows say; enabled again they scroll as before.
TEST_F(ScrollBarTest, ADisabledWindowsBarsShowNoThumbAndGreyArrows) {
    HWND h = CreateTopLevel(WS_POPUP | WS_VISIBLE | WS_VSCROLL, RECT{0, 0, 200, 200});
    SCROLLINFO si{kScrollInfoSize, SIF_ALL, 0, 999, 100, 0, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    Pump();
    // up is the vertical bar's up button inset by 2 on each side; track is the part of the bar
    // between the two arrow buttons, from 16 to 184.
    const RECT up{186, 2, 198, 14};
    const RECT track{184, 16, 200, 184};
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    // The thumb is a raised button: its light edge stands out of the track.
    const COLORREF light = GetSysColor(COLOR_3DHIGHLIGHT);
    // If the highlight colour equalled the track colour, the thumb could not be told from the
    // track by colour, so the test stops here.
    ASSERT_NE(light, GetSysColor(COLOR_SCROLLBAR));
    struct State {
        const char* what;
        BOOL enabled;
        bool thumb;
    };
    // The last state checks that enabling the window again brings back the thumb and the black
    // arrows.
    const State states[] = {{"enabled", TRUE, true}, {"disabled", FALSE, false}, {"enabled again", TRUE, true}};
    for (const State& state : states) {
        EnableWindow(h, state.enabled);
        // RDW_FRAME with RDW_UPDATENOW repaints the non-client area, where the bars are drawn,
        // before the pixels are read.
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        EXPECT_EQ(CountColour(h, track, light) > 0, state.thumb) << state.what << ": the thumb in the track";
        EXPECT_EQ(CountColour(h, up, text) > 0, state.enabled != FALSE) << state.what << ": a black up arrow";
    }
}

}  // namespace
}  // namespace corvale::user::testing
