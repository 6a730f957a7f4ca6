/*
 * Implements an in-process web browser control as a COM object: a host navigates it through
 * IWebBrowser2, places it with IOleObject, and hears its progress through one IWebBrowserEvents2
 * sink. NavigateTo performs each load synchronously: it raises the sink's events, fetches with
 * Load, and ShowPage replaces the HtmlDocument, fetches images, builds a child BlankBrowser for
 * each frame and runs scripts. InPlaceActivate creates the window, whose procedure finds the
 * browser through GWLP_USERDATA and hands paint, size, mouse and key messages to OnMessage, which
 * turns them into document events. Frames share one counter with their top browser to bound how
 * many load.
 */
#include "platform/web/blank_browser.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/com/api.h"
#include "platform/core/codepage.h"
#include "platform/core/geometry.h"
#include "platform/gdi/api.h"
#include "platform/user/api.h"
#include "platform/web/events.h"
#include "platform/web/html_document.h"
#include "platform/web/images.h"
#include "platform/web/layout.h"
#include "platform/web/loader.h"

namespace corvale::web {

namespace {

// Registered once by InPlaceActivate and used for every browser window it creates.
constexpr char kWindowClass[] = "CorvaleWebBrowser";

// The browser pointer arrives as CreateWindowEx's create parameter and is stored at WM_NCCREATE;
// messages before that, or after Close zeroes the slot, go to DefWindowProc.
LRESULT CALLBACK BrowserWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* browser = reinterpret_cast<BlankBrowser*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        browser = static_cast<BlankBrowser*>(cs->lpCreateParams);
    }
    if (browser)
        return browser->OnMessage(hwnd, message, wParam, lParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Frames nest no deeper than this, and no page with its frames loads more than the
// second number of them: a page that frames itself must end.
constexpr int kMaxFrameDepth = 8;
// Counted in m_framesLoaded, which a top browser shares with every frame below it.
constexpr int kMaxFramesPerPage = 200;

// Empty for a null VARIANT or any type other than VT_BSTR.
std::string TextOfVariant(const VARIANT* value) {
    if (value && value->vt == VT_BSTR)
        return TextOfBstr(value->bstrVal);
    return {};
}

// Only VT_I4 and VT_INT are read, anything else gives 0; a negative value wraps, so -1 becomes
// 0xFFFFFFFF.
DWORD NumberOfVariant(const VARIANT* value) {
    if (value && (value->vt == VT_I4 || value->vt == VT_INT))
        return static_cast<DWORD>(value->lVal);
    return 0;
}

}  // namespace

// The length comes from SysStringLen, so embedded null characters survive; a null BSTR gives an
// empty string.
std::string TextOfBstr(BSTR text) {
    if (!text)
        return {};
    return text::Utf16ToUtf8(std::u16string_view(text, SysStringLen(text)));
}

// The returned BSTR is newly allocated and belongs to the caller, who frees it with SysFreeString.
BSTR BstrOfText(const std::string& text) {
    std::u16string wide = text::Utf8ToUtf16(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

void RegisterWebBrowserClass() {
    static bool registered = false;
    // Only the first call registers the factory; later calls return at once.
    if (registered)
        return;
    registered = true;
    com::RegisterInProcessClass(CLSID_WebBrowser, [](IUnknown* outer, REFIID riid, void** object) -> HRESULT {
        // Aggregation is refused.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* browser = new BlankBrowser;
        HRESULT hr = browser->QueryInterface(riid, object);
        // As in LoadFrames, the reference the new object starts with is dropped once
        // QueryInterface has taken the caller's, so a failed query leaves nothing behind.
        browser->Release();
        return hr;
    });
}

// A fresh frame counter for a browser made directly; LoadFrames replaces a frame's counter with
// its parent's.
BlankBrowser::BlankBrowser() : m_framesLoaded(std::make_shared<int>(0)) {}

BlankBrowser::~BlankBrowser() {
    // Close lets go of the window, sink and site first; the page goes last.
    Close();
    DropDocument();
}

void BlankBrowser::DropDocument() {
    // m_hovered points at a node of the page being dropped, so it is cleared with it.
    m_hovered = nullptr;
    if (m_document) {
        m_document->Detach();
        m_document->Release();
        m_document = nullptr;
    }
}

// Title and Text each re-extract both parts from the stored HTML on every call.
std::string BlankBrowser::Title() const {
    std::string title, text;
    ExtractPageText(m_html, title, text);
    return title;
}

std::string BlankBrowser::Text() const {
    std::string title, text;
    ExtractPageText(m_html, title, text);
    return text;
}

STDMETHODIMP BlankBrowser::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // IUnknown and IWebBrowser2 share one pointer, so every IUnknown query gives the same
    // identity.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IWebBrowser2))
        *object = static_cast<IWebBrowser2*>(this);
    else if (IsEqualIID(riid, IID_IOleObject))
        *object = static_cast<IOleObject*>(this);
    else if (IsEqualIID(riid, IID_IWebBrowserEventSource))
        *object = static_cast<IWebBrowserEventSource*>(this);
    else if (IsEqualIID(riid, IID_IOleControl))
        *object = static_cast<IOleControl*>(this);
    else if (IsEqualIID(riid, IID_IOleCommandTarget))
        *object = static_cast<IOleCommandTarget*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) BlankBrowser::AddRef() { return ++m_references; }

STDMETHODIMP_(ULONG) BlankBrowser::Release() {
    // The count is copied first because the object may be deleted before the return.
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

STDMETHODIMP BlankBrowser::Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                                    VARIANT* headers) {
    std::string post;
    // Post data is used only when it is a BSTR; otherwise the request goes without a body.
    if (postData && postData->vt == VT_BSTR)
        post = TextOfBstr(postData->bstrVal);
    return NavigateTo(TextOfBstr(url), NumberOfVariant(flags), TextOfVariant(targetFrame), TextOfVariant(headers),
                      post);
}

STDMETHODIMP BlankBrowser::Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                                     VARIANT* headers) {
    // Only a BSTR URL is accepted.
    if (!url || url->vt != VT_BSTR)
        return E_INVALIDARG;
    return Navigate(url->bstrVal, flags, targetFrame, postData, headers);
}

STDMETHODIMP BlankBrowser::get_LocationURL(BSTR* url) {
    if (!url)
        return E_POINTER;
    *url = BstrOfText(m_location);
    return S_OK;
}

STDMETHODIMP BlankBrowser::get_Busy(VARIANT_BOOL* busy) {
    if (!busy)
        return E_POINTER;
    *busy = m_busy ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

STDMETHODIMP BlankBrowser::get_ReadyState(READYSTATE* state) {
    if (!state)
        return E_POINTER;
    *state = m_readyState;
    return S_OK;
}

STDMETHODIMP BlankBrowser::Stop() {
    // Only the flag is cleared; a navigation always runs to its end inside NavigateTo before
    // control returns.
    m_busy = false;
    return S_OK;
}

STDMETHODIMP BlankBrowser::Refresh() {
    std::string html, finalUrl;
    HRESULT status = S_OK;
    // Reloads the current location with no post data or headers and raises no sink events; a
    // failed load keeps the page shown, and the result is S_OK either way.
    if (!m_location.empty() && Load(m_location, {}, {}, html, finalUrl, status))
        ShowPage(m_location, html);
    return S_OK;
}

STDMETHODIMP BlankBrowser::get_Document(IDispatch** document) {
    if (!document)
        return E_POINTER;
    *document = nullptr;
    // No page yet: S_FALSE with a null document.
    if (!m_document)
        return S_FALSE;
    *document = static_cast<IHTMLDocument2*>(m_document);
    m_document->AddRef();
    return S_OK;
}

STDMETHODIMP BlankBrowser::SetClientSite(IOleClientSite* site) {
    // The new site is AddRef'd before the old one is released, so passing the same site again
    // cannot drop it to zero.
    if (site)
        site->AddRef();
    if (m_pSite)
        m_pSite->Release();
    m_pSite = site;
    if (!m_pSite)
        return S_OK;
    // The host says once how the page is to look.
    IDocHostUIHandler* handler = nullptr;
    if (SUCCEEDED(m_pSite->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler))) && handler) {
        DOCHOSTUIINFO info{};
        info.cbSize = sizeof(info);
        // Host flags are read only here, once per site.
        if (SUCCEEDED(handler->GetHostInfo(&info)))
            m_hostFlags = info.dwFlags;
        handler->Release();
    }
    ReadAmbientProperties();
    return S_OK;
}

// Callers guarantee m_pSite is set. A user agent that is not a BSTR keeps the previous value,
// while a failed download-control read resets it to 0, which turns image downloads off and leaves
// scripts on.
void BlankBrowser::ReadAmbientProperties() {
    IDispatch* ambient = nullptr;
    if (FAILED(m_pSite->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient))) || !ambient)
        return;
    DISPPARAMS none{};
    VARIANT result;
    // Initialized so VariantClear works on it even when Invoke fails.
    VariantInit(&result);
    if (SUCCEEDED(ambient->Invoke(DISPID_AMBIENT_USERAGENT, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                                  nullptr, nullptr)) &&
        result.vt == VT_BSTR)
        m_userAgent = TextOfBstr(result.bstrVal);
    // Frees any BSTR and empties result before it is reused for the second property.
    VariantClear(&result);
    if (SUCCEEDED(ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                                  nullptr, nullptr)))
        m_downloadControl = NumberOfVariant(&result);
    else
        m_downloadControl = 0;
    VariantClear(&result);
    ambient->Release();
}

STDMETHODIMP BlankBrowser::GetClientSite(IOleClientSite** site) {
    if (!site)
        return E_POINTER;
    *site = m_pSite;
    if (m_pSite)
        m_pSite->AddRef();
    return S_OK;
}

STDMETHODIMP BlankBrowser::InPlaceActivate(HWND parent, const RECT* rect, UINT id, DWORD style, LPCTSTR name,
                                           HWND* created) {
    if (created)
        *created = nullptr;
    // Only one window per browser; a second activation fails.
    if (m_hWnd)
        return E_UNEXPECTED;
    static bool classRegistered = false;
    if (!classRegistered) {
        WNDCLASSEX wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = BrowserWindowProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kWindowClass;
        // A failed registration leaves the flag false, so the next activation tries again.
        if (!RegisterClassEx(&wc))
            return E_FAIL;
        classRegistered = true;
    }
    // Without a rectangle the window is created empty at 0,0.
    RECT place = rect ? *rect : RECT{0, 0, 0, 0};
    // The control id travels as the child's HMENU, and this is the create parameter
    // BrowserWindowProc stores.
    m_hWnd = CreateWindowEx(0, kWindowClass, name ? name : "", style, place.left, place.top, place.right - place.left,
                            place.bottom - place.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                            nullptr, this);
    if (!m_hWnd)
        return E_FAIL;
    if (created)
        *created = m_hWnd;
    return S_OK;
}

STDMETHODIMP BlankBrowser::Close() {
    if (m_hWnd) {
        HWND hwnd = m_hWnd;
        // m_hWnd and the user-data slot are cleared before DestroyWindow, so messages sent during
        // destruction reach DefWindowProc, not this browser.
        m_hWnd = nullptr;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
        // The window may already be gone with its parent.
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
    if (m_pSink) {
        m_pSink->Release();
        m_pSink = nullptr;
    }
    if (m_pSite) {
        IOleClientSite* site = m_pSite;
        // The member is cleared before Release so a re-entrant call finds no site.
        m_pSite = nullptr;
        site->Release();
    }
    return S_OK;
}

STDMETHODIMP BlankBrowser::Advise(IWebBrowserEvents2* sink) {
    // One sink at a time; a new one replaces the old, with the same add-then-release order as
    // SetClientSite.
    if (sink)
        sink->AddRef();
    if (m_pSink)
        m_pSink->Release();
    m_pSink = sink;
    return S_OK;
}

STDMETHODIMP BlankBrowser::Unadvise() { return Advise(nullptr); }

STDMETHODIMP BlankBrowser::OnAmbientPropertyChange(DISPID dispid) {
    // DISPID_UNKNOWN stands for several changes at once. Both ambient values are re-read, and they
    // take effect from the next load; the current page stays as it is.
    if ((dispid == DISPID_AMBIENT_DLCONTROL || dispid == DISPID_UNKNOWN) && m_pSite)
        ReadAmbientProperties();
    return S_OK;
}

STDMETHODIMP BlankBrowser::FreezeEvents(BOOL) { return S_OK; }

STDMETHODIMP BlankBrowser::QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) {
    // Commands go to the page; with no page the answer is E_UNEXPECTED.
    if (!m_document)
        return E_UNEXPECTED;
    return m_document->QueryStatus(group, count, commands, text);
}

STDMETHODIMP BlankBrowser::Exec(const GUID* group, DWORD id, DWORD options, VARIANT* in, VARIANT* out) {
    if (!m_document)
        return E_UNEXPECTED;
    return m_document->Exec(group, id, options, in, out);
}

void BlankBrowser::NavigateFromPage(const std::string& url, const std::string& postData, const std::string& headers) {
    // Navigation a page starts itself: no flags and no target frame.
    NavigateTo(url, 0, {}, headers, postData);
}

namespace {
// Posted to the browser's window for a navigation a script asked for.
constexpr UINT kNavigateLaterMessage = WM_APP + 0x5C;
}  // namespace

// Requests are coalesced: only the first posts a message, and OnMessage takes whichever URL is
// pending then. Example: "a" then "b" before the message arrives gives one message and a load of
// "b". Without a window the request is dropped.
void BlankBrowser::NavigateLater(const std::string& url) {
    if (!m_hWnd)
        return;
    bool posted = !m_pendingNavigation.empty();
    // A later request replaces an earlier one, as the last assignment wins.
    m_pendingNavigation = url;
    if (!posted)
        PostMessage(m_hWnd, kNavigateLaterMessage, 0, 0);
}

// Sink events come in this order: BeforeNavigate2, NewWindow2 for "_blank", then either
// NavigateError and DownloadComplete, or NavigateComplete2, DownloadComplete and DocumentComplete.
// A cancel at either of the first two stops before loading. The result is always S_OK.
HRESULT BlankBrowser::NavigateTo(const std::string& url, DWORD flags, const std::string& target,
                                 const std::string& headers, const std::string& postData) {
    // The sink may let go of the browser inside an event; keep it alive till the end.
    AddRef();
    BOOL cancel = FALSE;
    // The pointer refers into postData and is valid only during the BeforeNavigate2 call.
    const BYTE* post = postData.empty() ? nullptr : reinterpret_cast<const BYTE*>(postData.data());
    if (m_pSink)
        m_pSink->BeforeNavigate2(url.c_str(), flags, target.c_str(), post, static_cast<DWORD>(postData.size()),
                                 headers.c_str(), &cancel);
    // Any browser the sink returns is released unused; an uncancelled "_blank" load goes on in
    // this browser.
    if (!cancel && target == "_blank" && m_pSink) {
        IDispatch* newBrowser = nullptr;
        m_pSink->NewWindow2(&newBrowser, &cancel);
        if (newBrowser)
            newBrowser->Release();
    }
    if (cancel) {
        Release();
        return S_OK;
    }
    m_busy = true;
    m_readyState = READYSTATE_LOADING;
    std::string html, finalUrl;
    HRESULT status = S_OK;
    // On failure the location and the page shown stay unchanged; status carries the fetch result
    // to NavigateError.
    if (!Load(url, postData, headers, html, finalUrl, status)) {
        BOOL cancelError = FALSE;
        if (m_pSink)
            m_pSink->NavigateError(url.c_str(), target.c_str(), static_cast<DWORD>(status), &cancelError);
        m_busy = false;
        m_readyState = READYSTATE_COMPLETE;
        if (m_pSink)
            m_pSink->DownloadComplete();
        Release();
        return S_OK;
    }
    // m_location and the events keep the URL asked for, while the document is built with the final
    // URL Load reported, or with the request when that is empty.
    m_location = url;
    ShowPage(finalUrl.empty() ? url : finalUrl, html);
    if (m_pSink)
        m_pSink->NavigateComplete2(url.c_str());
    // Busy clears before DownloadComplete, and the ready state becomes complete before
    // DocumentComplete, so the sink reads the finished state in each.
    m_busy = false;
    if (m_pSink)
        m_pSink->DownloadComplete();
    m_readyState = READYSTATE_COMPLETE;
    if (m_pSink)
        m_pSink->DocumentComplete(url.c_str());
    Release();
    return S_OK;
}

bool BlankBrowser::Load(const std::string& url, const std::string& postData, const std::string& headers,
                        std::string& html, std::string& finalUrl, HRESULT& status) const {
    FetchRequest request{url, m_userAgent, postData, headers};
    FetchResult result;
    // status and body are filled from the fetch result whether or not it succeeded.
    bool ok = Fetch(request, result);
    status = result.status;
    html = std::move(result.body);
    finalUrl = result.finalUrl;
    return ok;
}

void BlankBrowser::ShowPage(const std::string& url, const std::string& html) {
    // Order matters: the page is sized before images, and frames load before scripts run, so
    // scripts see both.
    DropDocument();
    m_html = html;
    m_document = new HtmlDocument(this, url, ParseDocument(html));
    if (m_hWnd) {
        RECT client;
        GetClientRect(m_hWnd, &client);
        // Without a window the document keeps no client size until WM_SIZE or Paint sets one.
        m_document->SetClientSize(client.right, client.bottom);
    }
    LoadImages();
    LoadFrames();
    if (!(m_downloadControl & DLCTL_NO_SCRIPTS))
        m_document->RunScripts();
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

void BlankBrowser::LoadImages() {
    // Every img node gets an ImageState, left empty when downloads are off, the source is missing
    // or empty, or the fetch fails; each fetch is capped at kMaxImageBytes.
    bool download = (m_downloadControl & DLCTL_DLIMAGES) != 0;
    for (Node* node : m_document->AllElements()) {
        if (node->tag != "img")
            continue;
        node->image = std::make_shared<ImageState>();
        const std::string* src = node->Attribute("src");
        if (!download || !src || src->empty())
            continue;
        FetchRequest request{m_document->Resolve(*src), m_userAgent, {}, {}, kMaxImageBytes};
        FetchResult result;
        if (!Fetch(request, result))
            continue;
        ReadImage(result, *node->image);
    }
}

void BlankBrowser::LoadFrames() {
    // Frame nodes are collected first and loaded afterwards.
    std::vector<Node*> frames;
    for (Node* node : m_document->AllElements())
        if (node->tag == "frame" || node->tag == "iframe")
            frames.push_back(node);
    for (Node* node : frames) {
        // Each frame is a windowless BlankBrowser with this browser's settings and the shared
        // counter; its own ShowPage loads its frames in turn, so the counter grows across the
        // whole tree.
        auto* frame = new BlankBrowser;
        frame->m_depth = m_depth + 1;
        frame->m_framesLoaded = m_framesLoaded;
        frame->m_userAgent = m_userAgent;
        frame->m_downloadControl = m_downloadControl;
        frame->m_hostFlags = m_hostFlags;
        std::string src = node->AttributeOr("src");
        // Example: with 200 frames already counted, or at depth 9 (past 8), the frame is not
        // fetched and gets the blank page below.
        bool allowed = frame->m_depth <= kMaxFrameDepth && *m_framesLoaded < kMaxFramesPerPage && !src.empty();
        if (allowed) {
            ++*m_framesLoaded;
            frame->NavigateTo(m_document->Resolve(src), 0, {}, {}, {});
        }
        // This also covers a frame whose navigation was cancelled or failed, since it then has no
        // document.
        if (!frame->m_document) {
            // Past the limits (or without a source) a frame holds an empty page.
            frame->m_location = "about:blank";
            frame->ShowPage("about:blank", {});
            frame->m_readyState = READYSTATE_COMPLETE;
        }
        m_document->AddFrame(node, frame);
        // Drops the reference new gave; the frame lives on only if AddFrame keeps one.
        frame->Release();
    }
    // Only the top browser resets the count once its whole frame tree is loaded, so its next page
    // starts again from 0.
    if (m_depth == 0)
        *m_framesLoaded = 0;
}

void BlankBrowser::Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // The whole client area is filled here, which is why WM_ERASEBKGND is skipped.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    if (m_document) {
        m_document->SetClientSize(client.right, client.bottom);
        PageLayout& layout = m_document->Layout();
        POINT scroll = m_document->Scroll();
        // The page is drawn shifted up and left by its scroll offset.
        DrawNode(dc, *m_document, m_document->Root(), POINT{-scroll.x, -scroll.y});
        if (layout.contentHeight > client.bottom) {
            // A plain scroll bar: its track and a thumb the size of the part shown.
            constexpr int kBar = 16;
            RECT track{client.right - kBar, 0, client.right, client.bottom};
            FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
            // Example: client 400 high and content 1600 give a thumb 400*400/1600 = 100 high; at
            // scroll.y 800 its top is 800*400/1600 = 200. The thumb is never drawn shorter than 8.
            LONG thumbHeight = client.bottom * client.bottom / layout.contentHeight;
            LONG thumbTop = scroll.y * client.bottom / layout.contentHeight;
            RECT thumb{track.left + 1, thumbTop, track.right - 1, thumbTop + (thumbHeight > 8 ? thumbHeight : 8)};
            FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
        }
    }
    EndPaint(hwnd, &ps);
}

void BlankBrowser::OnMouse(UINT message, LPARAM lParam) {
    if (!m_document)
        return;
    // Events may navigate and replace the document; hold this one to the end.
    HtmlDocument* document = m_document;
    document->AddRef();
    document->Layout();
    // SHORT casts keep coordinates left of or above the window negative; adding the scroll offset
    // gives page coordinates, and Layout runs first so the hit test sees the current layout.
    POINT point{static_cast<SHORT>(LOWORD(lParam)) + document->Scroll().x,
                static_cast<SHORT>(HIWORD(lParam)) + document->Scroll().y};
    Node* hit = HitTest(document->Root(), point);
    // Points over no element go to the body.
    if (!hit)
        hit = document->Body();
    if (hit) {
        // Button 1 is the left button, 0 means none.
        auto fire = [&](DISPID id, LONG button) {
            auto* event = new EventObject;
            event->SetType("");
            event->SetMouse(button, point.x, point.y);
            bool proceed = FireEvent(*document, hit, id, event);
            event->Release();
            return proceed;
        };
        switch (message) {
        case WM_LBUTTONDOWN:
            // Taking focus on a click routes key messages to this window.
            if (m_hWnd && GetFocus() != m_hWnd)
                SetFocus(m_hWnd);
            fire(DISPID_HTMLELEMENTEVENTS2_ONMOUSEDOWN, 1);
            break;
        // The click follows mouseup and runs even when the mouseup handler cancels; form fields
        // and links also become the focused element.
        case WM_LBUTTONUP:
            fire(DISPID_HTMLELEMENTEVENTS2_ONMOUSEUP, 1);
            if (hit->tag == "input" || hit->tag == "textarea" || hit->tag == "select" || hit->tag == "button" ||
                hit->tag == "a")
                document->SetFocused(hit);
            ClickElement(*document, hit);
            break;
        case WM_LBUTTONDBLCLK:
            fire(DISPID_HTMLELEMENTEVENTS2_ONDBLCLICK, 1);
            break;
        case WM_MOUSEMOVE:
            // mouseover fires only when the element under the mouse changes, and DropDocument
            // clears m_hovered so the first move over a new page fires it.
            if (hit != m_hovered) {
                m_hovered = hit;
                fire(DISPID_HTMLELEMENTEVENTS2_ONMOUSEOVER, 0);
            }
            fire(DISPID_HTMLELEMENTEVENTS2_ONMOUSEMOVE, 0);
            break;
        default:
            break;
        }
    }
    document->Release();
}

void BlankBrowser::OnKey(UINT message, WPARAM wParam) {
    if (!m_document)
        return;
    HtmlDocument* document = m_document;
    document->AddRef();
    // Key events go to the focused element, or to the body.
    Node* target = document->Focused() ? document->Focused() : document->Body();
    if (target) {
        auto* event = new EventObject;
        event->SetKey(static_cast<LONG>(wParam));
        // Any message other than WM_KEYDOWN or WM_CHAR is reported as keyup.
        DISPID id = message == WM_KEYDOWN   ? DISPID_HTMLELEMENTEVENTS2_ONKEYDOWN
                    : message == WM_CHAR    ? DISPID_HTMLELEMENTEVENTS2_ONKEYPRESS
                                            : DISPID_HTMLELEMENTEVENTS2_ONKEYUP;
        event->SetType(message == WM_KEYDOWN ? "keydown" : message == WM_CHAR ? "keypress" : "keyup");
        bool proceed = FireEvent(*document, target, id, event);
        event->Release();
        // Default actions run only for WM_CHAR and only when no handler cancelled.
        if (proceed && message == WM_CHAR) {
            if (wParam == VK_BACK) {
                Node* field = document->Focused();
                if (field && (field->tag == "input" || field->tag == "textarea") && !field->HasAttribute("readonly")) {
                    std::string value = ValueOf(*field);
                    // Drop the last character, with its continuation bytes.
                    while (!value.empty() && (static_cast<unsigned char>(value.back()) & 0xC0) == 0x80)
                        value.pop_back();
                    if (!value.empty())
                        value.pop_back();
                    field->valueChanged = true;
                    field->value = value;
                    document->Changed();
                }
            } else if (wParam >= 32 || wParam == '\r') {
                char typed = static_cast<char>(wParam == '\r' ? '\n' : wParam);
                document->TypeIntoFocused(std::string(1, typed));
            }
        }
    }
    document->Release();
}

LRESULT BlankBrowser::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client itself, so erasing is reported as done.
        return 1;
    case kNavigateLaterMessage:
        if (!m_pendingNavigation.empty()) {
            // The URL is moved out and cleared before navigating, so a script on the new page can
            // queue another request and post a fresh message.
            std::string url = std::move(m_pendingNavigation);
            m_pendingNavigation.clear();
            NavigateFromPage(url, {}, {});
        }
        return 0;
    case WM_SIZE:
        // Also passed on to DefWindowProc.
        if (m_document)
            m_document->SetClientSize(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
        OnMouse(message, lParam);
        return 0;
    case WM_CHAR:
    case WM_KEYUP:
        OnKey(message, wParam);
        return 0;
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
    // The host's UI handler gets first chance at right clicks and keys; S_OK means it took them.
    // Right-click points go to it in screen coordinates. An untaken WM_KEYDOWN still reaches the
    // page, while the other two fall through to DefWindowProc.
    case WM_SYSKEYDOWN: {
        IDocHostUIHandler* handler = nullptr;
        if (m_pSite && SUCCEEDED(m_pSite->QueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler))) &&
            handler) {
            // A plain page has no element under the mouse; the browser has no menu of
            // its own yet, so S_FALSE shows nothing.
            HRESULT hr = S_FALSE;
            if (message == WM_RBUTTONUP) {
                POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
                ClientToScreen(hwnd, &point);
                hr = handler->ShowContextMenu(CONTEXT_MENU_DEFAULT, &point, nullptr, nullptr);
            } else {
                MSG msg{};
                msg.hwnd = hwnd;
                msg.message = message;
                msg.wParam = wParam;
                msg.lParam = lParam;
                hr = handler->TranslateAccelerator(&msg, nullptr, 0);
            }
            handler->Release();
            if (hr == S_OK)
                return 0;
        }
        if (message == WM_KEYDOWN) {
            OnKey(message, wParam);
            return 0;
        }
        break;
    }
    case WM_NCDESTROY:
        // A window destroyed from outside, for example with its parent, leaves no stale handle for
        // Close to destroy again.
        if (m_hWnd == hwnd)
            m_hWnd = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace corvale::web
