// A stand-in for the core's clock service, used only while the core lacks it: a
// virtual clock that moves when told to, enough for the window-system tests.
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "platform/core/clock.h"

namespace corvale::clock {
namespace {

// Shared by every function below and guarded by the one mutex; virtualWallUs is separate from
// virtualMs and is changed only by SetVirtualWallTimeUs.
struct State {
    std::mutex mutex;
    bool isVirtual = false;
    std::uint64_t virtualMs = 0;
    std::int64_t virtualWallUs = 0;
    std::map<int, std::function<void()>> listeners;
    int nextId = 1;
};

// A function-local static, so the state is built on first use by whichever function reaches it
// first.
State& S() {
    static State s;
    return s;
}

// Counts milliseconds from the first call to RealMs, so that first call returns 0; the start point
// is shared by every later call.
std::uint64_t RealMs() {
    static auto start = std::chrono::steady_clock::now();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

std::uint64_t NowMs() {
    std::lock_guard lock(S().mutex);
    return S().isVirtual ? S().virtualMs : RealMs();
}

// Returns the stored wall time in both modes, 0 until SetVirtualWallTimeUs is called.
std::int64_t WallTimeUs() {
    std::lock_guard lock(S().mutex);
    return S().virtualWallUs;
}

// In virtual mode it advances the clock by ms and returns at once, running the listeners, instead
// of blocking.
void SleepMs(std::uint32_t ms) {
    if (IsVirtual())
        Advance(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Resets the virtual count to 1000 whether switching on or off; listeners and wall time are kept.
void UseVirtualClock(bool on) {
    std::lock_guard lock(S().mutex);
    S().isVirtual = on;
    S().virtualMs = 1000;
}

bool IsVirtual() {
    std::lock_guard lock(S().mutex);
    return S().isVirtual;
}

// Does nothing in real mode. Listeners are copied under the lock and run after it is released, so
// a listener may call NowMs or add or remove listeners without deadlock; one removed during the
// run is still called this time.
void Advance(std::uint64_t ms) {
    std::map<int, std::function<void()>> listeners;
    {
        std::lock_guard lock(S().mutex);
        if (!S().isVirtual)
            return;
        S().virtualMs += ms;
        listeners = S().listeners;
    }
    for (auto& [id, f] : listeners)
        f();
}

void SetVirtualWallTimeUs(std::int64_t us) {
    std::lock_guard lock(S().mutex);
    S().virtualWallUs = us;
}

int AddAdvanceListener(std::function<void()> listener) {
    std::lock_guard lock(S().mutex);
    // Ids start at 1 and are never reused, and the map runs listeners in ascending id, which is
    // registration order.
    int id = S().nextId++;
    S().listeners[id] = std::move(listener);
    return id;
}

void RemoveAdvanceListener(int id) {
    std::lock_guard lock(S().mutex);
    S().listeners.erase(id);
}

}  // namespace corvale::clock
