/*
 * Checks the region functions of the GDI layer: combining two rectangles in each mode, hit-testing
 * points and rectangles, moving and replacing a region, elliptic, round-rectangle and polygon
 * shapes, and round-tripping region data through a byte buffer. Each test makes its regions with
 * the Create functions, checks the returned kind, the bounding box, the area or point membership,
 * and then frees every handle with DeleteObject. Area reads a region's rectangles through
 * RegionOf, so it depends on the region keeping its shape as a list of rectangles.
 */
#include "platform/gdi/region.h"

#include <gtest/gtest.h>

#include "platform/gdi/objects.h"
#include "tests/platform/gdi/canvas_fixture.h"

namespace corvale::gdi {
namespace {

using testing::RectText;

// One row of the combine table: the mode passed to CombineRgn, the kind it must return, the
// bounding box and summed area the result must have, and a name that labels any failure.
struct CombineCase {
    const char* name;
    int mode;
    int expectedKind;
    RECT expectedBox;
    int expectedArea;
};

// Sums width times height over the region's rectangles. The result is the covered area only while
// those rectangles do not overlap, so an "or" area of 175 (100 + 100 - 25) also shows that the
// shared square is stored once.
int Area(HRGN rgn) {
    const Region* region = RegionOf(rgn);
    int area = 0;
    for (const RECT& r : region->Rects()) area += (r.right - r.left) * (r.bottom - r.top);
    return area;
}

// Two overlapping 10x10 squares: (0,0)-(10,10) and (5,5)-(15,15).
TEST(RegionTest, CombineModesGiveTheSetOperationOfEachMode) {
    // The squares share (5,5)-(10,10), 25 pixels. So xor is 175 - 25 = 150, and diff is 100 - 25 =
    // 75. Diff keeps the box (0,0)-(10,10) because the L shape left of a still reaches all four of
    // a's edges.
    const CombineCase cases[] = {
        {"and", RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, 25},
        {"or", RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, 175},
        {"xor", RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, 150},
        {"diff", RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, 75},
        {"copy", RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, 100},
    };
    for (const CombineCase& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 10, 10);
        HRGN b = CreateRectRgn(5, 5, 15, 15);
        // The destination starts as an empty region; CombineRgn overwrites it with the result, so
        // any valid handle can serve.
        HRGN out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.expectedKind) << c.name;
        RECT box;
        GetRgnBox(out, &box);
        EXPECT_EQ(RectText(box), RectText(c.expectedBox)) << c.name;
        EXPECT_EQ(Area(out), c.expectedArea) << c.name;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
}

TEST(RegionTest, DisjointIntersectionIsANullRegion) {
    // The squares share only the line x = 5, and right edges are exclusive, so they have no pixel
    // in common. Their union, (0,0)-(10,5), is a single rectangle.
    HRGN a = CreateRectRgn(0, 0, 5, 5), b = CreateRectRgn(5, 0, 10, 5), out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), NULLREGION);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), SIMPLEREGION) << "touching rectangles merge into one";
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(out);
}

TEST(RegionTest, PointsOnTheRightAndBottomEdgesAreOutside) {
    HRGN rgn = CreateRectRgn(10, 20, 30, 40);
    // (10,20) is the top-left pixel, and (29,39) is the last pixel inside. (30,39) and (29,40) lie
    // on the exclusive right and bottom edges.
    EXPECT_TRUE(PtInRegion(rgn, 10, 20));
    EXPECT_TRUE(PtInRegion(rgn, 29, 39));
    EXPECT_FALSE(PtInRegion(rgn, 30, 39));
    EXPECT_FALSE(PtInRegion(rgn, 29, 40));
    // RectInRegion asks for any overlap: inside shares only the pixel (29,39) with the region,
    // while outside starts exactly at the exclusive corner (30,40).
    RECT inside{29, 39, 35, 45}, outside{30, 40, 35, 45};
    EXPECT_TRUE(RectInRegion(rgn, &inside));
    EXPECT_FALSE(RectInRegion(rgn, &outside));
    DeleteObject(rgn);
}

TEST(RegionTest, OffsetMovesTheBoxAndSetRectRgnReplacesIt) {
    HRGN rgn = CreateRectRgn(0, 0, 4, 4);
    // An offset of (3,-2) turns (0,0)-(4,4) into (3,-2)-(7,2); negative coordinates are kept as
    // they are.
    EXPECT_EQ(OffsetRgn(rgn, 3, -2), SIMPLEREGION);
    RECT box;
    GetRgnBox(rgn, &box);
    EXPECT_EQ(RectText(box), RectText({3, -2, 7, 2}));
    // The corners are passed reversed, as (9,9) then (1,1).
    SetRectRgn(rgn, 9, 9, 1, 1);
    GetRgnBox(rgn, &box);
    EXPECT_EQ(RectText(box), RectText({1, 1, 9, 9})) << "SetRectRgn orders its corners";
    DeleteObject(rgn);
}

TEST(RegionTest, EllipticRegionTouchesItsBoxAtTheMiddleOfEachSide) {
    // The odd size 21 x 11 gives a middle column x = 10 and a middle row y = 5. The last pixels
    // inside the box are x = 20 and y = 10.
    HRGN rgn = CreateEllipticRgn(0, 0, 21, 11);
    RECT box;
    GetRgnBox(rgn, &box);
    EXPECT_EQ(RectText(box), RectText({0, 0, 21, 11}));
    EXPECT_TRUE(PtInRegion(rgn, 0, 5));
    EXPECT_TRUE(PtInRegion(rgn, 20, 5));
    EXPECT_TRUE(PtInRegion(rgn, 10, 0));
    EXPECT_TRUE(PtInRegion(rgn, 10, 10));
    EXPECT_FALSE(PtInRegion(rgn, 0, 0)) << "corners are outside the ellipse";
    EXPECT_FALSE(PtInRegion(rgn, 20, 10));
    DeleteObject(rgn);
}

TEST(RegionTest, RoundRectRegionCutsOnlyTheCorners) {
    // Each corner is cut by an ellipse 6 pixels across. (3,3) is the centre of the top-left corner
    // ellipse, so it stays inside, while (0,0) and (19,19) fall outside the curve.
    HRGN rgn = CreateRoundRectRgn(0, 0, 20, 20, 6, 6);
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    EXPECT_FALSE(PtInRegion(rgn, 19, 19));
    EXPECT_TRUE(PtInRegion(rgn, 0, 10));
    EXPECT_TRUE(PtInRegion(rgn, 10, 0));
    EXPECT_TRUE(PtInRegion(rgn, 3, 3));
    DeleteObject(rgn);
}

TEST(RegionTest, PolygonRegionFollowsTheFillMode) {
    // A five-pointed star: its centre is outside with ALTERNATE, inside with WINDING.
    const POINT star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    // The star's lines cross twice around its central pentagon. The even-odd rule of ALTERNATE
    // leaves that pentagon unfilled, while WINDING fills it. (50,10) lies in the top point, which
    // both rules fill.
    HRGN alternate = CreatePolygonRgn(star, 5, ALTERNATE);
    HRGN winding = CreatePolygonRgn(star, 5, WINDING);
    EXPECT_FALSE(PtInRegion(alternate, 50, 50));
    EXPECT_TRUE(PtInRegion(winding, 50, 50));
    EXPECT_TRUE(PtInRegion(alternate, 50, 10));
    DeleteObject(alternate);
    DeleteObject(winding);

    const POINT triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    // The hypotenuse runs along x + y = 10. (1,1) is well inside it, and (8,8) lies beyond it,
    // although it is still inside the box.
    HRGN tri = CreatePolygonRgn(triangle, 3, ALTERNATE);
    RECT box;
    GetRgnBox(tri, &box);
    EXPECT_EQ(RectText(box), RectText({0, 0, 10, 10}));
    EXPECT_TRUE(PtInRegion(tri, 1, 1));
    EXPECT_FALSE(PtInRegion(tri, 8, 8));
    DeleteObject(tri);
}

TEST(RegionTest, RegionDataRoundTrips) {
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(20, 5, 30, 15), both = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(both, a, b, RGN_OR);
    // A zero size with a null buffer only asks how many bytes the data needs.
    DWORD size = GetRegionData(both, 0, nullptr);
    // The union has three bands. Rows 0-5 hold only a, rows 5-10 hold a piece of a and a piece of
    // b, and rows 10-15 hold only b. That makes 1 + 2 + 1 = 4 rectangles after the header.
    ASSERT_EQ(size, kRgnDataHeaderSize + 4 * sizeof(RECT)) << "three bands: two single rectangles and one shared band";
    std::vector<char> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    EXPECT_EQ(GetRegionData(both, size, data), size);
    EXPECT_EQ(data->rdh.iType, static_cast<DWORD>(RDH_RECTANGLES));
    HRGN copy = ExtCreateRegion(nullptr, size, data);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(EqualRgn(copy, both));
    // A size one byte short of the header plus its rectangles must make ExtCreateRegion return
    // null.
    EXPECT_EQ(ExtCreateRegion(nullptr, size - 1, data), nullptr) << "a short buffer is refused";
    for (HRGN r : {a, b, both, copy}) DeleteObject(r);
}

}  // namespace
}  // namespace corvale::gdi
