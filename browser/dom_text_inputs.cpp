// Text and password inputs of the page: values, names and alt texts by number or name,
// focus, numbers of named fields, the labels that show each field's number, and the
// script lines that reach each field.
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"

namespace {

// Only inputs whose type is "text" or "password" count; the filter is made once and shared by
// number lookup, numbering and listing, so their numbers agree.
const FamilyFilter& TextInputs() {
    static const FamilyFilter filter = InputTypeFilter({"text", "password"});
    return filter;
}

template <class Action>
bool WithInput(IUnknown* found, Action action) {
    // A null lookup gives false without running the action.
    if (!found)
        return false;
    // The action's own outcome is dropped: true means only that the input was found, and the input
    // is released afterwards.
    action(static_cast<IHTMLInputElement*>(found));
    found->Release();
    return true;
}

bool WriteValue(IHTMLInputElement* input, const CString& value) {
    // The BSTR is freed after put_value whether or not the put worked.
    BSTR text = PageTextOf(value);
    bool written = SUCCEEDED(input->put_value(text));
    SysFreeString(text);
    return written;
}

}  // namespace

// Numbers count text and password inputs only.
IHTMLInputElement* CHtmlCtrl::FindInputByNumber(int nNumber, IWebBrowser2* pFrame) {
    return static_cast<IHTMLInputElement*>(
        FindFamilyElementByNumber(*this, pFrame, IID_IHTMLInputElement, nNumber, TextInputs()));
}

// No type filter is passed, so a name can reach an input of any type, such as a checkbox, which
// numbering never counts.
IHTMLInputElement* CHtmlCtrl::FindInputByName(const CString& sName, IWebBrowser2* pFrame) {
    return static_cast<IHTMLInputElement*>(FindFamilyElementByName(*this, pFrame, IID_IHTMLInputElement, sName));
}

// True once the input is found, even if the value could not be read.
bool CHtmlCtrl::GetInputValueByName(const CString& sName, CString& sValue, IWebBrowser2* pFrame) {
    return WithInput(FindInputByName(sName, pFrame),
                     [&](IHTMLInputElement* input) { ReadPageText(input, &IHTMLInputElement::get_value, sValue); });
}
bool CHtmlCtrl::GetInputValueByNumber(int nNumber, CString& sValue, IWebBrowser2* pFrame) {
    return WithInput(FindInputByNumber(nNumber, pFrame),
                     [&](IHTMLInputElement* input) { ReadPageText(input, &IHTMLInputElement::get_value, sValue); });
}
bool CHtmlCtrl::GetInputNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame) {
    return WithInput(FindInputByNumber(nNumber, pFrame),
                     [&](IHTMLInputElement* input) { ReadPageText(input, &IHTMLInputElement::get_name, sName); });
}
bool CHtmlCtrl::GetInputAltTextByName(const CString& sName, CString& sText, IWebBrowser2* pFrame) {
    return WithInput(FindInputByName(sName, pFrame),
                     [&](IHTMLInputElement* input) { ReadPageText(input, &IHTMLInputElement::get_alt, sText); });
}
bool CHtmlCtrl::GetInputAltTextByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame) {
    return WithInput(FindInputByNumber(nNumber, pFrame),
                     [&](IHTMLInputElement* input) { ReadPageText(input, &IHTMLInputElement::get_alt, sText); });
}

bool CHtmlCtrl::SetInputValueByName(const CString& sName, const CString& sValue, IWebBrowser2* pFrame) {
    // written carries the put's result out, since WithInput's own true means only "found".
    bool written = false;
    WithInput(FindInputByName(sName, pFrame), [&](IHTMLInputElement* input) { written = WriteValue(input, sValue); });
    return written;
}
bool CHtmlCtrl::SetInputValueByNumber(int nNumber, const CString& sValue, IWebBrowser2* pFrame) {
    bool written = false;
    WithInput(FindInputByNumber(nNumber, pFrame),
              [&](IHTMLInputElement* input) { written = WriteValue(input, sValue); });
    return written;
}
bool CHtmlCtrl::SetInputValueByNameInFrames(const CString& sName, const CString& sValue) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return SetInputValueByName(sName, sValue, frame); });
}
bool CHtmlCtrl::SetInputValueByNumberInFrames(int nNumber, const CString& sValue) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return SetInputValueByNumber(nNumber, sValue, frame); });
}

// AnswersFocus gets the pointer as the lookup returned it, null included.
bool CHtmlCtrl::SetFocusInputByName(const CString& sName, IWebBrowser2* pFrame) {
    return AnswersFocus(FindInputByName(sName, pFrame));
}
bool CHtmlCtrl::SetFocusInputByNumber(int nNumber, IWebBrowser2* pFrame) {
    return AnswersFocus(FindInputByNumber(nNumber, pFrame));
}

bool CHtmlCtrl::HasInputByName(const CString& sName, IWebBrowser2* pFrame) {
    return HasElementByName(*this, pFrame, IID_IHTMLInputElement, sName);
}
bool CHtmlCtrl::HasInputByNameInFrames(const CString& sName) {
    return FindFrameWithElement(*this, IID_IHTMLInputElement, sName);
}

// Uses the same filter as FindInputByNumber, so the number returned names that input there;
// InputNameOf reads each candidate's name.
bool CHtmlCtrl::GetInputNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame) {
    return FindNumberByName(*this, pFrame, IID_IHTMLInputElement, TextInputs(), InputNameOf, sName, nNumber);
}

// Writes "n name" into every text and password field, e.g. field 3 named "user" shows "3 user";
// whatever the fields held is replaced.
void CHtmlCtrl::LabelInputs(IWebBrowser2* pFrame) {
    WalkFamily(*this, pFrame, IID_IHTMLInputElement, TextInputs(), [&](IUnknown* member, int n) {
        auto* input = static_cast<IHTMLInputElement*>(member);
        CString name;
        ReadPageText(input, &IHTMLInputElement::get_name, name);
        CString label;
        label.Format("%d ", n);
        WriteValue(input, label + name);
        return true;
    });
}

// "$input" starts each script line.
bool CHtmlCtrl::ListTextInputs(CString& sList) {
    return ListFamilyScript(*this, IID_IHTMLInputElement, TextInputs(), "$input", InputNameOf, sList);
}
