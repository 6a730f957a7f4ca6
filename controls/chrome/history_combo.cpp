/*
 * Keeps a combo box as a most-recently-used list. AddString is the one path that trims, moves a
 * repeat to the top and cuts the list to m_nMaxHistoryItems. StoreValue feeds it the window text,
 * and SaveHistory, GetHistoryString and Serialize call StoreValue first when asked. The loaders,
 * both LoadHistory forms and Serialize, fill through CComboBox::AddString and so skip that
 * trimming, dedupe and limit. The profile methods need SetHistoryProfile first: with no section,
 * SaveHistory and ClearHistory write nothing to the profile.
 */
#include "controls/chrome/history_combo.h"

#include <algorithm>

namespace {

constexpr int kProfileEntryLimit = 1000;
// Default for profile reads: getting it back means the key is absent, which is how EntryExists
// finds the first unused index.
constexpr const char* kMissing = "\x01<missing>\x01";

}  // namespace

IMPLEMENT_DYNCREATE(CHistoryCombo, CComboBox)

CHistoryCombo::CHistoryCombo(BOOL bAllowSortStyle) : m_bAllowSortStyle(bAllowSortStyle) {}

CHistoryCombo::~CHistoryCombo() = default;

BOOL CHistoryCombo::PreCreateWindow(CREATESTRUCT& cs) {
    // Entries keep the order in which they were used.
    if (!m_bAllowSortStyle)
        cs.style &= ~static_cast<LONG>(CBS_SORT);
    return CComboBox::PreCreateWindow(cs);
}

int CHistoryCombo::AddString(LPCTSTR lpszString) {
    CString text = lpszString ? lpszString : "";
    text.TrimLeft();
    text.TrimRight();
    // The entry is inserted first, then the search starts after index 0. FindStringExact wraps
    // round, so with no older copy it finds the new entry itself at 0, which the > 0 test ignores.
    // An older copy at, say, 4 is deleted and the new entry stays on top. The match ignores case.
    const int index = InsertString(0, text);
    const int duplicate = FindStringExact(0, text);
    if (duplicate > 0)
        DeleteString(static_cast<UINT>(duplicate));
    // Drops the entry at the limit until the count fits: with a limit of 10 and 11 entries, index
    // 10, the oldest, goes.
    while (GetCount() > m_nMaxHistoryItems && GetCount() > 0)
        DeleteString(static_cast<UINT>(m_nMaxHistoryItems));
    SetCurSel(index);
    return index;
}

void CHistoryCombo::StoreValue(BOOL bIgnoreIfEmpty) {
    CString text;
    GetWindowText(text);
    if (bIgnoreIfEmpty && text.IsEmpty())
        return;
    AddString(text);
}

void CHistoryCombo::SetMaxHistoryItems(int nMaxItems) {
    m_nMaxHistoryItems = nMaxItems;
    // The window check lets the limit be set before the control exists; the list is then cut on
    // the next AddString.
    while (GetSafeHwnd() && GetCount() > nMaxItems && GetCount() > 0)
        DeleteString(static_cast<UINT>(nMaxItems));
}

CString CHistoryCombo::LoadHistory(const CStringArray& sHistory, BOOL bSelectFirst) {
    ResetContent();
    for (INT_PTR i = 0; i < sHistory.GetSize(); ++i)
        CComboBox::AddString(sHistory[i]);
    if (bSelectFirst)
        SetCurSel(0);
    CString text;
    GetWindowText(text);
    return text;
}

void CHistoryCombo::SelectOrShow(const CString& text) {
    const int found = FindStringExact(-1, text);
    if (found != CB_ERR)
        SetCurSel(found);
    else if (GetStyle() & CBS_DROPDOWN)
        SetWindowText(text);
    else
        SetCurSel(-1);
}

void CHistoryCombo::LoadHistory(LPCTSTR lpszHistory, LPCTSTR lpszSelect, LPCTSTR lpszSeparators) {
    CString history = lpszHistory ? lpszHistory : "";
    if (history.IsEmpty())
        return;
    ResetContent();
    const CString separators = lpszSeparators && *lpszSeparators ? lpszSeparators : "\r\n";
    int start = 0;
    // Example with "a\r\nb": "a" is taken from 0 to 1; the piece from 2 to 2 is empty and skipped;
    // "b" is taken from 3 to 4; start then becomes 5 and the loop ends.
    while (start <= history.GetLength()) {
        int end = start;
        while (end < history.GetLength() && separators.Find(history[end]) == -1)
            ++end;
        // Empty pieces between adjacent separators, or at either end, add nothing.
        if (end > start)
            CComboBox::AddString(history.Mid(start, end - start));
        start = end + 1;
    }
    if (lpszSelect && *lpszSelect)
        SelectOrShow(lpszSelect);
}

CString CHistoryCombo::GetHistoryString(BOOL bAddCurrentItem, LPCTSTR lpszSeparator) {
    if (bAddCurrentItem)
        StoreValue(TRUE);
    const CString separator = lpszSeparator ? lpszSeparator : "\r\n";
    CString joined;
    // Items are joined in list order, with the separator only between them, so an empty list gives
    // an empty string.
    for (int i = 0; i < GetCount(); ++i) {
        CString item;
        GetLBText(i, item);
        if (i)
            joined += separator;
        joined += item;
    }
    return joined;
}

void CHistoryCombo::SetHistoryProfile(LPCTSTR lpszSection, LPCTSTR lpszKeyPrefix, LPCTSTR lpszKeyCurItem,
                                      BOOL bSaveCurrent) {
    m_sSection = lpszSection ? lpszSection : "";
    m_sKeyPrefix = lpszKeyPrefix ? lpszKeyPrefix : "";
    m_sKeyCurItem = lpszKeyCurItem ? lpszKeyCurItem : "";
    m_bSaveRestoreLastCurrent = bSaveCurrent;
}

// The key order for the current text is the own key, then the bare prefix, then "Last". Prefix
// "File" alone stores it under "File", apart from the entries "File0" and up.
CString CHistoryCombo::CurrentKey() const {
    if (!m_sKeyCurItem.IsEmpty())
        return m_sKeyCurItem;
    if (!m_sKeyPrefix.IsEmpty())
        return m_sKeyPrefix;
    return "Last";
}

CString CHistoryCombo::EntryKey(int nIndex) const {
    CString key;
    // For example, prefix "File" with index 3 gives the key "File3".
    key.Format("%s%d", static_cast<LPCTSTR>(m_sKeyPrefix), nIndex);
    return key;
}

BOOL CHistoryCombo::EntryExists(int nIndex) const {
    return AfxGetApp()->GetProfileString(m_sSection, EntryKey(nIndex), kMissing) != kMissing;
}

void CHistoryCombo::SaveHistory(BOOL bAddCurrentItemToHistory) {
    if (m_sSection.IsEmpty() || !AfxGetApp())
        return;
    if (bAddCurrentItemToHistory)
        StoreValue(TRUE);
    CWinApp* app = AfxGetApp();
    // At most the limit is written, even if the list holds more items.
    const int count = std::min(GetCount(), m_nMaxHistoryItems);
    int index = 0;
    for (; index < count; ++index) {
        CString item;
        GetLBText(index, item);
        app->WriteProfileString(m_sSection, EntryKey(index), item);
    }
    // Older entries beyond the list go, up to the first gap.
    for (; index < kProfileEntryLimit - 1 && EntryExists(index); ++index)
        app->WriteProfileString(m_sSection, EntryKey(index), nullptr);
    if (m_bSaveRestoreLastCurrent) {
        CString text;
        GetWindowText(text);
        app->WriteProfileString(m_sSection, CurrentKey(), text);
    }
}

void CHistoryCombo::ClearHistory(BOOL bDeleteRegistryEntries) {
    ResetContent();
    if (!bDeleteRegistryEntries || m_sSection.IsEmpty() || !AfxGetApp())
        return;
    CWinApp* app = AfxGetApp();
    // Index keys are removed from 0 up to the first missing one, then the key of the current text.
    for (int index = 0; index < kProfileEntryLimit && EntryExists(index); ++index)
        app->WriteProfileString(m_sSection, EntryKey(index), nullptr);
    app->WriteProfileString(m_sSection, CurrentKey(), nullptr);
}

void CHistoryCombo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        StoreValue(TRUE);
        // The count is written as a WORD, so the loading branch reads a WORD back.
        ar << static_cast<WORD>(GetCount());
        for (int i = 0; i < GetCount(); ++i) {
            CString item;
            GetLBText(i, item);
            ar << item;
        }
        CString text;
        GetWindowText(text);
        ar << text;
        return;
    }
    ResetContent();
    WORD count = 0;
    ar >> count;
    for (WORD i = 0; i < count; ++i) {
        CString item;
        ar >> item;
        CComboBox::AddString(item);
    }
    CString text;
    ar >> text;
    // The saved text is selected if it is in the list; otherwise it is shown as text or the
    // selection is cleared.
    SelectOrShow(text);
}
