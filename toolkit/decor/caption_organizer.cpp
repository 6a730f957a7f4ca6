/*
 * Keeps one caption painter per window of a thread, keyed by HWND, and recycles detached painters
 * through a spare list rather than deleting them. AttachAllInThread registers the organizer for
 * the thread, attaches every existing window that has a permanent CWnd, and installs thread-local
 * CBT and get-message hooks. Through those hooks, PickUp and LetGo add and remove windows as they
 * appear and are destroyed. DetachAll must run before the organizer is discarded; it unregisters,
 * unhooks, and hands every painter back to the spare list.
 */
#include "toolkit/decor/caption_organizer.h"

#include "toolkit/decor/thread_organizers.h"

namespace {

using Organizers = ThreadOrganizers<COXCaptionPainterOrganizer>;

}  // namespace

COXCaptionPainterOrganizer::COXCaptionPainterOrganizer() { m_mapPainters.InitHashTable(17); }

COXCaptionPainterOrganizer::~COXCaptionPainterOrganizer() {
    // Either branch moves every painter from the map to m_arrSpare, so deleting the spares here
    // frees all of them.
    if (IsAttachedToThread())
        DetachAll(TRUE);
    else
        Detach(nullptr, TRUE);
    for (INT_PTR i = 0; i < m_arrSpare.GetSize(); ++i)
        delete m_arrSpare[i];
    m_arrSpare.RemoveAll();
}

COXCaptionPainterOrganizer* COXCaptionPainterOrganizer::FindOrganizer(DWORD dwThreadID) {
    return Organizers::Find(dwThreadID);
}

BOOL COXCaptionPainterOrganizer::AttachAllInThread(DWORD dwThreadID) {
    // Fails for a zero thread id, for an organizer already serving a thread, or when registration
    // is refused; in each case nothing is changed.
    if (m_dwThreadID != 0 || dwThreadID == 0 || !Organizers::Register(dwThreadID, this))
        return FALSE;
    m_dwThreadID = dwThreadID;
    if (HWND hFirst = FirstWindowOfThread(dwThreadID))
        AttachWindows(hFirst);
    if (m_hCBTHook == nullptr)
        m_hCBTHook = ::SetWindowsHookEx(WH_CBT, &Organizers::CBTHookProc, nullptr, dwThreadID);
    if (m_hGetMessageHook == nullptr)
        m_hGetMessageHook = ::SetWindowsHookEx(WH_GETMESSAGE, &Organizers::GetMessageHookProc, nullptr, dwThreadID);
    Organizers::NoteHooks(m_hCBTHook, m_hGetMessageHook);
    return TRUE;
}

void COXCaptionPainterOrganizer::AttachWindows(HWND hWnd) {
    // Visits each sibling, then recurses into its children, so the recursion depth equals the
    // nesting depth of the window tree. Handles without a permanent CWnd are skipped, but their
    // children are still visited.
    for (; hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != nullptr && GetPainter(pWnd) == nullptr)
            Attach(pWnd);
        AttachWindows(::GetWindow(hWnd, GW_CHILD));
    }
}

BOOL COXCaptionPainterOrganizer::DetachAll(BOOL bRedraw) {
    if (m_dwThreadID == 0)
        return FALSE;
    Organizers::Unregister(m_dwThreadID, m_hCBTHook, m_hGetMessageHook);
    if (m_hCBTHook != nullptr)
        ::UnhookWindowsHookEx(m_hCBTHook);
    if (m_hGetMessageHook != nullptr)
        ::UnhookWindowsHookEx(m_hGetMessageHook);
    m_hCBTHook = nullptr;
    m_hGetMessageHook = nullptr;
    m_dwThreadID = 0;
    return Detach(nullptr, bRedraw);
}

COXCaptionPainter* COXCaptionPainterOrganizer::Attach(CWnd* pWnd) {
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return nullptr;
    if (COXCaptionPainter* pExisting = GetPainter(pWnd))
        return pExisting;
    COXCaptionPainter* pPainter = nullptr;
    // A spare painter is reused before a new one is allocated; one that fails to attach is
    // returned to the spares, so no painter is lost.
    if (m_arrSpare.GetSize() > 0) {
        pPainter = m_arrSpare[0];
        m_arrSpare.RemoveAt(0);
    } else {
        pPainter = new COXCaptionPainter;
    }
    if (!pPainter->Attach(pWnd)) {
        m_arrSpare.Add(pPainter);
        return nullptr;
    }
    m_mapPainters.SetAt(pWnd->GetSafeHwnd(), pPainter);
    return pPainter;
}

// The painter lets go of the window before the window is redrawn, so that the system's
// own caption replaces the painted one.
void COXCaptionPainterOrganizer::DetachOne(HWND hWnd, COXCaptionPainter* pPainter, BOOL bRedraw, bool bAll) {
    pPainter->ResetCache();
    if (pPainter->IsHooked())
        pPainter->UnhookWindow();
    if (bRedraw && ::IsWindow(hWnd)) {
        // When everything is detached, the frame is recalculated and the window DC background
        // erased before the nonclient repaint.
        if (bAll) {
            CRect rect;
            ::GetWindowRect(hWnd, &rect);
            WINDOWPOS pos{hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_FRAMECHANGED};
            ::SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
            HDC hDC = ::GetWindowDC(hWnd);
            ::SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hDC), 0);
            ::ReleaseDC(hWnd, hDC);
        }
        ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
    }
    m_arrSpare.Add(pPainter);
}

BOOL COXCaptionPainterOrganizer::Detach(CWnd* pWnd, BOOL bRedraw) {
    if (pWnd != nullptr) {
        COXCaptionPainter* pPainter = GetPainter(pWnd);
        if (pPainter == nullptr)
            return FALSE;
        // The map entry goes before DetachOne, which moves the painter to the spare list.
        m_mapPainters.RemoveKey(pWnd->GetSafeHwnd());
        DetachOne(pWnd->GetSafeHwnd(), pPainter, bRedraw, false);
        return TRUE;
    }
    HWND hWnd = nullptr;
    COXCaptionPainter* pPainter = nullptr;
    for (POSITION pos = m_mapPainters.GetStartPosition(); pos != nullptr;) {
        m_mapPainters.GetNextAssoc(pos, hWnd, pPainter);
        DetachOne(hWnd, pPainter, bRedraw, true);
    }
    // Entries are cleared only after the loop, so the iteration never sees a map changed
    // underneath it.
    m_mapPainters.RemoveAll();
    return TRUE;
}

COXCaptionPainter* COXCaptionPainterOrganizer::GetPainter(CWnd* pWnd) const {
    COXCaptionPainter* pPainter = nullptr;
    if (pWnd == nullptr || !m_mapPainters.Lookup(pWnd->GetSafeHwnd(), pPainter))
        return nullptr;
    return pPainter;
}

namespace {

// Runs an operation on one window's painter (FALSE without one) or on every painter.
template <class Operation>
BOOL ForPainters(const CMap<HWND, HWND, COXCaptionPainter*, COXCaptionPainter*>& map, CWnd* pWnd,
                 COXCaptionPainter* pOne, Operation operation) {
    // The caller looks up pOne, so an unattached window returns FALSE without running the
    // operation; a null window with an empty map returns TRUE.
    if (pWnd != nullptr) {
        if (pOne == nullptr)
            return FALSE;
        operation(pOne);
        return TRUE;
    }
    HWND hWnd = nullptr;
    COXCaptionPainter* pPainter = nullptr;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        map.GetNextAssoc(pos, hWnd, pPainter);
        operation(pPainter);
    }
    return TRUE;
}

void Refresh(COXCaptionPainter* pPainter, BOOL bRedraw) {
    // The cache is reset even without redraw, so the next paint uses the new settings; wParam 1
    // repaints the whole frame.
    pPainter->ResetCache();
    HWND hWnd = pPainter->GetHookedWnd();
    if (bRedraw && hWnd != nullptr && ::IsWindow(hWnd))
        ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
}

}  // namespace

BOOL COXCaptionPainterOrganizer::SetCaptionInfo(CWnd* pWnd, const COXCaptionInfo* pInfo, BOOL bActive, BOOL bRedraw) {
    return ForPainters(m_mapPainters, pWnd, GetPainter(pWnd), [&](COXCaptionPainter* p) {
        p->SetCaptionInfo(pInfo, bActive);
        Refresh(p, bRedraw);
    });
}

BOOL COXCaptionPainterOrganizer::RefreshCaption(CWnd* pWnd, BOOL bRedraw) {
    return ForPainters(m_mapPainters, pWnd, GetPainter(pWnd), [&](COXCaptionPainter* p) { Refresh(p, bRedraw); });
}

BOOL COXCaptionPainterOrganizer::LoadState(CWnd* pWnd, LPCTSTR lpszSubKey, BOOL bRedraw) {
    BOOL bResult = TRUE;
    // Every painter is loaded even after one fails; the result is FALSE for an unattached window
    // or for any failed load.
    BOOL bFound = ForPainters(m_mapPainters, pWnd, GetPainter(pWnd), [&](COXCaptionPainter* p) {
        if (!p->LoadState(lpszSubKey, bRedraw))
            bResult = FALSE;
    });
    return bFound && bResult;
}

void COXCaptionPainterOrganizer::PickUp(HWND hWnd) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr || GetPainter(pWnd) != nullptr)
        return;
    COXCaptionPainter* pPainter = Attach(pWnd);
    if (pPainter == nullptr)
        return;
    HWND hOther = nullptr;
    COXCaptionPainter* pModel = nullptr;
    // The new window is already in the map, so it is skipped. The model is the first other live
    // window in hash order, so which one is picked is arbitrary; without one, the new painter
    // keeps its defaults.
    for (POSITION pos = m_mapPainters.GetStartPosition(); pos != nullptr;) {
        m_mapPainters.GetNextAssoc(pos, hOther, pModel);
        if (hOther != hWnd && ::IsWindow(hOther)) {
            COXCaptionPainter::SetCaptionPainter(pWnd, pModel);
            return;
        }
    }
}

void COXCaptionPainterOrganizer::LetGo(HWND hWnd) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // No redraw, as the window is being destroyed.
    if (pWnd != nullptr && IsAttached(pWnd))
        Detach(pWnd, FALSE);
}
