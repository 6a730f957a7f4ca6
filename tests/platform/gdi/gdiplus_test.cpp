/*
 * Exercises the GDI+ layer through its public API. It covers startup and its version check, the
 * encoder list and lookup by MIME type, and saving through each encoder and loading back. It also
 * covers moving pixels between GDI bitmaps, device contexts and GDI+ bitmaps, refusing absent or
 * malformed input, and loading from a stream via a reader installed with SetStreamReader. The
 * GdiplusTest fixture calls GdiplusStartup in SetUp and GdiplusShutdown in TearDown, so each
 * fixture test runs inside one session. Files are written under the directory named by
 * CORVALE_HOME.
 */
#include "platform/gdi/gdiplus.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/codepage.h"
#include "tests/platform/gdi/canvas_fixture.h"

namespace corvale::gdi {
namespace {

using namespace Gdiplus;

std::u16string TempFile(const char* name) {
    // The path is converted to UTF-16 because the GDI+ file constructors and Save take char16_t
    // strings.
    return text::Utf8ToUtf16(std::string(std::getenv("CORVALE_HOME")) + "/" + name);
}

// The way programs find an encoder: walk the list for the MIME type.
int EncoderClsid(const char16_t* mime, CLSID* clsid) {
    UINT count = 0, size = 0;
    // The first call reports the encoder count and the total buffer size in bytes. The buffer is
    // allocated by that byte size, not by count, before the array is fetched. A size of 0 means no
    // encoders, which returns -1.
    GetImageEncodersSize(&count, &size);
    if (size == 0) return -1;
    std::vector<char> buffer(size);
    auto* info = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    GetImageEncoders(count, size, info);
    for (UINT i = 0; i < count; ++i) {
        // The result is the index of the first entry whose MIME type matches, or -1 when none
        // does.
        if (std::u16string(info[i].MimeType) == mime) {
            *clsid = info[i].Clsid;
            return static_cast<int>(i);
        }
    }
    return -1;
}

class GdiplusTest : public ::testing::Test {
protected:
    void SetUp() override {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    }
    void TearDown() override { GdiplusShutdown(token); }
    ULONG_PTR token = 0;
};

TEST_F(GdiplusTest, StartupRefusesOtherVersions) {
    GdiplusStartupInput input;
    input.GdiplusVersion = 2;
    ULONG_PTR other = 0;
    // Only version 1 is accepted. The failed startup hands out no session, so other is never shut
    // down.
    EXPECT_EQ(GdiplusStartup(&other, &input, nullptr), UnsupportedGdiplusVersion);
}

TEST_F(GdiplusTest, EncodersAreFoundByMimeTypeAndAMissingOneIsReported) {
    CLSID clsid;
    EXPECT_GE(EncoderClsid(u"image/jpeg", &clsid), 0);
    EXPECT_GE(EncoderClsid(u"image/gif", &clsid), 0);
    EXPECT_GE(EncoderClsid(u"image/bmp", &clsid), 0);
    EXPECT_GE(EncoderClsid(u"image/png", &clsid), 0);
    EXPECT_EQ(EncoderClsid(u"image/tiff", &clsid), -1) << "no TIFF encoder: reported, not a crash";
    UINT count = 0, size = 0;
    EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
    // The count must be exactly four: the four types found above, with TIFF absent.
    EXPECT_EQ(count, 4u);
}

TEST_F(GdiplusTest, ImagesRoundTripThroughEveryEncoder) {
    struct Case {
        const char16_t* mime;
        const char* file;
        int tolerance;
    } cases[] = {{u"image/png", "round.png", 0}, {u"image/bmp", "round.bmp", 0}, {u"image/gif", "round.gif", 0},
                 {u"image/jpeg", "round.jpg", 12}};
    for (const Case& c : cases) {
        Bitmap bitmap(20, 10, PixelFormat32bppARGB);
        {
            Graphics graphics(&bitmap);
            graphics.Clear(Color(255, 255, 255, 255));
            HDC dc = graphics.GetHDC();
            RECT r{0, 0, 10, 10};
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(dc, &r, red);
            DeleteObject(red);
            graphics.ReleaseHDC(dc);
        }
        Color drawn;
        bitmap.GetPixel(2, 2, &drawn);
        // The check confirms that GDI drawing into a 32-bit ARGB bitmap leaves alpha at 255 rather
        // than 0.
        EXPECT_EQ(drawn.GetA(), 255) << "pixels drawn through the DC are opaque";
        CLSID clsid;
        ASSERT_GE(EncoderClsid(c.mime, &clsid), 0);
        std::u16string path = TempFile(c.file);
        ULONG quality = 95;
        EncoderParameters params{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality}}};
        ASSERT_EQ(bitmap.Save(path.c_str(), &clsid, &params), Ok) << c.file;
        Bitmap loaded(path.c_str());
        ASSERT_EQ(loaded.GetLastStatus(), Ok) << c.file;
        EXPECT_EQ(loaded.GetWidth(), 20u);
        EXPECT_EQ(loaded.GetHeight(), 10u);
        Color left, right;
        // (2, 5) lies in the red 10x10 left half and (17, 5) in the white right half, so red must
        // stay red and white keep its green channel.
        loaded.GetPixel(2, 5, &left);
        loaded.GetPixel(17, 5, &right);
        EXPECT_NEAR(left.GetR(), 255, c.tolerance) << c.file;
        EXPECT_NEAR(left.GetG(), 0, c.tolerance) << c.file;
        EXPECT_NEAR(right.GetG(), 255, c.tolerance) << c.file;
    }
}

TEST_F(GdiplusTest, BitmapFromHbitmapAndBackToADc) {
    testing::MemoryCanvas canvas(4, 4, RGB(0, 0, 255));
    Bitmap bitmap(canvas.bitmap(), nullptr);
    Color c;
    bitmap.GetPixel(1, 1, &c);
    EXPECT_EQ(c.ToCOLORREF(), RGB(0, 0, 255));
    EXPECT_EQ(c.GetA(), 255);
    testing::MemoryCanvas target(8, 8);
    Graphics graphics(target.dc());
    // The 4x4 blue bitmap lands at (2, 2) on the 8x8 white target, so (3, 3) is blue and (0, 0)
    // keeps the target's white.
    EXPECT_EQ(graphics.DrawImage(&bitmap, 2, 2), Ok);
    EXPECT_EQ(target.At(3, 3), RGB(0, 0, 255));
    EXPECT_EQ(target.At(0, 0), RGB(255, 255, 255));
}

TEST_F(GdiplusTest, MissingAndMalformedFilesFailCleanly) {
    Bitmap missing(TempFile("absent.png").c_str());
    EXPECT_NE(missing.GetLastStatus(), Ok);
    CLSID unknown{};
    Bitmap bitmap(2, 2);
    EXPECT_NE(bitmap.Save(TempFile("x.img").c_str(), &unknown, nullptr), Ok);
    DecodedImage image;
    const std::uint8_t junk[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0};
    // DecodeImage reports these short buffers by returning false.
    EXPECT_FALSE(DecodeImage(junk, sizeof(junk), &image));
    const std::uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0};
    EXPECT_FALSE(DecodeImage(jpeg, sizeof(jpeg), &image));
}

}  // namespace
}  // namespace corvale::gdi

namespace corvale::gdi {
namespace {

// The reader callback gets only the stream pointer and an output vector, so the bytes it should
// return are passed through this global.
std::vector<std::uint8_t>* g_streamBytes = nullptr;

// The stream argument is ignored and the whole test buffer is copied out on every call.
bool ReadTestStream(IStream*, std::vector<std::uint8_t>* bytes) {
    *bytes = *g_streamBytes;
    return true;
}

TEST_F(GdiplusTest, BitmapsLoadFromStreamsThroughTheInstalledReader) {
    std::uint32_t pixel = 0xFF336699u;
    std::string path = std::string(std::getenv("CORVALE_HOME")) + "/stream.png";
    // A real PNG is written to disk and read back, so the stream holds bytes the decoder accepts.
    ASSERT_TRUE(WritePng(path, 1, 1, &pixel));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    g_streamBytes = &bytes;
    // The stream pointer is just the vector's address, used as a token. The installed test reader
    // never reads through it.
    IStream* stream = reinterpret_cast<IStream*>(&bytes);
    Bitmap none(stream);
    EXPECT_NE(none.GetLastStatus(), Ok) << "no reader installed yet";
    SetStreamReader(ReadTestStream);
    Bitmap bitmap(stream);
    ASSERT_EQ(bitmap.GetLastStatus(), Ok);
    Color c;
    bitmap.GetPixel(0, 0, &c);
    // GetValue compares the whole ARGB word, so the alpha of 0xFF and the three colour bytes must
    // all survive.
    EXPECT_EQ(c.GetValue(), pixel);
    // The reader is reset so later tests start with no reader installed.
    SetStreamReader(nullptr);
}

}  // namespace
}  // namespace corvale::gdi
