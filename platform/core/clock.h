// The one clock behind every time call of the platform (GetTickCount, Sleep, timers,
// the current date and time, the performance counter, clock()). The program runs on
// the real clock; tests switch to a virtual one that moves only when told to, so
// timers fire and time-outs pass without waiting.
#pragma once

#include <cstdint>
#include <functional>

namespace corvale::clock {

// Milliseconds on a monotonic clock since the process started (or since the virtual
// clock was switched on).
std::uint64_t NowMs();

// The same monotonic clock in microseconds, for the performance counter.
std::uint64_t NowUs();

// Microseconds since 1970-01-01 00:00:00 UTC: the wall clock. The virtual clock starts
// at a fixed, documented instant and moves with Advance.
std::int64_t WallTimeUs();

// Waits: really, or on the virtual clock by advancing it (never dispatches messages).
void SleepMs(std::uint32_t ms);

// Switches the virtual clock on or off (tests). Switching on sets both clocks to their
// fixed start values.
void UseVirtualClock(bool on);
bool IsVirtual();

// Moves the virtual clock forward and wakes every waiter (message loops waiting for
// a timer). No effect on the real clock.
void Advance(std::uint64_t ms);

// Sets the virtual wall clock (tests that need a given date).
void SetVirtualWallTimeUs(std::int64_t microsecondsSinceEpoch);

// Called after the virtual clock moved; the window system registers one to wake its
// queues. Returns an id for RemoveAdvanceListener.
int AddAdvanceListener(std::function<void()> listener);
void RemoveAdvanceListener(int id);

}  // namespace corvale::clock
