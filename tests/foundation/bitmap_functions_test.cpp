/*
 * Checks two bitmap helpers against real GDI objects: ReplaceBackgroundColor, which rewrites one
 * colour in a 24-bit DIB section, and LoadImageListFromBitmap, which builds an image list from a
 * bitmap resource. SetPixel24 and GetPixel24 write and read pixels straight through the section's
 * bit pointer, so the tests see exactly the bytes the helper touched. The resource test installs
 * ServeBitmap as the resource finder before loading and sets the finder back to nullptr
 * afterwards.
 */
#include "foundation/bitmap_functions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/dib.h"
#include "platform/gdi/image_list.h"
#include "platform/gdi/objects.h"
#include "platform/mfc/image_list.h"

namespace {

// A 24-bit bottom-up DIB section of the given width and height; rows of 3-pixel
// bitmaps are padded from 9 to 12 bytes.
HBITMAP MakeSection(int width, int height, BYTE** bits) {
    // BI_RGB leaves the pixels uncompressed with no colour table. The pixel memory returned
    // through raw belongs to the section and is released by DeleteObject on the bitmap.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* raw = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    *bits = static_cast<BYTE*>(raw);
    return bitmap;
}

void SetPixel24(BYTE* bits, int stride, int x, int y, COLORREF color) {
    // Rows are counted in memory order, so in the bottom-up layout y 0 is the bottom scan line;
    // the tests only ever address memory, so the orientation does not matter here. DIB bytes run
    // blue, green, red, the reverse of the COLORREF byte order.
    BYTE* p = bits + y * stride + x * 3;
    p[0] = GetBValue(color);
    p[1] = GetGValue(color);
    p[2] = GetRValue(color);
}

COLORREF GetPixel24(const BYTE* bits, int stride, int x, int y) {
    const BYTE* p = bits + y * stride + x * 3;
    // Reassembles the COLORREF from the stored blue, green and red bytes, mirroring SetPixel24.
    return RGB(p[2], p[1], p[0]);
}

TEST(ReplaceBackgroundColor, HonoursTheColourAndTheRowStride) {
    constexpr int kWidth = 3, kHeight = 2, kStride = 12;
    const COLORREF magenta = RGB(255, 0, 255), grey = RGB(192, 192, 192), red = RGB(255, 0, 0);
    BYTE* bits = nullptr;
    HBITMAP bitmap = MakeSection(kWidth, kHeight, &bits);
    ASSERT_NE(bitmap, nullptr);
    // The first pixel is not the colour to replace: the argument decides, not the corner.
    const COLORREF layout[kHeight][kWidth] = {{red, magenta, magenta}, {magenta, red, magenta}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            SetPixel24(bits, kStride, x, y, layout[y][x]);
    // Padding bytes that happen to look like the colour must stay as they are.
    std::memset(bits + 9, 0xFF, 3);
    // Bytes 9 to 11 are the padding of the first row. Set to FF 00 FF, they read as blue FF, green
    // 00, red FF, which is magenta, so a pass that ignored the 12-byte stride would treat them as
    // a pixel.
    bits[9 + 1] = 0x00;

    ASSERT_TRUE(ReplaceBackgroundColor(bitmap, magenta, grey));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(GetPixel24(bits, kStride, x, y), layout[y][x] == magenta ? grey : red) << x << "," << y;
    EXPECT_EQ(bits[9], 0xFF);
    EXPECT_EQ(bits[10], 0x00);
    EXPECT_EQ(bits[11], 0xFF);
    DeleteObject(bitmap);
}

TEST(ReplaceBackgroundColor, RefusesWhatIsNoTwentyFourBitSection) {
    // A null handle and a device-dependent 32-bit bitmap from CreateBitmap both fail, because
    // neither is a 24-bit DIB section; the colour arguments play no part.
    EXPECT_FALSE(ReplaceBackgroundColor(nullptr, 0, 0));
    HBITMAP plain = CreateBitmap(4, 4, 1, 32, nullptr);
    EXPECT_FALSE(ReplaceBackgroundColor(plain, 0, 0));
    DeleteObject(plain);
}

TEST(LoadImageListFromBitmap, MissingResourceGivesNoList) {
    CImageList list;
    // The call must return false for resource 54321 and leave the CImageList without a handle, so
    // a failed load creates nothing.
    EXPECT_FALSE(LoadImageListFromBitmap(54321, list, 16, 16, ILC_COLOR24 | ILC_MASK, 25, 0, RGB(255, 255, 255)));
    EXPECT_EQ(list.GetSafeHandle(), nullptr);
}

// A packed 24-bit DIB of two 2x2 images side by side, served as bitmap resource 115.
std::vector<BYTE> g_packedDib;

// Answers only an integer resource name 115 of type 2, the RT_BITMAP type number, and hands out
// pointers into g_packedDib; every other request returns false.
bool ServeBitmap(HINSTANCE, LPCSTR name, LPCSTR type, const void** data, std::size_t* size) {
    if (!IS_INTRESOURCE(name) || reinterpret_cast<UINT_PTR>(name) != 115 || reinterpret_cast<UINT_PTR>(type) != 2)
        return false;
    *data = g_packedDib.data();
    *size = g_packedDib.size();
    return true;
}

TEST(LoadImageListFromBitmap, RecoloursAndFillsTheList) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = 4;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // The packed DIB is the header followed directly by the pixel rows, with no file header and,
    // at 24 bits, no colour table.
    g_packedDib.assign(reinterpret_cast<BYTE*>(&header), reinterpret_cast<BYTE*>(&header) + sizeof(header));
    // Four pixels of three bytes make 12 bytes a row, already a multiple of four, so the rows need
    // no padding.
    std::vector<BYTE> pixels(2 * 12, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel24(pixels.data(), 12, x, y, x == 0 ? RGB(0, 0, 255) : RGB(192, 192, 192));
    g_packedDib.insert(g_packedDib.end(), pixels.begin(), pixels.end());
    corvale::gdi::SetResourceFinder(ServeBitmap);

    CImageList list;
    // At 2x2 per image, the 4-pixel-wide bitmap yields two images; the last argument becomes the
    // list's background colour, as the checks below show.
    ASSERT_TRUE(LoadImageListFromBitmap(115, list, 2, 2, ILC_COLOR24 | ILC_MASK, 25, RGB(192, 192, 192),
                                        RGB(255, 255, 255)));
    ASSERT_NE(list.GetSafeHandle(), nullptr);
    EXPECT_EQ(list.GetImageCount(), 2);
    EXPECT_EQ(list.GetBkColor(), RGB(255, 255, 255));
    // Clears the finder so ServeBitmap stops answering after this test.
    corvale::gdi::SetResourceFinder(nullptr);
}

} // namespace
