/*
 * Checks the default desktop the window manager presents at 96 DPI: fixed system metrics, system
 * colours that can be changed and are announced with WM_SYSCOLORCHANGE, non-client metrics, wheel
 * and animation parameters, and the work area with its single monitor. The fixture's TearDown
 * calls ResetSystemParameters before the base TearDown, so that colours, wheel lines, animation
 * and work area changed by one test are undone.
 */
#include "platform/user/system_params.h"

#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

class SystemParamsTest : public WindowTest {
protected:
    void TearDown() override {
        ResetSystemParameters();
        WindowTest::TearDown();
    }
};

TEST_F(SystemParamsTest, ClassicMetricsAtNinetySixDpi) {
    struct Case {
        int index, value;
    } cases[] = {{SM_CXSCREEN, 1280}, {SM_CYSCREEN, 1024}, {SM_CXVSCROLL, 16}, {SM_CYCAPTION, 19},
                 {SM_CXFRAME, 4},     {SM_CXDLGFRAME, 3},  {SM_CXEDGE, 2},     {SM_CXSMICON, 16},
                 {SM_CYMENU, 19},     {SM_CXMENUCHECK, 13}, {SM_CMONITORS, 1}, {SM_CXVIRTUALSCREEN, 1280}};
    // Each metric is compared with its index in the failure message, so a failure names the metric
    // that differs.
    for (const Case& c : cases)
        EXPECT_EQ(GetSystemMetrics(c.index), c.value) << "metric " << c.index;
}

TEST_F(SystemParamsTest, ColoursAreSettableAndAnnounced) {
    HWND h = CreateTopLevel(WS_POPUP);
    MessageSpy spy;
    spy.Watch(h);
    INT index = COLOR_HIGHLIGHT;
    COLORREF xp = RGB(49, 106, 197);
    // Setting one entry changes only that entry, and the watched window receives WM_SYSCOLORCHANGE
    // exactly once.
    ASSERT_TRUE(SetSysColors(1, &index, &xp));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), xp);
    EXPECT_EQ(CompareMessages(spy.Messages(), {{WM_SYSCOLORCHANGE}}), "");
    // Entries that were not set keep their defaults.
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
}

TEST_F(SystemParamsTest, ParametersOfTheDesktop) {
    NONCLIENTMETRICS ncm{};
    ncm.cbSize = kNonClientMetricsSize;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0));
    EXPECT_STREQ(ncm.lfMessageFont.lfFaceName, "Tahoma");
    EXPECT_EQ(ncm.lfCaptionFont.lfWeight, FW_BOLD);
    // With cbSize 500 and uiParam 0, the call must fail.
    ncm.cbSize = 500;
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 0, &ncm, 0));
    UINT lines = 0;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, 3u);
    // WHEEL_PAGESCROLL is passed in uiParam with no buffer, and it reads back unchanged.
    SystemParametersInfoA(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr, 0);
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    EXPECT_EQ(lines, WHEEL_PAGESCROLL);
    ANIMATIONINFO anim{kAnimationInfoSize, 1};
    ASSERT_TRUE(SystemParametersInfoA(SPI_SETANIMATION, sizeof anim, &anim, 0));
    // The local field is overwritten before the read, so the 1 that comes back can only be the
    // stored value.
    anim.iMinAnimate = 5;
    SystemParametersInfoA(SPI_GETANIMATION, sizeof anim, &anim, 0);
    EXPECT_EQ(anim.iMinAnimate, 1);
}

TEST_F(SystemParamsTest, WorkAreaAndMonitor) {
    SetWorkArea(RECT{0, 0, 1280, 994});
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.bottom, 994);
    // A point far outside the 1280x1024 screen still finds the only monitor when the nearest one
    // is asked for, but finds none with MONITOR_DEFAULTTONULL.
    HMONITOR m = MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTONEAREST);
    ASSERT_TRUE(m);
    EXPECT_EQ(MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTONULL), nullptr);
    MONITORINFO info{};
    info.cbSize = kMonitorInfoSize;
    ASSERT_TRUE(GetMonitorInfoA(m, &info));
    // The monitor rectangle keeps the full screen height while the work area reports the 994 that
    // was set.
    EXPECT_EQ(info.rcMonitor.bottom, 1024);
    EXPECT_EQ(info.rcWork.bottom, 994);
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ShowWindow(h, SW_MAXIMIZE);
    RECT r;
    GetWindowRect(h, &r);
    // The bottom edge lies 4 pixels below the work area, the frame width the metrics report, so
    // the frame hangs outside the work area.
    EXPECT_EQ(r.bottom, 994 + 4) << "a maximized window fills the work area, its frame outside";
}

}  // namespace
}  // namespace corvale::user::testing
