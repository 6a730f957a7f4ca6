/*
 * Implements text ranges and the document selection object over an HtmlDocument's selection state.
 * Each TextRange covers one element's whole text and holds a reference to the document for its
 * lifetime. Its select writes that range into the document's SelectionState, and SelectionObject
 * reads the same state back to report its type or to build a new range.
 */
#include "platform/web/selection.h"

#include "platform/com/api.h"
#include "platform/web/blank_browser.h"
#include "platform/web/html_document.h"

namespace corvale::web {

TextRange::TextRange(HtmlDocument* document, Node* element, bool collapsed, bool atEnd)
    : m_document(document), m_element(element), m_collapsed(collapsed), m_atEnd(atEnd) {
    m_document->AddRef();
}

TextRange::~TextRange() { m_document->Release(); }

bool TextRange::IsField() const { return m_element && (m_element->tag == "textarea" || m_element->tag == "input"); }

std::string TextRange::FullText() const {
    if (!m_element)
        return {};
    // Form fields are read by their value, other elements by their inner text.
    if (IsField())
        return ValueOf(*m_element);
    return InnerText(*m_element);
}

STDMETHODIMP TextRange::get_text(BSTR* text) {
    if (!text)
        return E_POINTER;
    *text = BstrOfText(m_collapsed ? std::string() : FullText());
    return S_OK;
}

STDMETHODIMP TextRange::get_htmlText(BSTR* html) {
    if (!html)
        return E_POINTER;
    if (m_collapsed || !m_element)
        *html = BstrOfText({});
    else
        *html = BstrOfText(IsField() ? EscapeText(ValueOf(*m_element)) : InnerHtml(*m_element));
    return S_OK;
}

STDMETHODIMP TextRange::collapse(VARIANT_BOOL start) {
    m_collapsed = true;
    // A true start puts the caret at the beginning, false puts it at the end.
    m_atEnd = start == VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP TextRange::select() {
    HtmlDocument::SelectionState& selection = m_document->Selection();
    selection.element = m_element;
    std::string text = FullText();
    if (m_collapsed) {
        selection.kind = HtmlDocument::SelectionState::Kind::None;
        selection.text.clear();
        // Only the two ends are kept: a collapsed range gives caret 0 or the text's length, and a
        // range over text puts the caret at its end.
        selection.caret = m_atEnd ? text.size() : 0;
    } else {
        selection.kind = HtmlDocument::SelectionState::Kind::Text;
        selection.text = text;
        selection.caret = text.size();
    }
    // A caret in a field gives that field the focus, as a click into it would.
    if (IsField())
        m_document->SetFocused(m_element);
    return S_OK;
}

SelectionObject::SelectionObject(HtmlDocument* document) : m_document(document) { m_document->AddRef(); }

SelectionObject::~SelectionObject() { m_document->Release(); }

STDMETHODIMP SelectionObject::get_type(BSTR* type) {
    if (!type)
        return E_POINTER;
    switch (m_document->Selection().kind) {
    case HtmlDocument::SelectionState::Kind::Text:
        *type = BstrOfText("Text");
        break;
    case HtmlDocument::SelectionState::Kind::Control:
        *type = BstrOfText("Control");
        break;
    default:
        *type = BstrOfText("None");
        break;
    }
    return S_OK;
}

STDMETHODIMP SelectionObject::createRange(IDispatch** range) {
    if (!range)
        return E_POINTER;
    const HtmlDocument::SelectionState& selection = m_document->Selection();
    // The element falls back from the selection's own to the body, then to the root, so the new
    // range always has an element.
    Node* element = selection.element ? selection.element : m_document->Body();
    bool collapsed = selection.kind == HtmlDocument::SelectionState::Kind::None;
    *range = new TextRange(m_document, element ? element : &m_document->Root(), collapsed,
                           collapsed && selection.caret > 0);
    return S_OK;
}

STDMETHODIMP SelectionObject::empty() {
    m_document->Selection() = HtmlDocument::SelectionState{};
    return S_OK;
}

}  // namespace corvale::web
