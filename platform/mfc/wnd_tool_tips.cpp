// Tooltips of windows that enable them. The thread keeps one tooltip control for all
// of them; before each mouse message is dispatched, the window's hit test says which
// tool lies under the mouse, the control's one tool is replaced when that changes, and
// the message is relayed so that the control shows and hides the tip on its delays.
#include <cstdlib>

#include "platform/mfc/tooltip_ctrl.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/wnd.h"
#include "platform/user/window.h"

namespace {

// The thread's tooltip object goes with its window, and the thread forgets it then.
class CThreadToolTip : public CToolTipCtrl {
public:
    void PostNcDestroy() override {
        _AFX_THREAD_STATE* state = AfxGetThreadState();
        if (state->m_pToolTip == this) {
            state->m_pToolTip = nullptr;
            state->m_pLastHit = nullptr;
            state->m_nLastHit = -1;
            state->m_lastInfo = TOOLINFO{};
        }
        delete this;
    }
};

// Ends a tooltip still alive when the thread ends. It is made only once the first
// tooltip window exists, so it goes before the window maps and the window system it
// needs.
struct ToolTipAtThreadEnd {
    ~ToolTipAtThreadEnd() {
        CToolTipCtrl* pTip = AfxGetThreadState()->m_pToolTip;
        if (pTip && ::IsWindow(pTip->m_hWnd))
            pTip->DestroyWindow();
    }
};

CToolTipCtrl* ThreadToolTip(const CWnd* pWnd) {
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    if (state->m_pToolTip)
        return state->m_pToolTip;
    auto* pTip = new CThreadToolTip;
    state->m_pToolTip = pTip;
    // Owned by the window's top-level window, the tip stays above it and goes with it.
    CWnd* pOwner = pWnd->m_hWnd ? pWnd->GetTopLevelParent() : nullptr;
    if (!pTip->Create(pOwner, TTS_ALWAYSTIP)) {
        // A window that was born and died already took its object with it.
        if (state->m_pToolTip == pTip) {
            state->m_pToolTip = nullptr;
            delete pTip;
        }
        return nullptr;
    }
    static thread_local ToolTipAtThreadEnd atThreadEnd;
    (void)atThreadEnd;
    return pTip;
}

bool IsClientMouseMessage(UINT message) {
    return message == WM_MOUSEMOVE || (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK);
}

bool IsNonClientMouseMessage(UINT message) {
    return message == WM_NCMOUSEMOVE || (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK);
}

// The tip control reads client messages: a non-client one becomes its client twin.
UINT ClientTwin(UINT message) {
    if (message == WM_NCMOUSEMOVE)
        return WM_MOUSEMOVE;
    if (IsNonClientMouseMessage(message))
        return message - WM_NCLBUTTONDOWN + WM_LBUTTONDOWN;
    return message;
}

// A text the hit test made for the tooltip, to be freed once the control has it (a
// string-resource number is no allocation).
LPSTR OwnTextOf(const TOOLINFO& ti) {
    return ti.lpszText != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE(ti.lpszText) ? ti.lpszText : nullptr;
}

bool SameTool(const TOOLINFO& a, const TOOLINFO& b) {
    if (a.hwnd != b.hwnd || a.uId != b.uId || (a.uFlags & TTF_IDISHWND) != (b.uFlags & TTF_IDISHWND))
        return false;
    return (a.uFlags & TTF_IDISHWND) || ::EqualRect(&a.rect, &b.rect);
}

// Takes the tool the control holds out of it; the tip it shows goes with it.
void RemoveCurrentTool(_AFX_THREAD_STATE* state) {
    if (state->m_pLastHit && state->m_pToolTip && ::IsWindow(state->m_pToolTip->m_hWnd))
        state->m_pToolTip->SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&state->m_lastInfo));
    state->m_pLastHit = nullptr;
    state->m_nLastHit = -1;
    state->m_lastInfo = TOOLINFO{};
}

}  // namespace

bool AfxIsMouseMessage(UINT message) { return IsClientMouseMessage(message) || IsNonClientMouseMessage(message); }

CPoint AfxMouseMessagePoint(const CWnd* pWnd, const MSG* pMsg) {
    CPoint point(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
    // Client messages carry the point in their own window's client area, non-client
    // ones on the screen.
    if (IsNonClientMouseMessage(pMsg->message))
        ::ScreenToClient(pWnd->m_hWnd, &point);
    else
        ::MapWindowPoints(pMsg->hwnd, pWnd->m_hWnd, &point, 1);
    return point;
}

INT_PTR AfxToolHitTest(const CWnd* pWnd, CPoint point, TOOLINFO* pTI) {
    TOOLINFO ti{};
    ti.cbSize = sizeof(TOOLINFO);
    TOOLINFO* pInfo = pTI ? pTI : &ti;
    INT_PTR nHit = pWnd->OnToolHitTest(point, pInfo);
    if (!pTI)
        std::free(OwnTextOf(ti));
    return nHit;
}

BOOL CWnd::EnableToolTips(BOOL bEnable) {
    if (bEnable) {
        m_nFlags |= WF_TOOLTIPS;
        if (m_hWnd)
            ThreadToolTip(this);
        return TRUE;
    }
    m_nFlags &= ~static_cast<UINT>(WF_TOOLTIPS);
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    if (state->m_pLastHit == this)
        RemoveCurrentTool(state);
    return TRUE;
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    // The topmost visible child whose rectangle holds the point.
    HWND hWndChild = nullptr;
    for (HWND hWnd = ::GetTopWindow(m_hWnd); hWnd; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        if (!(::GetWindowLong(hWnd, GWL_STYLE) & WS_VISIBLE))
            continue;
        RECT rect;
        ::GetWindowRect(hWnd, &rect);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&rect), 2);
        if (::PtInRect(&rect, point)) {
            hWndChild = hWnd;
            break;
        }
    }
    if (!hWndChild)
        return -1;
    if (pTI && pTI->cbSize >= kToolInfoV1Size) {
        pTI->hwnd = m_hWnd;
        pTI->uId = reinterpret_cast<UINT_PTR>(hWndChild);
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return ::GetDlgCtrlID(hWndChild);
}

void CWnd::FilterToolTipMessage(MSG* pMsg) {
    UINT message = pMsg->message;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        CancelToolTips(TRUE);
        return;
    }
    if (!AfxIsMouseMessage(message) || !m_hWnd)
        return;
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    // A window under a modal dialog takes no mouse, so it shows no tips either.
    CWnd* pTop = GetTopLevelParent();
    if (!pTop || !pTop->IsWindowEnabled()) {
        if (state->m_pLastHit == this)
            RemoveCurrentTool(state);
        return;
    }
    CToolTipCtrl* pTip = ThreadToolTip(this);
    if (!pTip)
        return;

    CPoint point = AfxMouseMessagePoint(this, pMsg);
    TOOLINFO ti{};
    ti.cbSize = sizeof(TOOLINFO);
    INT_PTR nHit = OnToolHitTest(point, &ti);
    if (nHit != -1 && !ti.hwnd)
        ti.hwnd = m_hWnd;
    LPSTR lpszOwnText = OwnTextOf(ti);
    // The control sees every message through this relay: a subclassing tool would
    // see each one twice.
    ti.uFlags &= ~static_cast<UINT>(TTF_SUBCLASS);

    bool sameTool = nHit != -1 && state->m_pLastHit == this && state->m_nLastHit == nHit && SameTool(ti, state->m_lastInfo);
    if (!sameTool) {
        RemoveCurrentTool(state);
        if (nHit != -1) {
            pTip->SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
            pTip->Activate(TRUE);
            state->m_pLastHit = this;
            state->m_nLastHit = nHit;
            state->m_lastInfo = ti;
            state->m_lastInfo.lpszText = LPSTR_TEXTCALLBACK;  // the control keeps its own copy
        }
    } else if (lpszOwnText) {
        pTip->SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
    }
    // The control has copied the text the hit test made for it.
    std::free(lpszOwnText);

    // The control finds the tool by the window and point it is told of.
    MSG relayed = *pMsg;
    relayed.message = ClientTwin(message);
    if (nHit != -1) {
        HWND hWndTool = (ti.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(ti.uId) : ti.hwnd;
        CPoint toolPoint = point;
        ::MapWindowPoints(m_hWnd, hWndTool, &toolPoint, 1);
        relayed.hwnd = hWndTool;
        relayed.lParam = MAKELPARAM(toolPoint.x, toolPoint.y);
    } else if (IsNonClientMouseMessage(message)) {
        relayed.hwnd = m_hWnd;
        relayed.lParam = MAKELPARAM(point.x, point.y);
    }
    pTip->SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void CWnd::CancelToolTips(BOOL bKeys) {
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    if (state->m_pToolTip && ::IsWindow(state->m_pToolTip->m_hWnd)) {
        // Switching the control off and on again hides the tip and stops its timers;
        // it shows again only when the mouse comes to another tool.
        state->m_pToolTip->Activate(FALSE);
        state->m_pToolTip->Activate(TRUE);
    }
    if (bKeys) {
        if (auto* pBar = dynamic_cast<CControlBar*>(state->m_pLastStatus))
            pBar->SetStatusText(-1);
        state->m_pLastStatus = nullptr;
        state->m_nLastStatus = -1;
    }
}

void CWnd::ForgetToolTipsOf(CWnd* pWnd) {
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    if (state->m_pLastHit == pWnd)
        RemoveCurrentTool(state);
    if (state->m_pLastStatus == pWnd) {
        state->m_pLastStatus = nullptr;
        state->m_nLastStatus = -1;
    }
}

void CWnd::FilterToolTipsAlong(HWND hWndStop, MSG* pMsg) {
    UINT message = pMsg->message;
    _AFX_THREAD_STATE* state = AfxGetThreadState();
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        // A key pressed anywhere hides the tip and the prompt the mouse brought.
        if (state->m_pLastHit || state->m_pLastStatus)
            CancelToolTips(TRUE);
        return;
    }
    if (!AfxIsMouseMessage(message))
        return;
    // The innermost window with a tool under the mouse has the tip.
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && pWnd->IsToolTipSource()) {
            pWnd->FilterToolTipMessage(pMsg);
            if (state->m_pLastHit == pWnd)
                return;
        }
        if (hWnd == hWndStop || !::IsWindow(hWnd))
            break;
    }
    // The mouse is over no tool now: the tip it left goes.
    if (state->m_pLastHit)
        RemoveCurrentTool(state);
}
