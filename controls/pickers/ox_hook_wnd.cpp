/*
 * Chains hooks in front of a window's procedure and routes each message through them. The first
 * hook added to a window swaps its procedure for HookWndProc and keeps the old one. Later hooks go
 * to the front of the chain and copy that old procedure, so each message runs from the newest hook
 * down to the window's own procedure. A timer and mouse moves drive the enter and leave notices.
 */
#include "controls/pickers/ox_hook_wnd.h"

namespace {

constexpr UINT_PTR kMouseTimerId = 1;
constexpr UINT kMouseTimerInterval = 100;

void* Key(HWND hWnd) { return reinterpret_cast<void*>(hWnd); }

}  // namespace

IMPLEMENT_DYNCREATE(COXHookWnd, CObject)

COXHookWnd::COXHookWnd() = default;

COXHookWnd::~COXHookWnd() {
    if (m_hWndHooked)
        UnhookWindow();
}

BOOL COXHookWnd::HookWindow(HWND hWnd) {
    StopMouseTracking();
    if (!hWnd || !::IsWindow(hWnd))
        return FALSE;
    COXHookWndMap::Instance().Add(hWnd, this);
    return TRUE;
}

BOOL COXHookWnd::UnhookWindow() {
    StopMouseTracking();
    if (m_hWndHooked)
        COXHookWndMap::Instance().Remove(this);
    m_hWndHooked = nullptr;
    m_pOldWndProc = nullptr;
    m_pNext = nullptr;
    return FALSE;
}

LRESULT COXHookWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // A mouse move while outside catches the entry at once. Leaving sends no move to this window,
    // so the timer finds it.
    if ((msg == WM_TIMER && m_nMouseTimer && wParam == m_nMouseTimer) || (msg == WM_MOUSEMOVE && !m_bMouseInside))
        CheckMouse();
    if (m_pNext)
        return m_pNext->WindowProc(msg, wParam, lParam);
    // The last hook passes the message to the procedure the window had before any hook; every hook
    // in the chain holds that same procedure.
    return ::CallWindowProc(m_pOldWndProc, m_hWndHooked, msg, wParam, lParam);
}

LRESULT COXHookWnd::Default() {
    const MSG& current = AfxGetThreadState()->m_lastSentMsg;
    // The chain's own handling: a derived WindowProc that calls Default for the message
    // in hand must not come back to itself.
    return COXHookWnd::WindowProc(current.message, current.wParam, current.lParam);
}

BOOL COXHookWnd::StartMouseTracking() {
    if (!m_hWndHooked)
        return FALSE;
    // With a window given, SetTimer returns kMouseTimerId on success and 0 on failure, and
    // WindowProc matches WM_TIMER against this id.
    m_nMouseTimer = ::SetTimer(m_hWndHooked, kMouseTimerId, kMouseTimerInterval, nullptr);
    return m_nMouseTimer != 0;
}

void COXHookWnd::StopMouseTracking() {
    if (m_nMouseTimer && m_hWndHooked)
        ::KillTimer(m_hWndHooked, m_nMouseTimer);
    m_nMouseTimer = 0;
    m_bMouseInside = FALSE;
}

void COXHookWnd::CheckMouse() {
    POINT pt;
    ::GetCursorPos(&pt);
    const BOOL inside = ::WindowFromPoint(pt) == m_hWndHooked;
    // A child window under the cursor counts as outside. A notice is posted only on a change, so
    // enter and leave alternate.
    if (inside == m_bMouseInside)
        return;
    m_bMouseInside = inside;
    ::PostMessage(m_hWndHooked, inside ? WM_OX_MOUSEENTER : WM_OX_MOUSELEAVE, 0, 0);
}

// ---- COXHookWndMap ---------------------------------------------------------------

COXHookWndMap& COXHookWndMap::Instance() {
    static COXHookWndMap map;
    return map;
}

COXHookWnd* COXHookWndMap::Lookup(HWND hWnd) {
    void* value = nullptr;
    return CMapPtrToPtr::Lookup(Key(hWnd), value) ? static_cast<COXHookWnd*>(value) : nullptr;
}

void COXHookWndMap::Add(HWND hWnd, COXHookWnd* pHook) {
    COXHookWnd* first = Lookup(hWnd);
    if (first) {
        // The new hook goes in front, so it sees messages before the hooks added earlier.
        pHook->m_pNext = first;
        pHook->m_pOldWndProc = first->m_pOldWndProc;
    } else {
        pHook->m_pNext = nullptr;
        pHook->m_pOldWndProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&COXHookWndMap::HookWndProc)));
    }
    pHook->m_hWndHooked = hWnd;
    SetAt(Key(hWnd), pHook);
}

void COXHookWndMap::Remove(COXHookWnd* pHook) {
    HWND hWnd = pHook->m_hWndHooked;
    COXHookWnd* first = Lookup(hWnd);
    if (!first)
        return;
    if (first == pHook) {
        if (pHook->m_pNext) {
            SetAt(Key(hWnd), pHook->m_pNext);
        } else {
            // The last hook gives the window its own procedure back.
            RemoveKey(Key(hWnd));
            ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pHook->m_pOldWndProc));
        }
        return;
    }
    for (COXHookWnd* p = first; p; p = p->m_pNext)
        if (p->m_pNext == pHook) {
            p->m_pNext = pHook->m_pNext;
            return;
        }
}

void COXHookWndMap::RemoveAll(HWND hWnd) {
    // Each UnhookWindow removes the current front hook, so the loop ends once the map has no entry
    // for the window.
    while (COXHookWnd* first = Lookup(hWnd))
        first->UnhookWindow();
}

LRESULT CALLBACK COXHookWndMap::HookWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Nested messages and Default see their own message; the outer one comes back after.
    MSG& current = AfxGetThreadState()->m_lastSentMsg;
    const MSG saved = current;
    current.hwnd = hWnd;
    current.message = msg;
    current.wParam = wParam;
    current.lParam = lParam;
    current.time = static_cast<DWORD>(::GetMessageTime());
    ::GetCursorPos(&current.pt);

    LRESULT result = 0;
    COXHookWnd* first = Instance().Lookup(hWnd);
    if (!first) {
        result = ::DefWindowProc(hWnd, msg, wParam, lParam);
    } else if (msg == WM_NCDESTROY) {
        // The old procedure is taken before RemoveAll, which puts it back on the window and clears
        // the hooks' fields. WM_NCDESTROY still reaches the window's own procedure.
        WNDPROC previous = first->m_pOldWndProc;
        Instance().RemoveAll(hWnd);
        result = ::CallWindowProc(previous, hWnd, msg, wParam, lParam);
    } else {
        result = first->WindowProc(msg, wParam, lParam);
    }
    current = saved;
    return result;
}
