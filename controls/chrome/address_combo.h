// The combo box in which the user types the address of the site to crawl; its list
// offers the addresses the user typed into the system's web browser.
#pragma once

#include "afxwin.h"

class CAddressCombo : public CComboBox {
public:
    CAddressCombo();
    ~CAddressCombo() override;

    // Adds the typed addresses in the order the registry gives them. The error of
    // opening the key when that fails, else the result of closing it.
    LONG LoadTypedUrls();
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()

    CFont m_font;
};
