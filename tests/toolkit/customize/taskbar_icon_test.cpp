/*
 * Checks the taskbar icon against a recording tray service. Setters change only local state until
 * Show sends NIM_ADD; after that, refreshes send NIM_MODIFY and the destructor sends NIM_DELETE.
 * Tray mouse messages are forwarded to an owner as WM_OX_TASKBARICON_NOTIFY, or else left to the
 * icon's own window. The fixture installs the recorder before each test and removes it before the
 * base teardown, so every shell call lands in m_tray.calls.
 */
#include "toolkit/customize/taskbar_icon.h"

#include <string>
#include <vector>

#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;
using corvale::shell::RecordingTrayService;

// Records the messages that reach it.
class RecordingIcon : public COXTaskbarIcon {
public:
    std::vector<MSG> m_received;

protected:
    // Only double-clicks and right-button releases are recorded. Every message still reaches the
    // base WindowProc, so the icon's own forwarding runs.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LBUTTONDBLCLK || message == WM_RBUTTONUP)
            m_received.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}});
        return COXTaskbarIcon::WindowProc(message, wParam, lParam);
    }
};

class RecordingOwner : public CWnd {
public:
    // Holds each notify message the icon forwards; wParam carries the icon id and lParam the mouse
    // message.
    std::vector<MSG> m_received;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_OX_TASKBARICON_NOTIFY)
            m_received.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class TaskbarIconTest : public CoolTest {
protected:
    void SetUp() override {
        CoolTest::SetUp();
        // Cleared again in TearDown while m_tray still exists, so the service pointer never
        // outlives the recorder.
        corvale::shell::SetTrayService(&m_tray);
    }
    void TearDown() override {
        corvale::shell::SetTrayService(nullptr);
        CoolTest::TearDown();
    }
    HICON Icon() { return ::LoadIcon(nullptr, IDI_APPLICATION); }

    RecordingTrayService m_tray;
};

TEST_F(TaskbarIconTest, ChangesWhileHiddenReachTheShellOnlyAtShow) {
    COXTaskbarIcon icon;
    ASSERT_TRUE(icon.Create(7));
    icon.SetTooltipText("Corvale");
    icon.SetIcon(Icon());
    EXPECT_TRUE(m_tray.calls.empty()) << "nothing shown yet";
    ASSERT_TRUE(icon.Show());
    ASSERT_EQ(1u, m_tray.calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), m_tray.calls[0].message);
    EXPECT_EQ(7u, m_tray.calls[0].icon.id);
    EXPECT_EQ(icon.m_hWnd, m_tray.calls[0].icon.window);
    EXPECT_EQ(WM_OX_TASKBARICON_NOTIFY, m_tray.calls[0].icon.callbackMessage);
    EXPECT_EQ(Icon(), m_tray.calls[0].icon.icon);
    EXPECT_EQ("Corvale", m_tray.calls[0].icon.tip);

    // FALSE stores the tip without refreshing the shell, so the call count stays at one. The
    // default form sends NIM_MODIFY.
    icon.SetTooltipText("Crawling", FALSE);
    EXPECT_EQ(1u, m_tray.calls.size()) << "no refresh asked";
    icon.SetTooltipText("Done");
    ASSERT_EQ(2u, m_tray.calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_MODIFY), m_tray.calls[1].message);
    EXPECT_EQ("Done", m_tray.calls[1].icon.tip);
}

TEST_F(TaskbarIconTest, ALongTipIsCutForTheShellOnly) {
    COXTaskbarIcon icon;
    ASSERT_TRUE(icon.Create(1));
    std::string tip;
    for (int i = 0; i < 100; ++i)
        tip += "\xC3\xA9";  // two bytes a character
    icon.SetTooltipText(tip.c_str());
    ASSERT_TRUE(icon.Show());
    // 100 two-byte characters make 200 bytes. A 63-byte cut would split the 32nd character, so the
    // shell gets 62 bytes, which is 31 whole characters.
    EXPECT_EQ(tip.substr(0, 62), m_tray.calls[0].icon.tip) << "at most 63 bytes, whole characters";
    CString text;
    icon.GetTooltipText(text);
    EXPECT_EQ(CString(tip.c_str()), text) << "the window text stays whole";
}

TEST_F(TaskbarIconTest, ShowAndHideAnswerByState) {
    COXTaskbarIcon icon;
    ASSERT_TRUE(icon.Create(1));
    EXPECT_FALSE(icon.Hide()) << "not shown";
    EXPECT_FALSE(icon.Refresh()) << "not shown";
    EXPECT_TRUE(icon.Show());
    EXPECT_FALSE(icon.Show()) << "shown already";
    EXPECT_TRUE(icon.Hide());
    EXPECT_FALSE(icon.IsShowing());
    // With the recorder reporting no tray, Show fails and the icon stays hidden.
    m_tray.available = false;
    EXPECT_FALSE(icon.Show()) << "the shell refuses";
    EXPECT_FALSE(icon.IsShowing());
}

TEST_F(TaskbarIconTest, TheDestructorRemovesAShownIcon) {
    {
        COXTaskbarIcon icon;
        ASSERT_TRUE(icon.Create(3));
        ASSERT_TRUE(icon.Show());
    }
    // Only two calls reach the shell: Show's NIM_ADD and the destructor's NIM_DELETE.
    ASSERT_EQ(2u, m_tray.calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), m_tray.calls[1].message);
    EXPECT_TRUE(corvale::shell::CurrentTrayIcons().empty());
}

TEST_F(TaskbarIconTest, MouseMessagesGoToTheOwnerElseToTheIconWindow) {
    RecordingIcon icon;
    ASSERT_TRUE(icon.Create(5));
    ASSERT_TRUE(icon.Show());
    ASSERT_TRUE(corvale::shell::DeliverTrayMouseMessage(icon.m_hWnd, 5, WM_LBUTTONDBLCLK));
    Pump();
    ASSERT_EQ(1u, icon.m_received.size()) << "no owner, no parent";
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDBLCLK), icon.m_received[0].message);
    // Delivered straight to the icon window, the mouse message carries zero in both parameters.
    EXPECT_EQ(0u, icon.m_received[0].wParam);
    EXPECT_EQ(0, icon.m_received[0].lParam);

    RecordingOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Once an owner is set, the icon window forwards tray messages instead of keeping them.
    icon.SetOwner(&owner);
    ASSERT_TRUE(corvale::shell::DeliverTrayMouseMessage(icon.m_hWnd, 5, WM_RBUTTONUP));
    Pump();
    ASSERT_EQ(1u, owner.m_received.size());
    EXPECT_EQ(5u, owner.m_received[0].wParam);
    EXPECT_EQ(static_cast<LPARAM>(WM_RBUTTONUP), owner.m_received[0].lParam);
    EXPECT_EQ(1u, icon.m_received.size()) << "the icon window passed it on";
    icon.Hide();
    icon.DestroyWindow();
    owner.DestroyWindow();
}

}  // namespace
