#include "platform/web/selection.h"

#include "platform/com/api.h"
#include "platform/web/blank_browser.h"
#include "platform/web/html_document.h"

namespace corvale::web {

#define CORVALE_PLAIN_DISPATCH(Class)                                                               \
    STDMETHODIMP Class::GetTypeInfoCount(UINT* count) {                                             \
        if (!count)                                                                                 \
            return E_POINTER;                                                                       \
        *count = 0;                                                                                 \
        return S_OK;                                                                                \
    }                                                                                               \
    STDMETHODIMP Class::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }                  \
    STDMETHODIMP Class::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; } \
    STDMETHODIMP Class::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {       \
        return DISP_E_MEMBERNOTFOUND;                                                               \
    }                                                                                               \
    STDMETHODIMP_(ULONG) Class::AddRef() { return ++m_references; }                                 \
    STDMETHODIMP_(ULONG) Class::Release() {                                                         \
        ULONG left = --m_references;                                                                \
        if (left == 0)                                                                              \
            delete this;                                                                            \
        return left;                                                                                \
    }

CORVALE_PLAIN_DISPATCH(TextRange)
CORVALE_PLAIN_DISPATCH(SelectionObject)
#undef CORVALE_PLAIN_DISPATCH

TextRange::TextRange(HtmlDocument* document, Node* element, bool collapsed, bool atEnd)
    : m_document(document), m_element(element), m_collapsed(collapsed), m_atEnd(atEnd) {
    m_document->AddRef();
}

TextRange::~TextRange() { m_document->Release(); }

STDMETHODIMP TextRange::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch) && !IsEqualIID(riid, IID_IHTMLTxtRange))
        return E_NOINTERFACE;
    *object = static_cast<IHTMLTxtRange*>(this);
    AddRef();
    return S_OK;
}

bool TextRange::IsField() const { return m_element && (m_element->tag == "textarea" || m_element->tag == "input"); }

std::string TextRange::FullText() const {
    if (!m_element)
        return {};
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

STDMETHODIMP SelectionObject::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch) &&
        !IsEqualIID(riid, IID_IHTMLSelectionObject))
        return E_NOINTERFACE;
    *object = static_cast<IHTMLSelectionObject*>(this);
    AddRef();
    return S_OK;
}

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
