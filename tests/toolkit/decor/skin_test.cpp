/*
 * Tests the COXSkinClassic, COXSkinXP and COXSkin2003 schemes: the colours each derives from fixed
 * system colours, how the 2003 colours change when the fake UxTheme module is present, and which
 * element skins each scheme creates. It also covers gradient fills with and without Msimg32.dll,
 * gripper dots, frame buttons, and when 2003 schemes open and close theme handles. The fixture
 * starts each test with fixed system colours and no theme module. Pixels are read from Canvas
 * bitmaps prefilled with RGB(1, 2, 3), so that colour marks pixels the drawing left alone.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/user/input.h"
#include "tests/toolkit/decor/skin_test_support.h"
#include "toolkit/decor/shortcut_bar_skins.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/tab_skins.h"

namespace {

using namespace skin_test;

class SkinSchemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseFixedSystemColours();
        FakeTheme::Remove();
    }
    // TearDown removes the theme, restores Msimg32.dll and resets the system parameters, so one
    // test's module or colour changes cannot reach the next.
    void TearDown() override {
        FakeTheme::Remove();
        corvale::SetModuleAbsent("Msimg32.dll", false);
        corvale::user::ResetSystemParameters();
    }
};

using ColourOperation = COLORREF (COXSkinXP::*)();

// ColourOperation points to COXSkinXP getters but is also called on COXSkin2003 objects, which
// requires COXSkin2003 to derive from COXSkinXP. Each row therefore checks either an override or
// an inherited colour, in three columns: XP, 2003 with a theme, and 2003 without one.
TEST_F(SkinSchemeTest, EveryColourOfTheXpAndBothColumnsOf2003) {
    struct Case {
        const char* name;
        ColourOperation operation;
        COLORREF xp, themed, unthemed;
    };
    // The XP hot item colour 193,210,237 is white blended 0.7 with the highlight 49,106,197 at
    // 0.3, as the Blend test traces.
    const Case cases[] = {
        {"GetHotItemColor", &COXSkinXP::GetHotItemColor, RGB(193, 210, 237), RGB(255, 238, 194), RGB(193, 210, 237)},
        {"GetCheckedItemColor", &COXSkinXP::GetCheckedItemColor, RGB(226, 230, 232), RGB(255, 192, 111),
         RGB(226, 230, 232)},
        {"GetPressedItemColor", &COXSkinXP::GetPressedItemColor, RGB(152, 180, 226), RGB(254, 128, 62),
         RGB(152, 180, 226)},
        {"GetHighlightBorderColor", &COXSkinXP::GetHighlightBorderColor, kHighlight, RGB(0, 0, 128), kHighlight},
        {"GetMenuBackgroundColor", &COXSkinXP::GetMenuBackgroundColor, RGB(252, 251, 249), RGB(246, 246, 246),
         RGB(252, 251, 249)},
        {"GetMenuBorderColor", &COXSkinXP::GetMenuBorderColor, kShadow, RGB(0, 46, 124), kShadow},
        {"GetBackgroundColor", &COXSkinXP::GetBackgroundColor, RGB(239, 236, 222), RGB(239, 236, 222),
         RGB(239, 236, 222)},
        {"GetFaceColor", &COXSkinXP::GetFaceColor, kFace, RGB(193, 210, 237), kFace},
        {"GetTabBackgroundColor", &COXSkinXP::GetTabBackgroundColor, RGB(164, 156, 131), kButtonText, kButtonText},
        {"GetSeparatorColor", &COXSkinXP::GetSeparatorColor, RGB(210, 206, 191), RGB(90, 135, 208),
         RGB(210, 206, 191)},
        {"GetFrameBorderColor", &COXSkinXP::GetFrameBorderColor, kShadow, RGB(24, 53, 98), RGB(210, 206, 191)},
        {"GetGripperColor", &COXSkinXP::GetGripperColor, RGB(204, 200, 185), RGB(34, 74, 137), RGB(204, 200, 185)},
        {"GetShadowColor", &COXSkinXP::GetShadowColor, kShadow, kThemeHighlight, kShadow},
        {"GetCaptionTextColor", &COXSkinXP::GetCaptionTextColor, kCaptionText, kCaptionText, kCaptionText},
        {"GetCaptionColor", &COXSkinXP::GetCaptionColor, RGB(163, 159, 144), kThemeHighlight, RGB(163, 159, 144)},
        {"GetAlternateBackgroundColor", &COXSkinXP::GetAlternateBackgroundColor, RGB(239, 236, 222),
         RGB(193, 210, 237), kFace},
        {"GetDisabledTextColor", &COXSkinXP::GetDisabledTextColor, kGrayText, RGB(141, 141, 141), kGrayText},
        {"GetDisabledColor", &COXSkinXP::GetDisabledColor, RGB(210, 206, 191), RGB(141, 141, 141),
         RGB(210, 206, 191)},
    };
    // The unthemed 2003 scheme is built before Install and the themed one after. Because the
    // unthemed one still answers its unthemed colours once the module is present, whether a 2003
    // scheme uses the theme is fixed when it is constructed.
    COXSkinXP xp;
    COXSkin2003 unthemed;
    FakeTheme::Install();
    COXSkin2003 themed;
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(c.xp), Describe((xp.*c.operation)())) << "XP " << c.name;
        EXPECT_EQ(Describe(c.themed), Describe((themed.*c.operation)())) << "2003 with a theme " << c.name;
        EXPECT_EQ(Describe(c.unthemed), Describe((unthemed.*c.operation)())) << "2003 without a theme " << c.name;
    }
}

TEST_F(SkinSchemeTest, The2003AuxiliaryColoursWithAndWithoutATheme) {
    using Auxiliary = COLORREF (COXSkin2003::*)();
    // Getters that only COXSkin2003 has, checked with and without the theme.
    struct Case {
        const char* name;
        Auxiliary operation;
        COLORREF themed, unthemed;
    };
    const Case cases[] = {
        {"GetMenuDarkColor", &COXSkin2003::GetMenuDarkColor, RGB(90, 135, 208), RGB(237, 234, 219)},
        {"GetCaptionGradientDarkColor", &COXSkin2003::GetCaptionGradientDarkColor, RGB(90, 135, 208), kFace},
        {"GetBarGradientDarkColor", &COXSkin2003::GetBarGradientDarkColor, RGB(152, 180, 226), kFace},
        {"GetBarGradientLightColor", &COXSkin2003::GetBarGradientLightColor, RGB(193, 210, 237), RGB(251, 250, 247)},
        {"GetToolbarGradientLightColor", &COXSkin2003::GetToolbarGradientLightColor, RGB(244, 247, 252),
         RGB(250, 250, 246)},
        {"GetToolbarGradientDarkColor", &COXSkin2003::GetToolbarGradientDarkColor, RGB(90, 135, 208),
         RGB(236, 233, 217)},
        {"GetCaptionGradientLightColor", &COXSkin2003::GetCaptionGradientLightColor, RGB(244, 247, 252),
         RGB(249, 249, 244)},
        {"GetMenuGradientLightColor", &COXSkin2003::GetMenuGradientLightColor, RGB(244, 247, 252),
         RGB(252, 251, 249)},
        {"GetMenuGradientDarkColor", &COXSkin2003::GetMenuGradientDarkColor, RGB(90, 135, 208), RGB(247, 245, 238)},
        {"GetBarMiddleColor", &COXSkin2003::GetBarMiddleColor, RGB(152, 180, 226), RGB(239, 236, 222)},
        {"GetBarMiddleOrSeparatorColor", &COXSkin2003::GetBarMiddleOrSeparatorColor, RGB(152, 180, 226),
         RGB(210, 206, 191)},
        {"GetTabGradientDarkColor", &COXSkin2003::GetTabGradientDarkColor, RGB(91, 108, 135), kShadow},
        {"GetTabGradientMiddleColor", &COXSkin2003::GetTabGradientMiddleColor, RGB(172, 195, 231),
         RGB(245, 244, 235)},
        {"GetTabGradientLightColor", &COXSkin2003::GetTabGradientLightColor, RGB(110, 150, 214), RGB(239, 237, 223)},
        {"GetHotLightColor", &COXSkin2003::GetHotLightColor, RGB(255, 244, 204), RGB(193, 210, 237)},
        {"GetHotDarkColor", &COXSkin2003::GetHotDarkColor, RGB(255, 208, 145), RGB(193, 210, 237)},
        {"GetCheckedLightColor", &COXSkin2003::GetCheckedLightColor, RGB(255, 213, 140), RGB(226, 230, 232)},
        {"GetCheckedDarkColor", &COXSkin2003::GetCheckedDarkColor, RGB(255, 173, 85), RGB(226, 230, 232)},
        {"GetPressedDarkColor", &COXSkin2003::GetPressedDarkColor, RGB(254, 145, 78), RGB(152, 180, 226)},
        {"GetPressedLightColor", &COXSkin2003::GetPressedLightColor, RGB(255, 211, 142), RGB(152, 180, 226)},
    };
    COXSkin2003 unthemed;
    // SetUp removed UxTheme.dll, so a scheme built now has no active theme.
    EXPECT_FALSE(unthemed.IsThemeActive()) << "no \"UxTheme.dll\": no theme";
    FakeTheme::Install();
    COXSkin2003 themed;
    EXPECT_TRUE(themed.IsThemeActive());
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(c.themed), Describe((themed.*c.operation)())) << "with a theme " << c.name;
        EXPECT_EQ(Describe(c.unthemed), Describe((unthemed.*c.operation)())) << "without a theme " << c.name;
    }
}

TEST_F(SkinSchemeTest, OffsetColoursStopAtZeroAnd255) {
    COXSkinXP xp;
    // These colours are set after xp is constructed and still change its results, so each colour
    // is derived from the current system colours when it is asked for.
    SetSystemColour(COLOR_GRAYTEXT, RGB(5, 20, 30));
    SetSystemColour(COLOR_BTNSHADOW, RGB(250, 4, 220));
    // Tab background is gray text offset by (-8, -12, -22), from 172,168,153 to 164,156,131 in the
    // first test, so 5,20,30 gives 0,8,8 with the red channel clamped. Separator is shadow + 38:
    // 250,4,220 gives 255,42,255. Caption is shadow - 9: 241,0,211. Gripper is shadow + 32:
    // 255,36,252.
    EXPECT_EQ(Describe(RGB(0, 8, 8)), Describe(xp.GetTabBackgroundColor()));
    EXPECT_EQ(Describe(RGB(255, 42, 255)), Describe(xp.GetSeparatorColor()));
    EXPECT_EQ(Describe(RGB(241, 0, 211)), Describe(xp.GetCaptionColor()));
    EXPECT_EQ(Describe(RGB(255, 36, 252)), Describe(xp.GetGripperColor()));
}

TEST_F(SkinSchemeTest, EachSchemeMakesItsNineElementSkins) {
    COXSkinClassic classic;
    COXSkinXP xp;
    COXSkin2003 office2003;
    EXPECT_EQ(CString("Classic"), classic.GetName());
    EXPECT_EQ(CString("Office XP"), xp.GetName());
    EXPECT_EQ(CString("Office 2003"), office2003.GetName());
    // The classic scheme also uses its classic toolbar skin for the second toolbar.
    EXPECT_NE(nullptr, dynamic_cast<COXToolbarSkinClassic*>(classic.GetSecondToolbarSkin()));
    EXPECT_NE(nullptr, dynamic_cast<COXTabSkinClassic*>(classic.GetTabSkin()));
    EXPECT_NE(nullptr, dynamic_cast<COXFrameSkinClassic*>(classic.GetFrameSkin()));
    EXPECT_NE(nullptr, dynamic_cast<COXShortcutBarSkinXP*>(xp.GetShortcutBarSkin()));
    EXPECT_EQ(nullptr, dynamic_cast<COXShortcutBarSkin2003*>(xp.GetShortcutBarSkin()));
    EXPECT_NE(nullptr, dynamic_cast<COXToolbarSkin2003*>(office2003.GetToolbarSkin()));
    // The 2003 scheme creates its own toolbar skin but not its own second toolbar skin.
    EXPECT_EQ(nullptr, dynamic_cast<COXToolbarSkin2003*>(office2003.GetSecondToolbarSkin()))
        << "the second toolbar skin of 2003 is the XP one";
    EXPECT_NE(nullptr, dynamic_cast<COXTabSkin2003*>(office2003.GetTabSkin()));
    EXPECT_NE(nullptr, dynamic_cast<COXMiniFrameSkinXP*>(office2003.GetMiniFrameSkin()));
    EXPECT_NE(nullptr, dynamic_cast<COXStatusbarSkin2003*>(office2003.GetStatusbarSkin()));
    // An unknown property reads back as an empty string, and setting a key again replaces its
    // earlier value.
    EXPECT_EQ(CString(), xp.GetProperty("absent"));
    xp.SetProperty("Key", "one");
    xp.SetProperty("Key", "two");
    EXPECT_EQ(CString("two"), xp.GetProperty("Key"));
}

TEST_F(SkinSchemeTest, GradientFillEndsInItsTwoColours) {
    COXSkin2003 skin;
    Canvas canvas(40, 6);
    const COLORREF from = RGB(10, 200, 30), to = RGB(250, 20, 130);
    // A GRADIENT_FILL_RECT_H fill varies along x. The first column is exactly the first colour,
    // and the last column is only required to be within 6 per channel of the second.
    skin.FillGradient(canvas.DC(), CRect(0, 0, 40, 6), from, to, GRADIENT_FILL_RECT_H);
    EXPECT_EQ(Describe(from), Describe(canvas.At(0, 3)));
    const COLORREF last = canvas.At(39, 3);
    EXPECT_NEAR(GetRValue(to), GetRValue(last), 6) << Describe(last);
    EXPECT_NEAR(GetGValue(to), GetGValue(last), 6) << Describe(last);
    EXPECT_NEAR(GetBValue(to), GetBValue(last), 6) << Describe(last);
    EXPECT_EQ(canvas.At(20, 0), canvas.At(20, 5)) << "a horizontal fill is the same down each column";
}

TEST_F(SkinSchemeTest, WithoutMsimg32GradientsAreDrawnLineByLine) {
    corvale::SetModuleAbsent("Msimg32.dll", true);
    COXSkin2003 skin;
    const COLORREF from = RGB(0, 100, 200), to = RGB(200, 0, 100);

    Canvas thin(20, 3);
    // A rectangle one pixel high (y 1 to 2) with a vertical gradient becomes a single line in the
    // first colour across its full width, with nothing drawn at y 2.
    skin.FillGradient(thin.DC(), CRect(0, 1, 20, 2), from, to, GRADIENT_FILL_RECT_V);
    EXPECT_EQ(Describe(from), Describe(thin.At(0, 1)));
    EXPECT_EQ(Describe(from), Describe(thin.At(19, 1))) << "one line in the first colour";
    EXPECT_EQ(Describe(RGB(1, 2, 3)), Describe(thin.At(5, 2))) << "nothing below the rectangle";

    Canvas tall(10, 30);
    const COLORREF topRight = RGB(100, 200, 0), bottomLeft = RGB(9, 9, 9);
    skin.FillGradient4(tall.DC(), CRect(0, 0, 10, 30), from, topRight, bottomLeft, bottomLeft);
    // Step i of 10 from the top-left to the top-right colour, the same down each column.
    for (int x : {0, 3, 9}) {
        // Integer arithmetic per channel, from + (topRight - from) * x / 10. For x 3 that is 0 +
        // 30, 100 + 30 and 200 - 60, giving 30,130,140.
        const COLORREF expected = RGB(0 + (100 - 0) * x / 10, 100 + (200 - 100) * x / 10, 200 + (0 - 200) * x / 10);
        EXPECT_EQ(Describe(expected), Describe(tall.At(x, 0))) << "column " << x;
        EXPECT_EQ(Describe(expected), Describe(tall.At(x, 29))) << "column " << x;
    }

    Canvas empty(5, 5);
    // A zero-width rectangle still returns TRUE and paints nothing.
    EXPECT_TRUE(COXSkin2003::DrawGradientLines(empty.DC(), CRect(2, 2, 2, 4), from, to, TRUE));
    EXPECT_EQ(Describe(RGB(1, 2, 3)), Describe(empty.At(2, 2)));
}

TEST_F(SkinSchemeTest, GripperDotsAreDarkAndLightPairs) {
    COXSkin2003 skin;
    const COLORREF dark = skin.GetGripperColor();
    Canvas canvas(10, 12);
    skin.DrawGripperDots(canvas.DC(), CRect(2, 2, 4, 6), TRUE);
    // Rows 2 and 3 dark from x 2 to 3, the light line level below them from x 3 to 4.
    EXPECT_EQ(Describe(dark), Describe(canvas.At(2, 2)));
    EXPECT_EQ(Describe(dark), Describe(canvas.At(3, 2)));
    EXPECT_EQ(Describe(dark), Describe(canvas.At(2, 3)));
    EXPECT_EQ(Describe(kWindow), Describe(canvas.At(3, 3))) << "the first light line is level";
    EXPECT_EQ(Describe(kWindow), Describe(canvas.At(4, 3)));
    EXPECT_EQ(Describe(kWindow), Describe(canvas.At(4, 4)));
    // The row below the first dark pair is left untouched at x 2: it is the gap between pairs.
    EXPECT_EQ(Describe(RGB(1, 2, 3)), Describe(canvas.At(2, 4)));
    // The next dark pair sits at y 6, four rows below the first.
    EXPECT_EQ(Describe(dark), Describe(canvas.At(2, 6))) << "the next pair four rows lower";
}

TEST_F(SkinSchemeTest, FrameButtonFillFollowsCursorAndCapture) {
    COXSkinXP skin;
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "buttons", WS_POPUP | WS_VISIBLE, 100, 100, 60, 40, nullptr,
                             nullptr));
    const CRect rect(10, 10, 26, 26);
    const COLORREF background = RGB(20, 40, 60);
    struct Case {
        const char* name;
        CPoint cursor;
        bool capture;
        BOOL disabled;
        COLORREF corner;
    };
    const Case cases[] = {
        {"outside", {5, 5}, false, FALSE, background},
        {"hot", {15, 15}, false, FALSE, kHighlight},
        {"pressed", {15, 15}, true, FALSE, kHighlight},
        {"disabled and hot", {15, 15}, false, TRUE, background},
    };
    // The expected fills line up with the cases by index.
    const COLORREF insides[] = {background, skin.GetHotItemColor(), skin.GetPressedItemColor(), background};
    int i = 0;
    // The window sits at screen 100,100, so adding 100 places the cursor at the case's point in
    // the window. (15, 15) is inside the button rectangle and (5, 5) is outside.
    for (const Case& c : cases) {
        ::SetCursorPos(100 + c.cursor.x, 100 + c.cursor.y);
        // Holding capture while the cursor is over the button draws it pressed: the same highlight
        // border with the pressed fill.
        if (c.capture)
            wnd.SetCapture();
        Canvas canvas(40, 40);
        // A disabled button ignores the cursor: its border and fill stay the given background
        // colour.
        skin.DrawFrameButton(canvas.DC(), rect, DFCS_CAPTIONCLOSE, c.disabled, FALSE, background, &wnd);
        // Capture is released before the next case so it cannot turn that case into a pressed one.
        if (c.capture)
            ::ReleaseCapture();
        EXPECT_EQ(Describe(c.corner), Describe(canvas.At(10, 10))) << c.name << ": the border";
        EXPECT_EQ(Describe(insides[i]), Describe(canvas.At(11, 24))) << c.name << ": the fill";
        EXPECT_EQ(Describe(RGB(1, 2, 3)), Describe(canvas.At(26, 26))) << c.name << ": nothing outside";
        ++i;
    }
    wnd.DestroyWindow();
}

TEST_F(SkinSchemeTest, Each2003SchemeKeepsOneThemeHandleUntilTheThemeChanges) {
    FakeTheme::Install();
    {
        COXSkin2003 first, second;
        for (int i = 0; i < 5; ++i) {
            first.GetHotItemColor();
            first.GetSeparatorColor();
            second.GetMenuDarkColor();
        }
        // Many colour calls still open just one handle per scheme, for the "button" class list.
        EXPECT_EQ(2, FakeTheme::opens) << "one handle a scheme, whatever the number of colours";
        EXPECT_EQ(std::u16string(u"button"), FakeTheme::lastClassList);
        EXPECT_EQ(0, FakeTheme::closes);

        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "top", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        // A theme change sent to a top-level window is expected to close the handles of both
        // schemes.
        wnd.SendMessage(WM_THEMECHANGED);
        EXPECT_EQ(2, FakeTheme::closes) << "a theme change closes both handles";
        first.GetHotItemColor();
        second.GetHotItemColor();
        EXPECT_EQ(4, FakeTheme::opens) << "and each scheme opens one again at its next colour";
        // WM_SETTINGCHANGE closes both reopened handles too, bringing closes to 4. Only first then
        // reopens, making 5 opens, so at scope end only its destructor has a handle to close.
        wnd.SendMessage(WM_SETTINGCHANGE);
        EXPECT_EQ(4, FakeTheme::closes);
        first.GetHotItemColor();
        wnd.DestroyWindow();
    }
    EXPECT_EQ(5, FakeTheme::opens);
    EXPECT_EQ(5, FakeTheme::closes) << "the destructor closes the handle it holds";
}

}  // namespace
