/*
 * Tests COXStatusbarSkin under each of the three schemes through StandInStatusBar. That bar serves
 * the status bar client interface from its own vectors, routes WM_PAINT to the skin and records
 * which pane bitmaps and owner-drawn items the skin hands back. SetUp creates a fresh
 * COXSkinnedApp and switches it to the scheme under test, and Skin() reaches that scheme's status
 * bar skin. MakeBar builds a frame and a 400 by 22 bar, Render runs the skin's three drawing steps
 * onto a canvas, and Shows searches a rectangle for a colour. Only the bitmap test runs under
 * Classic; the rest skip it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/user/input_injection.h"
#include "tests/toolkit/decor/skin_test_support.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/skin_colors.h"
#include "toolkit/decor/skinned_app.h"

namespace {

using namespace skin_test;

// A status bar as the skins see it; its bitmap array may hold fewer entries than panes,
// and reading past its end throws as the bar's own array does.
class StandInStatusBar : public CStatusBar, public COXStatusBarSkinClient {
public:
    // The skin is passed in so that WindowProc can call it for WM_PAINT.
    explicit StandInStatusBar(COXStatusbarSkin* pSkin) : m_pSkin(pSkin) {}
    CStatusBar* GetStatusBar() override { return this; }
    void RecalcPaneLayout(BOOL, BOOL) override {}
    int GetPaneBitmapCount() override { return static_cast<int>(m_bitmaps.size()); }
    // vector::at throws std::out_of_range for an index at or past m_bitmaps.size(), so a skin that
    // asks about a pane without first checking GetPaneBitmapCount fails the no-throw check.
    BOOL HasPaneBitmap(int nIndex) override { return m_bitmaps.at(static_cast<size_t>(nIndex)); }
    void DrawPaneBitmap(CDC*, int nIndex, UINT) override { m_drawnBitmaps.push_back(nIndex); }
    void DrawPaneItem(LPDRAWITEMSTRUCT pDIS) override { m_drawnItems.push_back(static_cast<int>(pDIS->itemID)); }
    // WM_PAINT goes to the skin's OnPaint instead of the control; every other message goes to
    // CStatusBar.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) {
            m_pSkin->OnPaint(this);
            return 0;
        }
        return CStatusBar::WindowProc(message, wParam, lParam);
    }

    COXStatusbarSkin* m_pSkin;
    std::vector<BOOL> m_bitmaps;
    std::vector<int> m_drawnBitmaps, m_drawnItems;
};

class StatusBarSkinTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        UseFixedSystemColours();
        FakeTheme::Remove();
        m_pApp = std::make_unique<COXSkinnedApp>();
        // GetParam is the scheme name; a name the app does not know fails SetUp.
        ASSERT_TRUE(m_pApp->SetCurrentSkin(GetParam()));
    }
    void TearDown() override {
        DestroyFrame();
        m_pApp.reset();
        corvale::user::ResetInputState();
        corvale::user::ResetSystemParameters();
    }
    // Valid only after SetUp has made a scheme current.
    COXStatusbarSkin* Skin() { return m_pApp->GetCurrentSkin()->GetStatusbarSkin(); }
    bool Is2003() const { return std::string(GetParam()) == "Office 2003"; }
    bool IsClassic() const { return std::string(GetParam()) == "Classic"; }
    void MakeBar(StandInStatusBar& bar, const std::vector<UINT>& ids, DWORD dwFrameStyle = WS_OVERLAPPEDWINDOW) {
        // A frame deletes itself when destroyed.
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->CreateEx(0, AfxRegisterWndClass(0), "frame", dwFrameStyle | WS_VISIBLE, 50, 50, 500, 200,
                                     nullptr, nullptr));
        ASSERT_TRUE(bar.Create(m_pFrame));
        // An empty id list passes nullptr and a count of zero, which gives a bar without panes.
        ASSERT_TRUE(bar.SetIndicators(ids.empty() ? nullptr : ids.data(), static_cast<int>(ids.size())));
        // Sets the bar to 400 by 22 at the frame's top-left, the size the pixel checks assume.
        bar.MoveWindow(0, 0, 400, 22);
    }
    // Paints the bar through the skin's three drawing steps onto a canvas.
    std::unique_ptr<Canvas> Render(StandInStatusBar& bar) {
        // Wider than the bar: a last pane may reach past the bar's end.
        auto canvas = std::make_unique<Canvas>(420, 22);
        // Panes first, then borders, then the gripper, so the gripper lands over the end of the
        // last pane.
        Skin()->DrawPanes(canvas->DC(), &bar);
        Skin()->DrawPaneBorders(canvas->DC(), &bar);
        Skin()->DrawSizeGripper(canvas->DC(), &bar);
        return canvas;
    }
    // True as soon as any pixel of rect, excluding its right and bottom edges, equals clr.
    static bool Shows(Canvas& canvas, const CRect& rect, COLORREF clr) {
        for (int x = rect.left; x < rect.right; ++x)
            for (int y = rect.top; y < rect.bottom; ++y)
                if (canvas.At(x, y) == clr)
                    return true;
        return false;
    }

    // The frame deletes itself when destroyed, so m_pFrame is nulled; a second call then does
    // nothing.
    void DestroyFrame() {
        if (m_pFrame != nullptr)
            m_pFrame->DestroyWindow();
        m_pFrame = nullptr;
    }

    std::unique_ptr<COXSkinnedApp> m_pApp;
    CFrameWnd* m_pFrame = nullptr;
};

TEST_P(StatusBarSkinTest, OnlyEnabledPanesWithABitmapEntryGetTheirBitmap) {
    StandInStatusBar bar(Skin());
    // Pane 0 is the separator pane, and panes 1 to 3 carry command ids.
    MakeBar(bar, {ID_SEPARATOR, 101, 102, 103});
    bar.SetPaneStyle(2, SBPS_DISABLED);
    // Pane 3 has no entry at all: the bar's array lags behind its panes.
    bar.m_bitmaps = {TRUE, FALSE, TRUE};
    // Clears the pending paint, so the direct call below is the only OnPaint and m_drawnBitmaps
    // reflects that call alone.
    bar.ValidateRect(nullptr);
    EXPECT_NO_THROW(Skin()->OnPaint(&bar));
    EXPECT_EQ(std::vector<int>{0}, bar.m_drawnBitmaps) << "pane 1 has none, pane 2 is disabled, pane 3 no entry";
}

TEST_P(StatusBarSkinTest, TheLockPanesShowTheKeyboardState) {
    if (IsClassic())
        GTEST_SKIP() << "the control paints the Classic panes";
    StandInStatusBar bar(Skin());
    // Pane 1 shows CAPS and pane 2 shows NUM; the skin picks their look from the keyboard state.
    MakeBar(bar, {ID_SEPARATOR, 0xE701, 0xE702});
    bar.SetPaneText(1, "CAPS");
    bar.SetPaneText(2, "NUM");
    CRect caps, num;
    bar.GetItemRect(1, &caps);
    bar.GetItemRect(2, &num);
    num.right = num.left + 30;
    auto* pXP = dynamic_cast<COXSkinXP*>(m_pApp->GetCurrentSkin());
    BYTE keys[256] = {};
    // The low bit of a key's state byte is its toggle, so 1 turns caps lock on and leaves num lock
    // off.
    keys[VK_CAPITAL] = 1;
    ::SetKeyboardState(keys);
    // With caps lock on, its pane text should be in the button text colour, and the NUM pane in
    // the scheme's disabled text colour.
    auto on = Render(bar);
    EXPECT_TRUE(Shows(*on, caps, ::GetSysColor(COLOR_BTNTEXT))) << "caps lock on";
    EXPECT_FALSE(Shows(*on, num, ::GetSysColor(COLOR_BTNTEXT))) << "num lock off";
    EXPECT_TRUE(Shows(*on, num, pXP->GetDisabledTextColor()));
    keys[VK_CAPITAL] = 0;
    ::SetKeyboardState(keys);
    auto off = Render(bar);
    EXPECT_FALSE(Shows(*off, caps, ::GetSysColor(COLOR_BTNTEXT))) << "caps lock off";
    EXPECT_TRUE(Shows(*off, caps, pXP->GetDisabledTextColor()));
    // Each of the two renders hands pane 0 back to DrawPaneItem once; the lock panes never reach
    // it, because the skin draws them itself.
    EXPECT_EQ((std::vector<int>{0, 0}), bar.m_drawnItems) << "other panes are the bar's to draw";
}

TEST_P(StatusBarSkinTest, TheGripperOnlyWhereTheFrameCanBeSized) {
    if (IsClassic())
        GTEST_SKIP() << "the control draws the Classic gripper";
    struct Case {
        DWORD dwStyle;
        bool gripper;
        const char* name;
    };
    // Only a frame that is sizeable and not maximised gets a gripper.
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, true, "a sizeable frame"},
        {WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, false, "a maximised frame"},
        {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, false, "a frame without a sizing border"},
    };
    for (const Case& c : cases) {
        StandInStatusBar bar(Skin());
        MakeBar(bar, {ID_SEPARATOR}, c.dwStyle);
        bar.MoveWindow(0, 0, 400, 22);
        auto canvas = Render(bar);
        // The square is 22 wide at the right end.
        COLORREF expected;
        CPoint at;
        // The gripper square starts at x = 378; for Office 2003 the checked pixel, (392, 14), lies
        // among its dots, and for the other schemes it is (398, 20), two pixels in from the bar's
        // bottom-right corner.
        if (Is2003()) {
            at = CPoint(400 - 22 + 4 * 2 + 7 - 1, 4 * 2 + 7 - 1);
            expected = dynamic_cast<COXSkin2003*>(m_pApp->GetCurrentSkin())->GetGripperColor();
        } else {
            at = CPoint(400 - 2, 22 - 2);
            expected = ::GetSysColor(COLOR_BTNSHADOW);
        }
        // Compares whether the pixel has the gripper colour with whether a gripper is wanted, so
        // presence and absence are both checked.
        EXPECT_EQ(c.gripper, canvas->At(at.x, at.y) == expected)
            << c.name << ": " << Describe(canvas->At(at.x, at.y));
        // The bar goes before its frame, and DestroyFrame clears m_pFrame, so the next case's
        // MakeBar starts afresh.
        bar.DestroyWindow();
        DestroyFrame();
    }
}

// A bar placed inside a panel of a sizeable frame has no size grip: its last pane reaches
// its right end and no gripper is drawn over it.
TEST_P(StatusBarSkinTest, NoGripperOnABarWithoutTheSizeGrip) {
    if (IsClassic())
        GTEST_SKIP() << "the control draws the Classic gripper";
    // Built by hand because the bar's parent is a panel, not the frame; m_pFrame still lets
    // TearDown destroy it.
    m_pFrame = new CFrameWnd;
    ASSERT_TRUE(m_pFrame->CreateEx(0, AfxRegisterWndClass(0), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 500,
                                   200, nullptr, nullptr));
    CWnd panel;
    ASSERT_TRUE(panel.Create(AfxRegisterWndClass(0), "panel", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 150), m_pFrame, 1));
    StandInStatusBar bar(Skin());
    ASSERT_TRUE(bar.Create(&panel));
    const std::vector<UINT> ids = {ID_SEPARATOR};
    ASSERT_TRUE(bar.SetIndicators(ids.data(), 1));
    bar.MoveWindow(0, 0, 400, 22);
    // Precondition: the bar lacks SBARS_SIZEGRIP, so nothing calls for a gripper.
    ASSERT_EQ(bar.GetStyle() & SBARS_SIZEGRIP, 0u);
    auto canvas = Render(bar);
    const COLORREF gripper = Is2003() ? dynamic_cast<COXSkin2003*>(m_pApp->GetCurrentSkin())->GetGripperColor()
                                      : ::GetSysColor(COLOR_BTNSHADOW);
    // x 378 to 399, where a gripper would sit.
    EXPECT_FALSE(Shows(*canvas, CRect(400 - 22, 0, 400, 22), gripper)) << "a gripper in the bar's last 22 pixels";
    bar.DestroyWindow();
    panel.DestroyWindow();
}

TEST_P(StatusBarSkinTest, TheLastPaneReachesSixPastItsWidth) {
    if (IsClassic())
        GTEST_SKIP() << "the control paints the Classic panes";
    StandInStatusBar bar(Skin());
    // No gripper over the pane's end: the frame has no sizing border.
    MakeBar(bar, {ID_SEPARATOR, 101}, WS_OVERLAPPED | WS_CAPTION);
    // Pane 1 gets a width of 100, so its painted end should fall at its left plus 100 plus 6.
    bar.SetPaneInfo(1, 101, SBPS_NORMAL, 100);
    CRect last;
    bar.GetItemRect(1, &last);
    auto canvas = Render(bar);
    const int right = last.left + 100 + 6;

    // Office 2003 etches the end: the separator colour at right and white one pixel right and one
    // lower; XP instead frames the pane one pixel left of right in the face colour passed through
    // ShiftColor.
    if (Is2003()) {
        EXPECT_EQ(Describe(dynamic_cast<COXSkinXP*>(m_pApp->GetCurrentSkin())->GetSeparatorColor()),
                  Describe(canvas->At(right, last.top + 5)))
            << "the etched separator";
        EXPECT_EQ(Describe(RGB(255, 255, 255)), Describe(canvas->At(right + 1, last.top + 6)));
    } else {
        EXPECT_EQ(Describe(ShiftColor(::GetSysColor(COLOR_BTNFACE), 17, 12, 16)),
                  Describe(canvas->At(right - 1, last.top + 5)))
            << "the pane frame";
    }
}

TEST_P(StatusBarSkinTest, ABarWithoutPanesHasOnlyItsBackgroundAndGripper) {
    if (IsClassic())
        GTEST_SKIP() << "the control paints the Classic panes";
    StandInStatusBar bar(Skin());
    // An empty id list: no panes, so nothing should reach DrawPaneItem.
    MakeBar(bar, {});
    auto canvas = Render(bar);
    EXPECT_TRUE(bar.m_drawnItems.empty());
    const COLORREF background = canvas->At(10, 11);
    // Sampling every seventh pixel of row 11 below 370 stays left of the gripper square at 378.
    for (int x = 0; x < 370; x += 7)
        ASSERT_EQ(Describe(background), Describe(canvas->At(x, 11))) << x;
    if (!Is2003()) {
        EXPECT_EQ(Describe(::GetSysColor(COLOR_BTNFACE)), Describe(background));
    } else {
        auto* p2003 = dynamic_cast<COXSkin2003*>(m_pApp->GetCurrentSkin());
        EXPECT_EQ(Describe(p2003->GetTabGradientMiddleColor()), Describe(background));
    }
}

// gtest names take only letters, digits and underscores, so the scheme names with spaces are
// mapped to Classic, XP and Office2003.
INSTANTIATE_TEST_SUITE_P(Looks, StatusBarSkinTest, ::testing::Values("Classic", "Office XP", "Office 2003"),
                         [](const auto& info) {
                             const std::string name = info.param;
                             return name == "Classic" ? std::string("Classic")
                                    : name == "Office XP" ? std::string("XP")
                                                          : std::string("Office2003");
                         });

}  // namespace
