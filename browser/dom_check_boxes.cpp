// Check boxes of the page (inputs of type "checkbox"): found by number, name or value;
// read, checked, focused and clicked.
#include "browser/dom_lookup.h"
#include "browser/html_ctrl.h"

namespace {

// Built once on the first call, which C++ makes safe across threads, and reused by every lookup
// here.
const FamilyFilter& CheckBoxes() {
    static const FamilyFilter filter = InputTypeFilter({"checkbox"});
    return filter;
}

}  // namespace

IHTMLInputElement* CHtmlCtrl::LookupCheckBoxByNumber(int nNumber, IWebBrowser2* pFrame) {
    // The check-box filter goes into the number lookup as well, so numbers are given only to
    // elements that pass it.
    return static_cast<IHTMLInputElement*>(
        FindFamilyElementByNumber(*this, pFrame, IID_IHTMLInputElement, nNumber, CheckBoxes()));
}

IHTMLInputElement* CHtmlCtrl::LookupCheckBoxByName(const CString& sName, IWebBrowser2* pFrame) {
    IUnknown* found = FindFamilyElementByName(*this, pFrame, IID_IHTMLInputElement, sName);
    // The name lookup is not filtered, so when the element it returns is not a check box the
    // result is null; no later input with the same name is tried.
    if (found && !CheckBoxes()(found)) {
        found->Release();
        found = nullptr;
    }
    return static_cast<IHTMLInputElement*>(found);
}

IHTMLInputElement* CHtmlCtrl::LookupCheckBoxByValue(const CString& sValue, IWebBrowser2* pFrame) {
    // The first check box whose value equals sValue exactly wins; AddRef gives the caller its own
    // reference, and null comes back when none matches.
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
    // Names compare through InputNameOf over the check boxes only, so another kind of input with
    // the same name does not count.
    return FindNumberByName(*this, pFrame, IID_IHTMLInputElement, CheckBoxes(), InputNameOf, sName, nNumber);
}

bool CHtmlCtrl::GetCheckBoxNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame) {
    // The preset stays only when no check box has that number; once one is found, sName holds what
    // the read left.
    sName = "Not Found";
    return WithFound(LookupCheckBoxByNumber(nNumber, pFrame), [&](IHTMLInputElement* input) {
        return ReadPageText(input, &IHTMLInputElement::get_name, sName);
    });
}

bool CHtmlCtrl::IsCheckBoxCheckedByNumber(int nNumber, IWebBrowser2* pFrame) {
    // False both when the box is unchecked and when no box has that number; the two cases cannot
    // be told apart here.
    return WithFound(LookupCheckBoxByNumber(nNumber, pFrame), IsInputChecked);
}
bool CHtmlCtrl::IsCheckBoxCheckedByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithFound(LookupCheckBoxByName(sName, pFrame), IsInputChecked);
}

bool CHtmlCtrl::SetCheckBoxCheckedByNumber(int nNumber, bool bChecked, IWebBrowser2* pFrame) {
    return WithFound(LookupCheckBoxByNumber(nNumber, pFrame), [&](IHTMLInputElement* input) {
        // COM's true is VARIANT_TRUE (-1), not 1, hence the explicit mapping.
        return SUCCEEDED(input->put_checked(bChecked ? VARIANT_TRUE : VARIANT_FALSE));
    });
}
bool CHtmlCtrl::SetCheckBoxCheckedByName(const CString& sName, bool bChecked, IWebBrowser2* pFrame) {
    return WithFound(LookupCheckBoxByName(sName, pFrame), [&](IHTMLInputElement* input) {
        return SUCCEEDED(input->put_checked(bChecked ? VARIANT_TRUE : VARIANT_FALSE));
    });
}

bool CHtmlCtrl::SetCheckBoxFocusByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithFound(LookupCheckBoxByNumber(nNumber, pFrame), [&](IHTMLInputElement* input) {
        // The page can only take the focus when its window is the active one.
        if (CWnd* main = AfxGetMainWnd())
            main->SetForegroundWindow();
        // The control window takes keyboard focus before the element is asked, so the element's
        // focus lands inside a window that already has it.
        SetFocus();
        return FocusPageElement(input);
    });
}

bool CHtmlCtrl::ClickCheckBoxByNumber(int nNumber, IWebBrowser2* pFrame) {
    // True once the box accepts the click call; whether the page then toggles it is not checked.
    return WithFound(LookupCheckBoxByNumber(nNumber, pFrame), [](IHTMLInputElement* box) { return ClickPageElement(box); });
}
bool CHtmlCtrl::ClickCheckBoxByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithFound(LookupCheckBoxByName(sName, pFrame), [](IHTMLInputElement* box) { return ClickPageElement(box); });
}
