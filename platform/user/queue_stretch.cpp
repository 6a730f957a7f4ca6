#include "platform/user/queue_stretch.h"

#include <algorithm>
#include <chrono>

namespace corvale::user {

namespace {

using Clock = std::chrono::steady_clock;

// The stretches are measured on the real clock whatever the program's clock is: they
// tell how long the window did not answer.
struct Stretches {
    Clock::time_point lastPass = Clock::now();
    Clock::duration longest{};
};

Stretches& ThisThread() {
    thread_local Stretches stretches;
    return stretches;
}

}  // namespace

void ResetLongestQueueStretch() {
    Stretches& s = ThisThread();
    s.lastPass = Clock::now();
    s.longest = {};
}

double LongestQueueStretchMs() {
    const Stretches& s = ThisThread();
    const Clock::duration longest = std::max(s.longest, Clock::now() - s.lastPass);
    return std::chrono::duration<double, std::milli>(longest).count();
}

void NoteQueuePass() {
    Stretches& s = ThisThread();
    const Clock::time_point now = Clock::now();
    s.longest = std::max(s.longest, now - s.lastPass);
    s.lastPass = now;
}

void NoteQueueWaitEnded() { ThisThread().lastPass = Clock::now(); }

}  // namespace corvale::user
