/*
 * Tests how the shortcut-bar skins paint item borders and list backgrounds by drawing into
 * off-screen Canvas bitmaps and reading pixels back. CStandInList supplies what a skin asks of a
 * list: the bar it belongs to and its background colour. Every test starts from the fixed system
 * colours with the theme module absent, and TearDown restores the system parameters. The classic
 * skin derives its border from the list's colour, and the XP skin frames items in the highlight
 * colour with a fill chosen by state. The 2003 skin lays its gradient over the whole bar, so lists
 * that adjoin each other continue it.
 */
#include <gtest/gtest.h>

#include "platform/user/compositor.h"
#include "tests/toolkit/decor/skin_test_support.h"
#include "toolkit/decor/shortcut_bar_skins.h"
#include "toolkit/decor/skin.h"

namespace {

using namespace skin_test;

// A shortcut-bar list standing in for the views library's list control.
class CStandInList : public CWnd, public COXSHBListSkinClient {
public:
    // Returned by GetShortcutBar; null until a test sets it to a bar window.
    CWnd* m_pBar = nullptr;
    // Returned as the group colour; the classic border test sets it to each base colour in turn.
    COLORREF m_clrBackground = RGB(255, 255, 255);
    CWnd* GetShortcutBar() override { return m_pBar; }
    COLORREF GetListBackgroundColor() override { return m_clrBackground; }
};

class ShortcutBarSkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseFixedSystemColours();
        FakeTheme::Remove();
    }
    void TearDown() override { corvale::user::ResetSystemParameters(); }
};

TEST_F(ShortcutBarSkinTest, ClassicItemBorderIsLightAndDarkOfTheGroupColour) {
    COXShortcutBarSkinClassic skin;
    CStandInList list;
    struct Case {
        COLORREF base, light, dark;
    };
    // White gives a white light edge and a 127,127,127 dark edge. Red gives 255,64,64 and 127,0,0,
    // so the dark edge halves each channel with truncation (255 to 127).
    const Case cases[] = {
        {RGB(255, 255, 255), RGB(255, 255, 255), RGB(127, 127, 127)},
        {RGB(255, 0, 0), RGB(255, 64, 64), RGB(127, 0, 0)},
    };
    for (const Case& c : cases) {
        list.m_clrBackground = c.base;
        // Each canvas is prefilled with RGB(1, 2, 3), so an untouched pixel is easy to recognise.
        Canvas hot(20, 20, RGB(1, 2, 3));
        CRect rect(2, 2, 12, 12);
        // Hot and not pressed draws a raised border: light on the left column (x 2) and dark on
        // the right column (x 11, since the rectangle's right edge at 12 is exclusive).
        skin.DrawItemBorder(hot.DC(), &rect, TRUE, FALSE, &list);
        EXPECT_EQ(Describe(c.light), Describe(hot.At(2, 5))) << "raised: light at the left";
        EXPECT_EQ(Describe(c.dark), Describe(hot.At(11, 5))) << "raised: dark at the right";
        Canvas pressed(20, 20, RGB(1, 2, 3));
        // Pressed swaps the edges, so the left column turns dark.
        skin.DrawItemBorder(pressed.DC(), &rect, TRUE, TRUE, &list);
        EXPECT_EQ(Describe(c.dark), Describe(pressed.At(2, 5))) << "sunken: dark at the left";
        Canvas neither(20, 20, RGB(1, 2, 3));
        // With neither hot nor pressed, the classic skin paints no border at all.
        skin.DrawItemBorder(neither.DC(), &rect, FALSE, FALSE, &list);
        EXPECT_EQ(Describe(RGB(1, 2, 3)), Describe(neither.At(2, 5)));
    }
}

TEST_F(ShortcutBarSkinTest, XpItemBorderIsAFramedFill) {
    COXSkinXP scheme;
    COXShortcutBarSkin* pSkin = scheme.GetShortcutBarSkin();
    struct Case {
        BOOL hot, pressed;
        COLORREF fill;
    };
    // Pressed wins over hot when both are set, and pressed without hot gives the checked colour.
    // With neither set, the centre keeps the canvas colour.
    const Case cases[] = {{TRUE, TRUE, scheme.GetPressedItemColor()},
                          {TRUE, FALSE, scheme.GetHotItemColor()},
                          {FALSE, TRUE, scheme.GetCheckedItemColor()},
                          {FALSE, FALSE, RGB(1, 2, 3)}};
    for (const Case& c : cases) {
        Canvas canvas(20, 20, RGB(1, 2, 3));
        CRect rect(2, 2, 12, 12);
        // A null list is passed: the XP border needs no list. The frame at x 2 is the highlight
        // colour in every case, including when the item is neither hot nor pressed.
        pSkin->DrawItemBorder(canvas.DC(), &rect, c.hot, c.pressed, nullptr);
        EXPECT_EQ(Describe(kHighlight), Describe(canvas.At(2, 5)));
        EXPECT_EQ(Describe(c.fill), Describe(canvas.At(6, 6))) << "hot " << c.hot << " pressed " << c.pressed;
    }
    // The background comes from the scheme and the group text from the system's window-text
    // colour, again with no list.
    EXPECT_EQ(scheme.GetBackgroundColor(), pSkin->GetBackgroundColor(nullptr));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), pSkin->GetGroupTextColor(nullptr));
}

TEST_F(ShortcutBarSkinTest, The2003GradientRunsOnAcrossTheListsOfOneBar) {
    COXSkin2003 scheme;
    COXShortcutBarSkin* pSkin = scheme.GetShortcutBarSkin();
    CWnd bar;
    LPCTSTR cls = AfxRegisterWndClass(0);
    // The bar is a real popup window. The two lists are its children at y 0 and y 100, so together
    // they cover the bar's full 200-pixel height.
    ASSERT_TRUE(bar.CreateEx(0, cls, "bar", WS_POPUP | WS_VISIBLE, 100, 100, 120, 200, nullptr, nullptr));
    CStandInList upper, lower;
    ASSERT_TRUE(upper.CreateEx(0, cls, "upper", WS_CHILD | WS_VISIBLE, 0, 0, 120, 100, bar.GetSafeHwnd(), nullptr));
    ASSERT_TRUE(lower.CreateEx(0, cls, "lower", WS_CHILD | WS_VISIBLE, 0, 100, 120, 100, bar.GetSafeHwnd(), nullptr));
    upper.m_pBar = lower.m_pBar = &bar;

    Canvas upperCanvas(120, 100), lowerCanvas(120, 100), barCanvas(120, 200);
    CRect rect(0, 0, 120, 100);
    // Each list fills its own 120 by 100 rectangle in its own coordinates, and the bar fills all
    // 200 rows. Matching the bar's rows 99 and 100 with the lists' rows 99 and 0 shows that the
    // gradient follows each list's place in the bar instead of restarting per list.
    pSkin->FillBackground(upperCanvas.DC(), &rect, &upper, FALSE, 0);
    pSkin->FillBackground(lowerCanvas.DC(), &rect, &lower, FALSE, 0);
    CRect whole(0, 0, 120, 200);
    pSkin->FillBackground(barCanvas.DC(), &whole, &bar, FALSE, 0);
    for (int x : {0, 40, 119}) {
        EXPECT_EQ(Describe(barCanvas.At(x, 99)), Describe(upperCanvas.At(x, 99))) << "upper list's last row, x " << x;
        EXPECT_EQ(Describe(barCanvas.At(x, 100)), Describe(lowerCanvas.At(x, 0))) << "lower list's first row, x " << x;
    }
    // The bar's top row is the scheme's menu gradient light colour.
    EXPECT_EQ(Describe(scheme.GetMenuGradientLightColor()), Describe(barCanvas.At(0, 0)));

    Canvas coloured(20, 20);
    CRect small(0, 0, 20, 20);
    // When TRUE and a colour are passed, a solid fill in that colour replaces the gradient.
    pSkin->FillBackground(coloured.DC(), &small, &upper, TRUE, RGB(40, 50, 60));
    EXPECT_EQ(Describe(RGB(40, 50, 60)), Describe(coloured.At(5, 5)));
    // Destroying the parent bar also destroys both child lists.
    bar.DestroyWindow();
}

}  // namespace
