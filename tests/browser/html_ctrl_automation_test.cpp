// The public automation names for select lists, text areas, button elements and file
// inputs, one row a member over one page with a frame: each gives its body's result.
#include <gtest/gtest.h>

#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

const char kFramed[] = "<select name='inner'><option value='i'>In</option><option value='j'>Jn</option></select>"
                       "<textarea name='innerarea'>x</textarea><button name='ib' value='Inner'>Inner</button>";

class HtmlCtrlAutomationTest : public DomPageTest {
protected:
    void SetUp() override {
        DomPageTest::SetUp();
        std::string frame = "file://" + WriteFile("frame.html", kFramed);
        Load("<select name='pick' size='2'><option value='r'>Red</option><option value='g'>Green</option></select>"
             "<select name='pick' multiple><option>A</option><option>B</option></select>"
             "<textarea name='area' cols='30' rows='4' readonly>text</textarea>"
             "<button name='go' value='Go'>Go</button><button name='stop' value='Go'>Stop</button>"
             "<input type='file' name='upload'><iframe name='f' src='" + frame + "'></iframe>");
    }
};

TEST_F(HtmlCtrlAutomationTest, EachMemberGivesItsBodysResult) {
    struct Row {
        const char* member;
        std::function<bool(CHtmlCtrl&)> call;
        bool result;
    } rows[] = {
        {"SetSelectIndexByName", [](CHtmlCtrl& c) { return c.SetSelectIndexByName("pick", 1); }, true},
        {"SetSelectIndexByNumber", [](CHtmlCtrl& c) { return c.SetSelectIndexByNumber(0, 0); }, true},
        {"SetSelectIndexByNumber past", [](CHtmlCtrl& c) { return c.SetSelectIndexByNumber(1, 0); }, false},
        {"SetSelectIndexByNameInFrames top", [](CHtmlCtrl& c) { return c.SetSelectIndexByNameInFrames("pick", 0); },
         false},
        {"SetSelectIndexByNameInFrames", [](CHtmlCtrl& c) { return c.SetSelectIndexByNameInFrames("inner", 1); }, true},
        {"SelectOptionByTextByName", [](CHtmlCtrl& c) { return c.SelectOptionByTextByName("pick", "Green"); }, true},
        {"SelectOptionByTextMatchByName",
         [](CHtmlCtrl& c) { return c.SelectOptionByTextMatchByName("pick", "ree", false); }, true},
        {"SelectOptionByTextByNumber", [](CHtmlCtrl& c) { return c.SelectOptionByTextByNumber(0, "Red"); }, true},
        {"SelectOptionByTextMatchByNameInFrames",
         [](CHtmlCtrl& c) { return c.SelectOptionByTextMatchByNameInFrames("inner", "J", false); }, true},
        {"SelectOptionByTextByNameInFrames",
         [](CHtmlCtrl& c) { return c.SelectOptionByTextByNameInFrames("inner", "In"); }, true},
        {"SelectOptionByTextByNumberInFrames",
         [](CHtmlCtrl& c) { return c.SelectOptionByTextByNumberInFrames(0, "Jn"); }, true},
        {"SelectOptionByValueByName", [](CHtmlCtrl& c) { return c.SelectOptionByValueByName("pick", "g"); }, true},
        {"SelectOptionByValueByNumber", [](CHtmlCtrl& c) { return c.SelectOptionByValueByNumber(0, "x"); }, false},
        {"SelectOptionByValueByNameInFrames",
         [](CHtmlCtrl& c) { return c.SelectOptionByValueByNameInFrames("pick", "g"); }, false},
        {"SelectOptionByValueByNumberInFrames",
         [](CHtmlCtrl& c) { return c.SelectOptionByValueByNumberInFrames(0, "i"); }, true},
        {"SetOptionSelectedByIndexByNumber", [](CHtmlCtrl& c) { return c.SetOptionSelectedByIndexByNumber(1, "0,1"); },
         true},
        {"SetOptionSelectedByIndexByName", [](CHtmlCtrl& c) { return c.SetOptionSelectedByIndexByName("x", "0"); },
         false},
        {"SetOptionSelectedByTextByName", [](CHtmlCtrl& c) { return c.SetOptionSelectedByTextByName("pick", "Red"); },
         true},
        {"SetOptionSelectedByTextByNumber", [](CHtmlCtrl& c) { return c.SetOptionSelectedByTextByNumber(1, "B"); },
         true},
        {"SetOptionSelectedByValueByName", [](CHtmlCtrl& c) { return c.SetOptionSelectedByValueByName("pick", "r"); },
         true},
        {"SetOptionSelectedByValueByNumber", [](CHtmlCtrl& c) { return c.SetOptionSelectedByValueByNumber(2, "A"); },
         false},
        {"SetSelectFocusByNumber", [](CHtmlCtrl& c) { return c.SetSelectFocusByNumber(1); }, true},
        {"SetSelectFocusByName", [](CHtmlCtrl& c) { return c.SetSelectFocusByName("inner"); }, false},
        {"IsTextAreaReadOnlyByName", [](CHtmlCtrl& c) { return c.IsTextAreaReadOnlyByName("area"); }, true},
        {"IsTextAreaReadOnlyByNumber", [](CHtmlCtrl& c) { return c.IsTextAreaReadOnlyByNumber(1); }, false},
        {"SetTextAreaFocusByName", [](CHtmlCtrl& c) { return c.SetTextAreaFocusByName("area"); }, true},
        {"SetTextAreaFocusByNumber", [](CHtmlCtrl& c) { return c.SetTextAreaFocusByNumber(1); }, false},
        {"SetTextAreaCaretByName", [](CHtmlCtrl& c) { return c.SetTextAreaCaretByName("area"); }, true},
        {"SetTextAreaCaretByNumber", [](CHtmlCtrl& c) { return c.SetTextAreaCaretByNumber(0); }, true},
        {"ClickButtonElementByNumber", [](CHtmlCtrl& c) { return c.ClickButtonElementByNumber(1); }, true},
        {"ClickButtonElementByNumberInFrames", [](CHtmlCtrl& c) { return c.ClickButtonElementByNumberInFrames(0); },
         true},
        {"ClickButtonElementByNameInFrames top", [](CHtmlCtrl& c) { return c.ClickButtonElementByNameInFrames("go"); },
         false},
        {"ClickButtonElementByNameInFrames", [](CHtmlCtrl& c) { return c.ClickButtonElementByNameInFrames("ib"); },
         true},
        {"ClickButtonElementByValue", [](CHtmlCtrl& c) { return c.ClickButtonElementByValue("Go"); }, true},
        {"FindButtonElementByValue", [](CHtmlCtrl& c) { return c.FindButtonElementByValue("Stop"); }, false},
        {"SetButtonElementFocusByNumber", [](CHtmlCtrl& c) { return c.SetButtonElementFocusByNumber(2); }, false},
        {"SetButtonElementFocusByName", [](CHtmlCtrl& c) { return c.SetButtonElementFocusByName("stop"); }, true},
        {"SetFileInputFocusByName", [](CHtmlCtrl& c) { return c.SetFileInputFocusByName("upload"); }, true},
        {"SetFileInputFocusByNumber", [](CHtmlCtrl& c) { return c.SetFileInputFocusByNumber(1); }, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.call(m_ctrl), row.result) << row.member;
}

TEST_F(HtmlCtrlAutomationTest, TextMembersGiveTheTextOrNotFound) {
    struct Row {
        const char* member;
        std::function<CString(CHtmlCtrl&)> call;
        const char* text;
    } rows[] = {
        {"GetSelectNameByNumber", [](CHtmlCtrl& c) { return c.GetSelectNameByNumber(0); }, "pick"},
        {"GetSelectNameByNumber past", [](CHtmlCtrl& c) { return c.GetSelectNameByNumber(2); }, "Not Found"},
        {"GetSelectSizeByNumber", [](CHtmlCtrl& c) { return c.GetSelectSizeByNumber(0); }, "2"},
        {"GetSelectSizeByName", [](CHtmlCtrl& c) { return c.GetSelectSizeByName("nothing"); }, "Not Found"},
        {"GetSelectLengthByNumber", [](CHtmlCtrl& c) { return c.GetSelectLengthByNumber(1); }, "2"},
        {"GetSelectLengthByName shared name: the first", [](CHtmlCtrl& c) { return c.GetSelectLengthByName("pick"); },
         "2"},
        {"GetSelectTypeByNumber", [](CHtmlCtrl& c) { return c.GetSelectTypeByNumber(1); }, "select-multiple"},
        {"GetSelectTypeByName", [](CHtmlCtrl& c) { return c.GetSelectTypeByName("pick"); }, "select-one"},
        {"GetSelectIndexByNumber", [](CHtmlCtrl& c) { return c.GetSelectIndexByNumber(1); }, "4294967295"},
        {"GetSelectIndexByName", [](CHtmlCtrl& c) { return c.GetSelectIndexByName("inner"); }, "Not Found"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.call(m_ctrl), row.text) << row.member;
}

TEST_F(HtmlCtrlAutomationTest, ButtonElementOutValues) {
    CString name, value, values;
    int number = 5;
    EXPECT_TRUE(m_ctrl.GetButtonElementNameByNumber(1, name));
    EXPECT_EQ(name, "stop");
    EXPECT_TRUE(m_ctrl.GetButtonElementNumberByName("stop", number));
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(m_ctrl.GetButtonElementValueByNumber(0, value));
    EXPECT_EQ(value, "Go");
    EXPECT_FALSE(m_ctrl.GetButtonElementValueByName("ib", value));
    EXPECT_TRUE(m_ctrl.GetButtonElementValues(values));
    EXPECT_EQ(values, "Go<br>Go<br>");
}

}  // namespace
}  // namespace corvale::browser::testing
