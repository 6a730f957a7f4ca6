/*
 * Exercises the HTML reading helpers of CFileParser: telling page URLs from other files, resolving
 * a link against a page address and a host, and pulling keywords, alt and title texts and element
 * bodies out of markup. It also covers the cleaners that strip tags, scripts, comments, options
 * and character references from text. Most tests are tables of input and expected output. A parser
 * object is built only for the instance methods. Rows that seed an output list with "kept" check
 * whether a method appends to its list or leaves it untouched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/file_parser.h"

namespace {

// This copy stops at the first NUL byte of each entry.
std::vector<std::string> ToVector(const CStringList_t& list) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.emplace_back(list[i].GetString());
    return out;
}

using Strings = std::vector<std::string>;

// A trailing '/' counts as a page, and extensions are compared without case ("PHP3", "Aspx"). A
// name merely ending in "xhtml" also counts. The empty string and the too-short "ht" do not.
TEST(CFileParserReaders, IsPageUrl) {
    struct {
        const char* url;
        bool page;
    } cases[] = {{"http://s/dir/", true},  {"http://s/index.PHP3", true}, {"http://s/file.zip", false},
                 {"http://s/xhtml", true}, {"a.shtml", true},             {"a.htm", true},
                 {"a.Aspx", true},         {"a.jpg", false},              {"", false},
                 {"ht", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CFileParser::IsPageUrl(c.url), c.page) << c.url;
}

// With no host, the link is joined to the page's folder, and a page path with no trailing slash
// such as "/dir" is taken as the folder itself. With a host but no page, nothing resolves. Each
// "../" climbs one folder and stops at the root, so three of them from /a/ still give /c.html. A
// query-only link attaches to the page path, the port is kept, and mailto and javascript links
// give an empty string.
TEST(CFileParserReaders, ResolveLinkByTheAddressRules) {
    struct {
        const char* host;
        const char* page;
        const char* link;
        const char* expected;
    } cases[] = {
        {"", "/dir/page.html", "a.html", "/dir/a.html"},
        {"", "/dir", "a.html", "/dir/a.html"},
        {"site.com", "", "a.html", ""},
        {"site.com", "http://site.com/dir/p.html", "http://other.com/a.html", ""},
        {"site.com", "http://site.com/dir/p.html", "http://site.com/a.html", "http://site.com/a.html"},
        // A secure address is absolute too.
        {"site.com", "http://site.com/dir/p.html", "https://site.com/b.html", "https://site.com/b.html"},
        {"site.com", "http://site.com/dir/p.html", "https://other.com/b.html", ""},
        // A rooted link joins the site root, not the page's folder.
        {"site.com", "http://site.com/dir/p.html", "/x.html", "http://site.com/x.html"},
        {"site.com", "http://site.com/a/b/p.html", "../c.html", "http://site.com/a/c.html"},
        {"site.com", "http://site.com/a/b/p.html", "./c.html", "http://site.com/a/b/c.html"},
        {"site.com", "http://site.com/a/p.html", "../../../c.html", "http://site.com/c.html"},
        // A network-path link keeps the page's scheme.
        {"site.com", "https://site.com/p.html", "//site.com/q.html", "https://site.com/q.html"},
        {"site.com", "https://site.com/p.html", "//else.com/q.html", ""},
        {"site.com", "http://site.com", "a.html", "http://site.com/a.html"},
        {"site.com", "http://site.com/p.php?x=1", "q.php", "http://site.com/q.php"},
        {"site.com", "http://site.com/p.html", "?page=2", "http://site.com/p.html?page=2"},
        {"site.com", "http://site.com:8080/p.html", "q.html", "http://site.com:8080/q.html"},
        {"site.com", "http://site.com/p.html", "mailto:me@site.com", ""},
        {"site.com", "http://site.com/p.html", "javascript:go()", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CFileParser::ResolveLink(c.host, c.page, c.link), c.expected) << c.page << " + " << c.link;
}

// Semicolons, commas, spaces, tabs and line breaks all separate keywords. The keywords are
// lowercased and empty pieces are dropped.
TEST(CFileParserReaders, SplitKeywords) {
    struct {
        const char* text;
        Strings expected;
    } cases[] = {
        {"Red; Green ,BLUE", {"red", "green", "blue"}},
        {"one two", {"one", "two"}},
        {"a,,b,", {"a", "b"}},
        {"  x\r\n\ty  ", {"x", "y"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        CStringList_t out;
        CFileParser::SplitKeywords(c.text, out);
        EXPECT_EQ(ToVector(out), c.expected) << c.text;
    }
}

// Tag and attribute names match in any case, and "keyphrases" is taken like "keywords". Only the
// first matching tag is used, and its content is split as SplitKeywords does it. "<metadata" is
// not read as a meta tag.
TEST(CFileParserReaders, MetaKeywordsFirstTagOnlyInAnyCase) {
    CFileParser parser;
    struct {
        const char* page;
        Strings expected;
    } cases[] = {
        {"<META NAME=\"KEYWORDS\" CONTENT=\"Alpha, Beta\">", {"alpha", "beta"}},
        {"<meta name=\"keyphrases\" content=\"x y\"><meta name=\"keywords\" content=\"z\">", {"x", "y"}},
        {"<metadata a=1><meta name=description content=d><meta name=keywords content=k>", {"k"}},
        {"<p>no meta here</p>", {"kept"}},
        // A meta tag that does not parse ends the scan.
        {"<meta><meta name=keywords content=k>", {"kept"}},
    };
    for (const auto& c : cases) {
        CStringList_t out;
        // These rows prove that the list is left alone, not cleared, when no keywords are found.
        if (c.expected == Strings{"kept"})
            out.Add("kept");
        parser.GetMetaKeywords(c.page, out);
        EXPECT_EQ(ToVector(out), c.expected) << c.page;
    }
}

// Only "img" in any case counts, so "imgx" is skipped, and an image without alt adds nothing. The
// texts are decoded and lowercased, and single quotes work like double quotes.
TEST(CFileParserReaders, ImageAltsAndTitles) {
    CFileParser parser;
    CStringList_t alts;
    parser.GetImageAlts("<IMG SRC=a.png ALT=\"A &amp; B\"><img src=b.png><imgx alt=no><img alt='C'>", alts);
    EXPECT_EQ(ToVector(alts), (Strings{"a & b", "c"}));
    // Titles are read from any tag, and an unquoted value ends at a space.
    CStringList_t titles;
    parser.GetTitleAttributes("<a href=x title=\"Home Page\">x</a><p title=second class=c>", titles);
    EXPECT_EQ(ToVector(titles), (Strings{"home page", "second"}));
}

// Only a bare "<h1>" counts, so the element with a class is skipped, and the name matches in any
// case. Inner tags are removed and the text is lowercased. Blank bodies and the final unclosed
// element add nothing.
TEST(CFileParserReaders, ElementTexts) {
    CFileParser parser;
    CStringList_t texts;
    parser.GetElementTexts("<H1>First <b>Bold</b></H1><h1 class=x>skipped</h1><h1> </h1><h1>Second</h1><h1>open",
                           "h1", texts);
    EXPECT_EQ(ToVector(texts), (Strings{"first bold", "second"}));
}

// 51 characters give an empty result, while 50 are kept. Lowercasing runs before numeric
// references are decoded, so &#65; still gives a capital A while B becomes b. &nbsp; becomes a
// space, ';' becomes ',', and tags are removed with runs of blanks collapsed and trimmed.
TEST(CFileParserReaders, CleanText) {
    struct {
        std::string in;
        std::string out;
    } cases[] = {
        {std::string(51, 'a'), ""},
        {std::string(50, 'a'), std::string(50, 'a')},
        {"&#65;B", "Ab"},
        {"Fish&nbsp;&amp;&nbsp;Chips", "fish & chips"},
        {"a;b", "a,b"},
        {"  <b>Bold</b>\ttext ", "bold text"},
        {"&#256;x", "&#256;x"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CFileParser::CleanText(c.in.c_str()), c.out.c_str()) << c.in;
}

// An unclosed tag drops the rest of the text. Tabs and line breaks are removed outright rather
// than turned into spaces. &#0; and a bare '&' are left as they are.
TEST(CFileParserReaders, StripTagsAndReferences) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a<b>c</b>d", "acd"}, {"a<unclosed", "a"}, {"x&#66;y", "xBy"}, {"x&#322;y", "xBy"},
        {"x&#0;y", "x&#0;y"},  {"a&b", "a&b"},      {"a\tb\r\nc", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CFileParser::StripTagsAndReferences(c.in), c.out) << c.in;
}

// The returned pointer is past the delimiter: "abc" plus "--" is five characters, so the result is
// text + 5. A missing delimiter or a null text gives null.
TEST(CFileParserReaders, ReadUntilReadElementAndLinkWithText) {
    CString out;
    const char* text = "abc--def";
    EXPECT_EQ(CFileParser::ReadUntil(text, "--", out), text + 5);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(CFileParser::ReadUntil(text, "xx", out), nullptr);
    EXPECT_EQ(CFileParser::ReadUntil(nullptr, "--", out), nullptr);

    // Blanks and a comment before the tag are skipped. The inner text comes back raw, with its
    // tags, and the element name must match with case.
    CFileParser parser;
    const char* element = "  <!-- c --> <title>My <i>Page</i></title>rest";
    const char* after = parser.ReadElement(element, "title", out);
    ASSERT_NE(after, nullptr);
    EXPECT_STREQ(after, "rest");
    EXPECT_STREQ(out, "My <i>Page</i>");
    EXPECT_EQ(parser.ReadElement("<TITLE>x</TITLE>", "title", out), nullptr);

    // The body is returned raw up to the closing tag. An uppercase "A" or a missing "</a>" gives
    // null.
    CString link;
    CString linkText;
    const char* anchor = "<a href=\"p.html\">Go <b>there</b></a>tail";
    after = parser.GetLinkWithText(anchor, link, linkText);
    ASSERT_NE(after, nullptr);
    EXPECT_STREQ(after, "tail");
    EXPECT_STREQ(link, "p.html");
    EXPECT_STREQ(linkText, "Go <b>there</b>");
    EXPECT_EQ(parser.GetLinkWithText("<A href=x>y</a>", link, linkText), nullptr);
    EXPECT_EQ(parser.GetLinkWithText("<a href=x>never closed", link, linkText), nullptr);
}

// With duplicate names the first value wins, the name compares with case, and the default is
// returned on no match.
TEST(CFileParserReaders, AttributeValueAndTagAttributes) {
    CStringList_t names;
    CStringList_t values;
    names.Add("a");
    values.Add("1");
    names.Add("a");
    values.Add("2");
    EXPECT_STREQ(CFileParser::GetAttributeValue(names, values, "a", "d"), "1");
    EXPECT_STREQ(CFileParser::GetAttributeValue(names, values, "A", "d"), "d");

    // Values come back in the order of the wanted list, and the result points past the tag's '>'.
    CFileParser parser;
    CStringList_t wanted;
    wanted.Add("src");
    wanted.Add("alt");
    CStringList_t out;
    const char* tag = "<img src=a.png alt=x>next";
    EXPECT_STREQ(parser.GetTagAttributes(tag, "img", &wanted, &out), "next");
    EXPECT_EQ(ToVector(out), (Strings{"a.png", "x"}));
    // A tag lacking any wanted attribute gives null, and so does a tag name that differs in case.
    // With no lists the tag is only skipped.
    CStringList_t partial;
    EXPECT_EQ(parser.GetTagAttributes("<img src=a.png>", "img", &wanted, &partial), nullptr);
    EXPECT_EQ(parser.GetTagAttributes(tag, "IMG", &wanted, &out), nullptr);
    EXPECT_STREQ(parser.GetTagAttributes(tag, "img", nullptr, nullptr), "next");
}

// Links are appended after "kept". Tag and attribute names match in any case, and relative links
// resolve against the page's folder, so "../up/" climbs to the site root. The image file, the
// other host and the "me@" link are all dropped.
TEST(CFileParserReaders, PageLinksStayOnTheSite) {
    CFileParser parser;
    CStringList_t links;
    links.Add("kept");
    parser.GetPageLinks("<A HREF=\"a.html\">a</A><a href=\"img.png\">i</a><a href=\"http://x.com/b.html\">b</a>"
                        "<a href=\"../up/\">u</a><a href=\"me@site.html\">m</a><a name=n href=c.php>c</a>",
                        "site.com", "http://site.com/dir/p.html", links);
    EXPECT_EQ(ToVector(links), (Strings{"kept", "http://site.com/dir/a.html", "http://site.com/up/",
                                        "http://site.com/dir/c.php"}));
}

// TrimSpaces removes only spaces, not tabs. Unquote needs quotes at both ends.
TEST(CFileParserReaders, SmallCleaners) {
    EXPECT_STREQ(CFileParser::TrimSpaces("  a b  "), "a b");
    EXPECT_STREQ(CFileParser::TrimSpaces("\ta\t"), "\ta\t");
    EXPECT_STREQ(CFileParser::TrimAndStripBrackets(" [\"x\"] "), "x");
    EXPECT_STREQ(CFileParser::Unquote("\"q\""), "q");
    EXPECT_STREQ(CFileParser::Unquote("\"q"), "\"q");

    // A script ends at "</script>" or "</noscript>", and an unclosed script or comment drops the
    // rest of the text. StripTags turns each reference into a space, while StripEntities removes
    // it, along with an unterminated "&open". PunctuationToSpaces maps '.', ',' and '!' to spaces
    // but keeps '^', '_', braces and bytes above 0x7F.
    struct {
        void (*clean)(CString&);
        const char* in;
        const char* out;
    } cases[] = {
        {CFileParser::StripScripts, "a<script>x</script>b<script>y</noscript>c<script>z", "abc"},
        {CFileParser::StripStyles, "a<style>x</style>b", "ab"},
        {CFileParser::StripComments, "a<!-- x -->b<!-- open", "ab"},
        {CFileParser::StripOptions, "a<option>1</option>b", "ab"},
        {CFileParser::StripTags, "a<b>b</b>&nbsp;c&copy;", "ab c "},
        {CFileParser::StripEntities, "a&lt;b&open", "ab"},
        {CFileParser::CollapseSpaces, "  a   b  ", "a b"},
        {CFileParser::PunctuationToSpaces, "a.b,c^d_e{f}\xc3\xa9!", "a b c^d_e{f}\xc3\xa9 "},
    };
    for (const auto& c : cases) {
        CString text = c.in;
        c.clean(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

// The '<' and all 1001 x characters go, yet the "bc" after them stays, so an unclosed tag here
// does not take the rest of the text.
TEST(CFileParserReaders, StrayTagSwallowsAtMostItsReach) {
    CString text = CString("a<") + CString('x', 1001) + "bc";
    CFileParser::StripTags(text);
    EXPECT_STREQ(text, "abc");
}

// Tags and blanks are skipped up to the first real text. The text must begin with a tag, and only
// tags and blanks without any text also give null.
TEST(CFileParserReaders, SkipToText) {
    const char* text = "<p> \t<b>word</b>";
    EXPECT_STREQ(CFileParser::SkipToText(text), "word</b>");
    EXPECT_EQ(CFileParser::SkipToText("<p>  "), nullptr);
    EXPECT_EQ(CFileParser::SkipToText("no tag"), nullptr);
    EXPECT_EQ(CFileParser::SkipToText(nullptr), nullptr);
}

} // namespace
