// Text ranges over an element's text, and the document's selection they make.
#pragma once

#include <string>

#include "platform/web/counted_dispatch.h"
#include "platform/web/dom.h"
#include "platform/web/html_interfaces.h"

namespace corvale::web {

class HtmlDocument;

// A range covering an element's text; collapsed it is a caret at one end. Holds the
// document; created with one reference.
class TextRange final : public CountedDispatch<IHTMLTxtRange> {
public:
    TextRange(HtmlDocument* document, Node* element, bool collapsed = false, bool atEnd = false);
    STDMETHODIMP get_text(BSTR* text) override;
    STDMETHODIMP get_htmlText(BSTR* html) override;
    STDMETHODIMP collapse(VARIANT_BOOL start) override;
    STDMETHODIMP select() override;

private:
    ~TextRange() override;
    const IID& InterfaceId() const override { return IID_IHTMLTxtRange; }
    bool IsField() const;
    std::string FullText() const;

    HtmlDocument* m_document;
    Node* m_element;
    bool m_collapsed;
    bool m_atEnd;
};

class SelectionObject final : public CountedDispatch<IHTMLSelectionObject> {
public:
    explicit SelectionObject(HtmlDocument* document);
    STDMETHODIMP get_type(BSTR* type) override;
    STDMETHODIMP createRange(IDispatch** range) override;
    STDMETHODIMP empty() override;

private:
    ~SelectionObject() override;
    const IID& InterfaceId() const override { return IID_IHTMLSelectionObject; }
    HtmlDocument* m_document;
};

}  // namespace corvale::web
