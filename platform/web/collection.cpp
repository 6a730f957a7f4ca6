/*
 * Serves automation's reads of a fixed list of element nodes: item picks one node by position or
 * by name or id, and tags builds a narrower collection over the same document. ElementCollection
 * holds a reference on its document from construction to destruction, and each collection tags
 * creates holds its own. Lookups of the first match by name go through a map that is built once,
 * on the first such call. Lookups of a later occurrence scan the whole list on every call.
 */
#include "platform/web/collection.h"

#include "platform/com/api.h"
#include "platform/web/blank_browser.h"
#include "platform/web/html_document.h"

namespace corvale::web {

// VT_I2 is sign-extended, and the unsigned types are cast to long, so item still range-checks
// every result; any other type, VT_BSTR included, returns false.
bool IntegerOfVariant(const VARIANT& value, long& number) {
    switch (value.vt) {
    case VT_I4:
    case VT_INT:
        number = value.lVal;
        return true;
    case VT_UINT:
    case VT_UI4:
        number = static_cast<long>(value.ulVal);
        return true;
    case VT_I2:
        number = value.iVal;
        return true;
    default:
        return false;
    }
}

ElementCollection::ElementCollection(HtmlDocument* document, std::vector<Node*> elements)
    : m_document(document), m_elements(std::move(elements)) {
    m_document->AddRef();
}

ElementCollection::~ElementCollection() { m_document->Release(); }

STDMETHODIMP ElementCollection::get_length(LONG* length) {
    if (!length)
        return E_POINTER;
    *length = static_cast<LONG>(m_elements.size());
    return S_OK;
}

// The map is filled in list order and emplace never overwrites, so within one element its name is
// indexed before its id. Occurrences above zero bypass the map and count matches in order: with
// occurrence 2, the third element whose name or id equals the text is returned.
Node* ElementCollection::ByName(const std::string& name, long occurrence) {
    if (occurrence <= 0) {
        if (!m_indexed) {
            for (Node* node : m_elements) {
                if (const std::string* value = node->Attribute("name"))
                    m_firstByName.emplace(*value, node);
                if (const std::string* value = node->Attribute("id"))
                    m_firstByName.emplace(*value, node);
            }
            m_indexed = true;
        }
        auto it = m_firstByName.find(name);
        if (it == m_firstByName.end())
            return nullptr;
        // Two elements may give the name as a name and an id; the earlier one counts.
        return it->second;
    }
    for (Node* node : m_elements) {
        const std::string* n = node->Attribute("name");
        const std::string* i = node->Attribute("id");
        if ((n && *n == name) || (i && *i == name)) {
            if (occurrence-- == 0)
                return node;
        }
    }
    return nullptr;
}

// A number that is negative or past the end, or a name that matches nothing, gives S_OK with a
// null element, not an error.
STDMETHODIMP ElementCollection::item(VARIANT name, VARIANT index, IDispatch** element) {
    if (!element)
        return E_POINTER;
    *element = nullptr;
    Node* found = nullptr;
    long number = 0;
    if (IntegerOfVariant(name, number)) {
        if (number >= 0 && static_cast<std::size_t>(number) < m_elements.size())
            found = m_elements[static_cast<std::size_t>(number)];
    } else if (name.vt == VT_BSTR) {
        long occurrence = 0;
        // An index that is not an integer is treated as 0, the first match.
        if (!IntegerOfVariant(index, occurrence))
            occurrence = 0;
        found = ByName(TextOfBstr(name.bstrVal), occurrence);
    } else {
        return E_INVALIDARG;
    }
    if (!found)
        return S_OK;
    *element = m_document->ElementOf(found)->AsDispatch();
    (*element)->AddRef();
    return S_OK;
}

STDMETHODIMP ElementCollection::tags(VARIANT tag, IDispatch** collection) {
    if (!collection)
        return E_POINTER;
    *collection = nullptr;
    if (tag.vt != VT_BSTR)
        return E_INVALIDARG;
    // The wanted tag is lowered, so "DIV" and "div" select the same nodes.
    std::string wanted = TextOfBstr(tag.bstrVal);
    for (char& c : wanted)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<Node*> matching;
    for (Node* node : m_elements)
        if (node->tag == wanted)
            matching.push_back(node);
    *collection = new ElementCollection(m_document, std::move(matching));
    return S_OK;
}

}  // namespace corvale::web
