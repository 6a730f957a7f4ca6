/*
 * Checks the static text helpers of CFileParser one table at a time: hex and percent encoding and
 * decoding, query-string splitting, duplicate counting and ordering, byte narrowing, and the
 * family of list splitters. A small subclass exposes the protected query members so the results of
 * SplitUrl can be read back. Each case compares the helper's output with an expected string or
 * vector and prints its input when the check fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/file_parser.h"

namespace {

using Strings = std::vector<std::string>;

// Each entry is copied with its explicit length, so an entry holding a NUL byte keeps the bytes
// after it instead of stopping there.
Strings ToVector(const CStringList_t& list) {
    Strings out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.emplace_back(list[i].GetString(), list[i].GetLength());
    return out;
}

// The parser's query members are protected; the test reads them through a subclass.
class QueryReader : public CFileParser {
  public:
    CString First() const { return m_sFirst; }
    CString Second() const { return m_sSecond; }
    // The names and values come from two parallel lists that SplitUrl fills, so one comparison per
    // list checks the whole query.
    Strings Names() const { return ToVector(m_arrFirst); }
    Strings Values() const { return ToVector(m_arrSecond); }
};

// ByteToHex gives two uppercase digits with a leading zero. HexEncode applies it byte by byte: 'A'
// is 0x41 and 'z' is 0x7A, so "Az\xff" gives 417AFF. PercentEncodeAll encodes even plain letters,
// so 'a' becomes %61.
TEST(CFileParserEncoding, HexForms) {
    EXPECT_STREQ(CFileParser::ByteToHex(0x00), "00");
    EXPECT_STREQ(CFileParser::ByteToHex(0xAF), "AF");
    EXPECT_STREQ(CFileParser::HexEncode("Az\xff"), "417AFF");
    EXPECT_STREQ(CFileParser::CharToPercent(' '), "%20");
    EXPECT_STREQ(CFileParser::PercentEncodeAll("a b"), "%61%20%62");
}

// A space becomes '+', so a literal '+' must become %2B to stay distinct. '%' becomes %25, so an
// already encoded "%41" is encoded again rather than passed through. The dot is encoded, while
// letters and "-_~" stay as they are.
TEST(CFileParserEncoding, UrlEncode) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a b+c%", "a+b%2Bc%25"},
        {"x.y?z=1&w", "x%2Ey%3Fz%3D1%26w"},
        {"'\"<>\r\n", "%27%22%3C%3E%0D%0A"},
        {"\xe0\xfa\xfb\xfc\xff\xb8\xb9", "%E0%FA\xfb%FC%FF%B8\xb9"},
        {"plain-_~", "plain-_~"},
        {"%41", "%2541"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CFileParser::UrlEncode(c.in), c.out) << c.in;
}

// HexDigitValue accepts either case and returns 0 for any other character, so the return value
// alone cannot tell 'g' or ' ' apart from '0'.
TEST(CFileParserEncoding, HexDigitsAndTriplets) {
    struct {
        char c;
        int value;
    } digits[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'f', 15}, {'g', 0}, {' ', 0}};
    for (const auto& d : digits)
        EXPECT_EQ(CFileParser::HexDigitValue(d.c), d.value) << d.c;
    // The two digits after '%' are read as 4 * 16 + 10 = 74, which is 0x4A. A zero byte and a
    // triplet that is cut short both give an empty string.
    EXPECT_EQ(CFileParser::HexPairToByte("%4a"), 0x4A);
    EXPECT_STREQ(CFileParser::PercentTripletToChar("%41"), "A");
    EXPECT_STREQ(CFileParser::PercentTripletToChar("%00"), "");
    EXPECT_STREQ(CFileParser::PercentTripletToChar("%4"), "");
}

// In "%2541", %25 yields '%' and "41" is copied as plain text, so the result is "%41". A trailing
// '%', a non-hex pair and a cut-short code are dropped rather than copied. %00 adds nothing.
TEST(CFileParserEncoding, DecodePercentOnePass) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a%20b%20c", "a b c"},
        {"100%", "100"},
        {"%2541", "%41"}, // what a code gives is not decoded again
        {"%25%34%31", "%41"},
        {"a%zzb", "ab"},
        {"a%4", "a"},
        {"%00x", "x"},
        {"no codes", "no codes"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CFileParser::DecodePercent(c.in), c.out) << c.in;
}

// '+' becomes a space and values are percent-decoded, so "a+b" gives "a b" and %41 gives "A". A
// segment without '=' is not split off on its own. In "flag&x=1" the name runs to the first '='
// and takes "flag&x", and in "q=1&x" the trailing x adds nothing. An empty value is kept.
TEST(CFileParserEncoding, QueryPairsAndSplitQuery) {
    struct {
        const char* query;
        Strings names;
        Strings values;
    } cases[] = {
        {"q=a+b&n=%41", {"q", "n"}, {"a b", "A"}},
        {"q=1&x", {"q"}, {"1"}},
        {"flag&x=1", {"flag&x"}, {"1"}},
        {"a=&b=2", {"a", "b"}, {"", "2"}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        CStringList_t names;
        CStringList_t values;
        CFileParser::SplitQuery(c.query, names, values);
        EXPECT_EQ(ToVector(names), c.names) << c.query;
        EXPECT_EQ(ToVector(values), c.values) << c.query;
    }
    CString name;
    CString value;
    const char* text = "k=v";
    // The result points just past the pair it read: "k=v" is three characters long, so the result
    // is text + 3. A text without '=' gives null.
    EXPECT_EQ(CFileParser::ReadQueryPair(text, name, value), text + 3);
    EXPECT_EQ(CFileParser::ReadQueryPair("novalue", name, value), nullptr);
}

// The host part before the first dot goes to First and the rest, up to the '?', goes to Second.
// The query is then split the same way SplitQuery does it. GetQueryValue matches names with case,
// so "B" finds nothing and gives an empty string.
TEST(CFileParserEncoding, SplitUrlFillsTheMembers) {
    QueryReader parser;
    parser.SplitUrl("www.site.com/page?a=1&b=x+y");
    EXPECT_STREQ(parser.First(), "www");
    EXPECT_STREQ(parser.Second(), "site.com/page");
    EXPECT_EQ(parser.Names(), (Strings{"a", "b"}));
    EXPECT_EQ(parser.Values(), (Strings{"1", "x y"}));
    EXPECT_STREQ(parser.GetQueryValue("b"), "x y");
    EXPECT_STREQ(parser.GetQueryValue("B"), "");
    // A second call replaces the earlier state, so the old query names are gone and Second is
    // empty when the text has no dot.
    parser.SplitUrl("localhost");
    EXPECT_STREQ(parser.First(), "localhost");
    EXPECT_STREQ(parser.Second(), "");
    EXPECT_TRUE(parser.Names().empty());
}

// A registered code must match at the start of the text with exact case. On a match the code is
// written out and the rest of the text is returned, so "USD" leaves "D". A text shorter than the
// code fails.
TEST(CFileParserEncoding, KnownCodes) {
    CFileParser parser;
    parser.GetKnownCodes().Add("US");
    CString code;
    EXPECT_STREQ(parser.ReadKnownCode("USD", code), "D");
    EXPECT_STREQ(code, "US");
    EXPECT_EQ(parser.ReadKnownCode("us", code), nullptr);
    EXPECT_EQ(parser.ReadKnownCode("GB", code), nullptr);
    EXPECT_EQ(parser.ReadKnownCode("U", code), nullptr);
}

// Each string is added with a count of 1, so the summed counts equal the number of times it
// appears.
TEST(CFileParserEncoding, CountingAndOrdering) {
    CStringList_t list;
    CArray<int, int> counts;
    for (const char* s : {"a", "b", "a", "c", "b", "a"}) {
        list.Add(s);
        counts.Add(1);
    }
    // Only the first of each repeated string is kept, in its original order, and the counts of the
    // removed copies are added to it: "a" appears three times, so its count is 3.
    CFileParser::CountDuplicates(list, &counts);
    EXPECT_EQ(ToVector(list), (Strings{"a", "b", "c"}));
    ASSERT_EQ(counts.GetSize(), 3);
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], 2);
    EXPECT_EQ(counts[2], 1);
    // With the counts 3, 2 and 5, a descending sort puts c (5) first, then a (3), then b (2).
    counts[2] = 5;
    CFileParser::SortByCount(list, counts);
    EXPECT_EQ(ToVector(list), (Strings{"c", "a", "b"}));

    // With no count array the call only removes the repeats.
    CStringList_t noCounts;
    noCounts.Add("x");
    noCounts.Add("x");
    CFileParser::CountDuplicates(noCounts, nullptr);
    EXPECT_EQ(ToVector(noCounts), (Strings{"x"}));

    // ArrayContains compares with case. IsAllDigits accepts the empty string. IsGreater is strict,
    // so equal strings give false.
    EXPECT_TRUE(CFileParser::ArrayContains("c", list));
    EXPECT_FALSE(CFileParser::ArrayContains("C", list));
    EXPECT_TRUE(CFileParser::IsAllDigits(""));
    EXPECT_TRUE(CFileParser::IsAllDigits("0123"));
    EXPECT_FALSE(CFileParser::IsAllDigits("12a"));
    EXPECT_TRUE(CFileParser::IsGreater("b", "a"));
    EXPECT_FALSE(CFileParser::IsGreater("a", "a"));
}

// The count is in bytes. Each pair of bytes keeps its low byte, so six bytes give three
// characters, and the check needs a NUL written right after them.
TEST(CFileParserEncoding, NarrowAndNul) {
    char wide[] = {'h', 0, 'i', 0, '!', 0};
    CFileParser::NarrowInPlace(wide, 6);
    EXPECT_STREQ(wide, "hi!");
    // A single NUL as the last byte still counts as having no NUL; a NUL before the end makes the
    // check fail.
    const char block[] = {'a', 'b', '\0'};
    EXPECT_TRUE(CFileParser::HasNoNul(block, sizeof(block)));
    const char inner[] = {'a', '\0', 'b', '\0'};
    EXPECT_FALSE(CFileParser::HasNoNul(inner, sizeof(inner)));
}

// SplitLines treats \r, \n and \r\n as breaks and drops empty lines. SplitList also splits on
// commas, trims, lowercases and drops empty pieces, and SplitTrimmedLines trims but keeps case.
// SplitFields keeps the empty field between two tabs. In SplitRecords, ';' and each of \r and \n
// end a record, which gives the empty entry between b and c. SplitLinesLf removes \r and keeps a
// final empty line after a trailing \n.
TEST(CFileParserEncoding, ListSplitters) {
    using Splitter = void (*)(const CString&, CStringList_t&);
    struct {
        const char* name;
        Splitter split;
        const char* text;
        Strings expected;
    } cases[] = {
        {"lines", [](const CString& t, CStringList_t& o) { CFileParser::SplitLines(t, o); }, "a\r\n\nb\rc", {"a", "b", "c"}},
        {"list commas", [](const CString& t, CStringList_t& o) { CFileParser::SplitList(t, o); }, "A, b ,,C", {"a", "b", "c"}},
        {"list lines", [](const CString& t, CStringList_t& o) { CFileParser::SplitList(t, o); }, "One\r\n\tTwo\n\n", {"one", "two"}},
        {"trimmed", [](const CString& t, CStringList_t& o) { CFileParser::SplitTrimmedLines(t, o); }, " Keep Case \n[x]\n", {"Keep Case", "[x]"}},
        {"fields", [](const CString& t, CStringList_t& o) { CFileParser::SplitFields(t, o); }, "a\t\tb\n", {"a", "", "b"}},
        {"fields rest", [](const CString& t, CStringList_t& o) { CFileParser::SplitFields(t, o); }, "a\tb", {"a", "b"}},
        {"words", [](const CString& t, CStringList_t& o) { CFileParser::SplitWords(t, o); }, "to be or not", {"to", "be", "or", "not"}},
        {"short words", [](const CString& t, CStringList_t& o) { CFileParser::SplitWords(t, o); }, "a I", {"a I"}},
        {"one word", [](const CString& t, CStringList_t& o) { CFileParser::SplitWords(t, o); }, "a", {"a"}},
        {"records", [](const CString& t, CStringList_t& o) { CFileParser::SplitRecords(t, o); }, "a;b\r\nc", {"a", "b", "", "c"}},
        {"lf lines", [](const CString& t, CStringList_t& o) { CFileParser::SplitLinesLf(t, o); }, "a\r\nb\n", {"a", "b", ""}},
        {"at", [](const CString& t, CStringList_t& o) { CFileParser::SplitAt(t, o, '|'); }, "a||b", {"a", "", "b"}},
    };
    // Each case gets a fresh output list, so no splitter here is asked to clear old entries.
    for (const auto& c : cases) {
        CStringList_t out;
        c.split(c.text, out);
        EXPECT_EQ(ToVector(out), c.expected) << c.name;
    }
}

// Both calls empty their output list before they fill it, so "old" does not survive.
TEST(CFileParserEncoding, SplitAtAndSearchWordsEmptyTheirOutput) {
    CStringList_t pieces;
    pieces.Add("old");
    CFileParser::SplitAt("x", pieces, ',');
    EXPECT_EQ(ToVector(pieces), (Strings{"x"}));

    // A word with a leading '-' goes to the unwanted list without its dash, and the double space
    // adds no empty word.
    CStringList_t wanted;
    CStringList_t unwanted;
    wanted.Add("old");
    CFileParser::SplitSearchWords("cat -dog  bird", wanted, unwanted);
    EXPECT_EQ(ToVector(wanted), (Strings{"cat", "bird"}));
    EXPECT_EQ(ToVector(unwanted), (Strings{"dog"}));
}

// A line of 10000 characters makes the result false, yet the short lines around it are still
// returned.
TEST(CFileParserEncoding, TrimmedLinesRefuseOverlongLines) {
    CStringList_t lines;
    const CString longLine('x', 10000);
    EXPECT_FALSE(CFileParser::SplitTrimmedLines("short\n" + longLine + "\nend", lines));
    EXPECT_EQ(ToVector(lines), (Strings{"short", "end"}));
    lines.RemoveAll();
    // 9999 characters is still accepted.
    EXPECT_TRUE(CFileParser::SplitTrimmedLines(CString('y', 9999), lines));
    EXPECT_EQ(lines.GetSize(), 1);
}

} // namespace
