// Undo and redo: what one step holds, where the caret goes, and what the parent hears.
#include "tests/platform/editor/editor_test_support.h"

#include "platform/user/input_injection.h"

namespace corvale::editor::testing {
namespace {

TEST_F(EditorTest, UndoAndRedoWalkThroughEachReplacement) {
    SetText("abc");
    Send(SCI_SETSEL, 1, 2);
    SendText(SCI_REPLACESEL, 0, "XYZ");
    Send(SCI_SETSEL, 0, 0);
    SendText(SCI_REPLACESEL, 0, ">");
    EXPECT_EQ(Text(), ">aXYZc");
    EXPECT_EQ(Send(SCI_CANREDO), FALSE);
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "aXYZc");
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "abc") << "a replacement is one step";
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 2);
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "") << "setting the text is a step of its own";
    EXPECT_EQ(Send(SCI_CANUNDO), FALSE);
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "");
    Send(SCI_REDO);
    Send(SCI_REDO);
    EXPECT_EQ(Text(), "aXYZc");
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 4);
    EXPECT_EQ(Send(SCI_CANREDO), TRUE);
}

TEST_F(EditorTest, ANewChangeDropsWhatCouldBeRedone) {
    SetText("one");
    Send(SCI_DOCUMENTEND);
    SendText(SCI_REPLACESEL, 0, " two");
    Send(SCI_UNDO);
    EXPECT_EQ(Send(SCI_CANREDO), TRUE);
    SendText(SCI_REPLACESEL, 0, " three");
    EXPECT_EQ(Send(SCI_CANREDO), FALSE);
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "one");
}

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
    for (const HeardNotification& n : modified) {
        EXPECT_EQ(n.from, m_editor);
        EXPECT_EQ(n.id, static_cast<UINT_PTR>(kEditorId));
    }
}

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

}  // namespace
}  // namespace corvale::editor::testing
