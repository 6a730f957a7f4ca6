/*
 * Tests COXStatic labels: background colour and gradient fills, fit-to-text sizing, tooltip text,
 * the SS_ICON case and font handling. StaticLabelTest builds on CoolTest, which supplies the
 * m_parent window and screen pixel reads. LabelAt turns a point in a label's client area into
 * screen coordinates for those reads. The labels are created on m_parent.
 */
#include "toolkit/decor/static_label.h"

#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;

class StaticLabelTest : public CoolTest {
protected:
    // A pixel of the label at (x, y) of its client area.
    COLORREF LabelAt(COXStatic& label, int x, int y) {
        // At reads screen pixels, so the label-relative point is converted first.
        CPoint pt(x, y);
        label.ClientToScreen(&pt);
        return At(pt.x, pt.y);
    }
};

TEST_F(StaticLabelTest, NoBackgroundColourLeavesTheParentsPixels) {
    COXStatic plain, clear;
    ASSERT_TRUE(plain.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(20, 20, 120, 40), &m_parent, 5));
    // The no-background value is set before Create, so the window starts out without a background.
    clear.SetBkColor(ID_OX_STATIC_NO_BACKGROUND, FALSE);
    ASSERT_TRUE(clear.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(20, 60, 120, 80), &m_parent, 6));
    // Invalidate(TRUE) asks for an erase as well; the parent's fill surviving it shows that the
    // label erases nothing.
    clear.Invalidate(TRUE);
    EXPECT_EQ(Face(), LabelAt(plain, 50, 10)) << "the default background";
    EXPECT_EQ(kParentFill, LabelAt(clear, 50, 10)) << "nothing erased";
    clear.DestroyWindow();
    plain.DestroyWindow();
}

TEST_F(StaticLabelTest, LeftGradientPaintsOnePixelBandsTowardsBlack) {
    COXStatic label;
    ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(20, 20, 120, 40), &m_parent, 5));
    const COLORREF clr = RGB(200, 100, 50);
    label.SetBkColor(clr, FALSE);
    // Fill type 3 runs from the colour at the left edge towards black at the right, in one-pixel
    // columns across the 100-pixel label.
    label.SetBkFillType(3);
    EXPECT_EQ(clr, LabelAt(label, 0, 10)) << "first band: the colour";
    // d = 50 of W = 100: each channel loses a quarter.
    EXPECT_EQ(RGB(150, 75, 38), LabelAt(label, 50, 10));
    EXPECT_EQ(RGB(4, 2, 1), LabelAt(label, 99, 10)) << "last band: nearly black";
    EXPECT_NE(LabelAt(label, 98, 10), LabelAt(label, 99, 10)) << "one-pixel bands";
}

TEST_F(StaticLabelTest, RightAndBothEdgeGradientsAtTheirEndsAndMiddle) {
    const COLORREF clr = RGB(200, 100, 50);
    // Type 1 starts at the right edge, and type 2 starts at both edges. With type 2, each 50-pixel
    // half darkens from its own edge inward, so x = 25 is d = 25 of W = 50 and matches d = 50 of W
    // = 100 for a single edge.
    struct Case {
        int type;
        int x;
        COLORREF expected;
    } cases[] = {
        {1, 99, clr},              // starts at the right edge
        {1, 49, RGB(150, 75, 38)},  // d = 50 of 100
        {1, 0, RGB(4, 2, 1)},       // d = 99
        {2, 0, clr},                // both edges carry the colour
        {2, 99, clr},
        {2, 25, RGB(150, 75, 38)},  // d = 25 of W = 50
        {2, 50, RGB(8, 4, 2)},      // the right half's last band, d = 49
    };
    // Each case gets a fresh label, so no fill state carries over from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " x " << c.x);
        COXStatic label;
        ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(20, 20, 120, 40), &m_parent, 5));
        label.SetBkColor(clr, FALSE);
        label.SetBkFillType(c.type);
        EXPECT_EQ(c.expected, LabelAt(label, c.x, 10));
        label.DestroyWindow();
    }
}

TEST_F(StaticLabelTest, ABothEdgesGradientOnAOnePixelLabelIsTheColourAlone) {
    COXStatic label;
    // A label one pixel wide, whose only column is both its left and its right edge.
    ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(20, 20, 21, 40), &m_parent, 5));
    label.SetBkColor(RGB(9, 90, 190), FALSE);
    label.SetBkFillType(2);
    EXPECT_EQ(RGB(9, 90, 190), LabelAt(label, 0, 10));
    label.DestroyWindow();
}

TEST_F(StaticLabelTest, FittingKeepsTheRightEdgeAndUnfittingRestoresTheLayout) {
    COXStatic label;
    const CRect rectLaidOut(100, 20, 300, 60);
    // SS_RIGHT: fitting keeps the right edge at 300 and moves the left one.
    ASSERT_TRUE(label.Create("ab", WS_CHILD | WS_VISIBLE | SS_RIGHT, rectLaidOut, &m_parent, 5));
    // Fitting resizes at once; the short text "ab" needs less than the 200 pixels laid out.
    label.SetFitToText(TRUE);
    auto rectInParent = [&] {
        CRect r;
        label.GetWindowRect(&r);
        m_parent.ScreenToClient(&r);
        return r;
    };
    const CRect rectShort = rectInParent();
    EXPECT_EQ(300, rectShort.right);
    EXPECT_LT(rectShort.Width(), rectLaidOut.Width());
    // While fitting is on, changing the text refits the label, which grows to the left.
    label.SetWindowText("a much longer text");
    const CRect rectLong = rectInParent();
    EXPECT_EQ(300, rectLong.right) << "the right edge stays";
    EXPECT_GT(rectLong.Width(), rectShort.Width());
    // Turning fitting off restores the exact rectangle from Create, so the label keeps that
    // rectangle through all the fitted sizes.
    label.SetFitToText(FALSE);
    EXPECT_EQ(rectLaidOut, rectInParent());
    label.DestroyWindow();
}

TEST_F(StaticLabelTest, TheTooltipFollowsTheTextUnlessATextWasSet) {
    COXStatic label;
    // A public field, set before Create.
    label.m_bShowTooltip = TRUE;
    ASSERT_TRUE(label.Create("First", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(20, 20, 120, 40), &m_parent, 5));
    // GetTooltipText(TRUE) falls back on the window text while the label has no text of its own;
    // FALSE reports only its own text.
    EXPECT_EQ("First", label.GetTooltipText(TRUE));
    EXPECT_EQ("", label.GetTooltipText(FALSE)) << "no text of its own";
    label.SetWindowText("Second");
    EXPECT_EQ("Second", label.GetTooltipText(TRUE));
    // Once the label has its own tooltip text, later changes to the window text no longer reach
    // the tooltip.
    label.SetTooltipText("Own");
    label.SetWindowText("Third");
    EXPECT_EQ("Own", label.GetTooltipText(TRUE));
    EXPECT_EQ("Own", label.GetTooltipText(FALSE));
    label.DestroyWindow();
}

TEST_F(StaticLabelTest, AnIconStaticIgnoresColoursFontsAndFitting) {
    COXStatic label;
    label.m_bShowTooltip = TRUE;
    const CRect rectLaidOut(20, 20, 60, 60);
    ASSERT_TRUE(label.Create("text", WS_CHILD | WS_VISIBLE | SS_ICON, rectLaidOut, &m_parent, 5));
    EXPECT_EQ("", label.GetTooltipText(TRUE)) << "no tooltip from the window text";
    EXPECT_EQ(nullptr, label.GetTextFont()) << "no font copied";
    // CopyWindowFont still returns TRUE for an icon static.
    EXPECT_TRUE(label.CopyWindowFont());
    label.SetFitToText(TRUE);
    CRect r;
    label.GetWindowRect(&r);
    m_parent.ScreenToClient(&r);
    EXPECT_EQ(rectLaidOut, r) << "not fitted";
    CClientDC dc(&label);
    // A null brush from OnCtlColor leaves the colours to the platform.
    EXPECT_EQ(nullptr, label.OnCtlColor(&dc)) << "the platform's own colours";
    // An explicit tooltip text still works for an icon static.
    label.SetTooltipText("Set");
    EXPECT_EQ("Set", label.GetTooltipText(TRUE));
    label.DestroyWindow();
}

TEST_F(StaticLabelTest, AFailingFontSetterGivesFalseAndTheWindowFontServes) {
    COXStatic label;
    ASSERT_TRUE(label.Create("text", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(20, 20, 120, 40), &m_parent, 5));
    // The window gets a stock font, so a window font exists while the label's own font stays
    // unset.
    label.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    // A CFont with no font handle attached, so SetTextFont must fail.
    CFont empty;
    EXPECT_FALSE(label.SetTextFont(&empty)) << "a font object without a font";
    EXPECT_EQ(nullptr, label.GetTextFont());
    LOGFONT lf{};
    EXPECT_FALSE(label.GetLogFont(&lf));
    CClientDC dc(&label);
    // Records the DC's font before OnCtlColor; an unchanged handle afterwards shows that no font
    // of the label's own was selected.
    HFONT hBefore = static_cast<HFONT>(::GetCurrentObject(dc.GetSafeHdc(), OBJ_FONT));
    label.OnCtlColor(&dc);
    EXPECT_EQ(hBefore, static_cast<HFONT>(::GetCurrentObject(dc.GetSafeHdc(), OBJ_FONT))) << "no own font selected";
    label.DestroyWindow();
}

}  // namespace
