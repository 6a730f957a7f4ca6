// Check boxes by number, name and value: checked state, names, focus and clicks.
#include <gtest/gtest.h>

#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

class DomCheckBoxesTest : public DomPageTest {
protected:
    // A text field named "news" comes before the check box of the same name, and a radio button
    // follows the check boxes.
    void LoadBoxes() {
        Load("<input id='t' name='news' type='text'><input id='c0' name='news' type='checkbox' value='n'>"
             "<input id='c1' name='mail' type='checkbox' value='m' checked><input id='r' name='r' type='radio'>");
    }
};

TEST_F(DomCheckBoxesTest, WithoutCheckBoxesEverythingFails) {
    Load("<input type='text' name='a'><input type='radio' name='b'>");
    EXPECT_FALSE(m_ctrl.SetCheckBoxCheckedByNumber(0, true));
    EXPECT_FALSE(m_ctrl.SetCheckBoxCheckedByName("b", true));
    EXPECT_FALSE(m_ctrl.IsCheckBoxCheckedByNumber(0));
    EXPECT_FALSE(m_ctrl.ClickCheckBoxByNumber(0));
    int number = 5;
    EXPECT_FALSE(m_ctrl.GetCheckBoxNumberByName("a", number));
    // Even on a page without check boxes, a missed name sets the number to -1.
    EXPECT_EQ(number, -1);
}

TEST_F(DomCheckBoxesTest, NumbersNamesAndValuesReachTheCheckBoxes) {
    LoadBoxes();
    // Numbers count only check boxes, so 0 is c0 and 2 is past the end.
    EXPECT_EQ(IdOf(m_ctrl.LookupCheckBoxByNumber(0)), "c0");
    EXPECT_EQ(IdOf(m_ctrl.LookupCheckBoxByNumber(2)), "<null>");
    // The first element named "news" is the text field, which is not a check box.
    EXPECT_EQ(IdOf(m_ctrl.LookupCheckBoxByName("news")), "<null>");
    EXPECT_EQ(IdOf(m_ctrl.LookupCheckBoxByName("mail")), "c1");
    EXPECT_EQ(IdOf(m_ctrl.LookupCheckBoxByValue("m")), "c1");
    EXPECT_EQ(IdOf(m_ctrl.LookupCheckBoxByValue("x")), "<null>");
    // The number lookup scans only check boxes, so "news" is found at 0 even though the lookup by
    // name above fails; the radio button is never counted, and "Mail" misses because case matters.
    struct Case {
        const char* name;
        bool found;
        int number;
    } cases[] = {{"news", true, 0}, {"mail", true, 1}, {"r", false, -1}, {"Mail", false, -1}};
    for (const Case& c : cases) {
        int number = 99;
        EXPECT_EQ(m_ctrl.GetCheckBoxNumberByName(c.name, number), c.found) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    CString name;
    EXPECT_TRUE(m_ctrl.GetCheckBoxNameByNumber(1, name));
    EXPECT_EQ(name, "mail");
    EXPECT_FALSE(m_ctrl.GetCheckBoxNameByNumber(2, name));
    // A failed lookup writes "Not Found" into the name.
    EXPECT_EQ(name, "Not Found");
}

TEST_F(DomCheckBoxesTest, CheckedStateIsReadSetAndClicked) {
    LoadBoxes();
    EXPECT_FALSE(m_ctrl.IsCheckBoxCheckedByNumber(0));
    EXPECT_TRUE(m_ctrl.IsCheckBoxCheckedByName("mail"));
    // Setting writes the checked state directly, while a click turns it over.
    EXPECT_TRUE(m_ctrl.SetCheckBoxCheckedByNumber(0, true));
    EXPECT_TRUE(m_ctrl.IsCheckBoxCheckedByNumber(0));
    EXPECT_TRUE(m_ctrl.SetCheckBoxCheckedByName("mail", false));
    EXPECT_FALSE(m_ctrl.IsCheckBoxCheckedByName("mail"));
    EXPECT_TRUE(m_ctrl.ClickCheckBoxByName("mail"));
    EXPECT_TRUE(m_ctrl.IsCheckBoxCheckedByName("mail"));
    EXPECT_TRUE(m_ctrl.ClickCheckBoxByNumber(0));
    EXPECT_FALSE(m_ctrl.IsCheckBoxCheckedByNumber(0));
}

TEST_F(DomCheckBoxesTest, FocusBringsTheMainWindowForwardAndFocusesTheElement) {
    LoadBoxes();
    // The parent becomes the main window, and another window is brought to the front first, so
    // that the focus call has a visible effect to check.
    m_app.app.m_pMainWnd = &m_parent;
    CWnd other;
    other.CreateEx(0, nullptr, "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0);
    other.SetForegroundWindow();
    ASSERT_EQ(::GetForegroundWindow(), other.GetSafeHwnd());
    EXPECT_TRUE(m_ctrl.SetCheckBoxFocusByNumber(1));
    EXPECT_EQ(::GetForegroundWindow(), m_parent.GetSafeHwnd());
    HWND focus = ::GetFocus();
    // Focus may land on the control's own window or on any child of it.
    EXPECT_TRUE(focus == m_ctrl.GetSafeHwnd() || ::IsChild(m_ctrl.GetSafeHwnd(), focus));
    IHTMLDocument2* document = GetDomDocument(m_ctrl, nullptr);
    ASSERT_TRUE(document);
    IHTMLElement* active = nullptr;
    document->get_activeElement(&active);
    document->Release();
    // The focused element inside the page is the check box numbered 1.
    EXPECT_EQ(IdOf(active), "c1");
    EXPECT_FALSE(m_ctrl.SetCheckBoxFocusByNumber(2));
    // Clears the main window and destroys the extra window so later tests start as before.
    m_app.app.m_pMainWnd = nullptr;
    other.DestroyWindow();
}

}  // namespace
}  // namespace corvale::browser::testing
