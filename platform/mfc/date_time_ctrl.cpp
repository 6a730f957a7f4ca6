/*
 * Implements the date and time picker wrapper by turning each call into one DTM_ message sent to
 * the control's window. Create first asks for the common-control window classes to be registered.
 * The getters cast the message result to the flag, colour or font type the caller expects.
 */
#include "platform/mfc/date_time_ctrl.h"

#include "platform/mfc/control_wrapper_support.h"
#include "platform/mfc/defer_register.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // If registration reports failure, no window is created and FALSE is returned.
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    return CWnd::Create(DATETIMEPICK_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME pTimeDest) const {
    return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, AsParam(pTimeDest)));
}
BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* pTimeNew) {
    // A null pointer sends GDT_NONE, which asks the control to show no date instead of reading a
    // time.
    WPARAM flag = pTimeNew != nullptr ? GDT_VALID : GDT_NONE;
    return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, flag, AsParam(pTimeNew)));
}
DWORD CDateTimeCtrl::GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const {
    // Zeroed so that a limit the control reports as unset is copied out as all-zero fields; the
    // returned flags say which of the two limits are set.
    SYSTEMTIME range[2] = {};
    DWORD flags = static_cast<DWORD>(SendMessage(DTM_GETRANGE, 0, AsParam(range)));
    if (pMinRange != nullptr)
        *pMinRange = range[0];
    if (pMaxRange != nullptr)
        *pMaxRange = range[1];
    return flags;
}
BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange) {
    return SendDateRange(*this, DTM_SETRANGE, pMinRange, pMaxRange);
}
BOOL CDateTimeCtrl::SetFormat(LPCTSTR pstrFormat) {
    return static_cast<BOOL>(SendMessage(DTM_SETFORMAT, 0, AsParam(pstrFormat)));
}
COLORREF CDateTimeCtrl::GetMonthCalColor(int iColor) const {
    return static_cast<COLORREF>(SendMessage(DTM_GETMCCOLOR, static_cast<WPARAM>(iColor)));
}
COLORREF CDateTimeCtrl::SetMonthCalColor(int iColor, COLORREF ref) {
    return static_cast<COLORREF>(SendMessage(DTM_SETMCCOLOR, static_cast<WPARAM>(iColor), ref));
}
CFont* CDateTimeCtrl::GetMonthCalFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(DTM_GETMCFONT)));
}
void CDateTimeCtrl::SetMonthCalFont(HFONT hFont, BOOL bRedraw) {
    SendMessage(DTM_SETMCFONT, AsWParam(hFont), MAKELPARAM(bRedraw, 0));
}
