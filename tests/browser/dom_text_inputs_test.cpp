// Text and password inputs by number and name: values, names, numbers and labels.
#include <gtest/gtest.h>

#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

class DomTextInputsTest : public DomPageTest {};

TEST_F(DomTextInputsTest, NameReachesAnyInputNumberOnlyTextFields) {
    // A checkbox and a text field share the name "q", with the checkbox first.
    Load("<input id='box' type='checkbox' name='q' value='on'><input id='text' type='text' name='q' value='hello' "
         "alt='Query'>");
    CString value = "untouched";
    // Lookup by name takes the first input of any type with that name, here the checkbox, giving
    // "on".
    EXPECT_TRUE(m_ctrl.GetInputValueByName("q", value));
    EXPECT_EQ(value, "on");
    // Numbers count text fields only, so number 0 is the text input, not the checkbox.
    EXPECT_TRUE(m_ctrl.GetInputValueByNumber(0, value));
    EXPECT_EQ(value, "hello");
    int number = 9;
    // The number found is the text field's among text fields, 0; starting from 9 shows it was
    // written.
    EXPECT_TRUE(m_ctrl.GetInputNumberByName("q", number));
    EXPECT_EQ(number, 0);
    // "box" is an id, not a name, so the number lookup fails and writes -1.
    EXPECT_FALSE(m_ctrl.GetInputNumberByName("box", number));
    EXPECT_EQ(number, -1);
    CString alt;
    EXPECT_TRUE(m_ctrl.GetInputAltTextByNumber(0, alt));
    EXPECT_EQ(alt, "Query");
    value = "untouched";
    // Number 1 is past the only text field; after both failures value still holds its preset.
    EXPECT_FALSE(m_ctrl.GetInputValueByNumber(1, value));
    EXPECT_FALSE(m_ctrl.GetInputValueByName("none", value));
    EXPECT_EQ(value, "untouched");
    // HasInputByName matches the checkbox's id "box", and names compare case by case, so "Q"
    // misses.
    EXPECT_TRUE(m_ctrl.HasInputByName("box"));
    EXPECT_FALSE(m_ctrl.HasInputByName("Q"));
}

TEST_F(DomTextInputsTest, ValuesAreWrittenAndFieldsFocused) {
    // Hidden inputs are not counted: number 1 is the password field and number 2 does not exist.
    Load("<input type='text' name='a'><input type='hidden' name='h'><input type='password' name='p'>");
    EXPECT_TRUE(m_ctrl.SetInputValueByNumber(1, "secret"));
    EXPECT_TRUE(m_ctrl.SetInputValueByName("a", "first"));
    EXPECT_FALSE(m_ctrl.SetInputValueByNumber(2, "x"));
    CString value;
    m_ctrl.GetInputValueByName("p", value);
    EXPECT_EQ(value, "secret");
    m_ctrl.GetInputValueByNumber(0, value);
    EXPECT_EQ(value, "first");
    EXPECT_TRUE(m_ctrl.SetFocusInputByNumber(1));
    // Focus by name still reaches the hidden input named "h".
    EXPECT_TRUE(m_ctrl.SetFocusInputByName("h"));
    EXPECT_FALSE(m_ctrl.SetFocusInputByNumber(5));
}

TEST_F(DomTextInputsTest, LabelsReplaceEveryTextFieldsValue) {
    // The checkbox is skipped by the labels and the numbering; the text field without a name is
    // number 1 and gets "1 ".
    Load("<input type='text' name='a' value='x'><input type='checkbox' name='c'><input type='text'>"
         "<input type='password' name='pin' value='1234'>");
    m_ctrl.LabelInputs();
    const char* expected[] = {"0 a", "1 ", "2 pin"};
    for (int i = 0; i < 3; ++i) {
        CString value;
        EXPECT_TRUE(m_ctrl.GetInputValueByNumber(i, value));
        EXPECT_EQ(value, expected[i]);
        CString name;
        m_ctrl.GetInputNameByNumber(i, name);
        // Each label is the field's number, a space and its name, as read back through
        // GetInputNameByNumber.
        EXPECT_EQ(value, [&] { CString label; label.Format("%d ", i); return label + name; }());
    }
}

TEST_F(DomTextInputsTest, InFramesFillTheFirstFrameWithAField) {
    // The left frame has no fields and the right one has one text field.
    WriteFile("left.html", "<p>nothing</p>");
    WriteFile("right.html", "<input type='text' name='who'>");
    Load("<frameset cols='50%,50%'><frame src='left.html'><frame src='right.html'></frameset>");
    // The frameset page has no inputs of its own, so the plain form fails while InFrames reaches
    // the right frame.
    EXPECT_FALSE(m_ctrl.SetInputValueByNumber(0, "x"));
    EXPECT_TRUE(m_ctrl.SetInputValueByNumberInFrames(0, "filled"));
    EXPECT_TRUE(m_ctrl.SetInputValueByNameInFrames("who", "named"));
    EXPECT_FALSE(m_ctrl.SetInputValueByNameInFrames("nobody", "x"));
    EXPECT_TRUE(m_ctrl.HasInputByNameInFrames("who"));
    // HasInputByName looks at the top page only.
    EXPECT_FALSE(m_ctrl.HasInputByName("who"));
}

}  // namespace
}  // namespace corvale::browser::testing
