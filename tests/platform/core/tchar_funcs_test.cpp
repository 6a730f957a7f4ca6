/*
 * Tests the narrow-character string shims: case-insensitive compares, in-place case mapping,
 * Windows string copies and compares, integer-to-text conversion in several radixes, and
 * fixed-point digit extraction with _fcvt. The cases pin edge behaviour such as zero sizes, null
 * input and rounding carries.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/tchar_funcs.h"

namespace {

TEST(TChar, CaseInsensitiveComparesAndCaseMapping) {
    EXPECT_EQ(0, _stricmp("Sitemap", "SITEMAP"));
    // In ASCII '_' sorts above the upper-case letters but below the lower-case ones, so a negative
    // result shows both sides were folded to lower case.
    EXPECT_LT(_stricmp("_", "a"), 0) << "folding is to lower case";
    EXPECT_EQ(0, _strnicmp("HTTP://x", "http://y", 7));
    EXPECT_NE(0, _strnicmp("HTTP://x", "http://y", 8));
    // The last two bytes form a UTF-8 sequence outside ASCII; both calls leave them unchanged,
    // rewrite text in place and return it.
    char text[] = "MiXed \xC3\x89";
    EXPECT_STREQ("mixed \xC3\x89", _strlwr(text));
    EXPECT_STREQ("MIXED \xC3\x89", _strupr(text));
    EXPECT_EQ(0, _tcsicmp(_T("abc"), _T("ABC")));
    EXPECT_EQ(42, _ttoi(_T("42")));
    char* copy = _tcsdup("dup");
    EXPECT_STREQ("dup", copy);
    std::free(copy);
}

TEST(TChar, WindowsStringCalls) {
    char buffer[6];
    EXPECT_STREQ("abcde", lstrcpyn(buffer, "abcdefgh", 6)) << "copies size - 1 and terminates";
    EXPECT_STREQ("ab", lstrcpyn(buffer, "ab", 6));
    EXPECT_STREQ("", lstrcpyn(buffer, "xyz", 1));
    buffer[0] = '#';
    lstrcpyn(buffer, "xyz", 0);
    EXPECT_EQ('#', buffer[0]) << "a zero size writes nothing";
    EXPECT_EQ(0, lstrlen(nullptr));
    EXPECT_EQ(3, lstrlen("abc"));
    EXPECT_EQ(0, lstrcmpi("ABC", "abc"));
    // Letters first, then lower case before upper case for texts that differ by case only.
    EXPECT_LT(lstrcmp("a", "B"), 0);
    EXPECT_LT(lstrcmp("abc", "Abc"), 0);
    EXPECT_GT(lstrcmp("B", "a"), 0);
    EXPECT_EQ(0, lstrcmp("same", "same"));
}

TEST(TChar, IntegersToText) {
    char buffer[72];
    struct Case {
        std::string got;
        const char* expected;
    };
    // One buffer is reused for every entry, but each result is copied into a std::string as the
    // array is built, so later calls do not overwrite earlier results.
    const Case cases[] = {
        {_itoa(-42, buffer, 10), "-42"},
        {_itoa(-1, buffer, 16), "ffffffff"},
        {_itoa(255, buffer, 2), "11111111"},
        {_ltoa(-2147483647 - 1, buffer, 10), "-2147483648"},
        {_ultoa(4294967295u, buffer, 10), "4294967295"},
        {_i64toa(-9000000000LL, buffer, 10), "-9000000000"},
        {_i64toa(-1, buffer, 16), "ffffffffffffffff"},
        {_ui64toa(35, buffer, 36), "z"},
        {_itoa(0, buffer, 10), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.expected), c.got);
}

TEST(TChar, FixedPointDigits) {
    struct Case {
        double value;
        int count;
        const char* digits;
        int point;
        int sign;
    };
    // The digit string holds count digits after the point plus those before it. For example,
    // 0.0314 to 3 places rounds to 0.031, giving "31" with point -1, and 99.996 to 2 places
    // carries to 100.00, adding a digit and moving point to 3.
    const Case cases[] = {
        {3.1415926535, 7, "31415927", 1, 0},
        {-12.5, 2, "1250", 2, 1},
        {0.0314, 3, "31", -1, 0},
        {0.25, 4, "2500", 0, 0},
        {0.001, 2, "", 0, 0},
        {0.0, 2, "", 0, 0},
        {1234.0, 0, "1234", 4, 0},
        {99.996, 2, "10000", 3, 0},
    };
    for (const Case& c : cases) {
        int point = -99, sign = -99;
        std::string digits = _fcvt(c.value, c.count, &point, &sign);
        EXPECT_EQ(std::string(c.digits), digits) << c.value << " to " << c.count;
        // When every digit rounds away, as with 0.001 or 0.0 to two places, the string is empty
        // and the point position is not compared.
        if (!digits.empty()) {
            EXPECT_EQ(c.point, point) << c.value << " to " << c.count;
        }
        EXPECT_EQ(c.sign, sign) << c.value;
    }
}

}  // namespace
