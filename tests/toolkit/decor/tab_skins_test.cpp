/*
 * Tests the XP and Office 2003 tab skins on COXSkinnedTabCtrl by reading screen pixels, and
 * separately tests the static ClipToArrows helper. Each parameterised test makes a fresh
 * COXSkinnedApp switched to the scheme under test and a 300 by 120 host popup at (kLeft, kTop).
 * CreateTab lays a tab control over the whole host and paints it, and At reads the screen pixel
 * under a host point. CRecordingTabSkin logs the order in which items are drawn, and StripAt
 * computes the colour the background strip should have at a row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/user/compositor.h"
#include "platform/user/input_injection.h"
#include "tests/toolkit/decor/skin_test_support.h"
#include "toolkit/decor/skin_colors.h"
#include "toolkit/decor/skinned_app.h"
#include "toolkit/decor/skinned_controls.h"
#include "toolkit/decor/tab_skins.h"

namespace {

using namespace skin_test;
using corvale::user::ScreenPixel;

// Screen position of the host, which At adds to control coordinates.
constexpr int kLeft = 100, kTop = 100;

// Global log of drawn items, cleared by a test before each paint it checks.
std::vector<UINT> g_drawn;
// Exposes the protected static ClipToArrows to TabSkinClipTest and logs each DrawItem call before
// drawing through the XP skin.
class CRecordingTabSkin : public COXTabSkinXP {
public:
    using COXTabSkinXP::ClipToArrows;
    using COXTabSkinXP::COXTabSkinXP;
    void DrawItem(DRAWITEMSTRUCT* pDIS, CWnd* pTab) override {
        // The low bits hold the item index and 0x1000 marks the selected item, so item 2 drawn
        // selected logs 0x1002.
        g_drawn.push_back(pDIS->itemID | (pDIS->itemState & ODS_SELECTED ? 0x1000 : 0));
        COXTabSkinXP::DrawItem(pDIS, pTab);
    }
};

class TabSkinTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        UseFixedSystemColours();
        FakeTheme::Remove();
        // The skins take their arrow pen and brush from the colours they are made with.
        m_pApp = std::make_unique<COXSkinnedApp>();
        ASSERT_TRUE(m_pApp->SetCurrentSkin(GetParam()));
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, kLeft, kTop, 300, 120,
                                    nullptr, nullptr));
    }
    void TearDown() override {
        m_host.DestroyWindow();
        m_pApp.reset();
        corvale::user::ResetInputState();
        corvale::user::ResetSystemParameters();
    }
    void CreateTab(COXSkinnedTabCtrl& tab, int nTabs, DWORD dwStyle = 0, int cx = 300) {
        // The control fills the host from (0, 0), so control and host coordinates match.
        ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE | dwStyle, CRect(0, 0, cx, 120), &m_host, 7));
        for (int i = 0; i < nTabs; ++i)
            tab.InsertItem(i, "Tab");
        // Invalidate, UpdateWindow and Pump make the paint happen before any pixel is read.
        tab.Invalidate();
        tab.UpdateWindow();
        Pump();
    }
    // Reads the screen, not a canvas, so the checks see what reached the display.
    COLORREF At(int x, int y) { return ScreenPixel(kLeft + x, kTop + y); }
    COXSkinXP* Skin() { return dynamic_cast<COXSkinXP*>(m_pApp->GetCurrentSkin()); }
    // The strip colour behind one row of tabs, at the top of the control.
    COLORREF StripAt(int y) {
        // For Office 2003 the expected strip is the toolbar gradient, drawn vertically from light
        // to dark over rows 0 to m_stripBottom of a small canvas and sampled at row y, so
        // m_stripBottom must be set first; XP expects the flat light face colour.
        if (auto* p2003 = dynamic_cast<COXSkin2003*>(Skin())) {
            Canvas canvas(4, 40);
            p2003->FillGradient(canvas.DC(), CRect(0, 0, 4, m_stripBottom), p2003->GetToolbarGradientLightColor(),
                                p2003->GetToolbarGradientDarkColor(), GRADIENT_FILL_RECT_V);
            return canvas.At(1, y);
        }
        return GetLightFaceColor();
    }

    std::unique_ptr<COXSkinnedApp> m_pApp;
    CWnd m_host;
    // Bottom of the strip above the page; tests set it three pixels above the page before calling
    // StripAt.
    int m_stripBottom = 0;
};

TEST_P(TabSkinTest, AControlWithoutTabsStillShowsItsBackground) {
    COXSkinnedTabCtrl tab;
    CreateTab(tab, 0);
    CRect page;
    tab.GetClientRect(&page);
    // AdjustRect(FALSE) shrinks the client rectangle to the page area below the tabs.
    tab.AdjustRect(FALSE, &page);
    m_stripBottom = page.top - 3;
    EXPECT_EQ(Describe(StripAt(1)), Describe(At(150, 1))) << "the strip reaches the screen";
    // kShadow ten pixels down the page's left edge is the frame around the page.
    EXPECT_EQ(Describe(kShadow), Describe(At(page.left, page.top + 10))) << "the page frame";
}

TEST_P(TabSkinTest, TheSelectedTabIsDrawnLastInItsColours) {
    COXSkinXP* pSkin = Skin();
    const bool is2003 = dynamic_cast<COXSkin2003*>(pSkin) != nullptr;
    // Only XP gets the recording skin, and 2003 a fresh COXTabSkin2003, so the draw order is
    // checked for XP alone and the colours for both.
    pSkin->SetTabSkin(is2003 ? static_cast<COXTabSkin*>(new COXTabSkin2003(static_cast<COXSkin2003*>(pSkin)))
                             : new CRecordingTabSkin(pSkin));
    g_drawn.clear();
    COXSkinnedTabCtrl tab;
    CreateTab(tab, 8);
    tab.SetCurSel(2);
    // Cleared again after SetCurSel, so only the explicit repaint below is logged.
    g_drawn.clear();
    tab.Invalidate();
    tab.UpdateWindow();
    Pump();
    if (!is2003) {
        // All eight items, with item 2 and its selected bit last.
        ASSERT_EQ(8u, g_drawn.size());
        EXPECT_EQ(2u | 0x1000u, g_drawn.back()) << "the selected tab last, over its neighbours";
    }
    CRect selected, other;
    tab.GetItemRect(2, &selected);
    tab.GetItemRect(5, &other);
    const COLORREF selectedFace = is2003 ? static_cast<COXSkin2003*>(pSkin)->GetToolbarGradientLightColor()
                                         : ::GetSysColor(COLOR_BTNFACE);
    // The selected face shows near the bottom of tab 2, and tab 5, which is not selected, must not
    // show it.
    EXPECT_EQ(Describe(selectedFace), Describe(At(selected.left + 4, selected.bottom - 2)));
    EXPECT_EQ(Describe(RGB(255, 255, 255)), Describe(At(selected.left, selected.top + 5)))
        << "the selected tab's light left edge";
    EXPECT_NE(Describe(selectedFace), Describe(At(other.left + 4, other.bottom - 4)));
}

TEST_P(TabSkinTest, ASingleTabIsSelectedWithTheStripBesideIt) {
    COXSkinnedTabCtrl tab;
    CreateTab(tab, 1);
    CRect item, page;
    tab.GetItemRect(0, &item);
    tab.GetClientRect(&page);
    tab.AdjustRect(FALSE, &page);
    m_stripBottom = page.top - 3;
    auto* p2003 = dynamic_cast<COXSkin2003*>(Skin());
    const COLORREF selectedFace = p2003 != nullptr ? p2003->GetToolbarGradientLightColor() : kFace;
    EXPECT_EQ(Describe(selectedFace), Describe(At(item.left + 4, item.bottom - 2)));
    // Twenty pixels past the only tab, row 2 shows the strip colour.
    EXPECT_EQ(Describe(StripAt(2)), Describe(At(item.right + 20, 2))) << "the strip to the right of the tab";
}

TEST_P(TabSkinTest, TwoRowsOfTabsHaveNoLightStrip) {
    COXSkinnedTabCtrl tab;
    // Twenty tabs with TCS_MULTILINE wrap into at least two rows.
    CreateTab(tab, 20, TCS_MULTILINE);
    ASSERT_GE(tab.GetRowCount(), 2);
    const COLORREF background = Skin()->GetFaceColor();
    // For 2003 the expected colour is the scheme's face colour; for XP it is the system button
    // face.
    const COLORREF xpBackground = dynamic_cast<COXSkin2003*>(Skin()) ? background : ::GetSysColor(COLOR_BTNFACE);
    // The top-right pixel, where a single-row strip would be.
    EXPECT_EQ(Describe(xpBackground), Describe(At(299, 0))) << "the control's background where the strip would be";
}

TEST_P(TabSkinTest, ArrowsThatCannotScrollAreOutlinesWithoutAHotFrame) {
    // A known face colour makes the arrow colours predictable.
    SetSystemColour(COLOR_BTNFACE, RGB(150, 150, 150));  // light face RGB(180, 180, 180)
    COXSkinnedTabCtrl tab;
    // Twenty tabs overflow a 200-pixel control, so the arrows appear; since the first tab is in
    // view, the left arrow cannot scroll.
    CreateTab(tab, 20, 0, 200);
    CWnd* pSpin = tab.GetSpinCtrl();
    ASSERT_NE(nullptr, pSpin->GetSafeHwnd());
    CRect arrows;
    pSpin->GetWindowRect(&arrows);
    // w is the arrows' width less a 2-pixel border on each side; the left button spans w / 2 from
    // arrows.left + 2, and the right button follows it.
    const int w = arrows.Width() - 4;
    // Hovering the left button, which cannot scroll: no frame; the right one can.
    corvale::user::InjectMouseMove(CPoint(arrows.left + 2 + w / 4, arrows.CenterPoint().y));
    Pump();
    pSpin->Invalidate();
    pSpin->UpdateWindow();
    Pump();
    const COLORREF arrowColour = Skin()->GetTabBackgroundColor();
    // These positions follow the arrow layout: yCentre is a row through both arrows, xLeftTip is
    // the left arrow's point, and xRightTip - 2 lies inside the right arrow's body.
    const int yCentre = arrows.top + 2 + (arrows.Height() - 2 - 8) / 2 + 3;
    const int xLeftTip = arrows.left + 2 + (w / 2 - 1 - 4) / 2;
    EXPECT_EQ(Describe(arrowColour), Describe(ScreenPixel(xLeftTip, yCentre))) << "the outline's tip";
    EXPECT_NE(Describe(arrowColour), Describe(ScreenPixel(xLeftTip + 2, yCentre))) << "an outline, not filled";
    const int xRightTip = arrows.left + 2 + w / 2 + ((w & ~1) - 1 - w / 2 - 4) / 2 + 4;
    EXPECT_EQ(Describe(arrowColour), Describe(ScreenPixel(xRightTip - 2, yCentre))) << "the right arrow is filled";
    EXPECT_NE(Describe(RGB(255, 255, 255)), Describe(ScreenPixel(arrows.left + 3, arrows.top + 5)))
        << "no raised frame on the button that cannot scroll";

    // Hovering the right button, which can scroll, gives it the white raised frame.
    corvale::user::InjectMouseMove(CPoint(arrows.left + 2 + w / 2 + 4, arrows.CenterPoint().y));
    Pump();
    pSpin->Invalidate();
    pSpin->UpdateWindow();
    Pump();
    EXPECT_EQ(Describe(RGB(255, 255, 255)), Describe(ScreenPixel(arrows.left + 2 + w / 2 + 1, arrows.top + 6)))
        << "the raised frame of the button that can scroll";
}

// "Office XP"[7] is 'X' and "Office 2003"[7] is '2', which gives the names XP and Office2003.
INSTANTIATE_TEST_SUITE_P(Looks, TabSkinTest, ::testing::Values("Office XP", "Office 2003"),
                         [](const auto& info) { return std::string(info.param[7] == 'X' ? "XP" : "Office2003"); });

TEST(TabSkinClipTest, TabsUnderTheArrowsAreCutOrLeftOut) {
    // The client is 200 wide, and the arrows start at x = 160, the third argument.
    const CRect client(0, 0, 200, 30);
    struct Case {
        CRect tab;
        BOOL shown;
        CRect after;
        const char* name;
    };
    // A tab left of 160 is kept as it is, a tab crossing 160 is cut to end there, a tab right of
    // 160 is hidden, and a tab starting left of the client is left out even though part of it is
    // in view.
    const Case cases[] = {
        {{10, 2, 60, 20}, TRUE, {10, 2, 60, 20}, "left of the arrows"},
        {{150, 2, 190, 20}, TRUE, {150, 2, 160, 20}, "crossing: cut at the arrows' left edge"},
        {{161, 2, 199, 20}, FALSE, {161, 2, 199, 20}, "wholly under the arrows"},
        {{-50, 2, 3, 20}, FALSE, {-50, 2, 3, 20}, "scrolled out at the left"},
    };
    for (const Case& c : cases) {
        CRect tab = c.tab;
        EXPECT_EQ(c.shown, CRecordingTabSkin::ClipToArrows(&tab, client, 160)) << c.name;
        // The rectangle is checked only for tabs that are shown.
        if (c.shown) {
            EXPECT_EQ(c.after, tab) << c.name;
        }
    }
}

}  // namespace
