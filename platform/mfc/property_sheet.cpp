#include "platform/mfc/property_sheet.h"

#include <vector>

#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/win_app.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/system_params.h"
#include "platform/user/test_answers.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// The sheet's frame around its pages: a margin, and a row of buttons below.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

}  // namespace

// ---- CPropertyPage ----

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate), m_bModified(FALSE), m_pSheet(nullptr) {
    if (nIDCaption)
        m_strCaption.LoadString(nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName), m_bModified(FALSE), m_pSheet(nullptr) {
    if (nIDCaption)
        m_strCaption.LoadString(nIDCaption);
}

CPropertyPage::~CPropertyPage() = default;

BOOL CPropertyPage::OnSetActive() { return TRUE; }
// Leaving a page takes its data, which checks it.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
void CPropertyPage::OnOK() { m_bModified = FALSE; }
void CPropertyPage::OnCancel() {}
BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

void CPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged;
    if (m_pSheet && m_pSheet->m_hWnd) {
        HWND apply = ::GetDlgItem(m_pSheet->m_hWnd, ID_APPLY_NOW);
        if (apply)
            ::EnableWindow(apply, bChanged);
    }
}

void CPropertyPage::CancelToClose() {
    if (m_pSheet && m_pSheet->m_hWnd) {
        ::SetDlgItemText(m_pSheet->m_hWnd, IDCANCEL, "Close");
        if (HWND ok = ::GetDlgItem(m_pSheet->m_hWnd, IDOK))
            ::ShowWindow(ok, SW_HIDE);
    }
}

// ---- CPropertySheet ----

CPropertySheet::CPropertySheet()
    : m_pParentWnd(nullptr), m_nActivePage(-1), m_dwWizardButtons(PSWIZB_NEXT), m_bModalSheet(FALSE), m_nResult(-1) {}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) : CPropertySheet() {
    m_psh.strCaption = pszCaption;
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) : CPropertySheet() {
    m_psh.strCaption.LoadString(nIDCaption);
    m_psh.nStartPage = iSelectPage;
    m_pParentWnd = pParentWnd;
}

CPropertySheet::~CPropertySheet() {
    if (m_hWnd)
        DestroyWindow();
}

void CPropertySheet::AddPage(CPropertyPage* pPage) {
    pPage->m_pSheet = this;
    m_pages.Add(pPage);
    if (m_hWnd && m_nActivePage < 0)
        SetActivePage(0);
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    for (int i = 0; i < m_pages.GetSize(); ++i)
        if (m_pages[i] == pPage)
            return i;
    return -1;
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* pPage = GetPage(nPage);
    if (pPage->m_hWnd)
        pPage->DestroyWindow();
    pPage->m_pSheet = nullptr;
    m_pages.RemoveAt(nPage);
    if (m_nActivePage == nPage) {
        m_nActivePage = -1;
        if (m_hWnd && GetPageCount() > 0)
            SetActivePage(std::min(nPage, GetPageCount() - 1));
    } else if (m_nActivePage > nPage) {
        --m_nActivePage;
    }
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return m_nActivePage >= 0 && m_nActivePage < GetPageCount() ? GetPage(m_nActivePage) : nullptr;
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle) {
    m_psh.strCaption = lpszText;
    if (nStyle & PSH_PROPTITLE)
        m_psh.dwFlags |= PSH_PROPTITLE;
    if (m_hWnd) {
        CString title = lpszText;
        if (m_psh.dwFlags & PSH_PROPTITLE)
            title = "Properties for " + title;
        SetWindowText(title);
    }
}

void CPropertySheet::SetWizardButtons(DWORD dwFlags) {
    m_dwWizardButtons = dwFlags;
    if (!m_hWnd)
        return;
    if (HWND back = ::GetDlgItem(m_hWnd, ID_WIZBACK))
        ::EnableWindow(back, (dwFlags & PSWIZB_BACK) != 0);
    if (HWND next = ::GetDlgItem(m_hWnd, ID_WIZNEXT)) {
        ::EnableWindow(next, (dwFlags & PSWIZB_NEXT) != 0);
        ::ShowWindow(next, (dwFlags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) ? SW_HIDE : SW_SHOWNA);
    }
    if (HWND finish = ::GetDlgItem(m_hWnd, ID_WIZFINISH)) {
        ::EnableWindow(finish, (dwFlags & PSWIZB_FINISH) != 0);
        ::ShowWindow(finish, (dwFlags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) ? SW_SHOWNA : SW_HIDE);
    }
}

BOOL CPropertySheet::CreatePage(CPropertyPage* pPage) {
    if (pPage->m_hWnd)
        return TRUE;
    BOOL created = pPage->m_lpDialogTemplate ? pPage->CreateIndirect(pPage->m_lpDialogTemplate, this)
                                             : pPage->Create(pPage->m_lpszTemplateName, this);
    if (!created)
        return FALSE;
    // A page is a child of the sheet, in the sheet's page area.
    pPage->ModifyStyle(WS_POPUP | WS_CAPTION | WS_VISIBLE, WS_CHILD | WS_TABSTOP);
    if (::GetParent(pPage->m_hWnd) != m_hWnd)
        pPage->SetParent(this);
    pPage->SetWindowPos(nullptr, m_rectPage.left, m_rectPage.top, m_rectPage.Width(), m_rectPage.Height(),
                        SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    CPropertyPage* pOld = GetActivePage();
    // The page being left must accept its data first.
    if (pOld && nPage != m_nActivePage && !pOld->OnKillActive())
        return FALSE;
    CPropertyPage* pPage = GetPage(nPage);
    if (!CreatePage(pPage))
        return FALSE;
    if (pOld && pOld != pPage)
        pOld->ShowWindow(SW_HIDE);
    m_nActivePage = nPage;
    pPage->OnSetActive();
    pPage->ShowWindow(SW_SHOW);
    return TRUE;
}

void CPropertySheet::LayOut() {
    // The page area fits the largest page that has been made.
    CSize size(200, 120);
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* pPage = GetPage(i);
        if (!pPage->m_hWnd)
            continue;
        CRect rect;
        pPage->GetWindowRect(&rect);
        size.cx = std::max<LONG>(size.cx, rect.Width());
        size.cy = std::max<LONG>(size.cy, rect.Height());
    }
    m_rectPage = CRect(CPoint(kMargin, kMargin), size);
    CRect client(0, 0, m_rectPage.right + kMargin, m_rectPage.bottom + kMargin * 2 + kButtonHeight);
    CalcWindowRect(&client);
    SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CPropertySheet::CreateSheetWindow(CWnd* pParentWnd) {
    CString title = m_psh.strCaption;
    if (m_psh.dwFlags & PSH_PROPTITLE)
        title = "Properties for " + title;
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                      reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    if (!CWnd::CreateEx(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, cls, title,
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 0, 0, 10, 10,
                        pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    // The pages are made first so that the sheet can size itself to them.
    m_rectPage = CRect(kMargin, kMargin, kMargin + 200, kMargin + 120);
    for (int i = 0; i < GetPageCount(); ++i)
        CreatePage(GetPage(i));
    LayOut();
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i)->m_hWnd)
            GetPage(i)->SetWindowPos(nullptr, m_rectPage.left, m_rectPage.top, m_rectPage.Width(), m_rectPage.Height(),
                                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    // The buttons along the bottom, right-aligned; missing button controls leave gaps.
    std::vector<std::pair<UINT, const char*>> buttons;
    if (IsWizard())
        buttons = {{ID_WIZBACK, "< &Back"}, {ID_WIZNEXT, "&Next >"}, {ID_WIZFINISH, "Finish"}, {IDCANCEL, "Cancel"}};
    else if (m_psh.dwFlags & PSH_NOAPPLYNOW)
        buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    else
        buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {ID_APPLY_NOW, "&Apply"}};
    CRect client;
    GetClientRect(&client);
    int x = client.right - kMargin - static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) + kButtonGap;
    int y = client.bottom - kMargin - kButtonHeight;
    for (auto& [id, text] : buttons) {
        ::CreateWindowEx(0, "Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, kButtonWidth, kButtonHeight,
                         m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        x += kButtonWidth + kButtonGap;
    }
    if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW))
        ::EnableWindow(apply, FALSE);
    if (IsWizard())
        SetWizardButtons(m_dwWizardButtons);
    int start = std::min<int>(static_cast<int>(m_psh.nStartPage), GetPageCount() - 1);
    if (start >= 0)
        SetActivePage(start);
    CenterWindow(pParentWnd);
    return TRUE;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD, DWORD) {
    m_bModalSheet = FALSE;
    if (!CreateSheetWindow(pParentWnd ? pParentWnd : m_pParentWnd))
        return FALSE;
    ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

BOOL CPropertySheet::Finish(int nResult) {
    CPropertyPage* pActive = GetActivePage();
    if (nResult == IDOK) {
        if (pActive && !pActive->OnKillActive())
            return FALSE;  // the page keeps the sheet open
        for (int i = 0; i < GetPageCount(); ++i)
            if (GetPage(i)->m_hWnd)
                GetPage(i)->OnOK();
    } else {
        if (pActive && !pActive->OnQueryCancel())
            return FALSE;
        for (int i = 0; i < GetPageCount(); ++i)
            if (GetPage(i)->m_hWnd)
                GetPage(i)->OnCancel();
    }
    EndDialog(nResult);
    return TRUE;
}

void CPropertySheet::EndDialog(int nEndID) {
    m_nResult = nEndID;
    if (m_bModalSheet)
        EndModalLoop(nEndID);
    else if (m_hWnd)
        DestroyWindow();
}

BOOL CPropertySheet::PressButton(int nButton) {
    CPropertyPage* pActive = GetActivePage();
    switch (nButton) {
    case PSBTN_OK:
        return Finish(IDOK);
    case PSBTN_CANCEL:
        return Finish(IDCANCEL);
    case PSBTN_APPLYNOW: {
        if (pActive && !pActive->OnKillActive())
            return FALSE;
        for (int i = 0; i < GetPageCount(); ++i)
            if (GetPage(i)->m_hWnd && !GetPage(i)->OnApply())
                return FALSE;
        if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW))
            ::EnableWindow(apply, FALSE);
        return TRUE;
    }
    case PSBTN_NEXT:
    case PSBTN_BACK: {
        if (!pActive)
            return FALSE;
        LRESULT target = nButton == PSBTN_NEXT ? pActive->OnWizardNext() : pActive->OnWizardBack();
        if (target == -1)
            return FALSE;  // the page stays
        int next = m_nActivePage + (nButton == PSBTN_NEXT ? 1 : -1);
        return SetActivePage(next);
    }
    case PSBTN_FINISH:
        if (pActive && !pActive->OnWizardFinish())
            return FALSE;
        for (int i = 0; i < GetPageCount(); ++i)
            if (GetPage(i)->m_hWnd)
                GetPage(i)->OnOK();
        EndDialog(ID_WIZFINISH);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDOK:
        PressButton(IsWizard() ? PSBTN_FINISH : PSBTN_OK);
        return TRUE;
    case IDCANCEL:
        PressButton(PSBTN_CANCEL);
        return TRUE;
    case ID_APPLY_NOW:
        PressButton(PSBTN_APPLYNOW);
        return TRUE;
    case ID_WIZNEXT:
        PressButton(PSBTN_NEXT);
        return TRUE;
    case ID_WIZBACK:
        PressButton(PSBTN_BACK);
        return TRUE;
    case ID_WIZFINISH:
        PressButton(PSBTN_FINISH);
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
}

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
    CPropertyPage* pActive = GetActivePage();
    if (pActive && pActive->PreTranslateMessage(pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

INT_PTR CPropertySheet::DoModal() {
    CWnd* pParent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND hWndParent = pParent ? pParent->GetSafeHwnd() : nullptr;
    BOOL bEnableParent = hWndParent && ::IsWindowEnabled(hWndParent);
    m_bModalSheet = TRUE;
    m_nResult = -1;
    if (!CreateSheetWindow(pParent)) {
        m_bModalSheet = FALSE;
        return -1;
    }
    if (bEnableParent)
        ::EnableWindow(hWndParent, FALSE);
    corvale::user::ScriptedAnswer answer;
    CString caption;
    GetWindowText(caption);
    if (corvale::user::TakeAnswer(corvale::user::ModalKind::Dialog, "", static_cast<LPCTSTR>(caption), 0, &answer)) {
        // A scripted user presses the answer's button once; a page that refuses keeps
        // the sheet open, which ends the scripted run with -1.
        m_bModalLoop = TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(answer.result), 0), 0);
        if (m_bModalLoop)
            m_nResult = -1;
        m_bModalLoop = FALSE;
    } else {
        ShowWindow(SW_SHOWNORMAL);
        RunModalLoop(0);
    }
    if (bEnableParent)
        ::EnableWindow(hWndParent, TRUE);
    int result = m_nResult;
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i)->m_hWnd)
            GetPage(i)->DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
    m_nActivePage = -1;
    m_bModalSheet = FALSE;
    return result;
}
