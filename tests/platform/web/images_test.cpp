// Pictures: fetched only when the download control allows, measured, dated, drawn
// into a device context, and left undecoded past the size limits.
#include <gtest/gtest.h>

#include "platform/gdi/api.h"
#include "platform/gdi/image_codecs.h"
#include "tests/platform/web/page_fixture.h"
#include "tests/platform/web/page_server.h"

namespace corvale::web::testing {
namespace {

constexpr std::uint32_t kLeft = 0xFFFF0000;   // red
constexpr std::uint32_t kRight = 0xFF0000FF;  // blue

// Serves a 120 by 40 PNG whose left half is red and right half blue, with a fixed Last-Modified
// date, and a page with one img of it. The browser is given the ambient site, whose download
// control the tests change.
class ImagesTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // Row-major layout: pixel (x, y) sits at y * 120 + x, and columns 0 to 59 are red.
        std::vector<std::uint32_t> pixels(120 * 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                pixels[y * 120 + x] = x < 60 ? kLeft : kRight;
        std::string path = m_folder + "/pic.png";
        ASSERT_TRUE(corvale::gdi::WritePng(path, 120, 40, pixels.data()));
        // The written file is read back so that fileSize can be compared with its exact byte
        // count.
        std::ifstream file(path, std::ios::binary);
        m_png.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        m_server.Serve("/pic.png", m_png, "image/png", {{"Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT"}});
        m_server.Serve("/page.html", "<img id='pic' src='pic.png' alt='A picture'>");
        m_browser->SetClientSite(&m_site);
    }
    void TearDown() override {
        // The document is released before the client site is detached from the browser.
        m_document.Reset();
        m_browser->SetClientSite(nullptr);
        PageTest::TearDown();
    }

    AmbientSite m_site;
    PageServer m_server;
    std::string m_png;
};

TEST_F(ImagesTest, APictureIsMeasuredAndDatedOnceFetched) {
    ASSERT_TRUE(Navigate(m_server.Url("/page.html")));
    Ptr<IHTMLImgElement> image(As<IHTMLImgElement>("pic", IID_IHTMLImgElement));
    ASSERT_TRUE(image);
    LONG width = 0, height = 0;
    image->get_width(&width);
    image->get_height(&height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 40);
    BSTR text = nullptr;
    image->get_fileSize(&text);
    EXPECT_EQ(Text(text), std::to_string(m_png.size()));
    image->get_fileModifiedDate(&text);
    // The Last-Modified date of 21 Oct 2015 is reported as month/day/year.
    EXPECT_EQ(Text(text), "10/21/2015");
    image->get_src(&text);
    EXPECT_EQ(Text(text), m_server.Url("/pic.png"));
    VARIANT_BOOL complete = VARIANT_FALSE;
    image->get_complete(&complete);
    EXPECT_EQ(complete, VARIANT_TRUE);
}

TEST_F(ImagesTest, WithoutTheImagesFlagNothingIsRequestedUntilTheControlIsReadAgain) {
    m_site.downloadControl = DLCTL_SILENT;
    // The site is attached again after the change, so the navigation below runs with DLCTL_SILENT
    // and without the images flag.
    m_browser->SetClientSite(&m_site);
    ASSERT_TRUE(Navigate(m_server.Url("/page.html")));
    EXPECT_EQ(m_server.RequestsFor("/pic.png"), 0);
    Ptr<IHTMLImgElement> image(As<IHTMLImgElement>("pic", IID_IHTMLImgElement));
    VARIANT_BOOL complete = VARIANT_TRUE;
    image->get_complete(&complete);
    EXPECT_EQ(complete, VARIANT_FALSE);

    m_site.downloadControl = DLCTL_DLIMAGES;
    Ptr<IOleControl> control;
    ASSERT_EQ(m_browser->QueryInterface(IID_IOleControl, control.Void()), S_OK);
    control->OnAmbientPropertyChange(DISPID_AMBIENT_DLCONTROL);
    EXPECT_EQ(m_browser->DownloadControl(), static_cast<DWORD>(DLCTL_DLIMAGES));
    m_browser->Refresh();
    // Only the refresh under the new flag fetches the picture, and it does so exactly once.
    EXPECT_EQ(m_server.RequestsFor("/pic.png"), 1);
}

TEST_F(ImagesTest, APictureWhoseBodyNeverEndsIsDroppedAtItsCapAndThePageLoads) {
    corvale::test::TestHttpServer pictures;
    ASSERT_TRUE(pictures.running());
    // The picture comes from a second server whose body never ends, while the page itself comes
    // from m_server.
    m_server.Serve("/endless.html", "<p>text</p><img id='pic' src='" + pictures.url("/endless") + "'>");
    ASSERT_TRUE(Navigate(m_server.Url("/endless.html")));
    Ptr<IHTMLImgElement> image(As<IHTMLImgElement>("pic", IID_IHTMLImgElement));
    ASSERT_TRUE(image);
    LONG width = -1;
    image->get_width(&width);
    EXPECT_EQ(width, 0) << "a picture past its cap was decoded";
    // One request shows the dropped picture is not fetched again.
    EXPECT_EQ(pictures.requestCount("/endless"), 1);
}

TEST_F(ImagesTest, DrawToDcGivesThePicturesPixels) {
    ASSERT_TRUE(Navigate(m_server.Url("/page.html")));
    Ptr<IHTMLElementRender> render(As<IHTMLElementRender>("pic", IID_IHTMLElementRender));
    ASSERT_TRUE(render);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is exactly the picture's size, so each probe maps to one source pixel.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 120, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ASSERT_EQ(render->DrawToDC(dc), S_OK);
    struct Probe {
        int x, y;
        COLORREF color;
    } probes[] = {{0, 0, RGB(255, 0, 0)}, {59, 39, RGB(255, 0, 0)}, {60, 0, RGB(0, 0, 255)}, {119, 39, RGB(0, 0, 255)}};
    for (const Probe& p : probes)
        EXPECT_EQ(GetPixel(dc, p.x, p.y), p.color) << p.x << "," << p.y;
    // The old bitmap goes back into the DC before the picture's bitmap is deleted, because GDI
    // objects still selected into a DC should not be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(ImagesTest, AHugePictureIsNotDecodedAndMeasuresByItsAttributes) {
    // A header stating 20,000 by 10 pixels, and nothing worth decoding after it.
    std::string huge = m_png.substr(0, 33);
    huge[16] = 0, huge[17] = 0, huge[18] = 0x4E, huge[19] = 0x20;
    huge[20] = 0, huge[21] = 0, huge[22] = 0, huge[23] = 10;
    m_server.Serve("/huge.png", huge, "image/png");
    // The same undecodable picture is used twice: once with size attributes and once without.
    m_server.Serve("/huge.html", "<img id='pic' src='huge.png' width='50' height='60'><img id='bare' src='huge.png'>");
    ASSERT_TRUE(Navigate(m_server.Url("/huge.html")));
    Ptr<IHTMLImgElement> image(As<IHTMLImgElement>("pic", IID_IHTMLImgElement));
    VARIANT_BOOL complete = VARIANT_FALSE;
    image->get_complete(&complete);
    // The picture counts as complete even though it is never decoded.
    EXPECT_EQ(complete, VARIANT_TRUE);
    LONG width = 0, height = 0;
    image->get_width(&width);
    image->get_height(&height);
    EXPECT_EQ(width, 50);
    EXPECT_EQ(height, 60);
    Ptr<IHTMLImgElement> bare(As<IHTMLImgElement>("bare", IID_IHTMLImgElement));
    bare->get_width(&width);
    // Without attributes the undecoded picture measures zero wide.
    EXPECT_EQ(width, 0);
}

}  // namespace
}  // namespace corvale::web::testing
