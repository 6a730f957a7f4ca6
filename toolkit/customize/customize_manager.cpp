/*
 * Runs the customize dialog. Pages registered with AddPage wait in m_mapPages with their ids;
 * OnInitDialog inserts each available page into the shortcut bar group the page names, records it
 * and its tooltip, sorts the groups and activates the first item. Selecting a bar item activates
 * its page: the page is moved into the rectangle between the two separators, and it sets the title
 * text, enables or disables Apply and receives the idle messages. OK, Cancel and the window's
 * destruction all go through CloseManager. It lets every created page accept or refuse the close,
 * then deactivates the active page, clears the bar and destroys the page windows.
 */
#include "toolkit/customize/customize_manager.h"

#include "toolkit/customize/customize_page.h"
#include "toolkit/views/shb_list_ctrl.h"

namespace {

// Page images are square 32-pixel icons. Both the shortcut bar's image list and each page's bitmap
// are cut at this size.
constexpr int kPageImageSize = 32;
// The shortcut bar lists pages without letting the user drag, drop or edit them.
constexpr DWORD kShortcutBarStyle = SHBSTYLE_NOITEMDRAG | SHBSTYLE_NODROP | SHBSTYLE_TOOLTIPS |
                                    SHBSTYLE_BOLDEXPANDED | SHBSTYLE_HOTITEM | SHBSTYLE_SHOWSELECTION |
                                    SHBSTYLE_HEADERDRAGIMAGE;
// In tenths of a point, as CreatePointFont expects, so this is a 12-point title.
constexpr int kTitleFontPoints = 120;
constexpr int kTitleFillGradient = 1;

}  // namespace

BEGIN_MESSAGE_MAP(COXCustomizeManager, CDialog)
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_OX_BUTTON_APPLY, &COXCustomizeManager::OnApply)
    ON_NOTIFY(SHBN_SELECTITEM, IDC_OX_SHORTCUTBAR, &COXCustomizeManager::OnSelectItem)
    ON_NOTIFY(SHBN_GETITEMINFOTIP, IDC_OX_SHORTCUTBAR, &COXCustomizeManager::OnGetItemInfoTip)
    ON_MESSAGE(WM_KICKIDLE, &COXCustomizeManager::OnKickIdle)
END_MESSAGE_MAP()

COXCustomizeManager::COXCustomizeManager(CWnd* pParent) : CDialog(IDD_OX_CUSTOMIZEMANAGER, pParent) {
    // The list starts empty. InsertPage appends one image per page that has an image.
    m_ilShortcutBar.Create(kPageImageSize, kPageImageSize, ILC_COLOR24 | ILC_MASK, 0, 0);
}

COXCustomizeManager::~COXCustomizeManager() {
    // A dialog still open when its object goes closes here, while the pages' windows are
    // still there to be destroyed.
    if (::IsWindow(GetSafeHwnd()))
        DestroyWindow();
}

BOOL COXCustomizeManager::Create(CWnd* pParentWnd) {
    return CDialog::Create(IDD_OX_CUSTOMIZEMANAGER, pParentWnd);
}

// Only registers the page. Adding the same page again just replaces its id, and nothing reaches
// the bar until InitializePages runs.
BOOL COXCustomizeManager::AddPage(COXCustomizePage* pPage, DWORD nPageID) {
    if (pPage == nullptr)
        return FALSE;
    m_mapPages.SetAt(pPage, nPageID);
    return TRUE;
}

void COXCustomizeManager::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_SEPARATOR_TOP, m_sepTop);
    DDX_Control(pDX, IDC_OX_SEPARATOR_BOTTOM, m_sepBottom);
    DDX_Control(pDX, IDC_OX_SHORTCUTBAR, m_shb);
    DDX_Control(pDX, IDC_OX_STATIC_TITLE, m_title);
}

BOOL COXCustomizeManager::OnInitDialog() {
    CDialog::OnInitDialog();

    m_shb.SetBarStyle(kShortcutBarStyle);

    m_title.SetTextColor(::GetSysColor(COLOR_CAPTIONTEXT), TRUE);
    m_title.SetBkColor(::GetSysColor(COLOR_BTNFACE), TRUE);
    m_title.SetBkFillType(kTitleFillGradient, TRUE);
    // The font is created once and then kept across repeated initializations.
    if (m_fontTitle.GetSafeHandle() == nullptr)
        m_fontTitle.CreatePointFont(kTitleFontPoints, "MS Sans Serif");
    m_title.SetTextFont(&m_fontTitle);

    // Detaching first keeps a dialog that is initialized again from attaching the layout manager
    // twice.
    if (m_LayoutManager.GetContainer() != nullptr)
        m_LayoutManager.Detach();
    m_LayoutManager.Attach(this);
    // The shortcut bar stretches vertically, the title and the separators stretch horizontally,
    // and the three buttons keep to the bottom-right corner.
    m_LayoutManager.TieChild(IDC_OX_SHORTCUTBAR, LM_SIDE_TOP | LM_SIDE_BOTTOM, LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_STATIC_TITLE, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_SEPARATOR_TOP, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_SEPARATOR_BOTTOM, LM_SIDE_BOTTOM | LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    for (UINT nID : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL), IDC_OX_BUTTON_APPLY})
        m_LayoutManager.TieChild(nID, LM_SIDE_BOTTOM | LM_SIDE_RIGHT, LM_TYPE_SAME);

    InitializePages();

    // Sorting happens after every page is inserted, and it decides which item comes first in each
    // group.
    for (int nOrder = 0; nOrder < m_shb.GetGroupCount(); ++nOrder) {
        if (HSHBGROUP hGroup = m_shb.FindGroupByOrder(nOrder))
            m_shb.SortLCItems(hGroup);
    }
    // The first item of the first group in order becomes the active page.
    if (HSHBGROUP hFirst = m_shb.FindGroupByOrder(0)) {
        if (COXCustomizePage* pPage = GetPage(hFirst, 0))
            ActivatePage(pPage);
    }

    CalculatePageRect();
    MoveActivePage();
    m_bInitialized = TRUE;
    // The activation has put the focus on the page.
    return FALSE;
}

// Returns only the result of the last insertion, or FALSE when no page was available. Pages are
// inserted in the map's iteration order; the later sort gives the final order.
BOOL COXCustomizeManager::InitializePages() {
    BOOL bResult = FALSE;
    POSITION pos = m_mapPages.GetStartPosition();
    while (pos != nullptr) {
        COXCustomizePage* pPage = nullptr;
        DWORD nPageID = 0;
        m_mapPages.GetNextAssoc(pos, pPage, nPageID);
        if (!IsPageAvailable(nPageID))
            continue;
        const CString sGroup = pPage->GetGroup();
        HSHBGROUP hGroup = m_shb.FindGroupByTitle(sGroup);
        // Appends at the end of the group's current items, or at 0 when the group does not exist
        // yet.
        const int nIndex = hGroup != nullptr ? m_shb.GetLCItemCount(hGroup) : 0;
        bResult = InsertPage(pPage, nIndex);
    }
    return bResult;
}

BOOL COXCustomizeManager::IsPageAvailable(DWORD /*nPageID*/) { return TRUE; }

// Works in two passes. First, every page that has a window may refuse the close; a refusal brings
// that page forward and stops with everything still open. While the window is being destroyed,
// refusals are ignored.
BOOL COXCustomizeManager::CloseManager(BOOL bIsOk) {
    POSITION pos = m_mapInsertedPages.GetStartPosition();
    while (pos != nullptr) {
        COXCustomizePage* pPage = nullptr;
        DWORD dwWhere = 0;
        m_mapInsertedPages.GetNextAssoc(pos, pPage, dwWhere);
        if (!::IsWindow(pPage->GetSafeHwnd()))
            continue;
        if (!pPage->OnCloseManager(bIsOk) && !m_bClosingOnDestroy) {
            ActivatePage(pPage);
            return FALSE;
        }
    }

    // The active page is deactivated before the bar's groups and the page windows go.
    if (m_pActivePage != nullptr) {
        m_pActivePage->Deactivate();
        m_pActivePage = nullptr;
    }
    if (::IsWindow(m_shb.GetSafeHwnd()))
        m_shb.DeleteAllGroups();

    BOOL bResult = TRUE;
    pos = m_mapInsertedPages.GetStartPosition();
    while (pos != nullptr) {
        COXCustomizePage* pPage = nullptr;
        DWORD dwWhere = 0;
        m_mapInsertedPages.GetNextAssoc(pos, pPage, dwWhere);
        if (::IsWindow(pPage->GetSafeHwnd()) && !pPage->DestroyWindow())
            bResult = FALSE;
    }
    // A page window that fails to be destroyed leaves both maps filled, so the close can be tried
    // again. During destruction the close runs on to the end anyway.
    if (!bResult && !m_bClosingOnDestroy)
        return FALSE;

    m_mapInsertedPages.RemoveAll();
    m_mapTooltips.RemoveAll();
    m_bInitialized = FALSE;
    return bResult;
}

CWnd* COXCustomizeManager::GetPageParent() { return this; }

// Creates the page's group when it is missing. If the image or the item cannot be added, only a
// group created by this call is removed again.
BOOL COXCustomizeManager::InsertPage(COXCustomizePage* pPage, int nIndex) {
    if (pPage == nullptr)
        return FALSE;
    const CString sTitle = pPage->GetTitle();
    const UINT nImageResource = pPage->GetImageResource();
    const COLORREF clrMask = pPage->GetImageMask();
    const CString sTooltip = pPage->GetTooltip();
    const CString sGroup = pPage->GetGroup();

    BOOL bCreatedGroup = FALSE;
    HSHBGROUP hGroup = m_shb.FindGroupByTitle(sGroup);
    if (hGroup == nullptr) {
        hGroup = m_shb.InsertGroup(sGroup);
        bCreatedGroup = hGroup != nullptr;
    }
    if (hGroup == nullptr)
        return FALSE;
    auto dropNewGroup = [&] {
        if (bCreatedGroup)
            m_shb.DeleteGroup(hGroup);
    };

    // Every group shares the one image list, so the image indexes are global across groups.
    m_shb.SetLCImageList(hGroup, &m_ilShortcutBar, LVSIL_NORMAL);

    int nImage = -1;
    if (nImageResource != 0) {
        CImageList ilPage;
        // The page bitmap is split into 32-pixel images with its mask, and only the first one is
        // copied into the shared list as an icon. The appended index becomes the item's image; it
        // is -1 when there is no resource or no icon.
        if (!ilPage.Create(nImageResource, kPageImageSize, 0, clrMask)) {
            dropNewGroup();
            return FALSE;
        }
        if (HICON hIcon = ::ImageList_GetIcon(ilPage.m_hImageList, 0, ILD_NORMAL)) {
            nImage = ::ImageList_ReplaceIcon(m_ilShortcutBar.m_hImageList, -1, hIcon);
            ::DestroyIcon(hIcon);
        }
    }

    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = nIndex;
    item.pszText = const_cast<LPSTR>(sTitle.GetString());
    item.iImage = nImage;
    // The item data is the page pointer, which GetPage and FindPage read back.
    item.lParam = reinterpret_cast<LPARAM>(pPage);
    const int nItem = m_shb.InsertLCItem(hGroup, &item);
    if (nItem < 0) {
        dropNewGroup();
        return FALSE;
    }

    const auto dwGroup = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(hGroup));
    // Packs the group handle's value, shifted left by 16, with the item index; handle value 0x3
    // and item 2, for example, give 0x30002. Here only this map's keys are read, to reach every
    // inserted page.
    m_mapInsertedPages.SetAt(pPage, (dwGroup << 16) + static_cast<DWORD>(nItem));
    m_mapTooltips.SetAt(pPage, sTooltip);
    return TRUE;
}

// Finds the page through its item data and removes its bar item and its tooltip.
BOOL COXCustomizeManager::DeletePage(COXCustomizePage* pPage) {
    HSHBGROUP hGroup = nullptr;
    int nItem = -1;
    if (!FindPage(pPage, hGroup, nItem))
        return FALSE;
    if (!m_shb.DeleteLCItem(hGroup, nItem))
        return FALSE;
    m_mapTooltips.RemoveKey(pPage);
    return TRUE;
}

BOOL COXCustomizeManager::ActivatePage(HSHBGROUP hGroup, int nItem) {
    COXSHBListCtrl* pList = m_shb.GetGroupListCtrl(hGroup);
    if (pList == nullptr)
        return FALSE;
    COXCustomizePage* pPage = GetPage(hGroup, nItem);
    if (pPage == nullptr)
        return FALSE;
    // Activating the page that is already active succeeds without doing anything.
    if (pPage == m_pActivePage)
        return TRUE;

    if (m_pActivePage != nullptr) {
        HSHBGROUP hOldGroup = nullptr;
        int nOldItem = -1;
        // The old page's selection is cleared only when it sits in another group, since selecting
        // the new item replaces it within the same group.
        if (FindPage(m_pActivePage, hOldGroup, nOldItem) && hOldGroup != hGroup) {
            if (COXSHBListCtrl* pOldList = m_shb.GetGroupListCtrl(hOldGroup))
                pOldList->SelectItem(-1);
        }
        m_pActivePage->Deactivate();
        m_pActivePage = nullptr;
    }

    // If the new page refuses to activate, no page is active afterwards, because the old one has
    // already been deactivated.
    if (!pPage->Activate(this))
        return FALSE;

    CalculatePageRect();
    pPage->MoveWindow(m_rectPage, TRUE);
    pPage->SetFocus();
    m_pActivePage = pPage;

    m_shb.ExpandGroup(hGroup);
    pList->SelectItem(nItem);
    pList->EnsureVisible(nItem, FALSE);

    m_title.SetWindowText(pList->GetItemText(nItem, 0));
    if (CWnd* pApply = GetDlgItem(IDC_OX_BUTTON_APPLY))
        pApply->EnableWindow(pPage->IsSupportingApplyChanges());

    // Sent to every descendant, at any depth, so that the page's child windows get their initial
    // update.
    pPage->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    // Succeeds only if the bar's selection really landed on the page's item.
    return pList->GetSelectedItem() == nItem;
}

// Reaches every registered page, inserted or not. The pages' results are ignored, and this always
// returns TRUE.
BOOL COXCustomizeManager::SaveWorkspaceState() {
    POSITION pos = m_mapPages.GetStartPosition();
    while (pos != nullptr) {
        COXCustomizePage* pPage = nullptr;
        DWORD nPageID = 0;
        m_mapPages.GetNextAssoc(pos, pPage, nPageID);
        pPage->SaveWorkspaceState();
    }
    return TRUE;
}

// Searches the groups in order for the item whose data is this page pointer. Returns FALSE before
// the bar's window exists.
BOOL COXCustomizeManager::FindPage(COXCustomizePage* pPage, HSHBGROUP& hGroup, int& nItem) {
    if (pPage == nullptr || !::IsWindow(m_shb.GetSafeHwnd()))
        return FALSE;
    for (int nOrder = 0; nOrder < m_shb.GetGroupCount(); ++nOrder) {
        HSHBGROUP hCandidate = m_shb.FindGroupByOrder(nOrder);
        COXSHBListCtrl* pList = hCandidate != nullptr ? m_shb.GetGroupListCtrl(hCandidate) : nullptr;
        if (pList == nullptr)
            continue;
        LVFINDINFO find{};
        find.flags = LVFI_PARAM;
        find.lParam = reinterpret_cast<LPARAM>(pPage);
        const int nFound = pList->FindItem(&find);
        if (nFound >= 0) {
            hGroup = hCandidate;
            nItem = nFound;
            return TRUE;
        }
    }
    return FALSE;
}

// Matches the page by its item text inside the one group named.
BOOL COXCustomizeManager::FindPage(LPCTSTR lpszTitle, LPCTSTR lpszGroup, HSHBGROUP& hGroup, int& nItem) {
    if (!::IsWindow(m_shb.GetSafeHwnd()))
        return FALSE;
    HSHBGROUP hFound = m_shb.FindGroupByTitle(lpszGroup);
    COXSHBListCtrl* pList = hFound != nullptr ? m_shb.GetGroupListCtrl(hFound) : nullptr;
    if (pList == nullptr)
        return FALSE;
    LVFINDINFO find{};
    find.flags = LVFI_STRING;
    find.psz = lpszTitle;
    const int nFound = pList->FindItem(&find);
    if (nFound < 0)
        return FALSE;
    hGroup = hFound;
    nItem = nFound;
    return TRUE;
}

// Uses the first registered page with that id in map order, then finds its item.
BOOL COXCustomizeManager::FindPage(DWORD nPageID, HSHBGROUP& hGroup, int& nItem) {
    POSITION pos = m_mapPages.GetStartPosition();
    while (pos != nullptr) {
        COXCustomizePage* pPage = nullptr;
        DWORD nID = 0;
        m_mapPages.GetNextAssoc(pos, pPage, nID);
        if (nID == nPageID)
            return FindPage(pPage, hGroup, nItem);
    }
    return FALSE;
}

BOOL COXCustomizeManager::ActivatePage(COXCustomizePage* pPage) {
    HSHBGROUP hGroup = nullptr;
    int nItem = -1;
    return FindPage(pPage, hGroup, nItem) && ActivatePage(hGroup, nItem);
}

BOOL COXCustomizeManager::ActivatePage(LPCTSTR lpszTitle, LPCTSTR lpszGroup) {
    HSHBGROUP hGroup = nullptr;
    int nItem = -1;
    return FindPage(lpszTitle, lpszGroup, hGroup, nItem) && ActivatePage(hGroup, nItem);
}

BOOL COXCustomizeManager::ActivatePage(DWORD nPageID) {
    HSHBGROUP hGroup = nullptr;
    int nItem = -1;
    return FindPage(nPageID, hGroup, nItem) && ActivatePage(hGroup, nItem);
}

COXCustomizePage* COXCustomizeManager::GetPage(HSHBGROUP hGroup, int nItem) const {
    COXSHBListCtrl* pList = m_shb.GetGroupListCtrl(hGroup);
    // Returns nullptr for an unknown group or an index outside the group's items.
    if (pList == nullptr || nItem < 0 || nItem >= pList->GetItemCount())
        return nullptr;
    return reinterpret_cast<COXCustomizePage*>(pList->GetItemData(nItem));
}

int COXCustomizeManager::GetPageCount() const {
    int nCount = 0;
    for (int nOrder = 0; nOrder < m_shb.GetGroupCount(); ++nOrder)
        nCount += GetPageCount(const_cast<COXShortcutBar&>(m_shb).FindGroupByOrder(nOrder));
    return nCount;
}

int COXCustomizeManager::GetPageCount(LPCTSTR lpszGroup) {
    return GetPageCount(m_shb.FindGroupByTitle(lpszGroup));
}

int COXCustomizeManager::GetPageCount(HSHBGROUP hGroup) const {
    return hGroup != nullptr ? m_shb.GetLCItemCount(hGroup) : 0;
}

BOOL COXCustomizeManager::SetPageTooltip(COXCustomizePage* pPage, LPCTSTR lpszTooltip) {
    HSHBGROUP hGroup = nullptr;
    int nItem = -1;
    if (!FindPage(pPage, hGroup, nItem))
        return FALSE;
    m_mapTooltips.SetAt(pPage, CString(lpszTooltip));
    return TRUE;
}

void COXCustomizeManager::OnOK() {
    // The window goes only when the close succeeded; otherwise the dialog stays open with the
    // refusing page active.
    if (CloseManager(TRUE))
        DestroyWindow();
}

void COXCustomizeManager::OnCancel() {
    if (CloseManager(FALSE))
        DestroyWindow();
}

// The page area spans the top separator's width, from that separator's bottom down to the bottom
// separator's top. It is not computed before both separators have windows.
void COXCustomizeManager::CalculatePageRect() {
    if (!::IsWindow(m_sepTop.GetSafeHwnd()) || !::IsWindow(m_sepBottom.GetSafeHwnd()))
        return;
    CRect rectTop, rectBottom;
    m_sepTop.GetWindowRect(&rectTop);
    ScreenToClient(&rectTop);
    m_sepBottom.GetWindowRect(&rectBottom);
    ScreenToClient(&rectBottom);
    m_rectPage.SetRect(rectTop.left, rectTop.bottom, rectTop.right, rectBottom.top);
}

void COXCustomizeManager::MoveActivePage() {
    if (m_pActivePage != nullptr && ::IsWindow(m_pActivePage->GetSafeHwnd()))
        m_pActivePage->MoveWindow(m_rectPage, TRUE);
}

void COXCustomizeManager::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // Before initialization there is no active page to move.
    if (m_bInitialized) {
        CalculatePageRect();
        MoveActivePage();
    }
}

void COXCustomizeManager::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    CDialog::OnGetMinMaxInfo(lpMMI);
    lpMMI->ptMinTrackSize.x = kMinTrackWidth;
    lpMMI->ptMinTrackSize.y = kMinTrackHeight;
}

// Apply goes only to the active page, and its result is ignored.
void COXCustomizeManager::OnApply() {
    if (m_pActivePage != nullptr)
        m_pActivePage->ApplyChanges();
}

void COXCustomizeManager::OnDestroy() {
    CDialog::OnDestroy();
    if (m_bInitialized) {
        // The flag makes CloseManager ignore refusals and failed destroys, so it runs to the end.
        m_bClosingOnDestroy = TRUE;
        CloseManager(FALSE);
        m_bClosingOnDestroy = FALSE;
        // Whatever a page answered, nothing of this window may be used again.
        m_pActivePage = nullptr;
        m_mapInsertedPages.RemoveAll();
        m_mapTooltips.RemoveAll();
        m_bInitialized = FALSE;
    }
}

void COXCustomizeManager::OnSelectItem(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pNotify = reinterpret_cast<NMSHORTCUTBAR*>(pNMHDR);
    // A negative item is ignored, since no page can be taken from it.
    if (pNotify->nItem >= 0)
        ActivatePage(pNotify->hGroup, pNotify->nItem);
    *pResult = 0;
}

void COXCustomizeManager::OnGetItemInfoTip(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pNotify = reinterpret_cast<NMSHORTCUTBAR*>(pNMHDR);
    auto* pInfoTip = reinterpret_cast<SHBINFOTIP*>(pNotify->lParam);
    if (pInfoTip != nullptr) {
        CString sTip;
        if (COXCustomizePage* pPage = GetPage(pNotify->hGroup, pNotify->nItem))
            m_mapTooltips.Lookup(pPage, sTip);
        // Copies the page's tooltip, or an empty string when there is none, truncated to fit the
        // buffer.
        lstrcpynA(pInfoTip->szText, sTip, sizeof pInfoTip->szText);
    }
    *pResult = 1;
}

// Forwards the dialog's idle message to the active page. Returns 0 when there is no active page
// window.
LRESULT COXCustomizeManager::OnKickIdle(WPARAM wParam, LPARAM lParam) {
    if (m_pActivePage == nullptr || !::IsWindow(m_pActivePage->GetSafeHwnd()))
        return 0;
    return m_pActivePage->SendMessage(WM_KICKIDLE, wParam, lParam);
}
