// COleDateTime: a date and time as a double counting days since 1899-12-30 00:00 (the
// fraction is the time of day; before that day the whole part counts back and the
// fraction still counts forward), with a status: valid, invalid or null. Dates run
// from 100-01-01 to 9999-12-31. COleDateTimeSpan is a signed count of days.
#pragma once

#include <ctime>

#include "platform/core/cstring.h"
#include "platform/core/locale_api.h"
#include "platform/core/time_api.h"
#include "platform/core/wintypes.h"

typedef double DATE;

// Format and ParseDateTime flags (the variant conversions share them).
#ifndef VAR_TIMEVALUEONLY
#define VAR_TIMEVALUEONLY ((DWORD)0x00000001)
#endif
#ifndef VAR_DATEVALUEONLY
#define VAR_DATEVALUEONLY ((DWORD)0x00000002)
#endif

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() noexcept : m_span(0), m_status(valid) {}
    COleDateTimeSpan(double days) noexcept : m_span(days), m_status(valid) {}
    COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept;

    void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept;
    void SetStatus(DateTimeSpanStatus status) noexcept { m_status = status; }
    DateTimeSpanStatus GetStatus() const noexcept { return m_status; }

    double GetTotalDays() const noexcept { return m_span; }
    double GetTotalHours() const noexcept { return m_span * 24; }
    double GetTotalMinutes() const noexcept { return m_span * 24 * 60; }
    double GetTotalSeconds() const noexcept { return m_span * 24 * 60 * 60; }
    // The parts of the span rounded to the nearest second; each carries the span's sign.
    LONG GetDays() const noexcept;
    LONG GetHours() const noexcept;
    LONG GetMinutes() const noexcept;
    LONG GetSeconds() const noexcept;

    // "%D" whole days, "%H" hours, "%M" minutes, "%S" seconds, "%%" a percent sign.
    CString Format(LPCSTR format) const;

    operator double() const noexcept { return m_span; }
    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const noexcept;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const noexcept;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) noexcept { return *this = *this + other; }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) noexcept { return *this = *this - other; }
    COleDateTimeSpan operator-() const noexcept;
    bool operator==(const COleDateTimeSpan& other) const noexcept;
    bool operator!=(const COleDateTimeSpan& other) const noexcept { return !(*this == other); }
    bool operator<(const COleDateTimeSpan& other) const noexcept { return m_span < other.m_span; }
    bool operator>(const COleDateTimeSpan& other) const noexcept { return m_span > other.m_span; }
    bool operator<=(const COleDateTimeSpan& other) const noexcept { return m_span <= other.m_span; }
    bool operator>=(const COleDateTimeSpan& other) const noexcept { return m_span >= other.m_span; }

    double m_span;
    DateTimeSpanStatus m_status;
};

class COleDateTime {
public:
    enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

    // Now, in local time, to the second.
    static COleDateTime WINAPI GetCurrentTime();

    COleDateTime() noexcept : m_dt(0), m_status(valid) {}
    COleDateTime(DATE date) noexcept;
    COleDateTime(__time64_t time);  // read in local time
    COleDateTime(const SYSTEMTIME& systemTime);
    COleDateTime(const FILETIME& fileTime);  // a UTC time, read in local time
    // An impossible date or time gives the status invalid; nothing is thrown.
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept;

    COleDateTime& operator=(DATE date) noexcept;
    COleDateTime& operator=(__time64_t time);
    COleDateTime& operator=(const SYSTEMTIME& systemTime);
    COleDateTime& operator=(const FILETIME& fileTime);

    DateTimeStatus GetStatus() const noexcept { return m_status; }
    void SetStatus(DateTimeStatus status) noexcept { m_status = status; }
    bool GetAsSystemTime(SYSTEMTIME& systemTime) const;
    operator DATE() const noexcept { return m_dt; }

    // Parts of a valid date; -1 (AFX_OLE_DATETIME_ERROR) otherwise.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday
    int GetDayOfYear() const;  // 1 = January 1

    // Each returns the new status (0 = valid).
    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept;
    int SetDate(int nYear, int nMonth, int nDay) noexcept;
    int SetTime(int nHour, int nMin, int nSec) noexcept;

    // The locale's short date and time ("3/14/1995 1:05:09 PM" in US English). Midnight
    // shows the date alone and 1899-12-30 the time alone, unless a flag chooses.
    // A null date gives "", an invalid one "Invalid DateTime".
    CString Format(DWORD flags = 0, LCID locale = LANG_USER_DEFAULT) const;
    // strftime codes with the Windows rules. (There is no Format(UINT resourceId): with
    // DWORD and UINT one type it could not be told from Format(flags).)
    CString Format(LPCSTR format) const;

    // Reads a date, a time or both: "3/14/1995", "14.3.1995" where the locale puts the
    // day first, "1995-03-14", "March 14, 1995", "14 Mar 1995", an optional leading
    // weekday name, and "13:05", "1:05:09 PM". A two-digit year is 2000-2029 for 00-29
    // and 1930-1999 for 30-99. False, with the status invalid, when the text is no date.
    bool ParseDateTime(LPCSTR text, DWORD flags = 0, LCID locale = LANG_USER_DEFAULT) noexcept;

    COleDateTime operator+(const COleDateTimeSpan& span) const noexcept;
    COleDateTime operator-(const COleDateTimeSpan& span) const noexcept;
    COleDateTime& operator+=(const COleDateTimeSpan& span) noexcept { return *this = *this + span; }
    COleDateTime& operator-=(const COleDateTimeSpan& span) noexcept { return *this = *this - span; }
    COleDateTimeSpan operator-(const COleDateTime& other) const noexcept;

    bool operator==(const COleDateTime& other) const noexcept;
    bool operator!=(const COleDateTime& other) const noexcept { return !(*this == other); }
    bool operator<(const COleDateTime& other) const noexcept;
    bool operator>(const COleDateTime& other) const noexcept { return other < *this; }
    bool operator<=(const COleDateTime& other) const noexcept { return !(other < *this); }
    bool operator>=(const COleDateTime& other) const noexcept { return !(*this < other); }

    DATE m_dt;
    DateTimeStatus m_status;
};

#define AFX_OLE_DATETIME_ERROR (-1)
#ifndef MIN_DATE
#define MIN_DATE (-657434)  // 100-01-01
#endif
#ifndef MAX_DATE
#define MAX_DATE 2958465  // 9999-12-31
#endif
