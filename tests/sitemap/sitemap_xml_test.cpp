// The sitemap XML the document builds, the URL selection before it, and reading such
// text back into the document.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "sitemap/sitemap_reader.h"
#include "tests/support/xml_text_check.h"
#include "tests/sitemap/sitemap_test_support.h"

using namespace sitemap_test;

namespace {

// The fixed opening of every sitemap the document builds: the XML declaration, a blank line and
// the urlset opening tag with its namespace, each line ended by CR LF as in the rest of the
// written text.
const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";

// Appends through AddLink and fills the other three written fields; the entry is returned so a
// test can set more on it, such as page rank or the visited mark. Mind the argument order, URL,
// date, period, priority, which is not the order of Row.
CLinkEntry* Add(CCorvaleDoc& doc, const char* url, const char* date, const char* period, const char* priority) {
    CLinkEntry* p = doc.AddLink(url);
    p->m_sDate = date;
    p->m_sPeriod = period;
    p->m_sPriority = priority;
    return p;
}

// The exact text the writer gives for one record: four child elements on lines of their own, then
// the closing tag and a blank line. Fields go in as given, so callers pass texts already escaped.
std::string Record(const std::string& loc, const std::string& date, const std::string& period,
                   const std::string& priority) {
    return "<url>\r\n<loc>" + loc + "</loc>\r\n<lastmod>" + date + "</lastmod>\r\n<changefreq>" + period +
           "</changefreq>\r\n<priority>" + priority + "</priority>\r\n</url>\r\n\r\n";
}

// Unticks the given URLs and confirms, or cancels.
class CScriptedSelection : public CUrlSelection {
public:
    // Stands in for the URL selection the document opens before building its text: a set of URLs
    // to untick, and whether the selection is confirmed or cancelled.
    CScriptedSelection(std::set<std::string> untick, bool confirm) : m_untick(std::move(untick)), m_confirm(confirm) {}
    // Each call is counted, and whether the list counted as busy at that moment is kept. A
    // cancelled selection returns before touching the document; a confirmed one removes every
    // entry whose URL is in the untick set.
    void SelectUrls(CCorvaleDoc& doc) override {
        ++m_shown;
        m_busyWhileShown = CCorvaleDoc::IsListBusy();
        if (!m_confirm)
            return;
        // Walks from the end so that a removal shifts only entries already looked at; going
        // forward over a, b, c and removing a at index 0 would move b to index 0 and skip it.
        for (INT_PTR i = doc.m_arrLinks.GetSize() - 1; i >= 0; --i) {
            if (m_untick.count(doc.m_arrLinks[i]->m_sUrl.GetString()))
                doc.RemoveLink(i);
        }
    }
    // How often the document showed the selection; tests read 0 as proof that it was never shown.
    int m_shown = 0;
    bool m_busyWhileShown = false;

private:
    std::set<std::string> m_untick;
    bool m_confirm;
};

// Adds two xmllint helpers to the shared fixture, for checks that a reader of XML accepts the
// written text.
class SitemapXmlTest : public SitemapTest {
protected:
    // Writes `text` to a file and asks xmllint whether it is well-formed XML.
    static bool XmllintAccepts(const CString& text) {
        // Each check gets a folder of its own, and removing that folder afterwards removes the
        // file with it.
        std::string folder = corvale::test::MakeTempFolder("xml-");
        std::string path = folder + "/sitemap.xml";
        WriteFileBytes(path, text.GetString());
        // The path is quoted for the shell, and the error output is thrown away: only the exit
        // status, 0 for well-formed text, is used.
        std::string command = "xmllint --noout '" + path + "' 2>/dev/null";
        bool ok = std::system(command.c_str()) == 0;
        std::filesystem::remove_all(folder);
        return ok;
    }
    // Looks at that one path only; tests that need xmllint leave its check out or skip when the
    // file is not there.
    static bool HaveXmllint() { return std::filesystem::exists("/usr/bin/xmllint"); }
};

// ---- writing ----

TEST_F(SitemapXmlTest, OneRecordGivesExactlyTheseLines) {
    // The whole text is compared, so a change to any line ending, blank line or tag order shows
    // here.
    CCorvaleDoc doc;
    Add(doc, "A", "D", "P", "Q");
    std::string expected = std::string(kHead) + Record("A", "D", "P", "Q") + "</urlset>\r\n";
    EXPECT_EQ(expected, std::string(doc.BuildSitemapXml().GetString()));
}

// Leading, trailing and inner blanks are kept and empty fields give empty elements; the page rank
// set on the second record does not appear in the text at all.
TEST_F(SitemapXmlTest, EmptyFieldsAndNoTrimming) {
    CCorvaleDoc doc;
    Add(doc, " a b ", "", "", "");
    Add(doc, "second", "d", "p", "q")->m_sPageRank = "9";
    std::string expected =
        std::string(kHead) + Record(" a b ", "", "", "") + Record("second", "d", "p", "q") + "</urlset>\r\n";
    EXPECT_EQ(expected, std::string(doc.BuildSitemapXml().GetString()));
}

// The five markup characters are escaped in every field, and an entity already present is escaped
// again: the writer does not look for existing references, so "&amp;" becomes "&amp;amp;".
TEST_F(SitemapXmlTest, MarkupCharactersAreEscapedInEveryField) {
    CCorvaleDoc doc;
    Add(doc, "http://s/a?x=1&y=<2>", "it's", "\"q\"", "&amp;");
    std::string expected = std::string(kHead) +
                           Record("http://s/a?x=1&amp;y=&lt;2&gt;", "it&apos;s", "&quot;q&quot;", "&amp;amp;") +
                           "</urlset>\r\n";
    EXPECT_EQ(expected, std::string(doc.BuildSitemapXml().GetString()));
}

// A record may hold anything (a document file made elsewhere, a sitemap read in, an
// edit): every field is written as XML all the same. Bytes XML cannot carry go out as
// %XX escapes; the characters around them, UTF-8 ones included, as they stand.
TEST_F(SitemapXmlTest, EveryFieldIsWrittenAsXmlWhateverTheRecordHolds) {
    // Each case pairs the bytes held with what the written element must show for them.
    struct Bad {
        std::string bytes;
        std::string written;
    } bads[] = {
        {std::string("\x01"), "%01"},
        {std::string("\x1F"), "%1F"},
        {std::string("\0", 1), "%00"},
        {std::string("\t\r\n"), "%09%0D%0A"},
        {std::string("\x7F"), "%7F"},
        {std::string("\xFF\xFE"), "%FF%FE"},                 // no UTF-8 at all
        {std::string("\xC3"), "%C3"},                         // a sequence cut short
        {std::string("\xC3("), "%C3("},                       // a lead byte without its follower
        {std::string("\xC0\xAF"), "%C0%AF"},                 // an overlong "/"
        {std::string("\xED\xA0\x80"), "%ED%A0%80"},         // a surrogate
        {std::string("\xF4\x90\x80\x80"), "%F4%90%80%80"}, // past U+10FFFF
        {std::string("\xEF\xBF\xBF"), "%EF%BF%BF"},         // U+FFFF
        {std::string("\xC3\xA9\x01<"), "\xC3\xA9%01&lt;"},  // UTF-8 kept beside them
    };
    // Pointers to members let one loop put each bad value into each of the four written fields in
    // turn; the element names below line up with them by index.
    CString CLinkEntry::*fields[] = {&CLinkEntry::m_sUrl, &CLinkEntry::m_sDate, &CLinkEntry::m_sPeriod,
                                     &CLinkEntry::m_sPriority};
    const char* names[] = {"loc", "lastmod", "changefreq", "priority"};
    // Gathers every bad value in every field into one document, so that xmllint reads them all in
    // one text at the end.
    CCorvaleDoc all;
    for (std::size_t f = 0; f < std::size(fields); ++f) {
        for (const Bad& bad : bads) {
            // The bad bytes sit between "a" and "z", so the check also sees that their neighbours
            // are written unchanged.
            const std::string held = "a" + bad.bytes + "z";
            CCorvaleDoc doc;
            CLinkEntry* pEntry = Add(doc, "http://s/p", "2024-01-01", "daily", "0.5");
            pEntry->*fields[f] = CString(held.c_str(), static_cast<int>(held.size()));
            Add(all, "http://s/p", "2024-01-01", "daily", "0.5")->*fields[f] = pEntry->*fields[f];
            const CString text = doc.BuildSitemapXml();
            // Sized by the length rather than the first NUL, so every written byte is checked.
            const std::string_view written(text.GetString(), static_cast<std::size_t>(text.GetLength()));
            const std::string element = std::string("<") + names[f] + ">a" + bad.written + "z</" + names[f] + ">";
            EXPECT_EQ(corvale::test::FirstByteNotInXml(written), std::string_view::npos)
                << names[f] << " holding " << ::testing::PrintToString(bad.bytes) << ":\n" << written;
            EXPECT_NE(written.find(element), std::string_view::npos)
                << names[f] << " holding " << ::testing::PrintToString(bad.bytes) << " should give " << element;
        }
    }
    // Skipped only after the per-field checks above have run, so a missing xmllint drops this last
    // check and nothing else.
    if (!HaveXmllint())
        GTEST_SKIP() << "xmllint is not installed: the check by a reader of XML did not run";
    EXPECT_TRUE(XmllintAccepts(all.BuildSitemapXml()));
}

TEST_F(SitemapXmlTest, ALongListWithLongFieldsGivesEveryRecordWholeAndInOrder) {
    // Texts that fill the writer's blocks unevenly, some longer than any block, with
    // characters to escape on and around every block's end.
    auto escaped = [](const std::string& text) {
        // Escapes only & and <, the only markup characters that the URLs and periods of this test
        // contain.
        std::string out;
        for (char ch : text)
            out += ch == '&' ? "&amp;" : ch == '<' ? "&lt;" : std::string(1, ch);
        return out;
    };
    CCorvaleDoc doc;
    std::string expected = kHead;
    // Every 500th record from the seventh on, six in all, gets a run of 17000 or more x characters
    // then "&<", longer than any block; the period is i % 23 '<' characters, 0 to 22, each growing
    // fourfold when escaped.
    for (int i = 0; i < 3000; ++i) {
        std::string url = "http://s/" + std::to_string(i) + "?a=1&b=2";
        if (i % 500 == 7)
            url += std::string(static_cast<std::size_t>(17000 + i), 'x') + "&<";
        const std::string period = std::string(static_cast<std::size_t>(i % 23), '<');
        Add(doc, url.c_str(), "2024-01-01", period.c_str(), "0.5");
        expected += Record(escaped(url), "2024-01-01", escaped(period), "0.5");
    }
    expected += "</urlset>\r\n";
    const CString text = doc.BuildSitemapXml();
    // Compared with == so that a failure does not print texts of several megabytes.
    EXPECT_TRUE(expected == std::string(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

TEST_F(SitemapXmlTest, ALongListIsWholeWhereItsRecordsAreLongerThanTheTextWasSizedFor) {
    // A list this long has its text sized from a sample of records spread evenly over
    // it: every seventeenth here, each short, the rest long and full of references.
    CCorvaleDoc doc;
    std::string expected = kHead;
    // One record in 17 (i % 17 == 0) is short; the other sixteen each carry 40 ampersands, 160
    // bytes more once escaped, so a size taken from the short ones falls far below the real text.
    for (int i = 0; i < 70000; ++i) {
        const bool sampled = i % 17 == 0;
        const std::string url = "http://s/" + std::to_string(i) + (sampled ? "" : std::string(40, '&'));
        Add(doc, url.c_str(), "2024-01-01", "daily", "0.5");
        std::string loc = "http://s/" + std::to_string(i);
        // Forty "&amp;" for each record outside the sample, matching the forty ampersands in its
        // URL.
        for (int n = 0; !sampled && n < 40; ++n)
            loc += "&amp;";
        expected += Record(loc, "2024-01-01", "daily", "0.5");
    }
    expected += "</urlset>\r\n";
    const CString text = doc.BuildSitemapXml();
    EXPECT_TRUE(expected == std::string(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

TEST_F(SitemapXmlTest, NonAsciiPassesAsUtf8) {
    CCorvaleDoc doc;
    Add(doc, "http://s/\xC3\xA9t\xC3\xA9/\xE6\x97\xA5", "d", "p", "q");
    std::string text = doc.BuildSitemapXml().GetString();
    EXPECT_NE(std::string::npos, text.find("<loc>http://s/\xC3\xA9t\xC3\xA9/\xE6\x97\xA5</loc>"));
}

// With no records the text is a fixed message, not XML.
TEST_F(SitemapXmlTest, EmptyListGivesTheNotFoundText) {
    CCorvaleDoc doc;
    EXPECT_STREQ("Not found URLs for Site Maps", doc.BuildSitemapXml());
}

// The selection is shown only when the defaults' switch is on, so it is set first.
TEST_F(SitemapXmlTest, SelectionRemovesTheUntickedURLsForGoodAndMarksTheDocument) {
    m_defaults.m_bShowSelDlg = 1;
    CCorvaleDoc doc;
    for (const char* url : {"a", "b", "c"})
        doc.AddLink(url);
    CScriptedSelection firstAndLast({"a", "c"}, true);
    CCorvaleDoc::SetUrlSelection(&firstAndLast);
    std::string text = doc.BuildSitemapXml().GetString();
    // Unticked URLs leave the document's own list, not just the text, and the document is marked
    // modified.
    EXPECT_EQ(1, firstAndLast.m_shown);
    EXPECT_EQ((std::vector<std::string>{"b"}), Urls(doc));
    EXPECT_NE(std::string::npos, text.find("<loc>b</loc>"));
    EXPECT_TRUE(doc.IsModified());

    CScriptedSelection all({"b"}, true);
    CCorvaleDoc::SetUrlSelection(&all);
    // Unticking the last URL leaves an empty list, and so the same message as for a document with
    // none.
    EXPECT_STREQ("Not found URLs for Site Maps", doc.BuildSitemapXml());
    EXPECT_EQ(0, doc.m_arrLinks.GetSize());
}

TEST_F(SitemapXmlTest, CancelledOrUnchangedSelectionChangesNothing) {
    m_defaults.m_bShowSelDlg = 1;
    CCorvaleDoc doc;
    for (const char* url : {"a", "b"})
        doc.AddLink(url);
    for (bool confirm : {false, true}) {
        // The cancelled run unticks both URLs, so a cancel that still removed anything would show;
        // the confirmed run unticks none.
        CScriptedSelection selection(confirm ? std::set<std::string>{} : std::set<std::string>{"a", "b"}, confirm);
        CCorvaleDoc::SetUrlSelection(&selection);
        doc.BuildSitemapXml();
        EXPECT_EQ(1, selection.m_shown);
        EXPECT_EQ((std::vector<std::string>{"a", "b"}), Urls(doc));
        EXPECT_FALSE(doc.IsModified());
    }
}

// With no records the selection is not opened at all.
TEST_F(SitemapXmlTest, SelectionIsNotShownForAnEmptyList) {
    m_defaults.m_bShowSelDlg = 1;
    CCorvaleDoc doc;
    CScriptedSelection selection({}, true);
    CCorvaleDoc::SetUrlSelection(&selection);
    EXPECT_STREQ("Not found URLs for Site Maps", doc.BuildSitemapXml());
    EXPECT_EQ(0, selection.m_shown);
}

// Work that pumps between its steps walks the list: a text asked for meanwhile must not
// let the selection delete records under it, and the open selection holds other such
// work off in turn.
TEST_F(SitemapXmlTest, SelectionHoldsTheListAndIsNotShownWhileTheListIsBusy) {
    m_defaults.m_bShowSelDlg = 1;
    CCorvaleDoc doc;
    for (const char* url : {"a", "b"})
        doc.AddLink(url);
    CScriptedSelection selection({"a"}, true);
    CCorvaleDoc::SetUrlSelection(&selection);
    {
        // Stands for other work walking the list: while this object lives the list counts as busy.
        CCorvaleDoc::CListBusyScope refilling;
        const std::string text = doc.BuildSitemapXml().GetString();
        // While the list is busy the selection is not shown, and the text holds every record, the
        // one marked for untick included.
        EXPECT_EQ(0, selection.m_shown);
        EXPECT_EQ((std::vector<std::string>{"a", "b"}), Urls(doc));
        EXPECT_NE(std::string::npos, text.find("<loc>a</loc>"));
        EXPECT_FALSE(doc.IsModified());
    }
    doc.BuildSitemapXml();
    EXPECT_EQ(1, selection.m_shown);
    // The document marks the list busy itself while the selection is open, and clears that mark
    // afterwards.
    EXPECT_TRUE(selection.m_busyWhileShown);
    EXPECT_FALSE(CCorvaleDoc::IsListBusy());
    EXPECT_EQ((std::vector<std::string>{"b"}), Urls(doc));
}

// m_bShowSelDlg is left as the defaults give it here, so the selection stays closed and no record
// is removed.
TEST_F(SitemapXmlTest, SelectionIsNotShownWhenTheSwitchIsOff) {
    CCorvaleDoc doc;
    doc.AddLink("a");
    CScriptedSelection selection({"a"}, true);
    CCorvaleDoc::SetUrlSelection(&selection);
    doc.BuildSitemapXml();
    EXPECT_EQ(0, selection.m_shown);
    EXPECT_EQ(1, doc.m_arrLinks.GetSize());
}

// ---- reading back ----

std::vector<Row> SampleRows(int count) {
    // URL patterns with ampersands, quotes, angle brackets, inner blanks and UTF-8, so a round
    // trip goes through every kind of escape.
    const char* urls[] = {"http://s/a&b", "http://s/p?x=1&y=2", "http://s/with inner  blanks",
                          "http://s/\xC3\xA9t\xC3\xA9", "http://s/q=\"1\"&r='2'", "http://s/<tag>"};
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        Row row;
        // The "/i" suffix makes every URL distinct; dates run from the 10th to the 29th, priority
        // alternates, and "never" falls on every third row.
        row.url = std::string(urls[i % 6]) + "/" + std::to_string(i);
        row.date = "2024-01-" + std::to_string(10 + i % 20);
        row.priority = i % 2 ? "0.5" : "1.0";
        row.period = i % 3 ? "weekly" : "never";
        rows.push_back(row);
    }
    return rows;
}

TEST_F(SitemapXmlTest, WrittenTextReadsBackAndIsWellFormed) {
    for (int count : {1, 2, 500}) {
        CCorvaleDoc written;
        std::vector<Row> rows = SampleRows(count);
        for (const Row& row : rows)
            Add(written, row.url.c_str(), row.date.c_str(), row.period.c_str(), row.priority.c_str())->m_bVisited = 1;
        CString text = written.BuildSitemapXml();
        CCorvaleDoc read;
        // A record put in beforehand shows that reading replaces the list rather than adding to
        // it.
        read.AddLink("replaced");
        EXPECT_TRUE(ReadSitemapXml(text, read)) << count;
        EXPECT_EQ(rows, Rows(read)) << count;
        EXPECT_TRUE(read.IsModified());
        if (HaveXmllint()) {
            EXPECT_TRUE(XmllintAccepts(text)) << count;
        }
    }
    // Skipped only after the comparisons for every count have run.
    if (!HaveXmllint())
        GTEST_SKIP() << "xmllint is not installed: the well-formedness check did not run";
}

// Prefixed namespaces, comments holding url markup, attributes, elements of another namespace and
// blanks around a loc all come from this text.
TEST_F(SitemapXmlTest, ReadsSitemapsAsOtherToolsWriteThem) {
    const char* text =
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<!-- generated elsewhere <url><loc>not this</loc></url> -->\n"
        "<sm:urlset xmlns:sm=\"http://www.sitemaps.org/schemas/sitemap/0.9\"\n"
        "  xmlns:image=\"http://example.org/schemas/image/1.0\">\n"
        "  <sm:url id=\"first\">\n"
        "    <sm:loc>\n      http://s/one?a=1&amp;b=2\n    </sm:loc>\n"
        "    <!-- a comment -->\n"
        "    <image:image><image:loc>http://s/i.png</image:loc></image:image>\n"
        "    <sm:priority>0.3</sm:priority>\n"
        "  </sm:url>\n"
        "  <url><loc>http://s/&#233;</loc><lastmod>2023-03-04</lastmod><changefreq>daily</changefreq></url>\n"
        "</sm:urlset>\n";
    CCorvaleDoc doc;
    ASSERT_TRUE(ReadSitemapXml(text, doc));
    std::vector<Row> rows = Rows(doc);
    ASSERT_EQ(2u, rows.size());
    // The blanks around the loc are trimmed and &amp; is decoded; the image element's loc is not
    // taken as a URL.
    EXPECT_EQ("http://s/one?a=1&b=2", rows[0].url);
    EXPECT_EQ("0.3", rows[0].priority);
    // A record without lastmod takes the date from the defaults; a missing changefreq gives
    // "monthly" and a missing priority "1.0".
    EXPECT_EQ(std::string(m_defaults.m_sDate.GetString()), rows[0].date);
    EXPECT_EQ("monthly", rows[0].period);
    // The character reference comes back as its UTF-8 bytes.
    EXPECT_EQ("http://s/\xC3\xA9", rows[1].url);
    EXPECT_EQ("2023-03-04", rows[1].date);
    EXPECT_EQ("daily", rows[1].period);
    EXPECT_EQ("1.0", rows[1].priority);
}

TEST_F(SitemapXmlTest, TextsAreTakenVerbatimButTrimmed) {
    CCorvaleDoc doc;
    // Inner blanks stay, surrounding ones go, and entities are decoded.
    ASSERT_TRUE(ReadSitemapXml("<url><loc> page1 </loc></url><url><loc>p?x = 1 &lt;b&gt;</loc></url>", doc));
    EXPECT_EQ((std::vector<std::string>{"page1", "p?x = 1 <b>"}), Urls(doc));
    // A second reading replaces the first list, and within one record a later loc overrides an
    // earlier one.
    ASSERT_TRUE(ReadSitemapXml("<url><loc>p?x=1</loc><loc>later wins</loc></url>", doc));
    EXPECT_EQ((std::vector<std::string>{"later wins"}), Urls(doc));
}

TEST_F(SitemapXmlTest, UpperCaseChildIsAnotherNameAndARecordWithoutAUrlIsNoRecord) {
    m_defaults.m_sDate = "2000-01-01";
    CCorvaleDoc doc;
    // LOC is not loc, so the first url element has no URL and gives no record; the second gets the
    // defaults for every field it lacks.
    ASSERT_TRUE(ReadSitemapXml("<url><LOC>page</LOC></url><url><loc>b</loc></url>", doc));
    EXPECT_EQ((std::vector<Row>{{"b", "2000-01-01", "1.0", "monthly", "", 0}}), Rows(doc));
}

TEST_F(SitemapXmlTest, ReadingTellsWhetherItReachedTheEndAndWhereItStopped) {
    std::string deep;
    // Three hundred nested elements, more than the reader goes into.
    for (int i = 0; i < 300; ++i)
        deep += "<x>";
    struct Case {
        std::string text;
        std::vector<std::string> urls;
        bool complete;
        std::size_t stopLine;
    } cases[] = {
        // CDATA is text, taken as it stands.
        {"<urlset>\n<url><loc><![CDATA[http://s/a?x=1&y=2]]></loc></url>\n<url><loc>http://s/b</loc></url>\n"
         "<url><loc> <![CDATA[http://s/&amp;c]]> </loc></url>\n</urlset>\n",
         {"http://s/a?x=1&y=2", "http://s/b", "http://s/&amp;c"}, true, 0},
        // A loc holding only markup gives no URL, so no record.
        {"<urlset xmlns:xi='http://www.w3.org/2001/XInclude'>\n<url><loc><xi:include href='/etc/passwd'/></loc>"
         "</url>\n<url><loc>http://s/b</loc></url>\n</urlset>",
         {"http://s/b"}, true, 0},
        // Nesting too deep to read stops the reading at the url element that holds it.
        {"<urlset>\n<url><loc>http://s/a</loc></url>\n<url><loc>http://s/b</loc>" + deep +
             "</url>\n<url><loc>http://s/c</loc></url>\n</urlset>\n",
         {"http://s/a"}, false, 3},
        {"<url><loc>a</loc></url>\n<!-- end -->\n</sm:urlset>\n<!-- written by hand -->\n", {"a"}, true, 0},
        {"<url><loc>a</loc></url>\n</urlset>\n<url><loc>b</loc></url>\n", {"a"}, false, 3},
        {"<url><loc>a</loc></url>\n<url><loc>b</loc>\n", {"a"}, false, 2},
    };
    for (const Case& c : cases) {
        CSitemapReading reading(CString(c.text.c_str()));
        EXPECT_EQ(reading.IsComplete(), c.complete) << c.text;
        EXPECT_EQ(reading.GetStopLine(), c.stopLine) << c.text;
        CCorvaleDoc doc;
        doc.AddLink("kept");
        // The reading is made once and then applied; every case starts from a document holding
        // "kept", so an empty result would also show as a replaced list.
        reading.ReplaceLinksOf(doc);
        EXPECT_EQ(c.urls, Urls(doc)) << c.text;
    }
    CString written;
    {
        CCorvaleDoc doc;
        Add(doc, "http://s/1", "2024-01-01", "daily", "0.5");
        written = doc.BuildSitemapXml();
    }
    // The writer's own text reads as complete.
    EXPECT_TRUE(CSitemapReading(written).IsComplete());
}

// A file is read a block of about a megabyte at a time. Whatever the blocks cut (an
// element, a comment before the first url element, one long line, what follows the
// last element), the reading is that of the file's whole text as text files are read:
// each line ended by CR LF.
TEST_F(SitemapXmlTest, AFileReadABlockAtATimeReadsAsItsWholeText) {
    // Builds count url elements numbered from from, with locs padded by i % 37 letters so lengths
    // vary; every third has a lastmod on a following line, and an empty lineEnd puts everything on
    // one line.
    auto urls = [](int count, const std::string& lineEnd, int from = 0) {
        std::string text;
        for (int i = from; i < from + count; ++i) {
            text += "<url><loc>http://s/" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 37), 'p') +
                    "</loc>";
            if (i % 3 == 0)
                text += lineEnd + "  <lastmod>2024-02-0" + std::to_string(1 + i % 9) + "</lastmod>";
            text += "</url>" + lineEnd;
        }
        return text;
    };
    // A comment of 1.5 million characters, longer than a block, holding url markup that must not
    // be read.
    const std::string comment = "<!-- " + std::string(1500000, '.') + " <url><loc>not this</loc></url> -->\n";
    const std::string deep = std::string(300, '<') + "x>";
    // The cases cover LF and CR LF endings, a missing final line end, one long line, a loc longer
    // than a block, text after the closing tag, a fault deep in a record, long trailing blanks or
    // words, no url element, bare CR endings, an unclosed record and an empty file.
    const std::string cases[] = {
        "<urlset>\n" + urls(60000, "\n") + "</urlset>\n",
        "<urlset>\r\n" + urls(60000, "\r\n") + "</urlset>",
        comment + "<urlset>\n" + urls(3, "\n") + "</urlset>\n",
        "<?xml version='1.0'?><urlset>" + urls(50000, "") + "</urlset>",
        "<urlset>\n<url><loc>http://s/" + std::string(1500000, 'l') + "</loc></url>\n" + urls(2, "\n") + "</urlset>\n",
        "<urlset>\n" + urls(30000, "\n") + "</urlset>\n" + urls(30000, "\n", 30000),
        "<urlset>\n" + urls(30000, "\n") + "<url><loc>a</loc>" + deep + "</url>\n" + urls(10, "\n"),
        "<urlset>\n" + urls(20000, "\n") + "</urlset>\n" + std::string(1500000, '\n') + "<!-- end -->\n",
        "<urlset>\n" + urls(20000, "\n") + "</urlset>\n" + std::string(1500000, ' ') + "trailing words\n",
        std::string(3000000, ' ') + "no url element at all",
        "<urlset>\r<url><loc>a\rb</loc></url>\r\n<url><loc>c</loc></url>\n\r</urlset>\r",
        "<url><loc>a</loc></url>\n<url><loc>b</loc>\n",
        "",
    };
    const std::string folder = corvale::test::MakeTempFolder("sitemap-blocks");
    const std::string path = folder + "/map.xml";
    for (const std::string& bytes : cases) {
        WriteFileBytes(path, bytes);
        // The text as the program read files before: line by line, each ended by CR LF.
        std::string whole;
        {
            // In text mode each ReadString gives a line without its ending; adding CR LF gives the
            // reference text the file reading is compared with.
            CStdioFile file;
            ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::typeText));
            CString line;
            while (file.ReadString(line))
                whole += std::string(line.GetString(), static_cast<std::size_t>(line.GetLength())) + "\r\n";
        }
        const std::string what = bytes.substr(0, 60) + "... of " + std::to_string(bytes.size()) + " bytes";
        CSitemapReading fromText(CString(whole.c_str(), static_cast<int>(whole.size())));
        // Reads the file by path, given its byte size; the two further arguments are null here.
        CSitemapReading fromFile(CString(path.c_str()), bytes.size(), nullptr, nullptr);
        // Count, completeness, stop line and records must all match the whole-text reading,
        // whatever the block cuts.
        EXPECT_EQ(fromFile.GetCount(), fromText.GetCount()) << what;
        EXPECT_EQ(fromFile.IsComplete(), fromText.IsComplete()) << what;
        EXPECT_EQ(fromFile.GetStopLine(), fromText.GetStopLine()) << what;
        EXPECT_FALSE(fromFile.IsAbandoned()) << what;
        CCorvaleDoc a, b;
        fromText.ReplaceLinksOf(a);
        fromFile.ReplaceLinksOf(b);
        EXPECT_TRUE(Rows(a) == Rows(b)) << what;
    }
    std::filesystem::remove_all(folder);
}

// The tab counts as a control character: the addresses holding \x01, \x7F and the tab are the
// three dropped.
TEST_F(SitemapXmlTest, ImportedAddressesThatAreNoTextAreEscapedAndThoseWithAControlCharacterAreDroppedAndCounted) {
    const std::string text = std::string("<urlset>\n") +
                             "<url><loc>http://S.test/caf\xC3\xA9 menu</loc></url>\n"        // UTF-8 and a blank
                             "<url><loc>http://s.test/bad\xFF\xFE" "bytes</loc></url>\n"        // not UTF-8
                             "<url><loc>http://s.test/%41%2</loc></url>\n"                   // escaped once
                             "<url><loc>http://s.test/a\x01" "b</loc></url>\n"                  // a control
                             "<url><loc>http://s.test/del\x7F</loc></url>\n"                 // and another
                             "<url><loc>http://s.test/tab\there</loc></url>\n"
                             "<url><loc>http://s.test/plain</loc></url>\n</urlset>\n";
    CSitemapReading reading(CString(text.c_str(), static_cast<int>(text.size())));
    EXPECT_TRUE(reading.IsComplete());
    EXPECT_EQ(reading.GetDroppedCount(), 3u);
    CCorvaleDoc doc;
    reading.ReplaceLinksOf(doc);
    // Bytes that are not UTF-8 become %XX escapes, existing percent escapes stay as they are, and
    // the host's case is kept.
    EXPECT_EQ(Urls(doc), (std::vector<std::string>{"http://S.test/caf\xC3\xA9 menu", "http://s.test/bad%FF%FEbytes",
                                                   "http://s.test/%41%2", "http://s.test/plain"}));
    // What is written again is UTF-8 without a control character.
    const CString written = doc.BuildSitemapXml();
    for (int i = 0; i < written.GetLength(); ++i) {
        const auto byte = static_cast<unsigned char>(written[i]);
        // Bytes from 0x80 up pass this check, so UTF-8 may stay in the written text.
        EXPECT_TRUE(byte == '\r' || byte == '\n' || byte == '\t' || (byte >= 0x20 && byte != 0x7F))
            << "byte " << int(byte) << " at " << i;
    }
    if (HaveXmllint()) {
        EXPECT_TRUE(XmllintAccepts(written));
    }
}

TEST_F(SitemapXmlTest, CompleteElementsBeforeAFaultAreKept) {
    CCorvaleDoc doc;
    // Text before and between url elements is ignored, and the unclosed url at the end stops the
    // reading without losing a or b.
    ASSERT_TRUE(ReadSitemapXml("junk <url><loc>a</loc></url>\r\n<url><loc>b</loc></url> other text <url>", doc));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), Urls(doc));
    // The broken declaration is skipped; d's url element never closes, so only c is kept.
    ASSERT_TRUE(ReadSitemapXml("<?xml broken <url><loc>c</loc></url><url><loc>d</loc>", doc));
    EXPECT_EQ((std::vector<std::string>{"c"}), Urls(doc));
}

TEST_F(SitemapXmlTest, TextWithoutACompleteUrlElementLeavesTheDocumentAlone) {
    // None of these holds a complete url element with a loc: reading returns false, and the
    // document keeps its list and stays unmodified, even when given back its own not-found
    // message.
    const char* texts[] = {
        "<URL><loc>upper</loc></URL>",
        "<urlset><page>nothing</page></urlset>",
        "<url>",
        "",
        "Not found URLs for Site Maps",
        "<urlset/><!-- <url><loc>x</loc></url> -->",
    };
    for (const char* text : texts) {
        CCorvaleDoc doc;
        doc.AddLink("kept");
        EXPECT_FALSE(ReadSitemapXml(text, doc)) << text;
        EXPECT_EQ((std::vector<std::string>{"kept"}), Urls(doc)) << text;
        EXPECT_FALSE(doc.IsModified()) << text;
    }
}

TEST_F(SitemapXmlTest, ReadingLeavesTheSiteAlone) {
    CCorvaleDoc doc;
    doc.m_sSite = "http://s/";
    // Reading replaces only the list; the site address set beforehand stays.
    ASSERT_TRUE(ReadSitemapXml("<url><loc>a</loc></url>", doc));
    EXPECT_STREQ("http://s/", doc.m_sSite);
}

}  // namespace

// A long text is read in steps, with the caller's step between them and the list built
// by then taking its memory: stepping changes nothing of the records, and a step that
// ends the reading leaves none; nor does the text after a fault get read in steps.
TEST_F(SitemapXmlTest, ALongTextReadInStepsGivesTheSameRecordsOrNoneWhenAbandoned) {
    // Forty thousand records make a text long enough to be read in three blocks of url elements.
    constexpr int kRecords = 40000;
    CCorvaleDoc written;
    const std::vector<Row> rows = SampleRows(kRecords);
    for (const Row& row : rows)
        Add(written, row.url.c_str(), row.date.c_str(), row.period.c_str(), row.priority.c_str());
    const CString text = written.BuildSitemapXml();

    int steps = 0;
    // The step is called between blocks, and returning true lets the reading go on.
    CSitemapReading stepped(text, [&] { return ++steps > 0; });
    EXPECT_EQ(steps, 2) << "two steps between three blocks of url elements";
    EXPECT_TRUE(stepped.IsComplete());
    EXPECT_FALSE(stepped.IsAbandoned());
    CCorvaleDoc read;
    stepped.ReplaceLinksOf(read);
    EXPECT_EQ(rows, Rows(read));

    steps = 0;
    // The first call returns true and the second false, which abandons the reading and leaves no
    // records.
    CSitemapReading abandoned(text, [&] { return ++steps < 2; });
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(abandoned.IsAbandoned());
    EXPECT_EQ(abandoned.GetCount(), 0);

    // A fault in the third block: the records before it stay, the line is told.
    std::string damaged(text.GetString());
    // An unclosed url with an unknown child goes in just before the last record, so every record
    // but that last one is kept.
    const std::size_t fault = damaged.rfind("<url>");
    damaged.insert(fault, "<url><x>");
    CSitemapReading partial(CString(damaged.c_str()), [] { return true; });
    EXPECT_FALSE(partial.IsComplete());
    EXPECT_EQ(partial.GetCount(), kRecords - 1);
    // The stop line is the 1-based line where the fault starts: one plus the line breaks before
    // it.
    EXPECT_EQ(partial.GetStopLine(),
              1 + static_cast<std::size_t>(std::count(damaged.begin(), damaged.begin() + fault, '\n')));
}
