/*
 * Tests byte percent encoding, a two-byte UTF-8 to single-byte code page mapping, and splitting
 * text into lines.
 */
#include "foundation/network_utilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NetworkUtilities, PercentEncodeByte) {
    // Each byte becomes '%' and two uppercase hex digits.
    EXPECT_STREQ(PercentEncodeByte(0x2F), "%2F");
    EXPECT_STREQ(PercentEncodeByte(0x00), "%00");
    EXPECT_STREQ(PercentEncodeByte(0xFF), "%FF");
}

TEST(NetworkUtilities, CyrillicLetters) {
    struct {
        BYTE lead;
        BYTE trail;
        BYTE expected;
    } cases[] = {{0xD0, 0xB0, 0xE0}, {0xD0, 0xBF, 0xEF}, {0xD1, 0x80, 0xF0}, {0xD1, 0x8F, 0xFF},
                 {0xD1, 0x91, 0xB8}, {0xD0, 0x90, 0x20}, {0xD1, 0x90, 0x20}, {0x41, 0x42, 0x20}};
    for (const auto& c : cases)
        EXPECT_EQ(Utf8CyrillicToCp1251(&c.lead, &c.trail), c.expected) << std::hex << int(c.lead) << " " << int(c.trail);
    // The last three table pairs, which lie outside the mapped range, and null pointers all give
    // 0x20.
    EXPECT_EQ(Utf8CyrillicToCp1251(nullptr, nullptr), 0x20);
}

TEST(NetworkUtilities, SplitLines) {
    struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"one\r\ntwo\r\nthree", {"one", "two", "three"}},
        {"a\nb\n", {"a", "b"}},
        {"a\n\n\nb", {"a", "b"}},
        {"keep blanks \nlast one ", {"keep blanks ", "lastone"}},
        {"", {}},
    };
    // SplitLines clears the array first, so "old" never shows. It breaks at "\r\n" or "\n" and
    // drops empty lines, and a line keeps its trailing blanks, yet the final line, with no newline
    // after it, comes back with its blanks removed.
    for (const auto& c : cases) {
        CStringArray lines;
        lines.Add("old");
        SplitLines(c.text, lines);
        std::vector<std::string> got;
        for (INT_PTR i = 0; i < lines.GetSize(); ++i)
            got.emplace_back(lines[i].GetString());
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

} // namespace
