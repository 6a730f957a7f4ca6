// A browser with a window in a parent of its own, loading small pages written to a
// temporary folder, and the sinks the tests listen with.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/com/api.h"
#include "platform/user/api.h"
#include "platform/web/api.h"
#include "platform/web/blank_browser.h"
#include "tests/support/temp_home.h"

namespace corvale::web::testing {

// Owns one reference to an interface.
template <class T>
class Ptr {
public:
    Ptr() = default;
    // Adopts a reference the caller already holds and does not AddRef it, so only an owned
    // reference may be passed in; the destructor releases it once.
    explicit Ptr(T* p) : m_p(p) {}
    // Copying is deleted so two Ptrs never release the same single reference.
    Ptr(const Ptr&) = delete;
    Ptr& operator=(const Ptr&) = delete;
    ~Ptr() { Reset(); }
    // Releases at most once and leaves the Ptr empty, so calling it again or on an empty Ptr does
    // nothing.
    void Reset() {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    // Empties the Ptr before handing out its slot, so a getter that writes a new interface there
    // does not overwrite, and so lose, a reference still held.
    T** Out() {
        Reset();
        return &m_p;
    }
    // The same emptied slot, typed for QueryInterface-style calls whose out parameter is void**.
    void** Void() { return reinterpret_cast<void**>(Out()); }
    T* operator->() const { return m_p; }
    // Borrows the pointer without AddRef; the Ptr keeps ownership and releases it later.
    T* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};

// Takes ownership of the BSTR: its text is converted first and the string freed after, so the
// caller must not free it again.
inline std::string Text(BSTR text) {
    std::string out = TextOfBstr(text);
    SysFreeString(text);
    return out;
}

// Builds a 32-bit integer VARIANT; it holds no allocation, so no VariantClear is needed.
inline VARIANT Number(long n) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

// Navigation events in order: "before:<url>", "error:<url>", "complete:<url>".
class RecordingEvents : public IWebBrowserEvents2 {
public:
    // One entry per recorded event, in arrival order; tests clear it just before the step they
    // check.
    std::vector<std::string> events;
    // postData and headers get one entry per BeforeNavigate2, in the same order, so index i
    // matches the i-th "before:" entry; an empty string stands for none.
    std::vector<std::string> postData;
    std::vector<std::string> headers;
    // When set, every BeforeNavigate2 reports cancel, asking the browser not to navigate.
    bool cancel = false;
    STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // Fixed counts: the sink is a fixture member, so its lifetime is the fixture's and Release
    // never frees it.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(void) BeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR, const BYTE* post, DWORD postLength,
                                        LPCTSTR header, BOOL* cancelIt) override {
        events.push_back(std::string("before:") + url);
        // Post data is binary, so it is copied by its length rather than up to a terminator.
        postData.push_back(post ? std::string(reinterpret_cast<const char*>(post), postLength) : std::string());
        headers.push_back(header ? header : "");
        *cancelIt = cancel ? TRUE : FALSE;
    }
    // Only BeforeNavigate2, NavigateError and DocumentComplete leave entries; these other events
    // are accepted and ignored.
    STDMETHODIMP_(void) NavigateComplete2(LPCTSTR) override {}
    STDMETHODIMP_(void) DownloadComplete() override {}
    STDMETHODIMP_(void) DocumentComplete(LPCTSTR url) override { events.push_back(std::string("complete:") + url); }
    STDMETHODIMP_(void) NavigateError(LPCTSTR url, LPCTSTR, DWORD, BOOL*) override {
        events.push_back(std::string("error:") + url);
    }
    STDMETHODIMP_(void) StatusTextChange(LPCTSTR) override {}
    STDMETHODIMP_(void) NewWindow2(IDispatch**, BOOL*) override {}
};

// An element event sink: records each event's id and its source's id attribute;
// it may cancel bubbling or refuse the default action.
class RecordingSink : public IDispatch {
public:
    // log may be null, and then only ids records calls; name prefixes each log line so several
    // sinks can share one log.
    explicit RecordingSink(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    bool cancelBubble = false;
    bool refuseDefault = false;
    // Every DISPID Invoke received, in order, whether or not its argument could be read.
    std::vector<DISPID> ids;

    // HTMLElementEvents2 is answered with the same IDispatch, which is how a connection point for
    // element events accepts this sink.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
            IsEqualIID(riid, DIID_HTMLElementEvents2)) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // A real count starting at 1 for the creator; Release never deletes, so References can be
    // compared before and after the browser holds the sink.
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override { return --m_references; }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Records id, then, when the single argument is an event object, reads the source element's id
    // and applies cancelBubble and refuseDefault to that event; with name "outer", id 7 and source
    // "b" the log line is "outer:7:b".
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
        ids.push_back(id);
        std::string source;
        // Any other argument shape leaves source empty, giving a line such as "outer:7:".
        if (params && params->cArgs == 1 && params->rgvarg[0].vt == VT_DISPATCH) {
            Ptr<IHTMLEventObj> event;
            if (SUCCEEDED(params->rgvarg[0].pdispVal->QueryInterface(IID_IHTMLEventObj, event.Void()))) {
                Ptr<IHTMLElement> element;
                if (SUCCEEDED(event->get_srcElement(element.Out())) && element) {
                    BSTR text = nullptr;
                    element->get_id(&text);
                    source = Text(text);
                }
                if (cancelBubble)
                    event->put_cancelBubble(VARIANT_TRUE);
                // returnValue false refuses the default action, as returning false from an inline
                // handler does.
                if (refuseDefault) {
                    VARIANT no;
                    VariantInit(&no);
                    no.vt = VT_BOOL;
                    no.boolVal = VARIANT_FALSE;
                    event->put_returnValue(no);
                }
            }
        }
        if (m_log)
            m_log->push_back(m_name + ":" + std::to_string(id) + ":" + source);
        return S_OK;
    }
    ULONG References() const { return m_references; }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
    ULONG m_references = 1;
};

// The host's site: answers the download control as an ambient property.
class AmbientSite : public IOleClientSite, public IDispatch {
public:
    // Read by Invoke for DISPID_AMBIENT_DLCONTROL; images only by default, and a test that changes
    // it then announces the change through IOleControl::OnAmbientPropertyChange.
    DWORD downloadControl = DLCTL_DLIMAGES;
    // Neither branch AddRefs, in keeping with the fixed counts below: the site's lifetime is the
    // fixture's, not its references'.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite)) {
            *object = static_cast<IOleClientSite*>(this);
            return S_OK;
        }
        if (IsEqualIID(riid, IID_IDispatch)) {
            *object = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetContainerWindow(HWND* window) override {
        *window = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Every other ambient property is reported as not found, which in OLE tells the control to use
    // its own default.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
        if (id != DISPID_AMBIENT_DLCONTROL)
            return DISP_E_MEMBERNOTFOUND;
        result->vt = VT_I4;
        result->lVal = static_cast<LONG>(downloadControl);
        return S_OK;
    }
};

// Each test gets OLE, a visible 500x400 parent window and a BlankBrowser active in a 400x300 child
// of it with m_events advised; TearDown undoes these in reverse order.
class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OLE must be up before the browser is made and stay up until it is closed;
        // OleUninitialize in TearDown pairs with this.
        OleInitialize(nullptr);
        WNDCLASSEX wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "CorvalePageTestParent";
        // In a later test of the same process the class exists already and this call fails; the
        // result is ignored and the earlier registration serves.
        RegisterClassEx(&wc);
        m_parent = CreateWindowEx(0, "CorvalePageTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500,
                                  400, nullptr, nullptr, nullptr, nullptr);
        m_browser = new BlankBrowser;
        RECT place{0, 0, 400, 300};
        HWND created = nullptr;
        // ASSERT in SetUp returns early, so Advise is skipped when activation fails.
        ASSERT_EQ(m_browser->InPlaceActivate(m_parent, &place, 1, WS_CHILD | WS_VISIBLE, "", &created), S_OK);
        m_browser->Advise(&m_events);
    }
    void TearDown() override {
        // The document reference goes first, while the browser is still open.
        m_document.Reset();
        m_browser->Close();
        // Drops the one reference this fixture got from new.
        m_browser->Release();
        // The parent goes only after the browser and its child window are closed.
        DestroyWindow(m_parent);
        OleUninitialize();
    }

    // Writes content byte for byte (binary, so no newline translation), replacing any file of that
    // name, and returns the full path.
    std::string WriteFile(const std::string& name, const std::string& content) {
        std::string path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Loads the markup as a local page and takes its document.
    IHTMLDocument2* Load(const std::string& html, const std::string& name = "page.html") {
        return Navigate("file://" + WriteFile(name, html));
    }
    // The document is taken as soon as Navigate returns, with no message pumping in between.
    IHTMLDocument2* Navigate(const std::string& url) {
        BSTR address = BstrOfText(url);
        m_browser->Navigate(address, nullptr, nullptr, nullptr, nullptr);
        SysFreeString(address);
        return TakeDocument();
    }
    // Drops the previous document first, so any failure leaves m_document empty and returns
    // nullptr; the returned pointer is borrowed from m_document.
    IHTMLDocument2* TakeDocument() {
        m_document.Reset();
        Ptr<IDispatch> dispatch;
        if (FAILED(m_browser->get_Document(dispatch.Out())) || !dispatch)
            return nullptr;
        dispatch->QueryInterface(IID_IHTMLDocument2, m_document.Void());
        return m_document.Get();
    }

    // The element of that name or id in the page (a reference the test releases).
    IHTMLElement* Element(const std::string& name) {
        // Needs m_document set by Load, Navigate or TakeDocument.
        Ptr<IHTMLElementCollection> all;
        if (FAILED(m_document->get_all(all.Out())))
            return nullptr;
        VARIANT key;
        VariantInit(&key);
        key.vt = VT_BSTR;
        key.bstrVal = BstrOfText(name);
        // The index argument is left empty: only the name is given to item.
        VARIANT none;
        VariantInit(&none);
        Ptr<IDispatch> found;
        all->item(key, none, found.Out());
        VariantClear(&key);
        IHTMLElement* element = nullptr;
        // found is released by its Ptr; the reference QueryInterface adds to element goes to the
        // caller, and element stays null when nothing matched.
        if (found)
            found->QueryInterface(IID_IHTMLElement, reinterpret_cast<void**>(&element));
        return element;
    }
    // Where a click in the middle of the element lands, in the browser window.
    static LPARAM CenterOf(IHTMLElement* element) {
        LONG left = 0, top = 0, width = 0, height = 0;
        element->get_offsetLeft(&left);
        element->get_offsetTop(&top);
        element->get_offsetWidth(&width);
        element->get_offsetHeight(&height);
        // A zero width means the element has no layout box, and the point would be its corner.
        EXPECT_GT(width, 0);
        // Example: left 10, top 20, width 80, height 30 gives x = 10 + 40 = 50 and y = 20 + 15 =
        // 35.
        return MAKELPARAM(left + width / 2, top + height / 2);
    }
    // Looks up by Element, then queries iid; the intermediate IHTMLElement is released here, the
    // typed reference belongs to the caller, and either failure gives nullptr.
    template <class T>
    T* As(const std::string& name, REFIID iid) {
        Ptr<IHTMLElement> element(Element(name));
        T* typed = nullptr;
        if (element)
            element->QueryInterface(iid, reinterpret_cast<void**>(&typed));
        return typed;
    }

    // Members are built in declaration order, so m_home exists before m_folder is made.
    corvale::test::TempHome m_home;
    std::string m_folder = corvale::test::MakeTempFolder("web_page");
    HWND m_parent = nullptr;
    BlankBrowser* m_browser = nullptr;
    // Advised by address in SetUp; TearDown releases the browser before the fixture, and this
    // member with it, is destroyed.
    RecordingEvents m_events;
    // The current page's document; Load, Navigate and TakeDocument replace it.
    Ptr<IHTMLDocument2> m_document;
};

}  // namespace corvale::web::testing
