/*
 * Pins down pixel-exact drawing rules on MemoryCanvas. The tests cover lines that leave out their
 * last pixel, cosmetic and geometric dash patterns, box rules for rectangles, ellipses, polygons
 * and arcs, ROP2 and ROP3 combinations, and colour conversion between monochrome and colour in
 * BitBlt. Stretching, transparent and alpha blits, gradients, hatches, masks and brush origins are
 * covered too. Each test makes its own canvas, which starts white unless a fill colour is given,
 * and reads results through Map (rows of '#' where a pixel matches a colour), Count, At and
 * InkBox. Tests select stock objects back before deleting their own pens and brushes.
 */
#include "platform/gdi/raster.h"

#include <gtest/gtest.h>

#include "platform/core/module_api.h"
#include "tests/platform/gdi/canvas_fixture.h"

namespace corvale::gdi {
namespace {

using testing::MemoryCanvas;
using testing::RectText;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

struct LineCase {
    const char* rule;
    POINT from;
    POINT to;
    int expectedPixels;
};

// Horizontal 2 to 12 draws x 2..11, 10 pixels. Vertical 1 to 9 draws 8. The diagonal draws (0,0)
// through (9,9), 10. A zero-length line draws nothing.
TEST(RasterTest, LineToLeavesOutTheLastPixel) {
    const LineCase cases[] = {
        {"horizontal", {2, 5}, {12, 5}, 10},
        {"horizontal right to left", {12, 5}, {2, 5}, 10},
        {"vertical", {5, 1}, {5, 9}, 8},
        {"diagonal", {0, 0}, {10, 10}, 10},
        {"a point", {4, 4}, {4, 4}, 0},
    };
    for (const LineCase& c : cases) {
        MemoryCanvas canvas(20, 20);
        MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
        LineTo(canvas.dc(), c.to.x, c.to.y);
        EXPECT_EQ(canvas.Count(kBlack), c.expectedPixels) << c.rule;
        EXPECT_EQ(canvas.At(c.to.x, c.to.y), kWhite) << c.rule << ": the end point stays undrawn";
        if (c.expectedPixels) {
            EXPECT_EQ(canvas.At(c.from.x, c.from.y), kBlack) << c.rule << ": the start point is drawn";
        }
        POINT current;
        // LineTo moves the current position to the end point even when it draws nothing.
        GetCurrentPositionEx(canvas.dc(), &current);
        EXPECT_EQ(current.x, c.to.x) << c.rule;
    }
}

// Reading the strings: dash is 18 on and 6 off, dot is 3 and 3, dash-dot is 9, 6, 3, 6, and
// dash-dot-dot is 9 then 3s.
TEST(RasterTest, PenStylesDrawTheirDashPatterns) {
    struct StyleCase {
        const char* name;
        int style;
        const char* firstPixels;  // of a 30-pixel horizontal line
    } cases[] = {
        {"solid", PS_SOLID, "##############################"},
        {"dash", PS_DASH, "##################......######"},
        {"dot", PS_DOT, "###...###...###...###...###..."},
        {"dash-dot", PS_DASHDOT, "#########......###......######"},
        {"dash-dot-dot", PS_DASHDOTDOT, "#########...###...###...######"},
    };
    for (const auto& c : cases) {
        MemoryCanvas canvas(30, 1);
        // In transparent mode the gaps are left untouched; opaque gaps would be filled with the
        // background colour, as the next test shows.
        SetBkMode(canvas.dc(), TRANSPARENT);
        HPEN pen = CreatePen(c.style, 1, kBlack);
        HGDIOBJ old = SelectObject(canvas.dc(), pen);
        MoveToEx(canvas.dc(), 0, 0, nullptr);
        // The line runs to x = 31 so the excluded end pixel falls off the 30-pixel canvas and
        // every visible pixel is drawn.
        LineTo(canvas.dc(), 31, 0);
        EXPECT_EQ(canvas.Map(kBlack)[0], c.firstPixels) << c.name;
        SelectObject(canvas.dc(), old);
        DeleteObject(pen);
    }
}

TEST(RasterTest, StyledGapsTakeTheBackgroundColourWhenOpaque) {
    MemoryCanvas canvas(6, 1);
    SetBkColor(canvas.dc(), kRed);
    HPEN pen = CreatePen(PS_DOT, 1, kBlack);
    SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 6, 0);
    // The dot pattern's pixels 0 to 2 are black and 3 to 5 are a gap, painted in the red
    // background because the default mode is opaque.
    EXPECT_EQ(canvas.Map(kRed)[0], "...###");
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(RasterTest, AlternatePenSetsEveryOtherPixel) {
    MemoryCanvas canvas(8, 1);
    SetBkMode(canvas.dc(), TRANSPARENT);
    LOGBRUSH brush{BS_SOLID, kBlack, 0};
    // A cosmetic PS_ALTERNATE pen sets pixels 0, 2, 4 and 6 and skips the rest, whatever the dash
    // style.
    HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
    ASSERT_NE(pen, nullptr);
    SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 8, 0);
    EXPECT_EQ(canvas.Map(kBlack)[0], "#.#.#.#.");
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

// For a 4-wide geometric pen the dash units scale with the width: a dash of 3 widths is 12 pixels
// and a gap of 1 width is 4.
TEST(RasterTest, WideGeometricPensDrawTheirDashesInPenWidths) {
    struct Case {
        const char* name;
        DWORD style;
        const char* row;  // row 10 from x = 0, one character a pixel
    } cases[] = {
        // Dashes 3 widths on, 1 off; dots 1 and 1; flat caps keep each piece exact.
        {"dash", PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, "############....############....########"},
        {"dot", PS_GEOMETRIC | PS_DOT | PS_ENDCAP_FLAT, "####....####....####....####....####...."},
        {"dash dot", PS_GEOMETRIC | PS_DASHDOT | PS_ENDCAP_FLAT, "############....####....############...."},
        {"solid", PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, "########################################"},
    };
    for (const Case& c : cases) {
        MemoryCanvas canvas(40, 20);
        LOGBRUSH brush{BS_SOLID, kBlack, 0};
        HPEN pen = ExtCreatePen(c.style, 4, &brush, 0, nullptr);
        ASSERT_NE(pen, nullptr) << c.name;
        SelectObject(canvas.dc(), pen);
        MoveToEx(canvas.dc(), 0, 10, nullptr);
        LineTo(canvas.dc(), 40, 10);
        EXPECT_EQ(canvas.Map(kBlack)[10], c.row) << c.name;
        // Row 2 is eight rows above the line's centre, outside the 4-pixel band.
        EXPECT_EQ(canvas.Map(kBlack)[2], std::string(40, '.')) << c.name << ": only the pen's width";
        SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
}

TEST(RasterTest, WideDashesTakeTheirCapsAndGoRoundCorners) {
    MemoryCanvas canvas(40, 40);
    LOGBRUSH brush{BS_SOLID, kBlack, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, 4, &brush, 0, nullptr);
    SelectObject(canvas.dc(), pen);
    POINT corner[] = {{4, 10}, {20, 10}, {20, 36}};
    // The pattern carries across the corner. The first leg's 16 pixels are exactly one dash and
    // one gap, so the second leg opens with a dash over y 10 to 21 and columns 18 to 21. A gap
    // follows over y 22 to 25, and the third dash starts at y 26.
    Polyline(canvas.dc(), corner, 3);
    std::vector<std::string> map = canvas.Map(kBlack);
    // 12 on and 4 off along the first leg; the second dash starts at the corner.
    EXPECT_EQ(map[10].substr(0, 24), "....############..####..");
    EXPECT_EQ(map[24][20], '.') << "the gap after the second dash, 4 down the second leg";
    EXPECT_EQ(map[30][20], '#') << "the third dash";
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);

    MemoryCanvas capped(40, 20);
    pen = ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_SQUARE, 4, &brush, 0, nullptr);
    SelectObject(capped.dc(), pen);
    MoveToEx(capped.dc(), 6, 10, nullptr);
    LineTo(capped.dc(), 18, 10);
    // The line from 6 to 18 is one 12-pixel dash; square caps add half the width, 2 pixels, at
    // each end, giving x 4 to 19.
    EXPECT_EQ(capped.Map(kBlack)[10].substr(0, 22), "....################..") << "square caps grow each dash";
    SelectObject(capped.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(RasterTest, FillRectLeavesOutTheRightColumnAndBottomRow) {
    MemoryCanvas canvas(6, 5);
    HBRUSH brush = CreateSolidBrush(kBlack);
    RECT r{1, 1, 4, 3};
    // Right and bottom are exclusive: {1,1,4,3} fills x 1..3 on rows 1..2.
    FillRect(canvas.dc(), &r, brush);
    std::vector<std::string> expected = {"......", ".###..", ".###..", "......", "......"};
    EXPECT_EQ(canvas.Map(kBlack), expected);
    RECT inverted{4, 3, 1, 1};
    canvas.Fill(kWhite);
    FillRect(canvas.dc(), &inverted, brush);
    // Rectangles are not normalized, so left greater than right yields nothing.
    EXPECT_EQ(canvas.Count(kBlack), 0) << "an inverted rectangle fills nothing";
    DeleteObject(brush);
}

TEST(RasterTest, FillRectAcceptsASystemColourIndexPlusOne) {
    MemoryCanvas canvas(4, 4, kBlack);
    RECT r{0, 0, 4, 4};
    const int kColorWindow = 5;
    // A brush handle whose value is a system colour index plus one paints that system colour, here
    // index 5 through handle 6.
    FillRect(canvas.dc(), &r, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(kColorWindow + 1)));
    EXPECT_EQ(canvas.At(2, 2), SysColor(kColorWindow));
}

TEST(RasterTest, RectangleDrawsThePenInsideTheBoundingBox) {
    MemoryCanvas canvas(7, 6);
    HBRUSH brush = CreateSolidBrush(kRed);
    SelectObject(canvas.dc(), brush);
    // The pen outline covers x 1..5 and y 1..4, inside the exclusive box, and the brush fills the
    // interior x 2..4 and y 2..3.
    Rectangle(canvas.dc(), 1, 1, 6, 5);
    std::vector<std::string> outline = {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."};
    std::vector<std::string> inside = {".......", ".......", "..###..", "..###..", ".......", "......."};
    EXPECT_EQ(canvas.Map(kBlack), outline);
    EXPECT_EQ(canvas.Map(kRed), inside);

    canvas.Fill(kWhite);
    SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    Rectangle(canvas.dc(), 1, 1, 6, 5);
    std::vector<std::string> nullPen = {".......", ".####..", ".####..", ".####..", ".......", "......."};
    // With the null pen the fill covers x 1..4 and y 1..3.
    EXPECT_EQ(canvas.Map(kRed), nullPen) << "without a pen the fill is one pixel smaller each way";
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(brush);
}

TEST(RasterTest, InsideFramePenStaysInsideTheBox) {
    MemoryCanvas canvas(12, 12);
    // A 3-wide PS_INSIDEFRAME pen covers pixels 1 to 3 from each edge, so the ink box equals the
    // shape's box, with black at (3,3) and white at (4,4).
    HPEN pen = CreatePen(PS_INSIDEFRAME, 3, kBlack);
    SelectObject(canvas.dc(), pen);
    SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
    Rectangle(canvas.dc(), 1, 1, 11, 11);
    EXPECT_EQ(RectText(canvas.InkBox(kWhite)), RectText({1, 1, 11, 11}));
    EXPECT_EQ(canvas.At(3, 3), kBlack);
    EXPECT_EQ(canvas.At(4, 4), kWhite);
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(RasterTest, EllipseTouchesItsBoxAtTheMiddleOfEachSide) {
    MemoryCanvas canvas(30, 20);
    Ellipse(canvas.dc(), 2, 3, 27, 18);
    EXPECT_EQ(RectText(canvas.InkBox(kWhite)), RectText({2, 3, 27, 18}));
    // The box is 2..26 by 3..17 inclusive, so the four touch points are x = 2 and 26 at mid row
    // 10, and y = 3 and 17 at mid column 14.
    EXPECT_EQ(canvas.At(2, 10), kBlack);
    EXPECT_EQ(canvas.At(26, 10), kBlack);
    EXPECT_EQ(canvas.At(14, 3), kBlack);
    EXPECT_EQ(canvas.At(14, 17), kBlack);
    EXPECT_EQ(canvas.At(2, 3), kWhite);
    EXPECT_EQ(canvas.At(14, 10), kWhite) << "the white stock brush fills the inside";
}

TEST(RasterTest, PolygonFillsAndOutlines) {
    MemoryCanvas canvas(12, 12);
    HBRUSH brush = CreateSolidBrush(kRed);
    SelectObject(canvas.dc(), brush);
    const POINT square[] = {{1, 1}, {10, 1}, {10, 10}, {1, 10}};
    Polygon(canvas.dc(), square, 4);
    EXPECT_EQ(canvas.At(1, 1), kBlack);
    // Unlike a single LineTo, the closing segment reaches back to the first vertex, so every
    // corner pixel, (10,10) included, is drawn.
    EXPECT_EQ(canvas.At(10, 10), kBlack) << "a closed outline reaches every vertex";
    EXPECT_EQ(canvas.At(5, 5), kRed);
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(RasterTest, Rop2ModesCombinePenAndDestination) {
    struct Rop2Case {
        int mode;
        COLORREF pen, dest, expected;
    } cases[] = {
        {R2_COPYPEN, RGB(10, 20, 30), kWhite, RGB(10, 20, 30)},
        {R2_NOT, RGB(10, 20, 30), RGB(0, 255, 0), RGB(255, 0, 255)},
        {R2_XORPEN, RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0)},
        {R2_NOTXORPEN, RGB(255, 0, 0), RGB(255, 255, 0), RGB(255, 0, 255)},
        {R2_MASKPEN, RGB(255, 255, 0), RGB(0, 255, 255), RGB(0, 255, 0)},
        {R2_MERGEPEN, RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 255)},
        {R2_BLACK, kWhite, kWhite, kBlack},
        {R2_WHITE, kBlack, kBlack, kWhite},
        {R2_NOP, kBlack, RGB(1, 2, 3), RGB(1, 2, 3)},
    };
    // Each mode combines channel by channel. For example, XOR of (255,0,0) and (255,255,0) gives
    // (0,255,0), AND of (255,255,0) and (0,255,255) gives (0,255,0), and R2_NOT ignores the pen
    // and inverts (0,255,0) to (255,0,255).
    for (const auto& c : cases) {
        MemoryCanvas canvas(4, 1, c.dest);
        HPEN pen = CreatePen(PS_SOLID, 1, c.pen);
        SelectObject(canvas.dc(), pen);
        SetROP2(canvas.dc(), c.mode);
        MoveToEx(canvas.dc(), 0, 0, nullptr);
        LineTo(canvas.dc(), 4, 0);
        EXPECT_EQ(canvas.At(1, 0), c.expected) << "R2 mode " << c.mode;
        SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
}

// Each code against the pattern, source and destination bits it combines: pattern
// 0xF0, source 0xCC and destination 0xAA give the code itself as result.
TEST(RasterTest, EveryRop3CodeFollowsItsTruthTable) {
    const DWORD codes[] = {SRCCOPY,  SRCPAINT, SRCAND,   SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE, MERGECOPY,
                           MERGEPAINT, PATCOPY, PATPAINT, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS, 0x00B8074A,
                           0x00E20746, 0x001D0000, 0x00960000};
    for (DWORD code : codes) {
        // Eight pixels carry the eight combinations of P, S and D in the red channel.
        MemoryCanvas dest(8, 1), src(8, 1), pattern(8, 1);
        for (int i = 0; i < 8; ++i) {
            // Pixel 0 holds row 7, where P, S and D are all set. For SRCCOPY's byte 0xCC, pixel 1
            // is row 6 (P=1, S=1, D=0), and bit 6 of 0xCC is 1, so it turns red. Pixel 2 is row 5
            // (S=0), bit 5 is 0, so it stays black.
            int bit = 7 - i;  // pixel i carries truth-table row `bit`
            SetPixel(pattern.dc(), i, 0, (bit & 4) ? RGB(255, 0, 0) : RGB(0, 0, 0));
            SetPixel(src.dc(), i, 0, (bit & 2) ? RGB(255, 0, 0) : RGB(0, 0, 0));
            SetPixel(dest.dc(), i, 0, (bit & 1) ? RGB(255, 0, 0) : RGB(0, 0, 0));
        }
        // The pattern canvas's bitmap becomes the brush, so BitBlt takes P from it; only red is
        // compared because the other channels stay 0.
        HBRUSH brush = CreatePatternBrush(pattern.bitmap());
        SelectObject(dest.dc(), brush);
        BitBlt(dest.dc(), 0, 0, 8, 1, src.dc(), 0, 0, code);
        BYTE rop = static_cast<BYTE>(code >> 16);
        for (int i = 0; i < 8; ++i) {
            int bit = 7 - i;
            COLORREF expected = (rop >> bit) & 1 ? RGB(255, 0, 0) : RGB(0, 0, 0);
            EXPECT_EQ(GetRValue(dest.At(i, 0)), GetRValue(expected)) << std::hex << "code 0x" << code << " row " << bit;
        }
        SelectObject(dest.dc(), GetStockObject(WHITE_BRUSH));
        DeleteObject(brush);
    }
}

TEST(RasterTest, MonochromeToColourUsesTextAndBackgroundColours) {
    MemoryCanvas dest(2, 1);
    HDC monoDc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
    // A memory DC made from nullptr takes a 1-bit bitmap; SetPixel stores black as a 0 bit and
    // white as a 1 bit.
    SelectObject(monoDc, mono);
    SetPixel(monoDc, 0, 0, kBlack);
    SetPixel(monoDc, 1, 0, kWhite);
    // The colours for 0 and 1 bits come from the destination DC.
    SetTextColor(dest.dc(), kRed);
    SetBkColor(dest.dc(), RGB(0, 0, 255));
    BitBlt(dest.dc(), 0, 0, 2, 1, monoDc, 0, 0, SRCCOPY);
    EXPECT_EQ(dest.At(0, 0), kRed) << "0 bits take the text colour";
    EXPECT_EQ(dest.At(1, 0), RGB(0, 0, 255)) << "1 bits take the background colour";
    DeleteDC(monoDc);
    DeleteObject(mono);
}

TEST(RasterTest, ColourToMonochromeKeysOnTheSourceBackgroundColour) {
    MemoryCanvas src(3, 1);
    SetPixel(src.dc(), 0, 0, RGB(192, 192, 192));
    SetPixel(src.dc(), 1, 0, RGB(255, 255, 255));
    SetPixel(src.dc(), 2, 0, RGB(10, 10, 10));
    // The key for conversion to monochrome is the source DC's background colour. Pixels equal to
    // it become 1, white; all others become 0, black.
    SetBkColor(src.dc(), RGB(192, 192, 192));
    HDC monoDc = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(monoDc, 3, 1);
    BITMAP bm;
    GetObject(mono, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1) << "a fresh memory DC makes monochrome bitmaps";
    SelectObject(monoDc, mono);
    BitBlt(monoDc, 0, 0, 3, 1, src.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(monoDc, 0, 0), kWhite) << "the background colour becomes white";
    EXPECT_EQ(GetPixel(monoDc, 1, 0), kBlack) << "every other colour becomes black, white included";
    EXPECT_EQ(GetPixel(monoDc, 2, 0), kBlack);
    DeleteDC(monoDc);
    DeleteObject(mono);
}

TEST(RasterTest, PatBltWithTheHalftoneBrushInvertsACheckerboard) {
    MemoryCanvas canvas(4, 2, kBlack);
    SelectObject(canvas.dc(), HalftoneBrush());
    // XOR against black leaves the brush's own checkerboard, white at odd x on row 0 and even x on
    // row 1.
    PatBlt(canvas.dc(), 0, 0, 4, 2, PATINVERT);
    std::vector<std::string> once = {".#.#", "#.#."};
    EXPECT_EQ(canvas.Map(kWhite), once);
    PatBlt(canvas.dc(), 0, 0, 4, 2, PATINVERT);
    EXPECT_EQ(canvas.Count(kBlack), 8) << "a second PATINVERT restores the pixels";
    // DSTINVERT ignores the brush and flips only the 2x1 area.
    PatBlt(canvas.dc(), 0, 0, 2, 1, DSTINVERT);
    EXPECT_EQ(canvas.At(0, 0), kWhite);
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(RasterTest, BitBltWithinOneBitmapReadsTheOriginalPixels) {
    MemoryCanvas canvas(6, 1);
    for (int x = 0; x < 3; ++x) SetPixel(canvas.dc(), x, 0, RGB(x * 10, 0, 0));
    // Source x 0..2 overlaps destination x 1..3; the copy must read the original values, or pixel
    // 0's black would smear across the run.
    BitBlt(canvas.dc(), 1, 0, 3, 1, canvas.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.At(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(2, 0), RGB(10, 0, 0));
    EXPECT_EQ(canvas.At(3, 0), RGB(20, 0, 0));
}

TEST(RasterTest, StretchBltScalesAndMirrors) {
    MemoryCanvas src(2, 1), dest(4, 1);
    SetPixel(src.dc(), 0, 0, kRed);
    SetPixel(src.dc(), 1, 0, kBlack);
    SetStretchBltMode(dest.dc(), COLORONCOLOR);
    // COLORONCOLOR with a 2-to-4 scale repeats each source pixel twice.
    StretchBlt(dest.dc(), 0, 0, 4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dest.Map(kRed)[0], "##..");
    // The origin x = 4 with width -4 covers x 3 down to 0, so red lands on the right.
    StretchBlt(dest.dc(), 4, 0, -4, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dest.Map(kRed)[0], "..##") << "a negative width mirrors";
}

TEST(RasterTest, TransparentBltSkipsTheKeyColour) {
    MemoryCanvas src(2, 1), dest(2, 1, RGB(0, 0, 255));
    SetPixel(src.dc(), 0, 0, RGB(255, 0, 255));
    SetPixel(src.dc(), 1, 0, kRed);
    TransparentBlt(dest.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 2, 1, RGB(255, 0, 255));
    EXPECT_EQ(dest.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dest.At(1, 0), kRed);
}

TEST(RasterTest, AlphaBlendMixesConstantAndPremultipliedAlpha) {
    MemoryCanvas src(1, 1, RGB(200, 100, 0)), dest(1, 1, RGB(0, 100, 200));
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    // Constant alpha 128 gives roughly src·128/255 + dst·127/255 per channel: red 200·128/255 ≈
    // 100, green stays 100, and blue 200·127/255 ≈ 100.
    AlphaBlend(dest.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 1, 1, half);
    COLORREF c = dest.At(0, 0);
    EXPECT_NEAR(GetRValue(c), 100, 1);
    EXPECT_NEAR(GetGValue(c), 100, 1);
    EXPECT_NEAR(GetBValue(c), 100, 1);

    // A premultiplied source pixel of alpha 0 leaves the destination as it was.
    std::uint32_t clear = 0;
    HBITMAP section = CreateBitmapFromPixels(1, 1, &clear);
    HDC srcDc = CreateCompatibleDC(nullptr);
    SelectObject(srcDc, section);
    BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dest.dc(), 0, 0, 1, 1, srcDc, 0, 0, 1, 1, perPixel);
    EXPECT_EQ(dest.At(0, 0), c);
    DeleteDC(srcDc);
    DeleteObject(section);
}

TEST(RasterTest, GradientFillRunsFromLeftToRight) {
    MemoryCanvas canvas(11, 2);
    // TRIVERTEX channels are 16-bit, so 0xFF00 at x = 11 is full red. The rectangle runs from
    // vertex 0 to vertex 1, and red rises with x.
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {11, 2, 0xFF00, 0, 0, 0}};
    GRADIENT_RECT r{0, 1};
    GradientFill(canvas.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_H);
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
    EXPECT_LT(GetRValue(canvas.At(5, 1)), GetRValue(canvas.At(9, 1)));
    EXPECT_GT(GetRValue(canvas.At(10, 0)), 220);
}

TEST(RasterTest, DrawFocusRectTwiceRestoresThePixels) {
    MemoryCanvas canvas(8, 6);
    RECT r{1, 1, 7, 5};
    // The focus frame is drawn by inverting pixels, so a second call over the same rectangle turns
    // them back.
    DrawFocusRect(canvas.dc(), &r);
    EXPECT_GT(canvas.Count(kBlack), 0);
    EXPECT_EQ(RectText(canvas.InkBox(kWhite)), RectText(r));
    DrawFocusRect(canvas.dc(), &r);
    EXPECT_EQ(canvas.Count(kBlack), 0);
}

TEST(RasterTest, FrameRectAndInvertRect) {
    MemoryCanvas canvas(5, 4);
    RECT r{0, 0, 5, 4};
    FrameRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    std::vector<std::string> frame = {"#####", "#...#", "#...#", "#####"};
    EXPECT_EQ(canvas.Map(kBlack), frame);
    // Inversion turns the black frame white and the white interior black.
    InvertRect(canvas.dc(), &r);
    std::vector<std::string> inverted = {".....", ".###.", ".###.", "....."};
    EXPECT_EQ(canvas.Map(kBlack), inverted);
}

TEST(RasterTest, HatchBrushPaintsOnlyItsLinesWhenTransparent) {
    MemoryCanvas canvas(8, 8);
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, kBlack);
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT r{0, 0, 8, 8};
    FillRect(canvas.dc(), &r, hatch);
    // The 8x8 cross cell has one 8-pixel row and one 8-pixel column sharing a pixel: 8 + 8 - 1 =
    // 15.
    EXPECT_EQ(canvas.Count(kBlack), 15) << "one row and one column of the 8x8 cell";
    DeleteObject(hatch);
}

}  // namespace
}  // namespace corvale::gdi

namespace corvale::gdi {
namespace {

TEST(RasterTest, GradientFillIsExportedByTheBlendingModule) {
    HMODULE module = LoadLibrary("MSIMG32.DLL");
    ASSERT_NE(module, nullptr);
    using GradientFillProc = BOOL (*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);
    // The pointer type must match GradientFill's parameters exactly, since it is called through
    // the cast.
    auto proc = reinterpret_cast<GradientFillProc>(GetProcAddress(module, "GradientFill"));
    ASSERT_NE(proc, nullptr);
    testing::MemoryCanvas canvas(2, 2);
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {2, 2, 0, 0, 0, 0}};
    GRADIENT_RECT r{0, 1};
    EXPECT_TRUE(proc(canvas.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 0));
    FreeLibrary(module);
    corvale::SetModuleAbsent("Msimg32.dll", true);
    EXPECT_EQ(LoadLibrary("Msimg32.dll"), nullptr) << "tests can take the module away";
    corvale::SetModuleAbsent("Msimg32.dll", false);
}

}  // namespace
}  // namespace corvale::gdi

namespace corvale::gdi {
namespace {

using testing::MemoryCanvas;

TEST(RasterTest, MaskBltChoosesTheCodeByTheMaskBits) {
    MemoryCanvas src(2, 1, RGB(255, 0, 0)), dest(2, 1, RGB(0, 0, 255));
    // Mask bits are read most significant first: 0x80 sets pixel 0 only.
    const BYTE bits[2] = {0x80, 0x00};  // first pixel 1 (foreground code), second 0
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, bits);
    // MAKEROP4 pairs a foreground code for 1 mask bits with a background code for 0 bits; here the
    // background code leaves the destination as it was, per the second assertion.
    MaskBlt(dest.dc(), 0, 0, 2, 1, src.dc(), 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029));
    EXPECT_EQ(dest.At(0, 0), RGB(255, 0, 0)) << "1 bits copy the source";
    EXPECT_EQ(dest.At(1, 0), RGB(0, 0, 255)) << "0 bits keep the destination";
    DeleteObject(mask);
}

TEST(RasterTest, PatternBrushesFollowTheBrushOrigin) {
    MemoryCanvas canvas(4, 1);
    HBITMAP pattern = CreateBitmap(2, 1, 1, 1, "\x80\x00");  // white, black
    HBRUSH brush = CreatePatternBrush(pattern);
    SetTextColor(canvas.dc(), RGB(255, 0, 0));
    SetBkColor(canvas.dc(), RGB(0, 255, 0));
    RECT r{0, 0, 4, 1};
    FillRect(canvas.dc(), &r, brush);
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 255, 0)) << "1 bits of a monochrome pattern take the background colour";
    EXPECT_EQ(canvas.At(1, 0), RGB(255, 0, 0)) << "0 bits take the text colour";
    // With the origin moved to x = 1, pixel 0 takes the pattern's second column, its 0 bit, so the
    // 2-pixel tile shifts by one.
    SetBrushOrgEx(canvas.dc(), 1, 0, nullptr);
    FillRect(canvas.dc(), &r, brush);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0)) << "the pattern moves with the origin";
    DeleteObject(brush);
    DeleteObject(pattern);
}

TEST(RasterTest, ArcPieAndChordStayInTheirBox) {
    for (int shape = 0; shape < 3; ++shape) {
        MemoryCanvas canvas(40, 40);
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        SelectObject(canvas.dc(), brush);
        // The upper half: from the right end anticlockwise to the left end.
        if (shape == 0) Arc(canvas.dc(), 5, 5, 35, 35, 35, 20, 5, 20);
        if (shape == 1) Pie(canvas.dc(), 5, 5, 35, 35, 35, 20, 5, 20);
        if (shape == 2) Chord(canvas.dc(), 5, 5, 35, 35, 35, 20, 5, 20);
        RECT ink = canvas.InkBox(RGB(255, 255, 255));
        EXPECT_GE(ink.left, 5) << shape;
        EXPECT_LE(ink.right, 35) << shape;
        EXPECT_EQ(ink.top, 5) << shape << ": the top of the ellipse is on the arc";
        // The bound of 22 leaves room for the pen along row 20, where the arc's ends and the chord
        // or pie edges lie.
        EXPECT_LE(ink.bottom, 22) << shape << ": nothing of the lower half";
        if (shape > 0) {
            // (20,12) lies inside the upper half, so the pie and the chord fill it with the red
            // brush, while the bare arc does not.
            EXPECT_EQ(canvas.At(20, 12), RGB(255, 0, 0)) << shape << ": filled";
        }
        SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
        DeleteObject(brush);
    }
}

}  // namespace
}  // namespace corvale::gdi
