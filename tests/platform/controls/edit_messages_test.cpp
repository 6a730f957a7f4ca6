// The edit control's answers and notifications as the window system documents them, in
// tables: what WM_SETTEXT reports, where the text limit holds, what WM_CHAR and
// WM_KEYDOWN return, what WM_GETDLGCODE answers, the margins and the format rectangle.
#include "platform/controls/edit.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/control_support.h"
#include "platform/core/global_memory.h"
#include "platform/user/test_answers.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// The control id every box here is created with; CodesFrom(kEditId) picks out this box's notices
// from s_notices, so it must match the id given to Create.
constexpr int kEditId = 1300;

// Adds to ControlTest a helper that makes an edit box of a chosen style; each case makes and
// destroys its own box, so no text, limit or selection carries from one case into the next.
class EditMessagesTest : public ControlTest {
protected:
    // Creates the box 200 by 100 inside the parent, always adding WS_BORDER and WS_VISIBLE, then
    // pumps and empties s_notices so that notices sent while creating it and setting its first
    // text never reach the checks that follow.
    HWND Edit(DWORD style, const char* text = "") {
        HWND edit = Create(WC_EDIT, text, style | WS_BORDER | WS_VISIBLE, RECT{10, 10, 210, 110}, kEditId);
        Pump();
        s_notices.clear();
        return edit;
    }
};

// WM_SETTEXT answers TRUE in every kind of box, but only a single-line box sends EN_UPDATE then
// EN_CHANGE; a multi-line box sends none, read-only or not, and the text is kept whole either way.
TEST_F(EditMessagesTest, SetTextReportsAChangeOnlyInASingleLineBox) {
    struct Case {
        const char* what;
        DWORD style;
        const char* text;
        // Notice codes in the order they arrive; an empty list means the box sent its parent
        // nothing for the set.
        std::vector<UINT> codes;
        // What Text reads back after the set; in the single-line case with a line break it equals
        // the input, so nothing after the break is dropped.
        const char* kept;
    };
    const Case cases[] = {
        {"single line", ES_AUTOHSCROLL, "one", {EN_UPDATE, EN_CHANGE}, "one"},
        {"single line keeps what follows a line break", ES_AUTOHSCROLL, "one\r\ntwo", {EN_UPDATE, EN_CHANGE},
         "one\r\ntwo"},
        {"multi-line", ES_MULTILINE, "one\r\ntwo", {}, "one\r\ntwo"},
        {"multi-line read-only", ES_MULTILINE | ES_READONLY, "x", {}, "x"},
    };
    for (const Case& c : cases) {
        // The box starts with the default empty text, so the set under test is the first change
        // this case sees.
        HWND edit = Edit(c.style);
        EXPECT_EQ(SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text)), TRUE) << c.what;
        EXPECT_EQ(CodesFrom(kEditId), c.codes) << c.what << ": " << Describe(s_notices);
        EXPECT_EQ(Text(edit), c.kept) << c.what;
        DestroyWindow(edit);
    }
}

// The box holds "ab", the limit is 3 and the caret sits at the end, so of "cde" only "c" fits;
// typing, EM_REPLACESEL and paste must each leave "abc" and send EN_MAXTEXT for the rest.
TEST_F(EditMessagesTest, TheTextLimitHoldsForEveryWayInAndReportsMaxText) {
    enum class Way { Typing, ReplaceSel, Paste };
    struct Case {
        const char* what;
        DWORD style;
        Way way;
    };
    const Case cases[] = {
        {"typing, single line", ES_AUTOHSCROLL, Way::Typing},
        {"EM_REPLACESEL, single line", ES_AUTOHSCROLL, Way::ReplaceSel},
        {"paste, single line", ES_AUTOHSCROLL, Way::Paste},
        {"typing, multi-line", ES_MULTILINE, Way::Typing},
        {"EM_REPLACESEL, multi-line", ES_MULTILINE, Way::ReplaceSel},
        {"paste, multi-line", ES_MULTILINE, Way::Paste},
    };
    for (const Case& c : cases) {
        HWND edit = Edit(c.style, "ab");
        // EM_SETLIMITTEXT takes the limit in wParam; reading it back at once shows it took before
        // any text goes in.
        SendMessageA(edit, EM_SETLIMITTEXT, 3, 0);
        EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 3) << c.what;
        // Caret at 2, just after "ab", with nothing selected, so the new text is appended and
        // nothing is replaced.
        SendMessageA(edit, EM_SETSEL, 2, 2);
        // Focus is set and pumped before the notices are cleared, so whatever gaining focus sends
        // is not counted with the refused text.
        SetFocus(edit);
        Pump();
        s_notices.clear();
        switch (c.way) {
        case Way::Typing:
            // One WM_CHAR per character: "c" fits, then "d" and "e" each run into the limit.
            for (char ch : std::string("cde"))
                SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(ch), 0);
            break;
        // wParam TRUE makes the replacement undoable; it has no bearing on the limit.
        case Way::ReplaceSel: SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("cde")); break;
        case Way::Paste:
            // The clipboard is filled just before the paste, so each paste case reads the same
            // three characters.
            SetClipboardText("cde");
            SendMessageA(edit, WM_PASTE, 0, 0);
            break;
        }
        EXPECT_EQ(Text(edit), "abc") << c.what;
        std::vector<UINT> codes = CodesFrom(kEditId);
        // Only that EN_MAXTEXT is among the codes is checked, not how often or in what order, so
        // the three ways may differ in count and order.
        EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(EN_MAXTEXT)), codes.end())
            << c.what << ": EN_MAXTEXT must report the refused text; got " << Describe(s_notices);
        DestroyWindow(edit);
    }
}

// A single-line box answers chars, set-selection and arrows whatever key is asked about; a
// multi-line box answers the one value 0x8D for Enter, Escape and Tab, with or without
// ES_WANTRETURN.
TEST_F(EditMessagesTest, DialogCodeWantsEveryKeyOnlyInAMultiLineBox) {
    struct Case {
        const char* what;
        DWORD style;
        WPARAM key;
        LRESULT expected;
    };
    const Case cases[] = {
        {"single line, no message", ES_AUTOHSCROLL, 0, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
        {"single line, Enter", ES_AUTOHSCROLL, VK_RETURN, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
        {"multi-line, Enter", ES_MULTILINE, VK_RETURN, 0x8D},
        {"multi-line, Escape", ES_MULTILINE, VK_ESCAPE, 0x8D},
        {"multi-line, Tab", ES_MULTILINE, VK_TAB, 0x8D},
        {"multi-line wanting Return, Enter", ES_MULTILINE | ES_WANTRETURN, VK_RETURN, 0x8D},
    };
    for (const Case& c : cases) {
        HWND edit = Edit(c.style);
        MSG msg{edit, WM_KEYDOWN, c.key, 0, 0, {}};
        // For a key, lParam points to a WM_KEYDOWN message for it, as a dialog passes it; a key of
        // 0 is the case with no message, where lParam is 0.
        LPARAM lParam = c.key ? reinterpret_cast<LPARAM>(&msg) : 0;
        EXPECT_EQ(SendMessageA(edit, WM_GETDLGCODE, c.key, lParam), c.expected) << c.what;
        DestroyWindow(edit);
    }
}

// EM_GETHANDLE answers 0 in a single-line box and, in a multi-line box, the local block holding
// its text, which EM_SETHANDLE can swap for a block the program made.
TEST_F(EditMessagesTest, AMultiLineBoxKeepsItsTextInALocalBlock) {
    HWND single = Edit(ES_AUTOHSCROLL, "one");
    EXPECT_EQ(SendMessageA(single, EM_GETHANDLE, 0, 0), 0) << "a single-line box has no block to give";

    HWND edit = Edit(ES_MULTILINE, "one\r\ntwo");
    HLOCAL block = reinterpret_cast<HLOCAL>(SendMessageA(edit, EM_GETHANDLE, 0, 0));
    ASSERT_NE(block, nullptr);
    // The block must be locked to be read; it holds the text with its CR LF as given, ended by a
    // null.
    const char* bytes = static_cast<const char*>(LocalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_STREQ(bytes, "one\r\ntwo");
    LocalUnlock(block);

    // A movable block of 16 bytes; "given" is copied with its null, 6 bytes, so the box finds a
    // null-ended string in it.
    HLOCAL mine = LocalAlloc(LMEM_MOVEABLE, 16);
    std::memcpy(LocalLock(mine), "given", 6);
    LocalUnlock(mine);
    s_notices.clear();
    // After this the box edits mine itself, and the modify flag reads false, so handing a block
    // over counts as no change by the user.
    SendMessageA(edit, EM_SETHANDLE, reinterpret_cast<WPARAM>(mine), 0);
    EXPECT_EQ(Text(edit), "given");
    EXPECT_EQ(SendMessageA(edit, EM_GETHANDLE, 0, 0), reinterpret_cast<LRESULT>(mine)) << "the box edits the block given";
    EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));
    LocalFree(block);  // the block it had before is the program's to free
}

TEST_F(EditMessagesTest, MarginsFollowTheFlagsAndTheFont) {
    HFONT font = reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // Integer division: an average width of 7 gives a margin of 3.
    int fontMargin = FontMetrics(font).tmAveCharWidth / 2;  // half the average character
    int border = GetSystemMetrics(SM_CXBORDER) + 1;         // the box draws its frame inside
    struct Case {
        const char* what;
        bool withFont;
        WPARAM flags;
        // Left margin in the low word, right in the high word; only the sides named in flags are
        // read from it.
        LPARAM margins;
        int left, right;
    };
    // In "only the left" the 30 in the high word is dropped because EC_RIGHTMARGIN is absent, so
    // the right margin stays 0; EC_USEFONTINFO gives half the average width with a font and 0
    // without one.
    const Case cases[] = {
        {"a new box without a font has none", false, 0, 0, 0, 0},
        {"a font brings its own", true, 0, 0, fontMargin, fontMargin},
        {"both set", false, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(10, 20), 10, 20},
        {"only the left", false, EC_LEFTMARGIN, MAKELONG(7, 30), 7, 0},
        {"only the right", false, EC_RIGHTMARGIN, MAKELONG(30, 9), 0, 9},
        {"no flags change nothing", false, 0, MAKELONG(5, 5), 0, 0},
        {"font information without a font gives none", false, EC_LEFTMARGIN | EC_RIGHTMARGIN,
         MAKELONG(EC_USEFONTINFO, EC_USEFONTINFO), 0, 0},
        {"font information with a font", true, EC_LEFTMARGIN | EC_RIGHTMARGIN,
         MAKELONG(EC_USEFONTINFO, EC_USEFONTINFO), fontMargin, fontMargin},
        {"font information on one side only", true, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(EC_USEFONTINFO, 12),
         fontMargin, 12},
    };
    // Each case runs in a single-line and in a multi-line box, since margins must act alike in
    // both.
    for (DWORD style : {DWORD{ES_AUTOHSCROLL}, DWORD{ES_MULTILINE}}) {
        for (const Case& c : cases) {
            HWND edit = Edit(style);
            // The font is set before EM_SETMARGINS with redraw FALSE, so the font cases see the
            // margin the font brings before any flags are applied.
            if (c.withFont)
                SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            // EM_SETMARGINS answers 0 in every case, whether or not a side changed.
            EXPECT_EQ(SendMessageA(edit, EM_SETMARGINS, c.flags, c.margins), 0) << c.what;
            // EM_GETMARGINS packs left low and right high, so the expected value is built the same
            // way.
            EXPECT_EQ(SendMessageA(edit, EM_GETMARGINS, 0, 0), MAKELONG(c.left, c.right)) << c.what;
            RECT client{}, format{};
            GetClientRect(edit, &client);
            SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
            // The format rectangle sits inside the frame and then the margins: with a client area
            // 198 wide, a border of 2 and margins 10 and 20, left is 0+2+10 = 12 and right is
            // 198-2-20 = 176.
            EXPECT_EQ(format.left, client.left + border + c.left) << c.what;
            EXPECT_EQ(format.right, client.right - border - c.right) << c.what;
            DestroyWindow(edit);
        }
    }
}

// A single-line box lays out one line of the default font from the top of the frame; a multi-line
// box takes the whole client height inside the frame at top and bottom.
TEST_F(EditMessagesTest, TheFormatRectangleTakesOneLineOrTheWholeBox) {
    HWND single = Edit(ES_AUTOHSCROLL);
    HWND multi = Edit(ES_MULTILINE);
    // Neither box is given a font, so the line height is taken with nullptr.
    int line = FontHeight(nullptr);
    int border = GetSystemMetrics(SM_CYBORDER) + 1;  // the frame the box draws inside
    RECT client{}, format{};
    // Both boxes are made with the same rectangle and border, so the single-line box's client area
    // serves for the multi-line check too and is not read again.
    GetClientRect(single, &client);
    SendMessageA(single, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(format.top, client.top + border);
    EXPECT_EQ(format.bottom - format.top, line) << "a single-line box lays out one line";
    SendMessageA(multi, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(format.top, client.top + border);
    // With a client height of 98 and a border of 2, the multi-line format rectangle is 98 - 4 = 94
    // tall.
    EXPECT_EQ(format.bottom - format.top, (client.bottom - client.top) - 2 * border)
        << "a multi-line box lays out in all of its client area inside the frame";
}

// EM_SETRECT and EM_SETRECTNP take a rectangle only in a multi-line box, and only EM_SETRECT
// leaves a region to repaint; a single-line box keeps its rectangle and repaints nothing.
// Afterwards lParam 0 and a resize each bring the rectangle back to the client area inside the
// frame.
TEST_F(EditMessagesTest, SetRectTakesARectangleOnlyInAMultiLineBox) {
    // Three lines tall at a known place, so it is neither empty nor too short and is taken exactly
    // as asked.
    RECT asked{5, 6, 150, 6 + 3 * FontHeight(nullptr)};
    struct Case {
        const char* what;
        DWORD style;
        UINT message;
        bool repaints;
        bool taken;
    };
    const Case cases[] = {
        {"EM_SETRECT, multi-line", ES_MULTILINE, EM_SETRECT, true, true},
        {"EM_SETRECTNP, multi-line", ES_MULTILINE, EM_SETRECTNP, false, true},
        {"EM_SETRECT, single line", ES_AUTOHSCROLL, EM_SETRECT, false, false},
    };
    for (const Case& c : cases) {
        HWND edit = Edit(c.style, "text");
        // Painting first leaves no update region pending, so any region seen after the set message
        // comes from it.
        UpdateWindow(edit);
        RECT before{};
        SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&before));
        EXPECT_EQ(SendMessageA(edit, c.message, 0, reinterpret_cast<LPARAM>(&asked)), 0) << c.what;
        // With a null rectangle GetUpdateRect only tells whether a region is pending.
        EXPECT_EQ(GetUpdateRect(edit, nullptr, FALSE) != FALSE, c.repaints) << c.what;
        RECT format{};
        SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        // A rectangle that is taken reads back exactly as asked, with no frame added; one that is
        // not taken leaves the rectangle the box had.
        const RECT& expected = c.taken ? asked : before;
        EXPECT_EQ(format.left, expected.left) << c.what;
        EXPECT_EQ(format.top, expected.top) << c.what;
        EXPECT_EQ(format.right, expected.right) << c.what;
        EXPECT_EQ(format.bottom, expected.bottom) << c.what;
        // No rectangle, or a new size, gives back the client area.
        SendMessageA(edit, c.message, 0, 0);
        SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        EXPECT_EQ(format.left, before.left) << c.what;
        EXPECT_EQ(format.right, before.right) << c.what;
        // The asked rectangle is set again before the resize, so the check shows the resize
        // replacing it and not the earlier reset.
        SendMessageA(edit, c.message, 0, reinterpret_cast<LPARAM>(&asked));
        // 300 by 150, keeping the position and the z-order.
        SetWindowPos(edit, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
        RECT client{};
        GetClientRect(edit, &client);
        SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        int border = GetSystemMetrics(SM_CXBORDER) + 1;  // the frame the box draws inside
        EXPECT_EQ(format.left, client.left + border) << c.what;
        EXPECT_EQ(format.right, client.right - border) << c.what;
        DestroyWindow(edit);
    }
}

// An empty, inverted, too narrow or too short rectangle is ignored: the text keeps the
// place it had.
TEST_F(EditMessagesTest, AnEmptyOrInvertedRectangleIsIgnored) {
    const int line = FontHeight(nullptr);
    struct Case {
        const char* what;
        RECT asked;
    };
    // Each rectangle has right no greater than left or bottom no greater than top; the no-width
    // one is two lines tall but has zero width, and the inverted one runs backward on both axes.
    const Case cases[] = {
        {"empty", {20, 12, 20, 12}},
        {"inverted", {60, 40, 10, 5}},
        {"no height", {5, 8, 150, 8}},
        {"no width", {30, 4, 30, 4 + 2 * line}},
    };
    for (const Case& c : cases) {
        HWND edit = Edit(ES_MULTILINE, "ab");
        RECT before{};
        SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&before));
        EXPECT_EQ(SendMessageA(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&c.asked)), 0) << c.what;
        RECT format{};
        SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        EXPECT_EQ(format.left, before.left) << c.what;
        EXPECT_EQ(format.top, before.top) << c.what;
        EXPECT_EQ(format.right, before.right) << c.what;
        EXPECT_EQ(format.bottom, before.bottom) << c.what;
        // EM_POSFROMCHAR packs x low and y high as signed 16-bit values, hence the cast to short
        // before comparing them with the kept rectangle's corner.
        LRESULT first = SendMessageA(edit, EM_POSFROMCHAR, 0, 0);
        EXPECT_EQ(static_cast<short>(LOWORD(first)), before.left) << c.what << ": the text starts where it did";
        EXPECT_EQ(static_cast<short>(HIWORD(first)), before.top) << c.what;
        // The box is painted once, with the rectangle it kept, before it is destroyed.
        UpdateWindow(edit);
        DestroyWindow(edit);
    }
}

// The box's context menu: a right click shows Undo, Cut, Copy, Paste, Delete and Select All
// (command ids the messages that do them), greyed where they would do nothing; the chosen
// command is done on the box, and the parent hears no WM_CONTEXTMENU.
TEST_F(EditMessagesTest, TheContextMenuDoesItsCommandsWhereTheyApply) {
    struct Case {
        const char* what;
        DWORD style;
        UINT command;
        const char* text;
        // For a greyed command this stays "pasted", showing nothing was cut or copied.
        const char* clipboard;  // what the clipboard holds after
    };
    // Each box holds "hello world" with "world" selected; the clipboard holds "pasted".
    const Case cases[] = {
        {"Cut", 0, WM_CUT, "hello ", "world"},
        {"Copy", 0, WM_COPY, "hello world", "world"},
        {"Paste", 0, WM_PASTE, "hello pasted", "pasted"},
        {"Delete", 0, WM_CLEAR, "hello ", "pasted"},
        {"Undo after a change", 0, WM_UNDO, "hello world", "pasted"},
        {"Cut in a read-only box is greyed", ES_READONLY, WM_CUT, "hello world", "pasted"},
        {"Paste in a read-only box is greyed", ES_READONLY, WM_PASTE, "hello world", "pasted"},
        {"Copy in a read-only box", ES_READONLY, WM_COPY, "hello world", "world"},
        {"Copy of a password is greyed", ES_PASSWORD, WM_COPY, "hello world", "pasted"},
    };
    for (const Case& c : cases) {
        HWND edit = Edit(ES_AUTOHSCROLL | c.style, "hello world");
        SetClipboardText("pasted");
        // For Undo, "!" is first appended with an undoable replace so there is a change to undo;
        // choosing Undo then brings back "hello world".
        if (c.command == WM_UNDO) {
            SendMessageA(edit, EM_SETSEL, 11, 11);
            SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("!"));
        }
        // Characters 6 to 11 are "world", the selection every menu command acts on.
        SendMessageA(edit, EM_SETSEL, 6, 11);
        // The menu's choice is queued before the click; HasAnswers being false afterwards shows
        // the menu was shown and took that answer.
        user::QueueAnswer(user::ModalKind::PopupMenu, {static_cast<INT_PTR>(c.command), {}});
        s_parentMessages.clear();
        // A full right click, button down then up, at a point inside the box, with no SetFocus
        // first; the box must still end up focused.
        SendMessageA(edit, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 5));
        SendMessageA(edit, WM_RBUTTONUP, 0, MAKELPARAM(20, 5));
        EXPECT_FALSE(user::HasAnswers(user::ModalKind::PopupMenu)) << c.what << ": the menu was shown";
        EXPECT_EQ(std::count(s_parentMessages.begin(), s_parentMessages.end(), static_cast<UINT>(WM_CONTEXTMENU)), 0)
            << c.what;
        EXPECT_EQ(GetFocus(), edit) << c.what;
        EXPECT_EQ(Text(edit), c.text) << c.what;
        EXPECT_EQ(ClipboardText(), c.clipboard) << c.what;
        DestroyWindow(edit);
    }
    // Select All, from the keyboard's request (no point): the whole text.
    HWND edit = Edit(ES_AUTOHSCROLL, "hello world");
    user::QueueAnswer(user::ModalKind::PopupMenu, {EM_SETSEL, {}});
    SendMessageA(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit), -1);
    DWORD start = 0;
    DWORD end = 0;
    // EM_GETSEL writes the start and end through the pointers in wParam and lParam.
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 11u);
}

// Margins set after EM_SETRECT move the program's rectangle inward, 4 on the left and 3 on the
// right, with no frame added as there is for the client area.
TEST_F(EditMessagesTest, MarginsMoveARectangleTheProgramSet) {
    HWND edit = Edit(ES_MULTILINE);
    RECT asked{5, 6, 150, 6 + 3 * FontHeight(nullptr)};
    SendMessageA(edit, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&asked));
    SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(4, 3));
    RECT format{};
    SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(format.left, asked.left + 4);
    EXPECT_EQ(format.right, asked.right - 3);
}

TEST_F(EditMessagesTest, AnswersAreWhatTheSystemReturnsForEachKindOfBox) {
    struct Case {
        const char* what;
        DWORD style;
        const char* text;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT expected;
    };
    // Among these: EM_UNDO with nothing to undo answers TRUE in a single-line box but FALSE in a
    // multi-line one; index 2 in "ab" is one past the last character, so EM_POSFROMCHAR gives -1;
    // ten lines leave the box room to scroll one line down, and a line up at the top still answers
    // TRUE with 0 lines scrolled.
    const Case cases[] = {
        {"WM_CHAR a letter", ES_AUTOHSCROLL, "ab", WM_CHAR, 'x', 0, 1},
        {"WM_CHAR backspace", ES_AUTOHSCROLL, "ab", WM_CHAR, VK_BACK, 0, 1},
        {"WM_CHAR in a multi-line box", ES_MULTILINE, "ab", WM_CHAR, 'x', 0, 1},
        {"WM_KEYDOWN an arrow", ES_AUTOHSCROLL, "ab", WM_KEYDOWN, VK_LEFT, 0, 0},
        {"WM_KEYDOWN Delete", ES_MULTILINE, "ab", WM_KEYDOWN, VK_DELETE, 0, 0},
        {"EM_UNDO with nothing to undo, single line", ES_AUTOHSCROLL, "ab", EM_UNDO, 0, 0, TRUE},
        {"EM_UNDO with nothing to undo, multi-line", ES_MULTILINE, "ab", EM_UNDO, 0, 0, FALSE},
        {"WM_UNDO with nothing to undo, single line", ES_AUTOHSCROLL, "ab", WM_UNDO, 0, 0, TRUE},
        {"EM_POSFROMCHAR past the last character", ES_AUTOHSCROLL, "ab", EM_POSFROMCHAR, 2, 0, -1},
        {"EM_POSFROMCHAR of an empty box", ES_MULTILINE, "", EM_POSFROMCHAR, 0, 0, -1},
        {"EM_GETFIRSTVISIBLELINE, single line not scrolled", ES_AUTOHSCROLL, "abc", EM_GETFIRSTVISIBLELINE, 0, 0, 0},
        {"EM_LINESCROLL, single line", ES_AUTOHSCROLL, "ab", EM_LINESCROLL, 0, 1, FALSE},
        {"EM_LINESCROLL, multi-line", ES_MULTILINE, "a\r\nb", EM_LINESCROLL, 0, 1, TRUE},
        {"EM_SETREADONLY", ES_AUTOHSCROLL, "", EM_SETREADONLY, TRUE, 0, TRUE},
        {"EM_GETLINECOUNT of an empty box", ES_MULTILINE, "", EM_GETLINECOUNT, 0, 0, 1},
        {"EM_LINEINDEX past the last line", ES_MULTILINE, "a\r\nb", EM_LINEINDEX, 2, 0, -1},
        // The keys a dialog may take from the box are answered 1, in every kind of box.
        {"WM_KEYDOWN Enter, single line", ES_AUTOHSCROLL, "ab", WM_KEYDOWN, VK_RETURN, 0, 1},
        {"WM_KEYDOWN Tab, single line", ES_AUTOHSCROLL, "ab", WM_KEYDOWN, VK_TAB, 0, 1},
        {"WM_KEYDOWN Escape, single line", ES_AUTOHSCROLL, "ab", WM_KEYDOWN, VK_ESCAPE, 0, 1},
        {"WM_KEYDOWN Enter, multi-line", ES_MULTILINE | ES_WANTRETURN, "ab", WM_KEYDOWN, VK_RETURN, 0, 1},
        {"WM_KEYDOWN Escape, multi-line", ES_MULTILINE, "ab", WM_KEYDOWN, VK_ESCAPE, 0, 1},
        // EM_SCROLL: the lines scrolled in the low word and TRUE in the high one; only
        // line and page requests, only in a multi-line box.
        {"EM_SCROLL a line down", ES_MULTILINE, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10", EM_SCROLL,
         SB_LINEDOWN, 0, MAKELRESULT(1, TRUE)},
        {"EM_SCROLL a line up at the top", ES_MULTILINE, "1\r\n2", EM_SCROLL, SB_LINEUP, 0, MAKELRESULT(0, TRUE)},
        {"EM_SCROLL to the top is no request", ES_MULTILINE, "1\r\n2", EM_SCROLL, SB_TOP, 0, FALSE},
        {"EM_SCROLL, single line", ES_AUTOHSCROLL, "ab", EM_SCROLL, SB_LINEDOWN, 0, FALSE},
        {"EM_SETCUEBANNER, multi-line", ES_MULTILINE, "", EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(u"Search"),
         FALSE},
    };
    // Each case gets a fresh box with its own text, so one message's effects never shift another's
    // answer.
    for (const Case& c : cases) {
        HWND edit = Edit(c.style, c.text);
        EXPECT_EQ(SendMessageA(edit, c.message, c.wParam, c.lParam), c.expected) << c.what;
        DestroyWindow(edit);
    }
}

// EM_GETCUEBANNER copies at most the given count of WCHARs, null included, so a count of 7 gives
// the six characters "Search"; with no buffer it still answers TRUE because a hint is set.
TEST_F(EditMessagesTest, TheCueBannerIsKeptAsGivenAndReadBackCutToTheBuffer) {
    HWND edit = Edit(ES_AUTOHSCROLL);
    EXPECT_EQ(SendMessageA(edit, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(u"Search the site")), TRUE);
    // 32 WCHARs hold all 15 characters and the null.
    WCHAR whole[32] = {};
    EXPECT_EQ(SendMessageA(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(whole), 32), TRUE);
    EXPECT_EQ(std::u16string(whole), u"Search the site");
    WCHAR cut[7] = {};
    EXPECT_EQ(SendMessageA(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(cut), 7), TRUE);
    EXPECT_EQ(std::u16string(cut), u"Search");
    EXPECT_EQ(SendMessageA(edit, EM_GETCUEBANNER, 0, 7), TRUE) << "no buffer, but there is a hint";
    EXPECT_EQ(Text(edit), "") << "the hint is no text of the box";
}

// A new box starts with a limit of 30000; EM_LIMITTEXT with 0 then sets the largest value its kind
// takes, which differs between single-line and multi-line boxes.
TEST_F(EditMessagesTest, LimitZeroMeansTheMostEachKindTakes) {
    struct Case {
        const char* what;
        DWORD style;
        LRESULT limit;
    };
    const Case cases[] = {
        {"single line", ES_AUTOHSCROLL, 0x7FFFFFFE},
        {"multi-line", ES_MULTILINE, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        HWND edit = Edit(c.style);
        EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 30000) << c.what;
        SendMessageA(edit, EM_LIMITTEXT, 0, 0);
        EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), c.limit) << c.what;
        DestroyWindow(edit);
    }
}

TEST_F(EditMessagesTest, GetSelAnswersMinusOneBeyondAWord) {
    HWND edit = Edit(ES_MULTILINE);
    // The limit is lifted before a 70000-character text, well over the 30000 a new box starts
    // with.
    SendMessageA(edit, EM_LIMITTEXT, 0, 0);
    std::string big(70000, 'x');
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(big.c_str()));
    SendMessageA(edit, EM_SETSEL, 10, 20);
    // 10 and 20 both fit in 16 bits, so the answer packs them, start low and end high.
    EXPECT_EQ(SendMessageA(edit, EM_GETSEL, 0, 0), MAKELONG(10, 20));
    SendMessageA(edit, EM_SETSEL, 10, 66000);
    DWORD start = 0, end = 0;
    // 66000 is over 65535 and cannot fit in the high word, so the answer is -1.
    EXPECT_EQ(SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)), -1);
    EXPECT_EQ(start, 10u) << "the out-parameters still hold the whole positions";
    EXPECT_EQ(end, 66000u);
}

// EM_GETLINE in a single-line box reads its one line even at index 3; the answer is the count of
// characters copied, 5, and only that many are compared.
TEST_F(EditMessagesTest, ASingleLineBoxReadsItsOneLineWhateverTheIndex) {
    HWND edit = Edit(ES_AUTOHSCROLL, "hello");
    char buffer[16] = {};
    WORD capacity = sizeof(buffer);
    // The buffer's first WORD must hold its size, 16, before the call; the copied line then writes
    // over it.
    std::memcpy(buffer, &capacity, sizeof(capacity));
    EXPECT_EQ(SendMessageA(edit, EM_GETLINE, 3, reinterpret_cast<LPARAM>(buffer)), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
}

// A 50 by 20 box with no border holding 200 characters; EM_GETFIRSTVISIBLELINE then answers the
// index of the first visible character, not a line, so it lands between 150 and 200 at the end and
// is 0 at the start.
TEST_F(EditMessagesTest, ASingleLineBoxNamesItsFirstVisibleCharacter) {
    HWND edit = Create(WC_EDIT, "", ES_AUTOHSCROLL | WS_VISIBLE, RECT{10, 10, 60, 30}, kEditId);
    std::string text(200, 'w');
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // Caret after the last character, and EM_SCROLLCARET scrolls it into view.
    SendMessageA(edit, EM_SETSEL, 200, 200);
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    LRESULT first = SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(first, 150) << "scrolled to the end, the first visible character is near it";
    EXPECT_LT(first, 200);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// In a single-line box EM_SETPASSWORDCHAR sets ES_PASSWORD with a character and clears it with 0;
// a multi-line box keeps answering 0 and never gains the style.
TEST_F(EditMessagesTest, PasswordCharacterSwitchesTheStyleOfASingleLineBoxOnly) {
    struct Case {
        const char* what;
        DWORD style;
        WPARAM character;
        LRESULT answer;
        bool passwordStyle;
    };
    const Case cases[] = {
        {"single line given a character", ES_AUTOHSCROLL, '#', '#', true},
        {"password box given none", ES_AUTOHSCROLL | ES_PASSWORD, 0, 0, false},
        {"multi-line box ignores it", ES_MULTILINE, '#', 0, false},
    };
    for (const Case& c : cases) {
        HWND edit = Edit(c.style, "secret");
        SendMessageA(edit, EM_SETPASSWORDCHAR, c.character, 0);
        EXPECT_EQ(SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0), c.answer) << c.what;
        EXPECT_EQ((GetWindowLongA(edit, GWL_STYLE) & ES_PASSWORD) != 0, c.passwordStyle) << c.what;
        DestroyWindow(edit);
    }
}

// ES_NUMBER drops the typed 'a', so "1a2" leaves "12", yet a paste of "x3" goes in whole.
TEST_F(EditMessagesTest, ANumberBoxRefusesTypedLettersButTakesAPaste) {
    HWND edit = Edit(ES_NUMBER | ES_AUTOHSCROLL);
    SetFocus(edit);
    for (char ch : std::string("1a2"))
        SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(ch), 0);
    EXPECT_EQ(Text(edit), "12");
    SetClipboardText("x3");
    SendMessageA(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), "12x3") << "the system lets a paste put anything in";
}

// A word-break rule that makes every comma the only place words begin after, and
// records what it was asked.
std::vector<int> g_breakCodes;
// WB_ISDELIMITER answers whether the character at current is a comma; WB_LEFT gives the start of
// the word before current; any other code moves right, to just past the next comma or to the end.
int CALLBACK BreakAtCommas(LPSTR text, int current, int length, int code) {
    g_breakCodes.push_back(code);
    if (code == WB_ISDELIMITER)
        return text[current] == ',';
    // In "alpha beta,gamma delta,epsilon" the commas are at 10 and 22; from 23 the first walk
    // stops at once, so it steps back and walks to 11.
    if (code == WB_LEFT) {
        int at = current;
        while (at > 0 && text[at - 1] != ',')
            --at;
        if (at == current && at > 0) {  // already at a word's start: the one before
            --at;
            while (at > 0 && text[at - 1] != ',')
                --at;
        }
        return at;
    }
    // Moving right from 0 stops at the comma at 10 and answers 11; from 11 it answers 23; from 23
    // no comma is left, so it answers the length, 30.
    int at = current;
    while (at < length && text[at] != ',')
        ++at;
    return at < length ? at + 1 : length;
}

TEST_F(EditMessagesTest, AWordBreakProcedureDecidesWhereWordsBeginForTheCaretAndTheWrap) {
    HWND box = Edit(ES_MULTILINE | WS_VISIBLE, "alpha beta,gamma delta,epsilon");
    // No procedure is set on a new box, so the answer is 0.
    EXPECT_EQ(SendMessageA(box, EM_GETWORDBREAKPROC, 0, 0), 0);
    SendMessageA(box, EM_SETWORDBREAKPROC, 0, reinterpret_cast<LPARAM>(&BreakAtCommas));
    EXPECT_EQ(SendMessageA(box, EM_GETWORDBREAKPROC, 0, 0), reinterpret_cast<LRESULT>(&BreakAtCommas));
    SetFocus(box);
    SendMessageA(box, EM_SETSEL, 0, 0);
    g_breakCodes.clear();
    struct Step {
        WPARAM key;
        DWORD caret;
    };
    // Ctrl+Right goes past each comma, Ctrl+Left back to the word starts the rule gives.
    const Step steps[] = {{VK_RIGHT, 11}, {VK_RIGHT, 23}, {VK_RIGHT, 30}, {VK_LEFT, 23}, {VK_LEFT, 11}};
    for (const Step& step : steps) {
        // Each press is pumped so its key messages reach the focused box before the caret is read.
        user::PressKey(static_cast<UINT>(step.key), user::kCtrl);
        Pump();
        DWORD end = 0;
        // Only the selection's end is read; with nothing selected it is the caret.
        SendMessageA(box, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(end, step.caret) << "key " << step.key;
    }
    // Both WB_RIGHT and WB_LEFT must have been asked, so the moves came from the rule and not from
    // the box's own word breaks.
    EXPECT_NE(std::find(g_breakCodes.begin(), g_breakCodes.end(), WB_RIGHT), g_breakCodes.end());
    EXPECT_NE(std::find(g_breakCodes.begin(), g_breakCodes.end(), WB_LEFT), g_breakCodes.end());

    // A box too narrow for the text wraps where the rule says words begin.
    SetWindowPos(box, nullptr, 0, 0, 130, 200, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    LRESULT lines = SendMessageA(box, EM_GETLINECOUNT, 0, 0);
    ASSERT_GE(lines, 2);
    for (LRESULT line = 1; line < lines; ++line) {
        LRESULT start = SendMessageA(box, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
        EXPECT_TRUE(start == 11 || start == 23) << "line " << line << " starts at " << start;
    }
    // The procedure is cleared before the box is destroyed, so the box is left with its default
    // rule again.
    SendMessageA(box, EM_SETWORDBREAKPROC, 0, 0);
    DestroyWindow(box);
}

}  // namespace
}  // namespace corvale::controls::testing
