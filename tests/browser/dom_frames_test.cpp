// Frame elements numbered in document order with their addresses, names and sizes; the
// bodies of framed pages; named elements searched in the frames only.
#include <gtest/gtest.h>

#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

// LoadFrames builds three iframes: "inline" showing the left page with set sizes, "hidden" with
// display:none, and a second "inline" showing the right page.
class DomFramesTest : public DomPageTest {
protected:
    void LoadFrames() {
        // Only the left page has the input named inframe; toponly exists only in the top document.
        m_left = "file://" + WriteFile("left.html", "<body><p>Left side</p><input id='only' name='inframe'></body>");
        m_right = "file://" + WriteFile("right.html", "<body><b>Right</b></body>");
        Load("<body><input id='top' name='toponly'><iframe name='inline' src='" + m_left +
             "' width='120' height='80'></iframe><iframe name='hidden' style='display:none' src='" + m_right +
             "'></iframe><iframe name='inline' src='" + m_right + "'></iframe></body>");
    }
    std::string m_left, m_right;
};

TEST_F(DomFramesTest, FrameElementsAreNumberedInDocumentOrder) {
    std::string inner = "file://" + WriteFile("inner.html", "<p>inner</p>");
    Load("<frameset rows='50%,50%'><frame name='top' src='" + inner + "'><frame name='bottom' src='" + inner +
         "'></frameset>");
    CString name;
    // In a frameset the frames are numbered in order, so number 1 is the frame named bottom.
    EXPECT_TRUE(m_ctrl.GetFrameNameByNumber(1, name));
    EXPECT_EQ(name, "bottom");

    LoadFrames();
    struct Case {
        const char* name;
        bool found;
        int number;
    } cases[] = {{"inline", true, 0}, {"hidden", true, 1}, {"nothing", false, -1}};
    for (const Case& c : cases) {
        int number = 8;
        EXPECT_EQ(m_ctrl.GetFrameNumberByName(c.name, number), c.found) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    CString src = "untouched";
    EXPECT_TRUE(m_ctrl.GetFrameSrcByNumber(2, src));
    EXPECT_EQ(src, m_right.c_str());
    EXPECT_TRUE(m_ctrl.GetFrameSrcByName("inline", src));
    EXPECT_EQ(src, m_left.c_str());
    src = "untouched";
    // There are three frames (0 to 2), so 3 fails and the address is unchanged.
    EXPECT_FALSE(m_ctrl.GetFrameSrcByNumber(3, src));
    EXPECT_EQ(src, "untouched");
}

TEST_F(DomFramesTest, SizesAreTheLaidOutOnes) {
    LoadFrames();
    CString width, height;
    EXPECT_TRUE(m_ctrl.GetFrameWidthByName("inline", width));
    EXPECT_TRUE(m_ctrl.GetFrameHeightByNumber(0, height));
    // The sizes are checked only as non-zero, not against the 120 and 80 attributes.
    EXPECT_NE(width, "0");
    EXPECT_NE(height, "0");
    EXPECT_TRUE(m_ctrl.GetFrameWidthByNumber(1, width));
    // The display:none frame is still found, but its width and height read as "0".
    EXPECT_EQ(width, "0");
    EXPECT_TRUE(m_ctrl.GetFrameHeightByName("hidden", height));
    EXPECT_EQ(height, "0");
    width = "untouched";
    EXPECT_FALSE(m_ctrl.GetFrameWidthByName("nothing", width));
    EXPECT_EQ(width, "untouched");
}

TEST_F(DomFramesTest, BodyTextComesFromTheFrameWithThatNumberOnly) {
    LoadFrames();
    CString text;
    // The last argument picks plain text (false) or markup (true); markup keeps the <b> tags.
    EXPECT_TRUE(m_ctrl.GetFrameBodyTextByNumber(0, text, false));
    EXPECT_NE(text.Find("Left side"), -1);
    EXPECT_TRUE(m_ctrl.GetFrameBodyTextByNumber(2, text, true));
    EXPECT_NE(text.Find("<b>Right</b>"), -1);
    // No frame of that number, or no frames at all: false and the text as it was.
    text = "untouched";
    EXPECT_FALSE(m_ctrl.GetFrameBodyTextByNumber(3, text, false));
    EXPECT_EQ(text, "untouched");
    // A page with no frames makes every frame number fail.
    Load("<p>no frames</p>");
    EXPECT_FALSE(m_ctrl.GetFrameBodyTextByNumber(0, text, false));
    EXPECT_EQ(text, "untouched");
}

TEST_F(DomFramesTest, NamedElementsAreSoughtInTheFramesOnly) {
    LoadFrames();
    EXPECT_EQ(IdOf(m_ctrl.FindElementByNameInFrames("inframe", IID_IHTMLInputElement)), "only");
    // The search looks only inside the frames and skips the top document, so toponly is not found.
    EXPECT_EQ(IdOf(m_ctrl.FindElementByNameInFrames("toponly", IID_IHTMLInputElement)), "<null>");
    EXPECT_TRUE(m_ctrl.HasElementByNameInFrames("inframe", IID_IHTMLElement));
    // The element matches by name, but an input is not a select element, so the check is false.
    EXPECT_FALSE(m_ctrl.HasElementByNameInFrames("inframe", IID_IHTMLSelectElement));
}

}  // namespace
}  // namespace corvale::browser::testing
