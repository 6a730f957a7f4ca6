/*
 * Tests COXSplashWnd on its own. BMP files are built in memory byte by byte, written to one
 * temporary path per fixture, and loaded with a chosen transparent colour, start point and
 * tolerance. The tests then check the decoded picture, the colour key, the traced outline region,
 * how long the window stays and what closes it. Timing uses a test clock: AdvanceClock moves it
 * forward and then pumps the thread's message loop, so timer and input messages reach the window.
 * The process-wide instance, the damaged files that must be rejected and a palette image are
 * covered as well. SplashUnderTest only exposes the protected outline so its vertex count can be
 * checked.
 */
#include "toolkit/customize/splash_wnd.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;
using Bytes = std::vector<BYTE>;

// The key colour cut away as transparent, and the opaque ink drawn inside it.
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kInk = RGB(0, 0, 200);

// Copy the value's bytes in host byte order into the buffer at the given offset; BMP fields are
// little-endian, and at must leave room for 2 or 4 bytes.
void Put16(Bytes& b, size_t at, WORD v) { std::memcpy(&b[at], &v, 2); }
void Put32(Bytes& b, size_t at, DWORD v) { std::memcpy(&b[at], &v, 4); }

// A 24-bit bottom-up BMP file whose pixel (x, y), rows from the top, is colorAt(x, y).
Bytes MakeBmp(int width, int height, const std::function<COLORREF(int, int)>& colorAt) {
    // Rows are padded to 4 bytes: width 30 gives 90 bytes, padded to 92, and width 40 gives
    // exactly 120.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    // A 14-byte file header, a 40-byte info header, then the pixel rows, with no palette.
    Bytes b(14 + 40 + static_cast<size_t>(rowBytes) * height);
    b[0] = 'B';
    b[1] = 'M';
    // File size at offset 2, pixel offset 54 at 10, info size 40 at 14, width at 18, height at 22,
    // one plane at 26 and 24 bits at 28. Compression (offset 30) and palette count (offset 46)
    // stay zero, which means uncompressed with no palette.
    Put32(b, 2, static_cast<DWORD>(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<DWORD>(width));
    Put32(b, 22, static_cast<DWORD>(height));
    Put16(b, 26, 1);
    Put16(b, 28, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colorAt(x, y);
            // A positive height makes the file bottom-up, so top row y is stored as row
            // height-1-y; with height 30, y = 0 is the last stored row.
            BYTE* p = &b[54 + static_cast<size_t>(height - 1 - y) * rowBytes + static_cast<size_t>(x) * 3];
            // Each pixel is stored blue, green, red.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    return b;
}

// A picture of the key colour with an ink rectangle in it.
Bytes FramedBmp(int width, int height, const CRect& ink) {
    // PtInRect leaves out the right and bottom edges: CRect(10, 5, 50, 35) inks x 10..49 and y
    // 5..34, and CRect(0, 0, 0, 0) inks nothing.
    return MakeBmp(width, height, [ink](int x, int y) { return ink.PtInRect(CPoint(x, y)) ? kInk : kKey; });
}

// Only widens access so tests can count the outline's vertices.
class SplashUnderTest : public COXSplashWnd {
public:
    using COXSplashWnd::m_outline;
};

class SplashWndTest : public CoolTest {
protected:
    // The file name comes from the fixture's address, so each fixture instance writes its own file
    // in the temp folder; TearDown deletes it.
    void SetUp() override {
        CoolTest::SetUp();
        char name[64];
        std::snprintf(name, sizeof name, "splash-%p.bmp", static_cast<void*>(this));
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        m_path = std::string(temp) + name;
    }
    void TearDown() override {
        ::DeleteFileA(m_path.c_str());
        CoolTest::TearDown();
    }
    // Every call overwrites the same path and returns it, so a later
    // LoadBitmapFile(m_path.c_str()) rereads the bytes written last.
    const char* Write(const Bytes& bytes) {
        FILE* f = std::fopen(m_path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return m_path.c_str();
    }
    // Runs the class library's loop, which gives the splash window its dismissal.
    void PumpThread() {
        MSG msg;
        // Stops when the queue is empty or after 500 messages, which bounds the loop if handlers
        // keep posting. PM_NOREMOVE only peeks; PumpMessage then takes the message and dispatches
        // it.
        for (int i = 0; i < 500 && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++i)
            m_loop.PumpMessage();
    }
    void AdvanceClock(int ms) {
        corvale::clock::Advance(static_cast<std::uint64_t>(ms));
        PumpThread();
    }

    std::string m_path;
    // A thread object used only for its PumpMessage.
    CWinThread m_loop;
};

// Show(0) uses the default of 750 ms. Advancing 749 ms and then 1 ms shows it closes exactly at
// 750, releasing the mouse capture it took while shown.
TEST_F(SplashWndTest, ShowZeroLastsTheDefaultTime) {
    SplashUnderTest splash;
    ASSERT_TRUE(splash.LoadBitmapFile(Write(FramedBmp(40, 30, CRect(0, 0, 40, 30)))));
    ASSERT_TRUE(splash.Show(0));
    EXPECT_EQ(750, splash.GetDisplayTime());
    EXPECT_TRUE(splash.IsWindowVisible());
    EXPECT_EQ(::GetCapture(), splash.m_hWnd);
    AdvanceClock(749);
    EXPECT_TRUE(::IsWindow(splash.m_hWnd)) << "still shown after 749 ms";
    AdvanceClock(1);
    EXPECT_EQ(nullptr, splash.m_hWnd) << "closed after 750 ms";
    EXPECT_EQ(nullptr, ::GetCapture());
}

// With kUntilDismissed, neither time nor a mouse move closes the window, but a click or a key
// does. ResetInputState clears held keys and buttons between cases, since the key case leaves
// Space pressed. With SetUserCancel(FALSE), a full key press leaves the window open.
TEST_F(SplashWndTest, UntilDismissedAClickOrAKeyClosesItButAMoveDoesNot) {
    struct Case {
        const char* name;
        std::function<void(HWND)> input;
    } const cases[] = {
        {"a click", [](HWND h) { corvale::user::InjectMouseButton(WM_LBUTTONDOWN, WindowRect(h).CenterPoint()); }},
        {"a key", [](HWND) { corvale::user::InjectKey(VK_SPACE, true); }},
    };
    for (const Case& c : cases) {
        SplashUnderTest splash;
        ASSERT_TRUE(splash.LoadBitmapFile(Write(FramedBmp(40, 30, CRect(0, 0, 40, 30)))));
        ASSERT_TRUE(splash.Show(COXSplashWnd::kUntilDismissed));
        AdvanceClock(60000);
        ASSERT_TRUE(::IsWindow(splash.m_hWnd)) << c.name << ": no timer";
        corvale::user::InjectMouseMove(WindowRect(splash.m_hWnd).CenterPoint() + CPoint(3, 3));
        PumpThread();
        ASSERT_TRUE(::IsWindow(splash.m_hWnd)) << c.name << ": a mouse move does not close it";
        c.input(splash.m_hWnd);
        PumpThread();
        EXPECT_EQ(nullptr, splash.m_hWnd) << c.name;
        corvale::user::ResetInputState();
    }
    SplashUnderTest stubborn;
    stubborn.SetUserCancel(FALSE);
    ASSERT_TRUE(stubborn.LoadBitmapFile(Write(FramedBmp(40, 30, CRect(0, 0, 40, 30)))));
    ASSERT_TRUE(stubborn.Show(COXSplashWnd::kUntilDismissed));
    corvale::user::InjectKey(VK_SPACE, true);
    corvale::user::InjectKey(VK_SPACE, false);
    PumpThread();
    EXPECT_TRUE(::IsWindow(stubborn.m_hWnd)) << "input does not close it when switched off";
}

// Tolerance is checked per channel against the key. Red 245 is 10 from 255, so it is transparent
// at tolerance 10; red 244 is 11 away and stays opaque. A point outside the picture counts as
// transparent. With CLR_DEFAULT the key comes from the start point's pixel, or from (0,0) when the
// point lies outside the 30x10 picture.
TEST_F(SplashWndTest, TheTransparentColourAndItsTolerance) {
    // The left column has the key colour; the middle one differs in red by 10, the
    // right one by 11.
    const Bytes bmp = MakeBmp(30, 10, [](int x, int) {
        return x < 10 ? kKey : x < 20 ? RGB(245, 0, 255) : RGB(244, 0, 255);
    });
    SplashUnderTest splash;
    ASSERT_TRUE(splash.LoadBitmapFile(Write(bmp), CLR_DEFAULT, nullptr, 10));
    EXPECT_EQ(kKey, splash.GetTransparentColor()) << "CLR_DEFAULT takes the top-left pixel";
    EXPECT_TRUE(splash.IsTransparent(5, 5, TRUE));
    EXPECT_TRUE(splash.IsTransparent(15, 5, TRUE)) << "10 away";
    EXPECT_FALSE(splash.IsTransparent(25, 5, TRUE)) << "11 away stays opaque";
    EXPECT_TRUE(splash.IsTransparent(-1, 5, TRUE));
    ASSERT_TRUE(splash.LoadBitmapFile(m_path.c_str(), kKey, nullptr, 0));
    EXPECT_FALSE(splash.IsTransparent(15, 5, TRUE)) << "tolerance 0: only the exact colour";
    CPoint start(25, 5);
    ASSERT_TRUE(splash.LoadBitmapFile(m_path.c_str(), CLR_DEFAULT, &start, 0));
    EXPECT_EQ(RGB(244, 0, 255), splash.GetTransparentColor()) << "the start point's pixel";
    CPoint outside(99, 99);
    ASSERT_TRUE(splash.LoadBitmapFile(m_path.c_str(), CLR_DEFAULT, &outside, 0));
    EXPECT_EQ(kKey, splash.GetTransparentColor()) << "a start point outside falls back to 0,0";
}

// The ink rectangle is traced into a polygon whose region replaces the window rectangle. Loading
// another picture replaces the region too. A picture with nothing to outline fails: all key
// colour, or a single ink pixel. CLR_NONE skips the region altogether.
TEST_F(SplashWndTest, TheOutlineHasAVertexPerCornerAndANewPictureReplacesIt) {
    SplashUnderTest splash;
    ASSERT_TRUE(splash.LoadBitmapFile(Write(FramedBmp(60, 40, CRect(10, 5, 50, 35))), kKey));
    EXPECT_EQ(4, splash.m_outline.GetSize()) << "a straight edge is one polygon edge";
    ASSERT_NE(nullptr, splash.GetRegion().GetSafeHandle());
    EXPECT_TRUE(splash.GetRegion().PtInRegion(20, 20));
    EXPECT_FALSE(splash.GetRegion().PtInRegion(5, 20));

    ASSERT_TRUE(splash.LoadBitmapFile(Write(FramedBmp(60, 40, CRect(0, 0, 8, 8))), kKey));
    EXPECT_FALSE(splash.GetRegion().PtInRegion(20, 20)) << "the old outline is gone";
    EXPECT_TRUE(splash.GetRegion().PtInRegion(3, 3));

    EXPECT_FALSE(splash.LoadBitmapFile(Write(FramedBmp(20, 20, CRect(0, 0, 0, 0))), kKey))
        << "transparent everywhere";
    EXPECT_FALSE(splash.LoadBitmapFile(Write(FramedBmp(20, 20, CRect(7, 7, 8, 8))), kKey)) << "one lone pixel";
    // Reloads the one-pixel file; without a key colour it loads, with no region.
    ASSERT_TRUE(splash.LoadBitmapFile(m_path.c_str(), CLR_NONE));
    EXPECT_EQ(nullptr, splash.GetRegion().GetSafeHandle()) << "CLR_NONE: the whole rectangle";
}

// (40, 30) in the 80x60 window lies inside the ink rectangle. At (5, 5) the screen shows what is
// below the window instead of magenta. Passing the parent makes it the window's owner.
TEST_F(SplashWndTest, TheShapedWindowShowsThePictureAndWhatLiesBelowItsCutOutParts) {
    SplashUnderTest splash;
    ASSERT_TRUE(splash.LoadBitmapFile(Write(FramedBmp(80, 60, CRect(20, 15, 60, 45))), kKey));
    ASSERT_TRUE(splash.Show(COXSplashWnd::kUntilDismissed, &m_parent));
    PumpThread();
    const CRect rect = WindowRect(splash.m_hWnd);
    EXPECT_EQ(kInk, At(rect.left + 40, rect.top + 30));
    EXPECT_NE(kKey, At(rect.left + 5, rect.top + 5)) << "the key colour is cut away";
    EXPECT_EQ(m_parent.m_hWnd, ::GetWindow(splash.m_hWnd, GW_OWNER)) << "the parent owns it";
}

TEST_F(SplashWndTest, ARoundOutlineIsTracedToItsEnd) {
    // The walk in from the corner meets a disc on a staircase pixel that the trace cuts
    // diagonally; the trace must still close.
    const Bytes bmp = MakeBmp(100, 80, [](int x, int y) {
        // A disc of radius 30 around (50, 40). (25, 40) lies 25 from the centre, inside it; (25,
        // 15) lies at squared distance 1250 > 900, outside.
        return (x - 50) * (x - 50) + (y - 40) * (y - 40) <= 30 * 30 ? kInk : kKey;
    });
    SplashUnderTest splash;
    ASSERT_TRUE(splash.LoadBitmapFile(Write(bmp), kKey));
    EXPECT_TRUE(splash.GetRegion().PtInRegion(50, 40));
    EXPECT_TRUE(splash.GetRegion().PtInRegion(25, 40));
    EXPECT_FALSE(splash.GetRegion().PtInRegion(25, 15)) << "outside the disc";
}

// Each case damages a copy of a good 8x6 file at a header offset (14 info size, 18 width, 22
// height, 28 bit count, 30 compression, 46 palette count). Before the cases a 30x20 picture is
// loaded, so the width must stay 30 after every rejected load.
TEST_F(SplashWndTest, DamagedBitmapsFailAndKeepTheOldPicture) {
    const Bytes good = FramedBmp(8, 6, CRect(0, 0, 8, 6));
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    } const cases[] = {
        {"no BM", [](Bytes& b) { b[0] = 'X'; }},
        {"cut inside the file header", [](Bytes& b) { b.resize(10); }},
        {"a header size beyond the file", [](Bytes& b) { Put32(b, 14, 100000); }},
        {"a header size below 40", [](Bytes& b) { Put32(b, 14, 12); }},
        {"width 0", [](Bytes& b) { Put32(b, 18, 0); }},
        {"a negative width", [](Bytes& b) { Put32(b, 18, static_cast<DWORD>(-8)); }},
        {"height 0", [](Bytes& b) { Put32(b, 22, 0); }},
        {"2^20 x 2^20 pixels", [](Bytes& b) { Put32(b, 18, 1u << 20); Put32(b, 22, 1u << 20); }},
        {"16 bits per pixel", [](Bytes& b) { Put16(b, 28, 16); }},
        {"compressed", [](Bytes& b) { Put32(b, 30, BI_RLE8); }},
        {"a palette larger than the bit count allows", [](Bytes& b) { Put16(b, 28, 1); Put32(b, 46, 3); }},
        {"a palette beyond the file", [](Bytes& b) { Put16(b, 28, 8); Put32(b, 46, 256); }},
        {"rows cut short", [](Bytes& b) { b.resize(b.size() - 1); }},
    };
    SplashUnderTest splash;
    ASSERT_TRUE(splash.LoadBitmapFile(Write(FramedBmp(30, 20, CRect(0, 0, 30, 20)))));
    for (const Case& c : cases) {
        Bytes bad = good;
        c.damage(bad);
        EXPECT_FALSE(splash.LoadBitmapFile(Write(bad))) << c.name;
        EXPECT_EQ(30, splash.GetPicture().GetWidth()) << c.name << ": the old picture stays";
    }
    EXPECT_FALSE(splash.LoadBitmapFile("/nonexistent/splash.bmp"));
    EXPECT_FALSE(splash.LoadBitmap(44499u)) << "no such resource";
}

TEST_F(SplashWndTest, APaletteBitmapLooksUpItsColours) {
    // 4 bits per pixel, 2 x 1: index 1 then index 0.
    Bytes b(14 + 40 + 16 * 4 + 4);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 14, 40);
    Put32(b, 18, 2);
    Put32(b, 22, 1);
    Put16(b, 26, 1);
    Put16(b, 28, 4);
    // Palette entries are blue, green, red, reserved, so byte 2 of entry 1 is its red; entry 0
    // stays all zero, black.
    b[54 + 4 * 1 + 2] = 200;  // entry 1: red 200
    // The high nibble is the first pixel: 0x10 gives index 1, then index 0.
    b[54 + 64] = 0x10;
    SplashUnderTest splash;
    ASSERT_TRUE(splash.LoadBitmapFile(Write(b)));
    EXPECT_EQ(RGB(200, 0, 0), splash.GetPicture().GetPixel(0, 0));
    EXPECT_EQ(RGB(0, 0, 0), splash.GetPicture().GetPixel(1, 0));
    // x = 2 is past the width of 2, so GetPixel returns CLR_INVALID.
    EXPECT_EQ(CLR_INVALID, splash.GetPicture().GetPixel(2, 0));
}

// The process-wide window survives a second Show over a shown window, keeping the same object.
// Once the 100 ms run out, it is closed and the getter returns null. SetDisplayTime(0) on a shown
// window closes it at once. EnableGlobalSplashWnd(FALSE) makes Show fail, and after re-enabling,
// Escape dismisses and deletes it.
TEST_F(SplashWndTest, TheProcessWideWindowSurvivesReshowingAndDeletesItselfOnce) {
    ASSERT_TRUE(COXSplashWnd::LoadGlobalBitmapFile(Write(FramedBmp(40, 30, CRect(5, 5, 35, 25))), kKey));
    COXSplashWnd* pSplash = COXSplashWnd::GetGlobalSplashWnd();
    ASSERT_NE(nullptr, pSplash);
    ASSERT_TRUE(pSplash->Show(COXSplashWnd::kUntilDismissed));
    ASSERT_TRUE(pSplash->Show(100)) << "shown again over the shown window";
    EXPECT_EQ(pSplash, COXSplashWnd::GetGlobalSplashWnd());
    AdvanceClock(100);
    EXPECT_EQ(nullptr, COXSplashWnd::GetGlobalSplashWnd()) << "closed and deleted";

    ASSERT_TRUE(COXSplashWnd::LoadGlobalBitmapFile(m_path.c_str(), kKey));
    pSplash = COXSplashWnd::GetGlobalSplashWnd();
    ASSERT_TRUE(pSplash->Show(COXSplashWnd::kUntilDismissed));
    EXPECT_TRUE(pSplash->SetDisplayTime(0));
    EXPECT_EQ(nullptr, COXSplashWnd::GetGlobalSplashWnd()) << "closed at once and deleted";

    ASSERT_TRUE(COXSplashWnd::LoadGlobalBitmapFile(m_path.c_str(), kKey));
    COXSplashWnd::EnableGlobalSplashWnd(FALSE);
    EXPECT_FALSE(COXSplashWnd::GetGlobalSplashWnd()->Show(0)) << "switched off";
    COXSplashWnd::EnableGlobalSplashWnd(TRUE);
    ASSERT_TRUE(COXSplashWnd::GetGlobalSplashWnd()->Show(0));
    // Key down and key up are pumped separately so each reaches the window.
    corvale::user::InjectKey(VK_ESCAPE, true);
    PumpThread();
    corvale::user::InjectKey(VK_ESCAPE, false);
    PumpThread();
    EXPECT_EQ(nullptr, COXSplashWnd::GetGlobalSplashWnd()) << "dismissed and deleted";
}

}  // namespace

namespace {

// Uses the same resource ID as kPicture in the page tests. The corner start point gives the
// 240-wide picture a magenta key: (120, 30) lies inside the outline and (1, 1) is cut away.
TEST_F(SplashWndTest, ABitmapResourceLoadsWithItsOutline) {
    SplashUnderTest splash;
    CPoint corner(0, 0);
    ASSERT_TRUE(splash.LoadBitmap(44010u, CLR_DEFAULT, &corner)) << "the customize splash picture";
    EXPECT_EQ(240, splash.GetPicture().GetWidth());
    EXPECT_EQ(RGB(255, 0, 255), splash.GetTransparentColor());
    EXPECT_TRUE(splash.GetRegion().PtInRegion(120, 30));
    EXPECT_FALSE(splash.GetRegion().PtInRegion(1, 1));
}

}  // namespace
