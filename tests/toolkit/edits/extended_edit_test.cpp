/*
 * Tests COXEdit, a masked edit in which '#' marks the place of the typed input and the characters
 * around it are literals shown before and after it. Each test drives the edit through the EditTest
 * helpers (Focus, Type, Press, Char, ClickAt) and reads it back with Text and Sel. Together they
 * check that the caret never settles in the literals, which masks are accepted, and how deletes,
 * the text limit and the clipboard treat the input. A second fixture builds three edits of the
 * family with Create and with CreateEx and compares what each shows.
 */
#include "toolkit/edits/extended_edit.h"

#include <string>

#include "platform/user/message_box.h"
#include "tests/toolkit/edits/edit_test_support.h"
#include "toolkit/edits/currency_edit.h"
#include "toolkit/edits/numeric_edit.h"

namespace {

using namespace edit_testing;

class ExtendedEditTest : public EditTest {};

TEST_F(ExtendedEditTest, DollarPrefixKeepsTheCaretInsideTheInput) {
    COXEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &m_parent, 5));
    // In "$#" the "$" is a left literal and '#' is the input, so typing "12" shows "$12" while
    // GetInputData holds only "12".
    ASSERT_TRUE(edit.SetMask("$#"));
    Focus(edit);
    Type("12");
    EXPECT_EQ("$12", Text(edit));
    EXPECT_EQ("12", std::string(edit.GetInputData()));
    struct Step {
        BYTE vk;
        int caret;
    } steps[] = {{VK_HOME, 1}, {VK_LEFT, 1}, {VK_RIGHT, 2}, {VK_END, 3}, {VK_UP, 2}, {VK_HOME, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "key " << int(step.vk));
        Press(step.vk);
        EXPECT_EQ(std::make_pair(step.caret, step.caret), Sel(edit));
    }
    edit.SetSel(0, 0);
    // The click at x=1 lands on the prefix, and the caret is pushed to the input's start, 1.
    ClickAt(edit, CPoint(1, 5));
    EXPECT_EQ(std::make_pair(1, 1), Sel(edit)) << "a click on the prefix goes to the input";
}

TEST_F(ExtendedEditTest, MaskLiteralsAndRefusedMasks) {
    // A doubled '#' stands for a literal '#'. So in "##$#" the left literals are "#$" and the last
    // '#' is the input. A mask with no input '#' ("", "abc", "##") is refused.
    struct Case {
        const char* mask;
        BOOL accepted;
        const char* left;
        const char* right;
    } cases[] = {
        {"##$#", TRUE, "#$", ""},
        {"#", TRUE, "", ""},
        {"# kg", TRUE, "", " kg"},
        {"$#.00", TRUE, "$", ".00"},
        {"", FALSE, "", ""},
        {"abc", FALSE, "", ""},
        {"##", FALSE, "", ""},  // only a literal '#': the old mask stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        COXEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 5));
        EXPECT_EQ(c.accepted, edit.SetMask(c.mask));
        // A refused mask leaves the fresh edit's mask, "#", with no literals.
        EXPECT_EQ(c.accepted ? std::string(c.mask) : std::string("#"), std::string(edit.GetMask()));
        EXPECT_EQ(c.left, std::string(edit.GetLeftLiterals()));
        EXPECT_EQ(c.right, std::string(edit.GetRightLiterals()));
        edit.DestroyWindow();
    }
}

TEST_F(ExtendedEditTest, AMaskSetBeforeTheWindowKeepsItsLiterals) {
    COXEdit edit;
    // The mask is set before the window exists, yet the "$" literal still shows once the edit is
    // created and typed into.
    ASSERT_TRUE(edit.SetMask("$#"));
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 5));
    Focus(edit);
    Type("7");
    EXPECT_EQ("$7", Text(edit));
    EXPECT_EQ("$#", std::string(edit.GetMask()));
}

TEST_F(ExtendedEditTest, KeystrokesOnAPrefixedInput) {
    struct Case {
        const char* name;
        std::string keys;  // characters typed; \x01 Home, \x02 End, \x03 Delete, \x04 Insert, \x05 Ctrl+A
        const char* text;
        int caret;
        size_t beeps;
    } cases[] = {
        {"backspace after the prefix", "12\x01\b", "$12", 1, 0},
        {"delete at the end", "12\x02\x03", "$12", 3, 0},
        {"delete inside", "12\x01\x03", "$2", 1, 0},
        {"backspace inside", "123\b", "$12", 3, 0},
        {"overtype replaces", "123\x01\x04" "9", "$923", 2, 0},
        {"overtype at the end beeps", "12\x04" "9", "$12", 3, 1},
        {"select all and type", "123\x05" "9", "$9", 2, 0},
    };
    // Two traces: "overtype replaces" types 123 to get "$123" with the caret at 4. Home moves it
    // to 1, Insert turns on overtype, and '9' replaces the '1', giving "$923" with the caret at 2.
    // In "select all and type" the selection covers the "$" too, yet '9' replaces only the input,
    // giving "$9". Backspace right after the prefix changes nothing and does not beep.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COXEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 5));
        ASSERT_TRUE(edit.SetMask("$#"));
        Focus(edit);
        // Beeps are cleared after focusing, so only those caused by the keys below are counted.
        corvale::user::ResetBeeps();
        for (char k : c.keys) {
            switch (k) {
            case '\x01': Press(VK_HOME); break;
            case '\x02': Press(VK_END); break;
            case '\x03': Press(VK_DELETE); break;
            case '\x04': Press(VK_INSERT); break;
            // Selecting 0 to -1 selects everything, prefix included, as Ctrl+A would.
            case '\x05': edit.SetSel(0, -1); break;
            // The cast to unsigned char keeps a byte above 127 from becoming a negative WM_CHAR
            // code.
            default: Char(edit, static_cast<unsigned char>(k));
            }
        }
        EXPECT_EQ(c.text, Text(edit));
        EXPECT_EQ(std::make_pair(c.caret, c.caret), Sel(edit));
        EXPECT_EQ(c.beeps, corvale::user::RecordedBeeps().size());
        edit.DestroyWindow();
    }
}

TEST_F(ExtendedEditTest, TextSetFromOutsideBecomesTheInput) {
    COXEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 5));
    ASSERT_TRUE(edit.SetMask("<# kg>"));
    // Text set from outside is taken as the input and wrapped in the mask's literals "<" and "
    // kg>".
    edit.SetWindowText("abc");
    EXPECT_EQ("<abc kg>", Text(edit));
    EXPECT_EQ("abc", std::string(edit.GetInputData()));
}

TEST_F(ExtendedEditTest, DeletingACarriageReturnTakesItsLineFeed) {
    COXEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, CRect(10, 10, 200, 80), &m_parent, 5));
    edit.SetWindowText("a\r\nb");
    // DeleteRange takes start and end by reference and returns the count removed. The range [1,2)
    // covers only the '\r', yet the following '\n' goes with it, so 2 characters are deleted.
    int start = 1, end = 2;
    EXPECT_EQ(2, edit.DeleteRange(start, end));
    EXPECT_EQ("ab", std::string(edit.GetInputData()));
    edit.SetWindowText("a\r\nb");
    start = 2;
    end = 3;
    EXPECT_EQ(2, edit.DeleteRange(start, end)) << "the line feed takes its carriage return";
    // A range starting on the '\n' has its start moved back to 1 so that the '\r' before it is
    // taken too.
    EXPECT_EQ(1, start);
    EXPECT_EQ("ab", std::string(edit.GetInputData()));
}

TEST_F(ExtendedEditTest, NumberStyleRefusesALetter) {
    COXEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER, CRect(10, 10, 200, 34), &m_parent, 5));
    Focus(edit);
    // ES_NUMBER drops the 'a' while the digits on either side go in.
    Type("1a2");
    EXPECT_EQ("12", Text(edit));
}

TEST_F(ExtendedEditTest, TheTextLimitUndoesALongerInput) {
    COXEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 5));
    ASSERT_TRUE(edit.SetMask("$#"));
    // The limit counts input only: "$123" is 4 characters but holds 3 input characters, so the
    // fourth key is undone.
    edit.SetLimitText(3);
    Focus(edit);
    Type("1234");
    EXPECT_EQ("$123", Text(edit));
}

TEST_F(ExtendedEditTest, CutAndPasteStayInsideTheInput) {
    COXEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 5));
    ASSERT_TRUE(edit.SetMask("$# kg"));
    edit.SetWindowText("1234");
    // The selection [0,3) covers "$12". The "$" stays in the field, but the pasted text shows the
    // clipboard got "$12": pasting it at 1 makes the input "$1234", shown after the literal "$".
    edit.SetSel(0, 3);
    edit.Cut();
    EXPECT_EQ("$34 kg", Text(edit)) << "the prefix survives a cut across it";
    edit.SetSel(1, 1);
    edit.Paste();
    EXPECT_EQ("$$1234 kg", Text(edit)) << "the cut text comes back as input";
    EXPECT_EQ("$1234", std::string(edit.GetInputData()));
}

// An edit of the family with its tooltip in view.
template <class TEdit>
class CProbedEdit : public TEdit {
public:
    // m_toolTip belongs to the edit family's base class; IsWindow tells whether its window was
    // created.
    BOOL HasToolTip() const { return ::IsWindow(this->m_toolTip.m_hWnd); }
};

// What a person sees of a freshly made edit, and what the first digit typed makes of it.
struct EditLook {
    std::string text;
    std::pair<int, int> sel;
    BOOL tip = FALSE;
    std::string typed;
};

class ExtendedEditCreationTest : public ExtendedEditTest {
protected:
    // An optional mask is set before creation. The text, the selection and whether a tooltip
    // exists are read straight after creation, and the text again after focusing and typing "5",
    // before the edit is destroyed.
    template <class TEdit>
    EditLook LookOf(bool bCreateEx, LPCTSTR pszMask = nullptr) {
        CProbedEdit<TEdit> edit;
        if (pszMask != nullptr)
            edit.SetMask(pszMask);
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
        const CRect rect(10, 10, 200, 34);
        // CreateEx is given the class name "Edit" and an empty title, so the two paths differ only
        // in the creation call.
        const BOOL created = bCreateEx ? edit.CreateEx(0, "Edit", "", style, rect, &m_parent, 5)
                                       : edit.Create(style, rect, &m_parent, 5);
        EXPECT_TRUE(created) << (bCreateEx ? "CreateEx" : "Create") << " failed";
        EditLook seen{Text(edit), Sel(edit), edit.HasToolTip(), ""};
        Focus(edit);
        Type("5");
        seen.typed = Text(edit);
        edit.DestroyWindow();
        return seen;
    }
    // Create's result is given first in each message. Both edits must have a tooltip, not just the
    // same tooltip state.
    static void ExpectSame(const EditLook& byCreate, const EditLook& byCreateEx) {
        EXPECT_EQ(byCreate.text, byCreateEx.text) << "the text shown at first: Create, then CreateEx";
        EXPECT_EQ(byCreate.sel, byCreateEx.sel) << "where the caret waits: Create, then CreateEx";
        EXPECT_TRUE(byCreate.tip) << "an edit made with Create has its tooltip";
        EXPECT_TRUE(byCreateEx.tip) << "an edit made with CreateEx has its tooltip";
        EXPECT_EQ(byCreate.typed, byCreateEx.typed) << "the text after typing 5: Create, then CreateEx";
    }
};

// A dialog that makes its edit with CreateEx (to give it an edge, say) gets the same
// edit as one made with Create: the mask's literals, the caret and the tooltip.
TEST_F(ExtendedEditCreationTest, AnEditMadeWithCreateExIsSetUpAsOneMadeWithCreate) {
    {
        SCOPED_TRACE("extended edit with a prefix and a suffix");
        ExpectSame(LookOf<COXEdit>(false, "$# kg"), LookOf<COXEdit>(true, "$# kg"));
    }
    {
        SCOPED_TRACE("numeric edit");
        ExpectSame(LookOf<COXNumericEdit>(false), LookOf<COXNumericEdit>(true));
    }
    {
        SCOPED_TRACE("currency edit");
        ExpectSame(LookOf<COXCurrencyEdit>(false), LookOf<COXCurrencyEdit>(true));
    }
}

TEST_F(ExtendedEditTest, CreatableByName) {
    // CreateObject only succeeds for a class built for dynamic creation; the object has no window,
    // so deleting it directly is all the cleanup needed.
    CObject* pObject = RUNTIME_CLASS(COXEdit)->CreateObject();
    ASSERT_NE(nullptr, pObject);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CEdit)));
    delete pObject;
}

}  // namespace
