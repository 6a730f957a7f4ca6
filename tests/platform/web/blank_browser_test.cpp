// The browser control hosted by a view: navigation to blank and local pages, the
// events in their order, failures, cancelling, the questions it asks its host's site,
// and the page's text drawn.
#include "platform/web/blank_browser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/com/api.h"
#include "platform/gdi/raster.h"
#include "platform/mfc/api.h"
#include "tests/support/temp_home.h"

namespace {

using corvale::web::BlankBrowser;

// Records each browser event as 'kind:url' in order, cancels navigations when asked, refuses every
// new window, and answers only the user-agent ambient property.
class CRecordingHtmlView : public CHtmlView {
public:
    std::vector<std::string> events;
    // While true, every BeforeNavigate2 is cancelled, since the handler never clears it.
    bool cancelNext = false;
    // Holds the status of the last OnNavigateError, compared against the expected INET_E code.
    DWORD lastError = 0;
    void OnBeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL* cancel) override {
        events.push_back(std::string("before:") + url);
        if (cancelNext)
            *cancel = TRUE;
    }
    void OnNavigateComplete2(LPCTSTR url) override { events.push_back(std::string("navigated:") + url); }
    void OnDocumentComplete(LPCTSTR url) override { events.push_back(std::string("document:") + url); }
    void OnNavigateError(LPCTSTR url, LPCTSTR, DWORD status, BOOL*) override {
        lastError = status;
        events.push_back(std::string("error:") + url);
    }
    void OnDownloadComplete() override { events.push_back("downloaded"); }
    void OnNewWindow2(LPDISPATCH*, BOOL* cancel) override {
        events.push_back("new window");
        *cancel = TRUE;
    }
    // Returning FALSE for every other dispid leaves those properties unanswered, which is why
    // DownloadControl reads as 0.
    BOOL OnAmbientProperty(COleControlSite*, DISPID dispid, VARIANT* pvar) override {
        if (dispid != DISPID_AMBIENT_USERAGENT)
            return FALSE;
        pvar->vt = VT_BSTR;
        pvar->bstrVal = corvale::web::BstrOfText("Test Agent/1.0");
        return TRUE;
    }
    // Left empty so MFC's view does not delete itself after its window goes; m_view is a fixture
    // member, not a heap object.
    void PostNcDestroy() override {}
};

class BlankBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OLE is initialised before the view is created because the view hosts the browser as an
        // OLE control; TearDown uninitialises it last.
        OleInitialize(nullptr);
        m_parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
        ASSERT_TRUE(m_view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &m_parent, 1330));
    }
    void TearDown() override {
        // The view goes before its parent, and both go before OLE is shut down.
        m_view.DestroyWindow();
        m_parent.DestroyWindow();
        OleUninitialize();
    }
    // Returns null when the view's browser object is not a BlankBrowser, which
    // LocalFileIsLoadedAndItsTextDrawn asserts against.
    BlankBrowser* Browser() { return dynamic_cast<BlankBrowser*>(m_view.m_pBrowserApp); }
    std::string WriteFile(const std::string& name, const std::string& content) {
        std::string path = m_folder + "/" + name;
        // The temporary stream is flushed and closed at the end of the statement, before the path
        // is returned.
        std::ofstream(path) << content;
        return path;
    }

    // Members are built in declaration order, so the temp home exists before the folder is made,
    // and it is destroyed after the view and parent.
    corvale::test::TempHome m_home;
    std::string m_folder = corvale::test::MakeTempFolder("blank_browser");
    CWnd m_parent;
    CRecordingHtmlView m_view;
};

TEST_F(BlankBrowserTest, BlankPageLoadsWithTheEventsInOrder) {
    m_view.Navigate2("about:blank");
    // A blank page still runs the full sequence: before, navigated, downloaded, then document
    // complete.
    EXPECT_EQ(m_view.events, (std::vector<std::string>{"before:about:blank", "navigated:about:blank", "downloaded",
                                                       "document:about:blank"}));
    EXPECT_EQ(std::string(m_view.GetLocationURL()), "about:blank");
    EXPECT_EQ(m_view.GetReadyState(), READYSTATE_COMPLETE);
    EXPECT_FALSE(m_view.GetBusy());
    LPDISPATCH document = m_view.GetHtmlDocument();
    ASSERT_NE(document, nullptr) << "a blank page is an empty document";
    document->Release();
}

TEST_F(BlankBrowserTest, LocalFileIsLoadedAndItsTextDrawn) {
    std::string path = WriteFile("page.html",
                                 "<html><head><title>Greeting</title><script>var x = 1;</script></head>"
                                 "<body><p>Hello   there</p><div>Second block</div></body></html>");
    std::string url = "file://" + path;
    m_view.Navigate2(url.c_str());
    EXPECT_EQ(m_view.events,
              (std::vector<std::string>{"before:" + url, "navigated:" + url, "downloaded", "document:" + url}));
    ASSERT_NE(Browser(), nullptr);
    EXPECT_EQ(Browser()->Title(), "Greeting");
    // Text leaves out the head (title and script), collapses the run of spaces, and puts each
    // block on its own line.
    EXPECT_EQ(Browser()->Text(), "Hello there\nSecond block");

    HWND hwnd = Browser()->Window();
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    int inked = 0;
    // Counts pixels that differ from the window colour in the top-left 150 by 60 area, where the
    // title and first lines land. Point (280, 180) lies inside the 300 by 200 view but away from
    // any text.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 150; ++x)
            if (GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW))
                ++inked;
    EXPECT_GT(inked, 0) << "the title and text leave ink in the page's top left";
    EXPECT_EQ(GetPixel(dc, 280, 180), GetSysColor(COLOR_WINDOW)) << "the rest is the page's background";
    ReleaseDC(hwnd, dc);
}

TEST_F(BlankBrowserTest, PlainPathLoadsToo) {
    std::string path = WriteFile("plain.html", "<p>x</p>");
    m_view.Navigate(path.c_str());
    EXPECT_EQ(m_view.events.back(), "document:" + path);
    EXPECT_EQ(Browser()->Text(), "x");
}

TEST_F(BlankBrowserTest, MissingFileAndOtherSchemesEndInErrors) {
    struct Case {
        std::string url;
        DWORD status;
    } cases[] = {{"file://" + m_folder + "/missing.html", static_cast<DWORD>(INET_E_RESOURCE_NOT_FOUND)},
                 {"gopher://127.0.0.1/", static_cast<DWORD>(INET_E_UNKNOWN_PROTOCOL)},
                 {"apple:1", static_cast<DWORD>(INET_E_UNKNOWN_PROTOCOL)}};
    for (const Case& c : cases) {
        m_view.events.clear();
        m_view.Navigate2(c.url.c_str());
        // A failed load reports before, error and downloaded only; navigated and document complete
        // never come.
        EXPECT_EQ(m_view.events, (std::vector<std::string>{"before:" + c.url, "error:" + c.url, "downloaded"}))
            << c.url;
        EXPECT_EQ(m_view.lastError, c.status) << c.url;
    }
}

TEST_F(BlankBrowserTest, CancelledNavigationLoadsNothing) {
    std::string path = WriteFile("page.html", "<title>T</title>");
    m_view.Navigate2("about:blank");
    m_view.events.clear();
    m_view.cancelNext = true;
    // With cancelNext set, the list stops at the before event, and the location and title stay
    // those of the blank page.
    m_view.Navigate2(("file://" + path).c_str());
    EXPECT_EQ(m_view.events, (std::vector<std::string>{"before:file://" + path}));
    EXPECT_EQ(std::string(m_view.GetLocationURL()), "about:blank");
    EXPECT_EQ(Browser()->Title(), "");
}

TEST_F(BlankBrowserTest, NewWindowTargetAsksTheHost) {
    // The _blank target turns the navigation into a new-window request, which the view refuses, so
    // no load events follow.
    m_view.Navigate2("about:blank", 0, "_blank");
    EXPECT_EQ(m_view.events, (std::vector<std::string>{"before:about:blank", "new window"}));
}

TEST_F(BlankBrowserTest, AmbientPropertiesComeFromTheContainerWindow) {
    // The user agent comes from the view's OnAmbientProperty answer.
    EXPECT_EQ(Browser()->UserAgent(), "Test Agent/1.0");
    EXPECT_EQ(Browser()->DownloadControl(), 0u) << "an unanswered property stays unset";
}

TEST_F(BlankBrowserTest, BrowserCoversTheViewAfterResize) {
    // After the move, the browser window, mapped into the view's client coordinates, must equal
    // the client rectangle exactly.
    m_view.MoveWindow(0, 0, 250, 120);
    CRect rect;
    m_view.m_wndBrowser.GetWindowRect(&rect);
    m_view.ScreenToClient(&rect);
    CRect client;
    m_view.GetClientRect(&client);
    EXPECT_EQ(rect, client);
}

TEST(ControlContainerTest, CreateControlFailsForAnUnknownClassOrWithoutContainer) {
    OleInitialize(nullptr);
    CWnd parent;
    parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0);
    // The default container is enabled first. The unknown class id then fails and leaves no
    // control unknown.
    AfxEnableControlContainer();
    const CLSID unknown = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    CWnd control;
    EXPECT_FALSE(control.CreateControl(unknown, "", WS_CHILD, CRect(0, 0, 10, 10), &parent, 5));
    EXPECT_EQ(control.GetControlUnknown(), nullptr);
    // The browser class must be registered before CLSID_WebBrowser can be created, and the control
    // keeps 5 as its dialog id.
    corvale::web::RegisterWebBrowserClass();
    EXPECT_TRUE(control.CreateControl(CLSID_WebBrowser, "", WS_CHILD, CRect(0, 0, 10, 10), &parent, 5));
    EXPECT_NE(control.GetControlUnknown(), nullptr);
    EXPECT_EQ(control.GetDlgCtrlID(), 5);
    parent.DestroyWindow();
    // Destroying the parent destroys the child control window too, and MFC clears m_hWnd when that
    // window goes.
    EXPECT_EQ(control.m_hWnd, nullptr) << "the control's window went with its container";
    OleUninitialize();
}

// A site of our own answers one more interface (a bare one: the browser never asks
// for it) through the same identity.
class CCountingSite : public COleControlSite {
public:
    using COleControlSite::COleControlSite;
    // These counters are shared by every site, and the test resets them before creating its
    // control.
    static inline int created = 0;
    static inline int destroyed = 0;
    ~CCountingSite() override { ++destroyed; }

protected:
    // Answers IServiceProvider with the bare handler; every other id goes through the base class's
    // interface map.
    LPUNKNOWN GetInterfaceFromMap(REFIID iid) override {
        if (IsEqualIID(iid, IID_IServiceProvider))
            return &m_xHandler;
        return COleControlSite::GetInterfaceFromMap(iid);
    }
    // An IUnknown whose three methods forward to the owning site's External calls, so the handler
    // shares the site's reference count and identity.
    struct XHandler : public IUnknown {
        COleControlSite* m_pThis = nullptr;
        STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
            return m_pThis->ExternalQueryInterface(&riid, object);
        }
        STDMETHODIMP_(ULONG) AddRef() override { return m_pThis->ExternalAddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return m_pThis->ExternalRelease(); }
    } m_xHandler;

public:
    // Sets the back pointer m_xHandler needs. This must run before the handler is handed out,
    // which CreateSite does right after construction.
    IUnknown* Handler() {
        m_xHandler.m_pThis = this;
        return &m_xHandler;
    }
};

class CCountingManager : public COccManager {
public:
    // Counts and wires every site the container asks for.
    COleControlSite* CreateSite(COleControlContainer* pCont) override {
        ++CCountingSite::created;
        auto* site = new CCountingSite(pCont);
        site->Handler();
        return site;
    }
};

TEST(ControlContainerTest, CustomManagerMakesTheSitesWithOneIdentity) {
    OleInitialize(nullptr);
    // Static so the manager outlives the control container it is installed in.
    static CCountingManager manager;
    AfxEnableControlContainer(&manager);
    corvale::web::RegisterWebBrowserClass();
    // Reset after registration so only this test's sites are counted.
    CCountingSite::created = CCountingSite::destroyed = 0;
    CWnd parent;
    parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0);
    CWnd control;
    ASSERT_TRUE(control.CreateControl(CLSID_WebBrowser, "", WS_CHILD, CRect(0, 0, 10, 10), &parent, 5));
    EXPECT_EQ(CCountingSite::created, 1);
    COleControlSite* site = control.m_pCtrlSite;
    ASSERT_NE(site, nullptr);
    IUnknown* viaHandler = nullptr;
    ASSERT_EQ(site->ExternalQueryInterface(&IID_IServiceProvider, reinterpret_cast<void**>(&viaHandler)), S_OK);
    IUnknown* identity1 = nullptr;
    IUnknown* identity2 = nullptr;
    // The IUnknown reached through the handler and the one reached through IOleClientSite must be
    // the same pointer.
    viaHandler->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity1));
    site->ExternalQueryInterface(&IID_IOleClientSite, reinterpret_cast<void**>(&identity2));
    IUnknown* identity3 = nullptr;
    identity2->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity3));
    EXPECT_EQ(identity1, identity3) << "every interface of the site gives the same IUnknown";
    // Every pointer obtained by a query is released, so the site can go when the window does.
    identity3->Release();
    identity2->Release();
    identity1->Release();
    viaHandler->Release();
    parent.DestroyWindow();
    EXPECT_EQ(CCountingSite::destroyed, 1) << "the container let its site go with the window";
    // Puts the default manager back so later tests do not make counting sites.
    AfxEnableControlContainer();
    OleUninitialize();
}

}  // namespace
