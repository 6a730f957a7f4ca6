#include "platform/user/scrollbar.h"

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
    for (const Case& c : cases) {
        SCROLLINFO si{kScrollInfoSize, SIF_ALL, c.min, c.max, c.page, c.pos, 0};
        EXPECT_EQ(SetScrollInfo(h, SB_VERT, &si, FALSE), c.expected);
        SCROLLINFO got{kScrollInfoSize, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &got));
        EXPECT_EQ(got.nPos, c.expected);
        EXPECT_EQ(got.nTrackPos, c.expected);
        EXPECT_EQ(got.nPage, c.page);
    }
}

TEST_F(ScrollBarTest, BarAppearsOnlyWhenNeeded) {
    HWND h = CreateTopLevel(WS_POPUP, RECT{0, 0, 200, 200});
    RECT client;
    SCROLLINFO si{kScrollInfoSize, SIF_RANGE | SIF_PAGE, 0, 99, 50, 0, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 200 - 16);
    EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL);
    si.nPage = 100;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 200) << "a page as large as the range needs no bar";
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
    POINT down{190, 195};  // the down arrow
    InjectMouseMove(down);
    InjectMouseButton(WM_LBUTTONDOWN, down);
    InjectMouseButton(WM_LBUTTONUP, down);
    Pump();
    std::vector<ExpectedMessage> expected = {{WM_VSCROLL, kSpySent | kSpyDefWindowProc, SB_LINEDOWN},
                                             {WM_VSCROLL, kSpySent | kSpyDefWindowProc, SB_ENDSCROLL}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
}

}  // namespace
}  // namespace corvale::user::testing
