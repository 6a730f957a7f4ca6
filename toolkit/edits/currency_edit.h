// The toolkit's currency edit: the numeric edit for amounts of money, read with the
// locale's currency settings; the "$" of its formats stands for the currency name.
#pragma once

#include "toolkit/edits/numeric_edit.h"

class COXCurrencyEdit : public COXNumericEdit {
    DECLARE_DYNCREATE(COXCurrencyEdit)
public:
    COXCurrencyEdit();

    CString GetCurrencyName() const { return m_sCurrencyName; }
    BOOL SetCurrencyName(LPCTSTR pszName);

    BOOL LoadLocaleSettings() override;
    void AdjustLiterals() override;
    // A currency format needs both "1.1" and "$".
    BOOL SetPositiveFormat(LPCTSTR pszFormat) override;
    BOOL SetNegativeFormat(LPCTSTR pszFormat) override;

protected:
    CString m_sCurrencyName = "$";
    CString m_sLocaleCurrencyName = "$";
};
