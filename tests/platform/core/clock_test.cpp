/*
 * Tests the corvale::clock time source in both its virtual and real modes. The fixture turns the
 * virtual clock on before each test and off after it. That means every virtual test starts from
 * zero and the RealClockTest cases run on the real clock. Advance moves both the monotonic and
 * wall clocks, then calls each listener registered with AddAdvanceListener. Listeners are removed
 * by the integer id that registration returns.
 */
#include "platform/core/clock.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class VirtualClockTest : public ::testing::Test {
protected:
    // Switching the clock on resets it to its start. TearDown switches it off again, so the
    // RealClockTest check IsVirtual() == false holds.
    void SetUp() override { corvale::clock::UseVirtualClock(true); }
    void TearDown() override { corvale::clock::UseVirtualClock(false); }
};

TEST_F(VirtualClockTest, StartsAtTheDocumentedInstant) {
    EXPECT_EQ(corvale::clock::NowMs(), 0u);
    EXPECT_EQ(corvale::clock::WallTimeUs(), 1704067200LL * 1000000) << "2024-01-01 00:00:00 UTC";
    EXPECT_TRUE(corvale::clock::IsVirtual());
}

TEST_F(VirtualClockTest, AdvanceMovesBothClocksAndWakesListeners) {
    std::uint64_t seenByListener = 0;
    int calls = 0;
    // The listener captures locals by reference, which is why the test removes it before those
    // locals go out of scope.
    int id = corvale::clock::AddAdvanceListener([&] {
        ++calls;
        seenByListener = corvale::clock::NowMs();
    });
    corvale::clock::Advance(250);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenByListener, 250u) << "the listener must see the clock already moved";
    // Advancing 250 ms reads back as 250000 microseconds, and the wall clock gains the same
    // amount.
    EXPECT_EQ(corvale::clock::NowUs(), 250000u);
    EXPECT_EQ(corvale::clock::WallTimeUs(), 1704067200LL * 1000000 + 250000);

    corvale::clock::RemoveAdvanceListener(id);
    corvale::clock::Advance(10);
    EXPECT_EQ(calls, 1) << "a removed listener must not be called";
}

TEST_F(VirtualClockTest, ListenerMayRemoveItselfWhileCalled) {
    int calls = 0;
    // The id is declared before the lambda and captured by reference, so the lambda sees the value
    // assigned after AddAdvanceListener returns.
    int id = 0;
    id = corvale::clock::AddAdvanceListener([&] {
        ++calls;
        corvale::clock::RemoveAdvanceListener(id);
    });
    corvale::clock::Advance(1);
    corvale::clock::Advance(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(VirtualClockTest, SleepAdvancesWithoutWaiting) {
    int calls = 0;
    int id = corvale::clock::AddAdvanceListener([&] { ++calls; });
    // A virtual sleep is one Advance: the listener runs once, not once per millisecond.
    corvale::clock::SleepMs(100000);
    EXPECT_EQ(corvale::clock::NowMs(), 100000u);
    EXPECT_EQ(calls, 1);
    corvale::clock::RemoveAdvanceListener(id);
}

TEST_F(VirtualClockTest, SwitchingOnAgainRestartsFromTheStart) {
    corvale::clock::Advance(5000);
    // The wall time is set to 0 first, so the next check proves that UseVirtualClock(true)
    // restores the fixed start even when the clock is already virtual.
    corvale::clock::SetVirtualWallTimeUs(0);
    corvale::clock::UseVirtualClock(true);
    EXPECT_EQ(corvale::clock::NowMs(), 0u);
    EXPECT_EQ(corvale::clock::WallTimeUs(), 1704067200LL * 1000000);
}

TEST_F(VirtualClockTest, SetVirtualWallTimeMovesOnlyTheWallClock) {
    corvale::clock::Advance(7);
    // Only the wall clock takes the new value; the monotonic reading stays at 7.
    corvale::clock::SetVirtualWallTimeUs(951782400LL * 1000000);
    EXPECT_EQ(corvale::clock::WallTimeUs(), 951782400LL * 1000000);
    EXPECT_EQ(corvale::clock::NowMs(), 7u);
}

TEST(RealClockTest, AdvanceDoesNotTouchTheRealClock) {
    ASSERT_FALSE(corvale::clock::IsVirtual());
    int calls = 0;
    int id = corvale::clock::AddAdvanceListener([&] { ++calls; });
    std::uint64_t before = corvale::clock::NowMs();
    corvale::clock::Advance(1000000);
    // Real time keeps passing between the two reads, so the test only requires far less than the
    // requested advance. A listener must not run when the clock is not virtual.
    EXPECT_LT(corvale::clock::NowMs() - before, 1000000u);
    EXPECT_EQ(calls, 0);
    corvale::clock::RemoveAdvanceListener(id);
}

TEST(RealClockTest, MonotonicAndWallClocksAreSane) {
    std::uint64_t first = corvale::clock::NowUs();
    std::uint64_t second = corvale::clock::NowUs();
    // LE rather than LT, because two back-to-back reads can return the same value.
    EXPECT_LE(first, second);
    // Any real wall clock is past the virtual clock's fixed start.
    EXPECT_GT(corvale::clock::WallTimeUs(), 1704067200LL * 1000000);
}

}  // namespace
