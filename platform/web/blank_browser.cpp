#include "platform/web/blank_browser.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/com/api.h"
#include "platform/core/codepage.h"
#include "platform/core/geometry.h"
#include "platform/gdi/api.h"
#include "platform/user/api.h"

namespace corvale::web {

namespace {

constexpr char kWindowClass[] = "CorvaleWebBrowser";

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

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The local path a URL names, or empty when it names none.
std::string LocalPathOf(const std::string& url) {
    if (StartsWithNoCase(url, "file:")) {
        std::string rest = url.substr(5);
        if (rest.rfind("//", 0) == 0) {
            rest = rest.substr(2);
            std::size_t slash = rest.find('/');
            if (slash == std::string::npos)
                return {};
            rest = rest.substr(slash);  // the host part ("localhost" or nothing) is dropped
        }
        return PercentDecoded(rest);
    }
    if (!url.empty() && url[0] == '/')
        return url;
    return {};
}

std::string TextOfVariant(const VARIANT* value) {
    if (value && value->vt == VT_BSTR)
        return TextOfBstr(value->bstrVal);
    return {};
}

DWORD NumberOfVariant(const VARIANT* value) {
    if (value && (value->vt == VT_I4 || value->vt == VT_INT))
        return static_cast<DWORD>(value->lVal);
    return 0;
}

}  // namespace

std::string TextOfBstr(BSTR text) {
    if (!text)
        return {};
    return text::Utf16ToUtf8(std::u16string_view(text, SysStringLen(text)));
}

BSTR BstrOfText(const std::string& text) {
    std::u16string wide = text::Utf8ToUtf16(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

void RegisterWebBrowserClass() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    com::RegisterInProcessClass(CLSID_WebBrowser, [](IUnknown* outer, REFIID riid, void** object) -> HRESULT {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* browser = new BlankBrowser;
        HRESULT hr = browser->QueryInterface(riid, object);
        browser->Release();
        return hr;
    });
}

BlankBrowser::~BlankBrowser() { Close(); }

STDMETHODIMP BlankBrowser::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IWebBrowser2))
        *object = static_cast<IWebBrowser2*>(this);
    else if (IsEqualIID(riid, IID_IOleObject))
        *object = static_cast<IOleObject*>(this);
    else if (IsEqualIID(riid, IID_IWebBrowserEventSource))
        *object = static_cast<IWebBrowserEventSource*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) BlankBrowser::AddRef() { return ++m_references; }

STDMETHODIMP_(ULONG) BlankBrowser::Release() {
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

STDMETHODIMP BlankBrowser::Navigate(BSTR url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                                    VARIANT* headers) {
    (void)postData;
    return NavigateTo(TextOfBstr(url), NumberOfVariant(flags), TextOfVariant(targetFrame), TextOfVariant(headers),
                      nullptr, 0);
}

STDMETHODIMP BlankBrowser::Navigate2(VARIANT* url, VARIANT* flags, VARIANT* targetFrame, VARIANT* postData,
                                     VARIANT* headers) {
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
    m_busy = false;
    return S_OK;
}

STDMETHODIMP BlankBrowser::Refresh() {
    std::string html;
    HRESULT status = S_OK;
    if (!m_location.empty() && Load(m_location, html, status))
        ShowPage(html);
    return S_OK;
}

STDMETHODIMP BlankBrowser::get_Document(IDispatch** document) {
    if (!document)
        return E_POINTER;
    *document = nullptr;
    return S_FALSE;
}

STDMETHODIMP BlankBrowser::SetClientSite(IOleClientSite* site) {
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
        if (SUCCEEDED(handler->GetHostInfo(&info)))
            m_hostFlags = info.dwFlags;
        handler->Release();
    }
    ReadAmbientProperties();
    return S_OK;
}

void BlankBrowser::ReadAmbientProperties() {
    IDispatch* ambient = nullptr;
    if (FAILED(m_pSite->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&ambient))) || !ambient)
        return;
    DISPPARAMS none{};
    VARIANT result;
    VariantInit(&result);
    if (SUCCEEDED(ambient->Invoke(DISPID_AMBIENT_USERAGENT, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                                  nullptr, nullptr)) &&
        result.vt == VT_BSTR)
        m_userAgent = TextOfBstr(result.bstrVal);
    VariantClear(&result);
    if (SUCCEEDED(ambient->Invoke(DISPID_AMBIENT_DLCONTROL, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                                  nullptr, nullptr)))
        m_downloadControl = NumberOfVariant(&result);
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
        if (!RegisterClassEx(&wc))
            return E_FAIL;
        classRegistered = true;
    }
    RECT place = rect ? *rect : RECT{0, 0, 0, 0};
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
        m_hWnd = nullptr;
        SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
    if (m_pSink) {
        m_pSink->Release();
        m_pSink = nullptr;
    }
    if (m_pSite) {
        IOleClientSite* site = m_pSite;
        m_pSite = nullptr;
        site->Release();
    }
    return S_OK;
}

STDMETHODIMP BlankBrowser::Advise(IWebBrowserEvents2* sink) {
    if (sink)
        sink->AddRef();
    if (m_pSink)
        m_pSink->Release();
    m_pSink = sink;
    return S_OK;
}

STDMETHODIMP BlankBrowser::Unadvise() { return Advise(nullptr); }

HRESULT BlankBrowser::NavigateTo(const std::string& url, DWORD flags, const std::string& target,
                                 const std::string& headers, const BYTE* postData, DWORD postLength) {
    // The sink may let go of the browser inside an event; keep it alive till the end.
    AddRef();
    BOOL cancel = FALSE;
    if (m_pSink)
        m_pSink->BeforeNavigate2(url.c_str(), flags, target.c_str(), postData, postLength, headers.c_str(), &cancel);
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
    std::string html;
    HRESULT status = S_OK;
    if (!Load(url, html, status)) {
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
    m_location = url;
    ShowPage(html);
    if (m_pSink)
        m_pSink->NavigateComplete2(url.c_str());
    m_busy = false;
    if (m_pSink)
        m_pSink->DownloadComplete();
    m_readyState = READYSTATE_COMPLETE;
    if (m_pSink)
        m_pSink->DocumentComplete(url.c_str());
    Release();
    return S_OK;
}

bool BlankBrowser::Load(const std::string& url, std::string& html, HRESULT& status) const {
    html.clear();
    if (StartsWithNoCase(url, "about:blank") && url.size() == 11)
        return true;
    std::string path = LocalPathOf(url);
    if (path.empty()) {
        status = INET_E_UNKNOWN_PROTOCOL;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        status = INET_E_RESOURCE_NOT_FOUND;
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    html = content.str();
    return true;
}

void BlankBrowser::ShowPage(const std::string& html) {
    ExtractPageText(html, m_title, m_text);
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

void BlankBrowser::Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT area = client;
    InflateRect(&area, -4, -4);
    if (!m_title.empty()) {
        RECT measured = area;
        DrawText(dc, m_title.c_str(), -1, &measured, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
        DrawText(dc, m_title.c_str(), -1, &area, DT_WORDBREAK | DT_NOPREFIX);
        area.top = measured.bottom + 8;
    }
    if (!m_text.empty())
        DrawText(dc, m_text.c_str(), -1, &area, DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT BlankBrowser::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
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
        break;
    }
    case WM_NCDESTROY:
        if (m_hWnd == hwnd)
            m_hWnd = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace corvale::web
