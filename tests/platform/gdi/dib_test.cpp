/*
 * Checks the device-independent bitmap layer: row stride, DIB sections at every depth in both row
 * orders, GetDIBits, SetDIBits and StretchDIBits, BMP file writing and reading with rejection of
 * bad headers, LoadImage with 3D colour mapping, icons with masks, bitmap resources found through
 * a replaceable resource finder, and system bitmaps. Info stands in for a BITMAPINFO with room for
 * a full 256-entry colour table, and MakeInfo fills it for a given size and depth. Results are
 * read through a DC with the bitmap selected, or straight from the raw bits.
 */
#include "platform/gdi/dib.h"

#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/platform/gdi/canvas_fixture.h"
#include "tests/support/temp_home.h"

namespace corvale::gdi {
namespace {

using testing::MemoryCanvas;

// Laid out as a BITMAPINFO header followed by a 256-entry colour table, so it can be cast to
// BITMAPINFO* for any depth up to 8 bits.
struct Info {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

// A negative height asks for top-down rows. Only depths of 8 bits or less get a table of 2^bpp
// entries.
Info MakeInfo(int width, int height, int bpp) {
    Info info{};
    info.header.biSize = kBitmapInfoHeaderSize;
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bpp);
    if (bpp <= 8) {
        int n = 1 << bpp;
        for (int i = 0; i < n; ++i) {
            // Greys from black to white, then red as the last entry.
            BYTE v = static_cast<BYTE>(i * 255 / (n - 1));
            info.colors[i] = RGBQUAD{v, v, v, 0};
        }
        // RGBQUAD stores blue, green, red, then a reserved byte, so {0,0,255,0} is red. Entry 0
        // stays black in every table.
        info.colors[n - 1] = RGBQUAD{0, 0, 255, 0};
    }
    return info;
}

TEST(DibTest, RowsArePaddedToFourBytes) {
    // The stride is the bits in a row rounded up to a multiple of 32, in bytes. 10 * 8 = 80 bits
    // round to 96, giving 12 bytes. 33 * 1 rounds to 64, giving 8. 3 * 24 = 72 rounds to 96,
    // giving 12. 5 * 4 = 20 rounds to 32, giving 4.
    EXPECT_EQ(DibStride(10, 8), 12);
    EXPECT_EQ(DibStride(33, 1), 8);
    EXPECT_EQ(DibStride(3, 24), 12);
    EXPECT_EQ(DibStride(5, 4), 4);
}

TEST(DibTest, SectionsRoundTripThroughDrawingAtEveryDepth) {
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        for (int direction : {1, -1}) {
            // With direction -1 the height is -3, so the rows run top-down.
            Info info = MakeInfo(5, 3 * direction, bpp);
            void* bits = nullptr;
            HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(dib, nullptr) << bpp;
            ASSERT_NE(bits, nullptr);
            DIBSECTION ds;
            ASSERT_EQ(GetObject(dib, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
            EXPECT_EQ(ds.dsBm.bmWidthBytes, DibStride(5, bpp));
            EXPECT_EQ(ds.dsBm.bmBitsPixel, bpp);

            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, dib);
            // Red is in every table (last entry) and exact at 16 bits and above.
            SetPixel(dc, 4, 0, RGB(255, 0, 0));
            EXPECT_EQ(GetPixel(dc, 4, 0), RGB(255, 0, 0)) << bpp << " bits, direction " << direction;
            // The untouched pixel at (0,2) reads black.
            EXPECT_EQ(GetPixel(dc, 0, 2), RGB(0, 0, 0)) << bpp;
            // The top row sits at the end of the bits for bottom-up DIBs.
            int stride = DibStride(5, bpp);
            const auto* raw = static_cast<const std::uint8_t*>(bits);
            // With a positive height the rows are stored bottom-up, so row 0 starts at 2 * stride;
            // a top-down section starts with it.
            const std::uint8_t* topRow = direction > 0 ? raw + 2 * stride : raw;
            const std::uint8_t* bottomRow = direction > 0 ? raw : raw + 2 * stride;
            bool topInked = false, bottomInked = false;
            for (int i = 0; i < stride; ++i) {
                topInked = topInked || topRow[i];
                bottomInked = bottomInked || bottomRow[i];
            }
            EXPECT_TRUE(topInked) << bpp << " bits, direction " << direction;
            // The bottom row, y = 2, must still be all zero bytes.
            EXPECT_FALSE(bottomInked) << bpp << " bits, direction " << direction;
            SelectObject(dc, old);
            DeleteDC(dc);
            DeleteObject(dib);
        }
    }
}

TEST(DibTest, GetDIBitsReadsBottomUpWithBlueFirst) {
    MemoryCanvas canvas(3, 2);
    SetPixel(canvas.dc(), 0, 0, RGB(10, 20, 30));
    Info info = MakeInfo(3, 2, 32);
    std::uint32_t bits[6] = {};
    EXPECT_EQ(GetDIBits(canvas.dc(), canvas.bitmap(), 0, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
    // With a positive height of 2, bits[0..2] hold the bottom row and bits[3..5] the top row, so
    // bits[3] is pixel (0,0). The mask drops the top byte, and RGB(10,20,30) reads as 0x0A141E,
    // with blue in the low byte.
    std::uint32_t top = bits[3] & 0xFFFFFF;  // second scan line is the top row
    EXPECT_EQ(top, 0x0A141Eu) << "DIB pixels are blue, green, red in memory";
    Info query{};
    query.header.biSize = kBitmapInfoHeaderSize;
    // Asking for 0 lines with no bits only fills the header with the bitmap's own size and depth.
    GetDIBits(canvas.dc(), canvas.bitmap(), 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&query), DIB_RGB_COLORS);
    EXPECT_EQ(query.header.biWidth, 3);
    EXPECT_EQ(query.header.biBitCount, 32);

    Info eight = MakeInfo(3, 2, 8);
    // At 8 bits, a row 3 wide pads to 4 bytes, so two rows take 8 bytes. The first byte is the
    // bottom-left pixel, (0,1), and it uses entry 255, which MakeInfo made red.
    std::uint8_t in[8] = {255, 0, 0, 0, 0, 0, 0, 0};  // bottom-left pixel: entry 255 (red)
    SetDIBits(canvas.dc(), canvas.bitmap(), 0, 2, in, reinterpret_cast<BITMAPINFO*>(&eight), DIB_RGB_COLORS);
    EXPECT_EQ(canvas.At(0, 1), RGB(255, 0, 0));
}

TEST(DibTest, StretchDIBitsTakesTheSourceFromTheBottomLeft) {
    MemoryCanvas canvas(4, 4);
    Info info = MakeInfo(2, 2, 24);
    // At 24 bits a 2-pixel row pads from 6 to 8 bytes, so 16 bytes hold both rows. Byte 2 is the
    // red byte of the first stored pixel.
    std::uint8_t bits[16] = {};
    bits[2] = 255;  // first stored pixel: bottom-left, red
    // Each source pixel becomes a 2x2 block. The bottom-left one lands at x 0..1, y 2..3, and the
    // top-right one, which is zero, lands at (3,0) as black.
    StretchDIBits(canvas.dc(), 0, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(canvas.At(0, 3), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(1, 2), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(3, 0), RGB(0, 0, 0));
}

TEST(DibTest, BmpFilesRoundTripAndBadHeadersAreRefused) {
    MemoryCanvas canvas(7, 5);
    SetPixel(canvas.dc(), 6, 4, RGB(1, 2, 3));
    std::vector<std::uint8_t> file = BmpFileFromBitmap(canvas.bitmap(), false);
    // A BMP file starts with a 14-byte file header and a 40-byte info header, so anything with
    // pixels is longer than 54 bytes.
    ASSERT_GT(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    HBITMAP back = BitmapFromBmpFile(file.data(), file.size(), true);
    ASSERT_NE(back, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, back);
    EXPECT_EQ(GetPixel(dc, 6, 4), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    DeleteDC(dc);
    DeleteObject(back);

    // Cutting off 10 bytes leaves fewer pixel bytes than the header promises.
    std::vector<std::uint8_t> truncated(file.begin(), file.end() - 10);
    EXPECT_EQ(BitmapFromBmpFile(truncated.data(), truncated.size(), false), nullptr);
    std::vector<std::uint8_t> huge = file;
    std::int32_t width = 0x7FFFFFFF;
    // In the standard BMP layout, offset 18 is the width and offset 22 the height; each change
    // here is expected to give a null result.
    std::memcpy(huge.data() + 18, &width, 4);
    EXPECT_EQ(BitmapFromBmpFile(huge.data(), huge.size(), false), nullptr);
    std::vector<std::uint8_t> wide = file;
    std::int32_t wideWidth = 67108867, oneRow = 1;
    std::memcpy(wide.data() + 18, &wideWidth, 4);
    std::memcpy(wide.data() + 22, &oneRow, 4);
    EXPECT_EQ(BitmapFromBmpFile(wide.data(), wide.size(), false), nullptr) << "a row too wide to address";
    std::vector<std::uint8_t> colours = file;
    DWORD used = 0xFFFFFFFF;
    // Offset 28 is the bit count and offset 46 the colour count of the info header; here the depth
    // becomes 8 and the colour count all ones.
    std::memcpy(colours.data() + 28, "\x08\x00", 2);  // 8 bits with a colour count far too big
    std::memcpy(colours.data() + 46, &used, 4);
    EXPECT_EQ(BitmapFromBmpFile(colours.data(), colours.size(), false), nullptr);
}

TEST(DibTest, LoadImageReadsBmpFilesAndMapsThreeDColours) {
    MemoryCanvas canvas(2, 1);
    SetPixel(canvas.dc(), 0, 0, RGB(192, 192, 192));
    SetPixel(canvas.dc(), 1, 0, RGB(128, 128, 128));
    std::vector<std::uint8_t> file = BmpFileFromBitmap(canvas.bitmap(), false);
    // The file is written under the folder named by CORVALE_HOME.
    std::string path = std::string(std::getenv("CORVALE_HOME")) + "/image.bmp";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    HBITMAP plain = static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(plain, nullptr);
    HBITMAP mapped = static_cast<HBITMAP>(
        LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_LOADMAP3DCOLORS | LR_CREATEDIBSECTION));
    ASSERT_NE(mapped, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, mapped);
    // The plain load keeps the greys, while the mapped DIB-section load replaces the light and
    // dark grey with system colours.
    EXPECT_EQ(GetPixel(dc, 0, 0), SysColor(15)) << "light grey becomes the button face";
    EXPECT_EQ(GetPixel(dc, 1, 0), SysColor(16)) << "dark grey becomes the button shadow";
    DeleteDC(dc);
    DeleteObject(plain);
    DeleteObject(mapped);
    EXPECT_EQ(LoadImage(nullptr, "/nonexistent.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST(DibTest, IconsKeepMaskAndImage) {
    // The colour bitmap is 2x2: the first two pixels are red and the last two are 0.
    std::uint32_t red[4] = {PixelFromColor(RGB(255, 0, 0)), PixelFromColor(RGB(255, 0, 0)), 0, 0};
    HBITMAP colour = CreateBitmapFromPixels(2, 2, red);
    // A 1-bit row 2 pixels wide takes 2 bytes. The first row is all zero bits, which draw the
    // image; the second row sets its top two bits, which keep the screen.
    const BYTE maskBits[4] = {0x00, 0x00, 0xC0, 0x00};  // top row opaque, bottom row clear
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, maskBits);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    ICONINFO back{};
    ASSERT_TRUE(GetIconInfo(icon, &back));
    // Because the returned bitmaps are copies, the test deletes both them and its own two.
    EXPECT_NE(back.hbmMask, mask) << "GetIconInfo hands out copies";
    BITMAP bm;
    GetObject(back.hbmMask, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    MemoryCanvas canvas(2, 2, RGB(0, 255, 0));
    DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.At(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 255, 0)) << "clear mask bits keep the background";
    DeleteObject(back.hbmMask);
    DeleteObject(back.hbmColor);
    DeleteObject(colour);
    DeleteObject(mask);
    EXPECT_TRUE(DestroyIcon(icon));
    // A second destroy of the same icon fails.
    EXPECT_FALSE(DestroyIcon(icon));
}

}  // namespace
}  // namespace corvale::gdi

namespace corvale::gdi {
namespace {

// One 2x1 24-bit bitmap resource: a black and a light grey pixel.
std::vector<std::uint8_t> g_resource;

// Answers only integer resource 101 of type 2, which is the type LoadBitmap asks for here.
// Everything else returns false, which is why id 102 loads as null. The instance handle is
// ignored.
bool FindTestResource(HINSTANCE, LPCSTR name, LPCSTR type, const void** data, std::size_t* size) {
    if (!IS_INTRESOURCE(name) || reinterpret_cast<ULONG_PTR>(name) != 101 || reinterpret_cast<ULONG_PTR>(type) != 2)
        return false;
    *data = g_resource.data();
    *size = g_resource.size();
    return true;
}

TEST(DibTest, ResourcesComeThroughTheFinderAndMapToButtonColours) {
    // The resource is an info header with no file header, then one row: 2 pixels at 24 bits is 6
    // bytes, padded to 8, stored blue, green, red.
    BITMAPINFOHEADER header{kBitmapInfoHeaderSize, 2, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    g_resource.assign(reinterpret_cast<const std::uint8_t*>(&header),
                      reinterpret_cast<const std::uint8_t*>(&header) + sizeof(header));
    const std::uint8_t row[8] = {0, 0, 0, 192, 192, 192, 0, 0};
    g_resource.insert(g_resource.end(), row, row + 8);
    SetResourceFinder(FindTestResource);
    // Any non-null instance value works, since the finder ignores it.
    HINSTANCE program = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000));
    HBITMAP plain = LoadBitmap(program, MAKEINTRESOURCE(101));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(LoadBitmap(program, MAKEINTRESOURCE(102)), nullptr);
    // With no colour map and flags 0, the default mapping turns black into SysColor(18) and light
    // grey into SysColor(15).
    HBITMAP mapped = CreateMappedBitmap(program, 101, 0, nullptr, 0);
    ASSERT_NE(mapped, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, mapped);
    EXPECT_EQ(GetPixel(dc, 0, 0), SysColor(18)) << "black becomes the button text colour";
    EXPECT_EQ(GetPixel(dc, 1, 0), SysColor(15)) << "light grey becomes the button face";
    DeleteDC(dc);
    DeleteObject(plain);
    DeleteObject(mapped);
    // The finder is removed so later tests do not see this resource.
    SetResourceFinder(nullptr);
}

TEST(DibTest, SystemBitmapsExist) {
    // Each OBM id loads from the null instance, and every one of these is 16 pixels wide.
    for (int id : {OBM_SIZE, OBM_CHECK, OBM_MNARROW, OBM_UPARROW, OBM_DNARROW, OBM_COMBO, OBM_CLOSE}) {
        HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(id));
        ASSERT_NE(bitmap, nullptr) << id;
        BITMAP bm;
        GetObject(bitmap, sizeof(bm), &bm);
        EXPECT_EQ(bm.bmWidth, 16) << id;
        DeleteObject(bitmap);
    }
}

}  // namespace
}  // namespace corvale::gdi
