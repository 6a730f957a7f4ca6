// A masked edit for an IPv4 address in dotted form: four fields of three digits. Callers
// exchange the address as an ordinary dotted string, without the filler blanks shown.
#pragma once

#include "toolkit/edits/masked_edit.h"

class COXIPEdit : public COXMaskedEdit {
    DECLARE_DYNCREATE(COXIPEdit)
public:
    COXIPEdit();

    CString GetText() const override;
    void SetText(LPCTSTR pszText) override;

    virtual BOOL IsValidAddress(LPCTSTR pszText) const;
    virtual CString GetInvalidAddressText() const;

    static BOOL IsEmptyAddress(LPCTSTR pszText);
    // TRUE with the four fields set for exactly four fields of one to three digits,
    // each 0 to 255.
    static BOOL ParseAddress(LPCTSTR pszText, BYTE& b1, BYTE& b2, BYTE& b3, BYTE& b4);
};
