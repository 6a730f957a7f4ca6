/*
 * Keeps a process-wide, mutex-guarded list of accessibility event hooks and calls the matching
 * ones when an event is announced. NotifyWinEvent copies the matching shared pointers under the
 * lock and calls them after releasing it, so a callback may set or remove hooks without
 * deadlocking. A hook removed in the meantime is flagged and skipped, while the copied reference
 * keeps its record alive. Handles come from a counter and are never given out twice.
 */
#include "platform/user/win_event.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/process_api.h"
#include "platform/core/time_api.h"
#include "platform/core/win_error.h"
#include "platform/user/window_internal.h"

namespace corvale::user {
namespace {

struct WinEventHook {
    HWINEVENTHOOK handle;
    DWORD eventMin;
    DWORD eventMax;
    WINEVENTPROC proc;
    DWORD idThread;       // 0: every thread
    DWORD ownerThread;    // the thread that set the hook
    DWORD flags;
    // It is set under the lock when the hook is removed but read without the lock by
    // NotifyWinEvent, hence atomic.
    std::atomic<bool> removed{false};
};

struct WinEventHooks {
    std::mutex lock;
    std::vector<std::shared_ptr<WinEventHook>> hooks;
    // The counter steps by 2 per hook: the first two hooks get 0x00030010 and 0x00030012.
    std::uintptr_t nextHandle = 0x00030010;
};

WinEventHooks& Hooks() {
    static WinEventHooks h;
    return h;
}

// The event must lie in [eventMin, eventMax] inclusive, and the hook's thread filter must be 0 or
// equal to the event's thread. The skip flags are then applied against that thread.
bool Wants(const WinEventHook& h, DWORD event, DWORD thread) {
    if (h.removed || event < h.eventMin || event > h.eventMax)
        return false;
    if (h.idThread != 0 && h.idThread != thread)
        return false;
    // Every event here is of this process.
    if (h.flags & WINEVENT_SKIPOWNPROCESS)
        return false;
    // SKIPOWNTHREAD drops only events raised on the thread that set the hook.
    return !((h.flags & WINEVENT_SKIPOWNTHREAD) && h.ownerThread == thread);
}

}  // namespace
}  // namespace corvale::user

using namespace corvale::user;

HWINEVENTHOOK SetWinEventHook(DWORD eventMin, DWORD eventMax, HMODULE, WINEVENTPROC proc, DWORD idProcess,
                              DWORD idThread, DWORD flags) {
    // An eventMin of 0 and any unknown flag bit are refused; WINEVENT_OUTOFCONTEXT is 0 and always
    // passes.
    if (!proc || eventMin > eventMax || eventMin == 0 ||
        (flags & ~static_cast<DWORD>(WINEVENT_SKIPOWNTHREAD | WINEVENT_SKIPOWNPROCESS | WINEVENT_INCONTEXT))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (idProcess != 0 && idProcess != GetCurrentProcessId()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto hook = std::make_shared<WinEventHook>();
    hook->eventMin = eventMin;
    hook->eventMax = eventMax;
    hook->proc = proc;
    hook->idThread = idThread;
    hook->ownerThread = CurrentThreadId();
    hook->flags = flags;
    WinEventHooks& all = Hooks();
    std::lock_guard<std::mutex> guard(all.lock);
    hook->handle = reinterpret_cast<HWINEVENTHOOK>(all.nextHandle);
    all.nextHandle += 2;
    all.hooks.push_back(hook);
    return hook->handle;
}

BOOL UnhookWinEvent(HWINEVENTHOOK handle) {
    WinEventHooks& all = Hooks();
    std::lock_guard<std::mutex> guard(all.lock);
    auto it = std::find_if(all.hooks.begin(), all.hooks.end(), [handle](const auto& h) { return h->handle == handle; });
    if (it == all.hooks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A hook being called right now keeps its entry alive through its own reference.
    (*it)->removed = true;
    all.hooks.erase(it);
    return TRUE;
}

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
    WinEventHooks& all = Hooks();
    const DWORD thread = CurrentThreadId();
    std::vector<std::shared_ptr<WinEventHook>> called;
    {
        std::lock_guard<std::mutex> guard(all.lock);
        if (all.hooks.empty())
            return;
        for (const auto& h : all.hooks)
            if (Wants(*h, event, thread))
                called.push_back(h);
    }
    if (called.empty())
        return;
    const DWORD time = GetTickCount();
    for (const auto& h : called)
        if (!h->removed)
            h->proc(h->handle, event, hwnd, idObject, idChild, thread, time);
}
