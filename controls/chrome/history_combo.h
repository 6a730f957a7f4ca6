// A combo box that keeps a most-recently-used list: a new entry goes to the top, a
// duplicate moves there instead, and the list is cut to a maximum. The list can be
// saved to and cleared from the profile, archived, and filled from or joined into text.
#pragma once

#include "afxwin.h"

class CHistoryCombo : public CComboBox {
    DECLARE_DYNCREATE(CHistoryCombo)
public:
    explicit CHistoryCombo(BOOL bAllowSortStyle = FALSE);
    ~CHistoryCombo() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    int AddString(LPCTSTR lpszString);
    void StoreValue(BOOL bIgnoreIfEmpty = TRUE);
    void SetMaxHistoryItems(int nMaxItems);
    int GetMaxHistoryItems() const { return m_nMaxHistoryItems; }
    CString LoadHistory(const CStringArray& sHistory, BOOL bSelectFirst = TRUE);
    void LoadHistory(LPCTSTR lpszHistory, LPCTSTR lpszSelect = nullptr, LPCTSTR lpszSeparators = nullptr);
    CString GetHistoryString(BOOL bAddCurrentItem = FALSE, LPCTSTR lpszSeparator = nullptr);
    // Where SaveHistory and ClearHistory keep the list in the profile.
    void SetHistoryProfile(LPCTSTR lpszSection, LPCTSTR lpszKeyPrefix, LPCTSTR lpszKeyCurItem = nullptr,
                           BOOL bSaveCurrent = TRUE);
    void SaveHistory(BOOL bAddCurrentItemToHistory = TRUE);
    void ClearHistory(BOOL bDeleteRegistryEntries = TRUE);
    void Serialize(CArchive& ar) override;

protected:
    CString CurrentKey() const;
    CString EntryKey(int nIndex) const;
    BOOL EntryExists(int nIndex) const;
    void SelectOrShow(const CString& text);

    CString m_sSection;
    CString m_sKeyPrefix;
    CString m_sKeyCurItem;
    BOOL m_bSaveRestoreLastCurrent = TRUE;
    int m_nMaxHistoryItems = 10;
    BOOL m_bAllowSortStyle;
};
