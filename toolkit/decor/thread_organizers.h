// What the decorations' organizers share: one organizer serves one user-interface
// thread, found by the thread hooks of every thread, so each kind keeps a process-wide
// table from thread to organizer behind one lock, with the first hook handles of the
// process for passing on events of threads without an organizer.
#pragma once

#include <map>
#include <mutex>

#include "afxwin.h"

template <class TOrganizer>
class COXThreadOrganizers {
public:
    // FALSE when the thread already has an organizer.
    BOOL Add(DWORD dwThreadID, TOrganizer* pOrganizer) {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_organizers.emplace(dwThreadID, pOrganizer).second;
    }
    // Forgets the thread's organizer, and the process-wide handles when they are its own.
    void Remove(DWORD dwThreadID, HHOOK hCBTHook, HHOOK hGetMessageHook) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_organizers.erase(dwThreadID);
        if (m_hCBTHook == hCBTHook)
            m_hCBTHook = nullptr;
        if (m_hGetMessageHook == hGetMessageHook)
            m_hGetMessageHook = nullptr;
    }
    TOrganizer* Find(DWORD dwThreadID) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_organizers.find(dwThreadID);
        return it == m_organizers.end() ? nullptr : it->second;
    }
    // The handles take the new ones only while they are empty.
    void KeepFirstHooks(HHOOK hCBTHook, HHOOK hGetMessageHook) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_hCBTHook == nullptr)
            m_hCBTHook = hCBTHook;
        if (m_hGetMessageHook == nullptr)
            m_hGetMessageHook = hGetMessageHook;
    }
    HHOOK GetCBTHook() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_hCBTHook;
    }
    HHOOK GetGetMessageHook() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_hGetMessageHook;
    }

private:
    std::mutex m_lock;
    std::map<DWORD, TOrganizer*> m_organizers;
    HHOOK m_hCBTHook = nullptr;
    HHOOK m_hGetMessageHook = nullptr;
};

// The process-wide table of one organizer kind, with the hook procedures that hand each
// window they see to its thread's organizer: LetGo when it is being destroyed, PickUp
// otherwise (an organizer names this class its friend and keeps m_hCBTHook and
// m_hGetMessageHook).
template <class Organizer>
class ThreadOrganizers {
public:
    static Organizer* Find(DWORD dwThreadID) { return Table().Find(dwThreadID); }

    // FALSE when the thread has an organizer already.
    static BOOL Register(DWORD dwThreadID, Organizer* pOrganizer) { return Table().Add(dwThreadID, pOrganizer); }

    // Keeps the hooks as the process's first when there are none yet.
    static void NoteHooks(HHOOK hCBTHook, HHOOK hGetMessageHook) { Table().KeepFirstHooks(hCBTHook, hGetMessageHook); }

    static void Unregister(DWORD dwThreadID, HHOOK hCBTHook, HHOOK hGetMessageHook) {
        Table().Remove(dwThreadID, hCBTHook, hGetMessageHook);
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
        if (pOrganizer == nullptr)
            hNext = bCBT ? Table().GetCBTHook() : Table().GetGetMessageHook();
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
    static COXThreadOrganizers<Organizer>& Table() {
        static COXThreadOrganizers<Organizer> table;
        return table;
    }
};

// The first top-level window of a thread in the system's order, or null.
HWND FirstWindowOfThread(DWORD dwThreadID);
