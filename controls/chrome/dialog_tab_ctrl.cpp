#include "controls/chrome/dialog_tab_ctrl.h"

#include <cstring>

namespace {

constexpr COLORREF kTransparentSilver = RGB(192, 192, 192);
constexpr int kTabImageSize = 16;
constexpr int kInitialImages = 26;
// Tabs whose first tab starts this close to the top run along the top edge.
constexpr int kTopTabsLimit = 8;
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

bool IsDown(int virtualKey) { return (::GetKeyState(virtualKey) & 0x8000) != 0; }

// Whether the control keeps a plain Tab for itself (a grid that moves between its cells
// with it): its dialog code asked with Ctrl let go.
bool KeepsPlainTab(HWND control) {
    BYTE keys[256];
    if (!::GetKeyboardState(keys))
        return false;
    BYTE plain[256];
    std::memcpy(plain, keys, sizeof plain);
    plain[VK_CONTROL] = plain[VK_LCONTROL] = plain[VK_RCONTROL] = 0;
    ::SetKeyboardState(plain);
    const UINT code = static_cast<UINT>(::SendMessage(control, WM_GETDLGCODE, VK_TAB, 0));
    ::SetKeyboardState(keys);
    return (code & DLGC_WANTTAB) != 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialogTabCtrl, CTabCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_SIZE()
    ON_NOTIFY_REFLECT_EX(TCN_SELCHANGE, &CDialogTabCtrl::OnSelChange)
END_MESSAGE_MAP()

CDialogTabCtrl::CDialogTabCtrl() = default;

CDialogTabCtrl::~CDialogTabCtrl() {
    for (INT_PTR i = 0; i < m_pages.GetSize(); ++i)
        delete m_pages[i];
    m_pages.RemoveAll();
    m_images.DeleteImageList();
}

void CDialogTabCtrl::InsertTabItem(int nIndex, LPCTSTR lpszText, int nImage) {
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<LPTSTR>(lpszText);
    item.iImage = nImage;
    InsertItem(nIndex, &item);
}

void CDialogTabCtrl::AddTab(int nIndex, LPCTSTR lpszText, int nImage, CDialog* pPage) {
    InsertTabItem(nIndex, lpszText, nImage);
    m_pages.Add(pPage);
    JoinPageNavigation(pPage);
}

void CDialogTabCtrl::InsertTab(int nIndex, LPCTSTR lpszText, int nImage, CDialog* pPage) {
    InsertTabItem(nIndex, lpszText, nImage);
    m_pages.InsertAt(nIndex, pPage);
    JoinPageNavigation(pPage);
}

void CDialogTabCtrl::JoinPageNavigation(CDialog* pPage) {
    // A page takes part in the keyboard navigation of the window around the control, as
    // a property sheet's pages do: Tab goes from the tabs into the shown page's controls
    // and on, and out of the page again. The dialog manager reaches the page's controls
    // through control parents: the page and the tab control both are.
    if (!pPage || !pPage->GetSafeHwnd() || !GetSafeHwnd())
        return;
    pPage->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
}

BOOL CDialogTabCtrl::LoadTabImages(UINT nBitmapID) {
    HBITMAP hBitmap = static_cast<HBITMAP>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nBitmapID),
                                                       IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!hBitmap)
        return FALSE;
    CBitmap bitmap;
    bitmap.Attach(hBitmap);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    BITMAP info{};
    bitmap.GetBitmap(&info);
    {
        // Silver marks the transparent pixels; it becomes the face colour, which masks.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < info.bmWidth; ++x)
                if (dc.GetPixel(x, y) == kTransparentSilver)
                    dc.SetPixel(x, y, face);
        dc.SelectObject(pOld);
    }
    m_images.DeleteImageList();
    m_images.Create(kTabImageSize, kTabImageSize, ILC_COLOR24 | ILC_MASK, kInitialImages, 0);
    m_images.Add(&bitmap, face);
    m_images.SetBkColor(face);
    SetImageList(&m_images);
    bitmap.DeleteObject();
    return TRUE;
}

void CDialogTabCtrl::ShowFirstTab() {
    m_nCurrentPage = 0;
    LayoutPages();
}

void CDialogTabCtrl::SetActiveTab(int nIndex) {
    if (GetPageCount() > 0) {
        if (HasPage(m_nCurrentPage))
            m_pages[m_nCurrentPage]->ShowWindow(SW_HIDE);
        SetCurSel(nIndex);
        m_nCurrentPage = nIndex;
        if (HasPage(nIndex)) {
            m_pages[nIndex]->ShowWindow(SW_SHOW);
            m_pages[nIndex]->SetFocus();
        }
    }
    RedrawWindow(nullptr, nullptr, kRedrawNow);
}

void CDialogTabCtrl::LayoutPages() {
    CRect client, tab;
    GetClientRect(&client);
    GetItemRect(0, &tab);
    const int top = tab.bottom + 1;
    for (int i = 0; i < GetPageCount(); ++i)
        m_pages[i]->SetWindowPos(nullptr, tab.left, top, client.right - tab.left - 1, client.bottom - top - 1,
                                 i == 0 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
}

void CDialogTabCtrl::OnSize(UINT nType, int cx, int cy) {
    CTabCtrl::OnSize(nType, cx, cy);
    CRect client, tab;
    GetClientRect(&client);
    GetItemRect(0, &tab);
    const int width = client.right - tab.left - 1;
    int left, top, height;
    if (tab.top < kTopTabsLimit) {
        left = 2;
        top = tab.bottom + 1;
        height = client.bottom - top - 1;
    } else {
        // Tabs along the bottom: the pages stand above them.
        left = 0;
        top = 0;
        height = client.bottom - tab.bottom + tab.top - 1;
    }
    for (int i = 0; i < GetPageCount(); ++i)
        m_pages[i]->SetWindowPos(nullptr, left, top, width, height,
                                 i == m_nCurrentPage ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    RedrawWindow(nullptr, nullptr, kRedrawNow);
}

BOOL CDialogTabCtrl::TranslatePageKey(const MSG* pMsg) {
    if (!pMsg || pMsg->message != WM_KEYDOWN || !GetSafeHwnd() || !IsDown(VK_CONTROL))
        return FALSE;
    int step = 0;
    if (pMsg->wParam == VK_TAB)
        step = IsDown(VK_SHIFT) ? -1 : 1;
    else if (pMsg->wParam == VK_NEXT)
        step = 1;
    else if (pMsg->wParam == VK_PRIOR)
        step = -1;
    const int count = GetItemCount();
    if (step == 0 || count < 2 || !IsWindowVisible() || !IsWindowEnabled())
        return FALSE;
    const HWND owner = ::GetParent(m_hWnd);
    if (!pMsg->hwnd || (pMsg->hwnd != owner && !::IsChild(owner, pMsg->hwnd)))
        return FALSE;
    // A control that takes every key (an in-place editor) keeps these as well.
    const UINT code = static_cast<UINT>(
        ::SendMessage(pMsg->hwnd, WM_GETDLGCODE, pMsg->wParam, reinterpret_cast<LPARAM>(pMsg)));
    if (code & DLGC_WANTMESSAGE)
        return FALSE;
    // A control that keeps Tab for itself gives Ctrl+Tab to the dialog keys: it is the
    // one key that takes the keyboard out of it to the next control.
    if (pMsg->wParam == VK_TAB && KeepsPlainTab(pMsg->hwnd))
        return FALSE;
    const int from = GetCurSel() < 0 ? 0 : GetCurSel();
    // The tab control selects as for the user: the owner hears TCN_SELCHANGING and
    // TCN_SELCHANGE, and the page follows the selection.
    SetCurFocus((from + step + count) % count);
    return TRUE;
}

CDialogTabCtrl* CDialogTabCtrl::ForKeysOf(const CWnd* pDialog) {
    if (!pDialog || !pDialog->GetSafeHwnd())
        return nullptr;
    if (auto* pTabs = dynamic_cast<CDialogTabCtrl*>(CWnd::FromHandlePermanent(::GetParent(pDialog->m_hWnd))))
        return pTabs;
    for (HWND hChild = ::GetWindow(pDialog->m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (auto* pTabs = dynamic_cast<CDialogTabCtrl*>(CWnd::FromHandlePermanent(hChild)))
            return pTabs;
    return nullptr;
}

void CDialogTabCtrl::ShowSelectedPage() {
    const int selected = GetCurSel();
    if (selected == m_nCurrentPage)
        return;
    const HWND focus = ::GetFocus();
    bool keyboardInPage = false;
    if (HasPage(m_nCurrentPage)) {
        CDialog* old = m_pages[m_nCurrentPage];
        keyboardInPage = focus && (focus == old->m_hWnd || ::IsChild(old->m_hWnd, focus));
        old->ShowWindow(SW_HIDE);
    }
    m_nCurrentPage = selected;
    if (!HasPage(selected))
        return;
    CDialog* page = m_pages[selected];
    page->ShowWindow(SW_SHOW);
    // The arrows on the tabs leave the keyboard there, for the next tab.
    if (keyboardInPage)
        page->SetFocus();
    page->RedrawWindow(nullptr, nullptr, kRedrawNow);
}

BOOL CDialogTabCtrl::OnSelChange(NMHDR*, LRESULT* pResult) {
    if (!m_bPressing)
        ShowSelectedPage();
    *pResult = 0;
    // The owner hears the change too, with the page already shown.
    return FALSE;
}

void CDialogTabCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    m_bPressing = true;
    CTabCtrl::OnLButtonDown(nFlags, point);
    m_bPressing = false;
    const int focus = GetCurFocus();
    if (focus == m_nCurrentPage)
        return;
    // A tab without a page (or a current page that was never shown) has nothing to hide
    // or show.
    if (HasPage(m_nCurrentPage))
        m_pages[m_nCurrentPage]->ShowWindow(SW_HIDE);
    m_nCurrentPage = focus;
    if (!HasPage(focus))
        return;
    CDialog* page = m_pages[focus];
    page->ShowWindow(SW_SHOW);
    page->SetFocus();
    page->RedrawWindow(nullptr, nullptr, kRedrawNow);
}
