// Forms, page bodies and tables of the page: forms submitted, reset and numbered; the
// body's text colour and focus; a table's columns, rows and size.
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"

namespace {

// A page value that may be a number or a text ("50%", "#ff0000") as text.
bool ReadVariantText(const VARIANT& value, CString& out) {
    // A value that is already text is copied as it is; any other type, such as the number 50 for a
    // width, goes through VariantChangeType and comes back as "50".
    if (value.vt == VT_BSTR) {
        out = TextOfPage(value.bstrVal);
        return true;
    }
    // The conversion writes into a separate VARIANT, so the caller's value is never changed;
    // VariantInit makes it VT_EMPTY before use.
    VARIANT text;
    VariantInit(&text);
    // When the value cannot be turned into text, out keeps whatever the caller had put in it.
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        return false;
    out = TextOfPage(text.bstrVal);
    // The converted BSTR belongs to this function, so it is freed only after its text has been
    // taken into out.
    VariantClear(&text);
    return true;
}

// Serves any interface whose getter fills a VARIANT; here that is the body's text colour and a
// table's width and height.
template <class Interface>
bool ReadPageVariant(Interface* object, HRESULT (STDMETHODCALLTYPE Interface::*getter)(VARIANT*), CString& out) {
    VARIANT value;
    VariantInit(&value);
    // The && skips the conversion when the getter fails. VariantClear still runs on that path, and
    // VariantInit above is what makes clearing an unfilled VT_EMPTY value harmless.
    bool read = SUCCEEDED((object->*getter)(&value)) && ReadVariantText(value, out);
    VariantClear(&value);
    return read;
}

// Both are handed to WithFamilyElement as the action; each reports only whether the form's own
// call succeeded.
bool Submit(IHTMLFormElement* form) { return SUCCEEDED(form->submit()); }
bool Reset(IHTMLFormElement* form) { return SUCCEEDED(form->reset()); }

// The body lookups cast whatever the family search returns to the body interface, the same way the
// control's own Lookup methods do.
IHTMLBodyElement* BodyByName(CHtmlCtrl& ctrl, const CString& name, IWebBrowser2* frame) {
    return static_cast<IHTMLBodyElement*>(FindFamilyElementByName(ctrl, frame, IID_IHTMLBodyElement, name));
}
IHTMLBodyElement* BodyByNumber(CHtmlCtrl& ctrl, int number, IWebBrowser2* frame) {
    return static_cast<IHTMLBodyElement*>(FindFamilyElementByNumber(ctrl, frame, IID_IHTMLBodyElement, number));
}
// Takes IUnknown so it accepts the result of either body lookup; WithFamilyElement is given the
// body interface to work through.
bool ReadColor(IUnknown* body, CString& color) {
    return WithFamilyElement<IHTMLBodyElement>(body, [&](IHTMLBodyElement* element) {
        return ReadPageVariant(element, &IHTMLBodyElement::get_text, color);
    });
}
bool WriteColor(IUnknown* body, const CString& color) {
    return WithFamilyElement<IHTMLBodyElement>(body, [&](IHTMLBodyElement* element) {
        // The colour goes to the page as a VT_BSTR variant holding a fresh string from PageTextOf.
        // VariantClear then frees that string once put_text has returned.
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = PageTextOf(color);
        // The text is passed on unchecked, so a name such as "red" or a value such as "#ff0000"
        // reaches the page exactly as the caller wrote it.
        bool put = SUCCEEDED(element->put_text(value));
        VariantClear(&value);
        return put;
    });
}
// Tables are reached only by number; no by-name lookup is provided for them.
IHTMLTable* TableByNumber(CHtmlCtrl& ctrl, int number, IWebBrowser2* frame) {
    return static_cast<IHTMLTable*>(FindFamilyElementByNumber(ctrl, frame, IID_IHTMLTable, number));
}

}  // namespace

IHTMLFormElement* CHtmlCtrl::LookupFormByNumber(int nNumber, IWebBrowser2* pFrame) {
    return static_cast<IHTMLFormElement*>(FindFamilyElementByNumber(*this, pFrame, IID_IHTMLFormElement, nNumber));
}
// Unlike the by-number lookup, this one matches on the form's name property through
// FindNamedByProperty.
IHTMLFormElement* CHtmlCtrl::LookupFormByName(const CString& sName, IWebBrowser2* pFrame) {
    return FindNamedByProperty(*this, pFrame, IID_IHTMLFormElement, &IHTMLFormElement::get_name, sName);
}
bool CHtmlCtrl::SubmitFormByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithFamilyElement<IHTMLFormElement>(LookupFormByNumber(nNumber, pFrame), Submit);
}
bool CHtmlCtrl::SubmitFormByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithFamilyElement<IHTMLFormElement>(LookupFormByName(sName, pFrame), Submit);
}
bool CHtmlCtrl::ResetFormByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithFamilyElement<IHTMLFormElement>(LookupFormByNumber(nNumber, pFrame), Reset);
}
bool CHtmlCtrl::ResetFormByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithFamilyElement<IHTMLFormElement>(LookupFormByName(sName, pFrame), Reset);
}
bool CHtmlCtrl::GetFormNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame) {
    return WithFamilyElement<IHTMLFormElement>(LookupFormByNumber(nNumber, pFrame), [&](IHTMLFormElement* form) {
        return ReadPageText(form, &IHTMLFormElement::get_name, sName);
    });
}
bool CHtmlCtrl::GetFormNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame) {
    // A missing name gives -1 and false rather than the caller's value and true.
    return NumberOfNamed(*this, pFrame, IID_IHTMLFormElement, &IHTMLFormElement::get_name, sName, nNumber);
}

bool CHtmlCtrl::GetBodyTextColorByName(const CString& sName, CString& sColor, IWebBrowser2* pFrame) {
    return ReadColor(BodyByName(*this, sName, pFrame), sColor);
}
bool CHtmlCtrl::GetBodyTextColorByNumber(int nNumber, CString& sColor, IWebBrowser2* pFrame) {
    return ReadColor(BodyByNumber(*this, nNumber, pFrame), sColor);
}
bool CHtmlCtrl::SetBodyTextColorByName(const CString& sName, const CString& sColor, IWebBrowser2* pFrame) {
    return WriteColor(BodyByName(*this, sName, pFrame), sColor);
}
bool CHtmlCtrl::SetBodyTextColorByNumber(int nNumber, const CString& sColor, IWebBrowser2* pFrame) {
    return WriteColor(BodyByNumber(*this, nNumber, pFrame), sColor);
}
// Each InFrames variant repeats the single-frame call for every frame RunInFrames supplies. sName
// and sColor are captured by reference, so each attempt reads or writes the caller's own strings.
bool CHtmlCtrl::GetBodyTextColorByNameInFrames(const CString& sName, CString& sColor) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return GetBodyTextColorByName(sName, sColor, frame); });
}
bool CHtmlCtrl::SetBodyTextColorByNameInFrames(const CString& sName, const CString& sColor) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return SetBodyTextColorByName(sName, sColor, frame); });
}
bool CHtmlCtrl::GetBodyTextColorByNumberInFrames(int nNumber, CString& sColor) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return GetBodyTextColorByNumber(nNumber, sColor, frame); });
}
bool CHtmlCtrl::SetBodyTextColorByNumberInFrames(int nNumber, const CString& sColor) {
    return RunInFrames(*this, [&](IWebBrowser2* frame) { return SetBodyTextColorByNumber(nNumber, sColor, frame); });
}
// The focus helpers need no body interface, so the element is handed on as IUnknown.
bool CHtmlCtrl::SetFocusBodyByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithFamilyElement<IUnknown>(BodyByName(*this, sName, pFrame), TakesFocus);
}
bool CHtmlCtrl::SetFocusBodyByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithFamilyElement<IUnknown>(BodyByNumber(*this, nNumber, pFrame), TakesFocus);
}

// cols is a numeric property; ReadPageNumber gives the caller that number as text.
bool CHtmlCtrl::GetTableColsByNumber(int nNumber, CString& sCols, IWebBrowser2* pFrame) {
    return WithFamilyElement<IHTMLTable>(TableByNumber(*this, nNumber, pFrame), [&](IHTMLTable* table) {
        return ReadPageNumber(table, &IHTMLTable::get_cols, sCols);
    });
}
// The row count is the length of the table's rows collection. A failed get_rows, or one that
// yields no collection, gives false.
bool CHtmlCtrl::GetTableRowCountByNumber(int nNumber, CString& sRows, IWebBrowser2* pFrame) {
    return WithFamilyElement<IHTMLTable>(TableByNumber(*this, nNumber, pFrame), [&](IHTMLTable* table) {
        IHTMLElementCollection* rows = nullptr;
        if (FAILED(table->get_rows(&rows)) || !rows)
            return false;
        bool read = ReadPageNumber(rows, &IHTMLElementCollection::get_length, sRows);
        // The collection is released whether or not its length could be read.
        rows->Release();
        return read;
    });
}
// Width and height are VARIANTs because a page may give either a number (200) or a text ("50%");
// ReadPageVariant turns both into text.
bool CHtmlCtrl::GetTableWidthByNumber(int nNumber, CString& sWidth, IWebBrowser2* pFrame) {
    return WithFamilyElement<IHTMLTable>(TableByNumber(*this, nNumber, pFrame), [&](IHTMLTable* table) {
        return ReadPageVariant(table, &IHTMLTable::get_width, sWidth);
    });
}
bool CHtmlCtrl::GetTableHeightByNumber(int nNumber, CString& sHeight, IWebBrowser2* pFrame) {
    return WithFamilyElement<IHTMLTable>(TableByNumber(*this, nNumber, pFrame), [&](IHTMLTable* table) {
        return ReadPageVariant(table, &IHTMLTable::get_height, sHeight);
    });
}
