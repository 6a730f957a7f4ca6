// Dates and times of the Win32 API and the C runtime, all read from the clock service.
// FILETIME counts 100-nanosecond intervals since 1601-01-01 00:00:00 UTC; SYSTEMTIME
// holds calendar parts. Local time is the time zone of the process (TZ).
//
// The program reads the C-runtime clock through the underscore names below (_time64,
// _localtime64, _ftime...) or through corvale::Time/Clock/LocalTime: libc's own time()
// and clock() are left alone and do not follow the virtual clock.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/core/wintypes.h"

typedef std::int64_t __time64_t;
typedef std::int32_t __time32_t;

// Returned by the tick counters and the performance counter.
#define TIMERR_NOERROR 0

void GetSystemTime(LPSYSTEMTIME systemTime);
void GetLocalTime(LPSYSTEMTIME systemTime);
void GetSystemTimeAsFileTime(LPFILETIME fileTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Waits without dispatching messages; on the virtual clock it advances the clock.
void Sleep(DWORD milliseconds);

// The C runtime's time calls on the clock service.
struct _timeb {
    __time64_t time;
    unsigned short millitm;
    short timezone;  // minutes west of UTC
    short dstflag;
};
typedef _timeb __timeb64;

__time64_t _time64(__time64_t* result);
// The broken-down results live in one buffer per thread, as the runtime's do.
std::tm* _localtime64(const __time64_t* time);
std::tm* _gmtime64(const __time64_t* time);
int _localtime64_s(std::tm* result, const __time64_t* time);
int _gmtime64_s(std::tm* result, const __time64_t* time);
__time64_t _mktime64(std::tm* localParts);
__time64_t _mkgmtime64(std::tm* utcParts);
void _ftime(_timeb* result);
void _ftime64(__timeb64* result);
// strftime with the Windows runtime's rules (see corvale::FormatTime); the result is
// cut to fit as strftime does: 0 and an empty string when it does not fit.
std::size_t _tcsftime(char* buffer, std::size_t size, const char* format, const std::tm* parts);

namespace corvale {

// time(): seconds since 1970-01-01 UTC on the clock service.
std::time_t Time(std::time_t* result = nullptr);
// clock(): wall time since the process started (as the Windows runtime counts it),
// in CLOCKS_PER_SEC units.
std::clock_t Clock();
// localtime()/gmtime() into the caller's structure; false when the time is out of range.
bool LocalTime(std::int64_t secondsSinceEpoch, std::tm* result);
bool GmTime(std::int64_t secondsSinceEpoch, std::tm* result);
// The offset of local time from UTC, in seconds, in force at the given instant.
std::int64_t LocalUtcOffsetSeconds(std::int64_t secondsSinceEpoch);
// Local calendar parts (tm_isdst < 0: let the zone decide) to seconds since 1970 UTC.
std::int64_t LocalPartsToSeconds(const std::tm& localParts);

// strftime as the Windows runtime does it in the "C" locale: "%c" is "%m/%d/%y %H:%M:%S",
// "%x" "%m/%d/%y", "%X" "%H:%M:%S", "%p" AM/PM, English names, "%z" +hhmm and "%Z" the
// zone's abbreviation. A '#' after '%' drops leading zeros from numbers ("%#d" -> "5")
// and makes "%c" and "%x" the long forms ("Tuesday, March 14, 1995"). Unknown codes are
// copied as written. Years outside 1900..9999 are formatted as they are.
std::string FormatTime(const std::string& format, const std::tm& parts);

// A time span by its format codes: "%D" the days, "%H", "%M" and "%S" the hours,
// minutes and seconds in two digits, "%%" a percent sign; other codes are copied.
std::string FormatTimeSpan(const char* format, long long days, int hours, int minutes, int seconds);

// Proleptic Gregorian calendar arithmetic shared by the time classes.
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day);
void CivilFromDays(std::int64_t days, std::int64_t* year, unsigned* month, unsigned* day);
bool IsLeapYear(std::int64_t year);
unsigned DaysInMonth(std::int64_t year, unsigned month);
// 0 = Sunday, for a day count from 1970-01-01.
unsigned WeekdayFromDays(std::int64_t days);

// FILETIME <-> microseconds since 1970-01-01 UTC.
constexpr std::int64_t kFileTimeUnixEpochOffset = 116444736000000000LL;  // 100 ns units
std::uint64_t FileTimeToUInt64(const FILETIME& fileTime);
FILETIME FileTimeFromUInt64(std::uint64_t value);
FILETIME FileTimeFromUnixMicroseconds(std::int64_t microsecondsSinceEpoch);
std::int64_t UnixMicrosecondsFromFileTime(const FILETIME& fileTime);

}  // namespace corvale
