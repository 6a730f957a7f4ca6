// The browser host control: "app:" links turned into commands, the trimmed context
// menu, the host's answers to the browser (flags, option key, services, log-on,
// messages, ambient properties) and the control's clean-up.
#include "browser/html_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/common_controls.h"
#include "platform/user/test_answers.h"
#include "tests/browser/html_test_objects.h"
#include "tests/framework/app/app_test_folder.h"

namespace {

using corvale::browser::testing::TestAnchor;
using corvale::framework::testing::AppInTempFolder;
using corvale::web::BlankBrowser;
namespace user = corvale::user;

class CRecordingHtmlCtrl : public CHtmlCtrl {
public:
    std::vector<std::string> commands;
    void OnAppCmd(LPCTSTR lpszCmd) override { commands.push_back(lpszCmd); }
};

class HtmlCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        OleInitialize(nullptr);
        user::ResetAnswers();
        m_parent.CreateEx(0, nullptr, "dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
    }
    void TearDown() override {
        m_parent.DestroyWindow();
        OleUninitialize();
    }
    bool CreateCtrl(CHtmlCtrl& ctrl, BOOL scrollBars = TRUE, BOOL border = TRUE) {
        return ctrl.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 210, 110), &m_parent, 1330,
                           nullptr, scrollBars, border) != FALSE;
    }
    static BlankBrowser* Browser(CHtmlCtrl& ctrl) { return dynamic_cast<BlankBrowser*>(ctrl.m_pBrowserApp); }
    template <class Interface>
    static Interface* SiteInterface(CHtmlCtrl& ctrl, const IID& iid) {
        Interface* result = nullptr;
        COleControlSite* site = ctrl.m_wndBrowser.m_pCtrlSite;
        if (site)
            site->ExternalQueryInterface(&iid, reinterpret_cast<void**>(&result));
        return result;
    }

    AppInTempFolder m_app;
    CWnd m_parent;
};

// The table checks that the scheme matches in any letter case ("APP", "aPp"). The digits 0, 1 and
// 3 each give a command. "app:7", an empty payload and a word payload are cancelled with no
// command. "apple:" and "about:" are left uncancelled.
TEST_F(HtmlCtrlTest, AppLinksBecomeCommandsAndAreCancelled) {
    struct Case {
        const char* url;
        std::vector<std::string> commands;
        BOOL cancelled;
    } cases[] = {
        {"app:1", {"1"}, TRUE},          {"APP:1", {"1"}, TRUE},      {"app:0", {"0"}, TRUE},
        {"aPp:3", {"3"}, TRUE},          {"app:7", {}, TRUE},         {"app:", {}, TRUE},
        {"app:dialog", {}, TRUE},        {"apple:1", {}, FALSE},      {"about:blank", {}, FALSE},
    };
    for (const Case& c : cases) {
        // A fresh, never-created control for each case keeps commands from one URL out of the next
        // check, and OnBeforeNavigate2 is called directly without a window.
        CRecordingHtmlCtrl ctrl;
        CByteArray posted;
        BOOL cancel = FALSE;
        ctrl.OnBeforeNavigate2(c.url, 0, "", posted, "", &cancel);
        EXPECT_EQ(ctrl.commands, c.commands) << c.url;
        EXPECT_EQ(cancel, c.cancelled) << c.url;
    }
}

// Through the browser's own navigation, "app:2?page=7" yields only the command "2", while
// GetLastAppCommand keeps the full URL. The location stays at the earlier page because that
// navigation was cancelled.
TEST_F(HtmlCtrlTest, BrowserNeverNavigatesToAnAppLink) {
    CRecordingHtmlCtrl ctrl;
    ASSERT_TRUE(CreateCtrl(ctrl));
    ctrl.Navigate2("about:blank");
    ctrl.Navigate2("app:2?page=7");
    EXPECT_EQ(ctrl.commands, (std::vector<std::string>{"2"}));
    EXPECT_EQ(std::string(ctrl.GetLastAppCommand()), "app:2?page=7") << "the whole URL is kept";
    EXPECT_EQ(std::string(ctrl.GetLocationURL()), "about:blank");
    ctrl.DestroyWindow();
}

// Under the handler contract, S_FALSE lets the browser show its own menu and S_OK means the host
// handled it. So text selection gets S_OK only with the standard menu off, images and default
// always get S_FALSE, and an anchor with an href gets S_FALSE while one without gets S_OK.
TEST_F(HtmlCtrlTest, ContextMenuShowsOnlyOverLinksForSelectionKinds) {
    CHtmlCtrl ctrl;
    TestAnchor link;
    link.href = "http://127.0.0.1/page";
    TestAnchor noTarget;
    struct Case {
        DWORD id;
        IDispatch* element;
        bool standard;
        HRESULT expected;
    } cases[] = {
        {CONTEXT_MENU_IMAGE, nullptr, false, S_FALSE},     {CONTEXT_MENU_TEXTSELECT, nullptr, false, S_OK},
        {CONTEXT_MENU_IMAGE, nullptr, true, S_FALSE},      {CONTEXT_MENU_TEXTSELECT, nullptr, true, S_FALSE},
        {CONTEXT_MENU_DEFAULT, nullptr, false, S_FALSE},   {CONTEXT_MENU_ANCHOR, &link, false, S_FALSE},
        {CONTEXT_MENU_ANCHOR, &noTarget, false, S_OK},     {CONTEXT_MENU_IMGDYNSRC, nullptr, false, S_OK},
    };
    for (const Case& c : cases) {
        ctrl.SetStandardContextMenu(c.standard);
        POINT point{5, 5};
        EXPECT_EQ(ctrl.OnShowContextMenu(c.id, &point, nullptr, c.element), c.expected)
            << "menu " << c.id << (c.standard ? " standard" : "");
    }
    // One reference left on the anchor shows OnShowContextMenu released every reference it took
    // over all eight calls.
    EXPECT_EQ(link.References(), 1u);
}

// Both options on give 0x40000 and both off give 0x4000C. The later test splits this: scroll bars
// off alone gives 0x40008 and border off alone gives 0x40004.
TEST_F(HtmlCtrlTest, HostFlagsFollowTheCreationOptions) {
    CHtmlCtrl both;
    ASSERT_TRUE(CreateCtrl(both, TRUE, TRUE));
    EXPECT_EQ(Browser(both)->HostFlags(), 0x40000u);
    CHtmlCtrl neither;
    ASSERT_TRUE(CreateCtrl(neither, FALSE, FALSE));
    EXPECT_EQ(Browser(neither)->HostFlags(), 0x4000Cu);
    // dwDoubleClick is preset to 2 so the check proves GetHostInfo overwrites it with the default,
    // while cbSize is compared to show it is not rewritten.
    DOCHOSTUIINFO info{};
    info.cbSize = sizeof(info);
    info.dwDoubleClick = 2;
    EXPECT_EQ(neither.m_pHandler->GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwDoubleClick, static_cast<DWORD>(DOCHOSTUIDBLCLK_DEFAULT));
    EXPECT_EQ(info.cbSize, sizeof(info)) << "the size is left as the browser gave it";
}

// A null output pointer is rejected with E_INVALIDARG. Otherwise the key string comes from the COM
// task allocator, so the caller frees it with CoTaskMemFree.
TEST_F(HtmlCtrlTest, OptionKeyPathIsTheProgramsOwnKey) {
    CHtmlCtrl ctrl;
    ASSERT_TRUE(CreateCtrl(ctrl));
    IDocHostUIHandler* handler = SiteInterface<IDocHostUIHandler>(ctrl, IID_IDocHostUIHandler);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetOptionKeyPath(nullptr, 0), E_INVALIDARG);
    LPOLESTR key = nullptr;
    ASSERT_EQ(handler->GetOptionKeyPath(&key, 0), S_OK);
    EXPECT_EQ(std::u16string(key), u"Software\\CHtmlDialog");
    CoTaskMemFree(key);
    handler->Release();
}

// QueryService refuses even IAuthenticate and nulls its output, preset to 1 to prove it is
// written. The same site still returns IAuthenticate through plain QueryInterface.
TEST_F(HtmlCtrlTest, ServicesAreRefusedButTheLogOnIsAnsweredEmpty) {
    CHtmlCtrl ctrl;
    ASSERT_TRUE(CreateCtrl(ctrl));
    IServiceProvider* services = SiteInterface<IServiceProvider>(ctrl, IID_IServiceProvider);
    ASSERT_NE(services, nullptr);
    void* answer = reinterpret_cast<void*>(1);
    EXPECT_EQ(services->QueryService(IID_IAuthenticate, IID_IAuthenticate, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    IAuthenticate* authenticate = nullptr;
    ASSERT_EQ(services->QueryInterface(IID_IAuthenticate, reinterpret_cast<void**>(&authenticate)), S_OK);
    // The window is preset to 1 and the strings to null, so the checks show Authenticate writes a
    // null window and two allocated empty strings that the caller must free.
    HWND window = reinterpret_cast<HWND>(1);
    LPWSTR name = nullptr;
    LPWSTR password = nullptr;
    EXPECT_EQ(authenticate->Authenticate(&window, &name, &password), S_OK);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(std::u16string(name), u"");
    EXPECT_EQ(std::u16string(password), u"");
    CoTaskMemFree(name);
    CoTaskMemFree(password);
    // The command target reached from the authenticate object declines both Exec and QueryStatus,
    // even with null arguments.
    IOleCommandTarget* commands = nullptr;
    ASSERT_EQ(authenticate->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&commands)), S_OK);
    EXPECT_EQ(commands->Exec(nullptr, 26, 0, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);
    EXPECT_EQ(commands->QueryStatus(nullptr, 0, nullptr, nullptr), OLECMDERR_E_NOTSUPPORTED);
    commands->Release();
    authenticate->Release();
    services->Release();
}

// The message box returns the queued IDNO answer. The recorded box keeps the page's text and style
// but shows "Caption" instead of the page's own title.
TEST_F(HtmlCtrlTest, PageMessagesShowInABoxCaptionedCaption) {
    CHtmlCtrl ctrl;
    ASSERT_TRUE(CreateCtrl(ctrl));
    IDocHostShowUI* showUI = SiteInterface<IDocHostShowUI>(ctrl, IID_IDocHostShowUI);
    ASSERT_NE(showUI, nullptr);
    user::QueueAnswer(user::ModalKind::MessageBox, {IDNO, ""});
    LRESULT result = 0;
    EXPECT_EQ(showUI->ShowMessage(nullptr, const_cast<LPOLESTR>(u"Are you sure?"),
                                  const_cast<LPOLESTR>(u"Page says"), MB_YESNO | MB_ICONQUESTION, nullptr, 0, &result),
              S_OK);
    EXPECT_EQ(result, IDNO);
    ASSERT_FALSE(user::ModalRecords().empty());
    EXPECT_EQ(user::ModalRecords().back().caption, "Caption");
    EXPECT_EQ(user::ModalRecords().back().text, "Are you sure?");
    EXPECT_EQ(user::ModalRecords().back().style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    showUI->Release();
}

// With no stored Settings/UserAgent value a fixed default agent is used, and the browser also
// receives 0x40004410 as its download control value.
TEST_F(HtmlCtrlTest, AmbientPropertiesGiveTheUserAgentAndDownloadControl) {
    const std::string defaultAgent =
        "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0; Maxthon; Maxthon; SLCC1; .NET CLR 2.0.50727; Media "
        "Center PC 5.0; .NET CLR 3.0.04506; .NET CLR 1.1.4322; .NET CLR 3.5.21022)";
    {
        CHtmlCtrl ctrl;
        ASSERT_TRUE(CreateCtrl(ctrl));
        EXPECT_EQ(Browser(ctrl)->UserAgent(), defaultAgent);
        EXPECT_EQ(Browser(ctrl)->DownloadControl(), 0x40004410u);
        ctrl.DestroyWindow();
    }
    // The profile value is written before the next control is constructed, and that control
    // reports the stored agent in place of the default.
    AfxGetApp()->WriteProfileString("Settings", "UserAgent", "Crawler/2");
    {
        CHtmlCtrl ctrl;
        ASSERT_TRUE(CreateCtrl(ctrl));
        EXPECT_EQ(Browser(ctrl)->UserAgent(), "Crawler/2");
        ctrl.DestroyWindow();
    }
    // The next control is only constructed, never created, so m_sUserAgent is already filled in by
    // construction. A stored empty string stays empty rather than falling back to the default.
    AfxGetApp()->WriteProfileString("Settings", "UserAgent", "");
    CHtmlCtrl ctrl;
    EXPECT_EQ(std::string(ctrl.m_sUserAgent), "") << "a stored empty value is used as it is";
    // OnAmbientProperty returns false for dispatch id -701.
    VARIANT other;
    VariantInit(&other);
    EXPECT_FALSE(ctrl.OnAmbientProperty(nullptr, -701, &other));
}

// Destroying the window empties the sink array, including a null entry between two real sinks. It
// also clears m_pHandler and leaves the global OCC manager different from the control's own.
TEST_F(HtmlCtrlTest, DestroyingTheWindowFreesTheSinksAndTheHandler) {
    CHtmlCtrl ctrl;
    ASSERT_TRUE(CreateCtrl(ctrl));
    ctrl.m_arrEventSinks.Add(new CDHTMLEventSink);
    ctrl.m_arrEventSinks.Add(nullptr);
    ctrl.m_arrEventSinks.Add(new CDHTMLEventSink);
    ctrl.DestroyWindow();
    EXPECT_EQ(ctrl.m_arrEventSinks.GetSize(), 0);
    EXPECT_EQ(ctrl.m_pHandler, nullptr);
    EXPECT_NE(AfxGetOccManager(), ctrl.m_pOccManager) << "no later control gets a site of the gone handler";
}

// Deleting the first control must not leave later ones with a dead handler. The second control's
// handler answers GetHostInfo with 0x40008 for scroll bars off. Re-creating the same object with
// border off gives 0x40004, and it can still navigate.
TEST_F(HtmlCtrlTest, ControlsMadeAfterOneIsDestroyedGetLiveHandlers) {
    auto* first = new CHtmlCtrl;
    ASSERT_TRUE(CreateCtrl(*first));
    first->DestroyWindow();
    delete first;
    CHtmlCtrl second;
    ASSERT_TRUE(CreateCtrl(second, FALSE, TRUE));
    IDocHostUIHandler* handler = SiteInterface<IDocHostUIHandler>(second, IID_IDocHostUIHandler);
    ASSERT_NE(handler, nullptr);
    DOCHOSTUIINFO info{};
    EXPECT_EQ(handler->GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, 0x40008u);
    handler->Release();
    // The same object made again after its window went.
    second.DestroyWindow();
    ASSERT_TRUE(CreateCtrl(second, TRUE, FALSE));
    EXPECT_EQ(Browser(second)->HostFlags(), 0x40004u);
    second.Navigate2("about:blank");
    EXPECT_EQ(std::string(second.GetLocationURL()), "about:blank");
}

// CreateFromStatic finds the dialog item by id, and a missing id returns false with no window
// made. The static at 20,30 sized 100x60 gives its place to the control, giving 20,30,120,90 in
// parent client coordinates, and the control then answers to id 1500.
TEST_F(HtmlCtrlTest, CreateFromStaticTakesTheStaticsPlace) {
    corvale::controls::RegisterStandardControls();
    HWND placeholder = ::CreateWindowEx(0, "STATIC", "", WS_CHILD, 20, 30, 100, 60, m_parent.m_hWnd,
                                        reinterpret_cast<HMENU>(1500), nullptr, nullptr);
    ASSERT_NE(placeholder, nullptr);
    CHtmlCtrl ctrl;
    EXPECT_FALSE(ctrl.CreateFromStatic(1501, &m_parent)) << "no such item";
    EXPECT_EQ(ctrl.m_hWnd, nullptr);
    ASSERT_TRUE(ctrl.CreateFromStatic(1500, &m_parent));
    CRect rect;
    ctrl.GetWindowRect(&rect);
    m_parent.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(20, 30, 120, 90));
    EXPECT_EQ(m_parent.GetDlgItem(1500), &ctrl);
}

// Neither a test anchor nor a null pointer is reported as supporting the probed interface.
TEST_F(HtmlCtrlTest, InterfaceSupportProbe) {
    CHtmlCtrl ctrl;
    TestAnchor anchor;
    EXPECT_FALSE(ctrl.IsInterfaceSupported(&anchor));
    EXPECT_FALSE(ctrl.IsInterfaceSupported(nullptr));
}

}  // namespace
