/*
 * Tests for the gradient progress control CProgressCtrlX and its helpers: InvertColor, the
 * CGradient band builder, CProgress's colour list and the CSel* device-context guards. The fixture
 * registers a plain parent class, creates a visible 400x200 parent with a 200x20 bar inside it,
 * and destroys both after each test. Painting tests read pixels through PixelAt, which repaints
 * first so that the pixel shows the latest position and style. Gradient checks compare colours
 * with ChannelDistance because blend steps land on whole channel values. Message tests drive the
 * control with the standard PBM_ messages and check that each one returns the previous value.
 */
#include "controls/chrome/gradient_progress.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class GradientProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "GradientProgressTestParent";
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "GradientProgressTestParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                 200, nullptr, nullptr, nullptr, nullptr);
        // The bar's rectangle (10,10)-(210,30) makes it 200 pixels wide and 20 tall; the pixel
        // coordinates in the tests are relative to it.
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), CWnd::FromHandle(parent), 1017));
    }
    void TearDown() override {
        bar.DestroyWindow();
        DestroyWindow(parent);
    }
    COLORREF PixelAt(int x, int y) {
        // Invalidate followed by UpdateWindow paints at once instead of waiting for the message
        // loop, so GetPixel sees the current state.
        bar.Invalidate();
        bar.UpdateWindow();
        HDC dc = ::GetDC(bar.m_hWnd);
        COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(bar.m_hWnd, dc);
        return c;
    }
    // Returns the largest absolute difference in any one channel; for example, RGB(10,0,0) against
    // RGB(7,2,0) gives 3.
    static int ChannelDistance(COLORREF a, COLORREF b) {
        return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                         std::abs(GetBValue(a) - GetBValue(b))});
    }

    HWND parent = nullptr;
    CProgressCtrlX bar;
};

TEST(InvertColorTest, ComplementsEachChannelAndClearsTheTopByte) {
    EXPECT_EQ(RGB(255, 255, 255), InvertColor(RGB(0, 0, 0)));
    // Each channel becomes 255 minus itself: 100 becomes 155, 255 becomes 0 and 10 becomes 245.
    EXPECT_EQ(RGB(155, 0, 245), InvertColor(RGB(100, 255, 10)));
    // The top byte is dropped, so 0xFF000000 inverts the same way black does.
    EXPECT_EQ(RGB(255, 255, 255), InvertColor(0xFF000000));
}

TEST_F(GradientProgressTest, RangeIsStoredInOrderAndPositionsAreClamped) {
    // The bounds are given high first and stored low first.
    bar.SetRange(100, 0);
    int lower = -1, upper = -1;
    bar.GetRange(lower, upper);
    EXPECT_EQ(0, lower);
    EXPECT_EQ(100, upper);
    EXPECT_EQ(0, bar.SetPos(40));
    // SetPos clamps into the range, so 150 is stored as 100; the later narrowing to 0..50 pulls
    // 100 down to 50.
    EXPECT_EQ(40, bar.SetPos(150)) << "SetPos returns the old position";
    EXPECT_EQ(100, bar.GetPos()) << "a position past the top stores the top";
    bar.SetRange(0, 50);
    EXPECT_EQ(50, bar.GetPos()) << "a narrower range pulls the position in";
}

TEST_F(GradientProgressTest, ProgressMessagesAnswerWithTheOldValues) {
    HWND h = bar.m_hWnd;
    // The previous range comes back packed with 0 in the low word and 100 in the high word, which
    // is the range a new bar starts with.
    EXPECT_EQ(MAKELRESULT(0, 100), SendMessageA(h, PBM_SETRANGE, 0, MAKELPARAM(0, 50)));
    EXPECT_EQ(0, SendMessageA(h, PBM_SETPOS, 20, 0));
    // PBM_DELTAPOS returns the old 20 and moves the position to 25.
    EXPECT_EQ(20, SendMessageA(h, PBM_DELTAPOS, 5, 0));
    EXPECT_EQ(25, SendMessageA(h, PBM_GETPOS, 0, 0));
    // The previous step is 10; after the step is set to 7, STEPIT returns 25 and moves the
    // position to 32.
    EXPECT_EQ(10, SendMessageA(h, PBM_SETSTEP, 7, 0));
    EXPECT_EQ(25, SendMessageA(h, PBM_STEPIT, 0, 0));
    EXPECT_EQ(32, SendMessageA(h, PBM_GETPOS, 0, 0));
    // PBM_SETRANGE32 takes the bounds as plain wParam and lParam but still returns the old range
    // packed into two words.
    EXPECT_EQ(MAKELRESULT(0, 50), SendMessageA(h, PBM_SETRANGE32, 10, 90));
    PBRANGE range{};
    // With wParam TRUE, PBM_GETRANGE returns the low bound and fills the PBRANGE; with FALSE it
    // returns the high bound.
    EXPECT_EQ(10, SendMessageA(h, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)));
    EXPECT_EQ(90, SendMessageA(h, PBM_GETRANGE, FALSE, 0));
    EXPECT_EQ(10, range.iLow);
    EXPECT_EQ(90, range.iHigh);
    // CCM_SETBKCOLOR returns the previous background, which is CLR_DEFAULT while none has been
    // set.
    EXPECT_EQ(static_cast<LRESULT>(CLR_DEFAULT), SendMessageA(h, CCM_SETBKCOLOR, 0, RGB(1, 2, 3)));
}

TEST_F(GradientProgressTest, PercentTextReadsThroughGetText) {
    // In percent mode, the window text is the position as a share of the range; at 37 of 0..100 it
    // reads "37%".
    bar.ModifyBarStyle(0, PBS_X_TEXT_PERCENT);
    bar.SetPos(37);
    char buffer[16] = {};
    EXPECT_EQ(3, SendMessageA(bar.m_hWnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)));
    EXPECT_STREQ("37%", buffer);
    EXPECT_EQ(3, SendMessageA(bar.m_hWnd, WM_GETTEXTLENGTH, 0, 0));
    // A 3-byte buffer holds "37" plus the terminator, and the count returned leaves the terminator
    // out.
    EXPECT_EQ(2, SendMessageA(bar.m_hWnd, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)));
    EXPECT_STREQ("37", buffer) << "at most wParam bytes with the terminator";

    bar.ModifyBarStyle(PBS_X_TEXT_MASK, PBS_X_TEXT_POSITION);
    // In position mode the window text works as a format for the position, so "step %d" at 37
    // reads "step 37".
    SetWindowTextA(bar.m_hWnd, "step %d");
    CString text;
    bar.GetWindowText(text);
    EXPECT_STREQ("step 37", text);
    bar.ModifyBarStyle(PBS_X_TEXT_MASK, 0);
    EXPECT_EQ(0, SendMessageA(bar.m_hWnd, WM_GETTEXTLENGTH, 0, 0)) << "no text mode, no text";
}

TEST_F(GradientProgressTest, BarColourWithoutASecondColourPaintsOneColour) {
    const COLORREF green = RGB(0, 128, 0);
    // PBM_SETBARCOLOR returns the previous bar colour, CLR_DEFAULT at first.
    EXPECT_EQ(static_cast<LRESULT>(CLR_DEFAULT), SendMessageA(bar.m_hWnd, PBM_SETBARCOLOR, 0, green));
    bar.SetPos(100);
    EXPECT_EQ(green, PixelAt(0, 10));
    EXPECT_EQ(green, PixelAt(100, 10));
    EXPECT_EQ(green, PixelAt(199, 10));
}

TEST_F(GradientProgressTest, TwoColourBarRunsFromTheFirstColourToTheSecond) {
    bar.SetGradientColors(0x9E0000, 0xFFFFFF);
    bar.SetPos(100);
    EXPECT_EQ(static_cast<COLORREF>(0x9E0000), PixelAt(0, 10));
    // 200 pixels hold at most 200 of the 255 blend steps: one step is 255/200 per channel.
    EXPECT_LE(ChannelDistance(0xFFFFFF, PixelAt(199, 10)), 2);
    bar.SetPos(50);
    // At position 50 the fill ends at x=100, so x=150 lies in the unfilled half.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), PixelAt(150, 10)) << "the unfilled part shows the background";
}

TEST_F(GradientProgressTest, EmptyRangeFillsNothingAndTimersRunSafely) {
    bar.SetGradientColors(RGB(255, 0, 0), RGB(0, 0, 255));
    bar.ModifyBarStyle(0, PBS_X_TEXT_PERCENT);
    // Equal bounds give a span of zero: nothing is filled and the percentage is reported as 0.
    bar.SetRange(5, 5);
    bar.SetPos(5);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), PixelAt(5, 2));
    EXPECT_EQ(0, bar.GetPercent(PBS_X_TEXT_PERCENT));
    // Both timers are fired by hand on the empty span; the position must stay at 5, and KillTimer
    // returning FALSE shows the animation timer was already gone.
    bar.Animate(3, 50);
    SendMessageA(bar.m_hWnd, WM_TIMER, CProgressCtrlX::SnakeTimer, 0);
    SendMessageA(bar.m_hWnd, WM_TIMER, CProgressCtrlX::AnimationTimer, 0);
    EXPECT_FALSE(KillTimer(bar.m_hWnd, CProgressCtrlX::AnimationTimer)) << "an empty span stops the animation";
    EXPECT_EQ(5, bar.GetPos());
    bar.ModifyBarStyle(0, PBS_X_SNAKE);
    bar.StepIt();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), PixelAt(5, 2));
}

TEST_F(GradientProgressTest, SnakeWrapsItsHeadAndTurnsRound) {
    bar.ModifyBarStyle(0, PBS_X_SNAKE);
    bar.SetStep(10);
    // Each step moves the head 10 up to the top of 100, while the tail trails 40 behind and stops
    // at 0: step 6 gives a head of 60 and a tail of 20, and step 10 gives 100 and 60.
    for (int i = 1; i <= 10; ++i) {
        bar.StepIt();
        EXPECT_EQ(std::min(10 * i, 100), bar.GetPos()) << "step " << i;
        EXPECT_EQ(std::max(10 * i - 40, 0), bar.GetSnakeTail()) << "step " << i;
    }
    // These four steps leave the head at 100 and advance the tail by 10 each time, from 60 to 100.
    for (int i = 11; i <= 14; ++i)
        bar.StepIt();
    EXPECT_EQ(100, bar.GetSnakeTail() + 0) << "the head ran to the top plus the snake length";
    EXPECT_FALSE(bar.GetBarStyle() & PBS_X_REVERSE);
    // The next step goes past the top plus the snake length of 140, so the head wraps to one step,
    // the tail goes back to 0 and PBS_X_REVERSE is switched on.
    bar.StepIt();
    EXPECT_EQ(10, bar.GetPos()) << "past the top plus the snake length the head comes round";
    EXPECT_EQ(0, bar.GetSnakeTail());
    EXPECT_TRUE(bar.GetBarStyle() & PBS_X_REVERSE) << "and the snake turns";
}

TEST_F(GradientProgressTest, FourColoursShareTheLengthEqually) {
    // Four colours make three gaps, and each gap takes a third of 100.
    bar.SetGradientColors(4, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255));
    ASSERT_EQ(4, bar.GetColourCount());
    ASSERT_EQ(3, bar.GetShareCount());
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(100.0 / 3, bar.GetShare(i), 1e-9);
    EXPECT_EQ(RGB(0, 0, 255), bar.GetColour(2));
    bool threw = false;
    try {
        // GetColour throws a heap-allocated MFC exception for index 4, so the catch must call
        // Delete to free it.
        bar.GetColour(4);
    } catch (CInvalidArgException* e) {
        threw = true;
        e->Delete();
    }
    EXPECT_TRUE(threw) << "an index past the colours is an invalid argument";
}

TEST(GradientTest, SharesAndColoursStayWellDefined) {
    CGradient gradient;
    gradient.AddColour(RGB(1, 1, 1));
    EXPECT_EQ(0, gradient.GetShareCount());
    // One colour makes no gap; the second colour makes the first gap, which takes the whole 100.
    gradient.AddColour(RGB(2, 2, 2));
    ASSERT_EQ(1, gradient.GetShareCount());
    EXPECT_DOUBLE_EQ(100.0, gradient.GetShare(0)) << "the first gap takes the whole length";
    // A third colour splits the length equally, giving 50 and 50.
    gradient.AddColour(RGB(3, 3, 3));
    EXPECT_DOUBLE_EQ(50.0, gradient.GetShare(0));
    EXPECT_DOUBLE_EQ(50.0, gradient.GetShare(1));
    // Shares set to a sum of zero are not rescaled, so they stay at zero.
    gradient.SetShare(0, 0);
    gradient.SetShare(1, 0);
    EXPECT_DOUBLE_EQ(0.0, gradient.GetShare(0)) << "shares that sum to nothing are left alone";

    CProgress progress;
    // A count of 0 is ignored and the colour count stays at 2; a count of 1 keeps only the first
    // colour.
    progress.SetGradientColors(0, RGB(9, 9, 9), RGB(8, 8, 8));
    EXPECT_EQ(2, progress.GetColourCount()) << "no colours change nothing";
    progress.SetGradientColors(1, RGB(9, 9, 9), RGB(8, 8, 8));
    EXPECT_EQ(1, progress.GetColourCount());
    CGradElementArray bands;
    progress.BuildBands(bands, 100, 0, 100, -1);
    ASSERT_EQ(1, bands.GetSize()) << "one colour is a plain bar";
    EXPECT_EQ(RGB(9, 9, 9), bands[0].color);
    EXPECT_EQ(100, bands[0].length);
}

TEST(GradientTest, BlendGapStepsThroughTheColours) {
    struct Case {
        COLORREF first, second;
        int gap, from, to, budget;
        int bands;
        COLORREF lastColour;
        int total;
    } const cases[] = {
        {RGB(0, 0, 0), RGB(4, 0, 0), 8, 0, -1, -1, 4, RGB(3, 0, 0), 8},
        {RGB(0, 0, 0), RGB(255, 0, 0), 10, 0, -1, -1, 10, RGB(230, 0, 0), 10},  // no more steps than pixels
        {RGB(0, 0, 0), RGB(200, 0, 0), 100, 0, -1, 2, 2, RGB(100, 0, 0), 100},  // the budget limits the steps
        {RGB(0, 0, 0), RGB(4, 0, 0), 8, 3, 6, -1, 2, RGB(2, 0, 0), 3},           // a clipped part
        {RGB(7, 7, 7), RGB(7, 7, 7), 5, 0, -1, -1, 1, RGB(7, 7, 7), 5},          // equal colours: one step
        {RGB(0, 0, 0), RGB(9, 0, 0), 0, 0, -1, -1, 0, 0, 0},                      // an empty gap
    };
    // Each case gives BlendGap a gap length, a clip from..to (-1 for the end) and a step budget
    // (-1 for none). Examples: black to red 4 over 8 pixels makes 4 two-pixel bands ending at 3; 0
    // to 255 over 10 pixels is cut to 10 bands ending at 230; a budget of 2 over 100 pixels makes
    // 2 bands ending at 100; clipping pixels 3 to 6 keeps parts of 2 bands, 3 pixels long; equal
    // colours make one band; an empty gap makes none.
    for (const Case& c : cases) {
        CGradient gradient;
        CGradElementArray bands;
        gradient.BlendGap(bands, c.first, c.second, c.gap, c.from, c.to, c.budget);
        ASSERT_EQ(c.bands, bands.GetSize()) << "gap " << c.gap << " from " << c.from << " budget " << c.budget;
        int total = 0;
        for (INT_PTR i = 0; i < bands.GetSize(); ++i)
            total += bands[i].length;
        EXPECT_EQ(c.total, total);
        if (c.bands) {
            EXPECT_EQ(c.lastColour, bands[bands.GetSize() - 1].color);
        }
    }
}

TEST(GradientTest, AnimationOffsetTurnsTheGradientRound) {
    CGradient gradient;
    gradient.AddColour(RGB(0, 0, 0));
    gradient.AddColour(RGB(10, 0, 0));
    CGradElementArray bands;
    // With an offset of 3, the ten one-pixel bands of the 0-to-10 red ramp start at 3 and reach 9
    // at band 6; from band 7 the ramp starts again at 0.
    gradient.BuildColourTable(bands, 10, 0, 10, 3, -1);
    ASSERT_EQ(10, bands.GetSize());
    EXPECT_EQ(RGB(3, 0, 0), bands[0].color) << "the gradient starts at the offset";
    EXPECT_EQ(RGB(9, 0, 0), bands[6].color);
    EXPECT_EQ(RGB(0, 0, 0), bands[7].color) << "what lay beyond the end comes round";
}

TEST_F(GradientProgressTest, TooltipFollowsThePosition) {
    // Given PBS_X_TEXT_PERCENT, the tooltip format is filled with the percentage, so 42 of 0..100
    // reads "42 percent".
    bar.SetTooltipFormat("%d percent", PBS_X_TEXT_PERCENT);
    ASSERT_NE(nullptr, bar.GetTooltip());
    bar.SetPos(42);
    CString tip;
    bar.GetTooltip()->GetText(tip, &bar);
    EXPECT_STREQ("42 percent", tip);
}

TEST(SelectAndRestoreTest, PutsBackTheFirstValueItReplaced) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    dc.SetTextColor(RGB(1, 2, 3));
    dc.SetBkMode(OPAQUE);
    {
        // A guard remembers the value it first replaced, so a second Select on the same guard does
        // not change what Restore puts back.
        CSelTextColor color(&dc, RGB(9, 9, 9));
        color.Select(RGB(8, 8, 8));
        CSelBkMode mode(&dc, TRANSPARENT);
        EXPECT_EQ(RGB(8, 8, 8), dc.GetTextColor());
        EXPECT_EQ(TRANSPARENT, dc.GetBkMode());
        // Restore brings back RGB(1,2,3), and the guard then forgets it; its destructor leaves the
        // later RGB(4,4,4) in place, while the mode guard's destructor brings back OPAQUE.
        color.Restore();
        EXPECT_EQ(RGB(1, 2, 3), dc.GetTextColor());
        dc.SetTextColor(RGB(4, 4, 4));
    }
    EXPECT_EQ(RGB(4, 4, 4), dc.GetTextColor()) << "a restored value is forgotten";
    EXPECT_EQ(OPAQUE, dc.GetBkMode());
    CMyFont font;
    font.CreatePointFont(100, "Tahoma");
    CFont* before = dc.GetCurrentFont();
    {
        // The font stays selected only for this scope, and the earlier font is selected again when
        // the guard is destroyed.
        CSelFont sel(&dc, &font);
        EXPECT_EQ(font.m_hObject, dc.GetCurrentFont()->m_hObject);
    }
    EXPECT_EQ(before->m_hObject, dc.GetCurrentFont()->m_hObject);
}

}  // namespace

namespace {

TEST_F(GradientProgressTest, SnakePaintsFromItsTailToItsHead) {
    const COLORREF blue = RGB(0, 0, 200);
    bar.SetGradientColors(blue, blue);
    bar.ModifyBarStyle(0, PBS_X_SNAKE);
    bar.SetPos(60);
    // The tail trails 40 behind position 60, so it is at 20; on the 200-pixel bar the snake runs
    // from x=40 to x=120, so x=30 lies behind it and x=130 ahead.
    ASSERT_EQ(20, bar.GetSnakeTail());
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(face, PixelAt(30, 10)) << "behind the tail";
    EXPECT_EQ(blue, PixelAt(50, 10));
    EXPECT_EQ(blue, PixelAt(110, 10));
    EXPECT_EQ(face, PixelAt(130, 10)) << "ahead of the head";
}

TEST_F(GradientProgressTest, VerticalBarsGrowUpwardsAndReversedOnesDown) {
    const COLORREF red = RGB(200, 0, 0);
    // The bar becomes 20 wide and 100 tall, so the vertical fill has room.
    bar.SetWindowPos(nullptr, 0, 0, 20, 100, SWP_NOMOVE | SWP_NOZORDER);
    bar.SetGradientColors(red, red);
    bar.ModifyBarStyle(0, PBS_X_VERTICAL);
    bar.SetPos(30);
    // A vertical fill grows from the bottom, so position 30 covers the lowest 30 pixels;
    // PBS_X_REVERSE makes it grow from the top instead.
    EXPECT_EQ(red, PixelAt(10, 95));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), PixelAt(10, 5));
    bar.ModifyBarStyle(0, PBS_X_REVERSE);
    EXPECT_EQ(red, PixelAt(10, 5));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), PixelAt(10, 95));
}

TEST_F(GradientProgressTest, RubberBarStretchesTheGradientOverTheFilledPart) {
    bar.SetGradientColors(RGB(0, 0, 0), RGB(200, 0, 0));
    bar.ModifyBarStyle(0, PBS_X_RUBBER_BAR);
    // The rubber bar squeezes the whole black-to-200 ramp into the 100 filled pixels, so x=99
    // comes close to 200; without it the ramp spans all 200 pixels, and x=99 is near the midpoint
    // of 100.
    bar.SetPos(50);
    EXPECT_EQ(RGB(0, 0, 0), PixelAt(0, 10));
    EXPECT_LE(ChannelDistance(RGB(200, 0, 0), PixelAt(99, 10)), 2) << "the whole gradient within the filled half";
    bar.ModifyBarStyle(PBS_X_RUBBER_BAR, 0);
    EXPECT_LE(ChannelDistance(RGB(100, 0, 0), PixelAt(99, 10)), 2) << "without it the filled part reveals half";
}

}  // namespace
