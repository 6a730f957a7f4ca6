// The date and time picker's wrapper: its value, limits, format and calendar look.
// Like every wrapper it keeps no state beyond the window handle (and views of windows
// it does not own); each call becomes the control's message. CWnd's general Create stays
// callable beside the wrapper's own, which fills in the class name.
#pragma once

#include "platform/controls/date_time_picker.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/wnd.h"

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // GDT_VALID with the time filled in, GDT_NONE when the "no date" box is cleared.
    DWORD GetTime(LPSYSTEMTIME pTimeDest) const;
    BOOL SetTime(const SYSTEMTIME* pTimeNew = nullptr);
    DWORD GetRange(LPSYSTEMTIME pMinRange, LPSYSTEMTIME pMaxRange) const;
    BOOL SetRange(const SYSTEMTIME* pMinRange, const SYSTEMTIME* pMaxRange);
    BOOL SetFormat(LPCTSTR pstrFormat);
    COLORREF GetMonthCalColor(int iColor) const;
    COLORREF SetMonthCalColor(int iColor, COLORREF ref);
    CFont* GetMonthCalFont() const;
    void SetMonthCalFont(HFONT hFont, BOOL bRedraw = TRUE);
};
