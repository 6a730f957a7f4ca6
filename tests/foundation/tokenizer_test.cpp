/*
 * Checks CTokenizer, which hands out the pieces of a text one per call, splitting at any one of
 * several delimiter characters. Its typed readers fall back to a default when a piece does not
 * parse or none is left.
 */
#include <gtest/gtest.h>

#include "foundation/tokenizer.h"

TEST(Tokenizer, SplitsAtSingleDelimiters) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    // Empty pieces between delimiters are kept, a trailing delimiter adds no empty piece, an empty
    // text gives none, and spaces are not trimmed.
    const Case cases[] = {
        {"htm|html|shtml", "|", {"htm", "html", "shtml"}},
        {"a||b", "|", {"a", "", "b"}},
        {"a|", "|", {"a"}},
        {"", "|", {}},
        {"1;2,3", ";,", {"1", "2", "3"}},
        {" a |b ", "|", {" a ", "b "}},
    };
    for (const Case& c : cases) {
        CTokenizer tokenizer(c.text, c.delimiters);
        std::vector<std::string> tokens;
        while (tokenizer.HasMoreTokens())
            tokens.emplace_back(static_cast<LPCTSTR>(tokenizer.NextToken()));
        EXPECT_EQ(c.tokens, tokens) << c.text;
    }
}

TEST(Tokenizer, ReadsNumbersAndBooleansWithDefaults) {
    // Each typed read uses up one piece whether it parses or not: x and abc are consumed while
    // their defaults come back, and 2,25 reads as 2.25.
    CTokenizer tokenizer("7|x|2,25|abc|TRUE|0|7|maybe|-3", "|");
    EXPECT_EQ(7, tokenizer.NextInt(-1));
    EXPECT_EQ(-1, tokenizer.NextInt(-1));
    EXPECT_DOUBLE_EQ(2.25, tokenizer.NextDouble(0));
    EXPECT_DOUBLE_EQ(9.5, tokenizer.NextDouble(9.5));
    EXPECT_TRUE(tokenizer.NextBool(false));
    EXPECT_FALSE(tokenizer.NextBool(true));
    // The 7 reads as true even with a false default; the maybe that follows gives back the
    // default.
    EXPECT_TRUE(tokenizer.NextBool(false));
    EXPECT_TRUE(tokenizer.NextBool(true));
    EXPECT_EQ(-3, tokenizer.NextLong(0));
    EXPECT_FALSE(tokenizer.HasMoreTokens());
    EXPECT_EQ(5, tokenizer.NextInt(5));
    EXPECT_STREQ("", tokenizer.NextToken());
}

TEST(Tokenizer, QuotedTokensDropTheirQuotes) {
    // A quoted piece loses its quotes and whatever follows the closing quote up to the delimiter,
    // and an unclosed quote runs to the end. Once the text is used up the default comes back, and
    // SetText starts over.
    CTokenizer tokenizer("\"John Smith\" x;next;\"open", ";");
    EXPECT_STREQ("John Smith", tokenizer.NextQuotedToken(true, "d"));
    EXPECT_STREQ("next", tokenizer.NextQuotedToken(false, "d"));
    EXPECT_STREQ("open", tokenizer.NextQuotedToken(true, "d"));
    EXPECT_FALSE(tokenizer.HasMoreTokens());
    EXPECT_STREQ("d", tokenizer.NextQuotedToken(true, "d"));
    tokenizer.SetText("a");
    EXPECT_TRUE(tokenizer.HasMoreTokens());
}
