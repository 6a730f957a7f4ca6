#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/file_parser.h"

namespace {

std::vector<std::string> Links(const char* page) {
    CFileParser parser;
    CArray<CString, CString> links;
    parser.GetLinks(page, links);
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < links.GetSize(); ++i)
        out.emplace_back(static_cast<LPCTSTR>(links[i]));
    return out;
}

// What trying a link tag at every position gives: the definition the fast scan keeps.
std::vector<std::string> LinksOneByOne(const std::string& page) {
    CFileParser parser;
    std::vector<std::string> out;
    const char* pos = page.c_str();
    while (*pos) {
        CString link;
        if (const char* next = parser.GetNextLink(pos, &link)) {
            out.emplace_back(static_cast<LPCTSTR>(link));
            pos = next;
        } else {
            ++pos;
        }
    }
    return out;
}

using L = std::vector<std::string>;

struct LinkCase {
    const char* page;
    L expected;
};

TEST(FileParserLinks, ExtractsLinksAsTheCrawlSeesThem) {
    const LinkCase cases[] = {
        {"<a href=\"x.html\">", {"x.html"}},
        {"< a  href = 'x.html' >", {"x.html"}},
        {"<a href=\"x.html\"/>", {"x.html"}},
        // Names compare without regard to case.
        {"<A HREF=\"x.html\">", {"x.html"}},
        {"<a Href=\"x.html\">", {"x.html"}},
        // Unquoted values end at white space or at the tag's ">".
        {"<a href=x.html target=_top >", {"x.html"}},
        {"<a href=x.html>Home</a> and more words", {"x.html"}},
        {"<a href=x.html\ttarget=_top>", {"x.html"}},
        // Fragments and queries stay; references are decoded.
        {"<a name=\"top\" href=\"#top\">", {"#top"}},
        {"<a href=\"p?a=1&amp;b=2\">", {"p?a=1&b=2"}},
        {"<a href=\"&lt;&gt;&quot;&apos;&#65;&#x42;&#x20AC;\">", {"<>\"'AB\xE2\x82\xAC"}},
        {"<a href=\"&unknown; &#0; &#xD800;\">", {"&unknown; &#0; &#xD800;"}},
        // Empty and repeated links are kept, in order.
        {"<a href=\"\">", {""}},
        {"<a href=\"1\"><a href=\"1\">", {"1", "1"}},
        // A bare attribute has an empty value and keeps the tag.
        {"<a href=\"x.html\" download>", {"x.html"}},
        {"<a hidden href=\"x.html\">", {"x.html"}},
        {"<a href=\"x.html\" / >", {}},
        // Comments: links inside them are found, one between name and attribute skipped.
        {"<!-- <a href=\"c.html\"> -->", {"c.html"}},
        {"<a <!-- note --> href=\"x.html\">", {"x.html"}},
        // The first href wins.
        {"<a href=\"1\" href=\"2\">", {"1"}},
        // Unterminated markup loses only its own tag.
        {"<a href=\"x.html\"", {}},
        {"<a href=\"x.html", {}},
        {"<!-- <a href=\"x\">", {"x"}},
        // A link inside the quoted text of a tag that is not a link is found.
        {"<img alt=\"<a href='in.html'>\" src=\"i.png\">", {"in.html"}},
        // Closing tags, tags without attributes and other tags give nothing.
        {"</a href=\"x\"><a><b href=\"y\">", {}},
        {"", {}},
        // Bytes above 0x7F are ordinary characters.
        {"<a href=\"caf\xC3\xA9.html\">", {"caf\xC3\xA9.html"}},
    };
    for (const LinkCase& c : cases)
        EXPECT_EQ(c.expected, Links(c.page)) << "page: " << c.page;
}

TEST(FileParserLinks, ANulByteEndsThePage) {
    std::string page = "<a href=\"1\">";
    page += '\0';
    page += "<a href=\"2\">";
    CFileParser parser;
    CArray<CString, CString> links;
    links.Add("stale");
    parser.GetLinks(CString(page.data(), static_cast<int>(page.size())), links);
    ASSERT_EQ(1, links.GetSize());
    EXPECT_STREQ("1", links[0]);
}

TEST(FileParserLinks, WholePageScanMatchesTryingEveryPosition) {
    // Random markup built from the pieces that make scanning hard.
    const char* pieces[] = {"<a", "<A", " ", "href", "HREF", "=", "\"", "'", ">", "/", "x", "<!--", "-->",
                            "\t", "title", "<img", "&amp;", "?q", "\n", "<"};
    std::mt19937 random(12345);
    for (int round = 0; round < 3000; ++round) {
        std::string page;
        int n = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < n; ++i)
            page += pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
        ASSERT_EQ(LinksOneByOne(page), Links(page.c_str())) << "page: " << page;
    }
}

TEST(FileParserLinks, LongNestedPagesMatchTryingEveryPosition) {
    // Long pages where tags start inside the attribute lists of earlier tags, near and
    // far from where those lists were walked to, and inside comments between a tag's
    // name and its list.
    const char* pieces[] = {"<a ", "<a href=", "<a x=<a ", "<A\tHREF='", "\"", "'", ">", " ", "=", "x",
                            "<!-- ", " -->", "<a <!--", "href=\"y\" ", "title=\"<a href=z>\" ", "/", "<"};
    std::mt19937 random(2024);
    for (int round = 0; round < 400; ++round) {
        std::string page;
        int n = 50 + static_cast<int>(random() % 400);
        for (int i = 0; i < n; ++i)
            page += pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
        ASSERT_EQ(LinksOneByOne(page), Links(page.c_str())) << "page: " << page;
    }
}

TEST(FileParserPrimitives, RefuseWhatIsNotThere) {
    CFileParser parser;
    const char* text = "abc";
    EXPECT_EQ(text + 2, CFileParser::MatchPrefix(text, "ab"));
    EXPECT_EQ(nullptr, CFileParser::MatchPrefix(text, "abd"));
    EXPECT_EQ(nullptr, CFileParser::MatchPrefix(text, ""));
    EXPECT_EQ(nullptr, CFileParser::MatchPrefix(nullptr, "a"));
    EXPECT_EQ(text + 3, CFileParser::MatchPrefix(text, "abc"));
    EXPECT_EQ(nullptr, CFileParser::SkipBlank(text));
    const char* comment = "<!-- x --> y";
    EXPECT_EQ(comment + 10, parser.SkipComment(comment));
    const char* open = "<!--> never closed";
    EXPECT_EQ(open + std::strlen(open), parser.SkipComment(open));
    const char* blanks = " <!--c-->\t y";
    EXPECT_EQ(blanks + 11, parser.SkipBlanks(blanks));
    CString word;
    const char* words = "w/o!rd=";
    EXPECT_EQ(words + 6, parser.ReadWord(words, &word));
    EXPECT_STREQ("w/o!rd", word);
    const char* end = "";
    EXPECT_EQ(end, parser.ReadWord(end, nullptr));
    EXPECT_EQ(nullptr, parser.ReadWord("=x", nullptr));
}

TEST(FileParserPrimitives, ParseTagKeepsNamesAndValuesInPairs) {
    CFileParser parser;
    CString name;
    CArray<CString, CString> names, values;
    names.Add("old");
    const char* tag = "<img src=\"a.png\" alt='b c' hidden>rest";
    const char* after = parser.ParseTag(tag, name, names, values);
    ASSERT_NE(nullptr, after);
    EXPECT_STREQ("rest", after);
    EXPECT_STREQ("img", name);
    ASSERT_EQ(3, names.GetSize());
    ASSERT_EQ(3, values.GetSize());
    EXPECT_STREQ("alt", names[1]);
    EXPECT_STREQ("b c", values[1]);
    EXPECT_STREQ("hidden", names[2]);
    EXPECT_STREQ("", values[2]);
}

}  // namespace
