/*
 * Tests the trackbar control by its TBM_ messages, its painting and the scroll requests it sends
 * its parent. Each test makes a bar with Bar(), a 200 by 30 child with id kId unless a style or
 * rectangle is given. It then reads the bar back through TBM_GET messages, its thumb and channel
 * rectangles or pixels from its DC. SetUp installs a handler that records each WM_HSCROLL and
 * WM_VSCROLL into the shared s_requests. Input tests clear that list, inject keys or mouse input,
 * call Pump and compare the list with the expected run of requests, each movement followed by
 * TB_ENDTRACK.
 */
#include "platform/controls/trackbar.h"

#include "platform/core/clock.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// One scroll request the parent received: its TB_ code and the position it carried.
struct Request {
    // WM_HSCROLL for a horizontal bar, WM_VSCROLL for a vertical one.
    UINT message;
    // The low word of the request's wParam, one of the TB_ codes.
    WORD code;
    // The high word of wParam; in these tests it is non-zero only for TB_THUMBTRACK and
    // TB_THUMBPOSITION, and 0 for line, page, end and end-of-track requests.
    WORD position;
    // The defaulted comparison lets EXPECT_EQ compare whole vectors of requests field by field.
    bool operator==(const Request&) const = default;
};

// Formats requests as "h(code,position) " for failure messages; any message other than WM_HSCROLL
// is printed as "v(".
std::string Describe(const std::vector<Request>& requests) {
    std::string out;
    for (const Request& r : requests)
        out += (r.message == WM_HSCROLL ? "h(" : "v(") + std::to_string(r.code) + "," + std::to_string(r.position) +
               ") ";
    return out;
}

// The control id every bar is created with.
constexpr int kId = 7;

class TrackbarTest : public ControlTest {
protected:
    // s_requests is static and outlives each test, so it is emptied here before the handler can
    // add to it; otherwise one test would see another's requests.
    void SetUp() override {
        ControlTest::SetUp();
        s_requests.clear();
        // The lambda captures nothing, which is why the list it fills has to be a static member
        // rather than a field.
        s_handler = [](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
            if (msg == WM_HSCROLL || msg == WM_VSCROLL)
                s_requests.push_back(Request{msg, LOWORD(wParam), HIWORD(wParam)});
            // Returns false for every message, after recording the scroll ones.
            return false;
        };
    }

    // 200 x 30 pixels unless told otherwise.
    HWND Bar(DWORD style = 0, RECT r = RECT{10, 10, 210, 40}) {
        // WS_TABSTOP is always added to whatever style the test asks for.
        return Create(TRACKBAR_CLASS, "", style | WS_TABSTOP, r, kId);
    }
    // TBM_GETTHUMBRECT fills the rectangle in the bar's client coordinates; it starts zeroed so an
    // unfilled rectangle reads (0,0)-(0,0).
    static RECT ThumbOf(HWND bar) {
        RECT r{};
        SendMessageA(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // TBM_GETCHANNELRECT likewise; for a vertical bar the rectangle comes back in horizontal form,
    // as the geometry cases show.
    static RECT ChannelOf(HWND bar) {
        RECT r{};
        SendMessageA(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static int Pos(HWND bar) { return static_cast<int>(SendMessageA(bar, TBM_GETPOS, 0, 0)); }

    // Shared by the captureless handler and the tests; defined once below.
    static std::vector<Request> s_requests;
};

std::vector<Request> TrackbarTest::s_requests;

// RECT has no equality operator, so rectangles are compared as "(left,top)-(right,bottom)"
// strings, which also prints readably on failure.
std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// A new bar spans 0 to 100 with a line of 1 and a page of a fifth of the range, 20.
TEST_F(TrackbarTest, StartsAtZeroOfZeroToHundredWithAPageOfAFifth) {
    HWND bar = Bar();
    EXPECT_EQ(Pos(bar), 0);
    EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(SendMessageA(bar, TBM_GETLINESIZE, 0, 0), 1);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPAGESIZE, 0, 0), 20);
    // With the page never set, it is derived from the range: a maximum of 50 gives 50 / 5 = 10.
    SendMessageA(bar, TBM_SETRANGEMAX, FALSE, 50);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPAGESIZE, 0, 0), 10) << "the page follows the range until it is set";
    // Once the owner sets a page, later range changes leave it alone: 7 survives a maximum of 500,
    // which would otherwise give 100.
    EXPECT_EQ(SendMessageA(bar, TBM_SETPAGESIZE, 0, 7), 10) << "TBM_SETPAGESIZE must return the previous size";
    SendMessageA(bar, TBM_SETRANGEMAX, FALSE, 500);
    EXPECT_EQ(SendMessageA(bar, TBM_GETPAGESIZE, 0, 0), 7) << "a page the owner set stays";
    // TBM_SETLINESIZE also answers the previous size, 1.
    EXPECT_EQ(SendMessageA(bar, TBM_SETLINESIZE, 0, 5), 1);
    EXPECT_EQ(SendMessageA(bar, TBM_GETLINESIZE, 0, 0), 5);
}

// Each case sets a range, asks for a position and checks the range and the clamped position.
TEST_F(TrackbarTest, PositionsStayInsideTheRange) {
    struct Case {
        UINT rangeMessage;
        LPARAM rangeValue;
        int wanted;
        int min;
        int max;
        int expected;
    };
    // TBM_SETRANGE packs the minimum in the low word and the maximum in the high word;
    // TBM_SETRANGEMIN and TBM_SETRANGEMAX take the whole LPARAM, so a maximum of 100000 fits.
    const Case cases[] = {
        {TBM_SETRANGE, MAKELONG(10, 20), 15, 10, 20, 15},
        {TBM_SETRANGE, MAKELONG(10, 20), 25, 10, 20, 20},
        {TBM_SETRANGE, MAKELONG(10, 20), 5, 10, 20, 10},
        {TBM_SETRANGE, MAKELONG(static_cast<WORD>(-30), 30), -12, -30, 30, -12},
        {TBM_SETRANGEMIN, -50, -60, -50, 100, -50},
        {TBM_SETRANGEMAX, 100000, 99999, 0, 100000, 99999},
        {TBM_SETRANGEMAX, 100000, 100001, 0, 100000, 100000},
    };
    // Each case gets a fresh bar, destroyed at the end, so no range leaks into the next case.
    for (const Case& c : cases) {
        HWND bar = Bar();
        SendMessageA(bar, c.rangeMessage, TRUE, c.rangeValue);
        SendMessageA(bar, TBM_SETPOS, TRUE, c.wanted);
        EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMIN, 0, 0), c.min);
        EXPECT_EQ(SendMessageA(bar, TBM_GETRANGEMAX, 0, 0), c.max);
        EXPECT_EQ(Pos(bar), c.expected) << "asked for " << c.wanted;
        DestroyWindow(bar);
    }
}

// Lowering the maximum below the current position pulls the position down with it: 80 becomes 40.
TEST_F(TrackbarTest, NarrowingTheRangeMovesThePositionIn) {
    HWND bar = Bar();
    SendMessageA(bar, TBM_SETPOS, TRUE, 80);
    SendMessageA(bar, TBM_SETRANGEMAX, TRUE, 40);
    EXPECT_EQ(Pos(bar), 40);
}

// TBM_GETNUMTICS counts the two end marks plus the set ticks, while TBM_GETTIC indexes only the
// set ticks, in ascending order whatever order they were set in.
TEST_F(TrackbarTest, TicksBetweenTheEnds) {
    HWND bar = Bar();
    EXPECT_EQ(SendMessageA(bar, TBM_GETNUMTICS, 0, 0), 2) << "the first and the last are always there";
    EXPECT_EQ(SendMessageA(bar, TBM_SETTIC, 0, 60), TRUE);
    EXPECT_EQ(SendMessageA(bar, TBM_SETTIC, 0, 30), TRUE);
    EXPECT_EQ(SendMessageA(bar, TBM_SETTIC, 0, 150), FALSE) << "a tick outside the range is refused";
    EXPECT_EQ(SendMessageA(bar, TBM_GETNUMTICS, 0, 0), 4);
    // 30 comes first although 60 was set first; index 2 is past the two set ticks and gives -1.
    EXPECT_EQ(SendMessageA(bar, TBM_GETTIC, 0, 0), 30);
    EXPECT_EQ(SendMessageA(bar, TBM_GETTIC, 1, 0), 60);
    EXPECT_EQ(SendMessageA(bar, TBM_GETTIC, 2, 0), -1);
    SendMessageA(bar, TBM_CLEARTICS, TRUE, 0);
    EXPECT_EQ(SendMessageA(bar, TBM_GETNUMTICS, 0, 0), 2);
    // With TBS_NOTICKS even the end marks are not counted.
    HWND bare = Bar(TBS_NOTICKS);
    EXPECT_EQ(SendMessageA(bare, TBM_GETNUMTICS, 0, 0), 0);
}

// With TBS_AUTOTICKS a mark stands at every multiple of the frequency from the minimum, end marks
// included.
TEST_F(TrackbarTest, AutomaticTicksFollowTheFrequencyAndTheRange) {
    HWND bar = Bar(TBS_AUTOTICKS);
    // Frequency 1 over 0..100 gives 101 marks.
    EXPECT_EQ(SendMessageA(bar, TBM_GETNUMTICS, 0, 0), 101) << "one per position by default";
    SendMessageA(bar, TBM_SETTICFREQ, 25, 0);
    // Frequency 25 gives 0, 25, 50, 75, 100, five marks; TBM_GETTIC skips the end marks, so index
    // 2 is 75.
    EXPECT_EQ(SendMessageA(bar, TBM_GETNUMTICS, 0, 0), 5);
    EXPECT_EQ(SendMessageA(bar, TBM_GETTIC, 2, 0), 75);
    SendMessageA(bar, TBM_SETRANGEMAX, TRUE, 200);
    // Over 0..200 the marks are 0, 25, ..., 200, nine of them.
    EXPECT_EQ(SendMessageA(bar, TBM_GETNUMTICS, 0, 0), 9);
    EXPECT_EQ(SendMessageA(bar, TBM_SETTIC, 0, 60), TRUE);
    // The set mark 60 is merged into the sorted interior marks 25, 50, 60, 75, ..., so index 2 is
    // now 60 and index 3 is 75.
    EXPECT_EQ(SendMessageA(bar, TBM_GETNUMTICS, 0, 0), 10) << "set marks join the automatic ones";
    EXPECT_EQ(SendMessageA(bar, TBM_GETTIC, 2, 0), 60);
    EXPECT_EQ(SendMessageA(bar, TBM_GETTIC, 3, 0), 75);
    SendMessageA(bar, TBM_CLEARTICS, TRUE, 0);
    EXPECT_EQ(SendMessageA(bar, TBM_GETNUMTICS, 0, 0), 2) << "clearing removes the automatic marks too";
    // Without TBS_AUTOTICKS the frequency is stored but adds no marks.
    HWND manual = Bar();
    SendMessageA(manual, TBM_SETTICFREQ, 25, 0);
    EXPECT_EQ(SendMessageA(manual, TBM_GETNUMTICS, 0, 0), 2) << "the frequency counts only with TBS_AUTOTICKS";
}

// Over -2000000000..2000000000 at frequency 1 the bar reports 4000000001 marks, so the marks are
// worked out from range and frequency rather than held one by one.
TEST_F(TrackbarTest, AutomaticTicksOverTheWidestRangeCostNothing) {
    HWND bar = Bar(TBS_AUTOTICKS);
    // Only the last range message asks for a redraw.
    SendMessageA(bar, TBM_SETRANGEMIN, FALSE, -2000000000);
    SendMessageA(bar, TBM_SETRANGEMAX, TRUE, 2000000000);
    EXPECT_EQ(SendMessageA(bar, TBM_GETNUMTICS, 0, 0), 4000000001LL);
    // Index 0 is the first interior mark, one above the minimum; index 3999999998 is the last, one
    // below the maximum.
    EXPECT_EQ(SendMessageA(bar, TBM_GETTIC, 0, 0), -1999999999);
    EXPECT_EQ(SendMessageA(bar, TBM_GETTIC, 3999999998ULL, 0), 1999999999);
    // The derived page is a fifth of the 4000000000 span.
    EXPECT_EQ(SendMessageA(bar, TBM_GETPAGESIZE, 0, 0), 800000000);
    SendMessageA(bar, TBM_SETPOS, TRUE, 1900000000);
    SetFocus(bar);
    // A page down from 1900000000 would reach 2700000000 and is clamped to the maximum.
    user::PressKey(VK_NEXT);
    Pump();
    EXPECT_EQ(Pos(bar), 2000000000) << "a page past the end stops at the maximum";
    UpdateWindow(bar);
    HDC dc = GetDC(bar);
    // Tick marks occupy rows 24 to 27 of a 30-pixel bar; with marks far closer than a pixel apart,
    // the middle of the row is drawn in tick colour.
    EXPECT_EQ(GetPixel(dc, 100, 25), GetSysColor(COLOR_BTNTEXT)) << "marks closer than a pixel fill the row";
    ReleaseDC(bar, dc);
}

// TBM_SETSEL packs the start in the low word and the end in the high word; the start and end can
// also be set one at a time.
TEST_F(TrackbarTest, SelectionIsKeptAndCleared) {
    HWND bar = Bar(TBS_ENABLESELRANGE);
    SendMessageA(bar, TBM_SETSEL, TRUE, MAKELONG(20, 60));
    EXPECT_EQ(SendMessageA(bar, TBM_GETSELSTART, 0, 0), 20);
    EXPECT_EQ(SendMessageA(bar, TBM_GETSELEND, 0, 0), 60);
    SendMessageA(bar, TBM_SETSELSTART, TRUE, 30);
    SendMessageA(bar, TBM_SETSELEND, TRUE, 70);
    EXPECT_EQ(SendMessageA(bar, TBM_GETSELSTART, 0, 0), 30);
    EXPECT_EQ(SendMessageA(bar, TBM_GETSELEND, 0, 0), 70);
    // Clearing the selection sets both ends to 0.
    SendMessageA(bar, TBM_CLEARSEL, TRUE, 0);
    EXPECT_EQ(SendMessageA(bar, TBM_GETSELSTART, 0, 0), 0);
    EXPECT_EQ(SendMessageA(bar, TBM_GETSELEND, 0, 0), 0);
}

// For the default 200 by 30 bar the thumb is 11 wide and 20 high, and its left edge moves from 3
// at 0 to 95 at 50 and 186 at 100 while the channel stays at x 8 to 192.
TEST_F(TrackbarTest, ThumbAndChannelGeometry) {
    struct Case {
        DWORD style;
        RECT window;
        int pos;
        RECT thumb;
        RECT channel;
    };
    const Case cases[] = {
        {0, RECT{10, 10, 210, 40}, 0, RECT{3, 2, 14, 22}, RECT{8, 10, 192, 14}},
        {0, RECT{10, 10, 210, 40}, 50, RECT{95, 2, 106, 22}, RECT{8, 10, 192, 14}},
        {0, RECT{10, 10, 210, 40}, 100, RECT{186, 2, 197, 22}, RECT{8, 10, 192, 14}},
        {TBS_TOP, RECT{10, 10, 210, 40}, 0, RECT{3, 7, 14, 27}, RECT{8, 15, 192, 19}},
        {TBS_BOTH, RECT{10, 10, 210, 50}, 0, RECT{3, 7, 14, 27}, RECT{8, 15, 192, 19}},
        {TBS_NOTICKS, RECT{10, 10, 210, 40}, 0, RECT{3, 2, 14, 22}, RECT{8, 10, 192, 14}},
        {0, RECT{10, 10, 210, 26}, 0, RECT{3, 2, 14, 10}, RECT{8, 4, 192, 8}},
        {TBS_ENABLESELRANGE, RECT{10, 10, 210, 40}, 0, RECT{3, 2, 14, 22}, RECT{8, 8, 192, 16}},
        // Vertical: the channel comes back in the horizontal form, x and y exchanged.
        {TBS_VERT, RECT{10, 10, 40, 210}, 0, RECT{2, 3, 22, 14}, RECT{8, 10, 192, 14}},
        {TBS_VERT, RECT{10, 10, 40, 210}, 100, RECT{2, 186, 22, 197}, RECT{8, 10, 192, 14}},
        {TBS_VERT | TBS_LEFT, RECT{10, 10, 40, 210}, 0, RECT{7, 3, 27, 14}, RECT{8, 15, 192, 19}},
    };
    // Each case gets its own bar so the style and position of one case do not affect the next.
    for (const Case& c : cases) {
        HWND bar = Bar(c.style, c.window);
        SendMessageA(bar, TBM_SETPOS, TRUE, c.pos);
        EXPECT_EQ(Show(ThumbOf(bar)), Show(c.thumb)) << "thumb, style " << c.style << " pos " << c.pos;
        EXPECT_EQ(Show(ChannelOf(bar)), Show(c.channel)) << "channel, style " << c.style;
        DestroyWindow(bar);
    }
}

// TBM_SETTHUMBLENGTH is ignored unless the bar has TBS_FIXEDLENGTH: the free bar keeps 20.
TEST_F(TrackbarTest, ThumbLengthIsSetOnlyWhenFixed) {
    HWND free = Bar();
    SendMessageA(free, TBM_SETTHUMBLENGTH, 10, 0);
    EXPECT_EQ(SendMessageA(free, TBM_GETTHUMBLENGTH, 0, 0), 20);
    HWND fixed = Bar(TBS_FIXEDLENGTH);
    SendMessageA(fixed, TBM_SETTHUMBLENGTH, 10, 0);
    EXPECT_EQ(SendMessageA(fixed, TBM_GETTHUMBLENGTH, 0, 0), 10);
    // With the length 10 the thumb spans y 2 to 12 instead of 2 to 22.
    EXPECT_EQ(Show(ThumbOf(fixed)), Show(RECT{3, 2, 14, 12}));
}

// Each key sends its movement request then TB_ENDTRACK, both with position 0, even when the thumb
// cannot move.
TEST_F(TrackbarTest, KeysMoveTheThumbAndEndEachMove) {
    struct Case {
        BYTE key;
        WORD code;
        int pos;
    };
    // From 50, one after the other.
    const Case cases[] = {
        {VK_RIGHT, TB_LINEDOWN, 51}, {VK_LEFT, TB_LINEUP, 50},  {VK_DOWN, TB_LINEDOWN, 51},
        {VK_UP, TB_LINEUP, 50},      {VK_NEXT, TB_PAGEDOWN, 70}, {VK_PRIOR, TB_PAGEUP, 50},
        {VK_END, TB_BOTTOM, 100},    {VK_RIGHT, TB_LINEDOWN, 100}, {VK_HOME, TB_TOP, 0},
        {VK_PRIOR, TB_PAGEUP, 0},
    };
    HWND bar = Bar();
    // The thumb starts mid-range so both line directions can move it.
    SendMessageA(bar, TBM_SETPOS, TRUE, 50);
    SetFocus(bar);
    Pump();
    for (const Case& c : cases) {
        // The list is emptied per key so each comparison sees one key's requests only.
        s_requests.clear();
        user::PressKey(c.key);
        Pump();
        std::vector<Request> expected{{WM_HSCROLL, c.code, 0}, {WM_HSCROLL, TB_ENDTRACK, 0}};
        EXPECT_EQ(s_requests, expected) << "key " << int(c.key) << ": got " << Describe(s_requests);
        EXPECT_EQ(Pos(bar), c.pos) << "key " << int(c.key);
    }
}

// A vertical bar reports the same codes through WM_VSCROLL.
TEST_F(TrackbarTest, VerticalBarReportsThroughVScroll) {
    HWND bar = Bar(TBS_VERT, RECT{10, 10, 40, 210});
    SetFocus(bar);
    user::PressKey(VK_DOWN);
    Pump();
    std::vector<Request> expected{{WM_VSCROLL, TB_LINEDOWN, 0}, {WM_VSCROLL, TB_ENDTRACK, 0}};
    EXPECT_EQ(s_requests, expected) << Describe(s_requests);
}

// A click on the channel beside the thumb pages one step towards the click.
TEST_F(TrackbarTest, ClickOnTheChannelPagesTowardsIt) {
    HWND bar = Bar();
    SendMessageA(bar, TBM_SETPOS, TRUE, 50);
    // At 50 the thumb spans x 95 to 106, so x 150 pages down to 70; x 20 is then left of the thumb
    // and pages back up to 50.
    user::ClickAt(bar, POINT{150, 12});
    user::ClickAt(bar, POINT{20, 12});
    Pump();
    std::vector<Request> expected{{WM_HSCROLL, TB_PAGEDOWN, 0},
                                  {WM_HSCROLL, TB_ENDTRACK, 0},
                                  {WM_HSCROLL, TB_PAGEUP, 0},
                                  {WM_HSCROLL, TB_ENDTRACK, 0}};
    EXPECT_EQ(s_requests, expected) << Describe(s_requests);
    EXPECT_EQ(Pos(bar), 50);
    EXPECT_EQ(GetFocus(), bar) << "a click takes the focus";
}

// Holding the button on the channel pages once at once, again after 400 ms and then every 100 ms,
// until the thumb covers the pointer.
TEST_F(TrackbarTest, HeldClickPagesUntilTheThumbReachesThePointer) {
    HWND bar = Bar();
    POINT target = user::ScreenPointOf(bar, POINT{150, 12});
    user::InjectMouseMove(target);
    user::InjectMouseButton(WM_LBUTTONDOWN, target);
    Pump();
    // The press alone moves 0 to 20.
    EXPECT_EQ(Pos(bar), 20);
    clock::Advance(400);
    Pump();
    // After 400 ms the first repeat gives 40.
    EXPECT_EQ(Pos(bar), 40);
    for (int i = 0; i < 4; ++i) {
        clock::Advance(100);
        Pump();
    }
    // The four 100 ms steps page to 60 and 80; at 80 the thumb is under x 150, so the last two
    // steps page no further.
    EXPECT_EQ(Pos(bar), 80) << "the thumb under the pointer stops the paging";
    user::InjectMouseButton(WM_LBUTTONUP, target);
    Pump();
    // Four TB_PAGEDOWN requests, for 20, 40, 60 and 80, then TB_ENDTRACK on release.
    std::vector<Request> expected(4, Request{WM_HSCROLL, TB_PAGEDOWN, 0});
    expected.push_back(Request{WM_HSCROLL, TB_ENDTRACK, 0});
    EXPECT_EQ(s_requests, expected) << Describe(s_requests);
}

// Dragging sends TB_THUMBTRACK with the live position for each move, then TB_THUMBPOSITION with
// the final position and TB_ENDTRACK on release.
TEST_F(TrackbarTest, DraggingTheThumbTracksThenReportsItsPosition) {
    HWND bar = Bar();
    // x 8 is inside the thumb at 0; along the 184-pixel channel from x 8, x 54 is 46 / 184 of the
    // range, 25, and x 100 is 92 / 184, 50.
    for (POINT p : {POINT{8, 12}, POINT{54, 12}, POINT{100, 12}}) {
        POINT screen = user::ScreenPointOf(bar, p);
        user::InjectMouseMove(screen);
        // The button goes down only at the first point, after the move, so the press lands on the
        // thumb.
        if (p.x == 8)
            user::InjectMouseButton(WM_LBUTTONDOWN, screen);
        Pump();
    }
    user::InjectMouseButton(WM_LBUTTONUP, user::ScreenPointOf(bar, POINT{100, 12}));
    Pump();
    std::vector<Request> expected{{WM_HSCROLL, TB_THUMBTRACK, 25},
                                  {WM_HSCROLL, TB_THUMBTRACK, 50},
                                  {WM_HSCROLL, TB_THUMBPOSITION, 50},
                                  {WM_HSCROLL, TB_ENDTRACK, 0}};
    EXPECT_EQ(s_requests, expected) << Describe(s_requests);
    EXPECT_EQ(Pos(bar), 50);
}

// A drag far past the channel's right end clamps the position to 100.
TEST_F(TrackbarTest, DraggingPastTheEndStopsAtTheMaximum) {
    HWND bar = Bar();
    user::DragFromTo(bar, POINT{8, 12}, POINT{400, 12});
    Pump();
    EXPECT_EQ(Pos(bar), 100);
    ASSERT_GE(s_requests.size(), 2u);
    // The request before the last, which the earlier test shows is TB_ENDTRACK, carries the
    // clamped final position.
    EXPECT_EQ(s_requests[s_requests.size() - 2], (Request{WM_HSCROLL, TB_THUMBPOSITION, 100}));
}

// Default style: a thumb pointing down toward the ticks below, a sunken channel and only the two
// end ticks.
TEST_F(TrackbarTest, PaintsAPointedThumbOverASunkenChannelWithTicks) {
    HWND bar = Bar();
    UpdateWindow(bar);
    HDC dc = GetDC(bar);
    // Thumb (3,2)-(14,22), channel (8,10)-(192,14), ticks from y 24 to 27.
    EXPECT_EQ(GetPixel(dc, 8, 10), GetSysColor(COLOR_BTNFACE)) << "inside the thumb";
    EXPECT_EQ(GetPixel(dc, 3, 8), GetSysColor(COLOR_BTNHIGHLIGHT)) << "thumb's left edge";
    EXPECT_EQ(GetPixel(dc, 8, 2), GetSysColor(COLOR_BTNHIGHLIGHT)) << "thumb's top edge";
    EXPECT_EQ(GetPixel(dc, 13, 8), GetSysColor(COLOR_3DDKSHADOW)) << "thumb's right edge";
    // Beside the thumb's point the background shows through.
    EXPECT_EQ(GetPixel(dc, 3, 20), GetSysColor(COLOR_BTNFACE)) << "beside the point: background";
    // The sunken channel has the shadow on its top row and the highlight on its bottom row, y 13.
    EXPECT_EQ(GetPixel(dc, 100, 10), GetSysColor(COLOR_BTNSHADOW)) << "channel's top edge";
    EXPECT_EQ(GetPixel(dc, 100, 13), GetSysColor(COLOR_BTNHIGHLIGHT)) << "channel's bottom edge";
    EXPECT_EQ(GetPixel(dc, 8, 24), GetSysColor(COLOR_BTNTEXT)) << "first tick";
    EXPECT_EQ(GetPixel(dc, 191, 26), GetSysColor(COLOR_BTNTEXT)) << "last tick";
    // Without TBS_AUTOTICKS only the end ticks, at x 8 and 191, are drawn.
    EXPECT_EQ(GetPixel(dc, 100, 25), GetSysColor(COLOR_BTNFACE)) << "no tick in between";
    ReleaseDC(bar, dc);
}

// Each case paints a fresh bar and checks one pixel against a system colour.
TEST_F(TrackbarTest, ThumbShapesFollowTheTickSide) {
    struct Case {
        DWORD style;
        RECT window;
        POINT at;
        int sysColor;
        const char* what;
    };
    const Case cases[] = {
        // TBS_BOTH: a raised block at (3,7)-(14,27), ticks above and below.
        {TBS_BOTH, RECT{10, 10, 210, 50}, POINT{4, 15}, COLOR_BTNHIGHLIGHT, "block's inner left edge"},
        {TBS_BOTH, RECT{10, 10, 210, 50}, POINT{12, 15}, COLOR_BTNSHADOW, "block's inner right edge"},
        {TBS_BOTH, RECT{10, 10, 210, 50}, POINT{13, 15}, COLOR_3DDKSHADOW, "block's outer right edge"},
        {TBS_BOTH, RECT{10, 10, 210, 50}, POINT{13, 26}, COLOR_3DDKSHADOW, "block's square corner"},
        {TBS_BOTH, RECT{10, 10, 210, 50}, POINT{8, 4}, COLOR_BTNTEXT, "tick above"},
        {TBS_BOTH, RECT{10, 10, 210, 50}, POINT{8, 30}, COLOR_BTNTEXT, "tick below"},
        // Pointing up: thumb (3,7)-(14,27), the point at the top.
        {TBS_TOP, RECT{10, 10, 210, 40}, POINT{3, 7}, COLOR_BTNFACE, "beside the point"},
        {TBS_TOP, RECT{10, 10, 210, 40}, POINT{3, 20}, COLOR_BTNHIGHLIGHT, "left edge"},
        {TBS_TOP, RECT{10, 10, 210, 40}, POINT{8, 26}, COLOR_3DDKSHADOW, "bottom edge"},
        // Vertical, pointing right: thumb (2,3)-(22,14).
        {TBS_VERT, RECT{10, 10, 40, 210}, POINT{8, 3}, COLOR_BTNHIGHLIGHT, "top edge"},
        {TBS_VERT, RECT{10, 10, 40, 210}, POINT{8, 13}, COLOR_3DDKSHADOW, "bottom edge"},
        {TBS_VERT, RECT{10, 10, 40, 210}, POINT{20, 3}, COLOR_BTNFACE, "beside the point"},
        {TBS_VERT, RECT{10, 10, 40, 210}, POINT{25, 8}, COLOR_BTNTEXT, "first tick, at the right"},
    };
    // One bar per case, destroyed after its pixel is read, so cases do not share paint.
    for (const Case& c : cases) {
        HWND bar = Bar(c.style, c.window);
        UpdateWindow(bar);
        HDC dc = GetDC(bar);
        EXPECT_EQ(GetPixel(dc, c.at.x, c.at.y), GetSysColor(c.sysColor))
            << c.what << " at (" << c.at.x << "," << c.at.y << "), style " << c.style;
        ReleaseDC(bar, dc);
        DestroyWindow(bar);
    }
}

// The focus frame is dotted, so of two neighbouring pixels on the top row at least one must differ
// from the face; a single pixel could fall on a gap.
TEST_F(TrackbarTest, FocusedTrackbarShowsTheFocusRectangle) {
    HWND bar = Bar();
    SetFocus(bar);
    UpdateWindow(bar);
    HDC dc = GetDC(bar);
    bool dotted = GetPixel(dc, 100, 0) != GetSysColor(COLOR_BTNFACE) || GetPixel(dc, 101, 0) != GetSysColor(COLOR_BTNFACE);
    EXPECT_TRUE(dotted) << "the dotted frame on the top row";
    ReleaseDC(bar, dc);
    // Moving the focus to the parent must erase the frame: both pixels are the face again.
    SetFocus(m_parent);
    UpdateWindow(bar);
    dc = GetDC(bar);
    EXPECT_EQ(GetPixel(dc, 100, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetPixel(dc, 101, 0), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(bar, dc);
}

// With TBS_NOTHUMB the pixel that is the thumb's left edge in the default bar shows plain face.
TEST_F(TrackbarTest, NoThumbLeavesTheChannelBare) {
    HWND bar = Bar(TBS_NOTHUMB);
    UpdateWindow(bar);
    HDC dc = GetDC(bar);
    EXPECT_EQ(GetPixel(dc, 3, 8), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(bar, dc);
}

TEST_F(TrackbarTest, SelectedRangeIsHighlightedInTheChannel) {
    HWND bar = Bar(TBS_ENABLESELRANGE);
    // The thumb is moved to 100, out of the way, so the pixels checked lie on the channel alone.
    SendMessageA(bar, TBM_SETPOS, TRUE, 100);
    SendMessageA(bar, TBM_SETSEL, TRUE, MAKELONG(20, 60));
    UpdateWindow(bar);
    HDC dc = GetDC(bar);
    // Channel (8,8)-(192,16); 40 sits at pixel 81, 80 at pixel 154.
    EXPECT_EQ(GetPixel(dc, 81, 12), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 154, 12), GetSysColor(COLOR_BTNHIGHLIGHT));
    ReleaseDC(bar, dc);
}

// TBM_SETBUDDY with TRUE sets the buddy before the bar and FALSE the one after; each is moved to
// touch the bar's end and centred on its height.
TEST_F(TrackbarTest, BuddiesSitAtEitherEnd) {
    HWND bar = Bar(0, RECT{100, 100, 300, 130});
    HWND left = Create(WC_STATIC, "0", 0, RECT{0, 0, 40, 20}, 8);
    HWND right = Create(WC_STATIC, "100", 0, RECT{0, 0, 30, 10}, 9);
    // Each first call answers 0, there being no previous buddy on that side.
    EXPECT_EQ(SendMessageA(bar, TBM_SETBUDDY, TRUE, reinterpret_cast<LPARAM>(left)), 0);
    EXPECT_EQ(SendMessageA(bar, TBM_SETBUDDY, FALSE, reinterpret_cast<LPARAM>(right)), 0);
    EXPECT_EQ(SendMessageA(bar, TBM_GETBUDDY, TRUE, 0), reinterpret_cast<LRESULT>(left));
    EXPECT_EQ(SendMessageA(bar, TBM_GETBUDDY, FALSE, 0), reinterpret_cast<LRESULT>(right));
    RECT barRect{};
    RECT leftRect{};
    RECT rightRect{};
    GetWindowRect(bar, &barRect);
    GetWindowRect(left, &leftRect);
    GetWindowRect(right, &rightRect);
    EXPECT_EQ(leftRect.right, barRect.left);
    // The bar is 30 high: the 20-high left buddy sits (30 - 20) / 2 = 5 down, the 10-high right
    // one (30 - 10) / 2 = 10 down.
    EXPECT_EQ(leftRect.top, barRect.top + 5);
    EXPECT_EQ(rightRect.left, barRect.right);
    EXPECT_EQ(rightRect.top, barRect.top + 10);
    // Replacing the left buddy with 0 answers the previous one.
    EXPECT_EQ(SendMessageA(bar, TBM_SETBUDDY, TRUE, 0), reinterpret_cast<LRESULT>(left))
        << "TBM_SETBUDDY must return the previous buddy";
}

}  // namespace
}  // namespace corvale::controls::testing
