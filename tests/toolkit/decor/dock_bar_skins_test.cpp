#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/user/compositor.h"
#include "tests/toolkit/decor/skin_test_support.h"
#include "tests/toolkit/decor/stand_in_bars.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/skinned_app.h"

namespace {

using namespace skin_test;
using corvale::user::ScreenPixel;

// Test names may hold only letters, digits and underscores, so the spaced look names become
// suffixes; any parameter other than "Classic" and "Office XP" gives "Office2003".
std::string LookName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    return name == "Classic" ? "Classic" : name == "Office XP" ? "XP" : "Office2003";
}

class DockBarSkinTest : public ::testing::TestWithParam<const char*> {
protected:
    // System colours are fixed and the theme removed before the app exists, so colours read
    // through GetSysColor match what the skin draws with. The host's client area starts at screen
    // point (100, 100), which the screen pixel checks below rely on.
    void SetUp() override {
        UseFixedSystemColours();
        FakeTheme::Remove();
        m_pApp = std::make_unique<COXSkinnedApp>();
        ASSERT_TRUE(m_pApp->SetCurrentSkin(GetParam()));
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                    nullptr, nullptr));
    }
    // Undoes SetUp in reverse: the host window first, then the app, then the system parameters.
    void TearDown() override {
        m_host.DestroyWindow();
        m_pApp.reset();
        corvale::user::ResetSystemParameters();
    }
    COXDockbarSkin* Skin() { return m_pApp->GetCurrentSkin()->GetDockbarSkin(); }
    // These compare against the exact strings given to INSTANTIATE_TEST_SUITE_P, spaces included.
    bool Is2003() const { return std::string(GetParam()) == "Office 2003"; }
    bool IsClassic() const { return std::string(GetParam()) == "Classic"; }
    // A 200 by 100 bar with no non-client area: its client and window coordinates agree.
    void MakeBar(StandInSizeBar& bar, DWORD dwBarStyle, DWORD dwSizeStyle, int cx = 200) {
        // A failing ASSERT here returns only from MakeBar, and the calling test goes on.
        ASSERT_TRUE(CreateBarWindow(bar, &m_host, CRect(0, 0, cx, 100)));
        bar.SetBarStyle(dwBarStyle);
        bar.m_dwSizeStyle = dwSizeStyle;
    }

    std::unique_ptr<COXSkinnedApp> m_pApp;
    CWnd m_host;
};

// A floating bar loses 5 pixels on each side and no caption strip: 200 by 100 becomes (5, 5, 195,
// 95). Its layout flag is left as it was, and LayoutCaption gives it no buttons and nothing drawn.
TEST_P(DockBarSkinTest, AFloatingBarHasNoCaptionAndKeepsItsLayoutFlag) {
    StandInSizeBar bar;
    MakeBar(bar, CBRS_ALIGN_TOP | CBRS_FLOATING, 0);
    // Both flag values are tried, so CalcClientRect is shown neither to set the flag nor to clear
    // it.
    for (BOOL bPending : {FALSE, TRUE}) {
        bar.m_bLayoutPending = bPending;
        CRect rect(0, 0, 200, 100);
        Skin()->CalcClientRect(nullptr, &rect, &bar);
        EXPECT_EQ(CRect(5, 5, 195, 95), rect);
        EXPECT_EQ(bPending, bar.m_bLayoutPending) << "CalcClientRect leaves the flag of a floating bar";
    }
    Skin()->LayoutCaption(&bar);
    EXPECT_FALSE(bar.m_bLayoutPending);
    EXPECT_TRUE(bar.m_rectClose.IsRectEmpty());
    EXPECT_TRUE(bar.m_rectExpand.IsRectEmpty());
    Canvas canvas(200, 100);
    Skin()->DrawCaption(canvas.DC(), &bar);
    Skin()->DrawCloseButton(canvas.DC(), &bar);
    Skin()->DrawResizeButton(canvas.DC(), &bar);
    // The top 40 rows are sampled every third pixel, where a caption or its buttons would appear.
    for (int x = 0; x < 200; x += 3)
        for (int y = 0; y < 40; y += 3)
            ASSERT_EQ(RGB(1, 2, 3), canvas.At(x, y)) << "nothing painted at " << x << "," << y;
}

// A docked bar loses a caption strip, 16 thick, or 24 in Office 2003, on the side facing its dock
// as well as the 5 pixel edge. CalcClientRect also sets the layout flag.
TEST_P(DockBarSkinTest, ACaptionReservesItsStripOnTheDockedSide) {
    const int nInset = Is2003() ? 24 : 16;
    struct Case {
        DWORD dwBarStyle;
        int cx;
        CRect expected;
        const char* name;
    };
    // The narrow case is the same in every look: 5 + 16 or 5 + 24 passes the right edge at 20 - 5
    // = 15, so left is held at 15.
    const Case cases[] = {
        {CBRS_ALIGN_TOP, 200, {5 + nInset, 5, 195, 95}, "docked at the top: a strip at the left"},
        {CBRS_ALIGN_LEFT, 200, {5, 5 + nInset, 195, 95}, "docked at the left: a strip at the top"},
        {CBRS_ALIGN_BOTTOM, 20, {15, 5, 15, 95}, "too narrow: the left edge stops at the right"},
    };
    for (const Case& c : cases) {
        StandInSizeBar bar;
        MakeBar(bar, c.dwBarStyle, 0, c.cx);
        CRect rect(0, 0, c.cx, 100);
        Skin()->CalcClientRect(nullptr, &rect, &bar);
        EXPECT_EQ(c.expected, rect) << c.name;
        EXPECT_TRUE(bar.m_bLayoutPending) << c.name;
        // Every case creates a new bar window, so the old one is destroyed before the next loop.
        bar.DestroyWindow();
    }
}

// Buttons are 11 square and step 11 plus the gap apart, so s is 13 in Classic and 14 in XP. With
// no close button (0x40), expand takes the close button's place. With no expand button (0x80),
// only close is placed.
TEST_P(DockBarSkinTest, TheCaptionButtonsFollowTheStrip) {
    const int nGap = Skin()->GetButtonGap();
    EXPECT_EQ(IsClassic() ? 2 : 3, nGap);
    const int s = 11 + nGap;
    struct Case {
        DWORD dwBarStyle, dwSizeStyle;
        CRect close, expand;
        const char* name;
    };
    // The Classic and XP strip is the window less 5 on every side, 11 thick; the 2003 one
    // is 24 thick with 11 by 11 buttons 7 in from its corner, the second 14 further on.
    const Case classicCases[] = {
        {CBRS_ALIGN_TOP, 0, {5, 5, 16, 16}, {5, 5 + s, 16, 16 + s}, "top: both buttons down the strip"},
        {CBRS_ALIGN_LEFT, 0, {184, 5, 195, 16}, {184 - s, 5, 195 - s, 16}, "left: both buttons at the right"},
        {CBRS_ALIGN_TOP, 0x40, {}, {5, 5, 16, 16}, "no close: expand in its place"},
        {CBRS_ALIGN_TOP, 0x80, {5, 5, 16, 16}, {}, "no expand button"},
    };
    // In 2003 the step is a fixed 14, the same as 11 plus its gap of 3.
    const Case cases2003[] = {
        {CBRS_ALIGN_TOP, 0, {7, 9, 18, 20}, {7, 23, 18, 34}, "top: both buttons down the strip"},
        {CBRS_ALIGN_LEFT, 0, {181, 7, 192, 18}, {167, 7, 178, 18}, "left: both buttons at the right"},
        {CBRS_ALIGN_TOP, 0x40, {}, {7, 9, 18, 20}, "no close: expand in its place"},
        {CBRS_ALIGN_TOP, 0x80, {7, 9, 18, 20}, {}, "no expand button"},
    };
    // Both tables hold four cases in the same order, so one index picks the matching case.
    for (int i = 0; i < 4; ++i) {
        const Case& c = Is2003() ? cases2003[i] : classicCases[i];
        StandInSizeBar bar;
        MakeBar(bar, c.dwBarStyle, c.dwSizeStyle);
        // The flag is set first, so the check below shows LayoutCaption clearing it.
        bar.m_bLayoutPending = TRUE;
        Skin()->LayoutCaption(&bar);
        EXPECT_EQ(c.close, bar.m_rectClose) << c.name;
        EXPECT_EQ(c.expand, bar.m_rectExpand) << c.name;
        EXPECT_FALSE(bar.m_bLayoutPending) << c.name;
        // In Classic and XP the title gets the strip below both buttons: for Classic 5 + 2 * 13 =
        // 31 down to 95.
        if (!Is2003() && c.dwBarStyle == CBRS_ALIGN_TOP && c.dwSizeStyle == 0) {
            EXPECT_EQ(CRect(5, 5 + 2 * s, 16, 95), bar.m_rectCaption) << "what the buttons leave of the strip";
        }
        if (c.dwSizeStyle == 0x80) {
            // No expand button is drawn either.
            Canvas canvas(200, 100);
            Skin()->DrawResizeButton(canvas.DC(), &bar);
            for (int x = 0; x < 40; ++x)
                for (int y = 0; y < 60; ++y)
                    ASSERT_EQ(RGB(1, 2, 3), canvas.At(x, y)) << x << "," << y;
        }
        bar.DestroyWindow();
    }
}

// A left-docked bar's title is clipped to the caption rectangle and never paints over the buttons'
// place to its right.
TEST_P(DockBarSkinTest, ALongTitleStaysInsideTheCaptionStrip) {
    StandInSizeBar bar;
    MakeBar(bar, CBRS_ALIGN_LEFT, 0);
    bar.SetWindowText("A title far longer than the caption strip of this docked bar can hold");
    Skin()->LayoutCaption(&bar);
    Canvas canvas(200, 100, RGB(1, 2, 3));
    Skin()->DrawCaption(canvas.DC(), &bar);
    const CRect caption = bar.m_rectCaption;
    // Beyond the title's end (the buttons' place) only the caption's own background.
    Canvas reference(200, 100, RGB(1, 2, 3));
    // In 2003 the caption's background is a vertical gradient over the caption rectangle. In the
    // other looks the reference keeps its plain fill.
    if (Is2003()) {
        auto* pSkin = dynamic_cast<COXSkin2003*>(m_pApp->GetCurrentSkin());
        pSkin->FillGradient(reference.DC(), caption, pSkin->GetCaptionGradientLightColor(),
                            pSkin->GetCaptionGradientDarkColor(), GRADIENT_FILL_RECT_V);
    }
    // In 2003 the check starts 2 pixels left of the expand button. In the other looks it starts at
    // the caption's right edge.
    const int nFrom = Is2003() ? bar.m_rectExpand.left - 2 : caption.right;
    for (int x = nFrom; x < 200; ++x)
        for (int y = 0; y < 30; ++y)
            ASSERT_EQ(Describe(reference.At(x, y)), Describe(canvas.At(x, y))) << x << "," << y;
    // The title must change more than 20 pixels in the caption before that column.
    int nText = 0;
    for (int x = caption.left; x < nFrom; ++x)
        for (int y = caption.top; y < caption.bottom; ++y)
            nText += canvas.At(x, y) != reference.At(x, y) ? 1 : 0;
    EXPECT_GT(nText, 20) << "the title shows";
    for (int y = caption.bottom + 1; y < 100; y += 2)
        ASSERT_EQ(RGB(1, 2, 3), canvas.At(50, y)) << "nothing below the strip at " << y;
}

// With both buttons hidden and the bar docked at the top, the title is drawn along the vertical
// strip. Drawing it against an empty title leaves only the text's pixels differing.
TEST_P(DockBarSkinTest, TheTitleRunsUpTheStripOfABarDockedAtTheTop) {
    StandInSizeBar bar;
    MakeBar(bar, CBRS_ALIGN_TOP, 0x40 | 0x80);
    bar.SetWindowText("Upwards");
    Skin()->LayoutCaption(&bar);
    Canvas canvas(200, 100, RGB(1, 2, 3));
    Canvas reference(200, 100, RGB(1, 2, 3));
    bar.SetWindowText("");
    Skin()->DrawCaption(reference.DC(), &bar);
    bar.SetWindowText("Upwards");
    Skin()->DrawCaption(canvas.DC(), &bar);
    const CRect caption = bar.m_rectCaption;
    // The bounds start reversed, so they move only if some pixel differs; if none does, the spread
    // is negative and the first EXPECT fails.
    int nTop = caption.bottom, nBottom = caption.top;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 100; ++y)
            if (canvas.At(x, y) != reference.At(x, y)) {
                ASSERT_TRUE(caption.PtInRect(CPoint(x, y))) << "text outside the caption at " << x << "," << y;
                nTop = std::min(nTop, y);
                nBottom = std::max(nBottom, y);
            }
    EXPECT_GT(nBottom - nTop, 25) << "the text runs along the strip";
    // The text must start more than 10 rows below the strip's top, since it begins at the bottom
    // end and runs upwards.
    EXPECT_GT(nTop, caption.top + 10) << "from the strip's bottom end";
}

// A gripper caption's title is as tall as its capitals across the strip, not cut down to
// the gripper's inset, and is drawn without a background box whatever the DC's mode.
TEST_P(DockBarSkinTest, AGripperTitleShowsWholeCapitalsWithoutABackgroundBox) {
    // The three canvases are: one with an opaque white background mode, one transparent, and a
    // reference drawn with an empty title.
    struct Case {
        const char* what;
        DWORD dwAlign;
        bool bUpwards;
    } const cases[] = {
        {"docked at the top, the title runs upwards", CBRS_ALIGN_TOP, true},
        {"docked at the left, the title runs across", CBRS_ALIGN_LEFT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInSizeBar bar;
        MakeBar(bar, c.dwAlign, 0x40 | 0x80);
        Skin()->LayoutCaption(&bar);
        Canvas canvas(200, 100, RGB(1, 2, 3));
        Canvas reference(200, 100, RGB(1, 2, 3));
        Canvas transparent(200, 100, RGB(1, 2, 3));
        canvas.DC()->SetBkMode(OPAQUE);
        canvas.DC()->SetBkColor(RGB(255, 255, 255));
        transparent.DC()->SetBkMode(TRANSPARENT);
        bar.SetWindowText("");
        Skin()->DrawCaption(reference.DC(), &bar);
        bar.SetWindowText("HEH");
        Skin()->DrawCaption(canvas.DC(), &bar);
        Skin()->DrawCaption(transparent.DC(), &bar);
        // The title's extent across the strip, where the caption differs from one without a
        // title; the grip, which starts after the title, is left out.
        const CRect caption = bar.m_rectCaption;
        // nTo stays -1 if no title pixel is found, which the ASSERT below catches.
        int nFrom = 1000, nTo = -1, nBoxed = 0;
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 100; ++y) {
                // Any pixel where the opaque and transparent DCs differ counts as a background
                // box, anywhere on the canvas.
                nBoxed += canvas.At(x, y) != transparent.At(x, y) ? 1 : 0;
                if (canvas.At(x, y) == reference.At(x, y))
                    continue;
                // Only the 40 pixels from the title's starting end are kept: the bottom of an
                // upward strip or the left of a horizontal one. The grip that follows is left out.
                if (c.bUpwards ? y < caption.bottom - 40 : x > caption.left + 40)
                    continue;
                // For upward text the extent across the strip is horizontal, so x is used;
                // otherwise y.
                const int across = c.bUpwards ? x : y;
                nFrom = std::min(nFrom, across);
                nTo = std::max(nTo, across);
            }
        ASSERT_GE(nTo, 0) << "the title shows";
        EXPECT_GE(nTo - nFrom + 1, 8) << "capitals across the strip from " << nFrom << " to " << nTo;
        EXPECT_EQ(0, nBoxed) << "pixels an opaque DC draws differently: a background box";
        bar.DestroyWindow();
    }
}

// Classic draws kind 1 as a vertical splitter and kind 2 as a horizontal one. Going in from the
// edge, offsets 1, 2, 4 and 5 get face, highlight, shadow and frame colours; offset 0 is left
// alone, and kind 3 draws nothing.
TEST_P(DockBarSkinTest, SplittersAreDrawnInTheirLook) {
    COXSkin* pScheme = m_pApp->GetCurrentSkin();
    StandInDockBar dockBar;
    if (IsClassic()) {
        Canvas canvas(40, 40);
        StandInSplitter vertical(CRect(10, 0, 16, 30), 1), horizontal(CRect(0, 32, 40, 38), 2);
        Skin()->DrawSplitter(canvas.DC(), &vertical, &dockBar);
        Skin()->DrawSplitter(canvas.DC(), &horizontal, &dockBar);
        const COLORREF expected[4] = {::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNHIGHLIGHT),
                                      ::GetSysColor(COLOR_WINDOWFRAME), ::GetSysColor(COLOR_BTNSHADOW)};
        const int xs[4] = {11, 12, 15, 14}, ys[4] = {33, 34, 37, 36};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Describe(expected[i]), Describe(canvas.At(xs[i], 20))) << "column " << xs[i];
            EXPECT_EQ(Describe(expected[i]), Describe(canvas.At(25, ys[i]))) << "row " << ys[i];
        }
        EXPECT_EQ(RGB(1, 2, 3), canvas.At(10, 20)) << "the splitter's edge is left alone";
        StandInSplitter other(CRect(0, 0, 40, 40), 3);
        Canvas untouched(40, 40);
        Skin()->DrawSplitter(untouched.DC(), &other, &dockBar);
        EXPECT_EQ(RGB(1, 2, 3), untouched.At(20, 20)) << "an unknown kind draws nothing";
        return;
    }
    auto* pXP = dynamic_cast<COXSkinXP*>(pScheme);
    const COLORREF fill = Is2003() ? pXP->GetFaceColor() : ::GetSysColor(COLOR_BTNFACE);
    // The static_cast to the 2003 skin is taken only when Is2003() has confirmed the look.
    const COLORREF line = Is2003() ? static_cast<COXSkin2003*>(pXP)->GetBarMiddleOrSeparatorColor()
                                   : pXP->GetSeparatorColor();
    // The splitter is 8100 tall but is filled only to row 8000: row 7999 has the face colour and
    // row 8000 the canvas's own.
    Canvas canvas(12, 8100);
    StandInSplitter tall(CRect(0, 0, 10, 8100), 1);
    Skin()->DrawSplitter(canvas.DC(), &tall, &dockBar);
    EXPECT_EQ(Describe(fill), Describe(canvas.At(1, 7999)));
    EXPECT_EQ(Describe(line), Describe(canvas.At(5, 100))) << "the middle line";
    EXPECT_EQ(RGB(1, 2, 3), canvas.At(1, 8000)) << "nothing below 8000";
}

// The host's client origin is at screen (100, 100), so a bar pixel x across reads ScreenPixel(100
// + x, 100). Classic only runs the painting calls and checks nothing.
TEST_P(DockBarSkinTest, TheDockBarNonClientAreaAndBand) {
    // Two dock bars with a border, side by side in one frame, neither holding sizeable
    // bars: the 2003 band runs on from one into the other.
    StandInDockBar left, right;
    ASSERT_TRUE(CreateBarWindow(left, &m_host, CRect(0, 0, 150, 30), WS_CHILD | WS_VISIBLE | WS_BORDER));
    ASSERT_TRUE(CreateBarWindow(right, &m_host, CRect(150, 0, 400, 30), WS_CHILD | WS_VISIBLE | WS_BORDER));
    Pump();
    Skin()->OnNcPaint(&left);
    Skin()->OnNcPaint(&right);
    Pump();
    if (IsClassic())
        return;
    auto* pXP = dynamic_cast<COXSkinXP*>(m_pApp->GetCurrentSkin());
    if (!Is2003()) {
        EXPECT_EQ(Describe(pXP->GetFaceColor()), Describe(ScreenPixel(100 + 20, 100)));
        return;
    }
    auto* p2003 = static_cast<COXSkin2003*>(pXP);
    // In 2003 the expected band is a horizontal dark-to-light gradient over half the screen's
    // width, at least 200. Samples at 149, 150 and 151 show it running on across both dock bars.
    const int nWidth = std::max(::GetSystemMetrics(SM_CXSCREEN), 400);
    Canvas band(nWidth, 2);
    p2003->FillGradient(band.DC(), CRect(0, 0, nWidth / 2, 2), p2003->GetBarGradientDarkColor(),
                        p2003->GetBarGradientLightColor(), GRADIENT_FILL_RECT_H);
    for (int x : {20, 149, 150, 151, 300})
        EXPECT_EQ(Describe(band.At(x, 0)), Describe(ScreenPixel(100 + x, 100))) << "top border at " << x;
    // The gradient can stop short of the right bar's end. For example, on a 640 wide screen it
    // spans 320, so pixel 399 lies beyond it and shows the light colour. On a 1024 wide screen it
    // spans 512 and the check is skipped.
    if (nWidth / 2 < 400) {
        EXPECT_EQ(Describe(p2003->GetBarGradientLightColor()), Describe(ScreenPixel(100 + 399, 100)));
    }
    // A dock bar holding sizeable bars has a plain border.
    left.m_bHasSizeBars = TRUE;
    Skin()->OnNcPaint(&left);
    Pump();
    EXPECT_EQ(Describe(p2003->GetFaceColor()), Describe(ScreenPixel(100 + 20, 100)));
    // Its client area is a band of its own.
    Canvas client(150, 30);
    // The right bar's client area, filled from its own left edge, matches the band's start, not
    // its position 150 pixels along.
    Skin()->FillClient(client.DC(), &right);
    EXPECT_EQ(Describe(band.At(10, 0)), Describe(client.At(10, 5)));
}

// Only Classic calls the bar's own border drawing, once. Every look fills the middle with the face
// colour: the 2003 skin's own or the system button face.
TEST_P(DockBarSkinTest, TheClassicBackgroundLetsTheBarDrawItsBorders) {
    StandInSizeBar bar;
    MakeBar(bar, CBRS_ALIGN_TOP, 0);
    Canvas canvas(200, 100);
    CRect rect(0, 0, 200, 100);
    Skin()->DrawBorders(canvas.DC(), rect, &bar);
    EXPECT_EQ(IsClassic() ? 1 : 0, bar.m_nBorderCalls);
    const COLORREF fill =
        Is2003() ? dynamic_cast<COXSkinXP*>(m_pApp->GetCurrentSkin())->GetFaceColor() : ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(Describe(fill), Describe(canvas.At(100, 50)));
}

// LookName turns the three look strings into the suffixes Classic, XP and Office2003.
INSTANTIATE_TEST_SUITE_P(Looks, DockBarSkinTest, ::testing::Values("Classic", "Office XP", "Office 2003"), LookName);

}  // namespace
