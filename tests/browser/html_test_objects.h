// Small page objects answering the element and event interfaces, for the browser
// host's tests: an element with attributes, and the event it raised.
#pragma once

#include <map>
#include <string>

#include "platform/com/api.h"
#include "platform/web/blank_browser.h"
#include "platform/web/html_interfaces.h"

namespace corvale::browser::testing {

// The IDispatch members nobody calls in these tests.
template <class Interface>
class TestDispatchObject : public Interface {
public:
    // The count only goes up and down here; the object is never deleted, so its lifetime stays
    // with whoever constructed it, and References() lets a test check that every AddRef was
    // matched by a Release.
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override { return --m_references; }
    // Reports no type information, so callers cannot reach Invoke through a type library.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
    ULONG References() const { return m_references; }

protected:
    // Starts at one for the reference the creating test holds, so a balanced test ends with
    // References() back at 1.
    ULONG m_references = 1;
};

class TestAnchor : public TestDispatchObject<IHTMLAnchorElement> {
public:
    std::string href;
    // Answers IUnknown, IDispatch and the anchor interface with this same object and adds a
    // reference as COM requires; any other interface gets a null pointer and E_NOINTERFACE.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, IID_IHTMLAnchorElement)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Returns a fresh BSTR built from the href field on every call; the caller owns and frees it.
    STDMETHODIMP get_href(BSTR* value) override {
        *value = corvale::web::BstrOfText(href);
        return S_OK;
    }
    STDMETHODIMP put_href(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_name(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_name(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_target(BSTR*) override { return E_NOTIMPL; }
};

class TestElement : public TestDispatchObject<IHTMLElement> {
public:
    std::string tag;
    std::string id;
    std::string innerText;
    // Looked up by getAttribute with an exact, case-sensitive std::string key.
    std::map<std::string, std::string> attributes;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IHTMLElement)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The flags argument is ignored. A missing attribute is not an error: it yields S_OK with
    // VT_NULL, so callers must check vt before reading bstrVal.
    STDMETHODIMP getAttribute(BSTR name, LONG, VARIANT* value) override {
        // Starts the out VARIANT empty so no stale type or pointer is left in it on either path.
        VariantInit(value);
        auto it = attributes.find(corvale::web::TextOfBstr(name));
        if (it == attributes.end()) {
            value->vt = VT_NULL;
            return S_OK;
        }
        value->vt = VT_BSTR;
        // The returned BSTR belongs to the caller, who frees it with VariantClear.
        value->bstrVal = corvale::web::BstrOfText(it->second);
        return S_OK;
    }
    STDMETHODIMP get_id(BSTR* value) override {
        *value = corvale::web::BstrOfText(id);
        return S_OK;
    }
    STDMETHODIMP get_tagName(BSTR* value) override {
        *value = corvale::web::BstrOfText(tag);
        return S_OK;
    }
    STDMETHODIMP get_innerText(BSTR* value) override {
        *value = corvale::web::BstrOfText(innerText);
        return S_OK;
    }
    // What these tests never call.
    STDMETHODIMP setAttribute(BSTR, VARIANT, LONG) override { return E_NOTIMPL; }
    STDMETHODIMP removeAttribute(BSTR, LONG, VARIANT_BOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP put_id(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_className(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_parentElement(IHTMLElement**) override { return E_NOTIMPL; }
    STDMETHODIMP get_document(IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP click() override { return E_NOTIMPL; }
    STDMETHODIMP get_innerHTML(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP put_innerHTML(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP put_innerText(BSTR) override { return E_NOTIMPL; }
    STDMETHODIMP get_outerHTML(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_offsetLeft(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_offsetTop(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_offsetWidth(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_offsetHeight(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_all(IDispatch**) override { return E_NOTIMPL; }
    STDMETHODIMP get_children(IDispatch**) override { return E_NOTIMPL; }
};

class TestEvent : public TestDispatchObject<IHTMLEventObj> {
public:
    // Keeps a raw pointer without a reference; the source element must outlive this event.
    explicit TestEvent(TestElement* source) : m_source(source) {}
    // Public so a test can read what the code under test set through put_cancelBubble without
    // calling back through the interface.
    VARIANT_BOOL cancelBubble = VARIANT_FALSE;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IHTMLEventObj)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Hands out the source with an added reference the caller must release; with a null source it
    // still returns S_OK, leaving the out pointer null.
    STDMETHODIMP get_srcElement(IHTMLElement** element) override {
        *element = m_source;
        if (m_source)
            m_source->AddRef();
        return S_OK;
    }
    STDMETHODIMP put_cancelBubble(VARIANT_BOOL cancel) override {
        cancelBubble = cancel;
        return S_OK;
    }
    STDMETHODIMP get_cancelBubble(VARIANT_BOOL* cancel) override {
        *cancel = cancelBubble;
        return S_OK;
    }
    STDMETHODIMP put_returnValue(VARIANT) override { return E_NOTIMPL; }
    STDMETHODIMP get_returnValue(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get_type(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP get_keyCode(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_button(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_clientX(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP get_clientY(LONG*) override { return E_NOTIMPL; }

private:
    TestElement* m_source;
};

}  // namespace corvale::browser::testing
