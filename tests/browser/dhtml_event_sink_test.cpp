// The page-event sink: one line per click or key in "EventLog.txt" beside the program,
// secret values masked, the event kept from the element's ancestors.
#include "browser/dhtml_event_sink.h"

#include <gtest/gtest.h>

#include "tests/browser/html_test_objects.h"
#include "tests/framework/app/app_test_folder.h"

namespace {

using corvale::browser::testing::TestElement;
using corvale::browser::testing::TestEvent;
using corvale::framework::testing::AppInTempFolder;
using corvale::framework::testing::ReadBytes;

// Builds an INPUT element carrying the type, name and value attributes the sink reports.
TestElement Input(const std::string& type, const std::string& name, const std::string& value) {
    TestElement element;
    element.tag = "INPUT";
    element.attributes = {{"type", type}, {"name", name}, {"value", value}};
    return element;
}

// Wraps the event in a VT_DISPATCH VARIANT without taking a reference, and the VARIANT is never
// cleared, so the reference counts checked later count only what the sink itself takes.
VARIANT DispatchArgument(IDispatch* object) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_DISPATCH;
    arg.pdispVal = object;
    return arg;
}

TEST(DHTMLEventSinkTest, ClicksOnAFieldAndALinkAreLoggedWithLineFeeds) {
    AppInTempFolder folder;
    CDHTMLEventSink sink;
    TestElement field = Input("text", "q", "abc");
    TestEvent fieldClick(&field);
    // LogEvent returns the line it writes: the event name, then the tag, name, type, id and value
    // fields, each separated by ";".
    EXPECT_EQ(std::string(sink.LogEvent("OnClick", &fieldClick)),
              "OnClick Event | Element=INPUT;name= q;type= text;id= ;Value= abc");
    // The sink sets cancelBubble, so enclosing elements do not receive the same click.
    EXPECT_EQ(fieldClick.cancelBubble, VARIANT_TRUE);

    TestElement link;
    link.tag = "A";
    link.id = "nav";
    link.innerText = "Home";
    TestEvent linkClick(&link);
    // Through the automation interface, as the page's connection point calls it.
    IDispatch* pDispatch = sink.GetIDispatch(FALSE);
    VARIANT arg = DispatchArgument(&linkClick);
    DISPPARAMS params{&arg, nullptr, 1, 0};
    // One dispatch argument, the event object, is passed as a page's connection point would pass
    // it.
    EXPECT_EQ(pDispatch->Invoke(DISPID_HTMLELEMENTEVENTS2_ONCLICK, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                                nullptr, nullptr),
              S_OK);
    // Each event adds one line ending in a line feed; the link's line gains an innertext field
    // that the field's line lacks.
    EXPECT_EQ(ReadBytes(folder.Path("EventLog.txt")),
              "OnClick Event | Element=INPUT;name= q;type= text;id= ;Value= abc\n"
              "OnClick Event | Element=A;name= ;type= ;id= nav;Value= ;innertext= Home\n");
    // A count of 1 means every AddRef made by the sink was matched by a Release.
    EXPECT_EQ(linkClick.References(), 1u) << "the sink gave back every reference it took";
    EXPECT_EQ(link.References(), 1u);
}

TEST(DHTMLEventSinkTest, SecretValuesNeverReachTheFile) {
    AppInTempFolder folder;
    CDHTMLEventSink sink;
    // Masking covers password and hidden fields and ignores the case of the type, as "PASSWORD"
    // shows, while the type itself is still written as given.
    for (const char* type : {"password", "hidden", "PASSWORD"}) {
        TestElement field = Input(type, "secret", "hunter2");
        TestEvent click(&field);
        EXPECT_EQ(std::string(sink.LogEvent("OnKeyUp", &click)),
                  std::string("OnKeyUp Event | Element=INPUT;name= secret;type= ") + type + ";id= ;Value= ***");
    }
    // The secret value must never reach the file, not even as part of a longer line.
    EXPECT_EQ(ReadBytes(folder.Path("EventLog.txt")).find("hunter2"), std::string::npos);
}

TEST(DHTMLEventSinkTest, InvokeEventCallsTheHandlerOfEachId) {
    AppInTempFolder folder;
    CDHTMLEventSink sink;
    TestElement field = Input("text", "q", "x");
    TestEvent event(&field);
    VARIANT arg = DispatchArgument(&event);
    // Pairs each dispatch id with the handler name it must log.
    struct Case {
        DISPID id;
        const char* name;
    } cases[] = {{-600, "OnClick"},     {-601, "OnDblClick"},  {-602, "OnKeyDown"},
                 {-603, "OnKeyPress"},  {-604, "OnKeyUp"},     {-605, "OnMouseDown"},
                 {-606, "OnMouseMove"}, {-607, "OnMouseUp"},   {DISPID(0x80010008), "OnMouseOver"}};
    std::string expected;
    for (const Case& c : cases) {
        // Each known id returns S_OK and appends one line with its handler's name.
        EXPECT_EQ(sink.InvokeEvent(nullptr, c.id, IID_NULL, 0, 0, nullptr, &arg, nullptr, nullptr), S_OK);
        expected += std::string(c.name) + " Event | Element=INPUT;name= q;type= text;id= ;Value= x\n";
    }
    // An unknown id still returns S_OK but writes nothing.
    EXPECT_EQ(sink.InvokeEvent(nullptr, 12345, IID_NULL, 0, 0, nullptr, &arg, nullptr, nullptr), S_OK);
    EXPECT_EQ(ReadBytes(folder.Path("EventLog.txt")), expected) << "an unknown id logs nothing";
    EXPECT_EQ(event.References(), 1u);
}

// The automation interface is narrower than InvokeEvent, which handles all nine ids above.
TEST(DHTMLEventSinkTest, AutomationAnswersOnlyTheFiveClickAndKeyEvents) {
    CDHTMLEventSink sink;
    IDispatch* pDispatch = nullptr;
    ASSERT_EQ(sink.ExternalQueryInterface(&DIID_HTMLElementEvents2, reinterpret_cast<void**>(&pDispatch)), S_OK);
    LPOLESTR name = const_cast<LPOLESTR>(u"HTMLELEMENTEVENTS2_ONKEYPRESS");
    DISPID id = 0;
    // The key press name resolves to -603, the same id InvokeEvent logs as OnKeyPress.
    EXPECT_EQ(pDispatch->GetIDsOfNames(IID_NULL, &name, 1, 0x800, &id), S_OK);
    EXPECT_EQ(id, -603);
    DISPPARAMS none{};
    // Mouse down, which InvokeEvent handles, is refused here with DISP_E_MEMBERNOTFOUND.
    EXPECT_EQ(pDispatch->Invoke(-605, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    // Releases the reference that ExternalQueryInterface handed out.
    pDispatch->Release();
}

}  // namespace
