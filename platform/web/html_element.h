// The automation object of one element. One class answers every element interface;
// QueryInterface hands out only the generic ones and those of the element's own kind,
// so an anchor never answers as an image and an INPUT answers as a button or a file
// field by its type. Its lifetime is its document's: references go to the document.
#pragma once

#include <memory>
#include <string>

#include "platform/com/connection_point.h"
#include "platform/web/dom.h"
#include "platform/web/html_interfaces.h"

namespace corvale::web {

// Only pointers to the document are held, so a forward declaration suffices here.
class HtmlDocument;

// Each base is a separate subobject with its own vtable. QueryInterface and AsDispatch both use
// the IHTMLElement subobject for IUnknown and IDispatch, so all callers see the same identity
// pointer.
class HtmlElement final : public IHTMLElement,
                    public IHTMLElement2,
                    public IHTMLElement3,
                    public IHTMLElementRender,
                    public IConnectionPointContainer,
                    public IHTMLAnchorElement,
                    public IHTMLImgElement,
                    public IHTMLInputElement,
                    public IHTMLInputButtonElement,
                    public IHTMLInputFileElement,
                    public IHTMLButtonElement,
                    public IHTMLTextAreaElement,
                    public IHTMLSelectElement,
                    public IHTMLOptionElement,
                    public IHTMLFormElement,
                    public IHTMLFrameBase,
                    public IHTMLBodyElement,
                    public IHTMLScriptElement,
                    public IHTMLTable,
                    public IHTMLTextContainer {
public:
    // Takes ownership of neither pointer and takes no reference. The node must stay valid for as
    // long as the element is used.
    HtmlElement(HtmlDocument* document, Node* node);
    ~HtmlElement();
    // Copying is deleted, since a copy would share the node and a connection point bound to the
    // original's this pointer.
    HtmlElement(const HtmlElement&) = delete;
    HtmlElement& operator=(const HtmlElement&) = delete;

    // Raw accessors; neither adds a reference.
    Node* GetNode() const { return m_node; }
    HtmlDocument* Document() const { return m_document; }
    // Returns without AddRef, so a caller that keeps the pointer must add its own reference.
    IDispatch* AsDispatch() { return static_cast<IHTMLElement*>(this); }
    // Whether the element answers the interface (the kind rules).
    bool Answers(REFIID riid) const;
    // The element's sinks of HTMLElementEvents2.
    com::DispatchConnectionPoint& Events() { return m_events; }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    // Both forward to the owning document's count.
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;

    // IHTMLElement
    STDMETHODIMP setAttribute(BSTR name, VARIANT value, LONG flags) override;
    STDMETHODIMP getAttribute(BSTR name, LONG flags, VARIANT* value) override;
    STDMETHODIMP removeAttribute(BSTR name, LONG flags, VARIANT_BOOL* removed) override;
    STDMETHODIMP get_id(BSTR* id) override;
    // Writes the attribute and signals the document, as put_name and put_src do.
    STDMETHODIMP put_id(BSTR id) override;
    STDMETHODIMP get_className(BSTR* name) override;
    STDMETHODIMP get_tagName(BSTR* tagName) override;
    STDMETHODIMP get_parentElement(IHTMLElement** parent) override;
    STDMETHODIMP get_document(IDispatch** document) override;
    STDMETHODIMP click() override;
    STDMETHODIMP get_innerHTML(BSTR* html) override;
    STDMETHODIMP put_innerHTML(BSTR html) override;
    STDMETHODIMP get_innerText(BSTR* text) override;
    STDMETHODIMP put_innerText(BSTR text) override;
    STDMETHODIMP get_outerHTML(BSTR* html) override;
    // The four offset getters come from one macro in the source, and each forces layout before
    // reading.
    STDMETHODIMP get_offsetLeft(LONG* left) override;
    STDMETHODIMP get_offsetTop(LONG* top) override;
    STDMETHODIMP get_offsetWidth(LONG* width) override;
    STDMETHODIMP get_offsetHeight(LONG* height) override;
    // get_all descends to every depth, while get_children stops at direct element children; each
    // call builds a new collection.
    STDMETHODIMP get_all(IDispatch** all) override;
    STDMETHODIMP get_children(IDispatch** children) override;
    // IHTMLElement2
    STDMETHODIMP focus() override;
    STDMETHODIMP blur() override;
    // IHTMLElement3
    STDMETHODIMP fireEvent(BSTR name, VARIANT* eventObject, VARIANT_BOOL* cancelled) override;
    // IHTMLElementRender
    STDMETHODIMP DrawToDC(HDC dc) override;
    // IConnectionPointContainer
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    // Shared by the kinds: names, values, sources, types.
    STDMETHODIMP get_name(BSTR* name) override;
    // One override serves every kind interface that declares the same member. get_name, for
    // instance, answers for anchors, images, inputs, buttons, text areas, selects, forms and
    // frames alike, so its behaviour cannot differ by kind.
    STDMETHODIMP put_name(BSTR name) override;
    STDMETHODIMP get_value(BSTR* value) override;
    // Refuses file inputs.
    STDMETHODIMP put_value(BSTR value) override;
    STDMETHODIMP get_type(BSTR* type) override;
    STDMETHODIMP put_type(BSTR type) override;
    STDMETHODIMP get_src(BSTR* src) override;
    STDMETHODIMP put_src(BSTR src) override;
    STDMETHODIMP get_alt(BSTR* alt) override;
    // Declared by both IHTMLTextAreaElement and IHTMLBodyElement, so one override serves both.
    STDMETHODIMP createTextRange(IHTMLTxtRange** range) override;
    STDMETHODIMP get_length(LONG* length) override;
    STDMETHODIMP item(VARIANT name, VARIANT index, IDispatch** element) override;
    // The LONG form shared by IHTMLTextAreaElement and IHTMLTable.
    STDMETHODIMP get_cols(LONG* cols) override;
    STDMETHODIMP get_readyState(BSTR* state) override;
    // IHTMLAnchorElement
    STDMETHODIMP get_href(BSTR* href) override;
    STDMETHODIMP put_href(BSTR href) override;
    STDMETHODIMP get_target(BSTR* target) override;
    // IHTMLImgElement
    STDMETHODIMP get_complete(VARIANT_BOOL* complete) override;
    STDMETHODIMP get_fileSize(BSTR* size) override;
    STDMETHODIMP get_fileCreatedDate(BSTR* date) override;
    STDMETHODIMP get_fileModifiedDate(BSTR* date) override;
    // The LONG width and height serve images; the VARIANT overloads further down serve tables,
    // since C++ overloads them by parameter type.
    STDMETHODIMP get_width(LONG* width) override;
    STDMETHODIMP get_height(LONG* height) override;
    // IHTMLInputElement
    STDMETHODIMP get_checked(VARIANT_BOOL* checked) override;
    STDMETHODIMP put_checked(VARIANT_BOOL checked) override;
    // The form is found by walking up to the nearest FORM ancestor.
    STDMETHODIMP get_form(IDispatch** form) override;
    // IHTMLTextAreaElement
    STDMETHODIMP get_rows(LONG* rows) override;
    STDMETHODIMP get_readOnly(VARIANT_BOOL* readOnly) override;
    STDMETHODIMP put_readOnly(VARIANT_BOOL readOnly) override;
    // IHTMLSelectElement
    STDMETHODIMP get_selectedIndex(LONG* index) override;
    STDMETHODIMP put_selectedIndex(LONG index) override;
    STDMETHODIMP get_size(LONG* size) override;
    // IHTMLOptionElement
    STDMETHODIMP get_selected(VARIANT_BOOL* selected) override;
    STDMETHODIMP put_selected(VARIANT_BOOL selected) override;
    // The BSTR get_text serves both options and scripts; the VARIANT overload below serves the
    // body's text colour.
    STDMETHODIMP get_text(BSTR* text) override;
    STDMETHODIMP get_index(LONG* index) override;
    // IHTMLFormElement
    STDMETHODIMP submit() override;
    STDMETHODIMP reset() override;
    STDMETHODIMP get_action(BSTR* action) override;
    STDMETHODIMP get_method(BSTR* method) override;
    // IHTMLBodyElement
    STDMETHODIMP put_text(VARIANT color) override;
    STDMETHODIMP get_text(VARIANT* color) override;
    // IHTMLScriptElement
    STDMETHODIMP get_htmlFor(BSTR* htmlFor) override;
    STDMETHODIMP put_htmlFor(BSTR htmlFor) override;
    STDMETHODIMP get_event(BSTR* event) override;
    STDMETHODIMP put_event(BSTR event) override;
    // The script's text, distinct from the body's VARIANT colour overload above.
    STDMETHODIMP put_text(BSTR text) override;
    STDMETHODIMP get_defer(VARIANT_BOOL* defer) override;
    STDMETHODIMP put_defer(VARIANT_BOOL defer) override;
    // IHTMLTable
    STDMETHODIMP get_rows(IHTMLElementCollection** rows) override;
    STDMETHODIMP get_width(VARIANT* width) override;
    STDMETHODIMP get_height(VARIANT* height) override;
    // IHTMLTextContainer
    STDMETHODIMP get_scrollTop(LONG* top) override;
    STDMETHODIMP put_scrollTop(LONG top) override;
    STDMETHODIMP get_scrollLeft(LONG* left) override;
    STDMETHODIMP put_scrollLeft(LONG left) override;
    STDMETHODIMP get_scrollWidth(LONG* width) override;
    STDMETHODIMP get_scrollHeight(LONG* height) override;

private:
    // Borrowed. Every AddRef and Release is forwarded here.
    HtmlDocument* m_document;
    // The wrapped node, read and written directly by every member.
    Node* m_node;
    // A member, so it lives exactly as long as the element.
    com::DispatchConnectionPoint m_events;
    // Scroll offsets live on the element object, starting at 0, rather than on the shared node.
    LONG m_scrollTop = 0;
    LONG m_scrollLeft = 0;
};

// The input's type as the page reads it: lower case, "text" when absent.
std::string InputType(const Node& node);
// The current value of an input, text area, select, option or button.
std::string ValueOf(const Node& node);
// Both take a bare node, so they can be used without an element wrapper.
bool IsChecked(const Node& node);
bool IsSelected(const Node& node);
// The form an element belongs to (its nearest FORM ancestor), or nullptr.
Node* FormOf(Node* node);
// The OPTION elements of a select, in order.
std::vector<Node*> OptionsOf(Node& select);

}  // namespace corvale::web
