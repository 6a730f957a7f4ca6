#include "platform/user/hooks.h"

#include <algorithm>
#include <atomic>

#include "platform/user/window_internal.h"

namespace corvale::user {
namespace {

constexpr std::uint32_t kFirstHookHandle = 0x00020010;

std::atomic<std::uint32_t>& NextHookHandle() {
    static std::atomic<std::uint32_t> next{kFirstHookHandle};
    return next;
}

// Removed hooks leave the chain only when no hook of the thread is running, so that a
// hook that unhooks itself (or another) can still pass the event on.
void SweepRemoved(ThreadState& t) {
    if (t.hookDepth > 0)
        return;
    auto& hooks = t.hooks;
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [](const auto& h) { return h->removed; }), hooks.end());
}

LRESULT CallFrom(ThreadState& t, size_t start, int idHook, int code, WPARAM wParam, LPARAM lParam, bool* called) {
    for (size_t i = start; i < t.hooks.size(); ++i) {
        std::shared_ptr<HookEntry> h = t.hooks[i];
        if (h->idHook != idHook || h->removed)
            continue;
        if (called)
            *called = true;
        ++t.hookDepth;
        const HookEntry* outer = t.runningHook;
        t.runningHook = h.get();
        LRESULT result = h->proc(code, wParam, lParam);
        t.runningHook = outer;
        --t.hookDepth;
        SweepRemoved(t);
        return result;
    }
    if (called)
        *called = false;
    return 0;
}

}  // namespace

bool HasHooks(int idHook) {
    const ThreadState& t = CurrentThread();
    return std::any_of(t.hooks.begin(), t.hooks.end(), [idHook](const auto& h) { return h->idHook == idHook && !h->removed; });
}

LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam, bool* called) {
    ThreadState& t = CurrentThread();
    if (t.hooks.empty()) {
        if (called)
            *called = false;
        return 0;
    }
    return CallFrom(t, 0, idHook, code, wParam, lParam, called);
}

}  // namespace corvale::user

using namespace corvale::user;

HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    if (!proc || idHook < WH_MSGFILTER || idHook > WH_MOUSE_LL)
        return nullptr;
    ThreadState& t = CurrentThread();
    // Hooks live in the installing thread; another thread's events never reach them.
    if (threadId != 0 && threadId != t.threadId)
        return nullptr;
    auto entry = std::make_shared<HookEntry>();
    entry->handle = HandleFromIndex<HHOOK>(NextHookHandle().fetch_add(2));
    entry->idHook = idHook;
    entry->proc = proc;
    t.hooks.insert(t.hooks.begin(), entry);
    return entry->handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    ThreadState& t = CurrentThread();
    for (auto& h : t.hooks) {
        if (h->handle == hook && !h->removed) {
            h->removed = true;
            SweepRemoved(t);
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    ThreadState& t = CurrentThread();
    // The chain goes on after the hook being called, whatever handle it passes (many
    // pass none); the handle only serves a caller outside any hook procedure.
    for (size_t i = 0; i < t.hooks.size(); ++i)
        if (t.runningHook ? t.hooks[i].get() == t.runningHook : t.hooks[i]->handle == hook)
            return CallFrom(t, i + 1, t.hooks[i]->idHook, code, wParam, lParam, nullptr);
    return 0;
}

BOOL CallMsgFilterA(LPMSG msg, int code) {
    if (!msg)
        return FALSE;
    if (HasHooks(WH_MSGFILTER) && CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg), nullptr))
        return TRUE;
    return FALSE;
}
