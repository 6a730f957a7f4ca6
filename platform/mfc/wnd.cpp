/*
 * Wraps window handles in CWnd objects and routes each window message to them. Two thread-local
 * maps tie handles to objects: permanent entries come from Attach and stay until Detach, while
 * FromHandle makes temporary objects that live until DeleteTempMap. CreateEx sets the object in
 * the thread state, and a CBT hook attaches it and points the window procedure at AfxWndProc
 * before the window gets its first creation message. Every message then goes AfxWndProc,
 * AfxCallWndProc, WindowProc, OnWndMsg, and on to the message map, the child that sent it, or the
 * previous window procedure. The rest covers pre-translation, thin wrappers over window calls, bar
 * layout and a modal loop.
 */
#include "platform/mfc/wnd.h"
#include "platform/mfc/ole_container.h"

#include <unordered_map>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/process_api.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/frame_activation.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/win_app.h"
#include "platform/user/def_window_proc.h"
#include "platform/user/hooks.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/paint.h"
#include "platform/user/timer.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {

// Button and message-box values the window machinery itself needs.
constexpr UINT kButtonGetCheck = 0x00F0;
constexpr UINT kButtonSetCheck = 0x00F1;
constexpr UINT kIconStop = 0x0010;

// Both maps go from a handle to its object. Attach fills the permanent map, and the object is not
// owned by it. FromHandle fills the temporary map, which owns what it holds.
struct WndMaps {
    std::unordered_map<HWND, CWnd*> permanent;
    std::unordered_map<HWND, CWnd*> temporary;
    // Temporary objects still alive when the thread ends go with it; their windows stay.
    ~WndMaps() {
        // m_hWnd is cleared before each delete so that the CWnd destructor finds no window and
        // leaves the real one alive.
        for (auto& [hWnd, pWnd] : temporary) {
            pWnd->m_hWnd = nullptr;
            delete pWnd;
        }
    }
};

// The maps are per thread, so a handle whose object was attached on another thread has no
// permanent object here. FromHandle then hands out a fresh temporary one.
WndMaps& Maps() {
    thread_local WndMaps maps;
    return maps;
}

// The WM_CTLCOLOR* messages share one entry; the handler is told which control type.
bool IsCtlColorMessage(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// Runs for every CBT event on the thread once AfxHookWindowCreate has installed it. It acts only
// on HCBT_CREATEWND while an object waits in m_pWndInit. For that code the window system passes
// the new window's handle in wParam.
LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    // A window that PreSubclassWindow itself creates is not the one being attached.
    thread_local bool attaching = false;
    // The attaching flag keeps a nested creation inside PreSubclassWindow from taking the waiting
    // object, so the object binds to the outer window only.
    if (code == HCBT_CREATEWND && state->m_pWndInit && !attaching) {
        // Cleared only after the object's PreSubclassWindow ran, which so can tell creation
        // through the class library from the subclassing of an existing window.
        CWnd* pWnd = state->m_pWndInit;
        attaching = true;
        pWnd->AttachToCreatingWindow(reinterpret_cast<HWND>(wParam));
        attaching = false;
        // Clearing m_pWndInit is what AfxUnhookWindowCreate later reads as proof that the object
        // got its window.
        state->m_pWndInit = nullptr;
    }
    // The event is always passed down the hook chain, whether or not an object was attached.
    return CallNextHookEx(state->m_hHookOldCbtFilter, code, wParam, lParam);
}

}  // namespace

// A single state object per thread. It holds the last sent message, the creation hook, the object
// waiting for its window, and the window being filtered during pre-translation.
_AFX_THREAD_STATE* AfxGetThreadState() {
    thread_local _AFX_THREAD_STATE state;
    return &state;
}

// The hook is installed the first time a thread creates a window through the library and then
// stays. Later calls only set the object the next creation should attach.
void AfxHookWindowCreate(CWnd* pWnd) {
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    if (!state->m_hHookOldCbtFilter)
        state->m_hHookOldCbtFilter = SetWindowsHookEx(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
    state->m_pWndInit = pWnd;
}

// Returns TRUE when the hook took the object, FALSE when no window was created for it. Either way
// the pending object is dropped, so a later unrelated creation cannot pick it up.
BOOL AfxUnhookWindowCreate() {
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    // Still set means the window was never born.
    BOOL hooked = state->m_pWndInit == nullptr;
    state->m_pWndInit = nullptr;
    return hooked;
}

// The steps run in a fixed order: the map entry first, so messages during PreSubclassWindow find
// the object; then the procedure swap. The old procedure is saved only when it is not AfxWndProc
// already. Saving AfxWndProc would make DefWindowProc call back into itself without end.
void CWnd::AttachToCreatingWindow(HWND hWnd) {
    Attach(hWnd);
    PreSubclassWindow();
    WNDPROC* pOldProc = GetSuperWndProcAddr();
    WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
        *pOldProc = old;
}

// Makes the message the thread's current one for the length of the call and puts the outer one
// back afterwards. Default and GetCurrentMessage in an outer handler thus still see their own
// message after nested SendMessage calls.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    MSG saved = state->m_lastSentMsg;
    state->m_lastSentMsg.hwnd = hWnd;
    state->m_lastSentMsg.message = nMsg;
    state->m_lastSentMsg.wParam = wParam;
    state->m_lastSentMsg.lParam = lParam;
    LRESULT lResult = 0;
    // The frame code may answer the message itself, and then the object's WindowProc never sees
    // it.
    if (corvale::mfc::BeforeFrameMessage(pWnd, nMsg, wParam, &lResult)) {
        state->m_lastSentMsg = saved;
        return lResult;
    }
    state->m_lastSentMsg.wParam = wParam;
    // An exception a handler lets escape is told to the user here, so that one failing
    // command never takes the message loop down with it.
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
        corvale::mfc::AfterFrameMessage(pWnd, nMsg, wParam, lParam);
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        // For WM_CREATE, -1 makes the window system fail the creation, so CreateEx returns FALSE.
        // For other messages 0 is returned.
        lResult = nMsg == WM_CREATE ? -1 : 0;
    } catch (const std::exception& e) {
        AfxMessageBox(e.what(), kIconStop);
        lResult = nMsg == WM_CREATE ? -1 : 0;
    }
    state->m_lastSentMsg = saved;
    return lResult;
}

// Windows whose procedure is AfxWndProc but which have no permanent object on this thread get the
// system default handling. WM_QUERYAFXWNDPROC answers 1 without looking up any object.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_QUERYAFXWNDPROC)
        return 1;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// Walks ::GetParent from the child upwards. A window counts as its own descendant, and for
// top-level windows ::GetParent also follows the owner.
BOOL AfxIsDescendant(HWND hWndParent, HWND hWndChild) {
    while (hWndChild) {
        if (hWndChild == hWndParent)
            return TRUE;
        hWndChild = ::GetParent(hWndChild);
    }
    return FALSE;
}

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr), m_nModalResult(0), m_bModalLoop(FALSE) {}

// The window is destroyed only when this object is the one mapped to its handle. Temporary objects
// and objects whose handle was cleared leave the window alone.
CWnd::~CWnd() {
    corvale::mfc::ForgetControlHosting(this);
    // A window that outlives its object would call a dead object; end it here.
    if (m_hWnd && Maps().permanent.count(m_hWnd) && Maps().permanent[m_hWnd] == this)
        DestroyWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    auto it = Maps().permanent.find(hWnd);
    return it == Maps().permanent.end() ? nullptr : it->second;
}

// Never returns null for a non-null handle. An unmapped handle gets a new temporary object owned
// by the thread's temporary map. Callers must not keep that pointer past DeleteTempMap, nor delete
// it themselves.
CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    if (CWnd* pWnd = FromHandlePermanent(hWnd))
        return pWnd;
    auto& temp = Maps().temporary;
    auto it = temp.find(hWnd);
    if (it != temp.end())
        return it->second;
    CWnd* pWnd = new CWnd;
    pWnd->m_hWnd = hWnd;
    temp[hWnd] = pWnd;
    return pWnd;
}

void CWnd::DeleteTempMap() {
    // The map is moved out before any delete, so that destructors which reach Maps() cannot change
    // the container being walked.
    auto temp = std::move(Maps().temporary);
    Maps().temporary.clear();
    for (auto& [hWnd, pWnd] : temp) {
        pWnd->m_hWnd = nullptr;
        delete pWnd;
    }
}

// A second Attach of the same handle replaces the earlier object in the map without touching that
// object's m_hWnd.
BOOL CWnd::Attach(HWND hWndNew) {
    if (!hWndNew)
        return FALSE;
    m_hWnd = hWndNew;
    Maps().permanent[hWndNew] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd) {
        auto it = Maps().permanent.find(hWnd);
        // Only removes the entry if it still points to this object, so an older object detaching
        // cannot unmap a newer one attached to the same handle.
        if (it != Maps().permanent.end() && it->second == this)
            Maps().permanent.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

WNDPROC* CWnd::GetSuperWndProcAddr() { return &m_pfnSuper; }

// Attaches an existing window, unlike creation through the hook, but the steps and their order are
// the same as in AttachToCreatingWindow.
BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
        *GetSuperWndProcAddr() = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

// The saved procedure is put back only if one was saved, and the slot is then cleared so
// DefWindowProc falls back to ::DefWindowProc. The caller gets the handle back, no longer mapped.
HWND CWnd::UnsubclassWindow() {
    WNDPROC* pOld = GetSuperWndProcAddr();
    if (*pOld)
        SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*pOld));
    *pOld = nullptr;
    return Detach();
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext) {
    // WS_CHILD is always added, so this overload makes child windows only.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, SpanOf(rect.left, rect.right),
                    SpanOf(rect.top, rect.bottom), pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

// Fills a CREATESTRUCT so that PreCreateWindow can change any field before the real creation call.
// The result depends only on whether a handle came back.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // A refused creation still ends with PostNcDestroy, the same last call a destroyed window
        // gives its object.
        PostNcDestroy();
        return FALSE;
    }
    // The object is set as pending just before the call, so the hook attaches it before the
    // window's first creation message. AfxUnhookWindowCreate then clears it even when creation
    // failed.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                 cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    if (!hWnd)
        return FALSE;
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) {
        // Windows without a class of their own get the library's plain one.
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    }
    return TRUE;
}

void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}
void CWnd::OnFinalRelease() {}

// Whether the object is permanent has to be known before ::DestroyWindow, because OnNcDestroy
// detaches the object during that call. Checking afterwards would always find it unmapped.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    HWND hWnd = m_hWnd;
    bool permanent = FromHandlePermanent(hWnd) == this;
    BOOL result = ::DestroyWindow(hWnd);
    // A temporary or not-yet-attached object forgets its handle here; a permanent one
    // did so in OnNcDestroy.
    if (!permanent)
        m_hWnd = nullptr;
    return result;
}

// The order matters. Default sends WM_NCDESTROY to the previous procedure while the window is
// still subclassed. The procedure is then restored only if AfxWndProc is still the installed one,
// so a later subclasser's procedure stays in place. The object is detached, and PostNcDestroy
// comes last, as nothing here touches the object after it.
void CWnd::OnNcDestroy() {
    ForgetToolTipsOf(this);
    CWinThread* pThread = AfxGetThread();
    if (pThread && pThread->m_pMainWnd == this) {
        // The main window closing ends the program's message loop.
        pThread->m_pMainWnd = nullptr;
        // Only the application's own thread quits. The main window of another thread just clears
        // m_pMainWnd.
        if (pThread == AfxGetApp())
            ::PostQuitMessage(0);
    }
    Default();
    WNDPROC* pOld = GetSuperWndProcAddr();
    if (*pOld && m_hWnd) {
        WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtr(m_hWnd, GWLP_WNDPROC));
        if (current == &AfxWndProc)
            SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*pOld));
    }
    *pOld = nullptr;
    corvale::mfc::ReleaseHostedControls(this);
    Detach();
    PostNcDestroy();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// Picks the procedure below this object: first m_pfnSuper, then the slot GetSuperWndProcAddr names
// (a class may point it elsewhere), and otherwise the system default.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    WNDPROC* pOld = GetSuperWndProcAddr();
    if (*pOld)
        return ::CallWindowProc(*pOld, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Replays the message AfxCallWndProc recorded. It is meaningful only inside a handler, where that
// message is the one being handled.
LRESULT CWnd::Default() {
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &AfxGetThreadState()->m_lastSentMsg; }

// Returns FALSE when nothing here handled the message, and WindowProc then calls DefWindowProc.
// WM_COMMAND and WM_NOTIFY go only through OnCommand and OnNotify. The map walk below skips
// entries for them.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // A notification without a sender handle is left to default handling.
        if (pNMHDR && pNMHDR->hwndFrom && OnNotify(wParam, lParam, &lResult)) {
            *pResult = lResult;
            return TRUE;
        }
        return FALSE;
    }
    // Messages a child may want to answer itself go back to it first.
    HWND hWndChild = nullptr;
    // For colour and scroll messages lParam holds the control's handle. For the item messages
    // wParam holds its control id, and id 0 finds no child.
    if (IsCtlColorMessage(message) || message == WM_HSCROLL || message == WM_VSCROLL)
        hWndChild = reinterpret_cast<HWND>(lParam);
    else if (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_COMPAREITEM || message == WM_DELETEITEM)
        hWndChild = wParam ? ::GetDlgItem(m_hWnd, static_cast<int>(wParam)) : nullptr;
    if (hWndChild && hWndChild != m_hWnd && ReflectLastMsg(hWndChild, &lResult)) {
        *pResult = lResult;
        return TRUE;
    }

    // The six WM_CTLCOLOR* messages share the WM_CTLCOLOR entry, and nCode tells the handler which
    // one arrived. For example, WM_CTLCOLORSTATIC minus WM_CTLCOLORMSGBOX gives 6, the
    // static-control code.
    UINT lookup = IsCtlColorMessage(message) ? WM_CTLCOLOR : message;
    UINT nCode = IsCtlColorMessage(message) ? message - WM_CTLCOLORMSGBOX : 0;
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            // Entries with pnRegistered match a registered message number (0xC000 and up) read at
            // call time. Other entries match by message alone, with id 0.
            bool match = e->pnRegistered ? (message >= 0xC000 && *e->pnRegistered == message)
                                         : (e->nMessage == lookup && e->nID == 0 && e->nMessage != WM_COMMAND &&
                                            e->nMessage != WM_NOTIFY);
            if (!match)
                continue;
            AFX_MSGCALL call;
            call.wParam = wParam;
            call.lParam = lParam;
            call.nCode = nCode;
            // The first matching entry decides. When its handler reports failure the message is
            // unhandled, and no base map is tried.
            if (!e->pfn(this, call))
                return FALSE;
            *pResult = call.lResult;
            return TRUE;
        }
        if (map->pfnGetBaseMap == nullptr)
            break;
    }
    return FALSE;
}

namespace {

// Answers whether a command from a menu or accelerator is enabled right now.
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};

}  // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    // A null control handle means a menu item or accelerator. Id 0 is never routed.
    if (!hWndCtrl) {
        if (nID == 0)
            return FALSE;
        // A disabled command must not run, even when an accelerator asks for it.
        CTestCmdUI state;
        state.m_nID = nID;
        // Before the command runs, its update handler is asked whether it is enabled right now.
        // With no handler the state stays enabled.
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        nCode = CN_COMMAND;
    } else {
        // A control's command goes first to the control's own object as a reflected message. Only
        // if that object ignores it does the parent route it by id.
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    HWND hWndCtrl = pNMHDR->hwndFrom;
    // Maps name the sending control by its control id; a window that is not a child
    // (a tooltip, say) has none, so its notifications reach the entries for id 0.
    UINT nID = static_cast<UINT>(pNMHDR->idFrom);
    // The id from the header is replaced by the live window's control id, or 0 for a window
    // without WS_CHILD. For example, a tooltip sending idFrom 1234 is routed under id 0.
    if (::IsWindow(hWndCtrl))
        nID = (::GetWindowLong(hWndCtrl, GWL_STYLE) & WS_CHILD) ? static_cast<UINT>(::GetDlgCtrlID(hWndCtrl)) : 0;
    if (ReflectLastMsg(hWndCtrl, pResult))
        return TRUE;
    AFX_NOTIFY notify{pResult, pNMHDR};
    return OnCmdMsg(nID, MAKELONG(pNMHDR->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    // Only windows with a permanent object can take a reflected message. Others leave the parent
    // to handle it.
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    if (!pWnd)
        return FALSE;
    return pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// WM_COMMAND and WM_NOTIFY are offered under WM_REFLECT_BASE plus the message, with id 0 and the
// control's notification code. The other reflected messages are looked up in this object's map
// under WM_REFLECT_BASE plus the message, or plus WM_CTLCOLOR for the colour group.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_COMMAND: {
        int nCode = HIWORD(wParam);
        if (OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr)) {
            if (pResult)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        LRESULT ignored = 0;
        // Callers may pass no result pointer, so handlers are given a local one to write into.
        AFX_NOTIFY notify{pResult ? pResult : &ignored, pNMHDR};
        return OnCmdMsg(0, MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
    default:
        break;
    }
    if (IsCtlColorMessage(message) || message == WM_HSCROLL || message == WM_VSCROLL || message == WM_DRAWITEM ||
        message == WM_MEASUREITEM || message == WM_COMPAREITEM || message == WM_DELETEITEM) {
        UINT reflected = (IsCtlColorMessage(message) ? WM_CTLCOLOR : message) + WM_REFLECT_BASE;
        UINT nCode = IsCtlColorMessage(message) ? message - WM_CTLCOLORMSGBOX : 0;
        for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
            for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
                if (e->nMessage != reflected || e->pnRegistered)
                    continue;
                AFX_MSGCALL call;
                call.wParam = wParam;
                call.lParam = lParam;
                call.nCode = nCode;
                // As in OnWndMsg, the first matching entry decides, and its failure ends the
                // search.
                if (!e->pfn(this, call))
                    return FALSE;
                // A reflected colour handler that gives no brush leaves the parent to decide.
                if (reflected == WM_CTLCOLOR + WM_REFLECT_BASE && call.lResult == 0)
                    return FALSE;
                if (pResult)
                    *pResult = call.lResult;
                return TRUE;
            }
            if (!map->pfnGetBaseMap)
                break;
        }
    }
    return FALSE;
}

// When the walk calls this window, m_pWndFiltered is this window and the tooltips have already
// seen the message. Only direct callers trigger the filtering here.
BOOL CWnd::PreTranslateMessage(MSG* pMsg) {
    // Called outside the thread's walk (which filters first), the tooltips still follow.
    if (IsToolTipSource() && AfxGetThreadState()->m_pWndFiltered != this)
        FilterToolTipMessage(pMsg);
    return FALSE;
}

// Offers the message to each permanent object from the target window up through its parents. The
// first one that takes it ends the walk. The walk stops after hWndStop, or when a handler has
// destroyed the current window.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    // Tooltips see every message, even one that a class's PreTranslateMessage takes
    // without asking its base.
    FilterToolTipsAlong(hWndStop, pMsg);
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd) {
            // Saved and restored rather than cleared, so nested walks leave the outer marker in
            // place.
            CWnd* pFilteredBefore = state->m_pWndFiltered;
            state->m_pWndFiltered = pWnd;
            BOOL eaten = pWnd->PreTranslateMessage(pMsg);
            state->m_pWndFiltered = pFilteredBefore;
            if (eaten)
                return TRUE;
        }
        if (hWnd == hWndStop || !::IsWindow(hWnd))
            break;
    }
    return FALSE;
}

// Grows a client rectangle into a window rectangle for this window's styles. The client edge is
// dropped from the sum only when nAdjustType is 0.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
    // In a layout (adjustBorder, 0) the sunken edge is drawn inside the given area.
    DWORD exStyle = GetExStyle();
    if (nAdjustType == 0)
        exStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, exStyle);
}

void CWnd::DoDataExchange(CDataExchange*) {}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// The child list is copied first because the messages may create, destroy or reorder children.
// Windows gone by then are skipped. With bOnlyPerm, only mapped children get the message, and they
// get it directly through AfxCallWndProc instead of the window's procedure.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
    std::vector<HWND> children;
    for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    for (HWND h : children) {
        if (!::IsWindow(h))
            continue;
        if (bOnlyPerm) {
            if (CWnd* pWnd = FromHandlePermanent(h))
                AfxCallWndProc(pWnd, h, message, wParam, lParam);
        } else {
            ::SendMessage(h, message, wParam, lParam);
        }
        if (bDeep && ::IsWindow(h) && ::GetTopWindow(h)) {
            // A stack object borrows the handle to recurse. Its handle is cleared before it goes
            // out of scope, so its destructor sees no window.
            CWnd wndTemp;
            wndTemp.m_hWnd = h;
            wndTemp.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            wndTemp.m_hWnd = nullptr;
        }
    }
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr)); }
// An owner set through SetOwner wins while it still exists. Otherwise a child reports its parent
// and a top-level window its system owner.
CWnd* CWnd::GetOwner() const {
    if (m_hWndOwner && ::IsWindow(m_hWndOwner))
        return FromHandle(m_hWndOwner);
    if (GetStyle() & WS_CHILD)
        return FromHandle(::GetParent(m_hWnd));
    return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}

void CWnd::SetOwner(CWnd* pOwnerWnd) {
    // A child window keeps its owner here: the window system knows owners of
    // top-level windows only.
    m_hWndOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
    if (m_hWnd && !(GetStyle() & WS_CHILD))
        SetWindowLongPtr(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_hWndOwner));
}

// Climbs while the window is a child and has a parent, so it stops at the first non-child window.
CWnd* CWnd::GetTopLevelParent() const {
    HWND hWnd = m_hWnd;
    HWND parent;
    while ((GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) && (parent = ::GetParent(hWnd)) != nullptr)
        hWnd = parent;
    return FromHandle(hWnd);
}

CWnd* CWnd::GetTopLevelOwner() const {
    HWND hWnd = m_hWnd;
    HWND owner;
    // ::GetParent also returns the owner of a top-level window, so this climbs through owners too,
    // up to a window with neither.
    while ((owner = ::GetParent(hWnd)) != nullptr)
        hWnd = owner;
    return FromHandle(hWnd);
}

CFrameWnd* CWnd::GetParentFrame() const {
    if (!m_hWnd)
        return nullptr;
    // Checks only ancestors, never this window itself. The first ancestor that is a CFrameWnd is
    // returned.
    for (CWnd* pParent = GetParent(); pParent; pParent = pParent->GetParent()) {
        if (pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(pParent);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    if (!m_hWnd)
        return nullptr;
    CWnd* pWnd = const_cast<CWnd*>(this);
    CFrameWnd* pFrame = pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pWnd) : GetParentFrame();
    // Starts at this window if it is a frame, otherwise at its parent frame. It then climbs to the
    // outermost frame, or returns null if there is none.
    while (pFrame) {
        CFrameWnd* pNext = pFrame->GetParentFrame();
        if (!pNext)
            break;
        pFrame = pNext;
    }
    return pFrame;
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }

namespace {

// Returns the deepest match along the first direct child with the id, then the first match found
// depth first. With bOnlyPerm, windows without a permanent object are passed over.
CWnd* DescendantOf(HWND hWnd, int nID, BOOL bOnlyPerm) {
    // The direct children first; a child with the id that has a child with the same id
    // (a splitter and its first pane) gives way to that child.
    if (HWND hWndChild = ::GetDlgItem(hWnd, nID)) {
        if (::GetTopWindow(hWndChild))
            if (CWnd* pInner = DescendantOf(hWndChild, nID, bOnlyPerm))
                return pInner;
        if (CWnd* pWnd = bOnlyPerm ? CWnd::FromHandlePermanent(hWndChild) : CWnd::FromHandle(hWndChild))
            return pWnd;
    }
    // Then the rest of the tree, depth first.
    for (HWND h = ::GetTopWindow(hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (::GetTopWindow(h))
            if (CWnd* pFound = DescendantOf(h, nID, bOnlyPerm))
                return pFound;
    return nullptr;
}

}  // namespace

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const { return DescendantOf(m_hWnd, nID, bOnlyPerm); }

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(SetWindowLong(m_hWnd, GWL_ID, nID)); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
CWnd* CWnd::ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
CWnd* CWnd::FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName) {
    return FromHandle(::FindWindow(lpszClassName, lpszWindowName));
}
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

// Returns FALSE and changes nothing when the bits are already as asked. For example, removing and
// adding the same bit that is already set gives an equal style. SetWindowPos runs only when the
// caller passed extra flags, with size, position, z-order and activation held.
static BOOL ModifyStyleOf(HWND hWnd, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD style = static_cast<DWORD>(GetWindowLong(hWnd, index));
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    SetWindowLong(hWnd, index, static_cast<LONG>(newStyle));
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleOf(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    return ModifyStyleOf(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags); }
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) { return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags); }

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowText(m_hWnd, lpszString); }
int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const { return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount); }
// The buffer has room for the text plus its terminator, so a text of length 0 gives an empty
// string.
void CWnd::GetWindowText(CString& rString) const {
    int length = ::GetWindowTextLength(m_hWnd);
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowText(m_hWnd, buffer.data(), length + 1);
    rString = buffer.data();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) { ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint); }
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}
// A null insert-after goes to the window system as a null handle.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    // The special insert-after values (HWND_TOP, HWND_TOPMOST...) are passed as objects
    // whose handle is that value, as wndTop and its kin are.
    HWND after = pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
void CWnd::ClientToScreen(LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT lpRect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// Without pAlternateOwner, a child centres on its parent and a top-level window on its owner. A
// child is kept inside its parent's client area. A top-level window is kept inside the screen, and
// centred on the screen when the owner is hidden or minimised.
void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    DWORD style = GetStyle();
    HWND hWndCenter = pAlternateOwner ? pAlternateOwner->m_hWnd
                                      : ((style & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    RECT rcDlg;
    ::GetWindowRect(m_hWnd, &rcDlg);
    RECT rcArea{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT rcCenter = rcArea;
    if (style & WS_CHILD) {
        HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &rcArea);
        ::GetClientRect(hWndCenter ? hWndCenter : parent, &rcCenter);
        ::MapWindowPoints(hWndCenter ? hWndCenter : parent, parent, reinterpret_cast<LPPOINT>(&rcCenter), 2);
    } else if (hWndCenter && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter)) {
        ::GetWindowRect(hWndCenter, &rcCenter);
    }
    int width = rcDlg.right - rcDlg.left;
    int height = rcDlg.bottom - rcDlg.top;
    // For example, a 200 by 100 window over a centre rectangle of 0,0 to 800,600 goes to left 300
    // and top 250.
    int left = (rcCenter.left + rcCenter.right) / 2 - width / 2;
    int top = (rcCenter.top + rcCenter.bottom) / 2 - height / 2;
    // Keep the window inside the area it may use.
    if (left + width > rcArea.right)
        left = rcArea.right - width;
    if (left < rcArea.left)
        left = rcArea.left;
    if (top + height > rcArea.bottom)
        top = rcArea.bottom - height;
    if (top < rcArea.top)
        top = rcArea.top;
    ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const { return ::GetWindowPlacement(m_hWnd, lpwndpl); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) { return ::SetWindowPlacement(m_hWnd, lpwndpl); }

void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, HRGN hrgnUpdate, UINT flags) {
    return ::RedrawWindow(m_hWnd, lpRectUpdate, hrgnUpdate, flags);
}
void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect) {
    ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}
void CWnd::SetRedraw(BOOL bRedraw) { ::SendMessage(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) { return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer); }
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->GetSafeHandle() : nullptr), bRedraw);
}
CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
}
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_SETICON, bBigIcon, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const { return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, bBigIcon, 0)); }

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetWindowText(::GetDlgItem(m_hWnd, nID), lpszString); }
int CWnd::GetDlgItemText(int nID, CString& rString) const {
    // A local object borrows the control's handle and clears it before its destructor runs. A
    // missing control yields an empty string and length 0.
    CWnd wnd;
    wnd.m_hWnd = ::GetDlgItem(m_hWnd, nID);
    rString.Empty();
    if (wnd.m_hWnd)
        wnd.GetWindowText(rString);
    wnd.m_hWnd = nullptr;
    return rString.GetLength();
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    CString text;
    // With bSigned the bits are printed as a signed int, so 0xFFFFFFFF shows as -1.
    if (bSigned)
        text.Format("%d", static_cast<int>(nValue));
    else
        text.Format("%u", nValue);
    SetDlgItemText(nID, text);
}
// Trims the text and then needs the whole of it to be a number in range. For example, " 42 " gives
// 42 with *lpTrans TRUE. "12a", an empty text, or "-5" when unsigned gives 0 with *lpTrans FALSE.
// The explicit minus check is needed because strtoull accepts a leading minus sign.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    CString text;
    GetDlgItemText(nID, text);
    text.Trim();
    char* end = nullptr;
    const char* start = text;
    long long value = bSigned ? std::strtoll(start, &end, 10) : static_cast<long long>(std::strtoull(start, &end, 10));
    BOOL ok = !text.IsEmpty() && end && *end == '\0' && (bSigned ? (value >= INT32_MIN && value <= INT32_MAX)
                                                                 : (value >= 0 && value <= UINT32_MAX));
    if (bSigned == FALSE && !text.IsEmpty() && text[0] == '-')
        ok = FALSE;
    if (lpTrans)
        *lpTrans = ok;
    return ok ? static_cast<UINT>(value) : 0;
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { SendDlgItemMessage(nIDButton, kButtonSetCheck, nCheck, 0); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return static_cast<UINT>(SendDlgItemMessage(nIDButton, kButtonGetCheck, 0, 0)); }
// Every id in the range is set, to checked or unchecked, so the ids must be consecutive buttons.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? 1 : 0);
}
// Returns the first checked id in the range, or 0 when none is checked.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (IsDlgButtonChecked(id))
            return id;
    return 0;
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
}

// The current rectangle is compared in the parent's client coordinates, and an unchanged window is
// not moved. Inside a layout with a deferred batch the move joins the batch, otherwise it happens
// at once.
void AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect) {
    HWND hWndParent = ::GetParent(hWnd);
    RECT rectOld;
    ::GetWindowRect(hWnd, &rectOld);
    ::MapWindowPoints(nullptr, hWndParent, reinterpret_cast<LPPOINT>(&rectOld), 2);
    if (::EqualRect(&rectOld, lpRect))
        return;
    if (lpLayout && lpLayout->hDWP)
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top,
                                          lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                                          SWP_NOACTIVATE | SWP_NOZORDER);
    else
        ::SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                       lpRect->bottom - lpRect->top, SWP_NOACTIVATE | SWP_NOZORDER);
}

// Each mapped child with an id in nIDFirst..nIDLast gets WM_SIZEPARENT with the shared layout.
// What their handlers leave in layout.rect is the space for the child with id nIDLeftOver. A query
// moves nothing, because no deferred batch is begun.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
    AFX_SIZEPARENTPARAMS layout{};
    HWND hWndLeftOver = nullptr;
    layout.bStretch = bStretch;
    layout.sizeTotal = SIZE{0, 0};
    if (lpRectClient)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    if ((nFlags & ~reposNoPosLeftOver) != reposQuery)
        layout.hDWP = ::BeginDeferWindowPos(8);
    else
        layout.hDWP = nullptr;

    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        UINT nIDC = static_cast<UINT>(::GetDlgCtrlID(hWndChild));
        CWnd* pWnd = FromHandlePermanent(hWndChild);
        if (nIDC == nIDLeftOver)
            hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && pWnd)
            ::SendMessage(hWndChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }

    // A query reports either the remaining rectangle (bStretch) or the total size from sizeTotal,
    // placed at 0,0.
    if ((nFlags & ~reposNoPosLeftOver) == reposQuery) {
        if (bStretch)
            ::CopyRect(lpRectParam, &layout.rect);
        else {
            lpRectParam->left = lpRectParam->top = 0;
            lpRectParam->right = layout.sizeTotal.cx;
            lpRectParam->bottom = layout.sizeTotal.cy;
        }
        return;
    }
    if (nIDLeftOver != 0 && hWndLeftOver) {
        CWnd* pLeftOver = FromHandle(hWndLeftOver);
        // With reposExtra, lpRectParam gives margins cut from each side. For example, left 10
        // turns a leftover left edge of 0 into 10, and right 5 takes 5 off the right edge.
        if ((nFlags & ~reposNoPosLeftOver) == reposExtra && lpRectParam) {
            layout.rect.left += lpRectParam->left;
            layout.rect.top += lpRectParam->top;
            layout.rect.right -= lpRectParam->right;
            layout.rect.bottom -= lpRectParam->bottom;
        }
        pLeftOver->CalcWindowRect(&layout.rect);
        // reposNoPosLeftOver still computes the rectangle but leaves the leftover window where it
        // is.
        if (!(nFlags & reposNoPosLeftOver))
            AfxRepositionWindow(&layout, hWndLeftOver, &layout.rect);
    }
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
}

// Standard handlers: each gives the message to the previous window procedure.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcPaint() { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }

// The modal loop runs while this returns TRUE. A class can add its own conditions here.
BOOL CWnd::ContinueModal() { return m_bModalLoop; }

// The posted null message wakes a loop waiting in WaitMessage, so it sees that the loop has ended.
void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    m_bModalLoop = FALSE;
    // Wake the loop so that it sees the change.
    ::PostMessage(m_hWnd, WM_NULL, 0, 0);
}

// Returns the result given to EndModalLoop, or -1 when the window went away first. The loop sends
// WM_KICKIDLE each time the queue is empty before it waits, so handlers can update controls.
int CWnd::RunModalLoop(DWORD) {
    m_bModalLoop = TRUE;
    m_nModalResult = -1;
    CWinThread* pThread = AfxGetThread();
    MSG msg;
    while (ContinueModal() && ::IsWindow(m_hWnd)) {
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // Idle: let the window update its controls before waiting.
            ::SendMessage(m_hWnd, WM_KICKIDLE, 0, 0);
            if (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                if (!ContinueModal())
                    break;
                ::WaitMessage();
                continue;
            }
        }
        if (pThread) {
            // Pumping goes through the thread so pre-translation applies. A quit message ends this
            // loop and is posted again, so the outer loop ends as well.
            if (!pThread->PumpMessage()) {
                ::PostQuitMessage(0);
                break;
            }
        } else if (::GetMessage(&msg, nullptr, 0, 0)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        } else {
            break;
        }
    }
    m_bModalLoop = FALSE;
    return m_nModalResult;
}

// Asks about each direct child by its control id. A mapped child that answers the reflected update
// message itself is skipped. For the others DoUpdate asks pTarget's handlers, and a missing
// handler disables the child only when it has a non-zero id and reports a push-button code.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    CCmdUI state;
    CWnd wndTemp;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        wndTemp.m_hWnd = hWndChild;
        state.m_pOther = &wndTemp;
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(hWndChild));
        // Let a control that updates itself do so; else its owner's handlers decide.
        CWnd* pChild = FromHandlePermanent(hWndChild);
        if (pChild && pChild->OnCmdMsg(0, MAKELONG(static_cast<WORD>(CN_UPDATE_COMMAND_UI), WM_COMMAND + WM_REFLECT_BASE), &state, nullptr))
            continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler && state.m_nID != 0 &&
                                    (::SendMessage(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) != 0 &&
                                    (::SendMessage(hWndChild, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0);
    }
    // Cleared so the local object's destructor sees no window.
    wndTemp.m_hWnd = nullptr;
}
