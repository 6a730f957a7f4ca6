/*
 * Receives a page element's events through a hand-built IDispatch, XDispatch, which sends
 * reference counting and interface queries back to the owning object. It maps event names to ids
 * through a small table and calls the matching member handler with the event's IHTMLEventObj.
 * Every handler goes through LogEvent, which reads the source element's tag, name, type, id and
 * value, and masks the value of password and hidden inputs. LogEvent then appends the line to
 * EventLog.txt in the application folder and cancels bubbling. InvokeEvent is a second way in that
 * also covers the mouse events.
 */
#include "browser/dhtml_event_sink.h"

#include <cstring>
#include <string>

#include "framework/app/based_app.h"
#include "platform/com/api.h"
#include "platform/core/codepage.h"

IMPLEMENT_DYNCREATE(CDHTMLEventSink, CCmdTarget)

namespace {

using Handler = void (CDHTMLEventSink::*)(IHTMLEventObj*);

// The events the sink's automation interface answers, by name and id.
struct DispatchEntry {
    const char16_t* name;
    DISPID id;
    Handler handler;
};
// Only the click, double-click and three key events are listed. Mouse events reach their handlers
// only through InvokeEvent.
const DispatchEntry kDispatchMap[] = {
    {u"HTMLELEMENTEVENTS2_ONCLICK", DISPID_HTMLELEMENTEVENTS2_ONCLICK, &CDHTMLEventSink::OnClick},
    {u"HTMLELEMENTEVENTS2_ONDBLCLICK", DISPID_HTMLELEMENTEVENTS2_ONDBLCLICK, &CDHTMLEventSink::OnDblClick},
    {u"HTMLELEMENTEVENTS2_ONKEYPRESS", DISPID_HTMLELEMENTEVENTS2_ONKEYPRESS, &CDHTMLEventSink::OnKeyPress},
    {u"HTMLELEMENTEVENTS2_ONKEYDOWN", DISPID_HTMLELEMENTEVENTS2_ONKEYDOWN, &CDHTMLEventSink::OnKeyDown},
    {u"HTMLELEMENTEVENTS2_ONKEYUP", DISPID_HTMLELEMENTEVENTS2_ONKEYUP, &CDHTMLEventSink::OnKeyUp},
};

// A null BSTR gives an empty string. The length comes from SysStringLen, not from a terminator
// search.
CString TextOf(BSTR text) {
    if (!text)
        return CString();
    return CString(corvale::text::Utf16ToUtf8(std::u16string_view(text, SysStringLen(text))).c_str());
}

// The caller owns the returned BSTR and must free it with SysFreeString.
BSTR BstrOf(const char* text) {
    std::u16string wide = corvale::text::Utf8ToUtf16(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// Only string attribute values are kept; other types or a failed read give an empty string. The
// name BSTR and the variant are freed on every path.
CString AttributeOf(IHTMLElement* pElement, const char* name) {
    VARIANT value;
    VariantInit(&value);
    BSTR bstrName = BstrOf(name);
    CString text;
    if (SUCCEEDED(pElement->getAttribute(bstrName, 1, &value)) && value.vt == VT_BSTR)
        text = TextOf(value.bstrVal);
    SysFreeString(bstrName);
    VariantClear(&value);
    return text;
}

// The getter is a member pointer, so one helper reads id, tagName and innerText. The BSTR is freed
// whether or not the read succeeded.
CString ReadText(IHTMLElement* pElement, HRESULT (STDMETHODCALLTYPE IHTMLElement::*getter)(BSTR*)) {
    BSTR value = nullptr;
    CString text;
    if (SUCCEEDED((pElement->*getter)(&value)))
        text = TextOf(value);
    SysFreeString(value);
    return text;
}

// Returns an added reference, or null when there is no dispatch or it has no event interface. The
// caller releases it.
IHTMLEventObj* EventObjectOf(IDispatch* pDispatch) {
    IHTMLEventObj* pEvtObj = nullptr;
    if (pDispatch)
        pDispatch->QueryInterface(IID_IHTMLEventObj, reinterpret_cast<void**>(&pEvtObj));
    return pEvtObj;
}

}  // namespace

// The nested interface needs this back pointer so that its calls reach this object.
CDHTMLEventSink::CDHTMLEventSink() { m_xDispatch.m_pThis = this; }

CDHTMLEventSink::~CDHTMLEventSink() = default;

// The object deletes itself, so it must be created on the heap.
void CDHTMLEventSink::OnFinalRelease() { delete this; }

IDispatch* CDHTMLEventSink::GetIDispatch(BOOL bAddRef) {
    if (bAddRef)
        ExternalAddRef();
    return &m_xDispatch;
}

DWORD CDHTMLEventSink::ExternalAddRef() { return ++m_dwRef; }

// The count starts at 1 for the creator. When the last release brings it to 0, the object deletes
// itself.
DWORD CDHTMLEventSink::ExternalRelease() {
    DWORD left = --m_dwRef;
    if (left == 0)
        OnFinalRelease();
    return left;
}

HRESULT CDHTMLEventSink::ExternalQueryInterface(const IID* iid, void** ppvObj) {
    if (!ppvObj)
        return E_POINTER;
    *ppvObj = nullptr;
    // IUnknown, IDispatch and the element-events interface all return the same XDispatch pointer
    // with an added reference.
    if (IsEqualIID(*iid, IID_IUnknown) || IsEqualIID(*iid, IID_IDispatch) ||
        IsEqualIID(*iid, DIID_HTMLElementEvents2)) {
        *ppvObj = &m_xDispatch;
        ExternalAddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

void CDHTMLEventSink::OnClick(IHTMLEventObj* pEvtObj) { LogEvent("OnClick", pEvtObj); }
void CDHTMLEventSink::OnDblClick(IHTMLEventObj* pEvtObj) { LogEvent("OnDblClick", pEvtObj); }
void CDHTMLEventSink::OnMouseOver(IHTMLEventObj* pEvtObj) { LogEvent("OnMouseOver", pEvtObj); }
void CDHTMLEventSink::OnMouseMove(IHTMLEventObj* pEvtObj) { LogEvent("OnMouseMove", pEvtObj); }
void CDHTMLEventSink::OnMouseDown(IHTMLEventObj* pEvtObj) { LogEvent("OnMouseDown", pEvtObj); }
void CDHTMLEventSink::OnMouseUp(IHTMLEventObj* pEvtObj) { LogEvent("OnMouseUp", pEvtObj); }
void CDHTMLEventSink::OnKeyPress(IHTMLEventObj* pEvtObj) { LogEvent("OnKeyPress", pEvtObj); }
void CDHTMLEventSink::OnKeyDown(IHTMLEventObj* pEvtObj) { LogEvent("OnKeyDown", pEvtObj); }
void CDHTMLEventSink::OnKeyUp(IHTMLEventObj* pEvtObj) { LogEvent("OnKeyUp", pEvtObj); }

HRESULT CDHTMLEventSink::InvokeEvent(IDispatch*, DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* pvarEvent,
                                     EXCEPINFO*, UINT*) {
    // The event object is taken only when pvarEvent holds a dispatch. Without one, no handler runs
    // and S_OK is still returned.
    IDispatch* pDispatch = pvarEvent && pvarEvent->vt == VT_DISPATCH ? pvarEvent->pdispVal : nullptr;
    IHTMLEventObj* pEvtObj = EventObjectOf(pDispatch);
    if (!pEvtObj)
        return S_OK;
    switch (dispid) {
    case DISPID_HTMLELEMENTEVENTS2_ONCLICK: OnClick(pEvtObj); break;
    case DISPID_HTMLELEMENTEVENTS2_ONDBLCLICK: OnDblClick(pEvtObj); break;
    case DISPID_HTMLELEMENTEVENTS2_ONKEYDOWN: OnKeyDown(pEvtObj); break;
    case DISPID_HTMLELEMENTEVENTS2_ONKEYPRESS: OnKeyPress(pEvtObj); break;
    case DISPID_HTMLELEMENTEVENTS2_ONKEYUP: OnKeyUp(pEvtObj); break;
    case DISPID_HTMLELEMENTEVENTS2_ONMOUSEDOWN: OnMouseDown(pEvtObj); break;
    case DISPID_HTMLELEMENTEVENTS2_ONMOUSEMOVE: OnMouseMove(pEvtObj); break;
    case DISPID_HTMLELEMENTEVENTS2_ONMOUSEUP: OnMouseUp(pEvtObj); break;
    case DISPID_HTMLELEMENTEVENTS2_ONMOUSEOVER: OnMouseOver(pEvtObj); break;
    default: break;
    }
    pEvtObj->Release();
    return S_OK;
}

// A line looks like "OnClick Event | Element=INPUT;name= q;type= text;id= ;Value= x". Without a
// source element, only the prefix is written. Anchors, matched as exactly "A", also get their
// inner text.
CString CDHTMLEventSink::LogEvent(LPCTSTR lpszEventName, IHTMLEventObj* pEvtObj) {
    CString line = CString(lpszEventName) + " Event | Element=";
    IHTMLElement* pElement = nullptr;
    if (pEvtObj && SUCCEEDED(pEvtObj->get_srcElement(&pElement)) && pElement) {
        CString value = AttributeOf(pElement, "value");
        CString name = AttributeOf(pElement, "name");
        CString type = AttributeOf(pElement, "type");
        CString id = ReadText(pElement, &IHTMLElement::get_id);
        CString tag = ReadText(pElement, &IHTMLElement::get_tagName);
        CString linkPart;
        if (tag == "A")
            linkPart = ";innertext= " + ReadText(pElement, &IHTMLElement::get_innerText);
        // What the user types into a secret field never reaches a file.
        CString lowerType = type;
        lowerType.MakeLower();
        // INPUT is matched case-insensitively, and the type is lowercased first, so "PassWord" is
        // masked too.
        if (tag.CompareNoCase("INPUT") == 0 && (lowerType == "password" || lowerType == "hidden"))
            value = "***";
        line += tag + ";name= " + name + ";type= " + type + ";id= " + id + ";Value= " + value + linkPart;
        pElement->Release();
    }
    // The file is written only when the application is a CBasedApp. The line is returned either
    // way.
    if (auto* pApp = dynamic_cast<CBasedApp*>(AfxGetApp()))
        CBasedApp::AppendToFile(pApp->GetAppFolder() + "EventLog.txt", line + "\n");
    if (pEvtObj)
        pEvtObj->put_cancelBubble(VARIANT_TRUE);
    return line;
}

STDMETHODIMP CDHTMLEventSink::XDispatch::QueryInterface(REFIID riid, void** object) {
    return m_pThis->ExternalQueryInterface(&riid, object);
}
STDMETHODIMP_(ULONG) CDHTMLEventSink::XDispatch::AddRef() { return m_pThis->ExternalAddRef(); }
STDMETHODIMP_(ULONG) CDHTMLEventSink::XDispatch::Release() { return m_pThis->ExternalRelease(); }
// A count of 0 says no type information exists, which matches GetTypeInfo's E_NOTIMPL.
STDMETHODIMP CDHTMLEventSink::XDispatch::GetTypeInfoCount(UINT* count) {
    if (count)
        *count = 0;
    return S_OK;
}
STDMETHODIMP CDHTMLEventSink::XDispatch::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

// Every id is set to unknown first, and only the first name is looked up, by exact match. With
// names "HTMLELEMENTEVENTS2_ONCLICK" and one argument name, ids[0] is filled but
// DISP_E_UNKNOWNNAME is returned.
STDMETHODIMP CDHTMLEventSink::XDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    std::u16string wanted = names[0] ? names[0] : u"";
    for (const DispatchEntry& entry : kDispatchMap) {
        if (wanted == entry.name) {
            ids[0] = entry.id;
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

// The id must be in the table and the call must carry exactly one dispatch argument. If that
// argument has no event interface, the handler still runs with null. Mouse-event ids give
// DISP_E_MEMBERNOTFOUND here.
STDMETHODIMP CDHTMLEventSink::XDispatch::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                                EXCEPINFO*, UINT*) {
    for (const DispatchEntry& entry : kDispatchMap) {
        if (entry.id != id)
            continue;
        if (!params || params->cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        VARIANT& arg = params->rgvarg[0];
        if (arg.vt != VT_DISPATCH)
            return DISP_E_TYPEMISMATCH;
        IHTMLEventObj* pEvtObj = EventObjectOf(arg.pdispVal);
        (m_pThis->*entry.handler)(pEvtObj);
        if (pEvtObj)
            pEvtObj->Release();
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}
