// The edit control against the window system's documented behaviour, family by family:
// what each way in does to the text and which notifications it sends, the editing keys,
// the margins and the format rectangle with and without a border, the rectangles
// EM_SETRECT refuses, what the box answers before it is created, the focus sequence, the
// keys of a dialog, the context menu, the text block, the cue banner and the input
// method's status; and where a single-line box puts its frame and its text.
#include "platform/controls/edit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/controls/control_support.h"
#include "platform/core/global_memory.h"
#include "platform/user/test_answers.h"

#include "platform/core/geometry.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

using user::ExpectedMessage;
using user::kSpyPosted;
using user::kSpySent;
using user::MessageSpy;

// Drives real edit boxes through the window system's messages and checks the text, the selection,
// the notifications and the pixels that come back. Most tests are tables: each case builds a box
// with Child, prepares a selection, a clipboard or a limit, sends one message, compares what it
// finds and destroys the box before the next case. Child pumps the queue and clears the shared
// s_notices list after creation, and most cases clear it again just before the message under test,
// so CountsNow and CodesFrom see only what that message caused. Tests that install the static
// s_handler set it back to null before they end, and the early-creation test passes its results
// through the globals g_early and g_editProc because EarlyProc is a plain window procedure.
constexpr int kId = 1700;
// Twenty-two characters long, which is why several cases expect a length of 22 after it goes in
// whole.
constexpr const char* kLong = "this is a long string.";

// How many EN_CHANGE, EN_MAXTEXT and EN_UPDATE the parent got.
struct Counts {
    int change = 0;
    int maxText = 0;
    int update = 0;
    // The defaulted equality compares all three tallies, so one EXPECT_EQ checks a whole case.
    bool operator==(const Counts&) const = default;
};

// Prints a tally as (change,maxText,update), so a failed comparison shows both sides in gtest's
// message.
std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << "(" << c.change << "," << c.maxText << "," << c.update << ")";
}

// A fixture of small helpers over ControlTest; every box it makes uses the id kId, so the parent's
// notices can be picked out by that id.
class EditFidelityTest : public ControlTest {
protected:
    // The pump lets creation's queued work run first, and clearing s_notices afterwards drops
    // whatever creation notified, so later tallies start from nothing.
    HWND Child(DWORD style, RECT r, const char* text = "", DWORD exStyle = 0) {
        HWND edit = Create(WC_EDIT, text, style, r, kId, exStyle);
        Pump();
        s_notices.clear();
        return edit;
    }
    // Each code from kId adds one to at most one tally; other codes are ignored. For example, the
    // codes EN_UPDATE then EN_CHANGE give (1,0,1).
    Counts CountsNow() const {
        Counts c;
        for (UINT code : CodesFrom(kId)) {
            c.change += code == EN_CHANGE;
            c.maxText += code == EN_MAXTEXT;
            c.update += code == EN_UPDATE;
        }
        return c;
    }
    // The rectangle starts zeroed, so a box that writes nothing reads back as all zeros.
    static RECT FormatRect(HWND edit) {
        RECT r{};
        SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static RECT Client(HWND edit) {
        RECT r{};
        GetClientRect(edit, &r);
        return r;
    }
    // The text length in characters, with each line break counted as its two characters.
    static LRESULT Length(HWND edit) { return SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0); }
    // The stock GUI font, used where a test needs margins and metrics from a known font.
    static HFONT GuiFont() { return reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
};

TEST_F(EditFidelityTest, EachWayInSendsItsNotificationsAndKeepsWhatFits) {
    // Whether the text goes in through EM_REPLACESEL at the selection or replaces everything
    // through WM_SETTEXT.
    enum class Way { ReplaceSel, SetText };
    struct Case {
        const char* what;
        DWORD style;
        RECT rect;
        UINT limit;  // 0: the default
        Way way;
        const char* text;
        LRESULT length;
        Counts counts;
    };
    // Ten characters: four letters and three two-character line breaks, which is the length the
    // single-line cases expect.
    const char* fourLines = "a\r\nb\r\nc\r\nd";
    // A 50-pixel box without ES_AUTOHSCROLL still keeps all 22 characters; a limit of 5 keeps five
    // and adds one EN_MAXTEXT; a multi-line box 50 high without ES_AUTOVSCROLL keeps none of the
    // four lines, yet still reports one of each notice.
    const Case cases[] = {
        {"single line without scrolling takes a long EM_REPLACESEL", 0, {0, 0, 50, 50}, 0, Way::ReplaceSel, kLong,
         22, {1, 0, 1}},
        {"single line without scrolling takes a long WM_SETTEXT", 0, {0, 0, 50, 50}, 0, Way::SetText, kLong, 22,
         {1, 0, 1}},
        {"a limit of 5 cuts EM_REPLACESEL", ES_AUTOHSCROLL, {0, 0, 100, 30}, 5, Way::ReplaceSel, kLong, 5, {1, 1, 1}},
        {"single line keeps line breaks given by EM_REPLACESEL", ES_AUTOHSCROLL, {0, 0, 100, 30}, 0, Way::ReplaceSel,
         fourLines, 10, {1, 0, 1}},
        {"single line keeps line breaks given by WM_SETTEXT", ES_AUTOHSCROLL, {0, 0, 100, 30}, 0, Way::SetText,
         fourLines, 10, {1, 0, 1}},
        {"multi-line takes a letter", ES_MULTILINE, {0, 0, 100, 100}, 0, Way::ReplaceSel, "a", 1, {1, 0, 1}},
        {"multi-line that cannot scroll down refuses lines past its bottom", ES_MULTILINE | ES_AUTOHSCROLL,
         {0, 0, 50, 50}, 0, Way::ReplaceSel, fourLines, 0, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        HWND edit = Child(c.style, c.rect);
        // A limit of 0 in the table sends nothing, so the box keeps its default limit.
        if (c.limit)
            SendMessageA(edit, EM_SETLIMITTEXT, c.limit, 0);
        // Cleared again after the limit is set, so only the message under test is counted.
        s_notices.clear();
        if (c.way == Way::ReplaceSel)
            SendMessageA(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(c.text));
        else
            EXPECT_EQ(SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text)), TRUE) << c.what;
        EXPECT_EQ(Length(edit), c.length) << c.what;
        // Describe lists the notices actually received, so a mismatch shows what came instead.
        EXPECT_EQ(CountsNow(), c.counts) << c.what << ": " << Describe(s_notices);
        DestroyWindow(edit);
    }
}

TEST_F(EditFidelityTest, SetTextIsAtomicForAnUpdateHandler) {
    // The box starts with "Test" and is then set to a two-line text, which a single-line box keeps
    // whole: ten characters including the line break.
    HWND edit = Child(0, {0, 0, 200, 30}, "Test");
    EXPECT_EQ(SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("test\r\ntest")), TRUE);
    char buffer[32] = {};
    EXPECT_EQ(SendMessageA(edit, WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer)), 10);
    EXPECT_STREQ(buffer, "test\r\ntest");

    // The parent turns "foo" into "bar" as soon as it is typed.
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    int updates = 0;
    // The handler sees the parent's messages; answering false lets the parent's normal handling
    // run as well, so s_notices still records every notice.
    s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT*) {
        if (msg != WM_COMMAND || HIWORD(wParam) != EN_UPDATE)
            return false;
        ++updates;
        HWND from = reinterpret_cast<HWND>(lParam);
        // Only the third letter makes the text "foo"; the text set from inside the handler then
        // reads "bar", so the nested EN_UPDATE does not set it again.
        if (Text(from) == "foo") {
            SendMessageA(from, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("bar"));
            // The caret goes to the end of "bar", so any later typing would follow it.
            SendMessageA(from, EM_SETSEL, 3, 3);
        }
        return false;
    };
    for (char ch : std::string("foo"))
        EXPECT_EQ(SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(ch), 0), 1);
    // s_handler is static, so it is cleared before the checks to keep it from reaching later
    // tests.
    s_handler = nullptr;
    EXPECT_EQ(Text(edit), "bar");
    EXPECT_EQ(updates, 4) << "three typed letters and the text set once";
}

TEST_F(EditFidelityTest, StylesAreKeptAsGiven) {
    // The three scrolling and Enter styles are asked for together and must all still be set on the
    // created box.
    HWND edit = Child(ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN, {0, 0, 100, 30});
    DWORD style = static_cast<DWORD>(GetWindowLongA(edit, GWL_STYLE));
    // Only these three bits are compared; other bits of the style word may differ.
    EXPECT_EQ(style & (ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN),
              static_cast<DWORD>(ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN));
}

TEST_F(EditFidelityTest, EditingKeysAndTheClipboard) {
    struct Case {
        const char* what;
        DWORD style;
        const char* text;
        bool selectAll;
        const char* clipboard;  // put there first, or null
        UINT message;
        WPARAM wParam;
        LRESULT answer;
        const char* after;
    };
    // Character 24 is the Ctrl+X control character and 3 is Ctrl+C. WM_CHAR answers 1 and WM_PASTE
    // answers 0. A single-line box drops a typed Tab, and it pastes only the text before the first
    // line break.
    const Case cases[] = {
        {"Ctrl+X cuts", 0, "undo this", true, nullptr, WM_CHAR, 24, 1, ""},
        {"Ctrl+X in a password box does nothing", ES_PASSWORD, "secret", true, nullptr, WM_CHAR, 24, 1, "secret"},
        {"Enter in a multi-line box", ES_MULTILINE, "", false, nullptr, WM_CHAR, VK_RETURN, 1, "\r\n"},
        {"Tab in a multi-line box", ES_MULTILINE, "", false, nullptr, WM_CHAR, VK_TAB, 1, "\t"},
        {"Tab in a single-line box", 0, "", false, nullptr, WM_CHAR, VK_TAB, 1, ""},
        {"a single-line box pastes the first line", 0, "", false, "first line\r\nsecond line", WM_PASTE, 0, 0,
         "first line"},
        {"a multi-line box pastes everything", ES_MULTILINE, "", false, "first line\r\nsecond line", WM_PASTE, 0, 0,
         "first line\r\nsecond line"},
    };
    for (const Case& c : cases) {
        // The box is large enough that no case is cut by its size.
        HWND edit = Child(c.style, {0, 0, 300, 100}, c.text);
        if (c.clipboard)
            SetClipboardText(c.clipboard);
        if (c.selectAll) {
            // An end of -1 stands for the end of the text, so this selects everything.
            SendMessageA(edit, EM_SETSEL, 0, -1);
            // 99 is written first, so a pointer the box never filled shows as a wrong value.
            DWORD start = 99, end = 99;
            // EM_GETSEL answers start in the low word and end in the high word, and also writes
            // them through the two pointers; for "undo this" both give 0 and 9.
            EXPECT_EQ(SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)),
                      MAKELONG(0, std::strlen(c.text)))
                << c.what;
            EXPECT_EQ(start, 0u) << c.what;
            EXPECT_EQ(end, std::strlen(c.text)) << c.what;
        }
        // The answer is checked before the text, since some messages answer 0 on success.
        EXPECT_EQ(SendMessageA(edit, c.message, c.wParam, 0), c.answer) << c.what;
        EXPECT_EQ(Text(edit), c.after) << c.what;
        DestroyWindow(edit);
    }
}

// Limits bind what is typed and pasted, not the text a program sets; a box already full
// refuses a typed character with EN_MAXTEXT alone.
TEST_F(EditFidelityTest, LimitsBindWhatIsTypedAndPastedButNotWhatIsSet) {
    // A single-line box with a limit of 5, then given eight characters by a program.
    HWND edit = Child(ES_AUTOHSCROLL, {0, 0, 200, 30});
    SendMessageA(edit, EM_SETLIMITTEXT, 5, 0);
    EXPECT_EQ(SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcdefgh")), TRUE);
    EXPECT_EQ(Text(edit), "abcdefgh") << "WM_SETTEXT is not cut to the limit";
    // Setting the text notifies a change and an update but no EN_MAXTEXT, although it passed the
    // limit.
    EXPECT_EQ(CountsNow(), (Counts{1, 0, 1}));
    // The caret goes to the end of the eight characters, where a typed letter would go.
    SendMessageA(edit, EM_SETSEL, 8, 8);
    s_notices.clear();
    // WM_CHAR still answers 1, but the full box adds nothing and reports only EN_MAXTEXT.
    EXPECT_EQ(SendMessageA(edit, WM_CHAR, 'x', 0), 1);
    EXPECT_EQ(Text(edit), "abcdefgh");
    EXPECT_EQ(CountsNow(), (Counts{0, 1, 0})) << Describe(s_notices);

    // Lowering the limit below the length cuts nothing already there.
    SendMessageA(edit, EM_SETLIMITTEXT, 2, 0);
    EXPECT_EQ(Text(edit), "abcdefgh") << "a smaller limit leaves the text there";
    DestroyWindow(edit);

    // A second box with a limit of 3 takes the first three of the six characters pasted, and
    // reports one of each notice.
    HWND paste = Child(ES_AUTOHSCROLL, {0, 0, 200, 30});
    SendMessageA(paste, EM_SETLIMITTEXT, 3, 0);
    SetClipboardText("abcdef");
    s_notices.clear();
    SendMessageA(paste, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(paste), "abc");
    EXPECT_EQ(CountsNow(), (Counts{1, 1, 1})) << Describe(s_notices);

    // A multi-line box starts with a limit of 30000.
    HWND multi = Child(ES_MULTILINE, {0, 40, 200, 140});
    EXPECT_EQ(SendMessageA(multi, EM_GETLIMITTEXT, 0, 0), 30000);
    // A limit of 0 means no limit and reads back as all bits set.
    SendMessageA(multi, EM_SETLIMITTEXT, 0, 0);
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(multi, EM_GETLIMITTEXT, 0, 0)), 0xFFFFFFFFu)
        << "no limit of a multi-line box is -1";
}

// EM_SETSEL orders its ends, cuts them to the text and takes -1 as the end of the text;
// a start of -1 leaves no selection.
TEST_F(EditFidelityTest, SelectionEndsAreOrderedAndCutToTheText) {
    // "undo this" has nine characters, so nine is where every end past the text lands.
    HWND edit = Child(0, {0, 0, 200, 30}, "undo this");
    struct Case {
        const char* what;
        int start;
        int end;
        DWORD selStart;
        DWORD selEnd;
    };
    // Each case gives the ends sent and the ends read back: reversed ends are swapped, 100 becomes
    // 9, and -1 as the end becomes 9.
    const Case cases[] = {
        {"reversed", 5, 2, 2, 5},
        {"past the end", 0, 100, 0, 9},
        {"-1 is the end", 2, -1, 2, 9},
        {"both past the end", 100, 100, 9, 9},
        {"a caret", 3, 3, 3, 3},
    };
    for (const Case& c : cases) {
        // EM_SETSEL answers 1 in every case, whatever it had to cut or swap.
        EXPECT_EQ(SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end), 1) << c.what;
        DWORD start = 99, end = 99;
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)),
                  MAKELONG(c.selStart, c.selEnd))
            << c.what;
        EXPECT_EQ(start, c.selStart) << c.what;
        EXPECT_EQ(end, c.selEnd) << c.what;
        // With null pointers only the packed answer carries the selection.
        EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELONG(c.selStart, c.selEnd)) << c.what << ", no pointers";
    }
    // A real selection comes first, so the deselection below has something to remove.
    SendMessageA(edit, EM_SETSEL, 2, 5);
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    LRESULT none = SendMessageA(edit, EM_GETSEL, 0, 0);
    // An empty selection is a caret: start and end are equal.
    EXPECT_EQ(LOWORD(none), HIWORD(none)) << "-1 deselects";
}

// One level of undo that undoes itself; setting the text empties it and clears the
// modified flag, typing sets the flag.
TEST_F(EditFidelityTest, UndoUndoesItselfAndSettingTheTextForgetsIt) {
    // The same sequence runs for a single-line and a multi-line box.
    for (DWORD style : {DWORD{0}, DWORD{ES_MULTILINE}}) {
        HWND edit = Child(style, {0, 0, 200, 60});
        EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), FALSE) << "style " << style;
        EXPECT_EQ(SendMessageA(edit, EM_GETMODIFY, 0, 0), FALSE) << "style " << style;
        // wParam TRUE makes the replacement undoable; the FALSE replacement below is not.
        SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("abc"));
        EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), TRUE) << "style " << style;
        // EM_UNDO takes "abc" out again; WM_UNDO then undoes that undo and puts it back.
        EXPECT_EQ(SendMessageA(edit, EM_UNDO, 0, 0), TRUE) << "style " << style;
        EXPECT_EQ(Text(edit), "") << "style " << style;
        EXPECT_EQ(SendMessageA(edit, WM_UNDO, 0, 0), TRUE) << "style " << style;
        EXPECT_EQ(Text(edit), "abc") << "style " << style << ": undoing the undo";
        // Setting the text drops what could be undone and leaves the box unmodified.
        EXPECT_EQ(SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), TRUE);
        EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), FALSE) << "style " << style << ": WM_SETTEXT empties it";
        EXPECT_EQ(SendMessageA(edit, EM_GETMODIFY, 0, 0), FALSE) << "style " << style;
        SendMessageA(edit, EM_SETSEL, 1, 1);
        // A typed letter after the set text marks the box modified and is undoable again.
        SendMessageA(edit, WM_CHAR, 'y', 0);
        EXPECT_EQ(Text(edit), "xy") << "style " << style;
        EXPECT_NE(SendMessageA(edit, EM_GETMODIFY, 0, 0), FALSE) << "style " << style;
        EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), TRUE) << "style " << style;
        // EM_SETMODIFY clears the flag without touching the undo state.
        SendMessageA(edit, EM_SETMODIFY, FALSE, 0);
        EXPECT_EQ(SendMessageA(edit, EM_GETMODIFY, 0, 0), FALSE) << "style " << style;
        SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
        EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), FALSE) << "style " << style;
        // A replacement sent with wParam FALSE leaves the emptied undo buffer empty.
        SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("z"));
        EXPECT_EQ(SendMessageA(edit, EM_CANUNDO, 0, 0), FALSE) << "style " << style << ": a replacement not to undo";
        DestroyWindow(edit);
    }
}

// Read-only, password, number and case boxes refuse or change what comes in; copying
// from a read-only box still works.
TEST_F(EditFidelityTest, BoxesThatRefuseOrChangeWhatComesIn) {
    struct Case {
        const char* what;
        DWORD style;
        const char* text;
        bool selectAll;
        const char* clipboard;  // put there first, or null
        UINT message;
        WPARAM wParam;
        const char* after;
        const char* clipboardAfter;  // or null: not checked
    };
    // Read-only refuses typing, Backspace, cut, clear and paste, yet copies with Ctrl+C and
    // WM_COPY. A password box copies nothing, so the clipboard keeps "old". A number box refuses a
    // typed letter but lets pasted letters in.
    const Case cases[] = {
        {"read-only: typing", ES_READONLY, "abc", true, nullptr, WM_CHAR, 'x', "abc", nullptr},
        {"read-only: Backspace", ES_READONLY, "abc", false, nullptr, WM_CHAR, VK_BACK, "abc", nullptr},
        {"read-only: WM_CUT", ES_READONLY, "abc", true, "old", WM_CUT, 0, "abc", "old"},
        {"read-only: WM_CLEAR", ES_READONLY, "abc", true, nullptr, WM_CLEAR, 0, "abc", nullptr},
        {"read-only: WM_PASTE", ES_READONLY, "abc", true, "new", WM_PASTE, 0, "abc", nullptr},
        {"read-only: Ctrl+C copies", ES_READONLY, "abc", true, "old", WM_CHAR, 3, "abc", "abc"},
        {"read-only: WM_COPY copies", ES_READONLY, "abc", true, "old", WM_COPY, 0, "abc", "abc"},
        {"password: WM_COPY", ES_PASSWORD, "secret", true, "old", WM_COPY, 0, "secret", "old"},
        {"password: Ctrl+C", ES_PASSWORD, "secret", true, "old", WM_CHAR, 3, "secret", "old"},
        {"number: a letter", ES_NUMBER, "", false, nullptr, WM_CHAR, 'a', "", nullptr},
        {"number: a digit", ES_NUMBER, "", false, nullptr, WM_CHAR, '5', "5", nullptr},
        {"number: pasted letters go in", ES_NUMBER, "", false, "ab", WM_PASTE, 0, "ab", nullptr},
        {"upper case", ES_UPPERCASE, "", false, nullptr, WM_CHAR, 'a', "A", nullptr},
        {"lower case", ES_LOWERCASE, "", false, nullptr, WM_CHAR, 'B', "b", nullptr},
        {"Backspace", 0, "abc", false, nullptr, WM_CHAR, VK_BACK, "ab", nullptr},
        {"WM_CLEAR", 0, "abc", true, nullptr, WM_CLEAR, 0, "", nullptr},
        {"WM_COPY leaves the text", 0, "abc", true, "old", WM_COPY, 0, "abc", "abc"},
    };
    for (const Case& c : cases) {
        HWND edit = Child(c.style, {0, 0, 300, 30}, c.text);
        if (c.clipboard)
            SetClipboardText(c.clipboard);
        // Without selectAll the selection runs from the end to the end, a caret after the last
        // letter; for "abc" that is 3, so Backspace removes "c".
        SendMessageA(edit, EM_SETSEL, c.selectAll ? 0 : std::strlen(c.text), -1);
        SendMessageA(edit, c.message, c.wParam, 0);
        EXPECT_EQ(Text(edit), c.after) << c.what;
        // A null clipboardAfter skips the clipboard check for cases that do not concern it.
        if (c.clipboardAfter) {
            EXPECT_EQ(ClipboardText(), c.clipboardAfter) << c.what;
        }
        DestroyWindow(edit);
    }
    HWND edit = Child(0, {0, 0, 300, 30}, "abc");
    // EM_SETREADONLY answers nonzero and sets ES_READONLY in the window's style, so the style bit
    // and the behaviour follow it.
    EXPECT_TRUE(SendMessageA(edit, EM_SETREADONLY, TRUE, 0));
    EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
    SendMessageA(edit, WM_CHAR, 'x', 0);
    EXPECT_EQ(Text(edit), "abc");
    EXPECT_TRUE(SendMessageA(edit, EM_SETREADONLY, FALSE, 0));
    EXPECT_FALSE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
    // The caret goes to the end first, so the letter typed after read-only is lifted lands after
    // "abc".
    SendMessageA(edit, EM_SETSEL, 3, 3);
    SendMessageA(edit, WM_CHAR, 'x', 0);
    EXPECT_EQ(Text(edit), "abcx");
}

// The line messages of a multi-line box, with the documented edges: -1 for the line of
// the caret or the selection, indexes past the text, lines past the last.
TEST_F(EditFidelityTest, LineMessagesAndTheirEdges) {
    // Lines: "ab" from 0, "cdef" from 4, "g" from 10.
    HWND edit = Child(ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL, {0, 0, 300, 100}, "ab\r\ncdef\r\ng");
    struct Case {
        const char* what;
        int selStart;  // the selection before the message
        int selEnd;
        UINT message;
        WPARAM wParam;
        LRESULT answer;
    };
    const Case cases[] = {
        {"three lines", 0, 0, EM_GETLINECOUNT, 0, 3},
        {"second line starts at 4", 0, 0, EM_LINEINDEX, 1, 4},
        {"third line starts at 10", 0, 0, EM_LINEINDEX, 2, 10},
        {"no seventh line", 0, 0, EM_LINEINDEX, 7, -1},
        {"the caret's line", 6, 6, EM_LINEINDEX, static_cast<WPARAM>(-1), 4},
        {"char 5 on line 1", 0, 0, EM_LINEFROMCHAR, 5, 1},
        {"char 10 on line 2", 0, 0, EM_LINEFROMCHAR, 10, 2},
        {"the caret's line number", 6, 6, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 1},
        {"the line where the selection starts", 1, 6, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0},
        {"length of line 1", 0, 0, EM_LINELENGTH, 5, 4},
        {"length of line 0", 0, 0, EM_LINELENGTH, 0, 2},
        {"an index past the text", 0, 0, EM_LINELENGTH, 100, 0},
        {"-1 with a caret: its line", 6, 6, EM_LINELENGTH, static_cast<WPARAM>(-1), 4},
        {"-1 with a selection: what is not selected on its lines", 1, 6, EM_LINELENGTH, static_cast<WPARAM>(-1), 3},
    };
    for (const Case& c : cases) {
        // The selection is set before every message, because the -1 cases read it.
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
        EXPECT_EQ(SendMessageA(edit, c.message, c.wParam, 0), c.answer) << c.what;
    }
    char buffer[16] = {};
    // EM_GETLINE reads the buffer's size from its first word before writing the line over it.
    WORD size = 10;
    std::memcpy(buffer, &size, sizeof(size));
    // The line is copied without a terminating zero, so only its four characters are compared.
    EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 4);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    size = 2;
    std::memcpy(buffer, &size, sizeof(size));
    // With room for two the box copies "cd" and answers 2.
    EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 2) << "as much as the buffer holds";
    std::memcpy(buffer, &size, sizeof(size));
    EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 5, reinterpret_cast<LPARAM>(buffer)), 0) << "no such line";

    HWND single = Child(0, {0, 110, 300, 140}, "hello");
    EXPECT_EQ(SendMessageA(single, EM_GETLINECOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(single, EM_LINEINDEX, 0, 0), 0);
    // A single-line box answers the length of its only line for any index, here 5.
    EXPECT_EQ(SendMessageA(single, EM_LINELENGTH, 3, 0), 5);
    EXPECT_EQ(SendMessageA(single, EM_LINEFROMCHAR, 3, 0), 0);
    // A single-line box asks for characters, selection and arrows from a dialog.
    EXPECT_EQ(SendMessageA(single, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
    HWND empty = Child(ES_MULTILINE, {0, 150, 300, 250});
    // An empty multi-line box still counts one line, of length 0.
    EXPECT_EQ(SendMessageA(empty, EM_GETLINECOUNT, 0, 0), 1) << "an empty box has one line";
    EXPECT_EQ(SendMessageA(empty, EM_LINELENGTH, 0, 0), 0);
}

// Taking the focus is told to the parent as EN_SETFOCUS, after the box's WM_SETFOCUS.
TEST_F(EditFidelityTest, TakingTheFocusIsToldToTheParent) {
    HWND edit = Child(0, {0, 0, 200, 30}, "text");
    // The focus starts on the parent, so SetFocus on the box makes a full change of focus.
    SetFocus(m_parent);
    Pump();
    MessageSpy spy;
    spy.Watch(edit);
    spy.Watch(m_parent);
    // Cleared so CodesFrom at the end sees only the notices from this change.
    s_notices.clear();
    SetFocus(edit);
    // The parent loses the focus, then the box gains it, then the parent is told with the box's id
    // and handle.
    const std::vector<ExpectedMessage> expected = {
        {WM_KILLFOCUS, kSpySent, std::nullopt, std::nullopt, m_parent},
        {WM_SETFOCUS, kSpySent, std::nullopt, std::nullopt, edit},
        {WM_COMMAND, kSpySent, MAKEWPARAM(kId, EN_SETFOCUS), reinterpret_cast<LPARAM>(edit), m_parent},
    };
    std::vector<user::SpyMessage> got;
    // The spy records every message to both windows; only the three that make up the focus
    // sequence are compared.
    for (const user::SpyMessage& m : spy.Messages())
        if (m.message == WM_KILLFOCUS || m.message == WM_SETFOCUS || m.message == WM_COMMAND)
            got.push_back(m);
    // CompareMessages must report an empty difference for the sequence to match.
    EXPECT_EQ(user::CompareMessages(got, expected), "");
    EXPECT_EQ(CodesFrom(kId), std::vector<UINT>{EN_SETFOCUS});
}

// Each change the user makes is told as EN_UPDATE then EN_CHANGE; a key that changes
// nothing is told nothing. A program may still change a read-only or a number box.
TEST_F(EditFidelityTest, ChangesAreToldUpdateFirstAndKeysThatChangeNothingAreNot) {
    struct Case {
        const char* what;
        DWORD style;
        int selStart;
        int selEnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* after;
        // 0xFFFFFFFF cannot be a real packed selection of a three-letter box, so it marks "not
        // checked".
        DWORD selAfter;  // MAKELONG of the selection after, or 0xFFFFFFFF: not checked
        std::vector<UINT> codes;
    };
    // A change is notified as EN_UPDATE then EN_CHANGE, in that order.
    const std::vector<UINT> changed = {EN_UPDATE, EN_CHANGE};
    const LPARAM inserted = reinterpret_cast<LPARAM>("12");
    // Every box starts with "abc". Typing at 1 gives "axbc" with the caret at 2. Moving keys,
    // deleting where nothing is and WM_CLEAR without a selection notify nothing, while a program
    // replacing in a read-only or a number box is still notified.
    const Case cases[] = {
        {"typing", 0, 1, 1, WM_CHAR, 'x', 0, "axbc", MAKELONG(2, 2), changed},
        {"Delete", 0, 0, 0, WM_KEYDOWN, VK_DELETE, 0, "bc", MAKELONG(0, 0), changed},
        {"Delete at the end", 0, 3, 3, WM_KEYDOWN, VK_DELETE, 0, "abc", MAKELONG(3, 3), {}},
        {"Delete in a read-only box", ES_READONLY, 0, 0, WM_KEYDOWN, VK_DELETE, 0, "abc", MAKELONG(0, 0), {}},
        {"Backspace at the start", 0, 0, 0, WM_CHAR, VK_BACK, 0, "abc", MAKELONG(0, 0), {}},
        {"WM_CLEAR without a selection", 0, 1, 1, WM_CLEAR, 0, 0, "abc", MAKELONG(1, 1), {}},
        {"End", 0, 0, 0, WM_KEYDOWN, VK_END, 0, "abc", MAKELONG(3, 3), {}},
        {"Home", 0, 2, 2, WM_KEYDOWN, VK_HOME, 0, "abc", MAKELONG(0, 0), {}},
        {"Right", 0, 0, 0, WM_KEYDOWN, VK_RIGHT, 0, "abc", MAKELONG(1, 1), {}},
        {"Left at the start", 0, 0, 0, WM_KEYDOWN, VK_LEFT, 0, "abc", MAKELONG(0, 0), {}},
        {"EM_SETSEL", 0, 0, 0, EM_SETSEL, 1, 2, "abc", MAKELONG(1, 2), {}},
        {"a program replaces in a read-only box", ES_READONLY, 1, 2, EM_REPLACESEL, FALSE, inserted, "a12c",
         0xFFFFFFFF, changed},
        {"a program sets letters in a number box", ES_NUMBER, 0, 3, EM_REPLACESEL, FALSE,
         reinterpret_cast<LPARAM>("xy"), "xy", 0xFFFFFFFF, changed},
    };
    for (const Case& c : cases) {
        HWND edit = Child(c.style, {0, 0, 300, 30}, "abc");
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
        s_notices.clear();
        SendMessageA(edit, c.message, c.wParam, c.lParam);
        EXPECT_EQ(Text(edit), c.after) << c.what;
        // Cases replacing text by program skip the selection check.
        if (c.selAfter != 0xFFFFFFFF) {
            EXPECT_EQ(static_cast<DWORD>(SendMessageA(edit, EM_GETSEL, 0, 0)), c.selAfter) << c.what;
        }
        // The vector comparison checks the order of the codes as well as their number.
        EXPECT_EQ(CodesFrom(kId), c.codes) << c.what << ": " << Describe(s_notices);
        DestroyWindow(edit);
    }
}

// WM_GETTEXT copies as much as the buffer holds with its terminating zero and answers the
// characters copied; a buffer of no size is left alone.
TEST_F(EditFidelityTest, GetTextCopiesWhatTheBufferHolds) {
    for (DWORD style : {DWORD{0}, DWORD{ES_MULTILINE}}) {
        HWND edit = Child(style, {0, 0, 200, 60}, "Text Text");
        struct Case {
            WPARAM size;
            LRESULT answer;
            const char* copied;
        };
        // Size 0 leaves the buffer as it was and answers 0; size 1 writes only the zero; size 5
        // gives four characters and the zero; 32 gives all nine characters of "Text Text".
        for (const Case& c : {Case{0, 0, "untouched"}, Case{1, 0, ""}, Case{5, 4, "Text"}, Case{32, 9, "Text Text"}}) {
            char buffer[32] = "untouched";
            EXPECT_EQ(SendMessageA(edit, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.answer)
                << "style " << style << " size " << c.size;
            EXPECT_STREQ(buffer, c.copied) << "style " << style << " size " << c.size;
        }
        DestroyWindow(edit);
    }
}

// Answers 0 for any call; its address is what the steps below set and read back.
int CALLBACK NoBreaks(LPSTR, int, int, int) { return 0; }

TEST_F(EditFidelityTest, SettingAWordBreakProcedureAnswersTrue) {
    HWND edit = Child(ES_MULTILINE, {0, 0, 100, 100});
    struct Step {
        UINT message;
        EDITWORDBREAKPROCA proc;
        LRESULT answer;
    };
    // No procedure reads back as 0; setting one answers TRUE and reading returns its address;
    // setting null also answers TRUE and reading gives 0 again.
    const Step steps[] = {
        {EM_GETWORDBREAKPROC, nullptr, 0},
        {EM_SETWORDBREAKPROC, &NoBreaks, TRUE},
        {EM_GETWORDBREAKPROC, nullptr, reinterpret_cast<LRESULT>(&NoBreaks)},
        {EM_SETWORDBREAKPROC, nullptr, TRUE},
        {EM_GETWORDBREAKPROC, nullptr, 0},
    };
    // The procedure goes in lParam with wParam 0, and the message name labels a failure.
    for (const Step& step : steps)
        EXPECT_EQ(SendMessageA(edit, step.message, 0, reinterpret_cast<LPARAM>(step.proc)), step.answer)
            << user::MessageName(step.message);
}

TEST_F(EditFidelityTest, CharFromPosSwitchesAtTheMiddleOfTheCharacter) {
    for (DWORD align : {DWORD{ES_LEFT}, DWORD{ES_RIGHT}, DWORD{ES_CENTER}}) {
        HWND edit = Child(align, {0, 0, 200, 30}, "aa");
        // EM_POSFROMCHAR packs x in the low word and y in the high word; both are read as signed
        // shorts so negative positions stay negative.
        LRESULT first = SendMessageA(edit, EM_POSFROMCHAR, 0, 0);
        LRESULT second = SendMessageA(edit, EM_POSFROMCHAR, 1, 0);
        int lo = static_cast<short>(LOWORD(first));
        int hi = static_cast<short>(LOWORD(second));
        int y = static_cast<short>(HIWORD(first));
        // An assertion, since the scan below needs the second character to the right of the first.
        ASSERT_LT(lo, hi) << "align " << align;
        // The first x that belongs to the second character, rounded up. With lo 2 and hi 8 it is 2
        // + 7 / 2 = 5, so x from 2 to 4 gives character 0 and x from 5 to 8 gives character 1.
        int middle = lo + (hi - lo + 1) / 2;
        for (int x = lo; x <= hi; ++x) {
            // Each x is asked on the same line as the characters, using their y.
            LRESULT hit = SendMessageA(edit, EM_CHARFROMPOS, 0, MAKELPARAM(x, y));
            EXPECT_EQ(LOWORD(hit), x < middle ? 0 : 1) << "align " << align << " x " << x;
        }
        DestroyWindow(edit);
    }
}

TEST_F(EditFidelityTest, PositionsOnEveryLineIncludeTheHorizontalScroll) {
    // The height of one line, so the box can be sized in whole lines.
    int line = FontHeight(nullptr);
    std::string text = std::string(20, 'w') + "\r\n\r\n";
    // 1000 pixels wide so the letters' width is measured with no scrolling.
    HWND edit = Child(ES_MULTILINE | ES_AUTOHSCROLL, {0, 0, 1000, 5 * line}, text.c_str());
    // The width of one "w", from the difference of the first two positions.
    int w = static_cast<short>(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, 1, 0))) -
            static_cast<short>(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, 0, 0)));
    ASSERT_GT(w, 0);
    SetWindowPos(edit, nullptr, 0, 0, 15 * w, 5 * line, SWP_NOMOVE | SWP_NOZORDER);
    // Index 40 lies past the 24 characters and is cut to the end; the caret then goes to 20, the
    // end of the letters, and EM_SCROLLCARET brings it into view by scrolling right.
    SendMessageA(edit, EM_SETSEL, 40, 40);
    SendMessageA(edit, EM_SETSEL, 20, 20);
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    int x20 = static_cast<short>(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, 20, 0)));
    int x22 = static_cast<short>(LOWORD(SendMessageA(edit, EM_POSFROMCHAR, 22, 0)));
    EXPECT_LT(x22, 0) << "the box is scrolled to the right";
    // With the box scrolled by s, x20 is 20w - s and x22 is -s, so they differ by the twenty
    // letters however far it scrolled.
    EXPECT_EQ(x22, x20 - 20 * w);
}

TEST_F(EditFidelityTest, ABorderIsDrawnInsideTheClientArea) {
    // A one-pixel bordered box keeps its whole one-pixel client area, so the border takes none of
    // it, and it keeps all 22 characters it cannot show.
    HWND single = Child(WS_BORDER, {0, 0, 1, 1}, kLong);
    RECT client = Client(single);
    EXPECT_EQ(client.right, 1);
    EXPECT_EQ(client.bottom, 1);
    EXPECT_EQ(Length(single), 22) << "a box too small for its text keeps it";
    HWND multi = Child(ES_MULTILINE, {0, 0, 1, 1}, kLong);
    client = Client(multi);
    EXPECT_EQ(client.right, 1);
    EXPECT_EQ(client.bottom, 1);
    EXPECT_EQ(Length(multi), 22);
}

TEST_F(EditFidelityTest, MarginsAreSetSideBySideAndComeFromTheFont) {
    // The margin a box takes from the font is half the font's average character width.
    const int fontMargin = FontMetrics(GuiFont()).tmAveCharWidth / 2;
    ASSERT_GT(fontMargin, 0);
    HWND edit = Child(WS_BORDER, {0, 0, 200, 30});
    struct Step {
        const char* what;
        WPARAM flags;
        LPARAM margins;
        int left, right;
    };
    // Each step changes only the sides its flags name: setting the right keeps the left at 10 from
    // the step before. EC_USEFONTINFO on both sides reads back as the font's margin.
    const Step steps[] = {
        {"left only", EC_LEFTMARGIN, MAKELONG(10, 0), 10, 0},
        {"right only", EC_RIGHTMARGIN, MAKELONG(0, 10), 10, 10},
        {"the font's on both sides", EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(EC_USEFONTINFO, EC_USEFONTINFO), 0, 0},
    };
    // The font is set first because EC_USEFONTINFO reads it, and both margins are zeroed so the
    // steps start from (0,0).
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
    SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    for (const Step& step : steps) {
        SendMessageA(edit, EM_SETMARGINS, step.flags, step.margins);
        LRESULT margins = SendMessageA(edit, EM_GETMARGINS, 0, 0);
        bool fromFont = LOWORD(step.margins) == EC_USEFONTINFO;
        EXPECT_EQ(LOWORD(margins), fromFont ? fontMargin : step.left) << step.what;
        EXPECT_EQ(HIWORD(margins), fromFont ? fontMargin : step.right) << step.what;
    }

    // A top-level box, 5000 pixels wide, with no parent.
    HWND wide = CreateWindowExA(0, WC_EDIT, "", WS_POPUP, 0, 0, 5000, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(SendMessageA(wide, EM_GETMARGINS, 0, 0), 0) << "a new box has no margins";
    SendMessageA(wide, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
    SendMessageA(wide, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(1, 5));
    // Setting the font again replaces the margins of 1 and 5 with the font's own.
    SendMessageA(wide, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
    EXPECT_EQ(SendMessageA(wide, EM_GETMARGINS, 0, 0), MAKELONG(fontMargin, fontMargin))
        << "WM_SETFONT gives back the font's margins";
    // A 40-pixel Arial font, whose average width differs from the GUI font's, so its margins
    // differ too.
    HFONT big = CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SendMessageA(wide, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
    EXPECT_NE(SendMessageA(wide, EM_GETMARGINS, 0, 0), MAKELONG(fontMargin, fontMargin))
        << "a bigger font has other margins";
    DestroyWindow(wide);
    // The font is deleted only after the box that used it is gone.
    DeleteObject(big);

    // Margins set again with the same values leave a rectangle the program set alone.
    HWND multi = Child(ES_MULTILINE, {0, 0, 200, 200});
    SendMessageA(multi, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(10, 10));
    // The program's own format rectangle, which margins set again with the same values must leave
    // alone.
    RECT asked{1, 1, 99, 99};
    SendMessageA(multi, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&asked));
    RECT before = FormatRect(multi);
    SendMessageA(multi, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(10, 10));
    RECT after = FormatRect(multi);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
}

TEST_F(EditFidelityTest, TheFormatRectangleKeepsClearOfTheBorderWhenThereIsRoom) {
    // One line's height and the border's step inward, b, are the units the expected rectangles
    // use.
    const int h = FontHeight(nullptr);
    const int b = GetSystemMetrics(SM_CYBORDER) + 1;
    struct Case {
        const char* what;
        DWORD style;
        int clientHeight;
        RECT expected;  // from the client's left, top, right and the rectangle's height
    };
    const int width = 200;
    // With h of 16 and b of 2, a bordered single line with a 20-pixel client gets left 2, top 2,
    // right 198 and height 16; with 19 pixels it still moves in 2 at the sides but starts at the
    // top. A box lower than a line gets the whole client height.
    const Case cases[] = {
        {"single line", 0, h + 10, {0, 0, width, h}},
        {"multi-line", ES_MULTILINE, h + 10, {0, 0, width, h + 10}},
        {"bordered single line with room", WS_BORDER, h + 2 * b, {b, b, width - b, h}},
        {"bordered multi-line with room", WS_BORDER | ES_MULTILINE, h + 10, {b, b, width - b, h + 10 - 2 * b}},
        {"bordered single line without room", WS_BORDER, h + 2 * b - 1, {b, 0, width - b, h}},
        {"bordered multi-line without room", WS_BORDER | ES_MULTILINE, h + 2 * b - 1, {b, 0, width - b, h + 2 * b - 1}},
        {"single line lower than a line", 0, h - 1, {0, 0, width, h - 1}},
    };
    for (const Case& c : cases) {
        // The border takes nothing from the client area, so the window height given is also the
        // client height.
        HWND edit = Child(c.style, {0, 0, width, c.clientHeight});
        RECT r = FormatRect(edit);
        EXPECT_EQ(r.left, c.expected.left) << c.what;
        EXPECT_EQ(r.top, c.expected.top) << c.what;
        EXPECT_EQ(r.right, c.expected.right) << c.what;
        // expected.bottom holds a height, compared with the rectangle's height rather than its
        // bottom edge.
        EXPECT_EQ(r.bottom - r.top, c.expected.bottom) << c.what;
        DestroyWindow(edit);
    }
}

TEST_F(EditFidelityTest, SetRectIgnoresRectanglesTooNarrowOrTooShort) {
    // Rectangles that are empty, too narrow, too short or both; each one sent must leave the
    // format rectangle as it was.
    const RECT refused[] = {{0, 0, 0, 0},   {0, 0, 10, 10},   {1, 1, 10, 10}, {1, 1, 10, 250},
                            {1, 1, 250, 10}, {1, 1, 10, 1000}, {1, 1, 1000, 10}};
    for (DWORD exStyle : {DWORD{0}, DWORD{WS_EX_CLIENTEDGE}}) {
        // Four hundred letters give the box enough text to wrap into several lines.
        std::string text(400, 'x');
        HWND edit = Child(ES_MULTILINE, {0, 0, 300, 200}, text.c_str(), exStyle);
        RECT before = FormatRect(edit);
        for (const RECT& asked : refused) {
            SendMessageA(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&asked));
            RECT now = FormatRect(edit);
            // The rectangle is compared whole after each refused one, so none of them changes any
            // side.
            EXPECT_TRUE(::EqualRect(&now, &before)) << "asked " << asked.left << "," << asked.top << "," << asked.right
                                                  << "," << asked.bottom;
        }
        // A rectangle big in both directions is taken, so the width grows past the one before.
        RECT large{1, 1, 1000, 1000};
        SendMessageA(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&large));
        RECT now = FormatRect(edit);
        EXPECT_GT(now.right - now.left, before.right - before.left) << "a large rectangle is taken";
        DestroyWindow(edit);
    }
}

TEST_F(EditFidelityTest, ScrollingDownWithNothingBelowAnswersZero) {
    // Two lines fit easily in 200 pixels, so neither a page nor a line down has anywhere to go.
    HWND edit = Child(ES_MULTILINE, {0, 0, 200, 200}, "one\r\ntwo");
    EXPECT_EQ(SendMessageA(edit, EM_SCROLL, SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(SendMessageA(edit, EM_SCROLL, SB_LINEDOWN, 0), 0);
}

// A class over the edit that asks the box questions before it is made.
struct EarlyAnswers {
    // Starts as a non-empty rectangle, so an EM_GETRECT that wrote nothing would fail the
    // emptiness check.
    RECT nccreateRect{1, 1, 1, 1};
    RECT createRect{1, 1, 1, 1};
    LRESULT setSel = 0;
    LRESULT lineScroll = 0;
    LRESULT size = 0;
};
// Global because the window procedure below has no way to reach the test's locals.
EarlyAnswers g_early;
// The class's own edit procedure, copied from the class info; it must be set before any box of the
// new class is created.
WNDPROC g_editProc = nullptr;

// On WM_NCCREATE the edit procedure handles the message first, then is asked for its rectangle and
// sent a WM_SIZE, and its WM_NCCREATE answer is returned so creation goes on. On WM_CREATE the
// questions come before WM_CREATE itself reaches the edit procedure.
LRESULT CALLBACK EarlyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        LRESULT r = CallWindowProcA(g_editProc, hwnd, msg, wParam, lParam);
        CallWindowProcA(g_editProc, hwnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&g_early.nccreateRect));
        g_early.size = CallWindowProcA(g_editProc, hwnd, WM_SIZE, 0, 0x00100010);
        return r;
    }
    if (msg == WM_CREATE) {
        CallWindowProcA(g_editProc, hwnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&g_early.createRect));
        g_early.setSel = CallWindowProcA(g_editProc, hwnd, EM_SETSEL, 0, 0);
        g_early.lineScroll = CallWindowProcA(g_editProc, hwnd, EM_LINESCROLL, 1, 1);
    }
    // Every message, including WM_CREATE after its questions, ends in the edit procedure.
    return CallWindowProcA(g_editProc, hwnd, msg, wParam, lParam);
}

TEST_F(EditFidelityTest, BeforeItIsCreatedTheBoxHasNoRectangleButAnswers) {
    WNDCLASSA edit{};
    // The test stops here if the edit class cannot be read, since its procedure is needed below.
    ASSERT_TRUE(GetClassInfoA(nullptr, WC_EDIT, &edit));
    g_editProc = edit.lpfnWndProc;
    // A copy of the edit class under a new name, with its procedure swapped for EarlyProc.
    WNDCLASSA early = edit;
    early.lpfnWndProc = EarlyProc;
    early.lpszClassName = "CorvaleEarlyEdit";
    // Without CS_GLOBALCLASS the new class is registered for this program only.
    early.style &= ~CS_GLOBALCLASS;
    RegisterClassA(&early);
    // Reset before creation so answers from an earlier run cannot pass the checks.
    g_early = EarlyAnswers{};
    HWND box = CreateWindowExA(0, "CorvaleEarlyEdit", "text", WS_CHILD | ES_MULTILINE, 0, 0, 100, 100, m_parent,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    // Both rectangles asked before creation finished read back empty.
    EXPECT_TRUE(::IsRectEmpty(&g_early.nccreateRect));
    EXPECT_EQ(g_early.nccreateRect.right, 0);
    EXPECT_TRUE(::IsRectEmpty(&g_early.createRect));
    EXPECT_EQ(g_early.createRect.bottom, 0);
    // EM_SETSEL, EM_LINESCROLL and WM_SIZE all answer 1 at that early stage.
    EXPECT_EQ(g_early.setSel, 1);
    EXPECT_EQ(g_early.lineScroll, 1);
    EXPECT_EQ(g_early.size, 1);
    DestroyWindow(box);
    // Unregistered so the same name can be registered again.
    UnregisterClassA("CorvaleEarlyEdit", nullptr);
}

TEST_F(EditFidelityTest, LosingTheFocusToTheParentFollowsTheDocumentedSequence) {
    HWND edit = Child(0, {0, 0, 200, 30}, "text");
    SetFocus(edit);
    Pump();
    MessageSpy spy;
    spy.Watch(edit);
    spy.Watch(m_parent);
    // Painting, colours, text queries, input-method and hit-test messages are ignored, so only the
    // focus sequence is recorded.
    for (UINT noise : {WM_ERASEBKGND, WM_NCPAINT, WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC, WM_GETTEXT, WM_GETTEXTLENGTH,
                       WM_IME_SETCONTEXT, WM_IME_NOTIFY, WM_GETICON, WM_NCHITTEST})
        spy.Ignore(noise);
    SetFocus(m_parent);
    // The box loses the focus, the parent hears EN_KILLFOCUS, and only then does the parent get
    // WM_SETFOCUS.
    const std::vector<ExpectedMessage> direct = {
        {WM_KILLFOCUS, kSpySent, std::nullopt, std::nullopt, edit},
        {WM_COMMAND, kSpySent, MAKEWPARAM(kId, EN_KILLFOCUS), std::nullopt, m_parent},
        {WM_SETFOCUS, kSpySent, std::nullopt, std::nullopt, m_parent},
    };
    EXPECT_EQ(user::CompareMessages(spy.Messages(), direct), "");
    // The spy is cleared before pumping, so the first thing pumped after the change of focus is
    // the box's WM_PAINT: its redraw is queued rather than sent.
    spy.Clear();
    Pump();
    ASSERT_FALSE(spy.Messages().empty());
    EXPECT_EQ(spy.Messages()[0].message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(spy.Messages()[0].hwnd, edit);
}

TEST_F(EditFidelityTest, EnterEscapeAndTabOutsideAndInsideADialog) {
    // Outside a dialog a multi-line box takes Enter; once a dialog manager asked for the
    // keys, Enter belongs to the dialog.
    HWND child = Child(ES_MULTILINE, {0, 0, 200, 100}, "Test Text");
    // "Test Text" has nine characters; each Enter adds a two-character line break: 9, 11, then 13.
    EXPECT_EQ(SendMessageA(child, WM_CHAR, VK_RETURN, 0), 1);
    EXPECT_EQ(Length(child), 11);
    EXPECT_EQ(SendMessageA(child, WM_CHAR, VK_RETURN, 0), 1);
    EXPECT_EQ(Length(child), 13);
    EXPECT_EQ(SendMessageA(child, WM_GETDLGCODE, 0, 0), 0x8D);

    // A top-level multi-line box, which also takes Enter until it is asked for dialog codes.
    HWND top = CreateWindowExA(0, WC_EDIT, "Test Text", ES_MULTILINE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                               nullptr);
    SendMessageA(top, WM_CHAR, VK_RETURN, 0);
    EXPECT_EQ(Length(top), 11);
    // WM_GETDLGCODE with a message pointer is what switches the box into dialog mode here.
    MSG back{top, WM_KEYDOWN, VK_BACK, 0, 0, {}};
    EXPECT_EQ(SendMessageA(top, WM_GETDLGCODE, VK_BACK, reinterpret_cast<LPARAM>(&back)), 0x8D);
    SendMessageA(top, WM_CHAR, VK_RETURN, 0);
    // After dialog mode Enter adds nothing, so the length stays 11.
    EXPECT_EQ(Length(top), 11) << "in a dialog Enter is not typed";
    DestroyWindow(top);

    // What the parent hears of the keys, before and after dialog mode.
    HWND edit = Child(ES_MULTILINE, {0, 210, 200, 310});
    constexpr int kDefaultId = 4321;
    // The handler answers DM_GETDEFID with kDefaultId and DC_HASDEFID, and records the message in
    // s_parentMessages so parentHeard sees it.
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != DM_GETDEFID)
            return false;
        ControlTest::s_parentMessages.push_back(msg);
        *result = MAKELONG(kDefaultId, DC_HASDEFID);
        return true;
    };
    // Sends one key press, expects the answer 1, and keeps only the parent messages that show how
    // the dialog handled the key.
    auto parentHeard = [&](WPARAM key) {
        s_parentMessages.clear();
        s_notices.clear();
        EXPECT_EQ(SendMessageA(edit, WM_KEYDOWN, key, 0), 1) << "key " << key;
        std::vector<UINT> heard;
        for (UINT m : s_parentMessages)
            if (m == DM_GETDEFID || m == WM_NEXTDLGCTL || m == WM_CLOSE)
                heard.push_back(m);
        return heard;
    };
    // Before dialog mode Tab tells the parent nothing.
    EXPECT_EQ(parentHeard(VK_TAB), std::vector<UINT>{}) << "Tab before dialog mode";
    MSG escape{edit, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    // A WM_GETDLGCODE with an Escape message puts this box into dialog mode.
    EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, VK_ESCAPE, reinterpret_cast<LPARAM>(&escape)), 0x8D);
    EXPECT_EQ(parentHeard(VK_ESCAPE), std::vector<UINT>{}) << "Escape posts WM_CLOSE, it sends nothing";
    MSG queued{};
    // The posted WM_CLOSE is taken off the queue, which proves it was posted and keeps it from
    // being dispatched to the parent.
    EXPECT_TRUE(PeekMessageA(&queued, m_parent, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(parentHeard(VK_TAB), std::vector<UINT>{WM_NEXTDLGCTL});
    // Enter asks for the default id; with no control of that id nothing follows.
    EXPECT_EQ(parentHeard(VK_RETURN), std::vector<UINT>{DM_GETDEFID}) << "no control has the default id";
    // A push button with the default id, so Enter can now lead somewhere.
    HWND button = Create("Button", "OK", BS_PUSHBUTTON, RECT{300, 0, 360, 30}, kDefaultId);
    // The focus goes back to the box before Enter is sent again.
    SetFocus(edit);
    // With the default button present, Enter asks for the id and then moves the dialog focus.
    EXPECT_EQ(parentHeard(VK_RETURN), (std::vector<UINT>{DM_GETDEFID, WM_NEXTDLGCTL}));
    EXPECT_TRUE(s_notices.empty()) << "no command yet: " << Describe(s_notices);
    s_handler = nullptr;
    DestroyWindow(button);
    MSG drop;
    // Drops any WM_KEYDOWN still queued for the thread so it cannot reach later tests.
    while (PeekMessageA(&drop, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
    }
}

TEST_F(EditFidelityTest, TheContextMenuTakesTheFocusAndTheMouseFirst) {
    HWND edit = Child(0, {0, 0, 200, 30}, "text");
    // The parent holds the focus and the mouse capture first, so the menu has both to take away.
    SetFocus(m_parent);
    SetCapture(m_parent);
    Pump();
    std::vector<std::string> heard;
    // Records, in order, the notice of the focus arriving and the loss of capture.
    s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
        if (msg == WM_COMMAND && HIWORD(wParam) == EN_SETFOCUS)
            heard.push_back("EN_SETFOCUS");
        if (msg == WM_CAPTURECHANGED)
            heard.push_back("WM_CAPTURECHANGED");
        return false;
    };
    // Clears queued modal answers, then queues one for the popup menu so it ends without input.
    user::ResetAnswers();
    user::QueueAnswer(user::ModalKind::PopupMenu, {0, {}});
    SendMessageA(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), MAKELPARAM(60, 60));
    s_handler = nullptr;
    // The box takes the focus before the mouse capture changes.
    EXPECT_EQ(heard, (std::vector<std::string>{"EN_SETFOCUS", "WM_CAPTURECHANGED"}));
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_NE(GetCapture(), m_parent);
    // The queued answer is used up, so the menu came after the focus and capture moved.
    EXPECT_FALSE(user::HasAnswers(user::ModalKind::PopupMenu)) << "the menu was shown after";
}

TEST_F(EditFidelityTest, TheTextBlockIsTheBoxsOwnText) {
    HWND single = Child(0, {0, 0, 200, 30}, "x");
    // A single-line box answers 0 for its text block.
    EXPECT_EQ(SendMessageA(single, EM_GETHANDLE, 0, 0), 0);
    HWND edit = Child(ES_MULTILINE, {0, 40, 200, 140}, "1111+1111+1111#");
    HLOCAL block = reinterpret_cast<HLOCAL>(SendMessageA(edit, EM_GETHANDLE, 0, 0));
    ASSERT_NE(block, nullptr);
    // Locking the block gives the box's own characters, with a terminating zero.
    char* bytes = static_cast<char*>(LocalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_STREQ(bytes, "1111+1111+1111#");
    // A byte written into the locked block changes the box's text directly.
    bytes[0] = '2';
    LocalUnlock(block);
    EXPECT_EQ(Length(edit), 15);
    // The box reads the changed block, so the length stays 15 and only the first character
    // differs.
    EXPECT_EQ(Text(edit), "2111+1111+1111#") << "the box reads the block the program changed";

    // A new 16-byte moveable block holding "new text" and its zero, nine bytes in all.
    HLOCAL given = LocalAlloc(LMEM_MOVEABLE, 16);
    std::memcpy(LocalLock(given), "new text", 9);
    LocalUnlock(given);
    SendMessageA(edit, EM_SETHANDLE, reinterpret_cast<WPARAM>(given), 0);
    EXPECT_EQ(Text(edit), "new text");
    const char* longer = "a longer text than the block held at first";
    // Forty-two characters, more than the 16-byte block holds, still go in whole.
    EXPECT_EQ(SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longer)), 1);
    EXPECT_EQ(Text(edit), longer);
    // The block is asked for again rather than reusing given, and it holds the longer text.
    HLOCAL now = reinterpret_cast<HLOCAL>(SendMessageA(edit, EM_GETHANDLE, 0, 0));
    EXPECT_STREQ(static_cast<const char*>(LocalLock(now)), longer);
    LocalUnlock(now);
    // The first block is freed by the test after the box took another.
    LocalFree(block);
}

TEST_F(EditFidelityTest, TheCueBannerAnswers) {
    HWND edit = Child(0, {0, 0, 200, 30});
    // Filled with letters, so a buffer the box leaves alone is told apart from one it empties.
    WCHAR buffer[5] = {u'x', u'x', u'x', u'x', 0};
    // Without a hint the answer is FALSE and the first character becomes zero.
    EXPECT_EQ(SendMessageA(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(buffer), 5), FALSE);
    EXPECT_EQ(buffer[0], 0) << "no hint empties the buffer";
    // The hint is a wide string even though the message goes through SendMessageA.
    EXPECT_EQ(SendMessageA(edit, EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(u"Test")), TRUE);
    // A null buffer still answers TRUE once a hint is set.
    EXPECT_EQ(SendMessageA(edit, EM_GETCUEBANNER, 0, 5), TRUE) << "no buffer, but a hint";
    EXPECT_EQ(SendMessageA(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(buffer), 5), TRUE);
    EXPECT_EQ(std::u16string(buffer), u"Test");

    HWND multi = Child(ES_MULTILINE, {0, 40, 200, 140});
    WCHAR untouched[5] = {u'x', u'x', 0, 0, 0};
    // A multi-line box answers FALSE and leaves the buffer alone, and it also refuses a hint.
    EXPECT_EQ(SendMessageA(multi, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(untouched), 5), FALSE);
    EXPECT_EQ(untouched[0], u'x');
    EXPECT_EQ(SendMessageA(multi, EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(u"Test")), FALSE);
}

TEST_F(EditFidelityTest, TheInputMethodStatusReadsBackAsAWord) {
    HWND edit = CreateWindowExA(0, WC_EDIT, "", WS_POPUP, 0, 0, 100, 30, nullptr, nullptr, nullptr, nullptr);
    // A new box starts with no composition flags.
    EXPECT_EQ(SendMessageA(edit, EM_GETIMESTATUS, EMSIS_COMPOSITIONSTRING, 0), 0);
    // Each flag alone, two and three together, and none, each of which must read back exactly.
    const LPARAM flags[] = {EIMES_GETCOMPSTRATONCE,
                            EIMES_CANCELCOMPSTRONFOCUSLOST,
                            EIMES_COMPLETECOMPSTRKILLFOCUS,
                            EIMES_GETCOMPSTRATONCE | EIMES_CANCELCOMPSTRONFOCUSLOST,
                            EIMES_GETCOMPSTRATONCE | EIMES_CANCELCOMPSTRONFOCUSLOST | EIMES_COMPLETECOMPSTRKILLFOCUS,
                            0};
    for (LPARAM f : flags) {
        EXPECT_EQ(SendMessageA(edit, EM_SETIMESTATUS, EMSIS_COMPOSITIONSTRING, f), 1);
        EXPECT_EQ(SendMessageA(edit, EM_GETIMESTATUS, EMSIS_COMPOSITIONSTRING, 0), f);
    }
    // All 32 bits set read back as 0xFFFF, so only the low word is kept.
    EXPECT_EQ(SendMessageA(edit, EM_SETIMESTATUS, EMSIS_COMPOSITIONSTRING, static_cast<LPARAM>(0xFFFFFFFFu)), 1);
    EXPECT_EQ(SendMessageA(edit, EM_GETIMESTATUS, EMSIS_COMPOSITIONSTRING, 0), 0xFFFF);

    // A composed character reaches the box as a typed one, through the queue.
    MessageSpy spy;
    spy.Watch(edit);
    // Sent as WM_IME_CHAR, the character comes back as a posted WM_CHAR that only the pump
    // delivers.
    SendMessageA(edit, WM_IME_CHAR, '0', 1);
    Pump();
    const std::vector<ExpectedMessage> expected = {{WM_IME_CHAR, kSpySent, '0'}, {WM_CHAR, kSpyPosted, '0'}};
    std::vector<user::SpyMessage> got;
    for (const user::SpyMessage& m : spy.Messages())
        if (m.message == WM_IME_CHAR || m.message == WM_CHAR)
            got.push_back(m);
    EXPECT_EQ(user::CompareMessages(got, expected), "");
    // The posted WM_CHAR types the character, so the box holds "0".
    EXPECT_EQ(Text(edit), "0");
    DestroyWindow(edit);
}

// Where a single-line box of a dialog's height puts its frame and its text: WS_BORDER is
// a one-pixel frame inside the client area with the text two pixels in plus the font's
// margin; WS_EX_CLIENTEDGE is the sunken two-pixel edge around the client area.
TEST_F(EditFidelityTest, ASingleLineBoxDrawsItsFrameAndPlacesItsText) {
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const int margin = FontMetrics(GuiFont()).tmAveCharWidth / 2;
    const int b = GetSystemMetrics(SM_CYBORDER) + 1;

    // A window 240 by 24 pixels, as the client checks below expect.
    HWND bordered = Child(WS_BORDER | ES_AUTOHSCROLL, {10, 10, 250, 34}, "||||");
    SendMessageA(bordered, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), TRUE);
    // Painted now, so the pixels read next are the drawn frame and text.
    UpdateWindow(bordered);
    RECT client = Client(bordered);
    EXPECT_EQ(client.right, 240) << "the frame takes nothing from the client area";
    EXPECT_EQ(client.bottom, 24);
    HDC dc = GetDC(bordered);
    struct Probe {
        const char* what;
        POINT at;
        COLORREF color;
    };
    // 239 and 23 are the last column and row of the client area; the last probe lies just left of
    // where the text may begin.
    const Probe probes[] = {
        {"top-left corner of the frame", {0, 0}, frame},
        {"bottom-right corner of the frame", {239, 23}, frame},
        {"left edge of the frame", {0, 12}, frame},
        {"inside the frame", {1, 1}, window},
        {"between the frame and the text", {b - 1 + margin, 12}, window},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(GetPixel(dc, p.at.x, p.at.y), p.color) << p.what;
    // The first bar of "||||" starts where the format rectangle does, not before.
    int firstInk = -1;
    // Columns are scanned from the left, each top to bottom inside the frame, so firstInk is the
    // first column with any pixel not in the window colour.
    for (int x = 1; x < 40 && firstInk < 0; ++x)
        for (int y = 1; y < 23 && firstInk < 0; ++y)
            if (GetPixel(dc, x, y) != window)
                firstInk = x;
    EXPECT_GE(firstInk, b + margin) << "the text keeps its margin inside the frame";
    int topInk = -1;
    // Rows are scanned from the top, so topInk is the first row with ink.
    for (int y = 1; y < 23 && topInk < 0; ++y)
        for (int x = 1; x < 60 && topInk < 0; ++x)
            if (GetPixel(dc, x, y) != window)
                topInk = y;
    EXPECT_GE(topInk, b) << "the text keeps off the frame at the top";
    ReleaseDC(bordered, dc);
    RECT format = FormatRect(bordered);
    // The format rectangle starts b plus the font's margin from the left and b from the top; with
    // b of 2 and a margin of 3 the text starts at 5.
    EXPECT_EQ(format.left, b + margin);
    EXPECT_EQ(format.top, b);

    // A window of the same size with a sunken edge; the edge takes two pixels on each side,
    // leaving a 236 by 20 client area.
    HWND sunken = Child(ES_AUTOHSCROLL, {10, 50, 250, 74}, "text", WS_EX_CLIENTEDGE);
    SendMessageA(sunken, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), TRUE);
    UpdateWindow(sunken);
    client = Client(sunken);
    EXPECT_EQ(client.right, 236) << "the sunken edge is two pixels on each side";
    EXPECT_EQ(client.bottom, 20);
    // A window DC, since the edge lies outside the client area.
    HDC windowDc = GetWindowDC(sunken);
    const Probe edge[] = {
        {"outer top-left: shadow", {0, 0}, GetSysColor(COLOR_BTNSHADOW)},
        {"inner top-left: dark shadow", {1, 1}, GetSysColor(COLOR_3DDKSHADOW)},
        {"outer bottom-right: highlight", {239, 23}, GetSysColor(COLOR_BTNHIGHLIGHT)},
        {"inner bottom-right: light", {238, 22}, GetSysColor(COLOR_3DLIGHT)},
        {"the client area", {2, 2}, window},
    };
    for (const Probe& p : edge)
        EXPECT_EQ(GetPixel(windowDc, p.at.x, p.at.y), p.color) << p.what;
    ReleaseDC(sunken, windowDc);
    format = FormatRect(sunken);
    EXPECT_EQ(format.left, margin) << "no frame of its own inside the edge";
    // The format rectangle starts at the client area's top.
    EXPECT_EQ(format.top, 0);
}

}  // namespace
}  // namespace corvale::controls::testing
