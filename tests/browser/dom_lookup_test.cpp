// The lookup layer: document, `all` collection, numbering per family, names and ids,
// the frames walk and the references every call gives back.
#include "browser/dom_lookup.h"

#include <gtest/gtest.h>

#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

// This filter counts only input elements of type text or password.
const FamilyFilter kTextInputs = InputTypeFilter({"text", "password"});

class DomLookupTest : public DomPageTest {};

TEST_F(DomLookupTest, NumbersCountOnlyTheFamilyInDocumentOrder) {
    Load("<input id='t0' type='text'><input id='t1' type='password'><input id='c' type='checkbox'>"
         "<input id='t2' type='text'>");
    struct Case {
        int number;
        const char* id;
    } cases[] = {{0, "t0"}, {1, "t1"}, {2, "t2"}, {3, "<null>"}, {-1, "<null>"}};
    // The checkbox is skipped, so t2 is number 2; -1 and 3 find nothing.
    for (const Case& c : cases)
        EXPECT_EQ(IdOf(FindFamilyElementByNumber(m_ctrl, nullptr, IID_IHTMLInputElement, c.number, kTextInputs)),
                  c.id)
            << c.number;
    // Without a filter every input is counted, so number 2 is the checkbox.
    EXPECT_EQ(IdOf(FindFamilyElementByNumber(m_ctrl, nullptr, IID_IHTMLInputElement, 2)), "c");
}

TEST_F(DomLookupTest, NamesMatchExactlyNameFirstThenId) {
    Load("<input id='first' name='q' type='text'><input id='second' name='q' type='text'>"
         "<input id='byid' type='text'><input id='Case' name='Mixed' type='text'>"
         "<img id='img' name='pic' src='x.gif'>");
    struct Case {
        const char* name;
        const char* id;
    } cases[] = {{"q", "first"},     {"byid", "byid"}, {"mixed", "<null>"}, {"Mixed", "Case"},
                 {"pic", "<null>"},  {"", "byid"},     {"nothing", "<null>"}};
    for (const Case& c : cases)
        EXPECT_EQ(IdOf(FindFamilyElementByName(m_ctrl, nullptr, IID_IHTMLInputElement, c.name)), c.id) << c.name;
    EXPECT_EQ(IdOf(FindImageByName(m_ctrl, "pic", nullptr)), "img");
    EXPECT_TRUE(HasElementByName(m_ctrl, nullptr, IID_IHTMLElement, "pic"));
    // The elements named q are inputs, so they are not img elements.
    EXPECT_FALSE(HasElementByName(m_ctrl, nullptr, IID_IHTMLImgElement, "q"));
}

TEST_F(DomLookupTest, ScriptsAreSearchedWhenTheCollectionHasNoSuchName) {
    Load("<p id='p'>text</p><script id='code'>var a;</script>");
    // The script is found through its id.
    EXPECT_EQ(IdOf(FindFamilyElementByName(m_ctrl, nullptr, IID_IHTMLElement, "code")), "code");
}

TEST_F(DomLookupTest, FramesAreWalkedOnlyByTheInFramesForms) {
    // left.html nests a second frameset, so "deep" is two frame levels down; "go" appears in both
    // right.html and third.html.
    WriteFile("left.html", "<p>left</p><frameset><frame src='inner.html'></frameset>");
    WriteFile("inner.html", "<a id='deep' href='x'>deep</a>");
    WriteFile("right.html", "<a id='go' href='target.html'>go</a>");
    WriteFile("third.html", "<a id='go' href='other.html'>go too</a>");
    Load("<frameset cols='30%,30%,40%'><frame src='left.html'><frame src='right.html'><frame src='third.html'>"
         "</frameset>");
    // A search with no frame given looks only at the top document, which here is just a frameset.
    EXPECT_FALSE(HasElementByName(m_ctrl, nullptr, IID_IHTMLElement, "go"));
    EXPECT_TRUE(FindFrameWithElement(m_ctrl, IID_IHTMLElement, "go"));
    // The walk does not go down into nested framesets, so "deep" is not found.
    EXPECT_FALSE(FindFrameWithElement(m_ctrl, IID_IHTMLElement, "deep"));
    int visited = 0;
    // The walk stops at the first frame whose callback returns true: left gives false, right gives
    // true, so two frames are visited and third is never visited.
    EXPECT_TRUE(RunInFrames(m_ctrl, [&](IWebBrowser2* frame) {
        ++visited;
        return HasElementByName(m_ctrl, frame, IID_IHTMLElement, "go");
    }));
    EXPECT_EQ(visited, 2);
    EXPECT_FALSE(m_ctrl.ClickElementByName("go"));
    EXPECT_TRUE(m_ctrl.ClickElementByNameInFrames("go"));
    EXPECT_FALSE(m_ctrl.ClickElementByNameInFrames("missing"));
}

TEST_F(DomLookupTest, NoPageFindsNothing) {
    // Nothing has been loaded, so there is no document.
    EXPECT_EQ(GetDomDocument(m_ctrl, nullptr) == nullptr, true);
    EXPECT_FALSE(RunInFrames(m_ctrl, [](IWebBrowser2*) { return true; }));
    EXPECT_FALSE(WalkFamily(m_ctrl, nullptr, IID_IHTMLElement, {}, [](IUnknown*, int) { return true; }));
    EXPECT_FALSE(m_ctrl.ClickElementByName("x"));
}

TEST_F(DomLookupTest, EveryCallGivesBackTheReferencesItTook) {
    Load("<input id='a' name='a' type='text'><input id='b' type='checkbox'>");
    IHTMLDocument2* document = GetDomDocument(m_ctrl, nullptr);
    ASSERT_TRUE(document);
    IHTMLElement* element = Element("b");
    ASSERT_TRUE(element);
    // AddRef minus one reads the current count; the Releases just after undo the AddRefs.
    ULONG documentBefore = document->AddRef() - 1;
    ULONG elementBefore = element->AddRef() - 1;
    document->Release();
    element->Release();
    IdOf(FindFamilyElementByNumber(m_ctrl, nullptr, IID_IHTMLInputElement, 1));
    IdOf(FindFamilyElementByName(m_ctrl, nullptr, IID_IHTMLInputElement, "b"));
    HasElementByName(m_ctrl, nullptr, IID_IHTMLElement, "nothing");
    m_ctrl.ClickElementByName("b");
    IHTMLDocument2* held = document;
    // With true, each call releases its input and sets the caller's pointer to null, as the checks
    // show; with false, the document reference is kept.
    IHTMLElementCollection* all = GetAllCollection(held, false);
    IDispatch* item = GetCollectionItem(all, 0, true);
    EXPECT_EQ(all, nullptr);
    IUnknown* family = QueryFamilyInterface(item, IID_IHTMLElement, true);
    EXPECT_EQ(item, nullptr);
    // This is the only reference left from the chain.
    family->Release();
    // The counts match the earlier ones, so none of the calls above kept a reference.
    EXPECT_EQ(document->AddRef() - 1, documentBefore);
    EXPECT_EQ(element->AddRef() - 1, elementBefore);
    document->Release();
    element->Release();
    // These release the references taken by GetDomDocument and Element.
    element->Release();
    document->Release();
}

TEST(IsBstrEqualTest, ComparesExactly) {
    BSTR text = corvale::web::BstrOfText("Name");
    // The comparison keeps case and length; a null BSTR counts as equal to an empty string.
    EXPECT_TRUE(IsBstrEqual(text, "Name"));
    EXPECT_FALSE(IsBstrEqual(text, "name"));
    EXPECT_FALSE(IsBstrEqual(text, "Nam"));
    SysFreeString(text);
    EXPECT_TRUE(IsBstrEqual(nullptr, ""));
}

}  // namespace
}  // namespace corvale::browser::testing
