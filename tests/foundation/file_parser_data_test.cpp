/*
 * Tests the data readers of CFileParser. These include low-level number, date and digit readers,
 * CSV quote lines and files, whole-file reading with its sharing mode, HTML quote tables,
 * commodity sections in an XML-like file, and web server log lines. Most parse functions take a
 * position in a NUL-terminated text and return where the next read starts, or null on failure, so
 * the tests check both the values and the returned rest. Quotes bundles the seven quote arrays in
 * the order the parser fills them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/file_parser.h"
#include "platform/core/file_api.h"
#include "platform/core/kernel_object.h"
#include "tests/support/temp_home.h"

namespace {

using Strings = std::vector<std::string>;

// Copies a CStringList_t into std::strings so whole lists compare in one EXPECT_EQ.
Strings ToVector(const CStringList_t& list) {
    Strings out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        out.emplace_back(list[i].GetString());
    return out;
}

// Each call makes its own temporary folder; binary mode keeps CR LF bytes exactly as given.
std::string WriteFile(const std::string& name, const std::string& content) {
    const std::string path = corvale::test::MakeTempFolder("data") + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

struct Quotes {
    CDWordArray dates, opens, highs, lows, closes, volumes, interests;
    LPCTSTR Parse(LPCTSTR pos) {
        return CFileParser::ParseQuoteLine(pos, dates, opens, highs, lows, closes, volumes, interests);
    }
    bool ReadFile(const std::string& path) {
        return CFileParser::ReadQuotesFile(path.c_str(), dates, opens, highs, lows, closes, volumes, interests);
    }
    std::vector<DWORD> Row(INT_PTR i) const {
        return {dates[i], opens[i], highs[i], lows[i], closes[i], volumes[i], interests[i]};
    }
};

TEST(CFileParserData, NumberReaders) {
    struct {
        const char* text;
        DWORD milli;
        const char* rest;
    } cases[] = {{"12.5,", 12500, ","}, {"1.23456x", 1234, "x"}, {"7", 7000, ""}, {"0.001", 1, ""}, {"3.", 3000, ""}};
    // ReadMilli scales to thousandths and drops digits past the third decimal, so 1.23456 gives
    // 1234 and 3. gives 3000. The rest starts at the first character that is not part of the
    // number.
    for (const auto& c : cases) {
        DWORD value = 0;
        const char* rest = CFileParser::ReadMilli(c.text, value);
        ASSERT_NE(rest, nullptr) << c.text;
        EXPECT_EQ(value, c.milli) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
    }
    DWORD value = 0;
    // A number must start with a digit, and ReadDate8 needs exactly eight digits: seven or nine
    // fail.
    EXPECT_EQ(CFileParser::ReadMilli(".5", value), nullptr);
    EXPECT_EQ(CFileParser::ReadDate8("2006013", value), nullptr);
    EXPECT_EQ(CFileParser::ReadDate8("200601311", value), nullptr);
    EXPECT_STREQ(CFileParser::ReadDate8("20060131,", value), ",");
    EXPECT_EQ(value, 20060131u);
    // ReadDigit takes one digit and leaves the 2.
    EXPECT_STREQ(CFileParser::ReadDigit("42", value), "2");
    EXPECT_EQ(value, 4u);

    int number = 0;
    // Commas between digit groups are skipped; a comma with no digit after it ends the number and
    // stays in the rest.
    EXPECT_STREQ(CFileParser::ReadNumberWithCommas("1,234,567,", number), ",");
    EXPECT_EQ(number, 1234567);
    // Both &nbsp; and a plain space between digits are skipped, so 1, 234 and 5 join into 12345.
    EXPECT_STREQ(CFileParser::ReadNumberWithNbsp("1&nbsp;234 5x", number), "x");
    EXPECT_EQ(number, 12345);
    EXPECT_STREQ(CFileParser::ReadBoldNumber("<b>2,000</b>!", number), "!");
    EXPECT_EQ(number, 2000);
    // The closing tag must be a lower-case </b>; </B> fails.
    EXPECT_EQ(CFileParser::ReadBoldNumber("<b>2,000</B>", number), nullptr);
    EXPECT_STREQ(CFileParser::ReadBoldNumberWithNbsp("<b>3&nbsp;000</b>", number), "");
    EXPECT_EQ(number, 3000);
}

TEST(CFileParserData, QuoteLines) {
    Quotes quotes;
    // A leading CR LF is skipped and the trailing one is left for the caller. Prices come back in
    // thousandths, so 12.125 is 12125.
    const char* rest = quotes.Parse("\r\n20060131,12.5,13,12.125,12.75,1000,20\r\nnext");
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "\r\nnext");
    EXPECT_EQ(quotes.Row(0), (std::vector<DWORD>{20060131, 12500, 13000, 12125, 12750, 1000, 20}));
    // A space after a comma, a missing seventh field, a seven-digit date and a semicolon separator
    // each fail the line.
    const char* bad[] = {"20060131, 12.5,13,12.125,12.75,1000,20", "20060131,12.5,13,12.125,12.75,1000",
                         "2006013,12.5,13,12.125,12.75,1000,20", "20060131;12.5,13,12.125,12.75,1000,20"};
    for (const char* line : bad) {
        EXPECT_EQ(quotes.Parse(line), nullptr) << line;
        EXPECT_EQ(quotes.dates.GetSize(), 1) << "a failed line appends nothing: " << line;
    }
}

TEST(CFileParserData, SkipHeaderLine) {
    const char* text = "Date,Open\r\n20060131";
    // The header plus CR LF is 11 characters, so the result points at the data line; a text with
    // no line end gives null.
    EXPECT_EQ(CFileParser::SkipHeaderLine(text), text + 11);
    EXPECT_EQ(CFileParser::SkipHeaderLine(text + 11), nullptr);
}

TEST(CFileParserData, QuotesFileStopsAtTheFirstBadLine) {
    Quotes quotes;
    const std::string path = WriteFile("q.csv",
                                       "20060131,1,2,3,4,5,6\r\n20060201,1.5,2,3,4,5,6\r\n20060202, 1,2,3,4,5,6\r\n"
                                       "20060203,1,2,3,4,5,6\r\n");
    // The space in the third line stops reading there, yet the file still counts as read with its
    // first two rows; the valid fourth line is never reached.
    EXPECT_TRUE(quotes.ReadFile(path));
    ASSERT_EQ(quotes.dates.GetSize(), 2);
    EXPECT_EQ(quotes.opens[1], 1500u);
    Quotes header;
    // A header line is not skipped here, so the first line fails and the whole file is refused.
    EXPECT_FALSE(header.ReadFile(WriteFile("h.csv", "Date,Open\r\n20060131,1,2,3,4,5,6\r\n")));
    EXPECT_FALSE(header.ReadFile(path + ".missing"));
}

TEST(CFileParserData, ReadWholeFileIsSharedAndReadOnly) {
    const std::string empty = WriteFile("empty", "");
    // An empty file still gives a buffer holding just the terminating NUL, which the caller frees
    // with std::free.
    char* buffer = CFileParser::ReadWholeFile(empty.c_str());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer[0], '\0');
    std::free(buffer);

    // Another holder with read and write access and full sharing does not stop the reader.
    const std::string path = WriteFile("held", "abc");
    const HANDLE held = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    buffer = CFileParser::ReadWholeFile(path.c_str());
    ASSERT_NE(buffer, nullptr);
    EXPECT_STREQ(buffer, "abc");
    std::free(buffer);
    // And the reader itself lets others write while it reads: it never asks for write access.
    CloseHandle(held);
    const HANDLE readOnly = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(readOnly, INVALID_HANDLE_VALUE);
    buffer = CFileParser::ReadWholeFile(path.c_str());
    EXPECT_NE(buffer, nullptr) << "a reader that asked for write access would be refused here";
    std::free(buffer);
    CloseHandle(readOnly);
    // A missing file gives null.
    EXPECT_EQ(CFileParser::ReadWholeFile((path + ".missing").c_str()), nullptr);
}

// Builds one table row: four left-aligned text cells, each followed by a line break, then five
// right-aligned number cells, then an HTML comment before </TR>.
std::string Row(const char* t1, const char* n1, const char* price) {
    std::string row = "<TR>";
    for (const char* t : {t1, "B", " C ", "D"})
        row += std::string("<TD align=left><FONT size=-1>") + t + "</FONT></TD>\n";
    for (const char* n : {n1, "2,000", price, "4.5", "1,000,000"})
        row += std::string("<TD align=right><FONT size=-1>") + n + "</FONT></TD>";
    return row + " <!-- end --> </TR>";
}

TEST(CFileParserData, QuoteTable) {
    CFileParser parser;
    CStringList_t t1, t2, t3, t4;
    CArray<int, int> n1, n2, n3;
    CArray<float, float> p1, p2;
    const std::string page = "<TR><TD>header</TD></TR>" + Row("A", "1,234", "$3.25") + "\n" + Row("E", "5", "$1") +
                             "<p>" + Row("late", "9", "$9");
    // The header row without aligned cells adds nothing, and the row after <p> is not read, so
    // late never appears. Text cells map to t1 to t4, and the numbers in order to n1, n2, p1, p2
    // and n3, with $ dropped from the price and the spaces around C trimmed.
    parser.ReadQuoteTable(page.c_str(), t1, t2, t3, t4, n1, n2, p1, p2, n3);
    EXPECT_EQ(ToVector(t1), (Strings{"A", "E"}));
    EXPECT_EQ(ToVector(t3), (Strings{"C", "C"}));
    ASSERT_EQ(n1.GetSize(), 2);
    EXPECT_EQ(n1[0], 1234);
    EXPECT_EQ(n2[0], 2000);
    EXPECT_FLOAT_EQ(p1[0], 3.25f);
    EXPECT_FLOAT_EQ(p2[1], 4.5f);
    EXPECT_EQ(n3[1], 1000000);

    CStringList_t none;
    // Lower-case tr tags are not recognised, so no row is added.
    parser.ReadQuoteTable("<tr>lower case</tr>", none, t2, t3, t4, n1, n2, p1, p2, n3);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST(CFileParserData, CommoditySections) {
    CFileParser parser;
    CStringList_t sections, names, exchanges, symbols;
    const char* closed = "<section name=\"Grains\"> <commodity name=Wheat exchange=CBOT symbol=W />\n"
                         "<!-- c --><commodity symbol=C exchange=CBOT name=Corn > < /section >tail";
    // Attributes may come in either order shown, quoted or not. The HTML comment between
    // commodities and the spaces inside < /section > are passed over, and the result points just
    // past the closing tag.
    const char* rest = parser.ReadSection(closed, &sections, &names, &exchanges, &symbols);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "tail");
    EXPECT_EQ(ToVector(sections), (Strings{"Grains", "Grains"}));
    EXPECT_EQ(ToVector(names), (Strings{"Wheat", "Corn"}));
    EXPECT_EQ(ToVector(symbols), (Strings{"W", "C"}));

    // These fail: a section with no closing tag, one whose commodity lacks a symbol before another
    // commodity follows, and one with title in place of name. A failure adds nothing to the lists.
    const char* failing[] = {
        "<section name=G> <commodity name=Wheat exchange=CBOT symbol=W >",
        "<section name=G> <commodity name=Wheat exchange=CBOT > <commodity name=C exchange=E symbol=S > </section>",
        "<section title=G> </section>",
    };
    for (const char* text : failing) {
        CStringList_t s, n, e, y;
        EXPECT_EQ(parser.ReadSection(text, &s, &n, &e, &y), nullptr) << text;
        EXPECT_EQ(s.GetSize(), 0) << text;
    }
    CStringList_t s, n, e, y;
    // A commodity without its symbol ends the list: the section closes only if nothing else stands there.
    EXPECT_EQ(parser.ReadSection("<section name=G> <commodity name=W exchange=E > </section>", &s, &n, &e, &y),
              nullptr);
    // An empty section succeeds and adds no entries.
    EXPECT_NE(parser.ReadSection("<section name=G> </section>", &s, &n, &e, &y), nullptr);
    EXPECT_EQ(s.GetSize(), 0);
}

TEST(CFileParserData, CommodityFileKeepsCompleteSections) {
    CFileParser parser;
    CStringList_t sections, names, exchanges, symbols;
    // The stale entry shows that the lists are emptied before reading.
    sections.Add("old");
    const std::string path =
        WriteFile("c.xml", "\n<section name=A> <commodity name=a exchange=x symbol=s > </section>\n"
                           "<section name=B> <commodity name=b exchange=y symbol=t > </section>"
                           "<section name=C> <commodity name=c exchange=z symbol=u >");
    // Section C has no closing tag and is dropped while A and B stay, and the file still counts as
    // read.
    EXPECT_TRUE(parser.ReadCommodityFile(path.c_str(), sections, names, exchanges, symbols));
    EXPECT_EQ(ToVector(sections), (Strings{"A", "B"}));
    EXPECT_EQ(ToVector(names), (Strings{"a", "b"}));
    // A file with no section at all reads successfully and leaves the sections empty.
    EXPECT_TRUE(parser.ReadCommodityFile(WriteFile("none.xml", "nothing").c_str(), sections, names, exchanges,
                                         symbols));
    EXPECT_EQ(sections.GetSize(), 0);
    // A missing file returns false.
    EXPECT_FALSE(parser.ReadCommodityFile((path + ".missing").c_str(), sections, names, exchanges, symbols));
}

TEST(CFileParserData, LogLines) {
    // A line in the combined log format: address, two dashes, bracketed time, quoted request,
    // status, size, quoted referrer and quoted user agent.
    const char* line = "10.0.0.1 - - [10/Oct/2000:13:55:36 -0700] \"GET /a.html HTTP/1.0\" 200 2326 "
                       "\"http://ref/\" \"Agent 1.0\"\nnext";
    DWORD address = 0, status = 0, size = 77;
    CString path, referrer;
    CFileParser::LogTimestamp stamp;
    // Month names become numbers, so Oct is 10. The path is taken from the middle of the request,
    // and the rest starts at the line end.
    const char* rest = CFileParser::ParseLogLine(line, address, stamp, path, status, size, referrer);
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, "\nnext");
    EXPECT_EQ(address, 167772161u);
    EXPECT_STREQ(path, "/a.html");
    EXPECT_EQ(status, 200u);
    EXPECT_EQ(size, 2326u);
    EXPECT_STREQ(referrer, "http://ref/");
    EXPECT_EQ(stamp.day, 10);
    EXPECT_EQ(stamp.month, 10);
    EXPECT_EQ(stamp.year, 2000);
    EXPECT_EQ(stamp.second, 36);

    size = 77;
    EXPECT_NE(CFileParser::ParseLogLine("1.2.3.4 - - [1/Jan/2001:00:00:00 +0000] \"GET / HTTP/1.1\" 304 - \"-\" \"a\"",
                                        address, stamp, path, status, size, referrer),
              nullptr);
    EXPECT_EQ(size, 77u) << "a dash as size leaves the size alone";
    EXPECT_EQ(address, 0x01020304u);

    // Each line stops short at a different field, starting from empty text; the last two lack the
    // request's protocol and the user agent.
    const char* bad[] = {
        "", "1.2.3", "1.2.3.4 -", "1.2.3.4 - -", "1.2.3.4 - - [1/Jan/2001:00:00:00 +0000",
        "1.2.3.4 - - [1/Jan/2001:00:00:00 +0000] \"GET /\" 200 1 \"r\" \"a\"",
        "1.2.3.4 - - [1/Jan/2001:00:00:00 +0000] \"GET / HTTP/1.1\" 200 1 \"r\"",
    };
    for (const char* text : bad)
        EXPECT_EQ(CFileParser::ParseLogLine(text, address, stamp, path, status, size, referrer), nullptr) << text;
}

TEST(CFileParserData, SmallLogReaders) {
    CString out;
    // ReadUntilChar returns the text after the delimiter, and null when the delimiter never
    // appears.
    EXPECT_STREQ(CFileParser::ReadUntilChar("ab:cd", ':', out), "cd");
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(CFileParser::ReadUntilChar("abcd", ':', out), nullptr);
    // ReadQuoted needs an opening quote and returns the text after the closing one.
    EXPECT_STREQ(CFileParser::ReadQuoted("\"q\" r", out), " r");
    EXPECT_STREQ(out, "q");
    EXPECT_EQ(CFileParser::ReadQuoted("q", out), nullptr);
    DWORD address = 0;
    EXPECT_STREQ(CFileParser::ReadIPv4("192.168.1.2 x", address), " x");
    // 192 is C0 and 168 is A8 in hex, so the address reads 0xC0A80102; a trailing dot with no
    // fourth number fails.
    EXPECT_EQ(address, 0xC0A80102u);
    EXPECT_EQ(CFileParser::ReadIPv4("1.2.3.", address), nullptr);
}

} // namespace
