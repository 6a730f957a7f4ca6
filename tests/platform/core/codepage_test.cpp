/*
 * Tests Windows-style text conversion functions over UTF-8. CP_ACP converts the same as CP_UTF8,
 * and other code pages fail. The functions covered are MultiByteToWideChar, WideCharToMultiByte,
 * GetCPInfo, mbstowcs, wcstombs and the corvale::text whole-string helpers. The tests check size
 * queries, NUL handling, buffers that are too small, and replacement of ill-formed input.
 * ExpectLastError checks the last-error value only when the win_error header is present.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/codepage.h"
#if __has_include("platform/core/win_error.h")
#include "platform/core/win_error.h"
// Without this macro, ExpectLastError ignores its argument and checks nothing.
#define CODEPAGE_TEST_HAS_LAST_ERROR 1
#endif

namespace {

void ExpectLastError(DWORD expected) {
#ifdef CODEPAGE_TEST_HAS_LAST_ERROR
    EXPECT_EQ(expected, GetLastError());
#else
    (void)expected;
#endif
}

TEST(MultiByteToWideChar, SizesTerminatorsAndResults) {
    const char* text = "caf\xC3\xA9 \xF0\x9F\x98\x80";  // e-acute and a character outside the BMP
    for (UINT codePage : {static_cast<UINT>(CP_ACP), static_cast<UINT>(CP_UTF8)}) {
        // The text is c, a, f, e-acute and a space (5 UTF-16 units) plus a character outside the
        // BMP (2 units), which makes 7. The NUL brings the total to 8.
        EXPECT_EQ(8, MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0)) << "size query counts the NUL";
        EXPECT_EQ(7, MultiByteToWideChar(codePage, 0, text, static_cast<int>(std::strlen(text)), nullptr, 0));
        WCHAR wide[8];
        EXPECT_EQ(8, MultiByteToWideChar(codePage, 0, text, -1, wide, 8));
        EXPECT_EQ(std::u16string(u"caf\u00e9 \U0001F600"), std::u16string(wide));
        WCHAR small[7];
        // Seven units hold the text but not its NUL, so the call fails instead of truncating.
        EXPECT_EQ(0, MultiByteToWideChar(codePage, 0, text, -1, small, 7)) << "too small a buffer fails";
        ExpectLastError(122);
    }
    WCHAR out[4] = {u'#', u'#', u'#', u'#'};
    // The return value is 2, and out[2] must still hold '#'.
    EXPECT_EQ(2, MultiByteToWideChar(CP_UTF8, 0, "ab", 2, out, 4));
    EXPECT_EQ(u'#', out[2]) << "an explicit length adds no NUL";
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, 0, "ab", 0, out, 4)) << "an empty input is an error";
    ExpectLastError(87);
    EXPECT_EQ(0, MultiByteToWideChar(1252, 0, "ab", 2, out, 4)) << "other code pages are not available";
    EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, out, 4));
}

TEST(MultiByteToWideChar, IllFormedInput) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated sequence", "a\xE2\x82", u"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"byte 0xFF", "\xFF", u"\uFFFD"},
        {"embedded NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        WCHAR out[16];
        // Without flags, the expected strings show one U+FFFD for each byte of every bad sequence.
        // The overlong, surrogate and above-maximum cases therefore give two, three and four
        // replacements.
        int n = MultiByteToWideChar(CP_UTF8, 0, c.bytes.data(), static_cast<int>(c.bytes.size()), out, 16);
        EXPECT_EQ(c.expected, std::u16string(out, static_cast<std::size_t>(n))) << c.what;
        // Only cases that produce a replacement are re-run with MB_ERR_INVALID_CHARS. The
        // embedded-NUL case is valid input.
        if (c.expected.find(u'\uFFFD') != std::u16string::npos) {
            EXPECT_EQ(0, MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                             static_cast<int>(c.bytes.size()), out, 16))
                << c.what << " must fail when the caller asks for errors";
            ExpectLastError(1113);
        }
    }
}

TEST(WideCharToMultiByte, SizesTerminatorsAndResults) {
    const WCHAR* text = u"caf\u00e9 \U0001F600";
    // In UTF-8 the string is 3 bytes for "caf", 2 for e-acute, 1 for the space and 4 for the
    // outside-BMP character. With the NUL that makes 11.
    EXPECT_EQ(11, WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr));
    char out[11];
    EXPECT_EQ(11, WideCharToMultiByte(CP_ACP, 0, text, -1, out, 11, nullptr, nullptr));
    EXPECT_STREQ("caf\xC3\xA9 \xF0\x9F\x98\x80", out);
    // Ten bytes hold the converted text but not its NUL.
    char small[10];
    EXPECT_EQ(0, WideCharToMultiByte(CP_ACP, 0, text, -1, small, 10, nullptr, nullptr))
        << "a buffer sized in characters is too small for multi-byte output";
    ExpectLastError(122);
    BOOL usedDefault = TRUE;
    // The failure comes from passing a used-default flag pointer with UTF-8.
    EXPECT_EQ(0, WideCharToMultiByte(CP_UTF8, 0, text, -1, out, 11, nullptr, &usedDefault))
        << "UTF-8 takes no default character";
    // The call returns 11 bytes. Every character converts, so the default character goes unused.
    EXPECT_EQ(4, WideCharToMultiByte(CP_ACP, 0, text, -1, out, 11, "?", &usedDefault) - 7);
    EXPECT_FALSE(usedDefault);

    const WCHAR lone[] = {u'a', 0xD800, u'b', 0};
    // The lone surrogate becomes a 3-byte replacement. Adding 'a', 'b' and the NUL gives 6 bytes.
    EXPECT_EQ(6, WideCharToMultiByte(CP_UTF8, 0, lone, -1, out, 11, nullptr, nullptr));
    EXPECT_STREQ("a\xEF\xBF\xBD" "b", out) << "a lone surrogate becomes U+FFFD";
    EXPECT_EQ(0, WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, out, 11, nullptr, nullptr));
    // Under CP_ACP with "?" supplied, the lone surrogate becomes '?', so 'a', '?', 'b' and the NUL
    // give 4 bytes and the flag is set.
    EXPECT_EQ(4, WideCharToMultiByte(CP_ACP, 0, lone, -1, out, 11, "?", &usedDefault));
    EXPECT_STREQ("a?b", out);
    EXPECT_TRUE(usedDefault);
}

TEST(CodePage, InformationAndHelpers) {
    CPINFO info;
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    // UTF-8 encodes any character in at most 4 bytes.
    EXPECT_EQ(4u, info.MaxCharSize);
    EXPECT_EQ('?', info.DefaultChar[0]);
    EXPECT_EQ(0, info.LeadByte[0]) << "UTF-8 has no lead-byte ranges";
    EXPECT_FALSE(GetCPInfo(1252, &info));
    EXPECT_EQ(static_cast<UINT>(CP_UTF8), GetACP());
    EXPECT_EQ(0, lstrlenW(nullptr));
    EXPECT_EQ(3, lstrlenW(u"abc"));
}

TEST(CodePage, RuntimeWideConversions) {
    WCHAR wide[260];
    // The count is in UTF-16 units, not counting the NUL: 'a', e-acute, a surrogate pair (2 units)
    // and 'z' make 5.
    EXPECT_EQ(5u, mbstowcs(wide, "a\xC3\xA9\xF0\x9F\x98\x80z", 260));
    EXPECT_EQ(std::u16string(u"a\u00e9\U0001F600z"), std::u16string(wide));
    EXPECT_EQ(5u, mbstowcs(static_cast<WCHAR*>(nullptr), "a\xC3\xA9\xF0\x9F\x98\x80z", 0)) << "a NULL target measures";
    WCHAR three[3] = {u'#', u'#', u'#'};
    // With room for 2 units, 'a' fits but the pair would need two more. Only 1 is written, and
    // three[1] is untouched.
    EXPECT_EQ(1u, mbstowcs(three, "a\xF0\x9F\x98\x80", 2)) << "a pair that does not fit is not split";
    EXPECT_EQ(u'#', three[1]);
    EXPECT_EQ(static_cast<std::size_t>(-1), mbstowcs(wide, "bad\xFF", 260));

    char narrow[16];
    // The count is in bytes without the NUL: 1 + 2 + 4 = 7.
    EXPECT_EQ(7u, wcstombs(narrow, u"a\u00e9\U0001F600", 16));
    EXPECT_STREQ("a\xC3\xA9\xF0\x9F\x98\x80", narrow);
    std::memset(narrow, '#', sizeof narrow);
    // With a limit of 5, 'a' and e-acute use 3 bytes and the 4-byte character does not fit, so 3
    // is returned.
    EXPECT_EQ(3u, wcstombs(narrow, u"a\u00e9\U0001F600", 5)) << "a character that does not fit is left out";
    EXPECT_EQ('#', narrow[3]);
}

TEST(CodePage, WholeStringConversionsRoundTrip) {
    std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 100 \xF0\x9F\x8C\x8D";
    // Converting to UTF-16 and back must return the same bytes, including characters outside the
    // BMP. An empty string maps to an empty string.
    EXPECT_EQ(text, corvale::text::Utf16ToUtf8(corvale::text::Utf8ToUtf16(text)));
    EXPECT_EQ(u"", corvale::text::Utf8ToUtf16(""));
}

}  // namespace
