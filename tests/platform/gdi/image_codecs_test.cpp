/*
 * Checks that the image decoders refuse images whose headers claim more pixels than the
 * decoded-size limit allows, and that they do so before allocating pixel memory. Small real PNG,
 * JPEG and BMP files come from the project's own writers and are edited in place to claim huge
 * sizes; the GIFs are built byte by byte. Each bomb goes to DecodeImage, to LoadImage inside an
 * .ico or .cur file, and to a GDI+ Bitmap. testing::PeakGrowthMegabytes wraps each call, and peak
 * growth must stay under 64 MB. The unedited sources must still decode, and further tests cover
 * BMP pixel offsets and interlaced GIF rows.
 */
#include "platform/gdi/image_codecs.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "platform/core/codepage.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdiplus.h"
#include "platform/gdi/icon.h"
#include "tests/platform/gdi/peak_memory.h"

namespace corvale::gdi {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string TempPath(const char* name) { return std::string(std::getenv("CORVALE_HOME")) + "/" + name; }

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutBigEndian32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    // Writes the most significant byte first, as PNG stores its sizes and CRCs.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

void PutLittleEndian16(Bytes& bytes, std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<std::uint8_t>(v);
    bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // This is a bitwise reflected CRC-32. 0u - (crc & 1) is all ones when the low bit is set
        // and zero otherwise, so the polynomial is XORed in only for odd values.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A small image written by one of the encoders, read back as bytes.
template <typename Writer>
Bytes Encoded(const char* name, Writer&& write) {
    std::vector<std::uint32_t> pixels(16 * 16, 0xFF336699u);
    std::string path = TempPath(name);
    // EXPECT is used rather than ASSERT because this helper returns a value. A failed write still
    // returns whatever the file holds.
    EXPECT_TRUE(write(path, pixels.data()));
    return ReadAll(path);
}

// A real PNG whose header then claims width x height; the compressed data stays that
// of a 16 x 16 image, so the file is a few hundred bytes.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = Encoded("small.png", [](const std::string& p, const std::uint32_t* px) { return WritePng(p, 16, 16, px); });
    // Offsets 16 and 20 are the IHDR width and height, after the 8-byte signature and the chunk's
    // length and type.
    PutBigEndian32(png, 16, width);
    PutBigEndian32(png, 20, height);
    // Without a matching CRC the file would be damaged as well as oversized. With it, a refusal
    // has to come from the claimed size.
    PutBigEndian32(png, 29, Crc32(png.data() + 12, 17));  // the IHDR chunk's CRC over type and data
    return png;
}

Bytes JpegClaiming(std::uint16_t width, std::uint16_t height) {
    Bytes jpeg = Encoded("small.jpg", [](const std::string& p, const std::uint32_t* px) { return WriteJpeg(p, 16, 16, px, 90); });
    // Scans for the 0xFF 0xC0 frame header, with height big-endian at +5 and width at +7. The
    // bound i + 9 < size keeps i + 8 inside the buffer.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8), jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8), jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// A GIF of a two-colour logical screen with `frames` frames of the given place, each
// holding just a clear and an end code.
Bytes GifWithFrames(std::uint16_t screenWidth, std::uint16_t screenHeight, std::uint16_t frameWidth,
                    std::uint16_t frameHeight, int frames) {
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
    // Sizes are little-endian: the screen's at 6 and 8, and each frame's at at+5 and at+7 of its
    // descriptor.
    PutLittleEndian16(gif, 6, screenWidth);
    PutLittleEndian16(gif, 8, screenHeight);
    for (int i = 0; i < frames; ++i) {
        std::size_t at = gif.size();
        gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0x2C, 0});
        PutLittleEndian16(gif, at + 5, frameWidth);
        PutLittleEndian16(gif, at + 7, frameHeight);
    }
    gif.push_back(0x3B);
    return gif;
}

Bytes IcoHolding(const Bytes& image, std::uint16_t type) {
    // Byte 2 carries type, which the tests set to 1 for icons and 2 for cursors to match
    // IMAGE_ICON and IMAGE_CURSOR. As in IcoWith, the image data starts at offset 22.
    Bytes file = {0, 0, static_cast<std::uint8_t>(type), 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0};
    std::uint32_t size = static_cast<std::uint32_t>(image.size()), offset = 22;
    for (std::uint32_t v : {size, offset})
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

struct Bomb {
    const char* name;
    Bytes bytes;
};

// The list is rebuilt on each call, since PngClaiming and JpegClaiming write and reread temp
// files.
std::vector<Bomb> Bombs() {
    return {
        {"png of 16000 x 16000", PngClaiming(16000, 16000)},
        {"png one pixel high and very wide", PngClaiming(100000, 1)},
        {"jpeg of 16000 x 16000", JpegClaiming(16000, 16000)},
        {"gif of four 16000 x 16000 frames", GifWithFrames(16000, 16000, 16000, 16000, 4)},
        {"gif frame larger than its screen", GifWithFrames(16, 16, 16000, 16000, 1)},
    };
}

TEST(ImageCodecsTest, TheDecoderLimitHoldsForEveryFormat) {
    // 4096 x 4096 passes, while one more column, a side past kMaxDecodedSide, or a zero width is
    // refused.
    EXPECT_TRUE(DecodedSizeAcceptable(4096, 4096));
    EXPECT_FALSE(DecodedSizeAcceptable(4097, 4096));
    EXPECT_FALSE(DecodedSizeAcceptable(kMaxDecodedSide + 1, 1));
    EXPECT_FALSE(DecodedSizeAcceptable(0, 1));
}

TEST(ImageCodecsTest, BombsAreRefusedFromTheirHeaderWithoutTakingTheirPixelMemory) {
    for (const Bomb& bomb : Bombs()) {
        // Each bomb file is under 4 KB, so whatever memory the decoder takes comes from the sizes
        // it believes, not from the input.
        EXPECT_LT(bomb.bytes.size(), 4096u) << bomb.name;
        DecodedImage image;
        // decoded starts true, so the false expectation proves the call ran and refused.
        bool decoded = true;
        std::int64_t growth =
            testing::PeakGrowthMegabytes([&] { decoded = DecodeImage(bomb.bytes.data(), bomb.bytes.size(), &image); });
        EXPECT_FALSE(decoded) << bomb.name;
        EXPECT_TRUE(image.pixels.empty()) << bomb.name;
        EXPECT_LT(growth, 64) << bomb.name;
    }
}

TEST(ImageCodecsTest, ThePlainImagesTheBombsWereMadeFromStillDecode) {
    DecodedImage image;
    // Claiming the real 16 x 16 size runs the same edit-and-recompute-CRC path, so a failure there
    // would show here.
    Bytes png = PngClaiming(16, 16);
    ASSERT_TRUE(DecodeImage(png.data(), png.size(), &image));
    EXPECT_EQ(image.pixels[0], 0xFF336699u);
    Bytes jpeg = JpegClaiming(16, 16);
    ASSERT_TRUE(DecodeImage(jpeg.data(), jpeg.size(), &image));
    EXPECT_EQ(image.width, 16);
    Bytes gif = GifWithFrames(16, 16, 16, 16, 1);
    // The frames built by GifWithFrames hold only a clear and an end code and no pixel rows, so
    // even an in-range GIF from it is refused.
    EXPECT_FALSE(DecodeImage(gif.data(), gif.size(), &image)) << "a frame without its lines is damaged";
}

TEST(ImageCodecsTest, IconsAndCursorsHoldingAHugePngAreRefusedCheaply) {
    Bytes png = PngClaiming(16000, 16000);
    for (std::uint16_t type : {1, 2}) {
        Bytes file = IcoHolding(png, type);
        std::string path = TempPath("bomb.ico");
        WriteAll(path, file);
        // loaded starts non-null so the null expectation shows LoadImage returned null rather than
        // not running.
        HANDLE loaded = reinterpret_cast<HANDLE>(1);
        std::int64_t growth = testing::PeakGrowthMegabytes([&] {
            loaded = LoadImage(nullptr, path.c_str(), type == 1 ? IMAGE_ICON : IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE);
        });
        EXPECT_EQ(loaded, nullptr) << type;
        EXPECT_LT(growth, 64) << type;
    }
    // An icon-sized PNG inside the same file still loads.
    Bytes small = IcoHolding(PngClaiming(16, 16), 1);
    HICON icon = IconFromIcoFile(small.data(), small.size(), 0, 0, true);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(IconSize(icon).cx, 16);
    DestroyIcon(icon);
}

TEST(ImageCodecsTest, GdiplusRefusesTheBombsAsWell) {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // This test has no fixture, so it starts and shuts down GDI+ itself.
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    for (const Bomb& bomb : Bombs()) {
        std::string path = TempPath("bomb.img");
        WriteAll(path, bomb.bytes);
        std::u16string name = text::Utf8ToUtf16(path);
        std::int64_t growth = testing::PeakGrowthMegabytes([&] {
            // The Bitmap is built inside the measured lambda, so its allocation and release fall
            // within the measurement.
            Gdiplus::Bitmap bitmap(name.c_str());
            EXPECT_NE(bitmap.GetLastStatus(), Gdiplus::Ok) << bomb.name;
        });
        EXPECT_LT(growth, 64) << bomb.name;
    }
    Gdiplus::GdiplusShutdown(token);
}

TEST(ImageCodecsTest, BmpWhosePixelOffsetPointsPastTheEndIsRefused) {
    Bytes bmp = Encoded("small.bmp", [](const std::string& p, const std::uint32_t* px) { return WriteBmp(p, 16, 16, px); });
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(bmp.data(), bmp.size(), &image));
    for (std::uint32_t offset : {std::uint32_t(bmp.size()), std::uint32_t(bmp.size() + 100), 0xFFFFFFF0u}) {
        Bytes damaged = bmp;
        // Bytes 10 to 13 of a BMP file hold the offset of the pixel data. The three values point
        // exactly at the end, 100 bytes past it, and near the top of the 32-bit range.
        std::memcpy(damaged.data() + 10, &offset, 4);
        EXPECT_FALSE(DecodeImage(damaged.data(), damaged.size(), &image)) << offset;
        EXPECT_EQ(BitmapFromBmpFile(damaged.data(), damaged.size(), true), nullptr) << offset;
    }
}

TEST(ImageCodecsTest, BmpLargerThanTheLimitIsRefusedEvenWithAllItsBits) {
    // 1-bit pixels make a large image from few bytes: 8192 x 4096 in 4 MB.
    Bytes bmp(14 + 40 + 8);
    BITMAPFILEHEADER file{kBitmapFileType, 0, 0, 0, 14 + 40 + 8};
    // 8192 x 4096 at 1 bit per pixel is 1024 bytes per row, 4 MB in all, with a 2-entry, 8-byte
    // palette before the bits at offset 62. It is twice the area of the 4096 x 4096 accepted
    // above.
    BITMAPINFOHEADER info{kBitmapInfoHeaderSize, 8192, 4096, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
    std::memcpy(bmp.data(), &file, 14);
    std::memcpy(bmp.data() + 14, &info, 40);
    // The full pixel data is present, so a refusal has to come from the size limit, not from
    // truncation.
    bmp.resize(bmp.size() + std::size_t(8192 / 8) * 4096);
    DecodedImage image;
    std::int64_t growth = testing::PeakGrowthMegabytes([&] { EXPECT_FALSE(DecodeImage(bmp.data(), bmp.size(), &image)); });
    EXPECT_LT(growth, 64);
}

// Rows of an interlaced frame come in four passes; each row here has its own colour.
TEST(ImageCodecsTest, InterlacedGifFramesPutEveryRowInItsPlace) {
    constexpr int kHeight = 10;
    std::string path = TempPath("interlaced.gif");
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    GifColorType colors[16];
    for (int i = 0; i < 16; ++i) colors[i] = GifColorType{static_cast<GifByteType>(i * 16), 0, 0};
    ColorMapObject* map = GifMakeMapObject(16, colors);
    EGifPutScreenDesc(gif, 2, kHeight, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, 2, kHeight, true, nullptr);
    for (int pass : {0, 1, 2, 3}) {
        // The passes write rows in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. The decoder must map
        // each row back to its own y.
        static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
        for (int y = kStart[pass]; y < kHeight; y += kStep[pass]) {
            // Each row's pixels use colour index y. Colour map entry y has red y * 16, so row 3
            // must decode to 0xFF300000.
            GifPixelType line[2] = {static_cast<GifPixelType>(y), static_cast<GifPixelType>(y)};
            EGifPutLine(gif, line, 2);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    Bytes bytes = ReadAll(path);
    DecodedImage image;
    ASSERT_TRUE(DecodeImage(bytes.data(), bytes.size(), &image));
    ASSERT_EQ(image.height, kHeight);
    for (int y = 0; y < kHeight; ++y) EXPECT_EQ(image.pixels[std::size_t(y) * 2], 0xFF000000u | std::uint32_t(y * 16) << 16) << y;
}

}  // namespace
}  // namespace corvale::gdi
