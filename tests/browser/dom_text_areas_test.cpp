// Text areas by number and by name or id: sizes, read-only state, text, caret, labels
// and the frame walk.
#include <gtest/gtest.h>

#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

// Numbers count text areas alone: 0 is t0, 1 is t1, 2 is notes. Only t1 has a name; notes can be
// reached by its id, and the inputs named a, b and c sit between them.
const char kAreas[] =
    "<textarea id='t0' cols='40' rows='3'>first</textarea><input name='a'><input name='b'>"
    "<textarea id='t1' name='comments' readonly>second</textarea><input name='c'>"
    "<textarea id='notes'>third</textarea>";

using DomTextAreasTest = DomPageTest;

TEST_F(DomTextAreasTest, NumbersNamesAndIdsReachTheTextAreas) {
    Load(kAreas);
    // IdOf shows "<null>" when no element came back; number 3 is past the three text areas.
    EXPECT_EQ(IdOf(m_ctrl.LookupTextAreaByNumber(1)), "t1");
    EXPECT_EQ(IdOf(m_ctrl.LookupTextAreaByNumber(3)), "<null>");
    EXPECT_EQ(IdOf(m_ctrl.LookupTextAreaByName("comments")), "t1");
    // "notes" has no name attribute, so this lookup by name also finds an id.
    EXPECT_EQ(IdOf(m_ctrl.LookupTextAreaByName("notes")), "notes");
    // "a" names an input, not a text area, so nothing is found.
    EXPECT_EQ(IdOf(m_ctrl.LookupTextAreaByName("a")), "<null>");
    struct Case {
        const char* what;
        std::function<bool(CHtmlCtrl&, CString&)> call;
        bool result;
        const char* text;
    } cases[] = {
        {"cols", [](CHtmlCtrl& c, CString& s) { return c.GetTextAreaColsByNumber(0, s); }, true, "40"},
        {"rows", [](CHtmlCtrl& c, CString& s) { return c.GetTextAreaRowsByNumber(0, s); }, true, "3"},
        {"value by number", [](CHtmlCtrl& c, CString& s) { return c.GetTextAreaValueByNumber(1, s); }, true, "second"},
        {"value by id", [](CHtmlCtrl& c, CString& s) { return c.GetTextAreaValueByName("notes", s); }, true, "third"},
        {"name", [](CHtmlCtrl& c, CString& s) { return c.GetTextAreaNameByNumber(1, s); }, true, "comments"},
        {"missing keeps the text", [](CHtmlCtrl& c, CString& s) { return c.GetTextAreaValueByNumber(5, s); }, false,
         "untouched"},
        {"missing name", [](CHtmlCtrl& c, CString& s) { return c.GetTextAreaColsByName("zz", s); }, false,
         "untouched"},
    };
    // Each case gets a fresh "untouched" text, so the failing cases prove the text is left alone.
    for (const Case& c : cases) {
        CString text = "untouched";
        EXPECT_EQ(c.call(m_ctrl, text), c.result) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST_F(DomTextAreasTest, ReadOnlyStateAndTextAreSet) {
    Load(kAreas);
    EXPECT_TRUE(m_ctrl.GetTextAreaReadOnlyByName("comments"));
    EXPECT_FALSE(m_ctrl.GetTextAreaReadOnlyByNumber(0));
    // Number 7 does not exist, and the read-only getter answers false for it just as for a
    // writable area.
    EXPECT_FALSE(m_ctrl.GetTextAreaReadOnlyByNumber(7));
    EXPECT_TRUE(m_ctrl.SetTextAreaReadOnlyByNumber(0, true));
    EXPECT_TRUE(m_ctrl.GetTextAreaReadOnlyByNumber(0));
    EXPECT_TRUE(m_ctrl.SetTextAreaReadOnlyByName("comments", false));
    EXPECT_FALSE(m_ctrl.GetTextAreaReadOnlyByName("comments"));
    EXPECT_TRUE(m_ctrl.SetTextAreaValueByName("notes", "new text"));
    // An empty value is accepted and read back as empty.
    EXPECT_TRUE(m_ctrl.SetTextAreaValueByNumber(0, ""));
    CString value;
    m_ctrl.GetTextAreaValueByNumber(2, value);
    EXPECT_EQ(value, "new text");
    m_ctrl.GetTextAreaValueByNumber(0, value);
    EXPECT_EQ(value, "");
    EXPECT_FALSE(m_ctrl.SetTextAreaValueByName("missing", "x"));
    EXPECT_TRUE(m_ctrl.ClickTextAreaByNumber(1));
    EXPECT_FALSE(m_ctrl.ClickTextAreaByName("missing"));
    EXPECT_TRUE(m_ctrl.SetFocusTextAreaByName("comments"));
    EXPECT_FALSE(m_ctrl.SetFocusTextAreaByNumber(3));

    // On a page with no text areas, number 0 reads as not read-only.
    Load("<p>nothing</p>");
    EXPECT_FALSE(m_ctrl.GetTextAreaReadOnlyByNumber(0));
}

TEST_F(DomTextAreasTest, CaretGoesAfterTheLastCharacterWithNothingSelected) {
    Load(kAreas);
    // The area is focused first, and the test stops if that fails, since the selection read below
    // belongs to the whole document.
    ASSERT_TRUE(m_ctrl.SetFocusTextAreaByNumber(0));
    EXPECT_TRUE(m_ctrl.SetTextAreaCaretToEndByNumber(0));
    IHTMLDocument2* document = GetDomDocument(m_ctrl, nullptr);
    ASSERT_TRUE(document);
    IHTMLSelectionObject* selection = nullptr;
    document->get_selection(&selection);
    document->Release();
    ASSERT_TRUE(selection);
    IDispatch* range = nullptr;
    selection->createRange(&range);
    selection->Release();
    // The selection's range comes back as a dispatch pointer and is queried for the text-range
    // interface; the dispatch is released either way.
    IHTMLTxtRange* text = QueryAs<IHTMLTxtRange>(range, IID_IHTMLTxtRange);
    if (range)
        range->Release();
    ASSERT_TRUE(text);
    // The "<unread>" preset shows ReadPageText did write, and wrote empty text: the caret sits at
    // the end with no characters selected.
    CString selected = "<unread>";
    ReadPageText(text, &IHTMLTxtRange::get_text, selected);
    text->Release();
    EXPECT_EQ(selected, "");
    EXPECT_TRUE(m_ctrl.SetTextAreaCaretToEndByName("notes"));
    EXPECT_FALSE(m_ctrl.SetTextAreaCaretToEndByName("missing"));
}

TEST_F(DomTextAreasTest, LabelsCarryNumberAndName) {
    Load(kAreas);
    // Labelling replaces each area's value with its number, a space and its name; an area without
    // a name, such as notes, gets only the number and space even though it has an id.
    m_ctrl.LabelTextAreas();
    CString value;
    m_ctrl.GetTextAreaValueByNumber(0, value);
    EXPECT_EQ(value, "0 ");
    m_ctrl.GetTextAreaValueByNumber(1, value);
    EXPECT_EQ(value, "1 comments");
    m_ctrl.GetTextAreaValueByNumber(2, value);
    EXPECT_EQ(value, "2 ");
}

TEST_F(DomTextAreasTest, InFramesSkipsTheTopPage) {
    Load(kAreas);
    // The top page has text areas but no frames, so both InFrames forms fail.
    EXPECT_FALSE(m_ctrl.SetTextAreaValueByNameInFrames("comments", "x"));
    EXPECT_FALSE(m_ctrl.SetTextAreaValueByNumberInFrames(0, "x"));
    std::string inner = WriteFile("inner.html", kAreas);
    Load("<frameset cols='50%,50%'><frame src='file://" + inner + "'></frameset>");
    EXPECT_TRUE(m_ctrl.SetTextAreaValueByNameInFrames("comments", "framed"));
    // Number 2 in the framed page is notes.
    EXPECT_TRUE(m_ctrl.SetTextAreaValueByNumberInFrames(2, "framed"));
}

}  // namespace
}  // namespace corvale::browser::testing
