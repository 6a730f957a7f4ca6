/*
 * Checks the drag image drawn over the screen while dragging. Each test makes a one-image list
 * with SolidList and starts a drag from it. It then moves, hides, shows, locks or combines the
 * image and reads screen pixels to see where it shows. SetUp samples the screen at (5,5) before
 * any drag starts, so that color stands for the screen where no image lies. TearDown ends any drag
 * still running before it destroys the list.
 */
#include "platform/user/drag_image.h"

#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/user/compositor.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kKey = RGB(0, 255, 0);

// A list of one size x size image in `color`, its top-left 4 x 4 corner transparent.
HIMAGELIST SolidList(int size, COLORREF color) {
    // One 16 x 16 slot is enough: every drag starts from index 0, and RefusesBadImages relies on
    // index 1 not existing.
    HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 1, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(size, size, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, size, size}, corner{0, 0, 4, 4};
    HBRUSH fill = CreateSolidBrush(color), key = CreateSolidBrush(kKey);
    FillRect(dc, &all, fill);
    // The corner is painted in kKey, and ImageList_AddMasked turns that color transparent, which
    // gives ImageAt its corner check.
    FillRect(dc, &corner, key);
    DeleteObject(fill);
    DeleteObject(key);
    // The bitmap is taken out of the DC and the DC deleted before the bitmap goes to
    // ImageList_AddMasked.
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_AddMasked(list, bitmap, kKey);
    DeleteObject(bitmap);
    return list;
}

class DragImageTest : public testing::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_list = SolidList(16, kRed);
        // Read before any drag starts, so it is the screen's own color where no image lies; the
        // transparency checks compare against it.
        m_desktop = ScreenPixel(5, 5);
    }
    void TearDown() override {
        ImageList_EndDrag();
        ImageList_Destroy(m_list);
        WindowTest::TearDown();
    }
    // True when the 16 x 16 image shows with its top-left corner at (x, y).
    bool ImageAt(int x, int y, COLORREF color = kRed) {
        // The pixels at (8,8) and (15,15) must show the color. The pixel at (1,1) lies in the
        // transparent 4 x 4 corner and must not, which proves the mask is applied.
        return ScreenPixel(x + 8, y + 8) == color && ScreenPixel(x + 15, y + 15) == color &&
               ScreenPixel(x + 1, y + 1) != color;  // the transparent corner
    }
    bool Nothing(int x, int y) { return ScreenPixel(x + 8, y + 8) != kRed && ScreenPixel(x + 15, y + 15) != kRed; }

    HIMAGELIST m_list = nullptr;
    COLORREF m_desktop = 0;
};

TEST_F(DragImageTest, ImageFollowsTheDragPointAndVanishes) {
    // The hotspot (2,3) puts the image's top-left corner at the drag point minus (2,3): entering
    // at (200,150) draws it from (198,147).
    ASSERT_TRUE(ImageList_BeginDrag(m_list, 0, 2, 3));
    EXPECT_TRUE(Nothing(198, 147)) << "nothing shows before the drag enters";
    ASSERT_TRUE(ImageList_DragEnter(nullptr, 200, 150));
    EXPECT_TRUE(ImageAt(198, 147));
    // (199,148) is pixel (1,1) of the image at (198,147), inside its masked corner.
    EXPECT_EQ(ScreenPixel(199, 148), m_desktop) << "the masked corner lets the screen through";

    ASSERT_TRUE(ImageList_DragMove(300, 250));
    EXPECT_TRUE(ImageAt(298, 247));
    EXPECT_TRUE(Nothing(198, 147)) << "the old place is restored";

    ASSERT_TRUE(ImageList_DragShowNolock(FALSE));
    EXPECT_TRUE(Nothing(298, 247));
    ASSERT_TRUE(ImageList_DragShowNolock(TRUE));
    EXPECT_TRUE(ImageAt(298, 247));

    ASSERT_TRUE(ImageList_DragLeave(nullptr));
    EXPECT_TRUE(Nothing(298, 247));
    ImageList_EndDrag();
    // After ImageList_EndDrag no drag image is left, so later drag calls fail.
    EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
    EXPECT_FALSE(ImageList_DragMove(1, 1));
}

TEST_F(DragImageTest, PositionsAreRelativeToTheLockedWindow) {
    HWND lock = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 300});
    Pump();
    ASSERT_TRUE(ImageList_BeginDrag(m_list, 0, 0, 0));
    ASSERT_TRUE(ImageList_DragEnter(lock, 50, 40));
    // The window's corner is at (100,100) and the hotspot is 0, so the point (50,40) in the window
    // is screen (150,140).
    EXPECT_TRUE(ImageAt(150, 140)) << "the image is above the window";
    POINT position{}, hotspot{};
    EXPECT_EQ(ImageList_GetDragImage(&position, &hotspot) != nullptr, true);
    // ImageList_GetDragImage reports the position in the locked window's coordinates, not the
    // screen's.
    EXPECT_EQ(position.x, 50);
    EXPECT_EQ(position.y, 40);
    EXPECT_EQ(hotspot.x, 0);
    EXPECT_EQ(GetActiveWindow(), lock) << "the drag image never takes activation";
    ImageList_DragLeave(lock);
    EXPECT_TRUE(Nothing(150, 140));
}

TEST_F(DragImageTest, CursorImageJoinsTheDragImageAtTheDragPoint) {
    HIMAGELIST cursor = SolidList(16, kBlue);
    ASSERT_TRUE(ImageList_BeginDrag(m_list, 0, 8, 8));
    // The cursor image's hotspot (0,0) is put at the drag hotspot (8,8), so it covers (8,8) to
    // (23,23) of the combined image. That makes the combined image 8 + 16 = 24 pixels on each
    // side.
    ASSERT_TRUE(ImageList_SetDragCursorImage(cursor, 0, 0, 0));
    POINT hotspot{};
    HIMAGELIST combined = ImageList_GetDragImage(nullptr, &hotspot);
    ASSERT_NE(combined, nullptr);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(combined, &cx, &cy);
    EXPECT_EQ(cx, 24);
    EXPECT_EQ(cy, 24);
    EXPECT_EQ(hotspot.x, 8);
    EXPECT_EQ(hotspot.y, 8);
    // With hotspot (8,8) the dragged image covers (292,292) to (307,307), and the cursor image
    // covers (300,300) to (315,315).
    ASSERT_TRUE(ImageList_DragEnter(nullptr, 300, 300));
    EXPECT_EQ(ScreenPixel(300 + 8, 300 + 8), kBlue) << "the cursor image lies on top";
    // (298,298) is pixel (6,6) of the dragged image, outside the cursor image.
    EXPECT_EQ(ScreenPixel(300 - 2, 300 - 2), kRed) << "the dragged image around it";
    // (301,301) is the cursor's pixel (1,1), inside its masked corner, so the dragged image's
    // pixel (9,9) shows through.
    EXPECT_EQ(ScreenPixel(300 + 1, 300 + 1), kRed) << "the cursor's transparent corner shows the image below";
    // x = 314 is right of the dragged image, which ends at 307, and y = 294 is above the cursor
    // image, which starts at 300.
    EXPECT_EQ(ScreenPixel(300 + 14, 300 - 6), m_desktop) << "outside both images";
    ImageList_Destroy(cursor);
}

TEST_F(DragImageTest, RefusesBadImages) {
    EXPECT_FALSE(ImageList_BeginDrag(nullptr, 0, 0, 0));
    // The list holds a single image, so index 1 is out of range.
    EXPECT_FALSE(ImageList_BeginDrag(m_list, 1, 0, 0));
    EXPECT_FALSE(ImageList_DragEnter(nullptr, 0, 0)) << "no drag begun";
    // No drag is running here, so there is nothing to attach a cursor image to.
    EXPECT_FALSE(ImageList_SetDragCursorImage(m_list, 0, 0, 0));
    ASSERT_TRUE(ImageList_BeginDrag(m_list, 0, 0, 0));
    // A drag is running, but this handle names no window, so ImageList_DragEnter fails.
    EXPECT_FALSE(ImageList_DragEnter(reinterpret_cast<HWND>(0x1234), 0, 0));
}

}  // namespace
}  // namespace corvale::user
