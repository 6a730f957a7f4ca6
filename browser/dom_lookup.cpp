/*
 * Finds parts of the page shown by a CHtmlCtrl, or by one of its frame browsers, and returns them
 * as COM interface pointers. Each lookup starts from GetDomDocument and narrows step by step: to
 * the body, to the `all` or `scripts` collection, to an item at a position, and finally to the
 * interface of the wanted element family. Every pointer taken along the way is released. The
 * helpers that take a reference parameter can also release their source and set it to null, so
 * chained calls pass ownership down the chain. RunInFrames and WalkFamily build on these lookups
 * to iterate over frames, or over the elements of one family.
 */
#include "browser/dom_lookup.h"

#include "browser/html_ctrl.h"
#include "platform/web/blank_browser.h"

IHTMLDocument2* GetDomDocument(CHtmlCtrl& ctrl, IWebBrowser2* frame) {
    IDispatch* dispatch = nullptr;
    // With a frame, the document comes from that frame's browser, and a failed get_Document counts
    // the same as having no document.
    if (frame) {
        if (FAILED(frame->get_Document(&dispatch)))
            dispatch = nullptr;
    } else {
        // Without a frame, the control's own document is used.
        dispatch = ctrl.GetHtmlDocument();
    }
    if (!dispatch)
        return nullptr;
    // The IDispatch reference is released as soon as the typed pointer has been asked for, so only
    // the returned pointer, if any, is still held.
    IHTMLDocument2* document = QueryAs<IHTMLDocument2>(dispatch, IID_IHTMLDocument2);
    dispatch->Release();
    return document;
}

IHTMLElement* GetDomBody(CHtmlCtrl& ctrl, IWebBrowser2* frame) {
    IHTMLDocument2* document = GetDomDocument(ctrl, frame);
    if (!document)
        return nullptr;
    IHTMLElement* body = nullptr;
    // The out pointer is set to null on failure, so a failed call and a missing body read the same
    // to the caller.
    if (FAILED(document->get_body(&body)))
        body = nullptr;
    document->Release();
    return body;
}

bool ReadBodyText(CHtmlCtrl& ctrl, IWebBrowser2* frame, bool html, CString& text) {
    IHTMLElement* body = GetDomBody(ctrl, frame);
    if (!body)
        return false;
    CString read;
    // Both modes share one call by choosing the getter: outer HTML includes the body tag itself,
    // while inner text holds only the body's text.
    bool done = ReadPageText(body, html ? &IHTMLElement::get_outerHTML : &IHTMLElement::get_innerText, read);
    body->Release();
    if (done)
        text = read;
    return done;
}

IHTMLElementCollection* GetAllCollection(IHTMLDocument2*& document, bool releaseDocument) {
    IHTMLElementCollection* all = nullptr;
    // A null document gives a null collection, so callers can pass the result of GetDomDocument
    // straight in without checking it.
    if (document && FAILED(document->get_all(&all)))
        all = nullptr;
    // The document is released only after get_all. Setting it to null keeps the caller from
    // releasing it a second time.
    if (releaseDocument && document) {
        document->Release();
        document = nullptr;
    }
    return all;
}

IDispatch* GetCollectionItem(IHTMLElementCollection*& collection, int index, bool releaseCollection) {
    IDispatch* item = nullptr;
    if (collection) {
        VARIANT position;
        VariantInit(&position);
        // The position is passed as a VT_INT; for example, index 3 asks for the fourth item of the
        // collection.
        position.vt = VT_INT;
        position.intVal = index;
        if (FAILED(collection->item(position, position, &item)))
            item = nullptr;
        // The collection is released only after the item call, and only when it was not null; a
        // null collection releases nothing and returns null.
        if (releaseCollection) {
            collection->Release();
            collection = nullptr;
        }
    }
    return item;
}

IUnknown* QueryFamilyInterface(IDispatch*& item, REFIID family, bool releaseItem) {
    // QueryAs gives null for a null item, so a failed item lookup simply passes through as null.
    IUnknown* result = QueryAs<IUnknown>(item, family);
    if (releaseItem && item) {
        item->Release();
        item = nullptr;
    }
    return result;
}

CString TextOfPage(BSTR text) { return CString(corvale::web::TextOfBstr(text).c_str()); }

BSTR PageTextOf(const CString& text) { return corvale::web::BstrOfText(static_cast<LPCTSTR>(text)); }

// The wide text is converted before comparing, so the match is exact and case-sensitive.
bool IsBstrEqual(BSTR bstr, const CString& text) { return TextOfPage(bstr) == text; }

CString ReadAttribute(IHTMLElement* element, const char* attribute) {
    BSTR name = corvale::web::BstrOfText(attribute);
    VARIANT value;
    VariantInit(&value);
    CString text;
    // Only string values count. An attribute that is absent, that fails to read, or that holds
    // another variant type reads as empty text.
    if (SUCCEEDED(element->getAttribute(name, 1, &value)) && value.vt == VT_BSTR)
        text = TextOfPage(value.bstrVal);
    // VariantClear frees any BSTR the value holds; the name BSTR is freed separately below.
    VariantClear(&value);
    SysFreeString(name);
    return text;
}

bool WriteAttribute(IHTMLElement* element, const char* attribute, const CString& value) {
    BSTR name = corvale::web::BstrOfText(attribute);
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    // The variant now owns the BSTR from PageTextOf, so the VariantClear below frees it whether or
    // not setAttribute succeeds.
    text.bstrVal = PageTextOf(value);
    bool written = SUCCEEDED(element->setAttribute(name, text, 1));
    VariantClear(&text);
    SysFreeString(name);
    return written;
}

IDispatch* FindElementByName(IHTMLElementCollection*& collection, REFIID family, const CString& name,
                             bool releaseCollection) {
    IDispatch* found = nullptr;
    LONG length = 0;
    // If get_length fails, length stays 0 and the loop does not run.
    if (collection && SUCCEEDED(collection->get_length(&length))) {
        // The loop stops at the first match, so the earliest element in collection order wins.
        for (LONG i = 0; i < length && !found; ++i) {
            // The collection is kept while the items are read; only the caller's flag decides
            // whether it is released after the loop.
            IDispatch* item = GetCollectionItem(collection, static_cast<int>(i), false);
            if (!item)
                continue;
            IUnknown* member = QueryAs<IUnknown>(item, family);
            IHTMLElement* element = QueryAs<IHTMLElement>(item, IID_IHTMLElement);
            // An item must answer both for the family and for IHTMLElement. For example, with
            // IID_IHTMLImgElement, a div that has the wanted name is skipped.
            if (member && element) {
                CString itemName = ReadAttribute(element, "name");
                // The name attribute is tried first, then id. For example, searching for "q"
                // matches an element with id="q" and no name.
                if (itemName == name || ReadAttribute(element, "id") == name) {
                    // Ownership of the item moves to found; setting item to null keeps the release
                    // below from dropping the reference that is returned.
                    found = item;
                    item = nullptr;
                }
            }
            if (element)
                element->Release();
            if (member)
                member->Release();
            if (item)
                item->Release();
        }
    }
    if (releaseCollection && collection) {
        collection->Release();
        collection = nullptr;
    }
    return found;
}

IUnknown* FindFamilyElementByName(CHtmlCtrl& ctrl, IWebBrowser2* frame, REFIID family, const CString& name) {
    IHTMLDocument2* document = GetDomDocument(ctrl, frame);
    if (!document)
        return nullptr;
    IHTMLElementCollection* all = GetAllCollection(document, false);
    // This call releases `all` and sets it to null; the document is still held for the scripts
    // fallback.
    IDispatch* found = FindElementByName(all, family, name, true);
    if (!found) {
        IHTMLElementCollection* scripts = nullptr;
        // The scripts collection is searched only when nothing in `all` matched, and this search
        // releases that collection too.
        if (SUCCEEDED(document->get_scripts(&scripts)) && scripts)
            found = FindElementByName(scripts, family, name, true);
    }
    document->Release();
    // The found IDispatch is released once it has been converted, so the caller holds only the
    // family pointer.
    return found ? QueryFamilyInterface(found, family, true) : nullptr;
}

IHTMLImgElement* FindImageByName(CHtmlCtrl& ctrl, const CString& name, IWebBrowser2* frame) {
    IHTMLDocument2* document = GetDomDocument(ctrl, frame);
    // The document is released inside GetAllCollection. A null document gives a null collection,
    // and so a null result.
    IHTMLElementCollection* all = GetAllCollection(document, true);
    IDispatch* found = FindElementByName(all, IID_IHTMLImgElement, name, true);
    return static_cast<IHTMLImgElement*>(found ? QueryFamilyInterface(found, IID_IHTMLImgElement, true) : nullptr);
}

bool HasElementByName(CHtmlCtrl& ctrl, IWebBrowser2* frame, REFIID family, const CString& name) {
    // The found reference serves only as a yes-or-no test and is released at once.
    IUnknown* found = FindFamilyElementByName(ctrl, frame, family, name);
    if (!found)
        return false;
    found->Release();
    return true;
}

bool RunInFrames(CHtmlCtrl& ctrl, const std::function<bool(IWebBrowser2* frame)>& operation) {
    IHTMLDocument2* document = GetDomDocument(ctrl, nullptr);
    if (!document)
        return false;
    // The document is asked for IOleContainer so that the objects embedded in the page can be
    // listed.
    IOleContainer* container = QueryAs<IOleContainer>(document, IID_IOleContainer);
    document->Release();
    if (!container)
        return false;
    IEnumUnknown* objects = nullptr;
    bool done = false;
    // OLECONTF_EMBEDDINGS lists the embedded objects; only those that answer for IWebBrowser2 are
    // treated as frames and passed to the operation.
    if (SUCCEEDED(container->EnumObjects(OLECONTF_EMBEDDINGS, &objects)) && objects) {
        IUnknown* next = nullptr;
        ULONG fetched = 0;
        // Enumeration stops at the first operation that returns true, or at the end of the list.
        // Each fetched object is released whether or not it was a frame.
        while (!done && objects->Next(1, &next, &fetched) == S_OK && fetched == 1) {
            if (IWebBrowser2* frame = QueryAs<IWebBrowser2>(next, IID_IWebBrowser2)) {
                done = operation(frame);
                frame->Release();
            }
            next->Release();
        }
        objects->Release();
    }
    container->Release();
    return done;
}

bool FindFrameWithElement(CHtmlCtrl& ctrl, REFIID family, const CString& name) {
    // In each frame, the element is looked up in `all` and then in `scripts`; the search ends at
    // the first frame that holds it.
    return RunInFrames(ctrl, [&](IWebBrowser2* frame) { return HasElementByName(ctrl, frame, family, name); });
}

bool WalkFamily(CHtmlCtrl& ctrl, IWebBrowser2* frame, REFIID family, const FamilyFilter& filter,
                const std::function<bool(IUnknown* familyInterface, int number)>& visit) {
    IHTMLDocument2* document = GetDomDocument(ctrl, frame);
    // The document is released here; a null document gives a null collection and a false result.
    IHTMLElementCollection* all = GetAllCollection(document, true);
    if (!all)
        return false;
    LONG length = 0;
    // If get_length fails, length stays 0, so nothing is visited but the call still returns true.
    all->get_length(&length);
    int number = 0;
    bool more = true;
    for (LONG i = 0; i < length && more; ++i) {
        IDispatch* item = GetCollectionItem(all, static_cast<int>(i), false);
        // The item reference is released inside QueryFamilyInterface, so only member is left to
        // release.
        IUnknown* member = item ? QueryFamilyInterface(item, family, true) : nullptr;
        if (!member)
            continue;
        // Only elements that pass the filter are numbered. With a radio filter, number 0 is the
        // first radio, not the first input.
        if (!filter || filter(member))
            more = visit(member, number++);
        // The visitor only borrows member, and must AddRef it to keep it past the visit.
        member->Release();
    }
    all->Release();
    return true;
}

IUnknown* FindFamilyElementByNumber(CHtmlCtrl& ctrl, IWebBrowser2* frame, REFIID family, int number,
                                    const FamilyFilter& filter) {
    IUnknown* found = nullptr;
    if (number < 0)
        return nullptr;
    WalkFamily(ctrl, frame, family, filter, [&](IUnknown* member, int n) {
        if (n != number)
            return true;
        // AddRef is needed because WalkFamily releases member after the visit; returning false
        // stops the walk.
        member->AddRef();
        found = member;
        return false;
    });
    return found;
}

FamilyFilter InputTypeFilter(std::initializer_list<const char*> types) {
    // The texts are copied into CStrings held by the lambda, so the filter stays valid after the
    // initializer list is gone.
    std::vector<CString> accepted(types.begin(), types.end());
    return [accepted](IUnknown* member) {
        IHTMLInputElement* input = QueryAs<IHTMLInputElement>(member, IID_IHTMLInputElement);
        if (!input)
            return false;
        CString type;
        ReadPageText(input, &IHTMLInputElement::get_type, type);
        input->Release();
        // The match is exact: "radio" accepts type "radio" but not "Radio".
        for (const CString& candidate : accepted)
            if (type == candidate)
                return true;
        return false;
    };
}

bool ClickPageElement(IUnknown* element) {
    IHTMLElement* html = QueryAs<IHTMLElement>(element, IID_IHTMLElement);
    if (!html)
        return false;
    // The result is that of the click call. The element is not released here, so the caller keeps
    // its reference.
    bool clicked = SUCCEEDED(html->click());
    html->Release();
    return clicked;
}

bool FocusPageElement(IUnknown* element) {
    IHTMLElement2* html = QueryAs<IHTMLElement2>(element, IID_IHTMLElement2);
    if (!html)
        return false;
    bool focused = SUCCEEDED(html->focus());
    html->Release();
    return focused;
}

bool AnswersFocus(IUnknown* element) {
    if (!element)
        return false;
    IHTMLElement2* focusable = QueryAs<IHTMLElement2>(element, IID_IHTMLElement2);
    // The caller's reference is consumed here, even when the element does not answer for
    // IHTMLElement2.
    element->Release();
    if (!focusable)
        return false;
    // The result of the focus call is ignored.
    focusable->focus();
    focusable->Release();
    return true;
}

bool CHtmlCtrl::ClickElementByName(const CString& name, IWebBrowser2* frame) {
    // IID_IHTMLElement lets an element of any kind with that name or id be clicked.
    IUnknown* element = FindFamilyElementByName(*this, frame, IID_IHTMLElement, name);
    if (!element)
        return false;
    bool clicked = ClickPageElement(element);
    element->Release();
    return clicked;
}

bool CHtmlCtrl::ClickElementByNameInFrames(const CString& name) {
    // The click happens in the first frame where the element is found and the click succeeds.
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return ClickElementByName(name, frame); });
}

bool LookupElementByNameInFrames(CHtmlCtrl& ctrl, const CString& name, REFIID iid, IUnknown** found) {
    *found = nullptr;
    return RunInFrames(ctrl, [&](IWebBrowser2* frame) {
        *found = FindFamilyElementByName(ctrl, frame, iid, name);
        // A frame that finds nothing leaves null here. The first hit stops the walk and stays in
        // found, for the caller to release.
        return *found != nullptr;
    });
}

bool FindNumberByName(CHtmlCtrl& ctrl, IWebBrowser2* frame, REFIID family, const FamilyFilter& filter,
                      const std::function<CString(IUnknown*)>& nameOf, const CString& name, int& number) {
    // A missing name must not look like a match on the last element: -1 and false.
    number = -1;
    WalkFamily(ctrl, frame, family, filter, [&](IUnknown* member, int n) {
        // Names are compared exactly, and the first match stops the walk.
        if (nameOf(member) != name)
            return true;
        number = n;
        return false;
    });
    return number >= 0;
}

CString InputNameOf(IUnknown* input) {
    CString name;
    // An object that does not answer for IHTMLInputElement gives an empty name.
    if (IHTMLInputElement* element = QueryAs<IHTMLInputElement>(input, IID_IHTMLInputElement)) {
        ReadPageText(element, &IHTMLInputElement::get_name, name);
        element->Release();
    }
    return name;
}

bool IsInputChecked(IHTMLInputElement* input) {
    VARIANT_BOOL checked = VARIANT_FALSE;
    // A failed read gives false; any value other than VARIANT_FALSE counts as checked.
    return SUCCEEDED(input->get_checked(&checked)) && checked != VARIANT_FALSE;
}
