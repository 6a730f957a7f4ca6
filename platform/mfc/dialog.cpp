#include "platform/mfc/dialog.h"

#include "platform/mfc/afx_helpers.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/list_box.h"
#include "platform/mfc/data_exchange.h"
#include "platform/mfc/frame.h"
#include "platform/mfc/win_app.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"
#if __has_include("platform/user/resource_table.h")
#include "platform/user/resource_table.h"
#endif

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
    ON_MESSAGE(WM_KICKIDLE, &CDialog::OnKickIdle)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CDialog::CDialog()
    : m_lpszTemplateName(nullptr), m_nIDHelp(0), m_lpDialogTemplate(nullptr), m_pParentWnd(nullptr),
      m_hWndTop(nullptr), m_bModal(FALSE) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog() {
    m_lpszTemplateName = nIDTemplate ? MAKEINTRESOURCE(nIDTemplate) : nullptr;
    m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParentWnd;
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : CDialog() {
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
}

CDialog::~CDialog() {
    if (m_hWnd)
        DestroyWindow();
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    if (IS_INTRESOURCE(lpszTemplateName) && m_nIDHelp == 0)
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszTemplateName));
    if (!pParentWnd)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    return CreateDlg(lpszTemplateName, pParentWnd);
}

BOOL CDialog::CreateIndirect(const void* lpDialogTemplate, CWnd* pParentWnd) {
    if (!pParentWnd)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, 0, pParentWnd);
}

BOOL CDialog::InitModalIndirect(const void* lpDialogTemplate, CWnd* pParentWnd) {
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return TRUE;
}

#if __has_include("platform/user/dialog.h") && __has_include("platform/user/resource_table.h")

namespace {

// The dialog procedure under the library's window procedure: the class library's
// handlers answer first, so it only asks the dialog manager to set the first focus.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

}  // namespace

BOOL CWnd::CreateDlg(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResource(hInst, lpszTemplateName, RT_DIALOG);
    if (!hResource)
        return FALSE;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    const void* data = ::LockResource(hTemplate);
    if (!data)
        return FALSE;
    return CreateDlgIndirect(data, ::SizeofResource(hInst, hResource), pParentWnd);
}

BOOL CWnd::CreateDlgIndirect(const void* lpDialogTemplate, std::size_t size, CWnd* pParentWnd) {
    HWND hWndParent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    AfxHookWindowCreate(this);
    HWND hWnd = size ? corvale::user::CreateDialogFromTemplate(AfxGetInstanceHandle(), lpDialogTemplate, size,
                                                               hWndParent, AfxDlgProc, 0)
                     : ::CreateDialogIndirectParam(AfxGetInstanceHandle(),
                                                   static_cast<LPCDLGTEMPLATEA>(lpDialogTemplate), hWndParent,
                                                   AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (!hWnd) {
        // A window that was made and ended during its creation has gone already.
        if (m_hWnd)
            Detach();
        return FALSE;
    }
    return TRUE;
}

namespace {

#ifndef RT_DLGINIT
#define RT_DLGINIT MAKEINTRESOURCE(240)
#endif
// The initialisation records keep the 16-bit numbers of the two messages they carry.
constexpr WORD kDlgInitListAddString = 0x0401;
constexpr WORD kDlgInitComboAddString = 0x0403;

}  // namespace

BOOL CWnd::ExecuteDlgInit(LPCTSTR lpszResourceName) {
    if (!lpszResourceName)
        return TRUE;
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_DLGINIT);
    HRSRC hResource = ::FindResource(hInst, lpszResourceName, RT_DLGINIT);
    if (!hResource)
        return TRUE;  // most templates have nothing to fill in
    void* data = ::LockResource(::LoadResource(hInst, hResource));
    return data ? ExecuteDlgInit(data, ::SizeofResource(hInst, hResource)) : FALSE;
}

BOOL CWnd::ExecuteDlgInit(LPVOID lpResource, DWORD dwSize) {
    if (!lpResource)
        return TRUE;
    // Records of control id, message, length and bytes, until a control id of 0; every
    // length is checked against what is left, so a damaged resource fails instead of
    // being read past its end.
    const BYTE* p = static_cast<const BYTE*>(lpResource);
    const BYTE* end = p + dwSize;
    auto word = [](const BYTE* q) { return static_cast<WORD>(q[0] | (q[1] << 8)); };
    while (end - p >= 2) {
        WORD nIDC = word(p);
        if (nIDC == 0)
            return TRUE;
        if (end - p < 8)
            return FALSE;
        WORD nMsg = word(p + 2);
        DWORD dwLen = static_cast<DWORD>(word(p + 4)) | (static_cast<DWORD>(word(p + 6)) << 16);
        p += 8;
        if (static_cast<DWORD>(end - p) < dwLen)
            return FALSE;
        if (nMsg == kDlgInitListAddString || nMsg == kDlgInitComboAddString) {
            std::string text(reinterpret_cast<const char*>(p), dwLen);
            text.resize(strnlen(text.c_str(), text.size()));
            UINT message = nMsg == kDlgInitListAddString ? LB_ADDSTRING : CB_ADDSTRING;
            LRESULT result = ::SendDlgItemMessage(m_hWnd, nIDC, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
            if (result == LB_ERR || result == LB_ERRSPACE)
                return FALSE;
        }
        p += dwLen;
    }
    return p == end;
}

#else

// Without the dialog manager no dialog can be made.
BOOL CWnd::CreateDlg(LPCTSTR, CWnd*) { return FALSE; }
BOOL CWnd::CreateDlgIndirect(const void*, std::size_t, CWnd*) { return FALSE; }
BOOL CWnd::ExecuteDlgInit(LPCTSTR) { return TRUE; }
BOOL CWnd::ExecuteDlgInit(LPVOID, DWORD) { return TRUE; }

#endif

HWND CDialog::PreModal() {
    CWnd* pParent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND hWnd = pParent ? pParent->GetSafeHwnd() : nullptr;
    // The owner of a dialog is a top-level window.
    while (hWnd && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    m_hWndTop = hWnd;
    return hWnd;
}

void CDialog::PostModal() { m_hWndTop = nullptr; }

void AfxGiveActivationBackToOwner(HWND hWndModal, HWND hWndOwner, BOOL bEnableOwner) {
    if (!hWndOwner)
        return;
    if (bEnableOwner)
        ::EnableWindow(hWndOwner, TRUE);
    if (hWndModal && ::GetActiveWindow() == hWndModal)
        ::SetActiveWindow(hWndOwner);
}

INT_PTR CDialog::DoModal() {
    HWND hWndParent = PreModal();
    BOOL bEnableParent = FALSE;
    if (hWndParent && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        bEnableParent = TRUE;
    }
    m_bModal = TRUE;
    m_nModalResult = -1;
    CWnd* pParent = CWnd::FromHandle(hWndParent);
    BOOL created = m_lpDialogTemplate ? CreateDlgIndirect(m_lpDialogTemplate, 0, pParent)
                                      : CreateDlg(m_lpszTemplateName, pParent);
    if (created && m_hWnd) {
        corvale::user::ScriptedAnswer answer;
        CString caption;
        GetWindowText(caption);
        if (corvale::user::TakeAnswer(corvale::user::ModalKind::Dialog, "", static_cast<LPCTSTR>(caption), 0,
                                      &answer)) {
            // A scripted user presses the answer's button once.
            m_bModalLoop = TRUE;
            SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(answer.result), 0 /* BN_CLICKED */), 0);
            if (m_bModalLoop)
                m_nModalResult = -1;
            m_bModalLoop = FALSE;
        } else {
            ShowWindow(SW_SHOWNORMAL);
            RunModalLoop(0);
        }
    }
    AfxGiveActivationBackToOwner(m_hWnd, hWndParent, bEnableParent);
    if (m_hWnd) {
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        DestroyWindow();
    }
    m_bModal = FALSE;
    PostModal();
    return m_nModalResult;
}

BOOL CDialog::ContinueModal() { return m_bModalLoop; }

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    Default();
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    // The controls show the members' values.
    if (!UpdateData(FALSE))
        EndDialog(-1);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE))
        return;  // the failing field has the focus and the dialog stays
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
void CDialog::OnClose() { OnCancel(); }

void CDialog::EndDialog(int nResult) {
    if (m_bModal || m_bModalLoop)
        EndModalLoop(nResult);
#if __has_include("platform/user/dialog.h")
    ::EndDialog(m_hWnd, nResult);
#endif
}

LRESULT CDialog::OnKickIdle(WPARAM, LPARAM) { return 0; }

void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessage(m_hWnd, WM_USER + 1 /* DM_SETDEFID */, nID, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, WM_USER /* DM_GETDEFID */, 0, 0)); }
void CDialog::MapDialogRect(LPRECT lpRect) const {
#if __has_include("platform/user/dialog.h")
    ::MapDialogRect(m_hWnd, lpRect);
#else
    // Dialog units: 6 x 13 pixels for every 4 x 8 units.
    lpRect->left = lpRect->left * 6 / 4;
    lpRect->right = lpRect->right * 6 / 4;
    lpRect->top = lpRect->top * 13 / 8;
    lpRect->bottom = lpRect->bottom * 13 / 8;
#endif
}

namespace {

// A dialog that is a child window (a page of a tab, a pane of a bar) lives inside the
// frames above it: they translate their accelerators before the dialog keyboard takes
// the key, so Ctrl+S on a page still saves. A top-level dialog keeps its keys: its
// owner's accelerators do not reach through it.
BOOL TranslateFrameAccelerators(HWND hWnd, MSG* pMsg) {
    for (HWND hChild = hWnd; ::GetWindowLong(hChild, GWL_STYLE) & WS_CHILD;) {
        HWND hParent = ::GetParent(hChild);
        if (!hParent)
            break;
        CWnd* pParent = CWnd::FromHandlePermanent(hParent);
        if (pParent && pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)) && pParent->PreTranslateMessage(pMsg))
            return TRUE;
        hChild = hParent;
    }
    return FALSE;
}

}  // namespace

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        if (TranslateFrameAccelerators(m_hWnd, pMsg))
            return TRUE;
#if __has_include("platform/user/dialog.h")
        // The dialog's keyboard: Tab, arrows, Enter and Escape.
        if (::IsDialogMessage(m_hWnd, pMsg))
            return TRUE;
#endif
    }
    return FALSE;
}

BOOL CWnd::PreTranslateInput(LPMSG lpMsg) {
    // Only keys and the mouse belong to the dialog manager.
    bool key = lpMsg->message >= WM_KEYFIRST && lpMsg->message <= WM_KEYLAST;
    bool mouse = lpMsg->message >= WM_MOUSEFIRST && lpMsg->message <= WM_MOUSELAST;
    if (!key && !mouse)
        return FALSE;
#if __has_include("platform/user/dialog.h")
    return ::IsDialogMessage(m_hWnd, lpMsg);
#else
    return FALSE;
#endif
}

BOOL CWnd::SetOccDialogInfo(void*) { return FALSE; }

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Commands the dialog does not handle may belong to its owner or the application.
    if ((static_cast<UINT>(nCode) != CN_COMMAND && static_cast<UINT>(nCode) != CN_UPDATE_COMMAND_UI) ||
        !IS_COMMAND_ID(nID) || nID >= 0xF000)
        return FALSE;
    CWnd* pOwner = GetParent();
    if (pOwner && pOwner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
