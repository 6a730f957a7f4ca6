/*
 * Implements CTimeSpan as a signed count of seconds, and CTime as seconds since 1970 that are
 * broken into local or UTC parts with _localtime64_s and _gmtime64_s. The SYSTEMTIME and FILETIME
 * constructors both end in the calendar-parts constructor, which checks ranges and converts
 * through corvale::LocalPartsToSeconds. The part getters, GetAsSystemTime and Format share the
 * local breakdown. The resource-id Format overloads load the pattern, then call the text overload.
 */
#include "platform/core/ctime.h"

#include "platform/core/clock.h"
#include "platform/core/exceptions.h"

namespace {

// The parts constructor throws below this year, the SYSTEMTIME constructor gives time 0, and
// IsValidFILETIME returns TRUE without converting.
constexpr int kFirstYear = 1900;

// Passing the size keeps any embedded NULs in the formatted text.
CString FromStd(const std::string& text) { return CString(text.c_str(), static_cast<int>(text.size())); }

// Reads one field through a member pointer and adds offset, e.g. tm_year 124 + 1900 = 2024. A
// failed breakdown gives 0, and the offset is not added.
int LocalPart(const CTime& time, int std::tm::*field, int offset = 0) {
    std::tm parts{};
    return time.GetLocalTm(&parts) ? parts.*field + offset : 0;
}

}  // namespace

CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept : m_timeSpan(0) {
    SetDateTimeSpan(days, hours, minutes, seconds);
}

void CTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept {
    // For 1 day 2 h 3 min 4 s: 2+24=26 h, 26*60+3=1563 min, 1563*60+4=93784 s. The 64-bit 24 makes
    // every product 64-bit.
    m_timeSpan = seconds + 60 * (minutes + 60 * (hours + static_cast<__time64_t>(24) * days));
}

CString CTimeSpan::Format(LPCSTR format) const {
    if (!format) return CString();
    // Division truncates toward zero, so parts of a negative span stay negative: -90 s gives
    // minutes -1, seconds -30.
    return FromStd(corvale::FormatTimeSpan(format, static_cast<long long>(GetDays()), static_cast<int>(GetHours()),
                                           static_cast<int>(GetMinutes()), static_cast<int>(GetSeconds())));
}

CString CTimeSpan::Format(UINT formatId) const {
    CString format;
    format.LoadString(formatId);
    return Format(format.GetString());
}

CTime WINAPI CTime::GetCurrentTime() noexcept { return CTime(_time64(nullptr)); }

BOOL WINAPI CTime::IsValidFILETIME(const FILETIME& fileTime) noexcept {
    FILETIME local{};
    SYSTEMTIME parts{};
    // Converts UTC to local first, the same path the FILETIME constructor takes, so both agree on
    // validity.
    if (!FileTimeToLocalFileTime(&fileTime, &local) || !FileTimeToSystemTime(&local, &parts)) return FALSE;
    if (parts.wYear < kFirstYear) return TRUE;
    std::tm tm{};
    tm.tm_year = parts.wYear - 1900;
    tm.tm_mon = parts.wMonth - 1;
    tm.tm_mday = parts.wDay;
    tm.tm_hour = parts.wHour;
    tm.tm_min = parts.wMinute;
    tm.tm_sec = parts.wSecond;
    tm.tm_isdst = -1;
    const std::int64_t seconds = corvale::LocalPartsToSeconds(tm);
    return seconds >= 0 && seconds <= kMaxTime;
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) : m_time(0) {
    // Because of the && short-circuit, DaysInMonth only sees months 1-12. 2023-02-29 fails, since
    // February 2023 has 28 days.
    const bool inRange = nYear >= kFirstYear && nMonth >= 1 && nMonth <= 12 && nDay >= 1 &&
                         nDay <= static_cast<int>(corvale::DaysInMonth(nYear, static_cast<unsigned>(nMonth))) &&
                         nHour >= 0 && nHour <= 23 && nMin >= 0 && nMin <= 59 && nSec >= 0 && nSec <= 59;
    if (!inRange) AfxThrowInvalidArgException();
    std::tm parts{};
    parts.tm_year = nYear - 1900;
    parts.tm_mon = nMonth - 1;
    parts.tm_mday = nDay;
    parts.tm_hour = nHour;
    parts.tm_min = nMin;
    parts.tm_sec = nSec;
    parts.tm_isdst = nDST;
    const std::int64_t seconds = corvale::LocalPartsToSeconds(parts);
    // Checked after conversion, because valid local parts can still land before 1970 or after
    // kMaxTime once the zone offset applies.
    if (seconds < 0 || seconds > kMaxTime) AfxThrowInvalidArgException();
    m_time = seconds;
}

CTime::CTime(const SYSTEMTIME& systemTime, int nDST) : m_time(0) {
    // Years before 1900 leave time 0 without throwing. Other bad parts throw in the delegated
    // constructor.
    if (systemTime.wYear < kFirstYear) return;
    *this = CTime(systemTime.wYear, systemTime.wMonth, systemTime.wDay, systemTime.wHour, systemTime.wMinute,
                  systemTime.wSecond, nDST);
}

CTime::CTime(const FILETIME& fileTime, int nDST) : m_time(0) {
    FILETIME local{};
    SYSTEMTIME parts{};
    if (!FileTimeToLocalFileTime(&fileTime, &local) || !FileTimeToSystemTime(&local, &parts))
        AfxThrowInvalidArgException();
    *this = CTime(parts, nDST);
}

std::tm* CTime::GetGmtTm(std::tm* parts) const {
    if (!parts) return nullptr;
    // _gmtime64_s returns 0 on success.
    return _gmtime64_s(parts, &m_time) == 0 ? parts : nullptr;
}

std::tm* CTime::GetLocalTm(std::tm* parts) const {
    if (!parts) return nullptr;
    return _localtime64_s(parts, &m_time) == 0 ? parts : nullptr;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& systemTime) const {
    std::tm parts{};
    if (!GetLocalTm(&parts)) return false;
    systemTime.wYear = static_cast<WORD>(parts.tm_year + 1900);
    systemTime.wMonth = static_cast<WORD>(parts.tm_mon + 1);
    systemTime.wDay = static_cast<WORD>(parts.tm_mday);
    systemTime.wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    systemTime.wHour = static_cast<WORD>(parts.tm_hour);
    systemTime.wMinute = static_cast<WORD>(parts.tm_min);
    systemTime.wSecond = static_cast<WORD>(parts.tm_sec);
    // CTime holds whole seconds.
    systemTime.wMilliseconds = 0;
    return true;
}

int CTime::GetYear() const { return LocalPart(*this, &std::tm::tm_year, 1900); }
int CTime::GetMonth() const { return LocalPart(*this, &std::tm::tm_mon, 1); }
int CTime::GetDay() const { return LocalPart(*this, &std::tm::tm_mday); }
int CTime::GetHour() const { return LocalPart(*this, &std::tm::tm_hour); }
int CTime::GetMinute() const { return LocalPart(*this, &std::tm::tm_min); }
int CTime::GetSecond() const { return LocalPart(*this, &std::tm::tm_sec); }
// tm_wday counts Sunday as 0, so the offset gives 1 = Sunday.
int CTime::GetDayOfWeek() const { return LocalPart(*this, &std::tm::tm_wday, 1); }

CString CTime::Format(LPCSTR format) const {
    if (!format) return CString();
    std::tm parts{};
    // Unlike the part getters, which return 0, a failed breakdown here throws.
    if (!GetLocalTm(&parts)) AfxThrowInvalidArgException();
    return FromStd(corvale::FormatTime(format, parts));
}

CString CTime::FormatGmt(LPCSTR format) const {
    if (!format) return CString();
    std::tm parts{};
    if (!GetGmtTm(&parts)) AfxThrowInvalidArgException();
    return FromStd(corvale::FormatTime(format, parts));
}

CString CTime::Format(UINT formatId) const {
    CString format;
    format.LoadString(formatId);
    return Format(format.GetString());
}

CString CTime::FormatGmt(UINT formatId) const {
    CString format;
    format.LoadString(formatId);
    return FormatGmt(format.GetString());
}
