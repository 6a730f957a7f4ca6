// The text, lines, selection and target through the window messages.
#include "tests/platform/editor/editor_test_support.h"

namespace corvale::editor::testing {
namespace {

TEST_F(EditorTest, SetTextThenGetTextGivesItBack) {
    SetText("<urlset>\n  <url/>\n</urlset>\n");
    EXPECT_EQ(Text(), "<urlset>\n  <url/>\n</urlset>\n");
    // "<urlset>\n" and "  <url/>\n" are 9 bytes each and "</urlset>\n" is 10, for 28 in all.
    EXPECT_EQ(Send(SCI_GETLENGTH), 28);
    EXPECT_EQ(Send(SCI_GETTEXTLENGTH), 28);
    EXPECT_EQ(Send(SCI_GETLINECOUNT), 4) << "a text ending in a line feed has an empty last line";
}

TEST_F(EditorTest, GetTextCopiesNoMoreThanTheBufferHolds) {
    SetText("abcdef");
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // The buffer size counts the NUL, so a 4-byte buffer receives "abc" plus a terminator, and the
    // reply is 3, the bytes copied. A size of 0 copies nothing and leaves the buffer alone.
    EXPECT_EQ(Send(SCI_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(Send(SCI_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    // With a null buffer the reply is the length plus one for the NUL: 6 + 1 = 7.
    EXPECT_EQ(Send(SCI_GETTEXT, 0, LPARAM{0}), 7) << "without a buffer: the size one needs";
}

TEST_F(EditorTest, LinesEndAtLineFeedCarriageReturnOrBoth) {
    struct Case {
        const char* text;
        int lines;
        Sci_Position position;
        int line;
    };
    const Case cases[] = {
        {"", 1, 0, 0},         {"a\nb", 2, 2, 1},    {"a\r\nb", 2, 3, 1},  {"a\r\nb", 2, 2, 0},
        {"a\rb", 2, 2, 1},     {"a\n\nb", 3, 3, 2},  {"a\r\r\nb", 3, 4, 2}, {"abc", 1, 99, 0},
    };
    for (const Case& c : cases) {
        SetText(c.text);
        EXPECT_EQ(Send(SCI_GETLINECOUNT), c.lines) << "text \"" << c.text << "\"";
        EXPECT_EQ(Send(SCI_LINEFROMPOSITION, c.position), c.line) << "text \"" << c.text << "\" position " << c.position;
    }
}

TEST_F(EditorTest, LineIndexFollowsEditsThatJoinAndSplitLineEnds) {
    SetText("a\rb");
    Send(SCI_SETSEL, 2, 2);
    SendText(SCI_REPLACESEL, 0, "\n");
    EXPECT_EQ(Send(SCI_GETLINECOUNT), 2) << "CR then LF is one line end";
    EXPECT_EQ(Send(SCI_POSITIONFROMLINE, 1), 3);
    // Position 2 falls between CR and LF, so the caret is moved back to 1, the start of the pair.
    Send(SCI_SETSEL, 2, 2);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 1) << "the caret never sits inside CR LF";
    // Removing the CR at 1 leaves "a\nb", whose second line starts at 2.
    Send(SCI_SETTARGETSTART, 1);
    Send(SCI_SETTARGETEND, 2);
    SendText(SCI_REPLACETARGET, 0, "");
    EXPECT_EQ(Text(), "a\nb");
    EXPECT_EQ(Send(SCI_GETLINECOUNT), 2);
    EXPECT_EQ(Send(SCI_POSITIONFROMLINE, 1), 2);
    Send(SCI_SETSEL, 1, 2);
    SendText(SCI_REPLACESEL, 0, "x\ny\nz");
    EXPECT_EQ(Send(SCI_GETLINECOUNT), 3);
    EXPECT_EQ(Send(SCI_POSITIONFROMLINE, 2), 5);
}

TEST_F(EditorTest, ColumnsCountCharactersAndTabStops) {
    Send(SCI_SETTABWIDTH, 3);
    // Bytes: tab 0, 'a' 1, 'b' 2, a two-byte character at 3 to 4, 'x' 5, LF 6, 'q' 7. The tab ends
    // at column 3, and 'a' and 'b' bring position 3 to column 5.
    SetText("\tab\xC3\xA9x\nq");
    EXPECT_EQ(Send(SCI_GETCOLUMN, 0), 0);
    EXPECT_EQ(Send(SCI_GETCOLUMN, 1), 3) << "a tab runs to the next stop of 3";
    EXPECT_EQ(Send(SCI_GETCOLUMN, 3), 5);
    EXPECT_EQ(Send(SCI_GETCOLUMN, 5), 6) << "a two-byte character is one column";
    EXPECT_EQ(Send(SCI_GETCOLUMN, 7), 0) << "columns restart on each line";
}

TEST_F(EditorTest, SelectionMessagesKeepAnchorAndCaret) {
    SetText("0123456789");
    // The first argument is the anchor and the second the caret. Start and end come back ordered,
    // while the caret stays at 2.
    Send(SCI_SETSEL, 7, 2);
    EXPECT_EQ(Send(SCI_GETSELECTIONSTART), 2);
    EXPECT_EQ(Send(SCI_GETSELECTIONEND), 7);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 2);
    EXPECT_EQ(SelectedText(), "23456");
    Send(SCI_SETSEL, 3, -1);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 10) << "a caret of -1 means the end";
    // A position of -1 for the selection start and end leaves both at 0.
    Send(SCI_SETSELECTIONSTART, static_cast<WPARAM>(-1));
    Send(SCI_SETSELECTIONEND, static_cast<WPARAM>(-1));
    EXPECT_EQ(Send(SCI_GETSELECTIONSTART), 0);
    EXPECT_EQ(Send(SCI_GETSELECTIONEND), 0);
    Send(SCI_SELECTALL);
    EXPECT_EQ(SelectedText(), "0123456789");
    Send(SCI_GOTOPOS, 4);
    EXPECT_EQ(Send(SCI_GETSELECTIONSTART), 4);
    EXPECT_EQ(Send(SCI_GETSELECTIONEND), 4);
    // Without a buffer, GETSELTEXT answers the size the copy needs, NUL included.
    EXPECT_EQ(Send(SCI_GETSELTEXT), 1) << "an empty selection needs room for the NUL only";
}

TEST_F(EditorTest, ReplaceSelectionPutsTheCaretAfterTheNewText) {
    SetText("hello world");
    Send(SCI_SETSEL, 6, 11);
    SendText(SCI_REPLACESEL, 0, "there");
    EXPECT_EQ(Text(), "hello there");
    // The caret ends at 6 plus the 5 inserted bytes.
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 11);
    Send(SCI_SETSEL, 0, 5);
    Send(SCI_CLEAR);
    EXPECT_EQ(Text(), " there");
}

TEST_F(EditorTest, GotoLineMovesTheCaretToTheLineStart) {
    SetText("one\ntwo\nthree");
    Send(SCI_GOTOLINE, 2);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 8);
    Send(SCI_GOTOLINE, 99);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 8) << "past the end: the last line";
    Send(SCI_DOCUMENTEND);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 13);
    Send(SCI_DOCUMENTSTART);
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 0);
}

TEST_F(EditorTest, ReadOnlyRefusesEveryChange) {
    SetText("fixed");
    Send(SCI_SETREADONLY, TRUE);
    EXPECT_EQ(Send(SCI_GETREADONLY), TRUE);
    // SetText is refused too, so "fixed" must survive every edit below, and none of them may enter
    // the undo history.
    SetText("other");
    Send(SCI_SELECTALL);
    SendText(SCI_REPLACESEL, 0, "x");
    Send(SCI_CLEAR);
    Send(SCI_SETTARGETSTART, 0);
    Send(SCI_SETTARGETEND, 5);
    // A length of -1 makes REPLACETARGET take the text up to its NUL.
    SendText(SCI_REPLACETARGET, static_cast<WPARAM>(-1), "y");
    EXPECT_EQ(Text(), "fixed");
    EXPECT_EQ(Send(SCI_CANUNDO), FALSE);
    Send(SCI_SETREADONLY, FALSE);
    SetText("free");
    EXPECT_EQ(Text(), "free");
}

TEST_F(EditorTest, EolConversionRewritesEveryLineEnd) {
    // CR LF, a lone CR and a lone LF are all rewritten to the requested form.
    SetText("a\r\nb\rc\nd");
    Send(SCI_CONVERTEOLS, SC_EOL_LF);
    EXPECT_EQ(Text(), "a\nb\nc\nd");
    Send(SCI_CONVERTEOLS, SC_EOL_CRLF);
    EXPECT_EQ(Text(), "a\r\nb\r\nc\r\nd");
    // SETEOLMODE only records the mode and does not touch the text.
    Send(SCI_SETEOLMODE, SC_EOL_LF);
    EXPECT_EQ(Send(SCI_GETEOLMODE), SC_EOL_LF);
}

TEST_F(EditorTest, SettingsAreKept) {
    Send(SCI_SETOVERTYPE, TRUE);
    EXPECT_EQ(Send(SCI_GETOVERTYPE), TRUE);
    Send(SCI_SETWRAPMODE, SC_WRAP_WORD);
    EXPECT_EQ(Send(SCI_GETWRAPMODE), SC_WRAP_WORD);
    Send(SCI_SETTABWIDTH, 3);
    EXPECT_EQ(Send(SCI_GETTABWIDTH), 3);
    Send(SCI_SETLEXER, 41);
    EXPECT_EQ(Send(SCI_GETLEXER), 41);
    Send(SCI_SETPROPERTY, reinterpret_cast<WPARAM>("fold"), reinterpret_cast<LPARAM>("1"));
    char value[8] = {};
    // GETPROPERTY answers the value's length, 1, and copies "1" with its NUL into the 8-byte
    // buffer.
    EXPECT_EQ(Send(SCI_GETPROPERTY, reinterpret_cast<WPARAM>("fold"), reinterpret_cast<LPARAM>(value)), 1);
    EXPECT_STREQ(value, "1");
}

}  // namespace
}  // namespace corvale::editor::testing
