// Button elements of the page (the button tag, not input buttons): found by number,
// name or caption; clicked, focused, read, listed and labelled.
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"
#include "foundation/number_format.h"

namespace {

using BtnAction = std::function<bool(IHTMLButtonElement*)>;

// Null gives false without calling the action; otherwise the action sees the element through the
// button interface and the reference is let go afterwards.
bool WithBtn(IUnknown* found, const BtnAction& action) { return WithFamilyElement<IHTMLButtonElement>(found, action); }

// The action keeps a reference to out, so out must still exist when the action runs; each caller
// here runs it at once.
BtnAction ReadText(HRESULT (STDMETHODCALLTYPE IHTMLButtonElement::*getter)(BSTR*), CString& out) {
    return [getter, &out](IHTMLButtonElement* button) { return ReadPageText(button, getter, out); };
}

}  // namespace

IHTMLButtonElement* CHtmlCtrl::LookupBtnByNumber(int nNumber, IWebBrowser2* pFrame) {
    return static_cast<IHTMLButtonElement*>(FindFamilyElementByNumber(*this, pFrame, IID_IHTMLButtonElement, nNumber));
}
// Two walks: the first finds the number of the first button whose value equals sValue exactly, the
// second fetches the element at that number.
IHTMLButtonElement* CHtmlCtrl::LookupBtnByValue(const CString& sValue, IWebBrowser2* pFrame) {
    return FindNamedByProperty(*this, pFrame, IID_IHTMLButtonElement, &IHTMLButtonElement::get_value, sValue);
}

bool CHtmlCtrl::ClickBtnByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithBtn(LookupBtnByNumber(nNumber, pFrame), ClickPageElement);
}
bool CHtmlCtrl::ClickBtnByNumberInFrames(int nNumber) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return ClickBtnByNumber(nNumber, frame); });
}
bool CHtmlCtrl::ClickBtnByValue(const CString& sValue, IWebBrowser2* pFrame) {
    return WithBtn(LookupBtnByValue(sValue, pFrame), ClickPageElement);
}
bool CHtmlCtrl::HasBtnByValue(const CString& sValue, IWebBrowser2* pFrame) {
    // A presence test: true just when some button's value equals sValue exactly.
    return WithBtn(LookupBtnByValue(sValue, pFrame), [](IHTMLButtonElement*) { return true; });
}
bool CHtmlCtrl::SetFocusBtnByName(const CString& sName, IWebBrowser2* pFrame) {
    // TakesFocus answers true once the element accepts the focus call, whatever the page then does
    // with it.
    return WithBtn(FindFamilyElementByName(*this, pFrame, IID_IHTMLButtonElement, sName), TakesFocus);
}
bool CHtmlCtrl::SetFocusBtnByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithBtn(LookupBtnByNumber(nNumber, pFrame), TakesFocus);
}
bool CHtmlCtrl::GetBtnNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame) {
    // Unlike the anchor version, sName is not preset, so when no button has that number it keeps
    // whatever the caller put there.
    return WithBtn(LookupBtnByNumber(nNumber, pFrame), ReadText(&IHTMLButtonElement::get_name, sName));
}
bool CHtmlCtrl::GetBtnValueByNumber(int nNumber, CString& sValue, IWebBrowser2* pFrame) {
    return WithBtn(LookupBtnByNumber(nNumber, pFrame), ReadText(&IHTMLButtonElement::get_value, sValue));
}
bool CHtmlCtrl::GetBtnValueByName(const CString& sName, CString& sValue, IWebBrowser2* pFrame) {
    // A button whose name matches is found first, and its value is then read into sValue; when
    // several share the name, the first one wins.
    return WithBtn(FindNamedByProperty(*this, pFrame, IID_IHTMLButtonElement, &IHTMLButtonElement::get_name, sName),
                   ReadText(&IHTMLButtonElement::get_value, sValue));
}
bool CHtmlCtrl::GetBtnNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame) {
    // Names compare whole, so "se" is not "send"; a missing name gives -1 and false.
    return NumberOfNamed(*this, pFrame, IID_IHTMLButtonElement, &IHTMLButtonElement::get_name, sName, nNumber);
}
bool CHtmlCtrl::GetBtnValueList(CString& sList, IWebBrowser2* pFrame) {
    // Appends without clearing sList, one value plus "<br>" per button, so the buttons "OK" and
    // "Cancel" add "OK<br>Cancel<br>".
    return WalkFamily(*this, pFrame, IID_IHTMLButtonElement, {}, [&](IUnknown* member, int) {
        CString value;
        ReadPageText(static_cast<IHTMLButtonElement*>(member), &IHTMLButtonElement::get_value, value);
        sList += value + "<br>";
        return true;
    });
}
void CHtmlCtrl::LabelBtns() {
    WalkFamily(*this, nullptr, IID_IHTMLButtonElement, {}, [](IUnknown* member, int n) {
        auto* button = static_cast<IHTMLButtonElement*>(member);
        CString name, caption;
        ReadPageText(button, &IHTMLButtonElement::get_name, name);
        ReadPageText(button, &IHTMLButtonElement::get_value, caption);
        // The number, a space, then the name and caption with no space between, so button 3 named
        // "go" with caption "Send" becomes "3 goSend"; a second run reads the new caption and
        // prefixes it again.
        WritePageText(button, &IHTMLButtonElement::put_value, IntToString(n) + " " + name + caption);
        return true;
    });
}

bool CHtmlCtrl::ListButtonElements(CString& sList) {
    // The same listing as the other families, on the control's own page, with "$btn" as the script
    // object.
    return ListFamilyScript(*this, IID_IHTMLButtonElement, {}, "$btn", NameReader(&IHTMLButtonElement::get_name),
                            sList);
}
