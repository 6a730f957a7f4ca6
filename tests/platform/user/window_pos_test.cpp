/*
 * Tests of window position behaviour: z-order among topmost, normal, owned and sibling windows,
 * the limits WM_GETMINMAXINFO puts on sizing and maximizing, full-screen restyling, the keyboard
 * move and size loops, deferred positions and maximized children. Each test builds its windows
 * through the WindowTest helpers or CreateWindowExA and checks results with the query calls. The
 * keyboard tests queue their keys with PressKey before sending WM_SYSCOMMAND, so the modal loop
 * finds them waiting and returns once Return or Escape is read.
 */
#include "platform/user/window_pos.h"

#include "platform/user/input_injection.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

class WindowPosTest : public WindowTest {};

// Both windows share the rectangle at the origin, so WindowFromPoint at (10,10) names whichever is
// higher in z-order; the later window stays under the topmost one until HWND_NOTOPMOST drops that
// flag.
TEST_F(WindowPosTest, TopmostWindowsStayAboveOthers) {
    HWND onTop = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    SetWindowPos(onTop, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(GetWindowLongA(onTop, GWL_EXSTYLE) & WS_EX_TOPMOST);
    HWND normal = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
    EXPECT_EQ(GetTopWindow(nullptr), onTop) << "a new window stays below the topmost group";
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), onTop);
    SetWindowPos(onTop, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    BringWindowToTop(normal);
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), normal);
}

// In parent coordinates lower spans 10..110 and upper 60..160, so they overlap on 60..110; inner
// lies inside lower and reaches into that overlap.
TEST_F(WindowPosTest, AChildRaisedOverASiblingRepaintsWhatTheSiblingCovered) {
    HWND parent = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
    HWND lower = CreateChild(parent, RECT{10, 10, 110, 110}, WS_CHILD | WS_VISIBLE, 1);
    HWND inner = CreateChild(lower, RECT{40, 40, 90, 90}, WS_CHILD | WS_VISIBLE, 3);
    HWND upper = CreateChild(parent, RECT{60, 60, 160, 160}, WS_CHILD | WS_VISIBLE, 2);
    // Raising upper first makes it cover lower, and PumpPending clears what creation left, so the
    // ASSERT starts from an empty update region.
    SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PumpPending();
    RECT update{};
    ASSERT_FALSE(GetUpdateRect(lower, &update, FALSE));

    // Raising lower exposes the overlap in its own client coordinates: 60-10=50 to 110-10=100 on
    // both axes, matching the expected rectangle; upper is now below and gains nothing.
    SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(GetUpdateRect(lower, &update, FALSE));
    EXPECT_EQ(update.left, 50);
    EXPECT_EQ(update.top, 50);
    EXPECT_EQ(update.right, 100);
    EXPECT_EQ(update.bottom, 100);
    EXPECT_TRUE(GetUpdateRect(inner, &update, FALSE)) << "its children under the sibling paint too";
    EXPECT_FALSE(GetUpdateRect(upper, &update, FALSE));
    PumpPending();

    // Raised again where it already is, nothing needs painting.
    SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetUpdateRect(lower, &update, FALSE));
}

// Sets fixed limits for every WM_GETMINMAXINFO and returns 0 without calling DefWindowProcA, so
// these values replace the defaults.
LRESULT CALLBACK LimitedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{300, 200};
        info->ptMaxTrackSize = POINT{600, 500};
        info->ptMaxSize = POINT{640, 480};
        info->ptMaxPosition = POINT{10, 20};
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(WindowPosTest, MinMaxInfoLimitsSizingAndMaximizing) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = LimitedProc;
    wc.lpszClassName = "CorvaleLimited";
    RegisterClassA(&wc);
    // Asked for 100x100 but widened to the 300 minimum track width.
    HWND h = CreateWindowExA(0, "CorvaleLimited", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    m_created.push_back(h);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right - r.left, 300) << "creation respects the minimum";
    // The requested 1000 height is clamped to the 500 maximum track height.
    SetWindowPos(h, nullptr, 0, 0, 1000, 1000, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.bottom - r.top, 500);
    // Maximizing places the window at ptMaxPosition (10,20) and uses ptMaxSize, so its width is
    // 640 even though the track limit is 600.
    ShowWindow(h, SW_SHOWMAXIMIZED);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, 640);
}

TEST_F(WindowPosTest, FullScreenWindowCoversTheScreenWithoutCaption) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Changing the style alone leaves the old frame until SWP_FRAMECHANGED makes the next call
    // recompute it; the expected 1280x1024 client area assumes a screen of that size.
    SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    SetWindowPos(h, HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), SWP_FRAMECHANGED);
    RECT client;
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 1280);
    EXPECT_EQ(client.bottom, 1024);
    // With no caption or border left, point (5,5) falls in the client area.
    EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(5, 5)), HTCLIENT);
}

TEST_F(WindowPosTest, KeyboardMovesTheWindowInTheMoveLoop) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300});
    Pump();
    // Each arrow step moves the window by 8 pixels, so one Right and one Down take (100,100) to
    // (108,108); Return ends the loop keeping the new place.
    PressKey(VK_RIGHT);
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    SendMessageA(h, WM_SYSCOMMAND, SC_MOVE, 0);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 108);
    EXPECT_EQ(r.top, 108);
    // This time the Left step is undone by Escape, leaving the left edge at 108.
    PressKey(VK_LEFT);
    PressKey(VK_ESCAPE);
    SendMessageA(h, WM_SYSCOMMAND, SC_MOVE, 0);
    GetWindowRect(h, &r);
    EXPECT_EQ(r.left, 108) << "Escape puts the window back";
}

TEST_F(WindowPosTest, DeferredPositionsApplyTogether) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE);
    HWND a = CreateChild(top, RECT{0, 0, 10, 10});
    HWND b = CreateChild(top, RECT{0, 0, 10, 10});
    // Positions are only queued between Begin and End; b's target (30,5) is in top's client
    // coordinates, hence ClientToScreen before comparing.
    HDWP d = BeginDeferWindowPos(2);
    d = DeferWindowPos(d, a, nullptr, 5, 5, 20, 20, SWP_NOZORDER);
    d = DeferWindowPos(d, b, nullptr, 30, 5, 20, 20, SWP_NOZORDER);
    RECT r;
    GetWindowRect(a, &r);
    EXPECT_EQ(r.right - r.left, 10) << "nothing moves before the end";
    ASSERT_TRUE(EndDeferWindowPos(d));
    GetWindowRect(b, &r);
    POINT p{30, 5};
    ClientToScreen(top, &p);
    EXPECT_EQ(r.left, p.x);
    EXPECT_EQ(r.right - r.left, 20);
}

TEST_F(WindowPosTest, ClickOnAChildNotifiesItsParents) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
    HWND child = CreateChild(top, RECT{10, 10, 60, 60});
    Pump();
    MessageSpy spy;
    spy.Watch(top);
    ClickAt(child, POINT{5, 5});
    Pump();
    // The child sits at (10,10), so the click at its (5,5) reaches the parent as (15,15); the
    // wParam packs WM_LBUTTONDOWN in the low word and 0 in the high word.
    std::vector<ExpectedMessage> expected = {{WM_PARENTNOTIFY, kSpySent, MAKEWPARAM(WM_LBUTTONDOWN, 0), MAKELPARAM(15, 15)}};
    std::vector<SpyMessage> notices;
    for (const SpyMessage& m : spy.Messages())
        if (m.message == WM_PARENTNOTIFY)
            notices.push_back(m);
    EXPECT_EQ(CompareMessages(notices, expected), "");
}

TEST_F(WindowPosTest, MaximizedChildFillsItsParent) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
    HWND child = CreateChild(top, RECT{10, 10, 60, 60}, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    ShowWindow(child, SW_MAXIMIZE);
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
}

}  // namespace
}  // namespace corvale::user::testing

namespace corvale::user::testing {
namespace {

TEST_F(WindowPosTest, KeyboardSizesTheWindowWithSizingNotices) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300});
    Pump();
    MessageSpy spy;
    spy.Watch(h);
    // The first Right only chooses the edge; the next two each add 8, giving 400+16=416, and only
    // those two steps send WM_SIZING, both with WMSZ_RIGHT.
    PressKey(VK_RIGHT);  // picks the right edge
    PressKey(VK_RIGHT);
    PressKey(VK_RIGHT);
    PressKey(VK_RETURN);
    SendMessageA(h, WM_SYSCOMMAND, SC_SIZE, 0);
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right, 416);
    EXPECT_EQ(r.left, 100);
    int sizing = 0;
    for (const SpyMessage& m : spy.Messages())
        if (m.message == WM_SIZING) {
            ++sizing;
            EXPECT_EQ(m.wParam, static_cast<WPARAM>(WMSZ_RIGHT));
        }
    EXPECT_EQ(sizing, 2);
}

}  // namespace
}  // namespace corvale::user::testing

namespace corvale::user::testing {
namespace {

TEST_F(WindowPosTest, OwnedWindowsStayAboveTheirOwner) {
    HWND owner = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    // Passing owner as the parent of a WS_POPUP makes it the owner, not a parent.
    HWND owned = CreateWindowExA(0, kPlainClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
    HWND other = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    // other, created last, starts on top; activating owner lifts both owner and its owned popup
    // above other, with owned directly above owner.
    EXPECT_EQ(GetTopWindow(nullptr), other);
    SetActiveWindow(owner);
    EXPECT_EQ(GetTopWindow(nullptr), owned);
    EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);
    EXPECT_EQ(GetWindow(owner, GW_HWNDNEXT), other);
}

}  // namespace
}  // namespace corvale::user::testing

namespace corvale::user::testing {
namespace {

TEST_F(WindowPosTest, OwnedPopupsHideAndReturnWithTheirMinimizedOwner) {
    HWND owner = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND floating = CreateWindowExA(0, kPlainClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
    HWND hidden = CreateWindowExA(0, kPlainClass, "", WS_POPUP, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
    MessageSpy spy;
    spy.Watch(floating);
    // Minimizing the owner hides its visible owned popup, whose first message is WM_SHOWWINDOW
    // with FALSE and SW_PARENTCLOSING; restoring shows it again but leaves the never-shown popup
    // hidden.
    ShowWindow(owner, SW_MINIMIZE);
    EXPECT_FALSE(IsWindowVisible(floating));
    ASSERT_FALSE(spy.Messages().empty());
    EXPECT_EQ(CompareMessages({spy.Messages().front()}, {{WM_SHOWWINDOW, kSpySent, FALSE, SW_PARENTCLOSING}}), "");
    ShowWindow(owner, SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(floating));
    EXPECT_FALSE(IsWindowVisible(hidden)) << "a popup hidden before stays hidden";
}

}  // namespace
}  // namespace corvale::user::testing
