// Text ranges over an element's text, and the document's selection they make.
#pragma once

#include <string>

#include "platform/web/dom.h"
#include "platform/web/html_interfaces.h"

namespace corvale::web {

class HtmlDocument;

// A range covering an element's text; collapsed it is a caret at one end. Holds the
// document; created with one reference.
class TextRange final : public IHTMLTxtRange {
public:
    TextRange(HtmlDocument* document, Node* element, bool collapsed = false, bool atEnd = false);
    TextRange(const TextRange&) = delete;
    TextRange& operator=(const TextRange&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;
    STDMETHODIMP get_text(BSTR* text) override;
    STDMETHODIMP get_htmlText(BSTR* html) override;
    STDMETHODIMP collapse(VARIANT_BOOL start) override;
    STDMETHODIMP select() override;

private:
    ~TextRange();
    bool IsField() const;
    std::string FullText() const;

    ULONG m_references = 1;
    HtmlDocument* m_document;
    Node* m_element;
    bool m_collapsed;
    bool m_atEnd;
};

class SelectionObject final : public IHTMLSelectionObject {
public:
    explicit SelectionObject(HtmlDocument* document);
    SelectionObject(const SelectionObject&) = delete;
    SelectionObject& operator=(const SelectionObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;
    STDMETHODIMP get_type(BSTR* type) override;
    STDMETHODIMP createRange(IDispatch** range) override;
    STDMETHODIMP empty() override;

private:
    ~SelectionObject();
    ULONG m_references = 1;
    HtmlDocument* m_document;
};

}  // namespace corvale::web
