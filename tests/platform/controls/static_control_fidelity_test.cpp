// The static control as programs rely on it: the edge and thickness its kind takes, the
// colour question every paint asks, and the images it holds: only of its own type, a
// bitmap with alpha as its own pre-multiplied copy, one named by its text loaded from
// the resources.
#include <algorithm>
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

// The first bitmap also sizes the control to itself, before the paint; the second, of the
// same size, moves nothing.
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
        std::vector<user::SpyMessage> got = spy.Messages();
        if (image == first) {
            // Sized from 100x100 to the bitmap's 8x8 before the paint; how the move is
            // told is the window manager's business.
            auto sized = std::find_if(got.begin(), got.end(),
                                      [](const user::SpyMessage& m) { return m.message == WM_WINDOWPOSCHANGED; });
            ASSERT_NE(sized, got.end()) << "the first bitmap sizes the control";
            got.erase(got.begin() + 1, sized + 1);
            while (got.size() > 1 && got[1].message == WM_SIZE)
                got.erase(got.begin() + 1);
        }
        EXPECT_EQ(user::CompareMessages(got, {{STM_SETIMAGE}, {WM_PAINT}, {WM_ERASEBKGND}}), "");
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

// An opaque icon of one colour and the size asked.
HICON OneColourIcon(int width, int height, COLORREF colour) {
    DWORD pixel = 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), pixel);
    ICONINFO info{TRUE, 0, 0, CreateBitmap(width, height, 1, 1, nullptr),
                  CreateBitmap(width, height, 1, 32, pixels.data())};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return icon;
}

// An opaque bitmap of one colour without alpha, so that the control holds it as given.
HBITMAP OneColourBitmap(int width, int height, COLORREF colour) {
    DWORD pixel = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), pixel);
    return CreateBitmap(width, height, 1, 32, pixels.data());
}

// The resource text that names a numbered resource: "\xFF" and the number's two bytes.
std::string ResourceText(WORD id) {
    return std::string{'\xFF', static_cast<char>(id & 0xFF), static_cast<char>(id >> 8)};
}

constexpr WORD kIconGroupId = 0x0143;
constexpr WORD kIconImageId = 0x0144;
constexpr WORD kSizedBitmapId = 0x0145;
constexpr int kResourceIconSide = 16;

// An icon group holding one 16x16 32-bit image, and a 24x16 bitmap, both named by number.
void RegisterImageResources() {
    static BYTE image[sizeof(BITMAPINFOHEADER) + kResourceIconSide * kResourceIconSide * 4 + kResourceIconSide * 4];
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kResourceIconSide;
    header.biHeight = 2 * kResourceIconSide;  // the colour image and the mask
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::memcpy(image, &header, sizeof header);
    for (int i = 0; i < kResourceIconSide * kResourceIconSide; ++i) {
        DWORD pixel = 0xFF00C000u;
        std::memcpy(image + sizeof header + i * 4, &pixel, sizeof pixel);
    }
    user::RegisterResource({3, nullptr}, {kIconImageId, nullptr}, image, sizeof image);
    // The group: reserved, type 1, one entry of width, height, colours, reserved, planes,
    // bits, bytes and the image's id.
    static BYTE group[6 + 14];
    const WORD groupHeader[] = {0, 1, 1};
    std::memcpy(group, groupHeader, sizeof groupHeader);
    BYTE* entry = group + 6;
    entry[0] = kResourceIconSide;
    entry[1] = kResourceIconSide;
    const WORD planesAndBits[] = {1, 32};
    std::memcpy(entry + 4, planesAndBits, sizeof planesAndBits);
    const DWORD bytes = sizeof image;
    std::memcpy(entry + 8, &bytes, sizeof bytes);
    std::memcpy(entry + 12, &kIconImageId, sizeof kIconImageId);
    user::RegisterResource({14, nullptr}, {kIconGroupId, nullptr}, group, sizeof group);

    static BYTE dib[sizeof(BITMAPINFOHEADER) + 24 * 16 * 4];
    header.biWidth = 24;
    header.biHeight = 16;
    std::memcpy(dib, &header, sizeof header);
    user::RegisterResource({2, nullptr}, {kSizedBitmapId, nullptr}, dib, sizeof dib);
}

// An icon or bitmap static sizes itself to its image when the image is set (the size it
// was created with is ignored), keeping its top left corner: its client area takes the
// image's size, and any border stays outside it. SS_CENTERIMAGE (the image centred) and
// SS_REALSIZECONTROL (the image scaled to the control) keep the control's size. An icon
// named by the text is loaded at the system icon size, with SS_REALSIZEIMAGE at its own.
TEST_F(StaticFidelityTest, AnIconOrBitmapStaticTakesItsImagesSize) {
    RegisterImageResources();
    HICON icon = OneColourIcon(16, 16, RGB(0, 0, 255));
    HICON wideIcon = OneColourIcon(48, 24, RGB(0, 0, 255));
    HBITMAP bitmap = OneColourBitmap(24, 16, RGB(255, 0, 0));
    enum class Entry { Text, SetIcon, SetImageIcon, SetImageBitmap };
    struct Case {
        const char* name;
        DWORD style;
        Entry entry;
        HANDLE image;  // given by the message; null when the text names the image
        SIZE client;
        SIZE window;
    } const cases[] = {
        {"SS_ICON, STM_SETICON", SS_ICON, Entry::SetIcon, icon, {16, 16}, {16, 16}},
        {"SS_ICON, STM_SETIMAGE", SS_ICON, Entry::SetImageIcon, wideIcon, {48, 24}, {48, 24}},
        {"SS_ICON | WS_BORDER, STM_SETICON", SS_ICON | WS_BORDER, Entry::SetIcon, icon, {16, 16}, {18, 18}},
        {"SS_ICON | SS_CENTERIMAGE, STM_SETICON", SS_ICON | SS_CENTERIMAGE, Entry::SetIcon, icon, {100, 100},
         {100, 100}},
        {"SS_ICON | SS_REALSIZECONTROL, STM_SETIMAGE", SS_ICON | SS_REALSIZECONTROL, Entry::SetImageIcon, wideIcon,
         {100, 100}, {100, 100}},
        {"SS_ICON, named by the text", SS_ICON, Entry::Text, nullptr, {32, 32}, {32, 32}},
        {"SS_ICON | SS_REALSIZEIMAGE, named by the text", SS_ICON | SS_REALSIZEIMAGE, Entry::Text, nullptr,
         {16, 16}, {16, 16}},
        {"SS_ICON | SS_CENTERIMAGE, named by the text", SS_ICON | SS_CENTERIMAGE, Entry::Text, nullptr, {100, 100},
         {100, 100}},
        {"SS_ICON | SS_REALSIZECONTROL, named by the text", SS_ICON | SS_REALSIZECONTROL, Entry::Text, nullptr,
         {100, 100}, {100, 100}},
        {"SS_BITMAP, STM_SETIMAGE", SS_BITMAP, Entry::SetImageBitmap, bitmap, {24, 16}, {24, 16}},
        {"SS_BITMAP | SS_SUNKEN, STM_SETIMAGE", SS_BITMAP | SS_SUNKEN, Entry::SetImageBitmap, bitmap, {24, 16},
         {26, 18}},
        {"SS_BITMAP | SS_CENTERIMAGE, STM_SETIMAGE", SS_BITMAP | SS_CENTERIMAGE, Entry::SetImageBitmap, bitmap,
         {100, 100}, {100, 100}},
        {"SS_BITMAP | SS_REALSIZECONTROL, STM_SETIMAGE", SS_BITMAP | SS_REALSIZECONTROL, Entry::SetImageBitmap,
         bitmap, {100, 100}, {100, 100}},
        {"SS_BITMAP, named by the text", SS_BITMAP, Entry::Text, nullptr, {24, 16}, {24, 16}},
        {"SS_BITMAP | SS_CENTERIMAGE, named by the text", SS_BITMAP | SS_CENTERIMAGE, Entry::Text, nullptr,
         {100, 100}, {100, 100}},
    };
    for (const Case& c : cases) {
        WORD named = (c.style & SS_TYPEMASK) == SS_ICON ? kIconGroupId : kSizedBitmapId;
        HWND h = Static(c.style, c.entry == Entry::Text ? ResourceText(named).c_str() : "");
        switch (c.entry) {
        case Entry::Text: break;
        case Entry::SetIcon: SendMessageA(h, STM_SETICON, reinterpret_cast<WPARAM>(c.image), 0); break;
        case Entry::SetImageIcon:
            SendMessageA(h, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(c.image));
            break;
        case Entry::SetImageBitmap:
            SendMessageA(h, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(c.image));
            break;
        }
        RECT client{};
        GetClientRect(h, &client);
        EXPECT_EQ(client.right, c.client.cx) << c.name;
        EXPECT_EQ(client.bottom, c.client.cy) << c.name;
        RECT window{};
        GetWindowRect(h, &window);
        MapWindowPoints(nullptr, m_owner, reinterpret_cast<POINT*>(&window), 2);
        EXPECT_EQ(window.left, 5) << c.name << ": the top left corner stays";
        EXPECT_EQ(window.top, 5) << c.name;
        EXPECT_EQ(window.right - window.left, c.window.cx) << c.name;
        EXPECT_EQ(window.bottom - window.top, c.window.cy) << c.name;
        DestroyWindow(h);
    }
    // Each new image sizes the control again; taking the image away leaves the size.
    HWND h = Static(SS_ICON);
    SendMessageA(h, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    SendMessageA(h, STM_SETICON, reinterpret_cast<WPARAM>(wideIcon), 0);
    RECT client{};
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 48) << "the second icon";
    EXPECT_EQ(client.bottom, 24) << "the second icon";
    SendMessageA(h, STM_SETICON, 0, 0);
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 48) << "no icon";
    EXPECT_EQ(client.bottom, 24) << "no icon";
    DestroyWindow(h);
    DeleteObject(bitmap);
    DestroyIcon(icon);
    DestroyIcon(wideIcon);
}

// The image is drawn where the control now is: at the top left of a control that took
// its size (and the parent shows again where the control was), centred in one with
// SS_CENTERIMAGE, over the whole of one with SS_REALSIZECONTROL.
TEST_F(StaticFidelityTest, TheImageIsDrawnWhereTheSizedControlIs) {
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF blue = RGB(0, 0, 255);
    const COLORREF black = RGB(0, 0, 0);
    HICON icon = OneColourIcon(8, 8, blue);
    HBITMAP bitmap = OneColourBitmap(8, 8, red);
    struct Pixel {
        POINT at;  // in the control's client area
        COLORREF colour;
    };
    struct Case {
        const char* name;
        DWORD style;
        COLORREF image;
        Pixel inside[2];
    } const cases[] = {
        {"SS_BITMAP", SS_BITMAP, red, {{{0, 0}, red}, {{7, 7}, red}}},
        {"SS_ICON", SS_ICON, blue, {{{0, 0}, blue}, {{7, 7}, blue}}},
        {"SS_BITMAP | SS_CENTERIMAGE", SS_BITMAP | SS_CENTERIMAGE, red, {{{50, 50}, red}, {{2, 2}, black}}},
        {"SS_ICON | SS_CENTERIMAGE", SS_ICON | SS_CENTERIMAGE, blue, {{{50, 50}, blue}, {{2, 2}, black}}},
        {"SS_BITMAP | SS_REALSIZECONTROL", SS_BITMAP | SS_REALSIZECONTROL, red, {{{2, 2}, red}, {{95, 95}, red}}},
        {"SS_ICON | SS_REALSIZECONTROL", SS_ICON | SS_REALSIZECONTROL, blue, {{{2, 2}, blue}, {{95, 95}, blue}}},
    };
    for (const Case& c : cases) {
        HWND h = Static(c.style, "");
        UpdateWindow(m_owner);
        if ((c.style & SS_TYPEMASK) == SS_ICON)
            SendMessageA(h, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        else
            SendMessageA(h, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
        UpdateWindow(m_owner);
        HDC dc = GetDC(h);
        for (const Pixel& p : c.inside)
            EXPECT_EQ(GetPixel(dc, p.at.x, p.at.y), p.colour) << c.name << " at " << p.at.x << "," << p.at.y;
        ReleaseDC(h, dc);
        // A point of the parent the control covered as created, and covers still unless it
        // took its image's size.
        HDC parentDc = GetDC(m_owner);
        COLORREF parentPixel = GetPixel(parentDc, 5 + 50, 5 + 50);
        ReleaseDC(m_owner, parentDc);
        if (c.style & (SS_CENTERIMAGE | SS_REALSIZECONTROL)) {
            EXPECT_EQ(parentPixel, c.image) << c.name;
        }
        else
            EXPECT_EQ(parentPixel, GetSysColor(COLOR_BTNFACE)) << c.name << ": the parent shows where the control was";
        DestroyWindow(h);
    }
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
