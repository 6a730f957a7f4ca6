// A dialog built from a template with real controls (a multi-line edit, a check box, a
// radio group, a default button and Cancel), driven by injected keys through the dialog
// manager: Tab order, Enter, Escape and the radio button chosen on arrival behave as the
// window system documents.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/button.h"
#include "platform/user/dialog.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// 0x80 and 0x81 are the predefined class atoms a dialog template uses for buttons and edits.
constexpr WORD kButtonAtom = 0x80;
constexpr WORD kEditAtom = 0x81;
constexpr int kNotes = 10, kRemember = 11, kFast = 12, kSlow = 13;

// A template of the dialog and its items, in the plain binary form.
class DialogTemplate {
public:
    // The template is built as a WORD array: the header, then the menu word, the class word and
    // the caption. There is no font block, as DS_SETFONT is not set.
    DialogTemplate(const char* caption, short cx, short cy) {
        DLGTEMPLATE header{};
        header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
        header.cx = cx;
        header.cy = cy;
        Append(&header, sizeof(header));
        m_words.push_back(0);  // no menu
        m_words.push_back(0);  // the dialog class
        // Each char becomes one WORD, so the ASCII text used here becomes its UTF-16 form.
        Text(caption);
    }
    // Each item: padding to a DWORD, the DLGITEMTEMPLATE, 0xFFFF plus the class atom, the title,
    // then a zero creation-data word, and the header's item count goes up by one. Example: the
    // 18-byte header (9 words) plus menu and class (11) plus "Notes" and its null (17) is odd, so
    // one pad word brings the first item to word 18.
    DialogTemplate& Item(WORD atom, const char* text, int id, DWORD style, short x, short y, short cx, short cy) {
        if (m_words.size() % 2)
            m_words.push_back(0);  // items start on a DWORD
        DLGITEMTEMPLATE item{};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = static_cast<WORD>(id);
        Append(&item, sizeof(item));
        m_words.push_back(0xFFFF);
        m_words.push_back(atom);
        Text(text);
        m_words.push_back(0);  // no creation data
        // The header pointer is taken again here, because the appends above can reallocate the
        // vector.
        DLGTEMPLATE* header = reinterpret_cast<DLGTEMPLATE*>(m_words.data());
        ++header->cdit;
        return *this;
    }
    // The pointer stays valid only while this template lives and is not changed;
    // CreateDialogIndirectParamA reads it during the call.
    LPCDLGTEMPLATE Get() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data()); }

private:
    void Append(const void* data, size_t bytes) {
        size_t at = m_words.size();
        // Both template structures are 18 bytes, so halving the byte count loses nothing.
        m_words.resize(at + bytes / sizeof(WORD));
        std::memcpy(m_words.data() + at, data, bytes);
    }
    void Text(const char* text) {
        for (const char* p = text; *p; ++p)
            m_words.push_back(static_cast<WORD>(*p));
        m_words.push_back(0);
    }
    std::vector<WORD> m_words;
};

// Open and OpenWith clear it for each new dialog.
std::vector<int> g_commands;  // the ids of BN_CLICKED the dialog procedure saw

// Returning TRUE for WM_INITDIALOG lets the dialog manager give the focus to the first tab stop.
// BN_CLICKED is recorded but never ends the dialog, so OK and Cancel leave it open; everything
// else gets FALSE and the default dialog handling.
INT_PTR CALLBACK RecordingProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        g_commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// WS_GROUP on Fast starts the radio group, and WS_GROUP on OK ends it after Slow. OK is the
// default button only when withDefault is set. Sizes are in dialog units.
DialogTemplate NotesTemplate(bool withDefault) {
    DialogTemplate t("Notes", 200, 120);
    t.Item(kEditAtom, "", kNotes, ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_TABSTOP, 5, 5, 120, 40)
        .Item(kButtonAtom, "&Remember", kRemember, BS_AUTOCHECKBOX | WS_TABSTOP, 5, 50, 80, 10)
        .Item(kButtonAtom, "&Fast", kFast, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 5, 65, 50, 10)
        .Item(kButtonAtom, "&Slow", kSlow, BS_AUTORADIOBUTTON, 5, 77, 50, 10)
        .Item(kButtonAtom, "OK", IDOK, (withDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_GROUP | WS_TABSTOP, 90,
              100, 50, 14)
        .Item(kButtonAtom, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 145, 100, 50, 14);
    return t;
}

class DialogKeysTest : public ControlTest {
protected:
    // Creates a modeless dialog owned by the fixture's parent, activates it, and pumps so the
    // initial focus has settled before a test looks.
    HWND Open(bool withDefault) {
        g_commands.clear();
        DialogTemplate t = NotesTemplate(withDefault);
        m_dialog = CreateDialogIndirectParamA(nullptr, t.Get(), m_parent, RecordingProc, 0);
        EXPECT_NE(m_dialog, nullptr);
        SetActiveWindow(m_dialog);
        PumpDialog();
        return m_dialog;
    }
    // The message loop of a modeless dialog: keys go through the dialog manager first.
    void PumpDialog() {
        MSG msg;
        // At most 1000 messages per call, so a message that keeps reposting itself cannot hang the
        // test. IsDialogMessageA takes the navigation keys; the rest are translated, which makes
        // WM_CHAR from key presses, and dispatched.
        for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (IsDialogMessageA(m_dialog, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    void Key(BYTE vk, unsigned modifiers = user::kNoModifier) {
        user::PressKey(vk, modifiers);
        PumpDialog();
    }
    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
    HWND m_dialog = nullptr;
};

TEST_F(DialogKeysTest, KeysMoveThroughTheDialogAsTheDialogManagerDocuments) {
    Open(true);
    EXPECT_EQ(SendMessageA(Item(kNotes), WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS);
    MSG enter{Item(kNotes), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_EQ(SendMessageA(Item(kNotes), WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)), 0x8D)
        << "a multi-line edit wants every key, Enter included";
    ASSERT_EQ(GetFocus(), Item(kNotes)) << "the first tab stop has the focus";

    // One key with its modifiers, then the focus, edit text and running list of BN_CLICKED ids
    // expected after it.
    struct Step {
        const char* what;
        BYTE vk;
        unsigned modifiers;
        int focusId;
        const char* notes;
        std::vector<int> commands;
    };
    // The steps depend on each other's state. Example: Shift+Tab from OK lands on Slow, not Fast,
    // because the dialog manager enters a radio group at its checked button, and the Down step
    // checked Slow. Escape records IDCANCEL, but RecordingProc keeps the dialog open, so the focus
    // stays put.
    const Step steps[] = {
        {"a letter goes into the edit", 'A', user::kNoModifier, kNotes, "a", {}},
        {"Ctrl+Tab types a tab", VK_TAB, user::kCtrl, kNotes, "a\t", {}},
        {"Ctrl+Enter breaks the line", VK_RETURN, user::kCtrl, kNotes, "a\t\r\n", {}},
        {"Enter moves to the default button, which the dialog presses", VK_RETURN, user::kNoModifier, IDOK,
         "a\t\r\n", {IDOK}},
        {"Tab goes on to Cancel", VK_TAB, user::kNoModifier, IDCANCEL, "a\t\r\n", {IDOK}},
        {"Tab wraps round to the edit", VK_TAB, user::kNoModifier, kNotes, "a\t\r\n", {IDOK}},
        {"Tab moves on to the check box", VK_TAB, user::kNoModifier, kRemember, "a\t\r\n", {IDOK}},
        {"Space checks it", VK_SPACE, user::kNoModifier, kRemember, "a\t\r\n", {IDOK, kRemember}},
        {"Tab reaches the radio group and chooses its first", VK_TAB, user::kNoModifier, kFast, "a\t\r\n",
         {IDOK, kRemember, kFast}},
        {"Down chooses the next radio", VK_DOWN, user::kNoModifier, kSlow, "a\t\r\n", {IDOK, kRemember, kFast, kSlow}},
        {"Tab goes to the default button", VK_TAB, user::kNoModifier, IDOK, "a\t\r\n", {IDOK, kRemember, kFast, kSlow}},
        {"Shift+Tab goes back to the checked radio", VK_TAB, user::kShift, kSlow, "a\t\r\n",
         {IDOK, kRemember, kFast, kSlow}},
        {"Escape closes through Cancel", VK_ESCAPE, user::kNoModifier, kSlow, "a\t\r\n",
         {IDOK, kRemember, kFast, kSlow, IDCANCEL}},
    };
    for (const Step& step : steps) {
        Key(step.vk, step.modifiers);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), step.focusId) << step.what;
        EXPECT_EQ(Text(Item(kNotes)), step.notes) << step.what;
        EXPECT_EQ(g_commands, step.commands) << step.what;
    }
    // Space checked Remember; Down moved the auto radio check from Fast to Slow.
    EXPECT_EQ(SendMessageA(Item(kRemember), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(Item(kFast), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(Item(kSlow), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(DialogKeysTest, EscapeInTheEditClosesThroughCancel) {
    Open(true);
    Key(VK_ESCAPE);
    EXPECT_EQ(g_commands, std::vector<int>{IDCANCEL});
}

TEST_F(DialogKeysTest, EnterWithoutADefaultButtonLeavesTheDialogAndTheEditAlone) {
    Open(false);
    // OK is a plain push button here, so Enter has nothing to press.
    Key('A');
    Key(VK_RETURN);
    EXPECT_TRUE(g_commands.empty()) << "nothing is pressed";
    EXPECT_EQ(Text(Item(kNotes)), "a") << "and no line break goes in";
}

TEST_F(DialogKeysTest, EnterInTheEditGoesThroughTheDialogManager) {
    Open(true);
    // The spy watches the dialog, the edit and OK; only the four kinds of message below are kept,
    // and CompareMessages returns an empty string when they match the list in order.
    user::MessageSpy spy;
    spy.Watch(m_dialog);
    spy.Watch(Item(kNotes));
    spy.Watch(Item(IDOK));
    Key(VK_RETURN);
    // The edit hands the focus to the default button and posts the key after it; the
    // dialog manager takes that key from the queue and presses the button as it does for
    // Enter on a button (so the button itself never sees the key).
    std::vector<user::SpyMessage> got;
    for (const user::SpyMessage& m : spy.Messages())
        if (m.message == WM_NEXTDLGCTL || (m.message == WM_KEYDOWN && m.wParam == VK_RETURN) ||
            (m.message == WM_COMMAND && HIWORD(m.wParam) == BN_CLICKED) || m.message == WM_SETFOCUS)
            got.push_back(m);
    const std::vector<user::ExpectedMessage> expected = {
        {WM_KEYDOWN, user::kSpyPosted, VK_RETURN, std::nullopt, Item(kNotes)},
        {WM_NEXTDLGCTL, user::kSpySent, reinterpret_cast<WPARAM>(Item(IDOK)), TRUE, m_dialog},
        {WM_SETFOCUS, user::kSpySent, std::nullopt, std::nullopt, Item(IDOK)},
        {WM_COMMAND, user::kSpySent, MAKEWPARAM(IDOK, BN_CLICKED), std::nullopt, m_dialog},
    };
    EXPECT_EQ(user::CompareMessages(got, expected), "");
    EXPECT_EQ(GetFocus(), Item(IDOK));
    EXPECT_EQ(Text(Item(kNotes)), "") << "no line break goes in";

    // The press waits in the queue: the edit itself sends no command.
    SetFocus(Item(kNotes));
    PumpDialog();
    g_commands.clear();
    // Sent directly, outside the dialog's loop: the focus moves to OK at once, but the key stays
    // queued until PumpDialog passes it through IsDialogMessageA.
    SendMessageA(Item(kNotes), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(GetFocus(), Item(IDOK));
    EXPECT_TRUE(g_commands.empty());
    MSG queued{};
    // PM_NOREMOVE leaves the key for the PumpDialog that follows.
    EXPECT_TRUE(PeekMessageA(&queued, Item(IDOK), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_EQ(queued.wParam, static_cast<WPARAM>(VK_RETURN));
    PumpDialog();
    EXPECT_EQ(g_commands, std::vector<int>{IDOK});
}

TEST_F(DialogKeysTest, AnEditThatWantsReturnTakesEnter) {
    Open(true);
    // ES_WANTRETURN is added after creation, and Enter then types "\r\n" after "a" instead of
    // pressing OK.
    SetWindowLongA(Item(kNotes), GWL_STYLE, GetWindowLongA(Item(kNotes), GWL_STYLE) | ES_WANTRETURN);
    Key('A');
    Key(VK_RETURN);
    EXPECT_TRUE(g_commands.empty());
    EXPECT_EQ(Text(Item(kNotes)), "a\r\n");
}

// A dialog of edits driven by keys posted to the edit, as the window system documents:
// which keys move the focus, press a button, close the dialog or go into the text.
class DialogEditKeysTest : public DialogKeysTest {
protected:
    static constexpr int kFirst = 1000, kSecond = 1001, kThird = 1002;
    // Like Open but for any template; ThreeEditsWithoutADefaultButton reuses one template for a
    // fresh dialog per case.
    HWND OpenWith(const DialogTemplate& t) {
        g_commands.clear();
        m_dialog = CreateDialogIndirectParamA(nullptr, t.Get(), m_parent, RecordingProc, 0);
        EXPECT_NE(m_dialog, nullptr);
        SetActiveWindow(m_dialog);
        PumpDialog();
        return m_dialog;
    }
    // One edit (and its style), a default OK and Cancel.
    HWND OpenOneEdit(DWORD editStyle) {
        DialogTemplate t("Edit", 200, 120);
        t.Item(kEditAtom, "", kFirst, editStyle | WS_BORDER | WS_TABSTOP, 5, 5, 120, 40)
            .Item(kButtonAtom, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 90, 100, 50, 14)
            .Item(kButtonAtom, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 145, 100, 50, 14);
        return OpenWith(t);
    }
    // Posts the keys to the edit that has the focus, then runs the dialog's loop.
    void Post(const std::vector<std::pair<UINT, WPARAM>>& keys) {
        for (const auto& [message, key] : keys)
            PostMessageA(GetFocus(), message, key, 0);
        PumpDialog();
    }
};

TEST_F(DialogEditKeysTest, AMultiLineEditInADialog) {
    struct Case {
        const char* what;
        DWORD style;
        std::vector<std::pair<UINT, WPARAM>> keys;
        int focusId;
        std::vector<int> commands;
        const char* text;
    };
    // Each case opens a fresh dialog and destroys it afterwards. Example: in a single-line edit,
    // Enter presses OK through the dialog manager but the focus stays in the edit, unlike the
    // multi-line case, where it moves to OK.
    const Case cases[] = {
        {"Enter presses the default button", ES_MULTILINE, {{WM_KEYDOWN, VK_RETURN}}, IDOK, {IDOK}, ""},
        {"Escape alone as a character does nothing", ES_MULTILINE, {{WM_CHAR, VK_ESCAPE}}, kFirst, {}, ""},
        {"Enter alone as a character does nothing", ES_MULTILINE, {{WM_CHAR, VK_RETURN}}, kFirst, {}, ""},
        {"Tab alone as a character does nothing", ES_MULTILINE, {{WM_CHAR, VK_TAB}}, kFirst, {}, ""},
        {"Tab twice reaches Cancel", ES_MULTILINE, {{WM_KEYDOWN, VK_TAB}, {WM_KEYDOWN, VK_TAB}}, IDCANCEL, {}, ""},
        {"Tab three times comes back", ES_MULTILINE,
         {{WM_KEYDOWN, VK_TAB}, {WM_KEYDOWN, VK_TAB}, {WM_KEYDOWN, VK_TAB}}, kFirst, {}, ""},
        {"an edit wanting Enter takes the character", ES_MULTILINE | ES_WANTRETURN, {{WM_CHAR, VK_RETURN}}, kFirst,
         {}, "\r\n"},
        {"an edit wanting Enter still moves on with Tab", ES_MULTILINE | ES_WANTRETURN, {{WM_KEYDOWN, VK_TAB}},
         IDOK, {}, ""},
        {"an edit wanting Enter types no Escape or Tab", ES_MULTILINE | ES_WANTRETURN,
         {{WM_CHAR, VK_ESCAPE}, {WM_CHAR, VK_TAB}}, kFirst, {}, ""},
        {"a single-line edit: Enter presses OK", ES_AUTOHSCROLL, {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, VK_RETURN}},
         kFirst, {IDOK}, ""},
        {"a single-line edit wanting Enter: Enter presses OK", ES_AUTOHSCROLL | ES_WANTRETURN,
         {{WM_KEYDOWN, VK_RETURN}}, kFirst, {IDOK}, ""},
        {"a single-line edit: Escape presses Cancel", ES_AUTOHSCROLL, {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, VK_ESCAPE}},
         kFirst, {IDCANCEL}, ""},
    };
    for (const Case& c : cases) {
        OpenOneEdit(c.style);
        ASSERT_EQ(GetDlgCtrlID(GetFocus()), kFirst) << c.what;
        Post(c.keys);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focusId) << c.what;
        EXPECT_EQ(g_commands, c.commands) << c.what;
        EXPECT_EQ(Text(Item(kFirst)), c.text) << c.what;
        DestroyWindow(m_dialog);
    }
}

// The posted key goes through TranslateMessage in PumpDialog, which adds the '\r' character that
// the edit turns into "\r\n".
TEST_F(DialogEditKeysTest, EnterPostedToAnEditWantingItArrivesAsTheKeyThenItsCharacter) {
    OpenOneEdit(ES_MULTILINE | ES_WANTRETURN);
    HWND edit = Item(kFirst);
    user::MessageSpy spy;
    spy.Watch(edit);
    PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    PumpDialog();
    std::vector<user::SpyMessage> got;
    for (const user::SpyMessage& m : spy.Messages())
        if (m.message == WM_KEYDOWN || m.message == WM_CHAR)
            got.push_back(m);
    const std::vector<user::ExpectedMessage> expected = {{WM_KEYDOWN, user::kSpyPosted, VK_RETURN},
                                                         {WM_CHAR, user::kSpyPosted, '\r'}};
    EXPECT_EQ(user::CompareMessages(got, expected), "");
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Text(edit), "\r\n");
    EXPECT_TRUE(g_commands.empty());

    // The key alone, sent, makes no character: nothing happens.
    SetWindowTextA(edit, "");
    // A sent key is never translated, so no WM_CHAR follows and no text goes in.
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    PumpDialog();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Text(edit), "");
    DestroyWindow(m_dialog);
}

TEST_F(DialogEditKeysTest, EscapeInAMultiLineEditClosesTheDialog) {
    // A plain, a read-only and an Enter-wanting multi-line edit must all turn Escape into
    // IDCANCEL.
    for (DWORD style : {DWORD{ES_MULTILINE}, DWORD{ES_MULTILINE | ES_READONLY}, DWORD{ES_MULTILINE | ES_WANTRETURN}}) {
        OpenOneEdit(style);
        Post({{WM_KEYDOWN, VK_ESCAPE}});
        EXPECT_EQ(g_commands, std::vector<int>{IDCANCEL}) << "style " << style << ": WM_CLOSE became Cancel";
        DestroyWindow(m_dialog);
    }
}

// With no default button, Tab still moves between edits, while Enter and lone characters leave the
// focus and text as they were.
TEST_F(DialogEditKeysTest, ThreeEditsWithoutADefaultButton) {
    DialogTemplate t("Edits", 200, 120);
    t.Item(kEditAtom, "", kFirst, ES_MULTILINE | WS_BORDER | WS_TABSTOP, 5, 5, 120, 20)
        .Item(kEditAtom, "", kSecond, ES_MULTILINE | WS_BORDER | WS_TABSTOP, 5, 30, 120, 20)
        .Item(kEditAtom, "", kThird, ES_MULTILINE | WS_BORDER | WS_TABSTOP, 5, 55, 120, 20);
    struct Case {
        const char* what;
        std::vector<std::pair<UINT, WPARAM>> keys;
        int focusId;
    };
    const Case cases[] = {
        {"Tab down moves on", {{WM_KEYDOWN, VK_TAB}}, kSecond},
        {"a Tab character alone stays", {{WM_CHAR, VK_TAB}}, kFirst},
        {"Tab down and its character move on once", {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, VK_TAB}}, kSecond},
        {"Enter stays", {{WM_KEYDOWN, VK_RETURN}}, kFirst},
    };
    for (const Case& c : cases) {
        OpenWith(t);
        ASSERT_EQ(GetDlgCtrlID(GetFocus()), kFirst) << c.what;
        Post(c.keys);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.focusId) << c.what;
        EXPECT_TRUE(g_commands.empty()) << c.what;
        EXPECT_EQ(Text(Item(kFirst)), "") << c.what;
        EXPECT_EQ(Text(Item(kSecond)), "") << c.what;
        DestroyWindow(m_dialog);
    }
}

}  // namespace
}  // namespace corvale::controls::testing
