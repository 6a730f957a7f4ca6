/*
 * Tests the multi-byte string functions. Comparisons work on unsigned bytes, with case folding for
 * ASCII letters only. _mbsinc and _mbslen step over whole sequences, with the length taken from
 * the lead byte. _mbsnbcpy copies whole characters only and pads with NULs. The character class
 * and case functions act on ASCII values only.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/mbstring_funcs.h"

namespace {

TEST(MbString, ComparisonsAreByteWiseAndAsciiCaseFolded) {
    EXPECT_LT(_mbscmp("A", "a"), 0);
    // 'z' is 0x7A and the other string's first byte is 0xC3, so it sorts first only because bytes
    // compare as unsigned.
    EXPECT_LT(_mbscmp("z", "\xC3\xA9"), 0) << "a multi-byte character sorts after ASCII";
    EXPECT_EQ(0, _mbscmp("same", "same"));
    EXPECT_EQ(0, _mbsicmp("MiXeD", "mixed"));
    EXPECT_NE(0, _mbsicmp("\xC3\x89", "\xC3\xA9")) << "no case folding outside ASCII";
    // Only the first n bytes count: with 4, "APP:" and "app:" match once case is folded, and the
    // fifth byte then differs.
    EXPECT_EQ(0, _mbsnbicmp("APP:rest", "app:other", 4));
    EXPECT_NE(0, _mbsnbicmp("APP:rest", "app:other", 5));
    EXPECT_EQ(0, _mbsnbicmp("ab", "AB", 10)) << "stops at the common end";
    // Against "abc", "ab" ends first, and its NUL sorts below 'c'.
    EXPECT_LT(_mbsnbicmp("ab", "abc", 10), 0);
}

TEST(MbString, CharactersAreWholeSequences) {
    const char* text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
    EXPECT_EQ(5u, _mbslen(text));
    const char* p = text;
    // The five characters take 1, 2, 3, 4 and 1 bytes, and the last step lands on the NUL.
    const int steps[] = {1, 2, 3, 4, 1};
    for (int step : steps) {
        const char* next = _mbsinc(p);
        EXPECT_EQ(step, next - p);
        p = next;
    }
    EXPECT_EQ('\0', *p);
    const char cut[] = "a\xE2\x82";  // a sequence cut short by the NUL
    // With a sequence cut short, _mbsinc moves one byte at a time instead of running past the NUL,
    // so "a", the lead byte and the remaining byte count as 3 characters.
    EXPECT_EQ(cut + 2, _mbsinc(cut + 1));
    EXPECT_EQ(3u, _mbslen(cut));
}

TEST(MbString, CopyNeverSplitsACharacter) {
    char out[8];
    std::memset(out, '#', sizeof out);
    // A 3-byte limit fits "a" but not the 3-byte sequence after it, so only "a" is copied and the
    // two remaining bytes become NUL.
    _mbsnbcpy(out, "a\xE2\x82\xAC", 3);
    EXPECT_EQ(0, std::memcmp(out, "a\0\0#", 4)) << "the euro sign does not fit in 3 bytes";
    std::memset(out, '#', sizeof out);
    _mbsnbcpy(out, "ab", 5);
    EXPECT_EQ(0, std::memcmp(out, "ab\0\0\0#", 6)) << "padded with NULs";
    std::memset(out, '#', sizeof out);
    _mbsnbcpy(out, "abcdef", 3);
    EXPECT_EQ(0, std::memcmp(out, "abc#", 4)) << "no terminator when the source is longer";
}

TEST(MbString, ClassesAndCaseOnAsciiOnly) {
    struct Case {
        unsigned int c;
        int digit, alpha, alnum, space;
        unsigned int upper, lower;
    };
    const Case cases[] = {
        {'7', 1, 0, 1, 0, '7', '7'},
        {'q', 0, 1, 1, 0, 'Q', 'q'},
        {'Q', 0, 1, 1, 0, 'Q', 'q'},
        {' ', 0, 0, 0, 1, ' ', ' '},
        {'\t', 0, 0, 0, 1, '\t', '\t'},
        {'_', 0, 0, 0, 0, '_', '_'},
        {0xC3A9, 0, 0, 0, 0, 0xC3A9, 0xC3A9},
        // A byte of a multi-byte text passed as a signed 8-bit value.
        {static_cast<unsigned int>(static_cast<signed char>('\xE9')), 0, 0, 0, 0,
         static_cast<unsigned int>(static_cast<signed char>('\xE9')),
         static_cast<unsigned int>(static_cast<signed char>('\xE9'))},
    };
    // The signed-byte case reaches the functions as a large unsigned value. It must match no
    // class, and both case functions must return it unchanged.
    for (const Case& k : cases) {
        EXPECT_EQ(k.digit, _ismbcdigit(k.c) != 0) << k.c;
        EXPECT_EQ(k.alpha, _ismbcalpha(k.c) != 0) << k.c;
        EXPECT_EQ(k.alnum, _ismbcalnum(k.c) != 0) << k.c;
        EXPECT_EQ(k.space, _ismbcspace(k.c) != 0) << k.c;
        EXPECT_EQ(k.upper, _mbctoupper(k.c)) << k.c;
        EXPECT_EQ(k.lower, _mbctolower(k.c)) << k.c;
    }
}

}  // namespace
