// Element events: an event object travels from the element where it happened up
// through its ancestors' sinks until one sets cancelBubble; a returnValue of false
// keeps the element's default action (follow a link, submit a form, toggle a check
// box) from happening.
#pragma once

#include <string>

#include "platform/web/counted_dispatch.h"
#include "platform/web/dom.h"
#include "platform/web/html_interfaces.h"

namespace corvale::web {

class HtmlDocument;

class EventObject final : public CountedDispatch<IHTMLEventObj> {
public:
    // Created with one reference.
    EventObject() { VariantInit(&m_returnValue); }
    STDMETHODIMP get_srcElement(IHTMLElement** element) override;
    STDMETHODIMP put_cancelBubble(VARIANT_BOOL cancel) override;
    STDMETHODIMP get_cancelBubble(VARIANT_BOOL* cancel) override;
    STDMETHODIMP put_returnValue(VARIANT value) override;
    STDMETHODIMP get_returnValue(VARIANT* value) override;
    STDMETHODIMP get_type(BSTR* type) override;
    STDMETHODIMP get_keyCode(LONG* code) override;
    STDMETHODIMP get_button(LONG* button) override;
    STDMETHODIMP get_clientX(LONG* x) override;
    STDMETHODIMP get_clientY(LONG* y) override;

    // Set by whoever fires it.
    void SetSource(IHTMLElement* element);
    void SetType(std::string type) { m_type = std::move(type); }
    void SetKey(LONG code) { m_keyCode = code; }
    void SetMouse(LONG button, LONG x, LONG y) {
        m_button = button;
        m_x = x;
        m_y = y;
    }
    bool Cancelled() const { return m_cancelBubble; }
    // A returnValue of false (boolean, or a number 0) prevents the default action.
    bool DefaultPrevented() const;

private:
    ~EventObject() override;
    const IID& InterfaceId() const override { return IID_IHTMLEventObj; }
    IHTMLElement* m_source = nullptr;
    bool m_cancelBubble = false;
    VARIANT m_returnValue;
    std::string m_type;
    LONG m_keyCode = 0;
    LONG m_button = 0;
    LONG m_x = 0;
    LONG m_y = 0;
};

// The dispatch id of an event by its "on..." name, and its type ("click"); false for
// a name no element fires.
bool EventIdOfName(const std::string& name, DISPID& id, std::string& type);

// Fires the event on `target` and its ancestors. `event` may be given (its source is
// then set to the target) or is made. True when the default action may follow.
bool FireEvent(HtmlDocument& document, Node* target, DISPID id, EventObject* event = nullptr);

// A click: the event, then the default action when nothing prevented it.
void ClickElement(HtmlDocument& document, Node* target);

// Forms: the fields encoded as a submission ("a=1&b=x+y"), the submission followed,
// and the typed values put back to the markup's.
std::string EncodeFormField(const std::string& text);
std::string EncodeForm(Node& form, Node* submitter);
void SubmitForm(HtmlDocument& document, Node& form, Node* submitter);
void ResetForm(HtmlDocument& document, Node& form);

}  // namespace corvale::web
