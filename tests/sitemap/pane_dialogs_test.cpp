// The four docking panes, each in a docking bar of a small frame: their pages, every
// browser at "about:blank", the remembered tab, the creation lines of "log.txt", the
// browser kept over its placeholder after a resize, and Enter and Escape doing nothing.
#include <memory>
#include <string>
#include <vector>

#include "framework/layout/dynamic_bar.h"
#include "platform/core/clock.h"
#include "platform/user/message_queue.h"
#include "resources/panes_resource.h"
#include "sitemap/pane_dialogs.h"
#include "tests/sitemap/program_home_fixture.h"

using namespace sitemap_test;

namespace {

// Reads a tab caption into a zeroed 64-byte buffer, so a longer caption is cut and a failed read
// gives "".
std::string TabText(CTabCtrl& tabs, int index) {
    char text[64] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    tabs.GetItem(index, &item);
    return text;
}

// Screen coordinates let the rectangles of two sibling windows be compared directly.
CRect ScreenRect(CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    return rect;
}

class PaneDialogsTest : public ProgramHomeTest {
protected:
    // The home fixture runs first. OLE is initialised for the browser controls the panes hold, and
    // the clock is virtual. A visible 900x700 frame is created to host the docking bars.
    void SetUp() override {
        ProgramHomeTest::SetUp();
        OleInitialize(nullptr);
        corvale::clock::UseVirtualClock(true);
        ASSERT_TRUE(m_frame.Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
    }
    // Teardown runs in reverse order. Pending messages are pumped after the frame goes, so work it
    // posted runs before the clock and OLE are released.
    void TearDown() override {
        m_frame.DestroyWindow();
        corvale::user::PumpPending();
        corvale::clock::UseVirtualClock(false);
        OleUninitialize();
        ProgramHomeTest::TearDown();
    }

    // Creates a 300x200 bar of the given pane type in the frame. EXPECT rather than ASSERT lets
    // the test go on. Tests destroy the bar's window themselves, and the returned pointer deletes
    // only the object.
    template <class Pane>
    std::unique_ptr<cdxCDynamicBarT<Pane>> MakeBar(LPCTSTR title, UINT id) {
        auto bar = std::make_unique<cdxCDynamicBarT<Pane>>();
        EXPECT_TRUE(bar->Create(title, &m_frame, CSize(300, 200), TRUE, id));
        return bar;
    }

    // The app folder is joined to "log.txt" with no separator added.
    std::string Log() const { return ReadFileBytes(std::string(m_app->GetAppFolder().GetString()) + "log.txt"); }

    CFrameWnd& m_frame = *new CFrameWnd;  // deletes itself with its window
};

// The Sites pane holds one visible, empty tree page. It sets g_pLeftTopDlg while it exists, and
// the global is null again only once the bar object is deleted.
TEST_F(PaneDialogsTest, SitesHoldsOneEmptyTreeAndTheCreationIsLogged) {
    auto bar = MakeBar<CLeftTopDlg>("Sites", 0xE801);
    CLeftTopDlg& pane = bar->m_dialog;
    EXPECT_EQ(g_pLeftTopDlg, &pane);
    ASSERT_EQ(pane.m_wndTabCtrl.GetPageCount(), 1);
    EXPECT_EQ(TabText(pane.m_wndTabCtrl, 0), "Sites");
    auto* tree = dynamic_cast<CTreeDlg*>(pane.m_wndTabCtrl.GetPage(0));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->m_wndTree.GetCount(), 0u);
    EXPECT_TRUE(tree->IsWindowVisible());
    EXPECT_NE(Log().find("> CMainFrame::OnCreate() left top dlg created\r\n"), std::string::npos) << Log();
    bar->DestroyWindow();
    bar.reset();
    EXPECT_EQ(g_pLeftTopDlg, nullptr);
}

// Both pages hold a browser control with its dialog ID at "about:blank", and the first tab is
// selected when no tab is stored.
TEST_F(PaneDialogsTest, PropertiesHoldsTwoBrowserPagesAtAboutBlank) {
    auto bar = MakeBar<CBottomLeftDlg>("Properties", 0xE802);
    CBottomLeftDlg& pane = bar->m_dialog;
    ASSERT_EQ(pane.m_wndTabCtrl.GetPageCount(), 2);
    EXPECT_EQ(TabText(pane.m_wndTabCtrl, 0), "Html1");
    EXPECT_EQ(TabText(pane.m_wndTabCtrl, 1), "Html2");
    for (int i = 0; i < 2; ++i) {
        auto* page = dynamic_cast<CHtmlDlg*>(pane.m_wndTabCtrl.GetPage(i));
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->m_wndBrowser.m_hWnd, nullptr);
        EXPECT_EQ(page->m_wndBrowser.GetDlgCtrlID(), IDC_HTML_CONTROL);
        EXPECT_STREQ(page->m_wndBrowser.GetLocationURL().GetString(), "about:blank");
    }
    EXPECT_EQ(pane.m_wndTabCtrl.GetCurSel(), 0);
    EXPECT_NE(Log().find("> CMainFrame::OnCreate() bottom left dlg created\r\n"), std::string::npos);
    bar->DestroyWindow();
}

// Each browser pane sets its own global pointer while it exists, and its placeholder stays hidden
// once the browser is shown.
TEST_F(PaneDialogsTest, BrowserPanesShowAboutBlankAndLogTheirCreation) {
    auto left = MakeBar<CLeftBottomDlg>("Extended Information panel", 0xE803);
    auto right = MakeBar<CBottomRightDlg>("Tools", 0xE804);
    EXPECT_EQ(g_pLeftBottomDlg, &left->m_dialog);
    EXPECT_EQ(g_pBottomRightDlg, &right->m_dialog);
    EXPECT_STREQ(left->m_dialog.m_wndBrowser.GetLocationURL().GetString(), "about:blank");
    EXPECT_STREQ(right->m_dialog.m_wndBrowser.GetLocationURL().GetString(), "about:blank");
    EXPECT_FALSE(left->m_dialog.m_wndPlaceholder.IsWindowVisible());
    const std::string log = Log();
    EXPECT_NE(log.find("> CMainFrame::OnCreate() left bottom dlg created\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("> CMainFrame::OnCreate() bottom right dlg created\r\n"), std::string::npos) << log;
    left->DestroyWindow();
    right->DestroyWindow();
    left.reset();
    right.reset();
    EXPECT_EQ(g_pLeftBottomDlg, nullptr);
    EXPECT_EQ(g_pBottomRightDlg, nullptr);
}

struct StoredTabCase {
    int stored;  // -1: nothing stored
    int selected;
};

// With two pages, nothing stored or out-of-range values 2 and 9 open tab 0, and 1 opens tab 1.
// Closing writes back the tab actually shown, so a bad stored value is replaced by 0. The rows
// share one registry, so the -1 row has to run first.
TEST_F(PaneDialogsTest, TheStoredTabOpensItsPage) {
    for (const StoredTabCase c : {StoredTabCase{-1, 0}, StoredTabCase{1, 1}, StoredTabCase{2, 0}, StoredTabCase{9, 0}}) {
        if (c.stored >= 0)
            m_app->WriteProfileInt("CBottomLeftDlg", "CurrentTab", c.stored);
        auto bar = MakeBar<CBottomLeftDlg>("Properties", 0xE805);
        CDialogTabCtrl& tabs = bar->m_dialog.m_wndTabCtrl;
        EXPECT_EQ(tabs.GetCurSel(), c.selected) << c.stored;
        EXPECT_TRUE(tabs.GetPage(c.selected)->IsWindowVisible()) << c.stored;
        EXPECT_FALSE(tabs.GetPage(1 - c.selected)->IsWindowVisible()) << c.stored;
        bar->DestroyWindow();
        EXPECT_EQ(static_cast<int>(m_app->GetProfileInt("CBottomLeftDlg", "CurrentTab", -7)), c.selected) << c.stored;
    }
}

// The inner block deletes the first bar before the next one is made. Sites writes tab 0, and a tab
// chosen with SetActiveTab is written on close and opens again with the next pane.
TEST_F(PaneDialogsTest, TheChosenTabIsWrittenWhenThePaneGoes) {
    {
        auto bar = MakeBar<CLeftTopDlg>("Sites", 0xE806);
        bar->DestroyWindow();
    }
    EXPECT_EQ(static_cast<int>(m_app->GetProfileInt("CLeftTopDlg", "CurrentTab", -7)), 0);
    auto bar = MakeBar<CBottomLeftDlg>("Properties", 0xE807);
    bar->m_dialog.m_wndTabCtrl.SetActiveTab(1);
    bar->DestroyWindow();
    EXPECT_EQ(static_cast<int>(m_app->GetProfileInt("CBottomLeftDlg", "CurrentTab", -7)), 1);
    auto again = MakeBar<CBottomLeftDlg>("Properties", 0xE808);
    EXPECT_EQ(again->m_dialog.m_wndTabCtrl.GetCurSel(), 1);
    again->DestroyWindow();
}

// After each resize, once pumped, the browser must sit exactly on the placeholder, and the
// placeholder must take more than half the client width to show it stretched with the pane.
TEST_F(PaneDialogsTest, AfterAResizeTheBrowserCoversThePlaceholderExactly) {
    auto bar = MakeBar<CLeftBottomDlg>("Extended Information panel", 0xE809);
    CLeftBottomDlg& pane = bar->m_dialog;
    for (CSize size : {CSize(360, 260), CSize(500, 180), CSize(200, 400)}) {
        bar->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        // Layout messages from the resize are handled before anything is measured.
        corvale::user::PumpPending();
        CRect client;
        pane.GetClientRect(&client);
        const CRect placeholder = ScreenRect(pane.m_wndPlaceholder);
        EXPECT_EQ(ScreenRect(pane.m_wndBrowser), placeholder) << size.cx;
        EXPECT_GT(placeholder.Width(), client.Width() / 2) << "the placeholder follows the pane";
        EXPECT_TRUE(pane.m_wndBrowser.IsWindowVisible());
    }
    bar->DestroyWindow();
}

// The page is resized without pumping, so the browser must follow the placeholder while the size
// message is being handled.
TEST_F(PaneDialogsTest, ABrowserPageKeepsItsBrowserOverThePlaceholder) {
    auto bar = MakeBar<CBottomLeftDlg>("Properties", 0xE80A);
    bar->SetWindowPos(nullptr, 0, 0, 420, 300, SWP_NOMOVE | SWP_NOZORDER);
    corvale::user::PumpPending();
    auto* page = static_cast<CHtmlDlg*>(bar->m_dialog.m_wndTabCtrl.GetPage(0));
    page->SetWindowPos(nullptr, 0, 0, 250, 150, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(ScreenRect(page->m_wndBrowser), ScreenRect(page->m_wndPlaceholder));
    bar->DestroyWindow();
}

// OK, Cancel and Close are each sent to the pane, and its window must still exist afterwards.
TEST_F(PaneDialogsTest, EnterEscapeAndCloseLeaveThePaneOpen) {
    auto bar = MakeBar<CLeftTopDlg>("Sites", 0xE80B);
    HWND pane = bar->m_dialog.m_hWnd;
    ::SendMessage(pane, WM_COMMAND, IDOK, 0);
    ::SendMessage(pane, WM_COMMAND, IDCANCEL, 0);
    ::SendMessage(pane, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(pane));
    bar->DestroyWindow();
}

}  // namespace
