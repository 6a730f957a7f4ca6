/*
 * Tests the background painter and its organizer. The painter hooks a window and fills its
 * background with a colour, its class brush, or an image placed by a paint type. The organizer
 * attaches painters to the qualifying windows of a thread. Every pixel of the 30 x 20 test image
 * differs, so one screen pixel read after pumping tells which image pixel was drawn there. A 200 x
 * 100 borderless popup at (100, 80) is painted, and its window class counts WM_PAINT so tests can
 * see whether a change caused a redraw. The organizer fixture adds an MDI frame with dock bars and
 * a subclassed MDI client.
 */
#include <gtest/gtest.h>

#include <vector>

#include "afxext.h"
#include "platform/core/clock.h"
#include "platform/user/compositor.h"
#include "platform/user/message_queue.h"
#include "platform/user/system_params.h"
#include "toolkit/decor/background_painter.h"

namespace {

constexpr COLORREF kFill = RGB(1, 2, 3);
// A 200 x 100 window against the 30 x 20 image leaves 170 by 80 pixels of slack, which the
// placement cases split in half or use whole.
constexpr int kLeft = 100, kTop = 80, kWidth = 200, kHeight = 100;

// Image pixel (x, y) of the 30 x 20 test image: every pixel its own colour.
COLORREF ImageColour(int x, int y) { return RGB(x * 8, y * 12, 77); }

// Fills a 24-bit, 30 x 20 image through its global memory handle, then hands the handle back to
// the image.
COXDIB MakeImage() {
    COXDIB dib;
    dib.Create(24, 30, 20);
    HGLOBAL h = dib.Detach();
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    BYTE* bits = reinterpret_cast<BYTE*>(dib.GetBits(reinterpret_cast<LPCSTR>(p)));
    // Each row of 30 pixels takes 90 bytes, padded to the 4-byte boundary that DIB rows keep,
    // which gives 92.
    const int stride = 92;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            BYTE* px = bits + (19 - y) * stride + x * 3;  // rows stored bottom-up
            COLORREF c = ImageColour(x, y);
            // DIB pixels are stored in blue, green, red order.
            px[0] = GetBValue(c);
            px[1] = GetGValue(c);
            px[2] = GetRValue(c);
        }
    }
    GlobalUnlock(h);
    dib = h;
    GlobalFree(h);
    return dib;
}

// Counts WM_PAINT for every window of the two test classes. Tests reset it to 0 just before the
// step they measure.
int g_paints = 0;

LRESULT CALLBACK CountingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT)
        ++g_paints;
    return ::DefWindowProc(hWnd, msg, wParam, lParam);
}

class BackgroundPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        corvale::user::ResetSystemParameters();
        // Classes are registered once per process, since registering the same class name a second
        // time fails.
        static bool registered = false;
        if (!registered) {
            registered = true;
            WNDCLASSA plain{};
            plain.lpfnWndProc = &CountingProc;
            plain.lpszClassName = "DecorPlain";
            RegisterClassA(&plain);
            WNDCLASSA brushed = plain;
            brushed.lpszClassName = "DecorBrushed";
            // This brush is what the painter falls back to for the brushed class when it has
            // neither an image nor a colour.
            brushed.hbrBackground = ::CreateSolidBrush(RGB(9, 99, 199));
            RegisterClassA(&brushed);
        }
        g_paints = 0;
        ASSERT_TRUE(m_wnd.CreateEx(0, "DecorPlain", "Painted", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight,
                                   nullptr, nullptr));
        m_image = MakeImage();
    }
    void TearDown() override {
        // The painter is detached only if still hooked, since several tests detach it themselves.
        if (m_painter.IsHooked())
            m_painter.Detach(FALSE);
        m_wnd.DestroyWindow();
    }
    // The condition is never true, so this pumps for the full limit of 200 and lets pending paints
    // finish.
    void Pump() { corvale::user::PumpUntil([] { return false; }, 200); }
    // A pixel of the window at (x, y) of its inner area.
    COLORREF At(int x, int y) {
        // Pumping first lets pending paints reach the screen. The popup has no border, so its
        // inner area starts at kLeft, kTop.
        Pump();
        return corvale::user::ScreenPixel(kLeft + x, kTop + y);
    }
    // The image's corners at the destination, and the fill just outside it.
    void ExpectImageAt(int x, int y, const char* name) {
        EXPECT_EQ(ImageColour(0, 0), At(x, y)) << name;
        EXPECT_EQ(ImageColour(29, 19), At(x + 29, y + 19)) << name;
        // The fill to the left and below the image is checked only where that spot lies inside the
        // window.
        if (x > 0) {
            EXPECT_EQ(kFill, At(x - 1, y)) << name;
        }
        if (y + 20 < kHeight) {
            EXPECT_EQ(kFill, At(x, y + 20)) << name;
        }
    }

    CWnd m_wnd;
    COXDIB m_image;
    COXBackgroundPainter m_painter;
};

TEST_F(BackgroundPainterTest, EachPaintTypePlacesTheImage) {
    struct Case {
        PaintType type;
        int x, y;
        const char* name;
    };
    // Centred placements sit at (200 - 30) / 2 = 85 and (100 - 20) / 2 = 40. Right and bottom
    // placements sit at 200 - 30 = 170 and 100 - 20 = 80.
    const Case cases[] = {
        {TopLeft, 0, 0, "TopLeft"},           {TopCenter, 85, 0, "TopCenter"},
        {TopRight, 170, 0, "TopRight"},       {CenterLeft, 0, 40, "CenterLeft"},
        {Center, 85, 40, "Center"},           {CenterRight, 170, 40, "CenterRight"},
        {BottomLeft, 0, 80, "BottomLeft"},    {BottomCenter, 85, 80, "BottomCenter"},
        {BottomRight, 170, 80, "BottomRight"},
    };
    m_painter.Attach(&m_wnd, &m_image, TopLeft, kFill);
    for (const Case& c : cases) {
        m_painter.SetPaintType(c.type);
        ExpectImageAt(c.x, c.y, c.name);
    }

    // Tiles repeat every 30 x 20 from the window origin, so (30, 20) shows image pixel (0, 0)
    // again.
    m_painter.SetPaintType(Tile);
    EXPECT_EQ(ImageColour(0, 0), At(0, 0));
    EXPECT_EQ(ImageColour(0, 0), At(30, 20));
    EXPECT_EQ(ImageColour(5, 3), At(185, 83));  // 185 = 6 x 30 + 5, 83 = 4 x 20 + 3

    // Stretch maps the image's corners onto the window's, so (199, 99) shows image pixel (29, 19).
    m_painter.SetPaintType(Stretch);
    EXPECT_EQ(ImageColour(0, 0), At(0, 0));
    EXPECT_EQ(ImageColour(29, 19), At(199, 99));

    // With type 11 no image appears, and the fill covers both corners.
    m_painter.SetPaintType(static_cast<PaintType>(11));
    EXPECT_EQ(kFill, At(0, 0));
    EXPECT_EQ(kFill, At(199, 99));
}

TEST_F(BackgroundPainterTest, TilesContinueFromAnOriginAboveAndLeft) {
    CWnd origin;
    // The origin window sits 15 to the left and 10 above the painted window, and tiling starts
    // there. The window's (0, 0) shows image pixel (15, 10), and its (15, 10) begins the next
    // tile.
    ASSERT_TRUE(origin.CreateEx(0, "DecorPlain", "Origin", WS_POPUP, kLeft - 15, kTop - 10, 50, 50, nullptr, nullptr));
    m_painter.Attach(&m_wnd, &m_image, Tile, kFill, &origin);
    EXPECT_EQ(ImageColour(15, 10), At(0, 0));
    EXPECT_EQ(ImageColour(0, 0), At(15, 10));
    m_painter.Detach(FALSE);
    origin.DestroyWindow();
}

// Without an image the given colour fills. With ID_OX_COLOR_NONE the class brush is used, and a
// class without a brush shows the button-face colour.
TEST_F(BackgroundPainterTest, WithoutAnImageTheColourOrClassBrushFills) {
    m_painter.Attach(&m_wnd, nullptr, Tile, RGB(200, 10, 20));
    EXPECT_EQ(RGB(200, 10, 20), At(50, 50));
    m_painter.SetBackgroundColor(ID_OX_COLOR_NONE);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), At(50, 50)) << "a class without a brush";
    m_painter.Detach(FALSE);

    CWnd brushed;
    ASSERT_TRUE(brushed.CreateEx(0, "DecorBrushed", "B", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth, kHeight, nullptr,
                                 nullptr));
    // Attached with no image, colour or paint type given, the painter shows the brush of the
    // DecorBrushed class.
    m_painter.Attach(&brushed, nullptr);
    EXPECT_EQ(RGB(9, 99, 199), At(50, 50));
    m_painter.Detach(FALSE);
    brushed.DestroyWindow();
}

TEST_F(BackgroundPainterTest, TheFirstEraseOnlyRedraws) {
    m_painter.Attach(&m_wnd, &m_image, TopLeft, kFill);
    Pump();
    // Moved: the next erase only asks for a full redraw and paints nothing itself.
    ::SetWindowPos(m_wnd.GetSafeHwnd(), nullptr, kLeft + 1, kTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    HDC hDC = ::CreateCompatibleDC(nullptr);
    HBITMAP hBitmap = ::CreateCompatibleBitmap(::GetDC(nullptr), kWidth, kHeight);
    HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
    ::SetPixel(hDC, 0, 0, RGB(5, 5, 5));
    g_paints = 0;
    EXPECT_EQ(1, m_wnd.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(hDC)));
    EXPECT_EQ(RGB(5, 5, 5), ::GetPixel(hDC, 0, 0)) << "nothing painted into the given DC";
    EXPECT_GE(g_paints, 1) << "the window was redrawn at once";
    // The same rectangle again: painted.
    EXPECT_EQ(1, m_wnd.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(hDC)));
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hDC);
}

// Tile and TopLeft draw the same at any window size, so a resize causes no paint. Stretch and the
// centred or corner-anchored types need one.
TEST_F(BackgroundPainterTest, OnlyTypesThatDependOnTheSizeRedrawOnResize) {
    for (PaintType type : {Tile, TopLeft, Stretch, Center, BottomRight}) {
        m_painter.Attach(&m_wnd, &m_image, type, kFill);
        Pump();
        g_paints = 0;
        // WM_SIZE is sent directly with the unchanged size, so any paint comes from the painter's
        // own handling.
        m_wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(kWidth, kHeight));
        EXPECT_EQ(type == Tile || type == TopLeft ? 0 : 1, g_paints) << type;
        m_painter.Detach(FALSE);
    }
}

// Loading a file replaces the 4 x 4 image with the 30 x 20 image in the file. A missing file fails
// and keeps both name and image. An empty name succeeds, clears the name and keeps the image.
TEST_F(BackgroundPainterTest, AnEmptyFileNameKeepsTheImage) {
    m_painter.Attach(&m_wnd, &m_image, TopLeft, kFill);
    const CString path = CString(getenv("CORVALE_HOME")) + "/wall.bmp";
    ASSERT_TRUE(m_image.WriteToFile(path));
    COXDIB other;
    other.Create(24, 4, 4);
    m_painter.SetWallpaper(&other);
    ASSERT_TRUE(m_painter.SetWallpaperFile(path));
    EXPECT_EQ(path, m_painter.GetImageFileName());
    EXPECT_EQ(CSize(30, 20), m_painter.GetWallpaperImage().GetSize());
    EXPECT_FALSE(m_painter.SetWallpaperFile(path + ".missing"));
    EXPECT_EQ(path, m_painter.GetImageFileName());
    ASSERT_TRUE(m_painter.SetWallpaperFile(""));
    EXPECT_EQ(CString(), m_painter.GetImageFileName());
    EXPECT_EQ(CSize(30, 20), m_painter.GetWallpaperImage().GetSize());
}

TEST_F(BackgroundPainterTest, StateGoesToTheProfileAndBack) {
    // The application object gives the profile calls a registry key to read and write.
    CWinApp app("BackgroundTest");
    app.SetRegistryKey("Corvale Tests");
    EXPECT_FALSE(m_painter.SaveState("Wallpaper")) << "no window hooked";
    m_painter.Attach(&m_wnd, &m_image, Center);
    const CString path = CString(getenv("CORVALE_HOME")) + "/wall.bmp";
    ASSERT_TRUE(m_image.WriteToFile(path));
    ASSERT_TRUE(m_painter.SetWallpaperFile(path));

    // LoadState on a section with nothing stored returns TRUE and keeps the current type, colour
    // and file name.
    ASSERT_TRUE(m_painter.LoadState("Nothing"));
    EXPECT_EQ(Center, m_painter.GetPaintType());
    EXPECT_EQ(ID_OX_COLOR_NONE, m_painter.GetBackgroundColor());
    EXPECT_EQ(path, m_painter.GetImageFileName());

    ASSERT_TRUE(m_painter.SaveState("Wallpaper"));
    // The colour is written as a signed profile value and compared here as UINT.
    EXPECT_EQ(static_cast<UINT>(-16777216), app.GetProfileInt("Wallpaper", "BackgroundColor", 0));
    EXPECT_EQ(6u, app.GetProfileInt("Wallpaper", "PaintType", 0));
    EXPECT_EQ(path, app.GetProfileString("Wallpaper", "ImageFileName"));

    m_painter.Detach(FALSE);
    // Reattached with Tile and no image, LoadState brings back the type, colour and file name, and
    // the image is read again from the file.
    m_painter.Attach(&m_wnd, nullptr, Tile, kFill);
    ASSERT_TRUE(m_painter.LoadState("Wallpaper"));
    EXPECT_EQ(Center, m_painter.GetPaintType());
    EXPECT_EQ(ID_OX_COLOR_NONE, m_painter.GetBackgroundColor());
    EXPECT_EQ(path, m_painter.GetImageFileName());
    EXPECT_EQ(CSize(30, 20), m_painter.GetWallpaperImage().GetSize());
}

// An MDI frame with dock bars, its MDI client subclassed so that it is a window of
// the class library.
class CDecorMDIFrame : public CMDIFrameWnd {
public:
    // Wraps the MDI client so it has a permanent object of the class library that the organizer
    // can find.
    CWnd m_wndClient;
};

class BackgroundOrganizerTest : public BackgroundPainterTest {
protected:
    void SetUp() override {
        BackgroundPainterTest::SetUp();
        m_pFrame = new CDecorMDIFrame;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
        // Subclassing gives the MDI client its permanent object, and EnableDocking then creates
        // the frame's dock bars.
        m_pFrame->m_wndClient.SubclassWindow(m_pFrame->m_hWndMDIClient);
        m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    }
    void TearDown() override {
        if (m_pFrame != nullptr) {
            // The client object lets go of its window before the frame is destroyed. The frame
            // deletes itself on destruction, so no delete follows.
            m_pFrame->m_wndClient.UnsubclassWindow();
            m_pFrame->DestroyWindow();
        }
        BackgroundPainterTest::TearDown();
    }
    std::vector<CWnd*> DockBars() {
        std::vector<CWnd*> bars;
        // Walks the frame's direct child windows and keeps those whose permanent object is a dock
        // bar. Windows without such an object are skipped.
        for (HWND h = ::GetWindow(m_pFrame->GetSafeHwnd(), GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
            auto* bar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(h));
            if (bar != nullptr && bar->IsDockBar())
                bars.push_back(bar);
        }
        return bars;
    }

    CDecorMDIFrame* m_pFrame = nullptr;
};

TEST_F(BackgroundOrganizerTest, PaintsTheDockBarsAndTheClientOfItsThread) {
    COXBackgroundPainterOrganizer organizer;
    // EnableDocking with CBRS_ALIGN_ANY made four dock bars, one for each side.
    ASSERT_EQ(4u, DockBars().size());
    // Attaching for the thread covers the dock bars and the MDI client, with the frame as the tile
    // origin. It leaves out the frame itself and the unrelated popup.
    ASSERT_TRUE(organizer.AttachAllInThread(m_pFrame, &m_image, Tile));
    for (CWnd* bar : DockBars())
        EXPECT_TRUE(organizer.IsAttached(bar));
    EXPECT_TRUE(organizer.IsAttached(&m_pFrame->m_wndClient));
    EXPECT_FALSE(organizer.IsAttached(m_pFrame)) << "the frame does not qualify";
    EXPECT_FALSE(organizer.IsAttached(&m_wnd));
    EXPECT_EQ(CSize(30, 20), organizer.GetPainter(&m_pFrame->m_wndClient)->GetWallpaperImage().GetSize());
    EXPECT_EQ(m_pFrame, organizer.GetPainter(&m_pFrame->m_wndClient)->GetOriginWnd());

    // A thread has at most one organizer. Attaching again, or from a second organizer, fails, and
    // FindOrganizer returns the first.
    EXPECT_FALSE(organizer.AttachAllInThread(m_pFrame)) << "already attached";
    COXBackgroundPainterOrganizer second;
    EXPECT_FALSE(second.AttachAllInThread(m_pFrame)) << "the thread has an organizer";
    EXPECT_EQ(&organizer, COXBackgroundPainterOrganizer::FindOrganizer(::GetCurrentThreadId()));

    // A dock bar made later is picked up by the hooks; a destroyed one is let go.
    CDockBar late;
    ASSERT_TRUE(late.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE900));
    // At its creation the bar has no object of the class library yet; the first
    // message it is sent through the queue brings it to the hooks.
    late.PostMessage(WM_NULL);
    Pump();
    EXPECT_TRUE(organizer.IsAttached(&late));
    COXBackgroundPainter* pLatePainter = organizer.GetPainter(&late);
    ASSERT_NE(nullptr, pLatePainter);
    EXPECT_EQ(CSize(30, 20), pLatePainter->GetWallpaperImage().GetSize());
    late.DestroyWindow();
    // Destroying the bar unhooks its painter, while the organizer itself stays attached to the
    // other windows.
    EXPECT_FALSE(pLatePainter->IsHooked()) << "let go when the bar was destroyed";

    // DetachAll succeeds once, removes the thread's organizer from the lookup, and fails when
    // nothing is left to detach.
    ASSERT_TRUE(organizer.DetachAll(FALSE));
    EXPECT_FALSE(organizer.IsAttached(&m_pFrame->m_wndClient));
    EXPECT_EQ(nullptr, COXBackgroundPainterOrganizer::FindOrganizer(::GetCurrentThreadId()));
    EXPECT_FALSE(organizer.DetachAll(FALSE));
}

}  // namespace
