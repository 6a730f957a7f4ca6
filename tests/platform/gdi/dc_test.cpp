/*
 * Checks the drawing-context layer: display device capabilities, the SaveDC/RestoreDC stack, the
 * rules for selecting and deleting objects, mapping modes between logical and device points, clip
 * regions, and GetPixel bounds. Most tests draw into a MemoryCanvas and read the result back with
 * InkBox, Count or At, which read the bitmap itself, so the DC's clip and mapping do not affect
 * what they report. SetScreenSize changes the screen size everyone sees, so the capabilities test
 * puts it back to 1280x1024 when done.
 */
#include "platform/gdi/dc.h"

#include <gtest/gtest.h>

#include "tests/platform/gdi/canvas_fixture.h"

namespace corvale::gdi {
namespace {

using testing::MemoryCanvas;
using testing::RectText;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(DcTest, DeviceCapsDescribeATrueColourScreenAt96Dpi) {
    SetScreenSize(1280, 1024);
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 0);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0) << "no palette device";
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1280);
    // The screen size is read at query time, so a DC created earlier reports the new height.
    SetScreenSize(1920, 1080);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1080) << "the window system's screen size is reported";
    SetScreenSize(1280, 1024);
    // MulDiv(-16, 72, 96) = -1152 / 96 = -12, the usual conversion from pixel height to point
    // size.
    EXPECT_EQ(MulDiv(-16, 72, GetDeviceCaps(dc, LOGPIXELSY)), -12) << "-16 pixels are 12 points";
    DeleteDC(dc);
}

TEST(DcTest, SaveAndRestoreBringBackStateAndObjects) {
    MemoryCanvas canvas(4, 4);
    HDC dc = canvas.dc();
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    // A fresh DC saves at level 1 and the next save is 2. Restoring -1 pops only level 2, which
    // undoes the background mode but keeps the text colour. Restoring level 1 brings back the
    // defaults from before the pen, colour and mapping were changed.
    int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    SelectObject(dc, red);
    SetTextColor(dc, RGB(1, 2, 3));
    SetMapMode(dc, MM_LOMETRIC);
    EXPECT_EQ(SaveDC(dc), 2);
    SetBkMode(dc, TRANSPARENT);
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_TRUE(RestoreDC(dc, level));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    // Restoring a level uses it up, so asking for level 1 again fails.
    EXPECT_FALSE(RestoreDC(dc, 1)) << "the level is gone once restored";
    EXPECT_TRUE(DeleteObject(red)) << "the pen is no longer selected";
}

TEST(DcTest, SelectObjectReturnsThePreviousObjectAndDeleteRefusesSelectedOnes) {
    MemoryCanvas canvas(2, 2);
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    HGDIOBJ previous = SelectObject(canvas.dc(), brush);
    // A fresh memory DC starts with WHITE_BRUSH selected.
    EXPECT_EQ(previous, GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(brush)) << "a selected brush stays alive";
    EXPECT_EQ(SelectObject(canvas.dc(), previous), brush);
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(GetObjectType(brush), 0u) << "the handle is dead";
    // DeleteObject on a stock object reports success, but the object is still there afterwards.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))) << "stock objects ignore deletion";
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));
}

TEST(DcTest, ABitmapIsSelectedIntoOneDcAtATime) {
    MemoryCanvas canvas(2, 2);
    HDC other = CreateCompatibleDC(canvas.dc());
    // The canvas DC already holds the bitmap, so selecting it into a second DC fails and returns
    // null. Deletion is refused because the canvas still holds it.
    EXPECT_EQ(SelectObject(other, canvas.bitmap()), nullptr);
    EXPECT_FALSE(DeleteObject(canvas.bitmap()));
    DeleteDC(other);
}

// One mapping setup, with a logical point and the device point it must map to.
struct MappingCase {
    const char* name;
    int mode;
    SIZE windowExt;
    SIZE viewportExt;
    POINT windowOrg;
    POINT viewportOrg;
    POINT logical;
    POINT device;
};

TEST(DcTest, MappingModesConvertLogicalToDevicePoints) {
    // Worked values: device = (logical - window origin) * viewport extent / window extent +
    // viewport origin. With the window origin, 15 - 10 = 5 and 25 - 20 = 5. Anisotropic 10 * 200 /
    // 100 = 20 and 10 * 50 / 100 = 5. The flip gives -10 + 100 = 90. For MM_LOENGLISH, 100 units
    // make one 96-pixel inch, and y grows upwards, so -100 maps to 96. For MM_TWIPS, 1440 maps to
    // 96 and -720 to 48.
    const MappingCase cases[] = {
        {"text with window origin", MM_TEXT, {1, 1}, {1, 1}, {10, 20}, {0, 0}, {15, 25}, {5, 5}},
        {"text with viewport origin", MM_TEXT, {1, 1}, {1, 1}, {0, 0}, {3, 4}, {1, 1}, {4, 5}},
        {"anisotropic doubles x, halves y", MM_ANISOTROPIC, {100, 100}, {200, 50}, {0, 0}, {0, 0}, {10, 10}, {20, 5}},
        {"anisotropic flips y", MM_ANISOTROPIC, {1, 1}, {1, -1}, {0, 0}, {0, 100}, {5, 10}, {5, 90}},
        {"lo-english: 100 units an inch", MM_LOENGLISH, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, -100}, {96, 96}},
        {"twips: 1440 units an inch", MM_TWIPS, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1440, -720}, {96, 48}},
    };
    for (const MappingCase& c : cases) {
        MemoryCanvas canvas(2, 2);
        HDC dc = canvas.dc();
        SetMapMode(dc, c.mode);
        // Extents are set only for MM_ANISOTROPIC; the other modes fix their own scale, so the
        // zero extents in those cases are never used.
        if (c.mode == MM_ANISOTROPIC) {
            SetWindowExtEx(dc, c.windowExt.cx, c.windowExt.cy, nullptr);
            SetViewportExtEx(dc, c.viewportExt.cx, c.viewportExt.cy, nullptr);
        }
        SetWindowOrgEx(dc, c.windowOrg.x, c.windowOrg.y, nullptr);
        SetViewportOrgEx(dc, c.viewportOrg.x, c.viewportOrg.y, nullptr);
        POINT p = c.logical;
        LPtoDP(dc, &p, 1);
        EXPECT_EQ(p.x, c.device.x) << c.name;
        EXPECT_EQ(p.y, c.device.y) << c.name;
        // Mapping the device point back must give the logical point again.
        DPtoLP(dc, &p, 1);
        EXPECT_EQ(p.x, c.logical.x) << c.name << " (back)";
        EXPECT_EQ(p.y, c.logical.y) << c.name << " (back)";
    }
}

TEST(DcTest, DrawingFollowsTheMapping) {
    MemoryCanvas canvas(20, 20);
    SetMapMode(canvas.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(canvas.dc(), 1, 1, nullptr);
    SetViewportExtEx(canvas.dc(), 2, 2, nullptr);
    SetWindowOrgEx(canvas.dc(), 1, 1, nullptr);
    // With window origin 1,1 and a scale of 2, the rectangle 1..5 by 1..4 covers device (1-1)*2 =
    // 0 to (5-1)*2 = 8 across and 0 to (4-1)*2 = 6 down.
    RECT r{1, 1, 5, 4};
    FillRect(canvas.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(RectText(canvas.InkBox(kWhite)), RectText({0, 0, 8, 6}));
}

TEST(DcTest, ClipRectanglesLimitDrawing) {
    MemoryCanvas canvas(10, 10);
    HDC dc = canvas.dc();
    // Intersecting gives one rectangle. Cutting a hole out of it makes the region complex, while
    // the clip box stays the outer 2..8 bounds.
    EXPECT_EQ(IntersectClipRect(dc, 2, 2, 8, 8), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(dc, 4, 4, 6, 6), COMPLEXREGION);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(RectText(box), RectText({2, 2, 8, 8}));
    RECT all{0, 0, 10, 10};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The 6x6 clipped area holds 36 pixels, less the 2x2 hole, so 32 turn black.
    EXPECT_EQ(canvas.Count(kBlack), 36 - 4);
    EXPECT_EQ(canvas.At(5, 5), kWhite);
    EXPECT_EQ(canvas.At(1, 1), kWhite);
    RECT excluded{4, 4, 6, 6};
    EXPECT_FALSE(RectVisible(dc, &excluded));
    EXPECT_TRUE(PtVisible(dc, 2, 2));
    // Selecting a null region removes the clip altogether.
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    GetClipBox(dc, &box);
    EXPECT_EQ(RectText(box), RectText(all)) << "removing the clip region opens the whole bitmap";
}

TEST(DcTest, SelectClipRgnCopiesTheRegionInDeviceUnits) {
    MemoryCanvas canvas(10, 10);
    HDC dc = canvas.dc();
    HRGN rgn = CreateRectRgn(0, 0, 3, 3);
    SelectClipRgn(dc, rgn);
    // The DC keeps its own copy of the region, so the 3x3 clip stays.
    SetRectRgn(rgn, 0, 0, 10, 10);  // later changes do not reach the DC
    // The clip stays at device 0..3. With window origin 5,5 those pixels are logical 5..8.
    SetWindowOrgEx(dc, 5, 5, nullptr);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(RectText(box), RectText({5, 5, 8, 8})) << "the clip box is in logical units";
    DeleteObject(rgn);
}

TEST(DcTest, GetPixelOutsideTheBitmapIsInvalid) {
    MemoryCanvas canvas(3, 3);
    // Valid x runs from 0 to 2 on a 3-pixel-wide bitmap, so x = 3 is outside.
    EXPECT_EQ(GetPixel(canvas.dc(), 3, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc(), 2, 2), kWhite);
}

}  // namespace
}  // namespace corvale::gdi
