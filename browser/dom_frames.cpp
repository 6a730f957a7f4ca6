// Frame and inline-frame elements of the page, and the documents shown inside frames.
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"

namespace {

using FrameAction = std::function<bool(IHTMLFrameBase*)>;

bool WithFrame(IHTMLFrameBase* frame, const FrameAction& action) {
    return WithFamilyElement<IHTMLFrameBase>(frame, action);
}

FrameAction ReadText(HRESULT (STDMETHODCALLTYPE IHTMLFrameBase::*getter)(BSTR*), CString& out) {
    return [getter, &out](IHTMLFrameBase* frame) { return ReadPageText(frame, getter, out); };
}

// The element's size as laid out on screen; a hidden frame is 0 wide.
FrameAction ReadSize(HRESULT (STDMETHODCALLTYPE IHTMLElement::*getter)(LONG*), CString& out) {
    return [getter, &out](IHTMLFrameBase* frame) {
        IHTMLElement* element = QueryAs<IHTMLElement>(frame, IID_IHTMLElement);
        if (!element)
            return false;
        bool read = ReadPageNumber(element, getter, out);
        element->Release();
        return read;
    };
}

// Visits the objects the control's document embeds, counted from 0, until the visitor
// returns false; false when the enumeration cannot start.
bool WalkEmbeddings(CHtmlCtrl& ctrl, const std::function<bool(IUnknown* object, int position)>& visit) {
    IHTMLDocument2* document = GetDomDocument(ctrl, nullptr);
    IOleContainer* container = QueryAs<IOleContainer>(document, IID_IOleContainer);
    if (document)
        document->Release();
    if (!container)
        return false;
    IEnumUnknown* objects = nullptr;
    bool started = SUCCEEDED(container->EnumObjects(OLECONTF_EMBEDDINGS, &objects)) && objects;
    container->Release();
    if (!started)
        return false;
    IUnknown* next = nullptr;
    ULONG fetched = 0;
    bool more = true;
    for (int position = 0; more && objects->Next(1, &next, &fetched) == S_OK && fetched == 1; ++position) {
        more = visit(next, position);
        next->Release();
    }
    objects->Release();
    return true;
}

}  // namespace

IHTMLFrameBase* CHtmlCtrl::LookupFrameByNumber(int nNumber, IWebBrowser2* pFrame) {
    return static_cast<IHTMLFrameBase*>(FindFamilyElementByNumber(*this, pFrame, IID_IHTMLFrameBase, nNumber));
}
IHTMLFrameBase* CHtmlCtrl::LookupFrameByName(const CString& sName, IWebBrowser2* pFrame) {
    return FindNamedByProperty(*this, pFrame, IID_IHTMLFrameBase, &IHTMLFrameBase::get_name, sName);
}

bool CHtmlCtrl::GetFrameSrcByNumber(int nNumber, CString& sSrc, IWebBrowser2* pFrame) {
    return WithFrame(LookupFrameByNumber(nNumber, pFrame), ReadText(&IHTMLFrameBase::get_src, sSrc));
}
bool CHtmlCtrl::GetFrameSrcByName(const CString& sName, CString& sSrc, IWebBrowser2* pFrame) {
    return WithFrame(LookupFrameByName(sName, pFrame), ReadText(&IHTMLFrameBase::get_src, sSrc));
}
bool CHtmlCtrl::GetFrameNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame) {
    return WithFrame(LookupFrameByNumber(nNumber, pFrame), ReadText(&IHTMLFrameBase::get_name, sName));
}
bool CHtmlCtrl::GetFrameNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame) {
    // A missing name gives -1 and false rather than the caller's value and true.
    return NumberOfNamed(*this, pFrame, IID_IHTMLFrameBase, &IHTMLFrameBase::get_name, sName, nNumber);
}
bool CHtmlCtrl::GetFrameWidthByNumber(int nNumber, CString& sWidth) {
    return WithFrame(LookupFrameByNumber(nNumber), ReadSize(&IHTMLElement::get_offsetWidth, sWidth));
}
bool CHtmlCtrl::GetFrameWidthByName(const CString& sName, CString& sWidth) {
    return WithFrame(LookupFrameByName(sName), ReadSize(&IHTMLElement::get_offsetWidth, sWidth));
}
bool CHtmlCtrl::GetFrameHeightByNumber(int nNumber, CString& sHeight) {
    return WithFrame(LookupFrameByNumber(nNumber), ReadSize(&IHTMLElement::get_offsetHeight, sHeight));
}
bool CHtmlCtrl::GetFrameHeightByName(const CString& sName, CString& sHeight) {
    return WithFrame(LookupFrameByName(sName), ReadSize(&IHTMLElement::get_offsetHeight, sHeight));
}

bool CHtmlCtrl::GetFrameBodyTextByNumber(int nNumber, CString& sText, bool bHtml) {
    // True only when that embedded object is a browser whose body was read: a number
    // past the last frame, or an object that shows no page, is no success.
    bool read = false;
    WalkEmbeddings(*this, [&](IUnknown* object, int position) {
        if (position != nNumber)
            return true;
        if (IWebBrowser2* frame = QueryAs<IWebBrowser2>(object, IID_IWebBrowser2)) {
            read = ReadBodyText(*this, frame, bHtml, sText);
            frame->Release();
        }
        return false;
    });
    return read;
}

bool CHtmlCtrl::ListElementsInFrames(CString& sText) {
    return WalkEmbeddings(*this, [&](IUnknown* object, int) {
        IWebBrowser2* frame = QueryAs<IWebBrowser2>(object, IID_IWebBrowser2);
        if (!frame)
            return true;
        // A frame that shows no document adds nothing, not even the page's head.
        if (IHTMLDocument2* document = GetDomDocument(*this, frame)) {
            document->Release();
            BuildElementsListPage(sText, frame);
        }
        frame->Release();
        return true;
    });
}

IUnknown* CHtmlCtrl::FindElementByNameInFrames(const CString& sName, REFIID iid) {
    IUnknown* found = nullptr;
    LookupElementByNameInFrames(*this, sName, iid, &found);
    return found;
}
bool CHtmlCtrl::HasElementByNameInFrames(const CString& sName, REFIID iid) {
    IUnknown* found = FindElementByNameInFrames(sName, iid);
    if (!found)
        return false;
    found->Release();
    return true;
}
