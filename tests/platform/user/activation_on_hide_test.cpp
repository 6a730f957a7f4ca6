// Hiding the active window hands the activation to the next top-level window of the
// thread, whichever call hides it; the thread is never left without an active window
// while one of its windows is visible.
#include "platform/user/window_pos.h"

#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

class ActivationOnHideTest : public WindowTest {};

TEST_F(ActivationOnHideTest, HidingTheActiveWindowActivatesTheNextOne) {
    struct Case {
        const char* name;
        void (*hide)(HWND);
    } const cases[] = {
        {"ShowWindow(SW_HIDE)", [](HWND h) { ShowWindow(h, SW_HIDE); }},
        {"SetWindowPos(SWP_HIDEWINDOW)",
         [](HWND h) { SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER); }},
        {"SetWindowPos(SWP_HIDEWINDOW | SWP_NOACTIVATE)",
         [](HWND h) {
             SetWindowPos(h, nullptr, 0, 0, 0, 0,
                          SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         }},
        {"SW_MINIMIZE", [](HWND h) { ShowWindow(h, SW_MINIMIZE); }},
    };
    for (const Case& c : cases) {
        HWND next = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 300});
        HWND active = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{400, 0, 700, 300});
        Pump();
        ASSERT_EQ(GetActiveWindow(), active) << c.name;
        MessageSpy spy;
        spy.Watch(next);
        spy.Watch(active);
        c.hide(active);
        EXPECT_EQ(GetActiveWindow(), next) << c.name;
        EXPECT_EQ(GetFocus(), next) << c.name;
        std::vector<SpyMessage> activation;
        for (const SpyMessage& m : spy.Messages())
            if (m.message == WM_NCACTIVATE || m.message == WM_ACTIVATE)
                activation.push_back(m);
        EXPECT_EQ(CompareMessages(activation, {{WM_NCACTIVATE, kSpySent, FALSE, std::nullopt, active},
                                               {WM_ACTIVATE, kSpySent, std::nullopt, std::nullopt, active},
                                               {WM_NCACTIVATE, kSpySent, TRUE, std::nullopt, next},
                                               {WM_ACTIVATE, kSpySent, WA_ACTIVE, std::nullopt, next}}),
                  "")
            << c.name;
        DestroyWindow(active);
        DestroyWindow(next);
        Pump();
    }
}

TEST_F(ActivationOnHideTest, HidingAnInactiveWindowLeavesTheActivationAlone) {
    HWND inactive = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 300, 300});
    HWND active = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{400, 0, 700, 300});
    Pump();
    MessageSpy spy;
    spy.Watch(active);
    SetWindowPos(inactive, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(GetActiveWindow(), active);
    EXPECT_TRUE(spy.Messages().empty()) << "the active window hears nothing";
}

TEST_F(ActivationOnHideTest, HidingTheLastVisibleWindowLeavesNoneActive) {
    HWND hidden = CreateTopLevel(WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 300});
    HWND only = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{400, 0, 700, 300});
    Pump();
    ShowWindow(only, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), nullptr) << "a hidden window is never activated: " << hidden;
}

}  // namespace
}  // namespace corvale::user::testing
