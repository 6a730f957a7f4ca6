// The tray icon through the recording tray service: adding with its record, the tip
// cut to the record, the right-click menu, the left-click default command, the
// animation on the virtual clock, and hiding and showing.
#include "controls/chrome/system_tray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/shell/tray.h"
#include "platform/user/message_queue.h"
#include "platform/user/message_spy.h"
#include "platform/user/test_answers.h"
#include "tests/controls/chrome/data/chrome_ids.h"

namespace {

// The tray must carry this callback message unchanged into the icon record.
constexpr UINT kCallback = 0x1400;
// One value serves both as the icon's uID and, as IDR_TRAY_MENU, as the menu whose items the click
// tests expect.
constexpr UINT kIconId = IDR_TRAY_MENU;

// The main window for the tests. It records the low word (the command ID) of each WM_COMMAND it
// receives, which is how the tests see which command the tray sent.
class CTrayTarget : public CWnd {
public:
    std::vector<UINT> m_commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        m_commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

class SystemTrayTest : public ::testing::Test {
protected:
    // The recording service is installed before any tray exists, so each shell call lands in
    // m_service.calls. Answers are reset so no queued menu choice leaks in from another test.
    void SetUp() override {
        corvale::shell::SetTrayService(&m_service);
        corvale::user::ResetAnswers();
        ASSERT_TRUE(m_target.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100),
                                      nullptr, 0));
        // The tray sends its commands to the application's main window, so m_target must be
        // registered as it.
        m_app.m_pMainWnd = &m_target;
        m_icon = ::LoadIcon(nullptr, IDI_APPLICATION);
    }
    void TearDown() override {
        m_app.m_pMainWnd = nullptr;
        m_target.DestroyWindow();
        corvale::shell::SetTrayService(nullptr);
        corvale::user::ResetAnswers();
        // Returns to the real clock, so the animation tests' virtual time does not reach later
        // tests.
        corvale::clock::UseVirtualClock(false);
        CWnd::DeleteTempMap();
    }
    // Lists the kinds of recorded shell calls (add, modify, delete) in the order they were made.
    std::vector<DWORD> CallKinds() const {
        std::vector<DWORD> kinds;
        for (const auto& call : m_service.calls)
            kinds.push_back(call.message);
        return kinds;
    }

    CWinApp m_app{"TrayTest"};
    CTrayTarget m_target;
    corvale::shell::RecordingTrayService m_service;
    HICON m_icon = nullptr;
};

TEST_F(SystemTrayTest, CreateAddsTheIconWithItsWholeRecord) {
    CSystemTray tray;
    ASSERT_TRUE(tray.Create(nullptr, kCallback, "Corvale", m_icon, kIconId));
    const NOTIFYICONDATA& data = tray.IconData();
    // cbSize and uFlags are checked as exact numbers. Any change to the record's size or to which
    // fields are marked valid shows up here.
    EXPECT_EQ(data.cbSize, 88u);
    EXPECT_EQ(data.uFlags, 7u);
    EXPECT_EQ(data.uCallbackMessage, kCallback);
    EXPECT_EQ(data.uID, kIconId);
    EXPECT_EQ(data.hWnd, tray.GetSafeHwnd()) << "no parent: the tray's own hidden window";
    // Creation makes exactly one shell call, an add, that carries the tip and icon.
    ASSERT_EQ(CallKinds(), std::vector<DWORD>{NIM_ADD});
    EXPECT_EQ(m_service.calls[0].icon.tip, "Corvale");
    EXPECT_EQ(m_service.calls[0].icon.icon, m_icon);
    EXPECT_EQ(tray.GetIcon(), m_icon);
}

TEST_F(SystemTrayTest, AFailedAddLeavesEveryOperationDoingNothing) {
    // The service refuses the add, so Create fails. The later calls must not reach the service:
    // the count stays at the single failed add.
    m_service.available = false;
    CSystemTray tray;
    EXPECT_FALSE(tray.Create(nullptr, kCallback, "Corvale", m_icon, kIconId));
    EXPECT_FALSE(tray.SetTooltipText("x"));
    EXPECT_EQ(tray.GetIcon(), nullptr);
    tray.HideTrayIcon();
    EXPECT_EQ(m_service.calls.size(), 1u);
}

TEST_F(SystemTrayTest, ALongTipIsCutToSixtyThreeBytesAtAWholeCharacter) {
    // A 100-byte ASCII title cannot fit. The tip keeps its first 63 bytes, both in the record and
    // in what the service receives.
    std::string title(100, 'x');
    CSystemTray tray;
    ASSERT_TRUE(tray.Create(nullptr, kCallback, title.c_str(), m_icon, kIconId));
    EXPECT_EQ(strlen(tray.IconData().szTip), 63u);
    EXPECT_EQ(m_service.calls.back().icon.tip, title.substr(0, 63));

    // The text is 62 ASCII bytes followed by a two-byte character that would need bytes 63 and 64.
    // It does not fit, so the cut falls before it and the tip is the 62 letters alone, sent as a
    // modify.
    std::string accented = std::string(62, 'a') + "\xC3\xA9" + "tail";
    ASSERT_TRUE(tray.SetTooltipText(accented.c_str()));
    EXPECT_EQ(std::string(tray.IconData().szTip), std::string(62, 'a')) << "the two-byte character does not fit";
    EXPECT_EQ(CallKinds().back(), static_cast<DWORD>(NIM_MODIFY));
}

TEST_F(SystemTrayTest, ARightClickTracksTheTrayMenuAndPostsANullMessage) {
    CSystemTray tray;
    ASSERT_TRUE(tray.Create(nullptr, kCallback, "Corvale", m_icon, kIconId));
    // The queued answer makes the tracked popup return ID_TRAY_EXIT without any user input.
    corvale::user::QueueAnswer(corvale::user::ModalKind::PopupMenu, {ID_TRAY_EXIT, ""});
    corvale::user::MessageSpy spy;
    spy.Watch(m_target.GetSafeHwnd());
    // Delivers the callback as the shell would for a right-button release over this icon.
    ASSERT_TRUE(corvale::shell::DeliverTrayMouseMessage(tray.GetSafeHwnd(), kIconId, WM_RBUTTONUP));
    corvale::user::PumpPending();
    ASSERT_EQ(corvale::user::ModalRecords().size(), 1u);
    // The main window must receive WM_NULL as a posted message after the menu, not a sent one.
    bool nullPosted = false;
    for (const auto& m : spy.Messages())
        if (m.message == WM_NULL && (m.flags & corvale::user::kSpyPosted))
            nullPosted = true;
    EXPECT_TRUE(nullPosted);
    EXPECT_EQ(m_target.m_commands, std::vector<UINT>{ID_TRAY_EXIT}) << "the menu's choice goes to the main window";
}

TEST_F(SystemTrayTest, ALeftPressSendsTheDefaultCommandToTheMainWindow) {
    CSystemTray tray;
    ASSERT_TRUE(tray.Create(nullptr, kCallback, "Corvale", m_icon, kIconId));
    // A message for this icon returns 1; one for another icon returns 0, as the next test shows.
    EXPECT_EQ(tray.HandleTrayMessage(kIconId, WM_LBUTTONDOWN), 1);
    EXPECT_EQ(m_target.m_commands, std::vector<UINT>{ID_TRAY_SHOW}) << "position 0 of the tray menu";
    // FALSE names the default item by command ID rather than by position, so the double click
    // below sends ID_TRAY_EXIT.
    ASSERT_TRUE(tray.SetMenuDefaultItem(ID_TRAY_EXIT, FALSE));
    tray.HandleTrayMessage(kIconId, WM_LBUTTONDBLCLK);
    EXPECT_EQ(m_target.m_commands, (std::vector<UINT>{ID_TRAY_SHOW, ID_TRAY_EXIT}));
}

TEST_F(SystemTrayTest, ACallbackForAnotherIconDoesNothing) {
    CSystemTray tray;
    ASSERT_TRUE(tray.Create(nullptr, kCallback, "Corvale", m_icon, kIconId));
    EXPECT_EQ(tray.HandleTrayMessage(kIconId + 1, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(tray.HandleTrayMessage(kIconId + 1, WM_RBUTTONUP), 0);
    EXPECT_TRUE(m_target.m_commands.empty());
    EXPECT_TRUE(corvale::user::ModalRecords().empty());
}

TEST_F(SystemTrayTest, ATimedAnimationStepsOnTheClockThenStopsAndRestoresTheIcon) {
    corvale::clock::UseVirtualClock(true);
    // Three icons are passed for the animation to cycle through.
    HICON icons[3] = {::LoadIcon(nullptr, IDI_WARNING), ::LoadIcon(nullptr, IDI_ERROR),
                      ::LoadIcon(nullptr, IDI_INFORMATION)};
    CSystemTray tray;
    ASSERT_TRUE(tray.Create(nullptr, kCallback, "Corvale", m_icon, kIconId));
    ASSERT_TRUE(tray.SetIconList(icons, 2));
    ASSERT_TRUE(tray.Animate(500, 2));
    // Setup calls are cleared, so only the animation's icon changes are recorded.
    m_service.calls.clear();
    std::vector<HICON> shown;
    // Ten 500 ms ticks cover 5 seconds, well past the 2-second duration, so the stop and the
    // restore fall inside the loop.
    for (int step = 0; step < 10; ++step) {
        corvale::clock::Advance(500);
        corvale::user::PumpPending();
    }
    for (const auto& call : m_service.calls)
        shown.push_back(call.icon.icon);
    ASSERT_GE(shown.size(), 3u);
    // Each tick shows the next icon in the list, wrapping back to the first. When the time is up,
    // the icon shown before the animation is sent back.
    EXPECT_EQ(shown[0], icons[1]);
    EXPECT_EQ(shown[1], icons[2]);
    EXPECT_EQ(shown[2], icons[0]) << "the list wraps";
    EXPECT_EQ(shown.back(), m_icon) << "the icon shown before comes back";
    // At one frame per 500 ms for 2 seconds, plus the restore, there are at most 5 calls.
    EXPECT_LE(shown.size(), 5u) << "stopped after two seconds";
    EXPECT_EQ(tray.GetIcon(), m_icon);
}

TEST_F(SystemTrayTest, AnAnimationWithoutDurationRunsUntilStopped) {
    corvale::clock::UseVirtualClock(true);
    HICON icons[2] = {::LoadIcon(nullptr, IDI_WARNING), ::LoadIcon(nullptr, IDI_ERROR)};
    CSystemTray tray;
    ASSERT_TRUE(tray.Create(nullptr, kCallback, "Corvale", m_icon, kIconId));
    tray.SetIconList(icons, 1);
    // A duration of 0 never stops by itself. Six 1000 ms ticks give exactly six icon changes.
    ASSERT_TRUE(tray.Animate(1000, 0));
    m_service.calls.clear();
    for (int step = 0; step < 6; ++step) {
        corvale::clock::Advance(1000);
        corvale::user::PumpPending();
    }
    EXPECT_EQ(m_service.calls.size(), 6u);
    tray.StopAnimation();
    EXPECT_EQ(tray.GetIcon(), m_icon);
}

TEST_F(SystemTrayTest, HideThenShowDeletesAndAddsTheIcon) {
    CSystemTray tray;
    ASSERT_TRUE(tray.Create(nullptr, kCallback, "Corvale", m_icon, kIconId));
    m_service.calls.clear();
    tray.MoveToRight();
    // MoveToRight deletes the icon and adds it again, and the icon ends up shown.
    EXPECT_EQ(CallKinds(), (std::vector<DWORD>{NIM_DELETE, NIM_ADD}));
    EXPECT_FALSE(tray.IsHidden());
    tray.HideTrayIcon();
    tray.HideTrayIcon();
    // On top of MoveToRight's two calls, the first hide adds one delete and the second adds
    // nothing, for three in all.
    EXPECT_EQ(m_service.calls.size(), 3u) << "hiding twice removes once";
}

}  // namespace
