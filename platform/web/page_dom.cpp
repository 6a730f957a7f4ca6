// The page's document and elements as its scripts see them: the document's own nodes,
// no second copy. A change a script makes goes through the same members a host's
// change does, so the page is laid out and drawn again as for any other.
#include <jsapi.h>
#include <jsfriendapi.h>
#include <js/Array.h>
#include <js/Conversions.h>
#include <js/Object.h>
#include <js/PropertySpec.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/com/api.h"
#include "platform/core/api.h"
#include "platform/web/blank_browser.h"
#include "platform/web/events.h"
#include "platform/web/html_document.h"
#include "platform/web/html_element.h"
#include "platform/web/page_script_bindings.h"

namespace corvale::web::scripting {
namespace {

// What a node the script makes is counted as against the page's memory limit: the
// engine's heap cap does not see the document's own memory.
constexpr std::size_t kNodeCost = sizeof(Node) + 64;

// Each object carries one reserved slot holding a raw pointer: a Node for an element or a style,
// an EventObject for an event. SlotOf tells the three apart by comparing these class addresses.
const JSClass kElementClass = {"HTMLElement", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};
const JSClass kStyleClass = {"CSSStyleDeclaration", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr,
                             nullptr};
const JSClass kEventClass = {"Event", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};

// A wrong receiver reports an error and gives null. An object of the right class whose slot was
// cleared, as ForgetEvent does, gives null without an error.
template <class T>
T* SlotOf(JSContext* cx, JS::HandleValue self, const JSClass* kind, const char* what) {
    if (!self.isObject() || JS::GetClass(&self.toObject()) != kind) {
        JS_ReportErrorUTF8(cx, "not %s", what);
        return nullptr;
    }
    return JS::GetMaybePtrFromReservedSlot<T>(&self.toObject(), 0);
}

Node* NodeOf(JSContext* cx, const JS::CallArgs& args) {
    return SlotOf<Node>(cx, args.thisv(), &kElementClass, "an element");
}

// The element an argument names; an error for anything else.
Node* NodeArgument(JSContext* cx, const JS::CallArgs& args, unsigned index) {
    // The argument must be one of the element objects this code makes; a plain object or a missing
    // argument reports an error.
    if (index >= args.length() || !args[index].isObject() || JS::GetClass(&args[index].toObject()) != &kElementClass) {
        JS_ReportErrorUTF8(cx, "the argument is not an element");
        return nullptr;
    }
    return JS::GetMaybePtrFromReservedSlot<Node>(&args[index].toObject(), 0);
}

// A missing argument reads as "", so getAttribute() looks up the empty name.
std::string ArgumentText(JSContext* cx, const JS::CallArgs& args, unsigned index) {
    return index < args.length() ? Utf8Of(cx, args[index]) : std::string();
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An object of the class whose members are the page's shared ones in `slot`.
JSObject* NewWithSharedMembers(JSContext* cx, const JSClass* kind, GlobalSlot slot) {
    // Reads the prototype DefineDocument put in the global's slot; called before DefineDocument
    // has run, toObject would find no object there.
    JSObject* global = JS::CurrentGlobalOrNull(cx);
    if (!global)
        return nullptr;
    JS::RootedObject proto(cx, &JS::GetReservedSlot(global, slot).toObject());
    return JS_NewObjectWithGivenProto(cx, kind, proto);
}

// What a script that would nest the page's elements past the limit is told.
constexpr char kTooDeep[] = "the elements would be nested too deeply";

// Charges `bytes` the script makes the document hold; false (an out-of-memory error
// for the script) past the page's limit.
bool Charge(JSContext* cx, PageScripts::Impl& page, std::size_t bytes) {
    // The running total is compared with the current script limits, so a page's many small changes
    // add up until one crosses memoryBytes.
    page.documentBytes += bytes;
    if (page.documentBytes <= CurrentScriptLimits().memoryBytes)
        return true;
    JS_ReportOutOfMemory(cx);
    return false;
}

// An element's member as the script calls it, given the element it is called on and the
// page that runs the script.
using ElementMember = bool (*)(JSContext* cx, const JS::CallArgs& args, Node& node, PageScripts::Impl& page);

// Without the element the call fails (NodeOf told the script why); without a page it
// does nothing.
template <ElementMember member>
bool OnElement(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeOf(cx, args);
    PageScripts::Impl* page = CurrentPage();
    if (!node || !page)
        return node != nullptr;
    return member(cx, args, *node, *page);
}

// A new object of the class whose members are the page's shared ones in `slot`, standing
// for `what`; null when the engine could not make it.
JSObject* NewStandIn(JSContext* cx, const JSClass* kind, GlobalSlot slot, void* what) {
    // The object's slot holds `what` as a private value. The engine does not own or free it.
    JS::RootedObject object(cx, NewWithSharedMembers(cx, kind, slot));
    if (object)
        JS::SetReservedSlot(object, 0, JS::PrivateValue(what));
    return object;
}

// ---- text members through the element's automation object

using TextGetter = HRESULT (HtmlElement::*)(BSTR*);
using TextSetter = HRESULT (HtmlElement::*)(BSTR);

template <TextGetter get>
bool GetTextMember(JSContext* cx, const JS::CallArgs& args, Node& node, PageScripts::Impl& page) {
    // A failed getter leaves `value` empty, so the script sees "" rather than an error.
    BSTR text = nullptr;
    std::string value;
    if (SUCCEEDED((page.document.ElementOf(&node)->*get)(&text)))
        value = TextOfBstr(text);
    SysFreeString(text);
    return SetText(cx, args.rval(), value);
}

template <TextSetter put>
bool SetTextMember(JSContext* cx, const JS::CallArgs& args, Node& node, PageScripts::Impl& page) {
    std::string text = ArgumentText(cx, args, 0);
    // Markup may become one element a tag.
    std::size_t tags = static_cast<std::size_t>(std::count(text.begin(), text.end(), '<'));
    // "<b>hi</b>" is 9 bytes with two '<', so it is charged 9 + 2 * kNodeCost before any parsing.
    if (!Charge(cx, page, text.size() + tags * kNodeCost))
        return false;
    BSTR value = BstrOfText(text);
    const HRESULT hr = (page.document.ElementOf(&node)->*put)(value);
    SysFreeString(value);
    // E_BOUNDS from the element's setter means the new markup would nest too deeply; it is
    // reported as kTooDeep. Other failures still return undefined.
    if (hr == E_BOUNDS) {
        JS_ReportErrorUTF8(cx, "%s", kTooDeep);
        return false;
    }
    args.rval().setUndefined();
    return true;
}

// The text members as the property table takes them.
template <TextGetter get>
constexpr JSNative kTextGetter = OnElement<GetTextMember<get>>;
template <TextSetter put>
constexpr JSNative kTextSetter = OnElement<SetTextMember<put>>;

// Tags are kept in lower case, and scripts see them upper-cased: "div" reads as "DIV".
bool GetTagName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeOf(cx, args);
    std::string tag = node ? node->tag : std::string();
    for (char& c : tag)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return node && SetText(cx, args.rval(), tag);
}

// Unless the element's getter sets it, `checked` stays false.
bool GetChecked(JSContext*, const JS::CallArgs& args, Node& node, PageScripts::Impl& page) {
    VARIANT_BOOL checked = VARIANT_FALSE;
    page.document.ElementOf(&node)->get_checked(&checked);
    args.rval().setBoolean(checked != VARIANT_FALSE);
    return true;
}

bool SetChecked(JSContext*, const JS::CallArgs& args, Node& node, PageScripts::Impl& page) {
    // A missing argument unchecks, and any truthy value checks: checked = "no" checks the box.
    bool checked = args.length() > 0 && JS::ToBoolean(args[0]);
    page.document.ElementOf(&node)->put_checked(checked ? VARIANT_TRUE : VARIANT_FALSE);
    args.rval().setUndefined();
    return true;
}

bool GetSelectedIndex(JSContext*, const JS::CallArgs& args, Node& node, PageScripts::Impl& page) {
    // Starts at -1, and that is what the script reads when the element's getter leaves it
    // untouched.
    LONG index = -1;
    page.document.ElementOf(&node)->get_selectedIndex(&index);
    args.rval().setInt32(index);
    return true;
}

bool SetSelectedIndex(JSContext* cx, const JS::CallArgs& args, Node& node, PageScripts::Impl& page) {
    int32_t index = -1;
    // A failed number conversion, such as a throwing valueOf, fails the call. No argument puts -1.
    if (args.length() > 0 && !JS::ToInt32(cx, args[0], &index))
        return false;
    page.document.ElementOf(&node)->put_selectedIndex(index);
    args.rval().setUndefined();
    return true;
}

// ---- the tree

bool GetParentNode(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeOf(cx, args);
    if (!node)
        return false;
    // Only an element parent is given. A node whose parent is not an element, or which has none,
    // answers null.
    Node* parent = node->parent && node->parent->kind == NodeKind::Element ? node->parent : nullptr;
    return WrapNode(cx, parent, args.rval());
}

// A snapshot of elements as an array; `named` also gives each element with a name or
// an id under that name (the document's forms and all).
bool ElementArray(JSContext* cx, const std::vector<Node*>& nodes, bool named, JS::MutableHandleValue out) {
    // The array is filled once and does not follow later changes to the tree. A failed wrap or
    // store fails the whole call.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, nodes.size()));
    if (!array)
        return false;
    JS::RootedValue element(cx);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!WrapNode(cx, nodes[i], &element) || !JS_SetElement(cx, array, static_cast<uint32_t>(i), element))
            return false;
    }
    if (named) {
        for (Node* node : nodes) {
            for (const char* attribute : {"name", "id"}) {
                const std::string* name = node->Attribute(attribute);
                bool taken = false;
                // Names starting with a digit, and "length", are skipped so they cannot overwrite
                // an index or the array's length. Missing or empty names are skipped too.
                if (!name || name->empty() || std::isdigit(static_cast<unsigned char>((*name)[0])) ||
                    *name == "length" || !JS_HasProperty(cx, array, name->c_str(), &taken))
                    continue;
                // JS_HasProperty also looks along the prototype chain. The first element to claim
                // a name keeps it, and a name such as "push" is never set.
                if (!taken && (!WrapNode(cx, node, &element) || !JS_SetProperty(cx, array, name->c_str(), element)))
                    return false;
            }
        }
    }
    out.setObject(*array);
    return true;
}

bool GetChildren(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeOf(cx, args);
    if (!node)
        return false;
    std::vector<Node*> children;
    // Only element children are listed; text and other node kinds are skipped.
    for (auto& child : node->children)
        if (child->kind == NodeKind::Element)
            children.push_back(child.get());
    return ElementArray(cx, children, false, args.rval());
}

// The elements beneath `root` (not itself) with that tag, or all of them for "*".
std::vector<Node*> ElementsByTag(Node& root, const std::string& tag) {
    std::vector<Node*> found;
    // The tag is lowered to match the stored lower-case tags: "DIV" finds div elements.
    std::string wanted = Lower(tag);
    ForEachElement(root, [&](Node* node) {
        if (node != &root && (wanted == "*" || node->tag == wanted))
            found.push_back(node);
    });
    return found;
}

bool ElementGetElementsByTagName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeOf(cx, args);
    return node && ElementArray(cx, ElementsByTag(*node, ArgumentText(cx, args, 0)), false, args.rval());
}

// The call fails when `this` or the argument is not an element, or when no page is running.
bool AppendChild(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* parent = NodeOf(cx, args);
    Node* child = parent ? NodeArgument(cx, args, 0) : nullptr;
    PageScripts::Impl* page = CurrentPage();
    if (!child || !page)
        return false;
    // The depth is checked before the document is touched, so a refused append changes nothing.
    if (!FitsBeneath(*parent, *child)) {
        JS_ReportErrorUTF8(cx, "%s", kTooDeep);
        return false;
    }
    if (!page->document.AppendChild(parent, child)) {
        JS_ReportErrorUTF8(cx, "the element cannot be placed there");
        return false;
    }
    // Returns the appended child, as the argument object itself.
    args.rval().set(args[0]);
    return true;
}

bool RemoveChild(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* parent = NodeOf(cx, args);
    Node* child = parent ? NodeArgument(cx, args, 0) : nullptr;
    PageScripts::Impl* page = CurrentPage();
    if (!child || !page)
        return false;
    // Fails with an error when the document will not remove the child from this parent, such as
    // when it is not one of its children.
    if (!page->document.RemoveChild(parent, child)) {
        JS_ReportErrorUTF8(cx, "the element is not a child of this one");
        return false;
    }
    args.rval().set(args[0]);
    return true;
}

// ---- attributes

bool GetAttribute(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeOf(cx, args);
    if (!node)
        return false;
    // Names are lowered before lookup. A missing attribute gives null, an empty one gives "".
    const std::string* value = node->Attribute(Lower(ArgumentText(cx, args, 0)));
    if (!value) {
        args.rval().setNull();
        return true;
    }
    return SetText(cx, args.rval(), *value);
}

bool SetAttribute(JSContext* cx, const JS::CallArgs& args, Node& node, PageScripts::Impl& page) {
    std::string name = Lower(ArgumentText(cx, args, 0));
    std::string value = ArgumentText(cx, args, 1);
    // An empty name, including a call with no arguments, is refused before anything is charged.
    if (name.empty()) {
        JS_ReportErrorUTF8(cx, "an attribute needs a name");
        return false;
    }
    if (!Charge(cx, page, name.size() + value.size()))
        return false;
    // Charged before the change, so a refused charge leaves the attribute as it was. Changed()
    // gets the page laid out again.
    node.SetAttribute(name, value);
    page.document.Changed();
    args.rval().setUndefined();
    return true;
}

bool RemoveAttribute(JSContext* cx, const JS::CallArgs& args, Node& node, PageScripts::Impl& page) {
    // Changed() runs only when an attribute was actually removed, so removing an absent one causes
    // no new layout.
    if (node.RemoveAttribute(Lower(ArgumentText(cx, args, 0))))
        page.document.Changed();
    args.rval().setUndefined();
    return true;
}

// ---- style: the element's style attribute, one declaration at a time

// The declarations of a style attribute as (name, value) pairs, names in lower case.
std::vector<std::pair<std::string, std::string>> Declarations(const std::string& style) {
    std::vector<std::pair<std::string, std::string>> found;
    std::size_t start = 0;
    auto trim = [](std::string text) {
        std::size_t first = text.find_first_not_of(" \t\r\n");
        std::size_t last = text.find_last_not_of(" \t\r\n");
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    // Splits on ';' and then on the first ':': " COLOR : red;;display:none" gives ("color", "red")
    // and ("display", "none"). Parts without a colon or without a name are dropped.
    while (start < style.size()) {
        std::size_t end = style.find(';', start);
        if (end == std::string::npos)
            end = style.size();
        std::string declaration = style.substr(start, end - start);
        std::size_t colon = declaration.find(':');
        if (colon != std::string::npos) {
            std::string name = Lower(trim(declaration.substr(0, colon)));
            if (!name.empty())
                found.emplace_back(name, trim(declaration.substr(colon + 1)));
        }
        start = end + 1;
    }
    return found;
}

bool GetDisplay(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = SlotOf<Node>(cx, args.thisv(), &kStyleClass, "a style");
    if (!node)
        return false;
    std::string display;
    // The last display declaration wins: "display:none; display:block" reads as "block". No
    // display reads as "".
    for (auto& [name, value] : Declarations(node->AttributeOr("style")))
        if (name == "display")
            display = value;
    return SetText(cx, args.rval(), display);
}

bool SetDisplay(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = SlotOf<Node>(cx, args.thisv(), &kStyleClass, "a style");
    PageScripts::Impl* page = CurrentPage();
    if (!node || !page)
        return node != nullptr;
    std::string display = ArgumentText(cx, args, 0);
    // A value holding ';' or ':' would add declarations of its own when written back.
    if (display.find_first_of(";:") != std::string::npos) {
        args.rval().setUndefined();  // not a value: ignored, as a style sheet ignores it
        return true;
    }
    std::string style;
    // Rebuilds the attribute: "color: red; display: none" set to "block" becomes "color: red;
    // display: block", and other declarations keep their order.
    for (auto& [name, value] : Declarations(node->AttributeOr("style"))) {
        if (name != "display")
            style += name + ": " + value + "; ";
    }
    if (!display.empty())
        style += "display: " + display;
    while (!style.empty() && (style.back() == ' ' || style.back() == ';'))
        style.pop_back();
    // When nothing is left, as when the only declaration was display and it is set to "", the
    // attribute is removed rather than kept empty.
    if (style.empty())
        node->RemoveAttribute("style");
    else
        node->SetAttribute("style", style);
    page->document.Changed();
    args.rval().setUndefined();
    return true;
}

const JSPropertySpec kStyleProperties[] = {
    JS_PSGS("display", GetDisplay, SetDisplay, JSPROP_ENUMERATE),
    JS_PS_END,
};

// Gives a new style object on each read. It points at the same node, so it always reads and writes
// the element's current style attribute.
bool GetStyle(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Node* node = NodeOf(cx, args);
    if (!node)
        return false;
    JSObject* style = NewStandIn(cx, &kStyleClass, kStyleProtoSlot, node);
    if (!style)
        return false;
    args.rval().setObject(*style);
    return true;
}

// ---- what an element does

bool Click(JSContext*, const JS::CallArgs& args, Node& node, PageScripts::Impl& page) {
    // Runs whatever ClickElement does for this node in the page's document.
    ClickElement(page.document, &node);
    args.rval().setUndefined();
    return true;
}

bool Focus(JSContext*, const JS::CallArgs& args, Node& node, PageScripts::Impl& page) {
    page.document.ElementOf(&node)->focus();
    args.rval().setUndefined();
    return true;
}

const JSPropertySpec kElementProperties[] = {
    JS_PSGS("id", kTextGetter<&HtmlElement::get_id>, kTextSetter<&HtmlElement::put_id>, JSPROP_ENUMERATE),
    JS_PSGS("name", kTextGetter<&HtmlElement::get_name>, kTextSetter<&HtmlElement::put_name>,
            JSPROP_ENUMERATE),
    JS_PSG("tagName", GetTagName, JSPROP_ENUMERATE),
    JS_PSG("className", kTextGetter<&HtmlElement::get_className>, JSPROP_ENUMERATE),
    JS_PSGS("innerText", kTextGetter<&HtmlElement::get_innerText>, kTextSetter<&HtmlElement::put_innerText>,
            JSPROP_ENUMERATE),
    JS_PSGS("innerHTML", kTextGetter<&HtmlElement::get_innerHTML>, kTextSetter<&HtmlElement::put_innerHTML>,
            JSPROP_ENUMERATE),
    JS_PSGS("value", kTextGetter<&HtmlElement::get_value>, kTextSetter<&HtmlElement::put_value>,
            JSPROP_ENUMERATE),
    JS_PSGS("checked", OnElement<GetChecked>, OnElement<SetChecked>, JSPROP_ENUMERATE),
    JS_PSGS("selectedIndex", OnElement<GetSelectedIndex>, OnElement<SetSelectedIndex>, JSPROP_ENUMERATE),
    JS_PSG("style", GetStyle, JSPROP_ENUMERATE),
    JS_PSG("parentNode", GetParentNode, JSPROP_ENUMERATE),
    JS_PSG("children", GetChildren, JSPROP_ENUMERATE),
    JS_PS_END,
};

const JSFunctionSpec kElementFunctions[] = {
    JS_FN("getAttribute", GetAttribute, 1, JSPROP_ENUMERATE),
    JS_FN("setAttribute", OnElement<SetAttribute>, 2, JSPROP_ENUMERATE),
    JS_FN("removeAttribute", OnElement<RemoveAttribute>, 1, JSPROP_ENUMERATE),
    JS_FN("appendChild", AppendChild, 1, JSPROP_ENUMERATE),
    JS_FN("removeChild", RemoveChild, 1, JSPROP_ENUMERATE),
    JS_FN("getElementsByTagName", ElementGetElementsByTagName, 1, JSPROP_ENUMERATE),
    JS_FN("click", OnElement<Click>, 0, JSPROP_ENUMERATE),
    JS_FN("focus", OnElement<Focus>, 0, JSPROP_ENUMERATE),
    JS_FS_END,
};

// ---- the event a handler gets; it answers only while its handler runs

EventObject* EventOf(JSContext* cx, const JS::CallArgs& args) {
    // After ForgetEvent the slot is null, so every event member below answers its empty value: "",
    // null, undefined, false or 0.
    return SlotOf<EventObject>(cx, args.thisv(), &kEventClass, "an event");
}

bool GetEventType(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    EventObject* event = EventOf(cx, args);
    std::string type;
    BSTR text = nullptr;
    // A failed getter or a forgotten event reads as "".
    if (event && SUCCEEDED(event->get_type(&text)))
        type = TextOfBstr(text);
    SysFreeString(text);
    return SetText(cx, args.rval(), type);
}

bool GetEventSource(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    EventObject* event = EventOf(cx, args);
    IHTMLElement* source = nullptr;
    Node* node = nullptr;
    if (event && SUCCEEDED(event->get_srcElement(&source)) && source) {
        // The source is taken to be this library's HtmlElement so its Node can be read. The
        // reference the getter added is released once the node is taken.
        node = static_cast<HtmlElement*>(source)->GetNode();
        source->Release();
    }
    return WrapNode(cx, node, args.rval());
}

bool GetReturnValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    EventObject* event = EventOf(cx, args);
    args.rval().setUndefined();
    // Answers false only once the default has been prevented; otherwise undefined.
    if (event && event->DefaultPrevented())
        args.rval().setBoolean(false);
    return true;
}

bool SetReturnValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    EventObject* event = EventOf(cx, args);
    if (event) {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BOOL;
        // No argument or a truthy one puts VARIANT_TRUE. returnValue = 0 or false puts
        // VARIANT_FALSE.
        value.boolVal = argc > 0 && !JS::ToBoolean(args[0]) ? VARIANT_FALSE : VARIANT_TRUE;
        event->put_returnValue(value);
    }
    args.rval().setUndefined();
    return true;
}

bool GetCancelBubble(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    EventObject* event = EventOf(cx, args);
    // False without an event, otherwise whatever the event says about its cancellation.
    args.rval().setBoolean(event && event->Cancelled());
    return true;
}

bool SetCancelBubble(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    EventObject* event = EventOf(cx, args);
    if (event)
        event->put_cancelBubble(argc > 0 && JS::ToBoolean(args[0]) ? VARIANT_TRUE : VARIANT_FALSE);
    args.rval().setUndefined();
    return true;
}

template <HRESULT (EventObject::*get)(LONG*)>
bool GetEventNumber(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    EventObject* event = EventOf(cx, args);
    LONG number = 0;
    // Without an event the number stays 0.
    if (event)
        (event->*get)(&number);
    args.rval().setInt32(number);
    return true;
}

const JSPropertySpec kEventProperties[] = {
    JS_PSG("type", GetEventType, JSPROP_ENUMERATE),
    JS_PSG("srcElement", GetEventSource, JSPROP_ENUMERATE),
    JS_PSG("target", GetEventSource, JSPROP_ENUMERATE),
    JS_PSGS("returnValue", GetReturnValue, SetReturnValue, JSPROP_ENUMERATE),
    JS_PSGS("cancelBubble", GetCancelBubble, SetCancelBubble, JSPROP_ENUMERATE),
    JS_PSG("keyCode", GetEventNumber<&EventObject::get_keyCode>, JSPROP_ENUMERATE),
    JS_PSG("button", GetEventNumber<&EventObject::get_button>, JSPROP_ENUMERATE),
    JS_PSG("clientX", GetEventNumber<&EventObject::get_clientX>, JSPROP_ENUMERATE),
    JS_PSG("clientY", GetEventNumber<&EventObject::get_clientY>, JSPROP_ENUMERATE),
    JS_PS_END,
};

// ---- the document

bool GetElementById(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    std::string id = ArgumentText(cx, args, 0);
    Node* found = nullptr;
    if (page && !id.empty()) {
        // Returns the first element with that id in AllElements order. An empty id, or no page,
        // gives null.
        for (Node* node : page->document.AllElements()) {
            const std::string* own = node->Attribute("id");
            if (own && *own == id) {
                found = node;
                break;
            }
        }
    }
    return WrapNode(cx, found, args.rval());
}

bool DocumentGetElementsByTagName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    std::vector<Node*> found;
    if (page)
        found = ElementsByTag(page->document.Root(), ArgumentText(cx, args, 0));
    return ElementArray(cx, found, false, args.rval());
}

bool GetElementsByName(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    std::string name = ArgumentText(cx, args, 0);
    std::vector<Node*> found;
    if (page) {
        for (Node* node : page->document.AllElements()) {
            const std::string* own = node->Attribute("name");
            // Names match exactly and with case: getElementsByName("") finds elements whose name
            // attribute is present but empty.
            if (own && *own == name)
                found.push_back(node);
        }
    }
    return ElementArray(cx, found, false, args.rval());
}

bool CreateElement(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    std::string tag = Lower(ArgumentText(cx, args, 0));
    // The name is lowered first and must start with a letter, then hold only letters, digits and
    // '-': "DIV" and "my-el" pass, "1a" and "a b" fail.
    bool valid = !tag.empty() && std::isalpha(static_cast<unsigned char>(tag[0]));
    for (char c : tag)
        valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '-');
    if (!valid) {
        JS_ReportErrorUTF8(cx, "\"%s\" is not an element name", tag.c_str());
        return false;
    }
    // Without a running page a valid name gives null rather than an error.
    if (!page)
        return WrapNode(cx, nullptr, args.rval());
    // Charged before the node exists, so a refused charge creates nothing.
    if (!Charge(cx, *page, kNodeCost + tag.size()))
        return false;
    return WrapNode(cx, page->document.CreateElement(tag), args.rval());
}

bool GetBody(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    return WrapNode(cx, page ? page->document.Body() : nullptr, args.rval());
}

bool GetForms(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    std::vector<Node*> forms;
    if (page)
        forms = ElementsByTag(page->document.Root(), "form");
    // Named, so document.forms.login finds the form whose name or id is "login".
    return ElementArray(cx, forms, true, args.rval());
}

bool GetAll(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    std::vector<Node*> all;
    if (page)
        all = page->document.AllElements();
    // Every element, in AllElements order, also reachable by name or id as with forms.
    return ElementArray(cx, all, true, args.rval());
}

// A text member of the document, read through its own member; empty without a page.
template <HRESULT (HtmlDocument::*get)(BSTR*)>
bool GetDocumentText(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    std::string value;
    if (page) {
        BSTR text = nullptr;
        // A failed getter, or no page, reads as "".
        if (SUCCEEDED((page->document.*get)(&text)))
            value = TextOfBstr(text);
        SysFreeString(text);
    }
    return SetText(cx, args.rval(), value);
}

bool SetTitle(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    if (page) {
        // No argument sets an empty title.
        BSTR text = BstrOfText(ArgumentText(cx, args, 0));
        page->document.put_title(text);
        SysFreeString(text);
    }
    args.rval().setUndefined();
    return true;
}

// Through the document's own member: the jar's rules for a page's cookie hold.
bool SetCookie(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    PageScripts::Impl* page = CurrentPage();
    // A call with no argument stores nothing.
    if (page && argc > 0) {
        BSTR text = BstrOfText(Utf8Of(cx, args[0]));
        page->document.put_cookie(text);
        SysFreeString(text);
    }
    args.rval().setUndefined();
    return true;
}

const JSPropertySpec kDocumentProperties[] = {
    JS_PSGS("title", GetDocumentText<&HtmlDocument::get_title>, SetTitle, JSPROP_ENUMERATE),
    JS_PSGS("cookie", GetDocumentText<&HtmlDocument::get_cookie>, SetCookie, JSPROP_ENUMERATE),
    JS_PSG("body", GetBody, JSPROP_ENUMERATE),
    JS_PSG("forms", GetForms, JSPROP_ENUMERATE),
    JS_PSG("all", GetAll, JSPROP_ENUMERATE),
    JS_PS_END,
};

const JSFunctionSpec kDocumentFunctions[] = {
    JS_FN("getElementById", GetElementById, 1, JSPROP_ENUMERATE),
    JS_FN("getElementsByTagName", DocumentGetElementsByTagName, 1, JSPROP_ENUMERATE),
    JS_FN("getElementsByName", GetElementsByName, 1, JSPROP_ENUMERATE),
    JS_FN("createElement", CreateElement, 1, JSPROP_ENUMERATE),
    JS_FS_END,
};

}  // namespace

// No node or no running page gives null, not an error.
bool WrapNode(JSContext* cx, Node* node, JS::MutableHandleValue out) {
    PageScripts::Impl* page = CurrentPage();
    if (!node || !page) {
        out.setNull();
        return true;
    }
    // The same node always gives back the same object, so comparisons such as a === b hold and
    // properties a script adds to an element stay on it.
    auto known = page->wrappers.find(node);
    if (known != page->wrappers.end()) {
        out.setObject(*known->second->get());
        return true;
    }
    JS::RootedObject element(cx, NewStandIn(cx, &kElementClass, kElementProtoSlot, node));
    if (!element)
        return false;
    // The persistent root keeps the wrapper alive for as long as the page's map holds it, even
    // when no script refers to it.
    page->wrappers.emplace(node, std::make_unique<JS::PersistentRootedObject>(cx, element));
    out.setObject(*element);
    return true;
}

// Not cached: each call makes a new object for the event, and ForgetEvent later cuts it off from
// the EventObject.
bool WrapEvent(JSContext* cx, EventObject* event, JS::MutableHandleValue out) {
    if (!event) {
        out.setUndefined();
        return true;
    }
    JSObject* object = NewStandIn(cx, &kEventClass, kEventProtoSlot, event);
    if (!object)
        return false;
    out.setObject(*object);
    return true;
}

// Clears the slot so an event object a script kept after its handler returned can no longer reach
// the EventObject. Values that are not event objects are left alone.
void ForgetEvent(JS::HandleValue wrapped) {
    if (wrapped.isObject() && JS::GetClass(&wrapped.toObject()) == &kEventClass)
        JS::SetReservedSlot(&wrapped.toObject(), 0, JS::PrivateValue(nullptr));
}

// Must run before any element, style or event object is made, since those take their members from
// the prototypes it stores in the global's slots.
bool DefineDocument(JSContext* cx, JS::HandleObject global) {
    struct Shared {
        GlobalSlot slot;
        const JSPropertySpec* properties;
        const JSFunctionSpec* functions;
    };
    const Shared shared[] = {
        {kElementProtoSlot, kElementProperties, kElementFunctions},
        {kStyleProtoSlot, kStyleProperties, nullptr},
        {kEventProtoSlot, kEventProperties, nullptr},
    };
    for (const Shared& members : shared) {
        JS::RootedObject proto(cx, JS_NewPlainObject(cx));
        if (!proto || !JS_DefineProperties(cx, proto, members.properties) ||
            (members.functions && !JS_DefineFunctions(cx, proto, members.functions)))
            return false;
        // The prototypes live in the global's reserved slots, so every wrapper of a kind shares
        // one set of members.
        JS::SetReservedSlot(global, members.slot, JS::ObjectValue(*proto));
    }
    JS::RootedObject document(cx, JS_NewPlainObject(cx));
    // The document object is defined read-only on the global, so a script cannot replace it by
    // assignment.
    return document && JS_DefineProperties(cx, document, kDocumentProperties) &&
           JS_DefineFunctions(cx, document, kDocumentFunctions) &&
           JS_DefineProperty(cx, global, "document", document, JSPROP_ENUMERATE | JSPROP_READONLY);
}

}  // namespace corvale::web::scripting
