/*
 * Tests the per-thread message queue against a virtual clock. It covers posted messages waiting
 * for a pump while sent ones run at once, quit ordering, filtered peeks, nested loops,
 * cross-thread posts and sends, the current-message record, subclass chains, timers and hooks.
 * Timers fire only after clock::Advance has moved virtual time past their due point and no other
 * message is queued. The cross-thread tests spin on atomics until the other thread has created its
 * window or begun pumping. MessageSpy records what a watched window receives, and CompareMessages
 * returns an empty string on a match.
 */
#include "platform/user/message_queue.h"

#include <atomic>
#include <thread>

#include "platform/core/clock.h"
#include "platform/user/window_internal.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

class MessageQueueTest : public WindowTest {};

TEST_F(MessageQueueTest, PostedMessagesWaitSentOnesArriveAtOnce) {
    HWND h = CreateTopLevel(WS_POPUP);
    MessageSpy spy;
    spy.Watch(h);
    PostMessageA(h, WM_USER + 101, 1, 2);
    // The send is delivered during the call, ahead of the earlier post, which waits until Pump.
    SendMessageA(h, WM_APP + 200, 3, 4);
    std::vector<ExpectedMessage> before = {{WM_APP + 200, kSpySent, 3, 4}};
    EXPECT_EQ(CompareMessages(spy.Messages(), before), "");
    Pump();
    std::vector<ExpectedMessage> after = {{WM_APP + 200, kSpySent, 3, 4}, {WM_USER + 101, kSpyPosted, 1, 2}};
    EXPECT_EQ(CompareMessages(spy.Messages(), after), "");
}

TEST_F(MessageQueueTest, PrivateNumbersPassUntouched) {
    HWND h = CreateTopLevel(WS_POPUP);
    MessageSpy spy;
    spy.Watch(h);
    const UINT numbers[] = {0x1400, 0x465, 0x8065, 0x8096, 0x808A, 0x808B, 0x80AD, 0x80F4, WM_APP + 201, 0xC123};
    // Each number travels with wParam n+1 and lParam -n, so any change to the message, wParam or
    // lParam shows in the checks. The messages must also arrive in posting order.
    for (UINT n : numbers)
        PostMessageA(h, n, n + 1, -static_cast<LPARAM>(n));
    Pump();
    ASSERT_EQ(spy.Messages().size(), std::size(numbers));
    for (size_t i = 0; i < std::size(numbers); ++i) {
        EXPECT_EQ(spy.Messages()[i].message, numbers[i]);
        EXPECT_EQ(spy.Messages()[i].wParam, numbers[i] + 1);
        EXPECT_EQ(spy.Messages()[i].lParam, -static_cast<LPARAM>(numbers[i]));
    }
}

TEST_F(MessageQueueTest, PeekWithFilterAndNoRemoveLeavesOthers) {
    HWND a = CreateTopLevel(WS_POPUP);
    HWND b = CreateTopLevel(WS_POPUP);
    PostMessageA(a, WM_USER + 1, 0, 0);
    PostMessageA(b, WM_USER + 2, 0, 0);
    MSG msg;
    // Filtering on window b finds b's message even though a's was posted first. PM_NOREMOVE leaves
    // it queued for the next call.
    ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    // A range filter covering one message, with no window filter, removes b's message and leaves
    // a's.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
    // The quit is posted first, yet GetMessage delivers the later WM_USER before it returns FALSE
    // with WM_QUIT and exit code 7.
    PostQuitMessage(7);
    PostThreadMessageA(CurrentThreadId(), WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
}

// A modal loop inside a pump inside a dispatch: the quit ends each loop in turn,
// because each posts it again.
struct NestedLoops {
    int innerEnded = 0;
    int pumpEnded = 0;
};
NestedLoops g_nested;

LRESULT CALLBACK NestingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER + 10) {
        // The predicate never becomes true, so this pump ends either on the quit coming from the
        // inner loop or at its limit.
        PumpUntil([] { return false; }, 1000);  // the pump inside the dispatch
        ++g_nested.pumpEnded;
        return 0;
    }
    if (msg == WM_USER + 11) {
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0))  // a modal loop inside the pump
            DispatchMessageA(&m);
        // Posting the quit again with the same code lets the enclosing pump, and then the outer
        // loop, see it as well.
        PostQuitMessage(static_cast<int>(m.wParam));
        ++g_nested.innerEnded;
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(MessageQueueTest, QuitEndsEveryNestedLoop) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = NestingProc;
    wc.lpszClassName = "CorvaleNesting";
    RegisterClassA(&wc);
    HWND h = CreateWindowExA(0, "CorvaleNesting", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    m_created.push_back(h);
    g_nested = NestedLoops{};
    // Trace: the outer loop dispatches +10, whose pump dispatches +11, whose loop takes the quit
    // with code 3 and reposts it. The pump then ends, and the outer GetMessage returns FALSE with
    // code 3.
    PostMessageA(h, WM_USER + 10, 0, 0);
    PostMessageA(h, WM_USER + 11, 0, 0);
    PostQuitMessage(3);
    MSG msg;
    int outer = 0;
    // The count of 100 stops the loop only if the quit is never seen.
    while (GetMessageA(&msg, nullptr, 0, 0) && ++outer < 100)
        DispatchMessageA(&msg);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(g_nested.innerEnded, 1);
    EXPECT_EQ(g_nested.pumpEnded, 1);
}

TEST_F(MessageQueueTest, PostMessageFromAnotherThreadArrives) {
    HWND h = CreateTopLevel(WS_POPUP);
    constexpr int kPosts = 500;
    // Sends 500 numbered posts followed by a WM_APP+2 marker. The receiving loop checks that they
    // all arrive and in order.
    std::thread poster([h] {
        for (int i = 0; i < kPosts; ++i)
            PostMessageA(h, WM_APP + 1, static_cast<WPARAM>(i), 0);
        PostMessageA(h, WM_APP + 2, 0, 0);
    });
    int received = 0;
    int expectedNext = 0;
    bool inOrder = true;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_APP + 1) {
            inOrder = inOrder && msg.wParam == static_cast<WPARAM>(expectedNext);
            ++expectedNext;
            ++received;
        }
        if (msg.message == WM_APP + 2)
            break;
    }
    poster.join();
    EXPECT_EQ(received, kPosts);
    EXPECT_TRUE(inOrder);
}

TEST_F(MessageQueueTest, PostToADestroyedWindowFails) {
    HWND h = CreateTopLevel(WS_POPUP);
    PostMessageA(h, WM_USER, 0, 0);
    DestroyWindow(h);
    // Once the window is gone, posting fails, and the message queued before destruction is dropped
    // as well.
    EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE)) << "messages of a destroyed window are dropped";
}

// The current-message record: a handler that sends another message sees its own
// message again afterwards.
MSG g_seenAfterNested{};
LRESULT CALLBACK CurrentMessageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_USER + 1) {
        SendMessageA(hwnd, WM_USER + 2, 0, 0);
        // Read after the nested send has returned, so it checks that the nested WM_USER+2 did not
        // leave its own record in place.
        g_seenAfterNested = CurrentMessage();
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(MessageQueueTest, CurrentMessageIsRestoredAroundNestedSends) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = CurrentMessageProc;
    wc.lpszClassName = "CorvaleCurrentMessage";
    RegisterClassA(&wc);
    HWND h = CreateWindowExA(0, "CorvaleCurrentMessage", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    m_created.push_back(h);
    SendMessageA(h, WM_USER + 1, 11, 22);
    EXPECT_EQ(g_seenAfterNested.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(g_seenAfterNested.wParam, 11u);
    EXPECT_EQ(g_seenAfterNested.lParam, 22);
}

// Subclass chains: three procedures in front of the class procedure, each removing
// itself on WM_NCDESTROY by putting its predecessor back before passing the message.
struct Hooked {
    WNDPROC previous = nullptr;
    int ncDestroySeen = 0;
    int messages = 0;
};
Hooked g_hooks[3];

template <int N>
LRESULT CALLBACK HookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Hooked& h = g_hooks[N];
    ++h.messages;
    // Saved before the restore, because the restore is what removes this hook from the window.
    WNDPROC previous = h.previous;
    if (msg == WM_NCDESTROY) {
        ++h.ncDestroySeen;
        // The predecessor is put back before forwarding, so each hook removes itself while it is
        // still the installed procedure. The chain unwinds 2, 1, 0 and ends at the class
        // procedure.
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    }
    return CallWindowProcA(previous, hwnd, msg, wParam, lParam);
}

TEST_F(MessageQueueTest, SubclassChainUnwindsOnDestruction) {
    HWND h = CreateTopLevel(WS_POPUP);
    for (Hooked& hk : g_hooks)
        hk = Hooked{};
    // Each SetWindowLongPtrA returns the procedure it replaced, so hook 0 wraps the class
    // procedure (DefWindowProcA) and hook 2 ends up outermost.
    g_hooks[0].previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookProc<0>)));
    g_hooks[1].previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookProc<1>)));
    g_hooks[2].previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookProc<2>)));
    EXPECT_EQ(g_hooks[0].previous, &DefWindowProcA);
    // The hooks were installed after creation, so this send is the only message each hook has
    // seen.
    SendMessageA(h, WM_USER, 0, 0);
    for (const Hooked& hk : g_hooks)
        EXPECT_EQ(hk.messages, 1);
    DestroyWindow(h);
    for (const Hooked& hk : g_hooks)
        EXPECT_EQ(hk.ncDestroySeen, 1) << "each hook sees the final message exactly once";
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(MessageQueueTest, TimerFiresAtItsVirtualTimeAndOnlyWhenTheQueueIsEmpty) {
    HWND h = CreateTopLevel(WS_POPUP);
    MessageSpy spy;
    spy.Watch(h);
    spy.Ignore(WM_PAINT);
    // A window timer returns its own ID on success.
    ASSERT_EQ(SetTimer(h, 513, 25, nullptr), 513u);
    Pump();
    EXPECT_TRUE(spy.Messages().empty()) << "no time has passed";
    clock::Advance(24);
    Pump();
    EXPECT_TRUE(spy.Messages().empty()) << "24 ms is not yet 25";
    clock::Advance(1);
    // The timer is now due, but the posted message is queued as well and comes out first.
    PostMessageA(h, WM_USER, 0, 0);
    Pump();
    std::vector<ExpectedMessage> expected = {{WM_USER, kSpyPosted}, {WM_TIMER, kSpyPosted, 513}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "") << "the timer waits for the posted message";
    spy.Clear();
    clock::Advance(100);  // four periods pass while nobody looks: one WM_TIMER
    Pump();
    EXPECT_EQ(CompareMessages(spy.Messages(), {{WM_TIMER, kSpyPosted, 513}}), "");
    EXPECT_TRUE(KillTimer(h, 513));
    clock::Advance(100);
    spy.Clear();
    Pump();
    EXPECT_TRUE(spy.Messages().empty());
    // A second KillTimer fails because the timer is already gone.
    EXPECT_FALSE(KillTimer(h, 513));
}

TEST_F(MessageQueueTest, TimerNeverFiresWhileInputWaits) {
    HWND h = CreateTopLevel(WS_POPUP | WS_VISIBLE);
    SetTimer(h, 1, 10, nullptr);
    // The timer is due exactly now, yet the posted message is retrieved first.
    clock::Advance(10);
    PostMessageA(h, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
}

int g_timerProcCalls = 0;
void CALLBACK CountingTimerProc(HWND, UINT msg, UINT_PTR, DWORD) {
    if (msg == WM_TIMER)
        ++g_timerProcCalls;
}

TEST_F(MessageQueueTest, ThreadTimerWithProcedureAndZeroPeriod) {
    g_timerProcCalls = 0;
    // With no window and ID 0, a new nonzero ID is returned, and the procedure is called when the
    // WM_TIMER is dispatched.
    UINT_PTR id = SetTimer(nullptr, 0, 0, CountingTimerProc);
    ASSERT_NE(id, 0u);
    // A zero period counts as USER_TIMER_MINIMUM: one tick short of it nothing fires, and the next
    // tick fires it once.
    clock::Advance(USER_TIMER_MINIMUM - 1);
    Pump();
    EXPECT_EQ(g_timerProcCalls, 0) << "a period of 0 is the minimum period, not a busy loop";
    clock::Advance(1);
    Pump();
    EXPECT_EQ(g_timerProcCalls, 1);
    KillTimer(nullptr, id);
}

TEST_F(MessageQueueTest, GetMessageWakesWhenTheVirtualClockMakesATimerDue) {
    HWND h = CreateTopLevel(WS_POPUP);
    SetTimer(h, 45, 600000, nullptr);  // the autosave period, without waiting ten minutes
    std::atomic<bool> started{false};
    // The mover advances the clock from another thread. GetMessage has no other message to return,
    // so it returns only once that advance makes the timer due.
    std::thread mover([&] {
        while (!started)
            std::this_thread::yield();
        clock::Advance(600000);
    });
    started = true;
    MSG msg;
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    mover.join();
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 45u);
}

// Hooks.
std::vector<int> g_cbtCodes;
HHOOK g_cbtHook = nullptr;
LRESULT CALLBACK RecordCbt(int code, WPARAM wParam, LPARAM lParam) {
    // Records each code, then passes the event on so that later hooks and the default handling
    // still run.
    g_cbtCodes.push_back(code);
    return CallNextHookEx(g_cbtHook, code, wParam, lParam);
}

TEST_F(MessageQueueTest, CbtHookSeesCreationAndDestruction) {
    g_cbtCodes.clear();
    g_cbtHook = SetWindowsHookExA(WH_CBT, RecordCbt, nullptr, CurrentThreadId());
    ASSERT_TRUE(g_cbtHook);
    HWND h = CreateTopLevel(WS_POPUP);
    DestroyWindow(h);
    UnhookWindowsHookEx(g_cbtHook);
    ASSERT_GE(g_cbtCodes.size(), 2u);
    // Creation is the first code seen and destruction the last, though other codes may come in
    // between.
    EXPECT_EQ(g_cbtCodes.front(), HCBT_CREATEWND);
    EXPECT_EQ(g_cbtCodes.back(), HCBT_DESTROYWND);
}

// A nonzero result for HCBT_CREATEWND vetoes the window, and creation then returns nullptr.
LRESULT CALLBACK RefuseCreation(int code, WPARAM, LPARAM) { return code == HCBT_CREATEWND ? 1 : 0; }

TEST_F(MessageQueueTest, CbtHookCanRefuseCreation) {
    HHOOK hook = SetWindowsHookExA(WH_CBT, RefuseCreation, nullptr, 0);
    HWND h = CreateTopLevel(WS_POPUP);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(h, nullptr);
}

HHOOK g_getMessageHook = nullptr;
LRESULT CALLBACK RewriteMessage(int code, WPARAM wParam, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    // Only HC_ACTION calls carry a retrieved message. Changing it in place changes what
    // PeekMessage returns.
    if (code == HC_ACTION && msg->message == WM_USER + 5)
        msg->message = WM_NULL;
    return CallNextHookEx(g_getMessageHook, code, wParam, lParam);
}

TEST_F(MessageQueueTest, GetMessageHookMayChangeTheRetrievedMessage) {
    g_getMessageHook = SetWindowsHookExA(WH_GETMESSAGE, RewriteMessage, nullptr, 0);
    PostThreadMessageA(CurrentThreadId(), WM_USER + 5, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    UnhookWindowsHookEx(g_getMessageHook);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_NULL));
}

HHOOK g_selfRemoving = nullptr;
int g_afterSelfRemoval = 0;
LRESULT CALLBACK SelfRemoving(int code, WPARAM wParam, LPARAM lParam) {
    // Unhooks itself before passing the event on, using its own now-removed handle for
    // CallNextHookEx. The older hook must still receive the event.
    UnhookWindowsHookEx(g_selfRemoving);
    return CallNextHookEx(g_selfRemoving, code, wParam, lParam);
}
LRESULT CALLBACK Older(int, WPARAM, LPARAM) {
    ++g_afterSelfRemoval;
    return 0;
}

TEST_F(MessageQueueTest, AHookThatRemovesItselfStillPassesTheEventOn) {
    g_afterSelfRemoval = 0;
    HHOOK older = SetWindowsHookExA(WH_CALLWNDPROC, Older, nullptr, 0);
    g_selfRemoving = SetWindowsHookExA(WH_CALLWNDPROC, SelfRemoving, nullptr, 0);
    HWND h = CreateTopLevel(WS_POPUP);
    // The count is taken after creation, so only the two sends matter. The first send runs
    // SelfRemoving and then Older, and the second reaches Older directly.
    int before = g_afterSelfRemoval;
    SendMessageA(h, WM_USER, 0, 0);
    SendMessageA(h, WM_USER, 0, 0);
    UnhookWindowsHookEx(older);
    EXPECT_GE(g_afterSelfRemoval - before, 2);
}

}  // namespace
}  // namespace corvale::user::testing

namespace corvale::user::testing {
namespace {

LRESULT CALLBACK AnsweringProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP + 7)
        return static_cast<LRESULT>(wParam * 2) + (InSendMessage() ? 1 : 0);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(MessageQueueTest, SendToAnotherThreadsWindowWaitsForItsAnswer) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = AnsweringProc;
    wc.lpszClassName = "CorvaleAnswering";
    RegisterClassA(&wc);
    std::atomic<HWND> remote{nullptr};
    std::atomic<bool> pumping{false};
    std::thread other([&] {
        HWND h = CreateWindowExA(0, "CorvaleAnswering", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        remote = h;
        pumping = true;
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0))
            DispatchMessageA(&msg);
        DestroyWindow(h);
    });
    while (!pumping)
        std::this_thread::yield();
    // SendMessageA blocks until the other thread's GetMessage loop has run the procedure on that
    // thread.
    EXPECT_EQ(SendMessageA(remote, WM_APP + 7, 20, 0), 41) << "answered on the window's own thread";
    DWORD_PTR answer = 0;
    EXPECT_EQ(SendMessageTimeoutA(remote, WM_APP + 7, 1, 0, SMTO_ABORTIFHUNG, 1000, &answer), 1);
    EXPECT_EQ(answer, 3u);
    // WM_QUIT posted to the thread ends its loop, after which that thread destroys the window
    // itself.
    PostThreadMessageA(GetWindowThreadProcessId(remote, nullptr), WM_QUIT, 0, 0);
    PostMessageA(remote, WM_NULL, 0, 0);
    // WM_QUIT posted as a message ends GetMessage too.
    other.join();
    EXPECT_FALSE(IsWindow(remote));
}

TEST_F(MessageQueueTest, SendTimeoutToABusyThreadGivesUp) {
    std::atomic<HWND> remote{nullptr};
    std::atomic<bool> release{false};
    std::thread other([&] {
        HWND h = CreateWindowExA(0, kPlainClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        remote = h;
        while (!release)
            std::this_thread::yield();  // busy: never looks at its queue
        // After release, the pending messages are handled before the window is destroyed.
        PumpPending();
        DestroyWindow(h);
    });
    while (!remote)
        std::this_thread::yield();
    DWORD_PTR answer = 7;
    // The other thread never reads its queue within the 20 ms, so the send times out, returns 0
    // and sets the answer to 0.
    EXPECT_EQ(SendMessageTimeoutA(remote, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 20, &answer), 0);
    EXPECT_EQ(answer, 0u);
    release = true;
    other.join();
}

}  // namespace
}  // namespace corvale::user::testing
