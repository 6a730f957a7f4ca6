/*
 * Drives painting through the window and GDI calls and checks the results, mostly on the composed
 * screen. It covers update regions that accumulate and are validated, when and in which order
 * WM_PAINT arrives, erasing with class brushes, z-order, shaped and layered windows, scrolling,
 * carets, PNG capture, frame and caption drawing, WM_PRINT, DrawCaption, and DCs kept by CS_OWNDC
 * and CS_CLASSDC classes. Many tests build SolidClass windows, whose procedure fills the client
 * with a colour held in the window's user data and counts paints in g_paints; pixels are then read
 * through ScreenPixel. g_paints is shared by every test in the program, so tests that compare
 * counts clear it first. The DrawCaption tests draw into Canvas memory DCs prefilled green, so
 * untouched pixels can be told apart.
 */
#include "platform/user/paint.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/clock.h"
#include "platform/gdi/api.h"
#include "platform/gdi/image_codecs.h"
#include "platform/user/compositor.h"
#include "platform/user/input_injection.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

// A class that paints its client area in one colour kept in the window's user data
// and counts the paints.
std::map<HWND, int> g_paints;
// Fills the whole client rectangle, not only ps.rcPaint, so after any paint the client shows its
// colour in full. The count is kept per window handle.
LRESULT CALLBACK SolidProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // The colour is read on each paint, so SetWindowLongPtrA can change it before the next
        // one.
        auto color = static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        HBRUSH brush = CreateSolidBrush(color);
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(hdc, &client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        ++g_paints[hwnd];
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

const char* SolidClass() {
    // Registers on the first call only; later calls just return the name.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = SolidProc;
        wc.lpszClassName = "CorvaleSolid";
        // The system-colour index plus one names a system colour as the class brush, so default
        // erasing fills with COLOR_WINDOW.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        RegisterClassA(&wc);
        registered = true;
    }
    return "CorvaleSolid";
}

// Children get id 1 and top-level windows no menu. The colour is stored only after CreateWindowExA
// returns, and SolidProc reads it only when it paints.
HWND Solid(HWND parent, RECT r, COLORREF color, DWORD style) {
    HWND h = CreateWindowExA(0, SolidClass(), "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                             parent ? reinterpret_cast<HMENU>(1) : nullptr, nullptr, nullptr);
    SetWindowLongPtrA(h, GWLP_USERDATA, static_cast<LONG_PTR>(color));
    return h;
}

class PaintTest : public WindowTest {
protected:
    // A shown top-level window in one colour, painted before the test looks at it.
    HWND ShownSolid(RECT r, COLORREF color) {
        HWND h = Solid(nullptr, r, color, WS_POPUP | WS_VISIBLE);
        m_created.push_back(h);
        // Drains the creation paint, so the window starts with an empty update region.
        Pump();
        return h;
    }
};

TEST_F(PaintTest, UpdateRegionsAccumulateUntilPainted) {
    HWND h = ShownSolid(RECT{0, 0, 200, 100}, RGB(255, 0, 0));
    EXPECT_TRUE(UpdateRectsOf(h).empty());
    // The two squares overlap over 15..20, and their union has the bounding box 10..30 on each
    // axis.
    RECT a{10, 10, 20, 20}, b{15, 15, 30, 30};
    InvalidateRect(h, &a, FALSE);
    InvalidateRect(h, &b, FALSE);
    RECT box;
    ASSERT_TRUE(GetUpdateRect(h, &box, FALSE));
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 30);
    // Taking a away leaves only the part of b outside a. That is an L shape whose bounding box
    // starts at 15.
    ValidateRect(h, &a);
    GetUpdateRect(h, &box, FALSE);
    EXPECT_EQ(box.left, 15) << "validating takes the area away";
    Pump();
    // Pump paints, which validates the whole region.
    EXPECT_FALSE(GetUpdateRect(h, &box, FALSE));
}

TEST_F(PaintTest, ChildrenAreInvalidatedUnlessTheParentClipsThem) {
    struct Case {
        DWORD parentStyle;
        bool childInvalidated;
    } cases[] = {{WS_POPUP | WS_VISIBLE, true}, {WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, false}};
    for (const Case& c : cases) {
        HWND parent = Solid(nullptr, RECT{0, 0, 200, 200}, RGB(0, 0, 255), c.parentStyle);
        HWND child = Solid(parent, RECT{50, 50, 100, 100}, RGB(0, 255, 0), WS_CHILD | WS_VISIBLE);
        Pump();
        // Clears counts left by creation and earlier tests, so only this invalidation is counted.
        g_paints.clear();
        RECT r{40, 40, 60, 60};
        InvalidateRect(parent, &r, TRUE);
        Pump();
        EXPECT_EQ(g_paints[parent], 1);
        EXPECT_EQ(g_paints[child], c.childInvalidated ? 1 : 0) << std::hex << c.parentStyle;
        // Either way the composed screen shows the child above its parent.
        EXPECT_EQ(ScreenPixel(55, 55), RGB(0, 255, 0));
        EXPECT_EQ(ScreenPixel(45, 45), RGB(0, 0, 255));
        // Each case builds and destroys its own pair of windows.
        DestroyWindow(parent);
    }
}

TEST_F(PaintTest, PaintsParentBeforeChildAndOnlyWhenTheQueueIsEmpty) {
    HWND parent = Solid(nullptr, RECT{0, 0, 100, 100}, RGB(1, 2, 3), WS_POPUP | WS_VISIBLE);
    m_created.push_back(parent);
    HWND child = Solid(parent, RECT{0, 0, 50, 50}, RGB(4, 5, 6), WS_CHILD | WS_VISIBLE);
    MessageSpy spy;
    spy.Watch(parent);
    spy.Watch(child);
    spy.Ignore(WM_NCPAINT);
    spy.Ignore(WM_ERASEBKGND);
    // The windows were not pumped after creation, so their first paints are still pending when
    // WM_USER is posted.
    PostMessageA(child, WM_USER, 0, 0);
    Pump();
    // The posted WM_USER comes first, because WM_PAINT is produced only once the queue holds
    // nothing else. The parent then paints before its child.
    std::vector<ExpectedMessage> expected = {{WM_USER, kSpyPosted, std::nullopt, std::nullopt, child},
                                             {WM_PAINT, kSpyPosted, std::nullopt, std::nullopt, parent},
                                             {WM_PAINT, kSpyPosted, std::nullopt, std::nullopt, child}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
}

TEST_F(PaintTest, UpdateNowPaintsSynchronously) {
    HWND h = ShownSolid(RECT{0, 0, 100, 100}, RGB(9, 9, 9));
    g_paints.clear();
    // RDW_UPDATENOW sends WM_PAINT before RedrawWindow returns, so the count is already 1.
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(g_paints[h], 1) << "the crawl's status line shows at once";
    MSG msg;
    // PM_NOREMOVE only looks; a WM_PAINT found here would mean the paint was left pending.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// Calls BeginPaint directly, outside WM_PAINT, on a window whose client was painted RGB(200, 0,
// 0). EndPaint follows without drawing, so the screen shows only what BeginPaint's erase did.
TEST_F(PaintTest, BeginPaintErasesWithTheClassBrushAndReportsTheArea) {
    HWND h = CreateWindowExA(0, SolidClass(), "", WS_POPUP | WS_VISIBLE, 300, 300, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    m_created.push_back(h);
    SetWindowLongPtrA(h, GWLP_USERDATA, RGB(200, 0, 0));
    Pump();
    EXPECT_EQ(ScreenPixel(350, 350), RGB(200, 0, 0));
    RECT r{10, 10, 30, 30};
    // TRUE asks for the background to be erased.
    InvalidateRect(h, &r, TRUE);
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EXPECT_EQ(ps.rcPaint.left, 10);
    EXPECT_EQ(ps.rcPaint.right, 30);
    EXPECT_FALSE(ps.fErase) << "the default procedure erased it";
    EndPaint(h, &ps);
    // Screen (315,315) is client (15,15), inside the invalid 10..30 square. Screen (345,345) is
    // client (45,45), outside it, and keeps the earlier colour.
    EXPECT_EQ(ScreenPixel(315, 315), RGB(255, 255, 255)) << "erased with COLOR_WINDOW, only inside the update";
    EXPECT_EQ(ScreenPixel(345, 345), RGB(200, 0, 0));
}

// Samples fixed pixels of the frame of a window at 100..400 by 100..300: the outer corner, one
// pixel in, the opposite inner corner and a point in the caption.
TEST_F(PaintTest, FramesAreDrawnInTheClassicLook) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300});
    Pump();
    EXPECT_EQ(ScreenPixel(100, 100), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(ScreenPixel(101, 101), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(ScreenPixel(399, 299), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(ScreenPixel(200, 110), GetSysColor(COLOR_ACTIVECAPTION));
    // Creating another visible top-level window moves activation away from h, and h's caption is
    // redrawn in the inactive colour.
    HWND other = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{600, 600, 700, 700});
    Pump();
    EXPECT_EQ(ScreenPixel(200, 110), GetSysColor(COLOR_INACTIVECAPTION)) << "the caption follows activation";
    DestroyWindow(other);
    DestroyWindow(h);
}

// Later windows are created above, so at (75,75), where both overlap, the second one shows.
TEST_F(PaintTest, ScreenShowsWindowsInZOrder) {
    HWND below = Solid(nullptr, RECT{0, 0, 100, 100}, RGB(10, 0, 0), WS_POPUP | WS_VISIBLE);
    HWND above = Solid(nullptr, RECT{50, 50, 150, 150}, RGB(0, 20, 0), WS_POPUP | WS_VISIBLE);
    m_created.push_back(below);
    m_created.push_back(above);
    Pump();
    EXPECT_EQ(ScreenPixel(75, 75), RGB(0, 20, 0));
    // The screen is read without a Pump, so raising one window and hiding another must update the
    // composed screen at once.
    SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(ScreenPixel(75, 75), RGB(10, 0, 0));
    ShowWindow(below, SW_HIDE);
    EXPECT_EQ(ScreenPixel(25, 25), GetSysColor(COLOR_BACKGROUND));
    HDC screen = GetDC(nullptr);
    // A screen DC reads the same composed pixels as ScreenPixel.
    EXPECT_EQ(GetPixel(screen, 75, 75), RGB(0, 20, 0));
    ReleaseDC(nullptr, screen);
}

// A child shows only inside its parent's client area: the parent's border under the part
// of a child that reaches past the client area is the parent's own to paint, also when
// the parent clips its children.
TEST_F(PaintTest, AChildReachingPastItsParentsClientAreaLeavesTheBorderToTheParent) {
    HWND top = ShownSolid(RECT{0, 0, 200, 200}, RGB(0, 0, 200));
    // WS_THICKFRAME gives framed a border between its window and client edges. WS_CLIPCHILDREN
    // makes the border check cover a clipping parent.
    HWND framed = Solid(top, RECT{20, 20, 120, 120}, RGB(0, 200, 0),
                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_THICKFRAME);
    RECT client;
    ::GetClientRect(framed, &client);
    POINT origin{0, 0};
    ::ClientToScreen(framed, &origin);
    RECT window;
    ::GetWindowRect(framed, &window);
    ASSERT_GT(origin.x - window.left, 2) << "the frame leaves a border to look at";
    // From 10 pixels inside the client area to 10 pixels past the window on every side.
    Solid(framed, RECT{10, 10, client.right + 10, client.bottom + 10}, RGB(200, 200, 0), WS_CHILD | WS_VISIBLE);
    Pump();

    // GetWindowDC covers the whole window, border included, so the red fill reaches the border,
    // the client area and, unless clipped, the grandchild.
    HDC dc = ::GetWindowDC(framed);
    HBRUSH red = ::CreateSolidBrush(RGB(200, 0, 0));
    const RECT whole{0, 0, window.right - window.left, window.bottom - window.top};
    ::FillRect(dc, &whole, red);
    ::DeleteObject(red);
    ::ReleaseDC(framed, dc);

    // Halfway between the client's right edge on screen and the window's right edge, which is
    // inside the right border. Edges at 196 and 200 would give 198.
    const int rightBorder = (origin.x + client.right + window.right) / 2;
    const int bottomBorder = (origin.y + client.bottom + window.bottom) / 2;
    EXPECT_EQ(ScreenPixel(rightBorder, origin.y + 50), RGB(200, 0, 0)) << "the right border beside the child";
    EXPECT_EQ(ScreenPixel(origin.x + 50, bottomBorder), RGB(200, 0, 0)) << "the bottom border under the child";
    // Inside both the client and the grandchild, which WS_CLIPCHILDREN keeps out of the red fill.
    EXPECT_EQ(ScreenPixel(origin.x + 50, origin.y + 50), RGB(200, 200, 0)) << "the child inside the client area";
    // (5,5) lies left of and above the grandchild, which starts at 10.
    EXPECT_EQ(ScreenPixel(origin.x + 5, origin.y + 5), RGB(200, 0, 0)) << "the client area beside the child";
}

TEST_F(PaintTest, ShapedAndLayeredWindowsCompose) {
    HWND back = Solid(nullptr, RECT{0, 0, 100, 100}, RGB(0, 0, 200), WS_POPUP | WS_VISIBLE);
    HWND shaped = Solid(nullptr, RECT{0, 0, 100, 100}, RGB(200, 0, 0), WS_POPUP | WS_VISIBLE);
    m_created.push_back(back);
    m_created.push_back(shaped);
    Pump();
    // After SetWindowRgn the system owns the region, so the test keeps no handle to delete.
    SetWindowRgn(shaped, CreateRectRgn(0, 0, 50, 50), TRUE);
    Pump();
    EXPECT_EQ(ScreenPixel(25, 25), RGB(200, 0, 0));
    EXPECT_EQ(ScreenPixel(75, 75), RGB(0, 0, 200)) << "outside the region the window below shows";
    // Hit-testing follows the region too.
    EXPECT_EQ(WindowFromPoint(POINT{75, 75}), back);
    SetWindowRgn(shaped, nullptr, TRUE);
    // The layered style is set only after the region is removed, with a constant alpha of 128.
    SetWindowLongA(shaped, GWL_EXSTYLE, WS_EX_LAYERED);
    SetLayeredWindowAttributes(shaped, 0, 128, LWA_ALPHA);
    COLORREF mixed = ScreenPixel(75, 75);
    // About half of each colour: 200 * 128 / 256 = 100 of red from the window above and 100 of
    // blue from the one below.
    EXPECT_EQ(GetRValue(mixed), 100);
    EXPECT_EQ(GetBValue(mixed), 100);
}

// The red mark is drawn straight into the window DC, not through WM_PAINT, so only the scroll can
// move it.
TEST_F(PaintTest, ScrollWindowMovesPixelsAndInvalidatesTheRest) {
    HWND h = ShownSolid(RECT{0, 0, 100, 100}, RGB(50, 50, 50));
    HDC hdc = GetDC(h);
    RECT mark{0, 0, 10, 10};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(hdc, &mark, red);
    DeleteObject(red);
    ReleaseDC(h, hdc);
    // Moves the client contents 20 pixels right. The mark at 0..10 ends at 20..30, which holds
    // screen (25,5), and the strip 0..20 uncovered on the left becomes the only update rectangle.
    ScrollWindow(h, 20, 0, nullptr, nullptr);
    EXPECT_EQ(ScreenPixel(25, 5), RGB(255, 0, 0));
    std::vector<RECT> update = UpdateRectsOf(h);
    ASSERT_EQ(update.size(), 1u);
    EXPECT_EQ(update[0].left, 0);
    EXPECT_EQ(update[0].right, 20);
}

// The caret inverts what lies under it. On a white window it shows black and leaves white behind
// when it goes.
TEST_F(PaintTest, CaretIsDrawnInvertedAndTakenAwayForPainting) {
    HWND h = ShownSolid(RECT{0, 0, 100, 100}, RGB(255, 255, 255));
    ASSERT_TRUE(CreateCaret(h, nullptr, 2, 10));
    SetCaretPos(20, 20);
    EXPECT_EQ(ScreenPixel(20, 20), RGB(255, 255, 255)) << "a new caret is hidden";
    ShowCaret(h);
    EXPECT_EQ(ScreenPixel(20, 20), RGB(0, 0, 0));
    // Moving a shown caret restores the old spot. The new 2 x 10 caret covers 40..42 by 40..50,
    // which holds (41,49).
    SetCaretPos(40, 40);
    EXPECT_EQ(ScreenPixel(20, 20), RGB(255, 255, 255));
    EXPECT_EQ(ScreenPixel(41, 49), RGB(0, 0, 0));
    InvalidateRect(h, nullptr, TRUE);
    // Repainting the whole window draws white under the caret, which must come back black
    // afterwards.
    Pump();
    EXPECT_EQ(ScreenPixel(41, 49), RGB(0, 0, 0)) << "painting hides the caret and shows it again";
    DestroyCaret();
    // DestroyCaret takes the caret off the screen.
    EXPECT_EQ(ScreenPixel(41, 49), RGB(255, 255, 255));
}

// Writes the screen and the window as PNG files in the folder CORVALE_HOME names, then decodes
// them and checks each image's width and one pixel of the window's colour.
TEST_F(PaintTest, ScreenAndWindowSaveAsPng) {
    HWND h = ShownSolid(RECT{10, 10, 60, 40}, RGB(0, 128, 255));
    std::string folder = std::getenv("CORVALE_HOME");
    std::string screenPath = folder + "/screen.png", windowPath = folder + "/window.png";
    ASSERT_TRUE(SaveScreenPng(screenPath));
    ASSERT_TRUE(SaveWindowPng(h, windowPath));
    // The screen image is 1280 wide, with (20,20) inside the window. The window image is 50 wide,
    // the window's own width, with (10,10) in it.
    for (const auto& [path, width, x, y] : {std::tuple{screenPath, 1280, 20, 20}, std::tuple{windowPath, 50, 10, 10}}) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        gdi::DecodedImage image;
        ASSERT_TRUE(gdi::DecodeImage(bytes.data(), bytes.size(), &image)) << path;
        EXPECT_EQ(image.width, width);
        // Decoded pixels keep red in bits 16..23 and blue in the low byte, so RGB(0,128,255) reads
        // 0x0080FF; the mask drops the top byte.
        EXPECT_EQ(image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF, 0x0080FFu) << path;
    }
}

TEST_F(PaintTest, CaptionShowsTheTitle) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300});
    SetWindowTextA(h, "MMMMMMMM");
    Pump();
    // Counts pixels in the caption strip 110..250 by 106..120 that differ from the active caption
    // colour; the wide letters of the title should leave more than 20.
    int inked = 0;
    for (int x = 110; x < 250; ++x)
        for (int y = 106; y < 120; ++y)
            inked += ScreenPixel(x, y) != GetSysColor(COLOR_ACTIVECAPTION);
    EXPECT_GT(inked, 20) << "the title is written on the caption";
}

// The screen rectangle of a window's frame part, found by hit-testing its caption row.
RECT HitRect(HWND h, LRESULT part) {
    RECT window;
    GetWindowRect(h, &window);
    // Starts inverted, so a part that never hits leaves left above right, which callers catch with
    // ASSERT_LT.
    RECT found{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    // Scans only the top 30 rows of the window, one WM_NCHITTEST per pixel, with screen
    // coordinates packed into lParam.
    for (int y = window.top; y < window.top + 30; ++y)
        for (int x = window.left; x < window.right; ++x)
            if (SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == part)
                found = RECT{std::min<LONG>(found.left, x), std::min<LONG>(found.top, y),
                             std::max<LONG>(found.right, x + 1), std::max<LONG>(found.bottom, y + 1)};
    return found;
}

TEST_F(PaintTest, TheMaximiseButtonShowsWhatItDoes) {
    // The maximise button of a maximised window restores it and shows two windows; a box
    // the style leaves out is drawn greyed, embossed in the highlight colour, and a click
    // on it does nothing.
    struct Case {
        const char* name;
        DWORD style;
        bool maximised;
        COLORREF topLeft;    // the glyph's top-left corner: the square's, not the two windows'
        COLORREF backTop;    // the top of the window behind, in both glyphs
        COLORREF emboss;     // right of the glyph's right edge
    };
    // System colours are read once here for the expected values.
    const COLORREF text = GetSysColor(COLOR_BTNTEXT), face = GetSysColor(COLOR_3DFACE),
                   grey = GetSysColor(COLOR_GRAYTEXT), light = GetSysColor(COLOR_3DHILIGHT);
    const Case cases[] = {
        {"normal", WS_OVERLAPPEDWINDOW, false, text, text, face},
        {"maximised", WS_OVERLAPPEDWINDOW, true, face, text, face},
        {"no maximise box", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, false, grey, grey,
         light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = CreateTopLevel(c.style | WS_VISIBLE, RECT{100, 100, 400, 300});
        if (c.maximised)
            ShowWindow(h, SW_MAXIMIZE);
        Pump();
        RECT button = HitRect(h, HTMAXBUTTON);
        ASSERT_LT(button.left, button.right);
        // Samples at fixed offsets from the button's centre: (-5,-4) for the glyph's top-left,
        // (-1,-4) for the top of the back window, and (+4,0) for the emboss right of the glyph.
        int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
        EXPECT_EQ(ScreenPixel(cx - 5, cy - 4), c.topLeft);
        EXPECT_EQ(ScreenPixel(cx - 1, cy - 4), c.backTop);
        EXPECT_EQ(ScreenPixel(cx + 4, cy), c.emboss);
        DestroyWindow(h);
    }
}

// The close buttons of a caption and of a tool window's small caption show the cross at
// half the button's size, inside its edges: 8 x 7 in the 16 x 14 button, 5 x 4 in the
// 10 x 10 one, so the face shows round it and the edges stay whole.
TEST_F(PaintTest, TheCloseCrossKeepsToItsButtonsSize) {
    struct Case {
        const char* name;
        DWORD exStyle;
        SIZE button, cross;
    };
    const Case cases[] = {
        {"caption", 0, {16, 14}, {8, 7}},
        {"tool window", WS_EX_TOOLWINDOW, {10, 10}, {5, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = CreateTopLevel(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, RECT{100, 100, 400, 300});
        // The extended style changes after creation. SWP_FRAMECHANGED recalculates and redraws the
        // frame at the new caption size.
        SetWindowLongA(h, GWL_EXSTYLE, static_cast<LONG>(c.exStyle));
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        Pump();
        RECT button = HitRect(h, HTCLOSE);
        ASSERT_EQ(button.right - button.left, c.button.cx);
        ASSERT_EQ(button.bottom - button.top, c.button.cy);
        RECT cross{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        int onEdges = 0;
        for (int y = button.top; y < button.bottom; ++y)
            for (int x = button.left; x < button.right; ++x) {
                // Only pure black counts as the cross.
                if (ScreenPixel(x, y) != RGB(0, 0, 0))
                    continue;
                cross = RECT{std::min<LONG>(cross.left, x), std::min<LONG>(cross.top, y),
                             std::max<LONG>(cross.right, x + 1), std::max<LONG>(cross.bottom, y + 1)};
                // The two outermost rows and columns on each side count as the button's edges.
                bool inside = x >= button.left + 2 && x < button.right - 2 && y >= button.top + 2 && y < button.bottom - 2;
                onEdges += !inside;
            }
        EXPECT_EQ(onEdges, 0) << "black pixels on the button's edges";
        EXPECT_EQ(cross.right - cross.left, c.cross.cx) << "the cross's width";
        EXPECT_EQ(cross.bottom - cross.top, c.cross.cy) << "the cross's height";
        DestroyWindow(h);
    }
}

// The left-out box is still drawn and hit-tested, so the click lands on HTMAXBUTTON.
TEST_F(PaintTest, AClickOnALeftOutMaximiseBoxDoesNothing) {
    HWND h = CreateTopLevel(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_VISIBLE,
                            RECT{100, 100, 400, 300});
    Pump();
    RECT button = HitRect(h, HTMAXBUTTON);
    ASSERT_LT(button.left, button.right);
    POINT at{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    // The move comes first, so the press lands at the same point.
    InjectMouseMove(at);
    InjectMouseButton(WM_LBUTTONDOWN, at);
    InjectMouseButton(WM_LBUTTONUP, at);
    Pump();
    EXPECT_FALSE(IsZoomed(h));
}

TEST_F(PaintTest, NcPaintCarriesThePartOfTheFrameToDraw) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 400, 300});
    Pump();
    MessageSpy spy;
    spy.Watch(h);
    // In client coordinates above the client area, so it reaches only the caption.
    RECT captionPart{10, -15, 40, -5};  // client coordinates: above the client area
    RedrawWindow(h, &captionPart, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    // The frame is drawn from BeginPaint, inside WM_PAINT.
    ASSERT_GE(spy.Messages().size(), 2u);
    EXPECT_EQ(spy.Messages()[0].message, static_cast<UINT>(WM_PAINT));
    const SpyMessage& nc = spy.Messages()[1];
    ASSERT_EQ(nc.message, static_cast<UINT>(WM_NCPAINT));
    // A wParam of 1 stands for the whole frame; anything greater is a region handle, here for the
    // part given.
    ASSERT_GT(nc.wParam, 1u) << "a region, not the whole frame";
    spy.Clear();
    SendMessageA(h, WM_NCACTIVATE, FALSE, 0);
    UpdateWindow(h);
    ASSERT_FALSE(spy.Messages().empty());
    // The last message recorded must be a WM_NCPAINT for the whole frame, sent from BeginPaint in
    // the default WM_PAINT that UpdateWindow causes.
    EXPECT_EQ(CompareMessages({spy.Messages().back()}, {{WM_NCPAINT, kSpySent | kSpyDefWindowProc, 1}}), "")
        << "drawn from BeginPaint in the default WM_PAINT";
    // The caption is now drawn in the inactive colour.
    EXPECT_EQ(ScreenPixel(250, 110), GetSysColor(COLOR_INACTIVECAPTION));
}

// One WNDCLASSA registers both classes; only the name and brush change between the two
// RegisterClassA calls.
TEST_F(PaintTest, PrintDrawsFrameBackgroundAndChildrenIntoAnyDC) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "CorvalePrintParent";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    RegisterClassA(&wc);
    wc.lpszClassName = "CorvalePrintChild";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_HIGHLIGHT + 1));
    RegisterClassA(&wc);
    HWND parent = CreateWindowExA(0, "CorvalePrintParent", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 500, 500, 100, 80,
                                  nullptr, nullptr, nullptr, nullptr);
    m_created.push_back(parent);
    CreateWindowExA(0, "CorvalePrintChild", "", WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, parent, nullptr, nullptr, nullptr);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // A bitmap the size of the parent's window, 100 x 80, so the printed frame starts at (0,0).
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 80);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Asks for frame, background, client and children to be drawn into the memory DC rather than
    // the screen.
    SendMessageA(parent, WM_PRINT, reinterpret_cast<WPARAM>(memory),
                 PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    EXPECT_EQ(GetPixel(memory, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetPixel(memory, 5, 5), GetSysColor(COLOR_WINDOW));
    // The child's client point (5,5) lies at offset (20,20) in the parent's client, shifted by the
    // one-pixel border in front of the client area.
    EXPECT_EQ(GetPixel(memory, 1 + 20 + 5, 1 + 20 + 5), GetSysColor(COLOR_HIGHLIGHT)) << "the child, inside the border";
    // The old bitmap goes back before the bitmap and DC are deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// Two disjoint squares make a complex region; after one is validated, a single rectangle remains.
TEST_F(PaintTest, UpdateRegionAsARegion) {
    HWND h = ShownSolid(RECT{0, 0, 200, 100}, RGB(1, 1, 1));
    HRGN two = CreateRectRgn(0, 0, 10, 10);
    HRGN other = CreateRectRgn(50, 50, 60, 60);
    CombineRgn(two, two, other, RGN_OR);
    InvalidateRgn(h, two, FALSE);
    HRGN got = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(h, got, FALSE), COMPLEXREGION);
    EXPECT_TRUE(EqualRgn(got, two));
    ValidateRgn(h, other);
    EXPECT_EQ(GetUpdateRgn(h, got, FALSE), SIMPLEREGION);
    DeleteObject(two);
    DeleteObject(other);
    DeleteObject(got);
}

// clock::Advance moves the test clock, and Pump then delivers whatever the caret's blinking owes.
TEST_F(PaintTest, CaretBlinksOnTheClock) {
    HWND h = ShownSolid(RECT{0, 0, 100, 100}, RGB(255, 255, 255));
    CreateCaret(h, nullptr, 2, 10);
    SetCaretPos(20, 20);
    ShowCaret(h);
    EXPECT_EQ(ScreenPixel(20, 20), RGB(0, 0, 0));
    // One millisecond short of the blink time, the caret must still be on; it turns off exactly at
    // it.
    clock::Advance(GetCaretBlinkTime() - 1);
    Pump();
    EXPECT_EQ(ScreenPixel(20, 20), RGB(0, 0, 0));
    clock::Advance(1);
    Pump();
    EXPECT_EQ(ScreenPixel(20, 20), RGB(255, 255, 255)) << "off for the next blink";
    clock::Advance(GetCaretBlinkTime());
    Pump();
    EXPECT_EQ(ScreenPixel(20, 20), RGB(0, 0, 0));
    HideCaret(h);
    // Hiding takes the caret off at once, without waiting for the clock.
    EXPECT_EQ(ScreenPixel(20, 20), RGB(255, 255, 255));
    clock::Advance(GetCaretBlinkTime());
    Pump();
    EXPECT_EQ(ScreenPixel(20, 20), RGB(255, 255, 255)) << "a hidden caret does not blink";
    DestroyCaret();
}

// Filled in by the two handlers below, which the test installs in place of the menu part's own.
RECT g_paintedBar{};
POINT g_pressedBar{};
void RecordBarPaint(HDC, HWND, const RECT& bar) { g_paintedBar = bar; }
void RecordBarPress(HWND, POINT pt) { g_pressedBar = pt; }

TEST_F(PaintTest, MenuBarIsLeftToTheMenuPartToDrawAndTrack) {
    // The menu part's own handlers come back after the test, whatever it finds: the menu
    // tests that run after it in the same program draw and track through them.
    struct KeepHandlers {
        MenuBarPainter painter = CurrentMenuBarPainter();
        MenuBarMouseHandler mouse = CurrentMenuBarMouseHandler();
        // The destructor runs whenever the test body ends, after failed expectations too,
        // restoring the handlers read at construction.
        ~KeepHandlers() { SetMenuBarHandlers(painter, mouse); }
    } kept;
    SetMenuBarHandlers(RecordBarPaint, RecordBarPress);
    HMENU menu = CreateMenu();
    HWND h = CreateWindowExA(0, kPlainClass, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr, menu,
                             nullptr, nullptr);
    m_created.push_back(h);
    Pump();
    EXPECT_EQ(g_paintedBar.top, 4 + 19);
    // The bar handed to the painter is as tall as SM_CYMENU.
    EXPECT_EQ(g_paintedBar.bottom - g_paintedBar.top, GetSystemMetrics(SM_CYMENU));
    // In screen coordinates: 5 pixels below the bar's top edge and 30 pixels in from the window's
    // left edge.
    POINT onBar{100 + 30, 100 + 4 + 19 + 5};
    EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(onBar.x, onBar.y)), HTMENU);
    InjectMouseMove(onBar);
    InjectMouseButton(WM_LBUTTONDOWN, onBar);
    InjectMouseButton(WM_LBUTTONUP, onBar);
    Pump();
    // The press handler receives the point in screen coordinates.
    EXPECT_EQ(g_pressedBar.x, onBar.x);
}

TEST_F(PaintTest, DcFlagsClipChildrenOnRequest) {
    HWND parent = Solid(nullptr, RECT{0, 0, 100, 100}, RGB(0, 0, 255), WS_POPUP | WS_VISIBLE);
    m_created.push_back(parent);
    Solid(parent, RECT{10, 10, 30, 30}, RGB(0, 255, 0), WS_CHILD | WS_VISIBLE);
    Pump();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 100, 100};
    // DCX_CLIPCHILDREN keeps the child out of this DC's drawing, although the parent's style does
    // not clip.
    HDC hdc = GetDCEx(parent, nullptr, DCX_CLIPCHILDREN);
    FillRect(hdc, &all, red);
    ReleaseDC(parent, hdc);
    EXPECT_EQ(ScreenPixel(20, 20), RGB(0, 255, 0)) << "the child is left alone";
    EXPECT_EQ(ScreenPixel(50, 50), RGB(255, 0, 0));
    hdc = GetDC(parent);
    FillRect(hdc, &all, red);
    ReleaseDC(parent, hdc);
    EXPECT_EQ(ScreenPixel(20, 20), RGB(255, 0, 0)) << "without the flag or the style the parent draws over it";
    DeleteObject(red);
}

// A DC of w x h pixels filled with a colour no caption uses.
struct Canvas {
    // Creates a memory DC with a screen-compatible bitmap and fills it green, the colour the tests
    // treat as untouched.
    Canvas(int w, int h) : width(w), height(h) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, w, h};
        HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
        FillRect(dc, &all, green);
        DeleteObject(green);
    }
    // Puts the DC's original bitmap back before deleting the bitmap and the DC.
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Counts the pixels of colour c in r, with right and bottom excluded.
    int Count(COLORREF c, RECT r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += GetPixel(dc, x, y) == c;
        return n;
    }
    int width, height;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

HICON RedIcon() {
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateCompatibleBitmap(screen, 16, 16);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, color);
    RECT all{0, 0, 16, 16};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(memory, &all, red);
    DeleteObject(red);
    // The colour bitmap is deselected before CreateIconIndirect uses it.
    SelectObject(memory, old);
    DeleteDC(memory);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);  // all opaque
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are deleted here and only the icon is
    // returned.
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

TEST_F(PaintTest, DrawCaptionPaintsTheBarInTheStateAsked) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW);
    SetWindowTextA(h, "Caption title");
    HICON icon = RedIcon();
    SendMessageA(h, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    const RECT bar{10, 5, 210, 23};
    const RECT outside{0, 0, 10, 5};
    // The icon square is 18 pixels wide, starting one pixel in, at full bar height. The text area
    // starts 2 pixels after it.
    const RECT iconArea{bar.left + 1, bar.top, bar.left + 1 + 18, bar.bottom};
    const RECT textArea{iconArea.right + 2, bar.top, bar.right, bar.bottom};
    struct Case {
        UINT flags;
        COLORREF background;
        COLORREF text;  // CLR_INVALID: no text expected
        bool icon;
    } cases[] = {
        {DC_ACTIVE, GetSysColor(COLOR_ACTIVECAPTION), CLR_INVALID, false},
        {0, GetSysColor(COLOR_INACTIVECAPTION), CLR_INVALID, false},
        {DC_ACTIVE | DC_TEXT, GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_CAPTIONTEXT), false},
        {DC_TEXT, GetSysColor(COLOR_INACTIVECAPTION), GetSysColor(COLOR_INACTIVECAPTIONTEXT), false},
        {DC_ACTIVE | DC_TEXT | DC_SMALLCAP, GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_CAPTIONTEXT), false},
        {DC_ACTIVE | DC_ICON | DC_TEXT, GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_CAPTIONTEXT), true},
        {DC_ICON, GetSysColor(COLOR_INACTIVECAPTION), CLR_INVALID, true},
    };
    for (const Case& c : cases) {
        Canvas canvas(220, 30);
        ASSERT_TRUE(DrawCaption(h, canvas.dc, &bar, c.flags)) << c.flags;
        // The 10 x 5 corner outside the bar must keep all 50 green pixels.
        EXPECT_EQ(canvas.Count(RGB(0, 255, 0), outside), 10 * 5) << "nothing outside the rectangle";
        EXPECT_EQ(GetPixel(canvas.dc, bar.right - 1, bar.bottom - 1), c.background) << c.flags;
        // The pixel just past the bar's bottom-right corner stays green, so the bar ends at
        // 210,23, exclusive.
        EXPECT_EQ(GetPixel(canvas.dc, bar.right, bar.bottom), RGB(0, 255, 0)) << c.flags;
        int red = canvas.Count(RGB(255, 0, 0), bar);
        // The icon is 16 x 16 solid red, so drawn whole it gives exactly 256 red pixels, and
        // nothing else in the bar is red.
        EXPECT_EQ(red, c.icon ? 16 * 16 : 0) << "the whole small icon or none, " << c.flags;
        EXPECT_EQ(canvas.Count(RGB(255, 0, 0), iconArea), red) << "the icon stays in its square";
        if (c.text != CLR_INVALID) {
            // Pixels the glyphs cover whole: a handful for any face, none without text.
            EXPECT_GT(canvas.Count(c.text, textArea), 4) << c.flags;
        } else {
            // Without DC_TEXT, no pixel in the bar may have the active caption-text colour.
            EXPECT_EQ(canvas.Count(GetSysColor(COLOR_CAPTIONTEXT), bar), 0) << c.flags;
        }
    }
    DestroyIcon(icon);
}

// A window with a window menu shows an icon at the left of its caption: its own, its
// class's or, without either, the default application icon. A modal frame given no
// icon shows none; its title starts at the left edge and the corner is caption.
TEST_F(PaintTest, CaptionIconIsTheDefaultUnlessAModalFrameHasNone) {
    HICON red = RedIcon();
    struct Case {
        const char* name;
        DWORD style, exStyle;
        HICON icon;
        COLORREF iconInk;  // a colour of the icon expected in the square; CLR_INVALID: none
        LRESULT cornerHit;
    } cases[] = {
        {"overlapped, no icon", WS_OVERLAPPEDWINDOW, 0, nullptr, RGB(0, 0, 128), HTSYSMENU},
        {"modal frame, no icon", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, nullptr, CLR_INVALID, HTCAPTION},
        {"modal frame with an icon", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, red, RGB(255, 0, 0),
         HTSYSMENU},
    };
    for (const Case& c : cases) {
        HWND h = CreateWindowExA(c.exStyle, kPlainClass, "Open", c.style, 100, 100, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        m_created.push_back(h);
        if (c.icon)
            SendMessageA(h, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(c.icon));
        ShowWindow(h, SW_SHOW);
        Pump();
        // The caption starts inside the frame: at the thick frame's width for WS_THICKFRAME
        // styles, and at the dialog frame's width otherwise.
        const int frame = GetSystemMetrics((c.style & WS_THICKFRAME) ? SM_CXFRAME : SM_CXDLGFRAME);
        // The scan covers a square of this height, one column wider, from the caption's top-left
        // corner.
        const int left = 100 + frame, top = 100 + frame, height = GetSystemMetrics(SM_CYCAPTION) - 1;
        int inIconSquare = 0, titleInk = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + height + 1; ++x) {
                // Counts pixels of the expected icon colour in the square.
                inIconSquare += c.iconInk != CLR_INVALID && ScreenPixel(x, y) == c.iconInk;
                // Counts caption-text pixels in the first 10 columns, where the title starts when
                // no icon is drawn.
                titleInk += x < left + 10 && ScreenPixel(x, y) == GetSysColor(COLOR_CAPTIONTEXT);
            }
        if (c.iconInk != CLR_INVALID) {
            EXPECT_GT(inIconSquare, 10) << c.name << ": the icon is drawn in the square at the left";
        }
        else
            EXPECT_GT(titleInk, 2) << c.name << ": the title starts at the left edge";
        // 4 pixels in from the caption's left edge: HTSYSMENU where an icon is drawn, HTCAPTION
        // where the modal frame shows none.
        EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(left + 4, top + height / 2)), c.cornerHit) << c.name;
        DestroyWindow(h);
        m_created.pop_back();
    }
    DestroyIcon(red);
}

// Row 9 is the middle of the 18-row bar. The left end must be the caption colour and the right end
// within 2 of its gradient partner. The middle column's green must be within 3 of the average of
// the two ends.
TEST_F(PaintTest, DrawCaptionGradientRunsToThePartnerColour) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW);
    const RECT bar{0, 0, 200, 18};
    for (bool active : {true, false}) {
        Canvas canvas(200, 18);
        ASSERT_TRUE(DrawCaption(h, canvas.dc, &bar, DC_GRADIENT | (active ? DC_ACTIVE : 0)));
        COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        COLORREF to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
        EXPECT_EQ(GetPixel(canvas.dc, 0, 9), from);
        COLORREF last = GetPixel(canvas.dc, 199, 9);
        EXPECT_NEAR(GetRValue(last), GetRValue(to), 2);
        EXPECT_NEAR(GetGValue(last), GetGValue(to), 2);
        EXPECT_NEAR(GetBValue(last), GetBValue(to), 2);
        COLORREF middle = GetPixel(canvas.dc, 100, 9);
        EXPECT_NEAR(GetGValue(middle), (GetGValue(from) + GetGValue(to)) / 2, 3) << "halfway between";
    }
}

// Each call leaves out one of window, DC or rectangle, and each must fail.
TEST_F(PaintTest, DrawCaptionRefusesWhatItCannotDraw) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW);
    Canvas canvas(10, 10);
    RECT r{0, 0, 10, 10};
    EXPECT_FALSE(DrawCaption(nullptr, canvas.dc, &r, DC_ACTIVE));
    EXPECT_FALSE(DrawCaption(h, nullptr, &r, DC_ACTIVE));
    EXPECT_FALSE(DrawCaption(h, canvas.dc, nullptr, DC_ACTIVE));
}

// The parameter of OwnDCTest; its name also builds the class name and the test name.
struct OwnDCCase {
    const char* name;
    UINT classStyle;
};
// Lets gtest print a case by its name.
void PrintTo(const OwnDCCase& c, std::ostream* os) { *os << c.name; }

class OwnDCTest : public WindowTest, public ::testing::WithParamInterface<OwnDCCase> {};

// Set by OwnDCProc to the DC BeginPaint returned and its mapping mode, read before EndPaint.
HDC g_paintDc = nullptr;
int g_paintMapMode = 0;
LRESULT CALLBACK OwnDCProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        g_paintDc = BeginPaint(hwnd, &ps);
        g_paintMapMode = GetMapMode(ps.hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_P(OwnDCTest, StateSurvivesReleaseAndPaint) {
    const OwnDCCase& c = GetParam();
    // A class name per case, since each parameter registers its own class.
    std::string className = std::string("CorvaleOwnDC") + c.name;
    WNDCLASSA wc{};
    wc.style = c.classStyle;
    wc.lpfnWndProc = OwnDCProc;
    wc.lpszClassName = className.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND a = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 200}, className.c_str());
    HWND b = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{400, 100, 600, 200}, className.c_str());
    Pump();

    HDC first = GetDC(a);
    SetMapMode(first, MM_LOMETRIC);
    SetTextColor(first, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(9, 8, 7));
    SelectObject(first, brush);
    // ReleaseDC answers 1 for a kept DC as well.
    EXPECT_EQ(ReleaseDC(a, first), 1);

    HDC again = GetDC(a);
    // The same handle comes back, with mapping mode, text colour and brush kept.
    EXPECT_EQ(again, first);
    EXPECT_EQ(GetMapMode(again), MM_LOMETRIC);
    EXPECT_EQ(GetTextColor(again), RGB(1, 2, 3));
    EXPECT_EQ(GetCurrentObject(again, OBJ_BRUSH), static_cast<HGDIOBJ>(brush));
    // The DC still draws into the window, wherever it was handed out before.
    SetMapMode(again, MM_TEXT);
    RECT r{0, 0, 10, 10};
    FillRect(again, &r, brush);
    EXPECT_EQ(ScreenPixel(105, 105), RGB(9, 8, 7));
    // Set back so the paint below can show that BeginPaint returns the DC with its state.
    SetMapMode(again, MM_LOMETRIC);
    ReleaseDC(a, again);

    g_paintDc = nullptr;
    InvalidateRect(a, nullptr, TRUE);
    // UpdateWindow sends WM_PAINT now, so g_paintDc is set before the check.
    UpdateWindow(a);
    EXPECT_EQ(g_paintDc, first) << "BeginPaint hands out the same DC";
    EXPECT_EQ(g_paintMapMode, MM_LOMETRIC);

    HDC other = GetDC(b);
    // With CS_CLASSDC the one DC moves to window b and draws into it. The same fill then shows at
    // (405,105), b being at (400,100).
    if (c.classStyle & CS_CLASSDC) {
        EXPECT_EQ(other, first) << "one DC for the class";
        SetMapMode(other, MM_TEXT);
        FillRect(other, &r, brush);
        EXPECT_EQ(ScreenPixel(405, 105), RGB(9, 8, 7)) << "now drawing into the other window";
    } else {
        EXPECT_NE(other, first) << "each window its own";
        EXPECT_EQ(GetMapMode(other), MM_TEXT);
    }
    ReleaseDC(b, other);
    // The brush is deselected from the kept DC before it is deleted.
    SelectObject(first, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

// Names the instances "Own" and "Class" after their parameters.
INSTANTIATE_TEST_SUITE_P(ClassStyles, OwnDCTest,
                         ::testing::Values(OwnDCCase{"Own", CS_OWNDC}, OwnDCCase{"Class", CS_CLASSDC}),
                         [](const auto& info) { return std::string(info.param.name); });

// A common DC forgets its state on release, so MM_LOMETRIC set before the release is back to
// MM_TEXT.
TEST_F(PaintTest, CommonDCsForgetWhatWasSelected) {
    HWND h = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 200});
    HDC dc = GetDC(h);
    SetMapMode(dc, MM_LOMETRIC);
    ReleaseDC(h, dc);
    dc = GetDC(h);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    ReleaseDC(h, dc);
}

}  // namespace
}  // namespace corvale::user::testing
