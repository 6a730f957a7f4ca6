/*
 * Tests the edit control by creating boxes through the ControlTest fixture, feeding them synthetic
 * clicks, keys, wheel turns and messages, then checking their text, selection, notifications to
 * the parent and painting. Input injected through the user helpers is checked only after Pump,
 * while the results of SendMessageA calls are checked at once. SingleLine gives its boxes control
 * ID 1208, so CodesFrom(1208) picks out their notification codes from the shared s_notices record,
 * which some tests clear just before the step they measure.
 */
#include "platform/controls/edit.h"

#include "platform/user/message_spy.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class EditTest : public ControlTest {
protected:
    // EM_GETSEL writes the start and end character offsets into the two DWORDs; both start at 0,
    // so a send that writes nothing reads as an empty selection at the front.
    std::pair<DWORD, DWORD> Selection(HWND edit) {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // Border and tab stop are always added, while a caller's style replaces the default
    // ES_AUTOHSCROLL; every box made here has ID 1208 and the same 200x24 rectangle.
    HWND SingleLine(const char* text = "", DWORD style = ES_AUTOHSCROLL) {
        return Create(WC_EDIT, text, style | WS_BORDER | WS_TABSTOP, RECT{10, 10, 210, 34}, 1208);
    }
    // Builds the expected pair with DWORD members so that EXPECT_EQ compares it against Selection
    // without a type mismatch.
    static std::pair<DWORD, DWORD> Sel(DWORD a, DWORD b) { return {a, b}; }
};

TEST_F(EditTest, TypingInsertsAndNotifiesUpdateThenChangePerCharacter) {
    HWND edit = SingleLine();
    user::ClickWindow(edit);
    Pump();
    user::TypeText("abc");
    Pump();
    EXPECT_EQ(Text(edit), "abc");
    // The click gives EN_SETFOCUS once, then each of the three typed characters gives its own
    // EN_UPDATE followed by EN_CHANGE.
    std::vector<UINT> expected{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE};
    EXPECT_EQ(CodesFrom(1208), expected) << Describe(s_notices);
    // After "abc" the caret sits at offset 3 with nothing selected, and the typing has set the
    // modify flag.
    EXPECT_EQ(Selection(edit), Sel(3, 3));
    EXPECT_TRUE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(user::CurrentCaret().owner, edit);
}

// F1 is no editing key: it reaches the default procedure, which sends WM_HELP up to the
// edit's parent as for any window that has the keyboard.
TEST_F(EditTest, F1AsksForHelpThroughTheParent) {
    HWND edit = SingleLine("text");
    user::ClickWindow(edit);
    Pump();
    // The spy starts after the click, so messages caused by focusing are not counted; only WM_HELP
    // is tallied.
    user::MessageSpy spy;
    spy.Watch(m_parent);
    user::PressKey(VK_F1);
    Pump();
    int helps = 0;
    for (const user::SpyMessage& m : spy.Messages())
        helps += m.message == WM_HELP ? 1 : 0;
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(Text(edit), "text");
}

TEST_F(EditTest, CharactersBeyondAsciiAreWholeCharacters) {
    HWND edit = SingleLine();
    SetFocus(edit);
    // Per the test's own message, the bytes \xC3\xA9 make up a single character.
    user::TypeText("caf\xC3\xA9!");
    Pump();
    EXPECT_EQ(Text(edit), "caf\xC3\xA9!");
    // Left puts the caret before "!", so the Backspace must take both bytes of the character
    // before it.
    user::PressKey(VK_LEFT);
    user::PressKey(VK_BACK);
    Pump();
    EXPECT_EQ(Text(edit), "caf!") << "one Backspace removes the two bytes of the character";
}

TEST_F(EditTest, ShiftArrowsSelectAndTypingReplacesTheSelection) {
    HWND edit = SingleLine("hello world");
    SetFocus(edit);
    user::PressKey(VK_HOME);
    // Five Shift+Right steps from offset 0 select 0..5; Shift+Left then shrinks it to 0..4, and
    // Shift+End extends it to the length, 11.
    for (int i = 0; i < 5; ++i)
        user::PressKey(VK_RIGHT, user::kShift);
    Pump();
    EXPECT_EQ(Selection(edit), Sel(0, 5));
    user::PressKey(VK_LEFT, user::kShift);
    Pump();
    EXPECT_EQ(Selection(edit), Sel(0, 4));
    user::PressKey(VK_END, user::kShift);
    Pump();
    EXPECT_EQ(Selection(edit), Sel(0, 11));
    // The typed X replaces the whole selected text.
    user::TypeText("X");
    Pump();
    EXPECT_EQ(Text(edit), "X");
}

TEST_F(EditTest, CopyAndPasteGoThroughTheClipboard) {
    HWND edit = SingleLine("hello world");
    SetFocus(edit);
    // Offsets 6..11 select "world".
    SendMessageA(edit, EM_SETSEL, 6, 11);
    user::PressKey('C', user::kCtrl);
    Pump();
    EXPECT_EQ(ClipboardText(), "world");
    // Home drops the selection and moves the caret to 0, so the paste lands in front of the text.
    user::PressKey(VK_HOME);
    user::PressKey('V', user::kCtrl);
    Pump();
    EXPECT_EQ(Text(edit), "worldhello world");
    // Offsets 0..5 now cover the pasted "world"; WM_CUT removes it and leaves it on the clipboard.
    SendMessageA(edit, EM_SETSEL, 0, 5);
    SendMessageA(edit, WM_CUT, 0, 0);
    EXPECT_EQ(Text(edit), "hello world");
    EXPECT_EQ(ClipboardText(), "world");
}

TEST_F(EditTest, SingleLinePasteStopsAtTheFirstLineBreak) {
    HWND edit = SingleLine();
    // Only the text before the \r\n may enter a single-line box.
    SetClipboardText("first\r\nsecond");
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), "first");
}

TEST_F(EditTest, PasswordBoxRefusesToCopyItsText) {
    HWND edit = SingleLine("secret", ES_PASSWORD | ES_AUTOHSCROLL);
    // Seeding the clipboard shows that WM_COPY left it untouched rather than emptying it.
    SetClipboardText("before");
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0), '*');
}

TEST_F(EditTest, SetSelFollowsTheMinusOneRules) {
    HWND edit = SingleLine("abcdef");
    // Worked cases: 0,-1 selects all six characters; 4,2 is reordered to 2..4; 3,100 is clamped to
    // the length, 6.
    struct Case {
        int start;
        int end;
        std::pair<DWORD, DWORD> expected;
    } const cases[] = {
        {0, -1, {0, 6}}, {2, 4, {2, 4}}, {4, 2, {2, 4}}, {3, 100, {3, 6}}, {-1, 0, {4, 4}}, {6, 6, {6, 6}},
    };
    // The -1 case keeps the caret of the selection before it (2..4 with the caret at 4).
    for (const Case& c : cases) {
        // The -1 case needs a known earlier selection, so 2..4 is set first and its caret at 4
        // gives the expected 4..4.
        if (c.start == -1)
            SendMessageA(edit, EM_SETSEL, 2, 4);
        // A start of -1 passes through WPARAM as its all-ones unsigned value.
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        EXPECT_EQ(Selection(edit), c.expected) << "EM_SETSEL(" << c.start << ", " << c.end << ")";
    }
}

TEST_F(EditTest, ReadOnlyAndNumberBoxesRefuseWhatTheyMustNotTake) {
    HWND readOnly = SingleLine("fixed", ES_READONLY | ES_AUTOHSCROLL);
    SetFocus(readOnly);
    user::TypeText("x");
    user::PressKey(VK_BACK);
    Pump();
    EXPECT_EQ(Text(readOnly), "fixed");

    // Created directly rather than through SingleLine to get ID 1209 and a rectangle below the
    // first box.
    HWND number = Create(WC_EDIT, "", ES_NUMBER | ES_AUTOHSCROLL, RECT{10, 50, 210, 74}, 1209);
    SetFocus(number);
    // Only the digits get in; "a" and "-" are dropped.
    user::TypeText("1a2-3");
    Pump();
    EXPECT_EQ(Text(number), "123");
}

TEST_F(EditTest, ReadOnlyCanBeSwitchedAtRunTime) {
    HWND edit = SingleLine("abc");
    // ES_READONLY is set through GWL_STYLE after creation, and typing must still be refused.
    SetWindowLongA(edit, GWL_STYLE, GetWindowLongA(edit, GWL_STYLE) | ES_READONLY);
    SetFocus(edit);
    user::TypeText("x");
    Pump();
    EXPECT_EQ(Text(edit), "abc");
    SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
    // The caret is still at 0, so the x lands in front, giving "xabc".
    user::TypeText("x");
    Pump();
    EXPECT_EQ(Text(edit), "xabc");
}

TEST_F(EditTest, LimitTextCutsTypingAndReportsMaxText) {
    HWND edit = SingleLine();
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), static_cast<LRESULT>(kDefaultEditLimit));
    SendMessageA(edit, EM_LIMITTEXT, 3, 0);
    SetFocus(edit);
    s_notices.clear();
    // Four characters against a limit of 3: the fourth is refused and EN_MAXTEXT is the last
    // notice sent.
    user::TypeText("abcd");
    Pump();
    EXPECT_EQ(Text(edit), "abc");
    EXPECT_EQ(CodesFrom(1208).back(), static_cast<UINT>(EN_MAXTEXT));
    SetWindowTextA(edit, "longer than the limit");
    EXPECT_EQ(Text(edit), "longer than the limit") << "the limit binds only the user";
}

TEST_F(EditTest, UndoTakesBackTheLastChangeAndUndoesItself) {
    HWND edit = SingleLine("abc");
    SetFocus(edit);
    user::PressKey(VK_END);
    user::TypeText("d");
    Pump();
    EXPECT_TRUE(SendMessageA(edit, EM_CANUNDO, 0, 0));
    // Ctrl+Z takes back the typed "d"; the EM_UNDO that follows undoes that undo and brings "d"
    // back.
    user::PressKey('Z', user::kCtrl);
    Pump();
    EXPECT_EQ(Text(edit), "abc");
    SendMessageA(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(edit), "abcd");
    SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageA(edit, EM_CANUNDO, 0, 0));
}

TEST_F(EditTest, SetTextNotifiesChangeAndClearsModify) {
    HWND edit = SingleLine();
    s_notices.clear();
    // Text set by the program still sends EN_UPDATE then EN_CHANGE, but unlike typing it leaves
    // the modify flag clear.
    SetWindowTextA(edit, "new");
    std::vector<UINT> expected{EN_UPDATE, EN_CHANGE};
    EXPECT_EQ(CodesFrom(1208), expected);
    EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(GetWindowTextLengthA(edit), 3);
}

TEST_F(EditTest, KillFocusIsNotified) {
    HWND edit = SingleLine();
    HWND other = SingleLine();
    SetFocus(edit);
    s_notices.clear();
    SetFocus(other);
    // Only the first code is checked, and since both boxes share ID 1208 the list may hold codes
    // from either box.
    EXPECT_EQ(CodesFrom(1208).front(), static_cast<UINT>(EN_KILLFOCUS)) << Describe(s_notices);
}

TEST_F(EditTest, ClickPlacesTheCaretAndDragSelects) {
    HWND edit = SingleLine("abcdef");
    // x=1 lies left of the first character, giving caret 0; x=190 lies past all six characters in
    // the 200-wide box.
    user::ClickAt(edit, POINT{1, 5});
    Pump();
    EXPECT_EQ(Selection(edit), Sel(0, 0));
    user::ClickAt(edit, POINT{190, 5});
    Pump();
    EXPECT_EQ(Selection(edit), Sel(6, 6)) << "a click past the end puts the caret at the end";
    user::DragFromTo(edit, POINT{1, 5}, POINT{190, 5});
    Pump();
    EXPECT_EQ(Selection(edit), Sel(0, 6));
}

TEST_F(EditTest, TabFocusInDialogsSelectsAllThroughSetSel) {
    HWND edit = SingleLine("abc");
    // DLGC_HASSETSEL lets a dialog select the whole text when focus arrives by Tab.
    LRESULT code = SendMessageA(edit, WM_GETDLGCODE, 0, 0);
    EXPECT_NE(code & DLGC_HASSETSEL, 0);
    EXPECT_NE(code & DLGC_WANTCHARS, 0);
    EXPECT_EQ(code & DLGC_WANTALLKEYS, 0) << "a single-line box leaves Return to the dialog";
}

TEST_F(EditTest, MultiLineBoxKeepsLinesAndScrollsWithTheWheel) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    HWND edit = Create(WC_EDIT, text.c_str(), ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, RECT{10, 10, 210, 110},
                       1300);
    EXPECT_EQ(SendMessageA(edit, EM_GETLINECOUNT, 0, 0), 41);
    EXPECT_EQ(SendMessageA(edit, EM_LINEINDEX, 1, 0), 8);
    EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, 8, 0), 6);
    EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, 9, 0), 1);
    SetFocus(edit);
    // One notch down is expected to move the first visible line and the scroll bar to 3.
    user::InjectMouseWheel(user::ScreenPointOf(edit, POINT{50, 50}), -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
    EXPECT_EQ(GetScrollPos(edit, SB_VERT), 3);
    user::PressKey(VK_END, user::kCtrl);
    Pump();
    EXPECT_GT(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 30) << "the caret is scrolled into view";
    char line[32] = {};
    *reinterpret_cast<WORD*>(line) = sizeof(line);
    EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 2, reinterpret_cast<LPARAM>(line)), 6);
    EXPECT_EQ(std::string(line, 6), "line 2");
}

TEST_F(EditTest, MultiLineReturnAndArrowsMoveBetweenLines) {
    // ES_WANTRETURN makes the box ask for all keys, so Return reaches the box instead of the
    // dialog.
    HWND edit = Create(WC_EDIT, "", ES_MULTILINE | ES_WANTRETURN, RECT{10, 10, 210, 110}, 1300);
    EXPECT_NE(SendMessageA(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
    SetFocus(edit);
    user::TypeText("ab");
    user::PressKey(VK_RETURN);
    user::TypeText("cd");
    Pump();
    EXPECT_EQ(Text(edit), "ab\r\ncd");
    user::PressKey(VK_UP, user::kShift);
    Pump();
    EXPECT_EQ(Selection(edit), Sel(2, 6));
}

TEST_F(EditTest, MultiLineBoxWrapsWordsUnlessItScrollsSideways) {
    const char* text = "alpha beta gamma delta epsilon zeta";
    // The 80-pixel box is narrower than the text, so the text has to wrap.
    HWND wrapping = Create(WC_EDIT, text, ES_MULTILINE, RECT{10, 10, 90, 110}, 1301);
    LRESULT lines = SendMessageA(wrapping, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(lines, 2);
    LRESULT second = SendMessageA(wrapping, EM_LINEINDEX, 1, 0);
    ASSERT_GT(second, 0);
    // The character just before the second line's start must be a space.
    EXPECT_EQ(text[second - 1], ' ') << "lines break after a space";
    EXPECT_EQ(Text(wrapping), text) << "wrapping adds nothing to the text";
    // ES_AUTOHSCROLL turns wrapping off, so the same text stays on one line.
    HWND scrolling = Create(WC_EDIT, text, ES_MULTILINE | ES_AUTOHSCROLL, RECT{10, 120, 90, 220}, 1302);
    EXPECT_EQ(SendMessageA(scrolling, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(EditTest, PaintAsksTheParentForColours) {
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    // The handler answers WM_CTLCOLOREDIT with the yellow brush and declines every other message,
    // so the parent's reply decides the background.
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_CTLCOLOREDIT)
            return false;
        *result = reinterpret_cast<LRESULT>(yellow);
        return true;
    };
    HWND edit = SingleLine();
    UpdateWindow(edit);
    HDC dc = GetDC(edit);
    // (100,10) lies inside the 200x24 box, and the box holds no text, so the pixel shows the
    // background.
    EXPECT_EQ(GetPixel(dc, 100, 10), RGB(255, 255, 0));
    ReleaseDC(edit, dc);
    // The box is destroyed before the brush it was handed is deleted.
    DestroyWindow(edit);
    DeleteObject(yellow);
}

}  // namespace
}  // namespace corvale::controls::testing
