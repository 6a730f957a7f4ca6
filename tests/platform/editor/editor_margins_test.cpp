// Markers, margins, brace matching and the wrapper's set-up sequence.
#include "tests/platform/editor/editor_test_support.h"

namespace corvale::editor::testing {
namespace {

TEST_F(EditorTest, MarkersAreKeptPerLineAndFound) {
    SetText("l0\nl1\nl2\nl3\nl4");
    Send(SCI_MARKERDEFINE, 0, SC_MARK_CIRCLE);
    EXPECT_GE(Send(SCI_MARKERADD, 1, 0), 0);
    EXPECT_GE(Send(SCI_MARKERADD, 3, 0), 0);
    EXPECT_GE(Send(SCI_MARKERADD, 3, 4), 0);
    EXPECT_EQ(Send(SCI_MARKERADD, 9, 0), -1) << "no such line";
    EXPECT_EQ(Send(SCI_MARKERGET, 3), 0x11);
    // MARKERNEXT scans forward from the given line, including that line, for any bit in the mask.
    // MARKERPREVIOUS scans backward the same way. Either one gives -1 when it runs off the
    // document.
    EXPECT_EQ(Send(SCI_MARKERNEXT, 2, 1), 3);
    EXPECT_EQ(Send(SCI_MARKERNEXT, 4, 1), -1);
    EXPECT_EQ(Send(SCI_MARKERPREVIOUS, 2, 1), 1);
    EXPECT_EQ(Send(SCI_MARKERPREVIOUS, 0, 1), -1);
    EXPECT_EQ(Send(SCI_MARKERNEXT, 0, 0x10), 3);
    // Deleting marker 0 clears only bit 0x01, so 0x10 is left. A marker number of -1 then clears
    // every marker on the line.
    Send(SCI_MARKERDELETE, 3, 0);
    EXPECT_EQ(Send(SCI_MARKERGET, 3), 0x10);
    Send(SCI_MARKERDELETE, 3, -1);
    EXPECT_EQ(Send(SCI_MARKERGET, 3), 0);
}

TEST_F(EditorTest, MarkersMoveWithTheirLines) {
    SetText("a\nb\nc");
    Send(SCI_MARKERADD, 2, 0);
    Send(SCI_GOTOPOS, 0);
    // The inserted text holds two line feeds, so the marked line moves from 2 to 4. MARKERGET
    // returns the mask 1, the bit for marker 0.
    SendText(SCI_REPLACESEL, 0, "new\nlines\n");
    EXPECT_EQ(Send(SCI_MARKERGET, 4), 1) << "two lines inserted above";
    Send(SCI_SETSEL, 0, 10);
    Send(SCI_CLEAR);
    EXPECT_EQ(Send(SCI_MARKERNEXT, 0, 1), 2);
    // Positions 2 to 4 are "b\n", so the text becomes "a\nc" with two lines.
    Send(SCI_SETSEL, 2, 4);
    Send(SCI_CLEAR);
    EXPECT_EQ(Send(SCI_MARKERGET, 1), 1) << "a removed line's markers join the line it merges into";
}

TEST_F(EditorTest, MarginSettingsAreKept) {
    Send(SCI_SETMARGINWIDTHN, 0, 40);
    // The mask is cast for sending, and the reply is compared as a DWORD so that a sign-extended
    // LRESULT still equals the unsigned mask.
    Send(SCI_SETMARGINMASKN, 2, static_cast<LPARAM>(SC_MASK_FOLDERS));
    Send(SCI_SETMARGINSENSITIVEN, 2, TRUE);
    EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, 0), 40);
    EXPECT_EQ(static_cast<DWORD>(Send(SCI_GETMARGINMASKN, 2)), SC_MASK_FOLDERS);
    EXPECT_EQ(Send(SCI_GETMARGINSENSITIVEN, 2), TRUE);
    // Margin 1 was never made sensitive, so it reads back as the default FALSE.
    EXPECT_EQ(Send(SCI_GETMARGINSENSITIVEN, 1), FALSE);
    // Index 7 is past the margins, so the width is dropped and the getter answers 0.
    Send(SCI_SETMARGINWIDTHN, 7, 10);
    EXPECT_EQ(Send(SCI_GETMARGINWIDTHN, 7), 0) << "there is no margin 7";
}

TEST_F(EditorTest, LineNumberWidthComesFromTheFont) {
    const LRESULT nine = SendText(SCI_TEXTWIDTH, STYLE_LINENUMBER, "9");
    EXPECT_GT(nine, 0);
    // Three equal glyphs must measure exactly three times one glyph, with no spacing added.
    EXPECT_EQ(SendText(SCI_TEXTWIDTH, STYLE_LINENUMBER, "999"), 3 * nine) << "the default face is monospaced";
    Send(SCI_STYLESETSIZE, STYLE_LINENUMBER, 20);
    EXPECT_GT(SendText(SCI_TEXTWIDTH, STYLE_LINENUMBER, "9"), nine) << "a larger size is wider";
    EXPECT_EQ(SendText(SCI_TEXTWIDTH, STYLE_LINENUMBER, ""), 0);
}

TEST_F(EditorTest, BraceMatchFindsThePartnerOfTheSameStyle) {
    SetText("f(a[1], (b)) }");
    struct Case {
        WPARAM position;
        LRESULT match;
    };
    // In "f(a[1], (b)) }" the outer brackets sit at positions 1 and 11, the square brackets at 3
    // and 5, and the inner ones at 8 and 10. The '}' at 13 has no partner. The 'f' at 0 is not a
    // brace. Position 99 and (WPARAM)-1 lie outside the text, so all of these answer -1.
    const Case cases[] = {{1, 11}, {11, 1}, {3, 5}, {8, 10}, {13, -1}, {0, -1}, {99, -1}, {static_cast<WPARAM>(-1), -1}};
    for (const Case& c : cases) EXPECT_EQ(Send(SCI_BRACEMATCH, c.position), c.match) << "position " << c.position;
    Send(SCI_SETLEXER, SCLEX_XML);
    SetText("<a t=\"<\">");
    // Position 6 holds a '<' inside the quoted value. Because it has a different style, the match
    // for position 0 skips it and lands on the '>' at 8.
    EXPECT_EQ(Send(SCI_BRACEMATCH, 0), 8) << "the '<' inside the value is another style";
}

TEST_F(EditorTest, TheWrappersSetUpSequenceIsAnswered) {
    Send(SCI_CLEARDOCUMENTSTYLE);
    Send(SCI_SETSTYLEBITS, 7);
    Send(SCI_SETINDENTATIONGUIDES, TRUE);
    Send(SCI_SETTABWIDTH, 3);
    Send(SCI_SETINDENT, 3);
    Send(SCI_SETCARETPERIOD, 400);
    // Every one of these properties is set to the string "1".
    for (const char* name : {"fold", "fold.html", "fold.html.preprocessor", "fold.comment", "fold.at.else", "fold.flags",
                             "fold.preprocessor", "styling.within.preprocessor", "asp.default.language"})
        Send(SCI_SETPROPERTY, reinterpret_cast<WPARAM>(name), reinterpret_cast<LPARAM>("1"));
    Send(SCI_SETFOLDFLAGS, 16);
    Send(SCI_SETMARGINMASKN, 2, static_cast<LPARAM>(SC_MASK_FOLDERS));
    Send(SCI_SETMODEVENTMASK, 3);
    Send(SCI_SETMARGINSENSITIVEN, 2, TRUE);
    // Markers 25 to 31 are the fold marker numbers that SC_MASK_FOLDERS covers. Only 31 and 30 get
    // visible shapes (minus and plus); the rest are drawn empty.
    for (WPARAM marker : {31, 30, 29, 28, 25, 26, 27})
        Send(SCI_MARKERDEFINE, marker, marker == 31 ? SC_MARK_MINUS : marker == 30 ? SC_MARK_PLUS : SC_MARK_EMPTY);
    Send(SCI_STYLESETFORE, 0, 0x000000);
    Send(SCI_STYLESETBACK, STYLE_BRACELIGHT, 0x00FF00);
    Send(SCI_CONVERTEOLS, SC_EOL_LF);
    Send(SCI_SETEOLMODE, SC_EOL_LF);
    Send(SCI_SETSELECTIONSTART, static_cast<WPARAM>(-1));
    Send(SCI_SETSELECTIONEND, static_cast<WPARAM>(-1));
    Send(SCI_MARKERDEFINE, 0, SC_MARK_CIRCLE);
    Send(SCI_SETMARGINWIDTHN, 0, 0);
    Send(SCI_SETMARGINWIDTHN, 2, 16);
    Send(SCI_SETMARGINWIDTHN, 1, 16);
    Send(SCI_SETLEXER, SCLEX_CPP);
    // The first 100 styles get the system window colour as background.
    for (WPARAM style = 0; style < 100; ++style) Send(SCI_STYLESETBACK, style, static_cast<LPARAM>(GetSysColor(COLOR_WINDOW)));
    SetText("<?xml version=\"1.0\"?>\n<urlset/>\n");
    // The text ends in a line feed, so it has an empty third line.
    EXPECT_EQ(Send(SCI_GETLINECOUNT), 3);
    EXPECT_EQ(Send(SCI_GETSTYLEAT, 1), 0) << "the crawl page's lexer colours nothing";
    EXPECT_EQ(Send(SCI_GETFOLDLEVEL, 1), SC_FOLDLEVELBASE);
    // After the set-up sequence, setting the text must leave something to undo.
    EXPECT_EQ(Send(SCI_CANUNDO), TRUE);
}

}  // namespace
}  // namespace corvale::editor::testing
