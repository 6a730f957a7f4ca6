/*
 * Lets the user turn on the wheel-button scrolling support, choose the mouse message that starts
 * it, the keys that must be held with it, and whether only views take part. SetupIntelliMouse
 * drops the organizer's hooks and, when support is on, hooks the calling thread with the chosen
 * message and key mask; the organizer asks the page through IsQualified which windows qualify.
 * Settings come from LoadFromProfile, then the profile, then the dialog through DDX. On closing,
 * OK applies and stores them, while Cancel reloads the stored ones and sets up again.
 */
#include "toolkit/customize/wheel_scroll_page.h"

#include "toolkit/customize/customize_manager.h"

IMPLEMENT_DYNCREATE(COXCustomizeIntelliMousePage, COXCustomizePage)

namespace {

// Profile entries; WriteProfile and ReadProfile use the same names.
constexpr LPCTSTR kSupportEntry = "SupportIntelliMouse";
constexpr LPCTSTR kOnlyViewsEntry = "OnlyViews";
constexpr LPCTSTR kStartEventEntry = "StartEventIndex";
constexpr LPCTSTR kAltEntry = "AltKeyPressed";
constexpr LPCTSTR kCtrlEntry = "CtrlKeyPressed";
constexpr LPCTSTR kShiftEntry = "ShiftKeyPressed";

struct StartEvent {
    UINT nMessage;
    LPCTSTR lpszName;
};
// The order is the order of the combo and of the stored index, and the description strings are
// taken in this order too.
constexpr StartEvent kStartEvents[] = {
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},     {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
    {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},     {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_MBUTTONUP, "WM_MBUTTONUP"},         {WM_RBUTTONUP, "WM_RBUTTONUP"},
    {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK"},
    {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
};
constexpr int kStartEventCount = static_cast<int>(std::size(kStartEvents));

// A linear search; a message not in the table gives -1.
int IndexOfStartEvent(UINT nMessage) {
    for (int i = 0; i < kStartEventCount; ++i) {
        if (kStartEvents[i].nMessage == nMessage)
            return i;
    }
    return -1;
}

}  // namespace

BOOL COXCustomizeIntelliMouseOrganizer::IsQualified(HWND hWnd, LPCTSTR lpszClassName) {
    // Without a page no window qualifies.
    return m_pCustomizeIntelliMousePage != nullptr &&
           m_pCustomizeIntelliMousePage->IsQualifiedWindow(hWnd, lpszClassName);
}

const CArray<UINT, UINT>& COXCustomizeIntelliMousePage::StartEvents() {
    // Built on the first call and never freed; the static's start-up runs once even with several
    // threads.
    static const CArray<UINT, UINT>* const pEvents = [] {
        auto* pArray = new CArray<UINT, UINT>;
        for (const StartEvent& event : kStartEvents)
            pArray->Add(event.nMessage);
        return pArray;
    }();
    return *pEvents;
}

COXCustomizeIntelliMousePage::COXCustomizeIntelliMousePage() {
    m_nDialogID = IDD_OX_PAGE_INTELLIMOUSE;
    m_organizer.m_pCustomizeIntelliMousePage = this;
    // Each page keeps its own copy of the message list.
    m_arrStartEvents.Copy(StartEvents());
    // The records are made once per process; their descriptions are read again for each
    // page, so that a page made after the resources changed shows the new texts.
    static EventDescription* const pRecords = [] {
        // One record per table entry, shared by every page, so each page's map points at the same
        // records.
        auto* pArray = new EventDescription[kStartEventCount];
        for (int i = 0; i < kStartEventCount; ++i)
            pArray[i].sMessageName = kStartEvents[i].lpszName;
        return pArray;
    }();
    for (int i = 0; i < kStartEventCount; ++i) {
        // Description ids run one after another from IDS_OX_START_EVENT_FIRST, in table order.
        pRecords[i].sDescription = LoadPageString(IDS_OX_START_EVENT_FIRST + static_cast<UINT>(i));
        m_mapEventDescription.SetAt(kStartEvents[i].nMessage, &pRecords[i]);
    }
}

COXCustomizeIntelliMousePage::~COXCustomizeIntelliMousePage() {
    // The organizer's hooks name this page; they go before the page does.
    m_organizer.DetachAll();
}

DWORD COXCustomizeIntelliMousePage::GetKeyState() const {
    // Ctrl and Shift checked, for example, give OX_KEY_CTRL | OX_KEY_SHIFT.
    return (m_bCtrlKeyPressed ? OX_KEY_CTRL : 0) | (m_bShiftKeyPressed ? OX_KEY_SHIFT : 0) |
           (m_bAltKeyPressed ? OX_KEY_ALT : 0);
}

BOOL COXCustomizeIntelliMousePage::LoadFromProfile(BOOL bSupportIntelliMouse, UINT nStartEvent, DWORD dwKeyState,
                                                   BOOL bOnlyViews, LPCTSTR lpszProfileName) {
    const int nIndex = IndexOfStartEvent(nStartEvent);
    // A message not in the table rejects the whole call and changes nothing.
    if (nIndex < 0)
        return FALSE;
    m_nStartEventIndex = nIndex;
    // Normalized to TRUE or FALSE, the values check boxes take.
    m_bSupportIntelliMouse = bSupportIntelliMouse ? TRUE : FALSE;
    m_bOnlyViews = bOnlyViews ? TRUE : FALSE;
    m_bCtrlKeyPressed = (dwKeyState & OX_KEY_CTRL) ? TRUE : FALSE;
    m_bShiftKeyPressed = (dwKeyState & OX_KEY_SHIFT) ? TRUE : FALSE;
    m_bAltKeyPressed = (dwKeyState & OX_KEY_ALT) ? TRUE : FALSE;
    // With a null name the profile is not read and any earlier name stays.
    if (lpszProfileName != nullptr) {
        m_sProfileName = lpszProfileName;
        ReadProfile();
    }
    SetupIntelliMouse();
    // If the page is already open its controls are refreshed.
    if (::IsWindow(GetSafeHwnd()))
        UpdateData(FALSE);
    return TRUE;
}

void COXCustomizeIntelliMousePage::ReadProfile() {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || m_sProfileName.IsEmpty())
        return;
    m_bSupportIntelliMouse = pApp->GetProfileInt(m_sProfileName, kSupportEntry, m_bSupportIntelliMouse);
    m_bOnlyViews = pApp->GetProfileInt(m_sProfileName, kOnlyViewsEntry, m_bOnlyViews);
    // The current index is the fallback when nothing is stored.
    const int nIndex = static_cast<int>(pApp->GetProfileInt(m_sProfileName, kStartEventEntry, m_nStartEventIndex));
    // A stored index outside the list would stop the set-up; the current choice stays.
    if (nIndex >= 0 && nIndex < kStartEventCount)
        m_nStartEventIndex = nIndex;
    m_bAltKeyPressed = pApp->GetProfileInt(m_sProfileName, kAltEntry, m_bAltKeyPressed);
    m_bCtrlKeyPressed = pApp->GetProfileInt(m_sProfileName, kCtrlEntry, m_bCtrlKeyPressed);
    m_bShiftKeyPressed = pApp->GetProfileInt(m_sProfileName, kShiftEntry, m_bShiftKeyPressed);
}

void COXCustomizeIntelliMousePage::WriteProfile() {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || m_sProfileName.IsEmpty())
        return;
    pApp->WriteProfileInt(m_sProfileName, kSupportEntry, m_bSupportIntelliMouse);
    pApp->WriteProfileInt(m_sProfileName, kOnlyViewsEntry, m_bOnlyViews);
    pApp->WriteProfileInt(m_sProfileName, kStartEventEntry, m_nStartEventIndex);
    pApp->WriteProfileInt(m_sProfileName, kAltEntry, m_bAltKeyPressed);
    pApp->WriteProfileInt(m_sProfileName, kCtrlEntry, m_bCtrlKeyPressed);
    pApp->WriteProfileInt(m_sProfileName, kShiftEntry, m_bShiftKeyPressed);
}

BOOL COXCustomizeIntelliMousePage::IsQualifiedWindow(HWND hWnd, LPCTSTR /*lpszUnused*/) {
    if (!m_bOnlyViews)
        return TRUE;
    // Only a window with a permanent MFC object can be recognized as a view; any other window is
    // turned down.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CView));
}

void COXCustomizeIntelliMousePage::SetupIntelliMouse() {
    // A nonzero thread id means hooks are in place; they go first so a second set-up does not hook
    // twice.
    if (m_organizer.GetThreadID() != 0)
        m_organizer.DetachAll();
    if (!m_bSupportIntelliMouse)
        return;
    // An index outside the list throws instead of hooking.
    if (m_nStartEventIndex < 0 || m_nStartEventIndex >= m_arrStartEvents.GetSize())
        AfxThrowInvalidArgException();
    m_organizer.AttachAllInThread(::GetCurrentThreadId(), m_arrStartEvents[m_nStartEventIndex], GetKeyState());
}

void COXCustomizeIntelliMousePage::DoDataExchange(CDataExchange* pDX) {
    COXCustomizePage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_SEPARATOR_START_EVENT, m_sepStartEvent);
    DDX_Control(pDX, IDC_OX_SEPARATOR_KEYS, m_sepKeys);
    DDX_Control(pDX, IDC_OX_COMBO_START_EVENT, m_comboStartEvent);
    DDX_Check(pDX, IDC_OX_CHECK_ALT, m_bAltKeyPressed);
    DDX_Check(pDX, IDC_OX_CHECK_CTRL, m_bCtrlKeyPressed);
    DDX_Check(pDX, IDC_OX_CHECK_ONLY_VIEWS, m_bOnlyViews);
    DDX_Check(pDX, IDC_OX_CHECK_SHIFT, m_bShiftKeyPressed);
    DDX_Check(pDX, IDC_OX_CHECK_SUPPORT_INTELLIMOUSE, m_bSupportIntelliMouse);
    // Combo positions match table indices because the combo is filled in table order and every
    // message has a record.
    DDX_CBIndex(pDX, IDC_OX_COMBO_START_EVENT, m_nStartEventIndex);
}

BOOL COXCustomizeIntelliMousePage::InitializePage() {
    UpdateData(FALSE);
    m_LayoutManager.Attach(this);
    // Two columns: the description, then the message name.
    m_comboStartEvent.SetColumnCount(2);
    m_comboStartEvent.SetColumnWidth(0, 150);
    m_comboStartEvent.SetColumnWidth(1, 150);
    for (int i = 0; i < m_arrStartEvents.GetSize(); ++i) {
        EventDescription* pDescription = nullptr;
        if (!m_mapEventDescription.Lookup(m_arrStartEvents[i], pDescription))
            continue;
        LPCTSTR texts[2] = {pDescription->sDescription, pDescription->sMessageName};
        m_comboStartEvent.AddString(texts, 2);
    }
    m_comboStartEvent.SetFitToSize(TRUE);
    m_LayoutManager.TieChild(IDC_OX_SEPARATOR_START_EVENT, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_SEPARATOR_KEYS, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_LayoutManager.TieChild(IDC_OX_COMBO_START_EVENT, LM_SIDE_LEFT | LM_SIDE_RIGHT, LM_TYPE_SAME);
    m_bInitialized = TRUE;
    UpdateData(FALSE);
    return TRUE;
}

BOOL COXCustomizeIntelliMousePage::ApplyChanges() {
    if (!UpdateData(TRUE))
        return FALSE;
    // The new settings take effect at once.
    SetupIntelliMouse();
    return TRUE;
}

BOOL COXCustomizeIntelliMousePage::OnCloseManager(BOOL bIsOk) {
    if (bIsOk) {
        if (!ApplyChanges())
            return FALSE;
        WriteProfile();
    } else if (!m_sProfileName.IsEmpty()) {
        // Cancel reloads the stored values and hooks by them again; without a profile name nothing
        // is undone here.
        ReadProfile();
        SetupIntelliMouse();
    }
    return TRUE;
}

CString COXCustomizeIntelliMousePage::GetTitle() const { return LoadPageString(IDS_OX_INTELLIMOUSE_TITLE); }

CString COXCustomizeIntelliMousePage::GetTooltip() const { return LoadPageString(IDS_OX_INTELLIMOUSE_TOOLTIP); }
