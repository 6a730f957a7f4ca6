/*
 * Types keys into a numeric edit and sets its value under the US and German locale profiles, then
 * checks the formatted text, the caret, the beeps for refused keys and the value read back.
 * TearDown restores the US profile, so a test that switches to German leaves nothing for the next
 * one. Make creates and focuses the edit and puts the caret at the start before any key is typed.
 * The last test checks which edits follow WM_SETTINGCHANGE after the profile changes.
 */
#include "toolkit/edits/numeric_edit.h"

#include <string>

#include "platform/core/locale_api.h"
#include "tests/toolkit/edits/edit_test_support.h"

namespace {

using namespace edit_testing;

class NumericEditTest : public EditTest {
protected:
    void TearDown() override {
        corvale::SetLocaleProfile(corvale::EnglishUnitedStatesProfile());
        EditTest::TearDown();
    }
    void Make(COXNumericEdit& edit) {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &m_parent, 5));
        Focus(edit);
        edit.SetSel(0, 0);
    }
    // Types each character; '\b' is Backspace.
    void Keys(COXNumericEdit& edit, const std::string& keys) {
        // Each char goes in as an unsigned byte, so characters past 127 are not sign-extended into
        // negative codes.
        for (char k : keys)
            Char(edit, static_cast<unsigned char>(k));
    }
};

// Each step types onto the state the step before left. Digits fill the integer part with group
// separators: after '1234' the caret is at 5, just before the decimal separator. The '.' key moves
// past the separator in both profiles, even where a comma is shown. Fraction digits overwrite the
// zeros until both are used, and a third digit beeps. '-' toggles the sign and shifts the caret by
// one, so the second '-' restores 1,234.56.
TEST_F(NumericEditTest, TypingAnAmountInBothProfiles) {
    struct Step {
        std::string keys;
        const char* us;
        const char* de;
        int caret;
        size_t beeps;
    } steps[] = {
        {"", "0.00", "0,00", 0, 0},
        {"1234", "1,234.00", "1.234,00", 5, 0},
        {".", "1,234.00", "1.234,00", 6, 0},
        {"5", "1,234.50", "1.234,50", 7, 0},
        {"6", "1,234.56", "1.234,56", 8, 0},
        {"7", "1,234.56", "1.234,56", 8, 1},
        {"-", "-1,234.56", "-1.234,56", 9, 1},
        {"-", "1,234.56", "1.234,56", 8, 1},
    };
    for (bool german : {false, true}) {
        SCOPED_TRACE(german ? "German" : "US");
        corvale::SetLocaleProfile(german ? corvale::GermanProfile() : corvale::EnglishUnitedStatesProfile());
        COXNumericEdit edit;
        Make(edit);
        // Beeps are counted from here, so each step's count is the total since the edit was made.
        corvale::user::ResetBeeps();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.keys);
            Keys(edit, step.keys);
            EXPECT_EQ(german ? step.de : step.us, Text(edit));
            EXPECT_EQ(std::make_pair(step.caret, step.caret), Sel(edit));
            EXPECT_EQ(step.beeps, corvale::user::RecordedBeeps().size());
        }
        EXPECT_DOUBLE_EQ(1234.56, edit.GetValue());
        edit.DestroyWindow();
    }
}

// Each block checks one setting on a fresh edit. Without a leading zero, 0.5 shows as '.50'. With
// no decimals, the period is refused. With three integer digits, a fourth digit lands in the
// fraction. Separators that are the other separator or a digit are refused, and so is '-x' as a
// negative format, while '(1.1)' shows -5 in brackets and still reads back -5.
TEST_F(NumericEditTest, SettingsShapeTheNumber) {
    {
        COXNumericEdit edit;
        Make(edit);
        ASSERT_TRUE(edit.SetLeadingZero(FALSE));
        edit.SetValue(0.5);
        EXPECT_EQ(".50", Text(edit));
    }
    {
        COXNumericEdit edit;
        Make(edit);
        ASSERT_TRUE(edit.SetDecimalDigitCount(0));
        Keys(edit, "12.");
        EXPECT_EQ("12", Text(edit));
        EXPECT_EQ(1u, corvale::user::RecordedBeeps().size()) << "the period is refused";
    }
    {
        COXNumericEdit edit;
        Make(edit);
        ASSERT_TRUE(edit.SetMaxIntegerDigits(3));
        Keys(edit, "1234");
        EXPECT_EQ("123.40", Text(edit)) << "a digit behind a full integer part overwrites the fraction";
    }
    COXNumericEdit edit;
    Make(edit);
    EXPECT_FALSE(edit.SetDecimalSeparator(',')) << "the group separator";
    EXPECT_FALSE(edit.SetDecimalSeparator('5'));
    EXPECT_FALSE(edit.SetGroupSeparator('.'));
    EXPECT_FALSE(edit.SetNegativeFormat("-x"));
    EXPECT_TRUE(edit.SetNegativeFormat("(1.1)"));
    edit.SetValue(-5);
    EXPECT_EQ("(5.00)", Text(edit));
    EXPECT_DOUBLE_EQ(-5, edit.GetValue());
}

TEST_F(NumericEditTest, AValueTooLongForTheIntegerDigitsIsRefused) {
    COXNumericEdit edit;
    Make(edit);
    ASSERT_TRUE(edit.SetMaxIntegerDigits(3));
    ASSERT_TRUE(edit.SetValue(12.5));
    EXPECT_FALSE(edit.SetValue(12345));
    EXPECT_EQ("12.50", Text(edit));
    EXPECT_DOUBLE_EQ(12.5, edit.GetValue());
    EXPECT_TRUE(edit.SetValue(999.99));
    EXPECT_EQ("999.99", Text(edit));
}

// Deleting the whole selection of '-1,234.50' clears the minus sign as well and leaves '0.00'.
TEST_F(NumericEditTest, SelectingANegativeNumberAndDeletingItClearsTheSign) {
    COXNumericEdit edit;
    Make(edit);
    edit.SetValue(-1234.5);
    EXPECT_EQ("-1,234.50", Text(edit));
    edit.SetSel(0, -1);
    Press(VK_DELETE);
    EXPECT_FALSE(edit.IsNegative());
    EXPECT_EQ("0.00", Text(edit));
    EXPECT_DOUBLE_EQ(0, edit.GetValue());
}

// The keys pass through the formatting, yet GetValue returns the typed number, including eight
// integer digits and a leading minus.
TEST_F(NumericEditTest, GetValueGivesBackEachTypedNumber) {
    const struct {
        const char* keys;
        double value;
    } cases[] = {{"1234.56", 1234.56}, {"0.07", 0.07}, {"98765432.1", 98765432.1}, {"-3.5", -3.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        COXNumericEdit edit;
        Make(edit);
        Keys(edit, c.keys);
        EXPECT_DOUBLE_EQ(c.value, edit.GetValue());
        edit.DestroyWindow();
    }
}

// 'follows' takes the German separators on WM_SETTINGCHANGE, while 'own', whose decimal separator
// was set to ';', keeps it and its value.
TEST_F(NumericEditTest, ALocaleSwitchReformatsUnlessTheProgramSetTheSeparator) {
    COXNumericEdit follows, own;
    Make(follows);
    ASSERT_TRUE(own.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 200, 64), &m_parent, 6));
    ASSERT_TRUE(own.SetDecimalSeparator(';'));
    follows.SetValue(1234.5);
    own.SetValue(1234.5);
    corvale::SetLocaleProfile(corvale::GermanProfile());
    follows.SendMessage(WM_SETTINGCHANGE);
    own.SendMessage(WM_SETTINGCHANGE);
    EXPECT_EQ("1.234,50", Text(follows));
    EXPECT_EQ(";", std::string(1, own.GetDecimalSeparator()));
    EXPECT_DOUBLE_EQ(1234.5, own.GetValue());
}

}  // namespace
