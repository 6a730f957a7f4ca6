// Select lists of the page: found by number (all, or single-choice only), by the name
// property or through the document's own collection; options chosen and the page told.
#include <cerrno>
#include <cstdlib>

#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"
#include "foundation/text_files.h"

namespace {

// Keeps only select elements whose type reads "select-one", the single-choice kind; the filter is
// built once and shared by every call.
const FamilyFilter& SingleChoice() {
    static const FamilyFilter filter = [](IUnknown* member) {
        CString type;
        ReadPageText(static_cast<IHTMLSelectElement*>(member), &IHTMLSelectElement::get_type, type);
        // The comparison is case-sensitive, so only the exact lowercase type passes.
        return type == "select-one";
    };
    return filter;
}

using SelectAction = std::function<bool(IHTMLSelectElement*)>;

// Only forwards to WithFamilyElement; every select action in this file runs through here with the
// element a lookup returned, which may be null.
bool WithSelect(IHTMLSelectElement* select, const SelectAction& action) {
    return WithFamilyElement<IHTMLSelectElement>(select, action);
}

// The option at that index as its family interface (the caller's), or null.
IHTMLOptionElement* OptionAt(IHTMLSelectElement* select, LONG index) {
    // Both arguments of item get the same integer variant; a failed call and an empty result both
    // give null.
    VARIANT position;
    VariantInit(&position);
    position.vt = VT_I4;
    position.lVal = index;
    IDispatch* item = nullptr;
    if (FAILED(select->item(position, position, &item)) || !item)
        return nullptr;
    // The dispatch from item is released whether or not the option interface was obtained, so the
    // returned pointer is the only reference left.
    IHTMLOptionElement* option = QueryAs<IHTMLOptionElement>(item, IID_IHTMLOptionElement);
    item->Release();
    return option;
}

enum class OptionKey { Text, Value };

// The index of the first option whose text or value equals the wanted text (or, when
// not exact, contains it); -1 when none does.
LONG FindOption(IHTMLSelectElement* select, OptionKey key, const CString& wanted, bool exact) {
    // A failed length read is reported like "no match", so callers cannot tell the two apart.
    LONG length = 0;
    if (FAILED(select->get_length(&length)))
        return -1;
    for (LONG i = 0; i < length; ++i) {
        IHTMLOptionElement* option = OptionAt(select, i);
        // An option that cannot be fetched or read ends the whole search with -1; later options
        // are not tried.
        if (!option)
            return -1;
        CString text;
        bool read = ReadPageText(option, key == OptionKey::Text ? &IHTMLOptionElement::get_text
                                                                : &IHTMLOptionElement::get_value,
                                 text);
        option->Release();
        if (!read)
            return -1;
        // Both tests are case-sensitive: with options "Red" and "Dark red", wanting "red" exactly
        // gives -1, while the contains test skips "Red" and returns 1 for "Dark red".
        if (exact ? text == wanted : text.Find(wanted) >= 0)
            return i;
    }
    return -1;
}

// Sets the selected index and fires "onchange" as a user's choice would; the result is
// whether the event went out.
bool ChooseAndTell(CHtmlCtrl& ctrl, IWebBrowser2* frame, IHTMLSelectElement* select, LONG index) {
    // Only IHTMLDocument4 is kept; the document from GetDomDocument is released as soon as the
    // query is done.
    IHTMLDocument2* document = GetDomDocument(ctrl, frame);
    IHTMLDocument4* document4 = QueryAs<IHTMLDocument4>(document, IID_IHTMLDocument4);
    if (document)
        document->Release();
    // Without IHTMLDocument4 nothing on the select is touched and the result is false.
    if (!document4)
        return false;
    // The index is set before the event so that onchange handlers read the new choice; the result
    // of this put is not checked, and the index goes in as given.
    select->put_selectedIndex(index);
    bool fired = false;
    IHTMLEventObj* event = nullptr;
    // The event object is lent to the variant without an added reference, so the variant is not
    // cleared and the object is released once, below.
    if (SUCCEEDED(document4->createEventObject(nullptr, &event)) && event) {
        if (IHTMLElement3* element = QueryAs<IHTMLElement3>(select, IID_IHTMLElement3)) {
            VARIANT eventObject;
            VariantInit(&eventObject);
            eventObject.vt = VT_DISPATCH;
            eventObject.pdispVal = event;
            BSTR name = PageTextOf("onchange");
            VARIANT_BOOL cancelled = VARIANT_FALSE;
            // Whether a handler cancelled the event is not looked at; only the success of
            // fireEvent becomes the result.
            fired = SUCCEEDED(element->fireEvent(name, &eventObject, &cancelled));
            SysFreeString(name);
            element->Release();
        }
        event->Release();
    }
    document4->Release();
    // A false result can come after the index was already changed, when the event object or
    // IHTMLElement3 was not available.
    return fired;
}

// The action holds the control by reference and copies the wanted text, so it must run while the
// control lives, as it does when passed straight to WithSelect.
SelectAction ChooseOption(CHtmlCtrl& ctrl, IWebBrowser2* frame, OptionKey key, const CString& wanted, bool exact) {
    return [&ctrl, frame, key, wanted, exact](IHTMLSelectElement* select) {
        LONG index = FindOption(select, key, wanted, exact);
        // With no matching option the select is left as it was and no event is fired.
        return index >= 0 && ChooseAndTell(ctrl, frame, select, index);
    };
}

// Which property of an option a list item is matched against; Index items are positions.
enum class ListKey { Text, Value, Index };

// An index item is a decimal number; anything else names no option.
bool ReadIndexItem(const CString& item, LONG& index) {
    // An empty item names no option.
    if (item.IsEmpty())
        return false;
    char* end = nullptr;
    // errno is cleared first because strtol only sets it on overflow.
    errno = 0;
    long value = std::strtol(item, &end, 10);
    // strtol skips leading spaces but anything after the digits fails: "3" and " 3" give 3, while
    // "3 ", "2x" and "-1" are rejected, as is a number past the range of long.
    if (errno != 0 || *end != '\0' || value < 0)
        return false;
    index = static_cast<LONG>(value);
    return true;
}

// Selects, for each item of the comma list, its option; no event, nothing deselected.
SelectAction ChooseListed(ListKey key, const CString& list) {
    // The list is copied into the action and split again each time it runs.
    return [key, list](IHTMLSelectElement* select) {
        CStringArray items;
        SplitTextToArray(items, list, ",");
        // Starts true, so an empty list, or one whose items are all skipped, reports success.
        bool lastDone = true;
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            LONG index = -1;
            if (key == ListKey::Index) {
                // Unreadable index items are skipped without changing the result.
                if (!ReadIndexItem(items[i], index))
                    continue;
                LONG length = 0;
                // The length is read again for every index item; a failed read counts as a failure
                // unless a later item succeeds.
                if (FAILED(select->get_length(&length))) {
                    lastDone = false;
                    continue;
                }
                // An index at or past the end names no option and is skipped.
                if (index >= length)
                    continue;
            } else {
                // Text and value items must match exactly, and the first matching option is taken.
                index = FindOption(select, key == ListKey::Text ? OptionKey::Text : OptionKey::Value, items[i], true);
                if (index < 0)
                    continue;
            }
            // On a single-choice select HTML allows one selected option, so each option set here
            // replaces the one before.
            IHTMLOptionElement* option = OptionAt(select, index);
            // The result follows only the last option actually tried: for "0,9,1" on three
            // options, 0 and 1 are selected, 9 is skipped, and the result is true because 1
            // succeeded.
            lastDone = option && SUCCEEDED(option->put_selected(VARIANT_TRUE));
            if (option)
                option->Release();
        }
        return lastDone;
    };
}

}  // namespace

// Counts every select, single- or multiple-choice, so the same number can name a different select
// than LookupSingleSelectByNumber.
IHTMLSelectElement* CHtmlCtrl::LookupSelectByNumber(int nNumber, IWebBrowser2* pFrame) {
    return static_cast<IHTMLSelectElement*>(FindFamilyElementByNumber(*this, pFrame, IID_IHTMLSelectElement, nNumber));
}

// Counts single-choice selects only: with a multiple-choice select first and a single-choice one
// second, the second select on the page is the first one counted here.
IHTMLSelectElement* CHtmlCtrl::LookupSingleSelectByNumber(int nNumber, IWebBrowser2* pFrame) {
    return static_cast<IHTMLSelectElement*>(
        FindFamilyElementByNumber(*this, pFrame, IID_IHTMLSelectElement, nNumber, SingleChoice()));
}

// Matches the name property only, while LookupSelectInAll also answers to an id, so the ByName
// setters and getters below can reach different elements.
IHTMLSelectElement* CHtmlCtrl::LookupSelectByNameProperty(const CString& sName, IWebBrowser2* pFrame) {
    return FindNamedByProperty(*this, pFrame, IID_IHTMLSelectElement, &IHTMLSelectElement::get_name, sName);
}

IHTMLSelectElement* CHtmlCtrl::LookupSelectInAll(const CString& sName, IWebBrowser2* pFrame) {
    // The page's collection answers a name with the first element of that name or id.
    IHTMLDocument2* document = GetDomDocument(*this, pFrame);
    IHTMLElementCollection* all = GetAllCollection(document, true);
    // With no page collection the result is null.
    if (!all)
        return nullptr;
    VARIANT name, first;
    VariantInit(&name);
    VariantInit(&first);
    name.vt = VT_BSTR;
    name.bstrVal = PageTextOf(sName);
    // Index 0 asks for the first element when several share the name.
    first.vt = VT_I4;
    first.lVal = 0;
    IDispatch* item = nullptr;
    // A failed lookup is treated as no element.
    if (FAILED(all->item(name, first, &item)))
        item = nullptr;
    // Clearing the name variant frees the string PageTextOf made.
    VariantClear(&name);
    all->Release();
    return static_cast<IHTMLSelectElement*>(item ? QueryFamilyInterface(item, IID_IHTMLSelectElement, true) : nullptr);
}

// The index is passed on unchecked; the select is found by name or id through the page collection.
bool CHtmlCtrl::SetSelectSelectedIndexByName(const CString& sName, int nIndex, IWebBrowser2* pFrame) {
    return WithSelect(LookupSelectInAll(sName, pFrame), [&](IHTMLSelectElement* select) {
        return ChooseAndTell(*this, pFrame, select, nIndex);
    });
}
// Setters by number count single-choice selects only, while the list setters and the getters count
// all selects.
bool CHtmlCtrl::SetSelectSelectedIndexByNumber(int nNumber, int nIndex, IWebBrowser2* pFrame) {
    return WithSelect(LookupSingleSelectByNumber(nNumber, pFrame), [&](IHTMLSelectElement* select) {
        return ChooseAndTell(*this, pFrame, select, nIndex);
    });
}
// Exact match is the default.
bool CHtmlCtrl::SetSelectTextByName(const CString& sName, const CString& sText, IWebBrowser2* pFrame) {
    return SetSelectTextByNameEx(sName, sText, true, pFrame);
}
// With bExact false, the first option whose text contains sText is chosen, case-sensitively.
bool CHtmlCtrl::SetSelectTextByNameEx(const CString& sName, const CString& sText, bool bExact, IWebBrowser2* pFrame) {
    return WithSelect(LookupSelectInAll(sName, pFrame), ChooseOption(*this, pFrame, OptionKey::Text, sText, bExact));
}
bool CHtmlCtrl::SetSelectValueByName(const CString& sName, const CString& sValue, IWebBrowser2* pFrame) {
    return WithSelect(LookupSelectInAll(sName, pFrame), ChooseOption(*this, pFrame, OptionKey::Value, sValue, true));
}
bool CHtmlCtrl::SetSelectTextByNumber(int nNumber, const CString& sText, IWebBrowser2* pFrame) {
    return WithSelect(LookupSingleSelectByNumber(nNumber, pFrame),
                      ChooseOption(*this, pFrame, OptionKey::Text, sText, true));
}
bool CHtmlCtrl::SetSelectValueByNumber(int nNumber, const CString& sValue, IWebBrowser2* pFrame) {
    return WithSelect(LookupSingleSelectByNumber(nNumber, pFrame),
                      ChooseOption(*this, pFrame, OptionKey::Value, sValue, true));
}

// List setters find the select by its name property, not through the page collection, and by
// number count all selects.
bool CHtmlCtrl::SetSelectMultipleTextsByName(const CString& sName, const CString& sList, IWebBrowser2* pFrame) {
    return WithSelect(LookupSelectByNameProperty(sName, pFrame), ChooseListed(ListKey::Text, sList));
}
bool CHtmlCtrl::SetSelectMultipleTextsByNumber(int nNumber, const CString& sList, IWebBrowser2* pFrame) {
    return WithSelect(LookupSelectByNumber(nNumber, pFrame), ChooseListed(ListKey::Text, sList));
}
bool CHtmlCtrl::SetSelectMultipleValuesByName(const CString& sName, const CString& sList, IWebBrowser2* pFrame) {
    return WithSelect(LookupSelectByNameProperty(sName, pFrame), ChooseListed(ListKey::Value, sList));
}
bool CHtmlCtrl::SetSelectMultipleValuesByNumber(int nNumber, const CString& sList, IWebBrowser2* pFrame) {
    return WithSelect(LookupSelectByNumber(nNumber, pFrame), ChooseListed(ListKey::Value, sList));
}
bool CHtmlCtrl::SetSelectMultipleIndexesByName(const CString& sName, const CString& sList, IWebBrowser2* pFrame) {
    return WithSelect(LookupSelectByNameProperty(sName, pFrame), ChooseListed(ListKey::Index, sList));
}
bool CHtmlCtrl::SetSelectMultipleIndexesByNumber(int nNumber, const CString& sList, IWebBrowser2* pFrame) {
    return WithSelect(LookupSelectByNumber(nNumber, pFrame), ChooseListed(ListKey::Index, sList));
}

namespace {

// The action writes into out by reference, so out must outlive it; each getter below runs it at
// once.
SelectAction ReadNumber(HRESULT (STDMETHODCALLTYPE IHTMLSelectElement::*getter)(LONG*), CString& out) {
    return [getter, &out](IHTMLSelectElement* select) { return ReadPageNumber(select, getter, out); };
}
SelectAction ReadText(HRESULT (STDMETHODCALLTYPE IHTMLSelectElement::*getter)(BSTR*), CString& out) {
    return [getter, &out](IHTMLSelectElement* select) { return ReadPageText(select, getter, out); };
}

}  // namespace

// The output is preset to "Not Found" and keeps that text unless the read replaces it.
bool CHtmlCtrl::GetSelectSizeByName(const CString& sName, CString& sSize, IWebBrowser2* pFrame) {
    sSize = "Not Found";
    return WithSelect(LookupSelectByNameProperty(sName, pFrame), ReadNumber(&IHTMLSelectElement::get_size, sSize));
}
bool CHtmlCtrl::GetSelectSizeByNumber(int nNumber, CString& sSize, IWebBrowser2* pFrame) {
    sSize = "Not Found";
    return WithSelect(LookupSelectByNumber(nNumber, pFrame), ReadNumber(&IHTMLSelectElement::get_size, sSize));
}
bool CHtmlCtrl::GetSelectLengthByName(const CString& sName, CString& sLength, IWebBrowser2* pFrame) {
    sLength = "Not Found";
    return WithSelect(LookupSelectByNameProperty(sName, pFrame), ReadNumber(&IHTMLSelectElement::get_length, sLength));
}
bool CHtmlCtrl::GetSelectLengthByNumber(int nNumber, CString& sLength, IWebBrowser2* pFrame) {
    sLength = "Not Found";
    return WithSelect(LookupSelectByNumber(nNumber, pFrame), ReadNumber(&IHTMLSelectElement::get_length, sLength));
}
bool CHtmlCtrl::GetSelectTypeByName(const CString& sName, CString& sType, IWebBrowser2* pFrame) {
    sType = "Not Found";
    return WithSelect(LookupSelectByNameProperty(sName, pFrame), ReadText(&IHTMLSelectElement::get_type, sType));
}
bool CHtmlCtrl::GetSelectTypeByNumber(int nNumber, CString& sType, IWebBrowser2* pFrame) {
    sType = "Not Found";
    return WithSelect(LookupSelectByNumber(nNumber, pFrame), ReadText(&IHTMLSelectElement::get_type, sType));
}
bool CHtmlCtrl::GetSelectSelectedIndexByName(const CString& sName, CString& sIndex, IWebBrowser2* pFrame) {
    sIndex = "Not Found";
    return WithSelect(LookupSelectByNameProperty(sName, pFrame),
                      ReadNumber(&IHTMLSelectElement::get_selectedIndex, sIndex));
}
bool CHtmlCtrl::GetSelectSelectedIndexByNumber(int nNumber, CString& sIndex, IWebBrowser2* pFrame) {
    sIndex = "Not Found";
    return WithSelect(LookupSelectByNumber(nNumber, pFrame), ReadNumber(&IHTMLSelectElement::get_selectedIndex, sIndex));
}
bool CHtmlCtrl::GetSelectNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame) {
    sName = "Not Found";
    return WithSelect(LookupSelectByNumber(nNumber, pFrame), ReadText(&IHTMLSelectElement::get_name, sName));
}
bool CHtmlCtrl::GetSelectNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame) {
    // A missing name must not look like a match on the last select: -1 and false.
    return NumberOfNamed(*this, pFrame, IID_IHTMLSelectElement, &IHTMLSelectElement::get_name, sName, nNumber);
}
// FocusPageElement is handed the found select.
bool CHtmlCtrl::SetFocusSelectByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithSelect(LookupSelectByNameProperty(sName, pFrame), FocusPageElement);
}
bool CHtmlCtrl::SetFocusSelectByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithSelect(LookupSelectByNumber(nNumber, pFrame), FocusPageElement);
}

// Each frame variant forwards the frame RunInFrames hands it to the single-frame call; which
// frames are tried and how their results combine is up to RunInFrames.
bool CHtmlCtrl::SetSelectSelectedIndexByNameInFrames(const CString& sName, int nIndex) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return SetSelectSelectedIndexByName(sName, nIndex, frame); });
}
bool CHtmlCtrl::SetSelectTextByNameInFrames(const CString& sName, const CString& sText) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return SetSelectTextByName(sName, sText, frame); });
}
bool CHtmlCtrl::SetSelectTextByNameExInFrames(const CString& sName, const CString& sText, bool bExact) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return SetSelectTextByNameEx(sName, sText, bExact, frame); });
}
bool CHtmlCtrl::SetSelectValueByNameInFrames(const CString& sName, const CString& sValue) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return SetSelectValueByName(sName, sValue, frame); });
}
bool CHtmlCtrl::SetSelectTextByNumberInFrames(int nNumber, const CString& sText) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return SetSelectTextByNumber(nNumber, sText, frame); });
}
bool CHtmlCtrl::SetSelectValueByNumberInFrames(int nNumber, const CString& sValue) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return SetSelectValueByNumber(nNumber, sValue, frame); });
}
