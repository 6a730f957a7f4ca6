// Drawing on the screen through a screen DC: it shows over the composed windows while
// the DC is held, stays as drawn over windows that move below it (drawing the same
// inverting pattern again takes it away exactly), and is gone when the DC is released.
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/user/compositor.h"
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

}  // namespace
}  // namespace corvale::user::testing
