/*
 * Checks how a separator draws its etched line and caption by reading pixels from a composed
 * screen. The line's two colours are set to pure red and blue, so a pixel can be told apart from
 * the face and from caption text. Make sets the colours and orientation before Create, forces a
 * paint and takes a snapshot. SepAt reads that snapshot, so a test must call Snap again after
 * anything that repaints. Other tests check the caption as window text, that only a real colour
 * change repaints, and what subclassing a framed static does to its styles.
 */
#include "toolkit/edits/separator.h"

#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;

// The tests treat these two colours as the line's own, so any other colour counts as face or
// caption.
constexpr COLORREF kShadow = RGB(255, 0, 0);
constexpr COLORREF kHighlight = RGB(0, 0, 255);

// Counts the paints it receives.
class CountingSeparator : public COXSeparator {
public:
    int m_nPaints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT)
            ++m_nPaints;
        return COXSeparator::WindowProc(message, wParam, lParam);
    }
};

class SeparatorTest : public CoolTest {
protected:
    static constexpr int kX = 20, kY = 20;

    void Make(COXSeparator& sep, LPCTSTR lpszCaption, DWORD dwStyle, int cx, int cy, BOOL bVertical = FALSE) {
        // FALSE skips the redraw, since the window does not exist yet; the first paint comes from
        // RedrawWindow after Create.
        sep.SetColors(kShadow, kHighlight, FALSE);
        sep.SetVertical(bVertical, FALSE);
        ASSERT_TRUE(sep.Create(lpszCaption, WS_CHILD | WS_VISIBLE | dwStyle, CRect(kX, kY, kX + cx, kY + cy), &m_parent, 7));
        // RDW_UPDATENOW paints before Snap composes the screen, so the snapshot shows the finished
        // control.
        sep.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Snap();
    }
    // The separator's pixel at (x, y) of its client area, read from the screen composed at
    // the last Snap() (one composition serves many pixels).
    COLORREF SepAt(int x, int y) const {
        // kLeft and kTop place the parent's client area on the screen, and kX and kY place the
        // control within the parent.
        return corvale::gdi::ColorFromPixel(m_screen->Pixel(kLeft + kX + x, kTop + kY + y));
    }
    void Snap() {
        Pump();
        m_screen = corvale::user::ComposeScreen();
    }
    // How many pixels of the client rectangle [x0, x1) x [y0, y1) have the colour.
    int Count(COLORREF clr, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += SepAt(x, y) == clr ? 1 : 0;
        return n;
    }
    // Pixels differing from the face colour and from both line colours: the caption's.
    int CaptionPixels(int x0, int y0, int x1, int y1) {
        // The corner pixel is taken as the face colour, so a line or caption drawn at (0, 0) would
        // skew the count.
        const COLORREF face = SepAt(0, 0);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const COLORREF c = SepAt(x, y);
                n += c != face && c != kShadow && c != kHighlight ? 1 : 0;
            }
        return n;
    }

    corvale::gdi::SurfacePtr m_screen;
};

// For a height of 11, the line sits on rows 5 and 6 and runs from the first column to the last,
// with no shadow above it.
TEST_F(SeparatorTest, WithoutACaptionTheEtchedLineCrossesTheWholeControl) {
    COXSeparator sep;
    Make(sep, "", SS_LEFT, 100, 11);
    // ceil(11 / 2) - 1 = 5: the shadow row, then the highlight row.
    EXPECT_EQ(kShadow, SepAt(50, 5));
    EXPECT_EQ(kHighlight, SepAt(50, 6));
    EXPECT_EQ(kShadow, SepAt(0, 5));
    EXPECT_EQ(kHighlight, SepAt(99, 6));
    EXPECT_EQ(0, Count(kShadow, 0, 0, 100, 5));
    sep.DestroyWindow();
}

// Left text leaves the line only on its right, right text only on its left, and centred text on
// both sides. Row 9 of a 20-pixel control is the shadow row, by the same ceil(20 / 2) - 1.
TEST_F(SeparatorTest, TheCaptionsAlignmentPlacesTheLine) {
    struct Case {
        DWORD style;
        bool lineAtLeft, lineAtRight;
    } cases[] = {
        {SS_LEFT, false, true},
        {SS_RIGHT, true, false},
        {SS_CENTER, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style);
        COXSeparator sep;
        Make(sep, "Group", c.style, 200, 20);
        EXPECT_EQ(c.lineAtLeft, SepAt(1, 9) == kShadow);
        EXPECT_EQ(c.lineAtRight, SepAt(198, 9) == kShadow);
        EXPECT_GT(CaptionPixels(0, 0, 200, 20), 0);
        sep.DestroyWindow();
    }
}

// When the caption does not fit, neither line colour appears anywhere, whatever the alignment.
TEST_F(SeparatorTest, ACaptionWiderThanTheControlDrawsOnlyTheCaption) {
    for (DWORD style : {SS_LEFT, SS_RIGHT, SS_CENTER}) {
        SCOPED_TRACE(::testing::Message() << "style " << style);
        COXSeparator sep;
        Make(sep, "A caption far wider than its control", style, 40, 20);
        EXPECT_EQ(0, Count(kShadow, 0, 0, 40, 20));
        EXPECT_EQ(0, Count(kHighlight, 0, 0, 40, 20));
        EXPECT_GT(CaptionPixels(0, 0, 40, 20), 0);
        sep.DestroyWindow();
    }
}

// WM_GETTEXT copies at most the buffer size less one and returns the count copied. A buffer of 1
// gets only the terminator, a buffer of 4 gets 'Opt', and a size of 0 copies nothing.
TEST_F(SeparatorTest, TheCaptionIsTheWindowTextCutToTheBuffer) {
    COXSeparator sep;
    Make(sep, "Options", SS_LEFT, 200, 20);
    EXPECT_EQ(7, sep.GetWindowTextLength());
    char one[1] = {'x'};
    EXPECT_EQ(0, sep.SendMessage(WM_GETTEXT, 1, reinterpret_cast<LPARAM>(one)));
    EXPECT_EQ('\0', one[0]);
    char four[4] = {};
    EXPECT_EQ(3, sep.SendMessage(WM_GETTEXT, 4, reinterpret_cast<LPARAM>(four)));
    EXPECT_STREQ("Opt", four);
    char large[64] = {};
    EXPECT_EQ(7, sep.SendMessage(WM_GETTEXT, 64, reinterpret_cast<LPARAM>(large)));
    EXPECT_STREQ("Options", large);
    EXPECT_EQ(0, sep.SendMessage(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(large)));
    sep.SetWindowText("Other");
    CString sText;
    sep.GetWindowText(sText);
    EXPECT_EQ("Other", sText);
    sep.DestroyWindow();
}

// Setting the colours already in use returns TRUE without a paint, and a new shadow colour
// repaints once. Row 4 of a 10-pixel control, ceil(10 / 2) - 1, shows the new colour after a fresh
// snapshot.
TEST_F(SeparatorTest, OnlyAChangedColourRedraws) {
    CountingSeparator sep;
    Make(sep, "", SS_LEFT, 100, 10);
    Pump();
    const int nBefore = sep.m_nPaints;
    EXPECT_TRUE(sep.SetColors(kShadow, kHighlight, TRUE));
    Pump();
    EXPECT_EQ(nBefore, sep.m_nPaints) << "the same colours";
    EXPECT_TRUE(sep.SetColors(RGB(0, 200, 0), kHighlight, TRUE));
    Pump();
    EXPECT_EQ(nBefore + 1, sep.m_nPaints);
    Snap();
    EXPECT_EQ(RGB(0, 200, 0), SepAt(50, 4));
    sep.DestroyWindow();
}

// In a vertical control 20 wide, the line runs down columns 9 and 10. The left-aligned caption
// takes the top, with no line beside it in the first 15 rows and no caption in the lower half.
TEST_F(SeparatorTest, AVerticalLeftAlignedSeparatorHasItsCaptionAtTheTop) {
    COXSeparator sep;
    Make(sep, "Top", SS_LEFT, 20, 200, TRUE);
    // ceil(20 / 2) - 1 = 9: the shadow column, then the highlight column.
    EXPECT_EQ(kShadow, SepAt(9, 190));
    EXPECT_EQ(kHighlight, SepAt(10, 190));
    EXPECT_EQ(0, Count(kShadow, 0, 0, 20, 15)) << "no line beside the caption";
    EXPECT_GT(CaptionPixels(0, 0, 20, 40), 0) << "the caption at the top";
    EXPECT_EQ(0, CaptionPixels(0, 100, 20, 200));
    sep.DestroyWindow();
}

TEST_F(SeparatorTest, SubclassingDropsTheFramesAndTakesTheText) {
    CStatic plain;
    ASSERT_TRUE(plain.CreateEx(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, "STATIC", "Framed", WS_CHILD | WS_VISIBLE | WS_BORDER,
                               CRect(kX, kY, kX + 100, kY + 20), &m_parent, 8));
    // The CStatic releases the window so the separator can subclass it. The separator then drops
    // WS_BORDER and both edge styles and keeps the text 'Framed'.
    HWND hWnd = plain.UnsubclassWindow();
    COXSeparator sep;
    ASSERT_TRUE(sep.SubclassWindow(hWnd));
    EXPECT_EQ(0u, sep.GetStyle() & WS_BORDER);
    EXPECT_EQ(0u, sep.GetExStyle() & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    CString sText;
    sep.GetWindowText(sText);
    EXPECT_EQ("Framed", sText);
    sep.DestroyWindow();
}

}  // namespace
