// A list of elements as automation reads it: by number in constant time, by name or
// id (the first equal one, with case) through an index made on the first such call.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/web/dom.h"
#include "platform/web/html_interfaces.h"

namespace corvale::web {

class HtmlDocument;

class ElementCollection final : public IHTMLElementCollection {
public:
    // Holds the document; created with one reference.
    ElementCollection(HtmlDocument* document, std::vector<Node*> elements);
    ElementCollection(const ElementCollection&) = delete;
    ElementCollection& operator=(const ElementCollection&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;
    STDMETHODIMP get_length(LONG* length) override;
    STDMETHODIMP item(VARIANT name, VARIANT index, IDispatch** element) override;
    STDMETHODIMP tags(VARIANT tag, IDispatch** collection) override;

private:
    ~ElementCollection();
    Node* ByName(const std::string& name, long occurrence);

    ULONG m_references = 1;
    HtmlDocument* m_document;
    std::vector<Node*> m_elements;
    std::unordered_map<std::string, Node*> m_firstByName;
    bool m_indexed = false;
};

// The number a variant holds when it is one of the integer types; false otherwise.
bool IntegerOfVariant(const VARIANT& value, long& number);

}  // namespace corvale::web
