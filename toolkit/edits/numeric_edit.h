// The toolkit's numeric edit: one decimal number typed in the user's locale. The digits
// and separators are the input data; the sign is a flag shown through the literals, built
// from a positive and a negative format in which "1.1" stands for the number.
#pragma once

#include "toolkit/edits/extended_edit.h"

class CDataExchange;

class COXNumericEdit : public COXEdit {
    DECLARE_DYNCREATE(COXNumericEdit)
public:
    COXNumericEdit();

    TCHAR GetGroupSeparator() const { return m_chGroupSeparator; }
    int GetGroupLength() const { return m_nGroupLength; }
    TCHAR GetDecimalSeparator() const { return m_chDecimalSeparator; }
    BOOL GetLeadingZero() const { return m_bLeadingZero; }
    int GetDecimalDigitCount() const { return m_nDecimalDigitCount; }
    int GetMaxIntegerDigits() const { return m_nMaxIntegerDigits; }
    CString GetNegativeFormat() const { return m_sNegativeFormat; }
    CString GetPositiveFormat() const { return m_sPositiveFormat; }
    COLORREF GetNegativeTextColor() const { return m_clrNegativeText; }
    BOOL IsNegative() const { return m_bNegative; }
    double GetValue() const { return m_dValue; }

    BOOL SetGroupSeparator(TCHAR ch);
    BOOL SetGroupLength(int nLength);
    BOOL SetDecimalSeparator(TCHAR ch);
    BOOL SetLeadingZero(BOOL bLeadingZero);
    BOOL SetDecimalDigitCount(int nCount);
    BOOL SetMaxIntegerDigits(int nCount);
    void SetNegativeTextColor(COLORREF clr, BOOL bRedraw = TRUE);
    // FALSE, the shown number kept, when the value has more integer digits than allowed.
    BOOL SetValue(double dValue);

    CString GetInputData() const override;
    BOOL LoadLocaleSettings() override;
    int NormalizeInput() override;
    void DeleteContents() override;
    BOOL IsInputPosition(int nPos) const override;
    int DeleteRange(int& nStart, int& nEnd) override;
    int InsertAt(int nPos, TCHAR ch) override;
    int ReplaceAt(int nPos, TCHAR ch) override;

    virtual BOOL SetPositiveFormat(LPCTSTR pszFormat);
    virtual BOOL SetNegativeFormat(LPCTSTR pszFormat);
    // Returns by how many characters the prefix grew.
    virtual int SetNegative(BOOL bNegative);
    virtual int InsertAt(int nPos, TCHAR ch, BOOL bReplace);

    // The "." key stands for the decimal separator, whatever it is.
    BOOL m_bAcceptPeriod = TRUE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    // Sets one format setting and shows the number anew with it.
    template <class T>
    BOOL Reformat(T& field, T value);
    int FindDecimalSeparator() const;
    void SplitMask(CString& prefix, CString& suffix) const;
    CString CurrentFormat() const { return m_bNegative ? m_sNegativeFormat : m_sPositiveFormat; }

    TCHAR m_chGroupSeparator = ',';
    int m_nGroupLength = 3;
    TCHAR m_chDecimalSeparator = '.';
    BOOL m_bLeadingZero = TRUE;
    int m_nDecimalDigitCount = 2;
    int m_nMaxIntegerDigits = -1;
    CString m_sNegativeFormat = "-1.1";
    CString m_sPositiveFormat = "1.1";
    COLORREF m_clrNegativeText;
    double m_dValue = 0;
    BOOL m_bNegative = FALSE;

    // The locale's values, so that a setting the program changed stays its own.
    TCHAR m_chLocaleGroupSeparator = ',';
    int m_nLocaleGroupLength = 3;
    TCHAR m_chLocaleDecimalSeparator = '.';
    BOOL m_bLocaleLeadingZero = TRUE;
    int m_nLocaleDecimalDigitCount = 2;
    int m_nLocaleMaxIntegerDigits = -1;
    CString m_sLocaleNegativeFormat = "-1.1";
    CString m_sLocalePositiveFormat = "1.1";
};

void DDX_NumericEdit(CDataExchange* pDX, int nIDC, int& value);
void DDX_NumericEdit(CDataExchange* pDX, int nIDC, double& value);
void DDX_NumericEdit(CDataExchange* pDX, int nIDC, float& value);

namespace numeric_edit_detail {

// The locale's text for one setting; false when the locale has none.
bool ReadLocale(LCTYPE type, CString& text);
// A setting follows the locale only while it still holds the locale's last value.
void FollowLocale(LCTYPE type, TCHAR& current, TCHAR& locale);
void FollowLocale(LCTYPE type, int& current, int& locale);
void FollowLocale(LCTYPE type, CString& current, CString& locale, const char* const* formats, int count);
void FollowGrouping(LCTYPE type, int& current, int& locale);

}  // namespace numeric_edit_detail
