// Select lists: finding them four ways, choosing options (with "onchange" for the single
// choices), comma lists of texts, values and indexes, and their properties.
#include <gtest/gtest.h>

#include "tests/browser/dom_event_recorder.h"
#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

// Page order sets the numbers: counting all selects, 0 is "many", 1 "one", 2 "idonly"; counting
// single-choice ones, 0 is "one" and 1 "idonly". "one" repeats the text "Red apple" at options 0
// and 2, "idonly" has an id but no name, and "colour" is a text field.
const char kSelects[] =
    "<select id='many' name='many' multiple size='3'><option value='a'>Alpha</option><option value='b'>Beta</option>"
    "<option value='c'>Gamma</option><option value='d'>Delta</option></select>"
    "<select id='one' name='one'><option value='x'>Red apple</option><option value='y'>Green pear</option>"
    "<option value='z'>Red apple</option></select>"
    "<input id='colour' name='colour'>"
    "<select id='idonly'><option>First</option><option>Second</option></select>";

class DomSelectsTest : public DomPageTest {
protected:
    // Reads a select's chosen index as text by its number among all selects; the text starts empty
    // and keeps whatever the getter leaves.
    CString SelectedIndex(int number) {
        CString index;
        m_ctrl.GetSelectSelectedIndexByNumber(number, index);
        return index;
    }
    // Reads an option's selected flag straight from the page rather than through the control's
    // getters; a missing select or option gives false.
    bool Selected(const CString& id, int option) {
        IHTMLSelectElement* select = m_ctrl.LookupSelectInAll(id);
        if (!select)
            return false;
        // The same integer variant is passed as both arguments of item(), asking for the option at
        // that position.
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = option;
        IDispatch* item = nullptr;
        select->item(at, at, &item);
        // Each interface taken here is released once on every path; item is released only after
        // the option interface has been asked for.
        select->Release();
        IHTMLOptionElement* element = QueryAs<IHTMLOptionElement>(item, IID_IHTMLOptionElement);
        // item stays null when the select has no option at that position.
        if (item)
            item->Release();
        // Preset to false so an option that cannot be read counts as not selected.
        VARIANT_BOOL selected = VARIANT_FALSE;
        if (element) {
            element->get_selected(&selected);
            element->Release();
        }
        return selected != VARIANT_FALSE;
    }
};

TEST_F(DomSelectsTest, NumbersCountAllSelectsOrOnlySingleChoiceOnes) {
    Load(kSelects);
    CString type;
    // Number 0 among all selects is the multiple list "many".
    EXPECT_TRUE(m_ctrl.GetSelectTypeByNumber(0, type));
    EXPECT_EQ(type, "select-multiple");
    // Number 0 among single-choice selects is the second select of the page.
    EXPECT_TRUE(m_ctrl.SetSelectTextByNumber(0, "Green pear"));
    // "one" is number 1 among all selects, and "Green pear" is its option 1.
    EXPECT_EQ(SelectedIndex(1), "1");
    // Single-choice numbering skips "many": number 1 is "idonly" and number 2 is past the end,
    // while the all-select numbering reaches "idonly" at 2.
    EXPECT_EQ(IdOf(m_ctrl.LookupSingleSelectByNumber(1)), "idonly");
    EXPECT_EQ(IdOf(m_ctrl.LookupSingleSelectByNumber(2)), "<null>");
    EXPECT_EQ(IdOf(m_ctrl.LookupSelectByNumber(2)), "idonly");
    // A failed type read writes "Not Found" into the text instead of leaving it alone.
    EXPECT_FALSE(m_ctrl.GetSelectTypeByNumber(3, type));
    EXPECT_EQ(type, "Not Found");
}

TEST_F(DomSelectsTest, SingleChoicesPickTheFirstMatchAndTellThePageEachTime) {
    Load(kSelects);
    // The cases run in order on one page, each starting from the index the one before left:
    // "missing text" expects 1 because "value by number" chose "y". "inexact end" picks option 0
    // because "apple" ends the first "Red apple"; "exact part" fails since the whole text must
    // match, so 0 stays.
    struct Case {
        const char* what;
        std::function<bool(CHtmlCtrl&)> call;
        bool result;
        const char* index;
    } cases[] = {
        {"duplicated text: the first", [](CHtmlCtrl& c) { return c.SetSelectTextByName("one", "Red apple"); }, true, "0"},
        {"value", [](CHtmlCtrl& c) { return c.SetSelectValueByName("one", "z"); }, true, "2"},
        {"inexact middle", [](CHtmlCtrl& c) { return c.SetSelectTextByNameEx("one", "een p", false); }, true, "1"},
        {"inexact end", [](CHtmlCtrl& c) { return c.SetSelectTextByNameEx("one", "apple", false); }, true, "0"},
        {"exact part", [](CHtmlCtrl& c) { return c.SetSelectTextByNameEx("one", "apple", true); }, false, "0"},
        {"already chosen", [](CHtmlCtrl& c) { return c.SetSelectSelectedIndexByName("one", 0); }, true, "0"},
        {"index by number", [](CHtmlCtrl& c) { return c.SetSelectSelectedIndexByNumber(0, 2); }, true, "2"},
        {"value by number", [](CHtmlCtrl& c) { return c.SetSelectValueByNumber(0, "y"); }, true, "1"},
        {"missing text", [](CHtmlCtrl& c) { return c.SetSelectTextByName("one", "Plum"); }, false, "1"},
        {"case differs", [](CHtmlCtrl& c) { return c.SetSelectTextByName("one", "red apple"); }, false, "1"},
    };
    // Each case gets its own recorder, connected to "one" before the call, so it sees only that
    // call's events.
    for (const Case& c : cases) {
        IHTMLSelectElement* select = m_ctrl.LookupSelectInAll("one");
        ASSERT_TRUE(select);
        EventRecorder recorder;
        ASSERT_TRUE(recorder.Connect(select));
        select->Release();
        EXPECT_EQ(c.call(m_ctrl), c.result) << c.what;
        EXPECT_EQ(SelectedIndex(1), c.index) << c.what;
        // A successful single choice raises exactly one onchange, even in "already chosen" where
        // the index stays 0; a failing one raises none.
        std::vector<DISPID> expected;
        if (c.result)
            expected.push_back(DISPID_HTMLELEMENTEVENTS2_ONCHANGE);
        EXPECT_EQ(recorder.ids, expected) << c.what;
    }
}

TEST_F(DomSelectsTest, ListsSelectTheirOptionsWithoutEventsOrDeselecting) {
    Load(kSelects);
    IHTMLSelectElement* select = m_ctrl.LookupSelectInAll("many");
    ASSERT_TRUE(select);
    EventRecorder recorder;
    ASSERT_TRUE(recorder.Connect(select));
    select->Release();
    // No option of "many" is chosen when the page loads; this is the text its index reads as then.
    EXPECT_EQ(SelectedIndex(0), "4294967295");
    // Options 1 and 3 are selected and options 0 and 2 stay off.
    EXPECT_TRUE(m_ctrl.SetSelectMultipleIndexesByNumber(0, "1,3"));
    EXPECT_FALSE(Selected("many", 0));
    EXPECT_TRUE(Selected("many", 1));
    EXPECT_FALSE(Selected("many", 2));
    EXPECT_TRUE(Selected("many", 3));
    // Items are trimmed, so " Gamma " chooses option 2, and "Nothing" matches no option yet the
    // call still succeeds; option 1 keeps its earlier selection.
    EXPECT_TRUE(m_ctrl.SetSelectMultipleTextsByName("many", " Gamma ,Nothing"));
    EXPECT_TRUE(Selected("many", 2));
    EXPECT_TRUE(Selected("many", 1));
    // None of the list setters raised an event on "many".
    EXPECT_TRUE(recorder.ids.empty());

    // Reloading clears the selections made above.
    Load(kSelects);
    // An item that is no number selects nothing, not the first option.
    EXPECT_TRUE(m_ctrl.SetSelectMultipleIndexesByName("many", "1,x, 9"));
    EXPECT_FALSE(Selected("many", 0));
    EXPECT_TRUE(Selected("many", 1));
    // Values may come in any order: "d,a" chooses options 3 and 0.
    EXPECT_TRUE(m_ctrl.SetSelectMultipleValuesByNumber(0, "d,a"));
    EXPECT_TRUE(Selected("many", 0));
    EXPECT_TRUE(Selected("many", 3));
    // An empty list succeeds.
    EXPECT_TRUE(m_ctrl.SetSelectMultipleValuesByName("many", ""));
    // There is no select number 5.
    EXPECT_FALSE(m_ctrl.SetSelectMultipleTextsByNumber(5, "Alpha"));
}

TEST_F(DomSelectsTest, ThePageCollectionFindsByIdWhileTheNamePropertyDoesNot) {
    Load(kSelects);
    // "idonly" is found by its id through the page collection, and the all-select index read at
    // number 2 confirms option 1 was chosen.
    EXPECT_TRUE(m_ctrl.SetSelectTextByName("idonly", "Second"));
    EXPECT_EQ(SelectedIndex(2), "1");
    CString length;
    // The length read by name matches the name property only, so "idonly" fails and the text
    // becomes "Not Found".
    EXPECT_FALSE(m_ctrl.GetSelectLengthByName("idonly", length));
    EXPECT_EQ(length, "Not Found");
    // The multiple-text setter by name misses "idonly" the same way.
    EXPECT_FALSE(m_ctrl.SetSelectMultipleTextsByName("idonly", "First"));
    // The first element named "colour" is a text field, not a select.
    EXPECT_FALSE(m_ctrl.SetSelectSelectedIndexByName("colour", 0));
    EXPECT_TRUE(m_ctrl.GetSelectLengthByName("one", length));
    EXPECT_EQ(length, "3");
    CString size;
    // Size reads the size attribute of "many".
    EXPECT_TRUE(m_ctrl.GetSelectSizeByNumber(0, size));
    EXPECT_EQ(size, "3");
    CString name;
    EXPECT_TRUE(m_ctrl.GetSelectNameByNumber(1, name));
    EXPECT_EQ(name, "one");
    struct Case {
        const char* name;
        bool found;
        int number;
    } cases[] = {{"many", true, 0}, {"one", true, 1}, {"idonly", false, -1}, {"One", false, -1}};
    for (const Case& c : cases) {
        // Starting at 77 shows a miss writes -1; names compare case by case, so "One" fails like
        // the id-only "idonly".
        int number = 77;
        EXPECT_EQ(m_ctrl.GetSelectNumberByName(c.name, number), c.found) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    EXPECT_TRUE(m_ctrl.SetFocusSelectByName("one"));
    // Only three selects exist, so number 3 cannot be focused.
    EXPECT_FALSE(m_ctrl.SetFocusSelectByNumber(3));
}

TEST_F(DomSelectsTest, InFramesTriesTheFramesOnly) {
    Load(kSelects);
    // With no frames the InFrames form fails and the top page's "one" keeps option 0.
    EXPECT_FALSE(m_ctrl.SetSelectTextByNameInFrames("one", "Green pear"));
    EXPECT_EQ(SelectedIndex(1), "0");
    // Both frames load the same file, so each has a select named "one".
    std::string inner = WriteFile("inner.html", kSelects);
    Load("<frameset cols='50%,50%'><frame name='left' src='file://" + inner + "'><frame name='right' src='file://" +
         inner + "'></frameset>");
    EXPECT_TRUE(m_ctrl.SetSelectTextByNameInFrames("one", "Green pear"));
    EXPECT_TRUE(m_ctrl.SetSelectValueByNumberInFrames(0, "z"));
    EXPECT_TRUE(m_ctrl.SetSelectSelectedIndexByNameInFrames("one", 1));
    EXPECT_TRUE(m_ctrl.SetSelectTextByNameExInFrames("one", "pear", false));
    EXPECT_TRUE(m_ctrl.SetSelectValueByNameInFrames("one", "x"));
    // "Plum" is in neither frame's lists.
    EXPECT_FALSE(m_ctrl.SetSelectTextByNumberInFrames(0, "Plum"));
}

}  // namespace
}  // namespace corvale::browser::testing
