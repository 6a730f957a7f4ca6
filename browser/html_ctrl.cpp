/*
 * A CHtmlView-based browser control that installs its own control-site manager and host handler
 * before its window is made, answers the download-control and user-agent ambient properties, keeps
 * text-selection menus off non-links, and cancels "app:" navigations and failed ones. The user
 * agent comes from the application profile at construction, with a built-in default. Create makes
 * the manager once and a handler for each window; OnDestroy deletes the event sinks and unhooks
 * and deletes the handler, and the destructor deletes what is left after the window.
 */
#include "browser/html_ctrl.h"

#include <cstring>

#include "platform/com/api.h"
#include "platform/core/codepage.h"
#include "platform/web/blank_browser.h"

IMPLEMENT_DYNCREATE(CHtmlCtrl, CHtmlView)

BEGIN_MESSAGE_MAP(CHtmlCtrl, CHtmlView)
ON_WM_DESTROY()
ON_WM_CONTEXTMENU()
ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

namespace {

// Used when the profile has no "UserAgent" entry under "Settings", or when there is no application
// object.
const char kDefaultUserAgent[] =
    "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0; Maxthon; Maxthon; SLCC1; .NET CLR 2.0.50727; Media Center "
    "PC 5.0; .NET CLR 3.0.04506; .NET CLR 1.1.4322; .NET CLR 3.5.21022)";

// {342D1EA0-AE25-11D1-89C5-006008C3FBFC}
const IID kSupportProbe = {0x342D1EA0, 0xAE25, 0x11D1, {0x89, 0xC5, 0x00, 0x60, 0x08, 0xC3, 0xFB, 0xFC}};

// The link target of the element under the mouse; empty when it is no link.
CString LinkTargetOf(IDispatch* pElement) {
    if (!pElement)
        return CString();
    IHTMLAnchorElement* pAnchor = nullptr;
    if (FAILED(pElement->QueryInterface(IID_IHTMLAnchorElement, reinterpret_cast<void**>(&pAnchor))) || !pAnchor)
        return CString();
    BSTR href = nullptr;
    CString target;
    if (SUCCEEDED(pAnchor->get_href(&href)))
        target = corvale::web::TextOfBstr(href).c_str();
    // SysFreeString does nothing with a null string, so a failed get_href needs no separate path.
    SysFreeString(href);
    pAnchor->Release();
    return target;
}

}  // namespace

CHtmlCtrl::CHtmlCtrl() {
    // Read once here; later profile changes do not reach an existing control.
    if (CWinApp* pApp = AfxGetApp())
        m_sUserAgent = pApp->GetProfileString("Settings", "UserAgent", kDefaultUserAgent);
    else
        m_sUserAgent = kDefaultUserAgent;
}

CHtmlCtrl::~CHtmlCtrl() {
    // The window goes first, so that its sites let go of the manager and the handler.
    if (m_hWnd)
        DestroyWindow();
    delete m_pHandler;
    m_pHandler = nullptr;
    delete m_pOccManager;
    m_pOccManager = nullptr;
}

BOOL CHtmlCtrl::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, CCreateContext* pContext, BOOL bScrollBars, BOOL b3DBorder) {
    // The manager is made once and kept for the control's life; only the destructor deletes it.
    if (!m_pOccManager) {
        m_pOccManager = new CDocHostOccManager;
    }
    // A control made again after its window went gets a fresh handler.
    if (!m_pHandler) {
        m_pHandler = new CHtml_Host_Handlers(this);
        // The scroll-bar and border flags are fixed when the handler is made, so a later Create
        // with a handler still present does not change them.
        m_pHandler->m_bScrollBars = bScrollBars != FALSE;
        m_pHandler->m_b3DBorder = b3DBorder != FALSE;
        m_pOccManager->SetHandler(m_pHandler);
    }
    // Passing the manager makes it the one used for the control sites created next, which is why
    // OnDestroy checks whether it is still the active one.
    AfxEnableControlContainer(m_pOccManager);
    return CHtmlView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

BOOL CHtmlCtrl::CreateFromStatic(UINT nID, CWnd* pParent) {
    // The static named by nID must exist; its place, in parent client coordinates, is taken over,
    // and it is destroyed so the control can use the same ID.
    if (!pParent || !pParent->GetDlgItem(static_cast<int>(nID)))
        return FALSE;
    CStatic wndStatic;
    if (!wndStatic.SubclassDlgItem(nID, pParent))
        return FALSE;
    CRect rect;
    wndStatic.GetWindowRect(&rect);
    pParent->ScreenToClient(&rect);
    wndStatic.DestroyWindow();
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pParent, nID, nullptr, TRUE, TRUE);
}

void CHtmlCtrl::OnAppCmd(LPCTSTR) {}

bool CHtmlCtrl::IsInterfaceSupported(IUnknown* pUnknown) {
    if (!pUnknown)
        return false;
    IUnknown* pAnswer = nullptr;
    // True only when the object answers the probe interface; the reference it hands back is
    // released at once.
    if (FAILED(pUnknown->QueryInterface(kSupportProbe, reinterpret_cast<void**>(&pAnswer))) || !pAnswer)
        return false;
    pAnswer->Release();
    return true;
}

BOOL CHtmlCtrl::OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar) {
    if (dispid == DISPID_AMBIENT_DLCONTROL) {
        pvar->vt = VT_I4;
        // Pages load silently, bypass the cache, download no ActiveX controls and still show
        // images.
        pvar->lVal = DLCTL_SILENT | DLCTL_PRAGMA_NO_CACHE | DLCTL_NO_DLACTIVEXCTLS | DLCTL_DLIMAGES;
        return TRUE;
    }
    if (dispid == DISPID_AMBIENT_USERAGENT) {
        pvar->vt = VT_BSTR;
        pvar->bstrVal = corvale::web::BstrOfText(static_cast<LPCTSTR>(m_sUserAgent));
        return TRUE;
    }
    return CHtmlView::OnAmbientProperty(pSite, dispid, pvar);
}

BOOL CHtmlCtrl::CreateControlSite(COleControlContainer* pContainer, COleControlSite** ppSite, UINT, REFCLSID) {
    // Without a manager no site is made and the result is FALSE.
    if (!m_pOccManager)
        return FALSE;
    *ppSite = m_pOccManager->CreateSite(pContainer);
    return *ppSite != nullptr;
}

HRESULT CHtmlCtrl::OnShowContextMenu(DWORD dwID, LPPOINT, LPUNKNOWN, LPDISPATCH pdispReserved) {
    // S_FALSE lets the browser show its own menu and S_OK suppresses it: with the standard menu
    // on, every menu passes; otherwise a text-selection menu is suppressed unless the element
    // under the mouse is a link.
    if (m_bStandardContextMenu)
        return S_FALSE;
    if ((dwID & CONTEXT_MENU_TEXTSELECT) && LinkTargetOf(pdispReserved).IsEmpty())
        return S_OK;
    return S_FALSE;
}

void CHtmlCtrl::OnBeforeNavigate2(LPCTSTR lpszURL, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL* pbCancel) {
    // Other addresses return without touching pbCancel, so the navigation goes on.
    if (!lpszURL || _strnicmp(lpszURL, "app:", 4) != 0)
        return;
    m_sLastAppCmd = lpszURL;
    char command = lpszURL[4];
    // Only a digit 0 to 3 right after "app:" becomes a command: "app:2x" calls OnAppCmd("2"),
    // while "app:" alone or "app:7" is only cancelled.
    if (command >= '0' && command <= '3') {
        const char text[2] = {command, '\0'};
        OnAppCmd(text);
    }
    *pbCancel = TRUE;
}

void CHtmlCtrl::OnStatusTextChange(LPCTSTR lpszText) { CHtmlView::OnStatusTextChange(lpszText); }
void CHtmlCtrl::OnDownloadComplete() { CHtmlView::OnDownloadComplete(); }
void CHtmlCtrl::OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel) { CHtmlView::OnNewWindow2(ppDisp, Cancel); }
void CHtmlCtrl::OnDocumentComplete(LPCTSTR lpszURL) { CHtmlView::OnDocumentComplete(lpszURL); }

void CHtmlCtrl::OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel) {
    *pbCancel = TRUE;
    // The cancel flag is already set when the base handler runs.
    CHtmlView::OnNavigateError(lpszURL, lpszFrame, dwError, pbCancel);
}

void CHtmlCtrl::OnDestroy() {
    // The sinks in m_arrEventSinks belong to the control and are deleted here.
    for (INT_PTR i = 0; i < m_arrEventSinks.GetSize(); ++i) {
        delete m_arrEventSinks[i];
        m_arrEventSinks[i] = nullptr;
    }
    m_arrEventSinks.RemoveAll();
    if (m_pHandler) {
        // No site of this control's manager may call the handler once it is gone, and
        // controls made later by others must not get sites bound to it.
        if (m_pOccManager) {
            m_pOccManager->SetHandler(nullptr);
            // The default container is restored only while this control's manager is still the
            // active one, so another control's manager is left in place.
            if (AfxGetOccManager() == m_pOccManager)
                AfxEnableControlContainer();
        }
        delete m_pHandler;
        m_pHandler = nullptr;
    }
    CHtmlView::OnDestroy();
}

// Both handlers go straight to Default(), the window's own handling, rather than to CHtmlView's.
void CHtmlCtrl::OnContextMenu(CWnd*, CPoint) { Default(); }

int CHtmlCtrl::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
