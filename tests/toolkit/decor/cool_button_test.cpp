/*
 * Checks, pixel by pixel on the screen, how cool buttons, sliders and spin buttons draw their
 * edges. It covers which button styles get flattened, how the hot, disabled and default states
 * change the edge, where a left-text check box puts its square, that a radio repaints as soon as
 * it is unchecked, and how a vertical slider and a spin with an edit buddy frame themselves. Each
 * test builds its controls on the fixture's parent and parks the mouse away first so no control
 * starts hot. It reads pixels through PixelOf, which maps client to screen coordinates and lets At
 * pump pending paints, and it destroys its windows before the fixture tears the parent down.
 */
#include "toolkit/decor/cool_button.h"

#include "tests/toolkit/decor/cool_test_support.h"
#include "toolkit/decor/cool_slider.h"
#include "toolkit/decor/cool_spin_button.h"

namespace {

using namespace cool_testing;

// Adds client-coordinate pixel reading to the shared fixture, since every edge check here is
// placed relative to a control's client rectangle.
class CoolButtonTest : public CoolTest {
protected:
    // A client pixel of a control on the screen.
    static COLORREF PixelOf(CWnd& wnd, int x, int y) {
        CPoint pt(x, y);
        // At reads screen coordinates, so the client point is mapped first; At also pumps, so
        // pending paints land before the read.
        wnd.ClientToScreen(&pt);
        return At(pt.x, pt.y);
    }
    // A client rectangle starts at (0, 0), so right - 1 is the last column and Height() / 2 the
    // middle row used by the edge checks.
    static CRect Client(CWnd& wnd) {
        CRect rect;
        wnd.GetClientRect(&rect);
        return rect;
    }
};

// Buttons the cool look leaves as the platform paints them, and those it flattens: the
// cool button beside a plain twin, compared at the bottom-right of the 3-D edge.
TEST_F(CoolButtonTest, WhichButtonsAreFlattened) {
    // bFlattened tells whether the cool button is expected to replace the platform's 3-D edge with
    // a flat one of highlight and shadow.
    struct Case {
        const char* name;
        DWORD dwStyle;
        bool bFlattened;
    } cases[] = {
        {"push button", BS_PUSHBUTTON, true},
        {"group box", BS_GROUPBOX, false},
        {"owner-drawn", BS_OWNERDRAW, false},
        {"flat", BS_PUSHBUTTON | BS_FLAT, false},
    };
    // Parking the mouse first keeps the new cool button from turning hot, and a hot enabled button
    // shows the platform look instead of the flat one.
    MoveMouseAway();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both windows are made fresh each round and destroyed at its end, so IDs 1 and 2 are
        // reused without clashing.
        CButton plain;
        COXCoolButton cool;
        ASSERT_TRUE(plain.Create("Plain", WS_CHILD | WS_VISIBLE | c.dwStyle, CRect(20, 20, 120, 46), &m_parent, 1));
        ASSERT_TRUE(cool.Create("Plain", WS_CHILD | WS_VISIBLE | c.dwStyle, CRect(20, 60, 120, 86), &m_parent, 2));
        // Both buttons are 100 x 26, so the cool button's client rectangle also locates the same
        // spot on the plain twin; with a client area filling the window, the sample is (99, 13).
        const CRect r = Client(cool);
        const COLORREF clrPlain = PixelOf(plain, r.right - 1, r.Height() / 2);
        const COLORREF clrCool = PixelOf(cool, r.right - 1, r.Height() / 2);
        // A flattened button shows the shadow colour in its right column and the highlight in its
        // left column.
        if (c.bFlattened) {
            EXPECT_EQ(Shadow(), clrCool) << "flat edge";
            EXPECT_EQ(Highlight(), PixelOf(cool, 0, r.Height() / 2));
        } else {
            // Group boxes, owner-drawn buttons and BS_FLAT buttons must match the plain twin at
            // that spot.
            EXPECT_EQ(clrPlain, clrCool) << "left as the platform paints it";
        }
        plain.DestroyWindow();
        cool.DestroyWindow();
    }
}

// The mouse over an enabled cool button makes it hot, and a hot button draws like the plain one;
// disabling it flattens the edge while the mouse still rests on it.
TEST_F(CoolButtonTest, AHotEnabledButtonKeepsThePlatformLookAndADisabledOneIsFlat) {
    MoveMouseAway();
    CButton plain;
    COXCoolButton cool;
    ASSERT_TRUE(plain.Create("Go", WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 46), &m_parent, 1));
    ASSERT_TRUE(cool.Create("Go", WS_CHILD | WS_VISIBLE, CRect(20, 60, 120, 86), &m_parent, 2));
    const CRect r = Client(cool);
    // MoveMouseOnto injects a move to the window's centre and pumps, and that delivered move is
    // what sets the hot state.
    MoveMouseOnto(cool.m_hWnd);
    ASSERT_TRUE(cool.IsHot());
    EXPECT_EQ(PixelOf(plain, r.right - 1, r.Height() / 2), PixelOf(cool, r.right - 1, r.Height() / 2));
    cool.EnableWindow(FALSE);
    EXPECT_EQ(Shadow(), PixelOf(cool, r.right - 1, r.Height() / 2)) << "disabled: flat although hot";
    plain.DestroyWindow();
    cool.DestroyWindow();
}

// A BS_DEFPUSHBUTTON keeps the dark shadow in its outer columns when flat, and the flat highlight
// edge moves one column in, to column 1.
TEST_F(CoolButtonTest, ADefaultPushButtonKeepsADarkFrameWhenFlat) {
    MoveMouseAway();
    COXCoolButton cool;
    ASSERT_TRUE(cool.Create("OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, CRect(20, 20, 120, 46), &m_parent, 1));
    const CRect r = Client(cool);
    EXPECT_EQ(DarkShadow(), PixelOf(cool, 0, r.Height() / 2));
    EXPECT_EQ(DarkShadow(), PixelOf(cool, r.right - 1, r.Height() / 2));
    EXPECT_EQ(Highlight(), PixelOf(cool, 1, r.Height() / 2)) << "the flat edge inside the frame";
    cool.DestroyWindow();
}

TEST_F(CoolButtonTest, ACheckBoxWithLeftTextHasItsFlatSquareAtTheRight) {
    MoveMouseAway();
    COXCoolButton cool;
    ASSERT_TRUE(cool.Create("Left", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_LEFTTEXT, CRect(20, 20, 140, 40),
                            &m_parent, 1));
    const CRect r = Client(cool);
    // The check square is taken as 13 pixels and centred vertically: for a client area 20 high,
    // nBoxTop is (0 + 20 - 13) / 2 = 3.
    const int nBoxTop = (r.top + r.bottom - 13) / 2;
    // The box's sunken edge, deflated by 1, turns to the highlight colour on all sides.
    EXPECT_EQ(Highlight(), PixelOf(cool, r.right - 13 + 1, nBoxTop + 6));
    // The second probe lies on the square's top edge, one pixel below nBoxTop and six pixels in
    // from the square's left side at r.right - 13.
    EXPECT_EQ(Highlight(), PixelOf(cool, r.right - 13 + 6, nBoxTop + 1));
    cool.DestroyWindow();
}

// Keyboard focus alone does not make a radio hot; its hot state follows the mouse and drops at the
// next tracking tick. Unchecking then has to repaint within the BM_SETCHECK call.
TEST_F(CoolButtonTest, ARadioFocusedByTheKeyboardIsNotHotAndUncheckingRepaintsAtOnce) {
    MoveMouseAway();
    COXCoolButton radio;
    ASSERT_TRUE(radio.Create("One", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(20, 20, 140, 40), &m_parent, 1));
    radio.SetFocus();
    EXPECT_FALSE(radio.IsHot()) << "focus alone";
    MoveMouseOnto(radio.m_hWnd);
    EXPECT_TRUE(radio.IsHot());
    MoveMouseAway();
    // 150 ms is one period of the tracking timer, the tick at which the control notices that the
    // mouse has gone.
    Tick(150);
    EXPECT_FALSE(radio.IsHot()) << "the mouse left; the focus does not keep a radio hot";

    // SetCheck followed by a pump makes sure the checked dot is painted before its colour is
    // captured.
    radio.SetCheck(BST_CHECKED);
    Pump();
    const CRect r = Client(radio);
    // The dot is sampled at the square's centre: six pixels right of a 13-pixel square that starts
    // at column 0, and six pixels below its top.
    const CPoint ptDot(6, (r.top + r.bottom - 13) / 2 + 6);
    const COLORREF clrChecked = PixelOf(radio, ptDot.x, ptDot.y);
    radio.SendMessage(BM_SETCHECK, BST_UNCHECKED, 0);
    CPoint pt = ptDot;
    radio.ClientToScreen(&pt);
    // ScreenPixel is called directly instead of At, because At pumps first, which would hide
    // whether the repaint happened inside BM_SETCHECK itself.
    EXPECT_NE(clrChecked, corvale::user::ScreenPixel(pt.x, pt.y)) << "repainted before any message is pumped";
    radio.DestroyWindow();
}

// For TBS_VERT the channel rectangle is framed with left/top and right/bottom exchanged, so the
// test builds rectFramed the same way before sampling the frame's left and right columns.
TEST_F(CoolButtonTest, AVerticalSliderFramesItsChannelWithExchangedCoordinates) {
    MoveMouseAway();
    COXCoolSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_VERT, CRect(20, 20, 60, 220), &m_parent, 1));
    CRect rectChannel;
    slider.SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&rectChannel));
    // For example, a channel reported as left 8, top 10, right 192, bottom 14 becomes the framed
    // rectangle (10, 8, 14, 192).
    const CRect rectFramed(rectChannel.top, rectChannel.left, rectChannel.bottom, rectChannel.right);
    // A spot of the frame's left edge away from the thumb.
    EXPECT_EQ(Shadow(), PixelOf(slider, rectFramed.left, rectFramed.bottom - 3));
    // The highlight in the right column, with the shadow in the left, makes the frame read as
    // sunken.
    EXPECT_EQ(Highlight(), PixelOf(slider, rectFramed.right - 1, rectFramed.bottom - 3));
    slider.DestroyWindow();
}

// A spin whose buddy is a cool edit takes its frame from the edit's hot state rather than its own:
// flat while the edit is flat, sunken once focus makes the edit hot.
TEST_F(CoolButtonTest, ASpinBesideAHotCoolEditDrawsTheSunkenFrame) {
    MoveMouseAway();
    COXCoolCtrl<CEdit> edit;
    ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "Edit", "5", WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 44), &m_parent, 1));
    COXCoolSpinButtonCtrl spin;
    // The spin's own rectangle is only a starting point; with UDS_ALIGNRIGHT, SetBuddy places the
    // spin beside the edit.
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT, CRect(0, 0, 16, 24), &m_parent, 2));
    spin.SetBuddy(&edit);
    EXPECT_TRUE(spin.HasEditBuddy());
    const CRect r = Client(spin);
    const int y = r.Height() / 2;
    EXPECT_EQ(Highlight(), PixelOf(spin, r.right - 1, y)) << "flat: the edit's flat border continues";
    // Focus on the edit makes the edit hot, while the spin itself stays not hot, as the next two
    // checks assert.
    edit.SetFocus();
    ASSERT_TRUE(edit.IsHot());
    EXPECT_FALSE(spin.IsHot());
    EXPECT_EQ(Highlight(), PixelOf(spin, r.right - 1, y)) << "sunken frame: highlight at the right";
    EXPECT_EQ(Shadow(), PixelOf(spin, r.Width() / 2, 0)) << "sunken frame: shadow at the top";
    spin.DestroyWindow();
    edit.DestroyWindow();
}

}  // namespace
