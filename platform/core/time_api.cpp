/*
 * Converts between the clock service's Unix microseconds, FILETIME ticks of 100 ns since 1601,
 * SYSTEMTIME calendar parts and the C runtime's broken-down time. Calendar fields come from a day
 * count through DaysFromCivil and CivilFromDays. Local time is UTC shifted by the offset that
 * localtime_r reports in tm_gmtoff for the instant in question. _localtime64 and _gmtime64 share
 * one thread_local tm that each call overwrites. FormatTime expands composite codes by calling
 * itself on the same parts.
 */
#include "platform/core/time_api.h"

#include <cstdio>
#include <cstring>

#include "platform/core/clock.h"

namespace corvale {
namespace {

constexpr std::int64_t kTicksPerMicrosecond = 10;
constexpr std::int64_t kTicksPerMillisecond = 10000;
constexpr std::int64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSecondsPerDay = 86400;
// SYSTEMTIME can express years 1601 to 30827.
constexpr int kFirstSystemTimeYear = 1601;
constexpr int kLastSystemTimeYear = 30827;
// The performance counter counts in FILETIME units.
constexpr std::int64_t kPerformanceFrequency = kTicksPerSecond;

// Rounds toward negative infinity rather than zero. FloorDiv(-1, 1000000) is -1, so an instant
// just before 1970 falls in the previous second or day, not in second 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t NowSeconds() { return FloorDiv(clock::WallTimeUs(), 1000000); }

// Day limits depend on the year, so 1900-02-29 is rejected: DaysInMonth gives 28 there.
bool IsValidSystemTime(const SYSTEMTIME& st) {
    if (st.wYear < kFirstSystemTimeYear || st.wYear > kLastSystemTimeYear) return false;
    if (st.wMonth < 1 || st.wMonth > 12) return false;
    if (st.wDay < 1 || st.wDay > DaysInMonth(st.wYear, st.wMonth)) return false;
    return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

void SystemTimeFromUnixMicroseconds(std::int64_t us, SYSTEMTIME* st) {
    // Floor division keeps usOfDay in 0..86399999999 even for negative input. For us = -1 this
    // gives days -1 and usOfDay 86399999999, which is 1969-12-31 23:59:59.999.
    std::int64_t days = FloorDiv(us, kSecondsPerDay * 1000000);
    std::int64_t usOfDay = us - days * kSecondsPerDay * 1000000;
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, &year, &month, &day);
    st->wYear = static_cast<WORD>(year);
    st->wMonth = static_cast<WORD>(month);
    st->wDay = static_cast<WORD>(day);
    st->wDayOfWeek = static_cast<WORD>(WeekdayFromDays(days));
    std::int64_t ms = usOfDay / 1000;
    st->wHour = static_cast<WORD>(ms / 3600000);
    st->wMinute = static_cast<WORD>(ms / 60000 % 60);
    st->wSecond = static_cast<WORD>(ms / 1000 % 60);
    st->wMilliseconds = static_cast<WORD>(ms % 1000);
}

// The buffer returned by _localtime64 and _gmtime64; each call on the same thread overwrites the
// last result.
thread_local std::tm tlsBrokenDownTime;

}  // namespace

std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Counts years from March so the leap day is the last day of the year; January and February
    // belong to the previous year.
    year -= month <= 2;
    const std::int64_t era = FloorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    // Months are renumbered from March as 0 through February as 11. (153*m+2)/5 is the number of
    // days before month m in the 31/30 pattern. January gives m = 10 and (1530+2)/5 = 306.
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Eras are 400 years of 146097 days. The 719468 makes 1970-01-01 day 0: that date gives era 4,
    // yearOfEra 369, dayOfYear 306 and dayOfEra 135080, and 4*146097 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, std::int64_t* year, unsigned* month, unsigned* day) {
    days += 719468;
    const std::int64_t era = FloorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    // Removes the leap days within the era before dividing by 365. Day 0 gives dayOfEra 135080 and
    // yearOfEra (135080-92+3-0)/365 = 369.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // mp is the month counted from March. For dayOfYear 306 it is 10, which gives day 306-306+1 =
    // 1 and month 1; the year becomes 369+1600+1 = 1970.
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    *day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
    *month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    *year = yearOfEra + era * 400 + (*month <= 2);
}

// 1900 is not a leap year; 2000 is.
bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(std::int64_t year, unsigned month) {
    static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returns 0 for months outside 1..12, so IsValidSystemTime rejects every day of such a month.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

unsigned WeekdayFromDays(std::int64_t days) {
    // 1970-01-01 was a Thursday.
    std::int64_t weekday = (days + 4) % 7;
    // C++ % keeps the sign of the dividend. For days = -5, (-1) % 7 is -1, which becomes 6: a
    // Saturday.
    return static_cast<unsigned>(weekday < 0 ? weekday + 7 : weekday);
}

std::uint64_t FileTimeToUInt64(const FILETIME& fileTime) {
    // FILETIME stores its 64-bit count as two DWORD halves, high half in the upper 32 bits.
    return (static_cast<std::uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
}

FILETIME FileTimeFromUInt64(std::uint64_t value) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(value);
    ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return ft;
}

FILETIME FileTimeFromUnixMicroseconds(std::int64_t microsecondsSinceEpoch) {
    // Multiplies microseconds by 10 to get 100 ns ticks and shifts the origin to 1601. Instants
    // before 1601 are clamped to tick 0.
    std::int64_t ticks = microsecondsSinceEpoch * kTicksPerMicrosecond + kFileTimeUnixEpochOffset;
    return FileTimeFromUInt64(static_cast<std::uint64_t>(ticks < 0 ? 0 : ticks));
}

std::int64_t UnixMicrosecondsFromFileTime(const FILETIME& fileTime) {
    std::int64_t ticks = static_cast<std::int64_t>(FileTimeToUInt64(fileTime));
    // Flooring keeps a tick count below 1970 with a fraction of a microsecond on the earlier
    // microsecond.
    return FloorDiv(ticks - kFileTimeUnixEpochOffset, kTicksPerMicrosecond);
}

std::time_t Time(std::time_t* result) {
    std::time_t now = static_cast<std::time_t>(NowSeconds());
    if (result) *result = now;
    return now;
}

std::clock_t Clock() {
    // Scales milliseconds to the clock unit: where CLOCKS_PER_SEC is 1000000, 1500 ms gives
    // 1500000.
    return static_cast<std::clock_t>(clock::NowMs() * (CLOCKS_PER_SEC / 1000));
}

bool LocalTime(std::int64_t secondsSinceEpoch, std::tm* result) {
    std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    // localtime_r and gmtime_r fill the caller's structure, so no static libc buffer is shared.
    return localtime_r(&t, result) != nullptr;
}

bool GmTime(std::int64_t secondsSinceEpoch, std::tm* result) {
    std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    return gmtime_r(&t, result) != nullptr;
}

std::int64_t LocalUtcOffsetSeconds(std::int64_t secondsSinceEpoch) {
    std::tm parts{};
    if (!LocalTime(secondsSinceEpoch, &parts)) return 0;
    // tm_gmtoff is positive east of UTC and includes any daylight shift. If localtime_r fails, the
    // offset is 0 and local time equals UTC.
    return parts.tm_gmtoff;
}

std::int64_t LocalPartsToSeconds(const std::tm& localParts) {
    // mktime normalizes and rewrites its argument, so it works on a copy and the caller's parts
    // stay unchanged.
    std::tm copy = localParts;
    return static_cast<std::int64_t>(mktime(&copy));
}

}  // namespace corvale

using corvale::FileTimeFromUInt64;
using corvale::FileTimeToUInt64;

void GetSystemTime(LPSYSTEMTIME systemTime) {
    if (!systemTime) return;
    corvale::SystemTimeFromUnixMicroseconds(corvale::clock::WallTimeUs(), systemTime);
}

void GetLocalTime(LPSYSTEMTIME systemTime) {
    if (!systemTime) return;
    std::int64_t us = corvale::clock::WallTimeUs();
    // Shifts the instant by the offset in force now, then breaks it down as UTC: with offset
    // +3600, 12:00 UTC reads as 13:00.
    us += corvale::LocalUtcOffsetSeconds(corvale::FloorDiv(us, 1000000)) * 1000000;
    corvale::SystemTimeFromUnixMicroseconds(us, systemTime);
}

void GetSystemTimeAsFileTime(LPFILETIME fileTime) {
    if (!fileTime) return;
    *fileTime = corvale::FileTimeFromUnixMicroseconds(corvale::clock::WallTimeUs());
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
    if (!systemTime || !fileTime || !corvale::IsValidSystemTime(*systemTime)) return FALSE;
    std::int64_t days = corvale::DaysFromCivil(systemTime->wYear, systemTime->wMonth, systemTime->wDay);
    // For 1970-01-01 00:00:00.000, days is 0, so the ticks equal kFileTimeUnixEpochOffset.
    std::int64_t seconds = days * corvale::kSecondsPerDay + systemTime->wHour * 3600 +
                           systemTime->wMinute * 60 + systemTime->wSecond;
    std::int64_t ticks = seconds * corvale::kTicksPerSecond +
                         systemTime->wMilliseconds * corvale::kTicksPerMillisecond +
                         corvale::kFileTimeUnixEpochOffset;
    *fileTime = FileTimeFromUInt64(static_cast<std::uint64_t>(ticks));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
    if (!fileTime || !systemTime) return FALSE;
    std::uint64_t ticks = FileTimeToUInt64(*fileTime);
    // Values with the top bit set are not times.
    if (ticks >> 63) return FALSE;
    // Non-negative ticks map to microseconds by floor division, then to calendar parts as UTC.
    corvale::SystemTimeFromUnixMicroseconds(corvale::UnixMicrosecondsFromFileTime(*fileTime), systemTime);
    return TRUE;
}

// Local file times use the offset in force at that instant, so a summer date read in
// winter still shows the hour the clock showed then.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime) {
    if (!fileTime || !localFileTime) return FALSE;
    std::int64_t ticks = static_cast<std::int64_t>(FileTimeToUInt64(*fileTime));
    // The offset is looked up for the UTC second the ticks stand for. A result before 1601 returns
    // FALSE.
    std::int64_t seconds = corvale::FloorDiv(ticks - corvale::kFileTimeUnixEpochOffset, corvale::kTicksPerSecond);
    ticks += corvale::LocalUtcOffsetSeconds(seconds) * corvale::kTicksPerSecond;
    if (ticks < 0) return FALSE;
    *localFileTime = FileTimeFromUInt64(static_cast<std::uint64_t>(ticks));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime) {
    if (!localFileTime || !fileTime) return FALSE;
    std::int64_t ticks = static_cast<std::int64_t>(FileTimeToUInt64(*localFileTime));
    std::int64_t localSeconds =
        corvale::FloorDiv(ticks - corvale::kFileTimeUnixEpochOffset, corvale::kTicksPerSecond);
    // The offset depends on the instant being sought: guess with the offset at the local
    // reading, then correct once with the offset at the guess.
    std::int64_t offset = corvale::LocalUtcOffsetSeconds(localSeconds);
    // With offset +3600 at both lookups, local 13:00 maps to 12:00 UTC. Near an offset change, the
    // second lookup takes the offset at the first guess.
    offset = corvale::LocalUtcOffsetSeconds(localSeconds - offset);
    ticks -= offset * corvale::kTicksPerSecond;
    if (ticks < 0) return FALSE;
    *fileTime = FileTimeFromUInt64(static_cast<std::uint64_t>(ticks));
    return TRUE;
}

LONG CompareFileTime(const FILETIME* first, const FILETIME* second) {
    std::uint64_t a = FileTimeToUInt64(*first);
    std::uint64_t b = FileTimeToUInt64(*second);
    // Compares the combined unsigned tick counts and returns -1, 0 or 1.
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Truncated to 32 bits, so the value wraps every 2^32 ms, about 49.7 days. GetTickCount64 keeps
// the full count.
DWORD GetTickCount() { return static_cast<DWORD>(corvale::clock::NowMs()); }

ULONGLONG GetTickCount64() { return corvale::clock::NowMs(); }

DWORD timeGetTime() { return static_cast<DWORD>(corvale::clock::NowMs()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    // Microseconds times 10 give counts in the 10,000,000-per-second unit that
    // QueryPerformanceFrequency reports, so count / frequency is seconds.
    count->QuadPart = static_cast<LONGLONG>(corvale::clock::NowUs()) * corvale::kTicksPerMicrosecond;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = corvale::kPerformanceFrequency;
    return TRUE;
}

void Sleep(DWORD milliseconds) { corvale::clock::SleepMs(milliseconds); }

__time64_t _time64(__time64_t* result) {
    __time64_t now = corvale::NowSeconds();
    if (result) *result = now;
    return now;
}

std::tm* _localtime64(const __time64_t* time) {
    // Negative times and conversion failures return nullptr. A successful result stays valid until
    // this thread's next _localtime64 or _gmtime64 call.
    if (!time || *time < 0 || !corvale::LocalTime(*time, &corvale::tlsBrokenDownTime)) return nullptr;
    return &corvale::tlsBrokenDownTime;
}

std::tm* _gmtime64(const __time64_t* time) {
    if (!time || *time < 0 || !corvale::GmTime(*time, &corvale::tlsBrokenDownTime)) return nullptr;
    return &corvale::tlsBrokenDownTime;
}

// The _s forms return an errno value: EINVAL (22) for a bad argument.
int _localtime64_s(std::tm* result, const __time64_t* time) {
    constexpr int kInvalidArgument = 22;
    // A null pointer, a negative time or a failed conversion all give 22; success gives 0.
    if (!result || !time || *time < 0 || !corvale::LocalTime(*time, result)) return kInvalidArgument;
    return 0;
}

int _gmtime64_s(std::tm* result, const __time64_t* time) {
    constexpr int kInvalidArgument = 22;
    if (!result || !time || *time < 0 || !corvale::GmTime(*time, result)) return kInvalidArgument;
    return 0;
}

__time64_t _mktime64(std::tm* localParts) {
    if (!localParts) return -1;
    // mktime normalizes localParts in place, filling tm_wday and tm_yday. Any negative result
    // becomes -1.
    std::time_t t = mktime(localParts);
    return t < 0 ? -1 : static_cast<__time64_t>(t);
}

__time64_t _mkgmtime64(std::tm* utcParts) {
    if (!utcParts) return -1;
    // timegm reads the parts as UTC and ignores the zone.
    std::time_t t = timegm(utcParts);
    return t < 0 ? -1 : static_cast<__time64_t>(t);
}

void _ftime64(__timeb64* result) {
    if (!result) return;
    std::int64_t us = corvale::clock::WallTimeUs();
    std::int64_t seconds = corvale::FloorDiv(us, 1000000);
    std::tm parts{};
    corvale::LocalTime(seconds, &parts);
    result->time = seconds;
    // seconds is floored, so the remainder is 0..999 ms even before 1970.
    result->millitm = static_cast<unsigned short>((us - seconds * 1000000) / 1000);
    // The runtime reports the standard-time offset and a separate daylight flag.
    std::int64_t offsetMinutes = parts.tm_gmtoff / 60;
    // During daylight time, tm_gmtoff 7200 gives 120 minutes, less 60 is 60, so timezone is -60
    // and dstflag is 1.
    if (parts.tm_isdst > 0) offsetMinutes -= 60;
    result->timezone = static_cast<short>(-offsetMinutes);
    result->dstflag = static_cast<short>(parts.tm_isdst > 0 ? 1 : 0);
}

void _ftime(_timeb* result) { _ftime64(result); }

namespace corvale {
namespace {

const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

std::string Number(long long value, int width, bool dropZeros) {
    char buffer[32];
    // With dropZeros the width is 1, which pads nothing: 5 at width 2 gives "05", or "5" with
    // dropZeros.
    std::snprintf(buffer, sizeof(buffer), "%0*lld", dropZeros ? 1 : width, value);
    return buffer;
}

std::string Abbreviated(const char* name) { return std::string(name, 3); }

// An out-of-range index falls back to 0, meaning Sunday or January, rather than reading past the
// name tables.
int SafeIndex(int value, int count) { return value < 0 || value >= count ? 0 : value; }

// Week of the year with weeks starting on `firstDay` (0 Sunday, 1 Monday), as %U/%W count.
int WeekOfYear(const std::tm& parts, int firstDay) {
    int weekday = (parts.tm_wday - firstDay + 7) % 7;
    // weekday counts days since the week's first day, and days before the first such day form week
    // 0. If Jan 1 is a Wednesday, %U gives (0+7-3)/7 = 0.
    return (parts.tm_yday + 7 - weekday) / 7;
}

// ISO 8601 week-based year and week.
void IsoWeek(const std::tm& parts, int* isoYear, int* isoWeek) {
    int year = parts.tm_year + 1900;
    int weekday = (parts.tm_wday + 6) % 7;  // Monday 0
    // yday - weekday + 3 is the day of the year of this week's Thursday, and the week belongs to
    // the year holding that Thursday. A Jan 1 that is a Friday gives (0-4+10)/7 = 0, so the day
    // belongs to the previous year.
    int week = (parts.tm_yday - weekday + 10) / 7;
    if (week < 1) {
        --year;
        int daysInYear = IsLeapYear(year) ? 366 : 365;
        // The previous year's length puts the day in that year's last week. After a 366-day year,
        // a Friday Jan 1 gives (366-4+10)/7 = 53.
        week = (parts.tm_yday + daysInYear - weekday + 10) / 7;
    } else {
        int daysInYear = IsLeapYear(year) ? 366 : 365;
        // Week 53 counts only if its Thursday is still in this year. Dec 31 as a Monday in a
        // 365-day year has Thursday at 364-0+3 = 367, so it is week 1 of the next year.
        if (week == 53 && parts.tm_yday - weekday + 3 >= daysInYear) {
            ++year;
            week = 1;
        }
    }
    *isoYear = year;
    *isoWeek = week;
}

}  // namespace

std::string FormatTime(const std::string& format, const std::tm& parts) {
    std::string out;
    const int year = parts.tm_year + 1900;
    const int hour12 = parts.tm_hour % 12 == 0 ? 12 : parts.tm_hour % 12;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A '%' as the last character has no code and is copied as written.
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        bool alternate = false;
        char code = format[++i];
        // '#' counts as a flag only when a code follows; a trailing "%#" falls to the default case
        // and is copied.
        if (code == '#' && i + 1 < format.size()) {
            alternate = true;
            code = format[++i];
        }
        const int wday = SafeIndex(parts.tm_wday, 7);
        const int mon = SafeIndex(parts.tm_mon, 12);
        switch (code) {
        case 'a': out += Abbreviated(kDayNames[wday]); break;
        case 'A': out += kDayNames[wday]; break;
        case 'b':
        case 'h': out += Abbreviated(kMonthNames[mon]); break;
        case 'B': out += kMonthNames[mon]; break;
        case 'c':
            out += alternate ? FormatTime("%A, %B %#d, %Y %H:%M:%S", parts) : FormatTime("%m/%d/%y %H:%M:%S", parts);
            break;
        case 'x': out += alternate ? FormatTime("%A, %B %#d, %Y", parts) : FormatTime("%m/%d/%y", parts); break;
        case 'X': out += FormatTime("%H:%M:%S", parts); break;
        case 'C': out += Number(year / 100, 2, alternate); break;
        case 'd': out += Number(parts.tm_mday, 2, alternate); break;
        case 'D': out += FormatTime("%m/%d/%y", parts); break;
        case 'e': {
            char buffer[8];
            std::snprintf(buffer, sizeof(buffer), alternate ? "%d" : "%2d", parts.tm_mday);
            out += buffer;
            break;
        }
        case 'F': out += FormatTime("%Y-%m-%d", parts); break;
        case 'g':
        case 'G':
        case 'V': {
            int isoYear = 0, isoWeek = 0;
            IsoWeek(parts, &isoYear, &isoWeek);
            if (code == 'G') out += Number(isoYear, 4, alternate);
            else if (code == 'g') out += Number(((isoYear % 100) + 100) % 100, 2, alternate);
            else out += Number(isoWeek, 2, alternate);
            break;
        }
        case 'H': out += Number(parts.tm_hour, 2, alternate); break;
        case 'I': out += Number(hour12, 2, alternate); break;
        case 'j': out += Number(parts.tm_yday + 1, 3, alternate); break;
        case 'm': out += Number(parts.tm_mon + 1, 2, alternate); break;
        case 'M': out += Number(parts.tm_min, 2, alternate); break;
        case 'n': out += '\n'; break;
        case 'p': out += parts.tm_hour < 12 ? "AM" : "PM"; break;
        case 'r': out += FormatTime("%I:%M:%S %p", parts); break;
        case 'R': out += FormatTime("%H:%M", parts); break;
        case 'S': out += Number(parts.tm_sec, 2, alternate); break;
        case 't': out += '\t'; break;
        case 'T': out += FormatTime("%H:%M:%S", parts); break;
        // ISO numbering: Monday is 1 and Sunday is 7.
        case 'u': out += Number(wday == 0 ? 7 : wday, 1, alternate); break;
        case 'U': out += Number(WeekOfYear(parts, 0), 2, alternate); break;
        case 'w': out += Number(wday, 1, alternate); break;
        case 'W': out += Number(WeekOfYear(parts, 1), 2, alternate); break;
        case 'y': out += Number(((year % 100) + 100) % 100, 2, alternate); break;
        case 'Y': out += Number(year, 4, alternate); break;
        case 'z': {
            long offset = parts.tm_gmtoff;
            out += offset < 0 ? '-' : '+';
            if (offset < 0) offset = -offset;
            // tm_gmtoff is positive east of UTC: an offset of -19800 seconds gives "-0530".
            out += Number(offset / 3600 % 100, 2, false) + Number(offset / 60 % 60, 2, false);
            break;
        }
        case 'Z':
            // When the zone name is null, nothing is written.
            if (parts.tm_zone) out += parts.tm_zone;
            break;
        case '%': out += '%'; break;
        default:
            out += '%';
            if (alternate) out += '#';
            out += code;
            break;
        }
    }
    return out;
}

// Days print as a plain signed number with no padding; hours, minutes and seconds use two digits.
// "%D %H:%M" with 2, 3, 4 gives "2 03:04". A '%' at the end is copied as written.
std::string FormatTimeSpan(const char* format, long long days, int hours, int minutes, int seconds) {
    std::string out;
    char buffer[32];
    for (const char* p = format; *p; ++p) {
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        switch (*++p) {
        case '%': out += '%'; break;
        case 'D':
            std::snprintf(buffer, sizeof(buffer), "%lld", days);
            out += buffer;
            break;
        case 'H':
        case 'M':
        case 'S':
            std::snprintf(buffer, sizeof(buffer), "%02d", *p == 'H' ? hours : *p == 'M' ? minutes : seconds);
            out += buffer;
            break;
        default:
            out += '%';
            out += *p;
            break;
        }
    }
    return out;
}

}  // namespace corvale

std::size_t _tcsftime(char* buffer, std::size_t size, const char* format, const std::tm* parts) {
    if (!buffer || size == 0) return 0;
    // Empties the buffer first, so every failure after this point leaves an empty text.
    buffer[0] = '\0';
    if (!format || !parts) return 0;
    std::string text = corvale::FormatTime(format, *parts);
    // The terminator needs room too, so a buffer of size 10 holds at most 9 characters.
    if (text.size() + 1 > size) return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return text.size();
}
