// The static control as programs rely on it: the edge and thickness its kind takes, the
// colour question every paint asks, and the images it holds: only of its own type, a
// bitmap with alpha as its own pre-multiplied copy, one named by its text loaded from
// the resources.
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/static_control.h"
#include "platform/user/resource_table.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

constexpr int kId = 1995;
int g_colorRequests = 0;

LRESULT CALLBACK BlackParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLORSTATIC) {
        ++g_colorRequests;
        return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class StaticFidelityTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        WNDCLASSA wc{};
        if (!GetClassInfoA(nullptr, "CorvaleBlackStaticParent", &wc)) {
            wc.lpfnWndProc = BlackParentProc;
            wc.lpszClassName = "CorvaleBlackStaticParent";
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
            RegisterClassA(&wc);
        }
        m_owner = CreateWindowExA(0, "CorvaleBlackStaticParent", "Statics", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  500, 500, nullptr, nullptr, nullptr, nullptr);
        UpdateWindow(m_owner);
        Pump();
    }
    void TearDown() override {
        DestroyWindow(m_owner);
        ControlTest::TearDown();
    }
    HWND Static(DWORD style, const char* text = "Test") {
        return CreateWindowExA(0, WC_STATIC, text, WS_VISIBLE | WS_CHILD | style, 5, 5, 100, 100, m_owner,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), nullptr, nullptr);
    }
    HWND m_owner = nullptr;
};

TEST_F(StaticFidelityTest, KindDecidesTheEdgeAndTheClientArea) {
    struct Case {
        const char* name;
        DWORD style;
        bool edge;
        bool noWidth;
        bool noHeight;
    } const cases[] = {
        {"SS_ETCHEDHORZ", SS_ETCHEDHORZ, true, false, true},
        {"SS_ETCHEDVERT", SS_ETCHEDVERT, true, true, false},
        {"SS_SUNKEN", SS_LEFT | SS_SUNKEN, true, false, false},
        {"SS_ETCHEDFRAME", SS_ETCHEDFRAME, true, false, false},
        {"SS_LEFT", SS_LEFT, false, false, false},
        {"SS_ICON", SS_ICON, false, false, false},
        {"SS_BITMAP", SS_BITMAP | SS_CENTERIMAGE, false, false, false},
        {"SS_BLACKRECT", SS_BLACKRECT, false, false, false},
        {"SS_GRAYFRAME", SS_GRAYFRAME, false, false, false},
        {"SS_OWNERDRAW", SS_OWNERDRAW, false, false, false},
    };
    for (const Case& c : cases) {
        HWND h = Static(c.style);
        EXPECT_EQ((GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_STATICEDGE) != 0, c.edge) << c.name;
        RECT client{};
        GetClientRect(h, &client);
        EXPECT_EQ(client.right == 0, c.noWidth) << c.name << ": width " << client.right;
        EXPECT_EQ(client.bottom == 0, c.noHeight) << c.name << ": height " << client.bottom;
        DestroyWindow(h);
    }
}

// Two repaints driven by the parent and two of the control's own: each paint asks the
// parent for colours; an etched line has no client area to repaint on its own.
TEST_F(StaticFidelityTest, EveryPaintAsksTheParentForColours) {
    struct Case {
        const char* name;
        DWORD style;
        int requests;
    } const cases[] = {
        {"SS_LEFT", SS_LEFT, 4},         {"SS_SIMPLE", SS_SIMPLE, 4},         {"SS_ICON", SS_ICON, 4},
        {"SS_BLACKRECT", SS_BLACKRECT, 0}, {"SS_ETCHEDFRAME", SS_ETCHEDFRAME, 4}, {"SS_ETCHEDHORZ", SS_ETCHEDHORZ, 2},
        {"SS_ETCHEDVERT", SS_ETCHEDVERT, 2},
    };
    for (const Case& c : cases) {
        HWND h = Static(c.style);
        UpdateWindow(m_owner);
        Pump();
        g_colorRequests = 0;
        for (int i = 0; i < 2; ++i) {
            InvalidateRect(m_owner, nullptr, TRUE);
            UpdateWindow(m_owner);
        }
        for (int i = 0; i < 2; ++i) {
            InvalidateRect(h, nullptr, TRUE);
            UpdateWindow(h);
        }
        Pump();
        EXPECT_EQ(g_colorRequests, c.requests) << c.name;
        DestroyWindow(h);
    }
}

// A one-pixel 32-bit bitmap whose pixel is B 0x11, G 0x22, R 0x33 with alpha 0x44.
HBITMAP AlphaPixel() {
    DWORD pixel = 0x44332211u;
    return CreateBitmap(1, 1, 1, 32, &pixel);
}

DWORD FirstPixelOf(HBITMAP bitmap) {
    DIBSECTION section{};
    if (GetObject(bitmap, sizeof(section), &section) != sizeof(section) || !section.dsBm.bmBits)
        return 0;
    return *static_cast<const DWORD*>(section.dsBm.bmBits);
}

TEST_F(StaticFidelityTest, ABitmapWithAlphaIsHeldAsAPremultipliedDibSection) {
    HWND h = Static(SS_BITMAP);
    EXPECT_EQ(SendMessageA(h, STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << "a fresh bitmap static holds none";
    HBITMAP given = AlphaPixel();
    EXPECT_EQ(SendMessageA(h, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(given)), 0);
    auto held = reinterpret_cast<HBITMAP>(SendMessageA(h, STM_GETIMAGE, IMAGE_BITMAP, 0));
    EXPECT_NE(held, nullptr);
    EXPECT_NE(held, given) << "the control holds its own copy";
    BITMAP info{};
    GetObject(held, sizeof(info), &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(FirstPixelOf(held), 0x440E0905u) << "colours multiplied by the alpha";
    EXPECT_EQ(SendMessageA(h, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(given)),
              reinterpret_cast<LRESULT>(held))
        << "the next change hands the copy back";
    DeleteObject(held);
    DeleteObject(given);
}

TEST_F(StaticFidelityTest, BitmapNamedByTheTextIsLoadedFromTheResources) {
    constexpr WORD kBitmapId = 0x0142;
    // A packed DIB: the header, then one pixel with alpha.
    static BYTE dib[sizeof(BITMAPINFOHEADER) + 4];
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 1;
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::memcpy(dib, &header, sizeof header);
    DWORD pixel = 0x44332211u;
    std::memcpy(dib + sizeof header, &pixel, sizeof pixel);
    user::RegisterResource({2, nullptr}, {kBitmapId, nullptr}, dib, sizeof dib);
    const char text[] = {'\xFF', static_cast<char>(kBitmapId & 0xFF), static_cast<char>(kBitmapId >> 8), 0};
    HWND h = Static(SS_BITMAP, text);
    auto held = reinterpret_cast<HBITMAP>(SendMessageA(h, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(held, nullptr);
    BITMAP info{};
    GetObject(held, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(FirstPixelOf(held), 0x440E0905u) << "again a pre-multiplied copy";
}

TEST_F(StaticFidelityTest, EachNewImageIsPaintedDuringTheCall) {
    HWND h = Static(SS_BITMAP);
    UpdateWindow(h);
    // Without alpha, so that the control holds the bitmaps themselves.
    std::vector<DWORD> pixels(64, 0x00336699u);
    HBITMAP first = CreateBitmap(8, 8, 1, 32, pixels.data());
    HBITMAP second = CreateBitmap(8, 8, 1, 32, pixels.data());
    for (HBITMAP image : {first, second}) {
        user::MessageSpy spy;
        spy.Watch(h);
        LRESULT previous = SendMessageA(h, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
        EXPECT_EQ(previous, image == first ? 0 : reinterpret_cast<LRESULT>(first));
        EXPECT_EQ(user::CompareMessages(spy.Messages(), {{STM_SETIMAGE}, {WM_PAINT}, {WM_ERASEBKGND}}), "");
        EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));
    }
    DestroyWindow(h);
    DeleteObject(first);
    DeleteObject(second);
}

TEST_F(StaticFidelityTest, AnImageOfTheWrongTypeIsRefused) {
    BYTE andBits[32 * 4] = {};
    BYTE xorBits[32 * 4] = {};
    HICON icon = CreateIcon(nullptr, 32, 32, 1, 1, andBits, xorBits);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    struct Case {
        const char* name;
        DWORD style;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        WPARAM readType;
    } const cases[] = {
        {"SS_LEFT given an icon", SS_LEFT, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon), IMAGE_ICON},
        {"SS_LEFT given an icon by STM_SETICON", SS_LEFT, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0, IMAGE_ICON},
        {"SS_ICON given a bitmap", SS_ICON, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap),
         IMAGE_BITMAP},
        {"SS_BITMAP given an icon", SS_BITMAP, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon), IMAGE_ICON},
    };
    for (const Case& c : cases) {
        HWND h = Static(c.style);
        UpdateWindow(h);
        user::MessageSpy spy;
        spy.Watch(h);
        EXPECT_EQ(SendMessageA(h, c.message, c.wParam, c.lParam), 0) << c.name;
        EXPECT_EQ(SendMessageA(h, c.message, c.wParam, c.lParam), 0) << c.name << ": nothing was stored";
        EXPECT_EQ(SendMessageA(h, STM_GETIMAGE, c.readType, 0), 0) << c.name;
        EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE)) << c.name << ": no repaint";
        for (const user::SpyMessage& m : spy.Messages())
            EXPECT_NE(m.message, static_cast<UINT>(WM_PAINT)) << c.name;
        DestroyWindow(h);
    }
    DeleteObject(bitmap);
    DestroyIcon(icon);
}

// An icon static holds the icon it is given (no copy), by either message, answers the one
// it held and shows the new one before the call returns.
TEST_F(StaticFidelityTest, AnIconStaticHoldsTheIconItIsGivenAndRepaintsAtOnce) {
    BYTE andBits[32 * 4] = {};
    BYTE xorBits[32 * 4] = {};
    HICON first = CreateIcon(nullptr, 32, 32, 1, 1, andBits, xorBits);
    HICON second = CreateIcon(nullptr, 32, 32, 1, 1, andBits, xorBits);
    HWND h = Static(SS_ICON | SS_CENTERIMAGE);
    UpdateWindow(h);
    EXPECT_EQ(SendMessageA(h, STM_GETICON, 0, 0), 0) << "a fresh icon static holds none";
    struct Step {
        const char* name;
        UINT message;
        HICON icon;
        HICON previous;
    } const steps[] = {{"STM_SETICON", STM_SETICON, first, nullptr},
                       {"STM_SETIMAGE", STM_SETIMAGE, second, first},
                       {"STM_SETICON back", STM_SETICON, first, second}};
    for (const Step& step : steps) {
        user::MessageSpy spy;
        spy.Watch(h);
        WPARAM wParam = step.message == STM_SETICON ? reinterpret_cast<WPARAM>(step.icon) : IMAGE_ICON;
        LPARAM lParam = step.message == STM_SETICON ? 0 : reinterpret_cast<LPARAM>(step.icon);
        EXPECT_EQ(SendMessageA(h, step.message, wParam, lParam), reinterpret_cast<LRESULT>(step.previous)) << step.name;
        EXPECT_EQ(user::CompareMessages(spy.Messages(), {{step.message}, {WM_PAINT}, {WM_ERASEBKGND}}), "")
            << step.name;
        EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE)) << step.name;
        EXPECT_EQ(SendMessageA(h, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(step.icon)) << step.name;
        EXPECT_EQ(SendMessageA(h, STM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(step.icon)) << step.name;
    }
    DestroyWindow(h);
    DestroyIcon(first);
    DestroyIcon(second);
}

// Asked for an image of a type its kind does not hold, a static answers none, whatever
// it holds.
TEST_F(StaticFidelityTest, AskedForAnotherTypeOfImageAStaticAnswersNone) {
    BYTE andBits[32 * 4] = {};
    BYTE xorBits[32 * 4] = {};
    HICON icon = CreateIcon(nullptr, 32, 32, 1, 1, andBits, xorBits);
    std::vector<DWORD> pixels(64, 0x00336699u);
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, pixels.data());
    HWND bitmapStatic = Static(SS_BITMAP | SS_CENTERIMAGE);
    SendMessageA(bitmapStatic, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    EXPECT_EQ(SendMessageA(bitmapStatic, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap))
        << "a bitmap without alpha is held as given";
    EXPECT_EQ(SendMessageA(bitmapStatic, STM_GETIMAGE, IMAGE_ICON, 0), 0);
    EXPECT_EQ(SendMessageA(bitmapStatic, STM_GETICON, 0, 0), 0);
    HWND iconStatic = Static(SS_ICON | SS_CENTERIMAGE);
    SendMessageA(iconStatic, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    EXPECT_EQ(SendMessageA(iconStatic, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    HWND text = Static(SS_LEFT);
    for (WPARAM type : {WPARAM{IMAGE_BITMAP}, WPARAM{IMAGE_ICON}})
        EXPECT_EQ(SendMessageA(text, STM_GETIMAGE, type, 0), 0) << type;
    EXPECT_EQ(SendMessageA(bitmapStatic, STM_SETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap))
        << "taking the image away answers it";
    EXPECT_EQ(SendMessageA(bitmapStatic, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    SendMessageA(bitmapStatic, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    DestroyWindow(bitmapStatic);
    BITMAP info{};
    EXPECT_NE(GetObject(bitmap, sizeof(info), &info), 0) << "a bitmap the program gave stays the program's";
    DestroyWindow(iconStatic);
    DestroyWindow(text);
    DeleteObject(bitmap);
    DestroyIcon(icon);
}

// SS_NOTIFY makes a static answer the mouse and tell its parent of clicks and of being
// enabled or disabled; without it the mouse goes through to what lies beneath.
TEST_F(StaticFidelityTest, OnlyANotifyingStaticTakesTheMouseAndTellsItsParent) {
    std::vector<UINT> codes;
    auto record = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT*) {
        if (msg == WM_COMMAND && LOWORD(wParam) == kId)
            codes.push_back(HIWORD(wParam));
        return false;
    };
    for (DWORD notify : {DWORD{0}, DWORD{SS_NOTIFY}}) {
        HWND h = Static(SS_LEFT | notify);
        EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(10, 10)), notify ? HTCLIENT : HTTRANSPARENT);
        EXPECT_EQ(SendMessageA(h, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
        // The statics here are the black parent's children: record what reaches it.
        SetParent(h, m_parent);
        s_handler = record;
        codes.clear();
        SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        SendMessageA(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        EnableWindow(h, FALSE);
        EnableWindow(h, TRUE);
        std::vector<UINT> expected;
        if (notify)
            expected = {STN_CLICKED, STN_DBLCLK, STN_DISABLE, STN_ENABLE};
        EXPECT_EQ(codes, expected) << (notify ? "SS_NOTIFY" : "without SS_NOTIFY");
        s_handler = nullptr;
        DestroyWindow(h);
    }
}

TEST_F(StaticFidelityTest, TextAndFontReadBack) {
    HWND h = Static(SS_LEFT);
    UpdateWindow(h);
    EXPECT_EQ(SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Other")), TRUE);
    EXPECT_EQ(Text(h), "Other");
    EXPECT_TRUE(GetUpdateRect(h, nullptr, FALSE)) << "new text is repainted";
    EXPECT_EQ(SendMessageA(h, WM_GETFONT, 0, 0), 0) << "the system font until given one";
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Shell Dlg");
    SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(SendMessageA(h, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    DestroyWindow(h);
    DeleteObject(font);
}

}  // namespace
}  // namespace corvale::controls::testing
