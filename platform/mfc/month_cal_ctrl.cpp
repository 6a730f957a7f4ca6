/*
 * Wraps the month-calendar common control. Each date accessor comes in COleDateTime, CTime and
 * SYSTEMTIME forms; the first two convert through SYSTEMTIME with the helpers below and send the
 * same MCM_ message as the SYSTEMTIME form. Ranges travel as a two-element SYSTEMTIME array,
 * minimum first, and GDTR_MIN and GDTR_MAX say which half is set. A failed conversion makes the
 * call return FALSE or leaves the caller's value as it was, instead of sending or storing a bad
 * date. Create registers the common control classes before making the window.
 */
#include "platform/mfc/month_cal_ctrl.h"

#include <cstdint>
#include <ctime>

#include "platform/core/time_api.h"
#include "platform/mfc/control_wrapper_support.h"
#include "platform/mfc/defer_register.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

namespace {

// The calendar works in whole days: the time of day goes in as it is and comes back as
// it went in, but these conversions are about dates.
bool SystemTimeFrom(const COleDateTime& value, SYSTEMTIME* out) {
    // An invalid or null COleDateTime is refused before conversion.
    return value.GetStatus() == COleDateTime::valid && value.GetAsSystemTime(*out);
}

bool SystemTimeFrom(const CTime& value, SYSTEMTIME* out) { return value.GetAsSystemTime(*out); }

bool AssignFrom(const SYSTEMTIME& t, COleDateTime* out) {
    // The constructor validates the fields; an out-of-range date leaves *out untouched and returns
    // false.
    COleDateTime value(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    if (value.GetStatus() != COleDateTime::valid)
        return false;
    *out = value;
    return true;
}

// Dates a CTime cannot hold are refused instead of thrown about.
bool AssignFrom(const SYSTEMTIME& t, CTime* out) {
    // A 1969 year passes this check, but a local time that falls before the epoch gives negative
    // seconds and is refused below.
    if (t.wYear < 1969 || t.wYear > 3000)
        return false;
    // std::tm counts years from 1900 and months from 0, so 15 March 2024 becomes tm_year 124,
    // tm_mon 2 and tm_mday 15.
    std::tm parts{};
    parts.tm_year = t.wYear - 1900;
    parts.tm_mon = t.wMonth - 1;
    parts.tm_mday = t.wDay;
    parts.tm_hour = t.wHour;
    parts.tm_min = t.wMinute;
    parts.tm_sec = t.wSecond;
    parts.tm_isdst = -1;
    std::int64_t seconds = corvale::LocalPartsToSeconds(parts);
    if (seconds < 0)
        return false;
    *out = CTime(static_cast<__time64_t>(seconds));
    return true;
}

template <typename Value>
BOOL SetLimits(CMonthCalCtrl& ctrl, const Value* pMin, const Value* pMax) {
    // Each limit is converted only if given, and a limit that fails to convert refuses the whole
    // call. Example: pMin set and pMax null gives flags GDTR_MIN alone, with range[1] left zeroed;
    // only the flag tells the control which half to use.
    SYSTEMTIME range[2] = {};
    WPARAM flags = 0;
    if (pMin != nullptr) {
        if (!SystemTimeFrom(*pMin, &range[0]))
            return FALSE;
        flags |= GDTR_MIN;
    }
    if (pMax != nullptr) {
        if (!SystemTimeFrom(*pMax, &range[1]))
            return FALSE;
        flags |= GDTR_MAX;
    }
    return static_cast<BOOL>(ctrl.SendMessage(MCM_SETRANGE, flags, AsParam(range)));
}

template <typename Value>
DWORD ReadLimits(const CMonthCalCtrl& ctrl, Value* pMin, Value* pMax) {
    SYSTEMTIME range[2] = {};
    // The returned flags say which limits the control holds. An output is written only when its
    // flag is set and its date converts; otherwise it keeps its prior value.
    DWORD flags = static_cast<DWORD>(ctrl.SendMessage(MCM_GETRANGE, 0, AsParam(range)));
    if (pMin != nullptr && (flags & GDTR_MIN))
        AssignFrom(range[0], pMin);
    if (pMax != nullptr && (flags & GDTR_MAX))
        AssignFrom(range[1], pMax);
    return flags;
}

template <typename Value>
BOOL ReadPair(const CMonthCalCtrl& ctrl, UINT message, WPARAM wParam, Value& first, Value& last) {
    SYSTEMTIME range[2] = {};
    // Converts into copies, so a failure leaves both caller values untouched; both are written
    // only when both convert.
    if (!ctrl.SendMessage(message, wParam, AsParam(range)))
        return FALSE;
    Value a = first;
    Value b = last;
    if (!AssignFrom(range[0], &a) || !AssignFrom(range[1], &b))
        return FALSE;
    first = a;
    last = b;
    return TRUE;
}

template <typename Value>
BOOL ReadOne(const CMonthCalCtrl& ctrl, UINT message, Value& out) {
    SYSTEMTIME t{};
    if (!ctrl.SendMessage(message, 0, AsParam(&t)))
        return FALSE;
    // A date from the control that the type cannot hold gives FALSE and leaves out unchanged.
    return AssignFrom(t, &out) ? TRUE : FALSE;
}

template <typename Value>
int ReadMonthRange(const CMonthCalCtrl& ctrl, Value& first, Value& last, DWORD dwFlags) {
    SYSTEMTIME range[2] = {};
    // Returns the control's month count even when a conversion fails; that output then keeps its
    // prior value.
    int count = static_cast<int>(ctrl.SendMessage(MCM_GETMONTHRANGE, dwFlags, AsParam(range)));
    AssignFrom(range[0], &first);
    AssignFrom(range[1], &last);
    return count;
}

}  // namespace

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The common control classes must be registered before MONTHCAL_CLASS can be used.
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    return CWnd::Create(MONTHCAL_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CMonthCalCtrl::Create(DWORD dwStyle, const POINT& pt, CWnd* pParentWnd, UINT nID) {
    // Starts as an empty rectangle at pt, which SizeMinReq then grows to the control's minimum
    // size. If sizing fails, FALSE is returned but the window still exists.
    if (!Create(dwStyle, CRect(pt.x, pt.y, pt.x, pt.y), pParentWnd, nID))
        return FALSE;
    return SizeMinReq();
}

BOOL CMonthCalCtrl::GetCurSel(COleDateTime& refDateTime) const { return ReadOne(*this, MCM_GETCURSEL, refDateTime); }
BOOL CMonthCalCtrl::GetCurSel(CTime& refDateTime) const { return ReadOne(*this, MCM_GETCURSEL, refDateTime); }
BOOL CMonthCalCtrl::GetCurSel(LPSYSTEMTIME pDateTime) const {
    return static_cast<BOOL>(SendMessage(MCM_GETCURSEL, 0, AsParam(pDateTime)));
}
BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& refDateTime) {
    SYSTEMTIME t{};
    // A converted date goes through the SYSTEMTIME overload; a failed conversion sends nothing.
    return SystemTimeFrom(refDateTime, &t) ? SetCurSel(&t) : FALSE;
}
BOOL CMonthCalCtrl::SetCurSel(const CTime& refDateTime) {
    SYSTEMTIME t{};
    return SystemTimeFrom(refDateTime, &t) ? SetCurSel(&t) : FALSE;
}
BOOL CMonthCalCtrl::SetCurSel(const LPSYSTEMTIME pDateTime) {
    return static_cast<BOOL>(SendMessage(MCM_SETCURSEL, 0, AsParam(pDateTime)));
}

BOOL CMonthCalCtrl::GetToday(COleDateTime& refDateTime) const { return ReadOne(*this, MCM_GETTODAY, refDateTime); }
BOOL CMonthCalCtrl::GetToday(CTime& refDateTime) const { return ReadOne(*this, MCM_GETTODAY, refDateTime); }
BOOL CMonthCalCtrl::GetToday(LPSYSTEMTIME pDateTime) const {
    return static_cast<BOOL>(SendMessage(MCM_GETTODAY, 0, AsParam(pDateTime)));
}
void CMonthCalCtrl::SetToday(const COleDateTime& refDateTime) {
    SYSTEMTIME t{};
    // A date that cannot be converted leaves the control's today value as it was.
    if (SystemTimeFrom(refDateTime, &t))
        SetToday(&t);
}
void CMonthCalCtrl::SetToday(const CTime* pDateTime) {
    SYSTEMTIME t{};
    // Null sends a zero pointer in place of a date; a CTime that cannot be converted sends
    // nothing.
    if (pDateTime == nullptr)
        SendMessage(MCM_SETTODAY, 0, 0);
    else if (SystemTimeFrom(*pDateTime, &t))
        SetToday(&t);
}
void CMonthCalCtrl::SetToday(const LPSYSTEMTIME pDateTime) { SendMessage(MCM_SETTODAY, 0, AsParam(pDateTime)); }

DWORD CMonthCalCtrl::GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const {
    return ReadLimits(*this, pMinRange, pMaxRange);
}
DWORD CMonthCalCtrl::GetRange(CTime* pMinRange, CTime* pMaxRange) const {
    return ReadLimits(*this, pMinRange, pMaxRange);
}
DWORD CMonthCalCtrl::GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const {
    SYSTEMTIME range[2] = {};
    // Copies both halves whether or not their flags are set, so check the returned GDTR_MIN and
    // GDTR_MAX bits before reading an output.
    DWORD flags = static_cast<DWORD>(SendMessage(MCM_GETRANGE, 0, AsParam(range)));
    if (pMinRange != nullptr)
        *pMinRange = range[0];
    if (pMaxRange != nullptr)
        *pMaxRange = range[1];
    return flags;
}
BOOL CMonthCalCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange) {
    return SetLimits(*this, pMinRange, pMaxRange);
}
BOOL CMonthCalCtrl::SetRange(const CTime* pMinRange, const CTime* pMaxRange) {
    return SetLimits(*this, pMinRange, pMaxRange);
}
BOOL CMonthCalCtrl::SetRange(const LPSYSTEMTIME pMinRange, const LPSYSTEMTIME pMaxRange) {
    return SendDateRange(*this, MCM_SETRANGE, pMinRange, pMaxRange);
}

BOOL CMonthCalCtrl::GetSelRange(COleDateTime& refMinRange, COleDateTime& refMaxRange) const {
    return ReadPair(*this, MCM_GETSELRANGE, 0, refMinRange, refMaxRange);
}
BOOL CMonthCalCtrl::GetSelRange(CTime& refMinRange, CTime& refMaxRange) const {
    return ReadPair(*this, MCM_GETSELRANGE, 0, refMinRange, refMaxRange);
}
BOOL CMonthCalCtrl::GetSelRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const {
    SYSTEMTIME range[2] = {};
    // On failure both outputs stay unchanged.
    if (!SendMessage(MCM_GETSELRANGE, 0, AsParam(range)))
        return FALSE;
    if (pMinRange != nullptr)
        *pMinRange = range[0];
    if (pMaxRange != nullptr)
        *pMaxRange = range[1];
    return TRUE;
}
BOOL CMonthCalCtrl::SetSelRange(const COleDateTime& pMinRange, const COleDateTime& pMaxRange) {
    SYSTEMTIME range[2] = {};
    // Both ends must convert; otherwise nothing is sent.
    if (!SystemTimeFrom(pMinRange, &range[0]) || !SystemTimeFrom(pMaxRange, &range[1]))
        return FALSE;
    return SetSelRange(&range[0], &range[1]);
}
BOOL CMonthCalCtrl::SetSelRange(const CTime& pMinRange, const CTime& pMaxRange) {
    SYSTEMTIME range[2] = {};
    if (!SystemTimeFrom(pMinRange, &range[0]) || !SystemTimeFrom(pMaxRange, &range[1]))
        return FALSE;
    return SetSelRange(&range[0], &range[1]);
}
BOOL CMonthCalCtrl::SetSelRange(const LPSYSTEMTIME pMinRange, const LPSYSTEMTIME pMaxRange) {
    // Both ends are required. They are copied into one array because the message takes the pair as
    // a two-element array.
    if (pMinRange == nullptr || pMaxRange == nullptr)
        return FALSE;
    SYSTEMTIME range[2] = {*pMinRange, *pMaxRange};
    return static_cast<BOOL>(SendMessage(MCM_SETSELRANGE, 0, AsParam(range)));
}
int CMonthCalCtrl::GetMaxSelCount() const { return static_cast<int>(SendMessage(MCM_GETMAXSELCOUNT)); }
BOOL CMonthCalCtrl::SetMaxSelCount(int nMax) {
    return static_cast<BOOL>(SendMessage(MCM_SETMAXSELCOUNT, static_cast<WPARAM>(nMax)));
}

BOOL CMonthCalCtrl::GetMinReqRect(RECT* pRect) const {
    return static_cast<BOOL>(SendMessage(MCM_GETMINREQRECT, 0, AsParam(pRect)));
}
BOOL CMonthCalCtrl::SizeMinReq(BOOL bRepaint) {
    CRect rect;
    if (!GetMinReqRect(&rect))
        return FALSE;
    // The control measures its client area; the window adds its borders.
    AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
    // Only the size changes. For a 178x145 client with a one-pixel border on each side, the window
    // is set to 180x147; a FALSE bRepaint adds SWP_NOREDRAW.
    UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW);
    return SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), flags);
}
int CMonthCalCtrl::GetFirstDayOfWeek(BOOL* pbLocal) const {
    // The answer packs the day in the low word and the value stored in *pbLocal in the high word.
    DWORD answer = static_cast<DWORD>(SendMessage(MCM_GETFIRSTDAYOFWEEK));
    if (pbLocal != nullptr)
        *pbLocal = HIWORD(answer);
    return LOWORD(answer);
}
BOOL CMonthCalCtrl::SetFirstDayOfWeek(int iDay, int* lpnOld) {
    // iDay goes in lParam. The low word of the answer is the previous day, and the high word is
    // what this returns.
    DWORD answer = static_cast<DWORD>(SendMessage(MCM_SETFIRSTDAYOFWEEK, 0, iDay));
    if (lpnOld != nullptr)
        *lpnOld = LOWORD(answer);
    return HIWORD(answer);
}
COLORREF CMonthCalCtrl::GetColor(int nRegion) const {
    return static_cast<COLORREF>(SendMessage(MCM_GETCOLOR, static_cast<WPARAM>(nRegion)));
}
COLORREF CMonthCalCtrl::SetColor(int nRegion, COLORREF ref) {
    return static_cast<COLORREF>(SendMessage(MCM_SETCOLOR, static_cast<WPARAM>(nRegion), ref));
}
DWORD CMonthCalCtrl::HitTest(PMCHITTESTINFO pMCHitTest) {
    return static_cast<DWORD>(SendMessage(MCM_HITTEST, 0, AsParam(pMCHitTest)));
}
int CMonthCalCtrl::GetMonthRange(COleDateTime& refMinRange, COleDateTime& refMaxRange, DWORD dwFlags) const {
    return ReadMonthRange(*this, refMinRange, refMaxRange, dwFlags);
}
int CMonthCalCtrl::GetMonthRange(CTime& refMinRange, CTime& refMaxRange, DWORD dwFlags) const {
    return ReadMonthRange(*this, refMinRange, refMaxRange, dwFlags);
}
int CMonthCalCtrl::GetMonthRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange, DWORD dwFlags) const {
    SYSTEMTIME range[2] = {};
    int count = static_cast<int>(SendMessage(MCM_GETMONTHRANGE, dwFlags, AsParam(range)));
    // Copies both halves as the control filled them, even if it filled neither.
    if (pMinRange != nullptr)
        *pMinRange = range[0];
    if (pMaxRange != nullptr)
        *pMaxRange = range[1];
    return count;
}
// pStates must hold nMonths entries, since the count and the pointer are sent together.
BOOL CMonthCalCtrl::SetDayState(int nMonths, LPMONTHDAYSTATE pStates) {
    return static_cast<BOOL>(SendMessage(MCM_SETDAYSTATE, static_cast<WPARAM>(nMonths), AsParam(pStates)));
}
