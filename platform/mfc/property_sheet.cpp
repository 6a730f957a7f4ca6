/*
 * Provides a tabbed property sheet and wizard drawn by hand rather than by the system: a tab
 * control, CDialog pages made as children the first time they show, and a row of buttons. The
 * sheet speaks to pages only through WM_NOTIFY with PSN_ codes (NotifyPage), and a page answers
 * through its notify result. Pages speak back through PSM_ messages routed by the message map. The
 * sheet's state is m_nActivePage (-1 for none), m_rectPage (set by LayOut, needed before any page
 * is made) and m_changedPages (page windows with unapplied changes, which control Apply). DoModal
 * and Create both build the window through CreateSheetWindow, and EndDialog ends either kind.
 */
#include "platform/mfc/property_sheet.h"

#include <optional>
#include <vector>

#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/win_app.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/system_params.h"
#include "platform/user/test_answers.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/tab_control.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_template.h"
#include "platform/user/resource_table.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// The sheet's frame around its pages: a margin, and a row of buttons below.
constexpr int kMargin = 7;
// Sizes in pixels, since the buttons are created with CreateWindowEx at pixel positions.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
// A sheet without pages still has a page area of this size.
constexpr int kEmptyPageWidth = 200;
constexpr int kEmptyPageHeight = 120;

// The bytes of a page's template: its own, or the resource it names.
const void* PageTemplate(const CPropertyPage& page, std::size_t* size) {
    // An in-memory template takes precedence over a resource name.
    if (page.m_lpDialogTemplate) {
        // Bytes given in memory carry no size; the reader stops at the template's end.
        *size = static_cast<std::size_t>(-1) / 2;
        return page.m_lpDialogTemplate;
    }
    if (!page.m_lpszTemplateName)
        return nullptr;
    // The module holding the named dialog resource is found before the lookup.
    HINSTANCE hInst = AfxFindResourceHandle(page.m_lpszTemplateName, RT_DIALOG);
    HRSRC hResource = ::FindResource(hInst, page.m_lpszTemplateName, RT_DIALOG);
    if (!hResource)
        return nullptr;
    *size = ::SizeofResource(hInst, hResource);
    // The resource's bytes stay mapped while the module is loaded, so the pointer needs no
    // freeing.
    return ::LockResource(::LoadResource(hInst, hResource));
}

// nullopt when the page names no template or its resource is not found.
std::optional<corvale::user::DialogTemplate> ReadPageTemplate(const CPropertyPage& page) {
    std::size_t size = 0;
    const void* data = PageTemplate(page, &size);
    if (!data)
        return std::nullopt;
    return corvale::user::ParseDialogTemplate(data, size);
}

// A page's size in pixels, from its template's dialog units.
CSize PageSizeOf(const CPropertyPage& page) {
    // A page that already has a window gives its real size rather than its template's size.
    if (page.m_hWnd) {
        CRect rect;
        page.GetWindowRect(&rect);
        return rect.Size();
    }
    auto parsed = ReadPageTemplate(page);
    if (!parsed)
        return CSize(0, 0);
    const SIZE units = corvale::user::TemplateDialogBaseUnits(*parsed);
    // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
    // base height. For example, a width of 200 units with base 8 gives 400 pixels.
    return CSize(::MulDiv(parsed->cx, units.cx, 4), ::MulDiv(parsed->cy, units.cy, 8));
}

// The high bit of GetKeyState means the key was down when the current message was posted.
bool IsCtrlDown() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool IsShiftDown() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace

// ---- CPropertyPage ----

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CDialog(nIDTemplate), m_bModified(FALSE), m_pSheet(nullptr) {
    InitDescription(nIDCaption);
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption)
    : CDialog(lpszTemplateName), m_bModified(FALSE), m_pSheet(nullptr) {
    InitDescription(nIDCaption);
}

CPropertyPage::~CPropertyPage() = default;

// pszTitle points into m_strCaption's buffer, and the title flag is set only when a caption id was
// given and its string loaded.
void CPropertyPage::InitDescription(UINT nIDCaption) {
    m_psp.pszTemplate = m_lpszTemplateName;
    if (nIDCaption && m_strCaption.LoadString(nIDCaption)) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = m_strCaption;
    }
}

// With the title flag set, the order is: an integer-resource title loaded as a string, then the
// current m_strCaption, then the stored pointer. Without the flag, the caption is the page
// template's own title, or empty if there is none.
CString CPropertyPage::GetTabCaption() const {
    if (m_psp.dwFlags & PSP_USETITLE) {
        if (m_psp.pszTitle && IS_INTRESOURCE(m_psp.pszTitle)) {
            CString text;
            text.LoadString(static_cast<UINT>(reinterpret_cast<UINT_PTR>(m_psp.pszTitle)));
            return text;
        }
        // A caption changed after construction wins over the pointer taken then.
        if (!m_strCaption.IsEmpty() || !m_psp.pszTitle)
            return m_strCaption;
        return CString(m_psp.pszTitle);
    }
    auto parsed = ReadPageTemplate(*this);
    return parsed ? CString(parsed->title.c_str()) : CString();
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
// Leaving a page takes its data, which checks it.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
// OnOK clears the modified flag, and OnApply reaches that through OnOK.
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

// Each PSN_ code becomes a call to one of the virtual hooks. A PSN_SETACTIVE answer of -1 refuses
// the page, which in a wizard moves the sheet past it. Notifications from the page's own controls
// go on to CDialog.
BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* notify = reinterpret_cast<PSHNOTIFY*>(lParam);
    LRESULT result = 0;
    switch (notify->hdr.code) {
    case PSN_SETACTIVE:
        result = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        result = OnKillActive() ? FALSE : TRUE;  // non-zero keeps the page
        break;
    case PSN_APPLY:
        result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
        break;
    case PSN_RESET:
        OnReset();
        break;
    case PSN_QUERYCANCEL:
        result = OnQueryCancel() ? FALSE : TRUE;  // non-zero keeps the sheet open
        break;
    case PSN_WIZNEXT:
        result = OnWizardNext();
        break;
    case PSN_WIZBACK:
        result = OnWizardBack();
        break;
    case PSN_WIZFINISH:
        result = OnWizardFinish() ? FALSE : TRUE;
        break;
    default:
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
    // A page answers the sheet the way a dialog procedure does.
    if (m_hWnd)
        ::SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, result);
    *pResult = result;
    return TRUE;
}

BOOL CPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Enter and Escape on a page press the sheet's OK and Cancel, not the page's own.
    const UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    // IDOK or IDCANCEL from the page's own child buttons still reaches CDialog. Only commands with
    // no control, or from some other window, are redirected.
    if ((nID == IDOK || nID == IDCANCEL) && m_pSheet && m_pSheet->m_hWnd &&
        (!hWndCtrl || ::GetParent(hWndCtrl) != m_hWnd)) {
        m_pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) {
    // The sheet's Ctrl+Tab and Ctrl+PageUp/PageDown handling comes before the page's dialog keys.
    if (m_pSheet && m_pSheet->TranslateSheetKey(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CPropertyPage::SetModified(BOOL bChanged) {
    m_bModified = bChanged;
    // The flag is kept even before the windows exist, but the sheet hears only when both windows
    // exist, because it tracks pages by their window handle.
    if (m_pSheet && m_pSheet->m_hWnd && m_hWnd)
        m_pSheet->SendMessage(bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CPropertyPage::CancelToClose() {
    if (m_pSheet && m_pSheet->m_hWnd)
        m_pSheet->SendMessage(PSM_CANCELTOCLOSE, 0, 0);
}

// ---- CPropertySheet ----

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
    ON_MESSAGE(WM_INITDIALOG, &CPropertySheet::HandleInitDialog)
    ON_WM_CLOSE()
    ON_WM_ACTIVATE()
    ON_WM_SETFOCUS()
    ON_MESSAGE(PSM_SETCURSEL, &CPropertySheet::OnSetCurSel)
    ON_MESSAGE(PSM_REMOVEPAGE, &CPropertySheet::OnRemovePage)
    ON_MESSAGE(PSM_CHANGED, &CPropertySheet::OnChanged)
    ON_MESSAGE(PSM_UNCHANGED, &CPropertySheet::OnUnchanged)
    ON_MESSAGE(PSM_CANCELTOCLOSE, &CPropertySheet::OnCancelToClose)
    ON_MESSAGE(PSM_APPLY, &CPropertySheet::OnApplyMessage)
    ON_MESSAGE(PSM_SETTITLE, &CPropertySheet::OnSetTitleMessage)
    ON_MESSAGE(PSM_SETWIZBUTTONS, &CPropertySheet::OnSetWizButtons)
    ON_MESSAGE(PSM_PRESSBUTTON, &CPropertySheet::OnPressButton)
    ON_MESSAGE(PSM_GETTABCONTROL, &CPropertySheet::OnGetTabControl)
    ON_MESSAGE(PSM_GETCURRENTPAGEHWND, &CPropertySheet::OnGetCurrentPageHwnd)
    ON_MESSAGE(PSM_INDEXTOHWND, &CPropertySheet::OnIndexToHwnd)
    ON_MESSAGE(PSM_HWNDTOINDEX, &CPropertySheet::OnHwndToIndex)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet()
    : m_pParentWnd(nullptr), m_nActivePage(-1), m_dwWizardButtons(PSWIZB_NEXT), m_bModalSheet(FALSE), m_nResult(-1) {}

// All fields start from the default constructor. The start page may exceed the page count, and
// OnInitDialog clamps it.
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

// A modeless sheet destroyed with its object takes its window, and the page windows under it,
// along.
CPropertySheet::~CPropertySheet() {
    if (m_hWnd)
        DestroyWindow();
}

CTabCtrl* CPropertySheet::GetTabControl() const {
    return m_tabCtrl.m_hWnd ? const_cast<CTabCtrl*>(&m_tabCtrl) : nullptr;
}

// The tab is inserted at the page's index, so tab and page indices stay equal. Without a tab
// control the call does nothing.
void CPropertySheet::AddTab(int nPage) {
    if (!m_tabCtrl.m_hWnd)
        return;
    CString caption = GetPage(nPage)->GetTabCaption();
    m_tabCtrl.InsertItem(nPage, caption);
}

// Before the window exists, the page is only recorded. Afterwards it also gets a tab, and it
// becomes active if no page was.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
    pPage->m_pSheet = this;
    m_pages.Add(pPage);
    if (!m_hWnd)
        return;
    AddTab(GetPageCount() - 1);
    if (m_nActivePage < 0)
        SetActivePage(0);
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
    for (int i = 0; i < m_pages.GetSize(); ++i)
        if (m_pages[i] == pPage)
            return i;
    return -1;
}

// An unknown page gives -1, which the range check below ignores.
void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

// The page object is not deleted here. MarkUnchanged runs before DestroyWindow because it is keyed
// by the page's window handle.
void CPropertySheet::RemovePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* pPage = GetPage(nPage);
    const bool wasActive = m_nActivePage == nPage;
    if (pPage->m_hWnd) {
        MarkUnchanged(pPage->m_hWnd);
        pPage->DestroyWindow();
    }
    pPage->m_pSheet = nullptr;
    m_pages.RemoveAt(nPage);
    if (m_tabCtrl.m_hWnd)
        m_tabCtrl.DeleteItem(nPage);
    // m_nActivePage is cleared first, so ShowPage sends no PSN_KILLACTIVE to the removed page. The
    // page now at the same index is shown, or the last one: removing active page 2 of 3 shows page
    // 1.
    if (wasActive) {
        m_nActivePage = -1;
        if (m_hWnd && GetPageCount() > 0)
            ShowPage(std::min(nPage, GetPageCount() - 1), 1);
    } else if (m_nActivePage > nPage) {
        --m_nActivePage;
        if (m_tabCtrl.m_hWnd)
            m_tabCtrl.SetCurSel(m_nActivePage);
    }
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    return m_nActivePage >= 0 && m_nActivePage < GetPageCount() ? GetPage(m_nActivePage) : nullptr;
}

// PSH_PROPTITLE stays once set. The stored caption is the bare text, and the prefix is added only
// to what is shown.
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

// The flags are stored so CreateSheetWindow can apply them when the buttons exist. Finish, or
// disabled Finish, hides Next and shows Finish in its place.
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

// Making a page is idempotent. It needs m_rectPage, which LayOut has set. The page is created
// hidden, because WS_VISIBLE is removed, and waits for ShowPage to show it.
BOOL CPropertySheet::CreatePage(CPropertyPage* pPage) {
    if (pPage->m_hWnd)
        return TRUE;
    BOOL created = pPage->m_lpDialogTemplate ? pPage->CreateIndirect(pPage->m_lpDialogTemplate, this)
                                             : pPage->Create(pPage->m_lpszTemplateName, this);
    if (!created)
        return FALSE;
    // A page is a child of the sheet, over the tab strip's display area.
    pPage->ModifyStyle(WS_POPUP | WS_CAPTION | WS_VISIBLE, WS_CHILD | WS_TABSTOP);
    pPage->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    if (::GetParent(pPage->m_hWnd) != m_hWnd)
        pPage->SetParent(this);
    // Above the tab strip, which clips itself to what the pages leave uncovered.
    ::SetWindowPos(pPage->m_hWnd, HWND_TOP, m_rectPage.left, m_rectPage.top, m_rectPage.Width(), m_rectPage.Height(),
                   SWP_NOACTIVATE);
    return TRUE;
}

// A missing or unmade page answers 0, which every caller reads as no objection.
LRESULT CPropertySheet::NotifyPage(CPropertyPage* pPage, UINT code, LPARAM lParam) {
    if (!pPage || !pPage->m_hWnd)
        return 0;
    PSHNOTIFY notify{};
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = 0;
    notify.hdr.code = code;
    notify.lParam = lParam;
    return ::SendMessage(pPage->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

// TRUE when there is no active page, or when the active page's PSN_KILLACTIVE answer is 0.
BOOL CPropertySheet::LeaveActivePage() {
    CPropertyPage* pOld = GetActivePage();
    return !(pOld && NotifyPage(pOld, PSN_KILLACTIVE) != 0);
}

// Only pages named by an integer resource id can be targets. Pages with string names or in-memory
// templates never match.
int CPropertySheet::PageOfTemplateId(LRESULT id) const {
    for (int i = 0; i < GetPageCount(); ++i) {
        LPCTSTR name = GetPage(i)->m_lpszTemplateName;
        if (name && IS_INTRESOURCE(name) && reinterpret_cast<LRESULT>(name) == id)
            return i;
    }
    return -1;
}

BOOL CPropertySheet::ShowPage(int nPage, int direction) {
    // A wizard page may send the user on (-1) or to another page (its template id);
    // each page is asked at most once.
    for (int tries = 0; tries < GetPageCount() && nPage >= 0 && nPage < GetPageCount(); ++tries) {
        CPropertyPage* pOld = GetActivePage();
        CPropertyPage* pPage = GetPage(nPage);
        if (!CreatePage(pPage))
            return FALSE;
        const LRESULT answer = NotifyPage(pPage, PSN_SETACTIVE);
        // Outside a wizard, the page's answer is ignored and it shows anyway. Going forward in a
        // three-page wizard, page 1 answering -1 leads to page 2.
        if (IsWizard() && answer != 0) {
            const int target = answer == -1 ? nPage + (direction < 0 ? -1 : 1) : PageOfTemplateId(answer);
            // A jump past either end fails. The old page stays active, while pages made along the
            // way stay hidden.
            if (target < 0 || target >= GetPageCount())
                return FALSE;
            nPage = target;
            continue;
        }
        m_nActivePage = nPage;
        if (m_tabCtrl.m_hWnd && m_tabCtrl.GetCurSel() != nPage)
            m_tabCtrl.SetCurSel(nPage);
        // The new page shows before the old one hides, so the area never stands empty.
        pPage->ShowWindow(SW_SHOW);
        if (pOld && pOld != pPage && pOld->m_hWnd)
            pOld->ShowWindow(SW_HIDE);
        return TRUE;
    }
    return FALSE;
}

BOOL CPropertySheet::SetActivePage(int nPage) {
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    // Before creation, only the start page is set. Afterwards the call goes through PSM_SETCURSEL,
    // the same path the pages use.
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return static_cast<BOOL>(SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0));
}

LRESULT CPropertySheet::OnSetCurSel(WPARAM wParam, LPARAM lParam) {
    int nPage = static_cast<int>(wParam);
    // A page pointer in lParam wins over the index in wParam.
    if (lParam)
        nPage = GetPageIndex(reinterpret_cast<CPropertyPage*>(lParam));
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    // Selecting the page already active skips PSN_KILLACTIVE, but ShowPage still sends it
    // PSN_SETACTIVE again.
    if (nPage != m_nActivePage && !LeaveActivePage())
        return FALSE;
    return ShowPage(nPage, nPage < m_nActivePage ? -1 : 1);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (m_tabCtrl.m_hWnd && hdr->hwndFrom == m_tabCtrl.m_hWnd) {
        if (hdr->code == TCN_SELCHANGING) {
            // The page being left may keep itself, which keeps the tab too.
            *pResult = LeaveActivePage() ? FALSE : TRUE;
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            const int nPage = m_tabCtrl.GetCurSel();
            // If the new page cannot be shown, the tab goes back to the page still active.
            if (!ShowPage(nPage, 1) && m_nActivePage >= 0)
                m_tabCtrl.SetCurSel(m_nActivePage);
            *pResult = 0;
            return TRUE;
        }
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CPropertySheet::TranslateSheetKey(const MSG* pMsg) {
    // Wizards and sheets with fewer than two pages never switch by key.
    if (pMsg->message != WM_KEYDOWN || IsWizard() || !m_hWnd || GetPageCount() < 2)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    if (!IsCtrlDown())
        return FALSE;
    int step = 0;
    if (pMsg->wParam == VK_TAB)
        step = IsShiftDown() ? -1 : 1;
    else if (pMsg->wParam == VK_NEXT)
        step = 1;
    else if (pMsg->wParam == VK_PRIOR)
        step = -1;
    if (!step)
        return FALSE;
    const int count = GetPageCount();
    const int from = m_nActivePage < 0 ? 0 : m_nActivePage;
    // Adding count before the modulo keeps the index from going negative: with 3 pages, going back
    // from page 0 gives (0-1+3)%3 = 2.
    SendMessage(PSM_SETCURSEL, static_cast<WPARAM>((from + step + count) % count), 0);
    return TRUE;
}

LRESULT CPropertySheet::OnRemovePage(WPARAM wParam, LPARAM lParam) {
    // A page pointer in lParam wins over the index.
    RemovePage(lParam ? GetPageIndex(reinterpret_cast<CPropertyPage*>(lParam)) : static_cast<int>(wParam));
    return 0;
}

// The set is keyed by window handle, so repeated PSM_CHANGED from one page adds it only once.
LRESULT CPropertySheet::OnChanged(WPARAM wParam, LPARAM) {
    void* hPage = reinterpret_cast<void*>(wParam);
    bool known = false;
    for (int i = 0; i < m_changedPages.GetSize(); ++i)
        known = known || m_changedPages[i] == hPage;
    if (!known)
        m_changedPages.Add(hPage);
    if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW))
        ::EnableWindow(apply, TRUE);
    return 0;
}

// Only one entry per page can exist, so the search stops at the first match.
void CPropertySheet::MarkUnchanged(HWND hPage) {
    for (int i = 0; i < m_changedPages.GetSize(); ++i)
        if (m_changedPages[i] == static_cast<void*>(hPage)) {
            m_changedPages.RemoveAt(i);
            break;
        }
    // Apply stays usable while any page still has changes.
    if (m_changedPages.GetSize() == 0 && m_hWnd)
        if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW))
            ::EnableWindow(apply, FALSE);
}

LRESULT CPropertySheet::OnUnchanged(WPARAM wParam, LPARAM) {
    MarkUnchanged(reinterpret_cast<HWND>(wParam));
    return 0;
}

LRESULT CPropertySheet::OnCancelToClose(WPARAM, LPARAM) {
    // What was done can no longer be undone: OK becomes "Close" and Cancel is disabled.
    ::SetDlgItemText(m_hWnd, IDOK, "Close");
    if (HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL))
        ::EnableWindow(cancel, FALSE);
    return 0;
}

LRESULT CPropertySheet::OnApplyMessage(WPARAM, LPARAM) { return PressButton(PSBTN_APPLYNOW); }

LRESULT CPropertySheet::OnSetTitleMessage(WPARAM wParam, LPARAM lParam) {
    SetTitle(reinterpret_cast<LPCTSTR>(lParam), static_cast<UINT>(wParam));
    return 0;
}

LRESULT CPropertySheet::OnSetWizButtons(WPARAM, LPARAM lParam) {
    SetWizardButtons(static_cast<DWORD>(lParam));
    return 0;
}

LRESULT CPropertySheet::OnPressButton(WPARAM wParam, LPARAM) { return PressButton(static_cast<int>(wParam)); }

// 0 until the tab control exists.
LRESULT CPropertySheet::OnGetTabControl(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_tabCtrl.m_hWnd); }

LRESULT CPropertySheet::OnGetCurrentPageHwnd(WPARAM, LPARAM) {
    CPropertyPage* pActive = GetActivePage();
    return reinterpret_cast<LRESULT>(pActive ? pActive->m_hWnd : nullptr);
}

LRESULT CPropertySheet::OnIndexToHwnd(WPARAM wParam, LPARAM) {
    const int nPage = static_cast<int>(wParam);
    if (nPage < 0 || nPage >= GetPageCount())
        return 0;
    return reinterpret_cast<LRESULT>(GetPage(nPage)->m_hWnd);
}

LRESULT CPropertySheet::OnHwndToIndex(WPARAM wParam, LPARAM) {
    // The m_hWnd test keeps a null wParam from matching pages that have not been made.
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i)->m_hWnd && GetPage(i)->m_hWnd == reinterpret_cast<HWND>(wParam))
            return i;
    return -1;
}

// The sheet keeps its position and only changes its size. The page area needs the tab control when
// the sheet is not a wizard.
void CPropertySheet::LayOut() {
    // The page area fits the largest page, made or not (sized from its template).
    CSize size(0, 0);
    for (int i = 0; i < GetPageCount(); ++i) {
        const CSize page = PageSizeOf(*GetPage(i));
        size.cx = std::max<LONG>(size.cx, page.cx);
        size.cy = std::max<LONG>(size.cy, page.cy);
    }
    if (size.cx <= 0 || size.cy <= 0)
        size = CSize(kEmptyPageWidth, kEmptyPageHeight);
    CRect area(CPoint(kMargin, kMargin), size);
    if (!IsWizard() && m_tabCtrl.m_hWnd) {
        // The tab strip holds the page area; the pages lie over its display area.
        CRect strip(0, 0, size.cx, size.cy);
        // AdjustRect(TRUE) grows the page size into the whole strip, tabs included. Once the strip
        // is moved to the margin, AdjustRect(FALSE) turns it back into the display area the pages
        // cover.
        m_tabCtrl.AdjustRect(TRUE, &strip);
        strip.OffsetRect(kMargin - strip.left, kMargin - strip.top);
        m_tabCtrl.SetWindowPos(nullptr, strip.left, strip.top, strip.Width(), strip.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
        m_rectPage = strip;
        m_tabCtrl.AdjustRect(FALSE, &m_rectPage);
        area = strip;
    } else {
        m_rectPage = area;
    }
    const int buttonCount = IsWizard() ? 4 : ((m_psh.dwFlags & PSH_NOAPPLYNOW) ? 2 : 3);
    // For 3 buttons this is 3*(75+6)-6 = 237 pixels, so the client width is at least 7+237+7 =
    // 251.
    const int buttonsWidth = buttonCount * (kButtonWidth + kButtonGap) - kButtonGap;
    CRect client(0, 0, std::max<int>(area.right, kMargin + buttonsWidth) + kMargin,
                 area.bottom + kMargin * 2 + kButtonHeight);
    // The client size is turned into the window size, which includes caption and frame.
    CalcWindowRect(&client);
    SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CPropertySheet::CreateSheetWindow(CWnd* pParentWnd) {
    CString title = m_psh.strCaption;
    if (m_psh.dwFlags & PSH_PROPTITLE)
        title = "Properties for " + title;
    // The class gets the arrow cursor and the button-face background. The value COLOR_BTNFACE + 1
    // follows the system-color brush convention.
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                      reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    // Cleared so that a sheet shown again starts with Apply disabled.
    m_changedPages.RemoveAll();
    if (!CWnd::CreateEx(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, cls, title,
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 0, 0, 10, 10,
                        pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr))
        return FALSE;
    // One tab per page, in the order the pages were added; a wizard keeps it hidden.
    corvale::controls::RegisterAllControls();
    DWORD tabStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | TCS_TABS | TCS_SINGLELINE;
    if (!IsWizard())
        tabStyle |= WS_VISIBLE;
    if (!m_tabCtrl.Create(tabStyle, CRect(kMargin, kMargin, kMargin + kEmptyPageWidth, kMargin + kEmptyPageHeight),
                          this, AFX_IDC_TAB_CONTROL))
        return FALSE;
    for (int i = 0; i < GetPageCount(); ++i)
        AddTab(i);
    // LayOut must come after the tabs exist, because they affect the strip's display area, and
    // before the buttons, which are placed from the final client rectangle.
    LayOut();
    // The buttons along the bottom, right-aligned.
    std::vector<std::pair<UINT, const char*>> buttons;
    if (IsWizard())
        buttons = {{ID_WIZBACK, "< &Back"}, {ID_WIZNEXT, "&Next >"}, {ID_WIZFINISH, "Finish"}, {IDCANCEL, "Cancel"}};
    else if (m_psh.dwFlags & PSH_NOAPPLYNOW)
        buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    else
        buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {ID_APPLY_NOW, "&Apply"}};
    CRect client;
    GetClientRect(&client);
    // Right-aligned: with a client 414 wide and 3 buttons, they start at 414-7-243+6 = 170, and
    // the last one ends at 407.
    int x = client.right - kMargin - static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) + kButtonGap;
    int y = client.bottom - kMargin - kButtonHeight;
    for (auto& [id, text] : buttons) {
        ::CreateWindowEx(0, "Button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, kButtonWidth, kButtonHeight,
                         m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        x += kButtonWidth + kButtonGap;
    }
    // Apply is disabled until some page reports a change.
    if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW))
        ::EnableWindow(apply, FALSE);
    if (IsWizard())
        SetWizardButtons(m_dwWizardButtons);
    // The sheet is a plain window, so no dialog manager sends WM_INITDIALOG. It is sent here once
    // everything exists, and CenterWindow follows once the size is final.
    SendMessage(WM_INITDIALOG, 0, 0);
    CenterWindow(pParentWnd);
    return TRUE;
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

// With nStartPage 5 and three pages, page 2 opens. With no pages, start is -1 and nothing opens. A
// page already active, as when AddPage ran after creation, is kept.
BOOL CPropertySheet::OnInitDialog() {
    // The start page opens first; a start beyond the pages opens the last one.
    const int start = std::min<int>(static_cast<int>(m_psh.nStartPage), GetPageCount() - 1);
    if (start >= 0 && m_nActivePage < 0)
        ShowPage(start, 1);
    return TRUE;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD, DWORD) {
    // Because the sheet is modeless, EndDialog destroys the window instead of ending a loop.
    m_bModalSheet = FALSE;
    if (!CreateSheetWindow(pParentWnd ? pParentWnd : m_pParentWnd))
        return FALSE;
    ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

// bOk goes to the pages as lParam: TRUE from OK, FALSE from Apply. Pages before a refusing page
// have already applied, and that is not undone.
BOOL CPropertySheet::ApplyPages(BOOL bOk) {
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* pPage = GetPage(i);
        if (!pPage->m_hWnd)
            continue;  // a page never shown has nothing to apply
        const LRESULT answer = NotifyPage(pPage, PSN_APPLY, bOk);
        if (answer == PSNRET_INVALID || answer == PSNRET_INVALID_NOCHANGEPAGE) {
            // The sheet stays open: on the refusing page, or on the page that was left.
            ShowPage(answer == PSNRET_INVALID ? i : m_nActivePage, 1);
            return FALSE;
        }
    }
    // After every page has accepted, nothing is left changed and Apply is disabled.
    m_changedPages.RemoveAll();
    if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW))
        ::EnableWindow(apply, FALSE);
    return TRUE;
}

// Any result other than IDOK takes the cancel path. PSN_RESET reaches every page that was made,
// with bFromClose telling whether the close box started it.
BOOL CPropertySheet::Finish(int nResult, BOOL bFromClose) {
    if (nResult == IDOK) {
        if (!LeaveActivePage())
            return FALSE;  // the page keeps the sheet open
        if (!ApplyPages(TRUE))
            return FALSE;
    } else {
        if (NotifyPage(GetActivePage(), PSN_QUERYCANCEL) != 0)
            return FALSE;
        for (int i = 0; i < GetPageCount(); ++i)
            if (GetPage(i)->m_hWnd)
                NotifyPage(GetPage(i), PSN_RESET, bFromClose);
    }
    EndDialog(nResult);
    return TRUE;
}

void CPropertySheet::EndDialog(int nEndID) {
    // The result is kept for DoModal. A modal sheet's window is destroyed later by DoModal, and a
    // modeless one's is destroyed here.
    m_nResult = nEndID;
    if (m_bModalSheet)
        EndModalLoop(nEndID);
    else if (m_hWnd)
        DestroyWindow();
}

// A button that does not exist counts as usable. A wizard has no IDOK button, so a forwarded Enter
// still reaches Finish.
BOOL CPropertySheet::IsButtonUsable(int nID) const {
    HWND button = m_hWnd ? ::GetDlgItem(m_hWnd, nID) : nullptr;
    return !button || ::IsWindowEnabled(button);
}

BOOL CPropertySheet::PressButton(int nButton) {
    CPropertyPage* pActive = GetActivePage();
    switch (nButton) {
    case PSBTN_OK:
        return Finish(IDOK);
    case PSBTN_CANCEL:
        return Finish(IDCANCEL);
    case PSBTN_APPLYNOW:
        if (!LeaveActivePage())
            return FALSE;
        if (!ApplyPages(FALSE))
            return FALSE;
        // The page that was left for the apply is the current page again.
        NotifyPage(GetActivePage(), PSN_SETACTIVE);
        return TRUE;
    case PSBTN_NEXT:
    case PSBTN_BACK: {
        if (!pActive)
            return FALSE;
        const int direction = nButton == PSBTN_NEXT ? 1 : -1;
        const LRESULT answer = NotifyPage(pActive, nButton == PSBTN_NEXT ? PSN_WIZNEXT : PSN_WIZBACK);
        // For PSN_WIZNEXT and PSN_WIZBACK, -1 keeps the page, 0 means the neighbouring page, and
        // any other value is a page's template id.
        if (answer == -1)
            return FALSE;  // the page stays
        const int target = answer == 0 ? m_nActivePage + direction : PageOfTemplateId(answer);
        // The target is checked before the page is asked to leave, so a bad target never sends
        // PSN_KILLACTIVE.
        if (target < 0 || target >= GetPageCount() || !LeaveActivePage())
            return FALSE;
        return ShowPage(target, direction);
    }
    case PSBTN_FINISH:
        // A non-zero answer keeps the wizard open. Otherwise the sheet ends with ID_WIZFINISH, not
        // IDOK.
        if (NotifyPage(pActive, PSN_WIZFINISH) != 0)
            return FALSE;
        EndDialog(ID_WIZFINISH);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int nID = LOWORD(wParam);
    // Enter and Escape forwarded by a page press the buttons only while they are usable.
    if ((nID == IDOK || nID == IDCANCEL) && !IsButtonUsable(nID))
        return TRUE;
    switch (nID) {
    case IDOK:
        // In a wizard, Enter finishes.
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

void CPropertySheet::OnClose() {
    // The close box cancels, and the pages hear that it was the close box.
    if (IsButtonUsable(IDCANCEL))
        Finish(IDCANCEL, TRUE);
}

void CPropertySheet::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    // The focused control is remembered on deactivation so that OnSetFocus can return to it.
    if (nState == WA_INACTIVE) {
        const HWND focus = ::GetFocus();
        if (focus && ::IsChild(m_hWnd, focus))
            m_hWndLastFocus = focus;
    }
    CWnd::OnActivate(nState, pWndOther, bMinimized);
}

// The keyboard goes on as in a dialog: to the control that had it when the sheet was
// last left, else to the current page's first tab stop, else to the tabs. The sheet
// itself takes no keys, so Enter and Escape would reach no page.
void CPropertySheet::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    HWND target = m_hWndLastFocus;
    // A remembered control that has gone, moved elsewhere, been hidden or been disabled is not
    // used.
    if (!target || !::IsWindow(target) || !::IsChild(m_hWnd, target) || !::IsWindowVisible(target) ||
        !::IsWindowEnabled(target)) {
        target = nullptr;
        if (CPropertyPage* pPage = GetActivePage(); pPage && pPage->m_hWnd)
            target = ::GetNextDlgTabItem(pPage->m_hWnd, nullptr, FALSE);
        if (!target && m_tabCtrl.m_hWnd && ::IsWindowVisible(m_tabCtrl.m_hWnd))
            target = m_tabCtrl.m_hWnd;
    }
    if (target)
        ::SetFocus(target);
}

// A key in a page has passed the page (its dialog keys) on the way here.
BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
    if (TranslateSheetKey(pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

INT_PTR CPropertySheet::DoModal() {
    CWnd* pParent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND hWndParent = pParent ? pParent->GetSafeHwnd() : nullptr;
    // The parent is disabled only if it was enabled, and the same flag decides whether it is
    // enabled again afterwards.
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
    // A scripted answer is looked up by the sheet's caption. Without one, the real modal loop
    // runs.
    if (corvale::user::TakeAnswer(corvale::user::ModalKind::Dialog, "", static_cast<LPCTSTR>(caption), 0, &answer)) {
        // A scripted user presses the answer's button once; a page that refuses keeps
        // the sheet open, which ends the scripted run with -1.
        m_bModalLoop = TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(answer.result), 0), 0);
        // If m_bModalLoop is still set, nothing ended the sheet during the scripted press.
        if (m_bModalLoop)
            m_nResult = -1;
        m_bModalLoop = FALSE;
    } else {
        ShowWindow(SW_SHOWNORMAL);
        RunModalLoop(0);
    }
    AfxGiveActivationBackToOwner(m_hWnd, hWndParent, bEnableParent);
    int result = m_nResult;
    // Page windows go first, then the sheet's. Clearing m_nActivePage lets a later DoModal open at
    // the start page again.
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i)->m_hWnd)
            GetPage(i)->DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
    m_nActivePage = -1;
    m_bModalSheet = FALSE;
    return result;
}
