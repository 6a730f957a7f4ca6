/*
 * Checks the GDI object layer: pens, brushes, palettes and regions are created, read back through
 * GetObject and GetObjectType, used on a MemoryCanvas's DC and deleted. The palette test selects
 * its palette into the DC and puts the stock palette back before deleting it. The DC-colour test
 * likewise reselects stock objects at the end. The system-colour test swaps the global colour
 * source and resets it. The last test checks that freed handle slots are reused, but only after a
 * delay.
 */
#include "platform/gdi/objects.h"

#include <gtest/gtest.h>

#include "tests/platform/gdi/canvas_fixture.h"

namespace corvale::gdi {
namespace {

using testing::MemoryCanvas;

TEST(ObjectsTest, GetObjectDescribesPensBrushesAndPalettes) {
    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    LOGPEN lp;
    // GetObject returns the number of bytes it wrote, so matching sizeof(LOGPEN) means the whole
    // structure was filled.
    ASSERT_EQ(GetObject(pen, sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));

    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(4, 5, 6));
    LOGBRUSH lb;
    ASSERT_EQ(GetObject(hatch, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
    EXPECT_EQ(GetObject(hatch, 0, nullptr), static_cast<int>(sizeof(LOGBRUSH))) << "a null buffer asks for the size";

    // LOGPALETTE holds one entry inline, so two more entries placed right after it make three
    // contiguous entries, red, green and blue, matching the count of 3 in the header.
    struct {
        LOGPALETTE header;
        PALETTEENTRY more[2];
    } palette = {{0x300, 3, {{255, 0, 0, 0}}}, {{0, 255, 0, 0}, {0, 0, 255, 0}}};
    HPALETTE hpal = CreatePalette(&palette.header);
    ASSERT_NE(hpal, nullptr);
    WORD count = 0;
    // For a palette, GetObject writes only the WORD entry count and returns 2, the bytes written.
    EXPECT_EQ(GetObject(hpal, sizeof(count), &count), 2);
    EXPECT_EQ(count, 3);
    PALETTEENTRY entries[3];
    // Starting at index 1 and asking for 5 entries, only indices 1 and 2 exist, so 2 are copied;
    // entries[1] is palette index 2, the blue entry.
    EXPECT_EQ(GetPaletteEntries(hpal, 1, 5, entries), 2u);
    EXPECT_EQ(entries[1].peBlue, 255);
    // RGB(0, 200, 10) is closest to the green entry, index 1.
    EXPECT_EQ(GetNearestPaletteIndex(hpal, RGB(0, 200, 10)), 1u);
    LOGPALETTE badVersion{0x200, 1, {{0, 0, 0, 0}}};
    EXPECT_EQ(CreatePalette(&badVersion), nullptr);

    MemoryCanvas canvas(2, 2);
    HPALETTE previous = SelectPalette(canvas.dc(), hpal, FALSE);
    EXPECT_EQ(previous, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(canvas.dc()), 0u) << "a true-colour device maps nothing";
    SelectPalette(canvas.dc(), previous, FALSE);
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(hatch), static_cast<HGDIOBJ>(hpal)})
        EXPECT_TRUE(DeleteObject(object));
}

TEST(ObjectsTest, DcBrushAndPenTakeTheirColourFromTheDc) {
    MemoryCanvas canvas(4, 4);
    // The DC brush and pen hold no colour of their own; they read the colour stored in the DC at
    // drawing time, which is set after selection here.
    SelectObject(canvas.dc(), GetStockObject(DC_BRUSH));
    SetDCBrushColor(canvas.dc(), RGB(9, 8, 7));
    PatBlt(canvas.dc(), 0, 0, 4, 4, PATCOPY);
    EXPECT_EQ(canvas.At(1, 1), RGB(9, 8, 7));
    SelectObject(canvas.dc(), GetStockObject(DC_PEN));
    SetDCPenColor(canvas.dc(), RGB(7, 8, 9));
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    // LineTo leaves out the end pixel (4,0), so an inner pixel is checked.
    LineTo(canvas.dc(), 4, 0);
    EXPECT_EQ(canvas.At(2, 0), RGB(7, 8, 9));
    // Putting the default stock pen and brush back leaves the canvas as other drawing expects it.
    SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(ObjectsTest, SystemColourBrushesFollowTheColourSource) {
    HBRUSH face = GetSysColorBrush(15);
    LOGBRUSH lb;
    GetObject(face, sizeof(lb), &lb);
    EXPECT_EQ(lb.lbColor, RGB(212, 208, 200)) << "the classic face colour until the window system says otherwise";
    // The source maps a colour index to a COLORREF, and the brush made before the swap reports the
    // new colour, so brush colours are looked up on each query rather than fixed at creation.
    SetSysColorSource([](int) -> COLORREF { return RGB(1, 1, 1); });
    GetObject(face, sizeof(lb), &lb);
    EXPECT_EQ(lb.lbColor, RGB(1, 1, 1));
    SetSysColorSource(nullptr);
    EXPECT_EQ(GetSysColorBrush(15), face) << "one brush per colour";
    EXPECT_TRUE(DeleteObject(face));
    EXPECT_EQ(GetObjectType(face), static_cast<DWORD>(OBJ_BRUSH)) << "system brushes survive deletion";
}

TEST(ObjectsTest, RegionsPaintFillAndFrame) {
    MemoryCanvas canvas(8, 8);
    HRGN rgn = CreateRectRgn(1, 1, 7, 7);
    FrameRgn(canvas.dc(), rgn, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1, 1);
    // The square covers pixels 1 to 6 each way, 36 pixels; removing the inner 4x4 leaves 36 - 16 =
    // 20.
    EXPECT_EQ(canvas.Count(RGB(0, 0, 0)), 20) << "the one-pixel ring of a 6x6 square";
    EXPECT_EQ(canvas.At(3, 3), RGB(255, 255, 255));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRgn(canvas.dc(), rgn, red);
    // FillRgn paints all 36 pixels, the frame included.
    EXPECT_EQ(canvas.Count(RGB(255, 0, 0)), 36);
    InvertRgn(canvas.dc(), rgn);
    // Inversion flips each channel, so red (255,0,0) becomes (0,255,255).
    EXPECT_EQ(canvas.At(3, 3), RGB(0, 255, 255));
    DeleteObject(red);
    DeleteObject(rgn);
}

}  // namespace
}  // namespace corvale::gdi

namespace corvale::gdi {
namespace {

// The first brush is made and freed to mark where handles start. Then 20000 brushes are made and
// freed one at a time, and the test tracks the highest handle value seen.
TEST(ObjectsTest, MakingAndDeletingObjectsDoesNotGrowTheHandles) {
    HBRUSH first = CreateSolidBrush(0);
    DeleteObject(first);
    std::uintptr_t highest = 0;
    for (int i = 0; i < 20000; ++i) {
        HBRUSH brush = CreateSolidBrush(RGB(i, 0, 0));
        highest = std::max(highest, reinterpret_cast<std::uintptr_t>(brush));
        if (i < 1000) {
            EXPECT_NE(brush, first) << "a deleted handle is not handed out again soon";
        }
        DeleteObject(brush);
    }
    EXPECT_LT(highest - reinterpret_cast<std::uintptr_t>(first), 10000u);
}

}  // namespace
}  // namespace corvale::gdi
