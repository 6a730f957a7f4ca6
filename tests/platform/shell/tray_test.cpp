/*
 * Checks Shell_NotifyIcon against a RecordingTrayService. Each accepted add, modify or delete is
 * passed to the service as one call, and CurrentTrayIcons reads back the icons held. The fixture
 * creates a popup owner window, builds records with Record and deletes the frame icon in TearDown.
 * A click reaches the owner as the icon's callback message. CopyTrayTip cuts a title to the tip
 * field without splitting a two-byte character.
 */
#include "platform/shell/tray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/user/api.h"

namespace {

using corvale::shell::RecordingTrayService;

// The main frame's icon: callback 0x1400, id 142.
constexpr UINT kFrameCallback = 0x1400;
constexpr UINT kFrameIconId = 142;

class Tray : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::shell::SetTrayService(&service);
        WNDCLASSA wc{};
        // Messages are read with PeekMessageA and never dispatched, so the default procedure is
        // enough.
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "CorvaleTrayTestOwner";
        RegisterClassA(&wc);
        owner = CreateWindowExA(0, "CorvaleTrayTestOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override {
        // The result is not checked, so this step also runs when a test already removed the icon
        // or never added it.
        NOTIFYICONDATA data = Record(0);
        Shell_NotifyIcon(NIM_DELETE, &data);
        DestroyWindow(owner);
        corvale::shell::SetTrayService(nullptr);
    }

    // Builds a zeroed record for the frame icon with the given flags and tip. The non-null icon
    // handle is the value that later checks compare against.
    NOTIFYICONDATA Record(UINT flags, const char* tip = "") {
        NOTIFYICONDATA data;
        std::memset(&data, 0, sizeof(data));
        data.cbSize = kNotifyIconDataSize;
        data.hWnd = owner;
        data.uID = kFrameIconId;
        data.uFlags = flags;
        data.uCallbackMessage = kFrameCallback;
        data.hIcon = reinterpret_cast<HICON>(static_cast<uintptr_t>(7));
        corvale::shell::CopyTrayTip(data.szTip, tip);
        return data;
    }

    RecordingTrayService service;
    HWND owner = nullptr;
};

TEST_F(Tray, AddModifyDeleteReachTheService) {
    NOTIFYICONDATA data = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP, "Corvale");
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data)) << "the same window and id cannot be added twice";
    NOTIFYICONDATA tipOnly = Record(NIF_TIP, "Corvale - crawling");
    // The tip-only modify carries a null icon. NIF_ICON is not set, so the stored icon must stay
    // as it was added.
    tipOnly.hIcon = nullptr;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &tipOnly));
    auto icons = corvale::shell::CurrentTrayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].tip, "Corvale - crawling");
    EXPECT_EQ(icons[0].icon, data.hIcon) << "fields without their flag keep their value";
    EXPECT_EQ(icons[0].callbackMessage, kFrameCallback);
    // After this delete, a second delete and a modify both fail. Failed calls never reach the
    // service, which therefore saw exactly three calls.
    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &data));
    ASSERT_EQ(service.calls.size(), 3u);
    EXPECT_EQ(service.calls[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(service.calls[1].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(service.calls[2].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_TRUE(corvale::shell::CurrentTrayIcons().empty());
}

TEST_F(Tray, RecordSizeIsChecked) {
    NOTIFYICONDATA data = Record(NIF_MESSAGE);
    // A cbSize the code does not accept makes the call fail before the service sees anything.
    data.cbSize = 504;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_TRUE(service.calls.empty());
}

TEST_F(Tray, TrayWithoutRoomRefusesTheIcon) {
    // When the service reports no room, the add is refused and no icon is kept.
    service.available = false;
    NOTIFYICONDATA data = Record(NIF_MESSAGE | NIF_TIP, "Corvale");
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_TRUE(corvale::shell::CurrentTrayIcons().empty());
}

TEST_F(Tray, ClickArrivesAsTheCallbackMessage) {
    NOTIFYICONDATA data = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP, "Corvale");
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    const UINT mouseMessages[] = {WM_RBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK};
    // Each mouse message is posted to the owner as kFrameCallback, with the icon id in wParam and
    // the mouse message in lParam. PM_REMOVE takes it off the queue so the next pass sees only its
    // own message.
    for (UINT mouse : mouseMessages) {
        ASSERT_TRUE(corvale::shell::DeliverTrayMouseMessage(owner, kFrameIconId, mouse));
        MSG msg{};
        ASSERT_TRUE(PeekMessageA(&msg, owner, kFrameCallback, kFrameCallback, PM_REMOVE));
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(kFrameIconId));
        EXPECT_EQ(msg.lParam, static_cast<LPARAM>(mouse));
    }
    // An id with no added icon delivers nothing.
    EXPECT_FALSE(corvale::shell::DeliverTrayMouseMessage(owner, kFrameIconId + 1, WM_RBUTTONUP));
}

TEST(TrayTip, LongTitlesAreCutToTheField) {
    struct Case {
        std::string title;
        std::string expected;
    };
    const std::string sixtyThree(63, 'a');
    // The tip keeps at most 63 bytes of text. With 62 'a's the two-byte character would need bytes
    // 63 and 64, so it is dropped; with 61 'a's it fits in bytes 62 and 63.
    const Case cases[] = {
        {"Corvale", "Corvale"},
        {sixtyThree, sixtyThree},
        {sixtyThree + "bcd", sixtyThree},
        // A two-byte character that would straddle the 63rd byte is left out whole.
        {std::string(62, 'a') + "\xC3\xA9" + "x", std::string(62, 'a')},
        {std::string(61, 'a') + "\xC3\xA9" + "x", std::string(61, 'a') + "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        CHAR field[kTrayTipCapacity];
        // Filling the field with 'Z' first shows that the copy writes its own terminating zero.
        std::memset(field, 'Z', sizeof(field));
        corvale::shell::CopyTrayTip(field, c.title.c_str());
        EXPECT_EQ(std::string(field), c.expected) << c.title.size();
    }
}

TEST(TrayTip, UnterminatedFieldIsReadOnlyToItsEnd) {
    corvale::shell::RecordingTrayService service;
    corvale::shell::SetTrayService(&service);
    NOTIFYICONDATA data;
    std::memset(&data, 0, sizeof(data));
    data.cbSize = kNotifyIconDataSize;
    data.hWnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x99));
    data.uID = 1;
    data.uFlags = NIF_TIP;
    // The tip has no terminating zero, yet the stored tip is 63 x's, so reading stops within the
    // field.
    std::memset(data.szTip, 'x', sizeof(data.szTip));
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_EQ(service.calls.at(0).icon.tip, std::string(63, 'x'));
    Shell_NotifyIcon(NIM_DELETE, &data);
    // The service is a local object installed for the whole process, so it is uninstalled before
    // it goes out of scope.
    corvale::shell::SetTrayService(nullptr);
}

}  // namespace
