// GetDCOrgEx gives, as on Windows, the screen position of a window DC's device origin:
// the client area's top-left for GetDC and BeginPaint, the window's top-left for
// GetWindowDC; a memory DC's origin is (0, 0). Painters that align a picture across
// several windows compute its position from it.
#include "platform/gdi/api.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

using DCOriginTest = WindowTest;

TEST_F(DCOriginTest, WindowDCsReportScreenCoordinates) {
    HWND top = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{37, 45, 337, 245});
    HWND child = CreateChild(top, RECT{10, 20, 60, 70});
    POINT client{0, 0};
    ::ClientToScreen(top, &client);
    RECT window;
    ::GetWindowRect(top, &window);
    POINT childClient{0, 0};
    ::ClientToScreen(child, &childClient);

    struct Case {
        HWND hwnd;
        bool whole;
        POINT expected;
    };
    const Case cases[] = {{top, false, client}, {top, true, POINT{window.left, window.top}}, {child, false, childClient}};
    for (const Case& c : cases) {
        HDC hdc = c.whole ? ::GetWindowDC(c.hwnd) : ::GetDC(c.hwnd);
        POINT origin{-1, -1};
        ASSERT_TRUE(::GetDCOrgEx(hdc, &origin));
        EXPECT_EQ(c.expected.x, origin.x) << c.whole;
        EXPECT_EQ(c.expected.y, origin.y) << c.whole;
        ::ReleaseDC(c.hwnd, hdc);
    }

    HDC memory = ::CreateCompatibleDC(nullptr);
    POINT origin{-1, -1};
    ASSERT_TRUE(::GetDCOrgEx(memory, &origin));
    EXPECT_EQ(0, origin.x);
    EXPECT_EQ(0, origin.y);
    ::DeleteDC(memory);
}

}  // namespace
}  // namespace corvale::user::testing
