// A view that shows a web page: it hosts the browser control over its whole client
// area and turns the browser's events into overridable calls.
#pragma once

#include "platform/core/array.h"
#include "platform/mfc/form_view.h"
#include "platform/mfc/ole_container.h"
#include "platform/web/web_browser.h"

class CHtmlView : public CFormView {
    DECLARE_DYNCREATE(CHtmlView)
public:
    CHtmlView();
    ~CHtmlView() override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;

    // Navigation.
    void Navigate(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = nullptr,
                  LPCTSTR lpszHeaders = nullptr, LPVOID lpvPostData = nullptr, DWORD dwPostDataLen = 0);
    void Navigate2(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = nullptr,
                   LPCTSTR lpszHeaders = nullptr, LPVOID lpvPostData = nullptr, DWORD dwPostDataLen = 0);
    CString GetLocationURL() const;
    BOOL GetBusy() const;
    READYSTATE GetReadyState() const;
    void Stop();
    void Refresh();
    // The page's document object: none until the browser has a document object model.
    LPDISPATCH GetHtmlDocument() const;

    // The browser's events.
    virtual void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                   CByteArray& baPostedData, LPCTSTR lpszHeaders, BOOL* pbCancel);
    virtual void OnNavigateComplete2(LPCTSTR strURL);
    virtual void OnDocumentComplete(LPCTSTR lpszURL);
    virtual void OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel);
    virtual void OnStatusTextChange(LPCTSTR lpszText);
    virtual void OnDownloadComplete();
    virtual void OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel);
    // The browser's context menu: S_OK shows none, S_FALSE the browser's own.
    virtual HRESULT OnShowContextMenu(DWORD dwID, LPPOINT ppt, LPUNKNOWN pcmdtReserved, LPDISPATCH pdispReserved);

    void OnDraw(CDC* pDC) override;

    IWebBrowser2* m_pBrowserApp = nullptr;
    CWnd m_wndBrowser;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void NavigateInternal(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                          LPVOID lpvPostData, DWORD dwPostDataLen);
    void ReleaseBrowser();

    // The browser's events arrive here; the view lives longer than its advice.
    struct XBrowserEvents : public IWebBrowserEvents2 {
        CHtmlView* m_pThis = nullptr;
        STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
        STDMETHODIMP_(ULONG) AddRef() override { return 2; }
        STDMETHODIMP_(ULONG) Release() override { return 1; }
        STDMETHODIMP_(void) BeforeNavigate2(LPCTSTR url, DWORD flags, LPCTSTR targetFrame, const BYTE* postData,
                                            DWORD postLength, LPCTSTR headers, BOOL* cancel) override;
        STDMETHODIMP_(void) NavigateComplete2(LPCTSTR url) override;
        STDMETHODIMP_(void) DownloadComplete() override;
        STDMETHODIMP_(void) DocumentComplete(LPCTSTR url) override;
        STDMETHODIMP_(void) NavigateError(LPCTSTR url, LPCTSTR targetFrame, DWORD status, BOOL* cancel) override;
        STDMETHODIMP_(void) StatusTextChange(LPCTSTR text) override;
        STDMETHODIMP_(void) NewWindow2(IDispatch** newBrowser, BOOL* cancel) override;
    } m_xBrowserEvents;
};
