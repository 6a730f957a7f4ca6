// The lookup layer every page-scripting operation of the browser control stands on:
// the document of the control or of one of its frames, its `all` collection, items by
// position, the family interface of an item, elements by name or id, and the walk that
// runs an operation in each frame of the shown page. Every call fetches the document
// anew and releases what it took, except the pointer it hands back.
#pragma once

#include <afxwin.h>

#include <functional>

#include "platform/com/api.h"
#include "platform/web/api.h"

class CHtmlCtrl;

// The frame's document (`frame` not null) or the control's own, as IHTMLDocument2; null
// when a step fails. The caller releases it.
IHTMLDocument2* GetDomDocument(CHtmlCtrl& ctrl, IWebBrowser2* frame);
// The body of that document, or null; the caller releases it.
IHTMLElement* GetDomBody(CHtmlCtrl& ctrl, IWebBrowser2* frame);
// The body's inner text, or its outer HTML when `html` is set; the text is left as it
// was when there is no body or it cannot be read.
bool ReadBodyText(CHtmlCtrl& ctrl, IWebBrowser2* frame, bool html, CString& text);
// The document's `all` collection or null; releases and clears the document when asked.
IHTMLElementCollection* GetAllCollection(IHTMLDocument2*& document, bool releaseDocument);
// The item at that position (a VT_INT given as name and index) or null; releases and
// clears the collection when asked.
IDispatch* GetCollectionItem(IHTMLElementCollection*& collection, int index, bool releaseCollection);
// The item's family interface or null; releases and clears the item when asked.
IUnknown* QueryFamilyInterface(IDispatch*& item, REFIID family, bool releaseItem);
// The first item answering for the family and IHTMLElement whose "name" attribute, or
// else whose "id" attribute, equals the name exactly; null when none does.
IDispatch* FindElementByName(IHTMLElementCollection*& collection, REFIID family, const CString& name,
                             bool releaseCollection);
// The element of that name in the `all` collection, else in the `scripts` collection,
// as the family interface; null when none.
IUnknown* FindFamilyElementByName(CHtmlCtrl& ctrl, IWebBrowser2* frame, REFIID family, const CString& name);
IHTMLImgElement* FindImageByName(CHtmlCtrl& ctrl, const CString& name, IWebBrowser2* frame);
bool HasElementByName(CHtmlCtrl& ctrl, IWebBrowser2* frame, REFIID family, const CString& name);
// True at the first frame of the control's page that holds the element.
bool FindFrameWithElement(CHtmlCtrl& ctrl, REFIID family, const CString& name);

// Runs the operation with each frame browser of the control's own page, in the
// container's order, until one returns true. The page itself and frames inside frames
// are not visited.
bool RunInFrames(CHtmlCtrl& ctrl, const std::function<bool(IWebBrowser2* frame)>& operation);

// The wide text as a byte text, compared exactly with `text`.
bool IsBstrEqual(BSTR bstr, const CString& text);
// Page texts to and from the program's texts. The BSTR is the caller's to free.
CString TextOfPage(BSTR text);
BSTR PageTextOf(const CString& text);

// Whether an element of the family counts: it gets the family interface and answers.
using FamilyFilter = std::function<bool(IUnknown* familyInterface)>;
// Visits the elements of the family that pass the filter (all when it is empty), in
// document order, with their 0-based number, until the visitor returns false. False
// when the page cannot be walked (no document or no collection).
bool WalkFamily(CHtmlCtrl& ctrl, IWebBrowser2* frame, REFIID family, const FamilyFilter& filter,
                const std::function<bool(IUnknown* familyInterface, int number)>& visit);
// The family element with that number (its family interface, the caller's reference),
// or null; a negative number never matches.
IUnknown* FindFamilyElementByNumber(CHtmlCtrl& ctrl, IWebBrowser2* frame, REFIID family, int number,
                                    const FamilyFilter& filter = {});
// The number of the first family element passing the filter whose name (as `nameOf`
// reads it) equals the name exactly; false and -1 when none has it.
bool FindNumberByName(CHtmlCtrl& ctrl, IWebBrowser2* frame, REFIID family, const FamilyFilter& filter,
                      const std::function<CString(IUnknown*)>& nameOf, const CString& name, int& number);
// The `name` property of an input element.
CString InputNameOf(IUnknown* input);
// The `checked` property of an input element; false when it cannot be read.
bool IsInputChecked(IHTMLInputElement* input);
// Runs the action on a found element and releases it; false when nothing was found.
template <class Element, class Action>
bool WithFound(Element* found, Action action) {
    if (!found)
        return false;
    bool done = action(found);
    found->Release();
    return done;
}
// The filter of input elements whose `type` is one of the texts (case-sensitive).
FamilyFilter InputTypeFilter(std::initializer_list<const char*> types);

// Reads a text property of an interface into `out`; false when the call fails.
template <class Interface>
bool ReadPageText(Interface* object, HRESULT (STDMETHODCALLTYPE Interface::*getter)(BSTR*), CString& out) {
    BSTR text = nullptr;
    HRESULT hr = (object->*getter)(&text);
    out = TextOfPage(text);
    SysFreeString(text);
    return SUCCEEDED(hr);
}
// An attribute read with flag 1; missing reads as empty.
CString ReadAttribute(IHTMLElement* element, const char* attribute);
bool WriteAttribute(IHTMLElement* element, const char* attribute, const CString& value);
// Asks any interface for another; the caller releases the result.
template <class Interface>
Interface* QueryAs(IUnknown* object, REFIID iid) {
    Interface* result = nullptr;
    if (object)
        object->QueryInterface(iid, reinterpret_cast<void**>(&result));
    return result;
}
// Clicks or focuses an element through any interface it has; false when it does not
// answer or the call fails.
bool ClickPageElement(IUnknown* element);
bool FocusPageElement(IUnknown* element);
// Focuses the element and releases it: true when it answered for focus, whatever the
// focus call itself gave.
bool AnswersFocus(IUnknown* element);

// The same services under the names the control's older callers use.
inline IHTMLDocument2* GetDocument2(CHtmlCtrl& ctrl, IWebBrowser2* frame = nullptr) {
    return GetDomDocument(ctrl, frame);
}
inline IHTMLElementCollection* GetAllElements(IHTMLDocument2*& document, bool releaseDocument) {
    return GetAllCollection(document, releaseDocument);
}
inline IUnknown* QueryElementInterface(IDispatch*& object, REFIID iid, bool releaseSource) {
    return QueryFamilyInterface(object, iid, releaseSource);
}
inline IDispatch* FindInCollectionByName(IHTMLElementCollection*& collection, const CString& name, REFIID iid,
                                         bool releaseCollection) {
    return FindElementByName(collection, iid, name, releaseCollection);
}
inline IUnknown* LookupElementByName(CHtmlCtrl& ctrl, const CString& name, REFIID iid, IWebBrowser2* frame = nullptr) {
    return FindFamilyElementByName(ctrl, frame, iid, name);
}
bool LookupElementByNameInFrames(CHtmlCtrl& ctrl, const CString& name, REFIID iid, IUnknown** found);
