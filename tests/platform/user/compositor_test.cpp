// Drawing on the screen through a screen DC: it shows over the composed windows while
// the DC is held, stays as drawn over windows that move below it (drawing the same
// inverting pattern again takes it away exactly), and is gone when the DC is released.
// A back end that shows the drawing on a real screen hears where it changed.
#include <thread>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/surface.h"
#include "platform/user/compositor.h"
#include "platform/user/display_driver.h"
#include "platform/user/rect_list.h"
#include "platform/user/system_params.h"
#include "platform/user/window_internal.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

class CompositorTest : public WindowTest {};

COLORREF Inverted(COLORREF c) { return c ^ 0x00FFFFFF; }

TEST_F(CompositorTest, ScreenDcDrawingLastsUntilReleased) {
    HWND h = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{50, 50, 150, 130});
    Pump();
    const POINT inside{60, 60};
    COLORREF window = ScreenPixel(inside.x, inside.y);
    COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    ASSERT_NE(window, desktop);

    HDC hdc = GetDCEx(GetDesktopWindow(), nullptr, DCX_WINDOW | DCX_CACHE);
    ASSERT_NE(hdc, nullptr);
    HGDIOBJ old = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    PatBlt(hdc, 55, 55, 20, 20, PATINVERT);
    EXPECT_EQ(ScreenPixel(inside.x, inside.y), Inverted(window)) << "the drawing does not show";
    EXPECT_EQ(ScreenPixel(80, 80), window) << "the drawing spread beyond its rectangle";

    // The window moves away under the drawing: the drawing stays, over the desktop now.
    SetWindowPos(h, nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    EXPECT_EQ(ScreenPixel(inside.x, inside.y), Inverted(desktop));
    PatBlt(hdc, 55, 55, 20, 20, PATINVERT);
    EXPECT_EQ(ScreenPixel(inside.x, inside.y), desktop) << "inverting twice did not restore the screen";

    PatBlt(hdc, 55, 55, 20, 20, PATINVERT);
    SelectObject(hdc, old);
    EXPECT_EQ(ReleaseDC(GetDesktopWindow(), hdc), 1);
    EXPECT_EQ(ScreenPixel(inside.x, inside.y), desktop) << "the drawing outlived its DC";
}

// A screen DC shows the screen as it is when the DC reads it, not as it was when the DC
// was taken; and what an earlier, released DC drew is not on it.
TEST_F(CompositorTest, AScreenDcReadsTheScreenAsItIsWhenItReads) {
    const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    HDC earlier = GetDC(nullptr);
    ASSERT_NE(earlier, nullptr);
    HGDIOBJ old = SelectObject(earlier, GetStockObject(WHITE_BRUSH));
    PatBlt(earlier, 200, 200, 10, 10, PATINVERT);
    SelectObject(earlier, old);
    ReleaseDC(nullptr, earlier);

    HDC hdc = GetDC(nullptr);
    ASSERT_NE(hdc, nullptr);
    HWND h = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{50, 50, 150, 130});
    Pump();
    const COLORREF window = ScreenPixel(60, 60);
    ASSERT_NE(window, desktop);
    EXPECT_EQ(GetPixel(hdc, 60, 60), window) << "the window painted after the DC was taken is missing";
    EXPECT_EQ(GetPixel(hdc, 205, 205), desktop) << "a released DC's drawing is still on the screen";
    ReleaseDC(nullptr, hdc);
    DestroyWindow(h);
}

// A window that paints nothing of its own shows its class background, when first shown
// and where a larger size adds pixels, not black.
TEST_F(CompositorTest, UnpaintedPixelsShowTheClassBackground) {
    const WNDPROC paintsNothing = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_ERASEBKGND)
            return 1;
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    };
    const char* cls = TestClass("CompositorPaintsNothing", paintsNothing, COLOR_HIGHLIGHT);
    HWND h = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{50, 50, 150, 130}, cls);
    Pump();
    const COLORREF background = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(ScreenPixel(60, 60), background);
    EXPECT_EQ(ScreenPixel(149, 129), background);
    SetWindowPos(h, nullptr, 0, 0, 200, 160, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    EXPECT_EQ(ScreenPixel(240, 200), background) << "the added part is not the class background";
    DestroyWindow(h);
}

// A window made hidden, drawn on (a caret shown in it), moved and resized holds no
// pixels until it is shown: the memory of a hidden tool window, or of a frame's sizes on
// the way to its first painting, is never touched.
TEST_F(CompositorTest, AHiddenWindowHoldsNoPixels) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW, RECT{20, 20, 980, 788});
    HDC hdc = GetDC(h);
    ASSERT_NE(hdc, nullptr);
    const RECT caret{4, 4, 6, 20};
    InvertRect(hdc, &caret);
    EXPECT_EQ(GetPixel(hdc, 5, 5), CLR_INVALID) << "a hidden window's DC reaches no pixel";
    ReleaseDC(h, hdc);
    SetWindowPos(h, nullptr, 0, 0, 1000, 800, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(h, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    const gdi::SurfacePtr surface = FromHandle(h)->surface;
    ASSERT_TRUE(surface);
    EXPECT_TRUE(surface->HasPending());
    EXPECT_EQ(surface->Width(), 0) << "a hidden window took a block of pixels";
    ShowWindow(h, SW_SHOWNOACTIVATE);
    Pump();
    EXPECT_EQ(surface->Width(), 1000) << "shown, it has its pixels at its size";
    DestroyWindow(h);
}

// A window shown after it was resized while hidden, whether or not something drew on
// it then (drawing on a hidden window shows nothing, as on Windows), shows what its
// painting draws and its class background elsewhere, at the size it is shown at.
TEST_F(CompositorTest, AWindowResizedWhileHiddenShowsItsPaintingWhenShown) {
    const WNDPROC paintsASquare = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hwnd, &ps);
            const RECT square{10, 10, 30, 30};
            HBRUSH brush = CreateSolidBrush(RGB(200, 30, 40));
            FillRect(hdc, &square, brush);
            DeleteObject(brush);
            EndPaint(hwnd, &ps);
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    };
    const char* cls = TestClass("CompositorPaintsASquare", paintsASquare, COLOR_HIGHLIGHT);
    const COLORREF background = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF square = RGB(200, 30, 40);
    struct Case {
        const char* what;
        SIZE resized;       // before it is shown; zero: not resized
        bool drawnWhileHidden;
    };
    const Case cases[] = {
        {"as made", SIZE{0, 0}, false},        {"grown", SIZE{260, 200}, false},
        {"shrunk", SIZE{70, 60}, false},       {"drawn on, as made", SIZE{0, 0}, true},
        {"drawn on, grown", SIZE{260, 200}, true}, {"drawn on, shrunk", SIZE{70, 60}, true},
    };
    for (const Case& c : cases) {
        HWND h = CreateTopLevel(WS_POPUP, RECT{50, 50, 150, 130}, cls);
        if (c.drawnWhileHidden) {
            HDC hdc = GetDC(h);
            ASSERT_NE(hdc, nullptr);
            const RECT all{0, 0, 400, 400};
            FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            ReleaseDC(h, hdc);
        }
        if (c.resized.cx)
            SetWindowPos(h, nullptr, 0, 0, c.resized.cx, c.resized.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(h, SW_SHOWNOACTIVATE);
        Pump();
        RECT r;
        GetWindowRect(h, &r);
        EXPECT_EQ(ScreenPixel(60, 60), square) << c.what;
        EXPECT_EQ(ScreenPixel(79, 79), square) << c.what;
        EXPECT_EQ(ScreenPixel(81, 81), background) << c.what;
        EXPECT_EQ(ScreenPixel(r.right - 1, r.bottom - 1), background) << c.what;
        const gdi::SurfacePtr surface = FromHandle(h)->surface;
        EXPECT_EQ(surface->Width(), r.right - r.left) << c.what;
        EXPECT_EQ(surface->Height(), r.bottom - r.top) << c.what;
        DestroyWindow(h);
    }
}

// ---- what a back end showing the drawing hears ----------------------------------------

std::vector<RECT>& Told() {
    static std::vector<RECT> told;
    return told;
}

void RecordDrawing(const RECT& area) { Told().push_back(area); }

// A back end that only shows screen drawing: every other entry is absent.
const DisplayDriver kDrawingDriver = {
    "drawing", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, RecordDrawing, nullptr,
};

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
}

class ScreenDrawingTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        m_previous = CurrentDisplayDriver();
        InstallDisplayDriver(&kDrawingDriver);
        m_window = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{50, 50, 150, 130});
        Pump();
        Told().clear();
    }
    void TearDown() override {
        if (m_dc)
            ReleaseDC(GetDesktopWindow(), m_dc);
        WindowTest::TearDown();
        InstallDisplayDriver(m_previous);
        Told().clear();
    }

    HDC TakeScreenDC() {
        m_dc = GetDCEx(GetDesktopWindow(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
        SelectObject(m_dc, GetStockObject(WHITE_BRUSH));
        return m_dc;
    }
    void Invert(const RECT& r) { PatBlt(m_dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATINVERT); }
    // An outline `thickness` pixels wide inside `r`, inverted.
    void InvertFrame(const RECT& r, int thickness) {
        Invert(RECT{r.left, r.top, r.right, r.top + thickness});
        Invert(RECT{r.left, r.bottom - thickness, r.right, r.bottom});
        Invert(RECT{r.left, r.top + thickness, r.left + thickness, r.bottom - thickness});
        Invert(RECT{r.right - thickness, r.top + thickness, r.right, r.bottom - thickness});
    }
    void ReleaseScreenDC() {
        ReleaseDC(GetDesktopWindow(), m_dc);
        m_dc = nullptr;
    }
    // What the loop does before it reads input.
    void Look() {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    void ExpectTold(const std::vector<RECT>& expected, const char* when) {
        ASSERT_EQ(Told().size(), expected.size()) << when;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(Same(Told()[i], expected[i])) << when << ": told " << Show(Told()[i]) << ", expected "
                                                      << Show(expected[i]);
        Told().clear();
    }
    bool DrawnAt(int x, int y) {
        gdi::Surface pixels(0, 0);
        std::vector<std::uint8_t> drawn;
        RECT read = ReadScreenDrawing(RECT{x, y, x + 1, y + 1}, &pixels, &drawn);
        return !IsRectEmptyValue(read) && drawn.size() == 1 && drawn[0] != 0;
    }
    COLORREF ShownAt(int x, int y) {
        gdi::Surface pixels(0, 0);
        RECT read = ReadScreenDrawing(RECT{x, y, x + 1, y + 1}, &pixels, nullptr);
        return IsRectEmptyValue(read) ? CLR_INVALID : gdi::ColorFromPixel(pixels.Pixel(0, 0));
    }

    const DisplayDriver* m_previous = nullptr;
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
};

TEST_F(ScreenDrawingTest, AnOutlineIsToldWhenTheLoopNextLooksForInput) {
    COLORREF window = ScreenPixel(60, 60);
    COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    TakeScreenDC();
    // Half over the window, half over the bare desktop.
    const RECT outline{100, 70, 200, 160};
    InvertFrame(outline, 3);
    EXPECT_TRUE(Told().empty()) << "told before the loop looked";
    Look();
    ExpectTold({outline}, "after drawing");
    EXPECT_TRUE(Same(ScreenDrawingBounds(), outline)) << Show(ScreenDrawingBounds());

    struct Point {
        int x, y;
        bool drawn;
        COLORREF shown;
    } points[] = {
        {100, 70, true, window ^ 0x00FFFFFF},   // corner, over the window
        {102, 100, true, window ^ 0x00FFFFFF},  // left side's inner edge
        {103, 100, false, 0},                   // just inside: not drawn
        {150, 110, false, 0},                   // the middle
        {199, 159, true, desktop ^ 0x00FFFFFF}, // corner, over the desktop
        {170, 158, true, desktop ^ 0x00FFFFFF}, // bottom side
        {170, 156, false, 0},                   // just above it
        {99, 70, false, 0},                     // just outside
    };
    for (const Point& p : points) {
        EXPECT_EQ(DrawnAt(p.x, p.y), p.drawn) << "at " << p.x << "," << p.y;
        if (p.drawn) {
            EXPECT_EQ(ShownAt(p.x, p.y), p.shown) << "at " << p.x << "," << p.y;
        }
    }

    Look();
    ExpectTold({}, "nothing new was drawn");
}

TEST_F(ScreenDrawingTest, AMovedOutlineIsToldOverBothPlaces) {
    TakeScreenDC();
    InvertFrame(RECT{60, 60, 100, 90}, 2);
    Look();
    Told().clear();
    // Each outline erases the last, as a drag does.
    InvertFrame(RECT{60, 60, 100, 90}, 2);
    InvertFrame(RECT{70, 65, 130, 95}, 2);
    Look();
    ExpectTold({RECT{60, 60, 130, 95}}, "after the move");
    EXPECT_TRUE(Same(ScreenDrawingBounds(), RECT{70, 65, 130, 95})) << Show(ScreenDrawingBounds());
    EXPECT_FALSE(DrawnAt(60, 60)) << "the old outline is still shown";
}

TEST_F(ScreenDrawingTest, ReleasingTheDcTakesTheDrawingAwayAtOnce) {
    TakeScreenDC();
    InvertFrame(RECT{60, 60, 140, 120}, 3);
    Look();
    Told().clear();
    ReleaseScreenDC();
    ExpectTold({RECT{60, 60, 140, 120}}, "on release, before the loop looks again");
    EXPECT_TRUE(IsRectEmptyValue(ScreenDrawingBounds()));
    EXPECT_FALSE(DrawnAt(60, 60));
    Look();
    ExpectTold({}, "after the release");
}

TEST_F(ScreenDrawingTest, ReleasingADcLeftOnTheScreenTakesItAwayToo) {
    // The program forgot to erase its outline: releasing the DC still leaves no trail.
    TakeScreenDC();
    Invert(RECT{200, 200, 260, 230});
    ReleaseScreenDC();
    EXPECT_TRUE(Told().empty()) << "a drawing never shown was told";
    EXPECT_TRUE(IsRectEmptyValue(ScreenDrawingBounds()));
    TakeScreenDC();
    Invert(RECT{200, 200, 260, 230});
    Look();
    Told().clear();
    ReleaseScreenDC();
    ExpectTold({RECT{200, 200, 260, 230}}, "released without erasing");
    EXPECT_EQ(ScreenPixel(210, 210), GetSysColor(COLOR_BACKGROUND));
}

TEST_F(ScreenDrawingTest, ErasingWhileTheDcIsHeldIsTold) {
    TakeScreenDC();
    Invert(RECT{60, 60, 80, 80});
    Look();
    Told().clear();
    Invert(RECT{60, 60, 80, 80});
    Look();
    ExpectTold({RECT{60, 60, 80, 80}}, "after erasing");
    EXPECT_TRUE(IsRectEmptyValue(ScreenDrawingBounds()));
}

TEST_F(ScreenDrawingTest, AWindowRepaintingBelowTheDrawingIsToldWhereItShows) {
    TakeScreenDC();
    Invert(RECT{55, 55, 75, 75});
    Look();
    Told().clear();
    // The window paints its top-left corner; the drawing covers part of it.
    HDC own = GetDC(m_window);
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    RECT corner{0, 0, 10, 10};
    FillRect(own, &corner, red);
    ReleaseDC(m_window, own);
    DeleteObject(red);
    Look();
    ExpectTold({RECT{55, 55, 60, 60}}, "after the repaint");
    EXPECT_EQ(ShownAt(57, 57), RGB(200, 0, 0) ^ 0x00FFFFFF);
    EXPECT_TRUE(Same(ScreenDrawingBounds(), RECT{55, 55, 75, 75})) << Show(ScreenDrawingBounds());
}

TEST_F(ScreenDrawingTest, NothingIsToldWithoutScreenDrawing) {
    // Windows change, the loop looks: no screen DC is held, so the back end hears nothing.
    SetWindowPos(m_window, nullptr, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    Look();
    // A screen DC held but not drawn on says nothing either.
    TakeScreenDC();
    Look();
    ReleaseScreenDC();
    Look();
    ExpectTold({}, "with nothing drawn");
}

TEST_F(ScreenDrawingTest, AnOutlinePartlyOffTheScreenIsToldWithinIt) {
    int width = ScreenWidth(), height = ScreenHeight();
    struct Case {
        RECT outline;
        RECT told;
    } cases[] = {
        {RECT{-30, -20, 40, 50}, RECT{0, 0, 40, 50}},
        {RECT{width - 40, height - 30, width + 25, height + 25}, RECT{width - 40, height - 30, width, height}},
    };
    for (const Case& c : cases) {
        TakeScreenDC();
        InvertFrame(c.outline, 2);
        Look();
        ExpectTold({c.told}, Show(c.outline).c_str());
        EXPECT_TRUE(Same(ScreenDrawingBounds(), c.told)) << Show(ScreenDrawingBounds());
        gdi::Surface pixels(0, 0);
        RECT read = ReadScreenDrawing(c.outline, &pixels, nullptr);
        EXPECT_TRUE(Same(read, c.told)) << "read " << Show(read);
        EXPECT_EQ(pixels.Width(), c.told.right - c.told.left);
        InvertFrame(c.outline, 2);
        ReleaseScreenDC();
        Told().clear();
    }
}

TEST_F(ScreenDrawingTest, TheScreenChangingSizeTakesTheDrawingAway) {
    TakeScreenDC();
    Invert(RECT{60, 60, 80, 80});
    Look();
    Told().clear();
    SetScreenSize(ScreenWidth() + 100, ScreenHeight());
    Look();
    ExpectTold({RECT{60, 60, 80, 80}}, "after the screen grew");
    EXPECT_TRUE(IsRectEmptyValue(ScreenDrawingBounds()));
    EXPECT_FALSE(DrawnAt(70, 70));
}

TEST_F(ScreenDrawingTest, AnotherThreadsLoopLeavesTheDrawingToTheDrawingThread) {
    TakeScreenDC();
    Invert(RECT{60, 60, 80, 80});
    std::thread other([] {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    });
    other.join();
    EXPECT_TRUE(Told().empty()) << "another thread's loop published the drawing";
    Look();
    ExpectTold({RECT{60, 60, 80, 80}}, "on the drawing thread");
}

}  // namespace
}  // namespace corvale::user::testing

namespace corvale::user::testing {
namespace {

LRESULT CALLBACK NoPaintProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    if (msg == WM_ERASEBKGND || msg == WM_NCPAINT) return 0;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A window that saves the bits under it shows the screen beneath it until it paints, as
// a menu that reads the screen for its shadow expects.
TEST_F(CompositorTest, AWindowSavingBitsShowsTheScreenBelowUntilItPaints) {
    HWND below = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{40, 40, 240, 200});
    Pump();
    HDC dc = GetDC(below);
    RECT all{0, 0, 200, 160};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(below, dc);
    const COLORREF under = ScreenPixel(100, 100);
    ASSERT_NE(under, GetSysColor(COLOR_BTNFACE));
    for (UINT style : {0u, static_cast<UINT>(CS_SAVEBITS)}) {
        WNDCLASSA wc{};
        wc.style = style;
        wc.lpfnWndProc = NoPaintProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = style ? "SavesBits" : "PlainPopup";
        ASSERT_NE(RegisterClassA(&wc), 0);
        HWND popup = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 80, 80, 60, 40, below,
                                     nullptr, nullptr, nullptr);
        Pump();
        if (style) {
            EXPECT_EQ(ScreenPixel(100, 100), under) << "the screen below shows through";
        }
        else
            EXPECT_EQ(ScreenPixel(100, 100), GetSysColor(COLOR_BTNFACE)) << "a plain window starts in its brush";
        DestroyWindow(popup);
        UnregisterClassA(wc.lpszClassName, nullptr);
    }
    DestroyWindow(below);
}

// The bits saved are those under each of the window's own pixels, also where it
// hangs over the screen's edge and over windows of different colours.
TEST_F(CompositorTest, AWindowSavingBitsOverTheScreensEdgeShowsWhatIsUnderEachPixel) {
    HWND below = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 160});
    Pump();
    HDC dc = GetDC(below);
    const RECT left{0, 0, 100, 160}, right{100, 0, 200, 160};
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 200));
    FillRect(dc, &left, red);
    FillRect(dc, &right, blue);
    ReleaseDC(below, dc);
    WNDCLASSA wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = NoPaintProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "SavesBitsAtTheEdge";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND popup = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, -20, 20, 160, 40, below,
                                 nullptr, nullptr, nullptr);
    Pump();
    for (int x : {0, 50, 99})
        EXPECT_EQ(ScreenPixel(x, 30), RGB(200, 0, 0)) << x;
    for (int x : {100, 139})
        EXPECT_EQ(ScreenPixel(x, 59), RGB(0, 0, 200)) << x;
    EXPECT_EQ(ScreenPixel(150, 30), RGB(0, 0, 200)) << "beside the popup";
    DestroyWindow(popup);
    UnregisterClassA(wc.lpszClassName, nullptr);
    DestroyWindow(below);
    DeleteObject(red);
    DeleteObject(blue);
}

}  // namespace
}  // namespace corvale::user::testing
