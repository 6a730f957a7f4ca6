/*
 * Finds the first top-level window, in the order EnumWindows reports them, that belongs to a given
 * thread; the callback stops the enumeration at the first match and the result stays null when
 * none matches.
 */
#include "toolkit/decor/thread_organizers.h"

namespace {

struct FirstWindowSearch {
    DWORD dwThreadID;
    HWND hFound;
};

BOOL CALLBACK FindFirstWindowOfThread(HWND hWnd, LPARAM lParam) {
    auto* pSearch = reinterpret_cast<FirstWindowSearch*>(lParam);
    if (::GetWindowThreadProcessId(hWnd, nullptr) != pSearch->dwThreadID)
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

}  // namespace

HWND OXFirstTopLevelWindowOfThread(DWORD dwThreadID) {
    FirstWindowSearch search{dwThreadID, nullptr};
    ::EnumWindows(&FindFirstWindowOfThread, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}
