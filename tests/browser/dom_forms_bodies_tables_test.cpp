// Forms submitted to a loopback server, reset and numbered; the body's colour in the
// page and in frames; a table's columns, rows and size.
#include <gtest/gtest.h>

#include "tests/browser/dom_page_fixture.h"
#include "tests/platform/web/page_server.h"

namespace corvale::browser::testing {
namespace {

using corvale::web::testing::PageServer;

// The page server records each request it gets, so a submit can be checked by the target it
// reached.
class DomFormsBodiesTablesTest : public DomPageTest {
protected:
    PageServer m_server;
};

TEST_F(DomFormsBodiesTablesTest, FormsAreSubmittedResetAndNumbered) {
    // Two forms share the name f and the third is g; lookups by the name f resolve to the first
    // form in document order.
    m_server.Serve("/form.html",
                   "<form name='f' action='/first' method='get'><input name='q' value='one'></form>"
                   "<form name='f' action='/second' method='get'><input name='q' value='two'></form>"
                   "<form name='g' action='/third'><input id='t' name='t' value='start'></form>");
    m_server.Serve("/first", "done");
    m_server.Serve("/second", "done");
    // The page is loaded through the server rather than from a file, so submits reach the server
    // and are recorded.
    m_ctrl.Navigate(m_server.Url("/form.html").c_str());
    struct Case {
        const char* name;
        bool found;
        int number;
    } cases[] = {{"f", true, 0}, {"g", true, 2}, {"h", false, -1}, {"F", false, -1}};
    for (const Case& c : cases) {
        // Starting at 9 shows that a failed lookup writes -1.
        int number = 9;
        EXPECT_EQ(m_ctrl.GetFormNumberByName(c.name, number), c.found) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    CString name = "untouched";
    // Forms are numbered 0 to 2, so 3 fails and the name is left unchanged.
    EXPECT_FALSE(m_ctrl.GetFormNameByNumber(3, name));
    EXPECT_EQ(name, "untouched");
    EXPECT_TRUE(m_ctrl.GetFormNameByNumber(2, name));
    EXPECT_EQ(name, "g");

    IHTMLElement* element = Element("t");
    IHTMLInputElement* field = QueryAs<IHTMLInputElement>(element, IID_IHTMLInputElement);
    // The field holds its own reference from QueryAs, so the element can be released here and the
    // field kept until the end.
    if (element)
        element->Release();
    ASSERT_TRUE(field);
    BSTR changed = PageTextOf("changed");
    field->put_value(changed);
    SysFreeString(changed);
    // Resetting by name restores the value attribute "start" over the "changed" written into the
    // field.
    EXPECT_TRUE(m_ctrl.ResetFormByName("g"));
    CString value;
    ReadPageText(field, &IHTMLInputElement::get_value, value);
    EXPECT_EQ(value, "start");
    field->Release();
    EXPECT_TRUE(m_ctrl.ResetFormByNumber(0));
    EXPECT_FALSE(m_ctrl.ResetFormByName("h"));

    // Submitting by name uses the first form named f, so the last request is its GET target with
    // its field's query; the second form's action is never requested.
    EXPECT_TRUE(m_ctrl.SubmitFormByName("f"));
    ASSERT_FALSE(m_server.Requests().empty());
    EXPECT_EQ(m_server.Requests().back().target, "/first?q=one");
    EXPECT_EQ(m_server.RequestsFor("/second"), 0);
}

TEST_F(DomFormsBodiesTablesTest, SubmitByNumberPastTheLastFormFails) {
    Load("<form name='only' action='/x'></form>");
    // The page has a single form (number 0), so number 1 is past the end.
    EXPECT_FALSE(m_ctrl.SubmitFormByNumber(1));
    EXPECT_FALSE(m_ctrl.SubmitFormByName("other"));
}

TEST_F(DomFormsBodiesTablesTest, BodyColourIsReadBackAsWritten) {
    // The body's text attribute is what the colour getters and setters read and write.
    Load("<body id='page' text='#112233'><p>x</p></body>");
    CString color = "untouched";
    EXPECT_TRUE(m_ctrl.GetBodyTextColorByNumber(0, color));
    EXPECT_EQ(color, "#112233");
    EXPECT_TRUE(m_ctrl.SetBodyTextColorByName("page", "#ff0000"));
    EXPECT_TRUE(m_ctrl.GetBodyTextColorByName("page", color));
    EXPECT_EQ(color, "#ff0000");
    // The colour is read back exactly as written: "blue" is not converted to a hex value.
    EXPECT_TRUE(m_ctrl.SetBodyTextColorByNumber(0, "blue"));
    EXPECT_TRUE(m_ctrl.GetBodyTextColorByNumber(0, color));
    EXPECT_EQ(color, "blue");
    EXPECT_TRUE(m_ctrl.SetFocusBodyByNumber(0));
    EXPECT_TRUE(m_ctrl.SetFocusBodyByName("page"));
    color = "untouched";
    // There is no second body, so the call fails and the string is unchanged.
    EXPECT_FALSE(m_ctrl.GetBodyTextColorByNumber(1, color));
    EXPECT_EQ(color, "untouched");
}

TEST_F(DomFormsBodiesTablesTest, AFramesetHasNoBodyOfItsOwnButItsFramesDo) {
    std::string inner = WriteFile("inner.html", "<body id='inner' text='green'>in</body>");
    Load("<frameset cols='50%,50%'><frame src='file://" + inner + "'></frameset>");
    CString color = "untouched";
    // The top document is a frameset, so the plain calls fail. Only the InFrames forms reach the
    // body inside the frame.
    EXPECT_FALSE(m_ctrl.GetBodyTextColorByNumber(0, color));
    EXPECT_FALSE(m_ctrl.SetBodyTextColorByName("inner", "red"));
    EXPECT_FALSE(m_ctrl.SetFocusBodyByNumber(0));
    EXPECT_EQ(color, "untouched");
    EXPECT_TRUE(m_ctrl.GetBodyTextColorByNumberInFrames(0, color));
    EXPECT_EQ(color, "green");
    EXPECT_TRUE(m_ctrl.SetBodyTextColorByNameInFrames("inner", "red"));
    EXPECT_TRUE(m_ctrl.GetBodyTextColorByNameInFrames("inner", color));
    EXPECT_EQ(color, "red");
    EXPECT_TRUE(m_ctrl.SetBodyTextColorByNumberInFrames(0, "navy"));
    EXPECT_TRUE(m_ctrl.GetBodyTextColorByNumberInFrames(0, color));
    EXPECT_EQ(color, "navy");
}

TEST_F(DomFormsBodiesTablesTest, TablesGiveColumnsRowsAndSizesAsWritten) {
    // The first table has width, height and cols attributes and two rows; the second has one row
    // and no attributes.
    Load("<table width='50%' height='120' cols='3'><tr><td>a</td></tr><tr><td>b</td></tr></table>"
         "<table><tr><td>c</td></tr></table>");
    struct Case {
        const char* what;
        // Each case wraps one getter, so a single loop checks both the result and the text.
        std::function<bool(CHtmlCtrl&, CString&)> call;
        bool result;
        const char* text;
    } cases[] = {
        {"width", [](CHtmlCtrl& c, CString& s) { return c.GetTableWidthByNumber(0, s); }, true, "50%"},
        {"height", [](CHtmlCtrl& c, CString& s) { return c.GetTableHeightByNumber(0, s); }, true, "120"},
        {"cols", [](CHtmlCtrl& c, CString& s) { return c.GetTableColsByNumber(0, s); }, true, "3"},
        {"rows", [](CHtmlCtrl& c, CString& s) { return c.GetTableRowCountByNumber(0, s); }, true, "2"},
        {"second rows", [](CHtmlCtrl& c, CString& s) { return c.GetTableRowCountByNumber(1, s); }, true, "1"},
        {"missing", [](CHtmlCtrl& c, CString& s) { return c.GetTableWidthByNumber(2, s); }, false, "untouched"},
    };
    for (const Case& c : cases) {
        // Each case starts from "untouched", so a failing getter can be seen leaving the text
        // alone.
        CString text = "untouched";
        EXPECT_EQ(c.call(m_ctrl, text), c.result) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

}  // namespace
}  // namespace corvale::browser::testing
