/*
 * Draws single skin elements (toolbar separators and grippers, tab borders, menu metrics, the menu
 * shadow) onto a small Canvas filled with kPaper, then compares chosen pixels through Describe so
 * a mismatch reports a readable colour. The fixture fixes the system colours and removes FakeTheme
 * before every test, so kShadow, kFace and the COLOR_ values read here stay the same from run to
 * run. Most tests list their points in a Case table and loop over it, tagging each failure with
 * the case name. The shadow test also puts a solid ScreenPatch window on the screen, because
 * DrawMenuShadow fills the canvas from what lies on the screen under the menu.
 */
#include <gtest/gtest.h>

#include "platform/user/compositor.h"
#include "tests/toolkit/decor/skin_test_support.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/skin_colors.h"

namespace {

using namespace skin_test;

// Each canvas starts in this colour, so a pixel that still reads kPaper after drawing is one the
// skin left untouched.
constexpr COLORREF kPaper = RGB(1, 2, 3);

// Toolbar client for the classic skin: it returns itself as the CToolBar and reports not cool, so
// a test chooses docked or floating just by writing m_dwStyle.
class CStandInToolBar : public CToolBar, public COXCoolToolBarSkinClient {
public:
    CToolBar* GetToolBar() override { return this; }
    BOOL IsCool() override { return FALSE; }
};

class ElementSkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseFixedSystemColours();
        FakeTheme::Remove();
    }
    void TearDown() override { corvale::user::ResetSystemParameters(); }
};

// For a 20 by 10 rectangle the line is row 4 across the full width, and row 5 stays paper; turned
// to 10 by 20, the same holds for column 4 down the full height.
TEST_F(ElementSkinTest, XpSeparatorRunsAlongTheLongerSide) {
    COXSkinXP skin;
    COXToolbarSkin* pToolbar = skin.GetToolbarSkin();
    const COLORREF line = skin.GetSeparatorColor();
    struct Case {
        CRect rect;
        CPoint on, off;
        const char* name;
    };
    const Case cases[] = {
        {{0, 0, 20, 10}, {0, 4}, {0, 5}, "20 by 10: a row at the middle"},
        {{0, 0, 20, 10}, {19, 4}, {10, 3}, "20 by 10: across the whole width"},
        {{0, 0, 10, 20}, {4, 0}, {5, 0}, "10 by 20: a column at the middle"},
        {{0, 0, 10, 20}, {4, 19}, {3, 10}, "10 by 20: over the whole height"},
    };
    for (const Case& c : cases) {
        Canvas canvas(30, 30, kPaper);
        pToolbar->DrawSeparator(canvas.DC(), c.rect, nullptr);
        EXPECT_EQ(Describe(line), Describe(canvas.At(c.on.x, c.on.y))) << c.name;
        EXPECT_EQ(Describe(kPaper), Describe(canvas.At(c.off.x, c.off.y))) << c.name;
    }
}

TEST_F(ElementSkinTest, The2003SeparatorIsShortenedWithAWhiteTwin) {
    COXSkin2003 skin;
    Canvas canvas(30, 30, kPaper);
    // With width 20 the line covers x 4 to 15 on row 4, and its white copy is shifted by (1, 1),
    // so (16, 5) is white while (16, 4) stays paper.
    skin.GetToolbarSkin()->DrawSeparator(canvas.DC(), CRect(0, 0, 20, 10), nullptr);
    EXPECT_EQ(Describe(kPaper), Describe(canvas.At(3, 4))) << "4 short at the start";
    EXPECT_EQ(Describe(skin.GetSeparatorColor()), Describe(canvas.At(4, 4)));
    EXPECT_EQ(Describe(skin.GetSeparatorColor()), Describe(canvas.At(15, 4)));
    EXPECT_EQ(Describe(kPaper), Describe(canvas.At(16, 4))) << "4 short at the end";
    EXPECT_EQ(Describe(RGB(255, 255, 255)), Describe(canvas.At(16, 5))) << "the white twin one lower and right";
}

TEST_F(ElementSkinTest, ClassicGripperIsTwoRaisedBars) {
    COXToolbarSkinClassic skin;
    CStandInToolBar bar;
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = kShadow;
    struct Case {
        DWORD style;
        CPoint light1, dark1, light2, paper;
        const char* name;
    };
    // Docked at the top, the bars run across x: light at 1, dark at 3, the second bar's light at
    // 4, paper by 7; docked at the left, the same pattern runs down y, starting one pixel lower.
    const Case cases[] = {
        {CBRS_ALIGN_TOP, {1, 10}, {3, 10}, {4, 10}, {7, 10}, "docked at the top: bars side by side"},
        {CBRS_ALIGN_LEFT, {10, 2}, {10, 4}, {10, 5}, {10, 8}, "docked at the left: bars one above the other"},
    };
    for (const Case& c : cases) {
        bar.m_dwStyle = c.style;
        Canvas canvas(30, 30, kPaper);
        skin.DrawGripper(canvas.DC(), CRect(0, 0, 20, 30), &bar);
        EXPECT_EQ(Describe(light), Describe(canvas.At(c.light1.x, c.light1.y))) << c.name;
        EXPECT_EQ(Describe(dark), Describe(canvas.At(c.dark1.x, c.dark1.y))) << c.name;
        EXPECT_EQ(Describe(light), Describe(canvas.At(c.light2.x, c.light2.y))) << c.name;
        EXPECT_EQ(Describe(kPaper), Describe(canvas.At(c.paper.x, c.paper.y))) << c.name;
    }
    // Top alignment plus CBRS_FLOATING: (1, 10), the first light pixel when docked at the top,
    // must now stay paper.
    bar.m_dwStyle = CBRS_ALIGN_TOP | CBRS_FLOATING;
    Canvas canvas(30, 30, kPaper);
    skin.DrawGripper(canvas.DC(), CRect(0, 0, 20, 30), &bar);
    EXPECT_EQ(Describe(kPaper), Describe(canvas.At(1, 10))) << "a floating bar has no gripper";
}

TEST_F(ElementSkinTest, ClassicSeparatorIsAGrooveInNarrowRectanglesOnly) {
    COXToolbarSkinClassic skin;
    CStandInToolBar bar;
    bar.m_dwStyle = CBRS_ALIGN_TOP;
    Canvas canvas(30, 30, kPaper);
    skin.DrawSeparator(canvas.DC(), CRect(4, 2, 12, 22), &bar);
    // Centre 8: the groove is columns 7 and 8, shadow then highlight.
    EXPECT_EQ(Describe(kShadow), Describe(canvas.At(7, 10)));
    EXPECT_EQ(Describe(::GetSysColor(COLOR_BTNHIGHLIGHT)), Describe(canvas.At(8, 10)));
    EXPECT_EQ(Describe(kPaper), Describe(canvas.At(6, 10)));
    // The rectangle from 4 to 13 is 9 wide and gets nothing, while the 8-wide one above got its
    // groove.
    Canvas wide(30, 30, kPaper);
    skin.DrawSeparator(wide.DC(), CRect(4, 2, 13, 22), &bar);
    EXPECT_EQ(Describe(kPaper), Describe(wide.At(8, 10))) << "9 pixels wide draws nothing";
}

TEST_F(ElementSkinTest, ClassicBordersAndFrameColours) {
    COXSkinClassic classic;
    COXSkinXP xp;
    COXSkin2003 office2003;
    Canvas canvas(20, 20, kPaper);
    classic.GetTabSkin()->DrawBorder(canvas.DC(), CRect(2, 2, 12, 12), nullptr);
    EXPECT_EQ(Describe(kShadow), Describe(canvas.At(2, 5)));
    EXPECT_EQ(Describe(::GetSysColor(COLOR_BTNHIGHLIGHT)), Describe(canvas.At(11, 5)));
    // Drawn over the classic border on the same canvas, so (11, 5) shows whether XP replaced the
    // highlight edge.
    xp.GetTabSkin()->DrawBorder(canvas.DC(), CRect(2, 2, 12, 12), nullptr);
    EXPECT_EQ(Describe(xp.GetFrameBorderColor()), Describe(canvas.At(11, 5))) << "XP: one colour all round";

    EXPECT_EQ(kFace, classic.GetFrameSkin()->GetBackgroundColor());
    EXPECT_EQ(kShadow, classic.GetFrameSkin()->GetBorderColor());
    EXPECT_EQ(office2003.GetFaceColor(), office2003.GetFrameSkin()->GetBackgroundColor());
    EXPECT_EQ(office2003.GetFrameBorderColor(), office2003.GetFrameSkin()->GetBorderColor());
    CRect rect(10, 10, 20, 20);
    classic.GetFrameSkin()->AdjustBorderRect(&rect, nullptr);
    EXPECT_EQ(CRect(10, 10, 20, 20), rect);
    // rect is still (10, 10, 20, 20) after the classic call, so this checks that XP grows it by
    // one pixel on every side.
    xp.GetFrameSkin()->AdjustBorderRect(&rect, nullptr);
    EXPECT_EQ(CRect(9, 9, 21, 21), rect);

    EXPECT_EQ(::GetSysColor(COLOR_WINDOWFRAME), classic.GetDockbarSkin()->GetBorderColor());
    EXPECT_EQ(xp.GetFrameBorderColor(), xp.GetDockbarSkin()->GetBorderColor());
    EXPECT_EQ(2, classic.GetDockbarSkin()->GetButtonGap());
    EXPECT_EQ(3, office2003.GetDockbarSkin()->GetButtonGap());
}

TEST_F(ElementSkinTest, MenuMetricsAndTheExpansionItem) {
    COXSkinClassic classic;
    COXSkinXP xp;
    EXPECT_EQ(8, classic.GetMenuSkin()->GetDimensions()->m_nSeparatorHeight);
    EXPECT_EQ(3, xp.GetMenuSkin()->GetDimensions()->m_nSeparatorHeight);
    EXPECT_EQ(16, xp.GetMenuSkin()->GetDimensions()->m_nMinImageWidth);
    UINT height = 21;
    classic.GetMenuSkin()->MeasureExpansionItem(&height, nullptr);
    EXPECT_EQ(21u, height);
    // height is still 21 from the classic call, so XP gives 21 / 2 + 1 = 11.
    xp.GetMenuSkin()->MeasureExpansionItem(&height, nullptr);
    EXPECT_EQ(11u, height) << "half, plus one";
}

// A window of one colour on the screen, under the menu whose shadow is drawn.
class ScreenPatch {
public:
    // Registers a class whose background brush is m_brush, so the popup fills itself with clr;
    // UpdateWindow and Pump get that paint onto the screen before any pixel is read.
    ScreenPatch(const CRect& rect, COLORREF clr) : m_brush(clr) {
        m_wnd.CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(m_brush.GetSafeHandle())), "patch",
                       WS_POPUP | WS_VISIBLE, rect.left, rect.top, rect.Width(), rect.Height(), nullptr, nullptr);
        m_wnd.UpdateWindow();
        Pump();
    }
    ~ScreenPatch() { m_wnd.DestroyWindow(); }

private:
    // Declared before m_wnd, so it is built before the class is registered and destroyed after the
    // window.
    CBrush m_brush;
    CWnd m_wnd;
};

TEST_F(ElementSkinTest, MenuShadowDarkensTheScreenUnderItsEdges) {
    const COLORREF screen = RGB(200, 100, 50);
    const CRect menu(300, 200, 340, 240);
    ScreenPatch patch(menu, screen);
    // Stops early if the patch is not really on the screen, since every expected shadow colour is
    // derived from it.
    ASSERT_EQ(Describe(screen), Describe(corvale::user::ScreenPixel(320, 220)));
    // Scales each channel of the screen colour by f / 255 with MulDiv rounding, which is how the
    // shadow is expected to darken what lies under it.
    auto darkened = [&](int f) {
        return RGB(MulDiv(200, f, 255), MulDiv(100, f, 255), MulDiv(50, f, 255));
    };

    // The canvas is the menu's size. Column 39 is copied unchanged at row 2, darkened to 252 at
    // row 4 and 243 at row 7, and reaches 240 further down.
    Canvas both(40, 40, kPaper);
    DrawMenuShadow(both.DC()->GetSafeHdc(), menu, OXShadowBoth);
    EXPECT_EQ(Describe(screen), Describe(both.At(39, 2))) << "the top rows of a column copied unchanged";
    EXPECT_EQ(Describe(darkened(243)), Describe(both.At(39, 7)));
    EXPECT_EQ(Describe(darkened(252)), Describe(both.At(39, 4)));
    EXPECT_EQ(Describe(darkened(240)), Describe(both.At(39, 20)));
    EXPECT_EQ(Describe(darkened(195)), Describe(both.At(36, 20))) << "240 - 15 x 3 for the innermost column";
    EXPECT_EQ(Describe(darkened(240)), Describe(both.At(20, 39))) << "the bottom shadow";
    EXPECT_EQ(Describe(screen), Describe(both.At(1, 39)));

    Canvas right(40, 40, kPaper);
    // Right only: the right strip is still darkened, but rows 36 to 39 of the last column and the
    // bottom rows stay kPaper, not even copied from the screen.
    DrawMenuShadow(right.DC()->GetSafeHdc(), menu, OXShadowRight);
    EXPECT_EQ(Describe(darkened(240)), Describe(right.At(39, 20)));
    for (int y = 36; y < 40; ++y) {
        EXPECT_EQ(Describe(kPaper), Describe(right.At(39, y))) << "mode 1 leaves the column's bottom corner, row " << y;
        EXPECT_EQ(Describe(kPaper), Describe(right.At(20, y))) << "and the bottom rows, row " << y;
    }
}

}  // namespace
