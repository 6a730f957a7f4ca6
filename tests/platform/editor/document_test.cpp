// Undo and redo: what one step holds, where the caret goes, and what the parent hears.
#include "tests/platform/editor/editor_test_support.h"

#include "platform/editor/document.h"

#include "platform/user/input_injection.h"
#include "platform/user/message_spy.h"

namespace corvale::editor::testing {
namespace {

// Each SCI_REPLACESEL is one undo step holding both the deletion of the selection and the
// insertion, and the SetText before them is its own step. Undoing the XYZ replacement puts the
// caret at 2, the end of the restored 'b'; redoing two steps from empty puts it at 1 + 3 = 4, the
// end of the reinserted 'XYZ'.
TEST_F(EditorTest, UndoAndRedoWalkThroughEachReplacement) {
    SetText("abc");
    Send(SCI_SETSEL, 1, 2);
    SendText(SCI_REPLACESEL, 0, "XYZ");
    Send(SCI_SETSEL, 0, 0);
    SendText(SCI_REPLACESEL, 0, ">");
    EXPECT_EQ(Text(), ">aXYZc");
    // Nothing has been undone yet, so there is nothing to redo.
    EXPECT_EQ(Send(SCI_CANREDO), FALSE);
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "aXYZc");
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "abc") << "a replacement is one step";
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 2);
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "") << "setting the text is a step of its own";
    EXPECT_EQ(Send(SCI_CANUNDO), FALSE);
    // Undo with no steps left leaves the text as it is.
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "");
    Send(SCI_REDO);
    Send(SCI_REDO);
    EXPECT_EQ(Text(), "aXYZc");
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 4);
    // The '>' step is still waiting to be redone.
    EXPECT_EQ(Send(SCI_CANREDO), TRUE);
}

// Undoing ' two' leaves it redoable; inserting ' three' then discards it, so the next undo removes
// ' three' and lands on 'one' rather than going on to ' two'.
TEST_F(EditorTest, ANewChangeDropsWhatCouldBeRedone) {
    SetText("one");
    // The caret goes to the end so the replacement appends.
    Send(SCI_DOCUMENTEND);
    SendText(SCI_REPLACESEL, 0, " two");
    Send(SCI_UNDO);
    EXPECT_EQ(Send(SCI_CANREDO), TRUE);
    SendText(SCI_REPLACESEL, 0, " three");
    EXPECT_EQ(Send(SCI_CANREDO), FALSE);
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "one");
}

// Injected keys reach only the focused window and arrive only when the queue is pumped. Typed
// characters merge into one step while the caret moves only by typing; the left arrow ends that
// run, so 'de' becomes a second step.
TEST_F(EditorTest, TypingRunsTogetherIntoOneStepUntilTheCaretMoves) {
    SetFocus(m_editor);
    user::TypeText("abc");
    Pump();
    EXPECT_EQ(Text(), "abc");
    user::PressKey(VK_LEFT);
    user::TypeText("de");
    Pump();
    EXPECT_EQ(Text(), "abdec");
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "abc") << "the typing after the caret moved is one step";
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "") << "the first run of typing is one step";
}

// The first Heard() call discards what SetText reported, so only the replacement and its undo are
// counted. Replacing 'b\nc' at 1 to 4 with 'X' reports the deletion first, with linesAdded -1
// because one '\n' went, then the insertion; the undo reports deleting 'X' and then reinserting
// the old text, with linesAdded 1.
TEST_F(EditorTest, ChangesAreReportedWithTheirOriginAndText) {
    Send(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT);
    SetText("ab\ncd");
    Heard();
    Send(SCI_SETSEL, 1, 4);
    SendText(SCI_REPLACESEL, 0, "X");
    Send(SCI_UNDO);
    const auto modified = Heard(SCN_MODIFIED);
    ASSERT_EQ(modified.size(), 4u);
    EXPECT_EQ(modified[0].modificationType, SC_MOD_DELETETEXT | SC_PERFORMED_USER);
    EXPECT_EQ(modified[0].position, 1);
    EXPECT_EQ(modified[0].text, "b\nc");
    EXPECT_EQ(modified[0].linesAdded, -1);
    EXPECT_EQ(modified[1].modificationType, SC_MOD_INSERTTEXT | SC_PERFORMED_USER);
    EXPECT_EQ(modified[1].text, "X");
    EXPECT_EQ(modified[2].modificationType, SC_MOD_DELETETEXT | SC_PERFORMED_UNDO);
    EXPECT_EQ(modified[3].modificationType, SC_MOD_INSERTTEXT | SC_PERFORMED_UNDO);
    EXPECT_EQ(modified[3].linesAdded, 1);
    // Every notification names the editor window and its control id as its sender.
    for (const HeardNotification& n : modified) {
        EXPECT_EQ(n.from, m_editor);
        EXPECT_EQ(n.id, static_cast<UINT_PTR>(kEditorId));
    }
}

// SetText over a nonempty text sends the parent three WM_NOTIFY messages: the deletion of 'old',
// the insertion of 'new text', and a single SCN_UPDATEUI after both. CompareMessages returns an
// empty string when the messages match the expected list.
TEST_F(EditorTest, TheParentHearsEachChangeThenOneUpdate) {
    Send(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT);
    SetText("old");
    Heard();
    user::MessageSpy spy;
    spy.Watch(m_parent);
    SetText("new text");
    const std::vector<user::ExpectedMessage> expected = {
        {WM_NOTIFY, user::kSpySent, static_cast<WPARAM>(kEditorId)},
        {WM_NOTIFY, user::kSpySent, static_cast<WPARAM>(kEditorId)},
        {WM_NOTIFY, user::kSpySent, static_cast<WPARAM>(kEditorId)},
    };
    // Other messages the parent gets are dropped so the comparison sees only notifications.
    std::vector<user::SpyMessage> notifications;
    for (const user::SpyMessage& m : spy.Messages())
        if (m.message == WM_NOTIFY) notifications.push_back(m);
    EXPECT_EQ(user::CompareMessages(notifications, expected), "");
    const auto heard = Heard();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].code, static_cast<UINT>(SCN_MODIFIED));
    EXPECT_EQ(heard[0].modificationType & SC_MOD_DELETETEXT, SC_MOD_DELETETEXT);
    EXPECT_EQ(heard[1].code, static_cast<UINT>(SCN_MODIFIED));
    EXPECT_EQ(heard[1].text, "new text");
    EXPECT_EQ(heard[2].code, static_cast<UINT>(SCN_UPDATEUI)) << "one update after the whole change";
}

// With only insertions in the mask, SetText on an empty document reports one change, clearing a
// selection reports none, and a zero mask silences both kinds.
TEST_F(EditorTest, TheModificationMaskSilencesWhatItLeavesOut) {
    Send(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT);
    SetText("abc");
    const auto modified = Heard(SCN_MODIFIED);
    ASSERT_EQ(modified.size(), 1u) << "the deletion of the old empty text is not reported either way";
    EXPECT_EQ(modified[0].modificationType & SC_MOD_INSERTTEXT, SC_MOD_INSERTTEXT);
    Send(SCI_SELECTALL);
    Send(SCI_CLEAR);
    EXPECT_TRUE(Heard(SCN_MODIFIED).empty()) << "deletions are masked out";
    Send(SCI_SETMODEVENTMASK, 0);
    SetText("x");
    EXPECT_TRUE(Heard(SCN_MODIFIED).empty());
}

// SCN_UPDATEUI comes once after a message that moves the text or the selection, and not at all
// after one that changes neither, such as a repeated SCI_SETSEL or a brace highlight.
TEST_F(EditorTest, UpdateUIFollowsEachMessageThatMovesTheSelectionOrText) {
    SetText("abc");
    EXPECT_EQ(Heard(SCN_UPDATEUI).size(), 1u);
    Send(SCI_SETSEL, 1, 2);
    EXPECT_EQ(Heard(SCN_UPDATEUI).size(), 1u);
    Send(SCI_SETSEL, 1, 2);
    EXPECT_TRUE(Heard(SCN_UPDATEUI).empty()) << "nothing changed, nothing to update";
    Send(SCI_BRACEHIGHLIGHT, 0, 1);
    EXPECT_TRUE(Heard(SCN_UPDATEUI).empty()) << "a highlight set in answer to an update must not start another";
}

// The line index, the text and the undo history against a plain model, over a long run
// of random replacements, undos and redos with every kind of line end.
TEST_F(EditorTest, RandomEditsAgreeWithAPlainModel) {
    // Finds line starts as the editor counts lines: '\n' ends a line, and '\r' ends one only when
    // no '\n' follows, so CR LF is one break. For 'a\r\nb\rc' the starts are 0, 3 and 5.
    auto lineStarts = [](const std::string& text) {
        std::vector<std::size_t> starts{0};
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
                starts.push_back(i + 1);
        }
        return starts;
    };
    // The pieces cover every line end, two non-ASCII bytes and an empty string, so a replacement
    // can also be a pure deletion.
    const char* const pieces[] = {"a", "bc", "\n", "\r", "\r\n", "x\ny", "\xC3\xA9", "", "\n\n\r"};
    // The plain model: every text the undo history can reach, with current marking the one the
    // document should hold.
    std::vector<std::string> history{""};
    std::size_t current = 0;
    // A fixed seed makes the run the same every time, so a failing step number can be replayed;
    // next keeps the bits from 16 up of each new seed, reduced modulo bound.
    unsigned seed = 12345;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int step = 0; step < 1500; ++step) {
        const unsigned action = next(10);
        // About one action in ten is an undo and one a redo, the rest replacements; the model
        // moves current only where the history allows, as an undo or redo with nothing to do
        // leaves the document alone.
        if (action == 0) {
            Send(SCI_UNDO);
            if (current > 0) --current;
        } else if (action == 1) {
            Send(SCI_REDO);
            if (current + 1 < history.size()) ++current;
        } else {
            std::string text = history[current];
            // Positions are taken as the target does, so CR LF pairs can be split too.
            const auto start = next(static_cast<unsigned>(text.size() + 1));
            // end is drawn between start and the text's end, so the target is never reversed and
            // never runs past the text.
            const auto end = start + next(static_cast<unsigned>(text.size() - start + 1));
            const std::string piece = pieces[next(sizeof(pieces) / sizeof(pieces[0]))];
            Send(SCI_SETTARGETSTART, start);
            Send(SCI_SETTARGETEND, end);
            SendText(SCI_REPLACETARGET, piece.size(), piece.c_str());
            // The editor records nothing for an empty piece over an empty range, so the model adds
            // no entry and the step skips the checks.
            if (end == start && piece.empty()) continue;  // nothing changed, nothing recorded
            text.replace(start, end - start, piece);
            // A new change drops every text that could have been redone, as the editor does.
            history.resize(current + 1);
            history.push_back(text);
            current = history.size() - 1;
        }
        // After every action the text, the line count and each line's start must match the model.
        const std::string& expected = history[current];
        ASSERT_EQ(Text(), expected) << "step " << step;
        const auto starts = lineStarts(expected);
        ASSERT_EQ(Send(SCI_GETLINECOUNT), static_cast<LRESULT>(starts.size())) << "step " << step;
        for (std::size_t line = 0; line < starts.size(); ++line)
            ASSERT_EQ(Send(SCI_POSITIONFROMLINE, line), static_cast<LRESULT>(starts[line])) << "step " << step << " line " << line;
    }
}

// Three SetText calls make three steps. Undoing the last reports the deletion of texts[2] and then
// the insertion of texts[1]; redoing it reports the same two changes with the redo flag, deleting
// texts[1] and inserting texts[2].
TEST_F(EditorTest, UndoingReplacedTextsBringsEachBackAndReportsWhatMoved) {
    Send(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT);
    const std::string texts[] = {"first\ntext", "second", "third\r\nand last"};
    for (const std::string& text : texts) SetText(text);
    // Discards what the setup reported.
    Heard();
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), texts[1]);
    auto modified = Heard(SCN_MODIFIED);
    ASSERT_EQ(modified.size(), 2u);
    EXPECT_EQ(modified[0].modificationType, SC_MOD_DELETETEXT | SC_PERFORMED_UNDO);
    EXPECT_EQ(modified[0].text, texts[2]) << "the undone insertion reports the text it takes away";
    EXPECT_EQ(modified[1].modificationType, SC_MOD_INSERTTEXT | SC_PERFORMED_UNDO);
    EXPECT_EQ(modified[1].text, texts[1]);
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), texts[0]);
    Send(SCI_REDO);
    EXPECT_EQ(Text(), texts[1]);
    // Discards what the first redo reported so only the second is checked.
    Heard();
    Send(SCI_REDO);
    EXPECT_EQ(Text(), texts[2]);
    modified = Heard(SCN_MODIFIED);
    ASSERT_EQ(modified.size(), 2u);
    EXPECT_EQ(modified[0].modificationType, SC_MOD_DELETETEXT | SC_PERFORMED_REDO);
    EXPECT_EQ(modified[0].text, texts[1]) << "the redone deletion reports the text it takes away";
    EXPECT_EQ(modified[1].modificationType, SC_MOD_INSERTTEXT | SC_PERFORMED_REDO);
    EXPECT_EQ(modified[1].text, texts[2]);
    EXPECT_EQ(Send(SCI_CANREDO), FALSE);
}

// Replaces the whole text as one step, as SCI_SETTEXT does.
void ReplaceAll(Document& document, const std::string& text) {
    // The group makes the deletion and the insertion one undo step.
    document.BeginUndoGroup();
    document.DeleteText(0, document.Length());
    document.InsertText(0, text.data(), static_cast<Sci_Position>(text.size()));
    document.EndUndoGroup();
}

// A program that replaces a large text again and again and never empties the undo
// history: the history keeps each text that left the document once, and none of the
// text that stands in it.
TEST(DocumentTest, UndoHistoryKeepsEachReplacedTextOnce) {
    // Five 1 MiB texts, each filled with a different letter so no two match.
    constexpr std::size_t kSize = 1u << 20;
    std::vector<std::string> texts;
    for (char fill : {'a', 'b', 'c', 'd', 'e'}) texts.emplace_back(kSize, fill);
    Document document;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ReplaceAll(document, texts[i]);
        // After setting text i the history holds the i texts deleted so far and not the one in the
        // document; the first deletion removed nothing, so i = 3 gives 3 MiB.
        EXPECT_EQ(document.UndoHistoryBytes(), i * kSize) << "after setting text " << i;
    }
    // Each undo brings one text back from the history and sends the current one into it, so the
    // total stays at four texts, 4 MiB, throughout.
    for (std::size_t i = texts.size() - 1; i > 0; --i) {
        ASSERT_NE(document.Undo(), -1);
        ASSERT_EQ(document.TextRange(0, document.Length()), texts[i - 1]);
        EXPECT_EQ(document.UndoHistoryBytes(), (texts.size() - 1) * kSize) << "undone to text " << i - 1;
    }
    // Redo returns -1 once nothing is left to redo.
    while (document.Redo() != -1) {
    }
    EXPECT_EQ(document.TextRange(0, document.Length()), texts.back());
    EXPECT_EQ(document.UndoHistoryBytes(), (texts.size() - 1) * kSize);
    // Emptying the undo buffer drops everything it held.
    document.EmptyUndoBuffer();
    EXPECT_EQ(document.UndoHistoryBytes(), 0u);
}

// Edits after a grouped replacement are separate steps that undo newest first: the 'gamma'
// replacement, the deleted 'a', the comma, and last the first replacement, which leaves the
// document empty.
TEST(DocumentTest, EditsInsideAReplacedTextUndoInOrder) {
    Document document;
    ReplaceAll(document, "alpha beta");
    document.InsertText(5, ",", 1);
    document.DeleteText(0, 1);
    ReplaceAll(document, "gamma");
    const char* expected[] = {"lpha, beta", "alpha, beta", "alpha beta", ""};
    for (const char* text : expected) {
        ASSERT_NE(document.Undo(), -1);
        EXPECT_EQ(document.TextRange(0, document.Length()), text);
    }
    EXPECT_EQ(document.Undo(), -1);
    // Fully undone, the history keeps the 10 + 1 + 5 = 16 inserted bytes that redo needs; each
    // deleted text is back in the document and no longer counted.
    EXPECT_EQ(document.UndoHistoryBytes(), std::string("alpha beta" "," "gamma").size())
        << "all undone, the history holds what was inserted and nothing that was deleted";
    while (document.Redo() != -1) {
    }
    EXPECT_EQ(document.TextRange(0, document.Length()), "gamma");
}

// A long text set at once and shown only at its start: the document holds the text once
// with its line index, and styles and line records only for what was styled.
TEST(DocumentTest, ALongTextStyledAtItsStartHoldsLittleBeyondItsBytes) {
    std::string text;
    // Twenty thousand lines, each ending in CR LF.
    for (int i = 0; i < 20000; ++i) text += "<url>" + std::to_string(i) + "</url>\r\n";
    Document document;
    ReplaceAll(document, text);
    // The line index is reckoned at one Sci_Position per line, with 8192 bytes of slack for
    // everything else before any styling.
    const std::size_t lineIndex = static_cast<std::size_t>(document.LineCount()) * sizeof(Sci_Position);
    EXPECT_LE(document.StorageBytes(), text.size() + lineIndex + 8192);
    std::vector<unsigned char> styles(100, 3);
    // Styling 100 bytes and storing state on ten lines may add only another 8192 bytes, so style
    // and line record storage has to grow with what was set rather than with the text.
    document.SetStyles(0, styles.data(), 100);
    for (int line = 0; line < 10; ++line) document.SetLineState(line, line + 1);
    EXPECT_LE(document.StorageBytes(), text.size() + lineIndex + 16384);
    // Past what was set, styles and line states read 0, fold levels SC_FOLDLEVELBASE, and lines
    // stay expanded and visible.
    EXPECT_EQ(document.StyleAt(99), 3);
    EXPECT_EQ(document.StyleAt(100), 0);
    EXPECT_EQ(document.StyleAt(document.Length() - 1), 0);
    EXPECT_EQ(document.LineState(9), 10);
    EXPECT_EQ(document.LineState(10), 0);
    EXPECT_EQ(document.FoldLevel(document.LineCount() - 1), SC_FOLDLEVELBASE);
    EXPECT_TRUE(document.FoldExpanded(5000));
    EXPECT_TRUE(document.LineVisible(5000));
}

// Only 'abcd' has stored styles. Inserting 'XY' at 2 gives 'abXYcdefgh': the new bytes read 0,
// 'cd' moves to 4 and 5 keeping style 7, and 6 lies past the styled part.
TEST(DocumentTest, StylesMoveWithTheTextWhereverTheStyledPartEnds) {
    Document document;
    ReplaceAll(document, "abcdefgh");
    document.SetStyleRange(0, 4, 7);  // "abcd" styled, the rest not yet
    document.InsertText(2, "XY", 2);
    EXPECT_EQ(document.StyleAt(1), 7);
    EXPECT_EQ(document.StyleAt(2), 0);
    EXPECT_EQ(document.StyleAt(3), 0);
    EXPECT_EQ(document.StyleAt(4), 7);
    EXPECT_EQ(document.StyleAt(5), 7);
    EXPECT_EQ(document.StyleAt(6), 0);
    // The styled part now ends at 6, so text inserted at 8 reads style 0.
    document.InsertText(8, "zz", 2);  // after the styled part
    EXPECT_EQ(document.StyleAt(8), 0);
    // Removing 'Ycdef' leaves 'a' and 'b' at style 7 and 'X' at 0.
    document.DeleteText(3, 5);  // across the end of the styled part
    EXPECT_EQ(document.TextRange(0, document.Length()), "abXzzgh");
    EXPECT_EQ(document.StyleAt(0), 7);
    EXPECT_EQ(document.StyleAt(2), 0);
    EXPECT_EQ(document.StyleAt(3), 0);
    // StylePointer hands out writable bytes for 5 and 6 even past the styled part; writes through
    // it show in StyleAt, while 4 stays 0.
    unsigned char* styles = document.StylePointer(5, 2);
    styles[0] = 4;
    styles[1] = 5;
    EXPECT_EQ(document.StyleAt(5), 4);
    EXPECT_EQ(document.StyleAt(6), 5);
    EXPECT_EQ(document.StyleAt(4), 0);
    // ClearStyles returns every position to style 0.
    document.ClearStyles();
    EXPECT_EQ(document.StyleAt(0), 0);
    EXPECT_EQ(document.StyleAt(6), 0);
}

TEST(DocumentTest, LineRecordsMoveWithTheirLinesWhereverTheStoredOnesEnd) {
    Document document;
    ReplaceAll(document, "0\n1\n2\n3\n4\n5\n6\n7\n");
    document.SetMarkers(5, 0x4);
    document.SetFoldLevel(2, SC_FOLDLEVELBASE + 1);
    document.SetMarkers(7, 0);  // a default past the stored lines stores nothing
    EXPECT_EQ(document.Markers(7), 0u);
    document.InsertText(document.LineStart(1), "a\nb\n", 4);  // two lines before both
    EXPECT_EQ(document.Markers(7), 0x4u);
    EXPECT_EQ(document.Markers(5), 0u);
    EXPECT_EQ(document.FoldLevel(4), SC_FOLDLEVELBASE + 1);
    document.InsertText(document.LineStart(9), "c\n", 2);  // after every stored line
    EXPECT_EQ(document.Markers(7), 0x4u);
    EXPECT_EQ(document.LineCount(), 12);
    // Deleting from line 6's start to line 8's joins lines 6 to 8 into one, which takes
    // line 7's marker.
    document.DeleteText(document.LineStart(6), document.LineStart(8) - document.LineStart(6));
    EXPECT_EQ(document.Markers(6), 0x4u);
    EXPECT_EQ(document.Markers(5), 0u);
    EXPECT_EQ(document.Markers(7), 0u);
    EXPECT_EQ(document.FoldLevel(4), SC_FOLDLEVELBASE + 1);
    document.SetLineVisible(9, false);
    EXPECT_FALSE(document.LineVisible(9));
    document.DeleteText(document.LineStart(8), document.Length() - document.LineStart(8));
    EXPECT_TRUE(document.LineVisible(9));
    EXPECT_EQ(document.LineCount(), 9);
}

}  // namespace
}  // namespace corvale::editor::testing
