// Element events: sinks through connection points, bubbling to the ancestors until
// cancelled, events from mouse and keys on the drawn page, and fireEvent.
#include <gtest/gtest.h>

#include "tests/platform/web/page_fixture.h"

namespace corvale::web::testing {
namespace {

// These helpers attach and detach a RecordingSink on an element's HTMLElementEvents2 connection
// point. The fixture also holds the log that every sink in a test writes to.
class EventsTest : public PageTest {
protected:
    // EXPECT is used rather than ASSERT because gtest's fatal assertions need a function returning
    // void. After a failed step the cookie may stay 0.
    DWORD Advise(const std::string& id, RecordingSink& sink) {
        Ptr<IHTMLElement> element(Element(id));
        Ptr<IConnectionPointContainer> container;
        EXPECT_EQ(element->QueryInterface(IID_IConnectionPointContainer, container.Void()), S_OK);
        Ptr<IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(DIID_HTMLElementEvents2, point.Out()), S_OK);
        DWORD cookie = 0;
        EXPECT_EQ(point->Advise(&sink, &cookie), S_OK);
        return cookie;
    }
    // The point is looked up again from the id, so the cookie is all a caller keeps between Advise
    // and Unadvise.
    void Unadvise(const std::string& id, DWORD cookie) {
        Ptr<IHTMLElement> element(Element(id));
        Ptr<IConnectionPointContainer> container;
        element->QueryInterface(IID_IConnectionPointContainer, container.Void());
        Ptr<IConnectionPoint> point;
        container->FindConnectionPoint(DIID_HTMLElementEvents2, point.Out());
        EXPECT_EQ(point->Unadvise(cookie), S_OK);
        // A cookie can be released only once; a second Unadvise must report
        // CONNECT_E_NOCONNECTION.
        EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    }
    // All sinks of a test share this log, so entries appear in delivery order across elements.
    std::vector<std::string> m_log;
};

// The button sits inside the div, which sits inside the body. The field is a sibling of the div,
// outside that chain.
const char kPage[] = "<body id='body'><div id='div'><button id='button'>Press</button></div>"
                     "<input id='field'></body>";

TEST_F(EventsTest, AClickBubblesToTheAncestorsSinksUntilCancelled) {
    ASSERT_TRUE(Load(kPage));
    RecordingSink onButton(&m_log, "button"), onDiv(&m_log, "div");
    DWORD first = Advise("button", onButton);
    DWORD second = Advise("div", onDiv);
    // A cookie of 0 could not be told apart from the value Advise returns when a step fails.
    EXPECT_NE(first, 0u);
    Ptr<IHTMLElement> button(Element("button"));
    button->click();
    // One click reaches the button's sink first and then bubbles to the div's. Both entries end in
    // button, the element where the click started.
    EXPECT_EQ(m_log, (std::vector<std::string>{"button:-600:button", "div:-600:button"}));

    m_log.clear();
    // Setting cancelBubble in the button's handler stops the event before it reaches the div.
    onButton.cancelBubble = true;
    button->click();
    EXPECT_EQ(m_log, (std::vector<std::string>{"button:-600:button"}));

    m_log.clear();
    onButton.cancelBubble = false;
    Unadvise("button", first);
    button->click();
    EXPECT_EQ(m_log, (std::vector<std::string>{"div:-600:button"}));
    Unadvise("div", second);
    // Only the test's own reference on the stack sink remains, so the connection point let go of
    // the one it held.
    EXPECT_EQ(onButton.References(), 1u) << "an unadvised sink is let go";
}

TEST_F(EventsTest, EachAdviseGetsItsOwnCookie) {
    ASSERT_TRUE(Load(kPage));
    RecordingSink a(&m_log, "a"), b(&m_log, "b");
    DWORD first = Advise("div", a);
    DWORD second = Advise("div", b);
    // Two sinks on the same element get different cookies, so each can be unadvised alone.
    EXPECT_NE(first, second);
    Unadvise("div", first);
    Unadvise("div", second);
    Ptr<IHTMLElement> element(Element("div"));
    Ptr<IConnectionPointContainer> container;
    element->QueryInterface(IID_IConnectionPointContainer, container.Void());
    Ptr<IConnectionPoint> other;
    // The element offers no connection point for plain IDispatch.
    EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, other.Out()), CONNECT_E_NOCONNECTION);
}

TEST_F(EventsTest, KeysGoToTheFocusedElementInOrder) {
    ASSERT_TRUE(Load(kPage));
    RecordingSink sink(&m_log, "field");
    DWORD cookie = Advise("field", sink);
    Ptr<IHTMLElement2> field(As<IHTMLElement2>("field", IID_IHTMLElement2));
    // Keys go to the focused element, so the field is focused before any key message is sent.
    field->focus();
    HWND window = m_browser->Window();
    SendMessage(window, WM_KEYDOWN, 'A', 0);
    SendMessage(window, WM_CHAR, 'a', 0);
    SendMessage(window, WM_KEYUP, 'A', 0);
    // The three messages yield three events on the field, in the order sent.
    EXPECT_EQ(sink.ids, (std::vector<DISPID>{-602, -603, -604}));
    Ptr<IHTMLInputElement> input(As<IHTMLInputElement>("field", IID_IHTMLInputElement));
    BSTR value = nullptr;
    input->get_value(&value);
    EXPECT_EQ(Text(value), "a") << "the typed character went into the field";
    Unadvise("field", cookie);
}

TEST_F(EventsTest, MouseInputOnThePageHitsTheElementUnderIt) {
    ASSERT_TRUE(Load(kPage));
    RecordingSink sink(&m_log, "button");
    DWORD cookie = Advise("button", sink);
    Ptr<IHTMLElement> button(Element("button"));
    LPARAM at = CenterOf(button.Get());
    HWND window = m_browser->Window();
    SendMessage(window, WM_MOUSEMOVE, 0, at);
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(window, WM_LBUTTONUP, 0, at);
    SendMessage(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    // The four messages yield six events, and the test pins that exact order.
    EXPECT_EQ(sink.ids, (std::vector<DISPID>{static_cast<DISPID>(0x80010008), -606, -605, -607, -600, -601}));
    sink.ids.clear();
    // A press at 390, 290 lands away from the button, so the button's sink gets nothing.
    SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(390, 290));
    EXPECT_TRUE(sink.ids.empty()) << "a press away from the button is not the button's";
    Unadvise("button", cookie);
}

TEST_F(EventsTest, FireEventDeliversTheNamedEventAndRefusesUnknownNames) {
    ASSERT_TRUE(Load("<select id='s'><option>a</option></select>"));
    RecordingSink sink(&m_log, "s");
    DWORD cookie = Advise("s", sink);
    Ptr<IHTMLDocument4> document;
    ASSERT_EQ(m_document->QueryInterface(IID_IHTMLDocument4, document.Void()), S_OK);
    Ptr<IHTMLEventObj> event;
    // With no template, createEventObject gives a fresh event object, which is passed to fireEvent
    // as a VT_DISPATCH argument.
    ASSERT_EQ(document->createEventObject(nullptr, event.Out()), S_OK);
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_DISPATCH;
    // The VARIANT borrows the event pointer without taking a reference, so it is never cleared.
    argument.pdispVal = event.Get();
    Ptr<IHTMLElement3> select(As<IHTMLElement3>("s", IID_IHTMLElement3));
    BSTR name = BstrOfText("onchange");
    VARIANT_BOOL result = VARIANT_FALSE;
    EXPECT_EQ(select->fireEvent(name, &argument, &result), S_OK);
    SysFreeString(name);
    EXPECT_EQ(sink.ids, (std::vector<DISPID>{DISPID_HTMLELEMENTEVENTS2_ONCHANGE}));
    BSTR type = nullptr;
    event->get_type(&type);
    // fireEvent sets the passed object's type to the event name without its on prefix.
    EXPECT_EQ(Text(type), "change");
    name = BstrOfText("onnothing");
    // A name that is not a known event is refused with E_INVALIDARG.
    EXPECT_EQ(select->fireEvent(name, &argument, &result), E_INVALIDARG);
    SysFreeString(name);
    Unadvise("s", cookie);
}

}  // namespace
}  // namespace corvale::web::testing
