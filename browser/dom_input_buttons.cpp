// Input buttons of the page (inputs of type submit, image, button or reset): clicked,
// focused, found by number, name or caption, their captions listed and labelled.
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"

namespace {

// The filter is built once, on the first call, and then shared by every lookup, count, list and
// label for input buttons.
const FamilyFilter& InputButtons() {
    static const FamilyFilter filter = InputTypeFilter({"submit", "image", "button", "reset"});
    return filter;
}

// With caption true this reads the value (the caption shown on the button); otherwise it reads the
// name. A member that is not an input element yields an empty string.
CString ButtonText(IUnknown* button, bool caption) {
    CString text;
    if (IHTMLInputElement* input = QueryAs<IHTMLInputElement>(button, IID_IHTMLInputElement)) {
        ReadPageText(input, caption ? &IHTMLInputElement::get_value : &IHTMLInputElement::get_name, text);
        input->Release();
    }
    return text;
}

// The first button whose caption (or name) equals the text, as the family interface.
IUnknown* FindButtonBy(CHtmlCtrl& ctrl, IWebBrowser2* frame, REFIID family, bool caption, const CString& text) {
    // The comparison is exact and case-sensitive, using CString's !=. The walk stops at the first
    // match, which is AddRef'd so the caller owns it.
    IUnknown* found = nullptr;
    WalkFamily(ctrl, frame, family, InputButtons(), [&](IUnknown* member, int) {
        if (ButtonText(member, caption) != text)
            return true;
        member->AddRef();
        found = member;
        return false;
    });
    return found;
}

// Consumes the reference it is given. It returns true whenever a button was found, whatever the
// action did, so callers that need the action's result keep it themselves.
template <class Action>
bool WithButton(IUnknown* found, Action action) {
    if (!found)
        return false;
    action(found);
    found->Release();
    return true;
}

}  // namespace

IHTMLInputElement* CHtmlCtrl::FindButtonByNumber(int nNumber, IWebBrowser2* pFrame) {
    return static_cast<IHTMLInputElement*>(
        FindFamilyElementByNumber(*this, pFrame, IID_IHTMLInputElement, nNumber, InputButtons()));
}
IHTMLInputButtonElement* CHtmlCtrl::FindButtonElementByNumber(int nNumber, IWebBrowser2* pFrame) {
    return static_cast<IHTMLInputButtonElement*>(
        FindFamilyElementByNumber(*this, pFrame, IID_IHTMLInputButtonElement, nNumber, InputButtons()));
}
IHTMLInputButtonElement* CHtmlCtrl::FindButtonByName(const CString& sName, IWebBrowser2* pFrame) {
    return static_cast<IHTMLInputButtonElement*>(
        FindButtonBy(*this, pFrame, IID_IHTMLInputButtonElement, false, sName));
}
IHTMLInputButtonElement* CHtmlCtrl::FindButtonByValue(const CString& sValue, IWebBrowser2* pFrame) {
    return static_cast<IHTMLInputButtonElement*>(
        FindButtonBy(*this, pFrame, IID_IHTMLInputButtonElement, true, sValue));
}
IDispatch* CHtmlCtrl::FindButtonDispatchByValue(const CString& sValue, IWebBrowser2* pFrame) {
    return static_cast<IDispatch*>(FindButtonBy(*this, pFrame, IID_IDispatch, true, sValue));
}

bool CHtmlCtrl::ClickButtonByNumber(int nNumber, IWebBrowser2* pFrame) {
    // clicked holds ClickPageElement's result, because WithButton's own true only means the button
    // was found.
    bool clicked = false;
    WithButton(FindButtonByNumber(nNumber, pFrame), [&](IUnknown* button) { clicked = ClickPageElement(button); });
    return clicked;
}
bool CHtmlCtrl::ClickButtonByNumberInFrames(int nNumber) {
    // Tries the same number in every frame RunInFrames supplies.
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return ClickButtonByNumber(nNumber, frame); });
}
bool CHtmlCtrl::ClickButtonByValue(const CString& sValue, IWebBrowser2* pFrame) {
    bool clicked = false;
    WithButton(FindButtonDispatchByValue(sValue, pFrame), [&](IUnknown* button) { clicked = ClickPageElement(button); });
    return clicked;
}
bool CHtmlCtrl::HasButtonByValue(const CString& sValue, IWebBrowser2* pFrame) {
    // An empty action turns WithButton into a pure presence test that still releases the button.
    return WithButton(FindButtonDispatchByValue(sValue, pFrame), [](IUnknown*) {});
}

bool CHtmlCtrl::GetButtonInnerTextByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame) {
    // A button's inner text here is its value, the caption read through ButtonText.
    return WithButton(FindButtonElementByNumber(nNumber, pFrame),
                      [&](IUnknown* button) { sText = ButtonText(button, true); });
}
bool CHtmlCtrl::GetButtonInnerTextByName(const CString& sName, CString& sText, IWebBrowser2* pFrame) {
    return WithButton(FindButtonByName(sName, pFrame), [&](IUnknown* button) { sText = ButtonText(button, true); });
}
bool CHtmlCtrl::GetButtonNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame) {
    return WithButton(FindButtonByNumber(nNumber, pFrame), [&](IUnknown* button) { sName = ButtonText(button, false); });
}

bool CHtmlCtrl::GetButtonNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame) {
    // Names compare exactly, as in every other lookup.
    return FindNumberByName(*this, pFrame, IID_IHTMLInputElement, InputButtons(), InputNameOf, sName, nNumber);
}

bool CHtmlCtrl::SetFocusButtonByNumber(int nNumber, IWebBrowser2* pFrame) {
    // Focus by number uses the button interface; focus by name searches the same family by its
    // name.
    return AnswersFocus(FindButtonElementByNumber(nNumber, pFrame));
}
bool CHtmlCtrl::SetFocusButtonByName(const CString& sName, IWebBrowser2* pFrame) {
    return AnswersFocus(FindFamilyElementByName(*this, pFrame, IID_IHTMLInputButtonElement, sName));
}

// Appends each caption and a "<br>" to sText without clearing it first, so OK and Cancel add
// "OK<br>Cancel<br>".
bool CHtmlCtrl::GetButtonValues(CString& sText, IWebBrowser2* pFrame) {
    return WalkFamily(*this, pFrame, IID_IHTMLInputElement, InputButtons(), [&](IUnknown* member, int) {
        sText += ButtonText(member, true) + "<br>";
        return true;
    });
}

// Overwrites each button's value with its position, name and caption. Button 2 named "go" showing
// "Search" becomes "2 goSearch". Later lookups by value then see the new caption.
void CHtmlCtrl::LabelButtons(IWebBrowser2* pFrame) {
    WalkFamily(*this, pFrame, IID_IHTMLInputElement, InputButtons(), [&](IUnknown* member, int n) {
        auto* input = static_cast<IHTMLInputElement*>(member);
        CString label;
        label.Format("%d ", n);
        BSTR text = PageTextOf(label + ButtonText(input, false) + ButtonText(input, true));
        input->put_value(text);
        SysFreeString(text);
        return true;
    });
}

bool CHtmlCtrl::ListInputButtons(CString& sList) {
    // Lists the buttons' names as script lines under the "$button" prefix, using the same filter
    // as every other button lookup.
    return ListFamilyScript(*this, IID_IHTMLInputElement, InputButtons(), "$button", InputNameOf, sList);
}
