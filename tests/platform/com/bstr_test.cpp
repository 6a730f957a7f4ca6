/*
 * Checks the BSTR allocation functions: the four-byte byte-length prefix read just before the
 * text, the wide terminator after it, lengths that count embedded NULs, null handled as an empty
 * string, and reallocation from the string's own buffer.
 */
#include "platform/com/bstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// memcpy reads the prefix without assuming that the four bytes before the text are aligned for a
// DWORD.
DWORD StoredPrefix(BSTR text) {
    DWORD prefix;
    std::memcpy(&prefix, reinterpret_cast<BYTE*>(text) - sizeof(DWORD), sizeof(prefix));
    return prefix;
}

TEST(Bstr, AllocStringKeepsTextLengthPrefixAndTerminator) {
    BSTR text = SysAllocString(u"Sitemap");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 7u);
    EXPECT_EQ(SysStringByteLen(text), 14u);
    EXPECT_EQ(StoredPrefix(text), 14u) << "the byte length lives in the four bytes before the text";
    EXPECT_EQ(std::u16string(text), u"Sitemap");
    EXPECT_EQ(text[7], u'\0');
    SysFreeString(text);
}

TEST(Bstr, LengthCountsEmbeddedNuls) {
    const char16_t source[] = {u'a', u'\0', u'b'};
    BSTR text = SysAllocStringLen(source, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), std::u16string(source, 3));
    SysFreeString(text);
}

TEST(Bstr, NullIsAnEmptyString) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(Bstr, LenWithoutSourceGivesZeroedText) {
    BSTR text = SysAllocStringLen(nullptr, 4);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 4u);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(text[i], u'\0');
    SysFreeString(text);
}

// Three bytes give a character length of 1 (3 / 2, rounded down), and two zero bytes follow the
// data as a full wide terminator.
TEST(Bstr, ByteLengthOddKeepsWideTerminator) {
    BSTR text = SysAllocStringByteLen("abc", 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringByteLen(text), 3u);
    EXPECT_EQ(SysStringLen(text), 1u);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text);
    EXPECT_EQ(std::memcmp(bytes, "abc\0\0", 5), 0);
    SysFreeString(text);
}

// text + 5 points into the buffer being replaced, and "column" must still come out. The second
// call copies only 2 characters of url.
TEST(Bstr, ReAllocFromItsOwnTextIsSafe) {
    BSTR text = SysAllocString(u"grid column");
    ASSERT_TRUE(SysReAllocString(&text, text + 5));
    EXPECT_EQ(std::u16string(text), u"column");
    ASSERT_TRUE(SysReAllocStringLen(&text, u"url", 2));
    EXPECT_EQ(std::u16string(text), u"ur");
    SysFreeString(text);
}

}  // namespace
