/*
 * Implements a masked date edit whose drop button opens a month-calendar popup, and the popup's
 * modal pick loop. SetDateFormat turns a D/M/Y format into the edit's mask. FormatDate and
 * ParseDate convert between dates and text using the positions of the same letters. GetText and
 * SetText pass text through IsEmptyDateText and IsValidDateText. InitializeDropEdit creates the
 * popup window; OnDropButton then places it under the edit, seeds it with the parsed date or
 * today, and writes a picked date back as text.
 */
#include "toolkit/edits/calendar_edit.h"
#include "toolkit/edits/popup_loop.h"

#include <cstdlib>

#include "platform/controls/month_calendar.h"

IMPLEMENT_DYNCREATE(COXCalendarEdit, COXEdit)

BOOL COXMonthCalPopup::Pick(CRect rect, COleDateTime* pDate) {
    // Fails at once when there is no date to fill or the calendar window does not exist.
    if (!pDate || !::IsWindow(m_hWnd))
        return FALSE;
    RECT fitted = rect;
    // Only fitted is used for placement below; rect is the requested position.
    AdjustPopupRect(fitted, rect);
    // An invalid date leaves the calendar's current selection as it is.
    if (pDate->GetStatus() == COleDateTime::valid)
        SetCurSel(*pDate);
    // The calendar is shown active with the focus, so that the keys move its day; its
    // owner's frame keeps its active caption while its own popup is used.
    const HWND active = ::GetActiveWindow();
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, fitted.left, fitted.top, fitted.right - fitted.left,
                   fitted.bottom - fitted.top, SWP_SHOWWINDOW);
    SetFocus();
    SetCapture();

    // Keeps only the day, with the time set to midnight. With no selection the date is marked
    // invalid rather than left unchanged.
    const auto takeSelection = [&] {
        COleDateTime chosen;
        if (GetCurSel(chosen) && chosen.GetStatus() == COleDateTime::valid)
            *pDate = COleDateTime(chosen.GetYear(), chosen.GetMonth(), chosen.GetDay(), 0, 0, 0);
        else
            pDate->SetStatus(COleDateTime::invalid);
    };
    // Like every picker loop: cancelled when the capture or the activation leaves (for
    // another window than the calendar and the one active before), on a cancel-mode
    // request or a loop error; a quit request is passed on.
    BOOL result = FALSE;
    const HWND self = m_hWnd;
    // The loop runs only while the active window is the calendar or the window that was active
    // before the pick.
    const auto stillHere = [&] {
        const HWND now = ::GetActiveWindow();
        return now == active || now == m_hWnd;
    };
    MSG msg{};
    for (bool running = true; running && stillHere();) {
        // A failed message fetch ends the loop with result still FALSE.
        if (!GetPopupMessage(msg))
            break;
        switch (msg.message) {
        case WM_LBUTTONDOWN:
            if (!DispatchPopupMessage(msg, self))
                return FALSE;
            // Capture is taken back after each press, so later mouse messages keep coming to the
            // calendar wherever the pointer is.
            SetCapture();
            break;
        case WM_LBUTTONUP: {
            if (!DispatchPopupMessage(msg, self))
                return FALSE;
            MCHITTESTINFO hit{};
            hit.cbSize = sizeof hit;
            // The coordinates are read as signed shorts, so points left of or above the window
            // keep their negative values.
            hit.pt = CPoint(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
            // A message for a child of the calendar is mapped into the calendar's client
            // coordinates before the hit test.
            if (msg.hwnd != m_hWnd)
                ::MapWindowPoints(msg.hwnd, m_hWnd, &hit.pt, 1);
            SendMessage(MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            // A release on a day cell picks it. A hit code of zero ends the pick with nothing
            // chosen. Any other part keeps the pick running with capture retaken.
            if (hit.uHit == MCHT_CALENDARDATE) {
                takeSelection();
                result = TRUE;
                running = false;
            } else if (hit.uHit == 0) {
                running = false;
            } else {
                SetCapture();
            }
            break;
        }
        case WM_KEYDOWN:
            // Escape is not dispatched, so the pick ends with FALSE and *pDate untouched.
            if (msg.wParam == VK_ESCAPE) {
                running = false;
            } else if (msg.wParam == VK_RETURN) {
                // Return is dispatched first so the calendar acts on it, and only then is the
                // selection read.
                if (!DispatchPopupMessage(msg, self))
                    return FALSE;
                takeSelection();
                result = TRUE;
                running = false;
            } else {
                ::TranslateMessage(&msg);
                if (!DispatchPopupMessage(msg, self))
                    return FALSE;
            }
            break;
        default:
            ::TranslateMessage(&msg);
            if (!DispatchPopupMessage(msg, self))
                return FALSE;
            break;
        }
        // Losing capture after any message other than a button press or release cancels the pick;
        // those two cases handle capture themselves.
        if (running && ::GetCapture() != m_hWnd && msg.message != WM_LBUTTONDOWN && msg.message != WM_LBUTTONUP)
            break;
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Hidden, the calendar gives the activation back to the window it took it from.
    const bool wasActive = ::GetActiveWindow() == m_hWnd;
    ShowWindow(SW_HIDE);
    // Activation is handed back only if the calendar held it and the earlier window still exists.
    if (wasActive && ::IsWindow(active))
        ::SetActiveWindow(active);
    return result;
}

void COXCalendarEdit::SetDateFormat(LPCTSTR pszFormat) {
    // A null format becomes empty. Upper-casing lets "dd.mm.yyyy" work the same as "DD.MM.YYYY",
    // whose mask becomes "##.##.####".
    m_sFormat = pszFormat ? pszFormat : _T("");
    m_sFormat.MakeUpper();
    CString mask = m_sFormat;
    mask.Replace('D', '#');
    mask.Replace('M', '#');
    mask.Replace('Y', '#');
    SetMask(mask);
}

CString COXCalendarEdit::FormatDate(const COleDateTime& date) const {
    CString pattern = m_sFormat;
    // YYYY is replaced before YY; in the other order YYYY would become "%y%y". For example,
    // DD.MM.YYYY becomes "%d.%m.%Y".
    pattern.Replace(_T("YYYY"), _T("%Y"));
    pattern.Replace(_T("YY"), _T("%y"));
    pattern.Replace(_T("MM"), _T("%m"));
    pattern.Replace(_T("DD"), _T("%d"));
    return date.Format(static_cast<LPCTSTR>(pattern));
}

COleDateTime COXCalendarEdit::ParseDate(LPCTSTR pszText) const {
    const CString text = pszText ? pszText : _T("");
    // Each field is read from the text at the same span its letter covers in the format, from the
    // first to the last occurrence. A letter missing from the format gives 0 digits and the value
    // 0.
    const auto field = [&](TCHAR letter, int& digits) {
        const int first = m_sFormat.Find(letter);
        const int last = m_sFormat.ReverseFind(letter);
        digits = first < 0 ? 0 : last - first + 1;
        return first < 0 ? 0 : std::atoi(text.Mid(first, last - first + 1));
    };
    // Example: with DD.MM.YYYY and "05.03.2024", Y spans 6 to 9 and gives 2024, with yearDigits 4.
    int yearDigits = 0, unused = 0;
    int year = field('Y', yearDigits);
    // A two-digit year reads as the one nearest today's century window, so a date
    // written with YY reads back the same.
    if (yearDigits == 2)
        year += year < 50 ? 2000 : 1900;
    // Out-of-range parts, such as a month of 0, give a date whose status is not valid, which
    // IsValidDateText checks.
    return COleDateTime(year, field('M', unused), field('D', unused), 0, 0, 0);
}

BOOL COXCalendarEdit::IsEmptyDateText(LPCTSTR pszText) const {
    // Null and empty text both count as no date.
    if (!pszText || !*pszText)
        return TRUE;
    // One accepted blank form is the format with each D, M and Y turned into a space.
    CString blank = m_sFormat;
    blank.Replace('D', ' ');
    blank.Replace('M', ' ');
    blank.Replace('Y', ' ');
    // The blank shows the separators as the mask shows them, in the locale's form.
    CString shown;
    // Input positions become spaces, and literal positions keep the character the mask stores for
    // them.
    for (int i = 0; i < GetMaskLength(); ++i)
        shown += IsInputPosition(i) ? CString(' ') : DataAt(i)->m_chValue;
    return blank == pszText || shown == pszText;
}

BOOL COXCalendarEdit::IsValidDateText(LPCTSTR pszText) const {
    return IsEmptyDateText(pszText) || ParseDate(pszText).GetStatus() == COleDateTime::valid;
}

CString COXCalendarEdit::GetText() const {
    const CString text = COXMaskedEdit::GetText();
    // A blank date reads as an empty string. Text that cannot be parsed reads as
    // GetInvalidDateText.
    if (IsEmptyDateText(text))
        return CString();
    return IsValidDateText(text) ? text : GetInvalidDateText();
}

void COXCalendarEdit::SetText(LPCTSTR pszText) {
    // Text that is neither blank nor a parsable date is stored as empty.
    COXMaskedEdit::SetText(IsValidDateText(pszText) ? pszText : _T(""));
}

BOOL COXCalendarEdit::InitializeDropEdit() {
    // The calendar is created hidden, owned by the edit, with an empty rect; Pick sizes and places
    // it later. A failure throws.
    if (!m_popup.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, MONTHCAL_CLASS, _T(""), WS_POPUP | WS_BORDER, CRect(),
                          this, 0))
        AfxThrowResourceException();
    return TRUE;
}

void COXCalendarEdit::OnDropButton() {
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // The screen rect is widened by the drop button's width, so the popup's right edge lines up
    // with the button's.
    client.right += m_nButtonWidth;
    CRect minimum;
    m_popup.SendMessage(MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&minimum));
    // The popup is given the calendar's minimum size and set directly below the edit.
    const CRect rect(client.right - minimum.Width(), client.bottom, client.right, client.bottom + minimum.Height());
    CString text;
    GetWindowText(text);
    COleDateTime date = ParseDate(text);
    if (date.GetStatus() != COleDateTime::valid)
        date = COleDateTime::GetCurrentTime();
    // The handle is kept because the edit may be gone after the modal pick; focus returns only if
    // the window still exists.
    const HWND self = m_hWnd;
    if (m_popup.Pick(rect, &date))
        SetWindowText(FormatDate(date));
    if (::IsWindow(self))
        SetFocus();
}
