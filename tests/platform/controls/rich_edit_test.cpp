/*
 * These tests check that the rich edit control handles plain text. They cover extended selection,
 * text ranges, typing over a selection and refusing character formatting. They also check that the
 * older class name works, including its text limit.
 */
#include "platform/controls/rich_edit.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class RichEditTest : public ControlTest {};

TEST_F(RichEditTest, EditsPlainTextWithTheExtendedSelectionCalls) {
    HWND rich = Create(RICHEDIT_CLASS, "hello world", ES_MULTILINE, RECT{10, 10, 310, 110}, 1500);
    CHARRANGE range{6, 11};
    // The selection 6..11 covers "world", and EM_EXSETSEL answers 11, its end.
    EXPECT_EQ(SendMessageA(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)), 11);
    CHARRANGE got{};
    SendMessageA(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.cpMin, 6);
    EXPECT_EQ(got.cpMax, 11);
    char buffer[32] = {};
    TEXTRANGE text{{0, 5}, buffer};
    // Characters 0..5 are copied into the buffer, and the call answers the count, 5.
    EXPECT_EQ(SendMessageA(rich, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&text)), 5);
    EXPECT_STREQ(buffer, "hello");
    SetFocus(rich);
    // Typing replaces the selected "world", giving "hello there".
    user::TypeText("there");
    Pump();
    EXPECT_EQ(Text(rich), "hello there");
    EXPECT_EQ(SendMessageA(rich, EM_SETCHARFORMAT, 0, 0), 0) << "formatting is refused, not pretended";
}

TEST_F(RichEditTest, BothClassNamesAnswer) {
    HWND old = Create(RICHEDIT_CLASS10A, "x", 0, RECT{10, 10, 110, 30}, 1501);
    char cls[32] = {};
    GetClassNameA(old, cls, sizeof(cls));
    EXPECT_STREQ(cls, "RICHEDIT");
    // The limit is set with the extended message and read back with EM_GETLIMITTEXT.
    SendMessageA(old, EM_EXLIMITTEXT, 0, 2);
    EXPECT_EQ(SendMessageA(old, EM_GETLIMITTEXT, 0, 0), 2);
}

}  // namespace
}  // namespace corvale::controls::testing
