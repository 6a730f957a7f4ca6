/*
 * Tests the RECT calls and the CRect, CPoint and CSize classes of geometry.h against Windows
 * rules. Rectangles are half-open, so the right and bottom edges lie outside. Rectangles with zero
 * or inverted size count as empty. Failed calls write a zero rectangle. Text renders rectangles
 * for failure messages, and Same compares them through EqualRect.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/geometry.h"

namespace {

// Renders {5,5,10,10} as "(5,5)-(10,10)".
std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Compares all four edges, so two empty rectangles at different places are not the same.
bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// The edge cases follow from the half-open rule: rectangles sharing the edge x=10 do not
// intersect. An empty or inverted rectangle intersects nothing and is left out of a union;
// {50,50,50,60} has zero width. A failed intersection must write {0,0,0,0}.
TEST(RectCalls, IntersectUnionAndSubtract) {
    struct Case {
        const char* what;
        RECT a, b;
        BOOL intersects;
        RECT intersection;
        RECT unionRect;
    };
    const Case cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {"touching edges do not overlap", {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}},
        {"apart", {0, 0, 1, 1}, {5, 5, 6, 6}, FALSE, {0, 0, 0, 0}, {0, 0, 6, 6}},
        {"one inside", {0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}, {0, 0, 10, 10}},
        {"empty second is ignored by union", {1, 2, 3, 4}, {50, 50, 50, 60}, FALSE, {0, 0, 0, 0}, {1, 2, 3, 4}},
        {"inverted first", {10, 10, 0, 0}, {0, 0, 5, 5}, FALSE, {0, 0, 0, 0}, {0, 0, 5, 5}},
    };
    for (const Case& c : cases) {
        // Seeding out with 9s makes a call that leaves it untouched fail, since every expected
        // intersection differs from {9,9,9,9}.
        RECT out{9, 9, 9, 9};
        EXPECT_EQ(c.intersects, IntersectRect(&out, &c.a, &c.b)) << c.what;
        EXPECT_TRUE(Same(c.intersection, out)) << c.what << ": intersection was " << Text(out);
        UnionRect(&out, &c.a, &c.b);
        EXPECT_TRUE(Same(c.unionRect, out)) << c.what << ": union was " << Text(out);
    }
    // The destination is also the first source here, so the call must read its inputs before it
    // writes.
    RECT self{0, 0, 10, 10};
    RECT other{5, 5, 20, 20};
    IntersectRect(&self, &self, &other);
    EXPECT_TRUE(Same(RECT{5, 5, 10, 10}, self)) << "the destination may be a source";
}

// a minus b stays a only trimmed when b spans a full band across a. For the top band, b covers x
// from -1 to 11 and y up to 4, so the top moves to 4. A hole or no overlap leaves a whole and
// still returns TRUE. Full cover or an empty a returns FALSE with a zero rectangle.
TEST(RectCalls, SubtractKeepsWhatIsStillARectangle) {
    struct Case {
        const char* what;
        RECT a, b;
        BOOL result;
        RECT expected;
    };
    const Case cases[] = {
        {"top band", {0, 0, 10, 10}, {-1, -1, 11, 4}, TRUE, {0, 4, 10, 10}},
        {"bottom band", {0, 0, 10, 10}, {0, 6, 10, 12}, TRUE, {0, 0, 10, 6}},
        {"left band", {0, 0, 10, 10}, {-5, 0, 3, 10}, TRUE, {3, 0, 10, 10}},
        {"right band", {0, 0, 10, 10}, {7, -2, 10, 10}, TRUE, {0, 0, 7, 10}},
        {"hole in the middle", {0, 0, 10, 10}, {2, 2, 4, 4}, TRUE, {0, 0, 10, 10}},
        {"no overlap", {0, 0, 10, 10}, {20, 20, 30, 30}, TRUE, {0, 0, 10, 10}},
        {"covered", {0, 0, 10, 10}, {-1, -1, 11, 11}, FALSE, {0, 0, 0, 0}},
        {"empty first", {0, 0, 0, 10}, {0, 0, 1, 1}, FALSE, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // out starts uninitialized, so every case relies on SubtractRect writing all four edges.
        RECT out;
        EXPECT_EQ(c.result, SubtractRect(&out, &c.a, &c.b)) << c.what;
        EXPECT_TRUE(Same(c.expected, out)) << c.what << ": was " << Text(out);
    }
}

// InflateRect by (2,1) moves each side outward: {0,0,10,5} becomes {-2,-1,12,6}. Offsetting by
// (2,1) then gives {0,0,14,7}. A null rectangle counts as empty, and SetRect on null fails.
TEST(RectCalls, PointsAndEmptiness) {
    RECT r{0, 0, 10, 5};
    EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
    EXPECT_TRUE(PtInRect(&r, POINT{9, 4}));
    EXPECT_FALSE(PtInRect(&r, POINT{10, 4})) << "the right edge is outside";
    EXPECT_FALSE(PtInRect(&r, POINT{9, 5})) << "the bottom edge is outside";
    EXPECT_FALSE(IsRectEmpty(&r));
    RECT flat{0, 0, 10, 0};
    EXPECT_TRUE(IsRectEmpty(&flat));
    EXPECT_TRUE(IsRectEmpty(nullptr));
    EXPECT_FALSE(SetRect(nullptr, 1, 2, 3, 4));
    InflateRect(&r, 2, 1);
    EXPECT_TRUE(Same(RECT{-2, -1, 12, 6}, r));
    OffsetRect(&r, 2, 1);
    EXPECT_TRUE(Same(RECT{0, 0, 14, 7}, r));
}

// CenterPoint averages the edges: (10+110)/2 = 60 and (20+70)/2 = 45. TopLeft and BottomRight
// return references, so assigning or offsetting them moves the rectangle's edges.
// DeflateRect(1,2,3,4) on {0,0,100,50} gives {1,2,97,46}.
TEST(CRectClass, MembersAndOperators) {
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(100, r.Width());
    EXPECT_EQ(50, r.Height());
    EXPECT_EQ(CSize(100, 50), r.Size());
    EXPECT_EQ(CPoint(60, 45), r.CenterPoint());
    r.TopLeft() = CPoint(0, 0);
    EXPECT_EQ(CRect(0, 0, 110, 70), r) << "TopLeft refers to the rectangle's own edges";
    r.BottomRight().Offset(-10, -20);
    EXPECT_EQ(CRect(0, 0, 100, 50), r);

    CRect d(r);
    d.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(CRect(1, 2, 97, 46), d);
    d.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, d);
    d.DeflateRect(CSize(5, 5));
    EXPECT_EQ(CRect(5, 5, 95, 45), d);

    // An inverted rectangle is empty but not null; null needs all four edges zero. NormalizeRect
    // swaps the edges into order.
    CRect n(10, 10, 0, 0);
    EXPECT_TRUE(n.IsRectEmpty());
    EXPECT_FALSE(n.IsRectNull());
    n.NormalizeRect();
    EXPECT_EQ(CRect(0, 0, 10, 10), n);
    n.SetRectEmpty();
    EXPECT_TRUE(n.IsRectNull());

    EXPECT_EQ(CRect(5, 5, 10, 10), CRect(0, 0, 10, 10) & CRect(5, 5, 15, 15));
    EXPECT_EQ(CRect(0, 0, 15, 15), CRect(0, 0, 10, 10) | CRect(5, 5, 15, 15));
    EXPECT_EQ(CRect(1, 1, 11, 11), CRect(0, 0, 10, 10) + CPoint(1, 1));
    EXPECT_EQ(CRect(-1, -2, 9, 8), CRect(0, 0, 10, 10) - CSize(1, 2));
    // MoveToXY keeps the size. Adding CPoint(1,1) and then subtracting CSize(1,1) cancel out.
    CRect m(0, 0, 10, 10);
    m.MoveToXY(5, 6);
    EXPECT_EQ(CRect(5, 6, 15, 16), m);
    m += CPoint(1, 1);
    m -= CSize(1, 1);
    EXPECT_EQ(CRect(5, 6, 15, 16), m);
    EXPECT_TRUE(m.PtInRect(CPoint(5, 6)));
    EXPECT_FALSE(m.PtInRect(CPoint(15, 6)));
    EXPECT_EQ(CRect(0, 0, 3, 4), CRect(CPoint(0, 0), CSize(3, 4)));
    LPCRECT asPointer = m;
    EXPECT_EQ(5, asPointer->left);
}

// Subtracting two points yields a CSize.
TEST(CPointAndCSize, Arithmetic) {
    CPoint p(3, 4);
    EXPECT_EQ(CPoint(4, 6), p + CSize(1, 2));
    EXPECT_EQ(CSize(2, 2), p - CPoint(1, 2));
    EXPECT_EQ(CPoint(-3, -4), -p);
    p += CSize(1, 1);
    p -= CPoint(2, 2);
    EXPECT_EQ(CPoint(2, 3), p);
    // MAKELPARAM stores -2 as the word 0xFFFE. CPoint must sign-extend each word to read back -2
    // rather than 65534.
    EXPECT_EQ(CPoint(-2, 7), CPoint(MAKELPARAM(-2, 7))) << "packed coordinates are signed words";
    EXPECT_EQ(CSize(5, 7), CSize(2, 3) + CSize(3, 4));
    EXPECT_EQ(CSize(-1, -1), -CSize(1, 1));
    EXPECT_TRUE(CSize(1, 2) != CSize(2, 1));
}

// Equality reads the same whichever side is the class and whichever the plain structure.
TEST(CPointCSizeAndCRect, EqualityIsSymmetricAcrossClassAndStructure) {
    const CPoint p(1, 2), q(1, 2), other(2, 1);
    const POINT plain{1, 2};
    EXPECT_TRUE(p == q);
    EXPECT_FALSE(p != q);
    EXPECT_TRUE(p != other);
    EXPECT_TRUE(p == plain);
    EXPECT_TRUE(plain == p);
    EXPECT_TRUE(plain != other);

    const CSize s(3, 4), t(3, 4), wide(4, 3);
    const SIZE plainSize{3, 4};
    EXPECT_TRUE(s == t);
    EXPECT_TRUE(s != wide);
    EXPECT_TRUE(plainSize == s);
    EXPECT_TRUE(wide != plainSize);

    const CRect r(1, 2, 3, 4), same(1, 2, 3, 4), moved(2, 2, 4, 4);
    const RECT plainRect{1, 2, 3, 4};
    EXPECT_TRUE(r == same);
    EXPECT_FALSE(r != same);
    EXPECT_TRUE(r != moved);
    EXPECT_TRUE(plainRect == r);
    EXPECT_TRUE(moved != plainRect);
    // Two empty rectangles at different places are still different rectangles.
    EXPECT_TRUE(CRect(0, 0, 0, 0) != CRect(5, 5, 5, 5));
}

}  // namespace
