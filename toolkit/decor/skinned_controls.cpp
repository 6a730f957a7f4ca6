/*
 * Skinned combo box, spin and tab controls that hand their painting to the current scheme's
 * toolbar or tab skin, falling back to a Classic skin each control owns. Hover is tracked by
 * thread mouse hooks: the combo boxes share one hook counted over their lifetimes that redraws the
 * box the mouse enters or leaves, and the spin controls share another that sends a mouse move to
 * the spin the mouse has left.
 */
#include "toolkit/decor/skinned_controls.h"

#include "toolkit/decor/skinned_app.h"

namespace {

// The skinned combo boxes' hot tracking: one mouse hook for the thread, counted by the
// live combo boxes, and the window the mouse was last over.
HHOOK g_hComboHook = nullptr;
// Raised in OnCreate and lowered in OnDestroy; the combo hook exists while it is above zero.
int g_nHookedCombos = 0;
HWND g_hLastComboWnd = nullptr;

HHOOK g_hSpinHook = nullptr;
HWND g_hLastSpinWnd = nullptr;

DWORD MainThreadId() {
    CWinApp* pApp = AfxGetApp();
    // Hooks go on the application's main thread, or on the calling thread when there is no
    // application or its thread id is still 0.
    return pApp != nullptr && pApp->m_nThreadID != 0 ? pApp->m_nThreadID : ::GetCurrentThreadId();
}

BOOL IsCommonControls6() {
    HMODULE hComCtl = ::LoadLibrary("comctl32.dll");
    if (hComCtl == nullptr)
        return FALSE;
    BOOL bVersion6 = FALSE;
    if (auto pfnGetVersion = reinterpret_cast<DLLGETVERSIONPROC>(::GetProcAddress(hComCtl, "DllGetVersion"))) {
        DLLVERSIONINFO info{};
        info.cbSize = kDllVersionInfoSize;
        // The major version sits in the high word: 5.82 gives 0x50052 and is refused, 6.0 gives
        // 0x60000 and passes.
        if (SUCCEEDED(pfnGetVersion(&info)))
            bVersion6 = MAKELONG(info.dwMinorVersion, info.dwMajorVersion) >= 0x60000;
    }
    ::FreeLibrary(hComCtl);
    return bVersion6;
}

// The skinned combo box a window belongs to: the window itself or its parent.
COXSkinnedComboBox* SkinnedComboOf(HWND hWnd) {
    // The parent is checked too, so a child window of a combo box, such as its edit part, counts
    // as that combo box.
    for (HWND h : {hWnd, hWnd != nullptr ? ::GetParent(hWnd) : nullptr}) {
        if (h == nullptr)
            continue;
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(COXSkinnedComboBox)))
            return static_cast<COXSkinnedComboBox*>(pWnd);
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(COXSkinnedComboBox, CComboBox)

BEGIN_MESSAGE_MAP(COXSkinnedComboBox, CComboBox)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_CONTROL_REFLECT_EX(CBN_KILLFOCUS, &COXSkinnedComboBox::OnChangeState)
    ON_CONTROL_REFLECT_EX(CBN_SETFOCUS, &COXSkinnedComboBox::OnChangeState)
    ON_CONTROL_REFLECT_EX(CBN_SELCHANGE, &COXSkinnedComboBox::OnChangeState)
    ON_CONTROL_REFLECT_EX(CBN_CLOSEUP, &COXSkinnedComboBox::OnChangeState)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

COXSkinnedComboBox::COXSkinnedComboBox() : m_bCommonControls6(static_cast<BYTE>(::IsCommonControls6())) {}

COXSkinnedComboBox::~COXSkinnedComboBox() { delete m_pToolbarSkin; }

COXToolbarSkin* COXSkinnedComboBox::GetToolbarSkin() {
    return GetElementSkin<COXToolbarSkin, COXToolbarSkinClassic>(&COXSkin::GetToolbarSkin, m_pToolbarSkin);
}

int COXSkinnedComboBox::OnCreate(LPCREATESTRUCT /*lpCreateStruct*/) {
    // The default creation runs first; a -1 from it fails creation before any hook is counted.
    const LRESULT result = Default();
    if (result == -1)
        return -1;
    // m_bHooked makes each box count once, so OnDestroy lowers the count only for boxes that
    // raised it.
    if (!m_bHooked) {
        m_bHooked = true;
        if (g_nHookedCombos++ == 0)
            g_hComboHook = ::SetWindowsHookEx(WH_MOUSE, &MouseHookProc, nullptr, MainThreadId());
    }
    return 0;
}

void COXSkinnedComboBox::OnPaint() { GetToolbarSkin()->OnPaintComboBox(this); }

BOOL COXSkinnedComboBox::OnChangeState() {
    GetToolbarSkin()->DrawComboBox(this);
    // FALSE lets the parent receive the reflected notification as well, after the box is redrawn.
    return FALSE;
}

void COXSkinnedComboBox::OnDestroy() {
    if (m_bHooked) {
        m_bHooked = false;
        if (--g_nHookedCombos == 0 && g_hComboHook != nullptr) {
            ::UnhookWindowsHookEx(g_hComboHook);
            g_hComboHook = nullptr;
            g_hLastComboWnd = nullptr;
        }
    }
    CComboBox::OnDestroy();
}

LRESULT CALLBACK COXSkinnedComboBox::MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HC_ACTION && wParam == WM_MOUSEMOVE) {
        const HWND hWnd = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam)->hwnd;
        COXSkinnedComboBox* pLast = ::IsWindow(g_hLastComboWnd) ? SkinnedComboOf(g_hLastComboWnd) : nullptr;
        COXSkinnedComboBox* pCurrent = SkinnedComboOf(hWnd);
        // Leaving a box redraws it unhot and entering one from outside redraws it hot; moving
        // between a box and its own child changes nothing, since both map to the same box.
        if (pLast != nullptr && pLast != pCurrent)
            pLast->GetToolbarSkin()->DrawComboBox(pLast);
        else if (pCurrent != nullptr && pCurrent != pLast)
            pCurrent->GetToolbarSkin()->DrawComboBox(pCurrent);
        // The raw window is kept, not the box, so the next move maps it again.
        g_hLastComboWnd = hWnd;
    }
    return ::CallNextHookEx(g_hComboHook, nCode, wParam, lParam);
}

// ---------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(COXSkinnedSpinCtrl, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(COXSkinnedSpinCtrl, CSpinButtonCtrl)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

COXSkinnedSpinCtrl::~COXSkinnedSpinCtrl() { delete m_pTabSkin; }

COXTabSkin* COXSkinnedSpinCtrl::GetTabSkin() {
    return GetElementSkin<COXTabSkin, COXTabSkinClassic>(&COXSkin::GetTabSkin, m_pTabSkin);
}

void COXSkinnedSpinCtrl::PreSubclassWindow() {
    // All spin controls share this one hook; a spin subclassed while no hook exists installs it.
    if (g_hSpinHook == nullptr)
        g_hSpinHook = ::SetWindowsHookEx(WH_MOUSE, &MouseHookProc, nullptr, MainThreadId());
    CSpinButtonCtrl::PreSubclassWindow();
}

void COXSkinnedSpinCtrl::OnPaint() { GetTabSkin()->OnPaintSpin(this); }

void COXSkinnedSpinCtrl::OnMouseMove(UINT /*nFlags*/, CPoint /*point*/) {
    // The whole face is invalidated so the tab skin repaints the hover state, then the control's
    // default handling still receives the move.
    Invalidate(TRUE);
    Default();
}

// The tab skin paints the whole face, so skipping the erase avoids painting the background twice.
BOOL COXSkinnedSpinCtrl::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }

void COXSkinnedSpinCtrl::OnDestroy() {
    if (g_hSpinHook != nullptr) {
        ::UnhookWindowsHookEx(g_hSpinHook);
        g_hSpinHook = nullptr;
        g_hLastSpinWnd = nullptr;
    }
    CSpinButtonCtrl::OnDestroy();
}

LRESULT CALLBACK COXSkinnedSpinCtrl::MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE)) {
        const HWND hWnd = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam)->hwnd;
        // When the mouse moves onto another window, a move with zero coordinates goes to the
        // skinned spin it left, whose OnMouseMove then invalidates it.
        if (g_hLastSpinWnd != nullptr && g_hLastSpinWnd != hWnd && ::IsWindow(g_hLastSpinWnd)) {
            CWnd* pLast = CWnd::FromHandlePermanent(g_hLastSpinWnd);
            if (pLast != nullptr && pLast->IsKindOf(RUNTIME_CLASS(COXSkinnedSpinCtrl)))
                ::SendMessage(g_hLastSpinWnd, WM_MOUSEMOVE, 0, 0);
        }
        g_hLastSpinWnd = hWnd;
    }
    return ::CallNextHookEx(g_hSpinHook, nCode, wParam, lParam);
}

// ---------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COXSkinnedTabCtrl, CTabCtrl)

BEGIN_MESSAGE_MAP(COXSkinnedTabCtrl, CTabCtrl)
    ON_WM_PAINT()
END_MESSAGE_MAP()

COXSkinnedTabCtrl::~COXSkinnedTabCtrl() {
    // The tab control's spin is destroyed while its window still exists, before the owned Classic
    // skin is deleted.
    if (m_spin.GetSafeHwnd() != nullptr && ::IsWindow(m_spin.GetSafeHwnd()))
        m_spin.DestroyWindow();
    delete m_pTabSkin;
}

COXTabSkin* COXSkinnedTabCtrl::GetTabSkin() {
    return GetElementSkin<COXTabSkin, COXTabSkinClassic>(&COXSkin::GetTabSkin, m_pTabSkin);
}

void COXSkinnedTabCtrl::OnPaint() { GetTabSkin()->OnPaint(this); }
