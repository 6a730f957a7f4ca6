// The process-wide table behind an organizer kind that serves one user-interface thread
// each: which organizer serves which thread, and the first hook handles installed, which
// the hook procedures pass calls on through when a window's thread has no organizer.
// The hook procedures of every thread read it, so one lock guards it all.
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

// The first top-level window (in z-order) that belongs to the thread, or null.
HWND OXFirstTopLevelWindowOfThread(DWORD dwThreadID);
