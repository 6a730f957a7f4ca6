// Check boxes of the page (inputs of type "checkbox"): found by number, name or value;
// read, checked, focused and clicked.
#include "browser/dom_lookup.h"
#include "browser/html_ctrl.h"

namespace {

const FamilyFilter& CheckBoxes() {
    static const FamilyFilter filter = InputTypeFilter({"checkbox"});
    return filter;
}

template <class Action>
bool WithInput(IHTMLInputElement* input, Action action) {
    if (!input)
        return false;
    bool done = action(input);
    input->Release();
    return done;
}

bool ReadChecked(IHTMLInputElement* input) {
    VARIANT_BOOL checked = VARIANT_FALSE;
    return SUCCEEDED(input->get_checked(&checked)) && checked != VARIANT_FALSE;
}

}  // namespace

IHTMLInputElement* CHtmlCtrl::LookupCheckBoxByNumber(int nNumber, IWebBrowser2* pFrame) {
    return static_cast<IHTMLInputElement*>(
        FindFamilyElementByNumber(*this, pFrame, IID_IHTMLInputElement, nNumber, CheckBoxes()));
}

IHTMLInputElement* CHtmlCtrl::LookupCheckBoxByName(const CString& sName, IWebBrowser2* pFrame) {
    IUnknown* found = FindFamilyElementByName(*this, pFrame, IID_IHTMLInputElement, sName);
    if (found && !CheckBoxes()(found)) {
        found->Release();
        found = nullptr;
    }
    return static_cast<IHTMLInputElement*>(found);
}

IHTMLInputElement* CHtmlCtrl::LookupCheckBoxByValue(const CString& sValue, IWebBrowser2* pFrame) {
    IHTMLInputElement* found = nullptr;
    WalkFamily(*this, pFrame, IID_IHTMLInputElement, CheckBoxes(), [&](IUnknown* member, int) {
        auto* input = static_cast<IHTMLInputElement*>(member);
        CString value;
        ReadPageText(input, &IHTMLInputElement::get_value, value);
        if (value != sValue)
            return true;
        input->AddRef();
        found = input;
        return false;
    });
    return found;
}

bool CHtmlCtrl::GetCheckBoxNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame) {
    // A missing name must not look like a match on the last check box: -1 and false.
    nNumber = -1;
    WalkFamily(*this, pFrame, IID_IHTMLInputElement, CheckBoxes(), [&](IUnknown* member, int n) {
        CString name;
        ReadPageText(static_cast<IHTMLInputElement*>(member), &IHTMLInputElement::get_name, name);
        if (name != sName)
            return true;
        nNumber = n;
        return false;
    });
    return nNumber >= 0;
}

bool CHtmlCtrl::GetCheckBoxNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame) {
    sName = "Not Found";
    return WithInput(LookupCheckBoxByNumber(nNumber, pFrame), [&](IHTMLInputElement* input) {
        return ReadPageText(input, &IHTMLInputElement::get_name, sName);
    });
}

bool CHtmlCtrl::IsCheckBoxCheckedByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithInput(LookupCheckBoxByNumber(nNumber, pFrame), ReadChecked);
}
bool CHtmlCtrl::IsCheckBoxCheckedByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithInput(LookupCheckBoxByName(sName, pFrame), ReadChecked);
}

bool CHtmlCtrl::SetCheckBoxCheckedByNumber(int nNumber, bool bChecked, IWebBrowser2* pFrame) {
    return WithInput(LookupCheckBoxByNumber(nNumber, pFrame), [&](IHTMLInputElement* input) {
        return SUCCEEDED(input->put_checked(bChecked ? VARIANT_TRUE : VARIANT_FALSE));
    });
}
bool CHtmlCtrl::SetCheckBoxCheckedByName(const CString& sName, bool bChecked, IWebBrowser2* pFrame) {
    return WithInput(LookupCheckBoxByName(sName, pFrame), [&](IHTMLInputElement* input) {
        return SUCCEEDED(input->put_checked(bChecked ? VARIANT_TRUE : VARIANT_FALSE));
    });
}

bool CHtmlCtrl::SetCheckBoxFocusByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithInput(LookupCheckBoxByNumber(nNumber, pFrame), [&](IHTMLInputElement* input) {
        // The page can only take the focus when its window is the active one.
        if (CWnd* main = AfxGetMainWnd())
            main->SetForegroundWindow();
        SetFocus();
        return FocusPageElement(input);
    });
}

bool CHtmlCtrl::ClickCheckBoxByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithInput(LookupCheckBoxByNumber(nNumber, pFrame), ClickPageElement);
}
bool CHtmlCtrl::ClickCheckBoxByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithInput(LookupCheckBoxByName(sName, pFrame), ClickPageElement);
}
