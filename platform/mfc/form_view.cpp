#include "platform/mfc/form_view.h"

#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/document.h"
#include "platform/mfc/frame.h"
#include "platform/user/input.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"
#if __has_include("platform/user/dialog.h")
#include "platform/user/dialog.h"
#include "platform/user/resource_table.h"
#endif

IMPLEMENT_DYNAMIC(CFormView, CScrollView)
IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

#if __has_include("platform/user/dialog.h")

namespace {

// The library's handlers answer first; the dialog procedure only lets the manager set
// the first focus.
INT_PTR CALLBACK ChildDlgProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

}  // namespace

BOOL corvale::mfc::CreateDialogChild(CWnd* pWnd, LPCTSTR lpszTemplateName, CWnd* pParentWnd,
                                     BOOL* pbWindowDestroyed) {
    if (pbWindowDestroyed)
        *pbWindowDestroyed = FALSE;
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResource(hInst, lpszTemplateName, RT_DIALOG);
    if (!hResource)
        return FALSE;
    const void* data = ::LockResource(::LoadResource(hInst, hResource));
    if (!data)
        return FALSE;
    AfxHookWindowCreate(pWnd);
    HWND hWnd = corvale::user::CreateDialogFromTemplate(hInst, data, ::SizeofResource(hInst, hResource),
                                                        pParentWnd ? pParentWnd->m_hWnd : nullptr, ChildDlgProc, 0);
    // A window that was born and then destroyed (a control of the template failed) has
    // been through its object's PostNcDestroy already.
    BOOL bBorn = AfxUnhookWindowCreate();
    if (!hWnd && bBorn && pbWindowDestroyed)
        *pbWindowDestroyed = TRUE;
    return hWnd != nullptr;
}

BOOL CFormView::PreTranslateMessage(MSG* pMsg) {
    if (CScrollView::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    // The dialog keyboard takes every key it is given, so the frames' accelerators
    // go first: Ctrl+S in the form's edit still saves.
    for (CFrameWnd* pFrame = GetParentFrame(); pFrame; pFrame = pFrame->GetParentFrame())
        if (pFrame->PreTranslateMessage(pMsg))
            return TRUE;
    return ::IsDialogMessage(m_hWnd, pMsg);
}

BOOL CDialogBar::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && ::IsDialogMessage(m_hWnd, pMsg))
        return TRUE;
    return CControlBar::PreTranslateMessage(pMsg);
}

#else

BOOL corvale::mfc::CreateDialogChild(CWnd*, LPCTSTR, CWnd*, BOOL* pbWindowDestroyed) {
    if (pbWindowDestroyed)
        *pbWindowDestroyed = FALSE;
    return FALSE;
}
BOOL CFormView::PreTranslateMessage(MSG* pMsg) { return CScrollView::PreTranslateMessage(pMsg); }
BOOL CDialogBar::PreTranslateMessage(MSG* pMsg) { return CControlBar::PreTranslateMessage(pMsg); }

#endif

// ---- CFormView ----

BEGIN_MESSAGE_MAP(CFormView, CScrollView)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CFormView::CFormView(UINT nIDTemplate)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_sizeTemplate(0, 0), m_hWndFocus(nullptr) {}

CFormView::CFormView(LPCTSTR lpszTemplateName)
    : m_lpszTemplateName(lpszTemplateName), m_sizeTemplate(0, 0), m_hWndFocus(nullptr) {}

BOOL CFormView::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       void* pContext) {
    auto* pCreateContext = static_cast<CCreateContext*>(pContext);
    // The view joins its document before its controls exist, as any view does.
    if (pCreateContext && pCreateContext->m_pCurrentDoc)
        pCreateContext->m_pCurrentDoc->AddView(this);
    BOOL bDestroyed = FALSE;
    if (!corvale::mfc::CreateDialogChild(this, m_lpszTemplateName, pParentWnd, &bDestroyed)) {
        if (bDestroyed)
            return FALSE;  // the view went with its window
        if (m_pDocument)
            m_pDocument->RemoveView(this);
        PostNcDestroy();
        return FALSE;
    }
    // The template's size is what the view scrolls over.
    CRect rectTemplate;
    GetWindowRect(&rectTemplate);
    m_sizeTemplate = rectTemplate.Size();
    SetDlgCtrlID(static_cast<int>(nID));
    // The frame decides the place; the template only the contents.
    DWORD keep = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL;
    ModifyStyle(0, (dwStyle & keep) | WS_CHILD | WS_CLIPSIBLINGS);
    if (dwStyle & WS_BORDER) {
        ModifyStyle(WS_BORDER, 0);
        ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    }
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

void CFormView::OnInitialUpdate() {
    SetScrollSizes(MM_TEXT, m_sizeTemplate);
    // The controls show the view's members.
    UpdateData(FALSE);
    CScrollView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC*) {}

BOOL CFormView::SaveFocusControl() {
    HWND hWndFocus = ::GetFocus();
    if (!hWndFocus || !::IsChild(m_hWnd, hWndFocus))
        return FALSE;
    m_hWndFocus = hWndFocus;
    return TRUE;
}

HWND CFormView::FocusControlToRestore() const {
    // A control since destroyed, hidden (on a page no longer shown) or disabled is passed by.
    if (m_hWndFocus && ::IsWindow(m_hWndFocus) && ::IsChild(m_hWnd, m_hWndFocus) && ::IsWindowVisible(m_hWndFocus) &&
        ::IsWindowEnabled(m_hWndFocus))
        return m_hWndFocus;
    return nullptr;
}

void CFormView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    // The focus returns to the control that had it when the view was left.
    if (bActivate && pActivateView == this) {
        if (HWND hWndFocus = FocusControlToRestore()) {
            ::SetFocus(hWndFocus);
            return;
        }
    }
    if (!bActivate)
        SaveFocusControl();
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// The frame going inactive (a dialog, another program) leaves the keyboard where it was.
void CFormView::OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) {
    if (nState == WA_INACTIVE)
        SaveFocusControl();
    CScrollView::OnActivateFrame(nState, pFrameWnd);
}

void CFormView::OnSetFocus(CWnd* pOldWnd) {
    if (HWND hWndFocus = FocusControlToRestore()) {
        ::SetFocus(hWndFocus);
        return;
    }
    CScrollView::OnSetFocus(pOldWnd);
}

// ---- CDialogBar ----

CDialogBar::CDialogBar() : m_sizeDefault(0, 0) {
    m_cxLeftBorder = m_cxRightBorder = 6;
    m_cyTopBorder = m_cyBottomBorder = 1;
}

CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
    m_dwStyle = nStyle & CBRS_ALL;
    if (!corvale::mfc::CreateDialogChild(this, lpszTemplateName, pParentWnd))
        return FALSE;
    CRect rect;
    GetWindowRect(&rect);
    m_sizeDefault = rect.Size();
    SetDlgCtrlID(static_cast<int>(nID));
    ModifyStyle(WS_POPUP | WS_CAPTION, WS_CHILD | (nStyle & WS_VISIBLE));
    // A dialog bar is a control bar of its frame, as if it had been created as one.
    if (CFrameWnd* pFrame = GetParentFrame()) {
        m_pDockSite = pFrame;
        if (!pFrame->GetControlBar(nID))
            pFrame->AddControlBar(this);
    }
    UpdateData(FALSE);
    return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    if (bStretch)
        return bHorz ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
    return m_sizeDefault;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
