/*
 * Tests an off-screen 32-bit ARGB bitmap that lends a GDI device context for drawing and saves to
 * image files chosen by a numeric type. Each test starts GDI+ in SetUp and shuts it down in
 * TearDown, keeping the startup token between the two calls. The tests cover creating only when
 * empty, drawing through the borrowed context, giving that context back on Destroy, finding
 * encoders by MIME type or by number, and saving.
 */
#include "foundation/image_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "tests/support/temp_home.h"

namespace {

// The framework starts the imaging library for the whole process; the tests do the same.
class ImageRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&m_token, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(m_token); }

    ULONG_PTR m_token = 0;
};

// Copies each byte into one UTF-16 unit, which gives the right text only for ASCII paths.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

TEST_F(ImageRenderTest, CreateOnlyOnAnEmptyObject) {
    ImageRender render;
    EXPECT_EQ(render.GetDC(), nullptr);
    render.ReleaseDC(); // nothing borrowed: nothing happens
    EXPECT_TRUE(render.Create(8, 4));
    ASSERT_NE(render.GetBitmap(), nullptr);
    EXPECT_EQ(render.GetBitmap()->GetWidth(), 8u);
    EXPECT_EQ(render.GetBitmap()->GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
    // A second Create on a live bitmap fails and keeps the first bitmap's 8-pixel width; Destroy
    // must come first.
    EXPECT_FALSE(render.Create(2, 2));
    EXPECT_EQ(render.GetBitmap()->GetWidth(), 8u);
    render.Destroy();
    EXPECT_EQ(render.GetBitmap(), nullptr);
    EXPECT_TRUE(render.Create(2, 2));
}

TEST_F(ImageRenderTest, DrawingThroughTheBorrowedContextReachesTheBitmap) {
    ImageRender render(4, 4);
    HDC dc = render.GetDC();
    ASSERT_NE(dc, nullptr);
    const RECT all = {0, 0, 4, 4};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    // The pixel is read only after ReleaseDC has given the context back.
    render.ReleaseDC();
    DeleteObject(red);
    Gdiplus::Color color;
    ASSERT_EQ(render.GetBitmap()->GetPixel(1, 1, &color), Gdiplus::Ok);
    EXPECT_EQ(color.ToCOLORREF(), RGB(255, 0, 0));
}

TEST_F(ImageRenderTest, DestroyGivesBackABorrowedContext) {
    ImageRender render(4, 4);
    ASSERT_NE(render.GetDC(), nullptr);
    // Destroy releases the borrowed context together with the bitmap, so GetDC on the emptied
    // object gives null.
    render.Destroy();
    EXPECT_EQ(render.GetDC(), nullptr);
}

TEST_F(ImageRenderTest, EncodersByMimeTypeAndNumber) {
    const CLSID untouched = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    CLSID clsid = untouched;
    // Type numbers 4 and -1 and the upper-case MIME type match no encoder: the lookups return 0
    // and leave the output class id untouched.
    EXPECT_EQ(GetEncoderClsidByType(4, &clsid), 0);
    EXPECT_EQ(GetEncoderClsidByType(-1, &clsid), 0);
    EXPECT_EQ(std::memcmp(&clsid, &untouched, sizeof(CLSID)), 0);
    EXPECT_EQ(GetEncoderClsid(u"IMAGE/BMP", &clsid), 0) << "MIME types compare with their case";
    EXPECT_EQ(std::memcmp(&clsid, &untouched, sizeof(CLSID)), 0);
    // Type 3 yields the same encoder as "image/bmp", while type 0 yields a different one.
    EXPECT_EQ(GetEncoderClsidByType(3, &clsid), 1);
    CLSID bmp = clsid;
    EXPECT_EQ(GetEncoderClsid(u"image/bmp", &clsid), 1);
    EXPECT_EQ(std::memcmp(&clsid, &bmp, sizeof(CLSID)), 0);
    EXPECT_EQ(GetEncoderClsidByType(0, &clsid), 1);
    EXPECT_NE(std::memcmp(&clsid, &bmp, sizeof(CLSID)), 0);
}

TEST_F(ImageRenderTest, SavesInTheChosenFormat) {
    const std::string folder = corvale::test::MakeTempFolder("render");
    ImageRender render(3, 3);
    struct {
        int type;
        const char* name;
        bool saved;
    } cases[] = {{0, "a.jpg", true}, {1, "a.gif", true}, {3, "a.bmp", true}, {4, "a.xyz", false}};
    // Type 4 fails and leaves no file behind, and an object with no bitmap cannot save at all.
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.name;
        EXPECT_EQ(render.Save(Wide(path).c_str(), c.type), c.saved) << c.name;
        EXPECT_EQ(std::filesystem::exists(path), c.saved) << c.name;
    }
    ImageRender empty;
    EXPECT_FALSE(empty.Save(Wide(folder + "/none.bmp").c_str(), 3));
}

} // namespace
