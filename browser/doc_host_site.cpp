/*
 * Hosts the embedded browser control in MFC. CDocHostOccManager creates one CDocHostSite for each
 * control. Each site answers the doc-host UI, show-UI, authentication, command-target and
 * service-provider interfaces through nested objects, and forwards the UI calls to a
 * CHtml_Host_Handlers, with context menus going to that handler's control. Manager and sites point
 * at each other: a site leaves the manager's set when destroyed, and a destroyed manager clears
 * each site's back pointer. While a site has no handler, it answers with fixed fallbacks instead.
 */
#include "browser/doc_host_site.h"

#include <cstring>

#include "browser/html_ctrl.h"
#include "platform/com/api.h"
#include "platform/core/codepage.h"
#include "platform/user/message_box.h"

// --- the handler ------------------------------------------------------------------

HRESULT CHtml_Host_Handlers::OnDocWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT CHtml_Host_Handlers::EnableModeless(BOOL) { return E_NOTIMPL; }
// The output is cleared so no filtered object is handed back.
HRESULT CHtml_Host_Handlers::FilterDataObject(IDataObject*, IDataObject** ppDORet) {
    if (ppDORet)
        *ppDORet = nullptr;
    return E_NOTIMPL;
}
HRESULT CHtml_Host_Handlers::OnFrameWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT CHtml_Host_Handlers::GetDropTarget(IDropTarget*, IDropTarget**) { return E_NOTIMPL; }
HRESULT CHtml_Host_Handlers::GetExternal(IDispatch** ppDispatch) {
    if (ppDispatch)
        *ppDispatch = nullptr;
    return E_NOTIMPL;
}

// The flags are rebuilt on each call. With scroll bars off and the 3-D border on, they become
// THEME | SCROLL_NO.
HRESULT CHtml_Host_Handlers::GetHostInfo(DOCHOSTUIINFO* pInfo) {
    if (!pInfo)
        return E_POINTER;
    pInfo->dwFlags = DOCHOSTUIFLAG_THEME;
    if (!m_bScrollBars)
        pInfo->dwFlags |= DOCHOSTUIFLAG_SCROLL_NO;
    if (!m_b3DBorder)
        pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER;
    pInfo->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

// The key, with its terminator, is copied into task-allocator memory that the caller frees with
// CoTaskMemFree.
HRESULT CHtml_Host_Handlers::GetOptionKeyPath(LPOLESTR* pchKey, DWORD) {
    if (!pchKey)
        return E_INVALIDARG;
    static const OLECHAR kKey[] = u"Software\\CHtmlDialog";
    *pchKey = static_cast<LPOLESTR>(CoTaskMemAlloc(sizeof(kKey)));
    if (!*pchKey)
        return E_OUTOFMEMORY;
    std::memcpy(*pchKey, kKey, sizeof(kKey));
    return S_OK;
}

HRESULT CHtml_Host_Handlers::HideUI() { return S_OK; }
HRESULT CHtml_Host_Handlers::ResizeBorder(LPCRECT, IUnknown*, BOOL) { return E_NOTIMPL; }
// S_FALSE leaves the menu to the browser's own handling. Ahead of this handler, the site sends
// menus to the control.
HRESULT CHtml_Host_Handlers::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_FALSE; }
HRESULT CHtml_Host_Handlers::ShowUI(DWORD, IUnknown*, IUnknown*, IUnknown*, IUnknown*) { return E_NOTIMPL; }
// S_FALSE reports the key as not handled, so the browser processes it.
HRESULT CHtml_Host_Handlers::TranslateAccelerator(LPMSG, const GUID*, DWORD) { return S_FALSE; }
HRESULT CHtml_Host_Handlers::TranslateUrl(DWORD, OLECHAR*, OLECHAR**) { return E_NOTIMPL; }
HRESULT CHtml_Host_Handlers::UpdateUI() { return S_OK; }
HRESULT CHtml_Host_Handlers::ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch*) { return E_NOTIMPL; }

HRESULT CHtml_Host_Handlers::ShowMessage(HWND, LPOLESTR lpstrText, LPOLESTR, DWORD dwType, LPOLESTR, DWORD,
                                         LRESULT* plResult) {
    // The browser's own caption is not shown: every page message looks the same.
    int answer = MessageBoxW(nullptr, lpstrText ? lpstrText : u"", u"Caption", dwType);
    // The button the user chose is passed back when the browser asks for it.
    if (plResult)
        *plResult = answer;
    return S_OK;
}

// --- the site ---------------------------------------------------------------------

CString CDocHostSite::m_sUserName;
// The credentials are static, so every site answers with the same pair.
CString CDocHostSite::m_sPassword;

// Each nested interface gets a back pointer before the site can be queried.
CDocHostSite::CDocHostSite(COleControlContainer* pCtrlCont, CDocHostOccManager* pManager,
                           CHtml_Host_Handlers* pHandler)
    : COleControlSite(pCtrlCont), m_pHandler(pHandler), m_pManager(pManager) {
    m_xServiceProvider.m_pThis = this;
    m_xAuthenticate.m_pThis = this;
    m_xOleCommandTarget.m_pThis = this;
    m_xDocHostShowUI.m_pThis = this;
    m_xDocHostUIHandler.m_pThis = this;
}

// The site leaves the manager's set unless the manager has already been destroyed and cleared this
// pointer.
CDocHostSite::~CDocHostSite() {
    if (m_pManager)
        m_pManager->ForgetSite(this);
}

// These five interfaces are answered here before the base class's map is tried.
LPUNKNOWN CDocHostSite::GetInterfaceFromMap(REFIID iid) {
    if (IsEqualIID(iid, IID_IDocHostShowUI))
        return &m_xDocHostShowUI;
    if (IsEqualIID(iid, IID_IDocHostUIHandler))
        return &m_xDocHostUIHandler;
    if (IsEqualIID(iid, IID_IAuthenticate))
        return &m_xAuthenticate;
    if (IsEqualIID(iid, IID_IOleCommandTarget))
        return &m_xOleCommandTarget;
    if (IsEqualIID(iid, IID_IServiceProvider))
        return &m_xServiceProvider;
    return COleControlSite::GetInterfaceFromMap(iid);
}

// No service is offered. The output is nulled and E_NOINTERFACE returned.
STDMETHODIMP CDocHostSite::XServiceProvider::QueryService(REFGUID, REFIID, void** object) {
    if (object)
        *object = nullptr;
    return E_NOINTERFACE;
}

namespace {

// Converts UTF-8 to UTF-16 with a terminator; "ab" becomes 3 WCHARs, 6 bytes. The memory comes
// from the task allocator and belongs to the caller. The result is null if allocation fails.
LPWSTR TaskCopyOf(const CString& text) {
    std::u16string wide = corvale::text::Utf8ToUtf16(static_cast<LPCTSTR>(text));
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(WCHAR)));
    if (copy) {
        std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(WCHAR));
    }
    return copy;
}

}  // namespace

// S_OK is returned even when both strings are empty or could not be allocated.
STDMETHODIMP CDocHostSite::XAuthenticate::Authenticate(HWND* window, LPWSTR* userName, LPWSTR* password) {
    if (window)
        *window = nullptr;
    if (userName)
        *userName = TaskCopyOf(m_sUserName);
    if (password)
        *password = TaskCopyOf(m_sPassword);
    return S_OK;
}

// Every command query and execution is refused.
STDMETHODIMP CDocHostSite::XOleCommandTarget::QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) {
    return OLECMDERR_E_NOTSUPPORTED;
}
STDMETHODIMP CDocHostSite::XOleCommandTarget::Exec(const GUID*, DWORD, DWORD, VARIANT*, VARIANT*) {
    return OLECMDERR_E_NOTSUPPORTED;
}

STDMETHODIMP CDocHostSite::XDocHostShowUI::ShowMessage(HWND window, LPOLESTR text, LPOLESTR caption, DWORD type,
                                                       LPOLESTR helpFile, DWORD helpContext, LRESULT* result) {
    // With no handler, S_FALSE is returned.
    if (!m_pThis->m_pHandler)
        return S_FALSE;
    return m_pThis->m_pHandler->ShowMessage(window, text, caption, type, helpFile, helpContext, result);
}
STDMETHODIMP CDocHostSite::XDocHostShowUI::ShowHelp(HWND window, LPOLESTR helpFile, UINT command, DWORD data,
                                                    POINT point, IDispatch* hit) {
    if (!m_pThis->m_pHandler)
        return E_NOTIMPL;
    return m_pThis->m_pHandler->ShowHelp(window, helpFile, command, data, point, hit);
}

// A site whose handler went away answers as a host without an opinion would.
#define FORWARD_TO_HANDLER(call, fallback)    \
    CHtml_Host_Handlers* h = m_pThis->m_pHandler; \
    return h ? h->call : (fallback)

// Menus go to the handler's control, not to the handler. A missing handler or control gives
// S_FALSE.
STDMETHODIMP CDocHostSite::XDocHostUIHandler::ShowContextMenu(DWORD id, POINT* point, IUnknown* commandTarget,
                                                              IDispatch* element) {
    CHtml_Host_Handlers* h = m_pThis->m_pHandler;
    if (!h || !h->m_pCtrl)
        return S_FALSE;
    return h->m_pCtrl->OnShowContextMenu(id, point, commandTarget, element);
}
STDMETHODIMP CDocHostSite::XDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* info) {
    FORWARD_TO_HANDLER(GetHostInfo(info), E_NOTIMPL);
}
STDMETHODIMP CDocHostSite::XDocHostUIHandler::ShowUI(DWORD id, IUnknown* activeObject, IUnknown* commandTarget,
                                                     IUnknown* frame, IUnknown* document) {
    FORWARD_TO_HANDLER(ShowUI(id, activeObject, commandTarget, frame, document), E_NOTIMPL);
}
// Without a handler, hiding and updating still report success.
STDMETHODIMP CDocHostSite::XDocHostUIHandler::HideUI() { FORWARD_TO_HANDLER(HideUI(), S_OK); }
STDMETHODIMP CDocHostSite::XDocHostUIHandler::UpdateUI() { FORWARD_TO_HANDLER(UpdateUI(), S_OK); }
STDMETHODIMP CDocHostSite::XDocHostUIHandler::EnableModeless(BOOL enable) {
    FORWARD_TO_HANDLER(EnableModeless(enable), E_NOTIMPL);
}
STDMETHODIMP CDocHostSite::XDocHostUIHandler::OnDocWindowActivate(BOOL activate) {
    FORWARD_TO_HANDLER(OnDocWindowActivate(activate), E_NOTIMPL);
}
STDMETHODIMP CDocHostSite::XDocHostUIHandler::OnFrameWindowActivate(BOOL activate) {
    FORWARD_TO_HANDLER(OnFrameWindowActivate(activate), E_NOTIMPL);
}
STDMETHODIMP CDocHostSite::XDocHostUIHandler::ResizeBorder(LPCRECT border, IUnknown* window, BOOL frameWindow) {
    FORWARD_TO_HANDLER(ResizeBorder(border, window, frameWindow), E_NOTIMPL);
}
STDMETHODIMP CDocHostSite::XDocHostUIHandler::TranslateAccelerator(LPMSG message, const GUID* group, DWORD command) {
    // Without a handler, the key is reported as not handled.
    FORWARD_TO_HANDLER(TranslateAccelerator(message, group, command), S_FALSE);
}
STDMETHODIMP CDocHostSite::XDocHostUIHandler::GetOptionKeyPath(LPOLESTR* key, DWORD reserved) {
    FORWARD_TO_HANDLER(GetOptionKeyPath(key, reserved), E_NOTIMPL);
}
STDMETHODIMP CDocHostSite::XDocHostUIHandler::GetDropTarget(IDropTarget* dropTarget, IDropTarget** replacement) {
    FORWARD_TO_HANDLER(GetDropTarget(dropTarget, replacement), E_NOTIMPL);
}
STDMETHODIMP CDocHostSite::XDocHostUIHandler::GetExternal(IDispatch** external) {
    FORWARD_TO_HANDLER(GetExternal(external), E_NOTIMPL);
}
STDMETHODIMP CDocHostSite::XDocHostUIHandler::TranslateUrl(DWORD translate, OLECHAR* urlIn, OLECHAR** urlOut) {
    FORWARD_TO_HANDLER(TranslateUrl(translate, urlIn, urlOut), E_NOTIMPL);
}
STDMETHODIMP CDocHostSite::XDocHostUIHandler::FilterDataObject(IDataObject* dataObject, IDataObject** filtered) {
    FORWARD_TO_HANDLER(FilterDataObject(dataObject, filtered), E_NOTIMPL);
}
#undef FORWARD_TO_HANDLER

// --- the manager ------------------------------------------------------------------

CDocHostOccManager::~CDocHostOccManager() {
    // Clearing the back pointers keeps sites that outlive the manager from calling ForgetSite on
    // it.
    for (CDocHostSite* pSite : m_sites)
        pSite->m_pManager = nullptr;
    // If this manager is still registered, the application's control container is switched back to
    // MFC's default manager.
    if (AfxGetOccManager() == this)
        AfxEnableControlContainer();
}

COleControlSite* CDocHostOccManager::CreateSite(COleControlContainer* pCtrlCont) {
    // The site takes the manager's current handler. The set tracks it for SetHandler and the
    // destructor, and m_pLastSite records the newest site.
    auto* pSite = new CDocHostSite(pCtrlCont, this, m_pHandler);
    m_sites.insert(pSite);
    m_pLastSite = pSite;
    return pSite;
}

// Only sites holding the current handler are moved to the new one. A site given another handler
// keeps it.
void CDocHostOccManager::SetHandler(CHtml_Host_Handlers* pHandler) {
    // Sites bound to the old handler must not call it once it is gone.
    for (CDocHostSite* pSite : m_sites)
        if (pSite->m_pHandler == m_pHandler)
            pSite->m_pHandler = pHandler;
    m_pHandler = pHandler;
}
