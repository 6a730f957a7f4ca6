// Text areas of the page, found by number or by name or id: size, read-only state and
// text, focus, the caret put at the end, clicks, labels with their numbers, and the
// script lines that reach each area.
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"
#include "foundation/number_format.h"

namespace {

using TextAreaAction = std::function<bool(IHTMLTextAreaElement*)>;

// Forwards to WithFamilyElement with the area a lookup returned, which may be null.
bool WithTextArea(IHTMLTextAreaElement* area, const TextAreaAction& action) {
    return WithFamilyElement<IHTMLTextAreaElement>(area, action);
}

// The readers write into out by reference and the callers run them at once; unlike the select
// getters, no "Not Found" text is preset, so out keeps what it held when nothing is written.
TextAreaAction ReadNumber(HRESULT (STDMETHODCALLTYPE IHTMLTextAreaElement::*getter)(LONG*), CString& out) {
    return [getter, &out](IHTMLTextAreaElement* area) { return ReadPageNumber(area, getter, out); };
}
TextAreaAction ReadText(HRESULT (STDMETHODCALLTYPE IHTMLTextAreaElement::*getter)(BSTR*), CString& out) {
    return [getter, &out](IHTMLTextAreaElement* area) { return ReadPageText(area, getter, out); };
}
// False both when the area is writable and when the flag cannot be read, so a failed read looks
// like "not read-only".
bool IsReadOnly(IHTMLTextAreaElement* area) {
    bool readOnly = false;
    return ReadPageFlag(area, &IHTMLTextAreaElement::get_readOnly, readOnly) && readOnly;
}
// The bool becomes VARIANT_TRUE or VARIANT_FALSE, and the put's result is the action's result.
TextAreaAction PutReadOnly(bool readOnly) {
    return [readOnly](IHTMLTextAreaElement* area) {
        return SUCCEEDED(area->put_readOnly(readOnly ? VARIANT_TRUE : VARIANT_FALSE));
    };
}
// The value is copied into the action, so the caller's string need not outlive it.
TextAreaAction PutValue(const CString& value) {
    return [value](IHTMLTextAreaElement* area) { return WritePageText(area, &IHTMLTextAreaElement::put_value, value); };
}
// The insertion point after the last character, nothing selected.
bool CaretToEnd(IHTMLTextAreaElement* area) {
    // Results of collapse and select are not checked; once a range exists the result is true.
    IHTMLTxtRange* range = nullptr;
    if (FAILED(area->createTextRange(&range)) || !range)
        return false;
    // Collapsing with VARIANT_FALSE moves both ends to the range's end, and select makes that
    // empty range the page's selection, which puts the caret there.
    range->collapse(VARIANT_FALSE);
    range->select();
    range->Release();
    return true;
}

}  // namespace

// No type filter is passed: every text area on the page is counted.
IHTMLTextAreaElement* CHtmlCtrl::LookupTextAreaByNumber(int nNumber, IWebBrowser2* pFrame) {
    return static_cast<IHTMLTextAreaElement*>(
        FindFamilyElementByNumber(*this, pFrame, IID_IHTMLTextAreaElement, nNumber));
}
IHTMLTextAreaElement* CHtmlCtrl::LookupTextAreaByName(const CString& sName, IWebBrowser2* pFrame) {
    return static_cast<IHTMLTextAreaElement*>(FindFamilyElementByName(*this, pFrame, IID_IHTMLTextAreaElement, sName));
}

bool CHtmlCtrl::GetTextAreaColsByName(const CString& sName, CString& sCols, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByName(sName, pFrame), ReadNumber(&IHTMLTextAreaElement::get_cols, sCols));
}
bool CHtmlCtrl::GetTextAreaColsByNumber(int nNumber, CString& sCols, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByNumber(nNumber, pFrame), ReadNumber(&IHTMLTextAreaElement::get_cols, sCols));
}
bool CHtmlCtrl::GetTextAreaRowsByName(const CString& sName, CString& sRows, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByName(sName, pFrame), ReadNumber(&IHTMLTextAreaElement::get_rows, sRows));
}
bool CHtmlCtrl::GetTextAreaRowsByNumber(int nNumber, CString& sRows, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByNumber(nNumber, pFrame), ReadNumber(&IHTMLTextAreaElement::get_rows, sRows));
}
bool CHtmlCtrl::GetTextAreaValueByName(const CString& sName, CString& sValue, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByName(sName, pFrame), ReadText(&IHTMLTextAreaElement::get_value, sValue));
}
bool CHtmlCtrl::GetTextAreaValueByNumber(int nNumber, CString& sValue, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByNumber(nNumber, pFrame), ReadText(&IHTMLTextAreaElement::get_value, sValue));
}
bool CHtmlCtrl::GetTextAreaNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByNumber(nNumber, pFrame), ReadText(&IHTMLTextAreaElement::get_name, sName));
}
// False also when no area is found, the same answer as for a writable one.
bool CHtmlCtrl::GetTextAreaReadOnlyByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByName(sName, pFrame), IsReadOnly);
}
bool CHtmlCtrl::GetTextAreaReadOnlyByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByNumber(nNumber, pFrame), IsReadOnly);
}
bool CHtmlCtrl::SetTextAreaReadOnlyByName(const CString& sName, bool bReadOnly, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByName(sName, pFrame), PutReadOnly(bReadOnly));
}
bool CHtmlCtrl::SetTextAreaReadOnlyByNumber(int nNumber, bool bReadOnly, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByNumber(nNumber, pFrame), PutReadOnly(bReadOnly));
}
bool CHtmlCtrl::SetTextAreaValueByName(const CString& sName, const CString& sValue, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByName(sName, pFrame), PutValue(sValue));
}
bool CHtmlCtrl::SetTextAreaValueByNumber(int nNumber, const CString& sValue, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByNumber(nNumber, pFrame), PutValue(sValue));
}
// The in-frames setters forward whatever frame RunInFrames gives them.
bool CHtmlCtrl::SetTextAreaValueByNameInFrames(const CString& sName, const CString& sValue) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return SetTextAreaValueByName(sName, sValue, frame); });
}
bool CHtmlCtrl::SetTextAreaValueByNumberInFrames(int nNumber, const CString& sValue) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return SetTextAreaValueByNumber(nNumber, sValue, frame); });
}
bool CHtmlCtrl::SetFocusTextAreaByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByName(sName, pFrame), TakesFocus);
}
bool CHtmlCtrl::SetFocusTextAreaByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByNumber(nNumber, pFrame), TakesFocus);
}
bool CHtmlCtrl::SetTextAreaCaretToEndByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByName(sName, pFrame), CaretToEnd);
}
bool CHtmlCtrl::SetTextAreaCaretToEndByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByNumber(nNumber, pFrame), CaretToEnd);
}
bool CHtmlCtrl::ClickTextAreaByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByName(sName, pFrame), TakesClick);
}
bool CHtmlCtrl::ClickTextAreaByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithTextArea(LookupTextAreaByNumber(nNumber, pFrame), TakesClick);
}

// Overwrites the value of every area with its number, a space and its name: the area WalkFamily
// numbers 2, named "notes", gets "2 notes", and the text it held is lost.
void CHtmlCtrl::LabelTextAreas(IWebBrowser2* pFrame) {
    WalkFamily(*this, pFrame, IID_IHTMLTextAreaElement, {}, [](IUnknown* member, int n) {
        auto* area = static_cast<IHTMLTextAreaElement*>(member);
        CString name;
        ReadPageText(area, &IHTMLTextAreaElement::get_name, name);
        WritePageText(area, &IHTMLTextAreaElement::put_value, IntToString(n) + " " + name);
        return true;
    });
}

// Takes no frame; each script line starts from "$textarea" and names its area through NameReader
// on get_name.
bool CHtmlCtrl::ListTextAreas(CString& sList) {
    return ListFamilyScript(*this, IID_IHTMLTextAreaElement, {}, "$textarea",
                            NameReader(&IHTMLTextAreaElement::get_name), sList);
}
