/*
 * Checks CTime and CTimeSpan: building a time from calendar parts, SYSTEMTIME or FILETIME, reading
 * its parts back in local time or UTC, Windows-style formatting, span arithmetic and the current
 * time taken from a switchable clock. Results that depend on the local zone are taken after a
 * ScopedTimeZone for UTC0 or kCentralEurope is constructed at the top of the test, while tests
 * built on raw second counts use no zone. CurrentTimeFollowsTheClock turns the virtual clock on
 * and off again, so the rest of the run sees the usual clock.
 */
#include "platform/core/ctime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/exceptions.h"
#include "tests/platform/core/scoped_time_zone.h"

namespace {

using corvale::test::kCentralEurope;
using corvale::test::ScopedTimeZone;

// Returns true only when the constructor throws CInvalidArgException, deleting the thrown object;
// any other exception leaves the function.
bool Throws(int year, int month, int day, int hour, int minute, int second) {
    try {
        CTime time(year, month, day, hour, minute, second);
        return false;
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
}

struct PartsCase {
    int year, month, day, hour, minute, second;
    bool throws;
};

TEST(CTimeTest, RangeErrorsFromParts) {
    ScopedTimeZone zone("UTC0");
    // The first three rows are accepted; every other row lies outside the scale or names a day or
    // time that does not exist, such as the 29th of February 2023, which is no leap year, while
    // 2024 is.
    const PartsCase cases[] = {
        {2024, 2, 29, 12, 0, 0, false},
        {1970, 1, 1, 0, 0, 0, false},
        {3000, 12, 31, 23, 59, 59, false},
        {1969, 12, 31, 23, 59, 59, true},  // before the start of the scale
        {1899, 1, 1, 0, 0, 0, true},
        {3001, 1, 1, 0, 0, 0, true},  // after its end
        {2023, 2, 29, 0, 0, 0, true},  // no such day
        {2024, 4, 31, 0, 0, 0, true},
        {2024, 0, 1, 0, 0, 0, true},
        {2024, 13, 1, 0, 0, 0, true},
        {2024, 1, 0, 0, 0, 0, true},
        {2024, 1, 32, 0, 0, 0, true},
        {2024, 1, 1, -1, 0, 0, true},
        {2024, 1, 1, 24, 0, 0, true},
        {2024, 1, 1, 0, 60, 0, true},
        {2024, 1, 1, 0, 0, 60, true},
        {2024, 1, 1, 0, 0, -1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Throws(c.year, c.month, c.day, c.hour, c.minute, c.second), c.throws)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
}

TEST(CTimeTest, PartsReadBackInLocalTime) {
    ScopedTimeZone zone(kCentralEurope);
    CTime summer(2024, 7, 15, 14, 30, 5);
    EXPECT_EQ(summer.GetTime(), 1721046605) << "14:30:05 CEST is 12:30:05 UTC";
    EXPECT_EQ(summer.GetYear(), 2024);
    EXPECT_EQ(summer.GetMonth(), 7);
    EXPECT_EQ(summer.GetDay(), 15);
    EXPECT_EQ(summer.GetHour(), 14);
    EXPECT_EQ(summer.GetMinute(), 30);
    EXPECT_EQ(summer.GetSecond(), 5);
    EXPECT_EQ(summer.GetDayOfWeek(), 2) << "a Monday; 1 is Sunday";
    std::tm gmt{};
    // GetGmtTm gives the UTC hour, two less than the local summer hour.
    ASSERT_NE(summer.GetGmtTm(&gmt), nullptr);
    EXPECT_EQ(gmt.tm_hour, 12);
    SYSTEMTIME st{};
    ASSERT_TRUE(summer.GetAsSystemTime(st));
    EXPECT_EQ(st.wHour, 14);
    // CTime counts weekdays from 1 for Sunday while SYSTEMTIME counts from 0, so the same Monday
    // is 2 there and 1 here.
    EXPECT_EQ(st.wDayOfWeek, 1);
}

TEST(CTimeTest, BeforeTheScaleHasNoParts) {
    CTime negative(static_cast<__time64_t>(-5));
    // A negative count has no calendar parts: GetYear gives 0 and GetLocalTm returns null.
    EXPECT_EQ(negative.GetYear(), 0);
    std::tm parts{};
    EXPECT_EQ(negative.GetLocalTm(&parts), nullptr);
    EXPECT_THROW(
        {
            try {
                // Format throws CInvalidArgException; the catch deletes it and rethrows an int so
                // EXPECT_THROW can check the type without keeping the pointer.
                negative.Format("%Y");
            } catch (CInvalidArgException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}

TEST(CTimeTest, FromSystemTimeAndFileTime) {
    ScopedTimeZone zone(kCentralEurope);
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 1;
    st.wDay = 2;
    st.wHour = 3;
    st.wMinute = 4;
    st.wSecond = 5;
    CTime fromParts(st);
    EXPECT_EQ(fromParts, CTime(2024, 1, 2, 3, 4, 5));

    SYSTEMTIME old = st;
    old.wYear = 1800;
    EXPECT_EQ(CTime(old).GetTime(), 0) << "years before 1900 give the time 0";

    // 2024-01-02 02:04:05 UTC is 03:04:05 in winter in central Europe.
    SYSTEMTIME utc = st;
    utc.wHour = 2;
    FILETIME ft{};
    // FILETIME holds UTC, so the file time built from 02:04:05 UTC must equal the local time built
    // from parts.
    ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
    EXPECT_EQ(CTime(ft), fromParts);
    EXPECT_TRUE(CTime::IsValidFILETIME(ft));
}

TEST(CTimeTest, FormatUsesWindowsRules) {
    ScopedTimeZone zone("UTC0");
    CTime time(2024, 12, 5, 17, 4, 3);
    // "%c" and "%x %X" both give month, day, two-digit year and a 24-hour time, and the '#' flag
    // drops the leading zero, so %#d gives 5, not 05.
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%c", "12/05/24 17:04:03"},
        {"%x %X", "12/05/24 17:04:03"},
        {"%Y-%m-%d", "2024-12-05"},
        {"%H%M%S", "170403"},
        {"%#d.%#m.%Y", "5.12.2024"},
        {"%A, %B %d", "Thursday, December 05"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(time.Format(c.format), c.expected) << c.format;
    // Under UTC0, FormatGmt gives the same clock time as Format.
    EXPECT_STREQ(time.FormatGmt("%H:%M"), "17:04");
}

TEST(CTimeTest, CurrentTimeFollowsTheClock) {
    corvale::clock::UseVirtualClock(true);
    EXPECT_EQ(CTime::GetCurrentTime().GetTime(), 1704067200);
    // Advance counts milliseconds: 61000 moves the clock by 61 seconds.
    corvale::clock::Advance(61000);
    EXPECT_EQ(CTime::GetCurrentTime().GetTime(), 1704067261);
    corvale::clock::UseVirtualClock(false);
}

TEST(CTimeTest, ArithmeticAndComparisons) {
    CTime start(static_cast<__time64_t>(1000000));
    CTimeSpan span(1, 2, 3, 4);
    // 1 day, 2 hours, 3 minutes and 4 seconds is 86400 + 7200 + 180 + 4 = 93784 seconds.
    EXPECT_EQ(span.GetTotalSeconds(), 93784);
    CTime later = start + span;
    EXPECT_EQ(later - start, span);
    EXPECT_EQ(later - span, start);
    EXPECT_TRUE(start < later);
    EXPECT_TRUE(later >= start);
    EXPECT_TRUE(start != later);
    CTime moved = start;
    moved += span;
    EXPECT_EQ(moved, later);
    moved -= span;
    EXPECT_EQ(moved, start);
}

TEST(CTimeSpanTest, PartsAndFormat) {
    CTimeSpan span(3, 4, 5, 6);
    EXPECT_EQ(span.GetDays(), 3);
    EXPECT_EQ(span.GetHours(), 4);
    // GetHours is the hour part, 4, while GetTotalHours counts whole hours, 3 * 24 + 4 = 76.
    EXPECT_EQ(span.GetTotalHours(), 76);
    EXPECT_EQ(span.GetMinutes(), 5);
    EXPECT_EQ(span.GetTotalMinutes(), 76 * 60 + 5);
    EXPECT_EQ(span.GetSeconds(), 6);
    EXPECT_STREQ(span.Format("%D days %H:%M:%S, 100%%"), "3 days 04:05:06, 100%");
    // A negative span of 90 minutes keeps the sign in each part: -1 hour and -30 minutes.
    CTimeSpan negative(0, -1, -30, 0);
    EXPECT_EQ(negative.GetTotalMinutes(), -90);
    EXPECT_EQ(negative.GetHours(), -1);
    EXPECT_EQ(negative.GetMinutes(), -30);
}

}  // namespace
