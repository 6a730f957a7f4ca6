/*
 * Keeps the schemes in a name-keyed map of owned pointers, with the current scheme as a plain
 * pointer into it that adding, removing and deleting keep from outliving its entry. Selecting a
 * scheme by name refreshes the main window's tree and, once a mini-frame class is named, the
 * floating top-level windows under it.
 */
#include "toolkit/decor/skinned_app.h"

IMPLEMENT_DYNCREATE(COXSkinnedApp, CWinApp)

CRuntimeClass* COXSkinnedApp::s_pMiniFrameClass = nullptr;

COXSkinnedApp::COXSkinnedApp(LPCTSTR lpszAppName) : CWinApp(lpszAppName) {
    AddSkin(new COXSkinClassic);
    AddSkin(new COXSkinXP);
    AddSkin(new COXSkin2003);
    // Looked up by name, so if none of the three carries this name there is no current scheme;
    // with no main window yet, nothing is repainted.
    SetCurrentSkin("Office XP");
}

COXSkinnedApp::~COXSkinnedApp() { DeleteSkins(); }

int COXSkinnedApp::ExitInstance() {
    const int nResult = CWinApp::ExitInstance();
    // The map is emptied here, so the destructor's second call finds nothing to delete.
    DeleteSkins();
    return nResult;
}

void COXSkinnedApp::DeleteSkins() {
    POSITION pos = m_mapSkins.GetStartPosition();
    while (pos != nullptr) {
        CString strName;
        void* pSkin = nullptr;
        m_mapSkins.GetNextAssoc(pos, strName, pSkin);
        delete static_cast<COXSkin*>(pSkin);
    }
    m_mapSkins.RemoveAll();
    m_pCurrentSkin = nullptr;
}

void COXSkinnedApp::AddSkin(COXSkin* pSkin) {
    if (pSkin == nullptr)
        return;
    const CString strName = pSkin->GetName();
    void* pOld = nullptr;
    if (m_mapSkins.Lookup(strName, pOld) && pOld != pSkin) {
        // The current pointer moves to the newcomer before the old object is deleted, so it never
        // points at freed memory.
        if (m_pCurrentSkin == pOld)
            m_pCurrentSkin = pSkin;
        delete static_cast<COXSkin*>(pOld);
    }
    m_mapSkins.SetAt(strName, pSkin);
}

BOOL COXSkinnedApp::RemoveSkin(LPCTSTR lpszName) {
    void* pSkin = nullptr;
    if (m_mapSkins.Lookup(lpszName, pSkin) && pSkin == m_pCurrentSkin)
        m_pCurrentSkin = nullptr;
    return m_mapSkins.RemoveKey(lpszName);
}

COXSkin* COXSkinnedApp::GetSkin(LPCTSTR lpszName) const {
    void* pSkin = nullptr;
    return m_mapSkins.Lookup(lpszName, pSkin) ? static_cast<COXSkin*>(pSkin) : nullptr;
}

BOOL COXSkinnedApp::SetCurrentSkin(COXSkin* pSkin) {
    if (pSkin == nullptr) {
        m_pCurrentSkin = nullptr;
        return FALSE;
    }
    // Selection goes by name, so the registered scheme of that name becomes current, whatever
    // object pSkin is.
    return SetCurrentSkin(pSkin->GetName());
}

BOOL COXSkinnedApp::SetCurrentSkin(LPCTSTR lpszName) {
    m_pCurrentSkin = GetSkin(lpszName);
    if (m_pCurrentSkin == nullptr)
        return FALSE;

    CWinThread* pThread = AfxGetThread();
    CWnd* pMainWnd = pThread != nullptr ? pThread->GetMainWnd() : nullptr;
    if (pMainWnd == nullptr || !::IsWindow(pMainWnd->GetSafeHwnd()))
        return TRUE;

    if (s_pMiniFrameClass != nullptr) {
        const HWND hMain = pMainWnd->GetSafeHwnd();
        // Floating mini frames are top-level windows rather than children of the main window, so
        // the desktop's children are walked and kept when AfxIsDescendant places them under it.
        for (HWND hWnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); hWnd != nullptr;
             hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
            CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
            if (pWnd != nullptr && hWnd != hMain && AfxIsDescendant(hMain, hWnd) &&
                pWnd->IsKindOf(s_pMiniFrameClass))
                UpdateWindow(pWnd);
        }
    }
    UpdateWindow(pMainWnd);
    return TRUE;
}

void COXSkinnedApp::UpdateWindow(CWnd* pWnd) {
    const HWND hWnd = pWnd->GetSafeHwnd();
    CRect rectClient;
    ::GetClientRect(hWnd, &rectClient);
    // A WM_SIZE with the unchanged client size makes the window lay out its bars again, except
    // when maximised; SWP_FRAMECHANGED then recomputes and repaints the non-client area in the new
    // scheme's look.
    if ((::GetWindowLong(hWnd, GWL_STYLE) & WS_MAXIMIZE) == 0)
        ::SendMessage(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rectClient.Width(), rectClient.Height()));
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (HWND hChild = ::GetWindow(hWnd, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        UpdateWindow(CWnd::FromHandle(hChild));
}

COXSkin* GetCurrentSkin() {
    auto* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetApp());
    return pApp != nullptr ? pApp->GetCurrentSkin() : nullptr;
}
