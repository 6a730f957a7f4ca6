// The control's public automation names for the page as a whole and for any element
// by name.
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"

namespace {

// Takes a member pointer to one of IHTMLTextContainer's scroll setters, so both scroll directions
// share one lookup and release path. The body is released right after the query because only the
// container is used afterwards. A page without a body, or a body without the interface, gives
// false.
bool ScrollBody(CHtmlCtrl& ctrl, HRESULT (STDMETHODCALLTYPE IHTMLTextContainer::*setter)(LONG), int position) {
    IHTMLElement* body = GetDomBody(ctrl, nullptr);
    IHTMLTextContainer* container = QueryAs<IHTMLTextContainer>(body, IID_IHTMLTextContainer);
    if (body)
        body->Release();
    if (!container)
        return false;
    // The setter's HRESULT becomes the result, and the container is released on both outcomes.
    bool done = SUCCEEDED((container->*setter)(position));
    container->Release();
    return done;
}

// Runs the action on the element of that name or id on the control's own page.
template <class Action>
bool WithNamedElement(CHtmlCtrl& ctrl, const CString& name, Action action) {
    return WithFamilyElement<IHTMLElement>(FindFamilyElementByName(ctrl, nullptr, IID_IHTMLElement, name), action);
}

}  // namespace

bool CHtmlCtrl::SetPageScrollTop(int nPosition) {
    return ScrollBody(*this, &IHTMLTextContainer::put_scrollTop, nPosition);
}
bool CHtmlCtrl::SetPageScrollLeft(int nPosition) {
    return ScrollBody(*this, &IHTMLTextContainer::put_scrollLeft, nPosition);
}
bool CHtmlCtrl::GetPageBodyText(CString& sText, bool bHtml) { return ReadBodyText(*this, nullptr, bHtml, sText); }

bool CHtmlCtrl::FindElementByName(CString sName) { return HasElementByName(*this, nullptr, IID_IHTMLElement, sName); }
bool CHtmlCtrl::GetElementInnerHtmlByName(CString sName, CString& sHtml) {
    return WithNamedElement(*this, sName, [&](IHTMLElement* element) {
        return ReadPageText(element, &IHTMLElement::get_innerHTML, sHtml);
    });
}
bool CHtmlCtrl::GetElementInnerTextByName(CString sName, CString& sText) {
    return WithNamedElement(*this, sName, [&](IHTMLElement* element) {
        return ReadPageText(element, &IHTMLElement::get_innerText, sText);
    });
}
bool CHtmlCtrl::GetElementValueByName(CString sName, CString& sValue) {
    return WithNamedElement(*this, sName, [&](IHTMLElement* element) {
        // A missing value attribute is not a failure here. true comes back whenever the element
        // was found, with whatever ReadAttribute produced.
        sValue = ReadAttribute(element, "value");
        return true;
    });
}
bool CHtmlCtrl::FocusAndClickElementByName(CString sName) {
    return WithNamedElement(*this, sName, [](IHTMLElement* element) {
        // Focus is tried first and its result is kept, so the click still runs when focusing
        // fails. The method then reports true only if both steps worked.
        bool focused = TakesFocus(element);
        return TakesClick(element) && focused;
    });
}
