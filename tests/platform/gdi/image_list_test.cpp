/*
 * Tests the image list functions: cutting a strip into images with a mask colour, drawing with the
 * ILD_ styles, and alpha images in masked and unmasked lists. It also covers icons in and out,
 * blending, overlays, and serialising a list to bytes and back. MakeStrip and MakeAlphaImage build
 * source bitmaps from pixel arrays through PixelFromColor and CreateBitmapFromPixels. Each test
 * draws onto a small MemoryCanvas filled with a known colour and reads single pixels with At. The
 * tests destroy the lists, bitmaps and icons they create.
 */
#include "platform/gdi/image_list.h"

#include <gtest/gtest.h>

#include "platform/gdi/user_draw.h"
#include "tests/platform/gdi/canvas_fixture.h"

namespace corvale::gdi {
namespace {

using testing::MemoryCanvas;

constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// A strip of two 4x4 images: the first red with a silver border, the second blue.
HBITMAP MakeStrip() {
    // The pixels are row-major, 8 wide. Columns 0 to 3 become the first image and columns 4 to 7
    // the second.
    std::vector<std::uint32_t> pixels(8 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            bool border = x < 4 && (x == 0 || y == 0 || x == 3 || y == 3);
            COLORREF c = x < 4 ? (border ? kSilver : kRed) : kBlue;
            pixels[y * 8 + x] = PixelFromColor(c);
        }
    return CreateBitmapFromPixels(8, 4, pixels.data());
}

TEST(ImageListTest, AddMaskedCutsAStripAndDrawsTransparently) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2);
    HBITMAP strip = MakeStrip();
    // AddMasked returns the index of the first image added. The 8-pixel-wide strip divides into
    // two 4-wide images.
    EXPECT_EQ(ImageList_AddMasked(list, strip, kSilver), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    MemoryCanvas canvas(4, 4, kGreen);
    ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.At(0, 0), kGreen) << "the mask colour lets the background through";
    EXPECT_EQ(canvas.At(1, 1), kRed);
    ImageList_SetBkColor(list, kBlue);
    // ILD_NORMAL paints the masked pixels with the list's background colour, set to blue just
    // above.
    ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_NORMAL);
    EXPECT_EQ(canvas.At(0, 0), kBlue) << "ILD_NORMAL fills clear pixels with the list's background";
    ImageList_Draw(list, 1, canvas.dc(), 0, 0, ILD_NORMAL);
    EXPECT_EQ(canvas.At(2, 2), kBlue);
    canvas.Fill(RGB(255, 255, 255));
    // ILD_MASK draws the mask itself: clear pixels white and image pixels black.
    ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_MASK);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 0));
    IMAGEINFO info;
    ASSERT_TRUE(ImageList_GetImageInfo(list, 1, &info));
    // Image 1 starts at x = 4, so images sit side by side in the list's bitmap, and the masked
    // list keeps a separate mask bitmap.
    EXPECT_EQ(info.rcImage.left, 4);
    EXPECT_NE(info.hbmMask, nullptr);
    DeleteObject(strip);
    ImageList_Destroy(list);
}

// A 4x4 image with an alpha channel, as a 32-bit strip with transparency gives it: a
// fully transparent border (black underneath), an opaque red middle, and one red pixel
// half transparent at (1, 0).
HBITMAP MakeAlphaImage() {
    std::vector<std::uint32_t> pixels(16, 0);
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x)
            pixels[y * 4 + x] = PixelFromColor(kRed);
    // Index 1 is pixel (1, 0). Its colour bits are kept and its alpha is set to 0x80.
    pixels[1] = (PixelFromColor(kRed) & 0xFFFFFFu) | 0x80000000u;
    return CreateBitmapFromPixels(4, 4, pixels.data());
}

TEST(ImageListTest, AnImageWithAlphaShowsItsTransparencyInAnyList) {
    HBITMAP image = MakeAlphaImage();
    struct Case {
        const char* what;
        UINT flags;
        bool masked; // added with a mask colour that no pixel has
    } const cases[] = {
        {"a masked 24-bit list, as a toolbar makes", ILC_COLOR24 | ILC_MASK, true},
        {"a 32-bit list without a mask", ILC_COLOR32, false},
        {"a masked 32-bit list", ILC_COLOR32 | ILC_MASK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HIMAGELIST list = ImageList_Create(4, 4, c.flags, 1, 1);
        ASSERT_EQ(0,
                  c.masked ? ImageList_AddMasked(list, image, kSilver) : ImageList_Add(list, image, nullptr));
        MemoryCanvas canvas(4, 4, kGreen);
        ImageList_Draw(list, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT);
        EXPECT_EQ(canvas.At(0, 0), kGreen) << "a fully transparent pixel is not drawn black";
        EXPECT_EQ(canvas.At(3, 3), kGreen);
        EXPECT_EQ(canvas.At(1, 1), kRed);
        const COLORREF half = canvas.At(1, 0);
        // Half red over green leaves both red and green near half intensity, above 100, with no
        // blue.
        EXPECT_TRUE(GetRValue(half) > 100 && GetGValue(half) > 100 && GetBValue(half) == 0)
            << "a half transparent red pixel over green blends: " << std::hex << half;

        // Its icon keeps the shape: the disabled look embosses only what the image shows.
        HICON icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
        ASSERT_NE(icon, nullptr);
        // The opaque block at (1..2, 1..2) is drawn in the shadow colour. It is also drawn one
        // pixel down and to the right in the highlight colour, and only that copy reaches (3, 3).
        const COLORREF face = SysColor(15);
        MemoryCanvas button(6, 6, face);
        DrawState(button.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 0, 0, 0, 0,
                  DST_ICON | DSS_DISABLED);
        EXPECT_EQ(button.At(0, 0), face) << "transparent pixels stay the button face";
        EXPECT_EQ(button.At(3, 0), face);
        EXPECT_EQ(button.At(1, 1), SysColor(16)) << "the image's shape in the shadow colour";
        EXPECT_EQ(button.At(3, 3), SysColor(20)) << "and in the highlight colour below right";
        DestroyIcon(icon);
        ImageList_Destroy(list);
    }
    DeleteObject(image);
}

TEST(ImageListTest, IconsGoInAndComeOut) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1);
    HBITMAP strip = MakeStrip();
    ImageList_AddMasked(list, strip, kSilver);
    HICON icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
    ASSERT_NE(icon, nullptr);
    // The strip filled indices 0 and 1, so the appended icon becomes index 2.
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, icon), 2) << "-1 adds the icon at the end";
    MemoryCanvas canvas(4, 4, kGreen);
    ImageList_Draw(list, 2, canvas.dc(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.At(0, 0), kGreen);
    EXPECT_EQ(canvas.At(2, 2), kRed);
    // The duplicate is independent: removing an image from list leaves copy with its three.
    HIMAGELIST copy = ImageList_Duplicate(list);
    EXPECT_EQ(ImageList_GetImageCount(copy), 3);
    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    EXPECT_EQ(ImageList_GetImageCount(copy), 3);
    DestroyIcon(icon);
    DeleteObject(strip);
    ImageList_Destroy(list);
    ImageList_Destroy(copy);
}

TEST(ImageListTest, SelectedBlendMixesTheHighlight) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24, 1, 1);
    HBITMAP strip = MakeStrip();
    ImageList_Add(list, strip, nullptr);
    MemoryCanvas canvas(4, 4);
    // ILD_BLEND50 mixes the blue image half and half with the white foreground colour, giving
    // about (127, 127, 255).
    ImageList_DrawEx(list, 1, canvas.dc(), 0, 0, 0, 0, CLR_NONE, RGB(255, 255, 255), ILD_BLEND50);
    COLORREF c = canvas.At(2, 2);
    EXPECT_NEAR(GetRValue(c), 127, 1);
    EXPECT_NEAR(GetBValue(c), 255, 1);
    DeleteObject(strip);
    ImageList_Destroy(list);
}

}  // namespace
}  // namespace corvale::gdi

namespace corvale::gdi {
namespace {

TEST(ImageListTest, OverlaysDrawOverTheImage) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2);
    HBITMAP strip = MakeStrip();
    ImageList_AddMasked(list, strip, kSilver);  // 0: red with a clear border, 1: blue
    // Overlay number 1 is bound to image 0, the red one with a clear border.
    ASSERT_TRUE(ImageList_SetOverlayImage(list, 0, 1));
    testing::MemoryCanvas canvas(4, 4);
    // Image 1 is drawn blue, then overlay 1 is drawn on top of it through image 0's mask.
    ImageList_Draw(list, 1, canvas.dc(), 0, 0, ILD_NORMAL | INDEXTOOVERLAYMASK(1));
    EXPECT_EQ(canvas.At(0, 0), kBlue) << "the overlay's clear pixels show the image";
    EXPECT_EQ(canvas.At(1, 1), kRed) << "the overlay's own pixels cover it";
    DeleteObject(strip);
    ImageList_Destroy(list);
}

TEST(ImageListTest, ListsRoundTripThroughBytes) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2);
    HBITMAP strip = MakeStrip();
    ImageList_AddMasked(list, strip, kSilver);
    std::vector<std::uint8_t> bytes = ImageListToBytes(list);
    HIMAGELIST back = ImageListFromBytes(bytes.data(), bytes.size());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(back), 2);
    testing::MemoryCanvas canvas(4, 4, kGreen);
    ImageList_Draw(back, 0, canvas.dc(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(canvas.At(0, 0), kGreen);
    EXPECT_EQ(canvas.At(1, 1), kRed);
    // A stream one byte short of its full length must give no list.
    EXPECT_EQ(ImageListFromBytes(bytes.data(), bytes.size() - 1), nullptr) << "short data is refused";
    // Setting these two header bytes to 0xFF must make the stream claim sizes that
    // ImageListFromBytes refuses.
    bytes[8] = 0xFF;
    bytes[9] = 0xFF;
    EXPECT_EQ(ImageListFromBytes(bytes.data(), bytes.size()), nullptr) << "sizes beyond reason are refused";
    DeleteObject(strip);
    ImageList_Destroy(list);
    ImageList_Destroy(back);
}

}  // namespace
}  // namespace corvale::gdi

namespace corvale::gdi {
namespace {

// Lists of several image sizes, masked and not, come back pixel for pixel; a stream cut
// anywhere, or one that claims more images than it holds, gives no list.
TEST(ImageListTest, StreamsOfSeveralSizesRoundTripAndDamagedOnesFail) {
    struct Case {
        int cx, cy;
        UINT flags;
        int count;
    };
    for (const Case& c : {Case{4, 4, ILC_COLOR32 | ILC_MASK, 3}, Case{16, 16, ILC_COLOR32, 2},
                          Case{32, 24, ILC_COLOR24 | ILC_MASK, 1}, Case{48, 48, ILC_COLOR32 | ILC_MASK, 0}}) {
        SCOPED_TRACE(c.cx);
        HIMAGELIST list = ImageList_Create(c.cx, c.cy, c.flags, c.count, 1);
        for (int n = 0; n < c.count; ++n) {
            std::vector<std::uint32_t> pixels(static_cast<size_t>(c.cx * c.cy));
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = PixelFromColor(RGB((i * 7 + n * 40) % 256, (i * 3) % 256, n * 60));
            HBITMAP bitmap = CreateBitmapFromPixels(c.cx, c.cy, pixels.data());
            // Black is the mask colour. Only pixel 0 of image 0 is black, so most pixels stay
            // opaque.
            ImageList_AddMasked(list, bitmap, RGB(0, 0, 0));
            DeleteObject(bitmap);
        }
        const std::vector<std::uint8_t> bytes = ImageListToBytes(list);
        // Each pixel takes 4 bytes, plus 1 mask byte when ILC_MASK is set. The 4x4 masked case
        // with 3 images gives the header plus 3 * 16 * 5 = 240 bytes, and a list with no images
        // gives the header alone.
        ASSERT_EQ(bytes.size(), kImageListHeaderBytes +
                                    static_cast<size_t>(c.count) * c.cx * c.cy * ((c.flags & ILC_MASK) ? 5 : 4));
        HIMAGELIST back = ImageListFromBytes(bytes.data(), bytes.size());
        ASSERT_NE(back, nullptr);
        // Serialising the restored list again must give the same bytes, which covers pixels, masks
        // and sizes at once.
        EXPECT_EQ(ImageListToBytes(back), bytes) << "the same pixels and masks";
        int cx = 0, cy = 0;
        ImageList_GetIconSize(back, &cx, &cy);
        EXPECT_EQ(cx, c.cx);
        EXPECT_EQ(cy, c.cy);
        for (size_t cut : {size_t{0}, size_t{5}, kImageListHeaderBytes - 1, bytes.size() - 1}) {
            // The guard keeps every cut length inside the buffer handed to ImageListFromBytes.
            if (cut < bytes.size()) {
                EXPECT_EQ(ImageListFromBytes(bytes.data(), cut), nullptr) << "cut at " << cut;
            }
        }
        ImageList_Destroy(list);
        ImageList_Destroy(back);
    }

    // A header that claims 2^31 images of a handful of bytes.
    HIMAGELIST one = ImageList_Create(4, 4, ILC_COLOR32, 1, 1);
    std::vector<std::uint8_t> bytes = ImageListToBytes(one);
    // These four bytes write 0x80000000 little-endian into the count the header reports, leaving
    // the rest of the header intact.
    bytes[24] = 0;
    bytes[25] = 0;
    bytes[26] = 0;
    bytes[27] = 0x80;
    std::size_t perImage = 0;
    std::uint32_t count = 0;
    ASSERT_TRUE(ImageListStreamShape(bytes.data(), &perImage, &count));
    EXPECT_EQ(count, 0x80000000u);
    // 64 bytes per image is 4 x 4 pixels at 4 bytes each, with no mask for this ILC_COLOR32 list.
    EXPECT_EQ(perImage, 64u);
    // The buffer holds none of the claimed images, so the list is refused.
    EXPECT_EQ(ImageListFromBytes(bytes.data(), bytes.size()), nullptr);
    ImageList_Destroy(one);
}

}  // namespace
}  // namespace corvale::gdi
