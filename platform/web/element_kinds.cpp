// The members of the element kinds: anchors, images, form fields, lists, forms,
// bodies, scripts, tables and the scrolling containers.
#include <cstdlib>

#include "platform/com/api.h"
#include "platform/user/api.h"
#include "platform/web/blank_browser.h"
#include "platform/web/collection.h"
#include "platform/web/events.h"
#include "platform/web/html_document.h"
#include "platform/web/html_element.h"
#include "platform/web/layout.h"
#include "platform/web/selection.h"

namespace corvale::web {

namespace {

// Every string getter in this file uses this, so a null slot gives E_POINTER and nothing is
// written.
HRESULT GiveText(BSTR* out, const std::string& text) {
    if (!out)
        return E_POINTER;
    *out = BstrOfText(text);
    return S_OK;
}

// COM callers compare against VARIANT_TRUE and VARIANT_FALSE, never a plain 1, so the bool is
// mapped onto those two values.
HRESULT GiveBool(VARIANT_BOOL* out, bool value) {
    if (!out)
        return E_POINTER;
    *out = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT GiveLong(LONG* out, long value) {
    if (!out)
        return E_POINTER;
    *out = static_cast<LONG>(value);
    return S_OK;
}

// strtol takes the leading digits and skips leading white space. So "120px" gives 120 and " 5"
// gives 5. A missing or empty value, or one with no digits at its start such as "auto", gives the
// fallback.
long NumberAttribute(const Node& node, const char* name, long fallback) {
    const std::string* value = node.Attribute(name);
    if (!value || value->empty())
        return fallback;
    char* end = nullptr;
    long number = std::strtol(value->c_str(), &end, 10);
    return end == value->c_str() ? fallback : number;
}

// The variant is initialised before the type is set, so the caller never sees a leftover type. An
// absent attribute comes back as an empty string, not as VT_EMPTY.
HRESULT GiveAttributeVariant(VARIANT* out, const Node& node, const char* name) {
    if (!out)
        return E_POINTER;
    VariantInit(out);
    out->vt = VT_BSTR;
    out->bstrVal = BstrOfText(node.AttributeOr(name));
    return S_OK;
}

}  // namespace

// ---- anchors

STDMETHODIMP HtmlElement::get_href(BSTR* href) {
    // A stored href goes through the document's Resolve before it is returned. An element without
    // href gives an empty string with S_OK, not an error.
    const std::string* value = m_node->Attribute("href");
    return GiveText(href, value ? m_document->Resolve(*value) : std::string());
}

// Stored exactly as given and not resolved; get_href resolves it again on every read.
STDMETHODIMP HtmlElement::put_href(BSTR href) {
    m_node->SetAttribute("href", TextOfBstr(href));
    return S_OK;
}

STDMETHODIMP HtmlElement::get_target(BSTR* target) { return GiveText(target, m_node->AttributeOr("target")); }

// ---- images

STDMETHODIMP HtmlElement::get_complete(VARIANT_BOOL* complete) {
    // An element that has no image state reads false, just as an image still loading does.
    return GiveBool(complete, m_node->image && m_node->image->complete);
}

// "-1" until the image state is complete; after that, the file size as decimal text.
STDMETHODIMP HtmlElement::get_fileSize(BSTR* size) {
    return GiveText(size, m_node->image && m_node->image->complete ? std::to_string(m_node->image->fileSize) : "-1");
}

STDMETHODIMP HtmlElement::get_fileCreatedDate(BSTR* date) {
    return GiveText(date, m_node->image ? m_node->image->createdDate : std::string());
}

STDMETHODIMP HtmlElement::get_fileModifiedDate(BSTR* date) {
    return GiveText(date, m_node->image ? m_node->image->modifiedDate : std::string());
}

// A numeric width attribute wins over the decoded size, which is only the fallback. An image not
// yet decoded falls back to 0. Example: width="50" on a decoded 200-pixel image gives 50.
STDMETHODIMP HtmlElement::get_width(LONG* width) {
    long decoded = m_node->image && m_node->image->decoded ? m_node->image->width : 0;
    return GiveLong(width, NumberAttribute(*m_node, "width", decoded));
}

// Same order as get_width: the attribute first, then the decoded height, then 0.
STDMETHODIMP HtmlElement::get_height(LONG* height) {
    long decoded = m_node->image && m_node->image->decoded ? m_node->image->height : 0;
    return GiveLong(height, NumberAttribute(*m_node, "height", decoded));
}

// ---- inputs

STDMETHODIMP HtmlElement::get_checked(VARIANT_BOOL* checked) { return GiveBool(checked, IsChecked(*m_node)); }

// Marks the state as the user's, so a reset can bring back the markup's default. Checking a radio
// unchecks every other radio with the same non-empty name whose FormOf matches. That includes
// radios outside any form, since both give null. Unchecking touches only this element.
STDMETHODIMP HtmlElement::put_checked(VARIANT_BOOL checked) {
    m_node->checkedChanged = true;
    m_node->checked = checked != VARIANT_FALSE;
    if (m_node->checked && InputType(*m_node) == "radio") {
        Node* form = FormOf(m_node);
        std::string name = m_node->AttributeOr("name");
        // Walks all of the document's elements, so the cost grows with the page.
        for (Node* other : m_document->AllElements()) {
            if (other != m_node && other->tag == "input" && InputType(*other) == "radio" && !name.empty() &&
                other->AttributeOr("name") == name && FormOf(other) == form) {
                other->checkedChanged = true;
                other->checked = false;
            }
        }
    }
    m_document->Changed();
    return S_OK;
}

// Cleared first, so a field outside any form returns S_OK with null. The AddRef gives the caller
// its own reference.
STDMETHODIMP HtmlElement::get_form(IDispatch** form) {
    if (!form)
        return E_POINTER;
    *form = nullptr;
    if (Node* owner = FormOf(m_node)) {
        *form = m_document->ElementOf(owner)->AsDispatch();
        (*form)->AddRef();
    }
    return S_OK;
}

// ---- text areas

STDMETHODIMP HtmlElement::get_rows(LONG* rows) { return GiveLong(rows, NumberAttribute(*m_node, "rows", 2)); }

// The fallback of 20 applies only to textarea; any other element without cols reads 0.
STDMETHODIMP HtmlElement::get_cols(LONG* cols) {
    return GiveLong(cols, NumberAttribute(*m_node, "cols", m_node->tag == "textarea" ? 20 : 0));
}

STDMETHODIMP HtmlElement::get_readOnly(VARIANT_BOOL* readOnly) {
    return GiveBool(readOnly, m_node->HasAttribute("readonly"));
}

// Only the presence of the attribute counts: setting writes an empty value, and clearing removes
// the attribute.
STDMETHODIMP HtmlElement::put_readOnly(VARIANT_BOOL readOnly) {
    if (readOnly != VARIANT_FALSE)
        m_node->SetAttribute("readonly", "");
    else
        m_node->RemoveAttribute("readonly");
    return S_OK;
}

// Each call makes a fresh range bound to this document and node.
STDMETHODIMP HtmlElement::createTextRange(IHTMLTxtRange** range) {
    if (!range)
        return E_POINTER;
    *range = new TextRange(m_document, m_node);
    return S_OK;
}

// ---- lists and their options

STDMETHODIMP HtmlElement::get_selectedIndex(LONG* index) {
    // The position, in OptionsOf order, of the first option IsSelected reports. An empty list or a
    // list with nothing chosen gives -1.
    std::vector<Node*> options = OptionsOf(*m_node);
    for (std::size_t i = 0; i < options.size(); ++i)
        if (IsSelected(*options[i]))
            return GiveLong(index, static_cast<long>(i));
    return GiveLong(index, -1);
}

// Every option becomes user-set, so markup defaults stop counting. At most the option at index is
// chosen; an index of -1 or past the end leaves all of them unchosen.
STDMETHODIMP HtmlElement::put_selectedIndex(LONG index) {
    std::vector<Node*> options = OptionsOf(*m_node);
    for (std::size_t i = 0; i < options.size(); ++i) {
        options[i]->selectedChanged = true;
        options[i]->selected = static_cast<LONG>(i) == index;
    }
    m_document->Changed();
    return S_OK;
}

STDMETHODIMP HtmlElement::get_length(LONG* length) {
    return GiveLong(length, static_cast<long>(OptionsOf(*m_node).size()));
}

STDMETHODIMP HtmlElement::get_size(LONG* size) { return GiveLong(size, NumberAttribute(*m_node, "size", 0)); }

// A short-lived collection over the options is made to reuse its name and index lookup. The
// Release drops this method's reference to it once the lookup is done.
STDMETHODIMP HtmlElement::item(VARIANT name, VARIANT index, IDispatch** element) {
    auto* options = new ElementCollection(m_document, OptionsOf(*m_node));
    HRESULT hr = options->item(name, index, element);
    options->Release();
    return hr;
}

STDMETHODIMP HtmlElement::get_selected(VARIANT_BOOL* selected) { return GiveBool(selected, IsSelected(*m_node)); }

// Walks up to the nearest select. An option with no select above it only records its own state.
STDMETHODIMP HtmlElement::put_selected(VARIANT_BOOL selected) {
    Node* select = m_node->parent;
    while (select && select->tag != "select")
        select = select->parent;
    // A single-choice list holds one chosen option: choosing one clears the others.
    if (select && selected != VARIANT_FALSE && !select->HasAttribute("multiple")) {
        for (Node* option : OptionsOf(*select)) {
            option->selectedChanged = true;
            option->selected = false;
        }
    } else if (select) {
        // Fix the others' shown state before this one changes it.
        for (Node* option : OptionsOf(*select)) {
            // Example: in a multiple list whose option 2 is chosen by markup, clearing option 3
            // pins option 2 at true.
            bool now = IsSelected(*option);
            option->selectedChanged = true;
            option->selected = now;
        }
    }
    m_node->selectedChanged = true;
    m_node->selected = selected != VARIANT_FALSE;
    m_document->Changed();
    return S_OK;
}

// InnerText leaves scripts out, so a script's code comes from TextContent, which keeps every
// character.
STDMETHODIMP HtmlElement::get_text(BSTR* text) {
    if (m_node->tag == "script")
        return GiveText(text, TextContent(*m_node));
    return GiveText(text, InnerText(*m_node));
}

// Both "no enclosing select" and "not in the options" give 0, the same as the first option.
STDMETHODIMP HtmlElement::get_index(LONG* index) {
    Node* select = m_node->parent;
    while (select && select->tag != "select")
        select = select->parent;
    if (!select)
        return GiveLong(index, 0);
    std::vector<Node*> options = OptionsOf(*select);
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i] == m_node)
            return GiveLong(index, static_cast<long>(i));
    return GiveLong(index, 0);
}

// ---- forms

STDMETHODIMP HtmlElement::submit() {
    // No submit event is fired here, unlike a user's submit, which goes through SubmitByUser
    // first.
    SubmitForm(*m_document, *m_node, nullptr);
    return S_OK;
}

STDMETHODIMP HtmlElement::reset() {
    ResetForm(*m_document, *m_node);
    return S_OK;
}

STDMETHODIMP HtmlElement::get_action(BSTR* action) { return GiveText(action, m_node->AttributeOr("action")); }

// Falls back to "get" when the attribute is absent. A present value is returned as written, with
// its case unchanged.
STDMETHODIMP HtmlElement::get_method(BSTR* method) { return GiveText(method, m_node->AttributeOr("method", "get")); }

// ---- bodies

STDMETHODIMP HtmlElement::put_text(VARIANT color) {
    VARIANT text;
    VariantInit(&text);
    // Any variant that converts to text is taken, so a number becomes its digits. One that cannot
    // convert leaves the attribute as it was.
    if (FAILED(VariantChangeType(&text, &color, 0, VT_BSTR)))
        return DISP_E_TYPEMISMATCH;
    m_node->SetAttribute("text", TextOfBstr(text.bstrVal));
    // Frees the converted BSTR; the attribute keeps its own std::string copy.
    VariantClear(&text);
    return S_OK;
}

STDMETHODIMP HtmlElement::get_text(VARIANT* color) { return GiveAttributeVariant(color, *m_node, "text"); }

// ---- scripts

STDMETHODIMP HtmlElement::get_htmlFor(BSTR* htmlFor) { return GiveText(htmlFor, m_node->AttributeOr("for")); }

STDMETHODIMP HtmlElement::put_htmlFor(BSTR htmlFor) {
    m_node->SetAttribute("for", TextOfBstr(htmlFor));
    return S_OK;
}

STDMETHODIMP HtmlElement::get_event(BSTR* event) { return GiveText(event, m_node->AttributeOr("event")); }

STDMETHODIMP HtmlElement::put_event(BSTR event) {
    m_node->SetAttribute("event", TextOfBstr(event));
    return S_OK;
}

// Setting a script's text takes the same path as setting its inner text.
STDMETHODIMP HtmlElement::put_text(BSTR text) { return put_innerText(text); }

STDMETHODIMP HtmlElement::get_defer(VARIANT_BOOL* defer) { return GiveBool(defer, m_node->HasAttribute("defer")); }

STDMETHODIMP HtmlElement::put_defer(VARIANT_BOOL defer) {
    if (defer != VARIANT_FALSE)
        m_node->SetAttribute("defer", "");
    else
        m_node->RemoveAttribute("defer");
    return S_OK;
}

// ---- tables

STDMETHODIMP HtmlElement::get_rows(IHTMLElementCollection** rows) {
    if (!rows)
        return E_POINTER;
    // Every row of the table, not those of tables nested in its cells.
    std::vector<Node*> ordered;
    ForEachElement(*m_node, [&](Node* node) {
        if (node->tag != "tr")
            return;
        // Example: a tr in a table nested in one of this table's cells finds the inner table first
        // and is left out.
        Node* table = node->parent;
        while (table && table->tag != "table")
            table = table->parent;
        if (table == m_node)
            ordered.push_back(node);
    });
    *rows = new ElementCollection(m_document, std::move(ordered));
    return S_OK;
}

// The raw attribute text comes back, so "50%" stays "50%", unlike the numeric getter for images.
STDMETHODIMP HtmlElement::get_width(VARIANT* width) { return GiveAttributeVariant(width, *m_node, "width"); }

STDMETHODIMP HtmlElement::get_height(VARIANT* height) { return GiveAttributeVariant(height, *m_node, "height"); }

// ---- scrolling containers

STDMETHODIMP HtmlElement::get_scrollTop(LONG* top) {
    // The body's scroll offset is the document's. Other elements keep their own member, which
    // nothing here bounds beyond zero.
    if (m_node->tag == "body")
        return GiveLong(top, m_document->Scroll().y);
    return GiveLong(top, m_scrollTop);
}

// Negative values become 0. For the body the offset is also capped at content height minus client
// height, and at 0 when the content fits. Example: content 1000, client 600 and a request of 700
// give 400; content 500 gives 0.
STDMETHODIMP HtmlElement::put_scrollTop(LONG top) {
    if (top < 0)
        top = 0;
    if (m_node->tag == "body") {
        PageLayout& layout = m_document->Layout();
        LONG most = layout.contentHeight - m_document->ClientSize().cy;
        m_document->Scroll().y = top < most ? top : (most > 0 ? most : 0);
        // Repaints the whole client area so the new offset shows. With no browser or window,
        // nothing is redrawn.
        if (HWND window = m_document->Browser() ? m_document->Browser()->Window() : nullptr)
            InvalidateRect(window, nullptr, TRUE);
    } else {
        m_scrollTop = top;
    }
    return S_OK;
}

STDMETHODIMP HtmlElement::get_scrollLeft(LONG* left) {
    if (m_node->tag == "body")
        return GiveLong(left, m_document->Scroll().x);
    return GiveLong(left, m_scrollLeft);
}

// Clamps the same way as put_scrollTop, along the width, but asks for no repaint.
STDMETHODIMP HtmlElement::put_scrollLeft(LONG left) {
    if (left < 0)
        left = 0;
    if (m_node->tag == "body") {
        PageLayout& layout = m_document->Layout();
        LONG most = layout.contentWidth - m_document->ClientSize().cx;
        m_document->Scroll().x = left < most ? left : (most > 0 ? most : 0);
    } else {
        m_scrollLeft = left;
    }
    return S_OK;
}

// For the body, the larger of content and client width, so a narrow page reports the client width.
// For other elements, the width of the layout box, which is 0 when the element is not shown.
STDMETHODIMP HtmlElement::get_scrollWidth(LONG* width) {
    PageLayout& layout = m_document->Layout();
    if (m_node->tag == "body") {
        long client = m_document->ClientSize().cx;
        return GiveLong(width, layout.contentWidth > client ? layout.contentWidth : client);
    }
    return GiveLong(width, m_node->box.right - m_node->box.left);
}

// Same rule as get_scrollWidth, for heights.
STDMETHODIMP HtmlElement::get_scrollHeight(LONG* height) {
    PageLayout& layout = m_document->Layout();
    if (m_node->tag == "body") {
        long client = m_document->ClientSize().cy;
        return GiveLong(height, layout.contentHeight > client ? layout.contentHeight : client);
    }
    return GiveLong(height, m_node->box.bottom - m_node->box.top);
}

}  // namespace corvale::web
