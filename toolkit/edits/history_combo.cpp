/*
 * A combo box whose list is a history of entered texts, with a small toolbar of Add, Delete and
 * Browse buttons placed beside it. The history is stored in the registry as one string of entries
 * joined by kSeparator, under Software\company\application\HistoryCombo. The toolbar is made when
 * the combo is created or subclassed. Its clicks are routed to the combo, which passes commands it
 * does not own on to its parent. Its button states are refreshed through UpdateToolbarButtons with
 * a custom CCmdUI. In auto-persistent mode the list is restored once the toolbar exists and saved
 * in OnDestroy. After destruction, a fresh toolbar object replaces the old one.
 */
#include "toolkit/edits/history_combo.h"

#include <algorithm>
#include <vector>

#include "platform/controls/tooltip.h"

IMPLEMENT_DYNAMIC(COXHistoryCombo, CComboBox)

BEGIN_MESSAGE_MAP(COXHistoryCombo, CComboBox)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &COXHistoryCombo::OnIdleUpdateCmdUI)
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_ENABLE()
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &COXHistoryCombo::OnToolTipText)
    ON_COMMAND(IDC_HISTORY_ADD, &COXHistoryCombo::OnHistoryAdd)
    ON_COMMAND(IDC_HISTORY_DELETE, &COXHistoryCombo::OnHistoryDelete)
    ON_COMMAND(IDC_HISTORY_BROWSE, &COXHistoryCombo::OnHistoryBrowse)
    ON_COMMAND(IDC_HISTORY_RESERVED1, &COXHistoryCombo::OnHistoryReserved)
    ON_COMMAND(IDC_HISTORY_RESERVED2, &COXHistoryCombo::OnHistoryReserved)
    ON_UPDATE_COMMAND_UI(IDC_HISTORY_ADD, &COXHistoryCombo::OnUpdateHistoryAdd)
    ON_UPDATE_COMMAND_UI(IDC_HISTORY_DELETE, &COXHistoryCombo::OnUpdateHistoryDelete)
    ON_UPDATE_COMMAND_UI(IDC_HISTORY_BROWSE, &COXHistoryCombo::OnUpdateHistoryBrowse)
    ON_UPDATE_COMMAND_UI(IDC_HISTORY_RESERVED1, &COXHistoryCombo::OnUpdateHistoryReserved)
    ON_UPDATE_COMMAND_UI(IDC_HISTORY_RESERVED2, &COXHistoryCombo::OnUpdateHistoryReserved)
END_MESSAGE_MAP()

namespace {

// Writing also needs read access, because keys are opened on the way down to the value.
constexpr REGSAM kReadWrite = KEY_READ | KEY_WRITE;
// The last key of the path; every combo keeps its value here, under its own value name.
constexpr char kHistorySection[] = "HistoryCombo";
// The notification's own text buffer.
constexpr int kTipTextSize = 80;
// The string resource is cut to this length before the tooltip line is taken from it.
constexpr int kTipStringSize = 256;

// The toolbar beside the combo: its buttons are the combo's commands, so the bar updates
// them through the combo whatever frame it lives in (or none, in a dialog).
class CHistoryToolBar : public CMFCToolBar {
public:
    // The combo outlives the bar: the combo deletes it in its destructor and in OnDestroy.
    explicit CHistoryToolBar(COXHistoryCombo* pCombo) : m_pCombo(pCombo) {}
    // Ignores the frame that MFC passes in, so button updates work in a dialog as well as in a
    // frame.
    void OnUpdateCmdUI(CFrameWnd* /*pTarget*/, BOOL bDisableIfNoHndler) override {
        if (m_pCombo->GetSafeHwnd())
            m_pCombo->UpdateToolbarButtons(bDisableIfNoHndler);
    }

private:
    COXHistoryCombo* m_pCombo;
};

// A toolbar button as an update handler sees it.
class CHistoryButtonCmdUI : public CCmdUI {
public:
    // m_nIndex is the button's position on the bar. The caller sets m_nID and m_nIndexMax.
    CHistoryButtonCmdUI(CToolBar& bar, int nIndex) : m_bar(bar) { m_nIndex = static_cast<UINT>(nIndex); }
    // The style is written only when it actually changes. m_bEnableChanged tells DoUpdate that a
    // handler answered, so the button is not then disabled for having no handler.
    void Enable(BOOL bOn) override {
        int index = static_cast<int>(m_nIndex);
        UINT style = m_bar.GetButtonStyle(index) & ~static_cast<UINT>(TBBS_DISABLED);
        if (!bOn)
            style |= TBBS_DISABLED;
        if (style != m_bar.GetButtonStyle(index))
            m_bar.SetButtonStyle(index, style);
        m_bEnableChanged = TRUE;
    }
    // 1 means checked, 2 means indeterminate, and any other value clears both. A changed style
    // also gets TBBS_CHECKBOX.
    void SetCheck(int nCheck) override {
        int index = static_cast<int>(m_nIndex);
        UINT style = m_bar.GetButtonStyle(index) & ~static_cast<UINT>(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            style |= TBBS_CHECKED;
        else if (nCheck == 2)
            style |= TBBS_INDETERMINATE;
        if (style != m_bar.GetButtonStyle(index))
            m_bar.SetButtonStyle(index, style | TBBS_CHECKBOX);
    }
    // The buttons show no text, so text updates are ignored.
    void SetText(LPCTSTR) override {}

private:
    CToolBar& m_bar;
};

// Command ids from IDC_HISTORY_ADD through IDC_HISTORY_RESERVED2, inclusive, are handled by the
// combo itself.
bool IsOwnCommand(UINT nID) { return nID >= IDC_HISTORY_ADD && nID <= IDC_HISTORY_RESERVED2; }

// How the history's key is opened: to read it, to change it where it exists, or to
// change it, making what is missing.
enum class KeyUse { Read, Change, Create };

// Opens (or creates) rootKey\Software\company\application\HistoryCombo; "Software"
// itself must already be there.
HKEY OpenHistoryKey(HKEY hKeyRoot, const CString& company, const CString& application, KeyUse use) {
    // Each step closes the handle it came from, so only the final key is left open, and a failure
    // part way returns with nothing open. With Create, for example, Software is opened, then
    // company, application and HistoryCombo are each opened or created in turn.
    const REGSAM access = use == KeyUse::Read ? KEY_READ : kReadWrite;
    HKEY hSoftware = nullptr;
    if (::RegOpenKeyExA(hKeyRoot, "Software", 0, access, &hSoftware) != ERROR_SUCCESS)
        return nullptr;
    HKEY hKey = hSoftware;
    for (LPCTSTR name : {static_cast<LPCTSTR>(company), static_cast<LPCTSTR>(application), kHistorySection}) {
        HKEY hNext = nullptr;
        LSTATUS status = use == KeyUse::Create
                             ? ::RegCreateKeyExA(hKey, name, 0, nullptr, 0, access, nullptr, &hNext, nullptr)
                             : ::RegOpenKeyExA(hKey, name, 0, access, &hNext);
        ::RegCloseKey(hKey);
        if (status != ERROR_SUCCESS)
            return nullptr;
        hKey = hNext;
    }
    return hKey;
}

// The stored list: only a string value counts, and one stored without its terminating
// NUL still reads as exactly what it holds.
CString ReadHistoryValue(HKEY hKey, LPCTSTR lpszValueName) {
    // A first query for the type and size. An empty or non-string value reads as an empty list.
    DWORD type = 0, size = 0;
    if (::RegQueryValueExA(hKey, lpszValueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ ||
        size == 0)
        return CString();
    // One extra zeroed byte leaves room for a terminator if the stored data has none.
    std::vector<BYTE> buffer(size + 1, 0);
    if (::RegQueryValueExA(hKey, lpszValueName, nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return CString();
    // Example: "a|b" stored without its NUL gives a size of 3, so buffer[3] becomes 0 and the text
    // reads "a|b".
    buffer[std::min<size_t>(size, buffer.size() - 1)] = 0;
    return CString(reinterpret_cast<const char*>(buffer.data()));
}

}  // namespace

// The first three button slots start out shown. The file dialog starts in the process's current
// directory as it was when the combo was constructed.
COXHistoryCombo::COXHistoryCombo(EToolbarPosition eToolbarPosition, BOOL bUseGap, LPCTSTR lpszToolbarResource)
    : m_eToolbarPosition(eToolbarPosition),
      m_bUseGap(bUseGap),
      m_pToolbar(new CHistoryToolBar(this)),
      m_lpszToolbarResource(lpszToolbarResource) {
    for (int i = 0; i < kButtonSlots; i++)
        m_abButtonShown[i] = i < 3;
    char directory[MAX_PATH] = {};
    if (::GetCurrentDirectoryA(MAX_PATH, directory) > 0)
        m_sInitialDir = directory;
}

// The window is destroyed first, so OnDestroy can still save the list before the bar is freed.
COXHistoryCombo::~COXHistoryCombo() {
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    if (m_pToolbar && ::IsWindow(m_pToolbar->m_hWnd))
        m_pToolbar->DestroyWindow();
    delete m_pToolbar;
}

// If the window already exists, the list is restored now, and a failed restore leaves the names
// unrecorded. Otherwise CreateToolbar restores the list later from the recorded names.
BOOL COXHistoryCombo::SetAutoPersistent(LPCTSTR lpszValueName, LPCTSTR lpszCompany, LPCTSTR lpszApplication) {
    if (::IsWindow(m_hWnd) && !RestoreContents(lpszValueName, lpszCompany, lpszApplication, HKEY_CURRENT_USER, TRUE))
        return FALSE;
    m_bAutoPersistent = TRUE;
    m_sValueName = lpszValueName;
    m_sCompany = lpszCompany;
    m_sApplication = lpszApplication;
    return TRUE;
}

// Fails when the value name is missing or empty, or when no company is given and the application
// has no registry key. The application name may be left empty.
BOOL COXHistoryCombo::CompleteNames(LPCTSTR lpszValueName, CString& company, CString& application) {
    if (!lpszValueName || !*lpszValueName)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    if (company.IsEmpty() && pApp && pApp->m_pszRegistryKey)
        company = pApp->m_pszRegistryKey;
    if (company.IsEmpty())
        return FALSE;
    if (application.IsEmpty() && pApp && pApp->m_pszProfileName)
        application = pApp->m_pszProfileName;
    return TRUE;
}

// With bAddCurrentItemToHistory, the edit's text is first moved or added to the top of the list,
// so that it gets saved.
BOOL COXHistoryCombo::SaveContents(LPCTSTR lpszValueName, LPCTSTR lpszCompany, LPCTSTR lpszApplication,
                                   HKEY hKeyRoot, BOOL bAddCurrentItemToHistory) {
    CString company = lpszCompany, application = lpszApplication;
    if (!CompleteNames(lpszValueName, company, application))
        return FALSE;
    if (bAddCurrentItemToHistory)
        AddNewItem(nullptr);

    // An entry holding the separator would come back split in two: it is left out.
    CString joined;
    // Without a window, nothing is collected, so the stored value is removed.
    int nCount = ::IsWindow(m_hWnd) ? GetCount() : 0;
    for (int i = 0; i < nCount; i++) {
        CString entry;
        GetLBText(i, entry);
        if (entry.IsEmpty() || HoldsSeparator(entry))
            continue;
        if (!joined.IsEmpty())
            joined += kSeparator;
        joined += entry;
    }

    // Nothing to store makes no keys: an empty list only removes a stored one.
    HKEY hKey = OpenHistoryKey(hKeyRoot, company, application, joined.IsEmpty() ? KeyUse::Change : KeyUse::Create);
    if (!hKey)
        return joined.IsEmpty();
    LSTATUS status;
    if (joined.IsEmpty()) {
        status = ::RegDeleteValueA(hKey, lpszValueName);
        // Nothing stored and nothing to store is what was asked for.
        if (status == ERROR_FILE_NOT_FOUND)
            status = ERROR_SUCCESS;
    } else {
        // The size counts the terminating NUL, so "a|b" is written as 4 bytes.
        status = ::RegSetValueExA(hKey, lpszValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(LPCTSTR(joined)),
                                  static_cast<DWORD>(joined.GetLength() + 1));
    }
    ::RegCloseKey(hKey);
    return status == ERROR_SUCCESS;
}

// The value is read even without a window. In that case nothing in the control changes and the
// call reports success.
BOOL COXHistoryCombo::RestoreContents(LPCTSTR lpszValueName, LPCTSTR lpszCompany, LPCTSTR lpszApplication,
                                      HKEY hKeyRoot, BOOL bSelectFirst) {
    CString company = lpszCompany, application = lpszApplication;
    if (!CompleteNames(lpszValueName, company, application))
        return FALSE;
    CString stored;
    if (HKEY hKey = OpenHistoryKey(hKeyRoot, company, application, KeyUse::Read)) {
        stored = ReadHistoryValue(hKey, lpszValueName);
        ::RegCloseKey(hKey);
    }
    if (!::IsWindow(m_hWnd))
        return TRUE;

    ResetContent();
    // With a maximum of 0 or less, the list is left empty.
    if (m_nMaxHistoryCount > 0) {
        int start = 0;
        // start may equal the length, so that the last piece is also taken. Empty pieces are
        // skipped. Example: "a||b" gives the pieces "a", "" and "b", which adds two items. An
        // empty string yields only one empty piece, which is skipped.
        while (start <= stored.GetLength()) {
            int end = stored.Find(kSeparator, start);
            if (end < 0)
                end = stored.GetLength();
            CString piece = stored.Mid(start, end - start);
            if (!piece.IsEmpty())
                AddString(piece);
            start = end + 1;
        }
        // A list stored under a larger maximum is cut to the one in force.
        while (GetCount() > m_nMaxHistoryCount)
            DeleteString(GetCount() - 1);
    }
    // On an empty list, no item gets selected. The text is highlighted only when the combo or one
    // of its children has the focus and the combo is enabled.
    if (bSelectFirst) {
        SetCurSel(0);
        if (::GetFocus() && (::GetFocus() == m_hWnd || ::IsChild(m_hWnd, ::GetFocus())) && IsWindowEnabled())
            SetEditSel(0, -1);
    }
    return TRUE;
}

// Entries are trimmed from the bottom, where the oldest ones sit because AddNewItem inserts at the
// top.
void COXHistoryCombo::SetMaxHistoryCount(int nMaxHistoryCount) {
    m_nMaxHistoryCount = nMaxHistoryCount;
    if (!::IsWindow(m_hWnd))
        return;
    while (GetCount() > 0 && GetCount() > m_nMaxHistoryCount)
        DeleteString(GetCount() - 1);
}

// Only records the choice. It shows on the bar after RefreshToolbar, or when the bar is created.
void COXHistoryCombo::ShowButton(int nButtonIndex, BOOL bShow) {
    if (nButtonIndex >= 0 && nButtonIndex < kButtonSlots)
        m_abButtonShown[nButtonIndex] = bShow;
}

BOOL COXHistoryCombo::IsButtonShown(int nButtonIndex) const {
    return nButtonIndex >= 0 && nButtonIndex < kButtonSlots && m_abButtonShown[nButtonIndex];
}

// Reloads the full button set from the resource, then drops the hidden buttons and places the bar
// again.
void COXHistoryCombo::RefreshToolbar() {
    if (!m_pToolbar || !::IsWindow(m_pToolbar->m_hWnd))
        return;
    m_pToolbar->LoadToolBar(m_lpszToolbarResource);
    AdjustToolbarButtons();
    PositionToolbar(m_eToolbarPosition, FALSE);
}

// Only the first kButtonSlots buttons are considered, and they are kept in order. Example: with
// slots shown as 1,0,1 for Add, Delete and Browse, the bar ends up with Add at position 0 and
// Browse at position 1. If nothing is kept, the bar is hidden.
void COXHistoryCombo::AdjustToolbarButtons() {
    struct Kept {
        UINT nID;
        UINT nStyle;
        int iImage;
    };
    std::vector<Kept> kept;
    int nCount = std::min(m_pToolbar->GetCount(), static_cast<int>(kButtonSlots));
    for (int i = 0; i < nCount; i++) {
        if (!m_abButtonShown[i])
            continue;
        Kept button{};
        m_pToolbar->GetButtonInfo(i, button.nID, button.nStyle, button.iImage);
        kept.push_back(button);
    }
    m_pToolbar->ShowWindow(kept.empty() ? SW_HIDE : SW_SHOW);
    if (kept.empty())
        return;
    m_pToolbar->SetButtons(nullptr, static_cast<int>(kept.size()));
    for (size_t i = 0; i < kept.size(); i++)
        m_pToolbar->SetButtonInfo(static_cast<int>(i), kept[i].nID, kept[i].nStyle, kept[i].iImage);
}

// The placement and gap are stored even when no window exists yet, so later calls use them. The
// bar is shown only if some slot is shown, it has buttons, and the placement is not ToolbarHidden.
void COXHistoryCombo::PositionToolbar(EToolbarPosition eToolbarPosition, BOOL bUseGap) {
    m_eToolbarPosition = eToolbarPosition;
    m_bUseGap = bUseGap;
    if (!m_pToolbar || !::IsWindow(m_pToolbar->m_hWnd) || !::IsWindow(m_hWnd))
        return;
    bool anyShown = std::any_of(std::begin(m_abButtonShown), std::end(m_abButtonShown), [](BOOL b) { return b; });
    bool show = anyShown && m_pToolbar->GetCount() > 0 && eToolbarPosition != ToolbarHidden;
    m_pToolbar->ShowWindow(show ? SW_SHOW : SW_HIDE);
    // The default and unknown placements leave the bar where it is.
    if (!show || eToolbarPosition < ToolbarTopLeft || eToolbarPosition > ToolbarRightBottom)
        return;

    CRect rect;
    GetWindowRect(&rect);
    if (CWnd* pParent = m_pToolbar->GetParent())
        pParent->ScreenToClient(&rect);
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    m_pToolbar->SetBarStyle(m_pToolbar->GetBarStyle() | CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    // The horizontal size the bar needs, which is the w and h used in the placement below.
    CSize size = m_pToolbar->CalcFixedLayout(FALSE, TRUE);
    const int w = size.cx, h = size.cy;
    const int bl = m_pToolbar->m_cxLeftBorder, br = m_pToolbar->m_cxRightBorder;
    const int bt = m_pToolbar->m_cyTopBorder, bb = m_pToolbar->m_cyBottomBorder;
    // Without a gap (k = 1), the bar overlaps the combo by its border. Example: ToolbarTopLeft
    // with T = 50, h = 26 and bt = 2 puts the bar at dy = 50 - 26 + 2 = 26. With a gap, dy = 24.
    const int k = bUseGap ? 0 : 1;
    int dx = 0, dy = 0;
    switch (eToolbarPosition) {
        case ToolbarTopLeft: dx = L - bl, dy = T - h + k * bt; break;
        case ToolbarTopCenter: dx = L + (R - L - w) / 2, dy = T - h + k * bt; break;
        case ToolbarTopRight: dx = R - w + br, dy = T - h + k * bt; break;
        case ToolbarBottomLeft: dx = L - bl, dy = B - k * bb; break;
        case ToolbarBottomCenter: dx = L + (R - L - w) / 2, dy = B - k * bb; break;
        case ToolbarBottomRight: dx = R - w + br, dy = B - k * bb; break;
        case ToolbarLeftTop: dx = L - w + k * bl, dy = T - bt; break;
        case ToolbarLeftCenter: dx = L - w + k * bl, dy = T + (B - T - h) / 2; break;
        case ToolbarLeftBottom: dx = L - w + k * bl, dy = B - h + bb; break;
        case ToolbarRightTop: dx = R - k * br, dy = T - bt; break;
        case ToolbarRightCenter: dx = R - k * br, dy = T + (B - T - h) / 2; break;
        case ToolbarRightBottom: dx = R - k * br, dy = B - h + bb; break;
        default: return;
    }
    m_pToolbar->MoveWindow(dx, dy, w, h, TRUE);
    m_pToolbar->Invalidate();
}

// Empty strings are passed to the file dialog as null when BrowseFile runs.
void COXHistoryCombo::SetFileDialogParams(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName,
                                          DWORD dwFlags, LPCTSTR lpszFilter, CWnd* pParentWnd,
                                          LPCTSTR lpszInitialDir) {
    m_bOpenFileDialog = bOpenFileDialog;
    m_sDefExt = lpszDefExt;
    m_sFileName = lpszFileName;
    m_dwFlags = dwFlags;
    m_sFilter = lpszFilter;
    m_pFileDialogParent = pParentWnd;
    m_sInitialDir = lpszInitialDir;
}

// Works only on the first idle pass. The message makes the visible bar update its buttons. Returns
// FALSE because no further idle time is needed.
BOOL COXHistoryCombo::OnIdle(LONG lCount) {
    if (lCount == 0 && ::IsWindow(m_hWnd))
        SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    return FALSE;
}

// Example: the list holds "Data.txt" and the text is "data.txt". The search finds the entry, but
// the spellings differ, so nothing is selected and the edit shows "data.txt".
void COXHistoryCombo::SetCurrentText(LPCTSTR lpszText) {
    const CString text = lpszText;
    int found = text.IsEmpty() ? CB_ERR : FindStringExact(-1, text);
    // The search ignores case; a file name does not.
    CString entry;
    if (found != CB_ERR) {
        GetLBText(found, entry);
        if (entry != text)
            found = CB_ERR;
    }
    SetCurSel(found);
    if (found == CB_ERR)
        SetWindowText(text);
}

// Fails if there is no parent or the bar already exists. Raising the bar and then the combo leaves
// the combo above the bar where they overlap.
BOOL COXHistoryCombo::CreateToolbar(CWnd* pParentWnd) {
    if (!pParentWnd)
        pParentWnd = GetParent();
    if (!pParentWnd || !m_pToolbar || ::IsWindow(m_pToolbar->m_hWnd))
        return FALSE;
    if (!m_pToolbar->Create(pParentWnd, WS_CHILD | CBRS_TOOLTIPS, AFX_IDW_TOOLBAR))
        return FALSE;
    ::SetWindowPos(m_pToolbar->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_pToolbar->SetOwner(this);
    // The bar's clicks come here, where the buttons' commands are handled.
    m_pToolbar->SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(m_hWnd));
    m_pToolbar->LoadToolBar(m_lpszToolbarResource);
    AdjustToolbarButtons();
    PositionToolbar(m_eToolbarPosition, FALSE);
    // Auto-persistent contents are restored only once the combo and its bar exist.
    if (m_bAutoPersistent)
        RestoreContents(m_sValueName, m_sCompany, m_sApplication, HKEY_CURRENT_USER, TRUE);
    return TRUE;
}

CString COXHistoryCombo::CurrentText() const {
    CString text;
    GetWindowText(text);
    return text;
}

// An empty or null argument takes the edit's text. The match ignores case, so "ABC" replaces "abc"
// with the new spelling at the top. Returns TRUE only for a text that was not listed before.
// Example: with a maximum of 3 and 3 entries, the insert makes 4 and the last one is removed.
BOOL COXHistoryCombo::AddNewItem(LPCTSTR lpszItem) {
    CString text = lpszItem;
    if (text.IsEmpty())
        text = CurrentText();
    if (text.IsEmpty() || HoldsSeparator(text))
        return FALSE;
    int found = FindStringExact(-1, text);
    BOOL bNew = found == CB_ERR;
    if (!bNew)
        DeleteString(static_cast<UINT>(found));
    InsertString(0, text);
    SetCurSel(0);
    while (GetCount() > 0 && GetCount() > m_nMaxHistoryCount)
        DeleteString(GetCount() - 1);
    SetEditSel(0, -1);
    return bNew;
}

// -1 deletes the selected item. When the deleted item was the last one, the new last item is
// selected, or none if the list is empty, and no notice is sent. Otherwise the item that moved
// into its place is selected and the parent gets CBN_SELCHANGE, which SetCurSel does not send.
BOOL COXHistoryCombo::DeleteHistoryItem(int nIndex) {
    if (nIndex == -1)
        nIndex = GetCurSel();
    if (nIndex < 0 || DeleteString(static_cast<UINT>(nIndex)) == CB_ERR)
        return FALSE;
    int nCount = GetCount();
    if (nIndex >= nCount) {
        SetCurSel(nCount - 1);
        return TRUE;
    }
    SetCurSel(nIndex);
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
    return TRUE;
}

// The chosen path replaces the edit text, and the parent is told with CBN_EDITCHANGE, as it would
// be for a typed change.
BOOL COXHistoryCombo::BrowseFile() {
    auto orNull = [](const CString& s) -> LPCTSTR { return s.IsEmpty() ? nullptr : static_cast<LPCTSTR>(s); };
    CFileDialog dialog(m_bOpenFileDialog, orNull(m_sDefExt), orNull(m_sFileName), m_dwFlags, orNull(m_sFilter),
                       m_pFileDialogParent);
    dialog.m_ofn.lpstrInitialDir = orNull(m_sInitialDir);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    SetWindowText(dialog.GetPathName());
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_EDITCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
    return TRUE;
}

// Used by the Add button's update handler. The rules match what AddNewItem accepts.
BOOL COXHistoryCombo::CanAddNewItem() {
    CString text = CurrentText();
    return !text.IsEmpty() && !HoldsSeparator(text);
}

BOOL COXHistoryCombo::CanDeleteItem() { return GetCurSel() != CB_ERR; }

BOOL COXHistoryCombo::CanBrowseFile() { return TRUE; }

// The combo's own commands are updated against the combo using the caller's flag. Any other button
// is updated against the parent and disabled if the parent does not handle it.
void COXHistoryCombo::UpdateToolbarButtons(BOOL bDisableIfNoHandler) {
    if (!m_pToolbar || !::IsWindow(m_pToolbar->m_hWnd))
        return;
    CWnd* pParent = GetParent();
    for (int i = 0; i < m_pToolbar->GetCount(); i++) {
        UINT nID = 0, nStyle = 0;
        int iImage = 0;
        m_pToolbar->GetButtonInfo(i, nID, nStyle, iImage);
        if (nStyle & TBBS_SEPARATOR)
            continue;
        CHistoryButtonCmdUI state(*m_pToolbar, i);
        state.m_nID = nID;
        state.m_nIndexMax = static_cast<UINT>(m_pToolbar->GetCount());
        if (IsOwnCommand(nID))
            state.DoUpdate(this, bDisableIfNoHandler);
        else if (pParent)
            state.DoUpdate(pParent, TRUE);
    }
}

// Runs for a combo made from a dialog template, where OnCreate is not reached.
void COXHistoryCombo::PreSubclassWindow() {
    CComboBox::PreSubclassWindow();
    // A combo made by a dialog template gets its bar here; one made by Create in OnCreate.
    if (GetParent() && m_pToolbar && !::IsWindow(m_pToolbar->m_hWnd))
        CreateToolbar(GetParent());
}

// Clicks on the bar come here after TB_SETPARENT. The combo's own commands fall through to its
// message map.
BOOL COXHistoryCombo::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The parent's own commands on the bar are the parent's business.
    UINT nID = LOWORD(wParam);
    if (m_pToolbar && lParam && reinterpret_cast<HWND>(lParam) == m_pToolbar->m_hWnd && !IsOwnCommand(nID)) {
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, nID, lParam);
        return TRUE;
    }
    return CComboBox::OnCommand(wParam, lParam);
}

// A combo made with Create gets its bar here, once its own window exists.
int COXHistoryCombo::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_pToolbar && !::IsWindow(m_pToolbar->m_hWnd))
        CreateToolbar(GetParent());
    return 0;
}

// The new, windowless bar object lets the combo be created or subclassed again with a fresh bar.
void COXHistoryCombo::OnDestroy() {
    // Saved while the list and the edit still hold their texts.
    if (m_bAutoPersistent)
        SaveContents(m_sValueName, m_sCompany, m_sApplication, HKEY_CURRENT_USER, TRUE);
    CComboBox::OnDestroy();
    if (m_pToolbar && ::IsWindow(m_pToolbar->m_hWnd))
        m_pToolbar->DestroyWindow();
    delete m_pToolbar;
    m_pToolbar = new CHistoryToolBar(this);
}

// wParam is the flag for disabling buttons that have no handler. A hidden bar is not updated.
LRESULT COXHistoryCombo::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (m_pToolbar && ::IsWindow(m_pToolbar->m_hWnd) && m_pToolbar->IsWindowVisible())
        UpdateToolbarButtons(static_cast<BOOL>(wParam));
    return 0;
}

// The bar follows each move or resize of the combo.
void COXHistoryCombo::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
    if (m_pToolbar && ::IsWindow(m_pToolbar->m_hWnd))
        PositionToolbar(m_eToolbarPosition, m_bUseGap);
    CComboBox::OnWindowPosChanged(lpwndpos);
}

// Clears the edit's selection highlight and keeps the bar's enabled state the same as the combo's.
void COXHistoryCombo::OnEnable(BOOL bEnable) {
    CComboBox::OnEnable(bEnable);
    SetEditSel(0, 0);
    if (m_pToolbar && ::IsWindow(m_pToolbar->m_hWnd))
        m_pToolbar->EnableWindow(bEnable);
}

// The string resource for a button's id is expected to read "prompt\ntip\n...". The tip is the
// part between the first and second newlines, so "Adds the text\nAdd" gives "Add". A string with
// no newline gives an empty tip. The tip is copied to at most 79 characters plus a NUL, and the
// tooltip window is raised above the bar.
BOOL COXHistoryCombo::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pInfo = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    UINT_PTR nID = pNMHDR->idFrom;
    if (pInfo->uFlags & TTF_IDISHWND)
        nID = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(nID)));
    if (nID == 0)
        return FALSE;
    CString full;
    if (!full.LoadString(static_cast<UINT>(nID)))
        return FALSE;
    full = full.Left(kTipStringSize);
    int newline = full.Find('\n');
    CString tip = newline < 0 ? CString() : full.Mid(newline + 1);
    newline = tip.Find('\n');
    if (newline >= 0)
        tip = tip.Left(newline);
    lstrcpynA(pInfo->szText, tip, kTipTextSize);
    ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
    *pResult = 0;
    return TRUE;
}

// The button handlers call the public operations with their default arguments.
void COXHistoryCombo::OnHistoryAdd() { AddNewItem(nullptr); }
void COXHistoryCombo::OnHistoryDelete() { DeleteHistoryItem(-1); }
void COXHistoryCombo::OnHistoryBrowse() { BrowseFile(); }
void COXHistoryCombo::OnHistoryReserved() {}

// Each button is enabled only while its operation is possible and the combo itself is enabled.
void COXHistoryCombo::OnUpdateHistoryAdd(CCmdUI* pCmdUI) { pCmdUI->Enable(CanAddNewItem() && IsWindowEnabled()); }
void COXHistoryCombo::OnUpdateHistoryDelete(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CanDeleteItem() && IsWindowEnabled());
}
void COXHistoryCombo::OnUpdateHistoryBrowse(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CanBrowseFile() && IsWindowEnabled());
}
// Both reserved buttons are always disabled, and their commands do nothing.
void COXHistoryCombo::OnUpdateHistoryReserved(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
