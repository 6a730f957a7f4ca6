/*
 * A date field built from an edit with a drop arrow, and a popup month grid that runs its own
 * message loop while the user picks a day, today or no date. COXCalendar owns the edit and the
 * popup. A click on it reads and clamps the typed date, calls Pick with its range and window
 * rectangle, and writes an accepted date back as text. The popup sizes itself from its font and
 * draws six weeks starting on the chosen first weekday; it tracks presses in m_nPressed and arrow
 * repeats in m_nRepeating, and ends the loop by posting itself WM_OX_CALENDAR_END. Day and month
 * names come from the system locale into arrays that every instance shares, and are reloaded on a
 * settings change.
 */
#include "toolkit/edits/calendar.h"
#include "toolkit/edits/popup_loop.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/locale_api.h"

namespace {

// The edit is a child of COXCalendar and the today button is a child of the popup, so the two ids
// that share a value never meet in one parent's commands.
constexpr UINT kEditId = 100;
constexpr UINT kTodayId = 100;
constexpr UINT kNoneId = 101;
constexpr UINT kTitleId = 102;
// Timer id on the popup that repeats a month step while an arrow is held down.
constexpr UINT_PTR kRepeatTimer = 0;

// One copy of the locale's names for every calendar.
CStringArray g_dayNames;    // abbreviated, Monday first
CStringArray g_monthNames;  // January first
// The array that CollectName appends to. EnumCalendarInfo's callback takes no context, so
// LoadNames points this at the target array around each run and clears it afterwards.
CStringArray* g_filling = nullptr;

// Called by EnumCalendarInfo for each name it returns; returning TRUE asks for the rest.
BOOL CALLBACK CollectName(LPSTR name) {
    g_filling->Add(name);
    return TRUE;
}

// With reload false, the arrays are filled only when one of them is empty, so the first instance
// built loads the names and later ones reuse them. With reload true, both are emptied first so the
// locale is read again. The abbreviated day constants start at Monday, which is why the day array
// is Monday first.
void LoadNames(bool reload) {
    if (reload) {
        g_dayNames.RemoveAll();
        g_monthNames.RemoveAll();
    }
    if (!g_dayNames.IsEmpty() && !g_monthNames.IsEmpty())
        return;
    // Both arrays are emptied even when only one was empty, so fresh entries are never appended
    // after stale ones.
    g_dayNames.RemoveAll();
    g_monthNames.RemoveAll();
    g_filling = &g_dayNames;
    for (CALTYPE t = CAL_SABBREVDAYNAME1; t < CAL_SABBREVDAYNAME1 + 7; ++t)
        ::EnumCalendarInfo(CollectName, LOCALE_SYSTEM_DEFAULT, CAL_GREGORIAN, t);
    g_filling = &g_monthNames;
    for (CALTYPE t = CAL_SMONTHNAME1; t < CAL_SMONTHNAME1 + 12; ++t)
        ::EnumCalendarInfo(CollectName, LOCALE_SYSTEM_DEFAULT, CAL_GREGORIAN, t);
    g_filling = nullptr;
}

// Returns empty when the index is out of range or the names failed to load, so a caller's Left(1)
// gets an empty initial.
CString DayName(int mondayIndex) {
    return mondayIndex >= 0 && mondayIndex < g_dayNames.GetSize() ? g_dayNames[mondayIndex] : CString();
}

// Stored as 0 = Monday.
int LocaleFirstDayOfWeek() {
    // LOCALE_IFIRSTDAYOFWEEK gives "0" for Monday through "6" for Sunday. If the call fails, the
    // zeroed buffer makes atoi return 0, which is Monday, and the % 7 keeps any result in 0-6.
    char value[8] = {};
    ::GetLocaleInfo(LOCALE_SYSTEM_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, value, sizeof value);
    return std::atoi(value) % 7;
}

// Drops the time of day so that dates compare by day alone. An invalid or null date is passed
// through unchanged because its fields cannot be read.
COleDateTime WholeDay(const COleDateTime& date) {
    if (date.GetStatus() != COleDateTime::valid)
        return date;
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
}

COleDateTime FirstOfMonth(const COleDateTime& date) { return COleDateTime(date.GetYear(), date.GetMonth(), 1, 0, 0, 0); }

// Counts months from year zero, adds n, and converts back to day 1 of the result. For month 11 of
// year Y plus 3: m = 12Y + 10 + 3 = 12Y + 13, which gives year Y+1, month 2. For month 1 minus 1:
// m = 12Y - 1, which gives year Y-1, month 12.
COleDateTime AddMonths(const COleDateTime& month, int n) {
    int m = month.GetYear() * 12 + month.GetMonth() - 1 + n;
    return COleDateTime(m / 12, m % 12 + 1, 1, 0, 0, 0);
}

bool Valid(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid; }

// A default-constructed COleDateTime is valid, so its status is set to null here; a null status
// means "no date" throughout this file.
COleDateTime NullDate() {
    COleDateTime date;
    date.SetStatus(COleDateTime::null);
    return date;
}

}  // namespace

BEGIN_MESSAGE_MAP(COXCalendarPopup, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_MESSAGE(WM_SETTINGCHANGE, &COXCalendarPopup::OnSettingChange)
END_MESSAGE_MAP()

COXCalendarPopup::COXCalendarPopup() {
    // Fills the shared name arrays unless an earlier instance already has.
    LoadNames(false);
    m_sNoneText.LoadString(26855);
    m_sTodayText.LoadString(26854);
    // Both dates start null, so a popup that was never picked from reports no date.
    m_nFirstDayOfWeek = LocaleFirstDayOfWeek();
    m_datePicked = NullDate();
    m_dateSelected = NullDate();
}

COXCalendarPopup::~COXCalendarPopup() {
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL COXCalendarPopup::Create(CWnd* pOwner) {
    // Registered once per process and reused by every popup.
    static CString className;
    if (className.IsEmpty())
        className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr,
                                        static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), nullptr);
    m_pOwner = pOwner;
    // Created with zero size; Layout gives it its size and Pick gives it its position when it
    // shows.
    if (!CreateEx(0x20381, className, _T(""), WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr))
        return FALSE;
    LOGFONT lf{};
    // For COXCalendar as owner, GetFont returns the font that control copied from its parent (see
    // OnGetFont), so the grid matches the field. Without an owner font the popup draws with the
    // system one.
    CFont* ownerFont = pOwner ? pOwner->GetFont() : nullptr;
    if (ownerFont && ownerFont->GetLogFont(&lf))
        m_font.CreateFontIndirect(&lf);
    // Runs before the buttons exist because it computes the cell sizes and rectangles the buttons
    // are moved to below.
    Layout();
    const DWORD style = WS_CHILD | WS_VISIBLE;
    if (!m_btnToday.Create(m_sTodayText, style, CRect(), this, kTodayId) ||
        !m_btnNone.Create(m_sNoneText, style, CRect(), this, kNoneId) ||
        !m_btnTitle.Create(_T(""), style, CRect(), this, kTitleId)) {
        // A popup with a missing button is torn down, so the caller never gets a half-built one.
        DestroyWindow();
        return FALSE;
    }
    const int w = m_nCellWidth, h = m_nCellHeight, b = m_nButtonHeight;
    // The title button fills the gap between the two arrow squares. Today sits at the grid's left
    // and None at its right, each three cells wide, half a cell below the grid.
    m_btnTitle.MoveWindow(m_rectLeft.right, 0, m_rectRight.left - m_rectLeft.right, b);
    m_btnToday.MoveWindow(m_rectGrid.left, m_rectGrid.bottom + h / 2, 3 * w, b);
    m_btnNone.MoveWindow(m_rectGrid.right - 3 * w, m_rectGrid.bottom + h / 2, 3 * w, b);
    if (m_font.GetSafeHandle()) {
        SetFont(&m_font, FALSE);
        m_btnToday.SetFont(&m_font, FALSE);
        m_btnNone.SetFont(&m_font, FALSE);
        m_btnTitle.SetFont(&m_font, FALSE);
    }
    return TRUE;
}

// The popup's size is the room its parts take in the font it draws with, as a month
// calendar's minimum size is: the title row and the today and none buttons as tall as a
// push button needs to show its caption whole, the weekday row and the grid in cells of
// the digits' size, a margin of half a cell under the buttons; the frame its styles give
// is added round that.
void COXCalendarPopup::Layout() {
    CClientDC dc(this);
    // Measures in the copied font when there is one, because that is the font the popup paints
    // with.
    CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    const CSize digits = dc.GetTextExtent(_T("0123456789"));
    int titleWidth = 0;
    for (int i = 0; i < g_monthNames.GetSize(); ++i) {
        CString title;
        // Each month name is measured with a sample four-digit year and a space on each side, so
        // the title fits any month.
        title.Format(" %s 1997 ", static_cast<LPCTSTR>(g_monthNames[i]));
        titleWidth = std::max(titleWidth, static_cast<int>(dc.GetTextExtent(title).cx));
    }
    if (old)
        dc.SelectObject(old);
    titleWidth += 2 * ::GetSystemMetrics(SM_CXHSCROLL);
    // For a digits extent of 60 by 15 pixels: cell height = 15 + 3 = 18; d = 12 (one digit's
    // average width); cell width = 12 + 3 = 15.
    m_nCellHeight = digits.cy + digits.cy / 5;
    const int d = digits.cx / 5;
    m_nCellWidth = d + d / 4;
    const int a = ::GetSystemMetrics(SM_CXHSCROLL);
    const int w = m_nCellWidth, h = m_nCellHeight;
    // A push button's caption lies inside its two-pixel edges and as wide a margin again.
    m_nButtonHeight = std::max(h, static_cast<int>(digits.cy) + 4 * ::GetSystemMetrics(SM_CYEDGE));
    const int clientWidth = std::max(titleWidth, 7 * w + 2 * a) + 2 * ::GetSystemMetrics(SM_CXEDGE);
    // The grid starts below the title row, one cell-high weekday row, and two pixels for the line
    // drawn just above the grid.
    const int gridTop = m_nButtonHeight + h + 2;
    const int buttonsTop = gridTop + 6 * h + h / 2;
    CRect window(0, 0, clientWidth, buttonsTop + m_nButtonHeight + h / 2);
    ::AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
    m_nWidth = window.Width();
    m_nHeight = window.Height();
    SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_rectLeft.SetRect(0, 0, a, m_nButtonHeight);
    m_rectRight.SetRect(clientWidth - a, 0, clientWidth, m_nButtonHeight);
    // Centres the seven columns when the title is wider than the grid.
    const int left = (clientWidth - 7 * w) / 2;
    m_rectGrid.SetRect(left, gridTop, left + 7 * w, gridTop + 6 * h);
}

COleDateTime COXCalendarPopup::FirstShownDay(const COleDateTime& month) const {
    const COleDateTime first = FirstOfMonth(month);
    // GetDayOfWeek returns 1 for Sunday through 7 for Saturday; adding 5 mod 7 maps Monday to 0
    // and Sunday to 6.
    const int p = (first.GetDayOfWeek() + 5) % 7;  // 0 = Monday
    int k = (p - m_nFirstDayOfWeek + 7) % 7;
    // A month that begins on the first weekday still shows a full week of the month before.
    // Example: with Monday first and the 1st on a Wednesday (p = 2), k = 2 and the grid starts on
    // the preceding Monday; with the 1st on a Monday, k = 7.
    if (k == 0)
        k = 7;
    return first - COleDateTimeSpan(k, 0, 0, 0);
}

CString COXCalendarPopup::WeekdayInitials() const {
    CString initials;
    for (int c = 0; c < 7; ++c)
        initials += DayName((m_nFirstDayOfWeek + c) % 7).Left(1);
    return initials;
}

COleDateTime COXCalendarPopup::CellDate(int nCell) const {
    // Cells 0-41 count row by row from the first shown day, so a cell's date is that day plus the
    // cell number.
    return FirstShownDay(m_dateMonth) + COleDateTimeSpan(nCell, 0, 0, 0);
}

CRect COXCalendarPopup::CellRect(int nCell) const {
    // Example: cell 9 lies in column 2 of row 1.
    const int x = m_rectGrid.left + (nCell % 7) * m_nCellWidth;
    const int y = m_rectGrid.top + (nCell / 7) * m_nCellHeight;
    return CRect(x, y, x + m_nCellWidth, y + m_nCellHeight);
}

int COXCalendarPopup::HitTest(CPoint point) const {
    // PtInRect excludes the right and bottom edges, so the computed cell never passes 41. The size
    // check guards the divisions below.
    if (!m_rectGrid.PtInRect(point) || m_nCellWidth <= 0 || m_nCellHeight <= 0)
        return -1;
    const int cell = (point.y - m_rectGrid.top) / m_nCellHeight * 7 + (point.x - m_rectGrid.left) / m_nCellWidth;
    const COleDateTime date = CellDate(cell);
    // Days outside the range get -1, so they can be neither pressed nor picked.
    if ((Valid(m_dateMin) && date < m_dateMin) || (Valid(m_dateMax) && date > m_dateMax))
        return -1;
    return cell;
}

BOOL COXCalendarPopup::IsMonthAllowed(const COleDateTime& month) const {
    const COleDateTime first = FirstShownDay(month);
    // A month is allowed when any of its 42 shown days overlaps the range; cell 41 is 41 days
    // after cell 0.
    const COleDateTime last = first + COleDateTimeSpan(41, 0, 0, 0);
    return !(Valid(m_dateMax) && first > m_dateMax) && !(Valid(m_dateMin) && last < m_dateMin);
}

void COXCalendarPopup::MoveMonth(int nDirection) {
    const COleDateTime month = AddMonths(m_dateMonth, nDirection);
    // At either end of the range the step is ignored, so a held arrow simply stops moving.
    if (!IsMonthAllowed(month))
        return;
    m_dateMonth = month;
    Invalidate();
}

void COXCalendarPopup::SetSelected(const COleDateTime& date) {
    m_dateSelected = date;
    Invalidate();
}

// Posts rather than ending at once, so the current mouse handler returns before Pick's loop sees
// the message and leaves.
void COXCalendarPopup::EndPick(BOOL bResult) { PostMessage(WM_OX_CALENDAR_END, static_cast<WPARAM>(bResult)); }

BOOL COXCalendarPopup::Pick(COleDateTime* pDate, const COleDateTime* pMin, const COleDateTime* pMax,
                            CRect rectOwner) {
    if (!pDate || !::IsWindow(m_hWnd))
        return FALSE;
    const COleDateTime minDate = pMin ? WholeDay(*pMin) : NullDate();
    const COleDateTime maxDate = pMax ? WholeDay(*pMax) : NullDate();
    // An inverted range has no day to show, so the pick is refused before anything changes.
    if (Valid(minDate) && Valid(maxDate) && minDate > maxDate)
        return FALSE;
    m_dateToday = WholeDay(COleDateTime::GetCurrentTime());
    // Right-aligns the popup with the owner, kept at or right of the screen's left edge. Below, it
    // flips above the owner when it would reach the screen's bottom.
    const int left = std::max(0, static_cast<int>(rectOwner.right) - m_nWidth);
    int top = rectOwner.bottom;
    if (rectOwner.bottom + m_nHeight >= ::GetSystemMetrics(SM_CYSCREEN))
        top = rectOwner.top - m_nHeight;
    m_dateSelected = WholeDay(*pDate);
    m_dateMin = minDate;
    m_dateMax = maxDate;
    m_datePicked = m_dateSelected;
    // Today is disabled when it falls outside the range, and OnLButtonDown ignores a disabled
    // Today.
    m_btnToday.EnableWindow(!(Valid(m_dateMin) && m_dateToday < m_dateMin) &&
                            !(Valid(m_dateMax) && m_dateToday > m_dateMax));
    // Without a selected date, the grid opens on today's month, moved into the range when today
    // falls outside it.
    if (Valid(m_dateSelected)) {
        m_dateMonth = FirstOfMonth(m_dateSelected);
    } else {
        COleDateTime month = m_dateToday;
        if (Valid(m_dateMin) && month < m_dateMin)
            month = m_dateMin;
        else if (Valid(m_dateMax) && month > m_dateMax)
            month = m_dateMax;
        m_dateMonth = FirstOfMonth(month);
    }
    m_nPressed = 0;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, left, top, m_nWidth, m_nHeight, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // Capture routes every mouse message here, including clicks outside the popup, which
    // OnLButtonDown turns into a cancel.
    SetCapture();

    // The pick ends as cancelled when the capture or the activation goes elsewhere, on
    // a cancel-mode request or a message-loop error; a quit request ends it and is
    // posted again for the program's own loop.
    BOOL result = FALSE;
    MSG msg{};
    const HWND active = ::GetActiveWindow();
    // The handle is kept because the window can be destroyed while a message is being dispatched.
    const HWND self = m_hWnd;
    while (::GetCapture() == m_hWnd && ::GetActiveWindow() == active) {
        if (!GetPopupMessage(msg))
            break;
        // Keys other than Escape are swallowed, so typing does not reach the field under the popup
        // while it is open.
        if (msg.message == WM_KEYDOWN) {
            if (msg.wParam == VK_ESCAPE)
                break;
            continue;
        }
        if (msg.message == WM_RBUTTONDOWN || msg.message == WM_NCRBUTTONDOWN)
            break;
        // Only this popup's own end message ends the loop; wParam carries EndPick's result.
        if (msg.message == WM_OX_CALENDAR_END && msg.hwnd == m_hWnd) {
            result = static_cast<BOOL>(msg.wParam);
            break;
        }
        // Their key-downs were already dropped, so the matching characters and key-ups are dropped
        // too.
        if (msg.message == WM_CHAR || msg.message == WM_KEYUP)
            continue;
        ::TranslateMessage(&msg);
        if (!DispatchPopupMessage(msg, self))
            return FALSE;
    }
    // Stops any arrow repeat that was still running when the loop ended.
    KillTimer(kRepeatTimer);
    m_nRepeating = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    ShowWindow(SW_HIDE);
    // The caller's date is written only on accept. After None, m_datePicked is null, so accepting
    // None stores a null date.
    if (result)
        *pDate = m_datePicked;
    return result;
}

void COXCalendarPopup::OnPaint() {
    CPaintDC dc(this);
    CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    dc.SetBkMode(TRANSPARENT);
    CRect left = m_rectLeft, right = m_rectRight;
    dc.DrawFrameControl(&left, DFC_SCROLL, DFCS_SCROLLLEFT);
    dc.DrawFrameControl(&right, DFC_SCROLL, DFCS_SCROLLRIGHT);

    if (Valid(m_dateMonth)) {
        const int month = m_dateMonth.GetMonth();
        // Guards against a month number with no loaded name, which would happen if the locale
        // names failed to load.
        CString title = month >= 1 && month <= g_monthNames.GetSize() ? g_monthNames[month - 1] : CString();
        title += m_dateMonth.Format(" %Y");
        CString shown;
        m_btnTitle.GetWindowText(shown);
        // The title is rewritten only when its text differs, so a repaint does not make the button
        // redraw every time.
        if (shown != title)
            m_btnTitle.SetWindowText(title);
    }
    const int h = m_nCellHeight;
    // The weekday initials sit in a one-cell-high row above the separator line, right-aligned like
    // the day numbers.
    for (int c = 0; c < 7; ++c) {
        CRect cell(m_rectGrid.left + c * m_nCellWidth, m_rectGrid.top - 1 - h, m_rectGrid.left + (c + 1) * m_nCellWidth,
                   m_rectGrid.top - 1);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.DrawText(DayName((m_nFirstDayOfWeek + c) % 7).Left(1), &cell,
                    DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    }
    dc.MoveTo(m_rectGrid.left, m_rectGrid.top - 1);
    dc.LineTo(m_rectGrid.right, m_rectGrid.top - 1);
    dc.MoveTo(m_rectGrid.left, m_rectGrid.bottom);
    dc.LineTo(m_rectGrid.right, m_rectGrid.bottom);
    if (!Valid(m_dateMonth)) {
        if (old)
            dc.SelectObject(old);
        return;
    }
    for (int i = 0; i < 42; ++i) {
        const COleDateTime date = CellDate(i);
        CRect cell = CellRect(i);
        // Days of the neighbouring months are drawn in the button-shadow colour.
        COLORREF text = date.GetMonth() == m_dateMonth.GetMonth() ? RGB(0, 0, 0) : shadow;
        if (Valid(m_dateSelected) && date == m_dateSelected) {
            CRect fill = cell;
            fill.OffsetRect(1, 0);
            dc.FillSolidRect(&fill, highlight);
            text = highlightText;
        }
        dc.SetTextColor(text);
        CString day;
        day.Format("%d", date.GetDay());
        dc.DrawText(day, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        // Today gets a red frame, but only when it lies in the range.
        if (date == m_dateToday && !(Valid(m_dateMin) && date < m_dateMin) &&
            !(Valid(m_dateMax) && date > m_dateMax)) {
            CPen pen(PS_SOLID, 1, RGB(192, 0, 0));
            CPen* oldPen = dc.SelectObject(&pen);
            CBrush* oldBrush = static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH));
            CRect frame = cell;
            frame.OffsetRect(1, 0);
            dc.Rectangle(&frame);
            dc.SelectObject(oldBrush);
            dc.SelectObject(oldPen);
        }
    }
    if (old)
        dc.SelectObject(old);
}

void COXCalendarPopup::OnLButtonDown(UINT, CPoint point) {
    CRect window;
    // With capture held, clicks outside the window arrive here too; they are told apart in screen
    // coordinates and end the pick as cancelled.
    GetWindowRect(&window);
    CPoint screen = point;
    ClientToScreen(&screen);
    if (!window.PtInRect(screen)) {
        EndPick(FALSE);
        return;
    }
    CRect today, none;
    // Capture sends the buttons' clicks to the popup, so they are hit-tested by their screen
    // rectangles and pressed by hand with SetState.
    m_btnToday.GetWindowRect(&today);
    m_btnNone.GetWindowRect(&none);
    // m_nPressed records what the press started on: 1 for Today, 2 for None, 3 for a grid cell.
    // The grid is tested first, and Today only counts when it is enabled.
    if (const int cell = HitTest(point); cell >= 0) {
        m_nPressed = 3;
        m_datePicked = CellDate(cell);
        SetSelected(m_datePicked);
    } else if (today.PtInRect(screen) && m_btnToday.IsWindowEnabled()) {
        m_nPressed = 1;
        m_datePicked = m_dateToday;
        m_btnToday.SetState(TRUE);
    } else if (none.PtInRect(screen)) {
        m_nPressed = 2;
        m_datePicked = NullDate();
        m_btnNone.SetState(TRUE);
    } else if (m_rectLeft.PtInRect(point) || m_rectRight.PtInRect(point)) {
        // m_nRepeating is 1 for the left arrow and 2 for the right. The month moves once now and
        // then every 200 ms through OnTimer.
        m_nRepeating = m_rectLeft.PtInRect(point) ? 1 : 2;
        MoveMonth(m_nRepeating == 1 ? -1 : 1);
        SetTimer(kRepeatTimer, 200, nullptr);
    }
}

void COXCalendarPopup::OnRButtonDown(UINT, CPoint) { EndPick(FALSE); }

void COXCalendarPopup::OnMouseMove(UINT, CPoint point) {
    // Moving off the held arrow stops the repeat.
    if (m_nRepeating != 0 && !(m_nRepeating == 1 ? m_rectLeft : m_rectRight).PtInRect(point)) {
        KillTimer(kRepeatTimer);
        m_nRepeating = 0;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    if (m_nPressed == 1 || m_nPressed == 2) {
        CButton& button = m_nPressed == 1 ? m_btnToday : m_btnNone;
        CRect rect;
        button.GetWindowRect(&rect);
        // A pressed button shows as down only while the pointer is over it, as a push button does.
        button.SetState(rect.PtInRect(screen));
    } else if (m_nPressed == 3) {
        // Dragging across the grid moves the selection, and each new day is repainted once.
        if (const int cell = HitTest(point); cell >= 0 && CellDate(cell) != m_datePicked) {
            m_datePicked = CellDate(cell);
            SetSelected(m_datePicked);
        }
    }
}

void COXCalendarPopup::OnLButtonUp(UINT, CPoint point) {
    KillTimer(kRepeatTimer);
    m_nRepeating = 0;
    CPoint screen = point;
    ClientToScreen(&screen);
    // A button accepts only if the release is over it. A release over the grid accepts the day
    // under it, and a release anywhere else leaves the pick running.
    if (m_nPressed == 1 || m_nPressed == 2) {
        CButton& button = m_nPressed == 1 ? m_btnToday : m_btnNone;
        button.SetState(FALSE);
        CRect rect;
        button.GetWindowRect(&rect);
        if (rect.PtInRect(screen))
            EndPick(TRUE);
    } else if (m_nPressed == 3) {
        if (const int cell = HitTest(point); cell >= 0) {
            m_datePicked = CellDate(cell);
            EndPick(TRUE);
        }
    }
    m_nPressed = 0;
}

void COXCalendarPopup::OnTimer(UINT_PTR nIDEvent) {
    // The timer keeps firing after a blocked step; MoveMonth does nothing in that case.
    if (nIDEvent == kRepeatTimer && m_nRepeating != 0)
        MoveMonth(m_nRepeating == 1 ? -1 : 1);
}

LRESULT COXCalendarPopup::OnSettingChange(WPARAM, LPARAM) {
    // A locale change can change the day and month names, so they are read again.
    LoadNames(true);
    return Default();
}

BEGIN_MESSAGE_MAP(COXCalendar, CWnd)
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_SETTINGCHANGE, &COXCalendar::OnSettingChange)
    ON_MESSAGE(WM_GETFONT, &COXCalendar::OnGetFont)
END_MESSAGE_MAP()

// The font the calendar took from its parent: its popup copies it for the month grid.
LRESULT COXCalendar::OnGetFont(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    return reinterpret_cast<LRESULT>(m_font.GetSafeHandle());
}

// The default range is COleDateTime's whole span of supported years.
COXCalendar::COXCalendar()
    : m_dateMax(9999, 12, 31, 0, 0, 0), m_dateMin(100, 1, 1, 0, 0, 0),
      m_nButtonWidth(::GetSystemMetrics(SM_CXVSCROLL)) {
    LoadNames(false);
    m_date = NullDate();
    m_nFirstDayOfWeek = LocaleFirstDayOfWeek();
    // The popup and the field keep the first weekday in the same Monday-based form.
    m_popup.SetFirstDayOfWeekIndex(m_nFirstDayOfWeek);
}

COXCalendar::~COXCalendar() {
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL COXCalendar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!CWnd::Create(nullptr, _T(""), dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // When created through Create, the field builds its children here. PreSubclassWindow skips
    // this case because the init hook is set.
    Initialize();
    return TRUE;
}

void COXCalendar::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    // m_pWndInit is null only when an existing window, such as a dialog control, is subclassed;
    // only then does Initialize run from here.
    if (!AfxGetThreadState()->m_pWndInit)
        Initialize();
}

void COXCalendar::PostNcDestroy() {
    // The popup is a top-level window rather than a child, so it is not destroyed along with this
    // one.
    if (::IsWindow(m_popup.m_hWnd))
        m_popup.DestroyWindow();
    m_font.DeleteObject();
    CWnd::PostNcDestroy();
}

void COXCalendar::Initialize() {
    CRect client;
    GetClientRect(&client);
    // The edit covers the whole client area until focus narrows it to make room for the arrow.
    m_edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, client, this, kEditId);
    if (CWnd* parent = GetParent(); parent && parent->GetFont()) {
        LOGFONT lf{};
        if (parent->GetFont()->GetLogFont(&lf) && m_font.CreateFontIndirect(&lf)) {
            SetFont(&m_font, FALSE);
            m_edit.SetFont(&m_font, FALSE);
        }
    }
    m_nButtonWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    m_hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // The popup is created last, after m_font exists, so its GetFont call through OnGetFont finds
    // this control's copied font.
    m_popup.Create(this);
}

CString COXCalendar::GetDateText() {
    if (m_date.GetStatus() == COleDateTime::null)
        return m_popup.GetNoneText();
    if (!m_sFormat.IsEmpty())
        return m_date.Format(static_cast<LPCTSTR>(m_sFormat));
    // Without a format string, the text is the locale's abbreviated day name followed by the
    // locale's date.
    return DayName((m_date.GetDayOfWeek() + 5) % 7) + _T(" ") + m_date.Format(0, LANG_USER_DEFAULT);
}

COleDateTime COXCalendar::GetDate() {
    if (::IsWindow(m_edit.m_hWnd)) {
        // The value is always re-read from the edit. Text that does not parse gives a null date.
        m_date = NullDate();
        CString text;
        m_edit.GetWindowText(text);
        const int digit = text.FindOneOf(_T("0123456789"));
        COleDateTime parsed;
        // Parsing starts at the first digit, so a leading day name like the one GetDateText writes
        // is skipped.
        if (digit >= 0 && parsed.ParseDateTime(text.Mid(digit), 0, LANG_USER_DEFAULT))
            m_date = parsed;
    }
    return m_date;
}

BOOL COXCalendar::SetDate(const COleDateTime& date) {
    // Null and invalid dates are refused, as are dates outside a bound; a null bound means no
    // limit on that side.
    if (!Valid(date) || (Valid(m_dateMin) && date < m_dateMin) || (Valid(m_dateMax) && date > m_dateMax))
        return FALSE;
    m_date = date;
    if (::IsWindow(m_edit.m_hWnd))
        m_edit.SetWindowText(GetDateText());
    return TRUE;
}

BOOL COXCalendar::SetRange(const COleDateTime& dateMin, const COleDateTime& dateMax) {
    // A null bound is accepted and means no limit on that side. The current date is not clamped
    // here; OnLButtonDown and losing focus do that.
    if (dateMin.GetStatus() == COleDateTime::invalid || dateMax.GetStatus() == COleDateTime::invalid)
        return FALSE;
    if (Valid(dateMin) && Valid(dateMax) && dateMin > dateMax)
        return FALSE;
    m_dateMin = dateMin;
    m_dateMax = dateMax;
    return TRUE;
}

// Note the argument order: the maximum comes first.
void COXCalendar::GetRange(COleDateTime& dateMax, COleDateTime& dateMin) const {
    dateMax = m_dateMax;
    dateMin = m_dateMin;
}

BOOL COXCalendar::SetFirstDayOfWeek(int nDay) {
    if (nDay < 0 || nDay >= 7)
        return FALSE;
    // nDay counts from 0 for Sunday; stored Monday-based, 0 becomes 6 and 1 becomes 0.
    m_nFirstDayOfWeek = (nDay + 6) % 7;
    m_popup.SetFirstDayOfWeekIndex(m_nFirstDayOfWeek);
    return TRUE;
}

void COXCalendar::Clamp() {
    if (Valid(m_dateMin) && Valid(m_date) && m_date < m_dateMin)
        m_date = m_dateMin;
    else if (Valid(m_dateMax) && Valid(m_date) && m_date > m_dateMax)
        m_date = m_dateMax;
}

void COXCalendar::Notify(UINT nCode) {
    // Forwards a notification under this control's own id and handle, so the parent sees the
    // edit's events as coming from the field.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), reinterpret_cast<LPARAM>(m_hWnd));
}

void COXCalendar::ShowButton(BOOL bShow) {
    m_bButtonShown = bShow;
    CRect client;
    GetClientRect(&client);
    // The edit gives up the arrow's width only while the button is shown.
    if (bShow)
        client.right -= m_nButtonWidth;
    m_edit.MoveWindow(&client);
    Invalidate();
}

BOOL COXCalendar::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only the edit's own notifications are handled here.
    if (LOWORD(wParam) != kEditId || reinterpret_cast<HWND>(lParam) != m_edit.m_hWnd)
        return CWnd::OnCommand(wParam, lParam);
    switch (HIWORD(wParam)) {
    case EN_SETFOCUS:
        Notify(EN_SETFOCUS);
        ShowButton(TRUE);
        break;
    case EN_KILLFOCUS: {
        CString before;
        m_edit.GetWindowText(before);
        GetDate();
        Clamp();
        // Text that reads as no date shows the none text, so display and value agree.
        const CString text = GetDateText();
        if (text != before)
            m_edit.SetWindowText(text);
        Notify(EN_KILLFOCUS);
        ShowButton(FALSE);
        break;
    }
    case EN_CHANGE:
    case EN_UPDATE:
        Notify(HIWORD(wParam));
        break;
    default:
        break;
    }
    return TRUE;
}

void COXCalendar::OnPaint() {
    CPaintDC dc(this);
    // With the button hidden the edit covers the whole client area, so there is nothing to draw.
    if (!m_bButtonShown)
        return;
    CRect client;
    GetClientRect(&client);
    client.left = client.right - m_nButtonWidth;
    dc.DrawFrameControl(&client, DFC_SCROLL, DFCS_SCROLLDOWN);
}

void COXCalendar::OnSetFocus(CWnd*) {
    // Focus given to the field passes on to the edit, which then shows the button through
    // EN_SETFOCUS.
    if (::IsWindow(m_edit.m_hWnd))
        m_edit.SetFocus();
}

void COXCalendar::OnKillFocus(CWnd*) { GetDate(); }

BOOL COXCalendar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (pWnd == this && nHitTest == HTCLIENT && m_hCursor) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void COXCalendar::OnLButtonDown(UINT, CPoint) {
    // The typed text becomes the starting date, clamped so the popup opens inside the range.
    GetDate();
    Clamp();
    CRect window;
    GetWindowRect(&window);
    const HWND self = m_hWnd;
    const BOOL picked = m_popup.Pick(&m_date, &m_dateMin, &m_dateMax, window);
    // Pick runs its own message loop, during which this window may be destroyed; its members are
    // not touched after that.
    if (!::IsWindow(self))
        return;
    if (picked && ::IsWindow(m_edit.m_hWnd))
        m_edit.SetWindowText(GetDateText());
    if (::IsWindow(m_edit.m_hWnd))
        m_edit.SetFocus();
}

LRESULT COXCalendar::OnSettingChange(WPARAM, LPARAM) {
    LoadNames(true);
    return Default();
}
