// The sitemap defaults in the profile, and the filter words in "filters.txt".
#include <sstream>

#include "foundation/text_files.h"
#include "sitemap/filter_words.h"
#include "sitemap/link_entry.h"
#include "tests/sitemap/sitemap_test_support.h"

using namespace sitemap_test;

namespace {

class SitemapDefaultsTest : public SitemapTest {};

TEST_F(SitemapDefaultsTest, EmptyProfileGivesTheBuiltInValuesToNewRecords) {
    // The fields start out holding other values, so the test shows that Load overwrites each one
    // with its built-in value when the profile stores nothing, rather than keeping what was there.
    m_defaults.m_sDate = m_defaults.m_sPriority = m_defaults.m_sPeriod = "stale";
    m_defaults.m_bShowSelDlg = 1;
    m_defaults.Load();
    // The record is made after Load and takes its date, priority and period from the registered
    // defaults when it is constructed.
    CLinkEntry entry("http://s/");
    EXPECT_STREQ(CTime::GetCurrentTime().Format("%Y-%m-%d"), entry.m_sDate);
    EXPECT_STREQ("1.0", entry.m_sPriority);
    EXPECT_STREQ("monthly", entry.m_sPeriod);
    EXPECT_TRUE(entry.m_sPageRank.IsEmpty());
    EXPECT_EQ(0, entry.m_bVisited);
    EXPECT_EQ(0, m_defaults.m_bShowSelDlg);
}

TEST_F(SitemapDefaultsTest, StoredValuesAreReadAndLaterChangesLeaveRecordsAlone) {
    m_app->WriteProfileString("Settings", "m_sDate", "2020-05-06");
    // Load takes stored strings as they are; the priority is not checked to be a number.
    m_app->WriteProfileString("Settings", "m_sPriority", "not a number");
    m_app->WriteProfileString("Settings", "m_sPeriod", "hourly");
    m_defaults.Load();
    CLinkEntry entry("u");
    EXPECT_STREQ("2020-05-06", entry.m_sDate);
    EXPECT_STREQ("not a number", entry.m_sPriority);
    EXPECT_STREQ("hourly", entry.m_sPeriod);
    // Changing the defaults after a record exists leaves that record's copied period alone, while
    // a record built afterwards picks up the new value.
    m_defaults.m_sPeriod = "daily";
    EXPECT_STREQ("hourly", entry.m_sPeriod);
    EXPECT_STREQ("daily", CLinkEntry("v").m_sPeriod);
}

TEST_F(SitemapDefaultsTest, AnyStoredSwitchValueButZeroIsOnAndIsWrittenBackAsOne) {
    struct Case {
        int stored;
        BYTE read;
        UINT written;
    };
    // Each case stores an integer, reads it and writes it back: 5 and -1 read as 1, so Save stores
    // 1, and only 0 stays 0.
    for (const Case& c : {Case{5, 1, 1}, Case{1, 1, 1}, Case{-1, 1, 1}, Case{0, 0, 0}}) {
        m_app->WriteProfileInt("Settings", "m_bShowSelDlg", c.stored);
        m_defaults.Load();
        EXPECT_EQ(c.read, m_defaults.m_bShowSelDlg) << c.stored;
        m_defaults.Save();
        // The fallback 77 matches no case, so a pass also shows that Save wrote the key.
        EXPECT_EQ(c.written, m_app->GetProfileInt("Settings", "m_bShowSelDlg", 77)) << c.stored;
    }
}

TEST_F(SitemapDefaultsTest, SaveAndResetStoreAllFour) {
    m_defaults.m_sDate = "2001-02-03";
    m_defaults.m_sPriority = "0.5";
    m_defaults.m_sPeriod = "yearly";
    m_defaults.m_bShowSelDlg = 1;
    m_defaults.Save();
    // A separate object sees the values only through the profile, so this checks what Save stored
    // rather than what m_defaults still holds.
    CSitemapDefaults other;
    other.Load();
    EXPECT_STREQ("2001-02-03", other.m_sDate);
    EXPECT_STREQ("0.5", other.m_sPriority);
    EXPECT_STREQ("yearly", other.m_sPeriod);
    EXPECT_EQ(1, other.m_bShowSelDlg);
    // Reset writes the built-in values into the profile, which other.Load then reads; the built-in
    // date is Today().
    m_defaults.Reset();
    other.Load();
    EXPECT_STREQ(CSitemapDefaults::Today(), other.m_sDate);
    EXPECT_STREQ("1.0", other.m_sPriority);
    EXPECT_STREQ("monthly", other.m_sPeriod);
    EXPECT_EQ(0, other.m_bShowSelDlg);
}

TEST_F(SitemapDefaultsTest, WithoutARegisteredRecordTheBuiltInValuesServe) {
    // With no defaults object registered, a new record still gets the built-in priority and
    // period.
    SetSitemapDefaults(nullptr);
    CLinkEntry entry("u");
    EXPECT_STREQ("1.0", entry.m_sPriority);
    EXPECT_STREQ("monthly", entry.m_sPeriod);
}

// ---- filter words ----

std::vector<std::string> Words(const CStringArray& words) {
    // Copies the array into a vector so whole lists compare in one EXPECT_EQ and print readably
    // when they differ.
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < words.GetSize(); ++i)
        out.emplace_back(words[i].GetString());
    return out;
}

class FilterWordsTest : public ::testing::Test {
protected:
    // Each test removes filters.txt afterwards, so a file left by one test is not read by the
    // next.
    void TearDown() override { std::filesystem::remove(Path()); }
    static std::string Path() { return GetFilterWordsPath().GetString(); }
};

TEST_F(FilterWordsTest, FileIsInTheProgramFolder) {
    EXPECT_STREQ(GetProgramFolder() + "filters.txt", GetFilterWordsPath());
}

TEST_F(FilterWordsTest, LinesBecomeWords) {
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        V words;
    };
    // Blank and whitespace-only lines are dropped and kept lines are trimmed, with inner spaces
    // kept; '(' becomes '-' while ')' and ',' are removed, so "(old),x" gives "-oldx".
    const Case cases[] = {
        {"forum\r\n\r\n  print  \r\n", {"forum", "print"}},
        {"(old),x\r\n", {"-oldx"}},
        {"a\nb\n", {"a", "b"}},
        {"", {}},
        {"  \r\n \r\n", {}},
        {"one two\n", {"one two"}},
    };
    for (const Case& c : cases) {
        WriteFileBytes(Path(), c.text);
        CStringArray words;
        // "old word" never appears in the expected lists, so a successful load replaces what the
        // array held.
        words.Add("old word");
        EXPECT_TRUE(LoadFilterWords(words)) << c.text;
        EXPECT_EQ(c.words, Words(words)) << c.text;
    }
}

TEST_F(FilterWordsTest, MissingFileKeepsTheWordsLoaded) {
    WriteFileBytes(Path(), "forum\r\nprint\r\n");
    CStringArray words;
    ASSERT_TRUE(LoadFilterWords(words));
    std::filesystem::remove(Path());
    // A missing file makes the load return false and leaves the words from the earlier load in
    // place.
    EXPECT_FALSE(LoadFilterWords(words));
    EXPECT_EQ((std::vector<std::string>{"forum", "print"}), Words(words));
}

TEST_F(FilterWordsTest, SplitAppendsWithoutEmptying) {
    CStringArray words;
    words.Add("kept");
    // Unlike a load, the split appends to what the array holds; "c++ (beta), x" loses ')' and ','
    // and maps '(' to '-', giving "c++ -beta x".
    SplitFilterWords(words, "c++ (beta), x\n");
    EXPECT_EQ((std::vector<std::string>{"kept", "c++ -beta x"}), Words(words));
}

// The words of a filter text, cut the plain way: one line at a time.
std::vector<std::string> ExpectedWords(const std::string& text) {
    std::vector<std::string> words;
    // Only the text before the first NUL counts; with no NUL, find gives npos and substr keeps the
    // whole text.
    std::istringstream lines(text.substr(0, text.find('\0')));
    for (std::string line; std::getline(lines, line);) {
        std::string word;
        word.reserve(line.size());
        for (char c : line)
            if (c != ',' && c != ')')
                word += c == '(' ? '-' : c;
        // Trimming happens after brackets and commas are handled, so a line such as " ," becomes a
        // lone space and is skipped.
        const auto first = word.find_first_not_of(" \t\r\n\v\f");
        if (first == std::string::npos)
            continue;
        words.push_back(word.substr(first, word.find_last_not_of(" \t\r\n\v\f") + 1 - first));
    }
    return words;
}

// A file far larger than one read: words cut across the ends of reads, a line longer
// than a read, brackets and commas at a read's end, and a text that stops at a NUL byte
// give the same words as reading it line by line.
TEST_F(FilterWordsTest, AFileReadInPartsGivesTheWordsOfItsLines) {
    std::string large;
    bool longLine = false;
    for (int i = 0; large.size() < 2'500'000; ++i) {
        // Every seventh step adds a blank line, the others a "word-" line padded with up to 299
        // 'w's; for i = 5 the line "  word-5wwwww (old),\r\n" should give "word-5wwwww -old".
        large += i % 7 == 0 ? "\r\n" : "  word-" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 300), 'w');
        large += i % 5 == 0 ? " (old),\r\n" : i % 11 == 0 ? ")\n" : "\n";
        if (!longLine && large.size() > 900'000) {
            // Added once, just past 900,000 bytes; at 1,200,000 bytes long it runs beyond
            // 2,100,000, so the cut at 1,500,000 in the second text falls inside it.
            large += std::string(1'200'000, 'L') + ", (long)\n";  // over a whole read
            longLine = true;
        }
    }
    // The first text ends without a line break, so its last word must still count; the second
    // stops at a NUL, so "after the end" must give no word.
    const std::string texts[] = {
        large + "last line without an end",
        large.substr(0, 1'500'000) + std::string(1, '\0') + "after the end\n",
    };
    for (const std::string& text : texts) {
        WriteFileBytes(Path(), text);
        CStringArray words;
        words.Add("old word");
        ASSERT_TRUE(LoadFilterWords(words));
        const std::vector<std::string> expected = ExpectedWords(text);
        const std::vector<std::string> got = Words(words);
        ASSERT_EQ(expected.size(), got.size());
        // Each pair is compared on its own with its index, so the first differing word is named
        // and the test stops there.
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(expected[i], got[i]) << "word " << i;
        CStringArray split;
        // Building the CString from c_str() also ends it at the NUL, so both texts should split
        // into the same words the file load gives.
        SplitFilterWords(split, CString(text.c_str()));
        EXPECT_EQ(expected, Words(split)) << "the settings' text and the file cut alike";
    }
}

}  // namespace
