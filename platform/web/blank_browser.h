// The browser control: it navigates to "about:blank", local files and http(s)
// addresses, fires the navigation events, asks its host's site how to behave, builds
// the page's document (with its frames' browsers and pictures), draws it plainly and
// turns mouse and keys on the page into element events.
#pragma once

#include <memory>
#include <string>

#include "platform/com/command_target.h"
#include "platform/web/doc_host.h"
#include "platform/web/web_browser.h"

namespace corvale::web {

class HtmlDocument;
struct Node;

class BlankBrowser : public IWebBrowser2,
                     public IOleObject,
                     public IWebBrowserEventSource,
                     public IOleControl,
                     public IOleCommandTarget {
public:
    BlankBrowser();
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
    // IOleControl: DISPID_AMBIENT_DLCONTROL changed reads the download control again.
    STDMETHODIMP OnAmbientPropertyChange(DISPID dispid) override;
    STDMETHODIMP FreezeEvents(BOOL freeze) override;
    // IOleCommandTarget: the document's commands (paste into the focused field).
    STDMETHODIMP QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) override;
    STDMETHODIMP Exec(const GUID* group, DWORD id, DWORD options, VARIANT* in, VARIANT* out) override;

    // A navigation the page itself starts (a followed link, a submitted form).
    void NavigateFromPage(const std::string& url, const std::string& postData, const std::string& headers);
    // A navigation a page's script asks for: it starts once the script has returned
    // (from the message loop), never under the running script's feet.
    void NavigateLater(const std::string& url);
    // How deep in frames this browser is (0 for the top one).
    int FrameDepth() const { return m_depth; }
    HtmlDocument* Document() const { return m_document; }

    // What the host answered, and what the page holds.
    const std::string& UserAgent() const { return m_userAgent; }
    DWORD DownloadControl() const { return m_downloadControl; }
    DWORD HostFlags() const { return m_hostFlags; }
    std::string Title() const;
    std::string Text() const;
    HWND Window() const { return m_hWnd; }

    // The window procedure's work.
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    virtual ~BlankBrowser();
    HRESULT NavigateTo(const std::string& url, DWORD flags, const std::string& target, const std::string& headers,
                       const std::string& postData);
    // Loads the page of url; false with the failure's status.
    bool Load(const std::string& url, const std::string& postData, const std::string& headers, std::string& html,
              std::string& finalUrl, HRESULT& status) const;
    void ShowPage(const std::string& url, const std::string& html);
    void LoadImages();
    void LoadFrames();
    void DropDocument();
    void ReadAmbientProperties();
    void Paint(HWND hwnd);
    void OnMouse(UINT message, LPARAM lParam);
    void OnKey(UINT message, WPARAM wParam);

    ULONG m_references = 1;
    IOleClientSite* m_pSite = nullptr;
    IWebBrowserEvents2* m_pSink = nullptr;
    HWND m_hWnd = nullptr;
    std::string m_location;
    std::string m_html;
    HtmlDocument* m_document = nullptr;
    int m_depth = 0;
    // Frames loaded under the top page, shared by all its frames' browsers.
    std::shared_ptr<int> m_framesLoaded;
    Node* m_hovered = nullptr;
    std::string m_userAgent;
    DWORD m_downloadControl = 0;
    DWORD m_hostFlags = 0;
    READYSTATE m_readyState = READYSTATE_UNINITIALIZED;
    bool m_busy = false;
    std::string m_pendingNavigation;
};

// The text of a BSTR in the system code page, and back.
std::string TextOfBstr(BSTR text);
BSTR BstrOfText(const std::string& text);

// The page's title and its text, blocks on lines of their own, white space folded.
void ExtractPageText(const std::string& html, std::string& title, std::string& text);

}  // namespace corvale::web
