/*
 * Lets the user turn tabs for the MDI main frame's document windows on and off and pick their
 * style. LoadFromProfile runs first: it attaches the page's COXTabClientWnd when asked and
 * restores the profile's saved state. InitializePage then reads the live tab control's style and
 * offset, or defaults when no tabs are attached, and FillTree turns that style into radio buttons
 * and check boxes. On OK, OnCloseManager calls ApplyChanges, which turns the tree back into a
 * style with GetStyleFromTree and detaches and re-attaches the tab client when anything differs,
 * then saves the tab client's state under the profile name.
 */
#include "toolkit/customize/tabbed_mdi_page.h"

#include "afxext.h"

namespace {

constexpr COLORREF kImageMask = RGB(192, 192, 192);
// Group pictures and texts of the option tree.
constexpr UINT IDB_OX_TABMDI_GROUP_POSITION = 26009;
constexpr UINT IDB_OX_TABMDI_GROUP_ROOT = 26011;
constexpr UINT IDB_OX_TABMDI_GROUP_APPEARANCE = 26013;
constexpr UINT IDB_OX_TABMDI_GROUP_OPTIONS = 26015;
constexpr UINT IDB_OX_TABMDI_GROUP_LINES = 26017;
constexpr UINT IDS_OX_TABMDI_ROOT = 26917;
constexpr UINT IDS_OX_TABMDI_POSITION = 26918;
constexpr UINT IDS_OX_TABMDI_APPEARANCE = 26923;
constexpr UINT IDS_OX_TABMDI_OPTIONS = 26927;
constexpr UINT IDS_OX_TABMDI_LINES = 26928;
// The style a page shows when no tabs are attached.
constexpr DWORD kDefaultStyle = TCS_HOTTRACK;
// The tab-control bits the page decides.
constexpr DWORD kPageStyleBits = 0x0FFF;

// One option of the tree: its id, its text, and for check boxes the style bit it sets.
struct CheckOption {
    UINT nID;
    UINT nText;
    DWORD dwStyle;
};
// FillTree and GetStyleFromTree both walk this table in the same order, so a new check box needs
// only a row here; its text id is loaded with LoadPageString.
constexpr CheckOption kCheckOptions[] = {
    {OXTABMDI_OPTION_HOTTRACK, 26931, TCS_HOTTRACK},
    {OXTABMDI_OPTION_FIXEDWIDTH, 26932, TCS_FIXEDWIDTH},
    {OXTABMDI_OPTION_FILLLINES, 26933, TCS_RAGGEDRIGHT},
    {OXTABMDI_OPTION_SCROLLOPPOSITE, 26934, TCS_SCROLLOPPOSITE},
    {OXTABMDI_OPTION_FORCEICONLEFT, 26935, TCS_FORCEICONLEFT},
    {OXTABMDI_OPTION_FORCELABELLEFT, 26936, TCS_FORCELABELLEFT},
};

}  // namespace

IMPLEMENT_DYNCREATE(COXCustomizeTabbedMDIPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeTabbedMDIPage, COXCustomizePage)
    ON_BN_CLICKED(IDC_OX_CHECK_SUPPORT_TABBEDMDI, &COXCustomizeTabbedMDIPage::OnCheckSupportTabbedMDI)
END_MESSAGE_MAP()

COXCustomizeTabbedMDIPage::COXCustomizeTabbedMDIPage() { m_nDialogID = IDD_OX_PAGE_TABBEDMDI; }

COXCustomizeTabbedMDIPage::~COXCustomizeTabbedMDIPage() {
    // Only an attached tab client is detached, so a page whose tabs were never put on, or were
    // taken off by ApplyChanges, does nothing here.
    if (m_tabClientWnd.IsAttached())
        m_tabClientWnd.Detach();
}

CMDIFrameWnd* COXCustomizeTabbedMDIPage::GetMDIFrame() const {
    CWnd* pMainWnd = AfxGetMainWnd();
    // Any other main window, or none, gives nullptr, which makes LoadFromProfile and ApplyChanges
    // return FALSE.
    if (pMainWnd == nullptr || !pMainWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        return nullptr;
    return static_cast<CMDIFrameWnd*>(pMainWnd);
}

BOOL COXCustomizeTabbedMDIPage::AttachTabs(CMDIFrameWnd* pFrame, DWORD dwStyle) {
    // When attaching fails nothing else is touched and the caller sees FALSE.
    if (!m_tabClientWnd.Attach(pFrame, dwStyle))
        return FALSE;
    COXTabWorkspace* pTab = m_tabClientWnd.GetTabCtrl();
    // The page's current m_nOffset goes to the tab control, so callers set it first, as
    // LoadFromProfile does before calling here.
    pTab->SetOffset(m_nOffset);
    if (::IsWindow(pTab->GetSafeHwnd()))
        pTab->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    // The frame's layout is recalculated so the client area makes room for the tab control.
    pFrame->RecalcLayout(TRUE);
    return TRUE;
}

BOOL COXCustomizeTabbedMDIPage::LoadFromProfile(DWORD dwTabCtrlStyle, int nOffset, LPCTSTR lpszProfileName,
                                                BOOL bSupportTabbedMDI) {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == nullptr)
        return FALSE;
    // Tabs that are already attached are left as they are; dwTabCtrlStyle and nOffset only matter
    // for a first attach.
    if (bSupportTabbedMDI && !m_tabClientWnd.IsAttached()) {
        m_nOffset = nOffset;
        if (!AttachTabs(pFrame, dwTabCtrlStyle))
            return FALSE;
    }
    if (lpszProfileName != nullptr) {
        m_sProfileName = lpszProfileName;
        // An empty name is kept but loads nothing; a null name leaves any earlier name in place.
        if (!m_sProfileName.IsEmpty())
            m_tabClientWnd.LoadState(m_sProfileName);
    }
    // The check box follows the real state, so asking for no tabs while they are attached still
    // shows them as on.
    m_bSupportTabbedMDI = m_tabClientWnd.IsAttached();
    return TRUE;
}

void COXCustomizeTabbedMDIPage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_TREE_TABBEDMDI_OPTIONS, m_treeOptions);
    DDX_Control(pDX, IDC_OX_SPIN_TABBEDMDI_OFFSET, m_spinOffset);
    DDX_Check(pDX, IDC_OX_CHECK_SUPPORT_TABBEDMDI, m_bSupportTabbedMDI);
    DDX_Text(pDX, IDC_OX_EDIT_TABBEDMDI_OFFSET, m_nOffset);
    // The cast makes a negative offset fail the range check: -1 becomes 0xFFFFFFFF, which is above
    // kMaxOffset.
    DDV_MinMaxDWord(pDX, static_cast<DWORD>(m_nOffset), 0, kMaxOffset);
}

BOOL COXCustomizeTabbedMDIPage::InitializePage() {
    // The first exchange pushes whatever the members hold; the values are then refreshed from the
    // live tab control and pushed again below.
    UpdateData(FALSE);
    m_LayoutManager.Attach(this);
    m_spinOffset.SetRange(0, kMaxOffset);

    // Tabs count as on only when attached and the tab control has a window; otherwise the offset
    // defaults to 1 and the style to kDefaultStyle.
    const BOOL bAttached = m_tabClientWnd.IsAttached() && ::IsWindow(m_tabClientWnd.GetTabCtrl()->GetSafeHwnd());
    m_bSupportTabbedMDI = bAttached;
    m_nOffset = bAttached ? m_tabClientWnd.GetTabCtrl()->GetOffset() : 1;
    m_dwTabCtrlStyle = bAttached ? m_tabClientWnd.GetTabCtrl()->GetStyle() : kDefaultStyle;
    FillTree(m_dwTabCtrlStyle);

    m_LayoutManager.TieChild(IDC_OX_TREE_TABBEDMDI_OPTIONS, LM_SIDE_TOP | LM_SIDE_BOTTOM | LM_SIDE_LEFT | LM_SIDE_RIGHT,
                             LM_TYPE_SAME);
    for (UINT nID : {IDC_OX_STATIC_TABBEDMDI_OFFSET, IDC_OX_EDIT_TABBEDMDI_OFFSET, IDC_OX_SPIN_TABBEDMDI_OFFSET})
        m_LayoutManager.TieChild(nID, LM_SIDE_BOTTOM, LM_TYPE_SAME);

    m_bInitialized = TRUE;
    UpdateData(FALSE);
    // The tree and offset controls follow the check box state just pushed.
    EnableControls();
    return TRUE;
}

void COXCustomizeTabbedMDIPage::FillTree(DWORD dwStyle) {
    m_treeOptions.DeleteAllItems();
    // Each group gets its own image from a bitmap, masked with kImageMask and used for both the
    // normal and selected states, and is shown bold.
    auto addGroup = [this](UINT nText, UINT nBitmap, HTREEITEM hParent) {
        const int nImage = m_treeOptions.AddImage(nBitmap, kImageMask);
        HTREEITEM hGroup = m_treeOptions.AddGroup(LoadPageString(nText), hParent, TRUE, nImage, nImage);
        if (hGroup != nullptr)
            m_treeOptions.SetItemState(hGroup, TVIS_BOLD, TVIS_BOLD);
        return hGroup;
    };
    HTREEITEM hRoot = addGroup(IDS_OX_TABMDI_ROOT, IDB_OX_TABMDI_GROUP_ROOT, TVI_ROOT);

    HTREEITEM hPosition = addGroup(IDS_OX_TABMDI_POSITION, IDB_OX_TABMDI_GROUP_POSITION, hRoot);
    UINT nPosition = OXTABMDI_POSITION_TOP;
    // TCS_RIGHT and TCS_BOTTOM share the same bit in the common controls header, so TCS_VERTICAL
    // has to be tested first. Vertical with that bit is right, vertical alone is left, the bit
    // alone is bottom, and neither is top.
    if ((dwStyle & TCS_VERTICAL) && (dwStyle & TCS_RIGHT))
        nPosition = OXTABMDI_POSITION_RIGHT;
    else if (dwStyle & TCS_VERTICAL)
        nPosition = OXTABMDI_POSITION_LEFT;
    else if (dwStyle & TCS_BOTTOM)
        nPosition = OXTABMDI_POSITION_BOTTOM;
    // Option ids run from LEFT to BOTTOM in steps of one and their texts from 26919 on: RIGHT,
    // 2002, loads text 26919 + 2 = 26921. Only the button matching nPosition starts checked.
    for (UINT nID = OXTABMDI_POSITION_LEFT; nID <= OXTABMDI_POSITION_BOTTOM; ++nID)
        m_treeOptions.AddRadioButton(nID, LoadPageString(26919 + nID - OXTABMDI_POSITION_LEFT), hPosition,
                                     nID == nPosition ? 1 : 0);

    HTREEITEM hAppearance = addGroup(IDS_OX_TABMDI_APPEARANCE, IDB_OX_TABMDI_GROUP_APPEARANCE, hRoot);
    UINT nAppearance = OXTABMDI_APPEARANCE_TABS;
    if ((dwStyle & TCS_BUTTONS) && (dwStyle & TCS_FLATBUTTONS))
        nAppearance = OXTABMDI_APPEARANCE_FLATBUTTONS;
    else if (dwStyle & TCS_BUTTONS)
        nAppearance = OXTABMDI_APPEARANCE_BUTTONS;
    // Appearance uses the same scheme: FLATBUTTONS, 2012, loads 26924 + 2 = 26926.
    for (UINT nID = OXTABMDI_APPEARANCE_TABS; nID <= OXTABMDI_APPEARANCE_FLATBUTTONS; ++nID)
        m_treeOptions.AddRadioButton(nID, LoadPageString(26924 + nID - OXTABMDI_APPEARANCE_TABS), hAppearance,
                                     nID == nAppearance ? 1 : 0);

    HTREEITEM hOptions = addGroup(IDS_OX_TABMDI_OPTIONS, IDB_OX_TABMDI_GROUP_OPTIONS, hRoot);
    HTREEITEM hLines = addGroup(IDS_OX_TABMDI_LINES, IDB_OX_TABMDI_GROUP_LINES, hOptions);
    const BOOL bMultiLine = (dwStyle & TCS_MULTILINE) != 0;
    m_treeOptions.AddRadioButton(OXTABMDI_LINES_SINGLE, LoadPageString(26929), hLines, bMultiLine ? 0 : 1);
    m_treeOptions.AddRadioButton(OXTABMDI_LINES_MULTIPLE, LoadPageString(26930), hLines, bMultiLine ? 1 : 0);
    for (const CheckOption& option : kCheckOptions) {
        BOOL bChecked = (dwStyle & option.dwStyle) != 0;
        // The box reads "fill the lines", the opposite of ragged lines.
        if (option.nID == OXTABMDI_OPTION_FILLLINES)
            bChecked = !bChecked;
        m_treeOptions.AddCheckBox(option.nID, LoadPageString(option.nText), hOptions, bChecked ? 1 : 0);
    }
}

DWORD COXCustomizeTabbedMDIPage::GetStyleFromTree() const {
    DWORD dwStyle = 0;
    // Top, or no checked button, adds no bits, which matches FillTree's default of top.
    switch (m_treeOptions.GetCheckedRadioButton(OXTABMDI_POSITION_LEFT, OXTABMDI_POSITION_BOTTOM)) {
        case OXTABMDI_POSITION_LEFT: dwStyle |= TCS_VERTICAL; break;
        case OXTABMDI_POSITION_RIGHT: dwStyle |= TCS_VERTICAL | TCS_RIGHT; break;
        case OXTABMDI_POSITION_BOTTOM: dwStyle |= TCS_BOTTOM; break;
        default: break;
    }
    switch (m_treeOptions.GetCheckedRadioButton(OXTABMDI_APPEARANCE_TABS, OXTABMDI_APPEARANCE_FLATBUTTONS)) {
        case OXTABMDI_APPEARANCE_BUTTONS: dwStyle |= TCS_BUTTONS; break;
        case OXTABMDI_APPEARANCE_FLATBUTTONS: dwStyle |= TCS_BUTTONS | TCS_FLATBUTTONS; break;
        default: break;
    }
    // Single line needs no bit; only the multiple-lines button adds TCS_MULTILINE.
    if (m_treeOptions.GetCheck(OXTABMDI_LINES_MULTIPLE) == 1)
        dwStyle |= TCS_MULTILINE;
    for (const CheckOption& option : kCheckOptions) {
        const BOOL bChecked = m_treeOptions.GetCheck(option.nID) == 1;
        // The fill-lines box is inverted back, so unchecked sets TCS_RAGGEDRIGHT and checked
        // leaves it clear, and FillTree and this method round-trip.
        if (option.nID == OXTABMDI_OPTION_FILLLINES ? !bChecked : bChecked)
            dwStyle |= option.dwStyle;
    }
    return dwStyle;
}

void COXCustomizeTabbedMDIPage::EnableControls() {
    // The support check box and the offset label stay enabled; only the controls that shape the
    // tabs follow m_bSupportTabbedMDI, and controls that are not found are skipped.
    for (UINT nID : {IDC_OX_TREE_TABBEDMDI_OPTIONS, IDC_OX_EDIT_TABBEDMDI_OFFSET, IDC_OX_SPIN_TABBEDMDI_OFFSET}) {
        if (CWnd* pControl = GetDlgItem(static_cast<int>(nID)))
            pControl->EnableWindow(m_bSupportTabbedMDI);
    }
}

void COXCustomizeTabbedMDIPage::OnCheckSupportTabbedMDI() {
    // A failed exchange, such as an offset out of range, leaves the controls' enabled state
    // unchanged.
    if (!UpdateData(TRUE))
        return;
    EnableControls();
}

BOOL COXCustomizeTabbedMDIPage::ApplyChanges() {
    if (!UpdateData(TRUE))
        return FALSE;
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == nullptr)
        return FALSE;
    const DWORD dwStyle = GetStyleFromTree();
    m_dwTabCtrlStyle = dwStyle;

    COXTabWorkspace* pTab = m_tabClientWnd.GetTabCtrl();
    // With a live tab client, nothing is done when attachment, offset and the bits in
    // kPageStyleBits already match. Any difference detaches it so it can be put back with the new
    // settings.
    if (::IsWindow(m_tabClientWnd.GetSafeHwnd())) {
        if (m_tabClientWnd.IsAttached() == m_bSupportTabbedMDI && pTab->GetOffset() == m_nOffset &&
            (pTab->GetStyle() & kPageStyleBits) == dwStyle)
            return TRUE;
        m_tabClientWnd.Detach();
    }
    // Re-attaching happens only when support is on; with support off the tabs stay detached and
    // the method reports success.
    if (!::IsWindow(m_tabClientWnd.GetSafeHwnd()) && m_bSupportTabbedMDI) {
        // The tab client takes the MDI client over; another object holding it lets go.
        if (CWnd* pHolder = CWnd::FromHandlePermanent(pFrame->m_hWndMDIClient))
            pHolder->Detach();
        // A failure is reported, so that OK keeps the dialog open on this page.
        return AttachTabs(pFrame, dwStyle);
    }
    return TRUE;
}

BOOL COXCustomizeTabbedMDIPage::OnCloseManager(BOOL bIsOk) {
    // Cancel changes nothing and lets the dialog close.
    if (!bIsOk)
        return TRUE;
    if (!ApplyChanges())
        return FALSE;
    // State is saved only after the settings were applied, and only when a profile name was given.
    if (!m_sProfileName.IsEmpty())
        m_tabClientWnd.SaveState(m_sProfileName);
    return TRUE;
}

CString COXCustomizeTabbedMDIPage::GetTitle() const { return LoadPageString(IDS_OX_CSTMZETABBEDMDITITLE); }

UINT COXCustomizeTabbedMDIPage::GetImageResource() const { return IDB_OX_CUSTOMIZE_TABBEDMDI; }

CString COXCustomizeTabbedMDIPage::GetTooltip() const { return LoadPageString(IDS_OX_CSTMZETABBEDMDITOOLTIP); }
