// Cut, copy and paste through the window system's clipboard.
#include "tests/platform/editor/editor_test_support.h"

#include <cstring>

#include "platform/core/global_memory.h"

namespace corvale::editor::testing {
namespace {

// Reads the CF_TEXT block as a NUL-terminated string; a clipboard that cannot be opened gives a
// marker text so the failure shows a readable value, and a missing block gives an empty string.
std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "(clipboard busy)";
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

// Allocates a movable block with room for the terminating NUL, copies the text in and hands the
// block to the clipboard after emptying it. A failed ASSERT returns from this helper only, not
// from the calling test.
void PutOnClipboard(const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

// Empties the clipboard if it can be opened, and does nothing otherwise.
void EmptyTheClipboard() {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

class EditorClipboardTest : public EditorTest {
protected:
    // The clipboard belongs to the window system rather than the editor, so it is emptied before
    // the base teardown to keep one test's text from reaching the next.
    void TearDown() override {
        EmptyTheClipboard();
        EditorTest::TearDown();
    }
};

// Copy leaves the text alone and cut removes the selection; paste at the end inserts 'alpha ' and
// leaves the caret at 10 + 6 = 16, and one undo takes the paste back.
TEST_F(EditorClipboardTest, CopyCutAndPasteMoveTheSelectedText) {
    SetText("alpha beta gamma");
    Send(SCI_SETSEL, 6, 10);
    Send(SCI_COPY);
    EXPECT_EQ(ClipboardText(), "beta");
    EXPECT_EQ(Text(), "alpha beta gamma");
    Send(SCI_SETSEL, 0, 6);
    Send(SCI_CUT);
    EXPECT_EQ(ClipboardText(), "alpha ");
    EXPECT_EQ(Text(), "beta gamma");
    Send(SCI_DOCUMENTEND);
    Send(SCI_PASTE);
    EXPECT_EQ(Text(), "beta gammaalpha ");
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), 16);
    Send(SCI_UNDO);
    EXPECT_EQ(Text(), "beta gamma");
}

TEST_F(EditorClipboardTest, CanPasteWhenTextIsThereAndTheEditorIsWritable) {
    EmptyTheClipboard();
    EXPECT_EQ(Send(SCI_CANPASTE), FALSE);
    // CR LF from the clipboard is pasted as it stands.
    PutOnClipboard("x\r\ny");
    EXPECT_EQ(Send(SCI_CANPASTE), TRUE);
    Send(SCI_PASTE);
    EXPECT_EQ(Text(), "x\r\ny");
    Send(SCI_SETREADONLY, TRUE);
    EXPECT_EQ(Send(SCI_CANPASTE), FALSE);
    // In read-only mode paste and cut both change nothing.
    Send(SCI_PASTE);
    Send(SCI_SELECTALL);
    Send(SCI_CUT);
    EXPECT_EQ(Text(), "x\r\ny") << "read-only: nothing pasted, nothing cut";
}

// With an empty selection copy and cut leave both the clipboard and the text untouched.
TEST_F(EditorClipboardTest, AnEmptySelectionCopiesNothing) {
    PutOnClipboard("kept");
    SetText("abc");
    Send(SCI_GOTOPOS, 1);
    Send(SCI_COPY);
    Send(SCI_CUT);
    EXPECT_EQ(ClipboardText(), "kept");
    EXPECT_EQ(Text(), "abc");
}

}  // namespace
}  // namespace corvale::editor::testing
