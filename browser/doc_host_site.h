// The embedded browser's host: a site for each browser control that answers the
// browser's questions (menus, messages, host flags, option key, services, commands,
// log-on) from the handler object of the control that made it.
#pragma once

#include <set>

#include <afxwin.h>

#include "platform/mfc/ole_container.h"
#include "platform/web/doc_host.h"

class CHtmlCtrl;

// The answers to the browser's UI questions on behalf of one control.
class CHtml_Host_Handlers {
public:
    // Holds the control by a raw pointer that the defaulted destructor below never deletes, so the
    // control must outlive any use of this handler.
    explicit CHtml_Host_Handlers(CHtmlCtrl* pCtrl) : m_pCtrl(pCtrl) {}
    // Virtual so that a handler subclass written for one control is destroyed whole when deleted
    // through this base type.
    virtual ~CHtml_Host_Handlers() = default;

    // Every answer is virtual, so a subclass changes how one control answers without touching the
    // site that calls it.
    virtual HRESULT OnDocWindowActivate(BOOL fActivate);
    virtual HRESULT EnableModeless(BOOL fEnable);
    virtual HRESULT FilterDataObject(IDataObject* pDO, IDataObject** ppDORet);
    virtual HRESULT OnFrameWindowActivate(BOOL fActivate);
    virtual HRESULT GetDropTarget(IDropTarget* pDropTarget, IDropTarget** ppDropTarget);
    virtual HRESULT GetExternal(IDispatch** ppDispatch);
    virtual HRESULT GetHostInfo(DOCHOSTUIINFO* pInfo);
    virtual HRESULT GetOptionKeyPath(LPOLESTR* pchKey, DWORD dwReserved);
    virtual HRESULT HideUI();
    virtual HRESULT ResizeBorder(LPCRECT prcBorder, IUnknown* pUIWindow, BOOL fRameWindow);
    virtual HRESULT ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved, IDispatch* pdispReserved);
    virtual HRESULT ShowUI(DWORD dwID, IUnknown* pActiveObject, IUnknown* pCommandTarget, IUnknown* pFrame,
                           IUnknown* pDoc);
    virtual HRESULT TranslateAccelerator(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID);
    virtual HRESULT TranslateUrl(DWORD dwTranslate, OLECHAR* pchURLIn, OLECHAR** ppchURLOut);
    virtual HRESULT UpdateUI();
    virtual HRESULT ShowHelp(HWND hwnd, LPOLESTR pszHelpFile, UINT uCommand, DWORD dwData, POINT ptMouse,
                             IDispatch* pDispatchObjectHit);
    virtual HRESULT ShowMessage(HWND hwnd, LPOLESTR lpstrText, LPOLESTR lpstrCaption, DWORD dwType,
                                LPOLESTR lpstrHelpFile, DWORD dwHelpContext, LRESULT* plResult);

    CHtmlCtrl* m_pCtrl;
    // These two start true, so anything reading them sees scroll bars and a 3D border enabled
    // until a caller clears them.
    bool m_bScrollBars = true;
    bool m_b3DBorder = true;
};

class CDocHostOccManager;

// An MFC control site that adds the browser host interfaces as nested objects, one per interface,
// each reaching back to this site through its own m_pThis.
class CDocHostSite : public COleControlSite {
public:
    CDocHostSite(COleControlContainer* pCtrlCont, CDocHostOccManager* pManager, CHtml_Host_Handlers* pHandler);
    // A site that goes away while its manager lives must be taken out through ForgetSite;
    // otherwise the manager's set and m_pLastSite keep a dangling pointer.
    ~CDocHostSite() override;

    // The user name and password every site hands a server that asks for a log-on.
    static CString m_sUserName;
    // Being static, one assignment changes the log-on answer for every site at once, including
    // sites already made.
    static CString m_sPassword;

    // Can become null while the site lives, so every use through the nested interfaces has to
    // check it before calling.
    CHtml_Host_Handlers* m_pHandler;
    // Lets the site reach the manager that keeps it, for example to be forgotten by it.
    CDocHostOccManager* m_pManager;

protected:
    // The nested objects send QueryInterface to the site's ExternalQueryInterface, so this one
    // lookup decides which of them any interface request reaches.
    LPUNKNOWN GetInterfaceFromMap(REFIID iid) override;

    // Each nested interface shares the site's identity and count.
#define DOC_HOST_SITE_IUNKNOWN                                                                                   \
    CDocHostSite* m_pThis = nullptr;                                                                             \
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {                                           \
        return m_pThis->ExternalQueryInterface(&riid, object);                                                   \
    }                                                                                                            \
    STDMETHODIMP_(ULONG) AddRef() override { return m_pThis->ExternalAddRef(); }                                 \
    STDMETHODIMP_(ULONG) Release() override { return m_pThis->ExternalRelease(); }

    // m_pThis starts null and must point at the owning site before the interface is handed to
    // anyone; each IUnknown call goes through it.
    struct XServiceProvider : public IServiceProvider {
        DOC_HOST_SITE_IUNKNOWN
        STDMETHODIMP QueryService(REFGUID service, REFIID riid, void** object) override;
    } m_xServiceProvider;
    // Answers a server's log-on request; the static name and password above are the values shared
    // for this.
    struct XAuthenticate : public IAuthenticate {
        DOC_HOST_SITE_IUNKNOWN
        STDMETHODIMP Authenticate(HWND* window, LPWSTR* userName, LPWSTR* password) override;
    } m_xAuthenticate;
    struct XOleCommandTarget : public IOleCommandTarget {
        DOC_HOST_SITE_IUNKNOWN
        STDMETHODIMP QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) override;
        STDMETHODIMP Exec(const GUID* group, DWORD id, DWORD options, VARIANT* in, VARIANT* out) override;
    } m_xOleCommandTarget;
    // The message and help answers here have same-named counterparts on the handler.
    struct XDocHostShowUI : public IDocHostShowUI {
        DOC_HOST_SITE_IUNKNOWN
        STDMETHODIMP ShowMessage(HWND window, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR helpFile,
                                 DWORD helpContext, LRESULT* result) override;
        STDMETHODIMP ShowHelp(HWND window, LPOLESTR helpFile, UINT command, DWORD data, POINT point,
                              IDispatch* hit) override;
    } m_xDocHostShowUI;
    // Each method here has a same-named counterpart on the handler, which supplies the answer when
    // one is set.
    struct XDocHostUIHandler : public IDocHostUIHandler {
        DOC_HOST_SITE_IUNKNOWN
        STDMETHODIMP ShowContextMenu(DWORD id, POINT* point, IUnknown* commandTarget, IDispatch* element) override;
        STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override;
        STDMETHODIMP ShowUI(DWORD id, IUnknown* activeObject, IUnknown* commandTarget, IUnknown* frame,
                            IUnknown* document) override;
        STDMETHODIMP HideUI() override;
        STDMETHODIMP UpdateUI() override;
        STDMETHODIMP EnableModeless(BOOL enable) override;
        STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
        STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
        STDMETHODIMP ResizeBorder(LPCRECT border, IUnknown* window, BOOL frameWindow) override;
        STDMETHODIMP TranslateAccelerator(LPMSG message, const GUID* group, DWORD command) override;
        STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
        STDMETHODIMP GetDropTarget(IDropTarget* dropTarget, IDropTarget** replacement) override;
        STDMETHODIMP GetExternal(IDispatch** external) override;
        STDMETHODIMP TranslateUrl(DWORD translate, OLECHAR* urlIn, OLECHAR** urlOut) override;
        STDMETHODIMP FilterDataObject(IDataObject* dataObject, IDataObject** filtered) override;
    } m_xDocHostUIHandler;
#undef DOC_HOST_SITE_IUNKNOWN
};

// Makes a CDocHostSite bound to its handler for every control created while it is the
// module's manager. It keeps the sites it made so that a handler going away is taken
// from each of them (they then answer as if the host had no opinion).
class CDocHostOccManager : public COccManager {
public:
    ~CDocHostOccManager() override;
    // MFC's control container asks the manager for the site of each control it creates; this
    // override is where the manager can return a CDocHostSite instead.
    COleControlSite* CreateSite(COleControlContainer* pCtrlCont) override;

    void SetHandler(CHtml_Host_Handlers* pHandler);
    // Erasing a pointer the set does not hold does nothing, so forgetting a site twice or one
    // never made is harmless.
    void ForgetSite(CDocHostSite* pSite) {
        m_sites.erase(pSite);
        // Cleared here as well, so ForgetSite never leaves m_pLastSite pointing at a site that has
        // been removed.
        if (m_pLastSite == pSite)
            m_pLastSite = nullptr;
    }

    CHtml_Host_Handlers* m_pHandler = nullptr;
    CDocHostSite* m_pLastSite = nullptr;

private:
    // A set by pointer value, so the same site cannot be held twice and each erase removes at most
    // one entry.
    std::set<CDocHostSite*> m_sites;
};
