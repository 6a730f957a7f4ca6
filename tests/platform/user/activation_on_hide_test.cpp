// Hiding the active window through ShowWindow hands the activation to the next
// top-level window of the thread; SetWindowPos(SWP_HIDEWINDOW) hides it and leaves it
// the active window, with no WM_SHOWWINDOW.
#include "platform/user/window_pos.h"

#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

class ActivationOnHideTest : public WindowTest {};

// Keeps only show and activation messages, so the comparison ignores the other traffic a hide
// produces.
std::vector<SpyMessage> ActivationMessages(const MessageSpy& spy) {
    std::vector<SpyMessage> kept;
    for (const SpyMessage& m : spy.Messages())
        if (m.message == WM_NCACTIVATE || m.message == WM_ACTIVATE || m.message == WM_SHOWWINDOW)
            kept.push_back(m);
    return kept;
}

TEST_F(ActivationOnHideTest, OnlyShowWindowHandsTheActivationOn) {
    struct Case {
        const char* name;
        void (*hide)(HWND);
        bool handsOn;
    } const cases[] = {
        {"ShowWindow(SW_HIDE)", [](HWND h) { ShowWindow(h, SW_HIDE); }, true},
        {"SW_MINIMIZE", [](HWND h) { ShowWindow(h, SW_MINIMIZE); }, true},
        {"SetWindowPos(SWP_HIDEWINDOW)",
         [](HWND h) {
             SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
         },
         false},
        {"SetWindowPos(SWP_HIDEWINDOW | SWP_NOACTIVATE)",
         [](HWND h) {
             SetWindowPos(h, nullptr, 0, 0, 0, 0,
                          SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         false},
    };
    // Each case makes a fresh pair of windows. `active` is made last and must be the active window
    // once the queue is pumped.
    for (const Case& c : cases) {
        HWND next = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 300});
        HWND active = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{400, 0, 700, 300});
        // Pumping lets the activation from creation settle before the spy starts.
        Pump();
        ASSERT_EQ(GetActiveWindow(), active) << c.name;
        MessageSpy spy;
        spy.Watch(next);
        spy.Watch(active);
        c.hide(active);
        // A minimised window may still be visible as an icon, so this fails only for a window that
        // is visible and not iconic.
        EXPECT_FALSE(IsWindowVisible(active) && !IsIconic(active)) << c.name;
        std::vector<ExpectedMessage> expected;
        if (c.handsOn) {
            EXPECT_EQ(GetActiveWindow(), next) << c.name;
            EXPECT_EQ(GetFocus(), next) << c.name;
            // SW_MINIMIZE leaves the window iconic, and then no WM_SHOWWINDOW is expected; SW_HIDE
            // sends WM_SHOWWINDOW with FALSE first.
            if (!IsIconic(active))
                expected.push_back({WM_SHOWWINDOW, kSpySent, FALSE, std::nullopt, active});
            // The old window is deactivated, first non-client then WM_ACTIVATE, before `next` gets
            // NCACTIVATE TRUE and then WA_ACTIVE.
            expected.push_back({WM_NCACTIVATE, kSpySent, FALSE, std::nullopt, active});
            expected.push_back({WM_ACTIVATE, kSpySent, std::nullopt, std::nullopt, active});
            expected.push_back({WM_NCACTIVATE, kSpySent, TRUE, std::nullopt, next});
            expected.push_back({WM_ACTIVATE, kSpySent, WA_ACTIVE, std::nullopt, next});
        } else {
            // For both SetWindowPos cases `expected` stays empty, so the spy must record no
            // WM_SHOWWINDOW and no activation message.
            EXPECT_EQ(GetActiveWindow(), active) << c.name << ": the hidden window stays active";
        }
        // An empty string from CompareMessages means the lists match.
        EXPECT_EQ(CompareMessages(ActivationMessages(spy), expected), "") << c.name;
        DestroyWindow(active);
        DestroyWindow(next);
        // Pumping after the destroys clears their messages before the next case creates windows.
        Pump();
    }
}

TEST_F(ActivationOnHideTest, HidingAnInactiveWindowLeavesTheActivationAlone) {
    HWND inactive = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 300});
    HWND active = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{400, 0, 700, 300});
    Pump();
    MessageSpy spy;
    spy.Watch(active);
    // Only `active` is spied on, and hiding the other window must send it nothing at all.
    SetWindowPos(inactive, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_TRUE(spy.Messages().empty()) << "the active window hears nothing";
}

TEST_F(ActivationOnHideTest, HidingTheLastVisibleWindowLeavesNoneActive) {
    // Made without WS_VISIBLE. Once `only` is hidden, no visible top-level window is left to take
    // the activation.
    HWND hidden = CreateTopLevel(WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 300});
    HWND only = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{400, 0, 700, 300});
    Pump();
    ShowWindow(only, SW_HIDE);
    // `hidden` is streamed only to name it in a failure message.
    EXPECT_EQ(GetActiveWindow(), nullptr) << "a hidden window is never activated: " << hidden;
}

} // namespace
} // namespace corvale::user::testing
