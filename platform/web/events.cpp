/*
 * Carries events from the page to its scripts and the host's sinks, and carries out what a click
 * does by default. FireEvent walks from the target up through its element ancestors. At each level
 * it runs the page's on-attribute handler and then the element's sinks, and it stops once the
 * event reports Cancelled. The EventObject it passes holds the source, the type and a return
 * value; a false or zero return value means the default is prevented. ClickElement fires click
 * and, only when the default was not prevented, runs DefaultAction, which toggles, checks,
 * submits, resets or navigates. The document is AddRef'd around each dispatch because handlers may
 * let go of every other reference to it.
 */
#include "platform/web/events.h"

#include "platform/com/api.h"
#include "platform/web/blank_browser.h"
#include "platform/web/html_document.h"
#include "platform/web/page_scripts.h"

namespace corvale::web {

// Drops the reference SetSource took and clears the return value, freeing any string or object it
// holds.
EventObject::~EventObject() {
    if (m_source)
        m_source->Release();
    VariantClear(&m_returnValue);
}

// The caller gets its own reference. With no source, the result is null with S_OK.
STDMETHODIMP EventObject::get_srcElement(IHTMLElement** element) {
    if (!element)
        return E_POINTER;
    *element = m_source;
    if (m_source)
        m_source->AddRef();
    return S_OK;
}

STDMETHODIMP EventObject::put_cancelBubble(VARIANT_BOOL cancel) {
    m_cancelBubble = cancel != VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP EventObject::get_cancelBubble(VARIANT_BOOL* cancel) {
    if (!cancel)
        return E_POINTER;
    *cancel = m_cancelBubble ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP EventObject::put_returnValue(VARIANT value) { return VariantCopy(&m_returnValue, &value); }

STDMETHODIMP EventObject::get_returnValue(VARIANT* value) {
    if (!value)
        return E_POINTER;
    // VariantCopy clears its destination first, so the caller's slot is initialised before the
    // copy.
    VariantInit(value);
    return VariantCopy(value, &m_returnValue);
}

STDMETHODIMP EventObject::get_type(BSTR* type) {
    if (!type)
        return E_POINTER;
    *type = BstrOfText(m_type);
    return S_OK;
}

STDMETHODIMP EventObject::get_keyCode(LONG* code) {
    if (!code)
        return E_POINTER;
    *code = m_keyCode;
    return S_OK;
}

STDMETHODIMP EventObject::get_button(LONG* button) {
    if (!button)
        return E_POINTER;
    *button = m_button;
    return S_OK;
}

STDMETHODIMP EventObject::get_clientX(LONG* x) {
    if (!x)
        return E_POINTER;
    *x = m_x;
    return S_OK;
}

STDMETHODIMP EventObject::get_clientY(LONG* y) {
    if (!y)
        return E_POINTER;
    *y = m_y;
    return S_OK;
}

// AddRef comes before Release so that setting the same element again cannot free it in between.
void EventObject::SetSource(IHTMLElement* element) {
    if (element)
        element->AddRef();
    if (m_source)
        m_source->Release();
    m_source = element;
}

// Only a false bool or an integer zero (VT_I4 or VT_INT) prevents the default. An unset value,
// true, 1 or a string lets the default go ahead.
bool EventObject::DefaultPrevented() const {
    if (m_returnValue.vt == VT_BOOL)
        return m_returnValue.boolVal == VARIANT_FALSE;
    long number = 0;
    if (m_returnValue.vt == VT_I4 || m_returnValue.vt == VT_INT)
        number = m_returnValue.lVal;
    else
        return false;
    return number == 0;
}

// Looks the name up without case: "onClick" gives the click id and the type "click", with the "on"
// removed. An unknown name returns false and leaves id and type untouched.
bool EventIdOfName(const std::string& name, DISPID& id, std::string& type) {
    static const struct {
        const char* name;
        DISPID id;
    } kEvents[] = {
        {"onclick", DISPID_HTMLELEMENTEVENTS2_ONCLICK},         {"ondblclick", DISPID_HTMLELEMENTEVENTS2_ONDBLCLICK},
        {"onkeydown", DISPID_HTMLELEMENTEVENTS2_ONKEYDOWN},     {"onkeypress", DISPID_HTMLELEMENTEVENTS2_ONKEYPRESS},
        {"onkeyup", DISPID_HTMLELEMENTEVENTS2_ONKEYUP},         {"onmousedown", DISPID_HTMLELEMENTEVENTS2_ONMOUSEDOWN},
        {"onmousemove", DISPID_HTMLELEMENTEVENTS2_ONMOUSEMOVE}, {"onmouseup", DISPID_HTMLELEMENTEVENTS2_ONMOUSEUP},
        {"onmouseover", DISPID_HTMLELEMENTEVENTS2_ONMOUSEOVER}, {"onmouseout", DISPID_HTMLELEMENTEVENTS2_ONMOUSEOUT},
        {"onchange", DISPID_HTMLELEMENTEVENTS2_ONCHANGE},       {"onfocus", DISPID_HTMLELEMENTEVENTS2_ONFOCUS},
        {"onblur", DISPID_HTMLELEMENTEVENTS2_ONBLUR},           {"onsubmit", DISPID_HTMLELEMENTEVENTS2_ONSUBMIT},
        {"onreset", DISPID_HTMLELEMENTEVENTS2_ONRESET},         {"onselect", DISPID_HTMLELEMENTEVENTS2_ONSELECT},
    };
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& event : kEvents) {
        if (lower == event.name) {
            id = event.id;
            type = lower.substr(2);
            return true;
        }
    }
    return false;
}

namespace {

// Ids without a case here give an empty string; focus, blur, reset, select and keypress are among
// them.
const char* TypeOfId(DISPID id) {
    switch (id) {
    case DISPID_HTMLELEMENTEVENTS2_ONCLICK: return "click";
    case DISPID_HTMLELEMENTEVENTS2_ONDBLCLICK: return "dblclick";
    case DISPID_HTMLELEMENTEVENTS2_ONKEYDOWN: return "keydown";
    case DISPID_HTMLELEMENTEVENTS2_ONKEYPRESS: return "keypress";
    case DISPID_HTMLELEMENTEVENTS2_ONKEYUP: return "keyup";
    case DISPID_HTMLELEMENTEVENTS2_ONMOUSEDOWN: return "mousedown";
    case DISPID_HTMLELEMENTEVENTS2_ONMOUSEMOVE: return "mousemove";
    case DISPID_HTMLELEMENTEVENTS2_ONMOUSEUP: return "mouseup";
    case DISPID_HTMLELEMENTEVENTS2_ONMOUSEOVER: return "mouseover";
    case DISPID_HTMLELEMENTEVENTS2_ONSUBMIT: return "submit";
    case DISPID_HTMLELEMENTEVENTS2_ONCHANGE: return "change";
    default: return "";
    }
}

}  // namespace

// A null target returns false and runs nothing. A caller's event keeps its own type; otherwise a
// new event is made and typed from id. Returns true when nothing prevented the default.
bool FireEvent(HtmlDocument& document, Node* target, DISPID id, EventObject* event) {
    if (!target)
        return false;
    // Sinks may let go of everything; the document and the event live to the end.
    document.AddRef();
    EventObject* fired = event ? event : new EventObject;
    // This AddRef pairs with the Release at the end, so the caller's own reference survives.
    if (event)
        event->AddRef();
    HtmlElement* source = document.ElementOf(target);
    fired->SetSource(source);
    if (!event)
        fired->SetType(TypeOfId(id));
    // The variant holds no reference of its own, so it is never cleared.
    VARIANT argument;
    VariantInit(&argument);
    argument.vt = VT_DISPATCH;
    argument.pdispVal = fired;
    const std::string handlerName = std::string("on") + TypeOfId(id);
    // Only element ancestors are visited; the walk ends at the document node.
    for (Node* node = target; node && node->kind == NodeKind::Element; node = node->parent) {
        // The page's own handler first, then the host's sinks.
        if (PageScripts* scripts = document.Scripts()) {
            const std::string* code = node->Attribute(handlerName);
            // When RunHandler returns false, the return value is set to false, which
            // DefaultPrevented counts as a refusal.
            if (code && !scripts->RunHandler(node, handlerName, *code, fired)) {
                VARIANT refused;
                VariantInit(&refused);
                refused.vt = VT_BOOL;
                refused.boolVal = VARIANT_FALSE;
                fired->put_returnValue(refused);
            }
        }
        // Sinks are reached only through an automation object that already exists; nodes without
        // one are passed by.
        if (node->object && node->object->Events().HasSinks())
            node->object->Events().Fire(id, &argument);
        // Tested after both the handler and the sinks, so cancelling in the page's handler still
        // lets the host's sinks on the same node see the event, but no ancestor.
        if (fired->Cancelled())
            break;
    }
    // Read before the Release, which may free the event.
    bool proceed = !fired->DefaultPrevented();
    fired->Release();
    document.Release();
    return proceed;
}

namespace {

// A submission the user asked for: the form's submit event may refuse it.
void SubmitByUser(HtmlDocument& document, Node& form, Node* submitter) {
    if (FireEvent(document, &form, DISPID_HTMLELEMENTEVENTS2_ONSUBMIT))
        SubmitForm(document, form, submitter);
}

// Returns the node itself or its nearest element ancestor with that tag, and stops at the document
// node.
Node* AncestorNamed(Node* node, const char* tag) {
    for (; node && node->kind == NodeKind::Element; node = node->parent)
        if (node->tag == tag)
            return node;
    return nullptr;
}

// Same exclusive rule as put_checked: with an empty name, only this radio changes.
void CheckRadio(HtmlDocument& document, Node* radio) {
    Node* form = FormOf(radio);
    std::string name = radio->AttributeOr("name");
    for (Node* other : document.AllElements()) {
        if (other != radio && other->tag == "input" && InputType(*other) == "radio" && !name.empty() &&
            other->AttributeOr("name") == name && FormOf(other) == form) {
            other->checkedChanged = true;
            other->checked = false;
        }
    }
    radio->checkedChanged = true;
    radio->checked = true;
}

// Disabled inputs do nothing. A checkbox flips from what IsChecked reports, so a box checked by
// markup becomes unchecked. Submit and image inputs submit through the submit event, passing the
// input as the submitter.
void DefaultAction(HtmlDocument& document, Node* target) {
    if (target->tag == "input") {
        std::string type = InputType(*target);
        if (target->HasAttribute("disabled"))
            return;
        if (type == "checkbox") {
            target->checkedChanged = true;
            target->checked = !IsChecked(*target);
        } else if (type == "radio") {
            CheckRadio(document, target);
        } else if (type == "submit" || type == "image") {
            if (Node* form = FormOf(target))
                SubmitByUser(document, *form, target);
        } else if (type == "reset") {
            if (Node* form = FormOf(target))
                ResetForm(document, *form);
        }
        return;
    }
    // A click on something inside a button acts for the button. A missing type means "submit", and
    // the type is compared in lower case, so "RESET" resets. Other types do nothing.
    if (Node* button = AncestorNamed(target, "button")) {
        std::string type = button->AttributeOr("type", "submit");
        for (char& c : type)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (button->HasAttribute("disabled"))
            return;
        if (Node* form = FormOf(button)) {
            if (type == "submit")
                SubmitByUser(document, *form, button);
            else if (type == "reset")
                ResetForm(document, *form);
        }
        return;
    }
    // An anchor with any href, even an empty one, navigates to the resolved address; one without
    // href does nothing.
    if (Node* anchor = AncestorNamed(target, "a")) {
        if (const std::string* href = anchor->Attribute("href"))
            document.NavigateFromPage(document.Resolve(*href), {}, {});
    }
}

}  // namespace

// The document is held for the whole click, since the handlers and the default action may navigate
// or drop references.
void ClickElement(HtmlDocument& document, Node* target) {
    document.AddRef();
    if (FireEvent(document, target, DISPID_HTMLELEMENTEVENTS2_ONCLICK))
        DefaultAction(document, target);
    document.Release();
}

}  // namespace corvale::web
