// The program the customize tests run in: an MDI main frame whose menu is shown on the
// toolkit's menu bar, two cool toolbars ("Standard" and "Edit"), two document types
// ("Site" and "List") each with its own menu, shortcut keys and commands, and a profile
// the test prepares before the start.
// The host can be stopped and started again from the same registry, as a user closes
// and reopens the program.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "afxext.h"
#include "afxole.h"
#include "afxwin.h"
#include "platform/core/clock.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "toolkit/bars/cool_toolbar.h"
#include "toolkit/bars/menu_bar.h"
#include "toolkit/customize/customize_manager.h"
#include "toolkit/customize/customize_page.h"
#include "toolkit/decor/skinned_app.h"

namespace customize_test {

// Resources of the host (menus, shortcut keys, document strings and toolbars).
constexpr UINT kFrameResource = 45620;
constexpr UINT kSiteResource = 45621;
constexpr UINT kListResource = 45622;
constexpr UINT kStandardBarResource = 45630;
constexpr UINT kEditBarResource = 45631;
// Commands of the host's own besides the framework's.
constexpr UINT kRefreshCommand = 45700;
constexpr UINT kPropertiesCommand = 45701;
// The built-in toolbars' control ids (the ids just above the first toolbar's belong to
// the status bar and other bars of the framework).
constexpr UINT kStandardBarId = AFX_IDW_TOOLBAR;
constexpr UINT kEditBarId = AFX_IDW_TOOLBAR + 7;
// Small pages of the manager's tests: a template with an edit and a check box, and an
// empty one; a page icon.
constexpr UINT kNamePageTemplate = 45600;
constexpr UINT kNameEditId = 45602;
constexpr UINT kNameCheckId = 45603;
constexpr UINT kEmptyPageTemplate = 45604;
constexpr UINT kPageIcon = 45610;

constexpr const char* kRegistryKey = "Corvale Tests";
constexpr const char* kAppName = "CustomizeHost";
constexpr const char* kAppKey = "Software\\Corvale Tests\\CustomizeHost";

// A document and a view with nothing of their own: the templates need classes to make.
class HostDocument : public CDocument {
    DECLARE_DYNCREATE(HostDocument)
};
class HostView : public CView {
    DECLARE_DYNCREATE(HostView)
public:
    void OnDraw(CDC*) override {}
};
inline CObject* HostDocument::CreateObject() { return new HostDocument; }
inline CRuntimeClass HostDocument::classHostDocument = {"HostDocument", static_cast<int>(sizeof(HostDocument)),
                                                        AFX_NO_SCHEMA, &HostDocument::CreateObject,
                                                        RUNTIME_CLASS(CDocument), nullptr};
inline CRuntimeClass* HostDocument::GetRuntimeClass() const { return &classHostDocument; }
inline CObject* HostView::CreateObject() { return new HostView; }
inline CRuntimeClass HostView::classHostView = {"HostView", static_cast<int>(sizeof(HostView)), AFX_NO_SCHEMA,
                                                &HostView::CreateObject, RUNTIME_CLASS(CView), nullptr};
inline CRuntimeClass* HostView::GetRuntimeClass() const { return &classHostView; }

// The main frame: its menu is on the menu bar, as in a program using the toolkit; it
// handles the host's own commands by recording them.
class HostFrame : public COXMenuBarMDIFrameWnd {
public:
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        if (nCode == CN_COMMAND && pHandlerInfo == nullptr && (nID == kRefreshCommand || nID == kPropertiesCommand)) {
            m_commands.push_back(nID);
            return TRUE;
        }
        return COXMenuBarMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    std::vector<UINT> m_commands;
};

// One value of the profile, below the host's registry key: a number or a text.
struct ProfileValue {
    const char* section;
    const char* entry;
    std::variant<int, const char*> value;
};

class CustomizeHost {
public:
    ~CustomizeHost() { Stop(); }

    // Starts the program: the application object (a skinned one, in the XP scheme, when
    // asked), its document types, the main frame and its toolbars, shown.
    BOOL Start(bool bSkinned = false) {
        Stop();
        if (bSkinned)
            m_app = std::make_unique<COXSkinnedApp>(kAppName);
        else
            m_app = std::make_unique<CWinApp>(kAppName);
        m_app->SetRegistryKey(kRegistryKey);
        m_pSite = new CMultiDocTemplate(kSiteResource, RUNTIME_CLASS(HostDocument), RUNTIME_CLASS(CMDIChildWnd),
                                        RUNTIME_CLASS(HostView));
        m_app->AddDocTemplate(m_pSite);
        m_pList = new CMultiDocTemplate(kListResource, RUNTIME_CLASS(HostDocument), RUNTIME_CLASS(CMDIChildWnd),
                                        RUNTIME_CLASS(HostView));
        m_app->AddDocTemplate(m_pList);

        m_pFrame = new HostFrame;
        if (!m_pFrame->LoadFrame(kFrameResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
            m_pFrame = nullptr;
            return FALSE;
        }
        m_hFrame = m_pFrame->m_hWnd;
        m_pFrame->MoveWindow(40, 30, 760, 540);
        m_app->m_pMainWnd = m_pFrame;
        m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
        // The menu bar docks first, so it stands above the toolbars.
        MenuBar().EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(&MenuBar(), AFX_IDW_DOCKBAR_TOP);
        MenuBar().SetWindowText("Menu bar");
        m_standardBar = std::make_unique<COXCoolToolBar>();
        m_editBar = std::make_unique<COXCoolToolBar>();
        if (!CreateBar(*m_standardBar, kStandardBarId, kStandardBarResource, "Standard") ||
            !CreateBar(*m_editBar, kEditBarId, kEditBarResource, "Edit"))
            return FALSE;
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->RecalcLayout();
        corvale::user::PumpPending();
        return TRUE;
    }

    // Ends the program as closing it would, leaving the registry as it is.
    void Stop() {
        if (!m_app)
            return;
        corvale::user::ResetInputState();
        corvale::user::PumpPending();
        for (POSITION pos = m_app->GetFirstDocTemplatePosition(); pos != nullptr;) {
            CDocTemplate* pTemplate = m_app->GetNextDocTemplate(pos);
            for (POSITION posDoc = pTemplate->GetFirstDocPosition(); posDoc != nullptr;)
                pTemplate->GetNextDoc(posDoc)->SetModifiedFlag(FALSE);
        }
        // The main window's end would post WM_QUIT, which would stay in the queue and keep
        // later pumps from reaching paints and timers.
        m_app->m_pMainWnd = nullptr;
        m_app->CloseAllDocuments(FALSE);
        if (::IsWindow(m_hFrame))
            m_pFrame->DestroyWindow();
        m_pFrame = nullptr;
        m_hFrame = nullptr;
        m_standardBar.reset();
        m_editBar.reset();
        corvale::user::PumpPending();
        CWnd::DeleteTempMap();
        m_pSite = m_pList = nullptr;
        m_app.reset();
    }

    // Opens a new document of a type (a child window in the frame's client).
    CDocument* OpenDocument(CMultiDocTemplate* pTemplate) {
        CDocument* pDocument = pTemplate->OpenDocumentFile(nullptr);
        corvale::user::PumpPending();
        return pDocument;
    }

    // Runs the program's own loop over what is queued: each message is offered to its
    // windows' PreTranslateMessage first (shortcut keys, dialog keys).
    void PumpProgram() {
        MSG msg;
        for (int i = 0; i < 2000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++i)
            m_app->PumpMessage();
    }

    // Values written below the host's key before the program starts.
    static void ClearProfile() { DeleteKeyTree(kAppKey); }
    // A key goes only when it has no subkeys left.
    static void DeleteKeyTree(const std::string& key) {
        HKEY hKey = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return;
        std::vector<std::string> subkeys;
        char name[256];
        for (DWORD i = 0; ::RegEnumKeyA(hKey, i, name, sizeof name) == ERROR_SUCCESS; ++i)
            subkeys.emplace_back(name);
        ::RegCloseKey(hKey);
        for (const std::string& subkey : subkeys)
            DeleteKeyTree(key + "\\" + subkey);
        ::RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    }
    // Written to the registry directly: a second application object would take the
    // running program's place.
    static void PrepareProfile(const std::vector<ProfileValue>& values) {
        for (const ProfileValue& value : values) {
            HKEY hKey = nullptr;
            const std::string key = std::string(kAppKey) + "\\" + value.section;
            ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyA(HKEY_CURRENT_USER, key.c_str(), &hKey)) << key;
            if (std::holds_alternative<int>(value.value)) {
                const DWORD dwValue = static_cast<DWORD>(std::get<int>(value.value));
                ::RegSetValueExA(hKey, value.entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                                 sizeof dwValue);
            } else {
                const char* lpszText = std::get<const char*>(value.value);
                ::RegSetValueExA(hKey, value.entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszText),
                                 static_cast<DWORD>(std::strlen(lpszText) + 1));
            }
            ::RegCloseKey(hKey);
        }
    }
    // What the profile holds now; a missing value gives the default.
    static int ProfileInt(const char* section, const char* entry, int nDefault = -12345) {
        HKEY hKey = nullptr;
        const std::string key = std::string(kAppKey) + "\\" + section;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return nDefault;
        DWORD dwValue = 0, dwType = 0, cb = sizeof dwValue;
        const LONG lResult =
            ::RegQueryValueExA(hKey, entry, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cb);
        ::RegCloseKey(hKey);
        return lResult == ERROR_SUCCESS && dwType == REG_DWORD ? static_cast<int>(dwValue) : nDefault;
    }
    static bool HasProfileValue(const char* section, const char* entry) {
        HKEY hKey = nullptr;
        const std::string key = std::string(kAppKey) + "\\" + section;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return false;
        const LONG lResult = ::RegQueryValueExA(hKey, entry, nullptr, nullptr, nullptr, nullptr);
        ::RegCloseKey(hKey);
        return lResult == ERROR_SUCCESS;
    }
    static std::string ProfileString(const char* section, const char* entry, const char* lpszDefault = "") {
        HKEY hKey = nullptr;
        const std::string key = std::string(kAppKey) + "\\" + section;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return lpszDefault;
        char text[1024] = {};
        DWORD dwType = 0, cb = sizeof text - 1;
        const LONG lResult = ::RegQueryValueExA(hKey, entry, nullptr, &dwType, reinterpret_cast<BYTE*>(text), &cb);
        ::RegCloseKey(hKey);
        return lResult == ERROR_SUCCESS && dwType == REG_SZ ? std::string(text) : std::string(lpszDefault);
    }

    CWinApp* App() const { return m_app.get(); }
    HostFrame* Frame() const { return m_pFrame; }
    COXCoolToolBar& StandardBar() const { return *m_standardBar; }
    COXCoolToolBar& EditBar() const { return *m_editBar; }
    COXMenuBar& MenuBar() const { return m_pFrame->GetMenuBar(); }
    CMultiDocTemplate* SiteTemplate() const { return m_pSite; }
    CMultiDocTemplate* ListTemplate() const { return m_pList; }

private:
    BOOL CreateBar(COXCoolToolBar& bar, UINT nID, UINT nResource, LPCTSTR lpszTitle) {
        if (!bar.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY, nID) ||
            !bar.LoadToolBar(nResource))
            return FALSE;
        bar.SetWindowText(lpszTitle);
        bar.EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(&bar);
        return TRUE;
    }

    std::unique_ptr<CWinApp> m_app;
    HostFrame* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
    std::unique_ptr<COXCoolToolBar> m_standardBar;
    std::unique_ptr<COXCoolToolBar> m_editBar;
    CMultiDocTemplate* m_pSite = nullptr;
    CMultiDocTemplate* m_pList = nullptr;
};

// A test that runs in the host, on the virtual clock, from an empty profile.
class CustomizeHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        ::InitCommonControls();
        // Tabs and toolbars are drop targets, which need OLE as in any program using them.
        ASSERT_TRUE(AfxOleInit());
        CustomizeHost::ClearProfile();
    }
    void TearDown() override {
        m_host.Stop();
        CustomizeHost::ClearProfile();
        corvale::clock::UseVirtualClock(false);
        OleUninitialize();
    }
    // Runs the posted and sent messages until the condition holds (bounded).
    template <class Condition>
    static bool PumpUntil(Condition condition) {
        return corvale::user::PumpUntil(condition, 500);
    }

    CustomizeHost m_host;
};

// A test of one page in the customize dialog over the host. The page object is made
// fresh for each start of the host, as a program makes it at its start.
template <class Page>
class CustomizePageTest : public CustomizeHostTest {
protected:
    void SetUp() override {
        CustomizeHostTest::SetUp();
        corvale::user::ResetAnswers();
        ASSERT_TRUE(m_host.Start());
        m_page = std::make_unique<Page>();
    }
    void TearDown() override {
        m_manager.reset();
        m_page.reset();
        corvale::user::ResetAnswers();
        CustomizeHostTest::TearDown();
    }
    // Opens the dialog with the page, which it shows.
    void OpenManager() {
        m_manager = std::make_unique<COXCustomizeManager>(m_host.Frame());
        ASSERT_TRUE(m_manager->AddPage(m_page.get(), 1));
        ASSERT_TRUE(m_manager->Create(m_host.Frame()));
        corvale::user::PumpPending();
        ASSERT_EQ(m_page.get(), m_manager->GetActivePage());
    }
    bool IsManagerOpen() const { return m_manager && ::IsWindow(m_manager->GetSafeHwnd()); }
    // Presses a button of the dialog (OK, Cancel, Apply) or of the page.
    void Click(CWnd* pParent, UINT nID) {
        CWnd* pButton = pParent->GetDlgItem(static_cast<int>(nID));
        ASSERT_NE(nullptr, pButton) << nID;
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(pButton->m_hWnd));
        corvale::user::PumpPending();
    }
    void ClickManager(UINT nID) { Click(m_manager.get(), nID); }
    void ClickPage(UINT nID) { Click(m_page.get(), nID); }
    // A check box of the page set as a click leaves it.
    void SetPageCheck(UINT nID, BOOL bCheck) {
        m_page->CheckDlgButton(static_cast<int>(nID), bCheck ? BST_CHECKED : BST_UNCHECKED);
        ClickPage(nID);
    }
    void SetPageText(UINT nID, const char* lpszText) {
        m_page->SetDlgItemText(static_cast<int>(nID), lpszText);
        corvale::user::PumpPending();
    }
    BOOL IsPageControlEnabled(UINT nID) {
        CWnd* pControl = m_page->GetDlgItem(static_cast<int>(nID));
        return pControl != nullptr && pControl->IsWindowEnabled();
    }
    template <class Control>
    Control* PageControl(UINT nID) {
        CWnd* pControl = CWnd::FromHandlePermanent(::GetDlgItem(m_page->m_hWnd, static_cast<int>(nID)));
        return dynamic_cast<Control*>(pControl);
    }
    // The program closed and started again from the same registry, with a new page.
    void Restart() {
        m_manager.reset();
        m_page.reset();
        m_host.Stop();
        ASSERT_TRUE(m_host.Start());
        m_page = std::make_unique<Page>();
    }

    std::unique_ptr<Page> m_page;
    std::unique_ptr<COXCustomizeManager> m_manager;
};

}  // namespace customize_test
