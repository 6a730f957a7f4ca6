// Button elements: numbers, names, captions (their value), clicks, lists and labels.
#include <gtest/gtest.h>

#include "tests/browser/dom_event_recorder.h"
#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

// Three buttons follow a submit input; b0 and b1 share the value "Submit", and idonly has an id
// but no name.
const char kButtons[] =
    "<form><input type='submit' id='sub' value='Go'>"
    "<button id='b0' name='send' type='button' value='Submit'>Submit</button>"
    "<button id='b1' name='other' type='button' value='Submit'>Submit</button>"
    "<button id='idonly' type='button' value='Plain'>Plain</button></form>";

using DomButtonElementsTest = DomPageTest;

// Button numbers leave out the submit input, so "send" is 0; names must match whole, so "se"
// misses; the empty name matches idonly, the one button without a name.
TEST_F(DomButtonElementsTest, NamesCompareWholeAndIdsServeOnlyTheGenericLookup) {
    Load(kButtons);
    struct Case {
        const char* name;
        bool found;
        int number;
    } cases[] = {{"send", true, 0}, {"other", true, 1}, {"se", false, -1}, {"", true, 2}, {"idonly", false, -1}};
    for (const Case& c : cases) {
        int number = 42;
        EXPECT_EQ(m_ctrl.GetBtnNumberByName(c.name, number), c.found) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    // Focusing by name accepts an id, while the value lookup by name does not.
    EXPECT_TRUE(m_ctrl.SetFocusBtnByName("idonly"));
    CString value = "untouched";
    EXPECT_FALSE(m_ctrl.GetBtnValueByName("idonly", value));
    // Failed lookups leave the output as it was, unlike anchors, which write "Not Found".
    EXPECT_EQ(value, "untouched");
    EXPECT_TRUE(m_ctrl.GetBtnValueByName("other", value));
    EXPECT_EQ(value, "Submit");
    CString name;
    EXPECT_TRUE(m_ctrl.GetBtnNameByNumber(1, name));
    EXPECT_EQ(name, "other");
    EXPECT_TRUE(m_ctrl.GetBtnValueByNumber(2, value));
    EXPECT_EQ(value, "Plain");
    name = "untouched";
    EXPECT_FALSE(m_ctrl.GetBtnNameByNumber(3, name));
    EXPECT_EQ(name, "untouched");
    EXPECT_TRUE(m_ctrl.SetFocusBtnByNumber(0));
    EXPECT_FALSE(m_ctrl.SetFocusBtnByNumber(3));
}

TEST_F(DomButtonElementsTest, ClicksReachTheFirstMatchingButtonAndSkipSubmitInputs) {
    Load(kButtons);
    EventRecorder first, second;
    IHTMLElement* b0 = Element("b0");
    IHTMLElement* b1 = Element("b1");
    // A recorder on each button shows which one a click reaches; the element pointers can be
    // released once the recorders are connected.
    ASSERT_TRUE(first.Connect(b0) && second.Connect(b1));
    b0->Release();
    b1->Release();
    // The submit input's value "Go" is not found, so value lookups consider only the button
    // elements.
    EXPECT_TRUE(m_ctrl.HasBtnByValue("Submit"));
    EXPECT_FALSE(m_ctrl.HasBtnByValue("Go"));
    // Only b0, the first button with that value, records the click.
    EXPECT_TRUE(m_ctrl.ClickBtnByValue("Submit"));
    EXPECT_EQ(first.ids.size(), 1u);
    EXPECT_TRUE(second.ids.empty());
    EXPECT_TRUE(m_ctrl.ClickBtnByNumber(1));
    EXPECT_EQ(first.ids.size(), 1u);
    EXPECT_EQ(second.ids.size(), 1u);
    EXPECT_FALSE(m_ctrl.ClickBtnByNumber(3));
    // Values compare case-sensitively, and the page has no frames, so the frame variant fails too.
    EXPECT_FALSE(m_ctrl.ClickBtnByValue("submit"));
    EXPECT_FALSE(m_ctrl.ClickBtnByNumberInFrames(0));
}

TEST_F(DomButtonElementsTest, ListsAndLabelsAddToWhatIsThere) {
    Load(kButtons);
    CString list = "start:";
    EXPECT_TRUE(m_ctrl.GetBtnValueList(list));
    EXPECT_TRUE(m_ctrl.GetBtnValueList(list));
    // Each call adds its values, each followed by <br>, to what the string already holds.
    EXPECT_EQ(list, "start:Submit<br>Submit<br>Plain<br>Submit<br>Submit<br>Plain<br>");
    // Each labelling call puts the number, a space and the name in front of the value, so two
    // calls on button 0 give "0 send0 sendSubmit", and button 2, which has no name, gives "2 2
    // Plain".
    m_ctrl.LabelBtns();
    m_ctrl.LabelBtns();
    CString value;
    m_ctrl.GetBtnValueByNumber(0, value);
    EXPECT_EQ(value, "0 send0 sendSubmit");
    m_ctrl.GetBtnValueByNumber(2, value);
    EXPECT_EQ(value, "2 2 Plain");
}

}  // namespace
}  // namespace corvale::browser::testing
