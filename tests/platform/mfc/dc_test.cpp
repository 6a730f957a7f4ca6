// The drag frame a DC draws: a border of the given size inverted with a brush, so that
// drawing the same frame again leaves the pixels as they were, and moving it erases
// the old frame while drawing the new one.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/objects.h"
#include "platform/mfc/api.h"

namespace {

// The offscreen bitmap is kWidth by kHeight pixels; every test rectangle is measured against this
// size, and one case reaches past its top-left corner.
constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr COLORREF kPaper = RGB(255, 255, 255);

// Each test draws into a memory DC holding a fresh bitmap painted with kPaper, so any pixel that
// is not kPaper was touched by a drag frame.
class DragRectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen DC serves only as the model: the memory DC and the bitmap take their pixel
        // format from it.
        CWindowDC screen(nullptr);
        ASSERT_TRUE(m_dc.CreateCompatibleDC(&screen));
        ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&screen, kWidth, kHeight));
        // The DC's first bitmap is kept so TearDown can select it back, leaving m_bitmap no longer
        // selected when the members are destroyed.
        m_old = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, kWidth, kHeight, kPaper);
    }
    void TearDown() override { m_dc.SelectObject(m_old); }

    // Takes a row-major snapshot of every pixel, compared whole to tell whether a draw changed or
    // restored anything.
    std::vector<COLORREF> Pixels() {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(m_dc.GetPixel(x, y));
        return pixels;
    }
    // How many pixels of the ring `inset` pixels inside the rectangle are not paper.
    int ChangedOnRing(CRect rect, int inset) {
        rect.DeflateRect(inset, inset);
        int changed = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                bool onRing = x == rect.left || x == rect.right - 1 || y == rect.top || y == rect.bottom - 1;
                changed += onRing && m_dc.GetPixel(x, y) != kPaper;
            }
        return changed;
    }
    // Counts the pixels on the one-pixel ring of the deflated rectangle, with each corner counted
    // once: for (5,5,25,20) that is 2*20 + 2*15 - 4 = 66 at inset 0 and 2*18 + 2*13 - 4 = 58 at
    // inset 1.
    static int RingLength(CRect rect, int inset) {
        rect.DeflateRect(inset, inset);
        return 2 * rect.Width() + 2 * rect.Height() - 4;
    }
    // The white stock brush: inverting white paper with it gives black, and inverting again gives
    // white back.
    CBrush* Invert() { return CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))); }

    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
};

TEST_F(DragRectTest, HalftoneFrameOfTwoPixelsIsTwoDottedRings) {
    CRect rect(5, 5, 25, 20);
    // No brush is passed; the test expects about every other pixel on each of the two rings, and a
    // tolerance of 2 lets a ring of 66 or 58 hold a pixel more or fewer than half.
    m_dc.DrawDragRect(&rect, CSize(2, 2), nullptr, CSize(0, 0));
    for (int inset : {0, 1}) {
        int changed = ChangedOnRing(rect, inset);
        EXPECT_NEAR(changed * 2, RingLength(rect, inset), 2) << "ring " << inset << " is not every other pixel";
    }
    // Rings at inset 2 and one pixel outside must stay paper, so the frame is exactly two pixels
    // thick.
    EXPECT_EQ(ChangedOnRing(rect, 2), 0) << "the inside was drawn on";
    EXPECT_EQ(ChangedOnRing(CRect(4, 4, 26, 21), 0), 0) << "the outside was drawn on";
}

TEST_F(DragRectTest, DrawingTheSameFrameTwiceRestoresThePixels) {
    const std::vector<COLORREF> before = Pixels();
    struct Case {
        CRect rect;
        CSize size;
        bool invert;
    };
    const Case cases[] = {
        {CRect(5, 5, 25, 20), CSize(1, 1), true},   {CRect(5, 5, 25, 20), CSize(3, 3), false},
        {CRect(0, 0, 40, 30), CSize(4, 2), false},  {CRect(10, 10, 13, 12), CSize(3, 3), true},
        {CRect(-5, -5, 10, 10), CSize(2, 2), true},
    };
    for (const Case& c : cases) {
        // Some cases use the inverting brush and the rest the default: a thin and a thick border,
        // a frame filling the bitmap with unequal sides, a border wider than its rectangle, and
        // one hanging off the top-left edge.
        CBrush* pBrush = c.invert ? Invert() : nullptr;
        m_dc.DrawDragRect(&c.rect, c.size, nullptr, CSize(0, 0), pBrush);
        EXPECT_NE(Pixels(), before) << "nothing drawn for " << c.rect.left << "," << c.rect.top;
        // Erasing passes the same rectangle as the last one, with no new one and the same size and
        // brush, so the second inversion cancels the first.
        m_dc.DrawDragRect(nullptr, CSize(0, 0), &c.rect, c.size, nullptr, pBrush);
        EXPECT_EQ(Pixels(), before) << "the frame at " << c.rect.left << "," << c.rect.top << " was not erased";
    }
}

TEST_F(DragRectTest, BorderWiderThanTheRectangleFillsItOnce) {
    CRect rect(10, 10, 16, 14);
    // The 6 by 4 rectangle is narrower than twice the 3-pixel border, so opposite bands overlap;
    // every pixel must still end black, which means it was inverted exactly once.
    m_dc.DrawDragRect(&rect, CSize(3, 3), nullptr, CSize(0, 0), Invert());
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            EXPECT_EQ(m_dc.GetPixel(x, y), RGB(0, 0, 0)) << "pixel " << x << "," << y << " inverted twice or never";
}

TEST_F(DragRectTest, MovingTheFrameErasesTheOldOne) {
    CRect first(5, 5, 25, 20), second(8, 7, 30, 24);
    m_dc.DrawDragRect(&first, CSize(2, 2), nullptr, CSize(0, 0), Invert());
    // One call moves the frame: the old two-pixel frame is inverted away with Invert() and the new
    // one-pixel frame is drawn with the default brush.
    m_dc.DrawDragRect(&second, CSize(1, 1), &first, CSize(2, 2), nullptr, Invert());
    const std::vector<COLORREF> moved = Pixels();

    // Repaints the paper and draws only the second frame the same way; the moved result must match
    // it pixel for pixel.
    m_dc.FillSolidRect(0, 0, kWidth, kHeight, kPaper);
    m_dc.DrawDragRect(&second, CSize(1, 1), nullptr, CSize(0, 0));
    EXPECT_EQ(moved, Pixels()) << "the moved frame differs from the frame drawn alone";
}

}  // namespace
