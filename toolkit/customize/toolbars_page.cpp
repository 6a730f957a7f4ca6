/*
 * Customize page for the main frame's toolbars. It shows each toolbar in a check-box tree whose
 * check shows or hides it, applies cool look, gripper, tooltips and border size to all of them,
 * and lets the user make, rename and delete toolbars of their own. m_arrToolbars lists every known
 * toolbar with whether the page made it, and m_mapToolbarIndex maps each toolbar to its index
 * there, so both must change together. Objects the page made are owned by m_arrCreatedToolbars,
 * reused after a delete and freed only in the destructor. LoadFromProfile runs before
 * InitializePage, and OnCloseManager writes settings and made toolbars back.
 */
#include "toolkit/customize/toolbars_page.h"

#include "afxext.h"
#include "toolkit/bars/menu_bar.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/skinned_app.h"

namespace {

// Format string for the profile keys of made toolbars: the ordinal goes before the fixed text, and
// callers add _ID or _Title.
constexpr const char* kCustomToolbarKey = "%d~!@#$CustomMadeToolbar";
constexpr const char* kXPSkinName = "Office XP";
const CSize kButtonSize(23, 22);
const CSize kImageSize(16, 16);
// The point on the screen where a new toolbar floats.
const CPoint kNewToolbarPoint(100, 100);

BOOL IsCoolToolBar(CToolBar* pToolbar) { return pToolbar->IsKindOf(RUNTIME_CLASS(COXCoolToolBar)); }
// A menu bar keeps its own tips, borders, flat style and gripper whatever the page sets.
BOOL IsMenuBar(CToolBar* pToolbar) { return pToolbar->IsKindOf(RUNTIME_CLASS(COXMenuBar)); }

void SetBarStyleBit(CToolBar* pToolbar, DWORD dwBit, BOOL bOn) {
    const DWORD dwStyle = pToolbar->GetBarStyle();
    pToolbar->SetBarStyle(bOn ? (dwStyle | dwBit) : (dwStyle & ~dwBit));
}

void SetFlatLook(COXCoolToolBar* pToolbar, BOOL bFlat) {
    if (bFlat)
        pToolbar->ModifyStyle(0, TBSTYLE_FLAT);
    else
        pToolbar->ModifyStyle(TBSTYLE_FLAT, 0);
}

// A toolbar whose borders changed: its frame, its pixels and the layout of the frame it
// docks in are made again.
void RefreshToolbarFrame(CToolBar* pToolbar) {
    pToolbar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    pToolbar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    if (CFrameWnd* pDockFrame = pToolbar->GetDockingFrame())
        pDockFrame->RecalcLayout(TRUE);
}

}  // namespace

IMPLEMENT_DYNCREATE(COXCustomizeToolbarsPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeToolbarsPage, COXCustomizePage)
    ON_BN_CLICKED(IDC_OX_BUTTON_NEW_TOOLBAR, &COXCustomizeToolbarsPage::OnNewToolbar)
    ON_BN_CLICKED(IDC_OX_BUTTON_DELETE_TOOLBAR, &COXCustomizeToolbarsPage::OnDeleteToolbar)
    ON_BN_CLICKED(IDC_OX_BUTTON_RENAME_TOOLBAR, &COXCustomizeToolbarsPage::OnRenameToolbar)
    ON_BN_CLICKED(IDC_OX_CHECK_COOLLOOK, &COXCustomizeToolbarsPage::OnCoolLook)
    ON_BN_CLICKED(IDC_OX_CHECK_SHOWTOOLTIPS, &COXCustomizeToolbarsPage::OnShowTooltips)
    ON_BN_CLICKED(IDC_OX_CHECK_SHOWGRIPPER, &COXCustomizeToolbarsPage::OnShowGripper)
    ON_EN_CHANGE(IDC_OX_EDIT_BORDERSIZE, &COXCustomizeToolbarsPage::OnChangeBorderSize)
    ON_NOTIFY(TVN_BEGINLABELEDIT, IDC_OX_TREE_TOOLBARS, &COXCustomizeToolbarsPage::OnBeginLabelEdit)
    ON_NOTIFY(TVN_ENDLABELEDIT, IDC_OX_TREE_TOOLBARS, &COXCustomizeToolbarsPage::OnEndLabelEdit)
    ON_NOTIFY(OTN_OPTIONCHANGED, IDC_OX_TREE_TOOLBARS, &COXCustomizeToolbarsPage::OnOptionChanged)
    ON_NOTIFY(TVN_SELCHANGED, IDC_OX_TREE_TOOLBARS, &COXCustomizeToolbarsPage::OnSelChanged)
END_MESSAGE_MAP()

COXCustomizeToolbarsPage::COXCustomizeToolbarsPage() { m_nDialogID = IDD_OX_PAGE_TOOLBARS; }

COXCustomizeToolbarsPage::~COXCustomizeToolbarsPage() {
    // The page owns every toolbar object it made, whether still on the frame, deleted by the user
    // or failed to create, and frees them all here.
    for (INT_PTR i = 0; i < m_arrCreatedToolbars.GetSize(); ++i)
        delete m_arrCreatedToolbars[i];
    m_arrCreatedToolbars.RemoveAll();
}

CString COXCustomizeToolbarsPage::GetCustomToolbarKey(int nIndex) {
    CString sKey;
    sKey.Format(kCustomToolbarKey, nIndex);
    return sKey;
}

CFrameWnd* COXCustomizeToolbarsPage::GetMainFrame() const {
    CWinThread* pThread = AfxGetThread();
    // No thread, or a main window that is not a frame, gives nullptr, and callers then skip all
    // frame work.
    CWnd* pMainWnd = pThread != nullptr ? pThread->GetMainWnd() : nullptr;
    if (pMainWnd == nullptr || !pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return nullptr;
    return static_cast<CFrameWnd*>(pMainWnd);
}

void COXCustomizeToolbarsPage::AddToolbarRecord(CToolBar* pToolbar, BOOL bCustomMade) {
    OXCUSTOMIZE_TOOLBARINFO info;
    info.pToolbar = pToolbar;
    info.bCustomMade = bCustomMade;
    // The array entry and the map entry are added together; the map is how GetSelectedToolbar and
    // the label handlers find a toolbar's record.
    const int nIndex = static_cast<int>(m_arrToolbars.Add(info));
    m_mapToolbarIndex.SetAt(static_cast<CMFCToolBar*>(pToolbar), nIndex);
}

void COXCustomizeToolbarsPage::ApplyBorders(CToolBar* pToolbar) {
    pToolbar->SetBorders(m_nBorderSize, m_nBorderSize, m_nBorderSize, m_nBorderSize);
}

void COXCustomizeToolbarsPage::ApplySettings(CToolBar* pToolbar, BOOL bFrameChanged) {
    // Menu bars keep their own styles and are skipped entirely.
    if (IsMenuBar(pToolbar))
        return;
    SetBarStyleBit(pToolbar, CBRS_TOOLTIPS, m_bShowTooltips);
    ApplyBorders(pToolbar);
    // Flat look and gripper apply only to cool toolbars, which redraw themselves; other toolbars
    // only get their frame and layout refreshed after the border change.
    if (IsCoolToolBar(pToolbar)) {
        auto* pCool = static_cast<COXCoolToolBar*>(pToolbar);
        SetFlatLook(pCool, m_bCoolLook);
        SetBarStyleBit(pCool, CBRS_GRIPPER, m_bShowGripper);
        pCool->RedrawToolBar(TRUE, bFrameChanged);
    } else {
        RefreshToolbarFrame(pToolbar);
    }
}

BOOL COXCustomizeToolbarsPage::LoadFromProfile(BOOL bCoolLook, BOOL bShowGripper, BOOL bShowTooltips, int nBorderSize,
                                               LPCTSTR lpszProfileName) {
    CFrameWnd* pFrame = GetMainFrame();
    m_bCoolLook = bCoolLook;
    m_bShowGripper = bShowGripper;
    m_bShowTooltips = bShowTooltips;
    m_nBorderSize = nBorderSize;

    if (pFrame != nullptr) {
        // Only CMFCToolBar-kind bars that are not yet recorded are added, so calling this again
        // does not list a toolbar twice.
        for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != nullptr;) {
            auto* pBar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
            if (pBar->IsKindOf(RUNTIME_CLASS(CMFCToolBar)) &&
                !m_mapToolbarIndex.PLookup(static_cast<CMFCToolBar*>(static_cast<CToolBar*>(pBar))))
                AddToolbarRecord(static_cast<CToolBar*>(pBar), FALSE);
        }
    }

    if (lpszProfileName != nullptr)
        m_sProfileName = lpszProfileName;
    CWinApp* pApp = AfxGetApp();
    // Stored values replace the arguments only when there is a profile name and an application,
    // and each argument is the default when its value is missing.
    if (!m_sProfileName.IsEmpty() && pApp != nullptr) {
        m_bCoolLook = static_cast<BOOL>(pApp->GetProfileInt(m_sProfileName, "CoolLook", m_bCoolLook));
        m_bShowTooltips = static_cast<BOOL>(pApp->GetProfileInt(m_sProfileName, "ShowTooltips", m_bShowTooltips));
        m_bShowGripper = static_cast<BOOL>(pApp->GetProfileInt(m_sProfileName, "ShowGripper", m_bShowGripper));
        m_nBorderSize = static_cast<int>(pApp->GetProfileInt(m_sProfileName, "BorderSize", m_nBorderSize));

        // Made toolbars are read by ordinal from 0 until the first _ID of 0; with no main frame
        // none are read.
        for (int nIndex = 0; pFrame != nullptr; ++nIndex) {
            const CString sKey = GetCustomToolbarKey(nIndex);
            const UINT nID = pApp->GetProfileInt(m_sProfileName, sKey + "_ID", 0);
            if (nID == 0)
                break;
            const CString sTitle = pApp->GetProfileString(m_sProfileName, sKey + "_Title", "");
            auto* pToolbar = new COXCoolToolBar;
            // The object is owned from here on, so one that fails to create gets no record and is
            // freed by the destructor, and reading goes on with the next ordinal.
            m_arrCreatedToolbars.Add(pToolbar);
            if (!pToolbar->Create(pFrame, kCustomToolbarStyle, nID))
                continue;
            // Buttons are sized to kButtonSize and auto-sized, then set to the size the toolbar
            // reports, width in the low word and height in the high word, and auto-sized again.
            pToolbar->SetSizes(kButtonSize, kImageSize);
            pToolbar->SendMessage(TB_AUTOSIZE);
            const DWORD dwButtonSize = static_cast<DWORD>(pToolbar->SendMessage(TB_GETBUTTONSIZE));
            pToolbar->SetSizes(CSize(LOWORD(dwButtonSize), HIWORD(dwButtonSize)), pToolbar->m_sizeImage);
            pToolbar->SendMessage(TB_AUTOSIZE);
            pToolbar->SetWindowText(sTitle);
            pToolbar->EnableDocking(CBRS_ALIGN_ANY);
            pFrame->DockControlBar(pToolbar, 0u, nullptr);
            AddToolbarRecord(pToolbar, TRUE);
        }
    }

    // Settings, from the arguments or the profile, go to every recorded toolbar, found or made,
    // without a frame change.
    for (INT_PTR i = 0; i < m_arrToolbars.GetSize(); ++i)
        ApplySettings(m_arrToolbars[i].pToolbar, FALSE);
    return TRUE;
}

void COXCustomizeToolbarsPage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_TREE_TOOLBARS, m_tree);
    DDX_Control(pDX, IDC_OX_SPIN_BORDERSIZE, m_spinBorderSize);
    DDX_Control(pDX, IDC_OX_SEPARATOR_TOOLBARS, m_sepToolbars);
    DDX_Control(pDX, IDC_OX_SEPARATOR_OPTIONS, m_sepOptions);
    DDX_Control(pDX, IDC_OX_SEPARATOR_APPEARANCE, m_sepAppearance);
    DDX_Check(pDX, IDC_OX_CHECK_COOLLOOK, m_bCoolLook);
    DDX_Check(pDX, IDC_OX_CHECK_SHOWTOOLTIPS, m_bShowTooltips);
    DDX_Text(pDX, IDC_OX_EDIT_BORDERSIZE, m_nBorderSize);
    // The cast makes a negative size fail the range check instead of passing as a small number.
    DDV_MinMaxDWord(pDX, static_cast<DWORD>(m_nBorderSize), 0, kMaxBorderSize);
    DDX_Check(pDX, IDC_OX_CHECK_SHOWGRIPPER, m_bShowGripper);
}

HTREEITEM COXCustomizeToolbarsPage::AddTreeItem(CToolBar* pToolbar, BOOL bChecked) {
    CString sTitle;
    pToolbar->GetWindowText(sTitle);
    // The toolbar's control id is the option id, and its pointer is kept as item data for the
    // handlers below.
    HTREEITEM hItem = m_tree.AddCheckBox(static_cast<UINT>(pToolbar->GetDlgCtrlID()), sTitle, TVI_ROOT,
                                         bChecked ? 1 : 0, TVI_LAST);
    if (hItem != nullptr)
        m_tree.SetItemData(hItem, reinterpret_cast<DWORD_PTR>(pToolbar));
    return hItem;
}

BOOL COXCustomizeToolbarsPage::InitializePage() {
    UpdateData(FALSE);
    m_LayoutManager.Attach(this);

    for (COXSeparator* pSeparator : {&m_sepToolbars, &m_sepOptions, &m_sepAppearance})
        pSeparator->SetTextColor(::GetSysColor(COLOR_WINDOW));
    m_spinBorderSize.SetRange(0, 1000);

    m_tree.DeleteAllItems();
    for (INT_PTR i = 0; i < m_arrToolbars.GetSize(); ++i) {
        CToolBar* pToolbar = m_arrToolbars[i].pToolbar;
        // A toolbar starts checked when it is visible.
        AddTreeItem(pToolbar, (pToolbar->GetStyle() & WS_VISIBLE) != 0);
    }

    m_LayoutManager.TieChild(IDC_OX_TREE_TOOLBARS, LM_SIDE_TOP | LM_SIDE_BOTTOM | LM_SIDE_LEFT | LM_SIDE_RIGHT,
                             LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_SEPARATOR_TOOLBARS, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    for (UINT nID : {IDC_OX_SEPARATOR_APPEARANCE, IDC_OX_SEPARATOR_OPTIONS, IDC_OX_BUTTON_NEW_TOOLBAR,
                     IDC_OX_BUTTON_DELETE_TOOLBAR, IDC_OX_BUTTON_RENAME_TOOLBAR, IDC_OX_BUTTON_TOOLBAR_RESERVED1,
                     IDC_OX_BUTTON_TOOLBAR_RESERVED2, IDC_OX_CHECK_SHOWTOOLTIPS, IDC_OX_CHECK_COOLLOOK,
                     IDC_OX_CHECK_SHOWGRIPPER, IDC_OX_STATIC_BORDERSIZE, IDC_OX_EDIT_BORDERSIZE,
                     IDC_OX_SPIN_BORDERSIZE})
        m_LayoutManager.TieChild(nID, LM_SIDE_RIGHT, LM_TYPE_SAME);

    // The XP skin draws every toolbar flat: the choice is not the user's there.
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->IsKindOf(RUNTIME_CLASS(COXSkinnedApp))) {
        COXSkin* pSkin = static_cast<COXSkinnedApp*>(pApp)->GetCurrentSkin();
        if (pSkin != nullptr && pSkin->GetName() == kXPSkinName) {
            // UpdateButtons below reads the dialog back with UpdateData(TRUE), so the forced check
            // also becomes m_bCoolLook.
            CheckDlgButton(IDC_OX_CHECK_COOLLOOK, BST_CHECKED);
            GetDlgItem(IDC_OX_CHECK_COOLLOOK)->EnableWindow(FALSE);
        }
    }

    // Set before UpdateButtons, which does nothing on a page that is not initialized.
    m_bInitialized = TRUE;
    UpdateButtons();
    return TRUE;
}

CToolBar* COXCustomizeToolbarsPage::GetSelectedToolbar(BOOL* pbCustomMade) {
    HTREEITEM hItem = m_tree.GetSelectedItem();
    if (hItem == nullptr)
        return nullptr;
    auto* pToolbar = reinterpret_cast<CToolBar*>(m_tree.GetItemData(hItem));
    int nIndex = -1;
    // Only toolbars still in the map count, so an item whose toolbar was removed gives nullptr,
    // and *pbCustomMade is then left unchanged.
    if (pToolbar == nullptr || !m_mapToolbarIndex.Lookup(static_cast<CMFCToolBar*>(pToolbar), nIndex))
        return nullptr;
    if (pbCustomMade != nullptr)
        *pbCustomMade = m_arrToolbars[nIndex].bCustomMade;
    return pToolbar;
}

void COXCustomizeToolbarsPage::UpdateButtons() {
    if (!m_bInitialized || !UpdateData(TRUE))
        return;
    GetDlgItem(IDC_OX_BUTTON_TOOLBAR_RESERVED1)->EnableWindow(FALSE);
    GetDlgItem(IDC_OX_BUTTON_TOOLBAR_RESERVED2)->EnableWindow(FALSE);
    BOOL bCustomMade = FALSE;
    // Only toolbars the page made can be deleted or renamed.
    const BOOL bEditable = GetSelectedToolbar(&bCustomMade) != nullptr && bCustomMade;
    GetDlgItem(IDC_OX_BUTTON_DELETE_TOOLBAR)->EnableWindow(bEditable);
    GetDlgItem(IDC_OX_BUTTON_RENAME_TOOLBAR)->EnableWindow(bEditable);
    // The gripper option is enabled only while the cool look box is checked.
    GetDlgItem(IDC_OX_CHECK_SHOWGRIPPER)->EnableWindow(m_bCoolLook);
}

void COXCustomizeToolbarsPage::OnNewToolbar() {
    CFrameWnd* pFrame = GetMainFrame();
    if (pFrame == nullptr)
        return;
    // A deleted toolbar's object is taken again before a new one is made.
    COXCoolToolBar* pToolbar = nullptr;
    // An object whose toolbar was deleted has no map entry, so the first such object is reused.
    for (INT_PTR i = 0; i < m_arrCreatedToolbars.GetSize() && pToolbar == nullptr; ++i) {
        if (!m_mapToolbarIndex.PLookup(m_arrCreatedToolbars[i]))
            pToolbar = m_arrCreatedToolbars[i];
    }
    if (pToolbar == nullptr) {
        pToolbar = new COXCoolToolBar;
        m_arrCreatedToolbars.Add(pToolbar);
    }

    UINT nID = 0;
    // Ids are tried from kFirstCustomToolbarId down to kLastCustomToolbarId, and the first one
    // that no control bar of the frame uses is taken.
    for (UINT nCandidate = kFirstCustomToolbarId; nCandidate >= kLastCustomToolbarId; --nCandidate) {
        if (pFrame->GetControlBar(nCandidate) == nullptr) {
            nID = nCandidate;
            break;
        }
    }
    // With no free id or a failed create the method returns; a newly made object stays in
    // m_arrCreatedToolbars and is reused by the next call.
    if (nID == 0 || !pToolbar->Create(pFrame, kCustomToolbarStyle, nID))
        return;
    CString sTitle;
    // The number in the title is how many objects m_arrCreatedToolbars holds: with three made, the
    // title gets 3, whether this toolbar is new or reused.
    sTitle.Format(LoadPageString(IDS_OX_CSTMZENEWTOOLBARTITLE), static_cast<int>(m_arrCreatedToolbars.GetSize()));
    pToolbar->SetWindowText(sTitle);
    pToolbar->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->FloatControlBar(pToolbar, kNewToolbarPoint, CBRS_ALIGN_TOP);
    ApplySettings(pToolbar, FALSE);

    // After the record and a checked tree item are added, the item is selected and its label
    // opened for editing, so the user names the toolbar at once.
    AddToolbarRecord(pToolbar, TRUE);
    HTREEITEM hItem = AddTreeItem(pToolbar, TRUE);
    if (hItem != nullptr) {
        m_tree.SelectItem(hItem);
        m_tree.EditLabel(hItem);
    }
}

void COXCustomizeToolbarsPage::OnDeleteToolbar() {
    HTREEITEM hItem = m_tree.GetSelectedItem();
    BOOL bCustomMade = FALSE;
    CToolBar* pToolbar = GetSelectedToolbar(&bCustomMade);
    CFrameWnd* pFrame = GetMainFrame();
    if (pToolbar == nullptr || !bCustomMade || pFrame == nullptr)
        return;
    auto* pKey = static_cast<CMFCToolBar*>(pToolbar);
    int nIndex = -1;
    // GetSelectedToolbar already found the toolbar in the map, so nIndex is valid here.
    m_mapToolbarIndex.Lookup(pKey, nIndex);

    // Whether the toolbar floats, and its floating frame, are read before DestroyWindow, while the
    // toolbar still has its window.
    const BOOL bDocked = !pToolbar->IsFloating();
    CFrameWnd* pFloatingFrame = bDocked ? nullptr : pToolbar->GetParentFrame();
    pToolbar->DestroyWindow();
    pFrame->RemoveControlBar(pToolbar);
    // The floating frame that held the toolbar has nothing left to show.
    if (pFloatingFrame != nullptr && pFloatingFrame != pFrame && ::IsWindow(pFloatingFrame->GetSafeHwnd()))
        pFloatingFrame->DestroyWindow();

    m_mapToolbarIndex.RemoveKey(pKey);
    // Every record after the removed one moves down by one: removing index 1 of four turns indices
    // 2 and 3 into 1 and 2, which matches RemoveAt below.
    for (POSITION pos = m_mapToolbarIndex.GetStartPosition(); pos != nullptr;) {
        CMFCToolBar* pOther = nullptr;
        int nOther = -1;
        m_mapToolbarIndex.GetNextAssoc(pos, pOther, nOther);
        if (nOther > nIndex)
            m_mapToolbarIndex.SetAt(pOther, nOther - 1);
    }
    m_arrToolbars.RemoveAt(nIndex);
    m_tree.DeleteItem(hItem);
    // Only a docked toolbar changed the main frame's layout; the object stays in
    // m_arrCreatedToolbars for reuse.
    if (bDocked)
        pFrame->RecalcLayout(TRUE);
    UpdateButtons();
}

void COXCustomizeToolbarsPage::OnRenameToolbar() {
    if (HTREEITEM hItem = m_tree.GetSelectedItem())
        m_tree.EditLabel(hItem);
}

// Calls pfnChange on each cool toolbar that is not a menu bar and redraws it with a frame change;
// other toolbars are left alone.
void COXCustomizeToolbarsPage::ForEachCoolToolbar(void (*pfnChange)(COXCoolToolBar*, BOOL), BOOL bOn) {
    for (INT_PTR i = 0; i < m_arrToolbars.GetSize(); ++i) {
        CToolBar* pToolbar = m_arrToolbars[i].pToolbar;
        if (!IsCoolToolBar(pToolbar) || IsMenuBar(pToolbar))
            continue;
        auto* pCool = static_cast<COXCoolToolBar*>(pToolbar);
        pfnChange(pCool, bOn);
        pCool->RedrawToolBar(TRUE, TRUE);
    }
}

void COXCustomizeToolbarsPage::OnCoolLook() {
    // The handlers do nothing before InitializePage ends, or when the dialog's values fail
    // validation.
    if (!m_bInitialized || !UpdateData(TRUE))
        return;
    ForEachCoolToolbar(&SetFlatLook, m_bCoolLook);
    UpdateButtons();
}

void COXCustomizeToolbarsPage::OnShowTooltips() {
    if (!m_bInitialized || !UpdateData(TRUE))
        return;
    for (INT_PTR i = 0; i < m_arrToolbars.GetSize(); ++i) {
        // Tooltips apply to every toolbar that is not a menu bar, cool or not.
        if (!IsMenuBar(m_arrToolbars[i].pToolbar))
            SetBarStyleBit(m_arrToolbars[i].pToolbar, CBRS_TOOLTIPS, m_bShowTooltips);
    }
}

void COXCustomizeToolbarsPage::OnShowGripper() {
    if (!m_bInitialized || !UpdateData(TRUE))
        return;
    ForEachCoolToolbar([](COXCoolToolBar* pToolbar, BOOL bOn) { SetBarStyleBit(pToolbar, CBRS_GRIPPER, bOn); },
                       m_bShowGripper);
}

void COXCustomizeToolbarsPage::OnChangeBorderSize() {
    // The edit reports a change on each keystroke; a negative size or one above kMaxBorderSize
    // fails UpdateData, and no toolbar changes.
    if (!m_bInitialized || !UpdateData(TRUE))
        return;
    for (INT_PTR i = 0; i < m_arrToolbars.GetSize(); ++i) {
        CToolBar* pToolbar = m_arrToolbars[i].pToolbar;
        if (IsMenuBar(pToolbar))
            continue;
        ApplyBorders(pToolbar);
        RefreshToolbarFrame(pToolbar);
    }
}

void COXCustomizeToolbarsPage::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pInfo = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    auto* pToolbar = reinterpret_cast<CToolBar*>(m_tree.GetItemData(pInfo->item.hItem));
    int nIndex = -1;
    // A nonzero result cancels the edit, so only toolbars the page made can be renamed in the
    // tree.
    const BOOL bCustomMade = pToolbar != nullptr &&
                             m_mapToolbarIndex.Lookup(static_cast<CMFCToolBar*>(pToolbar), nIndex) &&
                             m_arrToolbars[nIndex].bCustomMade;
    *pResult = bCustomMade ? 0 : 1;
}

void COXCustomizeToolbarsPage::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pInfo = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    *pResult = 0;
    // A null text means the edit was cancelled and an empty one is refused; a result of 0 keeps
    // the old label.
    if (pInfo->item.pszText == nullptr || pInfo->item.pszText[0] == '\0')
        return;
    auto* pToolbar = reinterpret_cast<CToolBar*>(m_tree.GetItemData(pInfo->item.hItem));
    if (pToolbar == nullptr || !::IsWindow(pToolbar->GetSafeHwnd()))
        return;
    *pResult = 1;
    // The result of 1 set above accepts the new label, and a floating toolbar's mini frame gets
    // the same caption.
    pToolbar->SetWindowText(pInfo->item.pszText);
    CFrameWnd* pParentFrame = pToolbar->GetParentFrame();
    if (pParentFrame != nullptr && pParentFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)))
        pParentFrame->SetWindowText(pInfo->item.pszText);
}

void COXCustomizeToolbarsPage::OnOptionChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pNotify = reinterpret_cast<NMOPTIONTREE*>(pNMHDR);
    *pResult = 0;
    auto* pToolbar = reinterpret_cast<CToolBar*>(m_tree.GetItemData(pNotify->hItem));
    CFrameWnd* pFrame = GetMainFrame();
    // The new check state shows or hides the toolbar at once, with no delay.
    if (pToolbar != nullptr && pFrame != nullptr && ::IsWindow(pToolbar->GetSafeHwnd()))
        pFrame->ShowControlBar(pToolbar, pNotify->nNewCheck == 1, FALSE);
}

void COXCustomizeToolbarsPage::OnSelChanged(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    UpdateButtons();
}

void COXCustomizeToolbarsPage::RemoveStoredToolbars(CWinApp* pApp) {
    // Reading stops at the first gap, but entries past a gap would come back once the
    // list grows over it: every ordinal a toolbar id can have is cleared.
    const int nMaxToolbars = static_cast<int>(kFirstCustomToolbarId - kLastCustomToolbarId + 1);
    for (int nIndex = 0; nIndex < nMaxToolbars; ++nIndex) {
        const CString sKey = GetCustomToolbarKey(nIndex);
        // Writing a null string removes the entry, and only entries that exist are written.
        if (pApp->GetProfileInt(m_sProfileName, sKey + "_ID", 0) != 0)
            pApp->WriteProfileString(m_sProfileName, sKey + "_ID", nullptr);
        if (!pApp->GetProfileString(m_sProfileName, sKey + "_Title", "").IsEmpty())
            pApp->WriteProfileString(m_sProfileName, sKey + "_Title", nullptr);
    }
}

BOOL COXCustomizeToolbarsPage::OnCloseManager(BOOL bIsOk) {
    // A failed exchange keeps the dialog open even on Cancel; Cancel, no profile name or no
    // application then saves nothing.
    if (!UpdateData(TRUE))
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    if (!bIsOk || m_sProfileName.IsEmpty() || pApp == nullptr)
        return TRUE;
    pApp->WriteProfileInt(m_sProfileName, "CoolLook", m_bCoolLook);
    pApp->WriteProfileInt(m_sProfileName, "ShowTooltips", m_bShowTooltips);
    pApp->WriteProfileInt(m_sProfileName, "ShowGripper", m_bShowGripper);
    pApp->WriteProfileInt(m_sProfileName, "BorderSize", m_nBorderSize);

    // Old entries are cleared first, then made toolbars are written at ordinals 0, 1 and so on
    // with no gaps, so LoadFromProfile, which stops at the first missing _ID, reads them all. Made
    // toolbars at array indices 1 and 4 go to ordinals 0 and 1.
    RemoveStoredToolbars(pApp);
    int nOrdinal = 0;
    for (INT_PTR i = 0; i < m_arrToolbars.GetSize(); ++i) {
        if (!m_arrToolbars[i].bCustomMade)
            continue;
        CToolBar* pToolbar = m_arrToolbars[i].pToolbar;
        CString sTitle;
        pToolbar->GetWindowText(sTitle);
        const CString sKey = GetCustomToolbarKey(nOrdinal++);
        pApp->WriteProfileInt(m_sProfileName, sKey + "_ID", pToolbar->GetDlgCtrlID());
        pApp->WriteProfileString(m_sProfileName, sKey + "_Title", sTitle);
    }
    return TRUE;
}

CString COXCustomizeToolbarsPage::GetTitle() const { return LoadPageString(IDS_OX_CSTMZETOOLBARSTITLE); }

UINT COXCustomizeToolbarsPage::GetImageResource() const { return IDB_OX_CUSTOMIZE_TOOLBARS; }

CString COXCustomizeToolbarsPage::GetTooltip() const { return LoadPageString(IDS_OX_CSTMZETOOLBARSTOOLTIP); }
