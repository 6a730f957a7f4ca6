/*
 * Keeps the workspace page's choices in the application profile and hands them to the workspace
 * state object, which restores the stored workspace in LoadFromProfile and writes it again in
 * SaveWorkspaceState. Each customize page is known by a key built from its title and group. A map
 * from key to a saving flag is read from numbered profile entries, edited through the check boxes
 * of the option tree, and written back when the manager closes with OK or read again when it is
 * cancelled. FillTree builds the tree from the manager's pages in shortcut-bar group order and
 * records each page in an array, so that a box's option id leads back to its page.
 */
#include "toolkit/customize/workspace_page.h"

#include "afxext.h"
#include "toolkit/bars/size_dock_frames.h"
#include "toolkit/customize/customize_manager.h"

namespace {

// Joins title and group in a page key. The key is also used as a profile value name, so two pages
// with the same title in different groups get separate entries.
constexpr const char* kPageKeySeparator = "~!@#$^";
// Names of the numbered profile entries that list the page keys. Entry n holds one page's key, and
// that key in turn names the entry holding the page's flag.
constexpr const char* kPageKeyEntry = "%d_CustomizePageKey";
// Passed with the tree's image strip as its mask colour.
constexpr COLORREF kImageMask = RGB(192, 192, 192);

CString LoadText(UINT nID) {
    CString text;
    text.LoadString(nID);
    return text;
}

// For example, PageKeyEntry(3) gives "3_CustomizePageKey".
CString PageKeyEntry(int nIndex) {
    CString sEntry;
    sEntry.Format(kPageKeyEntry, nIndex);
    return sEntry;
}

}  // namespace

IMPLEMENT_DYNCREATE(COXCustomizeWorkspaceStatePage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeWorkspaceStatePage, COXCustomizePage)
    ON_NOTIFY(OTN_OPTIONCHANGED, IDC_OX_TREE_WORKSPACE_PAGES, &COXCustomizeWorkspaceStatePage::OnOptionChanged)
END_MESSAGE_MAP()

COXCustomizeWorkspaceStatePage::COXCustomizeWorkspaceStatePage() {
    m_nDialogID = IDD_OX_PAGE_WORKSPACE_STATE;
    // Sizes the hash table before any key is added. The map's constructor argument only sets its
    // block size.
    m_mapPageSaved.InitHashTable(17);
}

COXCustomizeWorkspaceStatePage::~COXCustomizeWorkspaceStatePage() = default;

CString COXCustomizeWorkspaceStatePage::GetPageKey(const COXCustomizePage* pPage) {
    // A null page gives an empty key.
    if (pPage == nullptr)
        return CString();
    return pPage->GetTitle() + kPageKeySeparator + pPage->GetGroup();
}

BOOL COXCustomizeWorkspaceStatePage::IsSavingPage(COXCustomizePage* pPage) const {
    if (pPage == nullptr)
        return FALSE;
    // This page always keeps its state, whatever the map holds.
    if (pPage == this)
        return TRUE;
    BOOL bSaving = TRUE;
    // A page with no entry in the map saves, so after a first run or with an empty profile every
    // page keeps its state.
    if (!m_mapPageSaved.Lookup(GetPageKey(pPage), bSaving))
        return TRUE;
    return bSaving;
}

void COXCustomizeWorkspaceStatePage::PassFlagsToState() {
    CWnd* pMainWnd = AfxGetMainWnd();
    // True for a sizing-dock frame, SDI or MDI.
    const BOOL bSizeDockFrame = pMainWnd != nullptr && (pMainWnd->IsKindOf(RUNTIME_CLASS(COXFrameWndSizeDock)) ||
                                                        pMainWnd->IsKindOf(RUNTIME_CLASS(COXMDIFrameWndSizeDock)));
    m_workspaceState.SetStorePlacement(m_bIncludeMainWnd);
    m_workspaceState.SetStoreChildFrames(m_bIncludeChildFrames);
    m_workspaceState.SetStoreSplitters(m_bIncludeSplitterPanes);
    // A frame with sizeable bars keeps their layout itself.
    m_workspaceState.SetStoreBars(bSizeDockFrame ? FALSE : m_bIncludeBars);
}

BOOL COXCustomizeWorkspaceStatePage::LoadFromProfile(BOOL bIncludeMainWnd, BOOL bIncludeBars,
                                                     BOOL bIncludeChildFrames, BOOL bIncludeSplitterPanes,
                                                     LPCTSTR lpszProfileName) {
    m_bIncludeMainWnd = bIncludeMainWnd;
    m_bIncludeBars = bIncludeBars;
    m_bIncludeChildFrames = bIncludeChildFrames;
    m_bIncludeSplitterPanes = bIncludeSplitterPanes;
    // With a null name the profile is neither read nor written, and the page keys stay empty.
    m_sProfileName = lpszProfileName != nullptr ? lpszProfileName : "";
    CWinApp* pApp = AfxGetApp();
    if (!m_sProfileName.IsEmpty() && pApp != nullptr) {
        // Each stored value overrides the matching argument, and the argument is kept when the
        // entry is missing.
        m_bIncludeBars = pApp->GetProfileInt(m_sProfileName, "IncludeBars", m_bIncludeBars);
        m_bIncludeMainWnd = pApp->GetProfileInt(m_sProfileName, "IncludeMainWnd", m_bIncludeMainWnd);
        m_bIncludeChildFrames = pApp->GetProfileInt(m_sProfileName, "IncludeChildFrames", m_bIncludeChildFrames);
        m_bIncludeSplitterPanes =
            pApp->GetProfileInt(m_sProfileName, "IncludeSplitterPanes", m_bIncludeSplitterPanes);
    }
    // The flags reach the state object before LoadFromRegistry, so the restore runs with the
    // current choices.
    PassFlagsToState();
    // The user's choice of pages stands whether or not a stored workspace exists or can
    // be read: a first run or a damaged layout must not turn a switched-off page back on.
    LoadPageKeys();
    m_workspaceState.LoadFromRegistry(nullptr, nullptr, nullptr, HKEY_CURRENT_USER, TRUE);
    return TRUE;
}

void COXCustomizeWorkspaceStatePage::LoadPageKeys() {
    // Cleared first, so that reading again after a cancel drops every edit made in the tree.
    m_mapPageSaved.RemoveAll();
    CWinApp* pApp = AfxGetApp();
    if (m_sProfileName.IsEmpty() || pApp == nullptr)
        return;
    // Reads entries 0, 1, 2 and so on, stopping at the first empty key. With entries 0 and 1
    // stored but no entry 2, two keys are read. A key whose flag entry is missing counts as saving
    // (1).
    for (int n = 0;; ++n) {
        const CString sKey = pApp->GetProfileString(m_sProfileName, PageKeyEntry(n));
        if (sKey.IsEmpty())
            break;
        m_mapPageSaved.SetAt(sKey, pApp->GetProfileInt(m_sProfileName, sKey, 1));
    }
}

BOOL COXCustomizeWorkspaceStatePage::SaveWorkspaceState() {
    // The base class saves first. The flags are then passed again, so the save uses the values
    // current at that moment, including those taken from the boxes when the manager closed with
    // OK.
    COXCustomizePage::SaveWorkspaceState();
    PassFlagsToState();
    return m_workspaceState.SaveToRegistry(nullptr, nullptr, nullptr, HKEY_CURRENT_USER, TRUE, TRUE, TRUE);
}

void COXCustomizeWorkspaceStatePage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    // The separator and the tree are subclassed; the four include boxes exchange their state with
    // the flag fields.
    DDX_Control(pDX, IDC_OX_SEPARATOR_WORKSPACE, m_sepPages);
    DDX_Control(pDX, IDC_OX_TREE_WORKSPACE_PAGES, m_treePages);
    DDX_Check(pDX, IDC_OX_CHECK_INCLUDE_BARS, m_bIncludeBars);
    DDX_Check(pDX, IDC_OX_CHECK_INCLUDE_MAINWND, m_bIncludeMainWnd);
    DDX_Check(pDX, IDC_OX_CHECK_INCLUDE_CHILDFRAMES, m_bIncludeChildFrames);
    DDX_Check(pDX, IDC_OX_CHECK_INCLUDE_SPLITTERS, m_bIncludeSplitterPanes);
}

BOOL COXCustomizeWorkspaceStatePage::InitializePage() {
    // Puts the flags into the boxes before the layout manager and the tree are set up.
    UpdateData(FALSE);
    m_LayoutManager.Attach(this);
    FillTree();
    // The tree stretches on all four sides, while the separator only widens.
    m_LayoutManager.TieChild(IDC_OX_TREE_WORKSPACE_PAGES, LM_SIDE_TOP | LM_SIDE_BOTTOM | LM_SIDE_LEFT | LM_SIDE_RIGHT,
                             LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_SEPARATOR_WORKSPACE, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_bInitialized = TRUE;
    return TRUE;
}

void COXCustomizeWorkspaceStatePage::FillTree() {
    CWnd* pMainWnd = AfxGetMainWnd();
    if (CWnd* pChildFrames = GetDlgItem(IDC_OX_CHECK_INCLUDE_CHILDFRAMES)) {
        // The child-frames box is hidden unless the main window is an MDI frame.
        if (pMainWnd == nullptr || !pMainWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
            pChildFrames->ShowWindow(SW_HIDE);
    }
    m_treePages.DeleteAllItems();
    // Tree and array are cleared together, so option ids start again at
    // OXWORKSPACE_FIRST_PAGE_OPTION and match the array indexes.
    m_arrTreePages.RemoveAll();
    const int nImage = m_treePages.AddImage(IDB_OX_CUSTOMIZE_WORKSPACE_PAGES, kImageMask);
    HTREEITEM hGroup = m_treePages.AddGroup(LoadText(IDS_OX_CSTMZEWORKSPACE_PAGES), TVI_ROOT, TRUE, nImage, nImage);
    if (hGroup == nullptr)
        return;
    m_treePages.SetItemState(hGroup, TVIS_BOLD, TVIS_BOLD);

    COXCustomizeManager* pManager = GetCustomizeManager();
    if (pManager == nullptr)
        return;
    COXShortcutBar& shortcutBar = pManager->GetShortcutBar();
    for (int nOrder = 0; nOrder < shortcutBar.GetGroupCount(); ++nOrder) {
        HSHBGROUP hPageGroup = shortcutBar.FindGroupByOrder(nOrder);
        for (int nItem = 0; nItem < pManager->GetPageCount(hPageGroup); ++nItem) {
            COXCustomizePage* pPage = pManager->GetPage(hPageGroup, nItem);
            if (pPage == nullptr)
                continue;
            // Ids follow the array size. The third page added gets id 2002 and index 2.
            const UINT uID = OXWORKSPACE_FIRST_PAGE_OPTION + static_cast<UINT>(m_arrTreePages.GetSize());
            // The box shows the stored choice, so that an unchanged OK keeps it.
            m_treePages.AddCheckBox(uID, pPage->GetTitle(), hGroup, IsSavingPage(pPage) ? 1 : 0, TVI_SORT,
                                    pPage == this ? 1 : 0);
            m_arrTreePages.Add(pPage);
        }
    }
}

void COXCustomizeWorkspaceStatePage::OnOptionChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* pNotify = reinterpret_cast<NMOPTIONTREE*>(pNMHDR);
    // Turns the option id back into an array index; id 2001 gives index 1. Ids below the first
    // option or past the array are ignored.
    const INT_PTR nIndex = static_cast<INT_PTR>(pNotify->uID) - OXWORKSPACE_FIRST_PAGE_OPTION;
    if (pNotify->uID >= OXWORKSPACE_FIRST_PAGE_OPTION && nIndex < m_arrTreePages.GetSize())
        m_mapPageSaved.SetAt(GetPageKey(m_arrTreePages[nIndex]), pNotify->nNewCheck == 1);
    *pResult = 0;
}

BOOL COXCustomizeWorkspaceStatePage::OnCloseManager(BOOL bIsOk) {
    if (!bIsOk) {
        // Edits of the page list are dropped.
        LoadPageKeys();
        return TRUE;
    }
    CWinApp* pApp = AfxGetApp();
    if (m_sProfileName.IsEmpty() || pApp == nullptr)
        return TRUE;
    // When the boxes cannot be read, nothing is written and FALSE is returned.
    if (!UpdateData(TRUE))
        return FALSE;
    pApp->WriteProfileInt(m_sProfileName, "IncludeBars", m_bIncludeBars);
    pApp->WriteProfileInt(m_sProfileName, "IncludeMainWnd", m_bIncludeMainWnd);
    pApp->WriteProfileInt(m_sProfileName, "IncludeChildFrames", m_bIncludeChildFrames);
    pApp->WriteProfileInt(m_sProfileName, "IncludeSplitterPanes", m_bIncludeSplitterPanes);
    int n = 0;
    // Each map entry becomes one numbered key entry plus one flag entry under the key's own name.
    // The numbering follows the map's hash order, which LoadPageKeys does not depend on.
    for (POSITION pos = m_mapPageSaved.GetStartPosition(); pos != nullptr; ++n) {
        CString sKey;
        BOOL bSaving = TRUE;
        m_mapPageSaved.GetNextAssoc(pos, sKey, bSaving);
        pApp->WriteProfileString(m_sProfileName, PageKeyEntry(n), sKey);
        pApp->WriteProfileInt(m_sProfileName, sKey, bSaving);
    }
    return TRUE;
}

CString COXCustomizeWorkspaceStatePage::GetTitle() const { return LoadText(IDS_OX_CSTMZEWORKSPACESTATETITLE); }

UINT COXCustomizeWorkspaceStatePage::GetImageResource() const { return IDB_OX_CUSTOMIZE_WORKSPACE_STATE; }

CString COXCustomizeWorkspaceStatePage::GetTooltip() const { return LoadText(IDS_OX_CSTMZEWORKSPACESTATETOOLTIP); }
