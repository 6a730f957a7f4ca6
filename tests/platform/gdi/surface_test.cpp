/*
 * Checks Surface, a pixel buffer whose Resize keeps the part shared by the old and new sizes and
 * zeroes the rest, and the device contexts that draw onto it. A surface DC puts device (0,0) at
 * its origin on the surface and clips to a rectangle given in surface coordinates. It also keeps
 * its own copy of a visible region, takes clip regions in device units, and narrows its clip when
 * the surface shrinks. The surface is held by std::shared_ptr, so the test can still read pixels
 * directly after drawing through the DC.
 */
#include "platform/gdi/surface.h"

#include <gtest/gtest.h>

#include "platform/gdi/api.h"

namespace corvale::gdi {
namespace {

TEST(SurfaceTest, ResizeKeepsThePartThatStays) {
    Surface s(3, 2);
    // (1,1) lies inside both 3x2 and 4x4, so it survives the resize, while (3,3) is new area and
    // reads 0.
    s.SetPixel(1, 1, 0xFF112233u);
    s.Resize(4, 4);
    EXPECT_EQ(s.Pixel(1, 1), 0xFF112233u);
    EXPECT_EQ(s.Pixel(3, 3), 0u);
    s.Resize(1, 1);
    EXPECT_EQ(s.Width(), 1);
}

// Shrinking keeps every pixel of the part that stays, whether the rows move in the
// block they are in (a little smaller) or to a new one (under half the size).
TEST(SurfaceTest, ShrinkingKeepsThePartThatStays) {
    // Each pixel stores its own coordinates; the largest value, 7 * 64 + 9 = 457, fits below the
    // alpha byte, so any row or column moved to the wrong place shows up.
    const auto pattern = [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(y * 64 + x); };
    for (const SIZE to : {SIZE{10, 7}, SIZE{9, 8}, SIZE{10, 8}, SIZE{4, 3}, SIZE{1, 1}}) {
        Surface s(10, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                s.SetPixel(x, y, pattern(x, y));
        // Keeps the address of the pixel block from before Resize, so it can check afterwards
        // whether the same memory was reused.
        const std::uint32_t* block = s.Row(0);
        s.Resize(to.cx, to.cy);
        ASSERT_EQ(s.Width(), to.cx);
        ASSERT_EQ(s.Height(), to.cy);
        for (int y = 0; y < to.cy; ++y)
            for (int x = 0; x < to.cx; ++x)
                ASSERT_EQ(s.Pixel(x, y), pattern(x, y)) << to.cx << " x " << to.cy << " at " << x << "," << y;
        // The new size holds at least half the old 80 pixels. That is true for 10x7 (70), 9x8 (72)
        // and 10x8 (80), but not for 4x3 or 1x1, so only the first three require the row pointer
        // to stay the same.
        if (to.cx * to.cy * 2 >= 80) {
            EXPECT_EQ(s.Row(0), block) << "a small shrink takes no new memory";
        }
    }
}

// Window-sized surfaces live in blocks of their own kind: growing into one, shrinking
// out of one and moving between two keeps the part that stays and clears the rest.
TEST(SurfaceTest, ResizingBetweenSmallAndWindowSizedBlocksKeepsThePartThatStays) {
    // A factor of 4096 keeps every x up to 1600 apart from the next row's values.
    const auto pattern = [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(y * 4096 + x); };
    struct Case {
        SIZE from, to;
    };
    // The cases grow from a small block to a window-sized one, shrink back, grow between two
    // window sizes, shrink both sides, and widen only the rows.
    for (const Case c : {Case{{40, 30}, {1280, 1024}}, Case{{1280, 1024}, {40, 30}}, Case{{1024, 768}, {1600, 1200}},
                         Case{{1600, 1200}, {800, 900}}, Case{{700, 800}, {720, 800}}}) {
        Surface s(c.from.cx, c.from.cy);
        for (int y = 0; y < c.from.cy; ++y)
            for (int x = 0; x < c.from.cx; ++x)
                s.SetPixel(x, y, pattern(x, y));
        s.Resize(c.to.cx, c.to.cy);
        ASSERT_EQ(s.Width(), c.to.cx);
        ASSERT_EQ(s.Height(), c.to.cy);
        for (int y = 0; y < c.to.cy; ++y)
            for (int x = 0; x < c.to.cx; ++x) {
                // A pixel keeps its pattern only if it lay inside the old size; everything else
                // must read 0.
                const bool kept = x < c.from.cx && y < c.from.cy;
                ASSERT_EQ(s.Pixel(x, y), kept ? pattern(x, y) : 0u)
                    << c.from.cx << " x " << c.from.cy << " to " << c.to.cx << " x " << c.to.cy << " at " << x << "," << y;
            }
    }
}

TEST(SurfaceTest, SurfaceDcDrawsAtItsOriginInsideItsClip) {
    auto surface = std::make_shared<Surface>(20, 20);
    // Origin (5,5) shifts device coordinates onto the surface. The clip (5,5)-(15,12) is in
    // surface coordinates, so only surface pixels 5-14 across and 5-11 down can change.
    HDC dc = CreateSurfaceDC(surface, POINT{5, 5}, RECT{5, 5, 15, 12});
    RECT all{-100, -100, 100, 100};
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, brush);
    EXPECT_EQ(surface->Pixel(5, 5), PixelFromColor(RGB(255, 0, 0)));
    EXPECT_EQ(surface->Pixel(14, 11), PixelFromColor(RGB(255, 0, 0)));
    EXPECT_EQ(surface->Pixel(15, 11), 0u);
    EXPECT_EQ(surface->Pixel(4, 5), 0u);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0)) << "device (0,0) is the origin";
    RECT box;
    GetClipBox(dc, &box);
    // GetClipBox reports in device units: 15 - 5 = 10 on the right and 12 - 5 = 7 at the bottom.
    EXPECT_EQ(box.right, 10);
    EXPECT_EQ(box.bottom, 7);
    POINT origin;
    // Hands back the same shared surface and writes the DC's origin into the point.
    EXPECT_EQ(GetSurfaceOfDC(dc, &origin), surface);
    EXPECT_EQ(origin.x, 5);
    EXPECT_TRUE(ReleaseSurfaceDC(dc));
    DeleteObject(brush);
}

TEST(SurfaceTest, VisibleRegionExcludesCoveredParts) {
    auto surface = std::make_shared<Surface>(10, 10);
    HDC dc = CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 10, 10});
    HRGN visible = CreateRectRgn(0, 0, 10, 10), child = CreateRectRgn(2, 2, 5, 5);
    // The visible part is the whole square minus the child's (2,2)-(5,5), so (3,3) is excluded and
    // (6,6) is not.
    CombineRgn(visible, visible, child, RGN_DIFF);
    SetSurfaceDCVisibleRegion(dc, visible);
    DeleteObject(visible);  // the DC keeps its own copy
    RECT all{0, 0, 10, 10};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(surface->Pixel(3, 3), 0u) << "the child's pixels stay untouched";
    EXPECT_EQ(surface->Pixel(6, 6), PixelFromColor(RGB(255, 255, 255)));
    ReleaseSurfaceDC(dc);
    DeleteObject(child);
}

}  // namespace
}  // namespace corvale::gdi

namespace corvale::gdi {
namespace {

TEST(SurfaceTest, ClipRegionsOfASurfaceDcAreInItsDeviceUnits) {
    auto surface = std::make_shared<Surface>(30, 30);
    HDC dc = CreateSurfaceDC(surface, POINT{10, 10}, RECT{10, 10, 30, 30});
    HRGN rgn = CreateRectRgn(0, 0, 5, 5);
    // The region (0,0)-(5,5) is taken in the DC's device units, so it lands on surface pixels
    // (10,10)-(15,15), and (15,15) and (4,4) stay 0.
    EXPECT_EQ(SelectClipRgn(dc, rgn), SIMPLEREGION);
    RECT all{0, 0, 30, 30};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(surface->Pixel(10, 10), PixelFromColor(RGB(255, 255, 255)));
    EXPECT_EQ(surface->Pixel(14, 14), PixelFromColor(RGB(255, 255, 255)));
    EXPECT_EQ(surface->Pixel(15, 15), 0u);
    EXPECT_EQ(surface->Pixel(4, 4), 0u);
    // After shrinking to 12x12, only surface columns 10 and 11 remain under the DC. That gives a
    // clip box right edge of 12 - 10 = 2 in device units, while the selected region would still
    // allow 5.
    surface->Resize(12, 12);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 2) << "a smaller surface narrows what the DC may touch";
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Surface (11,11) is device (1,1), which lies inside both the narrowed clip and the selected
    // region.
    EXPECT_EQ(surface->Pixel(11, 11), PixelFromColor(RGB(0, 0, 0)));
    DeleteObject(rgn);
    ReleaseSurfaceDC(dc);
}

}  // namespace
}  // namespace corvale::gdi
