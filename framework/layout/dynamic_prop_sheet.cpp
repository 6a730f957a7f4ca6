#include "framework/layout/dynamic_prop_sheet.h"

IMPLEMENT_DYNCREATE(cdxCDynamicPropSheet, CPropertySheet)
IMPLEMENT_DYNAMIC(cdxCDynamicPropPage, CPropertyPage)

BEGIN_MESSAGE_MAP(cdxCDynamicPropSheet, CPropertySheet)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SIZING()
    ON_WM_GETMINMAXINFO()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
// A sheet made by dynamic creation: both directions, size grip, anti-flicker and
// copied bits.
constexpr UINT kDynamicCreationFlags = cdxCDynamicWnd::flSizeIcon | cdxCDynamicWnd::flAntiFlicker |
                                       cdxCDynamicWnd::flSWPCopyBits;
constexpr DWORD kSheetStyleAdded = WS_THICKFRAME | WS_SYSMENU;
constexpr DWORD kSheetExStyleAdded = 0x2000000;  // WS_EX_COMPOSITED

// The window's rectangle in its parent's client coordinates.
CRect RectInParent(CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    if (CWnd* parent = wnd.GetParent())
        parent->ScreenToClient(&rect);
    return rect;
}
}  // namespace

// ---- the sheet ----

cdxCDynamicPropSheet::cdxCDynamicPropSheet() : cdxCDynamicWndEx(fdAll, kDynamicCreationFlags) {}

cdxCDynamicPropSheet::cdxCDynamicPropSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, int freedom,
                                           UINT flags)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage), cdxCDynamicWndEx(freedom, flags) {}

cdxCDynamicPropSheet::~cdxCDynamicPropSheet() { DoOnDestroy(); }

void cdxCDynamicPropSheet::AddPage(cdxCDynamicPropPage* pPage) {
    pPage->m_pDynamicSheet = this;
    CPropertySheet::AddPage(pPage);
}

void cdxCDynamicPropSheet::RemovePage(cdxCDynamicPropPage* pPage) {
    pPage->m_pDynamicSheet = nullptr;
    CPropertySheet::RemovePage(pPage);
}

int cdxCDynamicPropSheet::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPropertySheet::OnCreate(lpCreateStruct) == -1)
        return -1;
    ModifyStyle(0, kSheetStyleAdded);
    ModifyStyleEx(0, kSheetExStyleAdded);
    return 0;
}

BOOL cdxCDynamicPropSheet::OnInitDialog() {
    // The platform sheet opens its start page first; that page's place becomes the
    // place of every page.
    const BOOL result = CPropertySheet::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    DoOnCreate(this, client.Size());
    ModifyStyle(0, WS_CLIPCHILDREN);
    // The tab strip grows with the sheet and its buttons keep to the bottom-right corner.
    if (CTabCtrl* tabs = GetTabControl())
        AddControlByPercent(tabs->m_hWnd, Percent{0, 0, 100, 100});
    for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW, ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH})
        if (HWND button = ::GetDlgItem(m_hWnd, id))
            AddControlByPercent(button, Percent{100, 100, 100, 100});
    CPropertyPage* active = GetActivePage();
    if (!active || !active->m_hWnd)
        return result;
    const CRect rect = RectInParent(*active);
    m_pagePosition.left = rect.left;
    m_pagePosition.top = rect.top;
    m_pagePosition.right = rect.right;
    m_pagePosition.bottom = rect.bottom;
    m_pagePosition.percent = Percent{0, 0, 100, 100};
    m_pagePosition.minimum = SIZE{0, 0};
    AddControl(active->m_hWnd, m_pagePosition, true);
    m_bPagesPositioned = true;
    return result;
}

void cdxCDynamicPropSheet::OnPageAttached(cdxCDynamicPropPage* pPage) {
    // Pages opened before the sheet's start are placed by the start itself.
    if (!m_hWnd || !pPage->m_hWnd || !m_bPagesPositioned)
        return;
    AddControl(pPage->m_hWnd, m_pagePosition, true);
}

void cdxCDynamicPropSheet::OnPageActivation(cdxCDynamicPropPage*, bool active) {
    if (active && IsWizard() && m_hWnd && IsWindow())
        Layout();
}

BOOL cdxCDynamicPropSheet::DestroyWindow() {
    DoOnDestroy();
    return CPropertySheet::DestroyWindow();
}

void cdxCDynamicPropSheet::OnSize(UINT nType, int cx, int cy) {
    CPropertySheet::OnSize(nType, cx, cy);
    DoOnSize(nType, cx, cy);
}

void cdxCDynamicPropSheet::OnSizing(UINT fwSide, LPRECT pRect) {
    CPropertySheet::OnSizing(fwSide, pRect);
    DoOnSizing(fwSide, pRect);
}

void cdxCDynamicPropSheet::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    CPropertySheet::OnGetMinMaxInfo(lpMMI);
    DoOnGetMinMaxInfo(lpMMI);
}

void cdxCDynamicPropSheet::OnTimer(UINT_PTR nIDEvent) {
    CPropertySheet::OnTimer(nIDEvent);
    DoOnTimer(nIDEvent);
}

void cdxCDynamicPropSheet::OnDestroy() {
    DoOnDestroy();
    CPropertySheet::OnDestroy();
}

// ---- a page ----

BEGIN_MESSAGE_MAP(cdxCDynamicPropPage, CPropertyPage)
    ON_WM_SIZE()
    ON_WM_SIZING()
    ON_WM_GETMINMAXINFO()
    ON_WM_TIMER()
    ON_WM_PARENTNOTIFY()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

cdxCDynamicPropPage::cdxCDynamicPropPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption), cdxCDynamicWnd(fdAll, flAntiFlicker) {}

cdxCDynamicPropPage::~cdxCDynamicPropPage() { DoOnDestroy(); }

BOOL cdxCDynamicPropPage::OnInitDialog() {
    const BOOL result = CPropertyPage::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    DoOnCreate(this, client.Size());
    return result;
}

BOOL cdxCDynamicPropPage::OnSetActive() {
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    if (!m_bAttached && m_pDynamicSheet) {
        m_pDynamicSheet->OnPageAttached(this);
        m_bAttached = true;
    }
    if (m_pDynamicSheet)
        m_pDynamicSheet->OnPageActivation(this, true);
    return TRUE;
}

BOOL cdxCDynamicPropPage::OnKillActive() {
    const BOOL result = CPropertyPage::OnKillActive();
    if (m_pDynamicSheet)
        m_pDynamicSheet->OnPageActivation(this, false);
    return result;
}

BOOL cdxCDynamicPropPage::DestroyWindow() {
    DoOnDestroy();
    return CPropertyPage::DestroyWindow();
}

void cdxCDynamicPropPage::OnSize(UINT nType, int cx, int cy) {
    CPropertyPage::OnSize(nType, cx, cy);
    DoOnSize(nType, cx, cy);
}

void cdxCDynamicPropPage::OnSizing(UINT fwSide, LPRECT pRect) {
    CPropertyPage::OnSizing(fwSide, pRect);
    DoOnSizing(fwSide, pRect);
}

void cdxCDynamicPropPage::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    CPropertyPage::OnGetMinMaxInfo(lpMMI);
    DoOnGetMinMaxInfo(lpMMI);
}

void cdxCDynamicPropPage::OnTimer(UINT_PTR nIDEvent) {
    CPropertyPage::OnTimer(nIDEvent);
    DoOnTimer(nIDEvent);
}

void cdxCDynamicPropPage::OnParentNotify(UINT message, LPARAM lParam) {
    CPropertyPage::OnParentNotify(message, lParam);
    DoOnParentNotify(message, lParam);
}

void cdxCDynamicPropPage::OnDestroy() {
    DoOnDestroy();
    CPropertyPage::OnDestroy();
}
