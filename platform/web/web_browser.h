// The web browser control as its container sees it: navigation through IWebBrowser2
// and the navigation events it fires to whoever advised an event sink.
#pragma once

#include "platform/com/ole_control.h"

// {8856F961-340A-11D0-A96B-00C04FD705A2}
extern const CLSID CLSID_WebBrowser;
// {D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}
extern const IID IID_IWebBrowser2;
// {34A715A0-6587-11D0-924A-0020AFC7AC4D}
extern const IID IID_IWebBrowserEvents2;
// {B196B284-BAB4-101A-B69C-00AA00341D07}
extern const IID IID_IWebBrowserEventSource;

typedef enum tagREADYSTATE {
    READYSTATE_UNINITIALIZED = 0,
    READYSTATE_LOADING = 1,
    READYSTATE_LOADED = 2,
    READYSTATE_INTERACTIVE = 3,
    READYSTATE_COMPLETE = 4
} READYSTATE;

// Navigation failures the browser reports through NavigateError.
#define INET_E_RESOURCE_NOT_FOUND ((HRESULT)0x800C0005L)
#define INET_E_UNKNOWN_PROTOCOL ((HRESULT)0x800C000DL)
#define INET_E_DOWNLOAD_FAILURE ((HRESULT)0x800C0008L)

interface IWebBrowser2 : public IUnknown {
    STDMETHOD(Navigate)(BSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData, VARIANT* headers) PURE;
    STDMETHOD(Navigate2)(VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData, VARIANT* headers) PURE;
    STDMETHOD(get_LocationURL)(BSTR* url) PURE;
    STDMETHOD(get_Busy)(VARIANT_BOOL* busy) PURE;
    STDMETHOD(get_ReadyState)(READYSTATE* state) PURE;
    STDMETHOD(Stop)() PURE;
    STDMETHOD(Refresh)() PURE;
    // The page's document object; none until the document object model exists.
    STDMETHOD(get_Document)(IDispatch** document) PURE;

protected:
    ~IWebBrowser2() = default;
};
typedef IWebBrowser2* LPWEBBROWSER2;

// The browser's events, in the order a navigation fires them.
interface IWebBrowserEvents2 : public IUnknown {
    STDMETHOD_(void, BeforeNavigate2)(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, const BYTE* postData,
                                      DWORD postLength, LPCTSTR headers, BOOL* cancel) PURE;
    STDMETHOD_(void, NavigateComplete2)(LPCTSTR url) PURE;
    STDMETHOD_(void, DownloadComplete)() PURE;
    STDMETHOD_(void, DocumentComplete)(LPCTSTR url) PURE;
    STDMETHOD_(void, NavigateError)(LPCTSTR url, LPCTSTR targetFrame, DWORD status, BOOL* cancel) PURE;
    STDMETHOD_(void, StatusTextChange)(LPCTSTR text) PURE;
    STDMETHOD_(void, NewWindow2)(IDispatch** newBrowser, BOOL* cancel) PURE;

protected:
    ~IWebBrowserEvents2() = default;
};

// Connects one event sink to the browser (a second Advise replaces the first).
interface IWebBrowserEventSource : public IUnknown {
    STDMETHOD(Advise)(IWebBrowserEvents2* sink) PURE;
    STDMETHOD(Unadvise)() PURE;

protected:
    ~IWebBrowserEventSource() = default;
};

namespace corvale::web {

// Makes CLSID_WebBrowser creatable (CoCreateInstance); calling it again does nothing.
void RegisterWebBrowserClass();

}  // namespace corvale::web
