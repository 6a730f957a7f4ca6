// Anchors found by number, name, address and text; the script lines written into them.
#include <gtest/gtest.h>

#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

// Holds three anchors: x and y with names, z with only an id; "Alpha" starts x's text and is z's
// whole text, while "alpha" appears only in z's address.
class DomAnchorsTest : public DomPageTest {
protected:
    void LoadLinks() {
        // The target files exist so that clicks have somewhere to navigate.
        WriteFile("a.html", "a");
        WriteFile("b.html", "b");
        WriteFile("c.html", "c");
        Load("<a id='x' name='first' href='a.html'>Alpha one</a><p>between</p>"
             "<a id='y' name='second' href='b.html'>Beta</a><a id='z' href='c.html?alpha'>Alpha</a>");
    }
    static bool EndsWith(const std::string& text, const std::string& tail) {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
};

TEST_F(DomAnchorsTest, ClickByNumberNavigatesToThatLink) {
    LoadLinks();
    // Numbers count from 0, so 3 is past the last anchor and no navigation is recorded; 2 is z.
    EXPECT_FALSE(m_ctrl.ClickAnchorByNumber(3));
    EXPECT_TRUE(m_ctrl.navigations.empty());
    EXPECT_TRUE(m_ctrl.ClickAnchorByNumber(2));
    ASSERT_FALSE(m_ctrl.navigations.empty());
    EXPECT_TRUE(EndsWith(m_ctrl.navigations.front(), "/c.html?alpha")) << m_ctrl.navigations.front();
}

TEST_F(DomAnchorsTest, LookupsByAddressTextAndName) {
    LoadLinks();
    // Non-exact matching looks for the text anywhere in the field and is case-sensitive; the first
    // match in page order wins, so "Alpha" finds x when not exact and z when exact, and an exact
    // "b.html" fails because the stored address is the full resolved one.
    struct Case {
        const char* text;
        bool exact;
        const char* byHref;
        const char* byText;
    } cases[] = {
        {"b.html", false, "y", "<null>"},
        {"b.html", true, "<null>", "<null>"},
        {"Alpha", false, "<null>", "x"},
        {"Alpha", true, "<null>", "z"},
        {"alpha", false, "z", "<null>"},
    };
    for (const Case& c : cases) {
        // IdOf gives "<null>" when a lookup finds nothing.
        EXPECT_EQ(IdOf(m_ctrl.LookupAnchorByHref(c.text, c.exact)), c.byHref) << c.text << c.exact;
        EXPECT_EQ(IdOf(m_ctrl.LookupAnchorByText(c.text, c.exact)), c.byText) << c.text << c.exact;
    }
    CString href;
    // The lookup returns a reference the caller must release.
    IHTMLAnchorElement* third = m_ctrl.LookupAnchorByNumber(2);
    ASSERT_TRUE(third);
    ReadPageText(third, &IHTMLAnchorElement::get_href, href);
    third->Release();
    // The address read back is the full resolved one, so an exact lookup with it finds z.
    EXPECT_EQ(IdOf(m_ctrl.LookupAnchorByHref(href, true)), "z");
    EXPECT_EQ(IdOf(m_ctrl.LookupAnchorByName("second")), "y");
    // z has no name attribute, yet it is found by its id.
    EXPECT_EQ(IdOf(m_ctrl.LookupAnchorByName("z")), "z");
    EXPECT_TRUE(m_ctrl.FindAnchorByText("Bet", false));
    // "Bet" is only part of "Beta", so it matches only when not exact.
    EXPECT_FALSE(m_ctrl.FindAnchorByText("Bet", true));
    CStringArray found;
    // The stale entry is gone afterwards: the list is replaced, not added to.
    found.Add("stale");
    m_ctrl.ListAnchorTexts("Alpha", found);
    ASSERT_EQ(found.GetSize(), 2);
    EXPECT_EQ(found[0], "Alpha one");
    EXPECT_EQ(found[1], "Alpha");
    // Every address contains ".html", so all three anchors are listed, again in a reset list.
    m_ctrl.ListAnchorHrefs(".html", found);
    EXPECT_EQ(found.GetSize(), 3);
}

TEST_F(DomAnchorsTest, NamesAndNumbersOfAnchors) {
    LoadLinks();
    CString name;
    EXPECT_TRUE(m_ctrl.GetAnchorNameByNumber(1, name));
    EXPECT_EQ(name, "second");
    EXPECT_FALSE(m_ctrl.GetAnchorNameByNumber(3, name));
    // A failed name lookup writes "Not Found" into the output.
    EXPECT_EQ(name, "Not Found");
    // Names compare case-sensitively ("Second" misses), and a miss sets the number to -1.
    struct Case {
        const char* name;
        bool found;
        int number;
    } cases[] = {{"first", true, 0}, {"second", true, 1}, {"missing", false, -1}, {"Second", false, -1}};
    for (const Case& c : cases) {
        int number = 99;
        EXPECT_EQ(m_ctrl.GetAnchorNumberByName(c.name, number), c.found) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    EXPECT_TRUE(m_ctrl.SetAnchorFocusByName("second"));
    // There is no anchor 7, so focusing fails; a click on a missing name fails the same way.
    EXPECT_FALSE(m_ctrl.SetAnchorFocusByNumber(7));
    EXPECT_FALSE(m_ctrl.ClickAnchorByName("missing"));
}

// Each anchor receives two line breaks and the script block built up so far, so the second anchor
// repeats the first anchor's lines before its own.
TEST_F(DomAnchorsTest, ListAnchorsWritesTheGrowingScriptBlockIntoEachAnchor) {
    Load("<a id='one' name='a' href='#'>first</a><a id='two' name='b' href='#'>second</a>");
    m_ctrl.ListAnchors();
    const CString linesA = "$anchor->click_by_name(\"a\");<br>$anchor->click_by_number(\"0\");<br>"
                           "$anchor->set_focus_by_name(\"a\");<br>$anchor->set_focus_by_number(\"0\");<br>";
    const CString linesB = "$anchor->click_by_name(\"b\");<br>$anchor->click_by_number(\"1\");<br>"
                           "$anchor->set_focus_by_name(\"b\");<br>$anchor->set_focus_by_number(\"1\");<br>";
    // The inserted markup reads back as plain text, ahead of the anchor's original text.
    EXPECT_EQ(InnerText("one"), "<br><br>" + linesA + "first");
    EXPECT_EQ(InnerText("two"), "<br><br>" + linesA + linesB + "second");
}

TEST_F(DomAnchorsTest, InFramesFormsClickInTheFirstFrameWithTheAnchor) {
    WriteFile("left.html", "<p>no links</p>");
    WriteFile("right.html", "<a name='go' href='target.html'>go</a>");
    WriteFile("target.html", "t");
    const std::string frameset = "<frameset cols='50%,50%'><frame src='left.html'><frame src='right.html'></frameset>";
    Load(frameset);
    // The top document is the frameset and holds no anchors, so a plain click fails; the
    // frame-searching variants skip the left frame and use the right one.
    EXPECT_FALSE(m_ctrl.ClickAnchorByNumber(0));
    // Each click moves the frame on to the target, so the frameset is loaded anew.
    EXPECT_TRUE(m_ctrl.ClickAnchorByNumberInFrames(0));
    Load(frameset);
    EXPECT_TRUE(m_ctrl.ClickAnchorByHrefInFrames("target", false));
    Load(frameset);
    EXPECT_TRUE(m_ctrl.ClickAnchorByTextInFrames("go", true));
    Load(frameset);
    EXPECT_TRUE(m_ctrl.ClickAnchorByNameInFrames("go"));
    Load(frameset);
    // No frame has an anchor named "stay".
    EXPECT_FALSE(m_ctrl.ClickAnchorByNameInFrames("stay"));
}

}  // namespace
}  // namespace corvale::browser::testing
