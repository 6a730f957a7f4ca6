// Hosting controls made by class id: a window's container keeps one site per control;
// the module's occupant manager makes the containers and the sites.
#pragma once

#include <vector>

#include "platform/com/ole_control.h"
#include "platform/mfc/wnd.h"

class COleControlContainer;

// One hosted control's place in its container. All the site's interfaces share one
// identity and one reference count (the external count); the container holds the
// first reference and lets it go when its window is destroyed.
class COleControlSite : public CCmdTarget {
public:
    explicit COleControlSite(COleControlContainer* pCtrlCont);
    ~COleControlSite() override;

    // Makes the control, gives it this site and lets it make its window as a child of
    // the container's window; pWndCtrl becomes that window's object.
    virtual HRESULT CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle,
                                  const RECT& rect, UINT nID);
    // Closes the control and lets go of it.
    void ReleaseControl();

    DWORD ExternalAddRef();
    DWORD ExternalRelease();
    HRESULT ExternalQueryInterface(const IID* iid, void** ppvObj);

    COleControlContainer* m_pCtrlCont;
    CWnd* m_pWndCtrl = nullptr;
    HWND m_hWnd = nullptr;
    UINT m_nID = 0;
    LPUNKNOWN m_pObject = nullptr;
    LPOLEOBJECT m_pOleObject = nullptr;

protected:
    // The interface map: the interface of this site for iid (without a reference), or
    // NULL. A derived site answers its own interfaces first, then asks its base.
    virtual LPUNKNOWN GetInterfaceFromMap(REFIID iid);

    // The nested interfaces forward their IUnknown members to the site.
    struct XOleClientSite : public IOleClientSite {
        COleControlSite* m_pThis = nullptr;
        STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
        STDMETHODIMP_(ULONG) AddRef() override;
        STDMETHODIMP_(ULONG) Release() override;
        STDMETHODIMP GetContainerWindow(HWND* window) override;
    } m_xOleClientSite;
    // Ambient properties: each question goes to the container window's OnAmbientProperty.
    struct XAmbientProps : public IDispatch {
        COleControlSite* m_pThis = nullptr;
        STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
        STDMETHODIMP_(ULONG) AddRef() override;
        STDMETHODIMP_(ULONG) Release() override;
        STDMETHODIMP GetTypeInfoCount(UINT* count) override;
        STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
        STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
        STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                            EXCEPINFO* exception, UINT* argumentError) override;
    } m_xAmbientProps;

private:
    DWORD m_dwRef = 1;
};

// The controls one window hosts.
class COleControlContainer {
public:
    explicit COleControlContainer(CWnd* pWnd);
    virtual ~COleControlContainer();

    virtual BOOL CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle,
                               const RECT& rect, UINT nID, COleControlSite** ppNewSite = nullptr);

    CWnd* m_pWnd;
    std::vector<COleControlSite*> m_sites;
};

// Makes the containers and the sites of the module's windows.
class COccManager {
public:
    virtual ~COccManager();
    virtual COleControlSite* CreateSite(COleControlContainer* pCtrlCont);
    virtual COleControlContainer* CreateContainer(CWnd* pWnd);
};

// The module's current manager; NULL until AfxEnableControlContainer ran.
COccManager* AfxGetOccManager();

namespace corvale::mfc {
// A window going away lets its controls go and forgets the site it belongs to.
void ReleaseHostedControls(CWnd* pWnd);
void ForgetControlHosting(CWnd* pWnd);
}  // namespace corvale::mfc
