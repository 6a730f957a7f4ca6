/*
 * Tests the currency edit: a "$" in a format string stands for the currency name, and the caret
 * stays among the digits. A typed minus switches to the negative format, and the current locale
 * profile sets the separators.
 */
#include "toolkit/edits/currency_edit.h"

#include <string>

#include "platform/core/locale_api.h"
#include "tests/toolkit/edits/edit_test_support.h"

namespace {

using namespace edit_testing;

class CurrencyEditTest : public EditTest {
protected:
    void TearDown() override {
        // The US English profile is restored so a German test cannot change the separators seen by
        // later tests.
        corvale::SetLocaleProfile(corvale::EnglishUnitedStatesProfile());
        EditTest::TearDown();
    }
    void Make(COXCurrencyEdit& edit) {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &m_parent, 5));
        Focus(edit);
    }
};

TEST_F(CurrencyEditTest, TheNameTakesThePlaceOfTheDollarSign) {
    COXCurrencyEdit edit;
    Make(edit);
    ASSERT_TRUE(edit.SetCurrencyName("kr"));
    ASSERT_TRUE(edit.SetPositiveFormat("1.1 $"));
    edit.SetValue(12.5);
    EXPECT_EQ("12.50 kr", Text(edit));
    Press(VK_END);
    EXPECT_EQ(std::make_pair(5, 5), Sel(edit)) << "the caret stops before the blank and kr";
    EXPECT_FALSE(edit.SetPositiveFormat("1.1 kr")) << "no $";
    EXPECT_FALSE(edit.SetCurrencyName(""));
}

TEST_F(CurrencyEditTest, AMinusOnANegativeFormatInParentheses) {
    COXCurrencyEdit edit;
    Make(edit);
    edit.SetValue(5);
    ASSERT_TRUE(edit.SetNegativeFormat("($1.1)"));
    ASSERT_TRUE(edit.SetCurrencyName("$"));
    EXPECT_EQ("$5.00", Text(edit));
    edit.SetSel(2, 2);
    Type("-");
    // The minus is not inserted as text. It switches to the parenthesised format, and the leading
    // "(" moves the caret one place right.
    EXPECT_EQ("($5.00)", Text(edit));
    EXPECT_DOUBLE_EQ(-5, edit.GetValue());
    EXPECT_EQ(std::make_pair(3, 3), Sel(edit)) << "the caret stays on the same digit";
}

TEST_F(CurrencyEditTest, ALongNameBeforeTheNumberShiftsTheDigits) {
    COXCurrencyEdit edit;
    Make(edit);
    ASSERT_TRUE(edit.SetCurrencyName("USD"));
    ASSERT_TRUE(edit.SetPositiveFormat("$ 1.1"));
    Press(VK_HOME);
    // "USD " is four characters, so Home stops at 4, before the first digit.
    EXPECT_EQ(std::make_pair(4, 4), Sel(edit));
    Type("42");
    EXPECT_EQ("USD 42.00", Text(edit));
    EXPECT_DOUBLE_EQ(42, edit.GetValue());
}

TEST_F(CurrencyEditTest, AGermanAmountTypedAndReadBack) {
    corvale::SetLocaleProfile(corvale::GermanProfile());
    COXCurrencyEdit edit;
    Make(edit);
    Press(VK_HOME);
    Type("1234,5");
    CString text;
    edit.GetWindowText(text);
    // Find is used instead of an exact match, since only the digits and separators are fixed here
    // and not where the currency name goes.
    EXPECT_NE(-1, text.Find("1.234,50")) << std::string(text);
    EXPECT_DOUBLE_EQ(1234.5, edit.GetValue());
    m_parent.SetFocus();
    Pump();
    // The value must survive the formatting done when the focus leaves.
    EXPECT_DOUBLE_EQ(1234.5, edit.GetValue()) << "tabbing away keeps the value";
}

}  // namespace
