/*
 * Exercises CPPDrawManager's colour arithmetic, gradient and texture fills, lines and frames,
 * alpha blits, image effects, masked and shadowed bitmaps, icons and tiling. Each test draws onto
 * a MemoryCanvas fixture and reads back single pixels or the box of changed pixels. Every test
 * builds its own manager and canvas, so no state passes between tests. A canvas made without a
 * fill colour is expected to read white wherever nothing was drawn. The TwoColourBitmap and
 * SquareIcon helpers create GDI objects that the calling test must free.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "controls/tooltip/draw_manager.h"
#include "tests/platform/gdi/canvas_fixture.h"

using corvale::gdi::testing::MemoryCanvas;
using namespace corvale::gdi;

namespace {

// Canvases made without a fill colour read back as this, so it marks pixels that no call touched.
const COLORREF kWhite = RGB(255, 255, 255);
// Used as the mask colour: bitmaps with it on their left half show whether masked drawing skips
// those pixels.
const COLORREF kMagenta = RGB(255, 0, 255);

// A bitmap whose left half is the first colour and right half the second.
HBITMAP TwoColourBitmap(int cx, int cy, COLORREF left, COLORREF right) {
    // Pixels are stored row by row at index y × cx + x; the size_t cast keeps the product from
    // overflowing int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(cx) * cy);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            pixels[static_cast<std::size_t>(y) * cx + x] = PixelFromColor(x < cx / 2 ? left : right);
    // The caller owns the returned bitmap and must DeleteObject it.
    return CreateBitmapFromPixels(cx, cy, pixels.data());
}

TEST(DrawManagerTest, ColourArithmetic) {
    EXPECT_EQ(RGB(76, 76, 76), CPPDrawManager::GetGreyColor(RGB(255, 0, 0)));
    // DarkenColor acts as a multiplier on each channel: 1.0 keeps the colour, 0.75 turns 200 and
    // 100 into 150 and 75, and a negative factor leaves the colour unchanged.
    EXPECT_EQ(RGB(200, 100, 0), CPPDrawManager::DarkenColor(RGB(200, 100, 0), 1.0));
    EXPECT_EQ(RGB(200, 100, 0), CPPDrawManager::DarkenColor(RGB(200, 100, 0), -0.5));
    EXPECT_EQ(RGB(150, 75, 0), CPPDrawManager::DarkenColor(RGB(200, 100, 0), 0.75));
    EXPECT_EQ(RGB(200, 100, 0), CPPDrawManager::LightenColor(RGB(200, 100, 0), 0));
    // LightenColor by 0.5 raises 100 to 150, while 200 would reach 300 and is held at 255; a
    // factor of 0 changes nothing.
    EXPECT_EQ(RGB(255, 150, 0), CPPDrawManager::LightenColor(RGB(200, 100, 0), 0.5));
    // Equal weights average each channel: (200 + 100) / 2 = 150, (100 + 0) / 2 = 50, (50 + 0) / 2
    // = 25.
    EXPECT_EQ(RGB(150, 50, 25), CPPDrawManager::MixColors(RGB(200, 100, 50), 0.5, RGB(100, 0, 0), 0.5));
}

TEST(DrawManagerTest, HorizontalGradientStartsAndEndsWithItsColours) {
    CPPDrawManager manager;
    MemoryCanvas canvas(140, 10);
    RECT rect{2, 0, 130, 10};
    // The rectangle is 128 pixels wide, so each of the 64 strips covers two columns. The last
    // strip, at x = 128 and 129, is 128 × 63 / 64 = 126 red and 64 × 63 / 64 = 63 green.
    manager.FillEffect(canvas.dc(), CPPDrawManager::EFFECT_HGRADIENT, &rect, RGB(0, 0, 0), 0, RGB(128, 64, 0), 0, 0);
    // Strip 0 is the begin colour, strip 63 is 63/64 of the way to the end colour.
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(2, 5));
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(3, 5));
    EXPECT_EQ(RGB(126, 63, 0), canvas.At(128, 5));
    EXPECT_EQ(RGB(126, 63, 0), canvas.At(129, 5));
    // rect.right is exclusive and x = 1 lies left of the rectangle, so both keep the background.
    EXPECT_EQ(kWhite, canvas.At(130, 5));
    EXPECT_EQ(kWhite, canvas.At(1, 5));
}

TEST(DrawManagerTest, NarrowGradientSkipsEmptyStripsAndEndsWithTheLastOne) {
    CPPDrawManager manager;
    MemoryCanvas canvas(10, 4);
    RECT rect{0, 0, 10, 4};
    manager.FillEffect(canvas.dc(), CPPDrawManager::EFFECT_HGRADIENT, &rect, RGB(0, 0, 0), 0, RGB(64, 64, 64), 0, 0);
    // Strips 0 to 5 are empty: the first pixel shows strip 6.
    EXPECT_EQ(RGB(6, 6, 6), canvas.At(0, 0));
    // Only the first and last pixels are pinned; the last column shows strip 63, which is 63/64 of
    // 64 = 63 on each channel.
    EXPECT_EQ(RGB(63, 63, 63), canvas.At(9, 0));
}

TEST(DrawManagerTest, CentredAndThreeColourGradientsMeetInTheMiddle) {
    CPPDrawManager manager;
    MemoryCanvas canvas(10, 128);
    RECT rect{0, 0, 10, 128};
    // A centred vertical gradient runs from the begin colour to the end colour over the top half
    // and back over the bottom half. Row 63 is one step short of the end colour, row 64 is the end
    // colour itself, and row 127 is one step from the begin colour.
    manager.FillEffect(canvas.dc(), CPPDrawManager::EFFECT_VCGRADIENT, &rect, RGB(0, 0, 0), 0, RGB(64, 0, 0), 0, 0);
    EXPECT_EQ(RGB(0, 0, 0), canvas.At(5, 0));
    EXPECT_EQ(RGB(63, 0, 0), canvas.At(5, 63));
    EXPECT_EQ(RGB(64, 0, 0), canvas.At(5, 64));
    EXPECT_EQ(RGB(1, 0, 0), canvas.At(5, 127));
    // The three-colour form goes from begin to middle over the top half and from middle to end
    // over the bottom half. Row 64 is the middle green, and row 127 is 63/64 of the way to blue:
    // green 64 → 1 and blue 0 → 63.
    manager.FillEffect(canvas.dc(), CPPDrawManager::EFFECT_3VGRADIENT, &rect, RGB(0, 0, 0), RGB(0, 64, 0),
                       RGB(0, 0, 64), 0, 0);
    EXPECT_EQ(RGB(0, 64, 0), canvas.At(5, 64));
    EXPECT_EQ(RGB(0, 1, 63), canvas.At(5, 127));
}

TEST(DrawManagerTest, UnknownAndTransparentEffectsFillWithTheBeginColour) {
    CPPDrawManager manager;
    // Zero, 16 and the all-ones value from casting -1 each must fill the rectangle with the begin
    // colour and stop at its exclusive right and bottom edges, leaving (7, 7) white.
    for (DWORD effect : {DWORD{0}, DWORD{16}, static_cast<DWORD>(-1)}) {
        MemoryCanvas canvas(8, 8);
        RECT rect{1, 1, 7, 7};
        manager.FillEffect(canvas.dc(), effect, &rect, RGB(10, 20, 30), 0, 0, 0, 0);
        EXPECT_EQ(RGB(10, 20, 30), canvas.At(1, 1)) << effect;
        EXPECT_EQ(RGB(10, 20, 30), canvas.At(6, 6)) << effect;
        EXPECT_EQ(kWhite, canvas.At(7, 7)) << effect;
    }
}

TEST(DrawManagerTest, TexturesStayInsideTheirRectangleWhateverTheSize) {
    CPPDrawManager manager;
    // Seeding the C library generator makes any rand-based texture identical on every run, so a
    // failing case can be repeated.
    std::srand(7);
    // Includes a single pixel, a one-row strip, a zero-width rectangle and an inverted one whose
    // right and bottom lie before its left and top.
    const RECT rects[] = {{0, 0, 3, 1}, {0, 0, 1, 1}, {0, 0, 5, 9}, {2, 2, 40, 30}, {0, 0, 0, 5}, {4, 4, 2, 2}};
    // Walks every effect value from EFFECT_NOISE to EFFECT_METAL, relying on those constants being
    // consecutive.
    for (int effect = CPPDrawManager::EFFECT_NOISE; effect <= CPPDrawManager::EFFECT_METAL; ++effect) {
        for (const RECT& rect : rects) {
            for (BYTE granularity : {BYTE{0}, BYTE{10}, BYTE{255}}) {
                // The background RGB(1, 2, 3) differs from the three effect colours, so InkBox
                // around it finds every pixel a texture wrote.
                MemoryCanvas canvas(44, 34, RGB(1, 2, 3));
                manager.FillEffect(canvas.dc(), static_cast<DWORD>(effect), &rect, RGB(255, 0, 0), RGB(0, 255, 0),
                                   RGB(0, 0, 255), granularity, 5);
                RECT ink = canvas.InkBox(RGB(1, 2, 3));
                if (rect.right <= rect.left || rect.bottom <= rect.top) {
                    // An empty or inverted rectangle must draw nothing; the tests read a right
                    // edge of 0 from InkBox as no ink at all.
                    EXPECT_EQ(0, ink.right) << effect;
                } else {
                    EXPECT_GE(ink.left, rect.left) << effect;
                    EXPECT_LE(ink.right, rect.right) << effect;
                    EXPECT_LE(ink.bottom, rect.bottom) << effect;
                }
            }
        }
    }
}

TEST(DrawManagerTest, NoiseWithoutGranularityUsesThePaletteMiddle) {
    CPPDrawManager manager;
    MemoryCanvas canvas(20, 20);
    RECT rect{0, 0, 20, 20};
    manager.FillEffect(canvas.dc(), CPPDrawManager::EFFECT_NOISE, &rect, RGB(200, 200, 200), RGB(100, 100, 100),
                       RGB(0, 0, 0), 0, 0);
    // Index 128 or 129: the middle colour or one step toward the begin colour.
    COLORREF c = canvas.At(10, 10);
    // The palette runs from 200 at the begin colour to 100 at the middle over about 128 steps, so
    // one step toward the begin colour adds less than one unit and red reads 100 or 101.
    EXPECT_GE(GetRValue(c), 100);
    EXPECT_LE(GetRValue(c), 101);
}

TEST(DrawManagerTest, LinesAndFrames) {
    CPPDrawManager manager;
    MemoryCanvas canvas(20, 20);
    // A null pen and a zero width each draw nothing, so the canvas stays fully white after both
    // calls.
    manager.DrawLine(canvas.dc(), 0, 5, 10, 5, RGB(255, 0, 0), CPPDrawManager::PEN_NULL, 1);
    manager.DrawLine(canvas.dc(), 0, 6, 10, 6, RGB(255, 0, 0), CPPDrawManager::PEN_SOLID, 0);
    EXPECT_EQ(0, canvas.InkBox(kWhite).right);
    // A double pen of width 1 draws two lines, at y = 5 and y = 7, and leaves the row between them
    // blank.
    manager.DrawLine(canvas.dc(), 0, 5, 10, 5, RGB(255, 0, 0), CPPDrawManager::PEN_DOUBLE, 1);
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(3, 5));
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(3, 7));
    EXPECT_EQ(kWhite, canvas.At(3, 6));

    MemoryCanvas frame(20, 20);
    // The first colour goes on the left and top edges and the second on the right and bottom.
    // Right = 12 and bottom = 13 are exclusive, so the last drawn column is 11 and the last drawn
    // row is 12.
    manager.DrawRectangle(frame.dc(), 2, 3, 12, 13, RGB(255, 0, 0), RGB(0, 0, 255), CPPDrawManager::PEN_SOLID, 1);
    EXPECT_EQ(RGB(255, 0, 0), frame.At(2, 3));
    EXPECT_EQ(RGB(255, 0, 0), frame.At(2, 8));
    EXPECT_EQ(RGB(255, 0, 0), frame.At(6, 3));
    EXPECT_EQ(RGB(0, 0, 255), frame.At(11, 8));
    EXPECT_EQ(RGB(0, 0, 255), frame.At(6, 12));
    EXPECT_EQ(kWhite, frame.At(6, 8));
    EXPECT_EQ(kWhite, frame.At(12, 8));
    EXPECT_EQ(kWhite, frame.At(6, 13));
}

TEST(DrawManagerTest, AlphaBlitAtNoneAndAtFullOpacity) {
    CPPDrawManager manager;
    MemoryCanvas source(10, 10, RGB(200, 0, 100));
    MemoryCanvas target(10, 10, RGB(0, 100, 0));
    // Opacity is a percentage: 0 leaves the target alone and 100 copies the source. At 50 source
    // and target are averaged: (200 + 0) / 2 = 100, (0 + 100) / 2 = 50, (100 + 0) / 2 = 50.
    manager.AlphaBitBlt(target.dc(), 0, 0, 10, 10, source.dc(), 0, 0, 0);
    EXPECT_EQ(RGB(0, 100, 0), target.At(4, 4));
    // Width 5 covers columns 0 to 4 only, so column 5 keeps the target colour.
    manager.AlphaBitBlt(target.dc(), 0, 0, 5, 10, source.dc(), 0, 0, 50);
    EXPECT_EQ(RGB(100, 50, 50), target.At(4, 4));
    EXPECT_EQ(RGB(0, 100, 0), target.At(5, 4));
    manager.AlphaBitBlt(target.dc(), 0, 0, 10, 10, source.dc(), 0, 0, 100);
    EXPECT_EQ(RGB(200, 0, 100), target.At(4, 4));
    EXPECT_EQ(RGB(200, 0, 100), target.At(9, 9));
}

TEST(DrawManagerTest, ImageEffectsRecolourEveryPixelButTheMask) {
    CPPDrawManager manager;
    // With four columns, pixels[0] reads a magenta mask pixel and pixels[3] an RGB(200, 100, 0)
    // one.
    HBITMAP bitmap = TwoColourBitmap(4, 2, kMagenta, RGB(200, 100, 0));
    struct Case {
        DWORD flags;
        COLORREF right;
        COLORREF left;
    };
    // Darken and lighten scale by 0.75 and 1.25 (200 → 150 or 250, 100 → 75 or 125). Monochrome
    // paints the given colour RGB(1, 2, 3), and inverting gives 255 minus each channel. Mask
    // pixels come out black, or white when inverted.
    const Case cases[] = {
        {0, RGB(200, 100, 0), 0},
        {CPPDrawManager::IMAGE_EFFECT_GRAYEN, CPPDrawManager::GetGreyColor(RGB(200, 100, 0)), 0},
        {CPPDrawManager::IMAGE_EFFECT_DARKEN, RGB(150, 75, 0), 0},
        {CPPDrawManager::IMAGE_EFFECT_LIGHTEN, RGB(250, 125, 0), 0},
        {CPPDrawManager::IMAGE_EFFECT_MONOCHROME, RGB(1, 2, 3), 0},
        {CPPDrawManager::IMAGE_EFFECT_MONOCHROME | CPPDrawManager::IMAGE_EFFECT_INVERT, RGB(254, 253, 252), kWhite},
    };
    for (const Case& c : cases) {
        // TRUE turns the mask on with magenta as its colour, and RGB(1, 2, 3) is the monochrome
        // colour; the caller owns and deletes the returned bitmap.
        HBITMAP effect = manager.CreateImageEffect(bitmap, 4, 2, c.flags, TRUE, kMagenta, RGB(1, 2, 3));
        ASSERT_NE(nullptr, effect);
        int w = 0, h = 0;
        std::vector<std::uint32_t> pixels;
        ReadBitmapPixels(effect, &w, &h, &pixels);
        EXPECT_EQ(c.left, ColorFromPixel(pixels[0])) << c.flags;
        EXPECT_EQ(c.right, ColorFromPixel(pixels[3])) << c.flags;
        DeleteObject(effect);
    }
    DeleteObject(bitmap);
}

TEST(DrawManagerTest, MaskedBitmapLeavesTheMaskColouredPixelsUntouched) {
    CPPDrawManager manager;
    HBITMAP bitmap = TwoColourBitmap(8, 8, kMagenta, RGB(0, 0, 255));
    MemoryCanvas canvas(20, 20, RGB(0, 200, 0));
    // Drawn at (2, 2), the 8-pixel bitmap's magenta half covers x = 2 to 5 and its blue half x = 6
    // to 9.
    manager.DrawBitmap(canvas.dc(), 2, 2, 8, 8, bitmap, TRUE, kMagenta, 0, FALSE, 0, 0, 0, 0, 0);
    EXPECT_EQ(RGB(0, 200, 0), canvas.At(3, 5));
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(7, 5));
    // Without the mask the whole bitmap is copied, and stretched to the size asked.
    manager.DrawBitmap(canvas.dc(), 2, 2, 16, 16, bitmap, FALSE, kMagenta, 0, FALSE, 0, 0, 0, 0, 0);
    EXPECT_EQ(kMagenta, canvas.At(3, 5));
    // Stretched to 16 pixels from (2, 2), the image ends at column and row 17, where its right
    // half is blue.
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(17, 17));
    DeleteObject(bitmap);
}

TEST(DrawManagerTest, HardShadowDarkensThePixelsAtTheOffset) {
    CPPDrawManager manager;
    HBITMAP bitmap = TwoColourBitmap(8, 8, RGB(0, 0, 255), RGB(0, 0, 255));
    MemoryCanvas canvas(30, 30, RGB(200, 200, 200));
    // The image covers 2 to 9 and the shadow, offset by 4, covers 6 to 13. So (5, 5) is image,
    // (12, 12) is shadow only and (14, 14) is beyond both.
    manager.DrawBitmap(canvas.dc(), 2, 2, 8, 8, bitmap, FALSE, kMagenta, CPPDrawManager::IMAGE_EFFECT_SHADOW, TRUE, 4,
                       4, 7, 7, RGB(128, 128, 128));
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(5, 5));
    EXPECT_EQ(RGB(100, 100, 100), canvas.At(12, 12));  // 200 × 128 / 255
    EXPECT_EQ(RGB(200, 200, 200), canvas.At(14, 14));
    DeleteObject(bitmap);
}

TEST(DrawManagerTest, ShadowAskedWithoutAShadowFlagMovesTheImage) {
    CPPDrawManager manager;
    HBITMAP bitmap = TwoColourBitmap(4, 4, RGB(0, 0, 255), RGB(0, 0, 255));
    MemoryCanvas canvas(20, 20);
    // With no shadow flag, the offset moves the image itself to 4..7 and leaves its own spot
    // white.
    manager.DrawBitmap(canvas.dc(), 0, 0, 4, 4, bitmap, FALSE, kMagenta, 0, TRUE, 4, 4, 7, 7, RGB(128, 128, 128));
    EXPECT_EQ(kWhite, canvas.At(1, 1));
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(5, 5));
    DeleteObject(bitmap);
}

TEST(DrawManagerTest, SoftShadowFadesAtItsEdgesAndSurvivesADeepBlur) {
    CPPDrawManager manager;
    HBITMAP bitmap = TwoColourBitmap(20, 20, RGB(0, 0, 0), RGB(0, 0, 0));
    MemoryCanvas canvas(40, 40, RGB(200, 200, 200));
    // The image covers 0 to 19 and the shadow, offset by 6, reaches 25. So (16, 16) lies inside
    // both, (25, 16) is on the shadow's outer column, and (30, 30) is outside it.
    manager.DrawBitmap(canvas.dc(), 0, 0, 20, 20, bitmap, FALSE, 0, CPPDrawManager::IMAGE_EFFECT_GRADIENT_SHADOW, TRUE,
                       6, 6, 7, 7, RGB(128, 128, 128));
    const int middle = GetRValue(canvas.At(16, 16));
    const int edge = GetRValue(canvas.At(25, 16));
    EXPECT_LT(middle, edge);
    EXPECT_LT(edge, 200);
    EXPECT_EQ(200, GetRValue(canvas.At(30, 30)));
    // A blur deeper than the image falls back to a hard shadow instead of dividing by nothing.
    MemoryCanvas small(20, 20, RGB(200, 200, 200));
    HBITMAP tiny = TwoColourBitmap(3, 3, RGB(0, 0, 0), RGB(0, 0, 0));
    manager.DrawBitmap(small.dc(), 0, 0, 3, 3, tiny, FALSE, 0, CPPDrawManager::IMAGE_EFFECT_GRADIENT_SHADOW, TRUE, 4,
                       4, 9, 9, RGB(128, 128, 128));
    // The 3-pixel image at offset 4 shadows 4 to 6, so (5, 5) gets the full hard shadow, 200 × 128
    // / 255 = 100.
    EXPECT_EQ(RGB(100, 100, 100), small.At(5, 5));
    DeleteObject(tiny);
    DeleteObject(bitmap);
}

HICON SquareIcon(int size, COLORREF color) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size, PixelFromColor(color));
    HBITMAP colour = CreateBitmapFromPixels(size, size, pixels.data());
    // In the AND mask, black pixels let the icon's colour show and white ones leave the
    // background.
    std::vector<std::uint32_t> maskPixels(pixels.size(), PixelFromColor(0));
    for (int x = 0; x < size; ++x)
        maskPixels[x] = PixelFromColor(kWhite);  // the top row is transparent
    HBITMAP mask = CreateBitmapFromPixels(size, size, maskPixels.data());
    // The hotspot is the centre. CreateIconIndirect copies both bitmaps, so they are deleted here
    // and the caller owns only the returned icon, to free with DestroyIcon.
    ICONINFO info{TRUE, static_cast<DWORD>(size / 2), static_cast<DWORD>(size / 2), mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

TEST(DrawManagerTest, IconsUseTheirOwnMaskAndSize) {
    CPPDrawManager manager;
    HICON icon = SquareIcon(16, RGB(255, 0, 0));
    EXPECT_EQ(16, CPPDrawManager::GetIconSize(icon).cx);
    // A null icon reports zero size.
    EXPECT_EQ(0, CPPDrawManager::GetIconSize(nullptr).cx);
    MemoryCanvas canvas(40, 40, RGB(0, 200, 0));
    manager.DrawIcon(canvas.dc(), 0, 0, 16, 16, icon, 0, FALSE, 0, 0, 0, 0, 0);
    // Row 0 is the icon's transparent row, so the green background stays; row 5 is opaque red.
    EXPECT_EQ(RGB(0, 200, 0), canvas.At(5, 0));
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(5, 5));
    HICON big = manager.StretchIcon(icon, 32, 32);
    ASSERT_NE(nullptr, big);
    EXPECT_EQ(32, CPPDrawManager::GetIconSize(big).cx);
    // The original 16-pixel icon is asked for at 32, and a red (30, 30) shows that DrawIcon scales
    // to the size passed rather than the icon's own.
    manager.DrawIcon(canvas.dc(), 0, 0, 32, 32, icon, 0, FALSE, 0, 0, 0, 0, 0);
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(30, 30));
    DestroyIcon(big);
    DestroyIcon(icon);
}

TEST(DrawManagerTest, TilesCoverTheRectangleAndStopAtItsEdges) {
    CPPDrawManager manager;
    MemoryCanvas tile(3, 3, RGB(0, 0, 255));
    SetPixel(tile.dc(), 0, 0, RGB(255, 0, 0));
    MemoryCanvas canvas(20, 20);
    // The target is 8 wide and 7 high from (1, 1), so it covers x 1..8 and y 1..7. The tile's red
    // origin repeats every 3 pixels, at 1, 4 and 7.
    manager.TileBlt(canvas.dc(), 1, 1, 8, 7, tile.dc(), 0, 0, 3, 3);
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(1, 1));
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(4, 4));
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(7, 7));
    // (8, 7) is column offset 7 and row offset 6; 7 mod 3 = 1, so it is blue. (9, 7) and (8, 8)
    // lie just past the right and bottom edges.
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(8, 7));
    EXPECT_EQ(kWhite, canvas.At(9, 7));
    EXPECT_EQ(kWhite, canvas.At(8, 8));
    // A zero-width source tile gives nothing to repeat; the call only has to return.
    manager.TileBlt(canvas.dc(), 0, 0, 8, 8, tile.dc(), 0, 0, 0, 3);
}

}  // namespace

namespace {

TEST(DrawManagerTest, HugeTextureFallsBackToItsBeginColour) {
    CPPDrawManager manager;
    MemoryCanvas canvas(20, 20);
    RECT rect{0, 0, 30000, 30000};
    // A 30000-square texture is not generated; the metal effect falls back to filling with the
    // begin colour, which the visible part of the canvas shows.
    manager.FillEffect(canvas.dc(), CPPDrawManager::EFFECT_METAL, &rect, RGB(1, 2, 3), 0, 0, 9, 5);
    EXPECT_EQ(RGB(1, 2, 3), canvas.At(10, 10));
}

}  // namespace
