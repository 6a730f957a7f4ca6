/*
 * Implements both form-view bases. The plain view shows a context menu that mirrors its buttons
 * from m_nContextMenuId, and hands menu popups and mnemonics to the owner-drawn menu helpers. The
 * tab view collects titles and pages through AddTab. On its initial update it binds the tab
 * control, creates every page inside it and reselects the tab stored under m_strSection. It stores
 * the selected tab again when it is destroyed, and it passes page keys and Enter or Escape to the
 * shown page.
 */
#include "framework/windows/base_form_view.h"

#include "framework/windows/base_dlg.h"
#include "framework/windows/mirrored_context_menu.h"

IMPLEMENT_DYNAMIC(CBaseFormView, cdxCDynamicFormView)
IMPLEMENT_DYNAMIC(CBaseTabCtrlFormView, CBaseFormView)

namespace {
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
constexpr const char* kCurrentTab = "CurrentTab";
}  // namespace

BEGIN_MESSAGE_MAP(CBaseFormView, cdxCDynamicFormView)
    ON_WM_CONTEXTMENU()
    ON_WM_INITMENUPOPUP()
    ON_WM_MEASUREITEM()
    ON_WM_MENUCHAR()
END_MESSAGE_MAP()

CBaseFormView::CBaseFormView(UINT nIDTemplate)
    : cdxCDynamicFormView(nIDTemplate, fdAll, flAntiFlicker), m_nContextMenuId(kNoContextMenu) {}

void CBaseFormView::OnContextMenu(CWnd*, CPoint point) { ShowMirroredContextMenu(this, m_nContextMenuId, point); }

BEGIN_MESSAGE_MAP(CBaseTabCtrlFormView, CBaseFormView)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CBaseTabCtrlFormView::AddTab(const CString& title, CBaseDlg* pPage) {
    // Titles and pages share one index; SetAtGrow keeps the page array in step with the title
    // array.
    const INT_PTR index = m_arrTabTitles.Add(title);
    m_arrTabPages.SetAtGrow(index, pPage);
}

void CBaseTabCtrlFormView::DoDataExchange(CDataExchange* pDX) {
    CBaseFormView::DoDataExchange(pDX);
    DDX_Control(pDX, kTabCtrlId, m_TabCtrl);
}

// The base update runs DoDataExchange, which binds m_TabCtrl to its window; CreateTabs needs that
// window as the pages' parent.
void CBaseTabCtrlFormView::OnInitialUpdate() {
    CBaseFormView::OnInitialUpdate();
    CreateTabs();
}

void CBaseTabCtrlFormView::CreateTabs() {
    const int count = static_cast<int>(m_arrTabTitles.GetSize());
    for (int i = 0; i < count; ++i) {
        CBaseDlg* page = m_arrTabPages.GetAt(i);
        // Each page is built from its own template as a child of the tab control.
        page->Create(page->m_nTemplateId, &m_TabCtrl);
        // The tab control owns and deletes its pages from here on.
        m_TabCtrl.AddTab(i, m_arrTabTitles[i], i, page);
        page->RedrawWindow(nullptr, nullptr, kRedrawNow);
    }
    m_TabCtrl.ShowFirstTab();
    // The stored index defaults to 0 when the section has no value yet.
    m_TabCtrl.SetActiveTab(static_cast<int>(AfxGetApp()->GetProfileInt(m_strSection, kCurrentTab, 0)));
    if (count > 0) {
        // Page 0 is hidden before the selection is set again. For example, with 3 pages and a
        // stored 1, GetCurSel gives 1 and tab 1 becomes active; with no pages only the first
        // SetActiveTab runs.
        m_arrTabPages.GetAt(0)->ShowWindow(SW_HIDE);
        // A stored tab beyond the pages was refused by the control: the first stays.
        const int selected = m_TabCtrl.GetCurSel();
        m_TabCtrl.SetActiveTab(selected >= 0 && selected < count ? selected : 0);
    }
    m_TabCtrl.RedrawWindow(nullptr, nullptr, kRedrawNow);
}

BOOL CBaseTabCtrlFormView::PreTranslateMessage(MSG* pMsg) {
    // Page keys are tried only once the tab control has a window; a key it handles is consumed.
    if (m_TabCtrl.GetSafeHwnd() && m_TabCtrl.TranslatePageKey(pMsg))
        return TRUE;
    return CBaseFormView::PreTranslateMessage(pMsg);
}

BOOL CBaseTabCtrlFormView::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    // -1 when the control has no window, so the command falls through to the base.
    const int current = m_TabCtrl.GetSafeHwnd() ? m_TabCtrl.GetCurrentPage() : -1;
    // Only commands without a control handle, such as Enter or Escape, are redirected; the shown
    // page then runs its own OK or Cancel.
    if ((nID == IDOK || nID == IDCANCEL) && !lParam && current >= 0 && current < m_TabCtrl.GetPageCount()) {
        m_TabCtrl.GetPage(current)->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CBaseFormView::OnCommand(wParam, lParam);
}

void CBaseTabCtrlFormView::OnDestroy() {
    // The selection is written only while the tab control window still exists.
    if (m_TabCtrl.m_hWnd && ::IsWindow(m_TabCtrl.m_hWnd))
        AfxGetApp()->WriteProfileInt(m_strSection, kCurrentTab, m_TabCtrl.GetCurSel());
    CBaseFormView::OnDestroy();
}

void CBaseFormView::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    cdxCDynamicFormView::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    OnOwnerDrawnMenuPopup(pPopupMenu, bSysMenu);
}

void CBaseFormView::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    cdxCDynamicFormView::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

LRESULT CBaseFormView::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu) {
    LRESULT result = 0;
    // The owner-drawn menu gets the first chance to resolve the mnemonic; otherwise the base
    // handles it.
    if (OwnerDrawnMenuChar(nChar, nFlags, pMenu, result))
        return result;
    return cdxCDynamicFormView::OnMenuChar(nChar, nFlags, pMenu);
}
