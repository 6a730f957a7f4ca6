// What the decorations' organizers share: one organizer serves one user-interface
// thread, found by the thread hooks of every thread, so each kind keeps a process-wide
// map from thread to organizer behind a lock, with the first hook handles of the process
// for passing on events of threads without an organizer. The hook procedures hand each
// window they see to its thread's organizer: LetGo when it is being destroyed, PickUp
// otherwise (an organizer names this class its friend and keeps m_hCBTHook and
// m_hGetMessageHook).
#pragma once

#include <map>
#include <mutex>

#include "afxwin.h"

template <class Organizer>
class ThreadOrganizers {
public:
    static Organizer* Find(DWORD dwThreadID) {
        State& state = Get();
        std::lock_guard<std::mutex> guard(state.lock);
        auto it = state.organizers.find(dwThreadID);
        return it == state.organizers.end() ? nullptr : it->second;
    }

    // FALSE when the thread has an organizer already.
    static BOOL Register(DWORD dwThreadID, Organizer* pOrganizer) {
        State& state = Get();
        std::lock_guard<std::mutex> guard(state.lock);
        return state.organizers.emplace(dwThreadID, pOrganizer).second;
    }

    // Keeps the hooks as the process's first when there are none yet.
    static void NoteHooks(HHOOK hCBTHook, HHOOK hGetMessageHook) {
        State& state = Get();
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.hCBTHook == nullptr)
            state.hCBTHook = hCBTHook;
        if (state.hGetMessageHook == nullptr)
            state.hGetMessageHook = hGetMessageHook;
    }

    static void Unregister(DWORD dwThreadID, HHOOK hCBTHook, HHOOK hGetMessageHook) {
        State& state = Get();
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.hCBTHook == hCBTHook)
            state.hCBTHook = nullptr;
        if (state.hGetMessageHook == hGetMessageHook)
            state.hGetMessageHook = nullptr;
        state.organizers.erase(dwThreadID);
    }

    // The organizer of the thread a hook event's window belongs to, or null.
    static Organizer* ForWindow(int nCode, HWND hWnd) {
        if (nCode < 0 || hWnd == nullptr || !::IsWindow(hWnd))
            return nullptr;
        return Find(::GetWindowThreadProcessId(hWnd, nullptr));
    }

    // Passes a hook event on: through the organizer's own hook, or without an organizer
    // through the process's first one.
    static LRESULT CallNext(bool bCBT, Organizer* pOrganizer, HHOOK hOwn, int nCode, WPARAM wParam, LPARAM lParam) {
        HHOOK hNext = hOwn;
        if (pOrganizer == nullptr) {
            State& state = Get();
            std::lock_guard<std::mutex> guard(state.lock);
            hNext = bCBT ? state.hCBTHook : state.hGetMessageHook;
        }
        return ::CallNextHookEx(hNext, nCode, wParam, lParam);
    }

    static LRESULT CALLBACK CBTHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        Organizer* pOrganizer = ForWindow(nCode, hWnd);
        if (pOrganizer != nullptr && nCode == HCBT_DESTROYWND)
            pOrganizer->LetGo(hWnd);
        else if (pOrganizer != nullptr)
            pOrganizer->PickUp(hWnd);
        return CallNext(true, pOrganizer, pOrganizer ? pOrganizer->m_hCBTHook : nullptr, nCode, wParam, lParam);
    }

    static LRESULT CALLBACK GetMessageHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
        const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
        Organizer* pOrganizer = ForWindow(nCode, pMsg != nullptr ? pMsg->hwnd : nullptr);
        if (pOrganizer != nullptr)
            pOrganizer->PickUp(pMsg->hwnd);
        return CallNext(false, pOrganizer, pOrganizer ? pOrganizer->m_hGetMessageHook : nullptr, nCode, wParam,
                        lParam);
    }

private:
    struct State {
        std::mutex lock;
        std::map<DWORD, Organizer*> organizers;
        HHOOK hCBTHook = nullptr;
        HHOOK hGetMessageHook = nullptr;
    };

    static State& Get() {
        static State state;
        return state;
    }
};

// The first top-level window of a thread in the system's order, or null.
HWND FirstWindowOfThread(DWORD dwThreadID);
