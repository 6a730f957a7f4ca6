// The HTML tooltip window on the headless display and the virtual clock: the owner
// relays every message, as the main frame does.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controls/tooltip/pp_tooltip.h"
#include "platform/controls/api.h"
#include "platform/core/clock.h"
#include "platform/user/compositor.h"
#include "platform/user/input_injection.h"
#include "platform/shell/launcher.h"

namespace {

// Window class shared by the owner popup and its child; SetUp registers it before each test.
const char kOwnerClass[] = "PPToolTipTestOwner";
// When this is not empty, OwnerProc writes it into the tool being displayed, so a test can check
// that the tip shows the text the owner supplies; SetUp empties it.
CString g_changedText;
// Set only by the menu test so that WM_MENUSELECT reaches ShowMenuTip; while it is null, menu
// selections go to DefWindowProc.
CPPToolTip* g_tip = nullptr;
// Called on each menu-loop idle message, to drive the open menu from inside TrackPopupMenu.
std::function<void(HWND menuWindow)> g_onMenuIdle;

// Window procedure of both the owner and the child. It answers the tip's display notification and
// forwards menu selections to the tip, as a frame would. It hands menu idle messages to
// g_onMenuIdle; everything else goes to DefWindowProc.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NM_PPTOOLTIP_DISPLAY*>(lParam);
        if (nm->hdr.code == CPPToolTip::UDM_TOOLTIP_DISPLAY && !g_changedText.IsEmpty())
            nm->ti->sTooltip = g_changedText;
        return 0;
    }
    if (message == WM_MENUSELECT && g_tip) {
        // The item id is in the low word, the menu flags in the high word and the menu handle in
        // lParam, all passed straight through.
        g_tip->ShowMenuTip(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        return 0;
    }
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && g_onMenuIdle) {
        // The callable is copied before the call, so it stays alive even if g_onMenuIdle is
        // reassigned while it runs.
        auto action = g_onMenuIdle;
        action(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class PPToolTipTest : public ::testing::Test {
protected:
    // With the virtual clock, time advances only through Wait, so the exact millisecond boundaries
    // the tests check can be reproduced. The globals are reset so that one test's hooks never fire
    // in the next.
    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        corvale::user::ResetInputState();
        corvale::controls::RegisterAllControls();
        g_changedText.Empty();
        g_tip = nullptr;
        g_onMenuIdle = nullptr;
        WNDCLASSA wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kOwnerClass;
        RegisterClassA(&wc);
        MakeOwner(CRect(100, 100, 500, 400));
    }
    // The tip goes before its owner, and the pump delivers the destroy messages while the virtual
    // clock is still on.
    void TearDown() override {
        tip.DestroyWindow();
        DestroyWindow(owner);
        Pump();
        corvale::clock::UseVirtualClock(false);
    }
    // The child sits at (20, 20) in the owner, 100 by 60, so client points such as (10, 10) fall
    // on it; its caption "a<b>c" is read by the diagnostic test. UpdateWindow paints the white
    // background that the screen-pixel checks read.
    void MakeOwner(CRect rect) {
        owner = CreateWindowExA(0, kOwnerClass, "Owner", WS_POPUP | WS_VISIBLE, rect.left, rect.top, rect.Width(),
                                rect.Height(), nullptr, nullptr, nullptr, nullptr);
        child = CreateWindowExA(0, kOwnerClass, "a<b>c", WS_CHILD | WS_VISIBLE, 20, 20, 100, 60, owner, nullptr,
                                nullptr, nullptr);
        UpdateWindow(owner);
        ASSERT_TRUE(tip.Create(CWnd::FromHandle(owner)));
    }
    void Pump() {
        MSG msg;
        // Every message goes through RelayEvent before dispatch, as the main frame relays them;
        // the cap of 10000 ends the loop if timers or painting keep posting.
        for (int handled = 0; handled < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++handled) {
            tip.RelayEvent(&msg);
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // Advances virtual time and then pumps, so timers that came due fire within this call.
    void Wait(UINT ms) {
        corvale::clock::Advance(ms);
        Pump();
    }
    void MoveTo(HWND hwnd, CPoint client) {
        corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(hwnd, client));
        Pump();
    }
    bool Shown() const { return IsWindowVisible(tip.m_hWnd) != FALSE; }

    // Declared first, so the application object is built before the tip and destroyed after it.
    CWinApp app{"PPToolTipTest"};
    CPPToolTip tip;
    HWND owner = nullptr;
    HWND child = nullptr;
};

// The initial delay is 500 ms: the tip is hidden at 499 and shown at 501. Autopop is 5000 ms from
// the show, so the tip is still up 4998 ms later and gone 3 ms after that.
TEST_F(PPToolTipTest, ShowsAfterTheInitialDelayAndPopsAfterAutopop) {
    tip.AddTool(CWnd::FromHandle(child), "Hello");
    MoveTo(child, CPoint(10, 10));
    Wait(499);
    EXPECT_FALSE(Shown());
    Wait(2);
    EXPECT_TRUE(Shown());
    EXPECT_STREQ("Hello", tip.GetDisplayedTool().sTooltip);
    Wait(4998);
    EXPECT_TRUE(Shown());
    Wait(3);
    EXPECT_FALSE(Shown());
}

TEST_F(PPToolTipTest, MovingInsideTheToolHidesOnlyWithoutKeepBehaviour) {
    tip.AddTool(CWnd::FromHandle(child), "Hello");
    MoveTo(child, CPoint(10, 10));
    Wait(501);
    ASSERT_TRUE(Shown());
    // With the default behaviour, a 2-pixel move inside the same tool hides the tip.
    MoveTo(child, CPoint(12, 10));
    EXPECT_FALSE(Shown());

    tip.Pop();
    tip.SetBehaviour(CPPToolTip::PPTOOLTIP_CLOSE_LEAVEWND);
    // Moving first to an owner point with no tool makes the next move a fresh entry into the
    // child, so the initial delay runs again.
    MoveTo(owner, CPoint(300, 250));
    MoveTo(child, CPoint(10, 10));
    Wait(501);
    ASSERT_TRUE(Shown());
    Wait(4000);
    // Under PPTOOLTIP_CLOSE_LEAVEWND a move inside the tool keeps the tip up.
    MoveTo(child, CPoint(14, 12));
    EXPECT_TRUE(Shown());
    Wait(4000);  // the move restarted the autopop
    EXPECT_TRUE(Shown());
    MoveTo(owner, CPoint(300, 250));  // no tool there
    EXPECT_FALSE(Shown());
}

TEST_F(PPToolTipTest, FadeInTakesFiveSteps) {
    // With a 10 ms fade-in, transparency is 100 when the window appears and drops by 20 each 10
    // ms, reaching 0 and STATE_SHOWN after five steps.
    tip.SetDelayTime(CPPToolTip::PPTOOLTIP_TIME_FADEIN, 10);
    tip.AddTool(CWnd::FromHandle(child), "Fading");
    MoveTo(child, CPoint(10, 10));
    Wait(501);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(CPPToolTip::STATE_FADING_IN, tip.GetShowState());
    EXPECT_EQ(100, tip.GetTransparencyNow());
    const int expected[] = {80, 60, 40, 20, 0};
    for (int step = 0; step < 5; ++step) {
        Wait(10);
        EXPECT_EQ(expected[step], tip.GetTransparencyNow()) << step;
    }
    EXPECT_EQ(CPPToolTip::STATE_SHOWN, tip.GetShowState());
}

TEST_F(PPToolTipTest, NearTheTopTheTipTurnsBelowTheCursor) {
    // The fixture's owner is replaced by one whose top is at screen y 0, so the cursor at client y
    // 5 of the child is screen y 25, near the top of the screen.
    tip.DestroyWindow();
    DestroyWindow(owner);
    MakeOwner(CRect(100, 0, 500, 300));
    tip.AddTool(CWnd::FromHandle(child), "Top");
    MoveTo(child, CPoint(10, 5));
    Wait(501);
    ASSERT_TRUE(Shown());
    // The test expects a direction value of at most 2, the window's top at the cursor's y, and the
    // anchor on the window's first row, y 0.
    EXPECT_LE(tip.GetFinalDirection(), 2u);
    CRect window;
    tip.GetWindowRect(&window);
    const POINT cursor = corvale::user::ScreenPointOf(child, CPoint(10, 5));
    EXPECT_EQ(cursor.y, window.top);
    EXPECT_EQ(0, tip.GetAnchorPoint().y);
}

TEST_F(PPToolTipTest, WindowRegionIsTheBalloonWithItsAnchor) {
    tip.AddTool(CWnd::FromHandle(child), "Region");
    MoveTo(child, CPoint(50, 40));
    Wait(501);
    ASSERT_TRUE(Shown());
    // At (50, 40) in the child the cursor is far from the screen edges, so the default direction
    // is kept.
    ASSERT_EQ(CPPToolTip::PPTOOLTIP_BOTTOMEDGE_LEFT, tip.GetFinalDirection());
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(ERROR, GetWindowRgn(tip.m_hWnd, region));
    // The anchor is in window coordinates, the same ones GetWindowRgn returns.
    const CPoint anchor = tip.GetAnchorPoint();
    // A pixel just inside the anchor's tip, and one beside it.
    EXPECT_TRUE(PtInRegion(region, anchor.x + 1, anchor.y - 3));
    EXPECT_FALSE(PtInRegion(region, anchor.x - 3, anchor.y - 1));
    // The region from GetTipRegion does not contain the point 30 pixels right of the anchor and 2
    // above it.
    EXPECT_FALSE(PtInRegion(tip.GetTipRegion(), anchor.x + 30, anchor.y - 2));
    DeleteObject(region);
}

TEST_F(PPToolTipTest, ShadowDarkensTheScreenAtItsOffset) {
    // A shadow offset 6 by 6 at 50 percent darkness, with a fixed direction so the shadow falls at
    // a known side.
    tip.SetTooltipShadow(6, 6, 50, FALSE);
    tip.SetColorBk(RGB(255, 255, 0));
    tip.SetDirection(CPPToolTip::PPTOOLTIP_TOPEDGE_LEFT);
    tip.AddTool(CWnd::FromHandle(child), "Shadow");
    MoveTo(child, CPoint(10, 10));
    Wait(501);
    ASSERT_TRUE(Shown());
    CRect window;
    tip.GetWindowRect(&window);
    // Forty rows down, clear of the shadow's 6-pixel vertical offset.
    const int y = window.top + 40;
    // Inside the tip: its colour; just right of the tip body: the owner's white, darkened.
    const int right = window.right - 1;
    EXPECT_EQ(RGB(128, 128, 128), corvale::user::ScreenPixel(right - 1, y));  // 255 darkened to half
    // Two pixels past the window's right edge the screen is unchanged.
    EXPECT_EQ(RGB(255, 255, 255), corvale::user::ScreenPixel(window.right + 2, y));
}

TEST_F(PPToolTipTest, NotificationMayChangeTheText) {
    // SetNotify makes the tip send UDM_TOOLTIP_DISPLAY to the owner before it shows, and OwnerProc
    // then swaps in g_changedText.
    tip.SetNotify(owner);
    g_changedText = "Changed";
    tip.AddTool(CWnd::FromHandle(child), "Original");
    MoveTo(child, CPoint(10, 10));
    Wait(501);
    ASSERT_TRUE(Shown());
    EXPECT_STREQ("Changed", tip.GetDisplayedTool().sTooltip);
}

TEST_F(PPToolTipTest, DiagnosticModeKeepsTitlesOutOfTheMarkup) {
    // Describes the window under (30, 30). The child's caption "a<b>c" appears with '<' turned
    // into '?', so it cannot open a bold tag in the tip's markup. The description also reports
    // that the child has no tooltip.
    const CString text = tip.DescribeWindow(CPoint(30, 30));
    const std::string s = text.GetString();
    EXPECT_NE(std::string::npos, s.find("<td bgcolor=white>a?b>c</td>")) << s;
    EXPECT_EQ(std::string::npos, s.find("<b>"));
    EXPECT_NE(std::string::npos, s.find("Has Tooltip</td><td bgcolor=white>No"));
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    // Measuring the description in a memory DC builds its layout; the test expects four tables.
    tip.GetHtmlDrawer()->MeasureOutput(&dc, text);
    EXPECT_EQ(4u, tip.GetHtmlDrawer()->GetTables().size());
    // In debug mode a tip shows over the child, although no tool was added for it.
    tip.SetDebugMode(TRUE);
    MoveTo(child, CPoint(10, 10));
    Wait(501);
    EXPECT_TRUE(Shown());
}

TEST_F(PPToolTipTest, TipAtAPointDoesNotAutopop) {
    // ShowAtPoint shows the tip at once, with no initial delay, and it is still up 20 s later;
    // only Pop hides it.
    tip.ShowAtPoint(CPoint(300, 300), "At a point");
    EXPECT_TRUE(Shown());
    Wait(20000);
    EXPECT_TRUE(Shown());
    tip.Pop();
    EXPECT_FALSE(Shown());
}

TEST_F(PPToolTipTest, SettingsOutOfRangeAreIgnored) {
    // Index 9 is out of range, so the set is ignored and the get returns 0, while ROUNDED_CX keeps
    // its default of 16. Transparency above 100 is rejected, leaving 30, and delay index 7 is
    // ignored the same way.
    tip.SetSize(9, 5);
    EXPECT_EQ(0, tip.GetSize(9));
    EXPECT_EQ(16, tip.GetSize(CPPToolTip::PPTTSZ_ROUNDED_CX));
    tip.SetTransparency(30);
    tip.SetTransparency(101);
    EXPECT_EQ(30, tip.GetTransparency());
    tip.SetDelayTime(7, 100);
    EXPECT_EQ(0u, tip.GetDelayTime(7));
    EXPECT_EQ(5000u, tip.GetDelayTime(CPPToolTip::PPTOOLTIP_TIME_AUTOPOP));
}

TEST_F(PPToolTipTest, IconFormRegistersItsIcon) {
    // A 32 by 32 red icon whose mask is all zero, so every colour pixel is drawn.
    std::vector<std::uint32_t> pixels(32 * 32, corvale::gdi::PixelFromColor(RGB(255, 0, 0)));
    HBITMAP colour = corvale::gdi::CreateBitmapFromPixels(32, 32, pixels.data());
    std::vector<std::uint32_t> maskPixels(32 * 32, 0);
    HBITMAP mask = corvale::gdi::CreateBitmapFromPixels(32, 32, maskPixels.data());
    ICONINFO info{TRUE, 16, 16, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    // Adding a tool with an icon registers that icon with the HTML drawer.
    EXPECT_FALSE(tip.GetHtmlDrawer()->IsRegisteredIcon(icon));
    tip.AddTool(CWnd::FromHandle(child), "With icon", icon);
    EXPECT_TRUE(tip.GetHtmlDrawer()->IsRegisteredIcon(icon));
    tip.SetColorBk(RGB(255, 255, 255));
    MoveTo(child, CPoint(10, 10));
    Wait(501);
    ASSERT_TRUE(Shown());
    CRect window;
    tip.GetWindowRect(&window);
    const auto screen = corvale::user::ComposeScreen();
    int red = 0;
    for (int y = window.top; y < window.bottom; ++y)
        for (int x = window.left; x < window.right; ++x)
            red += corvale::gdi::ColorFromPixel(screen->Pixel(x, y)) == RGB(255, 0, 0);
    // On a white background, exactly 1024 red pixels mean the icon was drawn once at its full 32
    // by 32.
    EXPECT_EQ(32 * 32, red);
    tip.Pop();
    DestroyIcon(icon);
    DeleteObject(colour);
    DeleteObject(mask);
}

TEST_F(PPToolTipTest, FadeOutStepsThenHides) {
    tip.SetDelayTime(CPPToolTip::PPTOOLTIP_TIME_FADEOUT, 10);
    tip.AddTool(CWnd::FromHandle(child), "Fading out");
    MoveTo(child, CPoint(10, 10));
    Wait(501);
    ASSERT_TRUE(Shown());
    // Autopop after 5000 ms starts a fade-out instead of hiding at once; with a 10 ms fade-out,
    // transparency climbs by 20 per step and the window hides at 100.
    Wait(5000);
    EXPECT_EQ(CPPToolTip::STATE_FADING_OUT, tip.GetShowState());
    const int expected[] = {20, 40, 60, 80, 100};
    for (int step = 0; step < 5; ++step) {
        Wait(10);
        EXPECT_EQ(expected[step], tip.GetTransparencyNow()) << step;
    }
    EXPECT_FALSE(Shown());
    EXPECT_EQ(CPPToolTip::STATE_HIDDEN, tip.GetShowState());
}

TEST_F(PPToolTipTest, KeysPopAndClicksOnTheTipFollowItsLinks) {
    // The recorder captures launches instead of starting a program; it is detached again before
    // the second half of the test.
    corvale::shell::LaunchRecorder recorder;
    corvale::shell::SetLauncherRecorder(&recorder);
    // PPTOOLTIP_NOCLOSE_OVER keeps the tip up while the mouse is over it, so the cursor can reach
    // the link.
    tip.SetBehaviour(CPPToolTip::PPTOOLTIP_NOCLOSE_OVER);
    tip.AddTool(CWnd::FromHandle(child), "<a href=\"https://example.org/x\">Link</a>");
    MoveTo(child, CPoint(10, 10));
    Wait(501);
    ASSERT_TRUE(Shown());
    const auto areas = tip.GetHtmlDrawer()->GetHyperlinkAreas();
    ASSERT_EQ(1u, areas.size());
    CRect window;
    tip.GetWindowRect(&window);
    // Hyperlink areas are in the tip window's coordinates; this is one pixel in from the area's
    // corner, converted to the screen.
    const CPoint link(window.left + areas[0].left + 1, window.top + areas[0].top + 1);
    corvale::user::InjectMouseMove(link);
    Pump();
    EXPECT_TRUE(Shown()) << "the tip stays while the mouse is over it";
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, link);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, link);
    Pump();
    ASSERT_EQ(1u, recorder.launches.size());
    // argv[1] carries the href, and following the link also hides the tip.
    EXPECT_EQ("https://example.org/x", recorder.launches[0].argv[1]);
    EXPECT_FALSE(Shown());
    corvale::shell::SetLauncherRecorder(nullptr);

    // Behaviour 0 restores the default; the move to the owner makes the next entry into the child
    // a fresh one.
    tip.SetBehaviour(0);
    MoveTo(owner, CPoint(300, 250));
    MoveTo(child, CPoint(10, 10));
    Wait(501);
    ASSERT_TRUE(Shown());
    // A key message built by hand and relayed directly: a key down passing through RelayEvent pops
    // the tip.
    MSG key{owner, WM_KEYDOWN, VK_DOWN, 0, 0, {}};
    tip.RelayEvent(&key);
    EXPECT_FALSE(Shown());
}

TEST_F(PPToolTipTest, ToolbarButtonsAreToolsOfTheirCommands) {
    CToolBar bar;
    ASSERT_TRUE(bar.Create(CWnd::FromHandle(owner), WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS));
    const UINT buttons[] = {32001, ID_SEPARATOR, 32002};
    ASSERT_TRUE(bar.SetButtons(buttons, 3));
    bar.MoveWindow(0, 200, 400, 40);
    // AddToolBar clears the bar's CBRS_TOOLTIPS, so its own tooltips are off, and makes each
    // button a tool keyed by its command id.
    tip.AddToolBar(&bar);
    EXPECT_EQ(0u, bar.GetBarStyle() & CBRS_TOOLTIPS);
    tip.SetNotify(owner);
    g_changedText = "Button tip";  // the program's command strings would give it
    CRect second;
    // Item 2 is the second button, after the separator at index 1; its rectangle is expected as
    // the tool's bounds.
    bar.GetItemRect(2, &second);
    MoveTo(bar.m_hWnd, second.CenterPoint());
    Wait(501);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(32002u, tip.GetDisplayedTool().nIDTool);
    EXPECT_EQ(second, tip.GetDisplayedTool().rectBounds);
    EXPECT_STREQ("Button tip", tip.GetDisplayedTool().sTooltip);
    tip.Pop();
    bar.DestroyWindow();
}

TEST_F(PPToolTipTest, MenuTipShowsBesideTheItemAndHidesWhenTheMenuCloses) {
    // Of the two items, the one at index 1 is the one the tip describes.
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 101, "First");
    AppendMenuA(menu, MF_STRING, 102, "Second");
    tip.SetNotify(owner);
    g_changedText = "About the second item";  // the program's strings would give it
    g_tip = &tip;
    int idles = 0;
    bool shownInMenu = false;
    CPoint tipPoint;
    CPoint expected;
    // Runs on every menu idle inside TrackPopupMenu. The first idle moves the cursor to the middle
    // of the second item, which brings WM_MENUSELECT and ShowMenuTip. Later idles advance the
    // clock by 501 ms until the tip appears. The idle that finds the tip records where its anchor
    // lands and closes the menu with Escape. After 50 idles without a tip, the menu is closed
    // anyway.
    g_onMenuIdle = [&](HWND) {
        ++idles;
        // "#32768" is the system class of popup menu windows.
        HWND menuWindow = FindWindowA("#32768", nullptr);
        if (idles == 1) {
            RECT second;
            GetMenuItemRect(nullptr, menu, 1, &second);
            corvale::user::InjectMouseMove(CPoint((second.left + second.right) / 2, (second.top + second.bottom) / 2));
            return;
        }
        if (!shownInMenu && IsWindowVisible(tip.m_hWnd)) {
            shownInMenu = true;
            CRect window;
            tip.GetWindowRect(&window);
            tipPoint = window.TopLeft() + CSize(tip.GetAnchorPoint().x, tip.GetAnchorPoint().y);
            RECT menuRect, first;
            GetWindowRect(menuWindow, &menuRect);
            GetMenuItemRect(nullptr, menu, 0, &first);
            // The expected anchor is the menu's left edge at the top of the second item: the
            // menu's top, plus the edge and one pixel, plus one item height (first.bottom -
            // first.top).
            expected = CPoint(menuRect.left, menuRect.top + GetSystemMetrics(SM_CYEDGE) + 1 +
                                                 (first.bottom - first.top));
            // Calling the idle handler directly while the cursor is still over the menu checks
            // that it leaves the tip up.
            tip.OnEnterIdle(MSGF_MENU, CWnd::FromHandle(menuWindow));
            EXPECT_TRUE(IsWindowVisible(tip.m_hWnd)) << "the cursor is over the menu: the tip stays";
            PostMessageA(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
            return;
        }
        if (!shownInMenu && idles < 50)
            corvale::clock::Advance(501);
        else if (idles >= 50)
            PostMessageA(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    // With TPM_RETURNCMD the chosen command is returned rather than sent as WM_COMMAND; the call
    // returns once Escape closes the menu.
    TrackPopupMenu(menu, TPM_RETURNCMD, 200, 200, 0, owner, nullptr);
    Pump();
    EXPECT_TRUE(shownInMenu);
    EXPECT_EQ(expected, tipPoint);
    EXPECT_STREQ("About the second item", tip.GetDisplayedTool().sTooltip);
    // Once the menu has closed, the tip is hidden as well.
    EXPECT_FALSE(Shown());
    g_onMenuIdle = nullptr;
    g_tip = nullptr;
    DestroyMenu(menu);
}

}  // namespace
