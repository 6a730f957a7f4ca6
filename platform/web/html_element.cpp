/*
 * Implements the automation face of one DOM node. A single HtmlElement object carries every
 * element interface, and Answers decides from the node's tag (and, for INPUT, its type) which of
 * them QueryInterface hands out. Reads go straight to the shared Node tree. Writes go to it too,
 * and most of them then call the document's Changed, or swap the children through ReplaceChildren.
 * Geometry and drawing call the document's Layout first, so the node's box is current. Reference
 * counts are forwarded to the owning HtmlDocument, and events reach sinks through the element's
 * own connection point, which fireEvent feeds.
 */
#include "platform/web/html_element.h"

#include <cctype>

#include "platform/com/api.h"
#include "platform/web/blank_browser.h"
#include "platform/web/collection.h"
#include "platform/web/events.h"
#include "platform/web/html_document.h"
#include "platform/web/layout.h"

namespace corvale::web {

namespace {

// Shared out-parameter helper for the BSTR getters. A null destination returns E_POINTER before
// any string is built; otherwise the text is converted and handed over with S_OK.
HRESULT GiveText(BSTR* out, const std::string& text) {
    if (!out)
        return E_POINTER;
    *out = BstrOfText(text);
    return S_OK;
}

// Compares the node's tag exactly, with case, against each listed name in turn. An empty list
// gives false.
bool TagIn(const Node& node, std::initializer_list<const char*> tags) {
    for (const char* tag : tags)
        if (node.tag == tag)
            return true;
    return false;
}

// Upper-cases byte by byte with std::toupper, so "div" becomes "DIV". The cast to unsigned char
// keeps bytes above 127 from reaching toupper as negative values, which it does not accept.
std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Stores the document and node pointers without taking a reference on either. The connection point
// is bound to this element and to HTMLElementEvents2, the one outgoing interface
// FindConnectionPoint serves.
HtmlElement::HtmlElement(HtmlDocument* document, Node* node)
    : m_document(document), m_node(node), m_events(this, DIID_HTMLElementEvents2) {}

HtmlElement::~HtmlElement() = default;

// The kind rules. The seven generic interfaces hold for every element; each kind interface holds
// only for its tag, and any other IID gives false. For example, an INPUT of type "file" answers
// IHTMLInputElement and IHTMLInputFileElement but not IHTMLInputButtonElement, while one of type
// "image" answers as a button.
bool HtmlElement::Answers(REFIID riid) const {
    const Node& n = *m_node;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IHTMLElement) ||
        IsEqualIID(riid, IID_IHTMLElement2) || IsEqualIID(riid, IID_IHTMLElement3) ||
        IsEqualIID(riid, IID_IHTMLElementRender) || IsEqualIID(riid, IID_IConnectionPointContainer))
        return true;
    if (IsEqualIID(riid, IID_IHTMLAnchorElement))
        return n.tag == "a";
    if (IsEqualIID(riid, IID_IHTMLImgElement))
        return n.tag == "img";
    if (IsEqualIID(riid, IID_IHTMLInputElement))
        return n.tag == "input";
    if (IsEqualIID(riid, IID_IHTMLInputButtonElement)) {
        if (n.tag != "input")
            return false;
        // A picture that submits its form is a button too.
        std::string type = InputType(n);
        // Compares against lower-case names only, so it relies on InputType having normalised the
        // attribute.
        return type == "button" || type == "submit" || type == "reset" || type == "image";
    }
    if (IsEqualIID(riid, IID_IHTMLInputFileElement))
        return n.tag == "input" && InputType(n) == "file";
    if (IsEqualIID(riid, IID_IHTMLButtonElement))
        return n.tag == "button";
    if (IsEqualIID(riid, IID_IHTMLTextAreaElement))
        return n.tag == "textarea";
    if (IsEqualIID(riid, IID_IHTMLSelectElement))
        return n.tag == "select";
    if (IsEqualIID(riid, IID_IHTMLOptionElement))
        return n.tag == "option";
    if (IsEqualIID(riid, IID_IHTMLFormElement))
        return n.tag == "form";
    if (IsEqualIID(riid, IID_IHTMLFrameBase))
        return n.tag == "frame" || n.tag == "iframe";
    if (IsEqualIID(riid, IID_IHTMLBodyElement))
        return n.tag == "body";
    if (IsEqualIID(riid, IID_IHTMLScriptElement))
        return n.tag == "script";
    if (IsEqualIID(riid, IID_IHTMLTable))
        return n.tag == "table";
    // Several tags share the scroll interface; TagIn keeps their list in one expression.
    if (IsEqualIID(riid, IID_IHTMLTextContainer))
        return TagIn(n, {"body", "textarea", "div", "span", "p", "td", "pre"});
    return false;
}

// Answers is checked first, so the cast chain below never runs for an interface the kind forbids.
// Each cast selects the matching base subobject, so the returned pointer carries the vtable that
// was asked for. IUnknown and IDispatch both map to the IHTMLElement base, which gives one stable
// identity pointer.
STDMETHODIMP HtmlElement::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!Answers(riid))
        return E_NOINTERFACE;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IHTMLElement))
        *object = static_cast<IHTMLElement*>(this);
    else if (IsEqualIID(riid, IID_IHTMLElement2))
        *object = static_cast<IHTMLElement2*>(this);
    else if (IsEqualIID(riid, IID_IHTMLElement3))
        *object = static_cast<IHTMLElement3*>(this);
    else if (IsEqualIID(riid, IID_IHTMLElementRender))
        *object = static_cast<IHTMLElementRender*>(this);
    else if (IsEqualIID(riid, IID_IConnectionPointContainer))
        *object = static_cast<IConnectionPointContainer*>(this);
    else if (IsEqualIID(riid, IID_IHTMLAnchorElement))
        *object = static_cast<IHTMLAnchorElement*>(this);
    else if (IsEqualIID(riid, IID_IHTMLImgElement))
        *object = static_cast<IHTMLImgElement*>(this);
    else if (IsEqualIID(riid, IID_IHTMLInputElement))
        *object = static_cast<IHTMLInputElement*>(this);
    else if (IsEqualIID(riid, IID_IHTMLInputButtonElement))
        *object = static_cast<IHTMLInputButtonElement*>(this);
    else if (IsEqualIID(riid, IID_IHTMLInputFileElement))
        *object = static_cast<IHTMLInputFileElement*>(this);
    else if (IsEqualIID(riid, IID_IHTMLButtonElement))
        *object = static_cast<IHTMLButtonElement*>(this);
    else if (IsEqualIID(riid, IID_IHTMLTextAreaElement))
        *object = static_cast<IHTMLTextAreaElement*>(this);
    else if (IsEqualIID(riid, IID_IHTMLSelectElement))
        *object = static_cast<IHTMLSelectElement*>(this);
    else if (IsEqualIID(riid, IID_IHTMLOptionElement))
        *object = static_cast<IHTMLOptionElement*>(this);
    else if (IsEqualIID(riid, IID_IHTMLFormElement))
        *object = static_cast<IHTMLFormElement*>(this);
    else if (IsEqualIID(riid, IID_IHTMLFrameBase))
        *object = static_cast<IHTMLFrameBase*>(this);
    else if (IsEqualIID(riid, IID_IHTMLBodyElement))
        *object = static_cast<IHTMLBodyElement*>(this);
    else if (IsEqualIID(riid, IID_IHTMLScriptElement))
        *object = static_cast<IHTMLScriptElement*>(this);
    else if (IsEqualIID(riid, IID_IHTMLTable))
        *object = static_cast<IHTMLTable*>(this);
    else if (IsEqualIID(riid, IID_IHTMLTextContainer))
        *object = static_cast<IHTMLTextContainer*>(this);
    // The reference lands on the document, so holding any element interface keeps the whole
    // document alive.
    AddRef();
    return S_OK;
}

// The element keeps no count of its own. Both calls return the document's count, and the element's
// lifetime follows the document's.
STDMETHODIMP_(ULONG) HtmlElement::AddRef() { return m_document->AddRef(); }
STDMETHODIMP_(ULONG) HtmlElement::Release() { return m_document->Release(); }

STDMETHODIMP HtmlElement::GetTypeInfoCount(UINT* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}
// No type information, and every name and DISPID is refused, so late-bound callers cannot reach
// members by name; only vtable calls work.
STDMETHODIMP HtmlElement::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
STDMETHODIMP HtmlElement::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }
STDMETHODIMP HtmlElement::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

// ---- IHTMLElement

STDMETHODIMP HtmlElement::setAttribute(BSTR name, VARIANT value, LONG) {
    // Any VARIANT is first coerced to text. A value that cannot become a string fails with
    // DISP_E_TYPEMISMATCH before the node is touched.
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        return DISP_E_TYPEMISMATCH;
    m_node->SetAttribute(TextOfBstr(name), TextOfBstr(text.bstrVal));
    // The coerced copy holds its own BSTR, so it is cleared once its text has been copied into the
    // node.
    VariantClear(&text);
    m_document->Changed();
    return S_OK;
}

// Bit 1 of flags makes name matching case-sensitive; without it, names match ignoring case. For
// INPUT, TEXTAREA and SELECT, the name "value" returns the live ValueOf result instead of the
// markup attribute, so getAttribute("Value", 0) on a box that has been typed into returns the
// typed text. A missing attribute yields VT_NULL with S_OK, not an error.
STDMETHODIMP HtmlElement::getAttribute(BSTR name, LONG flags, VARIANT* value) {
    if (!value)
        return E_POINTER;
    VariantInit(value);
    std::string wanted = TextOfBstr(name);
    // A field's value reads as what it holds now.
    if ((m_node->tag == "input" || m_node->tag == "textarea" || m_node->tag == "select") &&
        (flags & 1 ? wanted == "value" : Upper(wanted) == "VALUE")) {
        value->vt = VT_BSTR;
        value->bstrVal = BstrOfText(ValueOf(*m_node));
        return S_OK;
    }
    const std::string* found = m_node->Attribute(wanted, (flags & 1) != 0);
    if (!found) {
        value->vt = VT_NULL;
        return S_OK;
    }
    value->vt = VT_BSTR;
    value->bstrVal = BstrOfText(*found);
    return S_OK;
}

// The out flag is optional. Changed is raised only when something was actually removed, so
// removing an absent name changes nothing and still returns S_OK.
STDMETHODIMP HtmlElement::removeAttribute(BSTR name, LONG flags, VARIANT_BOOL* removed) {
    bool done = m_node->RemoveAttribute(TextOfBstr(name), (flags & 1) != 0);
    if (removed)
        *removed = done ? VARIANT_TRUE : VARIANT_FALSE;
    if (done)
        m_document->Changed();
    return S_OK;
}

// Reads through AttributeOr, so an element without an id still succeeds.
STDMETHODIMP HtmlElement::get_id(BSTR* id) { return GiveText(id, m_node->AttributeOr("id")); }

STDMETHODIMP HtmlElement::put_id(BSTR id) {
    m_node->SetAttribute("id", TextOfBstr(id));
    m_document->Changed();
    return S_OK;
}

STDMETHODIMP HtmlElement::get_className(BSTR* name) { return GiveText(name, m_node->AttributeOr("class")); }

// Tag names are reported upper-cased: a node tagged "input" reads "INPUT", while every tag test in
// this file compares lower-case names.
STDMETHODIMP HtmlElement::get_tagName(BSTR* tagName) { return GiveText(tagName, Upper(m_node->tag)); }

// Returns null with S_OK when there is no parent or the parent is not an element node. Otherwise
// ElementOf supplies the parent's wrapper, and its AddRef reaches the document like every element
// reference.
STDMETHODIMP HtmlElement::get_parentElement(IHTMLElement** parent) {
    if (!parent)
        return E_POINTER;
    *parent = nullptr;
    if (m_node->parent && m_node->parent->kind == NodeKind::Element) {
        *parent = m_document->ElementOf(m_node->parent);
        (*parent)->AddRef();
    }
    return S_OK;
}

// Hands out the document's IHTMLDocument2 base as the IDispatch, with one reference taken for the
// caller.
STDMETHODIMP HtmlElement::get_document(IDispatch** document) {
    if (!document)
        return E_POINTER;
    *document = static_cast<IHTMLDocument2*>(m_document);
    m_document->AddRef();
    return S_OK;
}

STDMETHODIMP HtmlElement::click() {
    ClickElement(*m_document, m_node);
    return S_OK;
}

STDMETHODIMP HtmlElement::get_innerHTML(BSTR* html) { return GiveText(html, InnerHtml(*m_node)); }

// Tags that IsVoidTag reports refuse content with E_INVALIDARG. At kMaxTreeDepth or deeper,
// E_BOUNDS is returned before anything is parsed. ParseFragment gets the element's tag as parsing
// context and its depth, so the fragment is built knowing where it sits. ReplaceChildren then
// swaps the whole child list in one call.
STDMETHODIMP HtmlElement::put_innerHTML(BSTR html) {
    if (IsVoidTag(m_node->tag))
        return E_INVALIDARG;
    const int depth = DepthOf(*m_node);
    // An element at the deepest level may hold nothing.
    if (depth >= kMaxTreeDepth)
        return E_BOUNDS;
    m_document->ReplaceChildren(m_node, ParseFragment(TextOfBstr(html), m_node->tag, depth));
    return S_OK;
}

// TEXTAREA, SCRIPT, STYLE and TITLE report their raw TextContent; every other element goes through
// InnerText.
STDMETHODIMP HtmlElement::get_innerText(BSTR* text) {
    if (m_node->tag == "textarea" || m_node->tag == "script" || m_node->tag == "style" || m_node->tag == "title")
        return GiveText(text, TextContent(*m_node));
    return GiveText(text, InnerText(*m_node));
}

// Uses the same void and depth guards as put_innerHTML. The text becomes one literal text node and
// is never parsed as markup. An empty string leaves the element with no children at all, rather
// than one empty text node.
STDMETHODIMP HtmlElement::put_innerText(BSTR text) {
    if (IsVoidTag(m_node->tag))
        return E_INVALIDARG;
    if (DepthOf(*m_node) >= kMaxTreeDepth)
        return E_BOUNDS;
    std::vector<std::unique_ptr<Node>> children;
    auto node = std::make_unique<Node>();
    node->kind = NodeKind::Text;
    node->text = TextOfBstr(text);
    if (!node->text.empty())
        children.push_back(std::move(node));
    m_document->ReplaceChildren(m_node, std::move(children));
    return S_OK;
}

STDMETHODIMP HtmlElement::get_outerHTML(BSTR* html) { return GiveText(html, OuterHtml(*m_node)); }

// Each geometry getter runs Layout before reading the node's box, so the value matches the current
// tree. Width and height are differences of edges: a box with left 10 and right 110 reads width
// 100.
#define CORVALE_LAYOUT_GETTER(member, expression)     \
    STDMETHODIMP HtmlElement::member(LONG* out) {     \
        if (!out)                                     \
            return E_POINTER;                         \
        m_document->Layout();                         \
        const RECT& box = m_node->box;                \
        *out = (expression);                          \
        return S_OK;                                  \
    }
CORVALE_LAYOUT_GETTER(get_offsetLeft, box.left)
CORVALE_LAYOUT_GETTER(get_offsetTop, box.top)
CORVALE_LAYOUT_GETTER(get_offsetWidth, box.right - box.left)
CORVALE_LAYOUT_GETTER(get_offsetHeight, box.bottom - box.top)
#undef CORVALE_LAYOUT_GETTER

STDMETHODIMP HtmlElement::get_all(IDispatch** all) {
    if (!all)
        return E_POINTER;
    // Gathers every element below this one, at all depths, in the order ForEachElement visits
    // them, and never the element itself.
    std::vector<Node*> elements;
    for (auto& child : m_node->children)
        ForEachElement(*child, [&](Node* node) { elements.push_back(node); });
    *all = new ElementCollection(m_document, std::move(elements));
    return S_OK;
}

STDMETHODIMP HtmlElement::get_children(IDispatch** children) {
    if (!children)
        return E_POINTER;
    // Only direct children that are elements, in child order; text and other nodes are skipped.
    // get_all, by contrast, descends.
    std::vector<Node*> elements;
    for (auto& child : m_node->children)
        if (child->kind == NodeKind::Element)
            elements.push_back(child.get());
    *children = new ElementCollection(m_document, std::move(elements));
    return S_OK;
}

// ---- IHTMLElement2, IHTMLElement3

STDMETHODIMP HtmlElement::focus() {
    // Moves the document's focus here, whatever the element's kind.
    m_document->SetFocused(m_node);
    return S_OK;
}

STDMETHODIMP HtmlElement::blur() {
    // Clears focus only when this element holds it, so blurring an unfocused element leaves
    // another element's focus alone.
    if (m_document->Focused() == m_node)
        m_document->SetFocused(nullptr);
    return S_OK;
}

// An unknown event name fails with E_INVALIDARG before any object exists. A caller's object is
// reused only if it is one of this engine's EventObjects; any other IHTMLEventObj is replaced by a
// fresh one. Either way the object holds exactly one reference here, given up after FireEvent, and
// its type is overwritten from the name. The out flag receives VARIANT_TRUE when FireEvent returns
// true.
STDMETHODIMP HtmlElement::fireEvent(BSTR name, VARIANT* eventObject, VARIANT_BOOL* cancelled) {
    DISPID id = 0;
    std::string type;
    if (!EventIdOfName(TextOfBstr(name), id, type))
        return E_INVALIDARG;
    EventObject* given = nullptr;
    if (eventObject && eventObject->vt == VT_DISPATCH && eventObject->pdispVal) {
        IHTMLEventObj* event = nullptr;
        if (SUCCEEDED(eventObject->pdispVal->QueryInterface(IID_IHTMLEventObj, reinterpret_cast<void**>(&event)))) {
            // Only our own event objects carry the state a firing needs.
            given = dynamic_cast<EventObject*>(event);
            // A foreign object's QueryInterface reference is dropped at once. An own object keeps
            // it, and it becomes the reference released after firing.
            if (!given)
                event->Release();
        }
    }
    if (!given)
        given = new EventObject;
    given->SetType(type);
    bool proceed = FireEvent(*m_document, m_node, id, given);
    given->Release();
    if (cancelled)
        *cancelled = proceed ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// A null context is rejected. Layout runs first, and the node is drawn at offset 0,0, so its top
// left lands at the context's origin.
STDMETHODIMP HtmlElement::DrawToDC(HDC dc) {
    if (!dc)
        return E_INVALIDARG;
    m_document->Layout();
    DrawNode(dc, *m_document, *m_node, POINT{0, 0});
    return S_OK;
}

// Only HTMLElementEvents2 is offered. The point is a member object, so the caller's reference is
// taken through the connection point itself.
STDMETHODIMP HtmlElement::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
    if (!point)
        return E_POINTER;
    *point = nullptr;
    if (!IsEqualIID(iid, DIID_HTMLElementEvents2))
        return CONNECT_E_NOCONNECTION;
    *point = &m_events;
    m_events.AddRef();
    return S_OK;
}

// ---- shared members

STDMETHODIMP HtmlElement::get_name(BSTR* name) { return GiveText(name, m_node->AttributeOr("name")); }

STDMETHODIMP HtmlElement::put_name(BSTR name) {
    m_node->SetAttribute("name", TextOfBstr(name));
    m_document->Changed();
    return S_OK;
}

// Same source as getAttribute uses for "value": the live ValueOf result.
STDMETHODIMP HtmlElement::get_value(BSTR* value) { return GiveText(value, ValueOf(*m_node)); }

// File inputs refuse scripted values with E_ACCESSDENIED. Any other element stores the text and is
// marked through valueChanged before the document is told.
STDMETHODIMP HtmlElement::put_value(BSTR value) {
    if (m_node->tag == "input" && InputType(*m_node) == "file")
        return E_ACCESSDENIED;  // only the user (typing or pasting) chooses a file
    m_node->valueChanged = true;
    m_node->value = TextOfBstr(value);
    m_document->Changed();
    return S_OK;
}

// INPUT reports InputType. SELECT derives "select-multiple" or "select-one" from whether the
// multiple attribute is present. BUTTON defaults to "submit" and is lower-cased, so type="RESET"
// reads "reset". Any other tag returns its type attribute as written.
STDMETHODIMP HtmlElement::get_type(BSTR* type) {
    if (m_node->tag == "input")
        return GiveText(type, InputType(*m_node));
    if (m_node->tag == "select")
        return GiveText(type, m_node->HasAttribute("multiple") ? "select-multiple" : "select-one");
    if (m_node->tag == "button") {
        std::string value = m_node->AttributeOr("type", "submit");
        for (char& c : value)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return GiveText(type, value);
    }
    return GiveText(type, m_node->AttributeOr("type"));
}

STDMETHODIMP HtmlElement::put_type(BSTR type) {
    m_node->SetAttribute("type", TextOfBstr(type));
    return S_OK;
}

// Only IMG passes src through the document's Resolve; frames and scripts get the attribute as
// written, and a missing attribute gives an empty string.
STDMETHODIMP HtmlElement::get_src(BSTR* src) {
    const std::string* value = m_node->Attribute("src");
    return GiveText(src, value && m_node->tag == "img" ? m_document->Resolve(*value) : (value ? *value : ""));
}

STDMETHODIMP HtmlElement::put_src(BSTR src) {
    m_node->SetAttribute("src", TextOfBstr(src));
    m_document->Changed();
    return S_OK;
}

STDMETHODIMP HtmlElement::get_alt(BSTR* alt) { return GiveText(alt, m_node->AttributeOr("alt")); }

// Every element reports "complete"; no loading state is tracked per element.
STDMETHODIMP HtmlElement::get_readyState(BSTR* state) { return GiveText(state, "complete"); }

}  // namespace corvale::web
