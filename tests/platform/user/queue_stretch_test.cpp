// The longest stretch without a pass through the message queue: work between two passes
// counts, a pass ends the stretch, and waiting in GetMessage is no stretch at all. Only
// lower bounds and orderings are checked: the stretches are real time.
#include "platform/user/queue_stretch.h"

#include <chrono>
#include <thread>

#include "platform/user/message_queue.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

class QueueStretchTest : public WindowTest {};

// Holds the thread without looking at its queue, as a long step does.
void HoldThread(std::chrono::milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < until) {
    }
}

TEST_F(QueueStretchTest, WorkBetweenTwoPassesIsOneStretch) {
    ResetLongestQueueStretch();
    HoldThread(std::chrono::milliseconds(30));
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const double afterWork = LongestQueueStretchMs();
    EXPECT_GE(afterWork, 30.0) << "a step of 30 ms without a pass must read as a stretch of at least 30 ms";
    // A pass ended it: the longest stays, nothing is added while the queue is looked at.
    for (int i = 0; i < 100; ++i)
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_GE(LongestQueueStretchMs(), afterWork);
    ResetLongestQueueStretch();
    EXPECT_LT(LongestQueueStretchMs(), afterWork) << "a reset forgets the stretches seen";
}

TEST_F(QueueStretchTest, TheStretchStillRunningCounts) {
    ResetLongestQueueStretch();
    HoldThread(std::chrono::milliseconds(20));
    EXPECT_GE(LongestQueueStretchMs(), 20.0) << "a step not yet followed by a pass is a stretch too";
}

TEST_F(QueueStretchTest, WaitingForAMessageIsNoStretch) {
    HWND h = CreateTopLevel(WS_POPUP);
    ResetLongestQueueStretch();
    std::thread poster([h] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        PostMessageA(h, WM_USER + 7, 0, 0);
    });
    MSG msg{};
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(GetMessageA(&msg, h, WM_USER + 7, WM_USER + 7));
    const double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    poster.join();
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7));
    ASSERT_GE(waited, 300.0);
    EXPECT_LT(LongestQueueStretchMs(), waited / 2) << "the " << waited << " ms GetMessage waited were counted as not answering";
}

}  // namespace
}  // namespace corvale::user::testing
