/*
 * Implements the cool controls page and its organizer. The page keeps one state per control type
 * in maps keyed by type index, and the organizer asks the page's IsConvertible before keeping each
 * control it attaches. InitializeCoolControls reads the master switch and the type states from the
 * profile and, when the switch is on, attaches the current thread's controls. InitializePage fills
 * the option tree with one check per type from those states. ApplyChanges copies the checks back
 * into the states, detaches everything and reattaches under the new choice. OnCloseManager either
 * writes the choice to the profile or, on cancel, reloads the stored choice and applies it again.
 */
#include "toolkit/customize/cool_controls_page.h"

namespace {

// The color of the tree bitmap that is treated as transparent when its images are added.
constexpr COLORREF kImageMask = RGB(192, 192, 192);
constexpr const char* kConvertValue = "ConvertCommonToCool";
// Formatted with a type index so that each type has its own profile value; type 3, for example,
// gives ControlTypeState_3.
constexpr const char* kTypeStateValue = "ControlTypeState_%d";
constexpr const char* kTreeStateName = "TreeControlTypes";

struct ControlType {
    const char* name;
    const char* className;
};
// Indexed by type: the name shown in the tree and the window class that maps to the type. The
// order here fixes each type's index, and with it the type's profile value and its tree option.
constexpr ControlType kControlTypes[COXCustomizeCoolControlsPage::kTypeCount] = {
    {"Edit box", "Edit"},
    {"Button", "Button"},
    {"Combo box", "ComboBox"},
    {"Tree control", "SysTreeView32"},
    {"List control", "SysListView32"},
    {"List box", "LISTBOX"},
    {"Spin button", "msctls_updown32"},
    {"Scroll bar", "ScrollBar"},
    {"Progress bar", "msctls_progress32"},
    {"Slider control", "msctls_trackbar32"},
    {"Hot key control", "msctls_hotkey32"},
    {"Rich edit control", "RICHEDIT"},
    {"Date-time picker", "SysDateTimePick32"},
    {"Month calendar", "SysMonthCal32"},
    {"IP address edit box", "SysIPAddress32"},
};

CString TypeStateValue(int nType) {
    CString sValue;
    sValue.Format(kTypeStateValue, nType);
    return sValue;
}

// The tree's option id of a type.
UINT TypeOption(int nType) { return static_cast<UINT>(nType + 1); }

}  // namespace

// Returns TRUE only when the base organizer accepted the control and, if a page is set, the page
// allows its class. Without a page, every control the base accepts counts.
BOOL COXCustomizeCoolControlOrganizer::AttachControl(HWND hWnd, LPCTSTR lpszClassName) {
    if (!COXCoolControlOrganizer::AttachControl(hWnd, lpszClassName))
        return FALSE;
    return m_pPage == nullptr || m_pPage->IsConvertible(hWnd, lpszClassName);
}

IMPLEMENT_DYNCREATE(COXCustomizeCoolControlsPage, COXCustomizePage)

BEGIN_MESSAGE_MAP(COXCustomizeCoolControlsPage, COXCustomizePage)
    ON_BN_CLICKED(IDC_OX_BUTTON_COOLCONTROLS_ALL, &COXCustomizeCoolControlsPage::OnCheckAll)
    ON_BN_CLICKED(IDC_OX_CHECK_CONVERT_TO_COOL, &COXCustomizeCoolControlsPage::OnConvertToCool)
END_MESSAGE_MAP()

COXCustomizeCoolControlsPage::COXCustomizeCoolControlsPage() : m_organizer(this) {
    m_nDialogID = IDD_OX_PAGE_COOLCONTROLS;
    // Every type starts switched on (state 1) until the profile or the tree says otherwise. Class
    // names are stored in upper case so that IsConvertible can find them whatever case a window
    // reports.
    for (int nType = 0; nType < kTypeCount; ++nType) {
        m_mapTypeNames.SetAt(nType, kControlTypes[nType].name);
        m_mapTypeStates.SetAt(nType, 1);
        CString sClass = kControlTypes[nType].className;
        sClass.MakeUpper();
        m_mapClassTypes.SetAt(sClass, nType);
    }
}

COXCustomizeCoolControlsPage::~COXCustomizeCoolControlsPage() {
    // A thread id of zero means the organizer was never attached, so there is nothing to detach.
    if (m_organizer.GetThreadID() != 0)
        m_organizer.DetachAll();
}

int COXCustomizeCoolControlsPage::GetTypeState(int nType) const {
    int nState = -1;
    // A type missing from the map yields -1 rather than a state.
    return m_mapTypeStates.Lookup(nType, nState) ? nState : -1;
}

CString COXCustomizeCoolControlsPage::GetTypeName(int nType) const {
    CString sName;
    m_mapTypeNames.Lookup(nType, sName);
    return sName;
}

// Leaves the states as they are when there is no application object or no profile name. Otherwise
// each stored value wins, and the current state serves as the default.
void COXCustomizeCoolControlsPage::ReadTypeStates() {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || m_sProfileName.IsEmpty())
        return;
    for (int nType = 0; nType < kTypeCount; ++nType) {
        const int nState = static_cast<int>(pApp->GetProfileInt(m_sProfileName, TypeStateValue(nType),
                                                                GetTypeState(nType)));
        m_mapTypeStates.SetAt(nType, nState);
    }
}

BOOL COXCustomizeCoolControlsPage::InitializeCoolControls(BOOL bConvert, LPCTSTR lpszProfileName) {
    m_bConvert = bConvert;
    if (lpszProfileName != nullptr) {
        m_sProfileName = lpszProfileName;
        // The bConvert argument only supplies the default here: a value stored under the named
        // profile overrides it.
        if (CWinApp* pApp = AfxGetApp(); pApp != nullptr && !m_sProfileName.IsEmpty())
            m_bConvert = static_cast<BOOL>(pApp->GetProfileInt(m_sProfileName, kConvertValue, m_bConvert));
        // The user's choice of types holds from the first window converted: a type
        // switched off must not be converted while the rest of the thread is.
        ReadTypeStates();
    }
    // With the switch off nothing is attached, and that still counts as success.
    if (!m_bConvert)
        return TRUE;
    return m_organizer.AttachAllInThread(::GetCurrentThreadId());
}

// Unknown classes return TRUE. A known type is blocked only when its state is found and is zero,
// so a missing state still converts. For example, "edit" upper-cases to EDIT, which is type 0; if
// type 0 has state 0, the control is refused.
BOOL COXCustomizeCoolControlsPage::IsConvertible(HWND /*hWnd*/, LPCTSTR lpszClassName) {
    CString sClass = lpszClassName;
    sClass.MakeUpper();
    int nType = -1;
    if (!m_mapClassTypes.Lookup(sClass, nType))
        return TRUE;
    int nState = 0;
    return !m_mapTypeStates.Lookup(nType, nState) || nState != 0;
}

void COXCustomizeCoolControlsPage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_TREE_COOLCONTROLS, m_treeTypes);
    DDX_Check(pDX, IDC_OX_CHECK_CONVERT_TO_COOL, m_bConvert);
}

BOOL COXCustomizeCoolControlsPage::InitializePage() {
    UpdateData(FALSE);
    m_LayoutManager.Attach(this);

    // The tree is rebuilt from scratch each time the page initializes, so calling this again does
    // not duplicate the type entries.
    m_treeTypes.DeleteAllItems();
    const int nImage = m_treeTypes.AddImage(IDB_OX_COOLCONTROLS_TREE, kImageMask);
    HTREEITEM hRoot = m_treeTypes.AddGroup(LoadPageString(IDS_OX_CSTMZECOOLCTRLROOT), TVI_ROOT, TRUE, nImage, nImage,
                                           TVI_LAST);
    if (hRoot != nullptr)
        m_treeTypes.SetItemState(hRoot, TVIS_BOLD, TVIS_BOLD);
    // Each check starts from the current state. TVI_SORT orders the entries by name, so the code
    // reaches options through TypeOption and never by their position in the tree.
    for (int nType = 0; nType < kTypeCount; ++nType)
        m_treeTypes.AddCheckBox(TypeOption(nType), GetTypeName(nType), hRoot, GetTypeState(nType), TVI_SORT);
    // A stored tree state, when there is one, overrides the checks that were just set from the
    // states.
    if (!m_sProfileName.IsEmpty())
        m_treeTypes.LoadState(m_sProfileName, kTreeStateName);

    m_LayoutManager.TieChild(IDC_OX_BUTTON_COOLCONTROLS_ALL, LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_TREE_COOLCONTROLS, LM_SIDE_TOP | LM_SIDE_BOTTOM | LM_SIDE_LEFT | LM_SIDE_RIGHT,
                             LM_TYPE_SAME);

    m_bInitialized = TRUE;
    UpdateData(FALSE);
    EnableControls();
    return TRUE;
}

// The tree and the check-all button are usable only while the master switch is on.
void COXCustomizeCoolControlsPage::EnableControls() {
    for (UINT nID : {IDC_OX_TREE_COOLCONTROLS, IDC_OX_BUTTON_COOLCONTROLS_ALL}) {
        if (CWnd* pControl = GetDlgItem(static_cast<int>(nID)))
            pControl->EnableWindow(m_bConvert);
    }
}

void COXCustomizeCoolControlsPage::OnCheckAll() {
    // This only ticks the tree. The states change when TakeTypeStatesFromTree runs during an
    // apply.
    for (int nType = 0; nType < kTypeCount; ++nType)
        m_treeTypes.SetCheck(TypeOption(nType), 1);
}

void COXCustomizeCoolControlsPage::OnConvertToCool() {
    // Reads the switch from the box first, so that EnableControls sees the new value.
    if (!UpdateData(TRUE))
        return;
    EnableControls();
}

void COXCustomizeCoolControlsPage::TakeTypeStatesFromTree() {
    for (int nType = 0; nType < kTypeCount; ++nType)
        m_mapTypeStates.SetAt(nType, m_treeTypes.GetCheck(TypeOption(nType)));
}

BOOL COXCustomizeCoolControlsPage::ApplyChanges() {
    if (!UpdateData(TRUE))
        return FALSE;
    // Detaching first means no control stays attached under the old choice. If detaching fails,
    // nothing is reattached; if the switch is off, the result is that of the detach.
    TakeTypeStatesFromTree();
    BOOL bResult = TRUE;
    if (m_organizer.GetThreadID() != 0) {
        bResult = m_organizer.DetachAll();
        if (!bResult)
            return FALSE;
    }
    if (m_bConvert)
        bResult = m_organizer.AttachAllInThread(::GetCurrentThreadId());
    return bResult;
}

BOOL COXCustomizeCoolControlsPage::OnCloseManager(BOOL bIsOk) {
    CWinApp* pApp = AfxGetApp();
    if (bIsOk) {
        // A failed apply returns FALSE, which makes the manager keep its dialog open on this page.
        if (!ApplyChanges())
            return FALSE;
        if (pApp != nullptr && !m_sProfileName.IsEmpty()) {
            pApp->WriteProfileInt(m_sProfileName, kConvertValue, m_bConvert);
            for (int nType = 0; nType < kTypeCount; ++nType)
                pApp->WriteProfileInt(m_sProfileName, TypeStateValue(nType), m_treeTypes.GetCheck(TypeOption(nType)));
            m_treeTypes.SaveState(m_sProfileName, kTreeStateName);
        }
        return TRUE;
    }
    // Without a profile there is nothing to go back to.
    if (pApp == nullptr || m_sProfileName.IsEmpty())
        return TRUE;
    // Cancel: the stored switch and the stored tree checks are restored and then applied again.
    // ApplyChanges reads the switch back from the box that UpdateData has just refreshed.
    m_bConvert = static_cast<BOOL>(pApp->GetProfileInt(m_sProfileName, kConvertValue, m_bConvert));
    UpdateData(FALSE);
    EnableControls();
    m_treeTypes.LoadState(m_sProfileName, kTreeStateName);
    return ApplyChanges();
}

CString COXCustomizeCoolControlsPage::GetTitle() const { return LoadPageString(IDS_OX_CSTMZECOOLCTRLTITLE); }

UINT COXCustomizeCoolControlsPage::GetImageResource() const { return IDB_OX_CUSTOMIZE_COOLCONTROLS; }

CString COXCustomizeCoolControlsPage::GetTooltip() const { return LoadPageString(IDS_OX_CSTMZECOOLCTRLTOOLTIP); }
