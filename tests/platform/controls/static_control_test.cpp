/*
 * Tests of the static control built on ControlTest: each test creates a static under the fixture's
 * parent with Create, drives it by a click, a message or a repaint, and then reads the outcome
 * from the notice codes, the parent's message log, pixels taken from a DC, or a message spy.
 * s_handler is shared between a test and the parent: a lambda set there sees each parent message
 * and, by returning true with a result, replaces the parent's answer. Setting it before the
 * control is created or painted matters, because the colour question is asked during the paint.
 * Several tests put it back to null once they have read what they need.
 */
#include "platform/controls/static_control.h"

#include <algorithm>
#include <vector>

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// Adds nothing of its own; each test uses only what ControlTest and the test support provide.
class StaticTest : public ControlTest {};

TEST_F(StaticTest, NotifyingStaticReportsClicks) {
    HWND label = Create(WC_STATIC, "Click me", SS_NOTIFY, RECT{10, 10, 110, 30}, 5);
    user::ClickWindow(label);
    // Pumping before the check lets any messages the click leaves queued reach the control and its
    // parent.
    Pump();
    EXPECT_EQ(CodesFrom(5), std::vector<UINT>{STN_CLICKED}) << Describe(s_notices);
}

TEST_F(StaticTest, PlainStaticLetsTheMouseThroughToItsParent) {
    HWND label = Create(WC_STATIC, "Label", SS_LEFT, RECT{10, 10, 110, 30}, 5);
    user::ClickWindow(label);
    Pump();
    EXPECT_TRUE(CodesFrom(5).empty());
    // Without SS_NOTIFY the static answers the hit test as transparent, so the button press lands
    // on the parent and no STN_CLICKED is sent.
    EXPECT_NE(std::count(s_parentMessages.begin(), s_parentMessages.end(), static_cast<UINT>(WM_LBUTTONDOWN)), 0)
        << "the parent got the click";
}

TEST_F(StaticTest, SetIconReturnsThePreviousIcon) {
    HWND icon = Create(WC_STATIC, "", SS_ICON, RECT{10, 10, 42, 42}, 5);
    BYTE andBits[32 * 4] = {};
    BYTE xorBits[32 * 4] = {};
    HICON first = CreateIcon(nullptr, 32, 32, 1, 1, andBits, xorBits);
    // A fresh icon static holds nothing, so the first set answers 0.
    EXPECT_EQ(SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(first), 0), 0);
    EXPECT_EQ(SendMessageA(icon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(first));
    // Clearing with a null icon hands the old one back, and the control then no longer refers to
    // it, so destroying it next is fine.
    EXPECT_EQ(SendMessageA(icon, STM_SETICON, 0, 0), reinterpret_cast<LRESULT>(first));
    DestroyIcon(first);
}

TEST_F(StaticTest, BackgroundComesFromTheParentsColourAnswer) {
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The handler is in place before Create, so the very first paint already uses the red brush
    // the parent answers.
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_CTLCOLORSTATIC)
            return false;
        *result = reinterpret_cast<LRESULT>(red);
        return true;
    };
    HWND label = Create(WC_STATIC, "", SS_LEFT, RECT{10, 10, 110, 30}, 5);
    UpdateWindow(label);
    HDC dc = GetDC(label);
    // The point (50,10) lies inside the 100x20 client area of the label.
    EXPECT_EQ(GetPixel(dc, 50, 10), RGB(255, 0, 0));
    ReleaseDC(label, dc);
    DestroyWindow(label);
    DeleteObject(red);
}

// Every kind that asks its parent for colours clips the DC to its client area first, so a
// parent that paints there stays inside the control; the DC comes back as it was given.
TEST_F(StaticTest, TheColourRequestComesWithTheDcClippedToTheControl) {
    struct Case {
        const char* what;
        DWORD style;
        bool asks;
    };
    const Case cases[] = {
        {"SS_LEFT", SS_LEFT, true},       {"SS_CENTER", SS_CENTER, true},   {"SS_RIGHT", SS_RIGHT, true},
        {"SS_SIMPLE", SS_SIMPLE, true},   {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP, true},
        {"SS_ICON", SS_ICON, true},       {"SS_BITMAP", SS_BITMAP, true},   {"SS_BLACKRECT", SS_BLACKRECT, false},
        {"SS_ETCHEDFRAME", SS_ETCHEDFRAME, true},
    };
    for (const Case& c : cases) {
        int asked = 0;
        int clipped = 0;
        RECT clipBox{};
        // Returning false keeps the parent's default colour answer; the handler only inspects the
        // DC it was given.
        s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
            if (msg != WM_CTLCOLORSTATIC)
                return false;
            ++asked;
            HDC dc = reinterpret_cast<HDC>(wParam);
            HRGN region = CreateRectRgn(0, 0, 0, 0);
            // GetClipRgn gives 1 when the DC carries a clip region and copies that region into the
            // empty one created above.
            if (GetClipRgn(dc, region) == 1) {
                ++clipped;
                GetRgnBox(region, &clipBox);
            }
            DeleteObject(region);
            return false;
        };
        HWND label = Create(WC_STATIC, "Text", c.style, RECT{10, 10, 110, 40}, 5);
        // Invalidating and then updating forces a paint at once, so the colour question is asked
        // before the handler is cleared.
        InvalidateRect(label, nullptr, TRUE);
        UpdateWindow(label);
        s_handler = nullptr;
        // SS_BLACKRECT paints from system colours alone and never asks.
        EXPECT_EQ(asked > 0, c.asks) << c.what;
        EXPECT_EQ(clipped, asked) << c.what << ": a clip region with every request";
        if (clipped) {
            // The client area: an etched frame's edge lies outside it.
            RECT client{};
            GetClientRect(label, &client);
            EXPECT_EQ(clipBox.right - clipBox.left, client.right) << c.what;
            EXPECT_EQ(clipBox.bottom - clipBox.top, client.bottom) << c.what;
            // Created 100 wide, a kind with a static edge loses one pixel on each side: 100 - 2 =
            // 98, and that is also the width of the clip box.
            EXPECT_EQ(client.right, (GetWindowLongA(label, GWL_EXSTYLE) & WS_EX_STATICEDGE) ? 98 : 100) << c.what;
        }
        // Printing into a DC of the caller's: its clipping is given back as it was.
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 100);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(memory, bitmap);
        // The memory DC starts with no clip region; after printing, GetClipRgn must answer 0
        // again, meaning none was left set.
        SendMessageA(label, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
        HRGN after = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetClipRgn(memory, after), 0) << c.what << ": no clip region left behind";
        DeleteObject(after);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        DestroyWindow(label);
    }
}

// Windows selects the control's font into the DC before it sends WM_CTLCOLORSTATIC: a
// font the parent selects there is the one the text is drawn in.
TEST_F(StaticTest, AFontTheParentSelectsForTheColoursDrawsTheText) {
    HFONT big = CreateFont(-40, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    bool selectBig = false;
    s_handler = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
        if (msg != WM_CTLCOLORSTATIC)
            return false;
        // On the first pass nothing is selected, so the text is drawn in the control's own font.
        if (selectBig)
            SelectObject(reinterpret_cast<HDC>(wParam), big);
        *result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        return true;
    };
    HWND label = Create(WC_STATIC, "MMMM", SS_LEFT, RECT{10, 10, 210, 60}, 5);
    // Counts the rows among the top 50 that hold any pixel other than the window colour, which is
    // roughly how tall the drawn text is; the break stops at the first inked pixel in a row.
    auto inkedRows = [&] {
        InvalidateRect(label, nullptr, TRUE);
        UpdateWindow(label);
        HDC dc = GetDC(label);
        int rows = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 200; ++x)
                if (GetPixel(dc, x, y) != GetSysColor(COLOR_WINDOW)) {
                    ++rows;
                    break;
                }
        ReleaseDC(label, dc);
        return rows;
    };
    const int plain = inkedRows();
    selectBig = true;
    const int chosen = inkedRows();
    // A height of -40 asks for 40-pixel characters, so the inked rows must grow by more than 10
    // over the plain font.
    EXPECT_GT(chosen, plain + 10) << "the text in the parent's 40-pixel font, not in the control's own";
    DestroyWindow(label);
    DeleteObject(big);
}

TEST_F(StaticTest, EtchedAndFilledKindsDrawTheirColours) {
    HWND rect = Create(WC_STATIC, "", SS_GRAYRECT, RECT{10, 10, 50, 30}, 5);
    UpdateWindow(rect);
    HDC dc = GetDC(rect);
    // (20,10) lies inside the 40x20 grey rectangle.
    EXPECT_EQ(GetPixel(dc, 20, 10), GetSysColor(COLOR_BTNSHADOW));
    ReleaseDC(rect, dc);
}

TEST_F(StaticTest, EtchedKindsTakeAStaticEdgeOutsideTheirClientArea) {
    struct Case {
        const char* what;
        DWORD style;
        int width, height;
        bool edge;
    };
    const Case cases[] = {
        {"etched horizontal line", SS_ETCHEDHORZ, 100, 2, true},
        {"etched vertical line", SS_ETCHEDVERT, 2, 100, true},
        {"etched frame", SS_ETCHEDFRAME, 100, 50, true},
        {"sunken label", SS_LEFT | SS_SUNKEN, 100, 20, true},
        {"plain label", SS_LEFT, 100, 20, false},
        {"grey frame", SS_GRAYFRAME, 100, 50, false},
    };
    for (const Case& c : cases) {
        HWND control = Create(WC_STATIC, "", c.style, RECT{10, 10, 10 + c.width, 10 + c.height}, 5);
        EXPECT_EQ((GetWindowLongA(control, GWL_EXSTYLE) & WS_EX_STATICEDGE) != 0, c.edge) << c.what;
        RECT client{};
        GetClientRect(control, &client);
        // The static edge takes one pixel on each side: an etched horizontal line made 100x2 has a
        // 98x0 client area.
        int inset = c.edge ? 2 : 0;
        EXPECT_EQ(client.right, c.width - inset) << c.what;
        EXPECT_EQ(client.bottom, c.height - inset) << c.what;
        DestroyWindow(control);
    }
}

TEST_F(StaticTest, AnEtchedLineIsAShadowAndALightLine) {
    HWND horizontal = Create(WC_STATIC, "", SS_ETCHEDHORZ | WS_VISIBLE, RECT{10, 10, 110, 12}, 5);
    HWND vertical = Create(WC_STATIC, "", SS_ETCHEDVERT | WS_VISIBLE, RECT{10, 20, 12, 120}, 6);
    UpdateWindow(m_parent);
    // The line's client area is empty once the edge is taken, so the window DC is used: row 0 (or
    // column 0) is the shadow, the next the highlight.
    HDC dc = GetWindowDC(horizontal);
    EXPECT_EQ(GetPixel(dc, 50, 0), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(GetPixel(dc, 50, 1), GetSysColor(COLOR_3DHIGHLIGHT));
    ReleaseDC(horizontal, dc);
    dc = GetWindowDC(vertical);
    EXPECT_EQ(GetPixel(dc, 0, 50), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(GetPixel(dc, 1, 50), GetSysColor(COLOR_3DHIGHLIGHT));
    ReleaseDC(vertical, dc);
}

TEST_F(StaticTest, NewImagePaintsBeforeTheCallReturns) {
    BYTE andBits[32 * 4] = {};
    BYTE xorBits[32 * 4] = {};
    HICON icon = CreateIcon(nullptr, 32, 32, 1, 1, andBits, xorBits);
    HBITMAP bitmap = CreateBitmap(32, 32, 1, 32, nullptr);
    struct Case {
        const char* name;
        DWORD style;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } const cases[] = {
        {"STM_SETIMAGE icon", SS_ICON, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)},
        {"STM_SETIMAGE bitmap", SS_BITMAP, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)},
        {"STM_SETICON", SS_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0},
    };
    for (const Case& c : cases) {
        HWND image = Create(WC_STATIC, "", c.style, RECT{10, 10, 42, 42}, 5);
        // Pumping first clears the paint left over from creation, so the spy records only what the
        // set call causes.
        Pump();
        user::MessageSpy spy;
        spy.Watch(image);
        SendMessageA(image, c.message, c.wParam, c.lParam);
        // Each message is sent, not posted: the paint and the erase happen inside the set call
        // itself.
        EXPECT_EQ(user::CompareMessages(spy.Messages(), {{c.message, user::kSpySent},
                                                         {WM_PAINT, user::kSpySent},
                                                         {WM_ERASEBKGND, user::kSpySent}}),
                  "")
            << c.name;
        EXPECT_FALSE(GetUpdateRect(image, nullptr, FALSE)) << c.name << " must leave nothing to paint";
        DestroyWindow(image);
    }
    DeleteObject(bitmap);
    DestroyIcon(icon);
}

// A 32-bit bitmap of one colour with the given alpha in every pixel.
HBITMAP SolidBitmap(BYTE alpha) {
    // Alpha goes in the top byte; every pixel has the colour 0x336699.
    std::vector<DWORD> pixels(16 * 16, (static_cast<DWORD>(alpha) << 24) | 0x00336699u);
    return CreateBitmap(16, 16, 1, 32, pixels.data());
}

TEST_F(StaticTest, ABitmapWithAlphaIsCopiedAndTheCopyHandedBackByTheNextChange) {
    struct Case {
        const char* what;
        BYTE alpha;
        bool copied;
    };
    // An alpha of zero in every pixel counts as no alpha, so such a bitmap is held as given.
    const Case cases[] = {{"opaque pixels of a 32-bit bitmap", 0xFF, true},
                          {"a 32-bit bitmap whose alpha is all zero", 0, false}};
    for (const Case& c : cases) {
        HWND image = Create(WC_STATIC, "", SS_BITMAP, RECT{10, 10, 42, 42}, 5);
        HBITMAP given = SolidBitmap(c.alpha);
        EXPECT_EQ(SendMessageA(image, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(given)), 0) << c.what;
        auto held = reinterpret_cast<HBITMAP>(SendMessageA(image, STM_GETIMAGE, IMAGE_BITMAP, 0));
        EXPECT_EQ(held != given, c.copied) << c.what;
        BITMAP info{};
        ASSERT_TRUE(GetObject(held, sizeof(info), &info)) << c.what;
        EXPECT_EQ(info.bmWidth, 16) << c.what;
        // Setting a null bitmap takes the image away and answers the one that was held.
        auto returned = reinterpret_cast<HBITMAP>(SendMessageA(image, STM_SETIMAGE, IMAGE_BITMAP, 0));
        EXPECT_EQ(returned, held) << c.what << ": the next change hands the held bitmap back";
        // Only the control's copy is deleted here; when nothing was copied, the returned handle is
        // the given one, which the next line deletes exactly once.
        if (c.copied)
            DeleteObject(returned);
        DeleteObject(given);
        DestroyWindow(image);
    }
}

}  // namespace
}  // namespace corvale::controls::testing
