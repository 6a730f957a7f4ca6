#include "controls/chrome/dialog_tab_ctrl.h"

namespace {

constexpr COLORREF kTransparentSilver = RGB(192, 192, 192);
constexpr int kTabImageSize = 16;
constexpr int kInitialImages = 26;
// Tabs whose first tab starts this close to the top run along the top edge.
constexpr int kTopTabsLimit = 8;
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;

}  // namespace

BEGIN_MESSAGE_MAP(CDialogTabCtrl, CTabCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_SIZE()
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
    // A page that takes part in its dialog's keyboard navigation (a control parent) is
    // reached through the tab control, which must then be a control parent as well.
    if (pPage && pPage->GetSafeHwnd() && (pPage->GetExStyle() & WS_EX_CONTROLPARENT) && GetSafeHwnd())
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

void CDialogTabCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    CTabCtrl::OnLButtonDown(nFlags, point);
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
