// Radio buttons of the page: checked state, names, focus and clicks, by number across
// all groups or by name (the first button of a group).
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"

namespace {

const FamilyFilter& Radios() {
    // Built once, on the first call, and shared by every radio lookup in this file.
    static const FamilyFilter filter = InputTypeFilter({"radio"});
    return filter;
}

}  // namespace

IHTMLInputElement* CHtmlCtrl::FindRadioByNumber(int nNumber, IWebBrowser2* pFrame) {
    // The number counts radios only, across all groups in document order: 0 is the first radio on
    // the page.
    return static_cast<IHTMLInputElement*>(
        FindFamilyElementByNumber(*this, pFrame, IID_IHTMLInputElement, nNumber, Radios()));
}

IHTMLInputElement* CHtmlCtrl::FindRadioByName(const CString& sName, IWebBrowser2* pFrame) {
    IUnknown* found = FindFamilyElementByName(*this, pFrame, IID_IHTMLInputElement, sName);
    // The name lookup accepts any input element. If the first element with that name or id is not
    // a radio, null is returned, even when a later radio has the name.
    if (found && !Radios()(found)) {
        found->Release();
        found = nullptr;
    }
    return static_cast<IHTMLInputElement*>(found);
}

bool CHtmlCtrl::GetRadioNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame) {
    // This placeholder stays when no radio has that number.
    sName = "Not Found";
    return WithFound(FindRadioByNumber(nNumber, pFrame), [&](IHTMLInputElement* radio) {
        return ReadPageText(radio, &IHTMLInputElement::get_name, sName);
    });
}

bool CHtmlCtrl::IsRadioCheckedByNumber(int nNumber, IWebBrowser2* pFrame) {
    // WithFound releases the radio after IsInputChecked has read it.
    return WithFound(FindRadioByNumber(nNumber, pFrame), IsInputChecked);
}
bool CHtmlCtrl::IsRadioCheckedByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithFound(FindRadioByName(sName, pFrame), IsInputChecked);
}

bool CHtmlCtrl::SetRadioCheckedByNumber(int nNumber, bool bChecked, IWebBrowser2* pFrame) {
    return WithFound(FindRadioByNumber(nNumber, pFrame), [&](IHTMLInputElement* radio) {
        return SUCCEEDED(radio->put_checked(bChecked ? VARIANT_TRUE : VARIANT_FALSE));
    });
}
bool CHtmlCtrl::SetRadioCheckedByName(const CString& sName, bool bChecked, IWebBrowser2* pFrame) {
    return WithFound(FindRadioByName(sName, pFrame), [&](IHTMLInputElement* radio) {
        return SUCCEEDED(radio->put_checked(bChecked ? VARIANT_TRUE : VARIANT_FALSE));
    });
}

bool CHtmlCtrl::SetFocusRadioByNumber(int nNumber, IWebBrowser2* pFrame) {
    // AnswersFocus takes over the reference, so there is no release here; a null lookup result
    // gives false.
    return AnswersFocus(FindRadioByNumber(nNumber, pFrame));
}
bool CHtmlCtrl::SetFocusRadioByName(const CString& sName, IWebBrowser2* pFrame) {
    return AnswersFocus(FindRadioByName(sName, pFrame));
}

bool CHtmlCtrl::ClickRadioByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithFound(FindRadioByNumber(nNumber, pFrame), TakesClick);
}
bool CHtmlCtrl::ClickRadioByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithFound(FindRadioByName(sName, pFrame), TakesClick);
}
bool CHtmlCtrl::ClickRadioByNumberInFrames(int nNumber) {
    // Numbers are counted within each frame separately, and the walk ends at the first frame where
    // the click succeeds.
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return ClickRadioByNumber(nNumber, frame); });
}
bool CHtmlCtrl::ClickRadioByNameInFrames(const CString& sName) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return ClickRadioByName(sName, frame); });
}
