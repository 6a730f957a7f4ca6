/*
 * Keeps a list of the process ids of every running copy of a program in a named,
 * paging-file-backed mapping, shared with the other copies under a name built from the manager's
 * name. Every list access goes through WithList, which maps a view, holds the named list mutex,
 * clamps the count, drops the ids of ended processes and then runs the operation. The constructor
 * creates or opens the mapping, sets up a newly made list and registers the current process, and
 * the destructor removes it. Additions and removals post a message to the main window of each
 * other listed process. An optional extra block follows the list in the same mapping and is mapped
 * on request.
 */
#include "toolkit/customize/instance_manager.h"

#include <algorithm>
#include <map>

#include "platform/core/process_handles.h"

IMPLEMENT_DYNAMIC(COXInstanceManager, CObject)

namespace {

// The list's bytes: the maximum, the count and the 1000 process ids.
constexpr DWORD kInstanceListBytes = 4008;

DWORD AlignToGranularity(DWORD dwSize) {
    // MapViewOfFile offsets must be multiples of the allocation granularity, and the additional
    // block starts right after the list.
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    const DWORD dwGranularity = info.dwAllocationGranularity != 0 ? info.dwAllocationGranularity : 1;
    // Rounds up: with a granularity of 65536, 4008 bytes become 65536.
    return (dwSize + dwGranularity - 1) / dwGranularity * dwGranularity;
}

CString ObjectName(LPCTSTR lpszKind, LPCTSTR lpszName) {
    // ObjectName("FileMap", "App") gives "COXInstanceManager_FileMap_App"; a null name leaves the
    // part after the last underscore empty.
    return CString("COXInstanceManager_") + lpszKind + "_" + (lpszName != nullptr ? lpszName : "");
}

struct MainWindowSearch {
    DWORD dwProcessId;
    HWND hWnd;
};

BOOL CALLBACK FindMainWindowProc(HWND hWnd, LPARAM lParam) {
    auto* pSearch = reinterpret_cast<MainWindowSearch*>(lParam);
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    // Windows of other processes, owned windows, tool windows and hidden windows are skipped.
    if (dwProcessId != pSearch->dwProcessId || ::GetWindow(hWnd, GW_OWNER) != nullptr)
        return TRUE;
    if ((::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) || !(::GetWindowLong(hWnd, GWL_STYLE) & WS_VISIBLE))
        return TRUE;
    pSearch->hWnd = hWnd;
    // Returning FALSE stops EnumWindows at the first window that passes.
    return FALSE;
}

}  // namespace

COXInstanceManager::COXInstanceManager(LPCTSTR lpszName, DWORD dwAdditionalDataSize)
    : m_sName(lpszName),
      m_dwListSize(AlignToGranularity(kInstanceListBytes)),
      m_dwAdditionalSize(dwAdditionalDataSize == 0 ? 0 : AlignToGranularity(dwAdditionalDataSize)),
      m_listMutex(FALSE, ObjectName("InstanceList_Mutex", lpszName)),
      m_additionalMutex(FALSE, ObjectName("Additional_Mutex", lpszName)) {
    // One mapping holds the list and, after it, the additional block.
    m_hMapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_COMMIT, 0,
                                      m_dwListSize + m_dwAdditionalSize, ObjectName("FileMap", lpszName));
    if (m_hMapping == nullptr)
        return;
    // Only the copy that created the mapping sets up the list, with a maximum of one copy; later
    // copies keep what is there.
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
        WithList([](InstanceList& list) {
            list.dwMaxInstances = 1;
            list.dwCount = 0;
            std::fill(std::begin(list.ids), std::end(list.ids), 0u);
            return DWORD{1};
        });
    }
    AddInstance(::GetCurrentProcessId());
}

COXInstanceManager::~COXInstanceManager() {
    // Removes one place of this process from the list, and the other copies are told.
    RemoveInstance(::GetCurrentProcessId());
    UnmapAdditionalData();
    if (m_hMapping != nullptr)
        ::CloseHandle(m_hMapping);
}

template <class Operation>
DWORD COXInstanceManager::WithList(Operation operation) {
    // Each call maps and unmaps its own view, so no pointer into the list outlives the operation.
    if (m_hMapping == nullptr)
        return 0;
    auto* pList = static_cast<InstanceList*>(
        ::MapViewOfFile(m_hMapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, m_dwListSize));
    if (pList == nullptr)
        return 0;
    // An abandoned mutex (a copy killed while it held the list) is taken all the same.
    m_listMutex.Lock();
    // The mapping is shared with every other copy: a count beyond the slots is damage.
    pList->dwCount = std::min(pList->dwCount, kMaxListedInstances);
    DropEndedInstances(*pList);
    // Operations return 1 for success and 0 for refusal, which callers cannot tell apart from a
    // failed mapping.
    const DWORD dwResult = operation(*pList);
    ::UnmapViewOfFile(pList);
    m_listMutex.Unlock();
    return dwResult;
}

BOOL COXInstanceManager::IsProcessRunning(DWORD dwProcessId) {
    HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwProcessId);
    // A process that cannot be opened counts as ended and leaves the list.
    if (hProcess == nullptr)
        return FALSE;
    DWORD dwExitCode = 0;
    const BOOL bRunning = ::GetExitCodeProcess(hProcess, &dwExitCode) && dwExitCode == STILL_ACTIVE;
    ::CloseHandle(hProcess);
    return bRunning;
}

void COXInstanceManager::DropEndedInstances(InstanceList& list) {
    DWORD dwKept = 0;
    // One look a process: a process may hold several places in the list.
    DWORD dwLastId = 0;
    BOOL bLastRunning = FALSE;
    for (DWORD i = 0; i < list.dwCount; ++i) {
        // Only a change of id asks again, so {5, 5, 7} looks at 5 once and at 7 once.
        if (i == 0 || list.ids[i] != dwLastId) {
            dwLastId = list.ids[i];
            bLastRunning = IsProcessRunning(dwLastId);
        }
        if (bLastRunning)
            list.ids[dwKept++] = list.ids[i];
    }
    // The freed slots are zeroed, and the kept ids keep their order.
    std::fill(list.ids + dwKept, list.ids + list.dwCount, 0u);
    list.dwCount = dwKept;
}

void COXInstanceManager::NotifyInstances(const InstanceList& list, UINT message, DWORD dwProcessId) {
    // One search a process: the search walks every window on the desktop, and a process
    // may hold several places in the list.
    std::map<DWORD, HWND> mainWindows;
    for (DWORD i = 0; i < list.dwCount; ++i) {
        // try_emplace finds or adds the process, so each process id gets at most one search.
        auto [it, bFresh] = mainWindows.try_emplace(list.ids[i], nullptr);
        if (bFresh)
            it->second = FindMainWindow(list.ids[i]);
        if (it->second != nullptr)
            ::PostMessage(it->second, message, 0, static_cast<LPARAM>(dwProcessId));
    }
}

DWORD COXInstanceManager::GetInstanceCount() {
    return WithList([](InstanceList& list) { return list.dwCount; });
}

DWORD COXInstanceManager::GetMaxInstances() {
    return WithList([](InstanceList& list) { return list.dwMaxInstances; });
}

BOOL COXInstanceManager::GetInstanceList(CDWordArray& ids) {
    return WithList([&ids](InstanceList& list) {
        ids.SetSize(static_cast<INT_PTR>(list.dwCount));
        for (DWORD i = 0; i < list.dwCount; ++i)
            ids[static_cast<INT_PTR>(i)] = list.ids[i];
        return DWORD{1};
    }) != 0;
}

BOOL COXInstanceManager::AddInstance(DWORD dwProcessId) {
    return WithList([dwProcessId](InstanceList& list) {
        // A full list refuses the new id; an id already listed is added once more.
        if (list.dwCount >= kMaxListedInstances)
            return DWORD{0};
        // Called before the new id is stored, so the process being added is not told about itself.
        NotifyInstances(list, WM_OX_INSTANCE_ADDED, dwProcessId);
        list.ids[list.dwCount++] = dwProcessId;
        return DWORD{1};
    }) != 0;
}

BOOL COXInstanceManager::RemoveInstance(DWORD dwProcessId) {
    return WithList([dwProcessId](InstanceList& list) {
        DWORD* pEnd = list.ids + list.dwCount;
        // Only the first place of the id is removed.
        DWORD* pFound = std::find(list.ids, pEnd, dwProcessId);
        if (pFound == pEnd)
            return DWORD{0};
        std::copy(pFound + 1, pEnd, pFound);
        list.ids[--list.dwCount] = 0;
        // Called after the removal, so the process being removed is told only when it still holds
        // another place.
        NotifyInstances(list, WM_OX_INSTANCE_REMOVED, dwProcessId);
        return DWORD{1};
    }) != 0;
}

BOOL COXInstanceManager::CheckInstanceLimit(BOOL bActivateOther) {
    DWORD dwOther = 0;
    const BOOL bExceeded = WithList([&](InstanceList& list) {
        // Exceeded only when more copies are listed than allowed.
        if (list.dwMaxInstances >= list.dwCount)
            return DWORD{0};
        if (bActivateOther && list.dwCount > 0) {
            const DWORD dwSelf = ::GetCurrentProcessId();
            // The oldest copy other than this one: the first listed, or the second when the first
            // is this process.
            if (list.ids[0] != dwSelf)
                dwOther = list.ids[0];
            else if (list.dwCount > 1)
                dwOther = list.ids[1];
        }
        return DWORD{1};
    }) != 0;
    // Windows are found and activated after the list mutex is released.
    if (dwOther != 0) {
        if (HWND hWnd = FindMainWindow(dwOther)) {
            ::SetForegroundWindow(hWnd);
            if (::GetWindowLong(hWnd, GWL_STYLE) & WS_MINIMIZE)
                ::ShowWindow(hWnd, SW_RESTORE);
        }
    }
    return bExceeded;
}

BOOL COXInstanceManager::SetMaxInstances(DWORD dwMaxInstances, BOOL bCloseSurplus) {
    CDWordArray ids;
    const BOOL bWritten = WithList([&](InstanceList& list) {
        list.dwMaxInstances = dwMaxInstances;
        ids.SetSize(static_cast<INT_PTR>(list.dwCount));
        for (DWORD i = 0; i < list.dwCount; ++i)
            ids[static_cast<INT_PTR>(i)] = list.ids[i];
        return DWORD{1};
    }) != 0;
    if (!bWritten || !bCloseSurplus)
        return bWritten;
    // Signed, so a count below the maximum gives a negative surplus: 3 copies with a maximum of 5
    // give -2 and nothing closes.
    LONGLONG nSurplus = static_cast<LONGLONG>(ids.GetSize()) - dwMaxInstances;
    const DWORD dwSelf = ::GetCurrentProcessId();
    // The newest copies close first, this one skipped: a maximum of 2 over {A, B, self, D} closes
    // D, then B.
    for (INT_PTR i = ids.GetSize() - 1; i >= 0 && nSurplus >= 1; --i)
        if (ids[i] != dwSelf && CloseInstance(ids[i]))
            --nSurplus;
    // When the others could not be closed, this copy closes itself.
    if (nSurplus > 0)
        CloseInstance(dwSelf);
    return TRUE;
}

LPVOID COXInstanceManager::MapAdditionalData() {
    if (m_hMapping == nullptr || m_dwAdditionalSize == 0)
        return nullptr;
    // The view is mapped once and kept until UnmapAdditionalData or the destructor.
    if (m_pAdditionalView == nullptr)
        m_pAdditionalView =
            ::MapViewOfFile(m_hMapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, m_dwListSize, m_dwAdditionalSize);
    return m_pAdditionalView;
}

void COXInstanceManager::UnmapAdditionalData() {
    if (m_pAdditionalView != nullptr) {
        ::UnmapViewOfFile(m_pAdditionalView);
        m_pAdditionalView = nullptr;
    }
}

// nullptr when the process has no window that passes FindMainWindowProc.
HWND COXInstanceManager::FindMainWindow(DWORD dwProcessId) {
    MainWindowSearch search{dwProcessId, nullptr};
    ::EnumWindows(&FindMainWindowProc, reinterpret_cast<LPARAM>(&search));
    return search.hWnd;
}

BOOL COXInstanceManager::CloseInstance(DWORD dwProcessId) {
    HWND hWnd = FindMainWindow(dwProcessId);
    // A disabled main window is not asked, and TRUE means only that WM_CLOSE was posted.
    if (hWnd == nullptr || !::IsWindowEnabled(hWnd))
        return FALSE;
    ::PostMessage(hWnd, WM_CLOSE, 0, 0);
    return TRUE;
}
