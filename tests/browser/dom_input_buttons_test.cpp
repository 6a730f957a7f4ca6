// Input buttons by number, name and caption: clicks, captions, numbers and labels.
#include <gtest/gtest.h>

#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

class DomInputButtonsTest : public DomPageTest {};

TEST_F(DomInputButtonsTest, SubmitAndResetAreNumberedTheTextFieldIsNot) {
    Load("<form><input type='text' name='t'><input id='s' type='submit' name='go' value='Send'>"
         "<input id='r' type='reset' name='clear' value='Clear'></form>");
    // Submit and reset inputs are numbered 0 and 1; the text field is skipped, so number 2 does
    // not exist.
    EXPECT_EQ(IdOf(m_ctrl.FindButtonByNumber(0)), "s");
    EXPECT_EQ(IdOf(m_ctrl.FindButtonElementByNumber(1)), "r");
    EXPECT_EQ(IdOf(m_ctrl.FindButtonByNumber(2)), "<null>");
    CString text = "kept";
    // For an input button, the text read back is its value caption.
    EXPECT_TRUE(m_ctrl.GetButtonInnerTextByNumber(1, text));
    EXPECT_EQ(text, "Clear");
    EXPECT_TRUE(m_ctrl.GetButtonInnerTextByName("go", text));
    EXPECT_EQ(text, "Send");
    EXPECT_TRUE(m_ctrl.GetButtonNameByNumber(0, text));
    EXPECT_EQ(text, "go");
    text = "kept";
    EXPECT_FALSE(m_ctrl.GetButtonNameByNumber(2, text));
    // A failed name lookup leaves the text as it was.
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(m_ctrl.SetFocusButtonByNumber(0));
    EXPECT_TRUE(m_ctrl.SetFocusButtonByName("clear"));
    // t is a text field, so it is not a button.
    EXPECT_FALSE(m_ctrl.SetFocusButtonByName("t"));
}

TEST_F(DomInputButtonsTest, ButtonNumbersByExactName) {
    Load("<input type='button' name='save' value='Save'><input type='text' name='save2'>"
         "<input type='button' name='save2' value='Save too'>");
    struct Case {
        const char* name;
        bool found;
        int number;
    } cases[] = {{"save", true, 0}, {"save2", true, 1}, {"sav", false, -1}, {"", false, -1}, {"Save", false, -1}};
    for (const Case& c : cases) {
        int number = 9;
        EXPECT_EQ(m_ctrl.GetButtonNumberByName(c.name, number), c.found) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

TEST_F(DomInputButtonsTest, TheFirstOfTwoOkButtonsIsClicked) {
    std::vector<std::string> log;
    WriteFile("first.html", "1");
    WriteFile("second.html", "2");
    Load("<form action='first.html'><input type='submit' value='OK'></form>"
         "<form action='second.html'><input type='submit' value='OK'></form>");
    EXPECT_TRUE(m_ctrl.HasButtonByValue("OK"));
    // Matching on the value keeps case.
    EXPECT_FALSE(m_ctrl.HasButtonByValue("ok"));
    EXPECT_FALSE(m_ctrl.ClickButtonByValue("Cancel"));
    EXPECT_TRUE(m_ctrl.ClickButtonByValue("OK"));
    ASSERT_FALSE(m_ctrl.navigations.empty());
    // Load clears the recorded navigations, so the first one left is from the click on the first
    // OK button.
    EXPECT_NE(m_ctrl.navigations.front().find("first.html"), std::string::npos) << m_ctrl.navigations.front();
}

TEST_F(DomInputButtonsTest, CaptionsAreAppendedAndLabelled) {
    Load("<input type='submit' name='s' value='Save'><input type='checkbox'><input type='button' value='Cancel'>");
    CString text = "before:";
    // The values are appended to the existing text, each followed by <br>; the checkbox is
    // skipped.
    EXPECT_TRUE(m_ctrl.GetButtonValues(text));
    EXPECT_EQ(text, "before:Save<br>Cancel<br>");
    m_ctrl.LabelButtons();
    text = "";
    m_ctrl.GetButtonValues(text);
    // Labelling puts the number, a space and the name before each value; the unnamed Cancel button
    // gets only "1 ".
    EXPECT_EQ(text, "0 sSave<br>1 Cancel<br>");
    CString none;
    m_ctrl.Navigate("about:blank");
    // A blank page has no buttons: the call still succeeds and appends nothing.
    EXPECT_TRUE(m_ctrl.GetButtonValues(none));
    EXPECT_EQ(none, "");
}

}  // namespace
}  // namespace corvale::browser::testing
