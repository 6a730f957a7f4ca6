// A date field: an edit for the date text and, while it has the focus, a drop-down
// arrow; a click drops a month grid with month arrows, today and none buttons.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include "platform/core/oledatetime.h"

// The popup's message that ends a pick: wParam TRUE when a date (or no date) was picked.
constexpr UINT WM_OX_CALENDAR_END = WM_USER + 10;

class COXCalendarPopup : public CWnd {
public:
    COXCalendarPopup();
    ~COXCalendarPopup() override;

    using CWnd::Create;
    BOOL Create(CWnd* pOwner);
    BOOL Pick(COleDateTime* pDate, const COleDateTime* pMin, const COleDateTime* pMax, CRect rectOwner);

    // 0 Monday to 6 Sunday.
    void SetFirstDayOfWeekIndex(int nIndex) { m_nFirstDayOfWeek = nIndex; }
    // The first of the 42 days the grid shows for a month.
    COleDateTime FirstShownDay(const COleDateTime& month) const;
    // The weekday initials as the grid's header row shows them, from the first column.
    CString WeekdayInitials() const;
    // The grid cell under a client point, or -1 (outside, or a day outside the bounds).
    int HitTest(CPoint point) const;
    CRect CellRect(int nCell) const;
    const CString& GetNoneText() const { return m_sNoneText; }

    CButton m_btnToday;
    CButton m_btnNone;

protected:
    BOOL IsMonthAllowed(const COleDateTime& month) const;
    void MoveMonth(int nDirection);
    COleDateTime CellDate(int nCell) const;
    void SetSelected(const COleDateTime& date);
    void Layout();
    void EndPick(BOOL bResult);

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_nPressed = 0;
    CButton m_btnTitle;
    CString m_sNoneText;
    CRect m_rectGrid;
    CString m_sTodayText;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nButtonHeight = 0;  // the title row's and the today and none buttons'
    CFont m_font;
    CRect m_rectRight;
    CRect m_rectLeft;
    COleDateTime m_datePicked;
    COleDateTime m_dateToday;
    int m_nFirstDayOfWeek = 0;
    COleDateTime m_dateSelected;
    COleDateTime m_dateMax;
    COleDateTime m_dateMin;
    COleDateTime m_dateMonth;
    int m_nRepeating = 0;
    CWnd* m_pOwner = nullptr;
};

class COXCalendar : public CWnd {
public:
    COXCalendar();
    ~COXCalendar() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    COleDateTime GetDate();
    BOOL SetDate(const COleDateTime& date);
    BOOL SetRange(const COleDateTime& dateMin, const COleDateTime& dateMax);
    void GetRange(COleDateTime& dateMax, COleDateTime& dateMin) const;
    // 0 Sunday to 6 Saturday.
    BOOL SetFirstDayOfWeek(int nDay);
    int GetFirstDayOfWeek() const { return (m_nFirstDayOfWeek + 1) % 7; }
    void SetFormat(LPCTSTR pszFormat) { m_sFormat = pszFormat; }

    virtual CString GetDateText();

    CEdit m_edit;
    COXCalendarPopup m_popup;

protected:
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Initialize();
    void Clamp();
    void Notify(UINT nCode);
    void ShowButton(BOOL bShow);

    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CFont m_font;
    COleDateTime m_date;
    COleDateTime m_dateMax;
    COleDateTime m_dateMin;
    int m_nFirstDayOfWeek = 0;
    HCURSOR m_hCursor = nullptr;
    BOOL m_bButtonShown = FALSE;
    int m_nButtonWidth = 0;
    CString m_sFormat;
};
