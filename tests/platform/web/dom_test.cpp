// The document and its elements as automation reads them: lookups by number and by
// name, the generic members, the kinds' interfaces and their values.
#include <gtest/gtest.h>

#include "tests/platform/web/page_fixture.h"

namespace corvale::web::testing {
namespace {

// Each test loads markup through the inherited PageTest helpers. It then reads the page back
// through the document and element interfaces.
class DomTest : public PageTest {};

TEST_F(DomTest, ItemByNumberGivesThatElementAndByNameTheFirstNamedOrIdentified) {
    ASSERT_TRUE(Load("<html><head><title>T</title></head><body>"
                     "<p id='q'>first</p><input name='q' id='second'></body></html>"));
    Ptr<IHTMLElementCollection> all;
    ASSERT_EQ(m_document->get_all(all.Out()), S_OK);
    LONG length = 0;
    all->get_length(&length);
    // The page holds html, head, title, body, p and input at indexes 0 to 5, so index 5 is the
    // input.
    EXPECT_EQ(length, 6) << "html head title body p input, and nothing else";
    // The same number as name and as index, in each integer type callers use.
    for (VARTYPE type : {VT_I4, VT_INT, VT_UINT}) {
        // VT_I4, VT_INT and VT_UINT all keep a 32-bit integer in the same union storage. Changing
        // only the type tag keeps the value 5 in each case.
        VARIANT n = Number(5);
        n.vt = type;
        Ptr<IDispatch> found;
        // The same number passed as both name and index must still resolve to the element at that
        // index.
        ASSERT_EQ(all->item(n, n, found.Out()), S_OK);
        Ptr<IHTMLElement> element;
        ASSERT_EQ(found->QueryInterface(IID_IHTMLElement, element.Void()), S_OK);
        BSTR tag = nullptr;
        element->get_tagName(&tag);
        EXPECT_EQ(Text(tag), "INPUT") << type;
    }
    // "q" is the p's id and the input's name. The element that comes earlier in the document is
    // returned.
    Ptr<IHTMLElement> q(Element("q"));
    ASSERT_TRUE(q);
    BSTR tag = nullptr;
    q->get_tagName(&tag);
    EXPECT_EQ(Text(tag), "P") << "the id of the earlier element wins over the later name";
    Ptr<IHTMLElement> missing(Element("Q"));
    EXPECT_FALSE(missing) << "names match with case";
    Ptr<IDispatch> past;
    // Index 6 equals the length, one past the last element. The call still succeeds but gives a
    // null result, so callers must test the pointer, not the HRESULT.
    EXPECT_EQ(all->item(Number(6), Number(6), past.Out()), S_OK);
    EXPECT_FALSE(past);
}

TEST_F(DomTest, TheSameElementIsTheSameObjectEachTime) {
    ASSERT_TRUE(Load("<a id='a' href='x.html'>x</a>"));
    Ptr<IHTMLElement> first(Element("a"));
    Ptr<IHTMLElement> second(Element("a"));
    Ptr<IUnknown> one, two;
    first->QueryInterface(IID_IUnknown, one.Void());
    second->QueryInterface(IID_IUnknown, two.Void());
    // Two lookups must give the same IUnknown, the COM identity, so callers can compare elements
    // by pointer.
    EXPECT_EQ(one.Get(), two.Get());
}

TEST_F(DomTest, AttributesReadAsTextOrNullWhenAbsent) {
    ASSERT_TRUE(Load("<input id='i' name='n' Title='Hint'>"));
    Ptr<IHTMLElement> input(Element("i"));
    // Judging by the cases, flags 1 matches names with case and 0 without. TITLE finds Hint only
    // with 0, while title finds it with 1 because the markup's Title reads as lower case. An
    // absent alt gives VT_NULL, but value, also absent from the markup, reads as an empty string.
    struct Case {
        const char* name;
        LONG flags;
        VARTYPE type;
        const char* text;
    } cases[] = {{"name", 1, VT_BSTR, "n"}, {"title", 1, VT_BSTR, "Hint"}, {"TITLE", 0, VT_BSTR, "Hint"},
                 {"TITLE", 1, VT_NULL, ""}, {"alt", 1, VT_NULL, ""},       {"value", 1, VT_BSTR, ""}};
    for (const Case& c : cases) {
        VARIANT value;
        BSTR name = BstrOfText(c.name);
        ASSERT_EQ(input->getAttribute(name, c.flags, &value), S_OK);
        // getAttribute only reads the name, so it is freed right after the call.
        SysFreeString(name);
        EXPECT_EQ(value.vt, c.type) << c.name;
        if (value.vt == VT_BSTR) {
            EXPECT_EQ(TextOfBstr(value.bstrVal), c.text) << c.name;
        }
        // VariantClear frees a BSTR result and is harmless on a VT_NULL result.
        VariantClear(&value);
    }
}

// Markup type values are matched without case, so type='FILE' still yields the file-input
// interface.
TEST_F(DomTest, EachKindAnswersOnlyItsOwnInterfaces) {
    ASSERT_TRUE(Load("<a id='a' href='x'>x</a><img id='img'><input id='text'><input id='file' type='FILE'>"
                     "<input id='submit' type='submit'><input id='picture' type='image' src='go.png'><button id='button'>b</button><textarea id='area'></textarea>"
                     "<select id='select'><option id='option'>o</option></select><form id='form'></form>"
                     "<table id='table'></table><script id='script'></script>"));
    struct Case {
        const char* id;
        const IID* iid;
        bool answers;
    } cases[] = {
        {"a", &IID_IHTMLAnchorElement, true},         {"img", &IID_IHTMLAnchorElement, false},
        {"img", &IID_IHTMLImgElement, true},          {"text", &IID_IHTMLInputElement, true},
        {"text", &IID_IHTMLInputButtonElement, false}, {"text", &IID_IHTMLInputFileElement, false},
        {"file", &IID_IHTMLInputFileElement, true},   {"submit", &IID_IHTMLInputButtonElement, true},
        {"picture", &IID_IHTMLInputButtonElement, true},
        {"button", &IID_IHTMLButtonElement, true},    {"button", &IID_IHTMLInputElement, false},
        {"area", &IID_IHTMLTextAreaElement, true},    {"select", &IID_IHTMLSelectElement, true},
        {"option", &IID_IHTMLOptionElement, true},    {"form", &IID_IHTMLFormElement, true},
        {"table", &IID_IHTMLTable, true},             {"script", &IID_IHTMLScriptElement, true},
        {"a", &IID_IHTMLElement2, true},              {"a", &IID_IConnectionPointContainer, true},
    };
    // An image input answers the button-input interface, while a plain text input answers neither
    // the button nor the file interface. A button element is not an input element.
    for (const Case& c : cases) {
        Ptr<IHTMLElement> element(Element(c.id));
        ASSERT_TRUE(element) << c.id;
        Ptr<IUnknown> typed;
        HRESULT hr = element->QueryInterface(*c.iid, typed.Void());
        // Only success is compared, so any failing HRESULT counts as not answering.
        EXPECT_EQ(SUCCEEDED(hr), c.answers) << c.id;
    }
}

TEST_F(DomTest, TypesReadInLowerCaseWithTheirDefaults) {
    ASSERT_TRUE(Load("<input id='plain'><input id='upper' type='PassWord'><button id='b'>x</button>"
                     "<button id='r' type='Reset'>x</button>"
                     "<select id='one'><option>a</option><option>b</option></select>"
                     "<select id='many' multiple><option>a</option><option>b</option></select>"));
    struct Case {
        const char* id;
        const char* type;
    } cases[] = {{"plain", "text"}, {"upper", "password"}, {"b", "submit"}, {"r", "reset"},
                 {"one", "select-one"}, {"many", "select-multiple"}};
    for (const Case& c : cases) {
        Ptr<IHTMLElement> element(Element(c.id));
        BSTR type = nullptr;
        // Each element answers just one of the three interfaces, so the first As that succeeds
        // picks the right get_type. The if initializers limit each pointer to its own branch.
        if (Ptr<IHTMLInputElement> input(As<IHTMLInputElement>(c.id, IID_IHTMLInputElement)); input)
            input->get_type(&type);
        else if (Ptr<IHTMLSelectElement> select(As<IHTMLSelectElement>(c.id, IID_IHTMLSelectElement)); select)
            select->get_type(&type);
        else if (Ptr<IHTMLButtonElement> button(As<IHTMLButtonElement>(c.id, IID_IHTMLButtonElement)); button)
            button->get_type(&type);
        // Types read in lower case whatever the markup held, and missing types read as defaults.
        // These are text for input, submit for button, and select-one or select-multiple depending
        // on the multiple attribute.
        EXPECT_EQ(Text(type), c.type) << c.id;
    }
    Ptr<IHTMLSelectElement> one(As<IHTMLSelectElement>("one", IID_IHTMLSelectElement));
    Ptr<IHTMLSelectElement> many(As<IHTMLSelectElement>("many", IID_IHTMLSelectElement));
    // Starting at 7 means a getter that wrote nothing would fail the first check below.
    LONG index = 7;
    one->get_selectedIndex(&index);
    // No option is marked selected, yet a single-choice list still reports index 0.
    EXPECT_EQ(index, 0) << "a single-choice list shows its first option chosen";
    many->get_selectedIndex(&index);
    EXPECT_EQ(index, -1) << "a multiple list with nothing chosen";
    many->put_selectedIndex(1);
    many->get_selectedIndex(&index);
    EXPECT_EQ(index, 1);
    LONG length = 0;
    many->get_length(&length);
    EXPECT_EQ(length, 2);
}

TEST_F(DomTest, InnerTextPutShowsTheCharactersAndInnerHtmlPutMakesElements) {
    ASSERT_TRUE(Load("<div id='d'>old <i>text</i></div><div id='e'></div>"));
    Ptr<IHTMLElement> d(Element("d"));
    BSTR text = BstrOfText("<br>a");
    // innerText takes the string as characters, so <br> stays text and no element is made.
    ASSERT_EQ(d->put_innerText(text), S_OK);
    SysFreeString(text);
    BSTR read = nullptr;
    d->get_innerText(&read);
    EXPECT_EQ(Text(read), "<br>a");
    d->get_innerHTML(&read);
    // Read back as markup, the same characters come out with the angle brackets as entities.
    EXPECT_EQ(Text(read), "&lt;br&gt;a");

    Ptr<IHTMLElement> e(Element("e"));
    BSTR html = BstrOfText("<b>x</b>");
    // innerHTML, by contrast, parses the string into one b element child.
    ASSERT_EQ(e->put_innerHTML(html), S_OK);
    SysFreeString(html);
    Ptr<IDispatch> children;
    e->get_children(children.Out());
    Ptr<IHTMLElementCollection> list;
    children->QueryInterface(IID_IHTMLElementCollection, list.Void());
    LONG length = 0;
    list->get_length(&length);
    ASSERT_EQ(length, 1);
    Ptr<IDispatch> first;
    list->item(Number(0), Number(0), first.Out());
    Ptr<IHTMLElement> b;
    first->QueryInterface(IID_IHTMLElement, b.Void());
    BSTR tag = nullptr;
    b->get_tagName(&tag);
    EXPECT_EQ(Text(tag), "B");
    e->get_outerHTML(&read);
    // Serialized markup quotes attributes with double quotes even though the source used single
    // ones.
    EXPECT_EQ(Text(read), "<div id=\"e\"><b>x</b></div>");
}

TEST_F(DomTest, TablesScriptsBodiesAndTitleReadTheirMarkup) {
    ASSERT_TRUE(Load("<html><head><title> My  page </title><script id='s' for='w' event='onload' defer>"
                     "function f() {}</script></head><body id='body' text='red'>"
                     "<table id='t' width='50%'><tr><td>1</td></tr><tbody><tr><td>2<table><tr><td>in</td></tr>"
                     "</table></td></tr></tbody></table></body></html>"));
    BSTR title = nullptr;
    m_document->get_title(&title);
    // Leading and trailing spaces are dropped and the double space between words becomes one.
    EXPECT_EQ(Text(title), "My page");
    Ptr<IHTMLTable> table(As<IHTMLTable>("t", IID_IHTMLTable));
    Ptr<IHTMLElementCollection> rows;
    table->get_rows(rows.Out());
    LONG count = 0;
    rows->get_length(&count);
    // The row directly in the table and the one in its tbody both count. The row of the table
    // nested inside a cell does not.
    EXPECT_EQ(count, 2) << "every row of the table, none of the nested one";
    VARIANT width;
    table->get_width(&width);
    // width comes back as a VARIANT holding the attribute text, percent sign included.
    EXPECT_EQ(TextOfBstr(width.bstrVal), "50%");
    VariantClear(&width);
    Ptr<IHTMLScriptElement> script(As<IHTMLScriptElement>("s", IID_IHTMLScriptElement));
    BSTR text = nullptr;
    // for, event and defer come from the script's attributes. defer has no value in the markup and
    // reads as VARIANT_TRUE.
    script->get_htmlFor(&text);
    EXPECT_EQ(Text(text), "w");
    script->get_event(&text);
    EXPECT_EQ(Text(text), "onload");
    VARIANT_BOOL defer = VARIANT_FALSE;
    script->get_defer(&defer);
    EXPECT_EQ(defer, VARIANT_TRUE);
    Ptr<IHTMLElementCollection> scripts;
    m_document->get_scripts(scripts.Out());
    scripts->get_length(&count);
    EXPECT_EQ(count, 1);
    Ptr<IHTMLBodyElement> body(As<IHTMLBodyElement>("body", IID_IHTMLBodyElement));
    VARIANT color;
    // The body's text attribute reads back as its color text.
    body->get_text(&color);
    EXPECT_EQ(TextOfBstr(color.bstrVal), "red");
    VariantClear(&color);
}

TEST_F(DomTest, ScrollSizesOfTheBodyAreAtLeastItsClientSize) {
    ASSERT_TRUE(Load("<body id='b'>short</body>"));
    Ptr<IHTMLTextContainer> body(As<IHTMLTextContainer>("b", IID_IHTMLTextContainer));
    LONG width = 0, height = 0;
    body->get_scrollWidth(&width);
    body->get_scrollHeight(&height);
    // A short body still reports scroll sizes of at least 400 by 300, not the small height of its
    // content.
    EXPECT_GE(width, 400);
    EXPECT_GE(height, 300);
    std::string tall = "<body id='b'>";
    for (int i = 0; i < 100; ++i)
        tall += "<p>line</p>";
    // Load replaces the page, so the body is looked up again; the earlier pointer belongs to the
    // first page.
    ASSERT_TRUE(Load(tall + "</body>", "tall.html"));
    Ptr<IHTMLTextContainer> tallBody(As<IHTMLTextContainer>("b", IID_IHTMLTextContainer));
    tallBody->get_scrollHeight(&height);
    EXPECT_GT(height, 1000);
    tallBody->put_scrollTop(200);
    LONG top = 0;
    tallBody->get_scrollTop(&top);
    // A hundred paragraphs make the content tall enough that a scrollTop of 200 is not cut down.
    EXPECT_EQ(top, 200);
}

TEST_F(DomTest, HiddenElementsMeasureNothing) {
    ASSERT_TRUE(Load("<div id='shown'>x</div><div id='none' style='display: none'>x</div>"
                     "<div id='hidden' hidden>x</div><input id='field'>"));
    struct Case {
        const char* id;
        bool empty;
    } cases[] = {{"shown", false}, {"none", true}, {"hidden", true}, {"field", false}};
    for (const Case& c : cases) {
        Ptr<IHTMLElement> element(Element(c.id));
        // Starting at -1 keeps a getter that writes nothing from passing as an empty box. Both
        // display: none and the hidden attribute must give 0 by 0.
        LONG width = -1, height = -1;
        element->get_offsetWidth(&width);
        element->get_offsetHeight(&height);
        EXPECT_EQ(width == 0 && height == 0, c.empty) << c.id << " " << width << "x" << height;
    }
}

TEST_F(DomTest, SelectionAndTextRanges) {
    ASSERT_TRUE(Load("<body id='b'><p>Some text</p><textarea id='t'>abc</textarea></body>"));
    Ptr<IHTMLSelectionObject> selection;
    m_document->get_selection(selection.Out());
    BSTR type = nullptr;
    selection->get_type(&type);
    EXPECT_EQ(Text(type), "None");
    Ptr<IHTMLBodyElement> body(As<IHTMLBodyElement>("b", IID_IHTMLBodyElement));
    Ptr<IHTMLTxtRange> range;
    body->createTextRange(range.Out());
    BSTR text = nullptr;
    range->get_text(&text);
    // The body's range covers all its text, with the paragraph and the textarea's content joined
    // by a newline.
    EXPECT_EQ(Text(text), "Some text\nabc");
    range->select();
    selection->get_type(&type);
    // Selecting the range changes the document's selection type from None to Text.
    EXPECT_EQ(Text(type), "Text");

    Ptr<IHTMLTextAreaElement> area(As<IHTMLTextAreaElement>("t", IID_IHTMLTextAreaElement));
    Ptr<IHTMLTxtRange> caret;
    area->createTextRange(caret.Out());
    caret->get_htmlText(&text);
    EXPECT_EQ(Text(text), "abc");
    // collapse with VARIANT_FALSE shrinks the range to its end point, and select then puts the
    // caret there.
    caret->collapse(VARIANT_FALSE);
    caret->select();
    // The caret sits at the end: what is typed next follows the text.
    Ptr<IOleCommandTarget> commands;
    m_browser->QueryInterface(IID_IOleCommandTarget, commands.Void());
    // The character goes to the browser window, and the focused textarea inserts it at the caret.
    SendMessage(m_browser->Window(), WM_CHAR, 'd', 0);
    BSTR value = nullptr;
    area->get_value(&value);
    EXPECT_EQ(Text(value), "abcd");
}

TEST_F(DomTest, AFramesetPageHasNoBody) {
    ASSERT_TRUE(Load("<frameset cols='50%,50%'><frame src='about:blank'><frame src='about:blank'></frameset>"));
    Ptr<IHTMLElement> body;
    EXPECT_EQ(m_document->get_body(body.Out()), S_OK);
    // A frameset page has no body element: get_body succeeds and gives null.
    EXPECT_FALSE(body);
}

TEST_F(DomTest, SaveWritesTheCurrentMarkupAndReportsAFailedWrite) {
    ASSERT_TRUE(Load("<html><body><p id='p'>old</p></body></html>"));
    Ptr<IHTMLElement> p(Element("p"));
    BSTR text = BstrOfText("new & changed");
    p->put_innerText(text);
    SysFreeString(text);
    Ptr<IPersistFile> persist;
    ASSERT_EQ(m_document->QueryInterface(IID_IPersistFile, persist.Void()), S_OK);
    std::string path = m_folder + "/saved.html";
    std::u16string wide(path.begin(), path.end());
    // Save writes the markup as it is now, with the changed text, not the markup first loaded. The
    // ampersand is written escaped.
    ASSERT_EQ(persist->Save(wide.c_str(), FALSE), S_OK);
    std::ifstream saved(path);
    std::string content((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("<p id=\"p\">new &amp; changed</p>"), std::string::npos) << content;
    std::string missing = m_folder + "/no/such/folder/saved.html";
    std::u16string wideMissing(missing.begin(), missing.end());
    // Save does not create missing folders; writing into one returns a failing HRESULT.
    EXPECT_TRUE(FAILED(persist->Save(wideMissing.c_str(), FALSE)));
}

}  // namespace
}  // namespace corvale::web::testing
