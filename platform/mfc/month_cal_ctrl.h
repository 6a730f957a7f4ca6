// The month calendar's wrapper: selection, limits, shown months and day states.
// Like every wrapper it keeps no state beyond the window handle (and views of windows
// it does not own); each call becomes the control's message. CWnd's general Create stays
// callable beside the wrapper's own, which fills in the class name.
#pragma once

#include "platform/controls/month_calendar.h"
#include "platform/core/ctime.h"
#include "platform/core/oledatetime.h"
#include "platform/mfc/wnd.h"

// The month calendar. Dates go in and out as SYSTEMTIME, COleDateTime or CTime; a CTime
// cannot hold dates before 1970, so those overloads answer FALSE for them.
class CMonthCalCtrl : public CWnd {
    DECLARE_DYNAMIC(CMonthCalCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Placed at `pt` and sized to show one month.
    BOOL Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID);

    BOOL GetCurSel(COleDateTime& refDateTime) const;
    BOOL GetCurSel(CTime& refDateTime) const;
    BOOL GetCurSel(LPSYSTEMTIME pDateTime) const;
    BOOL SetCurSel(const COleDateTime& refDateTime);
    BOOL SetCurSel(const CTime& refDateTime);
    BOOL SetCurSel(const LPSYSTEMTIME pDateTime);

    BOOL GetToday(COleDateTime& refDateTime) const;
    BOOL GetToday(CTime& refDateTime) const;
    BOOL GetToday(LPSYSTEMTIME pDateTime) const;
    // A null pointer gives today back to the clock.
    void SetToday(const COleDateTime& refDateTime);
    void SetToday(const CTime* pDateTime);
    void SetToday(const LPSYSTEMTIME pDateTime);

    // The limits that are set, as GDTR_MIN | GDTR_MAX; only those are written.
    DWORD GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const;
    DWORD GetRange(CTime* pMinRange, CTime* pMaxRange) const;
    DWORD GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const;
    // A null pointer leaves that side open.
    BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
    BOOL SetRange(const CTime* pMinRange, const CTime* pMaxRange);
    BOOL SetRange(const LPSYSTEMTIME pMinRange, const LPSYSTEMTIME pMaxRange);

    BOOL GetSelRange(COleDateTime& refMinRange, COleDateTime& refMaxRange) const;
    BOOL GetSelRange(CTime& refMinRange, CTime& refMaxRange) const;
    BOOL GetSelRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const;
    BOOL SetSelRange(const COleDateTime& pMinRange, const COleDateTime& pMaxRange);
    BOOL SetSelRange(const CTime& pMinRange, const CTime& pMaxRange);
    BOOL SetSelRange(const LPSYSTEMTIME pMinRange, const LPSYSTEMTIME pMaxRange);
    int GetMaxSelCount() const;
    BOOL SetMaxSelCount(int nMax);

    BOOL GetMinReqRect(RECT* pRect) const;
    // Sizes the window so that one month shows whole, borders included.
    BOOL SizeMinReq(BOOL bRepaint = TRUE);
    // 0 = Monday ... 6 = Sunday; *pbLocal becomes nonzero when it differs from the locale's.
    int GetFirstDayOfWeek(BOOL* pbLocal = nullptr) const;
    // iDay -1 goes back to the locale's. Nonzero when the old day differed from the locale's.
    BOOL SetFirstDayOfWeek(int iDay, int* lpnOld = nullptr);
    COLORREF GetColor(int nRegion) const;
    COLORREF SetColor(int nRegion, COLORREF ref);
    DWORD HitTest(PMCHITTESTINFO pMCHitTest);
    int GetMonthRange(COleDateTime& refMinRange, COleDateTime& refMaxRange, DWORD dwFlags) const;
    int GetMonthRange(CTime& refMinRange, CTime& refMaxRange, DWORD dwFlags) const;
    int GetMonthRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange, DWORD dwFlags) const;
    BOOL SetDayState(int nMonths, LPMONTHDAYSTATE pStates);
};
