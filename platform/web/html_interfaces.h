// The page's document, its elements and their events as automation reads them. Every
// element answers IHTMLElement and the interfaces of its own kind only; the document
// answers the document interfaces, its frames' container, saving and commands.
#pragma once

#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/gdi/gdi_types.h"

// {332C4425-26CB-11D0-B483-00C04FD90119}
extern const IID IID_IHTMLDocument2;
// {3050F69A-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLDocument4;
// {3050F21F-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLElementCollection;
// {3050F32D-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLEventObj;
// {3050F1FF-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLElement;
// {3050F434-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLElement2;
// {3050F673-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLElement3;
// {3050F669-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLElementRender;
// {3050F1DA-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLAnchorElement;
// {3050F240-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLImgElement;
// {3050F5D2-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLInputElement;
// {3050F2B2-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLInputButtonElement;
// {3050F2AD-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLInputFileElement;
// {3050F2BB-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLButtonElement;
// {3050F2AA-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLTextAreaElement;
// {3050F244-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLSelectElement;
// {3050F211-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLOptionElement;
// {3050F1F7-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLFormElement;
// {3050F311-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLFrameBase;
// {3050F1D8-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLBodyElement;
// {3050F28B-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLScriptElement;
// {3050F21E-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLTable;
// {3050F230-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLTextContainer;
// {3050F25A-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLSelectionObject;
// {3050F220-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID IID_IHTMLTxtRange;
// {3050F617-98B5-11CF-BB82-00AA00BDCE0B}
extern const IID DIID_HTMLElementEvents2;

// Sinks connected through an element's connection point receive events under these DISPIDs in
// Invoke.
#define DISPID_HTMLELEMENTEVENTS2_ONCLICK (-600)
#define DISPID_HTMLELEMENTEVENTS2_ONDBLCLICK (-601)
#define DISPID_HTMLELEMENTEVENTS2_ONKEYDOWN (-602)
#define DISPID_HTMLELEMENTEVENTS2_ONKEYPRESS (-603)
#define DISPID_HTMLELEMENTEVENTS2_ONKEYUP (-604)
#define DISPID_HTMLELEMENTEVENTS2_ONMOUSEDOWN (-605)
#define DISPID_HTMLELEMENTEVENTS2_ONMOUSEMOVE (-606)
#define DISPID_HTMLELEMENTEVENTS2_ONMOUSEUP (-607)
// The cast keeps these hex literals typed as DISPID rather than unsigned, so comparisons with a
// DISPID behave.
#define DISPID_HTMLELEMENTEVENTS2_ONMOUSEOVER ((DISPID)0x80010008)
#define DISPID_HTMLELEMENTEVENTS2_ONMOUSEOUT ((DISPID)0x80010009)
// The ids this engine fires the other named events with.
#define DISPID_HTMLELEMENTEVENTS2_ONFOCUS ((DISPID)0x80010020)
#define DISPID_HTMLELEMENTEVENTS2_ONBLUR ((DISPID)0x80010021)
#define DISPID_HTMLELEMENTEVENTS2_ONCHANGE ((DISPID)0x80010022)
#define DISPID_HTMLELEMENTEVENTS2_ONSUBMIT ((DISPID)0x80010023)
#define DISPID_HTMLELEMENTEVENTS2_ONRESET ((DISPID)0x80010024)
#define DISPID_HTMLELEMENTEVENTS2_ONSELECT ((DISPID)0x80010025)

// Declared ahead so that signatures can name these interfaces before their definitions.
interface IHTMLElement;
interface IHTMLElementCollection;
interface IHTMLTxtRange;

// Answered by every element. Out BSTRs belong to the caller under COM rules. As with every
// interface here, the protected destructor forbids delete through the interface pointer, so
// lifetime goes only through Release.
interface IHTMLElement : public IDispatch {
    STDMETHOD(setAttribute)(BSTR name, VARIANT value, LONG flags) PURE;
    // flags 1: the attribute's name matches with case. VT_NULL when there is none.
    STDMETHOD(getAttribute)(BSTR name, LONG flags, VARIANT* value) PURE;
    STDMETHOD(removeAttribute)(BSTR name, LONG flags, VARIANT_BOOL* removed) PURE;
    STDMETHOD(get_id)(BSTR* id) PURE;
    STDMETHOD(put_id)(BSTR id) PURE;
    STDMETHOD(get_className)(BSTR* name) PURE;
    STDMETHOD(get_tagName)(BSTR* tagName) PURE;
    STDMETHOD(get_parentElement)(IHTMLElement** parent) PURE;
    STDMETHOD(get_document)(IDispatch** document) PURE;
    STDMETHOD(click)() PURE;
    STDMETHOD(get_innerHTML)(BSTR* html) PURE;
    STDMETHOD(put_innerHTML)(BSTR html) PURE;
    STDMETHOD(get_innerText)(BSTR* text) PURE;
    STDMETHOD(put_innerText)(BSTR text) PURE;
    STDMETHOD(get_outerHTML)(BSTR* html) PURE;
    STDMETHOD(get_offsetLeft)(LONG* left) PURE;
    STDMETHOD(get_offsetTop)(LONG* top) PURE;
    STDMETHOD(get_offsetWidth)(LONG* width) PURE;
    STDMETHOD(get_offsetHeight)(LONG* height) PURE;
    STDMETHOD(get_all)(IDispatch** all) PURE;
    STDMETHOD(get_children)(IDispatch** children) PURE;

protected:
    ~IHTMLElement() = default;
};

// focus and blur move or clear the document's single focused element.
interface IHTMLElement2 : public IDispatch {
    STDMETHOD(focus)() PURE;
    STDMETHOD(blur)() PURE;

protected:
    ~IHTMLElement2() = default;
};

// Answered by every element.
interface IHTMLElement3 : public IDispatch {
    // Delivers the named event ("onclick", "onchange", ...) to the element's sinks; the
    // event object may be given (VT_DISPATCH) or made. No page handler text runs.
    STDMETHOD(fireEvent)(BSTR name, VARIANT* eventObject, VARIANT_BOOL* cancelled) PURE;

protected:
    ~IHTMLElement3() = default;
};

// Derives from IUnknown only, not IDispatch, so it is reachable by QueryInterface and vtable calls
// alone.
interface IHTMLElementRender : public IUnknown {
    // Draws the element with its top left corner at the context's origin.
    STDMETHOD(DrawToDC)(HDC dc) PURE;

protected:
    ~IHTMLElementRender() = default;
};

// A name that matches several elements is narrowed by the numeric index.
interface IHTMLElementCollection : public IDispatch {
    STDMETHOD(get_length)(LONG* length) PURE;
    // By number (VT_I4, VT_INT, VT_UINT, VT_I2) or by name or id (VT_BSTR); with a name,
    // a number as index picks among the elements of that name.
    STDMETHOD(item)(VARIANT name, VARIANT index, IDispatch** element) PURE;
    STDMETHOD(tags)(VARIANT tag, IDispatch** collection) PURE;

protected:
    ~IHTMLElementCollection() = default;
};

// The event object sinks receive. fireEvent reuses a caller's object only when it is the engine's
// own, and it sets the type from the event name.
interface IHTMLEventObj : public IDispatch {
    STDMETHOD(get_srcElement)(IHTMLElement** element) PURE;
    STDMETHOD(put_cancelBubble)(VARIANT_BOOL cancel) PURE;
    STDMETHOD(get_cancelBubble)(VARIANT_BOOL* cancel) PURE;
    STDMETHOD(put_returnValue)(VARIANT value) PURE;
    STDMETHOD(get_returnValue)(VARIANT* value) PURE;
    STDMETHOD(get_type)(BSTR* type) PURE;
    STDMETHOD(get_keyCode)(LONG* code) PURE;
    STDMETHOD(get_button)(LONG* button) PURE;
    STDMETHOD(get_clientX)(LONG* x) PURE;
    STDMETHOD(get_clientY)(LONG* y) PURE;

protected:
    ~IHTMLEventObj() = default;
};

// Answered only by A elements.
interface IHTMLAnchorElement : public IDispatch {
    STDMETHOD(get_href)(BSTR* href) PURE;
    STDMETHOD(put_href)(BSTR href) PURE;
    STDMETHOD(get_name)(BSTR* name) PURE;
    STDMETHOD(put_name)(BSTR name) PURE;
    STDMETHOD(get_target)(BSTR* target) PURE;

protected:
    ~IHTMLAnchorElement() = default;
};

// Answered only by IMG; its get_src resolves the attribute through the document.
interface IHTMLImgElement : public IDispatch {
    STDMETHOD(get_src)(BSTR* src) PURE;
    STDMETHOD(put_src)(BSTR src) PURE;
    STDMETHOD(get_alt)(BSTR* alt) PURE;
    STDMETHOD(get_name)(BSTR* name) PURE;
    STDMETHOD(get_complete)(VARIANT_BOOL* complete) PURE;
    STDMETHOD(get_fileSize)(BSTR* size) PURE;
    STDMETHOD(get_fileCreatedDate)(BSTR* date) PURE;
    STDMETHOD(get_fileModifiedDate)(BSTR* date) PURE;
    STDMETHOD(get_width)(LONG* width) PURE;
    STDMETHOD(get_height)(LONG* height) PURE;

protected:
    ~IHTMLImgElement() = default;
};

// Answered by every INPUT, whatever its type.
interface IHTMLInputElement : public IDispatch {
    STDMETHOD(get_type)(BSTR* type) PURE;
    STDMETHOD(get_value)(BSTR* value) PURE;
    STDMETHOD(put_value)(BSTR value) PURE;
    STDMETHOD(get_name)(BSTR* name) PURE;
    STDMETHOD(put_name)(BSTR name) PURE;
    STDMETHOD(get_checked)(VARIANT_BOOL* checked) PURE;
    STDMETHOD(put_checked)(VARIANT_BOOL checked) PURE;
    STDMETHOD(get_alt)(BSTR* alt) PURE;
    STDMETHOD(get_form)(IDispatch** form) PURE;

protected:
    ~IHTMLInputElement() = default;
};

// Answered by INPUT of type button, submit, reset or image.
interface IHTMLInputButtonElement : public IDispatch {
    STDMETHOD(get_value)(BSTR* value) PURE;
    STDMETHOD(put_value)(BSTR value) PURE;
    STDMETHOD(get_name)(BSTR* name) PURE;

protected:
    ~IHTMLInputButtonElement() = default;
};

// Answered by INPUT of type file. It declares no put_value, and the shared put_value refuses file
// inputs when reached through IHTMLInputElement.
interface IHTMLInputFileElement : public IDispatch {
    STDMETHOD(get_value)(BSTR* value) PURE;
    STDMETHOD(get_name)(BSTR* name) PURE;

protected:
    ~IHTMLInputFileElement() = default;
};

// Answered by BUTTON elements; get_type defaults to "submit".
interface IHTMLButtonElement : public IDispatch {
    STDMETHOD(get_value)(BSTR* value) PURE;
    STDMETHOD(put_value)(BSTR value) PURE;
    STDMETHOD(get_name)(BSTR* name) PURE;
    STDMETHOD(get_type)(BSTR* type) PURE;

protected:
    ~IHTMLButtonElement() = default;
};

// Answered only by TEXTAREA.
interface IHTMLTextAreaElement : public IDispatch {
    STDMETHOD(get_value)(BSTR* value) PURE;
    STDMETHOD(put_value)(BSTR value) PURE;
    STDMETHOD(get_name)(BSTR* name) PURE;
    STDMETHOD(get_rows)(LONG* rows) PURE;
    STDMETHOD(get_cols)(LONG* cols) PURE;
    STDMETHOD(get_readOnly)(VARIANT_BOOL* readOnly) PURE;
    STDMETHOD(put_readOnly)(VARIANT_BOOL readOnly) PURE;
    STDMETHOD(createTextRange)(IHTMLTxtRange** range) PURE;

protected:
    ~IHTMLTextAreaElement() = default;
};

// Answered only by SELECT; get_type reports "select-one" or "select-multiple".
interface IHTMLSelectElement : public IDispatch {
    STDMETHOD(get_selectedIndex)(LONG* index) PURE;
    STDMETHOD(put_selectedIndex)(LONG index) PURE;
    STDMETHOD(get_length)(LONG* length) PURE;
    STDMETHOD(get_size)(LONG* size) PURE;
    STDMETHOD(get_type)(BSTR* type) PURE;
    STDMETHOD(get_name)(BSTR* name) PURE;
    STDMETHOD(get_value)(BSTR* value) PURE;
    // The option at a number (name), as the collection's item.
    STDMETHOD(item)(VARIANT name, VARIANT index, IDispatch** option) PURE;

protected:
    ~IHTMLSelectElement() = default;
};

// Answered only by OPTION.
interface IHTMLOptionElement : public IDispatch {
    STDMETHOD(get_selected)(VARIANT_BOOL* selected) PURE;
    STDMETHOD(put_selected)(VARIANT_BOOL selected) PURE;
    STDMETHOD(get_text)(BSTR* text) PURE;
    STDMETHOD(get_value)(BSTR* value) PURE;
    STDMETHOD(get_index)(LONG* index) PURE;

protected:
    ~IHTMLOptionElement() = default;
};

// Answered only by FORM.
interface IHTMLFormElement : public IDispatch {
    STDMETHOD(submit)() PURE;
    STDMETHOD(reset)() PURE;
    STDMETHOD(get_name)(BSTR* name) PURE;
    STDMETHOD(get_action)(BSTR* action) PURE;
    STDMETHOD(get_method)(BSTR* method) PURE;

protected:
    ~IHTMLFormElement() = default;
};

// Answered by both FRAME and IFRAME, which share one implementation.
interface IHTMLFrameBase : public IDispatch {
    STDMETHOD(get_src)(BSTR* src) PURE;
    STDMETHOD(get_name)(BSTR* name) PURE;

protected:
    ~IHTMLFrameBase() = default;
};

// Answered only by BODY; the colour travels as a VARIANT.
interface IHTMLBodyElement : public IDispatch {
    // The text colour attribute.
    STDMETHOD(put_text)(VARIANT color) PURE;
    STDMETHOD(get_text)(VARIANT* color) PURE;
    STDMETHOD(createTextRange)(IHTMLTxtRange** range) PURE;

protected:
    ~IHTMLBodyElement() = default;
};

// Answered only by SCRIPT; for elements, get_readyState always reports "complete".
interface IHTMLScriptElement : public IDispatch {
    STDMETHOD(get_src)(BSTR* src) PURE;
    STDMETHOD(put_src)(BSTR src) PURE;
    STDMETHOD(get_htmlFor)(BSTR* htmlFor) PURE;
    STDMETHOD(put_htmlFor)(BSTR htmlFor) PURE;
    STDMETHOD(get_event)(BSTR* event) PURE;
    STDMETHOD(put_event)(BSTR event) PURE;
    STDMETHOD(get_text)(BSTR* text) PURE;
    STDMETHOD(put_text)(BSTR text) PURE;
    STDMETHOD(get_defer)(VARIANT_BOOL* defer) PURE;
    STDMETHOD(put_defer)(VARIANT_BOOL defer) PURE;
    STDMETHOD(get_readyState)(BSTR* state) PURE;
    STDMETHOD(get_type)(BSTR* type) PURE;
    STDMETHOD(put_type)(BSTR type) PURE;

protected:
    ~IHTMLScriptElement() = default;
};

// Answered only by TABLE.
interface IHTMLTable : public IDispatch {
    STDMETHOD(get_cols)(LONG* cols) PURE;
    STDMETHOD(get_rows)(IHTMLElementCollection** rows) PURE;
    // The attribute's text ("50%"), VT_BSTR; empty when absent.
    STDMETHOD(get_width)(VARIANT* width) PURE;
    STDMETHOD(get_height)(VARIANT* height) PURE;

protected:
    ~IHTMLTable() = default;
};

// Answered by BODY, TEXTAREA, DIV, SPAN, P, TD and PRE only.
interface IHTMLTextContainer : public IDispatch {
    STDMETHOD(get_scrollTop)(LONG* top) PURE;
    STDMETHOD(put_scrollTop)(LONG top) PURE;
    STDMETHOD(get_scrollLeft)(LONG* left) PURE;
    STDMETHOD(put_scrollLeft)(LONG left) PURE;
    STDMETHOD(get_scrollWidth)(LONG* width) PURE;
    STDMETHOD(get_scrollHeight)(LONG* height) PURE;

protected:
    ~IHTMLTextContainer() = default;
};

// The range type that createTextRange on text areas and bodies returns.
interface IHTMLTxtRange : public IDispatch {
    STDMETHOD(get_text)(BSTR* text) PURE;
    STDMETHOD(get_htmlText)(BSTR* html) PURE;
    // TRUE: to the start; FALSE: to the end.
    STDMETHOD(collapse)(VARIANT_BOOL start) PURE;
    STDMETHOD(select)() PURE;

protected:
    ~IHTMLTxtRange() = default;
};

// The selection object handed out by the document's get_selection.
interface IHTMLSelectionObject : public IDispatch {
    // "None", "Text" or "Control".
    STDMETHOD(get_type)(BSTR* type) PURE;
    STDMETHOD(createRange)(IDispatch** range) PURE;
    STDMETHOD(empty)() PURE;

protected:
    ~IHTMLSelectionObject() = default;
};

// The main document interface; an element's get_document returns the document through it.
interface IHTMLDocument2 : public IDispatch {
    STDMETHOD(get_all)(IHTMLElementCollection** all) PURE;
    STDMETHOD(get_scripts)(IHTMLElementCollection** scripts) PURE;
    STDMETHOD(get_images)(IHTMLElementCollection** images) PURE;
    STDMETHOD(get_links)(IHTMLElementCollection** links) PURE;
    STDMETHOD(get_forms)(IHTMLElementCollection** forms) PURE;
    STDMETHOD(get_body)(IHTMLElement** body) PURE;
    STDMETHOD(get_activeElement)(IHTMLElement** element) PURE;
    STDMETHOD(get_title)(BSTR* title) PURE;
    STDMETHOD(put_title)(BSTR title) PURE;
    STDMETHOD(get_selection)(IHTMLSelectionObject** selection) PURE;
    STDMETHOD(get_readyState)(BSTR* state) PURE;
    // The page's script functions as a dispatch object.
    STDMETHOD(get_Script)(IDispatch** script) PURE;
    STDMETHOD(get_URL)(BSTR* url) PURE;
    STDMETHOD(get_cookie)(BSTR* cookie) PURE;
    STDMETHOD(put_cookie)(BSTR cookie) PURE;

protected:
    ~IHTMLDocument2() = default;
};

// Concerns the document as a whole rather than any single element.
interface IHTMLDocument4 : public IDispatch {
    STDMETHOD(focus)() PURE;
    STDMETHOD(hasFocus)(VARIANT_BOOL* focused) PURE;
    // A fresh event object; a template event, when given, is copied.
    STDMETHOD(createEventObject)(VARIANT* templateEvent, IHTMLEventObj** event) PURE;

protected:
    ~IHTMLDocument4() = default;
};
