// Searching: SCI_FINDTEXT in both directions, the target search and replacement, whole
// words, case and regular expressions.
#include "tests/platform/editor/editor_test_support.h"

namespace corvale::editor::testing {
namespace {

class EditorSearchTest : public EditorTest {
protected:
    // SCI_FINDTEXT over [from, to); the match, or {-1, -1}.
    std::pair<LONG, LONG> Find(const char* text, int flags, LONG from, LONG to) {
        // The fields are the search range, the text, and the match range, which starts as {-1,
        // -1}. A range with from greater than to searches backwards, as the cases below show.
        Sci_TextToFind find{{from, to}, text, {-1, -1}};
        const LRESULT found = Send(SCI_FINDTEXT, static_cast<WPARAM>(flags), reinterpret_cast<LPARAM>(&find));
        // A negative result means no match. Otherwise the returned position must equal the match
        // start written into chrgText.
        if (found < 0) return {-1, -1};
        EXPECT_EQ(found, find.chrgText.cpMin);
        return {find.chrgText.cpMin, find.chrgText.cpMax};
    }
    // What the wrapper's replace-all does: target the range, search, replace, go on
    // after the inserted text. Returns the count.
    int ReplaceAll(const std::string& find, const std::string& replace, bool regex) {
        int count = 0;
        // The target first covers the whole document; end is its length.
        LONG end = static_cast<LONG>(Send(SCI_GETTEXTLENGTH));
        Send(SCI_SETTARGETSTART, 0);
        Send(SCI_SETTARGETEND, static_cast<WPARAM>(end));
        LRESULT hit = SendText(SCI_SEARCHINTARGET, find.size(), find.c_str());
        // The loop stops when nothing is found or when the hit lies at or past the current end.
        while (hit >= 0 && hit < end) {
            // The returned count is the length of the text put in, which for the regex replace is
            // its length after the groups are filled in.
            const LRESULT inserted = SendText(regex ? SCI_REPLACETARGETRE : SCI_REPLACETARGET, replace.size(), replace.c_str());
            ++count;
            // The length is read again because the replacement changed it.
            end = static_cast<LONG>(Send(SCI_GETTEXTLENGTH));
            // The search goes on after the inserted text, so a replacement that contains the
            // search text is not found again. For example, "a" to "xy" in "aba" hits 0, then 3,
            // and stops at length 5.
            Send(SCI_SETTARGETSTART, static_cast<WPARAM>(hit + inserted));
            Send(SCI_SETTARGETEND, static_cast<WPARAM>(end));
            hit = SendText(SCI_SEARCHINTARGET, find.size(), find.c_str());
            // After 101 replacements the loop gives up, so a search that keeps matching cannot run
            // forever.
            if (count > 100) break;
        }
        return count;
    }
};

TEST_F(EditorSearchTest, FindTextHonoursCaseWordsAndDirection) {
    // Positions: "Loc" 0-3, "loc" 4-7, "<loc>" 8-13, "locale" 13-19, "</loc>" 19-25, "LOC" 26-29.
    SetText("Loc loc <loc>locale</loc> LOC");
    struct Case {
        const char* text;
        int flags;
        LONG from, to;
        LONG start, end;
    };
    // The match must lie wholly inside the range. "loc" from 1 to 3 misses the word at 0, and
    // whole-word search from 12 to 20 rejects "loc" inside "locale". Backward ranges give the last
    // match: from 20 to 0 with case it is 13-16, because the "loc" at 21 ends past 20. Without
    // case, from 29 to 0 finds "LOC" at 26.
    const Case cases[] = {
        {"loc", 0, 0, 30, 0, 3},
        {"loc", SCFIND_MATCHCASE, 0, 30, 4, 7},
        {"loc", SCFIND_MATCHCASE, 5, 30, 9, 12},
        {"loc", SCFIND_MATCHCASE | SCFIND_WHOLEWORD, 13, 30, 21, 24},
        {"loc", SCFIND_WHOLEWORD, 12, 20, -1, -1},
        {"loc", 0, 29, 0, 26, 29},
        {"loc", SCFIND_MATCHCASE, 30, 0, 21, 24},
        {"loc", SCFIND_MATCHCASE, 20, 0, 13, 16},
        {"locale", SCFIND_WHOLEWORD, 0, 30, 13, 19},
        {"absent", 0, 0, 30, -1, -1},
        {"loc", 0, 1, 3, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(c.text, c.flags, c.from, c.to), std::make_pair(c.start, c.end))
            << "\"" << c.text << "\" flags " << c.flags << " from " << c.from << " to " << c.to;
    }
}

TEST_F(EditorSearchTest, RegularExpressionsMatchWithinLines) {
    // The first line is 0-29 with its newline at 29. The second line starts at 30: "<loc>" 30-35,
    // the URL 35-52, "</loc>" 52-58.
    SetText("<loc>http://a.example/x</loc>\n<loc>http://b.example/</loc>\n");
    struct Case {
        const char* pattern;
        int flags;
        LONG from, to;
        LONG start, end;
    };
    // "^" and "$" work per line. "example/$" fails because both lines end in "</loc>", while
    // "^<loc>" from 1 finds the second line at 30. Without SCFIND_MATCHCASE the upper-case pattern
    // finds "b.example" at 42-51. The backward search returns the later URL at 35, and the broken
    // pattern "([" finds nothing.
    const Case cases[] = {
        {"<loc>[^<]*</loc>", SCFIND_REGEXP, 0, 62, 0, 29},
        {"^<loc>", SCFIND_REGEXP, 1, 62, 30, 35},
        {"example/$", SCFIND_REGEXP, 0, 62, -1, -1},
        {"/</loc>$", SCFIND_REGEXP, 0, 62, 51, 58},
        {"B\\.EXAMPLE", SCFIND_REGEXP, 0, 62, 42, 51},
        {"B\\.EXAMPLE", SCFIND_REGEXP | SCFIND_MATCHCASE, 0, 62, -1, -1},
        {"http://[a-z]", SCFIND_REGEXP, 62, 0, 35, 43},
        {"([", SCFIND_REGEXP, 0, 62, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find(c.pattern, c.flags, c.from, c.to), std::make_pair(c.start, c.end)) << c.pattern;
    }
}

TEST_F(EditorSearchTest, SearchInTargetMovesTheTargetOntoTheMatch) {
    SetText("one two one two");
    Send(SCI_SETSEARCHFLAGS, SCFIND_MATCHCASE);
    Send(SCI_SETTARGETSTART, 1);
    Send(SCI_SETTARGETEND, 15);
    // Because the target starts at 1, it skips the "one" at 0, so the match is the one at 8. The
    // target then becomes 8-11.
    EXPECT_EQ(SendText(SCI_SEARCHINTARGET, 3, "one"), 8);
    EXPECT_EQ(Send(SCI_GETTARGETSTART), 8);
    EXPECT_EQ(Send(SCI_GETTARGETEND), 11);
    // A length of -1 means the text runs to its terminating NUL. The call returns the 5 characters
    // put in, so the target now ends at 8 + 5 = 13.
    EXPECT_EQ(SendText(SCI_REPLACETARGET, static_cast<WPARAM>(-1), "three"), 5);
    EXPECT_EQ(Text(), "one two three two");
    EXPECT_EQ(Send(SCI_GETTARGETEND), 13) << "the target covers the new text";
    Send(SCI_SETTARGETSTART, 0);
    Send(SCI_SETTARGETEND, 3);
    // SCI_SEARCHINTARGET uses the flags set with SCI_SETSEARCHFLAGS above, not the flags the Find
    // helper passes.
    EXPECT_EQ(SendText(SCI_SEARCHINTARGET, 3, "ONE"), -1) << "the component's own flags hold case";
    // Only the first 2 characters, "on", are searched for, and they match at 0.
    EXPECT_EQ(SendText(SCI_SEARCHINTARGET, 2, "onexxx"), 0) << "the length bounds the text";
}

TEST_F(EditorSearchTest, ReplaceAllOfOneLetterAtBothEnds) {
    // Trace: "a" at 0 becomes "xy", the search resumes at 2, and the "a" at 3 becomes "xy", giving
    // 2 replacements. A text that is never found gives 0.
    SetText("aba");
    EXPECT_EQ(ReplaceAll("a", "xy", false), 2);
    EXPECT_EQ(Text(), "xybxy");
    EXPECT_EQ(ReplaceAll("q", "z", false), 0);
}

TEST_F(EditorSearchTest, WholeWordReplaceLeavesLongerWordsAlone) {
    // The flags are set before the text because SCI_SEARCHINTARGET inside ReplaceAll reads them.
    // "urlset" and "url_x" are left alone, so the underscore counts as part of a word.
    Send(SCI_SETSEARCHFLAGS, SCFIND_WHOLEWORD | SCFIND_MATCHCASE);
    SetText("url urlset url_x url");
    EXPECT_EQ(ReplaceAll("url", "U", false), 2);
    EXPECT_EQ(Text(), "U urlset url_x U");
}

TEST_F(EditorSearchTest, RegularExpressionReplacementTakesGroups) {
    Send(SCI_SETSEARCHFLAGS, SCFIND_REGEXP);
    SetText("<lastmod>2024-01-31</lastmod>\n<lastmod>2023-12-01</lastmod>");
    // In the replacement, \1 to \3 are the groups and \0 is the whole match. The four backslashes
    // in the C++ literal become "\\" for the component, which writes one backslash. So 2024-01-31
    // turns into "31.01.2024 (2024-01-31) \".
    EXPECT_EQ(ReplaceAll("([0-9]{4})-([0-9]{2})-([0-9]{2})", "\\3.\\2.\\1 (\\0) \\\\", true), 2);
    EXPECT_EQ(Text(), "<lastmod>31.01.2024 (2024-01-31) \\</lastmod>\n<lastmod>01.12.2023 (2023-12-01) \\</lastmod>");
}

TEST_F(EditorSearchTest, TargetFromSelectionTakesItsEnds) {
    SetText("abcdef");
    // The anchor is 4 and the caret 1, a reversed selection; the target still runs from the lower
    // end to the higher one. Replacing "bcd" at 1-4 with "Z" leaves "aZef".
    Send(SCI_SETSEL, 4, 1);
    Send(SCI_TARGETFROMSELECTION);
    EXPECT_EQ(Send(SCI_GETTARGETSTART), 1);
    EXPECT_EQ(Send(SCI_GETTARGETEND), 4);
    SendText(SCI_REPLACETARGET, 1, "Z");
    EXPECT_EQ(Text(), "aZef");
}

}  // namespace
}  // namespace corvale::editor::testing
