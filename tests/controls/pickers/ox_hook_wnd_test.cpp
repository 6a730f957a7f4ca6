/*
 * Tests the window subclassing hook against a plain child window whose own procedure, WatchedProc,
 * logs every message it gets into global variables. NamedHook records its name for WM_APP + 1 and
 * then passes the message on. The order of names in g_seen therefore shows the order in which the
 * chained hooks and the window itself see a message. SetUp clears the globals and makes a fresh
 * watched window for each test. The shared COXHookWndMap is expected to hold nothing for the
 * window once every hook is gone. The tests cover chaining, unhooking, teardown when the window is
 * destroyed, Default, and mouse enter and leave tracking.
 */
#include "controls/pickers/ox_hook_wnd.h"

#include <string>
#include <vector>

#include "tests/controls/parent_window_fixture.h"

namespace {

std::vector<std::string> g_seen;
std::vector<UINT> g_windowMessages;
bool g_ownProcAtNcDestroy = false;

LRESULT CALLBACK WatchedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    g_windowMessages.push_back(msg);
    // Records whether the window's procedure is WatchedProc again at the moment WM_NCDESTROY
    // arrives, meaning every hook has already given it back.
    if (msg == WM_NCDESTROY)
        g_ownProcAtNcDestroy = ::GetWindowLongPtr(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WatchedProc);
    if (msg == WM_APP + 1)
        g_seen.push_back("window");
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class NamedHook : public COXHookWnd {
public:
    explicit NamedHook(std::string name) : m_name(std::move(name)) {}
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_APP + 1)
            g_seen.push_back(m_name);
        // Calling the base passes the message to the next hook or to the window. Without this
        // call, the chain would stop here.
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    }

private:
    std::string m_name;
};

class OXHookWndTest : public corvale::test::ParentWindowTest {
protected:
    void SetUp() override {
        ParentWindowTest::SetUp();
        g_seen.clear();
        g_windowMessages.clear();
        g_ownProcAtNcDestroy = false;
        WNDCLASSA wc{};
        wc.lpfnWndProc = WatchedProc;
        wc.lpszClassName = "HookWndTestWatched";
        // On later tests the class already exists, so this call fails and the existing class is
        // used. The result is ignored so that repeated setups still create the window.
        RegisterClassA(&wc);
        watched = CreateWindowExA(0, "HookWndTestWatched", "", WS_CHILD | WS_VISIBLE, 50, 50, 100, 80, m_parent,
                                  nullptr, nullptr, nullptr);
    }
    std::vector<std::string> Send() {
        // Clears first and sends synchronously, so the returned list holds only what this one
        // message produced.
        g_seen.clear();
        ::SendMessage(watched, WM_APP + 1, 0, 0);
        return g_seen;
    }
    size_t Count(UINT message) const {
        size_t n = 0;
        for (UINT m : g_windowMessages)
            n += m == message;
        return n;
    }

    HWND watched = nullptr;
};

TEST_F(OXHookWndTest, LaterHooksSeeMessagesFirst) {
    NamedHook first("first"), second("second");
    ASSERT_TRUE(first.HookWindow(watched));
    ASSERT_TRUE(second.HookWindow(watched));
    // The hook installed last sees the message first, then the earlier hook, then the window.
    EXPECT_EQ((std::vector<std::string>{"second", "first", "window"}), Send());
    first.UnhookWindow();
    EXPECT_EQ((std::vector<std::string>{"second", "window"}), Send()) << "the chain works without the first";
    // With the second hook still installed, the window's procedure is not yet WatchedProc.
    EXPECT_NE(::GetWindowLongPtr(watched, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&WatchedProc));
    second.UnhookWindow();
    EXPECT_EQ(::GetWindowLongPtr(watched, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&WatchedProc))
        << "the last hook gives the procedure back";
    EXPECT_EQ((std::vector<std::string>{"window"}), Send());
    EXPECT_EQ(nullptr, COXHookWndMap::Instance().Lookup(watched));
}

TEST_F(OXHookWndTest, DestroyingTheWindowUnhooksAll) {
    NamedHook first("first"), second("second");
    first.HookWindow(watched);
    second.HookWindow(watched);
    ::DestroyWindow(watched);
    EXPECT_TRUE(g_ownProcAtNcDestroy) << "the window's own procedure is back before WM_NCDESTROY reaches it";
    // WM_NCDESTROY reaches the window exactly once, so the hooks do not deliver it a second time.
    EXPECT_EQ(1u, Count(WM_NCDESTROY));
    EXPECT_FALSE(first.IsHooked());
    EXPECT_FALSE(second.IsHooked());
    EXPECT_EQ(nullptr, COXHookWndMap::Instance().Lookup(watched));
}

TEST_F(OXHookWndTest, DefaultPassesTheCurrentMessageOn) {
    class Swallowing : public COXHookWnd {
    public:
        LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
            if (msg == WM_APP + 1)
                return Default() + 1;
            return COXHookWnd::WindowProc(msg, wParam, lParam);
        }
    } hook;
    hook.HookWindow(watched);
    g_seen.clear();
    EXPECT_EQ(1, ::SendMessage(watched, WM_APP + 1, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"window"}), g_seen);
}

TEST_F(OXHookWndTest, TrackingPostsEnterAndLeaveOnce) {
    COXHookWnd hook;
    // With no window hooked, tracking cannot start.
    EXPECT_FALSE(hook.StartMouseTracking()) << "nothing hooked";
    hook.HookWindow(watched);
    ASSERT_TRUE(hook.StartMouseTracking());
    corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(watched, CPoint(10, 10)));
    Pump();
    corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(watched, CPoint(20, 20)));
    Pump();
    // Gives the hook time to post its notices. They are counted in g_windowMessages, so they must
    // reach WatchedProc. Two moves inside the window should produce only one enter.
    Wait(100);
    EXPECT_EQ(1u, Count(WM_OX_MOUSEENTER));
    EXPECT_TRUE(hook.IsMouseInside());
    corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(m_parent, CPoint(400, 300)));
    Pump();
    Wait(100);
    Wait(100);
    // Leaving produces one leave and no second enter.
    EXPECT_EQ(1u, Count(WM_OX_MOUSELEAVE));
    EXPECT_EQ(1u, Count(WM_OX_MOUSEENTER));
    hook.UnhookWindow();
}

}  // namespace
