// Small shared steps of the page-scripting families: run an action on a found element
// and let it go, read or write the page's numbers, texts and flags, give "Not Found"
// for a text that cannot be read, and write the script-text listings.
#pragma once

#include "browser/dom_lookup.h"

// Runs the action on the element (found through its family interface) and releases it;
// false when nothing was found.
template <class Interface, class Action>
bool WithFamilyElement(IUnknown* found, Action action) {
    if (!found)
        return false;
    bool done = action(static_cast<Interface*>(found));
    found->Release();
    return done;
}

// Reads a number property as unsigned decimal text ("%u"), so -1 reads as 4294967295.
template <class Interface>
bool ReadPageNumber(Interface* object, HRESULT (STDMETHODCALLTYPE Interface::*getter)(LONG*), CString& out) {
    LONG value = 0;
    if (FAILED((object->*getter)(&value)))
        return false;
    out.Format("%u", static_cast<unsigned>(value));
    return true;
}

// Writes a text property; the page's copy is freed here.
template <class Interface>
bool WritePageText(Interface* object, HRESULT (STDMETHODCALLTYPE Interface::*setter)(BSTR), const CString& text) {
    BSTR wide = PageTextOf(text);
    HRESULT hr = (object->*setter)(wide);
    SysFreeString(wide);
    return SUCCEEDED(hr);
}

// Reads a flag property; any non-zero state is true.
template <class Interface>
bool ReadPageFlag(Interface* object, HRESULT (STDMETHODCALLTYPE Interface::*getter)(VARIANT_BOOL*), bool& out) {
    VARIANT_BOOL value = VARIANT_FALSE;
    if (FAILED((object->*getter)(&value)))
        return false;
    out = value != VARIANT_FALSE;
    return true;
}

// The number of the first family element passing the filter whose name (read by the
// getter) equals the name exactly: true and the number, or false and -1.
template <class Interface>
bool NumberOfNamed(CHtmlCtrl& ctrl, IWebBrowser2* frame, REFIID family, HRESULT (STDMETHODCALLTYPE Interface::*getter)(BSTR*),
                   const CString& name, int& number, const FamilyFilter& filter = {}) {
    number = -1;
    WalkFamily(ctrl, frame, family, filter, [&](IUnknown* member, int n) {
        CString candidate;
        ReadPageText(static_cast<Interface*>(member), getter, candidate);
        if (candidate != name)
            return true;
        number = n;
        return false;
    });
    return number >= 0;
}

// The first family element passing the filter whose name property equals the name
// exactly (the caller's reference), or null.
template <class Interface>
Interface* FindNamedByProperty(CHtmlCtrl& ctrl, IWebBrowser2* frame, REFIID family,
                               HRESULT (STDMETHODCALLTYPE Interface::*getter)(BSTR*), const CString& name,
                               const FamilyFilter& filter = {}) {
    int number = -1;
    if (!NumberOfNamed(ctrl, frame, family, getter, name, number, filter))
        return nullptr;
    return static_cast<Interface*>(FindFamilyElementByNumber(ctrl, frame, family, number, filter));
}

// Focus or click through whatever interface the element has: true once it answers for
// the call, whatever the page then does with it.
inline bool TakesFocus(IUnknown* element) {
    IHTMLElement2* focusable = QueryAs<IHTMLElement2>(element, IID_IHTMLElement2);
    if (!focusable)
        return false;
    focusable->focus();
    focusable->Release();
    return true;
}
inline bool TakesClick(IUnknown* element) {
    IHTMLElement* clickable = QueryAs<IHTMLElement>(element, IID_IHTMLElement);
    if (!clickable)
        return false;
    clickable->click();
    clickable->Release();
    return true;
}

// Puts the text in front of the element's inner text, as plain text.
inline void PrependInnerText(IHTMLElement* element, const CString& text) {
    CString old;
    ReadPageText(element, &IHTMLElement::get_innerText, old);
    BSTR joined = PageTextOf(text + old);
    element->put_innerText(joined);
    SysFreeString(joined);
}

// A text result: the body's text, or "Not Found" when it finds or reads nothing.
template <class Body>
CString TextOrNotFound(Body body) {
    CString text = "Not Found";
    if (!body(text))
        text = "Not Found";
    return text;
}

// Appends the four script lines that click or focus one element by its name and by its
// number; `object` is the script object of the element's kind ("$anchor", ...).
inline void AppendScriptLines(CString& block, const char* object, const CString& name, int number) {
    CString numberText;
    numberText.Format("%d", number);
    const struct {
        const char* method;
        const CString& value;
    } lines[] = {{"click_by_name(", name},
                 {"click_by_number(", numberText},
                 {"set_focus_by_name(", name},
                 {"set_focus_by_number(", numberText}};
    for (const auto& line : lines)
        block += CString(object) + "->" + line.method + "\"" + line.value + "\");<br>";
}

// Reads an element's name through its family interface.
template <class Interface>
std::function<CString(IUnknown*)> NameReader(HRESULT (STDMETHODCALLTYPE Interface::*getter)(BSTR*)) {
    return [getter](IUnknown* member) {
        CString name;
        ReadPageText(static_cast<Interface*>(member), getter, name);
        return name;
    };
}

// The script-text listing of a family on the control's own page: "<br><br>", then the
// lines of each element in document order. False, the list untouched, when the page
// cannot be walked.
inline bool ListFamilyScript(CHtmlCtrl& ctrl, REFIID family, const FamilyFilter& filter, const char* object,
                             const std::function<CString(IUnknown*)>& nameOf, CString& list) {
    CString block = "<br><br>";
    bool walked = WalkFamily(ctrl, nullptr, family, filter, [&](IUnknown* member, int number) {
        AppendScriptLines(block, object, nameOf(member), number);
        return true;
    });
    if (walked)
        list = block;
    return walked;
}
