/*
 * Drives the headless display back end through the ordinary window, clipboard and tray calls and
 * checks the records it keeps: a map of top-level windows with their shown flag, present count and
 * screen rectangle, a count of clipboard notices, and a list of tray icons. Before each test the
 * fixture switches to the virtual clock, starts the display, which must come up headless, clears
 * those records and registers a window class. Teardown pumps pending work before uninstalling the
 * driver.
 */
#include "platform/display/headless_display.h"

#include <gtest/gtest.h>

#include "platform/core/clock.h"
#include "platform/display/display_start.h"
#include "platform/user/api.h"

namespace corvale::display {
namespace {

class HeadlessDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock::UseVirtualClock(true);
        // The ASSERT ends SetUp on any other result, so no test runs against another back end or
        // none.
        ASSERT_EQ(StartDisplay(), &HeadlessDriver());
        ResetHeadlessDisplay();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "CorvaleHeadlessTest";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        RegisterClassA(&wc);
    }
    void TearDown() override {
        user::PumpPending();
        user::InstallDisplayDriver(nullptr);
    }
};

TEST_F(HeadlessDisplayTest, FollowsTopLevelWindowsAndTheirPixels) {
    HWND h = CreateWindowExA(0, "CorvaleHeadlessTest", "", WS_POPUP, 10, 20, 100, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(HeadlessWindows().count(h), 1u);
    EXPECT_FALSE(HeadlessWindows().at(h).shown);
    ShowWindow(h, SW_SHOW);
    // Shown and presents are read only after pending work is pumped.
    user::PumpPending();
    EXPECT_TRUE(HeadlessWindows().at(h).shown);
    EXPECT_GT(HeadlessWindows().at(h).presents, 0) << "painting presents the window";
    MoveWindow(h, 30, 40, 100, 50, TRUE);
    EXPECT_EQ(HeadlessWindows().at(h).screenRect.left, 30);
    HWND child = CreateWindowExA(0, "CorvaleHeadlessTest", "", WS_CHILD, 0, 0, 5, 5, h, nullptr, nullptr, nullptr);
    EXPECT_EQ(HeadlessWindows().count(child), 0u) << "children live in their top-level window's surface";
    DestroyWindow(h);
    EXPECT_EQ(HeadlessWindows().count(h), 0u);
}

TEST_F(HeadlessDisplayTest, HearsOfClipboardChangesAndKeepsTrayIcons) {
    int before = HeadlessClipboardNotices();
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(HeadlessClipboardNotices(), before + 1);
    const user::DisplayDriver& d = HeadlessDriver();
    HWND owner = reinterpret_cast<HWND>(0x10);
    EXPECT_TRUE(d.trayIcon(0, owner, 142, nullptr, "Sitemap"));
    // With action 0 adding, 1 changing the tip and 2 removing, a second add for the same owner and
    // id fails.
    EXPECT_FALSE(d.trayIcon(0, owner, 142, nullptr, "again")) << "an icon is added once";
    EXPECT_TRUE(d.trayIcon(1, owner, 142, nullptr, "Crawling"));
    ASSERT_EQ(HeadlessTrayIcons().size(), 1u);
    EXPECT_EQ(HeadlessTrayIcons()[0].tip, "Crawling");
    EXPECT_TRUE(d.trayIcon(2, owner, 142, nullptr, nullptr));
    EXPECT_TRUE(HeadlessTrayIcons().empty());
}

}  // namespace
}  // namespace corvale::display
