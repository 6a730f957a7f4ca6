#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/format.h"

namespace {

using corvale::text::Formatted;

// Every case is formatted as the array is built, and only compared afterwards. The expectations
// pin down narrowing: 70000 through %hd keeps the low 16 bits, 70000 - 65536 = 4464. A negative *
// width, as in -4, left-justifies in 4 columns. A trailing lone % is dropped ("end %" gives "end
// "). An unknown conversion such as %y is copied through unchanged.
TEST(Format, WindowsDialectAndCommonConversions) {
    const LONG negativeLong = -5;
    const DWORD dword = 0xDEADBEEF;
    const unsigned long long big = 0x0123456789ABCDEFull;
    // got holds the finished output and expected the literal it must equal.
    struct Case {
        std::string got;
        const char* expected;
    };
    const Case cases[] = {
        {Formatted("%I64X", big), "123456789ABCDEF"},
        {Formatted("%016I64X", big), "0123456789ABCDEF"},
        {Formatted("%I64x", big), "123456789abcdef"},
        {Formatted("%I64d", static_cast<__int64>(-9000000000LL)), "-9000000000"},
        {Formatted("%I64u", 18446744073709551615ull), "18446744073709551615"},
        {Formatted("%lld", -1LL), "-1"},
        {Formatted("%ld|%lu|%lx", negativeLong, dword, dword), "-5|3735928559|deadbeef"},
        {Formatted("ID=0x%08lx", static_cast<DWORD>(0x1234)), "ID=0x00001234"},
        {Formatted("%I32d", -7), "-7"},
        {Formatted("%hd", 70000), "4464"},
        {Formatted("%hu", 65537), "1"},
        {Formatted("%d %u %x %X", -1, 4000000000u, 255, 255), "-1 4000000000 ff FF"},
        {Formatted("%08X", 0xABCu), "00000ABC"},
        {Formatted("%8.8X", 0xABCu), "00000ABC"},
        {Formatted("%.8x", 0x1u), "00000001"},
        {Formatted("%3u|", 7u), "  7|"},
        {Formatted("%06d| ", 42), "000042| "},
        {Formatted("%-5d|", 42), "42   |"},
        {Formatted("%+d % d", 3, 3), "+3  3"},
        {Formatted("%#x %#o", 255, 8), "0xff 010"},
        {Formatted("%.3f %.2f %0.1f", 1.0005, 2.5, 0.25), "1.000 2.50 0.2"},
        {Formatted("%g %g", 0.0001, 1e20), "0.0001 1e+20"},
        {Formatted("%e", 12345.678), "1.234568e+04"},
        {Formatted("%lf", 1.5), "1.500000"},
        {Formatted("%*d|%-*d|", 4, 1, 3, 2), "   1|2  |"},
        {Formatted("%*d|", -4, 1), "1   |"},
        {Formatted("%.*f", 2, 3.14159), "3.14"},
        {Formatted("%.*s", 3, "abcdef"), "abc"},
        {Formatted("%s", static_cast<const char*>(nullptr)), "(null)"},
        {Formatted("%S", static_cast<const WCHAR*>(nullptr)), "(null)"},
        {Formatted("%S|%ls|%ws", u"caf\u00e9", u"a", u"b"), "caf\xC3\xA9|a|b"},
        {Formatted("%hs", "narrow"), "narrow"},
        {Formatted("%c%c", 'o', 'k'), "ok"},
        {Formatted("%3c|%-3c|", 'a', 'b'), "  a|b  |"},
        {Formatted("%C %lc", u'\u00e9', u'x'), "\xC3\xA9 x"},
        {Formatted("%5s|%-5s|", "ab", "cd"), "   ab|cd   |"},
        {Formatted("100%%"), "100%"},
        {Formatted("%p", reinterpret_cast<void*>(0x1234)), "0000000000001234"},
        {Formatted("%zu %Iu", static_cast<std::size_t>(9), static_cast<std::size_t>(8)), "9 8"},
        {Formatted("Urls Count: %d", 12), "Urls Count: 12"},
        {Formatted("%d pt, %s", 10, "Arial"), "10 pt, Arial"},
        {Formatted("%u.%u.%u.%u", 1u, 2u, 3u, 4u), "1.2.3.4"},
        {Formatted("Exception %s (0x%.8x) at address 0x%.8x.", "X", 0xC0000005u, 0x401000u),
         "Exception X (0xc0000005) at address 0x00401000."},
        {Formatted("end %"), "end "},
        {Formatted("%y"), "%y"},
    };
    // The check carries no message, so a failure shows only the two strings, which is usually
    // enough to find the case.
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.expected), c.got);
}

// The first call turns %% into % and 10 into the width, giving "%010I64X". Used as a format, that
// prints 0xFF padded to ten hex digits.
TEST(Format, AFormatThatBuildsAFormat) {
    std::string format = Formatted("%%0%dI64X", 10);
    EXPECT_EQ("%010I64X", format);
    EXPECT_EQ("00000000FF", Formatted(format.c_str(), 0xFFull));
}

// é is the two bytes C3 A9. A precision of 2 would end between them, so the expectation is that
// the whole character is left out. A precision of 3 fits it.
TEST(Format, PrecisionNeverSplitsAMultiByteCharacter) {
    EXPECT_EQ("a", Formatted("%.2s", "a\xC3\xA9z"));
    EXPECT_EQ("a\xC3\xA9", Formatted("%.3s", "a\xC3\xA9z"));
}

// Neither array has a terminator, so the precision must stop the read: 2 and 3 bytes for the
// narrow text, 2 units for the 16-bit text.
TEST(Format, PrecisionBoundsTheReadOfAnUnterminatedText) {
    const char bytes[3] = {'a', 'b', 'c'};  // no terminator
    EXPECT_EQ("ab|abc", Formatted("%.2s|%.*s", bytes, 3, bytes));
    const WCHAR units[2] = {u'x', u'y'};
    EXPECT_EQ("xy", Formatted("%.2S", units));
}

// %n still consumes its pointer argument, as the following b shows, but target keeps its value 77.
TEST(Format, PercentNWritesNothing) {
    int target = 77;
    EXPECT_EQ("ab", Formatted("a%nb", &target));
    EXPECT_EQ(77, target);
}

TEST(Format, SnprintfReturnValuesAndTermination) {
    char buffer[8];
    // The # filling shows which bytes a call wrote. For example, the byte after "1234" stays #
    // when no NUL fits.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(3, _snprintf(buffer, sizeof buffer, "%s", "abc"));
    EXPECT_STREQ("abc", buffer);

    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(4, _snprintf(buffer, 4, "%d", 1234)) << "an exact fit returns the count";
    EXPECT_EQ(0, std::memcmp(buffer, "1234#", 5)) << "and writes no NUL";

    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(-1, _snprintf(buffer, 4, "%d", 123456)) << "truncation returns -1";
    EXPECT_EQ(0, std::memcmp(buffer, "1234#", 5));

    EXPECT_EQ(-1, sprintf_s(buffer, 4, "%s", "toolong"));
    EXPECT_STREQ("", buffer) << "the checked form leaves an empty buffer";
    EXPECT_EQ(5, sprintf_s(buffer, "%05d", 1));
    EXPECT_STREQ("00001", buffer);

    // _TRUNCATE fits 7 characters and a NUL into 8 bytes and reports -1. A count of 3 copies "abc"
    // and also reports -1 because text was cut. A count of 5 fits "ab" whole and returns 2.
    EXPECT_EQ(-1, _snprintf_s(buffer, sizeof buffer, _TRUNCATE, "%s", "0123456789"));
    EXPECT_STREQ("0123456", buffer);
    EXPECT_EQ(-1, _snprintf_s(buffer, sizeof buffer, 3, "%s", "abcdef"));
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ(2, _snprintf_s(buffer, sizeof buffer, 5, "%s", "ab"));
    EXPECT_STREQ("ab", buffer);

    // "hello-12345" is 5 + 1 + 5 = 11 characters; _scprintf only counts them.
    EXPECT_EQ(11, _scprintf("%s-%d", "hello", 12345));
}

// The sizes follow from the text: 5000 q's plus the two brackets make 5002. "1." plus 4000 zeros
// make 4002.
TEST(Format, LongOutputs) {
    std::string longText(5000, 'q');
    std::string out = Formatted("<%s>", longText.c_str());
    EXPECT_EQ(5002u, out.size());
    std::string wide = Formatted("%.4000f", 1.0);
    EXPECT_EQ(4002u, wide.size());
    EXPECT_EQ("1.0000", wide.substr(0, 6));
}

}  // namespace
