// The clock service: the real clocks of the machine, or a virtual pair (monotonic
// milliseconds and wall-clock microseconds) that moves only through Advance, so that
// tests see timers fire and time-outs pass without waiting.
#include "platform/core/clock.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace corvale::clock {
namespace {

// The virtual wall clock starts at 2024-01-01 00:00:00 UTC and its tick count at 0,
// so that a test knows the date it sees without setting one.
constexpr std::int64_t kVirtualStartWallUs = 1704067200LL * 1000000LL;

struct ClockState {
    std::mutex mutex;
    bool isVirtual = false;
    std::uint64_t virtualMs = 0;
    std::int64_t virtualWallUs = kVirtualStartWallUs;
    int nextListenerId = 1;
    std::map<int, std::function<void()>> listeners;
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
};

ClockState& State() {
    static ClockState state;
    return state;
}

// The listeners run outside the lock: a listener may read the clock or remove itself.
void NotifyListeners() {
    std::vector<std::function<void()>> toCall;
    {
        ClockState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        toCall.reserve(state.listeners.size());
        for (const auto& entry : state.listeners) toCall.push_back(entry.second);
    }
    for (const auto& listener : toCall) listener();
}

// Taken at start-up so that the real tick count counts from the start of the process.
[[maybe_unused]] const bool kRealStartTaken = (State(), true);

}  // namespace

std::uint64_t NowMs() {
    ClockState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.isVirtual) return state.virtualMs;
    auto elapsed = std::chrono::steady_clock::now() - state.realStart;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

std::uint64_t NowUs() {
    ClockState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.isVirtual) return state.virtualMs * 1000;
    auto elapsed = std::chrono::steady_clock::now() - state.realStart;
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

std::int64_t WallTimeUs() {
    ClockState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.isVirtual) return state.virtualWallUs;
    }
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
}

void SleepMs(std::uint32_t ms) {
    if (IsVirtual()) {
        Advance(ms);
        return;
    }
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void UseVirtualClock(bool on) {
    ClockState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.isVirtual = on;
    state.virtualMs = 0;
    state.virtualWallUs = kVirtualStartWallUs;
}

bool IsVirtual() {
    ClockState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.isVirtual;
}

void Advance(std::uint64_t ms) {
    ClockState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.isVirtual) return;
        state.virtualMs += ms;
        state.virtualWallUs += static_cast<std::int64_t>(ms) * 1000;
    }
    NotifyListeners();
}

void SetVirtualWallTimeUs(std::int64_t microsecondsSinceEpoch) {
    ClockState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.virtualWallUs = microsecondsSinceEpoch;
}

int AddAdvanceListener(std::function<void()> listener) {
    ClockState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    int id = state.nextListenerId++;
    state.listeners.emplace(id, std::move(listener));
    return id;
}

void RemoveAdvanceListener(int id) {
    ClockState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.listeners.erase(id);
}

}  // namespace corvale::clock
