// A list of elements as automation reads it: by number in constant time, by name or
// id (the first equal one, with case) through an index made on the first such call.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/web/counted_dispatch.h"
#include "platform/web/dom.h"
#include "platform/web/html_interfaces.h"

namespace corvale::web {

class HtmlDocument;

class ElementCollection final : public CountedDispatch<IHTMLElementCollection> {
public:
    // Holds the document; created with one reference.
    ElementCollection(HtmlDocument* document, std::vector<Node*> elements);
    STDMETHODIMP get_length(LONG* length) override;
    STDMETHODIMP item(VARIANT name, VARIANT index, IDispatch** element) override;
    STDMETHODIMP tags(VARIANT tag, IDispatch** collection) override;

private:
    ~ElementCollection() override;
    const IID& InterfaceId() const override { return IID_IHTMLElementCollection; }
    Node* ByName(const std::string& name, long occurrence);

    HtmlDocument* m_document;
    std::vector<Node*> m_elements;
    std::unordered_map<std::string, Node*> m_firstByName;
    bool m_indexed = false;
};

// The number a variant holds when it is one of the integer types; false otherwise.
bool IntegerOfVariant(const VARIANT& value, long& number);

}  // namespace corvale::web
