/*
 * Attaches cool controls to the windows of one thread. AttachAllInThread registers the organizer
 * in a process-wide table keyed by thread, walks the thread's existing windows and installs a CBT
 * hook and a get-message hook for that thread. The hook procedures find the organizer by the
 * thread of the window involved: a message retrieved for a window not yet known attaches that
 * window, its later siblings and their descendants, and destruction detaches. A window is either
 * attached, with its cool object in one map, or excluded, with a reason in the other, so each
 * window is judged once until DetachAll clears the exclusions.
 */
#include "toolkit/decor/cool_control_organizer.h"

#include <atomic>

#include "toolkit/decor/cool_button.h"
#include "toolkit/decor/cool_scroll_bar.h"
#include "toolkit/decor/cool_slider.h"
#include "toolkit/decor/cool_spin_button.h"
#include "toolkit/decor/thread_organizers.h"

namespace {

// One table for the whole process, built on first use; the static hook procedures reach an
// organizer only through it.
COXThreadOrganizers<COXCoolControlOrganizer>& Organizers() {
    static COXThreadOrganizers<COXCoolControlOrganizer> organizers;
    return organizers;
}

std::atomic<OXCoolComboBoxMaker> g_pfnComboBoxMaker{nullptr};

template <class TCool>
CWnd* Make() {
    return new TCool;
}

// The supported classes in the order they are compared, each with its cool object.
struct CoolClass {
    LPCTSTR lpszClassName;
    CWnd* (*pfnMake)();
};

// With no maker registered this yields null, so CreateCoolControl fails and AttachWindow excludes
// the combo box as not created.
CWnd* MakeComboBox() {
    OXCoolComboBoxMaker pfnMaker = g_pfnComboBoxMaker.load();
    return pfnMaker != nullptr ? pfnMaker() : nullptr;
}

// Names are compared whole and without regard to case, so "LISTBOX" matches "ListBox" but
// "RICHEDIT" does not match a longer class name such as "RichEdit20A".
constexpr CoolClass kCoolClasses[] = {
    {"Edit", &Make<COXCoolCtrl<CEdit>>},
    {"Button", &Make<COXCoolButton>},
    {"msctls_updown32", &Make<COXCoolSpinButtonCtrl>},
    {"msctls_hotkey32", &Make<COXCoolCtrl<CHotKeyCtrl>>},
    {"ComboBox", &MakeComboBox},
    {"ScrollBar", &Make<COXCoolScrollBar>},
    {"msctls_progress32", &Make<COXCoolCtrl<CProgressCtrl>>},
    {"msctls_trackbar32", &Make<COXCoolSliderCtrl>},
    {"SysDateTimePick32", &Make<COXCoolCtrl<CDateTimeCtrl>>},
    {"SysMonthCal32", &Make<COXCoolCtrl<CMonthCalCtrl>>},
    {"SysIPAddress32", &Make<COXCoolCtrl<CIPAddressCtrl>>},
    {"SysListView32", &Make<COXCoolCtrl<CListCtrl>>},
    {"SysTreeView32", &Make<COXCoolCtrl<CTreeCtrl>>},
    {"LISTBOX", &Make<COXCoolCtrl<CListBox>>},
    {"RICHEDIT", &Make<COXCoolCtrl<CRichEditCtrl>>},
};

const CoolClass* FindCoolClass(LPCTSTR lpszClassName) {
    for (const CoolClass& coolClass : kCoolClasses) {
        if (lstrcmpi(coolClass.lpszClassName, lpszClassName) == 0)
            return &coolClass;
    }
    return nullptr;
}

BOOL HasClassName(HWND hWnd, LPCTSTR lpszClassName) {
    char szClass[512] = {};
    return hWnd != nullptr && ::GetClassName(hWnd, szClass, sizeof szClass) > 0 &&
           lstrcmpi(szClass, lpszClassName) == 0;
}

constexpr UINT kRedrawAll = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_FRAME;

}  // namespace

void OXRegisterCoolComboBoxMaker(OXCoolComboBoxMaker pfnMaker) { g_pfnComboBoxMaker.store(pfnMaker); }

// An organizer bound to a thread also gives up its hooks and table entry; one never bound only
// drops its controls.
COXCoolControlOrganizer::~COXCoolControlOrganizer() {
    if (m_dwThreadID != 0)
        DetachAll();
    else
        Detach(nullptr);
}

HHOOK COXCoolControlOrganizer::GetProcessCBTHook() { return Organizers().GetCBTHook(); }
HHOOK COXCoolControlOrganizer::GetProcessGetMessageHook() { return Organizers().GetGetMessageHook(); }

BOOL COXCoolControlOrganizer::IsAttached(HWND hWnd) const {
    CWnd* pCool = nullptr;
    return m_mapAttachedControls.Lookup(hWnd, pCool);
}

BOOL COXCoolControlOrganizer::IsExcluded(HWND hWnd) const {
    DWORD dwReason = 0;
    return m_mapExcludedControls.Lookup(hWnd, dwReason);
}

DWORD COXCoolControlOrganizer::GetExclusionReason(HWND hWnd) const {
    DWORD dwReason = 0;
    return m_mapExcludedControls.Lookup(hWnd, dwReason) ? dwReason : 0;
}

CWnd* COXCoolControlOrganizer::GetCoolControl(HWND hWnd) const {
    CWnd* pCool = nullptr;
    return m_mapAttachedControls.Lookup(hWnd, pCool) ? pCool : nullptr;
}

// Only classes in the table pass, so the COXCoolCtrl<CWnd> fallback in CreateCoolControl is
// reached only through an override of this method.
BOOL COXCoolControlOrganizer::AttachControl(HWND hWnd, LPCTSTR lpszClassName) {
    if (FindCoolClass(lpszClassName) == nullptr)
        return FALSE;
    // A combo box brings its own cool edit.
    if (lstrcmpi(lpszClassName, "Edit") == 0 && HasClassName(::GetParent(hWnd), "ComboBox")) {
        m_mapExcludedControls.SetAt(hWnd, excludedComboEdit);
        return FALSE;
    }
    return TRUE;
}

CWnd* COXCoolControlOrganizer::CreateCoolControl(HWND hWnd, LPCTSTR lpszClassName) {
    const CoolClass* pClass = FindCoolClass(lpszClassName);
    CWnd* pCool = pClass != nullptr ? pClass->pfnMake() : new COXCoolCtrl<CWnd>;
    if (pCool == nullptr)
        return nullptr;
    if (!pCool->SubclassWindow(hWnd)) {
        delete pCool;
        return nullptr;
    }
    return pCool;
}

BOOL COXCoolControlOrganizer::AttachWindow(HWND hWnd) {
    if (IsAttached(hWnd) || IsExcluded(hWnd))
        return FALSE;
    // A window that already has its own framework object is left to it. Every refusal below is
    // recorded, so later messages to the window skip straight past it.
    if (CWnd::FromHandlePermanent(hWnd) != nullptr) {
        m_mapExcludedControls.SetAt(hWnd, excludedHasObject);
        return FALSE;
    }
    // If GetClassName fails, the name stays empty, matches no table entry, and the window is
    // refused.
    char szClass[512] = {};
    ::GetClassName(hWnd, szClass, sizeof szClass);
    if (!AttachControl(hWnd, szClass)) {
        m_mapExcludedControls.SetAt(hWnd, excludedRefused);
        return FALSE;
    }
    CWnd* pCool = CreateCoolControl(hWnd, szClass);
    if (pCool == nullptr) {
        m_mapExcludedControls.SetAt(hWnd, excludedNotCreated);
        return FALSE;
    }
    // Once the window is recorded as attached, its frame is redrawn so that the flat border is
    // painted at once through WM_NCPAINT.
    m_mapAttachedControls.SetAt(hWnd, pCool);
    ::RedrawWindow(hWnd, nullptr, nullptr, kRedrawAll);
    return TRUE;
}

void COXCoolControlOrganizer::AttachWindowTree(HWND hWnd) {
    // Walks hWnd and its later siblings, descending into each one's children, and stops at the
    // first window of another thread. A child list is walked only when its first child is still
    // unknown.
    for (; hWnd != nullptr && ::GetWindowThreadProcessId(hWnd, nullptr) == m_dwThreadID;
         hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        if (!IsAttached(hWnd) && !IsExcluded(hWnd))
            AttachWindow(hWnd);
        HWND hChild = ::GetWindow(hWnd, GW_CHILD);
        if (hChild != nullptr && !IsAttached(hChild) && !IsExcluded(hChild))
            AttachWindowTree(hChild);
    }
}

BOOL COXCoolControlOrganizer::AttachAllInThread(DWORD dwThreadID) {
    // Fails when this organizer already serves a thread or the thread already has one. The table
    // entry is made before the hooks so their procedures can find this organizer.
    if (m_dwThreadID != 0 || !Organizers().Add(dwThreadID, this))
        return FALSE;
    m_dwThreadID = dwThreadID;
    if (HWND hFirst = FirstWindowOfThread(dwThreadID))
        AttachWindowTree(hFirst);
    // Thread hooks with no module; either may come back null, which DetachAll allows for.
    m_hCBTHook = ::SetWindowsHookEx(WH_CBT, &CBTHookProc, nullptr, dwThreadID);
    m_hGetMessageHook = ::SetWindowsHookEx(WH_GETMESSAGE, &GetMessageHookProc, nullptr, dwThreadID);
    Organizers().KeepFirstHooks(m_hCBTHook, m_hGetMessageHook);
    return TRUE;
}

BOOL COXCoolControlOrganizer::DetachAll() {
    if (m_dwThreadID == 0)
        return FALSE;
    Organizers().Remove(m_dwThreadID, m_hCBTHook, m_hGetMessageHook);
    if (m_hCBTHook != nullptr)
        ::UnhookWindowsHookEx(m_hCBTHook);
    if (m_hGetMessageHook != nullptr)
        ::UnhookWindowsHookEx(m_hGetMessageHook);
    m_hCBTHook = nullptr;
    m_hGetMessageHook = nullptr;
    // Clearing exclusions lets a later AttachAllInThread judge those windows afresh.
    m_mapExcludedControls.RemoveAll();
    m_dwThreadID = 0;
    return Detach(nullptr);
}

BOOL COXCoolControlOrganizer::Detach(HWND hWnd) {
    if (hWnd == nullptr) {
        // Each Detach removes its key, which spoils the position, so the first entry is fetched
        // again until the map is empty.
        while (!m_mapAttachedControls.IsEmpty()) {
            POSITION pos = m_mapAttachedControls.GetStartPosition();
            HWND hAttached = nullptr;
            CWnd* pCool = nullptr;
            m_mapAttachedControls.GetNextAssoc(pos, hAttached, pCool);
            Detach(hAttached);
        }
        return TRUE;
    }
    CWnd* pCool = nullptr;
    if (!m_mapAttachedControls.Lookup(hWnd, pCool))
        return FALSE;
    m_mapAttachedControls.RemoveKey(hWnd);
    if (::IsWindow(hWnd)) {
        // The tracking timer belongs to the cool object, not to the window it leaves.
        ::KillTimer(hWnd, ID_OX_COOL_TIMER);
        // Unsubclassing restores the window's own procedure, and the redraw gives back the
        // platform look.
        pCool->UnsubclassWindow();
        ::RedrawWindow(hWnd, nullptr, nullptr, kRedrawAll);
    } else {
        // The window is gone: deleting the object must not touch it.
        pCool->Detach();
    }
    delete pCool;
    return TRUE;
}

LRESULT CALLBACK COXCoolControlOrganizer::CBTHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    COXCoolControlOrganizer* pOrganizer = nullptr;
    // IsWindow screens out CBT codes whose wParam is no window. Without an organizer for that
    // thread, the call is chained through the process-wide hook.
    if (nCode >= 0 && ::IsWindow(hWnd))
        pOrganizer = Organizers().Find(::GetWindowThreadProcessId(hWnd, nullptr));
    if (pOrganizer == nullptr)
        return ::CallNextHookEx(Organizers().GetCBTHook(), nCode, wParam, lParam);
    const HHOOK hHook = pOrganizer->m_hCBTHook;
    // Only destruction matters here: the cool object is removed before the window goes.
    if (nCode == HCBT_DESTROYWND && pOrganizer->IsAttached(hWnd))
        pOrganizer->Detach(hWnd);
    return ::CallNextHookEx(hHook, nCode, wParam, lParam);
}

LRESULT CALLBACK COXCoolControlOrganizer::GetMessageHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    HWND hWnd = pMsg != nullptr ? pMsg->hwnd : nullptr;
    COXCoolControlOrganizer* pOrganizer = nullptr;
    if (nCode >= 0 && hWnd != nullptr && ::IsWindow(hWnd))
        pOrganizer = Organizers().Find(::GetWindowThreadProcessId(hWnd, nullptr));
    if (pOrganizer == nullptr)
        return ::CallNextHookEx(Organizers().GetGetMessageHook(), nCode, wParam, lParam);
    const HHOOK hHook = pOrganizer->m_hGetMessageHook;
    // Any message for an unknown window starts a walk from it, so a new control is made cool on
    // the first message it retrieves; excluded windows are skipped inside the walk.
    if (pOrganizer->IsAttached(hWnd)) {
        if (pMsg->message == WM_DESTROY)
            pOrganizer->Detach(hWnd);
    } else {
        pOrganizer->AttachWindowTree(hWnd);
    }
    return ::CallNextHookEx(hHook, nCode, wParam, lParam);
}
