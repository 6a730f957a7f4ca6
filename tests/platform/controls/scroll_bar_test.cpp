/*
 * These tests check the scroll bar control: arrow and page-area clicks, a held arrow repeating
 * under the test clock, thumb drags, and where a size box is placed. SetUp installs a parent
 * handler that appends the request code from each WM_VSCROLL or WM_HSCROLL to s_requests. The
 * tests then compare that sequence.
 */
#include "platform/controls/scroll_bar.h"

#include <algorithm>

#include "platform/core/clock.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class ScrollBarTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The request code is LOWORD(wParam). The handler answers 0 and consumes only scroll
        // messages.
        s_handler = [](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
            if (msg != WM_VSCROLL && msg != WM_HSCROLL)
                return false;
            s_requests.push_back(LOWORD(wParam));
            *result = 0;
            return true;
        };
        // s_requests is static and shared across tests, so it is cleared each time.
        s_requests.clear();
    }
    static std::vector<WORD> s_requests;
};
std::vector<WORD> ScrollBarTest::s_requests;

TEST_F(ScrollBarTest, ArrowAndPageClicksReportToTheParent) {
    HWND bar = Create(WC_SCROLLBAR, "", SBS_VERT, RECT{10, 10, 27, 210}, 5);
    // The range is 0..100, with a page of 10 and the position at 50.
    SCROLLINFO info{kScrollInfoSize, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 50, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50);
    // The bar is 200 high. y=3 hits the top arrow, y=196 the bottom arrow, and y=25 the page area
    // above the thumb at mid-range. Each click ends with SB_ENDSCROLL.
    user::ClickAt(bar, POINT{8, 3});
    user::ClickAt(bar, POINT{8, 196});
    user::ClickAt(bar, POINT{8, 25});
    Pump();
    std::vector<WORD> expected{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEUP, SB_ENDSCROLL};
    EXPECT_EQ(s_requests, expected);
}

TEST_F(ScrollBarTest, HeldArrowRepeats) {
    HWND bar = Create(WC_SCROLLBAR, "", SBS_VERT, RECT{10, 10, 27, 210}, 5);
    SCROLLINFO info{kScrollInfoSize, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 50, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    POINT arrow = user::ScreenPointOf(bar, POINT{8, 3});
    user::InjectMouseMove(arrow);
    user::InjectMouseButton(WM_LBUTTONDOWN, arrow);
    Pump();
    // The test clock is advanced while the button stays down, with a Pump after each step so timer
    // messages are handled. At least three SB_LINEUP must arrive before the release brings
    // SB_ENDSCROLL.
    clock::Advance(400 + 3 * 100 + 1);
    Pump();
    clock::Advance(100);
    Pump();
    user::InjectMouseButton(WM_LBUTTONUP, arrow);
    Pump();
    EXPECT_GE(std::count(s_requests.begin(), s_requests.end(), static_cast<WORD>(SB_LINEUP)), 3)
        << "the first line and the repeats";
    EXPECT_EQ(s_requests.back(), SB_ENDSCROLL);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
    HWND bar = Create(WC_SCROLLBAR, "", SBS_HORZ, RECT{10, 10, 210, 27}, 5);
    SCROLLINFO info{kScrollInfoSize, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 0, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    // With the position at 0, x=20 lies on the thumb at the left end. The drag must report
    // SB_THUMBTRACK first and end with SB_THUMBPOSITION and then SB_ENDSCROLL.
    user::DragFromTo(bar, POINT{20, 8}, POINT{120, 8});
    Pump();
    ASSERT_GE(s_requests.size(), 3u);
    EXPECT_EQ(s_requests[s_requests.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(s_requests.back(), SB_ENDSCROLL);
    EXPECT_EQ(s_requests.front(), SB_THUMBTRACK);
}

TEST_F(ScrollBarTest, SizeBoxTakesTheCornerOfItsRectangle) {
    HWND grip = Create(WC_SCROLLBAR, "", SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN, RECT{0, 0, 100, 100}, 5);
    RECT r{};
    GetWindowRect(grip, &r);
    // The grip takes the system scroll-bar sizes, not the 100x100 it was given. Its bottom-right
    // corner is then placed at that rectangle's corner, in the parent's client coordinates.
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYHSCROLL));
    POINT corner{r.right, r.bottom};
    ScreenToClient(m_parent, &corner);
    EXPECT_EQ(corner.x, 100);
    EXPECT_EQ(corner.y, 100);
}

}  // namespace
}  // namespace corvale::controls::testing
