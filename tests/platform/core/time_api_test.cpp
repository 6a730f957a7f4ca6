/*
 * Tests the time shims against fixed instants. The cases cover calendar parts and 100-nanosecond
 * file-time ticks, local and UTC offsets in a pinned time zone, a virtual clock that drives system
 * time, tick counters and C runtime time calls, and strftime-style formatting with Windows rules.
 * Tests that read the current time use VirtualTimeTest, which turns the virtual clock on before
 * each test and off after it. ScopedTimeZone fixes the zone so that the offsets are predictable.
 * Their expectations show that the clock starts at 2024-01-01 00:00 UTC, with tick counters at
 * zero.
 */
#include "platform/core/time_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/clock.h"
#include "tests/platform/core/scoped_time_zone.h"

namespace {

using corvale::test::kCentralEurope;
using corvale::test::ScopedTimeZone;

// wDayOfWeek stays zero, so the round trip below shows that the weekday is computed on output
// rather than copied from the input.
SYSTEMTIME MakeSystemTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    st.wMilliseconds = static_cast<WORD>(ms);
    return st;
}

class VirtualTimeTest : public ::testing::Test {
protected:
    // Under the virtual clock, Sleep and Advance move time by exact amounts, so elapsed-time
    // checks can use equality. TearDown restores the real clock for the tests that follow.
    void SetUp() override { corvale::clock::UseVirtualClock(true); }
    void TearDown() override { corvale::clock::UseVirtualClock(false); }
};

struct FileTimeCase {
    SYSTEMTIME time;
    // The expected FILETIME value, counted in 100-nanosecond intervals since 1601-01-01 UTC.
    std::uint64_t ticks;
    WORD dayOfWeek;
};

TEST(SystemTimeToFileTimeTest, KnownInstantsRoundTrip) {
    // The cases run from tick 0 through the Unix epoch and a leap day with milliseconds to the
    // last millisecond of year 9999. dayOfWeek counts from 0 for Sunday, so 1601-01-01 gives 1
    // (Monday).
    const FileTimeCase cases[] = {
        {MakeSystemTime(1601, 1, 1), 0, 1},
        {MakeSystemTime(1970, 1, 1), 116444736000000000ULL, 4},
        {MakeSystemTime(2000, 2, 29, 12, 30, 15, 250), 125963010152500000ULL, 2},
        {MakeSystemTime(2024, 1, 1), 133485408000000000ULL, 1},
        {MakeSystemTime(9999, 12, 31, 23, 59, 59, 999), 2650467743999990000ULL, 5},
    };
    for (const auto& c : cases) {
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft)) << c.time.wYear;
        EXPECT_EQ(corvale::FileTimeToUInt64(ft), c.ticks) << c.time.wYear;
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.time.wYear);
        EXPECT_EQ(back.wMonth, c.time.wMonth);
        EXPECT_EQ(back.wDay, c.time.wDay);
        EXPECT_EQ(back.wHour, c.time.wHour);
        EXPECT_EQ(back.wMinute, c.time.wMinute);
        EXPECT_EQ(back.wSecond, c.time.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.time.wMilliseconds);
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.time.wYear;
    }
}

TEST(SystemTimeToFileTimeTest, RejectsImpossibleParts) {
    // Each entry breaks one rule: a year before 1601, 29 February in a non-leap year, month 0 or
    // 13, 31 April, day 0, or an hour, minute, second or millisecond one past its maximum.
    const SYSTEMTIME bad[] = {
        MakeSystemTime(1600, 12, 31), MakeSystemTime(2023, 2, 29),       MakeSystemTime(2024, 13, 1),
        MakeSystemTime(2024, 0, 1),   MakeSystemTime(2024, 4, 31),       MakeSystemTime(2024, 1, 0),
        MakeSystemTime(2024, 1, 1, 24), MakeSystemTime(2024, 1, 1, 0, 60), MakeSystemTime(2024, 1, 1, 0, 0, 60),
        MakeSystemTime(2024, 1, 1, 0, 0, 0, 1000),
    };
    for (const auto& st : bad) {
        FILETIME ft{};
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft))
            << st.wYear << "-" << st.wMonth << "-" << st.wDay << " " << st.wHour << ":" << st.wMinute;
    }
}

TEST(FileTimeToSystemTimeTest, TopBitIsNotATime) {
    // A value with the top bit set is negative as a signed 64-bit tick count, and converting it to
    // calendar parts fails.
    FILETIME ft = corvale::FileTimeFromUInt64(0x8000000000000000ULL);
    SYSTEMTIME st{};
    EXPECT_FALSE(FileTimeToSystemTime(&ft, &st));
}

TEST(CompareFileTimeTest, OrdersByFullValue) {
    // low has the larger low 32 bits but the smaller high part, so only a comparison that weighs
    // the high part first orders them correctly.
    FILETIME low = corvale::FileTimeFromUInt64(0x00000001FFFFFFFFULL);
    FILETIME high = corvale::FileTimeFromUInt64(0x0000000200000000ULL);
    EXPECT_EQ(CompareFileTime(&low, &high), -1);
    EXPECT_EQ(CompareFileTime(&high, &low), 1);
    EXPECT_EQ(CompareFileTime(&low, &low), 0);
}

TEST(LocalFileTimeTest, UsesTheOffsetInForceAtThatInstant) {
    // Each case converts UTC to local and back. The same 10:00 UTC falls on different local hours
    // in the two seasons, and the return trip must give back the exact UTC value.
    ScopedTimeZone zone(kCentralEurope);
    struct Case {
        SYSTEMTIME utc;
        int expectedLocalHour;
    } cases[] = {
        {MakeSystemTime(2024, 1, 15, 10), 11},  // winter: UTC+1
        {MakeSystemTime(2024, 7, 15, 10), 12},  // summer: UTC+2
    };
    for (const auto& c : cases) {
        FILETIME utc{}, local{}, back{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utc));
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        SYSTEMTIME localParts{};
        ASSERT_TRUE(FileTimeToSystemTime(&local, &localParts));
        EXPECT_EQ(localParts.wHour, c.expectedLocalHour) << "month " << c.utc.wMonth;
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(CompareFileTime(&utc, &back), 0) << "month " << c.utc.wMonth;
    }
}

TEST_F(VirtualTimeTest, SystemAndLocalTimeFollowTheClock) {
    ScopedTimeZone zone(kCentralEurope);
    SYSTEMTIME st{};
    GetSystemTime(&st);
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 1);
    EXPECT_EQ(st.wDayOfWeek, 1) << "2024-01-01 was a Monday";
    EXPECT_EQ(st.wHour, 0);

    // 90 minutes and 5 ms after midnight UTC is 01:30:00.005 UTC, which reads 02:30 locally at
    // UTC+1 in January. The file time grows by the same span at 10,000 ticks per millisecond.
    corvale::clock::Advance(90 * 60 * 1000 + 5);
    GetLocalTime(&st);
    EXPECT_EQ(st.wHour, 2);
    EXPECT_EQ(st.wMinute, 30);
    EXPECT_EQ(st.wMilliseconds, 5);

    FILETIME ft{};
    GetSystemTimeAsFileTime(&ft);
    EXPECT_EQ(corvale::FileTimeToUInt64(ft), 133485408000000000ULL + (90ULL * 60 * 1000 + 5) * 10000);
}

TEST_F(VirtualTimeTest, TickCountersAndPerformanceCounterFollowTheClock) {
    LARGE_INTEGER frequency{}, before{}, after{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    DWORD tickBefore = GetTickCount();
    Sleep(1500);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    // Unsigned DWORD subtraction gives the elapsed span even if the counter wraps. The 64-bit
    // counter and timeGetTime read exactly 1500 because the virtual counters start at zero in this
    // test.
    EXPECT_EQ(GetTickCount() - tickBefore, 1500u);
    EXPECT_EQ(GetTickCount64(), 1500u);
    EXPECT_EQ(timeGetTime(), 1500u);
    // Counter ticks times 1000, divided by ticks per second, gives milliseconds; multiplying
    // before dividing keeps the integer result exact.
    EXPECT_EQ((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart, 1500);
}

TEST_F(VirtualTimeTest, RuntimeClockCallsFollowTheClock) {
    ScopedTimeZone zone(kCentralEurope);
    __time64_t now = 0;
    // 1704067200 seconds since 1970 is 2024-01-01 00:00:00 UTC. At UTC+1 the local hour is
    // therefore 1, and tm_year counts from 1900.
    EXPECT_EQ(_time64(&now), 1704067200);
    EXPECT_EQ(now, 1704067200);
    EXPECT_EQ(corvale::Time(), 1704067200);

    std::tm* local = _localtime64(&now);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->tm_year, 124);
    EXPECT_EQ(local->tm_hour, 1);
    std::tm* utc = _gmtime64(&now);
    ASSERT_NE(utc, nullptr);
    EXPECT_EQ(utc->tm_hour, 0);

    std::clock_t start = corvale::Clock();
    Sleep(2000);
    EXPECT_EQ((corvale::Clock() - start) / CLOCKS_PER_SEC, 2);

    corvale::clock::Advance(250);
    _timeb tb{};
    // The expected value is the two seconds slept plus the 250 ms advance. Central Europe at UTC+1
    // gives -60, and January has no daylight saving, so dstflag is 0.
    _ftime(&tb);
    EXPECT_EQ(tb.time, 1704067202);
    EXPECT_EQ(tb.millitm, 250);
    EXPECT_EQ(tb.timezone, -60) << "minutes west of UTC";
    EXPECT_EQ(tb.dstflag, 0);
}

TEST(RuntimeTimeTest, NegativeTimesAreRefused) {
    // Times before 1970 are refused: the pointer form returns null and the _s form returns a
    // nonzero error.
    __time64_t before1970 = -1;
    EXPECT_EQ(_localtime64(&before1970), nullptr);
    std::tm parts{};
    EXPECT_NE(_gmtime64_s(&parts, &before1970), 0);
}

TEST(RuntimeTimeTest, MakeTimeInvertsLocalTime) {
    ScopedTimeZone zone(kCentralEurope);
    // Converting local parts back applies the summer offset in force on that date, and the UTC
    // parts convert back without any offset. Both must return the starting value.
    __time64_t t = 1720000000;  // 2024-07-03, summer time
    std::tm parts{};
    ASSERT_EQ(_localtime64_s(&parts, &t), 0);
    EXPECT_EQ(_mktime64(&parts), t);
    ASSERT_EQ(_gmtime64_s(&parts, &t), 0);
    EXPECT_EQ(_mkgmtime64(&parts), t);
}

}  // namespace

namespace {

// Also fills tm_wday and tm_yday from day counts, so formats that read the weekday or day of year
// see consistent values. For example, 2024-12-31 gives tm_yday 365, which %j prints as 366.
std::tm Parts(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    std::int64_t days = corvale::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    parts.tm_wday = static_cast<int>(corvale::WeekdayFromDays(days));
    parts.tm_yday = static_cast<int>(days - corvale::DaysFromCivil(year, 1, 1));
    return parts;
}

// In the C locale %c and %x use two-digit years. '#' drops leading zeros from numeric fields and
// switches %c and %x to the long named form. 2024-12-31 falls in ISO week 1 of 2025 because that
// week's Thursday is in January, so %G prints 2025. An unknown directive such as %Q is copied
// through unchanged.
TEST(FormatTimeTest, WindowsRulesInTheCLocale) {
    const std::tm march = Parts(1995, 3, 4, 7, 5, 9);   // a Saturday
    const std::tm december = Parts(2024, 12, 31, 17, 34, 0);  // a Tuesday
    struct Case {
        const std::tm* parts;
        const char* format;
        const char* expected;
    } cases[] = {
        {&december, "%c", "12/31/24 17:34:00"},
        {&december, "%x %X", "12/31/24 17:34:00"},
        {&march, "%Y-%m-%d", "1995-03-04"},
        {&march, "%H%M%S", "070509"},
        {&march, "%#d/%#m/%#y %#H:%#M:%#S", "4/3/95 7:5:9"},
        {&march, "%#c", "Saturday, March 4, 1995 07:05:09"},
        {&march, "%#x", "Saturday, March 4, 1995"},
        {&march, "%a %A %b %B", "Sat Saturday Mar March"},
        {&december, "%I %p", "05 PM"},
        {&march, "%I %p", "07 AM"},
        {&march, "%j %#j", "063 63"},
        {&december, "%j %U %W %w", "366 52 53 2"},
        {&december, "%G-W%V-%u", "2025-W01-2"},
        {&march, "100%% %Q", "100% %Q"},
        {&march, "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(corvale::FormatTime(c.format, *c.parts), c.expected) << c.format;
}

TEST(FormatTimeTest, BufferFormReportsTooSmall) {
    const std::tm parts = Parts(2024, 1, 2, 3, 4, 5);
    char buffer[9];
    // When the result does not fit, the call returns 0 and the buffer holds an empty string rather
    // than a partial date. With 11 bytes it returns the length without the NUL.
    EXPECT_EQ(_tcsftime(buffer, sizeof(buffer), "%Y-%m-%d", &parts), 0u) << "10 chars + NUL do not fit in 9";
    EXPECT_STREQ(buffer, "");
    char enough[11];
    EXPECT_EQ(_tcsftime(enough, sizeof(enough), "%Y-%m-%d", &parts), 10u);
    EXPECT_STREQ(enough, "2024-01-02");
}

}  // namespace
