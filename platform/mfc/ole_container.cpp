/*
 * Hosts controls made by class id inside a window. CWnd::CreateControl gets the parent's
 * container, making one through the occupant manager the first time. The container takes a site
 * from the parent's CreateControlSite, or else from the manager. The site creates the COM object,
 * gives it its client site and activates it in place as a child window, which the caller's CWnd
 * then subclasses. Sites are counted through ExternalAddRef and ExternalRelease; the container
 * keeps each site's first reference in m_sites and drops it in its destructor. The manager is
 * module-wide and stays null until AfxEnableControlContainer runs, so creating a control before
 * that fails.
 */
#include "platform/mfc/ole_container.h"

#include "platform/com/class_registry.h"
#include "platform/com/guid.h"
#include "platform/mfc/afx_helpers.h"

namespace {

// The manager in use; every creation path below checks it for null.
COccManager* g_pOccManager = nullptr;

// Built on the first call and kept until the module unloads, so enabling with no manager of one's
// own needs no global object.
COccManager& DefaultOccManager() {
    static COccManager manager;
    return manager;
}

}  // namespace

// A null argument selects the built-in manager; any other pointer is used as given and is not
// owned here, so it must outlive every later creation.
void AfxEnableControlContainer(COccManager* pOccManager) {
    g_pOccManager = pOccManager ? pOccManager : &DefaultOccManager();
}

COccManager* AfxGetOccManager() { return g_pOccManager; }

COccManager::~COccManager() = default;

// A new site starts with one external reference (m_dwRef is 1), which the container that asked for
// it takes over.
COleControlSite* COccManager::CreateSite(COleControlContainer* pCtrlCont) { return new COleControlSite(pCtrlCont); }

COleControlContainer* COccManager::CreateContainer(CWnd* pWnd) { return new COleControlContainer(pWnd); }

// --- the site -------------------------------------------------------------------

COleControlSite::COleControlSite(COleControlContainer* pCtrlCont) : m_pCtrlCont(pCtrlCont) {
    // The nested interfaces forward their IUnknown members and their work through this back
    // pointer.
    m_xOleClientSite.m_pThis = this;
    m_xAmbientProps.m_pThis = this;
}

COleControlSite::~COleControlSite() {
    // ReleaseControl also clears m_hWnd. The window object is unhooked only if it still points at
    // this site, so a window already moved to another site keeps its pointer.
    ReleaseControl();
    if (m_pWndCtrl && m_pWndCtrl->m_pCtrlSite == this)
        m_pWndCtrl->m_pCtrlSite = nullptr;
}

HRESULT COleControlSite::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle,
                                       const RECT& rect, UINT nID) {
    // The control's window is made as a child of the container's window, so that window must
    // exist.
    if (!m_pCtrlCont || !m_pCtrlCont->m_pWnd || !m_pCtrlCont->m_pWnd->m_hWnd)
        return E_UNEXPECTED;
    // m_pObject holds one reference from here on; each failure below goes through ReleaseControl
    // so no half-made control stays held.
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&m_pObject));
    if (FAILED(hr))
        return hr;
    hr = m_pObject->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&m_pOleObject));
    if (FAILED(hr)) {
        ReleaseControl();
        return hr;
    }
    m_nID = nID;
    // The client site is set before in-place activation so the control can ask for its container
    // window and ambient properties while it makes its window.
    m_pOleObject->SetClientSite(&m_xOleClientSite);
    HWND hWnd = nullptr;
    hr = m_pOleObject->InPlaceActivate(m_pCtrlCont->m_pWnd->m_hWnd, &rect, nID, dwStyle, lpszWindowName, &hWnd);
    // A success code with no window still counts as failure and is reported as E_FAIL.
    if (FAILED(hr) || !hWnd) {
        ReleaseControl();
        return FAILED(hr) ? hr : E_FAIL;
    }
    m_hWnd = hWnd;
    if (pWndCtrl) {
        m_pWndCtrl = pWndCtrl;
        // Subclassing sends the control window's messages to pWndCtrl; m_pCtrlSite lets that
        // window reach its COM object through GetControlUnknown.
        pWndCtrl->SubclassWindow(hWnd);
        pWndCtrl->m_pCtrlSite = this;
    }
    return S_OK;
}

void COleControlSite::ReleaseControl() {
    if (m_pOleObject) {
        // Each field is cleared before Close and Release, so a call that comes back in during them
        // finds nothing left to release.
        LPOLEOBJECT pOleObject = m_pOleObject;
        m_pOleObject = nullptr;
        pOleObject->Close();
        pOleObject->Release();
    }
    if (m_pObject) {
        LPUNKNOWN pObject = m_pObject;
        m_pObject = nullptr;
        pObject->Release();
    }
    m_hWnd = nullptr;
}

DWORD COleControlSite::ExternalAddRef() { return ++m_dwRef; }

// At zero the destructor runs and closes the control; the site must not be touched after its last
// release.
DWORD COleControlSite::ExternalRelease() {
    DWORD left = --m_dwRef;
    if (left == 0)
        delete this;
    return left;
}

HRESULT COleControlSite::ExternalQueryInterface(const IID* iid, void** ppvObj) {
    if (!ppvObj)
        return E_POINTER;
    *ppvObj = nullptr;
    // The map lookup adds no reference; the single ExternalAddRef below covers whichever interface
    // was found, since all of them share one count.
    LPUNKNOWN found = iid ? GetInterfaceFromMap(*iid) : nullptr;
    if (!found)
        return E_NOINTERFACE;
    *ppvObj = found;
    ExternalAddRef();
    return S_OK;
}

LPUNKNOWN COleControlSite::GetInterfaceFromMap(REFIID iid) {
    // IUnknown answers with the client site, so a QueryInterface for IUnknown through either
    // interface gives the same pointer, the site's identity.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite))
        return &m_xOleClientSite;
    if (IsEqualIID(iid, IID_IDispatch))
        return &m_xAmbientProps;
    return nullptr;
}

STDMETHODIMP COleControlSite::XOleClientSite::QueryInterface(REFIID riid, void** object) {
    return m_pThis->ExternalQueryInterface(&riid, object);
}
STDMETHODIMP_(ULONG) COleControlSite::XOleClientSite::AddRef() { return m_pThis->ExternalAddRef(); }
STDMETHODIMP_(ULONG) COleControlSite::XOleClientSite::Release() { return m_pThis->ExternalRelease(); }
STDMETHODIMP COleControlSite::XOleClientSite::GetContainerWindow(HWND* window) {
    if (!window)
        return E_POINTER;
    *window = m_pThis->m_pCtrlCont && m_pThis->m_pCtrlCont->m_pWnd ? m_pThis->m_pCtrlCont->m_pWnd->m_hWnd : nullptr;
    return S_OK;
}

STDMETHODIMP COleControlSite::XAmbientProps::QueryInterface(REFIID riid, void** object) {
    return m_pThis->ExternalQueryInterface(&riid, object);
}
STDMETHODIMP_(ULONG) COleControlSite::XAmbientProps::AddRef() { return m_pThis->ExternalAddRef(); }
STDMETHODIMP_(ULONG) COleControlSite::XAmbientProps::Release() { return m_pThis->ExternalRelease(); }
STDMETHODIMP COleControlSite::XAmbientProps::GetTypeInfoCount(UINT* count) {
    if (count)
        *count = 0;
    return S_OK;
}
STDMETHODIMP COleControlSite::XAmbientProps::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
STDMETHODIMP COleControlSite::XAmbientProps::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}
STDMETHODIMP COleControlSite::XAmbientProps::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                                    EXCEPINFO*, UINT*) {
    if (!result)
        return E_POINTER;
    // The result is cleared first, so a property the window does not answer leaves an empty
    // VARIANT along with DISP_E_MEMBERNOTFOUND.
    VariantInit(result);
    CWnd* pWnd = m_pThis->m_pCtrlCont ? m_pThis->m_pCtrlCont->m_pWnd : nullptr;
    if (pWnd && pWnd->OnAmbientProperty(m_pThis, id, result))
        return S_OK;
    return DISP_E_MEMBERNOTFOUND;
}

// --- the container --------------------------------------------------------------

COleControlContainer::COleControlContainer(CWnd* pWnd) : m_pWnd(pWnd) {}

COleControlContainer::~COleControlContainer() {
    std::vector<COleControlSite*> sites;
    // The list is swapped out before any release, so code reached during a release sees an empty
    // m_sites.
    sites.swap(m_sites);
    for (COleControlSite* pSite : sites) {
        pSite->ReleaseControl();
        // The back pointer is cleared before the release, so a site still held by other references
        // cannot reach this container after it is gone.
        pSite->m_pCtrlCont = nullptr;
        pSite->ExternalRelease();
    }
}

BOOL COleControlContainer::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle,
                                         const RECT& rect, UINT nID, COleControlSite** ppNewSite) {
    if (ppNewSite)
        *ppNewSite = nullptr;
    COleControlSite* pSite = nullptr;
    // The hosting window gets the first chance to supply a site, for example a derived site class;
    // the default CreateControlSite refuses, and the manager then makes a plain one.
    if (!m_pWnd->CreateControlSite(this, &pSite, nID, clsid) || !pSite) {
        COccManager* pManager = AfxGetOccManager();
        pSite = pManager ? pManager->CreateSite(this) : nullptr;
    }
    if (!pSite)
        return FALSE;
    if (FAILED(pSite->CreateControl(pWndCtrl, clsid, lpszWindowName, dwStyle, rect, nID))) {
        // The site's own reference is dropped, which deletes it once no other reference remains.
        pSite->m_pCtrlCont = nullptr;
        pSite->ExternalRelease();
        return FALSE;
    }
    // The container now owns the first reference; ppNewSite receives the site without an added
    // one.
    m_sites.push_back(pSite);
    if (ppNewSite)
        *ppNewSite = pSite;
    return TRUE;
}

// --- the window's part ----------------------------------------------------------

BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID) {
    COccManager* pManager = AfxGetOccManager();
    // The container is made on the parent the first time it hosts a control and kept in
    // m_pCtrlCont for later ones.
    if (!pManager || !pParentWnd || !pParentWnd->m_hWnd)
        return FALSE;
    if (!pParentWnd->m_pCtrlCont)
        pParentWnd->m_pCtrlCont = pManager->CreateContainer(pParentWnd);
    if (!pParentWnd->m_pCtrlCont)
        return FALSE;
    return pParentWnd->m_pCtrlCont->CreateControl(this, clsid, lpszWindowName, dwStyle, rect, nID);
}

// Null when this window is not a hosted control or when its site has released the control, since
// ReleaseControl clears m_pObject.
LPUNKNOWN CWnd::GetControlUnknown() const { return m_pCtrlSite ? m_pCtrlSite->m_pObject : nullptr; }

// By default no ambient property is answered, so each request gets DISP_E_MEMBERNOTFOUND.
BOOL CWnd::OnAmbientProperty(COleControlSite*, DISPID, VARIANT*) { return FALSE; }

BOOL CWnd::CreateControlSite(COleControlContainer*, COleControlSite** ppSite, UINT, REFCLSID) {
    if (ppSite)
        *ppSite = nullptr;
    return FALSE;
}

namespace corvale::mfc {

void ReleaseHostedControls(CWnd* pWnd) {
    // m_pCtrlCont is cleared before the delete, so the window no longer points at the container
    // while its destructor releases the sites.
    if (COleControlContainer* pCont = pWnd->m_pCtrlCont) {
        pWnd->m_pCtrlCont = nullptr;
        delete pCont;
    }
}

void ForgetControlHosting(CWnd* pWnd) {
    ReleaseHostedControls(pWnd);
    // A window that was itself a hosted control is detached from its site in both directions; the
    // site stays with its container.
    if (COleControlSite* pSite = pWnd->m_pCtrlSite) {
        pWnd->m_pCtrlSite = nullptr;
        pSite->m_pWndCtrl = nullptr;
    }
}

}  // namespace corvale::mfc
