/*
 * Tests integer and decimal formatting with optional comma grouping, single-letter month codes,
 * and times written as six digits.
 */
#include <gtest/gtest.h>

#include "foundation/number_format.h"

TEST(NumberFormat, GroupsThousandsButNeverTheSign) {
    struct Case {
        int n;
        bool group;
        const char* text;
    };
    const Case cases[] = {
        {1000, true, "1,000"},   {-1000, true, "-1,000"}, {-100, true, "-100"},   {0, true, "0"},
        {999, true, "999"},      {-123, true, "-123"},    {1234567, true, "1,234,567"},
        {1234567, false, "1234567"}, {-1234, true, "-1,234"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, IntToString(c.n, c.group)) << c.n;
    EXPECT_STREQ("4,294,967,295", UIntToString(4294967295ull, true));
    // 0x100000001 keeps only its low 32 bits, giving 1.
    EXPECT_STREQ("1", UIntToString(0x100000001ull, false));
    EXPECT_STREQ("42", FormatUInt(42));
}

TEST(NumberFormat, Decimals) {
    EXPECT_STREQ("12.50", DoubleToString(12.5f, false, 2));
    EXPECT_STREQ("1,234.5", DoubleToString(1234.5f, true, 1));
    // With zero decimals the text has neither a decimal point nor grouping, even though grouping
    // was asked for.
    EXPECT_STREQ("1234", DoubleToString(1234.0f, true, 0));
    // The value is rounded to two decimals: -12345.678 gives -12,345.68.
    EXPECT_STREQ("-12,345.68", DoubleToString2Dec(-12345.678, true));
}

TEST(NumberFormat, MonthCodes) {
    EXPECT_EQ(1, MonthFromCode("F"));
    EXPECT_EQ(12, MonthFromCode("Z"));
    // Codes are single uppercase letters only; lower case, unused letters, empty text and two
    // letters all give -1.
    EXPECT_EQ(-1, MonthFromCode("z"));
    EXPECT_EQ(-1, MonthFromCode("I"));
    EXPECT_EQ(-1, MonthFromCode(""));
    EXPECT_EQ(-1, MonthFromCode("FG"));
}

TEST(NumberFormat, TimesAsSixDigits) {
    // Five digits read as 9:30:05 on a fixed date in 2001, and they write back padded to six
    // digits.
    CTime t = HHMMSSToTime("93005");
    EXPECT_EQ(2001, t.GetYear());
    EXPECT_EQ(9, t.GetHour());
    EXPECT_EQ(30, t.GetMinute());
    EXPECT_EQ(5, t.GetSecond());
    EXPECT_STREQ("093005", TimeToHHMMSS(t));
    bool failed = false;
    try {
        // An invalid hour throws a CException pointer, which the handler frees with Delete.
        HHMMSSToTime("250000");
    } catch (CException* e) {
        e->Delete();
        failed = true;
    }
    EXPECT_TRUE(failed) << "an hour of 25 must be refused";
}
