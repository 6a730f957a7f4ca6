// A masked date edit with a drop-down month calendar. A format of the letters D, M and Y
// (DD.MM.YYYY) is both the edit's mask and how a date is written and read back.
#pragma once

#include "afxcmn.h"
#include "platform/core/oledatetime.h"
#include "toolkit/edits/drop_edit.h"
#include "toolkit/edits/masked_edit.h"

class COXMonthCalPopup : public CMonthCalCtrl {
public:
    // Shows the month calendar at rect (fitted onto the monitor) and runs until a date
    // is chosen (TRUE, *pDate set) or the pick is cancelled.
    BOOL Pick(CRect rect, COleDateTime* pDate);
};

class COXCalendarEdit : public COXDropEdit<COXMaskedEdit> {
    DECLARE_DYNCREATE(COXCalendarEdit)
public:
    COXCalendarEdit() = default;
    explicit COXCalendarEdit(LPCTSTR pszFormat) { SetDateFormat(pszFormat); }

    void SetDateFormat(LPCTSTR pszFormat);
    const CString& GetDateFormat() const { return m_sFormat; }
    CString FormatDate(const COleDateTime& date) const;
    COleDateTime ParseDate(LPCTSTR pszText) const;
    BOOL IsEmptyDateText(LPCTSTR pszText) const;

    CString GetText() const override;
    void SetText(LPCTSTR pszText) override;
    void OnDropButton() override;
    BOOL InitializeDropEdit() override;
    virtual BOOL IsValidDateText(LPCTSTR pszText) const;
    virtual CString GetInvalidDateText() const { return _T("<bad date>"); }

    COXMonthCalPopup m_popup;

protected:
    CString m_sFormat;
};
