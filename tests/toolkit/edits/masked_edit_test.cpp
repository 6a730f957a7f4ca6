/*
 * Checks COXMaskedEdit against its masks. It covers how literals follow the locale, how
 * keystrokes, deletions and multibyte characters are accepted or refused at each mask position,
 * and how outside text is filtered into the input. It also covers the prompt symbol, auto-tab, and
 * a parent refusing validation. Each test makes a child edit with Make and inspects its text, its
 * caret and the count of beeps recorded for refused input.
 */
#include "toolkit/edits/masked_edit.h"

#include "tests/toolkit/edits/entry_test_support.h"

namespace {

using namespace entry_testing;

class MaskedEditTest : public EntryTest {
protected:
    void Make(COXMaskedEdit& edit, UINT id = 7, int top = 10) {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, CRect(10, top, 200, top + 24), &m_parent,
                                id));
    }
};

// Under the German profile, the mask's slash shows as a full stop while GetMask still returns the
// slash. The backslash makes the next number sign a literal, so raw index 0 maps to no input
// position and raw 1 maps to input 0.
TEST_F(MaskedEditTest, SeparatorsShowTheLocalesAndTheMaskKeepsItsOwn) {
    corvale::SetLocaleProfile(corvale::GermanProfile());
    COXMaskedEdit edit(_T("##/##/####"));
    Make(edit);
    EXPECT_EQ(CString("  .  .    "), TextOf(edit));
    EXPECT_EQ(CString("##/##/####"), edit.GetMask());

    COXMaskedEdit escaped(_T("\\##"));
    Make(escaped, 8, 40);
    EXPECT_EQ(CString("# "), TextOf(escaped)) << "a literal number sign and one digit";
    EXPECT_EQ(CString("\\##"), escaped.GetMask());
    EXPECT_EQ(-1, escaped.RawToInputIndex(0));
    EXPECT_EQ(0, escaped.RawToInputIndex(1));
    EXPECT_EQ(1, escaped.InputToRawIndex(0));
    EXPECT_EQ(-1, escaped.InputToRawIndex(1));
}

TEST_F(MaskedEditTest, KeystrokesFollowTheMask) {
    struct Case {
        const char* name;
        const char* mask;
        const char* data;
        bool overwrite;
        int caret;       // raw position the keystrokes start from
        UINT key;        // a WM_KEYDOWN key first, or 0
        const char* typed;
        const char* text;
        int caretAfter;
        size_t beeps;
    } cases[] = {
        {"upper case", ">", "", false, 0, 0, "a", "A", 1, 0},
        {"digit into a letter", "?", "", false, 0, 0, "1", " ", 0, 1},
        {"insert shifts right", "###", "12", false, 0, 0, "9", "912", 1, 0},
        {"insert on a full mask drops the last", "###", "123", false, 0, 0, "9", "912", 1, 0},
        {"shift of a letter onto a digit refused", "??#", "ab", false, 0, 0, "c", "ab ", 0, 1},
        {"backspace across a literal", "##-##", "1234", false, 3, 0, "\b", "13-4 ", 1, 0},
        {"delete on a literal", "##-##", "1234", false, 2, VK_DELETE, "", "12-4 ", 3, 0},
        {"overwrite replaces", "##-##", "1234", true, 0, 0, "9", "92-34", 1, 0},
        {"caret skips literals", "#-#", "", false, 0, 0, "12", "1-2", 3, 0},
        {"typing on a literal beeps", "#-#", "", false, 1, 0, "5", " - ", 2, 1},
        {"any character", "&&", "", false, 0, 0, "~\x7f", "~ ", 1, 1},
    };
    // For backspace across a literal, the caret at 3 sits just past the dash. Backspace removes
    // the 2 before it and the 3 and 4 shift left, giving 13-4 with the caret at 1. Delete on the
    // dash at 2 removes the 3 after it instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        corvale::user::ResetBeeps();
        COXMaskedEdit edit(c.mask);
        Make(edit);
        edit.SetInputData(c.data);
        edit.SetInsertMode(!c.overwrite);
        edit.SetSel(c.caret, c.caret);
        if (c.key)
            Key(edit, c.key);
        Type(edit, c.typed);
        EXPECT_EQ(CString(c.text), TextOf(edit));
        EXPECT_EQ(c.caretAfter, Caret(edit));
        EXPECT_EQ(c.beeps, Beeps());
        edit.DestroyWindow();
    }
}

// The two bytes of é fill one letter position, so the caret after both characters is at byte
// offset 3. Backspace from offset 2 removes both bytes, and a digit mask refuses the whole
// character with one beep.
TEST_F(MaskedEditTest, ACharacterOfSeveralBytesFillsOnePosition) {
    COXMaskedEdit letters(_T("??"));
    Make(letters);
    letters.SetSel(0, 0);
    Type(letters, "\xC3\xA9x");  // é, then x
    EXPECT_EQ(CString("\xC3\xA9x"), TextOf(letters));
    EXPECT_EQ(3, Caret(letters)) << "the caret is a byte offset behind both";
    EXPECT_EQ(0u, Beeps());
    letters.SetSel(2, 2);
    Type(letters, "\b");
    EXPECT_EQ(CString("x "), TextOf(letters)) << "backspace removes the whole character";

    COXMaskedEdit digits(_T("#"));
    Make(digits, 8, 40);
    digits.SetSel(0, 0);
    Type(digits, "\xC3\xA9");
    EXPECT_EQ(CString(" "), TextOf(digits));
    EXPECT_EQ(1u, Beeps());
}

// Outside text keeps only characters at input positions, so a slash where the mask has a dash is
// skipped.
TEST_F(MaskedEditTest, OutsideTextKeepsOnlyTheInputCharacters) {
    COXMaskedEdit edit(_T("##-##"));
    Make(edit);
    edit.SetWindowText(_T("12-34"));
    EXPECT_EQ(CString("1234"), edit.GetInputData());
    edit.SetWindowText(_T("56/78"));
    EXPECT_EQ(CString("5678"), edit.GetInputData()) << "a differing separator is skipped";
    EXPECT_EQ(CString("56-78"), TextOf(edit));
    // The letter in a digit position makes SetInputData report failure, yet the digits 1 and 2 are
    // kept.
    EXPECT_FALSE(edit.SetInputData(_T("1x2")));
    EXPECT_EQ(CString("12-  "), TextOf(edit)) << "what fits stays";

    // A carriage return is refused as the prompt symbol, so the space stays.
    edit.SetPromptSymbol('\r');
    EXPECT_EQ(' ', edit.GetPromptSymbol());
    edit.SetPromptSymbol('_');
    EXPECT_EQ(CString("12-__"), TextOf(edit));
    EXPECT_FALSE(edit.IsInputEmpty());
    edit.EmptyData(TRUE);
    EXPECT_TRUE(edit.IsInputEmpty());
    EXPECT_EQ(CString("__-__"), TextOf(edit));
}

// A dialog that makes its edit with CreateEx gets the same edit as one made with Create:
// the mask's prompts show at once and typing fills them.
TEST_F(MaskedEditTest, AnEditMadeWithCreateExShowsItsMaskAsOneMadeWithCreate) {
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    struct Seen {
        CString text;
        CString typed;
    };
    auto made = [&](bool bCreateEx) {
        COXMaskedEdit edit(_T("(###) ###"));
        const CRect rect(10, 10, 200, 34);
        const BOOL created = bCreateEx ? edit.CreateEx(0, "Edit", "", style, rect, &m_parent, 7)
                                       : edit.Create(style, rect, &m_parent, 7);
        EXPECT_TRUE(created) << (bCreateEx ? "CreateEx" : "Create") << " failed";
        Seen seen{TextOf(edit), CString()};
        edit.SetFocus();
        Type(edit, "12");
        seen.typed = TextOf(edit);
        edit.DestroyWindow();
        return seen;
    };
    const Seen byCreate = made(false);
    const Seen byCreateEx = made(true);
    EXPECT_EQ(byCreate.text, byCreateEx.text) << "the text shown at first: Create, then CreateEx";
    EXPECT_EQ(byCreate.typed, byCreateEx.typed) << "the text after typing 12: Create, then CreateEx";
}

// Without a mask, every character goes through and outside text is kept as given, with no beeps.
TEST_F(MaskedEditTest, WithoutAMaskItIsAPlainEdit) {
    COXMaskedEdit edit;
    Make(edit);
    edit.SetFocus();
    Type(edit, "ab1");
    EXPECT_EQ(CString("ab1"), TextOf(edit));
    EXPECT_EQ(CString("ab1"), edit.GetInputData());
    edit.SetWindowText(_T("x-y"));
    EXPECT_EQ(CString("x-y"), TextOf(edit));
    EXPECT_EQ(0u, Beeps());
}

// With auto-tab, the focus stays after the first digit and moves to the next control once the
// mask's last position is filled.
TEST_F(MaskedEditTest, AutoTabMovesTheFocusAtTheLastPosition) {
    COXMaskedEdit first(_T("##")), second(_T("##"));
    Make(first, 7, 10);
    Make(second, 8, 40);
    first.SetAutoTab(TRUE);
    first.SetFocus();
    Type(first, "1");
    EXPECT_EQ(first.m_hWnd, ::GetFocus());
    Type(first, "2");
    EXPECT_EQ(second.m_hWnd, ::GetFocus());
    EXPECT_EQ(CString("12"), TextOf(first));
}

// A parent that refuses the masked edit's input when the focus leaves it.
class RefusingParent : public CWnd {
public:
    int m_validations = 0;

protected:
    // Only the validation notification is handled: it marks the input invalid and asks for the
    // caret at 2. It returns TRUE so the notification counts as handled, and any other code is
    // passed on as unhandled.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
        auto* record = reinterpret_cast<MENMHDR*>(lParam);
        if (record->hdr.code != MASKEDEDIT_VALIDATE)
            return FALSE;
        ++m_validations;
        record->bValid = FALSE;
        record->nNewPos = 2;
        *pResult = 0;
        return TRUE;
    }
};

// Moving the focus to the other edit triggers exactly one validation. The refusal must bring the
// focus back with the caret at 2, and one beep.
TEST_F(MaskedEditTest, ARefusedValidationKeepsTheFocus) {
    RefusingParent parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Form", WS_POPUP | WS_VISIBLE, 40, 260, 300, 100, nullptr,
                                nullptr));
    COXMaskedEdit edit(_T("#-#"));
    CEdit other;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 100, 30), &parent, 7));
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 100, 60), &parent, 8));
    edit.SetFocus();
    other.SetFocus();
    Pump();
    EXPECT_EQ(1, parent.m_validations);
    EXPECT_EQ(edit.m_hWnd, ::GetFocus());
    EXPECT_EQ(2, Caret(edit));
    EXPECT_EQ(1u, Beeps());
    parent.DestroyWindow();
}

}  // namespace
