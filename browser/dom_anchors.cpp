// Anchors of the page: found by number, name, link address or inner text; clicked,
// focused, named, listed, and labelled with the script lines that reach them.
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"

namespace {

// The read's success is dropped: a failed read gives whatever ReadPageText leaves in a string that
// starts empty.
CString AnchorName(IHTMLAnchorElement* anchor) {
    CString name;
    ReadPageText(anchor, &IHTMLAnchorElement::get_name, name);
    return name;
}

// The inner text is a property of the general element interface rather than the anchor interface,
// hence the query; the Release balances the reference the query returned, and a failed query
// leaves the text empty.
CString AnchorText(IHTMLAnchorElement* anchor) {
    CString text;
    if (IHTMLElement* element = QueryAs<IHTMLElement>(anchor, IID_IHTMLElement)) {
        ReadPageText(element, &IHTMLElement::get_innerText, text);
        element->Release();
    }
    return text;
}

CString AnchorHref(IHTMLAnchorElement* anchor) {
    CString href;
    ReadPageText(anchor, &IHTMLAnchorElement::get_href, href);
    return href;
}

// Exact compares the whole text; otherwise any substring matches, e.g. "Contact" matches the value
// "Contact us" only when exact is false. An empty text matches every value when exact is false,
// because CString::Find returns 0 for it.
bool Matches(const CString& value, const CString& text, bool exact) {
    return exact ? value == text : value.Find(text) >= 0;
}

// The first anchor whose text, as `read` gives it, matches.
IHTMLAnchorElement* FindAnchor(CHtmlCtrl& ctrl, IWebBrowser2* frame,
                               const std::function<bool(IHTMLAnchorElement*)>& matches) {
    // Returning false from the walk's callback stops at the first match; AddRef gives the caller a
    // reference of its own to release. Null comes back when no anchor matches.
    IHTMLAnchorElement* found = nullptr;
    WalkFamily(ctrl, frame, IID_IHTMLAnchorElement, {}, [&](IUnknown* member, int) {
        auto* anchor = static_cast<IHTMLAnchorElement*>(member);
        if (!matches(anchor))
            return true;
        anchor->AddRef();
        found = anchor;
        return false;
    });
    return found;
}

// Writes into each anchor the script lines of all anchors up to it, in front of its own
// text; the block keeps growing over the walk and is what the walk leaves in `block`.
bool WriteAnchorScripts(CHtmlCtrl& ctrl, IWebBrowser2* frame, CString& block) {
    // Resetting the block drops whatever the caller passed in, so the result holds only this
    // walk's lines.
    block = "<br><br>";
    return WalkFamily(ctrl, frame, IID_IHTMLAnchorElement, {}, [&](IUnknown* member, int n) {
        auto* anchor = static_cast<IHTMLAnchorElement*>(member);
        // An anchor without a name still gets its four lines, with an empty name in the by-name
        // calls.
        AppendScriptLines(block, "$anchor", AnchorName(anchor), n);
        if (IHTMLElement* element = QueryAs<IHTMLElement>(anchor, IID_IHTMLElement)) {
            // The whole block so far goes in front of the text, so with a zero-based numbering the
            // third anchor receives "<br><br>" plus twelve lines: four for each of the anchors
            // numbered 0, 1 and 2.
            PrependInnerText(element, block);
            element->Release();
        }
        // The walk continues even when the element query fails; that anchor is simply left
        // unlabelled.
        return true;
    });
}

}  // namespace

IHTMLAnchorElement* CHtmlCtrl::LookupAnchorByNumber(int nNumber, IWebBrowser2* pFrame) {
    return static_cast<IHTMLAnchorElement*>(FindFamilyElementByNumber(*this, pFrame, IID_IHTMLAnchorElement, nNumber));
}

// The document's all-collection matches the name against every element's name or id, not only
// anchors, so the result is a general IDispatch that may be some other kind of element.
IDispatch* CHtmlCtrl::LookupAnchorByName(const CString& sName, IWebBrowser2* pFrame) {
    IHTMLDocument2* document = GetDomDocument(*this, pFrame);
    IHTMLElementCollection* all = GetAllCollection(document, true);
    // Null when the collection cannot be had, e.g. when there is no page to read.
    if (!all)
        return nullptr;
    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    // The BSTR made here is freed by the VariantClear below, which is why name is cleared while
    // index is not.
    name.bstrVal = PageTextOf(sName);
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    // Index 0 picks the first of several elements that share the name instead of returning a
    // sub-collection.
    index.lVal = 0;
    IDispatch* found = nullptr;
    // A failed call reports null even if it wrote something into found.
    if (FAILED(all->item(name, index, &found)))
        found = nullptr;
    VariantClear(&name);
    all->Release();
    return found;
}

IHTMLAnchorElement* CHtmlCtrl::LookupAnchorByHref(const CString& sHref, bool bExact, IWebBrowser2* pFrame) {
    return FindAnchor(*this, pFrame, [&](IHTMLAnchorElement* a) { return Matches(AnchorHref(a), sHref, bExact); });
}

IHTMLAnchorElement* CHtmlCtrl::LookupAnchorByText(const CString& sText, bool bExact, IWebBrowser2* pFrame) {
    return FindAnchor(*this, pFrame, [&](IHTMLAnchorElement* a) { return Matches(AnchorText(a), sText, bExact); });
}

bool CHtmlCtrl::ClickAnchorByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithFound(LookupAnchorByNumber(nNumber, pFrame), ClickPageElement);
}
// Unlike focusing by name below, this goes through the page-wide lookup, so it clicks whatever
// element first carries that name or id.
bool CHtmlCtrl::ClickAnchorByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithFound(LookupAnchorByName(sName, pFrame), ClickPageElement);
}
bool CHtmlCtrl::ClickAnchorByHref(const CString& sHref, bool bExact, IWebBrowser2* pFrame) {
    return WithFound(LookupAnchorByHref(sHref, bExact, pFrame), ClickPageElement);
}
bool CHtmlCtrl::ClickAnchorByText(const CString& sText, bool bExact, IWebBrowser2* pFrame) {
    return WithFound(LookupAnchorByText(sText, bExact, pFrame), ClickPageElement);
}
bool CHtmlCtrl::ClickAnchorByNumberInFrames(int nNumber) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return ClickAnchorByNumber(nNumber, frame); });
}
bool CHtmlCtrl::ClickAnchorByNameInFrames(const CString& sName) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return ClickAnchorByName(sName, frame); });
}
bool CHtmlCtrl::ClickAnchorByHrefInFrames(const CString& sHref, bool bExact) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return ClickAnchorByHref(sHref, bExact, frame); });
}
bool CHtmlCtrl::ClickAnchorByTextInFrames(const CString& sText, bool bExact) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return ClickAnchorByText(sText, bExact, frame); });
}

bool CHtmlCtrl::SetAnchorFocusByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithFound(LookupAnchorByNumber(nNumber, pFrame), FocusPageElement);
}
bool CHtmlCtrl::SetAnchorFocusByName(const CString& sName, IWebBrowser2* pFrame) {
    // Uses the family lookup with the anchor IID rather than LookupAnchorByName, so the focus and
    // click paths by name can pick different elements.
    return WithFound(FindFamilyElementByName(*this, pFrame, IID_IHTMLAnchorElement, sName), FocusPageElement);
}

bool CHtmlCtrl::GetAnchorNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame) {
    // The "Not Found" preset survives only when no anchor has that number; once one is found,
    // sName holds what the read left.
    sName = "Not Found";
    return WithFound(LookupAnchorByNumber(nNumber, pFrame), [&](IUnknown* anchor) {
        return ReadPageText(static_cast<IHTMLAnchorElement*>(anchor), &IHTMLAnchorElement::get_name, sName);
    });
}

bool CHtmlCtrl::GetAnchorNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame) {
    return FindNumberByName(
        *this, pFrame, IID_IHTMLAnchorElement, {},
        [](IUnknown* anchor) { return AnchorName(static_cast<IHTMLAnchorElement*>(anchor)); }, sName, nNumber);
}

bool CHtmlCtrl::FindAnchorByText(const CString& sText, bool bExact, IWebBrowser2* pFrame) {
    // A presence test: the action does nothing and says true, so the result is true just when some
    // anchor's text matches.
    return WithFound(LookupAnchorByText(sText, bExact, pFrame), [](IUnknown*) { return true; });
}

bool CHtmlCtrl::ListAnchorHrefs(const CString& sText, CStringArray& arrHrefs, IWebBrowser2* pFrame) {
    // Cleared first, so the array never mixes results from an earlier call, even when the walk
    // then fails.
    arrHrefs.RemoveAll();
    return WalkFamily(*this, pFrame, IID_IHTMLAnchorElement, {}, [&](IUnknown* member, int) {
        CString href = AnchorHref(static_cast<IHTMLAnchorElement*>(member));
        // A substring test, so an empty sText lists every href; equal hrefs on several anchors are
        // each added.
        if (href.Find(sText) >= 0)
            arrHrefs.Add(href);
        return true;
    });
}

bool CHtmlCtrl::ListAnchorTexts(const CString& sText, CStringArray& arrTexts, IWebBrowser2* pFrame) {
    arrTexts.RemoveAll();
    return WalkFamily(*this, pFrame, IID_IHTMLAnchorElement, {}, [&](IUnknown* member, int) {
        CString text = AnchorText(static_cast<IHTMLAnchorElement*>(member));
        if (text.Find(sText) >= 0)
            arrTexts.Add(text);
        return true;
    });
}

// Only the labels written into the page matter here; the block the walk builds is dropped.
void CHtmlCtrl::ListAnchors(IWebBrowser2* pFrame) {
    CString block;
    WriteAnchorScripts(*this, pFrame, block);
}
bool CHtmlCtrl::ListAnchors(CString& sList) {
    CString block;
    // Always walks the control's own page; sList is left as it was when the walk fails.
    if (!WriteAnchorScripts(*this, nullptr, block))
        return false;
    sList = block;
    return true;
}
