/*
 * Implements a resizable property sheet and its pages. Each page is bound to a sheet through
 * AddPage. When the sheet starts, it registers its tab strip, buttons and active page with the
 * layout and records that page's position. A page opened later registers itself on its first
 * activation, using that same position. In a wizard, each activation lays out again.
 */
#include "framework/layout/dynamic_prop_sheet.h"

IMPLEMENT_DYNCREATE(cdxCDynamicPropSheet, CPropertySheet)
IMPLEMENT_DYNAMIC(cdxCDynamicPropPage, CPropertyPage)

BEGIN_MESSAGE_MAP(cdxCDynamicPropSheet, CPropertySheet)
    ON_WM_CREATE()
    ON_DYNAMIC_LAYOUT_MESSAGES()
END_MESSAGE_MAP()

namespace {
// A sheet made by dynamic creation: both directions, size grip, anti-flicker and
// copied bits.
constexpr UINT kDynamicCreationFlags = cdxCDynamicWnd::flSizeIcon | cdxCDynamicWnd::flAntiFlicker |
                                       cdxCDynamicWnd::flSWPCopyBits;
// A thick frame makes the sheet resizable.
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

// Sets the back link before the base call, so the page can report to the sheet on its first
// activation.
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
    // Styles are added after creation, so the sheet is sizable and has a system menu.
    ModifyStyle(0, kSheetStyleAdded);
    ModifyStyleEx(0, kSheetExStyleAdded);
    return 0;
}

BOOL cdxCDynamicPropSheet::OnInitDialog() {
    // The platform sheet opens its start page first; that page's place becomes the
    // place of every page.
    const BOOL result = CPropertySheet::OnInitDialog();
    DoOnCreate(this);
    ModifyStyle(0, WS_CLIPCHILDREN);
    // The tab strip grows with the sheet and its buttons keep to the bottom-right corner.
    if (CTabCtrl* tabs = GetTabControl())
        AddControlByPercent(tabs->m_hWnd, Percent{0, 0, 100, 100});
    // Only buttons that exist in this sheet are registered.
    for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW, ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH})
        if (HWND button = ::GetDlgItem(m_hWnd, id))
            AddControlByPercent(button, Percent{100, 100, 100, 100});
    CPropertyPage* active = GetActivePage();
    if (!active || !active->m_hWnd)
        return result;
    // This rectangle is shared by every page, so all pages occupy the area of the start page.
    const CRect rect = RectInParent(*active);
    m_pagePosition.left = rect.left;
    m_pagePosition.top = rect.top;
    m_pagePosition.right = rect.right;
    m_pagePosition.bottom = rect.bottom;
    m_pagePosition.percent = Percent{0, 0, 100, 100};
    m_pagePosition.minimum = SIZE{0, 0};
    AddControl(active->m_hWnd, m_pagePosition, true);
    // From here on, pages opened later are registered by OnPageAttached.
    m_bPagesPositioned = true;
    return result;
}

void cdxCDynamicPropSheet::OnPageAttached(cdxCDynamicPropPage* pPage) {
    // Pages opened before the sheet's start are placed by the start itself.
    if (!m_hWnd || !pPage->m_hWnd || !m_bPagesPositioned)
        return;
    // Reuses the start page's position, so every page resizes in the same way.
    AddControl(pPage->m_hWnd, m_pagePosition, true);
}

void cdxCDynamicPropSheet::OnPageActivation(cdxCDynamicPropPage*, bool active) {
    // Only a wizard is laid out again on page activation.
    if (active && IsWizard() && m_hWnd && IsWindow())
        Layout();
}

IMPLEMENT_DYNAMIC_LAYOUT_HANDLERS(cdxCDynamicPropSheet, CPropertySheet)

// ---- a page ----

BEGIN_MESSAGE_MAP(cdxCDynamicPropPage, CPropertyPage)
    ON_WM_PARENTNOTIFY()
    ON_DYNAMIC_LAYOUT_MESSAGES()
END_MESSAGE_MAP()

cdxCDynamicPropPage::cdxCDynamicPropPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption), cdxCDynamicWnd(fdAll, flAntiFlicker) {}

cdxCDynamicPropPage::~cdxCDynamicPropPage() { DoOnDestroy(); }

BOOL cdxCDynamicPropPage::OnInitDialog() {
    const BOOL result = CPropertyPage::OnInitDialog();
    DoOnCreate(this);
    return result;
}

BOOL cdxCDynamicPropPage::OnSetActive() {
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    // m_bAttached allows each page to be registered only once, however often it is activated.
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

IMPLEMENT_DYNAMIC_LAYOUT_HANDLERS(cdxCDynamicPropPage, CPropertyPage)
