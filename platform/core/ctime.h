// CTime: a moment as seconds since 1970-01-01 00:00:00 UTC, read in local time; and
// CTimeSpan, a signed count of seconds between two moments.
#pragma once

#include <ctime>

#include "platform/core/cstring.h"
#include "platform/core/time_api.h"
#include "platform/core/wintypes.h"

class CTimeSpan {
public:
    CTimeSpan() noexcept : m_timeSpan(0) {}
    CTimeSpan(__time64_t seconds) noexcept : m_timeSpan(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept;

    void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept;

    LONGLONG GetDays() const noexcept { return m_timeSpan / (24 * 3600); }
    LONGLONG GetTotalHours() const noexcept { return m_timeSpan / 3600; }
    LONG GetHours() const noexcept { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const noexcept { return m_timeSpan / 60; }
    LONG GetMinutes() const noexcept { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const noexcept { return m_timeSpan; }
    LONG GetSeconds() const noexcept { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
    __time64_t GetTimeSpan() const noexcept { return m_timeSpan; }

    // "%D" whole days, "%H" hours 00-23, "%M" minutes, "%S" seconds, "%%" a percent sign.
    CString Format(LPCSTR format) const;
    CString Format(UINT formatId) const;

    CTimeSpan operator+(CTimeSpan other) const noexcept { return CTimeSpan(m_timeSpan + other.m_timeSpan); }
    CTimeSpan operator-(CTimeSpan other) const noexcept { return CTimeSpan(m_timeSpan - other.m_timeSpan); }
    CTimeSpan& operator+=(CTimeSpan other) noexcept {
        m_timeSpan += other.m_timeSpan;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan other) noexcept {
        m_timeSpan -= other.m_timeSpan;
        return *this;
    }
    bool operator==(CTimeSpan other) const noexcept { return m_timeSpan == other.m_timeSpan; }
    bool operator!=(CTimeSpan other) const noexcept { return m_timeSpan != other.m_timeSpan; }
    bool operator<(CTimeSpan other) const noexcept { return m_timeSpan < other.m_timeSpan; }
    bool operator>(CTimeSpan other) const noexcept { return m_timeSpan > other.m_timeSpan; }
    bool operator<=(CTimeSpan other) const noexcept { return m_timeSpan <= other.m_timeSpan; }
    bool operator>=(CTimeSpan other) const noexcept { return m_timeSpan >= other.m_timeSpan; }

private:
    __time64_t m_timeSpan;
};

class CTime {
public:
    // The latest moment a CTime holds: 3000-12-31 23:59:59 UTC.
    static constexpr __time64_t kMaxTime = 32535215999LL;

    static CTime WINAPI GetCurrentTime() noexcept;
    static BOOL WINAPI IsValidFILETIME(const FILETIME& fileTime) noexcept;

    CTime() noexcept : m_time(0) {}
    CTime(__time64_t time) noexcept : m_time(time) {}
    // Local date and time; nDST -1 lets the time zone decide on summer time. Parts out
    // of range (day 30 of February included) or a moment before 1970 or after 3000
    // throw CInvalidArgException*.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    // A SYSTEMTIME in local time; years before 1900 give the time 0.
    CTime(const SYSTEMTIME& systemTime, int nDST = -1);
    // A UTC FILETIME, read in local time.
    CTime(const FILETIME& fileTime, int nDST = -1);

    CTime& operator=(__time64_t time) noexcept {
        m_time = time;
        return *this;
    }

    __time64_t GetTime() const noexcept { return m_time; }
    // Null when the time cannot be broken down (before 1970).
    std::tm* GetGmtTm(std::tm* parts) const;
    std::tm* GetLocalTm(std::tm* parts) const;
    bool GetAsSystemTime(SYSTEMTIME& systemTime) const;

    // Local parts; 0 when the time cannot be broken down.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday

    // strftime codes with the Windows rules ("%c" is "%m/%d/%y %H:%M:%S"), in local
    // time or in UTC. A time before 1970 throws CInvalidArgException*.
    CString Format(LPCSTR format) const;
    CString FormatGmt(LPCSTR format) const;
    CString Format(UINT formatId) const;
    CString FormatGmt(UINT formatId) const;

    CTime operator+(CTimeSpan span) const noexcept { return CTime(m_time + span.GetTimeSpan()); }
    CTime operator-(CTimeSpan span) const noexcept { return CTime(m_time - span.GetTimeSpan()); }
    CTimeSpan operator-(CTime other) const noexcept { return CTimeSpan(m_time - other.m_time); }
    CTime& operator+=(CTimeSpan span) noexcept {
        m_time += span.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan span) noexcept {
        m_time -= span.GetTimeSpan();
        return *this;
    }
    bool operator==(CTime other) const noexcept { return m_time == other.m_time; }
    bool operator!=(CTime other) const noexcept { return m_time != other.m_time; }
    bool operator<(CTime other) const noexcept { return m_time < other.m_time; }
    bool operator>(CTime other) const noexcept { return m_time > other.m_time; }
    bool operator<=(CTime other) const noexcept { return m_time <= other.m_time; }
    bool operator>=(CTime other) const noexcept { return m_time >= other.m_time; }

private:
    __time64_t m_time;
};
