// The keyboard and the mouse as a person uses them: caret movement over multi-byte
// characters and CR LF, selecting, typing in insert and overtype mode, margin clicks.
#include "tests/platform/editor/editor_test_support.h"

#include "platform/user/input_injection.h"

namespace corvale::editor::testing {
namespace {

using user::kCtrl;
using user::kShift;

class EditorInputTest : public EditorTest {
protected:
    // Injected keys go to the focused window, so the editor takes focus and the pump delivers that
    // change before any test input.
    void SetUp() override {
        EditorTest::SetUp();
        SetFocus(m_editor);
        Pump();
    }
    // Each helper pumps after injecting, so the editor has handled the input before the test reads
    // its state.
    void Press(BYTE key, unsigned modifiers = user::kNoModifier) {
        user::PressKey(key, modifiers);
        Pump();
    }
    void Type(const std::string& text) {
        user::TypeText(text);
        Pump();
    }
    LRESULT Caret() { return Send(SCI_GETCURRENTPOS); }
    // The client point of the middle of row `row`, `column` characters into the text
    // (the default style is monospaced), left of the margins when `column` is negative.
    POINT TextPoint(int column, int row) {
        // Adds the widths of margins 0 to 4 to find where text begins, then steps column character
        // widths and one pixel more to land inside the character, at the middle of the row. With
        // 16-pixel rows, 7-pixel characters and 40 pixels of margins, column 4 of row 1 is (69,
        // 24).
        const int lineHeight = static_cast<int>(Send(SCI_TEXTHEIGHT, 0));
        const int charWidth = static_cast<int>(SendText(SCI_TEXTWIDTH, STYLE_DEFAULT, "a"));
        int left = 0;
        for (WPARAM margin = 0; margin < 5; ++margin) left += static_cast<int>(Send(SCI_GETMARGINWIDTHN, margin));
        return POINT{left + column * charWidth + 1, row * lineHeight + lineHeight / 2};
    }
    POINT MarginPoint(int margin, int row) {
        // Sums the widths of the margins before margin to find its left edge, then goes 3 pixels
        // in.
        int left = 0;
        for (WPARAM m = 0; m < static_cast<WPARAM>(margin); ++m) left += static_cast<int>(Send(SCI_GETMARGINWIDTHN, m));
        const int lineHeight = static_cast<int>(Send(SCI_TEXTHEIGHT, 0));
        return POINT{left + 3, row * lineHeight + lineHeight / 2};
    }
};

TEST_F(EditorInputTest, ArrowsStepOverWholeCharactersAndLineEnds) {
    SetText("a\xC3\xA9\xE2\x82\xAC\r\nb");
    // The text is 'a', a two-byte character, a three-byte character, CR LF and 'b'; right steps
    // land at 1, 3, 6, 8, which is past the whole CR LF, and 9, then stay at the end.
    const LRESULT expectedRight[] = {1, 3, 6, 8, 9, 9};
    for (LRESULT expected : expectedRight) {
        Press(VK_RIGHT);
        EXPECT_EQ(Caret(), expected) << "moving right";
    }
    const LRESULT expectedLeft[] = {8, 6, 3, 1, 0, 0};
    for (LRESULT expected : expectedLeft) {
        Press(VK_LEFT);
        EXPECT_EQ(Caret(), expected) << "moving left";
    }
}

TEST_F(EditorInputTest, ShiftExtendsAndHomeEndStayOnTheLine) {
    SetText("first line\nsecond");
    // From 3, shift-End selects to the line end at 10, Ctrl-End goes to the document end at 17,
    // and Ctrl-Shift-Home selects back to 0.
    Send(SCI_GOTOPOS, 3);
    Press(VK_END, kShift);
    EXPECT_EQ(SelectedText(), "st line");
    Press(VK_HOME);
    EXPECT_EQ(Caret(), 0);
    Press(VK_END, kCtrl);
    EXPECT_EQ(Caret(), 17);
    Press(VK_HOME, kCtrl | kShift);
    EXPECT_EQ(SelectedText(), "first line\nsecond");
    Press(VK_RIGHT, kCtrl);
    EXPECT_EQ(Caret(), 6) << "a word and the blanks after it";
    Press(VK_DOWN);
    EXPECT_EQ(Send(SCI_LINEFROMPOSITION, static_cast<WPARAM>(Caret())), 1);
    Press(VK_UP);
    EXPECT_EQ(Caret(), 6) << "up and down keep the column";
}

TEST_F(EditorInputTest, PageKeysMoveAScreenAndKeepTheColumn) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line " + std::to_string(100 + i) + "\n";
    SetText(text);
    Send(SCI_GOTOPOS, 3);
    RECT client{};
    GetClientRect(m_editor, &client);
    // A page is the number of whole rows in the client area less one: 300 pixels of 16-pixel rows
    // gives 17. Page Down moves that many lines at column 3, and Page Up returns to 3.
    const int page = static_cast<int>(client.bottom) / static_cast<int>(Send(SCI_TEXTHEIGHT, 0)) - 1;
    Press(VK_NEXT);
    EXPECT_EQ(Send(SCI_LINEFROMPOSITION, static_cast<WPARAM>(Caret())), page);
    EXPECT_EQ(Send(SCI_GETCOLUMN, static_cast<WPARAM>(Caret())), 3);
    Press(VK_PRIOR);
    EXPECT_EQ(Caret(), 3);
}

TEST_F(EditorInputTest, BackspaceAndDeleteRemoveWholeCharacters) {
    SetText("x\xC3\xA9y\r\nz");
    Send(SCI_GOTOPOS, 3);
    // Position 3 is just after the two bytes at 1 and 2, and backspace removes both.
    Press(VK_BACK);
    EXPECT_EQ(Text(), "xy\r\nz");
    Send(SCI_GOTOPOS, 2);
    // Delete at 2 stands before the CR LF.
    Press(VK_DELETE);
    EXPECT_EQ(Text(), "xyz") << "CR LF goes as one";
}

TEST_F(EditorInputTest, TypingInsertsOrOvertypes) {
    SetText("abcd");
    Send(SCI_GOTOPOS, 1);
    Type("XY");
    EXPECT_EQ(Text(), "aXYbcd");
    Press(VK_INSERT);
    EXPECT_EQ(Send(SCI_GETOVERTYPE), TRUE);
    // In overtype '12' replaces 'bc'.
    Type("12");
    EXPECT_EQ(Text(), "aXY12d");
    Type("345");
    EXPECT_EQ(Text(), "aXY12345") << "overtype never eats the line end; at the end it appends";
    Send(SCI_SETOVERTYPE, FALSE);
    Type("\xC3\xA9");
    EXPECT_EQ(Text(), "aXY12345\xC3\xA9") << "a character beyond ASCII arrives whole";
}

TEST_F(EditorInputTest, EnterInsertsTheLineEndOfTheMode) {
    // Enter inserts the line end of the current mode: LF at 1, then after the switch CR LF at 2,
    // just after the first line end.
    Send(SCI_SETEOLMODE, SC_EOL_LF);
    SetText("ab");
    Send(SCI_GOTOPOS, 1);
    Press(VK_RETURN);
    EXPECT_EQ(Text(), "a\nb");
    Send(SCI_SETEOLMODE, SC_EOL_CRLF);
    Press(VK_RETURN);
    EXPECT_EQ(Text(), "a\n\r\nb");
}

TEST_F(EditorInputTest, ReadOnlyIgnoresTyping) {
    SetText("keep");
    Send(SCI_SETREADONLY, TRUE);
    Type("xyz");
    Press(VK_BACK);
    Press(VK_RETURN);
    EXPECT_EQ(Text(), "keep");
}

TEST_F(EditorInputTest, ControlKeysSelectUndoAndRedo) {
    SetText("text");
    // Ctrl-A selects all, typing replaces the selection, Ctrl-Z undoes that replacement as one
    // step and Ctrl-Y redoes it.
    Press('A', kCtrl);
    EXPECT_EQ(SelectedText(), "text");
    Type("new");
    EXPECT_EQ(Text(), "new");
    Press('Z', kCtrl);
    EXPECT_EQ(Text(), "text");
    Press('Y', kCtrl);
    EXPECT_EQ(Text(), "new");
}

TEST_F(EditorInputTest, ClickPlacesTheCaretAndDragSelects) {
    SetText("0123456789\nabcdefghij\nklmnop");
    // Row 0 holds ten characters and a line end, so column 4 of row 1 is 11 + 4 = 15.
    user::ClickAt(m_editor, TextPoint(4, 1));
    Pump();
    EXPECT_EQ(Caret(), 15);
    // From column 2 of row 0 to column 3 of row 2, which starts at 22, the selection runs from the
    // anchor at 2 to 25.
    user::DragFromTo(m_editor, TextPoint(2, 0), TextPoint(3, 2));
    Pump();
    EXPECT_EQ(SelectedText(), "23456789\nabcdefghij\nklm");
    EXPECT_EQ(Send(SCI_GETANCHOR), 2);
    user::DoubleClickAt(m_editor, TextPoint(5, 1));
    Pump();
    EXPECT_EQ(SelectedText(), "abcdefghij") << "a double click takes the word";
}

TEST_F(EditorInputTest, ClickInAPlainMarginSelectsTheLine) {
    SetText("one\ntwo\nthree");
    // Margin 1 needs a width to be clicked at all.
    ASSERT_GT(Send(SCI_GETMARGINWIDTHN, 1), 0);
    user::ClickAt(m_editor, MarginPoint(1, 1));
    Pump();
    // A click in a margin that is not sensitive selects the whole line with its line end and sends
    // no SCN_MARGINCLICK.
    EXPECT_EQ(SelectedText(), "two\n");
    EXPECT_TRUE(Heard(SCN_MARGINCLICK).empty());
}

TEST_F(EditorInputTest, ClickInTheFoldMarginTellsTheParentWhichThenTogglesTheFold) {
    Send(SCI_SETLEXER, SCLEX_XML);
    Send(SCI_SETPROPERTY, reinterpret_cast<WPARAM>("fold"), reinterpret_cast<LPARAM>("1"));
    Send(SCI_SETMARGINWIDTHN, 2, 16);
    Send(SCI_SETMARGINMASKN, 2, static_cast<LPARAM>(SC_MASK_FOLDERS));
    Send(SCI_SETMARGINSENSITIVEN, 2, TRUE);
    SetText("<urlset>\n  <url>\n    <loc>a</loc>\n  </url>\n</urlset>\n");
    Heard();
    for (int round = 0; round < 2; ++round) {
        user::ClickAt(m_editor, MarginPoint(2, 1));
        Pump();
        const auto clicks = Heard(SCN_MARGINCLICK);
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].margin, 2);
        EXPECT_EQ(clicks[0].position, 9) << "the start of the clicked line";
        // What the wrapper does with it.
        Send(SCI_TOGGLEFOLD, static_cast<WPARAM>(Send(SCI_LINEFROMPOSITION, static_cast<WPARAM>(clicks[0].position))));
        const BOOL expanded = round == 1;
        EXPECT_EQ(Send(SCI_GETFOLDEXPANDED, 1), expanded);
        EXPECT_EQ(Send(SCI_GETLINEVISIBLE, 2), expanded);
        EXPECT_EQ(Send(SCI_GETLINEVISIBLE, 3), expanded);
        EXPECT_EQ(Send(SCI_GETLINEVISIBLE, 4), TRUE);
    }
}

TEST_F(EditorInputTest, ContractedFoldsAreSkippedByTheCaretRows) {
    Send(SCI_SETLEXER, SCLEX_XML);
    Send(SCI_SETPROPERTY, reinterpret_cast<WPARAM>("fold"), reinterpret_cast<LPARAM>("1"));
    SetText("<a>\n<b>\n</b>\n</a>\nz");
    Send(SCI_TOGGLEFOLD, 1);
    EXPECT_EQ(Send(SCI_GETLINEVISIBLE, 2), FALSE);
    Send(SCI_TOGGLEFOLD, 0);
    Send(SCI_TOGGLEFOLD, 0);
    EXPECT_EQ(Send(SCI_GETLINEVISIBLE, 1), TRUE);
    EXPECT_EQ(Send(SCI_GETLINEVISIBLE, 2), FALSE) << "an inner fold stays contracted when its parent opens";
    user::ClickAt(m_editor, TextPoint(0, 2));
    Pump();
    EXPECT_EQ(Send(SCI_LINEFROMPOSITION, static_cast<WPARAM>(Caret())), 3) << "the third row shows line 3";
    Send(SCI_TOGGLEFOLD, 2);
    EXPECT_EQ(Send(SCI_GETFOLDEXPANDED, 2), TRUE) << "a line that heads no fold does not toggle";
}

}  // namespace
}  // namespace corvale::editor::testing
