// Colouring and fold levels of the XML and HTML lexers, and the null lexer for every
// other number.
#include "tests/platform/editor/editor_test_support.h"

namespace corvale::editor::testing {
namespace {

class EditorLexerTest : public EditorTest {
protected:
    // One letter per byte: the style of each position as a character ('0' + style,
    // 'a'.. from 10 on), so whole lines compare at a glance.
    std::string Styles() {
        std::string out;
        const auto length = Send(SCI_GETLENGTH);
        for (LRESULT i = 0; i < length; ++i) {
            const auto style = static_cast<int>(Send(SCI_GETSTYLEAT, static_cast<WPARAM>(i)));
            // Styles 10 and up become letters: 10 is 'a', 12 is 'c' and 17 is 'h'.
            out += static_cast<char>(style < 10 ? '0' + style : 'a' + style - 10);
        }
        return out;
    }
    int Level(int line) { return static_cast<int>(Send(SCI_GETFOLDLEVEL, static_cast<WPARAM>(line))); }
};

// Style letters: 1 tag, 3 attribute, 6 double string, 7 single string, 8 other,
// 9 comment, a entity, b tag end, c XML start, d XML end, h CDATA, j unquoted value.
TEST_F(EditorLexerTest, XmlColoursTagsAttributesValuesCommentsAndEntities) {
    Send(SCI_SETLEXER, SCLEX_XML);
    struct Case {
        const char* text;
        const char* styles;
    };
    // In "<a b=\"c\">": '<' and 'a' are 1, the blank is 8, 'b' is 3, '=' is 8, the three bytes "c"
    // in quotes are 6, and '>' is 1. A lone '&' is not an entity and stays 0.
    const Case cases[] = {
        {"<a>x</a>", "11101111"},
        {"<a b=\"c\">", "118386661"},
        {"<a b='c'/>", "11838777bb"},
        {"x &amp; y", "00aaaaa00"},
        {"a & b", "00000"},
        {"<!-- c -->", "9999999999"},
        {"<?xml v=\"1\"?>", "ccccc838666dd"},
        {"<![CDATA[<x>]]>", "hhhhhhhhhhhhhhh"},
        {"<!DOCTYPE x>", "111111111111"},
    };
    for (const Case& c : cases) {
        SetText(c.text);
        EXPECT_EQ(Styles(), c.styles) << c.text;
    }
}

TEST_F(EditorLexerTest, CommentsAndTagsCarryOverLineEnds) {
    Send(SCI_SETLEXER, SCLEX_XML);
    SetText("<!-- a\nb -->x\n<t\n k=\"v\">");
    // The 12 bytes "<!-- a\nb -->" are all comment. "x\n" is 00. In "<t\n", the line feed inside
    // the tag is 8. The second line continues the tag with 8386661.
    EXPECT_EQ(Styles(), "999999999999" "00" "118" "8386661");
}

TEST_F(EditorLexerTest, EditsRecolourFromTheChangedLine) {
    Send(SCI_SETLEXER, SCLEX_XML);
    SetText("<a>\n<b>\n");
    EXPECT_EQ(Styles(), "11101110");
    Send(SCI_SETSEL, 0, 0);
    // Inserting "<!--" at 0 makes all 12 bytes (4 inserted + 8 old) comment, because nothing
    // closes it.
    SendText(SCI_REPLACESEL, 0, "<!--");
    EXPECT_EQ(Styles(), "999999999999") << "everything after an unclosed comment is comment";
    Send(SCI_UNDO);
    EXPECT_EQ(Styles(), "11101110");
}

TEST_F(EditorLexerTest, HtmlKnowsVoidElementsAndCase) {
    Send(SCI_SETLEXER, SCLEX_HTML);
    Send(SCI_SETPROPERTY, reinterpret_cast<WPARAM>("fold"), reinterpret_cast<LPARAM>("1"));
    SetText("<P>\n<BR>\n<img src=x>\n</P>\n");
    EXPECT_EQ(Level(0), SC_FOLDLEVELBASE | SC_FOLDLEVELHEADERFLAG);
    EXPECT_EQ(Level(1), SC_FOLDLEVELBASE + 1) << "<BR> opens nothing";
    EXPECT_EQ(Level(2), SC_FOLDLEVELBASE + 1);
    EXPECT_EQ(Level(3), SC_FOLDLEVELBASE + 1);
    EXPECT_EQ(Level(4), SC_FOLDLEVELBASE | SC_FOLDLEVELWHITEFLAG);
    EXPECT_EQ(Styles().substr(13, 10), "83338j1011");
}

TEST_F(EditorLexerTest, XmlFoldLevelsFollowTheNesting) {
    Send(SCI_SETLEXER, SCLEX_XML);
    Send(SCI_SETPROPERTY, reinterpret_cast<WPARAM>("fold"), reinterpret_cast<LPARAM>("1"));
    SetText("<?xml version=\"1.0\"?>\n<urlset>\n  <url>\n    <loc>x</loc>\n  </url>\n  <url/>\n</urlset>");
    // The declaration opens nothing. <urlset> and <url> are headers. Lines keep the level they
    // start at, so </url> is still at +2. The self-closing <url/> opens no level.
    const int expected[] = {
        SC_FOLDLEVELBASE,
        SC_FOLDLEVELBASE | SC_FOLDLEVELHEADERFLAG,
        (SC_FOLDLEVELBASE + 1) | SC_FOLDLEVELHEADERFLAG,
        SC_FOLDLEVELBASE + 2,
        SC_FOLDLEVELBASE + 2,
        SC_FOLDLEVELBASE + 1,
        SC_FOLDLEVELBASE + 1,
    };
    for (int line = 0; line < 7; ++line) EXPECT_EQ(Level(line), expected[line]) << "line " << line;
}

TEST_F(EditorLexerTest, NestingDeeperThanTheLevelFieldStaysInIt) {
    Send(SCI_SETLEXER, SCLEX_XML);
    Send(SCI_SETPROPERTY, reinterpret_cast<WPARAM>("fold"), reinterpret_cast<LPARAM>("1"));
    std::string deep;
    // 3200 nested opening tags, one per line.
    for (int i = 0; i < 3200; ++i)
        deep += "<a>\n";
    SetText(deep);
    for (int line : {3071, 3100, 3199}) {
        const int level = Level(line);
        EXPECT_EQ(level & ~SC_FOLDLEVELNUMBERMASK, 0) << "no flag may be set by depth alone, line " << line;
        EXPECT_EQ(level & SC_FOLDLEVELNUMBERMASK, SC_FOLDLEVELNUMBERMASK) << "line " << line;
    }
}

TEST_F(EditorLexerTest, FoldingOffLeavesEveryLineAtTheBase) {
    Send(SCI_SETLEXER, SCLEX_XML);
    SetText("<a>\n<b/>\n</a>");
    // The "fold" property was never set, so no line gets a level above the base.
    for (int line = 0; line < 3; ++line) EXPECT_EQ(Level(line), SC_FOLDLEVELBASE) << "line " << line;
}

TEST_F(EditorLexerTest, OtherLexerNumbersColourNothing) {
    for (int lexer : {SCLEX_NULL, SCLEX_CPP, 2, 41, 999}) {
        Send(SCI_SETLEXER, static_cast<WPARAM>(lexer));
        // The sample is 23 bytes: 9 for the tag, 10 for the comment and 4 for the closing tag.
        SetText("<a b=\"c\"><!-- x --></a>");
        EXPECT_EQ(Styles(), std::string(23, '0')) << "lexer " << lexer;
    }
    Send(SCI_SETLEXER, SCLEX_XML);
    EXPECT_EQ(Styles().substr(0, 2), "11") << "switching the lexer recolours";
    // The style bytes are cleared first so that the all-zero result comes from the null lexer's
    // colourising, not from earlier styles.
    Send(SCI_CLEARDOCUMENTSTYLE);
    Send(SCI_SETLEXER, SCLEX_NULL);
    Send(SCI_COLOURISE, 0, -1);
    EXPECT_EQ(Styles(), std::string(23, '0'));
}

// Styling again only from the edited line on must give what styling the whole text
// from the start gives, whatever states lines end in.
TEST_F(EditorLexerTest, RestyledTextMatchesAFreshStyling) {
    Send(SCI_SETLEXER, SCLEX_XML);
    Send(SCI_SETPROPERTY, reinterpret_cast<WPARAM>("fold"), reinterpret_cast<LPARAM>("1"));
    const char* const pieces[] = {"<a", ">", "</b>", "\"", "'", "<!--", "-->", "&amp;", "\n", "x", "<![CDATA[",
                                  "]]>", "<?xml", "?>", "=", " k=\"v\"", "/>", "\n  <url>\n"};
    // A fixed seed and a linear congruential step make every run replay the same 600 edits.
    unsigned seed = 777;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    SetText("<urlset>\n</urlset>\n");
    for (int step = 0; step < 600; ++step) {
        const auto length = static_cast<unsigned>(Send(SCI_GETLENGTH));
        // start ranges over 0 to length. end adds at most min(3, length - start), so the target
        // never runs past the text.
        const auto start = next(length + 1);
        const auto end = start + next(std::min(4u, length - start + 1));
        const char* piece = pieces[next(sizeof(pieces) / sizeof(pieces[0]))];
        Send(SCI_SETTARGETSTART, start);
        Send(SCI_SETTARGETEND, end);
        SendText(SCI_REPLACETARGET, static_cast<WPARAM>(-1), piece);
        const std::string restyled = Styles();
        std::vector<int> restyledLevels;
        for (int line = 0; line < Send(SCI_GETLINECOUNT); ++line) restyledLevels.push_back(Level(line));
        // Setting the lexer again drops the styles, so the Styles and Level calls that follow
        // compare against a fresh styling of the whole text.
        Send(SCI_SETLEXER, SCLEX_XML);
        // The edits build on each other, so the first mismatch stops the test and prints the step
        // and the text.
        ASSERT_EQ(restyled, Styles()) << "step " << step << " text " << ::testing::PrintToString(Text());
        for (int line = 0; line < Send(SCI_GETLINECOUNT); ++line)
            ASSERT_EQ(restyledLevels[static_cast<std::size_t>(line)], Level(line)) << "step " << step << " line " << line;
    }
}

}  // namespace
}  // namespace corvale::editor::testing
