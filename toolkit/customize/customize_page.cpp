/*
 * Implements the page window. Create builds a child window from a dialog template, strips its
 * caption and client edge, runs the template's init data and InitializePage, then sizes it and
 * shows it only on request. Activate creates the window the first time with the manager's page
 * parent and otherwise only shows it; Deactivate hides it. The close, apply, title and image hooks
 * return defaults for derived pages. PreTranslateMessage and OnCommand pass keys and Enter or
 * Escape out to the frames and the surrounding dialog.
 */
#include "toolkit/customize/customize_page.h"

#include "platform/mfc/defer_register.h"
#include "toolkit/customize/customize_manager.h"

IMPLEMENT_DYNCREATE(COXCustomizePage, CWnd)

BEGIN_MESSAGE_MAP(COXCustomizePage, CWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

COXCustomizePage::COXCustomizePage() = default;

COXCustomizePage::~COXCustomizePage() = default;

BOOL COXCustomizePage::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd, CRect rect, UINT nID, DWORD dwStyle) {
    // A page template may hold any common control.
    AfxEndDeferRegisterClass(AFX_WNDCOMMCTLS_REG);

    CREATESTRUCT cs{};
    // WS_VISIBLE is kept out of the style added after creation; showing is left to the end of
    // Create, after the page is initialized and placed.
    cs.style = dwStyle & ~WS_VISIBLE;
    if (!PreCreateWindow(cs))
        return FALSE;
    if (!CreateDlg(lpszTemplateName, pParentWnd))
        return FALSE;

    // The template may describe a captioned dialog; inside the manager it is a plain child.
    const DWORD dwAdd = (cs.style & ~WS_CAPTION) | WS_CHILD;
    ModifyStyle(WS_CAPTION, dwAdd);
    // Drops the client edge and adds whatever extended style PreCreateWindow left in cs, minus the
    // client edge.
    ModifyStyleEx(WS_EX_CLIENTEDGE, cs.dwExStyle & ~WS_EX_CLIENTEDGE);
    SetDlgCtrlID(static_cast<int>(nID));

    if (!ExecuteDlgInit(lpszTemplateName))
        return FALSE;
    InitializePage();
    // Activate passes an empty rectangle, so a page it creates starts with zero size.
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

BOOL COXCustomizePage::Activate(COXCustomizeManager* pCustomizeManager) {
    if (!::IsWindow(GetSafeHwnd())) {
        // The manager is stored before Create so that code running during creation can reach it
        // through GetCustomizeManager; it is cleared again if creation fails.
        m_pCustomizeManager = pCustomizeManager;
        CWnd* pParent = pCustomizeManager != nullptr ? pCustomizeManager->GetPageParent() : nullptr;
        if (!Create(MAKEINTRESOURCE(m_nDialogID), pParent, CRect(0, 0, 0, 0), OXCUSTOMIZEPAGE_WNDID,
                    WS_CHILD | WS_VISIBLE)) {
            m_pCustomizeManager = nullptr;
            return FALSE;
        }
    } else {
        // Later activations only show the existing window; the stored manager is kept as it is.
        ShowWindow(SW_SHOW);
    }
    return TRUE;
}

BOOL COXCustomizePage::Deactivate() {
    if (!::IsWindow(GetSafeHwnd()))
        return FALSE;
    // ShowWindow returns the previous visibility, so this is TRUE only if the page was visible
    // before.
    return ShowWindow(SW_HIDE);
}

BOOL COXCustomizePage::OnCloseManager(BOOL /*bIsOk*/) { return TRUE; }

BOOL COXCustomizePage::SaveWorkspaceState() { return TRUE; }

BOOL COXCustomizePage::ApplyChanges() { return TRUE; }

BOOL COXCustomizePage::IsSupportingApplyChanges() { return TRUE; }

CString COXCustomizePage::GetTitle() const { return CString(); }

UINT COXCustomizePage::GetImageResource() const { return 0; }

COLORREF COXCustomizePage::GetImageMask() const { return RGB(192, 192, 192); }

CString COXCustomizePage::GetTooltip() const { return CString(); }

CString COXCustomizePage::GetGroup() const { return CString("Customize"); }

BOOL COXCustomizePage::InitializePage() {
    // Pushes member values into the controls before the layout manager attaches to the page.
    UpdateData(FALSE);
    return m_LayoutManager.Attach(this);
}

BOOL COXCustomizePage::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    CFrameWnd* pTopFrame = GetTopLevelFrame();
    // In context help mode the message is left unhandled, and the frames' accelerators are
    // skipped.
    if (pTopFrame != nullptr && AfxGetApp() != nullptr && AfxGetApp()->m_bHelpMode)
        return FALSE;
    // The frames' accelerators keep working while a page has the focus.
    for (CFrameWnd* pFrame = GetParentFrame(); pFrame != nullptr; pFrame = pFrame->GetParentFrame()) {
        if (pFrame->PreTranslateMessage(pMsg))
            return TRUE;
    }
    // A page with no child controls gets no dialog keyboard handling.
    if (::GetWindow(m_hWnd, GW_CHILD) == nullptr)
        return FALSE;
    return PreTranslateInput(pMsg);
}

BOOL COXCustomizePage::SetOccDialogInfo(void* pOccDialogInfo) {
    m_pOccDialogInfo = pOccDialogInfo;
    return TRUE;
}

BOOL COXCustomizePage::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CString COXCustomizePage::LoadPageString(UINT nID) {
    CString text;
    text.LoadString(nID);
    return text;
}

BOOL COXCustomizePage::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The page's own keyboard handling turns Enter and Escape into IDOK and IDCANCEL sent
    // to the page, which has no such buttons: they belong to the dialog around it.
    const UINT nID = LOWORD(wParam);
    // This applies only when the page has no control with that id; a page with its own OK or
    // Cancel button keeps the command.
    if ((nID == IDOK || nID == IDCANCEL) && ::GetDlgItem(m_hWnd, static_cast<int>(nID)) == nullptr) {
        // A WM_COMMAND handler returns zero once it has processed the message, so a zero from the
        // parent maps to TRUE here.
        if (CWnd* pParent = GetParent())
            return static_cast<BOOL>(pParent->SendMessage(WM_COMMAND, wParam, lParam) == 0);
    }
    return CWnd::OnCommand(wParam, lParam);
}

void COXCustomizePage::OnDestroy() {
    // The layout manager is detached only if it is attached, and the flag is reset because the
    // object outlives its window.
    if (m_LayoutManager.GetContainer() != nullptr)
        m_LayoutManager.Detach();
    m_bInitialized = FALSE;
    CWnd::OnDestroy();
}
