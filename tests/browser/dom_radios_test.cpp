// Radio buttons by number across groups and by name: checked state, names, clicks.
#include <gtest/gtest.h>

#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

class DomRadiosTest : public DomPageTest {
protected:
    // Three radios named size, a text field named colour, and then two radios also named colour.
    void LoadGroups() {
        Load("<input id='s' type='radio' name='size' value='s'><input id='m' type='radio' name='size' value='m'>"
             "<input id='l' type='radio' name='size' value='l'><input id='t' type='text' name='colour'>"
             "<input id='red' type='radio' name='colour'><input id='blue' type='radio' name='colour'>");
    }
};

TEST_F(DomRadiosTest, NumbersRunAcrossGroupsNamesReachTheFirst) {
    LoadGroups();
    const char* ids[] = {"s", "m", "l", "red", "blue", "<null>"};
    // Numbering runs across groups: 0 to 2 are the size radios, 3 and 4 the colour radios, and
    // there is no number 5.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(IdOf(m_ctrl.FindRadioByNumber(i)), ids[i]) << i;
    EXPECT_EQ(IdOf(m_ctrl.FindRadioByName("size")), "s");
    // The first element named colour is a text input: nothing is found.
    EXPECT_EQ(IdOf(m_ctrl.FindRadioByName("colour")), "<null>");
    // The lookup falls back to the id and finds blue.
    EXPECT_EQ(IdOf(m_ctrl.FindRadioByName("blue")), "blue");
    CString name;
    EXPECT_TRUE(m_ctrl.GetRadioNameByNumber(4, name));
    EXPECT_EQ(name, "colour");
    EXPECT_FALSE(m_ctrl.GetRadioNameByNumber(5, name));
    // A failed lookup writes "Not Found" into the name.
    EXPECT_EQ(name, "Not Found");
}

TEST_F(DomRadiosTest, CheckingFocusingAndClicking) {
    LoadGroups();
    EXPECT_TRUE(m_ctrl.SetRadioCheckedByNumber(1, true));
    EXPECT_TRUE(m_ctrl.IsRadioCheckedByNumber(1));
    // The name size reaches the first radio, s, which is not checked, even though m now is.
    EXPECT_FALSE(m_ctrl.IsRadioCheckedByName("size"));
    EXPECT_TRUE(m_ctrl.ClickRadioByName("size"));
    EXPECT_TRUE(m_ctrl.IsRadioCheckedByName("size"));
    EXPECT_TRUE(m_ctrl.SetRadioCheckedByName("size", false));
    EXPECT_FALSE(m_ctrl.IsRadioCheckedByNumber(0));
    // colour resolves to the text field, so setting fails.
    EXPECT_FALSE(m_ctrl.SetRadioCheckedByName("colour", true));
    EXPECT_TRUE(m_ctrl.ClickRadioByNumber(4));
    EXPECT_TRUE(m_ctrl.IsRadioCheckedByNumber(4));
    // There are five radios, 0 to 4, so number 5 fails.
    EXPECT_FALSE(m_ctrl.ClickRadioByNumber(5));
    EXPECT_TRUE(m_ctrl.SetFocusRadioByNumber(3));
    EXPECT_TRUE(m_ctrl.SetFocusRadioByName("size"));
    EXPECT_FALSE(m_ctrl.SetFocusRadioByName("colour"));
}

TEST_F(DomRadiosTest, InFramesClickTheFirstFrameWithTheRadio) {
    WriteFile("left.html", "<p>none</p>");
    WriteFile("right.html", "<input id='yes' type='radio' name='answer'>");
    Load("<frameset cols='50%,50%'><frame src='left.html'><frame src='right.html'></frameset>");
    // The top document is a frameset with no radios of its own.
    EXPECT_FALSE(m_ctrl.ClickRadioByNumber(0));
    // Numbers are counted inside each frame: the right page's only radio is number 0 there.
    EXPECT_TRUE(m_ctrl.ClickRadioByNumberInFrames(0));
    EXPECT_TRUE(m_ctrl.ClickRadioByNameInFrames("answer"));
    EXPECT_FALSE(m_ctrl.ClickRadioByNameInFrames("question"));
}

}  // namespace
}  // namespace corvale::browser::testing
