// Accessibility events: what SetWinEventHook takes and refuses, which hooks an event
// reaches and with what, and where the window manager's own events fall among the
// messages of creation, showing, focus, renaming and destruction.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/process_api.h"
#include "platform/user/win_event.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

// One hook invocation as the collecting callback received it; the callback's final DWORD parameter
// is not kept.
struct Call {
    HWINEVENTHOOK hook;
    DWORD event;
    HWND hwnd;
    LONG idObject;
    LONG idChild;
    DWORD thread;
};

// g_calls is shared by every hook that uses Collect and is cleared in the fixture's SetUp. When
// g_unhookInside is set, it names a hook that the next callback removes from inside itself.
std::vector<Call> g_calls;
HWINEVENTHOOK g_unhookInside = nullptr;

void CALLBACK Collect(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD thread, DWORD) {
    g_calls.push_back(Call{hook, event, hwnd, idObject, idChild, thread});
    // The name is cleared after the first removal, so later callbacks do not unhook again.
    if (g_unhookInside) {
        UnhookWinEvent(g_unhookInside);
        g_unhookInside = nullptr;
    }
}

class WinEventTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_calls.clear();
        g_unhookInside = nullptr;
    }
    void TearDown() override {
        // Every hook made through Hook is removed here, including ones the test already removed;
        // unhooking those again just returns FALSE, as the first test shows.
        for (HWINEVENTHOOK h : m_hooks)
            UnhookWinEvent(h);
        WindowTest::TearDown();
    }
    // Wraps SetWinEventHook with no module, Collect as the procedure and process 0. A refused hook
    // comes back as nullptr and is not tracked.
    HWINEVENTHOOK Hook(DWORD low, DWORD high, DWORD flags = WINEVENT_OUTOFCONTEXT, DWORD thread = 0) {
        HWINEVENTHOOK h = SetWinEventHook(low, high, nullptr, Collect, 0, thread, flags);
        if (h)
            m_hooks.push_back(h);
        return h;
    }
    std::vector<HWINEVENTHOOK> m_hooks;
};

TEST_F(WinEventTest, SettingAHookRefusesWhatCannotWork) {
    EXPECT_EQ(SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, nullptr, 0, 0, WINEVENT_OUTOFCONTEXT), nullptr)
        << "no procedure";
    EXPECT_EQ(SetWinEventHook(EVENT_OBJECT_HIDE, EVENT_OBJECT_SHOW, nullptr, Collect, 0, 0, WINEVENT_OUTOFCONTEXT),
              nullptr)
        << "a reversed range";
    // A process id one above the current one is not this process, so the hook is refused.
    EXPECT_EQ(SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Collect, GetCurrentProcessId() + 1, 0,
                              WINEVENT_OUTOFCONTEXT),
              nullptr)
        << "another process";
    // Naming this process by its own id is accepted.
    HWINEVENTHOOK h = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Collect, GetCurrentProcessId(), 0,
                                      WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(h, nullptr) << "this process by its id";
    EXPECT_TRUE(UnhookWinEvent(h));
    EXPECT_FALSE(UnhookWinEvent(h)) << "a hook is removed once";
    EXPECT_FALSE(UnhookWinEvent(nullptr));
}

TEST_F(WinEventTest, AHookIsCalledAtTheEventWithItsWindowObjectChildAndThread) {
    HWND w = CreateTopLevel();
    HWINEVENTHOOK h = Hook(EVENT_MIN, EVENT_MAX);
    ASSERT_NE(h, nullptr);
    // OBJID_CLIENT and child id 3 must reach the hook unchanged, and the thread it reports must be
    // the one that raised the event.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, w, OBJID_CLIENT, 3);
    ASSERT_EQ(g_calls.size(), 1u) << "an out-of-context hook of this process is called before the call returns";
    EXPECT_EQ(g_calls[0].hook, h);
    EXPECT_EQ(g_calls[0].event, static_cast<DWORD>(EVENT_OBJECT_VALUECHANGE));
    EXPECT_EQ(g_calls[0].hwnd, w);
    EXPECT_EQ(g_calls[0].idObject, OBJID_CLIENT);
    EXPECT_EQ(g_calls[0].idChild, 3);
    EXPECT_EQ(g_calls[0].thread, GetCurrentThreadId());
}

TEST_F(WinEventTest, OnlyHooksWhoseRangeThreadAndFlagsTakeTheEventAreCalled) {
    struct Case {
        const char* name;
        DWORD low, high, flags;
        bool otherThread;
        std::vector<DWORD> seen;
    };
    // The five events raised in every case, in this order; each case's seen list is the part of
    // this sequence its hook must receive, in the same order.
    const std::vector<DWORD> fired = {EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, EVENT_OBJECT_HIDE, EVENT_OBJECT_FOCUS,
                                      EVENT_OBJECT_VALUECHANGE};
    // The range case shows that both ends count: SHOW, HIDE and FOCUS lie from EVENT_OBJECT_SHOW
    // to EVENT_OBJECT_FOCUS, while CREATE and VALUECHANGE fall outside. The two skipping cases
    // hear nothing because every event is raised on this thread in this process.
    const Case cases[] = {
        {"every event", EVENT_MIN, EVENT_MAX, WINEVENT_OUTOFCONTEXT, false, fired},
        {"a range, both ends included", EVENT_OBJECT_SHOW, EVENT_OBJECT_FOCUS, WINEVENT_OUTOFCONTEXT, false,
         {EVENT_OBJECT_SHOW, EVENT_OBJECT_HIDE, EVENT_OBJECT_FOCUS}},
        {"one event", EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, WINEVENT_INCONTEXT, false,
         {EVENT_OBJECT_VALUECHANGE}},
        {"skipping its own thread", EVENT_MIN, EVENT_MAX, WINEVENT_SKIPOWNTHREAD, false, {}},
        {"skipping its own process", EVENT_MIN, EVENT_MAX, WINEVENT_SKIPOWNPROCESS, false, {}},
        {"another thread's events", EVENT_MIN, EVENT_MAX, WINEVENT_OUTOFCONTEXT, true, {}},
    };
    HWND w = CreateTopLevel();
    for (const Case& c : cases) {
        g_calls.clear();
        // A thread id one above the caller's differs from the caller's, so events raised here do
        // not match the hook.
        HWINEVENTHOOK h = Hook(c.low, c.high, c.flags, c.otherThread ? GetCurrentThreadId() + 1 : 0);
        ASSERT_NE(h, nullptr) << c.name;
        for (DWORD e : fired)
            NotifyWinEvent(e, w, OBJID_WINDOW, CHILDID_SELF);
        std::vector<DWORD> seen;
        for (const Call& call : g_calls)
            seen.push_back(call.event);
        EXPECT_EQ(seen, c.seen) << c.name;
        // Each case unhooks its own hook before the next, so only one hook hears each round;
        // TearDown's second unhook of it then fails harmlessly.
        UnhookWinEvent(h);
    }
}

TEST_F(WinEventTest, AnUnhookedHookHearsNothingMoreEvenWhenItUnhooksItself) {
    HWND w = CreateTopLevel();
    HWINEVENTHOOK h = Hook(EVENT_MIN, EVENT_MAX);
    // The first callback removes h from inside itself, so the second event must not reach it.
    g_unhookInside = h;
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, w, OBJID_WINDOW, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, w, OBJID_WINDOW, CHILDID_SELF);
    EXPECT_EQ(g_calls.size(), 1u) << "the call that unhooked it is the last";
    // The hook already removed itself, so removing it again fails.
    EXPECT_FALSE(UnhookWinEvent(h));
}

// The window manager's sequences, with its events in the recording.
class WinEventSequenceTest : public WindowTest {
protected:
    // Keeps every recorded win event and the listed window messages, and drops the rest of the
    // creation, painting and activation traffic.
    static bool Kept(const SpyMessage& m) {
        static const UINT kept[] = {WM_CREATE,   WM_SHOWWINDOW, WM_WINDOWPOSCHANGED, WM_SETFOCUS,
                                    WM_KILLFOCUS, WM_SETTEXT,   WM_DESTROY,          WM_NCDESTROY};
        return (m.flags & kSpyWinEvent) || std::find(std::begin(kept), std::end(kept), m.message) != std::end(kept);
    }
    static std::vector<SpyMessage> Filtered(const MessageSpy& spy) {
        std::vector<SpyMessage> got;
        for (const SpyMessage& m : spy.Messages())
            if (Kept(m))
                got.push_back(m);
        return got;
    }
    // Builds an expected message sent to hwnd, leaving its two optional fields unset.
    static ExpectedMessage Sent(UINT m, HWND hwnd) { return ExpectedMessage{m, kSpySent, std::nullopt, std::nullopt, hwnd}; }
};

TEST_F(WinEventSequenceTest, AVisibleChildIsAnnouncedCreatedThenShown) {
    HWND parent = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    MessageSpy spy;
    // WatchAll is needed because the child does not exist yet when recording starts.
    spy.WatchAll();
    spy.RecordWinEvents();
    HWND child = CreateChild(parent, RECT{0, 0, 50, 20});
    // The create event comes right after WM_CREATE, and the show event falls between WM_SHOWWINDOW
    // and WM_WINDOWPOSCHANGED.
    const std::vector<ExpectedMessage> expected = {
        Sent(WM_CREATE, child),
        ExpectedWinEvent(EVENT_OBJECT_CREATE, OBJID_WINDOW, CHILDID_SELF, child),
        Sent(WM_SHOWWINDOW, child),
        ExpectedWinEvent(EVENT_OBJECT_SHOW, OBJID_WINDOW, CHILDID_SELF, child),
        Sent(WM_WINDOWPOSCHANGED, child),
    };
    EXPECT_EQ(CompareMessages(Filtered(spy), expected), "");
}

TEST_F(WinEventSequenceTest, HidingShowingRenamingAndDestroyingAreAnnounced) {
    HWND parent = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = CreateChild(parent, RECT{0, 0, 50, 20});
    MessageSpy spy;
    spy.Watch(child);
    spy.RecordWinEvents();
    ShowWindow(child, SW_HIDE);
    ShowWindow(child, SW_SHOW);
    SetWindowTextA(child, "renamed");
    DestroyWindow(child);
    // Each event follows the message that caused it. Destruction hides the visible child first, so
    // a hide event comes before EVENT_OBJECT_DESTROY, which in turn comes before WM_DESTROY.
    const std::vector<ExpectedMessage> expected = {
        Sent(WM_SHOWWINDOW, child),
        ExpectedWinEvent(EVENT_OBJECT_HIDE, OBJID_WINDOW, CHILDID_SELF),
        Sent(WM_WINDOWPOSCHANGED, child),
        Sent(WM_SHOWWINDOW, child),
        ExpectedWinEvent(EVENT_OBJECT_SHOW, OBJID_WINDOW, CHILDID_SELF),
        Sent(WM_WINDOWPOSCHANGED, child),
        Sent(WM_SETTEXT, child),
        ExpectedWinEvent(EVENT_OBJECT_NAMECHANGE, OBJID_WINDOW, CHILDID_SELF),
        Sent(WM_SHOWWINDOW, child),
        ExpectedWinEvent(EVENT_OBJECT_HIDE, OBJID_WINDOW, CHILDID_SELF),
        Sent(WM_WINDOWPOSCHANGED, child),
        ExpectedWinEvent(EVENT_OBJECT_DESTROY, OBJID_WINDOW, CHILDID_SELF),
        Sent(WM_DESTROY, child),
        Sent(WM_NCDESTROY, child),
    };
    EXPECT_EQ(CompareMessages(Filtered(spy), expected), "");
}

TEST_F(WinEventSequenceTest, TheFocusEventFallsBetweenTheOldWindowsKillFocusAndTheNewOnesSetFocus) {
    HWND parent = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND first = CreateChild(parent, RECT{0, 0, 50, 20}, WS_CHILD | WS_VISIBLE, 1);
    HWND second = CreateChild(parent, RECT{0, 30, 50, 50}, WS_CHILD | WS_VISIBLE, 2);
    // The focus is set and pumped before recording starts, so the spy sees only the move from
    // first to second.
    SetFocus(first);
    Pump();
    MessageSpy spy;
    spy.Watch(first);
    spy.Watch(second);
    spy.RecordWinEvents();
    SetFocus(second);
    const std::vector<ExpectedMessage> expected = {
        Sent(WM_KILLFOCUS, first),
        ExpectedWinEvent(EVENT_OBJECT_FOCUS, OBJID_CLIENT, CHILDID_SELF, second),
        Sent(WM_SETFOCUS, second),
    };
    EXPECT_EQ(CompareMessages(Filtered(spy), expected), "");
}

}  // namespace
}  // namespace corvale::user::testing
