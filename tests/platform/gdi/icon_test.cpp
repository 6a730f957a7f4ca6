/*
 * Builds .ico files in memory, writes them under CORVALE_HOME, and loads them with LoadImage. It
 * checks that a bitmap entry is drawn through its AND mask, that a truncated entry is refused, and
 * that a PNG entry keeps its alpha and is scaled to the requested size. IcoWith wraps a single
 * image in a one-entry directory. The image data starts at offset 22, after the 14 fixed bytes
 * plus the 4-byte size and 4-byte offset the function appends.
 */
#include "platform/gdi/icon.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "tests/platform/gdi/canvas_fixture.h"

namespace corvale::gdi {
namespace {

std::string Home() { return std::getenv("CORVALE_HOME"); }

// An .ico file with one entry holding `image`.
std::vector<std::uint8_t> IcoWith(const std::vector<std::uint8_t>& image, BYTE size) {
    std::vector<std::uint8_t> file = {0, 0, 1, 0, 1, 0, size, size, 0, 0, 1, 0, 32, 0};
    DWORD bytes = static_cast<DWORD>(image.size()), offset = 22;
    file.insert(file.end(), reinterpret_cast<std::uint8_t*>(&bytes), reinterpret_cast<std::uint8_t*>(&bytes) + 4);
    file.insert(file.end(), reinterpret_cast<std::uint8_t*>(&offset), reinterpret_cast<std::uint8_t*>(&offset) + 4);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

HICON LoadIco(const std::vector<std::uint8_t>& file, int cx) {
    std::string path = Home() + "/test.ico";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // cx is passed as both the requested width and height.
    return static_cast<HICON>(LoadImage(nullptr, path.c_str(), IMAGE_ICON, cx, cx, LR_LOADFROMFILE));
}

TEST(IconTest, IcoFilesWithBitmapImagesLoadWithTheirMask) {
    // A 2x2 24-bit image (double height for the mask): red on the left, and a right
    // column that is clear in the mask and black in the image, as icon editors write.
    BITMAPINFOHEADER header{kBitmapInfoHeaderSize, 2, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // The header gives a height of 4 for a 2-row icon because the colour rows are followed by the
    // mask rows.
    std::vector<std::uint8_t> image(reinterpret_cast<std::uint8_t*>(&header), reinterpret_cast<std::uint8_t*>(&header) + 40);
    for (int row = 0; row < 2; ++row) {
        // Each colour row is 6 bytes, two pixels of 3, padded to 8 because bitmap rows are
        // DWORD-aligned. The first three bytes are blue, green, red, so the left pixel is red.
        const std::uint8_t pixels[8] = {0, 0, 255, 0, 0, 0, 0, 0};
        image.insert(image.end(), pixels, pixels + 8);
    }
    for (int row = 0; row < 2; ++row) {
        // Mask rows are 1 bit per pixel padded to 4 bytes. 0x40 sets the second pixel's bit, which
        // makes the right column clear.
        const std::uint8_t mask[4] = {0x40, 0, 0, 0};
        image.insert(image.end(), mask, mask + 4);
    }
    HICON icon = LoadIco(IcoWith(image, 2), 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(IconSize(icon).cx, 2);
    testing::MemoryCanvas canvas(2, 2, RGB(0, 255, 0));
    DrawIcon(canvas.dc(), 0, 0, icon);
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
    // The right column is black in the image and set in the mask, so the green background shows
    // through unchanged.
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 255, 0));
    DestroyIcon(icon);
    // Dropping the last 6 bytes leaves the mask rows shorter than the header says they must be.
    std::vector<std::uint8_t> cut(image.begin(), image.end() - 6);
    EXPECT_EQ(LoadIco(IcoWith(cut, 2), 0), nullptr) << "a truncated image is refused";
}

TEST(IconTest, PngEntriesUseTheirAlphaAndScale) {
    // Pixels are ARGB words. Pixel 0 is made fully transparent and the rest keep alpha 0x80.
    std::vector<std::uint32_t> pixels(4 * 4, 0x80FF0000u);  // half-transparent red
    pixels[0] = 0;
    std::string png = Home() + "/icon.png";
    ASSERT_TRUE(WritePng(png, 4, 4, pixels.data()));
    std::ifstream in(png, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    HICON icon = LoadIco(IcoWith(bytes, 4), 8);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(IconSize(icon).cx, 8) << "scaled to the size asked for";
    testing::MemoryCanvas canvas(8, 8, RGB(0, 0, 255));
    DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 255)) << "fully clear pixels keep the background";
    COLORREF mixed = canvas.At(5, 5);
    // Half red over blue gives about 255 * 128 / 255 = 128 red and 255 - 128 = 127 blue. A
    // tolerance of 2 covers rounding and scaling.
    EXPECT_NEAR(GetRValue(mixed), 128, 2);
    EXPECT_NEAR(GetBValue(mixed), 127, 2);
    DestroyIcon(icon);
}

}  // namespace
}  // namespace corvale::gdi
