// The browser control before it has a document object model: it navigates to
// "about:blank" and to local files, fires the navigation events, asks its host's site
// how to behave, and draws the page's title and text plainly.
#pragma once

#include <string>

#include "platform/web/doc_host.h"
#include "platform/web/web_browser.h"

namespace corvale::web {

class BlankBrowser : public IWebBrowser2, public IOleObject, public IWebBrowserEventSource {
public:
    BlankBrowser() = default;
    BlankBrowser(const BlankBrowser&) = delete;
    BlankBrowser& operator=(const BlankBrowser&) = delete;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IWebBrowser2
    STDMETHODIMP Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData, VARIANT* headers) override;
    STDMETHODIMP Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                           VARIANT* headers) override;
    STDMETHODIMP get_LocationURL(BSTR* url) override;
    STDMETHODIMP get_Busy(VARIANT_BOOL* busy) override;
    STDMETHODIMP get_ReadyState(READYSTATE* state) override;
    STDMETHODIMP Stop() override;
    STDMETHODIMP Refresh() override;
    STDMETHODIMP get_Document(IDispatch** document) override;
    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override;
    STDMETHODIMP GetClientSite(IOleClientSite** site) override;
    STDMETHODIMP InPlaceActivate(HWND parent, const RECT* rect, UINT id, DWORD style, LPCTSTR name,
                                 HWND* created) override;
    STDMETHODIMP Close() override;
    // IWebBrowserEventSource
    STDMETHODIMP Advise(IWebBrowserEvents2* sink) override;
    STDMETHODIMP Unadvise() override;

    // What the host answered, and what the page holds.
    const std::string& UserAgent() const { return m_userAgent; }
    DWORD DownloadControl() const { return m_downloadControl; }
    DWORD HostFlags() const { return m_hostFlags; }
    const std::string& Title() const { return m_title; }
    const std::string& Text() const { return m_text; }
    HWND Window() const { return m_hWnd; }

    // The window procedure's work.
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    virtual ~BlankBrowser();
    HRESULT NavigateTo(const std::string& url, DWORD flags, const std::string& target, const std::string& headers,
                       const BYTE* postData, DWORD postLength);
    // Loads the page of url; false with the failure's status.
    bool Load(const std::string& url, std::string& html, HRESULT& status) const;
    void ShowPage(const std::string& html);
    void ReadAmbientProperties();
    void Paint(HWND hwnd);

    ULONG m_references = 1;
    IOleClientSite* m_pSite = nullptr;
    IWebBrowserEvents2* m_pSink = nullptr;
    HWND m_hWnd = nullptr;
    std::string m_location;
    std::string m_title;
    std::string m_text;
    std::string m_userAgent;
    DWORD m_downloadControl = 0;
    DWORD m_hostFlags = 0;
    READYSTATE m_readyState = READYSTATE_UNINITIALIZED;
    bool m_busy = false;
};

// The text of a BSTR in the system code page, and back.
std::string TextOfBstr(BSTR text);
BSTR BstrOfText(const std::string& text);

// The page's title and its text, blocks on lines of their own, white space folded.
void ExtractPageText(const std::string& html, std::string& title, std::string& text);

}  // namespace corvale::web
