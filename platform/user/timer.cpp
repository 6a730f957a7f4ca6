/*
 * Keeps each thread's timers in its ThreadState and turns due ones into WM_TIMER messages when the
 * message loop asks for them. SetTimer checks the window, clamps the period, and either restarts a
 * matching entry or appends a new one. TakeTimerMessage picks the entry due earliest. When it
 * removes the message, it reschedules that entry one period after now rather than after its old
 * due time, so periods missed while busy collapse into one message. KillTimer drops the entry and
 * any WM_TIMER already posted for it, and ForgetWindowTimers drops every entry of a dying window.
 */
#include "platform/user/timer.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/user/input.h"
#include "platform/user/queue_sources.h"
#include "platform/user/window_internal.h"

namespace corvale::user {
namespace {

// Ids handed out to timers without a window: far from the small ids programs pick.
constexpr UINT_PTR kFirstThreadTimerId = 0x7FFE;

// The counter is thread_local, so two threads can hand out the same window-less id; an id is
// unique only among one thread's timers.
UINT_PTR& NextThreadTimerId() {
    static thread_local UINT_PTR next = kFirstThreadTimerId;
    return next;
}

// For example, a request of 0 ms becomes USER_TIMER_MINIMUM, and a request above
// USER_TIMER_MAXIMUM is cut down to it.
UINT ClampPeriod(UINT elapse) {
    if (elapse < USER_TIMER_MINIMUM)
        return USER_TIMER_MINIMUM;
    if (elapse > USER_TIMER_MAXIMUM)
        return USER_TIMER_MAXIMUM;
    return elapse;
}

}  // namespace

// The message carries the timer id as wParam and its callback as lParam. With remove false the
// call only peeks and leaves the due time alone, so the same timer is found again next time.
bool TakeTimerMessage(ThreadState& t, const MessageFilter& filter, bool remove, MSG* out) {
    std::uint64_t now = clock::NowMs();
    // The timer due first goes first, so that equal periods keep their order.
    TimerEntry* best = nullptr;
    for (TimerEntry& timer : t.timers) {
        if (timer.due > now || !filter.MatchesWindow(timer.hwnd))
            continue;
        if (!best || timer.due < best->due)
            best = &timer;
    }
    if (!best)
        return false;
    *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now),
               CursorPosition()};
    if (remove)
        best->due = now + best->period;
    return true;
}

std::optional<std::uint64_t> NextTimerDue(const ThreadState& t) {
    std::optional<std::uint64_t> next;
    for (const TimerEntry& timer : t.timers)
        if (!next || timer.due < *next)
            next = timer.due;
    return next;
}

bool IsTimerProcOf(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
    const ThreadState& t = CurrentThread();
    return std::any_of(t.timers.begin(), t.timers.end(),
                       [&](const TimerEntry& e) { return e.hwnd == hwnd && e.id == id && e.proc == proc; });
}

void ForgetWindowTimers(HWND hwnd) {
    ThreadState& t = CurrentThread();
    std::erase_if(t.timers, [hwnd](const TimerEntry& e) { return e.hwnd == hwnd; });
}

}  // namespace corvale::user

using namespace corvale::user;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
    ThreadState& t = CurrentThread();
    if (hwnd) {
        Window* w = FromHandle(hwnd);
        if (!w || w->threadId != t.threadId) {
            SetInvalidHandleError();
            return 0;
        }
    }
    UINT period = ClampPeriod(elapseMs);
    std::uint64_t due = corvale::clock::NowMs() + period;
    if (hwnd) {
        for (TimerEntry& e : t.timers) {
            if (e.hwnd == hwnd && e.id == id) {
                // Setting an existing timer again restarts it with the new period.
                e.period = period;
                e.due = due;
                e.proc = proc;
                // A window timer set with id 0 still reports 1, because a return of 0 is this
                // call's failure value.
                return id ? id : 1;
            }
        }
        t.timers.push_back(TimerEntry{hwnd, id, period, due, proc});
        return id ? id : 1;
    }
    if (id) {
        for (TimerEntry& e : t.timers) {
            if (!e.hwnd && e.id == id) {
                e.period = period;
                e.due = due;
                e.proc = proc;
                return id;
            }
        }
    }
    // A window-less timer given id 0, or an id that matches no entry, gets a fresh id, and the
    // caller's id is ignored.
    UINT_PTR newId = NextThreadTimerId()++;
    t.timers.push_back(TimerEntry{nullptr, newId, period, due, proc});
    return newId;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    ThreadState& t = CurrentThread();
    auto it = std::find_if(t.timers.begin(), t.timers.end(),
                           [&](const TimerEntry& e) { return e.hwnd == hwnd && e.id == id; });
    if (it == t.timers.end())
        return FALSE;
    t.timers.erase(it);
    // A WM_TIMER already posted for it must not arrive after the kill.
    std::lock_guard lock(t.queue->mutex);
    std::erase_if(t.queue->posted, [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id; });
    return TRUE;
}
