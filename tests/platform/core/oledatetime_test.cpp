/*
 * Tests COleDateTime and COleDateTimeSpan on the day scale, where 0.0 is midnight of 1899-12-30.
 * Whole days count from that point, and the fraction holds the time of day. The fixture switches
 * to the virtual clock so "now" is fixed. It restores the real clock and the US English profile
 * afterwards, because several tests change the locale. The cases cover construction and range
 * checks, part getters, locale and pattern formatting, parsing (including the two-digit-year pivot
 * and locale order), arithmetic across day 0, and conversions from time_t, FILETIME and
 * SYSTEMTIME.
 */
#include "platform/core/oledatetime.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/clock.h"
#include "platform/core/locale_api.h"

namespace {

class OleDateTimeTest : public ::testing::Test {
protected:
    void SetUp() override { corvale::clock::UseVirtualClock(true); }  // "now" is 2024-01-01
    // Tests switch to the German profile and an assertion may stop them midway, so the profile is
    // reset here rather than at the end of each test.
    void TearDown() override {
        corvale::clock::UseVirtualClock(false);
        corvale::SetLocaleProfile(corvale::EnglishUnitedStatesProfile());
    }
};

// Converts to std::string so gtest compares and prints text instead of pointers.
std::string Text(const CString& text) { return std::string(text.GetString()); }

TEST_F(OleDateTimeTest, KnownDatesOnTheDayScale) {
    struct Case {
        int year, month, day, hour, minute, second;
        // The 2024 value 45292.5 is 45292 whole days after day 0 plus half a day for noon; 18:00
        // on the day before day 0 is -1 day and .75 forward, stored as -1.75.
        DATE expected;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1899, 12, 30, 6, 0, 0, 0.25},
        {1900, 1, 1, 0, 0, 0, 2.0},
        {1899, 12, 29, 6, 0, 0, -1.25},  // whole days back, the fraction forward
        {1899, 12, 29, 18, 0, 0, -1.75},
        {2024, 1, 1, 12, 0, 0, 45292.5},
        {100, 1, 1, 0, 0, 0, -657434.0},
        {9999, 12, 31, 0, 0, 0, 2958465.0},
    };
    // Each date is built from parts and compared to its DATE, then rebuilt from the DATE and split
    // again, so the conversion is checked both ways.
    for (const auto& c : cases) {
        COleDateTime date(c.year, c.month, c.day, c.hour, c.minute, c.second);
        ASSERT_EQ(date.GetStatus(), COleDateTime::valid) << c.year;
        EXPECT_DOUBLE_EQ(date.m_dt, c.expected) << c.year << "-" << c.month << "-" << c.day;
        COleDateTime back(c.expected);
        EXPECT_EQ(back.GetYear(), c.year);
        EXPECT_EQ(back.GetMonth(), c.month);
        EXPECT_EQ(back.GetDay(), c.day);
        EXPECT_EQ(back.GetHour(), c.hour);
    }
}

TEST_F(OleDateTimeTest, ImpossibleDatesAreInvalidWithoutThrowing) {
    struct Case {
        int year, month, day, hour, minute, second;
    } cases[] = {
        {99, 12, 31, 0, 0, 0},   {10000, 1, 1, 0, 0, 0}, {2023, 2, 29, 0, 0, 0}, {2024, 13, 1, 0, 0, 0},
        {2024, 0, 1, 0, 0, 0},   {2024, 6, 31, 0, 0, 0}, {2024, 1, 1, 24, 0, 0}, {2024, 1, 1, 0, 60, 0},
        {2024, 1, 1, 0, 0, 60},  {2024, 1, 1, -1, 0, 0},
    };
    for (const auto& c : cases) {
        COleDateTime date(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid) << c.year << "-" << c.month << "-" << c.day;
        // An invalid value reports AFX_OLE_DATETIME_ERROR from its part getters instead of a
        // computed year.
        EXPECT_EQ(date.GetYear(), AFX_OLE_DATETIME_ERROR);
        EXPECT_EQ(Text(date.Format()), "Invalid DateTime");
    }
    // 3000000.0 lies past 2958465, the last valid day in the table above, so construction from a
    // DATE is range-checked too.
    EXPECT_EQ(COleDateTime(3000000.0).GetStatus(), COleDateTime::invalid);
}

TEST_F(OleDateTimeTest, PartsDayOfWeekAndDayOfYear) {
    COleDateTime date(2024, 3, 14, 13, 5, 9);
    EXPECT_EQ(date.GetDayOfWeek(), 5) << "a Thursday; 1 is Sunday";
    // 31 + 29 + 14 = 74: January, a leap-year February, then the 14th.
    EXPECT_EQ(date.GetDayOfYear(), 31 + 29 + 14);
    EXPECT_EQ(date.GetMinute(), 5);
    EXPECT_EQ(date.GetSecond(), 9);
    SYSTEMTIME st{};
    ASSERT_TRUE(date.GetAsSystemTime(st));
    EXPECT_EQ(st.wYear, 2024);
    // SYSTEMTIME counts weekdays from 0, so the same Thursday is 4 here while GetDayOfWeek gives
    // 5.
    EXPECT_EQ(st.wDayOfWeek, 4);
    EXPECT_EQ(st.wHour, 13);
    EXPECT_EQ(COleDateTime(st), date);
}

TEST_F(OleDateTimeTest, FormatInTheLocaleShortForm) {
    struct Case {
        COleDateTime date;
        DWORD flags;
        const char* expected;
    } cases[] = {
        {COleDateTime(2024, 3, 14, 13, 5, 9), 0, "3/14/2024 1:05:09 PM"},
        {COleDateTime(2024, 3, 14, 0, 0, 0), 0, "3/14/2024"},
        {COleDateTime(1899, 12, 30, 0, 30, 0), 0, "12:30:00 AM"},
        {COleDateTime(2024, 3, 14, 13, 5, 9), VAR_DATEVALUEONLY, "3/14/2024"},
        {COleDateTime(2024, 3, 14, 13, 5, 9), VAR_TIMEVALUEONLY, "1:05:09 PM"},
        {COleDateTime(2024, 12, 1, 12, 0, 0), 0, "12/1/2024 12:00:00 PM"},
    };
    // With flag 0 the time is left out when it is midnight and the date is left out when it is day
    // 0, as the second and third cases show.
    for (const auto& c : cases) EXPECT_EQ(Text(c.date.Format(c.flags)), c.expected);

    corvale::SetLocaleProfile(corvale::GermanProfile());
    EXPECT_EQ(Text(COleDateTime(2024, 3, 4, 13, 5, 9).Format()), "04.03.2024 13:05:09");
    // An explicit locale argument overrides the active German profile and gives the month-first
    // form.
    EXPECT_EQ(Text(COleDateTime(2024, 3, 4, 13, 5, 9).Format(0, 0x0409)), "3/4/2024 1:05:09 PM");
}

TEST_F(OleDateTimeTest, FormatWithPattern) {
    COleDateTime date(1995, 3, 4, 7, 5, 9);
    EXPECT_EQ(Text(date.Format("%Y-%m-%d %H:%M:%S")), "1995-03-04 07:05:09");
    EXPECT_EQ(Text(date.Format("%d/%m/%y")), "04/03/95");
    // %#d drops the leading zero that %d would print.
    EXPECT_EQ(Text(date.Format("%A %#d %B")), "Saturday 4 March");
    // %Y also formats a year long before day 0.
    EXPECT_EQ(Text(COleDateTime(1066, 10, 14, 0, 0, 0).Format("%Y")), "1066");
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    // A null-status value formats as an empty string, with or without a pattern, whereas an
    // invalid one gives "Invalid DateTime".
    EXPECT_EQ(Text(none.Format("%Y")), "");
    EXPECT_EQ(Text(none.Format()), "");
}

// Expected parts after parsing; a text with only a time lands on day 0, 1899-12-30.
struct ParseCase {
    const char* text;
    int year, month, day, hour, minute, second;
};

TEST_F(OleDateTimeTest, ParsesTheUsualForms) {
    // Month-first order comes from the US profile; leading weekday names and surrounding spaces
    // are skipped, and year-first forms with dashes or a T before the time are accepted too.
    const ParseCase cases[] = {
        {"3/14/2024", 2024, 3, 14, 0, 0, 0},
        {"03/14/2024 13:05:09", 2024, 3, 14, 13, 5, 9},
        {"3/14/2024 1:05 PM", 2024, 3, 14, 13, 5, 0},
        {"3/14/2024 12:30:00 am", 2024, 3, 14, 0, 30, 0},
        {"3-14-2024", 2024, 3, 14, 0, 0, 0},
        {"2024-03-14", 2024, 3, 14, 0, 0, 0},
        {"2024-03-14T08:09:10", 2024, 3, 14, 8, 9, 10},
        {"March 14, 2024", 2024, 3, 14, 0, 0, 0},
        {"14 Mar 2024", 2024, 3, 14, 0, 0, 0},
        {"Thursday, March 14, 2024", 2024, 3, 14, 0, 0, 0},
        {"  Thu 3/14/2024  ", 2024, 3, 14, 0, 0, 0},
        {"3/14", 2024, 3, 14, 0, 0, 0},  // the current year
        {"13:05", 1899, 12, 30, 13, 5, 0},
        {"0100-01-01", 100, 1, 1, 0, 0, 0},
        {"12/31/9999 11:59:59 PM", 9999, 12, 31, 23, 59, 59},
    };
    for (const auto& c : cases) {
        COleDateTime date;
        ASSERT_TRUE(date.ParseDateTime(c.text)) << c.text;
        EXPECT_EQ(date.GetStatus(), COleDateTime::valid) << c.text;
        EXPECT_EQ(date.GetYear(), c.year) << c.text;
        EXPECT_EQ(date.GetMonth(), c.month) << c.text;
        EXPECT_EQ(date.GetDay(), c.day) << c.text;
        EXPECT_EQ(date.GetHour(), c.hour) << c.text;
        EXPECT_EQ(date.GetMinute(), c.minute) << c.text;
        EXPECT_EQ(date.GetSecond(), c.second) << c.text;
    }
}

TEST_F(OleDateTimeTest, TwoDigitYearsUseThePivot) {
    // Two-digit years 00 to 29 map to 20xx and 30 to 99 to 19xx, as the cases at 29 and 30 show.
    const ParseCase cases[] = {
        {"3/14/00", 2000, 3, 14, 0, 0, 0},
        {"3/14/24", 2024, 3, 14, 0, 0, 0},
        {"3/14/29", 2029, 3, 14, 0, 0, 0},
        {"3/14/30", 1930, 3, 14, 0, 0, 0},
        {"3/14/99", 1999, 3, 14, 0, 0, 0},
    };
    for (const auto& c : cases) {
        COleDateTime date;
        ASSERT_TRUE(date.ParseDateTime(c.text)) << c.text;
        EXPECT_EQ(date.GetYear(), c.year) << c.text;
    }
}

TEST_F(OleDateTimeTest, RoundTripsThroughText) {
    const COleDateTime dates[] = {
        COleDateTime(2024, 3, 14, 13, 5, 9), COleDateTime(1999, 12, 31, 23, 59, 59), COleDateTime(2005, 7, 4, 0, 0, 0),
        COleDateTime(1930, 1, 1, 0, 0, 1),   COleDateTime(2029, 12, 31, 12, 0, 0),
    };
    // The %y pattern round-trips only because every date here lies in the pivot window 1930 to
    // 2029.
    const char* patterns[] = {"%m/%d/%y %H:%M:%S", "%Y-%m-%d %H:%M:%S", "%d %B %Y %I:%M:%S %p"};
    for (const auto& date : dates) {
        COleDateTime back;
        // Format() leaves out a midnight time and a parsed date-only text gives midnight, so the
        // round trip holds for such dates too.
        ASSERT_TRUE(back.ParseDateTime(date.Format())) << Text(date.Format());
        EXPECT_EQ(back, date) << Text(date.Format());
        for (const char* pattern : patterns) {
            CString text = date.Format(pattern);
            ASSERT_TRUE(back.ParseDateTime(text)) << Text(text);
            EXPECT_EQ(back, date) << Text(text);
        }
    }
}

TEST_F(OleDateTimeTest, LocaleOrderAndFlags) {
    corvale::SetLocaleProfile(corvale::GermanProfile());
    COleDateTime date;
    ASSERT_TRUE(date.ParseDateTime("04.03.2024 13:05"));
    EXPECT_EQ(date, COleDateTime(2024, 3, 4, 13, 5, 0));
    // Month names are parsed in the active profile's language.
    ASSERT_TRUE(date.ParseDateTime("4. M\xC3\xA4rz 2024"));
    EXPECT_EQ(date, COleDateTime(2024, 3, 4, 0, 0, 0));
    EXPECT_EQ(COleDateTime(2024, 3, 4, 0, 0, 0).Format(), "04.03.2024");

    corvale::SetLocaleProfile(corvale::EnglishUnitedStatesProfile());
    // VAR_DATEVALUEONLY drops the parsed time; VAR_TIMEVALUEONLY drops the parsed date, leaving
    // day 0.
    ASSERT_TRUE(date.ParseDateTime("3/14/2024 13:05", VAR_DATEVALUEONLY));
    EXPECT_EQ(date, COleDateTime(2024, 3, 14, 0, 0, 0));
    ASSERT_TRUE(date.ParseDateTime("3/14/2024 13:05", VAR_TIMEVALUEONLY));
    EXPECT_EQ(date, COleDateTime(1899, 12, 30, 13, 5, 0));
}

TEST_F(OleDateTimeTest, RejectsWhatIsNoDate) {
    // Impossible days and months, an hour over 23, PM after a 24-hour time, a one-digit minute, a
    // bare number, a five-digit year, trailing text and two month names must all fail.
    const char* texts[] = {"", "   ", "hello", "2/30/2024", "13/14/2024", "3/14/2024 25:00", "3/14/2024 13:05 PM",
                           "3/14/2024 1:5", "14", "12/31/10000", "3/14/2024; drop", "Mar Apr 2024"};
    for (const char* text : texts) {
        // The value starts valid, so the status check shows that a failed parse marks it invalid
        // rather than leaving it unchanged.
        COleDateTime date(2024, 1, 1, 0, 0, 0);
        EXPECT_FALSE(date.ParseDateTime(text)) << "'" << text << "'";
        EXPECT_EQ(date.GetStatus(), COleDateTime::invalid) << text;
    }
}

TEST_F(OleDateTimeTest, ArithmeticAndComparisons) {
    COleDateTime start(2024, 2, 28, 12, 0, 0);
    COleDateTimeSpan day(1, 0, 0, 0);
    EXPECT_EQ(start + day, COleDateTime(2024, 2, 29, 12, 0, 0));
    // 1.5 days from noon lands at midnight two days on, across the leap day.
    EXPECT_EQ(start + COleDateTimeSpan(1.5), COleDateTime(2024, 3, 1, 0, 0, 0));
    EXPECT_EQ(start - day, COleDateTime(2024, 2, 27, 12, 0, 0));
    COleDateTimeSpan between = COleDateTime(2024, 3, 1, 0, 0, 0) - start;
    EXPECT_DOUBLE_EQ(between.GetTotalDays(), 1.5);
    EXPECT_DOUBLE_EQ(between.GetTotalHours(), 36.0);
    // GetDays and GetHours split the span into whole units while GetTotal* give fractions: 1.5
    // days gives 1 and 12.
    EXPECT_EQ(between.GetDays(), 1);
    EXPECT_EQ(between.GetHours(), 12);
    EXPECT_TRUE(start < COleDateTime(2024, 2, 28, 12, 0, 1));
    EXPECT_TRUE(start > COleDateTime(2024, 2, 27, 0, 0, 0));

    // Across day 0, where the stored value changes direction.
    COleDateTime beforeZero(1899, 12, 29, 18, 0, 0);  // -1.75
    COleDateTime afterZero(1899, 12, 30, 6, 0, 0);    // 0.25
    EXPECT_TRUE(beforeZero < afterZero);
    // Differences must follow real time, not stored values: -1.75 and 0.25 differ by 2.0 as stored
    // but by 12 hours in time.
    EXPECT_DOUBLE_EQ((afterZero - beforeZero).GetTotalHours(), 12.0);
    EXPECT_EQ(beforeZero + COleDateTimeSpan(0.5), afterZero);
    // Adding 6 hours to -1.25 must give -1.5, noon of that day; simply adding 0.25 to the stored
    // value would give -1.0, midnight.
    EXPECT_EQ(COleDateTime(1899, 12, 29, 6, 0, 0) + COleDateTimeSpan(0, 6, 0, 0), COleDateTime(1899, 12, 29, 12, 0, 0));

    // Stepping past the last valid day yields invalid, not a wrapped value.
    EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + day).GetStatus(), COleDateTime::invalid);
    COleDateTime none;
    none.SetStatus(COleDateTime::null);
    // Null status carries through arithmetic instead of turning into invalid.
    EXPECT_EQ((none + day).GetStatus(), COleDateTime::null);
}

TEST_F(OleDateTimeTest, SpanFormat) {
    COleDateTimeSpan span(2, 3, 4, 5);
    // %D prints days unpadded while %H, %M and %S pad to two digits.
    EXPECT_EQ(Text(span.Format("%D:%H:%M:%S")), "2:03:04:05");
    EXPECT_DOUBLE_EQ(span.GetTotalSeconds(), 2 * 86400 + 3 * 3600 + 4 * 60 + 5);
}

TEST_F(OleDateTimeTest, CurrentTimeAndConversions) {
    // TZ is forced to UTC so that conversions from time_t and FILETIME give the same wall-clock
    // parts on every machine; it is unset again at the end.
    setenv("TZ", "UTC0", 1);
    tzset();
    EXPECT_EQ(COleDateTime::GetCurrentTime(), COleDateTime(2024, 1, 1, 0, 0, 0));
    // 1704067200 is the time_t whose expected result is midnight of the virtual clock's day;
    // adding 3661 seconds gives 1 hour, 1 minute, 1 second.
    EXPECT_EQ(COleDateTime(static_cast<__time64_t>(1704067200 + 3661)), COleDateTime(2024, 1, 1, 1, 1, 1));
    FILETIME ft{};
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 5;
    st.wDay = 6;
    st.wHour = 7;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    EXPECT_EQ(COleDateTime(ft), COleDateTime(2024, 5, 6, 7, 0, 0));
    // A time_t of -1 is treated as invalid rather than as one second before 1970.
    EXPECT_EQ(COleDateTime(static_cast<__time64_t>(-1)).GetStatus(), COleDateTime::invalid);
    unsetenv("TZ");
    tzset();
}

TEST_F(OleDateTimeTest, SetDateAndSetTime) {
    // SetTime replaces the whole value with a time on day 0, which is why the year then reads
    // 1899.
    COleDateTime date;
    EXPECT_EQ(date.SetDate(2024, 2, 29), COleDateTime::valid);
    EXPECT_EQ(date.GetDay(), 29);
    EXPECT_EQ(date.SetTime(23, 59, 59), COleDateTime::valid);
    EXPECT_EQ(date.GetYear(), 1899);
    // Impossible parts are reported through the returned status.
    EXPECT_EQ(date.SetDate(2023, 2, 29), COleDateTime::invalid);
}

}  // namespace
