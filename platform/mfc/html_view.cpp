/*
 * Hosts a web browser control as the one child filling a view that has no dialog template, and
 * relays the browser's events to overridable handlers. Create makes the view window, then the
 * browser control over the whole client area, then takes its IWebBrowser2 interface and advises
 * the nested XBrowserEvents object to the browser's event source; each failure undoes what was
 * made before it. Every browser call checks m_pBrowserApp first, so after ReleaseBrowser, run from
 * OnDestroy or the destructor, these calls do nothing or return empty defaults. The event object
 * reaches its view through m_pThis, set in the constructor.
 */
#include "platform/mfc/html_view.h"

#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/variant.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/document.h"
#include "platform/web/blank_browser.h"

IMPLEMENT_DYNCREATE(CHtmlView, CFormView)

BEGIN_MESSAGE_MAP(CHtmlView, CFormView)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CHtmlView::CHtmlView() : CFormView(static_cast<LPCTSTR>(nullptr)) { m_xBrowserEvents.m_pThis = this; }

// OnDestroy has usually released the browser already; ReleaseBrowser's null check makes this
// second call do nothing.
CHtmlView::~CHtmlView() { ReleaseBrowser(); }

// WS_CLIPCHILDREN is added so that painting the view does not draw over the browser child.
BOOL CHtmlView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, void* pContext) {
    // The view has no template: its whole client area is the browser's.
    if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle | WS_CLIPCHILDREN, rect, pParentWnd, nID, pContext))
        return FALSE;
    corvale::web::RegisterWebBrowserClass();
    // The control container is enabled only when no manager exists yet, so creating a second view
    // does not enable it again.
    if (!AfxGetOccManager())
        AfxEnableControlContainer();
    CRect client;
    GetClientRect(&client);
    // The control starts at the client rectangle just measured; OnSize keeps it at the full client
    // size afterwards.
    if (!m_wndBrowser.CreateControl(CLSID_WebBrowser, lpszWindowName, WS_VISIBLE | WS_CHILD, client, this,
                                    AFX_IDW_PANE_FIRST)) {
        // The view window made above is destroyed, so a FALSE return leaves no window behind.
        DestroyWindow();
        return FALSE;
    }
    LPUNKNOWN lpUnk = m_wndBrowser.GetControlUnknown();
    if (!lpUnk || FAILED(lpUnk->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&m_pBrowserApp)))) {
        // Reset to null so that the null checks in every other method see no browser; the browser
        // window goes before the view window.
        m_pBrowserApp = nullptr;
        m_wndBrowser.DestroyWindow();
        DestroyWindow();
        return FALSE;
    }
    IWebBrowserEventSource* pSource = nullptr;
    // Events are optional: without an event source Create still succeeds, and no handler is ever
    // called.
    if (SUCCEEDED(lpUnk->QueryInterface(IID_IWebBrowserEventSource, reinterpret_cast<void**>(&pSource)))) {
        pSource->Advise(&m_xBrowserEvents);
        // Only the local reference is dropped; ReleaseBrowser queries the source again to call
        // Unadvise.
        pSource->Release();
    }
    return TRUE;
}

void CHtmlView::ReleaseBrowser() {
    if (!m_pBrowserApp)
        return;
    IWebBrowserEventSource* pSource = nullptr;
    if (SUCCEEDED(m_pBrowserApp->QueryInterface(IID_IWebBrowserEventSource, reinterpret_cast<void**>(&pSource)))) {
        // Unadvise comes before the browser is released, so no event reaches a view that is being
        // torn down.
        pSource->Unadvise();
        pSource->Release();
    }
    m_pBrowserApp->Release();
    m_pBrowserApp = nullptr;
}

void CHtmlView::OnDestroy() {
    ReleaseBrowser();
    CFormView::OnDestroy();
}

void CHtmlView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    // OnSize can run before the browser window exists, as between making the view and the control
    // in Create, so the move is skipped then.
    if (m_wndBrowser.m_hWnd)
        m_wndBrowser.MoveWindow(0, 0, cx, cy);
}

// Nothing is drawn because the browser child covers the whole client area.
void CHtmlView::OnDraw(CDC*) {}

void CHtmlView::NavigateInternal(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                                 LPVOID, DWORD) {
    if (!m_pBrowserApp)
        return;
    VARIANT url, flags, target, headers;
    VariantInit(&url);
    url.vt = VT_BSTR;
    // A null URL is sent as an empty string rather than a null BSTR.
    url.bstrVal = corvale::web::BstrOfText(lpszURL ? lpszURL : "");
    VariantInit(&flags);
    flags.vt = VT_I4;
    flags.lVal = static_cast<LONG>(dwFlags);
    VariantInit(&target);
    // A null target or header string leaves its VARIANT empty, and VariantClear on an empty
    // VARIANT frees nothing.
    if (lpszTargetFrameName) {
        target.vt = VT_BSTR;
        target.bstrVal = corvale::web::BstrOfText(lpszTargetFrameName);
    }
    VariantInit(&headers);
    if (lpszHeaders) {
        headers.vt = VT_BSTR;
        headers.bstrVal = corvale::web::BstrOfText(lpszHeaders);
    }
    // Post data is always passed as null here.
    m_pBrowserApp->Navigate2(&url, &flags, &target, nullptr, &headers);
    // The flags VARIANT holds no allocation, so only the three that may hold BSTRs are cleared.
    VariantClear(&url);
    VariantClear(&target);
    VariantClear(&headers);
}

void CHtmlView::Navigate(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                         LPVOID lpvPostData, DWORD dwPostDataLen) {
    NavigateInternal(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders, lpvPostData, dwPostDataLen);
}

void CHtmlView::Navigate2(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                          LPVOID lpvPostData, DWORD dwPostDataLen) {
    // Navigate and Navigate2 take the same path and behave alike.
    NavigateInternal(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders, lpvPostData, dwPostDataLen);
}

CString CHtmlView::GetLocationURL() const {
    if (!m_pBrowserApp)
        return CString();
    BSTR url = nullptr;
    m_pBrowserApp->get_LocationURL(&url);
    CString result(corvale::web::TextOfBstr(url).c_str());
    // SysFreeString accepts null, so a failed get, which leaves url null, frees nothing.
    SysFreeString(url);
    return result;
}

BOOL CHtmlView::GetBusy() const {
    // Starting at VARIANT_FALSE makes the answer FALSE when there is no browser or the call fails;
    // GetReadyState likewise defaults to READYSTATE_UNINITIALIZED.
    VARIANT_BOOL busy = VARIANT_FALSE;
    if (m_pBrowserApp)
        m_pBrowserApp->get_Busy(&busy);
    return busy != VARIANT_FALSE;
}

READYSTATE CHtmlView::GetReadyState() const {
    READYSTATE state = READYSTATE_UNINITIALIZED;
    if (m_pBrowserApp)
        m_pBrowserApp->get_ReadyState(&state);
    return state;
}

void CHtmlView::Stop() {
    if (m_pBrowserApp)
        m_pBrowserApp->Stop();
}

void CHtmlView::Refresh() {
    if (m_pBrowserApp)
        m_pBrowserApp->Refresh();
}

LPDISPATCH CHtmlView::GetHtmlDocument() const {
    IDispatch* document = nullptr;
    if (m_pBrowserApp)
        m_pBrowserApp->get_Document(&document);
    // As with any COM out parameter, the caller owns the returned reference and must Release it.
    return document;
}

// The default handlers do nothing and leave any cancel flag as the browser set it.
void CHtmlView::OnBeforeNavigate2(LPCTSTR, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL*) {}
void CHtmlView::OnNavigateComplete2(LPCTSTR) {}
void CHtmlView::OnDocumentComplete(LPCTSTR) {}
void CHtmlView::OnNavigateError(LPCTSTR, LPCTSTR, DWORD, BOOL*) {}
void CHtmlView::OnStatusTextChange(LPCTSTR) {}
void CHtmlView::OnDownloadComplete() {}
void CHtmlView::OnNewWindow2(LPDISPATCH*, BOOL*) {}
HRESULT CHtmlView::OnShowContextMenu(DWORD, LPPOINT, LPUNKNOWN, LPDISPATCH) { return S_FALSE; }

STDMETHODIMP CHtmlView::XBrowserEvents::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Both interfaces are answered with the same object; AddRef and Release return fixed counts,
    // so no reference counting takes place.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IWebBrowserEvents2)) {
        *object = this;
        return S_OK;
    }
    return E_NOINTERFACE;
}

STDMETHODIMP_(void) CHtmlView::XBrowserEvents::BeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR targetFrame,
                                                               const BYTE* postData, DWORD postLength,
                                                               LPCTSTR headers, BOOL* cancel) {
    // The bytes are copied because the handler takes a modifiable CByteArray; with null data or
    // zero length it stays empty, and a length of 3 copies postData[0] to postData[2].
    CByteArray posted;
    if (postData && postLength) {
        posted.SetSize(static_cast<INT_PTR>(postLength));
        for (DWORD i = 0; i < postLength; ++i)
            posted[static_cast<INT_PTR>(i)] = postData[i];
    }
    // cancel is passed through unchanged so that an override can set it to stop the navigation.
    m_pThis->OnBeforeNavigate2(url, flags, targetFrame, posted, headers, cancel);
}
STDMETHODIMP_(void) CHtmlView::XBrowserEvents::NavigateComplete2(LPCTSTR url) { m_pThis->OnNavigateComplete2(url); }
STDMETHODIMP_(void) CHtmlView::XBrowserEvents::DownloadComplete() { m_pThis->OnDownloadComplete(); }
STDMETHODIMP_(void) CHtmlView::XBrowserEvents::DocumentComplete(LPCTSTR url) { m_pThis->OnDocumentComplete(url); }
STDMETHODIMP_(void) CHtmlView::XBrowserEvents::NavigateError(LPCTSTR url, LPCTSTR targetFrame, DWORD status,
                                                             BOOL* cancel) {
    m_pThis->OnNavigateError(url, targetFrame, status, cancel);
}
STDMETHODIMP_(void) CHtmlView::XBrowserEvents::StatusTextChange(LPCTSTR text) { m_pThis->OnStatusTextChange(text); }
STDMETHODIMP_(void) CHtmlView::XBrowserEvents::NewWindow2(IDispatch** newBrowser, BOOL* cancel) {
    m_pThis->OnNewWindow2(newBrowser, cancel);
}
